// The line of fire of the attack-point search on a 25 x 25 castle map with
// walls, gates and heights, against a plain reading of it that asks the map
// for every height and tries every face (tests/battle/model/LineOfFireReference.h).
// One iteration is a computer phase's worth of questions: the attack points of
// ten target cells for all seven attack kinds.
#include "battle/model/WarCurrent.h"
#include "battle/model/WarFieldAttackPoint.h"
#include "tests/battle/model/LineOfFireReference.h"
#include "tests/runtime/TempDir.h"
#include "tools/kit/WarMapKit.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
const int kAllPatterns = 0x7F;

struct CastleField {
    TempDir dir;
    std::vector<CPoint> targets;
    CastleField()
    {
        ScopedCurrentDir cwd(dir.Root());
        kit::WriteWarMapFile(dir.Path("WMapData.vrd"), {kit::SampleWarMap(1)});
        CWarMap::Create(0, 2, CShiroHandle());
        CWarManager::Get()->CreatePatterns();
        for (int i = 0; i < 10; ++i)
            targets.push_back(CPoint(3 + (i * 7) % 19, 2 + (i * 5) % 21));
    }
    ~CastleField()
    {
        CWarManager::Destroy();
        CWarMap::Destroy();
    }
};

CastleField& Field()
{
    static CastleField field;
    return field;
}

void BM_PhaseOfAttackPoints(benchmark::State& state)
{
    CastleField& f = Field();
    for (auto _ : state) {
        for (CPoint t : f.targets) {
            CWarSetFieldAttackPoint grid(25, 25);
            grid.ComputeAttackPoints(t.x, t.y, kAllPatterns);
            benchmark::DoNotOptimize(grid.Get(t.x, t.y));
        }
    }
}
BENCHMARK(BM_PhaseOfAttackPoints)->Unit(benchmark::kMillisecond);

void BM_PhaseOfAttackPointsReference(benchmark::State& state)
{
    CastleField& f = Field();
    for (auto _ : state) {
        for (CPoint t : f.targets) {
            CWarIntGrid grid(25, 25);
            lof_reference::AttackPoints(grid, t, kAllPatterns);
            benchmark::DoNotOptimize(grid.Get(t.x, t.y));
        }
    }
}
BENCHMARK(BM_PhaseOfAttackPointsReference)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
