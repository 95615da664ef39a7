#pragma once
// BMP pictures as the game reads and writes them: a 14-byte file header
// ("BM", file size, two reserved words, pixel offset), a 40-byte info header,
// the colour table (blue, green, red, 0 per entry) and the pixel rows, bottom
// row first, each padded to a multiple of 4 bytes.
//
// The game refuses any other info-header size. Its colour count is 2^bits for
// 1, 4 and 8 bits, or the header's used-colour count when that is non-zero and
// smaller; 16- and 24-bit pictures have no table. It takes the pixel data as
// (file size field - pixel offset field) bytes at the pixel offset.

#include "tools/kit/Palette.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vkkit {

// Field offsets in the file, for tests that damage a picture on purpose.
enum BmpOffset : size_t {
    kBmpType = 0,           // word 0x4D42
    kBmpFileSize = 2,       // dword
    kBmpPixelOffset = 10,   // dword
    kBmpHeaderSize = 14,    // dword, 40
    kBmpWidth = 18,         // dword
    kBmpHeight = 22,        // dword, positive: bottom-up
    kBmpPlanes = 26,        // word 1
    kBmpBitCount = 28,      // word
    kBmpCompression = 30,   // dword 0
    kBmpImageSize = 34,     // dword
    kBmpColoursUsed = 46,   // dword
    kBmpColourTable = 54,
};

struct Image {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 8;  // 1, 4, 8, 16 or 24
    // Colour table entries (flags ignored); at most 256, none above 8 bits.
    ColourTable colours;
    // Rows top row first, each RowBytes() long without padding. 8 bits: one
    // palette index a pixel; 4 bits: high nibble first; 16 bits: 5-5-5 words
    // little-endian; 24 bits: blue, green, red.
    Bytes pixels;

    int RowBytes() const { return (bitsPerPixel * width + 7) / 8; }
    // The row length in the file: RowBytes() padded to a multiple of 4.
    int Stride() const { return (RowBytes() + 3) & ~3; }
};

// An 8-bit picture of the given size and palette, every pixel `fill`.
Image MakeImage(int width, int height, const ColourTable& palette, uint8_t fill = 0);
// A test picture: diagonal colour bands (over the usable entries 10-245 of a
// full palette), a one-pixel frame in the last entry and entry 0 in the
// top-left pixel, so that a flipped or shifted read shows.
Image MakeTestPicture(int width, int height, const ColourTable& palette);

// The whole file. The header's used-colour count is written when the table is
// shorter than 2^bits; the image-size field is stride x height.
Bytes BuildBmp(const Image& image);
bool WriteBmp(const std::string& path, const Image& image);
// Reads a BMP as the game does (see above); false with the reason when the
// game would refuse it or the data are short.
bool ParseBmp(const Bytes& bytes, Image& image, std::string* error = nullptr);
// Readable text of a BMP: the header fields, the colour table and the pixels
// (small pictures in full, larger ones as a count of each value).
bool DumpBmp(const Bytes& bytes, std::FILE* out);

}  // namespace vkkit
