/*
 * Pictures are read on demand from pack archives into one memory pool and handed out by id. The
 * entry list runs from the most to the least recently used, while the data blocks lie packed from
 * the start of the pool in an order of their own. A fetch either moves a hit to the front or makes
 * room, reads and pads the rows, and then recounts the free space. Init has to succeed first; the
 * free functions at the end forward to whichever manager is current.
 */
#include "runtime/GraphicManager.h"

#include "framework/GamePalette.h"
#include "platform/core/String.h"
#include "runtime/GameFile.h"
#include "runtime/PackFile.h"
#include "runtime/UiSink.h"

#include <cstring>

namespace {

// File, first id and last id of each archive; the null file ends the table. The rows are not
// sorted, but together they cover 0 to 3333 without gap or overlap. An id's place in its archive
// is its distance from the first id: 150 is entry 3 of ButtonCG.vrd.
const CGraphicManager::ArchiveRow kGameArchives[] = {
    {"WinFrm.vrd", 0, 40},        {"WinTitle.vrd", 41, 143},   {"ButtonCG.vrd", 147, 388},
    {"MarkerCG.vrd", 389, 445},   {"MainChip.vrd", 446, 529},  {"MainBk.vrd", 530, 599},
    {"MainUnit.vrd", 600, 810},   {"MainFly.vrd", 926, 950},   {"MainEtc.vrd", 905, 925},
    {"MapCG.vrd", 951, 953},      {"KaoData.vrd", 1116, 2027}, {"HimeData.vrd", 2028, 2091},
    {"KamonCG.vrd", 954, 1115},   {"WChikei.vrd", 2321, 2523}, {"WarUnit.vrd", 2524, 2910},
    {"WMARKER.vrd", 2911, 2987},  {"MAINCMD.vrd", 811, 904},   {"ITEMCG.vrd", 2092, 2128},
    {"WarWin.vrd", 2988, 3027},   {"WarSlope.vrd", 3028, 3287}, {"WJinkei.vrd", 3288, 3324},
    {"Still.vrd", 2129, 2186},    {"MsgCG.vrd", 144, 146},     {"WEffect.vrd", 3325, 3333},
    {"FlagCG.vrd", 2187, 2320},   {nullptr, 0, 0},
};

const CGraphicManager::CacheEntry kEmpty = {0, 0, -1, nullptr};

// Cached rows are kept at the pictures' own stride (a multiple of 4), so a
// picture reads its rows inside its block whatever its width.
uint32_t RowStride(int32_t width) { return (uint32_t(width) + 3u) & ~3u; }

}  // namespace

const CGraphicManager::ArchiveRow* CGraphicManager::DefaultArchiveTable() { return kGameArchives; }

CGraphicManager::CGraphicManager() : m_table(kGameArchives)
{
    for (CacheEntry& e : m_entries)
        e = kEmpty;
}

CGraphicManager::~CGraphicManager()
{
    Shutdown();
    m_pool.Free();
}

// The table is kept by pointer, so it must outlive its use here. Set it before Init: lookups pair
// its rows with the opened archives by index.
void CGraphicManager::SetArchiveTable(const ArchiveRow* table) { m_table = table ? table : kGameArchives; }

// Width and height stay 0 until the data has been read, so an entry still being loaded, or whose
// read failed, does not count.
bool CGraphicManager::InUse(const CacheEntry& e) { return e.id != -1 && e.data && e.width != 0 && e.height != 0; }

// Counts the padded rows: a picture of 5 by 3 takes 8 * 3 = 24 bytes.
uint32_t CGraphicManager::DataSize(const CacheEntry& e) { return RowStride(e.width) * uint32_t(e.height); }

bool CGraphicManager::Init()
{
    bool ok = false;
    // 1. The palette.
    m_palette.reset();
    {
        CGameFile file;
        if (file.Open("palette.vrd", kGameFileRead)) {
            std::unique_ptr<CGamePalette> palette(new CGamePalette);
            if (palette->ReadFromFile(&file))
                m_palette = std::move(palette);
        }
    }
    // 2. The archives, then 3. the pool.
    if (m_palette && OpenArchives() && AllocatePool())
        ok = true;
    if (ok)
        EmptyCache();
    else
        Shutdown();
    m_failed = ok ? 0 : 1;
    return ok;
}

bool CGraphicManager::OpenArchives()
{
    int rows = 0;
    while (m_table[rows].file)
        ++rows;
    if (rows == 0)
        return false;
    m_archives = new CPackFile[size_t(rows)];
    // Stored before the first open, so that Shutdown closes and frees the whole array when a later
    // archive fails.
    m_archiveCount = rows;
    m_highestId = -1;
    for (int i = 0; i < rows; ++i) {
        // The first archive that will not open stops the start-up.
        if (!m_archives[i].Open(m_table[i].file, kGameFileRead))
            return false;
        if (m_table[i].last > m_highestId)
            m_highestId = m_table[i].last;
    }
    return true;
}

bool CGraphicManager::AllocatePool()
{
    m_pool.Free();
    bool got = false;
    // Tries the largest pool first and settles for the first size that can be allocated.
    for (uint32_t size = kPoolMax; size >= kPoolMin; size -= kPoolStep) {
        if (m_pool.Alloc(size)) {
            got = true;
            break;
        }
    }
    if (!got) {
        CString text;
        text.Format("CGraphicManager確保[%d]Byte記憶體失敗。", int(kPoolMin));
        GetUiSink().ShowMessage(text, 0);
        return false;
    }
    m_poolSize = m_pool.GetSize();
    m_freeBytes = m_poolSize;
    // Needs the pool size set above, since emptying the cache makes that the free space.
    EmptyCache();
    return m_poolSize >= kPoolMin;
}

void CGraphicManager::Shutdown()
{
    if (m_archives) {
        for (int i = 0; i < m_archiveCount; ++i)
            m_archives[i].Close();
        delete[] m_archives;
        m_archives = nullptr;
    }
    m_archiveCount = 0;
    m_palette.reset();
    EmptyCache();
    m_pool.Free();
    m_poolSize = 0;
    m_freeBytes = 0;
}

void CGraphicManager::EmptyCache()
{
    // Only the entries are cleared. The bytes stay in the pool until later pictures overwrite
    // them, so pointers handed out earlier no longer have a reserved block.
    for (CacheEntry& e : m_entries)
        e = kEmpty;
    m_count = 0;
    m_freeBytes = m_poolSize;
}

void CGraphicManager::FlushCache() { EmptyCache(); }

void CGraphicManager::RecomputeFree()
{
    // Counted afresh from the entries. Because the blocks are packed, the free space is one run at
    // the end of the pool, and its start follows from this number alone.
    uint32_t used = 0;
    for (int i = 0; i < m_count; ++i)
        if (InUse(m_entries[i]))
            used += DataSize(m_entries[i]);
    m_freeBytes = used <= m_poolSize ? m_poolSize - used : 0;
}

void CGraphicManager::MoveToFront(int i)
{
    // Only the list order changes, not the data: with i = 2, A B C becomes C A B.
    CacheEntry e = m_entries[i];
    std::memmove(&m_entries[1], &m_entries[0], sizeof(CacheEntry) * size_t(i));
    m_entries[0] = e;
}

bool CGraphicManager::FindArchive(int id, int& archive, uint32_t& entry) const
{
    if (!m_archives)
        return false;
    for (int i = 0; i < m_archiveCount; ++i) {
        if (id >= m_table[i].first && id <= m_table[i].last) {
            archive = i;
            entry = uint32_t(id - m_table[i].first);
            return true;
        }
    }
    return false;
}

// On success the picture is entry 0, which GetBits relies on.
bool CGraphicManager::Fetch(int id)
{
    // 1. A hit moves to the front.
    for (int i = 0; i < m_count; ++i) {
        if (InUse(m_entries[i]) && m_entries[i].id == id) {
            MoveToFront(i);
            return true;
        }
    }
    // 2. A miss: where the picture lies and how large it is.
    int archive;
    uint32_t entry;
    if (!FindArchive(id, archive, entry))
        return false;
    SIZE size = {0, 0};
    uint32_t bytes = m_archives[archive].GetEntryInfo(entry, &size);
    // An entry whose size disagrees with its width and height, or that could
    // never fit the pool, is refused before the cache is touched.
    if (bytes == 0 || size.cx <= 0 || size.cy <= 0 || uint64_t(size.cx) * uint64_t(size.cy) != bytes)
        return false;
    uint64_t cached = uint64_t(RowStride(size.cx)) * uint64_t(size.cy);
    if (cached > m_poolSize)
        return false;
    // 3. Room, and a new front entry at the start of the free space.
    if (!MakeRoom(uint32_t(cached), id))
        return false;
    // 4. The data.
    CacheEntry& e = m_entries[0];
    // The block lies at the start of the free space, so all free bytes may be used. After a short
    // read the free count is unchanged and the next picture reuses the same place.
    if (m_archives[archive].ReadEntry(entry, e.data, m_freeBytes) != bytes)
        return false;  // the entry stays counted but not in use
    uint32_t stride = RowStride(size.cx);
    if (stride != uint32_t(size.cx)) {
        // Spread the rows out to the stride, last row first.
        for (int32_t row = size.cy - 1; row > 0; --row) {
            // Going backwards keeps unread rows intact. With width 5, 3 rows and stride 8, row 2
            // moves from 10 to 16, then row 1 from 5 to 8; the other way round, row 1 would
            // overwrite the start of row 2. Row 0 already lies in place and only needs padding.
            std::memmove(e.data + size_t(row) * stride, e.data + size_t(row) * size_t(size.cx), size_t(size.cx));
            std::memset(e.data + size_t(row) * stride + size.cx, 0, stride - uint32_t(size.cx));
        }
        std::memset(e.data + size.cx, 0, stride - uint32_t(size.cx));
    }
    // Setting the size is what puts the entry in use, so it must precede the recount.
    e.width = size.cx;
    e.height = size.cy;
    // 5.
    RecomputeFree();
    return true;
}

bool CGraphicManager::MakeRoom(uint32_t n, int id)
{
    int inUse = 0;
    for (int i = 0; i < m_count; ++i)
        inUse += InUse(m_entries[i]) ? 1 : 0;
    if (inUse > kMaxInUse)
        EmptyCache();
    // Below this reserve the whole cache is dropped, even if the new picture would still fit.
    if (m_freeBytes < kMinFreeBytes)
        EmptyCache();
    while (m_freeBytes < n) {
        // Entry 0 is never evicted one by one: when nothing else is left to
        // give back, the whole cache goes, and that is always enough since
        // no picture larger than the pool gets this far.
        if (m_count <= 1) {
            EmptyCache();
            if (m_freeBytes < n)
                return false;
            break;
        }
        int before = m_count;
        // The last entry is the least recently used one.
        Evict(m_count - 1);
        RecomputeFree();
        // Without progress the whole cache is given up, so the loop cannot run forever.
        if (m_freeBytes == 0 || m_count >= before)
            EmptyCache();
    }
    std::memmove(&m_entries[1], &m_entries[0], sizeof(CacheEntry) * size_t(m_count));
    m_entries[0] = kEmpty;
    ++m_count;
    // The first free byte: with a pool of 1000 and 300 free, offset 700. This holds only while the
    // blocks are packed.
    m_entries[0].data = m_pool.GetPointer(m_poolSize - m_freeBytes);
    m_entries[0].id = id;
    return true;
}

// Removes one picture and closes the gap it leaves in the pool, so that the free space stays in
// one piece. Remaining blocks may change address. Index 0 is left alone.
void CGraphicManager::Evict(int i)
{
    // 1. Trailing entries that are not in use leave the count first.
    while (m_count > 0 && !InUse(m_entries[m_count - 1])) {
        m_entries[m_count - 1] = kEmpty;
        --m_count;
    }
    // The step above may have shortened the list past i.
    if (i >= m_count)
        i = m_count - 1;
    if (i <= 0)
        return;
    CacheEntry& victim = m_entries[i];
    uint32_t size = DataSize(victim);
    // 2. The end of the cached data.
    uint8_t* end = nullptr;
    for (int k = 0; k < m_count; ++k) {
        if (InUse(m_entries[k])) {
            uint8_t* e = m_entries[k].data + DataSize(m_entries[k]);
            if (e > end)
                end = e;
        }
    }
    // 3. Everything after the victim's block moves down over it.
    uint8_t* from = victim.data + size;
    uint8_t* to = victim.data;
    if (end > from)
        std::memmove(to, from, size_t(end - from));
    // The entries must follow their moved data. Blocks are visited by address, not list order.
    // With A at 0 to 99, victim B at 100 to 149 and C at 150 to 229, from is 150, so C is set to
    // 100; no entry starts at 230 and the walk ends.
    for (bool moved = true; moved;) {
        moved = false;
        for (int k = 0; k < m_count; ++k) {
            CacheEntry& e = m_entries[k];
            if (k != i && InUse(e) && e.data == from) {
                uint32_t s = DataSize(e);
                e.data = to;
                from += s;
                to += s;
                moved = true;
                break;
            }
        }
    }
    // 4. The victim goes; the entries in use close up in their order.
    victim = kEmpty;
    // Closing up in place works because kept does not overtake k. Unused entries in the middle of
    // the list are dropped here too.
    int kept = 0;
    for (int k = 0; k < m_count; ++k)
        if (InUse(m_entries[k]))
            m_entries[kept++] = m_entries[k];
    for (int k = kept; k < m_count; ++k)
        m_entries[k] = kEmpty;
    m_count = kept;
}

// The pointer leads into the pool. A later fetch may move or drop the block, so ask again instead
// of keeping it.
void* CGraphicManager::GetBits(int id)
{
    if (!Fetch(id))
        return nullptr;
    return m_entries[0].data;
}

// Asks the archive only: nothing is loaded and the cache order stays as it is. An id without an
// archive gives 0 by 0.
SIZE CGraphicManager::GetSize(int id) const
{
    SIZE s = {0, 0};
    int archive;
    uint32_t entry;
    if (FindArchive(id, archive, entry))
        m_archives[archive].GetEntryInfo(entry, &s);
    return s;
}

bool CGraphicManager::GetRect(int id, RECT* rect) const
{
    int archive;
    uint32_t entry;
    if (!FindArchive(id, archive, entry) || !m_archives[archive].GetEntryRect(entry, rect)) {
        if (rect)
            *rect = RECT{0, 0, 0, 0};
        return false;
    }
    return true;
}

// ---- the current manager and the C-style functions

namespace {
CGraphicManager& ProgramManager()
{
    // Constructed at the first call; it still needs Init before it can supply pictures.
    static CGraphicManager manager;
    return manager;
}
CGraphicManager* g_current = nullptr;
}  // namespace

CGraphicManager& GetGraphicManager() { return g_current ? *g_current : ProgramManager(); }

// Returns the manager in effect before, which is the program's own if none was set, so the result
// is not null and can be passed back to restore it. The manager is not owned here and must outlive
// its use.
CGraphicManager* SetGraphicManager(CGraphicManager* manager)
{
    CGraphicManager* old = &GetGraphicManager();
    g_current = manager;
    return old;
}

bool InitGraphicManager() { return GetGraphicManager().Init(); }
void ShutdownGraphicManager() { GetGraphicManager().Shutdown(); }
bool IsGraphicManagerReady() { return GetGraphicManager().IsReady(); }
void FlushGraphicCache() { GetGraphicManager().FlushCache(); }
bool FetchGraphic(int id) { return GetGraphicManager().Fetch(id); }
void* GetGraphicBits(int id) { return GetGraphicManager().GetBits(id); }
SIZE GetGraphicSize(int id) { return GetGraphicManager().GetSize(id); }
bool GetGraphicRect(int id, RECT* rect) { return GetGraphicManager().GetRect(id, rect); }
CGamePalette* GetGraphicPalette() { return GetGraphicManager().GetPalette(); }
// A fixed range that matches the default table; another archive table does not change it.
bool IsValidGraphicId(int id) { return id >= 0 && id <= 3333; }
