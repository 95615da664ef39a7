/*
 * Hands out blocks from one shared heap and moves bytes, words and dwords in and out of them at a
 * cursor. The typed reads and writes all end in ReadAt or WriteAt, which clip the range and
 * advance the cursor; the forms without an offset pass the cursor as the offset. A count of live
 * blocks, shared by all buffers, decides when the heap may go.
 */
#include "runtime/MemoryBuffer.h"

#include "platform/core/Exception.h"
#include "runtime/PrivateHeap.h"

#include <cstring>

// One heap for every buffer: made by the first buffer that needs it, gone when
// a buffer is destroyed while no block is live.
namespace {
void* g_heap = nullptr;
// Counts held blocks, not buffers, so an empty buffer does not keep the heap alive.
uint32_t g_live = 0;

void EnsureHeap()
{
    if (!g_heap) {
        g_heap = CreatePrivateHeap();
        if (!g_heap)
            AfxThrowMemoryException();
    }
}

// Put together from single bytes, low byte first, so neither alignment nor the machine's byte
// order matters.
uint16_t Word(const uint8_t* b) { return uint16_t(b[0] | (b[1] << 8)); }
uint32_t Dword(const uint8_t* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
uint16_t Swap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
uint32_t Swap32(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24); }
}  // namespace

CMemoryBuffer::CMemoryBuffer() { EnsureHeap(); }

CMemoryBuffer::~CMemoryBuffer()
{
    // The buffer's own block must go first, or g_live could not reach 0 here. If the heap cannot
    // be destroyed, g_heap stays set and a later destructor tries again.
    Free();
    if (g_live == 0 && g_heap && DestroyPrivateHeap(g_heap))
        g_heap = nullptr;
}

bool CMemoryBuffer::Alloc(uint32_t size)
{
    if (m_allocated)
        return false;
    // The heap made by the constructor may be gone by now: another buffer's destructor removes it
    // while this one holds no block.
    EnsureHeap();
    uint8_t* p = static_cast<uint8_t*>(PrivateHeapAlloc(g_heap, size));
    if (!p)
        return false;
    // The usable size is the heap's real size of the block.
    const uint32_t real = PrivateHeapBlockSize(g_heap, p);
    if (real < size) {
        PrivateHeapFree(g_heap, p);
        return false;
    }
    m_data = p;
    // UINT32_MAX is not taken as a real size; the requested size then stands. Otherwise GetSize
    // may report more than was asked for.
    m_size = real == UINT32_MAX ? size : real;
    m_cursor = 0;
    m_allocated = 1;
    ++g_live;
    return true;
}

void CMemoryBuffer::Free()
{
    // When the heap refuses the block, the buffer keeps it and g_live stays as it was.
    if (!m_allocated || !PrivateHeapFree(g_heap, m_data))
        return;
    m_data = nullptr;
    --g_live;
    m_size = 0;
    m_cursor = 0;
    m_allocated = 0;
}

uint8_t* CMemoryBuffer::GetPointer(uint32_t offset)
{
    if (!m_allocated)
        return nullptr;
    // An offset at or past the end gives the address just behind the block, which must not be read
    // or written.
    if (offset > m_size)
        offset = m_size;
    m_cursor = offset;
    return m_data + offset;
}

uint32_t CMemoryBuffer::Clip(uint32_t& offset, uint32_t count) const
{
    // Limiting the offset first keeps the subtraction from wrapping. With a size of 100, offset 98
    // and count 4 give 2 bytes; offset 120 becomes 100 and gives 0. The caller's offset is changed
    // too, as the cursor is computed from it.
    if (offset > m_size)
        offset = m_size;
    uint32_t room = m_size - offset;
    return count < room ? count : room;
}

uint32_t CMemoryBuffer::ReadAt(uint32_t offset, void* dest, uint32_t count)
{
    if (!m_allocated)
        return 0;
    uint32_t n = Clip(offset, count);
    if (n)
        std::memcpy(dest, m_data + offset, n);
    m_cursor = offset + n;
    return n;
}

uint32_t CMemoryBuffer::Read(void* dest, uint32_t count) { return ReadAt(m_cursor, dest, count); }

uint8_t CMemoryBuffer::ReadByteAt(uint32_t offset)
{
    uint8_t b = 0;
    ReadAt(offset, &b, 1);
    return b;
}

uint8_t CMemoryBuffer::ReadByte() { return ReadByteAt(m_cursor); }

uint16_t CMemoryBuffer::ReadWordAt(uint32_t offset, bool swap)
{
    // Bytes past the end stay 0: a last single byte 0x12 reads as 0x0012, or as 0x1200 when
    // swapped.
    uint8_t b[2] = {0, 0};
    ReadAt(offset, b, 2);
    uint16_t v = Word(b);
    return swap ? Swap16(v) : v;
}

uint16_t CMemoryBuffer::ReadWord(bool swap) { return ReadWordAt(m_cursor, swap); }

uint32_t CMemoryBuffer::ReadDwordAt(uint32_t offset, bool swap)
{
    uint8_t b[4] = {0, 0, 0, 0};
    ReadAt(offset, b, 4);
    uint32_t v = Dword(b);
    return swap ? Swap32(v) : v;
}

uint32_t CMemoryBuffer::ReadDword(bool swap) { return ReadDwordAt(m_cursor, swap); }

uint32_t CMemoryBuffer::WriteAt(uint32_t offset, const void* source, uint32_t count)
{
    if (!m_allocated)
        return 0;
    uint32_t n = Clip(offset, count);
    if (n)
        std::memcpy(m_data + offset, source, n);
    m_cursor = offset + n;
    return n;
}

uint32_t CMemoryBuffer::Write(const void* source, uint32_t count) { return WriteAt(m_cursor, source, count); }

uint32_t CMemoryBuffer::WriteByteAt(uint32_t offset, uint8_t value) { return WriteAt(offset, &value, 1); }

uint32_t CMemoryBuffer::WriteByte(uint8_t value) { return WriteByteAt(m_cursor, value); }

uint32_t CMemoryBuffer::WriteWordAt(uint32_t value, uint32_t offset, bool swap)
{
    // Only the low 16 bits are kept. 0x1234 is stored as 34 12, or as 12 34 when swapped.
    uint16_t v = swap ? Swap16(uint16_t(value)) : uint16_t(value);
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    return WriteAt(offset, b, 2);
}

uint32_t CMemoryBuffer::WriteWord(uint32_t value, bool swap) { return WriteWordAt(value, m_cursor, swap); }

uint32_t CMemoryBuffer::WriteDwordAt(uint32_t value, uint32_t offset, bool swap)
{
    uint32_t v = swap ? Swap32(value) : value;
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    return WriteAt(offset, b, 4);
}

uint32_t CMemoryBuffer::WriteDword(uint32_t value, bool swap) { return WriteDwordAt(value, m_cursor, swap); }

uint32_t FillBuffer(CMemoryBuffer& buffer, uint32_t offset, uint32_t count, uint8_t value)
{
    uint32_t size = buffer.GetSize();
    if (!buffer.IsAllocated() || offset >= size)
        return 0;
    uint32_t n = count < size - offset ? count : size - offset;
    // GetPointer leaves the cursor at the start of the filled range, not behind it as WriteAt
    // does.
    std::memset(buffer.GetPointer(offset), value, n);
    return n;
}

uint32_t CopyBuffer(CMemoryBuffer& source, uint32_t sourceOffset, CMemoryBuffer& dest, uint32_t destOffset,
                    uint32_t count)
{
    if (!source.IsAllocated() || !dest.IsAllocated())
        return 0;
    if (destOffset >= dest.GetSize() || sourceOffset >= source.GetSize())
        return 0;
    uint32_t n = count;
    if (n > dest.GetSize() - destOffset)
        n = dest.GetSize() - destOffset;
    if (n > source.GetSize() - sourceOffset)
        n = source.GetSize() - sourceOffset;
    // memmove: the two may be the same buffer
    std::memmove(dest.GetPointer(destOffset), source.GetPointer(sourceOffset), n);
    return n;
}
