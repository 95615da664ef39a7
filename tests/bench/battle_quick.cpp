// The quick battle of twenty units a side on a large field map: the
// automatic placement and every day until the battle is decided.
#include "battle/flow/WarQuickProcess.h"
#include "runtime/Process.h"
#include "runtime/Random.h"
#include "tests/battle/model/WarTestSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {
// Each iteration builds a fresh LargeField with the clock stopped: two corps with drawn abilities,
// set up for battle and sent out. The timed part places the armies once, then calls StepDay until
// it returns false. The days fought are summed and reported as an average per iteration.
const int kUnits = 20;

class Parent : public CProcess {
public:
    Parent() : CProcess(static_cast<CGameDoc*>(nullptr)) {}
    void Step() override {}
};

struct LargeField {
    explicit LargeField(uint32_t seed) : seedScope(seed), t(115, 2, false), quick(&parent)
    {
        CGundanUnitHandle corps[2];
        for (int side = 0; side < 2; ++side)
            corps[side] = t.FormCorps(side, kUnits, [&]() {
                CBushouHandle g = t.General(side, 300 + RandomBelow(700), 30 + RandomBelow(70));
                g->SetBattle(30 + RandomBelow(70));
                g->SetIntelligence(30 + RandomBelow(70));
                g->SetProvisions(400);
                return g;
            });
        t.SetUpBattle(corps[0], corps[1], false);
        t.SortieAll();
        quick.CanStart();
    }

    // Declaration order matters, as members are built in it: the seed is set before anything in
    // the battle can draw, and parent exists before quick receives its address. Destruction runs
    // the other way.
    CRandomSeedScope seedScope;
    CorpsBattle t;
    Parent parent;
    CWarQuickProcess quick;
};

void BM_QuickBattleLargeField(benchmark::State& state)
{
    long days = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The fixed seed gives every iteration the same generals.
        std::unique_ptr<LargeField> battle(new LargeField(1234));
        state.ResumeTiming();
        CWarQuickProcess::PlaceArmies(*battle->t.manager);
        while (battle->quick.StepDay(*battle->t.manager)) {
        }
        state.PauseTiming();
        days += battle->quick.GetDay();
        battle.reset();
        state.ResumeTiming();
    }
    state.counters["days"] = benchmark::Counter(static_cast<double>(days), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_QuickBattleLargeField)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
