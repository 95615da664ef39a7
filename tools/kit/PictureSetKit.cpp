#include "tools/kit/PictureSetKit.h"

#include "tools/kit/SampleMapPictures.h"

#include <cinttypes>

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

PictureSize SampleGraphicSize(int id)
{
    if (id >= 144 && id <= 146)
        return {72, 72};  // message frames: 3 x 3 tiles of 24
    if (id >= 1116 && id <= 2091)
        return {96, 120};  // faces of generals and princesses
    if (id >= 446 && id <= 529)
        return {64, 32};  // map cells
    if (id >= 2321 && id <= 2523)
        return {96, 48};  // battle cells
    if (id >= 3028 && id <= 3287)
        return {96, 64};  // battle slopes
    if (id == 587)
        return {424, 272};  // the command panel
    if (id == 569)
        return {344, 204};  // the settings dialog
    if (id >= 577 && id <= 580)
        return {360, 32};  // the command panel's header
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
        return {192, 32};  // titles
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
            else
                pics.push_back(SamplePicture(id, s.width, s.height));
        }
        if (!WritePictureArchive(dir + row.file, pics))
            return false;
    }
    return true;
}

}  // namespace vkkit
