#pragma once
// "ColorMap.vrd", the middle map's province picture: one byte a pixel of the
// 608 x 340 map, a province id 0-63, 64 on the borders, 65 for no province.
#include "tools/kit/Bmp.h"

#include <string>

namespace vkkit {

const int kColourMapWidth = 608, kColourMapHeight = 340;
enum : uint8_t { kColourMapBorder = 64, kColourMapNone = 65 };

// A picture of the given value everywhere.
Image MakeColourMap(uint8_t fill = kColourMapNone);
// Sets a rectangle (right and bottom exclusive) to a value.
void PaintColourMap(Image& image, int left, int top, int right, int bottom, uint8_t value);
// The sample data set's own follows its land (SampleColourMap in SampleMapPictures.h).
bool WriteColourMap(const std::string& path, const Image& image);

}  // namespace vkkit
