#pragma once
// The tiled map picture file: a BMP file header and information header with
// colour table giving the whole picture's size, then the tiles one after
// another in tile-number order (column + row x columns), each tile's rows
// bottom-up with its own 4-byte-padded stride.
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct TiledPicture {
    int columns = 0;
    int rows = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    // 256 entries of red, green, blue.
    std::vector<uint8_t> palette = std::vector<uint8_t>(256 * 3);
    // The whole picture, 8 bits a pixel, top row first, width x height bytes.
    std::vector<uint8_t> pixels;

    int Width() const { return columns * tileWidth; }
    int Height() const { return rows * tileHeight; }
    int TileStride() const { return (tileWidth + 3) & ~3; }
    int TileBytes() const { return TileStride() * tileHeight; }
};

// A picture whose pixel (x, y) is (x / 3 + y * 7) & 0xFF, with a grey palette.
TiledPicture MakeTiledPattern(int columns, int rows, int tileWidth, int tileHeight);
inline int TiledPatternPixel(int x, int y) { return (x / 3 + y * 7) & 0xFF; }

// The game reads "mainmap.vrd" (whatever the case) as a tiled picture.
bool IsTiledMapName(const std::string& path);

std::vector<uint8_t> WriteTiledPicture(const TiledPicture& picture);
bool WriteTiledPictureFile(const TiledPicture& picture, const std::string& path);
// Reads a file written as above with the given tile size; false when the
// headers are wrong or the size disagrees with the tile grid.
bool ParseTiledPicture(const std::vector<uint8_t>& bytes, int tileWidth, int tileHeight, TiledPicture& out,
                       std::string& error);

}  // namespace kit
