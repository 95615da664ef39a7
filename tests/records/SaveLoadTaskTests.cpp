// The file-operation task driven through the process chain as its callers
// push it: what it reads and writes, what it shows, and that a refused load
// leaves the running campaign alone.
#include "records/SaveLoadTask.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/CampaignKit.h"
#include "world/WorldFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
std::vector<uint8_t> Body(CWorld& w)
{
    std::vector<uint8_t> body(savefile::BodySize, 0);
    SaveWorldBody(w, body.data());
    return body;
}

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
    }

    WorldBuilder b;
    RecordingSink sink;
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
