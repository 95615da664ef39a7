// The battle view on the large battlefield composed at 800 x 600 with 40
// units in view: a full redraw (every visible object made again and the
// whole back buffer composed), and one frame's animation tick (every sprite
// and banner stepped and the changed rectangles composed). A frame has 16 ms.
#include "tests/battle/flow/WarViewSupport.h"
#include "tests/battle/model/WarTestSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class BenchDrawnButai : public TestButai {
public:
    BenchDrawnButai(CWarGundan* army, CPoint cell) : TestButai(army, cell) {}
    void SetViewButai(CWarViewButai* drawn) override { m_drawn = drawn; }
    void ClearViewButai() override { m_drawn = nullptr; }
    CWarViewButai* GetViewButai() const override { return m_drawn; }

private:
    CWarViewButai* m_drawn = nullptr;
};

struct LargeBattle {
    SamplePictureManager pictures;
    WarBattle battle;
    BattleMemorySurface surface{800, 600};
    std::unique_ptr<CWarViewScene> scene;
    bool ready = false;

    LargeBattle()
    {
        if (!pictures.IsReady())
            return;
        CWarMap* map = LoadWarMap(kit::SampleWarMap(120), 2);
        if (!map)
            return;
        scene.reset(new CWarViewScene(surface, surface.List(), surface));
        battle.manager->Start(0, nullptr, scene.get());
        scene->Attach(map, nullptr);
        scene->CenterOnCell(CPoint(12, 12));
        for (int i = 0; i < 40; ++i) {
            CWarGundan* army = battle.manager->GetGundan(i % 2);
            TestButai* unit = new BenchDrawnButai(army, CPoint(8 + i % 8, 9 + i / 8));
            unit->troops = 300 + i;
            army->GetFieldList().AddTail(unit);
            scene->SetButaiMapObject(unit);
        }
        ready = true;
    }
    ~LargeBattle() { scene.reset(); }
};

LargeBattle& Battle()
{
    static LargeBattle battle;
    return battle;
}

void BM_BattleViewFullRedraw(benchmark::State& state)
{
    LargeBattle& b = Battle();
    if (!b.ready) {
        state.SkipWithError("no battle");
        return;
    }
    for (auto _ : state) {
        b.scene->RedrawVisible();
        b.surface.RenderRegion(nullptr);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = static_cast<double>(b.surface.List().GetCount());
}
BENCHMARK(BM_BattleViewFullRedraw)->Unit(benchmark::kMillisecond);

void BM_BattleViewAnimationTick(benchmark::State& state)
{
    LargeBattle& b = Battle();
    if (!b.ready) {
        state.SkipWithError("no battle");
        return;
    }
    ManualClock clock;
    b.scene->RedrawVisible();
    b.scene->OnIdle();
    for (auto _ : state) {
        // Past every interval: each sprite and banner steps once.
        clock.Advance(600);
        b.scene->OnIdle();
        benchmark::ClobberMemory();
    }
    state.counters["animations"] = static_cast<double>(b.surface.List().GetAnimations().GetCount());
}
BENCHMARK(BM_BattleViewAnimationTick)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
