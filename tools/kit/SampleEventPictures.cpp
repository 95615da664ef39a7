/*
 * Draws small framed scenes on a 320 x 240 canvas, chosen by the graphic's number. A request
 * starts with a canvas of one colour, lays sky and ground over it and then paints flat shapes from
 * back to front, so that a later shape covers an earlier one. The border goes on last and the
 * finished entry is returned by value. The shapes all end in one clipped pixel write, and no state
 * is kept between calls.
 */
#include "tools/kit/SampleEventPictures.h"

#include "tools/kit/SampleMapPictures.h"

#include <cstdlib>

namespace vkkit {
namespace {

const int kW = 320, kH = 240;

struct Canvas {
    PictureEntry e;
    Canvas()
    {
        e.width = kW;
        e.height = kH;
        e.pixels.assign(size_t(kW) * kH, SampleCube(3, 4, 5));
    }
    // Pixels lie row by row. A point outside the picture is dropped here, so the shapes need no
    // checks of their own.
    void Put(int x, int y, uint8_t c)
    {
        if (x >= 0 && y >= 0 && x < kW && y < kH)
            e.pixels[size_t(y) * kW + size_t(x)] = c;
    }
    // Half-open: x1 and y1 are not painted, so shapes can share an edge coordinate. An empty or
    // reversed range paints nothing.
    void Rect(int x0, int y0, int x1, int y1, uint8_t c)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Put(x, y, c);
    }
    // A triangle with its apex on top and its base from x0 to x1 at y1.
    void Roof(int x0, int x1, int apexY, int y1, uint8_t c)
    {
        const int mid = (x0 + x1) / 2;
        for (int y = apexY; y < y1; ++y) {
            // With x0 90, x1 230, apexY 70 and y1 110, row 90 gives 140 * 20 / 80 = 35, so pixels
            // 125 to 195. The loop runs only while y1 is above apexY in value, so the divisor is
            // never zero.
            const int half = (x1 - x0) * (y - apexY) / (2 * (y1 - apexY));
            for (int x = mid - half; x <= mid + half; ++x)
                Put(x, y, c);
        }
    }
    void Disc(int cx, int cy, int r, uint8_t c)
    {
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    Put(x, y, c);
    }
    // Sky from light at the top to the horizon, and the ground below it.
    void Land(int horizon, uint8_t ground)
    {
        // Integer division makes three bands: with horizon 150 the first component is 2 to row 49,
        // 3 to row 99 and 4 below.
        for (int y = 0; y < horizon; ++y)
            Rect(0, y, kW, y + 1, SampleCube(2 + 3 * y / horizon, 4, 5));
        Rect(0, horizon, kW, kH, ground);
    }
    void Border()
    {
        Rect(0, 0, kW, 3, SampleCube(1, 1, 0));
        Rect(0, kH - 3, kW, kH, SampleCube(1, 1, 0));
        Rect(0, 0, 3, kH, SampleCube(1, 1, 0));
        Rect(kW - 3, 0, kW, kH, SampleCube(1, 1, 0));
    }
};

const uint8_t kWood = SampleCube(3, 2, 1);
const uint8_t kDark = SampleCube(1, 0, 0);
const uint8_t kWhite = SampleCube(5, 5, 5);
const uint8_t kRed = SampleCube(5, 1, 0);
const uint8_t kGold = SampleCube(5, 4, 0);
const uint8_t kGrass = SampleCube(1, 3, 1);
const uint8_t kRoofTile = SampleCube(1, 1, 2);

// A hall: walls, posts and a tiled roof.
void Hall(Canvas& c, int x0, int x1, int ground, int height, uint8_t wall)
{
    c.Rect(x0, ground - height, x1, ground, wall);
    for (int x = x0; x < x1; x += 24)
        c.Rect(x, ground - height, x + 4, ground, kWood);
    c.Roof(x0 - 20, x1 + 20, ground - height - 40, ground - height, kRoofTile);
}

}  // namespace

// The ids must match the cases of SampleEventPicture; an id without a case there gets only the
// background and border.
bool IsSampleEventPicture(int id)
{
    switch (id) {
    case 2129: case 2135: case 2136: case 2166: case 2167: case 2176: case 2180: case 2181: case 2186:
        return true;
    default:
        return false;
    }
}

PictureEntry SampleEventPicture(int id)
{
    Canvas c;
    switch (id) {
    case 2180:  // the foreign ship off the coast
        c.Land(150, SampleCube(0, 1, 4));
        c.Rect(70, 140, 250, 165, kWood);
        c.Rect(90, 165, 230, 175, kDark);
        // Each sail is painted after its mast, which therefore shows only above row 60 and from
        // row 110 down to the hull.
        for (int mast : {120, 160, 200}) {
            c.Rect(mast, 50, mast + 4, 140, kDark);
            c.Rect(mast - 22, 60, mast + 26, 110, kWhite);
        }
        break;
    case 2136:  // the church on a hill
        c.Land(170, kGrass);
        Hall(c, 110, 210, 170, 60, kWhite);
        // The roof's apex is at row 170 - 60 - 40 = 70, so an upright ending at row 80 stands on
        // it without a gap.
        c.Rect(156, 40, 164, 80, kGold);
        c.Rect(145, 52, 175, 60, kGold);
        break;
    case 2176:  // the gun
        c.Land(180, SampleCube(2, 2, 1));
        c.Rect(40, 110, 250, 122, kDark);
        c.Rect(200, 106, 290, 136, kWood);
        c.Rect(190, 122, 206, 140, kDark);
        c.Disc(262, 150, 10, kWood);
        break;
    case 2186:  // the castle town's market
        c.Land(160, SampleCube(4, 3, 2));
        for (int x = 20; x < 300; x += 75) {
            c.Rect(x, 120, x + 60, 160, SampleCube(5, 4, 3));
            // x runs 20, 95, 170, 245, so x / 75 is 0 to 3 and the roofs alternate, tile first.
            c.Roof(x - 6, x + 66, 95, 120, x / 75 % 2 ? kRed : kRoofTile);
        }
        break;
    case 2129:  // the shogun's gate
        c.Land(175, SampleCube(3, 3, 2));
        c.Rect(90, 70, 102, 175, kRed);
        c.Rect(218, 70, 230, 175, kRed);
        c.Rect(70, 60, 250, 72, kRed);
        c.Rect(84, 86, 236, 94, kRed);
        break;
    case 2181:  // the scroll of appointment
        c.Land(200, SampleCube(2, 1, 1));
        c.Rect(60, 60, 260, 180, SampleCube(5, 5, 4));
        c.Rect(50, 55, 62, 185, kWood);
        c.Rect(258, 55, 270, 185, kWood);
        for (int y = 80; y < 170; y += 18)
            c.Rect(90, y, 230, y + 4, kDark);
        c.Disc(230, 160, 9, kRed);
        break;
    case 2166:  // the court
        c.Land(170, SampleCube(4, 4, 3));
        Hall(c, 60, 260, 170, 50, SampleCube(5, 4, 4));
        // Painted after the hall to cover its post at x 156.
        c.Rect(145, 130, 175, 170, kDark);
        break;
    case 2135:  // the treasure in its box
        c.Land(190, SampleCube(1, 0, 1));
        c.Rect(100, 120, 220, 180, kWood);
        c.Rect(95, 110, 225, 122, kDark);
        c.Disc(160, 95, 22, kGold);
        c.Disc(160, 95, 8, kWhite);
        break;
    case 2167:  // the shrine where it is kept
        c.Land(175, kGrass);
        Hall(c, 120, 200, 175, 45, kWhite);
        c.Rect(60, 80, 68, 175, kRed);
        c.Rect(252, 80, 260, 175, kRed);
        c.Rect(50, 74, 270, 82, kRed);
        break;
    default:
        break;
    }
    c.Border();
    return c.e;
}

}  // namespace vkkit
