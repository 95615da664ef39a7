/*
 * Drives a dialog that either shows the land in several map views or asks the player for a castle
 * or a daimyo. The opening mode fixes the button layout, and SetMode turns a dialog mode into a
 * map mode, a title picture and empty results. Map clicks arrive in OnCommand, list picks are
 * polled by a timer, and both end in m_resultDaimyou and m_resultShiro, which decide whether the
 * confirming button is enabled. Cancelling empties those two before the dialog ends. The last part
 * wraps the map control alone as a castle picker for another dialog.
 */
#include "map/win/MiddleMapDlg.h"

#include "framework/GameDoc.h"
#include "map/MainMapArea.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "world/Validity.h"

#include <windows.h>

IMPLEMENT_DYNCREATE(CMiddleMapDlg, CModeButtonDlg)

BEGIN_MESSAGE_MAP(CMiddleMapDlg, CModeButtonDlg)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const UINT_PTR kTimerId = 0x19981006;
const COLORREF kWhiteText = RGB(248, 248, 248), kGreyText = RGB(168, 176, 160);

// The map and both lists share one rectangle, and the weather box, kMidClose2 and kMidConfirm3 all
// start at 288, 492, so visibility alone decides which is seen: ShowListView swaps the first
// group, ShowButtonLayout the second. The row with id -1 ends the table.
const GameDlgControlPlace kLayout[] = {
    {kMidMap, 8, 8, 608, 340},          {kMidDaimyouList, 8, 8, 608, 340}, {kMidShiroList, 8, 8, 608, 340},
    {kMidDaimyouPanel, 8, 352, 280, 128}, {kMidShiroPanel, 312, 352, 304, 128},
    {kMidMode0, 8, 492, 48, 24},        {kMidMode3, 64, 492, 48, 24},     {kMidMode1, 120, 492, 48, 24},
    {kMidMode2, 176, 492, 48, 24},      {kMidMode5, 232, 492, 48, 24},    {kMidWeather, 288, 492, 63, 24},
    {kMidClose2, 288, 492, 48, 24},     {kMidConfirm3, 288, 492, 48, 24}, {kMidGoTo, 512, 492, 48, 24},
    {kMidClose, 568, 492, 48, 24},      {kMidToggleList, 8, 492, 72, 24}, {IDOK, 262, 492, 48, 24},
    {kMidCancel, 314, 492, 48, 24},     {-1, 0, 0, 0, 0},
};

// The mode buttons in member order, the dialog mode each stands for, its picture and tip.
const struct {
    // Position matters: DoDataExchange binds row i to m_modeButtons[i], and the pictures and check
    // marks are set through the same index.
    int id, mode, picture, tip;
} kModeButtons[5] = {{kMidMode0, 0, 292, 1109},
                     {kMidMode1, 1, 304, 1111},
                     {kMidMode2, 2, 362, 1112},
                     {kMidMode3, 3, 235, 1110},
                     {kMidMode5, 5, 350, 1113}};

// kMidToggleList is absent because its tip depends on the current view; GetToolTipText chooses it.
const struct {
    int id, tip;
} kTips[] = {{kMidWeather, 1114}, {kMidClose2, 1092}, {kMidConfirm3, 1232}, {kMidGoTo, 1094},
             {kMidClose, 1092},   {IDOK, 1206},       {kMidCancel, 1207}};

// The index here becomes the item data, then m_weatherKind, then the index into weatherTitles in
// SetMode, so the two tables must keep the same order.
const char* const kWeatherNames[5] = {"大雪", "颱風", "歉收", "饑荒", "豐收"};

// Picks the button set for an opening mode: 5 gets a lone close button, 6 to 8 the list toggle
// with OK and cancel, 9 a lone confirm button, the rest the mode buttons.
int LayoutOfMode(int mode)
{
    if (mode == 5)
        return 2;
    if (mode >= 6 && mode <= 8)
        return 1;
    if (mode == 9)
        return 3;
    return 0;
}

}  // namespace

CMiddleMapDlg::CMiddleMapDlg() : CMiddleMapDlg(nullptr, 0) {}

// m_layout is worked out once from the opening mode and SetMode leaves it alone. A dialog opened
// in mode 0 keeps layout 0 when the player switches to mode 5, while one opened in mode 5 has
// layout 2.
CMiddleMapDlg::CMiddleMapDlg(CWnd* parent, int mode)
    : CModeButtonDlg(576, 60, 3, kMiddleMapTemplate, parent), m_mode(mode), m_layout(LayoutOfMode(mode))
{
    CVOCtrl::RegisterVOCtrlClass();
}

CMiddleMapDlg::~CMiddleMapDlg() = default;

const GameDlgControlPlace* CMiddleMapDlg::GetControlLayout() { return kLayout; }

void CMiddleMapDlg::DoDataExchange(CDataExchange* pDX)
{
    CModeButtonDlg::DoDataExchange(pDX);
    for (int i = 0; i < 5; ++i)
        DDX_Control(pDX, kModeButtons[i].id, m_modeButtons[i]);
    DDX_Control(pDX, kMidGoTo, m_goTo);
    DDX_Control(pDX, kMidClose, m_close);
    DDX_Control(pDX, kMidClose2, m_close2);
    DDX_Control(pDX, kMidCancel, m_cancel);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, kMidConfirm3, m_confirm3);
    DDX_Control(pDX, kMidToggleList, m_toggleList);
    DDX_Control(pDX, kMidWeather, m_weather);
    DDX_Control(pDX, kMidDaimyouList, m_daimyouList);
    DDX_Control(pDX, kMidShiroList, m_shiroList);
}

// The dialog keeps its own list to fill the list view from, and the map gets the same castles as
// candidates. OnInitDialog reads an empty list as no restriction on the preselected castle.
void CMiddleMapDlg::SetShiroChoices(const CShiroList& castles)
{
    m_offeredShiro.Assign(castles);
    m_map.SetCandidates(m_offeredShiro);
}

void CMiddleMapDlg::SetDaimyouChoices(const CDaimyouList& daimyou)
{
    m_offeredDaimyou.Assign(daimyou);
    m_map.SetCandidateDaimyou(m_offeredDaimyou);
}

void CMiddleMapDlg::SetReferenceShiro(CShiroHandle castle)
{
    if (IsValidShiro(castle)) {
        m_map.SetFirstPin(castle);
        m_map.SetSecondPin(CShiroHandle());
        m_map.SetPinChoice(0);
    } else {
        m_map.SetPinChoice(2);
    }
}

BOOL CMiddleMapDlg::OnInitDialog()
{
    CModeButtonDlg::OnInitDialog();
    for (int i = 0; i < 5; ++i) {
        m_modeButtons[i].SetOwnerWnd(this);
        m_modeButtons[i].SetImage(kModeButtons[i].picture, FALSE);
    }
    const struct {
        CDIBButton& button;
        int picture;
    } pictures[] = {{m_goTo, 255}, {m_close, 232}, {m_close2, 232}, {m_cancel, 226},
                    {m_ok, 334},   {m_confirm3, 298}, {m_toggleList, 254}};
    for (const auto& p : pictures)
        p.button.SetImage(p.picture, FALSE);

    m_weather.SetColors(kWhiteText, RGB(24, 40, 32), RGB(0, 192, 232), FALSE);
    for (int i = 0; i < 5; ++i) {
        // The kind travels as item data, so OnWeatherKindChange does not depend on which row the
        // text landed in.
        const int row = m_weather.AddString(kWeatherNames[i]);
        if (row >= 0)
            m_weather.SetItemData(row, static_cast<DWORD_PTR>(i));
    }
    m_weather.SetCurSel(0);
    m_weather.SetTextColor(kGreyText, FALSE);

    ClearResults();
    m_map.Attach(this, kMidMap, m_document);
    m_daimyouPanel.Attach(kMidDaimyouPanel, this, m_document);
    m_shiroPanel.Attach(kMidShiroPanel, this, m_document);

    static const uint8_t daimyouColumns[] = {2, 6, 24, 17, 18, 34};
    static const uint8_t shiroColumns[] = {2, 3, 4, 5, 7, 8};
    m_daimyouList.SetCustomColumnSet(daimyouColumns, 6, " ");
    m_shiroList.SetCustomColumnSet(shiroColumns, 6, " ");
    // One row at most can be chosen, which is why FollowListSelection takes just the head of the
    // list it gets.
    m_daimyouList.SetMaxSelection(1);
    m_shiroList.SetMaxSelection(1);
    m_daimyouList.ShowWindow(SW_HIDE);
    m_shiroList.ShowWindow(SW_HIDE);

    // The "Mode" entry holds the choice between list and map, not m_mode; OnDestroy writes it
    // back.
    m_listView = GetProfileNumber("Mode", 0) ? 1 : 0;
    ShowDaimyouPanel(CDaimyouHandle(), TRUE);
    ShowShiroPanel(CShiroHandle(), TRUE);
    SetMode(m_mode);
    ShowButtonLayout(m_layout);

    // Indexed by the opening mode. Mode 4 has no button of its own, so kMidMode5 is shown pressed
    // for it.
    static const int pressed[5] = {kMidMode0, kMidMode1, kMidMode2, kMidMode3, kMidMode5};
    if (m_mode >= 0 && m_mode <= 4) {
        for (int i = 0; i < 5; ++i)
            if (kModeButtons[i].id == pressed[m_mode])
                m_modeButtons[i].SetCheckState(1, TRUE);
        m_activeModeButton = pressed[m_mode];
    }
    SetTimer(kTimerId, 100);
    // A preselection no longer on offer is not shown as the pick.
    const bool offered = m_offeredShiro.IsEmpty() || m_offeredShiro.FindPosition(m_preselected, nullptr, nullptr);
    // This has to follow SetMode, which empties both results and resets the map. ShowListView runs
    // a second time so that the list can focus the row of the castle just set.
    if ((m_mode == 6 || m_mode == 7) && IsValidShiro(m_preselected) && offered) {
        m_map.ShowShiro(m_preselected);
        ShowDaimyouPanel(m_preselected->GetOwner(), FALSE);
        ShowShiroPanel(m_preselected, FALSE);
        ShowListView(m_listView);
        UpdateConfirm();
    }

    // A daimyo picker with no offered clan to click could never be
    // confirmed: it answers as cancelled at once.
    if (IsDaimyouPicker() && !HasPickableDaimyou(m_map.GetModel(), m_offeredDaimyou)) {
        // OnCancel would not do here: it ignores the request in layout 3.
        OnClose();
    }
    return TRUE;
}

BOOL CMiddleMapDlg::GetToolTipText(int controlId, CString& text)
{
    int tip = -1;
    for (const auto& m : kModeButtons)
        if (m.id == controlId)
            tip = m.tip;
    for (const auto& t : kTips)
        if (t.id == controlId)
            tip = t.tip;
    if (controlId == kMidToggleList)
        tip = m_listView ? 1205 : 1204;
    if (tip < 0)
        return FALSE;
    text = GetMessageText(static_cast<uint32_t>(tip), 0);
    return TRUE;
}

UINT CMiddleMapDlg::GetHelpId()
{
    switch (m_mode) {
    case 0:
        return 2560;
    case 1:
        return 2580;
    case 2:
        return 2590;
    case 3:
        return 2570;
    case 4:
    case 5:
        return 2600;
    case 9:
        return 2920;
    default:
        return 2900;
    }
}

// All the buttons are hidden and disabled first because several share a place, such as kMidMode0
// and kMidToggleList at 8, 492.
void CMiddleMapDlg::ShowButtonLayout(int layout)
{
    static const int all[] = {kMidMode0, kMidMode1, kMidMode2, kMidMode3, kMidMode5, kMidGoTo, kMidClose,
                              kMidWeather, kMidToggleList, IDOK, kMidCancel, kMidClose2, kMidConfirm3};
    for (int id : all) {
        if (CWnd* item = GetDlgItem(id)) {
            item->ShowWindow(SW_HIDE);
            item->EnableWindow(FALSE);
        }
    }
    struct Item {
        int id;
        bool enabled;
    };
    // Entries marked false start disabled: UpdateConfirm enables kMidGoTo, IDOK or kMidConfirm3
    // once there is a valid pick, and OnModeButton enables the weather box.
    static const Item layout0[] = {{kMidMode0, true}, {kMidMode1, true}, {kMidMode2, true}, {kMidMode3, true},
                                   {kMidMode5, true}, {kMidGoTo, false}, {kMidClose, true}, {kMidWeather, false}};
    static const Item layout1[] = {{kMidToggleList, true}, {IDOK, false}, {kMidCancel, true}};
    static const Item layout2[] = {{kMidClose2, true}};
    static const Item layout3[] = {{kMidConfirm3, false}};
    const Item* items = layout0;
    int n = 8;
    if (layout == 1) {
        items = layout1;
        n = 3;
    } else if (layout == 2) {
        items = layout2;
        n = 1;
    } else if (layout == 3) {
        items = layout3;
        n = 1;
    }
    for (int i = 0; i < n; ++i) {
        if (CWnd* item = GetDlgItem(items[i].id)) {
            item->ShowWindow(SW_SHOW);
            item->EnableWindow(items[i].enabled);
        }
    }
}

// Dialog modes and map modes are numbered differently: 1, 2 and 3 become map modes 2, 3 and 1,
// both 4 and 5 become 4, 6 to 8 stay as they are, and 9 becomes 8. Each call drops the current
// pick, even when the mode does not change.
void CMiddleMapDlg::SetMode(int mode)
{
    ShowDaimyouPanel(CDaimyouHandle(), TRUE);
    ShowShiroPanel(CShiroHandle(), TRUE);
    m_map.SetOwnMarking(0);
    static const int weatherTitles[6] = {116, 131, 109, 104, 84, 60};
    int title = 60, mapMode = 0;
    switch (mode) {
    case 1:
        mapMode = 2;
        break;
    case 2:
        mapMode = 3;
        break;
    case 3:
        mapMode = 1;
        break;
    case 4:
    case 5:
        // m_weatherKind 0 to 4 names a weather and 5 stands for none chosen. Kind 2 gives title
        // 109 and map kind 3; kind 5 gives title 60 and map kind 0.
        title = weatherTitles[(m_weatherKind >= 0 && m_weatherKind <= 5) ? m_weatherKind : 5];
        mapMode = 4;
        m_map.SetWeatherKind(m_weatherKind >= 5 ? 0 : m_weatherKind + 1);
        break;
    case 6:
    case 7:
    case 8:
        title = 113;
        mapMode = mode;
        break;
    case 9:
        title = 65;
        mapMode = 8;
        break;
    default:
        break;
    }
    SetTitlePicture(title, TRUE);
    if (mode == 6 || mode == 7)
        m_map.SetOwnMarking(1);
    m_map.Reset(mapMode);
    // Must be set before ShowListView, which reads m_mode to choose between the castle and the
    // daimyo list.
    m_mode = mode;
    if (mode >= 6 && mode <= 8)
        ShowListView(m_listView);
}

void CMiddleMapDlg::OnModeButton(int controlId)
{
    // With no active button the dialog was not opened in one of the modes 0 to 4, so there is
    // nothing to switch.
    if (m_activeModeButton == -1)
        return;
    for (int i = 0; i < 5; ++i)
        if (kModeButtons[i].id == m_activeModeButton)
            m_modeButtons[i].SetCheckState(0, TRUE);
    int mode = 0;
    for (const auto& m : kModeButtons)
        if (m.id == controlId)
            mode = m.mode;
    m_activeModeButton = controlId;
    if (mode == m_mode)
        return;
    if (mode == 5) {
        m_weather.EnableWindow(TRUE);
        m_weather.SetTextColor(kWhiteText, TRUE);
    } else {
        m_weather.EnableWindow(FALSE);
        m_weather.SetTextColor(kGreyText, TRUE);
    }
    SetMode(mode);
}

void CMiddleMapDlg::OnWeatherKindChange()
{
    const int row = m_weather.GetCurSel();
    if (row < 0)
        return;
    const int kind = static_cast<int>(m_weather.GetItemData(row));
    m_weatherKind = (kind >= 0 && kind <= 5) ? kind : 5;
    // SetMode runs in full even if mode 4 is already active, which is how a second choice of
    // weather reaches the map.
    SetMode(4);
}

// Shows or hides the panel and also records the daimyo as the result; an invalid handle is stored
// as an empty one. Unforced calls return early when nothing changed, so the timer can repeat them.
// Forcing is needed to hide the panel when the result is already empty.
void CMiddleMapDlg::ShowDaimyouPanel(CDaimyouHandle daimyou, BOOL forced)
{
    if (!forced && daimyou.IsEqual(m_resultDaimyou))
        return;
    if (IsValidDaimyou(daimyou)) {
        m_daimyouPanel.SetDaimyou(daimyou);
        if (m_daimyouPanel.m_hWnd)
            m_daimyouPanel.ShowWindow(SW_SHOW);
    } else if (m_daimyouPanel.m_hWnd) {
        m_daimyouPanel.ShowWindow(SW_HIDE);
    }
    m_resultDaimyou = IsValidDaimyou(daimyou) ? daimyou : CDaimyouHandle();
}

// Works like ShowDaimyouPanel, for m_resultShiro. The daimyo pickers write m_resultShiro directly
// instead, which leaves this panel hidden.
void CMiddleMapDlg::ShowShiroPanel(CShiroHandle castle, BOOL forced)
{
    if (!forced && castle.IsEqual(m_resultShiro))
        return;
    if (IsValidShiro(castle)) {
        m_shiroPanel.SetShiro(castle);
        if (m_shiroPanel.m_hWnd)
            m_shiroPanel.ShowWindow(SW_SHOW);
    } else if (m_shiroPanel.m_hWnd) {
        m_shiroPanel.ShowWindow(SW_HIDE);
    }
    m_resultShiro = IsValidShiro(castle) ? castle : CShiroHandle();
}

// Puts the list in place of the map for modes 6 to 8. In other modes, or with on at 0, the map is
// shown and both lists are hidden.
void CMiddleMapDlg::ShowListView(int on)
{
    const bool castles = m_mode == 6 || m_mode == 7, daimyou = m_mode == 8;
    if ((!castles && !daimyou) || !on) {
        if (m_shiroList.m_hWnd)
            m_shiroList.ShowWindow(SW_HIDE);
        if (m_daimyouList.m_hWnd)
            m_daimyouList.ShowWindow(SW_HIDE);
        if (m_map.m_hWnd)
            m_map.ShowWindow(SW_SHOW);
        return;
    }
    if (castles && m_shiroList.m_hWnd) {
        m_shiroList.Fill(m_offeredShiro, 1, nullptr, -1);
        // Refilling rebuilds the rows, so the row of the current result is looked up again and
        // given the focus.
        for (int row = 0; IsValidShiro(m_resultShiro) && row < m_shiroList.GetItemCount(); ++row)
            if (m_shiroList.GetRowHandle(row).IsEqual(m_resultShiro))
                m_shiroList.SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
        m_shiroList.ShowWindow(SW_SHOW);
    }
    if (daimyou && m_daimyouList.m_hWnd) {
        m_daimyouList.Fill(m_offeredDaimyou, 1, nullptr, -1);
        for (int row = 0; IsValidDaimyou(m_resultDaimyou) && row < m_daimyouList.GetItemCount(); ++row)
            if (m_daimyouList.GetRowHandle(row).IsEqual(m_resultDaimyou))
                m_daimyouList.SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
        m_daimyouList.ShowWindow(SW_SHOW);
    }
    if (m_map.m_hWnd)
        m_map.ShowWindow(SW_HIDE);
}

void CMiddleMapDlg::OnToggleList()
{
    if (m_mode >= 6 && m_mode <= 8) {
        m_listView = !m_listView;
        ShowListView(m_listView);
    } else {
        // m_listView is left as it was, so the stored preference survives use in the other modes.
        ShowListView(0);
    }
}

// Carries the row chosen in the visible list over to the map, the panels and the results. With no
// row chosen, the earlier pick stays.
void CMiddleMapDlg::FollowListSelection()
{
    if (m_mode == 6 || m_mode == 7) {
        CShiroList chosen;
        if (m_shiroList.GetChosen(chosen) > 0) {
            const CShiroHandle castle = chosen.GetHead();
            m_map.ShowShiro(castle);
            ShowDaimyouPanel(castle->GetOwner(), FALSE);
            ShowShiroPanel(castle, FALSE);
        }
    } else if (m_mode == 8) {
        CDaimyouList chosen;
        if (m_daimyouList.GetChosen(chosen) > 0) {
            const CDaimyouHandle d = chosen.GetHead();
            m_map.ShowDaimyou(d);
            ShowDaimyouPanel(d, FALSE);
            // CanConfirm needs a castle even when a daimyo is wanted, so the headquarters stands
            // in for the clan.
            m_resultShiro = d->GetHeadquarters();
        }
    }
}

BOOL CMiddleMapDlg::CanConfirm() const
{
    if (!IsValidShiro(m_resultShiro))
        return FALSE;
    if (!IsDaimyouPicker())
        return TRUE;
    // The daimyo pickers answer a daimyo: only an offered owner will do.
    return IsOfferedDaimyouPick(m_offeredDaimyou, m_resultShiro) &&
           m_resultDaimyou.IsEqual(m_resultShiro->GetOwner());
}

void CMiddleMapDlg::UpdateConfirm()
{
    // Layout 2 has no button that depends on a pick, hence -1.
    const int id = m_layout == 0 ? kMidGoTo : m_layout == 1 ? IDOK : m_layout == 3 ? kMidConfirm3 : -1;
    if (id < 0)
        return;
    if (CWnd* button = GetDlgItem(id))
        button->EnableWindow(CanConfirm());
}

void CMiddleMapDlg::OnTimer(UINT_PTR id)
{
    if (id == kTimerId) {
        // m_listView may be set from the profile in modes 0 to 5 too; FollowListSelection then
        // does nothing.
        if (m_listView)
            FollowListSelection();
        UpdateConfirm();
    }
    CModeButtonDlg::OnTimer(id);
}

BOOL CMiddleMapDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kMidMap) {
        if (code == VOCTRL_LBUTTONUP) {
            const CShiroHandle castle = m_map.GetSelectedShiro();
            if (IsValidShiro(castle)) {
                ShowDaimyouPanel(m_map.GetSelectedOwner(), FALSE);
                // A daimyo picker still needs the castle, since CanConfirm checks its owner
                // against m_resultDaimyou.
                if (IsDaimyouPicker())
                    m_resultShiro = castle;
                else
                    ShowShiroPanel(castle, FALSE);
            }
            UpdateConfirm();
        }
        return TRUE;
    }
    if (id == kMidWeather) {
        if (code == CBN_SELCHANGE)
            OnWeatherKindChange();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case kMidGoTo:
            OnGoToShiro();
            return TRUE;
        case kMidClose:
        case kMidClose2:
        case kMidCancel:
            OnClose();
            return TRUE;
        case kMidConfirm3:
            OnOK();
            return TRUE;
        case kMidToggleList:
            OnToggleList();
            return TRUE;
        default:
            break;
        }
    }
    return CModeButtonDlg::OnCommand(wParam, lParam);
}

void CMiddleMapDlg::ClearResults()
{
    m_resultDaimyou = CDaimyouHandle();
    m_resultShiro = CShiroHandle();
}

void CMiddleMapDlg::OnGoToShiro()
{
    if (!IsValidShiro(m_resultShiro))
        return;
    // The document gets the castle's map cell packed into one number before the dialog ends.
    if (m_document)
        m_document->PostProcessMessage(0, static_cast<int32_t>(PackMapCell(m_resultShiro->GetPosition())), 0);
    CModeButtonDlg::OnOK();
}

void CMiddleMapDlg::OnClose()
{
    ClearResults();
    CModeButtonDlg::OnCancel();
}

void CMiddleMapDlg::OnOK()
{
    // A picker ends with OK only on a pick it may answer.
    if (m_mode >= 6 && !CanConfirm())
        return;
    CModeButtonDlg::OnOK();
}

void CMiddleMapDlg::OnCancel()
{
    // Layout 3 offers no cancel button, and Escape is swallowed as well.
    if (m_layout == 3)
        return;
    OnClose();
}

void CMiddleMapDlg::OnDestroy()
{
    WriteProfileNumber("Mode", m_listView);
    KillTimer(kTimerId);
    CModeButtonDlg::OnDestroy();
}

// ---- the start-up clan choice's map

namespace {

// Adapts the map control to the CCastlePicker interface, so a dialog can host it without the
// buttons, lists and panels above. Attach must succeed before a selection can be read.
class CMiddleMapPicker : public CCastlePicker {
public:
    BOOL Attach(CWnd* dialog, UINT itemId, int mode) override
    {
        // A dialog of another class is accepted too; the map then gets a null document.
        CVesk5Dlg* owner = DYNAMIC_DOWNCAST(CVesk5Dlg, dialog);
        if (!m_map.Attach(dialog, itemId, owner ? owner->GetDocument() : nullptr))
            return FALSE;
        m_map.SetMouseForwarding(TRUE);
        // The mode goes straight to the map, so it is a map mode and not one of the dialog modes
        // SetMode translates.
        m_map.Reset(mode);
        return TRUE;
    }
    CShiroHandle GetSelectedShiro() override { return m_map.GetSelectedShiro(); }

private:
    CMiddleMapCtrl m_map;
};

}  // namespace

// No pointer is kept here, so the caller owns the picker and must delete it.
CCastlePicker* MakeMiddleMapPicker() { return new CMiddleMapPicker; }
