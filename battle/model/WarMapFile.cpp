/*
 * Loads battle-map records and turns their bytes into land and deployment blocks. A reader fetches
 * one record whole or reports failure, and the decoders then pull fields through its shared
 * cursor, so the land must be decoded first and the deployment maps after it, in ascending size. A
 * soundness check tests the decoded land, while separate Serialize methods keep the same blocks in
 * an archive with a field order of their own.
 */
#include "battle/model/WarMapFile.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/String.h"
#include "runtime/GameFile.h"
#include "runtime/UiSink.h"

#include <cstring>

IMPLEMENT_SERIAL(CWarFileLand, CObject, 1)
IMPLEMENT_SERIAL(CWarFileMapData, CObject, 1)
IMPLEMENT_SERIAL(CWarFileHaichiLand, CObject, 1)
IMPLEMENT_SERIAL(CWarFileHaichiMapData, CObject, 1)

namespace {
// One body serves both directions, so the storing and loading order of fields cannot drift apart.
template <class T>
void Exchange(CArchive& ar, T& value)
{
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

bool IsCastleKind(int kind) { return kind == 7 || kind == 15 || kind == 16; }
} // namespace

void CWarFileLand::Serialize(CArchive& ar)
{
    // The archive puts tower last, while the raw record has it second; changing this order would
    // misread existing archives.
    Exchange(ar, height);
    Exchange(ar, terrain);
    Exchange(ar, edges);
    Exchange(ar, tower);
}

void CWarFileMapData::Serialize(CArchive& ar)
{
    Exchange(ar, m_extra);
    for (int y = 0; y < kWarMapSide; ++y)
        for (int x = 0; x < kWarMapSide; ++x)
            At(x, y).Serialize(ar);
}

void CWarFileHaichiLand::Serialize(CArchive& ar) { Exchange(ar, value); }

CWarFileHaichiMapData::CWarFileHaichiMapData(int side)
    : m_side(side), m_cells(new CWarFileHaichiLand[static_cast<size_t>(side * side)])
{
}

CWarFileHaichiMapData::~CWarFileHaichiMapData() { delete[] m_cells; }

void CWarFileHaichiMapData::Serialize(CArchive& ar)
{
    // Storing writes the side twice and passes the check below. Loading overwrites both copies, so
    // a 13 x 13 map read into a 7 x 7 block throws before any cell is touched.
    int32_t w = m_side, h = m_side;
    Exchange(ar, w);
    Exchange(ar, h);
    // The size is fixed at creation; a stored size that differs is not ours.
    if (w != m_side || h != m_side)
        AfxThrowFileException(CFileException::invalidFile);
    for (int y = 0; y < m_side; ++y)
        for (int x = 0; x < m_side; ++x)
            m_cells[y * m_side + x].Serialize(ar);
}

void ShowWarMapDamaged() { GetUiSink().ShowMessage("有可能地圖數據損壞了。", 0); }

int CWarMapRecordReader::ReadWarMapRecord(int record)
{
    m_cursor = 0;
    CGameFile file;
    // A negative record skips the open and gets the same message as a file that cannot be opened.
    if (record < 0 || !file.Open(kWarMapFileName, kGameFileRead)) {
        CString text;
        text.Format("無法打開[%s]檔案", kWarMapFileName);
        GetUiSink().ShowMessage(text, 0);
        return 0;
    }
    UINT got = 0;
    try {
        got = file.ReadAt(static_cast<DWORD>(record) * kWarMapRecordSize, m_bytes, kWarMapRecordSize);
    } catch (CException* e) {
        // The catcher must release the exception object; zero bytes then lead into the
        // short-record branch.
        e->Delete();
        got = 0;
    }
    file.Close();
    // A short file or a record past the end would decode bytes that are not there.
    if (got != kWarMapRecordSize) {
        std::memset(m_bytes, 0, sizeof m_bytes);
        ShowWarMapDamaged();
        return 0;
    }
    return 1;
}

void CWarMapRecordReader::SetBytes(const uint8_t* bytes)
{
    std::memcpy(m_bytes, bytes, sizeof m_bytes);
    m_cursor = 0;
}

void ReadWarFileMapData(CWarMapRecordReader& reader, CWarFileMapData& land)
{
    for (int y = 0; y < kWarMapSide; ++y) {
        for (int x = 0; x < kWarMapSide; ++x) {
            CWarFileLand& cell = land.At(x, y);
            cell.height = reader.ReadByte();
            cell.tower = reader.ReadByte();
            cell.terrain = reader.ReadWord();
            cell.edges = static_cast<int32_t>(reader.ReadDword());
        }
    }
}

void ReadWarFileHaichiMapData(CWarMapRecordReader& reader, CWarFileHaichiMapData& map)
{
    // These words must be consumed to keep the cursor aligned: it stands at 5000 after the land,
    // and the 7 x 7 map then ends at 5053.
    reader.ReadWord();
    reader.ReadWord();
    const int w = map.GetSide();
    for (int y = 0; y < w; ++y) {
        for (int x = 0; x < w; ++x) {
            const int v = reader.ReadByte();
            map.SetValue(x, y, v <= 4 ? v : kWarNoDeploy);
        }
    }
}

bool IsSoundWarFileMapData(const CWarFileMapData& land)
{
    for (int x = 0; x < kWarMapSide; ++x) {
        for (int y = 0; y < kWarMapSide; ++y) {
            const CWarFileLand& cell = land.At(x, y);
            // 18 and 19 are reported for fences and earth walls, never stored.
            if (cell.terrain < 0 || cell.terrain > 17)
                return false;
            if (!IsCastleKind(cell.terrain))
                continue;
            // An open gate (3) arises only in battle.
            const uint32_t edges = static_cast<uint32_t>(cell.edges);
            if (edges > 0xFF)
                return false;
            // The low byte holds four two-bit codes: 0x12 reads as 2, 0, 1, 0 and passes, while
            // 0x0C holds 3 at d = 1 and fails.
            for (int d = 0; d < 4; ++d)
                if (((edges >> (2 * d)) & 3) == 3)
                    return false;
        }
    }
    return true;
}
