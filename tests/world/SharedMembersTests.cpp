// Small members of other subsystems' classes that code all over the game calls.
#include "battle/flow/ShutsujinResult.h"
#include "battle/model/WarGate.h"
#include "battle/model/WarManager.h"
#include "map/MapPointList.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

// Pins down small rules of map points, point lists, castle ids, the battle manager, gates and the
// record of an attack. Most tests make their own objects and leave nothing behind. The battle
// manager is the exception: Get hands out one shared instance, which lasts until Destroy and has
// to be destroyed before the test ends.
TEST(SharedMembers, TheNoCellPointMatchesNoCellOfTheMap)
{
    const CMapPoint none;
    EXPECT_TRUE(none.Equals(-1, -1));
    struct Case {
        int x, y;
    } cells[] = {{0, 0}, {199, 169}, {0, 169}, {199, 0}, {-1, 0}, {0, -1}};
    // The corners span a map of 200 by 170 cells. The last two points share one coordinate with
    // (-1, -1), so both have to match.
    for (const Case& c : cells) {
        EXPECT_FALSE(none.Equals(c.x, c.y)) << "(" << c.x << ", " << c.y << ")";
        EXPECT_TRUE(CMapPoint(c.x, c.y).Equals(c.x, c.y)) << "(" << c.x << ", " << c.y << ")";
    }
    EXPECT_FALSE(CMapPoint(3, 4).Equals(4, 3)) << "x and y are not interchangeable";
}

TEST(SharedMembers, DestroyingAPointListFreesItsPointsWhateverItsCount)
{
    CMapPointList* shared = new CMapPointList(50);
    // Two references are still counted when the list is deleted, and the local list also goes out
    // of scope with one. The destructor frees the points in either case.
    shared->AddRef();
    shared->AddRef();
    for (int i = 0; i < 120; ++i)
        shared->AddTail(CMapPoint(i, i % 170));
    delete shared; // the sanitizers report any node left behind
    CMapPointList local;
    local.AddTail(CMapPoint(1, 2));
    local.AddRef();
}

TEST(SharedMembers, OnlyEveryFifthCastleIsAMainCastle)
{
    WorldBuilder b;
    // No castle is set up here: the kind follows from the id alone, so 0, 5 and 10 are main
    // castles and 1 to 4 are branches.
    for (int id = 0; id < 320; ++id) {
        const bool branch = id % 5 != 0;
        EXPECT_EQ(branch ? 1 : 0, CShiroHandle(id)->IsBranchCastle()) << "castle " << id;
        EXPECT_EQ(branch ? 0 : 1, CShiroHandle(id)->IsMainCastle()) << "castle " << id;
    }
}

TEST(SharedMembers, ANewBattleManagerRestoresNoMusicAndIsQuick)
{
    CWarManager manager;
    EXPECT_EQ(-1, manager.GetMusicToRestore());
    EXPECT_EQ(1, manager.IsQuickBattle());
    manager.SetMusicToRestore(-1); // a quick battle keeps the music playing
    manager.SetQuickBattle();
    EXPECT_EQ(-1, manager.GetMusicToRestore());
    manager.SetMusicToRestore(7);
    EXPECT_EQ(7, manager.GetMusicToRestore());
    EXPECT_EQ(CWarManager::OutcomeUndecided, manager.GetOutcome());
    manager.SetCastleSurrendered();
    EXPECT_EQ(4, manager.GetOutcome());

    // The attack's manager lives until the attack ends.
    CWarManager& current = *CWarManager::Get();
    EXPECT_EQ(&current, CWarManager::Get());
    current.SetMusicToRestore(3);
    current.SetCastleSurrendered();
    CWarManager::Destroy();
    EXPECT_FALSE(CWarManager::Exists());
    // The reference current is dead after Destroy, so the manager has to be fetched again. The new
    // one must not carry over music 3 or the surrender.
    CWarManager& next = *CWarManager::Get();
    EXPECT_EQ(-1, next.GetMusicToRestore()) << "every attack starts with a fresh manager";
    EXPECT_EQ(1, next.IsQuickBattle());
    EXPECT_EQ(0, next.GetOutcome());
    CWarManager::Destroy();
}

TEST(SharedMembers, GateDurabilityNeverFallsBelowZero)
{
    struct Case {
        int defence;
        int damage;
        int left;
        bool broken;
    } cases[] = {
        {100, 0, 160, false}, {100, 60, 100, false}, {100, 159, 1, false},
        {100, 160, 0, true},  {100, 500, 0, true},   {0, 10, 0, true},
    };
    // Each row has a new gate, and defence 100 starts at 160. Damage of 159 leaves 1 and the gate
    // holds; exactly 160 breaks it, and any excess is dropped.
    for (const Case& c : cases) {
        CWarGate gate(c.defence, CPoint(0, 0), 0);
        EXPECT_EQ(c.left, gate.Damage(c.damage, 1)) << "defence " << c.defence << ", damage " << c.damage;
        EXPECT_EQ(c.left, gate.GetDurability());
        EXPECT_EQ(c.broken ? 1 : 0, gate.IsBroken()) << "defence " << c.defence << ", damage " << c.damage;
    }
    CWarGate gate(10, CPoint(0, 0), 0);
    gate.Damage(100, 1);
    gate.Damage(-50, 1);
    EXPECT_EQ(1, gate.IsBroken()) << "a broken gate never closes again";
}

TEST(SharedMembers, AnAttackWithoutBattleNamesItsAttacker)
{
    WorldBuilder b;
    b.BuildStandard();
    CShutsujinResult result;
    EXPECT_TRUE(result.commander.IsEqual(NullBushouHandle));
    EXPECT_TRUE(result.castle.IsEqual(NullShiroHandle));

    b.oda->SetPlayer();
    struct Case {
        CBushouHandle commander;
        int computer;
    } cases[] = {{b.odaOfficer, 0}, {b.takedaRetainer, 1}, {b.odaRonin, 1}, {NullBushouHandle, 1}};
    // One result is reused, so the flag has to be set anew in both directions. A commander of the
    // player's house gives 0; the ronin, though in Oda's castle, and the null general give 1.
    for (const Case& c : cases) {
        result.SetCommander(c.commander);
        EXPECT_TRUE(result.commander.IsEqual(c.commander));
        EXPECT_EQ(c.computer, result.computerAttacker) << c.commander->GetFullName();
    }
    const int status = b.odaOfficer->GetStatus();
    {
        CShutsujinResult passing;
        passing.SetCommander(b.odaOfficer);
        passing.castle = b.takedaMain;
    }
    EXPECT_EQ(status, b.odaOfficer->GetStatus()) << "the record touches no general";
    EXPECT_EQ(1, IsValidShiro(b.takedaMain));
}
