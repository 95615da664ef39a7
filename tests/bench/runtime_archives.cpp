// Reading a 1 MB entry of a compressed archive beside reading the same bytes
// stored plainly, and the decoder alone beside a plain memory copy and beside
// zlib's inflate making the same output bytes (when zlib is there).
#include "runtime/LzDecoder.h"
#include "runtime/PackFile.h"
#include "tools/kit/ArchiveKit.h"

#include <benchmark/benchmark.h>
#ifdef VK_HAVE_ZLIB
#include <zlib.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace {

using vkkit::Bytes;

// Message-like data: a small alphabet with many repeats.
Bytes Sample(size_t n)
{
    // A fixed seed gives the same bytes on every run, which keeps the packed sizes and timings
    // comparable.
    std::mt19937 rng(7);
    Bytes b;
    b.reserve(n);
    while (b.size() < n) {
        // The first 65 bytes are always fresh ones, so a copy has something to draw on; after that
        // about half of the picks are copies.
        if (b.size() > 64 && rng() % 2 == 0) {
            size_t dist = 1 + rng() % std::min<size_t>(b.size(), 30000);
            size_t len = 3 + rng() % 24;
            // Copies byte by byte from a source that moves along as the buffer grows, so a
            // distance shorter than the length repeats itself: distance 1 and length 5 give the
            // last byte five more times. The size test cuts the final copy off at exactly n.
            for (size_t k = 0; k < len && b.size() < n; ++k)
                b.push_back(b[b.size() - dist]);
        } else {
            b.push_back(uint8_t(0xA4 + rng() % 40));
        }
    }
    return b;
}

// Keeps one sample in each form the benchmarks read: a compressed archive, a plain archive, and
// packed bytes in memory with their table. The paths are built from dir, so dir must stay declared
// before them.
struct Fixture {
    Bytes data = Sample(1 << 20);
    std::string dir = (std::filesystem::temp_directory_path() / "vk-bench-archives").string();
    std::string lzPath = dir + "/big_lz.vrd";
    std::string packPath = dir + "/big_plain.vrd";
    std::vector<uint8_t> table;
    Bytes packed;
    Fixture()
    {
        std::filesystem::create_directories(dir);
        vkkit::WriteLzArchive(lzPath, {data});
        // 1024 x 1024 is 1,048,576, the sample's exact length at one byte a pixel.
        vkkit::PictureEntry plain{1024, 1024, data};
        vkkit::WritePictureArchive(packPath, {plain});
        // The encoder and the in-memory decoder must be given this same table.
        table = vkkit::BuildLiteralTable({data});
        packed = vkkit::LzEncode(data, table);
    }
};

Fixture& F()
{
    static Fixture f;
    return f;
}

void BM_CompressedEntryFromFile(benchmark::State& state)
{
    CLzPackFile lz;
    if (!lz.Open(F().lzPath.c_str(), 1)) {
        state.SkipWithError("open failed");
        return;
    }
    Bytes out(F().data.size());
    for (auto _ : state) {
        uint32_t n = lz.ReadEntry(0, out.data(), uint32_t(out.size()));
        benchmark::DoNotOptimize(n);
    }
    // Counts the bytes produced, not the packed bytes consumed, so the rates of all these
    // benchmarks can be compared directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    state.counters["packed_bytes"] = double(F().packed.size());
}

void BM_PlainEntryFromFile(benchmark::State& state)
{
    CPackFile pack;
    if (!pack.Open(F().packPath.c_str(), 1)) {
        state.SkipWithError("open failed");
        return;
    }
    Bytes out(F().data.size());
    for (auto _ : state) {
        uint32_t n = pack.ReadEntry(0, out.data(), uint32_t(out.size()));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

void BM_DecodeFromMemory(benchmark::State& state)
{
    Bytes out(F().data.size());
    for (auto _ : state) {
        bool ok = LzDecodeMemory(F().packed.data(), uint32_t(F().packed.size()), F().table.data(), out.data(),
                                 uint32_t(out.size()));
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

#ifdef VK_HAVE_ZLIB
// The same output from zlib's best compression, inflated in one call.
void BM_ZlibInflateFromMemory(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles on an
    // iteration count; the slow compression then happens once.
    static const Bytes deflated = [] {
        uLongf n = compressBound(uLong(F().data.size()));
        Bytes z(n);
        // On entry n is the room in z, on return the compressed length. A failure sets it to 0,
        // which leaves the buffer empty and makes the benchmark skip.
        if (compress2(z.data(), &n, F().data.data(), uLong(F().data.size()), 9) != Z_OK)
            n = 0;
        z.resize(n);
        return z;
    }();
    if (deflated.empty()) {
        state.SkipWithError("compress2 failed");
        return;
    }
    Bytes out(F().data.size());
    for (auto _ : state) {
        // Reset on every pass, since uncompress reads n as the room available and overwrites it
        // with the length it produced.
        uLongf n = uLongf(out.size());
        int rc = uncompress(out.data(), &n, deflated.data(), uLong(deflated.size()));
        benchmark::DoNotOptimize(rc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    state.counters["packed_bytes"] = double(deflated.size());
}
BENCHMARK(BM_ZlibInflateFromMemory)->Unit(benchmark::kMillisecond);
#endif

void BM_PlainMemoryCopy(benchmark::State& state)
{
    Bytes out(F().data.size());
    for (auto _ : state) {
        std::memcpy(out.data(), F().data.data(), out.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

BENCHMARK(BM_CompressedEntryFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainEntryFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMemoryCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
