// A cell's derived values: movement cost, castle sites, pictures, yields and
// the fixed places of the map.
#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "map/MapPoints.h"
#include "records/Shiro.h"
#include "tests/map/MapFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

using namespace mapfix;

// A road's cost replaces that of the land and the object: town 4 in snow costs 6, but 4 with a
// road. Heavy snow adds 2, as in 4 to 6 and 2 to 4. Impassable land must stay at INT_MAX, where an
// addition would overflow.
TEST(MapCell, MoveCost)
{
    WorldBuilder b;
    struct Case {
        const char* what;
        int feature, object, road;
        bool snow;
        int cost;
    } cases[] = {
        {"plain town", Plain, 4, None, false, 4},
        {"plain town in snow", Plain, 4, None, true, 6},
        {"road", Plain, None, 3, false, 2},
        {"road in snow", Plain, 4, 0, true, 4},
        {"marsh paddy", Marsh, 1, None, false, 8},
        {"mountain", Mountain, None, None, false, INT_MAX},
        {"mountain in snow", Mountain, None, None, true, INT_MAX},
        {"plain embankment", Plain, 20, None, false, 4},
        {"hills in snow", Hills, None, None, true, 8},
        {"dry field on beach", Beach, 0, None, false, 5},
        {"pasture in snow, the kind's cost", Beach, 129, None, true, 7},
    };
    const CMapPoint at(20, 20);
    for (const Case& c : cases) {
        CMapCellHandle cell = Paint(at, c.feature, c.object, c.road);
        // SetFlags replaces the whole word, so a case without snow also clears the snow of the
        // case before.
        cell->SetFlags(c.snow ? unsigned(CMapCell::FlagHeavySnow) : 0u);
        EXPECT_EQ(c.cost, cell->GetMoveCost()) << c.what;
    }
}

// The one-lookup test beside the three it stands for, on every terrain byte.
TEST(MapCell, OpenLandIsPassableLandThatIsNeitherSeaNorLake)
{
    CMapCell cell;
    // No flag, the blocking flag, and an unrelated one that must not change the answer by itself.
    for (unsigned flags : {0u, unsigned(CMapCell::FlagBlocked), unsigned(CMapCell::FlagRiverNear)}) {
        // The loop runs over the full byte, so ids past the last feature, 163 to 255, must agree
        // as well.
        for (int feature = 0; feature < 256; ++feature) {
            cell.SetFlags(flags);
            cell.SetTerrainFeature(feature);
            const int expected = !cell.IsImpassable() && !cell.IsWater() && !cell.IsLake();
            // The result is compared with 0 first because any nonzero value counts as yes.
            EXPECT_EQ(expected, cell.IsOpenLand() != 0) << "feature " << feature << ", flags " << flags;
        }
    }
}

// Main castles have ids 5 * n, and codes 0 to 63 (the castle) and 64 to 127 (its area) carry n
// themselves. Branch codes carry only a place from 0 to 3 and take the rest from the cell's
// province: 131 in province 3 is 5 * 3 + 1 + 3 = 19. Codes 144 to 147 name a planned castle, and
// the gaps between the groups name nothing.
TEST(MapCell, CastleSiteCodesNameOnlyTheFourPlacesOfTheProvince)
{
    WorldBuilder b;
    b.AddProvince(3, "筑前");
    // The cell must lie in the province just added, since the branch codes are read through it.
    CMapCellHandle cell = Paint(CMapPoint(30, 30), Plain, None, None, 3);
    struct Case {
        int code, castle, planned;
    } cases[] = {
        {0, 0, -1},    {10, 50, -1},   {63, 315, -1},  {64, 0, -1},   {64 + 10, 50, -1}, {127, 315, -1},
        {128, 16, -1}, {131, 19, -1},  {132, -1, -1},  {135, -1, -1}, {136, 16, -1},     {139, 19, -1},
        {140, -1, -1}, {143, -1, -1},  {144, -1, 16},  {147, -1, 19}, {148, -1, -1},     {151, -1, -1},
        {152, -1, -1}, {255, -1, -1},
    };
    for (const Case& c : cases) {
        cell->SetCastleSite(c.code);
        const CShiroHandle castle = cell->GetCastle();
        const CShiroHandle planned = cell->GetPlannedCastle();
        // The null handle is tested before GetId and shown as -1, because 0 is a valid castle id.
        EXPECT_EQ(c.castle, castle.IsEqual(NullShiroHandle) ? -1 : castle->GetId()) << "code " << c.code;
        EXPECT_EQ(c.planned, planned.IsEqual(NullShiroHandle) ? -1 : planned->GetId()) << "code " << c.code;
    }
    // A branch code in a cell of no valid province names nothing.
    cell->SetCountryId(9);
    // The same code gave castle 16 in province 3; no province 9 was added.
    cell->SetCastleSite(128);
    EXPECT_TRUE(cell->GetCastle().IsEqual(NullShiroHandle));
}

// Follows one cell of province 2 through plan, finished area, castle and removal. Castle 12 is
// place 1 there (12 - 5 * 2 - 1), so its codes are 144 + 1 = 145 planned, 136 + 1 = 137 as area
// and 128 + 1 = 129 as the castle itself.
TEST(MapCell, SiteChangesOfABranchCastle)
{
    WorldBuilder b;
    b.AddProvince(2, "肥後");
    CShiroHandle main = b.AddCastle(10, "隈本", 40, 40);
    CShiroHandle branch(12);
    CMapCellHandle cell = Paint(CMapPoint(44, 44), Plain, None, None, 2);

    cell->MarkPlannedArea(branch);
    EXPECT_EQ(145, cell->GetCastleSite());
    EXPECT_TRUE(cell->GetPlannedCastle().IsEqual(branch));
    // A cell already planned for one castle ignores a second; otherwise castle 13 would turn the
    // code into 146.
    cell->MarkPlannedArea(CShiroHandle(13));
    EXPECT_EQ(145, cell->GetCastleSite()) << "one plan at a time";
    cell->CompletePlannedArea(CShiroHandle(13));
    EXPECT_EQ(145, cell->GetCastleSite()) << "another castle's plan stays";
    // Only the castle whose plan it is can complete it: the code drops by 8, from 145 to 137, and
    // now names an owner.
    cell->CompletePlannedArea(branch);
    EXPECT_EQ(137, cell->GetCastleSite());

    // The main castle's area is not marked, nor is a cell of another province.
    CMapCellHandle area = Paint(CMapPoint(41, 41), Plain, None, None, 2);
    // 64 + 2 is the area of main castle 5 * 2 = 10. Neither marking nor clearing for a branch
    // castle may touch it.
    area->SetCastleSite(64 + 2);
    area->MarkPlannedArea(branch);
    EXPECT_EQ(66, area->GetCastleSite());
    area->ClearPlannedArea(branch);
    EXPECT_EQ(66, area->GetCastleSite()) << "the main castle keeps its area";
    EXPECT_TRUE(area->GetCastle().IsEqual(main));
    CMapCellHandle water = Paint(CMapPoint(45, 45), Sea, None, None, 2);
    // 146 is the plan of castle 13 in this province, so the castle does match; the code stays
    // because the cell is sea.
    water->SetCastleSite(146);
    water->ClearPlannedArea(CShiroHandle(13));
    EXPECT_EQ(146, water->GetCastleSite());

    // Placing the castle writes two fields, the site code and object 19, the branch castle.
    cell->PlaceBranchCastle(branch);
    EXPECT_EQ(129, cell->GetCastleSite());
    EXPECT_EQ(19, cell->GetKensetsu());
    cell->SetPlanMark(4);
    // Removing the mark resets the plan mark along with the site code, so the 4 set just before is
    // gone too.
    cell->RemoveCastleMark();
    EXPECT_EQ(255, cell->GetCastleSite());
    EXPECT_EQ(255, cell->GetPlanMark());
    // 200 is not kept as a mark and reads back as 255, none, while 23 below is stored as given.
    cell->SetPlanMark(200);
    EXPECT_EQ(255, cell->GetPlanMark());
    cell->SetPlanMark(23);
    EXPECT_EQ(23, cell->GetPlanMark());
}

TEST(MapCell, PicturesYieldsAndEdges)
{
    WorldBuilder b;
    CMapCellHandle cell = Paint(CMapPoint(10, 10), Plain, 1, 10);
    int rows = 0, columns = 0;
    // The size comes back through the two references: four rows by three columns for this object.
    EXPECT_EQ(483 - 1, cell->GetKensetsuPicture(rows, columns));
    EXPECT_EQ(4, rows);
    EXPECT_EQ(3, columns);
    EXPECT_EQ(464, cell->GetRoadPicture());
    // Bits 4 to 7 are the border edges and bits 12 and 13 hide two of them: 15 without 3 leaves
    // 12, the offset in the overlay. The snow border does not drop the hidden edges and keeps 15.
    cell->SetFlags(0x00F0 | 0x3000);
    EXPECT_EQ(839 + 12, cell->GetBorderPicture()) << "the hidden edges leave the overlay";
    EXPECT_EQ(886 + 15, cell->GetSnowBorderPicture());
    // Now the only two border edges are the hidden ones, so nothing is left to draw and the answer
    // is -1, not the first picture of the row.
    cell->SetFlags(0x0030 | 0x3000);
    EXPECT_EQ(-1, cell->GetBorderPicture());
    cell->SetKensetsu(None);
    cell->SetRoadPiece(None);
    EXPECT_EQ(-1, cell->GetKensetsuPicture());
    // Without a road piece the picture is 0, while a missing object gives -1; callers must test
    // for different values.
    EXPECT_EQ(0, cell->GetRoadPicture(rows, columns));

    // An object's yield replaces the land's where it has one of that sort and does not add to it:
    // a port gives 200 gold, but 40 with object 5. Object 6 brings gold only, so the plain below
    // it keeps its 48 rice.
    struct Yield {
        int feature, object, gold, rice;
    } yields[] = {
        {Plain, None, 0, 48}, {Hills, None, 0, 24}, {Plain, 3, 0, 720},  {Plain, 0, 0, 360}, {Plain, 6, 60, 48},
        {Plain, 9, 400, 48},   {Kyoto, None, 100, 0}, {Port, None, 200, 0}, {146, None, 200, 0}, {Port, 5, 40, 0},
    };
    for (const Yield& y : yields) {
        // Repaints the point that cell refers to, so the handle taken at the top sees each new
        // combination.
        Paint(CMapPoint(10, 10), y.feature, y.object);
        EXPECT_EQ(y.gold, cell->GetGoldYield()) << y.feature << "/" << y.object;
        EXPECT_EQ(y.rice, cell->GetRiceYield()) << y.feature << "/" << y.object;
    }
    // Only the low four bits are edges: 0xFFF5 reads as 5, binary 0101, which opens edges 0 and 2.
    // Direction 4 is no edge and cannot be crossed, although its bit is set in the word.
    cell->SetEdges(0xFFF5);
    EXPECT_EQ(0x5u, cell->GetEdges());
    EXPECT_TRUE(cell->CanCross(2));
    EXPECT_FALSE(cell->CanCross(1));
    EXPECT_FALSE(cell->CanCross(4));
}

// The ten bytes of a cell's record are its fields, words low byte first, and
// come back unchanged, bits the game does not read included.
TEST(MapCell, EachSavedByteIsItsField)
{
    // Each field gets a different value, so two swapped fields would show. The edge word is
    // 0x800B: the getter answers 0x0B, but the high byte 0x80 must survive the round trip.
    const uint8_t record[CMapCell::SavedSize] = {0x34, 0x12, 0x0B, 0x80, 150, 7, 131, 4, 3, 120};
    CMapCell cell;
    cell.LoadRecord(record);
    EXPECT_EQ(0x1234u, cell.GetFlags());
    EXPECT_EQ(0x0Bu, cell.GetEdges());
    EXPECT_EQ(150, cell.GetTerrainFeature());
    EXPECT_EQ(7, cell.GetCountryId());
    EXPECT_EQ(131, cell.GetCastleSite());
    EXPECT_EQ(4, cell.GetKensetsu());
    EXPECT_EQ(3, cell.GetRoadPiece());
    EXPECT_EQ(120, cell.GetPlanMark());
    uint8_t saved[CMapCell::SavedSize] = {};
    cell.SaveRecord(saved);
    EXPECT_EQ(0, std::memcmp(record, saved, sizeof saved));

    // The other direction: a cell filled through its setters must save to the same layout. Without
    // this, a load and a save that shared one mistake would still agree with each other.
    CMapCell set;
    set.SetFlags(0xA5C3);
    set.SetEdges(0x0006);
    set.SetTerrainFeature(17);
    set.SetCountryId(63);
    set.SetCastleSite(144);
    set.SetKensetsu(19);
    set.SetRoadPiece(12);
    set.SetPlanMark(2);
    set.SaveRecord(saved);
    const uint8_t expected[CMapCell::SavedSize] = {0xC3, 0xA5, 0x06, 0x00, 17, 63, 144, 19, 12, 2};
    EXPECT_EQ(0, std::memcmp(expected, saved, sizeof saved));
}

// A row of cells loads and saves as each cell alone does, for rows of every
// length around the eight a step, and writes no byte past its last record.
TEST(MapCell, RowsOfCellsLoadAndSaveAsSingleCells)
{
    // Two full steps of eight and a rest of three.
    const int Most = 19;
    std::vector<uint8_t> records(CMapCell::SavedSize * Most);
    // 29 is odd, so the low bytes repeat only after 256 steps. The 190 bytes all differ, and a
    // byte copied to or from the wrong place cannot match by chance.
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = static_cast<uint8_t>(i * 29 + 3);
    for (int count : {0, 1, 2, 7, 8, 9, 16, 17, Most}) {
        std::vector<CMapCell> row(Most), single(Most);
        CMapCell::LoadRecords(row.data(), records.data(), count);
        // Sixteen bytes beyond the longest row and the 0xCC filling show any write past the last
        // record, since the whole buffers are compared.
        std::vector<uint8_t> saved(records.size() + 16, 0xCC), expected(records.size() + 16, 0xCC);
        CMapCell::SaveRecords(row.data(), saved.data(), count);
        for (int i = 0; i < count; ++i) {
            single[static_cast<size_t>(i)].LoadRecord(records.data() + CMapCell::SavedSize * i);
            single[static_cast<size_t>(i)].SaveRecord(expected.data() + CMapCell::SavedSize * i);
        }
        EXPECT_EQ(expected, saved) << count << " cells";
        // The next cell must still have the province of a fresh cell, 255. No record in the
        // pattern has 255 in its province byte, so loading one too many would show. The longest
        // row has no cell after it to look at.
        if (count < Most) {
            EXPECT_EQ(255, row[static_cast<size_t>(count)].GetCountryId()) << "the cell past a row of " << count;
        }
    }
}

// Checks the first and last entry of the fixed tables and what they answer just outside.
TEST(MapPoints, FloodUprisingAndCourt)
{
    EXPECT_EQ(2, GetFloodLevel(85, 86));
    // As a level 255 means that the cell is no flood point; as the filter of CollectFloodPoints
    // below it means every level.
    EXPECT_EQ(255, GetFloodLevel(86, 86));
    EXPECT_TRUE(IsFloodPoint(185, 68));
    CMapPointList points;
    EXPECT_EQ(50, CollectFloodPoints(points, 255));
    // Emptied so that the second count cannot include the fifty points of the first.
    points.RemoveAll();
    EXPECT_EQ(5, CollectFloodPoints(points, 2));
    EXPECT_EQ(CMapPoint(62, 78), GetUprisingPoint(0));
    EXPECT_EQ(CMapPoint(104, 30), GetUprisingPoint(27));
    // The valid indexes are 0 to 27; the next one answers a default point, and the reverse lookup
    // answers -1 for a point not in the table.
    EXPECT_EQ(CMapPoint(), GetUprisingPoint(28));
    EXPECT_EQ(27, GetUprisingPointIndex(CMapPoint(104, 30)));
    EXPECT_EQ(-1, GetUprisingPointIndex(CMapPoint(1, 1)));
    EXPECT_EQ(CMapPoint(75, 71), GetCourtMapPoint());
    EXPECT_EQ(460, GetSpecialtyRice(0));
    EXPECT_EQ(380, GetSpecialtyGold(63));
    EXPECT_EQ(6, GetSpecialtyMonth(63));
    // Entry 63 is the last; beyond it the gold is 0.
    EXPECT_EQ(0, GetSpecialtyGold(64));
}
