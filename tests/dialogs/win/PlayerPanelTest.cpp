// The players' clan choice under Wine: castles picked on the map add and drop
// their owners' clans with the card and the list following, a ninth clan is
// refused, the list picks a card, the level toggles, and OK and Cancel hand
// the start-up its notifications (an empty OK asking first).
#include "dialogs/win/PlayerDaimyouSelectDlg.h"
#include "framework/GameDoc.h"
#include "framework/VisualObject.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "runtime/Process.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/dialogs/win/DialogTestApp.h"
#include "tests/support/WorldBuilder.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dlgtest;

// The middle map as a test drives it: the castle it reports is set beforehand.
CShiroHandle g_mapCastle;
// Holds the mode of the latest Attach, and -1 as long as no panel has attached a map.
int g_mapMode = -1;
// Stands in for the map without any window: it reports the castle in g_mapCastle, and PickOnMap
// sends the panel the message that makes it ask.
class CFakeMap : public CCastlePicker {
public:
    BOOL Attach(CWnd*, UINT, int mode) override
    {
        g_mapMode = mode;
        return TRUE;
    }
    CShiroHandle GetSelectedShiro() override { return g_mapCastle; }
};
// Makes a new picker for whoever calls the factory; the tests keep no pointer to it.
CCastlePicker* MakeFakeMap() { return new CFakeMap; }

class CTestPanel : public CPlayerDaimyouSelectDlg {
public:
    CTestPanel() : CPlayerDaimyouSelectDlg(nullptr) {}
    // Gives the picture phase of one level toggle: 1 for the lit one, 0 for the other.
    int LevelPhase(int level) { return (level ? m_level1 : m_level0).GetPicture()->GetPhase(); }
};

class PlayerPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitDialogTests();
        ASSERT_TRUE((frame = OpenTestDocument(doc)) != nullptr);
        recorder = AttachFlowChild<CNoticeRecorder>(*doc);

        world.reset(new WorldBuilder);
        // Clan i owns castles[i], with id 5 * i, so an index names both. Ten clans are more than
        // the eight slots, which the test of the ninth needs.
        for (int i = 0; i < 10; ++i) {
            CBushouHandle head = world->AddGeneral(100 + i, "武田", "信玄", 0);
            clans.push_back(world->AddClan(i, head));
            castles.push_back(world->AddCastle(5 * i, "城", 10 + i, 10, clans.back()));
        }
        // Its id 51 lies past 45, the last one given in the loop.
        unowned = world->AddCastle(51, "空城", 40, 40);
        // A scenario the panel accepts; with scenario 4 it cancels as soon as it is opened.
        CGameStateHandle(0)->SetScenario(1);
        CGameStateHandle(0)->SetBeginnerLevel();
        // Registered before a test calls Open, since the panel attaches its map while it is being
        // created.
        previousPicker = RegisterCastlePicker(MakeFakeMap);
    }
    void TearDown() override
    {
        // Some tests destroy the window themselves, which leaves m_hWnd null. The panel goes
        // before the factory is put back and before the world whose clans it refers to.
        if (panel && panel->m_hWnd)
            panel->DestroyWindow();
        panel.reset();
        RegisterCastlePicker(previousPicker);
        world.reset();
        CloseTestDocument(doc);
    }

    void Open()
    {
        // Replaces an earlier panel, so a test that opens a second one destroys the first one's
        // window beforehand.
        panel.reset(new CTestPanel);
        ASSERT_TRUE(panel->Create(kPlayerPanelTemplate, frame));
    }
    void PickOnMap(CShiroHandle castle)
    {
        // Has to be set before the message, because the panel asks for the castle while handling
        // it. The message is sent, so the choice is up to date on return.
        g_mapCastle = castle;
        ::SendMessageA(panel->m_hWnd, WM_COMMAND, MAKEWPARAM(kPlayerPanelMap, 2), 0);
    }
    // Clan ids in slot order with empty slots left out, so the order of picking shows in the
    // result.
    std::vector<int> Slots() const
    {
        std::vector<int> ids;
        for (int i = 0; i < CPlayerChoice::Slots; ++i) {
            const CDaimyouHandle d = panel->GetChoice().Get(i);
            if (IsValidDaimyou(d))
                ids.push_back(d->GetId());
        }
        return ids;
    }
    // The slot tags of the player list's objects, crest and name per clan.
    std::vector<int> ListTags() const
    {
        std::vector<int> tags;
        CVisualObjectList* list = doc->FindObjectList(kPlayerPanelList);
        if (!list)
            return tags;
        for (POSITION p = list->GetHeadPosition(); p;)
            tags.push_back(static_cast<CVisualObject*>(list->GetNext(p))->GetTag(nullptr));
        // Sorting brings the two tags of a slot together: two clans give {0, 0, 1, 1}, the form
        // Twice builds.
        std::sort(tags.begin(), tags.end());
        return tags;
    }
    bool ScenarioTextShown() const
    {
        return (::GetWindowLongA(::GetDlgItem(panel->m_hWnd, kPlayerPanelScenarioText), GWL_STYLE) & WS_VISIBLE) != 0;
    }

    std::unique_ptr<CVesk5Doc> doc;
    CNoticeRecorder* recorder = nullptr;
    CTestFrame* frame = nullptr;
    std::unique_ptr<WorldBuilder> world;
    std::vector<CDaimyouHandle> clans;
    std::vector<CShiroHandle> castles;
    CShiroHandle unowned;
    std::unique_ptr<CTestPanel> panel;
    CastlePickerFactory previousPicker = nullptr;
    // Answers the message boxes from answers and keeps what they said in texts. A test sets
    // answers before sending the command, since the box opens during that call.
    wintest::CBoxAnswerer boxes;
};

// Builds the expected list tags, as each clan has a crest and a name with the same tag: {0, 1}
// becomes {0, 0, 1, 1}.
std::vector<int> Twice(std::vector<int> v)
{
    std::vector<int> out;
    for (int x : v) {
        out.push_back(x);
        out.push_back(x);
    }
    return out;
}

TEST_F(PlayerPanelTest, MapPicksAddAndDropClansWithTheCardAndListFollowing)
{
    Open();
    EXPECT_EQ(5, g_mapMode) << "the map opens in its choice mode";
    EXPECT_FALSE(panel->IsCardShown());
    EXPECT_TRUE(ScenarioTextShown());

    // Each row starts from the choice the row before it left. The tags are slot numbers and not
    // clan ids, so they stay 0, 1, 2 while the clans in the slots change.
    const struct {
        int castle;  // -1: the unowned castle
        std::vector<int> slots;
        bool card;
        std::vector<int> tags;
    } picks[] = {
        {3, {3}, true, Twice({0})},
        {1, {3, 1}, true, Twice({0, 1})},
        {4, {3, 1, 4}, true, Twice({0, 1, 2})},
        {-1, {3, 1, 4}, true, Twice({0, 1, 2})},   // an unowned castle changes nothing
        {1, {3, 4}, false, Twice({0, 1})},          // a second pick drops it, the later ones move up
        {1, {3, 4, 1}, true, Twice({0, 1, 2})},
    };
    for (const auto& p : picks) {
        PickOnMap(p.castle < 0 ? unowned : castles[size_t(p.castle)]);
        const std::string what = "castle " + std::to_string(p.castle);
        EXPECT_EQ(p.slots, Slots()) << what;
        EXPECT_EQ(p.card, panel->IsCardShown()) << what;
        EXPECT_EQ(!p.card, ScenarioTextShown()) << what;
        EXPECT_EQ(p.tags, ListTags()) << what;
        // The card stays up although the current clan is nobody: the click changed the current
        // clan but neither the choice nor the display.
        if (p.castle < 0) {
            EXPECT_FALSE(IsValidDaimyou(panel->GetCurrent())) << "the unowned castle's owner is nobody";
        }
    }
}

TEST_F(PlayerPanelTest, ANinthClanIsRefusedAndTheListPicksACard)
{
    Open();
    for (int i = 0; i < 9; ++i)
        PickOnMap(castles[size_t(i)]);
    // Nine castles were picked, but clan 8 found the eight slots full.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}), Slots());
    EXPECT_EQ(Twice({0, 1, 2, 3, 4, 5, 6, 7}), ListTags());
    EXPECT_EQ(0, panel->ToggleCurrent()) << "still the ninth";

    // A click on the third row of the list shows that clan's card.
    ::SendMessageA(panel->m_hWnd, WM_COMMAND, MAKEWPARAM(kPlayerPanelList, VOCTRL_LBUTTONDOWN),
                   MAKELPARAM(8, 32 * 2 + 8));
    ASSERT_TRUE(IsValidDaimyou(panel->GetCurrent()));
    // The click was at y = 32 * 2 + 8 = 72; with rows 32 high that is row 2, and slot 2 holds clan
    // 2.
    EXPECT_EQ(2u, panel->GetCurrent()->GetId());
    EXPECT_TRUE(panel->IsCardShown());
    // A click on no row changes nothing.
    ::SendMessageA(panel->m_hWnd, WM_COMMAND, MAKEWPARAM(kPlayerPanelList, VOCTRL_LBUTTONDOWN), MAKELPARAM(100, 250));
    EXPECT_EQ(2u, panel->GetCurrent()->GetId());
}

TEST_F(PlayerPanelTest, AnEmptyOkAsksFirstAndCancelLeavesThePanelAsItWas)
{
    Open();
    boxes.answers = {IDCANCEL};
    ::SendMessageA(panel->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(1u, boxes.texts.size()) << "the question of an empty choice";
    // Refusing the question must not let the start-up go on, so no notice may have gone out.
    EXPECT_TRUE(recorder->notices.empty());
    EXPECT_TRUE(panel->IsWindowEnabled()) << "usable again";
    PickOnMap(castles[6]);
    EXPECT_EQ((std::vector<int>{6}), Slots());

    // Dropped again and OK answered yes: nobody plays.
    PickOnMap(castles[6]);
    boxes.answers = {IDOK};
    ::SendMessageA(panel->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // The texts add up over the test: one from the refused question and one from this one.
    EXPECT_EQ(2u, boxes.texts.size());
    EXPECT_EQ((std::vector<std::vector<int>>{{3, 0, 0}}), recorder->notices);
    EXPECT_EQ(0, CGameStateHandle(0)->CountPlayers());
    for (const CDaimyouHandle& d : clans)
        EXPECT_FALSE(d->IsPlayer());
}

TEST_F(PlayerPanelTest, OkMakesTheChosenClansPlayersAtTheToggledLevel)
{
    // Presses within a case act in turn. A press at x = 710 lights level 1, one at x = 660 level
    // 0, and one at x = 701 hits neither, so the level stays.
    const struct {
        std::vector<POINT> presses;
        bool advanced;
        int lit;
    } cases[] = {
        {{}, false, 0},
        {{{710, 420}}, true, 1},
        {{{710, 420}, {660, 420}}, false, 0},
        {{{710, 420}, {701, 420}}, true, 1},  // between the toggles
    };
    for (const auto& c : cases) {
        // The case before made clans 5 and 2 players, which would hide a failure in this one.
        for (const CDaimyouHandle& d : clans)
            d->ClearPlayer();
        // Starts from the advanced level on purpose: where a case expects the beginner level, it
        // can come only from the panel's OK. The panel itself still opens with level 0 lit.
        CGameStateHandle(0)->SetAdvancedLevel();
        recorder->notices.clear();
        Open();
        EXPECT_EQ(1, panel->LevelPhase(0));
        EXPECT_EQ(0, panel->LevelPhase(1));
        for (const POINT& p : c.presses) {
            ::SendMessageA(panel->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
            ::SendMessageA(panel->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        }
        const std::string what = std::to_string(c.presses.size()) + " presses";
        EXPECT_EQ(c.lit, panel->GetLevel()) << what;
        EXPECT_EQ(c.lit == 0 ? 1 : 0, panel->LevelPhase(0)) << what;
        EXPECT_EQ(c.lit == 1 ? 1 : 0, panel->LevelPhase(1)) << what;
        PickOnMap(castles[5]);
        PickOnMap(castles[2]);
        ::SendMessageA(panel->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(boxes.texts.empty()) << what << ": a choice needs no question";
        EXPECT_EQ((std::vector<std::vector<int>>{{3, 0, 0}}), recorder->notices) << what;
        EXPECT_TRUE(clans[5]->IsPlayer()) << what;
        EXPECT_TRUE(clans[2]->IsPlayer()) << what;
        EXPECT_FALSE(clans[3]->IsPlayer()) << what;
        // Clan 5 was picked before clan 2, so slot 0 follows the order of picking and not that of
        // the ids.
        EXPECT_TRUE(CGameStateHandle(0)->GetPlayerSlot(0) == clans[5]) << what;
        EXPECT_EQ(c.advanced, CGameStateHandle(0)->IsAdvancedLevel() != 0) << what;
        panel->DestroyWindow();
    }
}

TEST_F(PlayerPanelTest, CancelEmptiesTheChoiceAndAnUnknownScenarioCancelsAtOnce)
{
    Open();
    PickOnMap(castles[1]);
    ::SendMessageA(panel->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The panel object still answers after the cancel, and its choice is empty. The notice starts
    // with 4 here, where OK sends 3.
    EXPECT_TRUE(Slots().empty());
    EXPECT_EQ((std::vector<std::vector<int>>{{4, 0, 0}}), recorder->notices);
    EXPECT_FALSE(clans[1]->IsPlayer());
    panel->DestroyWindow();

    recorder->notices.clear();
    // Set before Open, because the panel looks at the scenario while it is being created. The
    // cancel notice then arrives without any command from the test.
    CGameStateHandle(0)->SetScenario(4);
    Open();
    EXPECT_EQ((std::vector<std::vector<int>>{{4, 0, 0}}), recorder->notices);
}

}  // namespace
