#include "tools/kit/MiddleMapKit.h"

#include "tools/kit/KitCommand.h"

#include <algorithm>

namespace vkkit {

namespace {

// The markers' corners; the game keeps the same table.
const short kAnchors[64][2] = {
    {6, 217},   {14, 271},  {40, 237},  {42, 156},  {31, 197},  {24, 99},   {49, 79},   {68, 152},
    {60, 110},  {123, 223}, {117, 168}, {149, 169}, {153, 211}, {79, 76},   {115, 95},  {140, 100},
    {155, 125}, {161, 75},  {180, 113}, {106, 58},  {139, 34},  {165, 49},  {189, 71},  {207, 45},
    {183, 228}, {211, 212}, {195, 184}, {199, 158}, {206, 104}, {215, 133}, {243, 105}, {240, 138},
    {230, 78},  {261, 67},  {286, 49},  {318, 22},  {311, 62},  {415, 72},  {366, 72},  {291, 93},
    {333, 112}, {306, 147}, {330, 206}, {234, 186}, {268, 126}, {264, 159}, {268, 204}, {286, 233},
    {313, 248}, {342, 270}, {360, 204}, {365, 142}, {401, 178}, {366, 302}, {375, 232}, {408, 230},
    {462, 110}, {500, 70},  {448, 205}, {415, 130}, {481, 182}, {524, 156}, {550, 102}, {539, 26},
};
// Farther than this from every marker's centre is no province.
const int kReach = 40;

}  // namespace

Image MakeColourMap(uint8_t fill)
{
    Image image = MakeImage(kColourMapWidth, kColourMapHeight, SampleColourTable(), fill);
    return image;
}

void PaintColourMap(Image& image, int left, int top, int right, int bottom, uint8_t value)
{
    for (int y = std::max(0, top); y < std::min(bottom, image.height); ++y)
        for (int x = std::max(0, left); x < std::min(right, image.width); ++x)
            image.pixels[size_t(y) * size_t(image.RowBytes()) + size_t(x)] = value;
}

Image MakeSampleColourMap()
{
    Image image = MakeColourMap();
    std::vector<uint8_t> nearest(size_t(kColourMapWidth) * kColourMapHeight, kColourMapNone);
    for (int y = 0; y < kColourMapHeight; ++y)
        for (int x = 0; x < kColourMapWidth; ++x) {
            int best = -1, bestDistance = kReach * kReach + 1;
            for (int p = 0; p < 64; ++p) {
                const int dx = x - (kAnchors[p][0] + 12), dy = y - (kAnchors[p][1] + 12);
                if (dx * dx + dy * dy < bestDistance) {
                    bestDistance = dx * dx + dy * dy;
                    best = p;
                }
            }
            if (best >= 0)
                nearest[size_t(y) * kColourMapWidth + size_t(x)] = uint8_t(best);
        }
    for (int y = 0; y < kColourMapHeight; ++y)
        for (int x = 0; x < kColourMapWidth; ++x) {
            const uint8_t v = nearest[size_t(y) * kColourMapWidth + size_t(x)];
            const bool edge = v != kColourMapNone &&
                              ((x + 1 < kColourMapWidth && nearest[size_t(y) * kColourMapWidth + size_t(x) + 1] != v) ||
                               (y + 1 < kColourMapHeight &&
                                nearest[size_t(y + 1) * kColourMapWidth + size_t(x)] != v));
            image.pixels[size_t(y) * size_t(image.RowBytes()) + size_t(x)] = edge ? uint8_t(kColourMapBorder) : v;
        }
    return image;
}

bool WriteColourMap(const std::string& path, const Image& image) { return WriteBmp(path, image); }

namespace {

bool SampleColourMap(const std::string& folder, std::string& error)
{
    const std::string path = folder + "/ColorMap.vrd";
    if (WriteColourMap(path, MakeSampleColourMap()))
        return true;
    error = "cannot write " + path;
    return false;
}

VK_KIT_REGISTER((kit::SampleWriter{"middle map", 0, &SampleColourMap}));

}  // namespace

}  // namespace vkkit
