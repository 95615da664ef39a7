/*
 * Animates the decorations of the main map: fixed-spot animations, drifting clouds, and wanderers
 * that fly, sail or walk. Advance is the common step: it asks IsVisible, then either moves the
 * object, makes its picture and steps its phase, or drops the picture and moves it only now and
 * then in larger strides. The subclasses supply those parts through virtual methods, and Start
 * gives the extent, picture and first position. All draws come from one shared random stream, so
 * an extra or missing draw in one decoration changes what the others get. Several kinds also
 * change course or visibility with the month.
 */
#include "map/WanderAnimationVO.h"

#include "framework/DIB.h"
#include "framework/VOSurface.h"
#include "map/MapCell.h"
#include "map/MapPoint.h"
#include "map/UnitAnimations.h"
#include "runtime/CosmeticRandom.h"
#include "runtime/DerivedPictures.h"
#include "runtime/GraphicManager.h"
#include "world/Validity.h"

#include <algorithm>
#include <iterator>

namespace {
// Unlike a rectangle intersection, an object without pictures (no extent)
// still counts as on screen at its point.
bool Overlaps(const RECT& a, const RECT& b)
{
    // The comparisons are strict, so rectangles that only share an edge do not overlap. An object
    // of zero size at (5, 5) does overlap a view from (0, 0) to (10, 10), since 5 < 10 and 0 < 5.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The parking point lies one whole extent above and left of the origin: an object of 40 by 30 goes
// to (-40, -30), and its far corner just touches (0, 0).
POINT PlaceOrPark(const POINT& place, const POINT& current, int fw, int fh)
{
    // Drawing the place it already holds parks the object off the map.
    if (place.x == current.x)
        return POINT{-fw, -fh};
    return place;
}

const POINT kAmbientCells[] = {{189, 117}, {145, 149}, {72, 164}, {22, 141}, {14, 8}, {96, 169}, {158, 2}};
// Row 100 keeps the third place on land.
const POINT kFixedCells[] = {{146, 80}, {134, 134}, {82, 100}, {83, 60},  {46, 88},  {42, 133},
                             {5, 136},  {24, 59},   {161, 112}, {190, 14}, {168, 22}, {109, 29},
                             {75, 32},  {83, 105},  {105, 140}, {118, 157}, {23, 135}};
}  // namespace

CCosmeticRandom& GetAmbientRandom()
{
    // Constructed on the first call and then shared by every decoration for the rest of the run,
    // always from the same starting value.
    static CCosmeticRandom random(0x1234);
    return random;
}

POINT AmbientCellPixel(int x, int y)
{
    RECT r;
    CMapPoint(x, y).GetPixelRect(r);
    return POINT{r.left, r.top};
}

// --- CWanderAnimationVO -----------------------------------------------------

CWanderAnimationVO::CWanderAnimationVO(CVOSurface* view)
    : CAnimationVO(0, -1), m_pView(view), m_nExtentWidth(0), m_nExtentHeight(0), m_nIdle(0), m_bBuilt(FALSE),
      m_pStepPosition(nullptr), m_bOnScreen(TRUE)
{
}

int CWanderAnimationVO::CurrentMonth() { return GetAnimationMonth(); }

CCosmeticRandom& CWanderAnimationVO::Random() { return GetAmbientRandom(); }

// Without a view the rectangle stays empty at the origin instead of being undefined.
RECT CWanderAnimationVO::GetView()
{
    RECT r = {0, 0, 0, 0};
    if (m_pView)
        m_pView->GetViewRect(&r);
    return r;
}

// Three views wide and three high: a view from (0, 0) to (800, 600) gives (-800, -600) to (1600,
// 1200). Moving objects are re-entered once they leave this area, not when they leave the screen.
RECT CWanderAnimationVO::GetNeighbourhood()
{
    RECT v = GetView();
    LONG w = v.right - v.left;
    LONG h = v.bottom - v.top;
    return RECT{v.left - w, v.top - h, v.right + w, v.bottom + h};
}

bool CWanderAnimationVO::IsVisible()
{
    RECT self = {m_x, m_y, m_x + m_nExtentWidth, m_y + m_nExtentHeight};
    return Overlaps(self, GetView());
}

bool CWanderAnimationVO::IsNearView() { return IsNearView(POINT{m_x, m_y}); }

// Takes the point as an argument because Move has to test the working position of the current
// step, while m_x and m_y are what IsVisible looks at before the step.
bool CWanderAnimationVO::IsNearView(const POINT& p)
{
    RECT self = {p.x, p.y, p.x + m_nExtentWidth, p.y + m_nExtentHeight};
    return Overlaps(self, GetNeighbourhood());
}

// Visibility is settled before anything moves, and StepScale uses that answer for the whole step.
// On screen the picture is made before UpdatePhase, so phase rules can rely on m_bBuilt. Off
// screen UpdatePhase is not called at all, so cycles stand still there.
bool CWanderAnimationVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    (void)steps;  // one step a tick, however late
    // UpdatePhase receives only the phase; this pointer lets it relocate the object within the
    // same step. It is null again after the step, so a phase rule that uses it must run from here.
    m_pStepPosition = &position;
    m_bOnScreen = IsVisible();
    if (m_bOnScreen) {
        Move(position, layer);
        BuildPicture();
        UpdatePhase(phase);
        m_nIdle = 0;
    } else {
        DropPicture();
        // An on-screen step leaves the counter at 1, so the next ten off-screen ticks see 1 to 10
        // and the eleventh sees 11 and moves. The counter then restarts at 1 in the same way.
        if (m_nIdle > 10) {
            Move(position, layer);
            m_nIdle = 0;
        }
    }
    ++m_nIdle;
    m_pStepPosition = nullptr;
    return true;
}

void CWanderAnimationVO::BuildFrames(int graphicId, int rows, int columns)
{
    if (m_bBuilt)
        return;
    if (CPhasedSprite* sprite = CreatePhasedSprite(graphicId, rows, columns, false)) {
        // The phase is saved across SetPicture and put back, so a picture made again after a spell
        // off screen continues the cycle.
        int phase = m_nPhase;
        SetPicture(sprite);
        if (phase != VO_NO_PHASE)
            SetPhase(phase);
    }
    // Set even when no sprite could be made, so a failed attempt is not repeated on each tick; the
    // next try comes after DropFrames has cleared the flag.
    m_bBuilt = TRUE;
}

// Takes the picture back from the base class and releases it. Calls without a built picture do
// nothing, which matters because Advance asks for the drop on every off-screen tick.
void CWanderAnimationVO::DropFrames()
{
    if (!m_bBuilt)
        return;
    int phase = m_nPhase;
    if (CDIB* picture = DetachPicture())
        picture->Release();
    m_nPhase = phase;  // the cycle resumes where it was when the picture comes back
    m_bBuilt = FALSE;
}

// --- CFixedPlaceAnimVO ------------------------------------------------------

CFixedPlaceAnimVO::CFixedPlaceAnimVO(CVOSurface* view, int graphic, int rows, int columns, const POINT* places,
                                     int placeCount)
    : CWanderAnimationVO(view), m_nGraphic(graphic), m_nRows(rows), m_nColumns(columns), m_pPlaces(places),
      m_nPlaceCount(placeCount)
{
    SetFrameGrid(rows, columns);
}

// The extent has to be known before ChoosePlace, because the parking point is computed from it.
void CFixedPlaceAnimVO::PlaceFirst()
{
    // The extent is not the frame's size: the width over the rows and the
    // height over the columns, as the decorations have always been placed.
    SIZE size = GetGraphicSize(m_nGraphic);
    m_nExtentWidth = size.cx / m_nRows;
    m_nExtentHeight = size.cy / m_nColumns;
    m_nPhase = 0;
    BuildPicture();
    POINT p = ChoosePlace(POINT{m_x, m_y});
    MoveTo(p.x, p.y);
}

POINT CFixedPlaceAnimVO::ChoosePlace(const POINT& current)
{
    const POINT& cell = m_pPlaces[Random().Below(m_nPlaceCount)];
    return PlaceOrPark(AmbientCellPixel(cell.x, cell.y), current, m_nExtentWidth, m_nExtentHeight);
}

// The spot does not change here, on or off screen; relocation happens in UpdatePhase when a cycle
// ends.
void CFixedPlaceAnimVO::Move(POINT& position, int& layer)
{
    (void)position;
    layer = AMBIENT_LAYER_LOW;
}

void CFixedPlaceAnimVO::BuildPicture() { BuildFrames(m_nGraphic, m_nRows, m_nColumns); }

void CFixedPlaceAnimVO::DropPicture() { DropFrames(); }

// --- CMapAmbientVO ----------------------------------------------------------

CMapAmbientVO::CMapAmbientVO(CVOSurface* view) : CFixedPlaceAnimVO(view, kGraphic, 1, 12, kAmbientCells, int(std::size(kAmbientCells)))
{
    SetInterval(200);
}

void CMapAmbientVO::Start()
{
    PlaceFirst();
    SetPhase(0);
}

// Runs phases 0 to 11 and then relocates. The step into phase 3 slows the interval to 600 and the
// step into phase 5 brings it back to 200, so phases 3 and 4 are held three times as long as phase
// 5.
void CMapAmbientVO::UpdatePhase(int& phase)
{
    int old = phase;
    phase = phase + 1;
    if (old == 2)
        SetInterval(600);
    if (phase == 5)
        SetInterval(200);
    if (phase == 7 && m_bBuilt)
        NotifyAnimationEvent(ANIM_EVENT_PLAY_SOUND, 11, 0);
    if (phase >= 12) {
        // Written through the step pointer so that the new place and the return to phase 0 take
        // effect in one step.
        POINT& position = *m_pStepPosition;
        position = ChoosePlace(position);
        SetInterval(10000);
        phase = 0;
    }
}

// --- CMapFixedAnimVO --------------------------------------------------------

CMapFixedAnimVO::CMapFixedAnimVO(CVOSurface* view) : CFixedPlaceAnimVO(view, kGraphic, 2, 8, kFixedCells, int(std::size(kFixedCells)))
{
    SetInterval(300);
}

void CMapFixedAnimVO::Start()
{
    PlaceFirst();
    // The grid of 2 by 8 holds two separate cycles, phases 0 to 7 and 8 to 15; the draw picks
    // which one plays first.
    int phase = Random().Below(2) == 0 ? 8 : 0;
    if (m_pPicture)
        SetPhase(phase);
    else
        m_nPhase = phase;
}

// Both cycles end on a multiple of 8: 7 steps to 8, and 15 steps to 16. The object then takes a
// new place and a fresh draw picks the cycle to play there, so a step never runs from one row into
// the other.
void CMapFixedAnimVO::UpdatePhase(int& phase)
{
    phase = phase + 1;
    if (phase % 8 == 0) {
        POINT& position = *m_pStepPosition;
        position = ChoosePlace(position);
        SetInterval(5000);
        phase = Random().Below(2) != 0 ? 0 : 8;
    }
}

// --- CDriftAnimationVO ------------------------------------------------------

CDriftAnimationVO::CDriftAnimationVO(CVOSurface* view)
    : CWanderAnimationVO(view), m_nSteps(0), m_nPeriod(0), m_nChangeCounter(0)
{
    m_nPeriod = Random().Below(4) + 4;
    SetFrameGrid(1, 4);
    SetInterval(60);
}

void CDriftAnimationVO::Start()
{
    SIZE size = GetGraphicSize(kGraphic);
    // A size of 5 to 10 tenths. The graphic is a strip of four frames, hence the 40 for the width:
    // with a = 5, a strip of 400 by 50 gives an extent of 50 by 25. BuildPicture stretches to this
    // extent, so it must be set first.
    int a = Random().Below(6) + 5;
    m_nExtentWidth = a * size.cx / 40;
    m_nExtentHeight = a * size.cy / 10;
    m_nPhase = 0;
    BuildPicture();
    RECT n = GetNeighbourhood();
    // Anywhere near the view, on a grid of the extent.
    const int fw = std::max(m_nExtentWidth, 1);
    // At least 1, as these values divide below and a graphic without a size would give 0.
    const int fh = std::max(m_nExtentHeight, 1);
    int y = n.top + Random().Below((n.bottom - n.top) / fh) * fh;
    int x = n.left + Random().Below((n.right - n.left) / fw) * fw;
    MoveTo(x, y);
    if (m_pPicture)
        SetPhase(0);
}

// Clouds drift right and up, so they come back in the left or the lower part of the neighbourhood,
// on a grid of their own extent, and have room to cross the view.
POINT CDriftAnimationVO::Reentry()
{
    RECT v = GetView();
    RECT n = GetNeighbourhood();
    const int fw = std::max(m_nExtentWidth, 1);
    const int fh = std::max(m_nExtentHeight, 1);
    const int columns = (v.right - v.left) / fw;
    const int rows = (v.bottom - v.top) / fh;
    // From the left or from below, ten pixels inside the neighbourhood as the
    // other wanderers come back: a cloud placed wholly outside it would be
    // sent back again on every move.
    POINT p;
    if (Random().Below(2) == 0) {
        p.x = n.left - fw + 10 + Random().Below(columns) * fw;
        p.y = n.top + Random().Below(rows) * fh;
    } else {
        p.y = n.bottom - 10 - Random().Below(rows) * fh;
        p.x = n.left + Random().Below(columns) * fw;
    }
    return p;
}

// Each move goes right, and a rise comes only when the step count passes the period. On screen
// with a period of 5, the sixth move also goes up one pixel; the next period is then drawn from 2
// to 21.
void CDriftAnimationVO::Move(POINT& position, int& layer)
{
    const int s = StepScale();
    position.x += s;
    if (m_nPeriod * s < ++m_nSteps) {
        position.y -= s;
        m_nSteps = 0;
        m_nPeriod = Random().Below(20) + 2;
    }
    if (!IsNearView(position))
        position = Reentry();
    layer = AMBIENT_LAYER_HIGH;
}

void CDriftAnimationVO::BuildPicture()
{
    if (m_bBuilt)
        return;
    // Set before the work starts, so a cloud whose picture fails at some stage is not tried again
    // until DropPicture clears the flag.
    m_bBuilt = TRUE;
    SIZE size = GetGraphicSize(kGraphic);
    CDIB* graphic = CreateGraphicDIB(kGraphic, true);
    CDIB* copy = graphic ? CreateSolidDIB(size.cx, size.cy, 0) : nullptr;
    CStretchDIB* stretched = nullptr;
    // The bits are needed only for the blit and are unloaded straight after it; the stretching
    // works from the copy.
    if (copy && graphic->LoadBits()) {
        graphic->Blit(copy, 0, 0, size.cx, size.cy, 0, 0, -1);
        graphic->UnloadBits();
        stretched = new CStretchDIB;
        stretched->Retain();
        if (!stretched->CreateStretched(4 * m_nExtentWidth, m_nExtentHeight, copy)) {
            stretched->Release();
            stretched = nullptr;
        }
    }
    if (stretched) {
        auto* sprite = new CPhasedSprite;
        sprite->Retain();
        if (sprite->CopyFrom(stretched)) {
            sprite->SetRows(1);
            sprite->SetColumns(4);
            // The key colour is the same 0 that the copy was filled with.
            sprite->SetKeyColour(0);
            int phase = m_nPhase;
            // The reference taken by Retain goes over with the sprite and is given up in
            // DropFrames, so there is no Release on this path; only the failing path releases it
            // here. The stretched strip, the copy and the graphic are released on both.
            SetPicture(sprite);
            if (phase != VO_NO_PHASE)
                SetPhase(phase);
        } else {
            sprite->Release();
        }
        stretched->Release();
    }
    if (copy)
        copy->Release();
    if (graphic)
        graphic->Release();
    SetInterval(60);
    SetFrameGrid(1, 4);
}

void CDriftAnimationVO::DropPicture() { DropFrames(); }

// The draw is made only once the counter has passed 100, so a shape lasts for at least 100
// on-screen steps; from then on each step has a one percent chance.
void CDriftAnimationVO::UpdatePhase(int& phase)
{
    // Now and then the cloud changes its shape.
    if (++m_nChangeCounter > 100 && Random().Percent(1)) {
        phase = (phase + 1) % 4;
        m_nChangeCounter = 0;
    }
}

// --- CMapWandererVO ---------------------------------------------------------

namespace {
// Columns shown on counts 0-11 of the frame cycle; count 12 shows column 3.
const int kCycleColumns[12] = {2, 2, 2, 3, 3, 3, 0, 0, 0, 1, 1, 1};

// Both ends are included and a range cannot run over the turn of the year. Month 0, given without
// a game, lies outside each range used in the rules below.
bool InMonths(int month, int first, int last) { return month >= first && month <= last; }

// The draw is below 20000: under 200 turns (1 percent), 200 to 1399 starts a new period (6
// percent), and the rest does nothing. The last four entries are directions for the left, right,
// top and bottom side, each leading inwards: left gives direction 2, whose signs (1, -1) go right
// and up.
const WanderKind kFlyerKind = {926, 35, {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}, 20000, 200, 1400, 1000, {2, 0, 3, 1}};
const WanderKind kFlyer2Kind = {946, 20, {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}}, 30000, 300, 600, 200, {0, 2, 1, 3}};
// The four draw values are 0 because CMapWalkerVO replaces OnPeriodUp and never reads them.
const WanderKind kWalkerKind = {944, 40, {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}}, 0, 0, 0, 0, {0, 2, 1, 3}};
const WanderKind kDiagonalKind = {948, 20, {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}}, 5000, 50, 150, 50, {0, 2, 1, 3}};
}  // namespace

// A point off the map counts as not being sea, and the validity test comes before a cell handle is
// made from the point.
bool IsOpenSeaAt(const POINT& pixel)
{
    CMapPoint cell;
    cell.SetFromPixel(pixel);
    if (!cell.IsValid())
        return false;
    CMapCellHandle handle(cell);
    return IsValidMapCell(handle) && handle->GetTerrainFeature() == 0;
}

// The kind is kept by reference, so it must outlive the object. Period, direction and speeds are
// left at 0 here and filled in by the constructors of the derived classes.
CMapWandererVO::CMapWandererVO(CVOSurface* view, const WanderKind& kind)
    : CWanderAnimationVO(view), m_kind(kind), m_bBusy(FALSE), m_nSteps(0), m_nPeriod(0), m_nCycle(0), m_nDx(0),
      m_nDy(0), m_nDirection(0)
{
    SetFrameGrid(4, 4);
    SetInterval(kind.interval);
}

int CMapWandererVO::DrawSide() { return Random().Below(4); }

void CMapWandererVO::DrawSpeeds()
{
    // Draws 0, 1, 2, 3 give 1, 2, 1, 2, so both speeds are equally likely.
    int q = Random().Below(4);
    m_nDx = q > 1 ? q - 1 : q + 1;
    m_nDy = 1;
}

// With kFlyerKind, direction 0 and speeds (2, 1), the point (100, 50) goes to (98, 51) on screen
// and to (80, 60) off it.
POINT CMapWandererVO::Next(const POINT& p) const
{
    const int s = StepScale();
    return POINT{p.x + m_kind.signs[m_nDirection][0] * m_nDx * s, p.y + m_kind.signs[m_nDirection][1] * m_nDy * s};
}

void CMapWandererVO::Start()
{
    SIZE size = GetGraphicSize(Graphic());
    m_nExtentWidth = size.cx / 4;
    m_nExtentHeight = size.cy / 4;
    BuildPicture();
    // Somewhere above and to the left of the view.
    RECT v = GetView();
    RECT n = GetNeighbourhood();
    // Drawn even when the direction is not taken from it, so the draw is used up for every kind.
    const int side = DrawSide();
    if (TakesSideDirectionAtStart())
        m_nDirection = m_kind.reentryDirection[side & 3];
    POINT p;
    p.y = n.top + Random().Below(v.bottom - v.top);
    p.x = n.left + Random().Below(v.right - v.left);
    AdjustEntryDirection(true);
    // Runs after the direction is settled and before MoveTo, so a ship that would start on land is
    // put aside without being placed there.
    AfterEntry(p);
    MoveTo(p.x, p.y);
    // Column 3 of the direction's row, the same column RunCycle shows at rest; direction 2 gives
    // phase 11.
    const int phase = 3 + 4 * m_nDirection;
    if (m_pPicture)
        SetPhase(phase);
    else
        m_nPhase = phase;
}

POINT CMapWandererVO::Reentry()
{
    RECT v = GetView();
    RECT n = GetNeighbourhood();
    const LONG w = v.right - v.left;
    const LONG h = v.bottom - v.top;
    const int fw = m_nExtentWidth;
    const int fh = m_nExtentHeight;
    POINT p = {0, 0};
    // Each side leaves the object ten pixels inside the neighbourhood, so it is
    // near the view again at once.
    const int side = DrawSide();
    switch (side) {
    case 0:
        p.x = n.left - fw + 10;
        p.y = n.top + Random().Below(h);
        break;
    case 1:
        p.x = n.right - 10;
        p.y = n.top + Random().Below(h);
        break;
    case 2:
        p.y = n.top - fh + 10;
        p.x = n.left + Random().Below(w);
        break;
    default:
        p.y = n.bottom - 10;
        p.x = n.left + Random().Below(w);
        break;
    }
    // The side decides the direction first, and the seasonal correction may then replace it. With
    // kWalkerKind, side 1 on the right gives direction 2, whose signs (-1, 1) lead back to the
    // left.
    m_nDirection = m_kind.reentryDirection[side & 3];
    AdjustEntryDirection(false);
    AfterEntry(p);
    return p;
}

// One draw decides everything. With kFlyerKind, 151 is odd and turns the direction by +1, 150
// turns it by +3, which is one back, and 850 sets the period to 1000 + 50. A turn keeps the old
// period.
void CMapWandererVO::OnPeriodUp(const POINT& position)
{
    (void)position;
    const int r = Random().Below(m_kind.turnDraw);
    if (r < m_kind.turnLimit) {
        m_nDirection = (m_nDirection + ((r & 1) ? 1 : 3)) & 3;
        AdjustTurnDirection();
    } else if (r < m_kind.periodLimit) {
        m_nPeriod = m_kind.periodBase + r % 100;
    } else {
        // The step count stays above the period, which is what makes the next move ask again.
        return;  // asked again on the next move
    }
    m_nSteps = 0;
    DrawSpeeds();
    m_bBusy = TRUE;
}

void CMapWandererVO::Move(POINT& position, int& layer)
{
    const int s = StepScale();
    position = Next(position);
    if (m_bOnScreen || CountsEveryMove())
        ++m_nSteps;
    // A period that runs out during a busy cycle waits until RunCycle clears the flag, so a turn
    // does not switch the row of frames halfway. As the cycle runs only on screen, an object that
    // leaves while busy takes no such turn off screen.
    if (m_nPeriod * s < m_nSteps && !(HasBusyFlag() && m_bBusy))
        OnPeriodUp(position);
    if (!IsNearView(position))
        position = Reentry();
    layer = AMBIENT_LAYER_LOW;
}

void CMapWandererVO::BuildPicture()
{
    if (m_bBuilt)
        return;
    BuildFrames(Graphic(), 4, 4);
    if (m_pPicture) {
        // Read again because Graphic() may answer differently since the last picture; without a
        // picture the earlier extent is kept.
        SIZE size = GetGraphicSize(Graphic());
        m_nExtentWidth = size.cx / 4;
        m_nExtentHeight = size.cy / 4;
    }
    // Also ends the interval of 100000 that the seasonal kinds set in DropPicture.
    SetInterval(m_kind.interval);
    SetFrameGrid(4, 4);
}

void CMapWandererVO::DropPicture() { DropFrames(); }

// A full cycle takes 13 calls: counts 0 to 11 show the table's columns and count 12 shows column 3
// and starts over. Only there may EndsCycle clear busy; otherwise the cycle repeats. With count 7
// and direction 1 the column is 0 and the phase 4.
void CMapWandererVO::RunCycle(int& phase)
{
    int column = 3;
    if (!HasBusyFlag() || m_bBusy) {
        if (m_nCycle >= 12) {
            m_nCycle = 0;
            if (HasBusyFlag() && EndsCycle())
                m_bBusy = FALSE;
        } else {
            column = kCycleColumns[m_nCycle++];
        }
    }
    phase = column + 4 * m_nDirection;
}

void CMapWandererVO::UpdatePhase(int& phase) { RunCycle(phase); }

// --- CMapFlyerVO ------------------------------------------------------------

CMapFlyerVO::CMapFlyerVO(CVOSurface* view) : CMapWandererVO(view, kFlyerKind)
{
    const int r = Random().Below(200);
    m_nPeriod = 1000 + r;
    m_nDirection = Random().Below(r % 4);
    DrawSpeeds();
}

// Advance clears m_bBuilt when the flock leaves the screen, and from May to September this test
// then stays false, so no new picture is made until the season is over.
bool CMapFlyerVO::IsVisible()
{
    // In the warm months a flock that has left the screen stays away.
    if (InMonths(CurrentMonth(), 5, 9))
        return m_bBuilt && CWanderAnimationVO::IsVisible();
    return CWanderAnimationVO::IsVisible();
}

void CMapFlyerVO::DropPicture()
{
    DropFrames();
    if (InMonths(CurrentMonth(), 5, 9))
        SetInterval(100000);
}

// April to June sends the flock right and up, October to December left and down. In the other
// months the direction stays as it was.
void CMapFlyerVO::AdjustEntryDirection(bool initial)
{
    (void)initial;
    const int month = CurrentMonth();
    if (InMonths(month, 4, 6))
        m_nDirection = 2;
    else if (InMonths(month, 10, 12))
        m_nDirection = 0;
}

// From April to September and from October to December the turn just made is overwritten, so only
// January to March lets a flock really change direction.
void CMapFlyerVO::AdjustTurnDirection()
{
    const int month = CurrentMonth();
    if (InMonths(month, 4, 9))
        m_nDirection = 2;
    else if (InMonths(month, 10, 12))
        m_nDirection = 0;
}

// --- CMapFlyer2VO -----------------------------------------------------------

CMapFlyer2VO::CMapFlyer2VO(CVOSurface* view) : CMapWandererVO(view, kFlyer2Kind), m_nVariant(0), m_nFlapDraw(0)
{
    // One draw sets three values: r = 7 gives period 207, direction 3 and variant 1.
    const int r = Random().Below(300);
    m_nPeriod = 200 + r;
    m_nDirection = r % 4;
    m_nVariant = (r / 4) % 2;
    DrawSpeeds();
}

void CMapFlyer2VO::DrawSpeeds()
{
    // Draws 0 to 5 give 1, 2, 3, 1, 2, 3, so each speed is equally likely.
    int q = Random().Below(6);
    m_nDx = q > 2 ? q - 2 : q + 1;
    m_nDy = 1;
}

int CMapFlyer2VO::DrawSide()
{
    // The same draw picks the bird; it shows when the picture is next made.
    const int c = Random().Below(8);
    // A draw of 6 gives variant 1 and side 2.
    m_nVariant = c / 4;
    return c % 4;
}

void CMapFlyer2VO::UpdatePhase(int& phase)
{
    // Has to be drawn before RunCycle, because EndsCycle reads the same value: 0 to 79 ends the
    // busy cycle. During the first three counts of a cycle it also picks a sound, a quarter of the
    // draws for each of the two.
    m_nFlapDraw = Random().Below(100);
    if (m_bBusy && m_nCycle <= 2) {
        if (m_nFlapDraw % 4 == 0)
            NotifyAnimationEvent(ANIM_EVENT_PLAY_SOUND, 52, 0);
        else if (m_nFlapDraw % 4 == 1)
            NotifyAnimationEvent(ANIM_EVENT_PLAY_SOUND, 53, 0);
    }
    RunCycle(phase);
}

// --- CMapWalkerVO -----------------------------------------------------------

CMapWalkerVO::CMapWalkerVO(CVOSurface* view) : CMapWandererVO(view, kWalkerKind)
{
    const int r = Random().Below(20);
    m_nPeriod = 10 + r;
    m_nDirection = r % 4;
    DrawSpeeds();
}

// Looks 1, 2, 4 and 6 cells up, right, down and left, and notes a direction once at its first sea
// cell, so open never holds more than four. Nearer land does not rule a direction out. One of the
// noted directions is drawn at random, and -1 means that none was found.
int CMapWalkerVO::ProbeSea(const POINT& position)
{
    static const int kOrder[4] = {0, 2, 1, 3};
    static const int kStep[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // by direction
    static const int kReach[4] = {1, 2, 4, 6};
    CMapPoint here;
    here.SetFromPixel(position);
    int open[4];
    int count = 0;
    for (int d : kOrder) {
        for (int k : kReach) {
            CMapPoint cell(here.x + kStep[d][0] * k, here.y + kStep[d][1] * k);
            if (!cell.IsValid())
                continue;
            CMapCellHandle handle(cell);
            if (IsValidMapCell(handle) && handle->GetTerrainFeature() == 0) {
                open[count++] = d;
                break;
            }
        }
    }
    if (count == 0)
        return -1;
    return open[Random().Below(count)];
}

// Replaces the draw of the other wanderers: each time the period is up the ship takes a course
// towards sea, or a seasonal one if there is none near. The period itself keeps the value from the
// constructor.
void CMapWalkerVO::OnPeriodUp(const POINT& position)
{
    int d = ProbeSea(position);
    if (d < 0) {
        const int month = CurrentMonth();
        d = InMonths(month, 4, 10) ? 2 : 0;
    }
    m_nDirection = d;
    m_nSteps = 0;
    DrawSpeeds();
    m_bBusy = TRUE;
}

bool CMapWalkerVO::EndsCycle() { return Random().Percent(80); }

void CMapWalkerVO::AfterEntry(POINT& position)
{
    // A ship never shows up on land: it waits off the map for another try.
    if (!IsOpenSeaAt(position))
        position = POINT{-m_nExtentWidth, -m_nExtentHeight};
}

// --- CMapDiagonalWalkerVO ---------------------------------------------------

CMapDiagonalWalkerVO::CMapDiagonalWalkerVO(CVOSurface* view) : CMapWandererVO(view, kDiagonalKind)
{
    const int r = Random().Below(50);
    m_nPeriod = 50 + r;
    m_nDirection = r % 4;
    DrawSpeeds();
}

// The discarded draw still takes a value from the shared stream; without it, later draws of all
// decorations would shift. The horizontal speed is 1 to 3.
void CMapDiagonalWalkerVO::DrawSpeeds()
{
    (void)Random().Below(2);
    m_nDx = Random().Below(3) + 1;
    m_nDy = 1;
}

// Out of season a walker with a picture takes the on-screen branch of Advance even outside the
// view, so it moves in single steps and its picture is not dropped.
bool CMapDiagonalWalkerVO::IsVisible()
{
    // Out of season a walker that has its picture goes on wherever it is;
    // one without stays away.
    if (InMonths(CurrentMonth(), 5, 9))
        return CWanderAnimationVO::IsVisible();
    return m_bBuilt != FALSE;
}

// Out of season Advance comes here only when there is no picture, so the call just sets the long
// interval, which lasts until BuildPicture runs again.
void CMapDiagonalWalkerVO::DropPicture()
{
    DropFrames();
    if (!InMonths(CurrentMonth(), 5, 9))
        SetInterval(100000);
}

bool CMapDiagonalWalkerVO::EndsCycle() { return Random().Percent(40); }

// May sends it right and up, June to August leave the direction of the side, and the other months,
// like month 0, send it left and down.
void CMapDiagonalWalkerVO::AdjustEntryDirection(bool initial)
{
    (void)initial;
    const int month = CurrentMonth();
    if (month == 5)
        m_nDirection = 0;
    else if (!InMonths(month, 6, 8))
        m_nDirection = 2;
}
