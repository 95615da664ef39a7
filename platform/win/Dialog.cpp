// CDialog: template dialogs, the modal loop of their own, data exchange.
#include "platform/win/AfxWin.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CUserException, CException)

#define MLF_NOIDLEMSG 0x0001
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004

// Help ids of the standard data-exchange messages.
#define AFX_IDP_PARSE_INT 0xF110
#define AFX_IDP_PARSE_INT_RANGE 0xF112
#define AFX_IDP_PARSE_STRING_SIZE 0xF114

namespace {
// Every message goes through the window procedure we installed: the dialog
// procedure has nothing left to do.
INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM)
{
    // FALSE tells the system's dialog window procedure to go on with its default handling.
    return FALSE;
}

// Gives null when the resource is missing or cannot be loaded. The result points into the module's
// resource data, so callers do not free it.
LPCDLGTEMPLATE FindTemplate(LPCSTR lpszTemplateName)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceA(hInst, lpszTemplateName, MAKEINTRESOURCEA(5));  // RT_DIALOG
    if (hResource == nullptr)
        return nullptr;
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    return hTemplate != nullptr ? static_cast<LPCDLGTEMPLATE>(::LockResource(hTemplate)) : nullptr;
}

// The top-level window that owns a dialog without an explicit parent.
HWND SafeOwner(CWnd* pParent)
{
    HWND hWnd = pParent != nullptr ? pParent->m_hWnd : nullptr;
    // Falls back to the main window both for a null parent and for a parent object that has no
    // window yet.
    if (hWnd == nullptr) {
        CWnd* pMain = AfxGetMainWnd();
        hWnd = pMain != nullptr ? pMain->m_hWnd : nullptr;
    }
    // Climbs out of child windows, because DoModal disables the result: disabling a mere child
    // would leave the rest of its frame usable.
    while (hWnd != nullptr && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    return hWnd;
}
}  // namespace

// Records the template and parent; no window exists until Create or DoModal.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
}

// The derived part of the object is already gone here, so virtual calls made while the window is
// destroyed reach CDialog's versions. A derived class that needs its own handlers then must
// destroy the window earlier.
CDialog::~CDialog()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

HWND CDialog::CreateFromTemplate(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    LPCDLGTEMPLATE lpTemplate = FindTemplate(lpszTemplateName);
    if (lpTemplate == nullptr)
        return nullptr;
    // The hook ties the new window to this object during creation. WM_INITDIALOG is sent before
    // the create call returns, so attaching afterwards would miss it. Keep hook and unhook paired
    // around this one call.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), lpTemplate,
                                             pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr, &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    return hWnd;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDHelp = nIDTemplate;
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

// Modeless: it returns as soon as the window exists and leaves the parent enabled. A null parent
// becomes the main window.
BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    if (pParentWnd == nullptr)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    return CreateFromTemplate(lpszTemplateName, pParentWnd) != nullptr;
}

// Takes a template already in memory. It records neither a template name nor a parent, and a null
// parent stays null.
BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), lpDialogTemplate,
                                             pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr, &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    return hWnd != nullptr;
}

// Creates a modeless window and makes it behave modally: disable the owner, run the loop, then
// undo everything in a set order. Returns the value given to EndDialog, or -1 when the template or
// window fails or a quit message ends the loop.
INT_PTR CDialog::DoModal()
{
    LPCDLGTEMPLATE lpTemplate = FindTemplate(m_lpszTemplateName);
    if (lpTemplate == nullptr)
        return -1;
    HWND hWndParent = SafeOwner(m_pParentWnd);
    // The owner is disabled for the dialog's life, as the system's modal dialogs do.
    BOOL bEnableParent = FALSE;
    // An owner that is already disabled is left alone and not enabled at the end, so a nested
    // dialog does not release a window that something else holds disabled.
    if (hWndParent != nullptr && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }
    // The result and the flag must be set before creation, because OnInitDialog runs inside the
    // create call and may already call EndDialog.
    m_nModalResult = -1;
    m_bModal = TRUE;
    m_nFlags |= WF_CONTINUEMODAL;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), lpTemplate, hWndParent, &AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    // A cleared flag means the dialog ended during OnInitDialog; the loop is skipped and the
    // result stored there is returned.
    if (hWnd != nullptr && (m_nFlags & WF_CONTINUEMODAL)) {
        DWORD dwFlags = MLF_SHOWONIDLE;
        if (GetStyle() & DS_NOIDLEMSG)
            dwFlags |= MLF_NOIDLEMSG;
        RunModalLoop(dwFlags);
    }
    m_nFlags &= ~UINT(WF_CONTINUEMODAL);
    // Order matters: hide, enable the owner, activate it, then destroy. If the dialog went while
    // the owner was still disabled, Windows would activate some other window, perhaps another
    // program's.
    if (m_hWnd != nullptr)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    if (hWndParent != nullptr && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndParent);
    if (m_hWnd != nullptr)
        DestroyWindow();
    m_bModal = FALSE;
    return m_nModalResult;
}

// Alternates between an idle phase, while the queue is empty, and a pumping phase that handles
// messages until the queue is empty again. Ends when a handler calls EndModalLoop or WM_QUIT
// arrives.
int CDialog::RunModalLoop(DWORD dwFlags)
{
    m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    // A template without WS_VISIBLE is shown at the first idle moment, after its start-up messages
    // are done, so it appears fully set up.
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWndParent = ::GetParent(m_hWnd);
    CWinThread* pThread = AfxGetThread();
    MSG msg = {};
    // The application's idle pass never runs here: the game's steps wait
    // until the dialog ends.
    for (;;) {
        while (bIdle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (bShowIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            // The count is 0 on the first idle pass, so the parent gets WM_ENTERIDLE once per idle
            // stretch.
            if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != nullptr && lIdleCount == 0)
                ::SendMessageA(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
            // The dialog receives WM_KICKIDLE with a rising count 0, 1, 2 and so on, and asks for
            // another pass by answering nonzero. An answer of 0 ends the idle phase.
            if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++))
                bIdle = FALSE;
        }
        // With idle work finished and the queue empty, the first pump waits here for the next
        // message.
        do {
            BOOL bPumped;
            if (pThread != nullptr) {
                bPumped = pThread->PumpMessage();
                // The tests below look at the message just handled, so it is copied from the
                // thread.
                msg = pThread->m_msgCur;
            } else {
                bPumped = ::GetMessageA(&msg, nullptr, 0, 0);
                if (bPumped && !CWnd::WalkPreTranslateTree(m_hWnd, &msg)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageA(&msg);
                }
            }
            // WM_QUIT has been taken off the queue by now; unless it is posted again with its exit
            // code, the outer loop would keep running.
            if (!bPumped) {
                // The quit is for the outer loop.
                AfxPostQuitMessage(int(msg.wParam));
                m_nFlags &= ~UINT(WF_MODALLOOP | WF_CONTINUEMODAL);
                m_nModalResult = -1;
                return -1;
            }
            // A busy queue may put off the idle phase, so these messages also show a dialog that
            // is still hidden.
            if (bShowIdle && (msg.message == 0x118 || msg.message == WM_SYSKEYDOWN)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            // Checked after each message, so whatever is queued behind the one that ended the
            // dialog is left for the outer loop.
            if (!ContinueModal()) {
                m_nFlags &= ~UINT(WF_MODALLOOP | WF_CONTINUEMODAL);
                return m_nModalResult;
            }
            // Messages that do not count as idle messages leave the idle phase off, so they cause
            // no further WM_KICKIDLE.
            if (pThread == nullptr || pThread->IsIdleMessage(&msg)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// The window stays alive here; DoModal destroys it once the loop has returned.
void CDialog::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    // A second call replaces the result but posts nothing more. The posted message matters when
    // the end comes from a sent message, after which the loop would otherwise go on waiting.
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~UINT(WF_CONTINUEMODAL);
        PostMessage(WM_NULL);  // wakes the loop
    }
}

void CDialog::EndDialog(int nResult)
{
    // Either flag will do: during OnInitDialog, DoModal has set WF_CONTINUEMODAL but the loop has
    // not yet set WF_MODALLOOP.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

// The first exchange attaches DDX_Control members and fills the controls, so an override should
// call this before using such members. TRUE lets Windows set the initial focus; return FALSE after
// setting it yourself.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;  // the focus stays on the control that failed
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// Runs DoDataExchange in one direction: TRUE reads the controls into the members, FALSE fills the
// controls. Any exception stops the exchange and gives FALSE. Members read before the failure keep
// their new values.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // The exchange code throws these on the heap, so the handler has to delete them.
        e->Delete();
        return FALSE;
    } catch (...) {
        AfxReportException("a data exchange");
        return FALSE;
    }
    return TRUE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Answered here because AfxDlgProc does nothing; the return value decides whether Windows sets
    // the focus.
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

// Takes only key messages for the dialog or its children. A nonzero result means IsDialogMessage
// has already processed the key, so it must not be dispatched again.
BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // The keyboard interface of dialogs: tab, arrows, Enter, Escape.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        return ::IsDialogMessageA(m_hWnd, pMsg);
    return FALSE;
}

// The dialog's own handlers come first, then the owner, then the thread. Only ids from 0x8000 up
// to 0xEFFF travel on: IDOK, which is 1, stops here, as does 0xF000.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Menu-like command ids go on to the owner and the application.
    if ((nCode != CN_COMMAND && UINT(nCode) != CN_UPDATE_COMMAND_UI) || nID < 0x8000 || nID >= 0xF000)
        return FALSE;
    // For a top-level dialog GetParent gives the owner. An owner without a permanent wrapper is
    // passed over, and the thread is asked next.
    CWnd* pOwner = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (pOwner != nullptr && pOwner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinThread* pThread = AfxGetThread();
    return pThread != nullptr && pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// With a last argument of 0 the third one is a direction: 0 for the next control, 1 for the
// previous. Moving the focus by message also keeps the default button's border right.
void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
// A last argument of 1 makes the third one a window handle. The control must already have its
// window.
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }
// The id is in the low word; the high word is DC_HASDEFID when a default button exists, so split
// the value before comparing.
DWORD CDialog::GetDefID() const { return DWORD(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }
// Converts dialog units to pixels in place, using this dialog's font.
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

// --- Data exchange.

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

// Finds the control and remembers it as the last one. Fail and DDV_MaxChars act on that memory, so
// a DDV_ call belongs directly after the DDX_ call for the same control.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (hWndCtrl == nullptr) {
        TRACE("data exchange: no control %d in the dialog\n", nIDC);
        throw new CUserException;
    }
    m_hWndLastControl = hWndCtrl;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears it.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

// Does not return: it throws in both directions. When saving, it first puts the focus on the
// control at fault and, for an edit control, selects its text for retyping.
void CDataExchange::Fail()
{
    if (!m_bSaveAndValidate)
        throw new CUserException;  // loading cannot be put right by the player
    if (m_hWndLastControl != nullptr) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw new CUserException;
}

namespace {
CString ControlText(HWND hWnd)
{
    CString text;
    // The reported length leaves out the terminator, hence the + 1 below: "120" has length 3 and
    // needs 4 bytes. It may also exceed the real length, so ReleaseBuffer measures the text again.
    int nLen = ::GetWindowTextLengthA(hWnd);
    ::GetWindowTextA(hWnd, text.GetBufferSetLength(nLen), nLen + 1);
    text.ReleaseBuffer();
    return text;
}

// A whole number, signed or not, surrounded by blanks only.
bool ParseLong(const char* text, long long& value)
{
    // strtoll skips leading blanks and leaves end at the first character it cannot use. " -12 "
    // gives -12; "12a" fails on the a, and an empty text fails because end has not moved.
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    if (end == text)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

void ExchangeNumber(CDataExchange* pDX, int nIDC, long long& value, long long minValue, long long maxValue)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long parsed = 0;
        CString text = ControlText(hWndCtrl);
        // Numbers too big for strtoll come back as its largest or smallest value. 99999999999
        // still parses, but lies above INT_MAX and is refused here for an int field.
        if (!ParseLong(text, parsed) || parsed < minValue || parsed > maxValue) {
            AfxMessageBox("請輸入一個整數。", MB_ICONEXCLAMATION, AFX_IDP_PARSE_INT);
            pDX->Fail();
        }
        // Reached only with an accepted number, since Fail throws; a refused entry leaves the
        // member as it was.
        value = parsed;
    } else {
        // The longest long long takes 20 characters with its sign, plus the terminator.
        char text[32];
        std::snprintf(text, sizeof text, "%lld", value);
        ::SetWindowTextA(hWndCtrl, text);
    }
}

// Shows the message before Fail, because nothing after Fail would run.
void FailRange(CDataExchange* pDX, long long minVal, long long maxVal)
{
    CString prompt;
    prompt.Format("請輸入一個介於 %ld 和 %ld 之間的整數。", long(minVal), long(maxVal));
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_INT_RANGE);
    pDX->Fail();
}
}  // namespace

// Works the same in both directions. The first exchange attaches the wrapper to the control; later
// ones find a handle and do nothing.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd == nullptr) {
        HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
        if (!rControl.SubclassWindow(hWndCtrl)) {
            TRACE("data exchange: control %d has another wrapper\n", nIDC);
            throw new CUserException;
        }
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    // The long long copy lets one routine serve three types. The limits passed are those of the
    // member's type, so converting back loses nothing.
    long long v = value;
    ExchangeNumber(pDX, nIDC, v, INT_MIN, INT_MAX);
    value = int(v);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    long long v = value;
    // The lower limit of 0 refuses "-1" rather than letting it wrap to a huge unsigned value.
    ExchangeNumber(pDX, nIDC, v, 0, UINT_MAX);
    value = UINT(v);
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    long long v = value;
    ExchangeNumber(pDX, nIDC, v, LONG_MIN, LONG_MAX);
    value = long(v);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(hWndCtrl);
    else
        ::SetWindowTextA(hWndCtrl, value);
}

// The value is the button's check state: 0, 1, or 2 for indeterminate.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = int(::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(hWndCtrl, BM_SETCHECK, WPARAM(value), 0);
}

// The value is the zero-based position of the checked button in its group, or -1 for none; with
// the second of three checked it is 1. nIDC must name the group's first button.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // The group runs from this button up to the next control with WS_GROUP.
    int iButton = 0;
    // The test comes last because the first button normally carries WS_GROUP itself and would end
    // the walk at once.
    do {
        // Other controls within the group are skipped and take no number.
        if (::SendMessageA(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageA(hWndCtrl, BM_GETCHECK, 0, 0) != 0)
                    value = iButton;
            } else {
                ::SendMessageA(hWndCtrl, BM_SETCHECK, iButton == value, 0);
            }
            iButton++;
        }
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl != nullptr && !(::GetWindowLongA(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

// -1 stands for no selection in both directions.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = int(::SendMessageA(hWndCtrl, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(hWndCtrl, CB_SETCURSEL, WPARAM(index), 0);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = int(::SendMessageA(hWndCtrl, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(hWndCtrl, LB_SETCURSEL, WPARAM(index), 0);
}

// Loading selects the first item that begins with the value, ignoring case. If none does, the text
// goes straight into the edit field.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ControlText(hWndCtrl);
    } else if (::SendMessageA(hWndCtrl, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(
                                                                            static_cast<LPCSTR>(value))) == CB_ERR) {
        ::SetWindowTextA(hWndCtrl, value);
    }
}

// Both limits are allowed values, and loading checks nothing. The DDX_ call before it has already
// stored the number, so a refused value remains in the member.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailRange(pDX, minVal, maxVal);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailRange(pDX, minVal, maxVal);
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailRange(pDX, minVal, maxVal);
}

// Saving refuses text that is too long; loading instead limits typing in the edit control prepared
// last, so it must follow that control's DDX_Text.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            CString prompt;
            prompt.Format("請輸入不超過 %d 個字元。", nChars);
            AfxMessageBox(prompt, MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
            pDX->Fail();
        }
    } else if (pDX->m_hWndLastControl != nullptr && pDX->m_bEditLastControl) {
        ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, WPARAM(nChars), 0);
    }
}

// Three sources in turn: the control's own answer, the application's dialog colours, then the
// default handling.
HBRUSH CDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    LRESULT lResult = 0;
    if (pWnd != nullptr && ReflectLastMsg(pWnd->m_hWnd, &lResult))
        return reinterpret_cast<HBRUSH>(lResult);
    const CWinApp* pApp = AfxGetApp();
    // Edit and list box colours are not in the list, so those controls keep their default look.
    if (pApp != nullptr && pApp->m_hDlgBkBrush != nullptr &&
        (nCtlColor == CTLCOLOR_DLG || nCtlColor == CTLCOLOR_MSGBOX || nCtlColor == CTLCOLOR_STATIC ||
         nCtlColor == CTLCOLOR_BTN)) {
        pDC->SetTextColor(pApp->m_crDlgTextClr);
        // The text background must match the brush, or the letters would stand in boxes of another
        // colour.
        pDC->SetBkColor(pApp->m_crDlgBkClr);
        return pApp->m_hDlgBkBrush;
    }
    return reinterpret_cast<HBRUSH>(Default());
}

// IsDialogMessage turns Escape into IDCANCEL, and Enter into the default button's id or IDOK, so
// the keyboard ends up in these handlers too.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_WM_CTLCOLOR()
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()
