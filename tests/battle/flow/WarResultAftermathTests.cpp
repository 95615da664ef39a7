// The whole aftermath over many seeded battles: afterwards every general of
// the battle stands in exactly one place (a castle, a corps, a ronin's
// castle) or has left play, no list holds him twice, soldiers are only lost,
// and the world's chains hold.
#include "battle/flow/WarResultProcess.h"
#include "battle/model/WarManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "tests/battle/flow/WarFlowSupport.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/WorldInvariants.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// How many places hold the general: the castles' in-castle, arrived and
// ronin lists, and a corps.
int PlacesHolding(CWorld& world, CBushouHandle g)
{
    // A corps counts as one place, and each castle adds one for each of its three lists that holds
    // him. A living general must come to exactly 1: a total of 2 means two places claim him, and 0
    // that he was lost while moving between them.
    int n = IsValidUnit(g->GetUnit()) ? 1 : 0;
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        CShiroHandle c;
        world.GetShiro(id, c);
        if (!IsValidShiro(c))
            continue;
        n += c->HasGeneral(g) + c->HasArrivedGeneral(g) + c->HasRonin(g);
    }
    return n;
}

// Adds the soldiers led by the living generals given to those lying in the castles, wounded
// included, so men who pass from a general to a castle do not change the sum. A dead general's men
// are left out, so a death can only lower it.
long SoldiersOf(CWorld& world, const std::vector<CBushouHandle>& generals)
{
    long sum = 0;
    for (CBushouHandle g : generals)
        if (!g->IsDead())
            sum += g->GetSoldiers();
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        CShiroHandle c;
        world.GetShiro(id, c);
        if (IsValidShiro(c))
            sum += c->GetSoldiers() + c->GetWounded();
    }
    return sum;
}

// A variant of the seed's battle.
enum Twist { kPlain, kUprisingWinner, kHouselessWinner, kSupportCorps, kDyingOtherLeader, kTwists };

} // namespace

// Each seed picks a variant by its remainder by 5 and a result by its remainder by 3. Fifteen
// seeds in a row therefore pair every variant with every remainder, and 100 seeds do so at least
// six times for each kind of battle.
TEST(WarResultAftermath, SeededBattlesLeaveEveryGeneralInOnePlace)
{
    const FlowKind kinds[] = {{"field", 110, 1, false, 8}, {"castle", 12, 1, true, 8}};
    for (const FlowKind& kind : kinds)
        for (int seed = 1; seed <= 100; ++seed) {
            RecordingSink sink;
            ScopedSink scoped(sink);
            // Opened before the battle is built, so that whatever is drawn from here on follows
            // from the seed and a failing case can be run again by its number.
            CRandomSeedScope scope(seed);
            CorpsBattle t(kind.mapNumber, kind.sizeCode, kind.castle);
            const int twist = seed % kTwists;
            ASSERT_TRUE(SetUpSampledBattle(t, kind)) << kind.name << seed;
            // A second corps of the attacking house fights beside the first:
            // one of the army's generals leads a corps of his own.
            if (twist == kSupportCorps || twist == kDyingOtherLeader) {
                const CWarButaiPtrList& field = t.Army(0)->GetFieldList();
                POSITION at = field.FindIndex(1);
                const CBushouHandle ally = at ? field.GetAt(at)->GetBushou() : CBushouHandle();
                if (IsValidBushou(ally) && !ally->IsUnitLeader()) {
                    // He leaves the old corps before the new one is formed, so he is not a member
                    // of two. His battle unit stays in the army's list, which puts two corps
                    // leaders into one army.
                    ally->GetUnit()->RemoveMember(ally);
                    t.Corps(0, {ally}, 12, 5);
                    // His unit was destroyed: he dies in the aftermath.
                    if (twist == kDyingOtherLeader) {
                        // The pointer is fetched first: once the unit has left the list, its
                        // position can no longer be used.
                        CWarButai* unit = field.GetAt(at);
                        t.Army(0)->RemoveFromList(unit, CWarGundan::FieldList);
                        t.Army(0)->AppendToList(unit, CWarGundan::DefeatedList);
                    }
                }
            }
            std::vector<CWarButai*> units;
            std::vector<CBushouHandle> generals;
            for (int a = 0; a < 2; ++a) {
                // Units are moved out of the field list during the walk, so the walk goes over a
                // copy whose positions stay good.
                CWarButaiPtrList copy;
                copy.AddTail(&t.Army(a)->GetFieldList());
                for (POSITION pos = copy.GetHeadPosition(); pos;) {
                    CWarButai* unit = copy.GetNext(pos);
                    unit->TakeDamage(RandomBelow(unit->GetTroops() + 1));
                    // Drawn for each unit, leaders included: 0 to 3 stays on the field, 4 is
                    // defeated, 5 retreats. A unit leader stays whatever he draws, which keeps his
                    // unit in the list from whose head the commanders are read below.
                    const int fate = RandomBelow(6);
                    if (fate >= 4 && !unit->GetBushou()->IsUnitLeader()) {
                        t.Army(a)->RemoveFromList(unit, CWarGundan::FieldList);
                        t.Army(a)->AppendToList(unit, fate == 4 ? CWarGundan::DefeatedList : CWarGundan::RetreatedList);
                    }
                }
                // Gathered from every list of the army, so the defeated and the retreated are
                // followed as closely as those still on the field.
                for (int n = 0; n < CWarGundan::ListCount; ++n)
                    for (POSITION pos = t.Army(a)->GetList(n)->GetHeadPosition(); pos;)
                        generals.push_back(t.Army(a)->GetList(n)->GetNext(pos)->GetBushou());
            }
            CBushouList inCastle;
            t.castles[1]->GetGenerals(inCastle);
            for (POSITION pos = inCastle.GetHeadPosition(); pos;)
                generals.push_back(inCastle.GetNext(pos));
            // The head of the field list need not be the commander himself, so the commander is
            // reached through the head's corps.
            const CBushouHandle commander[2] = {
                t.Army(0)->GetFieldList().GetHead()->GetBushou()->GetUnit()->GetCommander(),
                t.Army(1)->GetFieldList().GetHead()->GetBushou()->GetUnit()->GetCommander()};
            if (twist == kUprisingWinner)
                commander[0]->SetStatus(11);
            // The first army's castle held by no clan: its people are an independent force.
            if (twist == kHouselessWinner) {
                t.castles[0]->ChangeOwner(t.heads[0], CDaimyouHandle(), 0, CShiroHandle());
                t.castles[0]->MakeGarrisonIndependent();
            }
            // The walk settles what the changed status leaves behind before the battle ends.
            if (twist == kUprisingWinner || twist == kHouselessWinner) {
                // The first walk is allowed to repair, so its result is dropped. The second must
                // return -1, nothing left to repair; otherwise a broken chain found after the
                // aftermath could stem from this set-up.
                ConsistencyWalkRepairs(t.world.World());
                ASSERT_EQ("", CheckWorldInvariants(t.world.World())) << "set up " << seed;
                ASSERT_EQ(-1, ConsistencyWalkRepairs(t.world.World())) << "set up " << seed;
            }

            CWarResultRecord r;
            r.m_firstBushou = commander[0];
            r.m_secondBushou = commander[1];
            r.m_firstGundan = t.Army(0);
            r.m_secondGundan = t.Army(1);
            // Seed 3 is a draw, seed 4 a win for the first army, seed 5 one for the second. The
            // uprising variant wins whenever there is a winner: seed 11 has remainder 2, yet the
            // first army gets it.
            r.m_decidedGundan = seed % 3 == 0 ? nullptr : t.Army(seed % 3 == 1 || twist == kUprisingWinner ? 0 : 1);
            r.m_isSiege = kind.castle;
            // Outcome 1 goes with a winner and 5 with a draw, so this must turn on the same
            // remainder as the deciding army above.
            r.m_outcome = seed % 3 ? 1 : 5;
            r.m_mapSize = 1 + seed % 3;
            std::vector<std::string> log;
            TestIssuer root(log);
            CWarResultProcess* aftermath = new CWarResultProcess(&root);
            aftermath->InitFromBattle(r);
            if (twist == kSupportCorps || twist == kDyingOtherLeader) {
                EXPECT_TRUE(IsValidBushou(aftermath->GetLeader(1))) << "the other corps fought " << kind.name << seed;
            }
            root.Push(aftermath);
            // The soldiers are counted once they are back with their generals.
            long soldiersAfterReturn = -1;
            bool ended = false;
            // The cap turns an aftermath stuck in one state into a failure instead of an endless
            // loop.
            for (int pass = 0; pass < 40 && !ended; ++pass) {
                // Read before the pass, because the pass that starts in state 4 is the one that
                // returns the men, and the count has to follow it. The process is not touched
                // after its last pass. Were state 4 never seen, the count would stay at -1 and the
                // comparison at the end would fail.
                const bool returning = aftermath->GetState() == 4;
                // The root steps again once the aftermath has handed back.
                ended = root.RunPasses(1).find("parent") != std::string::npos;
                if (returning)
                    soldiersAfterReturn = SoldiersOf(t.world.World(), generals);
            }
            ASSERT_TRUE(ended) << "the aftermath ended: " << kind.name << seed;

            for (CBushouHandle g : generals) {
                const int places = PlacesHolding(t.world.World(), g);
                if (g->IsDead())
                    EXPECT_EQ(0, places) << kind.name << seed << " twist " << twist << ": a dead general " << g->GetId();
                else
                    EXPECT_EQ(1, places) << kind.name << seed << " twist " << twist << ": general " << g->GetId()
                                         << " status " << g->GetStatus();
            }
            // Compared as at most, not as equal: men may still be lost, for instance with a
            // general who dies later, but none may appear.
            EXPECT_LE(SoldiersOf(t.world.World(), generals), soldiersAfterReturn) << kind.name << seed;
            EXPECT_EQ("", CheckWorldInvariants(t.world.World())) << kind.name << seed << " twist " << twist;
            EXPECT_EQ(-1, ConsistencyWalkRepairs(t.world.World())) << kind.name << seed << " twist " << twist;
        }
}

namespace {
// One seeded battle run through the whole aftermath: where everyone ended,
// what each castle kept and the generator's next draw.
std::string AftermathFingerprint(const FlowKind& kind, int seed)
{
    // Runs a battle without any variant and packs its end into one string, so that two whole runs
    // can be compared at once.
    RecordingSink sink;
    ScopedSink scoped(sink);
    CRandomSeedScope scope(seed);
    CorpsBattle t(kind.mapNumber, kind.sizeCode, kind.castle);
    if (!SetUpSampledBattle(t, kind))
        return "no battle";
    std::vector<CBushouHandle> generals;
    for (int a = 0; a < 2; ++a)
        for (POSITION pos = t.Army(a)->GetFieldList().GetHeadPosition(); pos;) {
            CWarButai* unit = t.Army(a)->GetFieldList().GetNext(pos);
            unit->TakeDamage(RandomBelow(unit->GetTroops() + 1));
            generals.push_back(unit->GetBushou());
        }
    CWarResultRecord r;
    r.m_firstBushou = t.Army(0)->GetFieldList().GetHead()->GetBushou()->GetUnit()->GetCommander();
    r.m_secondBushou = t.Army(1)->GetFieldList().GetHead()->GetBushou()->GetUnit()->GetCommander();
    r.m_firstGundan = t.Army(0);
    r.m_secondGundan = t.Army(1);
    // Seeds 100 apart have the same remainder by 2 and so the same winning side. Their map sizes
    // differ, though: seed 1 gives 2 and seed 101 gives 3.
    r.m_decidedGundan = t.Army(seed % 2);
    r.m_isSiege = kind.castle;
    r.m_outcome = 1;
    r.m_mapSize = 1 + seed % 3;
    std::vector<std::string> log;
    TestIssuer root(log);
    CWarResultProcess* aftermath = new CWarResultProcess(&root);
    aftermath->InitFromBattle(r);
    root.Push(aftermath);
    for (int pass = 0; pass < 40; ++pass)
        if (root.RunPasses(1).find("parent") != std::string::npos)
            break;
    std::string out;
    // Status, castle and soldiers of each general, in the order the units were listed; -1 stands
    // for no valid castle, whose id could not be asked for.
    for (CBushouHandle g : generals)
        out += std::to_string(g->GetStatus()) + ":" + std::to_string(IsValidShiro(g->GetCastle()) ? g->GetCastle()->GetId() : -1) +
               ":" + std::to_string(g->GetSoldiers()) + " ";
    for (CShiroHandle c : t.castles)
        out += "| " + std::to_string(c->GetDefense()) + " " + std::to_string(c->GetGeneralCount()) + " " +
               std::to_string(c->GetWounded());
    // The next draw shows how far the generator has moved, so an extra or a missing roll is
    // noticed even when the world ends up the same.
    return out + " | next " + std::to_string(RandomBelow(1 << 30));
}
} // namespace

TEST(WarResultAftermath, TheSameSeedGivesTheSameAftermath)
{
    const FlowKind kinds[] = {{"field", 110, 1, false, 8}, {"castle", 12, 1, true, 8}};
    for (const FlowKind& kind : kinds)
        for (int seed = 1; seed <= 6; ++seed) {
            // Both runs build their own battle from nothing, so state left behind by the first
            // would show as a difference in the second.
            const std::string first = AftermathFingerprint(kind, seed);
            EXPECT_EQ(first, AftermathFingerprint(kind, seed)) << kind.name << seed;
            EXPECT_NE(first, AftermathFingerprint(kind, seed + 100)) << "the seed matters " << kind.name << seed;
        }
}
