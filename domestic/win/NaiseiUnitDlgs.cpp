/*
 * Runs two modal windows for domestic-work units: one picks members and a leader, the other gives
 * a unit its next order. Each dialog works on a choice object owned by the caller, which makes the
 * decisions and fills a view for display. The staffing window reads that view again after each
 * pick, while the command window reads it once on opening and closes when a work button is
 * accepted. The Run functions turn the result into true for IDOK, and the registration at the end
 * makes them reachable.
 */
#include "domestic/win/NaiseiUnitDlgs.h"

#include "dialogs/win/RecordListDlgs.h"
#include "domestic/win/DomesticDialogs.h"
#include "framework/DIB.h"
#include "map/win/Vesk5MainView.h"
#include "messages/MessageManager.h"
#include "records/NaiseiUnit.h"
#include "runtime/GraphicManager.h"
#include "shell/MainViewProcess.h"
#include "shell/win/Vesk5Doc.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <windows.h>

// Both constructors need a choice object, so the classes have run-time type information but no
// creation by class.
IMPLEMENT_DYNAMIC(CNaiseiStaffDlg, CVesk5Dlg)
IMPLEMENT_DYNAMIC(CNaiseiCommandDlg, CVesk5Dlg)

namespace {

const UINT kUnitDlgFramed = kGameDlgTitleStrip | kGameDlgCloseButton;
enum : int { kStaffLeaderButton = 3200, kStaffMembersButton = 3201, kStaffLeaderName = 3202, kStaffCount = 3204,
             kStaffBuilders = 3205 };
// The command window's texts in the order of m_texts.
enum { kCmdBuilders, kCmdHouse, kCmdOrder, kCmdTarget, kCmdMembers, kCmdTime, kCmdCastle, kCmdGold, kCmdLeader };
// kCmdHouse is 1 and finds 3431; the enum and this table must change together.
const int kCmdTextIds[9] = {3434, 3431, 3437, 3439, 3433, 3438, 3435, 3436, 3432};
// Same order as kCmdWorkPictures and as the enabled flags of the view; move comes last, at index
// 5.
const int kCmdWorkIds[6] = {kNaiseiCmdBuild, kNaiseiCmdRepair, kNaiseiCmdFlood,
                            kNaiseiCmdRoad, kNaiseiCmdDemolish, kNaiseiCmdMove};
const int kCmdWorkPictures[6] = {229, 290, 230, 324, 243, 280};

bool PickUnitGenerals(void* context, const CBushouList& offered, int maxChoices, const char* prompt,
                      const char* caption, const CBushouList& preselected, CBushouList& chosen)
{
    // Five columns, the count passed below. The context is the dialog that called for the picker.
    static const uint8_t columns[] = {12, 7, 13, 96, 97};
    return PickDomesticGenerals(static_cast<CWnd*>(context), columns, 5, offered, maxChoices, prompt, caption,
                                preselected, chosen);
}

bool RunNaiseiStaffDialog(CNaiseiStaffChoice& choice)
{
    CNaiseiStaffDlg dlg(choice, nullptr);
    return dlg.DoModal() == IDOK;
}

bool RunNaiseiCommandDialog(CNaiseiCommandChoice& choice)
{
    CMainViewProcess* owner = choice.GetOwner();
    CVesk5MainView* view = owner ? owner->GetMainView() : nullptr;
    // Null if there is no owner or no main view, or if no picture could be made; the fallback
    // below covers each case.
    CDIB* area = view ? view->MakeAreaPicture(choice.GetTarget(), 2, 0x733) : nullptr;
    // No main view: a plain white picture stands in.
    if (!area)
        area = CreateSolidDIB(64, 48, RGB(255, 255, 255));
    CNaiseiCommandDlg dlg(choice, area, view);
    return dlg.DoModal() == IDOK;
}

}  // namespace

// --- the staffing window -----------------------------------------------------------

BEGIN_MESSAGE_MAP(CNaiseiStaffDlg, CVesk5Dlg)
    ON_BN_CLICKED(kStaffMembersButton, OnMembers)
    ON_BN_CLICKED(kStaffLeaderButton, OnLeader)
END_MESSAGE_MAP()

CNaiseiStaffDlg::CNaiseiStaffDlg(CNaiseiStaffChoice& choice, CWnd* parent)
    : CVesk5Dlg(572, 103, kUnitDlgFramed, kNaiseiStaffTemplate, parent), m_choice(choice)
{
}

void CNaiseiStaffDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kStaffMembersButton, m_members);
    DDX_Control(pDX, kStaffLeaderButton, m_leader);
    DDX_Control(pDX, kStaffLeaderName, m_leaderName);
    DDX_Control(pDX, kStaffCount, m_count);
    DDX_Control(pDX, kStaffBuilders, m_builders);
    DDX_Control(pDX, kNaiseiStaffList, m_list);
}

const GameDlgControlPlace* CNaiseiStaffDlg::GetControlLayout()
{
    // A new row goes before the one with -1, which ends the table.
    static const GameDlgControlPlace layout[] = {
        {IDOK, 54, 264, 48, 24},  {IDCANCEL, 106, 264, 48, 24}, {3202, 68, 12, 128, 16},   {3201, 8, 40, 48, 24},
        {3200, 8, 8, 48, 24},     {3205, 180, 232, 16, 16},     {3204, 80, 232, 16, 16},   {3203, 68, 40, 128, 180},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CNaiseiStaffDlg::GetToolTipText(int controlId, CString& text)
{
    return ShowToolTipMessage(m_choice.GetToolTipMessage(controlId), text);
}

BOOL CNaiseiStaffDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    // Open must succeed before Describe is asked for anything. On failure the dialog ends at once
    // with IDCANCEL, so RunNaiseiStaffDialog returns false.
    if (!m_choice.Open()) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_ok.SetImage(334, FALSE);
    m_cancel.SetImage(226, FALSE);
    m_members.SetImage(151, FALSE);
    m_leader.SetImage(149, FALSE);
    m_count.SetTextColor(RGB(255, 255, 255), FALSE);
    m_builders.SetTextColor(RGB(255, 255, 255), FALSE);
    m_leaderName.SetTextColor(RGB(255, 255, 0), FALSE);
    Refresh();
    return TRUE;
}

void CNaiseiStaffDlg::Refresh()
{
    NaiseiStaffView v;
    m_choice.Describe(v);
    m_builders.SetText(v.constructionCount);
    m_count.SetText(v.memberCount);
    // OnOK tests this state, so the button also decides whether Enter is accepted.
    m_ok.EnableWindow(v.okEnabled);
    m_leader.EnableWindow(v.leaderEnabled);
    m_leaderName.SetText(v.leaderName);
    // Emptied first, or each refresh would add the names again.
    m_list.ResetContent();
    for (const CString& name : v.names)
        m_list.AddString(name);
}

void CNaiseiStaffDlg::OnMembers()
{
    // The choice gets PickUnitGenerals as its picker, with this window as context. Refresh runs
    // whether or not a pick was made.
    m_choice.ChooseMembers(PickUnitGenerals, this);
    Refresh();
}

void CNaiseiStaffDlg::OnLeader()
{
    m_choice.ChooseLeader(PickUnitGenerals, this);
    Refresh();
}

void CNaiseiStaffDlg::OnOK()
{
    // Enter accepts only what an enabled 決定 would.
    if (!m_ok.m_hWnd || !m_ok.IsWindowEnabled())
        return;
    // The choice is told before the base closes the dialog. No answer from it is tested; the check
    // on the button above is the gate.
    m_choice.Confirm();
    CVesk5Dlg::OnOK();
}

// --- the unit command window ----------------------------------------------------------

BEGIN_MESSAGE_MAP(CNaiseiCommandDlg, CVesk5Dlg)
    ON_BN_CLICKED(kNaiseiCmdMembers, OnMembers)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CNaiseiCommandDlg::CNaiseiCommandDlg(CNaiseiCommandChoice& choice, CDIB* area, CWnd* parent)
    : CVesk5Dlg(570, 101, kUnitDlgFramed, kNaiseiCommandTemplate, parent), m_choice(choice), m_areaPicture(area)
{
}

CNaiseiCommandDlg::~CNaiseiCommandDlg()
{
    // Null once the area control has taken the picture over; otherwise this gives back the
    // reference received from RunNaiseiCommandDialog.
    if (m_areaPicture)
        m_areaPicture->Release();
}

void CNaiseiCommandDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    for (int i = 0; i < 9; ++i)
        DDX_Control(pDX, kCmdTextIds[i], m_texts[i]);
    DDX_Control(pDX, 3430, m_crest);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kNaiseiCmdMembers, m_members);
    for (int i = 0; i < 6; ++i)
        DDX_Control(pDX, kCmdWorkIds[i], m_work[i]);
}

const GameDlgControlPlace* CNaiseiCommandDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {3400, 8, 8, 64, 48},     {3410, 12, 68, 192, 96},   {3430, 80, 8, 24, 24},    {3431, 112, 12, 80, 16},
        {3433, 284, 144, 16, 16}, {3437, 224, 92, 112, 16},  {3439, 224, 112, 184, 16}, {3434, 380, 144, 16, 16},
        {3441, 8, 178, 40, 40},   {3442, 56, 178, 40, 40},   {3443, 104, 178, 40, 40}, {3444, 152, 178, 40, 40},
        {3445, 200, 178, 40, 40}, {3446, 248, 178, 40, 40},  {3440, 224, 140, 48, 24}, {3432, 80, 40, 128, 16},
        {3438, 304, 64, 48, 16},  {3435, 284, 16, 96, 16},   {3436, 312, 40, 40, 16},  {IDCANCEL, 360, 192, 48, 24},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CNaiseiCommandDlg::GetToolTipText(int controlId, CString& text)
{
    return ShowToolTipMessage(m_choice.GetToolTipMessage(controlId), text);
}

BOOL CNaiseiCommandDlg::OnInitDialog()
{
    // Checked before the unit is read. The base is still initialised, then the dialog ends with
    // IDCANCEL; OnCancel is not run on this way, so the choice gets no Cancel call.
    if (!m_choice.IsUnitValid()) {
        ::MessageBoxA(nullptr, "單位數據不正確。", nullptr, MB_OK);
        CVesk5Dlg::OnInitDialog();
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CVesk5Dlg::OnInitDialog();
    CNaiseiUnitHandle unit = m_choice.GetUnit();
    if (m_position.AttachDlgItem(kNaiseiCommandPosition, this, GetDocument()))
        m_position.SetUnit(ToUnitHandle(unit), FALSE);
    if (GetDlgItem(kNaiseiCommandArea)) {
        CGameDoc* doc = GetDocument();
        // One area control per document: a second window keeps its picture to itself.
        CGameDoc* owner = doc && !doc->GetWindow(kNaiseiCommandArea) ? doc : nullptr;
        // A null owner attaches without a registration in the document. On success the control has
        // the picture, and m_areaPicture is cleared to avoid a second release.
        if (m_area.AttachDlgItem(owner, m_areaPicture, kNaiseiCommandArea, this, 0)) {
            m_areaPicture = nullptr;
            m_areaRegistered = owner != nullptr;
        }
    }
    NaiseiCommandView v;
    // The view is not read again: a refused click leaves these texts and button states as they
    // are.
    m_choice.Describe(v);
    // Index 5 is the move button, whose picture the view chooses; the others come from the table.
    for (int i = 0; i < 6; ++i)
        m_work[i].SetImage(i == 5 ? v.movePicture : kCmdWorkPictures[i], FALSE);
    m_members.SetImage(258, FALSE);
    m_cancel.SetImage(226, FALSE);
    for (CColorStatic& t : m_texts)
        t.SetTextColor(RGB(255, 255, 255), FALSE);
    m_texts[kCmdLeader].SetText(v.commanderName);
    m_texts[kCmdTarget].SetText(v.targetText);
    m_texts[kCmdOrder].SetText(v.orderText);
    m_texts[kCmdTime].SetText(v.workTime);
    m_texts[kCmdGold].SetText(v.castleGold);
    m_texts[kCmdCastle].SetText(v.castleName);
    m_texts[kCmdHouse].SetText(v.houseName);
    m_crest.SetDrawMode(CDIBStatic::kPlain, FALSE);
    m_crest.LoadImage(v.crestPicture, 1, 5);
    m_texts[kCmdMembers].SetText(v.memberCount);
    m_texts[kCmdBuilders].SetText(v.constructionCount);
    for (int i = 0; i < 6; ++i)
        m_work[i].EnableWindow(v.enabled[i]);
    return TRUE;
}

BOOL CNaiseiCommandDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = static_cast<int>(LOWORD(wParam));
    if (HIWORD(wParam) == BN_CLICKED) {
        for (int workId : kCmdWorkIds) {
            if (workId != id)
                continue;
            // ClickWork decides: true ends the dialog with IDOK, false keeps it open. The click
            // counts as handled in both cases.
            if (m_choice.ClickWork(id))
                EndDialog(IDOK);
            return TRUE;
        }
    }
    return CVesk5Dlg::OnCommand(wParam, lParam);
}

void CNaiseiCommandDlg::OnMembers()
{
    CNaiseiUnitHandle unit = m_choice.GetUnit();
    if (!IsValidNaiseiUnit(unit))
        return;
    CBushouList members;
    unit->GetMembers(members);
    // The cast gives null for a document of another class, and then the click does nothing.
    if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, GetDocument()))
        doc->SelectBushouList(members, RUNTIME_CLASS(CBushouListInfoDlg));
}

void CNaiseiCommandDlg::OnCancel()
{
    m_choice.Cancel();
    CVesk5Dlg::OnCancel();
}

void CNaiseiCommandDlg::OnDestroy()
{
    // A window that found the id already taken must not remove the other window's entry, so just
    // the one that registered unregisters. Clearing the flag keeps this from happening twice.
    if (m_areaRegistered) {
        if (CGameDoc* doc = GetDocument())
            doc->UnregisterWindow(kNaiseiCommandArea);
        m_areaRegistered = false;
    }
    CVesk5Dlg::OnDestroy();
}

void RegisterNaiseiUnitWindows()
{
    // Both functions are in the unnamed namespace, so opening these windows from elsewhere depends
    // on this call having run.
    RegisterNaiseiStaffDialog(RunNaiseiStaffDialog);
    RegisterNaiseiCommandChoiceDialog(RunNaiseiCommandDialog);
}
