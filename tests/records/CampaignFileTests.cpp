// Scenario and saved-game files: the kit's scenario through a load and a save,
// every refusal with its text and the running campaign left as it was, the
// header, the scrambling and saves that fail.
#include "records/CampaignFile.h"
#include "map/MapPoint.h"
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "runtime/GameFile.h"
#include "runtime/Random.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldFile.h"
#include "tools/kit/CampaignKit.h"
#include "world/HandleLists.h"
#include "world/RecordBytes.h"
#include "world/WorldFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
using S = kit::SmallIds;

std::vector<uint8_t> Body(CWorld& w)
{
    std::vector<uint8_t> body(savefile::BodySize, 0);
    SaveWorldBody(w, body.data());
    return body;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The first differing byte with its block and record, or the empty text.
std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        for (int k = savefile::BlockCount - 1; k >= 0; --k) {
            const savefile::BlockLayout& l = savefile::kBlocks[k];
            if (i >= l.bodyOffset)
                return std::string(l.name) + " record " + std::to_string((i - l.bodyOffset) / l.size) + " byte "
                       + std::to_string((i - l.bodyOffset) % l.size) + ": " + std::to_string(a[i]) + " then "
                       + std::to_string(b[i]);
        }
    }
    return "";
}

// A campaign in play, and a folder to load from.
class CampaignFileTest : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }

    std::string Put(const std::vector<uint8_t>& bytes, const char* name = "SAVEDA01.VRD")
    {
        const std::string path = dir.Path(name);
        WriteBytes(path, bytes);
        return path;
    }
    std::string PutScenario(const kit::CampaignFile& f, const char* name = "SAVEDA01.VRD")
    {
        return Put(kit::WriteCampaignFile(f), name);
    }

    WorldBuilder b;
    TempDir dir;
};
} // namespace

TEST_F(CampaignFileTest, KitScenarioLoadsWholeAndSavesTheSameBody)
{
    const kit::CampaignFile scenario = kit::SmallScenario(1);
    const std::string path = PutScenario(scenario, "SCEDA01.VRD");

    CCampaignImage image;
    CString status;
    ASSERT_TRUE(image.Read(path.c_str(), 1, status)) << static_cast<const char*>(status);
    ASSERT_TRUE(image.Apply(b.World()));

    // The units came back from the generals' records as they were.
    CUnitList units;
    b.World().CopyUnitList(units);
    ASSERT_EQ(3, static_cast<int>(units.GetCount()));
    EXPECT_TRUE(units.GetHead()->IsGundanUnit()) << "corps first";
    struct Expected {
        int id, kind, x, y, facing;
        std::vector<int> members;
    };
    const Expected expected[] = {
        {S::CorpsA, 12, 42, 60, 2, {S::RetainerA, S::SoldierA}},
        {S::SecondCorpsA, 12, 44, 62, 1, {S::CaptainA}},
        {S::WorkUnitB, 11, 150, 82, 0, {S::RetainerB}},
    };
    for (const Expected& e : expected) {
        CUnitHandle u;
        b.World().GetUnit(e.id, u);
        ASSERT_TRUE(IsValidUnit(u)) << "unit " << e.id;
        EXPECT_EQ(e.kind, u->GetTypeId()) << "unit " << e.id;
        EXPECT_TRUE(u->GetPosition() == CMapPoint(e.x, e.y)) << "unit " << e.id;
        EXPECT_EQ(e.facing, u->GetDirection()) << "unit " << e.id;
        CBushouList members;
        u->GetMembers(members);
        std::vector<int> ids;
        for (POSITION pos = members.GetHeadPosition(); pos;)
            ids.push_back(members.GetNext(pos)->GetId());
        EXPECT_EQ(e.members, ids) << "unit " << e.id << " keeps its members in order, commander first";
    }
    CUnitList chain;
    CShiroHandle(S::CastleA)->GetUnits(chain);
    std::vector<int> chainIds;
    for (POSITION pos = chain.GetHeadPosition(); pos;)
        chainIds.push_back(chain.GetNext(pos)->GetId());
    EXPECT_EQ((std::vector<int>{S::SecondCorpsA, S::CorpsA}), chainIds) << "the castle's unit chain keeps its order";
    EXPECT_TRUE(CDaimyouHandle(S::ClanA)->HasCastle(CShiroHandle(S::BranchA)));
    EXPECT_STREQ("織田信長", CDaimyouHandle(S::ClanA)->GetGeneral()->GetFullName());
    CGameStateHandle state(0);
    EXPECT_EQ(1560, state->GetYear());
    EXPECT_EQ(5, state->GetMonth());
    EXPECT_TRUE(state->GetTurnDaimyou().IsEqual(CDaimyouHandle(S::ClanA)));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World())) << "the loaded campaign is consistent";

    // Saving writes the body the kit wrote (the random seed's low word aside,
    // which the kit leaves 0).
    CRandomSeedScope seed(0x50000);
    const std::string saved = dir.Path("SAVEDA02.VRD");
    ASSERT_TRUE(WriteCampaignFile(b.World(), saved.c_str(), "織田信長", status)) << static_cast<const char*>(status);
    kit::CampaignFile back;
    std::string error;
    ASSERT_TRUE(kit::ReadCampaignFile(ReadBytes(saved), back, error)) << error;
    EXPECT_EQ("", Difference(scenario.body, back.body));
    EXPECT_EQ(savefile::kFixedSeed, back.seed);
    EXPECT_FALSE(std::filesystem::exists(SaveTempPath(saved.c_str())));
}

// A save fills a body it does not clear first: every byte is some record's.
TEST_F(CampaignFileTest, SavingSetsEveryByteOfTheBody)
{
    std::vector<uint8_t> zeros(savefile::BodySize, 0), ones(savefile::BodySize, 0xFF);
    SaveWorldBody(b.World(), zeros.data());
    SaveWorldBody(b.World(), ones.data());
    EXPECT_EQ("", Difference(zeros, ones));
}

// A file's load takes the record checksums as checked, since the file's
// checks found them sound; a plain load of a body still sums every record,
// also after a file's load, and reports a record of any block that is damaged.
TEST_F(CampaignFileTest, OnlyAFilesLoadTakesTheRecordChecksumsAsChecked)
{
    const std::string path = PutScenario(kit::SmallScenario(1), "SCEDA01.VRD");
    CCampaignImage image;
    CString status;
    ASSERT_TRUE(image.Read(path.c_str(), 1, status)) << static_cast<const char*>(status);
    ASSERT_TRUE(image.Apply(b.World()));
    const std::vector<uint8_t> sound = Body(b.World());
    for (int k = 0; k < savefile::GameState; ++k) {
        std::vector<uint8_t> body = sound;
        body[savefile::kBlocks[k].bodyOffset + savefile::kBlocks[k].size + 3] ^= 0x10;
        EXPECT_FALSE(LoadWorldBody(b.World(), body.data())) << savefile::kBlocks[k].name << " record 1 damaged";
    }
    EXPECT_TRUE(LoadWorldBody(b.World(), sound.data()));
}

TEST_F(CampaignFileTest, EveryRefusalShowsItsTextAndChangesNothing)
{
    const kit::CampaignFile good = kit::SmallScenario(2);
    const std::vector<uint8_t> goodBytes = kit::WriteCampaignFile(good);
    const std::string damaged = "數據可能已損壞，\n如果重新安裝後還出現同樣問題，\n請聯絡Tervane企業服務部。\n（詳見遊戲手冊末頁「軟體售後服務」）";
    char cannotOpen[128];
    std::snprintf(cannotOpen, sizeof cannotOpen, "無法打開[%s]檔案。", dir.Path("missing.VRD").c_str());

    // A record of the body changed and resealed (or not).
    auto withBody = [&](void (*change)(kit::CampaignFile&), bool seal) {
        kit::CampaignFile f = good;
        change(f);
        if (seal)
            kit::SealChecksums(f);
        return kit::WriteCampaignFile(f);
    };
    struct Row {
        std::string what;
        std::vector<uint8_t> bytes;
        int scenario;
        std::string text;
    };
    std::vector<uint8_t> shortFile(goodBytes.begin(), goodBytes.end() - 1);
    std::vector<uint8_t> longFile = goodBytes;
    longFile.push_back(0);
    std::vector<uint8_t> version13 = goodBytes;
    version13.at(13) = '3';
    std::vector<Row> rows = {
        {"497107 bytes", shortFile, CCampaignImage::AnyScenario, "檔案的長度不同，也許數據損壞。"},
        {"497109 bytes", longFile, CCampaignImage::AnyScenario, "檔案的長度不同，也許數據損壞。"},
        {"version 13", version13, CCampaignImage::AnyScenario, "這個進度無法使用。"},
        {"another scenario", goodBytes, 1, "劇本序號不同。"},
        {"month 0", withBody([](kit::CampaignFile& f) { f.Record(savefile::GameState, 0)[savefile::StateMonthAt] = 0; }, false),
         CCampaignImage::AnyScenario, damaged},
        {"month 13", withBody([](kit::CampaignFile& f) { f.Record(savefile::GameState, 0)[savefile::StateMonthAt] = 13; }, false),
         CCampaignImage::AnyScenario, damaged},
        {"scenario 4",
         withBody([](kit::CampaignFile& f) { f.Record(savefile::GameState, 0)[savefile::StateScenarioAt] = 4; }, false),
         CCampaignImage::AnyScenario, damaged},
        {"terrain 163", withBody([](kit::CampaignFile& f) { f.Record(savefile::MapCells, 500)[4] = 163; }, false),
         CCampaignImage::AnyScenario, damaged},
        {"province 64", withBody([](kit::CampaignFile& f) { f.Record(savefile::MapCells, 500)[5] = 64; }, false),
         CCampaignImage::AnyScenario, damaged},
        {"site 152", withBody([](kit::CampaignFile& f) { f.Record(savefile::MapCells, 500)[6] = 152; }, false),
         CCampaignImage::AnyScenario, damaged},
    };
    // One changed byte in each checksummed block: the first byte of its first
    // record (the stored checksum itself where the field leads the record), the
    // last byte of its last.
    for (int k = 0; k < savefile::BlockCount; ++k) {
        if (savefile::kBlocks[k].checksumAt < 0)
            continue;
        const int last = savefile::kBlocks[k].records - 1;
        for (int record : {0, last}) {
            kit::CampaignFile f = good;
            f.Record(k, record)[record == 0 ? 0 : savefile::kBlocks[k].size - 1] ^= 0x40;
            rows.push_back({std::string(savefile::kBlocks[k].name) + " record " + std::to_string(record),
                            kit::WriteCampaignFile(f), CCampaignImage::AnyScenario, damaged});
        }
    }

    const std::vector<uint8_t> before = Body(b.World());
    {
        CCampaignImage image;
        CString status;
        EXPECT_FALSE(image.Read(dir.Path("missing.VRD").c_str(), CCampaignImage::AnyScenario, status));
        EXPECT_STREQ(cannotOpen, status);
    }
    for (const Row& row : rows) {
        const std::string path = Put(row.bytes);
        CCampaignImage image;
        CString status;
        EXPECT_FALSE(image.Read(path.c_str(), row.scenario, status)) << row.what;
        EXPECT_EQ(row.text, std::string(status)) << row.what;
        EXPECT_FALSE(image.Apply(b.World())) << row.what << ": a refused image applies nothing";
        EXPECT_EQ("", Difference(before, Body(b.World()))) << row.what << ": the running campaign changed";
    }
    EXPECT_TRUE(IsValidBushou(b.odaHead)) << "the campaign is still in play";
}

// Links between records that disagree, each changed in a saved game and the
// records resealed as a save editor would: every one is refused as damaged
// and the running campaign stays as it was.
TEST_F(CampaignFileTest, ASavedGameWhoseLinksDisagreeIsRefused)
{
    CNaiseiUnitHandle works = b.AddWorkUnit(b.takedaMain, {b.takedaRetainer}, 81, 44);
    ASSERT_TRUE(IsValidNaiseiUnit(works));
    const std::string saved = dir.Path("SAVEDA05.VRD");
    CString status;
    ASSERT_TRUE(WriteCampaignFile(b.World(), saved.c_str(), "x", status)) << static_cast<const char*>(status);
    kit::CampaignFile good;
    std::string error;
    ASSERT_TRUE(kit::ReadCampaignFile(ReadBytes(saved), good, error)) << error;
    const unsigned corps = static_cast<unsigned>(ToUnitHandle(b.odaCorps)->GetId());
    const unsigned none = 0xFFFF;
    // Offsets of a general's record: flag word F, castle, unit, next in the chain.
    enum { FlagF = 42, Castle = 86, Unit = 88, Next = 94 };
    struct Row {
        const char* what;
        std::function<void(kit::CampaignFile&)> change;
    };
    auto set = [](kit::CampaignFile& f, int id, int at, unsigned v) { WriteU16(f.Record(savefile::Generals, id), at, v); };
    const Row rows[] = {
        {"a general names a corps that does not list him", [&](kit::CampaignFile& f) { set(f, 11, Unit, corps); }},
        {"a castle's chain of generals cut", [&](kit::CampaignFile& f) { set(f, 10, Next, none); }},
        {"a general made commander of a unit that does not list him",
         [&](kit::CampaignFile& f) {
             set(f, 20, Unit, corps);
             set(f, 20, FlagF, ReadU16(f.Record(savefile::Generals, 20), FlagF) | 0x8000);
         }},
        {"a unit's member left out of its chain", [&](kit::CampaignFile& f) { set(f, 15, Next, none); }},
        {"a unit's member names another castle", [&](kit::CampaignFile& f) { set(f, 16, Castle, 1); }},
        {"a unit chained by a castle its commander does not name",
         [&](kit::CampaignFile& f) {
             set(f, 15, Castle, 1);
             set(f, 16, Castle, 1);
         }},
        {"a castle chains a unit nobody commands",
         [&](kit::CampaignFile& f) { WriteU16(f.Record(savefile::Shiro, 1), 20, 999); }},
        {"a castle's chain runs on into another's", [&](kit::CampaignFile& f) { set(f, 21, Next, 13); }},
        {"a castle's chain loops", [&](kit::CampaignFile& f) { set(f, 12, Next, 10); }},
        {"a chain names a general not in play", [&](kit::CampaignFile& f) { set(f, 12, Next, 700); }},
    };

    // The campaign in play differs from the file.
    b.odaHead->SetMerit(77);
    const std::vector<uint8_t> before = Body(b.World());
    for (const Row& row : rows) {
        kit::CampaignFile f = good;
        row.change(f);
        kit::SealChecksums(f);
        const std::string path = Put(kit::WriteCampaignFile(f));
        CCampaignImage image;
        EXPECT_FALSE(image.Read(path.c_str(), CCampaignImage::AnyScenario, status)) << row.what;
        EXPECT_EQ(std::string(savefile::kDamaged), std::string(status)) << row.what;
        EXPECT_EQ("", Difference(before, Body(b.World()))) << row.what << ": the running campaign changed";
    }

    // The file as it was saved loads, units and all.
    CCampaignImage image;
    ASSERT_TRUE(image.Read(Put(kit::WriteCampaignFile(good)).c_str(), CCampaignImage::AnyScenario, status))
        << static_cast<const char*>(status);
    ASSERT_TRUE(image.Apply(b.World()));
    EXPECT_EQ(2, static_cast<int>(b.World().GetUnitList().GetCount()));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World())) << "the walk finds nothing to mend after the load";
}

// Two saves into one folder at once: one's temporary file does not stand in
// the other's way.
TEST_F(CampaignFileTest, SavesIntoOneFolderWriteTemporaryFilesOfTheirOwn)
{
    const std::string first = dir.Path("SAVEDA01.VRD"), second = dir.Path("SAVEDA02.VRD");
    EXPECT_NE(SaveTempPath(first.c_str()), SaveTempPath(second.c_str()));
    // The first save is under way: its temporary file is open for writing.
    std::filesystem::create_directory(SaveTempPath(first.c_str()));
    CString status;
    ASSERT_TRUE(WriteCampaignFile(b.World(), second.c_str(), "x", status)) << static_cast<const char*>(status);
    EXPECT_TRUE(std::filesystem::is_directory(SaveTempPath(first.c_str()))) << "the other save's file is left alone";
    EXPECT_EQ(savefile::FileSize, ReadBytes(second).size());
}

TEST_F(CampaignFileTest, TurnOrderTakesEachClanInPlayOnce)
{
    kit::CampaignFile f = kit::SmallScenario(0);
    uint8_t* order = f.Record(savefile::GameState, 0) + savefile::StateTurnOrderAt;
    const uint8_t stored[] = {S::ClanB, 64, 200, S::ClanB, 254, S::ClanA, S::ClanA, 255};
    std::memcpy(order, stored, sizeof stored);
    const std::string path = PutScenario(f);
    CCampaignImage image;
    CString status;
    ASSERT_TRUE(image.Read(path.c_str(), 0, status)) << static_cast<const char*>(status);
    ASSERT_TRUE(image.Apply(b.World()));
    CDaimyouList turns;
    CGameStateHandle(0)->GetTurnOrder(turns);
    ASSERT_EQ(2, static_cast<int>(turns.GetCount()));
    EXPECT_TRUE(turns.GetHead().IsEqual(CDaimyouHandle(S::ClanB)));
    EXPECT_TRUE(turns.GetTail().IsEqual(CDaimyouHandle(S::ClanA)));
}

TEST(SaveHeader, DescriptionLaidOutByteForByte)
{
    WorldBuilder b;
    CGameStateHandle state(0);
    state->SetDate(1560, 5);
    state->SetScenario(1);
    state->SetBeginnerLevel();
    CSaveHeader header;
    header.SetPlayerText("ABC");
    header.Build(SaveClock{1998, 12, 5, 9, 3, 7});
    const uint8_t* image = header.GetImage();
    const std::string d(reinterpret_cast<const char*>(image + savefile::DescriptionAt), 70);
    EXPECT_EQ(std::string("劇本１　　 初級 1560年  5月 "), d.substr(0, 28));
    EXPECT_EQ(std::string("ABC") + std::string(18, ' '), d.substr(28, 21)) << "padded with spaces";
    EXPECT_EQ(std::string(" 1998/12/05 09:03:07"), d.substr(49, 20));
    EXPECT_EQ('\0', d[69]);
    EXPECT_STREQ("VESK5VERSION14", reinterpret_cast<const char*>(image));
    for (int i = 14; i < 26; ++i)
        EXPECT_EQ(0, image[i]) << "tag byte " << i;
    EXPECT_EQ(savefile::kFixedSeed, image[96] | image[97] << 8 | image[98] << 16 | static_cast<uint32_t>(image[99]) << 24);
    for (int i = 100; i < 104; ++i)
        EXPECT_EQ(0, image[i]) << "reserved byte " << i;

    CSaveHeader read;
    EXPECT_TRUE(read.ReadImage(image, savefile::HeaderSize));
    CString text;
    read.GetPlayerText(text);
    EXPECT_EQ(std::string("ABC") + std::string(18, ' '), std::string(text)) << "read back with its padding";
    EXPECT_EQ(14, read.GetVersion());
    EXPECT_EQ(-1, CSaveHeader().GetVersion());
}

TEST(SaveHeader, OutOfRangeValuesAndLongTextsStayInTheirFields)
{
    WorldBuilder b;
    CGameStateHandle state(0);
    state->SetDate(1560, 13);
    state->SetScenario(9);
    state->SetAdvancedLevel();
    CSaveHeader header;
    // 20 bytes of two-byte characters, then one more: the 21st byte would cut it.
    header.SetPlayerText("武田武田武田武田武田信玄");
    header.Build(SaveClock{123456, 44, 99, 77, 88, 99});
    const uint8_t* image = header.GetImage();
    const std::string d(reinterpret_cast<const char*>(image + savefile::DescriptionAt), 70);
    EXPECT_EQ(std::string("劇本３　　 高級 1560年 12月 "), d.substr(0, 28));
    EXPECT_EQ(std::string("武田武田武田武田武田 "), d.substr(28, 21)) << "cut before a character that does not fit";
    EXPECT_EQ(std::string(" 9999/12/31 23:59:59"), d.substr(49, 20));
    EXPECT_EQ(savefile::KeyFromSeed(savefile::kFixedSeed), header.GetKey()) << "the seed is intact";

    CString def;
    header.MakeDefaultPlayerText(def);
    EXPECT_EQ(21u, std::strlen(def));
}

TEST(SaveHeader, ReadingShortOrForeignHeadersGivesTheUnusableText)
{
    const uint8_t few[10] = {'V', 'E', 'S', 'K'};
    CSaveHeader h;
    EXPECT_FALSE(h.ReadImage(few, sizeof few));
    CString d;
    h.GetDescription(d);
    EXPECT_STREQ("這個進度無法使用。", d);
    uint8_t v13[104] = {};
    std::memcpy(v13, "VESK5VERSION13", 14);
    EXPECT_FALSE(h.ReadImage(v13, sizeof v13));
    EXPECT_EQ(13, h.GetVersion());
}

TEST(SaveScramble, TwiceGivesTheBytesBackAndLeavesATrailingPart)
{
    std::vector<uint8_t> bytes(savefile::BodySize + 3);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> original = bytes;
    const uint32_t key = savefile::KeyFromSeed(savefile::kFixedSeed);
    savefile::Scramble(bytes.data(), bytes.size(), key);
    // Every whole word, wherever the wide steps end, takes the key's bytes in
    // little-endian order.
    std::vector<uint8_t> expected = original;
    for (size_t i = 0; i < expected.size() / 4 * 4; ++i)
        expected[i] ^= static_cast<uint8_t>(key >> (8 * (i % 4)));
    EXPECT_EQ(expected, bytes);
    EXPECT_EQ(original[savefile::BodySize + 2], bytes[savefile::BodySize + 2]) << "no part word is touched";
    savefile::Scramble(bytes.data(), bytes.size(), key);
    EXPECT_EQ(original, bytes);
    EXPECT_EQ(124251u, savefile::BodyWords);
}

// The checksum adds the bytes a word at a time; it must agree with the plain
// byte sum for every length, any checksum position and bytes of 255 long
// enough to overflow an unfolded lane.
TEST(SaveChecksum, AgreesWithTheByteSumWithoutTheChecksumField)
{
    struct Case {
        int size, checksumAt;
        uint8_t fill; // 0: a varied pattern
    };
    const Case cases[] = {
        {0, -1, 0},    {1, 0, 0},      {3, 1, 0},      {26, 0, 0},     {28, 16, 0},    {90, 26, 0},
        {108, 84, 0},  {118, 116, 0},  {117, 116, 0},  {300, -1, 0},   {10, -1, 0},    {108, 84, 255},
        {513, 0, 255}, {2050, 7, 255}, {4096, 4094, 255}, {70001, 333, 255}, {70001, 69999, 0},
        {15, 3, 255},  {16, -1, 0},    {17, 15, 255},  {31, 30, 0},    {33, 0, 255},   {40, 16, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(static_cast<size_t>(c.size) + 3);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = c.fill ? c.fill : static_cast<uint8_t>(i * 37 + (i >> 8));
        // Start off a word boundary as records inside a body do.
        const uint8_t* p = bytes.data() + 1;
        uint32_t sum = 0;
        for (int i = 0; i < c.size; ++i)
            if (i != c.checksumAt && i != c.checksumAt + 1)
                sum += p[i];
        EXPECT_EQ(sum % 54321, savefile::Checksum(p, c.size, c.checksumAt))
            << "size " << c.size << ", checksum at " << c.checksumAt;
    }
}

TEST_F(CampaignFileTest, AFailedSaveKeepsThePreviousFile)
{
    const std::string slot = dir.Path("SAVEDA03.VRD");
    const std::vector<uint8_t> previous = kit::WriteCampaignFile(kit::SmallScenario(1));
    WriteBytes(slot, previous);
    CString status;
    const std::string temp = SaveTempPath(slot.c_str());

    // The temporary file cannot be made.
    std::filesystem::create_directory(temp);
    EXPECT_FALSE(WriteCampaignFile(b.World(), slot.c_str(), "x", status));
    char text[512];
    std::snprintf(text, sizeof text, "無法製作[%s]檔案。", slot.c_str());
    EXPECT_STREQ(text, status);
    EXPECT_EQ(previous, ReadBytes(slot));
    std::filesystem::remove(temp);

    // The slot cannot be replaced: the temporary goes, the slot stays.
    const std::string blocked = dir.Path("SAVEDA04.VRD");
    std::filesystem::create_directory(blocked);
    WriteBytes(blocked + "/keep", previous);
    EXPECT_FALSE(WriteCampaignFile(b.World(), blocked.c_str(), "x", status));
    std::snprintf(text, sizeof text, "無法製作[%s]檔案。", blocked.c_str());
    EXPECT_STREQ(text, status);
    EXPECT_FALSE(std::filesystem::exists(SaveTempPath(blocked.c_str())));
    EXPECT_EQ(previous, ReadBytes(blocked + "/keep"));

#ifndef _WIN32
    // A full disk: the temporary file's writes fail with no space left.
    std::filesystem::create_symlink("/dev/full", temp);
    EXPECT_FALSE(WriteCampaignFile(b.World(), slot.c_str(), "x", status));
    std::snprintf(text, sizeof text, "無法製作[%s]檔案。", slot.c_str());
    EXPECT_STREQ(text, status) << "the game's own text naming the slot";
    EXPECT_EQ(previous, ReadBytes(slot));
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
#endif

    // A save that works replaces the slot in one step.
    ASSERT_TRUE(WriteCampaignFile(b.World(), slot.c_str(), "x", status)) << static_cast<const char*>(status);
    EXPECT_EQ(savefile::FileSize, ReadBytes(slot).size());
    EXPECT_NE(previous, ReadBytes(slot));
}

// Random damage: flipped bytes, wrong lengths, out-of-range values in the
// blocks without checksums. The file is refused or loads; nothing crashes, and
// a refusal leaves the campaign as it was.
// The map check compares every code of every cell without branches; each
// limit, the "none" value and the values past them, for every coded byte.
TEST(CampaignCellCodes, EachByteTakesItsRangeAndNoneAndRefusesTheRest)
{
    const kit::CampaignFile good = kit::SmallScenario(0);
    struct Case {
        int at;   // byte of the cell
        int value;
        bool sound;
    };
    const Case cases[] = {
        {4, 0, true},   {4, 162, true},  {4, 163, false}, {4, 200, false}, {4, 255, false},
        {5, 0, true},   {5, 63, true},   {5, 64, false},  {5, 127, false}, {5, 128, false}, {5, 254, false}, {5, 255, true},
        {6, 151, true}, {6, 152, false}, {6, 200, false}, {6, 254, false}, {6, 255, true},
        {7, 134, true}, {7, 135, false}, {7, 128, true},  {7, 254, false}, {7, 255, true},
        {8, 12, true},  {8, 13, false},  {8, 127, false}, {8, 254, false}, {8, 255, true},
    };
    // Cells at each end of the block and between, at every place in a group
    // of eight (the cells are checked eight at a time).
    for (int cell : {0, 9, 17002, 17003, 20004, 25005, 30006, savefile::kBlocks[savefile::MapCells].records - 1}) {
        for (const Case& c : cases) {
            kit::CampaignFile f = good;
            f.Record(savefile::MapCells, cell)[c.at] = static_cast<uint8_t>(c.value);
            const std::vector<uint8_t> bytes = kit::WriteCampaignFile(f);
            CCampaignImage image;
            CString status;
            EXPECT_EQ(c.sound, image.Take(bytes.data(), bytes.size(), CCampaignImage::AnyScenario, status))
                << "cell " << cell << ", byte " << c.at << " = " << c.value << ": " << static_cast<const char*>(status);
        }
    }
    // Every edge crossable, also one that leads off the map: taken, and the
    // route search still never steps off the map.
    const int last = savefile::kBlocks[savefile::MapCells].records - 1;
    for (int cell : {0, CMapPoint::Columns - 1, last - CMapPoint::Columns + 1, last, 17003, 20104}) {
        kit::CampaignFile f = good;
        f.Record(savefile::MapCells, cell)[2] = 0x0F;
        const std::vector<uint8_t> bytes = kit::WriteCampaignFile(f);
        CCampaignImage image;
        CString status;
        EXPECT_TRUE(image.Take(bytes.data(), bytes.size(), CCampaignImage::AnyScenario, status))
            << "cell " << cell << " with every edge crossable: " << static_cast<const char*>(status);
    }
}

// A load unscrambles and checks the body in one pass of its own; it must
// take and refuse what the plain checks of the unscrambled body do, with the
// same text, and leave the same bytes. Another seed than the fixed one, so
// that every byte of the key counts.
TEST(CampaignBodyCheck, TheLoadsOwnPassAgreesWithThePlainChecks)
{
    kit::CampaignFile good = kit::SmallScenario(2);
    good.seed = 0x01234567u;
    struct Case {
        std::string what;
        int block, record, at, value; // block -1: the file as it is
        bool seal;
        int scenario;
    };
    std::vector<Case> cases = {
        {"the file as it is", -1, 0, 0, 0, false, CCampaignImage::AnyScenario},
        {"another scenario", -1, 0, 0, 0, false, 1},
        {"month 0", savefile::GameState, 0, savefile::StateMonthAt, 0, false, CCampaignImage::AnyScenario},
        {"terrain 163 in the last cell", savefile::MapCells, 33999, 4, 163, false, CCampaignImage::AnyScenario},
        {"no province in the last cell", savefile::MapCells, 33999, 5, 255, false, CCampaignImage::AnyScenario},
        {"road 13 in cell 7", savefile::MapCells, 7, 8, 13, false, CCampaignImage::AnyScenario},
        {"an edge off the map", savefile::MapCells, 0, 2, 0x0F, false, CCampaignImage::AnyScenario},
    };
    for (int k = 0; k < savefile::GameState; ++k) {
        const savefile::BlockLayout& l = savefile::kBlocks[k];
        for (int record : {1, l.records - 1}) {
            const std::string what = std::string(l.name) + " record " + std::to_string(record);
            for (bool seal : {false, true})
                cases.push_back({what + (seal ? " resealed" : ""), k, record, l.size / 2, 0x5A, seal,
                                 CCampaignImage::AnyScenario});
            cases.push_back({what + " checksum", k, record, l.checksumAt + 1, 0xEE, false, CCampaignImage::AnyScenario});
        }
    }
    for (const Case& c : cases) {
        kit::CampaignFile f = good;
        if (c.block >= 0)
            f.Record(c.block, c.record)[c.at] = static_cast<uint8_t>(c.value);
        if (c.seal)
            kit::SealChecksums(f);
        const std::vector<uint8_t> bytes = kit::WriteCampaignFile(f);
        CCampaignImage image;
        CString status;
        const bool taken = image.Take(bytes.data(), bytes.size(), c.scenario, status);
        CString plainStatus;
        const bool plain = CCampaignImage::CheckBody(f.body.data(), c.scenario, plainStatus);
        EXPECT_EQ(plain, taken) << c.what;
        EXPECT_EQ(std::string(plainStatus), std::string(status)) << c.what;
        if (taken && plain) {
            EXPECT_EQ(0, std::memcmp(f.body.data(), image.GetBody(), savefile::BodySize)) << c.what << ": the body read back";
        }
    }
}

// Every byte of a record counts toward its checksum, the checksum field
// included: a change anywhere in the second record of each block is refused.
TEST(CampaignBodyCheck, AChangeAnywhereInARecordIsRefused)
{
    const std::vector<uint8_t> good = kit::WriteCampaignFile(kit::SmallScenario(2));
    std::vector<uint8_t> bytes = good;
    for (int k = 0; k < savefile::GameState; ++k) {
        const savefile::BlockLayout& l = savefile::kBlocks[k];
        for (int j = 0; j < l.size; ++j) {
            // A flip of the scrambled byte flips the plain one.
            uint8_t& b = bytes[savefile::HeaderSize + l.bodyOffset + static_cast<size_t>(l.size) + static_cast<size_t>(j)];
            b ^= 0x01;
            CCampaignImage image;
            CString status;
            EXPECT_FALSE(image.Take(bytes.data(), bytes.size(), CCampaignImage::AnyScenario, status))
                << l.name << " byte " << j;
            b ^= 0x01;
        }
    }
    CCampaignImage image;
    CString status;
    EXPECT_TRUE(image.Take(bytes.data(), bytes.size(), CCampaignImage::AnyScenario, status));
}

TEST_F(CampaignFileTest, RandomDamageIsRefusedOrLoadsCleanly)
{
    const kit::CampaignFile good = kit::SmallScenario(0);
    const std::vector<uint8_t> goodBytes = kit::WriteCampaignFile(good);
    const std::vector<uint8_t> before = Body(b.World());
    uint32_t rng = 12345;
    auto next = [&rng](uint32_t n) {
        rng = rng * 1664525u + 1013904223u;
        return (rng >> 8) % n;
    };
    int refused = 0, loaded = 0;
    for (int round = 0; round < 32; ++round) {
        std::vector<uint8_t> bytes = goodBytes;
        switch (round % 4) {
        case 0: // flipped bytes anywhere
            for (int n = 0; n < 1 + static_cast<int>(next(4)); ++n)
                bytes[next(static_cast<uint32_t>(bytes.size()))] ^= static_cast<uint8_t>(1 + next(255));
            break;
        case 1: // a wrong length
            bytes.resize(next(2) ? bytes.size() - 1 - next(4000) : bytes.size() + 1 + next(8));
            break;
        case 2: { // a random value in the game state, through the scrambling
            const uint32_t at = savefile::HeaderSize + savefile::kBlocks[savefile::GameState].bodyOffset + 212 + next(88);
            const uint32_t key = savefile::KeyFromSeed(savefile::kFixedSeed);
            bytes[at] = static_cast<uint8_t>(next(256) ^ (key >> (8 * ((at - savefile::HeaderSize) % 4))));
            break;
        }
        default: { // a random map-cell byte
            const uint32_t at = savefile::HeaderSize + savefile::kBlocks[savefile::MapCells].bodyOffset + next(340000);
            bytes[at] = static_cast<uint8_t>(next(256));
            break;
        }
        }
        const std::string path = Put(bytes);
        CCampaignImage image;
        CString status;
        if (!image.Read(path.c_str(), CCampaignImage::AnyScenario, status)) {
            ++refused;
            EXPECT_FALSE(status.IsEmpty()) << "round " << round;
            ASSERT_EQ("", Difference(before, Body(b.World()))) << "round " << round;
            continue;
        }
        ++loaded;
        {
            WorldBuilder other;
            EXPECT_TRUE(image.Apply(other.World())) << "round " << round;
            other.World().CheckConsistency();
        }
        SetCurrentWorld(&b.World());
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0) << "some damage (a harmless game-state value) still loads";
}

namespace {
std::vector<int> CampaignUnitOrder(CWorld& world)
{
    std::vector<int> ids;
    for (POSITION pos = world.GetUnitList().GetHeadPosition(); pos;)
        ids.push_back(world.GetUnitList().GetNext(pos)->GetId());
    return ids;
}
}  // namespace

// A loaded game reads its units general by general; it must walk them in the
// order the game that saved it did (newest corps first, domestic units after
// them oldest first), or the next turns go otherwise.
TEST_F(CampaignFileTest, ALoadedGameWalksItsUnitsInTheOrderOfTheGameThatSavedIt)
{
    // Corps led by generals of falling ids, so that reading the generals in
    // id order meets them the other way round.
    CBushouHandle high = b.AddGeneral(700, "某", "甲", 5, b.odaMain);
    CBushouHandle middle = b.AddGeneral(500, "某", "乙", 5, b.odaMain);
    CBushouHandle low = b.AddGeneral(300, "某", "丙", 5, b.odaMain);
    CBushouHandle worker = b.AddGeneral(200, "某", "丁", 5, b.odaMain);
    CBushouHandle worker2 = b.AddGeneral(100, "某", "戊", 5, b.odaMain);
    b.AddCorps(b.odaMain, {high}, 90, 90);
    b.AddWorkUnit(b.odaMain, {worker}, 91, 90);
    b.AddCorps(b.odaMain, {middle}, 92, 90);
    b.AddWorkUnit(b.odaMain, {worker2}, 93, 90);
    b.AddCorps(b.odaMain, {low}, 94, 90);
    const std::vector<int> live = CampaignUnitOrder(b.World());
    const WorldBlocks saved = SaveWorld(b.World());
    WorldBuilder again;
    ASSERT_EQ(0, LoadWorld(again.World(), saved));
    EXPECT_EQ(live, CampaignUnitOrder(again.World()));
}
