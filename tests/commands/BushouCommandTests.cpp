// Commands carried out by one general: his checks, the order written when the
// command is pushed, the journey counted in his order counter, and what a
// pushed command that fails its check leaves on him.
#include "commands/BushouCommand.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// Executes by handing control straight back; it needs a target daimyo when
// told to, as the negotiations do.
class TripCommand : public CBushouCommand {
public:
    // The counter behind executed is borrowed, and a null pointer switches the counting off. A
    // pushed command runs only during the issuer's later passes, so the caller's variable has to
    // stay alive until those passes are over.
    TripCommand(CProcess* parent, int type, CBushouHandle general, int* executed = nullptr)
        : CBushouCommand(parent, type, general), m_executed(executed)
    {
    }
    // The base condition goes first, so its own failure text stands when both tests would fail. A
    // confused envoy without a target is therefore reported as confused, not as "no target". The
    // target is read from the general's order, not from the command.
    bool CheckCondition() override
    {
        if (!CBushouCommand::CheckCondition())
            return false;
        if (needsTargetDaimyou && IsInvalidDaimyou(GetBushou()->GetOrderTargetDaimyou())) {
            SetFailureText("no target");
            return false;
        }
        return true;
    }
    void Execute() override
    {
        if (m_executed)
            ++*m_executed;
        // Control returns to the parent in the same call, so one execution ends the trip. Without
        // this switch the command would stay in its executing state and Execute would be called
        // again on the next pass.
        SwitchTo(GetParent(), false);
    }
    // Set on the object after construction, and before the passes run that carry out the check.
    bool needsTargetDaimyou = false;

private:
    int* m_executed;
};

// What the player's commands do with a failed start check.
class PlayerTripCommand : public TripCommand {
public:
    using TripCommand::TripCommand;
    // A failed start check only records the reason. This override adds the popup, then still
    // answers false so that the command is dropped. Calling TripCommand's version first keeps the
    // notice off the successful path.
    bool CanStart() override
    {
        if (TripCommand::CanStart())
            return true;
        ShowFailureNotice(58);
        return false;
    }
};

// The order of the members matters: scoped takes hold of sink, and issuer keeps a reference to
// log, so both are declared after what they use and destroyed before it.
class BushouCommands : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }

    // One run of the command pushed by an issuer, as an order phase pushes
    // it; the command is gone afterwards.
    void RunToEnd(CCommand* cmd)
    {
        // Ten passes are an upper bound that leaves room for check, waiting, execution and return.
        // Spare passes only let the issuer step again.
        issuer.Push(cmd);
        issuer.RunPasses(10);
    }
    // A castle of a province of its own, (dy) rows below the retainer's castle.
    CShiroHandle CastleBelow(int id, int dy) { return b.AddCastle(id, "遠城", 50, 60 + dy); }

    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    Log log;
    TestIssuer issuer{log};
};

TEST_F(BushouCommands, SubjectBeforeConditionWithTheirTexts)
{
    CBushouHandle g = b.odaRetainer;
    struct Case {
        const char* name;
        CBushouHandle general;
        bool acted;
        bool confused;
        const char* failure;
    };
    // The third row sets both marks and expects the text of the acted general. This pins the order
    // of the checks: the subject is tested before the condition, which is where confusion is
    // found.
    const Case cases[] = {
        {"ready to act", g, false, false, ""},
        {"no general", CBushouHandle(), false, false, "武將未設定"},
        {"acted and confused: the subject check answers", g, true, true, "指令執行完畢。"},
        {"confused", g, false, true, "混亂中"},
    };
    for (const Case& c : cases) {
        // All rows share one general, so both marks are cleared before the row's own are set.
        // Otherwise the acted mark of the third row would also decide the fourth.
        g->ClearActed();
        g->ClearConfusion();
        if (c.acted)
            g->SetActed();
        if (c.confused)
            g->SetConfusion();
        TripCommand cmd(&issuer, 0, c.general);
        // The expected result follows from the text: an empty failure text means that the check
        // must pass.
        EXPECT_EQ(*c.failure == '\0', cmd.Check()) << c.name;
        CString text;
        cmd.GetFailureText(text);
        EXPECT_STREQ(c.failure, text) << c.name;
    }
}

// Type 0 is the case without an order code: the 39 already on him survives the whole run. With
// type 24 the order is first put back to 0, so the 24 found afterwards can only come from the
// push.
TEST_F(BushouCommands, ActivationWritesTheOrderAndTheEndMarksHimActed)
{
    CBushouHandle g = b.odaRetainer;
    g->SetOrder(39);
    RunToEnd(new TripCommand(&issuer, 0, g));
    EXPECT_EQ(39, g->GetOrder()) << "type 0 leaves his order alone";
    EXPECT_TRUE(g->HasActed());

    g->ClearActed();
    g->SetOrder(0);
    auto* cmd = new TripCommand(&issuer, 24, g);
    issuer.Push(cmd);
    // One pass is just the issuer's pushing step. The command's check would come in the second, so
    // the order seen here was written without waiting for it.
    issuer.RunPasses(1);
    EXPECT_EQ(24, g->GetOrder()) << "written when pushed, before the check";
}

// Each run adds the pace of the order code to the counter, and the command executes once the
// counter is at least twice the distance. For 41 cells the cost is 82: run 1 reaches 80 and is too
// short, run 2 reaches 160 and executes. With 40 cells the cost is 80, so the first run already
// suffices.
TEST_F(BushouCommands, JourneyCountsPaceAgainstTwiceTheDistance)
{
    struct Case {
        const char* name;
        int code;
        int rows;  // target castle this many rows below (0: his own castle)
        int startCounter;
        std::vector<int> counters;  // after each run
        int executedOnRun;          // 0: not within the runs
    };
    const Case cases[] = {
        {"pace 60, 3 cells (cost 6)", 18, 3, 0, {60}, 1},
        {"pace 80, 40 cells (cost 80): equal is ready", 24, 40, 0, {80}, 1},
        {"pace 80, 41 cells (cost 82)", 24, 41, 0, {80, 160}, 2},
        {"pace 160, 100 cells (cost 200)", 39, 100, 0, {160, 320}, 2},
        {"pace 160, 80 cells (cost 160)", 39, 80, 0, {160}, 1},
        {"pace 160, 81 cells (cost 162)", 39, 81, 0, {160, 320}, 2},
        {"his own castle is ready whatever the counter", 39, 0, 0, {160}, 1},
        {"the counter saturates", 40, 100, 65500, {65535}, 1},
    };
    // The id moves on for every row, so a new castle never takes the id of one built for an
    // earlier row.
    int id = 10;
    for (const Case& c : cases) {
        CBushouHandle g = b.AddGeneral(30, "前田", "慶次", 2, b.odaMain);
        CShiroHandle target = c.rows ? CastleBelow(id, c.rows) : b.odaMain;
        id += 5;
        g->SetCastleTarget(target);
        g->SetOrderCounter(c.startCounter);
        int executed = 0;
        int executedOn = 0;
        for (size_t run = 0; run < c.counters.size(); ++run) {
            // A run marks him as having acted whether or not it executed, and the subject check
            // refuses such a general. Without clearing the mark, the second run would never add to
            // the counter.
            g->ClearActed();
            RunToEnd(new TripCommand(&issuer, c.code, g, &executed));
            EXPECT_EQ(c.counters[run], g->GetOrderCounter()) << c.name << ", run " << run + 1;
            EXPECT_TRUE(g->HasActed()) << c.name << ", executed or not";
            // Keeps the first run on which the count became nonzero. It stays 0 when the journey
            // isn't finished within the listed runs.
            if (executed && !executedOn)
                executedOn = static_cast<int>(run) + 1;
        }
        EXPECT_EQ(c.executedOnRun, executedOn) << c.name;
        EXPECT_EQ(c.code, g->GetOrder()) << c.name << ": the order stays for the next phase";
        // Every row adds general 30 to the same castle, so he is taken out before the next row
        // adds him again.
        b.odaMain->RemoveGeneralFromPlaces(g);
    }
}

// At 100 rows the cost is 200 and the pace 160, so the first run sends him out without arriving.
// He moves from the castle's generals to its arrived list, while his own castle link stays as it
// was.
TEST_F(BushouCommands, HeLeavesHisCastleOnTheFirstRunOnly)
{
    CBushouHandle g = b.odaRetainer;
    CShiroHandle distant = CastleBelow(10, 100);
    g->SetCastleTarget(distant);
    RunToEnd(new TripCommand(&issuer, 39, g));
    EXPECT_FALSE(b.odaMain->HasGeneral(g));
    EXPECT_TRUE(b.odaMain->HasArrivedGeneral(g)) << "out on an order";
    EXPECT_TRUE(g->GetCastle() == b.odaMain);

    // Back in the castle's lists by hand: a later run must not take him out again.
    b.odaMain->RemoveArrivedGeneral(g);
    // Both the list entry and his link are restored, so that a second departure would be visible.
    // The counter of 320, twice 160, shows that the later run did take place and still left him in
    // the list.
    b.odaMain->AddGeneral(g);
    g->SetCastle(b.odaMain);
    g->ClearActed();
    RunToEnd(new TripCommand(&issuer, 39, g));
    EXPECT_TRUE(b.odaMain->HasGeneral(g));
    EXPECT_EQ(320, g->GetOrderCounter());
}

// Cancelling works on a command newly built for the general; it needs no push. It replaces his
// order 18 by 40 and answers 1. With no general there is nothing to send home, and the answer is
// 0.
TEST_F(BushouCommands, CancelSendsHimHome)
{
    CBushouHandle g = b.odaRetainer;
    g->SetCastleTarget(CastleBelow(10, 20));
    RunToEnd(new TripCommand(&issuer, 18, g));
    ASSERT_TRUE(b.odaMain->HasArrivedGeneral(g));
    TripCommand rebuilt(&issuer, 18, g);
    EXPECT_EQ(1, rebuilt.CallCancel());
    EXPECT_EQ(40, g->GetOrder());
    TripCommand nobody(&issuer, 18, CBushouHandle());
    EXPECT_EQ(0, nobody.CallCancel());
}

// The three rows put different things at stake: a reserved bride, a promised treasure and 500 gold
// already taken from the castle. The callbacks capture nothing, as they are plain function
// pointers, so the handles come in as arguments.
TEST_F(BushouCommands, PushedCommandFailingItsCheckLeavesNoOrderAndGivesBackWhatItHeld)
{
    CBushouHandle g = b.odaRetainer;
    CShiroHandle home = b.odaMain;
    CHimeHandle bride(4);
    CItemHandle treasure = b.odaTeaSet;

    struct Case {
        const char* name;
        int code;
        void (*setUp)(CBushouHandle envoy, CHimeHandle princess, CItemHandle gift, CShiroHandle castle);
        bool confused;
        const char* notice;
    };
    const Case cases[] = {
        {"a bride, no target clan", 25,
         [](CBushouHandle envoy, CHimeHandle princess, CItemHandle, CShiroHandle) {
             princess->SetStatus(8);
             princess->SetReserved();
             envoy->StartMarriage(princess);
         },
         false, "no target"},
        {"a treasure offered, the envoy confused", 28,
         [](CBushouHandle envoy, CHimeHandle, CItemHandle gift, CShiroHandle) {
             gift->SetFlags(gift->GetFlags() | CItem::FlagPromised);
             envoy->StartGift(gift);
         },
         true, "混亂中"},
        {"tribute gold, no target clan", 37,
         [](CBushouHandle envoy, CHimeHandle, CItemHandle, CShiroHandle castle) {
             castle->SetGold(castle->GetGold() - 500);
             envoy->StartTribute(500);
         },
         false, "no target"},
    };
    home->SetGold(2000);
    // The reference amount is read after the castle is set to 2000. The tribute row takes 500 out,
    // and the failed check has to bring the castle back to this figure.
    const int gold = home->GetGold();
    for (const Case& c : cases) {
        sink.popups.clear();
        g->ClearConfusion();
        if (c.confused)
            g->SetConfusion();
        c.setUp(g, bride, treasure, home);
        auto* cmd = new PlayerTripCommand(&issuer, c.code, g);
        cmd->needsTargetDaimyou = true;
        issuer.Push(cmd);
        // The first pass only pushes and logs nothing, hence the leading bar. In the second the
        // check fails and the issuer steps within that same pass.
        EXPECT_EQ("|parent", issuer.RunPasses(2)) << c.name << ": dropped, the issuer steps at once";

        EXPECT_EQ(0, g->GetOrder()) << c.name;
        EXPECT_FALSE(g->HasOrderTarget()) << c.name;
        EXPECT_FALSE(g->HasActed()) << c.name << ": he never started";
        EXPECT_TRUE(home->HasGeneral(g)) << c.name;
        EXPECT_FALSE(bride->IsReserved()) << c.name;
        EXPECT_FALSE(treasure->GetFlags() & CItem::FlagPromised) << c.name;
        EXPECT_EQ(gold, home->GetGold()) << c.name;
        ASSERT_EQ(1u, sink.popups.size()) << c.name;
        EXPECT_EQ(c.notice, sink.popups[0].text) << c.name;
        EXPECT_EQ(16, sink.popups[0].displayType) << c.name;
        EXPECT_TRUE(sink.popups[0].notice) << c.name;
    }

    // Free again: the next order is his.
    g->ClearConfusion();
    // His own castle as target is ready whatever the counter says, so a single run must execute
    // unless the failed commands left something behind.
    g->SetCastleTarget(home);
    int executed = 0;
    RunToEnd(new TripCommand(&issuer, 39, g, &executed));
    EXPECT_EQ(1, executed);
}

// Fifty rows cost 100 and the pace is 80, so after one run he is still on his way. A failed check
// now leaves order, counter and target alone, unlike that of a general still in his castle, whose
// order is wiped.
TEST_F(BushouCommands, AGeneralOutOnAnOrderKeepsItForThePhaseToCancel)
{
    CBushouHandle g = b.odaRetainer;
    g->SetCastleTarget(CastleBelow(10, 50));
    RunToEnd(new TripCommand(&issuer, 24, g));
    ASSERT_TRUE(b.odaMain->HasArrivedGeneral(g));
    const int counter = g->GetOrderCounter();

    g->ClearActed();
    g->SetConfusion();
    auto* rebuilt = new TripCommand(&issuer, 24, g);
    issuer.Push(rebuilt);
    issuer.RunPasses(2);
    EXPECT_EQ(24, g->GetOrder());
    EXPECT_EQ(counter, g->GetOrderCounter());
    EXPECT_TRUE(g->HasOrderTarget());
}

// House and castle are looked up through the current general, so SetBushou changes the clan's
// answer at once. Travel cost is 0 when one point is unset; between (3,3) and (3,7) it is 4 rows
// times 2, which is 8.
TEST_F(BushouCommands, HisHouseAndCastleAndIdleness)
{
    TripCommand cmd(&issuer, 0, b.odaRetainer);
    EXPECT_TRUE(cmd.GetDaimyou() == b.oda);
    EXPECT_TRUE(cmd.GetShiro() == b.odaMain);
    cmd.SetBushou(b.takedaRetainer);
    EXPECT_TRUE(cmd.GetDaimyou() == b.takeda);
    EXPECT_TRUE(IsIdleBushou(b.takedaRetainer));
    b.takedaRetainer->SetActed();
    EXPECT_FALSE(IsIdleBushou(b.takedaRetainer));
    EXPECT_EQ(0, GetTravelCost(CMapPoint(), CMapPoint(3, 3)));
    EXPECT_EQ(8, GetTravelCost(CMapPoint(3, 3), CMapPoint(3, 7)));
}

} // namespace
