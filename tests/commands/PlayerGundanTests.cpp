// The player's corps commands: forming a corps and sending it off, the order
// picker's clicks and its choice of order, and the player's organise and split.
#include "commands/OrderCodes.h"
#include "corps/GundanFormChoice.h"
#include "corps/GundanOrderChoice.h"
#include "corps/GundanOrganizeChoice.h"
#include "corps/PlayerGundanCommands.h"
#include "map/MapCell.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The scripted dialogs below are free functions, so a test talks to them through these globals: it
// sets the answers before pushing a command and reads the call counts afterwards. They outlive a
// single test, which is why SetUp gives the counters and answers their starting values again.
int g_formCalls = 0;
// Compared with the running call count. With 1, the first form is confirmed and the second is
// cancelled, which is what the test that backs out of the picker relies on.
int g_formAnswers = 0;  // how many forms are confirmed before the player cancels
int g_organizeCalls = 0;
bool g_merge = false;
int g_commandCalls = 0;
int g_orderType = 0;
std::vector<int> g_enabled;

CBushouHandle g_first, g_second;

bool PlayerGundanScriptedForm(CGundanFormChoice& form)
{
    // Counted before the decision, so a cancelled form counts as an opening too. That is how the
    // backing-out test arrives at 2 with a single confirmation.
    ++g_formCalls;
    if (g_formCalls > g_formAnswers)
        return false;
    CBushouList chosen;
    chosen.AddTail(g_first);
    chosen.AddTail(g_second);
    form.ChooseMembers(chosen);
    return form.Confirm();
}

// What the window would show when the merge question comes: the generals
// left on each side, and the questions asked so far.
struct MergeShown {
    // Minus one cannot be a number of generals. The 0 later expected for the emptied side
    // therefore proves that the callback ran, which a starting value of 0 would not.
    int side0 = -1, side1 = -1;
    size_t questions = 0;
};
MergeShown g_mergeShown;
// Points at the running test's sink, so it is set only around the merge and put back to null
// before the fixture, and the sink with it, is destroyed. While it is null the callback records 0
// questions.
const RecordingSink* g_organizeSink = nullptr;

// A split hands the last general to the new corps; an organise merges.
bool PlayerGundanScriptedOrganize(CGundanOrganizeChoice& choice)
{
    ++g_organizeCalls;
    if (g_merge)
        return choice.Merge([&choice] {
            // Merge calls this back while it works. The question count stored here is compared
            // with the count from before the command, and equal numbers show that the merged sides
            // were on view before anything was asked.
            g_mergeShown = {choice.GetGeneralCount(0), choice.GetGeneralCount(1),
                            g_organizeSink ? g_organizeSink->questions.size() : 0};
        });
    // The tail of side 0 is the general the split test remembers as the one leaving. With 100
    // rations moved to side 1, a corps that held 900 keeps 800 and the new one starts with 100.
    choice.MoveGeneral(0, choice.GetGenerals(0).GetTail());
    choice.SetGoods(1, kGoodRations, 100);
    return choice.Confirm() == 1;
}

int PlayerGundanScriptedOrders(CGundanOrderChoice& choice)
{
    ++g_commandCalls;
    g_enabled.clear();
    for (int type : CGundanOrderChoice::kOrderTypes)
        if (choice.IsEnabled(type))
            g_enabled.push_back(type);
    // Only the first opening picks the order under test. A later opening answers 0, so a command
    // that came back to the window would not be given the same order again.
    const int type = g_commandCalls == 1 ? g_orderType : 0;
    choice.Choose(type);
    return choice.GetOrderType();
}

// Puts y in the upper 16 bits and x in the lower 16: (50, 75) becomes 75 * 65536 + 50 = 4915250.
// The mask matters for the off-map click at x = -3, which must travel as 0xFFFD; unmasked, its
// sign bits would overwrite y. Shifting y as unsigned keeps a negative y well defined.
int32_t PackPlayerGundanCell(const CMapPoint& p) { return static_cast<int32_t>((static_cast<uint32_t>(p.y) << 16) | (p.x & 0xFFFF)); }

class PlayerGundan : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        RegisterOrderFamilies();
        g_formCalls = g_organizeCalls = g_commandCalls = 0;
        g_formAnswers = 1;
        g_merge = false;
        g_orderType = ORDER_MOVE;
        g_first = b.odaRetainer;
        g_second = b.odaOfficer;
        RegisterGundanFormDialog(PlayerGundanScriptedForm);
        RegisterGundanOrganizeDialog(PlayerGundanScriptedOrganize);
        RegisterGundanCommandDialog(PlayerGundanScriptedOrders);
        b.odaMain->SetSoldiers(3000);
        b.odaMain->SetRations(5000);
    }
    void TearDown() override
    {
        // The registrations are not part of the fixture and would stay in force after it. Clearing
        // them keeps later tests from opening these scripts by accident.
        RegisterGundanFormDialog(nullptr);
        RegisterGundanOrganizeDialog(nullptr);
        RegisterGundanCommandDialog(nullptr);
    }
    CUnit& U(CGundanUnitHandle corps) { return *ToUnitHandle(corps).Get(); }
    CProcess* Innermost() { return issuer.GetInnermost(); }
    // The click goes to whichever process is innermost at that moment, so a test must first run
    // enough passes for the command it means to be the one waiting.
    void Click(const CMapPoint& p) { Innermost()->OnNotify(0x8001, PackPlayerGundanCell(p), 0); }
    // The commands do not hand the corps they create back to the test, so it is looked up through
    // a general known to have joined it.
    CGundanUnitHandle CorpsOf(CBushouHandle g) { return ToGundanUnitHandle(g->GetUnit()); }

    // Members are destroyed in reverse order: the issuer goes first, while its log, the sink and
    // the world still exist. Keep the world and the sink declared ahead of whatever refers to
    // them.
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
};

TEST_F(PlayerGundan, AFormedCorpsIsSentOffWithTheOrderChosenAtTheClickedCell)
{
    // Taken before the form opens. Forming a corps only moves men, so the castle's soldiers and
    // the corps' soldiers must still add up to this number at the end.
    const int soldiers = b.odaMain->GetSoldiers();
    issuer.Push(new CPlayerGundanFormCommand(&issuer, b.odaMain));
    issuer.RunPasses(4);
    ASSERT_EQ(1, g_formCalls);
    CGundanUnitHandle corps = CorpsOf(g_first);
    ASSERT_TRUE(IsValidGundanUnit(corps));
    EXPECT_EQ(kPlayerGundanTypeId, Innermost()->GetTypeId()) << "the picker waits for a click";
    ASSERT_EQ(1u, sink.prompts.size());
    ASSERT_FALSE(sink.markers.empty());

    // An impassable, an excluded or an off-map click does nothing; a free cell is taken.
    auto* picker = static_cast<CPlayerGundanCommand*>(Innermost());
    Click(CMapPoint(-3, 5));
    // The picker may have excluded no cell at all, and GetHead needs a list with something in it,
    // hence the check.
    if (!picker->GetExcludedCells().IsEmpty())
        Click(picker->GetExcludedCells().GetHead());
    issuer.RunPasses(2);
    EXPECT_EQ(0, g_commandCalls);
    const CMapPoint target(50, 75);
    Click(target);
    issuer.RunPasses(8);
    ASSERT_EQ(1, g_commandCalls);
    EXPECT_EQ(2, U(corps).GetMemberCount());
    EXPECT_EQ(ORDER_MOVE, g_first->GetOrder()) << "still on its way";
    EXPECT_NE(b.odaMain->GetPosition(), U(corps).GetPosition());
    EXPECT_EQ(soldiers, b.odaMain->GetSoldiers() + corps->GetSoldiers());
    EXPECT_FALSE(sink.portraits.empty()) << "the commander says where he goes";
    EXPECT_GT(sink.markerClears, 0) << "the markers are gone";
    EXPECT_FALSE(sink.promptOpen);
}

TEST_F(PlayerGundan, BackingOutReopensTheFormAndCancellingItPutsTheGeneralsBack)
{
    // The snapshot is taken before anything is pushed, so equality at the end means that forming,
    // backing out and cancelling left no trace in the world data. The narrower checks before that
    // comparison tell which part differs when it fails.
    const std::vector<uint8_t> before = SnapshotWorld(b.World());
    const int units = static_cast<int>(b.World().GetUnitList().GetCount());
    issuer.Push(new CPlayerGundanFormCommand(&issuer, b.odaMain));
    issuer.RunPasses(4);
    ASSERT_EQ(kPlayerGundanTypeId, Innermost()->GetTypeId());
    Innermost()->OnNotify(3, 0, 0);  // the prompt's abort button
    issuer.RunPasses(8);
    EXPECT_EQ(2, g_formCalls) << "the form opened again for the same corps";
    EXPECT_EQ(units, static_cast<int>(b.World().GetUnitList().GetCount()));
    EXPECT_TRUE(b.odaMain->HasGeneral(g_first));
    EXPECT_TRUE(b.odaMain->HasGeneral(g_second));
    EXPECT_FALSE(g_first->HasActed()) << "they can still act this turn";
    EXPECT_EQ(before, SnapshotWorld(b.World()));
    EXPECT_FALSE(sink.promptOpen);
}

// Three views of the same rule are held against each other: the orders listed in the table, what
// the choice object enables, and which orders can really be built and pass their own check. A new
// order type has to agree in all three.
TEST_F(PlayerGundan, TheEnabledOrdersAreTheOnesTheCallerBuilds)
{
    CGundanUnitHandle corps = b.odaCorps;
    U(corps).ClearMembersActed();
    // A building site of the other house two cells away.
    CBushouHandle builder = b.AddGeneral(40, "武田", "匠", 5, b.takedaMain);
    // AddGeneral placed him in the castle. He is taken out before joining a unit so that he does
    // not stand in two places; the other generals put into corps below are treated the same way.
    b.takedaMain->RemoveGeneral(builder);
    CNaiseiUnitHandle site = b.AddWorkUnit(b.takedaMain, {builder}, 62, 70);
    // The order, the target on the unit's own cell and the running counter present it as a unit at
    // work on that cell. The text expected further down calls it a castle under construction.
    ToUnitHandle(site)->SetMembersOrder(14);
    ToUnitHandle(site)->SetMembersCellTarget(62, 70);
    ToUnitHandle(site)->SetOrderCounter(5);
    CBushouHandle mate = b.AddGeneral(41, "某", "丁", 3, b.odaMain);
    b.odaMain->RemoveGeneral(mate);
    CGundanUnitHandle partner = b.AddCorps(b.odaMain, {mate}, 60, 73);

    struct Case {
        const char* what;
        CGundanOrderTargets targets;
        std::vector<int> enabled;
        int attackType;  // the order an attack builds, 0 none
    };
    CGundanOrderTargets branch;
    branch.castle = b.odaBranch;
    branch.point = b.odaBranch->GetPosition();
    CGundanOrderTargets building;
    building.naisei = site;
    building.point = CMapPoint(62, 70);
    // Only the point is set here, while the other targets also name a castle, a building unit or a
    // corps. An empty field is thus the one case where an attack builds no order.
    CGundanOrderTargets field;
    field.point = CMapPoint(66, 76);
    CGundanOrderTargets friendCorps;
    friendCorps.corps = partner;
    friendCorps.point = CMapPoint(60, 73);
    // The enabled lists are compared element by element, so they must follow the sequence of
    // kOrderTypes. The last column is the type of the order object built for an attack, which may
    // differ from the one asked for: the building site turns ORDER_ATTACK into ORDER_DESTROY.
    const Case cases[] = {
        // An attack on one's own castle or corps is built, and fails its check.
        {"own branch castle", branch, {ORDER_TRANSPORT, ORDER_MOVE}, ORDER_ATTACK},
        {"enemy building site", building, {ORDER_ATTACK, ORDER_SPLIT, ORDER_MOVE}, ORDER_DESTROY},
        {"open field", field, {ORDER_SPLIT, ORDER_MOVE}, 0},
        {"own corps", friendCorps, {ORDER_ORGANIZE, ORDER_SPLIT, ORDER_MOVE, ORDER_PURSUE}, ORDER_ATTACK},
    };
    for (const Case& c : cases) {
        CGundanOrderChoice choice(corps, c.targets);
        EXPECT_TRUE(choice.UpdateOrders()) << c.what;
        std::vector<int> enabled;
        for (int type : CGundanOrderChoice::kOrderTypes)
            if (choice.IsEnabled(type))
                enabled.push_back(type);
        EXPECT_EQ(c.enabled, enabled) << c.what;
        // The result is null where the target gives nothing to attack, hence the test before
        // GetType. The caller owns the order and deletes it; deleting null does nothing.
        CCommand* attack = MakeGundanOrder(ORDER_ATTACK, nullptr, corps, c.targets);
        EXPECT_EQ(c.attackType, attack ? attack->GetType() : 0) << c.what;
        delete attack;
        for (int type : CGundanOrderChoice::kOrderTypes) {
            CCommand* order = MakeGundanOrder(type, nullptr, corps, c.targets);
            EXPECT_EQ(choice.IsEnabled(type), order && order->ResetAndCheckSubject()) << c.what << " " << type;
            delete order;
        }
    }
    // What the window says stands there.
    struct Described {
        CGundanOrderTargets targets;
        std::string text;
    } const described[] = {
        {branch, std::string("尾張 ") + b.odaBranch->GetFullName()},
        {friendCorps, std::string("織田家軍團 ") + mate->GetFullName()},
        {building, std::string(builder->GetFullName()) + "是正在建築的城。"},
    };
    for (const Described& d : described) {
        CString text;
        EXPECT_TRUE(CGundanOrderChoice(corps, d.targets).FormatTargetText(text));
        EXPECT_EQ(d.text, std::string(text));
    }
    // A cell of the field is named after the nearest castle of its province
    // and the way from there.
    CGundanOrderTargets nearBranch;
    nearBranch.point = b.odaBranch->GetPosition();
    nearBranch.point.Step(3, 0);
    // The cell is assigned to the branch castle's province because the name is looked up among
    // that province's castles. The assertion after it makes sure the branch really is the nearest,
    // or the expected text would name another castle.
    CMapCellHandle(nearBranch.point)->SetCountryId(b.odaBranch->GetCountry()->GetId());
    ASSERT_TRUE(FindNearestCastleInProvince(nearBranch.point).IsEqual(b.odaBranch));
    int a = 0, steps = 0;
    b.odaBranch->GetPosition().GetAxisSteps(nearBranch.point, a, steps);
    CString offset;
    // The expected wording comes from the same helpers as the text under test, so a wrong
    // direction could slip through on both sides. The separate search for the character for east
    // guards against that.
    FormatCompassOffset(a, steps, offset);
    CString text;
    EXPECT_TRUE(CGundanOrderChoice(corps, nearBranch).FormatTargetText(text));
    EXPECT_EQ(std::string(b.odaBranch->GetFullName()) + "的" + std::string(offset), std::string(text));
    EXPECT_NE(std::string::npos, std::string(offset).find("東")) << "three cells east";
    // A corps that has acted can be given nothing: the window does not open.
    U(corps).MarkMembersActed();
    CGundanOrderChoice none(corps, field);
    EXPECT_EQ(0, RunGundanCommandDialog(none));
    EXPECT_EQ(0, g_commandCalls);
    ASSERT_FALSE(sink.popups.empty());
}

TEST_F(PlayerGundan, AMergeCappedAt50000MovesTheFollowersOntoThePartner)
{
    g_merge = true;
    CGundanUnitHandle acting = b.odaCorps;
    U(acting).ClearMembersActed();
    CMapPoint beside = U(acting).GetPosition();
    beside.StepInDirection(1);
    CBushouHandle mate = b.AddGeneral(41, "某", "丁", 3, b.odaMain);
    b.odaMain->RemoveGeneral(mate);
    CGundanUnitHandle partner = b.AddCorps(b.odaMain, {mate}, beside.x, beside.y);
    // Two stocks of 30000 make 60000, 10000 over the cap, so the merge has to ask once and keep
    // 50000. The 700 guns pass over whole, which shows that the cap on rations does not touch the
    // other goods.
    U(acting).SetRations(30000);
    U(partner).SetRations(30000);
    U(acting).SetGuns(700);
    CBushouHandle other = b.AddGeneral(42, "某", "戊", 3, b.odaMain);
    b.odaMain->RemoveGeneral(other);
    CGundanUnitHandle follower = b.AddCorps(b.odaMain, {other}, 90, 120);
    // The follower pursues the corps that is about to disappear. Unless the merge points it at the
    // partner, its target would be a corps that is no longer valid.
    U(follower).SetMembersOrder(ORDER_PURSUE);
    U(follower).SetMembersGundanTarget(acting);

    g_organizeSink = &sink;
    const size_t asked = sink.questions.size();
    sink.yesNoAnswers = {true};  // what is over the cap is left behind
    issuer.Push(new CPlayerGundanOrganizeCommand(&issuer, acting, partner));
    issuer.RunPasses(12);
    g_organizeSink = nullptr;
    EXPECT_EQ(1, g_organizeCalls);
    EXPECT_EQ(0, g_mergeShown.side0) << "the merged sides are shown before the question";
    EXPECT_EQ(3, g_mergeShown.side1);
    EXPECT_EQ(asked, g_mergeShown.questions);
    EXPECT_EQ(asked + 1, sink.questions.size());
    EXPECT_TRUE(sink.yesNoAnswers.empty());
    EXPECT_FALSE(IsValidGundanUnit(acting));
    ASSERT_TRUE(IsValidGundanUnit(partner));
    EXPECT_EQ(3, U(partner).GetMemberCount());
    EXPECT_EQ(50000, U(partner).GetRations());
    EXPECT_EQ(700, U(partner).GetGuns());
    EXPECT_TRUE(U(follower).GetTargetGundan().IsEqual(partner));

    // The player's order phase rebuilds his stored organise and split orders as his own.
    COrderRequest r;
    r.code = ORDER_ORGANIZE;
    r.corps = partner;
    r.unit = ToUnitHandle(partner);
    CCommand* organise = BuildOrderCommand(ORDER_FACTORY_PLAYER_UNIT, r);
    // The cast checks the player's own class and not just the order code. It also covers a failed
    // build, since casting a null pointer gives null.
    EXPECT_NE(nullptr, dynamic_cast<CPlayerGundanOrganizeCommand*>(organise));
    delete organise;
    r.code = ORDER_SPLIT;
    CCommand* split = BuildOrderCommand(ORDER_FACTORY_PLAYER_UNIT, r);
    EXPECT_NE(nullptr, dynamic_cast<CPlayerGundanSplitCommand*>(split));
    delete split;
}

TEST_F(PlayerGundan, ASplitPutsTheNewCorpsOnTheFreeCellClicked)
{
    CGundanUnitHandle corps = b.odaCorps;
    U(corps).ClearMembersActed();
    U(corps).SetRations(900);
    U(corps).SetDirection(2);
    const CMapPoint at = U(corps).GetPosition();
    CBushouList members;
    U(corps).GetMembers(members);
    const CBushouHandle leaving = members.GetTail();
    const int units = static_cast<int>(b.World().GetUnitList().GetCount());

    auto* split = new CPlayerGundanSplitCommand(&issuer, corps, at);
    issuer.Push(split);
    issuer.RunPasses(8);
    ASSERT_EQ(1, g_organizeCalls);
    // After the window is confirmed the command itself must be innermost again, waiting in step
    // 1002 for a cell. Clicks sent earlier would reach another process or step.
    ASSERT_EQ(split, Innermost());
    ASSERT_EQ(1002, split->GetStep());
    CMapPoint free = at;
    free.StepInDirection(0);
    ASSERT_TRUE(split->GetFreeCells().Contains(free));
    Click(CMapPoint(at.x + 5, at.y));  // not beside the point
    issuer.RunPasses(2);
    EXPECT_TRUE(sink.questions.empty());
    // A no reopens the organise window; then the player places it.
    sink.yesNoAnswers = {false, true};
    Click(free);
    issuer.RunPasses(3);
    EXPECT_EQ(2, g_organizeCalls);
    Click(free);
    issuer.RunPasses(6);
    CGundanUnitHandle fresh = CorpsOf(leaving);
    ASSERT_TRUE(IsValidGundanUnit(fresh));
    EXPECT_FALSE(fresh.IsEqual(corps));
    EXPECT_EQ(free, U(fresh).GetPosition());
    // The new corps takes over the direction set on the old one before the split, and further down
    // it is expected to hold no order of its own.
    EXPECT_EQ(2, U(fresh).GetDirection());
    EXPECT_EQ(100, U(fresh).GetRations());
    EXPECT_EQ(800, U(corps).GetRations());
    EXPECT_EQ(1, U(corps).GetMemberCount());
    EXPECT_EQ(0, U(fresh).GetOrderCode());
    EXPECT_EQ(units + 1, static_cast<int>(b.World().GetUnitList().GetCount()));
    EXPECT_FALSE(sink.promptOpen);
}

TEST_F(PlayerGundan, ASplitWhoseWindowIsClosedLeavesNoCorpsBehind)
{
    // With no window registered nothing can confirm the split, so both the number of units and the
    // two members must be as before once the passes have run.
    RegisterGundanOrganizeDialog(nullptr);
    CGundanUnitHandle corps = b.odaCorps;
    U(corps).ClearMembersActed();
    const int units = static_cast<int>(b.World().GetUnitList().GetCount());
    issuer.Push(new CPlayerGundanSplitCommand(&issuer, corps, U(corps).GetPosition()));
    issuer.RunPasses(10);
    EXPECT_EQ(units, static_cast<int>(b.World().GetUnitList().GetCount()));
    EXPECT_EQ(2, U(corps).GetMemberCount());
}

}  // namespace
