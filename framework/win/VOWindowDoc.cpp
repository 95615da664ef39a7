// What a visual-object window asks of the game document: its background,
// object list and palette by window id, and the palette broadcasts.
#include "framework/win/VOWindow.h"

#include "framework/DIB.h"
#include "framework/GamePalette.h"
#include "framework/VisualObject.h"
#include "platform/win/WinApp.h"

#if __has_include("framework/GameDoc.h")
#include "framework/GameDoc.h"
#define VK_HAVE_GAMEDOC 1
#else
#define VK_HAVE_GAMEDOC 0
#endif

void CVOWindow::SetDocument(CGameDoc* doc) { m_pGameDoc = doc; }

CGameDoc* CVOWindow::GetGameDocument() const
{
    if (m_pGameDoc)
        return m_pGameDoc;
#if VK_HAVE_GAMEDOC
    return DYNAMIC_DOWNCAST(CGameDoc, m_pDocument);
#else
    return nullptr;
#endif
}

int CVOWindow::HasDocument() { return GetGameDocument() != nullptr; }

CDIB* CVOWindow::GetBackground()
{
#if VK_HAVE_GAMEDOC
    if (CGameDoc* doc = GetGameDocument()) {
        if (CDIB* p = doc->GetBackgroundPicture(m_nWindowId))
            return p;
    }
#endif
    return m_pPrivateBackground;
}

CVisualObjectList* CVOWindow::GetObjectList()
{
#if VK_HAVE_GAMEDOC
    if (CGameDoc* doc = GetGameDocument())
        return doc->FindObjectList(m_nWindowId);
#endif
    return nullptr;
}

CGamePalette* CVOWindow::GetMainViewPalette()
{
#if VK_HAVE_GAMEDOC
    if (CGameDoc* doc = GetGameDocument()) {
        CVOWindow* main = DYNAMIC_DOWNCAST(CVOWindow, doc->GetView());
        if (main)
            return main->GetPalette();
    }
#endif
    return nullptr;
}

void CVOWindow::OnViewScrolled(const RECT* viewRect)
{
#if VK_HAVE_GAMEDOC
    if (CGameDoc* doc = GetGameDocument())
        doc->OnViewScrolled(viewRect, m_nWindowId);
#else
    (void)viewRect;
#endif
}

void CVOWindow::BroadcastOwnPalette()
{
    if (!AfxGetMainWnd())
        return;
    m_bPaletteGuard = 1;
#if VK_HAVE_GAMEDOC
    if (CGameDoc* doc = GetGameDocument())
        doc->BroadcastPaletteMessage(WM_QUERYNEWPALETTE, 0, 0, m_nWindowId);
#endif
    m_bPaletteGuard = 0;
}

void CVOWindow::OnDestroy()
{
#if VK_HAVE_GAMEDOC
    if (CGameDoc* doc = GetGameDocument())
        doc->ReleaseId(m_nWindowId);
#endif
    CView::OnDestroy();
}
