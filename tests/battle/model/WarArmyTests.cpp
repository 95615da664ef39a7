// Armies through the battle: the day's supplies, desertion and end test, the
// thirty days, the outcome codes, and the lists staying sound whatever
// happens to the units.
#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarButaiStatus.h"
#include "battle/model/WarGundanStaff.h"
#include "battle/model/WarState.h"
#include "runtime/Random.h"
#include "tests/battle/model/WarTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {
// A field battle of two small corps, every unit on the field and placed.
struct FieldBattle : CorpsBattle {
    explicit FieldBattle(int generals = 3, int soldiers = 500) : CorpsBattle(100, 1)
    {
        a = Corps(0, generals, 10, 5, soldiers);
        b = Corps(1, generals, 11, 6, soldiers);
        EXPECT_TRUE(manager->SetupFieldBattle(a, b));
        SortieAll();
        // Phases 0 and 2 are the first phases of armies 0 and 1, so phase / 2 is the army's index.
        // The acting list is built for that army's phase before its controller places the units.
        // Without this loop the units would be in the field list but not set out for the tests
        // that fight or advance days.
        for (int phase : {0, 2}) {
            manager->BuildActingList(phase, 1);
            Army(phase / 2)->GetController()->PlaceAll(*Army(phase / 2));
        }
    }
    // Kept after setup so that a test can ask which corps a general belongs to once his unit has
    // changed sides.
    CGundanUnitHandle a, b;
};
} // namespace

TEST(WarArmy, SuppliesAreEatenByTheTroopsOfFieldAndReserve)
{
    // The third row has 3 x 1000 = 3000 troops and 2 supplies. Nothing is left, so it is the one
    // row that expects a message.
    struct Case {
        int generals, soldiers, supplies, left;
    };
    // 3 x 600 = 1800 troops eat 2 a day; 3 x 170 = 510 still eat 1.
    const Case cases[] = {{3, 600, 50, 48}, {3, 170, 50, 49}, {3, 1000, 2, 0}};
    for (const Case& c : cases) {
        FieldBattle t(c.generals, c.soldiers);
        CWarGundan* army = t.Army(0);
        army->SetSupplies(c.supplies);
        // Morale 100 stays clear of the desertion limit of 30 even after a hungry day, so a
        // desertion report cannot be mistaken for the supply message counted below.
        army->SetMorale(100);
        RecordingWarStateMachine sm;
        army->DailyUpdate(&sm);
        EXPECT_EQ(c.left, army->GetSupplies()) << c.soldiers << " soldiers";
        EXPECT_EQ(c.left == 0 ? 1u : 0u, sm.units.size()) << "message 6002 when they run out";
    }
}

// Two days are run on one recorder. The first uses up the last supply, costs 10 to 29 morale and
// reports the commander's unit. The second starts at 0, costs at least 10 more and adds no report.
// At that rate at least 100 - 58 = 42 morale remains, still above the point where soldiers desert.
TEST(WarArmy, RunningOutOfSuppliesCostsMoraleEveryDayButTellsOnce)
{
    FieldBattle t(3, 1000);
    CWarGundan* army = t.Army(0);
    army->SetSupplies(1);
    army->SetMorale(100);
    RecordingWarStateMachine sm;
    army->DailyUpdate(&sm);
    EXPECT_EQ(0, army->GetSupplies());
    const int after1 = army->GetMorale();
    EXPECT_GE(after1, 100 - 29);
    EXPECT_LE(after1, 100 - 10);
    ASSERT_EQ(1u, sm.units.size());
    EXPECT_EQ(army->FindShushou(), sm.units[0]);
    army->DailyUpdate(&sm);
    EXPECT_LE(army->GetMorale(), after1 - 10);
    EXPECT_EQ(1u, sm.units.size()) << "no second message";
}

TEST(WarArmy, AnIkkoRebelArmyEatsNothing)
{
    FieldBattle t;
    // The exemption hangs on the status of the army's commander, so it has to be set before the
    // daily update. With supplies at 0, an ordinary army would lose morale here.
    t.Army(0)->FindShushou()->GetBushou()->SetStatus(11);
    t.Army(0)->SetSupplies(0);
    t.Army(0)->SetMorale(100);
    RecordingWarStateMachine sm;
    t.Army(0)->DailyUpdate(&sm);
    EXPECT_EQ(0, t.Army(0)->GetSupplies());
    EXPECT_EQ(100, t.Army(0)->GetMorale());
    EXPECT_TRUE(sm.units.empty());
}

TEST(WarArmy, DesertionStartsBelowMorale30)
{
    for (int morale : {30, 29}) {
        FieldBattle t(2, 1000);
        CWarGundan* army = t.Army(0);
        // Plenty of supplies keeps hunger from lowering the morale during the update, which would
        // push the case of exactly 30 over the limit.
        army->SetSupplies(1000);
        army->SetMorale(morale);
        CWarButai* unit = army->GetFieldList().GetTail();
        // The update also accepts a null state machine; this part looks at the troop count and not
        // at messages.
        army->DailyUpdate(nullptr);
        const int lost = 1000 - unit->GetTroops();
        if (morale == 30) {
            EXPECT_EQ(0, lost);
        } else {
            // b = 1000 x 91 / 600 = 151: a loss of 76..150.
            EXPECT_GE(lost, 76);
            // 1000 x 91 = 91000, and dividing by 600 in integers drops the fraction, giving 151.
            // The loss is random, so the test checks a range and not one value.
            EXPECT_LE(lost, 150);
        }
    }
    // The smallest unit at the worst morale: the loss must come out as 0 and must not wipe the
    // unit out.
    FieldBattle t(2, 1);
    t.Army(0)->SetSupplies(1000);
    t.Army(0)->SetMorale(0);
    RecordingWarStateMachine sm;
    t.Army(0)->DailyUpdate(&sm);
    EXPECT_EQ(1, t.Army(0)->GetFieldList().GetTail()->GetTroops()) << "one soldier never deserts";
    EXPECT_TRUE(sm.units.empty()) << "nobody left, no message";
}

// Both calls return the new morale. 118 + 4 = 122 is cut to 120. The second argument of
// ReduceMorale is a floor and not just a stop: from 0, a loss of 1 with floor 5 gives 5, so the
// call can raise a morale that was already below the floor.
TEST(WarArmy, MoraleStaysWithinItsBounds)
{
    FieldBattle t;
    CWarGundan* army = t.Army(0);
    army->SetMorale(118);
    EXPECT_EQ(120, army->AddMorale(4));
    EXPECT_TRUE(army->IsMoraleFull());
    EXPECT_EQ(0, army->ReduceMorale(500, 0));
    EXPECT_EQ(5, army->ReduceMorale(1, 5));
}

TEST(WarArmy, InitialMoraleOfALargeCastleArmy)
{
    // The castle's defence and the commander's command are set before SetupCastleBattle, because
    // the starting morale is read straight after it with no other call between.
    CorpsBattle t(1, 2, true);
    t.castles[1]->SetDefenseRaw(100);
    CGundanUnitHandle a = t.Corps(0, 2, 10, 5);
    CGundanUnitHandle b = t.Corps(1, 11, 11, 6);
    b->GetCommander()->SetCommand(80);
    ASSERT_TRUE(t.manager->SetupCastleBattle(a, b, t.castles[1], 1, CGundanUnitHandle(), CGundanUnitHandle()));
    const int towers = t.map->GetBaseManager().GetTowerCount();
    // The tower count is asked of the map so that the test does not depend on its layout. Each
    // tower adds 5: with two towers the sum would be 65 + 10 + 8 + 6 = 89.
    EXPECT_EQ(65 + 5 * towers + 8 + 6, t.Army(1)->GetMorale());
    EXPECT_NE(nullptr, dynamic_cast<CWarLargeGundanStaff*>(t.Army(1)->GetStaff()));
}

TEST(WarArmy, TheThirtyFirstDayEndsTheBattleUndecided)
{
    FieldBattle t;
    t.manager->Start(0, nullptr, nullptr);
    // Full morale and ample supplies rule out hunger and desertion, and no attack is made, so the
    // day count alone can end this battle.
    for (int i = 0; i < 2; ++i) {
        t.Army(i)->SetSupplies(100000);
        t.Army(i)->SetMorale(120);
    }
    for (int day = 1; day <= 30; ++day) {
        // StartDay returns 1 while the battle goes on. Day 30 is still played in full, with 0 days
        // left; it is the next call that sets the time-over outcome, and no army is named as
        // decided.
        ASSERT_EQ(1, t.manager->StartDay(nullptr)) << "day " << day;
        ASSERT_FALSE(t.manager->IsBattleOver()) << "day " << day;
    }
    EXPECT_EQ(30, t.manager->GetDayCount());
    EXPECT_EQ(0, t.manager->GetDaysLeft());
    t.manager->StartDay(nullptr);
    EXPECT_EQ(CWarManager::OutcomeTimeOver, t.manager->GetOutcome());
    EXPECT_EQ(nullptr, t.manager->GetDecidedGundan());
}

TEST(WarArmy, HeadlessDaysRunThroughTheStatesToTheEnd)
{
    FieldBattle t;
    t.manager->Start(0, nullptr, nullptr);
    for (int i = 0; i < 2; ++i) {
        t.Army(i)->SetSupplies(100000);
        t.Army(i)->SetMorale(120);
    }
    // One state is enough to start the chain: applying a state queues the one that follows, and
    // the loop stops when the queue is empty.
    t.manager->QueueState(new CWarEveryTurnState);
    int steps = 0;
    while (CWarState* state = t.manager->TakeQueuedState()) {
        state->Apply(*t.manager, nullptr);
        // A state taken from the queue belongs to the taker, so it is deleted here, before the
        // assertion that could leave the test.
        delete state;
        // The limit turns a chain of states that never ends into a failure instead of a hang.
        ASSERT_LT(++steps, 1000);
    }
    // The armies fight, so the battle may be decided before its time is up.
    ASSERT_TRUE(t.manager->IsBattleOver());
    if (t.manager->GetOutcome() == CWarManager::OutcomeTimeOver) {
        // The count is 31 because the day that finds the time used up has already been counted.
        EXPECT_EQ(31, t.manager->GetDayCount());
    } else {
        EXPECT_LE(t.manager->GetDayCount(), 30);
        EXPECT_NE(nullptr, t.manager->GetDecidedGundan());
    }
}

// With both armies at 0, army 0's loss takes precedence, so army 1 wins. SetTimeOver afterwards
// must leave that result alone: an outcome is written once.
TEST(WarArmy, TheEndTestDecidesForArmy1WhenBothHaveNoMorale)
{
    FieldBattle t;
    t.Army(0)->SetMorale(0);
    t.Army(1)->SetMorale(0);
    EXPECT_EQ(1, t.manager->CheckEnd());
    EXPECT_EQ(CWarManager::OutcomeWinner, t.manager->GetOutcome());
    EXPECT_EQ(t.Army(1), t.manager->GetDecidedGundan());
    t.manager->SetTimeOver();
    EXPECT_EQ(t.Army(1), t.manager->GetDecidedGundan()) << "the first decision stands";
}

TEST(WarArmy, PhasesCycleAndPhaseFourClearsTheActiveArmy)
{
    FieldBattle t;
    for (int i = 0; i < 6; ++i) {
        t.manager->NextPhase();
        // The battle starts in phase 0, so the first step leads to 1, the fourth to 4 and the
        // fifth back to 0. Phases 0 and 1 belong to army 0, 2 and 3 to army 1, and 4 to neither.
        const int phase = (i + 1) % 5;
        EXPECT_EQ(phase, t.manager->GetPhase());
        CWarGundan* expected = phase == 4 ? nullptr : t.Army(phase < 2 ? 0 : 1);
        EXPECT_EQ(expected, t.manager->GetActiveGundan()) << "phase " << phase;
    }
    // With no army given, the other one is army 0, which callers can meet in phase 4 when the
    // active army is null.
    EXPECT_EQ(t.Army(0), t.manager->GetOtherGundan(nullptr));
}

TEST(WarArmy, APhaseGoesToThePlayerOnlyWhenItsFirstUnitIsHis)
{
    for (int delegated = 0; delegated < 2; ++delegated) {
        CorpsBattle t;
        // The clan must be the player's before setup, as the kind of controller each army has is
        // checked right after it.
        t.clans[0]->SetPlayer();
        CGundanUnitHandle a = t.Corps(0, 2, 10, 5);
        CGundanUnitHandle b = t.Corps(1, 2, 11, 6);
        ASSERT_TRUE(t.manager->SetupFieldBattle(a, b));
        t.SortieAll();
        EXPECT_TRUE(t.Army(0)->IsPlayer());
        EXPECT_TRUE(t.Army(0)->GetController()->IsPlayerController());
        EXPECT_FALSE(t.Army(1)->GetController()->IsPlayerController());
        // Handing the head of the field list to the computer is enough to change the phase's
        // state, although the army itself still counts as the player's.
        if (delegated)
            t.Army(0)->GetFieldList().GetHead()->UseComputerController();
        // Stopping at phase 4 makes the next step enter phase 0, the first phase of army 0.
        while (t.manager->GetPhase() != 4)
            t.manager->NextPhase();
        t.manager->NextPhaseWithTurn();
        ASSERT_NE(nullptr, t.manager->GetLastState());
        EXPECT_EQ(delegated ? kWarStateAfterCommand : kWarStateCommand, t.manager->GetLastState()->GetStateKind());
    }
}

// The queue holds one state. Queueing a second replaces the first, so one take yields the command
// state and the next take yields null.
TEST(WarArmy, AStateNeverTakenMakesWayForTheNext)
{
    FieldBattle t;
    t.manager->QueueState(new CWarAfterCommandState);
    t.manager->QueueState(new CWarCommandState);
    CWarState* taken = t.manager->TakeQueuedState();
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ(kWarStateCommand, taken->GetStateKind());
    // Compared before the delete, since the last state is the same object that was handed out.
    EXPECT_EQ(taken, t.manager->GetLastState());
    delete taken;
    EXPECT_EQ(nullptr, t.manager->TakeQueuedState());
}

TEST(WarArmy, TheCommanderLeavingTheFieldGives2AndTheCommanderCapturedGives1)
{
    {
        FieldBattle t;
        CWarButai* commander = t.Army(0)->FindShushou();
        // RetreatButai takes no unit: it works on the selected unit, so the army and the unit are
        // set first. It also clears the selection and moves the unit off the map to cell (-1, -1).
        t.manager->SetActiveGundan(t.Army(0));
        t.manager->SetSelectedButai(commander);
        t.manager->RetreatButai();
        EXPECT_EQ(CWarManager::OutcomeCommanderLeft, t.manager->GetOutcome());
        EXPECT_EQ(t.Army(1), t.manager->GetDecidedGundan());
        EXPECT_EQ(nullptr, t.manager->GetSelectedButai());
        EXPECT_TRUE(t.Army(0)->IsRetreated(commander));
        EXPECT_EQ(CPoint(-1, -1), commander->GetCell());
    }
    for (int escapes = 0; escapes < 2; ++escapes) {
        FieldBattle t;
        CWarButai* commander = t.Army(0)->FindShushou();
        // He loses all he has, leaving 0 soldiers, so the rout is tested in the state where it
        // could be confused with a destroyed commander.
        commander->LoseTroopsTo(commander->GetTroops(), 0);
        // A rebel attacker lets every general escape; an ordinary one, at 1%, hardly any.
        CBushouHandle g = t.Army(1)->FindShushou()->GetBushou();
        if (escapes)
            g->SetStatus(12);
        const bool escaped = commander->Rout(t.Army(1)->FindShushou(), 0);
        if (escapes) {
            EXPECT_TRUE(escaped);
        }
        // Routed with no soldiers, he still left the field when he escaped.
        EXPECT_EQ(escaped ? CWarManager::OutcomeCommanderLeft : CWarManager::OutcomeWinner, t.manager->GetOutcome())
            << (escaped ? "escaped" : "captured");
        EXPECT_EQ(t.Army(1), t.manager->GetDecidedGundan());
        // An escaped commander goes to his own army's retreated list, a captured one to the
        // enemy's captured list. The check follows the actual result because the ordinary case
        // may, rarely, let him escape.
        EXPECT_TRUE(escaped ? t.Army(0)->IsRetreated(commander) : t.Army(1)->IsCaptured(commander));
    }
}

TEST(WarArmy, ALostSupplyUnitTakesTheSuppliesWithItWithoutAView)
{
    FieldBattle t;
    CWarGundan* army = t.Army(0);
    army->SetSupplies(500);
    CWarButai* unit = army->GetFieldList().GetTail();
    ASSERT_TRUE(unit->MakeSupplyUnit());
    // Becoming the supply unit raises what its loss costs in morale to 40. Its retreat then takes
    // the whole stock, 500 down to 0, and not a share of it.
    EXPECT_EQ(40, unit->GetMoraleLoss());
    army->RetreatButai(unit);
    EXPECT_EQ(0, army->GetSupplies());
}

TEST(WarArmy, AFailedDefectionChangesNothing)
{
    FieldBattle t;
    CWarButai* unit = t.Army(0)->GetFieldList().GetTail();
    CBushouHandle g = unit->GetBushou();
    // The enemy's corps is gone: there is nowhere to go.
    t.Army(1)->GetUnitHandle()->Delete(0);
    // Refusal has to come before anything is altered: field list, owning army, corps membership
    // and the acted flag are each checked, as a half-done move would leave them disagreeing.
    EXPECT_FALSE(t.manager->DefectButai(unit));
    EXPECT_TRUE(t.Army(0)->IsOnField(unit));
    EXPECT_EQ(t.Army(0), unit->GetOwnGundan());
    EXPECT_TRUE(t.a->IsMember(g));
    EXPECT_FALSE(unit->HasActed());
}

TEST(WarArmy, ADefectorJoinsTheEnemyCorpsAndField)
{
    FieldBattle t;
    CWarButai* unit = t.Army(0)->GetFieldList().GetTail();
    CBushouHandle g = unit->GetBushou();
    g->SetSoldiers(1000);
    // A negative loss is a gain of 400 soldiers, meant to put the unit over its general's limit so
    // that the defection has an excess to cut.
    unit->LoseTroopsTo(-400, 0);
    unit->MakeSupplyUnit();
    // A defection moves the unit between the armies and the general between the corps. It also
    // ends his supply duty and uses up his action.
    ASSERT_TRUE(t.manager->DefectButai(unit));
    EXPECT_FALSE(unit->IsSupplyUnit());
    EXPECT_TRUE(t.Army(1)->IsOnField(unit));
    EXPECT_EQ(t.Army(1), unit->GetOwnGundan());
    EXPECT_FALSE(t.a->IsMember(g));
    EXPECT_TRUE(t.b->IsMember(g));
    EXPECT_TRUE(unit->HasActed());
    EXPECT_EQ(g->GetMaxSoldiers(), unit->GetTroops()) << "the excess over his limit is lost";
    EXPECT_EQ(CWarManager::OutcomeUndecided, t.manager->GetOutcome());
}

TEST(WarArmy, ListsStaySoundThroughRandomRetreatsCapturesDefeatsDefectionsAndSorties)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // The scope fixes the random numbers, so a seed named in a failure message replays the
        // same steps.
        CRandomSeedScope scope(seed);
        CorpsBattle t(100, 2);
        CGundanUnitHandle a = t.Corps(0, 8, 10, 5);
        CGundanUnitHandle b = t.Corps(1, 8, 11, 6);
        ASSERT_TRUE(t.manager->SetupFieldBattle(a, b));
        for (int i = 0; i < 2; ++i)
            for (int n = 0; n < 4; ++n)
                t.Army(i)->SortieReserve(t.Army(i)->GetReserveList().GetHead());
        t.manager->Start(0, nullptr, nullptr);
        for (int phase : {0, 2}) {
            t.manager->BuildActingList(phase, 1);
            t.Army(phase / 2)->GetController()->PlaceAll(*t.Army(phase / 2));
        }
        // The steps go on even when a lost commander has decided the battle, so the lists must
        // hold up after the end too.
        for (int step = 0; step < 30; ++step) {
            CWarGundan* army = t.Army(RandomBelow(2));
            CWarButaiPtrList& field = army->GetFieldList();
            // Earlier steps can empty the field, which is why the cases below test the unit for
            // null.
            CWarButai* unit = GetButaiAtIndex(field, RandomBelow(field.GetCount()));
            switch (RandomBelow(5)) {
            case 0:
                if (unit) {
                    army->RetreatButai(unit);
                }
                break;
            case 1:
                if (unit) {
                    t.manager->CaptureButai(unit);
                }
                break;
            case 2:
                if (unit) {
                    army->DefeatButai(unit);
                }
                break;
            case 3:
                if (unit) {
                    t.manager->DefectButai(unit);
                }
                break;
            default:
                if (!army->GetReserveList().IsEmpty()) {
                    // The acting list is built for this army's first phase, index * 2, before its
                    // deployment cells are looked at.
                    t.manager->BuildActingList(army->GetIndex() * 2, 0);
                    const CSize size = t.map->GetSize();
                    for (int y = 0; y < size.cy; ++y)
                        for (int x = 0; x < size.cx; ++x)
                            if (t.map->GetDeployFacing(x, y) == army->GetDirection()
                                && !t.manager->IsAnyButaiAt(CPoint(x, y)) && !army->GetReserveList().IsEmpty())
                                army->DeployReserve(army->GetReserveList().GetHead(), CPoint(x, y));
                }
                break;
            }
            // After every step each list of both armies is walked, counting how often each unit
            // turns up and which cells are taken.
            std::map<CWarButai*, int> seen;
            std::set<std::pair<int, int>> cells;
            for (int i = 0; i < 2; ++i) {
                for (int n = 0; n < CWarGundan::ListCount; ++n) {
                    const CWarButaiPtrList& list = *t.Army(i)->GetList(n);
                    for (POSITION pos = list.GetHeadPosition(); pos;) {
                        CWarButai* u = list.GetNext(pos);
                        ++seen[u];
                        // A captive sits in the captor's list but still belongs to his old army: a
                        // unit of army 1 held by army 0 must answer army 1. In the other lists the
                        // list's army is the owner.
                        CWarGundan* owner = n == CWarGundan::CapturedList ? t.Army(1 - i) : t.Army(i);
                        ASSERT_EQ(owner, u->GetOwnGundan()) << "seed " << seed << " step " << step << " list " << n;
                        // A field unit with a negative x has not been placed yet, and several of
                        // those may share (-1, -1).
                        if (n == CWarGundan::FieldList && u->GetCell().x >= 0) {
                            ASSERT_TRUE(cells.insert({u->GetCell().x, u->GetCell().y}).second)
                                << "two units on one cell, seed " << seed;
                        }
                        if (n != CWarGundan::FieldList && n != CWarGundan::ReserveList) {
                            ASSERT_EQ(CPoint(-1, -1), u->GetCell()) << "off the field but on the map";
                        }
                    }
                }
            }
            // 2 x 8 generals. Fewer means a unit dropped out of the lists; the loop below catches
            // one listed twice, which this total would not show.
            ASSERT_EQ(16u, seen.size()) << "seed " << seed;
            for (const auto& entry : seen)
                ASSERT_EQ(1, entry.second) << "a unit in two lists, seed " << seed;
        }
    }
}

namespace {
// An attack whose outcome the test decides.
class ScriptedAttack : public CWarAttackPattern {
public:
    explicit ScriptedAttack(bool goesOn) : m_goesOn(goesOn) {}
    int GetPatternKind() const override { return kPatternTsuujou; }
    // Touches neither unit, so ResolveAttack judges exactly the troops and morale the test has
    // set.
    bool Execute(CWarButai* attacker, CWarButai* defender) override
    {
        (void)attacker;
        (void)defender;
        return m_goesOn;
    }

private:
    bool m_goesOn;
};
} // namespace

TEST(WarArmy, AnAttackDecidesTheBattleByWhoseCommanderOrMoraleFell)
{
    // Result 1 means the battle goes on and 0 that it is over; winner -1 means no army.
    struct Case {
        const char* what;
        bool goesOn;
        int attackerTroops, defenderTroops, attackerMorale, defenderMorale;
        int result, outcome, winner;
    };
    // When the attack returns true, morale decides; when it returns false, the commander without
    // troops does. The attacker is judged first: with both sides at 0 in morale or in troops, army
    // 1 wins. False with both commanders still leading troops leaves the battle running.
    const Case cases[] = {
        {"battle goes on", true, 500, 500, 50, 50, 1, 0, -1},
        {"attacker's morale gone", true, 500, 500, 0, 0, 0, 1, 1},
        {"defender's morale gone", true, 500, 500, 50, 0, 0, 1, 0},
        {"attacker's commander fell", false, 0, 0, 50, 50, 0, 1, 1},
        {"defender's commander fell", false, 500, 0, 50, 50, 0, 1, 0},
        {"neither fell after all: the attack simply happened", false, 500, 500, 50, 50, 1, 0, -1},
    };
    for (const Case& c : cases) {
        FieldBattle t;
        CWarButai* attacker = t.Army(0)->FindShushou();
        CWarButai* defender = t.Army(1)->FindShushou();
        // The argument is the number lost, not the number left: for 0 troops the whole unit goes,
        // for 500 out of 500 the loss is 0.
        attacker->LoseTroopsTo(attacker->GetTroops() - c.attackerTroops, 0);
        defender->LoseTroopsTo(defender->GetTroops() - c.defenderTroops, 0);
        t.Army(0)->SetMorale(c.attackerMorale);
        t.Army(1)->SetMorale(c.defenderMorale);
        ScriptedAttack pattern(c.goesOn);
        EXPECT_EQ(c.result, t.manager->ResolveAttack(attacker, defender, &pattern)) << c.what;
        EXPECT_EQ(c.outcome, t.manager->GetOutcome()) << c.what;
        EXPECT_EQ(c.winner < 0 ? nullptr : t.Army(c.winner), t.manager->GetDecidedGundan()) << c.what;
        EXPECT_EQ(c.result == 0, t.manager->IsBattleOver() != 0) << c.what;
    }
}
