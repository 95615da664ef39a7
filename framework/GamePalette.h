#pragma once
// The palette of every picture window, with the colour scaling that fades need.
//
// The palette keeps its entries in memory, so building it from a picture,
// reading and writing palette files and the fade arithmetic run on the host;
// in the win32 build it also owns the logical palette that is selected and
// realised before drawing (GetSafeHandle).
//
// Entries 0-9 and 246-255 belong to the system: fades, animation and the
// nearest-colour search touch entries 10 to 245 only.
#include "framework/GdiTypes.h"

class CDIB;
class CFile;

constexpr int PALETTE_FIRST_USABLE = 10;
constexpr int PALETTE_LAST_USABLE = 245;

class CGamePalette {
public:
    CGamePalette();
    virtual ~CGamePalette();
    CGamePalette(const CGamePalette&) = delete;
    CGamePalette& operator=(const CGamePalette&) = delete;

    // Palette file: version 0x0300, entry count, then red, green, blue, flags.
    virtual int ReadFromFile(CFile* file);
    virtual int WriteToFile(CFile* file);

    int CreateFromPicture(const CDIB* picture);
    int CopyFrom(const CGamePalette* other);
    void SetTargetFrom(const CGamePalette* other);
    int GetEntryCount() const { return m_nEntries; }
    void SyncTargets();
    void BeginAnimation();
    // The target colours scaled by level / steps, as a DIB colour table.
    void ScaledTargets(int level, int steps, RGBQUAD* out256) const;
    void TargetTable(RGBQUAD* out256) const { ScaledTargets(1, 1, out256); }
#if VK_WIN32
    // With a memory DC its DIB colour table takes the scaled targets; without
    // one the system palette's usable entries are animated to them.
    void FadeStep(HDC memoryDC, int level, int steps);
    void EndAnimation(HDC memoryDC);
#else
    void EndAnimation();
#endif

    // Makes a palette of these entries (replacing any old one); 0 on failure.
    int CreatePalette(const LOGPALETTE* log);
    UINT GetEntries(UINT start, UINT count, PALETTEENTRY* out) const;
    UINT SetEntries(UINT start, UINT count, const PALETTEENTRY* in);
    const PALETTEENTRY* GetTargets() const { return m_targets; }
    void DeleteObject();
    // The logical palette (HPALETTE) in the win32 build; null on the host.
    void* GetSafeHandle() const { return m_hPalette; }

private:
    // The system side: create, update and animate the logical palette.
    int PlatformCreate();
    void PlatformSetEntries(UINT start, UINT count);
    void PlatformDelete();

    PALETTEENTRY m_targets[256];
    PALETTEENTRY m_entries[256];
    int m_nEntries;
    void* m_hPalette;
};

// Index (10-245) of the usable entry nearest to the colour by the sum of
// squared differences; the lowest index wins a tie.
BYTE NearestPaletteIndex(const CGamePalette* pal, int red, int green, int blue);
// The same over a plain entry table of `count` entries.
BYTE NearestPaletteIndex(const PALETTEENTRY* entries, int count, int red, int green, int blue);
