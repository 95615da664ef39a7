// The battlefield's ground in the sample set: a diamond a cell in its
// terrain's colour, transparent outside it, so that a lower row never covers
// the cells above; woods, villages, towers and keeps rise out of their
// diamonds; castle walls, foundations and gates stand on a cell's edges;
// slopes lift their corners 12 pixels a height step.
#include "tools/kit/SampleBattlePictures.h"

#include "tools/kit/SampleMapPictures.h"

#include <algorithm>
#include <cstdlib>

namespace vkkit {

namespace battleground {

enum Kind { kGrass = 0, kShallows = 1, kDry = 2, kWood = 3, kMoat = 4, kEarth = 5, kRiver = 6, kCastleGround = 7,
            kCastle = 8, kForest = 9, kVillage = 10, kMarsh = 11, kPaddy = 12, kBeach = 13, kSea = 14,
            kTower = 15, kKeep = 16, kHill = 17 };

// What a ground id shows: its terrain kind, the screen sides its neighbours
// join it on (-1: no sides drawn), its variant or rotation.
struct GroundLook {
    int kind = kGrass;
    int joined = -1;
    int variant = 0;
};

// The ground ids of the terrains whose picture follows the neighbours: the
// joined-side mask of each id, as the land layer numbers them.
int MaskedKindOf(int id, int& mask)
{
    for (int m = 0; m < 16; ++m) {
        const int shallows = 2319 + m - (m > 4) - 2 * (m > 8) - (m > 11);
        const int river = 2394 + m - (m > 4) - (m > 8);
        struct Row {
            int kind, id;
        } const rows[] = {{kShallows, shallows}, {kMoat, 2365 + m},  {kEarth, 2408 + m},  {kForest, 2423 + m},
                          {kMarsh, 2438 + m},    {kSea, 2453 + m},   {kRiver, river}};
        for (const Row& r : rows)
            if (r.id == id && (m < 15 || r.kind == kShallows || r.kind == kMoat || r.kind == kRiver)) {
                mask = m;
                return r.kind;
            }
    }
    return -1;
}

bool LookOf(int id, GroundLook& look)
{
    auto in = [id](int first, int last) { return id >= first && id <= last; };
    if (!in(2321, 2523))
        return false;
    // The castle walls and the tower's empty site come before the river ids they share.
    if (in(2392, 2395) || in(2381, 2386) || in(2477, 2484))
        return false;
    if (id == 2407 || id == 2515)
        return look.kind = kCastleGround, look.variant = id == 2515, true;
    if (in(2344, 2363))
        return look.kind = kKeep, look.variant = (id - 2344) / 4, true;
    if (in(2516, 2523))
        return look.kind = kTower, look.variant = id >= 2520, true;
    struct Range {
        int first, last, kind;
    } const ranges[] = {{2469, 2472, kGrass}, {2335, 2337, kDry},   {2339, 2342, kWood},   {2388, 2391, kEarth},
                        {2474, 2476, kCastle}, {2486, 2489, kForest}, {2491, 2493, kVillage}, {2495, 2498, kMarsh},
                        {2500, 2502, kPaddy},  {2503, 2503, kBeach}, {2511, 2514, kSea}};
    for (const Range& r : ranges)
        if (in(r.first, r.last)) {
            look.kind = r.kind;
            look.variant = id - r.first;
            look.joined = r.kind == kEarth || r.kind == kForest || r.kind == kMarsh || r.kind == kSea ? 15 : -1;
            return true;
        }
    int mask = 0;
    const int kind = MaskedKindOf(id, mask);
    if (kind >= 0) {
        look.kind = kind;
        look.joined = mask;
        return true;
    }
    look.kind = kGrass;  // ids the land layer never asks for, and 2468
    look.variant = id % 4;
    return true;
}

uint8_t Shade(uint8_t colour, int step)
{
    const int v = colour - 10, r = v / 36, g = v / 6 % 6, b = v % 6;
    auto clamp = [](int c) { return std::clamp(c, 0, 5); };
    return SampleCube(clamp(r + step), clamp(g + step), clamp(b + step));
}

class Canvas {
public:
    Canvas(uint32_t w, uint32_t h)
    {
        e.width = w;
        e.height = h;
        e.pixels.assign(size_t(w) * h, 0);
    }
    void Put(int x, int y, uint8_t v)
    {
        if (x >= 0 && y >= 0 && x < int(e.width) && y < int(e.height))
            e.pixels[size_t(y) * e.width + size_t(x)] = v;
    }
    void Box(int x0, int y0, int x1, int y1, uint8_t v)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Put(x, y, v);
    }
    void Disc(int cx, int cy, int r, uint8_t v)
    {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r + r)
                    Put(cx + x, cy + y, v);
    }
    PictureEntry e;
};

// The diamond of a 96 x 48 cell box whose top lies `top` rows down: for each
// pixel, how far inside each screen side (0 up-right, 1 down-right, 2 down-left,
// 3 up-left) it lies, in half pixels across; false outside.
bool InsideCell(int x, int y, int top, int inside[4])
{
    const int dx = 2 * x + 1 - 96, dy = 2 * (2 * (y - top) + 1 - 48);
    inside[0] = 96 - (dx - dy);
    inside[1] = 96 - (dx + dy);
    inside[2] = 96 - (-dx + dy);
    inside[3] = 96 - (-dx - dy);
    return inside[0] > 0 && inside[1] > 0 && inside[2] > 0 && inside[3] > 0;
}

// The cell's diamond in its colour with a darker rim, the unjoined sides of
// water and joined terrains as a bank, and the terrain's marks; the middle
// stays the terrain's own colour.
void DrawDiamond(Canvas& c, int top, const GroundLook& look)
{
    const uint8_t colour = SampleBattleTerrainColour(look.kind), rim = Shade(colour, -1);
    const bool water = look.kind == kShallows || look.kind == kMoat || look.kind == kRiver || look.kind == kSea;
    const uint8_t bank = water ? SampleCube(3, 3, 1) : Shade(colour, -1);
    for (int y = top; y < top + 48; ++y)
        for (int x = 0; x < 96; ++x) {
            int in[4];
            if (!InsideCell(x, y, top, in))
                continue;
            uint8_t v = colour;
            const int dx = std::abs(2 * x + 1 - 96), dy = std::abs(2 * (y - top) + 1 - 48);
            const bool middle = dx < 28 && dy < 14;
            if (!middle) {
                const unsigned h = unsigned(x * 7919 + y * 104729 + look.variant * 31) % 97;
                switch (look.kind) {
                case kGrass: case kHill: v = h < 6 ? Shade(colour, 1) : v; break;
                case kDry: case kBeach: v = h < 8 ? Shade(colour, -1) : v; break;
                case kMarsh: v = h < 14 ? SampleCube(0, 2, 4) : v; break;
                case kPaddy: v = (y - top) % 6 == 0 ? SampleCube(1, 4, 1) : v; break;
                case kCastleGround: case kCastle: case kTower: case kKeep:
                    v = (y - top) % 8 == 0 || (x + 2 * (y - top)) % 24 == 0 ? Shade(colour, -1) : v;
                    break;
                default:
                    if (water && (y - top) % 7 == 3 && (x + 3 * ((y - top) / 7)) % 12 < 5)
                        v = Shade(colour, 1);  // waves
                }
            }
            for (int s = 0; s < 4; ++s)
                if (look.joined >= 0 && !(look.joined >> s & 1) && in[s] <= 10)
                    v = bank;
            if (std::min(std::min(in[0], in[1]), std::min(in[2], in[3])) <= 3)
                v = rim;
            c.Put(x, y, v);
        }
}

void DrawTree(Canvas& c, int x, int base, int size, uint8_t leaves)
{
    c.Box(x - 1, base - size, x + 2, base, SampleCube(2, 1, 0));
    c.Disc(x, base - size - size / 2, size, leaves);
    c.Disc(x - size / 3, base - size - size / 2 - size / 3, size / 3, Shade(leaves, 1));
}

void DrawHut(Canvas& c, int x, int base)
{
    c.Box(x - 7, base - 8, x + 7, base, SampleCube(4, 3, 2));
    c.Box(x - 2, base - 5, x + 1, base, SampleCube(2, 1, 0));
    for (int r = 0; r < 6; ++r)
        c.Box(x - 9 + r, base - 8 - r, x + 9 - r, base - 7 - r, SampleCube(3, 2, 0));  // thatch
}

// A tower of white walls under dark roofs, `tiers` storeys, standing with its
// base at (x, base), `half` wide each way.
void DrawTowerHouse(Canvas& c, int x, int base, int half, int tiers, uint8_t roof, uint8_t ornament)
{
    c.Box(x - half - 2, base - 6, x + half + 2, base, SampleCube(3, 3, 2));  // stone base
    base -= 6;
    for (int t = 0; t < tiers; ++t) {
        const int w = half - 2 * t, wall = t + 1 == tiers ? 6 : 5;
        c.Box(x - w, base - wall, x + w, base, SampleCube(5, 5, 5));
        for (int wx = x - w + 3; wx < x + w - 2; wx += 5)
            c.Box(wx, base - wall + 2, wx + 2, base - 1, SampleCube(1, 1, 1));
        base -= wall;
        for (int r = 0; r < 3; ++r)
            c.Box(x - w - 4 + r, base - r - 1, x + w + 4 - r, base - r, roof);
        base -= 3;
    }
    c.Box(x - 1, base - 3, x + 2, base, ornament);
}

void DrawGroundPicture(Canvas& c, const GroundLook& look)
{
    const int top = int(c.e.height) - 48, cx = 48, cy = top + 24;
    DrawDiamond(c, top, look);
    const uint8_t leaves = look.kind == kForest ? SampleCube(0, 2, 0) : SampleCube(1, 3, 0);
    switch (look.kind) {
    case kWood:
        DrawTree(c, cx - 26, cy - 2, 6, leaves);
        DrawTree(c, cx + 26, cy - 2, 6, leaves);
        DrawTree(c, cx + 4 * (look.variant % 2 ? 1 : -1), cy - 12, 7, leaves);
        break;
    case kForest:
        static const int kForestTrees[5][2] = {{-30, -1}, {30, -1}, {-14, -11}, {14, -11}, {0, -16}};
        for (const auto& t : kForestTrees)
            DrawTree(c, cx + t[0], cy + t[1], 6, leaves);
        break;
    case kVillage:
        DrawHut(c, cx - 26, cy + 2);
        DrawHut(c, cx + 26, cy + 2);
        DrawHut(c, cx, cy - 12);
        break;
    case kCastleGround:
        if (look.variant)  // a tower raised on its site
            DrawTowerHouse(c, cx, cy - 8, 10, 1, SampleCube(1, 1, 2), SampleCube(5, 4, 0));
        break;
    case kTower:
        DrawTowerHouse(c, cx, cy - 4, 12, 2 + look.variant, SampleCube(1, 1, 2), SampleCube(5, 4, 0));
        break;
    case kKeep: {
        // 3, 4 or 5 storeys by the castle's towers; the two event castles black and gold.
        const int tiers = look.variant < 3 ? 3 + look.variant : 5;
        const uint8_t roof = look.variant == 3 ? SampleCube(0, 0, 0) : SampleCube(1, 1, 2);
        const uint8_t ornament = look.variant == 4 ? SampleCube(5, 0, 0) : SampleCube(5, 4, 0);
        DrawTowerHouse(c, cx, cy + 6, 18, tiers, roof, ornament);
        break;
    }
    default:
        break;
    }
}

// The height of a ground picture: the rows its works rise above the diamond.
uint32_t GroundHeight(const GroundLook& look)
{
    switch (look.kind) {
    case kWood: case kForest: return 64;
    case kTower: case kKeep: return 88;
    default: return 48;
    }
}

// A wall of the edge on a screen side: 48 x 36, the edge running through
// it, a stone face of 12 rows standing on it under a white plaster cap.
PictureEntry SideWall(int id)
{
    Canvas c(48, 36);
    const bool falling = id == 2395 || id == 2392;  // sides 1 and 3: the edge falls from left to right
    for (int x = 0; x < 48; ++x) {
        const int edge = falling ? 36 - x / 2 : 12 + x / 2;
        for (int y = edge - 12; y < edge; ++y) {
            const int from = y - (edge - 12);
            c.Put(x, y, from < 2 ? SampleCube(1, 1, 2) : from < 5 ? SampleCube(5, 5, 5)
                        : from % 3 == 0 || (x + from) % 8 == 0 ? SampleCube(2, 2, 2) : SampleCube(3, 3, 3));
        }
    }
    return c.e;
}

// The stone under a raised castle cell's lower-left (2381-2383) or
// lower-right (2384-2386) edge, 12 rows a height step.
PictureEntry Foundation(int id)
{
    const int steps = (id - 2381) % 3 + 1;
    const bool right = id >= 2384;
    Canvas c(48, uint32_t(24 + 12 * steps));
    for (int x = 0; x < 48; ++x) {
        const int edge = right ? 24 - x / 2 : x / 2;
        for (int y = edge; y < edge + 12 * steps; ++y) {
            const uint8_t face = right ? SampleCube(2, 2, 2) : SampleCube(3, 3, 3);
            c.Put(x, y, (y - edge) % 6 == 5 || (x + 6 * ((y - edge) / 6)) % 12 == 0 ? SampleCube(1, 1, 1) : face);
        }
    }
    return c.e;
}

// A gate on a cell's side, 48 x 48: two wooden leaves with iron studs under a
// roof, 24 rows high on the edge; broken (2481-2484), charred stumps.
PictureEntry Gate(int id)
{
    Canvas c(48, 48);
    const int side = (id - 2477) % 4;  // 2477 up-left, 2478 down-left, 2479 up-right, 2480 down-right
    const bool broken = id >= 2481;
    const bool falling = side == 0 || side == 3;
    for (int x = 0; x < 48; ++x) {
        const int edge = falling ? 48 - x / 2 : 24 + x / 2;
        const int height = broken ? 8 + (x * 5) % 7 : 24;
        for (int y = edge - height; y < edge; ++y) {
            const int from = y - (edge - 24);
            uint8_t v = SampleCube(2, 1, 0);
            if (broken)
                v = (x + y) % 5 == 0 ? SampleCube(5, 2, 0) : SampleCube(1, 0, 0);
            else if (from < 4)
                v = SampleCube(1, 1, 2);  // roof
            else if (x < 4 || x >= 44)
                v = SampleCube(1, 0, 0);  // posts
            else if (x == 23 || x == 24)
                v = SampleCube(1, 0, 0);  // where the leaves meet
            else if ((from % 6 == 2) && x % 6 == 3)
                v = SampleCube(4, 4, 4);  // studs
            c.Put(x, y, v);
        }
    }
    return c.e;
}

// A slope of four corner heights as the screen shows them (top, right,
// bottom, left), 96 x 76: the corners 27, 51, 75 and 51 rows down when flat,
// 12 rows higher a step.
PictureEntry Slope(const int corner[4])
{
    Canvas c(96, 76);
    const int ty = 27 - 12 * corner[0], ry = 51 - 12 * corner[1], by = 75 - 12 * corner[2], ly = 51 - 12 * corner[3];
    const uint8_t colour = SampleBattleTerrainColour(kHill);
    // Lit where the far corners stand above the near ones.
    const int tilt = (corner[0] + corner[3]) - (corner[1] + corner[2]);
    const uint8_t face = tilt > 0 ? Shade(colour, 1) : tilt < 0 ? Shade(colour, -1) : colour;
    for (int x = 0; x < 96; ++x) {
        const int upper = x < 48 ? ly + (ty - ly) * x / 48 : ty + (ry - ty) * (x - 48) / 48;
        const int lower = x < 48 ? ly + (by - ly) * x / 48 : by + (ry - by) * (x - 48) / 48;
        for (int y = upper; y < lower; ++y) {
            const bool edge = y - upper < 2 || lower - y <= 2 || x < 2 || x >= 94;
            const bool contour = (y - upper) % 12 == 11 && x % 4 < 2;
            c.Put(x, y, edge ? Shade(colour, -1) : contour ? Shade(face, -1) : face);
        }
    }
    return c.e;
}

// The slope id's four map corner digits and rotation, found by numbering
// every code with a 0 digit as the land layer does.
bool SlopeCorners(int id, int corner[4])
{
    static const int kSkipped[7] = {0x1112, 0x1122, 0x1212, 0x1222, 0x2112, 0x2122, 0x2212};
    for (int code = 0; code < 81; ++code) {
        const int d[4] = {code / 27, code / 9 % 3, code / 3 % 3, code % 3};
        if (d[0] && d[1] && d[2] && d[3])
            continue;
        const int hex = d[0] << 12 | d[1] << 8 | d[2] << 4 | d[3];
        int skipped = 0;
        for (const int s : kSkipped)
            skipped += hex > s;
        for (int r = 0; r < 4; ++r)
            if (3028 + 4 * code + r - 8 * skipped == id) {
                // The map corners (this cell, its right, diagonal and lower
                // neighbours) lie on the screen's top, right, bottom and left
                // at rotation 0, one corner on for each quarter turn.
                for (int s = 0; s < 4; ++s)
                    corner[s] = d[(s - r + 4) % 4];
                return true;
            }
    }
    return false;
}

}  // namespace battleground

uint8_t SampleBattleTerrainColour(int kind)
{
    using namespace battleground;
    switch (kind) {
    case kShallows: return SampleCube(2, 4, 5);
    case kDry: return SampleCube(4, 3, 1);
    case kWood: return SampleCube(0, 2, 0);
    case kMoat: return SampleCube(0, 1, 4);
    case kEarth: return SampleCube(3, 2, 1);
    case kRiver: return SampleCube(0, 2, 5);
    case kCastleGround: case kTower: case kKeep: return SampleCube(3, 3, 3);
    case kCastle: return SampleCube(4, 4, 3);
    case kForest: return SampleCube(0, 1, 0);
    case kVillage: return SampleCube(4, 3, 2);
    case kMarsh: return SampleCube(1, 2, 1);
    case kPaddy: return SampleCube(2, 4, 2);
    case kBeach: return SampleCube(5, 5, 2);
    case kSea: return SampleCube(0, 0, 3);
    case kHill: return SampleCube(2, 3, 1);
    default: return SampleCube(1, 3, 1);
    }
}

bool SampleBattleGroundSize(int id, uint32_t& width, uint32_t& height)
{
    using namespace battleground;
    int corner[4];
    GroundLook look;
    if (id >= 3028 && id <= 3287 && SlopeCorners(id, corner))
        return width = 96, height = 76, true;
    if (id >= 2392 && id <= 2395)
        return width = 48, height = 36, true;
    if (id >= 2381 && id <= 2386)
        return width = 48, height = uint32_t(24 + 12 * ((id - 2381) % 3 + 1)), true;
    if (id >= 2477 && id <= 2484)
        return width = height = 48, true;
    if (LookOf(id, look))
        return width = 96, height = GroundHeight(look), true;
    return false;
}

bool IsSampleBattleGround(int id)
{
    uint32_t w = 0, h = 0;
    return SampleBattleGroundSize(id, w, h);
}

PictureEntry SampleBattleGroundPicture(int id)
{
    using namespace battleground;
    int corner[4];
    if (id >= 3028 && id <= 3287 && SlopeCorners(id, corner))
        return Slope(corner);
    if (id >= 2392 && id <= 2395)
        return SideWall(id);
    if (id >= 2381 && id <= 2386)
        return Foundation(id);
    if (id >= 2477 && id <= 2484)
        return Gate(id);
    GroundLook look;
    LookOf(id, look);
    Canvas c(96, GroundHeight(look));
    DrawGroundPicture(c, look);
    return c.e;
}

}  // namespace vkkit
