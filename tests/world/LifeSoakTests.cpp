// Random life events from fixed seeds on a small world: deaths, ronin, new
// service, retirements and break-aways, each followed by the monthly consistency walk, which
// must find nothing to repair. The walk may re-sort a castle's retainers (their
// seniority follows loyalty, which moves with the houses' prestige), so the
// links between retainers of one castle are not compared.
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/WorldBuilder.h"
#include "world/HandleRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The first byte the walk changed, or -1; the general records' checksum and
// next-in-castle link (bytes 84-85 and 94-95 of each) are left out.
long FirstRepair(CWorld& world)
{
    const std::vector<uint8_t> before = SnapshotWorld(world);
    world.CheckConsistency();
    const std::vector<uint8_t> after = SnapshotWorld(world);
    const size_t generalBytes = (CWorld::RegularBushou + CWorld::ExtraBushou) * CBushou::SavedSize;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        const size_t at = i % CBushou::SavedSize;
        if (i < generalBytes && (at == 84 || at == 85 || at == 94 || at == 95))
            continue;
        if (before[i] != after[i])
            return static_cast<long>(i);
    }
    return -1;
}
} // namespace

TEST(LifeSoak, RandomEventsLeaveNothingForTheWalkToRepair)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        WorldBuilder b;
        b.BuildStandard();
        b.AddProvince(2, "美濃");
        CShiroHandle gifu = b.AddCastle(10, "稻葉山", 70, 80, b.oda);
        b.AddGeneral(30, "織田", "信忠", 3, gifu)->SetFather(b.odaHead);
        CRandomSeedScope scope(seed);
        for (int step = 0; step < 16; ++step) {
            CBushouList all;
            all.CollectAll();
            CBushouHandle g = all.At(RandomBelow(static_cast<int>(all.GetCount())));
            const int id = g->GetId();
            std::string event;
            switch (RandomBelow(5)) {
            case 0:
                event = "dies";
                g->RemoveFromPlay(CDaimyouHandle(), CBushouHandle(), 0);
                break;
            case 1:
                if (!g->IsRetainer())
                    continue;
                event = "becomes a ronin";
                g->BecomeRonin(CBushouHandle(), g->GetDaimyou());
                break;
            case 2:
                if (!g->IsRonin() || !IsValidDaimyou(b.takeda))
                    continue;
                event = "enters service";
                g->ChangeAffiliation(CAffiliation(b.takedaMain, b.takedaHead, b.takeda, CUnitHandle()), 0);
                break;
            case 3: {
                CDaimyouHandle house = g->GetDaimyou();
                CBushouList heirs;
                if (!g->IsDaimyou() || house->GetSuccessorCandidates(heirs, 1) < 1)
                    continue;
                event = "retires";
                g->RemoveFromPlay(house, heirs.At(0), 0);
                g->SetStatus(BUSHOU_RETIRED);
                break;
            }
            default:
                if (!g->IsRetainer())
                    continue;
                event = "breaks away";
                g->BreakAway(g->GetLordBushou(), g->GetDaimyou(), 0);
                break;
            }
            const long repaired = FirstRepair(b.World());
            ASSERT_EQ(-1, repaired) << "seed " << seed << " step " << step << ": general " << id << " " << event;
        }
    }
}
