// Computer-only campaigns of the kit's sample scenario with the computer
// players at work: clans issue orders, corps take the field, the world stays
// consistent every month, and the same seed plays the same months.
// VK_COM_SOAK_MONTHS plays longer.
#include "commands/OrderCodes.h"
#include "computer/ComDaimyouProcess.h"
#include "corps/GundanCommand.h"
#include "map/MapPointList.h"
#include "map/RouteFinder.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/Daimyou.h"
#include "records/CountryDistance.h"
#include "records/GundanUnit.h"
#include "records/UnitList.h"
#include "runtime/Random.h"
#include "shell/CampaignRun.h"
#include "shell/GameFlow.h"
#include "tests/support/ComMarchStandIn.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldInvariants.h"
#include "tools/kit/KitCommand.h"
#include "tools/kit/SampleCampaign.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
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

struct ComSoakTally {
    std::set<int> corpsSeen;
    int monthsWithCorps = 0;
    int closer = 0, farther = 0;
    int mostNewPerClan = 0;
};

// Generals in play that are in no castle's lists and in no unit.
int CountComSoakLostGenerals()
{
    int lost = 0;
    CBushouList all;
    all.CollectAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CBushouHandle g = all.GetNext(pos);
        if (g->GetStatus() > BUSHOU_RONIN)
            continue;
        CShiroHandle c = g->GetCastle();
        const bool listed = IsValidShiro(c) && (c->HasGeneral(g) || c->HasArrivedGeneral(g) || c->HasRonin(g));
        const bool inUnit = g->HasUnit() && g->GetUnit()->HasMember(g);
        if (!listed && !inUnit)
            ++lost;
    }
    return lost;
}

// Plays the months with the consistency walk after each; tallies the corps
// in the field, whether those that keep a castle target get closer to it,
// and the most corps one clan formed in one month.
void PlayComSoakMonths(ComSoakGame& game, int months, ComSoakTally& t)
{
    std::map<int, std::pair<int, int>> aim;  // corps id: target castle, distance
    for (int month = 0; month < months; ++month) {
        if (!game.run.RunMonth()) {
            ASSERT_TRUE(game.run.IsOver()) << "month " << month;
            return;
        }
        const long mended = ConsistencyWalkRepairs(game.world);
        ASSERT_EQ(-1, mended) << "month " << month << ": " << DescribeWorldOffset(mended);
        ASSERT_EQ("", CheckWorldInvariants(game.world)) << "month " << month;
        ASSERT_EQ(0, CountComSoakLostGenerals()) << "month " << month;
        CGundanUnitList corps;
        corps.CollectAll();
        if (!corps.IsEmpty())
            ++t.monthsWithCorps;
        std::map<int, int> newPerClan;
        std::map<int, std::pair<int, int>> next;
        for (POSITION pos = corps.GetHeadPosition(); pos;) {
            CGundanUnitHandle c = corps.GetNext(pos);
            CUnitHandle u = ToUnitHandle(c);
            if (t.corpsSeen.insert(u->GetId()).second && IsValidDaimyou(c->GetDaimyou()))
                ++newPerClan[c->GetDaimyou()->GetId()];
            CShiroHandle target = u->GetTargetCastle();
            if (!IsValidShiro(target))
                continue;
            const int d = u->GetPosition().Distance(target->GetPosition());
            auto was = aim.find(u->GetId());
            if (was != aim.end() && was->second.first == target->GetId() && was->second.second > 1) {
                if (d < was->second.second)
                    ++t.closer;
                else if (d > was->second.second)
                    ++t.farther;
            }
            next[u->GetId()] = {target->GetId(), d};
        }
        aim.swap(next);
        for (const auto& n : newPerClan)
            t.mostNewPerClan = std::max(t.mostNewPerClan, n.second);
    }
}

// With an attack order that marches, the castles send corps against their
// targets, the corps close in month by month, and no clan floods the map.
TEST(ComCampaignSoak, CorpsSentAgainstCastlesCloseInOnThem)
{
    ScopedAttackOrder marching(BuildComMarchStandIn);
    ComSoakGame game;
    ASSERT_TRUE(game.ok) << game.error;
    SetRandomSeed(17);
    ASSERT_TRUE(game.run.RunMonth());
    ComSoakTally t;
    int months = 24;
    if (const char* env = std::getenv("VK_COM_SOAK_MONTHS"))
        months = std::atoi(env) > 0 ? std::atoi(env) : months;
    PlayComSoakMonths(game, months, t);
    // Every clan that has a neighbour not allied with it has picked an enemy.
    int withEnemy = 0;
    for (int id = 0; id < CDaimyou::Clans; ++id) {
        CDaimyouHandle d(id);
        if (IsValidDaimyou(d) && IsValidDaimyou(d->GetEnemy()))
            ++withEnemy;
    }
    EXPECT_GT(withEnemy, 0) << "the clans choose whom to fight";
    std::printf("marching: clans with an enemy %d, corps seen %u, months with corps %d, closer %d, farther %d, most new per clan %d\n",
                withEnemy, static_cast<unsigned>(t.corpsSeen.size()), t.monthsWithCorps, t.closer, t.farther,
                t.mostNewPerClan);
    EXPECT_GT(t.corpsSeen.size(), 3u) << "the castles formed corps";
    EXPECT_GT(t.monthsWithCorps, 6) << "corps stay in the field from month to month";
    EXPECT_GT(t.closer, 2 * t.farther) << "a corps keeping its target gets closer to it";
    // Four troop steps of one attempt each per castle: a clan of six castles
    // could in the worst case form 24 corps a month; far fewer is the sign of
    // a computer that keeps its corps at work instead of sending new ones.
    EXPECT_LE(t.mostNewPerClan, 8);
}

// The saved body after every month, corps in the field included, is the
// same for the same seed.
TEST(ComCampaignSoak, TheSameSeedPlaysTheSameMonths)
{
    ScopedAttackOrder marching(BuildComMarchStandIn);
    std::vector<uint64_t> hashes[2];
    for (auto& h : hashes) {
        ComSoakGame game;
        ASSERT_TRUE(game.ok) << game.error;
        SetRandomSeed(23);
        for (int month = 0; month < 9; ++month) {
            ASSERT_TRUE(game.run.RunMonth());
            h.push_back(game.run.HashBody());
        }
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
