/*
 * Grows the wanted client size to an outer size, picks the new corner in screen coordinates and
 * applies both in one SetWindowPos call.
 */
#include "framework/win/WindowFit.h"

void FitWindowToClientSize(HWND window, int width, int height, int flags)
{
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongA(window, GWL_EXSTYLE));
    RECT want = {0, 0, width, height};
    ::AdjustWindowRectEx(&want, style, FALSE, exStyle);
    // AdjustWindowRectEx leaves scroll bars out, so their thickness is added here.
    if (style & WS_VSCROLL)
        want.right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        want.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    RECT now;
    ::GetWindowRect(window, &now);
    const int w = want.right - want.left, h = want.bottom - want.top;
    POINT p = {now.left, now.top};
    if (flags & 4)
        p.x -= (w - (now.right - now.left)) / 2;
    if (flags & 2)
        p.y -= (h - (now.bottom - now.top)) / 2;
    HWND parent = ::GetParent(window);
    // SetWindowPos places a child relative to its parent's client area; GetParent can also return
    // a popup's owner, hence the style test.
    if (parent && (style & WS_CHILD))
        ::ScreenToClient(parent, &p);
    ::SetWindowPos(window, nullptr, p.x, p.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}
