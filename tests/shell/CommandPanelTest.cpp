// The command panel's buttons and rows, its header and status icons, the
// information bar's background tiles, and the settings dialog's choices.
#include "records/GameState.h"
#include "shell/CommandPanel.h"
#include "shell/SettingsRules.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Calls the shell's panel, information bar and settings rules directly and compares what they
// return with literal ids, positions and texts. Tests that read game records create a WorldBuilder
// before they use CGameStateHandle(0) or castle handles. The settings tests follow one sequence:
// Load takes the game state into CSettingsChoices, the selections change those choices, and Store
// or Restore finishes. FakeSound writes to the same switch word that Load and Store work with, so
// a test can see a sound change in the state as well as in the log.
TEST(CommandPanelTable, EntriesAndSubCounts)
{
    const CMainCommandTable table;
    EXPECT_EQ(8, table.GetLargestSubCount());
    // Position 0 is the category's own entry and its sub-commands follow from 1, so count + 1 is
    // the first position without an entry: category 3 has 6 sub-commands and position 7 gives
    // null.
    const int subCounts[CMainCommandTable::CategoryCount] = {0, 0, 0, 6, 7, 8, 2, 3, 5};
    for (int c = 0; c < CMainCommandTable::CategoryCount; ++c) {
        EXPECT_EQ(subCounts[c], table.GetSubCount(c)) << "category " << c;
        EXPECT_EQ(subCounts[c] > 0, table.HasSubCommands(c)) << "category " << c;
        EXPECT_EQ(nullptr, table.GetEntry(c, subCounts[c] + 1)) << "past the end of category " << c;
    }
    EXPECT_EQ(nullptr, table.GetEntry(-1, 0));
    EXPECT_EQ(nullptr, table.GetEntry(9, 0));
    EXPECT_EQ(0, table.GetSubCount(9));
    ASSERT_NE(nullptr, table.GetEntry(7, 3));
    EXPECT_EQ(32865, table.GetEntry(7, 3)->commandId);
    EXPECT_STREQ("委任", table.GetEntry(7, 3)->label);
    ASSERT_NE(nullptr, table.GetEntry(6, 0));
    EXPECT_EQ(32866, table.GetEntry(6, 0)->commandId);
}

TEST(CommandPanelRows, PressesPostTheirIdsAndSizeThePanel)
{
    struct Step {
        int category, position;
        int posted;
        PanelRows rows;
        int open;
    };
    // The steps run in order on one CCommandPanelRows, so an expectation depends on the steps
    // before it: the second press of category 3 closes the row because the first one opened it. A
    // posted id of 0 means that nothing is posted, and an open category of -1 that no row is open.
    const Step steps[] = {
        {0, 0, 32800, PanelRows::One, -1},   // 軍團 at once
        {1, 0, 32811, PanelRows::One, -1},   // 開發
        {2, 0, 32812, PanelRows::One, -1},   // 建設
        {3, 0, 0, PanelRows::Full, 3},       // 謀略 opens
        {3, 0, 0, PanelRows::One, -1},       // and closes again
        {3, 0, 0, PanelRows::Full, 3},
        {4, 0, 0, PanelRows::Full, 4},       // 外交 replaces it
        {4, 7, 32847, PanelRows::One, -1},   // a sub-command posts and closes
        {8, 0, 0, PanelRows::Full, 8},
        {0, 0, 32800, PanelRows::One, -1},   // a direct command closes the row too
        {5, 9, 0, PanelRows::One, -1},       // no such entry
    };
    CCommandPanelRows rows;
    rows.ShowRows(true);
    int i = 0;
    for (const Step& s : steps) {
        const CCommandPanelRows::Press press = rows.OnButton(s.category, s.position);
        EXPECT_EQ(s.posted, press.postId) << "step " << i;
        EXPECT_EQ(s.rows, rows.GetRows()) << "step " << i;
        EXPECT_EQ(s.open, rows.GetOpenCategory()) << "step " << i;
        ++i;
    }
    // Category 3 is opened first so that hiding the rows has an open category to forget; the
    // closing check would hold trivially otherwise.
    rows.OnButton(3, 0);
    rows.ShowRows(false);
    EXPECT_EQ(PanelRows::None, rows.GetRows());
    EXPECT_EQ(-1, rows.GetOpenCategory());
}

TEST(CommandPanelRows, HeightsOfTheThreeRowStates)
{
    // With a full height of 300 and a row of 40, one row gives 300 - 40 = 260, and no rows gives
    // 204, another 56 less.
    EXPECT_EQ(300, CommandPanelHeight(PanelRows::Full, 300, 40));
    EXPECT_EQ(260, CommandPanelHeight(PanelRows::One, 300, 40));
    EXPECT_EQ(204, CommandPanelHeight(PanelRows::None, 300, 40));
}

// Writes a place as part:picture@x,y with blanks between places, so that a whole layout, its order
// included, is compared as one string. An empty list gives an empty string.
std::string Describe(const std::vector<HeaderPlace>& places)
{
    std::string s;
    for (const HeaderPlace& p : places)
        s += (s.empty() ? "" : " ") + std::to_string(static_cast<int>(p.part)) + ":" + std::to_string(p.picture) + "@"
             + std::to_string(p.x) + "," + std::to_string(p.y);
    return s;
}

TEST(CommandPanelHeader, PlacesByModeAndTies)
{
    // The alliance and marriage icons fill slots from x 292: with both ties they stand at 292 and
    // 320, while marriage alone moves up to 292. Mode 2 shows neither even when both ties are set,
    // and mode -1 places nothing.
    struct Case {
        int mode;
        bool allied, married;
        const char* places;
    };
    // Parts: 0 crest, 1 clan, 2 prestige, 3 friendship, 4 alliance, 5 marriage, 6 picture, 7 text.
    const Case cases[] = {
        {0, false, false, "0:-1@8,4 1:-1@40,8 2:-1@172,8"},
        {1, false, false, "0:-1@8,4 1:-1@40,8 2:-1@172,8 3:-1@256,8"},
        {1, true, true, "0:-1@8,4 1:-1@40,8 2:-1@172,8 3:-1@256,8 4:432@292,4 5:433@320,4"},
        {1, false, true, "0:-1@8,4 1:-1@40,8 2:-1@172,8 3:-1@256,8 5:433@292,4"},
        {0, true, false, "0:-1@8,4 1:-1@40,8 2:-1@172,8 4:432@292,4"},
        {2, true, true, "6:1114@8,4 7:-1@40,8"},
        {3, false, false, "6:1115@8,4"},
        {-1, true, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.places, Describe(CommandPanelHeaderPlaces(c.mode, {c.allied, c.married}))) << "mode " << c.mode;
    // The last two rows are modes outside 0 to 3, which share background 578.
    const int backgrounds[][2] = {{0, 580}, {1, 579}, {2, 577}, {3, 577}, {-1, 578}, {7, 578}};
    for (const auto& b : backgrounds)
        EXPECT_EQ(b[1], CommandPanelHeaderBackground(b[0])) << "mode " << b[0];
}

TEST(CommandPanelStatusIcons, FillInTheirOrder)
{
    StatusIconFacts all;
    all.idleRonin = 2;
    all.merchant = all.typhoon = all.delegated = true;
    all.policy = "內政";
    all.target = "岐阜城";
    const std::vector<StatusIcon> icons = CollectStatusIcons(all);
    // The size is asserted before the loop indexes the icons, so a missing icon ends the test
    // instead of reading past the vector.
    ASSERT_EQ(4u, icons.size());
    const int pictures[] = {431, 440, 443, 402};
    const char* texts[] = {"城中有2個浪人。", "商人來了。", "遭到颱風侵襲。", "內政委任 : 岐阜城"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pictures[i], icons[i].picture) << "slot " << i;
        EXPECT_STREQ(texts[i], icons[i].text) << "slot " << i;
    }

    // Without ronin or a merchant the typhoon icon moves from slot 2 to slot 0: slots are packed,
    // not reserved for a kind. The target is left unset to get the placeholder text.
    StatusIconFacts some;
    some.typhoon = some.delegated = true;
    some.policy = "支援";
    const std::vector<StatusIcon> two = CollectStatusIcons(some);
    ASSERT_EQ(2u, two.size());
    EXPECT_EQ(443, two[0].picture) << "the first free slot";
    EXPECT_STREQ("支援委任 : ？？", two[1].text) << "no valid target";
    EXPECT_TRUE(CollectStatusIcons(StatusIconFacts()).empty());
}

TEST(InfoBarBackground, TilesBetweenTheEndsAndStopsWithoutAWidth)
{
    // Tiles start at the second argument and step by the third while they begin left of the first
    // minus the fourth. Here the limit is 400 - 120 = 280, so 250 is the last start although that
    // tile reaches 300. The extra parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    EXPECT_EQ((std::vector<int>{100, 150, 200, 250}), InfoBarTiles(400, 100, 50, 120));
    EXPECT_EQ((std::vector<int>{10, 40}), InfoBarTiles(80, 10, 30, 10)) << "the last tile may run under the right end";
    EXPECT_TRUE(InfoBarTiles(200, 100, 50, 120).empty()) << "no room between the ends";
    EXPECT_TRUE(InfoBarTiles(800, 100, 0, 120).empty()) << "a tile without width would never advance";
    EXPECT_TRUE(InfoBarTiles(800, 100, -3, 120).empty());
}

// ---- settings

class FakeSound : public CSettingsSound {
public:
    // Keeps a reference, so the state has to outlive the fake.
    explicit FakeSound(CGameState& state) : m_state(state) {}
    bool IsMusicAvailable() override { return music; }
    bool IsEffectsAvailable() override { return effects; }
    // Passes the availability flag as the new value: without a device, switching on clears the
    // bit, yet the call is still logged.
    void MusicOn() override { Switch(0x0002, music, "music on"); }
    void MusicOff() override { Switch(0x0002, false, "music off"); }
    void EffectsOn() override { Switch(0x0001, effects, "effects on"); }
    void EffectsOff() override { Switch(0x0001, false, "effects off"); }
    void PlaySample() override { log += "sample;"; }

    bool music = true, effects = true;
    std::string log;

private:
    // Changes one bit and keeps the rest of the word, then logs the call whatever the result. From
    // 0x0003, MusicOff leaves 0x0001.
    void Switch(unsigned bit, bool on, const char* what)
    {
        m_state.SetSwitchWord(on ? (m_state.GetSwitchWord() | bit) : (m_state.GetSwitchWord() & ~bit));
        log += what;
        log += ";";
    }
    CGameState& m_state;
};

TEST(SettingsClicks, AreasChooseRowsAndValues)
{
    struct Case {
        int x, y;
        SettingsClick::Kind kind;
        int row, value;
    };
    // Both 96,32 and 119,55 hit music on but x 120 does not, so the right edge is exclusive. In
    // row 2 the values do not follow the columns: x 160 is value 2 and x 220 is value 1.
    const Case cases[] = {
        {96, 32, SettingsClick::MusicOn, -1, -1},    {119, 55, SettingsClick::MusicOn, -1, -1},
        {120, 40, SettingsClick::None, -1, -1},      {124, 32, SettingsClick::MusicOff, -1, -1},
        {100, 70, SettingsClick::EffectsOn, -1, -1}, {130, 70, SettingsClick::EffectsOff, -1, -1},
        {260, 40, SettingsClick::Option, 0, 0},      {290, 40, SettingsClick::Option, 0, 1},
        {320, 70, SettingsClick::Option, 1, 2},      {160, 110, SettingsClick::Option, 2, 2},
        {220, 110, SettingsClick::Option, 2, 1},     {280, 110, SettingsClick::None, -1, -1},
        {280, 140, SettingsClick::Option, 3, 3},     {96, 156, SettingsClick::None, -1, -1},
    };
    for (const Case& c : cases) {
        const SettingsClick click = SettingsClickAt(c.x, c.y);
        EXPECT_EQ(c.kind, click.kind) << c.x << "," << c.y;
        EXPECT_EQ(c.row, click.row) << c.x << "," << c.y;
        EXPECT_EQ(c.value, click.value) << c.x << "," << c.y;
    }
}

TEST(SettingsChoices, StoredValuesWithoutAnIndicatorLightNoneAndAreKept)
{
    WorldBuilder b;
    // The handle is a temporary; the reference goes to the record behind it and is used for the
    // rest of the test.
    CGameState& state = *CGameStateHandle(0).operator->();
    // Map 2, wait 3, player battle 3, computer battle 9.
    state.SetSwitchWord(0x9000 | 0x0300 | 0x0030 | 0x0008);
    FakeSound sound(state);
    CSettingsChoices choices;
    choices.Load(state, sound);
    EXPECT_EQ(5611, SettingsIndicatorId(0, choices.Get(0))) << "the hidden map indicator";
    EXPECT_EQ(-1, SettingsIndicatorId(1, choices.Get(1)));
    EXPECT_EQ(-1, SettingsIndicatorId(2, choices.Get(2))) << "a player battle of 3 has no control";
    EXPECT_EQ(-1, SettingsIndicatorId(3, choices.Get(3))) << "computer battles above 3 light none";
    // Store reports whether the map display changed, not whether anything was written. The four
    // reads below check that values without an indicator come back unaltered.
    EXPECT_FALSE(choices.Store(state, sound)) << "the map display did not change";
    EXPECT_EQ(2, state.GetAmbientSetting());
    EXPECT_EQ(3, state.GetMessageSpeed());
    EXPECT_EQ(3, state.GetPlayerBattleMode());
    EXPECT_EQ(9, state.GetOtherBattleMode());

    // A choice from an unlit row lights its indicator and unlights nothing.
    const CSettingsChoices::Change change = choices.Select(2, 1);
    EXPECT_EQ(-1, change.unlit);
    EXPECT_EQ(5872, change.lit);
    choices.Store(state, sound);
    EXPECT_EQ(1, state.GetPlayerBattleMode());
}

TEST(SettingsChoices, SelectingAndStoringTheMapDisplay)
{
    WorldBuilder b;
    CGameState& state = *CGameStateHandle(0).operator->();
    state.SetSwitchWord(0);
    FakeSound sound(state);
    CSettingsChoices choices;
    choices.Load(state, sound);
    EXPECT_EQ(-1, choices.Select(0, 0).lit) << "the lit position again repaints nothing";
    const CSettingsChoices::Change change = choices.Select(0, 1);
    EXPECT_EQ(5250, change.unlit);
    EXPECT_EQ(5251, change.lit);
    EXPECT_TRUE(choices.Store(state, sound)) << "a new map display refreshes the map";
    EXPECT_EQ(1, state.GetAmbientSetting());

    // The value is set behind the choices' back, so they have to be loaded again before the next
    // selection.
    state.SetAmbientSetting(2);
    choices.Load(state, sound);
    EXPECT_EQ(-1, choices.Select(0, 1).lit) << "the hidden position counts as the second";
    // Leaving the hidden position unlights its own indicator 5611, not the 5251 of the second
    // position it counts as.
    const CSettingsChoices::Change back = choices.Select(0, 0);
    EXPECT_EQ(5611, back.unlit);
    EXPECT_EQ(5250, back.lit);
}

TEST(SettingsChoices, CancelPutsMusicAndEffectsBack)
{
    WorldBuilder b;
    CGameState& state = *CGameStateHandle(0).operator->();
    state.SetSwitchWord(0x0003);
    FakeSound sound(state);
    CSettingsChoices choices;
    choices.Load(state, sound);
    choices.StartTrying(sound);
    choices.SetMusic(false, sound);
    choices.SetEffects(false, sound);
    EXPECT_EQ(0u, state.GetSwitchWord() & 0x0002) << "music stops while trying";
    choices.Restore(sound);
    EXPECT_EQ(0x0003u, state.GetSwitchWord() & 0x0003);
    // The first two entries are logged before music is tried off. SetEffects(false) adds no entry,
    // and Restore adds the last two.
    EXPECT_EQ("music on;effects on;music off;music on;effects on;", sound.log);

    // Effects switched on again play a sample; OK keeps what was chosen.
    sound.log.clear();
    choices.SetEffects(true, sound);
    EXPECT_EQ("sample;", sound.log);
    choices.SetMusic(false, sound);
    choices.Store(state, sound);
    EXPECT_EQ(0x0001u, state.GetSwitchWord() & 0x0003);
}

TEST(SettingsChoices, WithoutDevicesTheSwitchesStayOff)
{
    WorldBuilder b;
    CGameState& state = *CGameStateHandle(0).operator->();
    state.SetSwitchWord(0x0003);
    FakeSound sound(state);
    // Both bits are set in the switch word, so a false from IsMusic after Load comes from the
    // missing device and not from the stored setting.
    sound.music = sound.effects = false;
    CSettingsChoices choices;
    choices.Load(state, sound);
    EXPECT_FALSE(choices.IsMusic());
    choices.SetMusic(true, sound);
    choices.SetEffects(true, sound);
    EXPECT_FALSE(choices.IsMusic());
    EXPECT_FALSE(choices.IsEffects());
    EXPECT_EQ("", sound.log) << "nothing played";
}

}  // namespace

namespace {

TEST(InfoBarLabels, ClanAndCastleTexts)
{
    WorldBuilder b;
    b.BuildStandard();
    b.AddProvince(2, "美濃");
    CShiroHandle empty = b.AddCastle(12, "空城", 90, 90);
    CShiroHandle held = b.AddCastle(13, "砦", 92, 92);
    b.AddGeneral(30, "雜賀", "孫一", BUSHOU_INDEPENDENT, held);
    // The third case below relies on this: a castle without a clan reads as independent only
    // through its lord, otherwise as ungoverned like the empty one.
    ASSERT_TRUE(held->HasIndependentLord());

    EXPECT_STREQ("織田家 織田信長", InfoBarDaimyouText(b.oda));
    EXPECT_STREQ("", InfoBarDaimyouText(CDaimyouHandle()));
    struct Case {
        CMapPoint point;
        CString text;
    };
    // Castle names come from GetFullName, so these cases check the owner prefix and the lookup by
    // point, not the naming itself.
    const Case cases[] = {
        {b.odaMain->GetPosition(), CString("織田家 ") + b.odaMain->GetFullName()},
        {empty->GetPosition(), CString("未統治 ") + empty->GetFullName()},
        {held->GetPosition(), CString("獨立勢力 ") + held->GetFullName()},
        {CMapPoint(-1, -1), CString("")},
        {CMapPoint(200, 3), CString("")},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, InfoBarCellText(c.point)) << c.point.x << "," << c.point.y;
}

}  // namespace
