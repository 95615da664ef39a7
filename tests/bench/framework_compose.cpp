// Composing an 800 x 600 back buffer from its background and 200 keyed sprites
// and repainting it whole, beside the background alone and a plain copy of
// the same buffer.
#include "framework/DIB.h"
#include "framework/VOSurface.h"
#include "framework/VisualObject.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Scene paints a patterned background and scatters sprites that share one array of disc pixels;
// each timed pass then renders the whole surface. Running the same Scene with no sprites isolates
// the background's cost, and a bare memcpy of equal size gives a baseline. The sprite count is a
// global because main may replace it from the environment before any Scene is built.
int kSprites = 200;
BYTE g_disc[48 * 48];
void* LoadDisc(int) { return g_disc; }

CDIB* Make8(int w, int h, int fill)
{
    // BITMAPINFO itself declares a single palette entry, so this struct reserves all 256 that an
    // 8-bit image can index, directly behind the header, and is cast below.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD c[256];
    } info = {};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = w;
    info.h.biHeight = h;
    info.h.biPlanes = 1;
    info.h.biBitCount = 8;
    CDIB* p = new CSprite;
    p->CreateFromInfo(reinterpret_cast<BITMAPINFO*>(&info), w, h, DIB_INDEX_FLAG | static_cast<DWORD>(fill));
    return p;
}

class BenchSurface : public CVOSurface {
public:
    CVisualObjectList list;
    BenchSurface() { SetClientSize(800, 600); }
    ~BenchSurface() override { list.DeleteAll(TRUE); }
    CVisualObjectList* GetObjectList() override { return &list; }
};

struct Scene {
    BenchSurface surface;
    explicit Scene(int sprites)
    {
        CDIB* bg = Make8(800, 600, 0);
        // Pixel values run from 10 to 209, so the background never holds 0, the sprites' key
        // colour.
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                *bg->PixelAddress(x, y) = static_cast<BYTE>(10 + (x + y) % 200);
        surface.SetSolidBackground(bg->GetInfo(), 800, 600, 0);
        bg->Blit(surface.GetBackground(), 0, 0, 800, 600, 0, 0);
        delete bg;
        // 200 sprites of 48 x 48, each a filled disc on the key colour 0, with
        // their bits fetched through a loader as the picture manager's are.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                g_disc[y * 48 + x] = (x - 24) * (x - 24) + (y - 24) * (y - 24) < 22 * 22
                    ? static_cast<BYTE>(50 + (x ^ y) % 100)
                    : 0;
        for (int i = 0; i < sprites; ++i) {
            CSprite* disc = new CSprite;
            // The index i is passed as the picture number, but LoadDisc ignores it and returns
            // g_disc for every sprite.
            disc->BindLoaderNoPalette(48, 48, i, &LoadDisc);
            disc->SetKeyColour(0);
            disc->Retain();
            CVisualObject* o = new CVisualObject;
            o->SetPicture(disc);
            // Spreads the sprites without random numbers, so every run draws the same scene: i =
            // 10 lands at (210, 50) on layer 0. A 48-pixel sprite can overhang the right or bottom
            // edge by at most 7 pixels.
            o->MoveTo((i * 97) % 760, (i * 61) % 560);
            o->SetLayer(i % 5);
            surface.list.Insert(o);
        }
    }
};

void BM_ComposeWhole(benchmark::State& state)
{
    Scene scene(kSprites);
    for (auto _ : state) {
        scene.surface.RenderRegion(nullptr);
        benchmark::DoNotOptimize(scene.surface.GetBackBuffer()->GetBits());
        benchmark::ClobberMemory();
    }
    // Counts one byte per pixel of the buffer, 480,000 a pass, however many sprites overlap, so
    // the rates of the three benchmarks compare directly.
    state.SetBytesProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_ComposeWhole)->Unit(benchmark::kMicrosecond);

// The same buffer with no sprites: the background's share of the whole.
void BM_ComposeBackground(benchmark::State& state)
{
    Scene scene(0);
    for (auto _ : state) {
        scene.surface.RenderRegion(nullptr);
        benchmark::DoNotOptimize(scene.surface.GetBackBuffer()->GetBits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_ComposeBackground)->Unit(benchmark::kMicrosecond);

void BM_PlainCopy(benchmark::State& state)
{
    std::vector<BYTE> from(800 * 600, 7), to(800 * 600);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the benchmarks run, as they read kSprites when building their Scene. Text
    // that is not a number makes atoi return 0, which means no sprites.
    if (const char* n = std::getenv("VK_BENCH_SPRITES"))
        kSprites = std::atoi(n);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
