// A castle's development plan: the block around the castle, the plan and its
// work order, the foundry and market rights, and a computer castle's plan
// worked month by month to its end.
#include "domestic/NaiseiDevelopCommand.h"
#include "commands/OrderCodes.h"
#include "map/KensetsuWork.h"
#include "map/MapCell.h"
#include "map/MapTables.h"
#include "records/Daimyou.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/domestic/PlanBlock.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldFile.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

using Log = std::vector<std::string>;

TEST(DevelopBlock, IndexAndCellAgreeOnOddAndEvenRows)
{
    // Rows are staggered, so one even and one odd centre row cover both ways a step can change the
    // column.
    for (const CMapPoint centre : {CMapPoint(50, 60), CMapPoint(50, 61)}) {
        SCOPED_TRACE(centre.y);
        for (int i = 0; i < 25; ++i) {
            const CMapPoint cell = CNaiseiDevelopCommand::GetBlockCell(centre.x, centre.y, i);
            ASSERT_TRUE(cell.IsValid()) << i;
            EXPECT_EQ(i, CNaiseiDevelopCommand::GetBlockIndex(centre, cell)) << i;
        }
        // The 25 indices run from 0 to 24, which makes 12 the middle one and the centre itself.
        EXPECT_TRUE(CNaiseiDevelopCommand::GetBlockCell(centre.x, centre.y, 12).Equals(centre.x, centre.y));
    }
    // One step along the a-axis goes down-right: on an even row the column
    // stays, on an odd row it moves on.
    EXPECT_TRUE(CNaiseiDevelopCommand::GetBlockCell(50, 60, 13).Equals(50, 61));
    EXPECT_TRUE(CNaiseiDevelopCommand::GetBlockCell(50, 61, 13).Equals(51, 62));
}

TEST(DevelopBlock, OutsideTheBlockOrTheMap)
{
    // An index of -1 stands for no place in the block, whether the cell is too far off or either
    // point is invalid. The last case shows that a centre in the map's corner still gets index 12,
    // although part of its block lies off the map.
    struct Case {
        CMapPoint centre;
        CMapPoint cell;
        int index;
    } cases[] = {
        {CMapPoint(50, 60), CMapPoint(50, 66), -1},  // three steps away
        {CMapPoint(50, 60), CMapPoint(-1, -1), -1},
        {CMapPoint(-1, -1), CMapPoint(50, 60), -1},
        {CMapPoint(0, 0), CMapPoint(0, 0), 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, CNaiseiDevelopCommand::GetBlockIndex(c.centre, c.cell));
    EXPECT_FALSE(CNaiseiDevelopCommand::GetBlockCell(50, 60, 25).IsValid());
    EXPECT_FALSE(CNaiseiDevelopCommand::GetBlockCell(50, 60, -1).IsValid());
    // At the map's corner the cells up and left are off the map.
    EXPECT_FALSE(CNaiseiDevelopCommand::GetBlockCell(0, 0, 0).IsValid());
    EXPECT_TRUE(CNaiseiDevelopCommand::GetBlockCell(0, 0, 24).IsValid());
}

// SetUp and TearDown are public here because some tests create the fixture by hand and must call
// both themselves.
class DevelopTest : public ::testing::Test {
public:
    void SetUp() override
    {
        SetUiSink(&sink);
        world.BuildStandard();
        castle = world.takedaMain;
        MarkPlanBlock(castle);
        // A fixed starting sum lets a test work out what was paid as 5000 less what is left.
        castle->SetGold(5000);
    }
    // The sink is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { SetUiSink(nullptr); }

    // One month of the castle's development; false once no unit is left.
    bool RunMonth()
    {
        // In the first month there is no unit yet and nothing to reset. Later the acted marks of
        // the previous month must go, or the command would refuse the unit.
        CNaiseiUnitHandle unit = castle->GetNaiseiUnit();
        if (IsValidNaiseiUnit(unit))
            unit->ClearMembersActed();
        issuer.Push(new CNaiseiDevelopCommand(&issuer, castle));
        issuer.RunPasses(200);
        // The castle is asked again because the passes may have formed the unit or sent it home,
        // so the handle taken above can be out of date.
        return IsValidNaiseiUnit(castle->GetNaiseiUnit());
    }

    RecordingSink sink;
    WorldBuilder world;
    CShiroHandle castle;
    Log log;
    // Built from log, so log must stay declared before it.
    TestIssuer issuer{log};
};

TEST_F(DevelopTest, PlanningMovesCellsInTheWorkOrderAndSpendsTheRights)
{
    world.takeda->SetFoundryGrant();
    // No issuer is needed, since the command is used here only to edit the plan and is never run.
    CNaiseiDevelopCommand cmd(nullptr, castle);
    // Turns the clan's grant into a count of rights, so it must follow the grant and come before
    // any planning.
    cmd.RefreshAllowances();
    ASSERT_EQ(1, cmd.MayPlanFoundry());
    EXPECT_EQ(0, cmd.MayPlanMarket());

    cmd.SetCellPlan(12, 4, 0);
    EXPECT_EQ(255, cmd.GetCellPlan(12)) << "the castle's own cell";
    // Kind 7 is the foundry and uses up the single right, 1 to 0.
    cmd.SetCellPlan(13, 7, 0);
    EXPECT_EQ(0, cmd.MayPlanFoundry());
    cmd.SetCellPlan(13, 7, 0);
    EXPECT_EQ(0, cmd.MayPlanFoundry()) << "a foundry planned again over itself gives no right back";
    cmd.SetCellPlan(7, 4, 0);
    cmd.SetCellPlan(17, 11, 0);
    // The order is now 13, 7, 17. Planning 13 a second time with the same kind did not move it.
    EXPECT_EQ(0, cmd.GetWorkOrderIndex(13));
    EXPECT_EQ(2, cmd.GetWorkOrderIndex(17));

    // The order becomes 7, 17, 13.
    cmd.SetCellPlan(13, 4, 0);  // re-planned: to the end, the right back
    EXPECT_EQ(1, cmd.MayPlanFoundry());
    EXPECT_EQ(0, cmd.GetWorkOrderIndex(7));
    EXPECT_EQ(2, cmd.GetWorkOrderIndex(13));
    cmd.SetCellPlan(7, 255, 0);  // cleared: out of the order
    EXPECT_EQ(255, cmd.GetWorkOrderIndex(7));
    EXPECT_EQ(2, cmd.CountWorkOrder());

    // Indices 0 to 4 come round twice, and 13 and 17 are already in the order, yet the count must
    // stop at the size of the block.
    for (int i = 0; i < 30; ++i)
        cmd.AppendToWorkOrder(i % 25);
    EXPECT_EQ(25, cmd.CountWorkOrder());
}

// Plays the castle's development from a fixed seed; answers the cells in the
// order they were built and what the castle paid.
std::pair<std::vector<std::pair<int, int>>, int> PlayToTheEnd(uint32_t seed)
{
    // TestBody is pure virtual in the test base, so an empty one is needed to create the fixture
    // outside a test.
    struct Fixture : DevelopTest {
        void TestBody() override {}
    } f;
    f.SetUp();
    // Seeded after SetUp, so that random draws made while building the world cannot shift the
    // play.
    CRandomSeedScope scope(seed);
    int months = 0;
    const int gold = f.castle->GetGold();
    // The first month runs outside the loop because the castle has no unit until then, and the
    // loop would end at once.
    f.RunMonth();
    while (IsValidNaiseiUnit(f.castle->GetNaiseiUnit()) && months < 120) {
        f.RunMonth();
        ++months;
    }
    auto built = f.sink.refreshedCells;
    const int paid = gold - f.castle->GetGold();
    f.TearDown();
    return {built, paid};
}

TEST_F(DevelopTest, AComputerCastlePlansAndWorksItsBlockToTheEnd)
{
    CRandomSeedScope scope(77);
    ASSERT_TRUE(RunMonth()) << "the castle planned and formed its unit";
    CNaiseiDevelopCommand plan(nullptr, castle);
    // Count and cost are read after month one but compared with totals from the start, so they
    // match only if that month leaves every planned cell in the order.
    const int planned = plan.CountWorkOrder();
    ASSERT_GT(planned, 0);
    const int cost = plan.GetPlanCost();
    int months = 1;
    // The limit of 120 months turns a plan that never ends into a failure instead of a hang.
    while (RunMonth() && months < 120)
        ++months;
    ASSERT_LT(months, 120) << "the plan comes to an end";
    EXPECT_FALSE(IsValidNaiseiUnit(castle->GetNaiseiUnit())) << "the unit went home";
    CNaiseiDevelopCommand after(nullptr, castle);
    EXPECT_EQ(0, after.CountWorkOrder());
    EXPECT_FALSE(after.HasPlannedWork());
    // On open plain every planned cell is built once and paid once.
    EXPECT_EQ(planned, static_cast<int>(sink.refreshedCells.size()));
    EXPECT_EQ(cost, 5000 - castle->GetGold());
}

TEST(DevelopDeterminism, TheSameSeedBuildsTheSameCellsInTheSameOrder)
{
    const auto a = PlayToTheEnd(2024);
    const auto b = PlayToTheEnd(2024);
    // Two empty runs would also be equal and prove nothing.
    ASSERT_FALSE(a.first.empty());
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
}

TEST_F(DevelopTest, AnActedUnitRefusesWithItsText)
{
    CRandomSeedScope scope(5);
    ASSERT_TRUE(RunMonth());
    // The month just run left the unit marked as acted, and only the next RunMonth would clear
    // that.
    CNaiseiDevelopCommand cmd(nullptr, castle);
    EXPECT_FALSE(cmd.Check());
    // A command with no castle must refuse as well, and still have a text to give.
    CNaiseiDevelopCommand none(nullptr, CShiroHandle());
    EXPECT_FALSE(none.Check());
    CString text;
    EXPECT_TRUE(none.GetFailureText(text));
}

// A plan half done, saved and loaded: the loaded game goes on with the same
// cells in the same order and the same gold as the game that went on.
TEST(DevelopSaveLoad, APlanContinuesExactlyAfterALoad)
{
    struct Fixture : DevelopTest {
        void TestBody() override {}
    };
    std::vector<std::pair<int, int>> wentOn;
    std::vector<std::pair<int, int>> loaded;
    int goldWentOn = 0;
    int goldLoaded = 0;
    WorldBlocks saved;
    {
        Fixture f;
        f.SetUp();
        CRandomSeedScope scope(31);
        for (int m = 0; m < 6; ++m)
            ASSERT_TRUE(f.RunMonth());
        saved = SaveWorld(f.world.World());
        // Drops the cells built before the save, so that only the continuation is compared.
        f.sink.refreshedCells.clear();
        // The loaded game starts from the same seed, so both continuations draw the same random
        // numbers.
        SetRandomSeed(99);
        for (int m = 0; m < 120 && f.RunMonth(); ++m) {
        }
        wentOn = f.sink.refreshedCells;
        goldWentOn = f.castle->GetGold();
        f.TearDown();
    }
    {
        Fixture f;
        f.SetUp();
        ASSERT_EQ(0, LoadWorld(f.world.World(), saved));
        // The handle is made again by number and must name the same castle as in the first run, or
        // the two results could not be compared.
        f.castle = CShiroHandle(5);
        ASSERT_TRUE(IsValidNaiseiUnit(f.castle->GetNaiseiUnit())) << "the unit is rebuilt on load";
        CRandomSeedScope scope(99);
        for (int m = 0; m < 120 && f.RunMonth(); ++m) {
        }
        loaded = f.sink.refreshedCells;
        goldLoaded = f.castle->GetGold();
        f.TearDown();
    }
    ASSERT_FALSE(wentOn.empty());
    EXPECT_EQ(wentOn, loaded);
    EXPECT_EQ(goldWentOn, goldLoaded);
}

TEST_F(DevelopTest, ClearingThePlanKeepsOnlyTheCellInWork)
{
    CRandomSeedScope scope(8);
    ASSERT_TRUE(RunMonth());
    CNaiseiUnitHandle unit = castle->GetNaiseiUnit();
    ASSERT_TRUE(unit->IsAtWorkSite()) << "the first cell is under way";
    CNaiseiDevelopCommand cmd(nullptr, castle);
    // With a single cell in the order, clearing would have nothing to remove.
    ASSERT_GT(cmd.CountWorkOrder(), 1);
    const CMapPoint here = unit->GetPosition();
    // The unit stands on the cell it is working, so its position tells which cell must survive.
    const int index = CNaiseiDevelopCommand::GetBlockIndex(castle->GetPosition(), here);
    // Read before the clearing, to show that the cell keeps its kind as well as its place.
    const int kind = cmd.GetCellPlan(index);
    cmd.ClearPlan();
    EXPECT_EQ(1, cmd.CountWorkOrder());
    EXPECT_EQ(0, cmd.GetWorkOrderIndex(index));
    EXPECT_EQ(kind, cmd.GetCellPlan(index));
    // The castle's own cell, 12, is included, as it never holds a plan.
    for (int i = 0; i < 25; ++i) {
        if (i != index) {
            EXPECT_EQ(255, cmd.GetCellPlan(i)) << i;
        }
    }
}

TEST_F(DevelopTest, TheOrderPhasesBuildTheCastlesDevelopment)
{
    COrderRequest r;
    r.code = ORDER_CLEAR_LAND;
    r.variant = ORDER_VARIANT_DEVELOP;
    r.atCastle = castle;
    r.phase = &issuer;
    CCommand* cmd = BuildOrderCommand(ORDER_FACTORY_POST_TURN_UNIT, r);
    ASSERT_NE(nullptr, cmd);
    EXPECT_EQ(0x8005, cmd->GetTypeId());
    // The built command belongs to the caller.
    delete cmd;
    // Only the variant changes, so it alone decides that this phase builds no command.
    r.variant = ORDER_VARIANT_STORED;
    EXPECT_EQ(nullptr, BuildOrderCommand(ORDER_FACTORY_POST_TURN_UNIT, r));
}

} // namespace
