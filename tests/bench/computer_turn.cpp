// Computer-only months of the kit's sample scenario with the computer players
// at work: months per second, and the slowest single daimyo's turn.
#include "computer/ComDaimyouProcess.h"
#include "records/CountryDistance.h"
#include "runtime/Random.h"
#include "shell/CampaignRun.h"
#include "shell/GameFlow.h"
#include "shell/TurnProcess.h"
#include "tests/support/ComMarchStandIn.h"
#include "tools/kit/KitCommand.h"
#include "tools/kit/SampleCampaign.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

double g_slowestTurnMs = 0;

// The computer's turn, timed from its first step until it is freed.
class CTimedComDaimyouProcess : public CComDaimyouProcess {
public:
    using CComDaimyouProcess::CComDaimyouProcess;
    ~CTimedComDaimyouProcess() override
    {
        if (!m_started)
            return;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
        if (ms > g_slowestTurnMs)
            g_slowestTurnMs = ms;
    }
    void Step() override
    {
        if (!m_started) {
            m_started = true;
            m_start = std::chrono::steady_clock::now();
        }
        CComDaimyouProcess::Step();
    }

private:
    bool m_started = false;
    std::chrono::steady_clock::time_point m_start;
};

void RunComputerMonths(benchmark::State& state, bool marching)
{
    std::unique_ptr<ScopedAttackOrder> march;
    if (marching)
        march.reset(new ScopedAttackOrder(BuildComMarchStandIn));
    CWorld world;
    CCampaignRun run(world);
    RegisterGameFlowSteps();
    RegisterComputerPlayers();
    RegisterTurnHook(TurnHook::ComputerTurn, [](CProcess* parent, CDaimyouHandle daimyou) -> CProcess* {
        return new CTimedComDaimyouProcess(parent, daimyou);
    });
    const std::vector<uint8_t> bytes = kit::WriteCampaignFile(kit::SampleScenario(0));
    std::string error;
    if (!run.Load(bytes.data(), bytes.size(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    run.HandAllToComputer();
    GetCountryTables().Build();
    SetRandomSeed(12345);
    g_slowestTurnMs = 0;
    for (auto _ : state) {
        if (!run.RunMonth()) {
            state.SkipWithError("the campaign ended");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["slowest_turn_ms"] = g_slowestTurnMs;
    RegisterTurnHook(TurnHook::ComputerTurn, nullptr);
}

// Three years from the scenario's start, as the game stands.
void BM_ComputerMonth(benchmark::State& state) { RunComputerMonths(state, false); }
BENCHMARK(BM_ComputerMonth)->Unit(benchmark::kMillisecond)->Iterations(36);

// The same with a marching stand-in for the attack order: the castles send
// their corps out, as they will once the attack is part of the game.
void BM_ComputerMonthMarching(benchmark::State& state) { RunComputerMonths(state, true); }
BENCHMARK(BM_ComputerMonthMarching)->Unit(benchmark::kMillisecond)->Iterations(36);

}  // namespace

BENCHMARK_MAIN();
