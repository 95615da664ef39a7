// Castle battles: gates against walls, gate and structure damage, enclosure
// numbering with its gate links, areas opening, and watchtowers.
#include "battle/model/WarKuruwa.h"
#include "battle/model/WarStateMachine.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "runtime/Random.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
class RecordingStateMachine : public CWarStateMachine {
public:
    // Keeps one entry per call and drops the text, so a test can count the messages shown.
    void ShowText(const char* text, int kind) override
    {
        (void)text;
        kinds.push_back(kind);
    }
    std::vector<int> kinds;
};

struct CastleBattle {
    WorldBuilder world;
    CShiroHandle castle;
    WarBattle battle;
    CWarMap* map = nullptr;
    // The defence is set and the castle given to army 1, the defenders, before the map is loaded,
    // because loading takes the castle and the tests expect gate durability and towers to suit
    // that defence. A failed load leaves map null, so each test checks it first.
    explicit CastleBattle(const kit::WarMapRecord& r, int sizeCode = 1, int defence = 100)
    {
        castle = world.AddCastle(0, "城", 10, 10);
        castle->SetDefenseRaw(defence);
        battle.manager->GetGundan(1)->SetCastle(castle);
        map = LoadWarMap(r, sizeCode, castle);
    }
};
} // namespace

TEST(WarCastle, TheSampleCastleNumbersItsEnclosuresAndLinksTheirGates)
{
    CastleBattle c(kit::SampleWarMap(1));
    ASSERT_NE(nullptr, c.map);
    CWarMap& map = *c.map;
    const CWarSetFieldKuruwa& k = map.GetEnclosures();
    EXPECT_EQ(CPoint(6, 6), map.GetCastleCentre());
    EXPECT_EQ(0, k.GetNumber(CPoint(6, 6)));
    EXPECT_EQ(0, k.GetNumber(CPoint(5, 7)));
    EXPECT_EQ(1, k.GetNumber(CPoint(6, 8)));
    EXPECT_EQ(1, k.GetNumber(CPoint(2, 2)));
    EXPECT_EQ(255, k.GetNumber(CPoint(0, 0)));
    CWarArea& areas = map.GetAreas();
    ASSERT_EQ(3, areas.GetCount());
    CWarKuruwa* outside = areas.FindArea(255);
    CWarKuruwa* keep = areas.FindArea(0);
    CWarKuruwa* ring = areas.FindArea(1);
    ASSERT_TRUE(outside && keep && ring);
    EXPECT_TRUE(outside->IsOpen());
    EXPECT_FALSE(ring->IsOpen());
    // Map 1 has gates north, south and east in the ring and one south of the keep.
    EXPECT_EQ(4, map.GetGateList().CountClosed());
    // Each gate is listed in both areas it joins: 1 and 3 for the ring, 1 for the keep and 3 for
    // the outside make 8 entries for 4 gates.
    EXPECT_EQ(1u, ring->GetGates(CWarKuruwa::Outer).size()) << "the keep's gate, carried by the keep";
    EXPECT_EQ(3u, ring->GetGates(CWarKuruwa::Inner).size()) << "the ring's own three gates";
    EXPECT_EQ(1u, keep->GetGates(CWarKuruwa::Inner).size());
    EXPECT_EQ(3u, outside->GetGates(CWarKuruwa::Outer).size());

    // Breaking the south gate of the ring opens the ring, not yet the keep.
    CWarGate* south = map.GetGateList().FindAt(6, 10, 2);
    ASSERT_NE(nullptr, south);
    south->Damage(10000, 1);
    // Names the same edge from its other side: cell (6, 10) facing south (2) is cell (6, 11)
    // facing north (0). Either form must find the gate. The damage comes first, so the gate is
    // already broken when the areas are told.
    areas.MarkGateBroken(map, CPoint(6, 11), 0);
    EXPECT_TRUE(ring->IsOpen());
    EXPECT_FALSE(keep->IsOpen());
    CWarGate* inner = map.GetGateList().FindAt(6, 7, 2);
    ASSERT_NE(nullptr, inner);
    inner->Damage(10000, 1);
    areas.MarkGateBroken(map, CPoint(6, 7), 2);
    EXPECT_TRUE(keep->IsOpen());
    // The second argument is the number of the area across the gate: 1 for the ring seen from the
    // keep, 0 for the keep seen from the ring.
    EXPECT_TRUE(keep->HasOpenGate(CWarKuruwa::Inner, 1));
    EXPECT_TRUE(ring->HasOpenGate(CWarKuruwa::Outer, 0)) << "the mirror entry opens too";
}

TEST(WarCastle, AGateOpensItsAreaWhicheverSideCarriesIt)
{
    for (int carriedByRing = 0; carriedByRing < 2; ++carriedByRing) {
        kit::WarMapRecord r = kit::SampleWarMap(2); // gates north and south of the ring, south of the keep
        // A second gate between keep and ring, carried from the ring's side.
        r.SetEdge(10, 12, 1, 2);
        // Clears the keep's side of the edge, so that the gate is carried by the ring's cell
        // alone. Record cells lie 6 further along both axes than map cells at this size: record
        // (10, 12) is the map cell (4, 6) used below, and facing 1 is east.
        r.SetEdge(11, 12, 3, 0);
        CastleBattle c(r);
        ASSERT_NE(nullptr, c.map);
        CWarMap& map = *c.map;
        CWarArea& areas = map.GetAreas();
        CWarKuruwa* keep = areas.FindArea(0);
        CWarKuruwa* ring = areas.FindArea(1);
        map.GetGateList().FindAt(6, 10, 2)->Damage(10000, 1);
        areas.MarkGateBroken(map, CPoint(6, 10), 2);
        ASSERT_TRUE(ring->IsOpen());
        const CPoint cell = carriedByRing ? CPoint(4, 6) : CPoint(6, 7);
        const int facing = carriedByRing ? 1 : 2;
        map.GetGateList().FindAt(cell, facing)->Damage(10000, 1);
        areas.MarkGateBroken(map, cell, facing);
        EXPECT_TRUE(keep->IsOpen()) << (carriedByRing ? "the gate the ring carries" : "the gate the keep carries");
    }
}

TEST(WarCastle, FloodsEndOnLayoutsThatLoopBackThroughOutsideGround)
{
    // Castle ground that only outside ground reaches: a gate out of the keep's
    // enclosure onto a bridge cell beside a second, unconnected strip.
    kit::WarMapRecord r = PlainRecord();
    for (int y = 11; y <= 13; ++y)
        for (int x = 11; x <= 13; ++x) {
            r.At(x, y).terrain = 7;
            for (int d = 0; d < 4; ++d)
                r.SetEdge(x, y, d, 1);
        }
    r.At(12, 12).terrain = 16;
    r.SetEdge(11, 12, 0, 0);
    r.SetEdge(11, 11, 2, 0);
    for (int y = 11; y <= 13; ++y)
        for (int x = 11; x <= 13; ++x)
            for (int d = 0; d < 4; ++d) {
                // Directions run 0 north, 1 east, 2 south, 3 west. Edges between two cells of the
                // block are opened, while those on its rim keep the wall set above, until one of
                // them becomes the gate.
                const int nx = x + (d == 1) - (d == 3), ny = y + (d == 2) - (d == 0);
                if (nx >= 11 && nx <= 13 && ny >= 11 && ny <= 13)
                    r.SetEdge(x, y, d, 0);
            }
    r.SetEdge(12, 13, 2, 2); // gate south onto (12, 14)
    for (int x = 13; x <= 16; ++x)
        r.At(x, 15).terrain = 7; // a strip the bridge touches with open edges
    r.At(12, 15).terrain = 7;
    CastleBattle c(r, 2);
    ASSERT_NE(nullptr, c.map);
    const CWarSetFieldKuruwa& k = c.map->GetEnclosures();
    EXPECT_EQ(0, k.GetNumber(CPoint(12, 12)));
    EXPECT_EQ(255, k.GetNumber(CPoint(12, 14)));
    EXPECT_EQ(255, k.GetNumber(CPoint(14, 15))) << "reached only from outside, it keeps no number";
    EXPECT_EQ(2, c.map->GetAreas().GetCount());

    // Random walls and gates over random castle ground: every computation ends.
    CCosmeticRandom rnd(99);
    // The fixed seed repeats the same 30 maps on each run. Two of three cells become castle ground
    // on average. Besides the area count there is little to compare; the point is that numbering,
    // propagation and each gate's breaking come to an end on any layout drawn.
    for (int round = 0; round < 30; ++round) {
        kit::WarMapRecord q = PlainRecord();
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 25; ++x) {
                q.At(x, y).terrain = static_cast<uint16_t>(rnd.Below(3) ? 7 : rnd.Below(6));
                q.At(x, y).edges = rnd.Below(2) ? static_cast<uint32_t>(rnd.Below(256)) & 0x99u : 0u;
            }
        // Set after the random fill, which would otherwise overwrite it, so that each map has a
        // keep.
        q.At(12, 12).terrain = 16;
        CastleBattle rc(q, round % 2 + 1);
        ASSERT_NE(nullptr, rc.map) << "round " << round;
        const int count = rc.map->GetAreas().GetCount();
        EXPECT_GE(count, 2);
        rc.map->GetAreas().PropagateFromOutside();
        for (int i = 0; i < rc.map->GetGateList().GetCount(); ++i) {
            CWarGate* g = rc.map->GetGateList().GetAt(i);
            g->Damage(10000, 1);
            rc.map->GetAreas().MarkGateBroken(*rc.map, g->GetCell(), g->GetDirection());
        }
    }
}

TEST(WarCastle, WorksAttacksBreakGatesAndKnockDownStructures)
{
    CastleBattle c(kit::SampleWarMap(1), 1, 100);
    ASSERT_NE(nullptr, c.map);
    CWarMap& map = *c.map;
    RecordingStateMachine machine;
    c.battle.manager->Start(0, &machine, nullptr);
    CWarGate* south = map.GetGateList().FindAt(6, 10, 2);
    ASSERT_NE(nullptr, south);
    EXPECT_EQ(160, south->GetDurability());
    TestButai* attacker = c.battle.Add(0, CPoint(6, 11));
    attacker->troops = 3000;
    attacker->battle = 80;
    EXPECT_EQ(137, GetWorksStrength(attacker));
    // The attacker stands in the right cell, but the attack is made by the selected unit, and none
    // is selected yet; the durability must stay at 160.
    EXPECT_EQ(0, map.AttackWorks(CPoint(6, 11), 0)) << "no acting unit: nothing happens";
    EXPECT_EQ(160, south->GetDurability());
    c.battle.manager->SetSelectedButai(attacker);
    ASSERT_TRUE(map.CanAttackWorks(CPoint(6, 11), 0));
    {
        CRandomSeedScope seed(7);
        map.AttackWorks(CPoint(6, 11), 0);
    }
    const int left = south->GetDurability();
    // One blow takes 57 to 61 points, leaving 99 to 103 of 160. At that rate two blows take at
    // most 122 and three at least 171, so the loop below would need two more.
    EXPECT_GE(left, 160 - 61);
    EXPECT_LE(left, 160 - 57);
    EXPECT_EQ(1u, machine.kinds.size());
    while (south->IsClosed())
        map.AttackWorks(CPoint(6, 11), 0);
    // AttackWorks carries a break through by itself: the map's edge turns into an open gate, the
    // way is free and the ring opens, with no MarkGateBroken call here.
    EXPECT_EQ(kEdgeOpenGate, map.GetEdge(6, 10, 2));
    EXPECT_FALSE(map.IsEdgeBlocked(CPoint(6, 11), 0));
    EXPECT_TRUE(map.GetAreas().FindArea(1)->IsOpen());
    // From the castle side a closed gate breaks at once.
    CWarGate* north = map.GetGateList().FindAt(6, 2, 0);
    ASSERT_NE(nullptr, north);
    attacker->MoveCell(CPoint(6, 2));
    map.AttackWorks(CPoint(6, 2), 0);
    EXPECT_TRUE(north->IsBroken());
    const size_t shown = machine.kinds.size();
    north->Damage(5, 0);
    EXPECT_EQ(shown, machine.kinds.size()) << "nothing is shown for a gate already at 0";

    // Fence work, then earth-wall work on one cell: an earth wall under
    // construction; a second earth-wall work finishes it.
    const CPoint cell(1, 11);
    EXPECT_EQ(CWarStructure::FenceWork, map.OrderFence(cell, 0));
    EXPECT_EQ(CWarStructure::EarthWallWork, map.OrderEarthWall(cell, 0));
    // Earth-wall work does not raise the ground yet; the finished wall adds exactly 1 to the land
    // height and changes the terrain.
    EXPECT_EQ(map.GetLandHeight(1, 11), map.GetHeight(1, 11));
    EXPECT_EQ(CWarStructure::EarthWall, map.OrderEarthWall(cell, 0));
    EXPECT_EQ(map.GetLandHeight(1, 11) + 1, map.GetHeight(1, 11));
    EXPECT_EQ(19, map.GetTerrain(1, 11));
    attacker->MoveCell(CPoint(1, 12));
    ASSERT_TRUE(map.CanAttackWorks(CPoint(1, 12), 0));
    while (map.IsEarthWallAt(cell))
        map.AttackWorks(CPoint(1, 12), 0);
    // State 0 marks the fallen structure. The fence work, the earth-wall work and the wall all
    // used this one entry.
    EXPECT_EQ(0, map.GetStructureList().FindAt(cell)->GetState());
    EXPECT_EQ(1, map.GetStructureList().GetCount()) << "a structure that fell stays to be reused";
}

TEST(WarCastle, TowersChangeHandsInAFixedOrderAndTheKeepEndsTheBattle)
{
    CastleBattle c(kit::SampleWarMap(1), 2, 200); // defence 200: 9 towers, the map has 7
    ASSERT_NE(nullptr, c.map);
    CWarBaseManager& bases = c.map->GetBaseManager();
    ASSERT_EQ(7, bases.GetTowerCount());
    std::vector<int32_t> keys;
    // GetNextTowerCell moves pos on, and 0 ends the walk. A key is x * 65536 + y, so (3, 5) gives
    // 196613, and rising keys mean order by x first, then by y.
    for (int pos = bases.GetFirstTower(); pos;)
        keys.push_back(CWarBaseManager::KeyOf(bases.GetNextTowerCell(pos)));
    ASSERT_EQ(7u, keys.size());
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(CPoint(3, 5), CWarBaseManager::CellOf(3 * 65536 + 5));
    const CPoint tower = CWarBaseManager::CellOf(keys[0]);
    TestButai* attacker = c.battle.Add(0, tower);
    TestButai* defender = c.battle.Add(1, tower);
    // CheckCapture looks at the unit handed in, so two units on one cell can take the tower in
    // turn. It answers 1 when a tower changes hands, 0 when nothing changes, and 2 when an
    // attacker stands on the keep.
    EXPECT_EQ(1, c.map->CheckCapture(attacker));
    EXPECT_TRUE(bases.IsTowerTaken(tower));
    EXPECT_EQ(0, c.map->CheckCapture(attacker)) << "already taken";
    EXPECT_EQ(1, c.map->CheckCapture(defender));
    EXPECT_TRUE(bases.IsTowerHeld(tower));
    attacker->MoveCell(CPoint(12, 12));
    EXPECT_EQ(2, c.map->CheckCapture(attacker));
    defender->MoveCell(CPoint(12, 12));
    EXPECT_EQ(0, c.map->CheckCapture(defender));
}

TEST(WarCastle, OfTwoKeepsTheFirstInScanOrderIsTheKeepForEveryone)
{
    kit::WarMapRecord r = PlainRecord();
    r.At(20, 4).terrain = 16;
    r.At(3, 9).terrain = 16;
    CastleBattle c(r, 2);
    ASSERT_NE(nullptr, c.map);
    // The scan goes row by row: y = 4 comes before y = 9, although x = 20 is larger than x = 3.
    // Going column by column would find (3, 9) first, so map and base manager must share this
    // order.
    EXPECT_EQ(CPoint(20, 4), c.map->FindMainCastleCell());
    EXPECT_EQ(CPoint(20, 4), c.map->GetBaseManager().GetMainCastleCell());
    EXPECT_TRUE(c.map->GetBaseManager().IsMainCastleCell(CPoint(20, 4)));
    EXPECT_FALSE(c.map->GetBaseManager().IsMainCastleCell(CPoint(3, 9)));
}
