// A domestic-work unit's one-cell works: where it stands to work on a
// castle, the refusals of a move, the way home turn by turn until the unit
// dissolves into its castle, a move that ends on a plain cell, and what a
// failed check does to the stored order.
#include "domestic/NaiseiWorkCommand.h"
#include "commands/OrderCodes.h"
#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "map/MapPointList.h"
#include "map/MapTables.h"
#include "records/Daimyou.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldFile.h"
#include "runtime/Random.h"
#include "records/UnitList.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"
#include "records/Country.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Common ground for the one-cell works: the Takeda main castle, its position as home, and helpers
// that count steps from it. Work is tested in two ways, by calling a command's Check, IsReady and
// DoWork directly, or by pushing a command each turn and letting the issuer run it.
class WorkCommandTest : public ::testing::Test {
public:
    void SetUp() override
    {
        SetUiSink(&sink);
        world.BuildStandard();
        castle = world.takedaMain;
        home = castle->GetPosition();
    }
    void TearDown() override { SetUiSink(nullptr); }

    // The castle's neighbours in direction order.
    std::vector<CMapPoint> Around(const CMapPoint& p) const
    {
        // The neighbour helper fills both lists, and only the points are kept. Their order matters
        // to callers: the place in the result is used as a direction number.
        CMapCellList cells;
        CMapPointList points(10);
        AddMapCellNeighbours(p, cells, &points);
        std::vector<CMapPoint> out;
        for (POSITION pos = points.GetHeadPosition(); pos;)
            out.push_back(points.GetNext(pos));
        return out;
    }
    CMapPoint Away(int steps) const
    {
        CMapPoint p = home;
        p.Step(steps, 0);
        return p;
    }
    // One turn of the unit's stored move.
    void Turn(CNaiseiWorkCommand* command)
    {
        // A unit that has acted is refused, so its marks are cleared first. The validity test
        // comes before that because the unit may have dissolved on an earlier turn.
        if (IsValidNaiseiUnit(command->GetUnit()))
            command->GetUnit()->ClearMembersActed();
        issuer.Push(command);
        issuer.RunPasses(50);
    }

    RecordingSink sink;
    WorldBuilder world;
    CShiroHandle castle;
    CMapPoint home;
    std::vector<std::string> log;
    TestIssuer issuer{log};
};

TEST_F(WorkCommandTest, AUnitWorksOnACastleFromAFreeNeighbour)
{
    const std::vector<CMapPoint> around = Around(home);
    // Two neighbours are needed, since the first gets occupied and the second is then expected.
    ASSERT_GE(around.size(), 2u);
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, Away(3).x, Away(3).y);
    CNaiseiWorkCommand cmd(nullptr, unit);
    EXPECT_TRUE(cmd.FindApproachPoint(home) == around[0]) << "the first free neighbour";
    EXPECT_TRUE(cmd.FindApproachPoint(Away(3)) == Away(3)) << "no castle: the point itself";

    // Another unit on the first neighbour: the next one; our unit next to
    // the castle keeps its cell.
    world.AddWorkUnit(castle, {world.takedaHead}, around[0].x, around[0].y);
    EXPECT_TRUE(cmd.FindApproachPoint(home) == around[1]);
    // Now our own unit stands beside the castle. Its present cell wins over a search that would
    // begin again at the first direction.
    unit->SetMapPosition(around.back().x, around.back().y);
    EXPECT_TRUE(cmd.FindApproachPoint(home) == around.back());
    // Two units of ours on that cell: it is each one's, whichever the cell
    // lists first.
    CBushouHandle other = world.AddGeneral(400, "某", "乙", 2, castle);
    CNaiseiUnitHandle second = world.AddWorkUnit(castle, {other}, around.back().x, around.back().y);
    CNaiseiWorkCommand secondCmd(nullptr, second);
    EXPECT_TRUE(cmd.FindApproachPoint(home) == around.back());
    // The shared cell must not count as taken for either unit, so both commands are asked.
    EXPECT_TRUE(secondCmd.FindApproachPoint(home) == around.back());
}

TEST_F(WorkCommandTest, EveryNeighbourTakenLeavesTheCastleCell)
{
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, Away(3).x, Away(3).y);
    for (const CMapPoint& p : Around(home)) {
        CBushouHandle g = world.AddGeneral(300 + p.x + p.y, "某", "甲", 2, castle);
        world.AddWorkUnit(castle, {g}, p.x, p.y);
    }
    CNaiseiWorkCommand cmd(nullptr, unit);
    // With no neighbour free the answer falls back to the castle's own cell, so the caller still
    // gets a point on the map.
    EXPECT_TRUE(cmd.FindApproachPoint(home) == home);
}

TEST_F(WorkCommandTest, EdgeDistance)
{
    const std::vector<CMapPoint> around = Around(home);
    // An invalid point counts as out of reach, not as distance 0 or a negative number.
    EXPECT_EQ(INT_MAX, GetEdgeDistance(CMapPoint(-1, -1), home));
    EXPECT_EQ(0, GetEdgeDistance(home, home));
    // For cells further apart the plain map distance is used; borders matter only between
    // neighbours, as the loop below shows.
    EXPECT_EQ(home.Distance(Away(3)), GetEdgeDistance(home, Away(3)));
    for (size_t d = 0; d < around.size(); ++d) {
        // The index is the direction from home to this neighbour. An open border gives 1, a closed
        // one INT_MAX, although the two cells touch.
        const bool open = CMapCellHandle(home)->CanCross(static_cast<int>(d)) != 0;
        EXPECT_EQ(open ? 1 : INT_MAX, GetEdgeDistance(home, around[d])) << d;
    }
}

TEST_F(WorkCommandTest, AMoveIsRefusedForTheRightReasons)
{
    // Gives message 3052 a known text, so that the refusal for an occupied cell can be told from
    // the others.
    ScopedTestMessages messages({}, {{3052, "有部隊"}});
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, Away(3).x, Away(3).y);
    CBushouHandle other = world.AddGeneral(400, "某", "乙", 2, castle);
    world.AddWorkUnit(castle, {other}, Away(4).x, Away(4).y);
    // An empty text beside false means a refusal without a word; beside true it means that no
    // reason was left behind.
    struct Case {
        CMapPoint target;
        bool ok;
        const char* text;
    } cases[] = {
        {CMapPoint(-1, -1), false, "對象座標無效"},
        {Away(4), false, "有部隊"},  // one step away, another unit there: its own message
        {Away(5), true, ""},          // two steps: accepted
        {world.odaMain->GetPosition(), false, ""},  // another clan's castle, silently
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.x);
        // A new command for each row, so that a reason from the row before cannot show up in this
        // one.
        CNaiseiMoveCommand cmd(nullptr, unit);
        cmd.SetTarget(c.target);
        EXPECT_EQ(c.ok, cmd.Check());
        CString why;
        cmd.GetFailureText(why);
        EXPECT_STREQ(c.text, why);
    }
    unit->MarkMembersActed();
    CNaiseiMoveCommand acted(nullptr, unit);
    // The same target was accepted above, so only the acted mark can be the cause of the refusal.
    acted.SetTarget(Away(5));
    EXPECT_FALSE(acted.Check());
    CString why;
    acted.GetFailureText(why);
    EXPECT_STREQ("指令執行完畢。", why);
}

TEST_F(WorkCommandTest, AUnitSentHomeWalksTurnByTurnAndDissolvesIntoItsCastle)
{
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, Away(40).x, Away(40).y);
    // Taken while the unit is still there, since the handle cannot be asked once the unit has
    // dissolved.
    const int unitId = unit->GetId();
    // The unit is gone once it has dissolved: look it up by its id.
    auto alive = [&] {
        CUnitHandle u;
        world.World().GetUnit(unitId, u);
        return IsValidUnit(u);
    };
    int turns = 0;
    for (; turns < 20 && alive(); ++turns)
        Turn(new CNaiseiMoveCommand(&issuer, unit, castle));
    // Both bounds are needed: more than one turn shows a walk in stages, and fewer than 20 shows
    // that the loop ended because the unit was gone.
    EXPECT_GT(turns, 1) << "more than one turn's walk";
    EXPECT_LT(turns, 20);
    EXPECT_FALSE(alive()) << "dissolved";
    EXPECT_TRUE(world.takedaRetainer->GetCastle().IsEqual(castle));
    // The UI is told of the removal exactly once.
    EXPECT_EQ(std::vector<int>{unitId}, sink.removedUnits);
}

TEST_F(WorkCommandTest, AMoveToAPlainCellEndsThereWithoutAnOrder)
{
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, Away(2).x, Away(2).y);
    unit->SetMembersOrder(ORDER_MOVE);
    // The order and the target are stored with the unit's members. The command below is given no
    // castle, so it takes its destination from here.
    unit->SetMembersCellTarget(Away(5).x, Away(5).y);
    for (int turn = 0; turn < 10 && !unit->GetPosition().Equals(Away(5).x, Away(5).y); ++turn)
        Turn(new CNaiseiMoveCommand(&issuer, unit));
    ASSERT_TRUE(IsValidNaiseiUnit(unit));
    EXPECT_TRUE(unit->GetPosition().Equals(Away(5).x, Away(5).y));
    // Arriving clears the order, and the unit still counts as having acted this turn.
    EXPECT_EQ(ORDER_NONE, unit->GetOrderCode());
    EXPECT_TRUE(unit->HasActed());
}

TEST_F(WorkCommandTest, CancellingAnOrder)
{
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, Away(3).x, Away(3).y);
    unit->SetMembersOrder(ORDER_REPAIR);
    // A computer unit is sent home.
    CNaiseiWorkCommand computer(nullptr, unit);
    // The clan is not a player's yet, so cancelling does not leave the unit idle: its order
    // becomes a move to its castle.
    EXPECT_EQ(1, computer.Cancel());
    EXPECT_EQ(ORDER_MOVE, unit->GetOrderCode());
    EXPECT_TRUE(unit->GetTarget() == home);
    // A player's unit whose castle he keeps simply loses its order.
    world.takeda->SetPlayer();
    // The first cancel replaced the repair with a move, so the order is set again before the
    // player's case.
    unit->SetMembersOrder(ORDER_REPAIR);
    CNaiseiWorkCommand player(nullptr, unit);
    EXPECT_EQ(1, player.Cancel());
    EXPECT_EQ(ORDER_NONE, unit->GetOrderCode());
    // Without a unit both calls answer 0.
    CNaiseiWorkCommand none(nullptr, CNaiseiUnitHandle());
    EXPECT_EQ(0, none.Cancel());
    EXPECT_EQ(0, none.GetSuccessChance());
}

// ---- repairing a castle

class RepairTest : public WorkCommandTest {
public:
    void SetUp() override
    {
        // The base setup comes first, because the castle and home used below are set there.
        WorkCommandTest::SetUp();
        // Leaves 40 points of defence to mend, with gold for twenty steps of fifty.
        castle->SetMaxDefense(80);
        castle->SetDefense(40);
        castle->SetGold(1000);
        around = Around(home);
    }
    // Puts a general to work on the castle from the given cell. Order and target castle are both
    // stored on the unit, and a repair command built from the unit alone reads them there.
    CNaiseiUnitHandle Repairer(CBushouHandle g, const CMapPoint& at)
    {
        CNaiseiUnitHandle u = world.AddWorkUnit(castle, {g}, at.x, at.y);
        u->SetMembersOrder(ORDER_REPAIR);
        u->SetMembersCastleTarget(castle);
        return u;
    }
    std::vector<CMapPoint> around;
};

// A general of politics 60 has power 62, and (62 + 19) / 20 = 4 in whole numbers. The defence goes
// from 40 to 44, and the 36 still missing take (36 + 3) / 4 = 9 months.
TEST_F(RepairTest, EachStepAddsThePowersShareAndIsPaidByTheCastle)
{
    // One member of politics p: power p + 2; the step (power + 19) / 20, at least 1.
    const struct {
        // The rows sit on both sides of a rounding edge: politics 18 gives power 20 and 39 / 20 =
        // 1, politics 19 gives power 21 and 40 / 20 = 2. Politics 0 still gives 21 / 20 = 1.
        int politics, step;
    } cases[] = {{0, 1}, {18, 1}, {19, 2}, {60, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.politics);
        world.takedaRetainer->SetPolitics(c.politics);
        CNaiseiUnitHandle unit = Repairer(world.takedaRetainer, around[0]);
        // Defence and gold go back to their start values, since the step of the row before has
        // changed both.
        castle->SetDefense(40);
        castle->SetGold(1000);
        unit->ClearMembersActed();
        CNaiseiRepairCommand cmd(nullptr, unit);
        ASSERT_TRUE(cmd.Check());
        ASSERT_TRUE(cmd.IsReady()) << "beside the castle";
        cmd.DoWork();
        EXPECT_EQ(40 + c.step, castle->GetDefense());
        EXPECT_EQ(950, castle->GetGold()) << "fifty gold from the castle";
        EXPECT_EQ(CNaiseiRepairCommand::GetRepairEstimate(unit, castle), unit->GetWorkProgress());
        // The time shown is the defence missing over the step.
        EXPECT_EQ((80 - castle->GetDefense() + c.step - 1) / c.step, unit->GetRemainingWorkMonths());
        // Removes the unit so that the same general can form the next row's unit on the same cell.
        world.World().DeleteUnit(ToUnitHandle(unit));
    }
}

TEST_F(RepairTest, WithoutFiftyGoldAStepDoesNothing)
{
    world.takeda->SetPlayer();
    CNaiseiUnitHandle unit = Repairer(world.takedaRetainer, around[0]);
    // One gold short of the fifty a step costs.
    castle->SetGold(49);
    CNaiseiRepairCommand cmd(nullptr, unit);
    EXPECT_TRUE(cmd.Check()) << "a player's unit is not refused for gold";
    // The check has let the player's unit through, so the step has to look at the gold itself and
    // leave both figures alone.
    cmd.DoWork();
    EXPECT_EQ(40, castle->GetDefense());
    EXPECT_EQ(49, castle->GetGold());
    // A computer unit is refused without a text.
    world.takeda->ClearPlayer();
    CNaiseiRepairCommand computer(nullptr, unit);
    EXPECT_FALSE(computer.Check());
    CString why;
    EXPECT_FALSE(computer.GetFailureText(why));
}

TEST_F(RepairTest, TheLastStepEndsEveryRepairOfTheCastle)
{
    ScopedTestMessages messages({3085, 3086});
    world.takeda->SetPlayer();
    CNaiseiUnitHandle unit = Repairer(world.takedaRetainer, around[0]);
    CNaiseiUnitHandle other = Repairer(world.takedaHead, around[1]);
    // One point short, so whatever the size of the step the defence has to stop at its maximum of
    // 80.
    castle->SetDefense(79);
    CNaiseiRepairCommand cmd(nullptr, unit);
    cmd.DoWork();
    EXPECT_EQ(80, castle->GetDefense());
    ASSERT_EQ(1u, sink.portraits.size());
    EXPECT_EQ("3086", sink.portraits[0].text) << "the commander reports the castle mended";
    EXPECT_EQ(world.takedaRetainer->GetId(), sink.portraits[0].id);
    EXPECT_EQ(ORDER_NONE, unit->GetOrderCode());
    // The second unit has run no command of its own. The unit that finishes clears the order and
    // the progress of the others repairing this castle.
    EXPECT_EQ(ORDER_NONE, other->GetOrderCode());
    EXPECT_EQ(0, other->GetWorkProgress());
    CNaiseiRepairCommand again(nullptr, unit);
    // The finished unit has lost its order, so the target is given by hand. The refusal then comes
    // from the full defence, not from a missing target.
    again.SetTarget(home);
    EXPECT_FALSE(again.Check());
    CString why;
    again.GetFailureText(why);
    EXPECT_STREQ("不能再提高防禦度了。", why);
}

TEST_F(RepairTest, TargetsTheCheckRefuses)
{
    world.takeda->SetPlayer();
    CNaiseiUnitHandle unit = Repairer(world.takedaRetainer, Away(3));
    struct Case {
        CMapPoint target;
        const char* text;
    } cases[] = {
        {Away(6), "目標座標不正確。"},                       // no castle there or beside it
        {world.odaMain->GetPosition(), "是別國的城，不能修建。"},  // another clan's castle
    };
    for (const Case& c : cases) {
        CNaiseiRepairCommand cmd(nullptr, unit);
        // Overrides the castle stored on the unit, which would pass the check.
        cmd.SetTarget(c.target);
        EXPECT_FALSE(cmd.Check());
        CString why;
        cmd.GetFailureText(why);
        EXPECT_STREQ(c.text, why);
    }
    // A foreign corps beside the castle: the player cannot order the repair.
    CNaiseiRepairCommand picked(nullptr, unit);
    // CheckTarget is the test for choosing a target and Check the one for going on with a repair.
    // The target passes first, so that the corps added next is the only thing that changes between
    // the two answers.
    picked.SetTarget(home);
    EXPECT_TRUE(picked.CheckTarget());
    world.AddCorps(world.odaMain, {world.odaOfficer}, around[2].x, around[2].y);
    EXPECT_FALSE(picked.CheckTarget());
    CString why;
    picked.GetFailureText(why);
    EXPECT_STREQ("由於軍團鄰接，無法下命令。", why);
    EXPECT_TRUE(picked.Check()) << "a running repair is not refused for it";
}

TEST_F(RepairTest, AUnitWalksToTheCastleAndRepairsFromBesideIt)
{
    CNaiseiUnitHandle unit = Repairer(world.takedaRetainer, Away(30));
    int turns = 0;
    // Stops on the first turn that raises the defence, so the count includes the turns of walking
    // before it.
    for (; turns < 20 && castle->GetDefense() == 40; ++turns) {
        unit->ClearMembersActed();
        issuer.Push(new CNaiseiRepairCommand(&issuer, unit));
        issuer.RunPasses(50);
    }
    EXPECT_GT(turns, 1);
    EXPECT_GT(castle->GetDefense(), 40);
    // A distance of 1 says more than that the cells touch: the border between them must be open
    // too.
    EXPECT_EQ(1, GetEdgeDistance(unit->GetPosition(), home)) << "beside the castle, not on it";
    EXPECT_EQ(ORDER_REPAIR, unit->GetOrderCode()) << "the repair goes on next turn";
}

// ---- building a castle

class CastleBuildTest : public WorkCommandTest {
public:
    void SetUp() override
    {
        WorkCommandTest::SetUp();
        site = Away(10);
        // The new castle's area lies in one province.
        CMapCellList block;
        // The province number is the home castle's id divided by 5. The new castle is held in one
        // of that province's records, so the whole area has to agree on it.
        block.CollectAround(nullptr, 0, site, 1);
        for (POSITION pos = block.GetHeadPosition(); pos;)
            block.GetNext(pos)->SetCountryId(castle->GetId() / 5);
        castle->SetGold(5000);
        world.takedaRetainer->SetPolitics(100);
        // The finished castle's expected defence is built on this value: 110 / 3 + 20 = 56 in
        // whole numbers.
        world.takedaRetainer->SetCommand(110);
        unit = world.AddWorkUnit(castle, {world.takedaRetainer}, site.x, site.y);
        // Order and site are stored on the unit, so that each turn's new command finds the work
        // again.
        unit->SetMembersOrder(ORDER_BUILD_CASTLE);
        unit->SetMembersCellTarget(site.x, site.y);
    }
    CMapPoint site;
    CNaiseiUnitHandle unit;
};

TEST_F(CastleBuildTest, TheFirstStepNeedsMoreGoldThanTheCostAndWorksAtOnce)
{
    CNaiseiCastleBuildCommand check(nullptr, unit);
    CString why;
    const bool ok = check.Check();
    check.GetFailureText(why);
    // Makes sure that the site itself is allowed, and prints the reason if not, before the gold is
    // varied below.
    ASSERT_TRUE(ok) << static_cast<const char*>(why) << " code " << check.GetFailureCode();
    // Exactly the cost, which is not enough. One gold more starts the work and leaves 1.
    castle->SetGold(2000);
    CNaiseiCastleBuildCommand poor(nullptr, unit);
    poor.DoWork();
    EXPECT_EQ(2000, castle->GetGold());
    EXPECT_EQ(0, unit->GetOrderCounter()) << "not started";
    castle->SetGold(2001);
    CNaiseiCastleBuildCommand rich(nullptr, unit);
    rich.DoWork();
    EXPECT_EQ(1, castle->GetGold());
    const int power = unit->GetWorkPower(0) + unit->GetWorkPower(3);
    // The work is set at 2000 points, and the same step takes off a first turn's power, the sum of
    // the unit's power of kinds 0 and 3.
    EXPECT_EQ(2000 - power, unit->GetOrderCounter()) << "a turn of work in the first step";
    // While the work goes on, the site already holds a castle record marked as reserved. The mark
    // is gone once the castle is founded.
    CShiroHandle planned = CMapCellHandle(site)->GetPlannedCastle();
    ASSERT_FALSE(planned.IsEqual(NullShiroHandle)) << "the site holds its record";
    EXPECT_TRUE(planned->IsSiteReserved());
}

TEST_F(CastleBuildTest, AFinishedCastleIsFoundedWithItsAreaAndTheUnitMovesIn)
{
    const int merit = world.takedaRetainer->GetMerit();
    const int turnsLimit = 40;
    int turns = 0;
    const int unitId = unit->GetId();
    auto alive = [&] {
        CUnitHandle u;
        world.World().GetUnit(unitId, u);
        return IsValidUnit(u);
    };
    // Finishing the castle dissolves the unit, so the unit's end is the sign that the work is
    // done.
    for (; turns < turnsLimit && alive(); ++turns) {
        unit->ClearMembersActed();
        issuer.Push(new CNaiseiCastleBuildCommand(&issuer, unit));
        issuer.RunPasses(50);
    }
    // Reaching the limit would mean that the castle was never finished, and the checks below would
    // have nothing to look at.
    ASSERT_LT(turns, turnsLimit);
    CMapCellHandle cell(site);
    ASSERT_TRUE(cell->IsBranchCastle());
    CShiroHandle built = cell->GetCastle();
    ASSERT_TRUE(IsValidShiro(built));
    EXPECT_FALSE(built->IsSiteReserved());
    EXPECT_TRUE(built->GetOwner().IsEqual(world.takeda));
    EXPECT_STRNE("", built->GetName()) << "a computer castle takes its default name";
    EXPECT_EQ(80, built->GetMaxDefense());
    // A lower bound of 56, from the builder's command of 110; the castle may come out stronger.
    EXPECT_GE(built->GetDefense(), 110 / 3 + 20);
    EXPECT_TRUE(world.takedaRetainer->GetCastle().IsEqual(built)) << "the builder moved in";
    EXPECT_EQ(merit + 60, world.takedaRetainer->GetMerit()) << "60 merit for a unit of one";
    EXPECT_EQ(3000 - 0, castle->GetGold()) << "the cost was paid once";
}

// A player's castle finished: only when a house's head led the work does a
// member (the ablest in politics) speak up about the name. Answers the
// speakers of that counsel.
std::vector<int> CounselOnTheName(CastleBuildTest& t, CNaiseiUnitHandle builders)
{
    // Message 3111 gets the text that the search below looks for, so the counsel can be picked out
    // of all the portraits shown.
    ScopedTestMessages messages({3077, 3079}, {{3111, "counsel"}});
    t.world.takeda->SetPlayer();
    // One yes is held ready for the question a player's castle brings up.
    t.sink.yesNoAnswers = {true};
    const int unitId = ToUnitHandle(builders)->GetId();
    for (int turn = 0; turn < 40; ++turn) {
        CUnitHandle u;
        t.world.World().GetUnit(unitId, u);
        // The builders dissolve when the castle is founded, so the unit is looked up by id each
        // turn before it is touched.
        if (!IsValidUnit(u))
            break;
        u->ClearMembersActed();
        t.issuer.Push(new CNaiseiCastleBuildCommand(&t.issuer, builders));
        t.issuer.RunPasses(50);
    }
    EXPECT_TRUE(CMapCellHandle(t.site)->IsBranchCastle());
    // Keeps the ids of those who spoke the counsel, in the order shown; empty if nobody did.
    std::vector<int> speakers;
    for (const auto& m : t.sink.portraits)
        if (m.text.find("counsel") != std::string::npos)
            speakers.push_back(m.id);
    return speakers;
}

TEST_F(CastleBuildTest, ARetainersCastleWorkBringsNoCounselOnItsName)
{
    EXPECT_TRUE(CounselOnTheName(*this, unit).empty());
}

TEST_F(CastleBuildTest, AHeadsCastleWorkBringsTheCounselOfHisAblestMember)
{
    // The unit from the setup goes first, so that the retainer is free to join the new one and a
    // single unit builds on the site.
    ToUnitHandle(unit)->Delete(0);
    CNaiseiUnitHandle builders = world.AddWorkUnit(castle, {world.takedaHead, world.takedaRetainer}, site.x, site.y);
    builders->SetMembersOrder(ORDER_BUILD_CASTLE);
    builders->SetMembersCellTarget(site.x, site.y);
    // The head leads, so the counsel has to come from his other member, the retainer of politics
    // 100.
    EXPECT_EQ(std::vector<int>{world.takedaRetainer->GetId()}, CounselOnTheName(*this, builders));
}

TEST_F(CastleBuildTest, ASiteThatBecameAnotherHousesCastleSendsTheBuildersHomeOnFoot)
{
    // Whole division drops the castle's place within its province, then 3 picks another record
    // there: an id of 67 would give 65 + 3 = 68.
    const int id = castle->GetId() / 5 * 5 + 3;
    CShiroHandle there = world.AddCastle(id, "奪城", site.x, site.y, world.oda);
    CMapCellHandle(site)->PlaceBranchCastle(there);
    // Both facts are confirmed first: the site now carries a castle, and it is the other clan's,
    // while the unit still holds its order to build.
    ASSERT_TRUE(CMapCellHandle(site)->IsBranchCastle());
    ASSERT_TRUE(CMapCellHandle(site)->GetCastle().IsEqual(there));
    CBushouHandle g = world.takedaRetainer;
    CNaiseiCastleBuildCommand step(nullptr, unit);
    step.DoWork();
    EXPECT_FALSE(there->HasGeneral(g)) << "not into the other house's castle";
    EXPECT_FALSE(g->HasUnit());
    EXPECT_TRUE(g->GetCastle().IsEqual(castle));
    // Listed as arriving but not as present: he belongs to his old castle again, yet has to cover
    // the way there.
    EXPECT_TRUE(castle->HasArrivedGeneral(g) && !castle->HasGeneral(g)) << "he walks home from the site";
    EXPECT_EQ(ConsistencyWalkRepairs(world.World()), -1);
}

TEST_F(CastleBuildTest, AProvinceWithoutAFreeRecordRefusesAndCostsNothing)
{
    // Every branch-castle record of the province is in use.
    const int province = castle->GetId() / 5;
    // Records 1 to 4 of the province are the branch castles. Reserving all four leaves none for
    // this site.
    for (int k = 1; k <= 4; ++k)
        CShiroHandle(province * 5 + k)->ReserveSite();
    CNaiseiCastleBuildCommand cmd(nullptr, unit);
    EXPECT_FALSE(cmd.Check());
    CString why;
    cmd.GetFailureText(why);
    EXPECT_STREQ("這個國不能再築城了。", why);
    // The step is run although the check failed. It has to notice the missing record before it
    // pays, and it ends the order so that the unit does not try again each turn.
    cmd.DoWork();
    EXPECT_EQ(5000, castle->GetGold()) << "nothing is paid for a site that cannot be held";
    EXPECT_EQ(ORDER_NONE, unit->GetOrderCode());
}

// A castle half built, saved and loaded: the loaded game finishes it on the
// same turn with the same castle as the game that went on.
TEST(CastleBuildSaveLoad, AHalfBuiltCastleFinishesTheSameAfterALoad)
{
    // A fixture that can be created by hand, twice in one test. The test body is pure virtual in
    // the base class, so an empty one is needed, and SetUp and TearDown have to be called
    // explicitly.
    struct Fixture : CastleBuildTest {
        void TestBody() override {}
        // Turns until the unit has dissolved; the castle's defence and gold then.
        std::vector<int> Finish()
        {
            // The loop goes by this id and takes a new handle from each lookup, so it works the
            // same for a unit that was rebuilt by a load.
            const int unitId = unit->GetId();
            int turns = 0;
            for (; turns < 40; ++turns) {
                CUnitHandle u;
                world.World().GetUnit(unitId, u);
                if (!IsValidUnit(u))
                    break;
                CNaiseiUnitHandle n = ToNaiseiUnitHandle(u);
                n->ClearMembersActed();
                issuer.Push(new CNaiseiCastleBuildCommand(&issuer, n));
                issuer.RunPasses(50);
            }
            CShiroHandle built = CMapCellHandle(site)->GetCastle();
            // The figures are returned together so that the two games can be compared in one go.
            // Id and defence are -1 if no castle stands on the site.
            return {turns, IsValidShiro(built) ? built->GetId() : -1, IsValidShiro(built) ? built->GetDefense() : -1,
                    castle->GetGold()};
        }
    };
    std::vector<int> wentOn, loaded;
    // Declared outside the two blocks because it carries the saved game from the first world to
    // the second.
    WorldBlocks saved;
    {
        Fixture f;
        f.SetUp();
        for (int t = 0; t < 5; ++t) {
            f.unit->ClearMembersActed();
            f.issuer.Push(new CNaiseiCastleBuildCommand(&f.issuer, f.unit));
            f.issuer.RunPasses(50);
        }
        // A counter above 0 shows that the castle is still unfinished at the moment of saving.
        ASSERT_GT(f.unit->GetOrderCounter(), 0) << "under way";
        saved = SaveWorld(f.world.World());
        // Seeded after the save and right before finishing, as in the loaded game, so that both
        // draw the same random numbers from here on.
        SetRandomSeed(77);
        wentOn = f.Finish();
        f.TearDown();
    }
    {
        Fixture f;
        f.SetUp();
        // The load replaces the fresh standard world, so the unit and castle handles from the
        // setup are fetched anew below.
        ASSERT_EQ(0, LoadWorld(f.world.World(), saved));
        CUnitList units;
        units.CollectAll();
        f.unit = CNaiseiUnitHandle();
        for (POSITION pos = units.GetHeadPosition(); pos;) {
            CUnitHandle u = units.GetNext(pos);
            // The rebuilt unit is recognised by its commander, not by the handle kept from before
            // the load.
            if (u->IsNaiseiUnit() && u->GetCommander().IsEqual(f.world.takedaRetainer))
                f.unit = ToNaiseiUnitHandle(u);
        }
        ASSERT_TRUE(IsValidNaiseiUnit(f.unit)) << "the unit is rebuilt on load";
        f.castle = f.world.takedaMain;
        SetRandomSeed(77);
        loaded = f.Finish();
        f.TearDown();
    }
    // Two games that both failed to build would also compare equal, so success is checked first.
    ASSERT_NE(-1, wentOn[1]) << "the castle was built";
    EXPECT_EQ(wentOn, loaded);
}

// The limit is in bytes, and a two-byte character is kept whole or dropped. "a安土" takes five
// bytes: with a limit of 4 the last byte would be half of 土, so three bytes remain.
TEST(CastleNames, ANameIsCutOnACharacterBoundary)
{
    // "安土" is four bytes in Big5.
    const struct {
        const char* name;
        int bytes;
        const char* kept;
    } cases[] = {{"安土", 4, "安土"}, {"安土", 3, "安"}, {"a安土", 4, "a安"}, {"ab", 12, "ab"}, {"", 4, ""}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.kept, CutCastleName(c.name, c.bytes)) << c.bytes;
}

// ---- demolition

// The construction object of a kind (the first one the map's table names).
int ObjectOfKind(int kind)
{
    // Takes the lowest matching object. If none matches, the answer is 255, the value that also
    // stands for no construction on a cell.
    for (int object = 0; object < 255; ++object)
        if (GetKensetsuKindOf(object) == kind)
            return object;
    return 255;
}

TEST_F(WorkCommandTest, ATownOfLevelThreeGoesInOneStepAndTheRoadInTheNext)
{
    const CMapPoint t = Away(4);
    CMapCellHandle cell(t);
    cell->SetKensetsu(ObjectOfKind(6));
    // Also catches a failed search, since a cell without a construction would answer 255 here.
    ASSERT_EQ(6, cell->GetKensetsuKind());
    cell->BuildRoad(t);
    ASSERT_NE(255, cell->GetRoadKind());
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, t.x, t.y);
    CNaiseiUnitHandle other = world.AddWorkUnit(castle, {world.takedaHead}, Away(6).x, Away(6).y);
    // Both units aim at the same cell, though only the first will work; the second shows when the
    // orders end.
    for (CNaiseiUnitHandle u : {unit, other}) {
        u->SetMembersOrder(ORDER_DEMOLISH);
        u->SetMembersCellTarget(t.x, t.y);
    }
    CNaiseiDemolishCommand first(nullptr, unit);
    ASSERT_TRUE(first.Check());
    ASSERT_TRUE(first.IsReady());
    first.DoWork();
    EXPECT_EQ(255, cell->GetKensetsuKind()) << "ten levels down: gone";
    EXPECT_NE(255, cell->GetRoadKind()) << "the road stays for the next step";
    // The road is still there, so the demolition is not over and the idle unit keeps its order.
    EXPECT_EQ(ORDER_DEMOLISH, other->GetOrderCode());
    // With the construction gone, the next step falls on the road.
    CNaiseiDemolishCommand second(nullptr, unit);
    second.DoWork();
    EXPECT_EQ(255, cell->GetRoadKind());
    EXPECT_EQ(ORDER_NONE, unit->GetOrderCode());
    EXPECT_EQ(ORDER_NONE, other->GetOrderCode()) << "the cell is bare: every demolition of it ends";
}

TEST_F(WorkCommandTest, ABranchCastleIsAbolishedForTwoThousandGold)
{
    CShiroHandle branch = world.odaBranch;
    const CMapPoint t = branch->GetPosition();
    // The unit works from a neighbouring cell, as it cannot stand on the castle it tears down.
    const CMapPoint beside = Around(t)[0];
    CNaiseiUnitHandle unit = world.AddWorkUnit(world.odaMain, {world.odaOfficer}, beside.x, beside.y);
    unit->SetMembersOrder(ORDER_DEMOLISH);
    unit->SetMembersCellTarget(t.x, t.y);
    // One gold short. The check passes all the same, so the refusal has to come from the step
    // itself, which leaves the castle standing.
    world.odaMain->SetGold(1999);
    CNaiseiDemolishCommand poor(nullptr, unit);
    ASSERT_TRUE(poor.Check());
    ASSERT_TRUE(poor.IsReady()) << "beside the castle";
    poor.DoWork();
    EXPECT_TRUE(IsValidShiro(branch)) << "not enough gold";
    // Enough this time: 2500 less the 2000 for the demolition leaves 500.
    world.odaMain->SetGold(2500);
    CNaiseiDemolishCommand rich(nullptr, unit);
    rich.DoWork();
    EXPECT_FALSE(IsValidShiro(branch));
    EXPECT_EQ(500, world.odaMain->GetGold());
    EXPECT_TRUE(sink.commandCastles.empty()) << "a computer demolition leaves the player's command castle";
}

TEST_F(WorkCommandTest, AClansLastCastleIsNotAbolished)
{
    CShiroHandle branch = world.odaBranch;
    world.oda->RemoveCastle(world.odaMain);  // the branch is all the clan holds
    const CMapPoint t = branch->GetPosition();
    const CMapPoint beside = Around(t)[0];
    CNaiseiUnitHandle unit = world.AddWorkUnit(branch, {world.odaOfficer}, beside.x, beside.y);
    unit->SetMembersOrder(ORDER_DEMOLISH);
    unit->SetMembersCellTarget(t.x, t.y);
    // Plenty of gold, so that the refusal can only come from this being the clan's last castle.
    branch->SetGold(5000);
    CNaiseiDemolishCommand cmd(nullptr, unit);
    EXPECT_FALSE(cmd.Check());
    CString why;
    cmd.GetFailureText(why);
    EXPECT_STREQ("不能廢除最後的一座城。", why);
    // Run despite the failed check: the step must apply the rule itself and take no payment.
    cmd.DoWork();
    EXPECT_TRUE(IsValidShiro(branch));
    EXPECT_EQ(5000, branch->GetGold());
}

TEST_F(WorkCommandTest, TheLastCastleAndMainCastlesStand)
{
    // The clan's only castle is not abolished.
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, Around(home)[0].x, Around(home)[0].y);
    unit->SetMembersOrder(ORDER_DEMOLISH);
    unit->SetMembersCellTarget(home.x, home.y);
    castle->SetGold(5000);
    CNaiseiDemolishCommand cmd(nullptr, unit);
    // No check is made beforehand, so the step alone has to spare the castle and its gold, and to
    // clear an order that could not be carried out.
    cmd.DoWork();
    EXPECT_TRUE(IsValidShiro(castle));
    EXPECT_EQ(5000, castle->GetGold());
    EXPECT_EQ(ORDER_NONE, unit->GetOrderCode()) << "a main castle ends the order";
}

}  // namespace
