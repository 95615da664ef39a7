#pragma once
// The edge neighbours of every cell by cell index, -1 where a step would leave
// the map; built once, shared by every search.

// next[i][d]: the cell across edge d of cell i.
const int (*RouteNeighbours())[4];
