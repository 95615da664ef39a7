// The order phase of a month in which every castle of the sample scenario has
// a corps on the march: each clan's post-turn phase walks its corps one leg
// along their routes, and a corps that arrives is sent back the other way.
// Months per second.
#include "commands/OrderPhaseProcess.h"
#include "corps/GundanMoveCommand.h"
#include "records/CampaignFile.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/bench/BenchWorld.h"
#include "tests/support/ProcessHarness.h"
#include "tools/kit/CampaignKit.h"
#include "tools/kit/SampleCampaign.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Marching {
    std::unique_ptr<CWorld> world{new CWorld};
    std::vector<CGundanUnitHandle> corps;
    std::vector<CMapPoint> ends[2];

    Marching()
    {
        SetCurrentWorld(world.get());
        world->AssignIds();
        ApplyCampaignBytes(*world, kit::WriteCampaignFile(kit::SampleScenario(0)));
        // Every castle with a general sends one corps toward a castle of
        // another house far off.
        CShiroList castles;
        for (int id = 0; id < CWorld::ShiroCount; ++id)
            if (IsValidShiro(CShiroHandle(id)))
                castles.AddTail(CShiroHandle(id));
        for (POSITION pos = castles.GetHeadPosition(); pos;) {
            CShiroHandle castle = castles.GetNext(pos);
            CBushouList idle;
            if (!IsValidDaimyou(castle->GetOwner()) || castle->GetIdleGenerals(idle) < 1)
                continue;
            CBushouList one;
            one.AddTail(idle.GetHead());
            castle->SetSoldiers(castle->GetSoldiers() + 1000);
            CGundanUnitHandle c = world->CreateGundanUnit();
            if (!c->FormFromGenerals(one, 500, 0)) {
                world->DeleteUnit(ToUnitHandle(c));
                continue;
            }
            CMapPoint away = castle->GetPosition();
            for (int i = 0; i < 40; ++i)
                away.StepInDirection(i % 2 ? 1 : 2);
            away.Clamp();
            corps.push_back(c);
            ends[0].push_back(castle->GetPosition());
            ends[1].push_back(away);
            Aim(c, away);
        }
    }
    ~Marching() { SetCurrentWorld(nullptr); }

    static void Aim(CGundanUnitHandle c, const CMapPoint& to)
    {
        ToUnitHandle(c)->SetMembersOrder(39);
        ToUnitHandle(c)->SetMembersCellTarget(to.x, to.y);
    }
    // The next month: nobody has acted, and corps that arrived turn round.
    void NextMonth()
    {
        for (size_t i = 0; i < corps.size(); ++i) {
            CUnitHandle u = ToUnitHandle(corps[i]);
            if (!IsValidUnit(u))
                continue;
            u->ClearMembersActed();
            if (u->GetOrderCode() != 39)
                Aim(corps[i], u->GetPosition() == ends[1][i] ? ends[0][i] : ends[1][i]);
        }
    }
};

void BM_CorpsOrderMonth(benchmark::State& state)
{
    Marching m;
    SetRandomSeed(12345);
    std::vector<std::string> log;
    TestIssuer root(log);
    CDaimyouList clans;
    clans.CollectAll();
    for (auto _ : state) {
        for (POSITION pos = clans.GetHeadPosition(); pos;) {
            CDaimyouHandle d = clans.GetNext(pos);
            if (!IsValidDaimyou(d))
                continue;
            root.Push(new CPostTurnOrderProcess(&root, d));
            root.Run();
            for (int pass = 0; pass < 100000 && log.empty(); ++pass)
                root.Run();
            log.clear();
        }
        m.NextMonth();
    }
    state.counters["corps"] = static_cast<double>(m.corps.size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CorpsOrderMonth)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
