/*
 * Draws the overlays of the battle map: gates, fences, fire, attack and movement cells, command
 * ranges, deployment cells, the cursor, arrows and unit labels. Layer classes turn battle state
 * into visual objects in a CVisualObjectList, tagged with a kWarVo flag, and several remember the
 * created pointers so a hit object can be traced back to its cell or gate, or be highlighted
 * later. The CWarMapViewManager operations at the end find layers by runtime class, add temporary
 * ones and remove objects by flag. Remembered pointers do not own the objects, so they have to be
 * dropped once those objects are gone.
 */
#include "battle/flow/WarViewMarkers.h"

#include "battle/flow/WarViewScene.h"
#include "battle/model/WarAreaMask.h"
#include "battle/model/WarBase.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarGate.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "framework/VOSurface.h"
#include "messages/MessageDIB.h"
#include "messages/MessagePictureFactory.h"
#include "runtime/AnimationVO.h"
#include "runtime/GraphicManager.h"

#include <cstdlib>

// The manager looks layers up through RUNTIME_CLASS and then uses static_cast, so a layer class
// needs its own entry here. Without one it would be matched under the wrong class or fail to
// build.
IMPLEMENT_DYNAMIC(CWarViewGateMap, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewGateTargetMap, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewStructure, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewStructureMap, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewFireArea, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewAttackArea, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewReachAttackArea, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewMoveAreaMap, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewDirectMap, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewMeireiArea, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewPlaceMap, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewPlaceDirect, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewSelectButai, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewCursor, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewDirectionMap, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewCommandButai, CWarViewCompositionMap)
IMPLEMENT_DYNAMIC(CWarViewToolTip, CWarViewCompositionMap)

namespace {
// A stored pointer position with this value in both coordinates means that there is no pointer.
// PointerQuadrant also returns it as "no quadrant", which works because it fails the 0 to 3 range
// tests in Update.
const int kNoMarkerPointer = 0x7FFFFFFF;

// Tests Exists before Get, so drawing without a battle manager yields null, and the layers that
// need one then draw nothing.
CWarManager* MarkerManager() { return CWarManager::Exists() ? CWarManager::Get() : nullptr; }

CWarButai* MarkerSelected()
{
    CWarManager* manager = MarkerManager();
    return manager ? manager->GetSelectedButai() : nullptr;
}

// Detaches the picture first and releases it afterwards, so the object does not keep a pointer to
// a released picture. Accepts a null object and an object without a picture. Callers set the new
// picture afterwards.
void DeleteMarkerPicture(CVisualObject* object)
{
    if (CDIB* old = object ? object->DetachPicture() : nullptr)
        old->Release();
}
}  // namespace

// --- the marker table ---------------------------------------------------------------

CVisualObject* CWarMarkerTable::Get(CPoint cell) const
{
    const auto it = m_cells.find(WarMarkerKey(cell.x, cell.y));
    return it == m_cells.end() ? nullptr : it->second;
}

// Looks up the marker and drops its entry in one step. The caller gets the pointer and decides
// what happens to the object; the table deletes nothing.
CVisualObject* CWarMarkerTable::Take(CPoint cell)
{
    const auto it = m_cells.find(WarMarkerKey(cell.x, cell.y));
    if (it == m_cells.end())
        return nullptr;
    // The pointer has to be read before the erase, which invalidates the iterator.
    CVisualObject* object = it->second;
    m_cells.erase(it);
    return object;
}

// Reverse lookup by a linear scan, because the table is keyed by cell. The cell is rebuilt from
// the key, and (-1, -1) means the object is null or not in this table.
CPoint CWarMarkerTable::FindCell(const CVisualObject* object) const
{
    if (!object)
        return CPoint(-1, -1);
    for (const auto& entry : m_cells)
        if (entry.second == object)
            return WarMarkerCell(entry.first);
    return CPoint(-1, -1);
}

// --- gates ------------------------------------------------------------------------

int CWarViewGateMap::GetGatePicture(int s, bool broken)
{
    // Indexed by screen side, not map direction. A broken gate uses the picture four ids higher,
    // so side 1 gives 2480 when whole and 2484 when broken.
    static const int kGatePictures[4] = {2479, 2480, 2478, 2477};
    return kGatePictures[s & 3] + (broken ? 4 : 0);
}

CPoint CWarViewGateMap::GetGateOffset(int s)
{
    static const CPoint kGateOffsets[4] = {CPoint(48, -24), CPoint(48, 0), CPoint(0, 0), CPoint(0, -24)};
    return kGateOffsets[s & 3];
}

// Stores the created marker in the gate itself rather than in the layer. FindCell and UpdateGate
// read it back from there, and ForgetObjects has to clear it in the model.
void CWarViewGateMap::DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list)
{
    if (!m_gates)
        return;
    for (int i = 0; i < m_gates->GetCount(); ++i) {
        CWarGate* gate = m_gates->GetAt(i);
        const CPoint cell = gate->GetCell();
        // Adding the map rotation turns a map direction into a screen side, and the mask wraps it:
        // direction 3 at rotation 2 gives 5 & 3 = 1.
        const int s = (gate->GetDirection() + manager.GetRotation()) & 3;
        const CPoint p = manager.GetCellPixel(cell.x, cell.y, true) + GetGateOffset(s);
        // Screen sides 1 and 2 are the lower edges of the cell and use the front wall depth; sides
        // 0 and 3 are the upper edges and use the back wall depth.
        const int depth = manager.GetDepthKey(cell.x, cell.y) + (s == 1 || s == 2 ? kWarDepthFrontWall : kWarDepthBackWall);
        gate->SetViewObject(CreateMarker(list, GetGatePicture(s, gate->IsBroken() != 0), p.x, p.y, depth, kWarVoGates));
    }
}

CPoint CWarViewGateMap::FindCell(CWarMapViewManager& manager, CVisualObject* object)
{
    (void)manager;
    if (!object || !m_gates)
        return CPoint(-1, -1);
    for (int i = 0; i < m_gates->GetCount(); ++i)
        if (m_gates->GetAt(i)->GetViewObject() == object)
            return m_gates->GetAt(i)->GetCell();
    return CPoint(-1, -1);
}

void CWarViewGateMap::ForgetObjects()
{
    if (!m_gates)
        return;
    for (int i = 0; i < m_gates->GetCount(); ++i)
        m_gates->GetAt(i)->SetViewObject(nullptr);
}

// Swaps the picture of one gate in place, for instance after it breaks, without redrawing the
// layer. The side is a map direction, as stored in the gate, and is rotated only to choose the
// picture.
void CWarViewGateMap::UpdateGate(CWarMapViewManager& manager, int x, int y, int side)
{
    if (!m_gates)
        return;
    for (int i = 0; i < m_gates->GetCount(); ++i) {
        CWarGate* gate = m_gates->GetAt(i);
        if (gate->GetCell() != CPoint(x, y) || gate->GetDirection() != side)
            continue;
        CVisualObject* object = static_cast<CVisualObject*>(gate->GetViewObject());
        // A gate without a marker has nothing to update; DrawLayer picks the right picture when it
        // next creates one.
        if (!object)
            return;
        const int s = (side + manager.GetRotation()) & 3;
        DeleteMarkerPicture(object);
        if (CSprite* sprite = CreateGraphicSprite(GetGatePicture(s, gate->IsBroken() != 0)))
            object->SetPicture(sprite);
        return;
    }
}

// --- gate targets ---------------------------------------------------------------------

void CWarViewGateTargetMap::DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list)
{
    // The old pointers go first, so that directions without an intact gate, or an early return,
    // leave null entries and not markers from an earlier draw.
    ForgetObjects();
    CWarButai* unit = MarkerSelected();
    CWarMap* map = manager.GetMap();
    if (!unit || !map)
        return;
    // The cell is remembered because GetGateAt and Highlight look gates up around it later. They
    // therefore stay in step with the drawn markers even if the selection changes in between.
    m_cell = unit->GetCell();
    const CPoint base = manager.GetCellPixel(m_cell.x, m_cell.y, true);
    static const CPoint kTargetOffsets[4] = {CPoint(56, -60), CPoint(56, -26), CPoint(8, -26), CPoint(8, -60)};
    for (int i = 0; i < 4; ++i) {
        const CWarGate* gate = map->GetGateList().FindAt(m_cell, i);
        if (!gate || !gate->IsIntact())
            continue;
        // The screen side only positions the marker. The marker array is indexed by the map
        // direction i, which is also what FindAt expects in the later lookups.
        const int s = (i + manager.GetRotation()) & 3;
        m_markers[i] = CreateAnimatedMarker(list, 2964, base + kTargetOffsets[s], kWarDepthGateTargets,
                                            kWarVoGateTargets, 1, 1, 1000);
    }
}

void CWarViewGateTargetMap::ForgetObjects()
{
    for (CAnimationVO*& marker : m_markers)
        marker = nullptr;
    m_highlighted = nullptr;
}

// Turns a hit marker back into its gate: the index of the matching pointer is the map direction,
// which together with the remembered cell identifies the gate. The null test on the object matters
// because unused marker entries are null too and would match.
CWarGate* CWarViewGateTargetMap::GetGateAt(const CVisualObject* object) const
{
    const CWarMap* map = CWarMap::Get();
    if (!object || !map)
        return nullptr;
    for (int i = 0; i < 4; ++i)
        if (m_markers[i] == object)
            return map->GetGateList().FindAt(m_cell, i);
    return nullptr;
}

// Moves the highlight in one pass over the four directions, giving the new gate picture 2963 and
// the previous one its normal 2964 back. Passing null only removes the current highlight, since
// null entries are skipped and no gate can equal null.
void CWarViewGateTargetMap::Highlight(CWarGate* gate)
{
    const CWarMap* map = CWarMap::Get();
    if (gate == m_highlighted || !map)
        return;
    for (int i = 0; i < 4; ++i) {
        CWarGate* there = map->GetGateList().FindAt(m_cell, i);
        if (!there || !m_markers[i])
            continue;
        if (there == gate)
            SetAnimatedPicture(m_markers[i], 2963, 1, 2, 200);
        else if (there == m_highlighted)
            SetAnimatedPicture(m_markers[i], 2964, 1, 1, 1000);
    }
    // Set only after the loop, because the loop still needs the previous gate to restore its
    // picture.
    m_highlighted = gate;
}

// --- fences and earth walls --------------------------------------------------------------

int CWarViewStructure::GetPiecePicture(int state, int piece)
{
    // Only a finished fence consists of two pieces. The other known states have piece 0 alone, and
    // -1 tells the callers that there is no picture for that piece.
    switch (state) {
    case CWarStructure::Fence: return piece == 0 ? 2966 : 2968;
    case CWarStructure::FenceWork: return piece == 0 ? 2967 : -1;
    case CWarStructure::EarthWall: return piece == 0 ? 2914 : -1;
    case CWarStructure::EarthWallWork: return piece == 0 ? 2915 : -1;
    default: return -1;
    }
}

// Deletes the records, which this map owns, and clears the back pointers the structures hold to
// them.
CWarViewStructureMap::~CWarViewStructureMap()
{
    for (auto& entry : m_records) {
        // A key in the records may belong to a structure that is no longer in the list, so it is
        // only compared, never dereferenced. The back pointer is cleared through the list entry,
        // and only if it still refers to this record.
        if (m_structures)
            for (int i = 0; i < m_structures->GetCount(); ++i)
                if (m_structures->GetAt(i) == entry.first && m_structures->GetAt(i)->GetViewObject() == entry.second)
                    m_structures->GetAt(i)->SetViewObject(nullptr);
        delete entry.second;
    }
}

CWarViewStructure& CWarViewStructureMap::RecordOf(CWarStructure* structure)
{
    // The reference points into the map slot, which operator[] creates as null for a new
    // structure. Assigning to it stores the record without a second lookup.
    CWarViewStructure*& record = m_records[structure];
    if (!record) {
        record = new CWarViewStructure;
        structure->SetViewObject(record);
    }
    return *record;
}

// Unlike RecordOf this creates nothing, so it can be used for lookups on structures that were not
// drawn yet; they yield null.
CWarViewStructure* CWarViewStructureMap::GetRecord(const CWarStructure* structure) const
{
    const auto it = m_records.find(structure);
    return it == m_records.end() ? nullptr : it->second;
}

void CWarViewStructureMap::DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list)
{
    if (!m_structures)
        return;
    for (int i = 0; i < m_structures->GetCount(); ++i) {
        CWarStructure* structure = m_structures->GetAt(i);
        CWarViewStructure& record = RecordOf(structure);
        // Cleared before the visibility test, so a structure that has left the view does not keep
        // pointers from the previous draw.
        record.pieces[0] = record.pieces[1] = nullptr;
        const CPoint cell = structure->GetCell();
        const CPoint p = manager.GetCellPixel(cell.x, cell.y, false) + CPoint(0, -16);
        if (!manager.IsVisible(p, 96, 64))
            continue;
        record.pixel = p;
        record.depth = manager.GetDepthKey(cell.x, cell.y);
        // The two pieces of a fence lie 13 depth steps apart, so that things of the same cell can
        // sort between them, such as the range outlines at 7 and 8 or the fire at 15.
        static const int kPieceDepths[2] = {3, 16};
        for (int piece = 0; piece < 2; ++piece) {
            const int id = CWarViewStructure::GetPiecePicture(structure->GetState(), piece);
            if (id >= 0)
                record.pieces[piece] = CreateMarker(list, id, p.x, p.y, record.depth + kPieceDepths[piece],
                                                    kWarVoStructures);
        }
    }
}

CPoint CWarViewStructureMap::FindCell(CWarMapViewManager& manager, CVisualObject* object)
{
    (void)manager;
    if (!object || !m_structures)
        return CPoint(-1, -1);
    for (int i = 0; i < m_structures->GetCount(); ++i)
        if (const CWarViewStructure* record = GetRecord(m_structures->GetAt(i)))
            if (record->pieces[0] == object || record->pieces[1] == object)
                return m_structures->GetAt(i)->GetCell();
    return CPoint(-1, -1);
}

// Keeps the records and clears only their piece pointers, so the structures' view pointers stay
// valid across a redraw.
void CWarViewStructureMap::ForgetObjects()
{
    for (auto& entry : m_records)
        entry.second->pieces[0] = entry.second->pieces[1] = nullptr;
}

// Brings the pictures of existing pieces in line with the structure's present state. It creates no
// markers; that is left to DrawLayer. A cell without a structure or without a record is ignored.
void CWarViewStructureMap::UpdateCell(int x, int y)
{
    CWarStructure* structure = m_structures ? m_structures->FindAt(CPoint(x, y)) : nullptr;
    CWarViewStructure* record = structure ? GetRecord(structure) : nullptr;
    if (!record)
        return;
    for (int piece = 0; piece < 2; ++piece) {
        CVisualObject* object = record->pieces[piece];
        if (!object)
            continue;
        DeleteMarkerPicture(object);
        const int id = CWarViewStructure::GetPiecePicture(structure->GetState(), piece);
        // A negative id is filtered out before any sprite is requested. When fence becomes fence
        // work, piece 1 yields -1 and its marker is left without a picture.
        if (CSprite* sprite = id >= 0 ? CreateGraphicSprite(id) : nullptr)
            object->SetPicture(sprite);
    }
}

// --- fire ---------------------------------------------------------------------------

CWarViewFireArea::CWarViewFireArea(const CWarMapViewManager& manager)
    : m_width(manager.GetSize().cx), m_height(manager.GetSize().cy),
      m_grid(static_cast<size_t>(m_width * m_height), nullptr)
{
}

void CWarViewFireArea::DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    // The grid is stored row by row. With a width of 20, cell (3, 2) is entry 3 + 2 * 20 = 43, and
    // FindCell turns it back with 43 % 20 = 3 and 43 / 20 = 2.
    CVisualObject*& entry = m_grid[static_cast<size_t>(x + y * m_width)];
    // Reset before the tests, so a cell that has stopped burning or is out of view reads as having
    // no fire marker.
    entry = nullptr;
    const CWarMap* map = manager.GetMap();
    if (!map || !map->IsBurning(x, y))
        return;
    const CPoint p = manager.GetCellPixel(x, y, true) + CPoint(24, -8);
    if (!manager.IsVisible(p, 96, 48))
        return;
    entry = CreateAnimatedMarker(list, 2917, p, manager.GetDepthKey(x, y) + 15, kWarVoFire, 1, 3, 100);
}

CPoint CWarViewFireArea::FindCell(CWarMapViewManager& manager, CVisualObject* object)
{
    (void)manager;
    // Entries of cells without fire are null, so a null object would otherwise match the first of
    // them.
    if (!object)
        return CPoint(-1, -1);
    for (size_t i = 0; i < m_grid.size(); ++i)
        if (m_grid[i] == object)
            return CPoint(static_cast<int>(i) % m_width, static_cast<int>(i) / m_width);
    return CPoint(-1, -1);
}

void CWarViewFireArea::ForgetObjects()
{
    for (CVisualObject*& entry : m_grid)
        entry = nullptr;
}

CVisualObject* CWarViewFireArea::GetFire(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return nullptr;
    return m_grid[static_cast<size_t>(x + y * m_width)];
}

// --- the attack area -------------------------------------------------------------------

void CWarViewAttackArea::DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y)
{
    CWarButai* unit = MarkerSelected();
    if (!unit)
        return;
    // The mask limits which kinds of attack points are shown. Highlight applies the same mask,
    // which keeps its picture choice consistent with the marker drawn here.
    const int bits = unit->GetAttackPointBits(CPoint(x, y), 0) & m_mask;
    if (!bits)
        return;
    const CPoint q = manager.GetCellPixel(x, y, true) + CPoint(36, -24);
    if (!manager.IsVisible(q, 96, 48))
        return;
    if (CAnimationVO* marker = CreateAnimatedMarker(list, GetAreaPicture(bits), q, manager.GetDepthKey(x, y) + 23,
                                                    kWarVoAttackArea, 1, 1, 1000))
        m_table.Put(x, y, marker);
}

// Markers come from DrawCell; this part only empties the table and the highlight, so neither
// refers to objects of an earlier draw.
void CWarViewAttackArea::DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list)
{
    (void)manager;
    (void)list;
    ClearTable();
}

CPoint CWarViewAttackArea::FindCell(CWarMapViewManager& manager, CVisualObject* object)
{
    (void)manager;
    return m_table.FindCell(object);
}

void CWarViewAttackArea::ForgetObjects() { ClearTable(); }

// Deletes no objects. The highlight has to go together with the table, since it points to one of
// the same markers and Highlight would otherwise change the picture of a stale object.
void CWarViewAttackArea::ClearTable()
{
    m_table.Clear();
    m_highlighted = nullptr;
    m_highlightId = 0;
}

// Moves the highlight to the given cell. A cell without a marker just removes the present
// highlight, and repeating the same cell changes nothing, so the animation is not restarted.
void CWarViewAttackArea::Highlight(CPoint cell)
{
    CWarButai* unit = MarkerSelected();
    if (!unit)
        return;
    // The highlighted picture is the one directly before the normal picture. This is why the
    // previous marker gets m_highlightId + 1 back below: a marker drawn with id 2900 is
    // highlighted with 2899 and restored to 2900.
    const int id = GetAreaPicture(unit->GetAttackPointBits(cell, 0) & m_mask) - 1;
    CAnimationVO* marker = GetMarker(cell);
    if (marker && marker == m_highlighted)
        return;
    if (m_highlighted)
        SetAnimatedPicture(m_highlighted, m_highlightId + 1, 1, 1, 1000);
    m_highlighted = nullptr;
    if (!marker)
        return;
    SetAnimatedPicture(marker, id, 1, 2, 300);
    m_highlighted = marker;
    m_highlightId = id;
}

// --- reach and movement -------------------------------------------------------------------

void CWarViewReachAttackArea::DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y)
{
    // The unit's own cell is left out. The attack points are read as they stand, so they must be
    // brought up to date before the layer is drawn, as ShowReachArea does.
    if (!m_unit || m_unit->GetCell() == CPoint(x, y) || !m_unit->GetAttackPointBits(CPoint(x, y), 0))
        return;
    const CPoint p = manager.GetCellPixel(x, y, true);
    if (manager.IsVisible(p, 96, 48))
        CreateMarker(list, 2916, p.x, p.y, manager.GetDepthKey(x, y) + 21, kWarVoReachArea);
}

void CWarViewMoveAreaMap::DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y)
{
    const CWarMap* map = manager.GetMap();
    // The reach is stored in the map, not in this layer, so it has to be computed before the layer
    // is drawn.
    if (!map || !map->IsInReach(x, y))
        return;
    const CPoint p = manager.GetCellPixel(x, y, true);
    if (manager.IsVisible(p, 96, 48))
        CreateMarker(list, 2938, p.x, p.y, manager.GetDepthKey(x, y) + 20, kWarVoMoveArea);
}

// --- command areas and the commander's range ------------------------------------------------

int CWarViewDirectMap::GetTilePicture(int army, int n)
{
    // Each army has four tiles in a row, chosen by n from 0 to 3. With n = 2, army 0 gets 2952 and
    // army 1 gets 2981; other values, including the -1 passed for a missing army, mean no tile.
    if (n < 0 || n > 3)
        return -1;
    return (army ? 2979 : 2950) + n;
}

void CWarViewDirectMap::DrawArmy(CWarMapViewManager& manager, CVisualObjectList& list, int army, int x, int y)
{
    CWarManager* battle = MarkerManager();
    const CWarMap* map = manager.GetMap();
    if (!battle || !map || !map->IsInMeireiArea(x, y, army))
        return;
    CWarGundan* own = battle->GetGundan(army);
    const int id = GetTilePicture(army, own ? map->GetMeireiValue(own, CPoint(x, y)) : -1);
    if (id < 0)
        return;
    const CPoint p = manager.GetCellPixel(x, y, true);
    if (!manager.IsVisible(p, 96, 48))
        return;
    // The army whose turn is active gets a different depth from the other one, so the order is
    // defined where both areas cover the same cell.
    const int depth = manager.GetDepthKey(x, y) + (own == battle->GetActiveGundan() ? 5 : 4);
    CreateMarker(list, id, p.x, p.y, depth, army ? kWarVoDirect1 : kWarVoDirect0);
}

// Maps the offset from the commander to one of eight outline pictures as seen on the screen. Only
// the signs count, so (2, 1) and (1, 2) give the same result, 3 at rotation 0. The commander's own
// cell gives -1.
int CWarViewMeireiArea::GetOutlineDirection(int dx, int dy, int rotation)
{
    // Each pass is a quarter turn. At rotation 1 the offset (1, 0) becomes (0, 1), so the result
    // changes from 2 to 4.
    for (int i = 0; i < (rotation & 3); ++i) {
        const int t = dx;
        dx = -dy;
        dy = t;
    }
    const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    static const int kWays[3][3] = {{7, 6, 5}, {0, -1, 4}, {1, 2, 3}};
    return kWays[sx + 1][sy + 1];
}

void CWarViewMeireiArea::DrawArmy(CWarMapViewManager& manager, CVisualObjectList& list, int army, int x, int y)
{
    CWarManager* battle = MarkerManager();
    CWarGundan* own = battle ? battle->GetGundan(army) : nullptr;
    CWarShushouButai* commander = own ? own->GetShushou() : nullptr;
    if (!commander)
        return;
    const CPoint c = commander->GetCell();
    const int range = commander->GetReach();
    // A cell of (-1, -1) means the commander is not on the map. The area test can also exclude
    // cells that the plain distance would accept.
    if (c == CPoint(-1, -1) || range == 0 || !own->IsInShushouArea(CPoint(x, y)))
        return;
    // Only cells at exactly the range, counted in steps along both axes, form the outline. With
    // range 3 and the commander at (10, 10), cell (12, 11) has 2 + 1 = 3 and is drawn, while (11,
    // 11) has 2 and is not.
    if (std::abs(x - c.x) + std::abs(y - c.y) != range)
        return;
    const int k = GetOutlineDirection(x - c.x, y - c.y, manager.GetRotation());
    const CPoint p = manager.GetCellPixel(x, y, true);
    if (k < 0 || !manager.IsVisible(p, 96, 48))
        return;
    // The direction is added to the first picture of the army's set, so k = 3 gives 2944 for army
    // 0 and 2973 for army 1. The differing depths and flags let both outlines share a cell and be
    // removed separately.
    CreateMarker(list, (army ? 2970 : 2941) + k, p.x, p.y, manager.GetDepthKey(x, y) + (army ? 8 : 7),
                 army ? kWarVoRange1 : kWarVoRange0);
}

// --- deployment ------------------------------------------------------------------------

int CWarViewPlaceMap::GetPlacePicture(int facing, int rotation)
{
    // A facing outside 0 to 3 gets the plain mark 2919. Otherwise facing and rotation combine to a
    // screen side: facing 2 at rotation 3 gives 5 & 3 = 1, mark 3 and picture 2922.
    if (facing < 0 || facing >= 4)
        return 2919;
    static const int kPlaceMarks[4] = {4, 3, 1, 2};
    return 2919 + kPlaceMarks[(facing + rotation) & 3];
}

void CWarViewPlaceMap::DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y)
{
    CWarManager* battle = MarkerManager();
    CWarMap* map = manager.GetMap();
    // Only free cells whose deployment facing equals that of the layer are marked, so cells
    // assigned to another facing stay blank.
    if (!battle || !map || map->GetDeployFacing(x, y) != m_facing || battle->IsAnyButaiAt(CPoint(x, y)))
        return;
    // In a siege, army 1 gets no marks on tower and main castle cells, even where the deployment
    // facing matches.
    if (battle->IsSiege() && m_army == battle->GetGundan(1)
        && (map->GetBaseManager().IsTowerAt(CPoint(x, y)) || map->GetBaseManager().IsMainCastleCell(CPoint(x, y))))
        return;
    const CPoint p = manager.GetCellPixel(x, y, true);
    if (!manager.IsVisible(p, 96, 48))
        return;
    if (CVisualObject* marker = CreateMarker(list, GetPlacePicture(m_facing, manager.GetRotation()), p.x, p.y,
                                             manager.GetDepthKey(x, y) + 25, kWarVoPlaceCells))
        m_table.Put(x, y, marker);
}

CPoint CWarViewPlaceMap::FindCell(CWarMapViewManager& manager, CVisualObject* object)
{
    (void)manager;
    return m_table.FindCell(object);
}

// Removes the mark of one cell without redrawing the rest. The table entry is taken out first, so
// FindCell cannot return this cell for an object that is gone, and the list is asked whether it
// still holds the marker before it is removed.
void CWarViewPlaceMap::ClearCell(CWarMapViewManager& manager, CPoint cell)
{
    CVisualObject* marker = m_table.Take(cell);
    CVisualObjectList* list = manager.GetObjectList();
    if (marker && list && list->Find(marker))
        list->Remove(marker, TRUE);
}

// Takes the formation and its facing from the unit at construction, so a facing changed later is
// not seen by this layer. Without a unit or formation the mask stays null and Covers rejects all
// cells.
CWarViewPlaceDirect::CWarViewPlaceDirect(CWarButai* unit, CPoint target) : m_unit(unit), m_target(target)
{
    m_mask = unit ? unit->GetJinkei() : nullptr;
    if (m_mask)
        m_value = m_mask->GetFacing();
}

// Tests whether the formation, turned to its facing and placed on the target, includes the cell.
// It turns each member offset forward and compares, so no inverse turn is needed.
bool CWarViewPlaceDirect::Covers(int x, int y) const
{
    if (!m_mask)
        return false;
    const CRect box = m_mask->GetRect();
    // Both bounds are inclusive: the mask's rectangle names its last row and column, unlike the
    // usual CRect convention.
    for (int dy = box.top; dy <= box.bottom; ++dy)
        for (int dx = box.left; dx <= box.right; ++dx)
            if (m_mask->IsMember(dx, dy) && m_target + CWarAreaMask::Turn(CPoint(dx, dy), m_value) == CPoint(x, y))
                return true;
    return false;
}

void CWarViewPlaceDirect::DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y)
{
    CWarManager* battle = MarkerManager();
    CWarGundan* army = m_unit ? m_unit->GetOwnGundan() : nullptr;
    if (!battle || !army || !Covers(x, y))
        return;
    // The commander uses tile 0 and the deputies follow with their index plus one, so the deputy
    // with index 2 gets n = 3. Other units keep -1 and have no preview.
    int n = -1;
    if (m_unit->IsShushou())
        n = 0;
    else if (m_unit->IsFukushou())
        n = army->GetFukushouIndex(m_unit) + 1;
    if (n < 0 || n > 3)
        return;
    const CPoint p = manager.GetCellPixel(x, y, true);
    const int id = (army == battle->GetSecondGundan() ? 2979 : 2950) + n;
    CreateMarker(list, id, p.x, p.y, manager.GetDepthKey(x, y) + 6, kWarVoPlacePreview);
}

void CWarViewPlaceDirect::DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list)
{
    const CSize size = manager.GetSize();
    for (int y = 0; y < size.cx; ++y)
        for (int x = 0; x < size.cx; ++x)
            DrawCell(manager, list, x, y);
}

// --- unit selection ---------------------------------------------------------------------

CWarViewSelectButai::CWarViewSelectButai(const CWarPointList& cells, int graphicId) : m_graphicId(graphicId)
{
    // The points are copied one by one, since the layer draws from them again later and cannot
    // rely on the caller's list still existing. GetNext advances pos, which becomes null after the
    // last point.
    for (POSITION pos = cells.GetHeadPosition(); pos;)
        m_cells.AddTail(cells.GetNext(pos));
}

void CWarViewSelectButai::DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list)
{
    ForgetObjects();
    for (POSITION pos = m_cells.GetHeadPosition(); pos;) {
        const CPoint cell = m_cells.GetNext(pos);
        const CPoint q = manager.GetCellPixel(cell.x, cell.y, true) + CPoint(36, -24);
        if (CAnimationVO* marker = CreateAnimatedMarker(list, m_graphicId, q, manager.GetDepthKey(cell.x, cell.y) + 24,
                                                        kWarVoSelect, 1, 2, 1000))
            m_table.Put(cell.x, cell.y, marker);
    }
}

CPoint CWarViewSelectButai::FindCell(CWarMapViewManager& manager, CVisualObject* object)
{
    (void)manager;
    return m_table.FindCell(object);
}

void CWarViewSelectButai::ForgetObjects()
{
    m_table.Clear();
    m_highlighted = nullptr;
}

// Here the highlight is a faster animation, not another picture. The previous marker goes back to
// 1000, the interval DrawLayer gave it; a cell without a marker only ends the highlight.
void CWarViewSelectButai::Highlight(CPoint cell)
{
    CAnimationVO* marker = GetMarker(cell);
    if (m_highlighted && m_highlighted != marker)
        m_highlighted->SetInterval(1000);
    m_highlighted = marker;
    if (marker)
        marker->SetInterval(100);
}

// --- the cursor -----------------------------------------------------------------------------

namespace {
CWarViewScene* MarkerScene(const CWarMapViewManager& manager)
{
    // Yields null when the view is of another class or there is none, in which case the cursor is
    // not drawn.
    return dynamic_cast<CWarViewScene*>(manager.GetView());
}

// The cell under the stored pointer position, a client point of the view.
CPoint CellUnderCursor(CWarMapViewManager& manager)
{
    const CPoint mouse = manager.GetMousePoint();
    CWarViewScene* scene = MarkerScene(manager);
    if (!scene || (mouse.x == kNoMarkerPointer && mouse.y == kNoMarkerPointer))
        return CPoint(-1, -1);
    return scene->GetCellAtClient(mouse);
}
}  // namespace

void CWarViewCursor::DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list)
{
    CWarViewScene* scene = MarkerScene(manager);
    if (!scene)
        return;
    const CPoint c = CellUnderCursor(manager);
    // The cell of the last cursor is marked for repainting before the new one is created, so its
    // picture does not remain on the screen. The box of 96 by 48 covers one cell.
    if (m_cell != CPoint(-1, -1)) {
        const CPoint p = manager.GetCellPixel(m_cell.x, m_cell.y, true);
        scene->AddDirtyBox(CRect(p.x, p.y, p.x + 96, p.y + 48));
    }
    // Dropped even when the pointer is off the map, so that Update sees no cursor and tries to
    // create one on the next movement.
    m_cursor = nullptr;
    if (c == CPoint(-1, -1))
        return;
    m_cell = c;
    m_cursor = CreateAnimatedMarker(list, 2987, manager.GetCellPixel(c.x, c.y, true), manager.GetDepthKey(c.x, c.y) + 9,
                                    kWarVoCursor, 1, 3, 500);
}

// Creates the cursor if there is none, otherwise moves the existing object. The pointer position
// must already be stored in the manager, as UpdateCursor does.
void CWarViewCursor::Update(CWarMapViewManager& manager)
{
    CVisualObjectList* list = manager.GetObjectList();
    if (!MarkerScene(manager) || !list)
        return;
    if (!m_cursor) {
        DrawLayer(manager, *list);
        return;
    }
    const CPoint c = CellUnderCursor(manager);
    // Off the map the cursor stays on its last cell. Staying within the same cell is ignored too,
    // so that small pointer movements do not restart the animation.
    if (c == CPoint(-1, -1) || c == m_cell)
        return;
    m_cell = c;
    SetAnimatedPicture(m_cursor, 2987, 1, 3, 500);
    const CPoint p = manager.GetCellPixel(c.x, c.y, true);
    m_cursor->MoveTo(p.x, p.y);
    // The depth depends on the cell, so it has to change along with the position; otherwise the
    // cursor would sort among the objects of its former cell.
    m_cursor->SetLayer(manager.GetDepthKey(c.x, c.y) + 9);
}

void CWarViewCursor::Hide(CWarMapViewManager& manager)
{
    CVisualObjectList* list = manager.GetObjectList();
    if (!list || !m_cursor)
        return;
    // A redraw may already have emptied the list, so the pointer is only passed to Remove if the
    // list still knows it. The remembered cell is kept, and the next DrawLayer repaints it.
    if (list->Find(m_cursor))
        list->Remove(m_cursor, TRUE);
    m_cursor = nullptr;
}

// --- direction arrows ---------------------------------------------------------------------

int CWarViewDirectionMap::GetArrowPicture(int s, bool highlighted)
{
    // Indexed by screen side. Side 0 is picture 2931 normally and 2927 when highlighted, always
    // four ids apart.
    static const int kArrowSteps[4] = {3, 2, 0, 1};
    return (highlighted ? 2924 : 2928) + kArrowSteps[s & 3];
}

CPoint CWarViewDirectionMap::GetArrowOffset(int s)
{
    static const CPoint kArrowOffsets[4] = {CPoint(16, -32), CPoint(16, 0), CPoint(-48, 0), CPoint(-48, -32)};
    return kArrowOffsets[s & 3];
}

// Divides the screen at the top point of the selected unit's cell into four quadrants, numbered
// like the arrow sides: 0 upper right, 1 lower right, 2 lower left, 3 upper left. A pointer
// exactly on an axis counts as right or below.
int CWarViewDirectionMap::PointerQuadrant(const CWarMapViewManager& manager) const
{
    const CWarButai* unit = MarkerSelected();
    const CPoint q = manager.GetMousePoint();
    if (!unit || (q.x == kNoMarkerPointer && q.y == kNoMarkerPointer))
        return kNoMarkerPointer;
    const CPoint cell = unit->GetCell();
    const CPoint o = manager.GetCellTop(cell.x, cell.y, true);
    if (q.y < o.y)
        return q.x < o.x ? 3 : 0;
    return q.x < o.x ? 2 : 1;
}

void CWarViewDirectionMap::DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list)
{
    ForgetObjects();
    CWarButai* unit = MarkerSelected();
    if (!unit)
        return;
    const CPoint cell = unit->GetCell();
    const CPoint o = manager.GetCellTop(cell.x, cell.y, true);
    m_highlighted = PointerQuadrant(manager);
    for (int i = 0; i < 4; ++i) {
        // The mask has one bit per map direction, so it is tested before the rotation. A mask of 5
        // allows the directions 0 and 2.
        if (!(m_mask & (1 << i)))
            continue;
        const int s = (i + manager.GetRotation()) & 3;
        const CPoint p = o + GetArrowOffset(s);
        // The arrows are stored by screen side, because PointerQuadrant returns a screen side and
        // Update uses it directly as the index.
        m_arrows[s] = CreateMarker(list, GetArrowPicture(s, s == m_highlighted), p.x, p.y, kWarDepthArrows, kWarVoArrows);
    }
}

void CWarViewDirectionMap::ForgetObjects()
{
    for (CVisualObject*& arrow : m_arrows)
        arrow = nullptr;
}

// Only swaps pictures when the quadrant changes. The range tests cover the "no quadrant" value,
// and the null tests cover sides whose arrow the mask left out; such a side is still remembered as
// current.
void CWarViewDirectionMap::Update(CWarMapViewManager& manager)
{
    const int h = PointerQuadrant(manager);
    if (h == m_highlighted)
        return;
    if (m_highlighted >= 0 && m_highlighted < 4 && m_arrows[m_highlighted])
        SetMarkerPicture(m_arrows[m_highlighted], GetArrowPicture(m_highlighted, false));
    if (h >= 0 && h < 4 && m_arrows[h])
        SetMarkerPicture(m_arrows[h], GetArrowPicture(h, true));
    m_highlighted = h;
}

// --- the commanded unit and the name ------------------------------------------------------

void CWarViewCommandButai::DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list)
{
    // Cleared before the early return, so a call without a unit or battle leaves no pointer from
    // an earlier draw.
    m_mark = nullptr;
    CWarManager* battle = MarkerManager();
    if (!m_unit || !battle)
        return;
    const CPoint cell = m_unit->GetCell();
    const CPoint p = manager.GetCellPixel(cell.x, cell.y, true) + CPoint(0, -48);
    const int id = m_unit->GetOwnGundan() == battle->GetFirstGundan() ? 2939 : 2965;
    m_mark = CreateMarker(list, id, p.x, p.y, manager.GetDepthKey(cell.x, cell.y) + 22, kWarVoCommandMark);
}

void CWarViewToolTip::DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list)
{
    m_text = nullptr;
    // A unit at (-1, -1) is not on the map, so there is no place to put its name.
    if (!m_unit || m_unit->GetCell() == CPoint(-1, -1))
        return;
    const CPoint cell = m_unit->GetCell();
    const CPoint p = manager.GetCellPixel(cell.x, cell.y, true) + CPoint(24, -64);
    m_text = CreateTextMarker(list, m_unit->GetFullName(), 0xC0012, p.x, p.y, kWarDepthToolTip, kWarVoToolTip);
}

// --- the manager's operations of these layers ------------------------------------------------

#define VK_MARKER_LAYER(Layer) static_cast<Layer*>(FindLayer(RUNTIME_CLASS(Layer)))

// Calls only DrawCell, not DrawLayer, so pointers a layer keeps from an earlier draw are not
// cleared here. Callers that redraw an existing layer take care of that, as ShowFireArea does.
void CWarMapViewManager::DrawAllCells(CWarViewCompositionMap& layer, CVisualObjectList& list)
{
    for (int y = 0; y < m_width; ++y)
        for (int x = 0; x < m_width; ++x)
            layer.DrawCell(*this, list, x, y);
}

// Reuses a layer that is already present, so calling it repeatedly does not add a second one.
void CWarMapViewManager::ShowMoveArea(CVisualObjectList& list, const RECT& visible)
{
    m_visible = visible;
    CWarViewMoveAreaMap* layer = VK_MARKER_LAYER(CWarViewMoveAreaMap);
    if (!layer)
        AddLayer(layer = new CWarViewMoveAreaMap);
    DrawAllCells(*layer, list);
}

void CWarMapViewManager::HideMoveArea(CVisualObjectList& list)
{
    RemoveObjectsFrom(list, kWarVoMoveArea);
    RemoveLayer(RUNTIME_CLASS(CWarViewMoveAreaMap));
}

int CWarMapViewManager::ShowDirectionArrows(CVisualObjectList& list, const RECT& visible, int x, int y, int mask)
{
    m_visible = visible;
    // The position has to be stored before DrawLayer, which uses it to choose the arrow that
    // starts out highlighted.
    m_mouse = CPoint(x, y);
    CWarViewDirectionMap* layer = new CWarViewDirectionMap;
    layer->SetMask(mask);
    AddLayer(layer);
    layer->DrawLayer(*this, list);
    return 1;
}

void CWarMapViewManager::UpdateDirectionArrows(int x, int y)
{
    m_mouse = CPoint(x, y);
    if (CWarViewDirectionMap* layer = VK_MARKER_LAYER(CWarViewDirectionMap))
        layer->Update(*this);
}

void CWarMapViewManager::HideDirectionArrows(CVisualObjectList& list)
{
    RemoveObjectsFrom(list, kWarVoArrows);
    RemoveLayer(RUNTIME_CLASS(CWarViewDirectionMap));
}

// Draws one army's tiles into the existing layer without removing old ones. Callers remove them
// first, as ShowDirectMaps does, or the cells would hold duplicate tiles.
void CWarMapViewManager::ShowDirectMap(int army, const RECT& visible)
{
    m_visible = visible;
    CWarViewDirectMap* layer = VK_MARKER_LAYER(CWarViewDirectMap);
    if (!layer || !m_list)
        return;
    for (int y = 0; y < m_width; ++y)
        for (int x = 0; x < m_width; ++x)
            layer->DrawArmy(*this, *m_list, army ? 1 : 0, x, y);
}

void CWarMapViewManager::RemoveLayerObjects(int army) { RemoveObjectsByFlag(army ? kWarVoDirect1 : kWarVoDirect0); }

void CWarMapViewManager::ShowDirectMaps(const RECT& visible)
{
    RemoveLayerObjects(0);
    RemoveLayerObjects(1);
    ShowDirectMap(0, visible);
    ShowDirectMap(1, visible);
}

// The layer exists only if AddPermanentLayers added it, which depends on the map's size code; on
// other maps this stores the visible area and returns.
void CWarMapViewManager::ShowMeireiArea(int army, const RECT& visible)
{
    m_visible = visible;
    CWarViewMeireiArea* layer = VK_MARKER_LAYER(CWarViewMeireiArea);
    if (!layer || !m_list)
        return;
    for (int y = 0; y < m_width; ++y)
        for (int x = 0; x < m_width; ++x)
            layer->DrawArmy(*this, *m_list, army ? 1 : 0, x, y);
}

void CWarMapViewManager::HideCommandRange(int army) { RemoveObjectsByFlag(army ? kWarVoRange1 : kWarVoRange0); }

// Both outlines are removed before either is drawn. The separate flags for the armies also allow
// HideCommandRange to take away just one of them.
void CWarMapViewManager::ShowMeireiAreas(const RECT& visible)
{
    HideCommandRange(0);
    HideCommandRange(1);
    ShowMeireiArea(0, visible);
    ShowMeireiArea(1, visible);
}

void CWarMapViewManager::ShowAttackArea(const RECT& visible, int mask)
{
    m_visible = visible;
    CWarViewAttackArea* layer = VK_MARKER_LAYER(CWarViewAttackArea);
    if (!layer)
        AddLayer(layer = new CWarViewAttackArea);
    // The mask must be set before the cells are drawn, since DrawCell filters by it and picks its
    // pictures from the remaining bits.
    layer->SetMask(mask);
    if (m_list)
        DrawAllCells(*layer, *m_list);
}

void CWarMapViewManager::HideAttackArea()
{
    RemoveObjectsByFlag(kWarVoAttackArea);
    if (CWarViewAttackArea* layer = VK_MARKER_LAYER(CWarViewAttackArea))
        layer->ClearTable();
    RemoveLayer(RUNTIME_CLASS(CWarViewAttackArea));
}

void CWarMapViewManager::HighlightAttackCell(CPoint cell)
{
    if (CWarViewAttackArea* layer = VK_MARKER_LAYER(CWarViewAttackArea))
        layer->Highlight(cell);
}

void CWarMapViewManager::ShowPlacementCells(const RECT& visible)
{
    m_visible = visible;
    // The old marks go first, even if nothing new can be shown. This also guarantees a fresh
    // layer, which matters because facing and army are fixed when it is constructed.
    HidePlaceMap();
    CWarManager* battle = MarkerManager();
    // Marks appear only while a unit heads the acting list, that is, while there is something to
    // place.
    if (!battle || battle->GetActingList().IsEmpty() || !battle->GetActingList().GetHead() || !m_list)
        return;
    CWarViewPlaceMap* layer = new CWarViewPlaceMap(battle->GetPlacementFacing(), battle->GetActiveGundan());
    AddLayer(layer);
    DrawAllCells(*layer, *m_list);
}

void CWarMapViewManager::ClearPlaceCell(CPoint cell)
{
    if (CWarViewPlaceMap* layer = VK_MARKER_LAYER(CWarViewPlaceMap))
        layer->ClearCell(*this, cell);
}

void CWarMapViewManager::HidePlaceMap()
{
    RemoveLayer(RUNTIME_CLASS(CWarViewPlaceMap));
    RemoveObjectsByFlag(kWarVoPlaceCells);
}

// The cells and the picture are taken over only when the layer is created. While it exists, a
// further call redraws the stored cells, so HideSelectButai must come first to show others.
void CWarMapViewManager::ShowSelectButai(const CWarPointList& cells, int graphicId)
{
    CWarViewSelectButai* layer = VK_MARKER_LAYER(CWarViewSelectButai);
    if (!layer)
        AddLayer(layer = new CWarViewSelectButai(cells, graphicId));
    if (m_list) {
        // The former markers are removed before DrawLayer, which forgets their pointers and
        // creates new ones for the same cells.
        RemoveObjectsByFlag(kWarVoSelect);
        layer->DrawLayer(*this, *m_list);
    }
}

void CWarMapViewManager::HideSelectButai()
{
    RemoveLayer(RUNTIME_CLASS(CWarViewSelectButai));
    RemoveObjectsByFlag(kWarVoSelect);
}

void CWarMapViewManager::HighlightSelectButai(CPoint cell)
{
    if (CWarViewSelectButai* layer = VK_MARKER_LAYER(CWarViewSelectButai))
        layer->Highlight(cell);
}

// Returns 1 if a cursor layer exists, even when the cursor did not change, and 0 otherwise. The
// position is stored in both cases.
int CWarMapViewManager::UpdateCursor(int x, int y)
{
    m_mouse = CPoint(x, y);
    CWarViewCursor* layer = VK_MARKER_LAYER(CWarViewCursor);
    if (!layer)
        return 0;
    layer->Update(*this);
    return 1;
}

int CWarMapViewManager::HideCursor()
{
    CWarViewCursor* layer = VK_MARKER_LAYER(CWarViewCursor);
    if (!layer)
        return 0;
    layer->Hide(*this);
    return 1;
}

int CWarMapViewManager::ShowReachArea(CWarButai* unit)
{
    // If the area is already shown, the call succeeds without looking at the unit; HideReachArea
    // has to come first to show another unit's area.
    if (VK_MARKER_LAYER(CWarViewReachAttackArea))
        return 1;
    if (!unit || !m_list)
        return 0;
    // The layer's DrawCell reads the attack points for each cell, so they have to be recomputed
    // before drawing starts.
    unit->UpdateAttackPoints();
    CWarViewReachAttackArea* layer = new CWarViewReachAttackArea(unit);
    AddLayer(layer);
    DrawAllCells(*layer, *m_list);
    return 1;
}

int CWarMapViewManager::HideReachArea()
{
    RemoveObjectsByFlag(kWarVoReachArea);
    return RemoveLayer(RUNTIME_CLASS(CWarViewReachAttackArea));
}

int CWarMapViewManager::ShowGateTargets()
{
    if (VK_MARKER_LAYER(CWarViewGateTargetMap))
        return 1;
    if (!m_list)
        return 0;
    CWarViewGateTargetMap* layer = new CWarViewGateTargetMap;
    AddLayer(layer);
    layer->DrawLayer(*this, *m_list);
    return 1;
}

int CWarMapViewManager::HideGateTargets()
{
    RemoveObjectsByFlag(kWarVoGateTargets);
    RemoveLayer(RUNTIME_CLASS(CWarViewGateTargetMap));
    return 1;
}

CWarGate* CWarMapViewManager::GetGateAtTarget(const CVisualObject* object) const
{
    const CWarViewGateTargetMap* layer = static_cast<const CWarViewGateTargetMap*>(FindLayer(RUNTIME_CLASS(CWarViewGateTargetMap)));
    return layer ? layer->GetGateAt(object) : nullptr;
}

void CWarMapViewManager::HighlightGateTarget(CWarGate* gate)
{
    if (CWarViewGateTargetMap* layer = VK_MARKER_LAYER(CWarViewGateTargetMap))
        layer->Highlight(gate);
}

int CWarMapViewManager::ShowCommandButai(CWarButai* unit)
{
    if (VK_MARKER_LAYER(CWarViewCommandButai))
        return 1;
    if (!m_list)
        return 0;
    CWarViewCommandButai* layer = new CWarViewCommandButai;
    // SetButai can refuse the unit. The layer has not been handed to the manager at this point, so
    // it must be deleted here.
    if (!layer->SetButai(unit)) {
        delete layer;
        return 0;
    }
    AddLayer(layer);
    layer->DrawLayer(*this, *m_list);
    return 1;
}

int CWarMapViewManager::HideCommandButai()
{
    RemoveObjectsByFlag(kWarVoCommandMark);
    RemoveLayer(RUNTIME_CLASS(CWarViewCommandButai));
    return 1;
}

int CWarMapViewManager::ShowToolTip(CWarButai* unit)
{
    if (VK_MARKER_LAYER(CWarViewToolTip))
        return 1;
    if (!m_list)
        return 0;
    CWarViewToolTip* layer = new CWarViewToolTip;
    layer->SetButai(unit);
    AddLayer(layer);
    layer->DrawLayer(*this, *m_list);
    return 1;
}

int CWarMapViewManager::HideToolTip()
{
    RemoveObjectsByFlag(kWarVoToolTip);
    RemoveLayer(RUNTIME_CLASS(CWarViewToolTip));
    return 1;
}

int CWarMapViewManager::ShowPlaceDirect(CWarButai* unit, CPoint target)
{
    if (VK_MARKER_LAYER(CWarViewPlaceDirect))
        return 1;
    if (!m_list)
        return 0;
    CWarViewPlaceDirect* layer = new CWarViewPlaceDirect(unit, target);
    AddLayer(layer);
    layer->DrawLayer(*this, *m_list);
    return 1;
}

int CWarMapViewManager::HidePlaceDirect()
{
    RemoveObjectsByFlag(kWarVoPlacePreview);
    RemoveLayer(RUNTIME_CLASS(CWarViewPlaceDirect));
    return 1;
}

// Called when the state of a gate changes. Coordinates without a cell are ignored, and d is the
// map direction of the gate, not the screen side.
void CWarMapViewManager::UpdateGateCell(int x, int y, int d)
{
    if (!GetCell(x, y))
        return;
    if (CWarViewGateMap* layer = VK_MARKER_LAYER(CWarViewGateMap))
        layer->UpdateGate(*this, x, y, d);
}

void CWarMapViewManager::UpdateStructureCell(int x, int y)
{
    if (!GetCell(x, y))
        return;
    if (CWarViewStructureMap* layer = VK_MARKER_LAYER(CWarViewStructureMap))
        layer->UpdateCell(x, y);
}

void CWarMapViewManager::ShowFireArea()
{
    // The fire objects are removed first, then the layer forgets its pointers to them, and only
    // then are the burning cells drawn again. Without the second step, entries could refer to
    // removed objects.
    RemoveObjectsByFlag(kWarVoFire);
    CWarViewFireArea* layer = VK_MARKER_LAYER(CWarViewFireArea);
    if (layer && m_list) {
        layer->ForgetObjects();
        DrawAllCells(*layer, *m_list);
    }
}

// Redraws with the visible area stored by the last operation that received one.
void CWarMapViewManager::ShowDirectMaps() { ShowDirectMaps(m_visible); }

void CWarMapViewManager::RemoveObjectsFrom(CVisualObjectList& list, int bits)
{
    CObList found;
    // The matches are gathered in a separate list first, so that removing objects does not disturb
    // a walk over the list being changed.
    list.CollectByFlags(&found, bits, 1);
    for (POSITION pos = found.GetHeadPosition(); pos;)
        list.Remove(static_cast<CVisualObject*>(found.GetNext(pos)), TRUE);
}

// Adds the layers that other operations expect to find and do not create themselves, such as the
// cursor, the command area and the fire. Overlays like the arrows or the tooltip are added when
// shown.
void CWarMapViewManager::AddPermanentLayers()
{
    AddLayer(new CWarViewCursor);
    AddLayer(new CWarViewLandMap);
    AddLayer(new CWarViewButaiMap);
    AddLayer(new CWarViewDirectMap);
    if (m_map && m_map->GetSizeCode() == 2)
        AddLayer(new CWarViewMeireiArea);
    // Without a map the gate and structure layers get a null list, which their methods check for,
    // so they exist but draw nothing.
    AddLayer(new CWarViewGateMap(m_map ? &m_map->GetGateList() : nullptr));
    AddLayer(new CWarViewFireArea(*this));
    AddLayer(new CWarViewStructureMap(m_map ? &m_map->GetStructureList() : nullptr));
}

#undef VK_MARKER_LAYER
