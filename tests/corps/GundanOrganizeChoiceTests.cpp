// Dividing generals and goods between two corps before an organise or a split.
#include "corps/GundanOrganizeChoice.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

namespace {

// Drives the window model that shares generals and goods between two corps, numbered as sides 0
// and 1. A choice is built from two corps, changed through moves and goods settings, and closed by
// Merge or Confirm; after that, GetTransfers hands over one member set for each side. Yes/no
// questions go to a recording sink, which a test loads with answers beforehand. The fixture gives
// both corps two generals, and the expected counts of 2, 3 and 4 rest on that.
class GundanOrganizeChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        first = b.odaCorps;
        CBushouHandle g = b.AddGeneral(30, "某", "甲", 2, b.odaMain);
        CBushouHandle h = b.AddGeneral(31, "某", "乙", 3, b.odaMain);
        // The new generals start in the main castle, so they are taken out before AddCorps puts
        // them in the field.
        b.odaMain->RemoveGeneral(g);
        b.odaMain->RemoveGeneral(h);
        second = b.AddCorps(b.odaMain, {g, h}, 61, 70);
        partnerLead = g;
        partnerMember = h;
    }
    CUnit& U(CGundanUnitHandle corps) { return *ToUnitHandle(corps).Get(); }
    static bool Has(const CBushouList& list, CBushouHandle g) { return list.FindPosition(g, nullptr, nullptr) != nullptr; }

    WorldBuilder b;
    RecordingSink sink;
    // Declared after the sink it is given, so it is built later and destroyed earlier.
    ScopedSink scoped{sink};
    CGundanUnitHandle first, second;
    CBushouHandle partnerLead, partnerMember;
};

TEST_F(GundanOrganizeChoice, MovingOneSideMovesTheOtherAndTheTotalIsKept)
{
    U(first).SetRations(40000);
    U(second).SetRations(30000);
    U(first).SetGold(100);
    CGundanOrganizeChoice choice(first, second);
    ASSERT_FALSE(choice.IsSingleMode());
    EXPECT_EQ(70000, choice.GetGoodsTotal(kGoodRations));
    // The cases run in order on one choice, but the total stays fixed, so each result depends on
    // the amount asked. Asking 10000 of 70000 rations would leave the partner 60000; he stops at
    // 50000, so 20000 stay. The gold total is 100, so -5 becomes 0 and 500 becomes 100.
    struct Case {
        int side, good, asked, mine, theirs;
    } const cases[] = {
        {0, kGoodRations, 10000, 20000, 50000},  // the partner cannot take more than 50000
        {0, kGoodRations, 60000, 50000, 20000},
        {1, kGoodRations, 35000, 35000, 35000},
        {1, kGoodGold, 40, 40, 60},
        {0, kGoodGold, -5, 0, 100},
        {0, kGoodGold, 500, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mine, choice.SetGoods(c.side, c.good, c.asked)) << c.asked;
        EXPECT_EQ(c.mine, choice.GetGoods(c.side, c.good));
        EXPECT_EQ(c.theirs, choice.GetGoods(1 - c.side, c.good));
    }
}

TEST_F(GundanOrganizeChoice, CommandersStayAndADaimyoHeadsTheSideHeJoins)
{
    CBushouHandle lead = first->GetCommander();
    CBushouList members;
    U(first).GetMembers(members);
    CBushouHandle member = members.GetTail();
    CGundanOrganizeChoice choice(first, second);
    EXPECT_TRUE(choice.IsMarked(lead));
    EXPECT_FALSE(choice.MoveGeneral(0, lead)) << "a commander is not moved one by one";
    EXPECT_FALSE(choice.MoveGeneral(1, member)) << "not on that side";
    EXPECT_TRUE(choice.MoveGeneral(0, member));
    // A moved general goes to the tail of the other side's list, behind its commander.
    EXPECT_TRUE(choice.GetGenerals(1).GetTail().IsEqual(member));
    EXPECT_EQ(3, choice.GetGeneralCount(1));
    EXPECT_FALSE(choice.CanChooseCommander(1)) << "only a new corps' commander is chosen";

    // A daimyo entering a side goes first.
    b.odaMain->RemoveGeneral(b.odaHead);
    // Membership has two ends, the corps' list and the general's own unit, and both are set by
    // hand here.
    U(second).AddMember(b.odaHead);
    b.odaHead->SetUnit(ToUnitHandle(second));
    CGundanOrganizeChoice again(first, second);
    EXPECT_TRUE(again.MoveGeneral(1, b.odaHead));
    EXPECT_TRUE(again.GetCommander(0).IsEqual(b.odaHead));
    again.MoveGeneral(1, partnerMember);
    // Reset goes back to the division the choice was built with: the daimyo is on side 1 again and
    // side 0 has its two generals.
    again.Reset();
    EXPECT_TRUE(Has(again.GetGenerals(1), b.odaHead));
    EXPECT_EQ(2, again.GetGeneralCount(0));
}

TEST_F(GundanOrganizeChoice, ARefusedMergeLeavesBothSidesAsTheyWere)
{
    U(first).SetRations(40000);
    U(second).SetRations(30000);
    CGundanOrganizeChoice choice(first, second);
    choice.SetGoods(0, kGoodRations, 25000);
    sink.yesNoAnswers = {false};
    EXPECT_FALSE(choice.Merge());
    EXPECT_EQ(2, choice.GetGeneralCount(0));
    EXPECT_EQ(2, choice.GetGeneralCount(1));
    EXPECT_EQ(25000, choice.GetGoods(0, kGoodRations));
    EXPECT_EQ(45000, choice.GetGoods(1, kGoodRations));
    CUnitMemberSet a, c;
    // A refused merge is not a result, so no sets are handed out until one is accepted.
    EXPECT_FALSE(choice.GetTransfers(a, c)) << "nothing final yet";

    sink.yesNoAnswers = {true};
    EXPECT_TRUE(choice.Merge());
    ASSERT_TRUE(choice.GetTransfers(a, c));
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(4, static_cast<int>(c.GetCount()));
    // Together the sides hold 25000 + 45000 = 70000, and the merged side keeps 50000 of it.
    EXPECT_EQ(50000, c.rations);
    EXPECT_EQ(0, a.rations);
}

TEST_F(GundanOrganizeChoice, TheSingleModeStartsEmptyAndAsksBeforeEndingWithoutASplit)
{
    CGundanUnitHandle fresh = b.World().CreateGundanUnit();
    U(first).SetRations(900);
    CGundanOrganizeChoice choice(first, fresh);
    ASSERT_TRUE(choice.IsSingleMode());
    EXPECT_EQ(0, choice.GetGeneralCount(1));
    EXPECT_FALSE(choice.CanMerge());
    // Answers are used up in order: the first Confirm gets the no, the second the yes.
    sink.yesNoAnswers = {false, true};
    EXPECT_EQ(0, choice.Confirm()) << "back to the window";
    EXPECT_EQ(2, choice.Confirm()) << "ends without a split";

    CBushouList members;
    U(first).GetMembers(members);
    CGundanOrganizeChoice split(first, fresh);
    CBushouHandle member = members.GetTail();
    split.MoveGeneral(0, member);
    EXPECT_FALSE(split.CanChooseCommander(1)) << "one general only";
    // Rations for both: no question.
    split.SetGoods(0, kGoodRations, 600);
    // The two earlier Confirm calls left their questions in the sink; without clearing, the
    // emptiness check below would fail.
    sink.questions.clear();
    EXPECT_EQ(1, split.Confirm());
    EXPECT_TRUE(sink.questions.empty());
    CUnitMemberSet kept, given;
    ASSERT_TRUE(split.GetTransfers(kept, given));
    EXPECT_EQ(1, static_cast<int>(given.GetCount()));
    EXPECT_TRUE(given.GetHead().IsEqual(member));
    // Of 900 rations, side 0 keeps 600, so 300 go with the new corps.
    EXPECT_EQ(300, given.rations);
    EXPECT_EQ(600, kept.rations);
}

TEST_F(GundanOrganizeChoice, GoodsLeftWithoutGeneralsOrGeneralsWithoutRationsAreAskedAbout)
{
    U(first).SetRations(100);
    U(second).SetRations(0);
    CGundanOrganizeChoice choice(first, second);
    // The second corps has generals and no rations: asked; refused, back to the window.
    sink.yesNoAnswers = {false};
    EXPECT_EQ(0, choice.Confirm());
    EXPECT_EQ(1u, sink.questions.size());
    // A refused Confirm leaves the choice open, so the same object can be confirmed again.
    sink.yesNoAnswers = {true};  // and then confirmed
    EXPECT_EQ(1, choice.Confirm());
}

}  // namespace
