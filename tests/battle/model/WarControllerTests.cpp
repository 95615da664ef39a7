// The computer's unit decisions: every decision ends in one queued state or a
// finished unit, a phase whose units can do nothing still ends, and the
// target priority of stratagems and fast-horse orders.
#include "battle/model/WarActionStates.h"
#include "battle/model/WarButaiAI.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarButaiController.h"
#include "battle/model/WarButaiStatus.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarGate.h"
#include "battle/model/WarKuruwa.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarState.h"
#include "tests/battle/model/WarTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {
// A placed small field battle: army 0 in the west, army 1 in the east.
struct PlacedBattle : CorpsBattle {
    // Builds the battle in the order the later steps need: corps first, then the field set-up, the
    // sortie of the units, the start of the manager, and last the placement by each army's
    // controller.
    explicit PlacedBattle(int mapNumber = 100, int sizeCode = 0, int generals = 3) : CorpsBattle(mapNumber, sizeCode)
    {
        a = Corps(0, generals, 10, 5);
        b = Corps(1, generals, 11, 6);
        // A non-fatal check, because the ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(manager->SetupFieldBattle(a, b));
        SortieAll();
        // Started with neither state machine nor view, so decisions have to work through the queue
        // alone.
        manager->Start(0, nullptr, nullptr);
        // Phases 0 and 2 belong to army 0 and army 1, which is why phase / 2 gives the army index.
        for (int phase : {0, 2}) {
            manager->BuildActingList(phase, 1);
            Army(phase / 2)->GetController()->PlaceAll(*Army(phase / 2));
        }
    }
    CWarButai* Unit(int army, int i) { return GetButaiAtIndex(Army(army)->GetFieldList(), i); }
    // Takes the pending state, if any, and deletes it.
    bool TakeState(int* kind = nullptr)
    {
        // Owning the state here means it is destroyed on return. The kind is copied out first and
        // stays untouched when nothing was queued.
        std::unique_ptr<CWarState> state(manager->TakeQueuedState());
        if (state && kind)
            *kind = state->GetStateKind();
        return state != nullptr;
    }
    CGundanUnitHandle a, b;
};
} // namespace

// Runs through order types 0 to 33, each with full and with no move points. The rule behind it:
// after Act, either a state is queued or the unit is marked as acted, because a unit with neither
// would hold up its phase.
TEST(WarController, EveryOrderEndsInAStateOrAFinishedUnitEvenWhenNothingCanBeDone)
{
    PlacedBattle t;
    CWarButai* unit = t.Unit(0, 1);
    CWarButai* leader = t.Unit(0, 0);
    ASSERT_TRUE(unit && leader && !unit->IsShushou());
    for (int type = 0; type <= 33; ++type) {
        for (bool stuck : {false, true}) {
            // Away from the border, so that a retreat has to move.
            unit->SetCell(3, 3);
            unit->ClearActed();
            // Points are refilled before the stuck case spends them, so the previous round's
            // leftovers do not decide what this one can do.
            unit->ResetMovePoints();
            unit->ClearStatus();
            if (stuck)
                unit->SpendMovePoints(unit->GetMovePoints());
            // Only the two join orders get a target; the others are given null and -1, -1, which
            // the decision has to cope with.
            unit->SetOrder(type, type == kOrderTypeJoin || type == kOrderTypeJoinArea ? leader : nullptr, -1, -1);
            // Throws away whatever is still pending, so a state found after Act really comes from
            // this decision.
            t.TakeState();
            unit->SetActing(1);
            EXPECT_EQ(1, unit->Act(nullptr)) << "order " << type;
            const bool queued = t.TakeState();
            ASSERT_TRUE(t.Army(0)->IsOnField(unit));
            EXPECT_TRUE(queued || unit->HasActed())
                << "order " << type << (stuck ? " without moves" : "") << " left the unit undecided";
        }
    }
}

TEST(WarController, AJoinThatCannotGetCloserFinishesTheUnit)
{
    PlacedBattle t;
    CWarButai* unit = t.Unit(0, 2);
    CWarButai* leader = t.Unit(0, 0);
    // Spent once and not refilled, so both join orders meet a unit that cannot take a step.
    unit->SpendMovePoints(unit->GetMovePoints());
    for (int type : {kOrderTypeJoin, kOrderTypeJoinArea}) {
        unit->ClearActed();
        unit->SetOrder(type, leader, -1, -1);
        unit->Act(nullptr);
        // Stricter than the general test before: a state would not do here, the unit itself must
        // be finished and the queue empty.
        EXPECT_FALSE(t.TakeState()) << "order " << type;
        EXPECT_TRUE(unit->HasActed()) << "order " << type;
    }
    // A leader that has left the field ends the join as well.
    unit->ClearActed();
    unit->SetOrder(kOrderTypeJoin, nullptr, -1, -1);
    unit->Act(nullptr);
    EXPECT_TRUE(unit->HasActed());
}

// Drives the state queue by hand, as the game loop would, and checks that a phase full of idle
// units moves on by itself.
TEST(WarController, APhaseOfUnitsThatCanDoNothingStillEnds)
{
    PlacedBattle t;
    // Nobody can move or reach an enemy: the decisions all come to nothing.
    for (int i = 0; i < 2; ++i)
        for (POSITION pos = t.Army(i)->GetFieldList().GetHeadPosition(); pos;) {
            CWarButai* u = t.Army(i)->GetFieldList().GetNext(pos);
            // A join order without a leader leaves the unit with nobody to walk to.
            u->SetOrder(kOrderTypeJoin, nullptr, -1, -1);
        }
    t.manager->BuildActingList(0, 0);
    for (POSITION pos = t.manager->GetActingList().GetHeadPosition(); pos;)
        t.manager->GetActingList().GetNext(pos)->SpendMovePoints(100);
    const int before = t.manager->GetPhase();
    // The first link of the chain. From here each applied state has to queue its successor, or the
    // loop below finds an empty queue and reports the stall.
    t.manager->QueueState(new CWarAfterCommandState);
    int states = 0;
    // The limit of 50 turns an endless chain of states into a failed check instead of a hanging
    // test run.
    while (t.manager->GetPhase() == before && states < 50) {
        // The state is owned for one round only: taken from the queue, applied, and destroyed
        // before the next one is fetched.
        std::unique_ptr<CWarState> state(t.manager->TakeQueuedState());
        ASSERT_TRUE(state) << "the phase stalled after " << states << " states";
        state->Apply(*t.manager, nullptr);
        ++states;
    }
    EXPECT_NE(before, t.manager->GetPhase()) << "the phase moved on";
    for (POSITION pos = t.Army(0)->GetFieldList().GetHeadPosition(); pos;)
        EXPECT_TRUE(t.Army(0)->GetFieldList().GetNext(pos)->HasActed());
}

TEST(WarController, AProvokedUnitIgnoresItsOrderAndGoesForTheNearestEnemy)
{
    PlacedBattle t;
    CWarButai* unit = t.Unit(0, 1);
    // A retreat is the order furthest from an attack, so a state that moves or strikes is not
    // simply the order being followed. Which of the two appears depends on whether an enemy is in
    // reach, hence both are accepted.
    unit->SetOrder(kOrderTypeRetreat, nullptr, -1, -1);
    unit->Provoke();
    unit->Act(nullptr);
    int kind = 0;
    ASSERT_TRUE(t.TakeState(&kind));
    EXPECT_TRUE(kind == kWarStateMoving || kind == kWarStateAttack) << "state " << kind;
}

TEST(WarController, TargetsAreTheCommanderThenViceCommanderSupplyStrategistThenTheNearest)
{
    WarBattle t;
    // The number picks the one role the unit answers yes to: 1 commander, 2 vice commander, 3
    // supply, 4 strategist. 0 is a plain unit.
    struct Role : TestButai {
        Role(CWarGundan* army, CPoint cell, int role) : TestButai(army, cell), m_role(role) {}
        bool IsShushou() const override { return m_role == 1; }
        bool IsFukushou() const override { return m_role == 2; }
        bool IsSupplyUnit() const override { return m_role == 3; }
        bool IsGunshi() const override { return m_role == 4; }
        int m_role;
    };
    CWarGundan* enemy = t.manager->GetSecondGundan();
    Role acting(t.manager->GetFirstGundan(), CPoint(0, 0), 0);
    Role distant(enemy, CPoint(6, 6), 0);
    // Both near units are equally far from (0, 0), at (1, 2) and (2, 1). The expected result is
    // nearA, which comes first in the list, so a tie goes to the earlier entry.
    Role nearA(enemy, CPoint(1, 2), 0);
    Role nearB(enemy, CPoint(2, 1), 0);
    Role strategist(enemy, CPoint(5, 5), 4);
    Role supply(enemy, CPoint(5, 4), 3);
    Role vice(enemy, CPoint(4, 5), 2);
    Role commander(enemy, CPoint(3, 3), 1);
    // The distant unit leads the list, so simply taking the first entry would fail.
    std::vector<CWarButai*> list = {&distant, &nearA, &nearB};
    // Added from the lowest priority to the highest, so each newcomer must displace the previous
    // choice. All four stand farther away than nearA, which shows that a role outweighs distance.
    const std::vector<CWarButai*> added = {&strategist, &supply, &vice, &commander};
    const std::vector<CWarButai*> expected = {&nearA, &strategist, &supply, &vice, &commander};
    // One round more than there are roles: round 0 has plain units only, and round 4 has all four
    // roles present.
    for (size_t i = 0; i <= added.size(); ++i) {
        CWarButaiPtrList targets;
        for (CWarButai* u : list)
            targets.AddTail(u);
        EXPECT_EQ(expected[i], CWarButaiAI::PickTarget(&acting, targets)) << "with " << i << " roles";
        if (i < added.size())
            list.push_back(added[i]);
    }
    // An empty list is a legal input and yields no target.
    EXPECT_EQ(nullptr, CWarButaiAI::PickTarget(&acting, CWarButaiPtrList()));
}

TEST(WarController, OnALargeFieldTheUnitsPlacedInTheCommandersAreaJoinHim)
{
    CorpsBattle t(115, 2);
    CGundanUnitHandle a = t.Corps(0, 6, 10, 5);
    CGundanUnitHandle b = t.Corps(1, 2, 11, 6);
    ASSERT_TRUE(t.manager->SetupFieldBattle(a, b));
    t.SortieAll();
    CWarGundan& army = *t.Army(0);
    CWarButai* commander = army.FindShushou();
    CWarJinkeiButai* link = dynamic_cast<CWarJinkeiButai*>(commander->GetJinkeiButai());
    ASSERT_NE(nullptr, link);
    // Set before placement, because the formation belongs to the commander whose area the units
    // are then checked against.
    link->SetJinkei(2);
    t.manager->BuildActingList(0, 1);
    army.GetController()->PlaceAll(army);
    int joined = 0;
    for (POSITION pos = army.GetFieldList().GetHeadPosition(); pos;) {
        CWarButai* u = army.GetFieldList().GetNext(pos);
        if (u == commander)
            continue;
        const bool inArea = t.map->GetLeaderAt(&army, u->GetCell()) == commander;
        // Tested in both directions: a unit inside the area must have the join order, and one
        // outside must not.
        EXPECT_EQ(inArea, u->GetOrderType() == kOrderJoin)
            << "unit at " << u->GetCell().x << "," << u->GetCell().y << " with order " << u->GetOrderType();
        if (inArea) {
            EXPECT_EQ(commander, u->GetOrderTarget());
            ++joined;
        }
    }
    // Without this the loop would also pass if no unit had landed in the area at all.
    EXPECT_GT(joined, 0) << "the followers fill the commander's area first";
}

// A unit sent to break a gate walks to the gate's outer cell (the gate cell
// itself lies behind the closed gate), breaks the gate from there or from the
// gate cell, and goes for the keep once the gate is down.
TEST(WarController, AGateBreakerApproachesTheOuterCellBreaksTheGateThenMakesForTheKeep)
{
    CorpsBattle t(12, 1, true);
    CGundanUnitHandle a = t.Corps(0, 2, 10, 5);
    CGundanUnitHandle b = t.Corps(1, 2, 11, 6);
    ASSERT_TRUE(t.SetUpBattle(a, b, true));
    t.SortieAll();
    t.manager->Start(0, nullptr, nullptr);
    t.manager->SetActiveGundan(t.Army(0));
    // A gate of the outer wall: its outer cell lies outside the castle ground.
    CWarGate* gate = nullptr;
    // Takes the first gate whose outer cell is on the map and has no enclosure number, which means
    // it lies outside the castle ground. The condition on gate ends the search at the first match.
    for (int i = 0; i < t.map->GetGateList().GetCount() && !gate; ++i) {
        CWarGate* g = t.map->GetGateList().GetAt(i);
        if (t.map->IsValidCell(g->GetOuterSide().cell)
            && t.map->GetEnclosures().GetNumber(g->GetOuterSide().cell) == CWarSetFieldKuruwa::None)
            gate = g;
    }
    ASSERT_NE(nullptr, gate);
    const CWarGateSide outer = gate->GetOuterSide();
    CWarButai* unit = GetButaiAtIndex(t.Army(0)->GetFieldList(), 1);
    ASSERT_TRUE(unit && !unit->IsShushou());
    // Gives the unit a fresh turn at the chosen cell, with the gate encoded in the order value,
    // lets it decide once, and hands the resulting state to the caller, who then owns it.
    auto act = [&](CPoint at) {
        unit->SetCell(at.x, at.y);
        unit->ClearActed();
        unit->ResetMovePoints();
        unit->SetOrderValue(kOrderTypeBreakGate, CWarButaiAI::ValueOfGate(gate));
        t.manager->SetSelectedButai(unit);
        unit->SetActing(1);
        unit->Act(nullptr);
        return std::unique_ptr<CWarState>(t.manager->TakeQueuedState());
    };
    auto distance = [](CPoint p, CPoint q) { return std::abs(p.x - q.x) + std::abs(p.y - q.y); };

    // From afar: a move that ends nearer the outer cell.
    CPoint start = outer.cell;
    for (int y = 0; y < t.map->GetSide(); ++y)
        for (int x = 0; x < t.map->GetSide(); ++x)
            if (t.map->GetDeployFacing(x, y) == t.Army(0)->GetDirection() && distance(CPoint(x, y), outer.cell) > distance(start, outer.cell))
                start = CPoint(x, y);
    ASSERT_NE(outer.cell, start);
    std::unique_ptr<CWarState> state = act(start);
    ASSERT_TRUE(state);
    ASSERT_EQ(kWarStateMoving, state->GetStateKind());
    // The downcast relies on the state kind asserted just above.
    const CPoint to = static_cast<CWarButaiMovingState&>(*state).GetTarget();
    EXPECT_LT(distance(to, outer.cell), distance(start, outer.cell));

    // On the outer cell: the gate is struck across its own side.
    state = act(outer.cell);
    ASSERT_TRUE(state);
    ASSERT_EQ(kWarStateHakai, state->GetStateKind());
    EXPECT_EQ(outer.facing, static_cast<CWarKousakuHakaiState&>(*state).GetDirection());

    // The gate down, struck as the state strikes it: on toward the keep.
    unit->SetCell(outer.cell.x, outer.cell.y);
    // Strikes through the unit directly until the gate gives way. The cap of 200 keeps the test
    // from looping for ever if the blows had no effect.
    for (int blow = 0; blow < 200 && gate->IsIntact(); ++blow)
        unit->DoHakai(outer.facing);
    ASSERT_FALSE(gate->IsIntact());
    const CPoint keep = t.map->FindMainCastleCell();
    // Same cell and same order as for the blow; only the gate's condition differs, so the change
    // from striking to moving comes from that alone.
    state = act(outer.cell);
    ASSERT_TRUE(state);
    ASSERT_EQ(kWarStateMoving, state->GetStateKind());
    // Through the broken gate onto the castle ground.
    const CPoint in = static_cast<CWarButaiMovingState&>(*state).GetTarget();
    EXPECT_NE(CWarSetFieldKuruwa::None, t.map->GetEnclosures().GetNumber(in)) << in.x << "," << in.y;
    EXPECT_TRUE(t.map->IsValidCell(keep));
}

// The medium castle map counts as a map with command areas (it takes the join
// order, not the plain one), yet castle battles fill no areas: nobody stands
// under a leader there, so a join never finds a leader and the units fight on
// their own.
TEST(WarController, AMediumCastleMapHasCommandAreasThatStayEmpty)
{
    struct Case {
        int mapNumber, sizeCode;
        bool castle, areas;
    };
    // Castle maps have areas at size codes 1 and 2, field maps in this table only at 2. The pair
    // 110 and 12, both of size 1, is what separates the two rules.
    const Case cases[] = {{110, 1, false, false}, {12, 1, true, true}, {115, 2, false, true}, {30, 2, true, true}};
    for (const Case& c : cases) {
        CorpsBattle t(c.mapNumber, c.sizeCode, c.castle);
        CGundanUnitHandle a = t.Corps(0, 6, 10, 5);
        CGundanUnitHandle b = t.Corps(1, 6, 11, 6);
        ASSERT_TRUE(t.SetUpBattle(a, b, c.castle));
        t.SortieAll();
        t.manager->Start(0, nullptr, nullptr);
        for (int phase : {0, 2}) {
            t.manager->BuildActingList(phase, 1);
            t.Army(phase / 2)->GetController()->PlaceAll(*t.Army(phase / 2));
        }
        // Both commanders get a formation before the areas are computed, so an empty area on a
        // castle map is not just the result of a missing formation.
        for (int side = 0; side < 2; ++side)
            if (CWarShushouButai* commander = t.Army(side)->GetShushou())
                commander->SetJinkei(8);
        t.map->ShowAllMeireiAreas();
        EXPECT_EQ(c.areas, t.map->HasCommandAreas() != 0) << "map " << c.mapNumber;
        if (!c.castle)
            continue;
        for (int side = 0; side < 2; ++side)
            for (POSITION pos = t.Army(side)->GetFieldList().GetHeadPosition(); pos;) {
                CWarButai* u = t.Army(side)->GetFieldList().GetNext(pos);
                EXPECT_EQ(nullptr, t.map->GetCommandingLeader(u)) << "map " << c.mapNumber;
            }
    }
}

// A formation leader picks a cell toward its target that its followers can
// reach too, so they move along and stay in formation; when none of them can
// move, the leader does not march off alone.
TEST(WarController, AFormationLeaderGoesOnlyWhereItsFollowersCanFollow)
{
    // Same set-up twice: followers with full move points, then with none. The leader keeps his own
    // points in both, so only the followers can hold him back.
    for (bool stuck : {false, true}) {
        CorpsBattle t(115, 2);
        CGundanUnitHandle a = t.Corps(0, 4, 10, 5);
        CGundanUnitHandle b = t.Corps(1, 1, 11, 6);
        ASSERT_TRUE(t.SetUpBattle(a, b, false));
        t.SortieAll();
        t.manager->Start(0, nullptr, nullptr);
        t.manager->SetActiveGundan(t.Army(0));
        CWarGundan& army = *t.Army(0);
        CWarButai* leader = army.FindShushou();
        CWarButai* enemy = t.Army(1)->FindShushou();
        ASSERT_TRUE(leader && enemy);
        // All units, the leader included, are first taken to (-1, -1), so the places around the
        // leader are free and leftover positions cannot count as formation members.
        for (POSITION pos = army.GetFieldList().GetHeadPosition(); pos;)
            army.GetFieldList().GetNext(pos)->SetCell(-1, -1);
        // Leader and enemy share row 12, so the distance to close is purely horizontal: 20 - 4 =
        // 16 columns.
        leader->SetCell(4, 12);
        leader->SetFacing(kWarEast);
        enemy->SetCell(20, 12);
        army.GetShushou()->SetJinkei(8);
        army.GetShushou()->SetJinkeiDirection(kWarEast);
        // The members on the places of the leader's formation.
        std::vector<CWarButai*> members;
        for (POSITION pos = army.GetFieldList().GetHeadPosition(); pos;) {
            CWarButai* u = army.GetFieldList().GetNext(pos);
            if (u == leader)
                continue;
            u->SetOrder(kOrderJoin, leader, -1, -1);
            // Looks for a place in the 5 by 5 block around the leader. Both loops also test the
            // unit's cell, so they stop as soon as it is seated.
            for (int y = 10; y <= 14 && u->GetCell() == CPoint(-1, -1); ++y)
                for (int x = 2; x <= 6 && u->GetCell() == CPoint(-1, -1); ++x) {
                    if (t.manager->IsAnyButaiAt(CPoint(x, y)))
                        continue;
                    // Tries the cell for real: the areas are recomputed with the unit standing
                    // there, and it is taken off again unless the leader commands it. Units that
                    // find no place stay off the map and are not counted as members.
                    u->SetCell(x, y);
                    t.map->ShowAllMeireiAreas();
                    if (t.map->GetCommandingLeader(u) != leader)
                        u->SetCell(-1, -1);
                }
            if (u->GetCell() != CPoint(-1, -1)) {
                u->ResetMovePoints();
                if (stuck)
                    u->SpendMovePoints(u->GetMovePoints());
                members.push_back(u);
            }
        }
        // Fewer than two followers would make the claim about keeping formation nearly empty.
        ASSERT_GE(members.size(), 2u);
        leader->ResetMovePoints();
        t.map->ShowAllMeireiAreas();
        const CPoint from = leader->GetCell();
        const CPoint to = t.map->FindGroupCellToward(leader, enemy);
        if (stuck) {
            // Two acceptable answers when the followers cannot move: no cell at all, or one that
            // is no closer than the present 16 columns.
            EXPECT_TRUE(to == CPoint(-1, -1) || std::abs(to.x - 20) >= std::abs(from.x - 20))
                << "the leader went on to " << to.x << "," << to.y << " alone";
            continue;
        }
        ASSERT_TRUE(t.map->IsValidCell(to));
        ASSERT_LT(std::abs(to.x - 20), std::abs(from.x - 20));
        std::vector<CPoint> before;
        for (CWarButai* m : members)
            before.push_back(m->GetCell());
        // Only the leader is told to move; the followers have to be carried along by this call.
        // Each must shift by the same offset, so if the leader went from (4, 12) to (6, 12), a
        // follower at (3, 11) would have to end at (5, 11).
        leader->MoveTo(to.x, to.y, 1);
        for (size_t i = 0; i < members.size(); ++i)
            EXPECT_EQ(CPoint(before[i].x + to.x - from.x, before[i].y + to.y - from.y), members[i]->GetCell())
                << "member " << i << " was left behind";
    }
}
