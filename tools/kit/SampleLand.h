#pragma once
// The sample campaigns' land: a 200 x 170 map drawn around the castle-site
// table and the middle map's province markers (each stands on its own
// province's land), with coasts, lakes, rivers, plains, paddies, hills,
// mountains, roads and towns; 64 provinces as connected regions with their
// neighbour lists;
// the main and branch castles on their site cells with their areas. The same
// land for every scenario, the same bytes on every run.

#include <cstdint>
#include <memory>
#include <vector>

namespace kit {

struct SampleLand {
    enum { Width = 200, Height = 170, Cells = Width * Height, Provinces = 64, MaxNeighbours = 6 };
    struct CastleSpot {
        int id; // province x 5 + place
        int x, y;
    };
    uint8_t cells[Cells][10];
    // 255 past the last neighbour.
    uint8_t neighbours[Provinces][MaxNeighbours];
    // Ascending ids.
    std::vector<CastleSpot> castles;
};

// A new build of the land; every build gives the same bytes.
std::unique_ptr<SampleLand> BuildSampleLand();
// Built once and kept.
const SampleLand& GetSampleLand();

// The neighbour across edge d (0-3) of a cell, false when it lies off the map.
bool SampleNeighbour(int x, int y, int d, int& nx, int& ny);

} // namespace kit
