// The game program driven from outside: a start-up that fails, the title
// on the sample data and the processor time while it waits there, and a
// stored window place off the screen.
#include <gtest/gtest.h>

#include "tests/runtime/TempDir.h"
#include "tests/support/GameProgram.h"
#include "tools/kit/Palette.h"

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

TEST_F(ProgramTest, TheTitleComesUpOnTheSampleDataAndWaitsQuietly)
{
    Process game;
    ASSERT_TRUE(game.Start(data.Root().string()));
    HWND main = nullptr;
    std::string seen;
    for (const std::string& t : AnswerBoxes(game, true, 30000, &main))
        seen += "[" + t + "]";
    ASSERT_NE(main, nullptr) << seen << " exit " << game.Wait(0);
    ::WaitForInputIdle(game.info.hProcess, 30000);

    // No opening movie in the sample: the title comes at once, after its fade.
    HWND view = ::GetDlgItem(main, 0xE900);
    ASSERT_NE(view, nullptr) << "a game view is the main pane";
    // Another process's window is read through the screen.
    RECT client;
    ::GetClientRect(view, &client);
    auto screenPixel = [view](int x, int y) {
        POINT pt = {x, y};
        ::ClientToScreen(view, &pt);
        HDC dc = ::GetDC(nullptr);
        const COLORREF c = ::GetPixel(dc, pt.x, pt.y);
        ::ReleaseDC(nullptr, dc);
        return c;
    };
    const vkkit::ColourTable palette = vkkit::SampleColourTable();
    auto close = [](COLORREF c, const vkkit::Colour& want) {
        return std::abs(GetRValue(c) - want.red) < 12 && std::abs(GetGValue(c) - want.green) < 12 &&
               std::abs(GetBValue(c) - want.blue) < 12;
    };
    COLORREF centre = 0, corner = 0;
    bool shown = false;
    for (int i = 0; i < 100 && !shown; ++i) {
        ::Sleep(100);
        // The title's middle block, and the background in the title's own first colour.
        centre = screenPixel(client.right / 2, client.bottom / 2 - 64);
        corner = screenPixel(4, 4);
        shown = close(centre, palette[120]) && close(corner, palette[40]);
    }
    EXPECT_TRUE(shown) << std::hex << "centre " << centre << ", corner " << corner;

    // Waiting on the title costs little processor time.
    const double before = game.CpuMs();
    ::Sleep(2000);
    const double used = game.CpuMs() - before;
    EXPECT_LT(used, 600.0) << "ms of processor time in 2 s on the title";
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

}  // namespace
