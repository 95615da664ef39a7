/*
 * Files are opened by the game's own flags, if asked by trying one drive letter after another, and
 * then accessed by a seek followed by a transfer. Wider values are built from and split into
 * single bytes, so the result does not depend on the machine's byte order. The drive probe is one
 * pointer shared by the whole program.
 */
#include "runtime/GameFile.h"

#include <cctype>
#include <cstring>
#include <string>

bool PlatformDriveRootExists(char letter);  // runtime/win/ in the window build

#ifndef VK_WIN32
bool PlatformDriveRootExists(char letter)
{
    (void)letter;
    return false;
}
#endif

namespace {
CGameFile::DriveProbe g_driveProbe = nullptr;

UINT CFileMode(UINT flags)
{
    // Reading lets others write but not read, as the game always opened.
    if (flags & kGameFileReadWrite)
        return CFile::modeReadWrite | CFile::shareExclusive;
    return CFile::modeRead | CFile::shareDenyRead;
}
}  // namespace

CGameFile::CGameFile(LPCSTR path, UINT flags) { Open(path, flags); }

CGameFile::~CGameFile() { Close(); }

// Returns the previous probe so that a caller can put it back; null restores the platform's own
// check.
CGameFile::DriveProbe CGameFile::SetDriveProbe(DriveProbe probe)
{
    DriveProbe old = g_driveProbe;
    g_driveProbe = probe;
    return old;
}

bool CGameFile::DriveRootExists(char letter)
{
    return g_driveProbe ? g_driveProbe(letter) : PlatformDriveRootExists(letter);
}

BOOL CGameFile::Open(LPCSTR path, UINT flags, CFileException* error)
{
    (void)error;
    if (!path)
        return FALSE;
    flags |= kGameFileRead;
    UINT mode = CFileMode(flags);
    // Creating is tested before searching, so with both flags set only the given path is tried.
    if (flags & kGameFileCreate)
        return CFile::Open(path, mode | CFile::modeCreate);
    if (flags & kGameFileSearch)
        return OpenSearching(path, mode);
    return CFile::Open(path, mode);
}

bool CGameFile::OpenSearching(LPCSTR path, UINT mode)
{
    size_t len = std::strlen(path);
    if (len == 0)
        return false;
    char letter = char(std::toupper(static_cast<unsigned char>(path[0])));
    // The path is first tried exactly as given, but only if its drive has a root directory.
    if (DriveRootExists(letter) && CFile::Open(path, mode))
        return true;

    std::string search = "A:";
    // The "A:" is a placeholder whose letter is replaced on each try. For "D:\x.vrd" the search
    // goes on with E to Z and then A to C, 25 letters in all.
    search += (len >= 2 && path[1] == ':') ? std::string(path + 2) : std::string(path);
    for (int tries = 1; tries < 26; ++tries) {
        letter = letter == 'Z' ? 'A' : char(letter + 1);
        if (letter < 'A' || letter > 'Z')
            letter = 'A';
        if (!DriveRootExists(letter))
            continue;
        search[0] = letter;
        if (CFile::Open(search.c_str(), mode))
            return true;
    }
    return false;
}

void CGameFile::Close()
{
    if (IsOpen())
        CFile::Close();
}

UINT CGameFile::ReadAt(DWORD offset, void* dest, UINT count)
{
    Seek(LONG(offset), begin);
    return Read(dest, count);
}

BYTE CGameFile::ReadByteAt(DWORD offset)
{
    BYTE b = 0;
    ReadAt(offset, &b, 1);
    return b;
}

WORD CGameFile::ReadWordAt(DWORD offset, bool swap)
{
    // Zeroed first because a short read leaves the rest untouched: a lone last byte 0x12 reads as
    // 0x0012, or 0x1200 with swap.
    BYTE b[2] = {0, 0};
    ReadAt(offset, b, 2);
    WORD v = WORD(b[0] | (b[1] << 8));
    return swap ? SwapWord(v) : v;
}

DWORD CGameFile::ReadDwordAt(DWORD offset, bool swap)
{
    BYTE b[4] = {0, 0, 0, 0};
    ReadAt(offset, b, 4);
    DWORD v = DWORD(b[0]) | DWORD(b[1]) << 8 | DWORD(b[2]) << 16 | DWORD(b[3]) << 24;
    return swap ? SwapDword(v) : v;
}

void CGameFile::WriteAt(DWORD offset, const void* source, UINT count)
{
    Seek(LONG(offset), begin);
    Write(source, count);
}

void CGameFile::WriteByteAt(DWORD value, DWORD offset)
{
    BYTE b = BYTE(value);
    WriteAt(offset, &b, 1);
}

void CGameFile::WriteWordAt(DWORD value, DWORD offset, bool swap)
{
    // Swapping comes before the split into bytes: 0x1234 is stored as 34 12, with swap as 12 34.
    WORD v = swap ? SwapWord(WORD(value)) : WORD(value);
    BYTE b[2] = {BYTE(v), BYTE(v >> 8)};
    WriteAt(offset, b, 2);
}

void CGameFile::WriteDwordAt(DWORD value, DWORD offset, bool swap)
{
    DWORD v = swap ? SwapDword(value) : value;
    BYTE b[4] = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
    WriteAt(offset, b, 4);
}
