// The player's war council: what the battle lets him choose, the default
// supply general, and one role a general at most.
#include "corps/WarCouncil.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

namespace {
// Drives the war council as its window would: a corps goes into a request with the battle's size
// and kind, Start works out the defaults, and the tests then make choices and ask what is still
// open. The fixture supplies fresh generals whose soldiers and intelligence rise in the order they
// join, and the expected numbers lean on that order. The static rules for vice-commanders and
// formation pictures are asked without a corps.
class Council : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    // A corps of n generals of Oda's main castle, the first with the command given.
    CGundanUnitHandle Corps(int n, int command = 40)
    {
        CGundanUnitHandle corps = b.World().CreateGundanUnit();
        for (int i = 0; i < n; ++i) {
            // The number runs on between calls, so several corps built in one test never share a
            // general's number.
            CBushouHandle g = b.AddGeneral(next++, "武", "將", 3, b.odaMain);
            // He is taken off the castle's list before he joins, so he does not stand in castle
            // and corps at once.
            b.odaMain->RemoveGeneral(g);
            // Member i has 100 + i soldiers and intelligence 10 + i, so the last to join is both
            // the strongest and the wisest until a test changes it.
            g->SetSoldiers(100 + i);
            g->SetIntelligence(10 + i);
            ToUnitHandle(corps)->AddMember(g);
            if (i == 0) {
                ToUnitHandle(corps)->SetCommander(g);
                g->SetCommand(command);
            }
        }
        ToUnitHandle(corps)->AssignMembersCastle(b.odaMain);
        return corps;
    }
    CWarCouncilRequest Request(CGundanUnitHandle corps, int sizeCode, bool siege)
    {
        CWarCouncilRequest r;
        r.corps = corps;
        r.sizeCode = sizeCode;
        r.castleBattle = siege ? 1 : 0;
        // Size codes 0, 1 and 2 allow 5, 10 and 20 generals, the commander among them.
        r.sortieLimit = sizeCode == 0 ? 5 : sizeCode == 1 ? 10 : 20;
        return r;
    }
    CBushouHandle Member(CGundanUnitHandle corps, int i)
    {
        // The index follows the order of joining: 0 is the commander, and in a corps of twelve 11
        // is the last.
        CBushouList m;
        ToUnitHandle(corps)->GetMembers(m);
        return m.GetValidAt(i);
    }
    WorldBuilder b;
    int next = 300;
};
} // namespace

TEST_F(Council, WhatABattleLetsThePlayerChoose)
{
    struct Case {
        const char* name;
        int members;
        int sizeCode;
        bool siege;
        int command;
        bool sortie, strategist, supply, vice, nothing, finish;
    };
    // Only the corps of 25 exceeds its limit of 20, so only there must a sortie be chosen, and
    // that holds back the other choices. The last two rows differ in siege and command: the field
    // battle offers a supply general, the siege does not. The vice column is false even with a
    // command of 95, so right after Start a high command alone does not open that choice.
    const Case cases[] = {
        {"four in a small battle", 4, 0, false, 40, false, false, false, false, true, true},
        {"eight in a medium battle", 8, 1, false, 95, false, true, false, false, false, true},
        {"twenty-five in a large battle, before the sortie is chosen", 25, 2, false, 95, true, false, false, false, false, false},
        {"twelve in a large siege", 12, 2, true, 95, false, true, false, false, false, true},
        {"twelve in a large field battle", 12, 2, false, 50, false, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        CWarCouncil council(Request(Corps(c.members, c.command), c.sizeCode, c.siege));
        council.Start();
        EXPECT_EQ(c.sortie, council.MustChooseSortie()) << c.name;
        EXPECT_EQ(c.strategist, council.CanChooseStrategist()) << c.name;
        EXPECT_EQ(c.supply, council.CanChooseSupplyGeneral()) << c.name;
        EXPECT_EQ(c.vice, council.CanChooseViceCommanders()) << c.name;
        EXPECT_EQ(c.nothing, council.HasNothingToDecide()) << c.name;
        EXPECT_EQ(c.finish, council.CanFinish()) << c.name;
        // While a sortie is still to be chosen the list is not settled, so its length is compared
        // only in the other cases.
        if (!c.sortie) {
            EXPECT_EQ(c.members, council.GetSortieList().GetCount()) << c.name << ": the whole corps goes";
        }
    }
}

TEST_F(Council, ALargeBattleNeedsNineteenBesidesTheCommander)
{
    CGundanUnitHandle corps = Corps(25, 95);
    CWarCouncil council(Request(corps, 2, false));
    council.Start();
    // The limit of 20 less the commander, who goes in any case.
    EXPECT_EQ(19, council.GetSortieChoiceCount());
    CBushouList choices;
    council.GetSortieChoices(choices);
    EXPECT_EQ(24, choices.GetCount()) << "the commander is not offered";
    // The last of the 25 has index 24 and so 100 + 24 soldiers.
    EXPECT_EQ(124, choices.GetHead()->GetSoldiers()) << "most soldiers first";
    CBushouList few;
    for (int i = 0; i < 18; ++i)
        few.AddTail(choices.GetValidAt(i));
    // Eighteen are one short; the nineteenth, added below, makes the choice enough.
    EXPECT_FALSE(council.IsSortieChoiceEnough(few));
    few.AddTail(choices.GetValidAt(18));
    EXPECT_TRUE(council.IsSortieChoiceEnough(few));
    council.SetSortieList(few);
    // SetSortieList puts the commander in front of the 19 chosen.
    EXPECT_EQ(20, council.GetSortieList().GetCount());
    EXPECT_TRUE(council.GetSortieList().GetHead().IsEqual(council.GetCommander()));
    EXPECT_FALSE(council.CanFinish()) << "a large field battle needs a supply general";
    // After a chosen sortie no supply general stands by default, so finishing waits for this call.
    // In a corps that goes whole, Start names one itself.
    council.ChooseSupplyGeneral(few.GetHead());
    EXPECT_TRUE(council.CanFinish());
}

TEST_F(Council, TheCommandersCommandAllowsUpToThreeViceCommanders)
{
    // The values stand in pairs around the limits: above 50 allows one vice-commander, above 70
    // two and above 90 three.
    const int commands[] = {50, 51, 70, 71, 90, 91};
    const int allowed[] = {0, 1, 1, 2, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(allowed[i], CWarCouncil::GetViceCommanderCount(commands[i])) << commands[i];
}

TEST_F(Council, ANewRoleReleasesTheOldOneAndViceCommandersKeepTheirFormations)
{
    CGundanUnitHandle corps = Corps(12, 95);
    CWarCouncil council(Request(corps, 2, false));
    council.Start();
    const CBushouHandle a = Member(corps, 3), bb = Member(corps, 4), c = Member(corps, 5);
    // The same general is given three roles in turn; taking each new one must clear the one
    // before.
    council.ChooseStrategist(a);
    council.ChooseSupplyGeneral(a);
    EXPECT_FALSE(council.GetStrategist().IsEqual(a)) << "the strategist became the supply general";
    EXPECT_TRUE(council.GetSupplyGeneral().IsEqual(a));
    CBushouList first;
    first.AddTail(a);
    first.AddTail(bb);
    council.ChooseViceCommanders(first);
    EXPECT_FALSE(IsValidBushou(council.GetSupplyGeneral())) << "and then a vice-commander";
    council.SetViceFormation(0, 3);
    council.SetViceFormation(1, 5);
    CBushouList again;
    again.AddTail(bb);
    again.AddTail(c);
    // The formation follows the general and not the slot: bb moves from slot 1 to slot 0 and keeps
    // his 5, the 3 goes with the general left out, and the newcomer starts at 0.
    council.ChooseViceCommanders(again);
    EXPECT_TRUE(council.GetViceCommander(0).IsEqual(bb));
    EXPECT_EQ(5, council.GetViceFormation(0));
    EXPECT_TRUE(council.GetViceCommander(1).IsEqual(c));
    EXPECT_EQ(0, council.GetViceFormation(1));
    EXPECT_EQ(0, council.GetViceFormation(2));
}

TEST_F(Council, TheDefaultSupplyGeneralIsNeitherTheCommanderNorTheWisestAndPrefersTheSteady)
{
    CGundanUnitHandle corps = Corps(12, 95);
    const CBushouHandle wisest = Member(corps, 11);
    const CBushouHandle confused = Member(corps, 2);
    const CBushouHandle steady = Member(corps, 3);
    // The commander keeps his 100 soldiers, and the other eleven start level at 50 before three of
    // them are raised.
    for (int i = 1; i < 12; ++i)
        Member(corps, i)->SetSoldiers(50);
    confused->SetSoldiers(300);
    confused->SetConfusion();
    steady->SetSoldiers(200);
    // By soldiers alone the order is 900, 300, 200. The wisest is passed over and so is the
    // confused one, which leaves the steady general with 200.
    wisest->SetSoldiers(900);
    CWarCouncil council(Request(corps, 2, false));
    council.Start();
    EXPECT_TRUE(council.GetSupplyGeneral().IsEqual(steady));
    // When the whole corps goes the commander stands last in the list, whereas SetSortieList puts
    // him first.
    EXPECT_TRUE(council.GetSortieList().GetTail().IsEqual(council.GetCommander()));
}

TEST_F(Council, AMainFormationOnlyTheOldStrategistKnewIsDropped)
{
    CGundanUnitHandle corps = Corps(8, 40);
    CWarCouncil council(Request(corps, 1, false));
    council.Start();
    const CBushouHandle knows = Member(corps, 2), other = Member(corps, 3);
    // Only this general is taught kind 8, so the main formation depends on his being the
    // strategist.
    knows->SetFormationHouen();
    council.ChooseStrategist(knows);
    council.SetMainFormation(8);
    council.CheckMainFormation();
    EXPECT_EQ(8, council.GetMainFormation());
    // The change of strategist alone drops the formation; the test does not call
    // CheckMainFormation again.
    council.ChooseStrategist(other);
    EXPECT_EQ(0, council.GetMainFormation());
    EXPECT_EQ(276, CWarCouncil::GetFormationPicture(council.GetMainFormation()));
}

TEST_F(Council, TheFormationChoosersOfferWhatTheSlotsGeneralsKnow)
{
    CGundanUnitHandle corps = Corps(8, 95);
    CWarCouncil council(Request(corps, 1, false));
    council.Start();
    const CBushouHandle commander = council.GetCommander(), vice = Member(corps, 2), wise = Member(corps, 3);
    // Slots 0 to 2 belong to the vice-commanders and slot 3 to the main formation. Bit 0 stands
    // for no formation and bit k for kind k.
    EXPECT_EQ(1, council.GetFormationChoiceMask(0)) << "an empty slot offers no formation only";
    vice->SetFormationGyorin();  // kind 2
    vice->SetFormationHoushi();  // kind 7
    CBushouList chosen;
    chosen.AddTail(vice);
    council.ChooseViceCommanders(chosen);
    // Kinds 2 and 7 give 1 + 4 + 128 = 133.
    EXPECT_EQ(1 | 1 << 2 | 1 << 7, council.GetFormationChoiceMask(0));
    EXPECT_EQ(1, council.GetFormationChoiceMask(1));
    commander->SetFormationKakuyoku();  // kind 1
    wise->SetFormationHouen();          // kind 8
    EXPECT_EQ(1 | 1 << 1, council.GetFormationChoiceMask(3));
    council.ChooseStrategist(wise);
    // The commander's kind 1 and the strategist's kind 8 give 1 + 2 + 256 = 259.
    EXPECT_EQ(1 | 1 << 1 | 1 << 8, council.GetFormationChoiceMask(3)) << "the strategist's formations join the commander's";
    EXPECT_EQ(1, council.GetFormationChoiceMask(4));
}
