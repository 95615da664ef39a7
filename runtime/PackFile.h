#pragma once
// Readers of the game's archives. Both load their index at open time and read
// one entry at a time into the caller's memory.
//
// Indexed picture archive (little-endian): entry count N, then N entries of
// {data offset counted from the end of the table, size, width, height}, then
// the data.
//
// Compressed archive (big-endian): a 16-byte header, the 256-byte literal
// table at 16, a word at 272, then N entries of {unpacked size, absolute
// offset, packed size} from 276, then the packed data; N comes from entry
// 0's offset, whose data follows the table directly.
//
// Archives are outside input: a count the file cannot hold, an entry outside
// the file or a destination too small for an entry is refused, never read.

#include "runtime/GameFile.h"

#include <cstdint>
#include <vector>

class CPackFile : public CGameFile {
public:
    struct Entry {
        uint32_t offset;  // absolute
        uint32_t size;
        uint32_t width;
        uint32_t height;
    };

    CPackFile() = default;
    // Closes the file only; the owner calls Close first.
    ~CPackFile() override = default;

    BOOL Open(LPCSTR path, UINT flags, CFileException* error = nullptr) override;
    void Close() override;
    // True while the entry table is loaded.
    bool IsOpen() const { return m_loaded; }
    uint32_t GetEntryCount() const { return m_count; }

    // Reads the whole entry; 0 when not open, out of range, or the entry is
    // larger than `capacity` bytes.
    uint32_t ReadEntry(uint32_t index, void* dest, uint32_t capacity = 0xFFFFFFFFu);
    // Writes width and height into size; returns the data size (0, nothing
    // written, when not open or out of range).
    uint32_t GetEntryInfo(uint32_t index, SIZE* size) const;
    bool GetEntryRect(uint32_t index, RECT* rect) const;
    uint32_t GetEntrySize(uint32_t index) const;
    uint32_t GetTotalSize() const;
    uint32_t GetFirstOffset() const;

private:
    const Entry* Find(uint32_t index) const;

    uint32_t m_count = 0;
    uint32_t m_reserved = 0;
    std::vector<Entry> m_entries;
    bool m_loaded = false;
};

class CLzPackFile : public CGameFile {
public:
    CLzPackFile() = default;
    ~CLzPackFile() override;

    BOOL Open(LPCSTR path, UINT flags, CFileException* error = nullptr) override;
    void Close() override;
    bool IsLoaded() const { return m_loaded; }
    int32_t GetEntryCount() const { return m_count; }

    // Decodes the entry into dest and returns its unpacked size; 0 for an
    // index outside the table, an entry larger than `capacity`, or damaged
    // data.
    uint32_t ReadEntry(int32_t index, void* dest, uint32_t capacity = 0xFFFFFFFFu);
    uint32_t GetEntrySize(int32_t index) const;

private:
    struct Entry {
        uint32_t offset;
        uint32_t size;
    };
    static uint32_t ReadFromFile(void* context, uint8_t* dest, uint32_t max);

    std::vector<Entry> m_entries;
    uint8_t m_literals[256] = {};
    int32_t m_count = 0;
    bool m_loaded = false;
};
