/*
 * Animates four kinds of map picture, each fitted to a cell's pixel rectangle and stepped through
 * Advance until it answers false. The setup call (SetUnit, Setup, SetPath or Start) comes first:
 * it checks its input, creates the picture and sets the first frame. The two standing kinds change
 * only the phase. The two travelling kinds share CLegTimer: while a leg has time left the position
 * slides towards the next cell, and when it runs out the route moves on.
 */
#include "map/UnitAnimations.h"

#include "framework/DIB.h"
#include "map/MapCell.h"
#include "map/MapLayer.h"
#include "records/GameState.h"
#include "records/Unit.h"
#include "runtime/GraphicManager.h"
#include "runtime/LayoutRect.h"
#include "world/Validity.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CKensetsuUnitVO, CAnimationVO)
IMPLEMENT_DYNCREATE(CLandSuidenVO, CAnimationVO)
IMPLEMENT_DYNCREATE(CMovingUnitVO, CAnimationVO)
IMPLEMENT_DYNCREATE(CTaifuuVO, CAnimationVO)

namespace {
constexpr int kTyphoonFirstGraphic = 927;

POINT AlignOnCell(const CMapPoint& cell, int w, int h, unsigned flags)
{
    RECT cellRect;
    cell.GetPixelRect(cellRect);
    CLayoutRect r(0, 0, w, h);
    r.AlignTo(cellRect, flags);
    return POINT{r.left, r.top};
}

bool IsWaterCell(const CMapPoint& cell)
{
    if (!cell.IsValid())
        return false;
    CMapCellHandle handle(cell);
    return IsValidMapCell(handle) && handle->IsWater();
}
}  // namespace

int GetAnimationMonth()
{
    CGameStateHandle state(0);
    return IsValidGameState(state) ? state->GetMonth() : 0;
}

// Time beyond the end of a leg is dropped: with 10 ms left, an elapsed 30 ends this leg and the
// next still lasts its whole duration. previous is written only on true.
bool CLegTimer::Spend(int elapsed, int& previous)
{
    if (elapsed < m_nLeft) {
        previous = m_nLeft;
        m_nLeft -= elapsed;
        return true;
    }
    m_nLeft = m_nDuration;
    return false;
}

// from is the position of the last step, not the start of the leg. With 100 ms a leg and 10 ms
// steps, going from 0 to 100 gives 100 - 100 * 90 / 100 = 10, then 100 - 90 * 80 / 90 = 20. Call
// it only after Spend answered true, with the previous it gave, which is then not zero.
POINT CLegTimer::Interpolate(const POINT& target, const POINT& from, int previous) const
{
    return POINT{target.x + (from.x - target.x) * m_nLeft / previous,
                 target.y + (from.y - target.y) * m_nLeft / previous};
}

POINT StandOnCell(const CMapPoint& cell, int w, int h) { return AlignOnCell(cell, w, h, kAlignLeft | kAlignBottom); }

POINT CentreOnCell(const CMapPoint& cell, int w, int h)
{
    return AlignOnCell(cell, w, h, kAlignHCenter | kAlignVCenter);
}

POINT BottomCentreOnCell(const CMapPoint& cell, int w, int h)
{
    return AlignOnCell(cell, w, h, kAlignHCenter | kAlignBottom);
}

// --- CKensetsuUnitVO --------------------------------------------------------

CKensetsuUnitVO::CKensetsuUnitVO(int startOffset)
    : CAnimationVO(startOffset, -1), m_nGraphic(0), m_nGridRows(0), m_nGridColumns(0), m_nFirstFrame(0),
      m_nUnitLayer(0)
{
}

// Only the pictures listed below are accepted. The grid must match the layout of the graphic, as
// it also gives the frame size used for placing it.
bool CKensetsuUnitVO::SetUnit(CUnitHandle unit)
{
    if (IsInvalidUnit(unit))
        return false;
    const CMapPoint cell = unit->GetPosition();
    CMapCellHandle cellHandle(cell);
    if (!cell.IsValid() || IsMapCellNull(cellHandle))
        return false;
    m_nUnitLayer = CMapLayerKey(cell, 3, 1);
    m_nGraphic = unit->GetPictureId();
    switch (m_nGraphic) {
    case 600:
    case 809:
    case 810:
        m_nGridRows = 1;
        m_nGridColumns = 4;
        m_nFirstFrame = 0;
        break;
    case 805:
        m_nGridRows = 4;
        m_nGridColumns = 4;
        m_nFirstFrame = 4 * (unit->GetDirection() & 3);
        break;
    case 806:
        m_nGridRows = 8;
        m_nGridColumns = 4;
        // Rows 0-3 serve land and 4-7 water, one row a direction: direction 2 on water starts at 8
        // + 16 = 24.
        m_nFirstFrame = 4 * (unit->GetDirection() & 3) + (cellHandle->IsWater() ? 16 : 0);
        break;
    default:
        return false;
    }
    const SIZE size = GetGraphicSize(m_nGraphic);
    const POINT at = StandOnCell(cell, size.cx / m_nGridColumns, size.cy / m_nGridRows);
    if (!Create(m_nGraphic, m_nGridRows, m_nGridColumns, at.x, at.y))
        return false;
    SetLayer(m_nUnitLayer);
    SetPhase(m_nFirstFrame);
    return true;
}

// steps is ignored: a late call still moves on by one frame, and the animation never ends by
// itself.
bool CKensetsuUnitVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    (void)position;
    (void)layer;
    (void)steps;
    phase = NextInRow(phase, m_nFirstFrame, m_nGridColumns);
    return true;
}

// --- CLandSuidenVO ----------------------------------------------------------

CLandSuidenVO::CLandSuidenVO(int startOffset) : CAnimationVO(startOffset, -1), m_nFirstFrame(0) {}

int CLandSuidenVO::FirstFrameOfMonth(int month)
{
    if (month >= 4 && month <= 5)
        return 0;
    if (month >= 6 && month <= 7)
        return 3;
    if (month >= 8 && month <= 9)
        return 6;
    // October to March, and month 0 when there is no valid game.
    return 9;
}

// The month is read here alone, so the row stays until Setup runs again. An invalid cell is no
// error: the picture goes to (0, 0).
bool CLandSuidenVO::Setup(int graphicId, const CMapPoint& cell)
{
    if (graphicId < 0 || graphicId > 3333)
        return false;
    m_nFirstFrame = FirstFrameOfMonth(GetAnimationMonth());
    const SIZE size = GetGraphicSize(graphicId);
    POINT at = {0, 0};
    if (cell.IsValid())
        at = StandOnCell(cell, size.cx / 3, size.cy / 4);
    if (!Create(graphicId, 4, 3, at.x, at.y))
        return false;
    SetPhase(m_nFirstFrame);
    return true;
}

bool CLandSuidenVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    (void)position;
    (void)layer;
    (void)steps;
    phase = NextInRow(phase, m_nFirstFrame, 3);
    return true;
}

// --- CMovingUnitVO ----------------------------------------------------------

CMovingUnitVO::CMovingUnitVO()
    : CAnimationVO(0, -1), m_leg(1000), m_route(50), m_pos(nullptr), m_next(-1, -1),
      m_nFirstFrame(0), m_frame{0, 0}, m_nOrder(0), m_nSound(-1)
{
}

// A sound still on means the walk was cut short; arrival has already stopped it and set m_nSound
// to -1.
CMovingUnitVO::~CMovingUnitVO()
{
    if (m_nSound != -1)
        NotifyAnimationEvent(ANIM_EVENT_STOP_SOUND, 0, -1);
}

// Advance multiplies steps by the same 10 ms, so change both together. SetPath sets 100 itself;
// any other speed must be set after it.
void CMovingUnitVO::SetSpeed(int legMs)
{
    m_leg.Set(legMs);
    SetInterval(10);
}

POINT CMovingUnitVO::Standing(const CMapPoint& cell) const { return StandOnCell(cell, m_frame.cx, m_frame.cy); }

int CMovingUnitVO::Key(const CMapPoint& cell) const { return CMapLayerKey(cell, m_nOrder, 1); }

// GetNext moves m_pos past the cell returned, so m_pos then names the cell the leg heads for. Null
// means the route is done; m_next and the facing then keep the values of the final leg.
CMapPoint CMovingUnitVO::TakeLeg()
{
    const CMapPoint reached = m_route.GetNext(m_pos);
    if (m_pos) {
        m_next = m_route.GetAt(m_pos);
        int a = 0, b = 0;
        reached.GetAxisSteps(m_next, a, b);
        if (a < 0)
            m_nFirstFrame = 12;
        else if (a > 0)
            m_nFirstFrame = 4;
        else if (b > 0)
            m_nFirstFrame = 8;
        else
            m_nFirstFrame = 0;
        // The cell being left decides, so a unit stepping from water to land keeps its water
        // frames until the leg ends.
        if (IsWaterCell(reached))
            m_nFirstFrame += 16;
    }
    return reached;
}

bool CMovingUnitVO::SetPath(int graphicId, int order, const CMapPointList& route)
{
    if (route.GetCount() < 2)
        return false;
    const SIZE size = GetGraphicSize(graphicId);
    m_frame = SIZE{size.cx / 4, size.cy / 8};
    if (m_frame.cx <= 0 || m_frame.cy <= 0)
        return false;
    m_nOrder = order;
    m_route.CopyFrom(route);
    m_pos = m_route.GetHeadPosition();
    const CMapPoint start = TakeLeg();
    const POINT at = Standing(start);
    if (!Create(graphicId, 8, 4, at.x, at.y)) {
        m_pos = nullptr;
        m_next = CMapPoint(-1, -1);
        m_route.RemoveAll();
        return false;
    }
    SetSpeed(100);
    SetPhase(m_nFirstFrame);
    // The larger key of the two cells holds for the whole leg, as Advance changes the layer only
    // on reaching a cell.
    SetLayer(std::max(Key(m_next), Key(start)));
    return true;
}

bool CMovingUnitVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    if (!m_pos)
        return false;
    const int elapsed = steps * 10;
    const int terrainSound = m_nFirstFrame >= 16 ? 12 : 20;
    int wanted;
    int previous = 0;
    if (m_leg.Spend(elapsed, previous)) {
        position = m_leg.Interpolate(Standing(m_next), position, previous);
        phase = NextInRow(phase, m_nFirstFrame, 4);
        wanted = m_nSound != -1 ? m_nSound : terrainSound;
    } else {
        // However late the step, it ends on the cell reached.
        const CMapPoint reached = TakeLeg();
        // The walking column is kept while the row changes: phase 6 with a new row at 20 gives 2 +
        // 20 = 22.
        phase = phase % 4 + m_nFirstFrame;
        layer = m_next.IsValid() ? std::max(Key(m_next), Key(reached)) : Key(reached);
        position = Standing(reached);
        if (!m_pos) {
            // Dividing by 4 gives the row, and the remainder drops the water half: 28 gives row 7,
            // facing 3.
            NotifyAnimationEvent(ANIM_EVENT_ARRIVED, (m_nFirstFrame / 4) % 4, -1);
            NotifyAnimationEvent(ANIM_EVENT_STOP_SOUND, 0, -1);
            m_nSound = -1;
            return false;
        }
        wanted = m_nFirstFrame >= 16 ? 12 : 20;
    }
    if (wanted != m_nSound) {
        NotifyAnimationEvent(ANIM_EVENT_PLAY_SOUND, wanted, 1);
        m_nSound = wanted;
    }
    return true;
}

// --- CTaifuuVO --------------------------------------------------------------

CTaifuuVO::CTaifuuVO(const RECT* clip)
    : CAnimationVO(0, -1), m_clip{0, 0, 0, 0}, m_route(50), m_size{0, 0}, m_leg(1000), m_bSound(FALSE)
{
    if (clip)
        m_clip = *clip;
}

// Leaving the clip rectangle ends the animation with the sound still on, and it is stopped here.
CTaifuuVO::~CTaifuuVO()
{
    if (m_bSound)
        NotifyAnimationEvent(ANIM_EVENT_STOP_SOUND, 0, -1);
}

void CTaifuuVO::SetLegDuration(int ms)
{
    m_leg.Set(ms);
    SetInterval(20);
}

POINT CTaifuuVO::Centred(const CMapPoint& cell) const { return CentreOnCell(cell, m_size.cx, m_size.cy); }

// The start cell is taken off, so m_route holds just the cells still ahead and its head is the
// target of the leg. Kind 2 uses graphics 935 to 938, one a phase.
bool CTaifuuVO::Start(const CMapPointList& route, int kind)
{
    if (kind < 0 || kind > 3 || route.GetCount() <= 1)
        return false;
    m_route.CopyFrom(route);
    const CMapPoint start = m_route.RemoveHead();
    const int first = kTyphoonFirstGraphic + 4 * kind;
    const int ids[4] = {first, first + 1, first + 2, first + 3};
    CPhasedSprite2* picture = CreatePhasedSprite2(ids, 4);
    if (!picture)
        return false;
    m_size = GetGraphicSize(first);
    const POINT at = Centred(start);
    SetFrameGrid(1, 4);
    SetLegDuration(200);
    SetPicture(picture);
    MoveTo(at.x, at.y);
    SetPhase(0);
    SetLayer(TYPHOON_LAYER);
    return true;
}

bool CTaifuuVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    if (m_route.IsEmpty())
        return false;
    if (!m_bSound) {
        NotifyAnimationEvent(ANIM_EVENT_PLAY_SOUND, 17, 1);
        m_bSound = TRUE;
    }
    const int elapsed = steps * 20;
    int previous = 0;
    if (m_leg.Spend(elapsed, previous)) {
        position = m_leg.Interpolate(Centred(m_route.GetHead()), position, previous);
        phase = (phase + 1) % 4;
    } else {
        const CMapPoint reached = m_route.RemoveHead();
        if (m_route.IsEmpty()) {
            if (m_bSound)
                NotifyAnimationEvent(ANIM_EVENT_STOP_SOUND, 0, -1);
            m_bSound = FALSE;
            return false;
        }
        position = Centred(reached);
    }
    const RECT r = {position.x, position.y, position.x + m_size.cx, position.y + m_size.cy};
    // Touching edges do not count as overlap: a picture 100 wide at x = -100 is outside a clip
    // that begins at 0. A route must therefore overlap the clip from its first step, or it ends
    // there.
    const bool inside = r.left < m_clip.right && m_clip.left < r.right && r.top < m_clip.bottom && m_clip.top < r.bottom;
    if (!inside) {
        layer = -1;
        return false;
    }
    layer = TYPHOON_LAYER;
    return true;
}

// out must not be null. The first of the kind's four graphics gives the size, as in Start.
bool GetTaifuuPictureRect(RECT* out, int kind)
{
    *out = RECT{0, 0, 0, 0};
    if (kind < 0 || kind > 3)
        return false;
    const SIZE size = GetGraphicSize(kTyphoonFirstGraphic + 4 * kind);
    *out = RECT{0, 0, size.cx, size.cy};
    return true;
}
