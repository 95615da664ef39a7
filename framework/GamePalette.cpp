/*
 * Keeps a colour palette of up to 256 entries in two arrays: the entries in use, which go to the
 * platform palette, and the targets, full-strength colours from which dimmed tables are computed.
 * Pictures, other palettes and files are first unpacked into a stack logical palette and then pass
 * through CreatePalette, which replaces the old palette. Targets are updated separately, so they
 * can differ from the entries until SyncTargets or BeginAnimation brings them together. The
 * closing functions search the usable range for the closest colour.
 */
#include "framework/GamePalette.h"

#include "framework/DIB.h"
#include "platform/core/File.h"

#include <cstring>

CGamePalette::CGamePalette() : m_targets(), m_entries(), m_nEntries(0), m_hPalette(nullptr) {}

CGamePalette::~CGamePalette() { DeleteObject(); }

// Setting the count to zero makes GetEntries and SetEntries return 0. The targets survive, so they
// can still be scaled or applied to a later palette.
void CGamePalette::DeleteObject()
{
    PlatformDelete();
    m_nEntries = 0;
}

int CGamePalette::CreatePalette(const LOGPALETTE* log)
{
    // Checked before the old palette is dropped, so a rejected argument leaves the current one
    // intact. A failure in PlatformCreate, by contrast, leaves the object empty.
    if (!log || log->palNumEntries == 0 || log->palNumEntries > 256)
        return 0;
    DeleteObject();
    m_nEntries = log->palNumEntries;
    std::memcpy(m_entries, log->palPalEntry, sizeof(PALETTEENTRY) * m_nEntries);
    if (!PlatformCreate()) {
        m_nEntries = 0;
        return 0;
    }
    return 1;
}

UINT CGamePalette::GetEntries(UINT start, UINT count, PALETTEENTRY* out) const
{
    if (start >= static_cast<UINT>(m_nEntries))
        return 0;
    // Comparing with the remainder avoids the overflow that start + count could cause. With 256
    // entries, start 250 and count 10 give 6.
    if (count > m_nEntries - start)
        count = m_nEntries - start;
    std::memcpy(out, m_entries + start, sizeof(PALETTEENTRY) * count);
    return count;
}

UINT CGamePalette::SetEntries(UINT start, UINT count, const PALETTEENTRY* in)
{
    if (start >= static_cast<UINT>(m_nEntries))
        return 0;
    if (count > m_nEntries - start)
        count = m_nEntries - start;
    std::memcpy(m_entries + start, in, sizeof(PALETTEENTRY) * count);
    PlatformSetEntries(start, count);
    return count;
}

namespace {
// A logical palette of up to 256 entries on the stack.
struct LogPalette256 {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[256];
    const LOGPALETTE* get() const { return reinterpret_cast<const LOGPALETTE*>(this); }
};
}  // namespace

int CGamePalette::CreateFromPicture(const CDIB* picture)
{
    if (!picture || !picture->GetInfo())
        return 0;
    int colours = picture->GetColourCount();
    if (colours <= 0 || colours > 256)
        return 0;
    LogPalette256 log;
    log.palVersion = 0x300;
    log.palNumEntries = static_cast<WORD>(colours);
    const RGBQUAD* table = picture->GetInfo()->bmiColors;
    for (int i = 0; i < colours; ++i) {
        log.palPalEntry[i].peRed = table[i].rgbRed;
        log.palPalEntry[i].peGreen = table[i].rgbGreen;
        log.palPalEntry[i].peBlue = table[i].rgbBlue;
        // PC_NOCOLLAPSE asks Windows for a separate system palette slot instead of a match with an
        // existing colour; the entries at both ends may be matched.
        log.palPalEntry[i].peFlags = (i >= 10 && i <= 246) ? PC_NOCOLLAPSE : 0;
    }
    int ok = CreatePalette(log.get());
    if (ok)
        GetEntries(0, static_cast<UINT>(colours), m_targets);
    return ok;
}

int CGamePalette::CopyFrom(const CGamePalette* other)
{
    if (!other || other->m_nEntries == 0)
        return 0;
    LogPalette256 log;
    log.palVersion = 0x300;
    log.palNumEntries = static_cast<WORD>(other->m_nEntries);
    // Takes the other palette's current entries, not its targets. The stack copy also keeps the
    // colours available when other is this same object.
    other->GetEntries(0, other->m_nEntries, log.palPalEntry);
    int ok = CreatePalette(log.get());
    if (ok)
        std::memcpy(m_targets, log.palPalEntry, sizeof(PALETTEENTRY) * log.palNumEntries);
    return ok;
}

// Changes neither the entries in use nor the targets' peFlags, so a PC_RESERVED mark set by
// BeginAnimation stays.
void CGamePalette::SetTargetFrom(const CGamePalette* other)
{
    if (!other)
        return;
    PALETTEENTRY entries[256] = {};
    UINT n = other->GetEntries(0, 256, entries);
    for (UINT i = 0; i < n; ++i) {
        m_targets[i].peRed = entries[i].peRed;
        m_targets[i].peGreen = entries[i].peGreen;
        m_targets[i].peBlue = entries[i].peBlue;
    }
}

void CGamePalette::SyncTargets() { GetEntries(0, 256, m_targets); }

void CGamePalette::BeginAnimation()
{
    // Windows animates only entries marked PC_RESERVED. Writing the targets back also replaces the
    // current colours in this range with the target colours.
    for (int i = PALETTE_FIRST_USABLE; i <= PALETTE_LAST_USABLE; ++i)
        m_targets[i].peFlags = PC_RESERVED;
    SetEntries(PALETTE_FIRST_USABLE, PALETTE_LAST_USABLE - PALETTE_FIRST_USABLE + 1,
               m_targets + PALETTE_FIRST_USABLE);
}

void CGamePalette::ScaledTargets(int level, int steps, RGBQUAD* out) const
{
    if (steps <= 0)
        steps = 1;
    if (level < 0)
        level = 0;
    if (level > steps)
        level = steps;
    for (int i = 0; i < 256; ++i) {
        // Multiplying before dividing keeps precision: 100 at level 3 of 8 gives 300 / 8 = 37,
        // whereas dividing first would give 36.
        out[i].rgbRed = static_cast<BYTE>(m_targets[i].peRed * level / steps);
        out[i].rgbGreen = static_cast<BYTE>(m_targets[i].peGreen * level / steps);
        out[i].rgbBlue = static_cast<BYTE>(m_targets[i].peBlue * level / steps);
        out[i].rgbReserved = 0;
    }
}

int CGamePalette::ReadFromFile(CFile* file)
{
    if (!file)
        return 0;
    try {
        BYTE head[4];
        if (file->Read(head, 4) != 4)
            return 0;
        // Both words are stored low byte first: 00 03 00 01 means version 0x0300 and 256 entries.
        int version = head[0] | (head[1] << 8);
        int n = head[2] | (head[3] << 8);
        // A logical palette has at most 256 entries; more would overrun it.
        if (version != 0x0300 || n == 0 || n > 256)
            return 0;
        LogPalette256 log;
        log.palVersion = 0x300;
        log.palNumEntries = static_cast<WORD>(n);
        if (file->Read(log.palPalEntry, 4u * n) != 4u * n)
            return 0;
        int ok = CreatePalette(log.get());
        // A shorter palette leaves all the targets as they were; the caller can use SyncTargets to
        // copy its entries.
        if (ok && n == 256)
            std::memcpy(m_targets, log.palPalEntry, sizeof m_targets);
        return ok;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}

int CGamePalette::WriteToFile(CFile* file)
{
    if (!file || m_nEntries == 0)
        return 0;
    try {
        BYTE head[4] = {0x00, 0x03, static_cast<BYTE>(m_nEntries & 0xFF),
                        static_cast<BYTE>(m_nEntries >> 8)};
        file->Write(head, 4);
        file->Write(m_entries, 4u * m_nEntries);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return 1;
}

BYTE NearestPaletteIndex(const PALETTEENTRY* entries, int count, int red, int green, int blue)
{
    int best = PALETTE_FIRST_USABLE;
    // -1 means no candidate yet. Squared distance is enough for ranking, and the strict comparison
    // lets the lowest index win a tie. If count does not reach the usable range, the result is
    // PALETTE_FIRST_USABLE.
    long bestDistance = -1;
    int last = count - 1 < PALETTE_LAST_USABLE ? count - 1 : PALETTE_LAST_USABLE;
    for (int i = PALETTE_FIRST_USABLE; i <= last; ++i) {
        long dr = entries[i].peRed - red;
        long dg = entries[i].peGreen - green;
        long db = entries[i].peBlue - blue;
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<BYTE>(best);
}

BYTE NearestPaletteIndex(const CGamePalette* pal, int red, int green, int blue)
{
    PALETTEENTRY entries[256] = {};
    int n = pal ? static_cast<int>(pal->GetEntries(0, 256, entries)) : 0;
    return NearestPaletteIndex(entries, n, red, green, blue);
}
