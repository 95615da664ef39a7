#include "tools/kit/PictureSetKit.h"

#include "tools/kit/SampleBattlePictures.h"
#include "tools/kit/SampleEventPictures.h"
#include "tools/kit/KitCommand.h"

#include "tools/kit/SampleMapPictures.h"
#include "tools/kit/SampleWindowPictures.h"

#include <cinttypes>
#include <cstdlib>

namespace vkkit {

const std::vector<GraphicArchiveRow>& GraphicArchiveTable()
{
    static const std::vector<GraphicArchiveRow> rows = {
        {"WinFrm.vrd", 0, 40},        {"WinTitle.vrd", 41, 143},   {"ButtonCG.vrd", 147, 388},
        {"MarkerCG.vrd", 389, 445},   {"MainChip.vrd", 446, 529},  {"MainBk.vrd", 530, 599},
        {"MainUnit.vrd", 600, 810},   {"MainFly.vrd", 926, 950},   {"MainEtc.vrd", 905, 925},
        {"MapCG.vrd", 951, 953},      {"KaoData.vrd", 1116, 2027}, {"HimeData.vrd", 2028, 2091},
        {"KamonCG.vrd", 954, 1115},   {"WChikei.vrd", 2321, 2523}, {"WarUnit.vrd", 2524, 2910},
        {"WMARKER.vrd", 2911, 2987},  {"MAINCMD.vrd", 811, 904},   {"ITEMCG.vrd", 2092, 2128},
        {"WarWin.vrd", 2988, 3027},   {"WarSlope.vrd", 3028, 3287}, {"WJinkei.vrd", 3288, 3324},
        {"Still.vrd", 2129, 2186},    {"MsgCG.vrd", 144, 146},     {"WEffect.vrd", 3325, 3333},
        {"FlagCG.vrd", 2187, 2320},
    };
    return rows;
}

std::vector<PaletteColour> SamplePalette()
{
    std::vector<PaletteColour> p(256);
    // The system's twenty static colours.
    const uint8_t low[10][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                                {128, 0, 128},   {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
    const uint8_t high[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                                 {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
    for (int i = 0; i < 10; ++i) {
        p[size_t(i)] = {low[i][0], low[i][1], low[i][2], 0};
        p[size_t(246 + i)] = {high[i][0], high[i][1], high[i][2], 0};
    }
    // 10-225: a 6 x 6 x 6 cube (black and white among them); 226-245 greys.
    int at = 10;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p[size_t(at++)] = {uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 0};
    for (int k = 0; at <= 245; ++at, ++k)
        p[size_t(at)] = {uint8_t(12 + k * 12), uint8_t(12 + k * 12), uint8_t(12 + k * 12), 0};
    return p;
}

Bytes BuildPaletteFile(const std::vector<PaletteColour>& colours)
{
    Bytes b = {0x00, 0x03, uint8_t(colours.size()), uint8_t(colours.size() >> 8)};
    for (const PaletteColour& c : colours) {
        b.push_back(c.red);
        b.push_back(c.green);
        b.push_back(c.blue);
        b.push_back(c.flags);
    }
    return b;
}

bool WritePaletteFile(const std::string& path, const std::vector<PaletteColour>& colours)
{
    return WriteFileBytes(path, BuildPaletteFile(colours));
}

bool LooksLikePaletteFile(const Bytes& b)
{
    return b.size() >= 8 && b[0] == 0x00 && b[1] == 0x03 && b.size() == 4 + size_t(b[2] | b[3] << 8) * 4;
}

bool DumpPaletteFile(const std::string& path, const Bytes& b, std::FILE* out)
{
    if (b.size() < 4) {
        std::fprintf(out, "%s: not a palette file\n", path.c_str());
        return false;
    }
    unsigned version = unsigned(b[0] | b[1] << 8), n = unsigned(b[2] | b[3] << 8);
    std::fprintf(out, "%s: version 0x%04X, %u entries\n", path.c_str(), version, n);
    bool ok = version == 0x0300 && n != 0 && b.size() >= 4 + size_t(n) * 4;
    if (!ok)
        std::fprintf(out, "  refused by the game: %s\n",
                     version != 0x0300 ? "wrong version" : n == 0 ? "no entries" : "too few bytes");
    for (unsigned i = 0; i < n && 4 + size_t(i) * 4 + 4 <= b.size(); ++i) {
        const uint8_t* e = &b[4 + size_t(i) * 4];
        std::fprintf(out, "  %3u: %3u %3u %3u  flags %02X\n", i, e[0], e[1], e[2], e[3]);
    }
    return ok;
}

bool SampleFrameGrid(int id, FrameGrid& grid)
{
    grid = {1, 1, 64, 32};
    if (id >= 482 && id <= 484)
        grid.rows = 4, grid.columns = 3;  // paddies: three frames a season
    else if (id == 501 || (id >= 465 && id <= 467) || id == 480 || id == 527)
        grid.columns = 3;  // gun village, gold mines, market, candles
    else if (id == 447 || (id >= 502 && id <= 529 && id != 521))
        grid.columns = 2;  // pasture, special products
    else if (id == 446 || (id >= 451 && id <= 453) || id == 478 || id == 479 || id == 481)
        grid.height = 48;  // castles stand taller than their cell
    else if (id >= 446 && id <= 529)
        ;  // fields, towns, villages, battlefields, embankments, roads, bridges
    else if (id == 855)
        grid.columns = 8;  // the cell cursor
    else if (id == 884)
        grid.columns = 3, grid.width = 32;  // the focus mark
    else if (id >= 887 && id <= 901)
        grid.columns = 3;  // snow overlays
    else if (id == 902)
        grid.columns = 4;  // mountain snow
    else if ((id >= 839 && id <= 858) || (id >= 867 && id <= 880) || id == 601 || id == 803 || id == 807)
        ;  // border overlays, cell marks, floods, unit marks
    else if ((id >= 811 && id <= 838) || (id >= 860 && id <= 866))
        ;  // the plan picture's cell marks, work-order numbers and plan chips
    else if (id == 883)
        grid.width = grid.height = 16;  // the delegation mark
    else if (id >= 602 && id <= 802)
        grid.rows = 8, grid.columns = 4, grid.height = 40;  // corps: a row a facing on land, then on water
    else if (id == 600 || id == 809 || id == 810)
        grid.columns = 4, grid.height = 40;  // work units at their sites
    else if (id == 805 || id == 806)
        grid.rows = id == 805 ? 4 : 8, grid.columns = 4, grid.height = 40;  // work units under way
    else if (id == 804)
        grid.rows = 8, grid.columns = 4, grid.height = 40;  // development unit under way: land, then water
    else if (id == 808)
        grid.rows = 6, grid.columns = 4, grid.height = 40;  // development unit at work: a row a work
    else if (id >= 2254 && id <= 2320)
        grid.width = 16, grid.height = 24;  // castle flags
    else if (id == 245)
        grid.rows = 4, grid.columns = 4, grid.width = 48, grid.height = 24;  // troop types: a row a type
    else if (id == 228)
        grid.columns = 5, grid.width = 24, grid.height = 24;  // equipment checks
    else
        return false;
    return true;
}

PictureSize SampleGraphicSize(int id)
{
    if (PictureSize s; SampleBattleMarkSize(id, s.width, s.height))
        return s;
    if (const kit::SamplePictureSize* registered = kit::FindSamplePictureSize(id))
        return {registered->width, registered->height};
    if (PictureSize s; SampleBattleGroundSize(id, s.width, s.height))
        return s;
    FrameGrid grid;
    if (SampleFrameGrid(id, grid))
        return {uint32_t(grid.columns * grid.width), uint32_t(grid.rows * grid.height)};
    if (PictureSize s; SampleWindowPictureSize(id, s.width, s.height))
        return s;
    if (id >= 144 && id <= 146)
        return {72, 72};  // message frames: 3 x 3 tiles of 24
    if (id >= 1116 && id <= 2091)
        return {96, 120};  // faces of generals and princesses
    if (id >= 446 && id <= 529)
        return {64, 32};  // map cells
    if (id == 554)
        return {372, 40};  // the information bar: its left end, a tile, its right end
    if (id == 555)
        return {16, 40};
    if (id == 556)
        return {64, 40};
    if (id == 568)
        return {24, 24};  // the bar's empty crest
    if (id >= 530 && id <= 599)
        return {128, 64};  // map background tiles
    if (id >= 954 && id <= 1115)
        return {24, 24};  // crests
    if (id == 953)
        return {408, 170};  // the overview: two pixels a column after a margin of four, one a row
    if (id == 952)
        return {608, 340};  // the middle map: 3 x 2 pixels a cell
    if (id >= 951 && id <= 953)
        return {200, 170};  // map pictures: one pixel a cell
    if (id >= 2129 && id <= 2186)
        return {320, 240};  // stills
    if (id >= 41 && id <= 143)
        return {128, 24};  // titles: as high as the title strip
    if (id >= 147 && id <= 388)
        return {96, 32};  // buttons (two columns of states)
    // Frames, markers, units, animations, effects: a grid-friendly square.
    return {48, 48};
}

PictureEntry SamplePicture(int id, uint32_t width, uint32_t height)
{
    PictureEntry e;
    e.width = width;
    e.height = height;
    e.pixels.resize(size_t(width) * height);
    const uint32_t base = 10 + uint32_t(id * 37) % 216;  // a cube colour per id
    const uint32_t cx = width / 2, cy = height / 2;
    const uint64_t r2 = uint64_t(width < height ? width : height) * (width < height ? width : height) / 9;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t v;
            bool corner = (x < 2 || x + 2 >= width) && (y < 2 || y + 2 >= height);
            bool border = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
            int64_t dx = int64_t(x) - cx, dy = int64_t(y) - cy;
            if (corner)
                v = 0;  // transparent for sprites
            else if (border)
                v = 255;  // white
            else if (uint64_t(dx * dx + dy * dy) <= r2)
                v = uint8_t(base);
            else
                v = uint8_t(226 + (y * 20) / (height ? height : 1));  // grey gradient
            e.pixels[size_t(y) * width + x] = v;
        }
    }
    return e;
}

uint8_t SampleClanColour(int colourNumber) { return uint8_t(10 + uint32_t((2254 + colourNumber) * 37) % 216); }

namespace {
uint8_t Cube6(int r, int g, int b) { return uint8_t(10 + r * 36 + g * 6 + b); }


void Fill(PictureEntry& e, int left, int top, int x0, int y0, int x1, int y1, uint8_t v)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            e.pixels[size_t(top + y) * e.width + size_t(left + x)] = v;
}

// A castle keep on the cell's diamond: a stone base, then white walls under
// dark roofs, one tier more for the bigger castles.
void DrawKeep(PictureEntry& e, int id, int left, int top, int w, int h)
{
    const int tiers = id == 481 || id == 451 ? 1 : id == 452 ? 2 : 3;
    const int grand = id == 446 || id == 478 || id == 479;
    const int cx = w / 2;
    int bottom = h - 14, half = 14 + 2 * grand;
    Fill(e, left, top, cx - half, bottom - 6, cx + half, bottom, Cube6(3, 3, 2));  // stone base
    bottom -= 6;
    for (int t = 0; t < tiers; ++t) {
        const int wall = half - 4 - 3 * t;
        Fill(e, left, top, cx - wall, bottom - 5, cx + wall, bottom, Cube6(5, 5, 5));
        for (int x = cx - wall + 3; x < cx + wall - 2; x += 5)
            Fill(e, left, top, x, bottom - 4, x + 2, bottom - 2, Cube6(1, 1, 1));  // windows
        bottom -= 5;
        for (int r = 0; r < 3; ++r)
            Fill(e, left, top, cx - wall - 3 + r, bottom - r - 1, cx + wall + 3 - r, bottom - r, Cube6(1, 1, 2));
        bottom -= 3;
    }
    Fill(e, left, top, cx - 1, bottom - 2, cx + 1, bottom, Cube6(5, 4, 0));  // the ridge ornament
}

// One figure standing at x with its feet on `feet`: legs that step with the
// frame, a body, a sash of the given colour, a face under a straw hat.
void DrawFigure(PictureEntry& e, int left, int top, int x, int feet, int step, uint8_t body, uint8_t sash)
{
    const int spread = step % 2 ? 2 : 1;
    Fill(e, left, top, x - spread, feet - 5, x - spread + 1, feet, Cube6(1, 1, 1));  // legs
    Fill(e, left, top, x + spread - 1, feet - 5, x + spread, feet, Cube6(1, 1, 1));
    Fill(e, left, top, x - 3, feet - 12, x + 3, feet - 5, body);
    Fill(e, left, top, x - 3, feet - 8, x + 3, feet - 7, sash);
    Fill(e, left, top, x - 1, feet - 15, x + 2, feet - 12, Cube6(5, 4, 3));  // face
    Fill(e, left, top, x - 3, feet - 16, x + 4, feet - 15, Cube6(2, 2, 1));  // hat
}

// A corps on the march: one to three foot soldiers with spears behind a
// banner in the clan's colour, facing the row's way, stepping with the frame.
void DrawCorps(PictureEntry& e, int id, int left, int top, int facing, int step)
{
    const int base = id >= 736 ? 736 : id >= 669 ? 669 : 602;
    const int men = base == 736 ? 1 : base == 669 ? 2 : 3;
    const uint8_t colour = SampleClanColour(id - base);
    const int way = facing == 1 || facing == 2 ? 1 : -1;
    const int bob = step % 2;
    static const int kAt[3][2] = {{0, 0}, {-9, -3}, {9, 2}};
    for (int m = men - 1; m >= 0; --m) {
        const int x = 32 + kAt[m][0], feet = 29 + kAt[m][1] - bob;
        DrawFigure(e, left, top, x, feet, step, Cube6(1, 1, 1), colour);
        const int spear = x + 4 * way;
        Fill(e, left, top, spear, feet - 22, spear + 1, feet - 2, Cube6(3, 2, 1));
        Fill(e, left, top, spear, feet - 25, spear + 1, feet - 22, Cube6(5, 5, 5));
    }
    // The banner of the first man, on a pole behind him.
    const int pole = 32 - 5 * way, feet = 29 - bob;
    Fill(e, left, top, pole, feet - 27, pole + 1, feet - 4, Cube6(3, 2, 1));
    const int flagWidth = 7 - step % 2;
    const int x0 = way > 0 ? pole - flagWidth : pole + 1;
    Fill(e, left, top, x0, feet - 26, x0 + flagWidth, feet - 15, colour);
    Fill(e, left, top, x0, feet - 26, x0 + flagWidth, feet - 25, Cube6(5, 5, 5));
}

// Work units: two labourers swinging hoes at the site (600, 809, 810, a row
// of four steps), or one walking with a bundle on his back, by the row's
// facing (805; 806 also by boat in its lower four rows).
void DrawWorkers(PictureEntry& e, int id, int left, int top, int row, int step)
{
    const uint8_t cloth = Cube6(2, 2, 3);
    // The development unit's work rows: rest, fields, town, village, foundry, market.
    static const uint8_t kWorkSash[6] = {Cube6(4, 4, 1), Cube6(1, 4, 1), Cube6(4, 2, 0),
                                         Cube6(3, 2, 1), Cube6(2, 2, 2), Cube6(5, 1, 3)};
    const uint8_t sash = id == 810 ? Cube6(5, 1, 0) : id == 808 ? kWorkSash[row % 6] : Cube6(4, 4, 1);
    if (id == 600 || id == 808 || id == 809 || id == 810) {
        for (int m = 0; m < 2; ++m) {
            const int x = 24 + 16 * m, feet = 29 - 2 * m, phase = (step + 2 * m) % 4;
            DrawFigure(e, left, top, x, feet, 0, cloth, sash);
            const int hx = x + 4;
            if (phase < 2) {  // raised
                Fill(e, left, top, hx, feet - 20, hx + 1, feet - 8, Cube6(3, 2, 1));
                Fill(e, left, top, hx, feet - 21, hx + 4, feet - 19, Cube6(3, 3, 3));
            } else {  // struck
                Fill(e, left, top, hx, feet - 9, hx + 5, feet - 8, Cube6(3, 2, 1));
                Fill(e, left, top, hx + 5, feet - 9, hx + 6, feet, Cube6(3, 3, 3));
            }
        }
        return;
    }
    const int way = row % 4 == 1 || row % 4 == 2 ? 1 : -1, bob = step % 2, feet = 29 - bob;
    if (row >= 4) {
        Fill(e, left, top, 18, 27, 46, 31, Cube6(2, 1, 0));  // hull
        Fill(e, left, top, 20, 31, 44, 32, Cube6(1, 1, 0));
        DrawFigure(e, left, top, 32, 27, 0, cloth, sash);
        Fill(e, left, top, 32 + 5 * way, 12, 33 + 5 * way, 33, Cube6(3, 2, 1));  // pole
        return;
    }
    DrawFigure(e, left, top, 32, feet, step, cloth, sash);
    Fill(e, left, top, 32 - 7 * way - 3, feet - 14, 32 - 7 * way + 3, feet - 6, Cube6(4, 3, 1));  // bundle
}
}  // namespace

PictureEntry SampleFramedPicture(int id, const FrameGrid& grid)
{
    PictureEntry e;
    e.width = uint32_t(grid.columns * grid.width);
    e.height = uint32_t(grid.rows * grid.height);
    e.pixels.assign(size_t(e.width) * e.height, 0);
    const int w = grid.width, h = grid.height;
    // Castle flags: the owner's colour on a pole.
    const bool flag = id >= 2254 && id <= 2320;
    const bool corps = id >= 602 && id <= 802;
    const bool workers = id == 600 || (id >= 804 && id <= 810 && id != 807);
    const bool keep = id == 446 || (id >= 451 && id <= 453) || id == 478 || id == 479 || id == 481;
    for (int f = 0; f < grid.rows * grid.columns; ++f) {
        const int left = f % grid.columns * w, top = f / grid.columns * h;
        if (corps) {
            DrawCorps(e, id, left, top, f / grid.columns % 4, f % grid.columns);
            if (f / grid.columns >= 4)  // afloat: a hull under the men
                Fill(e, left, top, 14, 27, 50, 33, Cube6(2, 1, 0));
            continue;
        }
        if (workers) {
            DrawWorkers(e, id, left, top, f / grid.columns, f % grid.columns);
            continue;
        }
        const uint8_t fill = flag ? SampleClanColour(id - 2254) : uint8_t(10 + uint32_t(id * 37 + f * 5) % 216);
        const uint8_t edge = uint8_t(226 + f % 20);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t v = 0;
                if (flag) {
                    // The top-left pixel stays transparent.
                    v = x < 2 ? uint8_t(y ? 245 : 0) : (y < h * 2 / 3 ? fill : uint8_t(0));
                } else {
                    // A diamond standing on the frame's bottom edge, as wide as the frame.
                    const int half = h / 2 < 16 ? h / 2 : 16, cy = h - half;
                    const int dx = std::abs(2 * x + 1 - w), dy = std::abs(2 * y + 1 - 2 * cy);
                    const int body = dx * 2 * half + dy * w;  // inside below 2 * half * w
                    if (body < 2 * half * w)
                        v = body >= 2 * half * w * 7 / 8 ? edge : fill;
                    else if (!keep && h > 32 && y < cy && std::abs(2 * x + 1 - w) < w / 2)
                        v = fill;  // what stands above the cell
                }
                e.pixels[size_t(top + y) * e.width + size_t(left + x)] = v;
            }
        if (keep)
            DrawKeep(e, id, left, top, w, h);
    }
    return e;
}

namespace {
const int kCos[12] = {1000, 866, 500, 0, -500, -866, -1000, -866, -500, 0, 500, 866};
const int kSin[12] = {0, 500, 866, 1000, 866, 500, 0, -500, -866, -1000, -866, -500};
bool InEllipse(int x, int y, int cx, int cy, int rx, int ry)
{
    const int64_t dx = x - cx, dy = y - cy;
    return dx * dx * ry * ry + dy * dy * rx * rx <= int64_t(rx) * rx * ry * ry;
}
}  // namespace

PictureEntry SampleFacePicture(int id)
{
    const PictureSize size = SampleGraphicSize(id);
    PictureEntry e;
    e.width = size.width;
    e.height = size.height;
    e.pixels.resize(size_t(e.width) * e.height);
    const int w = int(e.width), h = int(e.height);
    const bool princess = id >= 2028;
    const uint32_t k = uint32_t(id) * 2654435761u;
    const uint8_t back = uint8_t(226 + (k >> 3) % 8), cloth = Cube6(int(k >> 8) % 5, int(k >> 11) % 4, int(k >> 14) % 5);
    const uint8_t skin = Cube6(5, 4, 3 - int(k >> 17) % 2), hair = princess ? Cube6(0, 0, 0) : Cube6(int(k >> 19) % 3, int(k >> 19) % 2, 0);
    const int faceW = w / 4 + int(k >> 21) % 5, faceH = h / 4 + int(k >> 23) % 5, cx = w / 2, cy = h * 2 / 5;
    const bool beard = !princess && (k >> 25) % 3 == 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t v = back;
            if (y > cy + faceH - 4 && InEllipse(x, y, cx, h + h / 6, w / 2, h / 2))
                v = cloth;  // shoulders and robe
            if (princess && InEllipse(x, y, cx, cy + faceH / 2, faceW + 10, faceH + 24))
                v = hair;  // long hair behind the face
            if (InEllipse(x, y, cx, cy, faceW, faceH))
                v = skin;
            if (y < cy - faceH / 3 && InEllipse(x, y, cx, cy - faceH / 4, faceW + 2, faceH))
                v = hair;
            if (!princess && y < cy - faceH + 4 && std::abs(x - cx) < 4)
                v = hair;  // topknot
            if (std::abs(y - cy) < 2 && (std::abs(x - cx + faceW / 2) < 3 || std::abs(x - cx - faceW / 2) < 3))
                v = Cube6(0, 0, 0);  // eyes
            if (std::abs(y - (cy + faceH / 2)) < 1 && std::abs(x - cx) < faceW / 3)
                v = Cube6(3, 0, 0);  // mouth
            if (beard && y > cy + faceH / 2 + 2 && InEllipse(x, y, cx, cy, faceW, faceH))
                v = hair;
            e.pixels[size_t(y) * e.width + size_t(x)] = v;
        }
    return e;
}

PictureEntry SampleCrestPicture(int id)
{
    const PictureSize size = SampleGraphicSize(id);
    PictureEntry e;
    e.width = size.width;
    e.height = size.height;
    e.pixels.assign(size_t(e.width) * e.height, 0);
    const int w = int(e.width), h = int(e.height), c2 = w;  // centre doubled
    const int petals = 3 + id % 6, ring = (id / 6) % 2;
    const uint8_t ink = Cube6(id % 3, 0, (id / 3) % 3), paper = 255;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = 2 * x + 1 - c2, dy = 2 * y + 1 - h, r2 = dx * dx + dy * dy, outer = w * w;
            if (r2 >= outer)
                continue;  // transparent around the disc
            uint8_t v = paper;
            if (ring && r2 >= outer * 3 / 4)
                v = ink;
            // Petals: the angle's sector, tested without trigonometry by
            // turning the point in steps of the petal angle.
            for (int p = 0; p < petals && v == paper; ++p) {
                const int64_t px = int64_t(dx) * kCos[p * 12 / petals] - int64_t(dy) * kSin[p * 12 / petals];
                const int64_t py = int64_t(dx) * kSin[p * 12 / petals] + int64_t(dy) * kCos[p * 12 / petals];
                const int64_t lx = px / 1000, ly = py / 1000 + w / 3;
                if (lx * lx * 9 + ly * ly * 4 < int64_t(w) * w / 2)
                    v = ink;
            }
            e.pixels[size_t(y) * e.width + size_t(x)] = v;
        }
    return e;
}

bool WriteSamplePictureSet(const std::string& folder, const PictureSetOptions& options)
{
    std::string dir = folder.empty() ? std::string(".") : folder;
    if (dir.back() != '/' && dir.back() != '\\')
        dir += '/';
    if (!WritePaletteFile(dir + "palette.vrd", SamplePalette()))
        return false;
    for (const GraphicArchiveRow& row : GraphicArchiveTable()) {
        std::vector<PictureEntry> pics;
        for (int id = row.first; id <= row.last; ++id) {
            PictureSize s = SampleGraphicSize(id);
            const bool ownSizes = !(options.width && options.height);
            if (!ownSizes)
                s = {options.width, options.height};
            // The map pictures are drawn from the sample land.
            if (ownSizes && id == 952)
                pics.push_back(SampleMiddleMapPicture());
            else if (ownSizes && id == 953)
                pics.push_back(SampleOverviewPicture());
            else if (FrameGrid grid; ownSizes && SampleFrameGrid(id, grid))
                pics.push_back(SampleFramedPicture(id, grid));
            else if (ownSizes && id >= 1116 && id <= 2091)
                pics.push_back(SampleFacePicture(id));
            else if (ownSizes && id >= 954 && id <= 1115)
                pics.push_back(SampleCrestPicture(id));
            else if (uint32_t mw, mh; ownSizes && SampleBattleMarkSize(id, mw, mh))
                pics.push_back(SampleBattleMarkPicture(id));
            else if (ownSizes && IsSampleBattleGround(id))
                pics.push_back(SampleBattleGroundPicture(id));
            else if (ownSizes && IsSampleBattleUnitPicture(id))
                pics.push_back(SampleBattleUnitPicture(id));
            else if (ownSizes && IsSampleEventPicture(id))
                pics.push_back(SampleEventPicture(id));
            else if (uint32_t w, h; ownSizes && SampleWindowPictureSize(id, w, h))
                pics.push_back(SampleWindowPicture(id));
            else
                pics.push_back(SamplePicture(id, s.width, s.height));
        }
        if (!WritePictureArchive(dir + row.file, pics))
            return false;
    }
    return true;
}

}  // namespace vkkit
