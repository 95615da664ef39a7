// One month change of the kit's campaign, from its first state to its end,
// pass by pass as the idle loop runs it: months per second.
#include "records/CampaignFile.h"
#include "runtime/Random.h"
#include "shell/MonthChange.h"
#include "tests/bench/BenchWorld.h"
#include "tests/support/ProcessHarness.h"
#include "tools/kit/CampaignKit.h"
#include "world/Bushou.h"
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
        // Nobody dies of age: every month changes the same campaign.
        CBushouList generals;
        generals.CollectAll();
        for (POSITION pos = generals.GetHeadPosition(); pos;)
            generals.GetNext(pos)->SetLifespan(15);
    }
    ~Campaign() { SetCurrentWorld(nullptr); }
};

void BM_MonthChange(benchmark::State& state)
{
    Campaign campaign;
    SetRandomSeed(12345);
    std::vector<std::string> log;
    TestIssuer root(log);
    for (auto _ : state) {
        root.Push(new CMonthChangeProcess(&root));
        root.Run();
        // The root is stepped again once the month change has ended.
        for (int pass = 0; pass < 100000; ++pass) {
            root.Run();
            if (!log.empty())
                break;
        }
        log.clear();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MonthChange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
