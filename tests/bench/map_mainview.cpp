// The main map's full rebuild and one compose of the 800 x 600 view over a
// dense part of the map: every cell with a road or a construction, and 100
// units standing in view.
#include "framework/DIB.h"
#include "map/MainMapScene.h"
#include "map/MapCell.h"
#include "map/MapTables.h"
#include "records/NaiseiUnit.h"
#include "records/Unit.h"
#include "tests/map/MainMapSurface.h"
#include "tests/support/WorldBuilder.h"
#include "world/Validity.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Holds a fixed scene that is costly to set up, so the three benchmarks share one copy and time
// only the rebuild, the compose or both. The constructor returns early when the pictures or the
// background cannot be had; ready then stays false and each benchmark skips itself.
struct DenseMap {
    SamplePictureManager pictures;
    WorldBuilder world;
    MainMapMemorySurface surface;
    RecordingMapHost host;
    // Takes pointers to the surface, its list and the host, so those members must stay declared
    // above it: members are built in declaration order and destroyed in reverse.
    CMainMapScene scene{&surface, &surface.List(), &host};
    bool ready = false;

    DenseMap()
    {
        if (!pictures.IsReady())
            return;
        world.BuildStandard();
        scene.SetWorld(&world.World());
        CGameStateHandle(0)->SetAmbientSetting(0);
        const RECT view = MapViewAroundCell(CMapPoint(100, 84), 800, 600);
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD c[256];
        } info = {};
        info.h.biSize = sizeof(BITMAPINFOHEADER);
        info.h.biWidth = 1;
        info.h.biHeight = 1;
        info.h.biPlanes = 1;
        info.h.biBitCount = 8;
        surface.SetBufferMode(1);
        if (!surface.SetSolidBackground(reinterpret_cast<BITMAPINFO*>(&info), 12928, 2752, 0))
            return;
        surface.Show(view);

        std::vector<int> objects;
        // Stops short of 255, the value written below for a cell with no construction.
        for (int id = 0; id < 255; ++id)
            if (const SKensetsuObjectRow* row = GetKensetsuObjectRow(id))
                if (row->picture && row->kind != 15 && row->kind != 16)
                    objects.push_back(id);
        int n = 0;
        for (int x = 80; x < 120; ++x)
            for (int y = 40; y < 130; ++y, ++n) {
                CMapCellHandle cell(CMapPoint(x, y));
                // Each cell gets one or the other: n = 3 has no road and takes objects[3], while n
                // = 4 takes road piece 4 and no construction.
                cell->SetRoadPiece(n % 3 == 0 ? 255 : n % 11);
                cell->SetKensetsu(n % 3 == 0 ? objects[n % objects.size()] : 255);
            }
        for (int i = 0; i < 100; ++i) {
            CUnitHandle unit = ToUnitHandle(world.World().CreateNaiseiUnit());
            unit->SetCommander(world.odaRetainer);
            // Spreads the units over x 94 to 105 and y 70 to 94, inside the filled block and no
            // two on one cell: unit 13 stands at (95, 73).
            unit->SetMapPosition(94 + i % 12, 70 + i / 4);
            unit->SetPictureId(805);
        }
        ready = true;
    }
};

DenseMap& Map()
{
    static DenseMap map;
    return map;
}

void BM_MainMapRebuildAndCompose(benchmark::State& state)
{
    DenseMap& map = Map();
    if (!map.ready) {
        state.SkipWithError("no dense map");
        return;
    }
    for (auto _ : state) {
        map.scene.Rebuild();
        map.surface.RenderRegion(nullptr);
        benchmark::DoNotOptimize(map.surface.GetBackBuffer()->GetBits());
        // With the pixel pointer handed over above, this makes the compiler treat the drawn pixels
        // as read.
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = static_cast<double>(map.surface.List().GetCount());
}
BENCHMARK(BM_MainMapRebuildAndCompose)->Unit(benchmark::kMillisecond);

// The two halves apart.
void BM_MainMapRebuild(benchmark::State& state)
{
    DenseMap& map = Map();
    if (!map.ready) {
        state.SkipWithError("no dense map");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(map.scene.Rebuild());
}
BENCHMARK(BM_MainMapRebuild)->Unit(benchmark::kMillisecond);

void BM_MainMapCompose(benchmark::State& state)
{
    DenseMap& map = Map();
    if (!map.ready) {
        state.SkipWithError("no dense map");
        return;
    }
    // Done once before timing, so that the loop composes an already built scene.
    map.scene.Rebuild();
    for (auto _ : state) {
        map.surface.RenderRegion(nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MainMapCompose)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
