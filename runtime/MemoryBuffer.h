#pragma once
// A memory block on the program's one private heap, with the same typed
// access as CGameFile. The archive readers, the picture cache's pool and the
// message interpreter's block buffers are such buffers. The heap is created
// by the first buffer and destroyed when a buffer is destroyed while no block
// is live.
//
// Every transfer at an offset limits the offset to the size and the count to
// what lies from there to the end, moves that, and leaves the cursor after
// it; nothing is ever read or written outside the block.

#include <cstddef>
#include <cstdint>

class CMemoryBuffer {
public:
    CMemoryBuffer();
    ~CMemoryBuffer();
    CMemoryBuffer(const CMemoryBuffer&) = delete;
    CMemoryBuffer& operator=(const CMemoryBuffer&) = delete;

    // False, with nothing changed, when a block is already held or the whole
    // size cannot be had.
    bool Alloc(uint32_t size);
    void Free();
    bool IsAllocated() const { return m_allocated != 0; }

    uint32_t GetSize() const { return m_size; }
    uint32_t GetPosition() const { return m_cursor; }
    // The byte at the offset (limited to the size), which becomes the cursor;
    // none when empty.
    uint8_t* GetPointer(uint32_t offset);

    uint32_t ReadAt(uint32_t offset, void* dest, uint32_t count);
    uint32_t Read(void* dest, uint32_t count);
    uint8_t ReadByteAt(uint32_t offset);
    uint8_t ReadByte();
    uint16_t ReadWordAt(uint32_t offset, bool swap = false);
    uint16_t ReadWord(bool swap = false);
    uint32_t ReadDwordAt(uint32_t offset, bool swap = false);
    uint32_t ReadDword(bool swap = false);

    uint32_t WriteAt(uint32_t offset, const void* source, uint32_t count);
    uint32_t Write(const void* source, uint32_t count);
    // Offset first for a byte, value first for the wider values, as the game
    // always called them.
    uint32_t WriteByteAt(uint32_t offset, uint8_t value);
    uint32_t WriteByte(uint8_t value);
    uint32_t WriteWordAt(uint32_t value, uint32_t offset, bool swap = false);
    uint32_t WriteWord(uint32_t value, bool swap = false);
    uint32_t WriteDwordAt(uint32_t value, uint32_t offset, bool swap = false);
    uint32_t WriteDword(uint32_t value, bool swap = false);

private:
    uint32_t Clip(uint32_t& offset, uint32_t count) const;

    uint32_t m_size = 0;
    uint32_t m_cursor = 0;
    uint8_t* m_data = nullptr;
    uint32_t m_allocated = 0;
};

// Sets count bytes from the offset to the value, limited to the block's end;
// returns the bytes set.
uint32_t FillBuffer(CMemoryBuffer& buffer, uint32_t offset, uint32_t count, uint8_t value);
// Copies from one buffer into another, the count limited first to what the
// destination holds from its offset, then to what the source holds from its
// offset; returns the bytes copied.
uint32_t CopyBuffer(CMemoryBuffer& source, uint32_t sourceOffset, CMemoryBuffer& dest, uint32_t destOffset,
                    uint32_t count);
