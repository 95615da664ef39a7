// The monthly consistency walk: nothing changes in a sound world, and links a
// test breaks on purpose are repaired towards each record's own view.
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Hime.h"
#include "records/NaiseiUnit.h"
#include "records/SaveFormat.h"
#include "records/SavedLinks.h"
#include "records/Shiro.h"
#include "world/WorldFile.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Everything the saved game holds, as a fingerprint of the world.
std::vector<uint8_t> Snapshot(CWorld& w)
{
    std::vector<uint8_t> bytes;
    for (const WorldBlocks::Block& b : SaveWorld(w).blocks)
        bytes.insert(bytes.end(), b.bytes.begin(), b.bytes.end());
    return bytes;
}
} // namespace

class ConsistencyWalk : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    WorldBuilder b;
};

TEST_F(ConsistencyWalk, ASoundWorldIsLeftAsItIs)
{
    const std::vector<uint8_t> before = Snapshot(b.World());
    b.World().CheckConsistency();
    const std::vector<uint8_t> after = Snapshot(b.World());
    ASSERT_EQ(before.size(), after.size());
    size_t at = 0;
    while (at < before.size() && before[at] == after[at])
        ++at;
    EXPECT_EQ(before.size(), at) << "the walk changed byte " << at << " of the saved world";
}

TEST_F(ConsistencyWalk, AGeneralMissingFromHisCastleIsListedAgain)
{
    b.odaMain->RemoveGeneral(b.odaOfficer);
    ASSERT_FALSE(b.odaMain->HasGeneral(b.odaOfficer));
    b.odaMain->RemoveGeneral(b.odaRetainer);
    b.odaRetainer->SetOrder(39);
    b.odaMain->RemoveRonin(b.odaRonin);
    b.World().CheckConsistency();
    EXPECT_TRUE(b.odaMain->HasGeneral(b.odaOfficer)) << "without an order: the in-castle list";
    EXPECT_TRUE(b.odaMain->HasArrivedGeneral(b.odaRetainer)) << "with an order: the arrived list";
    EXPECT_TRUE(b.odaMain->HasRonin(b.odaRonin)) << "a ronin: the ronin list";
}

TEST_F(ConsistencyWalk, AGeneralInTwoListsRebuildsEveryCastle)
{
    // Listed both in the in-castle and the arrived list.
    b.odaMain->AddArrivedGeneral(b.odaOfficer);
    ASSERT_TRUE(b.odaMain->HasGeneral(b.odaOfficer));
    ASSERT_TRUE(b.odaMain->HasArrivedGeneral(b.odaOfficer));

    b.World().CheckConsistency();
    const int listed = b.odaMain->HasGeneral(b.odaOfficer) + b.odaMain->HasArrivedGeneral(b.odaOfficer);
    EXPECT_EQ(1, listed) << "after the rebuild he is in one list";
    EXPECT_TRUE(b.odaMain->GetLord().IsEqual(b.odaHead)) << "the clan head still leads the castle";
    EXPECT_TRUE(b.odaMain->HasRonin(b.odaRonin));
    EXPECT_TRUE(b.odaMain->HasUnit(ToUnitHandle(b.odaCorps))) << "the corps is listed again";
    CBushouList members;
    EXPECT_EQ(2, b.odaCorps.GetUnit()->GetMembers(members)) << "the corps keeps its members";
    EXPECT_TRUE(b.odaBranch->HasGeneral(CBushouHandle(13)));
}

TEST_F(ConsistencyWalk, AClanHeadWhoLostEverythingDies)
{
    CBushouHandle head = b.AddGeneral(30, "北條", "氏康", BUSHOU_DAIMYOU);
    b.World().CheckConsistency();
    EXPECT_EQ(BUSHOU_DEAD, head->GetStatus()) << "no castle, no house, heads none";
}

TEST_F(ConsistencyWalk, AnOwnerlessCastleMakesItsGeneralsIndependent)
{
    CShiroHandle free = b.AddCastle(10, "岐阜", 30, 30);
    CBushouHandle g = b.AddGeneral(40, "齋藤", "道三", 3, free);
    g->SetMerit(500);
    b.World().CheckConsistency();
    EXPECT_EQ(BUSHOU_INDEPENDENT, g->GetStatus());
    EXPECT_EQ(0, g->GetMerit());
}

TEST_F(ConsistencyWalk, AnArrivedGeneralWithoutAnOrderReturnsToCastle)
{
    b.odaMain->RemoveGeneral(b.odaOfficer);
    b.odaMain->AddArrivedGeneral(b.odaOfficer);
    b.odaOfficer->SetCastle(b.odaMain);
    ASSERT_EQ(0, b.odaOfficer->GetOrder());
    b.World().CheckConsistency();
    EXPECT_EQ(40, b.odaOfficer->GetOrder());
}

TEST_F(ConsistencyWalk, ACorpsOnAnotherCastleMovesOffItAndOnItsOwnIsTakenIn)
{
    CUnit* corps = b.odaCorps.GetUnit();
    const CMapPoint enemy = b.takedaMain->GetPosition();
    corps->SetMapPosition(enemy.x, enemy.y);
    // Block the first neighbours, so the last free one is where it ends.
    CMapPoint n1 = enemy;
    n1.StepInDirection(1);
    for (int d : {2, 3}) {
        CMapPoint blocked = enemy;
        blocked.StepInDirection(d);
        CMapCellHandle(blocked)->SetTerrainFeature(17); // mountains
    }
    b.World().CheckConsistency();
    EXPECT_TRUE(corps->GetPosition() == n1) << "got (" << corps->GetPosition().x << ", " << corps->GetPosition().y
                                           << "), expected (" << n1.x << ", " << n1.y << ")";

    const CMapPoint home = b.odaMain->GetPosition();
    corps->SetMapPosition(home.x, home.y);
    b.World().CheckConsistency();
    EXPECT_EQ(0, static_cast<int>(b.World().GetUnitList().GetCount())) << "disbanded into its castle";
    EXPECT_TRUE(b.odaMain->HasGeneral(CBushouHandle(15)));
    EXPECT_TRUE(b.odaMain->HasGeneral(CBushouHandle(16)));
}

TEST_F(ConsistencyWalk, AUnitOffTheMapIsPutBesideItsCastleOrItsMembersBecomeRonin)
{
    CUnit* corps = b.odaCorps.GetUnit();
    corps->SetMapPosition(-1, -1);
    b.World().CheckConsistency();
    CMapPoint expected = b.odaMain->GetPosition();
    expected.Step(0, -1);
    EXPECT_TRUE(corps->GetPosition() == expected) << "the first passable cell around the castle";

    // A unit whose castle is gone: its members become ronin of castle 160.
    b.AddProvince(32, "山城");
    CShiroHandle refuge = b.AddCastle(160, "二條", 100, 100);
    corps->SetMapPosition(-1, -1);
    b.odaMain->RemoveUnit(ToUnitHandle(b.odaCorps));
    corps->AssignMembersCastle(NullShiroHandle);
    b.World().CheckConsistency();
    EXPECT_EQ(BUSHOU_RONIN, CBushouHandle(15)->GetStatus());
    EXPECT_TRUE(CBushouHandle(15)->GetCastle().IsEqual(refuge));
    EXPECT_TRUE(refuge->HasRonin(CBushouHandle(16)));
}

TEST_F(ConsistencyWalk, AnUprisingLeaderLeadsAtMost300)
{
    CBushouHandle leader(15);
    leader->SetStatus(BUSHOU_IKKO);
    leader->SetSoldiers(450);
    b.World().CheckConsistency();
    EXPECT_EQ(300, leader->GetSoldiers());
}

TEST_F(ConsistencyWalk, TiesAndTreasuresFollowTheirOwnRecords)
{
    CHimeHandle bride(20);
    bride->SetStatus(8);
    bride->SetHusbandId(20); // the Takeda head
    bride->SetDaimyou(b.oda);
    CItemHandle sword = b.odaSword;
    b.odaHead->GetTreasureChain().Remove(sword);
    ASSERT_FALSE(b.odaHead->HoldsTreasure(sword));
    b.World().CheckConsistency();
    EXPECT_TRUE(b.oda->IsMarried(b.takeda)) << "a married princess ties both houses";
    EXPECT_TRUE(b.takeda->IsMarried(b.oda));
    EXPECT_TRUE(b.odaHead->HoldsTreasure(sword)) << "the owner gets his treasure back";
}

// A member naming another castle than his commander's: the walk takes him back
// to the unit's castle and never chains the unit in a castle that is not its own.
TEST_F(ConsistencyWalk, AMemberAtAnotherCastleNeverPutsHisUnitThere)
{
    CUnitHandle corps = ToUnitHandle(b.odaCorps);
    CBushouHandle member(16);
    member->SetCastle(b.odaBranch);
    b.World().CheckConsistency();
    EXPECT_FALSE(b.odaBranch->HasUnit(corps));
    EXPECT_TRUE(b.odaMain->HasUnit(corps));
    EXPECT_TRUE(member->GetCastle().IsEqual(b.odaMain));
    EXPECT_TRUE(corps->HasMember(member));
}

// However a unit goes, nothing is left pointing at it once it is freed: its
// members, a general who names it without being one, every castle that
// chains it (a unit chained ahead of it stays chained).
TEST_F(ConsistencyWalk, AUnitDeletedOnAnyPathIsLetGoOfBeforeItIsFreed)
{
    const struct {
        const char* what;
        void (*remove)(WorldBuilder& b, CUnitHandle corps);
    } paths[] = {
        {"deleted while its members still hold it", [](WorldBuilder& world, CUnitHandle corps) { world.World().DeleteUnit(corps); }},
        {"its last member leaves",
         [](WorldBuilder&, CUnitHandle corps) {
             CBushouList members;
             corps->GetMembers(members);
             for (POSITION pos = members.GetHeadPosition(); pos;)
                 corps->RemoveMemberQuietly(members.GetNext(pos));
         }},
        {"disbanded into its castle", [](WorldBuilder& world, CUnitHandle corps) { world.odaMain->TakeInUnit(corps, 0); }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.what);
        WorldBuilder w;
        w.BuildStandard();
        CUnitHandle corps = ToUnitHandle(w.odaCorps);
        const CUnit* gone = corps.Get();
        // Links the unit does not know about: a general who names it without
        // being a member, a second castle chaining it behind a unit of its own.
        CNaiseiUnitHandle works = w.AddWorkUnit(w.takedaMain, {w.takedaRetainer}, 81, 44);
        w.odaRetainer->SetUnit(corps);
        w.takedaMain->AddUnit(corps);
        ASSERT_TRUE(w.takedaMain->HasUnit(corps));

        path.remove(w, corps);
        w.World().CheckConsistency(); // frees what was deleted
        for (int id : {10, 11, 12, 13, 14, 15, 16, 20, 21})
            EXPECT_FALSE(CBushouHandle(id)->GetUnit().IsPointer(gone)) << "general " << id;
        for (CShiroHandle c : {w.odaMain, w.odaBranch, w.takedaMain}) {
            CUnitList units;
            c->GetUnits(units);
            for (POSITION pos = units.GetHeadPosition(); pos;)
                EXPECT_FALSE(units.GetNext(pos).IsPointer(gone)) << c->GetName();
        }
        EXPECT_TRUE(w.takedaMain->HasUnit(ToUnitHandle(works))) << "the unit ahead of it stays chained";
        EXPECT_FALSE(ToUnitHandle(works)->GetNextInCastle().IsPointer(gone));
        // A month's walk and a save read every link again.
        w.World().CheckConsistency();
        EXPECT_EQ(-1, ConsistencyWalkRepairs(w.World()));
        std::vector<uint8_t> body(savefile::BodySize, 0);
        SaveWorldBody(w.World(), body.data());
        EXPECT_TRUE(SavedLinksAgree(body.data())) << "the game saved after it loads";
    }
}

// An independent general who defects to a house's corps in battle serves that
// house: the walk finds nothing to mend (an independent at an owned castle
// would take the castle out of its owner's chain).
TEST(ConsistencyWalkAfterPlay, ADefectorJoinsTheHouseOfTheCorpsHeJoins)
{
    WorldBuilder b;
    b.BuildStandard();
    b.AddProvince(2, "美濃");
    CShiroHandle free = b.AddCastle(10, "稻葉山", 40, 50);
    CBushouHandle lord = b.AddGeneral(30, "齋藤", "龍興", BUSHOU_INDEPENDENT, free);
    CBushouHandle follower = b.AddGeneral(31, "竹中", "重治", BUSHOU_INDEPENDENT, free);
    free->RemoveGeneral(lord);
    free->RemoveGeneral(follower);
    CGundanUnitHandle theirs = b.AddCorps(free, {lord, follower}, 42, 52);
    ASSERT_EQ(-1, ConsistencyWalkRepairs(b.World())) << "an independent force in the field";

    ASSERT_TRUE(theirs->TransferMember(b.odaCorps, follower));
    EXPECT_TRUE(follower->IsInClan());
    EXPECT_TRUE(follower->GetDaimyou().IsEqual(b.oda));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
    EXPECT_TRUE(b.oda->HasCastle(b.odaMain)) << "the house keeps the castle his corps belongs to";
}

// A retired general called back to head his house brings his marriage: his
// wife's house and his are tied again, as the walk would tie them.
TEST(ConsistencyWalkAfterPlay, ARetiredHeirWhoLeadsAgainIsTiedToHisWifesHouse)
{
    WorldBuilder b;
    b.BuildStandard();
    CHimeHandle wife(2);
    wife->SetStatus(8);
    wife->SetDaimyou(b.takeda);
    wife->SetHusband(b.odaRetainer);
    b.takeda->SetMarriage(b.oda);
    ASSERT_EQ(-1, ConsistencyWalkRepairs(b.World()));
    // Retired, he had no house: the tie went with it.
    b.odaRetainer->SetStatus(BUSHOU_RETIRED);
    b.oda->ClearMarriage(b.takeda);

    b.odaHead->RemoveFromPlayByDeath(b.oda, b.odaRetainer, 1);
    ASSERT_TRUE(b.odaRetainer->IsDaimyou());
    ASSERT_TRUE(b.odaRetainer->GetDaimyou().IsEqual(b.oda));
    EXPECT_TRUE(b.oda->IsMarried(b.takeda));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}
