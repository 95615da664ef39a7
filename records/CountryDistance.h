#pragma once
// Province-to-province neighbour steps and the provinces' extents. Both follow
// from the provinces' neighbour lists and the cells' provinces, which nothing
// in a campaign changes, so they are kept in a cache file beside the program
// ("COUNTDAT.VRD": the 64 x 64 step bytes, then 64 rectangles of four
// little-endian 32-bit values) and built again whenever that file is missing,
// short or does not match the campaign.

#include "platform/core/Types.h"
#include "world/Handles.h"

#include <cstdint>

class CCountryTables {
public:
    enum { Provinces = 64, MatrixBytes = Provinces * Provinces, ExtentBytes = Provinces * 16,
           FileBytes = MatrixBytes + ExtentBytes, Unreachable = 255, NoCell = 0x7F7F7F7F };

    explicit CCountryTables(const char* path = "COUNTDAT.VRD");

    // Read the cache when the table is still unset; build both tables and
    // write the cache when it cannot be used.
    void LoadDistances();
    void LoadExtents();
    // Both tables from the current world.
    void Build();

    void SetDistance(CCountryHandle a, CCountryHandle b, int steps);
    // 0 for an invalid province; 255 when b cannot be reached from a.
    int GetDistance(CCountryHandle a, CCountryHandle b) const;
    // Bit p set where the table puts province p within `steps` of province
    // `from` (ids, valid or not); every bit for an id off the table.
    uint64_t GetProvincesWithin(int from, int steps) const;
    RECT GetExtent(int province) const;
    // Province 0's rectangle is empty (right <= left or bottom <= top).
    bool IsExtentEmpty() const;

    // The cache file's bytes of the tables as they stand.
    void Serialise(uint8_t* bytes) const;

private:
    void Refresh();
    void BuildInto(uint8_t* matrix, RECT* extents) const;
    void WriteFile(const uint8_t* bytes) const;

    const char* m_path;
    uint8_t m_matrix[MatrixBytes];
    RECT m_extents[Provinces];
};

// The program's tables.
CCountryTables& GetCountryTables();

void LoadCountryDistances();
void LoadCountryExtents();
void SetCountryDistance(CCountryHandle a, CCountryHandle b, int steps);
int GetCountryDistance(CCountryHandle a, CCountryHandle b);
bool IsCountryExtentEmpty();
