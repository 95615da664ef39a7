/*
 * Lays a grid of map cells over a background picture and fills it with objects that a derived
 * control supplies through GetCellObject. Setup and AttachPicture both end in Recompute, which
 * fits the grid to the background's width and, if the grid accepts it, rebuilds the layers and
 * starts the animation timer. Layer types serve as bit masks: an object carries its type as its
 * flags, so one mask selects what DeleteMatching takes out. Changes to the object list after
 * construction are bracketed by BeginUpdate and EndUpdate.
 */
#include "map/win/MapChipCtrl.h"

#include "framework/DIB.h"
#include "framework/GameDoc.h"
#include "runtime/AppHost.h"
#include "runtime/GraphicManager.h"

#include <windows.h>

#include <vector>

IMPLEMENT_DYNCREATE(CMapChipCtrl, CVOCtrl)

namespace {
constexpr UINT kAnimationInterval = 200;
}

BEGIN_MESSAGE_MAP(CMapChipCtrl, CVOCtrl)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMapChipCtrl::CMapChipCtrl()
{
    m_notify.SetControl(this);
    m_list.SetOwner(&m_notify);
}

CMapChipCtrl::~CMapChipCtrl() { m_list.DeleteAll(TRUE); }

int CMapChipCtrl::AttachToDlgItem(CWnd* dialog, UINT itemId, int centreX, int centreY, int radius, int shape,
                                  int cellWidth, int cellHeight, int a, int b)
{
    if (!CVOCtrl::AttachDlgItem(nullptr, nullptr, itemId, dialog, 0))
        return 0;
    // The item id doubles as the timer id. It has to be stored before Setup, because Setup may
    // already start the timer through Recompute.
    m_timerId = itemId;
    m_list.SetId(itemId);
    Setup(centreX, centreY, radius, shape, cellWidth, cellHeight, a, b);
    return 1;
}

void CMapChipCtrl::Setup(int centreX, int centreY, int radius, int shape, int cellWidth, int cellHeight, int, int)
{
    m_grid.Setup(centreX, centreY, radius, shape, cellWidth, cellHeight);
    Recompute();
}

void CMapChipCtrl::SetPicture(int graphicId)
{
    if (graphicId < 0)
        return;
    if (CDIB* picture = CreateGraphicDIB(graphicId, true))
        AttachPicture(picture);
}

void CMapChipCtrl::SetPicture(CDIB* picture)
{
    if (picture)
        AttachPicture(picture);
}

void CMapChipCtrl::AttachPicture(CDIB* picture)
{
    CGameDoc* doc = GetAppHost().GetActiveGameDoc();
    if (doc) {
        // The document files pictures by window id, so the control is registered under its id
        // before the picture is handed over.
        if (doc->GetWindow(m_nWindowId) != this)
            doc->RegisterWindow(this, m_nWindowId);
        doc->SetBackgroundPicture(picture, m_nWindowId);
    } else {
        // No document holds it: the control keeps the picture itself.
        ReleasePrivateBackground();
        m_pPrivateBackground = picture;
        if (CreateBackBuffer(picture))
            RenderRegion(nullptr);
    }
    // Has to follow the hand-over of the picture, since the grid is fitted to the width
    // GetBackground reports.
    Recompute();
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, picture->GetWidth(), picture->GetHeight(),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMapChipCtrl::Recompute()
{
    CDIB* background = GetBackground();
    // Without a background the grid is given width 0. When it returns false, the objects and the
    // timer stay as they were.
    if (!m_grid.Recompute(background ? background->GetWidth() : 0))
        return;
    OnRefresh();
    if (m_hWnd) {
        ::SetTimer(m_hWnd, m_timerId, kAnimationInterval, nullptr);
        m_timerOn = true;
    }
}

int CMapChipCtrl::OnRefresh()
{
    BeginUpdate();
    // The old objects go even when the grid is not ready, which leaves the bare background.
    m_list.DeleteAll(TRUE);
    if (m_grid.IsReady())
        for (int k = 0; k < CMapChipGrid::kLayerTypes; ++k)
            RebuildLayer(MapChipLayerType(k));
    EndUpdate();
    return 1;
}

void CMapChipCtrl::RefreshLayer(int type)
{
    BeginUpdate();
    RebuildLayer(type);
    EndUpdate();
}

void CMapChipCtrl::RemoveLayers(int mask)
{
    BeginUpdate();
    DeleteMatching(mask, nullptr);
    EndUpdate();
}

void CMapChipCtrl::RefreshCell(const CMapPoint& cell, int mask)
{
    BeginUpdate();
    // One removal covers the whole mask before anything is added. Types outside the mask keep
    // their objects, and those inside it are asked for again one by one.
    RemoveCellLayers(cell, mask);
    if (m_grid.IsReady())
        for (int k = 0; k < CMapChipGrid::kLayerTypes; ++k)
            if (mask & MapChipLayerType(k))
                AddCellObjects(cell, MapChipLayerType(k), GetLayerBase(cell, MapChipLayerType(k)));
    EndUpdate();
}

CMapPoint CMapChipCtrl::HitCell(POINT pixel) const
{
    const CMapPoint cell = m_grid.PixelToCell(pixel);
    // (-1, -1) stands for a miss. IsInRange is virtual, so a derived control can change which
    // cells count as hit.
    return m_grid.IsReady() && IsInRange(cell) ? cell : CMapPoint(-1, -1);
}

// The base control offers no objects, so AddCellObjects stops at its first request and only the
// background shows.
CVisualObject* CMapChipCtrl::GetCellObject(int, int, int, int&) { return nullptr; }

void CMapChipCtrl::DeleteMatching(int mask, const POINT* at)
{
    // Matches are gathered first and removed afterwards, because removing an entry during the walk
    // could invalidate the position held for the next one.
    std::vector<CVisualObject*> doomed;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        auto* o = static_cast<CVisualObject*>(m_list.GetNext(pos));
        if ((o->GetFlags() & mask) && (!at || (o->GetX() == at->x && o->GetY() == at->y)))
            doomed.push_back(o);
    }
    for (CVisualObject* o : doomed)
        m_list.Remove(o, TRUE);
}

void CMapChipCtrl::RebuildLayer(int type)
{
    DeleteMatching(type, nullptr);
    if (!m_grid.IsReady())
        return;
    const CMapPoint& first = m_grid.GetFirst();
    const CMapPoint& last = m_grid.GetLast();
    // Goes one cell beyond the grid's corners on each side: with first (3, 3) and last (7, 7) it
    // visits 2 to 8 both ways, 49 cells. GetCellObject must therefore cope with cells outside the
    // corners.
    for (int x = first.x - 1; x <= last.x + 1; ++x)
        for (int y = first.y - 1; y <= last.y + 1; ++y) {
            const CMapPoint cell(x, y);
            AddCellObjects(cell, type, GetLayerBase(cell, type));
        }
}

void CMapChipCtrl::AddCellObjects(const CMapPoint& cell, int type, int base)
{
    const POINT at = CellToPixel(cell);
    // At most five objects a cell and type, whatever the hook does with the index.
    for (int asked = 0; asked < CMapChipGrid::kObjectsPerCell; ++asked) {
        // The hook gets a copy it may change without disturbing the loop. With base 100 and an
        // index left at 2, the object lands on layer 102.
        int index = asked;
        CVisualObject* object = GetCellObject(cell.x, cell.y, type, index);
        if (!object)
            return;
        object->SetLayer(base + index);
        object->SetFlags(type);
        // The object's position is read as an offset from the cell before it is overwritten with
        // the final pixel.
        object->MoveTo(at.x + object->GetX(), at.y + object->GetY());
        m_list.Insert(object);
    }
}

void CMapChipCtrl::RemoveCellLayers(const CMapPoint& cell, int mask)
{
    const POINT at = CellToPixel(cell);
    DeleteMatching(mask, &at);
}

void CMapChipCtrl::OnTimer(UINT_PTR id)
{
    if (id != m_timerId)
        return;
    BeginUpdate();
    m_list.Tick();
    EndUpdate();
}

void CMapChipCtrl::OnDestroy()
{
    // The window handle is still valid here, so the timer is stopped before the base class
    // finishes its own clean-up.
    if (m_timerOn && m_hWnd)
        ::KillTimer(m_hWnd, m_timerId);
    m_timerOn = false;
    CVOCtrl::OnDestroy();
}
