#pragma once
// The edge neighbours of every cell by cell index, -1 where a step would leave
// the map; built once, shared by every search.

#include <cstdint>

// next[i][d]: the cell across edge d of cell i.
const int (*RouteNeighbours())[4];

// off[i]: bit d set where edge d of cell i leads off the map; the same table in
// one byte a cell, for passes over the whole map.
const uint8_t* RouteOffMapEdges();

// The cell's place for distances: its column doubled (odd rows sit half a
// cell on) and its row, both 16 bits, by cell index.
struct SRouteSpot {
    int16_t column;
    int16_t row;
};
const SRouteSpot* RouteSpots();
