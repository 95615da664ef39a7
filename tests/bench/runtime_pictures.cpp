// A cached picture fetch beside an uncached one (read from its archive), and a
// picture object's load of its bits through the cache.
#include "runtime/GraphicManager.h"
#include "tools/kit/PictureSetKit.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

struct Fixture {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vk-bench-pictures";
    bool ready = false;
    Fixture()
    {
        std::filesystem::create_directories(dir);
        if (!std::filesystem::exists(dir / "KaoData.vrd"))
            vkkit::WriteSamplePictureSet(dir.string());
        std::filesystem::current_path(dir);
        ready = InitGraphicManager();
    }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

// The same face again and again: a hit at the front of the cache.
void BM_FetchCached(benchmark::State& state)
{
    if (!F().ready) {
        state.SkipWithError("no picture set");
        return;
    }
    FlushGraphicCache();
    FetchGraphic(1500);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetGraphicBits(1500));
}

// A hit deep in the cache: 400 faces loaded, the oldest asked for in turn.
void BM_FetchCachedDeep(benchmark::State& state)
{
    if (!F().ready) {
        state.SkipWithError("no picture set");
        return;
    }
    FlushGraphicCache();
    for (int id = 1116; id < 1116 + 400; ++id)
        FetchGraphic(id);
    int next = 1116;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetGraphicBits(next));
        next = next + 1 < 1116 + 400 ? next + 1 : 1116;
    }
}

// Every fetch a miss: the cache is emptied before each one.
void BM_FetchUncached(benchmark::State& state)
{
    if (!F().ready) {
        state.SkipWithError("no picture set");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        FlushGraphicCache();
        state.ResumeTiming();
        benchmark::DoNotOptimize(GetGraphicBits(1500));
    }
}

void BM_PictureLoadBitsCached(benchmark::State& state)
{
    if (!F().ready) {
        state.SkipWithError("no picture set");
        return;
    }
    CDIB* face = CreateGraphicDIB(1500);
    for (auto _ : state) {
        benchmark::DoNotOptimize(face->LoadBits());
        face->UnloadBits();
    }
    face->Release();
}

BENCHMARK(BM_FetchCached);
BENCHMARK(BM_FetchCachedDeep);
BENCHMARK(BM_FetchUncached);
BENCHMARK(BM_PictureLoadBitsCached);

}  // namespace

BENCHMARK_MAIN();
