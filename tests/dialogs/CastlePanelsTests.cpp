// The castle dialogs' rules: delegating a province and handing the policy to
// the owner's other castles there, the castle name's limits, and who the
// command-ready list shows.
#include "commands/ShiroDelegateCommand.h"
#include "dialogs/CastleDelegation.h"
#include "dialogs/CastleNaming.h"
#include "dialogs/CommandReadyList.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "shell/TurnOrder.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

namespace {

// Province 2 holds three castles: main castle 10 and branch 11 of one clan, and branch 12 of
// another. That gives each test both a castle that must follow the main castle's policy and one in
// the same province that must not.
class Delegation : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        b.oda->SetPlayer();
        b.AddProvince(2, "美濃");
        mino = b.AddCastle(10, "岐阜", 60, 20, b.oda);
        minoBranch = b.AddCastle(11, "大垣", 62, 24, b.oda);
        rivalBranch = b.AddCastle(12, "岩村", 66, 26, b.takeda);
        CDaimyouList order;
        order.AddTail(b.oda);
        order.AddTail(b.takeda);
        SetTurnOrder(order);
    }
    // The dialog callback is registered outside the fixture and would outlive the test, so it is
    // taken back here before the next test registers its own or runs without one.
    void TearDown() override { RegisterDelegateDialog(nullptr); }

    WorldBuilder b;
    RecordingSink sink;
    // Members are built in declaration order and destroyed in reverse, so sink must stand before
    // scoped and log before issuer, which hold on to them.
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
    CShiroHandle mino, minoBranch, rivalBranch;
};

// A failure shows itself in two ways. Most refusals set a code, but a command without a castle
// keeps NoFailureCode and gives just a text, so the code alone does not tell whether Check passed.
TEST_F(Delegation, SubjectChecksInTheirOrder)
{
    struct Case {
        const char* name;
        CShiroHandle castle;
        int code;
        // An empty text marks the row that must pass, a filled one is compared, and null means the
        // text is not looked at.
        const char* text;
    };
    const Case cases[] = {
        {"a main castle away from the head", mino, CCommand::NoFailureCode, ""},
        {"no castle", CShiroHandle(), CCommand::NoFailureCode, "城未設定。"},
        {"another clan's castle", b.takedaMain, CShiroDelegateCommand::FailNotOwn, nullptr},
        {"a branch castle", minoBranch, CShiroDelegateCommand::FailNotMain, nullptr},
        {"the clan head's province", b.odaMain, CShiroDelegateCommand::FailHomeProvince, nullptr},
    };
    for (const Case& c : cases) {
        CShiroDelegateCommand cmd(&issuer, c.castle);
        // The expected result comes from both columns: the first row has no code and an empty
        // text, so true; the second has no code but a text, so false.
        EXPECT_EQ(c.code == CCommand::NoFailureCode && c.text && !*c.text, cmd.Check()) << c.name;
        EXPECT_EQ(c.code, cmd.GetFailureCode()) << c.name;
        if (c.text && *c.text) {
            CString text;
            cmd.GetFailureText(text);
            EXPECT_STREQ(c.text, text) << c.name;
        }
    }
}

TEST_F(Delegation, PolicyGoesOnlyToTheOwnersCastlesOfTheProvince)
{
    // Three different starting bytes, so that a copy to the wrong castle shows up as a changed
    // value. The policy byte is separate from the delegated state: 0x41 still leaves rivalBranch
    // undelegated at the end.
    rivalBranch->SetDelegationPolicy(0x41);
    b.odaBranch->SetDelegationPolicy(0x80);
    minoBranch->SetDelegationPolicy(0xC0);
    // Stands in for the player: the choice is applied inside the callback, and the return value 1
    // tells the command that the dialog was confirmed.
    RegisterDelegateDialog([](CShiroHandle castle) {
        CShiroDelegateChoice choice(castle);
        choice.Choose(4);  // 支援, an own castle as its target
        choice.SetTarget(CShiroHandle(1));
        choice.Apply();
        return 1;
    });
    issuer.Push(new CShiroDelegateCommand(&issuer, mino));
    issuer.RunPasses(4);
    EXPECT_TRUE(mino->IsDelegated());
    // The low two bits hold the policy, and choice 4 is stored there as 1. The rest of the byte is
    // masked off here but counts in the comparison with the branch below.
    EXPECT_EQ(1, mino->GetDelegationPolicy() & 3);
    EXPECT_TRUE(mino->GetTargetCastle().IsEqual(b.odaBranch));
    EXPECT_EQ(mino->GetDelegationPolicy(), minoBranch->GetDelegationPolicy()) << "the branch takes the whole byte";
    EXPECT_TRUE(minoBranch->IsDelegated());
    EXPECT_EQ(0x41, rivalBranch->GetDelegationPolicy()) << "another clan's castle keeps its own";
    EXPECT_FALSE(rivalBranch->IsDelegated());
    EXPECT_EQ(0x80, b.odaBranch->GetDelegationPolicy()) << "another province is untouched";
    EXPECT_FALSE(sink.redraws.empty()) << "the main map is refreshed";
}

TEST_F(Delegation, CancelChangesNothing)
{
    minoBranch->SetDelegationPolicy(0xC2);
    // Returning 0 is a cancel. Nothing is applied to mino here, so the branch's 0xC2 could change
    // just through the command itself handing on a policy that was never chosen.
    RegisterDelegateDialog([](CShiroHandle) { return 0; });
    issuer.Push(new CShiroDelegateCommand(&issuer, mino));
    issuer.RunPasses(4);
    EXPECT_FALSE(mino->IsDelegated());
    EXPECT_EQ(0xC2, minoBranch->GetDelegationPolicy());
}

// One choice object goes through the whole sequence, so each step depends on the target left by
// the one before. Choose keeps the target if the new choice also allows it and drops it otherwise.
TEST_F(Delegation, ChoicesDropTargetsTheyCannotHave)
{
    CShiroDelegateChoice choice(mino);
    EXPECT_TRUE(choice.CanConfirm()) << "no delegation can always be confirmed";
    choice.Choose(3);
    EXPECT_FALSE(choice.CanConfirm()) << "內政 needs a target";
    EXPECT_TRUE(choice.GetOffer(3).FindPosition(minoBranch, nullptr, nullptr) != nullptr);
    EXPECT_TRUE(choice.GetOffer(3).FindPosition(mino, nullptr, nullptr) == nullptr) << "never itself";
    choice.SetTarget(minoBranch);
    EXPECT_TRUE(choice.CanConfirm());
    choice.Choose(1);
    EXPECT_FALSE(IsValidShiro(choice.GetTarget())) << "an own castle is no attack target";
    EXPECT_TRUE(choice.GetOffer(1).FindPosition(b.takedaMain, nullptr, nullptr) != nullptr);
    EXPECT_TRUE(choice.GetOffer(1).FindPosition(b.odaMain, nullptr, nullptr) == nullptr);
    choice.SetTarget(b.takedaMain);
    choice.Choose(2);
    EXPECT_TRUE(choice.GetTarget().IsEqual(b.takedaMain)) << "an enemy castle suits both attacks";
    choice.Choose(0);
    EXPECT_FALSE(IsValidShiro(choice.GetTarget()));

    // Choice numbers and stored policies run in different orders: choices 1, 2, 3 and 4 are stored
    // as 2, 3, 0 and 1. Choice 0 has no policy, shown by -1, and is therefore left out of the way
    // back.
    const int policies[][2] = {{0, -1}, {1, 2}, {2, 3}, {3, 0}, {4, 1}};
    for (const auto& p : policies) {
        EXPECT_EQ(p[1], DelegatePolicyOfChoice(p[0])) << "choice " << p[0];
        if (p[1] >= 0) {
            // The extra 0x40 proves that the way back reads the low bits alone: choice 1 is policy
            // 2, passed as 0x42, and must still come out as 1.
            EXPECT_EQ(p[0], DelegateChoiceOfPolicy(p[1] | 0x40)) << "policy " << p[1];
        }
    }
}

// The limit is eight bytes, with two for each Chinese character. Five of them take ten bytes and
// are cut to four; with a leading "a" the result stops at seven bytes, since half a character must
// not be kept.
TEST(CastleName, LimitNeverSplitsACharacter)
{
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"岐阜", "岐阜"},
        {"一二三四五", "一二三四"},
        {"a一二三四", "a一二三"},  // the fourth would need a ninth byte
        {"abcdefghij", "abcdefgh"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.kept, LimitCastleName(c.typed)) << c.typed;
}

// The search has to step character by character. A plain byte search would match across the border
// between two characters and refuse a valid name, as the last row shows.
TEST(CastleName, FullWidthSpaceFoundByCharacter)
{
    struct Case {
        const char* name;
        bool refused;
    };
    const Case cases[] = {
        {"　", true},
        {"岐　阜", true},
        {"岐阜　", true},
        {"岐阜", false},
        {"a b", false},
        // A character whose second byte is the space's first, then '@': the
        // space's second byte.
        {"\xA4\xA1@", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.refused, HasFullWidthSpace(c.name)) << c.name;
    EXPECT_STREQ("岐阜鹿砦", CastleNamePreview("岐阜", 5));
    // An empty name yields the suffix alone, without a placeholder in front.
    EXPECT_STREQ("鹿砦", CastleNamePreview("", 5));
}

TEST(CommandReady, ListsWhoCanStillActAndCountsThem)
{
    WorldBuilder b;
    b.BuildStandard();
    b.odaOfficer->SetActed();
    CBushouHandle corpsLeader(15), corpsMember(16);
    b.AddProvince(2, "美濃");
    CShiroHandle mino = b.AddCastle(10, "岐阜", 60, 20, b.oda);
    CBushouHandle away = b.AddGeneral(17, "齋藤", "道三", 2, mino);
    CBushouHandle worker = b.AddGeneral(18, "村井", "貞勝", 3, b.odaBranch);
    // He leaves the castle's list before joining the work unit, so he is counted with the unit and
    // not a second time in the castle.
    b.odaBranch->RemoveGeneral(worker);
    b.AddWorkUnit(b.odaBranch, {worker}, 55, 66);
    mino->SetDelegated();

    CBushouList listed;
    const CommandReadyCounts counts = CollectCommandReady(b.oda, listed);
    struct Case {
        const char* name;
        CBushouHandle general;
        bool shown;
        // The kind is checked for hidden generals too: it tells where he is, 0 for a castle, 1 for
        // a corps and 2 for a work unit, and does not depend on whether he may still act.
        int kind;
    };
    const Case cases[] = {
        {"idle in his castle", b.odaRetainer, true, 0},
        {"acted", b.odaOfficer, false, 0},
        {"corps leader with an order", corpsLeader, true, 1},
        {"corps member", corpsMember, false, 1},
        {"in a delegated castle", away, false, 0},
        {"leads a work unit", worker, true, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shown, listed.FindPosition(c.general, nullptr, nullptr) != nullptr) << c.name;
        EXPECT_EQ(c.kind, CommandReadyKind(c.general)) << c.name;
    }
    EXPECT_EQ(1, counts.inCorps);
    // Whether the unit counts as working or idle is left open; the sum just has to hold its leader
    // once.
    EXPECT_EQ(1, counts.atWork + counts.idleUnit);
    EXPECT_EQ(static_cast<int>(listed.GetCount()), counts.inCorps + counts.atWork + counts.idleUnit + counts.inCastle);

    // He was listed a moment ago, so the order alone makes him busy. The corps leader above keeps
    // his place despite an order because he leads a unit.
    b.odaRetainer->SetOrder(39);
    EXPECT_FALSE(IsCommandReadyBushou(b.odaRetainer, 3)) << "an order outside a unit keeps him busy";
    // The list still holds the generals of the first call, so this also proves that an invalid
    // daimyo empties it instead of leaving old entries.
    CollectCommandReady(CDaimyouHandle(), listed);
    EXPECT_TRUE(listed.IsEmpty());
}

}  // namespace
