// CWnd: handle map, window creation through the creation hook, the window
// procedure with message-map dispatch, reflection, and the thin calls.
#include "platform/win/AfxWin.h"

#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>

// Ties Win32 windows to C++ wrapper objects so that their messages reach message maps. CreateEx
// installs a hook that attaches the wrapper and puts AfxWndProc in place before the window gets
// its first message. From there a message runs through AfxCallWndProc, WindowProc and OnWndMsg,
// and what no handler takes goes on to the procedure the window had before. One shared state holds
// the handle maps, the wrapper being created and the message being handled; Default and reflection
// read that message, so they only make sense inside a handler. WM_NCDESTROY detaches the wrapper
// and ends in PostNcDestroy, after which the object may be gone.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const char AFX_WND[] = "AfxWnd";

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);
const char AFX_WNDFRAMEORVIEW[] = "AfxFrameOrView";

namespace {

// Everything runs on the user-interface thread, so one state is enough.
struct WndState {
    MSG lastSentMsg = {};      // the message being handled, for Default()
    CWnd* pWndInit = nullptr;  // the wrapper of the window being created
    // Set only between AfxHookWindowCreate and the moment the awaited window appears or
    // AfxUnhookWindowCreate runs.
    HHOOK hHookCbt = nullptr;
    // Wrappers bound to their window by Attach. The map does not own them; the entry goes at
    // Detach.
    std::unordered_map<HWND, CWnd*> permanent;
    // Wrappers made on demand by FromHandle. The map owns them until DeleteTempMap.
    std::unordered_map<HWND, CWnd*> temporary;
};

// A function-local static is built on first use, so static objects that need the maps during
// start-up find them ready.
WndState& State()
{
    static WndState state;
    return state;
}

bool IsImeWindow(HWND hWnd, const CREATESTRUCTA* lpcs)
{
    // The class style marks most input-method windows; the name comparison below covers the class
    // "IME" itself.
    if (::GetClassLongA(hWnd, GCL_STYLE) & CS_IME)
        return true;
    // Eight bytes are enough to tell "ime" from anything else: a longer name is cut to seven
    // characters and still compares unequal.
    char name[8] = "";
    // lpszClass holds either a string pointer or a class atom. An atom fits in 16 bits, so a value
    // up to 0xFFFF must be looked up instead of read as a string.
    if (reinterpret_cast<ULONG_PTR>(lpcs->lpszClass) > 0xFFFF)
        std::snprintf(name, sizeof name, "%s", lpcs->lpszClass);
    else
        ::GlobalGetAtomNameA(ATOM(reinterpret_cast<ULONG_PTR>(lpcs->lpszClass)), name, sizeof name);
    return ::lstrcmpiA(name, "ime") == 0;
}

// Runs inside CreateWindowEx, before the new window has received any message. It binds the waiting
// wrapper to the handle, so that even WM_NCCREATE and WM_CREATE reach the wrapper's message map.
LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    WndState& st = State();
    if (code == HCBT_CREATEWND && st.pWndInit != nullptr) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        const CREATESTRUCTA* lpcs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        // The input-method window the system makes for the first top-level
        // window is not ours.
        if (!IsImeWindow(hWnd, lpcs)) {
            CWnd* pWnd = st.pWndInit;
            // Cleared first, so that windows created from within the calls below are not taken for
            // this one. The cleared pointer also tells AfxUnhookWindowCreate that the window did
            // come to exist.
            st.pWndInit = nullptr;
            pWnd->Attach(hWnd);
            // Called with m_hWnd valid but the old window procedure still in place, the same order
            // as in SubclassWindow.
            pWnd->PreSubclassWindow();
            WNDPROC old = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
            // If AfxWndProc were stored as its own predecessor, DefWindowProc would call back into
            // AfxWndProc for the same message without end. m_pfnSuper then stays as it was.
            if (old != &AfxWndProc)
                pWnd->m_pfnSuper = old;
            // The window's children (a dialog's controls) are made without
            // a hook in the way of each.
            const HHOOK hook = st.hHookCbt;
            // The handle is cleared before the hook is removed, so AfxUnhookWindowCreate does not
            // remove it a second time, and a nested creation can install a hook of its own.
            st.hHookCbt = nullptr;
            const LRESULT result = ::CallNextHookEx(hook, code, wParam, lParam);
            ::UnhookWindowsHookEx(hook);
            return result;
        }
    }
    return ::CallNextHookEx(st.hHookCbt, code, wParam, lParam);
}

}  // namespace

// Announces that the next window this thread creates belongs to pWnd. Pair it with
// AfxUnhookWindowCreate right after the creation call; a wrapper left waiting would be bound to
// some unrelated window.
void AfxHookWindowCreate(CWnd* pWnd)
{
    WndState& st = State();
    // A hook still installed is reused. The null module handle is valid because the hook covers
    // only the current thread and its procedure lies in this process.
    if (st.hHookCbt == nullptr)
        st.hHookCbt = ::SetWindowsHookExA(WH_CBT, &CbtFilterHook, nullptr, ::GetCurrentThreadId());
    ASSERT(st.hHookCbt != nullptr);
    st.pWndInit = pWnd;
}

// Ends what AfxHookWindowCreate began. TRUE means the hook found the window and took the wrapper,
// even if creation failed later: a window refused in WM_CREATE has then already cleaned up through
// WM_NCDESTROY. FALSE means the caller has to do that clean-up itself.
BOOL AfxUnhookWindowCreate()
{
    WndState& st = State();
    if (st.hHookCbt != nullptr) {
        ::UnhookWindowsHookEx(st.hHookCbt);
        st.hHookCbt = nullptr;
    }
    if (st.pWndInit != nullptr) {
        st.pWndInit = nullptr;
        return FALSE;  // the window was never created
    }
    return TRUE;
}

WNDPROC AfxGetAfxWndProc()
{
    return &AfxWndProc;
}

// The procedure installed in every wrapped window. It looks up only the permanent map, so a window
// whose wrapper has been detached falls back to the system's default handling.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// Delivers one message to a wrapper and records it as the current message meanwhile. It can also
// be called directly, as SendMessageToDescendants does, without passing through the window's own
// procedure.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    WndState& st = State();
    // Handling a message often sends others, which come through here again. Saving and restoring
    // the record lets Default still see the outer message after an inner one has finished.
    const MSG saved = st.lastSentMsg;
    st.lastSentMsg.hwnd = hWnd;
    st.lastSentMsg.message = nMsg;
    st.lastSentMsg.wParam = wParam;
    st.lastSentMsg.lParam = lParam;
    // This is also the answer the system gets when a handler throws.
    LRESULT result = 0;
    // 32-bit code cannot unwind through the system's frames: stop here.
    try {
        result = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (...) {
        AfxReportException("a window procedure");
    }
    if (nMsg == WM_NCDESTROY) {
        // A handler that skipped the base OnNcDestroy still gets its wrapper released.
        auto it = st.permanent.find(hWnd);
        // After an ordinary OnNcDestroy the entry is gone and pWnd may point to a deleted object,
        // so the pointer is only compared until the map proves that the wrapper is still attached.
        if (it != st.permanent.end() && it->second == pWnd) {
            if (pWnd->m_pfnSuper != nullptr)
                ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pWnd->m_pfnSuper));
            pWnd->Detach();
            // Last, because a derived class may delete the object in PostNcDestroy.
            pWnd->PostNcDestroy();
        }
    }
    st.lastSentMsg = saved;
    return result;
}

// Adopts a window that already exists, starting with the message in hand. The wrapper must be
// unattached. If the window already has another wrapper, the message simply goes to the previous
// procedure and nothing changes.
LRESULT AfxWrapWindowOnFirstMessage(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam,
                                    WNDPROC pfnPrevious)
{
    ASSERT(pWnd != nullptr && pWnd->m_hWnd == nullptr);
    if (!pWnd->Attach(hWnd))
        return ::CallWindowProcA(pfnPrevious, hWnd, nMsg, wParam, lParam);
    // Stored before the message is delivered, since an unhandled message is passed on to this
    // procedure at once.
    pWnd->m_pfnSuper = pfnPrevious;
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// Registers a class unless the name is already known. An existing class counts as success without
// its style, cursor or procedure being compared, so one name must stand for one set of properties.
BOOL AfxRegisterClass(WNDCLASSA* lpWndClass)
{
    WNDCLASSA existing;
    if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClassA(lpWndClass) != 0;
}

// Splits the control-specific low word off the window style. For example 0x50010003 returns 0x0003
// and leaves 0x50010000 both in the creation structure and in the window itself, so the system no
// longer sees the private bits.
UINT AfxTakeControlStyleWord(HWND hWnd, LPCREATESTRUCT cs)
{
    const UINT flags = static_cast<UINT>(cs->style) & 0xFFFF;
    cs->style &= static_cast<LONG>(0xFFFF0000);
    ::SetWindowLongA(hWnd, GWL_STYLE, cs->style);
    return flags;
}

// Registers a control class with its own window procedure and may be called repeatedly. A name
// that is already registered succeeds only if it uses the same procedure.
BOOL AfxRegisterControlClass(LPCSTR lpszClassName, WNDPROC lpfnWndProc, HBRUSH hbrBackground)
{
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (!hInst)
        hInst = ::GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    if (::GetClassInfoA(hInst, lpszClassName, &wc))
        return wc.lpfnWndProc == lpfnWndProc;
    // Without CS_DBLCLKS the windows of the class would get a second plain button-down instead of
    // a double-click message.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = lpfnWndProc;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = lpszClassName;
    return ::RegisterClassA(&wc) != 0;
}

// Builds the class name out of the properties themselves, so equal arguments yield the same name
// and share one class, while a different cursor, brush, icon or style gives a new one. Returns
// null if registration fails.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // The names stay valid for the program's life.
    static std::set<std::string> names;
    HINSTANCE hInst = AfxGetInstanceHandle();
    // Four 64-bit pointers of 16 digits, a style of at most 8 digits, the 4-character prefix and 4
    // separators come to 80 characters, so the name is not cut short.
    char name[96];
    std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(hInst), nClassStyle,
                  static_cast<void*>(hCursor), static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    // A set does not move its strings when others are inserted, so the returned pointer stays
    // good.
    const std::string& stored = *names.insert(name).first;
    WNDCLASSA wc = {};
    wc.style = nClassStyle;
    // The class itself needs no more than the default procedure. AfxWndProc is put in per window
    // by the creation hook, and this procedure then becomes the window's m_pfnSuper.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInst;
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = stored.c_str();
    if (!AfxRegisterClass(&wc))
        return nullptr;
    return stored.c_str();
}

// Registers one of the built-in classes under its fixed name. Repeated calls are cheap, as
// AfxRegisterClass accepts a name that already exists.
BOOL AfxDeferRegisterClass(LPCSTR lpszClassName)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = lpszClassName;
    if (::lstrcmpA(lpszClassName, AFX_WNDFRAMEORVIEW) == 0) {
        // Frames and views are repainted whole when their size changes, since their content may
        // depend on it.
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        // Win32 takes a system colour index plus one in place of a brush handle; the plus one
        // keeps index 0 apart from "no brush".
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    } else {
        // This branch leaves the background brush null, so the system does not erase such windows
        // by itself.
        wc.style = CS_DBLCLKS;
    }
    return AfxRegisterClass(&wc);
}

// --- Handle map.

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    WndState& st = State();
    auto it = st.permanent.find(hWnd);
    return it == st.permanent.end() ? nullptr : it->second;
}

// Gives a wrapper for whatever handle comes in: null for null, the permanent wrapper if there is
// one, otherwise a temporary one. Temporary wrappers are freed by DeleteTempMap, so use the result
// at once and do not store it.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    if (CWnd* pWnd = FromHandlePermanent(hWnd))
        return pWnd;
    WndState& st = State();
    // The reference points into the map, so assigning to it below also stores the new wrapper. A
    // second call for the same handle returns the same object.
    CWnd*& temp = st.temporary[hWnd];
    if (temp == nullptr)
        temp = new CWnd;
    temp->m_hWnd = hWnd;
    return temp;
}

void CWnd::DeleteTempMap()
{
    WndState& st = State();
    std::unordered_map<HWND, CWnd*> temps;
    // Swapped out first, so that the loop runs over a private map and a FromHandle call during the
    // deletions would fill a fresh one.
    temps.swap(st.temporary);
    for (auto& entry : temps) {
        entry.second->m_hWnd = nullptr;  // never destroys the window
        delete entry.second;
    }
}

// Makes this object the permanent wrapper of a window. A window has at most one and an object
// wraps at most one window; a clash returns FALSE and changes nothing. The window procedure is
// left alone, so messages arrive only once the caller installs AfxWndProc.
BOOL CWnd::Attach(HWND hWndNew)
{
    ASSERT(m_hWnd == nullptr);
    if (hWndNew == nullptr || m_hWnd != nullptr)
        return FALSE;
    WndState& st = State();
    auto it = st.permanent.find(hWndNew);
    if (it != st.permanent.end() && it->second != this)
        return FALSE;  // the window has a wrapper already
    st.permanent[hWndNew] = this;
    m_hWnd = hWndNew;
    return TRUE;
}

// Breaks the tie without destroying the window or restoring its procedure; UnsubclassWindow does
// the latter. Returns the old handle, or null if there was none.
HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != nullptr) {
        WndState& st = State();
        auto it = st.permanent.find(hWnd);
        // A temporary wrapper may hold the same handle as a permanent one, so the entry is erased
        // only when it is this object's.
        if (it != st.permanent.end() && it->second == this)
            st.permanent.erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

// Only a permanent wrapper takes its window along. Temporary ones and local ones with a borrowed
// handle fail the map test and leave the window alone.
CWnd::~CWnd()
{
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
        // Deleted while its window lives: the window goes too.
        if (m_pfnSuper != nullptr)
            ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        // Detached before the window is destroyed: the derived part of the object is already gone,
        // so the destruction messages must no longer find this wrapper.
        HWND hWnd = Detach();
        ::DestroyWindow(hWnd);
    }
}

// --- Creation.

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr) {
        VERIFY(AfxDeferRegisterClass(AFX_WND));
        cs.lpszClass = AFX_WND;
    }
    return TRUE;
}

// Creates a child window. The rectangle becomes position and size, so left 10, top 20, right 110,
// bottom 70 gives a window of 100 by 50 at (10, 20). The control ID travels in the menu argument,
// as Win32 expects for children.
BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    ASSERT((dwStyle & WS_POPUP) == 0);  // children only; CreateEx makes the others
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

// The other creation calls end here. On failure PostNcDestroy has run, so an object that deletes
// itself there is gone when FALSE comes back, and the caller must not touch it.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    ASSERT(m_hWnd == nullptr);
    CREATESTRUCTA cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = LONG(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // No window exists, so no WM_NCDESTROY will come; the wrapper gets the same final call as
        // after a real destruction.
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, DWORD(cs.style), cs.x, cs.y, cs.cx,
                                  cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // When the window never came to exist, no WM_NCDESTROY will clean up.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    // Only the local handle is used here, because the object may have been deleted by
    // PostNcDestroy.
    return hWnd != nullptr;
}

// Destroys the window and, for a permanent wrapper, possibly this object with it. A wrapper
// without a window returns FALSE.
BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    // Asked beforehand, because afterwards the members may no longer be readable.
    const bool permanent = FromHandlePermanent(m_hWnd) == this;
    BOOL bResult = ::DestroyWindow(m_hWnd);
    // A permanent wrapper was detached (maybe deleted) at WM_NCDESTROY.
    if (!permanent)
        m_hWnd = nullptr;
    return bResult;
}

// --- Subclassing.

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (hWnd == nullptr || !::IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC old =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc)
        m_pfnSuper = old;
    return TRUE;
}

// Binds this wrapper to a control of an existing dialog. FALSE means there is no such control or
// it is wrapped already.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    ASSERT(pParent != nullptr && pParent->m_hWnd != nullptr);
    HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, int(nID));
    return hWndControl != nullptr && SubclassWindow(hWndControl);
}

// Undoes SubclassWindow: the old procedure is put back and the window lives on, now without a
// wrapper. The caller receives the handle.
HWND CWnd::UnsubclassWindow()
{
    ASSERT(m_hWnd != nullptr);
    if (m_pfnSuper != nullptr) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
    }
    return Detach();
}

// --- Messages.

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Offers a queued message to the target window's wrapper and then to those of its parents, up to
// and including hWndStop. The first that returns TRUE has consumed the message. Windows without a
// permanent wrapper are skipped, and a message without a window returns FALSE.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

// Looks for a handler and returns FALSE if there is none, in which case *pResult is untouched and
// WindowProc applies the default. Commands and notifications take their own routes; other messages
// are looked up directly in the message map.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        lResult = 1;
    } else if (message == WM_NOTIFY) {
        const NMHDR* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
        if (pNMHDR == nullptr || pNMHDR->hwndFrom == nullptr || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
    } else {
        UINT key = message;
        // Win32 sends a separate colour message for each kind of control. They share one map
        // entry, while args keeps the original number so the kind is not lost.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            key = WM_CTLCOLOR;
        AFX_MSGARGS args = {message, wParam, lParam, 0, 0, 0, nullptr};
        if (!DispatchEntry(key, 0, 0, args, nullptr))
            return FALSE;
        lResult = args.result;
    }
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}

// Passes the message to the procedure that was in place before wrapping, which for a subclassed
// control is the control's own behaviour. Without one the system's default applies.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != nullptr)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Applies the default handling to the current message with the parameters it arrived with, so
// values a handler has changed in its own arguments have no effect here.
LRESULT CWnd::Default()
{
    const MSG& msg = State().lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

// Completes the record with time and cursor position, which are not filled in on delivery. The
// pointer refers to shared state; copy the contents if they must outlast the handler.
const MSG* CWnd::GetCurrentMessage()
{
    MSG& msg = State().lastSentMsg;
    msg.time = DWORD(::GetMessageTime());
    DWORD pos = ::GetMessagePos();
    // The coordinates are signed 16-bit values: a low word of 0xFFF6 is -10, which occurs on a
    // monitor left of the primary one.
    msg.pt.x = GET_X_LPARAM(pos);
    msg.pt.y = GET_Y_LPARAM(pos);
    return &msg;
}

namespace {
// A disabled menu command or accelerator does nothing.
class CTestCmdUI : public CCmdUI {
public:
    // Starts as TRUE, so a command without an update handler counts as enabled.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
};
}  // namespace

// Routes a command from a menu, an accelerator or a control. TRUE means it has been dealt with and
// the default handling is skipped.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (hWndCtrl == nullptr) {
        // A menu item or an accelerator.
        if (nID == 0)
            return FALSE;
        CTestCmdUI state;
        state.m_nID = nID;
        // Asks the command's update handler first, at the moment of use, because the visible state
        // of a menu or toolbar item may be out of date.
        OnCmdMsg(nID, int(CN_UPDATE_COMMAND_UI), &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        // The high word is 0 for a menu and 1 for an accelerator. Both become the same code, so
        // one handler serves either: 0x00000065 and 0x00010065 each run command 101.
        nCode = CN_COMMAND;
    } else {
        // The control may handle its own notification.
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// Routes a WM_NOTIFY, first to the sending control and then along the command route. The handler's
// answer goes back through pResult.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    HWND hWndCtrl = pNMHDR->hwndFrom;
    // The id of the sending window, as the class library does (a tooltip's is 0).
    UINT nID = UINT(::GetDlgCtrlID(hWndCtrl));
    int nCode = int(pNMHDR->code);
    if (ReflectLastMsg(hWndCtrl, pResult))
        return TRUE;
    AFX_NOTIFY notify = {pResult, pNMHDR};
    // Packs message and code into one number, keeping the low 16 bits of the code. NM_CLICK, which
    // is -2, becomes 0x004EFFFE.
    return OnCmdMsg(nID, MAKELONG(nCode, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs on the control's wrapper with a message that was sent to its parent. The number is shifted
// by WM_REFLECT_BASE, so the control's map can tell its own reflected messages from ordinary ones.
// FALSE leaves the message to the parent.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND: {
        int nCode = HIWORD(wParam);
        // The base version is named explicitly, so that a command route overridden in a derived
        // class is not taken: only the control itself is asked. ID 0 is what reflected map entries
        // carry.
        if (CCmdTarget::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr)) {
            if (pResult != nullptr)
                *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // Handlers write their answer through the pointer in any case, so there must be a place
        // for it even if the caller wants none.
        LRESULT dummy = 0;
        AFX_NOTIFY notify = {pResult != nullptr ? pResult : &dummy, pNMHDR};
        return CCmdTarget::OnCmdMsg(0, MAKELONG(int(pNMHDR->code), WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            // The difference gives the CTLCOLOR_ type: WM_CTLCOLOREDIT is 0x0133, less 0x0132
            // makes 1, CTLCOLOR_EDIT. The structure lives on the stack and is valid only during
            // the call.
            AFX_CTLCOLOR ctl = {m_hWnd, reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
            return CWnd::OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl), pResult);
        }
        return FALSE;
    }
}

// Offers the current message to the control that caused it. Only a control with a permanent
// wrapper can answer. The message comes from the shared state and not from arguments, so this
// belongs inside the parent's handling of that very message.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    return pWnd != nullptr && pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG msg = State().lastSentMsg;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

// Grows a client rectangle in place into the window rectangle that this window's styles require.
// With adjustBorder the sunken client edge is not counted. A menu bar is not allowed for.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    DWORD dwExStyle = GetExStyle();
    if (nAdjustType == adjustBorder)
        dwExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

// --- Base handlers: reflection to the control first, then the default.

void CWnd::OnNcDestroy()
{
    CWinThread* pThread = AfxGetThread();
    if (pThread != nullptr && pThread->m_pMainWnd == this) {
        // The main window ends the message loop.
        AfxPostQuitMessage(0);
        pThread->m_pMainWnd = nullptr;
    }
    // If someone has subclassed the window after us, the procedure is no longer ours and must stay
    // as it is; putting back our predecessor would cut the other one out.
    WNDPROC ours = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
    Default();
    if (ours == &AfxWndProc && m_pfnSuper != nullptr)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    Detach();
    PostNcDestroy();
}

// pScrollBar is null when the window's own scroll bar was used; there is then no control to ask.
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar != nullptr && ReflectLastMsg(pScrollBar->m_hWnd))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar != nullptr && ReflectLastMsg(pScrollBar->m_hWnd))
        return;
    Default();
}

// The control may supply the background brush itself. Its brush travels back as the message
// result.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT lResult = 0;
    if (pWnd != nullptr && ReflectLastMsg(pWnd->m_hWnd, &lResult))
        return reinterpret_cast<HBRUSH>(lResult);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // For a menu, hwndItem holds a menu handle and not a window, so there is no control to reflect
    // to.
    if (lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType != ODT_MENU) {
        // Unlike the other owner-draw structures, this one carries no window handle, so the
        // control is found by its ID.
        HWND hWndChild = ::GetDlgItem(m_hWnd, nIDCtl);
        if (hWndChild != nullptr && ReflectLastMsg(hWndChild))
            return;
    }
    Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    LRESULT lResult = 0;
    if (ReflectLastMsg(lpCompareItemStruct->hwndItem, &lResult))
        return int(lResult);
    return int(Default());
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    if (ReflectLastMsg(lpDeleteItemStruct->hwndItem))
        return;
    Default();
}

// These entries make reflection work for every derived window. A derived class that handles one of
// these messages itself should call the base handler, or its controls no longer see the message.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
    ON_WM_CTLCOLOR()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

// --- Update-UI and descendants.

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdUI state;
    CWnd wndTemp;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != nullptr;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        state.m_nID = UINT(::GetDlgCtrlID(hWndChild));
        CWnd* pCtrl = FromHandlePermanent(hWndChild);
        if (pCtrl == nullptr) {
            // A child without a permanent wrapper borrows this local object, which saves filling
            // the temporary map on every update pass.
            wndTemp.m_hWnd = hWndChild;
            pCtrl = &wndTemp;
        }
        state.m_pOther = pCtrl;
        // Update handlers of this window itself come first.
        if (CCmdTarget::OnCmdMsg(state.m_nID, int(CN_UPDATE_COMMAND_UI), &state, nullptr))
            continue;
        // Only push buttons are greyed for want of a handler.
        BOOL bDisable = bDisableIfNoHndler;
        if (bDisable) {
            if ((::SendMessageA(hWndChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) == 0) {
                bDisable = FALSE;
            } else {
                // The low four bits of a button's style hold its type: 0x50010003 gives 3,
                // BS_AUTOCHECKBOX. Such buttons keep a state of their own or serve as a frame, so
                // a missing command handler says nothing about them.
                UINT nStyle = UINT(::GetWindowLongA(hWndChild, GWL_STYLE) & 0x0F);
                if (nStyle == BS_AUTOCHECKBOX || nStyle == BS_AUTO3STATE || nStyle == BS_GROUPBOX ||
                    nStyle == BS_AUTORADIOBUTTON)
                    bDisable = FALSE;
            }
        }
        state.DoUpdate(pTarget, bDisable);
    }
    wndTemp.m_hWnd = nullptr;
}

// Sends a message to the children and, with bDeep, to their children in turn. With bOnlyPerm the
// wrapper is called directly and unwrapped windows are passed over, though the search still goes
// down into them.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != nullptr;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            if (CWnd* pWnd = FromHandlePermanent(hWndChild))
                AfxCallWndProc(pWnd, hWndChild, message, wParam, lParam);
        } else {
            ::SendMessageA(hWndChild, message, wParam, lParam);
        }
        if (bDeep && ::GetTopWindow(hWndChild) != nullptr) {
            // A local wrapper that only lends its handle to the recursion. The handle is taken
            // back afterwards, so the wrapper ends without a window.
            CWnd wnd;
            wnd.m_hWnd = hWndChild;
            wnd.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
            wnd.m_hWnd = nullptr;
        }
    }
}

// Lays out the control bars along the edges and gives the remaining space to the leftover pane.
// Bars with IDs from nIDFirst to nIDLast each receive WM_SIZEPARENT with the shared layout and
// take their part from layout.rect, so the z-order decides who goes first. The moves are collected
// and carried out together.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch)
{
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = bStretch;
    if (lpRectClient != nullptr)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    // A null handle marks a mere query, in which no window is to be moved. The 8 is only a
    // starting capacity; the system enlarges it when needed.
    layout.hDWP = nFlag != reposQuery ? ::BeginDeferWindowPos(8) : nullptr;
    HWND hWndLeftOver = nullptr;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != nullptr;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        UINT nIDC = UINT(::GetDlgCtrlID(hWndChild));
        // Tested first, so the pane is not asked to act as a bar even if its ID lies in the bar
        // range.
        if (nIDC == nIDLeftOver)
            hWndLeftOver = hWndChild;
        else if (nIDC >= nIDFirst && nIDC <= nIDLast && FromHandlePermanent(hWndChild) != nullptr)
            ::SendMessageA(hWndChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (nFlag == reposQuery) {
        ASSERT(lpRectParam != nullptr);
        if (bStretch)
            ::CopyRect(lpRectParam, &layout.rect);
        else
            ::SetRect(lpRectParam, 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
        return;
    }
    // Here lpRectParam holds four margins and not a rectangle: margins of 2 turn (0, 28, 400, 300)
    // into (2, 30, 398, 298).
    if (nFlag == reposExtra && lpRectParam != nullptr) {
        layout.rect.left += lpRectParam->left;
        layout.rect.top += lpRectParam->top;
        layout.rect.right -= lpRectParam->right;
        layout.rect.bottom -= lpRectParam->bottom;
    }
    if (nIDLeftOver != 0 && hWndLeftOver != nullptr) {
        RECT rect = layout.rect;
        // The free space is meant for the pane's client area, so borders are added before it is
        // placed.
        FromHandle(hWndLeftOver)->CalcWindowRect(&rect);
        RECT old;
        ::GetWindowRect(hWndLeftOver, &old);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&old), 2);
        // An unchanged pane is left out, which avoids needless repainting. A failed DeferWindowPos
        // returns null, and the final EndDeferWindowPos is then skipped.
        if (!::EqualRect(&old, &rect) && layout.hDWP != nullptr)
            layout.hDWP = ::DeferWindowPos(layout.hDWP, hWndLeftOver, nullptr, rect.left, rect.top,
                                           rect.right - rect.left, rect.bottom - rect.top,
                                           SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (layout.hDWP != nullptr)
        ::EndDeferWindowPos(layout.hDWP);
}

// --- Thin calls.

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    ASSERT(::IsWindow(m_hWnd));
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

DWORD CWnd::GetStyle() const
{
    return DWORD(::GetWindowLongA(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return DWORD(::GetWindowLongA(m_hWnd, GWL_EXSTYLE));
}

namespace {
// Removes bits first and then adds, so a bit named in both ends up set: 0x50010000 less 0x00010000
// plus 0x00800000 gives 0x50800000. FALSE means that nothing changed, in which case nFlags is not
// applied either.
BOOL ModifyStyleLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = DWORD(::GetWindowLongA(hWnd, nIndex));
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongA(hWnd, nIndex, LONG(dwNewStyle));
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int nID) { return int(::SetWindowLongA(m_hWnd, GWL_ID, nID)); }
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
// A null parent makes the desktop the new parent. The result wraps the previous parent.
CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    return FromHandle(::SetParent(m_hWnd, pWndNewParent != nullptr ? pWndNewParent->m_hWnd : nullptr));
}
// Climbs only while the window is a child. For a popup, GetParent would return its owner, and the
// walk must stop at the popup itself.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND hWnd = m_hWnd;
    for (HWND hParent; (hParent = ::GetParent(hWnd)) != nullptr && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD);)
        hWnd = hParent;
    return FromHandle(hWnd);
}
// Looks only at permanent wrappers, since a temporary one is a plain CWnd whatever the window is.
// Null if no frame lies above.
CFrameWnd* CWnd::GetParentFrame() const
{
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(pWnd);
    }
    return nullptr;
}
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
CWnd* CWnd::GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }
BOOL CWnd::IsChild(const CWnd* pWnd) const { return pWnd != nullptr && ::IsChild(m_hWnd, pWnd->m_hWnd); }
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
// A RECT has the layout of two POINTs, so the upper left and lower right corners are converted one
// after the other.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, pwndTo != nullptr ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, pwndTo != nullptr ? pwndTo->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                 bRepaint);
}
// A null pWndInsertAfter equals HWND_TOP and raises the window; pass SWP_NOZORDER to keep its
// place.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, pWndInsertAfter != nullptr ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    return ::GetWindowPlacement(m_hWnd, lpwndpl);
}
// The length is written into the caller's structure despite the const, so the structure must be in
// writable memory.
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    const_cast<WINDOWPLACEMENT*>(lpwndpl)->length = sizeof(WINDOWPLACEMENT);
    return ::SetWindowPlacement(m_hWnd, lpwndpl);
}
// A hidden or minimised owner gives no useful position, so the work area takes its place. Only the
// position changes; the size is kept.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    // Over the owner (or parent), else over the screen's work area; kept on the screen.
    HWND hWndCenter = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd
                    : (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd)
                                              : ::GetWindow(m_hWnd, GW_OWNER);
    RECT rcDlg, rcArea, rcCenter;
    ::GetWindowRect(m_hWnd, &rcDlg);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
    if (hWndCenter != nullptr && (::GetWindowLongA(hWndCenter, GWL_STYLE) & WS_VISIBLE) && !::IsIconic(hWndCenter))
        ::GetWindowRect(hWndCenter, &rcCenter);
    else
        rcCenter = rcArea;
    // A child is positioned in its parent's client coordinates, so both the limits and the centre
    // are converted to those.
    if (GetStyle() & WS_CHILD) {
        HWND hParent = ::GetParent(m_hWnd);
        ::GetClientRect(hParent, &rcArea);
        ::GetClientRect(hWndCenter, &rcCenter);
        ::MapWindowPoints(hWndCenter, hParent, reinterpret_cast<LPPOINT>(&rcCenter), 2);
    }
    int w = rcDlg.right - rcDlg.left, h = rcDlg.bottom - rcDlg.top;
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    // The right edge is corrected before the left one, so a window that is too wide keeps its left
    // side visible. With a width of 1000 in an area from 0 to 800, x goes from -100 to -200 and
    // finally to 0.
    if (x + w > rcArea.right) x = rcArea.right - w;
    if (x < rcArea.left) x = rcArea.left;
    if (y + h > rcArea.bottom) y = rcArea.bottom - h;
    if (y < rcArea.top) y = rcArea.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
BOOL CWnd::FlashWindow(BOOL bInvert) { return ::FlashWindow(m_hWnd, bInvert); }
void CWnd::SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount);
}
// The system may report a greater length than the text has; ReleaseBuffer cuts the string at the
// actual terminator.
void CWnd::GetWindowText(CString& rString) const
{
    int nLen = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, rString.GetBufferSetLength(nLen), nLen + 1);
    rString.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
// The window does not take over the font, so the font must outlive its use there. Null selects the
// system font.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont != nullptr ? pFont->m_hObject : nullptr), bRedraw);
}
CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon, reinterpret_cast<LPARAM>(hIcon)));
}
void CWnd::SetRedraw(BOOL bRedraw) { SendMessage(WM_SETREDRAW, bRedraw); }

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    ::InvalidateRgn(m_hWnd, pRgn != nullptr ? static_cast<HRGN>(pRgn->m_hObject) : nullptr, bErase);
}
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate != nullptr ? static_cast<HRGN>(prgnUpdate->m_hObject) : nullptr,
                          flags);
}
// Give the context back with ReleaseDC. The returned wrapper is looked up by handle and is not the
// caller's to delete.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, pDC->m_hDC); }
// For use while handling WM_PAINT, paired with EndPaint; it also validates the update region,
// without which WM_PAINT would keep coming.
CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint) { return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint)); }
void CWnd::EndPaint(LPPAINTSTRUCT lpPaint) { ::EndPaint(m_hWnd, lpPaint); }

int CWnd::GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
{
    ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}
void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) const
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}
// The caller's fMask decides which fields apply. The system call returns the new scroll position,
// which may well be 0, so it is not passed on as success or failure.
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}
// The highest position the user can scroll to. The last page has to stay filled, so a maximum of
// 99 with a page of 10 gives 99 - 9 = 90. A page of 0 or 1 leaves the maximum as it is; without
// scroll information the answer is 0.
int CWnd::GetScrollLimit(int nBar) const
{
    SCROLLINFO info = {};
    if (!GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE))
        return 0;
    int limit = info.nMax;
    if (info.nPage > 1)
        limit -= int(info.nPage) - 1;
    return limit;
}
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) { ::ShowScrollBar(m_hWnd, int(nBar), bShow); }
BOOL CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable)
{
    return ::EnableScrollBar(m_hWnd, UINT(nBar), bEnable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}
// Null says that the scroll bars are part of the window itself; the scroll calls here address
// m_hWnd accordingly.
CScrollBar* CWnd::GetScrollBarCtrl(int) const { return nullptr; }
void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
    ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
}
int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate,
                         LPRECT lpRectUpdate, UINT flags)
{
    return ::ScrollWindowEx(m_hWnd, dx, dy, lpRectScroll, lpRectClip,
                            prgnUpdate != nullptr ? static_cast<HRGN>(prgnUpdate->m_hObject) : nullptr, lpRectUpdate,
                            flags);
}

// Without a callback the timer arrives as WM_TIMER in this window.
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
// Like SetFocus, returns the window that held this role before, or null if there was none.
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* CWnd::FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName)
{
    return FromHandle(::FindWindowA(lpszClassName, lpszWindowName));
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
// Null removes the menu. The replaced menu is not destroyed by this and remains the caller's
// responsibility.
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu != nullptr ? pMenu->m_hMenu : nullptr); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

// A result of 0 can be a real value or a failure; only lpTrans tells them apart.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
int CWnd::GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const
{
    return int(::GetDlgItemTextA(m_hWnd, nID, lpStr, nMaxCount));
}
// Leaves rString empty and returns 0 if the control does not exist. The length is asked first, so
// long texts are not cut off.
int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    if (hWnd != nullptr) {
        int nLen = ::GetWindowTextLengthA(hWnd);
        ::GetWindowTextA(hWnd, rString.GetBufferSetLength(nLen), nLen + 1);
        rString.ReleaseBuffer();
    }
    return rString.GetLength();
}
void CWnd::SetDlgItemText(int nID, LPCSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
// Returns the first checked ID in the range, or 0 if none is checked, so 0 should not be used as a
// button ID here.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++) {
        if (::IsDlgButtonChecked(m_hWnd, nID))
            return nID;
    }
    return 0;
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}
// Shows the box directly with this window as its owner, so the application's DoMessageBox hook
// does not see it. A null caption becomes the application name.
int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    if (lpszCaption == nullptr)
        lpszCaption = AfxGetAppName();
    return ::MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}
