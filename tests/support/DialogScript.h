#pragma once
// A script that a timer plays on the dialogs a window test opens modally:
// each step runs on the shown dialog that holds the step's control, again on
// later ticks until it answers true. A script that stalls sends Cancel to
// every dialog still shown, so a stuck test fails instead of hanging.
#include <windows.h>

#include <cstdio>
#include <functional>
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
