// The quick battle: one day's fight worked through by hand with its draws in
// their order; losses that take units off the field while the field is
// walked; wounded a share of the soldiers lost; an army 1 of reserves
// only; an army without a commander; and the same seed giving the same
// battle from the placement to the outcome.
#include "battle/flow/WarQuickProcess.h"
#include "battle/model/WarGate.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "runtime/Random.h"
#include "tests/battle/flow/WarFlowSupport.h"
#include "tests/support/ProcessHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// A unit with plain values: kind none (aptitude factor 2, no kind bonus),
// the army's morale, and a destroyed unit escapes or falls as told.
class QuickButai : public CWarButai {
public:
    // The army is kept as a plain pointer and the unit does not enter any of its lists here. Add,
    // or the test itself, has to do that.
    QuickButai(CWarGundan* army_, int troops_, int battle_, bool commander_ = false)
        : army(army_), troops(troops_), battle(battle_), commander(commander_)
    {
    }
    int GetTroops() const override { return troops; }
    // Stops at 0 first and then lifts the result to the floor, so losing 500 of 50 soldiers leaves
    // 0 with floor 0 and 1 with floor 1. The return value is what remains, not what was lost.
    int LoseTroopsTo(int n, int floor) override
    {
        troops = std::max(troops - n, 0);
        troops = std::max(troops, floor);
        return troops;
    }
    int AddWounded(int n) override { return wounded += n; }
    int GetEffectiveBattle() const override { return battle; }
    int GetEffectiveCommand() const override { return command; }
    int GetEffectiveIntelligence() const override { return 50; }
    // Read from the army on each call, so a drop in the army's morale earlier in the day already
    // counts when the losses are worked out.
    int GetMorale() const override { return army->GetMorale(); }
    bool IsShushou() const override { return commander; }
    bool IsConfused() const override { return confused; }
    void Confuse() override { confused = true; }
    int ClearStatus() override { return confused = false; }
    CWarGundan* GetOwnGundan() const override { return army; }
    // Moves the unit out of the field list, so it must be standing there when called. The escapes
    // flag picks the retreated or the defeated list. It draws no random number, which keeps the
    // tests' draw sequences predictable.
    bool Rout(CWarButai* attacker, int flag) override
    {
        (void)attacker;
        (void)flag;
        ++routs;
        army->MoveBetween(this, CWarGundan::FieldList, escapes ? CWarGundan::RetreatedList : CWarGundan::DefeatedList);
        return escapes;
    }

    CWarGundan* army;
    int troops;
    int battle;
    bool commander;
    // Feeds the side's defence as battle feeds its attack. Left at 0, it makes a unit add nothing
    // to the defence.
    int command = 0;
    int wounded = 0;
    bool confused = false;
    bool escapes = true;
    int routs = 0;
};

// Puts a new unit at the tail of the chosen list, so units are walked in the order they were
// added. The tests go on using the returned pointer after the unit has changed lists.
QuickButai* Add(WarBattle& b, int army, int troops, int battle, int list = CWarGundan::FieldList)
{
    CWarGundan* g = b.manager->GetGundan(army);
    QuickButai* u = new QuickButai(g, troops, battle);
    g->GetList(list)->AddTail(u);
    return u;
}

class ParentProcess : public CProcess {
public:
    // The cast picks the constructor that takes a game document. The quick process needs a parent,
    // but no document is required for the calls made here.
    ParentProcess() : CProcess(static_cast<CGameDoc*>(nullptr)) {}
    void Step() override {}
};
} // namespace

TEST(WarQuickProcess, ADaysFightFollowsTheWorkedNumbersAndDrawsInOrder)
{
    WarBattle b;
    CWarGundan* a0 = b.manager->GetFirstGundan();
    CWarGundan* a1 = b.manager->GetSecondGundan();
    a0->SetMorale(100);
    a1->SetMorale(100);
    QuickButai* u0 = Add(b, 0, 1000, 80);
    QuickButai* u1 = Add(b, 0, 1000, 80);
    QuickButai* v = Add(b, 1, 600, 40);
    Add(b, 1, 400, 40, CWarGundan::ReserveList);

    // 80 x 2 x 150 / 1000 = 24 a unit, defence 0 (at least 1 a side).
    EXPECT_EQ(24, CWarQuickProcess::GetButaiAttack(u0));
    // Attack and defence are summed: 24 + 24 for the two units plus the minimum of 1 for defence
    // makes 49. The other side gets 40 x 2 x 150 / 1000 = 12 plus 1, so 13. The reserve unit, with
    // the same battle value, adds nothing.
    EXPECT_EQ(49, CWarQuickProcess::GetSideAttack(*b.manager, a0, a1) + CWarQuickProcess::GetSideDefense(*b.manager, a0, a1));
    EXPECT_EQ(13, CWarQuickProcess::GetSideAttack(*b.manager, a1, a0) + CWarQuickProcess::GetSideDefense(*b.manager, a1, a0));

    // Shares 79 : 21, squares 6241 : 441; soldiers 2000 against 600 + 400 in reserve.
    // Army 0 loses 266 x 441 / 6682 + 1000 x 10 / 2000 + 1 = 23, 11 a unit;
    // army 1 loses 233 x 6241 / 6682 + 2000 x 10 / 1000 + 1 = 238 on its one field unit.
    const uint32_t seed = 31;
    // The expected values are drawn first from the same seed, one statement per draw. The order is
    // part of the test: army 1's morale, army 0's morale, then share and confusion for v, u0 and
    // u1. Swapping two lines would shift the draws after them.
    SetRandomSeed(seed);
    const int drop1 = RandomBelow(5);
    const int drop0 = RandomBelow(5);
    const int m1 = 100 - drop1;
    const int m0 = 100 - drop0;
    // The share depends on the morale after the drop. With m1 from 96 to 100, m1 / 6 is 16, so the
    // share runs from 50 to 66 percent and the wounded from 119 to 157.
    const int woundV = 238 * (RandomBelow(m1 / 6 + 1) + 50) / 100;
    // The chance grows with the loss and shrinks with morale: 238 * 15 / 150 = 23 percent at
    // morale 100. The cap at 100 matters for heavy losses only, and the 11 soldiers lost by the
    // other units give 1 percent.
    const bool confusedV = PercentChance(std::min(238 * 15 / (m1 + 50), 100));
    const int woundU0 = 11 * (RandomBelow(m0 / 6 + 1) + 50) / 100;
    const bool confusedU0 = PercentChance(11 * 15 / (m0 + 50));
    const int woundU1 = 11 * (RandomBelow(m0 / 6 + 1) + 50) / 100;
    const bool confusedU1 = PercentChance(11 * 15 / (m0 + 50));
    const uint32_t after = NextRandom();

    // Setting the seed again rewinds the sequence, so the fight meets the same draws as the
    // forecast above.
    SetRandomSeed(seed);
    ParentProcess parent;
    CWarQuickProcess quick(&parent);
    quick.FightDay(*b.manager);
    EXPECT_EQ(m1, a1->GetMorale());
    EXPECT_EQ(m0, a0->GetMorale());
    EXPECT_EQ(362, v->troops);
    EXPECT_EQ(989, u0->troops);
    EXPECT_EQ(989, u1->troops);
    EXPECT_EQ(woundV, v->wounded);
    EXPECT_EQ(woundU0, u0->wounded);
    EXPECT_EQ(woundU1, u1->wounded);
    EXPECT_EQ(confusedV, v->confused);
    EXPECT_EQ(confusedU0, u0->confused);
    EXPECT_EQ(confusedU1, u1->confused);
    // The next number matches only if the fight used up as many draws as the forecast. One draw
    // too many or too few would show here even if the values above agreed.
    EXPECT_EQ(after, NextRandom()) << "the fight drew exactly these numbers";
    EXPECT_EQ(0, b.manager->IsBattleOver());
}

TEST(WarQuickProcess, LossesWalkACopyAndWoundOnlyTheSoldiersLost)
{
    WarBattle b;
    CWarGundan* a1 = b.manager->GetSecondGundan();
    a1->SetMorale(90);
    // A braced list is evaluated from left to right, so the units stand on the field in the order
    // 10, 30, 20, and the shares are drawn in that order.
    QuickButai* units[3] = {Add(b, 1, 10, 10), Add(b, 1, 30, 10), Add(b, 1, 20, 10)};
    units[1]->escapes = false;
    // A loss of 100 takes each unit's soldiers; the share (50..65 at morale
    // 90) wounds only those.
    SetRandomSeed(7);
    int shares[3];
    // Three shares in a row, with no confusion draw in between as there was for surviving units: a
    // destroyed unit goes straight to its escape. An extra draw would shift the second and third
    // share.
    for (int& share : shares)
        share = RandomBelow(90 / 6 + 1) + 50;
    SetRandomSeed(7);
    ParentProcess parent;
    CWarQuickProcess quick(&parent);
    // The result is 1 although the field is now empty, since no commander was lost. The units
    // leave the list while it is walked, so walking the live list could skip some.
    EXPECT_EQ(1, quick.ApplyLosses(*b.manager, a1, 100, false));
    for (QuickButai* u : units)
        EXPECT_EQ(1, u->routs) << "every destroyed unit tried to escape, though each left the field";
    // The soldiers the unit had are the base, not its part of the 100: a share of 50 to 65 percent
    // of 10 gives 5 or 6 wounded.
    EXPECT_EQ(10 * shares[0] / 100, units[0]->wounded);
    EXPECT_EQ(30 * shares[1] / 100, units[1]->wounded);
    EXPECT_EQ(20 * shares[2] / 100, units[2]->wounded);
    EXPECT_EQ(2, a1->CountList(CWarGundan::RetreatedList));
    EXPECT_EQ(1, a1->CountList(CWarGundan::DefeatedList));
    EXPECT_EQ(0, a1->CountList(CWarGundan::FieldList));
}

TEST(WarQuickProcess, AProtectedCommanderKeepsOneSoldierAndALostOneDecides)
{
    for (bool protect : {true, false}) {
        WarBattle b;
        CWarGundan* a0 = b.manager->GetFirstGundan();
        a0->SetMorale(60);
        QuickButai* commander = Add(b, 0, 50, 10);
        commander->commander = true;
        ParentProcess parent;
        CWarQuickProcess quick(&parent);
        // With protection the commander goes from 50 to the floor of 1 and the battle continues.
        // Without it he drops to 0, the call returns 0 and the enemy army is recorded as the one
        // decided for.
        const int result = quick.ApplyLosses(*b.manager, a0, 500, protect);
        EXPECT_EQ(protect ? 1 : 0, commander->troops) << protect;
        EXPECT_EQ(protect ? 1 : 0, result) << protect;
        EXPECT_EQ(protect ? nullptr : b.manager->GetSecondGundan(), b.manager->GetDecidedGundan()) << protect;
    }
}

TEST(WarQuickProcess, FightsOnWithoutCommandersOrArmyOnesFieldUnits)
{
    // Army 1 holds only reserves and no army has a commander: the day is
    // fought, nothing on army 1's field takes the loss, army 0 takes its own.
    WarBattle b;
    ASSERT_NE(nullptr, LoadWarMap(PlainRecord(), 2));
    b.manager->GetFirstGundan()->SetMorale(80);
    b.manager->GetSecondGundan()->SetMorale(80);
    QuickButai* u = Add(b, 0, 500, 60);
    QuickButai* r = Add(b, 1, 900, 60, CWarGundan::ReserveList);
    CRandomSeedScope seed(3);
    // Run here to show that recovery copes without commanders. It must leave morale at 80, because
    // the attack below counts on 80 + 50 = 130.
    CWarQuickProcess::DailyRecovery(*b.manager);
    EXPECT_EQ(60 * 2 * 130 / 1000, CWarQuickProcess::GetSideAttack(*b.manager, b.manager->GetFirstGundan(), nullptr))
        << "no commander: the large map's command factor is left out";
    ParentProcess parent;
    CWarQuickProcess quick(&parent);
    quick.FightDay(*b.manager);
    // Army 1 has no field unit to take its loss, and the loss does not pass on to the reserves.
    EXPECT_EQ(900, r->troops);
    EXPECT_LT(u->troops, 500);
}

TEST(WarQuickProcess, OneSeedGivesOneQuickBattle)
{
    const FlowKind kind = {"medium castle", 12, 1, true, 10};
    // Starting from -1 means that a run which wrote nothing could not be taken for a real result.
    int outcomes[2] = {-1, -1};
    int days[2] = {-1, -1};
    int strength[2][2] = {};
    for (int run = 0; run < 2; ++run) {
        // The seed is set before the battle is built, so the draws of the setup and the placement
        // repeat along with those of the fight.
        CRandomSeedScope scope(2024);
        CorpsBattle t(kind.mapNumber, kind.sizeCode, kind.castle);
        ASSERT_TRUE(SetUpSampledBattle(t, kind));
        ParentProcess parent;
        CWarQuickProcess quick(&parent);
        ASSERT_TRUE(quick.CanStart());
        CWarQuickProcess::PlaceArmies(*t.manager);
        EXPECT_EQ(4, t.manager->GetPhase());
        // Each call fights one day and the loop ends when it returns false. The checks below then
        // require an outcome by day 31 at the latest.
        while (quick.StepDay(*t.manager)) {
        }
        outcomes[run] = t.manager->GetOutcome();
        days[run] = quick.GetDay();
        for (int i = 0; i < 2; ++i)
            strength[run][i] = t.Army(i)->GetStrength(0x1F);
        EXPECT_LE(quick.GetDay(), 31);
        EXPECT_GE(t.manager->GetOutcome(), 1);
    }
    EXPECT_EQ(outcomes[0], outcomes[1]);
    EXPECT_EQ(days[0], days[1]);
    EXPECT_EQ(strength[0][0], strength[1][0]);
    EXPECT_EQ(strength[0][1], strength[1][1]);
}

TEST(WarQuickProcess, EmptyStoresCostMoraleAndABrokenArmyStopsTheDaysSupplies)
{
    struct Case {
        int morale;
        bool breaks;
    };
    // The smallest drop is 10, so morale 5 is certain to break, whatever is drawn, and morale 100
    // is certain to survive the largest drop of 29.
    for (const Case& c : {Case{100, false}, Case{5, true}}) {
        CRandomSeedScope scope(12);
        const FlowKind kind = {"medium field", 110, 1, false, 6};
        CorpsBattle t(kind.mapNumber, kind.sizeCode, kind.castle);
        ASSERT_TRUE(SetUpSampledBattle(t, kind));
        t.Army(0)->SetSupplies(0);
        t.Army(0)->SetMorale(c.morale);
        t.Army(1)->SetSupplies(1000);
        CWarQuickProcess::DailySupplies(*t.manager);
        const int drop = c.morale - t.Army(0)->GetMorale();
        if (c.breaks) {
            EXPECT_EQ(0, t.Army(0)->GetMorale());
            // Army 0 is served first, and its breaking decides the battle for army 1 before that
            // army's own supplies are taken.
            EXPECT_EQ(t.Army(1), t.manager->GetDecidedGundan());
            EXPECT_EQ(1000, t.Army(1)->GetSupplies()) << "the broken army's enemy eats nothing that day";
        } else {
            EXPECT_GE(drop, 10);
            EXPECT_LE(drop, 29);
            EXPECT_LT(t.Army(1)->GetSupplies(), 1000);
            EXPECT_EQ(nullptr, t.manager->GetDecidedGundan());
        }
    }
}

TEST(WarQuickProcess, EachDayOneIntactGateLosesEightyPoints)
{
    CorpsBattle t(12, 1, true);
    CWarGateList& gates = t.map->GetGateList();
    // With a single gate the count of one damaged gate would prove nothing.
    ASSERT_GT(gates.GetCount(), 1);
    std::vector<int> before;
    for (int i = 0; i < gates.GetCount(); ++i)
        before.push_back(gates.GetAt(i)->GetDurability());
    CWarQuickProcess::DamageGate();
    int hit = 0;
    // Each gate is compared with its durability from before the call, so a change to any later
    // gate is caught too.
    for (int i = 0; i < gates.GetCount(); ++i)
        if (gates.GetAt(i)->GetDurability() != before[static_cast<size_t>(i)]) {
            ++hit;
            EXPECT_EQ(0, i) << "the first intact gate";
            EXPECT_EQ(before[0] - 80, gates.GetAt(i)->GetDurability());
        }
    EXPECT_EQ(1, hit);
}

TEST(WarQuickProcess, ACastleOfSevenWatchtowersQuadruplesItsDefence)
{
    struct Case {
        int maxDefense;
        int factor;
    };
    // Only 150 brings the factor. 130 and 161, one below and one above it, keep the plain defence,
    // so a higher maximum is not enough by itself.
    for (const Case& c : {Case{150, 4}, Case{130, 1}, Case{161, 1}}) {
        CorpsBattle t(100, 0, false);
        // The armies are created from empty handles and so start without corps. This has to come
        // before the armies are fetched and given a castle.
        t.manager->CreateGundans(CGundanUnitHandle(), CGundanUnitHandle());
        CWarGundan* a1 = t.Army(1);
        a1->SetMorale(50);
        a1->SetCastle(t.castles[1]);
        t.castles[1]->SetMaxDefense(c.maxDefense);
        QuickButai* u = new QuickButai(a1, 300, 10);
        // Command is what the defence is worked out from, so it has to be raised from its default
        // of 0.
        u->command = 50;
        a1->GetFieldList().AddTail(u);
        // 50 x 2 x 100 / 1000 = 10.
        EXPECT_EQ(10 * c.factor, CWarQuickProcess::GetSideDefense(*t.manager, a1, t.Army(0))) << c.maxDefense;
    }
}
