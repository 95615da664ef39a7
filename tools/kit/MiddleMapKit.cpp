#include "tools/kit/MiddleMapKit.h"

#include "map/MiddleMapAnchors.h"
#include "tools/kit/KitCommand.h"

#include <algorithm>

namespace vkkit {

namespace {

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
                const int dx = x - (kMiddleMapAnchors[p][0] + 12), dy = y - (kMiddleMapAnchors[p][1] + 12);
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
