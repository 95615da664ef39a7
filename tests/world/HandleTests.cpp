// Handles, null records and validity tests.
#include "battle/model/WarButai.h"
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "tests/support/WorldBuilder.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

// Checks how handles resolve and when the records behind them count as valid. A default handle of
// a world record points at the null record of its kind, and an id is looked up in the current
// world, falling back to that null record when nothing matches. The first tests run without a
// world, while the WorldHandles fixture gets one from its builder. Validity is a separate question
// from lookup: a handle may reach a real slot that is still empty, or hold a plain nullptr, and
// both are invalid.
TEST(NullRecords, DefaultHandlesReferToTheirNullRecordAndAreInvalid)
{
    EXPECT_TRUE(CBushouHandle().IsPointer(&NullBushou));
    EXPECT_TRUE(CHimeHandle().IsPointer(&NullHime));
    EXPECT_TRUE(CDaimyouHandle().IsPointer(&NullDaimyou));
    EXPECT_TRUE(CShiroHandle().IsPointer(&NullShiro));
    EXPECT_TRUE(CCountryHandle().IsPointer(&NullCountry));
    EXPECT_TRUE(CKaniHandle().IsPointer(&NullKani));
    EXPECT_TRUE(CItemHandle().IsPointer(&NullItem));
    EXPECT_TRUE(CYakushokuHandle().IsPointer(&NullYakushoku));
    EXPECT_TRUE(CGameStateHandle().IsPointer(&NullGameState));
    EXPECT_TRUE(CMapCellHandle().IsPointer(&NullMapCell));

    EXPECT_EQ(0, IsValidBushou(CBushouHandle()));
    EXPECT_EQ(0, IsValidHime(CHimeHandle()));
    EXPECT_EQ(0, IsValidDaimyou(CDaimyouHandle()));
    EXPECT_EQ(0, IsValidShiro(CShiroHandle()));
    EXPECT_EQ(0, IsValidCountry(CCountryHandle()));
    EXPECT_EQ(0, IsValidKani(CKaniHandle()));
    EXPECT_EQ(0, IsValidItem(CItemHandle()));
    EXPECT_EQ(0, IsValidYakushoku(CYakushokuHandle()));
    EXPECT_EQ(0, IsValidGameState(CGameStateHandle()));
    EXPECT_EQ(0, IsValidMapCell(CMapCellHandle()));
    EXPECT_EQ(0, IsValidUnit(CUnitHandle()));
    EXPECT_EQ(0, IsValidGundanUnit(CGundanUnitHandle()));
    EXPECT_EQ(0, IsValidNaiseiUnit(CNaiseiUnitHandle()));

    // The opposite tests are functions of their own under varying names, so they are checked
    // separately and must answer 1 here.
    EXPECT_EQ(1, IsInvalidBushou(CBushouHandle()));
    EXPECT_EQ(1, IsKaniNone(CKaniHandle()));
    EXPECT_EQ(1, IsMapCellNull(CMapCellHandle()));
    EXPECT_EQ(1, IsInvalidGundanUnit(CGundanUnitHandle()));
}

TEST(NullRecords, TheThreeUnitKindsShareOneNullUnit)
{
    // Compared as void*, so one address check serves whichever unit class each accessor returns.
    // Because the address is shared, a pointer to the null unit does not tell which kind of handle
    // it came from.
    EXPECT_EQ(static_cast<void*>(CUnitHandle().Get()), static_cast<void*>(&NullUnit));
    EXPECT_EQ(static_cast<void*>(CGundanUnitHandle().GetUnit()), static_cast<void*>(&NullUnit));
    EXPECT_EQ(static_cast<void*>(CNaiseiUnitHandle().GetUnit()), static_cast<void*>(&NullUnit));
    EXPECT_TRUE(NullGundanUnitHandle.GetUnit() == NullUnitHandle.Get());
}

TEST(NullRecords, NullRecordsAnswerWithEmptyValues)
{
    EXPECT_EQ(BUSHOU_DEAD, NullBushou.GetStatus());
    EXPECT_STREQ("", NullBushou.GetFullName());
    EXPECT_EQ(0xFFFFu, NullBushou.GetFatherId());
    // The id 0xFFFF leads to the null general and not to nullptr, so a chain of such lookups can
    // go on without a check at every step.
    EXPECT_TRUE(NullBushou.GetFather().IsEqual(NullBushouHandle));
    EXPECT_TRUE(NullBushou.GetDaimyou().IsEqual(NullDaimyouHandle));
    EXPECT_TRUE(NullShiro.GetLord().IsEqual(NullBushouHandle));
    EXPECT_TRUE(NullUnit.GetCommander().IsEqual(NullBushouHandle));
    EXPECT_STREQ("", NullDaimyou.GetClanName());
}

TEST(Handles, AHandleHoldingNullIsEmptyAndInvalid)
{
    // An explicit nullptr is kept as it is and not swapped for the null record, so the validity
    // test must notice it before reading any field.
    CBushouHandle g(static_cast<CBushou*>(nullptr));
    EXPECT_TRUE(g.IsPointer(nullptr));
    EXPECT_EQ(0, IsValidBushou(g));
    CShiroHandle c(static_cast<CShiro*>(nullptr));
    EXPECT_EQ(0, IsValidShiro(c));
    CUnitHandle u(static_cast<CUnit*>(nullptr));
    EXPECT_EQ(0, IsValidUnit(u));
    // Battle units differ from the world records: their default handle holds nullptr, with no null
    // record behind it.
    CWarButaiHandle b;
    EXPECT_TRUE(b.IsPointer(nullptr));
    EXPECT_EQ(0, IsValidWarButai(b));
}

TEST(Handles, WithoutAWorldEveryIdGivesTheNullRecord)
{
    // Stops the test if a world is still current, since the ids below are in range and would then
    // find real records.
    ASSERT_EQ(nullptr, GetCurrentWorld());
    EXPECT_TRUE(CBushouHandle(5).IsEqual(NullBushouHandle));
    EXPECT_TRUE(CShiroHandle(0).IsEqual(NullShiroHandle));
    EXPECT_TRUE(CGameStateHandle(0).IsEqual(NullGameStateHandle));
    EXPECT_TRUE(CMapCellHandle(CMapPoint(3, 3)).IsEqual(NullMapCellHandle));
}

TEST(Handles, BattleUnitsAreValidWhileTheyExist)
{
    CWarButai unit;
    // A default-built battle unit is already valid, whereas a general's slot needs names and an id
    // first.
    EXPECT_EQ(1, IsValidWarButai(CWarButaiHandle(&unit)));
}

// The builder alone gives a world with empty slots; tests that need castles, clans or units call
// BuildStandard themselves.
class WorldHandles : public ::testing::Test {
protected:
    WorldBuilder b;
};

TEST_F(WorldHandles, IdsOutsideEachRangeGiveTheNullRecord)
{
    // Most pairs sit on both sides of a limit, such as princess 63 and 64, or cells (199, 169) and
    // (200, 0) on a map 200 wide and 170 high. An id in range gives a record even while its slot
    // is empty, so a non-null handle does not yet mean a valid one.
    struct Case {
        const char* what;
        bool isNull;
        bool expectNull;
    } cases[] = {
        {"general -1", CBushouHandle(-1).IsEqual(NullBushouHandle), true},
        {"general 849", CBushouHandle(849).IsEqual(NullBushouHandle), false},
        {"general 850 (no extra record carries it)", CBushouHandle(850).IsEqual(NullBushouHandle), true},
        {"general 932", CBushouHandle(932).IsEqual(NullBushouHandle), true},
        {"general 1399", CBushouHandle(1399).IsEqual(NullBushouHandle), true},
        {"general 1442", CBushouHandle(1442).IsEqual(NullBushouHandle), true},
        {"princess 63", CHimeHandle(63).IsEqual(NullHimeHandle), false},
        {"princess 64", CHimeHandle(64).IsEqual(NullHimeHandle), true},
        {"daimyo 64", CDaimyouHandle(64).IsEqual(NullDaimyouHandle), true},
        {"castle 319", CShiroHandle(319).IsEqual(NullShiroHandle), false},
        {"castle 320", CShiroHandle(320).IsEqual(NullShiroHandle), true},
        {"province 64", CCountryHandle(64).IsEqual(NullCountryHandle), true},
        {"court rank 249", CKaniHandle(249).IsEqual(NullKaniHandle), false},
        {"court rank 250", CKaniHandle(250).IsEqual(NullKaniHandle), true},
        {"treasure 350", CItemHandle(350).IsEqual(NullItemHandle), true},
        {"post 58", CYakushokuHandle(58).IsEqual(NullYakushokuHandle), false},
        {"post 59", CYakushokuHandle(59).IsEqual(NullYakushokuHandle), true},
        {"game state 0", CGameStateHandle(0).IsEqual(NullGameStateHandle), false},
        {"game state 1", CGameStateHandle(1).IsEqual(NullGameStateHandle), true},
        {"unit 0xFFFF", CUnitHandle(0xFFFF).IsEqual(NullUnitHandle), true},
        {"unit -1", CUnitHandle(-1).IsEqual(NullUnitHandle), true},
        {"cell (199, 169)", CMapCellHandle(CMapPoint(199, 169)).IsEqual(NullMapCellHandle), false},
        {"cell (200, 0)", CMapCellHandle(CMapPoint(200, 0)).IsEqual(NullMapCellHandle), true},
        {"cell (0, 170)", CMapCellHandle(CMapPoint(0, 170)).IsEqual(NullMapCellHandle), true},
        {"cell (-1, -1)", CMapCellHandle(CMapPoint(-1, -1)).IsEqual(NullMapCellHandle), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expectNull, c.isNull) << c.what << ": got " << (c.isNull ? "the null record" : "a record");
}

TEST_F(WorldHandles, ExtraGeneralsAndCaptainsAreFoundByTheirIds)
{
    // Id 850 gives the null record in the test above because no record carries it; 851 is found
    // here because this call creates one that does.
    CBushouHandle extra = b.AddGeneral(851, "雜賀", "孫市", 5);
    CBushouHandle captain = b.AddGeneral(1441, "足輕", "頭", 5);
    EXPECT_TRUE(CBushouHandle(851).IsEqual(extra));
    EXPECT_TRUE(CBushouHandle(1441).IsEqual(captain));
    EXPECT_EQ(1, IsValidBushou(captain)) << "a captain with id 1441 is alive";
    EXPECT_EQ(CWorld::PoolExtra0to7, b.World().GetBushouPool(extra));
    EXPECT_EQ(CWorld::PoolCaptain, b.World().GetBushouPool(captain));
    // The index is the place within the pool and not an offset from the id: captain 1441 and extra
    // general 851 both get 0 as the first of their pool.
    EXPECT_EQ(0, b.World().GetCaptainIndex(captain));
    EXPECT_EQ(0, b.World().GetExtraBushouIndex(extra));
    EXPECT_EQ(CWorld::PoolNone, b.World().GetBushouPool(NullBushouHandle));
    // Faces do follow the id, whatever the pool index: 851 - 850 + 2028 = 2029 here, and 1441 -
    // 1400 + 1966 = 2007 for the captain.
    EXPECT_EQ(851 - 850 + 2028, extra->GetFaceImageIndex());
    EXPECT_EQ(1441 - 1400 + 1966, captain->GetFaceImageIndex());
}

TEST_F(WorldHandles, GeneralValidityNeedsBothNamesAndAnIdInRange)
{
    CBushouHandle g(3);
    EXPECT_EQ(0, IsValidBushou(g)) << "a cleared slot has empty names";
    g->SetRawId(3);
    g->SetSurname("今川");
    EXPECT_EQ(0, IsValidBushou(g)) << "only the surname is set";
    EXPECT_STREQ("", g->GetFullName());
    g->SetGivenName("義元");
    EXPECT_EQ(1, IsValidBushou(g)) << "both names and id 3, status " << g->GetStatus();
    EXPECT_STREQ("今川義元", g->GetFullName());
    // Only the stored number changes. The handle still points at the same slot with both names
    // set, so the id alone makes it invalid.
    g->SetRawId(932);
    EXPECT_EQ(0, IsValidBushou(g)) << "id 932 is in no general range";
    g->SetRawId(1399);
    EXPECT_EQ(0, IsValidBushou(g)) << "id 1399 is in no general range";
}

TEST_F(WorldHandles, HandlesFromTheSameIdAreEqualAndCopiesStayEqual)
{
    b.BuildStandard();
    CShiroHandle a(0);
    CShiroHandle copy;
    {
        CShiroHandle other(0);
        EXPECT_TRUE(a.IsEqual(other));
        // The source handle is gone before the copy is compared, so the copy must hold its own
        // reference to the castle.
        copy = other;
    }
    EXPECT_TRUE(copy.IsEqual(a));
    EXPECT_TRUE(a.IsNotEqual(CShiroHandle(1)));
}

TEST_F(WorldHandles, UnitHandlesCheckTheKindOfUnit)
{
    b.BuildStandard();
    CNaiseiUnitHandle works = b.World().CreateNaiseiUnit();
    // Corps and work units are looked up by the same kind of unit id, so an id can name a unit of
    // the wrong kind. The typed handle then falls back to its null handle and does not treat one
    // kind as the other.
    const int corpsId = b.odaCorps.GetUnit()->GetId();
    const int worksId = works.GetUnit()->GetId();
    CGundanUnitHandle corps(corpsId);
    EXPECT_TRUE(corps.IsEqual(b.odaCorps));
    EXPECT_TRUE(CGundanUnitHandle(worksId).IsEqual(NullGundanUnitHandle)) << "unit " << worksId << " is no corps";
    EXPECT_TRUE(CNaiseiUnitHandle(corpsId).IsEqual(NullNaiseiUnitHandle)) << "unit " << corpsId << " is no work unit";
    EXPECT_EQ(1, IsValidGundanUnit(b.odaCorps));
    EXPECT_EQ(0, IsValidNaiseiUnit(works)) << "a unit without members is not valid outside loading";
    // One member is enough to make the unit valid; nothing else about it changes between the two
    // checks.
    works.GetUnit()->AddMember(b.odaOfficer);
    EXPECT_EQ(1, IsValidNaiseiUnit(works));
    EXPECT_TRUE(CNaiseiUnitHandle(worksId).IsEqual(works));
}
