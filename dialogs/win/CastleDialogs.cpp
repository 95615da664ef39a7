/*
 * Puts two modal windows in front of rules kept elsewhere: one picks a delegation policy and
 * target castle, the other a castle name and title. RegisterCastleDialogs hands the two Run
 * functions to the callers, which get 1 for a confirmed run and 0 for a cancelled one. In the
 * delegation window each click goes to m_choice first, and the pictures, target name and buttons
 * are then redrawn from it; confirming applies m_choice before the window closes. In the naming
 * window m_name is the shared state: each edit limits it, and the preview, the OK button and the
 * final checks read it.
 */
#include "dialogs/win/CastleDialogs.h"

#include "dialogs/CastleNaming.h"
#include "map/win/MiddleMapDlg.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Shiro.h"
#include "runtime/UiSink.h"
#include "world/Validity.h"

namespace {

const COLORREF kLight = RGB(248, 248, 248), kDark = RGB(24, 40, 32);
const UINT kFramed = kGameDlgTitleStrip | kGameDlgCloseButton;
enum : int { kOkPicture = 334, kCancelPicture = 226, kTargetPicture = 327, kCentred = 5 };

// The choices' items and pictures, in choice order.
const int kChoiceItems[kDelegateChoices] = {kDelegateChoice0, 5401, 5402, kDelegateChoice3, kDelegateChoice4};
// The pictures do not rise with the choices: choice 3 shows 404 and choice 4 shows 403. Both
// tables are indexed by choice, so an entry moved in one must move in the other.
const int kChoicePictures[kDelegateChoices] = {405, 406, 407, 404, 403};

struct MessageTip {
    int control;
    uint32_t message;
};

// The tip of a control that has one: the text of its message.
template <size_t N>
BOOL TipFromTable(const MessageTip (&tips)[N], int controlId, CString& text)
{
    // A linear search; a control without an entry leaves text untouched and answers FALSE.
    for (const MessageTip& t : tips) {
        if (t.control == controlId) {
            text = GetMessageText(t.message, 0);
            return TRUE;
        }
    }
    return FALSE;
}

// The choice whose click area holds the point, -1 for none.
int ChoiceAt(CPoint p)
{
    for (int c = 0; c < kDelegateChoices; ++c) {
        // The layout's picture places moved by 4 across and 24 down, since mouse points count from
        // the client corner. Choice 2 lies at 124, 4 in the layout and is hit from 128, 28 up to
        // but not including 168, 68. The 8 pixels between two pictures belong to no choice. A
        // change to the layout must be repeated here.
        const CRect area(32 + 48 * c, 28, 72 + 48 * c, 68);
        if (area.PtInRect(p))
            return c;
    }
    return -1;
}

int RunDelegateDialog(CShiroHandle castle)
{
    // OnOK has already applied the choice when DoModal returns, so only the answer goes back.
    CShiroDelegateDlg dlg(castle, nullptr);
    return dlg.DoModal() == IDOK ? 1 : 0;
}

int RunRenameDialog(CCountryHandle province, CString& name, int& title)
{
    CShiroRenameDlg dlg(province, nullptr);
    // A cancelled run leaves the caller's name and title as they were.
    if (dlg.DoModal() != IDOK)
        return 0;
    name = dlg.GetName();
    title = dlg.GetTitle();
    return 1;
}

}  // namespace

// ---- delegation

BEGIN_MESSAGE_MAP(CShiroDelegateDlg, CVesk5Dlg)
    ON_WM_LBUTTONDOWN()
    ON_BN_CLICKED(kDelegateTargetButton, OnTargetButton)
END_MESSAGE_MAP()

CShiroDelegateDlg::CShiroDelegateDlg(CShiroHandle castle, CWnd* parent)
    : CVesk5Dlg(561, 121, kFramed, kDelegateTemplate, parent), m_castle(castle), m_choice(castle)
{
}

void CShiroDelegateDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kDelegateTargetButton, m_targetButton);
    DDX_Control(pDX, kDelegateTargetName, m_targetName);
    DDX_Control(pDX, kDelegateExplanation, m_explanation);
    // The item numbers skip 5404, so they are taken from the table and not counted up from the
    // first.
    for (int c = 0; c < kDelegateChoices; ++c)
        DDX_Control(pDX, kChoiceItems[c], m_choicePictures[c]);
}

const GameDlgControlPlace* CShiroDelegateDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {IDOK, 92, 152, 48, 24},
        {IDCANCEL, 148, 152, 48, 24},
        {kDelegateChoice0, 28, 4, 40, 40},
        {5401, 76, 4, 40, 40},
        {5402, 124, 4, 40, 40},
        {kDelegateChoice3, 172, 4, 40, 40},
        {kDelegateChoice4, 220, 4, 40, 40},
        {kDelegateTargetName, 122, 52, 96, 16},
        {kDelegateTargetButton, 66, 48, 48, 24},
        {kDelegateExplanation, 8, 80, 272, 64},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CShiroDelegateDlg::GetToolTipText(int controlId, CString& text)
{
    static const MessageTip tips[] = {{IDOK, 1208}, {IDCANCEL, 1209}, {kDelegateTargetButton, 1233}};
    return TipFromTable(tips, controlId, text);
}

BOOL CShiroDelegateDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_ok.SetImage(kOkPicture, FALSE);
    m_cancel.SetImage(kCancelPicture, FALSE);
    m_targetButton.SetImage(kTargetPicture, FALSE);
    m_targetName.SetTextColor(kLight, FALSE);
    m_explanation.SetTextColor(kLight, FALSE);
    // Phase 0 is the selected look.
    for (int c = 0; c < kDelegateChoices; ++c) {
        m_choicePictures[c].LoadImage(kChoicePictures[c], 2, kCentred);
        m_choicePictures[c].SetPhase(c == 0 ? 0 : 1);
    }
    // The castle is tested first because its owner can be read only through a valid handle.
    if (!IsValidShiro(m_castle) || !IsValidDaimyou(m_castle->GetOwner()))
        return TRUE;
    ShowTargetName();
    // Without a delegation the loop above has already given picture 0 the selected look, which
    // agrees with m_shown starting at 0; no explanation is set until a click.
    if (m_castle->IsDelegated())
        SelectChoice(m_choice.GetChoice());
    UpdateButtons();
    return TRUE;
}

void CShiroDelegateDlg::SelectChoice(int choice)
{
    if (choice < 0 || choice >= kDelegateChoices)
        return;
    // The old picture is released before the new one is set, so choosing the shown choice again
    // still ends with it selected. The explanations are consecutive messages: choice 3 reads 1034.
    m_choicePictures[m_shown].SetPhase(1);
    m_choicePictures[choice].SetPhase(0);
    m_explanation.SetText(GetMessageText(static_cast<uint32_t>(1031 + choice), 0));
    m_shown = choice;
}

void CShiroDelegateDlg::ShowTargetName()
{
    const CShiroHandle target = m_choice.GetTarget();
    m_targetName.SetText(IsValidShiro(target) ? target->GetFullName() : "");
}

void CShiroDelegateDlg::UpdateButtons()
{
    // Both states are asked of the rules afresh, so this has to run after every change to the
    // choice or the target.
    m_targetButton.EnableWindow(m_choice.CanPickTarget());
    m_ok.EnableWindow(m_choice.CanConfirm());
}

void CShiroDelegateDlg::ClickAt(CPoint point)
{
    const int choice = ChoiceAt(point);
    if (choice < 0)
        return;
    // The rules must take the choice first: the target name and both buttons below are read back
    // from them.
    m_choice.Choose(choice);
    ShowTargetName();
    SelectChoice(choice);
    UpdateButtons();
}

void CShiroDelegateDlg::OnLButtonDown(UINT flags, CPoint point)
{
    ClickAt(point);
    CVesk5Dlg::OnLButtonDown(flags, point);
}

BOOL CShiroDelegateDlg::PickTarget(const CShiroList& offer, CShiroHandle& picked)
{
    // The reference castle, the present target and the offer are all set before DoModal, which
    // returns only when the picker has closed. picked is written on IDOK alone.
    CMiddleMapDlg picker(nullptr, 7);
    picker.SetReferenceShiro(m_castle);
    picker.SetSelectedShiro(m_choice.GetTarget());
    picker.SetShiroChoices(offer);
    if (picker.DoModal() != IDOK)
        return FALSE;
    picked = picker.GetSelectedShiro();
    return TRUE;
}

void CShiroDelegateDlg::OnTargetButton()
{
    CShiroHandle picked;
    // The offer depends on the chosen policy, so it is fetched at the moment of the click. A
    // cancelled picker keeps the earlier target.
    if (m_choice.CanPickTarget() && PickTarget(m_choice.GetOffer(m_choice.GetChoice()), picked)) {
        m_choice.SetTarget(picked);
        ShowTargetName();
    }
    UpdateButtons();
}

void CShiroDelegateDlg::OnOK()
{
    // Enter reaches here with OK greyed: a policy without its target is no choice.
    if (!m_choice.CanConfirm())
        return;
    // Applied before the base class ends the modal run, so the caller finds the delegation in
    // place once DoModal returns.
    m_choice.Apply();
    CVesk5Dlg::OnOK();
}

void CShiroDelegateDlg::OnCancel()
{
    // The clicks made so far stay in m_choice; this flag makes GetChoice and GetTarget answer
    // "cancelled" and no castle instead.
    m_cancelled = true;
    CVesk5Dlg::OnCancel();
}

// ---- naming

BEGIN_MESSAGE_MAP(CShiroRenameDlg, CVesk5Dlg)
    ON_EN_CHANGE(kRenameEdit, OnNameChange)
    ON_CBN_SELCHANGE(kRenameTitle, OnTitleChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CShiroRenameDlg::CShiroRenameDlg(CCountryHandle province, CWnd* parent)
    : CVesk5Dlg(586, 124, kFramed, kRenameTemplate, parent), m_province(province),
      m_editBrush(::CreateSolidBrush(kDark))
{
}

// The window owns the brush. OnCtlColor only lends it to Windows for painting, so it has to live
// as long as the controls do.
CShiroRenameDlg::~CShiroRenameDlg()
{
    if (m_editBrush)
        ::DeleteObject(m_editBrush);
}

void CShiroRenameDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, kRenameProvince, m_provinceText);
    DDX_Control(pDX, kRenamePreview, m_preview);
    DDX_Control(pDX, kRenameEdit, m_edit);
    DDX_Control(pDX, kRenameTitle, m_titles);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
}

const GameDlgControlPlace* CShiroRenameDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {IDOK, 74, 72, 48, 24},          {IDCANCEL, 126, 72, 48, 24},     {kRenamePreview, 88, 8, 96, 16},
        {kRenameEdit, 52, 40, 68, 16},   {kRenameTitle, 176, 36, 64, 144}, {kRenameProvince, 8, 8, 64, 16},
        {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CShiroRenameDlg::GetToolTipText(int controlId, CString& text)
{
    static const MessageTip tips[] = {{IDOK, 1211}, {IDCANCEL, 1212}, {kRenameTitle, 1210}};
    return TipFromTable(tips, controlId, text);
}

BOOL CShiroRenameDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    // Titles are added in index order, because the selected row is later used directly as the
    // title number.
    for (int t = 0; t < kCastleTitleCount; ++t)
        m_titles.AddString(CShiro::GetTitleName(t));
    m_titles.SetCurSel(0);
    m_preview.SetTextColor(kLight, FALSE);
    m_provinceText.SetTextColor(kLight, FALSE);
    m_provinceText.SetText(IsValidCountry(m_province) ? m_province->GetName() : "");
    m_edit.SetWindowText("");
    m_edit.AttachImeContext();
    m_edit.LimitText(kCastleNameBytes);
    m_edit.SetFocus();
    m_edit.SetSel(0, -1);
    m_titles.SetColors(kLight, kDark, RGB(0, 192, 232), FALSE);
    m_ok.SetImage(kOkPicture, FALSE);
    m_cancel.SetImage(kCancelPicture, FALSE);
    // Called by hand to bring the window into line with the empty name: the preview is drawn and
    // OK is greyed. It needs the title selection made above, which the preview reads.
    OnNameChange();
    // FALSE keeps the focus set on the edit; TRUE would let Windows move it to the first control.
    return FALSE;
}

void CShiroRenameDlg::ShowPreview()
{
    m_preview.SetText(CastleNamePreview(m_name, m_titles.GetCurSel()));
}

void CShiroRenameDlg::OnNameChange()
{
    CString typed;
    m_edit.GetWindowText(typed);
    m_name = LimitCastleName(typed);
    // An edit that counts characters would take more than the record holds.
    if (m_name != typed) {
        // Setting the text raises another change notice and so enters this method again. That
        // inner call stops there as long as limiting an already limited name changes nothing. The
        // caret is then put at the end, since replacing the text would leave it at the start.
        m_edit.SetWindowText(m_name);
        m_edit.SetSel(m_name.GetLength(), m_name.GetLength());
    }
    ShowPreview();
    m_ok.EnableWindow(!m_name.IsEmpty());
}

void CShiroRenameDlg::OnTitleChange() { ShowPreview(); }

void CShiroRenameDlg::OnOK()
{
    // Enter can arrive while OK is greyed, so the empty name is refused here too.
    if (m_name.IsEmpty())
        return;
    // A refusal returns without calling the base class, so the window stays open with the name
    // still in the edit.
    if (HasFullWidthSpace(m_name)) {
        GetUiSink().ShowMessage(kFullWidthSpaceRefusal, MB_ICONSTOP);
        return;
    }
    const int title = m_titles.GetCurSel();
    // GetCurSel gives -1 without a selection; that or a row past the last title becomes title 0.
    m_title = title >= 0 && title < kCastleTitleCount ? title : 0;
    CVesk5Dlg::OnOK();
}

HBRUSH CShiroRenameDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT type)
{
    // Matched by window handle, so other edit controls keep the base class's colours. The
    // background colour and the brush are the same dark shade; otherwise the text would stand in
    // boxes of another colour.
    if (type == CTLCOLOR_EDIT && wnd && wnd->m_hWnd == m_edit.m_hWnd) {
        dc->SetTextColor(kLight);
        dc->SetBkColor(kDark);
        return m_editBrush;
    }
    if (type == CTLCOLOR_MSGBOX)
        return m_editBrush;
    return CVesk5Dlg::OnCtlColor(dc, wnd, type);
}

void RegisterCastleDialogs()
{
    RegisterDelegateDialog(RunDelegateDialog);
    RegisterCastleNameDialog(RunRenameDialog);
}
