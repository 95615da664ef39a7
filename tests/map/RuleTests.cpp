// The construction rules with their refusal texts, the results of works, and
// the shapes roads and bridges take.
#include "map/KensetsuWork.h"
#include "map/MapCell.h"
#include "platform/core/String.h"
#include "records/Shiro.h"
#include "tests/map/MapFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

using namespace mapfix;

namespace {
// Checks the map cell's building rules, the object a work leaves behind, the figures for each work
// and the joining of roads, mostly on one cell in the middle of the map. Each test first builds a
// world, then paints that cell and its neighbours, and only then asks the cell or the free work
// functions. The first test runs a table of rules through member pointers of one shared signature,
// while the later ones set up their own scenes. Painted cells stay as they are until cleared or
// painted over, so the order of steps inside a test matters.
typedef int (CMapCell::*Rule)(const CMapPoint&, CString*) const;

// Castles that the tests add stand well away from here, at 90,90 or along row 20, so their ground
// does not mix with the painted patch.
const CMapPoint kAt(50, 50);

struct RuleCase {
    const char* what;
    Rule rule;
    // A case needing no surroundings must still pass an empty function, because the loop calls
    // this without a check and an empty std::function would throw.
    std::function<void()> setup; // paints around kAt after the cell itself
    int feature, object, road;
    unsigned flags;
    int allowed;
    // This is also nullptr for a refusal that gives no reason, such as a town on bare hills, so
    // allowed and text have to be read together.
    const char* text; // nullptr: no text is given
};

// Directions run clockwise from up-right: 0 up-right, 1 down-right, 2 down-left, 3 up-left. Cells
// belong to province 0 unless a case says otherwise.
void Neighbour(int d, int feature, int object = None, int road = None, int province = 0)
{
    // Stepping changes the point in place, so a copy is moved and kAt stays put.
    CMapPoint p = kAt;
    p.StepInDirection(d);
    Paint(p, feature, object, road, province);
}
} // namespace

TEST(ConstructionRules, EachRuleRefusesWithItsFirstText)
{
    const auto none = [] {};
    const auto riverBeside = [] { Neighbour(1, River); };
    const auto riverTwoAway = [] {
        CMapPoint p = kAt;
        p.Step(2, 0);
        Paint(p, River);
    };
    // The offset of 2 and 1 makes three steps in all, which is the distance the case's label
    // speaks of. Object 21 is what lets this river count, since a bare one two steps away is
    // refused.
    const auto embankedRiverTwoAway = [] {
        CMapPoint p = kAt;
        p.Step(2, 1);
        Paint(p, River, 21);
    };
    const auto lakeBeside = [] { Neighbour(3, Lake); };
    const auto bridgeBeside = [] { Neighbour(0, River, None, 12); };
    const auto roadBeside = [] { Neighbour(0, Plain, None, 0); };
    // Province 255 beside the cell does not count as a foreign one: the castle case using this is
    // allowed, while the same spot in province 1 is refused.
    const auto seaBeside = [] { Neighbour(2, Sea, None, None, 255); };
    const auto otherProvinceBeside = [] { Neighbour(2, Plain, None, None, 1); };
    const auto castleBeside = [] { Paint(CMapPoint(kAt.x + 1, kAt.y), Plain, 15)->SetCastleSite(0); };
    // The mark and the water are both needed on plain. A river beside an unmarked cell gives no
    // paddy, and a marked cell with its bare river two steps off gives none either.
    const unsigned river = CMapCell::FlagRiverNear;

    // Where several reasons could apply, the expected text pins the order of the checks. A river
    // cell holding object 19 is refused flood control for the castle, although the river itself
    // would be accepted. The third-level paddy on plain has both river and mark, so its level is
    // the only reason left.
    const RuleCase cases[] = {
        // Paddies.
        {"paddy on sea", &CMapCell::CanBuildPaddy, none, Sea, None, None, 0, 0, "田地不能位於海、山脈、港。"},
        {"paddy on a river", &CMapCell::CanBuildPaddy, none, River, None, None, 0, 0, "田地不能位於海、山脈、港。"},
        {"paddy on a gold mine", &CMapCell::CanBuildPaddy, none, Plain, 8, None, 0, 0, "田地不能位於海、山脈、港。"},
        {"paddy in a castle", &CMapCell::CanBuildPaddy, none, Plain, 19, None, 0, 0, "不能在城內建設。"},
        {"paddy on a marsh needs no river", &CMapCell::CanBuildPaddy, none, Marsh, None, None, 0, 1, nullptr},
        {"third-level paddy on a marsh", &CMapCell::CanBuildPaddy, none, Marsh, 3, None, 0, 0, nullptr},
        {"second-level paddy on a marsh", &CMapCell::CanBuildPaddy, none, Marsh, 2, None, 0, 1, nullptr},
        {"third-level paddy on plain", &CMapCell::CanBuildPaddy, riverBeside, Plain, 3, None, river, 0,
         "不能再提高等級了。"},
        {"plain without the river mark", &CMapCell::CanBuildPaddy, riverBeside, Plain, None, None, 0, 0,
         "周圍沒有河流，所以不能建設田地。"},
        {"river beside", &CMapCell::CanBuildPaddy, riverBeside, Plain, None, None, river, 1, nullptr},
        {"river two away without embankment", &CMapCell::CanBuildPaddy, riverTwoAway, Plain, None, None, river, 0,
         "周圍沒有河流，所以不能建設田地。"},
        {"embanked river three away", &CMapCell::CanBuildPaddy, embankedRiverTwoAway, Plain, None, None, river, 1,
         nullptr},
        {"lake beside", &CMapCell::CanBuildPaddy, lakeBeside, Plain, None, None, river, 1, nullptr},
        {"paddy on hills", &CMapCell::CanBuildPaddy, none, Hills, None, None, 0, 0, "不是平地、濕地﹐所以不能建設田地。"},
        // Dry fields.
        {"dry field on a pasture", &CMapCell::CanBuildDryField, none, Plain, 129, None, 0, 0, "這是不能建設的地形。"},
        {"dry field on a palace", &CMapCell::CanBuildDryField, none, Palace, None, None, 0, 0, "這是不能建設的地形。"},
        {"dry field on a river", &CMapCell::CanBuildDryField, none, River, None, None, 0, 0, "海、山脈、港不能建設田地。"},
        {"dry field in a castle", &CMapCell::CanBuildDryField, none, Plain, 15, None, 0, 0, "不能在城內建設。"},
        {"dry field on hills by a river", &CMapCell::CanBuildDryField, riverBeside, Hills, None, None, river, 1, nullptr},
        {"dry field on plain by a river", &CMapCell::CanBuildDryField, riverBeside, Plain, None, None, river, 0,
         "周圍有河流，所以不能建設旱田。"},
        {"dry field on plain by a lake", &CMapCell::CanBuildDryField, lakeBeside, Plain, None, None, river, 0,
         "周圍有河流，所以不能建設旱田。"},
        {"dry field on plain, no mark", &CMapCell::CanBuildDryField, riverBeside, Plain, None, None, 0, 1, nullptr},
        {"dry field on a marsh", &CMapCell::CanBuildDryField, none, Marsh, None, None, 0, 0,
         "不是平地、丘陵﹐所以不能建設旱田。"},
        {"second dry field", &CMapCell::CanBuildDryField, none, Plain, 0, None, 0, 0, "已經有旱田了，不能再建設。"},
        // Flood control.
        {"flood control on a gold mine", &CMapCell::CanControlFlood, none, River, 9, None, 0, 0, "這是不能建設的地形。"},
        {"flood control at sea", &CMapCell::CanControlFlood, none, Sea, None, None, 0, 0, "這是不能建設的地形。"},
        {"flood control in a castle", &CMapCell::CanControlFlood, none, River, 19, None, 0, 0, "不能在城內建設。"},
        {"flood control on a river", &CMapCell::CanControlFlood, none, River, None, None, 0, 1, nullptr},
        {"embanked river", &CMapCell::CanControlFlood, none, River, 21, None, 0, 0, "已經治水完畢。"},
        {"flood control on plain", &CMapCell::CanControlFlood, none, Plain, None, None, 0, 0, "不是河流，所以不能治水。"},
        // Towns.
        {"town on a river", &CMapCell::CanBuildTown, none, River, None, None, 0, 0, "不能在海、山脈、港口建造道路。"},
        {"town in a castle", &CMapCell::CanBuildTown, none, Plain, 16, None, 0, 0, "不能在城內建造。"},
        {"third-level town", &CMapCell::CanBuildTown, none, Plain, 6, None, 0, 0, "不能再提高等級了。"},
        {"town on plain", &CMapCell::CanBuildTown, none, Plain, 5, None, 0, 1, nullptr},
        {"first-level town on hills", &CMapCell::CanBuildTown, none, Hills, 4, None, 0, 1, nullptr},
        {"town on hills", &CMapCell::CanBuildTown, none, Hills, None, None, 0, 0, nullptr},
        // Villages.
        {"village on a port", &CMapCell::CanBuildVillage, none, Port, None, None, 0, 0, "這是不能建設的地形。"},
        {"village on a river", &CMapCell::CanBuildVillage, none, River, None, None, 0, 0, "海、山脈、港不能建設村莊。"},
        {"village on a beach", &CMapCell::CanBuildVillage, none, Beach, None, None, 0, 0,
         "不是平地、丘陵﹐所以不能建設村莊。"},
        {"third-level village", &CMapCell::CanBuildVillage, none, Hills, 13, None, 0, 0, "不能再提高等級了。"},
        {"village on hills", &CMapCell::CanBuildVillage, none, Hills, 12, None, 0, 1, nullptr},
        // Special products.
        {"special product on a river", &CMapCell::CanBuildSpecialty, none, River, None, None, 0, 0,
         "不能在海、山脈、港建設村莊。"},
        {"second special product", &CMapCell::CanBuildSpecialty, none, Plain, 40, None, 0, 0, "已經有特產了。"},
        {"special product on a marsh", &CMapCell::CanBuildSpecialty, none, Marsh, None, None, 0, 0,
         "不是平地、丘陵，不能出產特產。"},
        {"special product on hills", &CMapCell::CanBuildSpecialty, none, Hills, None, None, 0, 1, nullptr},
        // Roads and bridges.
        {"road in a temple", &CMapCell::CanBuildRoad, none, Temple, None, None, 0, 0, "這是不能建設的地形。"},
        {"road on a horse pasture", &CMapCell::CanBuildRoad, none, Plain, 129, None, 0, 0, "這是不能建設的地形。"},
        {"road in a castle", &CMapCell::CanBuildRoad, none, Plain, 15, None, 0, 0, "不能在城內建設。"},
        {"road where none may be", &CMapCell::CanBuildRoad, none, Plain, None, None, CMapCell::FlagNoRoad, 0,
         "不能建設道路。"},
        {"bridge beside a bridge", &CMapCell::CanBuildRoad, bridgeBeside, River, None, None, 0, 0, "不能緊靠著橋架橋。"},
        {"road on the bank of a bridge", &CMapCell::CanBuildRoad, bridgeBeside, Plain, None, None, 0, 1, nullptr},
        {"bridge beside a road", &CMapCell::CanBuildRoad, roadBeside, River, None, None, 0, 1, nullptr},
        {"second road", &CMapCell::CanBuildRoad, none, Hills, None, 4, 0, 0, "已經有道路了。"},
        {"road on a marsh", &CMapCell::CanBuildRoad, none, Marsh, None, None, 0, 0, "不是平地、丘陵、河流，不能修建道路。"},
        // Branch castles.
        {"castle on a mountain", &CMapCell::CanBuildCastle, none, Mountain, None, None, 0, 0, "這是不可以建設的地形。"},
        {"castle on a river", &CMapCell::CanBuildCastle, none, River, None, None, 0, 0, "不能在海、山脈、港建設村莊。"},
        {"castle in a castle", &CMapCell::CanBuildCastle, none, Plain, 19, None, 0, 0, "不能在城內建設。"},
        {"castle beside the sea", &CMapCell::CanBuildCastle, seaBeside, Plain, None, None, 0, 1, nullptr},
        {"castle across a border", &CMapCell::CanBuildCastle, otherProvinceBeside, Plain, None, None, 0, 0,
         "城的支配範圍不能跨國。"},
        {"castle in another castle's area", &CMapCell::CanBuildCastle, none, Plain, None, None, 0, 0,
         "不能在別的城的支配範圍建設。"},
        {"castle on a marsh", &CMapCell::CanBuildCastle, none, Marsh, None, None, 0, 0, "不能在丘陵、平地以外築城。"},
        // Removal.
        {"removal in a palace", &CMapCell::CanRemove, none, Palace, None, None, 0, 0, "這是不可以建設的地形。"},
        {"removal at sea", &CMapCell::CanRemove, none, Sea, None, None, 0, 0, "這是不可以建設的地形。"},
        {"removal of a main castle", &CMapCell::CanRemove, none, Plain, 16, None, 0, 0, "不能在城內建設。"},
        {"removal of a branch castle", &CMapCell::CanRemove, none, Plain, 19, None, 0, 1, nullptr},
        {"removal of a bridge", &CMapCell::CanRemove, none, River, None, 11, 0, 1, nullptr},
        {"removal of nothing", &CMapCell::CanRemove, none, Plain, None, None, 0, 0, "沒有要廢除的。"},
        // Repair.
        {"repair on a gold mine", &CMapCell::CanRepair, castleBeside, Plain, 10, None, 0, 0, "這是不可以建設的地形。"},
        {"repair beside a castle", &CMapCell::CanRepair, castleBeside, Plain, None, None, 0, 1, nullptr},
        {"repair far from castles", &CMapCell::CanRepair, none, Plain, None, None, 0, 0, "不與城鄰接，不能修建。"},
        // Foundries and markets.
        {"foundry on a river", &CMapCell::CanBuildFoundry, none, River, None, None, 0, 0, "不能在海、山脈、港建設村莊。"},
        {"second foundry", &CMapCell::CanBuildFoundry, none, Plain, 7, None, 0, 0, "已經有鑄造村了。"},
        {"foundry on hills", &CMapCell::CanBuildFoundry, none, Hills, None, None, 0, 0, "不是平地，不能建設鑄造村。"},
        {"foundry on plain", &CMapCell::CanBuildFoundry, none, Plain, 4, None, 0, 1, nullptr},
        {"market on Kyoto", &CMapCell::CanBuildMarket, none, Kyoto, None, None, 0, 0, "這是不可以建設的地形。"},
        {"second market", &CMapCell::CanBuildMarket, none, Plain, 14, None, 0, 0, "已經有市集存在了。"},
        {"market on a beach", &CMapCell::CanBuildMarket, none, Beach, None, None, 0, 0, "不是平地，不能建設市集。"},
        {"market in a castle", &CMapCell::CanBuildMarket, none, Plain, 15, None, 0, 0, "不能在城內建設。"},
    };
    WorldBuilder b;
    b.AddProvince(0, "薩摩");
    b.AddProvince(1, "大隅");
    // Province 0 gets one castle out of its five places, so the castle cases are never refused for
    // want of a place.
    b.AddCastle(0, "內城", 90, 90);
    for (const RuleCase& c : cases) {
        // Without this, a river or bridge painted for one case would still lie beside the cell in
        // the next. The radius of 4 covers the farthest setup, which paints at an offset of 2 and
        // 1.
        Clear(kAt, 4);
        CMapCellHandle cell = Paint(kAt, c.feature, c.object, c.road);
        cell->SetFlags(c.flags);
        // The table has no column for a castle site, so this case is picked out by its label. Both
        // strings must stay identical, or the site is not set and the expected refusal has no
        // cause.
        if (std::string(c.what) == "castle in another castle's area")
            cell->SetCastleSite(64);
        c.setup();
        // The marker text shows whether the rule wrote to the buffer at all. An empty string could
        // not tell an untouched buffer from one that was cleared.
        CString why = "unchanged";
        // The handle is turned into a plain object first, since the member pointer is applied to
        // that. The outer parentheses are needed because a call binds tighter than the .*
        // operator.
        EXPECT_EQ(c.allowed, ((*cell.Get()).*c.rule)(kAt, &why)) << c.what;
        if (c.allowed || !c.text)
            EXPECT_STREQ("unchanged", why) << c.what;
        else
            EXPECT_STREQ(c.text, why) << c.what;
        // The verdict must not depend on the caller wanting a text, so the same question is asked
        // again with a null buffer.
        EXPECT_EQ(c.allowed, ((*cell.Get()).*c.rule)(kAt, nullptr)) << c.what << " without a buffer";
    }
}

TEST(ConstructionRules, BranchCastlesNeedAFreePlaceAndNineCellsOfTheProvince)
{
    WorldBuilder b;
    b.AddProvince(0, "薩摩");
    // At x 0 part of the castle's three by three area falls off the map. The rule treats those
    // absent cells like foreign ground and gives the same text as for a border.
    const CMapPoint edge(0, 1);
    OwnProvince(edge, 3);
    Paint(edge, Plain);
    CString why;
    EXPECT_FALSE(CMapCellHandle(edge)->CanBuildCastle(edge, &why)) << "fewer than nine cells at the map's edge";
    EXPECT_STREQ("城的支配範圍不能跨國。", why);

    OwnProvince(kAt, 3);
    CMapCellHandle cell = Paint(kAt, Plain);
    // Places 0 to 3 are filled here, at x 20, 23, 26 and 29. The fifth castle, added below with id
    // 4, takes the last place and turns the answer from yes to no.
    for (int id = 0; id < 4; ++id)
        b.AddCastle(id, "城", 20 + 3 * id, 20);
    EXPECT_TRUE(cell->CanBuildCastle(kAt)) << "place 4 is free";
    b.AddCastle(4, "城", 40, 20);
    EXPECT_FALSE(cell->CanBuildCastle(kAt, &why));
    EXPECT_STREQ("這個國已經不能再築城了。", why);

    // No province 7 was added to this world. The text about broken data comes even though the
    // neighbours now lie in another province, so this check runs before the border check.
    cell->SetCountryId(7);
    EXPECT_FALSE(cell->CanBuildCastle(kAt, &why));
    EXPECT_STREQ("國數據壞了。", why);
}

TEST(KensetsuWork, ResultsLevelsAndDegrading)
{
    WorldBuilder b;
    CMapCellHandle cell = Paint(kAt, Plain, 2, None, 5);
    // Each row gives the kind of work, the object it starts from and the object it leaves. Kind 4
    // turns a foreign object 1 into 4 and raises 4 to 5, whereas kind 6 on 6 goes back to 4, so a
    // work past the highest level begins again at the first.
    struct Case {
        int kind, object, result;
    } results[] = {
        {1, 2, 3},  {1, 3, 1},   {4, 1, 4},  {4, 4, 5},   {5, 5, 6},   {6, 6, 4},   {0, 0, 0},   {7, 7, 7},
        {11, 12, 13}, {14, 14, 14}, {16, 19, 19}, {16, 255, 19}, {15, 15, 16}, {15, 17, 18}, {18, 100, 39},
        {18, 40, 39}, {8, 9, 10},  {23, 5, 5},
    };
    for (const Case& c : results) {
        // The row 16, 255 falls back on the cell's own object, so that object is set to a known
        // value before each question.
        cell->SetKensetsu(2);
        EXPECT_EQ(c.result, cell->GetWorkResult(c.kind, c.object)) << "kind " << c.kind << " on " << c.object;
    }
    cell->SetKensetsu(2);
    EXPECT_EQ(3, cell->GetWorkResult(2)) << "255 is the cell's own object";
    // Here the river is given as a numbered picture piece and not as the general River value,
    // because the result of kind 17 is taken from the piece.
    Paint(kAt, 149);
    EXPECT_EQ(20, cell->GetWorkResult(17)) << "the embankment piece of the river piece";
    cell->SetKensetsu(20);
    EXPECT_EQ(20, cell->GetWorkResult(17)) << "an embankment has one level";

    // Applying a field work picks the kind of field the cell allows.
    Paint(kAt, Marsh);
    // Kind 0 leaves a dry field elsewhere, but a marsh allows only paddies, so the cell ends up
    // with object 1.
    EXPECT_EQ(1, cell->ApplyWork(kAt, 0));
    // The paddy rises by a single level, from 1 to 2, although another kind of field work was
    // asked for.
    EXPECT_EQ(2, cell->ApplyWork(kAt, 3));
    Paint(kAt, Hills);
    // The reverse of the marsh: hills without a river refuse a paddy, so kind 2 ends as dry field
    // 0.
    EXPECT_EQ(0, cell->ApplyWork(kAt, 2));
    Paint(kAt, Plain, 9);
    EXPECT_EQ(9, cell->ApplyWork(kAt, 4)) << "gold mines stay";
    Paint(kAt, Plain, 132);
    EXPECT_EQ(132, cell->ApplyWork(kAt, 4)) << "so do the cities";

    // Losing a level takes 3 to 2 and 2 to 1, while 1 drops to 255, which stands for no object.
    // Objects with a single level, such as 7 and 14, vanish at once. Mines, castles and the higher
    // numbers listed here stay as they are.
    struct Degrade {
        int object, after;
    } degrades[] = {{2, 1}, {3, 2}, {5, 4}, {6, 5}, {12, 11}, {13, 12}, {1, 255}, {4, 255}, {0, 255},
                    {7, 255}, {14, 255}, {20, 255}, {40, 255}, {9, 9}, {16, 16}, {19, 19}, {100, 100}, {134, 134},
                    {255, 255}};
    for (const Degrade& d : degrades) {
        cell->SetKensetsu(d.object);
        EXPECT_EQ(d.after, cell->DegradeKensetsu()) << d.object;
        // The return value alone would not prove that the cell was changed, so the stored object
        // is compared as well.
        EXPECT_EQ(d.after, cell->GetKensetsu()) << d.object;
    }
}

TEST(KensetsuWork, AmountsMeritsCostsAndCategories)
{
    WorldBuilder b;
    Paint(kAt, Plain, None, None, 2);
    EXPECT_EQ(100, GetRoadWorkAmount(kAt));
    EXPECT_EQ(150, GetKensetsuWorkAmount(kAt, 0));
    EXPECT_EQ(140, GetKensetsuWorkAmount(kAt, 2));
    EXPECT_EQ(2000, GetKensetsuWorkAmount(kAt, 16));
    // INT_MAX is the answer for a work that cannot be done, so callers must not add to it or
    // multiply it.
    EXPECT_EQ(INT_MAX, GetKensetsuWorkAmount(kAt, 9));
    EXPECT_EQ(8, GetKensetsuWorkMerit(kAt, 0));
    EXPECT_EQ(4, GetKensetsuWorkMerit(kAt, 4));
    EXPECT_EQ(12, GetKensetsuWorkMerit(kAt, 17));
    EXPECT_EQ(60, GetKensetsuWorkMerit(kAt, 16));
    EXPECT_EQ(INT_MAX, GetKensetsuWorkMerit(kAt, 15));
    EXPECT_EQ(0, GetKensetsuWorkMerit(kAt, 21));
    EXPECT_EQ(500, GetKensetsuWorkCost(kAt, 14));
    // An unknown kind on a valid cell costs 0, unlike a cell off the map, which costs INT_MAX.
    EXPECT_EQ(0, GetKensetsuWorkCost(kAt, 30));
    EXPECT_EQ(2, GetKensetsuWorkCategory(kAt, 18)) << "province 2 has a gold product";
    // Repainting moves the cell to province 0 as well as to marsh. The category of kind 18 follows
    // the province and drops from 2 to 1.
    Paint(kAt, Marsh, None, None, 0);
    EXPECT_EQ(1, GetKensetsuWorkCategory(kAt, 18));
    EXPECT_EQ(INT_MAX, GetKensetsuWorkAmount(kAt, 0)) << "no dry field on a marsh";
    EXPECT_EQ(0, GetKensetsuWorkMerit(kAt, 0));
    EXPECT_EQ(INT_MAX, GetRoadWorkAmount(kAt));
    // A bridge takes twice the work of a road on plain, 200 against 100, and the embankment does
    // not stand in its way.
    Paint(kAt, River, 21);
    EXPECT_EQ(200, GetRoadWorkAmount(kAt));
    // This position is special in itself: the same kind of work on an ordinary river cell takes
    // 140, as the check at kAt shows.
    Paint(CMapPoint(85, 86), River);
    EXPECT_EQ(200, GetKensetsuWorkAmount(CMapPoint(85, 86), 17)) << "a dangerous flood point";
    EXPECT_EQ(140, GetKensetsuWorkAmount(kAt, 17));
    // A negative x lies outside the map. Amount and cost report the impossible value, whereas the
    // category falls back to 0.
    const CMapPoint off(-1, 3);
    EXPECT_EQ(INT_MAX, GetRoadWorkAmount(off));
    EXPECT_EQ(INT_MAX, GetKensetsuWorkCost(off, 0));
    EXPECT_EQ(0, GetKensetsuWorkCategory(off, 0));
}

TEST(RoadShapes, EveryNeighbourMaskGivesItsPiece)
{
    // The index has bit d set when a road lies in direction d. Directions 0 and 2 give mask 1 + 4
    // = 5 and the straight piece 0, directions 0 and 1 give mask 3 and the bend 4, and all four
    // give 15 and the crossing 10.
    const int pieces[16] = {0, 0, 1, 4, 0, 0, 2, 9, 1, 3, 1, 8, 5, 7, 6, 10};
    WorldBuilder b;
    for (int mask = 0; mask < 16; ++mask) {
        Clear(kAt, 2);
        for (int d = 0; d < 4; ++d)
            if (mask & (1 << d))
                Neighbour(d, Plain, None, 0);
        CMapCellHandle cell = Paint(kAt, Plain);
        // The mask is read before the cell has a road of its own, so it depends on the neighbours
        // alone.
        EXPECT_EQ(mask, cell->GetRoadNeighbourMask(kAt));
        EXPECT_EQ(pieces[mask], cell->BuildRoad(kAt)) << "mask " << mask;
    }
}

TEST(RoadShapes, BuildingAndRemovingReshapesTheNeighbours)
{
    WorldBuilder b;
    CMapPoint up = kAt, right = kAt;
    up.StepInDirection(0);
    right.StepInDirection(1);
    CMapCellHandle a = Paint(up, Plain), c = Paint(right, Plain);
    EXPECT_EQ(0, a->BuildRoad(up)) << "a lone road";
    CMapCellHandle cell = Paint(kAt, Plain);
    EXPECT_EQ(0, cell->BuildRoad(kAt)) << "mask 1: the road up-right";
    // The number stays 0 although the mask changed, since masks 0, 1 and 4 share one piece.
    EXPECT_EQ(0, a->GetRoadPiece()) << "mask 4: the cell down-left";
    EXPECT_EQ(1, c->BuildRoad(right)) << "mask 8: the cell up-left";
    // Nothing was called on this cell in between. Building the road at its down-right side made it
    // recompute its own piece, from mask 1 to mask 1 + 2 = 3.
    EXPECT_EQ(4, cell->GetRoadPiece()) << "the cell now has roads up-right and down-right";
    // Removal answers 255, the value for no road, and reshapes the neighbours too: the right one
    // loses its only link and goes from piece 1 back to 0.
    EXPECT_EQ(255, cell->RemoveRoad(kAt));
    EXPECT_EQ(0, a->GetRoadPiece());
    EXPECT_EQ(0, c->GetRoadPiece());

    // Castles and ports join a road; a road that is not there stays absent.
    Paint(up, Plain);
    // Both old road cells are wiped so that only the castle and the port can add to the mask.
    Paint(right, Plain);
    CMapPoint left = kAt;
    left.StepInDirection(3);
    Paint(left, Port);
    Neighbour(2, Plain, 19);
    // Bits 4 and 8 make 12, and the table of the test above gives piece 5 for it.
    EXPECT_EQ(5, cell->BuildRoad(kAt)) << "mask 12: a castle down-left and a port up-left";
    // The cell up-right now has a road neighbour, yet recomputing must not conjure up a road on
    // it.
    EXPECT_EQ(None, a->RecomputeRoadPiece(up));
}

TEST(RoadShapes, BridgesTakeTheirPieceFromTheRiverAndJoinOnlyTheirBanks)
{
    WorldBuilder b;
    struct Case {
        int feature, piece;
    } cases[] = {{149, 11}, {159, 11}, {161, 11}, {150, 12}, {162, 12}};
    for (const Case& c : cases) {
        CMapCellHandle cell = Paint(kAt, c.feature);
        // The same road lies up-right in every case, so the differing pieces can only come from
        // the river's own shape.
        Neighbour(0, Plain, None, 0);
        EXPECT_EQ(c.piece, cell->BuildRoad(kAt)) << c.feature;
    }
    // A bridge of piece 11 spans directions 1 and 3: a road across its 0 or 2
    // side does not join it.
    CMapPoint bridge = kAt;
    bridge.StepInDirection(2);
    CMapCellHandle cell = Paint(kAt, Plain, None, 0);
    Paint(bridge, 149, None, 11);
    // Bit 1 is masked out because the road painted up-right by the loop still lies there and
    // rightly counts.
    EXPECT_EQ(0, cell->GetRoadNeighbourMask(kAt) & ~1) << "the bridge down-left does not count";
    // Piece 12 spans directions 0 and 2. Seen from the bridge, the cell lies in direction 0, so
    // the bridge now joins and sets bit 1 << 2 = 4.
    Paint(bridge, 150, None, 12);
    EXPECT_EQ(4, cell->GetRoadNeighbourMask(kAt) & 4);
}
