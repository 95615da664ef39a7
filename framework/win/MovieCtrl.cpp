/*
 * Plays an AVI file through MCI in a child window and reports mouse events and the end of the
 * movie to the parent as WM_COMMAND. Open gets a playback window from the driver, places it and
 * may start Play; Close undoes this in reverse. The playback window receives the mouse itself, so
 * a message hook, or a subclassing relay on the Windows 95 family, passes its mouse messages to
 * the control. When MCI reports success, OnMciNotify asks the parent, whose answer decides whether
 * the movie starts again. Windows made by class name get a CDynamicMovieCtrl, which deletes
 * itself.
 */
#include "framework/win/MovieCtrl.h"

#include "framework/win/WindowFit.h"
#include "platform/win/WinApp.h"

#include <mutex>

#include <windows.h>
#include <mmsystem.h>
#include <digitalv.h>

#ifndef MCI_MCIAVI_PLAY_WINDOW
// Defined here only where the SDK headers lack them.
#define MCI_MCIAVI_PLAY_WINDOW 0x01000000L
#endif
#ifndef MCI_MCIAVI_PLAY_FULLSCREEN
#define MCI_MCIAVI_PLAY_FULLSCREEN 0x02000000L
#endif

IMPLEMENT_DYNCREATE(CMovieCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDynamicMovieCtrl, CMovieCtrl)

BEGIN_MESSAGE_MAP(CMovieCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_MESSAGE(MM_MCINOTIFY, OnMciNotify)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDynamicMovieCtrl, CMovieCtrl)
    ON_WM_NCCREATE()
END_MESSAGE_MAP()

namespace {
const char kClassName[] = "MovieCtrl";
constexpr int kOpenAttempts = 5;

// One message hook at a time. It runs on the playback window's thread,
// which need not be the control's: it reads only window handles, taken
// together under the lock, never the control object.
HHOOK g_hook;
CMovieCtrl* g_hookTarget;  // the control's thread only
std::mutex g_hookLock;
HWND g_hookControl;
HWND g_hookPlayback;

bool IsMouseMessage(UINT m)
{
    return m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_LBUTTONDBLCLK
        || m == WM_RBUTTONDOWN;
}

// Copies the mouse messages of the playback window and its children to the control; the originals
// still go on to their own window.
LRESULT CALLBACK MovieMessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    HWND control, playback;
    HHOOK hook;
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        control = g_hookControl;
        playback = g_hookPlayback;
        hook = g_hook;
    }
    // PM_REMOVE leaves out messages that are merely peeked at, which would otherwise be relayed
    // again when they are taken from the queue.
    if (code >= 0 && wParam == PM_REMOVE && control && playback) {
        MSG* msg = reinterpret_cast<MSG*>(lParam);
        if (IsMouseMessage(msg->message) && (msg->hwnd == playback || ::IsChild(playback, msg->hwnd))) {
            // Through short, because coordinates left of or above the window are negative.
            POINT p = {static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
            ::MapWindowPoints(msg->hwnd, control, &p, 1);
            ::PostMessageA(control, msg->message, msg->wParam, MAKELPARAM(p.x, p.y));
        }
    }
    return ::CallNextHookEx(hook, code, wParam, lParam);
}

// On the Windows 95 family the playback window is subclassed instead.
class CMovieMouseRelay : public CWnd {
public:
    explicit CMovieMouseRelay(CMovieCtrl* owner) : m_pOwner(owner) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (IsMouseMessage(message))
            m_pOwner->RelayMouse(message, wParam, m_hWnd, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    CMovieCtrl* m_pOwner;
};

// The high bit of the version number is set on that family and clear on the NT line.
bool IsWindows95Family() { return (::GetVersion() & 0x80000000u) != 0; }

HINSTANCE Instance()
{
    HINSTANCE h = AfxGetInstanceHandle();
    return h ? h : ::GetModuleHandleA(nullptr);
}

// The first message for a window of this class finds no C++ object, so one is created and
// attached. If that throws, the default procedure answers, and no exception leaves the window
// procedure.
LRESULT CALLBACK MovieCtrlClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (CWnd::FromHandlePermanent(hwnd))
        return 0;
    try {
        CDynamicMovieCtrl* ctrl = new CDynamicMovieCtrl;
        ctrl->m_pfnPrevious = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
        return AfxWrapWindowOnFirstMessage(ctrl, hwnd, msg, wParam, lParam, ::DefWindowProcA);
    } catch (...) {
        return ::DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}
}  // namespace

CMovieCtrl::CMovieCtrl()
    : m_hPlayback(nullptr), m_nControlFlags(0), m_nDeviceId(0), m_bOpen(0), m_pRelay(nullptr), m_nOptions(1),
      m_rcVideo(), m_nSpeed(1000)
{
}

CMovieCtrl::~CMovieCtrl()
{
    // Close takes the relay off the playback window, so it has to come before the relay is
    // deleted.
    Close();
    delete m_pRelay;
}

int CMovieCtrl::Create(UINT style, const RECT* rect, CWnd* parent, UINT id)
{
    // The low word of the style carries the control's own flags, such as MOVIE_REPORT_MOUSE; only
    // the high word goes to Windows.
    m_nControlFlags = style & 0xFFFF;
    static LPCSTR cls = nullptr;
    if (!cls)
        cls = AfxRegisterWndClass(CS_DBLCLKS | CS_SAVEBITS, ::LoadCursor(nullptr, IDC_ARROW),
                                  static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    RECT r = rect ? *rect : RECT();
    if (!cls || !CreateEx(0, cls, "", (style & 0xFFFF0000u) | WS_CHILD, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent ? parent->m_hWnd : nullptr,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))))
        return 0;
    // Opening the device type once loads the driver before the first movie.
    MCI_OPEN_PARMSA op = {};
    op.lpstrDeviceType = "avivideo";
    if (::mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&op)) == 0)
        ::mciSendCommandA(op.wDeviceID, MCI_CLOSE, 0, 0);
    return 1;
}

void CMovieCtrl::NotifyParent(int code, LPARAM lParam) { NotifyParentAnswer(code, lParam); }

// Sent and not posted, because the parent's answer is needed. It is 0 when there is no parent.
LRESULT CMovieCtrl::NotifyParentAnswer(int code, LPARAM lParam)
{
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent)
        return 0;
    return ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd) & 0xFFFF, code), lParam);
}

int CMovieCtrl::Open(LPCSTR path)
{
    if (m_bOpen)
        Close();
    MCI_DGV_OPEN_PARMSA op = {};
    char device[] = "avivideo";
    op.lpstrDeviceType = device;
    op.lpstrElementName = const_cast<LPSTR>(path);
    op.dwStyle = WS_CHILD;
    op.hWndParent = m_hWnd;
    MCIERROR err = 1;
    // Stops at the first success; a file that cannot be opened is tried five times.
    for (int attempt = 0; attempt < kOpenAttempts && err; ++attempt)
        err = ::mciSendCommandA(0, MCI_OPEN,
                                MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_DGV_OPEN_PARENT | MCI_DGV_OPEN_WS,
                                reinterpret_cast<DWORD_PTR>(&op));
    if (err) {
        m_bOpen = 0;
        // Nothing can play it: whoever waits for the end hears of it now.
        if (m_hWnd && ::GetParent(m_hWnd))
            ::PostMessageA(::GetParent(m_hWnd), WM_COMMAND,
                           MAKEWPARAM(::GetDlgCtrlID(m_hWnd) & 0xFFFF, MOVIE_ENDED), 0);
        return 0;
    }
    m_nDeviceId = op.wDeviceID;
    m_bOpen = 1;
    MCI_DGV_WINDOW_PARMSA wp = {};
    // Kept hidden until it has been placed, so it does not show first at the driver's own
    // position.
    wp.nCmdShow = SW_HIDE;
    ::mciSendCommandA(m_nDeviceId, MCI_WINDOW, MCI_DGV_WINDOW_STATE, reinterpret_cast<DWORD_PTR>(&wp));
    MCI_DGV_STATUS_PARMSA sp = {};
    sp.dwItem = MCI_DGV_STATUS_HWND;
    ::mciSendCommandA(m_nDeviceId, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&sp));
    // Stays null when the status call fails, because the structure starts as zeros; the movie then
    // plays without a mouse relay.
    m_hPlayback = reinterpret_cast<HWND>(sp.dwReturn);

    if (m_hPlayback) {
        if (IsWindows95Family()) {
            delete m_pRelay;
            m_pRelay = new CMovieMouseRelay(this);
            m_pRelay->SubclassWindow(m_hPlayback);
        } else {
            // Before the lock is taken: RemoveHook locks the same mutex, which cannot be locked
            // twice by one thread.
            RemoveHook();
            DWORD thread = ::GetWindowThreadProcessId(m_hPlayback, nullptr);
            std::lock_guard<std::mutex> lock(g_hookLock);
            g_hook = ::SetWindowsHookExA(WH_GETMESSAGE, MovieMessageHook, nullptr, thread);
            if (g_hook) {
                g_hookTarget = this;
                g_hookControl = m_hWnd;
                g_hookPlayback = m_hPlayback;
            }
        }
    }
    if (m_nOptions & (MOVIE_VIDEO_RECT | MOVIE_STRETCH)) {
        // Stretching makes the whole client area the video rectangle, in place of one given by
        // SetOptions.
        if (m_nOptions & MOVIE_STRETCH)
            ::GetClientRect(m_hWnd, &m_rcVideo);
        PutDestination();
    }
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // With mouse reports the control keeps its size and the video is centred in it; otherwise the
    // control takes the size of the video.
    if (m_nControlFlags & MOVIE_REPORT_MOUSE)
        CentreVideo(&client);
    else
        FitWindowToVideo(1);
    wp.hWnd = m_hPlayback;
    wp.nCmdShow = SW_SHOW;
    ::mciSendCommandA(m_nDeviceId, MCI_WINDOW, MCI_DGV_WINDOW_HWND | MCI_DGV_WINDOW_STATE,
                      reinterpret_cast<DWORD_PTR>(&wp));
    if (m_nControlFlags & MOVIE_PLAY_ON_OPEN)
        return Play();
    return 1;
}

void CMovieCtrl::RemoveHook()
{
    // A hook call already under way sees either both handles or none, because the handles change
    // under the lock it reads them with.
    std::lock_guard<std::mutex> lock(g_hookLock);
    if (g_hook) {
        ::UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
    }
    g_hookTarget = nullptr;
    g_hookControl = nullptr;
    g_hookPlayback = nullptr;
}

int CMovieCtrl::Close()
{
    if (!m_bOpen)
        return 1;
    // The hook may by now belong to another control, which must keep it.
    if (g_hookTarget == this)
        RemoveHook();
    if (m_pRelay && m_pRelay->m_hWnd)
        m_pRelay->UnsubclassWindow();
    ::mciSendCommandA(m_nDeviceId, MCI_CLOSE, MCI_WAIT, 0);
    m_bOpen = 0;
    m_hPlayback = nullptr;
    return 1;
}

int CMovieCtrl::Play()
{
    if (!m_bOpen)
        return 0;
    // MCI_NOTIFY makes the driver post MM_MCINOTIFY to this window at the end, which leads to
    // OnMciNotify.
    DWORD flags = MCI_NOTIFY | MCI_MCIAVI_PLAY_WINDOW;
    if (m_nOptions & MOVIE_REPEAT)
        flags |= MCI_DGV_PLAY_REPEAT;
    if (m_nOptions & MOVIE_REVERSE)
        flags |= MCI_DGV_PLAY_REVERSE;
    if (m_nOptions & MOVIE_FULL_SCREEN)
        flags = (flags & ~static_cast<DWORD>(MCI_MCIAVI_PLAY_WINDOW)) | MCI_MCIAVI_PLAY_FULLSCREEN;
    // 1000 is the normal speed, so it needs no command; 500 would be half of it.
    if ((m_nOptions & MOVIE_USE_SPEED) && m_nSpeed != 1000) {
        MCI_DGV_SET_PARMS set = {};
        set.dwSpeed = static_cast<DWORD>(m_nSpeed);
        ::mciSendCommandA(m_nDeviceId, MCI_SET, MCI_DGV_SET_SPEED, reinterpret_cast<DWORD_PTR>(&set));
    }
    ::mciSendCommandA(m_nDeviceId, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT, 0);
    MCI_DGV_PLAY_PARMS play = {};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(m_hWnd);
    return ::mciSendCommandA(m_nDeviceId, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play)) == 0;
}

// Returns the MCI error code, so here 0 means success, the opposite of Play.
DWORD CMovieCtrl::Pause()
{
    MCI_GENERIC_PARMS p = {};
    return ::mciSendCommandA(m_nDeviceId, MCI_PAUSE, 0, reinterpret_cast<DWORD_PTR>(&p));
}

// Only stores the values; Open, Play and OnSize read them later. A null rectangle keeps the
// earlier one, and the old options are returned.
int CMovieCtrl::SetOptions(int options, const RECT* videoRect, int speed)
{
    int old = m_nOptions;
    m_nOptions = options;
    if (videoRect)
        m_rcVideo = *videoRect;
    m_nSpeed = speed;
    return old;
}

int CMovieCtrl::GetVideoRect(RECT* out)
{
    if (!m_bOpen)
        return 0;
    // A chosen destination is the answer by itself; the driver is asked for the movie's own size
    // only without one.
    if (m_nOptions & (MOVIE_VIDEO_RECT | MOVIE_STRETCH)) {
        *out = m_rcVideo;
        return 1;
    }
    MCI_DGV_RECT_PARMS where = {};
    if (::mciSendCommandA(m_nDeviceId, MCI_WHERE, MCI_DGV_WHERE_SOURCE, reinterpret_cast<DWORD_PTR>(&where)))
        return 0;
    // The device answers left, top, width, height.
    out->left = where.rc.left;
    out->top = where.rc.top;
    // With a left edge of 10 and a width of 320 the right edge is 330. PutDestination converts the
    // other way.
    out->right = where.rc.left + where.rc.right;
    out->bottom = where.rc.top + where.rc.bottom;
    return 1;
}

int CMovieCtrl::PutDestination()
{
    if (!m_bOpen)
        return 0;
    MCI_DGV_RECT_PARMS put = {};
    put.rc.left = m_rcVideo.left;
    put.rc.top = m_rcVideo.top;
    put.rc.right = m_rcVideo.right - m_rcVideo.left;
    put.rc.bottom = m_rcVideo.bottom - m_rcVideo.top;
    return ::mciSendCommandA(m_nDeviceId, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT,
                             reinterpret_cast<DWORD_PTR>(&put))
        == 0;
}

void CMovieCtrl::CentreVideo(const RECT* client)
{
    if (!m_bOpen || !m_hPlayback || !client)
        return;
    if (::IsIconic(m_hWnd)) {
        ::ShowWindow(m_hPlayback, SW_HIDE);
        return;
    }
    RECT v;
    if (!GetVideoRect(&v))
        return;
    int vw = v.right - v.left, vh = v.bottom - v.top;
    int cw = client->right - client->left, ch = client->bottom - client->top;
    ::SetWindowPos(m_hPlayback, nullptr, cw / 2 - vw / 2, ch / 2 - vh / 2, vw, vh, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMovieCtrl::FitWindowToVideo(int flags)
{
    RECT v;
    if (m_bOpen && GetVideoRect(&v))
        FitWindowToClientSize(m_hWnd, v.right - v.left, v.bottom - v.top, flags);
}

LRESULT CMovieCtrl::OnMciNotify(WPARAM wParam, LPARAM lParam)
{
    // Aborted or superseded playing is no end, and a notification from an earlier device is
    // dropped by its id.
    if (wParam == MCI_NOTIFY_SUCCESSFUL && static_cast<UINT>(lParam) == m_nDeviceId && m_bOpen) {
        // The control is used again after the parent has answered, so the parent must not delete
        // it within this message; CGameView posts its stop for that reason.
        if (NotifyParentAnswer(MOVIE_ENDED, 0))
            Play();
    }
    return 0;
}

// The playback window draws the picture. Without validating, Windows would keep sending WM_PAINT.
void CMovieCtrl::OnPaint() { ::ValidateRect(m_hWnd, nullptr); }

void CMovieCtrl::OnSize(UINT, int cx, int cy)
{
    RECT r = {0, 0, cx, cy};
    if (m_nOptions & MOVIE_STRETCH) {
        // The new rectangle goes to the driver before the playback window is resized to it. Before
        // a movie is open, both calls return without doing anything.
        m_rcVideo = r;
        PutDestination();
        CentreVideo(&r);
    } else if (m_nControlFlags & MOVIE_REPORT_MOUSE) {
        CentreVideo(&r);
    }
    Default();
}

BOOL CMovieCtrl::OnQueryNewPalette()
{
    if (!m_bOpen || !m_hPlayback)
        return 0;
    return static_cast<BOOL>(::SendMessageA(m_hPlayback, WM_QUERYNEWPALETTE, 0, 0));
}

void CMovieCtrl::OnPaletteChanged(CWnd* focus)
{
    if (m_bOpen && m_hPlayback)
        ::SendMessageA(m_hPlayback, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(focus ? focus->m_hWnd : nullptr), 0);
}

// Compares in client coordinates of the control, the ones mouse points arrive in.
int CMovieCtrl::PointOnVideo(CPoint point) const
{
    if (!m_hPlayback)
        return 0;
    RECT r;
    ::GetWindowRect(m_hPlayback, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    POINT p = {point.x, point.y};
    return ::PtInRect(&r, p) ? 1 : 0;
}

void CMovieCtrl::ReportMouse(int code, CPoint point)
{
    // The parent gets 1 in lParam for a point on the video and 0 for one beside it.
    if (m_nControlFlags & MOVIE_REPORT_MOUSE)
        NotifyParent(code, PointOnVideo(point));
}

void CMovieCtrl::RelayMouse(UINT message, WPARAM wParam, HWND from, LPARAM lParam)
{
    // The point belongs to the playback window and is converted, then sent to the control so that
    // its ordinary mouse handlers report it.
    POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::MapWindowPoints(from, m_hWnd, &p, 1);
    ::SendMessageA(m_hWnd, message, wParam, MAKELPARAM(p.x, p.y));
}

void CMovieCtrl::OnLButtonDown(UINT, CPoint point) { ReportMouse(MOVIE_LBUTTONDOWN, point); }
void CMovieCtrl::OnLButtonUp(UINT, CPoint point) { ReportMouse(MOVIE_LBUTTONUP, point); }
void CMovieCtrl::OnLButtonDblClk(UINT, CPoint point) { ReportMouse(MOVIE_LBUTTONDBLCLK, point); }
void CMovieCtrl::OnRButtonDown(UINT, CPoint point) { ReportMouse(MOVIE_RBUTTONDOWN, point); }
void CMovieCtrl::OnMouseMove(UINT, CPoint point) { ReportMouse(MOVIE_MOUSEMOVE, point); }

int CMovieCtrl::RegisterMovieCtrlClass()
{
    WNDCLASSA wc = {};
    // An existing class counts as success only if it uses this procedure; another class of the
    // same name gives 0.
    if (::GetClassInfoA(Instance(), kClassName, &wc))
        return wc.lpfnWndProc == MovieCtrlClassProc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = MovieCtrlClassProc;
    wc.hInstance = Instance();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return ::RegisterClassA(&wc) != 0;
}

// Fails while a window of the class still exists.
int CMovieCtrl::UnregisterMovieCtrlClass() { return ::UnregisterClassA(kClassName, Instance()) != 0; }

BOOL CDynamicMovieCtrl::OnNcCreate(LPCREATESTRUCT cs)
{
    // Such a window does not pass through Create, so its flags are taken here, before the first
    // WM_SIZE reads them.
    m_nControlFlags = AfxTakeControlStyleWord(m_hWnd, cs);
    return static_cast<BOOL>(Default());
}

// The class procedure created the object and nobody else owns it, unlike a CMovieCtrl, which its
// creator deletes.
void CDynamicMovieCtrl::PostNcDestroy() { delete this; }
