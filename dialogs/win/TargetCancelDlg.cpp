/*
 * Keeps a small prompt open in the active document while a command waits for a target. The free
 * functions at the end find the document, look the window up by its runtime class and then open,
 * fill, close or enable it. The dialog turns a button press into one message code posted to that
 * document and then closes. Whether deciding is offered is kept in m_offerDecide, which picks the
 * layout and gates the decide button.
 */
#include "dialogs/win/TargetCancelDlg.h"

#include "shell/win/Vesk5Doc.h"

namespace {

const COLORREF kLight = RGB(248, 248, 248);

// Each table ends with the id -1. The pair of buttons spans x 58 to 158 and the lone abort button
// 84 to 132, so both arrangements are centred on x 108.
const GameDlgControlPlace kWithDecide[] = {
    {kTargetPromptText, 8, 12, 192, 16}, {IDOK, 58, 40, 48, 24}, {IDCANCEL, 110, 40, 48, 24}, {-1, 0, 0, 0, 0}};
const GameDlgControlPlace kAbortOnly[] = {
    {kTargetPromptText, 8, 12, 192, 16}, {IDCANCEL, 84, 40, 48, 24}, {-1, 0, 0, 0, 0}};

CVesk5Doc* ActiveDoc()
{
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    return frame ? DYNAMIC_DOWNCAST(CVesk5Doc, frame->GetActiveDocument()) : nullptr;
}

CTargetCancelDlg* OpenPrompt(CVesk5Doc* doc)
{
    return doc ? DYNAMIC_DOWNCAST(CTargetCancelDlg, doc->FindInfoWindow(RUNTIME_CLASS(CTargetCancelDlg))) : nullptr;
}

}  // namespace

int TargetPromptHelpTopic(int titlePicture)
{
    switch (titlePicture) {
    case 57:
        return 2550;
    case 75:
        return 2670;
    case 111:
        return 2880;
    case 113:
        return 2800;
    default:
        return -1;
    }
}

IMPLEMENT_DYNCREATE(CTargetCancelDlg, CVesk5Dlg)

CTargetCancelDlg::CTargetCancelDlg() : CTargetCancelDlg(594, 86, 1, "", nullptr) {}

CTargetCancelDlg::CTargetCancelDlg(int background, int title, int offerDecide, const char* text, CWnd* parent)
    : CVesk5Dlg(background, title, kGameDlgTitleStrip | kGameDlgCloseButton, kTargetPromptTemplate, parent),
      m_offerDecide(offerDecide ? 1 : 0), m_explanation(text ? text : ""), m_helpTopic(TargetPromptHelpTopic(title))
{
}

void CTargetCancelDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_decide);
    DDX_Control(pDX, IDCANCEL, m_abort);
    DDX_Control(pDX, kTargetPromptText, m_text);
}

const GameDlgControlPlace* CTargetCancelDlg::GetControlLayout() { return m_offerDecide ? kWithDecide : kAbortOnly; }

UINT CTargetCancelDlg::GetHelpId() { return static_cast<UINT>(m_helpTopic); }

BOOL CTargetCancelDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    m_decide.SetImage(334, FALSE);
    m_abort.SetImage(226, FALSE);
    m_text.SetTextColor(kLight, FALSE);
    // SetContent assigns m_explanation from the pointer it is given, so it gets a copy rather than
    // the member's own buffer.
    const CString text = m_explanation;
    SetContent(-1, -1, m_offerDecide, text);
    return TRUE;
}

// A background or title of -1 keeps the present picture, and with the title its help topic. Before
// the window exists only the state is stored; OnInitDialog calls this again to bring the controls
// into line.
void CTargetCancelDlg::SetContent(int background, int title, int offerDecide, const char* text)
{
    if (background != -1)
        SetBackgroundPicture(background, TRUE);
    if (title != -1) {
        SetTitlePicture(title, TRUE);
        m_helpTopic = TargetPromptHelpTopic(title);
    }
    m_offerDecide = offerDecide ? 1 : 0;
    m_explanation = text ? text : "";
    if (!m_hWnd)
        return;
    m_decide.EnableWindow(m_offerDecide);
    m_decide.ShowWindow(m_offerDecide ? SW_SHOW : SW_HIDE);
    m_text.SetText(m_explanation);
    // Must follow the change of m_offerDecide, since GetControlLayout chooses the table by it.
    LayoutControls();
}

void CTargetCancelDlg::EnableButton(int which, BOOL enable)
{
    if (which == 1 && m_offerDecide)
        m_decide.EnableWindow(enable);
    else if (which == 2)
        m_abort.EnableWindow(enable);
}

void CTargetCancelDlg::Post(int code)
{
    if (m_posted)
        return;
    m_posted = true;
    if (CVesk5Doc* doc = DYNAMIC_DOWNCAST(CVesk5Doc, m_document))
        doc->PostProcessMessage(code, 0, 0);
}

void CTargetCancelDlg::OnOK()
{
    // Without an offer the press is dropped whole: nothing is posted and the window stays open.
    if (!m_offerDecide)
        return;
    Post(kTargetDecided);
    CVesk5Dlg::OnOK();
}

void CTargetCancelDlg::OnCancel()
{
    Post(kTargetAborted);
    CVesk5Dlg::OnCancel();
}

bool ShowTargetPromptWindow(int background, int title, bool offerDecide, const char* text)
{
    CVesk5Doc* doc = ActiveDoc();
    if (!doc)
        return false;
    CTargetCancelDlg* prompt = OpenPrompt(doc);
    if (!prompt) {
        // The window is created from its runtime class, thus by the default constructor, so its
        // real pictures and text arrive only through SetContent below.
        doc->OpenInfoWindow(RUNTIME_CLASS(CTargetCancelDlg), 1);
        prompt = OpenPrompt(doc);
    }
    if (!prompt)
        return false;
    prompt->SetContent(background, title, offerDecide ? 1 : 0, text);
    return true;
}

int CloseTargetPromptWindow()
{
    CVesk5Doc* doc = ActiveDoc();
    // OpenPrompt answers null for a null document too, so this one test also covers the use of doc
    // below.
    if (!OpenPrompt(doc))
        return 0;
    return doc->OpenInfoWindow(RUNTIME_CLASS(CTargetCancelDlg), 0) ? 1 : 0;
}

void EnableTargetPromptWindowButton(int which, bool enable)
{
    // The process names the buttons by the messages they post.
    if (CTargetCancelDlg* prompt = OpenPrompt(ActiveDoc()))
        prompt->EnableButton(which == kTargetDecided ? 1 : which == kTargetAborted ? 2 : 0, enable);
}
