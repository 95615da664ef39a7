/*
 * Runs the window that moves generals between a source and a destination castle, either as a
 * dispatch with a pick button for each castle or as a summon with the destination's alone. A
 * castle clicked on the map goes to the choice object, after which ShowCastles rewrites the
 * figures and refills the list. TakeMarks copies the list's marks into the choice, on a timer and
 * again before applying, so OK and Apply follow what is marked. The choice is held by reference
 * and must outlive the window.
 */
#include "commands/win/MoveBushouDlg.h"

#include "messages/MessageManager.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const UINT kFramed = kGameDlgTitleStrip | kGameDlgCloseButton;
const UINT_PTR kTimer = 19981005;
// The statics in the order of m_statics.
const int kStaticIds[10] = {6206, 6207, 6208, 6209, 6210, 6211, 6217, 6212, 6213, 6214};
// These index both m_statics and kStaticIds, so a change to one needs the same change in the
// other: kDstLord is 6, and kStaticIds[6] is 6217, out of the run of the other ids.
enum { kSrcName, kSrcGenerals, kSrcUnits, kDstName, kDstGenerals, kDstUnits, kDstLord, kDstSoldiers, kDstWounded,
       kTravel };

// The cast is unchecked, so this filter suits only lists whose records are generals. ShowCastles
// installs it just for the filling of m_list.
bool IsRowDisabled(const CDataObject* record)
{
    return IsMoveBushouDisabled(CBushouHandle(static_cast<CBushou*>(const_cast<CDataObject*>(record))));
}

// The result of DoModal is dropped because moves are applied through the choice while the window
// is still open.
void RunMoveDialog(CMoveBushouChoice& choice)
{
    CMoveBushouDlg dlg(nullptr, choice);
    dlg.DoModal();
}

}  // namespace

BEGIN_MESSAGE_MAP(CMoveBushouDlg, CModeButtonDlg)
    ON_BN_CLICKED(kMoveApply, OnApplyButton)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMoveBushouDlg::CMoveBushouDlg(CWnd* parent, CMoveBushouChoice& choice)
    : CMoveBushouDlg(parent, choice, choice.GetMode() == kMoveDispatch ? 560 : 593,
                     choice.GetMode() == kMoveDispatch ? 76 : 128)
{
}

CMoveBushouDlg::CMoveBushouDlg(CWnd* parent, CMoveBushouChoice& choice, int backgroundPicture, int titlePicture)
    : CModeButtonDlg(backgroundPicture, titlePicture, kFramed, kMoveTemplate, parent), m_choice(choice)
{
}

void CMoveBushouDlg::DoDataExchange(CDataExchange* pDX)
{
    CModeButtonDlg::DoDataExchange(pDX);
    DDX_Control(pDX, kMoveList, m_list);
    DDX_Control(pDX, kMovePickSourceButton, m_pickSource);
    DDX_Control(pDX, kMovePickDestButton, m_pickDest);
    DDX_Control(pDX, kMoveApply, m_apply);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    // All ten are bound in both modes although the dispatch layout places seven and the summon
    // layout six; ShowCastles can therefore set every text without asking for the mode.
    for (int i = 0; i < 10; ++i)
        DDX_Control(pDX, kStaticIds[i], m_statics[i]);
}

const GameDlgControlPlace* CMoveBushouDlg::GetControlLayout()
{
    // The tables are static because the caller receives a pointer to them, and an id of -1 ends
    // each. The summon table has no entry for the source button, which OnInitDialog hides in that
    // mode.
    static const GameDlgControlPlace dispatch[] = {
        {kMoveMap, 8, 8, 608, 340},   {kMoveList, 8, 356, 424, 184}, {kMoveApply, 460, 516, 48, 24},
        {IDOK, 516, 516, 48, 24},     {IDCANCEL, 568, 516, 48, 24},  {kMovePickSourceButton, 440, 356, 56, 24},
        {kMovePickDestButton, 440, 416, 56, 24}, {6206, 504, 360, 96, 16}, {6207, 504, 388, 24, 16},
        {6208, 584, 388, 24, 16},     {6209, 504, 420, 96, 16},      {6210, 504, 452, 24, 16},
        {6211, 584, 452, 24, 16},     {6214, 544, 484, 48, 16},      {-1, 0, 0, 0, 0},
    };
    static const GameDlgControlPlace summon[] = {
        {kMoveMap, 8, 8, 608, 340},   {kMoveList, 8, 356, 424, 184}, {kMoveApply, 460, 516, 48, 24},
        {IDOK, 516, 516, 48, 24},     {IDCANCEL, 568, 516, 48, 24},  {kMovePickDestButton, 440, 360, 56, 24},
        {6209, 504, 360, 96, 16},     {6210, 480, 416, 24, 16},      {6211, 480, 440, 24, 16},
        {6217, 480, 392, 128, 16},    {6212, 576, 416, 40, 16},      {6213, 576, 440, 40, 16},
        {-1, 0, 0, 0, 0},
    };
    return m_choice.GetMode() == kMoveDispatch ? dispatch : summon;
}

BOOL CMoveBushouDlg::GetToolTipText(int controlId, CString& text)
{
    const bool dispatch = m_choice.GetMode() == kMoveDispatch;
    int message = 0;
    switch (controlId) {
    case kMovePickSourceButton: message = dispatch ? 1115 : 0; break;
    case kMovePickDestButton: message = 1116; break;
    case kMoveApply: message = dispatch ? 1117 : 1120; break;
    case IDOK: message = dispatch ? 1118 : 1121; break;
    case IDCANCEL: message = dispatch ? 1119 : 1122; break;
    default: break;
    }
    // Zero means no tip, as for the source button when summoning.
    if (!message)
        return FALSE;
    text = GetMessageText(static_cast<uint32_t>(message), 0);
    return TRUE;
}

BOOL CMoveBushouDlg::OnInitDialog()
{
    CModeButtonDlg::OnInitDialog();
    const bool dispatch = m_choice.GetMode() == kMoveDispatch;
    m_map.Attach(this, kMoveMap, GetDocument());
    m_map.SetFirstPin(m_choice.GetSource());
    m_map.SetSecondPin(m_choice.GetDest());
    m_map.Reset(9);
    m_apply.SetImage(303, FALSE);
    m_ok.SetImage(334, FALSE);
    m_cancel.SetImage(226, FALSE);
    if (dispatch) {
        m_pickSource.SetImage(256, FALSE);
        m_pickSource.SetOwnerWnd(this);
    } else {
        m_pickSource.EnableWindow(FALSE);
        m_pickSource.ShowWindow(SW_HIDE);
    }
    m_pickDest.SetImage(257, FALSE);
    m_pickDest.SetOwnerWnd(this);
    // Starts pressed to agree with the initial m_pressed and with the pin choice of 1 below;
    // OnModeButton trusts m_pressed to know which button to release.
    m_pickDest.SetCheckState(1, TRUE);
    for (CColorStatic& s : m_statics)
        s.SetTextColor(kWhite, FALSE);
    m_map.SetPinChoice(1);
    CShiroList castles;
    m_choice.GetOfferedCastles(castles);
    m_map.SetCandidates(castles);
    // The summon set is the dispatch set with column 6 put in front. The counts passed below, 7
    // and 8, must match the arrays.
    static const uint8_t dispatchColumns[] = {12, 7, 13, 14, 16, 15, 8};
    static const uint8_t summonColumns[] = {6, 12, 7, 13, 14, 16, 15, 8};
    if (dispatch)
        m_list.SetCustomColumnSet(dispatchColumns, 7, " ");
    else
        m_list.SetCustomColumnSet(summonColumns, 8, " ");
    ShowCastles();
    m_map.SetCaption(GetMessageText(7076, 0));
    // Must follow ShowCastles, which fills the list that the marks are read from.
    const bool can = TakeMarks();
    m_ok.EnableWindow(can);
    m_apply.EnableWindow(can);
    // Polls ten times a second, as this class handles no notice from the list when a mark changes.
    SetTimer(kTimer, 100, nullptr);
    return TRUE;
}

void CMoveBushouDlg::ShowCastles()
{
    CString a, b, c;
    CMoveBushouChoice::DescribeCastle(m_choice.GetSource(), a, b, c);
    m_statics[kSrcName].SetText(a);
    m_statics[kSrcGenerals].SetText(b);
    m_statics[kSrcUnits].SetText(c);
    CMoveBushouChoice::DescribeCastle(m_choice.GetDest(), a, b, c);
    m_statics[kDstName].SetText(a);
    m_statics[kDstGenerals].SetText(b);
    m_statics[kDstUnits].SetText(c);
    const CShiroHandle dest = m_choice.GetDest();
    // Guards each use of dest below: without a valid castle the lord, soldiers and wounded show a
    // blank instead of a zero.
    const bool valid = IsValidShiro(dest) != 0;
    const CBushouHandle lord = valid ? dest->GetLord() : CBushouHandle();
    m_statics[kDstLord].SetText(IsValidBushou(lord) ? lord->GetFullName() : " ");
    CString n;
    n.Format("%d", valid ? dest->GetSoldiers() : 0);
    m_statics[kDstSoldiers].SetText(valid ? n : CString(" "));
    n.Format("%d", valid ? dest->GetWounded() : 0);
    m_statics[kDstWounded].SetText(valid ? n : CString(" "));
    m_choice.FormatTravelTime(a);
    m_statics[kTravel].SetText(a);
    CBushouList listed;
    m_choice.GetListedGenerals(listed);
    // The row filter is set for this fill only, and the previous one is put back so that other
    // lists do not inherit it.
    const ListRowFilter previous = SetListRowFilter(IsRowDisabled);
    m_list.Fill(listed, 350, IsRowDisabled, -1);
    SetListRowFilter(previous);
}

void CMoveBushouDlg::OnModeButton(int controlId)
{
    // Picks the button to release from the old m_pressed, so this must run before m_pressed is
    // updated at the end. With the destination pressed, a click on the source releases m_pickDest;
    // a second click on the same button releases nothing.
    CDIBCheckButtonEx& released = m_pressed == kMovePickSourceButton ? m_pickSource : m_pickDest;
    if (m_pressed != controlId)
        released.SetCheckState(0, TRUE);
    if (m_choice.GetMode() != kMoveDispatch)
        return;
    const bool source = controlId == kMovePickSourceButton;
    // The choice's target, the map's pin and the caption change together, so that the next castle
    // clicked goes to the end the caption asks for.
    m_choice.SetPickTarget(source ? kMovePickSource : kMovePickDest);
    m_map.SetPinChoice(source ? 0 : 1);
    m_map.SetCaption(GetMessageText(source ? 7075 : 7076, 0));
    m_pressed = controlId;
}

BOOL CMoveBushouDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only the release of the left button picks a castle, but every command from the map is
    // consumed here and never reaches the base.
    if (LOWORD(wParam) == kMoveMap) {
        if (HIWORD(wParam) == VOCTRL_LBUTTONUP) {
            const CShiroHandle castle = m_map.GetSelectedShiro();
            if (IsValidShiro(castle)) {
                m_choice.Pick(castle);
                ShowCastles();
            }
        }
        return TRUE;
    }
    return CModeButtonDlg::OnCommand(wParam, lParam);
}

bool CMoveBushouDlg::TakeMarks()
{
    CBushouList marked;
    m_list.GetChosen(marked);
    CBushouList listed;
    m_choice.GetListedGenerals(listed);
    // Walks all listed generals, not just the marked ones, so that a removed mark is cleared too:
    // with A and B listed and B marked, A is set false and B true.
    for (POSITION pos = listed.GetHeadPosition(); pos;) {
        const CBushouHandle g = listed.GetNext(pos);
        m_choice.SetMarked(g, marked.FindPosition(g, nullptr, nullptr) != nullptr);
    }
    return m_choice.CanApply();
}

void CMoveBushouDlg::Apply()
{
    // Reads the marks afresh, since the timer's last look may be a tenth of a second old.
    if (!TakeMarks())
        return;
    m_choice.Apply();
    ShowCastles();
}

void CMoveBushouDlg::OnTimer(UINT_PTR id)
{
    if (id == kTimer) {
        const bool can = TakeMarks();
        m_ok.EnableWindow(can);
        m_apply.EnableWindow(can);
    }
    CModeButtonDlg::OnTimer(id);
}

void CMoveBushouDlg::OnDestroy()
{
    KillTimer(kTimer);
    CModeButtonDlg::OnDestroy();
}

void CMoveBushouDlg::OnOK()
{
    // With nothing to apply the window stays open. Apply returns nothing, so the test is made here
    // as well as inside it.
    if (!TakeMarks())
        return;
    Apply();
    CModeButtonDlg::OnOK();
}

void RegisterMoveBushouDialogWindow() { RegisterMoveBushouDialog(RunMoveDialog); }
