#pragma once
// The static tables behind a map cell: terrain features and classes,
// construction objects and kinds, road pieces. Each lookup by id answers no row
// (nullptr) for an id outside its table, and each name lookup the empty text.

#include <cstdint>

struct STerrainFeatureRow {
    const char* name;
    uint8_t terrainClass;
    uint8_t id;
};

struct STerrainClassRow {
    const char* name;
    uint8_t id;
    uint8_t moveCost; // 255: impassable
};

struct SKensetsuKindRow {
    const char* name;
    uint16_t cost;
    uint8_t id;
    uint8_t moveCost;
    uint8_t merit; // 255: no work builds it
    uint8_t weight;
};

struct SKensetsuObjectRow {
    const char* name;
    uint16_t picture;
    uint8_t rows;
    uint8_t columns;
    uint8_t kind;
    uint8_t id;
};

struct SRoadPieceRow {
    const char* name;
    uint16_t picture;
    uint8_t rows;
    uint8_t columns;
    uint8_t roadKind;
    uint8_t id;
};

struct SRoadClassRow {
    const char* name;
    uint8_t id;
};

const STerrainFeatureRow* GetTerrainFeatureRow(int id);
const STerrainClassRow* GetTerrainClassRow(int id);
const SKensetsuKindRow* GetKensetsuKindRow(int id);
const SKensetsuObjectRow* GetKensetsuObjectRow(int id);
const SRoadPieceRow* GetRoadPieceRow(int id);
const SRoadClassRow* GetRoadClassRow(int id);

const char* GetTerrainFeatureName(int id);
const char* GetTerrainClassName(int id);
const char* GetKensetsuKindName(int id);
const char* GetKensetsuObjectName(int id);
const char* GetRoadPieceName(int id);
const char* GetRoadClassName(int id);

// The kind of a construction object; 255 when there is no such object.
int GetKensetsuKindOf(int object);
// The picture of a construction object and its frame grid; 0 without a row.
int GetKensetsuObjectInfo(int object, int& picture, int& rows, int& columns);
