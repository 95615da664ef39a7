/*
 * Turns the current game state into the 104-byte file header and parses one back. Writing goes
 * from the clock through Build into m_image and then to the file; reading copies the bytes into
 * the same image, checks the tag and extracts the player's text. Both paths set m_key, so one of
 * them must have run before Scramble is used on a body. The fixed offsets come from SaveFormat.h,
 * and text fields are cut at character boundaries to fit them.
 */
#include "records/SaveHeader.h"

#include "records/Daimyou.h"
#include "records/GameState.h"
#include "runtime/Arithmetic.h"
#include "runtime/GameFile.h"
#include "world/Bushou.h"
#include "world/RecordBytes.h"
#include "world/Validity.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
// Indexed without a check, so callers clamp the number to 0-9 first.
const char* const kFullWidthDigits[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
// SaveSlotRules.cpp compares descriptions with its own copy of this text, so the two must stay
// identical.
const char kUnusable[] = "這個進度無法使用。";

// Formats into exactly `width` bytes of the field (the caller's layout fixes the
// width; a longer result is cut, a shorter one padded with spaces).
void PutField(uint8_t* at, size_t width, const char* text)
{
    const size_t n = CSaveHeader::FitBig5(text, width);
    std::memset(at, ' ', width);
    std::memcpy(at, text, n);
}

// The full name of the head of the clan whose turn it is, or the no-general text.
const char* TurnHeadName(const CGameStateHandle& state)
{
    if (IsValidGameState(state)) {
        CDaimyouHandle d = state->GetTurnDaimyou();
        if (IsValidDaimyou(d) && IsValidBushou(d->GetGeneral()))
            return d->GetGeneral()->GetFullName();
    }
    return "未設定武將";
}
} // namespace

SaveClock SaveClock::Now()
{
    const std::time_t t = std::time(nullptr);
    const std::tm* tm = std::localtime(&t);
    // localtime gives null for a time it cannot convert; a fixed date then stands in.
    if (!tm)
        return SaveClock{1970, 1, 1, 0, 0, 0};
    return SaveClock{tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday, tm->tm_hour, tm->tm_min, tm->tm_sec};
}

size_t CSaveHeader::FitBig5(const char* text, size_t width)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    size_t n = 0;
    while (n < width && p[n]) {
        // A lead byte counts as two only when a byte follows, so the scan cannot step over the
        // terminator. With width 3 and two double-byte characters, n reaches 2, the next step
        // would make 4, and 2 is returned.
        const size_t step = p[n] >= 0x81 && p[n] <= 0xFE && p[n + 1] ? 2 : 1;
        if (n + step > width)
            break;
        n += step;
    }
    return n;
}

void CSaveHeader::Clear()
{
    std::memset(m_image, 0, sizeof m_image);
    std::memset(m_playerText, 0, sizeof m_playerText);
    // Scrambling with a zero key leaves the bytes as they are.
    m_key = 0;
    m_read = false;
}

void CSaveHeader::Build(const SaveClock& clock)
{
    std::memset(m_image, 0, sizeof m_image);
    CGameStateHandle state(0);
    // The clamps keep the digit index inside its table and the year within four columns.
    const int scenario = ClampInt(state->GetScenario(), 0, 3);
    const int year = ClampInt(state->GetYear(), 0, 9999);
    const int month = ClampInt(state->GetMonth(), 1, 12);

    uint8_t* d = m_image + savefile::DescriptionAt;
    char part[64];
    std::snprintf(part, sizeof part, "劇本%s　　 %s %4d年 %2d月 ", kFullWidthDigits[scenario],
                  state->IsAdvancedLevel() ? "高級" : "初級", year, month);
    // The description's 70 bytes are 28 for the position, 21 for the player's text, 20 for the
    // date and a final zero. The date text, one space plus 10, 1 and 8 characters, fills its 20
    // exactly.
    PutField(d, savefile::PlayerTextAt, part);
    PutField(d + savefile::PlayerTextAt, savefile::PlayerTextSize, m_playerText);
    std::snprintf(part, sizeof part, " %04d/%02d/%02d %02d:%02d:%02d", ClampInt(clock.year, 0, 9999),
                  ClampInt(clock.month, 1, 12), ClampInt(clock.day, 1, 31), ClampInt(clock.hour, 0, 23),
                  ClampInt(clock.minute, 0, 59), ClampInt(clock.second, 0, 59));
    const size_t dateAt = savefile::PlayerTextAt + savefile::PlayerTextSize;
    PutField(d + dateAt, savefile::DescriptionSize - 1 - dateAt, part);
    // Copied without its terminator; the zeros from the memset end the tag.
    std::memcpy(m_image, savefile::kVersionTag, sizeof savefile::kVersionTag - 1);
    WriteU32(m_image, savefile::SeedAt, savefile::kFixedSeed);
    m_key = savefile::KeyFromSeed(savefile::kFixedSeed);
}

void CSaveHeader::Write(CGameFile& file)
{
    Build(SaveClock::Now());
    file.Write(m_image, sizeof m_image);
}

bool CSaveHeader::Read(CGameFile& file)
{
    uint8_t bytes[savefile::HeaderSize] = {};
    const UINT n = file.ReadAt(0, bytes, sizeof bytes);
    return ReadImage(bytes, n);
}

bool CSaveHeader::ReadImage(const uint8_t* bytes, size_t length)
{
    std::memset(m_image, 0, sizeof m_image);
    std::memcpy(m_image, bytes, length < sizeof m_image ? length : sizeof m_image);
    m_read = true;
    // Taken before the tag is checked, so the key follows the file's seed even when false is
    // returned.
    m_key = savefile::KeyFromSeed(ReadU32(m_image, savefile::SeedAt));
    std::memset(m_playerText, 0, sizeof m_playerText);
    // The comparison ends at the tag's own terminator, so byte 14 must be zero and the bytes after
    // it do not count. Another version number fails here, yet GetVersion can still report it
    // because only the description is replaced.
    if (std::strncmp(reinterpret_cast<const char*>(m_image), savefile::kVersionTag, savefile::TagSize) != 0) {
        uint8_t* d = m_image + savefile::DescriptionAt;
        std::memset(d, 0, savefile::DescriptionSize);
        std::memcpy(d, kUnusable, sizeof kUnusable - 1);
        return false;
    }
    const uint8_t* text = m_image + savefile::DescriptionAt + savefile::PlayerTextAt;
    for (unsigned i = 0; i < savefile::PlayerTextSize && text[i]; ++i)
        m_playerText[i] = static_cast<char>(text[i]);
    return true;
}

void CSaveHeader::GetDescription(CString& out) const
{
    // The extra byte ends a description that uses all 70.
    char text[savefile::DescriptionSize + 1] = {};
    std::memcpy(text, m_image + savefile::DescriptionAt, savefile::DescriptionSize);
    out = text;
}

void CSaveHeader::SetPlayerText(const char* text)
{
    std::memset(m_playerText, 0, sizeof m_playerText);
    if (text)
        std::memcpy(m_playerText, text, FitBig5(text, savefile::PlayerTextSize));
}

void CSaveHeader::MakeDefaultPlayerText(CString& out)
{
    CGameStateHandle state(0);
    const int players = IsValidGameState(state) ? ClampInt(state->CountPlayers(), 0, 9) : 0;
    char name[17] = {};
    const char* full = TurnHeadName(state);
    std::memcpy(name, full, FitBig5(full, 16));
    char text[64];
    // In double-byte text this is 16 + 1 + 2 + 2 bytes, exactly the 21 of the field.
    std::snprintf(text, sizeof text, "%-16s %s人", name, kFullWidthDigits[players]);
    SetPlayerText(text);
    out = m_playerText;
}

int CSaveHeader::GetVersion() const
{
    if (!m_read)
        return -1;
    // Anything but two digits (an empty or zeroed header) is no version at all.
    const uint8_t tens = m_image[12], units = m_image[13];
    if (tens < '0' || tens > '9' || units < '0' || units > '9')
        return 0;
    return (tens - '0') * 10 + (units - '0');
}
