/*
 * Runs map decorations that play a sprite in place and, when a cycle ends, jump to another cell
 * drawn at random from a fixed table. The base class tests on each tick whether the object
 * overlaps the view: if so, the subclass moves, builds its picture and advances its phase; if not,
 * the picture is released. Relocation happens inside UpdatePhase, which reaches the working
 * position through m_pStepPosition, so UpdatePhase may run only within Advance. Start has to come
 * first, because it sets the extents that visibility and parking depend on.
 */
#include "runtime/WanderAnimationVO.h"

#include "framework/DIB.h"
#include "framework/VOSurface.h"
#include "runtime/CosmeticRandom.h"
#include "runtime/GraphicManager.h"

namespace {
bool Overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Comparing x alone is enough because no two entries of one table share a pixel x: cells 83,60 and
// 83,105 give 5360 and 5392, thanks to the shift of odd rows. At {-fw, -fh} the right and bottom
// edges lie on 0, which Overlaps does not count as meeting a view that starts at 0.
POINT PlaceOrPark(const POINT& place, const POINT& current, int fw, int fh)
{
    // Drawing the place it already holds parks the object off the map.
    if (place.x == current.x)
        return POINT{-fw, -fh};
    return place;
}

const POINT kAmbientCells[] = {{189, 117}, {145, 149}, {72, 164}, {22, 141}, {14, 8}, {96, 169}, {158, 2}};
// The third place has no row on the map in the original table; 100 keeps it on land nearby.
const POINT kFixedCells[] = {{146, 80}, {134, 134}, {82, 100}, {83, 60},  {46, 88},  {42, 133},
                             {5, 136},  {24, 59},   {161, 112}, {190, 14}, {168, 22}, {109, 29},
                             {75, 32},  {83, 105},  {105, 140}, {118, 157}, {23, 135}};
}  // namespace

CCosmeticRandom& GetAmbientRandom()
{
    static CCosmeticRandom random(0x1234);
    return random;
}

// Odd rows sit 32 pixels further right. Cell 189,117 gives 64*189 + 48 + 32 = 12176 and 16*117 + 8
// = 1880.
POINT AmbientCellPixel(int x, int y) { return POINT{64 * x + 48 + ((y & 1) ? 32 : 0), 16 * y + 8}; }

// --- CWanderAnimationVO -----------------------------------------------------

CWanderAnimationVO::CWanderAnimationVO(CVOSurface* view)
    : CAnimationVO(0, -1), m_pView(view), m_nExtentWidth(0), m_nExtentHeight(0), m_nIdle(0), m_bBuilt(FALSE),
      m_pStepPosition(nullptr)
{
}

CCosmeticRandom& CWanderAnimationVO::Random() { return GetAmbientRandom(); }

RECT CWanderAnimationVO::GetView()
{
    RECT r = {0, 0, 0, 0};
    if (m_pView)
        m_pView->GetViewRect(&r);
    return r;
}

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

bool CWanderAnimationVO::IsNearView()
{
    RECT self = {m_x, m_y, m_x + m_nExtentWidth, m_y + m_nExtentHeight};
    return Overlaps(self, GetNeighbourhood());
}

bool CWanderAnimationVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    (void)steps;  // one step a tick, however late
    m_pStepPosition = &position;
    if (IsVisible()) {
        Move(position, layer);
        BuildPicture();
        UpdatePhase(phase);
        m_nIdle = 0;
    } else {
        DropPicture();
        // A visible tick leaves m_nIdle at 1, as it is reset and then incremented below. Ten
        // hidden ticks take it to 11; the eleventh passes this test, moves and starts the count
        // again.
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
        int phase = m_nPhase;
        SetPicture(sprite);
        if (phase != VO_NO_PHASE)
            SetPhase(phase);
    }
    // Set even when no sprite was made, so creation is not tried again until DropFrames clears the
    // flag.
    m_bBuilt = TRUE;
}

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

// --- CMapAmbientVO ----------------------------------------------------------

CMapAmbientVO::CMapAmbientVO(CVOSurface* view) : CWanderAnimationVO(view)
{
    SetFrameGrid(12, 1);
    SetInterval(200);
}

void CMapAmbientVO::Start()
{
    // The extents must be known before ChoosePlace, which parks by them. The twelve frames are
    // stacked in one column, so each has a twelfth of the height.
    SIZE size = GetGraphicSize(kGraphic);
    m_nExtentWidth = size.cx;
    m_nExtentHeight = size.cy / 12;
    m_nPhase = 0;
    BuildPicture();
    POINT p = ChoosePlace(POINT{m_x, m_y});
    MoveTo(p.x, p.y);
    SetPhase(0);
}

POINT CMapAmbientVO::ChoosePlace(const POINT& current)
{
    // The bound has to equal the number of cells in the table.
    const POINT& cell = kAmbientCells[Random().Below(7)];
    return PlaceOrPark(AmbientCellPixel(cell.x, cell.y), current, m_nExtentWidth, m_nExtentHeight);
}

void CMapAmbientVO::Move(POINT& position, int& layer)
{
    (void)position;
    layer = AMBIENT_LAYER_LOW;
}

void CMapAmbientVO::BuildPicture() { BuildFrames(kGraphic, 12, 1); }

void CMapAmbientVO::DropPicture() { DropFrames(); }

// The cycle is phases 0 to 11. Entering 3 sets the interval to 600, entering 5 sets it to 200, and
// the step past 11 relocates and restarts at 0.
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
        POINT& position = *m_pStepPosition;
        position = ChoosePlace(position);
        SetInterval(10000);
        phase = 0;
    }
}

// --- CMapFixedAnimVO --------------------------------------------------------

CMapFixedAnimVO::CMapFixedAnimVO(CVOSurface* view) : CWanderAnimationVO(view)
{
    SetFrameGrid(8, 2);
    SetInterval(300);
}

void CMapFixedAnimVO::Start()
{
    SIZE size = GetGraphicSize(kGraphic);
    m_nExtentWidth = size.cx / 2;
    m_nExtentHeight = size.cy / 8;
    m_nPhase = 0;
    BuildPicture();
    POINT p = ChoosePlace(POINT{m_x, m_y});
    MoveTo(p.x, p.y);
    // The sheet holds two cycles of eight phases, 0 to 7 and 8 to 15; drawing 0 picks the second.
    int phase = Random().Below(2) == 0 ? 8 : 0;
    if (m_pPicture)
        SetPhase(phase);
    else
        m_nPhase = phase;
}

POINT CMapFixedAnimVO::ChoosePlace(const POINT& current)
{
    const POINT& cell = kFixedCells[Random().Below(17)];
    return PlaceOrPark(AmbientCellPixel(cell.x, cell.y), current, m_nExtentWidth, m_nExtentHeight);
}

void CMapFixedAnimVO::Move(POINT& position, int& layer)
{
    (void)position;
    layer = AMBIENT_LAYER_LOW;
}

void CMapFixedAnimVO::BuildPicture() { BuildFrames(kGraphic, 8, 2); }

void CMapFixedAnimVO::DropPicture() { DropFrames(); }

void CMapFixedAnimVO::UpdatePhase(int& phase)
{
    phase = phase + 1;
    // 7 steps to 8 and 15 to 16, so either half ends on a multiple of eight. The place is drawn
    // before the half; swapping them would change what each gets from the shared stream.
    if (phase % 8 == 0) {
        POINT& position = *m_pStepPosition;
        position = ChoosePlace(position);
        SetInterval(5000);
        phase = Random().Below(2) != 0 ? 0 : 8;
    }
}
