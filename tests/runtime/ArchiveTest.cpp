// The archive readers against files written by the data kit, the worked
// example of the compressed stream, and damaged files.
#include "runtime/LzDecoder.h"
#include "runtime/PackFile.h"
#include "tests/runtime/TempDir.h"
#include "tests/runtime/TestHeap.h"
#include "tools/kit/ArchiveKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using vkkit::Bytes;

// Each byte becomes two hex digits and a space, so a dump also ends in a space and an expected
// string needs that trailing one.
std::string Hex(const Bytes& b)
{
    std::string s;
    // Two digits, the space and the terminating zero fill the four bytes exactly.
    char t[4];
    for (uint8_t x : b) {
        std::snprintf(t, sizeof t, "%02X ", x);
        s += t;
    }
    return s;
}

// ---- the bit stream

TEST(LzStream, WorkedExampleDecodes)
{
    // a b c a b c a b c with ranks a = 0, b = 1, c = 2: 00 01 1000, then 259
    // (seven ones, a zero, 00000101) and the length value 3 (1001).
    const uint8_t packed[] = {0x18, 0xFE, 0x05, 0x90};
    uint8_t literals[256] = {};
    literals[0] = 'a';
    literals[1] = 'b';
    literals[2] = 'c';
    uint8_t out[9] = {};
    // Code 259 is 256 plus distance 3, and the length value 3 stands for 3 + 3 = 6 bytes. Three
    // literals and six copied bytes make the nine that are asked for.
    ASSERT_TRUE(LzDecodeMemory(packed, sizeof packed, literals, out, 9));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 9), "abcabcabc");

    // The kit's bit writer makes the same four bytes.
    vkkit::BitWriter w;
    // The codes take 2 + 2 + 4 + 16 + 4 = 28 bits, so Finish has to fill the last four bits of the
    // fourth byte with zeros: 1001 becomes 0x90.
    for (uint32_t v : {0u, 1u, 2u, 259u, 3u})
        w.PutCode(v);
    EXPECT_EQ(Hex(w.Finish()), "18 FE 05 90 ");
}

// A code is k ones, a zero and k + 1 further bits, and its group starts at 2^(k+1) - 2. The groups
// are therefore 0-1, 2-5, 6-13, 14-29 and so on. Values at both ends of a group catch a prefix
// that is counted one bit too long or too short.
TEST(LzStream, CodeValuesAtEveryLengthBoundary)
{
    vkkit::BitWriter w;
    // The largest value, 2^30 - 3, is the last one of the group with 28 leading ones. Its code
    // takes 28 + 1 + 29 = 58 bits, so a reader cannot get it from a single 32-bit word.
    const uint32_t values[] = {0, 1, 2, 5, 6, 13, 14, 29, 30, 255, 256, 257, 65535, 65536 + 256, (1u << 30) - 3};
    for (uint32_t v : values)
        w.PutCode(v);
    Bytes bytes = w.Finish();
    struct Src {
        const Bytes* b;
        size_t at;
    } src{&bytes, 0};
    CLzBitReader r;
    // The callback captures nothing and keeps its place in src, which arrives through the context
    // pointer. It returns the number of bytes supplied, and 0 once the input is used up.
    r.Reset(
        [](void* c, uint8_t* d, uint32_t max) -> uint32_t {
            auto* s = static_cast<Src*>(c);
            uint32_t n = 0;
            while (n < max && s->at < s->b->size())
                d[n++] = (*s->b)[s->at++];
            return n;
        },
        &src);
    for (uint32_t v : values)
        EXPECT_EQ(r.ReadCode(1), int32_t(v)) << "value " << v << " (refills of one byte)";
    // After the last code only padding bits are left, then the input ends.
    int32_t tail;
    // The codes above fill 220 bits, which leaves four padding bits in the 28th byte. Zero padding
    // reads as valid codes of value 0 (00 00), so the loop skips what is not negative before the
    // end mark is checked.
    do
        tail = r.ReadCode(1);
    while (tail >= 0);
    EXPECT_EQ(tail, -1);
}

// The copy is longer than its distance, so it must go byte by byte in ascending order: each byte
// read is the one just written. A block copy would pick up the zeros that out was filled with.
TEST(LzStream, OverlappingBackReferenceRepeats)
{
    // x, then distance 1 length 5.
    uint8_t literals[256] = {'x'};
    vkkit::BitWriter w;
    w.PutCode(0);
    w.PutCode(256 + 1);
    // Three is the shortest match, and the stream stores the length less 3.
    w.PutCode(5 - 3);
    Bytes p = w.Finish();
    uint8_t out[6] = {};
    ASSERT_TRUE(LzDecodeMemory(p.data(), uint32_t(p.size()), literals, out, 6));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), "xxxxxx");
}

// A refused stream may leave part of the output written, so the test looks at the result and at
// the bytes behind the unpacked size, not at the output itself.
TEST(LzStream, MalformedStreamsAreRefused)
{
    uint8_t literals[256] = {'x'};
    // In the second case only one byte exists when distance 2 is asked for. In the third, length 5
    // + 3 = 8 meets three free bytes. The last case needs size 5: its two literals take four bits,
    // and the four padding bits can pass for two more literals, so four bytes could come out
    // before the input ends.
    struct Case {
        const char* what;
        std::vector<uint32_t> codes;
        uint32_t size;
    } cases[] = {
        {"distance 0", {0, 256, 0}, 4},
        {"distance before the start", {0, 256 + 2, 0}, 4},
        {"length past the unpacked size", {0, 257, 5}, 4},
        {"input ends early", {0, 0}, 5},
    };
    for (const Case& c : cases) {
        vkkit::BitWriter w;
        for (uint32_t v : c.codes)
            w.PutCode(v);
        Bytes p = w.Finish();
        // Sixteen guard bytes of 0xEE follow the unpacked size, and any write beyond it changes
        // one of them.
        std::vector<uint8_t> out(c.size + 16, 0xEE);
        EXPECT_FALSE(LzDecodeMemory(p.data(), uint32_t(p.size()), literals, out.data(), c.size)) << c.what;
        for (size_t i = c.size; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xEE) << c.what << ": wrote past the unpacked size at " << i;
    }
    // A run of ones too long for any value.
    Bytes ones(8, 0xFF);
    // Eight bytes of 0xFF are 64 ones without the zero that ends a prefix, so the reader must stop
    // counting by itself.
    uint8_t out[4];
    EXPECT_FALSE(LzDecodeMemory(ones.data(), uint32_t(ones.size()), literals, out, 4));
}

// Makes n bytes of test data that a match finder can work on. About every third step copies 3 to
// 42 earlier bytes, the others add one random byte below alphabet. The same seed gives the same
// bytes on each run, so a failure can be repeated.
Bytes Sample(size_t n, uint32_t seed, int alphabet)
{
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < n) {
        if (!b.empty() && rng() % 3 == 0) {  // repeat something earlier
            // The distance stays within what has been written, which keeps the index below valid.
            // It may be shorter than the length; the copy then repeats its own fresh bytes, as the
            // decoder does.
            size_t dist = 1 + rng() % std::min<size_t>(b.size(), 4000);
            size_t len = 3 + rng() % 40;
            for (size_t k = 0; k < len && b.size() < n; ++k)
                b.push_back(b[b.size() - dist]);
        } else {
            b.push_back(uint8_t(rng() % alphabet));
        }
    }
    return b;
}

TEST(LzStream, EncodeThenDecodeGivesTheInputBack)
{
    // The inputs cover no bytes at all, a single byte, one long run, a full alphabet, a narrow one
    // with many matches, and an input no longer than the shortest match.
    std::vector<Bytes> inputs = {{}, {7}, Bytes(1000, 'q'), Sample(5000, 1, 256), Sample(20000, 2, 12),
                                 Sample(3, 3, 2)};
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::vector<uint8_t> table = vkkit::BuildLiteralTable({inputs[i]});
        Bytes packed = vkkit::LzEncode(inputs[i], table);
        // The spare byte gives the decoder a real buffer even for the empty input; it is dropped
        // again before the comparison.
        Bytes out(inputs[i].size() + 1, 0);
        ASSERT_TRUE(LzDecodeMemory(packed.data(), uint32_t(packed.size()), table.data(), out.data(),
                                   uint32_t(inputs[i].size())))
            << "input " << i;
        out.pop_back();
        EXPECT_EQ(out, inputs[i]) << "input " << i;
        Bytes ref(inputs[i].size());
        // A second decoder on the same stream helps to place a failure: if both disagree with the
        // input, the encoder is the first suspect, and if only one does, that decoder is.
        EXPECT_TRUE(vkkit::LzDecodeReference(packed.data(), packed.size(), table.data(), ref.data(), ref.size()));
        EXPECT_EQ(ref, inputs[i]) << "reference decoder, input " << i;
    }
    Bytes runs(1000, 'q');
    // A code has at least two bits, so 1000 literals would need 250 bytes. Staying under 20 is
    // possible only with matches.
    EXPECT_LT(vkkit::LzEncode(runs, vkkit::BuildLiteralTable({runs})).size(), 20u) << "runs are packed";
}

// Far references (codes past thirty bits), matches that end exactly at the
// unpacked size, and a source that hands out one byte at a time: the decoder
// gives what the reference decoder gives and writes nothing past the size.
TEST(LzStream, FarReferencesAndByteSizedRefillsDecodeAsTheReference)
{
    std::mt19937 rng(11);
    Bytes input;
    while (input.size() < 300000) {
        // Far copies wait until 200000 bytes exist, because the distance below can reach 199999
        // and must not point before the start.
        if (input.size() > 200000 && rng() % 4 == 0) {
            const size_t dist = 100000 + rng() % 100000;  // well past 32766
            for (size_t k = 0, len = 3 + rng() % 60; k < len; ++k)
                input.push_back(input[input.size() - dist]);
        } else if (input.size() > 16 && rng() % 3 == 0) {
            const size_t dist = 1 + rng() % std::min<size_t>(input.size(), 20);  // short, overlapping
            for (size_t k = 0, len = 3 + rng() % 30; k < len; ++k)
                input.push_back(input[input.size() - dist]);
        } else {
            input.push_back(uint8_t(rng() % 90));
        }
    }
    // The last bytes a copy of earlier ones, so a match ends the entry.
    for (size_t k = 0; k < 21; ++k)
        input.push_back(input[input.size() - 9]);
    const std::vector<uint8_t> table = vkkit::BuildLiteralTable({input});
    const Bytes packed = vkkit::LzEncode(input, table);
    Bytes ref(input.size());
    // The stream is checked with the kit's decoder first, so a later mismatch cannot come from the
    // encoder.
    ASSERT_TRUE(vkkit::LzDecodeReference(packed.data(), packed.size(), table.data(), ref.data(), ref.size()));
    ASSERT_EQ(ref, input);

    struct OneByte {
        const Bytes* data;
        size_t at;
    };
    // The kit's encoder looks back 64 KB at most: a stream written by hand
    // reaches further, with codes of 32 and more bits.
    {
        // The table runs backwards, rank 0 being byte 255, so a decoder that put out the rank
        // instead of the table's byte would be noticed.
        uint8_t literals[256];
        for (int i = 0; i < 256; ++i)
            literals[i] = uint8_t(255 - i);
        vkkit::BitWriter w;
        Bytes expected;
        // 140000 literals come first so that the largest distance used below, 139000, still lies
        // inside the output.
        for (size_t i = 0; i < 140000; ++i) {
            const uint32_t rank = uint32_t(rng() % 200);
            w.PutCode(rank);
            expected.push_back(literals[rank]);
        }
        // Distance 65300 gives code 65556, which takes 32 bits, and 139000 gives 139256, which
        // takes 34. Distances 8 and 3 follow so that short, mostly overlapping copies are decoded
        // right after the far ones.
        for (uint32_t distance : {65300u, 70000u, 139000u, 8u, 3u}) {
            const uint32_t length = 3 + uint32_t(rng() % 40);
            w.PutCode(256 + distance);
            w.PutCode(length - 3);
            // The expected bytes grow one at a time, so a copy longer than its distance reads
            // bytes it has just added.
            for (uint32_t k = 0; k < length; ++k)
                expected.push_back(expected[expected.size() - distance]);
        }
        const Bytes stream = w.Finish();
        Bytes out(expected.size() + 8, 0xEE);
        ASSERT_TRUE(LzDecodeMemory(stream.data(), uint32_t(stream.size()), literals, out.data(), uint32_t(expected.size())));
        // The guard bytes have to be checked before the resize below cuts them off.
        for (size_t i = expected.size(); i < out.size(); ++i)
            ASSERT_EQ(0xEE, out[i]) << "wrote past the unpacked size at " << i;
        out.resize(expected.size());
        EXPECT_TRUE(out == expected) << "references past 64 KB";
    }
    // The same stream is decoded twice, from one memory block and through a callback. The results
    // must not depend on where the input is split.
    for (bool byBytes : {false, true}) {
        Bytes out(input.size() + 16, 0xEE);
        bool ok;
        if (byBytes) {
            OneByte source{&packed, 0};
            CLzBitReader reader;
            // With one byte for each call, a refill can fall in the middle of a prefix or of the
            // bits after it. The callback returns 0 at the end of the data and also when no room
            // is offered.
            reader.Reset(
                [](void* context, uint8_t* dest, uint32_t max) -> uint32_t {
                    auto* s = static_cast<OneByte*>(context);
                    if (max == 0 || s->at >= s->data->size())
                        return 0;
                    *dest = (*s->data)[s->at++];
                    return 1;
                },
                &source);
            ok = LzDecode(reader, table.data(), out.data(), uint32_t(input.size()));
        } else {
            ok = LzDecodeMemory(packed.data(), uint32_t(packed.size()), table.data(), out.data(),
                                uint32_t(input.size()));
        }
        ASSERT_TRUE(ok) << (byBytes ? "one byte at a time" : "from memory");
        for (size_t i = input.size(); i < out.size(); ++i)
            ASSERT_EQ(0xEE, out[i]) << "wrote past the unpacked size at " << i;
        out.resize(input.size());
        EXPECT_TRUE(out == input) << (byBytes ? "one byte at a time" : "from memory");
    }
}

// ---- the archive files

TEST(LzPackFile, ReadsEveryEntry)
{
    TempDir dir;
    // The entries differ in kind on purpose: mixed data, three bytes without a match, one larger
    // than 64 KB, and a run of zeros.
    std::vector<Bytes> entries = {Sample(3000, 10, 40), Bytes{1, 2, 3}, Sample(70000, 11, 200), Bytes(5000, 0)};
    std::string path = dir.Path("MESSAGE.VRD");
    ASSERT_TRUE(vkkit::WriteLzArchive(path, entries));
    CLzPackFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 1));
    ASSERT_EQ(f.GetEntryCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.GetEntrySize(i), entries[size_t(i)].size());
        Bytes out(entries[size_t(i)].size());
        // ReadEntry returns the number of unpacked bytes, and 0 stands for failure, so a full read
        // must give back exactly the entry's size.
        EXPECT_EQ(f.ReadEntry(i, out.data(), uint32_t(out.size())), out.size()) << "entry " << i;
        EXPECT_EQ(out, entries[size_t(i)]) << "entry " << i;
    }
    // Entry 0 unpacks to 3000 bytes. With room for 10 the call must return 0 and not a shortened
    // entry.
    Bytes small(10);
    EXPECT_EQ(f.ReadEntry(0, small.data(), 10), 0u) << "an entry larger than the destination is refused";
    // Index 4 is one past the last entry. Both it and -1 must be turned away before the index
    // table is used.
    EXPECT_EQ(f.ReadEntry(4, small.data()), 0u);
    EXPECT_EQ(f.ReadEntry(-1, small.data()), 0u);
    EXPECT_EQ(f.GetEntrySize(-1), 0u);
    // After Close the object must behave as an archive without entries, so an index that was valid
    // before now reads nothing.
    f.Close();
    EXPECT_EQ(f.GetEntryCount(), 0);
    EXPECT_EQ(f.ReadEntry(0, small.data()), 0u);
}

TEST(LzPackFile, CountComesFromTheFirstOffset)
{
    TempDir dir;
    std::string path = dir.Path("a.vrd");
    ASSERT_TRUE(vkkit::WriteLzArchive(path, {Bytes{1}, Bytes{2}, Bytes{3}}));
    Bytes f;
    ASSERT_TRUE(vkkit::ReadFileBytes(path, f));
    // The index starts at byte 276 with 12 bytes for each entry, numbers stored high byte first.
    // The first entry's data follows the index, so its offset, 276 + 36 = 312, yields the count:
    // (312 - 276) / 12 = 3.
    EXPECT_EQ(uint32_t(f[280]) << 24 | f[281] << 16 | f[282] << 8 | f[283], 276u + 12 * 3);
    CLzPackFile lz;
    ASSERT_TRUE(lz.Open(path.c_str(), 1));
    EXPECT_EQ(lz.GetEntryCount(), 3);

    // With the whole-file buffer unavailable the index is read number by number.
    lz.Close();
    // The limit holds only while Open runs. The old value is put back right after it, so the read
    // below has its memory again.
    uint32_t old = SetTestHeapLimit(16);
    ASSERT_TRUE(lz.Open(path.c_str(), 1));
    SetTestHeapLimit(old);
    uint8_t b = 0;
    // The last entry is read because its record lies furthest into the index, where a slip in the
    // single reads would have added up.
    EXPECT_EQ(lz.ReadEntry(2, &b, 1), 1u);
    EXPECT_EQ(b, 3);

    // An archive without entries is valid: it opens and reports a count of 0.
    std::string empty = dir.Path("empty.vrd");
    ASSERT_TRUE(vkkit::WriteLzArchive(empty, {}));
    CLzPackFile e;
    ASSERT_TRUE(e.Open(empty.c_str(), 1));
    EXPECT_EQ(e.GetEntryCount(), 0);
}

TEST(PackFile, EntriesAndSizes)
{
    TempDir dir;
    std::vector<vkkit::PictureEntry> pics(3);
    // A picture is width, height and one byte for each pixel, so the byte count must equal the
    // product: 4 x 2 = 8, 3 x 1 = 3 and 2 x 2 = 4.
    pics[0] = {4, 2, Bytes{1, 2, 3, 4, 5, 6, 7, 8}};
    pics[1] = {3, 1, Bytes{9, 9, 9}};
    pics[2] = {2, 2, Bytes{4, 3, 2, 1}};
    std::string path = dir.Path("WinFrm.vrd");
    ASSERT_TRUE(vkkit::WritePictureArchive(path, pics));
    CPackFile f;
    EXPECT_FALSE(f.IsOpen());
    ASSERT_TRUE(f.Open(path.c_str(), 1));
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(f.GetEntryCount(), 3u);
    // The count takes four bytes and each index record sixteen, so the first picture starts at
    // byte 52.
    EXPECT_EQ(f.GetFirstOffset(), 4u + 16 * 3) << "offsets are stored absolute";
    // The total counts picture bytes alone, 8 + 3 + 4, without the index.
    EXPECT_EQ(f.GetTotalSize(), 15u);
    SIZE s{0, 0};
    EXPECT_EQ(f.GetEntryInfo(1, &s), 3u);
    EXPECT_EQ(s.cx, 3);
    EXPECT_EQ(s.cy, 1);
    // Filled with nines first, so that a left edge of 0 must have been written by the call.
    RECT r{9, 9, 9, 9};
    EXPECT_TRUE(f.GetEntryRect(2, &r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 2);
    EXPECT_EQ(r.bottom, 2);
    uint8_t buf[8] = {};
    EXPECT_EQ(f.ReadEntry(2, buf, 8), 4u);
    EXPECT_EQ(buf[0], 4);
    EXPECT_EQ(buf[3], 1);
    // Entry 0 has eight bytes, one more than the room given here.
    EXPECT_EQ(f.ReadEntry(0, buf, 7), 0u) << "destination too small";
    SIZE untouched{-5, -5};
    EXPECT_EQ(f.GetEntryInfo(3, &untouched), 0u);
    EXPECT_EQ(untouched.cx, -5) << "nothing written out of range";
    EXPECT_FALSE(f.GetEntryRect(3, &r));
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.ReadEntry(0, buf), 0u);
    EXPECT_EQ(f.GetTotalSize(), 0u);

    std::string empty = dir.Path("empty.vrd");
    ASSERT_TRUE(vkkit::WritePictureArchive(empty, {}));
    CPackFile e;
    ASSERT_TRUE(e.Open(empty.c_str(), 1));
    EXPECT_EQ(e.GetEntryCount(), 0u);
    EXPECT_EQ(e.ReadEntry(0, buf), 0u);
}

TEST(PackFile, DamagedIndexes)
{
    TempDir dir;
    std::string path = dir.Path("bad.vrd");
    // Writes a number low byte first, the order of the picture archive. The compressed archive
    // stores the high byte first, so its tests have their own version.
    auto put32 = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    std::vector<vkkit::PictureEntry> pics(2);
    pics[0] = {2, 2, Bytes{1, 2, 3, 4}};
    pics[1] = {2, 1, Bytes{5, 6}};
    // Record i starts at 4 + 16 * i and holds offset, size, width and height, four bytes each. The
    // damage below addresses entry 1 through this layout and leaves entry 0 intact.
    Bytes good = vkkit::BuildPictureArchive(pics);

    Bytes hugeCount = good;
    // The product cut to 32 bits is 16, which would seem to fit this small file. The check has to
    // hold for the full value.
    put32(hugeCount, 0, 0x10000001u);  // 16 * N wraps in 32 bits
    ASSERT_TRUE(vkkit::WriteFileBytes(path, hugeCount));
    CPackFile f;
    EXPECT_FALSE(f.Open(path.c_str(), 1)) << "a count the file cannot hold";

    ASSERT_TRUE(vkkit::WriteFileBytes(path, Bytes{1, 0}));
    EXPECT_FALSE(f.Open(path.c_str(), 1)) << "shorter than the count";

    Bytes outside = good;
    put32(outside, 4 + 16 + 0, 0xFFFFFFF0u);  // entry 1's offset far past the end
    ASSERT_TRUE(vkkit::WriteFileBytes(path, outside));
    // Open still succeeds here: a bad record costs only its own entry, while a bad count refuses
    // the file.
    ASSERT_TRUE(f.Open(path.c_str(), 1));
    uint8_t buf[8];
    EXPECT_EQ(f.ReadEntry(1, buf, 8), 0u) << "an entry outside the file is never read";
    EXPECT_EQ(f.ReadEntry(0, buf, 8), 4u) << "the good entry still reads";
    f.Close();

    Bytes longEntry = good;
    put32(longEntry, 4 + 16 + 4, 1000);  // entry 1's size runs past the end
    ASSERT_TRUE(vkkit::WriteFileBytes(path, longEntry));
    ASSERT_TRUE(f.Open(path.c_str(), 1));
    EXPECT_EQ(f.GetEntrySize(1), 0u);
    EXPECT_EQ(f.ReadEntry(1, buf, 8), 0u);
    f.Close();

    // Entries whose geometry does not describe their bytes are empty: a
    // reader that trusted the width and height would run past the data.
    struct Geometry {
        const char* what;
        uint32_t width, height, size;
    };
    // In the wrapping case 0x10000000 x 0x10 is 2^32, which is 0 in 32 bits and would match the
    // stored size 0. The product must be compared without that loss.
    const Geometry damaged[] = {
        {"empty entry with a size", 2, 1, 0},
        {"fewer bytes than width x height", 4, 4, 2},
        {"more bytes than width x height", 1, 1, 2},
        {"width x height wraps in 32 bits", 0x10000000u, 0x10, 0},
        {"no width", 0, 2, 2},
    };
    for (const Geometry& g : damaged) {
        Bytes b = good;
        put32(b, 4 + 16 + 4, g.size);
        put32(b, 4 + 16 + 8, g.width);
        put32(b, 4 + 16 + 12, g.height);
        ASSERT_TRUE(vkkit::WriteFileBytes(path, b));
        ASSERT_TRUE(f.Open(path.c_str(), 1)) << g.what;
        // The -1 values show that a damaged entry sets the size to 0 x 0, whereas an index out of
        // range leaves it untouched.
        SIZE size{-1, -1};
        EXPECT_EQ(f.GetEntryInfo(1, &size), 0u) << g.what;
        EXPECT_EQ(size.cx, 0) << g.what;
        EXPECT_EQ(size.cy, 0) << g.what;
        RECT r{};
        f.GetEntryRect(1, &r);
        EXPECT_EQ(r.right, 0) << g.what;
        EXPECT_EQ(f.ReadEntry(1, buf, 8), 0u) << g.what;
        EXPECT_EQ(f.ReadEntry(0, buf, 8), 4u) << g.what << ": the good entry still reads";
        f.Close();
    }
}

TEST(LzArchiveKit, EmptyLastEntryAndClaimedSizes)
{
    Bytes file = vkkit::BuildLzArchive({Bytes{1, 2, 3, 1, 2, 3}, Bytes{}});
    auto put32 = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * (3 - i)));
    };
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    // Starts with one byte, so an empty result shows that the call replaced the old contents.
    Bytes out{9};
    // The game takes an empty entry at the end of the file; so do the tools.
    EXPECT_TRUE(vkkit::UnpackLzEntry(file, 1, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(vkkit::DumpLzArchive("a.vrd", file, sink));
    ASSERT_TRUE(vkkit::UnpackLzEntry(file, 0, out));
    EXPECT_EQ(out, (Bytes{1, 2, 3, 1, 2, 3}));
    EXPECT_FALSE(vkkit::UnpackLzEntry(file, 2, out)) << "no such entry";

    // A damaged table claims nearly 4 GB: refused without allocating it.
    put32(file, 276, 0xFFFFFFF0u);
    EXPECT_FALSE(vkkit::UnpackLzEntry(file, 0, out));
    EXPECT_FALSE(vkkit::DumpLzArchive("a.vrd", file, sink));
    std::fclose(sink);
}

TEST(LzPackFile, DamagedIndexes)
{
    TempDir dir;
    std::string path = dir.Path("bad.vrd");
    Bytes good = vkkit::BuildLzArchive({Bytes{1, 2, 3}});
    auto put32 = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * (3 - i)));
    };
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } refused[] = {
        {"first offset below the table", 280, 100},
        {"count the file cannot hold", 280, 0xFFFFFF00u},
    };
    CLzPackFile f;
    for (const Case& c : refused) {
        Bytes b = good;
        put32(b, c.at, c.value);
        ASSERT_TRUE(vkkit::WriteFileBytes(path, b));
        EXPECT_FALSE(f.Open(path.c_str(), 1)) << c.what;
    }
    ASSERT_TRUE(vkkit::WriteFileBytes(path, Bytes(200, 0)));
    EXPECT_FALSE(f.Open(path.c_str(), 1)) << "too short for the literal table";

    Bytes bigSize = good;
    // The destination has room for all 100 bytes, so the refusal must come from the stream, which
    // was packed from only three.
    put32(bigSize, 276, 100);  // more unpacked bytes than the stream holds
    ASSERT_TRUE(vkkit::WriteFileBytes(path, bigSize));
    ASSERT_TRUE(f.Open(path.c_str(), 1));
    Bytes out(100, 0xEE);
    EXPECT_EQ(f.ReadEntry(0, out.data(), 100), 0u) << "a truncated stream is an error";
}

// Random damage to whole files: no crash, no read or write outside a buffer.
TEST(Archives, RandomlyDamagedFilesAreHandled)
{
    TempDir dir;
    std::mt19937 rng(12345);
    std::vector<Bytes> texts = {Sample(2000, 20, 30), Sample(300, 21, 256), Sample(4000, 22, 5)};
    Bytes lzGood = vkkit::BuildLzArchive(texts);
    std::vector<vkkit::PictureEntry> pics;
    for (uint32_t i = 0; i < 6; ++i)
        pics.push_back({8 + i, 4, Sample((8 + i) * 4, 30 + i, 256)});
    Bytes packGood = vkkit::BuildPictureArchive(pics);

    // Works on a copy, so each round starts from the undamaged file. Kind 0 cuts the file short,
    // possibly to nothing, kind 1 overwrites bytes among the first 400, where both archives keep
    // their index, and the others hit any place.
    auto damage = [&rng](Bytes b) {
        int kind = int(rng() % 4);
        if (kind == 0 && !b.empty()) {
            b.resize(rng() % b.size());  // truncated
        } else {
            int flips = 1 + int(rng() % 8);
            for (int k = 0; k < flips && !b.empty(); ++k) {
                size_t at = kind == 1 ? rng() % std::min<size_t>(b.size(), 400) : rng() % b.size();
                b[at] = uint8_t(rng());
            }
        }
        return b;
    };
    const int rounds = 150;
    std::string lzPath = dir.Path("lz.vrd"), packPath = dir.Path("pack.vrd");
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(vkkit::WriteFileBytes(lzPath, damage(lzGood)));
        CLzPackFile lz;
        if (lz.Open(lzPath.c_str(), 1)) {
            // A damaged offset can turn into a very large count, so at most eight entries are
            // tried in a round.
            for (int i = 0; i < lz.GetEntryCount() && i < 8; ++i) {
                uint32_t size = lz.GetEntrySize(i);
                // The size comes from the damaged index, and the test would allocate that much
                // itself, so anything over 1 MB is left out.
                if (size > 1 << 20)
                    continue;
                std::vector<uint8_t> out(size + 1);
                uint32_t got = lz.ReadEntry(i, out.data(), size);
                // A read gives the whole entry or nothing; a partial count would be an error even
                // for damaged data.
                EXPECT_TRUE(got == 0 || got == size);
            }
        }
        ASSERT_TRUE(vkkit::WriteFileBytes(packPath, damage(packGood)));
        CPackFile pack;
        if (pack.Open(packPath.c_str(), 1)) {
            for (uint32_t i = 0; i < pack.GetEntryCount() && i < 8; ++i) {
                // The undamaged pictures have at most 13 x 4 = 52 bytes, so 64 is enough for them,
                // and a larger claimed size must be refused.
                std::vector<uint8_t> out(64);
                EXPECT_LE(pack.ReadEntry(i, out.data(), uint32_t(out.size())), 64u);
            }
            pack.Close();
        }
    }
    // The decoder alone over many damaged streams, straight from memory.
    std::vector<uint8_t> table = vkkit::BuildLiteralTable(texts);
    Bytes packed = vkkit::LzEncode(texts[0], table);
    std::vector<uint8_t> out(texts[0].size());
    for (int round = 0; round < 3000; ++round) {
        Bytes d = damage(packed);
        // The result is ignored because a changed stream may still decode, only to other bytes.
        // What counts is that the decoder stays inside its buffers.
        LzDecodeMemory(d.data(), uint32_t(d.size()), table.data(), out.data(), uint32_t(out.size()));
    }
}

}  // namespace
