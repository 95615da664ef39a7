#pragma once
// The game palette file and a whole sample picture set: the 25 picture
// archives by graphic id, so that the picture manager can start on data the
// kit made. Pictures are generated shapes and gradients, but for the middle
// map and the overview, drawn from the sample land.

#include "tools/kit/ArchiveKit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vkkit {

struct GraphicArchiveRow {
    const char* file;
    int first;
    int last;
};
// The archives in the order the game opens them.
const std::vector<GraphicArchiveRow>& GraphicArchiveTable();

struct PaletteColour {
    uint8_t red, green, blue, flags;
};
// Entries 0-9 and 246-255 as the system keeps them, 10-245 a colour cube and
// grey ramp; entry 0 is black (the sprites' transparent index).
std::vector<PaletteColour> SamplePalette();
// Version 0x0300, entry count, then red, green, blue, flags per entry.
Bytes BuildPaletteFile(const std::vector<PaletteColour>& colours);
bool WritePaletteFile(const std::string& path, const std::vector<PaletteColour>& colours);
bool DumpPaletteFile(const std::string& name, const Bytes& file, std::FILE* out);
bool LooksLikePaletteFile(const Bytes& file);

// The palette index of a clan's colour number (0..63): its castles' flags on
// the main map and its banners on the battlefield.
uint8_t SampleClanColour(int colourNumber);

struct PictureSize {
    uint32_t width, height;
};
// The size the sample set gives a graphic (faces 96 x 120, map cells 64 x 32,
// battle cells 96 x 48, message frames 72 x 72, ...).
PictureSize SampleGraphicSize(int id);
// How the game cuts a picture of the main map into frames: rows x columns of
// width x height each.
struct FrameGrid {
    int rows, columns, width, height;
};
// False for pictures that are not cut (or not the main map's).
bool SampleFrameGrid(int id, FrameGrid& grid);
// Such a picture: a diamond on each frame's bottom cell, its colour stepping
// from frame to frame, with a keep on the castles' cells; the corps markers'
// soldiers and banner; index 0 around it.
PictureEntry SampleFramedPicture(int id, const FrameGrid& grid);

// A face (generals 1116-2027, princesses 2028-2091) and a crest (954-1115) of
// the graphic id, each different.
PictureEntry SampleFacePicture(int id);
PictureEntry SampleCrestPicture(int id);

// A picture of the graphic: a gradient, a frame and a shape, different per id,
// with index 0 left in the corners (transparent in sprites).
PictureEntry SamplePicture(int id, uint32_t width, uint32_t height);

struct PictureSetOptions {
    // When set, every picture gets this size instead of its own (small
    // fixtures for tests).
    uint32_t width = 0;
    uint32_t height = 0;
};
// palette.vrd and the 25 archives into the folder; false on a write error.
bool WriteSamplePictureSet(const std::string& folder, const PictureSetOptions& options = {});

}  // namespace vkkit
