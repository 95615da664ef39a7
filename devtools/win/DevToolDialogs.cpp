/*
 * Drives a developer menu whose rows carry an item number as row data; a button or double-click
 * hands that number to RunItem, which picks test records through list dialogs and opens one of the
 * game's dialogs modally. The small slider, cell and flag inputs return their value through the
 * DoModal result or through members. The castle editor takes a snapshot when it opens and on OK
 * stores an edited copy against it, once the name has passed its checks. The battle map is reached
 * through a function pointer registered from outside.
 */
#include "devtools/win/DevToolDialogs.h"

#include "devtools/DevMenuItems.h"
#include "devtools/win/BushouEditDlg.h"
#include "devtools/win/DevTestDialogs.h"
#include "commands/win/MoveBushouDlg.h"
#include "commands/win/RecruitDlg.h"
#include "commands/win/RewardDlg.h"
#include "commands/win/TradeDlg.h"
#include "commands/RewardChoice.h"
#include "dialogs/win/BushouInfoDlg.h"
#include "dialogs/win/InfoSheetDlgs.h"
#include "map/win/MiddleMapDlg.h"
#include "messages/win/MessagePopupDlg.h"
#include "world/Bushou.h"
#include "dialogs/CastleNaming.h"
#include "dialogs/win/CastleDialogs.h"
#include "dialogs/win/RecordListDlgs.h"
#include "messages/MessageManager.h"
#include "messages/win/MessageBoxDlg.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "shell/win/SettingsDlg.h"
#include "shell/win/Vesk5Doc.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

namespace {

const UINT kDevEditorStyle = kGameDlgTitleStrip | kGameDlgCloseButton;
enum : int { kDevOkPicture = 334, kDevCancelPicture = 226, kDevBoxFrame = 145 };

// Needed because GetTickCount has the WINAPI calling convention and returns DWORD, so its own
// address does not have the plain function type passed to the route timing.
uint32_t DevTickCount() { return ::GetTickCount(); }

DevWarSmallMapOpener g_devWarSmallMap = nullptr;

// The general list's row test: politics with the treasures' part below 50.
bool IsPoliticsBelow50(const CDataObject* record)
{
    // The cast makes a null record, or one that is not a general, fail the test. Politics of 49
    // passes, 50 does not.
    const CBushou* g = dynamic_cast<const CBushou*>(record);
    return g && g->GetPolitics() < 50;
}

// What the move dialog's Apply writes on a general, to put it back.
struct DevMoveOrder {
    int code;
    int targetKind;
    unsigned targetId;
};

}  // namespace

const char kDevNotAvailable[] = "這個功能目前無法使用。";
const char kDevKeepMoves[] = "要保留剛才指示的武將移動嗎？";

// The replaced opener goes back to the caller, who can register it again later; registering null
// makes item 13 unavailable.
DevWarSmallMapOpener RegisterDevWarSmallMap(DevWarSmallMapOpener opener)
{
    const DevWarSmallMapOpener previous = g_devWarSmallMap;
    g_devWarSmallMap = opener;
    return previous;
}

// ---- the value dialog

CDebugValueDlg::CDebugValueDlg(int minimum, int maximum, int cancelValue, CWnd* parent)
    : CDialog(kDevValueTemplate, parent), m_minimum(minimum), m_maximum(maximum), m_cancelValue(cancelValue)
{
}

CDebugValueDlg::~CDebugValueDlg() = default;

BOOL CDebugValueDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_slider.AttachDlgItem(kDevValueSlider, this);
    m_slider.SetRange(m_minimum, m_maximum, FALSE);
    m_slider.SetPos(m_minimum);
    return TRUE;
}

// The slider position itself becomes the DoModal result, in place of the IDOK that CDialog::OnOK
// would give. Callers must read the result as a number: on a 0 to 20 slider, picking 2 returns 2,
// the same value as IDCANCEL.
void CDebugValueDlg::OnOK() { EndDialog(m_slider.GetPos()); }
void CDebugValueDlg::OnCancel() { EndDialog(m_cancelValue); }

// ---- the coordinate dialog

CDebugPointDlg::CDebugPointDlg(CWnd* parent) : CDialog(kDevPointTemplate, parent) {}
CDebugPointDlg::~CDebugPointDlg() = default;

void CDebugPointDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Only cells of the map: 0-199 across, 0-169 down.
    DDX_Text(pDX, kDevPointX, m_x);
    // A DDV check complains about the control exchanged last, so it has to follow its own DDX_Text
    // directly; after both exchanges, a bad X would put the focus into Y. A failed check makes
    // UpdateData return FALSE, and CDialog::OnOK then leaves the dialog open.
    DDV_MinMaxInt(pDX, m_x, 0, kDevMapWidth - 1);
    DDX_Text(pDX, kDevPointY, m_y);
    DDV_MinMaxInt(pDX, m_y, 0, kDevMapHeight - 1);
}

// ---- the flag dialog

CDebugFlagsDlg::CDebugFlagsDlg(uint32_t flags, CWnd* parent) : CDialog(kDevFlagsTemplate, parent), m_flags(flags)
{
    // Bit i becomes the tick of box i: flags of 5 set m_checks[0] and m_checks[2] to 1 and the
    // rest to 0.
    for (int i = 0; i < 32; ++i)
        m_checks[i] = (flags >> i) & 1 ? 1 : 0;
}

CDebugFlagsDlg::~CDebugFlagsDlg() = default;

// Works before and after the window exists: the text is kept in m_labels for OnInitDialog, and a
// box that already has a window shows it at once. An index outside 0-31 is ignored, and null
// clears the label.
void CDebugFlagsDlg::SetLabel(int index, const char* text)
{
    if (index < 0 || index >= 32)
        return;
    m_labels[index] = text ? text : "";
    if (m_boxes[index].m_hWnd)
        m_boxes[index].SetWindowText(m_labels[index]);
}

void CDebugFlagsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < 32; ++i) {
        DDX_Control(pDX, kDevFlagFirst + i, m_boxes[i]);
        DDX_Check(pDX, kDevFlagFirst + i, m_checks[i]);
    }
}

BOOL CDebugFlagsDlg::OnInitDialog()
{
    // Has to come before the labels: the base call runs the data exchange that attaches m_boxes,
    // and until then SetWindowText has no window to write to.
    CDialog::OnInitDialog();
    for (int i = 0; i < 32; ++i)
        m_boxes[i].SetWindowText(m_labels[i]);
    return TRUE;
}

void CDebugFlagsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The word changes only here, so after Cancel GetFlags still gives the flags passed to the
    // constructor.
    m_flags = DevFlagWord(m_checks);
    EndDialog(IDOK);
}

// ---- the castle editor

BEGIN_MESSAGE_MAP(CShiroEditDlg, CVesk5Dlg)
    ON_EN_CHANGE(kShiroEditName, OnNameChange)
    ON_CBN_SELCHANGE(kShiroEditTitle, UpdateFullName)
END_MESSAGE_MAP()

namespace {

// The sliders' controls in the order of the editor's fields.
int ShiroEditSliderId(int field)
{
    // Control ids do not follow the field order: field 0 is on 5384, field 4 on 5386 and field 6
    // on 5383. m_sliders is indexed by field, so the ids matter only when the sliders are
    // attached. The index is not range checked here.
    static const int kIds[kDevShiroFields] = {5384, 5385, 5387, 5388, 5386, 5390, 5383, 5389};
    return kIds[field];
}

}  // namespace

CShiroEditDlg::CShiroEditDlg(CWnd* parent, CShiroHandle castle)
    : CVesk5Dlg(-1, -1, kDevEditorStyle, kShiroEditTemplate, parent), m_castle(castle)
{
}

CShiroEditDlg::~CShiroEditDlg() = default;

void CShiroEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, kShiroEditFullName, m_fullName);
    DDX_Control(pDX, kShiroEditName, m_name);
    DDX_Control(pDX, kShiroEditTitle, m_title);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
}

const GameDlgControlPlace* CShiroEditDlg::GetControlLayout()
{
    // Ends at the row with id -1, so a new control goes above it. Static, since the caller gets a
    // pointer to the table.
    static const GameDlgControlPlace layout[] = {
        {IDOK, 142, 176, 48, 24},  {IDCANCEL, 194, 176, 48, 24}, {5380, 8, 12, 96, 16},   {5381, 168, 8, 72, 24},
        {5382, 296, 8, 64, 144},   {5383, 184, 40, 136, 24},     {5384, 48, 72, 136, 24},  {5385, 48, 104, 136, 24},
        {5386, 48, 136, 136, 24},  {5387, 240, 72, 136, 24},     {5388, 240, 104, 136, 24}, {5389, 240, 136, 136, 24},
        {5390, 64, 208, 136, 24},  {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CShiroEditDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_ok.SetImage(kDevOkPicture, FALSE);
    m_cancel.SetImage(kDevCancelPicture, FALSE);
    // The state as the dialog opened. It is left unchanged from here on, because OnOK passes it to
    // StoreDevShiro together with the edited values.
    m_shown = ReadDevShiro(m_castle);
    for (int f = 0; f < kDevShiroFields; ++f) {
        m_sliders[f].AttachDlgItem(ShiroEditSliderId(f), this);
        m_sliders[f].SetRange(0, DevShiroFieldMax(f), FALSE);
        m_sliders[f].SetPos(m_shown.numbers[f]);
    }
    // The row number is used as the title index here and in OnOK, so the rows must stay in index
    // order.
    for (int t = 0; t < kCastleTitleCount; ++t)
        m_title.AddString(CShiro::GetTitleName(t));
    // Titles above 6 have no row and an invalid castle has no title, so both leave the box without
    // a selection. The validity test comes first because it guards the calls through the handle.
    m_title.SetCurSel(IsValidShiro(m_castle) && m_castle->GetTitle() <= 6 ? m_castle->GetTitle() : -1);
    m_fullName.SetTextColor(RGB(248, 248, 248), FALSE);
    m_name.AttachImeContext();
    m_name.LimitText(kDevNameBytes);
    m_name.SetWindowText(m_shown.name);
    m_name.SetFocus();
    m_name.SetSel(0, -1);
    // Has to come after the name is set: filling the edit can raise EN_CHANGE, whose handler
    // replaces this text with a preview.
    m_fullName.SetText(IsValidShiro(m_castle) ? m_castle->GetFullName() : "");
    // FALSE keeps the focus set on the name above; with TRUE the dialog manager would move it to
    // the first control.
    return FALSE;
}

void CShiroEditDlg::OnNameChange()
{
    CString typed;
    m_name.GetWindowText(typed);
    const CString kept = CutDevName(typed);
    // An edit that counts characters would take more than the record keeps.
    if (kept != typed) {
        // SetWindowText can raise EN_CHANGE again and enter this handler a second time; the
        // comparison above ends that once nothing is left to cut.
        m_name.SetWindowText(kept);
        m_name.SetSel(kept.GetLength(), kept.GetLength());
    }
    UpdateFullName();
}

void CShiroEditDlg::UpdateFullName()
{
    CString name;
    m_name.GetWindowText(name);
    // Also runs straight from the title box's CBN_SELCHANGE, when GetCurSel already gives the new
    // row. Without a selection the preview uses title 0, as OnOK does.
    const int title = m_title.GetCurSel();
    m_fullName.SetText(CastleNamePreview(name, title >= 0 ? title : 0));
}

void CShiroEditDlg::OnOK()
{
    // For a castle that is no longer valid, OK stores nothing and leaves the editor open.
    if (!IsValidShiro(m_castle))
        return;
    DevShiroValues edited = m_shown;
    CString typed;
    m_name.GetWindowText(typed);
    edited.name = CutDevName(typed);
    const int title = m_title.GetCurSel();
    edited.title = title >= 0 ? title : 0;
    bool refused = !CheckDevNamePart(edited.name);
    // Every clashing castle is asked about, whatever came before.
    for (int n = CountDevShiroNameClashes(m_castle, edited.name, edited.title); n > 0; --n)
        if (AfxMessageBox(GetMessageText(kDevDuplicateNameMessage, 0), MB_OKCANCEL) == IDCANCEL)
            refused = true;
    // One refusal is enough, and it leaves the editor open with nothing stored: with two clashes,
    // Cancel on the first and OK on the second still ends here.
    if (refused)
        return;
    for (int f = 0; f < kDevShiroFields; ++f)
        edited.numbers[f] = m_sliders[f].GetPos();
    StoreDevShiro(m_castle, m_shown, edited);
    CVesk5Dlg::OnOK();
}

// ---- the tool menu

BEGIN_MESSAGE_MAP(CDebugMenuDlg, CDialog)
    ON_BN_CLICKED(kDevMenuShow, OnShow)
    ON_LBN_DBLCLK(kDevMenuList, OnShow)
END_MESSAGE_MAP()

CDebugMenuDlg::CDebugMenuDlg(CVesk5Doc* document, CWnd* parent)
    : CDialog(kDevMenuTemplate, parent), m_document(document)
{
}

CDebugMenuDlg::~CDebugMenuDlg() = default;

void CDebugMenuDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kDevMenuList, m_items);
}

BOOL CDebugMenuDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int item = 0; item < kDevMenuItems; ++item)
        AddItem(DevMenuLabel(item), item);
    return TRUE;
}

void CDebugMenuDlg::AddItem(const char* label, int item)
{
    // Appended at the end whatever the list's sort style says.
    const int row = static_cast<int>(m_items.SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(-1),
                                                         reinterpret_cast<LPARAM>(label)));
    // A negative row means the list could not take the string. OnShow reads the item number from
    // this data, not from the row position.
    if (row >= 0)
        m_items.SetItemData(row, static_cast<DWORD_PTR>(item));
}

void CDebugMenuDlg::OnShow()
{
    const int row = m_items.GetCurSel();
    if (row < 0)
        return;
    RunItem(static_cast<int>(m_items.GetItemData(row)));
}

CShiroHandle CDebugMenuDlg::ChooseCastle()
{
    CShiroList all;
    all.CollectAll();
    CShiroListDlg list(all, 1, this);
    if (list.DoModal() != IDOK)
        return CShiroHandle();
    CShiroList chosen;
    list.GetSelection(chosen);
    for (POSITION pos = chosen.GetHeadPosition(); pos;) {
        const CShiroHandle c = chosen.GetNext(pos);
        if (IsValidShiro(c))
            return c;
    }
    return CShiroHandle();
}

CBushouHandle CDebugMenuDlg::ChooseGeneral()
{
    CBushouList all;
    all.CollectAll();
    CBushouListDlg list(all, 1, this);
    list.SwapOption(&IsPoliticsBelow50);
    if (list.DoModal() != IDOK)
        return CBushouHandle();
    CBushouList chosen;
    list.GetSelection(chosen);
    for (POSITION pos = chosen.GetHeadPosition(); pos;) {
        const CBushouHandle g = chosen.GetNext(pos);
        if (IsValidBushou(g))
            return g;
    }
    return CBushouHandle();
}

void CDebugMenuDlg::TestMoveDialog(int mode)
{
    const CShiroHandle castle = ChooseCastle();
    if (!IsValidShiro(castle))
        return;
    CBushouList everyone;
    everyone.CollectAll();
    // The orders of all generals are saved up front, because which of them the dialog will change
    // is known only after it has closed.
    std::vector<std::pair<CBushouHandle, DevMoveOrder>> before;
    for (POSITION pos = everyone.GetHeadPosition(); pos;) {
        const CBushouHandle g = everyone.GetNext(pos);
        before.push_back({g, DevMoveOrder{g->GetOrder(), g->GetOrderTargetKind(), g->GetOrderTargetId()}});
    }
    // Declared outside the block below so that it outlives the dialog, which is destroyed before
    // GetApplied is read.
    CMoveBushouChoice choice(mode, castle);
    {
        // The menu's own title for the dispatch, not the player's command's.
        CMoveBushouDlg dlg(this, choice, mode == kMoveDispatch ? 560 : 593, mode == kMoveDispatch ? 85 : 128);
        // The result is not used: GetApplied tells what happened, whichever button closed the
        // dialog.
        dlg.DoModal();
    }
    // No command follows a test: what Apply ordered stays only when the developer says so.
    if (choice.GetApplied().IsEmpty() || AfxMessageBox(kDevKeepMoves, MB_YESNO) == IDYES)
        return;
    // Reached only when moves were applied and the answer was not Yes. Generals outside the
    // applied list are skipped; the others get back the order code and target they had before the
    // test.
    for (const auto& b : before) {
        if (!choice.GetApplied().FindPosition(b.first, nullptr, nullptr))
            continue;
        b.first->SetOrder(b.second.code);
        b.first->SetOrderTargetRaw(b.second.targetKind, b.second.targetId);
    }
}

void CDebugMenuDlg::ShowTestBoxes()
{
    const POINT anywhere = {-1, -1};
    for (int order = 0; order < kDevMenuBoxes; ++order) {
        CMessageBoxDlg box(this, DevMenuBoxText(order), DevMenuBoxType(order), -1, nullptr, RGB(248, 248, 248),
                           anywhere, kDevBoxFrame);
        box.DoModal();
    }
}

void CDebugMenuDlg::TimeRouteSearch()
{
    int castles = 0;
    if (!CountDevTimingCastles(castles))
        return;
    if (AfxMessageBox(kDevTimingQuestion, MB_OKCANCEL) != IDOK)
        return;
    DevRouteTiming timing;
    RunDevRouteTiming(m_document ? m_document->GetWorld() : nullptr, &DevTickCount, timing);
    AfxMessageBox(DevTimingReport(timing.routes, timing.distanceTotal, timing.elapsedMs), MB_OK);
}

// The numbers are the ones OnInitDialog pairs with DevMenuLabel, so a case and its label must keep
// the same number. Dialogs and record lists are locals, gone when the item ends.
void CDebugMenuDlg::RunItem(int item)
{
    switch (item) {
    case 0: {
        // The picked number becomes the list's second argument: a slider at 5 passes 5, while
        // Cancel passes 1 and still opens the list.
        CDebugValueDlg count(0, 20, 1, this);
        const int choices = static_cast<int>(count.DoModal());
        CBushouList all;
        all.CollectAll();
        CBushouListDlg list(all, choices, this);
        list.SwapOption(&IsPoliticsBelow50);
        list.DoModal();
        return;
    }
    case 1: {
        CDebugValueDlg count(0, 20, 1, this);
        const int choices = static_cast<int>(count.DoModal());
        CDaimyouList all;
        all.CollectAll();
        CDaimyouListDlg list(all, choices, this);
        list.DoModal();
        return;
    }
    case 2: {
        CItemList all;
        all.CollectAll();
        CItemListDlg list(all, 8, this);
        list.DoModal();
        return;
    }
    case 3: {
        CDebugValueDlg value(0, 100, -1, this);
        value.DoModal();
        return;
    }
    case 4: {
        const CBushouHandle general = ChooseGeneral();
        if (IsValidBushou(general)) {
            CBushouRetsudenDlg biography(this, general);
            biography.DoModal();
        }
        return;
    }
    case 5: {
        CSettingsDlg settings(this);
        settings.DoModal();
        return;
    }
    case 6:
        TimeRouteSearch();
        return;
    case 7: {
        const CShiroHandle castle = ChooseCastle();
        if (IsValidShiro(castle)) {
            CShiroEditDlg editor(this, castle);
            editor.DoModal();
        }
        return;
    }
    case 8: {
        const CBushouHandle general = ChooseGeneral();
        if (IsValidBushou(general)) {
            CBushouEditDlg editor(this, general);
            editor.DoModal();
        }
        return;
    }
    case 9: {
        CMiddleMapDlg map(this, 0);
        map.DoModal();
        return;
    }
    case 10: {
        const CBushouHandle general = ChooseGeneral();
        if (IsValidBushou(general)) {
            CBushouInfoDlg info(this, general, 0);
            info.DoModal();
        }
        return;
    }
    case 11:
        TestMoveDialog(kMoveDispatch);
        return;
    case 12:
        TestMoveDialog(kMoveSummon);
        return;
    case 13:
        if (!g_devWarSmallMap || !g_devWarSmallMap(this))
            AfxMessageBox(kDevNotAvailable, MB_OK);
        return;
    case 14: {
        // The trade is only shown: no command carries it out.
        const CShiroHandle castle = ChooseCastle();
        if (IsValidShiro(castle)) {
            CTradeChoice choice(castle, CBushouHandle());
            CTradeDlg trade(this, choice);
            trade.DoModal();
        }
        return;
    }
    case 16: {
        // The recruitment is only shown: no command carries it out.
        const CShiroHandle castle = ChooseCastle();
        if (IsValidShiro(castle)) {
            CRecruitChoice choice(castle);
            CRecruitDlg recruit(this, 597, choice);
            recruit.DoModal();
        }
        return;
    }
    case 18: {
        CMessagePopupDlg popup(kDevNarrationTest, 35, this);
        popup.DoModal();
        return;
    }
    case 19: {
        CPortraitMessageDlg popup(CBushouHandle(0), kDevPortraitTest, 35, this);
        popup.DoModal();
        return;
    }
    case 20: {
        CDaimyouList all;
        all.CollectAll();
        CDaimyouListDlg list(all, 1, this);
        if (list.DoModal() != IDOK)
            return;
        CDaimyouList chosen;
        list.GetSelection(chosen);
        // IsEmpty has to be tested first, because GetHead needs a list with an element.
        if (chosen.IsEmpty() || !IsValidDaimyou(chosen.GetHead()))
            return;
        // Its changes are the dialog's own, each confirmed there.
        CRewardChoice choice(chosen.GetHead(), nullptr);
        CRewardDlg reward(this, choice);
        reward.DoModal();
        return;
    }
    case 21:
        ShowTestBoxes();
        return;
    case 22: {
        // The name asked for is shown only: no castle is built or renamed.
        CShiroRenameDlg naming(CCountryHandle(0), this);
        naming.DoModal();
        return;
    }
    case 23: {
        const CShiroHandle castle = ChooseCastle();
        if (IsValidShiro(castle)) {
            CShiroDelegateDlg delegation(castle, this);
            delegation.DoModal();
        }
        return;
    }
    case 24: {
        CTileToDibDlg tool(this);
        tool.DoModal();
        return;
    }
    case 25: {
        CDebugAnimeDlg animation(this);
        animation.DoModal();
        return;
    }
    default:
        // 15 and 17 have nothing to open.
        return;
    }
}
