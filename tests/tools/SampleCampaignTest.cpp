// The sample data set's four scenarios: the land holds together (edges,
// provinces, castles on their sites), every scenario loads in the game clean
// and plays a computer-only year with nothing for the monthly walk to mend,
// the files come out the same on every run, and the scenarios differ as their
// dates say.
#include "map/MapCell.h"
#include "map/MapPoint.h"
#include "map/MapTables.h"
#include "map/MiddleMapLayout.h"
#include "records/CastleSiteTable.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Kani.h"
#include "records/SaveFormat.h"
#include "records/SaveLoadTask.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "shell/CampaignRun.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldFile.h"
#include "tests/support/WorldInvariants.h"
#include "tests/tools/SampleSet.h"
#include "tools/kit/Bmp.h"
#include "tools/kit/KitCommand.h"
#include "tools/kit/SampleCampaign.h"
#include "tools/kit/SampleLand.h"
#include "tools/kit/SampleMapPictures.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A loaded scenario, kept for the tests of one program run.
struct Loaded {
    CWorld world;
    CCampaignRun run{world};
    bool ok = false;
    std::string error;
    explicit Loaded(int scenario)
    {
        RegisterGameFlowSteps();
        const std::vector<uint8_t> bytes = kit::WriteCampaignFile(kit::SampleScenario(scenario));
        ok = run.Load(bytes.data(), bytes.size(), error);
    }
};

bool SeaCell(CMapCellHandle c) { return c->GetTerrainFeature() == 0; }

class SampleLandInGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_loaded = new Loaded(0); }
    static void TearDownTestSuite()
    {
        delete s_loaded;
        s_loaded = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_loaded->ok) << s_loaded->error; }
    static Loaded* s_loaded;
};
Loaded* SampleLandInGame::s_loaded = nullptr;

TEST_F(SampleLandInGame, EdgesAreSymmetricAndCodesInRange)
{
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 170; ++y) {
            const CMapPoint p(x, y);
            CMapCellHandle c(p);
            ASSERT_TRUE(IsValidMapCell(c));
            ASSERT_NE(255, c->GetTerrainClass()) << x << "," << y;
            ASSERT_LT(c->GetCountryId(), 64) << x << "," << y;
            const int site = c->GetCastleSite();
            ASSERT_TRUE(site == 255 || site < 144) << x << "," << y << " site " << site;
            ASSERT_TRUE(c->GetKensetsu() == 255 || GetKensetsuKindOf(c->GetKensetsu()) != 255) << x << "," << y;
            ASSERT_TRUE(c->GetRoadPiece() == 255 || c->GetRoadPiece() < 13) << x << "," << y;
            for (int d = 0; d < 4; ++d) {
                CMapPoint n = p;
                n.StepInDirection(d);
                if (!c->CanCross(d))
                    continue;
                ASSERT_TRUE(n.IsValid()) << x << "," << y << " edge " << d << " leads off the map";
                ASSERT_TRUE(CMapCellHandle(n)->CanCross((d + 2) % 4)) << x << "," << y << " edge " << d;
            }
        }
}

// Provinces are their land cells (everything but the sea); each one region,
// its neighbour list the provinces it borders.
TEST_F(SampleLandInGame, ProvincesAreConnectedAndListTheirBorders)
{
    std::vector<std::set<int>> borders(64);
    std::vector<int> cells(64, 0);
    std::vector<CMapPoint> first(64, CMapPoint(-1, -1));
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 170; ++y) {
            const CMapPoint p(x, y);
            CMapCellHandle c(p);
            if (SeaCell(c))
                continue;
            const int id = c->GetCountryId();
            if (cells[id]++ == 0)
                first[id] = p;
            for (int d = 0; d < 4; ++d) {
                CMapPoint n = p;
                n.StepInDirection(d);
                if (!n.IsValid())
                    continue;
                CMapCellHandle m(n);
                if (!SeaCell(m) && m->GetCountryId() != id)
                    borders[id].insert(m->GetCountryId());
            }
        }
    for (int id = 0; id < 64; ++id) {
        ASSERT_GT(cells[id], 0) << "province " << id << " has no land";
        std::vector<uint8_t> seen(34000, 0);
        std::vector<CMapPoint> todo{first[id]};
        seen[first[id].x * 170 + first[id].y] = 1;
        int reached = 1;
        while (!todo.empty()) {
            const CMapPoint p = todo.back();
            todo.pop_back();
            for (int d = 0; d < 4; ++d) {
                CMapPoint n = p;
                n.StepInDirection(d);
                if (!n.IsValid() || seen[n.x * 170 + n.y])
                    continue;
                CMapCellHandle m(n);
                if (SeaCell(m) || m->GetCountryId() != id)
                    continue;
                seen[n.x * 170 + n.y] = 1;
                ++reached;
                todo.push_back(n);
            }
        }
        EXPECT_EQ(cells[id], reached) << "province " << id << " falls apart";
        std::set<int> listed;
        CCountryHandle province(id);
        for (int slot = 0; slot < CCountry::NeighbourSlots; ++slot)
            if (province->GetNeighbourId(slot) < 64)
                listed.insert(province->GetNeighbourId(slot));
        EXPECT_EQ(borders[id], listed) << "province " << id;
    }
}

TEST_F(SampleLandInGame, CastlesStandOnTheirSitesWithTheirAreas)
{
    int castles = 0;
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        CShiroHandle castle(id);
        if (!IsValidShiro(castle))
            continue;
        ++castles;
        const CMapPoint at = castle->GetPosition();
        const int province = id / 5;
        bool onSite = false;
        for (int r = 0; r < CastleSitesPerProvince; ++r) {
            const SCastleSiteRow& row = kCastleSites[province * CastleSitesPerProvince + r];
            onSite = onSite || (row.x == at.x && row.y == at.y);
        }
        EXPECT_TRUE(onSite) << "castle " << id;
        CMapCellHandle cell(at);
        EXPECT_EQ(province, cell->GetCountryId()) << "castle " << id;
        EXPECT_TRUE(cell->GetCastle().IsEqual(castle)) << "castle " << id;
        EXPECT_EQ(id % 5 == 0, cell->IsMainCastle() != 0) << "castle " << id;
        EXPECT_EQ(id % 5 != 0, cell->IsBranchCastle() != 0) << "castle " << id;
        // Its area: cells around it that name it, in its own province.
        int area = 0;
        for (int a = -2; a <= 2; ++a)
            for (int b = -2; b <= 2; ++b) {
                CMapPoint p = at;
                p.Step(a, b);
                if (!p.IsValid() || (a == 0 && b == 0))
                    continue;
                CMapCellHandle c(p);
                if (c->GetCastle().IsEqual(castle)) {
                    ++area;
                    EXPECT_EQ(province, c->GetCountryId()) << "castle " << id;
                }
            }
        EXPECT_GT(area, 0) << "castle " << id << " has no area";
    }
    EXPECT_GE(castles, 64);
}

// The middle map's colour map, read back as the game reads a BMP, names the
// province of every land cell of the map the game loaded (or its border), and
// no province on the sea; the pictures show the castles where they stand.
TEST_F(SampleLandInGame, MapPicturesFollowTheCells)
{
    vkkit::Image colours;
    std::string error;
    ASSERT_TRUE(vkkit::ParseBmp(vkkit::BuildBmp(vkkit::SampleColourMap()), colours, &error)) << error;
    ASSERT_EQ(vkkit::kMiddleMapWidth, colours.width);
    ASSERT_EQ(vkkit::kMiddleMapHeight, colours.height);
    const vkkit::PictureEntry middle = vkkit::SampleMiddleMapPicture();
    const vkkit::PictureEntry overview = vkkit::SampleOverviewPicture();
    const uint8_t castleColour = 10 + 5 * 36; // the palette cube's pure red
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 170; ++y) {
            CMapCellHandle c{CMapPoint(x, y)};
            const size_t at = size_t(2 * y) * size_t(colours.width) + size_t(3 * x + (y & 1));
            const int value = colours.pixels[at];
            if (SeaCell(c))
                ASSERT_EQ(255, value) << x << "," << y;
            else
                ASSERT_TRUE(value == c->GetCountryId() || value == 64) << x << "," << y << " reads " << value;
            if (c->IsCastle()) {
                EXPECT_EQ(castleColour, middle.pixels[at]) << x << "," << y;
                EXPECT_EQ(castleColour, overview.pixels[size_t(y) * overview.width + size_t(4 + 2 * x)]) << x << "," << y;
            }
        }
}

// Every province's marker on the middle map stands on that province's land:
// the colour map the set writes, read back as the game reads it, names the
// province (or a border) under each pixel of the marker, and the land under
// the marker's middle is the province's own.
TEST(SampleMiddleMap, EveryMarkerStandsOnItsOwnProvince)
{
    const std::vector<uint8_t> bytes = SampleSetFile("ColorMap.vrd");
    midmap::CColourMap colours;
    ASSERT_TRUE(colours.Load(bytes.data(), bytes.size()));
    for (int province = 0; province < midmap::kProvinces; ++province) {
        POINT corner;
        ASSERT_TRUE(midmap::GetAnchor(province, corner));
        int own = 0;
        for (int y = corner.y; y < corner.y + midmap::kMarker; ++y)
            for (int x = corner.x; x < corner.x + midmap::kMarker; ++x) {
                const int value = colours.ValueAt(x, y);
                ASSERT_TRUE(value == province || value == midmap::kBorderValue)
                    << "province " << province << " marker pixel " << x << "," << y << " reads " << value;
                own += value == province ? 1 : 0;
            }
        EXPECT_EQ(province, colours.ValueAt(corner.x + midmap::kMarker / 2, corner.y + midmap::kMarker / 2))
            << "province " << province;
        EXPECT_GT(own, midmap::kMarker * midmap::kMarker / 2) << "province " << province;
    }
}

// --- the scenarios

struct Expected {
    int scenario, year, month;
};
const Expected kScenarios[] = {{0, 1546, 3}, {1, 1560, 5}, {2, 1570, 9}, {3, 1582, 3}};

// VK_SAMPLE_SOAK_YEARS plays longer than the one year of CI.
TEST(SampleScenarios, LoadCleanAndPlayAComputerYear)
{
    int years = 1;
    if (const char* env = std::getenv("VK_SAMPLE_SOAK_YEARS"))
        years = std::atoi(env) > 0 ? std::atoi(env) : years;
    for (const Expected& e : kScenarios) {
        SCOPED_TRACE(e.scenario);
        const kit::CampaignFile f = kit::SampleScenario(e.scenario);
        for (int k = 0; k < savefile::BlockCount; ++k)
            EXPECT_EQ(0, kit::CountDamagedRecords(f, k)) << savefile::kBlocks[k].name;
        Loaded game(e.scenario);
        ASSERT_TRUE(game.ok) << game.error;
        EXPECT_EQ(e.year, game.run.GetYear());
        EXPECT_EQ(e.month, game.run.GetMonth());
        // A new game starts as a player would set it: the shortest message
        // wait, his battles on the battle screen unless he delegated them, the
        // other clans' settled on the main map where he sees them.
        CGameStateHandle state(0);
        EXPECT_EQ(1500u, state->GetMessageTime());
        EXPECT_EQ(1, state->GetPlayerBattleMode());
        EXPECT_EQ(1, state->GetOtherBattleMode());
        EXPECT_EQ(-1, ConsistencyWalkRepairs(game.world)) << DescribeWorldOffset(ConsistencyWalkRepairs(game.world));
        ASSERT_EQ("", CheckWorldInvariants(game.world));
        // Nobody in play outlives his span within the first year, whatever
        // treasure he holds, and nobody starts with more soldiers than he may lead.
        CBushouList generals;
        generals.CollectAll();
        for (POSITION pos = generals.GetHeadPosition(); pos;) {
            CBushouHandle g = generals.GetNext(pos);
            if (g->GetStatus() <= BUSHOU_RONIN) {
                EXPECT_GT(5 * g->GetLifespan() + 30, g->GetAge() + 1) << "general " << g->GetId();
            }
            // Nobody leads more soldiers than his rank allows.
            EXPECT_LE(g->GetSoldiers(), g->GetMaxSoldiers()) << "general " << g->GetId();
            // Affinity is 0-99: beyond it a distance turns negative and a
            // bond lifts righteousness past what the rules allow.
            EXPECT_LE(g->GetAffinity(), 99) << "general " << g->GetId();
        }
        // Events fill the special generals' slots; a scenario leaves them free.
        EXPECT_FALSE(game.world.FindFreeExtraBushou0to7().IsEqual(NullBushouHandle));
        EXPECT_FALSE(game.world.FindFreeExtraBushou8to15().IsEqual(NullBushouHandle));
        EXPECT_FALSE(game.world.FindFreeExtraBushou16to17().IsEqual(NullBushouHandle));
        game.run.HandAllToComputer();
        SetRandomSeed(static_cast<uint32_t>(7 + e.scenario));
        ASSERT_TRUE(game.run.RunMonth());
        for (int month = 0; month < 12 * years; ++month) {
            ASSERT_TRUE(game.run.RunMonth()) << "month " << month;
            const long mended = ConsistencyWalkRepairs(game.world);
            ASSERT_EQ(-1, mended) << "month " << month << ": " << DescribeWorldOffset(mended);
            ASSERT_EQ("", CheckWorldInvariants(game.world)) << "month " << month;
        }
    }
}

// The generals a scenario has not brought into play yet come of age decade
// after decade: the first generals' sons, their sons and theirs, each born
// some twenty years or more after his father; the last of them live past
// the year 1700, so the land has generals until the game's end.
TEST(SampleScenarios, GenerationsComeOfAgeUntilTheLastYears)
{
    for (const Expected& e : kScenarios) {
        SCOPED_TRACE(e.scenario);
        Loaded game(e.scenario);
        ASSERT_TRUE(game.ok) << game.error;
        std::map<int, int> byDecade;
        int pastTheEnd = 0;
        // Grown and alive by their ages alone, year by year to 1700.
        std::vector<int> grown(1701, 0);
        for (int id = 0; id < CWorld::RegularBushou; ++id) {
            CBushouHandle g(id);
            if (!IsValidBushou(g) || g->GetStatus() > BUSHOU_UNBORN)
                continue;
            const int last = g->GetBirthYear() + 5 * g->GetLifespan() + 30;
            if (last >= 1700)
                ++pastTheEnd;
            for (int y = std::max(e.year, g->GetBirthYear() + 15); y <= std::min(1700, last); ++y)
                ++grown[static_cast<size_t>(y)];
            if (g->GetStatus() != BUSHOU_MINOR && g->GetStatus() != BUSHOU_UNBORN)
                continue;
            EXPECT_GT(g->GetAppearanceYear(), e.year) << "general " << id;
            ++byDecade[g->GetAppearanceYear() / 10 * 10];
            CBushouHandle father(static_cast<int>(g->GetFatherId()));
            ASSERT_TRUE(IsValidBushou(father)) << "general " << id;
            EXPECT_GE(g->GetBirthYear() - father->GetBirthYear(), 20) << "general " << id;
        }
        std::string decades;
        for (const auto& d : byDecade)
            decades += std::to_string(d.first) + "s " + std::to_string(d.second) + "; ";
        for (int decade = 1590; decade <= 1660; decade += 10)
            EXPECT_GE(byDecade[decade], 5) << decade << "s: " << decades;
        EXPECT_GE(pastTheEnd, 50) << "generals whose span reaches the year 1700";
        // The land never runs short of men: a cast whose houses died out
        // together once left some 70 by 1612.
        const auto fewest = std::min_element(grown.begin() + e.year, grown.end());
        EXPECT_GE(*fewest, 170) << "grown generals alive in " << fewest - grown.begin();
    }
}

// What the game saves right after loading is what the kit wrote: no record
// is normalised on the way in.
TEST(SampleScenarios, SaveBackAsWritten)
{
    for (const Expected& e : kScenarios) {
        SCOPED_TRACE(e.scenario);
        const kit::CampaignFile f = kit::SampleScenario(e.scenario);
        Loaded game(e.scenario);
        ASSERT_TRUE(game.ok) << game.error;
        const WorldBlocks saved = SaveWorld(game.world);
        for (int k = 0; k < savefile::BlockCount; ++k) {
            const savefile::BlockLayout& b = savefile::kBlocks[k];
            for (int i = 0; i < b.records; ++i) {
                const uint8_t* wrote = f.Record(k, i);
                const uint8_t* back = saved.blocks[k].At(i);
                for (int at = 0; at < b.size; ++at) {
                    // Saving stores the running generator's seed there.
                    if (k == savefile::GameState && (at == 204 || at == 205))
                        continue;
                    ASSERT_EQ(wrote[at], back[at]) << b.name << " " << i << " byte " << at;
                }
            }
        }
    }
}

// The sample data set's scenario files carry the names the game opens and
// hold the kit's scenarios.
TEST(SampleScenarios, SampleWritesTheFilesTheGameOpens)
{
    TempDir dir;
    for (const kit::SampleWriter& w : kit::SampleWriters()) {
        std::string error;
        if (std::string(w.name) == "scenarios" || std::string(w.name) == "colour map") {
            ASSERT_TRUE(w.write(dir.Root().string(), error)) << w.name << ": " << error;
        }
    }
    RegisterGameFlowSteps();
    for (const Expected& e : kScenarios) {
        const std::string name = static_cast<const char*>(CSaveLoadTask::GetFileName(CSaveLoadTask::StartScenario0 + e.scenario));
        CWorld world;
        CCampaignRun run(world);
        std::string error;
        ASSERT_TRUE(run.LoadFile(dir.Path(name).c_str(), error)) << name << ": " << error;
        EXPECT_EQ(e.year, run.GetYear()) << name;
    }
    vkkit::Image colours;
    std::ifstream in(dir.Path("ColorMap.vrd"), std::ios::binary);
    const vkkit::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(vkkit::ParseBmp(bytes, colours));
}

TEST(SampleScenarios, SameBytesOnEveryRun)
{
    const std::unique_ptr<kit::SampleLand> once = kit::BuildSampleLand(), twice = kit::BuildSampleLand();
    EXPECT_EQ(0, std::memcmp(once->cells, twice->cells, sizeof once->cells));
    EXPECT_EQ(0, std::memcmp(once->neighbours, twice->neighbours, sizeof once->neighbours));
    for (const Expected& e : kScenarios)
        EXPECT_TRUE(kit::WriteCampaignFile(kit::SampleScenario(e.scenario))
                    == kit::WriteCampaignFile(kit::SampleScenario(e.scenario)))
            << e.scenario;
}

// One land for all; later scenarios have fewer clans holding more castles
// each, every clan a living head, every castle an owner.
TEST(SampleScenarios, LaterScenariosHaveFewerLargerClansOnTheSameLand)
{
    const kit::CampaignFile first = kit::SampleScenario(0);
    const auto cellsOf = [](const kit::CampaignFile& f) {
        const uint8_t* at = f.Record(savefile::MapCells, 0);
        return std::vector<uint8_t>(at, at + 34000 * 10);
    };
    int lastClans = 65;
    for (const Expected& e : kScenarios) {
        SCOPED_TRACE(e.scenario);
        const kit::CampaignFile f = kit::SampleScenario(e.scenario);
        // The same land; the finished castle works show their own castle picture.
        const std::vector<uint8_t> land = cellsOf(first), here = cellsOf(f);
        for (size_t i = 0; i < land.size(); ++i)
            if (land[i] != here[i]) {
                ASSERT_TRUE(i % 10 == 7 && here[i] == 18) << "cell " << i / 10;
            }
        EXPECT_EQ(e.scenario, f.Record(savefile::GameState, 0)[savefile::StateScenarioAt]);
        Loaded game(e.scenario);
        ASSERT_TRUE(game.ok) << game.error;
        int clans = 0, castles = 0;
        for (int id = 0; id < CWorld::DaimyouCount; ++id) {
            CDaimyouHandle clan(id);
            if (!IsValidDaimyou(clan))
                continue;
            ++clans;
            castles += clan->CountCastles();
            EXPECT_TRUE(clan->GetGeneral()->IsDaimyou()) << "clan " << id;
        }
        for (int id = 0; id < CWorld::ShiroCount; ++id) {
            CShiroHandle castle(id);
            if (IsValidShiro(castle)) {
                EXPECT_TRUE(IsValidDaimyou(castle->GetOwner()) || castle->HasIndependentLord()) << "castle " << id;
            }
        }
        EXPECT_EQ(kit::SampleClanCount(e.scenario), clans);
        EXPECT_LT(clans, lastClans);
        lastClans = clans;
        EXPECT_GT(castles, 64);
    }
}

// Alliances and marriages bind both houses; a married princess's husband
// heads the house she is tied to, and knows his wife.
TEST(SampleScenarios, TiesBetweenHousesAreMutual)
{
    Loaded game(0);
    ASSERT_TRUE(game.ok) << game.error;
    bool anyAlliance = false, anyMarriage = false;
    for (int a = 0; a < CWorld::DaimyouCount; ++a) {
        CDaimyouHandle one(a);
        if (!IsValidDaimyou(one))
            continue;
        for (int b = 0; b < CWorld::DaimyouCount; ++b) {
            CDaimyouHandle other(b);
            if (a == b || !IsValidDaimyou(other))
                continue;
            EXPECT_EQ(one->IsAllied(other) != 0, other->IsAllied(one) != 0) << a << " and " << b;
            EXPECT_EQ(one->IsMarried(other) != 0, other->IsMarried(one) != 0) << a << " and " << b;
            anyAlliance = anyAlliance || one->IsAllied(other);
            anyMarriage = anyMarriage || one->IsMarried(other);
        }
    }
    EXPECT_TRUE(anyAlliance);
    EXPECT_TRUE(anyMarriage);
    for (int i = 0; i < CWorld::HimeCount; ++i) {
        CHimeHandle bride(i);
        if (!IsValidHime(bride) || !IsValidBushou(bride->GetHusband()))
            continue;
        CBushouHandle husband = bride->GetHusband();
        EXPECT_TRUE(husband->IsDaimyou()) << "princess " << i;
        EXPECT_TRUE(husband->GetWife().IsEqual(bride)) << "princess " << i;
        EXPECT_TRUE(bride->GetDaimyou()->IsMarried(husband->GetDaimyou())) << "princess " << i;
    }
}

// Every court rank of the sample scenarios has a grade the game knows, its
// name begins with that grade's name, and the list runs from the highest
// grade down.
TEST_F(SampleLandInGame, CourtRanksAreNamedForTheirGradesFromTheHighestDown)
{
    int previous = CRankedTitle::LevelCount;
    for (int id = 0; id < CWorld::KaniCount; ++id) {
        CKaniHandle rank;
        s_loaded->world.GetKani(id, rank);
        ASSERT_TRUE(IsValidKani(rank)) << "rank " << id;
        const int grade = rank->GetLevel();
        ASSERT_TRUE(grade >= 1 && grade < CRankedTitle::LevelCount) << "rank " << id << " grade " << grade;
        const std::string name = rank->GetName(), gradeName = CRankedTitle::GetLevelNameOf(grade);
        EXPECT_EQ(name.compare(0, gradeName.size(), gradeName), 0) << "rank " << id << " of grade " << grade;
        EXPECT_LE(grade, previous) << "rank " << id;
        previous = grade;
    }
}

}  // namespace
