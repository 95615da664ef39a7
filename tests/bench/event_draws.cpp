// What the first event group's weighted province draws cost a month: the
// two draws alone, and the month's whole event run with and without them
// (the kit's campaign after half a year, the foreign visitor arrived).
#include "events/EventDispatch.h"
#include "events/EventGroup1.h"
#include "records/CampaignFile.h"
#include "records/Country.h"
#include "records/GameState.h"
#include "runtime/Random.h"
#include "tests/bench/BenchWorld.h"
#include "tests/support/ProcessHarness.h"
#include "tools/kit/CampaignKit.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Campaign {
    std::unique_ptr<CWorld> world{new CWorld};

    Campaign()
    {
        SetCurrentWorld(world.get());
        world->AssignIds();
        ApplyCampaignBytes(*world, kit::WriteCampaignFile(kit::SmallScenario(0)));
        CGameStateHandle state(0);
        for (int i = 0; i < 12; ++i)
            state->AdvanceMonth();
        state->SetFlag(0);
        // Every province in play, as in the sample scenarios: lists of 288 and 387 entries.
        for (int p = 0; p < 64; ++p)
            if (!IsValidCountry(CCountryHandle(p)))
                CCountryHandle(p)->SetName("國");
    }
    ~Campaign() { SetCurrentWorld(nullptr); }
};

void BM_KirishitanDraw(benchmark::State& state)
{
    Campaign campaign;
    SetRandomSeed(12345);
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawWeightedProvince(&CEventKirishitanDaimyo::Weight));
}
BENCHMARK(BM_KirishitanDraw)->Unit(benchmark::kMicrosecond);

void BM_TeppouDraw(benchmark::State& state)
{
    Campaign campaign;
    SetRandomSeed(12345);
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawWeightedProvince(&CEventTeppouDenrai::Weight));
}
BENCHMARK(BM_TeppouDraw)->Unit(benchmark::kMicrosecond);

// The whole monthly event run, with the two weighted events (arg 1) or
// with both left out (arg 0).

void BM_MonthEvents(benchmark::State& state)
{
    Campaign campaign;
    // The game's own group 1, as the flow's step registers it; the other groups are not timed.
    RegisterEventFlowStep();
    CGroup1Events events = *RegisterGroup1Events(nullptr);
    for (int group = 2; group <= 7; ++group)
        RegisterGroupEvents(group, nullptr, 0);
    if (state.range(0) == 0) {
        events.kirishitan = [](CProcess* p) -> CProcess* { return new CEventNanbanArrival(p); };
        events.teppou = events.kirishitan;
    }
    RegisterGroup1Events(&events);
    std::vector<std::string> log;
    TestIssuer root(log);
    for (auto _ : state) {
        // A fresh seed each month keeps the triggers' outcomes alike across runs.
        SetRandomSeed(777);
        root.Push(new CEventMasterProcess(&root));
        root.Run();
        for (int pass = 0; pass < 100000; ++pass) {
            root.Run();
            if (!log.empty())
                break;
        }
        log.clear();
    }
    RegisterGroup1Events(nullptr);
}
BENCHMARK(BM_MonthEvents)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
