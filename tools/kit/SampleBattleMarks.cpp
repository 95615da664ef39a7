// The battlefield's marks in the sample set: the marks of cells (where a
// unit may go or reach, where an army deploys, the command areas and range,
// the cursor) as rings along a cell's 96 x 48 diamond with a solid middle in
// the mark's own colour, see-through elsewhere; the aims over the heads of
// the units an attack reaches and the units to pick as 24 x 24 pointers.
#include "tools/kit/SampleBattlePictures.h"

#include "tools/kit/SampleMapPictures.h"

#include <cstdlib>

namespace vkkit {

namespace battlemarks {

enum Shape { kNone, kCellMark, kAim };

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
    const uint8_t own = uint8_t(10 + uint32_t(id * 37 + frame * 5) % 216);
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
    const uint8_t own = uint8_t(10 + uint32_t(id * 37 + frame * 5) % 216);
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

}  // namespace battlemarks

bool SampleBattleMarkSize(int id, uint32_t& width, uint32_t& height)
{
    int frames = 1;
    switch (battlemarks::ShapeOf(id, frames)) {
    case battlemarks::kCellMark: return width = uint32_t(96 * frames), height = 48, true;
    case battlemarks::kAim: return width = uint32_t(24 * frames), height = 24, true;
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
    }
    return e;
}

}  // namespace vkkit
