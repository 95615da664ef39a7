/*
 * Generates sample battle maps and converts map records to and from their byte layout. A map is
 * built in layers from its number: a base terrain, patches, hills or a river, then a castle on
 * some maps, and last the deployment zones, which depend on the finished terrain. The file is the
 * records one after another with no header, so a map's number is known only from its position. The
 * command and the sample writer save the whole set; the dumper reads a file back and prints each
 * record as text grids.
 */
#include "tools/kit/WarMapKit.h"

#include "tools/kit/ArchiveKit.h"
#include "tools/kit/KitCommand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kit {

// Side lengths of the three square cut-outs, each centred on the map by SetZones. None may be
// larger than the map's side, or cells outside it would be read.
const int WarMapRecord::kDeploySides[3] = {7, 13, 25};

WarMapRecord::WarMapRecord()
{
    // These sizes matter beyond the constructor: reading and writing a record loop over the
    // vectors, so a resized one would shift everything after it.
    for (int c = 0; c < 3; ++c)
        deploy[c].assign(static_cast<size_t>(kDeploySides[c] * kDeploySides[c]), NoDeploy);
}

// Each direction has two bits in the cell's edge word. For d = 2 and code 2, bits 4 and 5 are
// cleared and 0x20 is put in. The neighbour's word has its own bits for the shared edge and is not
// touched.
void WarMapRecord::SetEdge(int x, int y, int d, int code)
{
    uint32_t& e = At(x, y).edges;
    e = (e & ~(3u << (2 * d))) | (static_cast<uint32_t>(code & 3) << (2 * d));
}

// The buffer must have room for WarMapRecord::Size bytes. A cell takes 8: height, tower, then
// terrain and the two halves of the edge word, low byte first.
void WriteWarMapRecord(const WarMapRecord& r, uint8_t* out)
{
    // Bytes that no field below reaches would be written as zero, not as leftovers.
    std::memset(out, 0, WarMapRecord::Size);
    uint8_t* p = out;
    auto put16 = [&p](unsigned v) {
        *p++ = static_cast<uint8_t>(v);
        *p++ = static_cast<uint8_t>(v >> 8);
    };
    for (int y = 0; y < WarMapRecord::Side; ++y) {
        for (int x = 0; x < WarMapRecord::Side; ++x) {
            const WarMapCell& c = r.At(x, y);
            *p++ = c.height;
            *p++ = c.tower;
            put16(c.terrain);
            put16(c.edges & 0xFFFF);
            put16(c.edges >> 16);
        }
    }
    // Each grid follows two 16-bit values, so this part takes 3 x 4 + 49 + 169 + 625 = 855 bytes.
    for (int s = 0; s < 3; ++s) {
        put16(r.unused[s][0]);
        put16(r.unused[s][1]);
        for (uint8_t v : r.deploy[s])
            *p++ = v;
    }
}

// The reverse of WriteWarMapRecord, field by field; the two must change together. The input must
// hold a full record, as nothing is checked here.
void ReadWarMapRecord(const uint8_t* in, WarMapRecord& r)
{
    const uint8_t* p = in;
    auto get16 = [&p]() {
        const unsigned v = p[0] | p[1] << 8;
        p += 2;
        return static_cast<uint16_t>(v);
    };
    for (int y = 0; y < WarMapRecord::Side; ++y) {
        for (int x = 0; x < WarMapRecord::Side; ++x) {
            WarMapCell& c = r.At(x, y);
            c.height = *p++;
            c.tower = *p++;
            c.terrain = get16();
            // The low half is read in a statement of its own, because two get16 calls in one
            // expression could run in either order.
            const uint32_t lo = get16();
            c.edges = lo | static_cast<uint32_t>(get16()) << 16;
        }
    }
    for (int s = 0; s < 3; ++s) {
        r.unused[s][0] = get16();
        r.unused[s][1] = get16();
        for (uint8_t& v : r.deploy[s])
            v = *p++;
    }
}

// Map n lands at (n - 1) x Size. An empty list gives no bytes.
std::vector<uint8_t> BuildWarMapFile(const std::vector<WarMapRecord>& maps)
{
    std::vector<uint8_t> bytes(maps.size() * WarMapRecord::Size);
    for (size_t i = 0; i < maps.size(); ++i)
        WriteWarMapRecord(maps[i], &bytes[i * WarMapRecord::Size]);
    return bytes;
}

bool WriteWarMapFile(const std::string& path, const std::vector<WarMapRecord>& maps)
{
    return vkkit::WriteFileBytes(path, BuildWarMapFile(maps));
}

namespace {
// These numbers go into the terrain field of a cell as they are, so renumbering them changes the
// file. 15 has no name here.
enum Terrain {
    Grass = 0, Shallows = 1, DryField = 2, Wood = 3, Moat = 4, Bare = 5, River = 6, Garrison = 7, Town = 8,
    Forest = 9, Village = 10, Marsh = 11, Paddy = 12, Sand = 13, Sea = 14, Keep = 16, Hill = 17,
};

// The kit's own deterministic stream, so each map number always gives the same map.
struct Stream {
    uint32_t seed;
    // Gives 0 to n - 1; n must be above zero. The seed wraps at 32 bits, and the result comes from
    // its upper bits, since the low bits of such a generator repeat quickly.
    int Below(int n)
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0x7FFF) % n;
    }
};

// The larger of the two distances, so cells at equal distance form a square ring around the
// centre.
int Chebyshev(int x, int y, int cx, int cy)
{
    const int dx = std::abs(x - cx), dy = std::abs(y - cy);
    return dx > dy ? dx : dy;
}

// Directions 0 to 3 are up, right, down and left, the numbering of the edge bits. Opposite sides
// are two apart, which the gate code relies on with (d + 2) % 4.
const int kDx[4] = {0, 1, 0, -1};
const int kDy[4] = {-1, 0, 1, 0};

bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < WarMapRecord::Side && y < WarMapRecord::Side; }

// Replaces whole cells, so heights, towers and edges go back to zero too. It has to come before
// any other step.
void Fill(WarMapRecord& r, int terrain)
{
    for (int y = 0; y < WarMapRecord::Side; ++y)
        for (int x = 0; x < WarMapRecord::Side; ++x)
            r.At(x, y) = WarMapCell{0, 0, static_cast<uint16_t>(terrain), 0};
}

// A patch of a terrain kind around a centre, never over castle ground.
void Patch(WarMapRecord& r, int cx, int cy, int radius, int terrain)
{
    // The distance test makes a diamond: radius 1 covers 5 cells, radius 2 covers 13. Centres may
    // lie near the border, as cells outside the map are skipped.
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (Inside(x, y) && std::abs(x - cx) + std::abs(y - cy) <= radius) {
                const int t = r.At(x, y).terrain;
                if (t != Garrison && t != Keep && t != Moat)
                    r.At(x, y).terrain = static_cast<uint16_t>(terrain);
            }
}

// A hill of the given top height; its slopes change by 1 a cell, so routes can climb it.
void Raise(WarMapRecord& r, int cx, int cy, int top)
{
    for (int y = 0; y < WarMapRecord::Side; ++y)
        for (int x = 0; x < WarMapRecord::Side; ++x) {
            // A top of 2 gives 2 at the centre, 1 on the eight cells around it and nothing beyond.
            // Only higher values are stored, so where hills overlap the higher one stays.
            const int h = top - Chebyshev(x, y, cx, cy);
            if (h > r.At(x, y).height)
                r.At(x, y).height = static_cast<uint8_t>(h);
        }
}

// Deployment zones: the edge rows of each cut-out (codes 0..3 by the edge's
// direction) on ground units can stand on, and 4 on castle ground.
void SetZones(WarMapRecord& r, bool naval)
{
    for (int s = 0; s < 3; ++s) {
        const int w = WarMapRecord::kDeploySides[s];
        const int o = (WarMapRecord::Side - w) / 2;
        // The zones are 1, 2 and 3 rows deep for the small, middle and large cut-out. In the 7 x 7
        // one, code 0 is row 0 from x = 1 to 5; the corners belong to no side.
        const int depth = s + 1;
        for (int y = 0; y < w; ++y) {
            for (int x = 0; x < w; ++x) {
                const int t = r.At(x + o, y + o).terrain;
                uint8_t code = WarMapRecord::NoDeploy;
                if (t == Garrison || t == Keep)
                    code = 4;
                else if (y < depth && x >= depth && x < w - depth)
                    code = 0;
                else if (x >= w - depth && y >= depth && y < w - depth)
                    code = 1;
                else if (y >= w - depth && x >= depth && x < w - depth)
                    code = 2;
                else if (x < depth && y >= depth && y < w - depth)
                    code = 3;
                const bool water = t == Moat || t == River || t == Sea || t == Shallows;
                // Land maps drop the edge codes on water, while the naval map keeps them only on
                // Sea. Castle ground, code 4, is not affected.
                if (code < 4 && (naval ? t != Sea : water))
                    code = WarMapRecord::NoDeploy;
                r.Deploy(s, x, y) = code;
            }
        }
    }
}

// A castle of radius `reach` around the centre: an inner enclosure of radius 1
// holding the keep, an outer ring behind walls, closed gates carried on the
// inner side of each gate edge, watchtower cells, and a moat with bridges.
void BuildCastle(WarMapRecord& r, int reach, int variant)
{
    const int c = WarMapRecord::Side / 2;
    // Numbers the enclosures: 0 for the inner 3 x 3 cells, 1 for the ring up to reach, -1 for
    // outside. With reach 4 the ring has 81 - 9 = 72 cells.
    auto area = [&](int x, int y) {
        const int d = Chebyshev(x, y, c, c);
        return d <= 1 ? 0 : d <= reach ? 1 : -1;
    };
    for (int y = 0; y < WarMapRecord::Side; ++y)
        for (int x = 0; x < WarMapRecord::Side; ++x) {
            const int a = area(x, y);
            if (a >= 0) {
                r.At(x, y).terrain = x == c && y == c ? Keep : Garrison;
                // Added to the ground already there, so the keep enclosure stands one step above
                // the ring on level ground.
                r.At(x, y).height = static_cast<uint8_t>(r.At(x, y).height + (a == 0 ? 2 : 1));
            } else if (Chebyshev(x, y, c, c) == reach + 1 && x != c && y != c) {
                r.At(x, y).terrain = Moat;
                r.At(x, y).height = 0;
            }
        }
    // Walls wherever an enclosure meets something else.
    for (int y = 0; y < WarMapRecord::Side; ++y)
        for (int x = 0; x < WarMapRecord::Side; ++x) {
            if (area(x, y) < 0)
                continue;
            for (int d = 0; d < 4; ++d) {
                const int nx = x + kDx[d], ny = y + kDy[d];
                // Between the inner enclosure and the ring both cells get a wall. Towards the
                // outside only the castle cell does, as outside cells were skipped above.
                if (!Inside(nx, ny) || area(nx, ny) != area(x, y))
                    r.SetEdge(x, y, d, 1);
            }
        }
    // A gate edge is closed on its carrying side and open on the other, so
    // the two sides read together as a gate.
    auto gate = [&](int x, int y, int d) {
        // Replaces the wall code set by the loop above, so gates must come after the walls. An
        // outer gate has no castle cell on its far side and so nothing to open there.
        r.SetEdge(x, y, d, 2);
        const int nx = x + kDx[d], ny = y + kDy[d];
        if (area(nx, ny) >= 0)
            r.SetEdge(nx, ny, (d + 2) % 4, 0);
    };
    gate(c, c + 1, 2);           // keep enclosure, south
    gate(c, c + reach, 2);       // outer ring, south
    gate(c, c - reach, 0);       // outer ring, north
    // The variant is the map number: map 2 gets neither extra gate, map 3 gets both.
    if (variant % 2)
        gate(c + reach, c, 1);   // outer ring, east
    if (variant % 3 == 0)
        gate(c - 1, c, 3);       // keep enclosure, west
    // Towers stand on ring cells once the castle has that many.
    const int towers[7][2] = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, 0}, {1, 0}, {0, -1}};
    // The first four towers take the corners at full reach, the other three the centre lines one
    // cell further in. The minimum of 2 keeps those clear of the inner enclosure.
    const int step = reach - 1 > 2 ? reach - 1 : 2;
    for (int i = 0; i < 7; ++i) {
        const int x = c + towers[i][0] * (i < 4 ? reach : step), y = c + towers[i][1] * (i < 4 ? reach : step);
        if (area(x, y) == 1)
            r.At(x, y).tower = static_cast<uint8_t>(i + 1);
    }
}

void Scatter(WarMapRecord& r, Stream& s, int count, int terrain, int radius)
{
    for (int i = 0; i < count; ++i)
        Patch(r, s.Below(WarMapRecord::Side), s.Below(WarMapRecord::Side), radius, terrain);
}

// Two cells wide, with shallows on rows 3, 9, 15 and so on as fords. The course moves by at most
// one column every fourth row, so each row still shares a column with the next.
void BuildRiver(WarMapRecord& r, Stream& s)
{
    int x = 8 + s.Below(9);
    for (int y = 0; y < WarMapRecord::Side; ++y) {
        r.At(x, y).terrain = (y % 6 == 3) ? Shallows : River;
        if (x + 1 < WarMapRecord::Side)
            r.At(x + 1, y).terrain = (y % 6 == 3) ? Shallows : River;
        if (y % 4 == 0)
            x += s.Below(3) - 1;
        // Keeps the left cell between columns 2 and 21, away from the side borders.
        x = x < 2 ? 2 : x > 21 ? 21 : x;
    }
}
} // namespace

bool IsSampleCastleMap(int mapNumber) { return (mapNumber >= 1 && mapNumber <= 66) || (mapNumber >= 71 && mapNumber <= 86); }

// Fill wipes the map and SetZones reads the final terrain, so these stay first and last. The
// castle comes after the patches and overwrites what they left on its ground.
WarMapRecord SampleWarMap(int n)
{
    WarMapRecord r;
    Stream s{static_cast<uint32_t>(n) * 7919u + 17u};
    const bool naval = n == WarMapRecord::NavalMap;
    if (naval) {
        Fill(r, Sea);
        Patch(r, 12, 12, 3, Sand);
        Patch(r, 12, 12, 1, Grass);
    } else if (IsSampleCastleMap(n)) {
        Fill(r, Grass);
        Scatter(r, s, 5, Wood, 1);
        Scatter(r, s, 3, Paddy, 2);
        if (n >= 71 && n <= 78) {
            Raise(r, 3, 3, 2);
            Patch(r, 3, 3, 2, Hill);
            Patch(r, 21, 21, 2, Hill);
        }
        BuildCastle(r, n <= 66 ? 4 : 3, n);
    } else {
        // Numbers outside the ranges below keep grass, for example 87 to 90 and 109 to 125.
        int base = Grass;
        if (n >= 91 && n <= 96)
            base = Paddy;
        else if (n >= 97 && n <= 102)
            base = DryField;
        else if (n >= 103 && n <= 108)
            base = Village;
        else if (n >= 126)
            base = Marsh;
        Fill(r, base);
        if (n >= 103 && n <= 112)
            Scatter(r, s, 4, Town, 1);
        // The patches scattered further down spare only castle ground, so woods can cover parts of
        // the river.
        if (n >= 113 && n <= 120)
            BuildRiver(r, s);
        if (n >= 122 && n <= 125) {
            Raise(r, 6 + s.Below(4), 6 + s.Below(4), 2);
            Raise(r, 15 + s.Below(4), 15 + s.Below(4), 2);
            Scatter(r, s, 4, Hill, 2);
        }
        Scatter(r, s, 4, Wood, 1);
        Scatter(r, s, 2, Forest, 1);
        Scatter(r, s, 2, Bare, 1);
        if (n >= 126)
            Scatter(r, s, 3, Sand, 1);
    }
    SetZones(r, naval);
    return r;
}

// The order is part of the data: map n must be at index n - 1.
std::vector<WarMapRecord> SampleWarMaps()
{
    std::vector<WarMapRecord> maps;
    for (int n = 1; n <= WarMapRecord::Count; ++n)
        maps.push_back(SampleWarMap(n));
    return maps;
}

void DumpWarMapRecord(const WarMapRecord& r, int mapNumber, std::FILE* out)
{
    std::fprintf(out, "map %d (record %d)\n", mapNumber, mapNumber - 1);
    std::fprintf(out, "  terrain/height, then walls | and - , gates G, towers T\n");
    for (int y = 0; y < WarMapRecord::Side; ++y) {
        std::fprintf(out, "  ");
        for (int x = 0; x < WarMapRecord::Side; ++x) {
            const WarMapCell& c = r.At(x, y);
            char mark = ' ';
            // One character stands for the whole cell: a tower digit wins over a gate, and a gate
            // over a wall. A garrison cell of height 1 with a wall prints as " 7#1".
            for (int d = 0; d < 4; ++d) {
                const int e = r.GetEdge(x, y, d);
                if (e == 2)
                    mark = 'G';
                else if (e == 1 && mark == ' ')
                    mark = '#';
            }
            if (c.tower)
                mark = static_cast<char>('0' + c.tower % 10);
            std::fprintf(out, "%2u%c%u ", c.terrain, mark, c.height);
        }
        std::fprintf(out, "\n");
    }
    for (int s = 0; s < 3; ++s) {
        const int w = WarMapRecord::kDeploySides[s];
        std::fprintf(out, "  deployment %dx%d (unused %u %u)\n", w, w, r.unused[s][0], r.unused[s][1]);
        for (int y = 0; y < w; ++y) {
            std::fprintf(out, "  ");
            for (int x = 0; x < w; ++x) {
                const uint8_t v = r.Deploy(s, x, y);
                // The first format takes no argument; printf ignores the extra one.
                std::fprintf(out, v == WarMapRecord::NoDeploy ? " ." : "%2u", v);
            }
            std::fprintf(out, "\n");
        }
    }
}

namespace {
// Compares the last 12 characters without regard to ASCII case, so the folder in front plays no
// part.
bool EndsWithWarMapName(const std::string& path)
{
    const char* name = "wmapdata.vrd";
    const size_t n = std::strlen(name);
    if (path.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = path[path.size() - n + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != name[i])
            return false;
    }
    return true;
}

// The name alone decides, not the contents. Only whole records are read; a shorter rest is
// reported as left over, and an empty file prints just the heading with 0 records.
bool DumpWarMapFile(const std::string& path, const std::vector<unsigned char>& bytes, std::FILE* out)
{
    if (!EndsWithWarMapName(path))
        return false;
    const size_t records = bytes.size() / WarMapRecord::Size;
    std::fprintf(out, "%s: %zu battle-map records of %d bytes", path.c_str(), records, int(WarMapRecord::Size));
    if (bytes.size() % WarMapRecord::Size)
        std::fprintf(out, ", %zu bytes left over", bytes.size() % WarMapRecord::Size);
    std::fprintf(out, "\n");
    for (size_t i = 0; i < records; ++i) {
        WarMapRecord r;
        ReadWarMapRecord(&bytes[i * WarMapRecord::Size], r);
        DumpWarMapRecord(r, static_cast<int>(i) + 1, out);
    }
    return true;
}

bool WriteSampleWarMapFile(const std::string& folder, std::string& error)
{
    if (!WriteWarMapFile(folder + "/WMapData.vrd", SampleWarMaps())) {
        error = "cannot write WMapData.vrd";
        return false;
    }
    return true;
}

// Answers 2 for a wrong number of arguments and 1 when the file cannot be written.
int RunWarMap(const std::vector<std::string>& a)
{
    if (a.size() != 1)
        return 2;
    return WriteWarMapFile(a[0], SampleWarMaps()) ? 0 : 1;
}

VK_KIT_REGISTER((kit::Command{"wmapdata", "wmapdata <out.vrd>   the sample battle-map data file", &RunWarMap}));
VK_KIT_REGISTER((kit::Dumper{"battle-map data", &DumpWarMapFile}));
VK_KIT_REGISTER((kit::SampleWriter{"battle maps", 10, &WriteSampleWarMapFile}));
} // namespace

} // namespace kit
