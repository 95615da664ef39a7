// Reward and punishment: the subject check, the computer's grant of a spare
// rank, the reward dialog's acts, commit and cancel, and the reactions the
// player's command shows.
#include "commands/RewardChoice.h"
#include "commands/RewardPunishCommand.h"
#include "records/Daimyou.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

namespace {

// Tests how a clan rewards and punishes its generals with treasures and court ranks. The fixture
// builds a standard world in which the head holds three ranks, so two can be given away. Some
// tests drive the command through the issuer, others work a dialog choice directly: Pick a
// general, give or strip, then Commit or Cancel. Expected random results are found by replaying
// the same draws from a seed, so the order and number of draws matter as much as the outcome.
// World snapshots check that Cancel restores the state and that equal seeds end in equal bytes.
class RewardPunish2 : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        // The head's own rank (level 5) and two spare ones (levels 10 and 23).
        own = AddKani(0, "彈正忠", 5, b.odaHead);
        // The head must hold more than one rank for any to count as spare. Levels 10 and 23 lie on
        // both sides of the level 20 ranks that a later test hands out.
        spare = AddKani(1, "上總介", 10, b.odaHead);
        high = AddKani(2, "右大臣", 23, b.odaHead);
        // Guards the premise of the tests: with three ranks held, the head's current one is still
        // the level 5 rank, which must never be granted away.
        ASSERT_TRUE(b.odaHead->GetKani() == own);
        for (CBushouHandle g : {b.odaRetainer, b.odaOfficer})
            g->SetRighteousness(60);
    }
    // The record is addressed by its id, so an id used twice in one test would overwrite the
    // earlier rank. SetUp takes 0 to 2; the tests use 5 and 10 upwards.
    CKaniHandle AddKani(int id, const char* name, int level, CBushouHandle holder)
    {
        CKaniHandle k(id);
        k->SetName(name);
        k->SetLevel(level);
        k->SetHolder(holder);
        return k;
    }
    // Check has to run first, because the failure text reports on its result. An empty string
    // means the command accepted its subject.
    std::string FailureOf(CCommand& cmd)
    {
        cmd.Check();
        CString text;
        cmd.GetFailureText(text);
        return static_cast<const char*>(text);
    }
    static CItemList One(CItemHandle t)
    {
        CItemList l;
        l.AddTail(t);
        return l;
    }

    WorldBuilder b;
    RecordingSink sink;
    // Members are built in declaration order and destroyed in reverse, so the sink outlives the
    // scope that refers to it, and the log outlives the issuer.
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
    CKaniHandle own, spare, high;
};

TEST_F(RewardPunish2, SubjectCheckCountsGeneralsWithoutARankAndNeverTheHead)
{
    CRewardPunishCommand cmd(&issuer, b.oda);
    EXPECT_EQ("", FailureOf(cmd)) << "treasures and spare ranks";

    // Nothing to give or take: no treasure anywhere, one rank only.
    b.odaHead->ClearTreasures();
    // An empty handle leaves the rank without a holder. The head is then down to his own rank,
    // which does not count as something to give.
    spare->SetHolder(CBushouHandle());
    high->SetHolder(CBushouHandle());
    EXPECT_EQ("沒有可以賞罰的武將。", FailureOf(cmd));

    // A spare rank and generals who hold none: they can take it.
    spare->SetHolder(b.odaHead);
    EXPECT_EQ("", FailureOf(cmd));
    // Every retainer already holds a higher rank: nobody left.
    CBushouList generals;
    // Each retainer gets a level 20 rank, above the spare level 10 one, so the grant would raise
    // nobody. Skipping the head keeps his holdings at one own and one spare rank.
    b.oda->GetGenerals(generals);
    int id = 10;
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (!g.IsEqual(b.odaHead))
            AddKani(id++, "官", 20, g);
    }
    EXPECT_EQ("沒有可以賞罰的武將。", FailureOf(cmd)) << "the head is no candidate for his own ranks";

    // Only the head.
    CBushouHandle lone = b.AddGeneral(40, "今川", "義元", BUSHOU_DAIMYOU, b.AddCastle(15, "駿府", 100, 100));
    // The new clan's only general is its lord, so the check fails on the missing retainers before
    // ranks or treasures matter.
    CDaimyouHandle imagawa = b.AddClan(9, lone);
    CRewardPunishCommand alone(&issuer, imagawa);
    EXPECT_EQ("屬下沒有武將。", FailureOf(alone));
}

TEST_F(RewardPunish2, ComputerGrantsItsFirstSpareRankToTheLeastLoyalWorthyGeneral)
{
    // Close to the head in character and long in service: loyal ones.
    for (CBushouHandle g : {b.odaRetainer, b.odaOfficer}) {
        g->SetAffinity(b.odaHead->GetAffinity());
        g->SetServiceYear(1500);
        g->SetMaxRighteousnessBase(100);
    }
    b.odaRetainer->SetRighteousness(255);
    b.odaOfficer->SetRighteousness(90);
    // Both must reach 80 for the scenario to hold. The expected receiver is worked out from the
    // actual loyalties instead of being fixed; on a tie the test expects the retainer.
    const int r = b.odaRetainer->GetLoyalty(), o = b.odaOfficer->GetLoyalty();
    ASSERT_GE(std::min(r, o), 80) << r << " " << o;
    const CBushouHandle expected = o < r ? b.odaOfficer : b.odaRetainer;

    // Two draws of three grant nothing; a grant draws once.
    for (uint32_t seed = 1; seed < 30; ++seed) {
        // The draw is made once by hand to learn the outcome and the generator state after it,
        // then the seed is set again so that the command meets the same draw. A seed that grants
        // nothing leaves the ranks untouched, so the loop can go on in the same world; the first
        // grant ends the test.
        SetRandomSeed(seed);
        const bool grants = RandomBelow(3) == 0;
        const uint32_t after = GetRandomSeed();
        SetRandomSeed(seed);
        issuer.Push(new CRewardPunishCommand(&issuer, b.oda));
        issuer.RunPasses(3);
        EXPECT_EQ(after, GetRandomSeed()) << "one draw, seed " << seed;
        if (grants) {
            EXPECT_TRUE(spare->GetHolder() == expected) << seed;
            EXPECT_TRUE(expected->GetKani() == spare);
            return;
        }
        EXPECT_TRUE(spare->GetHolder() == b.odaHead) << seed;
    }
    ADD_FAILURE() << "no granting seed";
}

TEST_F(RewardPunish2, GivingAndTakingTreasuresMovesTheWorkingRighteousnessByTheirWorth)
{
    CItemHandle own1 = b.AddTreasure(5, "名刀", 2, 1, b.odaRetainer);
    CItemHandle headGrade1 = b.AddTreasure(6, "茶器", 3, 1, b.odaHead);
    CItemHandle promised = b.AddTreasure(7, "約物", 4, 5, b.odaHead);
    promised->SetPromised();
    CRewardChoice c(b.oda, nullptr);
    EXPECT_FALSE(c.GetButtons(true, true).ok) << "no general";

    CItemList headList;
    c.GetHeadTreasures(headList);
    EXPECT_FALSE(headList.FindPosition(promised, nullptr, nullptr)) << "a promised gift is not offered";
    // The three are headGrade1 and the two treasures the head already had; the promised one is
    // left out.
    EXPECT_EQ(3, headList.GetCount());

    c.Pick(b.odaRetainer);
    const int start = c.GetWorkingRighteousness();
    EXPECT_FALSE(c.GetButtons(true, true).ok) << "nothing changed yet";
    c.Give(One(headGrade1));
    EXPECT_EQ(start + 19, c.GetWorkingRighteousness());
    EXPECT_TRUE(headGrade1->GetOwner() == b.odaRetainer);
    EXPECT_TRUE(c.GetButtons(false, false).ok);
    c.Strip(One(headGrade1));
    EXPECT_EQ(start, c.GetWorkingRighteousness()) << "taking back a gift costs what it gave";
    EXPECT_FALSE(c.HasChanges());
    c.Strip(One(own1));
    // Taking his own treasure costs 56, while taking back the gift cost only the 19 it had
    // brought.
    EXPECT_EQ(start - 56, c.GetWorkingRighteousness());
    EXPECT_TRUE(own1->GetOwner() == b.odaHead);
    // The working value may fall below zero, but the stored righteousness stops at 0. A start of
    // 60 would leave 4 in both; a start of 40 would give -16 in the dialog and 0 in the record.
    EXPECT_EQ(std::max(0, start - 56), b.odaRetainer->GetRighteousness());
}

TEST_F(RewardPunish2, GrantAndStripOfRanksAndTheButtonsAfterEveryModeSwitch)
{
    CKaniHandle held = AddKani(5, "兵部", 10, b.odaOfficer);
    CRewardChoice c(b.oda, nullptr);
    c.Pick(b.odaOfficer);
    CKaniList grantable;
    c.GetGrantableKani(grantable);
    // The officer holds level 10, so the spare rank of the same level is no promotion and only the
    // level 23 one remains.
    ASSERT_EQ(1, grantable.GetCount()) << "only ranks above his own";
    EXPECT_TRUE(grantable.GetHead() == high);

    // The test does not rely on the mode a choice opens in. There are two modes, so one switch at
    // most reaches the court ranks.
    if (c.GetMode() != kRewardKaniMode)
        c.SwitchMode();
    const int start = c.GetWorkingRighteousness();
    c.Grant(high);
    // A grant counts the difference between the ranks: 72 for the new one, less the value of the
    // one he hands back.
    EXPECT_EQ(start + 72 - held->GetLevelValue(), c.GetWorkingRighteousness());
    EXPECT_TRUE(high->GetHolder() == b.odaOfficer);
    EXPECT_TRUE(held->GetHolder() == b.odaHead) << "his old rank returns to the head";
    // He came with a rank: the dialog cannot strip him, whatever the buttons said.
    EXPECT_FALSE(c.GetButtons(true, true).strip);
    c.StripKani();
    EXPECT_TRUE(high->GetHolder() == b.odaOfficer);

    // The buttons follow the mode at once after a switch.
    c.SwitchMode();
    EXPECT_EQ(kRewardTreasureMode, c.GetMode());
    EXPECT_TRUE(c.GetButtons(true, false).give) << "treasure mode: the head has treasures";
    c.SwitchMode();
    EXPECT_FALSE(c.GetButtons(false, true).give) << "court mode: nothing selected";
    // Cancel must undo both halves of the exchange: the new rank goes back to the head and the old
    // one to the officer.
    c.Cancel();
    EXPECT_TRUE(held->GetHolder() == b.odaOfficer);
    EXPECT_TRUE(high->GetHolder() == b.odaHead);

    // A general without a rank may lose the one granted in the dialog.
    CRewardChoice d(b.oda, nullptr);
    d.Pick(b.odaRetainer);
    if (d.GetMode() != kRewardKaniMode)
        d.SwitchMode();
    d.Grant(spare);
    EXPECT_TRUE(d.GetButtons(false, true).strip);
    d.StripKani();
    EXPECT_TRUE(spare->GetHolder() == b.odaHead);
    EXPECT_TRUE(own->GetHolder() == b.odaHead) << "the head's own rank is never stripped";
}

TEST_F(RewardPunish2, CancelAfterACommitRestoresExactlyWhatTheDialogChanged)
{
    CRewardChoice c(b.oda, nullptr);
    c.Pick(b.odaRetainer);
    c.Give(One(b.odaSword));
    c.Commit();
    EXPECT_TRUE(b.odaSword->GetOwner() == b.odaRetainer) << "committed";

    // Something the dialog does not touch changes meanwhile.
    b.odaHead->SetMerit(321);
    // Taken after the commit and the merit change, so Cancel has to return to this state and not
    // to the one in which the choice was created.
    const std::vector<uint8_t> before = SnapshotWorld(b.World());
    c.Pick(b.odaOfficer);
    c.Give(One(b.odaTeaSet));
    if (c.GetMode() != kRewardKaniMode)
        c.SwitchMode();
    c.Grant(high);
    // Without pending changes the comparison below would pass even if Cancel did nothing.
    ASSERT_TRUE(c.HasChanges());
    c.Cancel();
    const std::vector<uint8_t> after = SnapshotWorld(b.World());
    ASSERT_EQ(before.size(), after.size());
    // Only the first differing byte is reported, by its place in the world; the size check above
    // keeps the index within both snapshots.
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            ADD_FAILURE() << "byte " << DescribeWorldOffset(static_cast<long>(i)) << ": "
                          << int(after[i]) << ", expected " << int(before[i]);
            break;
        }
    }
    EXPECT_EQ(321, b.odaHead->GetMerit());
    EXPECT_TRUE(b.odaSword->GetOwner() == b.odaRetainer) << "the first general keeps his gift";
}

TEST_F(RewardPunish2, CommitReportsPackedChangesAndTheReactionIsShown)
{
    // The listed messages appear as their own numbers, so the tests compare ids. 10017 gets a
    // template because its name and number are checked too.
    ScopedTestMessages messages({10015, 10020, 10026, 10027, 10028}, {{10017, "[person0.0]忠誠[num0]"}});
    EXPECT_EQ(PackRewardChanges(-3, -56), PackRewardChanges(-3, -56));
    int l = 0, r = 0;
    // Both changes travel in one packed value, so a negative half must come back with its sign and
    // without disturbing the other half.
    UnpackRewardChanges(PackRewardChanges(-3, -56), l, r);
    EXPECT_EQ(-3, l);
    EXPECT_EQ(-56, r);
    UnpackRewardChanges(PackRewardChanges(7, 19), l, r);
    EXPECT_EQ(7, l);
    EXPECT_EQ(19, r);

    CPlayerRewardPunishCommand cmd(&issuer, b.oda);
    // A reward: 10015 with his face, then his loyalty as a number.
    cmd.ShowReaction(b.odaRetainer, 4, 19);
    ASSERT_EQ(1u, sink.portraits.size());
    EXPECT_EQ("10015", sink.portraits[0].text);
    ASSERT_EQ(1u, sink.popups.size());
    EXPECT_EQ(std::string(b.odaRetainer->GetFullName()) + "忠誠" + std::to_string(b.odaRetainer->GetLoyalty()),
              sink.popups[0].text);
    EXPECT_EQ(15, sink.popups[0].displayType);

    // Punishments: find the seeds of each outcome for a loyalty below 90.
    b.odaOfficer->SetRighteousness(0);
    const int loyalty = b.odaOfficer->GetLoyalty();
    // Below 90 the first chance is at least 1 percent: loyalty 89 gives (92 - 89) / 3 = 1, whereas
    // 90 would give 0 and no seed could make him leave.
    ASSERT_LT(loyalty, 90);
    const int p = (92 - loyalty) / 3, q = (92 - loyalty) / 2;
    uint32_t leaves = 0, turns = 0, stays = 0;
    for (uint32_t seed = 1; seed < 5000 && !(leaves && turns && stays); ++seed) {
        SetRandomSeed(seed);
        const bool first = PercentChance(p);
        // The second draw happens only when the first failed. The command must draw in the same
        // order, or the seeds found here would lead to other outcomes.
        const bool second = !first && PercentChance(q);
        // Keeps the first seed for each outcome. Zero means not found yet, which is why the search
        // starts at 1.
        uint32_t& slot = first ? leaves : second ? turns : stays;
        if (!slot)
            slot = seed;
    }
    ASSERT_TRUE(leaves && turns && stays);
    struct Case {
        uint32_t seed;
        const char* face;
        const char* popup;
    };
    // Leaving comes last because it makes the officer a ronin, and the other two cases need him in
    // the clan. The word loyalty is a marker for the name and number popup, not a text to compare.
    const Case cases[] = {{stays, "10020", "loyalty"}, {turns, "10028", "loyalty"}, {leaves, "10026", "10027"}};
    for (const Case& c : cases) {
        sink.portraits.clear();
        sink.popups.clear();
        // The same officer serves all cases, so a mark left by an earlier one must not carry over.
        b.odaOfficer->ClearTurned();
        SetRandomSeed(c.seed);
        cmd.OnNotify(0, b.odaOfficer->GetId(), PackRewardChanges(-2, -30));
        ASSERT_EQ(1u, sink.portraits.size()) << c.face;
        EXPECT_EQ(c.face, sink.portraits[0].text);
        EXPECT_EQ(b.odaOfficer->GetId(), sink.portraits[0].id);
        ASSERT_EQ(1u, sink.popups.size()) << c.face;
        if (std::string(c.popup) == "loyalty")
            EXPECT_EQ(0u, sink.popups[0].text.find(b.odaOfficer->GetFullName())) << sink.popups[0].text;
        else
            EXPECT_EQ(c.popup, sink.popups[0].text);
        EXPECT_EQ(16, sink.popups[0].displayType);
    }
    EXPECT_TRUE(b.odaOfficer->IsRonin());
}

// A commit that punishes, then three computer turns: the same seed and the
// same choices give the same world.
std::vector<uint8_t> PlayRewards(uint32_t seed)
{
    // Each call builds its own world, so two runs share nothing but the generator, which is seeded
    // below.
    WorldBuilder w;
    w.BuildStandard();
    std::vector<std::string> log;
    TestIssuer issuer(log);
    RecordingSink sink;
    ScopedSink scoped(sink);
    CKaniHandle o(0), k(1);
    o->SetName("守");
    o->SetLevel(3);
    o->SetHolder(w.odaHead);
    k->SetName("介");
    k->SetLevel(10);
    k->SetHolder(w.odaHead);
    w.odaOfficer->SetRighteousness(40);
    w.odaRetainer->SetRighteousness(255);
    CItemHandle t = w.AddTreasure(9, "槍", 2, 1, w.odaOfficer);
    // Seeded after the world is built, so that draws made before this point cannot affect the
    // result.
    SetRandomSeed(seed);
    CPlayerRewardPunishCommand cmd(&issuer, w.oda);
    // Unlike the choices above, this one gets a command, so the commit has a receiver for its
    // packed changes.
    CRewardChoice c(w.oda, &cmd);
    c.Pick(w.odaOfficer);
    CItemList taken;
    taken.AddTail(t);
    c.Strip(taken);
    c.Commit();
    for (int i = 0; i < 3; ++i) {
        issuer.Push(new CRewardPunishCommand(&issuer, w.oda));
        issuer.RunPasses(3);
    }
    std::vector<uint8_t> bytes = SnapshotWorld(w.World());
    // The final generator state is appended as four bytes. Two runs that drew a different number
    // of times would then differ even if their worlds looked alike.
    const uint32_t after = GetRandomSeed();
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&after), reinterpret_cast<const uint8_t*>(&after) + 4);
    return bytes;
}

// Compares two runs with each other, so it proves repeatability and not any particular outcome.
TEST(RewardDraws, SameSeedAndChoicesGiveTheSameWorldBytes)
{
    for (uint32_t seed : {3u, 11u, 12345u})
        EXPECT_TRUE(PlayRewards(seed) == PlayRewards(seed)) << seed;
}

} // namespace
