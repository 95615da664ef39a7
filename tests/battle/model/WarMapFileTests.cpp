// The battle-map data file read through the battle map: offsets, cut-outs,
// promotions, and records that are short, past the end or damaged.
#include "battle/model/WarMapFile.h"
#include "tests/battle/model/WarTestSupport.h"
#include "battle/model/WarDefs.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

#include "runtime/CosmeticRandom.h"

#include <cstring>

namespace {
// A record whose every cell tells where it came from.
kit::WarMapRecord CoordinateRecord(int salt)
{
    kit::WarMapRecord r = PlainRecord();
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x)
            r.At(x, y).height = static_cast<uint8_t>((x + y + salt) % 7);
    // The heights are symmetric in x and y, so swapped axes would pass unnoticed. The 9 on (0, 1)
    // tells that cell from (1, 0).
    r.At(0, 0).terrain = 3;
    r.At(0, 1).terrain = 9;
    return r;
}

// The offset centres the cut-out in the 25 by 25 record: (25 - 7) / 2 = 9, (25 - 13) / 2 = 6, and
// 0 for the full side.
struct MapCase {
    int sizeCode;
    int side;
    int offset;
};
} // namespace

TEST(WarMapFile, TheExampleCellDecodesFieldByField)
{
    // Byte 0 is the height, byte 1 the tower number, bytes 2 and 3 the terrain with the low byte
    // first, and byte 4 the edges.
    const uint8_t bytes[8] = {0x03, 0x02, 0x07, 0x00, 0x90, 0x00, 0x00, 0x00};
    uint8_t record[kWarMapRecordSize] = {};
    std::memcpy(record, bytes, 8);
    // The 26th stored cell is (0, 1).
    std::memcpy(record + 25 * 8, bytes, 8);
    // The 625 cells of 8 bytes end at 5000. Each deployment map follows four skipped bytes, so the
    // small one starts at 5004, the medium one at 5057 and the large one at 5230.
    record[5000] = 0xAB; // the values before each deployment map are skipped
    record[5001] = 0xCD;
    record[5004] = 2;
    record[5004 + 49 + 4] = 3;
    record[5004 + 49 + 4 + 169 + 4] = 1;
    CWarMapRecordReader reader;
    reader.SetBytes(record);
    CWarFileMapData land;
    ReadWarFileMapData(reader, land);
    CWarFileHaichiMapData small(7), medium(13), large(25);
    // All reads share one reader and its cursor, so they must follow the stored order of land, 7,
    // 13 and 25. The cursor check afterwards shows that together they use up the record exactly.
    ReadWarFileHaichiMapData(reader, small);
    ReadWarFileHaichiMapData(reader, medium);
    ReadWarFileHaichiMapData(reader, large);
    EXPECT_EQ(kWarMapRecordSize, reader.GetCursor());
    for (CPoint p : {CPoint(0, 0), CPoint(0, 1)}) {
        EXPECT_EQ(3, land.GetLandHeight(p.x, p.y));
        EXPECT_EQ(2, land.GetTowerNumber(p.x, p.y));
        EXPECT_EQ(7, land.GetTerrain(p.x, p.y));
        EXPECT_EQ(0x90, land.GetEdges(p.x, p.y));
    }
    // The second stored cell was left zero, so a reader that ran down the columns would find the 7
    // here instead.
    EXPECT_EQ(0, land.GetTerrain(1, 0));
    EXPECT_EQ(2, small.GetValue(0, 0));
    EXPECT_EQ(3, medium.GetValue(0, 0));
    EXPECT_EQ(1, large.GetValue(0, 0));
    EXPECT_EQ(0, large.GetValue(1, 0));
}

TEST(WarMapFile, RecordNumbersSelectTheirOwnBytesAndSizesCutTheMiddle)
{
    std::vector<kit::WarMapRecord> maps;
    // The record number serves as the salt, so reading a neighbouring record shifts every expected
    // height by one, modulo 7.
    for (int i = 0; i < 3; ++i)
        maps.push_back(CoordinateRecord(i));
    WarMapFolder folder(maps);
    const MapCase cases[] = {{0, 7, 9}, {1, 13, 6}, {2, 25, 0}};
    for (int record = 0; record < 3; ++record) {
        for (const MapCase& c : cases) {
            CWarMap* map = CWarMap::Create(record, c.sizeCode, CShiroHandle());
            ASSERT_NE(nullptr, map) << "record " << record << " size " << c.sizeCode;
            EXPECT_EQ(c.side, map->GetSide());
            for (int y = 0; y < c.side; ++y)
                for (int x = 0; x < c.side; ++x)
                    ASSERT_EQ((x + c.offset + y + c.offset + record) % 7, map->GetLandHeight(x, y))
                        << "record " << record << " size " << c.sizeCode << " cell " << x << "," << y;
            EXPECT_EQ(nullptr, map->GetLandAt(c.side, 0));
            EXPECT_EQ(0, map->GetLandHeight(-1, 0));
        }
        // The marked corner cells survive only at size code 2; the smaller cut-outs begin at 9 and
        // 6 and leave them out.
        CWarMap* large = CWarMap::Create(record, 2, CShiroHandle());
        EXPECT_EQ(3, large->GetTerrain(0, 0));
        EXPECT_EQ(9, large->GetTerrain(0, 1)) << "the 26th stored cell is (0, 1)";
    }
    CWarMap::Destroy();
    EXPECT_EQ(nullptr, CWarMap::Get());
}

TEST(WarMapFile, GarrisonCellsBecomeTowersUpToTheCastlesTowerCount)
{
    WorldBuilder b;
    CShiroHandle castle = b.AddCastle(0, "城", 10, 10);
    castle->SetDefenseRaw(80); // (80 + 19) / 20 - 1 = 3 towers
    kit::WarMapRecord r = PlainRecord();
    const int towers[5] = {0, 1, 2, 3, 4};
    // Size code 1 cuts off six cells on each side, so (10, 12) to (14, 12) in the record become
    // (4, 6) to (8, 6) on the map.
    for (int i = 0; i < 5; ++i) {
        r.At(10 + i, 12).terrain = 7;
        r.At(10 + i, 12).tower = static_cast<uint8_t>(towers[i]);
        r.At(10 + i, 12).edges = 0x01;
    }
    // 0x55 sets the value 1 on all four sides, two bits each, so the check below would see any
    // side that was kept.
    r.At(12, 13).edges = 0x55; // a plains cell keeps no edges
    r.At(12, 14).terrain = 16;
    WarMapFolder folder(std::vector<kit::WarMapRecord>{r});
    CWarMap* map = CWarMap::Create(0, 1, castle);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(3, map->GetYaguraCount());
    // Only numbers 1 to 3 are within the castle's three towers and turn into kind 15. Number 0
    // means no tower and 4 is beyond the count, so both cells stay 7.
    const int expected[5] = {7, 15, 15, 15, 7};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(expected[i], map->GetTerrain(4 + i, 6)) << "tower number " << towers[i];
        EXPECT_EQ(1, map->GetEdge(4 + i, 6, 0)) << "castle ground keeps its edges";
    }
    EXPECT_EQ(0, map->GetEdge(6, 7, 0) | map->GetEdge(6, 7, 1) | map->GetEdge(6, 7, 2) | map->GetEdge(6, 7, 3));
    EXPECT_EQ(3, map->GetBaseManager().GetTowerCount());
    EXPECT_EQ(CPoint(6, 8), map->GetBaseManager().GetMainCastleCell());
    // In a field battle no cell becomes a tower.
    CWarMap* field = CWarMap::Create(0, 1, CShiroHandle());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(7, field->GetTerrain(4 + i, 6));
    EXPECT_EQ(0, field->GetBaseManager().GetTowerCount());
    CWarMap::Destroy();
}

TEST(WarMapFile, ShortFilesRecordsPastTheEndAndDamagedRecordsLoadNoMap)
{
    RecordingSink sink;
    ScopedSink scoped(sink);
    const std::vector<uint8_t> good = kit::BuildWarMapFile({PlainRecord(), PlainRecord()});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int record;
        const char* message;
    };
    // Dropping one byte shortens only the last record: record 1 must be refused while record 0
    // still loads.
    std::vector<uint8_t> shortFile(good.begin(), good.end() - 1);
    std::vector<uint8_t> badKind = good;
    // Stored cell 30 is (5, 1), outside the 7 by 7 cut-out that these cases load. The refusal
    // shows that the whole record is checked, not just the part in use.
    badKind.at(8 * 30 + 2) = 18; // a fence is never stored
    std::vector<uint8_t> hugeKind = good;
    hugeKind.at(8 * 30 + 3) = 0x80;
    std::vector<uint8_t> openGate = good;
    // Kind 7 is needed here, since off castle ground the edges would be dropped before they could
    // count as an open gate. 0x0C puts the value 3 on the second side.
    openGate.at(8 * 40 + 2) = 7;
    openGate.at(8 * 40 + 4) = 0x0C; // an open gate only arises in battle
    std::vector<uint8_t> outsideEdge = good;
    outsideEdge[8 * 40 + 4] = 0xFF; // dropped off castle ground
    std::vector<uint8_t> oddDeploy = good;
    // 5004 is the first cell of the small deployment map, the one that belongs to size code 0.
    oddDeploy[5004] = 9;
    const Case cases[] = {
        {"a record past the end", good, 2, "有可能地圖數據損壞了。"},
        {"a short last record", shortFile, 1, "有可能地圖數據損壞了。"},
        {"an empty file", {}, 0, "有可能地圖數據損壞了。"},
        {"a fence in the file", badKind, 0, "有可能地圖數據損壞了。"},
        {"a kind beyond every table", hugeKind, 0, "有可能地圖數據損壞了。"},
        {"an open gate in the file", openGate, 0, "有可能地圖數據損壞了。"},
        {"edges off castle ground", outsideEdge, 0, nullptr},
        {"an unknown deployment code", oddDeploy, 0, nullptr},
        {"the whole first record of a short file", shortFile, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Each case must start with no messages, or the count of one would include those of
        // earlier cases.
        sink.messages.clear();
        WarMapFolder folder(c.bytes);
        CWarMap* map = CWarMap::Create(c.record, 0, CShiroHandle());
        if (c.message) {
            EXPECT_EQ(nullptr, map) << c.what;
            EXPECT_EQ(nullptr, CWarMap::Get()) << c.what;
            ASSERT_EQ(1u, sink.messages.size()) << c.what;
            EXPECT_EQ(c.message, sink.messages[0].text) << c.what;
        } else {
            ASSERT_NE(nullptr, map) << c.what;
            EXPECT_TRUE(sink.messages.empty()) << c.what;
        }
    }
    // Unknown deployment codes read as none; stray edge bits off castle ground are dropped.
    {
        WarMapFolder folder(oddDeploy);
        CWarMap* map = CWarMap::Create(0, 0, CShiroHandle());
        EXPECT_EQ(kWarNoDeploy, map->GetDeployFacing(0, 0));
    }
    {
        WarMapFolder folder(outsideEdge);
        // The full size is loaded because stored cell 40 is (15, 1), which the smaller cut-outs
        // leave out.
        CWarMap* map = CWarMap::Create(0, 2, CShiroHandle());
        EXPECT_EQ(0, map->GetEdge(15, 1, 0) | map->GetEdge(15, 1, 1) | map->GetEdge(15, 1, 2) | map->GetEdge(15, 1, 3));
    }
    CWarMap::Destroy();
}

TEST(WarMapFile, AMissingFileIsNamedInTheMessage)
{
    RecordingSink sink;
    ScopedSink scoped(sink);
    TempDir dir;
    // The file is looked up from the current directory, so a fresh temporary one guarantees that
    // it is not found.
    ScopedCurrentDir cwd(dir.Root());
    EXPECT_EQ(nullptr, CWarMap::Create(0, 1, CShiroHandle()));
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_EQ("無法打開[WMapData.vrd]檔案", sink.messages[0].text);
}

TEST(WarMapFile, RandomDamageNeverReadsOutsideTheRecordOrTheTables)
{
    RecordingSink sink;
    ScopedSink scoped(sink);
    std::vector<uint8_t> file = kit::BuildWarMapFile(kit::SampleWarMaps());
    WarMapFolder folder(file);
    // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
    CCosmeticRandom damage(12345);
    int loaded = 0;
    for (int round = 0; round < 60; ++round) {
        // Each round starts from the undamaged file; otherwise the damage would pile up until
        // hardly a record loaded.
        std::vector<uint8_t> bytes = file;
        const int hits = 1 + damage.Below(40);
        for (int i = 0; i < hits; ++i)
            bytes[static_cast<size_t>(damage.Below(static_cast<int>(bytes.size())))] =
                static_cast<uint8_t>(damage.Below(256));
        // Rounds 6, 13 and so on up to 55, eight of the 60, also cut the file at a random length,
        // possibly to nothing.
        if (round % 7 == 6)
            bytes.resize(static_cast<size_t>(damage.Below(static_cast<int>(bytes.size()))));
        folder.WriteBytes(bytes);
        const int record = damage.Below(140);
        CWarMap* map = CWarMap::Create(record, damage.Below(3), CShiroHandle());
        // A refused record is a valid outcome here; only maps that did load have to keep the
        // ranges below.
        if (!map)
            continue;
        ++loaded;
        const int side = map->GetSide();
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // These ranges are what a loaded map promises whatever the bytes were: a known
                // terrain kind, a facing from 0 to 4 or none, and no edge above 2, so the open
                // gate's 3 never gets in.
                ASSERT_TRUE(IsWarTerrainKind(map->GetTerrain(x, y)));
                const int f = map->GetDeployFacing(x, y);
                ASSERT_TRUE((f >= 0 && f <= 4) || f == kWarNoDeploy);
                for (int d = 0; d < 4; ++d)
                    ASSERT_LE(map->GetEdgeBetween(x, y, d), 2);
            }
    }
    // Without this the test would also pass if every round were refused and nothing had been
    // checked.
    EXPECT_GT(loaded, 0);
    CWarMap::Destroy();
}
