/*
 * Builds, recognises, lists and unpacks two archive formats, working on whole files held in
 * memory. Picture archives hold raw pixels behind a little table; compressed ones hold a shared
 * literal table, a big-endian index and one bit stream per entry. For the latter,
 * BuildLiteralTable must run over all entries first, since LzEncode turns bytes into ranks with it
 * and the decoder turns ranks back with the copy stored at offset 16. BitWriter and
 * LzDecodeReference are the two halves of one integer code and must change together, along with
 * CodeBits, which prices it. The recognisers ask for a tight layout, while the dumps accept looser
 * files and note what is wrong per entry.
 */
#include "tools/kit/ArchiveKit.h"

#include "tools/kit/ByteFields.h"
#include <algorithm>
#include <array>
#include <cinttypes>

namespace vkkit {

namespace {
void PutBe32(Bytes& b, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}
// Overwrites four bytes that must already exist; BuildLzArchive uses it to fill index fields it
// first wrote as zeros.
void SetBe32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * (3 - i)));
}

// Bits of the integer code of a value.
int CodeBits(uint32_t v)
{
    // Must agree with BitWriter::PutCode. Value 0 gives x = 2, top = 1, 2 bits; value 256 gives x
    // = 258, top = 8, 16 bits. The 64-bit sum keeps the largest values from wrapping.
    uint64_t x = uint64_t(v) + 2;
    int top = 63;
    while (!(x >> top))
        --top;
    return 2 * top;  // k = top - 1 ones, a zero, top bits
}
}  // namespace

// ---- reference decoder: bit by bit, kept apart from the game's own reader

bool LzDecodeReference(const uint8_t* packed, size_t packedSize, const uint8_t* literals, uint8_t* dest,
                       size_t size)
{
    // Position in bits from the start of packed; within a byte the highest bit comes first, as
    // PutBit stores them.
    size_t bit = 0;
    auto getBit = [&](int& b) {
        if (bit / 8 >= packedSize)
            return false;
        b = (packed[bit / 8] >> (7 - bit % 8)) & 1;
        ++bit;
        return true;
    };
    // Reads k ones, a zero, then k + 1 bits. The codes with k ones start at value 2^(k+1) - 2, so
    // the bits 1 0 1 1 give k = 1, x = 3 and the value 2 + 3 = 5.
    auto getCode = [&](uint32_t& v) {
        int k = 0, b = 0;
        for (;;) {
            if (!getBit(b))
                return false;
            if (!b)
                break;
            // At most 29 ones, so the shifts below stay within 32 bits and the largest value is
            // 2^31 - 3.
            if (++k > 29)
                return false;
        }
        uint32_t x = 0;
        for (int i = 0; i <= k; ++i) {
            if (!getBit(b))
                return false;
            x = x << 1 | uint32_t(b);
        }
        v = (1u << (k + 1)) - 2 + x;
        return true;
    };
    size_t out = 0;
    while (out < size) {
        uint32_t c;
        if (!getCode(c))
            return false;
        // Values below 256 are literal ranks; from 256 on they are a distance plus 256, followed
        // by a second code holding the length minus 3.
        if (c < 256) {
            if (dest)
                dest[out] = literals[c];
            ++out;
            continue;
        }
        uint32_t len;
        if (!getCode(len))
            return false;
        size_t dist = c - 256, n = size_t(len) + 3;
        // A reference must point at bytes already produced and must not run past size. Writing it
        // as size - out avoids a sum that could overflow.
        if (dist == 0 || dist > out || n > size - out)
            return false;
        // Goes forward one byte at a time because source and target may overlap: distance 1 with
        // length 5 repeats the last byte five times. A block copy would break that.
        if (dest)
            for (size_t i = 0; i < n; ++i)
                dest[out + i] = dest[out + i - dist];
        out += n;
    }
    return true;
}

// ---- files

bool WriteFileBytes(const std::string& path, const Bytes& data)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // An empty vector may have a null data pointer, so fwrite is skipped for it.
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose stands first so that the file is closed even after a short write, and its result
    // counts because buffered bytes may only reach the disk here.
    return std::fclose(f) == 0 && ok;
}

bool ReadFileBytes(const std::string& path, Bytes& data)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    data.clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

// ---- picture archive

Bytes BuildPictureArchive(const std::vector<PictureEntry>& entries)
{
    // Offsets count from the end of the table, so the first is 0. Entries of 2 x 3 and 4 x 1 get
    // offsets 0 and 6, with the data starting at 4 + 2 * 16 = 36. Each entry's pixels must number
    // width * height, or LooksLikePictureArchive refuses the result.
    Bytes out;
    AppendU32(out, uint32_t(entries.size()));
    uint32_t offset = 0;
    for (const PictureEntry& e : entries) {
        AppendU32(out, offset);
        AppendU32(out, uint32_t(e.pixels.size()));
        AppendU32(out, e.width);
        AppendU32(out, e.height);
        offset += uint32_t(e.pixels.size());
    }
    for (const PictureEntry& e : entries)
        out.insert(out.end(), e.pixels.begin(), e.pixels.end());
    return out;
}

bool WritePictureArchive(const std::string& path, const std::vector<PictureEntry>& entries)
{
    return WriteFileBytes(path, BuildPictureArchive(entries));
}

bool LooksLikePictureArchive(const Bytes& f)
{
    if (f.size() < 4)
        return false;
    uint32_t n = ReadU32(f, 0);
    // Computed in 64 bits, since a random first word times 16 would wrap in 32 and could seem to
    // fit.
    uint64_t tableEnd = 4 + uint64_t(n) * 16;
    if (tableEnd > f.size())
        return false;
    uint64_t next = 0;
    for (uint32_t i = 0; i < n; ++i) {
        size_t at = 4 + size_t(i) * 16;
        if (ReadU32(f, at) != next || uint64_t(ReadU32(f, at + 8)) * ReadU32(f, at + 12) != ReadU32(f, at + 4))
            return false;
        next += ReadU32(f, at + 4);
    }
    // The last entry must end exactly at the end of the file. Four zero bytes pass as an archive
    // without entries.
    return tableEnd + next == f.size();
}

bool DumpPictureArchive(const std::string& path, const Bytes& f, std::FILE* out)
{
    if (f.size() < 4) {
        std::fprintf(out, "%s: not a picture archive\n", path.c_str());
        return false;
    }
    uint32_t n = ReadU32(f, 0);
    uint64_t tableEnd = 4 + uint64_t(n) * 16;
    std::fprintf(out, "%s: %" PRIu32 " entries, %zu bytes\n", path.c_str(), n, f.size());
    if (tableEnd > f.size()) {
        std::fprintf(out, "  entry table runs past the end of the file\n");
        return false;
    }
    bool ok = true;
    for (uint32_t i = 0; i < n; ++i) {
        size_t at = 4 + size_t(i) * 16;
        uint32_t off = ReadU32(f, at), size = ReadU32(f, at + 4), w = ReadU32(f, at + 8), h = ReadU32(f, at + 12);
        const char* note = "";
        // Gaps and overlaps between entries are accepted here, unlike in LooksLikePictureArchive;
        // a bad entry is noted and the listing goes on.
        if (tableEnd + off + size > f.size()) {
            note = "  OUTSIDE THE FILE";
            ok = false;
        } else if (uint64_t(w) * h != size) {
            note = "  size differs from width x height";
            ok = false;
        }
        std::fprintf(out, "  %4" PRIu32 ": offset %8" PRIu64 " size %7" PRIu32 " %4" PRIu32 " x %-4" PRIu32 "%s\n", i,
                     uint64_t(tableEnd + off), size, w, h, note);
    }
    return ok;
}

// ---- compressed archive

void BitWriter::PutBit(int bit)
{
    // Shifts bits in from the right, so the first of eight ends up as the byte's top bit.
    m_current = (m_current << 1) | uint32_t(bit & 1);
    if (++m_used == 8) {
        m_out.push_back(uint8_t(m_current));
        m_current = 0;
        m_used = 0;
    }
}

void BitWriter::PutBits(uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        PutBit(int((value >> i) & 1));
}

void BitWriter::PutCode(uint32_t value)
{
    uint64_t x = uint64_t(value) + 2;
    int top = 63;
    while (!(x >> top))
        --top;
    // x is 1 followed by `top` bits: top - 1 ones, a zero, those bits.
    for (int i = 0; i < top - 1; ++i)
        PutBit(1);
    PutBit(0);
    // PutBits sends just the low `top` bits, which drops the leading 1 of x; the decoder restores
    // it from the number of ones. Value 5 gives x = 7, top = 2 and the bits 1 0 1 1.
    PutBits(uint32_t(x), top);
}

Bytes BitWriter::Finish()
{
    // Works on a copy and leaves the pending bits alone. Three pending bits 101 become the byte
    // 10100000.
    Bytes out = m_out;
    if (m_used)
        out.push_back(uint8_t(m_current << (8 - m_used)));
    return out;
}

std::vector<uint8_t> BuildLiteralTable(const std::vector<Bytes>& entries)
{
    std::array<uint64_t, 256> count{};
    for (const Bytes& e : entries)
        for (uint8_t b : e)
            ++count[b];
    std::vector<uint8_t> table(256);
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = uint8_t(i);
    // The sort must be stable for ties to stay in byte order. The table remains a permutation of
    // all 256 values, which LzEncode needs to invert it.
    std::stable_sort(table.begin(), table.end(), [&](uint8_t a, uint8_t b) { return count[a] > count[b]; });
    return table;
}

Bytes LzEncode(const Bytes& data, const std::vector<uint8_t>& literalTable)
{
    std::array<uint32_t, 256> rank{};
    for (uint32_t r = 0; r < 256; ++r)
        rank[literalTable[r]] = r;

    // Hash chains over 3-byte prefixes; greedy choice of the cheaper coding.
    const uint32_t kWindow = 1u << 16;
    const int kChain = 48;
    const uint32_t kHashBits = 15;
    // head holds the newest position for each hash and prev the one before it with the same hash;
    // -1 ends a chain. Positions are 32-bit signed, which bounds the size of an entry.
    std::vector<int32_t> head(1u << kHashBits, -1);
    std::vector<int32_t> prev(data.size(), -1);
    auto hash = [&](size_t i) {
        uint32_t h = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        return (h * 2654435761u) >> (32 - kHashBits);
    };
    auto insert = [&](size_t i) {
        // The hash reads three bytes, so the last two positions of the data are never entered.
        if (i + 3 > data.size())
            return;
        uint32_t h = hash(i);
        prev[i] = head[h];
        head[h] = int32_t(i);
    };

    BitWriter w;
    size_t i = 0;
    while (i < data.size()) {
        uint32_t bestLen = 0, bestDist = 0;
        if (i + 3 <= data.size()) {
            // Chains run from newest to oldest, so distances only grow and the first one beyond
            // the window ends the search. At most 48 candidates are tried per position.
            int32_t cand = head[hash(i)];
            for (int c = 0; c < kChain && cand >= 0; ++c, cand = prev[size_t(cand)]) {
                size_t dist = i - size_t(cand);
                if (dist > kWindow)
                    break;
                uint32_t len = 0;
                size_t maxLen = data.size() - i;
                // Compares real bytes, so a hash collision merely gives a short length. The match
                // may run past i into the bytes being coded, which the decoder's forward copy
                // reproduces.
                while (len < maxLen && data[size_t(cand) + len] == data[i + len])
                    ++len;
                // Strictly longer, so of equal matches the nearest wins, whose distance code is
                // never the longer one.
                if (len > bestLen) {
                    bestLen = len;
                    bestDist = uint32_t(dist);
                }
            }
        }
        bool useRef = false;
        if (bestLen >= 3) {
            int literalBits = 0;
            for (uint32_t k = 0; k < bestLen; ++k)
                literalBits += CodeBits(rank[data[i + k]]);
            // For a run of rank 0 bytes at distance 1, length 11 costs 22 bits either way and
            // stays literal; length 12 costs 24 bits as literals against 16 + 6 = 22, so the
            // reference is taken.
            useRef = CodeBits(256 + bestDist) + CodeBits(bestLen - 3) < literalBits;
        }
        if (useRef) {
            w.PutCode(256 + bestDist);  // bestDist >= 1: a match never starts at i itself
            w.PutCode(bestLen - 3);
            // Enters every covered position, so later matches can also start inside this one.
            for (uint32_t k = 0; k < bestLen; ++k)
                insert(i + k);
            i += bestLen;
        } else {
            w.PutCode(rank[data[i]]);
            insert(i);
            ++i;
        }
    }
    return w.Finish();
}

Bytes BuildLzArchive(const std::vector<Bytes>& entries)
{
    std::vector<uint8_t> table = BuildLiteralTable(entries);
    static const char kMagic[] = "VK5 LZ ARCHIVE";
    Bytes out(16, 0);
    for (size_t k = 0; k + 1 < sizeof kMagic; ++k)
        out[k] = uint8_t(kMagic[k]);
    out.insert(out.end(), table.begin(), table.end());
    PutBe32(out, uint32_t(entries.size()));  // the word at 272 (not read)
    // 16 header bytes, 256 table bytes and one word put the index at 276. Its fields are zeros
    // until each entry is packed, as offsets and packed sizes are unknown before that.
    size_t indexAt = out.size();
    for (size_t k = 0; k < entries.size(); ++k) {
        PutBe32(out, 0);
        PutBe32(out, 0);
        PutBe32(out, 0);
    }
    for (size_t k = 0; k < entries.size(); ++k) {
        Bytes packed = LzEncode(entries[k], table);
        SetBe32(out, indexAt + 12 * k, uint32_t(entries[k].size()));
        SetBe32(out, indexAt + 12 * k + 4, uint32_t(out.size()));
        SetBe32(out, indexAt + 12 * k + 8, uint32_t(packed.size()));
        out.insert(out.end(), packed.begin(), packed.end());
    }
    if (entries.empty()) {
        // The reader takes the count from entry 0's offset at 280, which must
        // then be 276 itself.
        out.resize(284, 0);
        SetBe32(out, 280, 276);
    }
    return out;
}

bool WriteLzArchive(const std::string& path, const std::vector<Bytes>& entries)
{
    return WriteFileBytes(path, BuildLzArchive(entries));
}

bool LooksLikeLzArchive(const Bytes& f)
{
    if (f.size() < 284)
        return false;
    // The first entry's offset doubles as the end of the index and so gives the count: 300 means
    // (300 - 276) / 12 = 2 entries.
    uint32_t first = GetBe32(f, 280);
    if (first < 276 || (first - 276) % 12 != 0 || first > f.size())
        return false;
    uint32_t n = (first - 276) / 12;
    uint32_t next = first;
    for (uint32_t i = 0; i < n; ++i) {
        size_t at = 276 + size_t(i) * 12;
        if (GetBe32(f, at + 4) != next)
            return false;
        next += GetBe32(f, at + 8);
    }
    // An archive without entries is 284 bytes long though its index ends at 276, hence the second
    // case.
    return next == f.size() || (n == 0 && f.size() == 284);
}

bool UnpackLzEntry(const Bytes& f, uint32_t k, Bytes& out)
{
    out.clear();
    if (f.size() < 284)
        return false;
    const uint32_t first = GetBe32(f, 280);
    const uint32_t n = first >= 276 ? (first - 276) / 12 : 0;
    if (k >= n || 276 + size_t(k) * 12 + 12 > f.size())
        return false;
    const uint32_t size = GetBe32(f, 276 + 12 * size_t(k)), off = GetBe32(f, 280 + 12 * size_t(k));
    if (size == 0)
        return true;
    // Checked before the size the table claims is allocated.
    if (off >= f.size() || !LzDecodeReference(&f[off], f.size() - off, &f[16], nullptr, size))
        return false;
    out.resize(size);
    return LzDecodeReference(&f[off], f.size() - off, &f[16], out.data(), size);
}

bool DumpLzArchive(const std::string& path, const Bytes& f, std::FILE* out)
{
    if (f.size() < 284) {
        std::fprintf(out, "%s: not a compressed archive\n", path.c_str());
        return false;
    }
    uint32_t first = GetBe32(f, 280);
    if (first < 276 || 276 + uint64_t((first - 276) / 12) * 12 > f.size()) {
        std::fprintf(out, "%s: entry table runs past the end of the file\n", path.c_str());
        return false;
    }
    uint32_t n = (first - 276) / 12;
    std::fprintf(out, "%s: %" PRIu32 " entries, %zu bytes\n", path.c_str(), n, f.size());
    bool ok = true;
    for (uint32_t i = 0; i < n; ++i) {
        size_t at = 276 + size_t(i) * 12;
        uint32_t size = GetBe32(f, at), off = GetBe32(f, at + 4), packed = GetBe32(f, at + 8);
        const char* note = "";
        if (size == 0) {
            // An empty entry reads as nothing, wherever its offset points.
        } else if (off >= f.size()) {
            note = "  OUTSIDE THE FILE";
            ok = false;
        } else {
            // Checked without unpacking: a damaged table may claim any size.
            if (!LzDecodeReference(&f[off], f.size() - off, &f[16], nullptr, size)) {
                note = "  DAMAGED";
                ok = false;
            }
        }
        std::fprintf(out, "  %4" PRIu32 ": offset %8" PRIu32 " packed %7" PRIu32 " unpacked %7" PRIu32 "%s\n", i, off,
                     packed, size, note);
    }
    return ok;
}

}  // namespace vkkit
