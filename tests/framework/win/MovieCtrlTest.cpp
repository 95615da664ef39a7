// The movie control plays a generated AVI and reports its end; a movie that
// cannot be opened reports its end at once.
#include "../FrameworkFixtures.h"
#include "framework/win/MovieCtrl.h"
#include "tools/kit/Avi.h"

#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the movie control under a parent window that records its WM_COMMAND messages in two
// parallel vectors, wParam here and lParam in the other. In wParam the low word is the control id
// and the high word the notification code. The tests clear the records, act on the control, and
// then read them directly after a sent message or pump messages until the wanted code turns up.
std::vector<WPARAM> g_codes;
std::vector<LPARAM> g_values;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND) {
        g_codes.push_back(wParam);
        g_values.push_back(lParam);
        return 0;  // do not play again
    }
    return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND MakeParent()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "VkMovieParent";
    ::RegisterClassA(&wc);
    return ::CreateWindowExA(0, "VkMovieParent", "movie", WS_POPUP | WS_VISIBLE, 0, 0, 200, 160, nullptr, nullptr,
                             wc.hInstance, nullptr);
}

// Pumps messages until a notification arrives or the time is up.
template <class Done>
bool PumpUntil(Done done, DWORD ms)
{
    // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps: from
    // 0xFFFFFFF0 to 0x10 is 32.
    DWORD start = ::timeGetTime();
    while (::timeGetTime() - start < ms) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        // The whole record is searched, not just what arrived during this call, so a code left
        // from an earlier step would end the wait at once; clear g_codes first.
        for (WPARAM w : g_codes)
            if (done(w))
                return true;
        ::Sleep(10);
    }
    return false;
}

bool WaitForCode(int code, DWORD ms)
{
    return PumpUntil([code](WPARAM w) { return HIWORD(w) == code; }, ms);
}

// Also checks the control id, 100, which both tests pass to Create.
bool WaitForEnd(DWORD ms)
{
    return PumpUntil([](WPARAM w) { return HIWORD(w) == MOVIE_ENDED && LOWORD(w) == 100; }, ms);
}

TEST(MovieCtrl, PlaysTheGeneratedMovieAndReportsItsEnd)
{
    g_codes.clear();
    TempFile avi("movie");
    ASSERT_TRUE(kit::WriteAviFile(kit::MakeAviPattern(64, 48, 10, 10), avi.path()));
    HWND parent = MakeParent();
    ASSERT_NE(parent, nullptr);
    CMovieCtrl* movie = new CMovieCtrl;
    RECT r = {0, 0, 200, 160};
    ASSERT_TRUE(movie->Create(WS_VISIBLE | MOVIE_REPORT_MOUSE | MOVIE_PLAY_ON_OPEN, &r, CWnd::FromHandle(parent), 100));
    // Taken before Open, because MOVIE_PLAY_ON_OPEN lets playback begin there.
    DWORD start = ::timeGetTime();
    ASSERT_EQ(movie->Open(avi.path()), 1) << "the avivideo device opens the kit's movie";
    EXPECT_TRUE(movie->IsOpen());
    ASSERT_NE(movie->GetPlaybackWindow(), nullptr);
    RECT v;
    ASSERT_TRUE(movie->GetVideoRect(&v));
    EXPECT_EQ(v.right - v.left, 64);
    EXPECT_EQ(v.bottom - v.top, 48);
    RECT placed;
    ::GetWindowRect(movie->GetPlaybackWindow(), &placed);
    ::MapWindowPoints(nullptr, movie->m_hWnd, reinterpret_cast<POINT*>(&placed), 2);
    // Both corners were mapped from screen to control coordinates, so this is the left margin:
    // (200 - 64) / 2 = 68.
    EXPECT_EQ(placed.left, 100 - 32) << "the video is centred in the control";

    ASSERT_TRUE(WaitForEnd(15000)) << "no end notification within 15 s";
    DWORD took = ::timeGetTime() - start;
    // The nominal time is 1000 ms; half of it is enough to show that the end was not reported at
    // once.
    EXPECT_GE(took, 500u) << "ten frames at ten a second play for about a second";

    // Clicks on the control outside the video report 0, on it 1; a click on
    // the playback window itself comes back through the control.
    g_codes.clear();
    g_values.clear();
    ::SendMessageA(movie->m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    ::SendMessageA(movie->m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(100, 80));
    // Sent messages are handled before SendMessageA returns, so no pumping is needed. The video
    // starts at x = 68, which leaves (2, 2) outside, while (100, 80) is the middle of the control.
    ASSERT_EQ(g_codes.size(), 2u);
    EXPECT_EQ(HIWORD(g_codes[0]), MOVIE_LBUTTONDOWN);
    EXPECT_EQ(g_values[0], 0) << "outside the video";
    EXPECT_EQ(HIWORD(g_codes[1]), MOVIE_LBUTTONDOWN);
    EXPECT_EQ(g_values[1], 1) << "on the video";
    g_codes.clear();
    g_values.clear();
    ::PostMessageA(movie->GetPlaybackWindow(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    // The click was posted, so it is delivered only while this wait pumps messages.
    ASSERT_TRUE(WaitForCode(MOVIE_LBUTTONUP, 3000)) << "the playback window's click is relayed";
    EXPECT_EQ(g_values.back(), 1) << "a click on the playback window is on the video";

    movie->Close();
    EXPECT_FALSE(movie->IsOpen());
    movie->DestroyWindow();
    delete movie;
    ::DestroyWindow(parent);
}

TEST(MovieCtrl, AMovieThatCannotOpenReportsItsEndAtOnce)
{
    g_codes.clear();
    g_values.clear();
    HWND parent = MakeParent();
    CMovieCtrl* movie = new CMovieCtrl;
    RECT r = {0, 0, 100, 80};
    ASSERT_TRUE(movie->Create(WS_VISIBLE | MOVIE_PLAY_ON_OPEN, &r, CWnd::FromHandle(parent), 100));
    EXPECT_EQ(movie->Open("no-such-movie.avi"), 0);
    EXPECT_FALSE(movie->IsOpen());
    // With no movie open, Play has nothing to start and returns 0.
    EXPECT_EQ(movie->Play(), 0);
    // Finds the notification whether it was sent during the calls above or is still waiting in the
    // queue.
    EXPECT_TRUE(WaitForEnd(2000)) << "the end is reported so that nothing waits";
    movie->DestroyWindow();
    delete movie;
    ::DestroyWindow(parent);
}

}  // namespace
