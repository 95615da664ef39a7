// Device contexts and GDI objects: thin calls, and the temporary wrappers
// that FromHandle hands out until the next idle pass.
#include "platform/win/AfxWin.h"

#include <unordered_map>

// Wraps GDI handles in C++ objects: the creating methods pass the new handle to Attach, which
// turns a null from GDI into FALSE, and the destructors give back what is still held. FromHandle
// keeps one map of wrappers for GDI objects and another for device contexts, so a handle seen
// twice between cleanups yields the same wrapper. Most selecting methods return the previous
// object as such a wrapper, to be selected back before DeleteTempMap runs. The window DC classes
// reuse the drawing calls of CDC but clear its ownership flag and pair their own acquire and
// release calls.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {
// The map is built on the first call, so it is ready even for a caller that runs while other
// globals are still being constructed.
std::unordered_map<HGDIOBJ, CGdiObject*>& GdiTemps()
{
    static std::unordered_map<HGDIOBJ, CGdiObject*> temps;
    return temps;
}
}  // namespace

// Temporaries are plain CGdiObjects that never delete their handle.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    // Null gets neither a wrapper nor a map entry, so a failed selection reaches the caller as a
    // null pointer.
    if (hObject == nullptr)
        return nullptr;
    // Indexing adds a null entry for a handle not seen before, and the reference lets the new
    // wrapper be stored without a second lookup.
    CGdiObject*& temp = GdiTemps()[hObject];
    if (temp == nullptr) {
        temp = new CGdiObject;
        temp->m_hObject = hObject;
    }
    return temp;
}

// Frees the wrappers made by FromHandle. Pointers obtained from it are dead afterwards, so code
// that needs an object for longer must keep the handle.
void CGdiObject::DeleteTempMap()
{
    std::unordered_map<HGDIOBJ, CGdiObject*> temps;
    // The swap empties the shared map before any wrapper is destroyed, so the loop walks a private
    // copy that a new FromHandle call cannot change.
    temps.swap(GdiTemps());
    for (auto& entry : temps) {
        // The destructor deletes whatever handle it finds, so the handle must be cleared first or
        // GDI objects that belong to others would be destroyed.
        entry.second->m_hObject = nullptr;
        delete entry.second;
    }
}

// The object must be selected out of its DC before this runs, because GDI does not delete a pen or
// brush that is still selected.
CGdiObject::~CGdiObject()
{
    DeleteObject();
}

// Takes over the handle, which the destructor will then delete. The wrapper must be empty, so call
// DeleteObject or Detach before creating into it again.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    ASSERT(m_hObject == nullptr);
    // The creating methods pass GDI's result straight in, so this test is what makes them return
    // FALSE on failure.
    if (hObject == nullptr)
        return FALSE;
    m_hObject = hObject;
    return TRUE;
}

// Gives the handle up without deleting it; from here the caller owns it.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ hObject = m_hObject;
    m_hObject = nullptr;
    return hObject;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    // Detach clears the member before GDI is called, so the wrapper ends up empty whether or not
    // the deletion succeeds, and a second call returns FALSE.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }
// The destructor will later pass this handle to DeleteObject like any other, which GDI permits for
// stock objects.
BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }
UINT CGdiObject::GetObjectType() const { return UINT(::GetObjectType(m_hObject)); }

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
// GDI copies the pattern, so pBitmap may be deleted once the brush exists. It must not be null.
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->m_hObject)));
}
BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }
CBrush* PASCAL CBrush::GetHalftoneBrush()
{
    // Made once, kept for the program's life.
    static CBrush* brush = [] {
        // A monochrome row of 8 pixels is padded to 16 bits, so each of the 8 rows takes one WORD.
        WORD grayPattern[8];
        // Even rows get 0x5555 and odd rows 0x5555 << 1 = 0xAAAA, the same bits moved one pixel
        // along, which makes the checker.
        for (int i = 0; i < 8; i++)
            grayPattern[i] = WORD(0x5555 << (i & 1));
        HBITMAP grayBitmap = ::CreateBitmap(8, 8, 1, 1, grayPattern);
        CBrush* b = new CBrush;
        if (grayBitmap != nullptr) {
            // A brush from a monochrome bitmap is painted in the text and background colours of
            // the DC it is used on, so set those first. The brush has its own copy of the pattern,
            // so the bitmap can go at once.
            b->Attach(::CreatePatternBrush(grayBitmap));
            ::DeleteObject(grayBitmap);
        }
        // If GDI failed, the brush is still returned but holds a null handle, and later calls
        // return that same object without trying again.
        return b;
    }();
    return brush;
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* lpLogFont) { return Attach(::CreateFontIndirectA(lpLogFont)); }
// nPointSize is in tenths of a point, so 120 means 12 points. The height is worked out for the
// resolution of pDC, or of the screen when pDC is null.
BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC)
{
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Copies at most LF_FACESIZE - 1 characters and ends them with a zero, so a longer face name
    // is cut.
    lstrcpynA(lf.lfFaceName, lpszFaceName, LF_FACESIZE);
    HDC hDC = pDC != nullptr ? pDC->m_hDC : ::GetDC(nullptr);
    // There are 72 points to an inch, hence 720 tenths: 120 at 96 pixels per inch gives 120 * 96 /
    // 720 = 16, stored as -16. The minus sign asks for the character height rather than the cell
    // height, which includes internal leading.
    lf.lfHeight = -MulDiv(nPointSize, ::GetDeviceCaps(hDC, LOGPIXELSY), 720);
    if (pDC == nullptr)
        ::ReleaseDC(nullptr, hDC);
    return CreateFontIndirect(&lf);
}

// The number is turned into a resource name for the same call that the string overload makes.
BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)));
}
BOOL CBitmap::LoadBitmap(LPCSTR lpszResourceName)
{
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), lpszResourceName));
}
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}
// The bitmap takes the colour format of pDC. A new memory DC holds a monochrome bitmap, so pass
// the window or screen DC to get a colour one.
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

BOOL CPalette::CreatePalette(const LOGPALETTE* lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }
BOOL CPalette::CreateHalftonePalette(CDC* pDC) { return Attach(::CreateHalftonePalette(pDC->m_hDC)); }
UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const
{
    return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), nStartIndex, nNumEntries, lpPaletteColors);
}
UINT CPalette::SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors)
{
    return ::SetPaletteEntries(static_cast<HPALETTE>(m_hObject), nStartIndex, nNumEntries, lpPaletteColors);
}
// Only entries created with the PC_RESERVED flag change, and what is already drawn with them
// changes colour on screen without a repaint.
void CPalette::AnimatePalette(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors)
{
    ::AnimatePalette(static_cast<HPALETTE>(m_hObject), nStartIndex, nNumEntries, lpPaletteColors);
}
UINT CPalette::GetNearestPaletteIndex(COLORREF crColor) const
{
    return ::GetNearestPaletteIndex(static_cast<HPALETTE>(m_hObject), crColor);
}
BOOL CPalette::ResizePalette(UINT nNumEntries) { return ::ResizePalette(static_cast<HPALETTE>(m_hObject), nNumEntries); }
int CPalette::GetEntryCount() const
{
    // For a palette, GetObject writes just the entry count as a WORD. Starting from 0 makes a
    // failed call report no entries.
    WORD nEntries = 0;
    ::GetObjectA(m_hObject, sizeof(WORD), &nEntries);
    return nEntries;
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect) { return Attach(::CreateEllipticRgnIndirect(lpRect)); }
BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode)
{
    return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
}
// Stores the result in this region, which must already exist because GDI does not create it; an
// empty CreateRectRgn will do. pRgn2 may be null for RGN_COPY, which reads pRgn1 alone.
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgn1->m_hObject),
                        pRgn2 != nullptr ? static_cast<HRGN>(pRgn2->m_hObject) : nullptr, nCombineMode);
}
int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), x, y); }
// Reshapes the existing region in place, so the handle stays the same and Attach is not involved.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn(static_cast<HRGN>(m_hObject), x1, y1, x2, y2); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
BOOL CRgn::RectInRegion(LPCRECT lpRect) const { return ::RectInRegion(static_cast<HRGN>(m_hObject), lpRect); }
int CRgn::GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), lpRect); }
BOOL CRgn::EqualRgn(const CRgn* pRgn) const
{
    return ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgn->m_hObject));
}

// --- CDC.

namespace {
std::unordered_map<HDC, CDC*>& DCTemps()
{
    static std::unordered_map<HDC, CDC*> temps;
    return temps;
}
}  // namespace

// Works as CGdiObject::FromHandle does, with a map of its own because the wrappers are of another
// class.
CDC* CDC::FromHandle(HDC hDC)
{
    if (hDC == nullptr)
        return nullptr;
    CDC*& temp = DCTemps()[hDC];
    if (temp == nullptr) {
        temp = new CDC;
        temp->m_hDC = hDC;
        // A CDC starts out as the owner, so the flag is cleared to keep this wrapper from deleting
        // a DC that belongs to someone else.
        temp->m_bOwned = FALSE;
    }
    return temp;
}

void CDC::DeleteTempMap()
{
    std::unordered_map<HDC, CDC*> temps;
    temps.swap(DCTemps());
    for (auto& entry : temps) {
        // Clearing the handle leaves the destructor nothing to delete, even if the wrapper was
        // made an owner in the meantime.
        entry.second->m_hDC = nullptr;
        delete entry.second;
    }
}

// DeleteDC suits created DCs such as memory DCs. DCs from GetDC or BeginPaint need their own
// release call, so the derived classes turn ownership off.
CDC::~CDC()
{
    if (m_hDC != nullptr && m_bOwned)
        ::DeleteDC(Detach());
}

// Leaves m_bOwned as it is, so a plain CDC deletes an attached handle when it goes. Call Detach
// first if the handle must outlive it.
BOOL CDC::Attach(HDC hDC)
{
    ASSERT(m_hDC == nullptr);
    if (hDC == nullptr)
        return FALSE;
    m_hDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    m_hDC = nullptr;
    return hDC;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // The memory DC is new and belongs to this object, so the destructor has to delete it.
    m_bOwned = TRUE;
    return Attach(::CreateCompatibleDC(pDC != nullptr ? pDC->m_hDC : nullptr));
}

// Deletes the DC whatever m_bOwned says, so do not call it for a DC that must be released instead.
BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    return ::DeleteDC(Detach());
}

// A memory DC belongs to no window, so the handle looked up is then null.
CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }
CGdiObject* CDC::SelectStockObject(int nIndex) { return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex))); }
// pPen must not be null. The old pen comes back as a temporary wrapper, so select it back within
// the same piece of drawing rather than storing the pointer.
CPen* CDC::SelectObject(CPen* pPen) { return static_cast<CPen*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pPen->m_hObject))); }
CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return static_cast<CBrush*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pBrush->m_hObject)));
}
CFont* CDC::SelectObject(CFont* pFont)
{
    return static_cast<CFont*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pFont->m_hObject)));
}
// GDI accepts a bitmap only in a memory DC, and in one DC at a time. Select the old one back
// before deleting this one.
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return static_cast<CBitmap*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pBitmap->m_hObject)));
}
// For a region GDI returns a complexity code instead of the old object, so the result is a number
// and there is nothing to restore. The DC uses a copy, so pRgn may be deleted afterwards.
int CDC::SelectObject(CRgn* pRgn) { return int(reinterpret_cast<INT_PTR>(::SelectObject(m_hDC, pRgn->m_hObject))); }
// Works on bare handles and makes no wrapper, so the returned handle can be kept past
// DeleteTempMap.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
// The colours take effect only once RealizePalette is called.
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    return CPalette::FromHandle(::SelectPalette(m_hDC, static_cast<HPALETTE>(pPalette->m_hObject), bForceBackground));
}
UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }
COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
int CDC::SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
int CDC::SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
UINT CDC::SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
CPoint CDC::SetViewportOrg(int x, int y)
{
    // The old origin is returned so that the caller can restore it; it stays (0, 0) if the call
    // fails.
    POINT old = {0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old.x, old.y);
}
CPoint CDC::GetViewportOrg() const
{
    POINT pt = {0, 0};
    ::GetViewportOrgEx(m_hDC, &pt);
    return CPoint(pt.x, pt.y);
}
CPoint CDC::SetBrushOrg(int x, int y)
{
    POINT old = {0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return CPoint(old.x, old.y);
}
COLORREF CDC::GetNearestColor(COLORREF crColor) const { return ::GetNearestColor(m_hDC, crColor); }

int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
// Null removes the clip region, so drawing is no longer limited by it. A given region is copied,
// so the caller still owns pRgn.
int CDC::SelectClipRgn(CRgn* pRgn)
{
    return ::SelectClipRgn(m_hDC, pRgn != nullptr ? static_cast<HRGN>(pRgn->m_hObject) : nullptr);
}
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

CPoint CDC::MoveTo(int x, int y)
{
    POINT old = {0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old.x, old.y);
}
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) { return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3); }
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
BOOL CDC::Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
// The right and bottom edges are not painted: a rectangle from 0 to 10 fills pixels 0 to 9. The
// DC's own brush is neither used nor changed.
void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject)); }
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, static_cast<HBRUSH>(pBrush->m_hObject)); }
// Inverting the same rectangle twice restores the original pixels.
void CDC::InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // The class library's way: an opaque text-out of nothing with that background.
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Turns a size into edges: x = 10 with cx = 100 gives 10 to 110. A negative size puts the
    // second edge before the first, which Draw3dRect relies on.
    RECT r = {x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, clrTopLeft, clrBottomRight);
}
// Draws a border one pixel thick inside the rectangle and leaves the interior alone. Swapping the
// two colours turns a raised look into a sunken one.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // The top and left lines stop one pixel short, leaving the top right and bottom left corners
    // to the other colour.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // A width of -1 runs back from the outer edge: with x = 10 and cx = 100 it spans 110 to 109,
    // the last column inside the rectangle. The bottom line does the same with its height.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}
// Drawn by XOR, so a second call with the same rectangle erases it.
void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    return ::FillRgn(m_hDC, static_cast<HRGN>(pRgn->m_hObject), static_cast<HBRUSH>(pBrush->m_hObject));
}
BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    return ::FrameRgn(m_hDC, static_cast<HRGN>(pRgn->m_hObject), static_cast<HBRUSH>(pBrush->m_hObject), nWidth, nHeight);
}
BOOL CDC::PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, static_cast<HRGN>(pRgn->m_hObject)); }
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) { return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop); }
// pSrcDC may be null for raster operations that read no source, such as PATCOPY.
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}
BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                        nSrcWidth, nSrcHeight, dwRop);
}
// Gives CLR_INVALID for a point outside the clipping region.
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount) { return ::TextOutA(m_hDC, x, y, lpszString, nCount); }
BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return ::TextOutA(m_hDC, x, y, static_cast<LPCSTR>(str), str.GetLength());
}
// With DT_CALCRECT nothing is drawn; lpRect is changed to fit the text instead. An nCount of -1
// means the string ends at its zero.
int CDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}
int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return ::DrawTextA(m_hDC, static_cast<LPCSTR>(str), str.GetLength(), lpRect, nFormat);
}
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount, LPINT lpDxWidths)
{
    return ::ExtTextOutA(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}
CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    // Starting from zero makes a failed measurement come back as an empty size.
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
    return CSize(size.cx, size.cy);
}
CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(static_cast<LPCSTR>(str), str.GetLength()); }
BOOL CDC::GetTextMetrics(LPTEXTMETRICA lpMetrics) const { return ::GetTextMetricsA(m_hDC, lpMetrics); }

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd)
{
    // The base constructor has already set the flag to TRUE, so it is cleared here: this DC must
    // end with EndPaint, not DeleteDC.
    m_bOwned = FALSE;
    Attach(::BeginPaint(m_hWnd, &m_ps));
}
// EndPaint needs the window and the m_ps that BeginPaint filled, and runs even if no DC was
// obtained.
CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // EndPaint has released the DC, so the stale handle is dropped before the base destructor sees
    // it.
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr)
{
    m_bOwned = FALSE;
    Attach(::GetDC(m_hWnd));
}
CClientDC::~CClientDC()
{
    // A failed GetDC leaves nothing to release. Otherwise Detach passes the handle on and empties
    // the object for the base destructor.
    if (m_hDC != nullptr)
        ::ReleaseDC(m_hWnd, Detach());
}

// Drawing coordinates start at the window's top left corner, not the client area's. A null pWnd
// gives the DC of the screen.
CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr)
{
    m_bOwned = FALSE;
    Attach(::GetWindowDC(m_hWnd));
}
CWindowDC::~CWindowDC()
{
    if (m_hDC != nullptr)
        ::ReleaseDC(m_hWnd, Detach());
}
