#pragma once
// The development-plan dialog's state and decisions over a development
// command: the selected work, the cells planned by a click, the generals and
// the one in charge, and the figures the dialog shows. The window only shows
// them and passes the player's clicks on. The plan picture's rules (which
// cell may be chosen, what each layer shows, the hover text) are here too.

#include "domestic/NaiseiDevelopCommand.h"
#include "platform/core/String.h"

#include <cstdint>

class CPlayerNaiseiDevelopCommand;

// The work buttons of the dialog.
enum : int {
    kPlanFieldButton = 3334,
    kPlanTownButton = 3335,
    kPlanSpecialtyButton = 3336,
    kPlanVillageButton = 3337,
    kPlanFoundryButton = 3338,
    kPlanMarketButton = 3339,
    kPlanCancelButton = 3340,
    kPlanClearButton = 3045,
    kPlanLeaderButton = 3320,
    kPlanGeneralsButton = 3321,
    kPlanSendBackButton = 3344,
};
// The kind the cancel button selects.
enum : int { kPlanCancelKind = 24 };

// The kind a work button selects, and the button a kind releases; -1 for none.
int NaiseiPlanKindOfButton(int buttonId);
int NaiseiPlanButtonOfKind(int kind);
// The order code a selected kind gives the plan picture (0 for the cancel button).
int NaiseiPlanOrderOfKind(int kind);

// Sort keys of the dialog's general lists.
int32_t NaiseiPlanLeaderKey(CBushouHandle general, int32_t withMerit);
int32_t NaiseiPlanStaffKey(CBushouHandle general, int32_t unused);
// How many of the list hold the agriculture, commerce and construction skill.
void CountNaiseiSkills(const CBushouList& list, int& agriculture, int& commerce, int& construction);

// The plan picture. The mode is an order code: 0 cancel, 7-12 development
// works, 13-16 other works.
int NaiseiPlanModeKind(int mode);
// Whether a click on the cell may choose it; `inBlock` says whether it lies
// in the picture's block.
bool IsNaiseiPlanCellSelectable(CNaiseiDevelopCommand& command, int mode, const CMapPoint& cell, bool inBlock);
// Planned cells of the block that cannot be worked now (marked in the picture).
bool IsNaiseiPlanCellStalled(CNaiseiDevelopCommand& command, const CMapPoint& cell);
// The chip of a plan reading; -1 for none.
int NaiseiPlanChipGraphic(int kind);
// The number chip of a work-order position; -1 for the 25th and beyond.
int NaiseiPlanOrderGraphic(int position);
// The hover text of a cell in the mode; false when there is none.
bool FormatNaiseiPlanHover(int modeKind, const CMapPoint& cell, CString& text);

// The figures and switches the dialog shows.
struct NaiseiPlanView {
    CString leaderName;
    int lamps[3] = {1, 1, 1};  // agriculture, commerce, construction: 0 present, 1 absent
    int skillCounts[3] = {0, 0, 0};
    int generalCount = 0;
    bool leaderEnabled = false;
    bool okEnabled = true;
    bool sendBackEnabled = false;
    bool foundryEnabled = false;
    bool marketEnabled = false;
    CString workTime;
    int cost = 0;
    int gold = 0;
    bool costOverGold = false;
};

// Picks from a list of generals: the offered ones, at most maxChoices, the
// prompt and the tab caption; fills `chosen` from `preselected` at first.
// Answers true on OK.
using NaiseiPlanPicker = bool (*)(void* context, const CBushouList& offered, int maxChoices, const char* prompt,
                                  const char* caption, const CBushouList& preselected, CBushouList& chosen);

class CNaiseiPlanEdit {
public:
    explicit CNaiseiPlanEdit(CNaiseiDevelopCommand& command);

    CNaiseiDevelopCommand& GetCommand() { return m_command; }
    CShiroHandle GetCastle() const { return m_castle; }
    CNaiseiUnitHandle GetUnit() const { return m_unit; }
    int GetOrderCode() const { return m_orderCode; }
    CBushouHandle GetLeader() const { return m_leader; }
    const CBushouList& GetCandidates() const { return m_candidates; }
    void GetGenerals(CBushouList& list) const { m_command.GetMembers(list); }

    // Selects the work of a button's kind; answers the button to release (-1 none).
    int SetWorkKind(int kind);
    // A click on a cell that the picture let through; true when the plan changed.
    bool ClickCell(const CMapPoint& cell);
    void ClearPlan() { m_command.ClearPlan(); }
    // 進城: no generals, no one in charge; the plan stays.
    void SendBack();
    // 武將 and 擔當 through the list picker.
    void ChooseGenerals(NaiseiPlanPicker picker, void* context);
    void ChooseLeader(NaiseiPlanPicker picker, void* context);
    // 武將 after the list closed with OK.
    void TakeChosenGenerals(CBushouList chosen);

    // The estimated work power of the generals, and the work left (what is
    // already done on the cell in work is not counted again).
    int EstimatePower() const;
    int RemainingWork();
    void Describe(NaiseiPlanView& view);
    bool IsOkEnabled();

    // OK (決定 or Enter): true when the dialog may close; otherwise, and
    // whenever 決定 is disabled, the notice is shown.
    bool Confirm();
    // Cancel: puts the generals, the plan and its order back.
    void Restore();

    // The tooltip message of a control; 0 for none.
    int GetToolTipMessage(int controlId) const;

private:
    CNaiseiDevelopCommand& m_command;
    CShiroHandle m_castle;
    CNaiseiUnitHandle m_unit;
    int m_workKind = 255;
    int m_orderCode = 0;
    CBushouHandle m_leader;
    CBushouHandle m_volunteer;
    bool m_volunteerOpen = true;
    CBushouList m_initial;
    CBushouList m_candidates;
    uint8_t m_planCopy[CNaiseiDevelopCommand::BlockCells];
    uint8_t m_orderCopy[CNaiseiDevelopCommand::BlockCells];
};

// The player's development: the plan dialog makes the plan.
class CPlayerNaiseiDevelopCommand : public CNaiseiDevelopCommand {
public:
    CPlayerNaiseiDevelopCommand(CProcess* parent, CShiroHandle castle);
    ~CPlayerNaiseiDevelopCommand() override;

    bool CanStart() override;
    void Report(int roll) override { CNaiseiDevelopCommand::Report(roll); }
    int MakePlan() override;
};

// The dialog of the program over the command; answers 1 when the player
// confirmed, 0 when he cancelled. Until it is registered nothing is planned
// (the command ends without work).
using NaiseiPlanDialogRunner = int (*)(CPlayerNaiseiDevelopCommand& command);
NaiseiPlanDialogRunner RegisterNaiseiPlanDialog(NaiseiPlanDialogRunner runner);

// The player's 開發 and a click on his development unit.
void RegisterPlayerDevelopCommand();
