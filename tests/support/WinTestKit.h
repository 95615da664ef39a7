#pragma once
// What every window test program shares: a message pump, and an answerer
// for the message boxes of the test's thread. Window tests only.
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

namespace wintest {

inline void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// While alive, answers each message box of this thread with the next queued
// button (OK when the queue is empty) and keeps the boxes' texts in order.
class CBoxAnswerer {
public:
    CBoxAnswerer() { Current() = this, m_timer = ::SetTimer(nullptr, 0, 50, &Answer); }
    ~CBoxAnswerer()
    {
        ::KillTimer(nullptr, m_timer);
        Current() = nullptr;
    }
    CBoxAnswerer(const CBoxAnswerer&) = delete;
    CBoxAnswerer& operator=(const CBoxAnswerer&) = delete;

    std::deque<int> answers;
    std::vector<std::string> texts;

private:
    static CBoxAnswerer*& Current()
    {
        static CBoxAnswerer* current = nullptr;
        return current;
    }
    static void CALLBACK Answer(HWND, UINT, UINT_PTR, DWORD)
    {
        CBoxAnswerer* self = Current();
        HWND box = ::FindWindowA("#32770", nullptr);
        if (!self || !box || ::GetWindowThreadProcessId(box, nullptr) != ::GetCurrentThreadId() ||
            !::GetDlgItem(box, 0xFFFF))
            return;
        char text[256] = "";
        ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        self->texts.push_back(text);
        const int answer = self->answers.empty() ? IDOK : self->answers.front();
        if (!self->answers.empty())
            self->answers.pop_front();
        ::PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
    }
    UINT_PTR m_timer = 0;
};

}  // namespace wintest
