// The development-plan dialog's decisions without its window: the work
// buttons, a click planning a cell, the generals and the one in charge, the
// working time, cost and switches it shows, OK and Cancel; the plan picture's
// cell rules; and the player's development command with and without a
// dialog.
#include "domestic/NaiseiPlanEdit.h"
#include "map/KensetsuWork.h"
#include "map/MapCell.h"
#include "map/MapTables.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/domestic/PlanBlock.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/DisplayStrings.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Ground for the dialog tests: the player's castle with its block of cells marked out and 5000
// gold. The tests drive an edit object laid over a development command, then read the result from
// the command's plan, its members or the figures the edit describes.
class PlanEditTest : public ::testing::Test {
public:
    void SetUp() override
    {
        SetUiSink(&sink);
        world.BuildStandard();
        world.takeda->SetPlayer();
        castle = world.takedaMain;
        MarkPlanBlock(castle);
        castle->SetGold(5000);
        // The power of 72 expected further down is worked out from this 70.
        world.takedaRetainer->SetPolitics(70);
    }
    void TearDown() override { SetUiSink(nullptr); }

    // Turns a place in the plan block into a map point. The index is the one GetCellPlan and
    // GetWorkOrderIndex take, so a click on Cell(7) is checked as plan entry 7.
    CMapPoint Cell(int index) const
    {
        const CMapPoint c = castle->GetPosition();
        return CNaiseiDevelopCommand::GetBlockCell(c.x, c.y, index);
    }

    RecordingSink sink;
    WorldBuilder world;
    CShiroHandle castle;
};

// What the list dialog answers: the generals it picks, or a cancel.
struct PickerScript {
    // The dialog's answer: false plays a cancelled list.
    bool ok = true;
    std::vector<CBushouHandle> pick;
    // This and the captions are filled by the picker, one entry per call, so a test can see what
    // the list was asked to show.
    std::vector<int> maxChoices;
    std::vector<std::string> captions;
};

// Stands in for the list dialog. A scripted general who is not among those offered is dropped
// without a word. The chosen list is filled even when the script answers false, so the caller has
// to go by the return value.
bool ScriptedPicker(void* context, const CBushouList& offered, int maxChoices, const char*, const char* caption,
                    const CBushouList&, CBushouList& chosen)
{
    // The context must be a PickerScript, since the cast checks nothing.
    auto* s = static_cast<PickerScript*>(context);
    s->maxChoices.push_back(maxChoices);
    s->captions.push_back(caption);
    for (CBushouHandle g : s->pick)
        if (offered.FindPosition(g, nullptr, nullptr))
            chosen.AddTail(g);
    return s->ok;
}

TEST_F(PlanEditTest, WorkButtonsSelectTheirKindAndReleaseTheLastOne)
{
    CNaiseiDevelopCommand cmd(nullptr, castle);
    CNaiseiPlanEdit edit(cmd);
    // The rows share one edit and must run in this order: each expects the button of the row
    // before it to be released. The last row presses the market button again, and with no change
    // of kind nothing is released.
    struct Case {
        int button;
        int release;  // the button released by selecting it
        int order;
    } cases[] = {
        {kPlanCancelButton, -1, 0},  {kPlanFieldButton, kPlanCancelButton, 7},
        {kPlanTownButton, kPlanFieldButton, 8},   {kPlanVillageButton, kPlanTownButton, 9},
        {kPlanFoundryButton, kPlanVillageButton, 10}, {kPlanSpecialtyButton, kPlanFoundryButton, 11},
        {kPlanMarketButton, kPlanSpecialtyButton, 12}, {kPlanMarketButton, -1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(c.release, edit.SetWorkKind(NaiseiPlanKindOfButton(c.button)));
        EXPECT_EQ(c.order, edit.GetOrderCode());
    }
    // The way back from an order code to a plan kind: 8 is the town's order and 4 its kind, while
    // 0, the cancel mode, gives 255, the value of a cell without a plan.
    EXPECT_EQ(4, NaiseiPlanModeKind(8));
    EXPECT_EQ(255, NaiseiPlanModeKind(0));
}

TEST_F(PlanEditTest, ClicksPlanCellsInOrderAndCancelTakesThemOut)
{
    CNaiseiDevelopCommand cmd(nullptr, castle);
    cmd.RefreshAllowances();
    CNaiseiPlanEdit edit(cmd);
    edit.SetWorkKind(NaiseiPlanKindOfButton(kPlanFieldButton));
    ASSERT_TRUE(edit.ClickCell(Cell(7)));
    CMapCellHandle field(Cell(7));
    // Dry field is kind 0, so 0 is a real plan; only 255 means that a cell has none.
    EXPECT_EQ(field->CanBuildPaddy(Cell(7)) ? 1 : 0, cmd.GetCellPlan(7)) << "paddy where one can be, else dry";
    EXPECT_FALSE(edit.ClickCell(castle->GetPosition())) << "the castle's own cell";
    edit.SetWorkKind(NaiseiPlanKindOfButton(kPlanTownButton));
    ASSERT_TRUE(edit.ClickCell(Cell(13)));
    ASSERT_TRUE(edit.ClickCell(Cell(17)));
    EXPECT_EQ(4, cmd.GetCellPlan(13));
    // Places in the work order count from 0: cell 7 was clicked first, then 13, then 17, which
    // gives 0, 1 and 2.
    EXPECT_EQ(0, cmd.GetWorkOrderIndex(7));
    EXPECT_EQ(2, cmd.GetWorkOrderIndex(17));
    // Planning cell 7 again takes it out of place 0 and appends it, so 13 moves to 0, 17 to 1, and
    // 7 lands on 2.
    ASSERT_TRUE(edit.ClickCell(Cell(7)));  // re-planned: to the end
    EXPECT_EQ(4, cmd.GetCellPlan(7));
    EXPECT_EQ(2, cmd.GetWorkOrderIndex(7));
    EXPECT_EQ(0, cmd.GetWorkOrderIndex(13));
    edit.SetWorkKind(kPlanCancelKind);
    ASSERT_TRUE(edit.ClickCell(Cell(13)));
    EXPECT_EQ(255, cmd.GetCellPlan(13));
    EXPECT_EQ(0, cmd.GetWorkOrderIndex(17)) << "the later cells move up";
    EXPECT_EQ(1, cmd.GetWorkOrderIndex(7));
    // The clan holds no foundry right: the foundry button plans nothing.
    edit.SetWorkKind(NaiseiPlanKindOfButton(kPlanFoundryButton));
    EXPECT_FALSE(edit.ClickCell(Cell(6)));
    EXPECT_EQ(255, cmd.GetCellPlan(6));
}

TEST_F(PlanEditTest, CancelPutsTheGeneralsThePlanAndItsOrderBack)
{
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, castle->GetPosition().x,
                                               castle->GetPosition().y);
    ASSERT_TRUE(IsValidNaiseiUnit(unit));
    unit->MakeDevelopmentUnit();
    // Made after the unit exists, so that the edit opened on it finds the retainer as the leader
    // to send back and restore.
    CNaiseiDevelopCommand cmd(nullptr, castle);
    // Cell 13 is planned before 7 on purpose for the comparison: an order rebuilt by cell number
    // would put 7 first and fail it.
    cmd.SetCellPlan(13, 4, 0);
    cmd.SetCellPlan(7, 4, 0);
    uint8_t plan[25], order[25];
    cmd.GetPlan(plan, order);
    // Opened once the plan is laid and copied, because Restore is expected to bring back the state
    // from before the edits that follow.
    CNaiseiPlanEdit edit(cmd);
    EXPECT_TRUE(edit.GetLeader().IsEqual(world.takedaRetainer));
    edit.SendBack();
    edit.SetWorkKind(kPlanCancelKind);
    edit.ClickCell(Cell(13));
    edit.SetWorkKind(NaiseiPlanKindOfButton(kPlanVillageButton));
    edit.ClickCell(Cell(18));
    edit.Restore();
    uint8_t plan2[25], order2[25];
    cmd.GetPlan(plan2, order2);
    // The kinds and the order are compared apart, since the same 25 kinds could come back in
    // another sequence.
    EXPECT_EQ(0, memcmp(plan, plan2, 25));
    EXPECT_EQ(0, memcmp(order, order2, 25));
    CBushouList members;
    cmd.GetMembers(members);
    ASSERT_EQ(1, members.GetCount());
    EXPECT_TRUE(members.GetHead().IsEqual(world.takedaRetainer));
}

TEST_F(PlanEditTest, TheFiguresFollowTheGeneralsAndThePlan)
{
    CNaiseiDevelopCommand cmd(nullptr, castle);
    cmd.RefreshAllowances();
    CNaiseiPlanEdit edit(cmd);
    NaiseiPlanView v;
    edit.Describe(v);
    // No unit: nobody in charge, nothing to send back, OK without a plan.
    EXPECT_FALSE(v.leaderEnabled);
    EXPECT_FALSE(v.sendBackEnabled);
    EXPECT_TRUE(v.okEnabled);
    EXPECT_TRUE(v.workTime.IsEmpty());
    // An empty plan without generals is a valid answer. It raises no popup either, as the single
    // one counted below belongs to the next Confirm.
    EXPECT_TRUE(edit.Confirm());
    EXPECT_EQ(2, static_cast<int>(edit.GetCandidates().GetCount())) << "the castle's idle generals";

    // One general of politics 70: a = 70 * 100 / 100 + 1, P = 71 * 100 / 100 + 1.
    edit.TakeChosenGenerals([&] {
        CBushouList l;
        l.AddTail(world.takedaRetainer);
        return l;
    }());
    EXPECT_EQ(72, edit.EstimatePower());
    edit.Describe(v);
    EXPECT_FALSE(v.okEnabled) << "generals and no plan";
    EXPECT_TRUE(v.workTime.IsEmpty()) << "no work left";
    EXPECT_FALSE(edit.Confirm());
    ASSERT_EQ(1u, sink.popups.size());
    EXPECT_EQ("請制訂內政計劃。", sink.popups[0].text);

    edit.SetWorkKind(NaiseiPlanKindOfButton(kPlanTownButton));
    for (int i : {6, 7, 8, 11, 13, 16, 17, 18})
        edit.ClickCell(Cell(i));
    edit.Describe(v);
    ASSERT_TRUE(v.okEnabled);
    // The work must be above 0 for the month formula below, which would turn 0 into one month.
    const int work = cmd.GetPlanWork();
    ASSERT_GT(work, 0);
    CString months;
    // Rounds up to whole months at 72 points each: 72 points take 71 / 72 + 1 = 1 month, 73 points
    // take 72 / 72 + 1 = 2.
    FormatMonthsText(months, (work - 1) / 72 + 1);
    EXPECT_STREQ(months, v.workTime);
    EXPECT_EQ(cmd.GetPlanCost(), v.cost);
    EXPECT_EQ(5000, v.gold);
    EXPECT_EQ(v.cost > 5000, v.costOverGold);
    // One gold short of the cost. The view is a copy, so it has to be described again before the
    // new gold shows in it.
    castle->SetGold(v.cost - 1);
    edit.Describe(v);
    EXPECT_TRUE(v.costOverGold);
    EXPECT_TRUE(edit.Confirm()) << "a plan dearer than the castle's gold is still accepted";
}

TEST_F(PlanEditTest, ChosenGeneralsGetTheBestOneInChargeAndKeepAChosenLeader)
{
    CNaiseiDevelopCommand cmd(nullptr, castle);
    CNaiseiPlanEdit edit(cmd);
    PickerScript script;
    script.pick = {world.takedaRetainer};
    edit.ChooseGenerals(ScriptedPicker, &script);
    EXPECT_TRUE(edit.GetLeader().IsEqual(world.takedaRetainer));
    // One call so far, offering room for ten generals.
    EXPECT_EQ(std::vector<int>{10}, script.maxChoices);

    // Adding the daimyo himself puts him in charge.
    script.pick = {world.takedaRetainer, world.takedaHead};
    edit.ChooseGenerals(ScriptedPicker, &script);
    EXPECT_TRUE(edit.GetLeader().IsEqual(world.takedaHead));
    CBushouList members;
    cmd.GetMembers(members);
    // The one in charge is also the head of the command's member list, whatever the order in which
    // the generals were picked.
    EXPECT_TRUE(members.GetHead().IsEqual(world.takedaHead));

    // A cancelled list changes nothing; an empty choice leaves nobody in charge.
    script.ok = false;
    edit.ChooseGenerals(ScriptedPicker, &script);
    EXPECT_TRUE(edit.GetLeader().IsEqual(world.takedaHead));
    script.ok = true;
    // Confirming an empty list is not the same as cancelling: it takes the present generals out.
    script.pick = {};
    edit.ChooseGenerals(ScriptedPicker, &script);
    EXPECT_FALSE(IsValidBushou(edit.GetLeader()));
}

TEST_F(PlanEditTest, ThePictureLetsThroughOnlyCellsTheWorkCanTake)
{
    CNaiseiDevelopCommand cmd(nullptr, castle);
    cmd.SetCellPlan(13, 4, 0);
    const CMapPoint planned = Cell(13), free = Cell(7);
    // Order 0 turns the rule round: a cell counts only if it already has a plan.
    EXPECT_TRUE(IsNaiseiPlanCellSelectable(cmd, 0, planned, true)) << "the cancel mode takes planned cells";
    EXPECT_FALSE(IsNaiseiPlanCellSelectable(cmd, 0, free, true));
    // The expected answer is asked of the map itself, so the line holds whether or not this cell
    // can take a town.
    EXPECT_EQ(CMapCellHandle(free)->CanBuildTown(free) != 0, IsNaiseiPlanCellSelectable(cmd, 8, free, true));
    EXPECT_FALSE(IsNaiseiPlanCellSelectable(cmd, 8, free, false)) << "outside the block";
    EXPECT_FALSE(IsNaiseiPlanCellSelectable(cmd, 8, CMapPoint(-1, -1), true));

    // The turn's clan's development unit standing on a cell blocks it.
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, free.x, free.y);
    unit->MakeDevelopmentUnit();
    // The blocking rule goes by the clan whose turn it is, so the turn order has to name the
    // unit's clan first.
    CDaimyouList turn;
    turn.AddTail(world.takeda);
    CGameStateHandle(0)->SetTurnOrder(turn);
    EXPECT_FALSE(IsNaiseiPlanCellSelectable(cmd, 0, free, true));
    EXPECT_FALSE(IsNaiseiPlanCellSelectable(cmd, 8, free, true));

    // Pairs of plan kind and picture; -1 means that the kind has no picture, as for an unplanned
    // cell.
    const struct {
        int kind, chip;
    } chips[] = {{0, 860}, {2, 865}, {5, 862}, {7, 861}, {12, 863}, {14, 864}, {18, 866}, {255, -1}, {9, -1}};
    for (const auto& c : chips)
        EXPECT_EQ(c.chip, NaiseiPlanChipGraphic(c.kind)) << c.kind;
    // The pictures do not follow the index by a fixed offset: 0 gives 815 and 9 gives 816, while
    // the 14 places from 9 to 23 move the number on by 15.
    EXPECT_EQ(815, NaiseiPlanOrderGraphic(0));
    EXPECT_EQ(816, NaiseiPlanOrderGraphic(9));
    EXPECT_EQ(831, NaiseiPlanOrderGraphic(23));
    EXPECT_EQ(-1, NaiseiPlanOrderGraphic(24)) << "the 25th entry has no number";
}

TEST_F(PlanEditTest, TheHoverTextNamesTheCellAndTheWorksCost)
{
    const CMapPoint p = Cell(7);
    CMapCellHandle cell(p);
    CString text;
    ASSERT_TRUE(FormatNaiseiPlanHover(255, p, text));
    EXPECT_STREQ(cell->GetTerrainName(), text) << "no work, no cost";
    ASSERT_TRUE(cell->CanBuildTown(p));
    ASSERT_TRUE(FormatNaiseiPlanHover(4, p, text));
    // Rebuilds the price step by step: the work's result on this cell is a construction object,
    // the object has a kind, and the kind has a cost at this point.
    const int cost = GetKensetsuWorkCost(p, GetKensetsuKindOf(cell->GetWorkResult(4, 255)));
    CString want;
    want.Format("%s 金：%d", cell->GetTerrainName(), cost);
    EXPECT_STREQ(want, text);
    EXPECT_FALSE(FormatNaiseiPlanHover(4, CMapPoint(-1, -1), text));
}

TEST_F(PlanEditTest, TheSpecialtyTipFollowsTheProvince)
{
    {
        CNaiseiDevelopCommand cmd(nullptr, castle);
        CNaiseiPlanEdit edit(cmd);
        EXPECT_EQ(1131, edit.GetToolTipMessage(kPlanGeneralsButton));
        // A control without a tip answers 0.
        EXPECT_EQ(0, edit.GetToolTipMessage(3300));
    }
    // A castle's province is its id / 5.
    const struct {
        int province, message;
    } cases[] = {{13, 3132}, {33, 3126}, {51, 3146}, {63, 3150}};
    for (const auto& c : cases) {
        world.AddProvince(c.province, "國");
        // Province 13 gives castle id 65 and column 33. Adding the province number to the column
        // keeps the four castles on separate cells.
        CShiroHandle s = world.AddCastle(c.province * 5, "城", 20 + c.province, 100, world.takeda);
        CNaiseiDevelopCommand cmd(nullptr, s);
        CNaiseiPlanEdit edit(cmd);
        EXPECT_EQ(c.message, edit.GetToolTipMessage(kPlanSpecialtyButton)) << c.province;
    }
}

// The player's 開發: without a dialog nothing is planned and nothing works;
// with one that plans and confirms, the unit forms and starts on the plan.
TEST_F(PlanEditTest, ThePlayersCommandWorksOnlyAConfirmedPlan)
{
    std::vector<std::string> log;
    TestIssuer issuer{log};
    // The registered dialog outlasts a test, so it is cleared before the first run and again after
    // the last one.
    RegisterNaiseiPlanDialog(nullptr);
    const int gold = castle->GetGold();
    issuer.Push(new CPlayerNaiseiDevelopCommand(&issuer, castle));
    issuer.RunPasses(50);
    EXPECT_FALSE(IsValidNaiseiUnit(castle->GetNaiseiUnit())) << "cancelled by default";
    EXPECT_EQ(gold, castle->GetGold());

    // Static because the dialog function captures nothing and can still reach statics. The value
    // is assigned on a line of its own since a static's initialiser would run only once.
    static CShiroHandle planned;
    planned = castle;
    static CBushouHandle worker;
    worker = world.takedaRetainer;
    RegisterNaiseiPlanDialog([](CPlayerNaiseiDevelopCommand& command) {
        CNaiseiPlanEdit edit(command);
        edit.SetWorkKind(NaiseiPlanKindOfButton(kPlanTownButton));
        const CMapPoint c = planned->GetPosition();
        edit.ClickCell(CNaiseiDevelopCommand::GetBlockCell(c.x, c.y, 13));
        CBushouList l;
        l.AddTail(worker);
        edit.TakeChosenGenerals(l);
        // Answers 1 for a confirmed plan and 2 for one that Confirm refused.
        return edit.Confirm() ? 1 : 2;
    });
    issuer.Push(new CPlayerNaiseiDevelopCommand(&issuer, castle));
    issuer.RunPasses(50);
    RegisterNaiseiPlanDialog(nullptr);
    CNaiseiUnitHandle unit = castle->GetNaiseiUnit();
    ASSERT_TRUE(IsValidNaiseiUnit(unit));
    EXPECT_NE(0, unit->GetNaiseiWork());
    EXPECT_LT(castle->GetGold(), gold) << "the first cell is paid";

    // The unit has worked this month: the command refuses with 3170 and opens its window.
    sink.popups.clear();
    // Makes message 3170 read as its own number, which is the text compared at the end.
    ScopedTestMessages messages({3170});
    CPlayerNaiseiDevelopCommand again(nullptr, castle);
    EXPECT_FALSE(again.CanStart());
    EXPECT_EQ(std::vector<int>{unit->GetId()}, sink.unitInfos);
    ASSERT_EQ(1u, sink.popups.size());
    EXPECT_EQ("3170", sink.popups[0].text);
}

}  // namespace
