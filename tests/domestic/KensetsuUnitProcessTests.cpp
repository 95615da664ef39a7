// A construction unit from the menu's 建設 to its work: the forming command
// with its staffing and work windows answered by scripts, the cell clicked on
// the map, the road and river line pickers, backing out at each point, the
// computer's random destination and work, and the windows' own rules.
#include "domestic/KensetsuUnitProcess.h"
#include "domestic/NaiseiLineCommand.h"
#include "domestic/NaiseiUnitForm.h"
#include "commands/OrderCodes.h"
#include "commands/PlayerTurnProcess.h"
#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "map/RouteFinder.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "shell/MainViewProcess.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/UnitList.h"
#include "runtime/Random.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldFile.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

namespace {

// What the staffing window answers, each time it opens.
struct StaffScript {
    std::deque<bool> answers;  // OK or Cancel; Cancel once they run out
    std::vector<CBushouHandle> pick;
    std::vector<std::vector<int>> preselected;  // the staff ids it opened with
};
StaffScript* g_staff = nullptr;

bool ScriptedStaff(CNaiseiStaffChoice& choice)
{
    CBushouList shown;
    choice.GetStaff(shown);
    std::vector<int> ids;
    for (POSITION pos = shown.GetHeadPosition(); pos;)
        ids.push_back(shown.GetNext(pos)->GetId());
    g_staff->preselected.push_back(ids);
    if (g_staff->answers.empty() || !g_staff->answers.front()) {
        if (!g_staff->answers.empty())
            g_staff->answers.pop_front();
        return false;
    }
    g_staff->answers.pop_front();
    CBushouList chosen;
    for (CBushouHandle g : g_staff->pick)
        chosen.AddTail(g);
    choice.TakeChosenMembers(chosen);
    choice.Confirm();
    return true;
}

// What the work window does, each time it opens: a button clicked, or 0 to cancel.
struct WorkScript {
    std::deque<int> buttons;
    std::vector<int> ordersSeen;  // the unit's order code when it opened
    std::vector<CMapPoint> targets;
};
WorkScript* g_work = nullptr;

bool ScriptedWork(CNaiseiCommandChoice& choice)
{
    g_work->ordersSeen.push_back(choice.GetUnit()->GetOrderCode());
    g_work->targets.push_back(choice.GetTarget());
    const int button = g_work->buttons.empty() ? 0 : g_work->buttons.front();
    if (!g_work->buttons.empty())
        g_work->buttons.pop_front();
    if (button == 0) {
        choice.Cancel();
        return false;
    }
    return choice.ClickWork(button);
}

int32_t Packed(const CMapPoint& p)
{
    return static_cast<int32_t>((static_cast<uint32_t>(p.x) & 0xFFFFu) | (static_cast<uint32_t>(p.y) << 16));
}

class KensetsuTest : public ::testing::Test {
public:
    void SetUp() override
    {
        SetUiSink(&sink);
        world.BuildStandard();
        world.takeda->SetPlayer();
        CDaimyouList order;
        order.AddTail(world.takeda);
        CGameStateHandle(0)->SetTurnOrder(order);
        castle = world.takedaMain;
        castle->SetGold(5000);
        home = castle->GetPosition();
        g_staff = &staff;
        g_work = &work;
        RegisterPlayerNaiseiUnitCommands();
        RegisterNaiseiStaffDialog(ScriptedStaff);
        RegisterNaiseiCommandChoiceDialog(ScriptedWork);
    }
    void TearDown() override
    {
        RegisterNaiseiStaffDialog(nullptr);
        RegisterNaiseiCommandChoiceDialog(nullptr);
        g_staff = nullptr;
        g_work = nullptr;
        SetUiSink(nullptr);
    }
    CMapPoint Away(int steps) const
    {
        CMapPoint p = home;
        p.Step(steps, 0);
        return p;
    }
    CNaiseiUnitHandle UnitOf(CBushouHandle g) const
    {
        CUnitList units;
        units.CollectAll();
        for (POSITION pos = units.GetHeadPosition(); pos;) {
            CUnitHandle u = units.GetNext(pos);
            if (u->IsNaiseiUnit() && u->HasMember(g))
                return ToNaiseiUnitHandle(u);
        }
        return CNaiseiUnitHandle();
    }
    // Runs until the innermost process is the construction-unit process
    // waiting for a cell; false when it never gets there.
    bool RunToCellChoice()
    {
        for (int i = 0; i < 50; ++i) {
            auto* p = dynamic_cast<CKensetsuUnitProcess*>(issuer.GetInnermost());
            if (p && p->GetProcessState() == CKensetsuUnitProcess::StateWaitCell)
                return true;
            issuer.RunPasses(1);
        }
        return false;
    }
    bool RunToPicker()
    {
        for (int i = 0; i < 50; ++i) {
            auto* p = dynamic_cast<CNaiseiRouteSelectProcess*>(issuer.GetInnermost());
            if (p && p->GetProcessState() == CNaiseiRouteSelectProcess::StateWait)
                return true;
            issuer.RunPasses(1);
        }
        return false;
    }
    void Notify(int32_t code, const CMapPoint& p = CMapPoint(-1, -1))
    {
        issuer.PostNotify(code, Packed(p), 0);
        issuer.RunPasses(1);
    }

    RecordingSink sink;
    ScopedTestMessages messages{{3042, 3044, 3048, 3089, 3113, 3114, 3162}};
    WorldBuilder world;
    CShiroHandle castle;
    CMapPoint home;
    StaffScript staff;
    WorkScript work;
    std::vector<std::string> log;
    TestIssuer issuer{log};
};

CProcess* MakeRegistered(PlayerCommand command, CProcess* parent, const CPlayerCommandArgs& args)
{
    PlayerCommandFactory f = RegisterPlayerCommand(command, nullptr);
    RegisterPlayerCommand(command, f);
    return f ? f(parent, args) : nullptr;
}

// 建設 forms a unit of the chosen general on the castle, the player clicks a
// cell, chooses 鋪路 and picks the route's end; the road command works the
// same turn, and turn by turn the road is laid to the end, paid by the castle.
TEST_F(KensetsuTest, AUnitFormedFromTheMenuPavesThePickedRoute)
{
    staff.answers = {true};
    staff.pick = {world.takedaRetainer};
    work.buttons = {kNaiseiCmdRoad};
    CPlayerCommandArgs args;
    args.castle = castle;
    CProcess* form = MakeRegistered(PlayerCommand::NaiseiUnitForm, &issuer, args);
    ASSERT_NE(nullptr, form);
    issuer.Push(form);
    ASSERT_TRUE(RunToCellChoice());
    CNaiseiUnitHandle unit = UnitOf(world.takedaRetainer);
    ASSERT_TRUE(IsValidNaiseiUnit(unit));
    EXPECT_TRUE(unit->IsConstructionUnit());
    EXPECT_TRUE(unit->GetPosition() == home) << "formed on the castle's cell";
    EXPECT_FALSE(castle->HasGeneral(world.takedaRetainer));
    ASSERT_FALSE(sink.markers.empty());
    EXPECT_EQ(1, sink.markers.back().value);
    ASSERT_FALSE(sink.prompts.empty());
    EXPECT_EQ(113, sink.prompts.back().title);

    const CMapPoint start = Away(2), end = Away(8);
    Notify(0x8001, CMapPoint(-5, 3));  // off the map: still waiting
    ASSERT_TRUE(RunToCellChoice());
    Notify(0x8001, start);
    ASSERT_TRUE(RunToPicker());
    ASSERT_EQ(1u, work.targets.size());
    EXPECT_TRUE(work.targets[0] == start);
    EXPECT_EQ(ORDER_PAVE_ROAD, unit->GetOrderCode()) << "the picker runs on the new order";
    Notify(0x8001, end);
    issuer.RunPasses(1);
    auto* picker = dynamic_cast<CNaiseiRouteSelectProcess*>(issuer.GetInnermost());
    ASSERT_NE(nullptr, picker);
    CMapPointList route(50);
    CRouteFinder finder;
    finder.FindReach(route, start, end);
    EXPECT_EQ(route.GetCount(), picker->GetLine().GetCount()) << "plain land: every cell can be paved";
    Notify(2);
    issuer.RunPasses(20);
    EXPECT_TRUE(unit->GetStartCell() == start);
    EXPECT_TRUE(unit->GetEndCell() == end);
    EXPECT_TRUE(unit->HasActed()) << "it walked this turn";
    EXPECT_EQ(ORDER_PAVE_ROAD, unit->GetOrderCode());
    EXPECT_TRUE(IsValidNaiseiUnit(UnitOf(world.takedaRetainer))) << "a unit with work stays formed";

    int turns = 0;
    for (; turns < 60 && unit->GetOrderCode() == ORDER_PAVE_ROAD; ++turns) {
        unit->ClearMembersActed();
        issuer.Push(new CNaiseiRoadCommand(&issuer, unit));
        issuer.RunPasses(200);
    }
    EXPECT_LT(turns, 60);
    for (POSITION pos = route.GetHeadPosition(); pos;) {
        const CMapPoint p = route.GetNext(pos);
        EXPECT_TRUE(CMapCellHandle(p)->HasRoad()) << p.x << "," << p.y;
    }
    EXPECT_EQ(5000 - 100 * static_cast<int>(route.GetCount()), castle->GetGold()) << "each cell paid once";
}

// Backing out of the route picker restores the unit's order and opens the work
// window again; cancelling it then leaves the order exactly as it was.
TEST_F(KensetsuTest, AbortingThePickerAsksForTheWorkAgainWithTheOldOrder)
{
    const CMapPoint at = Away(3), river = Away(6);
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, at.x, at.y);
    unit->SetMembersOrder(ORDER_FLOOD_CONTROL);
    unit->SetMembersCellTarget(river.x, river.y);
    unit->SetPlanStartCell(river.x, river.y);
    unit->SetPlanEndCell(Away(9).x, Away(9).y);
    unit->SetOrderCounter(37);
    work.buttons = {kNaiseiCmdRoad, 0};
    issuer.Push(MakeRegistered(PlayerCommand::ConstructionUnit, &issuer, [&] {
        CPlayerCommandArgs a;
        a.unit = ToUnitHandle(unit);
        return a;
    }()));
    ASSERT_TRUE(RunToCellChoice());
    Notify(0x8001, Away(5));
    ASSERT_TRUE(RunToPicker());
    Notify(0x8002);  // a right click aborts the picker
    issuer.RunPasses(20);
    ASSERT_EQ(2u, work.ordersSeen.size()) << "the work window opened again";
    EXPECT_EQ(ORDER_FLOOD_CONTROL, work.ordersSeen[1]) << "with the old order back";
    EXPECT_EQ(ORDER_FLOOD_CONTROL, unit->GetOrderCode());
    EXPECT_TRUE(unit->GetTarget() == river);
    EXPECT_TRUE(unit->GetPlanStartCell() == river);
    EXPECT_TRUE(unit->GetPlanEndCell() == Away(9));
    EXPECT_EQ(37, unit->GetOrderCounter());
    EXPECT_FALSE(unit->HasActed());
    EXPECT_GT(sink.markerClears, 0);
}

// Cancelling the work disbands the new unit and offers the same staff again;
// cancelling the staffing then ends the command with everyone in the castle.
TEST_F(KensetsuTest, CancellingTheWorkDisbandsTheUnitAndOffersTheStaffAgain)
{
    staff.answers = {true, false};
    staff.pick = {world.takedaRetainer};
    work.buttons = {0};
    issuer.Push(new CPlayerNaiseiUnitFormCommand(&issuer, castle));
    ASSERT_TRUE(RunToCellChoice());
    Notify(0x8001, Away(2));
    issuer.RunPasses(30);
    ASSERT_EQ(2u, staff.preselected.size());
    EXPECT_TRUE(staff.preselected[0].empty());
    EXPECT_EQ((std::vector<int>{world.takedaRetainer->GetId()}), staff.preselected[1]);
    EXPECT_FALSE(IsValidNaiseiUnit(UnitOf(world.takedaRetainer)));
    EXPECT_TRUE(castle->HasGeneral(world.takedaRetainer));
    EXPECT_EQ("parent", issuer.RunPasses(1)) << "the command has ended";
}

// The start checks and their notices; OK with nobody chosen forms nothing.
TEST_F(KensetsuTest, TheFormingRefusesWhatItCannotDo)
{
    struct Case {
        const char* what;
        CShiroHandle castle;
        const char* notice;
    } cases[] = {
        {"another clan's castle", world.odaMain, "不是本國的城。"},
        {"no castle", CShiroHandle(), "請選擇指令城。"},
    };
    for (const Case& c : cases) {
        sink.popups.clear();
        CPlayerNaiseiUnitFormCommand cmd(&issuer, c.castle);
        EXPECT_FALSE(cmd.CanStart()) << c.what;
        ASSERT_FALSE(sink.popups.empty()) << c.what;
        EXPECT_EQ(c.notice, sink.popups.back().text) << c.what;
    }
    world.takedaHead->SetActed();
    world.takedaRetainer->SetActed();
    sink.popups.clear();
    CPlayerNaiseiUnitFormCommand idle(&issuer, castle);
    EXPECT_FALSE(idle.CanStart());
    ASSERT_FALSE(sink.popups.empty());
    EXPECT_EQ("沒有武將。", sink.popups.back().text);
    world.takedaRetainer->ClearActed();

    staff.answers = {true};
    staff.pick = {};
    issuer.Push(new CPlayerNaiseiUnitFormCommand(&issuer, castle));
    issuer.RunPasses(20);
    EXPECT_TRUE(work.ordersSeen.empty());
    EXPECT_TRUE(castle->HasGeneral(world.takedaRetainer));
    EXPECT_FALSE(IsValidNaiseiUnit(UnitOf(world.takedaRetainer)));
}

// A right click that comes after the work was issued changes nothing: the
// unit keeps its work and stays formed.
TEST_F(KensetsuTest, ALateAbortDoesNotUndoAnIssuedWork)
{
    staff.answers = {true};
    staff.pick = {world.takedaRetainer};
    work.buttons = {kNaiseiCmdMove};
    issuer.Push(new CPlayerNaiseiUnitFormCommand(&issuer, castle));
    ASSERT_TRUE(RunToCellChoice());
    Notify(0x8001, Away(30));
    bool posted = false;
    for (int i = 0; i < 40; ++i) {
        auto* p = dynamic_cast<CKensetsuUnitProcess*>(issuer.GetInnermost());
        if (!posted && p && p->GetProcessState() == CKensetsuUnitProcess::StateReturn) {
            issuer.PostNotify(0x8002, 0, 0);
            posted = true;
        }
        issuer.RunPasses(1);
    }
    ASSERT_TRUE(posted);
    CNaiseiUnitHandle unit = UnitOf(world.takedaRetainer);
    ASSERT_TRUE(IsValidNaiseiUnit(unit)) << "not disbanded";
    EXPECT_EQ(ORDER_MOVE, unit->GetOrderCode());
    EXPECT_TRUE(unit->GetTarget() == Away(30));
    EXPECT_EQ(1u, staff.preselected.size()) << "the staffing did not open again";
}

// The computer's unit: same seed, same cell and work; every work drawn is one
// of the five (or none, when the work could not start there).
TEST(KensetsuComputer, TheComputerChoosesItsCellAndWorkFromTheGenerator)
{
    RecordingSink quiet;
    SetUiSink(&quiet);
    auto runOnce = [](uint32_t seed, int& order, CMapPoint& target) {
        WorldBuilder w;
        w.BuildStandard();
        CDaimyouList turn;
        turn.AddTail(w.takeda);
        CGameStateHandle(0)->SetTurnOrder(turn);
        w.takedaMain->SetGold(5000);
        std::vector<std::string> l;
        TestIssuer root{l};
        SetRandomSeed(seed);
        root.Push(new CNaiseiUnitFormCommand(&root, w.takedaMain));
        root.RunPasses(60);
        order = -1;
        target = CMapPoint(-1, -1);
        CUnitList units;
        units.CollectAll();
        for (POSITION pos = units.GetHeadPosition(); pos;) {
            CUnitHandle u = units.GetNext(pos);
            if (u->IsNaiseiUnit()) {
                order = u->GetOrderCode();
                target = u->GetTarget();
            }
        }
        return root.RunPasses(1);
    };
    std::set<int> works;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        int a = 0, b = 0;
        CMapPoint ta, tb;
        EXPECT_EQ("parent", runOnce(seed, a, ta)) << seed << ": the command ends";
        runOnce(seed, b, tb);
        works.insert(a);
        EXPECT_EQ(a, b) << seed;
        EXPECT_TRUE(ta == tb) << seed;
        EXPECT_TRUE(a == -1 || a == ORDER_NONE || a == ORDER_FLOOD_CONTROL || a == ORDER_BUILD_CASTLE
                    || a == ORDER_REPAIR || a == ORDER_PAVE_ROAD || a == ORDER_DEMOLISH)
            << seed << ": " << a;
    }
    EXPECT_GE(works.size(), 4u) << "the draw reaches several works";
    SetUiSink(nullptr);
}

// A castle built onto a castle's cell issues nothing: the order goes back to
// what it was and the forming command hears that no work was given.
class CastleCellProcess : public CKensetsuUnitProcess {
public:
    CastleCellProcess(CProcess* parent, CNaiseiUnitHandle unit, CMapPoint cell)
        : CKensetsuUnitProcess(parent, unit), m_cell(cell)
    {
    }
    void ShowDestinations() override
    {
        SetChosenCell(m_cell);
        SetProcessState(StateChoose);
    }
    void ChooseWork() override
    {
        SaveOrder();
        SetWork(ORDER_BUILD_CASTLE);
        SetProcessState(StateBegin);
    }

private:
    CMapPoint m_cell;
};

class ResultRoot : public CCommand {
public:
    ResultRoot(CProcess* parent, int* result) : CCommand(parent, 0), m_out(result) {}
    int32_t GetTypeId() const override { return kNaiseiUnitFormTypeId; }
    void Step() override
    {
        if (m_next) {
            CProcess* c = m_next;
            m_next = nullptr;
            SwitchTo(c, true);
            return;
        }
        *m_out = GetResult();
        SwitchTo(GetParent(), false);
    }
    CProcess* m_next = nullptr;

private:
    int* m_out;
};

TEST_F(KensetsuTest, CastleBuildingOnACastleCellRestoresTheOrder)
{
    const CMapPoint at = Away(1);
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, at.x, at.y);
    unit->SetMembersOrder(ORDER_MOVE);
    unit->SetMembersCellTarget(Away(4).x, Away(4).y);
    int result = -1;
    auto* root = new ResultRoot(&issuer, &result);
    root->SetResult(7);
    root->m_next = new CastleCellProcess(root, unit, world.odaMain->GetPosition());
    issuer.Push(root);
    issuer.RunPasses(20);
    EXPECT_EQ(0, result) << "no work given";
    EXPECT_EQ(ORDER_MOVE, unit->GetOrderCode());
    EXPECT_TRUE(unit->GetTarget() == Away(4));
    EXPECT_FALSE(unit->HasActed());
}

// The road picker: a decide before any click takes the start alone; a route
// across a castle draws its castle cell as blocked; the river picker refuses
// an end that is no river with its own notice and shows the prompt again.
TEST_F(KensetsuTest, TheLinePickersDrawAndRefuseTheirLines)
{
    const CMapPoint at = Away(-3);
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, at.x, at.y);
    unit->SetMembersOrder(ORDER_PAVE_ROAD);
    {
        issuer.Push(new CNaiseiRouteSelectProcess(&issuer, unit, at.x, at.y));
        ASSERT_TRUE(RunToPicker());
        Notify(2);
        issuer.RunPasses(5);
        EXPECT_TRUE(unit->GetStartCell() == at);
        EXPECT_TRUE(unit->GetEndCell() == at) << "the end becomes the start";
    }
    {
        auto* picker = new CNaiseiRouteSelectProcess(&issuer, unit, at.x, at.y);
        issuer.Push(picker);
        ASSERT_TRUE(RunToPicker());
        Notify(0x8001, Away(4));
        issuer.RunPasses(1);
        EXPECT_TRUE(picker->GetBlocked().Contains(home)) << "the castle on the way";
        EXPECT_FALSE(picker->GetLine().Contains(home));
        const size_t rangesBefore = sink.rangeMarkers.size();
        Notify(0x8001, Away(4));  // the same cell again
        issuer.RunPasses(1);
        EXPECT_EQ(rangesBefore, sink.rangeMarkers.size()) << "not drawn again";
        Notify(2);
        issuer.RunPasses(5);
        EXPECT_TRUE(unit->GetEndCell() == Away(4));
    }
    {
        // From plain land to plain land there is no river stretch.
        const CMapPoint river = Away(-6);
        unit->SetMembersOrder(ORDER_FLOOD_CONTROL);
        issuer.Push(new CNaiseiFloodRouteSelectProcess(&issuer, unit, river.x, river.y));
        ASSERT_TRUE(RunToPicker());
        EXPECT_EQ(57, sink.prompts.back().title);
        const size_t prompts = sink.prompts.size();
        sink.popups.clear();
        Notify(0x8001, Away(-9));
        issuer.RunPasses(1);
        Notify(2);
        issuer.RunPasses(2);
        ASSERT_FALSE(sink.popups.empty());
        EXPECT_EQ("3114", sink.popups.back().text);
        EXPECT_GT(sink.prompts.size(), prompts) << "the prompt comes back";
        Notify(3);
        issuer.RunPasses(5);
        EXPECT_FALSE(dynamic_cast<CNaiseiRouteSelectProcess*>(issuer.GetInnermost()));
    }
}

// The staffing window's rules: the one in charge, the switches and counts.
TEST_F(KensetsuTest, TheStaffingKeepsItsLeaderInFront)
{
    CBushouList candidates;
    castle->GetIdleGenerals(candidates);
    CNaiseiStaffChoice choice(candidates, CBushouList());
    ASSERT_TRUE(choice.Open());
    NaiseiStaffView v;
    choice.Describe(v);
    EXPECT_FALSE(v.okEnabled) << "nobody chosen";
    EXPECT_TRUE(v.memberCount.IsEmpty());

    world.takedaRetainer->SetConstructionSkill();
    CBushouList one;
    one.AddTail(world.takedaRetainer);
    choice.TakeChosenMembers(one);
    choice.Describe(v);
    EXPECT_TRUE(choice.GetLeader().IsEqual(world.takedaRetainer));
    EXPECT_FALSE(v.leaderEnabled) << "one member is in charge by himself";
    EXPECT_TRUE(v.okEnabled);
    EXPECT_STREQ("1", v.memberCount);
    EXPECT_STREQ("1", v.constructionCount);

    // The daimyo with the higher merit comes first and takes charge.
    world.takedaHead->SetMerit(900);
    world.takedaRetainer->SetMerit(100);
    CBushouList both;
    both.AddTail(world.takedaRetainer);
    both.AddTail(world.takedaHead);
    choice.TakeChosenMembers(both);
    choice.Describe(v);
    EXPECT_TRUE(choice.GetLeader().IsEqual(world.takedaHead));
    EXPECT_FALSE(v.leaderEnabled) << "the daimyo in charge";
    ASSERT_EQ(2u, v.names.size());
    EXPECT_STREQ(world.takedaHead->GetFullName(), v.names[0]);

    CNaiseiStaffChoice none{CBushouList(), CBushouList()};
    sink.popups.clear();
    EXPECT_FALSE(none.Open());
    ASSERT_FALSE(sink.popups.empty());
    EXPECT_EQ("沒有武將", sink.popups.back().text);
}

// A volunteer comes forward when the castle's fixed roll says so: refused he
// loses righteousness, accepted and kept in charge he gains it on OK.
TEST_F(KensetsuTest, AVolunteerForTheChargeIsPleasedOrSlighted)
{
    CBushouList members;
    members.AddTail(world.takedaRetainer);
    for (int i = 0; i < 8; ++i)
        members.AddTail(world.AddGeneral(40 + i, "武", "士", 3, castle));
    int count = 0;
    for (int n = 2; n <= 9 && count == 0; ++n)
        if (FixedChance(25, castle->GetId(), n))
            count = n;
    ASSERT_GT(count, 0) << "some staff size brings a volunteer";
    while (static_cast<int>(members.GetCount()) > count)
        members.RemoveTail();
    CBushouHandle keen = members.GetTail();
    keen->SetAgricultureSkill();
    keen->SetCommerceSkill();
    for (bool accept : {false, true}) {
        CNaiseiStaffChoice choice(members, members);
        keen->SetMaxRighteousnessBase(100);
        keen->SetRighteousness(20);
        const int before = keen->GetRighteousness();
        const size_t questions = sink.questions.size();
        sink.yesNoAnswers = {accept};
        choice.ChooseLeader(nullptr, nullptr);
        ASSERT_EQ(questions + 1, sink.questions.size()) << "he asks";
        if (!accept) {
            EXPECT_GE(before - keen->GetRighteousness(), 5);
            EXPECT_LE(before - keen->GetRighteousness(), 15);
            EXPECT_TRUE(choice.GetLeader().IsEqual(members.GetHead())) << "the old one stays in charge";
            continue;
        }
        EXPECT_TRUE(choice.GetLeader().IsEqual(keen));
        choice.Confirm();
        EXPECT_GE(keen->GetRighteousness() - before, 10);
        EXPECT_LE(keen->GetRighteousness() - before, 20);
        // He comes forward once per window.
        sink.yesNoAnswers = {true};
        const size_t asked = sink.questions.size();
        choice.ChooseLeader(nullptr, nullptr);
        EXPECT_EQ(asked, sink.questions.size());
    }
}

// The work window's rules: 鋪路 is always there; 移動 onto its own cell is no
// work; a unit at work elsewhere asks before it changes, and a refusal leaves
// its order; Cancel puts the order back; no work power gives no time.
TEST_F(KensetsuTest, TheWorkWindowAsksBeforeAUnitLeavesItsWork)
{
    const CMapPoint at = Away(4);
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, at.x, at.y);
    CPlayerKensetsuUnitProcess owner(&issuer, unit);
    {
        CNaiseiCommandChoice here(unit, at, &owner);
        NaiseiCommandView v;
        here.Describe(v);
        EXPECT_TRUE(v.enabled[3]) << "鋪路";
        EXPECT_EQ(285, v.movePicture);
        EXPECT_TRUE(here.ClickWork(kNaiseiCmdMove));
        EXPECT_EQ(ORDER_NONE, here.GetChosenWork()) << "moving onto its own cell";
    }
    // At work on its own cell: demolishing, say.
    unit->SetMembersOrder(ORDER_DEMOLISH);
    unit->SetMembersCellTarget(at.x, at.y);
    unit->SetOrderCounter(12);
    ASSERT_TRUE(unit->IsAtWorkSite());
    const CMapPoint other = Away(6);
    {
        CNaiseiCommandChoice elsewhere(unit, other, &owner);
        sink.yesNoAnswers = {false};
        EXPECT_FALSE(elsewhere.ClickWork(kNaiseiCmdRoad));
        EXPECT_EQ(ORDER_DEMOLISH, unit->GetOrderCode());
        EXPECT_TRUE(unit->GetTarget() == at);
        EXPECT_EQ(12, unit->GetOrderCounter());
        sink.yesNoAnswers = {true};
        EXPECT_TRUE(elsewhere.ClickWork(kNaiseiCmdRoad));
        EXPECT_EQ(ORDER_PAVE_ROAD, elsewhere.GetChosenWork());
        EXPECT_EQ(ORDER_NONE, unit->GetOrderCode()) << "the old work is given up";
    }
    unit->SetMembersOrder(ORDER_MOVE);
    unit->SetMembersCellTarget(other.x, other.y);
    {
        CNaiseiCommandChoice cancelled(unit, Away(8), &owner);
        unit->SetMembersOrder(ORDER_REPAIR);
        cancelled.Cancel();
        EXPECT_EQ(ORDER_MOVE, cancelled.GetChosenWork());
        EXPECT_EQ(ORDER_MOVE, unit->GetOrderCode());
        EXPECT_TRUE(unit->GetTarget() == other);
    }
    {
        // 築城 asks first, with the time and against the castle's gold.
        CNaiseiCommandChoice build(unit, Away(10), &owner);
        sink.yesNoAnswers = {false};
        const size_t asked = sink.questions.size();
        EXPECT_FALSE(build.ClickWork(kNaiseiCmdBuild));
        EXPECT_EQ(asked + 1, sink.questions.size());
        EXPECT_EQ(ORDER_MOVE, unit->GetOrderCode()) << "declined: nothing changes";
    }
}

// A road half paved goes on exactly after a save and a load: its line and the
// work left on the current cell live in the commander's records.
TEST_F(KensetsuTest, ARoadHalfPavedGoesOnAfterASaveAndALoad)
{
    const CMapPoint at = Away(2), start = Away(3), end = Away(12);
    CNaiseiUnitHandle unit = world.AddWorkUnit(castle, {world.takedaRetainer}, at.x, at.y);
    work.buttons = {kNaiseiCmdRoad};
    issuer.Push(new CPlayerKensetsuUnitProcess(&issuer, unit));
    ASSERT_TRUE(RunToCellChoice());
    Notify(0x8001, start);
    ASSERT_TRUE(RunToPicker());
    Notify(0x8001, end);
    issuer.RunPasses(1);
    Notify(2);
    issuer.RunPasses(50);
    ASSERT_EQ(ORDER_PAVE_ROAD, unit->GetOrderCode());

    CMapPointList route(50);
    CRouteFinder finder;
    finder.FindReach(route, start, end);
    auto finish = [&route](CNaiseiUnitHandle u, TestIssuer& root, CShiroHandle own) {
        for (int turn = 0; turn < 60 && u->GetOrderCode() == ORDER_PAVE_ROAD; ++turn) {
            u->ClearMembersActed();
            root.Push(new CNaiseiRoadCommand(&root, u));
            root.RunPasses(200);
        }
        std::vector<int> out{own->GetGold()};
        for (POSITION pos = route.GetHeadPosition(); pos;)
            out.push_back(CMapCellHandle(route.GetNext(pos))->HasRoad());
        return out;
    };
    unit->ClearMembersActed();
    issuer.Push(new CNaiseiRoadCommand(&issuer, unit));
    issuer.RunPasses(200);
    ASSERT_EQ(ORDER_PAVE_ROAD, unit->GetOrderCode()) << "still under way";
    const WorldBlocks saved = SaveWorld(world.World());
    SetRandomSeed(91);
    const std::vector<int> wentOn = finish(unit, issuer, castle);

    WorldBuilder again;
    again.BuildStandard();
    ASSERT_EQ(0, LoadWorld(again.World(), saved));
    CNaiseiUnitHandle loaded;
    CUnitList units;
    units.CollectAll();
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (u->IsNaiseiUnit() && u->GetCommander().IsEqual(again.takedaRetainer))
            loaded = ToNaiseiUnitHandle(u);
    }
    ASSERT_TRUE(IsValidNaiseiUnit(loaded)) << "the unit is rebuilt on load";
    EXPECT_TRUE(loaded->GetStartCell().IsValid());
    EXPECT_TRUE(loaded->GetEndCell() == end);
    std::vector<std::string> l;
    TestIssuer root{l};
    SetRandomSeed(91);
    EXPECT_EQ(wentOn, finish(loaded, root, again.takedaMain));
    for (size_t i = 1; i < wentOn.size(); ++i)
        EXPECT_EQ(1, wentOn[i]) << "cell " << i << " paved";
}

}  // namespace
