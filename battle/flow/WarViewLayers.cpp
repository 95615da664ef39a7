/*
 * Draws the isometric battle map as picture objects in the view's list, and lets the view and the
 * battle model find, update and drop them. The manager first reads the map and gives cells a
 * neighbour or slope code where their terrain needs one. RedrawAll then stores the visible
 * rectangle and runs the layers in order; the land layer turns terrain kind, code and rotation
 * into a picture number, offset and depth. View cells keep bare pointers into the list, so
 * ForgetObjects has to run before the list's objects are deleted.
 */
#include "battle/flow/WarViewLayers.h"

#include "battle/flow/WarViewButai.h"
#include "battle/flow/WarViewMarkers.h"
#include "battle/model/WarBase.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "messages/MessageDIB.h"
#include "messages/MessagePictureFactory.h"
#include "runtime/AnimationVO.h"
#include "runtime/GraphicManager.h"

#include <algorithm>

// FindLayer and RemoveLayer pick layers by runtime class through IsKindOf, which needs these
// records.
IMPLEMENT_DYNAMIC(CWarViewCompositionMap, CObject)
IMPLEMENT_DYNAMIC(CWarViewLandMap, CWarViewCompositionMap)

namespace {
// The land and slope ranges are the clamp bounds of GetGroundPicture. GetGroundOffset also uses
// the slope range to recognise a slope from its number alone, so the two ranges must not overlap.
const int kLandFirstPicture = 2321;
const int kLandLastPicture = 2523;
const int kSlopeFirstPicture = 3028;
const int kSlopeLastPicture = 3287;

// Rotates a four-bit neighbour mask so that map directions become screen directions. Bits pushed
// out at the top come back at the bottom: mask 9 turned once is 18 | 1, cut to 3.
int TurnLandMask(int m, int r)
{
    r &= 3;
    return ((m << r) | (m >> (4 - r))) & 15;
}

bool IsLandCastleKind(int kind) { return CWarLand::IsCastleKind(kind); }
}  // namespace

// --- layer base ---------------------------------------------------------------

void CWarViewCompositionMap::DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y)
{
    (void)manager;
    (void)list;
    (void)x;
    (void)y;
}

void CWarViewCompositionMap::DrawLayer(CWarMapViewManager& manager, CVisualObjectList& list)
{
    (void)manager;
    (void)list;
}

// The answer (-1, -1) means "not mine" and makes FindCellOfObject go on to the next layer; a layer
// that draws cell objects overrides this.
CPoint CWarViewCompositionMap::FindCell(CWarMapViewManager& manager, CVisualObject* object)
{
    (void)manager;
    (void)object;
    return CPoint(-1, -1);
}

CVisualObject* CWarViewCompositionMap::CreateMarker(CVisualObjectList& list, int graphicId, int x, int y, int depth,
                                                    int flags)
{
    // The sprite is made before the object, so a failure leaves nothing to clean up and nothing in
    // the list.
    CSprite* sprite = CreateGraphicSprite(graphicId);
    if (!sprite)
        return nullptr;
    CVisualObject* object = new CVisualObject;
    object->SetPicture(sprite);
    object->MoveTo(x, y);
    object->SetLayer(depth);
    object->SetFlags(flags);
    list.Insert(object);
    return object;
}

CAnimationVO* CWarViewCompositionMap::CreateAnimatedMarker(CVisualObjectList& list, int graphicId, CPoint at,
                                                           int depth, int flags, int rows, int columns,
                                                           int intervalMs)
{
    CAnimationVO* object = new CAnimationVO;
    // Create loads the picture into the object, so here the object must exist first and is deleted
    // on failure. It enters the list only once it is complete.
    if (!object->Create(graphicId, rows, columns, at.x, at.y)) {
        delete object;
        return nullptr;
    }
    object->SetInterval(static_cast<uint32_t>(intervalMs));
    object->SetLayer(depth);
    object->SetFlags(flags);
    list.Insert(object);
    return object;
}

void CWarViewCompositionMap::SetAnimatedPicture(CAnimationVO* object, int graphicId, int rows, int columns,
                                                int intervalMs)
{
    // Only an object that already shows a picture is changed.
    if (!object || !object->GetPicture())
        return;
    // The old picture is detached and released before the new one is made, so a failed creation
    // does not bring the old one back. The frame grid is set before the new sprite goes in.
    if (CDIB* old = object->DetachPicture())
        old->Release();
    if (CPhasedSprite* sprite = CreatePhasedSprite(graphicId, rows, columns)) {
        object->SetFrameGrid(rows, columns);
        object->SetInterval(static_cast<uint32_t>(intervalMs));
        object->SetPicture(sprite);
    }
}

void CWarViewCompositionMap::SetMarkerPicture(CVisualObject* object, int graphicId)
{
    if (!object || !object->GetPicture())
        return;
    if (CDIB* old = object->DetachPicture())
        old->Release();
    if (CSprite* sprite = CreateGraphicSprite(graphicId))
        object->SetPicture(sprite);
}

CVisualObject* CWarViewCompositionMap::CreateTextMarker(CVisualObjectList& list, const char* text, int style, int x,
                                                        int y, int depth, int flags)
{
    // A null text is shown as an empty one.
    CMessageDIB* picture = CreateMessageDIB(text ? text : "", style, RGB(0, 0, 0), RGB(0xE0, 0xE0, 0x80));
    if (!picture)
        return nullptr;
    picture->SetFontFace(80, nullptr, 1);
    CVisualObject* object = new CVisualObject;
    object->SetPicture(picture);
    object->MoveTo(x, y);
    object->SetLayer(depth);
    object->SetFlags(flags);
    list.Insert(object);
    return object;
}

// --- view cells -----------------------------------------------------------------

void CWarViewCell::Forget()
{
    // Only the pointers are cleared; the objects belong to the list and are not deleted here.
    // Land, code, pixel and depth stay valid for the next draw.
    ground = leftFoundation = rightFoundation = nullptr;
    for (CVisualObject*& wall : walls)
        wall = nullptr;
    banner = nullptr;
}

bool CWarViewCell::Owns(const CVisualObject* object) const
{
    // Unused slots hold null, so without this test a null object would match the first empty slot.
    if (!object)
        return false;
    if (object == ground || object == leftFoundation || object == rightFoundation || object == banner)
        return true;
    return std::find(std::begin(walls), std::end(walls), object) != std::end(walls);
}

void CWarViewCell::SetPicture(CPoint cell)
{
    // A tower outside the visible rectangle has no banner object. It needs no update, since
    // DrawCell asks for the current banner when the cell comes into view.
    if (!banner)
        return;
    const int id = CWarViewLandMap::GetBannerPicture(cell);
    if (id >= 0)
        CWarViewCompositionMap::SetAnimatedPicture(banner, id, 1, 4, 600);
}

// --- land layer -----------------------------------------------------------------

int CWarViewLandMap::VariantOf(int x, int y, int base, int n)
{
    // Unsigned arithmetic lets the hash wrap without undefined overflow and keeps the remainder
    // non-negative. Cell (1, 2) with base 2469 and n 4 gives h = 1051309, remainder 1, picture
    // 2470. The rotation takes no part, so a cell keeps its variant when the map turns; n must be
    // above zero.
    const uint32_t ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
    const uint32_t h = 19u * ux * ux + 31u * uy * uy + 524287u * ux * uy + 17u * ux + 53u * uy
                       + static_cast<uint32_t>(base);
    return base + static_cast<int>(h % static_cast<uint32_t>(n));
}

// Chooses the picture from the land's terrain kind: by hash variant, by turned neighbour mask, by
// rotation or by slope code. It returns -1 only when the cell is outside the map or has no land;
// unknown kinds get 2468.
int CWarViewLandMap::GetGroundPicture(const CWarMapViewManager& manager, int x, int y, int r)
{
    const CWarViewCell* cell = manager.GetCell(x, y);
    if (!cell || !cell->land)
        return -1;
    const int kind = cell->land->GetTerrain();
    const int code = cell->code;
    const int m = TurnLandMask(code, r);
    int id = 2468;
    switch (kind) {
    case 0: id = VariantOf(x, y, 2469, 4); break;
    case 1: id = 2319 + m - (m > 4) - 2 * (m > 8) - (m > 11); break;
    case 2: id = VariantOf(x, y, 2335, 3); break;
    case 3: id = VariantOf(x, y, 2339, 4); break;
    case 4: id = 2365 + m; break;
    // Mask 15 means all four neighbours match, so an inner variant is used; masks 0 to 14 pick an
    // edge picture. For this kind those are 2408 to 2422, and the block of kind 9 starts right
    // after at 2423.
    case 5: id = m == 15 ? VariantOf(x, y, 2388, 4) : 2408 + m; break;
    // SetUpCell completes single-bit masks to two bits, so 4 and 8 have no picture and the
    // subtractions close those gaps. Mask 6 gives 2399 and mask 9 gives 2401.
    case 6: id = 2394 + m - (m > 4) - (m > 8); break;
    case 7: {
        const int tower = cell->land->GetTowerNumber();
        id = tower != 0 && tower <= manager.GetTowerCount() ? 2515 : 2407;
        break;
    }
    case 8: id = VariantOf(x, y, 2474, 3); break;
    case 9: id = m == 15 ? VariantOf(x, y, 2486, 4) : 2423 + m; break;
    case 10: id = VariantOf(x, y, 2491, 3); break;
    case 11: id = m == 15 ? VariantOf(x, y, 2495, 4) : 2438 + m; break;
    case 12: id = VariantOf(x, y, 2500, 3); break;
    case 13: id = 2503; break;
    case 14: id = m == 15 ? VariantOf(x, y, 2511, 4) : 2453 + m; break;
    // Four pictures in a row, one for each rotation; the block depends on whether the map has at
    // least four towers.
    case 15: id = (manager.GetTowerCount() >= 4 ? 2520 : 2516) + (r & 3); break;
    case 16: {
        const CShiroHandle castle = manager.GetMap() ? manager.GetMap()->GetCastleHandle() : CShiroHandle();
        const int towers = manager.GetTowerCount();
        // The tower count chooses the block first, and an event castle then overrides it. A
        // missing map or an invalid castle keeps the block chosen by towers.
        int base = towers >= 6 ? 2352 : towers >= 4 ? 2348 : 2344;
        if (IsValidShiro(castle) && castle->IsEventCastleA())
            base = 2356;
        else if (IsValidShiro(castle) && castle->IsEventCastleB())
            base = 2360;
        id = base + (r & 3);
        break;
    }
    case 17: {
        // The four hex digits are corner heights from 0 to 2 and are read as a base-3 number, with
        // four rotations per code.
        const int a = code >> 12 & 15, b = code >> 8 & 15, c = code >> 4 & 15, d = code & 15;
        id = kSlopeFirstPicture + 4 * (27 * a + 9 * b + 3 * c + d) + (r & 3);
        // Each entry closes a gap of two codes with four rotations, hence 8 pictures. Code 0x1210
        // has index 48, so 3028 + 192 = 3220; it lies above the first two entries, which leaves
        // 3204 for rotation 0. Code 0x2220 in rotation 3 lands exactly on the last picture, 3287.
        static const int kSkipped[] = {0x1112, 0x1122, 0x1212, 0x1222, 0x2112, 0x2122, 0x2212};
        for (int skipped : kSkipped)
            if (code > skipped)
                id -= 8;
        // A code with no flat corner has no picture of its own.
        return std::clamp(id, kSlopeFirstPicture, kSlopeLastPicture);
    }
    default: break;
    }
    // The river's first masks fall below the terrain archive.
    return std::clamp(id, kLandFirstPicture, kLandLastPicture);
}

int CWarViewLandMap::GetGroundOffset(int id, int code)
{
    // GetCellPixel raises a cell by 12 pixels for each step of its own height. The first digit is
    // that corner's height above the lowest one, so this lowers the picture back to the lowest
    // corner's level: digit 2 gives -3, digit 0 gives -27.
    if (id >= kSlopeFirstPicture && id <= kSlopeLastPicture)
        return 12 * (code >> 12 & 15) - 27;
    if ((id >= 2423 && id <= 2437) || (id >= 2486 && id <= 2489) || (id >= 2339 && id <= 2342))
        return -16;
    // These are the numbers GetGroundPicture gives for kinds 16 and 15, which start 40 pixels
    // higher.
    if ((id >= 2344 && id <= 2363) || (id >= 2516 && id <= 2523))
        return -40;
    return 0;
}

namespace {
int WarBannerOfDaimyou(CDaimyouHandle daimyou)
{
    if (!IsValidDaimyou(daimyou))
        return -1;
    // The rebel test comes first, so a rebel who is also a subjugation target gets 2764.
    if (daimyou->IsRebel())
        return 2764;
    if (daimyou->IsSubjugationTarget())
        return 2766;
    // Colours past the block would reach the next banner block.
    return 2767 + std::clamp(daimyou->GetColour(), 0, 63);
}

CDaimyouHandle WarArmyDaimyou(const CWarGundan* army)
{
    // A missing army or an invalid corps gives a default handle, and the validity test in
    // WarBannerOfDaimyou decides what becomes of it.
    if (!army)
        return CDaimyouHandle();
    const CGundanUnitHandle corps = army->GetUnitHandle();
    return IsValidGundanUnit(corps) ? corps->GetDaimyou() : CDaimyouHandle();
}
}  // namespace

int CWarViewLandMap::GetBannerPicture(CPoint cell)
{
    CWarMap* map = CWarMap::Get();
    // The manager is fetched only after Exists has confirmed it. The caller treats -1 as no
    // banner.
    if (!map || !CWarManager::Exists() || !map->GetBaseManager().IsTowerAt(cell))
        return -1;
    CWarManager* manager = CWarManager::Get();
    // A tower the attacker took flies the attacker's banner, else the castle's.
    const CWarGundan* army = map->GetBaseManager().IsTowerTaken(cell) ? manager->GetFirstGundan()
                                                                        : manager->GetGundan(1);
    return WarBannerOfDaimyou(WarArmyDaimyou(army));
}

// Makes the cell's objects anew and overwrites the old pointers without removing what they pointed
// to. The list must therefore have been emptied of this layer's objects before, or they would
// appear twice.
void CWarViewLandMap::DrawCell(CWarMapViewManager& manager, CVisualObjectList& list, int x, int y)
{
    CWarViewCell* cell = manager.GetCell(x, y);
    if (!cell || !cell->land)
        return;
    const CPoint p = manager.GetCellPixel(x, y, false);
    // The tested box is larger than the 96 x 48 cell: it starts 72 pixels higher, so a cell just
    // below the visible rectangle is still drawn when its tall pictures reach into it.
    if (!manager.IsVisible(CPoint(p.x, p.y - 72), 96, 120)) {
        cell->Forget();
        return;
    }
    const int depth = manager.GetDepthKey(x, y);
    cell->pixel = p;
    cell->depth = depth;
    const int r = manager.GetRotation();
    const int g = GetGroundPicture(manager, x, y, r);
    const int o = GetGroundOffset(g, cell->code);
    cell->ground = CreateMarker(list, g, p.x, p.y + o, depth + kWarDepthGround, 0);
    const int kind = cell->land->GetTerrain();
    for (CVisualObject*& wall : cell->walls)
        wall = nullptr;
    cell->leftFoundation = cell->rightFoundation = nullptr;
    cell->banner = nullptr;
    if (IsLandCastleKind(kind)) {
        struct Wall {
            int id, dx, dy, depth;
        };
        static const Wall kWalls[4] = {{2394, 48, -12, kWarDepthBackWall},
                                       {2395, 48, 12, kWarDepthFrontWall},
                                       {2393, 0, 12, kWarDepthFrontWall},
                                       {2392, 0, -12, kWarDepthBackWall}};
        for (int s = 0; s < 4; ++s) {
            // The index s is the side on the screen, while the land stores edges by map direction,
            // so the rotation is taken off. In rotation 1 the screen side 0 shows map edge 3.
            // Position and depth follow the screen side, which keeps back walls behind units and
            // front walls before them.
            const int side = (s - r) & 3;
            if (cell->land->GetEdge(side) == 1)
                cell->walls[s] = CreateMarker(list, kWalls[s].id, p.x + kWalls[s].dx, p.y + kWalls[s].dy,
                                              depth + kWalls[s].depth, 0);
        }
    }
    const int height = cell->land->GetHeight();
    int left = -1, right = -1;
    // Heights 1 to 3 use 2381 to 2383 on the left and 2384 to 2386 on the right. Castle ground of
    // any other height gets no foundation.
    if (IsLandCastleKind(kind) && height >= 1 && height <= 3) {
        left = 2380 + height;
        right = 2383 + height;
    } else if (kind > 17) {
        left = right = 2468;
    }
    if (left >= 0) {
        cell->leftFoundation = CreateMarker(list, left, p.x, p.y + 24, depth + kWarDepthFoundation, 0);
        cell->rightFoundation = CreateMarker(list, right, p.x + 48, p.y + 24, depth + kWarDepthFoundation, 0);
    }
    if (kind == 15) {
        const int banner = GetBannerPicture(CPoint(x, y));
        // The banner is placed with the ground's offset o, so it moves with the raised tower
        // picture: at o = -40 it stands 34 pixels above the cell's pixel.
        if (banner != -1)
            cell->banner = CreateAnimatedMarker(list, banner, CPoint(p.x + 52, p.y + o + 6), depth + kWarDepthBanner,
                                                0, 1, 4, 600);
    }
}

CPoint CWarViewLandMap::FindCell(CWarMapViewManager& manager, CVisualObject* object)
{
    // Searches the whole grid, since objects carry no cell of their own. Cells out of view were
    // cleared by Forget and cannot match.
    const CSize size = manager.GetSize();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            if (const CWarViewCell* cell = manager.GetCell(x, y))
                if (cell->Owns(object))
                    return CPoint(x, y);
    return CPoint(-1, -1);
}

// Nothing to do here, because this layer's pointers are kept in the manager's cells and
// CWarMapViewManager::ForgetObjects clears those itself.
void CWarViewLandMap::ForgetObjects() {}

// --- the manager ------------------------------------------------------------------

CWarMapViewManager::CWarMapViewManager(CWarMap* map, int rotation, CVisualObjectList* list, CWarBattleView* view)
    : m_view(view), m_list(list), m_map(map), m_rotation(rotation & 3)
{
    // Without a map the size stays 0 x 0, so there are no cells, but the permanent layers are
    // still added.
    if (m_map) {
        const CSize size = m_map->GetSize();
        m_width = size.cx;
        m_height = size.cy;
        m_towerCount = m_map->GetYaguraCount();
        m_pictureSize = m_map->GetPictureSize();
    }
    m_cells.resize(static_cast<size_t>(m_width * m_height));
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            SetUpCell(x, y);
    AddPermanentLayers();
}

CWarMapViewManager::~CWarMapViewManager()
{
    // Only the battle's live map is told; a map already gone is not touched.
    const bool live = m_map && CWarMap::Get() == m_map;
    // The map is cleared only if this manager is still the registered one; otherwise a manager
    // registered later would be cut off.
    if (live && m_map->GetViewManager() == this)
        m_map->SetViewManager(nullptr);
    if (!live)
        if (CWarViewStructureMap* works = static_cast<CWarViewStructureMap*>(FindLayer(RUNTIME_CLASS(CWarViewStructureMap))))
            works->ForgetList();
    // The drawn units take their sprites out of the list and leave their units first.
    for (CWarViewCompositionMap* layer : m_layers)
        delete layer;
    m_layers.clear();
}

// Turns a map cell into its place on the screen grid. One edge length serves both axes, so this
// holds for square maps. With width 20 and rotation 1, cell (2, 3) goes to (20 - 1 - 3, 2) = (16,
// 2).
CPoint CWarMapViewManager::TurnCell(int x, int y) const
{
    const int n = m_width;
    switch (m_rotation & 3) {
    case 1: return CPoint(n - 1 - y, x);
    case 2: return CPoint(n - 1 - x, n - 1 - y);
    case 3: return CPoint(y, n - 1 - x);
    default: return CPoint(x, y);
    }
}

CPoint CWarMapViewManager::GetCellPixel(int x, int y, bool withStructures) const
{
    // The land height alone serves the ground, while the height with structures serves what stands
    // on them. Cells outside the map count as height 0.
    const int h = m_map && m_map->IsInside(x, y) ? (withStructures ? m_map->GetHeight(x, y) : m_map->GetLandHeight(x, y))
                                                 : 0;
    const CPoint t = TurnCell(x, y);
    // The result is the top left corner of the cell's 96 x 48 box. On a map 20 cells wide, the
    // turned cell (2, 1) at height 1 gives x = 960 + 96 - 48 - 48 = 960 and y = 48 + 24 + 64 - 12
    // = 124.
    CPoint p(m_width * 96 / 2 + 48 * t.x - 48 * t.y - 48, 24 * t.x + 24 * t.y + 64 - 12 * h);
    const int visibleWidth = m_visible.right - m_visible.left;
    const int visibleHeight = m_visible.bottom - m_visible.top;
    // A picture smaller than the visible rectangle is centred in it: 1920 pixels in 2000 shift
    // every cell by 40. The result thus depends on m_visible, which must be set before positions
    // are asked for.
    if (m_pictureSize.cx < visibleWidth)
        p.x += (visibleWidth - m_pictureSize.cx) / 2;
    if (m_pictureSize.cy < visibleHeight)
        p.y += (visibleHeight - m_pictureSize.cy) / 2;
    return p;
}

int CWarMapViewManager::GetDepthKey(int x, int y) const
{
    const CPoint t = TurnCell(x, y);
    // Cells on the same screen row share a key. The step of 26 exceeds the largest offset, 18 for
    // front walls, so everything in one row stays below the next: row 3 runs from 78 to 96 and row
    // 4 starts at 104.
    return (t.x + t.y) * 26;
}

CWarViewCell* CWarMapViewManager::GetCell(int x, int y)
{
    // Cells are stored row by row. Coordinates outside the grid give null, which callers have to
    // test.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return nullptr;
    return &m_cells[static_cast<size_t>(x + y * m_width)];
}

const CWarViewCell* CWarMapViewManager::GetCell(int x, int y) const
{
    return const_cast<CWarMapViewManager*>(this)->GetCell(x, y);
}

bool CWarMapViewManager::IsVisible(CPoint corner, int width, int height) const
{
    // The comparisons are strict, so a box that only touches the edge of the rectangle does not
    // count as visible.
    return corner.x < m_visible.right && corner.x + width > m_visible.left && corner.y < m_visible.bottom
           && corner.y + height > m_visible.top;
}

void CWarMapViewManager::SetUpCell(int x, int y)
{
    CWarViewCell* slot = GetCell(x, y);
    if (!slot || !m_map)
        return;
    CWarViewCell& cell = *slot;
    cell.land = m_map->GetLand(x, y);
    if (!cell.land)
        return;
    // The map's terrain and the land's own kind can differ. The first chooses the branch, while
    // the second decides in the mask branches whether the code is stored.
    const int kind = m_map->GetTerrain(x, y);
    const int own = cell.land->GetTerrain();
    auto onMap = [&](int cx, int cy) { return m_map->IsInside(cx, cy); };
    // Direction d sets mask bit d: 0 is y - 1, 1 is x + 1, 2 is y + 1, 3 is x - 1.
    static const CPoint kSteps[4] = {CPoint(0, -1), CPoint(1, 0), CPoint(0, 1), CPoint(-1, 0)};
    if (kind == 0) {
        // A corner beyond the map's edge is replaced by the nearest cell inside, so the border
        // does not look like a drop to height 0.
        const bool right = onMap(x + 1, y), lower = onMap(x, y + 1);
        const CPoint corners[4] = {CPoint(x, y), right ? CPoint(x + 1, y) : CPoint(x, y),
                                   !right ? (lower ? CPoint(x, y + 1) : CPoint(x, y))
                                          : !lower ? CPoint(x + 1, y) : CPoint(x + 1, y + 1),
                                   lower ? CPoint(x, y + 1) : CPoint(x, y)};
        int low = 0x7FFFFFFF;
        // One corner of non-zero height that is not castle terrain is enough. A level plateau
        // qualifies too: heights 1, 1, 1, 1 become kind 17 with code 0.
        bool raised = false;
        for (const CPoint& c : corners) {
            const CWarLand* land = m_map->GetLand(c.x, c.y);
            const int h = land ? land->GetHeight() : 0;
            low = std::min(low, h);
            if (land && h != 0 && !land->IsCastleTerrain())
                raised = true;
        }
        if (!raised)
            return;
        // This changes the shared model while the grid is still being set up. The neighbour tests
        // below look only for kinds 1, 4, 5, 6, 9, 11 and 14, so a cell already turned from 0 to
        // 17 counts the same as before.
        cell.land->SetTerrain(17);
        // Gives a corner's height above the lowest one, held to 0 to 2 because the picture index
        // is base 3. A castle corner takes this cell's own height, so the ground does not slope up
        // to the castle. Heights 1, 2, 1, 0 give the code 0x1210.
        auto digit = [&](CPoint c) {
            const CWarLand* land = m_map->GetLand(c.x, c.y);
            const int h = !land ? 0 : land->IsCastleTerrain() ? cell.land->GetHeight() : land->GetHeight();
            return std::clamp(h - low, 0, 2);
        };
        // Corners: this cell, the right, the diagonal, the lower one.
        cell.code = static_cast<uint16_t>(digit(corners[0]) * 0x1000 + digit(corners[1]) * 0x100
                                          + digit(corners[2]) * 0x10 + digit(corners[3]));
        return;
    }
    if (kind == 4 || kind == 5 || kind == 9 || kind == 11 || kind == 14) {
        int mask = 0;
        for (int d = 0; d < 4; ++d) {
            const int nx = x + kSteps[d].x, ny = y + kSteps[d].y;
            // Beyond the map's edge only kind 14 is taken to go on; the other kinds show an edge
            // there.
            if (onMap(nx, ny) ? m_map->GetTerrain(nx, ny) == kind : kind == 14)
                mask |= 1 << d;
        }
        if (own == kind)
            cell.code = static_cast<uint16_t>(mask);
        return;
    }
    if (kind == 1 || kind == 6) {
        int mask = 0;
        for (int d = 0; d < 4; ++d) {
            const int nx = x + kSteps[d].x, ny = y + kSteps[d].y;
            if (onMap(nx, ny)) {
                const int t = m_map->GetTerrain(nx, ny);
                // Kinds 1 and 6 connect to each other, so a line made of both is not broken where
                // they meet.
                if (t == 1 || t == 6)
                    mask |= 1 << d;
            }
        }
        const int last = m_width - 1;
        // True when exactly one bit is set, that is, at the end of a line. At the map's border the
        // line is led off the map; inland the opposite side is added, so mask 2 becomes 2 | 8 =
        // 10.
        if (mask && !(mask & (mask - 1))) {
            if (x == 0)
                mask |= 1 << 3;
            else if (y == 0)
                mask |= 1 << 0;
            else if (x == last)
                mask |= 1 << 1;
            else if (y == last)
                mask |= 1 << 2;
            else
                mask |= TurnLandMask(mask, 2);
        } else if (!mask) {
            // A lone cell in a corner of the map joins the two outer sides, as at (0, 0) with 1 |
            // 8 = 9. A lone cell elsewhere keeps mask 0.
            if (x == 0 && y == 0)
                mask = 9;
            else if (x == last && y == 0)
                mask = 3;
            else if (x == 0 && y == last)
                mask = 12;
            else if (x == last && y == last)
                mask = 6;
        }
        if (own == 1 || own == 6)
            cell.code = static_cast<uint16_t>(mask);
    }
}

// The manager takes ownership: its destructor and RemoveLayer delete the layer. The order of
// adding is also the order of drawing and searching.
void CWarMapViewManager::AddLayer(CWarViewCompositionMap* layer)
{
    if (layer)
        m_layers.push_back(layer);
}

// Returns the first layer of the class or of one derived from it, so asking for a base class may
// find a different layer than expected.
CWarViewCompositionMap* CWarMapViewManager::FindLayer(const CRuntimeClass* layerClass) const
{
    for (CWarViewCompositionMap* layer : m_layers)
        if (layer->IsKindOf(layerClass))
            return layer;
    return nullptr;
}

// Removes and deletes at most one layer and returns how many went, 0 or 1.
int CWarMapViewManager::RemoveLayer(const CRuntimeClass* layerClass)
{
    if (!layerClass || !layerClass->IsDerivedFrom(RUNTIME_CLASS(CWarViewCompositionMap)))
        return 0;
    for (auto it = m_layers.begin(); it != m_layers.end(); ++it)
        if ((*it)->IsKindOf(layerClass)) {
            CWarViewCompositionMap* layer = *it;
            // The layer leaves the vector before it is deleted, so a lookup made while it is being
            // destroyed cannot return it.
            m_layers.erase(it);
            delete layer;
            return 1;
        }
    return 0;
}

void CWarMapViewManager::RemoveObjectsByFlag(int bits)
{
    if (!m_list)
        return;
    // The drawn units let go of the sprites about to go.
    if (bits & kWarVoButai)
        if (CWarViewButaiMap* units = GetButaiLayer())
            units->ForgetObjects();
    // The matches are gathered first, because removing objects while walking the view's list would
    // disturb the walk.
    CObList found;
    m_list->CollectByFlags(&found, bits, 1);
    for (POSITION pos = found.GetHeadPosition(); pos;)
        m_list->Remove(static_cast<CVisualObject*>(found.GetNext(pos)), TRUE);
}

CPoint CWarMapViewManager::FindCellOfObject(CVisualObject* object)
{
    if (!object)
        return CPoint(-1, -1);
    // The first layer that knows the object answers.
    for (CWarViewCompositionMap* layer : m_layers) {
        const CPoint cell = layer->FindCell(*this, object);
        if (cell != CPoint(-1, -1))
            return cell;
    }
    return CPoint(-1, -1);
}

void CWarMapViewManager::ForgetObjects()
{
    for (CWarViewCell& cell : m_cells)
        cell.Forget();
    for (CWarViewCompositionMap* layer : m_layers)
        layer->ForgetObjects();
}

void CWarMapViewManager::RedrawAll(CVisualObjectList& list, const RECT& visible, CPoint mouse)
{
    // Both values are stored before any drawing, as GetCellPixel and IsVisible work from the
    // rectangle. Each layer's DrawLayer runs before the first DrawCell.
    m_visible = visible;
    m_mouse = mouse;
    for (size_t i = 0; i < m_layers.size(); ++i)
        m_layers[i]->DrawLayer(*this, list);
    for (int y = 0; y < m_width; ++y)
        for (int x = 0; x < m_width; ++x)
            for (size_t i = 0; i < m_layers.size(); ++i)
                m_layers[i]->DrawCell(*this, list, x, y);
}

CWarViewButaiMap* CWarMapViewManager::GetButaiLayer() const
{
    return static_cast<CWarViewButaiMap*>(FindLayer(RUNTIME_CLASS(CWarViewButaiMap)));
}

CWarViewButai* CWarMapViewManager::AddDrawnButai(CWarButai* unit)
{
    CWarViewButaiMap* layer = GetButaiLayer();
    // Gives null when there is no unit layer or no object list.
    return layer && m_list ? layer->AddButai(*this, *m_list, unit) : nullptr;
}

void CWarMapViewManager::RemoveDrawnButai(CWarViewButai* drawn)
{
    if (CWarViewButaiMap* layer = GetButaiLayer())
        layer->RemoveButai(drawn);
}

void CWarMapViewManager::BeginUpdate()
{
    if (m_view)
        m_view->BeginUpdate();
}

void CWarMapViewManager::EndUpdate()
{
    if (m_view)
        m_view->EndUpdate();
}

void CWarMapViewManager::UpdateTowerCell(int x, int y)
{
    // Only the banner's picture is exchanged in place, without a redraw; coordinates outside the
    // grid are ignored.
    if (CWarViewCell* cell = GetCell(x, y))
        cell->SetPicture(CPoint(x, y));
}
