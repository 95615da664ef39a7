// Computer-only campaigns of the kit's sample scenario, every part of the
// game registered as the game program registers it, with the computer
// players at work: clans issue orders, corps take the field, fight and take
// castles, the world stays consistent every month, and the same seed plays
// the same months. VK_COM_SOAK_MONTHS plays longer.
#include "commands/OrderCodes.h"
#include "computer/ComCastleSteps.h"
#include "computer/ComConstructionStep.h"
#include "computer/ComDaimyouProcess.h"
#include "computer/ComDaimyouSteps.h"
#include "computer/ComDevelopStep.h"
#include "computer/ComShiroProcess.h"
#include "corps/GundanCommand.h"
#include "map/MapCell.h"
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
#include "shell/GameParts.h"
#include "tools/CampaignTally.h"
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
#include <cxxabi.h>
#include <typeinfo>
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
        RegisterGameParts();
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
    // Battles, castles that changed hands, and those of them taken by a
    // house whose corps had ended the month before beside them, attacking them.
    int battles = 0, castlesTaken = 0, takenByAttackers = 0;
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

// Generals listed in more than one place: two castles' lists, or a castle's
// list and a unit, or two units.
int CountComSoakDoubledGenerals()
{
    std::map<int, int> places;
    CShiroList castles;
    castles.CollectAll();
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        CBushouList in, arrived, ronin;
        c->GetGenerals(in);
        c->GetArrivedGenerals(arrived);
        c->GetRonin(ronin);
        for (const CBushouList* l : {&in, &arrived, &ronin})
            for (POSITION at = l->GetHeadPosition(); at;)
                ++places[l->GetNext(at)->GetId()];
    }
    CUnitList units;
    units.CollectAll();
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CBushouList members;
        units.GetNext(pos)->GetMembers(members);
        for (POSITION at = members.GetHeadPosition(); at;)
            ++places[members.GetNext(at)->GetId()];
    }
    int doubled = 0;
    for (const auto& p : places)
        doubled += p.second > 1;
    return doubled;
}

// The commands the computer's steps push, by class, and the trades done.
std::map<std::string, int> g_comSoakIssued;

void TallyComSoakIssue(CProcess* step)
{
    CProcess* pushed = step->GetPendingTarget();
    if (!pushed || pushed == step || pushed == step->GetParent())
        return;
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*pushed).name(), nullptr, nullptr, &status);
    ++g_comSoakIssued[status == 0 && name ? name : typeid(*pushed).name()];
    std::free(name);
}

template <class Base>
class ComSoakCounted : public Base {
public:
    using Base::Base;
    void Step() override
    {
        Base::Step();
        TallyComSoakIssue(this);
    }
};

class ComSoakCountedTrade : public CComTradeStep {
public:
    using CComTradeStep::CComTradeStep;
    void Step() override
    {
        const int before = this->GetShiro()->GetGold();
        CComTradeStep::Step();
        if (this->GetShiro()->GetGold() != before)
            ++g_comSoakIssued["merchant trade"];
    }
};

// A development step counts once when it draws a plan.
class ComSoakCountedDevelop : public CComDevelopStep {
public:
    using CComDevelopStep::CComDevelopStep;
    void Step() override
    {
        CComDevelopStep::Step();
        if (!m_counted && GetPlanCounter() > 0) {
            m_counted = true;
            ++g_comSoakIssued["development plan"];
        }
    }

private:
    bool m_counted = false;
};

// What the construction and development units have built on the map.
struct ComSoakWorks {
    int embankments = 0, roads = 0, developed = 0;
};
ComSoakWorks CountComSoakWorks()
{
    ComSoakWorks w;
    for (int y = 0; y < CMapPoint::Rows; ++y)
        for (int x = 0; x < CMapPoint::Columns; ++x) {
            CMapCellHandle cell(CMapPoint(x, y));
            const int kind = cell->GetKensetsuKind();
            w.embankments += cell->IsEmbankment();
            w.roads += cell->HasRoad();
            w.developed += (kind >= 0 && kind <= 14) || kind == 18;
        }
    return w;
}

template <class Base>
CProcess* MakeComSoakDaimyouStep(CProcess* parent, CDaimyouHandle d, int attempts)
{
    return new ComSoakCounted<Base>(parent, d, attempts);
}

// Every step of this work counted where the game registers it.
void RegisterComSoakCounters()
{
    RegisterComDaimyouStep(ComDaimyouStep::MoveLord, [](CProcess* parent, CDaimyouHandle d, int) -> CProcess* {
        return new ComSoakCounted<CComMoveLordStep>(parent, d);
    });
    RegisterComDaimyouStep(ComDaimyouStep::BushouBalance, [](CProcess* parent, CDaimyouHandle d, int) -> CProcess* {
        return new ComSoakCounted<CComBushouBalanceStep>(parent, d);
    });
    RegisterComDaimyouStep(ComDaimyouStep::Advise, MakeComSoakDaimyouStep<CComAdviseStep>);
    RegisterComDaimyouStep(ComDaimyouStep::Alliance, MakeComSoakDaimyouStep<CComAllianceStep>);
    RegisterComDaimyouStep(ComDaimyouStep::Help, MakeComSoakDaimyouStep<CComHelpStep>);
    RegisterComDaimyouStep(ComDaimyouStep::BreakAlliance, MakeComSoakDaimyouStep<CComBreakAllianceStep>);
    RegisterComDaimyouStep(ComDaimyouStep::Choutei, MakeComSoakDaimyouStep<CComChouteiStep>);
    RegisterComCastleStep(ComCastleStep::Trade, [](CProcess* parent, CShiroHandle c) -> CProcess* {
        return new ComSoakCountedTrade(parent, c);
    });
    RegisterComCastleStep(ComCastleStep::Recruit, [](CProcess* parent, CShiroHandle c) -> CProcess* {
        return new ComSoakCounted<CComRecruitStep>(parent, c, 1, 1);
    });
    RegisterComCastleStep(ComCastleStep::Transport, [](CProcess* parent, CShiroHandle c) -> CProcess* {
        return new ComSoakCounted<CComTransportStep>(parent, c, 1);
    });
    RegisterComCastleStep(ComCastleStep::Plot, [](CProcess* parent, CShiroHandle c) -> CProcess* {
        return new ComSoakCounted<CComPlotStep>(parent, c);
    });
    RegisterComCastleStep(ComCastleStep::Construction, [](CProcess* parent, CShiroHandle c) -> CProcess* {
        return new ComSoakCounted<CComConstructionStep>(parent, c, 0, -1);
    });
    RegisterComCastleStep(ComCastleStep::Develop, [](CProcess* parent, CShiroHandle c) -> CProcess* {
        return new ComSoakCountedDevelop(parent, c);
    });
}

// Plays the months with the consistency walk after each; tallies the corps
// in the field, whether those that keep a castle target get closer to it,
// the most corps one clan formed in one month, the battles and the castles
// taken.
void PlayComSoakMonths(ComSoakGame& game, int months, ComSoakTally& t)
{
    std::map<int, std::pair<int, int>> aim;  // corps id: target castle, distance
    std::map<int, std::set<int>> besiegers;  // castle id: houses of corps beside it, attacking it
    CCampaignTally played(game.world);
    for (int month = 0; month < months; ++month) {
        if (!game.run.RunMonth()) {
            ASSERT_TRUE(game.run.IsOver()) << "month " << month;
            return;
        }
        const CampaignMonth tallied = played.EndMonth(game.run);
        t.battles += tallied.battles;
        t.castlesTaken += tallied.castlesTaken;
        for (const auto& b : besiegers) {
            const CDaimyouHandle owner = CShiroHandle(b.first)->GetOwner();
            t.takenByAttackers += IsValidDaimyou(owner) && b.second.count(owner->GetId());
        }
        besiegers.clear();
        const long mended = ConsistencyWalkRepairs(game.world);
        ASSERT_EQ(-1, mended) << "month " << month << ": " << DescribeWorldOffset(mended);
        ASSERT_EQ("", CheckWorldInvariants(game.world)) << "month " << month;
        ASSERT_EQ(0, CountComSoakLostGenerals()) << "month " << month;
        ASSERT_EQ(0, CountComSoakDoubledGenerals()) << "month " << month;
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
            if (d <= 1 && u->GetOrderCode() == ORDER_ATTACK && IsValidDaimyou(c->GetDaimyou())
                && !target->GetOwner().IsEqual(c->GetDaimyou()))
                besiegers[target->GetId()].insert(c->GetDaimyou()->GetId());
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

// Three years with every planner and castle step counted: each kind of
// command they issue is issued, the units sent to work build, the castles
// send corps against their targets, the corps close in month by month,
// fight on their way and take castles, no clan floods the map, and the
// world stays whole every month.
TEST(ComCampaignSoak, ThreeYearsOfEveryStepWithCorpsThatFightAndTakeCastles)
{
    ComSoakGame game;
    ASSERT_TRUE(game.ok) << game.error;
    RegisterComSoakCounters();
    g_comSoakIssued.clear();
    SetRandomSeed(7);
    ComSoakTally t;
    int months = 36;
    if (const char* env = std::getenv("VK_COM_SOAK_MONTHS"))
        months = std::atoi(env) > 0 ? std::atoi(env) : months;
    const ComSoakWorks before = CountComSoakWorks();
    PlayComSoakMonths(game, months, t);
    const ComSoakWorks after = CountComSoakWorks();
    RegisterComputerPlayers();
    for (const auto& issued : g_comSoakIssued)
        std::printf("issued %-36s %d\n", issued.first.c_str(), issued.second);
    std::printf("works: embankments %d -> %d, roads %d -> %d, developed cells %d -> %d\n", before.embankments,
                after.embankments, before.roads, after.roads, before.developed, after.developed);
    // Every clan that has a neighbour not allied with it has picked an enemy.
    int withEnemy = 0;
    for (int id = 0; id < CDaimyou::Clans; ++id) {
        CDaimyouHandle d(id);
        if (IsValidDaimyou(d) && IsValidDaimyou(d->GetEnemy()))
            ++withEnemy;
    }
    std::printf("marching: clans with an enemy %d, corps seen %u, months with corps %d, closer %d, farther %d, "
                "most new per clan %d, battles %d, castles taken %d (by their besiegers %d)\n",
                withEnemy, static_cast<unsigned>(t.corpsSeen.size()), t.monthsWithCorps, t.closer, t.farther,
                t.mostNewPerClan, t.battles, t.castlesTaken, t.takenByAttackers);
    EXPECT_GT(withEnemy, 0) << "the clans choose whom to fight";
    EXPECT_GT(t.corpsSeen.size(), 3u) << "the castles formed corps";
    EXPECT_GT(t.monthsWithCorps, 6) << "corps stay in the field from month to month";
    EXPECT_GT(t.closer, 2 * t.farther) << "a corps keeping its target gets closer to it";
    EXPECT_GT(t.battles, months) << "corps fight, more than once a month";
    EXPECT_GT(t.takenByAttackers, 0) << "the corps beside a castle they attack take it";
    // Four troop steps of one attempt each per castle: a clan of six castles
    // could in the worst case form 24 corps a month; far fewer is the sign of
    // a computer that keeps its corps at work instead of sending new ones.
    EXPECT_LE(t.mostNewPerClan, 8);
    // The units sent work: the map shows what they built.
    EXPECT_GT(after.embankments, before.embankments);
    EXPECT_GT(after.roads, before.roads);
    EXPECT_GT(after.developed, before.developed);
    // The court steps act only against a coalition's target, which a
    // computer-only game never has; an assassination, which a computer
    // tries only when no other plot works and then against a computer's
    // castle once in ten times, and recruiting and absorbing, which need
    // ronin and independent lords within reach, may not come within the
    // three years; the small worlds of the planner tests issue those.
    const char* const kinds[] = {"CMoveBushouCommand", "CGaikouAllianceCommand", "CGaikouBreakAllianceCommand",
                                 "merchant trade", "CGundanTransportCommand", "CBouryakuBetrayalCommand",
                                 "CBouryakuInciteCommand", "CBouryakuRumourCommand",
                                 "CBouryakuRuseCommand", "CGaikouHelpCommand", "CNaiseiFloodCommand",
                                 "CNaiseiRepairCommand", "CNaiseiRoadCommand", "development plan"};
    for (const char* kind : kinds)
        EXPECT_GT(g_comSoakIssued[kind], 0) << kind;
}

// The saved body after every month, corps in the field included, is the
// same for the same seed.
TEST(ComCampaignSoak, TheSameSeedPlaysTheSameMonths)
{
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
