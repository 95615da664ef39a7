// The main map's menu: which ids the view passes on and which it carries out,
// the enable and check rules, the headquarters and wait posts, and the
// registration of windows other parts bring.
#include "map/MainMapMenu.h"

#include "commands/PlayerTurnProcess.h"
#include "map/MainMapArea.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Calls the main map's menu functions directly, mostly from tables that pair a command id or a
// menu state with the expected answer. Commands are compared as the words Name gives them, so a
// failure prints a name in place of an enum number. Tests that need clans and castles build a
// world of their own and change it step by step. The window registry outlives a single test, so
// the test that fills it also empties it.
const char* Name(MainMapCommand c)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a command is added. Without a case of its own, such a command comes out as the
    // question mark below.
    switch (c) {
    case MainMapCommand::None: return "none";
    case MainMapCommand::Posted: return "posted";
    case MainMapCommand::Load: return "load";
    case MainMapCommand::Save: return "save";
    case MainMapCommand::Wait: return "wait";
    case MainMapCommand::Headquarters: return "headquarters";
    case MainMapCommand::Influence: return "influence";
    case MainMapCommand::Border: return "border";
    case MainMapCommand::SmallMap: return "small map";
    case MainMapCommand::MiddleMap: return "middle map";
    case MainMapCommand::IdleGenerals: return "idle generals";
    }
    return "?";
}

TEST(MainMapMenu, EachItemGoesToItsHandler)
{
    // Many ids are paired with a neighbour that must be refused: 32800 is posted and 32801 is not,
    // 32929 is posted and 32930 is not. A range test that is off by one fails on such a pair.
    const struct {
        unsigned id;
        MainMapCommand expected;
    } cases[] = {
        {32800, MainMapCommand::Posted}, {32811, MainMapCommand::Posted}, {32812, MainMapCommand::Posted},
        {32830, MainMapCommand::Posted},  // a panel group without a menu item
        {32836, MainMapCommand::Posted}, {32847, MainMapCommand::Posted}, {32858, MainMapCommand::Posted},
        {32870, MainMapCommand::Posted}, {32875, MainMapCommand::Posted}, {32921, MainMapCommand::Posted},
        {32929, MainMapCommand::Posted},
        {32901, MainMapCommand::Load}, {32902, MainMapCommand::Save}, {32905, MainMapCommand::Wait},
        {32945, MainMapCommand::Headquarters}, {32941, MainMapCommand::Influence},
        {32943, MainMapCommand::Border}, {32946, MainMapCommand::SmallMap}, {32947, MainMapCommand::MiddleMap},
        {32944, MainMapCommand::IdleGenerals},
        // The frame's and the document's own, and ids in the gaps.
        {32903, MainMapCommand::None}, {32904, MainMapCommand::None}, {32907, MainMapCommand::None},
        {32908, MainMapCommand::None}, {57665, MainMapCommand::None}, {57664, MainMapCommand::None},
        {32801, MainMapCommand::None}, {32810, MainMapCommand::None}, {32848, MainMapCommand::None},
        {32859, MainMapCommand::None}, {32866, MainMapCommand::None}, {32876, MainMapCommand::None},
        {32920, MainMapCommand::None}, {32930, MainMapCommand::None}, {32942, MainMapCommand::None},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Name(c.expected), Name(ClassifyMainMapCommand(c.id))) << c.id;
}

TEST(MainMapMenu, PostsExactlyWhatThePlayersTurnCarriesOut)
{
    // Five ids pass: 32830, 32840, 32850, 32860 and 32870.
    const auto isGroup = [](unsigned id) { return id >= 32830 && id <= 32870 && id % 10 == 0; };
    for (unsigned id = 32790; id <= 32960; ++id) {
        PlayerCommand command;
        int kind = 0;
        const bool turnKnows = LookUpPlayerCommand(id, command, kind) ||
            (id >= kIdFirstInfoList && id <= kIdLastInfoList) || isGroup(id);
        // Comparing the two answers checks both directions: an id posted but unknown to the turn
        // fails, and so does one the turn knows but the menu holds back.
        EXPECT_EQ(turnKnows, ClassifyMainMapCommand(id) == MainMapCommand::Posted) << id;
    }
}

TEST(MainMapMenu, EnableAndCheckRules)
{
    // The next four states are copies with one field changed, so a different answer can be put
    // down to that field.
    MainMapMenuState computer;  // a computer clan's turn
    computer.savedGameExists = true;
    MainMapMenuState player = computer;
    player.playerTurn = true;
    MainMapMenuState marked = player;
    marked.markersShown = true;
    MainMapMenuState noSaves = player;
    noSaves.savedGameExists = false;
    MainMapMenuState toggles = player;
    toggles.influence = true;
    MainMapMenuState influenceOnly;
    influenceOnly.influence = true;

    // Commands, lists, saving and waiting are refused in a computer's turn or while marks show.
    // Loading needs the player's turn and a saved game but ignores the marks. The two map toggles
    // stay enabled in each row here.
    const struct {
        const char* what;
        // A reference, so the states above must outlive the table.
        const MainMapMenuState& state;
        unsigned id;
        bool ruled, enabled;
        // 1 is checked, 0 is unchecked and -1 means the item has no check mark to set.
        int check;
    } cases[] = {
        {"command in the player's turn", player, 32800, true, true, -1},
        {"command in a computer's turn", computer, 32800, true, false, -1},
        {"command while marks show", marked, 32853, true, false, -1},
        {"list while marks show", marked, 32921, true, false, -1},
        {"save in a computer's turn", computer, 32902, true, false, -1},
        {"save while marks show", marked, 32902, true, false, -1},
        {"wait in a computer's turn", computer, 32905, true, false, -1},
        {"wait while marks show", marked, 32905, true, false, -1},
        {"headquarters in a computer's turn", computer, 32945, true, false, -1},
        {"middle map in a computer's turn", computer, 32947, true, false, -1},
        {"idle generals while marks show", marked, 32944, true, false, -1},
        {"wait in the player's turn", player, 32905, true, true, -1},
        {"load in the player's turn", player, 32901, true, true, -1},
        {"load without a saved game", noSaves, 32901, true, false, -1},
        {"load in a computer's turn", computer, 32901, true, false, -1},
        {"load while marks show", marked, 32901, true, true, -1},
        {"influence on in a computer's turn", influenceOnly, 32941, true, true, 1},
        {"influence off", player, 32941, true, true, 0},
        {"border off while influence on", toggles, 32943, true, true, 0},
        {"border while marks show", marked, 32943, true, true, 0},
        {"small map has no rule", computer, 32946, false, false, -1},
        {"the frame's items are not the view's", player, 32903, false, false, -1},
    };
    for (const auto& c : cases) {
        const MainMapItemState s = GetMainMapItemState(c.id, c.state);
        EXPECT_EQ(c.ruled, s.ruled) << c.what;
        // Without a rule the enabled value means nothing, so the false in those rows is not
        // compared.
        if (s.ruled) {
            EXPECT_EQ(c.enabled, s.enabled) << c.what;
        }
        EXPECT_EQ(c.check, s.check) << c.what;
    }
}

TEST(MainMapMenu, HeadquartersPostNeedsAValidCastle)
{
    WorldBuilder b;
    b.BuildStandard();
    MapPost post;
    ASSERT_TRUE(MakeHeadquartersPost(b.oda, post));
    const CShiroHandle hq = b.oda->GetHeadquarters();
    ASSERT_TRUE(IsValidShiro(hq));
    EXPECT_EQ(kMapGoToCell, post.code);
    EXPECT_EQ(static_cast<int32_t>(PackMapCell(hq->GetPosition())), post.a);
    EXPECT_EQ(0, post.b);

    MapPost untouched;
    // A marker value: if it is still there after the refused calls, they left the caller's post
    // alone.
    untouched.code = 77;
    EXPECT_FALSE(MakeHeadquartersPost(CDaimyouHandle(), untouched)) << "no turn clan";
    // This spoils the clan for the rest of the test, so the successful post has to be checked
    // before it.
    b.oda->SetGeneral(CBushouHandle());
    EXPECT_FALSE(MakeHeadquartersPost(b.oda, untouched)) << "a clan without a head";
    EXPECT_EQ(77, untouched.code);

    // The same post as a plain right press on the map: code kMapRightPress with 1 and 0.
    const MapPost wait = MakeWaitPost();
    EXPECT_EQ(kMapRightPress, wait.code);
    EXPECT_EQ(1, wait.a);
    EXPECT_EQ(0, wait.b);
}

TEST(MainMapMenu, PlayerTurnNeedsAValidPlayerClan)
{
    WorldBuilder b;
    b.BuildStandard();
    EXPECT_FALSE(IsPlayerTurn(CDaimyouHandle()));
    EXPECT_FALSE(IsPlayerTurn(b.takeda));
    b.takeda->SetPlayer();
    EXPECT_TRUE(IsPlayerTurn(b.takeda));
}

TEST(MainMapMenu, WindowsOfOtherPartsOpenOnlyOnceRegistered)
{
    EXPECT_EQ(nullptr, GetMainMapWindow(MainMapWindow::MiddleMap));
    EXPECT_EQ(nullptr, GetMainMapWindow(MainMapWindow::IdleGenerals));
    // Any runtime class will do, because the registry is only asked to hand the pointer back and
    // no window is created.
    const CRuntimeClass* cls = CRuntimeClass::FromName("CObject");
    ASSERT_NE(nullptr, cls);
    // Registering returns the class that was there before, here none.
    EXPECT_EQ(nullptr, RegisterMainMapWindow(MainMapWindow::MiddleMap, cls));
    EXPECT_EQ(cls, GetMainMapWindow(MainMapWindow::MiddleMap));
    EXPECT_EQ(nullptr, GetMainMapWindow(MainMapWindow::IdleGenerals)) << "each window on its own";
    // Registering null empties the entry, which also leaves the registry clean for other tests.
    EXPECT_EQ(cls, RegisterMainMapWindow(MainMapWindow::MiddleMap, nullptr));
    EXPECT_EQ(nullptr, GetMainMapWindow(MainMapWindow::MiddleMap));
    EXPECT_EQ(nullptr, RegisterMainMapWindow(MainMapWindow::Count, cls)) << "no such window";
}

}  // namespace
