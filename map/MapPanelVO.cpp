/*
 * Shows the main map's balloon and report, each a picture held by one visual object and hidden by
 * layer -1. A create call must come first: it attaches an empty picture, which the placing call
 * then detaches, redraws, positions and attaches again. The report also counts timer steps, and
 * that count decides its layer.
 */
#include "map/MapPanelVO.h"

#include "messages/MapPanelLayout.h"
#include "messages/MessageGraphics.h"
#include "platform/core/Geometry.h"
#include "runtime/LayoutRect.h"

#include <new>

IMPLEMENT_DYNAMIC(CBalloonVO, CVisualObject)
IMPLEMENT_DYNAMIC(CReportVO, CAnimationVO)

namespace {

// A blank 4 x 4 picture for an object that is filled later.
template <class T>
T* MakeEmpty()
{
    T* p = new (std::nothrow) T;
    if (!p)
        return nullptr;
    if (!p->CreateFilled(GetMessagePalette(), 4, 4, DIB_INDEX_FLAG)) {
        delete p;
        return nullptr;
    }
    p->SetKeyColour(0);
    // The reference taken here is given up by a later create call, which detaches the picture and
    // calls Release on it.
    p->Retain();
    return p;
}

}  // namespace

CBalloonVO::CBalloonVO(const RECT* view) : m_view(view ? *view : RECT{0, 0, 0, 0}) {}

int CBalloonVO::SetFlag(int flag)
{
    const int old = m_flag;
    m_flag = flag;
    return old;
}

int CBalloonVO::CreateBalloon(CTurnDaimyouSource* document)
{
    CBalloonDIB* balloon = MakeEmpty<CBalloonDIB>();
    if (!balloon)
        return 0;
    balloon->SetDocument(document);
    if (CDIB* old = DetachPicture())
        old->Release();
    SetLayer(-1);
    MoveTo(-1, -1);
    SetPicture(balloon);
    return 1;
}

int CBalloonVO::PlaceAt(const CMapPoint& point)
{
    CBalloonDIB* balloon = GetBalloon();
    RECT cell = {0, 0, 0, 0};
    point.GetPixelRect(cell);
    // A missing balloon or a cell outside the view hides the object before the picture is touched.
    if (!balloon || !RectsOverlap(cell, m_view)) {
        SetLayer(-1);
        return 0;
    }
    // Off the view while the picture changes, so both the old and the new
    // area are redrawn.
    DetachPicture();
    const int built = balloon->ShowFor(point);
    // The balloon is attached again even when nothing was built, because GetBalloon reads the
    // attached picture and the next call needs it.
    if (!built) {
        SetPicture(balloon);
        SetLayer(-1);
        return 0;
    }
    const RECT at = PlaceBalloon(cell, m_view, {balloon->GetWidth(), balloon->GetHeight()});
    MoveTo(at.left, at.top);
    SetLayer(kBalloonLayer);
    SetPicture(balloon);
    return 1;
}

CReportVO::CReportVO(const RECT* anchor) : CAnimationVO(0, -1), m_anchor(anchor ? *anchor : RECT{0, 0, 0, 0}) {}

int CReportVO::CreateReport(int durationMs)
{
    CReportDIB* panel = MakeEmpty<CReportDIB>();
    if (!panel)
        return 0;
    if (CDIB* old = DetachPicture())
        old->Release();
    SetLayer(-1);
    MoveTo(-1, -1);
    SetPicture(panel);
    // The elapsed count starts here and PlaceNear does not restart it, so the time runs from
    // creation.
    m_elapsed = 0;
    m_stepCount = ReportStepCount(durationMs);
    SetInterval(10);
    SetAlwaysStep(TRUE);
    return 1;
}

int CReportVO::PlaceNear(const char* text, int tileGraphic, unsigned alignFlags)
{
    CReportDIB* panel = GetPanel();
    if (!panel) {
        SetLayer(-1);
        return 0;
    }
    DetachPicture();
    if (!panel->Build(text, tileGraphic)) {
        SetPicture(panel);
        SetLayer(-1);
        return 0;
    }
    const int w = panel->GetWidth();
    const int h = panel->GetHeight();
    // What is aligned to the anchor is the panel with 16 pixels added on each side, and the panel
    // is then centred in it: a 100 x 40 panel is aligned as 132 x 72.
    CLayoutRect around(-16, -16, w + 16, h + 16);
    around.AlignTo(m_anchor, alignFlags);
    CLayoutRect at(0, 0, w, h);
    at.AlignTo(around, kAlignHCenter | kAlignVCenter);
    MoveTo(at.left, at.top);
    SetLayer(kReportLayer);
    SetPicture(panel);
    return 1;
}

bool CReportVO::Advance(int& phase, POINT& position, int& layer, int steps)
{
    (void)phase;
    (void)position;
    m_elapsed += steps;
    layer = ReportLayer(m_elapsed, m_stepCount);
    return true;
}
