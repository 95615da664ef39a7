#include "records/CampaignFile.h"

#include "map/MapCell.h"

#include "records/GameState.h"
#include "records/SaveFormat.h"
#include "records/SavedLinks.h"
#include "runtime/GameFile.h"
#include "world/World.h"
#include "world/WorldFile.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <process.h>
#define VK_GETPID _getpid
#else
#include <unistd.h>
#define VK_GETPID getpid
#endif

namespace savefile {
const char kCannotOpen[] = "無法打開[%s]檔案。";
const char kWrongLength[] = "檔案的長度不同，也許數據損壞。";
const char kNoMemory[] = "無法確保記憶體。";
const char kDamaged[] = "數據可能已損壞，\n如果重新安裝後還出現同樣問題，\n請聯絡Tervane企業服務部。\n（詳見遊戲手冊末頁「軟體售後服務」）";
const char kScenarioDiffers[] = "劇本序號不同。";
const char kCannotCreate[] = "無法製作[%s]檔案。";
const char kSaved[] = "儲存完畢。";
const char kTempName[] = "SaveTemp.VRD";
} // namespace savefile

namespace {
// The system's text for a file error, at most 500 characters.
void SetErrorText(CFileException* e, CString& status)
{
    char text[501] = {};
    e->GetErrorMessage(text, sizeof text);
    status = text;
    e->Delete();
}

// Bytes of a map cell's record.
enum { CellBytes = 10 };

// The blocks lie in file order without gaps, the game state and the map's
// cells last, and only those two carry no checksum: the one-pass check below
// covers every byte of the body exactly once.
constexpr bool BlocksTileTheBody()
{
    uint32_t end = 0;
    for (const savefile::BlockLayout& b : savefile::kBlocks) {
        if (b.bodyOffset != end)
            return false;
        end += static_cast<uint32_t>(b.records) * static_cast<uint32_t>(b.size);
    }
    for (int k = 0; k < savefile::GameState; ++k)
        if (savefile::kBlocks[k].checksumAt < 0 || savefile::kBlocks[k].bodyOffset % 4 != 0)
            return false;
    return end == savefile::BodySize && savefile::MapCells == savefile::BlockCount - 1
           && savefile::GameState == savefile::MapCells - 1 && savefile::kBlocks[savefile::GameState].checksumAt < 0
           && savefile::kBlocks[savefile::MapCells].checksumAt < 0
           && savefile::kBlocks[savefile::MapCells].bodyOffset % 4 == 0
           && savefile::kBlocks[savefile::MapCells].size == CellBytes;
}
static_assert(BlocksTileTheBody(), "the body's blocks are laid out as the load's check expects");

// Codes a map cell may carry: a terrain row, a province or none, a castle-site
// code, a construction object and a road piece (the last three or none).
bool CellCodesInRange(const uint8_t* cell)
{
    const unsigned terrain = cell[4], province = cell[5], site = cell[6], object = cell[7], road = cell[8];
    return (terrain <= 162) & ((province < 64) | (province == 255)) & ((site <= 151) | (site == 255))
           & ((object <= 134) | (object == 255)) & ((road <= 12) | (road == 255));
}

// The codes of every cell of the map, checked on each load: true when all are
// in range. Written without branches, as almost every cell passes.
bool AllCellCodesInRange(const uint8_t* cells, int count)
{
    bool sound = true;
    for (int i = 0; i < count; ++i)
        sound &= CellCodesInRange(cells + CellBytes * i);
    return sound;
}

// The stored checksum of a record against its bytes.
unsigned StoredChecksum(const uint8_t* r, int checksumAt) { return r[checksumAt] | (r[checksumAt + 1] << 8); }

// True when every record of the block carries its own checksum.
bool BlockChecksumsMatch(const uint8_t* r, const savefile::BlockLayout& b)
{
    for (int i = 0; i < b.records; ++i, r += b.size)
        if (savefile::Checksum(r, b.size, b.checksumAt) != StoredChecksum(r, b.checksumAt))
            return false;
    return true;
}

enum class Verdict { Sound, Damaged, OtherScenario };

// The checks after the records' checksums and the cells' codes (`sound` when
// those passed): the game state's values, the scenario. An edge bit that
// leads off the map is harmless (the route search never crosses it) and
// files the game must read carry it, so it is no damage.
Verdict FinishCheck(const uint8_t* body, bool sound, int scenario)
{
    const uint8_t* state = body + savefile::kBlocks[savefile::GameState].bodyOffset;
    if (!sound || !CGameState::CheckRecord(state) || !SavedLinksAgree(body))
        return Verdict::Damaged;
    if (scenario != CCampaignImage::AnyScenario && state[savefile::StateScenarioAt] != scenario)
        return Verdict::OtherScenario;
    return Verdict::Sound;
}

// Every check of an unscrambled body, one block after another.
Verdict CheckPlainBody(const uint8_t* body, int scenario)
{
    bool sound = true;
    for (const savefile::BlockLayout& b : savefile::kBlocks)
        if (b.checksumAt >= 0)
            sound = sound && BlockChecksumsMatch(body + b.bodyOffset, b);
    const savefile::BlockLayout& cells = savefile::kBlocks[savefile::MapCells];
    sound = sound && AllCellCodesInRange(body + cells.bodyOffset, cells.records);
    return FinishCheck(body, sound, scenario);
}

#if VK_SAVEFILE_SSE2
// The load's own pass: the body unscrambled in place, sixteen bytes at a time,
// and every check made on the bytes while they are at hand, so that each byte
// is loaded once. The checks are those of CheckPlainBody.

// Sixteen bytes of a mask.
struct alignas(16) Mask16 {
    uint8_t b[16];
};

// The key for sixteen bytes from `shift` bytes into a word on.
__attribute__((target("sse2"))) __m128i KeyFrom(uint32_t key, int shift)
{
    return _mm_set1_epi32(static_cast<int>(shift ? key >> (8 * shift) | key << (32 - 8 * shift) : key));
}

// The bytes of the sixteen from record byte `start` on that count toward the
// record's sum: those from `from` on, less the checksum field at `at`.
constexpr Mask16 SumMask(int start, int from, int at)
{
    Mask16 m{};
    for (int j = 0; j < 16; ++j)
        m.b[j] = start + j >= from && start + j != at && start + j != at + 1 ? 0xFF : 0;
    return m;
}

constexpr bool HoldsField(int start, int at) { return at + 1 >= start && at < start + 16; }

// Where a record's stored checksum is taken from: the whole sixteen that
// holds it, else the last sixteen, as one of the eight words of either; -1
// where it is not such a word.
constexpr int FieldWord(int start, int at) { return at >= start && at + 1 < start + 16 && (at - start) % 2 == 0 ? (at - start) / 2 : -1; }

// Sixteen whole bytes of a record at `C`, unscrambled, stored and added up.
template <int Size, int At, int C>
__attribute__((target("sse2"), always_inline)) inline __m128i UnscrambleSixteen(uint8_t* r, __m128i key, __m128i sums,
                                                                               unsigned& stored)
{
    __m128i* q = reinterpret_cast<__m128i*>(r + 16 * C);
    __m128i v = _mm_xor_si128(_mm_loadu_si128(q), key);
    _mm_storeu_si128(q, v);
    if constexpr (HoldsField(16 * C, At)) {
        // A named constant: unoptimised, the intrinsic is a macro whose
        // selector must be a literal, not a constant call.
        constexpr int kWord = FieldWord(16 * C, At);
        if constexpr (kWord >= 0)
            stored = static_cast<unsigned>(_mm_extract_epi16(v, kWord));
        static constexpr Mask16 kKeep = SumMask(16 * C, 0, At);
        v = _mm_and_si128(v, _mm_load_si128(reinterpret_cast<const __m128i*>(kKeep.b)));
    }
    return _mm_add_epi64(sums, _mm_sad_epu8(v, _mm_setzero_si128()));
}

// Every record of a block, its checksum against its bytes: the whole
// sixteens, then the last sixteen bytes, taken before the sixteens are stored
// and counted only past them. A record's sum stays below the modulus, so the
// sum is the checksum.
template <int Size, int At, int... C>
__attribute__((target("sse2"))) bool UnscrambleRecords(uint8_t* r, int records, const __m128i* keys,
                                                       std::integer_sequence<int, C...>)
{
    static_assert(Size >= 16 && At >= 0 && At + 1 < Size && 255 * Size < 54321, "a record of the load's pass");
    constexpr int Whole = Size / 16, Last = Size - 16;
    constexpr bool InWhole = At / 16 < Whole && FieldWord(At / 16 * 16, At) >= 0;
    int shift = 0;
    for (int i = 0; i < records; ++i, r += Size) {
        __m128i last = _mm_setzero_si128();
        if constexpr (Size % 16 != 0)
            last = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + Last)), keys[(shift + Size) & 3]);
        __m128i sums = _mm_setzero_si128();
        unsigned stored = 0;
        ((sums = UnscrambleSixteen<Size, At, C>(r, keys[shift], sums, stored)), ...);
        if constexpr (Size % 16 != 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(r + Last), last);
            constexpr int kLastWord = FieldWord(Last, At);
            if constexpr (!InWhole && kLastWord >= 0)
                stored = static_cast<unsigned>(_mm_extract_epi16(last, kLastWord));
            static constexpr Mask16 kKeep = SumMask(Last, 16 * Whole, At);
            last = _mm_and_si128(last, _mm_load_si128(reinterpret_cast<const __m128i*>(kKeep.b)));
            sums = _mm_add_epi64(sums, _mm_sad_epu8(last, _mm_setzero_si128()));
        }
        if constexpr (!InWhole && FieldWord(Last, At) < 0)
            stored = StoredChecksum(r, At);
        const unsigned sum = static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        if (sum != stored)
            return false;
        shift = (shift + Size) & 3;
    }
    return true;
}

template <int K>
__attribute__((target("sse2"))) bool UnscrambleBlock(uint8_t* body, const __m128i* keys)
{
    constexpr savefile::BlockLayout b = savefile::kBlocks[K];
    return UnscrambleRecords<b.size, b.checksumAt>(body + b.bodyOffset, b.records, keys,
                                                   std::make_integer_sequence<int, b.size / 16>());
}

template <int... K>
__attribute__((target("sse2"))) bool UnscrambleRecordBlocks(uint8_t* body, uint32_t key, std::integer_sequence<int, K...>)
{
    const __m128i keys[4] = {KeyFrom(key, 0), KeyFrom(key, 1), KeyFrom(key, 2), KeyFrom(key, 3)};
    return (UnscrambleBlock<K>(body, keys) && ...);
}

// The map's cells eight at a time, five sixteens with a pattern each: plus one
// for the bytes that may be none (so that none becomes 0), then a limit the
// byte may not pass; 255 for the bytes that carry no code.
struct CellPatterns {
    Mask16 plus[5], limit[5];
};
constexpr CellPatterns MakeCellPatterns()
{
    const uint8_t plus[CellBytes] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 0};
    const uint8_t limit[CellBytes] = {255, 255, 255, 255, 162, 64, 152, 135, 13, 255};
    CellPatterns p{};
    for (int i = 0; i < 80; ++i) {
        p.plus[i / 16].b[i % 16] = plus[i % CellBytes];
        p.limit[i / 16].b[i % 16] = limit[i % CellBytes];
    }
    return p;
}

__attribute__((target("sse2"), noinline)) bool UnscrambleCells(uint8_t* cells, int count, uint32_t key)
{
    static constexpr CellPatterns kPattern = MakeCellPatterns();
    const __m128i* plus = reinterpret_cast<const __m128i*>(kPattern.plus);
    const __m128i* limit = reinterpret_cast<const __m128i*>(kPattern.limit);
    // Eight cells are a whole number of words: every sixteen starts on one.
    const __m128i k = KeyFrom(key, 0);
    __m128i over = _mm_setzero_si128();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i* p = reinterpret_cast<__m128i*>(cells + CellBytes * i);
#pragma GCC unroll 5
        for (int s = 0; s < 5; ++s) {
            const __m128i v = _mm_xor_si128(_mm_loadu_si128(p + s), k);
            _mm_storeu_si128(p + s, v);
            over = _mm_or_si128(over, _mm_subs_epu8(_mm_add_epi8(v, _mm_load_si128(plus + s)), _mm_load_si128(limit + s)));
        }
    }
    // The cells past the last eight end the body: a part word there stays as
    // the whole body's scrambling leaves it.
    uint8_t* rest = cells + CellBytes * i;
    savefile::Scramble(rest, static_cast<size_t>(CellBytes * (count - i)), key);
    const bool sound = _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
    return sound & AllCellCodesInRange(rest, count - i);
}

__attribute__((target("sse2"))) Verdict UnscrambleAndCheckSse2(uint8_t* body, uint32_t key, int scenario)
{
    using savefile::kBlocks;
    if (!UnscrambleRecordBlocks(body, key, std::make_integer_sequence<int, savefile::GameState>()))
        return Verdict::Damaged;
    const savefile::BlockLayout& state = kBlocks[savefile::GameState];
    savefile::Scramble(body + state.bodyOffset, static_cast<size_t>(state.size), key);
    const savefile::BlockLayout& cells = kBlocks[savefile::MapCells];
    const bool sound = UnscrambleCells(body + cells.bodyOffset, cells.records, key);
    return FinishCheck(body, sound, scenario);
}
#endif

// The body unscrambled in place and checked.
Verdict UnscrambleAndCheck(uint8_t* body, uint32_t key, int scenario)
{
#if VK_SAVEFILE_SSE2
    if (savefile::HasSse2())
        return UnscrambleAndCheckSse2(body, key, scenario);
#endif
    savefile::Scramble(body, savefile::BodySize, key);
    return CheckPlainBody(body, scenario);
}

// The refusal text of a verdict; false unless sound.
bool TakeVerdict(Verdict v, CString& status)
{
    if (v == Verdict::Damaged)
        status = savefile::kDamaged;
    else if (v == Verdict::OtherScenario)
        status = savefile::kScenarioDiffers;
    return v == Verdict::Sound;
}

} // namespace

// The target's own name and the process's, so that two saves into one folder
// at once, from one program or two, never write the same temporary file.
std::string SaveTempPath(const char* path)
{
    return std::string(path) + "." + std::to_string(static_cast<long>(VK_GETPID())) + ".tmp";
}

CCampaignImage::CCampaignImage() = default;
CCampaignImage::~CCampaignImage() = default;

bool CCampaignImage::CheckBody(const uint8_t* body, int scenario, CString& status)
{
    return TakeVerdict(CheckPlainBody(body, scenario), status);
}

bool CCampaignImage::Accept(const uint8_t* header, std::unique_ptr<uint8_t[]> body, int scenario, CString& status)
{
    m_header.Clear();
    if (!m_header.ReadImage(header, savefile::HeaderSize)) {
        m_header.GetDescription(status);
        return false;
    }
    if (!TakeVerdict(UnscrambleAndCheck(body.get(), m_header.GetKey(), scenario), status))
        return false;
    m_body = std::move(body);
    return true;
}

bool CCampaignImage::Take(const uint8_t* bytes, size_t length, int scenario, CString& status)
{
    m_body.reset();
    if (length != savefile::FileSize) {
        status = savefile::kWrongLength;
        return false;
    }
    std::unique_ptr<uint8_t[]> body(new (std::nothrow) uint8_t[savefile::BodySize]);
    if (!body) {
        status = savefile::kNoMemory;
        return false;
    }
    std::memcpy(body.get(), bytes + savefile::HeaderSize, savefile::BodySize);
    return Accept(bytes, std::move(body), scenario, status);
}

// The body is read straight into its own buffer.
bool CCampaignImage::Read(const char* path, int scenario, CString& status)
{
    m_body.reset();
    CGameFile file;
    if (!file.Open(path, kGameFileRead)) {
        status.Format(savefile::kCannotOpen, path);
        return false;
    }
    uint8_t header[savefile::HeaderSize];
    std::unique_ptr<uint8_t[]> body;
    try {
        if (file.GetLength() != savefile::FileSize) {
            status = savefile::kWrongLength;
            return false;
        }
        body.reset(new (std::nothrow) uint8_t[savefile::BodySize]);
        if (!body) {
            status = savefile::kNoMemory;
            return false;
        }
        if (file.ReadAt(0, header, savefile::HeaderSize) != savefile::HeaderSize
            || file.Read(body.get(), savefile::BodySize) != savefile::BodySize) {
            status = savefile::kWrongLength;
            return false;
        }
        file.Close();
    } catch (CFileException* e) {
        SetErrorText(e, status);
        return false;
    }
    return Accept(header, std::move(body), scenario, status);
}

bool CCampaignImage::Apply(CWorld& world, CWorldBodyProgress* progress) const
{
    if (!m_body)
        return false;
    world.Reset();
    if (!LoadCheckedWorldBody(world, m_body.get(), progress))
        return false;
    // The checks took every cell's codes, terrain rows among them.
    CMapCell::NoteMapOfKnownTerrain();
    CString text;
    m_header.GetPlayerText(text);
    CGameStateHandle state;
    world.GetGameState(0, state);
    state->SetPlayerText(text);
    return true;
}

bool WriteCampaignFile(CWorld& world, const char* path, const char* playerText, CString& status,
                       CWorldBodyProgress* progress)
{
    // Not cleared: every record sets each of its bytes, reserved ones as zero.
    std::unique_ptr<uint8_t[]> body(new (std::nothrow) uint8_t[savefile::BodySize]);
    if (!body) {
        status = savefile::kNoMemory;
        return false;
    }
    SaveWorldBody(world, body.get(), progress);

    const std::string temp = SaveTempPath(path);
    CGameFile file;
    if (!file.Open(temp.c_str(), kGameFileCreate | kGameFileReadWrite)) {
        status.Format(savefile::kCannotCreate, path);
        return false;
    }
    try {
        CSaveHeader header;
        header.SetPlayerText(playerText);
        header.Write(file);
        header.Scramble(body.get(), savefile::BodySize);
        file.Write(body.get(), savefile::BodySize);
        file.Flush();
        file.Close();
    } catch (CFileException* e) {
        // The player saved into a slot: a full disk or any other write error
        // names that slot, not the temporary file beside it.
        e->Delete();
        status.Format(savefile::kCannotCreate, path);
        file.Abort();
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        status.Format(savefile::kCannotCreate, path);
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    return true;
}
#undef VK_GETPID
