#pragma once
// The corps orders that lead to no battle: the march to a cell or into a
// castle, the pursuit of another corps, and the muster of a provisional corps
// at a castle.

#include "corps/GundanCommand.h"

class CGundanMoveCommand : public CGundanCommand {
public:
    CGundanMoveCommand(CProcess* parent, CGundanUnitHandle corps, const CMapPoint& cell);
    CGundanMoveCommand(CProcess* parent, CGundanUnitHandle corps, CShiroHandle castle);
    // The target the corps' members store.
    CGundanMoveCommand(CProcess* parent, CGundanUnitHandle corps);
    CGundanMoveCommand(CProcess* parent, CGundanUnitHandle corps, const COrderTarget& target);
    CGundanMoveCommand(CProcess* parent, const CUnitSetup& setup, const CMapPoint& cell);
    CGundanMoveCommand(CProcess* parent, const CUnitSetup& setup, CShiroHandle castle);
    CGundanMoveCommand(CProcess* parent, const CBushouList& generals, int soldiers, int rations, const CMapPoint& cell);
    CGundanMoveCommand(CProcess* parent, const CBushouList& generals, int soldiers, int rations, CShiroHandle castle);
    ~CGundanMoveCommand() override;

    // The generals who enter the castle keep their turn.
    void SetKeepActed(int keep) { m_keepActed = keep; }

    void OnActivate() override;
    // "對象座標無效", 3051, 3056, 3052
    bool CheckSubject() override;
    // Into a castle from beside it; onto a cell only on it.
    bool IsReady() override;
    void Execute() override;

    CMapPoint GetTargetCell() const { return m_cell; }
    CShiroHandle GetTargetShiro() const { return m_castle; }

private:
    void AimAt(CShiroHandle castle);

    CMapPoint m_cell;
    CShiroHandle m_castle;
    int m_keepActed;
};

class CGundanPursueCommand : public CGundanCommand {
public:
    CGundanPursueCommand(CProcess* parent, CGundanUnitHandle corps, CGundanUnitHandle pursued);
    // The order phases rebuild a pursuit without the adjacency check.
    CGundanPursueCommand(CProcess* parent, CGundanUnitHandle corps, CGundanUnitHandle pursued, int adjacencyCheck);
    CGundanPursueCommand(CProcess* parent, CGundanUnitHandle corps);
    ~CGundanPursueCommand() override;

    void OnActivate() override;
    // 3057, 3110, 3051, 3052
    bool CheckSubject() override;

    CGundanUnitHandle GetTarget() const { return m_pursued; }

private:
    CGundanUnitHandle m_pursued;
    int m_adjacencyCheck;
};

// A provisional corps of three of the castle's idle generals, at the castle.
// Their soldiers leave the castle; ReturnToCastle brings generals and
// soldiers back when the corps is not sent out.
class CGundanStayCommand : public CGundanCommand {
public:
    CGundanStayCommand(CProcess* parent, CShiroHandle castle);
    ~CGundanStayCommand() override;

    bool CanStart() override;
    void Step() override;
    // "城未設定", 7030, 7031, 8070
    bool CheckSubject() override;
    // 7033 when the world makes no further corps.
    bool CheckCondition() override;

    CShiroHandle GetShiro() const { return m_castle; }
    // The provisional corps enters the castle again: its generals are back
    // inside with their soldiers.
    bool ReturnToCastle();

private:
    // Runs the muster; false when no corps could be set up.
    bool Muster();

    CShiroHandle m_castle;
    bool m_done;
};

// The key by which the muster sorts a castle's generals.
int GetMusterKey(CBushouHandle general);
