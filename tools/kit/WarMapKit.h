#pragma once
// The battle-map data file "WMapData.vrd": 129 headerless records of 5855
// bytes, record n - 1 for map number n. Each record is 625 land cells of
// 8 bytes row by row (height, tower number, 16-bit terrain kind, 32-bit edge
// bits, little-endian), then the 7 x 7, 13 x 13 and 25 x 25 deployment maps,
// each after two unused 16-bit values.

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct WarMapCell {
    uint8_t height = 0;
    uint8_t tower = 0;
    uint16_t terrain = 0;
    uint32_t edges = 0; // two bits a direction: 0 open, 1 wall, 2 closed gate
};

struct WarMapRecord {
    enum { Size = 5855, Side = 25, Count = 129, NavalMap = 121, NoDeploy = 255 };
    static const int kDeploySides[3];

    WarMapCell land[Side][Side]; // [y][x]
    uint16_t unused[3][2] = {{0, 0}, {0, 0}, {0, 0}};
    std::vector<uint8_t> deploy[3]; // size codes 0..2, row-major, NoDeploy where none deploys

    WarMapRecord();
    WarMapCell& At(int x, int y) { return land[y][x]; }
    const WarMapCell& At(int x, int y) const { return land[y][x]; }
    uint8_t& Deploy(int sizeCode, int x, int y) { return deploy[sizeCode][static_cast<size_t>(y * kDeploySides[sizeCode] + x)]; }
    uint8_t Deploy(int sizeCode, int x, int y) const
    {
        return deploy[sizeCode][static_cast<size_t>(y * kDeploySides[sizeCode] + x)];
    }
    int GetEdge(int x, int y, int d) const { return static_cast<int>((At(x, y).edges >> (2 * d)) & 3); }
    void SetEdge(int x, int y, int d, int code);
};

void WriteWarMapRecord(const WarMapRecord& r, uint8_t* out);
void ReadWarMapRecord(const uint8_t* in, WarMapRecord& r);
std::vector<uint8_t> BuildWarMapFile(const std::vector<WarMapRecord>& maps);
bool WriteWarMapFile(const std::string& path, const std::vector<WarMapRecord>& maps);

// The sample map of a number 1..129: castle maps for 1-66 (main castles) and
// 71-86 (branch castles), field maps by terrain, the naval map 121.
WarMapRecord SampleWarMap(int mapNumber);
bool IsSampleCastleMap(int mapNumber);
std::vector<WarMapRecord> SampleWarMaps();

// One record as text.
void DumpWarMapRecord(const WarMapRecord& r, int mapNumber, std::FILE* out);

} // namespace kit
