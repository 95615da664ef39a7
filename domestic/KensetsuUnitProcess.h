#pragma once
// A construction unit gets its work here: where to go and what to do there.
// The computer's process picks a cell the unit reaches and a work at random;
// the player's marks the reach and his castles on the main map, takes a
// clicked cell, asks for the work in the unit's command window and, for a
// road or a river stretch, has the line picked on the map. Then the work's
// own command is issued, which walks and works in the same turn. Backing out
// restores the unit's earlier order.
//
// The process tells the forming command (type 0x8006) whether the unit got a
// work; the line pickers tell this process (type 0x8004) whether a line was
// decided.

#include "commands/Command.h"
#include "map/MapPointList.h"
#include "world/Handles.h"

enum : int32_t { kKensetsuUnitTypeId = 0x8004, kNaiseiUnitFormTypeId = 0x8006 };

// A construction unit's order as it stood: its target (castle, else daimyo,
// else cell), the work missing on the current cell, the order code and, for a
// road or a river stretch, the ends of the line.
struct CNaiseiSavedOrder {
    CShiroHandle castle;
    CDaimyouHandle daimyou;
    CMapPoint cell;
    int counter = 0;
    int order = 0;
    CMapPoint start;
    CMapPoint end;

    void Save(CNaiseiUnitHandle unit);
    void Restore(CNaiseiUnitHandle unit) const;
    // No order at all.
    void Clear() { *this = CNaiseiSavedOrder(); }
};

class CKensetsuUnitProcess : public CCommand {
public:
    enum {
        StateReach = 0,
        StateShow = 6,
        StateWaitCell = 8,
        StateChoose = 1,
        StateBegin = 3,
        StateIssue = 5,
        StateAbort = 4,
        StateReturn = 2,
    };

    CKensetsuUnitProcess(CProcess* parent, CNaiseiUnitHandle unit);
    ~CKensetsuUnitProcess() override;

    int32_t GetTypeId() const override { return kKensetsuUnitTypeId; }
    // The unit is valid and has not acted this turn.
    bool CanStart() override;
    void Step() override;
    void OnEnd() override {}
    // Clicks (0x8001) while a cell is awaited; an abort (3, 0x8002) only until
    // the work is issued.
    void OnNotify(int32_t code, int32_t a, int32_t b) override;
    bool IsWaitingForInput() const override { return m_state == StateWaitCell; }

    virtual void ComputeReach();
    // The computer: a cell of the reach and one of the five works, at random.
    virtual void ChooseWork();
    virtual void BeginWork();
    virtual void ShowDestinations();
    virtual void CloseMarkers();
    virtual void WaitForCell();
    // The line of a road or a river stretch from the chosen cell. The
    // computer's runs to a cell of the reach drawn at random; the player's is
    // picked on the map.
    virtual void StartLine();

    void SaveOrder();
    void RestoreOrder();
    void Abort();
    void IssueWork();

    int GetProcessState() const { return m_state; }
    int GetWork() const { return m_work; }
    CNaiseiUnitHandle GetUnit() const { return m_unit; }
    const CMapPoint& GetChosenCell() const { return m_chosen; }
    const CMapPointList& GetReach() const { return m_reach; }
    char* GetTextBuffer() { return m_text; }

protected:
    void SetProcessState(int state) { m_state = state; }
    void SetWork(int work) { m_work = work; }
    void SetChosenCell(const CMapPoint& cell) { m_chosen = cell; }
    void MarkShown() { m_markers = true; }

private:
    int m_state;
    int m_work;
    CNaiseiUnitHandle m_unit;
    CMapPoint m_chosen;
    CNaiseiSavedOrder m_saved;
    CMapPointList m_reach;
    // Set once the work began: a late abort must not undo a work already given.
    bool m_begun;
    bool m_markers;
    char m_text[512];
};

class CPlayerKensetsuUnitProcess : public CKensetsuUnitProcess {
public:
    CPlayerKensetsuUnitProcess(CProcess* parent, CNaiseiUnitHandle unit);
    ~CPlayerKensetsuUnitProcess() override;

    // The unit's command window at the chosen cell.
    void ChooseWork() override;
    // The reach and the clan's castles marked, the prompt open; without a
    // prompt nobody can point at a cell, and the process aborts.
    void ShowDestinations() override;
    void WaitForCell() override;
    void StartLine() override;
};

// The road route picker, and its river-stretch subclass. Clicks choose the
// end of the line from the start cell; decide writes the ends into the unit's
// commander.
class CNaiseiRouteSelectProcess : public CMainViewProcess {
public:
    enum { StateBegin = 0, StateLine = 1, StateWait = 3, StateDecided = 4, StateAborted = 5, StateReturn = 6 };

    CNaiseiRouteSelectProcess(CProcess* parent, CNaiseiUnitHandle unit, int x, int y);
    ~CNaiseiRouteSelectProcess() override;

    // The unit is valid and its order is the picker's work.
    bool CanStart() override;
    void Step() override;
    void OnEnd() override {}
    void OnNotify(int32_t code, int32_t a, int32_t b) override;
    bool IsWaitingForInput() const override { return m_state == StateWait; }

    virtual void UpdateLine();
    virtual void ClearLine();
    virtual void ShowPrompt();
    virtual void ClosePrompt();
    virtual void Commit();

    int GetProcessState() const { return m_state; }
    const CMapPoint& GetStart() const { return m_start; }
    const CMapPoint& GetFocus() const { return m_focus; }
    const CMapPointList& GetLine() const { return m_line; }
    const CMapPointList& GetBlocked() const { return m_blocked; }

protected:
    virtual int GetWorkCode() const;
    virtual int GetRefusalMessage() const { return 3044; }
    // The line from start to end and the cells of it that cannot be worked.
    virtual void FindLine(CMapPointList& line, CMapPointList& blocked);
    // Moves the cells of the line the unit cannot work to the end of `blocked`.
    void MoveBlockedCells(CMapPointList& line, CMapPointList& blocked,
                          bool (*workable)(CNaiseiUnitHandle unit, int x, int y)) const;
    void FinishLine();

    int m_state;
    CNaiseiUnitHandle m_unit;
    CMapPoint m_origin;
    CMapPoint m_start;
    CMapPoint m_focus;
    CMapPoint m_pending;
    CMapPoint m_end;
    CMapPointList m_line;
    CMapPointList m_blocked;
    int m_markersShown;
    int m_promptAgain;
    bool m_promptOpen;

private:
    void Refuse();
};

class CNaiseiFloodRouteSelectProcess : public CNaiseiRouteSelectProcess {
public:
    CNaiseiFloodRouteSelectProcess(CProcess* parent, CNaiseiUnitHandle unit, int x, int y);
    ~CNaiseiFloodRouteSelectProcess() override;

    void ShowPrompt() override;
    void Commit() override;

protected:
    int GetWorkCode() const override;
    int GetRefusalMessage() const override { return 3114; }
    void FindLine(CMapPointList& line, CMapPointList& blocked) override;
};

// The domestic-unit command window over a unit and a target cell; answers 1
// with the chosen work in `work`, 0 when the player cancelled. Until one is
// registered there is nobody to ask, and the work choice is cancelled.
using NaiseiCommandDialogRunner = int (*)(CNaiseiUnitHandle unit, const CMapPoint& target, CMainViewProcess* owner,
                                         int& work);
NaiseiCommandDialogRunner RegisterNaiseiCommandDialog(NaiseiCommandDialogRunner runner);

// The player's construction unit clicked on the map.
void RegisterPlayerKensetsuUnitCommand();
