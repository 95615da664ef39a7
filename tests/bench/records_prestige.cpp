// The prestige refresh that runs before every clan's turn, in lands of 8 and
// 64 clans (four castles each, every third clan holding a post, neighbours
// allied by marriage): one refresh of every clan (as after a load or at the
// month's start), one of a land whose ally terms are all empty (a new game),
// and the month's refreshes (one a clan, each after the clan before gained
// merit in its turn). Their growth from 8 to 64 clans is the refresh's share
// of how the month grows with the clans.
#include "records/Daimyou.h"
#include "records/Yakushoku.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct PrestigeLand {
    WorldBuilder b;

    explicit PrestigeLand(int clans)
    {
        for (int i = 0; i < clans; ++i) {
            const std::string name = "clan" + std::to_string(i);
            CDaimyouHandle clan = b.AddClan(i, b.AddGeneral(i, name.c_str(), "head", BUSHOU_DAIMYOU));
            clan->SetMerit(10 + i);
            b.AddProvince(i, name.c_str());
            for (int c = 0; c < 4; ++c) {
                const int id = i * 5 + c;
                b.AddCastle(id, name.c_str(), 10 + (id % 20) * 8, 10 + (id / 20) * 8, clan);
            }
            if (i % 3 == 0)
                b.AddPost(i % CYakushoku::Count, name.c_str(), 5 + i % 18, clan);
            if (i % 2 == 1) {
                clan->SetAlliance(CDaimyouHandle(i - 1));
                clan->SetMarriage(CDaimyouHandle(i - 1));
            }
        }
    }
};

void BM_PrestigeRefresh(benchmark::State& state)
{
    PrestigeLand land(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CDaimyou::NoteEveryPrestigeChange();
        CDaimyou::RefreshAllPrestige();
    }
    benchmark::DoNotOptimize(CDaimyouHandle(0)->GetPrestige());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrestigeRefresh)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_PrestigeRefreshOfEmptyAllyTerms(benchmark::State& state)
{
    const int clans = static_cast<int>(state.range(0));
    PrestigeLand land(clans);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 1; i < clans; i += 2)
            CDaimyouHandle(i)->SetAlliance(CDaimyouHandle(i - 1));  // empties both clans' caches
        state.ResumeTiming();
        CDaimyou::RefreshAllPrestige();
    }
    benchmark::DoNotOptimize(CDaimyouHandle(0)->GetPrestige());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrestigeRefreshOfEmptyAllyTerms)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_PrestigeRefreshesOfAMonth(benchmark::State& state)
{
    const int clans = static_cast<int>(state.range(0));
    PrestigeLand land(clans);
    for (auto _ : state)
        for (int turn = 0; turn < clans; ++turn) {
            CDaimyouHandle(turn)->AddMerit(turn % 2);
            CDaimyou::RefreshAllPrestige();
        }
    benchmark::DoNotOptimize(CDaimyouHandle(0)->GetPrestige());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrestigeRefreshesOfAMonth)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
