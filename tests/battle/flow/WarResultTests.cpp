// The aftermath's frame: the states in their order, one a pass, back to the
// parent after the last; the record read into winner and loser; the outcome
// message chosen by who won where.
#include "battle/flow/ShutsujinResult.h"
#include "battle/flow/WarResultProcess.h"
#include "battle/model/WarManager.h"
#include "records/Daimyou.h"
#include "tests/battle/flow/WarFlowSupport.h"
#include "tests/support/ProcessHarness.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <string>

// Drives the whole aftermath through a test root process, pass by pass, with an expedition result
// that names no commander and no castle. Two records are checked: the state number left after each
// pass, and the root's own log of who was running.
TEST(WarResultProcess, RunsItsStatesInOrderAndReturnsToItsParent)
{
    FlowSink sink;
    ScopedSink scoped(sink);
    std::vector<std::string> log;
    TestIssuer root(log);
    // Clears any battle manager left from before, so that the closing Exists check can only see
    // one made by the aftermath itself.
    CWarManager::Destroy();
    CShutsujinResult none;
    none.outcome = 4;
    none.battleSize = 2;
    CWarResultProcess* aftermath = new CWarResultProcess(&root);
    aftermath->InitFromExpedition(none);
    // The state each pass leaves the aftermath in (the pass that pushes it
    // runs state 0 already): state 9 comes between the troops' return (4) and
    // the captives taken (5).
    std::string order;
    // The hook reads the state only while the aftermath is still the root's child; once it has
    // gone back to the parent the pointer is compared but no longer followed. The last number
    // recorded is -1, seen in the pass where the states have run out but the child is still in
    // place.
    root.afterPass = [&] {
        if (root.GetChild() == aftermath)
            order += std::to_string(aftermath->GetState()) + " ";
    };
    root.Push(aftermath);
    // 27 passes cover one for the push, 24 for the recorded states and two in which the parent
    // runs again. Changing the number of states means changing this count and both expected
    // strings together.
    const std::string passes = root.RunPasses(27);
    EXPECT_EQ("1 2 3 4 9 5 6 7 8 10 11 12 13 14 15 16 17 18 19 20 21 22 23 -1 ", order);
    EXPECT_EQ(1, sink.mainMaps) << "the main map came back first";
    EXPECT_FALSE(CWarManager::Exists()) << "asking for the music of before made no battle manager";
    // The push, 24 states, then the parent again.
    EXPECT_EQ("|||||||||||||||||||||||||parent|parent", passes);
}

// Feeds hand-made battle records to ChooseOutcomeMessage, which returns a message number and fills
// in the general and the castle the message speaks of. No units are needed, as the choice rests on
// the winning army, the siege flag and the first commander's status.
TEST(WarResultProcess, ChoosesTheOutcomeMessageByWhoWonWhere)
{
    CorpsBattle t(12, 1, true);
    // Empty corps handles still give two army objects. The record needs them because the winner is
    // told by comparing army pointers.
    t.manager->CreateGundans(CGundanUnitHandle(), CGundanUnitHandle());
    const CBushouHandle g0 = t.General(0);
    const CBushouHandle g1 = t.General(1);
    const CBushouHandle rebel = t.General(0);
    // Status 11 marks this general as the leader of an uprising; the merit and capture tests below
    // set it for the same purpose.
    rebel->SetStatus(11);
    struct Case {
        const char* name;
        CBushouHandle first;
        bool siege;
        int decided;  // 0 none, 1 the first army, 2 the second
        int id;
        CBushouHandle named;
        bool namesCastle;
    };
    // A field victory gives 2006 whichever army wins, and only the named general differs. A siege
    // gives 2005 when the first army wins and 2004 when the second does. An uprising's victory
    // gives 2002 and names the beaten commander g1 instead of someone on the winning side.
    const Case cases[] = {
        {"draw", g0, false, 0, 2001, CBushouHandle(), false},
        {"the first army wins in the field", g0, false, 1, 2006, t.heads[0], false},
        {"the first army takes the castle", g0, true, 1, 2005, t.heads[0], true},
        {"the castle holds", g0, true, 2, 2004, t.heads[1], true},
        {"the second army wins in the field", g0, false, 2, 2006, t.heads[1], false},
        {"an uprising wins", rebel, false, 1, 2002, g1, false},
    };
    for (const Case& c : cases) {
        CWarResultRecord r;
        r.m_firstBushou = c.first;
        r.m_secondBushou = g1;
        r.m_firstGundan = t.Army(0);
        r.m_secondGundan = t.Army(1);
        // A null army means that nobody won, and it goes together with outcome 5 below. The pair
        // must agree: for decided = 2 the record holds the second army and outcome 1.
        r.m_decidedGundan = c.decided == 1 ? t.Army(0) : c.decided == 2 ? t.Army(1) : nullptr;
        r.m_isSiege = c.siege;
        r.m_outcome = c.decided ? 1 : 5;
        r.m_mapSize = 2;
        CWarResultProcess aftermath;
        aftermath.InitFromBattle(r);
        EXPECT_EQ(c.decided == 0, aftermath.IsDraw()) << c.name;
        CBushouHandle named;
        CShiroHandle castle;
        EXPECT_EQ(c.id, aftermath.ChooseOutcomeMessage(named, castle)) << c.name;
        // A draw names nobody, so the general is compared only for the other messages.
        if (c.id != 2001) {
            EXPECT_TRUE(named.IsEqual(c.named)) << c.name;
        }
        // Checked in both directions: a siege message must give the second side's castle, and a
        // field battle or a draw must leave the handle different from it.
        EXPECT_EQ(c.namesCastle, castle.IsEqual(t.castles[1])) << c.name;
    }
}

namespace {
// How many result lists hold the unit, over every group and side.
int TimesFiled(CWarResultProcess& aftermath, CWarButai* unit)
{
    // GetNext returns the entry at pos and then moves pos on, so the innermost loop needs no step
    // of its own. Each match adds 1, which lets the callers tell a missing unit (0) from one filed
    // twice (2).
    int n = 0;
    for (int g = 0; g < CWarResultProcess::GroupCount; ++g)
        for (int s = 0; s < CWarResultProcess::SideCount; ++s)
            for (POSITION pos = aftermath.GetButaiList(g, s)->GetHeadPosition(); pos;)
                n += aftermath.GetButaiList(g, s)->GetNext(pos) == unit;
    return n;
}

// The index counts from 0 in list order, so it shifts once a unit has left the field list. An
// index past the end gives null.
CWarButai* FieldUnit(CWarGundan* army, int index)
{
    POSITION pos = army->GetFieldList().FindIndex(index);
    return pos ? army->GetFieldList().GetAt(pos) : nullptr;
}
} // namespace

// Sets up a real siege, then rearranges the corps and the armies' lists by hand so that one battle
// holds the army's own corps, an allied corps, a general without a corps and a captive.
// InitFromBattle must sort them by group (what became of the unit) and by side (whose corps it
// belongs to).
TEST(WarResultProcess, FilesEveryUnitOfABattleOnceByGroupAndCorps)
{
    CorpsBattle t(12, 1, true);
    CGundanUnitHandle first = t.Corps(0, 5, 10, 5);
    CGundanUnitHandle second = t.Corps(1, 4, 11, 6);
    ASSERT_TRUE(t.SetUpBattle(first, second, true));
    t.SortieAll();
    // Units 0, 1 and 2 of this list are used by index below, so a short list has to stop the test
    // here.
    ASSERT_GE(t.Army(0)->CountList(CWarGundan::FieldList), 4);
    // Before the general of another corps comes one who has left every corps:
    // the search for the other corps' leader passes over him.
    const CBushouHandle loose = FieldUnit(t.Army(0), 1)->GetBushou();
    const CBushouHandle ally = FieldUnit(t.Army(0), 2)->GetBushou();
    ASSERT_FALSE(loose->IsUnitLeader());
    // Both generals leave the corps only after the battle has been set up. Their units therefore
    // stay in the first army while their corps membership changes, and InitFromBattle has to go by
    // the membership.
    first->RemoveMember(loose);
    first->RemoveMember(ally);
    t.Corps(0, {ally}, 12, 5);
    // One of the second army's units was captured by the first.
    CWarButai* taken = FieldUnit(t.Army(1), 1);
    t.Army(1)->RemoveFromList(taken, CWarGundan::FieldList);
    // The unit changes lists but its general still belongs to the second corps. He is expected in
    // group 1, side 0, so a captive's side follows the army that holds him, not his own corps.
    t.Army(0)->AppendToList(taken, CWarGundan::CapturedList);

    CWarResultRecord r;
    r.m_firstBushou = first->GetCommander();
    r.m_secondBushou = second->GetCommander();
    r.m_firstGundan = t.Army(0);
    r.m_secondGundan = t.Army(1);
    r.m_decidedGundan = t.Army(0);
    r.m_isSiege = 1;
    r.m_outcome = 1;
    r.m_mapSize = 2;
    CWarResultProcess aftermath;
    aftermath.InitFromBattle(r);

    // Sides 0 and 1 are the first army's own corps and its ally, sides 2 and 3 the same for the
    // second army. The ally is the leader of side 1 although the general without a corps stands
    // before him in the list.
    EXPECT_TRUE(aftermath.GetLeader(1).IsEqual(ally));
    EXPECT_FALSE(IsValidBushou(aftermath.GetLeader(3))) << "the second army fought alone";
    EXPECT_TRUE(aftermath.GetLeaderDaimyou(2).IsEqual(t.clans[1]));
    EXPECT_TRUE(aftermath.GetBattleShiro().IsEqual(t.castles[1]));
    EXPECT_TRUE(aftermath.IsLastCastleTaken()) << "the castle was its owner's only main castle";
    EXPECT_TRUE(aftermath.GetSecondPoint() == second->GetCommander()->GetMapPosition());
    for (int a = 0; a < 2; ++a)
        for (int n = 0; n < CWarGundan::ListCount; ++n)
            for (POSITION pos = t.Army(a)->GetList(n)->GetHeadPosition(); pos;) {
                CWarButai* unit = t.Army(a)->GetList(n)->GetNext(pos);
                // The general without a corps belongs to no side, so his unit is filed nowhere;
                // every other unit of both armies, whichever list it ended in, is filed exactly
                // once.
                EXPECT_EQ(unit->GetBushou().IsEqual(loose) ? 0 : 1, TimesFiled(aftermath, unit));
            }
    EXPECT_TRUE(aftermath.GetButaiList(0, 1)->Find(FieldUnit(t.Army(0), 2))) << "the ally's corps";
    EXPECT_TRUE(aftermath.GetButaiList(0, 0)->Find(FieldUnit(t.Army(0), 0)));
    EXPECT_TRUE(aftermath.GetButaiList(1, 0)->Find(taken)) << "filed under its captor";
    int group = -1, side = -1;
    EXPECT_TRUE(aftermath.FindButaiGroup(second->GetCommander(), group, side));
    EXPECT_EQ(0, group);
    EXPECT_EQ(2, side);
    // A failed search still writes its outputs: group and side held 0 and 2 from the search before
    // and now hold 6 and 4, both past the last valid index. Callers must test the return value
    // before using them as indexes.
    EXPECT_FALSE(aftermath.FindButaiGroup(loose, group, side));
    EXPECT_EQ(6, group);
    EXPECT_EQ(4, side);
    EXPECT_EQ(2, aftermath.GetSideOfBushou(second->GetCommander()));
    EXPECT_TRUE(aftermath.IsOnWinningSide(ally));
    EXPECT_TRUE(aftermath.IsOnLosingSide(second->GetCommander()));

    // The army's supplies and gold go back to its own corps; the ally keeps his.
    ally->SetGold(70);
    ally->SetProvisions(90);
    t.Army(0)->SetGold(300);
    t.Army(0)->SetSupplies(400);
    aftermath.ReturnTroops();
    EXPECT_EQ(300, first->GetCommander()->GetGold());
    EXPECT_EQ(400, first->GetCommander()->GetProvisions());
    EXPECT_EQ(70, ally->GetGold());
    EXPECT_EQ(90, ally->GetProvisions());
    EXPECT_EQ(0, aftermath.IsPlayerInvolved());
}

// Builds the aftermath from an expedition result instead of a battle record. There are no armies
// and no units, so the generals' lists are filled straight from the corps and the unit lists stay
// empty.
TEST(WarResultProcess, AnAttackWithoutABattleFilesTheCorpsMembersAlone)
{
    CorpsBattle t(12, 1, true);
    CGundanUnitHandle first = t.Corps(0, 3, 10, 5);
    CBushouList members;
    first->GetMembers(members);
    CShutsujinResult none;
    none.SetCommander(first->GetCommander());
    none.castle = t.castles[1];
    // With a commander and a castle given, outcome 4 reads as a siege won by the first side, even
    // though no battle was fought.
    none.outcome = 4;
    none.battleSize = 2;
    CWarResultProcess aftermath;
    aftermath.InitFromExpedition(none);
    EXPECT_TRUE(aftermath.IsSiege() && aftermath.IsFirstWon() && aftermath.IsLastCastleTaken());
    EXPECT_TRUE(aftermath.GetLeaderDaimyou(2).IsEqual(t.clans[1]));
    // With no enemy commander to ask, the second side is worked out from the castle: its owner
    // becomes the leader's house, its position the second point, and its fallback castle the
    // second side's castle.
    EXPECT_TRUE(aftermath.GetSecondShiro().IsEqual(t.castles[1]->FindFallbackCastle()));
    EXPECT_TRUE(aftermath.GetSecondPoint() == t.castles[1]->GetPosition());
    // A reference to the live list, not a copy, so the counts further down see what AddBushou
    // changes.
    const CBushouList& field = *aftermath.GetBushouList(0, 0);
    ASSERT_EQ(members.GetCount(), field.GetCount());
    POSITION a = members.GetHeadPosition();
    // The two lists are walked side by side, so the order of the members is checked as well as
    // their number. The assertion on equal counts keeps the walk over members from running past
    // its end.
    for (POSITION b = field.GetHeadPosition(); b;)
        EXPECT_TRUE(members.GetNext(a).IsEqual(field.GetNext(b)));
    for (int g = 0; g < CWarResultProcess::GroupCount; ++g)
        for (int s = 0; s < CWarResultProcess::SideCount; ++s)
            EXPECT_TRUE(aftermath.GetButaiList(g, s)->IsEmpty());
    // The lists hold a general once and are searched by side, then group.
    const CBushouHandle g = members.GetHead();
    // He is already in this list, so the call adds nothing and the count stays at three.
    aftermath.AddBushou(0, 0, g);
    EXPECT_EQ(members.GetCount(), field.GetCount());
    // The check for duplicates covers one list only. He now stands in groups 0 and 3 at once, and
    // the search reports 0, so code that moves a general must remove him from the old list itself.
    aftermath.AddBushou(3, 0, g);
    int group = -1, side = -1;
    EXPECT_TRUE(aftermath.FindBushouGroup(g, group, side));
    EXPECT_EQ(0, group);
    EXPECT_TRUE(aftermath.RemoveBushou(0, 0, g));
    // A second removal finds nothing and returns false, which leaves the entry in group 3 as the
    // one the next search reports.
    EXPECT_FALSE(aftermath.RemoveBushou(0, 0, g));
    EXPECT_TRUE(aftermath.FindBushouGroup(g, group, side));
    EXPECT_EQ(3, group);
    // Groups run from 0 to 5; an index past them gives null instead of a list.
    EXPECT_EQ(nullptr, aftermath.GetBushouList(6, 0));
}

// Checks the merit each house gains or loses in UpdateDaimyouMerit. Fewer members in the winning
// corps bring more: 5 against 11 is worth 12, 6 against 6 is worth 3, and 11 against 5 only 1.
TEST(WarResultProcess, TheBattleMovesMeritBetweenTheHousesByTheArmiesSizes)
{
    struct Case {
        const char* name;
        int firstMembers, secondMembers;
        bool siege;
        int decided;
        bool edict, rebelLoser, uprisingFirst;
        int firstDelta, secondDelta;
    };
    // The extras go to the winner alone. The edict adds 2, as the siege row shows by itself, and
    // beating a traitor adds 4, so the edict holder gains 3 + 2 + 4 = 9 while the traitor loses
    // just the basic 3. In the last row the second house wins but gets nothing, because its enemy
    // was an uprising.
    const Case cases[] = {
        {"a draw moves nothing", 5, 11, false, 0, false, false, false, 0, 0},
        {"a small army beats a large one", 5, 11, false, 1, false, false, false, 12, -12},
        {"a large army beats a small one", 11, 5, false, 1, false, false, false, 1, -1},
        {"equal armies", 6, 6, false, 2, false, false, false, -3, 3},
        {"a taken castle moves no merit, the edict still counts", 5, 11, true, 1, true, false, false, 2, 0},
        {"a traitor loses to an edict holder", 6, 6, false, 1, true, true, false, 3 + 2 + 4, -3},
        {"an uprising beaten changes nothing", 6, 6, false, 2, false, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        CorpsBattle t(12, 1, true);
        CGundanUnitHandle first = t.Corps(0, c.firstMembers, 10, 5);
        CGundanUnitHandle second = t.Corps(1, c.secondMembers, 11, 6);
        // The armies are created from empty corps handles, so the sizes being compared are those
        // of the commanders' corps and not a count of units on the field.
        t.manager->CreateGundans(CGundanUnitHandle(), CGundanUnitHandle());
        if (c.edict)
            t.clans[0]->SetEdict();
        if (c.rebelLoser)
            t.clans[1]->SetRebel();
        // The status has to be set before InitFromBattle, which reads the commanders from the
        // record.
        if (c.uprisingFirst)
            first->GetCommander()->SetStatus(11);
        // Both houses start from the same amount, high enough that the largest loss, 12, stays
        // well above zero.
        const int merit = 100;
        t.clans[0]->SetMerit(merit);
        t.clans[1]->SetMerit(merit);
        CWarResultProcess aftermath;
        CWarResultRecord r;
        r.m_firstBushou = first->GetCommander();
        r.m_secondBushou = second->GetCommander();
        r.m_firstGundan = t.Army(0);
        r.m_secondGundan = t.Army(1);
        r.m_decidedGundan = c.decided == 1 ? t.Army(0) : c.decided == 2 ? t.Army(1) : nullptr;
        r.m_isSiege = c.siege;
        r.m_outcome = c.decided ? 1 : 5;
        r.m_mapSize = 2;
        aftermath.InitFromBattle(r);
        aftermath.UpdateDaimyouMerit();
        // An uprising leader has no house of his own to gain.
        if (!c.uprisingFirst) {
            EXPECT_EQ(merit + c.firstDelta, t.clans[0]->GetMerit()) << c.name;
        }
        EXPECT_EQ(merit + c.secondDelta, t.clans[1]->GetMerit()) << c.name;
    }
}

// UpdateDaimyouMerit also chooses the defender's enemy, and ReduceFriendship then cools both
// houses. The attacker becomes the enemy only if the two share a border and no enemy with a
// stronger claim stands already.
TEST(WarResultProcess, TheDefenderDesignatesItsNeighbourAttackerAndBothLikeEachOtherLess)
{
    struct Case {
        const char* name;
        bool neighbours;
        int enemy;  // 0 none, 1 a traitor, 2 a house liked less than the attacker, 3 one liked more
        bool attackerIsEnemy;
    };
    const Case cases[] = {
        {"neighbours with no enemy", true, 0, true},
        {"no shared border", false, 0, false},
        {"a traitor stays the enemy", true, 1, false},
        {"a house liked less stays the enemy", true, 2, false},
        {"a house liked more gives way", true, 3, true},
    };
    for (const Case& c : cases) {
        CorpsBattle t(12, 1, true);
        // Done before the corps are formed and the battle recorded; without this link the defender
        // names no enemy at all, as the second row expects.
        if (c.neighbours)
            CCountryHandle(0)->SetNeighbour(0, 1);
        CGundanUnitHandle first = t.Corps(0, 3, 10, 5);
        CGundanUnitHandle second = t.Corps(1, 3, 11, 6);
        t.manager->CreateGundans(CGundanUnitHandle(), CGundanUnitHandle());
        // A third house, the defender's ally.
        const CDaimyouHandle third = t.world.AddClan(3, t.world.AddGeneral(300, "三", "將", 0, t.castles[1]));
        // The third house is the defender's ally and, in the rows with an enemy, also its
        // designated enemy. As an ally it could be drawn into the quarrel, which the last check of
        // the loop rules out.
        t.clans[1]->SetAlliance(third);
        t.clans[0]->SetFriendship(t.clans[1], 50);
        t.clans[1]->SetFriendship(t.clans[0], 50);
        third->SetFriendship(t.clans[0], 50);
        if (c.enemy) {
            t.clans[1]->SetEnemy(third);
            if (c.enemy == 1)
                third->SetRebel();
            // The defender likes the attacker at 50. An enemy at 20 is liked less and stays; one
            // at 80 is liked more, so the attacker takes its place.
            t.clans[1]->SetFriendship(third, c.enemy == 3 ? 80 : 20);
        }
        CWarResultRecord r;
        r.m_firstBushou = first->GetCommander();
        r.m_secondBushou = second->GetCommander();
        r.m_firstGundan = t.Army(0);
        r.m_secondGundan = t.Army(1);
        // Outcome 5 is the value the other tests use when no army won, so the enmity and the loss
        // of friendship do not depend on a victory.
        r.m_outcome = 5;
        r.m_mapSize = 2;
        CWarResultProcess aftermath;
        aftermath.InitFromBattle(r);
        aftermath.UpdateDaimyouMerit();
        EXPECT_EQ(c.attackerIsEnemy, t.clans[1]->GetEnemy().IsEqual(t.clans[0])) << c.name;
        aftermath.ReduceFriendship();
        // Each house's regard for the other falls by 10, from 50 to 40, in every row, whether or
        // not the attacker became the enemy.
        EXPECT_EQ(40, t.clans[0]->GetFriendship(t.clans[1])) << c.name;
        EXPECT_EQ(40, t.clans[1]->GetFriendship(t.clans[0])) << c.name;
        EXPECT_EQ(50, third->GetFriendship(t.clans[0])) << "no other corps fought for the defender";
    }
}

namespace {
// Gold held by every general and castle of the world.
long WorldGold(CorpsBattle& t, const std::vector<CBushouHandle>& generals)
{
    // Only the generals passed in and the battle's own castles are counted, so gold handed to
    // anyone else would show up as a loss.
    long sum = 0;
    for (CBushouHandle g : generals)
        sum += g->GetGold();
    for (CShiroHandle c : t.castles)
        sum += c->GetGold();
    return sum;
}
} // namespace

// Runs 100 seeds each of a field battle and a siege with random losses, and checks rules that must
// hold for any result instead of fixed numbers. The first half follows ReturnTroops; the second
// runs the later steps on the same aftermath, in the order the calls are written.
TEST(WarResultProcess, SeededBattlesGiveEveryGeneralHisSoldiersAndFileHimOnce)
{
    const FlowKind kinds[] = {{"field", 110, 1, false, 8}, {"castle", 12, 1, true, 8}};
    for (const FlowKind& kind : kinds)
        for (int seed = 1; seed <= 100; ++seed) {
            // Must come before the battle is set up, since both the sampling and the losses draw
            // random numbers. The seed printed with a failure then brings the same battle back.
            CRandomSeedScope scope(seed);
            CorpsBattle t(kind.mapNumber, kind.sizeCode, kind.castle);
            ASSERT_TRUE(SetUpSampledBattle(t, kind)) << kind.name << seed;
            // Losses, and some units destroyed or gone from the field.
            std::vector<CWarButai*> units;
            std::vector<CBushouHandle> generals;
            for (int a = 0; a < 2; ++a) {
                // The loop takes units out of the army's own field list, so it walks a copy to
                // keep its position valid.
                CWarButaiPtrList copy;
                copy.AddTail(&t.Army(a)->GetFieldList());
                for (POSITION pos = copy.GetHeadPosition(); pos;) {
                    CWarButai* unit = copy.GetNext(pos);
                    // The damage runs from 0 to the unit's full strength, so some units come
                    // through untouched and others are left with no troops.
                    unit->TakeDamage(RandomBelow(unit->GetTroops() + 1));
                    const int fate = RandomBelow(6);
                    // The fate is 0 to 5: 4 means destroyed and 5 gone from the field, one chance
                    // in six each. Corps leaders stay, so each field list keeps a unit from which
                    // the commander can be found below.
                    if (fate >= 4 && !unit->GetBushou()->IsUnitLeader()) {
                        t.Army(a)->RemoveFromList(unit, CWarGundan::FieldList);
                        t.Army(a)->AppendToList(unit, fate == 4 ? CWarGundan::DefeatedList : CWarGundan::RetreatedList);
                    }
                }
                for (int n = 0; n < CWarGundan::ListCount; ++n)
                    for (POSITION pos = t.Army(a)->GetList(n)->GetHeadPosition(); pos;) {
                        units.push_back(t.Army(a)->GetList(n)->GetNext(pos));
                        generals.push_back(units.back()->GetBushou());
                    }
            }
            int lost[2] = {0, 0};
            int wounded[2] = {t.castles[0]->GetWounded(), t.castles[1]->GetWounded()};
            // Must run before ReturnTroops: until then the general still has his strength from
            // before the battle and the unit what is left of it. With 500 soldiers and 320 troops,
            // 180 are added. The comparison gives 1 for generals of the second castle and 0 for
            // the others.
            for (CWarButai* unit : units)
                lost[unit->GetBushou()->GetCastle().IsEqual(t.castles[1])] +=
                    unit->GetBushou()->GetSoldiers() - unit->GetTroops();
            const long goldBefore = WorldGold(t, generals);
            const CBushouHandle commander[2] = {t.Army(0)->GetFieldList().GetHead()->GetBushou()->GetUnit()->GetCommander(),
                                                t.Army(1)->GetFieldList().GetHead()->GetBushou()->GetUnit()->GetCommander()};
            const long goldOfCommanders = commander[0]->GetGold() + commander[1]->GetGold();

            CWarResultRecord r;
            r.m_firstBushou = commander[0];
            r.m_secondBushou = commander[1];
            r.m_firstGundan = t.Army(0);
            r.m_secondGundan = t.Army(1);
            // The seed modulo 3 picks the result: 0 is a draw, 1 a victory for the first army, 2
            // one for the second. Seed 5 gives 2, so Army(1) wins.
            r.m_decidedGundan = seed % 3 == 0 ? nullptr : t.Army(seed % 3 - 1);
            r.m_isSiege = kind.castle;
            r.m_outcome = seed % 3 ? 1 : 5;
            r.m_mapSize = 2;
            CWarResultProcess aftermath;
            aftermath.InitFromBattle(r);
            aftermath.ReturnTroops();

            for (CWarButai* unit : units) {
                const CBushouHandle g = unit->GetBushou();
                // The survivors become the general's soldiers whichever list his unit ended in.
                EXPECT_EQ(unit->GetTroops(), g->GetSoldiers()) << kind.name << seed;
                int filed = 0;
                for (int group = 0; group < CWarResultProcess::GroupCount; ++group)
                    for (int side = 0; side < CWarResultProcess::SideCount; ++side)
                        filed += CWarResultProcess::FindBushouPosition(*aftermath.GetBushouList(group, side), g) != nullptr;
                EXPECT_EQ(1, filed) << kind.name << seed;
                int ug = -1, us = -1, bg = -1, bs = -1;
                aftermath.FindButaiGroup(g, ug, us);
                aftermath.FindBushouGroup(g, bg, bs);
                EXPECT_TRUE(ug == bg && us == bs) << "filed as his unit was";
            }
            // Computer generals send back 60 or 70 percent of their losses.
            for (int i = 0; i < 2; ++i) {
                const int back = t.castles[i]->GetWounded() - wounded[i];
                EXPECT_LE(back, lost[i] * 7 / 10) << kind.name << seed;
                // Each general's share is rounded down by itself, which can cost up to one man a
                // unit against the castle's total. Three losses of 9 at 60 percent send back 5 + 5
                // + 5 = 15, while 27 taken together would give 16.
                EXPECT_GE(back, lost[i] * 6 / 10 - static_cast<int>(units.size())) << kind.name << seed;
            }
            // Gold only moves, but for the armies' own gold given back to their commanders.
            const long armies = t.Army(0)->GetGold() + t.Army(1)->GetGold();
            // A commander's gold is replaced by his army's, not added to it, so his old amount
            // leaves the sum. If the world held 1000, the commanders 300 of it and the armies 120,
            // then 1000 - 300 + 120 = 820 must remain.
            EXPECT_EQ(goldBefore - goldOfCommanders + armies, WorldGold(t, generals)) << kind.name << seed;
            EXPECT_EQ(-1, ConsistencyWalkRepairs(t.world.World())) << kind.name << seed;

            // Captures, the freed and the rejoining reserves move generals
            // between the lists; none is lost or listed twice.
            CBushouList inCastle;
            // Taken before TakeCaptives, as these generals did not fight and may be moved once the
            // castle falls.
            t.castles[1]->GetGenerals(inCastle);
            aftermath.TakeCaptives();
            aftermath.FreeOwnCaptives();
            aftermath.SortReservesAndRebels();
            // Judging moves the captives on; the merit moves nobody.
            aftermath.HandleCaptured();
            aftermath.AwardAllMerit();
            for (int side = 0; side < CWarResultProcess::SideCount; ++side)
                EXPECT_TRUE(aftermath.GetBushouList(CWarResultProcess::kResultCaptured, side)->IsEmpty());
            for (CBushouHandle g : generals) {
                int filed = 0;
                for (int group = 0; group < CWarResultProcess::GroupCount; ++group)
                    for (int side = 0; side < CWarResultProcess::SideCount; ++side)
                        filed += CWarResultProcess::FindBushouPosition(*aftermath.GetBushouList(group, side), g) != nullptr;
                // One entry over all groups and sides: 0 would mean a step dropped the general, 2
                // that he was added to a new list without leaving the old one.
                EXPECT_EQ(1, filed) << kind.name << seed;
            }
            for (POSITION pos = inCastle.GetHeadPosition(); pos;) {
                const CBushouHandle g = inCastle.GetNext(pos);
                int group = 0, side = 0, filed = 0;
                for (int gr = 0; gr < CWarResultProcess::GroupCount; ++gr)
                    for (int sd = 0; sd < CWarResultProcess::SideCount; ++sd)
                        filed += CWarResultProcess::FindBushouPosition(*aftermath.GetBushouList(gr, sd), g) != nullptr;
                EXPECT_LE(filed, 1) << kind.name << seed;
                if (aftermath.FindBushouGroup(g, group, side)) {
                    // A general from inside the castle may appear in the lists only if a siege was
                    // fought and the first side won it. By now he must also have left group 1, the
                    // captives, which HandleCaptured empties.
                    EXPECT_TRUE(kind.castle && aftermath.IsFirstWon() && group != 1 && group != 4);
                }
            }
            EXPECT_EQ(-1, ConsistencyWalkRepairs(t.world.World())) << kind.name << seed;
        }
}

// Follows the gold of a beaten army and the wounded of both sides through ReturnTroops. The first
// house is the player's and the second the computer's, so each row shows both rules for the
// wounded.
TEST(WarResultProcess, ABeatenCommandersBaggageGoesToTheWinnerAndTheWoundedHome)
{
    struct Case {
        const char* name;
        bool siege;
        int decided;
        int list;  // where the second army's commander's unit ended
        int winnerGains, castleGains;
    };
    // The 500 gold goes to the winning commander in the field, to the second castle in a siege,
    // and to nobody in a draw. If the commander got away from the field he keeps it himself, which
    // is why the last row has no gain on either side.
    const Case cases[] = {
        {"destroyed in the field", false, 1, CWarGundan::DefeatedList, 500, 0},
        {"destroyed in a drawn field battle: lost", false, 0, CWarGundan::DefeatedList, 0, 0},
        {"destroyed in a siege", true, 1, CWarGundan::DefeatedList, 0, 500},
        {"gone from the field with soldiers", false, 1, CWarGundan::RetreatedList, 0, 0},
    };
    for (const Case& c : cases) {
        CorpsBattle t(c.siege ? 12 : 110, 1, c.siege);
        CGundanUnitHandle first = t.Corps(0, 3, 10, 5);
        CGundanUnitHandle second = t.Corps(1, 3, 11, 6);
        ASSERT_TRUE(t.SetUpBattle(first, second, c.siege)) << c.name;
        t.SortieAll();
        t.clans[0]->SetPlayer();
        const CBushouHandle loser = second->GetCommander();
        CWarButai* beaten = t.Army(1)->GetFieldList().GetHead();
        ASSERT_TRUE(beaten->GetBushou().IsEqual(loser));
        CWarButai* hurt = t.Army(0)->GetFieldList().GetHead();
        // Both commanders' units lose 300, a number whose 60 and 70 percent shares, 180 and 210,
        // come out even and are easy to tell apart from the full 300.
        hurt->TakeDamage(300);
        beaten->TakeDamage(300);
        t.Army(1)->RemoveFromList(beaten, CWarGundan::FieldList);
        t.Army(1)->AppendToList(beaten, c.list);
        // With the first army's own gold at 0, whatever its commander holds afterwards can only be
        // the loser's baggage.
        t.Army(0)->SetGold(0);
        t.Army(1)->SetGold(500);
        const int castleGold = t.castles[1]->GetGold();
        const int wounded[2] = {t.castles[0]->GetWounded(), t.castles[1]->GetWounded()};
        CWarResultRecord r;
        r.m_firstBushou = first->GetCommander();
        r.m_secondBushou = loser;
        r.m_firstGundan = t.Army(0);
        r.m_secondGundan = t.Army(1);
        r.m_decidedGundan = c.decided ? t.Army(0) : nullptr;
        r.m_isSiege = c.siege;
        r.m_outcome = c.decided ? 1 : 5;
        r.m_mapSize = 2;
        CWarResultProcess aftermath;
        aftermath.InitFromBattle(r);
        aftermath.ReturnTroops();
        EXPECT_EQ(c.winnerGains, first->GetCommander()->GetGold()) << c.name;
        EXPECT_EQ(castleGold + c.castleGains, t.castles[1]->GetGold()) << c.name;
        EXPECT_EQ(c.list == CWarGundan::RetreatedList ? 500 : 0, loser->GetGold()) << c.name;
        EXPECT_EQ(1, aftermath.IsPlayerInvolved());
        // The player's castle gets every loss back, the computer's 60 or 70
        // percent, but all of them when the player's army took the castle.
        EXPECT_EQ(wounded[0] + 300, t.castles[0]->GetWounded()) << c.name;
        const int back = t.castles[1]->GetWounded() - wounded[1];
        if (c.siege) {
            EXPECT_EQ(300, back) << c.name;
        } else {
            EXPECT_TRUE(back == 180 || back == 210) << c.name << back;
        }
        // Being on the defeated list does not wipe out the unit: the troops it still had return to
        // its commander as soldiers.
        EXPECT_EQ(beaten->GetTroops(), loser->GetSoldiers());
    }
}

// Runs the battle twice, with the captain as an ordinary member and as the corps' commander. The
// second run matters most, since erasing him leaves the corps and the aftermath in need of a new
// leader.
TEST(WarResultProcess, CaptainsMadeForTheBattleHandTheirTroopsHomeAndAreErased)
{
    for (bool captainCommands : {false, true}) {
        CorpsBattle t(110, 1, false);
        const CBushouHandle captain = t.world.AddGeneral(1400, "隊", "長", 3, t.castles[0]);
        captain->SetSoldiers(500);
        const CBushouHandle regular = t.General(0);
        // The first general in the list becomes the commander, so swapping the first two entries
        // is all that separates the runs.
        CGundanUnitHandle first = captainCommands ? t.Corps(0, {captain, regular, t.General(0)}, 10, 5)
                                                  : t.Corps(0, {regular, captain, t.General(0)}, 10, 5);
        CGundanUnitHandle second = t.Corps(1, 3, 11, 6);
        ASSERT_TRUE(t.SetUpBattle(first, second, false));
        t.SortieAll();
        CWarButai* unit = nullptr;
        for (POSITION pos = t.Army(0)->GetFieldList().GetHeadPosition(); pos;) {
            CWarButai* u = t.Army(0)->GetFieldList().GetNext(pos);
            if (u->GetBushou().IsEqual(captain))
                unit = u;
        }
        ASSERT_NE(nullptr, unit);
        unit->TakeDamage(300);
        // Read after the battle is set up and before DisbandCaptains, so the differences below are
        // due to the disbanding alone.
        const int soldiers = t.castles[0]->GetSoldiers();
        const int wounded = t.castles[0]->GetWounded();
        CWarResultRecord r;
        r.m_firstBushou = first->GetCommander();
        r.m_secondBushou = second->GetCommander();
        r.m_firstGundan = t.Army(0);
        r.m_secondGundan = t.Army(1);
        r.m_decidedGundan = t.Army(0);
        r.m_outcome = 1;
        r.m_mapSize = 2;
        CWarResultProcess aftermath;
        aftermath.InitFromBattle(r);
        aftermath.DisbandCaptains();
        // The captain brought 500 men and lost 300. The remaining 200 join the castle's soldiers,
        // and 60 or 70 percent of the 300, that is 180 or 210, come back as wounded.
        EXPECT_EQ(soldiers + 200, t.castles[0]->GetSoldiers()) << captainCommands;
        const int back = t.castles[0]->GetWounded() - wounded;
        EXPECT_TRUE(back == 180 || back == 210) << back;
        EXPECT_EQ(14, captain->GetStatus()) << "erased";
        int group = 0, side = 0;
        EXPECT_FALSE(aftermath.FindButaiGroup(captain, group, side));
        CBushouList members;
        first->GetMembers(members);
        EXPECT_EQ(nullptr, CWarResultProcess::FindBushouPosition(members, captain));
        // The corps' new commander leads the army in the states that follow.
        EXPECT_TRUE(aftermath.GetLeader(0).IsEqual(first->GetCommander()));
        EXPECT_TRUE(aftermath.GetWinnerShushou().IsEqual(first->GetCommander()));
        EXPECT_TRUE(IsValidBushou(aftermath.GetLeader(0)));
        // ReturnTroops comes after the disbanding and files generals from the units, so the
        // captain's unit must already be gone from the lists or he would be filed again.
        aftermath.ReturnTroops();
        EXPECT_FALSE(aftermath.FindBushouGroup(captain, group, side));
        EXPECT_EQ(-1, ConsistencyWalkRepairs(t.world.World()));
    }
}

// Uses rows in which every loser of the field shares one fate, so the result can be checked
// general by general after TakeCaptives.
TEST(WarResultProcess, CaptureChancesFollowTheLosersAbilityAndTheOutcome)
{
    struct Case {
        const char* name;
        bool siege;
        int outcome;
        int battle;
        bool treasure;
        bool uprisingWinner;
        bool captured;  // every loser of the field is taken (else none)
    };
    // The treasure decides differently by row: its holder escapes in the field but is taken when
    // his house loses its last castle. The time-over row still records the first army as winner,
    // so there it is the outcome 5 that prevents captures.
    const Case cases[] = {
        {"a weak loser whose house lost its last castle", true, 1, 10, false, false, true},
        {"even then a treasure holder is taken", true, 1, 10, true, false, true},
        {"a treasure holder in the field is never taken", false, 1, 10, true, false, false},
        {"time over takes nobody", false, 5, 10, false, false, false},
        {"an uprising takes nobody", false, 1, 10, false, true, false},
    };
    for (const Case& c : cases) {
        // A fixed seed makes any random draw in the capture the same on each run.
        CRandomSeedScope scope(7);
        CorpsBattle t(c.siege ? 12 : 110, 1, c.siege);
        CGundanUnitHandle first = t.Corps(0, 3, 10, 5);
        CGundanUnitHandle second = t.Corps(1, 4, 11, 6);
        ASSERT_TRUE(t.SetUpBattle(first, second, c.siege)) << c.name;
        t.SortieAll();
        // The members are copied before the aftermath runs, so the checks at the end cover the
        // same generals even if captives have left their corps by then.
        CBushouList losers;
        second->GetMembers(losers);
        int id = 1;
        for (POSITION pos = losers.GetHeadPosition(); pos;) {
            const CBushouHandle g = losers.GetNext(pos);
            g->SetBattle(c.battle);
            if (c.treasure)
                t.world.AddTreasure(id++, "寶", 6, 1, g);
        }
        if (c.uprisingWinner)
            first->GetCommander()->SetStatus(11);
        CWarResultRecord r;
        r.m_firstBushou = first->GetCommander();
        r.m_secondBushou = second->GetCommander();
        r.m_firstGundan = t.Army(0);
        r.m_secondGundan = t.Army(1);
        r.m_decidedGundan = t.Army(0);
        r.m_isSiege = c.siege;
        r.m_outcome = c.outcome;
        r.m_mapSize = 2;
        CWarResultProcess aftermath;
        aftermath.InitFromBattle(r);
        aftermath.ReturnTroops();
        aftermath.TakeCaptives();
        for (POSITION pos = losers.GetHeadPosition(); pos;) {
            const CBushouHandle g = losers.GetNext(pos);
            int group = -1, side = -1;
            ASSERT_TRUE(aftermath.FindBushouGroup(g, group, side)) << c.name;
            // Captives go to group 1 under side 0, their captor's. Those who escape move to group
            // 2 but keep their own side 2, and after time over they remain in group 0, where
            // ReturnTroops had filed them.
            const int expected = c.captured ? 1 : c.outcome == 5 ? 0 : 2;
            EXPECT_EQ(expected, group) << c.name;
            EXPECT_EQ(c.captured ? 0 : 2, side) << c.name;
            if (c.captured) {
                EXPECT_EQ(0, g->GetSoldiers()) << "his soldiers went home wounded";
            }
        }
    }
}
