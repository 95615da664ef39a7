// The game flow's table: which child each state pushes and where it goes on.
#include <gtest/gtest.h>

#include "records/SaveLoadTask.h"
#include "shell/GameFlow.h"

#include <string>
#include <vector>

namespace {

// Runs the game flow with small logging children for its steps and compares the order in which
// they are made. The fixture registers one child maker per step and one for saving; a child writes
// its name through g_log when constructed and hands control back to its parent on its first step.
// The fake context answers the flow's questions, so a test steers the path by changing its fields
// before or between passes. The registrations and g_log are global, so TearDown undoes both.
std::vector<std::string>* g_log = nullptr;

// A child that ends on its first step.
class CStepChild : public CProcess {
public:
    CStepChild(CProcess* parent, std::string name) : CProcess(parent) { g_log->push_back(std::move(name)); }
    void Step() override { SwitchTo(GetParent(), false); }
};

template <FlowStep S>
CProcess* Make(CProcess* parent, const CFlowStepArgs& args)
{
    // Indexed by the step's numeric value, so the names must stay in the order of the FlowStep
    // enumeration.
    static const char* names[] = {"movie", "logo", "startup", "month", "events", "turns", "ending"};
    std::string name = names[static_cast<int>(S)];
    // The arguments go into the name, so one string comparison also checks them:
    // "movie:opening.avi:0" is the file and then the mode.
    if (S == FlowStep::Movie)
        name += std::string(":") + args.movie + ":" + std::to_string(args.mode);
    if (S == FlowStep::Logo)
        name += ":" + std::to_string(args.mode);
    if (S == FlowStep::Turns)
        name += ":" + std::to_string(args.freshStart);
    return new CStepChild(parent, name);
}

class CFakeContext : public CFlowContext {
public:
    bool HasTurnDaimyou() override { return turnDaimyou; }
    bool IsGameOver() override { return gameOver; }
    bool IsAutoSaveMode() override { return autoSave; }
    void StartGameMusic() override { g_log->push_back("music"); }
    bool turnDaimyou = false, gameOver = false, autoSave = false;
};

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log = &log;
        RegisterFlowStep(FlowStep::Movie, Make<FlowStep::Movie>);
        RegisterFlowStep(FlowStep::Logo, Make<FlowStep::Logo>);
        RegisterFlowStep(FlowStep::Startup, Make<FlowStep::Startup>);
        RegisterFlowStep(FlowStep::MonthChange, Make<FlowStep::MonthChange>);
        RegisterFlowStep(FlowStep::Events, Make<FlowStep::Events>);
        RegisterFlowStep(FlowStep::Turns, Make<FlowStep::Turns>);
        RegisterFlowStep(FlowStep::Ending, Make<FlowStep::Ending>);
        RegisterSavedGameTask([](CProcess* parent, int operation) -> CProcess* {
            return new CStepChild(parent, "save:" + std::to_string(operation));
        });
    }
    void TearDown() override
    {
        // Clears the slots up to Count before g_log becomes null: a maker left registered would
        // build children that write through a null pointer.
        for (int s = 0; s < static_cast<int>(FlowStep::Count); ++s)
            RegisterFlowStep(static_cast<FlowStep>(s), nullptr);
        RegisterSavedGameTask(nullptr);
        g_log = nullptr;
    }
    // Runs idle passes until the log holds n entries (or a limit is reached).
    void RunUntil(CProcess& flow, size_t n)
    {
        // The cap of 200 passes turns a flow that stops logging into a failed comparison instead
        // of an endless loop.
        for (int i = 0; i < 200 && log.size() < n; ++i)
            flow.Run();
    }
    std::vector<std::string> log;
    CFakeContext context;
};

TEST_F(FlowTest, ANewScenarioPlaysOpeningTitleStartupThenMonthsOfEndTestMonthChangeEventsTurns)
{
    CGameFlowProcess flow(nullptr, &context);
    RunUntil(flow, 9);
    const std::vector<std::string> expected = {
        "movie:opening.avi:0", "logo:1", "startup", "music", "month", "events", "turns:0", "month", "events",
    };
    EXPECT_EQ(log, expected);
}

TEST_F(FlowTest, AGameLoadedMidMonthResumesWithTheTurnsAndFreshStart)
{
    CGameFlowProcess flow(nullptr, &context);
    // A child logs when it is made, so at three entries the start-up child exists but the flow has
    // not yet acted on its end. The flag set next is therefore in place when the flow chooses
    // where to go on.
    RunUntil(flow, 3);  // up to the start-up choice
    context.turnDaimyou = true;
    RunUntil(flow, 4);
    EXPECT_EQ(log.back(), "turns:1") << "no month change, no music: the saved month goes on";
    context.turnDaimyou = false;
    RunUntil(flow, 6);
    EXPECT_EQ(log[4], "month");
    EXPECT_EQ(log[5], "events");
}

TEST_F(FlowTest, AFinishedGameSavesInAutoSaveModeThenEndingLogoTitleStartup)
{
    context.gameOver = true;
    context.autoSave = true;
    CGameFlowProcess flow(nullptr, &context);
    RunUntil(flow, 10);
    const std::vector<std::string> expected = {
        "movie:opening.avi:0", "logo:1", "startup", "music", "save:36", "ending", "logo:0", "logo:1", "startup",
    };
    // The run goes on to a tenth entry, which is cut off here; only the first nine are compared.
    log.resize(9);
    EXPECT_EQ(log, expected);
}

TEST(SaveLoadTaskTest, TheSavedGamesTaskServesEveryOperation)
{
    RegisterSaveLoadTask();
    for (int operation : {0, 9, 12, 23, 36}) {
        CProcess* task = MakeSavedGameTask(nullptr, operation);
        auto* saveLoad = dynamic_cast<CSaveLoadTask*>(task);
        ASSERT_NE(nullptr, saveLoad) << operation;
        EXPECT_EQ(operation, saveLoad->GetCode());
        delete task;
    }
    // This test has no fixture to clean up after it, so it empties the global slot itself, and the
    // next line shows that an empty slot yields null.
    RegisterSavedGameTask(nullptr);
    EXPECT_EQ(nullptr, MakeSavedGameTask(nullptr, 0));
}

TEST_F(FlowTest, StepsNobodySuppliesAreSkipped)
{
    // Emptied after SetUp has filled them. The flow then passes over these steps without a log
    // entry, so two rounds of turns follow each other directly.
    RegisterFlowStep(FlowStep::Movie, nullptr);
    RegisterFlowStep(FlowStep::MonthChange, nullptr);
    RegisterFlowStep(FlowStep::Events, nullptr);
    CGameFlowProcess flow(nullptr, &context);
    RunUntil(flow, 5);
    const std::vector<std::string> expected = {"logo:1", "startup", "music", "turns:0", "turns:0"};
    EXPECT_EQ(log, expected);
}

TEST_F(FlowTest, JumpRequestsInRangeChangeTheStateOthersAreOnlyCleared)
{
    struct Case {
        int32_t request;
        int32_t state;
    } cases[] = {{kFlowStartupChoice, kFlowMonth}, {kFlowLogo, kFlowTitle}, {kFlowReplayOpening, kFlowTitle},
                 {1000, kFlowStartupChoice}, {1011, kFlowStartupChoice}, {-5, kFlowStartupChoice}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        CGameFlowProcess flow(nullptr, &context);
        flow.Run();  // opening pushed, state 1003
        flow.Run();  // the movie ends; the flow pushes the title, state 1002
        // The table's second value is where the flow stands two passes later, not the request
        // itself: asking for kFlowLogo ends at kFlowTitle. The three requests out of range leave
        // kFlowStartupChoice, and the result reads 0 either way.
        flow.SetResult(c.request);
        flow.Run();  // back at the flow, which reads the request first
        flow.Run();
        EXPECT_EQ(flow.GetResult(), 0);
        EXPECT_EQ(flow.GetState(), c.state);
    }
}

TEST_F(FlowTest, TheJumpProcessEndsEverythingBelowTheRootAndSetsTheFlowsRequest)
{
    CGameFlowProcess flow(nullptr, &context);
    RunUntil(flow, 3);
    flow.Run();  // the startup child is running
    CProcess* jump = new CFlowJumpProcess(nullptr, kFlowLogo);
    flow.StartTopLevel(jump, true);
    flow.Run();  // the jump runs and returns
    flow.Run();  // the flow takes the request: logo mode
    // The title logs "logo:1", so the 0 proves that the requested logo state ran and not the title
    // again.
    EXPECT_EQ(log.back(), "logo:0");
}

}  // namespace
