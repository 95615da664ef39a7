#pragma once
// The main map picture lives in a file of equal tiles, far larger than any
// screen: a piece of it is cut out by reading only the tiles it covers.
#include "framework/GdiTypes.h"

#include <vector>

class CDIB;
class CFile;
struct MAPINFORECORD;

// How a map picture is cut: columns x rows tiles of one size, the first tile's
// top-left corner at the origin.
struct CMapTiling {
    int columns = 0;
    int rows = 0;
    SIZE tile = {0, 0};
    POINT origin = {0, 0};
};

// The main map: 12928 x 2752 pixels in tiles of 128 x 64.
CMapTiling MainMapTiling();
// The record the framework's buffered pictures are cut by (no tile table).
void FillMapInfoRecord(const CMapTiling& tiling, MAPINFORECORD& out);
// The tiling of a record (origin 0, 0).
CMapTiling TilingOfRecord(const MAPINFORECORD& record);

// The part of one tile that a cut-out shows.
struct CTilePiece {
    int column;
    int row;
    RECT source;  // in the tile, top-left (0, 0)
    POINT dest;   // in the cut-out, whose top-left is the area's
};

// The pieces of the tiles that the area covers, row by row; the parts of the
// area off the grid have none.
std::vector<CTilePiece> CoveredTiles(const CMapTiling& tiling, const RECT& area);

// Fills the picture (the area's size) from the tiled picture file: the
// covered tiles are read one by one, each read checked; what lies off the grid
// or in a tile that cannot be read is colour 0. False when the file is no
// picture of the picture's depth or a tile could not be read.
bool CopyCoveredTiles(CFile& file, const CMapTiling& tiling, const RECT& area, CDIB& picture);
