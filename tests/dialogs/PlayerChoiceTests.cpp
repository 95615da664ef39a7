// The players' choice of clans at the start: eight at most in the order they
// were picked, a second pick removing a clan and moving the later ones up,
// what OK stores, and the panel's fixed texts and toggles.
#include "dialogs/PlayerChoice.h"

#include "records/Daimyou.h"
#include "records/GameState.h"
#include "tests/support/WorldBuilder.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a world in which clan[i] has id i, so the tests can use one number as both index and
// expected id. The builder is a member, so it lives as long as the handles made from it.
struct Clans {
    WorldBuilder b;
    std::vector<CDaimyouHandle> clan;
    explicit Clans(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The heads share one name; 100 + i gives each clan a general of its own.
            CBushouHandle head = b.AddGeneral(100 + i, "武田", "信玄", 0);
            clan.push_back(b.AddClan(i, head));
        }
    }
};

// Returns one entry per slot, with -1 for a slot without a valid clan, so a comparison also shows
// that no old clan is left behind the last pick.
std::vector<int> Ids(const CPlayerChoice& c)
{
    std::vector<int> ids;
    for (int i = 0; i < CPlayerChoice::Slots; ++i)
        ids.push_back(IsValidDaimyou(c.Get(i)) ? int(c.Get(i)->GetId()) : -1);
    return ids;
}

TEST(PlayerChoice, PicksFillSlotsInOrderAndASecondPickRemoves)
{
    Clans w(10);
    CPlayerChoice c;
    EXPECT_FALSE(c.HasChoice());
    // An empty handle must not use up a slot: the picks below still begin at slot 0.
    EXPECT_EQ(CPlayerChoice::Unchanged, c.Toggle(CDaimyouHandle()));
    const int picks[] = {3, 1, 4, 5};
    for (int id : picks)
        EXPECT_EQ(CPlayerChoice::Added, c.Toggle(w.clan[id])) << id;
    EXPECT_EQ((std::vector<int>{3, 1, 4, 5, -1, -1, -1, -1}), Ids(c));
    EXPECT_TRUE(c.HasChoice());

    EXPECT_EQ(CPlayerChoice::Removed, c.Toggle(w.clan[1]));
    EXPECT_EQ((std::vector<int>{3, 4, 5, -1, -1, -1, -1, -1}), Ids(c)) << "later clans move up";
    EXPECT_EQ(CPlayerChoice::Removed, c.Toggle(w.clan[3]));
    // A clan picked again goes to the end and not back to its former place, hence 4, 5, 1.
    EXPECT_EQ(CPlayerChoice::Added, c.Toggle(w.clan[1]));
    EXPECT_EQ((std::vector<int>{4, 5, 1, -1, -1, -1, -1, -1}), Ids(c));
}

TEST(PlayerChoice, ANinthClanIsRefusedButAChosenOneStillLeaves)
{
    Clans w(9);
    CPlayerChoice c;
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(CPlayerChoice::Added, c.Toggle(w.clan[i]));
    EXPECT_EQ(CPlayerChoice::Unchanged, c.Toggle(w.clan[8]));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}), Ids(c));
    // A full choice must look for the clan before it refuses for lack of room, or no pick could
    // ever be undone. Clan 8 then takes the freed last slot.
    EXPECT_EQ(CPlayerChoice::Removed, c.Toggle(w.clan[7]));
    EXPECT_EQ(CPlayerChoice::Added, c.Toggle(w.clan[8]));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8}), Ids(c));
    c.Clear();
    // The parentheses matter: they make eight entries of -1, whereas braces would make the two
    // entries 8 and -1.
    EXPECT_EQ(std::vector<int>(8, -1), Ids(c));
}

TEST(PlayerChoice, ApplyMakesTheChosenClansPlayersAndStoresTheLevel)
{
    Clans w(4);
    CGameStateHandle state(0);
    ASSERT_TRUE(IsValidGameState(state));
    // The level starts as advanced so that the beginner level stored by Apply shows up as a
    // change.
    state->SetAdvancedLevel();

    CPlayerChoice c;
    c.Toggle(w.clan[2]);
    c.Toggle(w.clan[0]);
    c.Apply(*state.Get());
    EXPECT_TRUE(w.clan[2]->IsPlayer());
    EXPECT_TRUE(w.clan[0]->IsPlayer());
    EXPECT_FALSE(w.clan[1]->IsPlayer());
    EXPECT_FALSE(w.clan[3]->IsPlayer());
    EXPECT_EQ(2, state->CountPlayers());
    EXPECT_TRUE(state->GetPlayerSlot(0) == w.clan[2]);
    EXPECT_TRUE(state->GetPlayerSlot(1) == w.clan[0]);
    EXPECT_FALSE(state->IsAdvancedLevel()) << "untouched toggles store the beginner level";

    CPlayerChoice advanced;
    advanced.SetLevel(1);
    // Apply adds players but does not take the role from earlier ones, so the count stays 2.
    advanced.Apply(*state.Get());
    EXPECT_TRUE(state->IsAdvancedLevel());
    EXPECT_EQ(2, state->CountPlayers()) << "an empty choice makes no one a player";
}

TEST(PlayerChoice, ApplyStopsAtAClanThatLeftPlay)
{
    Clans w(3);
    CGameStateHandle state(0);
    CPlayerChoice c;
    c.Toggle(w.clan[0]);
    c.Toggle(w.clan[1]);
    c.Toggle(w.clan[2]);
    // The clan is cleared after being picked, so slot 1 holds an invalid clan. Apply ends there
    // instead of skipping it, and clan 2 in slot 2 is never reached.
    w.clan[1]->Clear();
    c.Apply(*state.Get());
    EXPECT_TRUE(w.clan[0]->IsPlayer());
    EXPECT_FALSE(w.clan[2]->IsPlayer()) << "the clans after the first invalid one stay the computer's";
}

TEST(PlayerChoice, ScenarioTextsAndLevelToggles)
{
    // Scenarios 0 to 3 map to 1084 plus the number. 256 would wrongly give 1084 if the number were
    // cut to a byte.
    const int messages[][2] = {{0, 1084}, {1, 1085}, {2, 1086}, {3, 1087}, {4, -1}, {-1, -1}, {256, -1}};
    for (const auto& m : messages)
        EXPECT_EQ(m[1], GetScenarioTextMessage(m[0])) << m[0];
    // Each row is x, y and the expected level. The edges are inclusive: 652 to 699 is level 0, 704
    // to 747 is level 1, both from y 412 to 435. The gap between them and the pixels just outside
    // give -1.
    const int presses[][3] = {{652, 412, 0}, {699, 435, 0}, {700, 420, -1}, {704, 412, 1}, {747, 435, 1},
                              {748, 420, -1}, {660, 411, -1}, {660, 436, -1}};
    for (const auto& p : presses)
        EXPECT_EQ(p[2], PlayerPanelLevelAt(p[0], p[1])) << p[0] << "," << p[1];
}

}  // namespace
