// Marriage ties and gifts between houses: who the groom is, the chance, what
// an accepted or refused tie changes, a bride who died on the way, rival
// envoys called home; the gift's acceptance bands and friendship gain.
#include "diplomacy/GaikouGiftCommand.h"
#include "diplomacy/GaikouMarriageCommand.h"

#include "commands/OrderCodes.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

namespace {

// Reset by SetUp, so a count read in a test covers that test's scenes alone.
int g_tieScenes = 0;
void RecordTieScene(CGaikouCommand&) { ++g_tieScenes; }

// Searches upward from 1 for a seed whose first percent roll gives the wanted outcome. This fixes
// a later Negotiate only if the same seed is set just before it and its first draw is a roll at
// the same chance. The loop has no upper limit, so the outcome must be possible: a chance of 30
// allows both.
uint32_t TieSeedRolling(int chance, bool success)
{
    for (uint32_t seed = 1;; ++seed) {
        CRandomSeedScope s(seed);
        if (PercentChance(chance) == success)
            return seed;
    }
}

struct Tie : ::testing::Test {
    WorldBuilder b;
    RecordingSink sink;
    // Declared after the sink it refers to, so it is destroyed first.
    ScopedSink scope{sink};
    CBushouHandle envoy;
    CHimeHandle bride;

    void SetUp() override
    {
        b.BuildStandard();
        envoy = b.odaRetainer;
        envoy->SetPolitics(50);
        b.odaHead->SetAffinity(10);
        b.takedaHead->SetAffinity(10);
        // The two heads need different bloodlines, since shared blood bars a marriage.
        b.odaHead->SetBloodline(3);
        b.takedaHead->SetBloodline(7);
        // The target house stands higher: its head resists nothing.
        b.takeda->SetMerit(500);
        b.takeda->SetFriendship(b.oda, 60);
        b.oda->SetFriendship(b.takeda, 60);
        bride = AddPrincess(0, b.odaHead, b.oda);
        // The commands are given only an envoy and a target house, so the bride has to be attached
        // to the envoy before one is run.
        envoy->StartMarriage(bride);
        bride->SetPromised();
        RegisterGaikouScene(RecordTieScene);
        g_tieScenes = 0;
    }
    // Clears the registered callback so that it does not outlive the test.
    void TearDown() override { RegisterGaikouScene(nullptr); }

    CHimeHandle AddPrincess(int id, CBushouHandle father, CDaimyouHandle clan)
    {
        // The year is stored as an offset from 1450 to fit one byte: 1545 gives 95. The id is
        // narrowed to a byte as well.
        const uint8_t record[6] = {static_cast<uint8_t>(id), 0, static_cast<uint8_t>(1545 - 1450), 100, 5, 30};
        // The handle is made from the id alone, so each princess in a test needs her own. SetUp
        // has already used 0.
        CHimeHandle p(id);
        p->Create(record, father, clan);
        return p;
    }
    // The son takes his father's surname, castle and bloodline, which makes him close kin. A test
    // that needs other blood must set it afterwards.
    CBushouHandle AddSon(int id, CBushouHandle father, int status)
    {
        CBushouHandle g = b.AddGeneral(id, father->GetSurname(), "義信", status, father->GetCastle());
        g->SetFather(father);
        g->SetBloodline(father->GetBloodline());
        return g;
    }
    // Takes the head out of the running by giving him a wife, so FindGroom has to look among his
    // kin.
    void MarryHead()
    {
        CHimeHandle wife = AddPrincess(1, CBushouHandle(), b.takeda);
        wife->SetHusband(b.takedaHead);
    }
};

TEST_F(Tie, TheGroomIsTheFreeHeadElseCloseKinElseAMinor)
{
    CGaikouMarriageCommand cmd(nullptr, envoy, b.takeda);
    EXPECT_TRUE(cmd.FindGroom(bride).IsEqual(b.takedaHead));

    MarryHead();
    // Not kin of the head: no groom.
    EXPECT_FALSE(IsValidBushou(cmd.FindGroom(bride)));

    // Added ahead of the son and alike except for sex, so returning the son shows that sex is
    // checked.
    CBushouHandle daughterAsGeneral = AddSon(30, b.takedaHead, 2);
    daughterAsGeneral->SetSex(1);
    CBushouHandle son = AddSon(31, b.takedaHead, 2);
    EXPECT_TRUE(cmd.FindGroom(bride).IsEqual(son));
    // The same blood as the bride's father bars him ...
    son->SetBloodline(3);
    EXPECT_FALSE(cmd.CanMarry(son, bride));
    // ... unless her father has no bloodline at all.
    b.odaHead->SetBloodline(255);
    EXPECT_TRUE(cmd.CanMarry(son, bride));
    b.odaHead->SetBloodline(3);

    // A married son does not qualify; a minor kinsman does.
    CHimeHandle sonsWife = AddPrincess(2, CBushouHandle(), b.takeda);
    // His own blood is put back first, so that the marriage is the one thing left to exclude him.
    son->SetBloodline(7);
    sonsWife->SetHusband(son);
    EXPECT_FALSE(IsValidBushou(cmd.FindGroom(bride)));
    CBushouHandle minor = AddSon(32, b.takedaHead, 9);
    // He is off the main castle's list and FindGroom must still return him.
    b.takedaMain->RemoveGeneral(minor);
    EXPECT_TRUE(cmd.FindGroom(bride).IsEqual(minor));
}

TEST_F(Tie, MarriageChanceFollowsEnemiesAndFriendship)
{
    // With persuasion power at 0 the expected sums below need no term for it. Their first term
    // rises by 3 for every 2 points of friendship: 30 at 50, 45 at 60, 105 at 100.
    ASSERT_EQ(0, b.takedaHead->GetPersuasionPower(envoy));
    CDaimyouHandle third = b.AddClan(20, b.AddGeneral(100, "北條", "氏康", BUSHOU_DAIMYOU));
    struct Case {
        int friendship;
        CDaimyouHandle ourEnemy, theirEnemy;
        int chance;
    } cases[] = {
        {49, {}, {}, 0},
        {50, {}, {}, 30 - 25 + 10},
        {100, {}, {}, 105 - 25 + 10},
        {100, {}, b.oda, 0},
        {0, b.takeda, {}, 1},
        {0, third, third, 1},
        {0, third, {}, 0},
    };
    for (const Case& c : cases) {
        // Each row sets all three inputs, and an empty handle clears the enemy left by the row
        // before. The target's enmity towards us gives 0 even at friendship 100, while a shared
        // enemy gives 1 even at friendship 0.
        b.takeda->SetFriendship(b.oda, c.friendship);
        b.oda->SetEnemy(c.ourEnemy);
        b.takeda->SetEnemy(c.theirEnemy);
        EXPECT_EQ(c.chance, GetMarriageChance(envoy, b.takeda)) << c.friendship;
    }
    EXPECT_EQ(0, GetMarriageChance(b.odaRonin, b.takeda));
}

TEST_F(Tie, AnAcceptedTieMarriesAlliesAndWarmsBothHouses)
{
    const int chance = GetMarriageChance(envoy, b.takeda);
    ASSERT_EQ(45 - 25 + 10, chance);
    // Refusal runs first because a success would leave the houses tied. It costs our side a tenth,
    // 60 to 54, but leaves the target's friendship at 60, so the chance of 30 worked out above
    // still holds for the second pass.
    for (bool success : {false, true}) {
        const int merit = envoy->GetMerit();
        // Negotiate ends the promise whichever way the roll falls, so each pass renews it.
        bride->SetPromised();
        CRandomSeedScope r(TieSeedRolling(chance, success));
        CGaikouMarriageCommand cmd(nullptr, envoy, b.takeda);
        cmd.Negotiate();
        EXPECT_FALSE(bride->IsPromised());
        EXPECT_EQ(success, bride->GetHusband().IsEqual(b.takedaHead));
        EXPECT_EQ(success, b.oda->IsMarried(b.takeda) != 0);
        EXPECT_EQ(success, b.takeda->IsAllied(b.oda) != 0);
        if (success) {
            EXPECT_TRUE(GetMarriageGroom().IsEqual(b.takedaHead));
            EXPECT_EQ(80, b.takeda->GetFriendship(b.oda));
            // Starts from the 54 left by the refused pass, not from 60.
            EXPECT_EQ(54 + 20, b.oda->GetFriendship(b.takeda));
            EXPECT_EQ(merit + 25, envoy->GetMerit());
        } else {
            EXPECT_EQ(60, b.takeda->GetFriendship(b.oda));
            EXPECT_EQ(54, b.oda->GetFriendship(b.takeda));
            EXPECT_EQ(merit, envoy->GetMerit());
        }
    }
    // Already tied: refused at the check, the promise ended.
    bride->SetPromised();
    CGaikouMarriageCommand again(nullptr, envoy, b.takeda);
    EXPECT_FALSE(again.Check());
    EXPECT_EQ(8025, again.GetFailureCode());
    EXPECT_FALSE(bride->IsPromised());
}

TEST_F(Tie, NoGroomOrADeadBrideEndsWithANoticeAndNoRoll)
{
    for (bool dead : {false, true}) {
        // Each pass builds a fresh world and sink, so the death or the changed sex cannot carry
        // over and the popup count starts at zero.
        WorldBuilder w;
        w.BuildStandard();
        RecordingSink s;
        ScopedSink sc{s};
        const uint8_t record[6] = {0, 0, 95, 100, 5, 30};
        CHimeHandle p(0);
        p->Create(record, w.odaHead, w.oda);
        w.odaRetainer->StartMarriage(p);
        p->SetPromised();
        if (dead)
            p->SetStatus(14);
        else
            w.takedaHead->SetSex(1);
        const uint32_t seed = 99;
        CRandomSeedScope r(seed);
        CGaikouMarriageCommand cmd(nullptr, w.odaRetainer, w.takeda);
        cmd.Negotiate();
        // A roll would have moved the generator on, so an unchanged seed shows that none was made.
        EXPECT_EQ(seed, GetRandomSeed()) << dead;
        EXPECT_FALSE(p->IsPromised());
        EXPECT_FALSE(w.oda->IsMarried(w.takeda));
        ASSERT_EQ(1u, s.popups.size()) << dead;
        EXPECT_TRUE(s.popups[0].notice);
    }
}

TEST_F(Tie, APlayerTargetDecidesAndAMinorGroomJoinsTheHouse)
{
    b.takeda->SetPlayer();
    MarryHead();
    CBushouHandle minor = AddSon(32, b.takedaHead, 9);
    b.takedaMain->RemoveGeneral(minor);
    b.takeda->SetFriendship(b.oda, 0);  // the roll can only refuse
    // One answer is queued for the one question expected. At friendship 0 with no enemies set the
    // chance is 0, so the marriage can only come from this yes.
    sink.yesNoAnswers.assign(1, true);
    CGaikouMarriageCommand cmd(nullptr, envoy, b.takeda);
    cmd.Negotiate();
    EXPECT_EQ(1u, sink.questions.size());
    EXPECT_EQ(1, g_tieScenes);
    EXPECT_TRUE(bride->GetHusband().IsEqual(minor));
    EXPECT_TRUE(minor->GetLinkedDaimyou().IsEqual(b.takeda));
}

TEST_F(Tie, RivalEnvoysWhoseBridesFindNoGroomAreCalledHome)
{
    // A third house's envoy waits at the same house with a bride of his own.
    CBushouHandle rivalHead = b.AddGeneral(100, "北條", "氏康", BUSHOU_DAIMYOU);
    CDaimyouHandle rivalHouse = b.AddClan(20, rivalHead);
    CShiroHandle rivalCastle = b.AddCastle(10, "小田原", 90, 90, rivalHouse);
    rivalCastle->AddGeneral(rivalHead);
    rivalHead->SetCastle(rivalCastle);
    CBushouHandle rival = b.AddGeneral(101, "北條", "綱成", 2, rivalCastle);
    CHimeHandle rivalBride = AddPrincess(3, rivalHead, rivalHouse);
    rival->StartMarriage(rivalBride);
    rival->SetDaimyouTarget(b.takeda);
    rival->SetOrderCounter(10);
    rivalCastle->RemoveGeneral(rival);  // he is away on his errand
    b.odaMain->RemoveGeneral(envoy);
    // Both envoys now have the same target, so the recall must tell the successful one from his
    // rival.
    envoy->SetDaimyouTarget(b.takeda);

    CRandomSeedScope r(TieSeedRolling(GetMarriageChance(envoy, b.takeda), true));
    CGaikouMarriageCommand cmd(nullptr, envoy, b.takeda);
    cmd.Negotiate();
    // The recall depends on this wedding: it takes the head, the one groom the rival's bride could
    // have had.
    ASSERT_TRUE(bride->GetHusband().IsEqual(b.takedaHead));
    EXPECT_EQ(ORDER_MARRIAGE, envoy->GetOrder());  // the envoy of this tie stays
    EXPECT_EQ(ORDER_RETURN, rival->GetOrder());
}

TEST_F(Tie, GiftBandsAndTheFriendshipAFineTreasureBuys)
{
    // A lower grade is a finer treasure. The rows fit limits of grade 7 below friendship 10, 8
    // below 20 and 9 below 30, with no limit from 30 up. The chance is either 0 or 100, so the
    // gift tests need no chosen seed.
    struct Band {
        int friendship, grade, chance;
    } bands[] = {
        {9, 8, 0}, {10, 8, 100}, {0, 7, 100}, {19, 9, 0}, {29, 10, 0}, {29, 9, 100}, {30, 20, 100},
    };
    CItemHandle treasure = b.AddTreasure(5, "名物", 0, 1, b.odaRetainer);
    for (const Band& c : bands) {
        b.takeda->SetFriendship(b.oda, c.friendship);
        treasure->SetGrade(c.grade);
        EXPECT_EQ(c.chance, GetGiftChance(envoy, b.takeda, treasure)) << c.friendship << " " << c.grade;
    }
    EXPECT_EQ(0, GetGiftChance(envoy, b.takeda, CItemHandle()));

    b.oda->SetPlayer();
    // The figures fit (50 - 3 * grade) squared, divided by 30 + friendship / 2 in whole numbers.
    // Grade 1 at friendship 90 gives 47 * 47 = 2209, over 75 is 29, and 119 is cut to 100. A
    // single gift adds at most 50.
    struct Gain {
        int friendship, grade, after;
        bool told;
    } gains[] = {
        {0, 1, 50, true},       // 2209 / 30 capped at 50
        {90, 1, 100, true},     // 2209 / 75 = 29, capped at 100
        {40, 15, 40, false},    // 25 / 50: nothing
    };
    int nextId = 6;
    for (const Gain& c : gains) {
        CItemHandle gift = b.AddTreasure(nextId++, "茶入", 0, c.grade, envoy);
        envoy->StartGift(gift);
        gift->SetPromised();
        b.takeda->SetFriendship(b.oda, c.friendship);
        sink.popups.clear();
        CGaikouGiftCommand cmd(nullptr, envoy, b.takeda);
        cmd.Negotiate();
        EXPECT_EQ(c.after, b.takeda->GetFriendship(b.oda)) << c.friendship << " " << c.grade;
        // The treasure changes hands even in the last row, where it buys no friendship.
        EXPECT_TRUE(gift->GetOwner().IsEqual(b.takedaHead));
        EXPECT_FALSE(gift->IsPromised());
        EXPECT_EQ(c.told ? 1u : 0u, sink.popups.size());
    }
}

TEST_F(Tie, ARefusedOrNeedlessGiftStaysWithItsHolder)
{
    CItemHandle gift = b.AddTreasure(6, "茶入", 0, 12, envoy);
    envoy->StartGift(gift);
    gift->SetPromised();
    // Grade 12 at friendship 5 is too poor for its band, so the chance is 0 and refusal is
    // certain.
    b.takeda->SetFriendship(b.oda, 5);
    b.oda->SetFriendship(b.takeda, 5);
    CGaikouGiftCommand cmd(nullptr, envoy, b.takeda);
    cmd.Negotiate();
    EXPECT_TRUE(gift->GetOwner().IsEqual(envoy));
    EXPECT_FALSE(gift->IsPromised());
    EXPECT_EQ(4, b.oda->GetFriendship(b.takeda));  // a tenth, at least 1

    // A player target takes it whatever the bands say.
    b.takeda->SetPlayer();
    // The refusal ended the promise, so it is set again for the second attempt.
    gift->SetPromised();
    sink.yesNoAnswers.assign(1, true);
    CGaikouGiftCommand asked(nullptr, envoy, b.takeda);
    asked.Negotiate();
    EXPECT_TRUE(gift->GetOwner().IsEqual(b.takedaHead));

    CItemHandle another = b.AddTreasure(7, "香爐", 0, 3, envoy);
    envoy->StartGift(another);
    another->SetPromised();
    b.takeda->SetFriendship(b.oda, 100);
    CGaikouGiftCommand full(nullptr, envoy, b.takeda);
    // At friendship 100 there is nothing left to gain, so Check refuses before the player is
    // asked, and it ends the promise itself.
    EXPECT_FALSE(full.Check());
    EXPECT_EQ(8029, full.GetFailureCode());
    EXPECT_FALSE(another->IsPromised());
    EXPECT_TRUE(another->GetOwner().IsEqual(envoy));
}

}  // namespace
