/*
 * Shows a picture with visual objects, can ask its parent window for either by message, and
 * reports mouse events to that parent. Bits in m_nControlFlags decide what is asked and what is
 * reported. For a dialog template the window class first creates a CDynamicVOCtrl; AttachDlgItem
 * then puts the caller's own CVOCtrl in its place and takes over its flags. The other attach
 * methods prepare a picture and end in AttachDlgItem.
 */
#include "framework/win/VOCtrl.h"

#include "framework/GamePalette.h"
#include "framework/VisualObject.h"
#include "platform/win/WinApp.h"

#include "framework/GameDoc.h"

#include <windows.h>

IMPLEMENT_DYNCREATE(CVOCtrl, CVOWindow)
IMPLEMENT_DYNAMIC(CDynamicVOCtrl, CVOCtrl)

BEGIN_MESSAGE_MAP(CVOCtrl, CVOWindow)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDynamicVOCtrl, CVOCtrl)
    ON_WM_NCCREATE()
END_MESSAGE_MAP()

namespace {
const char kClassName[] = "VOCtrl";

// Falls back to the executable's module when the framework has no instance handle.
HINSTANCE Instance()
{
    HINSTANCE h = AfxGetInstanceHandle();
    return h ? h : ::GetModuleHandleA(nullptr);
}

// The class procedure: a new window gets its wrapper on its first message.
const WNDPROC VOCtrlClassProc = AfxWrapNewControlProc<CDynamicVOCtrl>;
}  // namespace

CVOCtrl::CVOCtrl() : m_nControlFlags(0), m_nMaxLayer(VOCTRL_NO_MAX_LAYER) {}

// Returns 0 both without a parent and when the parent does not answer, so callers treat 0 as no
// answer. SendMessage returns only after the parent has handled the message, which lets callers
// pass pointers to their locals.
LRESULT CVOCtrl::AskParent(UINT message, LPARAM lParam)
{
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent)
        return 0;
    return ::SendMessageA(parent, message, static_cast<WPARAM>(m_nWindowId), lParam);
}

// The parent writes the picture through the pointer in lParam. It counts only if the answer is
// nonzero and the pointer was filled in; otherwise the base class supplies the background.
CDIB* CVOCtrl::GetBackground()
{
    if (m_nControlFlags & VOCTRL_ASK_BACKGROUND) {
        CDIB* picture = nullptr;
        if (AskParent(VOCTRL_GETBACKGROUND, reinterpret_cast<LPARAM>(&picture)) && picture)
            return picture;
    }
    return CVOWindow::GetBackground();
}

// Follows the same protocol as GetBackground, with the base class's list as the fallback.
CVisualObjectList* CVOCtrl::GetObjectList()
{
    if (m_nControlFlags & VOCTRL_ASK_OBJECTS) {
        CVisualObjectList* list = nullptr;
        if (AskParent(VOCTRL_GETOBJECTS, reinterpret_cast<LPARAM>(&list)) && list)
            return list;
    }
    return CVOWindow::GetObjectList();
}

int CVOCtrl::Update(int type, int a, int b, int c)
{
    // The parent receives the address of these four values in this order; they live only until the
    // call returns.
    int values[4] = {type, a, b, c};
    return static_cast<int>(AskParent(VOCTRL_UPDATE, reinterpret_cast<LPARAM>(values)));
}

int CVOCtrl::OnRefresh() { return Update(0, 0, 0, 0); }

void CVOCtrl::SetMouseForwarding(BOOL on)
{
    if (on)
        m_nControlFlags |= VOCTRL_REPORT_MOUSE;
    else
        m_nControlFlags &= ~static_cast<UINT>(VOCTRL_REPORT_MOUSE);
}

// Has no visible effect until mouse forwarding is on too, because Report checks that first.
// Turning it off leaves the last layer limit stored.
void CVOCtrl::SetHitTest(BOOL on, int maxLayer)
{
    if (on) {
        m_nControlFlags |= VOCTRL_REPORT_OBJECT;
        m_nMaxLayer = maxLayer;
    } else {
        m_nControlFlags &= ~static_cast<UINT>(VOCTRL_REPORT_OBJECT);
    }
}

// Sends WM_COMMAND with the control id in the low word and the code in the high word. lParam is
// either the object hit, null if there is none, or the packed picture coordinates, so the parent
// has to know which mode is on.
void CVOCtrl::Report(int code, CPoint point)
{
    if (!(m_nControlFlags & VOCTRL_REPORT_MOUSE))
        return;
    // Picture coordinates: a scrolled control reports what lies under the mouse.
    int x = point.x + m_rcView.left, y = point.y + m_rcView.top;
    LPARAM lParam;
    if (m_nControlFlags & VOCTRL_REPORT_OBJECT) {
        CVisualObjectList* list = GetObjectList();
        CVisualObject* hit = nullptr;
        if (list)
            hit = list->HitTest(x, y, m_nMaxLayer != VOCTRL_NO_MAX_LAYER ? &m_nMaxLayer : nullptr);
        lParam = reinterpret_cast<LPARAM>(hit);
    } else {
        // Keeps 16 bits of each coordinate: x = 300, y = 20 is sent as 0x0014012C.
        lParam = MAKELPARAM(x, y);
    }
    HWND parent = ::GetParent(m_hWnd);
    if (parent)
        ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(m_nWindowId & 0xFFFF, code), lParam);
}

void CVOCtrl::OnLButtonDown(UINT, CPoint point) { Report(VOCTRL_LBUTTONDOWN, point); }
void CVOCtrl::OnLButtonUp(UINT, CPoint point) { Report(VOCTRL_LBUTTONUP, point); }
void CVOCtrl::OnLButtonDblClk(UINT, CPoint point) { Report(VOCTRL_LBUTTONDBLCLK, point); }
void CVOCtrl::OnRButtonDown(UINT, CPoint point) { Report(VOCTRL_RBUTTONDOWN, point); }
void CVOCtrl::OnMouseMove(UINT, CPoint point) { Report(VOCTRL_MOUSEMOVE, point); }

// Takes over an existing dialog item; returns 0 if the dialog, its window or the item is absent,
// or subclassing fails. With a document the picture is handed to it under the item's id.
int CVOCtrl::AttachDlgItem(CGameDoc* doc, CDIB* picture, UINT itemId, CWnd* dialog, int fitFlags)
{
    if (!dialog || !dialog->m_hWnd)
        return 0;
    HWND item = ::GetDlgItem(dialog->m_hWnd, static_cast<int>(itemId));
    if (!item)
        return 0;
    // The template's wrapper must let go of the window before this object can subclass it. Its
    // flags are read before the delete, or the template's settings would be lost.
    if (CDynamicVOCtrl* dyn = DYNAMIC_DOWNCAST(CDynamicVOCtrl, CWnd::FromHandlePermanent(item))) {
        dyn->DetachWindow();
        m_nControlFlags = dyn->m_nControlFlags;
        delete dyn;
    }
    if (!SubclassWindow(item))
        return 0;
    // Default processing goes straight to the system: the class procedure
    // would only make another wrapper.
    m_pfnSuper = ::DefWindowProcA;
    m_nWindowId = itemId;
    if (doc) {
        doc->RegisterWindow(this, itemId);
        doc->SetBackgroundPicture(picture, itemId);
    }
    if (!HasDocument() && picture) {
        // No document to hold the picture: the control keeps it itself.
        ReleasePrivateBackground();
        // The earlier private picture has been released by now, so replacing the pointer does not
        // lose it.
        m_pPrivateBackground = picture;
        if (CreateBackBuffer(picture)) {
            RenderRegion(nullptr);
            PaintClient(nullptr);
        }
    }
    (void)doc;
    // Comes last because the size is taken from the picture, which must be in place; 0 leaves the
    // window's size alone.
    if (fitFlags)
        FitToPicture(fitFlags);
    return 1;
}

int CVOCtrl::AttachDlgItemFromFile(CGameDoc* doc, LPCSTR path, UINT itemId, CWnd* dialog, int fitFlags)
{
    CDIB* p = new CDIB;
    if (!p->LoadFile(path)) {
        delete p;
        return 0;
    }
    // Until this point the picture belongs to this method alone, which is why a failed load can
    // simply delete it.
    p->Retain();
    return AttachDlgItem(doc, p, itemId, dialog, fitFlags);
}

int CVOCtrl::AttachDlgItemFromResource(CGameDoc* doc, UINT bitmapId, UINT itemId, CWnd* dialog, int fitFlags)
{
    CDIB* p = new CDIB;
    if (!p->LoadResource(bitmapId)) {
        delete p;
        return 0;
    }
    p->Retain();
    return AttachDlgItem(doc, p, itemId, dialog, fitFlags);
}

int CVOCtrl::AttachDlgItemLoader(CGameDoc* doc, int w, int h, int arg, PFNDIBLOADER loader, UINT itemId,
                                 CWnd* dialog, int fitFlags)
{
    CDIB* p = new CDIB;
    if (!p->BindLoaderNoPalette(w, h, arg, loader)) {
        delete p;
        return 0;
    }
    p->Retain();
    // Set before attaching, since AttachDlgItem may already build the back buffer and paint.
    m_nPaletteMode = 2;
    return AttachDlgItem(doc, p, itemId, dialog, fitFlags);
}

// Differs from AttachDlgItemLoader in binding the caller's palette and leaving m_nPaletteMode as
// it is.
int CVOCtrl::AttachDlgItemLoaderPal(CGameDoc* doc, const CGamePalette* pal, int w, int h, int arg,
                                    PFNDIBLOADER loader, UINT itemId, CWnd* dialog, int fitFlags)
{
    CDIB* p = new CDIB;
    if (!p->BindLoader(pal, w, h, arg, loader)) {
        delete p;
        return 0;
    }
    p->Retain();
    return AttachDlgItem(doc, p, itemId, dialog, fitFlags);
}

int CVOCtrl::RegisterVOCtrlClass() { return AfxRegisterControlClass(kClassName, VOCtrlClassProc); }

// Returns 0 while a window of the class still exists, so the dialogs using it have to be closed
// first.
int CVOCtrl::UnregisterVOCtrlClass() { return ::UnregisterClassA(kClassName, Instance()) != 0; }

// --- CDynamicVOCtrl -------------------------------------------------------------

BOOL CDynamicVOCtrl::OnNcCreate(LPCREATESTRUCT cs)
{
    // The template's style word carries the control flags in its low half.
    m_nControlFlags = AfxTakeControlStyleWord(m_hWnd, cs);
    // For a child window, hMenu holds the control id, not a menu.
    m_nWindowId = static_cast<UINT>(reinterpret_cast<UINT_PTR>(cs->hMenu));
    // Default processing must see the message as well, because a FALSE result makes window
    // creation fail.
    return static_cast<BOOL>(Default());
}

// Separates wrapper and window without destroying the window: the earlier procedure is put back
// first, so no message reaches this object after it is deleted.
void CDynamicVOCtrl::DetachWindow()
{
    if (!m_hWnd)
        return;
    if (m_pfnPrevious)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPrevious));
    Detach();
}

// Requires the object to be on the heap. A wrapper replaced by AttachDlgItem does not get here, as
// it is detached and deleted there.
void CDynamicVOCtrl::PostNcDestroy() { delete this; }
