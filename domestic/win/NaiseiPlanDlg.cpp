/*
 * Runs the development-plan dialog as a modal window over one command. User actions go to m_edit,
 * which holds the decisions; the dialog then asks it for a fresh view through Describe and brings
 * the controls and the map picture's layers up to date. A plan change needs UpdateWorkLines and a
 * refresh of the layers it touches, a change of generals needs UpdateAll. Confirm must agree
 * before OK closes the window, and cancelling calls Restore first. The map picture works on the
 * same command that m_edit was built from.
 */
#include "domestic/win/NaiseiPlanDlg.h"

#include "domestic/win/DomesticDialogs.h"
#include "framework/DIB.h"
#include "map/win/Vesk5MainView.h"
#include "messages/MessageManager.h"
#include "records/Shiro.h"
#include "runtime/GraphicManager.h"
#include "shell/win/Vesk5Doc.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <windows.h>

namespace {

const UINT kPlanFramed = kGameDlgTitleStrip | kGameDlgCloseButton;
// The statics in the order of m_statics.
enum { kPlanCount, kPlanCost, kPlanGold, kPlanLeaderName, kPlanCommerce, kPlanAgriculture, kPlanConstruction,
       kPlanTime, kPlanCastleName };
const int kPlanStaticIds[9] = {3327, 3343, 2023, 3322, 3329, 3328, 3330, 3341, 3342};
// The work buttons in the order of m_work, with their pictures.
const int kPlanWorkIds[7] = {kPlanFoundryButton, kPlanMarketButton, kPlanSpecialtyButton, kPlanFieldButton,
                             kPlanVillageButton, kPlanTownButton, kPlanCancelButton};
const int kPlanWorkPictures[7] = {291, 339, 377, 375, 328, 321, 378};
const int kPlanLampIds[3] = {3323, 3324, 3325};
const int kPlanLampPictures[3] = {429, 439, 420};

bool PickPlanGenerals(void* context, const CBushouList& offered, int maxChoices, const char* prompt,
                      const char* caption, const CBushouList& preselected, CBushouList& chosen)
{
    // The count passed below must match this table, which has 6 entries. The context is the dialog
    // itself, given by OnGenerals and OnLeader.
    static const uint8_t columns[] = {12, 7, 13, 94, 95, 96};
    return PickDomesticGenerals(static_cast<CWnd*>(context), columns, 6, offered, maxChoices, prompt, caption,
                                preselected, chosen);
}

int RunNaiseiPlanDialog(CPlayerNaiseiDevelopCommand& command)
{
    CVesk5MainView* view = command.GetMainView();
    CShiroHandle castle = command.GetCastle();
    CDIB* area = nullptr;
    if (view && IsValidShiro(castle))
        area = view->MakeAreaPicture(castle->GetPosition(), 4, 0);
    if (!area) {
        // No main view: the block shows on a plain picture of the control's size.
        area = new CDIB;
        // Room for 5 by 5 cells of 64 by 32: 5 * 64 = 320 and 5 * 32 = 160. If even this fails,
        // the dialog gets null and attaches no background.
        if (!area->CreateFilled(GetGraphicPalette(), 320, 160, DIB_INDEX_FLAG | 0)) {
            area->Release();
            area = nullptr;
        }
    }
    // From here the dialog owns the reference to area; releasing it here as well would be one
    // release too many.
    CNaiseiPlanDlg dlg(command, area, view);
    return dlg.DoModal() == IDOK ? 1 : 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CNaiseiPlanDlg, CModeButtonDlg)
    ON_BN_CLICKED(kPlanClearButton, OnClear)
    ON_BN_CLICKED(kPlanSendBackButton, OnSendBack)
    ON_BN_CLICKED(kPlanGeneralsButton, OnGenerals)
    ON_BN_CLICKED(kPlanLeaderButton, OnLeader)
END_MESSAGE_MAP()

CNaiseiPlanDlg::CNaiseiPlanDlg(CNaiseiDevelopCommand& command, CDIB* area, CWnd* parent)
    : CModeButtonDlg(567, 92, kPlanFramed, kNaiseiPlanTemplate, parent), m_edit(command), m_area(area)
{
    // The picture keeps a plain pointer, so the command has to outlive the dialog.
    m_picture.SetCommand(&command);
}

CNaiseiPlanDlg::~CNaiseiPlanDlg()
{
    if (m_area)
        m_area->Release();
}

void CNaiseiPlanDlg::DoDataExchange(CDataExchange* pDX)
{
    CModeButtonDlg::DoDataExchange(pDX);
    for (int i = 0; i < 9; ++i)
        DDX_Control(pDX, kPlanStaticIds[i], m_statics[i]);
    for (int i = 0; i < 7; ++i)
        DDX_Control(pDX, kPlanWorkIds[i], m_work[i]);
    DDX_Control(pDX, kPlanClearButton, m_clear);
    DDX_Control(pDX, kPlanSendBackButton, m_sendBack);
    DDX_Control(pDX, kPlanLeaderButton, m_leader);
    DDX_Control(pDX, kPlanGeneralsButton, m_generals);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kNaiseiPlanGeneralList, m_list);
    for (int i = 0; i < 3; ++i)
        DDX_Control(pDX, kPlanLampIds[i], m_lamps[i]);
}

const GameDlgControlPlace* CNaiseiPlanDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {3320, 8, 8, 48, 24},     {3323, 24, 40, 48, 24},   {3324, 80, 40, 48, 24},   {3325, 136, 40, 48, 24},
        {3321, 8, 72, 48, 24},    {3334, 208, 204, 40, 40}, {3335, 252, 204, 40, 40}, {3336, 296, 204, 40, 40},
        {3337, 340, 204, 40, 40}, {3338, 384, 204, 40, 40}, {3339, 428, 204, 40, 40}, {3340, 472, 204, 40, 40},
        {3045, 516, 204, 40, 40}, {3342, 224, 12, 96, 16},  {3341, 304, 252, 48, 16}, {3343, 440, 252, 40, 16},
        {2023, 480, 252, 48, 16}, {3326, 68, 72, 128, 180}, {3344, 392, 280, 48, 24}, {IDOK, 456, 280, 48, 24},
        {IDCANCEL, 508, 280, 48, 24}, {3322, 68, 12, 128, 16}, {3330, 180, 288, 16, 16}, {3329, 80, 288, 16, 16},
        {3328, 180, 264, 16, 16}, {3327, 80, 264, 16, 16},  {3300, 222, 36, 320, 160}, {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CNaiseiPlanDlg::GetToolTipText(int controlId, CString& text)
{
    return ShowToolTipMessage(m_edit.GetToolTipMessage(controlId), text);
}

BOOL CNaiseiPlanDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which binds the control members, so it must come before
    // any use of them.
    CModeButtonDlg::OnInitDialog();
    CShiroHandle castle = m_edit.GetCastle();
    const CMapPoint centre = IsValidShiro(castle) ? castle->GetPosition() : CMapPoint(-1, -1);
    // A valid castle that is not the main one gets radius 1; a main castle, or none, gets 2.
    const int radius = IsValidShiro(castle) && !castle->IsMainCastle() ? 1 : 2;
    // Ownership passes to the picture when the control is attached, and m_area is cleared so that
    // the destructor does not release it a second time. If attaching fails, m_area stays and the
    // destructor releases it.
    if (m_picture.AttachToDlgItem(this, kNaiseiPlanPicture, centre.x, centre.y, radius, 0, 64, 32, 200, 170)
        && m_area) {
        m_picture.AttachPicture(m_area);
        m_area = nullptr;
    }
    m_ok.SetImage(334, FALSE);
    m_cancel.SetImage(226, FALSE);
    m_sendBack.SetImage(332, FALSE);
    m_leader.SetImage(149, FALSE);
    m_generals.SetImage(151, FALSE);
    m_clear.SetImage(386, FALSE);
    for (int i = 0; i < 7; ++i) {
        m_work[i].SetImage(kPlanWorkPictures[i], FALSE);
        m_work[i].SetOwnerWnd(this);
    }
    for (int i = 0; i < 3; ++i)
        m_lamps[i].LoadImage(kPlanLampPictures[i], 2, 5);
    for (CColorStatic& s : m_statics)
        s.SetTextColor(RGB(255, 255, 255), FALSE);
    m_statics[kPlanLeaderName].SetTextColor(RGB(255, 255, 0), FALSE);
    m_statics[kPlanCastleName].SetText(IsValidShiro(castle) ? castle->GetFullName() : "");
    m_generals.EnableWindow(m_edit.GetCandidates().GetCount() > 0);
    // SetWorkKind can release a button but does not press one, so the first choice is pressed by
    // hand.
    SetWorkKind(kPlanCancelKind);
    if (CDIBCheckButtonEx* b = WorkButton(kPlanCancelButton))
        b->SetCheckState(1, TRUE);
    UpdateAll();
    return TRUE;
}

CDIBCheckButtonEx* CNaiseiPlanDlg::WorkButton(int id)
{
    for (int i = 0; i < 7; ++i)
        if (kPlanWorkIds[i] == id)
            return &m_work[i];
    return nullptr;
}

void CNaiseiPlanDlg::OnModeButton(int)
{
    // The group stays inactive (-1): the buttons' own clicks select the work.
    if (m_activeMode == -1)
        return;
}

void CNaiseiPlanDlg::SetWorkKind(int kind)
{
    // m_edit answers with the id of the button to let go, or a negative number for none.
    const int release = m_edit.SetWorkKind(kind);
    if (CDIBCheckButtonEx* b = release >= 0 ? WorkButton(release) : nullptr)
        b->SetCheckState(0, TRUE);
    // The mode goes in first, since the refreshed layer 32 asks IsInRange about it.
    m_picture.SetMode(m_edit.GetOrderCode());
    m_picture.RefreshLayer(32);
    m_picture.RefreshLayer(64);
}

BOOL CNaiseiPlanDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    // The picture sends a mouse position in lParam, where the base handler expects a window
    // handle, so its notifications stop here whatever their code.
    if (id == kNaiseiPlanPicture) {
        if (code == VOCTRL_LBUTTONUP)
            OnPlanClick(lParam);
        return TRUE;
    }
    if (code == BN_CLICKED) {
        const int kind = NaiseiPlanKindOfButton(static_cast<int>(id));
        if (kind >= 0) {
            SetWorkKind(kind);
            return TRUE;
        }
    }
    return CModeButtonDlg::OnCommand(wParam, lParam);
}

void CNaiseiPlanDlg::OnPlanClick(LPARAM point)
{
    // The casts keep the sign: 0xFFFB is read as -5 and not as 65531.
    const POINT p = {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    const CMapPoint cell = m_picture.HitCell(p);
    if (!m_edit.ClickCell(cell))
        return;
    // 0x70 is 16 + 32 + 64: the plan, barred and stalled marks of this cell. Layer 128 is rebuilt
    // as a whole, since one change can shift the order numbers of other cells.
    m_picture.RefreshCell(cell, 0x70);
    m_picture.RefreshLayer(128);
    UpdateWorkLines();
}

void CNaiseiPlanDlg::OnClear()
{
    m_edit.ClearPlan();
    // Clearing touches the whole block, so the layers are rebuilt whole, within one update.
    m_picture.BeginUpdate();
    m_picture.RefreshLayer(128);
    m_picture.RefreshLayer(16);
    m_picture.RefreshLayer(32);
    m_picture.RefreshLayer(64);
    m_picture.EndUpdate();
    UpdateWorkLines();
}

void CNaiseiPlanDlg::OnSendBack()
{
    m_edit.SendBack();
    UpdateAll();
}

void CNaiseiPlanDlg::OnGenerals()
{
    m_edit.ChooseGenerals(PickPlanGenerals, this);
    UpdateAll();
}

void CNaiseiPlanDlg::OnLeader()
{
    m_edit.ChooseLeader(PickPlanGenerals, this);
    UpdateAll();
}

void CNaiseiPlanDlg::UpdateGenerals()
{
    NaiseiPlanView v;
    m_edit.Describe(v);
    m_statics[kPlanLeaderName].SetText(v.leaderName);
    for (int i = 0; i < 3; ++i)
        m_lamps[i].SetPhase(v.lamps[i]);
    // skillCounts runs agriculture, commerce, construction, while the enum has commerce before
    // agriculture.
    m_statics[kPlanAgriculture].SetNumber(v.skillCounts[0]);
    m_statics[kPlanCommerce].SetNumber(v.skillCounts[1]);
    m_statics[kPlanConstruction].SetNumber(v.skillCounts[2]);
    m_list.ResetContent();
    CBushouList generals;
    m_edit.GetGenerals(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        // The row comes from AddString, which is negative on failure and need not be the last row
        // in a sorted list.
        const int row = m_list.AddString(g->GetFullName());
        if (row >= 0)
            m_list.SetItemDataPtr(row, g.Get());
    }
    // Taken from the list, so generals skipped as invalid are not counted.
    m_statics[kPlanCount].SetNumber(m_list.GetCount());
    m_leader.EnableWindow(v.leaderEnabled);
    m_ok.EnableWindow(v.okEnabled);
    m_sendBack.EnableWindow(v.sendBackEnabled);
}

void CNaiseiPlanDlg::UpdateWorkLines()
{
    NaiseiPlanView v;
    m_edit.Describe(v);
    m_statics[kPlanTime].SetText(v.workTime);
    // Repeated from UpdateGenerals because a click on a cell or a clearing runs this method alone.
    m_ok.EnableWindow(v.okEnabled);
    if (CDIBCheckButtonEx* b = WorkButton(kPlanFoundryButton))
        b->EnableWindow(v.foundryEnabled);
    if (CDIBCheckButtonEx* b = WorkButton(kPlanMarketButton))
        b->EnableWindow(v.marketEnabled);
    CString s;
    s.Format("%5d", v.cost);
    m_statics[kPlanCost].SetTextColor(v.costOverGold ? RGB(255, 0, 0) : RGB(255, 255, 255), FALSE);
    m_statics[kPlanCost].SetText(s);
    s.Format("/%5d", v.gold);
    m_statics[kPlanGold].SetText(s);
    m_picture.RefreshLayer(64);
}

// Confirm has the last word: if it returns false, the dialog stays open.
void CNaiseiPlanDlg::OnOK()
{
    // Enter accepts only what an enabled 決定 would.
    if (m_edit.Confirm())
        CModeButtonDlg::OnOK();
}

BOOL CNaiseiPlanDlg::PreTranslateMessage(MSG* msg)
{
    // The dialog manager drops Enter while the default button is disabled.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_ok.m_hWnd && !m_ok.IsWindowEnabled()) {
        // The result is not used: with the button disabled the dialog stays open either way, and
        // TRUE stops the key from going further.
        m_edit.Confirm();
        return TRUE;
    }
    return CModeButtonDlg::PreTranslateMessage(msg);
}

void CNaiseiPlanDlg::OnCancel()
{
    m_edit.Restore();
    CModeButtonDlg::OnCancel();
}

// RunNaiseiPlanDialog is private to this file, so other code reaches it through this registration.
void RegisterNaiseiPlanDialogWindow() { RegisterNaiseiPlanDialog(RunNaiseiPlanDialog); }
