#pragma once
// The 104-byte header of a scenario or saved-game file: the version tag, the
// description of the saved position shown in the slot list, and the seed word
// from which the body's scrambling key comes.

#include "platform/core/String.h"
#include "records/SaveFormat.h"

#include <cstddef>
#include <cstdint>

class CGameFile;

// The local date and time a header records.
struct SaveClock {
    int year, month, day, hour, minute, second;
    static SaveClock Now();
};

class CSaveHeader {
public:
    CSaveHeader() { Clear(); }

    void Clear();
    // Builds the header from the current game and writes it at the file's
    // current position. Raises the file's exceptions.
    void Write(CGameFile& file);
    // Reads the header from the start of the file; true when the tag is right.
    bool Read(CGameFile& file);
    // The same from bytes already read (fewer than 104 read as zero-filled).
    bool ReadImage(const uint8_t* bytes, size_t length);
    // Builds the 104 bytes: the description from the game state at the given
    // clock, the seed last so that nothing can overrun it.
    void Build(const SaveClock& clock);
    const uint8_t* GetImage() const { return m_image; }

    void GetDescription(CString& out) const;
    void Scramble(uint8_t* buffer, size_t length) const { savefile::Scramble(buffer, length, m_key); }
    uint32_t GetKey() const { return m_key; }
    void SetPlayerText(const char* text);
    void MakeDefaultPlayerText(CString& out);
    void GetPlayerText(CString& out) const { out = m_playerText; }
    // -1 before a read; 0 when the header carries no two-digit version.
    int GetVersion() const;

    // The first bytes of a text that fit into `width` without cutting a Big5
    // character in two.
    static size_t FitBig5(const char* text, size_t width);

private:
    uint8_t m_image[savefile::HeaderSize];
    uint32_t m_key;
    char m_playerText[savefile::PlayerTextSize + 1];
    bool m_read;
};
