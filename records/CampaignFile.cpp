#include "records/CampaignFile.h"

#include "map/MapPoint.h"
#include "map/RouteGrid.h"
#include "records/GameState.h"
#include "records/SaveFormat.h"
#include "runtime/GameFile.h"
#include "world/World.h"
#include "world/WorldFile.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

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

#if VK_SAVEFILE_SSE2
// The same sixteen bytes at a time. Eight cells are five steps, and each step
// has its own pattern of bytes: plus one for the bytes that may be none (so
// that none becomes 0), then a limit the byte may not pass; 255 for the bytes
// that carry no code.
__attribute__((target("sse2"))) bool AllCellCodesInRangeSse2(const uint8_t* cells, int count)
{
    alignas(16) uint8_t plus[80], limit[80];
    for (int i = 0; i < 80; ++i) {
        static const uint8_t kPlus[CellBytes] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 0};
        static const uint8_t kLimit[CellBytes] = {255, 255, 255, 255, 162, 64, 152, 135, 13, 255};
        plus[i] = kPlus[i % CellBytes];
        limit[i] = kLimit[i % CellBytes];
    }
    __m128i over = _mm_setzero_si128();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint8_t* p = cells + CellBytes * i;
        for (int k = 0; k < 5; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            const __m128i shifted = _mm_add_epi8(v, _mm_load_si128(reinterpret_cast<const __m128i*>(plus + 16 * k)));
            over = _mm_or_si128(over,
                                _mm_subs_epu8(shifted, _mm_load_si128(reinterpret_cast<const __m128i*>(limit + 16 * k))));
        }
    }
    const bool sound = _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
    return sound & AllCellCodesInRange(cells + CellBytes * i, count - i);
}
#endif

// The stored checksum of a record against its bytes.
unsigned StoredChecksum(const uint8_t* r, int checksumAt) { return r[checksumAt] | (r[checksumAt + 1] << 8); }

#if VK_SAVEFILE_SSE2
// savefile::Checksum, with what it decides for each record decided once for
// the block: a file holds some three thousand records.
__attribute__((target("sse2"))) bool BlockChecksumsMatchSse2(const uint8_t* r, const savefile::BlockLayout& b)
{
    for (int i = 0; i < b.records; ++i, r += b.size)
        if (savefile::ChecksumOfSum(savefile::SumBytes(r, b.size), r, b.size, b.checksumAt) !=
            StoredChecksum(r, b.checksumAt))
            return false;
    return true;
}
#endif

// True when every record of the block carries its own checksum.
bool BlockChecksumsMatch(const uint8_t* r, const savefile::BlockLayout& b)
{
#if VK_SAVEFILE_SSE2
    if (savefile::HasSse2() && b.size >= 16 && b.checksumAt + 1 < b.size)
        return BlockChecksumsMatchSse2(r, b);
#endif
    for (int i = 0; i < b.records; ++i, r += b.size)
        if (savefile::Checksum(r, b.size, b.checksumAt) != StoredChecksum(r, b.checksumAt))
            return false;
    return true;
}

// The cells with an edge that leads off the map, the only ones whose edges
// need a look.
const std::vector<int>& BorderCells()
{
    static const std::vector<int> cells = [] {
        std::vector<int> out;
        const uint8_t* offMap = RouteOffMapEdges();
        for (int i = 0; i < CMapPoint::CellCount; ++i)
            if (offMap[i])
                out.push_back(i);
        return out;
    }();
    return cells;
}

// No crossable edge may lead off the map.
bool CellEdgesOnMap(const uint8_t* cells)
{
    const uint8_t* offMap = RouteOffMapEdges();
    unsigned off = 0;
    for (int i : BorderCells())
        off |= cells[CellBytes * i + 2] & offMap[i] & 0xFu;
    return off == 0;
}

std::string TempPathBeside(const char* path)
{
    const std::filesystem::path target(path);
    return (target.parent_path() / savefile::kTempName).string();
}
} // namespace

CCampaignImage::CCampaignImage() = default;
CCampaignImage::~CCampaignImage() = default;

bool CCampaignImage::CheckBody(const uint8_t* body, int scenario, CString& status)
{
    using savefile::kBlocks;
    for (int k = 0; k < savefile::BlockCount; ++k) {
        const savefile::BlockLayout& b = kBlocks[k];
        if (b.checksumAt >= 0 && !BlockChecksumsMatch(body + b.bodyOffset, b)) {
            status = savefile::kDamaged;
            return false;
        }
    }
    const uint8_t* state = body + kBlocks[savefile::GameState].bodyOffset;
    if (!CGameState::CheckRecord(state)) {
        status = savefile::kDamaged;
        return false;
    }
    const savefile::BlockLayout& cells = kBlocks[savefile::MapCells];
    const uint8_t* c = body + cells.bodyOffset;
#if VK_SAVEFILE_SSE2
    const bool codes = savefile::HasSse2() ? AllCellCodesInRangeSse2(c, cells.records) : AllCellCodesInRange(c, cells.records);
#else
    const bool codes = AllCellCodesInRange(c, cells.records);
#endif
    if (!codes || !CellEdgesOnMap(c)) {
        status = savefile::kDamaged;
        return false;
    }
    if (scenario != AnyScenario && state[savefile::StateScenarioAt] != scenario) {
        status = savefile::kScenarioDiffers;
        return false;
    }
    return true;
}

bool CCampaignImage::Accept(const uint8_t* header, std::unique_ptr<uint8_t[]> body, int scenario, CString& status)
{
    m_header.Clear();
    if (!m_header.ReadImage(header, savefile::HeaderSize)) {
        m_header.GetDescription(status);
        return false;
    }
    m_header.Scramble(body.get(), savefile::BodySize);
    if (!CheckBody(body.get(), scenario, status))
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
    if (!LoadWorldBody(world, m_body.get(), progress))
        return false;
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
    // Every byte is set: reserved bytes are written as zero.
    std::unique_ptr<uint8_t[]> body(new (std::nothrow) uint8_t[savefile::BodySize]());
    if (!body) {
        status = savefile::kNoMemory;
        return false;
    }
    SaveWorldBody(world, body.get(), progress);

    const std::string temp = TempPathBeside(path);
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
        SetErrorText(e, status);
        file.Abort();
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        CFileException e(CFileException::accessDenied, -1, path);
        char text[501] = {};
        e.GetErrorMessage(text, sizeof text);
        status = text;
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    return true;
}
