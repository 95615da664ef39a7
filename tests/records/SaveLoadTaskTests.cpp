// The file-operation task driven through the process chain as its callers
// push it: what it reads and writes, what it shows, and that a refused load
// leaves the running campaign alone.
#include "records/CountryDistance.h"
#include "records/SaveLoadTask.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/CampaignKit.h"
#include "world/WorldFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
std::vector<uint8_t> Body(CWorld& w)
{
    std::vector<uint8_t> body(savefile::BodySize, 0);
    SaveWorldBody(w, body.data());
    return body;
}

// The main window's Close item as the task greys and restores it.
struct CloseSink : RecordingSink {
    bool closeEnabled = true;
    bool EnableMainWindowClose(bool enable) override
    {
        const bool was = closeEnabled;
        closeEnabled = enable;
        return was;
    }
};

class SaveLoadTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        SetUiSink(&sink);
        std::string error;
        kit::WriteCampaignFile(kit::SmallScenario(1), dir.Path("SCEDA01.VRD"), error);
        // A file that names the wrong scenario.
        kit::WriteCampaignFile(kit::SmallScenario(1), dir.Path("SCEDA02.VRD"), error);
    }
    void TearDown() override { SetUiSink(nullptr); }

    // Pushes the operation and runs passes until it has returned.
    void Run(int code)
    {
        sink.popups.clear();
        sink.messages.clear();
        std::vector<std::string> log;
        TestIssuer issuer(log);
        issuer.Push(new CSaveLoadTask(&issuer, code));
        for (int pass = 0; pass < 12; ++pass)
            issuer.Run();
        ASSERT_TRUE(issuer.GetInnermost() == &issuer) << "operation " << code << " returned to its caller";
        EXPECT_TRUE(sink.closeEnabled) << "operation " << code << " gave the Close item back";
    }

    WorldBuilder b;
    CloseSink sink;
    TempDir dir;
    ScopedCurrentDir here{dir.Root()};
};
} // namespace

TEST(SaveLoadTaskNames, EachOperationItsFile)
{
    const struct {
        int code;
        const char* name;
    } rows[] = {{0, "SAVEDA01.VRD"}, {9, "SAVEDA10.VRD"},  {10, "SAVEDA01.VRD"},      {19, "SAVEDA10.VRD"},
                {20, "SCEDA00.VRD"}, {23, "SCEDA03.VRD"},  {24, "_AUTOSAVE00.VRD"},   {35, "_AUTOSAVE11.VRD"},
                {36, "_SAVEDA01.VRD"}, {38, ""}};
    for (const auto& row : rows)
        EXPECT_STREQ(row.name, CSaveLoadTask::GetFileName(row.code)) << "code " << row.code;
}

TEST_F(SaveLoadTaskTest, ScenarioStartLoadsAndShowsNothing)
{
    Run(21);
    EXPECT_TRUE(IsCampaignLoaded());
    EXPECT_TRUE(sink.popups.empty());
    EXPECT_STREQ("織田信長", CBushouHandle(kit::SmallIds::HeadA)->GetFullName());
}

TEST_F(SaveLoadTaskTest, RefusedLoadsShowTheirTextAndKeepTheCampaign)
{
    const std::vector<uint8_t> before = Body(b.World());
    Run(22);
    EXPECT_FALSE(IsCampaignLoaded());
    ASSERT_EQ(1u, sink.popups.size());
    EXPECT_EQ("劇本序號不同。", sink.popups[0].text);
    EXPECT_TRUE(sink.popups[0].notice) << "failures are shown in yellow";
    EXPECT_TRUE(before == Body(b.World())) << "the running campaign is unchanged";

    Run(3);
    EXPECT_FALSE(IsCampaignLoaded());
    ASSERT_EQ(1u, sink.popups.size());
    EXPECT_EQ("無法打開[SAVEDA04.VRD]檔案。", sink.popups[0].text);
    ASSERT_EQ(1u, sink.messages.size()) << "the version check's message box";
    EXPECT_EQ("無法打開數據檔案[SAVEDA04.VRD]。", sink.messages[0].text);
    EXPECT_TRUE(before == Body(b.World()));
}

// Every operation writes the profile's completion record again first; a slot
// load also puts the running campaign's windows away: the small map's mark
// off, the information windows closed (the small map opened again when it was
// open), no castle focused. A scenario start or a save leaves them.
TEST_F(SaveLoadTaskTest, ASlotLoadPutsTheCampaignsWindowsAwayFirst)
{
    struct Row {
        int code;
        bool smallMap;
        std::vector<bool> reopened;
    } rows[] = {{3, true, {true}}, {3, false, {}}, {21, true, {}}, {12, true, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        sink.smallMapShown = row.smallMap;
        sink.completionRewrites = sink.infoWindowCloses = 0;
        sink.smallMapHighlights.clear();
        sink.smallMapCalls.clear();
        sink.focuses.clear();
        Run(row.code);
        EXPECT_EQ(1, sink.completionRewrites);
        const bool slotLoad = row.code < 10;
        EXPECT_EQ(slotLoad ? std::vector<bool>{false} : std::vector<bool>{}, sink.smallMapHighlights);
        EXPECT_EQ(slotLoad ? 1 : 0, sink.infoWindowCloses);
        EXPECT_EQ(row.reopened, sink.smallMapCalls);
        ASSERT_EQ(slotLoad ? 1u : 0u, sink.focuses.size());
        if (slotLoad) {
            EXPECT_EQ(-1, sink.focuses[0].castle);
            EXPECT_FALSE(sink.focuses[0].openPanel);
        }
    }
}

// A command run by a modal dialog's loop makes its task while the dialog
// greys the Close item; the dialog ends first and gives the item back, and
// the task's end must not grey it again.
TEST_F(SaveLoadTaskTest, ATaskMadeUnderADialogsHoldLeavesTheCloseItemToTheDialog)
{
    Run(21);
    std::vector<std::string> log;
    TestIssuer issuer(log);
    sink.closeEnabled = false;
    issuer.Push(new CSaveLoadTask(&issuer, 12));
    issuer.Run();
    sink.closeEnabled = true;
    for (int pass = 0; pass < 12; ++pass)
        issuer.Run();
    ASSERT_TRUE(issuer.GetInnermost() == &issuer);
    EXPECT_TRUE(sink.closeEnabled);
}

TEST_F(SaveLoadTaskTest, SaveThenLoadASlot)
{
    Run(21);
    ASSERT_TRUE(IsCampaignLoaded());
    const std::vector<uint8_t> saved = Body(b.World());
    ForgetSavedGames();
    EXPECT_FALSE(AnySavedGameExists());
    Run(12);
    EXPECT_TRUE(IsCampaignLoaded());
    ASSERT_EQ(1u, sink.popups.size());
    EXPECT_EQ("儲存完畢。", sink.popups[0].text);
    EXPECT_FALSE(sink.popups[0].notice);
    EXPECT_TRUE(AnySavedGameExists()) << "the save forgot the cached answer";
    CString description;
    EXPECT_TRUE(ReadSlotDescription(description, 2));
    EXPECT_EQ(0u, std::string(description).find("劇本"));
    EXPECT_FALSE(ReadSlotDescription(description, 5));
    EXPECT_STREQ("未使用", description);

    CGameStateHandle(0)->AdvanceMonth();
    std::ofstream(savefile::kTempName) << "left over";
    Run(2);
    EXPECT_TRUE(IsCampaignLoaded());
    EXPECT_TRUE(sink.popups.empty());
    EXPECT_TRUE(sink.messages.empty()) << "both files are of version 14";
    EXPECT_FALSE(std::filesystem::exists(savefile::kTempName)) << "a slot load removes a leftover temporary file";
    EXPECT_TRUE(saved == Body(b.World())) << "the slot brings the saved campaign back";

    Run(35);
    EXPECT_TRUE(std::filesystem::exists("_AUTOSAVE11.VRD"));
}

// Each refusal of a slot file: its text in yellow, the version check's box
// where the header is foreign, the campaign untouched and a leftover temporary
// file gone.
TEST_F(SaveLoadTaskTest, EveryRefusedSlotShowsItsTextAndKeepsTheCampaign)
{
    const std::string damaged = "數據可能已損壞，\n如果重新安裝後還出現同樣問題，\n請聯絡Tervane企業服務部。\n（詳見遊戲手冊末頁「軟體售後服務」）";
    const std::string wrongLength = "檔案的長度不同，也許數據損壞。";
    const kit::CampaignFile good = kit::SmallScenario(1);
    const std::vector<uint8_t> goodBytes = kit::WriteCampaignFile(good);

    kit::CampaignFile castle = good;
    castle.Record(savefile::Shiro, 7)[3] ^= 0x21; // not resealed
    kit::CampaignFile month = good;
    month.Record(savefile::GameState, 0)[savefile::StateMonthAt] = 13;
    // A general in play named as the member of a unit nobody commands,
    // resealed as a save editor leaves it.
    kit::CampaignFile link = good;
    for (int id = 0; id < 850; ++id) {
        uint8_t* g = link.Record(savefile::Generals, id);
        if (g[0] && g[10]) {
            g[88] = 7;
            g[89] = 0;
            break;
        }
    }
    kit::SealChecksums(link);
    std::vector<uint8_t> version13 = goodBytes;
    version13.at(13) = '3';
    std::vector<uint8_t> zeroedHeader = goodBytes;
    std::fill(zeroedHeader.begin(), zeroedHeader.begin() + savefile::HeaderSize, 0);
    std::vector<uint8_t> versionNotANumber = goodBytes;
    versionNotANumber.at(12) = '/';
    const std::string foreign = "數據檔案[SAVEDA01.VRD]是未對應的版本的數據檔案。";

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string text;
        std::string box; // the version check's message box, if any
    } rows[] = {
        {"497107 bytes", std::vector<uint8_t>(goodBytes.begin(), goodBytes.end() - 1), wrongLength, ""},
        {"497109 bytes", [&] { std::vector<uint8_t> v = goodBytes; v.push_back(0); return v; }(), wrongLength, ""},
        {"version 13", version13, "這個進度無法使用。", foreign},
        // Files that opened: unusable ones, never "cannot open".
        // An empty file has no version to be wrong: it is damaged.
        {"an empty file", {}, wrongLength, ""},
        {"a zeroed header", zeroedHeader, "這個進度無法使用。", foreign},
        {"a version that is no number", versionNotANumber, "這個進度無法使用。", foreign},
        {"a castle record damaged", kit::WriteCampaignFile(castle), damaged, ""},
        {"month 13", kit::WriteCampaignFile(month), damaged, ""},
        {"a general's unit that does not list him", kit::WriteCampaignFile(link), damaged, ""},
    };
    const std::vector<uint8_t> before = Body(b.World());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        {
            std::ofstream out("SAVEDA01.VRD", std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(row.bytes.data()), static_cast<std::streamsize>(row.bytes.size()));
        }
        std::ofstream(savefile::kTempName) << "left over";
        Run(0);
        EXPECT_FALSE(IsCampaignLoaded());
        ASSERT_EQ(1u, sink.popups.size());
        EXPECT_EQ(row.text, sink.popups[0].text);
        EXPECT_TRUE(sink.popups[0].notice);
        if (row.box.empty()) {
            EXPECT_TRUE(sink.messages.empty());
        } else {
            ASSERT_EQ(1u, sink.messages.size());
            EXPECT_EQ(row.box, sink.messages[0].text);
        }
        EXPECT_TRUE(before == Body(b.World())) << "the running campaign is unchanged";
        EXPECT_FALSE(std::filesystem::exists(savefile::kTempName));
    }
}

TEST_F(SaveLoadTaskTest, ASaveThatCannotBeMadeKeepsTheSlotAndSaysSo)
{
    const std::vector<uint8_t> previous = kit::WriteCampaignFile(kit::SmallScenario(1));
    {
        std::ofstream out("SAVEDA03.VRD", std::ios::binary);
        out.write(reinterpret_cast<const char*>(previous.data()), static_cast<std::streamsize>(previous.size()));
    }
    std::filesystem::create_directory(SaveTempPath("SAVEDA03.VRD")); // the temporary file cannot be made
    Run(12);
    EXPECT_FALSE(IsCampaignLoaded());
    ASSERT_EQ(1u, sink.popups.size());
    EXPECT_EQ("無法製作[SAVEDA03.VRD]檔案。", sink.popups[0].text);
    EXPECT_TRUE(sink.popups[0].notice);
    std::ifstream in("SAVEDA03.VRD", std::ios::binary);
    const std::vector<uint8_t> kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(previous == kept) << "the slot keeps the previous save";
}

// A completed start has the province tables; a refused one leaves them alone.
TEST_F(SaveLoadTaskTest, ALoadedCampaignHasItsProvinceTables)
{
    GetCountryTables() = CCountryTables();
    Run(22); // refused: another scenario
    EXPECT_TRUE(IsCountryExtentEmpty());
    EXPECT_FALSE(std::filesystem::exists("COUNTDAT.VRD"));
    Run(21);
    ASSERT_TRUE(IsCampaignLoaded());
    EXPECT_FALSE(IsCountryExtentEmpty());
    EXPECT_EQ(0, GetCountryDistance(CCountryHandle(0), CCountryHandle(0)));
    EXPECT_EQ(1, GetCountryDistance(CCountryHandle(0), CCountryHandle(1))) << "the two provinces are neighbours";
    EXPECT_EQ(static_cast<uintmax_t>(CCountryTables::FileBytes), std::filesystem::file_size("COUNTDAT.VRD"));
}

// The progress window: opened once a file is taken, advanced before each batch
// with the records visited so far, closed when the work ends; a refused file
// opens none.
TEST_F(SaveLoadTaskTest, TheProgressWindowFollowsLoadsAndSaves)
{
    auto checkRun = [&](int code, const char* what) -> int {
        sink.progress.clear();
        Run(code);
        EXPECT_GE(sink.progress.size(), 3u) << what;
        if (sink.progress.size() < 3)
            return -1;
        EXPECT_EQ("open", sink.progress.front()) << what;
        EXPECT_EQ("close", sink.progress.back()) << what;
        EXPECT_EQ("advance 0", sink.progress[1]) << what;
        int last = -1;
        for (size_t i = 1; i + 1 < sink.progress.size(); ++i) {
            if (sink.progress[i].find("advance ") != 0) {
                ADD_FAILURE() << what << ": " << sink.progress[i];
                return -1;
            }
            const int visited = std::stoi(sink.progress[i].substr(8));
            EXPECT_GE(visited, last) << what << ": the count only grows";
            last = visited;
        }
        return last;
    };
    const int loaded = checkRun(21, "scenario start");
    EXPECT_GT(loaded, 36040) << "both passes report";
    EXPECT_LT(loaded, int(WorldLoadVisits));
    checkRun(13, "save");
    checkRun(3, "slot load");

    sink.progress.clear();
    Run(22);
    EXPECT_TRUE(sink.progress.empty()) << "a refused file opens no window";
    Run(7);
    EXPECT_TRUE(sink.progress.empty()) << "nor does a missing one";
}
