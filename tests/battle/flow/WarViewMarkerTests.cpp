// The battle view's gate, work and fire layers, the area markers, the
// pointer's layers and the effect animations, on the scene over a memory
// surface: which cells get which picture, where and how deep, how they follow
// the view's turns and the pointer, and the arcs of arrows and shells.
#include "tests/battle/flow/WarViewSupport.h"

#include "battle/flow/WarEffectAnims.h"
#include "battle/flow/WarViewMarkers.h"
#include "battle/model/WarAreaMask.h"
#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarGate.h"
#include "framework/DIB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// The loader argument serves as the picture's number. A missing object or picture gives -1, so a
// wrong drawing fails its expectation instead of crashing the test.
int PictureOf(const CVisualObject* object)
{
    return object && object->GetPicture() ? object->GetPicture()->GetLoaderArg() : -1;
}

// Returns the objects of one layer as they are at the moment of the call. The vector does not
// follow later changes, so after a layer is hidden the tests call this again instead of looking at
// old pointers.
std::vector<CVisualObject*> ObjectsWith(CVisualObjectList& list, int flag)
{
    CObList found;
    list.CollectByFlags(&found, flag, 1);
    std::vector<CVisualObject*> out;
    for (POSITION pos = found.GetHeadPosition(); pos;)
        out.push_back(static_cast<CVisualObject*>(found.GetNext(pos)));
    return out;
}

// A drawn unit whose attack reach the test sets cell by cell.
class ReachTestButai : public DrawnTestButai {
public:
    ReachTestButai(CWarGundan* army, CPoint cell, int kind = 0) : DrawnTestButai(army, cell), m_kind(kind) {}
    // The result is the number of cells given bits, so a unit with no reach set reports 0.
    int UpdateAttackPoints() override { return static_cast<int>(bits.size()); }
    // The mask names the bits to leave out: a cell holding 6 asked with mask 2 gives 4. Cells
    // without an entry give 0.
    int GetAttackPointBits(CPoint cell, int mask) const override
    {
        const auto it = bits.find(WarMarkerKey(cell.x, cell.y));
        return it == bits.end() ? 0 : it->second & ~mask;
    }
    int GetKind() const override { return m_kind; }
    const char* GetFullName() const override { return "Test Name"; }
    std::map<int, int> bits;

private:
    int m_kind;
};

// A battle on flat ground with its scene already up. The default size code 0 gives the small field
// that the tests scan as 7 by 7 cells; size code 1 is scanned as 13 by 13.
struct MarkerBattle : ViewBattle {
    explicit MarkerBattle(int sizeCode = 0, int width = 800, int height = 600)
        : ViewBattle(FlatRecord(2), sizeCode, width, height)
    {
    }
    // The unit stands in its army's field list and has its troops before the scene is asked for
    // its object. The caller gets a plain pointer for setting reach bits and must not delete it,
    // since the list goes on holding it.
    ReachTestButai* Add(int army, CPoint cell, int kind = 0)
    {
        CWarGundan* g = battle.manager->GetGundan(army);
        ReachTestButai* unit = new ReachTestButai(g, cell, kind);
        g->GetFieldList().AddTail(unit);
        unit->troops = 500;
        scene->SetButaiMapObject(unit);
        return unit;
    }
    // Turns a cell into a pointer position: 48 right of and 12 below the cell's pixel corner, less
    // the scroll offset, because cell pixels are counted on the whole map and the pointer in the
    // window.
    CPoint ClientOf(CPoint cell)
    {
        const POINT s = scene->GetScrollPosition();
        const CPoint p = Manager().GetCellPixel(cell.x, cell.y, false) + CPoint(48, 12);
        return CPoint(p.x - s.x, p.y - s.y);
    }
};

}  // namespace

TEST(WarViewGates, EachGateShowsItsSideAndStateAndTheTargetsBesideTheSelectedUnit)
{
    SamplePictureManager pictures;
    ASSERT_TRUE(pictures.IsReady());
    CorpsBattle t(12, 1, true);
    ASSERT_TRUE(t.SetUpBattle(t.Corps(0, 3, 10, 5), t.Corps(1, 3, 11, 6), true));
    BattleMemorySurface surface(1248, 752);
    CWarViewScene scene(surface, surface.List(), surface);
    t.manager->Start(0, nullptr, &scene);
    scene.Attach(t.map, nullptr);
    CWarMapViewManager& m = *scene.GetLayerManager();
    CWarGateList& gates = t.map->GetGateList();
    ASSERT_GT(gates.GetCount(), 0);
    for (int turn = 0; turn < 2; ++turn) {
        for (int i = 0; i < gates.GetCount(); ++i) {
            const CWarGate* g = gates.GetAt(i);
            const CVisualObject* o = static_cast<CVisualObject*>(g->GetViewObject());
            ASSERT_NE(nullptr, o) << "every gate is drawn, seen or not";
            // The side on the screen is the gate's direction plus the turns made so far, wrapped
            // to four. Direction 3 after one turn gives 4 & 3 = 0. Only sides 1 and 2 get the 18
            // added to their depth.
            const int s = (g->GetDirection() + turn) & 3;
            EXPECT_EQ(CWarViewGateMap::GetGatePicture(s, false), PictureOf(o));
            EXPECT_EQ(m.GetDepthKey(g->GetCell().x, g->GetCell().y) + (s == 1 || s == 2 ? 18 : 0), o->GetLayer())
                << "front sides above the unit, back sides below";
            EXPECT_EQ(kWarVoGates, o->GetFlags());
            EXPECT_EQ(g->GetCell(), m.FindCellOfObject(const_cast<CVisualObject*>(o))) << "a gate stands for its cell";
        }
        scene.Rotate(1);
    }
    // The loop has turned the view twice by 1; two turns by 3 bring the sum to 8, a multiple of
    // four, so the view faces as it did at the start.
    scene.Rotate(3);
    scene.Rotate(3);
    EXPECT_EQ(2481, CWarViewGateMap::GetGatePicture(3, true));
    EXPECT_EQ(2483, CWarViewGateMap::GetGatePicture((3 + 1) & 3, true)) << "the same gate a right turn later";

    // A unit beside a gate: its target marker, highlighted and back, and none once the gate is down.
    CWarGate* gate = gates.GetAt(0);
    // The unit lives on the stack, and the manager is given its address below. The selection is
    // cleared at the end of the test, before the unit is destroyed.
    TestButai unit(t.Army(0), gate->GetCell());
    t.manager->SetSelectedButai(&unit);
    ASSERT_EQ(1, m.ShowGateTargets());
    std::vector<CVisualObject*> targets = ObjectsWith(surface.List(), kWarVoGateTargets);
    ASSERT_EQ(1u, targets.size());
    EXPECT_EQ(kWarDepthGateTargets, targets[0]->GetLayer());
    EXPECT_EQ(2964, PictureOf(targets[0]));
    EXPECT_EQ(gate, m.GetGateAtTarget(targets[0]));
    // Highlighting changes the picture of the marker already there, so the pointer found above
    // stays good: 2964 becomes 2963 and goes back when no gate is named.
    m.HighlightGateTarget(gate);
    EXPECT_EQ(2963, PictureOf(targets[0]));
    EXPECT_EQ(2, static_cast<CAnimationVO*>(targets[0])->GetFrameCount()) << "it blinks";
    m.HighlightGateTarget(nullptr);
    EXPECT_EQ(2964, PictureOf(targets[0]));
    m.HideGateTargets();
    EXPECT_TRUE(ObjectsWith(surface.List(), kWarVoGateTargets).empty());

    // A gate in view breaks: the screen shows the broken one in its place.
    const POINT scroll = scene.GetScrollPosition();
    // Samples every third pixel of a gate's picture, 31 across and 15 down. A point outside the
    // surface comes back as -1, which the search below uses to tell whether a gate is wholly in
    // view. The scroll offset was read once, so the view must not move between two samplings that
    // are compared.
    auto boxOf = [&](const CWarGate* g) {
        const CVisualObject* o = static_cast<CVisualObject*>(g->GetViewObject());
        std::vector<long> box;
        for (int y = 2; y < 46; y += 3)
            for (int x = 2; x < 94; x += 3)
                box.push_back(surface.ClientIndex(o->GetX() + x - scroll.x, o->GetY() + y - scroll.y));
        return box;
    };
    CWarGate* seen = nullptr;
    for (int i = 0; i < gates.GetCount() && !seen; ++i) {
        const std::vector<long> box = boxOf(gates.GetAt(i));
        if (std::find(box.begin(), box.end(), -1L) == box.end())
            seen = gates.GetAt(i);
    }
    ASSERT_NE(nullptr, seen) << "a gate wholly in view";
    const std::vector<long> standing = boxOf(seen);
    // One gate is beside the selected unit and the other is on the screen; they may be the same
    // one. The first serves the check on targets, the second the check on pixels.
    for (CWarGate* g : {gate, seen}) {
        g->Damage(g->GetDurability(), 1);
        ASSERT_TRUE(g->IsBroken());
        // The batch closes at the end of each round, so the redraw is finished before the pixels
        // are compared below.
        CWarViewBatch batch(&m);
        t.map->RedrawGate(g->GetCell().x, g->GetCell().y, g->GetDirection());
    }
    EXPECT_EQ(CWarViewGateMap::GetGatePicture((gate->GetDirection() + m.GetRotation()) & 3, true),
              PictureOf(static_cast<CVisualObject*>(gate->GetViewObject())))
        << "the broken gate is redrawn in place";
    EXPECT_NE(standing, boxOf(seen)) << "and shows so on the screen";
    m.ShowGateTargets();
    EXPECT_TRUE(ObjectsWith(surface.List(), kWarVoGateTargets).empty()) << "a broken gate is no target";
    // The selected unit is a local and goes away before the battle does.
    t.manager->SetSelectedButai(nullptr);
}

TEST(WarViewWorks, FencesWallsAndFiresFollowTheirCells)
{
    MarkerBattle v;
    CWarMapViewManager& m = v.Manager();
    CWarStructureList& works = v.map->GetStructureList();
    const CPoint fence(2, 3), wall(4, 4);
    const POINT scroll = v.scene->GetScrollPosition();
    // A post of the fence being built, on the cell's far side.
    const CPoint piece = m.GetCellPixel(fence.x, fence.y, false) + CPoint(34 - scroll.x, 2 - scroll.y);
    const long ground = v.surface.ClientIndex(piece.x, piece.y);
    works.OrderFence(fence, 0);
    works.OrderEarthWall(wall, 1);
    // Ordering a work changes the map's list only as far as this test relies on it; the full
    // redraw is what it counts on to give the new works their pieces.
    v.scene->RedrawVisible();
    CWarViewStructureMap* layer = static_cast<CWarViewStructureMap*>(m.FindLayer(RUNTIME_CLASS(CWarViewStructureMap)));
    ASSERT_NE(nullptr, layer);
    CWarViewStructure* building = layer->GetRecord(works.FindAt(fence));
    ASSERT_NE(nullptr, building);
    EXPECT_EQ(2967, PictureOf(building->pieces[0])) << "a fence being built";
    EXPECT_NE(ground, v.surface.ClientIndex(piece.x, piece.y)) << "and it shows on the cell";
    EXPECT_EQ(nullptr, building->pieces[1]);
    // The rear piece lies 3 above the cell's depth key and the front piece, once there, 16 above
    // it. Whatever lies between, such as the cursor at 9, is drawn in front of one and behind the
    // other.
    EXPECT_EQ(m.GetDepthKey(fence.x, fence.y) + 3, building->pieces[0]->GetLayer());
    EXPECT_EQ(fence, m.FindCellOfObject(building->pieces[0]));
    EXPECT_EQ(2914, PictureOf(layer->GetRecord(works.FindAt(wall))->pieces[0])) << "an earth wall";

    // Finished: the piece it has changes at once; the front piece comes with the next full redraw.
    works.OrderFence(fence, 0);
    v.map->RedrawStructure(fence);
    EXPECT_EQ(2966, PictureOf(building->pieces[0]));
    // Redrawing one structure repaints the pieces it already has and makes no new ones, so the
    // front piece is still missing here.
    EXPECT_EQ(nullptr, building->pieces[1]);
    v.scene->RedrawVisible();
    EXPECT_EQ(2966, PictureOf(building->pieces[0]));
    EXPECT_EQ(2968, PictureOf(building->pieces[1]));
    EXPECT_EQ(m.GetDepthKey(fence.x, fence.y) + 16, building->pieces[1]->GetLayer());

    // Fire on one cell: an animated flame there and nowhere else.
    CWarViewFireArea* fire = static_cast<CWarViewFireArea*>(m.FindLayer(RUNTIME_CLASS(CWarViewFireArea)));
    ASSERT_NE(nullptr, fire);
    // The flame's corner is at (24, -8) from the cell's pixel, so this point at (48, 26) lies 24
    // across and 34 down inside its picture.
    const CPoint flameAt = m.GetCellPixel(5, 1, true) + CPoint(48 - scroll.x, 26 - scroll.y);
    const long unburnt = v.surface.ClientIndex(flameAt.x, flameAt.y);
    // Setting the flag marks the cell on the map; ShowFireArea then brings the flames in line with
    // the flags. The inner block closes the batch before the pixel is read.
    v.map->SetBurning(CPoint(5, 1), 1);
    {
        CWarViewBatch batch(&m);
        m.ShowFireArea();
    }
    EXPECT_NE(unburnt, v.surface.ClientIndex(flameAt.x, flameAt.y)) << "the flame is on screen";
    ASSERT_EQ(1u, ObjectsWith(v.surface.List(), kWarVoFire).size());
    CVisualObject* flame = fire->GetFire(5, 1);
    ASSERT_NE(nullptr, flame);
    EXPECT_EQ(2917, PictureOf(flame));
    EXPECT_EQ(3, static_cast<CAnimationVO*>(flame)->GetFrameCount());
    EXPECT_EQ(m.GetCellPixel(5, 1, true) + CPoint(24, -8), CPoint(flame->GetX(), flame->GetY()));
    EXPECT_EQ(CPoint(5, 1), m.FindCellOfObject(flame));
    // Putting the fire out takes the same two steps. The pixel must return to exactly its earlier
    // value, which shows that the ground under the flame was repainted and not just the object
    // removed.
    v.map->SetBurning(CPoint(5, 1), 0);
    {
        CWarViewBatch batch(&m);
        m.ShowFireArea();
    }
    EXPECT_EQ(unburnt, v.surface.ClientIndex(flameAt.x, flameAt.y));
    EXPECT_TRUE(ObjectsWith(v.surface.List(), kWarVoFire).empty()) << "the fire went out";
}

TEST(WarViewWorks, AFireOutOfViewHasNoObjectUntilItComesIntoView)
{
    // The larger field is needed here, so that the corner cell can lie outside an 800 by 600
    // window centred on (12, 12).
    MarkerBattle v(2);
    CWarMapViewManager& m = v.Manager();
    CWarViewFireArea* fire = static_cast<CWarViewFireArea*>(m.FindLayer(RUNTIME_CLASS(CWarViewFireArea)));
    v.scene->CenterOnCell(CPoint(12, 12));
    v.map->SetBurning(CPoint(0, 0), 1);
    m.ShowFireArea();
    EXPECT_EQ(nullptr, fire->GetFire(0, 0)) << "the top corner is far out of view";
    v.scene->CenterOnCell(CPoint(0, 0));
    // The burning flag was set while the cell was out of view and is still there, so showing the
    // area again is enough to create the flame.
    m.ShowFireArea();
    EXPECT_NE(nullptr, fire->GetFire(0, 0));
}

TEST(WarViewAreas, TheAttackAreaMarksCloseAndShotReachAndBlinksTheAimedCell)
{
    MarkerBattle v;
    CWarMapViewManager& m = v.Manager();
    // The three cells stand for the cases the layer must tell apart: close combat, 2 | 4 = 6 for
    // two kinds of shot at once, and a long shot alone. With -1 every kind is asked for, so all
    // three are marked.
    ReachTestButai* unit = v.Add(0, CPoint(3, 3));
    unit->bits[WarMarkerKey(3, 2)] = 1;       // normal attack
    unit->bits[WarMarkerKey(5, 3)] = 2 | 4;   // bow and gun only
    unit->bits[WarMarkerKey(1, 1)] = 32;      // cannon only
    v.battle.manager->SetSelectedButai(unit);
    m.ShowAttackArea(v.scene->GetMapRect(), -1);
    CWarViewAttackArea* area = static_cast<CWarViewAttackArea*>(m.FindLayer(RUNTIME_CLASS(CWarViewAttackArea)));
    ASSERT_NE(nullptr, area);
    EXPECT_EQ(3u, ObjectsWith(v.surface.List(), kWarVoAttackArea).size());
    EXPECT_EQ(2913, PictureOf(area->GetMarker(CPoint(3, 2))));
    EXPECT_EQ(2937, PictureOf(area->GetMarker(CPoint(5, 3))));
    EXPECT_EQ(m.GetCellPixel(3, 2, true) + CPoint(36, -24),
              CPoint(area->GetMarker(CPoint(3, 2))->GetX(), area->GetMarker(CPoint(3, 2))->GetY()));
    EXPECT_EQ(CPoint(5, 3), m.FindCellOfObject(area->GetMarker(CPoint(5, 3))));

    m.HighlightAttackCell(CPoint(5, 3));
    // An aimed marker shows the picture one below its plain one: 2936 for 2937 on a shot cell,
    // 2912 for 2913 on a close one.
    EXPECT_EQ(2936, PictureOf(area->GetMarker(CPoint(5, 3))));
    EXPECT_EQ(2, area->GetMarker(CPoint(5, 3))->GetFrameCount());
    m.HighlightAttackCell(CPoint(5, 3));
    EXPECT_EQ(area->GetMarker(CPoint(5, 3)), area->GetHighlighted()) << "the same cell stays aimed";
    m.HighlightAttackCell(CPoint(3, 2));
    EXPECT_EQ(2937, PictureOf(area->GetMarker(CPoint(5, 3)))) << "the old aim goes back";
    EXPECT_EQ(2912, PictureOf(area->GetMarker(CPoint(3, 2))));
    // This cell has no marker. The old aim is still taken back, and nothing is highlighted
    // afterwards.
    m.HighlightAttackCell(CPoint(0, 6));
    EXPECT_EQ(2913, PictureOf(area->GetMarker(CPoint(3, 2))));
    EXPECT_EQ(nullptr, area->GetHighlighted());

    // Only the kinds asked for; a turn redraws without the aim.
    m.HideAttackArea();
    EXPECT_TRUE(ObjectsWith(v.surface.List(), kWarVoAttackArea).empty());
    EXPECT_EQ(nullptr, m.FindLayer(RUNTIME_CLASS(CWarViewAttackArea)));
    // Here the mask names the kinds wanted, the reverse of GetAttackPointBits. 89 contains bit 1
    // but not 2, 4 or 32, so 1 & 89 = 1 keeps (3, 2), while 6 & 89 and 32 & 89 are 0 and drop the
    // other two cells.
    m.ShowAttackArea(v.scene->GetMapRect(), 89);
    EXPECT_EQ(1u, ObjectsWith(v.surface.List(), kWarVoAttackArea).size()) << "close combat only";
    m.HighlightAttackCell(CPoint(3, 2));
    v.scene->Rotate(1);
    // Hiding the area removed its layer from the manager, so the earlier pointer is no longer
    // usable and the new layer has to be looked up.
    area = static_cast<CWarViewAttackArea*>(m.FindLayer(RUNTIME_CLASS(CWarViewAttackArea)));
    EXPECT_EQ(nullptr, area->GetHighlighted());
    EXPECT_EQ(2913, PictureOf(area->GetMarker(CPoint(3, 2))));

    // The reach of a unit clicked on: every reached cell but its own.
    unit->bits[WarMarkerKey(3, 3)] = 1;
    EXPECT_EQ(1, m.ShowReachArea(unit));
    const std::vector<CVisualObject*> reach = ObjectsWith(v.surface.List(), kWarVoReachArea);
    ASSERT_EQ(3u, reach.size());
    for (CVisualObject* o : reach)
        EXPECT_EQ(2916, PictureOf(o));
    EXPECT_EQ(1, m.HideReachArea());
    EXPECT_EQ(0, m.HideReachArea()) << "nothing left to take away";
    v.battle.manager->SetSelectedButai(nullptr);
}

TEST(WarViewAreas, PicturesOfTilesOutlinesPlacementAndTheCommandMark)
{
    EXPECT_EQ(2950, CWarViewDirectMap::GetTilePicture(0, 0));
    EXPECT_EQ(2982, CWarViewDirectMap::GetTilePicture(1, 3));
    EXPECT_EQ(-1, CWarViewDirectMap::GetTilePicture(0, 4)) << "no leader of that number";
    // Even ways are the straight ones and odd ways the slanted ones, counted clockwise from y - 1.
    // A slant needs only both parts to be nonzero: (2, -1) is way 1. Each turn of the view adds 2,
    // so (0, -3) goes from way 0 to 6 after three turns.
    struct Case {
        int dx, dy, rotation, way;
    } ways[] = {{0, -3, 0, 0}, {2, -1, 0, 1}, {3, 0, 0, 2}, {1, 2, 0, 3}, {0, 3, 0, 4}, {-1, 2, 0, 5},
                {-3, 0, 0, 6}, {-2, -1, 0, 7}, {0, -3, 1, 2}, {0, -3, 2, 4}, {0, -3, 3, 6}};
    for (const Case& c : ways)
        EXPECT_EQ(c.way, CWarViewMeireiArea::GetOutlineDirection(c.dx, c.dy, c.rotation))
            << c.dx << "," << c.dy << " turned " << c.rotation;
    // Facing and rotation are added and wrapped: facing 0 turned once gives the picture of facing
    // 1, and facing 3 turned once that of facing 0. Facing 4 is a case of its own with picture
    // 2919.
    struct Place {
        int facing, rotation, picture;
    } places[] = {{0, 0, 2923}, {1, 0, 2922}, {2, 0, 2920}, {3, 0, 2921}, {0, 1, 2922}, {3, 1, 2923}, {4, 0, 2919}};
    for (const Place& p : places)
        EXPECT_EQ(p.picture, CWarViewPlaceMap::GetPlacePicture(p.facing, p.rotation));

    MarkerBattle v;
    CWarMapViewManager& m = v.Manager();
    ReachTestButai* own = v.Add(0, CPoint(2, 2));
    ReachTestButai* enemy = v.Add(1, CPoint(4, 4));
    // Each mark is taken away before the next unit is marked, so exactly one is found each time.
    // Army 0 gets the picture for the own side and army 1 the other.
    for (ReachTestButai* unit : {own, enemy}) {
        ASSERT_EQ(1, m.ShowCommandButai(unit));
        const std::vector<CVisualObject*> marks = ObjectsWith(v.surface.List(), kWarVoCommandMark);
        ASSERT_EQ(1u, marks.size());
        EXPECT_EQ(unit == own ? 2939 : 2965, PictureOf(marks[0]));
        EXPECT_EQ(m.GetCellPixel(unit->GetCell().x, unit->GetCell().y, true) + CPoint(0, -48),
                  CPoint(marks[0]->GetX(), marks[0]->GetY()));
        m.HideCommandButai();
        EXPECT_TRUE(ObjectsWith(v.surface.List(), kWarVoCommandMark).empty());
    }
}

TEST(WarViewAreas, SelectionMarkersBlinkFasterUnderThePointer)
{
    MarkerBattle v;
    CWarMapViewManager& m = v.Manager();
    CWarPointList cells;
    cells.AddTail(CPoint(1, 1));
    cells.AddTail(CPoint(5, 5));
    // The caller chooses the picture; the layer makes one marker for each cell in the list.
    m.ShowSelectButai(cells, 2959);
    CWarViewSelectButai* layer = static_cast<CWarViewSelectButai*>(m.FindLayer(RUNTIME_CLASS(CWarViewSelectButai)));
    ASSERT_NE(nullptr, layer);
    ASSERT_EQ(2u, ObjectsWith(v.surface.List(), kWarVoSelect).size());
    CAnimationVO* first = layer->GetMarker(CPoint(1, 1));
    EXPECT_EQ(2959, PictureOf(first));
    EXPECT_EQ(2, first->GetFrameCount());
    EXPECT_EQ(CPoint(1, 1), m.FindCellOfObject(first));
    m.HighlightSelectButai(CPoint(1, 1));
    // The aimed marker changes frames every 100 instead of every 1000. Aiming at another listed
    // cell slows the first one down again, and aiming at a cell not in the list, as with (3, 3)
    // below, leaves none highlighted.
    EXPECT_EQ(100u, first->GetInterval());
    m.HighlightSelectButai(CPoint(5, 5));
    EXPECT_EQ(1000u, first->GetInterval());
    EXPECT_EQ(100u, layer->GetMarker(CPoint(5, 5))->GetInterval());
    m.HighlightSelectButai(CPoint(3, 3));
    EXPECT_EQ(nullptr, layer->GetHighlighted());
    m.HideSelectButai();
    EXPECT_TRUE(ObjectsWith(v.surface.List(), kWarVoSelect).empty());
}

TEST(WarViewArrows, TheAllowedDirectionsTurnWithTheViewAndThePointersQuadrantStandsOut)
{
    MarkerBattle v;
    CWarMapViewManager& m = v.Manager();
    ReachTestButai* unit = v.Add(0, CPoint(3, 3));
    v.battle.manager->SetSelectedButai(unit);
    // The allowed directions are passed below as 5, which is bits 0 and 2. Their places on the
    // screen are direction plus rotation: 0 and 2 unturned, 1 and 3 after one turn.
    struct Case {
        int rotation;
        std::set<int> screens;
    } cases[] = {{0, {0, 2}}, {1, {1, 3}}};
    for (const Case& c : cases) {
        while (m.GetRotation() != c.rotation)
            v.scene->Rotate(1);
        // The huge pointer coordinates stand for a pointer that is nowhere near the unit, so every
        // arrow must start out plain.
        m.ShowDirectionArrows(v.surface.List(), v.scene->GetMapRect(), 0x7FFFFFFF, 0x7FFFFFFF, 5);
        CWarViewDirectionMap* arrows =
            static_cast<CWarViewDirectionMap*>(m.FindLayer(RUNTIME_CLASS(CWarViewDirectionMap)));
        ASSERT_NE(nullptr, arrows);
        const CPoint top = m.GetCellTop(3, 3, true);
        for (int s = 0; s < 4; ++s) {
            CVisualObject* arrow = arrows->GetArrow(s);
            // Checks both ways: an allowed direction must have its arrow and a forbidden one must
            // have none. Only then is the missing arrow skipped.
            ASSERT_EQ(c.screens.count(s) == 1, arrow != nullptr) << "rotation " << c.rotation << " screen " << s;
            if (!arrow)
                continue;
            EXPECT_EQ(CWarViewDirectionMap::GetArrowPicture(s, false), PictureOf(arrow)) << "all plain at first";
            EXPECT_EQ(top + CWarViewDirectionMap::GetArrowOffset(s), CPoint(arrow->GetX(), arrow->GetY()));
            EXPECT_EQ(kWarDepthArrows, arrow->GetLayer());
        }
        // The pointer in each shown arrow's quadrant in turn: that arrow alone stands out.
        static const CPoint kQuadrant[4] = {CPoint(20, -20), CPoint(20, 20), CPoint(-20, 20), CPoint(-20, -20)};
        for (int s : c.screens) {
            m.UpdateDirectionArrows(top.x + kQuadrant[s].x, top.y + kQuadrant[s].y);
            EXPECT_EQ(s, arrows->GetHighlighted());
            // Every shown arrow is checked for each pointer position, so an arrow left standing
            // out from the round before is noticed.
            for (int other : c.screens)
                EXPECT_EQ(CWarViewDirectionMap::GetArrowPicture(other, other == s), PictureOf(arrows->GetArrow(other)))
                    << "rotation " << c.rotation << " pointer " << s << " arrow " << other;
        }
        m.HideDirectionArrows(v.surface.List());
        EXPECT_TRUE(ObjectsWith(v.surface.List(), kWarVoArrows).empty());
        EXPECT_EQ(nullptr, m.FindLayer(RUNTIME_CLASS(CWarViewDirectionMap)));
    }
    v.battle.manager->SetSelectedButai(nullptr);
}

TEST(WarViewPointer, TheCursorFollowsThePointerCellByCellAndTheNameShowsOverAUnit)
{
    MarkerBattle v;
    CWarMapViewManager& m = v.Manager();
    ReachTestButai* unit = v.Add(0, CPoint(3, 3));
    CWarViewCursor* cursor = static_cast<CWarViewCursor*>(m.FindLayer(RUNTIME_CLASS(CWarViewCursor)));
    ASSERT_NE(nullptr, cursor);
    const CPoint empty(1, 4);
    // The returned cell shows that the window position was mapped back through the scroll offset
    // correctly; ClientOf makes the opposite conversion.
    EXPECT_EQ(empty, v.scene->TrackPointer(v.ClientOf(empty)));
    CAnimationVO* shown = cursor->GetCursor();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(2987, PictureOf(shown));
    EXPECT_EQ(3, shown->GetFrameCount());
    EXPECT_EQ(m.GetCellPixel(empty.x, empty.y, true), CPoint(shown->GetX(), shown->GetY()));
    EXPECT_EQ(m.GetDepthKey(empty.x, empty.y) + 9, shown->GetLayer());
    EXPECT_EQ(kWarVoCursor, shown->GetFlags());
    EXPECT_TRUE(ObjectsWith(v.surface.List(), kWarVoToolTip).empty()) << "no unit, no name";
    // Moving five right and two down stays on the same cell, so even the picture object must be
    // the same one afterwards.
    CDIB* picture = shown->GetPicture();
    v.scene->TrackPointer(v.ClientOf(empty) + CPoint(5, 2));
    EXPECT_EQ(picture, shown->GetPicture()) << "within the cell nothing changes";
    // The window's corner lies outside the field, and tracking it must not move the cursor from
    // its last cell.
    v.scene->TrackPointer(CPoint(2, 2));
    EXPECT_EQ(m.GetCellPixel(empty.x, empty.y, true), CPoint(shown->GetX(), shown->GetY())) << "off the map it stays";

    // Over the unit: the cursor moves there and the name is drawn above it.
    const CPoint over = v.ClientOf(CPoint(3, 3));
    const POINT scroll = v.scene->GetScrollPosition();
    const CPoint tip = m.GetCellPixel(3, 3, true) + CPoint(24, -64);
    // Copies the 40 by 12 pixels at the corner where the name will appear. It is taken before the
    // pointer reaches the unit and again after, since the object alone would not prove that the
    // text was painted.
    auto tipPixels = [&] {
        std::vector<long> out;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 40; ++x)
                out.push_back(v.surface.ClientIndex(tip.x - scroll.x + x, tip.y - scroll.y + y));
        return out;
    };
    const std::vector<long> before = tipPixels();
    EXPECT_EQ(CPoint(3, 3), v.scene->TrackPointer(over));
    EXPECT_EQ(shown, cursor->GetCursor()) << "the same cursor moved";
    EXPECT_EQ(m.GetCellPixel(3, 3, true), CPoint(shown->GetX(), shown->GetY()));
    const std::vector<CVisualObject*> names = ObjectsWith(v.surface.List(), kWarVoToolTip);
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ(tip, CPoint(names[0]->GetX(), names[0]->GetY()));
    EXPECT_EQ(kWarDepthToolTip, names[0]->GetLayer());
    EXPECT_EQ(unit, v.scene->GetToolTipButai());
    EXPECT_NE(before, tipPixels()) << "the name is on screen";
    // A small move over the same unit must keep the very same name object, not replace it with a
    // new one.
    v.scene->TrackPointer(over + CPoint(3, 3));
    EXPECT_EQ(names[0], ObjectsWith(v.surface.List(), kWarVoToolTip).front()) << "it stays over the same unit";
    v.scene->TrackPointer(v.ClientOf(empty));
    EXPECT_TRUE(ObjectsWith(v.surface.List(), kWarVoToolTip).empty()) << "gone over an empty cell";

    EXPECT_EQ(1, m.HideCursor());
    EXPECT_TRUE(ObjectsWith(v.surface.List(), kWarVoCursor).empty());
    // Hiding removes the cursor's object but not its memory of the cell the pointer was last
    // tracked to.
    EXPECT_EQ(empty, cursor->GetCellShown()) << "the cell is kept";
}

TEST(WarEffects, ArcsRiseToTheirHeightMidwayAndArrowsPointAlongTheirWay)
{
    // Rows run clockwise from up: right is 4, down 8 and left 12. A zero step counts as up. The
    // two upward slants give 1 and 13, not the 2 and 14 of an even division of the circle, so
    // these values cannot be worked out from the angle alone.
    struct Rows {
        CPoint d;
        int row;
    } rows[] = {{CPoint(0, -5), 0}, {CPoint(0, 0), 0}, {CPoint(0, 5), 8}, {CPoint(5, 0), 4},
                {CPoint(-5, 0), 12}, {CPoint(5, 5), 6}, {CPoint(-5, -5), 13}, {CPoint(5, -5), 1}};
    for (const Rows& r : rows)
        EXPECT_EQ(r.row, CWarArrowAnimVO::GetDirection(CPoint(10, 10), CPoint(10, 10) + r.d)) << r.d.x << "," << r.d.y;

    CWarArrowAnimVO arrow;
    arrow.Start(-1, CPoint(100, 200), CPoint(10, 0), 8, 16, 1);
    EXPECT_EQ(0, arrow.GetLift(0));
    EXPECT_EQ(48, arrow.GetLift(4));
    EXPECT_EQ(0, arrow.GetLift(8));
    // Step 4 is 100 + 4 * 10 = 140 across. The height stays at 200 apart from the lift of 48 at
    // that step, which gives 152.
    EXPECT_EQ(CPoint(140, 200 - 48), arrow.GetStepPoint(4));
    CWarTaihouAnimVO shell;
    EXPECT_EQ(1, shell.Start(-1, CPoint(0, 0), CPoint(4, 4), 10)) << "without a picture it still flies";
    EXPECT_EQ(96, shell.GetLift(5));
    EXPECT_EQ(1302, shell.GetLayer());

    // Each tick is one step; the arrow never shows its last point and then ends.
    int phase = 0, layer = 0;
    POINT at = {0, 0};
    std::vector<int> xs;
    while (arrow.Advance(phase, at, layer, 1))
        xs.push_back(at.x);
    // Eight steps show points 0 to 7. The point at 180, where the arrow would land, only ends the
    // flight.
    EXPECT_EQ((std::vector<int>{100, 110, 120, 130, 140, 150, 160, 170}), xs);
    int steps = 0;
    while (shell.Advance(phase, at, layer, 1))
        ++steps;
    EXPECT_EQ(10, steps);

    CWarArrowAnimVO single;
    // With one step there is no lift at either end, so the next point is straight above the start
    // and the row is 0. The second call already ends the flight.
    single.Start(-1, CPoint(0, 0), CPoint(0, -3), 1, 16, 1);
    EXPECT_TRUE(single.Advance(phase, at, layer, 1));
    EXPECT_EQ(0, phase) << "facing its next point, up";
    EXPECT_FALSE(single.Advance(phase, at, layer, 1));

    CWarCountAnimVO strip(1);
    strip.SetFrameGrid(1, 4);
    std::vector<int> frames;
    // The variable is shared with the flights above and must be 0 again, because the strip goes on
    // from the phase it is given.
    phase = 0;
    while (strip.Advance(phase, at, layer, 1))
        frames.push_back(phase);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), frames) << "frame 0 first, then once through, not again";
    EXPECT_EQ(1, strip.GetRepeatsDone());
}

TEST(WarEffects, ABowShotFliesItsArrowAndACannonShellEndsInABlast)
{
    MarkerBattle v;
    ManualClock clock;
    clock.RunOnReading(1);
    ReachTestButai* archer = v.Add(0, CPoint(1, 1), 2);
    ReachTestButai* target = v.Add(1, CPoint(4, 4));
    // The points form a set, so an arrow that stood still would count as one however many ticks it
    // lasted.
    struct Seen {
        std::set<std::pair<int, int>> arrowPoints;
        bool arrow = false, shell = false, blast = false;
    };
    // Plays one attack from its first tick to its end. Each call has its own record of what was
    // seen, so nothing from the bow shot carries over into the checks on the cannon.
    auto play = [&](int kind) {
        Seen seen;
        CWarAttackAnimation a;
        a.kind = kind;
        a.striker = archer;
        a.struck = target;
        a.cell = target->GetCell();
        for (a.tick = 0; a.tick < 100000; ++a.tick) {
            // A result of 0 means the drawing is over. The loop then stops with the tick below its
            // limit, which is what the check after it looks at.
            if (!v.scene->StepAttackAnimation(a))
                break;
            // The step only sets the attack's drawing going; time has to move and the scene has to
            // idle for the flying objects to advance.
            clock.Advance(10);
            v.scene->OnIdle();
            // Effects leave this list when they end, so it is searched on every tick and what was
            // seen is remembered.
            const CPtrList& animations = v.surface.List().GetAnimations();
            for (POSITION pos = animations.GetHeadPosition(); pos;) {
                // The list holds untyped pointers. They must become CObject pointers first, since
                // dynamic_cast needs a class with virtual functions to start from.
                CObject* o = static_cast<CObject*>(animations.GetNext(pos));
                if (CWarArrowAnimVO* arrow = dynamic_cast<CWarArrowAnimVO*>(o)) {
                    seen.arrow = true;
                    seen.arrowPoints.insert({arrow->GetX(), arrow->GetY()});
                }
                seen.shell = seen.shell || dynamic_cast<CWarTaihouAnimVO*>(o);
                // Count animations may be used for more than one effect, so the blast is
                // recognised by its picture number as well as its type.
                if (CWarCountAnimVO* strip = dynamic_cast<CWarCountAnimVO*>(o))
                    seen.blast = seen.blast || PictureOf(strip) == 3329;
            }
        }
        EXPECT_LT(a.tick, 100000) << "the drawing ends";
        return seen;
    };
    const Seen shot = play(kPatternYumi);
    EXPECT_TRUE(shot.arrow);
    EXPECT_GE(shot.arrowPoints.size(), 3u) << "the arrow moved along its arc";
    // The same two units fight again in the cannon attack, so neither may still be playing its
    // action from the bow shot.
    EXPECT_FALSE(v.Drawn(archer)->GetSprite()->IsActionPlaying()) << "both actions ended";
    EXPECT_FALSE(v.Drawn(target)->GetSprite()->IsActionPlaying());
    const Seen cannon = play(kPatternTaihou);
    EXPECT_TRUE(cannon.shell);
    EXPECT_TRUE(cannon.blast) << "the shell lands in a blast on dry ground";
    EXPECT_FALSE(cannon.arrow);
}

TEST(WarViewAreas, TheMovementAreaMarksExactlyTheCellsTheRouteSearchReached)
{
    MarkerBattle v;
    CWarMapViewManager& m = v.Manager();
    ReachTestButai* unit = v.Add(0, CPoint(3, 3));
    v.battle.manager->SetSelectedButai(unit);
    // The route search comes first: the movement area marks the cells that the map holds as
    // reached, and the test then asks the map the same question cell by cell.
    v.map->ComputeReach(3, 3);
    m.ShowMoveArea(v.surface.List(), v.scene->GetMapRect());
    std::set<std::pair<int, int>> marked, reached;
    for (CVisualObject* o : ObjectsWith(v.surface.List(), kWarVoMoveArea)) {
        EXPECT_EQ(2938, PictureOf(o));
        // These objects do not answer with a cell when asked, so each is matched to its cell by
        // comparing pixel positions over the whole 7 by 7 field.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                if (m.GetCellPixel(x, y, true) == CPoint(o->GetX(), o->GetY()))
                    marked.insert({x, y});
    }
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (v.map->IsInReach(x, y))
                reached.insert({x, y});
    EXPECT_FALSE(reached.empty());
    EXPECT_LT(reached.size(), 49u) << "the allowance ends somewhere";
    EXPECT_EQ(reached, marked);
    EXPECT_EQ(CPoint(-1, -1), m.FindCellOfObject(ObjectsWith(v.surface.List(), kWarVoMoveArea).front()))
        << "the pointer passes through the movement area";
    m.HideMoveArea(v.surface.List());
    EXPECT_TRUE(ObjectsWith(v.surface.List(), kWarVoMoveArea).empty());
    v.battle.manager->SetSelectedButai(nullptr);
}

TEST(WarViewAreas, TheCommandersRangeIsOutlinedAtExactlyItsReachOnTheLargeField)
{
    SamplePictureManager pictures;
    ASSERT_TRUE(pictures.IsReady());
    CorpsBattle t(120, 2, false);
    ASSERT_TRUE(t.SetUpBattle(t.Corps(0, 3, 10, 5), t.Corps(1, 3, 11, 6), false));
    t.SortieAll();
    CWarShushouButai* chief = t.Army(0)->GetShushou();
    ASSERT_NE(nullptr, chief);
    // Placed away from the edges, so that the outline can close on all four sides around the
    // commander.
    chief->Place(t.Army(0), 12, 12);
    const int reach = chief->GetReach();
    ASSERT_GE(reach, 3);
    BattleMemorySurface surface(2400, 1328);
    CWarViewScene scene(surface, surface.List(), surface);
    t.manager->Start(0, nullptr, &scene);
    scene.Attach(t.map, nullptr);
    CWarMapViewManager& m = *scene.GetLayerManager();
    ASSERT_NE(nullptr, m.FindLayer(RUNTIME_CLASS(CWarViewMeireiArea))) << "the large field has the outline";
    m.ShowMeireiAreas(scene.GetMapRect());
    const std::vector<CVisualObject*> outline = ObjectsWith(surface.List(), kWarVoRange0);
    // The cells at one distance, counted in steps along x and y, form a diamond of four times that
    // distance. A reach of 3 gives 12 cells.
    EXPECT_EQ(static_cast<size_t>(4 * reach), outline.size()) << "every cell at the reach, none nearer";
    const CPoint north = m.GetCellPixel(12, 12 - reach, true);
    int straight = 0;
    // Only the cell straight toward y - 1 has its picture and depth checked; counting the hits
    // makes sure that exactly one object lies there.
    for (CVisualObject* o : outline)
        if (CPoint(o->GetX(), o->GetY()) == north) {
            ++straight;
            EXPECT_EQ(2941, PictureOf(o)) << "straight toward y - 1";
            EXPECT_EQ(m.GetDepthKey(12, 12 - reach) + 7, o->GetLayer());
        }
    EXPECT_EQ(1, straight);
    m.HideCommandRange(0);
    EXPECT_TRUE(ObjectsWith(surface.List(), kWarVoRange0).empty());
}

namespace {
// A commander-in-chief leading a formation of the given kind and facing.
class LeaderTestButai : public ReachTestButai {
public:
    // The unit owns its formation mask and turns it once, here. GetJinkei hands out a plain
    // pointer that is good only while the unit lives.
    LeaderTestButai(CWarGundan* army, CPoint cell, int kind, int facing, bool chief)
        : ReachTestButai(army, cell), m_mask(CreateWarAreaMask(kind)), m_chief(chief)
    {
        m_mask->SetFacing(facing);
    }
    CWarAreaMask* GetJinkei() const override { return m_mask.get(); }
    bool IsShushou() const override { return m_chief; }

private:
    std::unique_ptr<CWarAreaMask> m_mask;
    bool m_chief;
};
}  // namespace

TEST(WarViewAreas, ThePlacementPreviewShowsTheFormationTurnedAroundTheChosenCell)
{
    MarkerBattle v(1, 1248, 752);
    CWarMapViewManager& m = v.Manager();
    CWarGundan* army = v.battle.manager->GetGundan(0);
    for (int facing = 0; facing < 4; ++facing) {
        // The leader is not on the field yet, so its own cell is no help and the preview has to be
        // laid out around the target passed in.
        LeaderTestButai leader(army, CPoint(-1, -1), 1, facing, true);
        const CPoint target(6, 6);
        ASSERT_EQ(1, m.ShowPlaceDirect(&leader, target));
        std::set<std::pair<int, int>> marked, expected;
        for (CVisualObject* o : ObjectsWith(v.surface.List(), kWarVoPlacePreview)) {
            EXPECT_EQ(2950, PictureOf(o)) << "the commander-in-chief's tile";
            for (int y = 0; y < 13; ++y)
                for (int x = 0; x < 13; ++x)
                    if (m.GetCellPixel(x, y, true) == CPoint(o->GetX(), o->GetY()))
                        marked.insert({x, y});
        }
        // The expected cells come from the formation mask itself, gathered around a plain unit
        // standing on the target. The test thus compares the preview with the rule used for the
        // formation, not with a fixed list of cells.
        TestButai there(army, target);
        CWarPointList cells;
        leader.GetJinkei()->CollectCells(cells, &there);
        for (POSITION pos = cells.GetHeadPosition(); pos;) {
            const CPoint c = cells.GetNext(pos);
            expected.insert({c.x, c.y});
        }
        EXPECT_EQ(expected, marked) << "facing " << facing;
        // Taken away before the next facing, so that its tiles do not mix with those of the turned
        // formation.
        m.HidePlaceDirect();
        EXPECT_TRUE(ObjectsWith(v.surface.List(), kWarVoPlacePreview).empty());
    }
    // This unit has a formation mask just like the leader with facing 0. Only its answer to
    // IsShushou differs, so that alone must keep the preview empty.
    LeaderTestButai plain(army, CPoint(-1, -1), 1, 0, false);
    m.ShowPlaceDirect(&plain, CPoint(6, 6));
    EXPECT_TRUE(ObjectsWith(v.surface.List(), kWarVoPlacePreview).empty()) << "a unit that leads nobody marks nothing";
    m.HidePlaceDirect();
}
