#pragma once
// A script that a timer plays on the dialogs a window test opens modally:
// each step runs on the shown dialog that holds the step's control, again on
// later ticks until it answers true. A script that stalls sends Cancel to
// every dialog still shown, so a stuck test fails instead of hanging.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CDialogScript {
public:
    using Step = std::function<bool(HWND dialog)>;
    // control: the control of the dialog that steps added without one act on.
    explicit CDialogScript(int control = 0, UINT intervalMs = 120) : m_control(control), m_interval(intervalMs)
    {
        Current() = this;
    }
    ~CDialogScript()
    {
        ::KillTimer(nullptr, m_timer);
        Current() = nullptr;
    }
    CDialogScript(const CDialogScript&) = delete;
    CDialogScript& operator=(const CDialogScript&) = delete;

    void Add(Step step) { Add(m_control, std::move(step)); }
    // A step on the dialog that holds this control (a list the first one opened).
    void Add(int control, Step step) { m_steps.push_back({control, std::move(step)}); }
    void Start() { m_timer = ::SetTimer(nullptr, 0, m_interval, &Tick); }
    size_t Done() const { return m_next; }

private:
    static CDialogScript*& Current()
    {
        static CDialogScript* current = nullptr;
        return current;
    }
    static BOOL CALLBACK FindDialog(HWND w, LPARAM l)
    {
        CDialogScript* self = reinterpret_cast<CDialogScript*>(l);
        if (::IsWindowVisible(w) && ::GetDlgItem(w, self->m_steps[self->m_next].first)) {
            self->m_dialog = w;
            return FALSE;
        }
        return TRUE;
    }
    // Cancel, as a click would send it: ending a dialog from outside its
    // modal loop would leave the loop running.
    static BOOL CALLBACK CancelShownDialog(HWND w, LPARAM)
    {
        char cls[16] = "";
        ::GetClassNameA(w, cls, sizeof cls);
        if (::IsWindowVisible(w) && lstrcmpA(cls, "#32770") == 0) {
            std::fprintf(stderr, "dialog left open at step %u\n", static_cast<unsigned>(Current()->m_next));
            ::PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CDialogScript* self = Current();
        if (!self)
            return;
        if (++self->m_ticks > 150) {
            ::EnumThreadWindows(::GetCurrentThreadId(), &CancelShownDialog, 0);
            return;
        }
        self->m_dialog = nullptr;
        if (self->m_next >= self->m_steps.size())
            return;
        ::EnumThreadWindows(::GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(self));
        if (self->m_dialog && self->m_steps[self->m_next].second(self->m_dialog))
            ++self->m_next;
    }

    int m_control;
    UINT m_interval;
    HWND m_dialog = nullptr;
    std::vector<std::pair<int, Step>> m_steps;
    size_t m_next = 0;
    int m_ticks = 0;
    UINT_PTR m_timer = 0;
};

// The text a control of the dialog shows.
inline std::string DialogItemText(HWND dialog, int id)
{
    char text[256] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The mouse moved to the middle of a control (or a point of its client
// area) and, when asked, the left button clicked there, through the system's
// input queue. Only a control the player could reach: visible, enabled,
// inside its window and on the screen. A covered one is not clicked, but the
// mouse goes there, as the player's would, so that a tip left from the last
// control goes away.
inline ::testing::AssertionResult ScriptMouse(HWND control, int x, int y, bool click)
{
    if (!control || !::IsWindowVisible(control) || !::IsWindowEnabled(control))
        return ::testing::AssertionFailure() << "control " << ::GetDlgCtrlID(control) << " cannot be clicked";
    RECT r;
    ::GetClientRect(control, &r);
    POINT p = {x < 0 ? r.right / 2 : x, y < 0 ? r.bottom / 2 : y};
    ::ClientToScreen(control, &p);
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    if (p.x < 0 || p.y < 0 || p.x >= cx || p.y >= cy)
        return ::testing::AssertionFailure() << "off the screen";
    INPUT in[3] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = p.x * 65535 / (cx - 1);
        i.mi.dy = p.y * 65535 / (cy - 1);
    }
    if (::WindowFromPoint(p) != control) {
        in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        ::SendInput(1, in, sizeof(INPUT));
        return ::testing::AssertionFailure() << "control " << ::GetDlgCtrlID(control) << " is covered";
    }
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    const UINT n = click ? 3 : 1;
    if (::SendInput(n, in, sizeof(INPUT)) != n)
        return ::testing::AssertionFailure() << "input refused";
    return ::testing::AssertionSuccess();
}

// A click of the left button there.
inline ::testing::AssertionResult ScriptClick(HWND control, int x = -1, int y = -1)
{
    return ScriptMouse(control, x, y, true);
}
