/*
 * Puts windows over three choice models: the generals to exile, a princess's name and a general's
 * name. Each dialog holds a reference to its caller's model, writes every pick into it at once,
 * and redraws its text from the model rather than from the raw input. The Run functions open a
 * dialog modally and report whether it ended with OK; the picks themselves stay in the model.
 * RegisterExileNamingDialogWindows hands these functions to the code that asks the questions, so
 * it has to run before the first question.
 */
#include "commands/win/ExileNamingDlgs.h"

#include "dialogs/win/RecordListDlgs.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

const COLORREF kNamingLight = RGB(248, 248, 248);
const COLORREF kNamingHighlight = RGB(0, 192, 232);
const COLORREF kExileDark = RGB(24, 40, 32);
const COLORREF kEditDark = RGB(64, 56, 40);
const UINT kNamingFrame = kGameDlgTitleStrip | kGameDlgCloseButton;
enum : int { kNamingOk = 334, kNamingCancel = 226, kNamingFitted = 5, kNamingRowHeight = 18 };

// The dialog lives on the stack for one question, and the chosen generals come back through
// choice. A false result does not undo what was already stored there.
bool RunExileDialog(CExileChoice& choice)
{
    CExileDlg dlg(choice, nullptr);
    return dlg.DoModal() == IDOK;
}

int RunPrincessNaming(CHimeNaming& naming)
{
    CHimeNameDlg dlg(naming, nullptr);
    return dlg.DoModal() == IDOK ? 1 : 0;
}

int RunGeneralNaming(CHimeBushouNaming& naming)
{
    CHimeBushouNameDlg dlg(naming, nullptr);
    return dlg.DoModal() == IDOK ? 1 : 0;
}

// Each pair holds a control id and the number of its message. The table arrives as a bare pointer,
// so count must equal its number of rows; an id not found leaves text untouched and returns FALSE.
BOOL NamingTip(const int (*tips)[2], int count, int controlId, CString& text)
{
    for (int i = 0; i < count; ++i) {
        if (tips[i][0] == controlId) {
            text = GetMessageText(static_cast<uint32_t>(tips[i][1]), 0);
            return TRUE;
        }
    }
    return FALSE;
}

// An invalid clan clears the picture instead of leaving an earlier crest on show.
void LoadCrest(CDIBStatic& picture, CDaimyouHandle clan)
{
    if (IsValidDaimyou(clan))
        picture.LoadImage(clan->GetCrestPicture(), 1, kNamingFitted);
    else
        picture.SetImage(nullptr, kNamingFitted);
}

}  // namespace

// --- exile

BEGIN_MESSAGE_MAP(CExileDlg, CVesk5Dlg)
    ON_BN_CLICKED(kExileChoose, OnSelectBushou)
END_MESSAGE_MAP()

CExileDlg::CExileDlg(CExileChoice& choice, CWnd* parent)
    : CVesk5Dlg(598, 136, kNamingFrame, kExileTemplate, parent), m_choice(choice)
{
}

void CExileDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, kExileNames, m_names);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kExileChoose, m_choose);
}

const GameDlgControlPlace* CExileDlg::GetControlLayout()
{
    // The row with id -1 ends the table, since only a pointer is returned and no length. The array
    // is static so that this pointer stays valid after the call.
    static const GameDlgControlPlace layout[] = {
        {IDOK, 64, 108, 48, 24},        {IDCANCEL, 116, 108, 48, 24}, {kExileChoose, 8, 8, 48, 24},
        {kExileNames, 64, 8, 156, 88}, {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CExileDlg::GetToolTipText(int controlId, CString& text)
{
    static const int tips[][2] = {{IDOK, 1221}, {IDCANCEL, 1222}, {kExileChoose, 1220}};
    return NamingTip(tips, 3, controlId, text);
}

// The base call comes first because it creates the controls' links through DoDataExchange; the
// images and colours below need them.
BOOL CExileDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_choose.SetImage(151, FALSE);
    m_cancel.SetImage(kNamingCancel, FALSE);
    m_ok.SetImage(kNamingOk, FALSE);
    // Nothing has been picked yet, so OK stays off until OnSelectBushou finds the choice ready.
    m_ok.EnableWindow(FALSE);
    m_names.SetColors(kNamingLight, kExileDark, kNamingHighlight, TRUE);
    return TRUE;
}

void CExileDlg::AddName(const char* text) { m_names.AddString(text); }

// Opens the list of generals on offer and takes over the selection if it is confirmed. Cancelling
// the list keeps the earlier choice and its names.
void CExileDlg::OnSelectBushou()
{
    CBushouListDlg dlg(m_choice.GetOffer(), 868, this);
    dlg.SetPrompt("請選擇要放逐的武將。", FALSE);
    // The 7 passed below is the length of this array and must change with it.
    static const uint8_t columns[] = {12, 9, 6, 13, 14, 15, 16};
    dlg.SetCustomColumnSet(columns, 7, "放逐");
    if (dlg.DoModal() == IDOK) {
        CBushouList picked;
        dlg.GetSelection(picked);
        m_choice.SetChosen(picked);
        // The old names go first, as a second pick replaces the choice and does not add to it. The
        // new names are read from the model, so the box shows what it holds.
        m_names.ResetContent();
        for (POSITION pos = m_choice.GetChosen().GetHeadPosition(); pos;)
            AddName(m_choice.GetChosen().GetNext(pos)->GetFullName());
    }
    // Set after a cancelled list as well, where it merely confirms the present state.
    m_ok.EnableWindow(m_choice.IsReady());
}

// --- the princess's name

BEGIN_MESSAGE_MAP(CHimeNameDlg, CVesk5Dlg)
    ON_LBN_SELCHANGE(kNamingList, OnSelChange)
END_MESSAGE_MAP()

CHimeNameDlg::CHimeNameDlg(CHimeNaming& naming, CWnd* parent)
    : CVesk5Dlg(558, 81, kNamingFrame, kHimeNameTemplate, parent), m_naming(naming)
{
}

void CHimeNameDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, kNamingHouse, m_house);
    DDX_Control(pDX, kNamingShown, m_shown);
    DDX_Control(pDX, kNamingList, m_list);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kNamingFace, m_face);
    DDX_Control(pDX, kNamingCrest, m_crest);
}

const GameDlgControlPlace* CHimeNameDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {IDOK, 66, 168, 48, 24},        {IDCANCEL, 118, 168, 48, 24},  {kNamingFace, 8, 8, 96, 120},
        {kNamingCrest, 112, 8, 24, 24}, {kNamingHouse, 144, 12, 96, 24}, {kNamingShown, 48, 136, 64, 24},
        {kNamingList, 154, 40, 64, 108}, {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CHimeNameDlg::GetToolTipText(int controlId, CString& text)
{
    static const int tips[][2] = {{IDOK, 1230}, {IDCANCEL, 1231}};
    return NamingTip(tips, 2, controlId, text);
}

// Fills the list with the suggested names and shows the princess's face, house and crest. The rows
// go in by suggestion number because OnSelChange passes the list index straight to SelectRow.
BOOL CHimeNameDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    for (int row = 0; row < kNameSuggestions; ++row)
        m_list.AddString(CHime::GetGivenNameText(m_naming.GetSuggestion(row)));
    m_list.SetColors(kNamingLight, kExileDark, kNamingHighlight, FALSE);
    m_list.SetItemHeight(0, kNamingRowHeight);
    const CHimeHandle princess = m_naming.GetHime();
    // A newborn in a late slot is no valid princess yet: her record is there all the same.
    if (!princess.IsEqual(NullHimeHandle)) {
        m_face.LoadImage(princess->GetFacePicture(), 1, kNamingFitted);
        const CBushouHandle father = princess->GetFather();
        // The father's clan gives the crest; without a valid father the clan in her own record is
        // used.
        LoadCrest(m_crest, IsValidBushou(father) ? father->GetDaimyou() : princess->GetDaimyou());
        m_house.SetText(CString(princess->GetSurname()) + "家");
    }
    // SetCurSel sends no selection message, so OnSelChange does not run here and the name is
    // written by hand below.
    m_list.SetCurSel(0);
    m_house.SetTextColor(kNamingLight, FALSE);
    m_shown.SetTextColor(kNamingLight, FALSE);
    m_shown.SetText(m_naming.GetName());
    m_ok.SetImage(kNamingOk, FALSE);
    m_cancel.SetImage(kNamingCancel, FALSE);
    m_ok.EnableWindow(TRUE);
    return TRUE;
}

// The model turns the row into a name first, and the label and button then follow the model. An
// empty name switches OK off.
void CHimeNameDlg::OnSelChange()
{
    m_naming.SelectRow(m_list.GetCurSel());
    m_shown.SetText(m_naming.GetName());
    m_ok.EnableWindow(m_naming.GetName()[0] != 0);
}

// The dialog closes only if the model accepts the name. A refusal keeps it open, so DoModal
// returns IDOK only after a successful Confirm.
void CHimeNameDlg::OnOK()
{
    if (m_naming.Confirm())
        CVesk5Dlg::OnOK();
}

// --- the general's name

BEGIN_MESSAGE_MAP(CHimeBushouNameDlg, CVesk5Dlg)
    ON_EN_CHANGE(kNamingEdit, OnNameChange)
    ON_LBN_SELCHANGE(kNamingList, OnSelChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CHimeBushouNameDlg::CHimeBushouNameDlg(CHimeBushouNaming& naming, CWnd* parent)
    : CVesk5Dlg(559, 78, kNamingFrame, kHimeBushouNameTemplate, parent), m_naming(naming),
      m_editBrush(::CreateSolidBrush(kEditDark))
{
}

// The brush belongs to the dialog. It is tested first because CreateSolidBrush can fail and return
// null.
CHimeBushouNameDlg::~CHimeBushouNameDlg()
{
    if (m_editBrush)
        ::DeleteObject(m_editBrush);
}

void CHimeBushouNameDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, kNamingGeneralHouse, m_house);
    DDX_Control(pDX, kNamingList, m_list);
    DDX_Control(pDX, kNamingEdit, m_edit);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kNamingFace, m_face);
    DDX_Control(pDX, kNamingCrest, m_crest);
    // The ids run downwards while the boxes run down the window: index 0 is 1796 at the top, index
    // 3 is 1793 at the bottom. OnInitDialog fills them by index with politics, battle, command and
    // intelligence, so both orders must stay in step.
    static const int numbers[4] = {1796, 1795, 1794, 1793};
    for (int i = 0; i < 4; ++i)
        DDX_Control(pDX, numbers[i], m_numbers[i]);
}

const GameDlgControlPlace* CHimeBushouNameDlg::GetControlLayout()
{
    static const GameDlgControlPlace layout[] = {
        {IDOK, 86, 172, 48, 24},   {IDCANCEL, 138, 172, 48, 24}, {kNamingGeneralHouse, 144, 12, 100, 24},
        {kNamingEdit, 52, 136, 68, 16}, {kNamingList, 192, 40, 64, 108}, {kNamingFace, 8, 8, 96, 120},
        {kNamingCrest, 112, 8, 24, 24}, {1796, 152, 40, 24, 24},  {1795, 152, 64, 24, 24},
        {1794, 152, 88, 24, 24},    {1793, 152, 112, 24, 24},     {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CHimeBushouNameDlg::GetToolTipText(int controlId, CString& text)
{
    static const int tips[][2] = {{IDOK, 1228}, {IDCANCEL, 1229}};
    return NamingTip(tips, 2, controlId, text);
}

// Fills the suggestions, the general's picture and figures, and the edit with the model's present
// name. An invalid general leaves the picture, house and figures unset, but the name can still be
// edited.
BOOL CHimeBushouNameDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    for (int row = 0; row < kNameSuggestions; ++row)
        m_list.AddString(CHime::GetGivenNameText(m_naming.GetSuggestion(row)));
    m_list.SetColors(kNamingLight, kEditDark, kNamingHighlight, FALSE);
    m_list.SetItemHeight(0, kNamingRowHeight);
    const CBushouHandle g = m_naming.GetBushou();
    if (IsValidBushou(g)) {
        m_face.LoadImage(g->GetFaceImageIndex(), 1, kNamingFitted);
        LoadCrest(m_crest, g->GetDaimyou());
        m_house.SetText(CString(g->GetSurname()) + "家");
        m_numbers[0].SetNumber(g->GetPolitics(1));
        m_numbers[1].SetNumber(g->GetBattle(1));
        m_numbers[2].SetNumber(g->GetCommand(1));
        m_numbers[3].SetNumber(g->GetIntelligence(1));
    }
    m_house.SetTextColor(kNamingLight, FALSE);
    for (CColorStatic& n : m_numbers)
        n.SetTextColor(kNamingLight, FALSE);
    m_edit.AttachImeContext();
    // This limit holds for typing only; text set by the program passes it, and OnNameChange
    // compares that with the model's name.
    m_edit.LimitText(kDaughterNameBytes);
    m_edit.SetWindowText(m_naming.GetName());
    m_ok.SetImage(kNamingOk, FALSE);
    m_cancel.SetImage(kNamingCancel, FALSE);
    // Called directly so that the OK button matches the starting name.
    OnNameChange();
    return TRUE;
}

// Passes the edit's text to the model and writes it back if the model kept something else. Writing
// back raises another change message, and the nested call stops there once text and model agree.
void CHimeBushouNameDlg::OnNameChange()
{
    // Change messages can arrive while the dialog is being created, before m_edit is attached to
    // its window.
    if (!m_edit.m_hWnd)
        return;
    CString typed;
    m_edit.GetWindowText(typed);
    m_naming.SetName(typed);
    // The edit counts bytes; a cut half character is dropped.
    if (m_naming.GetName() != typed) {
        m_edit.SetWindowText(m_naming.GetName());
        // Setting the text moves the caret to the start, so it is put back at the end for further
        // typing.
        m_edit.SetSel(m_naming.GetName().GetLength(), m_naming.GetName().GetLength());
    }
    m_ok.EnableWindow(m_naming.CanConfirm());
}

// OK is not touched here: the new text makes the edit send its change message, and OnNameChange
// then sets the button.
void CHimeBushouNameDlg::OnSelChange()
{
    m_naming.SelectRow(m_list.GetCurSel());
    m_edit.SetWindowText(m_naming.GetName());
}

// Colours the name edit to match the dialog. The base runs first so that its settings for the edit
// are overridden, and its brush is returned for the other controls.
HBRUSH CHimeBushouNameDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT type)
{
    HBRUSH answer = CVesk5Dlg::OnCtlColor(dc, wnd, type);
    if (type == CTLCOLOR_EDIT && wnd && wnd->m_hWnd == m_edit.m_hWnd) {
        // The text background has the brush's colour, or the letters would stand in boxes of
        // another shade.
        dc->SetBkColor(kEditDark);
        dc->SetTextColor(kNamingLight);
        // Windows paints with this brush after the return, so it has to be a member and not a
        // local.
        return m_editBrush;
    }
    if (type == CTLCOLOR_MSGBOX)
        return m_editBrush;
    return answer;
}

// As with the princess, a refused name leaves the dialog open for another try.
void CHimeBushouNameDlg::OnOK()
{
    if (m_naming.Confirm())
        CVesk5Dlg::OnOK();
}

void RegisterExileNamingDialogWindows()
{
    RegisterExileDialog(RunExileDialog);
    RegisterDaughterNamingDialogs(RunPrincessNaming, RunGeneralNaming);
}
