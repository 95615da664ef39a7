// The computer side's speed on a large castle map with twenty units a side,
// headless: one computer phase (the day's start, the planning and every unit's
// decision and state), and a whole battle of up to thirty days.
#include "battle/model/WarHeadless.h"
#include "battle/model/WarState.h"
#include "runtime/Random.h"
#include "tests/battle/model/WarTestSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {
const int kUnits = 20;

// A castle battle of twenty generals a side, placed, the first day queued.
struct LargeSiege {
    explicit LargeSiege(uint32_t seed) : seedScope(seed), t(30, 2, true), runner(*t.manager, &sm)
    {
        CGundanUnitHandle corps[2];
        for (int side = 0; side < 2; ++side)
            corps[side] = t.FormCorps(side, kUnits, [&]() {
                CBushouHandle g = t.General(side, 300 + RandomBelow(700), 30 + RandomBelow(70));
                g->SetBattle(30 + RandomBelow(70));
                g->SetIntelligence(30 + RandomBelow(70));
                g->SetProvisions(2000);
                g->SetFormationGyorin();
                g->SetFormationHouen();
                return g;
            });
        t.SetUpBattle(corps[0], corps[1], true);
        t.SortieAll();
        runner.Start(0, nullptr);
        runner.Deploy();
    }
    // Steps to the point where the day's start is queued.
    bool RunToDay(int day)
    {
        CWarManager& m = *t.manager;
        while (!m.IsBattleOver()) {
            if (m.HasQueuedState() && m.GetLastState()->GetStateKind() == kWarStateEveryTurn
                && m.GetDayCount() == day - 1)
                return true;
            if (!runner.Step())
                return false;
        }
        return false;
    }
    // The day's start and army 0's main phase.
    void RunPhase()
    {
        CWarManager& m = *t.manager;
        runner.Step();
        while (!m.IsBattleOver() && m.GetPhase() == 0 && runner.Step()) {
        }
    }

    CRandomSeedScope seedScope;
    CorpsBattle t;
    RecordingWarStateMachine sm;
    CWarHeadlessRunner runner;
};

void BM_ComputerPhaseLargeCastle(benchmark::State& state)
{
    const int day = static_cast<int>(state.range(0));
    long states = 0;
    long phases = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<LargeSiege> battle(new LargeSiege(1234));
        const bool ready = battle->RunToDay(day);
        const long before = battle->runner.GetStateCount();
        state.ResumeTiming();
        if (ready)
            battle->RunPhase();
        state.PauseTiming();
        states += battle->runner.GetStateCount() - before;
        phases += ready;
        battle.reset();
        state.ResumeTiming();
    }
    state.counters["states"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kAvgIterations);
    state.counters["phases"] = benchmark::Counter(static_cast<double>(phases), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ComputerPhaseLargeCastle)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_WholeBattleLargeCastle(benchmark::State& state)
{
    long days = 0;
    long states = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<LargeSiege> battle(new LargeSiege(1234));
        state.ResumeTiming();
        battle->runner.Run(1000000);
        state.PauseTiming();
        days += battle->t.manager->GetDayCount();
        states += battle->runner.GetStateCount();
        battle.reset();
        state.ResumeTiming();
    }
    state.counters["days"] = benchmark::Counter(static_cast<double>(days), benchmark::Counter::kAvgIterations);
    state.counters["states"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeBattleLargeCastle)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
