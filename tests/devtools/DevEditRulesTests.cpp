// The developer editors' rules on a built world: names cut to the eight
// bytes the records keep, only what the developer changed written back,
// treasure bonuses left with the treasures, the maximum righteousness before
// the righteousness, untouched out-of-range values kept, and the world
// consistent after an edit.
#include "devtools/DevEditRules.h"
#include "records/Daimyou.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldInvariants.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The limit counts bytes, not characters, and a two-byte character is kept whole or dropped. For
// "abc一二三" three letters and two characters take 3 + 4 = 7 bytes; the third character would need
// bytes 8 and 9, so the result stays at seven.
TEST(DevNames, CutToEightBytesAtACharacterBoundary)
{
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"織田", "織田"},
        {"abcdefghij", "abcdefgh"},
        {"一二三四五", "一二三四"},  // four Big5 characters fill the eight bytes
        {"abc一二三", "abc一二"},   // the third character would cut
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.kept), std::string(CutDevName(c.typed))) << c.typed;
}

// One message after both calls shows that the accepted name reports nothing and that the refusal
// both returns false and tells the developer why.
TEST(DevNames, AFullWidthSpaceIsRefusedWithItsReason)
{
    RecordingSink sink;
    ScopedSink scoped(sink);
    EXPECT_TRUE(CheckDevNamePart("信長"));
    EXPECT_FALSE(CheckDevNamePart("信　長"));
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_EQ("命名時不能使用全形空格。", sink.messages[0].text);
}

TEST(DevInputs, MapCellsAndFlagWord)
{
    // The cells lie on both sides of each edge: x runs from 0 to 199 and y from 0 to 169, so 200
    // and 170 are the first values refused.
    const struct {
        int x, y;
        bool on;
    } cells[] = {{0, 0, true}, {199, 169, true}, {200, 0, false}, {0, 170, false}, {-1, 5, false}, {5, -1, false}};
    for (const auto& c : cells)
        EXPECT_EQ(c.on, IsDevMapCell(c.x, c.y)) << c.x << "," << c.y;

    int checks[32] = {};
    EXPECT_EQ(0u, DevFlagWord(checks));
    // Box i sets bit i, and any nonzero state counts as one set bit: the 2 in box 5 gives 0x20,
    // not 0x40. With bits 0 and 31 the word is 0x80000021.
    checks[0] = 1, checks[5] = 2, checks[31] = 1;
    EXPECT_EQ(0x80000021u, DevFlagWord(checks));
}

TEST(DevInputs, RankTitleByMeritKeepsTheTopTitleFromTwoHundredFifty)
{
    const struct {
        int merit;
        const char* title;
    } cases[] = {{0, "步兵頭"}, {49, "步兵頭"}, {50, "侍大將"}, {149, "部將"}, {200, "家老"},
                 {299, "宿老"}, {300, "宿老"}, {999, "宿老"}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.title, DevRankTitle(false, c.merit)) << c.merit;
    // The first argument overrides merit: 10 alone would give the lowest title.
    EXPECT_STREQ("大名", DevRankTitle(true, 10));
}

class DevEditors : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    WorldBuilder b;
    RecordingSink sink;
    // Declared after the sink it refers to, so it is built later and destroyed first.
    ScopedSink scoped{sink};
};

TEST_F(DevEditors, CastleEditWritesOnlyWhatChanged)
{
    CShiroHandle castle = b.odaMain;
    // Gold is set past the slider's end so that the value shown differs from the record. Writing
    // the shown value back would turn 60000 into 50000 without the developer touching it.
    castle->SetGold(60000);  // beyond the slider's 50000
    castle->SetRations(1234);
    // Cannons belong to the clan, not the castle; the editor reads and writes them through the
    // castle's owner.
    b.oda->SetCannons(7);
    const DevShiroValues shown = ReadDevShiro(castle);
    EXPECT_EQ(50000, shown.numbers[kDevShiroGold]) << "the slider shows its end";
    EXPECT_EQ(7, shown.numbers[kDevShiroCannons]);

    DevShiroValues edited = shown;
    edited.numbers[kDevShiroRations] = 2000;
    edited.numbers[kDevShiroCannons] = 9;
    edited.name = "新城名字很長";
    // Each field is compared between the two value sets. Gold is 50000 in both, so the record is
    // left alone, while rations, cannons and name differ and are written.
    StoreDevShiro(castle, shown, edited);
    EXPECT_EQ(60000, castle->GetGold()) << "untouched, not clamped";
    EXPECT_EQ(2000, castle->GetRations());
    EXPECT_EQ(9, b.oda->GetCannons());
    EXPECT_STREQ("新城名字", castle->GetName()) << "eight bytes";
    EXPECT_EQ("", CheckWorldInvariants(b.World()));
}

TEST_F(DevEditors, CastleWithoutOwnerShowsNoCannonsAndStoresNone)
{
    // No house is passed, so there is no clan to take the cannons edited below.
    CShiroHandle lone = b.AddCastle(40, "孤城", 90, 90);
    const int cannons = b.oda->GetCannons();
    DevShiroValues shown = ReadDevShiro(lone);
    EXPECT_EQ(0, shown.numbers[kDevShiroCannons]);
    DevShiroValues edited = shown;
    edited.numbers[kDevShiroCannons] = 50;
    StoreDevShiro(lone, shown, edited);
    EXPECT_EQ(cannons, b.oda->GetCannons());
}

TEST_F(DevEditors, CastleNameClashesCountEveryOtherCastle)
{
    CShiroHandle a = b.AddCastle(41, "同名", 91, 90);
    b.AddCastle(42, "同名", 92, 90);
    // Both castles get title 0 because a clash needs the same name and the same title; the last
    // check asks for title 1 and finds none.
    a->SetTitle(0);
    CShiroHandle(42)->SetTitle(0);
    EXPECT_EQ(2, CountDevShiroNameClashes(b.odaMain, "同名", 0));
    EXPECT_EQ(1, CountDevShiroNameClashes(a, "同名", 0)) << "the edited castle itself does not count";
    EXPECT_EQ(0, CountDevShiroNameClashes(b.odaMain, "同名", 1));
}

TEST_F(DevEditors, GeneralEditLeavesTreasureBonusesWithTheTreasure)
{
    CBushouHandle g = b.odaRetainer;
    g->SetPolitics(95);
    CItemHandle hoe = b.AddTreasure(5, "鍬", 15, 1);  // politics and agriculture
    hoe->SetAmounts(10, 1);
    g->GiveTreasure(hoe);
    // Clears the general's own skill, so the one the sheet shows can come only from the treasure.
    g->ClearAgricultureSkill();
    ASSERT_EQ(105, g->GetPolitics());

    const DevBushouValues shown = ReadDevBushou(g);
    EXPECT_EQ(100, shown.sliders[kDevBushouPolitics]) << "the slider's end";
    EXPECT_TRUE(shown.flags[8]) << "the treasure's agriculture skill shows";

    DevBushouValues edited = shown;
    StoreDevBushou(g, shown, edited);
    EXPECT_EQ(95, g->GetPolitics(1)) << "an untouched value keeps the record's own";
    // With its effect removed, the treasure no longer lends the skill; had the store copied the
    // shown flag into the record, the general would still have it.
    hoe->SetEffectKind(0);
    g->RecomputeTreasureBonus();
    EXPECT_FALSE(g->HasAgricultureSkill()) << "the treasure's skill is not baked in";

    hoe->SetEffectKind(15);
    g->RecomputeTreasureBonus();
    edited.sliders[kDevBushouPolitics] = 90;
    StoreDevBushou(g, shown, edited);
    // The slider sets the total, so the treasure's 10 is taken off before storing: 90 shown leaves
    // 80 in the record, which GetPolitics(1) returns.
    EXPECT_EQ(90, g->GetPolitics()) << "what the developer set is what shows";
    EXPECT_EQ(80, g->GetPolitics(1));
    EXPECT_EQ("", CheckWorldInvariants(b.World()));
}

TEST_F(DevEditors, GeneralEditStoresTheMaximumBeforeTheRighteousness)
{
    CBushouHandle g = b.odaRetainer;
    g->SetMaxRighteousnessBase(40);
    g->SetRighteousness(30);
    const DevBushouValues shown = ReadDevBushou(g);
    DevBushouValues edited = shown;
    // Both values rise past the old maximum of 40. Storing righteousness first would clamp 80 to
    // 40.
    edited.sliders[kDevBushouMaxRighteousness] = 90;
    edited.sliders[kDevBushouRighteousness] = 80;
    StoreDevBushou(g, shown, edited);
    EXPECT_EQ(90, g->GetMaxRighteousness());
    EXPECT_EQ(80, g->GetRighteousness()) << "clamped against the new maximum, not the old";
}

TEST_F(DevEditors, GeneralEditKeepsAnOutOfRangeAptitudeAndUnselectedChoices)
{
    CBushouHandle g = b.odaRetainer;
    g->SetNavyAptitude(7);
    g->SetTone(3);
    const DevBushouValues shown = ReadDevBushou(g);
    const int navy = g->GetRawNavyAptitude();
    ASSERT_EQ(7, navy);
    // Aptitude 7 has no button, so it reads as -1. It is still -1 in the edited set, which counts
    // as unchanged and keeps the 7.
    EXPECT_EQ(-1, shown.aptitudes[3]) << "no button of the group";
    DevBushouValues edited = shown;
    edited.aptitudes[0] = 5;
    edited.choices[kDevChoiceTone] = 6;
    StoreDevBushou(g, shown, edited);
    EXPECT_EQ(navy, g->GetRawNavyAptitude()) << "not written as 0";
    EXPECT_EQ(5, g->GetRawInfantryAptitude());
    EXPECT_EQ(6, g->GetTone());
}

TEST_F(DevEditors, GeneralNamesAreCutAndCheckedForUniqueness)
{
    CBushouHandle g = b.odaRetainer;
    EXPECT_TRUE(IsDevBushouNameTaken(g, b.odaHead->GetSurname(), b.odaHead->GetGivenName()));
    // The general being edited is left out of the search, so keeping his own name is no clash.
    EXPECT_FALSE(IsDevBushouNameTaken(b.odaHead, b.odaHead->GetSurname(), b.odaHead->GetGivenName()));
    const DevBushouValues shown = ReadDevBushou(g);
    DevBushouValues edited = shown;
    edited.givenName = "一二三四五";
    StoreDevBushou(g, shown, edited);
    EXPECT_STREQ("一二三四", g->GetGivenName());
    EXPECT_EQ("", CheckWorldInvariants(b.World()));
}

TEST(DevChoices, TextsOfEachList)
{
    EXPECT_STREQ("地方統一", DevBushouChoiceText(0, 1));
    EXPECT_STREQ("極有威信", DevBushouChoiceText(1, 3));
    EXPECT_STREQ("普通", DevBushouChoiceText(4, 7));
    // A value without a text, or a list number outside the known ones, gives a null pointer rather
    // than an empty string, so callers must check before using it.
    EXPECT_EQ(nullptr, DevBushouChoiceText(0, 2));
    EXPECT_EQ(nullptr, DevBushouChoiceText(5, 0));
    EXPECT_EQ(nullptr, DevBushouChoiceText(-1, 0));
}

}  // namespace
