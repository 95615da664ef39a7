/*
 * Steps sprite animations by the clock. CAnimationList holds its animations in a second list
 * beside the inherited one, and its Tick calls each object's Tick, which turns elapsed time into
 * whole steps, lets the virtual Advance work out the new state and then applies it. A false result
 * means the animation has ended, and the list removes and deletes it. Changes travel the other way
 * through the notify classes, which put objects back in layer order and mark the areas to redraw.
 */
#include "runtime/AnimationVO.h"

#include "framework/DIB.h"
#include "framework/VOSurface.h"
#include "runtime/GraphicManager.h"
#include "runtime/TickCount.h"

IMPLEMENT_DYNCREATE(CAnimationVO, CVisualObject)
IMPLEMENT_DYNAMIC(CSuspendAnimationVO, CAnimationVO)
IMPLEMENT_DYNAMIC(CAnimationVONotify, CVisualObjectNotify)

namespace {
constexpr uint32_t kOffsetAfter = 0x10000;  // bit 16: the clock starts after the first tick

// Packs the start offset for the first Tick: 500 becomes 0x101F4 and -500 becomes 0x1F4. Sizes
// above 65535 are cut to that, so they can't spill into bit 16.
uint32_t EncodeStartOffset(int d)
{
    if (d >= 0)
        return d > 0xFFFF ? 0x1FFFF : (kOffsetAfter | static_cast<uint32_t>(d));
    return d < -0xFFFF ? 0xFFFF : static_cast<uint32_t>(-d);
}

void ReportChange(CVOSurface* surface, CVisualObject* object, int code, const RECT* first, const RECT* second)
{
    if (!surface)
        return;
    if (code & VO_LAYER_CHANGED) {
        if (CVisualObjectList* list = surface->GetObjectList())
            list->Reinsert(object);
        if (first)
            surface->AddDirtyRect(first);
    }
    if (code & VO_MOVED) {
        if (first)
            surface->AddDirtyRect(first);
        if (second)
            surface->AddDirtyRect(second);
    }
    if ((code & VO_CHANGED) && first)
        surface->AddDirtyRect(first);
}
}  // namespace

// --- CAnimationVO -----------------------------------------------------------

CAnimationVO::CAnimationVO(int startOffset, int loops)
    : m_nInterval(1000), m_nTimeBase(EncodeStartOffset(startOffset)), m_bStarted(FALSE), m_nRows(0),
      m_nColumns(0), m_nFrameCount(0), m_bAlwaysStep(FALSE), m_nRemaining(loops)
{
}

bool CAnimationVO::Create(int graphicId, int rows, int columns, int x, int y)
{
    CPhasedSprite* sprite = CreatePhasedSprite(graphicId, rows, columns, false);
    if (!sprite)
        return false;
    SetFrameGrid(rows, columns);
    MoveTo(x, y);
    SetPicture(sprite);
    return true;
}

void CAnimationVO::SetFrameGrid(int rows, int columns)
{
    m_nRows = rows;
    m_nColumns = columns;
    m_nFrameCount = rows * columns;
}

uint32_t CAnimationVO::SetInterval(uint32_t ms)
{
    // Tick divides by the interval, so 0 to 9 are raised to 10.
    m_nInterval = ms < 10 ? 10 : ms;
    return m_nInterval;
}

BOOL CAnimationVO::SetAlwaysStep(BOOL on)
{
    BOOL old = m_bAlwaysStep;
    m_bAlwaysStep = on;
    return old;
}

bool CAnimationVO::Tick()
{
    // True means still running: a single-frame or frozen animation stays in its list without
    // stepping.
    if ((!m_bAlwaysStep && m_nFrameCount <= 1) || m_nInterval == ANIM_FROZEN)
        return true;
    uint32_t now = GetTickCountMs();
    // The first tick turns the packed offset into a real time, held within 0 and 0xFFFFFFFF. With
    // -300 at 5000 the base is 4700, so a 1000 ms interval brings the first step 700 ms later.
    if (!m_bStarted) {
        uint32_t offset = m_nTimeBase & 0xFFFF;
        if (m_nTimeBase & kOffsetAfter)
            m_nTimeBase = now > 0xFFFFFFFFu - offset ? 0xFFFFFFFFu : now + offset;
        else
            m_nTimeBase = now < offset ? 0 : now - offset;
        m_bStarted = TRUE;
    }
    // A time base in the future wraps round to a very long elapsed time, so a
    // positive start offset lands the first step on a scattered phase at once.
    uint32_t elapsed = now - m_nTimeBase;
    if (elapsed < m_nInterval)
        return true;
    // The remainder is dropped: after 250 ms at an interval of 100 there are two steps, and the
    // next wait starts from now.
    m_nTimeBase = now;
    int steps = static_cast<int>(elapsed / m_nInterval);

    // Advance changes these copies, so nothing is drawn or moved when it ends the animation.
    int phase = m_nPhase;
    POINT position = {m_x, m_y};
    int layer = m_nLayer;
    if (!Advance(phase, position, layer, steps))
        return false;
    if (phase != m_nPhase) {
        if (m_pPicture)
            SetPhase(phase);
        else
            m_nPhase = phase;  // nothing to redraw, but the cycle goes on
    }
    if (position.x != m_x || position.y != m_y)
        MoveTo(position.x, position.y);
    SetLayer(layer);
    return true;
}

bool CAnimationVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    (void)position;
    (void)layer;
    if (m_nFrameCount <= 0)
        return true;  // no frames: nothing to cycle
    phase += steps;
    // With 8 frames, phase 7 plus 1 step gives 8, which wraps to 0.
    if (phase < 0 || phase >= m_nFrameCount) {
        phase %= m_nFrameCount;
        if (ConsumeLoops(steps) == 0)
            return false;
    }
    return true;
}

void CAnimationVO::NotifyAnimationEvent(int code, int a, int b)
{
    // An owner of another class, or none, gives null here and the event is dropped.
    if (CAnimationVONotify* notify = DYNAMIC_DOWNCAST(CAnimationVONotify, m_pOwner))
        notify->OnAnimationEvent(this, code, a, b);
}

int CAnimationVO::ConsumeLoops(int steps)
{
    // A negative count comes back unchanged, so the animation repeats for ever; 0 ends it at the
    // first wrap.
    if (m_nRemaining <= 0)
        return m_nRemaining;
    m_nRemaining = steps < m_nRemaining ? m_nRemaining - steps : 0;
    return m_nRemaining;
}

// --- CSuspendAnimationVO ----------------------------------------------------

CSuspendAnimationVO::CSuspendAnimationVO(BOOL suspended) : CAnimationVO(0, -1), m_bSuspended(suspended) {}

bool CSuspendAnimationVO::Create(int graphicId, int rows, int columns, int x, int y, BOOL suspended)
{
    m_bSuspended = suspended;
    return CAnimationVO::Create(graphicId, rows, columns, x, y);
}

bool CSuspendAnimationVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    // Tick has already moved the time base, so time spent suspended is not made up on resuming.
    if (m_bSuspended)
        return true;
    return CAnimationVO::Advance(phase, position, layer, steps);
}

// --- notifications ----------------------------------------------------------

void CAnimationVONotify::OnNotify(CVisualObject* object, int code, UINT id, const RECT* first, const RECT* second)
{
    (void)id;
    ReportChange(m_pWindow, object, code, first, second);
}

void CAnimationVONotify::OnAnimationEvent(CAnimationVO* object, int code, int a, int b)
{
    (void)object;
    (void)code;
    (void)a;
    (void)b;
}

void CControlAnimationNotify::OnNotify(CVisualObject* object, int code, UINT id, const RECT* first,
                                       const RECT* second)
{
    (void)id;
    ReportChange(m_pControl, object, code, first, second);
}

// --- CAnimationList ---------------------------------------------------------

CAnimationList::CAnimationList() : m_animations(10) {}

CAnimationList::CAnimationList(CVisualObjectNotify* owner, UINT id) : CVisualObjectList(owner, id), m_animations(10)
{
}

int CAnimationList::Insert(CVisualObject* object)
{
    if (object && object->IsKindOf(RUNTIME_CLASS(CAnimationVO)))
        m_animations.AddTail(object);
    return CVisualObjectList::Insert(object);
}

CVisualObject* CAnimationList::Remove(CVisualObject* object, BOOL deleteIt)
{
    if (object && object->IsKindOf(RUNTIME_CLASS(CAnimationVO))) {
        // Taken out here before the base class may delete the object, or Tick would meet a dead
        // pointer.
        if (POSITION pos = m_animations.Find(object))
            m_animations.RemoveAt(pos);
    }
    return CVisualObjectList::Remove(object, deleteIt);
}

void CAnimationList::DeleteAll(BOOL deleteObjects)
{
    m_animations.RemoveAll();
    CVisualObjectList::DeleteAll(deleteObjects);
}

int CAnimationList::Tick()
{
    int finished = 0;
    POSITION pos = m_animations.GetHeadPosition();
    while (pos) {
        // GetNext moves pos on before the object ticks, so removing the current entry below leaves
        // pos valid.
        auto* animation = static_cast<CAnimationVO*>(m_animations.GetNext(pos));
        if (!animation->Tick()) {
            Remove(animation, TRUE);
            ++finished;
        }
    }
    return finished;
}
