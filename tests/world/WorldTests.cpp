// The world object: units, free slots, reset and the after-load step.
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// The tests share this count, so each one that reads it sets it to 0 first.
int g_unitsDestroyed = 0;
// The destructor overrides a virtual one, so deleting the unit through a base pointer is counted
// too.
class CountedUnit : public CGundanUnit {
public:
    ~CountedUnit() override { ++g_unitsDestroyed; }
};
} // namespace

TEST(WorldLifetime, DestroyingTheWorldDeletesItsUnitsWithoutAReset)
{
    g_unitsDestroyed = 0;
    {
        // The inner block ends the builder's life before the count is read. Reset is not called,
        // so the three deletions must come from the world's own end.
        WorldBuilder b;
        for (int id : {3, 7, 9}) {
            // The test never deletes the unit: AddUnit hands it over to the world.
            CountedUnit* unit = new CountedUnit;
            unit->SetId(id);
            b.World().AddUnit(CUnitHandle(unit));
        }
    }
    EXPECT_EQ(3, g_unitsDestroyed);
}

TEST(WorldLifetime, ResetDeletesUnitsAndClearsSelections)
{
    // Locals end in reverse order, so the builder goes first, then the scope, then the sink.
    // Whatever the world reports while it ends still finds a live sink.
    RecordingSink sink;
    ScopedSink scope(sink);
    g_unitsDestroyed = 0;
    WorldBuilder b;
    b.BuildStandard();
    CountedUnit* unit = new CountedUnit;
    unit->SetId(40);
    b.World().AddUnit(CUnitHandle(unit));
    // This record is the counterexample: it must still be valid after the reset that clears
    // general 10.
    CBushouHandle captain = b.AddGeneral(1401, "足輕", "頭", 5);
    b.World().Reset();
    EXPECT_EQ(1, g_unitsDestroyed);
    EXPECT_EQ(0, static_cast<int>(b.World().GetUnitList().GetCount()));
    EXPECT_EQ(0, IsValidBushou(CBushouHandle(10))) << "generals are cleared";
    EXPECT_EQ(0, IsValidShiro(CShiroHandle(0))) << "castles are cleared";
    EXPECT_EQ(0, IsValidDaimyou(CDaimyouHandle(3))) << "clans are cleared";
    EXPECT_EQ(1, IsValidBushou(captain)) << "captains are not part of the campaign reset";
    EXPECT_EQ(1, sink.selectionClears);
    EXPECT_STREQ("尾張", CCountryHandle(0)->GetName()) << "provinces are left for the load to overwrite";
}

// TearDown runs before the members are destroyed, so the recording sink is already detached when
// the builder and its units go.
class WorldUnits : public ::testing::Test {
protected:
    void SetUp() override { SetUiSink(&sink); }
    void TearDown() override { SetUiSink(nullptr); }
    // The returned pointer is only borrowed. The world owns the unit, and the pointer must not be
    // followed after DeleteUnit.
    CUnit* AddWithId(int id, bool corps)
    {
        // Both branches are cast because the conditional operator needs one common type, and the
        // two unit classes are siblings.
        CUnit* unit = corps ? static_cast<CUnit*>(new CGundanUnit) : static_cast<CUnit*>(new CNaiseiUnit);
        unit->SetId(id);
        b.World().AddUnit(CUnitHandle(unit));
        return unit;
    }
    RecordingSink sink;
    WorldBuilder b;
};

TEST_F(WorldUnits, NextUnitIdIsOneAboveTheHighestAndNeverNoUnit)
{
    EXPECT_EQ(0, b.World().GetNextUnitId()) << "empty list";
    // With ids 0 and 5 in use the next is 6: the gap from 1 to 4 is not filled while the top still
    // has room.
    AddWithId(0, true);
    AddWithId(5, false);
    EXPECT_EQ(6, b.World().GetNextUnitId());
    // One above 0xFFFE would be 0xFFFF, the mark for no unit. The search then starts from the
    // bottom: 0 is taken, so 1 is the answer.
    AddWithId(0xFFFE, true);
    const int next = b.World().GetNextUnitId();
    EXPECT_NE(0xFFFF, next) << "0xFFFF means no unit";
    EXPECT_EQ(1, next) << "past 0xFFFE the lowest free id is taken";
    // Creating a corps must use that same id and put the unit in the list, so that a handle made
    // from the number 1 finds it.
    CGundanUnitHandle created = b.World().CreateGundanUnit();
    EXPECT_EQ(1, created.GetUnit()->GetId());
    EXPECT_TRUE(CUnitHandle(1).IsEqual(ToUnitHandle(created)));
}

TEST_F(WorldUnits, CorpsStandAtTheHeadAndOtherUnitsAtTheTail)
{
    // Collecting corps begins at the head, so a list that starts with a work unit yields none.
    CUnit* works = AddWithId(1, false);
    CGundanUnitList corps;
    b.World().CollectGundanUnits(corps);
    EXPECT_EQ(0, static_cast<int>(corps.GetCount())) << "the head is a work unit";
    // The corps is added second and still goes in front of the work unit. The two collecting calls
    // rely on this order, one reading from the head and the other from the tail.
    CUnit* army = AddWithId(2, true);
    CUnitList& list = b.World().GetUnitList();
    EXPECT_TRUE(list.GetHead().IsPointer(army));
    EXPECT_TRUE(list.GetTail().IsPointer(works));
    b.World().CollectGundanUnits(corps);
    EXPECT_EQ(1, static_cast<int>(corps.GetCount()));
    CNaiseiUnitList naisei;
    b.World().CollectNaiseiUnits(naisei);
    EXPECT_EQ(1, static_cast<int>(naisei.GetCount()));
    b.World().DeleteUnit(CUnitHandle(works));
    // The same output list held one unit before this call and must now be empty, so collecting has
    // to clear old entries even when it finds nothing.
    b.World().CollectNaiseiUnits(naisei);
    EXPECT_EQ(0, static_cast<int>(naisei.GetCount())) << "the tail is a corps";
}

TEST_F(WorldUnits, DeleteUnitTellsTheShellAndIgnoresUnitsNotInTheList)
{
    CUnit* unit = AddWithId(4, true);
    b.World().DeleteUnit(NullUnitHandle);
    EXPECT_TRUE(sink.deletedUnits.empty()) << "the null unit is ignored";
    // This unit lives on the stack, so DeleteUnit must not free it. The sink is still told, which
    // makes one report while the list keeps its single unit.
    CGundanUnit stray;
    stray.SetId(9);
    b.World().DeleteUnit(CUnitHandle(&stray));
    ASSERT_EQ(1u, sink.deletedUnits.size());
    EXPECT_EQ(1, static_cast<int>(b.World().GetUnitList().GetCount())) << "a unit outside the list stays";
    b.World().DeleteUnit(CUnitHandle(unit));
    EXPECT_EQ(2u, sink.deletedUnits.size());
    // Only the address is compared, since the unit itself may already be gone.
    EXPECT_EQ(static_cast<const void*>(unit), sink.deletedUnits.back());
    EXPECT_EQ(0, static_cast<int>(b.World().GetUnitList().GetCount()));
}

TEST_F(WorldUnits, FreeSlots)
{
    // Slots 0 to 15 carry the same status, 14, as slot 17, which is found. Only their position
    // rules them out, while slot 16 is passed over for its status 8.
    for (int i = 0; i < 16; ++i)
        CHimeHandle(i)->SetStatus(14);
    CHimeHandle(16)->SetStatus(8);
    CHimeHandle(17)->SetStatus(14);
    EXPECT_EQ(17, b.World().FindFreeHime()->GetId()) << "princesses 0-15 are never reused";

    b.BuildStandard();
    EXPECT_EQ(0, b.World().FindFreeDaimyou()->GetId());

    CCountryHandle province(0);
    CShiroHandle(2)->ReserveSite();
    EXPECT_EQ(3, b.World().FindFreeBranchCastle(province)->GetId())
        << "castle 1 stands and castle 2 is being built";
    EXPECT_TRUE(b.World().FindFreeBranchCastle(CCountryHandle(40)).IsEqual(NullShiroHandle))
        << "an unused province has no free branch castle";

    // Each search returns the first slot of its own range, here 8 and 32, as nothing has been put
    // into either range yet.
    CBushouHandle first = b.World().FindFreeExtraBushou8to15();
    EXPECT_EQ(8, b.World().GetExtraBushouIndex(first));
    CBushouHandle captain = b.World().FindFreeCaptain32to41();
    EXPECT_EQ(32, b.World().GetCaptainIndex(captain));
}

TEST_F(WorldUnits, AfterLoadRefreshesCastlePicturesAndFreesEventSlots)
{
    b.BuildStandard();
    // Setting the raw defence leaves the map cell alone, so it still shows 15 below. The change to
    // 17 can then only come from AfterLoad.
    b.odaMain->SetDefenseRaw(130);
    CMapCellHandle cell(b.odaMain->GetPosition());
    ASSERT_EQ(15, cell->GetKensetsu());
    CBushou* event = b.AddGeneral(900, "南蠻", "人", 5).Get();
    (void)event;
    // Move that general to slot 16, where event characters live.
    CBushouHandle slot16 = b.World().FindFreeExtraBushou16to17();
    // The free record is filled in by hand, because AddGeneral chooses the slot itself. With an
    // id, names and status 5 it counts as a general in play until AfterLoad clears it.
    slot16->SetRawId(920);
    slot16->SetSurname("宣教");
    slot16->SetGivenName("師");
    slot16->SetStatus(5);
    b.World().AfterLoad();
    EXPECT_EQ(17, cell->GetKensetsu()) << "a main castle with defence 130 shows object 17";
    EXPECT_EQ(0, IsValidBushou(slot16)) << "an event character never outlives a load";
    EXPECT_EQ(1, IsValidBushou(CBushouHandle(900))) << "extra slots 0-7 are kept";
}

TEST_F(WorldUnits, MinorListHoldsTheMinors)
{
    b.BuildStandard();
    CBushouHandle child = b.AddGeneral(30, "織田", "信忠", BUSHOU_MINOR);
    // The list is rebuilt by hand because a new minor is not expected to enter it by himself. A
    // count of 1 also shows that the standard world has no minors of its own.
    b.World().RebuildMinorList();
    ASSERT_EQ(1, static_cast<int>(b.World().GetMinorList().GetCount()));
    EXPECT_TRUE(b.World().GetMinorList().GetHead().IsEqual(child));
}

// The general list walks ids 0-930 in order; a spare id finds the first record
// in play that bears it, else the first dead one. Only the records so found
// are listed and cleared by a reset.
TEST_F(WorldUnits, TheGeneralListTakesTheRecordEachSpareIdFinds)
{
    CBushouHandle regular = b.AddGeneral(5, "織田", "信忠", BUSHOU_MINOR);
    CBushouHandle first900 = b.AddGeneral(900, "南蠻", "甲", BUSHOU_MINOR);
    CBushouHandle low = b.AddGeneral(860, "南蠻", "乙", BUSHOU_MINOR);
    CBushouHandle second900 = b.AddGeneral(900, "南蠻", "丙", BUSHOU_MINOR);
    CBushouHandle past = b.AddGeneral(931, "南蠻", "丁", BUSHOU_MINOR);
    CBushouHandle dead870 = b.AddGeneral(870, "南蠻", "戊", BUSHOU_MINOR);
    CBushouHandle live870 = b.AddGeneral(870, "南蠻", "己", BUSHOU_MINOR);
    // The earlier record of 870 dies, so the search for that id must pass over it and take the
    // later one.
    dead870->SetStatus(BUSHOU_DEAD);

    b.World().RebuildMinorList();
    std::vector<CBushou*> listed;
    for (POSITION pos = b.World().GetMinorList().GetHeadPosition(); pos;)
        listed.push_back(b.World().GetMinorList().GetNext(pos).Get());
    // The order follows the ids, not the order of adding: 5, 860, 870, 900, although 900 was added
    // before 860.
    EXPECT_EQ((std::vector<CBushou*>{regular.Get(), low.Get(), live870.Get(), first900.Get()}), listed);

    b.World().Reset();
    // A kept value of 1 marks a record the walk by id never reaches: hidden behind another of the
    // same id, or numbered above 930. A dead record still counts as valid here.
    struct Case {
        const char* what;
        CBushouHandle g;
        int kept;
    } cases[] = {
        {"a regular general", regular, 0},     {"the first record of 900", first900, 0},
        {"860", low, 0},                       {"the second record of 900", second900, 1},
        {"931, past the list", past, 1},       {"the dead record of 870", dead870, 1},
        {"the record of 870 in play", live870, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kept, IsValidBushou(c.g)) << c.what;
}
