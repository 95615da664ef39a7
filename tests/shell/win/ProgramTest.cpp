// The game program driven from outside: start-ups that fail, the title on
// the sample data, the processor time while it waits there and the fade
// after it, a game text in the game's own box, a stored window place off
// the screen, and closing the program.
#include <gtest/gtest.h>

#include "tests/runtime/TempDir.h"
#include "tests/support/GameProgram.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace gameprogram;

bool Contains(const std::vector<std::string>& texts, const std::string& wanted)
{
    for (const std::string& t : texts)
        if (t.find(wanted) != std::string::npos)
            return true;
    return false;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::FindWindowA(kMainClass, nullptr), nullptr) << "no copy may run before the test";
        std::string error;
        ASSERT_TRUE(WriteStartData(data.Root().string(), &error)) << error;
    }
    TempDir data;
};

// The lists' state images are the program's bitmap 151: a strip of three
// 16-pixel images, 48 x 20, magenta where the row shows through, read back
// pixel by pixel from the program file.
TEST(ProgramResources, Bitmap151HoldsTheListsStateImages)
{
    HMODULE game = ::LoadLibraryExA(GamePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, game) << GamePath();
    HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageA(game, MAKEINTRESOURCEA(151), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(nullptr, bitmap) << "no bitmap 151 in the program";
    BITMAP info = {};
    ::GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(48, info.bmWidth);
    EXPECT_EQ(20, info.bmHeight);
    EXPECT_EQ(8, info.bmBitsPixel);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const struct {
        int x, y;
        COLORREF colour;
    } pixels[] = {
        {0, 0, RGB(255, 0, 255)},    {47, 19, RGB(255, 0, 255)},  {2, 4, RGB(200, 200, 184)},
        {8, 10, RGB(24, 40, 32)},    {18, 4, RGB(248, 224, 0)},   {24, 12, RGB(248, 224, 0)},
        {34, 4, RGB(112, 112, 104)}, {37, 7, RGB(112, 112, 104)}, {15, 10, RGB(255, 0, 255)},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(p.colour, ::GetPixel(dc, p.x, p.y) & 0xFFFFFF) << "(" << p.x << ", " << p.y << ")";
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
    ::FreeLibrary(game);
}

TEST_F(ProgramTest, AStartUpWithoutItsMessageFileSaysSoAndKeepsTheStoredSeed)
{
    std::filesystem::remove(data.Root() / "MESSAGE.VRD");
    WriteProfileInt("Data", "Rand", 12345);
    Process game;
    ASSERT_TRUE(game.Start(data.Root().string()));
    const std::vector<std::string> texts = AnswerBoxes(game, false, 30000);
    EXPECT_NE(game.Wait(10000), DWORD(STILL_ACTIVE)) << "the program ends after the message";
    std::string seen;
    for (const std::string& t : texts)
        seen += "[" + t + "]";
    EXPECT_TRUE(Contains(texts, "訊息管理的格式化失敗了。")) << seen;
    DWORD seed = 0;
    ASSERT_TRUE(ReadProfileInt("Data", "Rand", &seed));
    EXPECT_EQ(seed, 12345u) << "a seed never read is not written back";
}

TEST_F(ProgramTest, TheTitleComesUpOnTheSampleDataWaitsQuietlyAndFadesOutOnAClick)
{
    Process game;
    HWND main = nullptr;
    HWND view = StartToView(game, data.Root().string(), &main);
    ASSERT_NE(view, nullptr) << "a game view is the main pane; exit " << game.Wait(0);

    // No opening movie in the sample: the title comes at once, after its fade.
    COLORREF centre = 0, corner = 0;
    EXPECT_TRUE(WaitFor([&] { return TitleShows(view, &centre, &corner); }, 10000))
        << std::hex << "centre " << centre << ", corner " << corner;

    // Waiting on the title costs little processor time.
    const double before = game.CpuMs();
    ::Sleep(2000);
    const double used = game.CpuMs() - before;
    EXPECT_LT(used, 600.0) << "ms of processor time in 2 s on the title";

    // A click ends the title; its fade out and the start-up screen's fade in
    // run to the end although the idle pass was resting: the screen goes black.
    HWND title = ::GetDlgItem(main, 0xE900);
    ASSERT_EQ(ClickInside(title, 100, 100), "");
    EXPECT_TRUE(WaitFor(
        [&] {
            HWND pane = ::GetDlgItem(main, 0xE900);
            return pane && pane != title && Near(ScreenPixel(pane, 4, 4), 0, 0, 0) &&
                   Near(ScreenPixel(pane, 300, 200), 0, 0, 0);
        },
        10000))
        << "the start-up screen after the title";
}

TEST_F(ProgramTest, AGameTextComesFromTheMessageFileInTheGamesOwnBox)
{
    Process game;
    HWND main = nullptr;
    HWND view = StartToView(game, data.Root().string(), &main);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return TitleShows(view); }, 10000));

    // "Back to the start" asks its question, a text of the message file.
    ::PostMessageA(main, WM_COMMAND, 32904, 0);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindGameBox(game)) != nullptr; }, 10000)) << "the game's box";
    HWND text = ::GetDlgItem(box, 5260);
    RECT r;
    ::GetClientRect(text, &r);
    int lit = 0;
    WaitFor(
        [&] {
            lit = 0;
            for (int y = 0; y < r.bottom; y += 2)
                for (int x = 0; x < r.right; x += 2)
                    lit += Near(ScreenPixel(text, x, y), 248, 248, 248) ? 1 : 0;
            return lit > 20;
        },
        5000);
    EXPECT_GT(lit, 20) << "the text is drawn in the box's text colour";

    // Cancel: the box goes, the game stays.
    ASSERT_EQ(ClickControl(::GetDlgItem(box, 5261)), "") << "cancel";
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(box); }, 5000));
    EXPECT_EQ(game.Wait(0), DWORD(STILL_ACTIVE));
}

TEST_F(ProgramTest, AStoredPlaceOffTheScreenOpensOnTheScreen)
{
    // x = -5000 as the profile keeps it: the low half taken modulo 65536.
    WriteProfileInt("Frame", "CMainFrame Pos", (100u << 16) | (65536u - 5000u));
    WriteProfileInt("Frame", "CMainFrame Size", (600u << 16) | 800u);
    Process game;
    ASSERT_TRUE(game.Start(data.Root().string()));
    HWND main = nullptr;
    AnswerBoxes(game, true, 30000, &main);
    ASSERT_NE(main, nullptr);
    RECT r, work;
    ::GetWindowRect(main, &r);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_GE(r.left, work.left);
    EXPECT_GE(r.top, work.top);
    EXPECT_LE(r.right, work.right);
    EXPECT_LE(r.bottom, work.bottom);
    DeleteProfileValue("Frame", "CMainFrame Pos");
    DeleteProfileValue("Frame", "CMainFrame Size");
}

TEST_F(ProgramTest, TheWindowKeepsItsSizeFromStartToStart)
{
    WriteProfileInt("Frame", "CMainFrame Pos", (20u << 16) | 20u);
    WriteProfileInt("Frame", "CMainFrame Size", (640u << 16) | 840u);
    for (int start = 0; start < 2; ++start) {
        Process game;
        HWND main = nullptr;
        HWND view = StartToView(game, data.Root().string(), &main);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(WaitFor([&] { return TitleShows(view); }, 10000));
        RECT r;
        ::GetWindowRect(main, &r);
        EXPECT_EQ(r.right - r.left, 840) << "start " << start;
        EXPECT_EQ(r.bottom - r.top, 640) << "start " << start;
        // Closed by the player: Alt+F4 on the window, then OK in the question.
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor(
            [&] {
                TypeKeys({0x10000u | VK_F4});
                return WaitFor([&] { return (box = FindGameBox(game)) != nullptr; }, 2000);
            },
            20000));
        ASSERT_EQ(ClickControl(::GetDlgItem(box, IDOK)), "");
        ASSERT_NE(game.Wait(30000), DWORD(STILL_ACTIVE));
        DWORD size = 0;
        ASSERT_TRUE(ReadProfileInt("Frame", "CMainFrame Size", &size));
        EXPECT_EQ(size, (640u << 16) | 840u) << "stored after start " << start << ": " << (size & 0xFFFF) << "x"
                                            << (size >> 16);
    }
    DeleteProfileValue("Frame", "CMainFrame Pos");
    DeleteProfileValue("Frame", "CMainFrame Size");
}

TEST_F(ProgramTest, ClosingAsksFirstThenShowsTheLogoAMomentStillAnsweringMessages)
{
    Process game;
    HWND main = nullptr;
    HWND view = StartToView(game, data.Root().string(), &main);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return TitleShows(view); }, 10000));
    HWND title = ::GetDlgItem(main, 0xE900);

    // Closed with Alt+F4; cancel: the game stays as it was.
    HWND box = nullptr;
    auto askToClose = [&] {
        return WaitFor(
            [&] {
                TypeKeys({0x10000u | VK_F4});
                return WaitFor([&] { return (box = FindGameBox(game)) != nullptr; }, 2000);
            },
            10000);
    };
    ASSERT_TRUE(askToClose()) << "the question";
    ASSERT_EQ(ClickControl(::GetDlgItem(box, 5261)), "") << "cancel";
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(box); }, 5000));
    ::Sleep(500);
    EXPECT_EQ(game.Wait(0), DWORD(STILL_ACTIVE));
    EXPECT_EQ(::GetDlgItem(main, 0xE900), title) << "no view switch after a cancel";

    // OK: the logo comes, and the program waits a moment before it goes.
    ASSERT_TRUE(askToClose());
    const DWORD start = ::GetTickCount();
    const double cpuBefore = game.CpuMs();
    ASSERT_EQ(ClickControl(::GetDlgItem(box, IDOK)), "") << "OK";
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(main) || ::GetDlgItem(main, 0xE900) != title; }, 10000))
        << "the logo takes the pane";
    // While the logo waits, messages sent to the window are answered at once.
    int prompt = 0, asked = 0;
    while (::IsWindow(main) && ::GetTickCount() - start < 20000) {
        DWORD_PTR result = 0;
        const DWORD sent = ::GetTickCount();
        const LRESULT answered =
            ::SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
        ++asked;
        if (answered && ::GetTickCount() - sent < 250)
            ++prompt;
        ::Sleep(300);
    }
    EXPECT_NE(game.Wait(10000), DWORD(STILL_ACTIVE)) << "the program ends";
    const DWORD took = ::GetTickCount() - start;
    const double cpu = game.CpuMs() - cpuBefore;
    EXPECT_GE(took, 2000u) << "the logo shows a moment";
    EXPECT_GE(prompt, 3) << asked << " asked";
    EXPECT_LT(cpu, took * 0.5) << "ms of processor time in " << took << " ms of closing";
}

}  // namespace
