// Loading and saving a whole scenario file beside the floor of reading the
// same file into memory and unscrambling it: a small scenario, and the full
// sample one a player starts (every file has the same size, so one floor
// serves both). A save also has a floor of its
// own: scrambling the same bytes and writing them the safe way a save must
// (a temporary file written, flushed to the disc, closed and renamed over the
// slot), since a read is no measure of what a write costs the system.
#include "records/CampaignFile.h"
#include "records/SaveFormat.h"
#include "tools/kit/CampaignKit.h"
#include "tools/kit/SampleCampaign.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Fixture {
    // A folder of this run's own: the fixture removes it when done, and two
    // runs at once must not share it.
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("vk-bench-campaign-" + std::to_string(::getpid()))).string();
    std::string path, samplePath;
    std::unique_ptr<CWorld> world{new CWorld};

    Fixture()
    {
        std::filesystem::create_directories(dir);
        path = dir + "/SCEDA01.VRD";
        std::string error;
        kit::WriteCampaignFile(kit::SmallScenario(1), path, error);
        samplePath = dir + "/SCEDA02.VRD";
        kit::WriteCampaignFile(kit::SampleScenario(1), samplePath, error);
        SetCurrentWorld(world.get());
        world->AssignIds();
    }
    ~Fixture()
    {
        SetCurrentWorld(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Fixture& Shared()
{
    static Fixture f;
    return f;
}

void BM_ReadAndUnscramble(benchmark::State& state)
{
    Fixture& f = Shared();
    std::vector<uint8_t> bytes(savefile::FileSize);
    for (auto _ : state) {
        std::ifstream in(f.path, std::ios::binary);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        savefile::Scramble(bytes.data() + savefile::HeaderSize, savefile::BodySize,
                           savefile::KeyFromSeed(savefile::kFixedSeed));
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadAndUnscramble);

void BM_ScrambleAndWriteSafely(benchmark::State& state)
{
    Fixture& f = Shared();
    std::vector<uint8_t> bytes(savefile::FileSize);
    {
        std::ifstream in(f.path, std::ios::binary);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string temp = f.dir + "/SaveTemp.VRD", out = f.dir + "/SAVEDA02.VRD";
    // The bytes are scrambled in place each time: every other write is of
    // the plain body, which costs the same.
    for (auto _ : state) {
        savefile::Scramble(bytes.data() + savefile::HeaderSize, savefile::BodySize,
                           savefile::KeyFromSeed(savefile::kFixedSeed));
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ok = fd >= 0 && ::fsync(fd) == 0 && ok;
        ok = fd >= 0 && ::close(fd) == 0 && ok;
        if (!ok || std::rename(temp.c_str(), out.c_str()) != 0) {
            state.SkipWithError("the write failed");
            break;
        }
    }
}
BENCHMARK(BM_ScrambleAndWriteSafely);

void LoadScenario(benchmark::State& state, const std::string& path)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        CCampaignImage image;
        CString status;
        if (!image.Read(path.c_str(), 1, status) || !image.Apply(*f.world)) {
            state.SkipWithError("the scenario did not load");
            break;
        }
    }
}

void SaveScenario(benchmark::State& state, const std::string& path)
{
    Fixture& f = Shared();
    CCampaignImage image;
    CString status;
    if (!image.Read(path.c_str(), 1, status) || !image.Apply(*f.world)) {
        state.SkipWithError("the scenario did not load");
        return;
    }
    const std::string out = f.dir + "/SAVEDA01.VRD";
    for (auto _ : state) {
        if (!WriteCampaignFile(*f.world, out.c_str(), "bench", status)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
}

void BM_LoadScenario(benchmark::State& state) { LoadScenario(state, Shared().path); }
BENCHMARK(BM_LoadScenario);

void BM_SaveScenario(benchmark::State& state) { SaveScenario(state, Shared().path); }
BENCHMARK(BM_SaveScenario);

void BM_LoadSampleScenario(benchmark::State& state) { LoadScenario(state, Shared().samplePath); }
BENCHMARK(BM_LoadSampleScenario);

void BM_SaveSampleScenario(benchmark::State& state) { SaveScenario(state, Shared().samplePath); }
BENCHMARK(BM_SaveSampleScenario);

} // namespace

BENCHMARK_MAIN();
