// The battlefield's marks in the sample set: the marks of cells (where a
// unit may go or reach, where an army deploys, the command areas and range,
// the cursor) as rings along a cell's 96 x 48 diamond with a solid middle in
// the mark's own colour, see-through elsewhere; the aims over the heads of
// the units an attack reaches, the units and gates to pick as 24 x 24
// pointers; the arrows of a unit's ways, the marks over units, fire, fences
// and earth walls.
#include "tools/kit/SampleBattlePictures.h"

#include "tools/kit/PictureSetKit.h"
#include "tools/kit/SampleMapPictures.h"

#include <cstdlib>

namespace vkkit {

static bool IsAnyBannerColour(uint8_t colour)
{
    for (int n = 0; n < 64; ++n)
        if (SampleClanColour(n) == colour)
            return true;
    return colour == SampleCube(1, 1, 1) || colour == SampleCube(4, 4, 4) || colour == SampleCube(2, 0, 2) ||
           colour == SampleCube(4, 4, 1);
}

// A mark's own colour is never a banner's: a player tells the cells an
// attack reaches from the units standing there by it.
uint8_t SampleBattleMarkColour(int id, int frame)
{
    uint32_t k = uint32_t(id * 37 + frame * 5) % 216;
    while (IsAnyBannerColour(uint8_t(10 + k)))
        k = (k + 1) % 216;
    return uint8_t(10 + k);
}

namespace battlemarks {

enum Shape { kNone, kCellMark, kAim, kArrow, kOverhead, kFire, kWork };

Shape ShapeOf(int id, int& frames)
{
    frames = 1;
    switch (id) {
    case 2912: case 2936: case 2959: frames = 2; return kAim;
    case 2913: case 2937: return kAim;
    case 2987: frames = 3; return kCellMark;
    case 2916: case 2938: return kCellMark;
    default: break;
    }
    if (id >= 2924 && id <= 2931)
        return kArrow;
    if (id == 2911 || id == 2961 || id == 2939 || id == 2965)
        return kOverhead;
    if (id == 2963 || id == 2964) {
        frames = id == 2963 ? 2 : 1;
        return kAim;
    }
    if (id == 2917) {
        frames = 3;
        return kFire;
    }
    if (id == 2914 || id == 2915 || (id >= 2966 && id <= 2968))
        return kWork;
    if ((id >= 2919 && id <= 2923) || (id >= 2941 && id <= 2948) || (id >= 2950 && id <= 2953) ||
        (id >= 2970 && id <= 2977) || (id >= 2979 && id <= 2982))
        return kCellMark;
    return kNone;
}

void Put(PictureEntry& e, int x, int y, uint8_t v)
{
    if (x >= 0 && y >= 0 && x < int(e.width) && y < int(e.height))
        e.pixels[size_t(y) * e.width + size_t(x)] = v;
}

// How far inside the 96 x 48 diamond of a frame a pixel lies, in half pixels
// across its nearest side; 0 or less outside.
int Inside(int x, int y)
{
    const int dx = std::abs(2 * x + 1 - 96), dy = 2 * std::abs(2 * y + 1 - 48);
    return 96 - (dx + dy);
}

// The direction the placement marks point their army's units: 2920 down-left,
// 2921 up-left, 2922 down-right, 2923 up-right; 2919 none.
void FacingStroke(PictureEntry& e, int left, int id, uint8_t ink)
{
    static const int kWays[5][2] = {{0, 0}, {-2, 1}, {-2, -1}, {2, 1}, {2, -1}};
    const int* w = kWays[id - 2919];
    if (!w[0])
        return;
    for (int i = 9; i < 24; ++i)
        for (int t = -1; t <= 1; ++t)
            Put(e, left + 48 + w[0] * i + (w[0] > 0 ? 2 : -3), 24 + w[1] * i + t, ink);
}

void CellMark(PictureEntry& e, int id, int frame)
{
    const int left = frame * 96;
    const uint8_t own = SampleBattleMarkColour(id, frame);
    const uint8_t white = SampleCube(5, 5, 5), dark = SampleCube(0, 0, 0);
    const bool cursor = id == 2987, reach = id == 2916;
    const bool tile = (id >= 2950 && id <= 2953) || (id >= 2979 && id <= 2982);
    const bool outline = (id >= 2941 && id <= 2948) || (id >= 2970 && id <= 2977);
    // The cursor pulses: its ring thickens and thins over its frames.
    const int ring = cursor ? (frame == 1 ? 10 : 7) : tile ? 3 : outline || reach ? 8 : 6;
    const uint8_t edge = cursor ? SampleCube(5, 5, 0) : reach || tile || outline ? own : white;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 96; ++x) {
            const int in = Inside(x, y);
            if (in <= 0)
                continue;
            if (in <= ring) {
                if (!tile || (x / 3 + y) % 2 == 0)  // the command areas' rings dotted, to leave the ground seen
                    Put(e, left + x, y, edge);
                continue;
            }
            if (cursor || tile || outline)
                continue;
            // A solid middle in the mark's colour, a dark rim around it, and
            // a light hatch over the rest of the cell.
            const int middle = std::abs(2 * x + 1 - 96) + 2 * std::abs(2 * y + 1 - 48);
            if (middle < 28)
                Put(e, left + x, y, own);
            else if (middle < 34)
                Put(e, left + x, y, dark);
            else if (!reach && (x + 2 * y) % 8 == 0)
                Put(e, left + x, y, white);
        }
    if (id >= 2919 && id <= 2923)
        FacingStroke(e, left, id, dark);
}

// A pointer down at the unit it aims at: a solid diamond in the mark's colour
// with a dark rim, its top 4 rows down, its middle at (12, 12).
void Aim(PictureEntry& e, int id, int frame)
{
    const int left = frame * 24;
    const uint8_t own = SampleBattleMarkColour(id, frame);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const int d = std::abs(x - 12) + std::abs(y - 12);
            if (d <= 8)
                Put(e, left + x, y, own);
            else if (d <= 10 && y > 2)
                Put(e, left + x, y, SampleCube(0, 0, 0));
        }
    Put(e, left + 12, 21, SampleCube(5, 5, 5));  // the tip
    Put(e, left + 12, 22, SampleCube(5, 5, 5));
}

// The arrows a unit may turn or act toward, 32 x 32, pointing away from its
// cell's top corner: 2924-2927 the one under the pointer (bright), 2928-2931
// the others; each four down-left, up-left, down-right, up-right.
void Arrow(PictureEntry& e, int id)
{
    static const int kWays[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    const int* w = kWays[(id - 2924) % 4];
    const bool lit = id <= 2927;
    const uint8_t fill = lit ? SampleCube(5, 5, 0) : SampleCube(4, 4, 4), rim = SampleCube(0, 0, 0);
    // Along the way from the middle: a shaft, then a head twice as wide.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Coordinates along (a) and across (c) the way, the screen's
            // diagonals at 2:1 as the cells' sides run.
            const int dx = 2 * x + 1 - 32, dy = 2 * (2 * y + 1 - 32);
            const int a = (dx * w[0] + dy * w[1]) / 2, c = (dx * w[1] - dy * w[0]) / 2;
            const int half = a > 4 ? 22 - a : a > -26 ? 6 : -1;
            if (half < 0 || std::abs(c) > half + 3)
                continue;
            Put(e, x, y, std::abs(c) > half ? rim : fill);
        }
}

// Marks over a unit, 24 x 24: provoked (2911) a red burst, confused (2961) a
// yellow swirl, the unit whose orders are given a pointer down in gold (2939,
// the first army) or silver (2965).
void Overhead(PictureEntry& e, int id)
{
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const int dx = 2 * x - 23, dy = 2 * y - 23, r2 = dx * dx + dy * dy;
            uint8_t v = 0;
            if (id == 2911) {
                const bool ray = (std::abs(dx) < 3 || std::abs(dy) < 3 || std::abs(std::abs(dx) - std::abs(dy)) < 3);
                v = r2 < 8 * 8 ? SampleCube(5, 5, 5) : ray && r2 < 22 * 22 ? SampleCube(5, 0, 0) : 0;
            } else if (id == 2961) {
                const int ring = r2 / 64;  // rings of a swirl, every other one drawn
                v = r2 < 22 * 22 && ring % 2 == 0 && (dx > 0 || ring % 4 == 0) ? SampleCube(5, 5, 0) : 0;
            } else {
                const int a = std::abs(x - 12);
                if (y >= 2 && y < 20 && a <= (20 - y) * 10 / 18)
                    v = a == (20 - y) * 10 / 18 || y == 2 ? SampleCube(0, 0, 0)
                        : id == 2939 ? SampleCube(5, 4, 0) : SampleCube(4, 4, 5);
            }
            if (v)
                Put(e, x, y, v);
        }
}

// Fire over a cell, 3 frames of 48 x 48: tongues of flame that flicker.
void Fire(PictureEntry& e, int frame)
{
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const int tongue = (x / 6 + frame) % 3;
            const int top = 10 + tongue * 6 + std::abs(x - 24) / 2;
            if (y < top || y > 40 || std::abs(x - 24) > 20)
                continue;
            const int depth = y - top;
            Put(e, frame * 48 + x, y, depth < 4 ? SampleCube(5, 5, 0) : depth < 12 ? SampleCube(5, 3, 0) : SampleCube(5, 1, 0));
        }
}

// Fences and earth walls on a cell, 96 x 64 with the cell's diamond in the
// lower 48 rows: a fence's back piece (2966) runs along the two far sides,
// its front piece (2968) along the near ones; one being built (2967) has half
// its posts; an earth wall (2914) is a mound over the cell, one being built
// (2915) a lower one.
void Work(PictureEntry& e, int id)
{
    const uint8_t wood = SampleCube(3, 2, 0), dark = SampleCube(1, 1, 0);
    if (id == 2914 || id == 2915) {
        const int rise = id == 2914 ? 14 : 6;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x) {
                const int in = Inside(x, y - 16);
                const int lifted = Inside(x, y - 16 + rise);
                if (lifted > 0)
                    Put(e, x, y, lifted <= 4 ? SampleCube(2, 1, 0) : SampleCube(3, 2, 1));
                else if (in > 0 && y - 16 > 24)
                    Put(e, x, y, SampleCube(2, 1, 0));  // the mound's near faces
            }
        return;
    }
    const bool far = id != 2968;
    const int step = id == 2967 ? 16 : 8;
    for (int x = 2; x < 94; x += step) {
        // The side of the diamond the post stands on, 16 rows down the picture.
        const int edge = far ? 16 + std::abs(x - 48) / 2 : 16 + 48 - std::abs(x - 48) / 2;
        for (int y = edge - 14; y <= edge; ++y) {
            Put(e, x, y, wood);
            Put(e, x + 1, y, dark);
        }
    }
    if (id == 2967)
        return;
    for (int x = 0; x < 96; ++x) {
        const int edge = far ? 16 + std::abs(x - 48) / 2 : 16 + 48 - std::abs(x - 48) / 2;
        for (const int rail : {10, 5})
            Put(e, x, edge - rail, wood);
    }
}

}  // namespace battlemarks

bool SampleBattleMarkSize(int id, uint32_t& width, uint32_t& height)
{
    int frames = 1;
    switch (battlemarks::ShapeOf(id, frames)) {
    case battlemarks::kCellMark: return width = uint32_t(96 * frames), height = 48, true;
    case battlemarks::kAim: return width = uint32_t(24 * frames), height = 24, true;
    case battlemarks::kArrow: return width = height = 32, true;
    case battlemarks::kOverhead: return width = height = 24, true;
    case battlemarks::kFire: return width = 144, height = 48, true;
    case battlemarks::kWork: return width = 96, height = 64, true;
    default: return false;
    }
}

PictureEntry SampleBattleMarkPicture(int id)
{
    int frames = 1;
    const battlemarks::Shape shape = battlemarks::ShapeOf(id, frames);
    PictureEntry e;
    SampleBattleMarkSize(id, e.width, e.height);
    e.pixels.assign(size_t(e.width) * e.height, 0);
    for (int f = 0; f < frames; ++f) {
        if (shape == battlemarks::kCellMark)
            battlemarks::CellMark(e, id, f);
        else if (shape == battlemarks::kAim)
            battlemarks::Aim(e, id, f);
        else if (shape == battlemarks::kArrow)
            battlemarks::Arrow(e, id);
        else if (shape == battlemarks::kOverhead)
            battlemarks::Overhead(e, id);
        else if (shape == battlemarks::kFire)
            battlemarks::Fire(e, f);
        else if (shape == battlemarks::kWork)
            battlemarks::Work(e, id);
    }
    return e;
}

}  // namespace vkkit
