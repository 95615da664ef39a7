// What a visual-object window asks of the game document: its background,
// object list and palette by window id, and the palette broadcasts.
#include "framework/win/VOWindow.h"

#include "framework/DIB.h"
#include "framework/GamePalette.h"
#include "framework/VisualObject.h"
#include "platform/win/WinApp.h"

#include "framework/GameDoc.h"

void CVOWindow::SetDocument(CGameDoc* doc) { m_pGameDoc = doc; }

// A document set through SetDocument wins over the one the view framework attached. The result is
// null if neither exists or the attached one is not a CGameDoc.
CGameDoc* CVOWindow::GetGameDocument() const
{
    if (m_pGameDoc)
        return m_pGameDoc;
    return DYNAMIC_DOWNCAST(CGameDoc, m_pDocument);
}

int CVOWindow::HasDocument() { return GetGameDocument() != nullptr; }

// Falls back to the window's private picture when there is no document or it has none under this
// id; may still be null.
CDIB* CVOWindow::GetBackground()
{
    if (CGameDoc* doc = GetGameDocument()) {
        if (CDIB* p = doc->GetBackgroundPicture(m_nWindowId))
            return p;
    }
    return m_pPrivateBackground;
}

CVisualObjectList* CVOWindow::GetObjectList()
{
    if (CGameDoc* doc = GetGameDocument())
        return doc->FindObjectList(m_nWindowId);
    return nullptr;
}

// Null unless the document's view is itself a CVOWindow.
CGamePalette* CVOWindow::GetMainViewPalette()
{
    if (CGameDoc* doc = GetGameDocument()) {
        CVOWindow* main = DYNAMIC_DOWNCAST(CVOWindow, doc->GetView());
        if (main)
            return main->GetPalette();
    }
    return nullptr;
}

void CVOWindow::OnViewScrolled(const RECT* viewRect)
{
    if (CGameDoc* doc = GetGameDocument())
        doc->OnViewScrolled(viewRect, m_nWindowId);
}

void CVOWindow::BroadcastOwnPalette()
{
    if (!AfxGetMainWnd())
        return;
    // While the guard is set, RealizeWindowPalette realises colours without invalidating this
    // window, so its own broadcast does not cause a full repaint.
    m_bPaletteGuard = 1;
    if (CGameDoc* doc = GetGameDocument())
        doc->BroadcastPaletteMessage(WM_QUERYNEWPALETTE, 0, 0, m_nWindowId);
    m_bPaletteGuard = 0;
}

void CVOWindow::OnDestroy()
{
    if (CGameDoc* doc = GetGameDocument())
        doc->ReleaseId(m_nWindowId);
    CView::OnDestroy();
}
