// The end test at its thresholds.
#include <gtest/gtest.h>

#include "shell/EndTest.h"
#include "tests/support/WorldBuilder.h"

namespace {

// Builds small worlds around a threshold and checks which ending TestGameEnd reports, or that the
// game goes on. The fixture's Clan helper numbers castles as province times 5, and the tests that
// add castles by hand keep to that numbering. The hegemony cases use a fresh WorldBuilder each, so
// castles and alliances do not carry over from one case to the next.
class EndTestTest : public ::testing::Test {
protected:
    // A clan with `mainCastles` main castles (one per province from `firstProvince`).
    CDaimyouHandle Clan(int id, int mainCastles, int firstProvince)
    {
        CBushouHandle head = w.AddGeneral(id * 10, "家", "主", 0);
        CDaimyouHandle d = w.AddClan(id, head);
        // A count of 0 skips the loop and leaves a clan without castles, which the time limit test
        // uses.
        for (int p = firstProvince; p < firstProvince + mainCastles; ++p) {
            w.AddProvince(p, "國");
            w.AddCastle(p * 5, "城", 2 + p % 60, 2 + p, d);
        }
        return d;
    }
    WorldBuilder w;
};

TEST_F(EndTestTest, NoClanLeftEndsTheGame)
{
    EXPECT_EQ(TestGameEnd(w.World()).kind, kGameNoClan);
}

TEST_F(EndTestTest, UnificationNeedsAllSixtyFourMainCastles)
{
    CDaimyouHandle d = Clan(0, 63, 0);
    EXPECT_EQ(TestGameEnd(w.World()).kind, kGameGoesOn) << "63 main castles are not enough";
    w.AddProvince(63, "國");
    // 315 is 63 * 5, the main castle of the province just added and the 64th in the clan's hands.
    w.AddCastle(315, "城", 100, 100, d);
    const CGameEnd end = TestGameEnd(w.World());
    EXPECT_EQ(end.kind, kGameUnified);
    EXPECT_EQ(end.daimyou, d);
}

TEST_F(EndTestTest, HegemonyAtTwentyFourOrThirtyTwoWithEveryoneAllied)
{
    struct Case {
        int castles;
        bool advanced;
        bool allied;
        GameEndKind expected;
    } cases[] = {
        {23, false, true, kGameGoesOn},  {24, false, true, kGameHegemony}, {24, false, false, kGameGoesOn},
        {24, true, true, kGameGoesOn},   {31, true, true, kGameGoesOn},    {32, true, true, kGameHegemony},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.castles << " castles, advanced " << c.advanced << ", allied " << c.allied);
        WorldBuilder local;
        CBushouHandle h1 = local.AddGeneral(10, "甲", "一", 0);
        CBushouHandle h2 = local.AddGeneral(20, "乙", "二", 0);
        CDaimyouHandle holder = local.AddClan(1, h1);
        CDaimyouHandle other = local.AddClan(2, h2);
        for (int p = 0; p < c.castles; ++p) {
            local.AddProvince(p, "國");
            local.AddCastle(p * 5, "城", 2 + p, 2 + p, holder);
        }
        // Province 40 and castle 200 lie above the holder's highest, 31 and 155, so the other
        // clan's castle never replaces one of the holder's.
        local.AddProvince(40, "國");
        local.AddCastle(200, "城", 80, 80, other);
        if (c.allied)
            holder->SetAlliance(other);
        // Set in all six cases, so castle count, level and alliance alone decide between them.
        CYakushokuHandle(0)->SetDaimyou(holder);
        CGameStateHandle(0)->SetSwitchWord(c.advanced ? kOptionAdvancedLevel : 0);
        const CGameEnd end = TestGameEnd(local.World());
        EXPECT_EQ(end.kind, c.expected);
        if (c.expected == kGameHegemony) {
            EXPECT_EQ(end.daimyou, holder);
        }
    }
}

TEST_F(EndTestTest, TheYear1700EndsTheGameEvenCloseToUnification)
{
    Clan(0, 63, 0);
    // Adds a second clan with no castle and no alliance to the first.
    Clan(1, 0, 63);
    CGameStateHandle state(0);
    state->SetDate(1699, 12);
    EXPECT_EQ(TestGameEnd(w.World()).kind, kGameGoesOn);
    state->SetDate(1700, 1);
    EXPECT_EQ(TestGameEnd(w.World()).kind, kGameTimeLimit);
}

}  // namespace
