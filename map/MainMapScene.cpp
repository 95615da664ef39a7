/*
 * Keeps the visual objects of the main map in step with the world's records. Rebuild throws the
 * objects away and recreates those for the visible rectangle, while the other methods replace one
 * cell, one unit or one overlay. New objects go through Add, which inserts them at once or queues
 * them during a Rebuild; they are found again by flags or by tag and data. The marker sets, hover
 * cell, focus and overlay switches outlive a Rebuild and are drawn from again. The pointers to
 * cursor, focus mark, balloon and report must be cleared whenever their object leaves the list.
 */
#include "map/MainMapScene.h"

#include "framework/DIB.h"
#include "framework/VOSurface.h"
#include "map/GundanUnitVO.h"
#include "map/MapLayer.h"
#include "map/MapPanelVO.h"
#include "map/NaiseiUnitVO.h"
#include "map/UnitAnimations.h"
#include "map/WanderAnimationVO.h"
#include "messages/MessageDIB.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/AnimationVO.h"
#include "runtime/DerivedPictures.h"
#include "runtime/GraphicManager.h"
#include "runtime/LayoutRect.h"
#include "messages/MessagePictureFactory.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// Offsets count from the corner where the castle picture is placed. A negative y, such as -12 for
// object 19, starts the flag above the picture.
struct CastleOffsets {
    int object;
    POINT flag;
    POINT mark;
};
// Where the flag and the delegation mark sit on each castle picture.
const CastleOffsets kCastleOffsets[] = {
    {15, {43, -4}, {9, 23}},  {16, {48, 0}, {8, 13}},   {17, {49, 9}, {9, 9}},   {18, {49, 9}, {5, 22}},
    {130, {49, 9}, {5, 22}},  {131, {49, 9}, {5, 22}},  {19, {47, -12}, {0, 10}},
};

// Null means the object has no entry; the caller then puts flag and mark at the picture's own
// corner.
const CastleOffsets* FindCastleOffsets(int object)
{
    for (const CastleOffsets& o : kCastleOffsets)
        if (o.object == object)
            return &o;
    return nullptr;
}

int CellData(const CMapPoint& cell) { return static_cast<int>(PackMapCell(cell)); }
// The address of the unit's record serves as its identity. Creation and removal must both go
// through this function, or a unit's objects would not be found again.
int UnitData(CUnitHandle unit) { return static_cast<int>(reinterpret_cast<intptr_t>(unit.Get())); }

// The frame of a picture cut into rows x columns.
SIZE FrameSize(int picture, int rows, int columns)
{
    const SIZE size = GetGraphicSize(picture);
    // A count of zero leaves that side uncut and avoids a division by zero. A 256 x 128 picture in
    // 2 rows and 4 columns has frames of 64 x 64.
    return SIZE{columns > 0 ? size.cx / columns : size.cx, rows > 0 ? size.cy / rows : size.cy};
}

// An animation shows one frame at a time, so the frame and not the whole sheet must stand on the
// cell.
POINT StandingFrame(const CMapPoint& cell, int picture, int rows, int columns)
{
    const SIZE f = FrameSize(picture, rows, columns);
    return StandOnCell(cell, f.cx, f.cy);
}

// Gives the clan whose turn it is only if a player holds it. Otherwise the handle is empty, and
// the influence marks are drawn without a viewing clan.
CDaimyouHandle PlayerViewer(CMainMapHost* host)
{
    if (!host)
        return CDaimyouHandle();
    const CDaimyouHandle d = host->GetTurnDaimyou();
    return IsValidDaimyou(d) && d->IsPlayer() ? d : CDaimyouHandle();
}

bool ByLayer(const CVisualObject* a, const CVisualObject* b) { return a->GetLayer() < b->GetLayer(); }

}  // namespace

// --- CMapMarkerSet ----------------------------------------------------------

void CMapMarkerSet::Clear()
{
    m_points.RemoveAll();
    m_picture = -1;
    m_flags = 0;
}

void CMapMarkerSet::Fill(const CMapPointList* points, int picture, int flags)
{
    m_points.CopyFrom(points);
    m_picture = picture;
    m_flags = flags;
}

// --- CMainMapScene ----------------------------------------------------------

// Every change of several objects is drawn once, at the end.
class CMainMapScene::Batch {
public:
    // Batches are nested: RebuildUnitVisuals holds one while RemoveFound opens another. Drawing
    // once at the end therefore relies on the surface counting its BeginUpdate calls.
    explicit Batch(CVOSurface* surface) : m_surface(surface)
    {
        if (m_surface)
            m_surface->BeginUpdate();
    }
    ~Batch()
    {
        if (m_surface)
            m_surface->EndUpdate();
    }
    // A copy would call EndUpdate a second time for a single BeginUpdate.
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    CVOSurface* m_surface;
};

CMainMapScene::CMainMapScene(CVOSurface* surface, CAnimationList* objects, CMainMapHost* host)
    : m_surface(surface), m_objects(objects), m_host(host), m_delays(0x5EED)
{
}

CMainMapScene::~CMainMapScene() = default;

void CMainMapScene::SetWorld(CWorld* world) { m_world = world; }

RECT CMainMapScene::GetVisibleRect() const
{
    // Without a surface the rectangle stays empty, and a cell iterator started on it yields
    // nothing.
    RECT r = {0, 0, 0, 0};
    if (m_surface)
        m_surface->GetViewRect(&r);
    return r;
}

bool CMainMapScene::IsCellVisible(const CMapPoint& cell) const { return IsCellInRect(cell, GetVisibleRect()); }

bool CMainMapScene::AreAmbientAnimationsAllowed()
{
    CGameStateHandle state(0);
    return IsValidGameState(state) && state->IsAmbientOn();
}

// Counts what was added since the last Rebuild; removing objects does not lower it.
int CMainMapScene::GetObjectCount() const { return m_created; }

// Takes over the object. Outside a Rebuild it goes straight into the sorted list; during one it
// waits in the queue, so that the sorting is done once for all of them. Null is ignored.
void CMainMapScene::Add(CVisualObject* object)
{
    if (!object)
        return;
    ++m_created;
    if (m_pending)
        m_pending->push_back(object);
    else
        m_objects->Insert(object);
}

void CMainMapScene::FlushPending()
{
    // The queue is a local variable of Rebuild, so the member is cleared before anything else;
    // later calls of Add then reach the list directly.
    std::vector<CVisualObject*>* pending = m_pending;
    m_pending = nullptr;
    // Equal layers keep their creation order, as one insertion after another would.
    std::stable_sort(pending->begin(), pending->end(), ByLayer);
    for (CVisualObject* object : *pending)
        m_objects->Insert(object);
}

// The result belongs to the caller until it is handed to Add. Null stands for both a failed
// allocation and a picture that could not be set up, so callers need only one test.
CAnimationVO* CMainMapScene::MakeAnimation(int picture, int rows, int columns, int startDelay, int loops)
{
    auto* object = new (std::nothrow) CAnimationVO(startDelay, loops);
    if (!object)
        return nullptr;
    if (!object->Create(picture, rows, columns)) {
        delete object;
        return nullptr;
    }
    return object;
}

CVisualObject* CMainMapScene::MakePlain(int picture, POINT at, int layer, int flags)
{
    CSprite* sprite = CreateGraphicSprite(picture, false);
    if (!sprite)
        return nullptr;
    auto* object = new (std::nothrow) CVisualObject;
    if (!object) {
        // Until SetPicture takes the sprite over, its reference is held here and has to be given
        // back by hand.
        sprite->Release();
        return nullptr;
    }
    object->SetPicture(sprite);
    object->MoveTo(at.x, at.y);
    object->SetLayer(layer);
    object->SetFlags(flags);
    return object;
}

// --- the whole set ------------------------------------------------------------

int CMainMapScene::Rebuild()
{
    // Declared first, so it is destroyed last: EndUpdate runs after the queue has been flushed,
    // and on the early return too.
    Batch batch(m_surface);
    if (!m_world)
        m_world = GetCurrentWorld();
    const bool ambient = AreAmbientAnimationsAllowed();

    // Whoever waits for a movement or a typhoon must not wait for ever.
    CObList running;
    m_objects->CollectByFlags(&running, kMapVoReportsEnd, 1);
    for (POSITION pos = running.GetHeadPosition(); pos;) {
        auto* object = static_cast<CVisualObject*>(running.GetNext(pos));
        int data = 0;
        const int tag = object->GetTag(&data);
        if (m_host)
            m_host->PostProcessMessage(kMapAnimationEnded, tag, data);
    }
    CObList kept;
    if (ambient) {
        // Ambient objects are taken out of the list without being deleted, so that DeleteAll
        // spares them and they carry on where they were. From here until they are added again,
        // this method owns them. When ambient animation is switched off they stay in the list and
        // are deleted with the rest.
        m_objects->CollectByFlags(&kept, kMapVoAmbient, 1);
        m_objects->RemoveList(&kept, FALSE);
    }
    m_objects->DeleteAll(TRUE);
    // DeleteAll has just destroyed the objects these point to. Left as they were, SetHoverCell or
    // HidePanels would write to freed memory.
    m_cursor = nullptr;
    m_focusMark = nullptr;
    m_balloon = nullptr;
    m_report = nullptr;
    m_created = 0;

    std::vector<CVisualObject*> pending;
    m_pending = &pending;
    CVisibleCellIterator cells(m_world);
    if (!cells.Start(GetVisibleRect())) {
        // The queue ends with this call, so the member must not keep pointing to it. The ambient
        // objects belong to no list at this point and are deleted here.
        m_pending = nullptr;
        for (POSITION pos = kept.GetHeadPosition(); pos;)
            delete kept.GetNext(pos);
        return 0;
    }
    CMapPoint cell;
    CMapCellHandle record;
    while (cells.Next(cell, record))
        CreateCellVisuals(cell, record);
    // The order of the following steps matters where layers are equal, because the flush keeps the
    // order of creation.
    ShowUnits(true, true);
    if (m_influence)
        ShowInfluence(true);
    if (m_border)
        ShowBorders(true);
    if (m_cursorShown)
        CreateCursor(m_hover);
    if (IsValidShiro(m_focus))
        CreateFocusMarker(m_focus);
    CreateSetMarks();
    if (m_showImpassable)
        CreateImpassableMarks();
    CreateRangeMarks();
    CreateBalloon();
    CreateReport();
    if (ambient) {
        // Nothing was carried over, either on the first build or because ambient animation had
        // been off, so a fresh set is started. Otherwise the old objects go back in, and no second
        // set is created beside them.
        if (kept.IsEmpty())
            CreateAmbientAnimations();
        else
            for (POSITION pos = kept.GetHeadPosition(); pos;)
                Add(static_cast<CVisualObject*>(kept.GetNext(pos)));
    }
    FlushPending();
    return 1;
}

int CMainMapScene::RefreshCell(const CMapPoint& cell)
{
    if (!cell.IsValid())
        return 0;
    CMapCellHandle record(cell);
    if (!IsValidMapCell(record))
        return 0;
    Batch batch(m_surface);
    // Only objects tagged with this cell are replaced. Influence marks, borders and marker sets do
    // not carry the cell tag and stay as they are, so a change that affects them needs its own
    // refresh.
    RemoveVisualsByTag(kMapTagCell, CellData(cell), true);
    CreateCellVisuals(cell, record);
    return 1;
}

// --- cells --------------------------------------------------------------------

void CMainMapScene::CreateCellVisuals(const CMapPoint& cell, CMapCellHandle record)
{
    const int tagData = CellData(cell);
    // One delay serves the whole cell, so its construction and its snow start together, while the
    // road starts without delay.
    const int delay = NextStartDelay();
    // The tag is what lets RefreshCell find these objects later, so a new kind of cell picture has
    // to pass through here. A null object, from a failed creation, is skipped.
    auto tagged = [&](CVisualObject* object) {
        if (!object)
            return;
        object->SetTag(kMapTagCell, tagData);
        Add(object);
    };

    int rows = 0, columns = 0;
    // Picture 0 means the cell has no road. The call also fills in rows and columns, which the
    // animation and its placing both need.
    if (const int road = record->GetRoadPicture(rows, columns)) {
        if (CAnimationVO* piece = MakeAnimation(road, rows, columns, 0, -1)) {
            const POINT at = StandingFrame(cell, road, rows, columns);
            piece->MoveTo(at.x, at.y);
            piece->SetFlags(kMapVoRoad);
            piece->SetLayer(CMapLayerKey(cell, 5, 0));
            tagged(piece);
        }
    }

    rows = columns = 0;
    const int kind = record->GetKensetsuKind();
    if (const int picture = record->GetKensetsuPicture(rows, columns)) {
        int layer = CMapLayerKey(cell, 3, 0);
        if (kind == 15 || kind == 16 || kind == 18)
            layer = CMapLayerKey(cell, 1, 1);
        else if (kind == 17)
            layer = CMapLayerKey(cell, 1, 0);
        CAnimationVO* object = nullptr;
        // Kinds 1 to 3 use a class of their own that is given the cell in Setup. The other kinds
        // are plain animations and are moved to the cell by hand. If either fails, object stays
        // null and the cell is drawn without its construction.
        if (kind >= 1 && kind <= 3) {
            auto* paddy = new (std::nothrow) CLandSuidenVO(delay);
            if (paddy && paddy->Setup(picture, cell)) {
                paddy->SetInterval(500);
                object = paddy;
            } else {
                delete paddy;
            }
        } else if ((object = MakeAnimation(picture, rows, columns, delay, -1)) != nullptr) {
            const POINT at = StandingFrame(cell, picture, rows, columns);
            object->MoveTo(at.x, at.y);
        }
        if (object) {
            object->SetFlags(kMapVoConstruction);
            object->SetLayer(layer);
            tagged(object);
        }
    }

    if (kind == 15 || kind == 16)
        CreateCastleVisuals(cell, record);

    if (record->HasFlag200()) {
        // The choice depends on the cell's index and not on chance, so a cell keeps its picture
        // through every refresh: index 7 leaves remainder 1 and gives 868.
        const int picture = 867 + cell.GetIndex() % 3;
        const SIZE size = GetGraphicSize(picture);
        tagged(MakePlain(picture, StandOnCell(cell, size.cx, size.cy), CMapLayerKey(cell, 7, 0), kMapVoFlood));
    }

    if (record->HasFlag100()) {
        const int snow = record->GetSnowBorderPicture();
        if (snow > 0) {
            if (CAnimationVO* object = MakeAnimation(snow, 1, 3, delay, -1)) {
                const POINT at = StandingFrame(cell, snow, 1, 3);
                object->MoveTo(at.x, at.y);
                object->SetInterval(2000);
                object->SetFlags(kMapVoSnow);
                object->SetLayer(CMapLayerKey(cell, 8, 0));
                tagged(object);
            }
        }
        // A mountain gets this second animation on top of any snow border, but only under the same
        // flag. It is centred on the cell, unlike the border, which stands on it.
        if (record->IsMountain()) {
            if (CAnimationVO* object = MakeAnimation(902, 1, 4, delay, -1)) {
                const SIZE f = FrameSize(902, 1, 4);
                const POINT at = CentreOnCell(cell, f.cx, f.cy);
                object->MoveTo(at.x, at.y);
                object->SetInterval(1500);
                object->SetFlags(kMapVoSnow);
                object->SetLayer(CMapLayerKey(cell, 1, 2));
                tagged(object);
            }
        }
    }
}

int CMainMapScene::CreateCastleVisuals(const CMapPoint& cell, CMapCellHandle record)
{
    const CShiroHandle castle = record->GetCastle();
    if (!IsValidShiro(castle))
        return 0;
    const int flag = castle->GetFlagPicture();
    // Without a flag picture the delegation mark is left out as well.
    if (flag < 0)
        return 0;
    const int object = record->GetKensetsu();
    const SIZE whole = GetGraphicSize(record->GetKensetsuPicture());
    // The castle's placing is computed again here, because the offsets are relative to it. For
    // object 16 with the picture at (100, 200), the flag goes to (148, 200) and the mark to (108,
    // 213).
    const POINT base = StandOnCell(cell, whole.cx, whole.cy);
    static const CastleOffsets kNone = {0, {0, 0}, {0, 0}};
    const CastleOffsets* offsets = FindCastleOffsets(object);
    if (!offsets)
        offsets = &kNone;
    const int layer = CMapLayerKey(cell, 2, 1);
    int made = 0;
    // Flag and mark carry the cell's tag, so RefreshCell removes them together with the castle
    // picture. The counter rises only for objects that were really created.
    auto add = [&](int picture, POINT offset) {
        CVisualObject* o = MakePlain(picture, POINT{base.x + offset.x, base.y + offset.y}, layer, kMapVoConstruction);
        if (!o)
            return;
        o->SetTag(kMapTagCell, CellData(cell));
        Add(o);
        ++made;
    };
    add(flag, offsets->flag);
    if (castle->IsDelegated())
        add(883, offsets->mark);
    return made;
}

// --- units --------------------------------------------------------------------

void CMainMapScene::CreateUnitVisuals(CUnitHandle unit, bool withBody)
{
    const bool corps = unit->IsGundanUnit() != 0;
    // These flags let ShowUnits remove units by group. A unit that is neither corps nor domestic
    // gets 0 and can only be found through its tag or its mark flag.
    const int kindFlag = corps ? kMapVoCorps : unit->IsNaiseiUnit() ? kMapVoDomestic : 0;
    const int tag = unit->GetKindTag();
    const int data = UnitData(unit);
    const CMapPoint cell = unit->GetPosition();
    const int delay = NextStartDelay();

    // Each branch leaves body null if its object cannot be set up, and deletes the half-made
    // object. A unit of none of the three sorts has no body here and shows only its marks.
    if (withBody) {
        CAnimationVO* body = nullptr;
        if (corps) {
            auto* vo = new (std::nothrow) CGundanUnitVO(delay);
            if (vo && vo->Setup(unit->GetPictureId(), cell, unit->GetDirection())) {
                vo->SetLayer(CMapLayerKey(cell, 8, 1));
                body = vo;
            } else {
                delete vo;
            }
        } else if (unit->IsDevelopmentUnit()) {
            auto* vo = new (std::nothrow) CNaiseiUnitVO(delay);
            if (vo && vo->Setup(ToNaiseiUnitHandle(unit)))
                body = vo;
            else
                delete vo;
        } else if (unit->IsConstructionUnit()) {
            auto* vo = new (std::nothrow) CKensetsuUnitVO(delay);
            if (vo && vo->SetUnit(unit))
                body = vo;
            else
                delete vo;
        }
        if (body) {
            // Flags, interval and tag are set in one place for the three classes, so removal by
            // flag or by tag works alike for them.
            body->SetFlags(kindFlag);
            body->SetInterval(500);
            body->SetTag(tag, data);
            Add(body);
        }
    }

    struct Mark {
        bool shown;
        int picture;
        int corpsOrder;
        int domesticOrder;
    };
    // Each row holds a condition, a picture and the layer order for corps and for domestic units.
    // The rows are independent: a corps that has acted and has a flagged commander gets 601 at
    // order 9 and 807 at order 10.
    const Mark marks[] = {
        {unit->HasActed() != 0, 601, 9, 4},
        {unit->IsPlayerUnit() && unit->GetOrderCode() != 0, 803, 11, 6},
        {unit->IsCommanderFlagged() != 0, 807, 10, 5},
    };
    for (const Mark& m : marks) {
        if (!m.shown)
            continue;
        const SIZE size = GetGraphicSize(m.picture);
        CVisualObject* o = MakePlain(m.picture, StandOnCell(cell, size.cx, size.cy),
                                     CMapLayerKey(cell, corps ? m.corpsOrder : m.domesticOrder, 1),
                                     kindFlag | kMapVoUnitMark);
        if (!o)
            continue;
        // Marks share the body's tag, so removing a unit takes them along. Their extra flag lets
        // ShowUnits remove marks alone and leave the bodies standing.
        o->SetTag(tag, data);
        Add(o);
    }
}

void CMainMapScene::ShowUnits(bool show, bool withBodies)
{
    if (!show) {
        RemoveVisualsByFlags(withBodies ? (kMapVoCorps | kMapVoDomestic | kMapVoUnitMark) : kMapVoUnitMark, 1, true);
        return;
    }
    if (!m_world)
        return;
    const RECT visible = GetVisibleRect();
    CUnitList units(m_world->GetUnitList());
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        const CUnitHandle unit = units.GetNext(pos);
        // Units outside the view get no objects, so the view needs a Rebuild after it has moved.
        if (IsValidUnit(unit) && IsCellInRect(unit->GetPosition(), visible))
            CreateUnitVisuals(unit, withBodies);
    }
}

int CMainMapScene::RefreshAllUnits(bool withBodies)
{
    Batch batch(m_surface);
    ShowUnits(false, withBodies);
    // Both calls must get the same withBodies. Removing marks only and then creating bodies would
    // leave two bodies for each visible unit.
    ShowUnits(true, withBodies);
    return 1;
}

int CMainMapScene::RebuildUnitVisuals(CUnitHandle unit)
{
    if (!IsValidUnit(unit))
        return 0;
    Batch batch(m_surface);
    RemoveUnitVisuals(unit);
    // There is no test for visibility here, unlike in ShowUnits.
    CreateUnitVisuals(unit, true);
    return 1;
}

void CMainMapScene::RemoveUnitVisuals(CUnitHandle unit)
{
    if (!IsValidUnit(unit))
        return;
    RemoveVisualsByTag(unit->GetKindTag(), UnitData(unit), true);
}

int CMainMapScene::AnimateUnit(CUnitHandle unit, const CMapPointList& route)
{
    if (!IsValidUnit(unit))
        return 0;
    Batch batch(m_surface);
    // The standing unit goes first, even if no movement follows. After a result of 0, and once a
    // movement has ended, the unit has no standing picture until RebuildUnitVisuals or another
    // refresh creates it.
    RemoveUnitVisuals(unit);
    // A movement needs two points or more and both its ends in view. A result of 0 also tells the
    // caller that no end will be reported.
    if (route.GetCount() < 2 || !IsCellVisible(route.GetHead()) || !IsCellVisible(route.GetTail()))
        return 0;
    auto* moving = new (std::nothrow) CMovingUnitVO;
    if (!moving)
        return 0;
    if (!moving->SetPath(unit->GetPictureId(), unit->IsGundanUnit() ? 12 : 7, route)) {
        delete moving;
        return 0;
    }
    // This flag makes Rebuild report the end if it has to delete the object in mid-movement, and
    // the tag and data tell the receiver which unit it was.
    moving->SetFlags(kMapVoReportsEnd);
    moving->SetTag(unit->GetKindTag(), UnitData(unit));
    Add(moving);
    return 1;
}

// --- the map battle event's pictures ----------------------------------------

int CMainMapScene::MarchEventPictures(int picture, const CMapPointList* const* roads, int count, int speed)
{
    Batch batch(m_surface);
    int inserted = 0;
    for (int i = 0; i < count; ++i) {
        // Missing roads and roads of one cell are skipped without failing the others. The result
        // counts the pictures really started, which is the number of ends a caller may wait for.
        if (!roads[i] || roads[i]->GetCount() < 2)
            continue;
        auto* moving = new (std::nothrow) CMovingUnitVO;
        if (!moving)
            continue;
        if (!moving->SetPath(picture, 12, *roads[i])) {
            delete moving;
            continue;
        }
        // Zero or less keeps the speed the object came with.
        if (speed > 0)
            moving->SetSpeed(speed);
        moving->SetFlags(kMapVoReportsEnd);
        Add(moving);
        ++inserted;
    }
    return inserted;
}

bool CMainMapScene::PlaceEventPicture(int picture, const CMapPoint& cell, int facing, int interval, POINT& centre)
{
    auto* vo = new (std::nothrow) CGundanUnitVO(0);
    if (!vo)
        return false;
    if (!vo->Setup(picture, cell, facing)) {
        delete vo;
        return false;
    }
    vo->SetFlags(kMapVoEventPicture);
    vo->SetLayer(CMapLayerKey(cell, 8, 1));
    if (interval > 0)
        vo->SetInterval(interval);
    // The centre is taken from the object's final rectangle, and is written only on success. A
    // left edge of 100 and a right edge of 164 give 132. The same point can be handed to
    // RemoveEventPictureAt later.
    RECT r;
    vo->GetRect(&r);
    centre.x = r.left + (r.right - r.left) / 2;
    centre.y = r.top + (r.bottom - r.top) / 2;
    Batch batch(m_surface);
    Add(vo);
    return true;
}

bool CMainMapScene::RemoveEventPictureAt(int x, int y)
{
    CObList found;
    m_objects->CollectByFlags(&found, kMapVoEventPicture, 2);
    CVisualObject* hit = nullptr;
    for (POSITION pos = found.GetHeadPosition(); pos;) {
        auto* object = static_cast<CVisualObject*>(found.GetNext(pos));
        if (object->HitTest(x, y))
            hit = object;  // the list runs bottom first: the last hit is on top
    }
    if (!hit)
        return false;
    // The hit is wrapped in a list of one, so that its removal goes through the same bookkeeping
    // in RemoveFound as the others.
    CObList one;
    one.AddTail(hit);
    return RemoveFound(one, true, nullptr) > 0;
}

// --- overlays -----------------------------------------------------------------

void CMainMapScene::ShowInfluence(bool show)
{
    if (!show) {
        RemoveVisualsByFlags(kMapVoInfluence, 1, true);
        return;
    }
    const CDaimyouHandle viewer = PlayerViewer(m_host);
    CVisibleCellIterator cells(m_world);
    if (!cells.Start(GetVisibleRect()))
        return;
    CMapPoint cell;
    CMapCellHandle record;
    // Site 255 marks a cell without a castle site, so it gets no influence mark.
    while (cells.Next(cell, record))
        if (record->GetCastleSite() != 255)
            CreateInfluenceMark(cell, record, viewer);
}

void CMainMapScene::CreateInfluenceMark(const CMapPoint& cell, CMapCellHandle record, CDaimyouHandle viewer)
{
    const CShiroHandle castle = record->GetCastle();
    const int site = record->GetCastleSite();
    int picture;
    // A standing castle shows 877 if it belongs to the viewing clan and 880 if not. Without a
    // valid castle only sites 144 to 151 get a mark, 878; other sites stay bare.
    if (IsValidShiro(castle))
        picture = castle->IsOwnedBy(viewer) ? 877 : 880;
    else if (site >= 144 && site <= 151)
        picture = 878;
    else
        return;
    CAnimationVO* mark = MakeAnimation(picture, 1, 1, 0, -1);
    if (!mark)
        return;
    const POINT at = StandingFrame(cell, picture, 1, 1);
    mark->MoveTo(at.x, at.y);
    mark->SetFlags(kMapVoInfluence);
    mark->SetLayer(CMapLayerKey(cell, 2, 0));
    mark->SetTag(kMapTagCastle, static_cast<int>(reinterpret_cast<intptr_t>(castle.Get())));
    Add(mark);
}

void CMainMapScene::ShowBorders(bool show)
{
    if (!show) {
        RemoveVisualsByFlags(kMapVoBorder, 1, true);
        return;
    }
    CVisibleCellIterator cells(m_world);
    if (!cells.Start(GetVisibleRect()))
        return;
    CMapPoint cell;
    CMapCellHandle record;
    // Cells with flag 100 may already carry a snow border on the same layer key (8, 0), so the
    // plain border is left out there.
    while (cells.Next(cell, record))
        if (record->HasBorder() && !record->HasFlag100())
            CreateBorderOverlay(cell, record);
}

void CMainMapScene::CreateBorderOverlay(const CMapPoint& cell, CMapCellHandle record)
{
    const int picture = record->GetBorderPicture();
    if (picture < 0)
        return;
    CAnimationVO* overlay = MakeAnimation(picture, 1, 1, 0, -1);
    if (!overlay)
        return;
    const POINT at = StandingFrame(cell, picture, 1, 1);
    overlay->MoveTo(at.x, at.y);
    // The overlay has a single frame, so it has nothing to step through.
    overlay->SetInterval(ANIM_FROZEN);
    overlay->SetFlags(kMapVoBorder);
    overlay->SetLayer(CMapLayerKey(cell, 8, 0));
    Add(overlay);
}

// --- cursor and focus -----------------------------------------------------------

void CMainMapScene::CreateCursor(const CMapPoint& cell)
{
    CAnimationVO* cursor = MakeAnimation(855, 1, 8, 0, -1);
    if (!cursor)
        return;
    const SIZE whole = GetGraphicSize(855);
    const POINT at = StandOnCell(cell, whole.cx, whole.cy);
    cursor->MoveTo(at.x, at.y);
    cursor->SetInterval(100);
    cursor->SetFlags(kMapVoCursor);
    // An invalid cell puts the cursor on layer -1, which this class uses for objects that exist
    // but are not shown. SetHoverCell brings it back once the mouse is over a valid cell.
    cursor->SetLayer(cell.IsValid() ? int(CMapLayerKey(cell, 9, 0)) : -1);
    Add(cursor);
    m_cursor = cursor;
}

int CMainMapScene::SetCursorShown(int on)
{
    const int was = m_cursorShown;
    m_cursorShown = on;
    // Only a change between off and on touches the objects. The former value is returned, so a
    // caller can hide the cursor for a while and then restore what was there.
    if (was && !on) {
        RemoveVisualsByFlags(kMapVoCursor, 1, true);
        m_cursor = nullptr;
    } else if (!was && on) {
        CreateCursor(m_hover);
    }
    return was;
}

void CMainMapScene::SetHoverCell(const CMapPoint& cell)
{
    // The cell is remembered even while the cursor is hidden or missing, so that SetCursorShown
    // and Rebuild can create it in the right place.
    m_hover = cell;
    if (!m_cursorShown || !m_cursor)
        return;
    RECT r;
    cell.GetPixelRect(r);
    m_cursor->MoveTo(r.left, r.top);
    m_cursor->SetLayer(cell.IsValid() ? int(CMapLayerKey(cell, 9, 0)) : -1);
}

void CMainMapScene::CreateFocusMarker(CShiroHandle castle)
{
    const CMapPoint cell = castle->GetPosition();
    CMapCellHandle record(cell);
    if (!IsValidMapCell(record))
        return;
    CAnimationVO* mark = MakeAnimation(884, 1, 3, 0, -1);
    if (!mark)
        return;
    const SIZE whole = GetGraphicSize(record->GetKensetsuPicture());
    const POINT base = StandOnCell(cell, whole.cx, whole.cy);
    // The mark is offset from the corner of the castle picture: with that at (100, 200) it goes to
    // (125, 177).
    mark->MoveTo(base.x + 25, base.y - 23);
    mark->SetInterval(200);
    mark->SetFlags(kMapVoFocus);
    mark->SetLayer(CMapLayerKey(cell, 16, 1));
    Add(mark);
    m_focusMark = mark;
}

void CMainMapScene::SetFocusShiro(CShiroHandle castle)
{
    // Asking for the same castle again must not restart the running animation.
    if (castle == m_focus)
        return;
    Batch batch(m_surface);
    if (m_focusMark) {
        m_objects->Remove(m_focusMark, TRUE);
        m_focusMark = nullptr;
    }
    // An invalid castle simply clears the focus. The handle is stored either way, and Rebuild
    // draws the mark again from it.
    if (IsValidShiro(castle))
        CreateFocusMarker(castle);
    m_focus = castle;
}

// --- marker sets ------------------------------------------------------------------

void CMainMapScene::CreateMarkerVisual(int set, const CMapPoint& cell)
{
    static const struct {
        int picture, flags, order;
    } kSets[4] = {{873, kMapVoSet0, 13}, {874, 0, 15}, {875, 0, 15}, {858, kMapVoSet3, 14}};
    CAnimationVO* mark = MakeAnimation(kSets[set].picture, 1, 1, 0, -1);
    if (!mark)
        return;
    const POINT at = StandingFrame(cell, kSets[set].picture, 1, 1);
    mark->MoveTo(at.x, at.y);
    int flags = kSets[set].flags;
    // Sets 1 and 2 always belong to the marker display. Sets 0 and 3 join it only while it is on,
    // so impassable marks made for a range display do not carry its flag and are left to
    // ClearRangeMarkers.
    if (set == 1 || set == 2 || m_markersShown)
        flags |= kMapVoMarkersShown;
    mark->SetFlags(flags);
    mark->SetLayer(CMapLayerKey(cell, kSets[set].order, 1));
    Add(mark);
}

void CMainMapScene::CreateRangeMarker(int picture, int flags, const CMapPoint& cell)
{
    const SIZE size = GetGraphicSize(picture);
    CVisualObject* mark = MakePlain(picture, StandOnCell(cell, size.cx, size.cy), CMapLayerKey(cell, 13, 1), flags);
    if (!mark)
        return;
    // The tag differs from the one for cell pictures, so RefreshCell does not take the range marks
    // away.
    mark->SetTag(kMapTagRange, CellData(cell));
    Add(mark);
}

void CMainMapScene::CreateSetMarks()
{
    for (int set = 0; set < 4; ++set) {
        const CMapPointList& points = m_sets[set].GetPoints();
        for (POSITION pos = points.GetHeadPosition(); pos;)
            CreateMarkerVisual(set, points.GetNext(pos));
    }
}

void CMainMapScene::CreateImpassableMarks()
{
    CVisibleCellIterator cells(m_world);
    if (!cells.Start(GetVisibleRect()))
        return;
    CMapPoint cell;
    CMapCellHandle record;
    // Impassable cells borrow the look and flags of set 3 but are not stored in it. They are
    // worked out again from the visible cells at each Rebuild, as long as m_showImpassable is set.
    while (cells.Next(cell, record))
        if (record->IsImpassable())
            CreateMarkerVisual(3, cell);
}

void CMainMapScene::CreateRangeMarks()
{
    for (int set = 4; set < 6; ++set) {
        const CMapMarkerSet& s = m_sets[set];
        // Sets 4 and 5 bring their picture and flags with them, unlike the first four. A set that
        // was cleared holds picture -1 and has no points.
        if (!IsValidGraphicId(s.GetPicture()))
            continue;
        for (POSITION pos = s.GetPoints().GetHeadPosition(); pos;)
            CreateRangeMarker(s.GetPicture(), s.GetFlags(), s.GetPoints().GetNext(pos));
    }
}

int CMainMapScene::ShowMarkerLists(const CMapPointList* const lists[4], int showImpassable)
{
    Batch batch(m_surface);
    // Must be set before any mark is created, because CreateMarkerVisual reads it to decide
    // whether sets 0 and 3 get the flag by which they are removed.
    m_markersShown = 1;
    RemoveVisualsByFlags(kMapVoMarkersShown, 1, true);
    static const int kPictures[4] = {873, 874, 875, 858};
    for (int set = 0; set < 4; ++set) {
        m_sets[set].Clear();
        // With no lists at all, each set is filled from a null list and only its picture is
        // recorded.
        m_sets[set].Fill(lists ? lists[set] : nullptr, kPictures[set], 0);
    }
    m_showImpassable = showImpassable;
    CreateSetMarks();
    if (showImpassable)
        CreateImpassableMarks();
    return 1;
}

void CMainMapScene::ClearMarkers()
{
    Batch batch(m_surface);
    RemoveVisualsByFlags(kMapVoMarkersShown, 1, true);
    // Only the first four sets are emptied. The range sets 4 and 5 have their own pair of methods
    // and stay on the map.
    for (int set = 0; set < 4; ++set)
        m_sets[set].Clear();
    m_markersShown = 0;
    m_showImpassable = 0;
}

int CMainMapScene::ShowRangeMarkers(const CMapPointList* first, const CMapPointList* second, int showImpassable)
{
    Batch batch(m_surface);
    RemoveVisualsByFlags(kMapVoSet4 | kMapVoSet5, 1, true);
    m_sets[4].Clear();
    m_sets[5].Clear();
    m_sets[4].Fill(first, 871, kMapVoSet4);
    m_sets[5].Fill(second, 872, kMapVoSet5);
    CreateRangeMarks();
    if (showImpassable) {
        m_showImpassable = showImpassable;
        CreateImpassableMarks();
    }
    return 1;
}

void CMainMapScene::ClearRangeMarkers()
{
    Batch batch(m_surface);
    RemoveVisualsByFlags(kMapVoSet4 | kMapVoSet5, 1, true);
    m_sets[4].Clear();
    m_sets[5].Clear();
    // Impassable marks carry the flag of set 3 and not the range flags, so they need a removal of
    // their own.
    RemoveVisualsByFlags(kMapVoSet3, 1, true);
    m_showImpassable = 0;
}

void CMainMapScene::ClearMarkerSets()
{
    // Empties the data only. Marks already on the map stay until they are removed or the next
    // Rebuild finds the sets empty.
    for (CMapMarkerSet& set : m_sets)
        set.Clear();
}

// --- effects ----------------------------------------------------------------------

int CMainMapScene::AddEffect(CAnimationVO* effect, POINT at, int layer)
{
    // Callers may pass on a failed creation unchecked. From here on the effect belongs to the
    // scene, and 0 means that nothing was played.
    if (!effect)
        return 0;
    Batch batch(m_surface);
    effect->MoveTo(at.x, at.y);
    effect->SetLayer(layer);
    Add(effect);
    return 1;
}

int CMainMapScene::PlayCellEffect(const CMapPoint& cell)
{
    if (!cell.IsValid())
        return 0;
    CMapCellHandle record(cell);
    int rows = 0, columns = 0;
    const int picture = IsValidMapCell(record) ? record->GetKensetsuPicture(rows, columns) : 0;
    CSprite* source = nullptr;
    // A construction of a single frame flashes as its own silhouette. Animated constructions,
    // empty cells and cells without a record use the general picture 856, since a whole sheet
    // would show its frames side by side.
    if (IsValidGraphicId(picture) && picture > 0 && rows == 1 && columns == 1) {
        const SIZE size = GetGraphicSize(picture);
        auto* silhouette = new (std::nothrow) CSilhouetteSprite;
        if (!silhouette)
            return 0;
        if (!silhouette->CreateFrom(GetGraphicPalette(), size.cx, size.cy, picture, GetGraphicBits)) {
            delete silhouette;
            return 0;
        }
        // Gives the silhouette a reference, so that both branches leave a source that ends with
        // the same Release. Before this point nobody holds one, which is why the failure above
        // deletes it directly.
        silhouette->Retain();
        source = silhouette;
    } else {
        source = CreateGraphicSprite(856, false);
    }
    if (!source)
        return 0;
    // The flash dissolves the picture in and out.
    CDIB* phased = CreatePhasedImage(source, nullptr, 0);
    // Released before the result is tested, so the source is given back on failure as well.
    source->Release();
    if (!phased)
        return 0;
    auto* flash = new (std::nothrow) CAnimationVO(0, 3);
    if (!flash) {
        // As with MakePlain, the image is released by hand only when no object has taken it over.
        phased->Release();
        return 0;
    }
    const POINT at = StandOnCell(cell, phased->GetWidth(), phased->GetHeight());
    flash->SetPicture(phased);
    flash->SetFrameGrid(1, 5);
    flash->SetInterval(50);
    flash->SetAlwaysStep(TRUE);
    flash->SetTag(kMapTagRange, CellData(cell));
    return AddEffect(flash, at, CMapLayerKey(cell, 9, 0));
}

int CMainMapScene::PlayClashEffect(const CMapPoint& a, const CMapPoint& b)
{
    // One visible cell is enough, since the clash is drawn between the two.
    if (!IsCellVisible(a) && !IsCellVisible(b))
        return 0;
    RECT ra, rb;
    a.GetPixelRect(ra);
    b.GetPixelRect(rb);
    // The smallest rectangle around both cells, whose middle lies between them. Cells from 0 to 64
    // and from 64 to 128 have their common centre at 64, so a frame 40 wide starts at 44.
    const RECT both = {std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
                       std::max(ra.bottom, rb.bottom)};
    CAnimationVO* effect = MakeAnimation(870, 1, 6, 0, 5);
    if (!effect)
        return 0;
    effect->SetInterval(100);
    const SIZE f = FrameSize(870, 1, 6);
    CLayoutRect at(0, 0, f.cx, f.cy);
    at.AlignTo(both, kAlignHCenter | kAlignVCenter);
    return AddEffect(effect, POINT{at.left, at.top}, CMapLayerKey(a, 17, 1));
}

int CMainMapScene::StartCastleAnimation(const CMapPoint& cell)
{
    CAnimationVO* effect = MakeAnimation(814, 1, 3, 0, 5);
    if (!effect)
        return 0;
    effect->SetInterval(200);
    const SIZE f = FrameSize(814, 1, 3);
    return AddEffect(effect, CentreOnCell(cell, f.cx, f.cy), CMapLayerKey(cell, 17, 1));
}

int CMainMapScene::PlayStrikeEffect(const CMapPoint& cell)
{
    if (!IsCellVisible(cell))
        return 0;
    // Nothing played answers 0, so that nobody waits for its end.
    CAnimationVO* effect = MakeAnimation(943, 2, 3, 0, 2);
    if (!effect)
        return 0;
    effect->SetInterval(200);
    const SIZE f = FrameSize(943, 2, 3);
    return AddEffect(effect, BottomCentreOnCell(cell, f.cx, f.cy), CMapLayerKey(cell, 17, 1));
}

// Finds the cell on which to centre the view so that the storm's start can be seen. The storm is
// centred on the first cell of the route, and a rectangle as large as the view is laid with its
// lower left corner on the storm's. With that corner at (1000, 900) and a view of 800 x 600, the
// centre is (1400, 600), unless fitting into the map area shifts it.
CMapPoint CMainMapScene::GetTyphoonCentre(const CMapPointList& route, int kind) const
{
    RECT picture;
    GetTaifuuPictureRect(&picture, kind);
    const CMapPoint first = route.IsEmpty() ? CMapPoint() : route.GetHead();
    RECT place;
    first.GetPixelRect(place);
    CLayoutRect storm(picture);
    storm.AlignTo(place, kAlignHCenter | kAlignVCenter);
    const RECT visible = GetVisibleRect();
    CLayoutRect view(0, 0, visible.right - visible.left, visible.bottom - visible.top);
    view.AlignToPoint(POINT{storm.left, storm.bottom}, kAlignLeft | kAlignBottom);
    const RECT fitted = FitIntoMapArea(view);
    return MapCellAtPixel((fitted.left + fitted.right) / 2, (fitted.top + fitted.bottom) / 2);
}

int CMainMapScene::StartTyphoon(const CMapPointList& route, int kind)
{
    if (route.IsEmpty())
        return 0;
    // The storm is given the view as it is now, so any scrolling to GetTyphoonCentre has to happen
    // before.
    const RECT visible = GetVisibleRect();
    auto* storm = new (std::nothrow) CTaifuuVO(&visible);
    if (!storm)
        return 0;
    if (!storm->Start(route, kind)) {
        delete storm;
        return 0;
    }
    storm->SetFlags(kMapVoReportsEnd);
    Batch batch(m_surface);
    Add(storm);
    return 1;
}

int CMainMapScene::IsTyphoonPlaying() const
{
    CObList running;
    m_objects->CollectByFlags(&running, kMapVoReportsEnd, 1);
    // Moving units carry the same flag, so the class has to be checked to tell a storm from a
    // march.
    for (POSITION pos = running.GetHeadPosition(); pos;)
        if (static_cast<CObject*>(running.GetNext(pos))->IsKindOf(RUNTIME_CLASS(CTaifuuVO)))
            return 1;
    return 0;
}

// --- balloon, report, ambient life -------------------------------------------------

void CMainMapScene::CreateBalloon()
{
    // Balloon and report are built for the present view and are therefore created anew by each
    // Rebuild. The member only points to the object; the list owns it.
    const RECT visible = GetVisibleRect();
    auto* balloon = new (std::nothrow) CBalloonVO(&visible);
    if (!balloon)
        return;
    if (!balloon->CreateBalloon(m_host)) {
        delete balloon;
        return;
    }
    balloon->SetFlags(kMapVoBalloon);
    Add(balloon);
    m_balloon = balloon;
}

void CMainMapScene::CreateReport()
{
    const RECT visible = GetVisibleRect();
    auto* report = new (std::nothrow) CReportVO(&visible);
    if (!report)
        return;
    if (!report->CreateReport(1500)) {
        delete report;
        return;
    }
    report->SetFlags(kMapVoReport);
    Add(report);
    m_report = report;
}

void CMainMapScene::HidePanels()
{
    // Hiding keeps the objects, so ShowReport can use the report again without creating one.
    // Either pointer may be null if its creation failed.
    if (m_balloon)
        m_balloon->SetLayer(-1);
    if (m_report)
        m_report->SetLayer(-1);
}

int CMainMapScene::ShowReport(const char* text, int tilePicture, unsigned placement)
{
    if (!m_report)
        return 0;
    // Empty text hides the report and counts as success; 0 is returned only when there is no
    // report object.
    if (!text || !*text) {
        m_report->SetLayer(-1);
        return 1;
    }
    Batch batch(m_surface);
    m_report->PlaceNear(text, tilePicture, placement);
    return 1;
}

bool CMainMapScene::GetPlaceReport(const CMapPoint& cell, std::string& text)
{
    if (!cell.IsValid())
        return false;
    CMapCellHandle record(cell);
    const CCountryHandle province = IsValidMapCell(record) ? record->GetCountry() : CCountryHandle();
    const CShiroHandle castle = FindNearestCastleInProvince(cell);
    // Both names are needed, so a cell without a valid province or a castle near it gives false
    // and leaves the text untouched.
    if (!IsValidShiro(castle) || !IsValidCountry(province))
        return false;
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%s %s周圍", province->GetName(), castle->GetFullName());
    text = buffer;
    return true;
}

void CMainMapScene::CreateAmbientAnimations()
{
    // A generic lambda, because the classes differ and each needs its own Start. The flag is what
    // allows the next Rebuild to carry the objects over; one without it would be deleted.
    auto start = [&](auto* object) {
        if (!object)
            return;
        object->Start();
        object->SetFlags(kMapVoAmbient);
        Add(object);
    };
    for (int i = 0; i < 2; ++i)
        start(new (std::nothrow) CMapFlyer2VO(m_surface));
    for (int i = 0; i < 2; ++i)
        start(new (std::nothrow) CDriftAnimationVO(m_surface));
    for (int i = 0; i < 5; ++i)
        start(new (std::nothrow) CMapWalkerVO(m_surface));
    start(new (std::nothrow) CMapAmbientVO(m_surface));
    for (int i = 0; i < 8; ++i)
        start(new (std::nothrow) CMapFixedAnimVO(m_surface));
    for (int i = 0; i < 5; ++i)
        start(new (std::nothrow) CMapDiagonalWalkerVO(m_surface));
    for (int i = 0; i < 3; ++i)
        start(new (std::nothrow) CMapFlyerVO(m_surface));
}

// --- removal ------------------------------------------------------------------------

void CMainMapScene::ForgetObject(CVisualObject* object)
{
    if (object == m_cursor)
        m_cursor = nullptr;
    if (object == m_focusMark)
        m_focusMark = nullptr;
    if (object == m_balloon)
        m_balloon = nullptr;
    if (object == m_report)
        m_report = nullptr;
}

int CMainMapScene::RemoveFound(const CObList& found, bool deleteThem, const int* exactData)
{
    Batch batch(m_surface);
    int removed = 0;
    // Walks the list of finds and not the scene's own list, so removing an object does not disturb
    // the loop.
    for (POSITION pos = found.GetHeadPosition(); pos;) {
        auto* object = static_cast<CVisualObject*>(found.GetNext(pos));
        int data = 0;
        object->GetTag(&data);
        if (exactData && data != *exactData)
            continue;
        // Has to come before Remove, which may destroy the object. If the objects are not to be
        // deleted, the caller becomes responsible for them.
        ForgetObject(object);
        m_objects->Remove(object, deleteThem ? TRUE : FALSE);
        ++removed;
    }
    return removed;
}

int CMainMapScene::RemoveVisualsByFlags(int mask, int mode, bool deleteThem)
{
    CObList found;
    m_objects->CollectByFlags(&found, mask, mode);
    return RemoveFound(found, deleteThem, nullptr);
}

int CMainMapScene::RemoveVisualsByTag(int tag, int data, bool deleteThem)
{
    // The list's own search takes data 0 for "any", but 0 is the packed cell
    // (0, 0): only exact matches go.
    CObList found;
    m_objects->CollectByTag(&found, tag, data);
    return RemoveFound(found, deleteThem, &data);
}
