#pragma once
// The battle-map data file "WMapData.vrd": headerless records of 5855 bytes,
// record n at n * 5855. A record holds 625 land cells of 8 bytes stored row
// by row (height, tower number, 16-bit terrain kind, 32-bit edge bits), then
// the 7 x 7, 13 x 13 and 25 x 25 deployment maps of one byte a cell, each
// after two unused 16-bit values. A map loads by decoding one record into the
// blocks below, which live only while the battle map builds its land.

#include "platform/core/Object.h"

#include <cstdint>

const char* const kWarMapFileName = "WMapData.vrd";

enum {
    kWarMapRecordSize = 5855,
    kWarMapSide = 25,
    kWarMapLandBytes = 625 * 8,
    kWarNoDeploy = 255, // a deployment cell where no army deploys
};

class CWarFileLand : public CObject {
    DECLARE_SERIAL(CWarFileLand)
public:
    CWarFileLand() = default;
    void Serialize(CArchive& ar) override;

    int32_t height = 0;
    int32_t terrain = 0;
    int32_t edges = 0;
    int32_t tower = 0;
};

// The 25 x 25 land of a record.
class CWarFileMapData : public CObject {
    DECLARE_SERIAL(CWarFileMapData)
public:
    CWarFileMapData() = default;
    void Serialize(CArchive& ar) override;

    int GetWidth() const { return kWarMapSide; }
    int GetHeight() const { return kWarMapSide; }
    // Cells (x, y) with 0 <= x, y <= 24.
    CWarFileLand& At(int x, int y) { return m_cells[x * kWarMapSide + y]; }
    const CWarFileLand& At(int x, int y) const { return m_cells[x * kWarMapSide + y]; }
    int GetLandHeight(int x, int y) const { return At(x, y).height; }
    int GetTerrain(int x, int y) const { return At(x, y).terrain; }
    int GetEdges(int x, int y) const { return At(x, y).edges; }
    int GetTowerNumber(int x, int y) const { return At(x, y).tower; }

private:
    int32_t m_extra = 0; // carried by the archive form only
    CWarFileLand m_cells[kWarMapSide * kWarMapSide];
};

class CWarFileHaichiLand : public CObject {
    DECLARE_SERIAL(CWarFileHaichiLand)
public:
    CWarFileHaichiLand() = default;
    void Serialize(CArchive& ar) override;

    int32_t value = 0x7FFFFFFF; // until read
};

// A deployment map of w x w cells, w = 7, 13 or 25.
class CWarFileHaichiMapData : public CObject {
    DECLARE_SERIAL(CWarFileHaichiMapData)
public:
    explicit CWarFileHaichiMapData(int side = 7);
    ~CWarFileHaichiMapData() override;
    void Serialize(CArchive& ar) override;

    int GetSide() const { return m_side; }
    int GetValue(int x, int y) const { return m_cells[y * m_side + x].value; }
    void SetValue(int x, int y, int v) { m_cells[y * m_side + x].value = v; }

private:
    int32_t m_side;
    CWarFileHaichiLand* m_cells;
};

// One record's bytes and a read cursor.
class CWarMapRecordReader {
public:
    CWarMapRecordReader() = default;

    // Reads record n of the data file. Shows "無法打開[WMapData.vrd]檔案"
    // when the file cannot be opened, and the damaged-data message when the
    // record is not there whole; answers 0 then.
    int ReadWarMapRecord(int record);
    // The record from memory (the data kit and tests).
    void SetBytes(const uint8_t* bytes);

    uint8_t ReadByte() { return m_bytes[m_cursor++]; }
    uint16_t ReadWord()
    {
        const uint16_t v = static_cast<uint16_t>(m_bytes[m_cursor] | m_bytes[m_cursor + 1] << 8);
        m_cursor += 2;
        return v;
    }
    uint32_t ReadDword()
    {
        const uint32_t v = static_cast<uint32_t>(m_bytes[m_cursor]) | static_cast<uint32_t>(m_bytes[m_cursor + 1]) << 8 |
                           static_cast<uint32_t>(m_bytes[m_cursor + 2]) << 16 |
                           static_cast<uint32_t>(m_bytes[m_cursor + 3]) << 24;
        m_cursor += 4;
        return v;
    }
    int GetCursor() const { return m_cursor; }

private:
    uint8_t m_bytes[kWarMapRecordSize] = {};
    int m_cursor = 0;
};

// Decodes the land block and then a deployment map from the reader.
void ReadWarFileMapData(CWarMapRecordReader& reader, CWarFileMapData& land);
void ReadWarFileHaichiMapData(CWarMapRecordReader& reader, CWarFileHaichiMapData& map);
// Whether the land is one the battle map can be built from: terrain kinds
// 0..17 and, on castle ground, edge codes 0..2 only.
bool IsSoundWarFileMapData(const CWarFileMapData& land);

// The damaged-data message, shown when a record is short or refused.
void ShowWarMapDamaged();
