/*
 * Opens two kinds of archive and hands out their entries by index. Open reads and checks the whole
 * index, and the loaded flag is set last, so lookups find nothing until that has succeeded. The
 * picture archive stores plain pixels with a width and height, while the compressed one stores an
 * unpacked size and an offset and runs its data through the LZ decoder with a literal table from
 * the file. File exceptions during opening or reading an entry are caught here and come back as
 * FALSE or 0.
 */
#include "runtime/PackFile.h"

#include "runtime/LzDecoder.h"
#include "runtime/MemoryBuffer.h"

#include <cstring>

namespace {
// Below 2^28 a side times 8 bits still fits a signed 32-bit number: (2^28 - 1) * 8 = 2147483640.
constexpr uint32_t kMaxSide = 1u << 28;

uint32_t Le32(const uint8_t* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
}  // namespace

// ---- indexed picture archive

BOOL CPackFile::Open(LPCSTR path, UINT flags, CFileException* error)
{
    Close();
    if (!CGameFile::Open(path, flags, error))
        return FALSE;
    try {
        uint64_t length = GetLength();
        if (length < 4) {
            CGameFile::Close();
            return FALSE;
        }
        uint32_t n = ReadDwordAt(0);
        // Computed in 64 bits, since a damaged count could wrap: 0x10000000 entries of 16 bytes
        // make 2^32, which would leave just 4 in 32 bits and pass the check.
        uint64_t tableEnd = 4 + uint64_t(n) * 16;
        if (tableEnd > length) {  // a count the file cannot hold
            CGameFile::Close();
            return FALSE;
        }
        std::vector<uint8_t> raw(size_t(n) * 16);
        if (n && ReadAt(4, raw.data(), UINT(raw.size())) != raw.size()) {
            CGameFile::Close();
            return FALSE;
        }
        m_entries.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* r = &raw[size_t(i) * 16];
            // Stored offsets count from the end of the table. With 2 entries the table ends at 4 +
            // 32 = 36, so a stored 0 means file position 36.
            uint64_t offset = uint64_t(Le32(r)) + tableEnd;
            Entry e{uint32_t(offset), Le32(r + 4), Le32(r + 8), Le32(r + 12)};
            // An entry that lies outside the file, or whose size is not its
            // width times its height, reads as an empty one; so does a width
            // or height whose row stride in bits would overflow.
            if (offset + e.size > length || e.size == 0 || e.width >= kMaxSide || e.height >= kMaxSide
                || uint64_t(e.width) * e.height != e.size)
                e = Entry{0, 0, 0, 0};
            // A rejected entry still takes its slot, so the indexes of those after it do not
            // shift.
            m_entries[i] = e;
        }
        m_count = n;
        m_loaded = true;
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        m_entries.clear();
        CGameFile::Close();
        return FALSE;
    }
}

void CPackFile::Close()
{
    CGameFile::Close();
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_count = 0;
    m_loaded = false;
}

const CPackFile::Entry* CPackFile::Find(uint32_t index) const
{
    if (!m_loaded || index >= m_count)
        return nullptr;
    return &m_entries[index];
}

uint32_t CPackFile::ReadEntry(uint32_t index, void* dest, uint32_t capacity)
{
    const Entry* e = Find(index);
    // Size 0 also covers the entries Open emptied. An entry too large for the destination is
    // refused whole, not cut short.
    if (!e || e->size == 0 || e->size > capacity || !dest)
        return 0;
    try {
        return ReadAt(e->offset, dest, e->size);
    } catch (CException* x) {
        x->Delete();
        return 0;
    }
}

uint32_t CPackFile::GetEntryInfo(uint32_t index, SIZE* size) const
{
    const Entry* e = Find(index);
    if (!e)
        return 0;
    // An emptied entry reports 0 by 0, while an unknown index leaves *size untouched; both return
    // 0.
    if (size) {
        size->cx = LONG(e->width);
        size->cy = LONG(e->height);
    }
    return e->size;
}

bool CPackFile::GetEntryRect(uint32_t index, RECT* rect) const
{
    const Entry* e = Find(index);
    if (!e || !rect)
        return false;
    rect->left = 0;
    rect->top = 0;
    rect->right = LONG(e->width);
    rect->bottom = LONG(e->height);
    return true;
}

uint32_t CPackFile::GetEntrySize(uint32_t index) const
{
    const Entry* e = Find(index);
    return e ? e->size : 0;
}

uint32_t CPackFile::GetTotalSize() const
{
    uint32_t total = 0;
    for (const Entry& e : m_entries)
        total += e.size;
    return total;
}

uint32_t CPackFile::GetFirstOffset() const
{
    const Entry* e = Find(0);
    return e ? e->offset : 0;
}

// ---- compressed archive

CLzPackFile::~CLzPackFile() { Close(); }

BOOL CLzPackFile::Open(LPCSTR path, UINT flags, CFileException* error)
{
    Close();
    if (!CGameFile::Open(path, flags, error))
        return FALSE;
    try {
        uint64_t length = GetLength();
        // 284 is 280 + 4, the least length that holds the dword read next.
        if (length < 284) {
            CGameFile::Close();
            return FALSE;
        }
        // Index rows start at 276 with 12 bytes each, the size first and the offset 4 bytes in, so
        // 280 holds the first entry's offset.
        uint32_t first = ReadDwordAt(280, true);
        if (first < 276) {
            CGameFile::Close();
            return FALSE;
        }
        // The index is taken to run up to the first entry's data, so that offset gives the count:
        // 300 means (300 - 276) / 12 = 2 entries.
        uint32_t n = (first - 276) / 12;
        if (276 + uint64_t(n) * 12 > length) {  // a count the file cannot hold
            CGameFile::Close();
            return FALSE;
        }
        m_entries.resize(n);

        // The whole index in one read when memory allows, else number by number.
        CMemoryBuffer whole;
        bool inMemory = whole.Alloc(uint32_t(length));
        // Compared with the file's length, not the buffer's size, because the heap may give a
        // larger block. A short read falls back to the file.
        if (inMemory && ReadAt(0, whole.GetPointer(0), uint32_t(length)) != length)
            inMemory = false;
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t at = 276 + 12 * i;
            Entry e;
            if (inMemory) {
                e.size = whole.ReadDwordAt(at, true);
                e.offset = whole.ReadDwordAt(at + 4, true);
            } else {
                e.size = ReadDwordAt(at, true);
                e.offset = ReadDwordAt(at + 4, true);
            }
            // Data must start inside the file; damage beyond is the decoder's.
            if (e.offset >= length)
                e = Entry{0, 0};
            m_entries[i] = e;
        }
        whole.Free();

        // ReadEntry passes this table to the decoder for all entries, so an archive without the
        // full 256 bytes is not opened.
        if (ReadAt(16, m_literals, 256) != 256) {
            m_entries.clear();
            CGameFile::Close();
            return FALSE;
        }
        m_count = int32_t(n);
        m_loaded = true;
        return TRUE;
    } catch (CException* e) {
        e->Delete();
        m_entries.clear();
        CGameFile::Close();
        return FALSE;
    }
}

void CLzPackFile::Close()
{
    CGameFile::Close();
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_count = 0;
    m_loaded = false;
}

uint32_t CLzPackFile::GetEntrySize(int32_t index) const
{
    if (!m_loaded || index < 0 || index >= m_count)
        return 0;
    return m_entries[size_t(index)].size;
}

uint32_t CLzPackFile::ReadFromFile(void* context, uint8_t* dest, uint32_t max)
{
    // Reads on from the current file position, so nothing else may move it while an entry is being
    // decoded.
    auto* self = static_cast<CLzPackFile*>(context);
    return self->Read(dest, max);
}

uint32_t CLzPackFile::ReadEntry(int32_t index, void* dest, uint32_t capacity)
{
    if (!m_loaded || index < 0 || index >= m_count || !dest)
        return 0;
    const Entry& e = m_entries[size_t(index)];
    // The decoder is told e.size and not the capacity, so this check is what keeps its output
    // inside dest.
    if (e.size == 0 || e.size > capacity)
        return 0;
    try {
        Seek(LONG(e.offset), begin);
        // A fresh reader for each entry: input still buffered from another one would not belong to
        // the position just sought.
        CLzBitReader reader;
        reader.Reset(&CLzPackFile::ReadFromFile, this);
        // On damaged input dest may already be partly written, so its contents count only when the
        // result is not 0.
        if (!LzDecode(reader, m_literals, static_cast<uint8_t*>(dest), e.size))
            return 0;
        return e.size;
    } catch (CException* x) {
        x->Delete();
        return 0;
    }
}
