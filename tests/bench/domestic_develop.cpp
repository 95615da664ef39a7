// A computer-only year of the full sample scenario with every castle
// developing: each month every castle that has no plan under way makes one
// and sends its development unit out, then the month runs (turns, orders,
// month change). Months per second, beside the same year without the
// development orders.
#include "domestic/NaiseiDevelopCommand.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "shell/CampaignRun.h"
#include "shell/GameFlow.h"
#include "tests/support/ProcessHarness.h"
#include "tools/kit/CampaignKit.h"
#include "tools/kit/SampleCampaign.h"
#include "world/HandleLists.h"
#include "world/Validity.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Every castle with an owner develops: a plan where none is under way.
void DevelopEveryCastle()
{
    std::vector<std::string> log;
    TestIssuer issuer(log);
    CShiroList castles;
    castles.CollectAll();
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle s = castles.GetNext(pos);
        if (!IsValidShiro(s) || !IsValidDaimyou(s->GetOwner()) || IsValidNaiseiUnit(s->GetNaiseiUnit()))
            continue;
        issuer.Push(new CNaiseiDevelopCommand(&issuer, s));
        issuer.RunPasses(400);
    }
}

void PlayYear(benchmark::State& state, bool develop)
{
    RegisterGameFlowSteps();
    int64_t months = 0;
    int working = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CWorld world;
        CCampaignRun run(world);
        const std::vector<uint8_t> bytes = kit::WriteCampaignFile(kit::SampleScenario(0));
        std::string error;
        if (!run.Load(bytes.data(), bytes.size(), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        run.HandAllToComputer();
        SetRandomSeed(2026);
        run.RunMonth();
        state.ResumeTiming();
        for (int m = 0; m < 12; ++m) {
            if (develop)
                DevelopEveryCastle();
            if (!run.RunMonth())
                break;
            ++months;
        }
        state.PauseTiming();
        // How many castles have a development unit out at the year's end.
        CShiroList castles;
        castles.CollectAll();
        working = 0;
        for (POSITION pos = castles.GetHeadPosition(); pos;) {
            CShiroHandle s = castles.GetNext(pos);
            if (IsValidShiro(s) && IsValidNaiseiUnit(s->GetNaiseiUnit()))
                ++working;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(months);
    state.counters["units_out"] = working;
}

void BM_DevelopingYear(benchmark::State& state) { PlayYear(state, true); }
void BM_PlainYear(benchmark::State& state) { PlayYear(state, false); }
BENCHMARK(BM_DevelopingYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainYear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
