/*
 * Makes the picture in memory with the sample palette as its colour table, paints clipped
 * rectangles into it, and leaves the file format to WriteBmp.
 */
#include "tools/kit/MiddleMapKit.h"

#include <algorithm>

namespace vkkit {

Image MakeColourMap(uint8_t fill)
{
    Image image = MakeImage(kColourMapWidth, kColourMapHeight, SampleColourTable(), fill);
    return image;
}

void PaintColourMap(Image& image, int left, int top, int right, int bottom, uint8_t value)
{
    // Clamping both ends drops what lies outside the picture; an inverted rectangle paints
    // nothing.
    for (int y = std::max(0, top); y < std::min(bottom, image.height); ++y)
        for (int x = std::max(0, left); x < std::min(right, image.width); ++x)
            image.pixels[size_t(y) * size_t(image.RowBytes()) + size_t(x)] = value;
}

bool WriteColourMap(const std::string& path, const Image& image) { return WriteBmp(path, image); }

}  // namespace vkkit
