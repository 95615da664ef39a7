#pragma once
// Forming a construction unit at a castle (the menu's 建設): the castle's idle
// generals are offered, the staff is chosen with the one in charge first, the
// unit is placed on the castle's cell and sent to its first work through the
// construction-unit process. Backing out of the work disbands the unit and
// offers the staff again.
//
// The staffing window's rules (CNaiseiStaffChoice) and the unit command
// window's rules (CNaiseiCommandChoice) live here too; the windows only show
// them and pass the player's clicks on.

#include "commands/Command.h"
#include "domestic/KensetsuUnitProcess.h"
#include "domestic/NaiseiPlanEdit.h"
#include "platform/core/String.h"
#include "records/UnitList.h"

#include <vector>

class CNaiseiUnitFormCommand : public CCommand {
public:
    enum { kMaxStaff = 10 };

    CNaiseiUnitFormCommand(CProcess* parent, CShiroHandle castle);
    ~CNaiseiUnitFormCommand() override;

    int32_t GetTypeId() const override { return kNaiseiUnitFormTypeId; }
    // "不能再編組內政單位了。", "請選擇指令城。", "指令中的大名取得失敗。",
    // "不是本國的城。", "沒有武將。"
    bool CanStart() override;
    void Step() override;
    void OnEnd() override {}

    virtual void CollectCandidates();
    virtual void OnFailed();
    // The computer takes the best of the candidates, at most ten.
    virtual void ChooseStaff();
    virtual void StartWork();

    CShiroHandle GetCastle() const { return m_castle; }
    CNaiseiUnitHandle GetUnit() const { return m_unit; }
    const CBushouList& GetCandidates() const { return m_candidates; }
    const CBushouList& GetStaff() const { return m_staff; }

protected:
    void SetFormState(int state) { m_formState = state; }
    CBushouList& Staff() { return m_staff; }

private:
    void FormUnit();
    void DisbandUnit();

    CShiroHandle m_castle;
    CNaiseiUnitHandle m_unit;
    int m_formState;
    CBushouList m_candidates;
    CBushouList m_staff;
};

class CPlayerNaiseiUnitFormCommand : public CNaiseiUnitFormCommand {
public:
    CPlayerNaiseiUnitFormCommand(CProcess* parent, CShiroHandle castle);
    ~CPlayerNaiseiUnitFormCommand() override;

    // A refusal is shown as a notice.
    bool CanStart() override;
    void OnFailed() override;
    // The staffing window.
    void ChooseStaff() override;
    void StartWork() override;
};

// The sort key of the staffing lists: 10000 for the daimyo himself, else his
// politics, a fifth more with the construction skill, and with `withMerit`
// 100 - merit / 10 on top.
int32_t NaiseiStaffSortKey(CBushouHandle general, int32_t withMerit);

// What the staffing window shows.
struct NaiseiStaffView {
    CString leaderName;
    CString memberCount;        // empty without members
    CString constructionCount;  // empty without members
    bool okEnabled = false;
    bool leaderEnabled = false;
    std::vector<CString> names;  // the members in staff order
};

class CNaiseiStaffChoice {
public:
    CNaiseiStaffChoice(const CBushouList& candidates, const CBushouList& staff);

    // The window's opening: false (after the notice "沒有武將") when nobody is offered.
    bool Open();
    void Describe(NaiseiStaffView& view);
    // 武將: the candidates in the list picker, at most ten.
    void ChooseMembers(NaiseiPlanPicker picker, void* context);
    // The staff after the list closed with OK.
    void TakeChosenMembers(const CBushouList& chosen);
    // 擔當: perhaps a volunteer, else the one picked from the staff.
    void ChooseLeader(NaiseiPlanPicker picker, void* context);
    // OK: a volunteer still in charge is pleased.
    void Confirm();

    int GetStaff(CBushouList& list) const;
    CBushouHandle GetLeader() const { return m_leader; }
    const CBushouList& GetCandidates() const { return m_candidates; }
    int GetToolTipMessage(int controlId) const;

private:
    void Arrange();

    CBushouList m_staff;
    CBushouList m_candidates;
    CBushouHandle m_leader;
    CBushouHandle m_advised;
    bool m_adviceAllowed = true;
};

// The staffing window; answers true on OK. Until one is registered nobody can
// staff a unit and the forming ends as cancelled.
using NaiseiStaffDialogRunner = bool (*)(CNaiseiStaffChoice& choice);
NaiseiStaffDialogRunner RegisterNaiseiStaffDialog(NaiseiStaffDialogRunner runner);

// The unit command window's buttons.
enum : int {
    kNaiseiCmdMembers = 3440,
    kNaiseiCmdBuild = 3441,
    kNaiseiCmdRepair = 3442,
    kNaiseiCmdFlood = 3443,
    kNaiseiCmdRoad = 3444,
    kNaiseiCmdDemolish = 3445,
    kNaiseiCmdMove = 3446,
};

// What the unit command window shows.
struct NaiseiCommandView {
    CString commanderName;
    CString orderText;   // "正在執行" and the order; empty without one
    CString targetText;
    CString workTime;
    CString castleName;
    CString castleGold;
    CString houseName;
    int crestPicture = 1115;  // the house's crest, or the plain one
    CString memberCount;
    CString constructionCount;
    int movePicture = 280;
    bool enabled[6] = {};
};

class CNaiseiCommandChoice {
public:
    CNaiseiCommandChoice(CNaiseiUnitHandle unit, const CMapPoint& target, CMainViewProcess* owner);

    CNaiseiUnitHandle GetUnit() const { return m_unit; }
    const CMapPoint& GetTarget() const { return m_target; }
    CMainViewProcess* GetOwner() const { return m_owner; }
    bool IsUnitValid() const;
    void Describe(NaiseiCommandView& view);
    // Whether the work of button index 0-5 can be done at the target.
    bool IsWorkPossible(int index);
    // A work button; true when the window closes with OK.
    bool ClickWork(int buttonId);
    bool SelectWork(int code);
    // Cancel: the unit's order back as it was.
    void Cancel();
    void RestoreUnitOrder() { m_saved.Restore(m_unit); }
    int GetChosenWork() const { return m_work; }
    int GetToolTipMessage(int controlId) const;

private:
    CNaiseiUnitHandle m_unit;
    CMapPoint m_target;
    CMainViewProcess* m_owner;
    int m_work;
    CNaiseiSavedOrder m_saved;
};

// The unit command window over a choice; answers true when a work was chosen.
using NaiseiCommandChoiceRunner = bool (*)(CNaiseiCommandChoice& choice);
NaiseiCommandChoiceRunner RegisterNaiseiCommandChoiceDialog(NaiseiCommandChoiceRunner runner);

// The menu's 建設 and a construction unit clicked on the map.
void RegisterPlayerNaiseiUnitCommands();
