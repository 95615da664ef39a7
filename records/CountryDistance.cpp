/*
 * Works out, for 64 provinces, how many neighbour steps part each pair and which rectangle of
 * cells each one covers, and mirrors both tables in a cache file. Steps come from a breadth-first
 * walk over the neighbour slots, rectangles from one scan of the current world's map. Both load
 * calls end in the same refresh, which fills the two tables together, so the second load normally
 * finds its work done. Load before asking: until then distances read 255 and rectangles are all
 * zero.
 */
#include "records/CountryDistance.h"

#include "map/MapCell.h"
#include "records/Country.h"
#include "runtime/GameFile.h"
#include "runtime/UiSink.h"
#include "world/RecordBytes.h"
#include "world/Validity.h"
#include "world/World.h"

#include <cstring>
#include <memory>

namespace {
// One direction only: a's row is written, b's is left alone. Row 2, column 5 is byte 2 * 64 + 5 =
// 133.
void StoreStep(uint8_t* matrix, CCountryHandle a, CCountryHandle b, int steps)
{
    if (!IsValidCountry(a) || !IsValidCountry(b))
        return;
    const int from = a->GetId(), to = b->GetId();
    if (from < 0 || from >= CCountryTables::Provinces || to < 0 || to >= CCountryTables::Provinces)
        return;
    matrix[from * CCountryTables::Provinces + to] = static_cast<uint8_t>(steps);
}

// Breadth-first over the neighbour slots; a province's list ends at its first
// slot that names no valid province.
void BuildRow(uint8_t* matrix, int source)
{
    const CCountryHandle from(source);
    // For an invalid source StoreStep drops these writes, and the row keeps the 255s BuildInto put
    // there.
    for (int j = 0; j < CCountryTables::Provinces; ++j)
        StoreStep(matrix, from, CCountryHandle(j), CCountryTables::Unreachable);
    StoreStep(matrix, from, from, 0);
    if (!IsValidCountry(from))
        return;
    int queue[CCountryTables::Provinces];
    bool seen[CCountryTables::Provinces] = {};
    int count = 0;
    queue[count++] = source;
    seen[source] = true;
    int levelStart = 0;
    // queue[levelStart, levelEnd) holds the provinces exactly level - 1 steps away, and their new
    // neighbours are appended behind levelEnd. If source 0 touches 3 and 7, level 1 reads entry 0
    // and appends both with step 1; level 2 then reads entries 1 and 2.
    for (int level = 1; count < CCountryTables::Provinces; ++level) {
        const int levelEnd = count;
        for (int q = levelStart; q < levelEnd && count < CCountryTables::Provinces; ++q) {
            const CCountryHandle p(queue[q]);
            if (!IsValidCountry(p))
                continue;
            for (int k = 0; k < CCountry::NeighbourSlots && count < CCountryTables::Provinces; ++k) {
                const CCountryHandle n = p->GetNeighbour(k);
                if (!IsValidCountry(n))
                    break;
                if (seen[n->GetId()])
                    continue;
                // Marked when queued, not when read, so a province enters the queue once and its
                // first, shortest step count stands.
                seen[n->GetId()] = true;
                queue[count++] = n->GetId();
                StoreStep(matrix, from, n, level);
            }
        }
        // A level that found nothing new ends the walk; whatever was not reached stays at 255.
        if (count == levelEnd)
            break;
        levelStart = levelEnd;
    }
}

void WriteExtents(uint8_t* bytes, const RECT* extents)
{
    for (int i = 0; i < CCountryTables::Provinces; ++i) {
        uint8_t* r = bytes + 16 * i;
        // Written value by value so the file layout does not depend on how RECT lies in memory.
        // Province 3 starts at byte 48.
        WriteU32(r, 0, static_cast<uint32_t>(extents[i].left));
        WriteU32(r, 4, static_cast<uint32_t>(extents[i].top));
        WriteU32(r, 8, static_cast<uint32_t>(extents[i].right));
        WriteU32(r, 12, static_cast<uint32_t>(extents[i].bottom));
    }
}

// The cache file's bytes, or false when the file is absent or short.
bool ReadCacheFile(const char* path, uint8_t* bytes)
{
    CGameFile file;
    if (!file.Open(path, kGameFileRead))
        return false;
    UINT got = 0;
    try {
        got = file.Read(bytes, CCountryTables::FileBytes);
    } catch (CFileException* e) {
        // MFC throws this exception by pointer, so the handler has to delete it. A count of 0
        // makes the failure look like a short file, and the file is still closed below.
        e->Delete();
        got = 0;
    }
    file.Close();
    return got == CCountryTables::FileBytes;
}

// Shows the busy indicator while the tables are read or built.
class CBusyScope {
public:
    CBusyScope() { GetUiSink().SetBusy(true); }
    // The destructor clears the indicator on every way out of the scope, an exception included.
    ~CBusyScope() { GetUiSink().SetBusy(false); }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;
};
} // namespace

// Only the pointer is kept, so the path string must outlive the object.
CCountryTables::CCountryTables(const char* path) : m_path(path)
{
    // Unset: the first step byte is 255 and province 0's rectangle empty.
    std::memset(m_matrix, Unreachable, sizeof m_matrix);
    std::memset(m_extents, 0, sizeof m_extents);
}

void CCountryTables::BuildInto(uint8_t* matrix, RECT* extents) const
{
    std::memset(matrix, Unreachable, MatrixBytes);
    for (int i = 0; i < Provinces; ++i)
        BuildRow(matrix, i);

    int minX[Provinces], minY[Provinces], maxX[Provinces], maxY[Provinces];
    for (int i = 0; i < Provinces; ++i) {
        // The minimum starts above any column or row, so the first cell replaces it. A province
        // without cells keeps NoCell, NoCell, 0, 0.
        minX[i] = minY[i] = NoCell;
        maxX[i] = maxY[i] = 0;
    }
    CWorld* world = GetCurrentWorld();
    // Without a current world the scan is skipped and every rectangle stays empty.
    for (int x = 0; world && x < CMapPoint::Columns; ++x) {
        for (int y = 0; y < CMapPoint::Rows; ++y) {
            CMapCellHandle cell;
            world->GetMapCell(CMapPoint(x, y), cell);
            if (!IsValidMapCell(cell) || !IsValidCountry(cell->GetCountry()))
                continue;
            const int p = cell->GetCountryId();
            if (x < minX[p])
                minX[p] = x;
            if (y < minY[p])
                minY[p] = y;
            if (x > maxX[p])
                maxX[p] = x;
            if (y > maxY[p])
                maxY[p] = y;
        }
    }
    for (int i = 0; i < Provinces; ++i) {
        // The bounds are inclusive: cells in columns 5 to 9 give left 5 and right 9, a width of
        // right - left + 1.
        extents[i].left = minX[i];
        extents[i].top = minY[i];
        extents[i].right = maxX[i];
        extents[i].bottom = maxY[i];
    }
}

void CCountryTables::Build()
{
    // Overwrites both tables whole, so steps set through SetDistance are lost.
    BuildInto(m_matrix, m_extents);
}

// A cache file is taken only when it is whole and says what the campaign says;
// building both tables costs less than a millisecond, so they are always built
// and compared. Anything else is written anew.
void CCountryTables::Refresh()
{
    CBusyScope busy;
    std::unique_ptr<uint8_t[]> file(new uint8_t[FileBytes]);
    const bool whole = ReadCacheFile(m_path, file.get());
    Build();
    std::unique_ptr<uint8_t[]> built(new uint8_t[FileBytes]);
    Serialise(built.get());
    // The tables in memory come from Build, never from the file. The whole test must stand first:
    // after a failed read the buffer may hold uninitialised bytes.
    if (!whole || std::memcmp(file.get(), built.get(), FileBytes) != 0)
        WriteFile(built.get());
}

void CCountryTables::LoadDistances()
{
    // Byte 0 is province 0's distance to itself, which is 0 once built, so 255 there marks the
    // table as unset.
    if (m_matrix[0] != Unreachable)
        return;
    Refresh();
}

void CCountryTables::LoadExtents()
{
    if (!IsExtentEmpty())
        return;
    Refresh();
}

void CCountryTables::WriteFile(const uint8_t* bytes) const
{
    CGameFile file;
    if (!file.Open(m_path, kGameFileCreate | kGameFileReadWrite)) {
        // The tables are already built in memory, so a failure here costs only the cache.
        GetUiSink().ShowMessage("無法開啟COUNTDAT.VRD", 0);
        return;
    }
    try {
        file.Write(bytes, FileBytes);
    } catch (CFileException* e) {
        char text[256] = {};
        // The text is copied out before Delete, because the exception object is gone afterwards.
        e->GetErrorMessage(text, sizeof text);
        e->Delete();
        GetUiSink().ShowMessage(text, 0x40);
    }
    file.Close();
}

void CCountryTables::Serialise(uint8_t* bytes) const
{
    // The buffer must hold FileBytes: 4096 step bytes, then 1024 for the rectangles.
    std::memcpy(bytes, m_matrix, MatrixBytes);
    WriteExtents(bytes + MatrixBytes, m_extents);
}

// Changes memory only; the cache file is not rewritten here.
void CCountryTables::SetDistance(CCountryHandle a, CCountryHandle b, int steps)
{
    StoreStep(m_matrix, a, b, steps);
}

int CCountryTables::GetDistance(CCountryHandle a, CCountryHandle b) const
{
    // The 0 for a bad handle equals a province's distance to itself, so callers who care must
    // check validity first.
    if (!IsValidCountry(a) || !IsValidCountry(b))
        return 0;
    const int from = a->GetId(), to = b->GetId();
    if (from < 0 || from >= Provinces || to < 0 || to >= Provinces)
        return 0;
    return m_matrix[from * Provinces + to];
}

uint64_t CCountryTables::GetProvincesWithin(int from, int steps) const
{
    if (from < 0 || from >= Provinces)
        return ~uint64_t(0);
    // In two halves: a 32-bit build shifts 64-bit words slowly.
    uint32_t low = 0, high = 0;
    const uint8_t* row = m_matrix + from * Provinces;
    for (int to = 0; to < 32; ++to) {
        // Each comparison gives 0 or 1, shifted to its province's bit: province 37 sets bit 5 of
        // high, which becomes bit 37. Steps of 255 or more also let in unreachable provinces;
        // negative steps set no bit.
        low |= uint32_t(row[to] <= steps) << to;
        high |= uint32_t(row[to + 32] <= steps) << to;
    }
    return uint64_t(high) << 32 | low;
}

RECT CCountryTables::GetExtent(int province) const
{
    if (province < 0 || province >= Provinces) {
        // Left lies beyond right, so no cell falls inside; a province without cells gets the same
        // rectangle.
        RECT none = {NoCell, NoCell, 0, 0};
        return none;
    }
    return m_extents[province];
}

bool CCountryTables::IsExtentEmpty() const
{
    // Province 0 speaks for the whole table, since all rectangles are filled in one go.
    return m_extents[0].right <= m_extents[0].left || m_extents[0].bottom <= m_extents[0].top;
}

CCountryTables& GetCountryTables()
{
    // Constructed on the first call and kept until the program ends.
    static CCountryTables tables;
    return tables;
}

void LoadCountryDistances() { GetCountryTables().LoadDistances(); }
void LoadCountryExtents() { GetCountryTables().LoadExtents(); }
void SetCountryDistance(CCountryHandle a, CCountryHandle b, int steps) { GetCountryTables().SetDistance(a, b, steps); }
int GetCountryDistance(CCountryHandle a, CCountryHandle b) { return GetCountryTables().GetDistance(a, b); }
bool IsCountryExtentEmpty() { return GetCountryTables().IsExtentEmpty(); }
