// A siege of the sample campaign fought to its end without a window: the
// corps a seat can form, sent against its neighbour's castle, every house
// under the computer. Day by day each army's soldiers are noted.
#include "battle/flow/WarResultProcess.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "corps/GundanAttackCommand.h"
#include "corps/GundanFormChoice.h"
#include "corps/ShutsujinProcess.h"
#include "map/MapPointList.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "shell/CampaignRun.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/support/AftermathWatch.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/SampleSiege.h"
#include "tools/kit/CampaignKit.h"
#include "tools/kit/SampleCampaign.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Each list that holds units prints as one line of soldier counts, with an r after a
// reinforcement: 300 men and a 120-man reinforcement in reserve read "reserve: 300 120r".
void PrintArmy(CWarGundan* army)
{
    // Indexed by list number, so the order must follow the list numbering of CWarGundan, with a
    // name for each number below ListCount.
    const char* names[] = {"field", "captured", "reserve", "defeated", "retreated"};
    for (int n = 0; n < CWarGundan::ListCount; ++n) {
        const CWarButaiPtrList& list = *army->GetList(n);
        if (list.IsEmpty())
            continue;
        std::printf("   %s:", names[n]);
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            const CWarButai* u = list.GetNext(pos);
            std::printf(" %d%s", u->GetTroops(), u->IsReinforcement() ? "r" : "");
        }
        std::printf("\n");
    }
}

}  // namespace

// What one siege leaves for the test to judge. In the arrays index 0 is the attacking army and 1
// the defending one. The defaults are failing values: a run that finds no siege to fight keeps
// returned false and outcome -1.
struct SiegeRun {
    bool returned = false;
    int outcome = -1;
    int days = 0;
    int start[2] = {0, 0};
    int end[2] = {0, 0};
    bool taken = false;
    std::string growth;  // the days an army's field and reserve grew, and why
};

// Every army's units by general, and the sum of their soldiers in the field and reserve.
std::map<int, int> SiegeUnitsOf(CWarGundan* army)
{
    // Keyed by general, not by list, so a unit that moves between field and reserve keeps its
    // entry and does not look like a newcomer.
    std::map<int, int> units;
    for (int n : {int(CWarGundan::FieldList), int(CWarGundan::ReserveList)})
        for (POSITION pos = army->GetList(n)->GetHeadPosition(); pos;) {
            const CWarButai* u = army->GetList(n)->GetNext(pos);
            units[u->GetBushou()->GetId()] = u->GetTroops();
        }
    return units;
}

// Forms the seat's corps, sets it down beside the target castle and pushes the attack order, then
// runs the order one pass at a time until control comes back. Both armies are sampled once a day
// on the way.
SiegeRun RunSampleSiege(int scenario, uint32_t seed, bool verbose)
{
    SiegeRun out;
    RecordingSink sink;
    ScopedSink scoped(sink);
    RegisterExpedition();
    CWorld world;
    CCampaignRun run(world);
    std::string error;
    const std::vector<uint8_t> bytes = kit::WriteCampaignFile(kit::SampleScenario(scenario));
    EXPECT_TRUE(run.Load(bytes.data(), bytes.size(), error)) << error;
    run.HandAllToComputer();
    WarMapFolder maps(kit::SampleWarMaps());
    CRandomSeedScope seeded(seed);
    CGameStateHandle(0)->SetOtherBattleMode(0);

    const SampleSiege plan = ChooseSampleSiege(world);
    if (plan.seat < 0)
        return out;
    CShiroHandle seat, target;
    world.GetShiro(plan.seat, seat);
    world.GetShiro(plan.target, target);
    // Taken before the battle, so that the castle's owner at the end can be compared with the
    // house that attacked.
    const CDaimyouHandle attacker = seat->GetOwner();
    CGundanUnitHandle corps = world.CreateGundanUnit();
    {
        // The form choice lives only in this block: the corps is confirmed and the choice gone
        // before the attack order is made.
        CGundanFormChoice choice(seat, corps);
        choice.Open();
        CBushouList all;
        choice.GetSortedCandidates(all);
        choice.ChooseMembers(all);
        choice.MaxSoldiers();
        EXPECT_TRUE(choice.Confirm());
    }
    if (verbose) {
        std::printf("scenario %d: seat %d (%d) against %d (%d)\n", scenario, plan.seat, plan.strength, plan.target,
                    plan.defenders);
        std::printf("target castle soldiers %d, generals:", target->GetSoldiers());
        CBushouList generals;
        target->GetGenerals(generals);
        for (POSITION pos = generals.GetHeadPosition(); pos;) {
            CBushouHandle g = generals.GetNext(pos);
            std::printf(" %d (%d of %d)", g->GetId(), g->GetSoldiers(), g->GetMaxSoldiers());
        }
        std::printf("\n");
    }
    // The corps is put straight onto a cell next to the castle, so the siege needs no march first.
    CMapPointList cells;
    CollectNeighbourCells(cells, target->GetPosition(), true);
    const CMapPoint next = cells.GetHead();
    ToUnitHandle(corps)->SetMapPosition(next.x, next.y);

    AftermathWatch aftermath;
    std::vector<std::string> log;
    TestIssuer issuer(log);
    // Set before the order is pushed, so the watch looks after every pass from the first on; the
    // outcome it noted is read after the loop.
    issuer.afterPass = [&] { aftermath.Look(issuer); };
    issuer.Push(new CGundanAttackCommand(&issuer, corps, target));
    int day = -1;
    std::map<int, int> units[2];
    // The word "parent" in the text of a pass tells that the attack has handed control back. The
    // bound keeps a battle that never ends from hanging the test; returned then stays false and
    // the test reports it.
    for (int pass = 0; pass < 2000000 && !out.returned; ++pass) {
        out.returned = issuer.RunPasses(1).find("parent") != std::string::npos;
        if (!CWarManager::Exists())
            continue;
        CWarManager* m = CWarManager::Get();
        // Several passes can fall on one day, and only the first with both armies present is
        // sampled. While an army is missing, day is left alone, so a later pass can still sample
        // that day.
        if (m->GetDayCount() == day || !m->GetGundan(0) || !m->GetGundan(1))
            continue;
        day = m->GetDayCount();
        out.days = day;
        for (int i = 0; i < 2; ++i) {
            const std::map<int, int> now = SiegeUnitsOf(m->GetGundan(i));
            const int strength = m->GetGundan(i)->GetStrength(5);
            // The starting strength comes from day 1 alone, while the end value is overwritten at
            // each sample and so holds the last day seen.
            if (day == 1)
                out.start[i] = strength;
            out.end[i] = strength;
            // Day 1 only sets the baseline. Later, a general with 300 soldiers at one sample and
            // 320 on day 3 adds "day 3 army 0: general 12 300 -> 320; ", while equal or smaller
            // counts add nothing.
            if (day > 1) {
                for (const auto& u : now) {
                    auto was = units[i].find(u.first);
                    if (was == units[i].end())
                        out.growth += "day " + std::to_string(day) + " army " + std::to_string(i) + ": general "
                                      + std::to_string(u.first) + " joins with " + std::to_string(u.second) + "; ";
                    else if (u.second > was->second)
                        out.growth += "day " + std::to_string(day) + " army " + std::to_string(i) + ": general "
                                      + std::to_string(u.first) + " " + std::to_string(was->second) + " -> "
                                      + std::to_string(u.second) + "; ";
                }
            }
            // The whole map is replaced, so each day is compared with the sample before it, not
            // with the start. A general absent from one sample and back in the next counts as
            // joining.
            units[i] = now;
        }
        if (verbose) {
            std::printf("day %d: attackers %d (field %d), defenders %d (field %d)\n", day,
                        m->GetGundan(0)->GetStrength(5), m->GetGundan(0)->GetStrength(1),
                        m->GetGundan(1)->GetStrength(5), m->GetGundan(1)->GetStrength(1));
            PrintArmy(m->GetGundan(0));
            PrintArmy(m->GetGundan(1));
        }
    }
    out.outcome = aftermath.outcome;
    out.taken = target->GetOwner().IsEqual(attacker);
    // The loop asks whether a war manager exists, so one left over would be taken for the next
    // run's battle. Both go here, while the world and the map folder are still alive.
    CWarManager::Destroy();
    CWarMap::Destroy();
    return out;
}

// The siege the player's game fights, without the window: the soldiers
// of an army never grow while the battle lasts (a unit gains none, nobody
// joins but by the rules), and in May 1560 the seat's corps, more than twice
// the garrison, takes the castle whatever the seed. SAMPLE_SIEGE_SEEDS=n
// fights n seeds of each scenario and prints the day-by-day soldiers of the
// first.
TEST(SampleSiege, NoArmyGainsSoldiersAndTheStrongerSeatTakesItsNeighboursCastle)
{
    const char* v = std::getenv("SAMPLE_SIEGE_SEEDS");
    // Unset, zero, negative or non-numeric values all give 2 seeds.
    const int seeds = v && std::atoi(v) > 0 ? std::atoi(v) : 2;
    for (int scenario = 0; scenario < kit::SampleScenarios; ++scenario)
        for (int seed = 1; seed <= seeds; ++seed) {
            // The daily print needs only that the variable is set, and is limited to scenario 1
            // with seed 1.
            const SiegeRun r = RunSampleSiege(scenario, uint32_t(seed), v && scenario == 1 && seed == 1);
            std::printf("scenario %d seed %d: outcome %d, castle taken %d, %d days, soldiers %d/%d -> %d/%d\n",
                        scenario, seed, r.outcome, int(r.taken), r.days, r.start[0], r.start[1], r.end[0], r.end[1]);
            EXPECT_TRUE(r.returned) << scenario << "/" << seed << ": the attack came back";
            EXPECT_GE(r.outcome, 1) << scenario << "/" << seed << ": the battle was decided";
            // Checked per general because totals can hide a gain: units of 500 and 300 that become
            // 400 and 320 fall from 800 to 720 in all, yet the second one grew.
            EXPECT_EQ("", r.growth) << scenario << "/" << seed;
            for (int i = 0; i < 2; ++i)
                EXPECT_LE(r.end[i], r.start[i]) << scenario << "/" << seed << ": army " << i;
            // The other scenarios need only reach a decision; who wins there is left open.
            if (scenario == 1) {
                EXPECT_TRUE(r.taken) << seed << ": 3400 soldiers take a castle of 1300";
            }
        }
}
