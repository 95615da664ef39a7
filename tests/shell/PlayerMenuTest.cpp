// The game menu's battle record and the clans a player may take over.
#include <gtest/gtest.h>

#include "records/GameState.h"
#include "shell/PlayerMenu.h"
#include "tests/support/WorldBuilder.h"
#include "world/DisplayStrings.h"

#include <string>

namespace {

// Rates are in tenths of a percent and cut off, not rounded: 2 wins and 1 loss give 2000 / 3 =
// 666. In the last row the two counts add up to more than 32 bits can hold, yet the rate must
// still be 500.
TEST(BattleRecordTest, RatesAndGrades)
{
    struct Case {
        uint32_t wins, losses;
        int tenths, grade;
    } cases[] = {
        {0, 0, 0, 0},          // nothing decided: 0.0 %, the lowest grade
        {0, 5, 0, 0},          //
        {1, 5, 166, 0},        // 16.6 % is still the lowest grade
        {17, 83, 170, 1},      // 17 % the next
        {1, 2, 333, 1},        // 33.3 %
        {1, 1, 500, 2},        //
        {2, 1, 666, 3},        //
        {5, 1, 833, 4},        //
        {84, 16, 840, 5},      //
        {3, 0, 1000, 5},       //
        {4294836, 0, 1000, 5}, // scaled down before the product
        {4294967295u, 4294967295u, 500, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.tenths, BattleRateTenths(c.wins, c.losses)) << c.wins << "/" << c.losses;
        // The grade is taken from the expected rate, so a wrong rate does not also show up as a
        // wrong grade.
        EXPECT_EQ(c.grade, BattleRateGrade(c.tenths)) << c.tenths;
    }
}

TEST(BattleRecordTest, TheTextOfAPlayerClan)
{
    WorldBuilder b;
    b.BuildStandard();
    b.oda->SetPlayer();
    CGameStateHandle state(0);
    // Three wins and one loss make 3 / 4 = 75.0 %, grade 4. The siege draw fills its own column
    // but decides nothing, so the siege rate stays 0.0 %.
    for (int i = 0; i < 3; ++i)
        state->CountFieldWin(b.oda);
    state->CountFieldLoss(b.oda);
    state->CountSiegeDraw(b.oda);
    const std::string text = static_cast<const char*>(FormatBattleRecord(*state.Get(), b.oda));
    // The columns run wins, losses, draws, rate and grade. The spaces around the two-character
    // field label bring it to the width of the three-character siege label.
    std::string field = " 野戰 " + std::string("          3           1           0   75.0％ ") + GetGradeText(4) + "\n";
    EXPECT_NE(std::string::npos, text.find(field)) << text;
    std::string siege = "攻城戰" + std::string("          0           0           1    0.0％ ") + GetGradeText(0) + "\n";
    EXPECT_NE(std::string::npos, text.find(siege)) << text;
    // Position 0 requires the clan and its head to open the text.
    EXPECT_EQ(0u, text.find(std::string(b.oda->GetClanName()) + " " + b.odaHead->GetFullName() + "\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("玩家切入次數")) << "no take-over yet";

    state->CountPlayerSwitch();
    const std::string after = static_cast<const char*>(FormatBattleRecord(*state.Get(), b.oda));
    EXPECT_NE(std::string::npos, after.find("玩家切入次數 1")) << after;
}

TEST(TakeOverTest, OfferAndRoomAndTheChosenBecomePlayers)
{
    WorldBuilder b;
    b.BuildStandard();
    CGameStateHandle state(0);
    b.oda->SetPlayer();
    // Room is seven with one player clan and six with two, which fits a limit of eight.
    ASSERT_EQ(7, TakeOverRoom(*state.Get()));

    CDaimyouList offer;
    ASSERT_EQ(1, CollectTakeOverOffer(b.World(), offer)) << "only clans no player holds";
    EXPECT_TRUE(offer.GetHead().IsEqual(b.takeda));

    TakeOverClans(*state.Get(), CDaimyouList());
    EXPECT_EQ(0u, state->GetPlayerSwitchCount()) << "choosing none is no take-over";

    TakeOverClans(*state.Get(), offer);
    EXPECT_TRUE(b.takeda->IsPlayer());
    EXPECT_EQ(6, TakeOverRoom(*state.Get()));
    EXPECT_EQ(1u, state->GetPlayerSwitchCount());
    // The list still holds the clan from the first call, so a result of 0 also shows that old
    // entries are not counted.
    EXPECT_EQ(0, CollectTakeOverOffer(b.World(), offer));
}

}  // namespace
