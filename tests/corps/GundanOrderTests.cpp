// Corps orders over several turns: the order is built again every turn from
// the members' stored order by the order phase's factory, walks one leg, and
// carries out its work next to (or on) its target.
#include "commands/OrderPhaseProcess.h"
#include "map/KensetsuWork.h"
#include "commands/OrderCodes.h"
#include "corps/GundanCommand.h"
#include "corps/GundanDestroyCommand.h"
#include "corps/GundanMoveCommand.h"
#include "corps/GundanTransportCommand.h"
#include "records/GundanSoldiers.h"
#include "corps/ReturnToShiroCommand.h"
#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/GundanUnitListEx.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldFile.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Plays corps orders in a small standard world and checks where the corps stand, which order their
// members still hold, and what became of soldiers, goods and merit. A test pushes a command on the
// issuer and runs passes; for a later turn it clears the members' acted marks, rebuilds the
// command from their stored order and runs that. The sink takes the place of the display and
// records the walks and portraits offered to it. Fixtures for generals going home and for castle
// sites build on the same world, while the plain tests make worlds of their own.
class GundanOrders : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }

    // The handle is dereferenced without a check, so a loop in which the corps may be broken up
    // tests IsValidGundanUnit in its condition, before the next call here.
    CUnit& U(CGundanUnitHandle corps) { return *ToUnitHandle(corps).Get(); }

    // Pass a command made with new and don't delete it afterwards. Commands that are only checked
    // get a null issuer instead and live on the stack or are deleted by the test. The twelve
    // passes are a fixed allowance, not a wait for the command to finish.
    void Run(CCommand* command)
    {
        issuer.Push(command);
        issuer.RunPasses(12);
    }
    // The command the post-turn phase builds from the corps' stored order.
    CCommand* Rebuilt(CGundanUnitHandle corps)
    {
        COrderRequest request;
        request.phase = &issuer;
        // Null means the corps has no order it can carry on. Tests that expect one assert on the
        // result before they run it.
        if (!PreparePostTurnUnitOrder(ToUnitHandle(corps), corps->GetShiro(), request))
            return nullptr;
        return BuildOrderCommand(ORDER_FACTORY_POST_TURN_UNIT, request);
    }
    // A new turn: nobody has acted yet.
    void NextTurn(CGundanUnitHandle corps) { U(corps).ClearMembersActed(); }

    // Adds a new general on each call, so a test that wants several corps gives each its own id.
    // His soldiers are set before the corps is formed from him.
    CGundanUnitHandle TakedaCorps(int id, int x, int y, int soldiers = 300)
    {
        CBushouHandle g = b.AddGeneral(id, "山本", "勘助", 2, b.takedaMain);
        b.takedaMain->RemoveGeneral(g);
        g->SetSoldiers(soldiers);
        return b.AddCorps(b.takedaMain, {g}, x, y);
    }

    WorldBuilder b;
    RecordingSink sink;
    // The scope is built from the sink and the issuer from the log, so each must stay declared
    // after the member it uses.
    ScopedSink scoped{sink};
    Log log;
    TestIssuer issuer{log};
};

TEST_F(GundanOrders, AMoveWalksLegByLegAndKeepsItsTargetFromTurnToTurn)
{
    CGundanUnitHandle corps = b.odaCorps;
    const CMapPoint target(60, 150);
    // Distances to the target measure progress, since the exact cells of each leg depend on the
    // route and the map.
    const int start = U(corps).GetPosition().Distance(target);
    Run(new CGundanMoveCommand(&issuer, corps, target));
    std::vector<int> left = {U(corps).GetPosition().Distance(target)};
    ASSERT_LT(left.back(), start) << "the first leg";
    EXPECT_GT(left.back(), 0) << "too far for one turn";
    // 39 is the code a corps move leaves with the members. It stays while there is way to go and
    // turns to 0 on arrival, which is also what ends the loop below.
    EXPECT_EQ(39, U(corps).GetOrderCode());
    EXPECT_EQ(target, U(corps).GetTarget()) << "the target stays with the members";
    EXPECT_TRUE(U(corps).HasActed());
    EXPECT_FALSE(sink.unitWalked.empty()) << "the leg was offered to the map as a walk";

    for (int turn = 0; turn < 10 && U(corps).GetOrderCode() == 39; ++turn) {
        NextTurn(corps);
        CCommand* again = Rebuilt(corps);
        ASSERT_NE(nullptr, again) << "turn " << turn;
        Run(again);
        left.push_back(U(corps).GetPosition().Distance(target));
        // Only legs that leave the order standing must get closer. The arriving turn clears the
        // order and is judged by the exact cell after the loop.
        if (U(corps).GetOrderCode() == 39) {
            ASSERT_LT(left.back(), left[left.size() - 2]) << "every leg gets closer";
        }
    }
    EXPECT_EQ(target, U(corps).GetPosition()) << "a cell target is reached only on the cell";
    EXPECT_EQ(0, U(corps).GetOrderCode()) << "arrived: the order is done";
    // The list holds one entry for the first leg and one for each rebuilt turn, so three entries
    // mean at least two turns ran from the stored order alone.
    EXPECT_GE(left.size(), 3u) << "several turns";
}

TEST_F(GundanOrders, AShownWalkPlacesTheCorpsOnlyWhenItsOwnWalkEnds)
{
    // With this set the sink claims to show the walk, so the command has to wait for the end
    // notice instead of placing the corps at once.
    sink.unitWalks = true;
    CGundanUnitHandle corps = b.odaCorps;
    const CMapPoint from = U(corps).GetPosition();
    const CMapPoint target(60, 150);
    issuer.Push(new CGundanMoveCommand(&issuer, corps, target));
    issuer.RunPasses(6);
    EXPECT_EQ(from, U(corps).GetPosition()) << "the corps waits for its picture";
    // The same six passes that changed nothing before now move the corps, so it is the notice that
    // releases it and not the passing of time.
    issuer.PostNotify(0x8005, 12, 0);
    issuer.RunPasses(6);
    EXPECT_NE(from, U(corps).GetPosition());
    EXPECT_TRUE(U(corps).GetPosition().IsValid());

    // An end notice with no walk of its own under way moves nothing.
    const CMapPoint here = U(corps).GetPosition();
    // This command was never pushed or stepped, so it has no walk that the notice could end.
    CGundanMoveCommand idle(nullptr, corps, target);
    idle.OnNotify(0x8005, 12, 0);
    EXPECT_EQ(here, U(corps).GetPosition());
}

// A pursuit stores the quarry itself and not a cell, which is why each rebuilt command heads for
// the quarry's present place. Unlike a move, its code 4 outlasts reaching the target.
TEST_F(GundanOrders, APursuitFollowsAMovingCorpsAndKeepsItsOrder)
{
    CGundanUnitHandle hunter = b.odaCorps;
    CGundanUnitHandle quarry = TakedaCorps(30, 60, 120);
    Run(new CGundanPursueCommand(&issuer, hunter, quarry));
    EXPECT_EQ(4, U(hunter).GetOrderCode());
    EXPECT_TRUE(U(hunter).GetTargetGundan().IsEqual(quarry));
    const int gap = U(hunter).GetPosition().Distance(U(quarry).GetPosition());
    // If the first leg had already caught the quarry, the turns below would show nothing about
    // following it.
    ASSERT_GT(gap, 1);

    // The quarry moves off; next turn the hunter heads for where it is now.
    U(quarry).SetMapPosition(U(hunter).GetPosition().x + 2, U(hunter).GetPosition().y + 14);
    // A step distance of 1 means the hunter stands beside the quarry, which is as close as a
    // pursuit goes; it does not enter the quarry's cell.
    for (int turn = 0; turn < 6 && GetStepDistance(U(hunter).GetPosition(), U(quarry).GetPosition()) != 1; ++turn) {
        NextTurn(hunter);
        CCommand* again = Rebuilt(hunter);
        ASSERT_NE(nullptr, again);
        Run(again);
    }
    EXPECT_EQ(1, GetStepDistance(U(hunter).GetPosition(), U(quarry).GetPosition()));
    EXPECT_EQ(4, U(hunter).GetOrderCode()) << "a pursuit goes on after it catches up";
    EXPECT_TRUE(U(hunter).GetTargetGundan().IsEqual(quarry));

    // Next to the quarry: the player's own check refuses, the rebuilt one does not.
    NextTurn(hunter);
    CGundanPursueCommand checked(nullptr, hunter, quarry);
    EXPECT_FALSE(checked.Check());
    EXPECT_EQ(3052, checked.GetFailureCode());
    // The trailing 0 leaves out the check that the player's command makes, so standing beside the
    // quarry is no failure. A corps pursuing itself is still refused, as the next case shows with
    // 3110.
    CGundanPursueCommand rebuilt(nullptr, hunter, quarry, 0);
    EXPECT_TRUE(rebuilt.Check());
    CGundanPursueCommand self(nullptr, hunter, hunter, 0);
    EXPECT_FALSE(self.Check());
    EXPECT_EQ(3110, self.GetFailureCode());
}

// Entering a castle ends the corps as a unit: its generals join the castle's roster with their
// orders cleared, and an ownerless castle passes to their house.
TEST_F(GundanOrders, ACorpsEntersACastleAndAnEmptyOneBecomesItsHouses)
{
    b.AddProvince(2, "美濃");
    CShiroHandle empty = b.AddCastle(10, "空城", 60, 76);
    ASSERT_TRUE(empty->IsEmpty());
    CGundanUnitHandle corps = b.odaCorps;
    CBushouList members;
    // The members are copied out first because the corps no longer exists when their whereabouts
    // are checked.
    U(corps).GetMembers(members);
    for (int turn = 0; turn < 4 && IsValidGundanUnit(corps); ++turn) {
        NextTurn(corps);
        // Only the first turn names the castle. Later turns must find it again through the target
        // stored with the members.
        Run(turn == 0 ? new CGundanMoveCommand(&issuer, corps, empty) : Rebuilt(corps));
    }
    EXPECT_FALSE(IsValidGundanUnit(corps)) << "the corps has gone into the castle";
    EXPECT_TRUE(empty->GetOwner().IsEqual(b.oda));
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle g = members.GetNext(pos);
        EXPECT_TRUE(empty->HasGeneral(g));
        EXPECT_EQ(0, g->GetOrder());
    }
}

// Checks targets without running anything. An occupied cell is refused only when it is right
// beside the corps; two cells off it passes, as its occupant may have left by the time the corps
// gets there.
TEST_F(GundanOrders, AMoveIsCheckedAgainstItsTarget)
{
    CGundanUnitHandle corps = b.odaCorps;
    const CMapPoint at = U(corps).GetPosition();
    CMapPoint beside = at;
    beside.StepInDirection(1);
    CMapPoint twoAway = beside;
    twoAway.StepInDirection(1);
    TakedaCorps(30, beside.x, beside.y);
    CGundanUnitHandle other = TakedaCorps(31, twoAway.x, twoAway.y);
    (void)other;
    // A row with code -1 and no text is expected to pass. A refusal is known either by its code,
    // such as 3052, or by a text of its own with the code left at -1.
    struct {
        const char* what;
        CCommand* command;
        int code;
        const char* text;
    } const cases[] = {
        {"beside, occupied", new CGundanMoveCommand(nullptr, corps, beside), 3052, nullptr},
        {"two cells off, occupied", new CGundanMoveCommand(nullptr, corps, twoAway), -1, nullptr},
        {"another house's castle", new CGundanMoveCommand(nullptr, corps, b.takedaMain), 3056, nullptr},
        {"no cell", new CGundanMoveCommand(nullptr, corps, CMapPoint(-1, -1)), -1, "對象座標無效"},
        {"no corps", new CGundanMoveCommand(nullptr, CGundanUnitHandle(), beside), -1, "軍團未設定"},
    };
    for (const auto& c : cases) {
        const bool passed = c.command->Check();
        EXPECT_EQ(c.code == -1 && !c.text, passed) << c.what;
        EXPECT_EQ(c.code, c.command->GetFailureCode()) << c.what;
        CString text;
        if (c.text) {
            c.command->GetFailureText(text);
            EXPECT_STREQ(c.text, text) << c.what;
        }
        // With a null issuer nothing else takes these commands over, so the table's loop frees
        // them.
        delete c.command;
    }
}

// The branch starts with 49000 gold and is sent 3000, so only 1000 fits under the cap of 50000.
// Rations go from 100 to 2100, and 400 of the 1000 soldiers sent are added to the branch.
TEST_F(GundanOrders, ATransportDeliversItsGoodsAndItsGeneralsGoHome)
{
    b.odaMain->SetSoldiers(3000);
    b.odaMain->SetGold(5000);
    b.odaMain->SetRations(5000);
    b.odaBranch->SetGold(49000);
    b.odaBranch->SetRations(100);
    const int branchSoldiers = b.odaBranch->GetSoldiers();
    CGundanGoods goods(3000, 2000, 0, 0, 1000);
    auto* transport = new CGundanTransportCommand(&issuer, goods, b.odaOfficer, b.odaBranch);
    // The constructor already forms the corps, so the test can take hold of it before the command
    // runs.
    CGundanUnitHandle corps = transport->GetGundanUnit();
    ASSERT_TRUE(IsValidGundanUnit(corps));
    const int merit = b.odaOfficer->GetMerit();
    // Worked out before the run, while the command is still at hand, and from what can arrive:
    // 1000 gold and not the 3000 loaded.
    const int expectedMerit = transport->GetDeliveryMerit(1000, 2000, 0, 0, 400);
    for (int turn = 0; turn < 5 && IsValidGundanUnit(corps); ++turn) {
        NextTurn(corps);
        Run(turn == 0 ? transport : Rebuilt(corps));
    }
    EXPECT_FALSE(IsValidGundanUnit(corps)) << "the corps is broken up";
    EXPECT_EQ(50000, b.odaBranch->GetGold()) << "what goes past the cap is lost";
    EXPECT_EQ(2100, b.odaBranch->GetRations());
    EXPECT_EQ(branchSoldiers + 400, b.odaBranch->GetSoldiers()) << "the porters stay";
    EXPECT_EQ(merit + expectedMerit, b.odaOfficer->GetMerit()) << "merit for what arrived";
    EXPECT_TRUE(b.odaOfficer->GetCastle().IsEqual(b.odaMain)) << "he goes back to his own castle";
    EXPECT_FALSE(b.odaBranch->HasGeneral(b.odaOfficer));
}

// Merit joins a goods factor and a distance factor, each at most 30, as (goods + 4 * distance) /
// 11 rounded up. One goods step over the full distance gives (1 + 120 + 10) / 11 = 11 in whole
// numbers, and both at 30 give (30 + 120 + 10) / 11 = 14.
TEST_F(GundanOrders, DeliveryMeritThresholdsAndRefusedTargets)
{
    CShiroHandle distant = b.AddCastle(2, "遠城", 50, 160, b.oda);
    CGundanTransportCommand toFar(nullptr, b.odaCorps, distant);
    CGundanTransportCommand toNear(nullptr, b.odaCorps, b.odaBranch);
    // The distance factor is a third of the way between the castles, so the way must be at least
    // 90 for the capped value 30 used below. It counts from the corps' home castle and not from
    // where the corps stands.
    ASSERT_GE(b.odaMain->GetPosition().Distance(distant->GetPosition()) / 3, 30);
    const int close = b.odaMain->GetPosition().Distance(b.odaBranch->GetPosition());
    // 1599 falls just short of the first goods step, and a goods factor of 0 gives no merit at
    // all, however long the way.
    EXPECT_EQ(0, toFar.GetDeliveryMerit(1599, 0, 0, 0, 0)) << "below 1600 weighted";
    EXPECT_EQ((1 + 4 * 30 + 10) / 11, toFar.GetDeliveryMerit(1600, 0, 0, 0, 0));
    EXPECT_EQ(14, toFar.GetDeliveryMerit(50000, 50000, 50000, 50000, 50000)) << "both factors stop at 30";
    // A way of less than 3 makes the distance factor 0, and then the merit is 0 too instead of the
    // rounded-up 1.
    EXPECT_EQ(close / 3 > 0 ? (1 + 4 * (close / 3) + 10) / 11 : 0, toNear.GetDeliveryMerit(1600, 0, 0, 0, 0));

    // An invalid castle and the corps' own castle are refused by text with code -1, another
    // house's castle by code 3056.
    struct {
        CShiroHandle to;
        int code;
        const char* text;
    } const refused[] = {
        {CShiroHandle(), -1, "輸送目標無效。"},
        {b.odaMain, -1, "不能輸送至所屬城。"},
        {b.takedaMain, 3056, nullptr},
    };
    for (const auto& r : refused) {
        CGundanTransportCommand t(nullptr, b.odaCorps, r.to);
        EXPECT_FALSE(t.Check());
        EXPECT_EQ(r.code, t.GetFailureCode());
        CString text;
        t.GetFailureText(text);
        if (r.text) {
            EXPECT_STREQ(r.text, text);
        }
    }
}

// A sink that runs something while a corps walks, as the rest of the game
// may change the world between an order's check and its arrival.
class WalkHookSink : public RecordingSink {
public:
    // May stay unset, in which case the sink only records. Calling an empty std::function would
    // throw, hence the test before the call.
    std::function<void()> onWalk;
    // The hook runs before the walk is recorded, and the base's answer is returned unchanged, so
    // the order sees the same display behaviour as with a plain RecordingSink.
    bool AnimateMapUnit(int unitId, const CMapPointList& route) override
    {
        if (onWalk)
            onWalk();
        return RecordingSink::AnimateMapUnit(unitId, route);
    }
};

TEST_F(GundanOrders, ATransportWhoseHomeIsGoneGoesToTheNearestCastleOfItsHouse)
{
    WalkHookSink hooked;
    // Replaces the fixture's sink for this test. The hooked sink is declared first so that it
    // outlives the scope that refers to it.
    ScopedSink scope(hooked);
    b.odaMain->SetSoldiers(3000);
    b.odaMain->SetGold(1000);
    CGundanGoods goods(1000, 0, 0, 0, 600);
    auto* transport = new CGundanTransportCommand(&issuer, goods, b.odaOfficer, b.odaBranch);
    CGundanUnitHandle corps = transport->GetGundanUnit();
    ASSERT_TRUE(IsValidGundanUnit(corps));
    const int gold = b.odaBranch->GetGold();
    // Four cells short of the branch leaves a walk to make, and without a walk the hook would not
    // run. It is also near enough to arrive within the single Run below.
    U(corps).SetMapPosition(b.odaBranch->GetPosition().x, b.odaBranch->GetPosition().y + 4);
    // The main castle is lost to the map while the goods are under way.
    b.odaOfficer->SetServedLord(b.odaHead);
    // Runs after the order has passed its check, so the loss of the home castle has to be dealt
    // with on arrival. The lord he serves, set just above, still ties him to the house once his
    // castle is null.
    hooked.onWalk = [&] {
        b.odaMain->RemoveUnit(ToUnitHandle(corps));
        b.odaOfficer->SetCastle(NullShiroHandle);
    };
    Run(transport);
    EXPECT_FALSE(IsValidGundanUnit(corps));
    EXPECT_EQ(gold + 1000, b.odaBranch->GetGold());
    EXPECT_TRUE(b.odaOfficer->GetCastle().IsEqual(b.odaBranch)) << "the house's nearest castle";
}

// The muster picks the generals with the lowest keys. Sorted, the keys are 330, 550, 880, 990 and
// 1210, so the generals at indexes 3, 0 and 2 go out and the two highest stay in.
TEST_F(GundanOrders, TheMusterTakesSoldiersFromTheCastleAndGivesThemBack)
{
    b.AddProvince(3, "近江");
    CShiroHandle castle = b.AddCastle(15, "岐阜", 90, 100, b.oda);
    castle->SetSoldiers(1500);
    const int merits[] = {5, 11, 8, 3, 9};  // keys 550, 1210, 880, 330, 990 with battle 0
    std::vector<CBushouHandle> g;
    for (int i = 0; i < 5; ++i) {
        g.push_back(b.AddGeneral(60 + i, "某", "乙", 1, castle));
        g.back()->SetMerit(merits[i]);
        g.back()->SetBattle(0);
    }
    CBushouHandle busy = b.AddGeneral(65, "某", "丙", 1, castle);
    // Merit 0 would give him the lowest key and the first place, so only his acted mark can keep
    // him out.
    busy->SetMerit(0);
    busy->SetActed();

    CGundanStayCommand musterCommand(nullptr, castle);
    CGundanStayCommand* muster = &musterCommand;
    ASSERT_TRUE(muster->Check());
    // Unlike the transport, whose corps exists once it is constructed, the muster is checked and
    // stepped here before its corps is asked for.
    muster->Step();
    CGundanUnitHandle corps = muster->GetGundanUnit();
    ASSERT_TRUE(IsValidGundanUnit(corps));
    EXPECT_EQ(3, U(corps).GetMemberCount());
    for (int i : {0, 2, 3})
        EXPECT_TRUE(U(corps).IsMember(g[i])) << "key " << merits[i] * 110;
    EXPECT_FALSE(U(corps).IsMember(busy)) << "a general who has acted stays in";
    EXPECT_EQ(900 + 600, GetGundanUnitSoldiers(corps));
    EXPECT_EQ(0, castle->GetSoldiers()) << "the soldiers left the castle";

    // Undoes the muster completely: the unit is gone, the castle has its 1500 soldiers again and
    // the three generals are back on its roster.
    ASSERT_TRUE(muster->ReturnToCastle());
    EXPECT_FALSE(IsValidGundanUnit(corps));
    EXPECT_EQ(1500, castle->GetSoldiers()) << "and came back";
    for (int i : {0, 2, 3})
        EXPECT_TRUE(castle->HasGeneral(g[i]));

    CShiroHandle bare = b.AddCastle(16, "空", 95, 100, b.oda);
    // One command is checked three times as the castle changes, and each check replaces the
    // earlier failure code: 7030 with no general, 7031 with one who has acted, 8070 once he is
    // free to act.
    CGundanStayCommand none(nullptr, bare);
    EXPECT_FALSE(none.Check());
    EXPECT_EQ(7030, none.GetFailureCode());
    CBushouHandle tired = b.AddGeneral(66, "某", "丁", 1, bare);
    tired->SetActed();
    EXPECT_FALSE(none.Check());
    EXPECT_EQ(7031, none.GetFailureCode());
    tired->ClearActed();
    EXPECT_FALSE(none.Check());
    EXPECT_EQ(8070, none.GetFailureCode());
}

// Follows a single general on his way back to a castle. His command comes from the general's own
// factory, and his progress is kept in a counter and not in a position on the map.
class ReturnHome : public GundanOrders {
protected:
    // The retainer out on an errand at the cell, his counter at 0.
    void SendOut(const CMapPoint& at)
    {
        // He moves from the castle's roster to its arrived list, so the castle still counts him as
        // its own although HasGeneral no longer finds him there.
        b.odaMain->RemoveGeneral(b.odaRetainer);
        b.odaMain->AddArrivedGeneral(b.odaRetainer);
        b.odaRetainer->SetOrder(40);
        b.odaRetainer->SetMapCellTarget(at.x, at.y);
        b.odaRetainer->SetOrderCounter(0);
    }
    // Turns until he is home (or the limit).
    int TurnsHome(CShiroHandle home)
    {
        // Returns the turn on which he got home, counted from 1, or -1 when ten turns were not
        // enough. -2 means he had no order left to prepare; callers that only need success test
        // for a result above 0.
        for (int turn = 1; turn <= 10; ++turn) {
            b.odaRetainer->ClearActed();
            COrderRequest request;
            request.phase = &issuer;
            if (!PrepareBushouOrder(b.odaRetainer, request))
                return -2;
            Run(BuildOrderCommand(ORDER_FACTORY_BUSHOU, request));
            if (home->HasGeneral(b.odaRetainer))
                return turn;
        }
        return -1;
    }
};

TEST_F(ReturnHome, HeArrivesWhenHisCounterCoversTheWay)
{
    const CMapPoint home = b.odaMain->GetPosition();
    CMapPoint away = home;
    for (int i = 0; i < 12; ++i)
        away.StepInDirection(1);
    // The expected turns rest on twelve steps in one direction being a distance of 12, so that is
    // settled first.
    ASSERT_EQ(12, away.Distance(home));
    SendOut(away);
    const int pace = GetOrderPace(40);
    ASSERT_GT(pace, 0);
    // Each cell of the way costs 2 on the counter, so 12 cells need 24, divided by the pace and
    // rounded up. A pace of 5, for example, would take (24 + 4) / 5 = 5 turns.
    EXPECT_EQ((24 + pace - 1) / pace, TurnsHome(b.odaMain));
    EXPECT_EQ(0, b.odaRetainer->GetOrder());
    EXPECT_TRUE(sink.portraits.empty()) << "a computer house's general comes home silently";

    // A player's general standing at his castle is home at once, and says so.
    b.oda->SetPlayer();
    SendOut(home);
    // No way to cover still costs one turn, because the order has to run once to bring him in.
    EXPECT_EQ(1, TurnsHome(b.odaMain));
    ASSERT_EQ(1u, sink.portraits.size());
    EXPECT_EQ(b.odaRetainer->GetId(), sink.portraits[0].id);
}

TEST_F(ReturnHome, AGeneralWhoseCastleIsGoneGoesToTheNearestCastleOfHisHouse)
{
    // He stands on the branch castle's own cell, which makes it the nearest castle without doubt.
    SendOut(b.odaBranch->GetPosition());
    // His castle is gone while he is out; the lord he serves is still Oda's.
    b.odaMain->RemoveArrivedGeneral(b.odaRetainer);
    b.odaRetainer->SetServedLord(b.odaHead);
    b.odaRetainer->SetCastle(NullShiroHandle);
    EXPECT_GT(TurnsHome(b.odaBranch), 0);
    EXPECT_TRUE(b.odaRetainer->GetCastle().IsEqual(b.odaBranch));
    EXPECT_FALSE(b.odaMain->HasGeneral(b.odaRetainer));
}

// Adds a Takeda castle site, run by a single builder, two cells away from the Oda corps.
class DestroySite : public GundanOrders {
protected:
    void SetUp() override
    {
        // The base set-up must come first, since everything below uses the world it builds.
        GundanOrders::SetUp();
        builder = b.AddGeneral(40, "高木", "昌信", 2, b.takedaMain);
        b.takedaMain->RemoveGeneral(builder);
        builder->SetIntelligence(80);
        builder->SetCommand(70);
        // Two steps leave one free cell between corps and site, so the corps has to walk before it
        // can act.
        CMapPoint site = U(b.odaCorps).GetPosition();
        site.StepInDirection(1);
        site.StepInDirection(1);
        works = b.AddWorkUnit(b.takedaMain, {builder}, site.x, site.y);
        CUnit& w = *ToUnitHandle(works).Get();
        // 14 is the order that marks a unit as building a castle. With any other work, such as 15,
        // the site is no target.
        w.SetMembersOrder(14);
        w.SetMembersCellTarget(site.x, site.y);
        // Little work is left, so a site that is set back to the full amount can be told from one
        // that was never touched.
        w.SetOrderCounter(5);
        w.SetWorkProgress(300);
    }
    void SetSoldiers(int total)
    {
        CBushouList members;
        U(b.odaCorps).GetMembers(members);
        const int n = static_cast<int>(members.GetCount());
        int i = 0;
        // Shares the total evenly and gives the remainder to the first member: 601 over two
        // members becomes 301 and 300. The body moves pos on, the loop header only the index.
        for (POSITION pos = members.GetHeadPosition(); pos; ++i)
            members.GetNext(pos)->SetSoldiers(total / n + (i == 0 ? total % n : 0));
    }
    CBushouHandle builder;
    CNaiseiUnitHandle works;
};

TEST_F(DestroySite, TheChanceStaysBetween5And95)
{
    // The rows fit a tenth of the soldiers less 50, held between 5 and 95: 600 gives 60 - 50 = 10,
    // 3000 would give 250 and stops at 95, and 400 would give -10 and is raised to 5.
    const int rows[][2] = {{3000, 95}, {600, 10}, {400, 5}};
    for (const auto& r : rows) {
        SetSoldiers(r[0]);
        CGundanDestroyCommand d(nullptr, b.odaCorps, works);
        EXPECT_EQ(r[1], d.GetSuccessChance()) << r[0];
    }
    CGundanDestroyCommand none(nullptr, b.odaCorps, CNaiseiUnitHandle());
    // Without a site the chance is 0 and not the lower limit of 5.
    EXPECT_EQ(0, none.GetSuccessChance());
    EXPECT_FALSE(none.Check());

    // An ally's site is no target, nor a unit at other work.
    b.oda->SetAlliance(b.takeda);
    CGundanDestroyCommand ally(nullptr, b.odaCorps, works);
    EXPECT_FALSE(ally.Check());
    CString text;
    ally.GetFailureText(text);
    EXPECT_STREQ("不能破壞我方的築城工程。", text);
    // The alliance ends before the next case, so that the other work is the only reason left to
    // refuse.
    b.oda->BreakAlliance(b.takeda);
    ToUnitHandle(works)->SetMembersOrder(15);
    CGundanDestroyCommand other(nullptr, b.odaCorps, works);
    EXPECT_FALSE(other.Check());
    other.GetFailureText(text);
    EXPECT_STREQ("不是正在築城的地形", text);
}

TEST_F(DestroySite, TheSameSeedGivesTheSameOutcome)
{
    // Outcomes for one seed are found once, then replayed.
    std::vector<int> outcomes;
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            // A fresh world for each seed and pass, so nothing an earlier attempt changed can
            // reach the next one.
            WorldBuilder w;
            w.BuildStandard();
            CBushouHandle g = w.AddGeneral(40, "高木", "昌信", 2, w.takedaMain);
            w.takedaMain->RemoveGeneral(g);
            g->SetIntelligence(80);
            g->SetCommand(70);
            CMapPoint site = ToUnitHandle(w.odaCorps)->GetPosition();
            site.StepInDirection(1);
            CNaiseiUnitHandle unit = w.AddWorkUnit(w.takedaMain, {g}, site.x, site.y);
            CUnit& u = *ToUnitHandle(unit).Get();
            u.SetMembersOrder(14);
            u.SetMembersCellTarget(site.x, site.y);
            u.SetOrderCounter(5);
            u.SetWorkProgress(300);
            CBushouList members;
            ToUnitHandle(w.odaCorps)->GetMembers(members);
            members.GetHead()->SetSoldiers(900);  // chance 90 - 50 = 40
            Log l;
            TestIssuer root(l);
            // Seeded only after the world is ready, so building it cannot use up numbers and both
            // passes begin the order at the same point of the sequence.
            CRandomSeedScope scope(seed);
            root.Push(new CGundanDestroyCommand(&root, w.odaCorps, unit));
            root.RunPasses(12);
            // Set back: the work left is a whole castle's again; what the
            // site shows as done stays.
            const bool setBackToStart = u.GetOrderCounter() == GetKensetsuWorkAmount(site, 16)
                                        && u.GetWorkProgress() == 300;
            // 0 means the site is gone, 1 that it was set back to the full amount of work, and 2
            // anything else. A 2 would make the sum below fall short of 12.
            const int result = IsValidNaiseiUnit(unit) ? (setBackToStart ? 1 : 2) : 0;
            if (pass == 0)
                outcomes.push_back(result);
            else
                EXPECT_EQ(outcomes[seed - 1], result) << "seed " << seed;
        }
    }
    int destroyed = 0, setBack = 0;
    for (int o : outcomes) {
        destroyed += o == 0;
        setBack += o == 1;
    }
    EXPECT_EQ(12, destroyed + setBack) << "the corps stood beside the site and tried each time";
    // Twelve seeds must show both outcomes. A change in how many random numbers the order draws,
    // or when, can shift the results and upset this even if the rules stay the same.
    EXPECT_GT(destroyed, 0);
    EXPECT_GT(setBack, 0);
}

TEST(GundanTarget, KindsDecodeWithinTheirLimits)
{
    WorldBuilder b;
    b.BuildStandard();
    CGundanTarget t;
    int code = 0, hold = 0;
    COrderTarget target;
    // 319 is the last castle number accepted. With 320 the refusal is looked for in Decode, so the
    // result of Set alone is not relied on.
    EXPECT_TRUE(t.Set(CGundanTarget::AttackCastle, 319));
    EXPECT_TRUE(t.Decode(code, target, hold));
    EXPECT_EQ(1, code);
    t.Set(CGundanTarget::AttackCastle, 320);
    EXPECT_FALSE(t.Decode(code, target, hold)) << "no castle 320";
    t.Set(CGundanTarget::MoveCell, 34000);
    EXPECT_FALSE(t.Decode(code, target, hold));
    // A hold decodes to the same code 39 as a move, and only the hold value of 1 tells the two
    // apart.
    t.Set(CGundanTarget::Hold, CMapPoint(3, 4).GetIndex());
    EXPECT_TRUE(t.Decode(code, target, hold));
    EXPECT_EQ(39, code);
    EXPECT_EQ(1, hold);
    EXPECT_EQ(CMapPoint(3, 4), target.cell);

    // A pursuit cell means no order: written into the members it clears theirs.
    CUnit& corps = *ToUnitHandle(b.odaCorps).Get();
    // The members get an order first, so that the 0 found afterwards shows it was cleared and not
    // merely absent.
    corps.SetMembersOrder(39);
    t.Set(CGundanTarget::PursueCell, 100);
    EXPECT_FALSE(t.Decode(code, target, hold));
    EXPECT_FALSE(t.ApplyToMembers(b.odaCorps));
    EXPECT_EQ(0, corps.GetOrderCode());
    EXPECT_FALSE(CGundanTarget().IsValid());
    t.Set(12, 0);
    EXPECT_FALSE(t.IsValid());
}

TEST(GundanTarget, AKeptOrderKeepsTheTargetTheMembersStored)
{
    WorldBuilder b;
    b.BuildStandard();
    Log log;
    TestIssuer issuer(log);
    CUnit& corps = *ToUnitHandle(b.odaCorps).Get();
    corps.SetMembersOrder(39);
    corps.SetMembersCellTarget(60, 150);
    // The order is made with another cell, but kept: the stored one stands.
    auto* move = new CGundanMoveCommand(&issuer, b.odaCorps, CMapPoint(60, 72));
    // Set before the command is pushed. Otherwise the run would store the command's own cell with
    // the members, as the first move test shows.
    move->SetKeepOrder(1);
    issuer.Push(move);
    issuer.RunPasses(12);
    EXPECT_EQ(39, corps.GetOrderCode());
    EXPECT_EQ(CMapPoint(60, 150), corps.GetTarget());
}

TEST(GundanCells, StepDistanceAndFacing)
{
    WorldBuilder b;
    b.BuildStandard();
    const CMapPoint a(40, 40);
    CMapPoint n = a;
    n.StepInDirection(2);
    EXPECT_EQ(1, GetStepDistance(a, n));
    EXPECT_EQ(0, GetStepDistance(a, a));
    // The largest int stands for a pair with no step distance, be it an invalid cell or a closed
    // edge, so a test for exactly 1 fails for it.
    EXPECT_EQ(0x7FFFFFFF, GetStepDistance(a, CMapPoint(-1, 0)));
    CMapCellHandle cell;
    b.World().GetMapCell(a, cell);
    // Clears bit 2 of the four edge bits, leaving 0x0B. That is the edge in direction 2, the one
    // between a and n, so the pair that was one step apart just now no longer is.
    cell->SetEdges(0x0F & ~(1 << 2));
    EXPECT_EQ(0x7FFFFFFF, GetStepDistance(a, n)) << "an edge it cannot cross";

    CGundanMoveCommand move(nullptr, b.odaCorps, a);
    CUnit& corps = *ToUnitHandle(b.odaCorps).Get();
    corps.SetDirection(3);
    CMapPointList route;
    route.AddTail(a);
    // Facing needs a pair of points. With a single one there is no direction to take, so the 3 set
    // above must survive.
    move.FaceAlongRoute(route);
    EXPECT_EQ(3, corps.GetDirection()) << "one point: unchanged";
    route.AddTail(n);
    move.FaceAlongRoute(route);
    EXPECT_EQ(2, corps.GetDirection()) << "a step down-left";
}

// The first corps' post-turn order as the turn runs it: where it stands
// afterwards and its order, or "none" when it has none to carry on.
std::string PostTurnOfTheCorps(TestIssuer& issuer)
{
    // Looks the corps up afresh on each call, because the loaded world has a corps of its own and
    // a handle kept from the first world would not do. The list must not be empty; the loop over
    // the loaded world asserts that first.
    CGundanUnitList all;
    all.CollectAll();
    CGundanUnitHandle corps = all.GetHead();
    ToUnitHandle(corps)->ClearMembersActed();
    COrderRequest request;
    request.phase = &issuer;
    if (!PreparePostTurnUnitOrder(ToUnitHandle(corps), corps->GetShiro(), request))
        return "none";
    issuer.Push(BuildOrderCommand(ORDER_FACTORY_POST_TURN_UNIT, request));
    issuer.RunPasses(12);
    const CMapPoint p = ToUnitHandle(corps)->GetPosition();
    return std::to_string(p.x) + "," + std::to_string(p.y) + " order " +
           std::to_string(ToUnitHandle(corps)->GetOrderCode());
}

// A save taken while a corps is under way loads into a fresh world, and the
// next turns go exactly as they go in the world it came from.
TEST(GundanSaveLoad, ACorpsOnTheMoveContinuesExactlyAfterLoading)
{
    const CMapPoint target(70, 150);
    std::vector<std::string> original;
    WorldBlocks saved;
    {
        // The block ends the first world before the second one is built, so only the saved blocks
        // and the recorded lines pass between them.
        WorldBuilder a;
        a.BuildStandard();
        Log log;
        TestIssuer issuer(log);
        issuer.Push(new CGundanMoveCommand(&issuer, a.odaCorps, target));
        issuer.RunPasses(12);
        // Saved after the first leg and before any turn is recorded, so both worlds start their
        // fourteen turns from the same state.
        saved = SaveWorld(a.World());
        for (int turn = 0; turn < 14; ++turn)
            original.push_back(PostTurnOfTheCorps(issuer));
    }
    WorldBuilder b;
    ASSERT_EQ(0, LoadWorld(b.World(), saved));
    Log log;
    TestIssuer issuer(log);
    for (int turn = 0; turn < 14; ++turn) {
        CGundanUnitList all;
        all.CollectAll();
        ASSERT_FALSE(all.IsEmpty());
        EXPECT_EQ(original[turn], PostTurnOfTheCorps(issuer)) << "turn " << turn;
    }
    const std::string arrived = std::to_string(target.x) + "," + std::to_string(target.y) + " order 0";
    // Looks for the arriving turn's line, \"70,150 order 0\". Without it, fourteen matching
    // answers of \"none\" would pass as well.
    EXPECT_NE(original.end(), std::find(original.begin(), original.end(), arrived)) << "it got there";
}

}  // namespace

namespace {

TEST_F(GundanOrders, TheOrderPhasesCarryStoredOrdersOnAndDropImpossibleOnes)
{
    CUnit& corps = U(b.odaCorps);
    // The order is written straight into the members, with no command made by the test, so the
    // phase must find and build it by itself.
    corps.SetMembersOrder(39);
    corps.SetMembersCellTarget(60, 150);
    const CMapPoint from = corps.GetPosition();
    issuer.Push(new CPostTurnOrderProcess(&issuer, b.oda));
    issuer.RunPasses(60);
    EXPECT_NE(from, corps.GetPosition()) << "the post-turn phase walked the stored move";
    EXPECT_EQ(39, corps.GetOrderCode());
    EXPECT_TRUE(corps.HasActed());

    // A pursuit whose quarry is gone is dropped before the daimyo decides.
    CGundanUnitHandle quarry = TakedaCorps(30, 100, 120);
    // The post-turn phase left the members marked as having acted, so the mark is taken off before
    // the next phase runs.
    corps.ClearMembersActed();
    corps.SetMembersOrder(4);
    corps.SetMembersGundanTarget(quarry);
    // Deleted only after it became the target, so the members are left with a stored target that
    // no longer exists.
    b.World().DeleteUnit(ToUnitHandle(quarry));
    issuer.Push(new CPreTurnOrderProcess(&issuer, b.oda));
    issuer.RunPasses(60);
    EXPECT_EQ(0, corps.GetOrderCode());
}

}  // namespace

namespace {

TEST_F(DestroySite, ADestroyedSiteStopsEveryCorpsBoundForIt)
{
    b.oda->SetPlayer();
    SetSoldiers(3000);  // 95 in a hundred
    CBushouHandle g = b.AddGeneral(41, "某", "戊", 2, b.odaMain);
    b.odaMain->RemoveGeneral(g);
    CGundanUnitHandle follower = b.AddCorps(b.odaMain, {g}, 90, 120);
    // 6 is the stored order for destroying a site. The follower is never run here, so its order
    // can only be cleared by the other corps' success.
    U(follower).SetMembersOrder(6);
    U(follower).SetMembersNaiseiTarget(works);
    const int merit = b.odaCorps->GetCommander()->GetMerit();
    bool destroyed = false;
    // Even at 95 in a hundred an attempt can fail, so further seeds are tried. The portraits are
    // emptied before each one, so that the three counted below belong to the successful attempt
    // alone.
    for (uint32_t seed = 1; seed < 20 && !destroyed; ++seed) {
        CRandomSeedScope scope(seed);
        NextTurn(b.odaCorps);
        sink.portraits.clear();
        Run(new CGundanDestroyCommand(&issuer, b.odaCorps, works));
        destroyed = !IsValidNaiseiUnit(works);
    }
    ASSERT_TRUE(destroyed);
    EXPECT_EQ(0, U(follower).GetOrderCode()) << "the other corps bound for the site stops";
    // The merit was read before the loop, so the 2 is the whole gain over all attempts made.
    EXPECT_EQ(merit + 2, b.odaCorps->GetCommander()->GetMerit());
    // The attempt, the outcome, and the notice for the player's other corps.
    ASSERT_EQ(3u, sink.portraits.size());
    EXPECT_EQ(b.odaCorps->GetCommander()->GetId(), sink.portraits[0].id);
    EXPECT_EQ(builder->GetId(), sink.portraits[1].id);
    EXPECT_EQ(b.odaCorps->GetCommander()->GetId(), sink.portraits[2].id);
}

TEST_F(GundanOrders, TargetCellsOfABoxedInCorpsAreItsNeighboursOnly)
{
    CGundanUnitHandle corps = b.odaCorps;
    const CMapPoint at = U(corps).GetPosition();
    CMapPointList hostile, own, other;
    // Starts at a value that is neither answer, so the 0 expected below must have been written by
    // the call.
    int boxed = -1;
    ASSERT_EQ(1, CollectGundanTargetCells(corps, &b.World(), hostile, own, other, boxed));
    EXPECT_EQ(0, boxed);
    EXPECT_TRUE(hostile.Contains(b.takedaMain->GetPosition()));
    EXPECT_TRUE(own.Contains(b.odaBranch->GetPosition()));

    // Allied castles go to the third list, and only when the corps is free.
    b.oda->SetAlliance(b.takeda);
    // The same lists go in again without being emptied here. The counts of 0 further down hold
    // only because each call starts them afresh.
    CollectGundanTargetCells(corps, &b.World(), hostile, own, other, boxed);
    EXPECT_TRUE(other.Contains(b.takedaMain->GetPosition()));

    // Corps on all four sides: only those cells are sorted.
    for (int d = 0, id = 50; d < 4; ++d, ++id) {
        CMapPoint n = at;
        n.StepInDirection(d);
        // Even directions get a corps of the own house, odd ones a Takeda corps. While the
        // alliance holds, the two Takeda corps appear in no list; once it is broken, both are
        // hostile.
        if (d % 2) {
            TakedaCorps(id, n.x, n.y);
        } else {
            CBushouHandle g = b.AddGeneral(id, "某", "己", 2, b.odaMain);
            b.odaMain->RemoveGeneral(g);
            b.AddCorps(b.odaMain, {g}, n.x, n.y);
        }
    }
    ASSERT_EQ(1, CollectGundanTargetCells(corps, &b.World(), hostile, own, other, boxed));
    EXPECT_EQ(1, boxed);
    EXPECT_EQ(0, static_cast<int>(hostile.GetCount())) << "allied corps are no targets";
    EXPECT_EQ(2, static_cast<int>(own.GetCount()));
    EXPECT_EQ(0, static_cast<int>(other.GetCount()));
    b.oda->BreakAlliance(b.takeda);
    CollectGundanTargetCells(corps, &b.World(), hostile, own, other, boxed);
    EXPECT_EQ(2, static_cast<int>(hostile.GetCount()));
}

// Strength decides only among corps that have an attack order for this castle. The corps of 2000
// soldiers has none and is passed over, so the one with 800 is chosen over the one with 300.
TEST_F(GundanOrders, AnAttackerNearACastleIsTheStrongestEnemyMarchingOnIt)
{
    CGundanUnitHandle weak = TakedaCorps(30, 50, 61, 300);
    CGundanUnitHandle strong = TakedaCorps(31, 49, 61, 800);
    CGundanUnitHandle idle = TakedaCorps(32, 50, 59, 2000);
    for (CGundanUnitHandle c : {weak, strong}) {
        U(c).SetMembersOrder(1);
        U(c).SetMembersCastleTarget(b.odaMain);
    }
    (void)idle;
    CGundanMoveCommand order(nullptr, b.odaCorps, b.odaMain);
    const CMapPoint castle = b.odaMain->GetPosition();
    CGundanUnitListEx beside;
    beside.SelectNearPoint(castle, 1, -1, nullptr);
    // Shows that the idle corps stands within reach too, so its distance cannot be why it is
    // passed over.
    ASSERT_EQ(3u, beside.GetCount()) << "three corps stand next to the castle";
    EXPECT_TRUE(order.FindAttackerNear(castle).IsEqual(strong));
    b.takeda->SetFriendship(b.oda, 90);
    EXPECT_TRUE(order.FindAttackerNear(castle).IsEqual(NullGundanUnitHandle)) << "hostility below 25";
}

}  // namespace

namespace {

TEST_F(GundanOrders, ACorpsThatCannotBeStaffedLeavesNoUnitBehind)
{
    // Counted before any attempt. The three commands are still alive when the count is compared,
    // so a unit held by one of them would show.
    const int units = static_cast<int>(b.World().GetUnitList().GetCount());
    b.odaMain->SetSoldiers(100);
    CBushouList generals;
    generals.AddTail(b.odaRetainer);
    CGundanMoveCommand short1(nullptr, generals, 900, 0, CMapPoint(60, 90));
    EXPECT_FALSE(IsValidGundanUnit(short1.GetGundanUnit())) << "the castle holds too few soldiers";
    CGundanMoveCommand empty(nullptr, CUnitSetup(CBushouList(), b.odaMain->GetPosition(), 0), CMapPoint(60, 90));
    EXPECT_FALSE(IsValidGundanUnit(empty.GetGundanUnit()));
    CGundanTransportCommand nobody(nullptr, CGundanGoods(0, 0, 0, 0, 100), b.odaRonin, b.odaBranch);
    EXPECT_FALSE(IsValidGundanUnit(nobody.GetGundanUnit()));
    EXPECT_EQ(units, static_cast<int>(b.World().GetUnitList().GetCount()));
    EXPECT_FALSE(empty.Check());
    CString text;
    empty.GetFailureText(text);
    EXPECT_STREQ("軍團未設定", text);

    // The same general and the same 900 soldiers now succeed, which pins the first refusal on the
    // castle's 100 soldiers.
    b.odaMain->SetSoldiers(1000);
    CGundanMoveCommand staffed(nullptr, generals, 900, 0, CMapPoint(60, 90));
    EXPECT_TRUE(IsValidGundanUnit(staffed.GetGundanUnit()));
    EXPECT_EQ(units + 1, static_cast<int>(b.World().GetUnitList().GetCount()));
}

}  // namespace

namespace {

TEST_F(DestroySite, BuildersWhoseCastleIsGoneGoHomeToTheNearestCastleOfTheirHouse)
{
    SetSoldiers(3000);
    // The builder keeps his lord and loses his castle, so the way home must be found through his
    // house.
    builder->SetServedLord(b.takedaHead);
    b.takedaMain->RemoveUnit(ToUnitHandle(works));
    builder->SetCastle(NullShiroHandle);
    bool destroyed = false;
    for (uint32_t seed = 1; seed < 20 && !destroyed; ++seed) {
        CRandomSeedScope scope(seed);
        NextTurn(b.odaCorps);
        Run(new CGundanDestroyCommand(&issuer, b.odaCorps, works));
        // Either sign counts as success: the unit is gone, or it still exists with its order
        // cleared. The order is read only when the unit is valid.
        destroyed = !IsValidNaiseiUnit(works) || ToUnitHandle(works)->GetOrderCode() == 0;
    }
    ASSERT_TRUE(destroyed);
    EXPECT_TRUE(builder->GetCastle().IsEqual(b.takedaMain));
    EXPECT_FALSE(IsValidUnit(builder->GetUnit())) << "no corps left standing without its builder";
}

}  // namespace

namespace {

TEST(GundanServices, GoodsStaffingKeysAndProgressText)
{
    WorldBuilder b;
    b.BuildStandard();
    CGundanGoods have(100, 50, 0, 7, 30);
    // Each kind is taken off separately and stops at 0: 100 - 150 gives 0, 50 - 20 gives 30, 0 - 5
    // gives 0, 7 - 7 gives 0 and 30 stays, so the total is 60.
    have.Subtract(CGundanGoods(150, 20, 5, 7, 0));
    EXPECT_EQ(0, have.gold) << "never below 0";
    EXPECT_EQ(30, have.rations);
    EXPECT_EQ(60, have.GetTotal());
    EXPECT_FALSE(have.IsEmpty());
    EXPECT_TRUE(CGundanGoods().IsEmpty());
    CGundanGoods castle;
    castle.FromShiro(CShiroHandle());
    EXPECT_TRUE(castle.IsEmpty());

    b.odaRetainer->SetMerit(321);
    // The key is the general's merit, with two exceptions: a daimyo gets 1001, and the general
    // named as second argument gets 1000.
    EXPECT_EQ(1001, GetStaffingKey(b.odaHead, b.odaRetainer)) << "a daimyo first";
    EXPECT_EQ(1000, GetStaffingKey(b.odaRetainer, b.odaRetainer));
    EXPECT_EQ(321, GetStaffingKey(b.odaRetainer, CBushouHandle()));

    CString text;
    CGundanCommand::GetProgressText(text, 39);
    EXPECT_EQ(std::string("正在執行") + GetOrderName(39), std::string(text));
    // Code 0 gets its bare name without the words for carrying out an order, since nothing is
    // being carried out.
    CGundanCommand::GetProgressText(text, 0);
    EXPECT_STREQ(GetOrderName(0), text);
}

}  // namespace
