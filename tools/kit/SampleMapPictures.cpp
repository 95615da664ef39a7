/*
 * Draws the land at two small scales and as a map of province ids. The middle map and the overview
 * share CellColour, which reduces a cell to one palette colour. The middle map and the colour map
 * share EachMiddleMapCell, so a pixel at the same place in both belongs to the same cell. The
 * colour map is the one written to a file from here; the other two are just returned to their
 * callers.
 */
#include "tools/kit/SampleMapPictures.h"

#include "tools/kit/KitCommand.h"
#include "tools/kit/Palette.h"
#include "tools/kit/SampleLand.h"

namespace vkkit {
namespace {

// Cells lie column by column: (2, 3) is number 2 * 170 + 3 = 343. x must be 0-199 and y 0-169.
const uint8_t* CellAt(int x, int y) { return kit::GetSampleLand().cells[x * kit::SampleLand::Height + y]; }

// The colour of a cell: its terrain, then what stands on it.
uint8_t CellColour(int x, int y)
{
    const uint8_t* c = CellAt(x, y);
    const int terrain = c[4], object = c[7], road = c[8];
    // The first match wins, so the order is the priority: a castle hides its ground, and a road on
    // a river cell stays unseen because water is tested before roads.
    if (object >= 15 && object <= 19)
        return SampleCube(5, 0, 0); // castles
    if (terrain == 0)
        return SampleCube(0, 1, 3);
    if (terrain <= 16 || terrain == 144)
        return SampleCube(1, 2, 5);
    if (terrain <= 137)
        return SampleCube(2, 2, 1);
    if (terrain >= 149)
        return SampleCube(0, 3, 5);
    if (road != 255)
        return SampleCube(3, 2, 1);
    if (object >= 4 && object <= 14)
        return SampleCube(4, 3, 2);
    switch (terrain) {
    case 138: return SampleCube(2, 3, 1);
    case 140: return SampleCube(1, 3, 2);
    case 141: return SampleCube(5, 5, 3);
    case 145: case 146: case 147: case 148: return SampleCube(5, 4, 1);
    default: return object >= 1 && object <= 3 ? SampleCube(2, 5, 2) : SampleCube(2, 4, 1);
    }
}

// Cell (x, y) covers 3 x 2 pixels from (3x + 1 when y is odd else 3x, 2y).
template <typename Put> void EachMiddleMapCell(Put put)
{
    for (int y = 0; y < kit::SampleLand::Height; ++y)
        for (int x = 0; x < kit::SampleLand::Width; ++x)
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    put(x, y, 3 * x + (y & 1) + dx, 2 * y + dy);
}

bool WriteColourMap(const std::string& folder, std::string& error)
{
    const std::string path = folder + "/ColorMap.vrd";
    if (WriteBmp(path, SampleColourMap()))
        return true;
    error = "cannot write " + path;
    return false;
}

} // namespace

PictureEntry SampleMiddleMapPicture()
{
    PictureEntry e;
    e.width = kMiddleMapWidth;
    e.height = kMiddleMapHeight;
    // Sea shows where no cell reaches: the cells end at column 600 of 608, and odd cell rows leave
    // column 0 free.
    e.pixels.assign(size_t(e.width) * e.height, SampleCube(0, 1, 3));
    EachMiddleMapCell([&](int x, int y, int px, int py) { e.pixels[size_t(py) * e.width + size_t(px)] = CellColour(x, y); });
    return e;
}

PictureEntry SampleOverviewPicture()
{
    PictureEntry e;
    e.width = kOverviewWidth;
    e.height = kOverviewHeight;
    e.pixels.assign(size_t(e.width) * e.height, SampleCube(0, 1, 3));
    // Odd rows are not shifted here. The cells fill columns 4-403, which leaves four on the right
    // too.
    for (int y = 0; y < kit::SampleLand::Height; ++y)
        for (int x = 0; x < kit::SampleLand::Width; ++x)
            for (int dx = 0; dx < 2; ++dx)
                e.pixels[size_t(y) * e.width + size_t(4 + 2 * x + dx)] = CellColour(x, y);
    return e;
}

Image SampleColourMap()
{
    Image image = MakeImage(kMiddleMapWidth, kMiddleMapHeight, SampleColourTable(), 255);
    const auto province = [](int x, int y) {
        const uint8_t* c = CellAt(x, y);
        return c[4] == 0 ? 255 : int(c[5]);
    };
    EachMiddleMapCell([&](int x, int y, int px, int py) {
        // Ids are 0-63, so 64 is free for borders. Both sides of a border turn to 64, while sea
        // (255) neither becomes a border nor makes one.
        int value = province(x, y);
        // A cell beside another province's land draws the border.
        for (int d = 0; d < 4 && value != 255; ++d) {
            int nx, ny;
            if (kit::SampleNeighbour(x, y, d, nx, ny) && province(nx, ny) != 255 && province(nx, ny) != value)
                value = 64;
        }
        image.pixels[size_t(py) * size_t(image.RowBytes()) + size_t(px)] = uint8_t(value);
    });
    return image;
}

VK_KIT_REGISTER((kit::SampleWriter{"colour map", 0, &WriteColourMap}));

} // namespace vkkit
