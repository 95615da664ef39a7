// Provinces: neighbours, goods and prices, heavy snow, columns and the saved
// record; the province distances and extents with their cache file.
#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "records/Country.h"
#include "records/CountryDistance.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/HandleLists.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <vector>

namespace {
// Exercises the province records and the distance and extent tables built from them. Each test
// fills the world's records through a WorldBuilder, changes neighbours or map cells through
// handles, and then builds or loads a CCountryTables that reads that state, so the records must be
// ready before the tables. Expected values come from an independent calculation, from a second set
// of tables or from the raw bytes of the cache file. The helpers turn files and tables into byte
// vectors, so that a single comparison covers the whole content.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncation matters: without it, planting a shorter file over a longer one would leave the old
// tail in place. The stream closes on return, so the tables opened next see all the bytes.
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Serialise writes the same layout as the cache file, so the result can be compared with ReadAll
// as well as with other tables.
std::vector<uint8_t> Bytes(const CCountryTables& tables)
{
    std::vector<uint8_t> bytes(CCountryTables::FileBytes);
    tables.Serialise(bytes.data());
    return bytes;
}

// Three provinces in a row on the map: 0 west, 1 in the middle, 2 east.
void ThreeProvinces(WorldBuilder& b)
{
    b.AddProvince(0, "甲");
    b.AddProvince(1, "乙");
    b.AddProvince(2, "丙");
    CCountryHandle(0)->SetNeighbour(0, 1);
    CCountryHandle(1)->SetNeighbour(0, 0);
    CCountryHandle(1)->SetNeighbour(1, 2);
    CCountryHandle(2)->SetNeighbour(0, 1);
    // 255 marks an empty slot. Province 1 is cleared only from slot 2 on, because its slots 0 and
    // 1 already hold the links to 0 and 2.
    for (int k = 1; k < 6; ++k) {
        CCountryHandle(0)->SetNeighbour(k, 255);
        CCountryHandle(2)->SetNeighbour(k, 255);
        if (k > 1)
            CCountryHandle(1)->SetNeighbour(k, 255);
    }
    // Each province gets a block of ten by ten cells: x = 25 gives (25 - 10) / 10 = 1. Province 1
    // therefore spans 20 to 29 on both axes, which the extent and snow checks rely on.
    for (int x = 10; x < 40; ++x)
        for (int y = 20; y < 30; ++y)
            CMapCellHandle(CMapPoint(x, y))->SetCountryId((x - 10) / 10);
}
} // namespace

TEST(CountryDistances, TheWalkAgreesWithAllPairsOnRandomGraphs)
{
    // The fixed seed gives the same graphs on every run, so a failing round can be repeated.
    std::mt19937 rng(77);
    WorldBuilder b;
    for (int round = 0; round < 12; ++round) {
        bool valid[64];
        for (int i = 0; i < 64; ++i) {
            // Province 0 must stay valid, since the matrix is left unset without it. About one in
            // eight of the others gets an empty name, which makes it unused.
            valid[i] = i == 0 || rng() % 8 != 0;
            b.AddProvince(i, valid[i] ? "國" : "");
        }
        // One-way links, empty slots and links to unused provinces, which end a list.
        int reach[64][64];
        // 1000 stands for no path. A real path has at most 63 steps, so sums that include a
        // missing leg never look shorter than a real one.
        for (int i = 0; i < 64; ++i)
            for (int j = 0; j < 64; ++j)
                reach[i][j] = i == j ? 0 : 1000;
        for (int i = 0; i < 64; ++i) {
            bool ended = false;
            for (int k = 0; k < 6; ++k) {
                // Rolls 64 to 79 become an empty slot, so about one slot in five is empty.
                const int roll = static_cast<int>(rng() % 80);
                const int id = roll < 64 ? roll : 255;
                CCountryHandle(i)->SetNeighbour(k, id);
                // The slot is stored in the record before this test, so the tables also see links
                // behind the end of a list and have to ignore them. Slots 5, 255, 9 give a link to
                // 5 only. The range test comes before valid[id], which has just 64 entries.
                if (ended || id >= 64 || !valid[id]) {
                    ended = true;
                    continue;
                }
                // A link to itself must not replace the zero on the diagonal, and an unused
                // province leads nowhere.
                if (valid[i] && id != i)
                    reach[i][id] = 1;
            }
        }
        // The middle province m has to be the outermost loop. After pass m, reach holds the
        // shortest paths whose inner stops are all numbered m or lower, and the next pass builds
        // on that.
        for (int m = 0; m < 64; ++m)
            for (int i = 0; i < 64; ++i)
                for (int j = 0; j < 64; ++j)
                    if (reach[i][m] + reach[m][j] < reach[i][j])
                        reach[i][j] = reach[i][m] + reach[m][j];
        CCountryTables tables("unused");
        tables.Build();
        for (int i = 0; i < 64; ++i)
            for (int j = 0; j < 64; ++j) {
                // Zero has two meanings here: a province to itself, or a pair with an unused
                // province. 255 is kept for two valid provinces with no path between them.
                const int expect = !valid[i] || !valid[j] ? 0 : (reach[i][j] >= 1000 ? 255 : reach[i][j]);
                ASSERT_EQ(expect, tables.GetDistance(CCountryHandle(i), CCountryHandle(j)))
                    << "round " << round << ": " << i << " -> " << j;
            }
    }
}

TEST(CountryDistances, ExtentsAndOneWayNeighbours)
{
    WorldBuilder b;
    ThreeProvinces(b);
    CCountryHandle(2)->SetNeighbour(0, 255); // 2 lists nobody, but 1 lists 2
    CCountryTables tables("unused");
    tables.Build();
    // Distance follows the lister's direction: 0 lists 1 and 1 lists 2, so 0 to 2 takes two steps,
    // while 2 has no way out and gets 255.
    EXPECT_EQ(1, tables.GetDistance(CCountryHandle(1), CCountryHandle(2)));
    EXPECT_EQ(2, tables.GetDistance(CCountryHandle(0), CCountryHandle(2)));
    EXPECT_EQ(255, tables.GetDistance(CCountryHandle(2), CCountryHandle(0)));
    EXPECT_EQ(0, tables.GetDistance(CCountryHandle(2), CCountryHandle(2)));
    EXPECT_EQ(0, tables.GetDistance(CCountryHandle(5), CCountryHandle(2))) << "an unused province";
    // The edges are inclusive: right and bottom name the last cell, 29, and not the one after it.
    const RECT middle = tables.GetExtent(1);
    EXPECT_EQ(20, middle.left);
    EXPECT_EQ(20, middle.top);
    EXPECT_EQ(29, middle.right);
    EXPECT_EQ(29, middle.bottom);
    const RECT none = tables.GetExtent(3);
    // A province without cells keeps left above right, so a walk from left to right takes no step.
    EXPECT_EQ(0x7F7F7F7F, none.left);
    EXPECT_EQ(0x7F7F7F7F, none.top);
    EXPECT_EQ(0, none.right);
    EXPECT_EQ(0, none.bottom);
    // This asks about the table as a whole, so province 3 having no cells does not make it empty.
    EXPECT_FALSE(tables.IsExtentEmpty());
    tables.SetDistance(CCountryHandle(2), CCountryHandle(0), 9);
    EXPECT_EQ(9, tables.GetDistance(CCountryHandle(2), CCountryHandle(0)));
    EXPECT_EQ(2, tables.GetDistance(CCountryHandle(0), CCountryHandle(2))) << "no symmetric store";
}

TEST(CountryCache, AWholeMatchingFileIsKeptAndAShortOneWrittenAgain)
{
    TempDir dir;
    const std::string path = dir.Path("COUNTDAT.VRD");
    WorldBuilder b;
    ThreeProvinces(b);
    RecordingSink sink;
    ScopedSink scope{sink};

    CCountryTables first(path.c_str());
    // No file exists yet, so this call builds both tables and writes them out, although only the
    // distances were asked for.
    first.LoadDistances();
    const std::vector<uint8_t> written = ReadAll(path);
    ASSERT_EQ(static_cast<size_t>(CCountryTables::FileBytes), written.size());
    EXPECT_EQ(Bytes(first), written);
    EXPECT_EQ(1, first.GetDistance(CCountryHandle(0), CCountryHandle(1)));
    // The matrix takes 64 * 64 = 4096 bytes, one for each pair. Then come 16 bytes per province
    // for left, top, right and bottom, four bytes each, so province 1 starts at 4096 + 16 and its
    // right edge lies 8 further on.
    EXPECT_EQ(29, written[4096 + 16 + 8]) << "province 1's right edge, little-endian";

    // Bytes past the tables are ignored, and a file that is taken is not rewritten.
    std::vector<uint8_t> longer = written;
    longer.push_back(0xAB);
    WriteAll(path, longer);
    CCountryTables second(path.c_str());
    second.LoadExtents();
    // A rewrite would have dropped the extra byte, so finding it still there shows that the file
    // was taken as it stood.
    EXPECT_EQ(longer, ReadAll(path));
    EXPECT_EQ(Bytes(first), Bytes(second));

    // One byte too few is enough to have the file refused.
    WriteAll(path, std::vector<uint8_t>(written.begin(), written.end() - 1));
    CCountryTables third(path.c_str());
    third.LoadDistances();
    EXPECT_EQ(written, ReadAll(path)) << "a short file is built and written again";
    EXPECT_EQ(Bytes(first), Bytes(third));
    EXPECT_TRUE(sink.messages.empty());

    // Once set, a table is not read again.
    WriteAll(path, std::vector<uint8_t>(10, 0));
    third.LoadDistances();
    third.LoadExtents();
    // Had either call gone back to the file, its ten bytes would have been replaced by a full
    // cache.
    EXPECT_EQ(10u, ReadAll(path).size());
}

TEST(CountryCache, ADamagedOrForeignFileIsNeverTaken)
{
    TempDir dir;
    const std::string path = dir.Path("COUNTDAT.VRD");
    WorldBuilder b;
    ThreeProvinces(b);
    CCountryTables reference("unused");
    reference.Build();
    const std::vector<uint8_t> good = Bytes(reference);

    // Extents spanning all of the int range would bound the snow and land walks.
    std::vector<uint8_t> damaged = good;
    for (int i = 0; i < 64; ++i) {
        uint8_t* r = damaged.data() + 4096 + 16 * i;
        // Read as little-endian, left and top are -2147483648 and right and bottom are 2147483647.
        // The distances stay correct, so the extents alone must get the file refused.
        const uint8_t wide[16] = {0, 0, 0, 0x80, 0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F};
        std::copy(wide, wide + 16, r);
    }
    WriteAll(path, damaged);
    CCountryTables tables(path.c_str());
    // The clock runs until after the snow walk below, so walking extents of that size would also
    // show up as a failed time limit.
    const auto start = std::chrono::steady_clock::now();
    tables.LoadDistances();
    EXPECT_EQ(good, Bytes(tables));
    EXPECT_EQ(good, ReadAll(path)) << "written anew";

    // A cache of other campaign data: province 1 no longer reaches 2.
    CCountryHandle(1)->SetNeighbour(1, 255);
    CCountryTables other(path.c_str());
    other.LoadExtents();
    EXPECT_EQ(255, other.GetDistance(CCountryHandle(1), CCountryHandle(2)));
    EXPECT_EQ(Bytes(other), ReadAll(path));
    EXPECT_NE(good, ReadAll(path));

    // Heavy snow over the loaded extents touches only the province's cells.
    CCountryTables& live = GetCountryTables();
    // SetHeavySnow is given no tables, so the shared ones must be rebuilt for this map first.
    live.Build();
    CCountryHandle(1)->SetHeavySnow();
    EXPECT_TRUE(CMapCellHandle(CMapPoint(25, 25))->HasFlag100());
    // x = 19 is the last column of province 0, right beside province 1's left edge at 20, so an
    // extent one cell too wide would be caught.
    EXPECT_FALSE(CMapCellHandle(CMapPoint(19, 25))->HasFlag100());
    CCountryHandle(1)->ClearHeavySnow();
    EXPECT_FALSE(CMapCellHandle(CMapPoint(25, 25))->HasFlag100());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(CountryCache, NoValidProvinceZeroOrNoFolderStillReturns)
{
    TempDir dir;
    const std::string path = dir.Path("COUNTDAT.VRD");
    WorldBuilder b;
    b.AddProvince(1, "乙");
    RecordingSink sink;
    ScopedSink scope{sink};
    CCountryTables tables(path.c_str());
    tables.LoadDistances();
    tables.LoadExtents();
    // Byte 0 is the distance from province 0 to itself, which would be 0 in a matrix that had been
    // filled.
    EXPECT_EQ(255, Bytes(tables)[0]) << "the matrix stays unset";
    EXPECT_TRUE(tables.IsExtentEmpty());
    EXPECT_EQ(static_cast<size_t>(CCountryTables::FileBytes), ReadAll(path).size());

    // The folder is never created, so the cache cannot be opened for writing. That gives one
    // message, and the load still returns.
    const std::string nowhere = dir.Path("missing/COUNTDAT.VRD");
    CCountryTables unwritable(nowhere.c_str());
    unwritable.LoadDistances();
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_EQ("無法開啟COUNTDAT.VRD", sink.messages[0].text);
    EXPECT_EQ(0, unwritable.GetDistance(CCountryHandle(1), CCountryHandle(1))) << "the tables stay in memory";
}

TEST(Country, NeighboursOwnersAndCastles)
{
    WorldBuilder b;
    b.BuildStandard();
    CCountryHandle owari(0);
    for (int k = 0; k < 6; ++k) {
        owari->SetNeighbour(k, 255);
        CCountryHandle(1)->SetNeighbour(k, 255);
    }
    owari->SetNeighbour(1, 1);
    owari->SetNeighbour(3, 9); // an unused province
    EXPECT_TRUE(owari->GetNeighbour(0).IsEqual(NullCountryHandle));
    EXPECT_EQ(1, owari->GetNeighbour(1)->GetId());
    EXPECT_TRUE(owari->GetNeighbour(3).IsEqual(NullCountryHandle));
    EXPECT_TRUE(owari->GetNeighbour(6).IsEqual(NullCountryHandle));
    CCountryList list;
    // The empty slot 0 and the unused province in slot 3 are skipped, and the link in slot 1 is
    // still found. The distance walk differs: there the first such slot ends the list.
    EXPECT_EQ(1, owari->GetNeighbours(list));
    EXPECT_TRUE(owari->IsNeighbour(CCountryHandle(1)));
    EXPECT_FALSE(CCountryHandle(1)->IsNeighbour(owari));

    EXPECT_TRUE(owari->GetOwner().IsEqual(b.oda));
    EXPECT_EQ(2, owari->CountCastles());
    EXPECT_EQ(2, owari->CountCastlesOf(b.oda));
    EXPECT_EQ(0, owari->CountCastlesNotOf(b.oda));
    EXPECT_EQ(2, owari->CountCastlesNotOf(b.takeda));
    CShiroList castles;
    EXPECT_EQ(0, owari->GetCastles(castles, b.takeda));
    // The null clan means no filter, so castles of every owner are listed.
    EXPECT_EQ(2, owari->GetCastles(castles, NullDaimyouHandle));
    EXPECT_EQ(1, owari->GetAttrValue(6)) << "branch castles";
    EXPECT_EQ(0, owari->GetAttrValue(2));
    EXPECT_EQ(b.oda->GetId(), owari->GetAttrValue(1));
    // An empty name makes the castle invalid. The province then loses its owner, and the owner's
    // columns fall back to -1 and empty text.
    b.odaMain->SetName("");
    EXPECT_FALSE(IsValidDaimyou(owari->GetOwner())) << "an invalid main castle has no owner";
    EXPECT_EQ(-1, owari->GetAttrValue(2));
    EXPECT_STREQ("", owari->GetAttrText(1));
}

TEST(Country, GoodsPricesSnowAndColumns)
{
    WorldBuilder b;
    CCountryHandle p = b.AddProvince(36, "越中");
    // The add and subtract calls return the new total, so adding 0 reads it.
    EXPECT_EQ(0, p->AddRationCirculation(0));
    EXPECT_EQ(83, p->GetRationPrice());
    // Prices are held in tenths: 83 is shown as 8.3.
    EXPECT_STREQ("8.3", p->GetAttrText(12));
    EXPECT_EQ(146, p->GetHorsePrice());
    EXPECT_STREQ("14.6", p->GetAttrText(15));
    p->AddRationCirculation(350);
    EXPECT_EQ(25, p->GetRationPrice());
    EXPECT_STREQ("2.5", p->GetAttrText(12));
    // The circulation is shown times one hundred: 350 becomes 35000.
    EXPECT_STREQ("35000", p->GetAttrText(10));
    // Circulation stops at 65535 and the monthly-style increase fields at 255, while subtracting
    // stops at 0. Nothing wraps round.
    EXPECT_EQ(65535, p->AddHorseCirculation(70000));
    EXPECT_EQ(65535, p->AddHorseCirculation(10));
    EXPECT_EQ(0, p->SubGunCirculation(5));
    p->AddGunIncrease(3);
    EXPECT_EQ(0, p->SubGunIncrease(5));
    EXPECT_EQ(255, p->AddRationIncrease(300));

    EXPECT_EQ(9, p->GetSnowLevel());
    EXPECT_EQ(22, p->GetHeavySnowRate());
    EXPECT_STREQ("22%", p->GetAttrText(19));
    EXPECT_EQ(36, GetHeavySnowChance(9, 2));
    EXPECT_EQ(0, GetHeavySnowChance(9, 3));
    EXPECT_EQ(0, GetHeavySnowChance(0, 1));
    EXPECT_EQ(0, GetHeavySnowChance(5, 13));
    // Entry 0 of the snow table is the province used above, while province 2 has no entry and so
    // gives level -1 and rate 0.
    EXPECT_EQ(36, GetSnowTableProvince(0));
    EXPECT_EQ(1, GetSnowTableLevel(23));
    CCountryHandle warm = b.AddProvince(2, "日向");
    EXPECT_EQ(-1, warm->GetSnowLevel());
    EXPECT_EQ(0, warm->GetHeavySnowRate());

    EXPECT_STREQ("╳", p->GetAttrText(7));
    p->SetPoorHarvest();
    p->SetFamine();
    EXPECT_EQ(1, p->GetAttrValue(9)) << "a poor harvest is told first";
    EXPECT_STREQ("歉收", p->GetAttrText(9));
    p->ClearPoorHarvest();
    // Both events were stored together. Clearing the first uncovers the famine it had hidden.
    EXPECT_STREQ("飢餓", p->GetAttrText(9));
    EXPECT_STREQ("硫磺", warm->GetAttrText(4)) << "the special product of province 2";
    EXPECT_EQ(18, warm->GetAttrValue(4));
    // The month is padded to two places, so that texts with 3 and 12 line up.
    EXPECT_STREQ(" 3月收入金", warm->GetAttrText(5));
    EXPECT_STREQ("12月收入軍糧", CCountryHandle(0)->GetAttrText(5));
    EXPECT_EQ(2147483647, p->GetAttrValue(0));
    // Row 20 is past the last column. Each accessor has its own fallback for such a row, and none
    // of them fails.
    EXPECT_EQ(-1, p->GetAttrValue(20));
    EXPECT_STREQ("0", p->GetAttrText(20));
    EXPECT_EQ(8, GetCountryAttrWidth(0));
    EXPECT_EQ(2, GetCountryAttrType(1));
    EXPECT_STREQ("大雪發生機率", GetCountryAttrName(19));
    EXPECT_STREQ("未設定", GetCountryAttrName(20));
    EXPECT_EQ(0, GetCountryAttrWidth(-1));
}

TEST(Country, SavedRecordRoundTripAndChecksum)
{
    WorldBuilder b;
    CCountryHandle p = b.AddProvince(4, "肥前國名長");
    p->SetNeighbour(0, 3);
    p->AddRationCirculation(123);
    p->AddGunIncrease(7);
    p->SetGoodHarvest();
    uint8_t record[CCountry::SavedSize];
    p->SaveRecord(record);
    // The five full-width characters need more than nine bytes, so the name is cut to leave room
    // for its closing zero. The ration circulation follows at byte 10.
    EXPECT_EQ(0, record[9]);
    EXPECT_EQ(123, record[10]);
    EXPECT_EQ(3, record[18]);
    EXPECT_EQ(7, record[26]);
    EXPECT_EQ(CCountry::EventGoodHarvest, record[27]);
    // Loading into another province makes sure the values come from the record and are not left
    // over from p.
    CCountryHandle q(5);
    EXPECT_EQ(1, q->LoadRecord(record));
    EXPECT_STREQ(p->GetName(), q->GetName());
    EXPECT_EQ(123, q->GetRationCirculation());
    // Only the data byte changes and the checksum stays as it was. The caller must test the
    // result, because a refused record has already overwritten the province.
    record[26] = 8;
    EXPECT_EQ(0, q->LoadRecord(record)) << "the checksum no longer matches";
    EXPECT_EQ(8, q->GetGunIncrease()) << "but every field is copied";
}
