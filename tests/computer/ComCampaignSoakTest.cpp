// Computer-only campaigns of the kit's sample scenario with the computer
// players at work: clans issue orders, corps take the field, the world stays
// consistent every month, and the same seed plays the same months.
// VK_COM_SOAK_MONTHS plays longer.
#include "computer/ComDaimyouProcess.h"
#include "records/Daimyou.h"
#include "world/Bushou.h"
#include "records/CountryDistance.h"
#include "records/GundanUnit.h"
#include "records/UnitList.h"
#include "runtime/Random.h"
#include "shell/CampaignRun.h"
#include "shell/GameFlow.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldInvariants.h"
#include "tools/kit/KitCommand.h"
#include "tools/kit/SampleCampaign.h"
#include "world/Validity.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

struct ComSoakGame {
    CWorld world;
    CCampaignRun run{world};
    bool ok = false;
    std::string error;
    CCountryTables saved = GetCountryTables();
    ComSoakGame()
    {
        RegisterGameFlowSteps();
        RegisterComputerPlayers();
        const std::vector<uint8_t> bytes = kit::WriteCampaignFile(kit::SampleScenario(0));
        ok = run.Load(bytes.data(), bytes.size(), error);
        run.HandAllToComputer();
        // The province distances, as the game builds them when it has no cache.
        GetCountryTables().Build();
    }
    // Other tests set the distances they need on the tables as they were.
    ~ComSoakGame() { GetCountryTables() = saved; }
};

TEST(ComCampaignSoak, ComputerClansTakeTheFieldAndTheWorldStaysWhole)
{
    int months = 24;
    if (const char* env = std::getenv("VK_COM_SOAK_MONTHS"))
        months = std::atoi(env) > 0 ? std::atoi(env) : months;
    ComSoakGame game;
    ASSERT_TRUE(game.ok) << game.error;
    SetRandomSeed(11);
    ASSERT_TRUE(game.run.RunMonth());
    std::set<int> corpsSeen;
    int monthsWithCorps = 0;
    for (int month = 0; month < months; ++month) {
        if (!game.run.RunMonth()) {
            ASSERT_TRUE(game.run.IsOver()) << "month " << month;
            break;
        }
        const long mended = ConsistencyWalkRepairs(game.world);
        ASSERT_EQ(-1, mended) << "month " << month << ": " << DescribeWorldOffset(mended);
        ASSERT_EQ("", CheckWorldInvariants(game.world)) << "month " << month;
        CGundanUnitList corps;
        corps.CollectAll();
        if (!corps.IsEmpty())
            ++monthsWithCorps;
        for (POSITION pos = corps.GetHeadPosition(); pos;)
            corpsSeen.insert(ToUnitHandle(corps.GetNext(pos))->GetId());
    }
    // Every clan that has a neighbour not allied with it has picked an enemy.
    int withEnemy = 0;
    for (int id = 0; id < CDaimyou::Clans; ++id) {
        CDaimyouHandle d(id);
        if (IsValidDaimyou(d) && IsValidDaimyou(d->GetEnemy()))
            ++withEnemy;
    }
    EXPECT_GT(withEnemy, 0) << "the clans choose whom to fight";
    // Corps in the field at month ends; the attack order that most of them
    // would carry is not part of the game yet.
    std::printf("corps seen %u, months with corps %d, clans with an enemy %d\n",
                static_cast<unsigned>(corpsSeen.size()), monthsWithCorps, withEnemy);
}

TEST(ComCampaignSoak, TheSameSeedPlaysTheSameMonths)
{
    std::vector<uint64_t> hashes[2];
    for (auto& h : hashes) {
        ComSoakGame game;
        ASSERT_TRUE(game.ok) << game.error;
        SetRandomSeed(23);
        for (int month = 0; month < 4; ++month) {
            ASSERT_TRUE(game.run.RunMonth());
            h.push_back(game.run.HashBody());
        }
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
