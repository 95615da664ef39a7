// What a map cell is called and which castle a repair beside it concerns, and
// the table lookups behind both.
#include "map/MapCell.h"
#include "map/MapTables.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

namespace {
// 139 is a terrain feature of class 3. 255 lies past the last object (134) and the last road piece
// (12), so a cell holding it has no name for that part and GetName falls through to the next one.
enum { Plain = 139, NoRoad = 255, Nothing = 255 };

// Loads a whole ten-byte record instead of calling setters, so each case replaces every field of
// the reused cell and nothing carries over from the case before. Only bytes 4, 7 and 8 vary: the
// feature, the object and the road piece.
void Fill(CMapCell& cell, int feature, int object, int road)
{
    // The other bytes are fixed: flags and edges 0, province 0, castle site 255 and plan mark 255.
    // The casts keep the low byte only, so arguments must lie in 0 to 255.
    uint8_t record[CMapCell::SavedSize] = {0, 0, 0, 0, static_cast<uint8_t>(feature), 0, 255,
                                           static_cast<uint8_t>(object), static_cast<uint8_t>(road), 255};
    cell.LoadRecord(record);
}
} // namespace

// GetName gives the first part that has a name. Object 4 with road piece 0 reads as the town, the
// same road without an object reads as the road, and object 135 or road piece 13, one past their
// tables, count as absent and let the terrain show.
TEST(CellNames, ConstructionThenRoadThenTerrain)
{
    // Feature, object and road are the raw bytes of the record; name is the exact text expected,
    // where an empty string means that no part had a name.
    struct Case {
        const char* what;
        int feature, object, road;
        const char* name;
    } cases[] = {
        {"plain without anything", Plain, Nothing, NoRoad, "平地"},
        {"the special main castle reads as its kind", Plain, 18, NoRoad, "本城"},
        {"a main castle at its middle level", Plain, 16, NoRoad, "本城"},
        {"the castle of the big city", Plain, 130, NoRoad, "本城"},
        {"branch castle", Plain, 19, NoRoad, "支城"},
        {"old battlefield in the middle", Plain, 115, NoRoad, "長篠"},
        {"first old battlefield", Plain, 98, NoRoad, "小澤原"},
        {"last old battlefield", Plain, 128, NoRoad, "野洲川"},
        {"first special product", Plain, 34, NoRoad, "蘿蔔"},
        {"timber special product", Plain, 73, NoRoad, "木材"},
        {"last special product", Plain, 97, NoRoad, "漆"},
        {"gold mine reads as its kind, not its picture", Plain, 9, NoRoad, "金山 LV2"},
        {"paddy", Plain, 2, NoRoad, "水田 LV2"},
        {"embankment on a river", 150, 21, NoRoad, "堤防"},
        {"horse pasture", Plain, 129, NoRoad, "馬產地"},
        {"city object", 146, 133, NoRoad, "界"},
        {"construction before road", Plain, 4, 0, "鎮 LV1"},
        {"road on plain", Plain, Nothing, 0, "道路"},
        {"last road shape", Plain, Nothing, 10, "道路"},
        {"bridge on a river", 149, Nothing, 11, "道路"},
        {"other bridge on a river", 161, Nothing, 12, "道路"},
        {"river without a bridge", 149, Nothing, NoRoad, "河流"},
        {"no road piece of that id", Plain, Nothing, 13, "平地"},
        {"no object of that id", Plain, 135, NoRoad, "平地"},
        {"named mountain", 36, Nothing, NoRoad, "富士山"},
        {"last named mountain", 137, Nothing, NoRoad, "藏王山"},
        {"unnamed mountains", 17, Nothing, NoRoad, "山脈"},
        {"named lake", 4, Nothing, NoRoad, "琵琶湖"},
        {"last named lake", 16, Nothing, NoRoad, "十和田湖"},
        {"unnamed lake", 1, Nothing, NoRoad, "湖"},
        {"open sea", 0, Nothing, NoRoad, "海"},
        {"river mouth is water, not a lake", 144, Nothing, NoRoad, "海"},
        {"hills", 138, Nothing, NoRoad, "丘陵"},
        {"palace", 143, Nothing, NoRoad, "京都御所"},
        {"port", 148, Nothing, NoRoad, "港口"},
        {"feature outside the table", 163, Nothing, NoRoad, ""},
    };
    CMapCell cell;
    for (const Case& c : cases) {
        Fill(cell, c.feature, c.object, c.road);
        // Compares the characters, not the pointers. A null name would fail even where the empty
        // string is expected.
        EXPECT_STREQ(c.name, cell.GetName()) << c.what;
    }
}

// The three getters each look at their own byte, without the precedence GetName applies.
TEST(CellNames, PartsAreKeptApart)
{
    CMapCell cell;
    // All three parts are present here, so a getter that fell back to another part, or gave way to
    // it, would return the wrong text.
    Fill(cell, 36, 115, 0);
    EXPECT_STREQ("長篠", cell.GetKensetsuName());
    EXPECT_STREQ("道路", cell.GetRoadName());
    EXPECT_STREQ("富士山", cell.GetTerrainName());

    // 163 is one past the last feature, 162. With nothing in any part each getter must answer an
    // empty string, which callers can use without a null check.
    Fill(cell, 163, Nothing, NoRoad);
    EXPECT_STREQ("", cell.GetKensetsuName());
    EXPECT_STREQ("", cell.GetRoadName());
    EXPECT_STREQ("", cell.GetTerrainName());
}

// The lookups index by id, so a row left out or put in the wrong place would shift those after it.
// Comparing each row's stored id with its index catches that, and the ids just outside catch a
// wrong bound.
TEST(CellTables, EveryRowCarriesItsOwnIdAndNothingLiesBeyond)
{
    // One entry per table, so that six tables with different row types share the same loops. The
    // lambdas capture nothing and therefore convert to plain function pointers; they turn a null
    // row into -1, which no valid id equals.
    struct Case {
        const char* table;
        // The last valid id, not the number of rows: the road classes have 0 here and so exactly
        // one row.
        int last;
        int (*idOf)(int);
        const char* (*nameOf)(int);
    } tables[] = {
        {"features", 162, [](int i) { return GetTerrainFeatureRow(i) ? int(GetTerrainFeatureRow(i)->id) : -1; },
         GetTerrainFeatureName},
        {"classes", 12, [](int i) { return GetTerrainClassRow(i) ? int(GetTerrainClassRow(i)->id) : -1; },
         GetTerrainClassName},
        {"kinds", 23, [](int i) { return GetKensetsuKindRow(i) ? int(GetKensetsuKindRow(i)->id) : -1; },
         GetKensetsuKindName},
        {"objects", 134, [](int i) { return GetKensetsuObjectRow(i) ? int(GetKensetsuObjectRow(i)->id) : -1; },
         GetKensetsuObjectName},
        {"road pieces", 12, [](int i) { return GetRoadPieceRow(i) ? int(GetRoadPieceRow(i)->id) : -1; },
         GetRoadPieceName},
        {"road classes", 0, [](int i) { return GetRoadClassRow(i) ? int(GetRoadClassRow(i)->id) : -1; },
         GetRoadClassName},
    };
    for (const Case& t : tables) {
        for (int id = 0; id <= t.last; ++id) {
            EXPECT_EQ(id, t.idOf(id)) << t.table << " row " << id;
            EXPECT_STRNE("", t.nameOf(id)) << t.table << " row " << id;
        }
        // Just below, just above, and the byte used for "none". For the objects these are -1, 135
        // and 255; the row must be null and the name empty, not null.
        for (int id : {-1, t.last + 1, 255}) {
            EXPECT_EQ(-1, t.idOf(id)) << t.table << " id " << id;
            EXPECT_STREQ("", t.nameOf(id)) << t.table << " id " << id;
        }
    }
}

// The values sit on both sides of the points where the class or kind changes, so a boundary moved
// by one id fails.
TEST(CellTables, ClassesOfFeaturesAndKindsOfObjects)
{
    struct Case {
        int id, value;
    } classes[] = {{0, 0},    {16, 0},   {17, 1},   {137, 1},  {138, 2},  {139, 3},
                   {142, 6},  {143, 7},  {144, 0},  {145, 8},  {148, 11}, {149, 12},
                   {162, 12}, {163, 255}, {255, 255}};
    CMapCell cell;
    for (const Case& c : classes) {
        // The class is read through a cell, so the feature passes through the record's byte.
        // Classes do not rise steadily with the id: 143 is class 7, but 144 falls back to 0.
        Fill(cell, c.id, Nothing, NoRoad);
        EXPECT_EQ(c.value, cell.GetTerrainClass()) << "feature " << c.id;
    }
    // Kinds are looked up directly by int, which lets -1 be tried as well. Objects 130 and 131
    // return to kind 15, the kind of object 18, although 129 before them is kind 20, so a range
    // check on sorted ids would not do.
    Case kinds[] = {{0, 0},    {14, 14},  {15, 15},  {18, 15},  {19, 16},  {20, 17},  {33, 17},
                    {34, 18},  {97, 18},  {98, 19},  {128, 19}, {129, 20}, {130, 15}, {131, 15},
                    {132, 21}, {134, 23}, {135, 255}, {-1, 255}, {255, 255}};
    for (const Case& c : kinds)
        EXPECT_EQ(c.value, GetKensetsuKindOf(c.id)) << "object " << c.id;

    // The columns that ride along in the same rows.
    EXPECT_EQ(255, GetTerrainClassRow(1)->moveCost);
    EXPECT_EQ(8, GetTerrainClassRow(12)->moveCost);
    EXPECT_EQ(2000, GetKensetsuKindRow(16)->cost);
    EXPECT_EQ(255, GetKensetsuKindRow(19)->merit);
    EXPECT_EQ(527, GetKensetsuObjectRow(92)->picture) << "candles";
    EXPECT_EQ(3, GetKensetsuObjectRow(92)->columns);
    EXPECT_EQ(449, GetRoadPieceRow(12)->picture);
}

// A castle, the cell beside it and three work units: one from that castle, one from another castle
// of the same house, one from a rival house. The tests vary the cell's edges and site code and ask
// which castle a repair there concerns.
class RepairCastle : public ::testing::Test {
protected:
    // BuildStandard comes first because the castles and officers used below exist only after it.
    void SetUp() override
    {
        b.BuildStandard();
        castle = b.odaMain->GetPosition();
        beside = castle;
        beside.StepInDirection(2); // its edge 0 leads back to the castle
        // Out runs while the argument list is built, so the officer has left the castle before the
        // unit is made.
        worker = b.AddWorkUnit(b.odaMain, {Out(b.odaOfficer, b.odaMain)}, beside.x, beside.y);
        CBushouHandle branchLord = b.AddGeneral(17, "池田", "恆興", 4, b.odaBranch);
        branchWorker = b.AddWorkUnit(b.odaBranch, {Out(branchLord, b.odaBranch)}, 0, 0);
        rival = b.AddWorkUnit(b.takedaMain, {Out(b.takedaRetainer, b.takedaMain)}, beside.x, beside.y);
    }
    // Takes the general off the castle's roster and hands him back, so the call can stand inside a
    // unit's member list.
    static CBushouHandle Out(CBushouHandle g, CShiroHandle from)
    {
        from->RemoveGeneral(g);
        return g;
    }
    // The point is needed twice: to find the cell, and as an argument for the cell's method. The
    // unit's own position is not passed, which is why branchWorker can stand at 0,0.
    CShiroHandle Repair(const CMapPoint& at, CNaiseiUnitHandle unit)
    {
        return CMapCellHandle(at)->GetRepairCastle(at, unit);
    }
    WorldBuilder b;
    CMapPoint castle, beside;
    CNaiseiUnitHandle worker, branchWorker, rival;
};

// Two ways lead to a castle: the unit's own castle lies across an open edge, or the cell belongs
// to the area of a castle of the unit's house one step away. Edges 0x0E is binary 1110, which
// closes only edge 0, the one toward the castle.
TEST_F(RepairCastle, OwnCastleAcrossAnOpenEdgeOrTheAreaCastleOneStepAway)
{
    CMapCellHandle cell(beside);
    // Province 0 is the one the castle belongs to.
    cell->SetCountryId(0);
    struct Case {
        const char* what;
        unsigned edges;
        int site;
        CNaiseiUnitHandle unit;
        CShiroHandle expected;
    } cases[] = {
        {"own castle across an open edge", 0x0F, 255, worker, b.odaMain},
        {"edge toward the castle closed", 0x0E, 255, worker, CShiroHandle()},
        {"closed edge, but the main castle's area", 0x0E, 64, worker, b.odaMain},
        {"a unit of another castle of the house, in the area", 0x0F, 64, branchWorker, b.odaMain},
        {"a unit of another castle, outside any area", 0x0F, 255, branchWorker, CShiroHandle()},
        {"a unit of another house", 0x0F, 64, rival, CShiroHandle()},
        {"a planned area owns nothing yet", 0x0E, 144, worker, CShiroHandle()},
        {"no unit", 0x0F, 64, CNaiseiUnitHandle(), CShiroHandle()},
    };
    for (const Case& c : cases) {
        // Both values are set on every pass, so no case inherits an edge or a site from the one
        // before.
        cell->SetEdges(c.edges);
        cell->SetCastleSite(c.site);
        EXPECT_TRUE(Repair(beside, c.unit).IsEqual(c.expected)) << c.what;
    }
}

TEST_F(RepairCastle, CastleCellsAndFarAreas)
{
    // The unit belongs to another house and still gets this castle: on a castle's own cell the
    // unit plays no part, and the next check does without one.
    EXPECT_TRUE(Repair(castle, rival).IsEqual(b.odaMain)) << "a castle cell concerns its own castle";
    EXPECT_TRUE(Repair(b.odaBranch->GetPosition(), CNaiseiUnitHandle()).IsEqual(b.odaBranch));

    CMapPoint distant = castle;
    // Two steps along one axis are two crossings. Site 64 still names the main castle of province
    // 0, so only the distance rules it out.
    distant.Step(2, 0);
    CMapCellHandle(distant)->SetCountryId(0);
    CMapCellHandle(distant)->SetCastleSite(64);
    EXPECT_FALSE(IsValidShiro(Repair(distant, worker))) << "two steps from its castle";

    // A branch castle's area code names the castle through the cell's province.
    CMapPoint nearBranch = b.odaBranch->GetPosition();
    nearBranch.StepInDirection(1);
    CMapCellHandle(nearBranch)->SetCountryId(0);
    // Codes 136 to 139 are branch areas, read as 5 * province + 1 + (code - 136). In province 0
    // this gives castle 1; with the province changed to 1 below, the same code gives castle 6.
    CMapCellHandle(nearBranch)->SetCastleSite(136);
    EXPECT_TRUE(Repair(nearBranch, worker).IsEqual(b.odaBranch));
    CMapCellHandle(nearBranch)->SetCountryId(1);
    EXPECT_FALSE(IsValidShiro(Repair(nearBranch, worker))) << "read in another province it is not that castle";
}
