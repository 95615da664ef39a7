// The world's saved-game passes and the general's 108-byte record.
#include "records/GundanUnit.h"
#include "records/Kani.h"
#include "records/NaiseiUnit.h"
#include "runtime/DataObject.h"
#include "runtime/Random.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldFile.h"
#include "tools/kit/GeneralRecord.h"
#include "world/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// The first differing byte of two blocks of records, or -1.
int FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return static_cast<int>(i);
    // When the common part agrees but the lengths differ, the first block's length is returned, so
    // blocks of unequal size never count as equal.
    return a.size() == b.size() ? -1 : static_cast<int>(a.size());
}
} // namespace

TEST(SaveLoad, EveryRecordRoundTripsByteForByte)
{
    CRandomSeedScope seed(77);
    // The blocks outlive the first builder, which is gone before the second world is made. Handles
    // such as CBushouHandle(15) name a record by id alone, without saying which world it belongs
    // to.
    WorldBlocks first;
    {
        WorldBuilder a;
        a.BuildStandard();
        a.AddGeneral(851, "雜賀", "孫市", 7, a.odaBranch);
        CKaniHandle rank(3);
        rank->SetName("從五位下");
        rank->SetLevel(11);
        rank->SetHolder(a.odaHead);
        CHimeHandle wife(2);
        wife->SetStatus(8);
        wife->SetHusbandId(10);
        wife->SetDaimyou(a.oda);
        CYakushokuHandle post(1);
        post->SetName("管領");
        post->SetLevel(20);
        post->SetDaimyou(a.takeda);
        // A unit comes back through the record of the general who commands it, so the works need a
        // member before the world is saved.
        CNaiseiUnitHandle works = a.World().CreateNaiseiUnit();
        works->SetWorkFlag();
        works.GetUnit()->AddMember(a.takedaRetainer);
        works.GetUnit()->SetMapPosition(81, 44);
        works.GetUnit()->SetDirection(2);
        a.takedaMain->AddUnit(ToUnitHandle(works));
        first = SaveWorld(a.World());
    }
    WorldBuilder b;
    EXPECT_EQ(0, LoadWorld(b.World(), first)) << "records reported damaged";
    // The loaded world is saved again before anything else touches it, so a difference can only
    // come from the load or the save.
    const WorldBlocks second = SaveWorld(b.World());

    for (int k = 0; k < WorldBlocks::Count; ++k) {
        const WorldBlocks::Block& blk = first.blocks[k];
        const std::vector<uint8_t>& again = second.blocks[k].bytes;
        // The offset runs through the whole block. With 108-byte records, offset 1130 is record
        // 10, byte 50.
        const int at = FirstDifference(blk.bytes, again);
        EXPECT_EQ(-1, at) << blk.name << ": record " << at / blk.size << " differs at byte " << at % blk.size
                          << " (saved " << (at >= 0 ? int(blk.bytes[at]) : 0) << ", then "
                          << (at >= 0 ? int(again[at]) : 0) << ")";
    }

    // The loaded world is linked up again.
    CBushouHandle leader(15);
    // The next checks go through the unit, so the test stops here if the leader has none.
    ASSERT_EQ(1, leader->HasUnit());
    EXPECT_EQ(1, leader->IsUnitLeader());
    EXPECT_TRUE(leader->GetUnit()->GetPosition() == CMapPoint(60, 70));
    CBushouList members;
    EXPECT_EQ(2, leader->GetUnit()->GetMembers(members));
    EXPECT_EQ(0, leader->GetFlagWord(5) & 0xE000) << "the unit bits are only used in the file";
    EXPECT_EQ(2, CBushouHandle(10)->GetTreasureChain().GetCount());
    EXPECT_TRUE(CShiroHandle(0)->GetLord().IsEqual(CBushouHandle(10)));
    EXPECT_TRUE(CBushouHandle(21)->IsInNaiseiUnit());
    EXPECT_EQ(2, static_cast<int>(b.World().GetUnitList().GetCount()));
    EXPECT_TRUE(b.World().GetUnitList().GetHead()->IsGundanUnit()) << "corps first";
}

TEST(SaveLoad, EachRankHolderPointsAtHisLowestValidRank)
{
    WorldBlocks saved;
    {
        WorldBuilder a;
        a.BuildStandard();
        // Slot 30 carries the id of an extra general: a rank saved for him
        // names the extra one, so the file is mended below to name slot 30.
        a.AddGeneral(30, "本多", "忠勝", 1, a.odaMain)->SetRawId(851);
        CBushouHandle extra = a.AddGeneral(851, "雜賀", "孫市", 7, a.odaBranch);
        struct Given {
            int rank, level;
            CBushouHandle holder;
        } given[] = {
            {40, 5, a.odaHead},         {3, 11, a.odaHead},  {12, 2, a.odaHead},
            {2, 30, a.takedaHead},      {33, 4, a.takedaHead}, // level 30: no valid rank
            {6, 30, a.takedaRetainer},  {9, 30, a.takedaRetainer},
            {8, 6, extra},              {20, 7, extra},
        };
        // The Oda head is given 40, then 3, then 12, so his lowest valid rank is neither the first
        // nor the last one given. Level 30 makes a rank invalid without taking it from its holder.
        for (const Given& g : given) {
            CKaniHandle rank(g.rank);
            rank->SetName("從五位下");
            rank->SetLevel(g.level);
            rank->SetHolder(g.holder);
        }
        saved = SaveWorld(a.World());
    }
    // Rank 8 was saved with holder id 851, because slot 30 carries that id. Bytes 16 and 17 are
    // changed to 30 first and the checksum at byte 14 is computed after that; with the old
    // checksum the load would report a damaged record.
    uint8_t* r = saved.blocks[WorldBlocks::Kani].bytes.data() + 8 * CKani::SavedSize;
    WriteU16(r, 16, 30);
    WriteU16(r, 14, RecordChecksum(r, CKani::SavedSize, 14));

    WorldBuilder b;
    ASSERT_EQ(0, LoadWorld(b.World(), saved)) << "records reported damaged";
    CBushouHandle extra(851);
    // The cases below rest on these two holders: rank 8 must have come back with slot 30 and rank
    // 20 with slot 851.
    ASSERT_TRUE(CKaniHandle(8)->GetHolder().IsEqual(CBushouHandle(30)));
    ASSERT_TRUE(CKaniHandle(20)->GetHolder().IsEqual(extra));
    struct Case {
        CBushouHandle general;
        int rank;
        const char* what;
    } cases[] = {
        {CBushouHandle(10), 3, "the lowest of three, whatever the order given"},
        {CBushouHandle(20), 33, "an invalid lower rank is passed over"},
        {CBushouHandle(21), 9, "only invalid ranks: the last one"},
        {CBushouHandle(30), 8, "his own rank"},
        {extra, 8, "a lower rank held under the same id"},
    };
    // Ranks are matched by the id a general carries, not by his slot. Slots 30 and 851 both carry
    // 851, so rank 8 counts for both, and the extra general gets 8 instead of the 20 he holds
    // himself.
    for (const Case& c : cases)
        EXPECT_TRUE(c.general->GetKani().IsEqual(CKaniHandle(c.rank))) << c.what;
    EXPECT_TRUE(CBushouHandle(11)->GetKani().IsEqual(NullKaniHandle)) << "no rank held";
}

TEST(SaveLoad, AGeneralWithoutAUnitIsSavedWithNoUnit)
{
    WorldBuilder b;
    b.BuildStandard();
    // The buffer starts uninitialised, so the zeros expected below must have been written by the
    // save itself.
    uint8_t record[108];
    b.World().SaveRecordBushou(record, 11);
    // 0xFFFF is the same mark that the commander test below uses for a general with no unit id.
    EXPECT_EQ(0xFFFFu, ReadU16(record, 88));
    EXPECT_EQ(0xFFFFu, ReadU16(record, 92));
    EXPECT_EQ(255u, record[79]);
    EXPECT_EQ(255u, record[80]);
    EXPECT_EQ(0u, record[81]);
    // The mask covers bits 13 to 15, which describe the unit in the file; without a unit all three
    // have to be clear.
    EXPECT_EQ(0u, ReadU16(record, 42) & 0xE000);
    for (int reserved : {9, 19, 69, 70, 71, 83, 98, 99, 100, 107})
        EXPECT_EQ(0u, record[reserved]) << "byte " << reserved << " carries nothing and is saved as zero";
}

TEST(SaveLoad, KitRecordsLoadAndSaveUnchanged)
{
    WorldBuilder b;
    kit::GeneralRecord g;
    g.surname = "長宗我部"; // 8 bytes: the terminator goes into the ninth
    g.givenName = "元親";
    g.id = 100;
    g.fatherId = 101;
    g.merit = 321;
    g.SetStatus(3);
    g.flags[3] = 0x1234;
    g.soldiers = 800;
    g.orderCode = 58;
    g.abilities[0] = 77;
    g.experience[3] = 9;
    g.righteousnessBase = 80;
    g.righteousness = 60;
    g.algorithm = 0xBEEF;
    uint8_t record[108];
    kit::WriteGeneralRecord(g, record);
    // The surname starts at byte 1, so its eight bytes fill 1 to 8 and the terminator lands on
    // byte 9.
    EXPECT_EQ(0u, record[8 + 1]) << "the surname field is terminated";

    EXPECT_EQ(1, b.World().LoadRecordBushou(record, 100));
    // Loading and linking are separate steps. The record has to be in slot 100 before it can be
    // linked, and the general is only read and saved after both.
    b.World().LinkRecordBushou(record, 100);
    CBushouHandle loaded(100);
    EXPECT_STREQ("長宗我部元親", loaded->GetFullName());
    EXPECT_EQ(58, loaded->GetOrder()) << "order 58 is kept";
    uint8_t again[108];
    b.World().SaveRecordBushou(again, 100);
    for (int i = 0; i < 108; ++i)
        ASSERT_EQ(record[i], again[i]) << "byte " << i;

    // The kit reads back what it wrote, field by field.
    kit::GeneralRecord back;
    ASSERT_TRUE(kit::ReadGeneralRecord(again, back)) << "the saved checksum matches";
    EXPECT_EQ(g.surname, back.surname);
    EXPECT_EQ(g.givenName, back.givenName);
    EXPECT_EQ(g.fatherId, back.fatherId);
    EXPECT_EQ(g.merit, back.merit);
    EXPECT_EQ(g.flags[3], back.flags[3]);
    EXPECT_EQ(g.algorithm, back.algorithm);
    EXPECT_EQ(g.experience[3], back.experience[3]);
    EXPECT_EQ(g.righteousness, back.righteousness);
    // One flipped bit is enough: the stored checksum no longer matches the bytes, and the kit
    // refuses the record.
    again[50] ^= 1;
    EXPECT_FALSE(kit::ReadGeneralRecord(again, back)) << "a changed byte fails the kit's checksum too";

    // 58 is the last code kept and 59 the first one dropped. The kit writes a matching checksum
    // each time, so the order code alone is at fault. The general still holds order 58 before the
    // first pass, so the load has to clear it.
    for (int bad : {59, 255}) {
        g.orderCode = static_cast<uint8_t>(bad);
        kit::WriteGeneralRecord(g, record);
        b.World().LoadRecordBushou(record, 100);
        EXPECT_EQ(0, CBushouHandle(100)->GetOrder()) << "order code " << bad << " loads as no order";
    }
}

TEST(SaveLoad, ADamagedChecksumIsReported)
{
    WorldBuilder b;
    b.BuildStandard();
    uint8_t record[108];
    b.World().SaveRecordBushou(record, 10);
    EXPECT_EQ(1, b.World().LoadRecordBushou(record, 10));
    record[40] ^= 0x10;
    EXPECT_EQ(0, b.World().LoadRecordBushou(record, 10)) << "a changed byte is a damaged record";

    // The stored checksum of a blank record is 0 as well, so it loads as undamaged. A computation
    // that gave zeros any other sum would report blank slots as damaged.
    uint8_t zeros[108] = {};
    EXPECT_EQ(0u, CBushou::ComputeSaveChecksum(zeros));
    EXPECT_EQ(1, b.World().LoadRecordBushou(zeros, 200)) << "108 zero bytes carry checksum 0";
}

TEST(SaveLoad, OnlyTheFirstCommanderRecordOfAUnitMakesIt)
{
    WorldBuilder b;
    // The loading state is set outside the builder, so it has to be cleared again once the records
    // are in.
    SetRecordLoading();
    struct Case {
        const char* what;
        int id;
        uint16_t unitId;
        uint16_t unitBits; // bits 13-15 of flag word F
        int unitsAfter;
        bool corps;
    } cases[] = {
        {"a member carries the unit id without bit 15", 100, 40, 0, 0, false},
        {"a corps commander makes the unit", 101, 40, 0x8000, 1, true},
        {"a second commander of unit 40 makes nothing", 102, 40, 0x8000, 1, true},
        {"an idle work unit", 103, 41, 0x8000 | 0x4000, 2, false},
        {"a working work unit", 104, 42, 0x8000 | 0x2000, 3, false},
        {"no unit id makes nothing", 105, 0xFFFF, 0x8000, 3, false},
    };
    // The rows share one world and their order matters: unitsAfter is a running total. Bit 15
    // marks a commander; with bit 14 he makes an idle work unit, with bit 13 a working one, and
    // with neither a corps.
    for (const Case& c : cases) {
        kit::GeneralRecord g;
        g.surname = "足利";
        g.givenName = "義輝";
        g.id = static_cast<uint16_t>(c.id);
        g.SetStatus(3);
        g.unitId = c.unitId;
        g.flags[5] = c.unitBits;
        uint8_t record[108];
        kit::WriteGeneralRecord(g, record);
        // The result speaks for the checksum and not for the unit, so it is 1 even in the rows
        // that make none.
        EXPECT_EQ(1, b.World().LoadRecordBushou(record, c.id)) << c.what;
        EXPECT_EQ(c.unitsAfter, static_cast<int>(b.World().GetUnitList().GetCount())) << c.what;
    }
    ClearRecordLoading();

    CUnitHandle corps(40), idle(41), working(42);
    EXPECT_TRUE(corps->IsGundanUnit());
    EXPECT_TRUE(idle->IsNaiseiUnit());
    EXPECT_TRUE(working->IsNaiseiUnit());
    EXPECT_TRUE(b.World().GetUnitList().GetHead().IsEqual(corps)) << "corps stand at the head";
    EXPECT_EQ(0, idle->IsIdleNaiseiUnit() ? 0 : 1) << "the idle unit has no work";
    EXPECT_NE(0, working->GetNaiseiWork()) << "the working unit has its work flag";
}
