// A castle changing hands: who stays, who falls back, who becomes a ronin, and
// the fall of a house that loses its last main castle.
#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "map/MapPointList.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

// Hands a castle to a new owner, or removes a clan's head, in a fresh standard world and then
// checks both ends of the links involved: the castle's lists, the generals' status and castle, and
// the clan's record. ChangeOwner takes the taker, his clan or an empty handle for an independent
// lord, and flags that hold back the notice or the defection of units. Several tests end with a
// consistency walk over the world, which must find nothing to repair. The last test covers a
// planned castle site given up before it was built.
class CastleOwner : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    WorldBuilder b;
    RecordingSink sink;
    // Members are built in order and destroyed in reverse, so the sink must be declared first to
    // outlive the scope that refers to it.
    ScopedSink scope{sink};
};

TEST_F(CastleOwner, TheLastMainCastleEndsTheHouse)
{
    CBushouHandle taker = b.odaRetainer;
    b.takedaMain->ChangeOwner(taker, b.oda, 0, CShiroHandle());
    // Ownership is kept twice, in the castle and in the clan's list, and both must change
    // together.
    EXPECT_TRUE(b.takedaMain->GetOwner().IsEqual(b.oda));
    EXPECT_TRUE(b.oda->HasCastle(b.takedaMain));
    EXPECT_FALSE(IsValidDaimyou(b.takeda)) << "the fallen house's record is free again";
    EXPECT_EQ(BUSHOU_RONIN, b.takedaRetainer->GetStatus());
    EXPECT_EQ(BUSHOU_RONIN, b.takedaHead->GetStatus()) << "the fallen head";
    EXPECT_TRUE(b.takedaMain->HasRonin(b.takedaHead));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(CastleOwner, AHeadWhoDiesWithoutAnHeirLeavesHisCastlesToNobody)
{
    // The Takeda house has no other general who could succeed.
    b.takedaMain->RemoveGeneral(b.takedaRetainer);
    b.takedaRetainer->SetStatus(BUSHOU_DEAD);
    b.takedaRetainer->SetCastle(CShiroHandle());
    // The empty clan and heir handles name no successor. The assertion stops the test if he was
    // not removed, since the checks below would then mean nothing.
    ASSERT_EQ(1, b.takedaHead->RemoveFromPlay(CDaimyouHandle(), CBushouHandle(), 0));
    EXPECT_TRUE(b.takedaHead->IsDead());
    EXPECT_FALSE(IsValidDaimyou(b.takeda));
    EXPECT_FALSE(IsValidDaimyou(b.takedaMain->GetOwner()));
    // A dead head is not kept among the ronin, unlike the head of a fallen house who is still
    // alive.
    EXPECT_FALSE(b.takedaMain->HasRonin(b.takedaHead));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(CastleOwner, GeneralsWhoDoNotDefectFallBackToTheirHouse)
{
    // A branch castle taken by the Takeda head: its Oda garrison, unswayed, goes
    // to the main castle as arrivals.
    CBushouHandle branchLord = CBushouHandle(13);
    CBushouHandle second = b.AddGeneral(17, "池田", "恒興", 4, b.odaBranch);
    b.odaBranch->ChangeOwner(b.takedaHead, b.takeda, 0x1, CShiroHandle());
    EXPECT_TRUE(b.odaBranch->GetOwner().IsEqual(b.takeda));
    // He is listed as an arrival in the main castle, yet his own castle link already points there.
    EXPECT_TRUE(b.odaMain->HasArrivedGeneral(second));
    EXPECT_TRUE(second->GetCastle().IsEqual(b.odaMain));
    EXPECT_TRUE(b.odaBranch->HasGeneral(branchLord)) << "the castle's own lord is not asked";
    EXPECT_TRUE(branchLord->GetDaimyou().IsEqual(b.takeda));
    EXPECT_TRUE(sink.gameMessages.empty()) << "flag 1 keeps the notice back";
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(CastleOwner, AnIndependentLordTakesAtMostTwoDefectors)
{
    b.AddProvince(2, "美濃");
    CShiroHandle gifu = b.AddCastle(10, "稻葉山", 70, 80, b.oda);
    // The taker stands for the Oda house's castle he left; collaborators pledged to
    // his house always go over to him.
    CBushouHandle taker = b.AddGeneral(30, "土岐", "賴藝", BUSHOU_INDEPENDENT);
    taker->SetCastle(b.odaBranch);
    CBushouHandle garrison[4];
    for (int i = 0; i < 4; ++i) {
        garrison[i] = b.AddGeneral(31 + i, "兵", "衛", 5, gifu);
        // The mark and the link to the Oda house are both set, so loyalty plays no part and the
        // limit alone decides who is taken.
        garrison[i]->SetCollaborator();
        garrison[i]->SetLinkedDaimyou(b.oda);
    }
    // Read before the change of owner, because the lord is judged apart from the rest of the
    // garrison.
    CBushouHandle castleLord = gifu->GetLord();
    // The empty clan handle makes the taker an independent lord, so the castle ends with no owning
    // clan.
    gifu->ChangeOwner(taker, CDaimyouHandle(), 0x1, CShiroHandle());

    int independent = 0, ronin = 0;
    for (CBushouHandle g : garrison) {
        // One of the four is the castle's lord; leaving him out gives 4 - 1 = 3 men, of whom two
        // are taken and one is not.
        if (g.IsEqual(castleLord))
            continue;
        independent += g->IsIndependent();
        ronin += g->IsRonin();
    }
    EXPECT_EQ(2, independent);
    EXPECT_EQ(1, ronin) << "the third to go over becomes a ronin";
    EXPECT_TRUE(castleLord->IsIndependent()) << "the castle's own lord stays and serves the taker";
    EXPECT_FALSE(IsValidDaimyou(gifu->GetOwner()));
    EXPECT_FALSE(b.oda->HasCastle(gifu));
}

TEST_F(CastleOwner, ALoyalUnitFallsBackAsAWhole)
{
    CBushouHandle a = b.AddGeneral(40, "蜂須賀", "正勝", 4, b.odaBranch);
    CBushouHandle c = b.AddGeneral(41, "堀", "秀政", 5, b.odaBranch);
    // Both men leave the castle's list before they join the corps, so they are not held in two
    // places.
    b.odaBranch->RemoveGeneral(a);
    b.odaBranch->RemoveGeneral(c);
    CGundanUnitHandle corps = b.AddCorps(b.odaBranch, {a, c}, 58, 68);
    CUnitHandle unit = ToUnitHandle(corps);
    // Flag 2: no unit goes over.
    b.odaBranch->ChangeOwner(b.takedaHead, b.takeda, 0x3, CShiroHandle());
    // The handle was taken before the change, so these checks prove that the same unit survives
    // with its members and moves from one castle's list to the other's.
    EXPECT_TRUE(unit->HasMember(a));
    EXPECT_TRUE(unit->HasMember(c));
    EXPECT_TRUE(b.odaMain->HasUnit(unit));
    EXPECT_FALSE(b.odaBranch->HasUnit(unit));
    EXPECT_TRUE(a->GetCastle().IsEqual(b.odaMain));
    EXPECT_TRUE(c->GetDaimyou().IsEqual(b.oda));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(CastleOwner, AnAbandonedSiteClearsOnlyItsOwnPlannedArea)
{
    CShiroHandle site = b.World().FindFreeBranchCastle(b.odaMain->GetCountry());
    ASSERT_FALSE(site.IsEqual(NullShiroHandle));
    // Id / 5 is the province and id % 5 the place within it; the planned area is marked 143 plus
    // that place.
    const int province = site->GetId() / 5, code = 143 + site->GetId() % 5;
    const CMapPoint centre(120, 120);
    // The block around the centre along the map's axes, the centre in the middle.
    CMapPointList block;
    CMapCellList(&b.World()).CollectAround(nullptr, 0, centre, 1, &block);
    // The rows below are matched to the block by position, so there must be exactly nine points.
    ASSERT_EQ(9, block.GetCount());
    struct Cell {
        int feature, province;
        bool cleared;
    } cells[] = {
        {139, province, true},  {139, province, true}, {139, province, true},
        {0, province, false},   // water keeps its mark
        {139, province, true},
        {100, province, false}, // so do mountains
        {139, province + 1, false}, // and the next province's land
        {139, province, true},  {139, province, true},
    };
    int i = 0;
    for (POSITION pos = block.GetHeadPosition(); pos; ++i) {
        CMapCellHandle cell(block.GetNext(pos));
        cell->SetTerrainFeature(cells[i].feature);
        cell->SetCountryId(cells[i].province);
        cell->SetCastleSite(code);
    }
    CMapPointList wide;
    CMapCellList(&b.World()).CollectAround(nullptr, 0, centre, 2, &wide);
    // This cell has the land, province and code that would be cleared; its distance from the
    // centre is the sole reason it keeps its mark.
    CMapPoint beyond = wide.GetHead();
    CMapCellHandle outside(beyond);
    outside->SetTerrainFeature(139);
    outside->SetCountryId(province);
    outside->SetCastleSite(code);
    // Reserving first gives the final check something to undo: ClearSite must also end the
    // construction state.
    site->ReserveSite();

    site->ClearSite(centre);
    i = 0;
    // The same walk as before, so row i meets the cell it prepared; 255 is the code of a cell
    // without a site.
    for (POSITION pos = block.GetHeadPosition(); pos; ++i)
        EXPECT_EQ(cells[i].cleared ? 255 : code, CMapCellHandle(block.GetNext(pos))->GetCastleSite()) << "cell " << i;
    EXPECT_EQ(code, outside->GetCastleSite()) << "the block is 3 x 3";
    EXPECT_FALSE(site->IsUnderConstruction()) << "the record is handed out again";
}
