// The castle record: its setters' clamps, defence and towers, flags,
// delegation, targets, the 90-byte saved record and the attribute columns.
#include "map/MapCell.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"
#include "world/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Exercises the castle record one group of fields at a time, from the clamps of its setters to the
// texts shown in its list columns. Most tests change the Oda main castle of a fresh standard world
// and read it back, directly or through its map cell. The file tests save a record into a buffer,
// load it into the same or an unused castle and compare the bytes. Loading runs in two passes,
// values first with LoadRecord and then LoadLinks, so a record loaded by the first alone is not
// complete.
class CastleRecord : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    WorldBuilder b;
};

TEST_F(CastleRecord, ProvinceAndPlaceComeFromTheId)
{
    EXPECT_EQ(0, CShiroHandle(0)->GetCountry()->GetId());
    EXPECT_TRUE(CShiroHandle(0)->IsMainCastle());
    // 319 / 5 = 63 with remainder 4, so it is a branch castle, and its main castle is 63 x 5 =
    // 315.
    EXPECT_EQ(63, CShiroHandle(319)->GetCountry()->GetId());
    EXPECT_FALSE(CShiroHandle(319)->IsMainCastle());
    EXPECT_EQ(315, CShiroHandle(319)->GetMainCastle()->GetId());
    EXPECT_EQ(2, CShiroHandle(0)->GetControl());
    EXPECT_EQ(1, CShiroHandle(319)->GetControl());
}

TEST_F(CastleRecord, StoresClampAndAnswerWhatDidNotFit)
{
    CShiroHandle c = b.odaMain;
    // The setter turns 65535 into 0 but stores 65534 as it is; the limit of 50000 belongs to
    // AddGold, which answers the excess: 65534 + 1 - 50000 = 15535.
    c->SetGold(65535);
    EXPECT_EQ(0, c->GetGold());
    c->SetGold(65534);
    EXPECT_EQ(65534, c->GetGold());
    EXPECT_EQ(15535, c->AddGold(1));
    EXPECT_EQ(50000, c->GetGold());
    c->SetRations(30000);
    EXPECT_EQ(10000, c->AddRations(30000));
    EXPECT_EQ(50000, c->GetRations());
    c->SetGuns(10);
    EXPECT_EQ(0, c->SpendGuns(25));
    c->SetHorses(-1);
    EXPECT_EQ(0, c->GetHorses());

    c->SetSoldiers(300);
    c->SetHorses(200);
    // Type 1 needs a horse for each man: 200 horses limit 300 soldiers, and the horses leave with
    // the men. Type 0 is limited by the soldiers alone.
    EXPECT_EQ(200, c->TakeSoldiers(500, 1));
    EXPECT_EQ(100, c->GetSoldiers());
    EXPECT_EQ(0, c->GetHorses());
    c->SetSoldiers(300);
    EXPECT_EQ(300, c->TakeSoldiers(500, 0));

    c->SetSoldiers(100);
    c->SetWounded(50);
    c->HealWounded(30);
    EXPECT_EQ(20, c->GetWounded());
    EXPECT_EQ(130, c->GetSoldiers());
    c->SetGuns(40);
    c->SetHorses(70);
    // With 130 soldiers the guns and horses are the smaller numbers, so they set the limit for
    // types 4 and 1.
    EXPECT_EQ(40, c->GetMaxTroopsOfType(4));
    EXPECT_EQ(70, c->GetMaxTroopsOfType(1));
    EXPECT_EQ(130, c->GetMaxTroopsOfType(0));
}

TEST_F(CastleRecord, DefenceStaysBetweenOneAndItsMaximum)
{
    CShiroHandle c = b.odaMain;
    c->SetMaxDefense(80);
    // Zero is raised to 1, whereas a negative value ends at the maximum, just like one that is too
    // large.
    const struct {
        int set;
        int expected;
    } cases[] = {{0, 1}, {-5, 80}, {81, 80}, {40, 40}};
    for (const auto& k : cases) {
        c->SetDefense(k.set);
        EXPECT_EQ(k.expected, c->GetDefense()) << "SetDefense(" << k.set << ")";
    }
    c->SubtractDefense(999);
    EXPECT_EQ(1, c->GetDefense());
    c->AddDefense(500);
    EXPECT_EQ(80, c->GetDefense());
    // The maximum itself stops at 160, and at 0 on the way down.
    EXPECT_EQ(160, c->AddMaxDefense(500));
    EXPECT_EQ(80, c->GetDefense()) << "the maximum alone moves";
    EXPECT_EQ(0, c->SubtractMaxDefense(999));

    // A tower comes with each 20 points begun after the first 20: (21 - 1) / 20 = 1 and (160 - 1)
    // / 20 = 7.
    const int towers[][2] = {{0, 0}, {20, 0}, {21, 1}, {41, 2}, {80, 3}, {160, 7}};
    for (const auto& t : towers)
        EXPECT_EQ(t[1], CShiro::WatchtowersFor(t[0])) << "defence " << t[0];
}

TEST_F(CastleRecord, ADefenceChangeRedrawsTheMainCastleCell)
{
    CShiroHandle c = b.odaMain;
    // The maximum goes up first, or the defence of 130 would be clamped.
    c->SetMaxDefense(160);
    c->SetDefense(130);
    EXPECT_EQ(17, CMapCellHandle(c->GetPosition())->GetKensetsu());
    // 130 - 100 leaves 30, and the cell's construction must follow from 17 to 15 without a
    // separate redraw call.
    c->SubtractDefense(100);
    EXPECT_EQ(15, CMapCellHandle(c->GetPosition())->GetKensetsu());
}

TEST_F(CastleRecord, TitlesAndNames)
{
    CShiroHandle c = b.odaMain;
    // A title out of range is stored as 0, and an unknown title still has a name to show.
    c->SetTitle(7);
    EXPECT_EQ(0, c->GetTitle());
    EXPECT_STREQ("城", CShiro::GetTitleName(-1));
    c->SetTitle(3);
    EXPECT_EQ(std::string("清洲皇宮"), c->GetFullName());
    c->SetName("一二三四五六七八九十");
    EXPECT_EQ(12u, std::strlen(c->GetName())) << "at most 12 bytes, always terminated";
}

TEST_F(CastleRecord, AnOutOfRangePlaceIsNoPlace)
{
    CShiroHandle c = b.odaBranch;
    // One bad coordinate voids both: (10, 300) becomes (-1, -1), not (10, -1).
    const int cases[][2] = {{-1, -1}, {255, 10}, {10, 300}, {-3, 4}};
    for (const auto& p : cases) {
        c->SetPosition(p[0], p[1]);
        EXPECT_EQ(-1, c->GetPosition().x) << p[0] << "," << p[1];
        EXPECT_EQ(-1, c->GetPosition().y) << p[0] << "," << p[1];
        EXPECT_FALSE(IsValidShiro(c)) << "not the valid cell (0, 0)";
    }
    c->SetPosition(0, 0);
    EXPECT_TRUE(c->GetPosition().IsValid());
}

TEST_F(CastleRecord, FlagsAndOrderMarks)
{
    CShiroHandle c = b.odaMain;
    c->SetMerchant();
    EXPECT_TRUE(c->HasMerchant());
    c->ClearMerchant();
    EXPECT_FALSE(c->HasMerchant());
    for (int type = 0; type < 4; ++type) {
        c->SetOrderMark(type);
        EXPECT_TRUE(c->HasOrderMark(type));
        // The marks are the four bits from 0x0200 to 0x1000, together 0x1E00. Comparing the whole
        // mask shows that no other mark was touched.
        EXPECT_EQ(0x0200u << type, c->GetFlags() & 0x1E00u);
        c->ClearOrderMark(type);
    }
    // Shifted by 4 the bit would be 0x2000, outside the mask, so type 4 is no mark at all.
    c->SetOrderMark(4);
    EXPECT_FALSE(c->HasOrderMark(4));
    EXPECT_EQ(0u, c->GetFlags() & 0x1E00u);
}

TEST_F(CastleRecord, DelegationLivesOnTheSameOwnersMainCastle)
{
    b.odaBranch->SetDelegated();
    EXPECT_TRUE(b.odaMain->IsDelegated());
    EXPECT_TRUE(b.odaBranch->IsDelegated());
    b.odaMain->SetOwner(b.takeda);
    EXPECT_FALSE(b.odaBranch->IsDelegated()) << "the main castle has another owner";
    // The owner is restored first, so that the branch castle's call reaches the flag on the main
    // castle again.
    b.odaMain->SetOwner(b.oda);
    b.odaBranch->EndDelegation();
    EXPECT_FALSE(b.odaMain->IsDelegated());

    // The head has to leave first, so that his return at the end is a real arrival.
    b.odaMain->RemoveGeneral(b.odaHead);
    b.odaMain->SetDelegated();
    b.odaMain->AddGeneral(b.odaRonin);
    EXPECT_TRUE(b.odaMain->IsDelegated()) << "a ronin is not placed and changes nothing";
    b.odaMain->AddGeneral(b.odaHead);
    EXPECT_FALSE(b.odaMain->IsDelegated()) << "a daimyo coming in ends the delegation";
}

TEST_F(CastleRecord, OnlyAPlayerCastleKeepsATarget)
{
    b.odaMain->SetTargetCastle(b.takedaMain);
    EXPECT_FALSE(IsValidShiro(b.odaMain->GetTargetCastle()));
    b.oda->SetPlayer();
    b.odaMain->SetTargetCastle(b.takedaMain);
    EXPECT_TRUE(b.odaMain->GetTargetCastle().IsEqual(b.takedaMain));
    b.odaMain->SetTargetCastle(b.odaMain);
    EXPECT_FALSE(IsValidShiro(b.odaMain->GetTargetCastle())) << "itself means none";
    // The raw link still holds the castle itself; it is the plain getter that reads this as no
    // target.
    EXPECT_TRUE(b.odaMain->GetTargetCastleRaw().IsEqual(b.odaMain));
}

TEST_F(CastleRecord, OwnerTests)
{
    CShiroHandle empty(12);
    // The two questions are not opposites: without a valid clan both answer 0, while a castle
    // without a record counts as not owned by a valid clan.
    const struct {
        CShiroHandle castle;
        CDaimyouHandle d;
        int owned, notOwned;
    } cases[] = {
        {b.odaMain, b.oda, 1, 0},
        {b.odaMain, b.takeda, 0, 1},
        {b.odaMain, CDaimyouHandle(), 0, 0},
        {empty, b.oda, 0, 1},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(k.owned, k.castle->IsOwnedBy(k.d)) << k.castle->GetId();
        EXPECT_EQ(k.notOwned, k.castle->IsNotOwnedBy(k.d)) << k.castle->GetId();
    }
    EXPECT_TRUE(b.odaMain->SharesOwnerWith(b.odaBranch));
    EXPECT_FALSE(b.odaMain->SharesNoOwnerWith(empty)) << "an invalid castle answers false";
    EXPECT_TRUE(b.odaMain->IsOwnedByHouseOf(b.odaRetainer));
    EXPECT_TRUE(b.odaMain->IsOwnedBySideOf(ToUnitHandle(b.odaCorps)));
    EXPECT_TRUE(b.takedaMain->IsNotOwnedByAllyOfSideOf(ToUnitHandle(b.odaCorps)));
}

TEST_F(CastleRecord, EmptyAndUnowned)
{
    CShiroHandle c = b.odaBranch;
    // Both ends of the ownership are undone by hand, the clan's list and the castle's owner.
    b.oda->RemoveCastle(c);
    c->SetOwner(CDaimyouHandle());
    EXPECT_FALSE(c->IsEmpty()) << "its lord still stands in it";
    CBushouHandle lord = c->GetLord();
    lord->SetStatus(BUSHOU_INDEPENDENT);
    EXPECT_TRUE(c->IsUnowned());
    EXPECT_FALSE(c->IsEmpty());
    EXPECT_EQ(2318, c->GetFlagPicture());
    c->RemoveGeneral(lord);
    b.AddGeneral(60, "浪", "人", BUSHOU_RONIN, c);
    EXPECT_TRUE(c->IsEmpty()) << "ronin alone leave a castle empty";
    EXPECT_EQ(-1, c->GetFlagPicture());
}

namespace {
// Gives the fields differing values, so that two swapped in the file would show in the bytes. The
// maximum must be set before the defence, which is clamped to it.
void FillRecord(CShiroHandle c)
{
    c->SetGold(1234);
    c->SetRations(2345);
    c->SetHorses(345);
    c->SetGuns(456);
    c->SetSoldiers(5678);
    c->SetWounded(67);
    c->SetMaxDefense(120);
    c->SetDefense(99);
    c->SetEventWord(65);
    c->SetMerchant();
    c->SetTitle(2);
    c->SetDelegationPolicy(3);
    c->SetCannonsInUse(12);
    c->GetPlanOrder()[3] = 7;
}
} // namespace

TEST_F(CastleRecord, TheSavedRecordRoundTripsByteForByte)
{
    FillRecord(b.odaMain);
    // The raw setter stores the link although the Oda clan is no player here.
    b.odaMain->SetTargetCastleRaw(b.takedaMain);
    uint8_t first[CShiro::SavedSize];
    b.odaMain->SaveRecord(first);
    EXPECT_EQ(3, first[77]) << "owner id";
    EXPECT_EQ(10, ReadU16(first, 14)) << "the daimyo heads the generals";
    EXPECT_EQ(5, ReadU16(first, 24)) << "target castle";
    EXPECT_EQ(1234u, ReadU16(first, 30));
    EXPECT_EQ(7, first[52 + 3]);

    // Values only: the links are resolved by the second pass.
    CShiroHandle copy(100);
    ASSERT_TRUE(copy->LoadRecord(first));
    uint8_t second[CShiro::SavedSize];
    copy->SaveRecord(second);
    // The links before byte 28 and the owner at 77 are left out, as this copy has not resolved
    // them; the checksum at 26 sums those bytes and so differs as well.
    for (int i = 28; i < 77; ++i)
        EXPECT_EQ(first[i], second[i]) << "byte " << i;
    EXPECT_EQ(first[78], second[78]);
    EXPECT_EQ(0, std::memcmp(first, second, CShiro::NameBytes));

    // Loaded back into the castle itself, every byte agrees.
    uint8_t third[CShiro::SavedSize];
    b.odaMain->SaveRecord(third);
    ASSERT_TRUE(b.odaMain->LoadRecord(third));
    // Links come after the values; with both passes done even the checksum must agree.
    b.odaMain->LoadLinks(third);
    uint8_t fourth[CShiro::SavedSize];
    b.odaMain->SaveRecord(fourth);
    EXPECT_EQ(0, std::memcmp(third, fourth, CShiro::SavedSize));
}

TEST_F(CastleRecord, TheRoadFlagsLastThroughTheSummaryAndTheFile)
{
    b.odaMain->SetRoadDone(1);
    b.odaMain->SetRoadDone(3);
    b.odaMain->BuildProfile();
    EXPECT_TRUE(b.odaMain->IsRoadDone(1) && b.odaMain->IsRoadDone(3)) << "a rebuilt summary keeps them";
    EXPECT_FALSE(b.odaMain->IsRoadDone(0) || b.odaMain->IsRoadDone(2));
    uint8_t record[CShiro::SavedSize];
    b.odaMain->SaveRecord(record);
    CShiroHandle copy(100);
    ASSERT_TRUE(copy->LoadRecord(record));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(copy->IsRoadDone(k), k == 1 || k == 3) << k;
    // A record saved before the flags were kept has the byte clear.
    record[CShiro::kRoadDoneByte] = 0;
    // The edited byte changes the sum, so the checksum is written anew or the load would be
    // refused.
    WriteU16(record, 26, CShiro::ComputeChecksum(record));
    ASSERT_TRUE(copy->LoadRecord(record));
    // The copy held roads 1 and 3 from the load before, so this also shows that loading clears old
    // flags.
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(copy->IsRoadDone(k)) << k;
}

TEST_F(CastleRecord, AResetRecordKeepsNoPlaceThroughTheFile)
{
    CShiroHandle c(200);
    uint8_t record[CShiro::SavedSize];
    c->SaveRecord(record);
    EXPECT_EQ(0xFF, record[28]);
    EXPECT_EQ(0xFF, record[77]);
    ASSERT_TRUE(c->LoadRecord(record));
    // The stored 0xFF must come back as -1 and not as column 255.
    EXPECT_EQ(-1, c->GetPosition().x);
    EXPECT_EQ(255, c->GetLandNeighbourCount());
}

TEST_F(CastleRecord, TheChecksumIsTheByteSumModulo54321)
{
    uint8_t record[CShiro::SavedSize];
    std::memset(record, 0xFF, sizeof record);
    record[26] = 0x12;
    record[27] = 0x34;
    // 88 bytes of 255 count; the checksum field counts as zero.
    EXPECT_EQ((88u * 255u) % 54321u, CShiro::ComputeChecksum(record));
    EXPECT_EQ(0x12, record[26]) << "the stored field is left alone";

    uint8_t crafted[CShiro::SavedSize];
    std::memset(crafted, 0, sizeof crafted);
    crafted[0] = 200;
    crafted[13] = 7; // reserved bytes count too
    crafted[89] = 100;
    EXPECT_EQ(307u, CShiro::ComputeChecksum(crafted));

    CShiroHandle c(200);
    FillRecord(b.odaMain);
    b.odaMain->SaveRecord(record);
    // Flips the lowest bit of the gold, 1234 to 1235, and leaves the stored checksum as it was.
    record[30] ^= 1;
    EXPECT_FALSE(c->LoadRecord(record)) << "a changed byte is reported";
    EXPECT_EQ(1235, c->GetGold()) << "and still copied";
}

TEST_F(CastleRecord, ALoadedNameIsTerminated)
{
    uint8_t record[CShiro::SavedSize];
    b.odaMain->SaveRecord(record);
    // Leaves no terminator within the name bytes. The checksum is now stale, but a load that
    // answers false still copies, so the result is ignored.
    std::memset(record, 'A', CShiro::NameBytes);
    CShiroHandle c(200);
    c->LoadRecord(record);
    EXPECT_EQ(12u, std::strlen(c->GetName()));
}

TEST_F(CastleRecord, Columns)
{
    CShiroHandle c = b.odaMain;
    EXPECT_STREQ(CShiro::GetColumnName(0), CShiro::GetColumnName(1));
    EXPECT_EQ(12, CShiro::GetColumnWidth(0));
    EXPECT_EQ(8, CShiro::GetColumnWidth(1));
    // The name column has no number of its own and answers the largest int.
    EXPECT_EQ(0x7FFFFFFF, c->GetAttrValue(0));
    EXPECT_EQ(std::string(c->GetFullName()), c->GetAttrText(0));
    EXPECT_STREQ("清洲", c->GetAttrText(1));
    EXPECT_EQ(-1, c->GetAttrValue(42));
    EXPECT_STREQ("", c->GetAttrText(42));
    EXPECT_STREQ("", c->GetAttrText(-1));
    EXPECT_STREQ("未設定", CShiro::GetColumnName(42));
    EXPECT_EQ(0, CShiro::GetColumnType(42));

    CShiroHandle empty(12);
    EXPECT_EQ(-1, empty->GetAttrValue(2));
    EXPECT_STREQ("", empty->GetAttrText(2));
    // For a castle without a record most columns tested answer -1, but 11 and 12 answer 0.
    EXPECT_EQ(0, empty->GetAttrValue(11));
    EXPECT_EQ(0, empty->GetAttrValue(12));

    c->SetMerchant();
    EXPECT_EQ(4, c->GetAttrValue(21));
    EXPECT_STREQ("○", c->GetAttrText(21));
    c->ClearMerchant();
    EXPECT_STREQ("╳", c->GetAttrText(21));

    // The policy is stored at once but stays hidden until the castle is delegated.
    c->SetDelegationPolicy(2);
    EXPECT_EQ(-1, c->GetAttrValue(31));
    EXPECT_STREQ("", c->GetAttrText(31));
    c->SetDelegated();
    EXPECT_EQ(2, c->GetAttrValue(31));
    EXPECT_STREQ("積極攻勢", c->GetAttrText(31));
    // Policy 4 has a value but no text, so the column stays blank instead of reading past the
    // names.
    c->SetDelegationPolicy(4);
    EXPECT_EQ(4, c->GetAttrValue(31));
    EXPECT_STREQ("", c->GetAttrText(31));

    // Rations for 30 months at 1 a month: shown as years.
    c->SetSoldiers(30);
    c->SetRations(30);
    EXPECT_EQ(30, c->GetAttrValue(25));
    // 30 / 12 is cut to 2 years, while 23 months are still shown as months.
    EXPECT_STREQ("2年", c->GetAttrText(25));
    c->SetRations(23);
    EXPECT_STREQ("23個月", c->GetAttrText(25));
    // Without soldiers nothing is eaten; the column answers 0 months and must not divide by zero.
    c->SetSoldiers(0);
    EXPECT_EQ(0, c->GetAttrValue(25));
    EXPECT_STREQ("0個月", c->GetAttrText(25));

    EXPECT_EQ(c->GetGeneralCount(), c->GetAttrValue(26));
    EXPECT_STREQ("尾張", c->GetAttrText(29));
}
