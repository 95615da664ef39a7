// The aftermath's later states on small worlds built for them: defectors and
// survivors sorted, a taken castle with its branch castles going over or
// breaking away, a clan's last castle, a recruited clan head entering the
// taken castle, the winning corps' walk and the gates' toll on the defence.
#include "battle/flow/WarResultProcess.h"
#include "battle/model/WarGate.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "map/MapCell.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "tests/battle/flow/WarFlowSupport.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/WorldFile.h"
#include "tests/support/WorldInvariants.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

class CastleSink : public FlowSink {
public:
    int DecideOnCaptive(int, const char* const[4], const bool allowed[4]) override
    {
        // The answers are numbered one below the slots they belong to, as slot 0 carries the
        // opening text: answer 0 asks him to serve and goes with allowed[1]. An answer of -1
        // closes the sheet without a choice.
        return serve && allowed[1] ? 0 : -1;
    }
    bool AnimateMapUnit(int unitId, const CMapPointList&) override
    {
        // The walk is noted even when it is not shown. Returning true promises a picture, and the
        // aftermath then waits in state 21 for the notice that it has ended.
        walks.push_back(unitId);
        return walkShown;
    }
    bool serve = false;
    bool walkShown = false;
    std::vector<int> walks;
};

// A siege of the second castle by the first house's corps, decided as asked.
struct Siege {
    // Only forms the two corps. The armies come with SetUp, so a test can still add castles and
    // generals to the world in between.
    explicit Siege(bool castle = true) : t(12, 1, castle)
    {
        attackers = t.Corps(0, 3, 10, 5);
        defenders = t.Corps(1, 3, 11, 6);
    }
    // The comma makes the sortie part of the condition: it happens only after the battle was set
    // up, and the whole then counts as true.
    bool SetUp() { return t.SetUpBattle(attackers, defenders, true) && (t.SortieAll(), true); }
    // Call it after SetUp, since it takes the two armies from the battle. 1 names the first army
    // as winner, 2 the second, and 0 a draw, which also changes the outcome from 1 to 5.
    CWarResultRecord Record(int decided)
    {
        CWarResultRecord r;
        r.m_firstBushou = attackers->GetCommander();
        r.m_secondBushou = defenders->GetCommander();
        r.m_firstGundan = t.Army(0);
        r.m_secondGundan = t.Army(1);
        r.m_decidedGundan = decided == 1 ? t.Army(0) : decided == 2 ? t.Army(1) : nullptr;
        r.m_isSiege = 1;
        r.m_outcome = decided ? 1 : 5;
        r.m_mapSize = 2;
        return r;
    }
    CorpsBattle t;
    CGundanUnitHandle attackers, defenders;
};

// Every state from the first to the last, one a pass; false when it did not end.
bool RunAftermath(TestIssuer& root, CWarResultProcess* aftermath)
{
    // The parent's name turns up in a pass's log once the aftermath has handed control back. Sixty
    // passes without it count as stuck, so callers assert on the result before looking at the
    // world.
    root.Push(aftermath);
    for (int pass = 0; pass < 60; ++pass)
        if (root.RunPasses(1).find("parent") != std::string::npos)
            return true;
    return false;
}

} // namespace

// Two different questions decide where a survivor goes. After a field battle it is whether he has
// soldiers, after a siege whether he has a corps, and the two siege cases have soldiers and corps
// the opposite way round to show that soldiers do not count there.
TEST(WarResultSurvivors, SurvivorsStayWithTheirCorpsOrGoHomeByTheBattlesKind)
{
    struct Case {
        const char* name;
        bool siege;
        bool inCorps;
        int soldiers;
        int group;  // where state 13 files him
    };
    const Case cases[] = {
        {"field, with soldiers", false, true, 100, CWarResultProcess::kResultField},
        {"field, no soldiers", false, true, 0, CWarResultProcess::kResultReserve},
        {"siege, no soldiers but a corps", true, true, 0, CWarResultProcess::kResultField},
        {"siege, no corps", true, false, 100, CWarResultProcess::kResultReserve},
    };
    for (const Case& c : cases) {
        CorpsBattle t(12, 1, c.siege);
        // Empty corps handles give two armies without units. The record needs armies to name, but
        // nobody in them should take part in the sorting.
        t.manager->CreateGundans(CGundanUnitHandle(), CGundanUnitHandle());
        const CGundanUnitHandle corps = t.Corps(0, 3, 20, 20);
        CBushouList members;
        ToUnitHandle(corps)->GetMembers(members);
        const CBushouHandle g = c.inCorps ? members.GetTail() : t.General(0);
        g->SetSoldiers(c.soldiers);
        CWarResultRecord r;
        r.m_firstBushou = t.heads[0];
        r.m_secondBushou = t.heads[1];
        r.m_firstGundan = t.Army(0);
        r.m_secondGundan = t.Army(1);
        r.m_decidedGundan = t.Army(0);
        r.m_isSiege = c.siege;
        r.m_mapSize = 2;
        CWarResultProcess a;
        a.InitFromBattle(r);
        // Filed by hand and sorted by a direct call, so the result depends on this one step and
        // not on the states that normally come before it.
        a.AddBushou(CWarResultProcess::kResultRetreated, 0, g);
        a.SortSurvivors();
        EXPECT_TRUE(a.GetBushouList(CWarResultProcess::kResultRetreated, 0)->IsEmpty()) << c.name;
        // Start at values no group or side has, so that a search which leaves them alone cannot
        // pass for group 0.
        int group = -1, side = -1;
        ASSERT_TRUE(a.FindBushouGroup(g, group, side)) << c.name;
        EXPECT_EQ(c.group, group) << c.name;
        EXPECT_EQ(0, side) << c.name;

        // A member of group 0: one without soldiers leaves his corps, one
        // with soldiers stays in it; neither stays in the group.
        a.ReleaseSoldierlessMembers();
        // Only the cases with a corps are held to this; the general without one passes whatever
        // the group holds.
        EXPECT_FALSE(CWarResultProcess::FindBushouPosition(*a.GetBushouList(CWarResultProcess::kResultField, 0), g)
                     && c.inCorps)
            << c.name;
        if (c.inCorps && c.group == CWarResultProcess::kResultField) {
            // The same group ends in two ways: the man with 100 soldiers is still in his corps,
            // while the one with none, filed here because the siege asked only for a corps, has
            // now been taken out of it.
            EXPECT_EQ(c.soldiers > 0, g->GetUnit().IsEqual(ToUnitHandle(corps))) << c.name;
        }
        EXPECT_EQ("", CheckWorldInvariants(t.world.World())) << c.name;
    }
}

// Calls two states by hand, one after the other, to look at the moment between them when a
// defector already serves his new lord but stands in no castle's list.
TEST(WarResultSurvivors, ADefectorAfterAWonSiegeServesTheWinnersHeadAndWaitsOutsideEveryCastle)
{
    CastleSink sink;
    ScopedSink scoped(sink);
    Siege s;
    ASSERT_TRUE(s.SetUp());
    CWarResultProcess a;
    a.InitFromBattle(s.Record(1));
    const CBushouHandle g = s.t.General(1);
    a.AddBushou(CWarResultProcess::kResultDefecting, 0, g);
    a.MoveDefectors();
    EXPECT_TRUE(g->GetLordBushou().IsEqual(s.t.heads[0]) || g->GetCastle().IsEqual(s.t.castles[1]));
    // This gap belongs to the order of the states, so the world's invariants are not checked here.
    // SettleRemaining has to follow before he counts as being anywhere.
    EXPECT_FALSE(s.t.castles[1]->HasGeneral(g) || s.t.castles[0]->HasGeneral(g)) << "in no castle list yet";
    // The remaining generals' state moves him into the taken castle.
    a.SettleRemaining();
    EXPECT_TRUE(s.t.castles[1]->HasGeneral(g));
    // Daimyo and unit leaders are left for later states.
    const CBushouHandle leader = s.defenders->GetCommander();
    // Filed in the same group and side as the other, so only his being a unit leader can make the
    // difference.
    a.AddBushou(CWarResultProcess::kResultDefecting, 0, leader);
    // Taken before the call, as the check is that nothing moved him, whichever castle he had.
    const CShiroHandle before = leader->GetCastle();
    a.MoveDefectors();
    EXPECT_TRUE(leader->GetCastle().IsEqual(before));
    EXPECT_TRUE(leader->GetUnit().IsEqual(ToUnitHandle(s.defenders)));
}

TEST(WarResultCastle, ATakenMainCastlesBranchCastlesGoOverOrBreakAway)
{
    int defected = 0, brokeAway = 0;
    // Whether the held castle goes over or breaks away may differ from seed to seed, so each seed
    // checks the rules of the branch it took. What is asked of the empty castle is the same for
    // all twelve.
    for (int seed = 1; seed <= 12; ++seed) {
        CastleSink sink;
        ScopedSink scoped(sink);
        CRandomSeedScope scope(seed);
        Siege s;
        // Two branch castles of the losing house: one held by a lord next to
        // the taken castle (where its people fall back to), one far away
        // with nobody in it.
        const CShiroHandle held = s.t.world.AddCastle(7, "支", 64, 22, s.t.clans[1]);
        const CShiroHandle empty = s.t.world.AddCastle(12, "空", 150, 150, s.t.clans[1]);
        const CBushouHandle lord = s.t.world.AddGeneral(290, "支", "城", 3, held);
        const CBushouHandle retainer = s.t.world.AddGeneral(291, "支", "臣", 3, held);
        ASSERT_TRUE(s.SetUp());
        std::vector<std::string> log;
        TestIssuer root(log);
        CWarResultProcess* a = new CWarResultProcess(&root);
        a->InitFromBattle(s.Record(1));
        // This holds although the losing house still owns two other castles, so it must not be
        // read as the house having nowhere left.
        ASSERT_TRUE(a->IsLastCastleTaken());
        // The branch castles are settled before the taken castle changes hands.
        const CShiroHandle fallback = a->SettleLoserCastles();
        EXPECT_TRUE(empty->GetOwner().IsEqual(s.t.clans[0])) << "a castle with nobody in it always goes over " << seed;
        // A fallback picked too early could be the empty castle, which has just gone to the
        // winner, and the losers would then flee into an enemy's castle.
        EXPECT_FALSE(fallback.IsEqual(empty)) << "the fallback is chosen after the defections " << seed;
        EXPECT_TRUE(s.t.castles[1]->GetOwner().IsEqual(s.t.clans[1])) << "not yet taken " << seed;
        // The held castle has two possible ends and no third: it belongs to the winner, or it
        // belongs to no house and its lord stands alone. The retainer may then follow the lord or
        // become a ronin.
        if (held->GetOwner().IsEqual(s.t.clans[0])) {
            ++defected;
        } else {
            ++brokeAway;
            EXPECT_FALSE(IsValidDaimyou(held->GetOwner())) << seed;
            EXPECT_TRUE(lord->IsIndependent()) << seed;
            EXPECT_TRUE(retainer->IsIndependent() || retainer->IsRonin()) << seed;
        }
        // The world has to be consistent already here, with the branch castles settled and the
        // main castle still in the loser's hands.
        EXPECT_EQ("", CheckWorldInvariants(s.t.world.World())) << seed;
        EXPECT_EQ(-1, ConsistencyWalkRepairs(s.t.world.World())) << seed;
        delete a;
    }
    EXPECT_GT(defected + brokeAway, 0);
}

TEST(WarResultCastle, TakingAClansLastCastleEndsTheClanAndAHeldCastleStaysItsOwners)
{
    // The same siege with the same seed, once won by the attackers and once held, so the change of
    // owner can come only from who won.
    for (int decided : {1, 2}) {
        CastleSink sink;
        ScopedSink scoped(sink);
        CRandomSeedScope scope(3);
        Siege s;
        ASSERT_TRUE(s.SetUp());
        std::vector<std::string> log;
        TestIssuer root(log);
        CWarResultProcess* a = new CWarResultProcess(&root);
        a->InitFromBattle(s.Record(decided));
        ASSERT_TRUE(RunAftermath(root, a)) << decided;
        if (decided == 1) {
            EXPECT_TRUE(s.t.castles[1]->GetOwner().IsEqual(s.t.clans[0]));
            CShiroList left;
            // The clan may be gone as a record or remain without castles. The validity test comes
            // first so that an invalid record is not asked for its castles.
            EXPECT_TRUE(!IsValidDaimyou(s.t.clans[1]) || s.t.clans[1]->GetCastles(left) == 0) << "the clan fell";
        } else {
            EXPECT_TRUE(s.t.castles[1]->GetOwner().IsEqual(s.t.clans[1]));
            EXPECT_TRUE(s.t.castles[0]->GetOwner().IsEqual(s.t.clans[0]));
        }
        EXPECT_EQ("", CheckWorldInvariants(s.t.world.World())) << decided;
        EXPECT_EQ(-1, ConsistencyWalkRepairs(s.t.world.World())) << decided;
    }
}

// Follows one captive through the full run of states: judged, remembered as the recruited clan
// head, then placed in the castle that used to be his.
TEST(WarResultCastle, ARecruitedClanHeadEntersTheTakenCastleAsASeniorRetainer)
{
    CastleSink sink;
    sink.serve = true;
    ScopedSink scoped(sink);
    Siege s;
    // Makes the first house a player's, so that the captive is put to the sink, whose answer is to
    // recruit, instead of being left to a computer's rolls.
    s.t.clans[0]->SetPlayer();
    ASSERT_TRUE(s.SetUp());
    const CBushouHandle head = s.t.heads[1];
    // A secret pledge to the judge's house lifts the chance of recruiting to 100, so the test
    // needs no fixed seed to get him to join.
    head->SetCollaborator();
    head->SetLinkedDaimyou(s.t.clans[0]);
    s.t.heads[0]->SetAffinity(0);
    head->SetAffinity(2);
    std::vector<std::string> log;
    TestIssuer root(log);
    CWarResultProcess* a = new CWarResultProcess(&root);
    a->InitFromBattle(s.Record(1));
    // He was taken in the castle; the player's judge recruits him.
    a->AddBushou(CWarResultProcess::kResultCaptured, 0, head);
    root.Push(a);
    bool recruited = false;
    for (int pass = 0; pass < 60; ++pass) {
        // The recruited head is read from the process as state 11 is about to run, because after
        // the last pass the process may be gone. The loop leaves it alone from then on.
        if (a->GetState() == 11)
            recruited = a->GetRecruitedDaimyouHead().IsEqual(head);
        if (root.RunPasses(1).find("parent") != std::string::npos)
            break;
    }
    EXPECT_TRUE(recruited);
    EXPECT_EQ(1, head->GetStatus());
    // He enters at merit 999 under the winning house's head, which shows he was taken in as a
    // retainer and not merely moved along with the castle.
    EXPECT_EQ(999, head->GetMerit());
    EXPECT_TRUE(head->GetLordBushou().IsEqual(s.t.heads[0]));
    EXPECT_TRUE(s.t.castles[1]->HasGeneral(head));
    EXPECT_TRUE(s.t.castles[1]->GetOwner().IsEqual(s.t.clans[0]));
    EXPECT_EQ("", CheckWorldInvariants(s.t.world.World()));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(s.t.world.World()));
}

TEST(WarResultCastle, TheWinningCorpsWalksOntoTheTakenCastleOnlyWhenItsOwnWalkEnds)
{
    // The walk's end named by its corps, or the main view's notice, which names none.
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "named" : "unnamed");
        CastleSink sink;
        // Without a shown walk there would be no picture to wait for, and state 21, which this
        // test is about, would not hold the corps back.
        sink.walkShown = true;
        ScopedSink scoped(sink);
        Siege s;
        ASSERT_TRUE(s.SetUp());
        std::vector<std::string> log;
        TestIssuer root(log);
        // The defenders came out of their castle's cell.
        const CMapPoint castleCell = s.t.castles[1]->GetPosition();
        // The defenders' position is what the aftermath takes as the second point, so they must
        // stand on the castle's cell before InitFromBattle reads it.
        ToUnitHandle(s.defenders)->SetMapPosition(castleCell.x, castleCell.y);
        CWarResultProcess* a = new CWarResultProcess(&root);
        a->InitFromBattle(s.Record(1));
        ASSERT_EQ(castleCell, a->GetSecondPoint());
        // One gate was broken in the battle.
        CWarMap* map = CWarMap::Get();
        ASSERT_NE(map, nullptr);
        ASSERT_GT(map->GetGateList().GetCount(), 0);
        map->GetGateList().GetAt(0)->Damage(1000, 1);
        // Read after the gate was damaged but before the first pass: the damage alone does not
        // lower the castle's defence, the aftermath does so later.
        const int defenceBefore = s.t.castles[1]->GetDefense();
        root.Push(a);
        for (int pass = 0; pass < 40 && a->GetState() != 21; ++pass)
            root.RunPasses(1);
        ASSERT_EQ(21, a->GetState());
        ASSERT_EQ(1u, sink.walks.size());
        EXPECT_EQ(ToUnitHandle(s.attackers)->GetId(), sink.walks[0]);
        EXPECT_NE(castleCell, ToUnitHandle(s.attackers)->GetPosition()) << "waits for its picture";
        // Another unit's walk ending does not end this one.
        a->OnNotify(0x8005, 12, 4);
        root.RunPasses(2);
        EXPECT_EQ(21, a->GetState());
        // The notice names the unit by its address cut down to 32 bits, so the test must cut it
        // the same way for the two to match.
        const int32_t own = static_cast<int32_t>(reinterpret_cast<intptr_t>(ToUnitHandle(s.attackers).Get()));
        if (named)
            a->OnNotify(0x8005, 12, own);
        else
            a->OnNotify(0x8005, 0, 0);
        // No pass was run since the notice, so the corps is put on the cell by the notice itself
        // and not by a later state.
        EXPECT_EQ(castleCell, ToUnitHandle(s.attackers)->GetPosition());
        // Both counts are taken before the corps goes in, since entering the castle changes them.
        // With 3 members and 2 generals inside, 5 would be expected.
        const int members = ToUnitHandle(s.attackers)->GetMemberCount();
        const int before = s.t.castles[1]->GetGeneralCount();
        bool ended = false;
        for (int pass = 0; pass < 10 && !ended; ++pass)
            ended = root.RunPasses(1).find("parent") != std::string::npos;
        EXPECT_TRUE(ended);
        EXPECT_EQ(before + members, s.t.castles[1]->GetGeneralCount()) << "the corps entered the taken castle";
        EXPECT_LT(s.t.castles[1]->GetDefense(), defenceBefore) << "the broken gate cost defence";
        EXPECT_EQ("", CheckWorldInvariants(s.t.world.World()));

        // The campaign saved and loaded again keeps all of it.
        const int defence = s.t.castles[1]->GetDefense();
        const int generals = s.t.castles[1]->GetGeneralCount();
        const int owner = s.t.castles[1]->GetOwner()->GetId();
        // The cell handle names no world and reads the current one, so this value has to be taken
        // before a second world is built.
        const int kensetsu = CMapCellHandle(castleCell)->GetKensetsu();
        const WorldBlocks saved = SaveWorld(s.t.world.World());
        {
            // Loaded into a world of its own, so the values compared can come only from the saved
            // blocks and not from what is still in memory.
            WorldBuilder again;
            ASSERT_EQ(0, LoadWorld(again.World(), saved));
            CShiroHandle loaded;
            again.World().GetShiro(s.t.castles[1]->GetId(), loaded);
            ASSERT_TRUE(IsValidShiro(loaded));
            EXPECT_EQ(defence, loaded->GetDefense());
            EXPECT_EQ(generals, loaded->GetGeneralCount());
            EXPECT_EQ(owner, loaded->GetOwner()->GetId());
            EXPECT_EQ(kensetsu, CMapCellHandle(castleCell)->GetKensetsu());
            EXPECT_EQ("", CheckWorldInvariants(again.World()));
        }
        // The second world has been destroyed by now, so the first is made current again before
        // anything else, such as its own clean-up, looks one up.
        SetCurrentWorld(&s.t.world.World());
    }
}

TEST(WarResultCastle, BrokenGatesCostTheCastleDefence)
{
    Siege s;
    ASSERT_TRUE(s.SetUp());
    CWarMap* map = CWarMap::Get();
    ASSERT_NE(map, nullptr);
    CWarGateList& gates = map->GetGateList();
    const int n = gates.GetCount();
    CWarResultProcess a;
    a.InitFromBattle(s.Record(1));
    s.t.castles[1]->SetMaxDefense(100);
    // The gates were built for the castle's defence when the battle began.
    const int d = s.t.castles[1]->GetDefense();
    // Meant to be the full strength of one gate for a castle of defence d: a defence of 60 gives
    // 60 * 3 / 2 + 10 = 100. Damage of this size breaks a gate in one blow.
    const int full = d * 3 / 2 + 10;
    // The sums below divide by the number of gates and damage gate 0, so neither makes sense
    // without at least one.
    if (n > 0) {
        EXPECT_EQ(d, a.DefenseAfterGates(d, gates)) << "undamaged gates cost nothing";
        gates.GetAt(0)->Damage(full, 1);
        // The toll is a third of the defence, shared out by the damage done. For d = 60, full =
        // 100 and two gates it is (60 * 100 / 3) / (2 * 100) = 10, leaving 50. Each division drops
        // its fraction, so their order has to match the method's.
        EXPECT_EQ(d - (d * full / 3) / (n * full), a.DefenseAfterGates(d, gates)) << "one gate of " << n << " broken";
        // Gate 0 is struck a second time here. The expected toll stays at one third, so damage
        // beyond a gate's strength must not add to it: 60 comes down to 40 and no lower.
        for (int i = 0; i < n; ++i)
            gates.GetAt(i)->Damage(full, 1);
        EXPECT_EQ(d - d / 3, a.DefenseAfterGates(d, gates)) << "every gate broken: a third";
    }
    // A map without gates costs a quarter; never below 1.
    CWarGateList none;
    // The empty list takes another path than unbroken gates: 80 loses 20 although nothing was
    // damaged.
    EXPECT_EQ(60, a.DefenseAfterGates(80, none));
    EXPECT_EQ(1, a.DefenseAfterGates(1, none));
}
