// The game program from the title through the start-up choice: the scenario
// panel, a start, the players' clan choice with a clan picked and dropped on
// the middle map and then answered with no clan, and the months that follow
// on the main map.
#include <gtest/gtest.h>

#include "shell/CompletionFlags.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/GameProgram.h"
#include "tools/kit/CampaignKit.h"

#include <string>

namespace {

using namespace gameprogram;

// Clicks the title away until the scenario panel shows; null when it never
// does within `ms`.
HWND OpenScenarioPanel(HWND main, int ms)
{
    HWND scenarios = nullptr;
    WaitFor(
        [&] {
            HWND pane = ::GetDlgItem(main, 0xE900);
            if (pane && (scenarios = PanelWith(pane, 5300)) != nullptr)
                return true;
            if (pane)
                ClickInside(pane, 100, 100);
            ::Sleep(400);
            return false;
        },
        ms);
    return scenarios;
}

TEST(StartupChoice, FromTheTitleThroughAScenarioAndTheClansChoiceIntoTheMonths)
{
    ASSERT_EQ(::FindWindowA(kMainClass, nullptr), nullptr) << "no copy may run before the test";
    TempDir data;
    std::string error;
    ASSERT_TRUE(WriteStartData(data.Root().string(), &error)) << error;
    ASSERT_TRUE(kit::WriteCampaignFile(kit::SmallScenario(1), data.Path("SCEDA01.VRD"), error)) << error;

    Process game;
    ASSERT_TRUE(game.Start(data.Root().string()));
    HWND main = nullptr;
    AnswerBoxes(game, true, 30000, &main);
    ASSERT_NE(main, nullptr) << "exit " << game.Wait(0);
    ::WaitForInputIdle(game.info.hProcess, 30000);

    // A click ends the title once it has come; the scenario panel follows.
    HWND scenarios = OpenScenarioPanel(main, 20000);
    ASSERT_NE(scenarios, nullptr) << "the scenario panel on the start-up screen\n" << Tree(main, 0);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(scenarios, 5304))) << "no saved game to load";

    // The 1560 start loads its scenario and asks for the players' clans.
    ASSERT_EQ(ClickControl(::GetDlgItem(scenarios, 5300)), "") << "the 1560 start";
    HWND players = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            HWND pane = ::GetDlgItem(main, 0xE900);
            return pane && (players = PanelWith(pane, 5851)) != nullptr;
        },
        15000))
        << "the players' clan choice after the scenario";

    // A click on the first clan's castle on the middle map chooses the clan
    // and shows its card; a second click drops it again.
    HWND map = ::GetDlgItem(players, 5180);
    ASSERT_NE(map, nullptr);
    const struct {
        bool card;
        const char* what;
    } clicks[] = {{true, "the clan chosen on the map"}, {false, "the clan dropped again"}};
    for (const auto& c : clicks) {
        ASSERT_EQ(ClickInside(map, 18, 229), "") << c.what;
        EXPECT_TRUE(WaitFor([&] { return (::IsWindowVisible(::GetDlgItem(players, 5850)) != FALSE) == c.card; },
                            10000))
            << c.what;
    }

    // OK with no clan asks first; yes, and every clan plays itself.
    ASSERT_EQ(ClickControl(::GetDlgItem(players, IDOK)), "") << "OK";
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindWindowOf(game, "#32770")) != nullptr; }, 10000))
        << "the question of an empty choice";
    ASSERT_EQ(ClickControl(::GetDlgItem(box, IDOK)), "") << "yes";

    // The months run on the main map, under its information bar.
    EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(::GetDlgItem(main, 171)) != FALSE; }, 20000))
        << "the main map's information bar\n"
        << Tree(main, 0);
    EXPECT_EQ(game.Wait(0), DWORD(STILL_ACTIVE));
}

// The first start (1546) is offered once a game has been completed: the
// profile's completion word, as the game writes it, shows its button on the
// scenario panel; without it the button stays hidden.
TEST(StartupChoice, TheFirstStartIsOfferedOnlyAfterACompletedGame)
{
    const struct {
        const char* name;
        unsigned flags;
        bool offered;
    } cases[] = {{"never completed", 0, false}, {"completed by hegemony", kCompletedHegemony, true}};
    for (const auto& c : cases) {
        ASSERT_EQ(::FindWindowA(kMainClass, nullptr), nullptr) << c.name;
        TempDir data;
        std::string error;
        ASSERT_TRUE(WriteStartData(data.Root().string(), &error)) << error;
        ASSERT_TRUE(kit::WriteCampaignFile(kit::SmallScenario(1), data.Path("SCEDA01.VRD"), error)) << error;
        if (c.flags)
            WriteProfileInt("Check", "Data Clear", ScrambleCompletionFlags(c.flags, 5));
        else
            DeleteProfileValue("Check", "Data Clear");

        Process game;
        ASSERT_TRUE(game.Start(data.Root().string())) << c.name;
        HWND main = nullptr;
        AnswerBoxes(game, true, 30000, &main);
        ASSERT_NE(main, nullptr) << c.name;
        ::WaitForInputIdle(game.info.hProcess, 30000);
        HWND scenarios = OpenScenarioPanel(main, 20000);
        ASSERT_NE(scenarios, nullptr) << c.name;
        HWND first = ::GetDlgItem(scenarios, 5305);
        EXPECT_EQ(c.offered, first && ::IsWindowVisible(first) != FALSE) << c.name;
        EXPECT_EQ(c.offered, first && WhyNotClickable(first).empty()) << c.name << ": a player can press it";
    }
    DeleteProfileValue("Check", "Data Clear");
}

}  // namespace
