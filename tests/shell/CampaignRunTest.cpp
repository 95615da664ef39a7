// Campaigns run without a window: the same seed gives the same months, and a
// run saved after some months, loaded and continued gives the months of the
// run that went on uninterrupted.
#include <gtest/gtest.h>

#include "map/MapCell.h"
#include "map/RouteGrid.h"
#include "records/CampaignFile.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "shell/CampaignRun.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/CampaignKit.h"
#include "world/Bushou.h"
#include "world/World.h"

#include <set>
#include <string>
#include <vector>

namespace {

struct Month {
    int year, month;
    uint64_t hash;
    uint32_t seed;
    bool operator==(const Month& o) const
    {
        return year == o.year && month == o.month && hash == o.hash && seed == o.seed;
    }
};

std::string Show(const std::vector<Month>& months)
{
    std::string out;
    for (const Month& m : months)
        out += std::to_string(m.year) + "-" + std::to_string(m.month) + ":" + std::to_string(m.hash) + ":" +
               std::to_string(m.seed) + " ";
    return out;
}

class CampaignRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterGameFlowSteps();
        // Seven clans of different strengths, one of them a player's: enough
        // for the turn start to draw from the generator.
        WorldBuilder w;
        for (int id = 0; id < 7; ++id) {
            w.AddProvince(id, "國");
            CBushouHandle head = w.AddGeneral(100 + id, "姓", "名", BUSHOU_DAIMYOU);
            CDaimyouHandle clan = w.AddClan(id, head);
            CShiroHandle castle = w.AddCastle(id * 5, "城", 10 + 4 * id, 12 + 3 * id, clan);
            castle->AddGeneral(head);
            head->SetCastle(castle);
            castle->SetSoldiers(40 + 30 * (id % 4));
            if (id == 2)
                clan->SetPlayer();
        }
        // The first month change leads into an odd month, whose turn start
        // draws from the generator.
        CGameStateHandle(0)->SetDate(1560, 4);
        // A file takes no edge that leads off the map.
        for (int i = 0; i < CWorld::MapCellCount; ++i) {
            CMapCellHandle cell;
            w.World().GetMapCellByIndex(i, cell);
            unsigned edges = cell->GetEdges();
            for (int d = 0; d < 4; ++d)
                if (RouteNeighbours()[i][d] < 0)
                    edges &= ~(1u << d);
            cell->SetEdges(edges);
        }
        CString status;
        start = dir.Path("START.VRD");
        ASSERT_TRUE(WriteCampaignFile(w.World(), start.c_str(), "", status)) << static_cast<const char*>(status);
    }

    // Loads the file, seeds the generator and plays the months.
    std::vector<Month> Play(const std::string& file, uint32_t seed, int months, const std::string& saveAs = "")
    {
        CWorld world;
        CCampaignRun run(world);
        std::string error;
        EXPECT_TRUE(run.LoadFile(file.c_str(), error)) << error;
        run.HandAllToComputer();
        SetRandomSeed(seed);
        std::vector<Month> out;
        for (int i = 0; i < months; ++i) {
            if (!run.RunMonth()) {
                ADD_FAILURE() << "month " << i << " did not end";
                break;
            }
            out.push_back({run.GetYear(), run.GetMonth(), run.HashBody(), GetRandomSeed()});
        }
        if (!saveAs.empty()) {
            EXPECT_TRUE(run.Save(saveAs.c_str(), error)) << error;
        }
        return out;
    }

    TempDir dir;
    std::string start;
};

TEST_F(CampaignRunTest, TheSameSeedGivesTheSameMonths)
{
    const std::vector<Month> a = Play(start, 4242, 4);
    const std::vector<Month> b = Play(start, 4242, 4);
    ASSERT_EQ(4u, a.size());
    EXPECT_TRUE(a == b) << Show(a) << "| " << Show(b);
    EXPECT_NE(4242u, a[0].seed) << "the months drew from the game's generator";
    const std::vector<Month> other = Play(start, 17, 4);
    ASSERT_EQ(4u, other.size());
    EXPECT_NE(a[3].hash, other[3].hash) << "another seed, other draws, another world";
}

TEST_F(CampaignRunTest, ASaveLoadedAndContinuedGivesTheUninterruptedMonths)
{
    const std::vector<Month> whole = Play(start, 99, 4);
    ASSERT_EQ(4u, whole.size());
    const std::string saved = dir.Path("SAVEDA01.VRD");
    const std::vector<Month> first = Play(start, 99, 2, saved);
    ASSERT_EQ(2u, first.size());
    EXPECT_TRUE(first[0] == whole[0] && first[1] == whole[1]);
    // The game keeps its generator's seed outside the file: the continuing
    // run starts from the seed the first run ended with.
    const std::vector<Month> rest = Play(saved, first[1].seed, 2);
    ASSERT_EQ(2u, rest.size());
    EXPECT_TRUE(rest[0] == whole[2] && rest[1] == whole[3]) << Show(whole) << "| " << Show(rest);
}

// Two years of each scenario with the monthly consistency walk finding
// nothing to repair.
TEST(CampaignRun, TwoYearsOfEachScenarioStayConsistent)
{
    RegisterGameFlowSteps();
    for (int scenario = 0; scenario < 4; ++scenario) {
        CWorld world;
        CCampaignRun run(world);
        const std::vector<uint8_t> bytes = kit::WriteCampaignFile(kit::SmallScenario(scenario));
        std::string error;
        ASSERT_TRUE(run.Load(bytes.data(), bytes.size(), error)) << error;
        run.HandAllToComputer();
        SetRandomSeed(static_cast<uint32_t>(1000 + scenario));
        for (int month = 0; month < 24; ++month) {
            ASSERT_TRUE(run.RunMonth()) << "scenario " << scenario << " month " << month;
            ASSERT_EQ(-1, ConsistencyWalkRepairs(world)) << "scenario " << scenario << " month " << month;
        }
    }
}

TEST(CampaignRun, TheKitScenarioPlaysAndAGameWithoutClansEnds)
{
    RegisterGameFlowSteps();
    CWorld world;
    {
        CCampaignRun run(world);
        const std::vector<uint8_t> bytes = kit::WriteCampaignFile(kit::SmallScenario(0));
        std::string error;
        ASSERT_TRUE(run.Load(bytes.data(), bytes.size(), error)) << error;
        run.HandAllToComputer();
        EXPECT_TRUE(run.RunMonth());
        EXPECT_FALSE(run.IsOver());
        EXPECT_EQ(1560, run.GetYear());

        std::string refused;
        EXPECT_FALSE(run.Load(bytes.data(), bytes.size() - 1, refused));
        EXPECT_FALSE(refused.empty()) << "a short file is refused with its reason";
    }
    {
        WorldBuilder empty;
        CGameStateHandle(0)->SetDate(1560, 5);
        CCampaignRun run(empty.World());
        EXPECT_FALSE(run.RunMonth()) << "no clan left: the game has ended";
        EXPECT_TRUE(run.IsOver());
        EXPECT_FALSE(run.RunMonth());
    }
}

}  // namespace

// The runs' fingerprint: any one byte changed anywhere in a body, the tail
// past the last whole eight included, gives another value; so does another
// length of zeros.
TEST(CampaignRunHash, EveryByteAndTheLengthCount)
{
    std::vector<uint8_t> body(savefile::BodySize, 0);
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
    const uint64_t base = HashCampaignBody(body.data(), body.size());
    std::set<uint64_t> seen{base};
    const size_t places[] = {0, 1, 3, 4, 7, 8, body.size() / 2, body.size() - 9, body.size() - 5, body.size() - 1};
    for (size_t at : places) {
        for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80)}) {
            body[at] ^= flip;
            EXPECT_TRUE(seen.insert(HashCampaignBody(body.data(), body.size())).second)
                << "byte " << at << " flipped by " << int(flip);
            body[at] ^= flip;
        }
    }
    EXPECT_EQ(base, HashCampaignBody(body.data(), body.size())) << "the same bytes, the same value";
    const std::vector<uint8_t> zeros(16, 0);
    std::set<uint64_t> lengths;
    for (size_t n = 0; n <= zeros.size(); ++n)
        EXPECT_TRUE(lengths.insert(HashCampaignBody(zeros.data(), n)).second) << n << " zero bytes";
}
