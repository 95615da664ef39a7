/*
 * Paints the sample land as one large palette picture and writes it out as mainmap.vrd.
 * SampleMainMapPicture first draws a small stock of terrain pictures with Draw, then gives each
 * cell the one LookOf picks for its terrain, cut to the diamond that CellOfPixel assigns to the
 * cell. River cells get their water from DrawRiver on top of plain ground. The margins are filled
 * last, which works because palette index 0 marks a pixel no cell has painted. The scattered dots
 * have fixed seeds, so repeated runs give the same picture.
 */
#include "tools/kit/SampleMainMap.h"

#include "tools/kit/KitCommand.h"
#include "tools/kit/PictureSetKit.h"
#include "tools/kit/SampleLand.h"
#include "tools/kit/SampleMapPictures.h"

#include <cstdlib>
#include <cstring>

namespace vkkit {
namespace {

enum Look { Sea, Lake, Mouth, Mountain, Hills, Plain, Marsh, Beach, Temple, Palace, City, Port, River, LookCount };
enum { kVariants = 4, kCellWidth = 64, kCellHeight = 32 };

Look LookOf(int terrain)
{
    // The tests run from low to high and rely on that order: 1-16 is lake, 17-137 mountain, and a
    // number with no case of its own, such as 139, becomes Plain.
    if (terrain == 0)
        return Sea;
    if (terrain <= 16)
        return Lake;
    if (terrain <= 137)
        return Mountain;
    switch (terrain) {
    case 138: return Hills;
    case 140: return Marsh;
    case 141: return Beach;
    case 142: return Temple;
    case 143: return Palace;
    case 144: return Mouth;
    case 145: case 146: case 147: return City;
    case 148: return Port;
    default: return terrain >= 149 && terrain <= 162 ? River : Plain;
    }
}

// A port (148) counts as water here though LookOf gives it its own look, so a river beside a port
// runs up to it.
bool Watery(int terrain) { return terrain <= 16 || terrain == 144 || (terrain >= 148 && terrain <= 162); }

const uint8_t kRiverBlue = SampleCube(0, 3, 5);

// One cell's terrain picture, 64 x 32, drawn over the whole rectangle; only
// the cell's diamond of it is used.
struct TerrainPicture {
    uint8_t px[kCellHeight][kCellWidth];

    void Fill(uint8_t c) { std::memset(px, c, sizeof px); }
    void Put(int x, int y, uint8_t c)
    {
        if (x >= 0 && x < kCellWidth && y >= 0 && y < kCellHeight)
            px[y][x] = c;
    }
    // x1 and y1 are exclusive.
    void Rect(int x0, int y0, int x1, int y1, uint8_t c)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Put(x, y, c);
    }
};

// The pictures' own sequence of numbers (no game generator: pictures only).
struct Scatter {
    // Must not start at 0: the shift and xor steps would then give 0 for ever.
    uint32_t s;
    int Next(int n)
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<int>(s % static_cast<uint32_t>(n));
    }
};

// Dots (or strokes of `length`) of colour c, none in the middle of the cell,
// which keeps the terrain's own colour.
void Sprinkle(TerrainPicture& p, Scatter& r, int count, int length, uint8_t c)
{
    for (int i = 0; i < count; ++i) {
        const int x = r.Next(kCellWidth), y = r.Next(kCellHeight);
        if (std::abs(x - 32) < 8 && std::abs(y - 16) < 4)
            continue;
        for (int k = 0; k < length; ++k)
            p.Put(x + k, y, c);
    }
}

TerrainPicture Draw(Look look, int variant)
{
    TerrainPicture p;
    // The part that varies is at most 25330, so it cannot cancel the high bits of the constant and
    // the seed is never 0.
    Scatter r{0x9E3779B9u ^ static_cast<uint32_t>(look * 131 + variant * 7919 + 1)};
    switch (look) {
    case Sea:
        p.Fill(SampleCube(0, 1, 3));
        Sprinkle(p, r, 6, 4, SampleCube(1, 2, 4));
        break;
    case Lake:
        p.Fill(SampleCube(1, 2, 5));
        Sprinkle(p, r, 5, 3, SampleCube(2, 3, 5));
        break;
    case Mouth:
        p.Fill(SampleCube(0, 2, 4));
        Sprinkle(p, r, 5, 3, SampleCube(1, 3, 5));
        break;
    case Mountain: {
        // A peak: sunlit west face, shaded east face, a snow cap.
        p.Fill(SampleCube(3, 2, 1));
        // Apex and top together differ for all four variants: (30, 2), (32, 3), (34, 2), (30, 3).
        const int apex = 30 + variant % 3 * 2, top = 2 + variant % 2;
        for (int y = top; y < 28; ++y) {
            const int half = (y - top) * 20 / (28 - top);
            for (int x = apex - half; x <= apex + half; ++x)
                p.Put(x, y, y < top + 5 ? SampleCube(5, 5, 4) : x <= apex ? SampleCube(4, 3, 2) : SampleCube(2, 1, 0));
        }
        break;
    }
    case Hills:
        p.Fill(SampleCube(2, 3, 1));
        // Two low rounded tops.
        for (int k = 0; k < 2; ++k) {
            const int cx = 16 + 30 * k + variant % 3, cy = 20 - 6 * k;
            for (int dx = -9; dx <= 9; ++dx) {
                // An arc that rises 3 pixels at dx 0 and meets its base at dx -9 and 9; minus is
                // up, as rows count downwards.
                const int dy = -(9 * 9 - dx * dx) / 27;
                p.Put(cx + dx, cy + dy, SampleCube(1, 2, 0));
            }
        }
        break;
    case Plain:
    // River cells start as plain ground; their water depends on the neighbours and is added later.
    case River:
        p.Fill(SampleCube(2, 4, 1));
        Sprinkle(p, r, 24, 1, SampleCube(1, 3, 0));
        Sprinkle(p, r, 12, 1, SampleCube(3, 4, 1));
        break;
    case Marsh:
        p.Fill(SampleCube(1, 3, 2));
        Sprinkle(p, r, 10, 4, SampleCube(1, 4, 3));
        Sprinkle(p, r, 12, 1, SampleCube(0, 3, 1));
        break;
    case Beach:
        p.Fill(SampleCube(5, 5, 3));
        Sprinkle(p, r, 20, 1, SampleCube(4, 4, 2));
        break;
    case Temple:
        // A hall under a red roof among trees.
        p.Fill(SampleCube(1, 3, 1));
        Sprinkle(p, r, 16, 2, SampleCube(0, 2, 0));
        p.Rect(22, 14, 42, 24, SampleCube(4, 4, 4));
        for (int y = 6; y < 14; ++y)
            p.Rect(32 - (y - 4) * 2, y, 32 + (y - 4) * 2, y + 1, SampleCube(4, 1, 0));
        p.Rect(30, 18, 34, 24, SampleCube(2, 1, 0));
        break;
    case Palace:
        p.Fill(SampleCube(4, 4, 3));
        p.Rect(14, 8, 50, 26, SampleCube(5, 5, 5));
        p.Rect(18, 10, 46, 24, SampleCube(5, 4, 1));
        break;
    case City:
        // Streets between blocks of roofs.
        p.Fill(SampleCube(4, 4, 3));
        // Every second row is shifted by 4 pixels. A block that would touch x 26-37, y 13-18 is
        // left out, so the middle keeps the street colour.
        for (int by = 2; by < kCellHeight; by += 8)
            for (int bx = 2 + (by / 8 % 2) * 4; bx < kCellWidth; bx += 10)
                if (!(bx < 38 && bx + 6 > 26 && by < 19 && by + 5 > 13))
                    p.Rect(bx, by, bx + 6, by + 5, (bx + by) % 3 ? SampleCube(3, 1, 1) : SampleCube(2, 2, 2));
        break;
    case Port:
        // Quays on the water's edge, a pier and two boats.
        p.Fill(SampleCube(1, 2, 4));
        p.Rect(0, 0, kCellWidth, 12, SampleCube(4, 4, 3));
        p.Rect(28, 10, 36, 30, SampleCube(3, 2, 1));
        p.Rect(14 + variant, 20, 22 + variant, 23, SampleCube(5, 5, 5));
        p.Rect(42, 16 + variant % 3, 50, 19 + variant % 3, SampleCube(5, 5, 5));
        break;
    case LookCount:
        break;
    }
    return p;
}

// The game's rule for the cell under a pixel of the picture (truncating
// divisions, as the map code computes it).
void CellOfPixel(int px, int py, int& x, int& y)
{
    // The added 12768 is 200 * 64 - 32; it keeps both dividends positive, so truncation rounds
    // down all over the picture, and the 200 comes off again after the division. The middle of
    // cell (100, 80) is pixel (6480, 1304): u 6432, v 1296, a 140, b 59, s 199, hence x 100 and y
    // 80.
    const int u = px - 48, v = py - 8;
    const int a = (u + 2 * v + 12768) / 64 - 200, b = (u - 2 * v + 12768) / 64 - 200;
    const int s = a + b;
    x = s % 2 == 0 ? s / 2 : (s + 1) / 2;
    y = a - b - 1;
}

// The pixels of a cell's rectangle that belong to the cell, as one run per
// row (a diamond); the same for every cell of a row's parity.
struct Diamond {
    int from[kCellHeight];
    int to[kCellHeight];
};

Diamond DiamondOf(int parity)
{
    // An inner cell stands for its parity, and asking CellOfPixel about each pixel keeps the
    // painted shape equal to the rule. Row 0 gets no pixel and stays at from 64, to 0; row 1 gives
    // 30 to 34 and row 16 the full 0 to 64, with to one past the last pixel.
    const int cx = 100, cy = 80 + parity;
    Diamond d;
    for (int dy = 0; dy < kCellHeight; ++dy) {
        d.from[dy] = kCellWidth;
        d.to[dy] = 0;
        for (int dx = 0; dx < kCellWidth; ++dx) {
            int x, y;
            CellOfPixel(MainMapCellLeft(cx, cy) + dx, MainMapCellTop(cy) + dy, x, y);
            if (x == cx && y == cy) {
                d.from[dy] = dx < d.from[dy] ? dx : d.from[dy];
                d.to[dy] = dx + 1;
            }
        }
    }
    return d;
}

// A river runs through the middle of its cell towards every edge it shares
// with more water, widening into a pool in the middle.
void DrawRiver(kit::TiledPicture& pic, const Diamond& dia, int x, int y)
{
    const kit::SampleLand& land = kit::GetSampleLand();
    const int left = MainMapCellLeft(x, y), top = MainMapCellTop(y);
    // One flat spot, 9 pixels wide and 5 high, cut to the cell's diamond so that it never paints
    // over a neighbour already drawn.
    const auto blot = [&](int cx, int cy) {
        for (int dy = -2; dy <= 2; ++dy) {
            const int row = cy + dy;
            if (row < 0 || row >= kCellHeight)
                continue;
            for (int dx = -4; dx <= 4; ++dx) {
                const int col = cx + dx;
                if (col >= dia.from[row] && col < dia.to[row] && dx * dx + 4 * dy * dy <= 20)
                    pic.pixels[size_t(top + row) * size_t(pic.Width()) + size_t(left + col)] = kRiverBlue;
            }
        }
    };
    blot(32, 16);
    for (int d = 0; d < 4; ++d) {
        int nx, ny;
        if (!kit::SampleNeighbour(x, y, d, nx, ny) || !Watery(land.cells[nx * kit::SampleLand::Height + ny][4]))
            continue;
        // Half the way to the neighbour's corner ends on the shared edge: 32 right and 16 down
        // gives ex 16, ey 8, so the last spot is centred at (48, 24). A river cell beyond draws
        // the other half itself.
        const int ex = (MainMapCellLeft(nx, ny) - left) / 2, ey = (MainMapCellTop(ny) - top) / 2;
        for (int k = 0; k <= 16; ++k)
            blot(32 + ex * k / 16, 16 + ey * k / 16);
    }
}

bool WriteMainMap(const std::string& folder, std::string& error)
{
    const std::string path = folder + "/mainmap.vrd";
    if (kit::WriteTiledPictureFile(SampleMainMapPicture(), path))
        return true;
    error = "cannot write " + path;
    return false;
}

} // namespace

kit::TiledPicture SampleMainMapPicture()
{
    kit::TiledPicture pic;
    pic.columns = kMainMapWidth / kMainMapTileWidth;
    pic.rows = kMainMapHeight / kMainMapTileHeight;
    pic.tileWidth = kMainMapTileWidth;
    pic.tileHeight = kMainMapTileHeight;
    const std::vector<PaletteColour> palette = SamplePalette();
    for (size_t i = 0; i < 256; ++i) {
        pic.palette[3 * i] = palette[i].red;
        pic.palette[3 * i + 1] = palette[i].green;
        pic.palette[3 * i + 2] = palette[i].blue;
    }
    // 0 stands for unpainted. SampleCube gives 10-225, so no drawn pixel can be mistaken for it.
    pic.pixels.assign(size_t(pic.Width()) * size_t(pic.Height()), 0);

    // Static: a hundred kilobytes is too much for the stack.
    static TerrainPicture looks[LookCount][kVariants];
    for (int l = 0; l < LookCount; ++l)
        for (int v = 0; v < kVariants; ++v)
            looks[l][v] = Draw(static_cast<Look>(l), v);
    const Diamond diamonds[2] = {DiamondOf(0), DiamondOf(1)};

    const kit::SampleLand& land = kit::GetSampleLand();
    for (int x = 0; x < kit::SampleLand::Width; ++x)
        for (int y = 0; y < kit::SampleLand::Height; ++y) {
            const int terrain = land.cells[x * kit::SampleLand::Height + y][4];
            const Look look = LookOf(terrain);
            // A step of one in x or in y alone always changes the variant: (10, 5) gives 85 % 4 =
            // 1, (11, 5) gives 92 % 4 = 0.
            const TerrainPicture& t = looks[look][(x * 7 + y * 3) % kVariants];
            const Diamond& dia = diamonds[y & 1];
            const int left = MainMapCellLeft(x, y), top = MainMapCellTop(y);
            // The test skips the empty row 0, whose length of -64 would become a huge size_t.
            for (int dy = 0; dy < kCellHeight; ++dy)
                if (dia.to[dy] > dia.from[dy])
                    std::memcpy(&pic.pixels[size_t(top + dy) * size_t(pic.Width()) + size_t(left + dia.from[dy])],
                                &t.px[dy][dia.from[dy]], size_t(dia.to[dy] - dia.from[dy]));
            // Comes after the copy, which would otherwise cover the water.
            if (look == River)
                DrawRiver(pic, dia, x, y);
        }
    // The margins around the cells are open sea.
    const uint8_t sea = looks[Sea][0].px[16][32];
    for (uint8_t& p : pic.pixels)
        if (p == 0)
            p = sea;
    return pic;
}

// The inner parentheses keep the braced commas inside one macro argument.
VK_KIT_REGISTER((kit::SampleWriter{"main map", 0, &WriteMainMap}));

} // namespace vkkit
