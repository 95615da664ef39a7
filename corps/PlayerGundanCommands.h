#pragma once
// The player's corps commands. The form command ("軍團") creates a corps at
// the command castle, has it staffed in the form window and sends it off with
// the order picker; backing out of both returns the corps to the castle. The
// order picker (also run for a corps of his own clicked on the map) marks the
// cells the corps reaches and the targets around it, takes a target from a
// map click, lets the player choose the order in the corps command window and
// runs it. The player's organise and split orders let him divide generals and
// goods in the organise window; a split then places the new corps with a click.

#include "corps/GundanMoveCommand.h"
#include "corps/GundanOrganizeCommand.h"
#include "map/MapPointList.h"

enum : int32_t { kPlayerGundanFormTypeId = 0x8007, kPlayerGundanTypeId = 0x8008 };

class CPlayerGundanFormCommand : public CGundanStayCommand {
public:
    CPlayerGundanFormCommand(CProcess* parent, CShiroHandle castle);
    ~CPlayerGundanFormCommand() override;

    int32_t GetTypeId() const override { return kPlayerGundanFormTypeId; }
    // The stay order's check; a refusal is shown and the command dropped.
    bool CanStart() override;
    void Step() override;
    void OnEnd() override {}

    int GetStep() const { return m_step; }

private:
    int m_step;
};

class CPlayerGundanCommand : public CGundanCommand {
public:
    CPlayerGundanCommand(CProcess* parent, CGundanUnitHandle corps);
    ~CPlayerGundanCommand() override;

    int32_t GetTypeId() const override { return kPlayerGundanTypeId; }
    void Step() override;
    void OnEnd() override {}
    void OnNotify(int32_t code, int32_t a, int32_t b) override;

    int GetStep() const { return m_step; }
    CMapPoint GetTargetPoint() const { return m_point; }
    const CMapPointList& GetReach() const { return m_reach; }
    const CMapPointList& GetExcludedCells() const { return m_excluded; }
    // The commander's face with what the corps now does.
    void ShowOrderMessage(int code);

private:
    void BeginTargetChoice();
    void EndTargetChoice();
    void RunCommandDialog();
    void TakeClick(const CMapPoint& point);

    int m_step;
    CBushouHandle m_commander;
    CMapPoint m_point;
    CMapPointList m_reach;
    CMapPointList m_attack;
    CMapPointList m_friendly;
    CMapPointList m_excluded;
    int m_surrounded;
    bool m_choosing;
};

class CPlayerGundanOrganizeCommand : public CGundanOrganizeCommand {
public:
    CPlayerGundanOrganizeCommand(CProcess* parent, CGundanUnitHandle corps, CGundanUnitHandle partner);
    CPlayerGundanOrganizeCommand(CProcess* parent, CGundanUnitHandle corps);
    ~CPlayerGundanOrganizeCommand() override;

    // The organise window decides; false (nothing changes) when it is closed
    // without a result or there is none.
    bool ChooseTransfers(CGundanUnitHandle corps, CGundanUnitHandle partner, CUnitMemberSet& own,
                         CUnitMemberSet& other) override;
};

class CPlayerGundanSplitCommand : public CGundanSplitCommand {
public:
    CPlayerGundanSplitCommand(CProcess* parent, CGundanUnitHandle corps, const CMapPoint& point);
    CPlayerGundanSplitCommand(CProcess* parent, CGundanUnitHandle corps);
    ~CPlayerGundanSplitCommand() override;

    void OnNotify(int32_t code, int32_t a, int32_t b) override;
    // The division in the organise window, then the new corps' cell.
    void Execute() override;
    bool ChooseSplit(CGundanUnitHandle corps, CGundanUnitHandle fresh, CUnitMemberSet& own,
                     CUnitMemberSet& other) override;

    int GetStep() const { return m_step; }

private:
    void EndPlacement();

    int m_step;
    CMapPoint m_place;
    bool m_placing;
    CUnitMemberSet m_kept;
    CUnitMemberSet m_given;
};

// The menu's "軍團", a corps clicked on the map, and the player's order phase
// rebuilding his stored organise and split orders.
void RegisterPlayerGundanCommands();
// The builders of the player's order phase for organise and split.
void RegisterPlayerGundanOrders();
