/*
 * Keeps a battle map on screen: a background picture in the surface, a list of objects above it,
 * and a layer manager that fills that list for the visible rectangle. Attach builds the background
 * first, then the manager, then draws; Hide drops the manager and Detach gives up the map and its
 * picture. RedrawVisible empties and refills the list after a scroll, a turn or a resize. While a
 * unit walks, scrolling and turning are refused and a resize leaves its redraw to OnIdle. Pointer
 * positions become cells by hit-testing the list, and the player's input modes go onto a handler
 * stack.
 */
#include "battle/flow/WarViewScene.h"

#include "battle/flow/WarCommandHandlers.h"

#include "battle/flow/WarViewButai.h"
#include "battle/flow/WarViewLayers.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "framework/DIB.h"
#include "framework/VOSurface.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "runtime/AnimationVO.h"
#include "runtime/GraphicManager.h"
#include "messages/MessageManager.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {
// Stands for an unknown pointer position: RedrawVisible passes it to the layers, and
// GetCursorDirection both tests for it and returns it.
const int kNoPointerPosition = 0x7FFFFFFF;

// A turn flag of 0 counts as a unit walking. Without a battle manager nothing walks, so scrolling
// and redrawing go ahead.
bool SceneUnitWalks()
{
    return CWarManager::Exists() && CWarManager::Get()->GetTurnFlag() == 0;
}
}  // namespace

CWarViewScene::CWarViewScene(CVOSurface& surface, CAnimationList& objects, CWarViewHost& host)
    : m_surface(surface), m_objects(objects), m_host(host), m_stack(new CWarMouseHandlerStack(this))
{
}

CWarViewScene::~CWarViewScene()
{
    // The view manager was built on the map, so it goes before the map is let go. The handler
    // stack goes last, while the scene it points to still exists.
    Hide();
    Detach();
    m_stack.reset();
}

// The result carries a Retain that Detach answers with Release once the picture has been given to
// Attach. An unknown size code, a file that does not open, a failed read or an empty picture gives
// nullptr.
CDIB* CWarViewScene::ReadMapPicture(int sizeCode)
{
    const char* name = GetWarMapPictureName(sizeCode);
    if (!name)
        return nullptr;
    CFile file;
    if (!file.Open(name, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return nullptr;
    CDIB* picture = new CDIB;
    int ok = 0;
    // A read that throws is turned into an ordinary failure, so the file is still closed and the
    // half-read picture deleted below.
    try {
        ok = picture->ReadFromFile(&file);
    } catch (CException* e) {
        e->Delete();
        ok = 0;
    }
    file.Close();
    if (!ok || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) {
        delete picture;
        return nullptr;
    }
    picture->Retain();
    return picture;
}

// Centres the file's picture on the background, cropping where it is larger and leaving a margin
// where it is smaller. A 1000x800 file on a 1200x600 background gives sx = -100 and sy = 100, so
// the source is (0, 100)-(1000, 700) and the destination is (100, 0).
RECT CWarViewScene::GetBackgroundSource(SIZE file, SIZE background, POINT* destination)
{
    const int sx = (file.cx - background.cx) / 2, sy = (file.cy - background.cy) / 2;
    RECT source = {std::max(sx, 0), std::max(sy, 0), std::min<int>(sx + background.cx, file.cx),
                   std::min<int>(sy + background.cy, file.cy)};
    // Sizes of zero or more never cross the edges; a negative size ends as an empty rectangle.
    if (source.right < source.left)
        source.right = source.left;
    if (source.bottom < source.top)
        source.bottom = source.top;
    if (destination) {
        destination->x = source.left - sx;
        destination->y = source.top - sy;
    }
    return source;
}

// Turns a position by a quarter and rescales it to the same extents; an even q leaves it alone.
// With extents 200x100, q = 1 takes (50, 20) to (158, 25), and q = 3 takes that back to (50, 20).
// Integer division can lose a pixel on other values.
POINT CWarViewScene::TurnScrollPosition(POINT p, POINT limits, int q)
{
    // The products are formed in 64 bits so they do not overflow a LONG, and the minimum of 1
    // keeps the divisions from dividing by zero.
    const int64_t w = std::max<LONG>(limits.x, 1), h = std::max<LONG>(limits.y, 1);
    POINT r = p;
    if ((q & 3) == 1) {
        r.x = static_cast<LONG>((h - 1 - p.y) * w / h);
        r.y = static_cast<LONG>(p.x * h / w);
    } else if ((q & 3) == 3) {
        r.x = static_cast<LONG>(p.y * w / h);
        r.y = static_cast<LONG>((w - 1 - p.x) * h / w);
    }
    return r;
}

// Takes over the caller's reference to the picture: there is no Retain here, yet Detach releases
// it. A null map leaves the scene without a manager, and the methods that need one then return
// early.
void CWarViewScene::Attach(CWarMap* map, CDIB* mapPicture)
{
    Hide();
    Detach();
    m_map = map;
    m_mapPicture = mapPicture;
    if (!m_map)
        return;
    BeginUpdate();
    // This sets the view rectangle that RedrawVisible reads further down, so it has to come before
    // the drawing.
    BuildBackground(m_host.GetDisplaySize());
    m_manager.reset(new CWarMapViewManager(m_map, 0, &m_objects, this));
    m_map->SetViewManager(m_manager.get());
    // Units already standing on the field are drawn from the start.
    if (CWarManager::Exists())
        for (int i = 0; i < 2; ++i)
            if (CWarGundan* army = CWarManager::Get()->GetGundan(i))
                for (POSITION pos = army->GetFieldList().GetHeadPosition(); pos;) {
                    CWarButai* unit = army->GetFieldList().GetNext(pos);
                    // A unit that already has a drawn object is passed over so that it does not
                    // get a second one, and so is a unit whose cell is off the map.
                    if (unit && !unit->GetViewButai() && m_map->IsValidCell(unit->GetCell()))
                        m_manager->AddDrawnButai(unit);
                }
    RedrawVisible();
    EndUpdate();
}

// Also drops the waiting redraw, the tooltip's unit and the attack drawing, which belong to the
// view going away. The map and its picture stay until Detach.
void CWarViewScene::Hide()
{
    m_deferredRedraw = false;
    m_toolTipButai = nullptr;
    m_attack = AttackDrawing();
    if (!m_manager)
        return;
    // The drawn units take their pictures with them; the ground stays until the next redraw.
    m_manager.reset();
}

void CWarViewScene::Detach()
{
    if (m_mapPicture)
        m_mapPicture->Release();
    m_mapPicture = nullptr;
    m_map = nullptr;
}

void CWarViewScene::BuildBackground(SIZE display)
{
    if (!m_map)
        return;
    const CSize picture = m_map->GetPictureSize();
    // The background covers at least the display: a 1600x1200 picture on a 1920x1080 display gives
    // 1920x1200, with the spare width left black.
    const SIZE size = {std::max<LONG>(picture.cx, display.cx), std::max<LONG>(picture.cy, display.cy)};
    CDIB* background = CreateSolidDIB(size.cx, size.cy, RGB(0, 0, 0));
    if (!background)
        return;
    if (m_mapPicture) {
        POINT at;
        const SIZE file = {m_mapPicture->GetWidth(), m_mapPicture->GetHeight()};
        const RECT source = GetBackgroundSource(file, size, &at);
        m_mapPicture->Blit(background, at.x, at.y, source.right - source.left, source.bottom - source.top,
                           source.left, source.top, -1);
    }
    // The view stays on the same point of the picture.
    RECT view;
    // Read before the new background is installed, so that the centre is that of the old view.
    m_surface.GetViewRect(&view);
    const POINT centre = {(view.left + view.right) / 2, (view.top + view.bottom) / 2};
    m_host.InstallBackground(background);
    RECT client = {0, 0, display.cx, display.cy};
    const LONG w = client.right, h = client.bottom;
    POINT origin = {centre.x - w / 2, centre.y - h / 2};
    // The background is never smaller than the display, so the upper bound cannot fall below 0.
    // With a width of 1600, a display of 1000 and a centre at 1400, the origin 900 is held to 600.
    origin.x = std::max<LONG>(0, std::min<LONG>(origin.x, size.cx - w));
    origin.y = std::max<LONG>(0, std::min<LONG>(origin.y, size.cy - h));
    const RECT moved = {origin.x, origin.y, origin.x + std::min<LONG>(w, size.cx), origin.y + std::min<LONG>(h, size.cy)};
    m_surface.SetViewRect(&moved);
    m_host.OnScrollOrigin(origin);
}

void CWarViewScene::RedrawVisible()
{
    if (!m_manager)
        return;
    m_deferredRedraw = false;
    BeginUpdate();
    // Layers keep plain pointers to their objects in the list, so they must forget them before the
    // list is emptied; RedrawAll then hands them new ones.
    m_manager->ForgetObjects();
    m_objects.DeleteAll(TRUE);
    m_manager->RedrawAll(m_objects, GetMapRect(), CPoint(kNoPointerPosition, kNoPointerPosition));
    EndUpdate();
}

void CWarViewScene::RedrawOrDefer()
{
    if (!m_manager)
        return;
    // Rebuilding now would take the walking sprite away mid-step.
    if (SceneUnitWalks())
        m_deferredRedraw = true;
    else
        RedrawVisible();
}

void CWarViewScene::OnResize(SIZE client)
{
    // The background is replaced at once even during a walk; just the objects wait.
    BuildBackground(client);
    RedrawOrDefer();
}

POINT CWarViewScene::GetScrollPosition() const
{
    RECT r = GetMapRect();
    return POINT{r.left, r.top};
}

RECT CWarViewScene::GetMapRect() const
{
    RECT r;
    m_surface.GetViewRect(&r);
    return r;
}

// Returns 0 when a walking unit forbids scrolling, otherwise 1, even if the clamped position is
// the old one.
int CWarViewScene::ScrollTo(POINT point)
{
    if (SceneUnitWalks())
        return 0;
    POINT limit;
    m_surface.GetScrollLimits(&limit);
    point.x = std::max<LONG>(0, std::min(point.x, limit.x));
    point.y = std::max<LONG>(0, std::min(point.y, limit.y));
    const POINT before = GetScrollPosition();
    m_host.OnScrollOrigin(point);
    m_surface.SetScrollOrigin(&point);
    // The objects are drawn for the visible rectangle, so a moved view needs them rebuilt. Pushing
    // against the map's edge moves nothing and spares the work.
    if (before.x != point.x || before.y != point.y)
        RedrawVisible();
    return 1;
}

int CWarViewScene::CenterOnCell(CPoint cell)
{
    if (!m_map || !m_manager || !m_map->IsValidCell(cell))
        return 0;
    const CPoint p = m_manager->GetCellTop(cell.x, cell.y, true);
    const RECT view = GetMapRect();
    return ScrollTo(POINT{p.x - (view.right - view.left) / 2, p.y - (view.bottom - view.top) / 2});
}

int CWarViewScene::ScrollCellIntoView(CPoint cell)
{
    if (!m_map || !m_manager || !m_map->IsValidCell(cell))
        return 0;
    const CPoint p = m_manager->GetCellTop(cell.x, cell.y, true);
    const RECT view = GetMapRect();
    // The view scrolls once the 96-pixel box around the cell no longer meets the view shrunk by 96
    // on each side. In a view from 0 to 800 the inner right edge is 704: a cell at x = 740 begins
    // at 692 and stays, one at 760 begins at 712 and is centred.
    const RECT inner = {view.left + 96, view.top + 96, view.right - 96, view.bottom - 96};
    const bool meets = p.x - 48 < inner.right && p.x + 48 > inner.left && p.y - 48 < inner.bottom
                       && p.y + 48 > inner.top;
    if (meets)
        return 0;
    return CenterOnCell(cell);
}

void CWarViewScene::CenterOnButai(CWarButai* unit)
{
    if (unit)
        ScrollCellIntoView(unit->GetCell());
}

void CWarViewScene::RotateScrollPosition(int q)
{
    POINT limit;
    m_surface.GetScrollLimits(&limit);
    // The limits are the highest positions allowed, while the turn works with extents, hence the 1
    // added to both.
    POINT p = TurnScrollPosition(GetScrollPosition(), POINT{limit.x + 1, limit.y + 1}, q);
    p.x = std::max<LONG>(0, std::min(p.x, limit.x));
    p.y = std::max<LONG>(0, std::min(p.y, limit.y));
    m_host.OnScrollOrigin(p);
    m_surface.SetScrollOrigin(&p);
    const RECT view = GetMapRect();
    // The whole view is marked because a turn changes the picture even where the origin comes out
    // the same.
    m_surface.AddDirtyRect(&view);
}

int CWarViewScene::Rotate(int q)
{
    if (!m_manager || SceneUnitWalks())
        return 0;
    BeginUpdate();
    // The scroll position and the manager are both turned before the redraw, which depends on the
    // two together.
    RotateScrollPosition(q);
    // Masking with 3 lets -1 count as 3, a turn to the left.
    if ((q & 3) == 1)
        m_manager->RotateRight();
    else
        m_manager->RotateLeft();
    RedrawVisible();
    EndUpdate();
    return 1;
}

// Tells which quarter around the point the pointer is in: 0 above right, 1 below right, 2 below
// left, 3 above left. Equal coordinates count as right and below. A pointer at (120, 80) against
// (100, 100) gives 0.
int CWarViewScene::GetCursorDirection(POINT point) const
{
    if (!m_manager)
        return kNoPointerPosition;
    const CPoint q = m_manager->GetMousePoint();
    if (q.x == kNoPointerPosition && q.y == kNoPointerPosition)
        return kNoPointerPosition;
    if (q.y < point.y)
        return q.x < point.x ? 3 : 0;
    return q.x < point.x ? 2 : 1;
}

CVisualObject* CWarViewScene::HitTestAt(POINT p) const
{
    // The search runs from the tail, so where objects overlap the later one in the list wins.
    // Objects flagged as not hit and those on negative layers let the pointer through.
    for (POSITION pos = m_objects.GetTailPosition(); pos;) {
        CVisualObject* o = static_cast<CVisualObject*>(m_objects.GetPrev(pos));
        if ((o->GetFlags() & kWarVoNotHit) || o->GetLayer() < 0)
            continue;
        if (o->HitTest(p.x, p.y))
            return o;
    }
    return nullptr;
}

CPoint CWarViewScene::GetCellAtClient(CPoint client) const
{
    if (!m_manager)
        return CPoint(-1, -1);
    const POINT scroll = GetScrollPosition();
    // Objects lie in map coordinates, so the scroll position is added: client (10, 20) scrolled by
    // (300, 200) tests (310, 220). A miss passes nullptr on.
    return m_manager->FindCellOfObject(HitTestAt(POINT{client.x + scroll.x, client.y + scroll.y}));
}

CPoint CWarViewScene::TrackPointer(CPoint client)
{
    if (!m_manager)
        return CPoint(-1, -1);
    BeginUpdate();
    m_manager->UpdateCursor(client.x, client.y);
    EndUpdate();
    const CPoint cell = GetCellAtClient(client);
    UpdateToolTip(cell);
    return cell;
}

// Remembers the unit last named, so moving the pointer within its cell does not rebuild the text.
// An empty cell hides the name; with no cell at all, (-1, -1), the last name stays.
void CWarViewScene::UpdateToolTip(CPoint cell)
{
    if (!m_manager)
        return;
    BeginUpdate();
    bool shown = false;
    if (cell != CPoint(-1, -1)) {
        CWarButai* unit = CWarManager::Exists() ? CWarManager::Get()->GetButaiAt(cell) : nullptr;
        if (unit != m_toolTipButai) {
            if (unit) {
                m_manager->HideToolTip();
                m_manager->ShowToolTip(unit);
                shown = true;
            }
            m_toolTipButai = unit;
        }
    }
    if (!shown && !m_toolTipButai)
        m_manager->HideToolTip();
    EndUpdate();
}

int CWarViewScene::ShowDirectionArrows(CWarMouseHandlerStack& stack, int mask)
{
    if (!m_manager)
        return 0;
    const POINT scroll = GetScrollPosition();
    const CPoint p(stack.GetPoint().x + scroll.x, stack.GetPoint().y + scroll.y);
    return m_manager->ShowDirectionArrows(m_objects, GetMapRect(), p.x, p.y, mask);
}

void CWarViewScene::AddDirtyBox(const RECT& box) { m_surface.AddDirtyRect(&box); }

void CWarViewScene::ShowPlaceCell(CPoint cell)
{
    if (!m_manager)
        return;
    BeginUpdate();
    m_manager->ClearPlaceCell(cell);
    EndUpdate();
}

// The battle asks for it as an army's deployment ends: its cells go.
void CWarViewScene::ShowPlaceMap() { HidePlaceMap(); }

void CWarViewScene::HidePlaceMap()
{
    if (!m_manager)
        return;
    BeginUpdate();
    m_manager->HidePlaceMap();
    EndUpdate();
}

void CWarViewScene::RedrawCommandAreas()
{
    if (!m_manager)
        return;
    BeginUpdate();
    m_manager->ShowMeireiAreas(GetMapRect());
    m_manager->ShowDirectMaps(GetMapRect());
    EndUpdate();
}

CWarViewManager* CWarViewScene::GetViewManager() { return m_manager.get(); }

// Pairs nest: Attach and Rotate hold one open while RedrawVisible opens its own. Early returns
// therefore belong before BeginUpdate.
void CWarViewScene::BeginUpdate() { m_surface.BeginUpdate(); }
void CWarViewScene::EndUpdate() { m_surface.EndUpdate(); }

// Every input mode is one of the flow's handlers.
void CWarViewScene::ReplaceHandlersLater(CWarViewInput* handler)
{
    // The cast is not checked at run time, so passing a CWarViewInput that is no CWarMouseHandler
    // is undefined behaviour.
    m_stack->PushLater(static_cast<CWarMouseHandler*>(handler));
}

void CWarViewScene::SetButaiMapObject(CWarButai* unit)
{
    if (!m_manager || !unit)
        return;
    BeginUpdate();
    CWarViewButai* drawn = unit->GetViewButai();
    // A unit already drawn just gets its depth worked out again, so this can be called repeatedly
    // for the same unit.
    if (drawn)
        drawn->UpdateDepth();
    else
        m_manager->AddDrawnButai(unit);
    EndUpdate();
}

// Takes the unit's drawn object off the map; the unit itself stays in the battle's lists.
void CWarViewScene::SetButaiMapValue(CWarButai* unit)
{
    if (!m_manager || !unit)
        return;
    BeginUpdate();
    m_manager->RemoveDrawnButai(unit->GetViewButai());
    EndUpdate();
}

void CWarViewScene::OnIdle()
{
    // Handlers run first, so a walk that has ended by then gets its waiting redraw in this same
    // pass, and the animations tick on the rebuilt list.
    m_stack->OnIdle();
    if (m_deferredRedraw && !SceneUnitWalks())
        RedrawVisible();
    BeginUpdate();
    m_objects.Tick();
    EndUpdate();
}

// The player's commands.

void CWarViewScene::ShowCommandMenu(int which, int show, CPoint client, CWarButai* unit)
{
    m_host.ShowCommandMenu(which, show, POINT{client.x, client.y}, show ? unit : nullptr);
}

void CWarViewScene::ShowPrompt(int firstMessage, int secondMessage)
{
    const char* first = GetMessageText(static_cast<uint32_t>(firstMessage), 0);
    // Copied before the second lookup, so the first text survives even if GetMessageText reuses
    // its buffer. A missing text becomes an empty one, because nullptr is what HidePrompt sends.
    const std::string kept = first ? first : "";
    const char* second = GetMessageText(static_cast<uint32_t>(secondMessage), 0);
    m_host.ShowCommandPrompt(kept.c_str(), second ? second : "");
}

void CWarViewScene::HidePrompt() { m_host.ShowCommandPrompt(nullptr, nullptr); }

// Queued rather than pushed at once; IsCommandMainActive stays false while it is pending.
void CWarViewScene::PushCommandHandler() { m_stack->PushLater(new CWarCommandMainMouseHandler); }

void CWarViewScene::ShowMainCommandDlg(int show, CPoint cell, CWarButai* unit)
{
    (void)cell;
    ShowCommandMenu(0, show, m_stack->GetPoint(), unit);
}

void CWarViewScene::ShowAttackCommandDlg(int show, CPoint cell, CWarButai* unit)
{
    (void)cell;
    ShowCommandMenu(1, show, m_stack->GetPoint(), unit);
}

bool CWarViewScene::PushSelectButai(const CWarButaiPtrList& candidates, CWarState* state)
{
    // The scene keeps no pointer to the handlers it pushes, so their lifetime is the stack's
    // affair.
    m_stack->Push(new CWarSelectButaiMouseHandler(candidates, nullptr, state));
    return true;
}

bool CWarViewScene::PushSelectDirection(int mask, CWarState* state, int firstPrompt, int secondPrompt)
{
    m_stack->Push(new CWarSelectDirMouseHandler(mask, nullptr, state, firstPrompt, secondPrompt));
    return true;
}

void CWarViewScene::PushEmptyHandler() { m_stack->Push(nullptr); }

bool CWarViewScene::PushAttackPoint(CWarButai* unit)
{
    if (!unit)
        return false;
    m_stack->Push(new CWarAttackPointMouseHandler(unit));
    return true;
}

bool CWarViewScene::PushCommandMode(int mode)
{
    m_stack->Push(new CWarCommandMouseHandler(mode));
    return true;
}

bool CWarViewScene::PushShutsujin(CWarButai* reserve)
{
    if (!reserve)
        return false;
    m_stack->Push(new CWarShutsujinMouseHandler(reserve));
    return true;
}

bool CWarViewScene::IsCommandMainActive() const
{
    // A pending change counts as not active, even if the main handler is still on top. An empty
    // top also gives false, since dynamic_cast of nullptr is nullptr.
    return !m_stack->HasPending() && dynamic_cast<CWarCommandMainMouseHandler*>(m_stack->GetTop()) != nullptr;
}

bool CWarViewScene::ChooseJinkei(CWarButai* unit, int current, int& kind, int& facing)
{
    return m_host.ChooseJinkei(unit, current, kind, facing);
}

void CWarViewScene::ChooseButai(const CWarButaiPtrList& candidates, CWarButaiPtrList& chosen)
{
    // The host may pick as many units as there are candidates. Its false means it made no choice,
    // and the fallback then adds one unit at most.
    if (m_host.ChooseFromButaiList(candidates, static_cast<int>(candidates.GetCount()), chosen))
        return;
    if (CWarButai* unit = ChooseButaiThroughSink(candidates))
        chosen.AddTail(unit);
}

CWarButai* CWarViewScene::ChooseOneButai(const CWarButaiPtrList& candidates)
{
    CWarButaiPtrList chosen;
    if (!m_host.ChooseFromButaiList(candidates, 1, chosen))
        return ChooseButaiThroughSink(candidates);
    // A host that answers with an empty list has chosen nobody, which is returned as nullptr
    // without trying the fallback.
    return chosen.IsEmpty() ? nullptr : chosen.GetHead();
}
