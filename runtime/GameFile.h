#pragma once
// The file class of every data file the game reads or writes: picture
// archives, message files, map data, scenarios, saved games, the cache.
// Reads and writes at absolute offsets, with 16- and 32-bit values that are
// little-endian in the file unless swap is asked for.
//
// Failed reads, writes and seeks raise CFileException* as CFile does; the
// callers catch them. A value read past the end of the file has its missing
// bytes as 0.

#include "platform/core/File.h"

#include <cstdint>

// Open flags of the game (not CFile's).
enum GameFileFlags : UINT {
    kGameFileRead = 1,       // always taken as set
    kGameFileReadWrite = 2,  // read and write, no sharing
    kGameFileCreate = 4,     // create or empty; no drive search
    kGameFileSearch = 8,     // try every drive for the disc
};

class CGameFile : public CFile {
public:
    CGameFile() = default;
    // Opens with the game's flags; check IsOpen.
    CGameFile(LPCSTR path, UINT flags);
    ~CGameFile() override;

    // The game's flags above, not CFile's. False for a null path or when no
    // try opens the file; nothing is reported.
    BOOL Open(LPCSTR path, UINT flags, CFileException* error = nullptr) override;
    // Closes only when open: a second close does nothing.
    void Close() override;
    bool IsOpen() const { return m_hFile != hFileNull; }

    UINT ReadAt(DWORD offset, void* dest, UINT count);
    BYTE ReadByteAt(DWORD offset);
    WORD ReadWordAt(DWORD offset, bool swap = false);
    DWORD ReadDwordAt(DWORD offset, bool swap = false);
    void WriteAt(DWORD offset, const void* source, UINT count);
    // The value comes first in these three, as the game always wrote them.
    void WriteByteAt(DWORD value, DWORD offset);
    void WriteWordAt(DWORD value, DWORD offset, bool swap = false);
    void WriteDwordAt(DWORD value, DWORD offset, bool swap = false);

    // Whether the root directory of a drive letter exists. The window build
    // asks the system; the host has no drives. Tests install their own.
    using DriveProbe = bool (*)(char letter);
    static DriveProbe SetDriveProbe(DriveProbe probe);
    static bool DriveRootExists(char letter);

private:
    bool OpenSearching(LPCSTR path, UINT mode);
};

// Byte order helpers shared by the readers.
inline WORD SwapWord(WORD v) { return WORD((v >> 8) | (v << 8)); }
inline DWORD SwapDword(DWORD v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
