/*
 * Declares owning wrappers for GDI objects and device contexts, with CGdiObject and CDC holding
 * the handle and its lifetime rules and the derived classes adding ways to create or acquire it.
 * An object usually starts empty, gets its handle from a creating method or Attach, and loses it
 * through Detach, deletion or its destructor. Drawing goes through a CDC: select objects into it,
 * draw, then select the old ones back before the new ones are destroyed. In the methods the two
 * bases share, handles convert implicitly to the raw GDI types, so wrappers can be passed to plain
 * API calls without giving up ownership.
 */
#pragma once
// Device contexts and GDI objects. Each method is one GDI call.
//
// A CDC or CGdiObject owns its handle unless it was attached as a temporary
// (FromHandle): temporaries are freed on the next idle pass and never delete
// the handle.
#include "platform/win/Afx.h"

// Has no ownership flag: its destructor deletes any handle still in m_hObject. Temporary wrappers
// stay harmless because DeleteTempMap empties them first, so callers must not delete one
// themselves.
class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;

    // Null while the object is empty. Assigning it directly bypasses the check in Attach that no
    // handle is already held.
    HGDIOBJ m_hObject = nullptr;
    // Lends the handle; the wrapper still owns it, so the result must not be used after the
    // wrapper is gone.
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // Returns null for a null handle. The pointer is valid until DeleteTempMap runs, so do not
    // store it in a member.
    static CGdiObject* FromHandle(HGDIOBJ hObject);  // temporary wrapper
    static void DeleteTempMap();
    // Returns FALSE for a null handle and leaves the object empty.
    BOOL Attach(HGDIOBJ hObject);
    // The way to keep a handle alive after its wrapper goes.
    HGDIOBJ Detach();
    BOOL DeleteObject();  // DeleteObject
    // Returns the number of bytes stored, or 0 on failure.
    int GetObject(int nCount, LPVOID lpObject) const;  // GetObject
    BOOL CreateStockObject(int nIndex);  // GetStockObject
    UINT GetObjectType() const;  // GetObjectType
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // A constructor cannot return failure, so check m_hObject afterwards if it matters.
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    // Uses the map shared by all GDI object wrappers, so CGdiObject::DeleteTempMap frees this one
    // too.
    static CPen* FromHandle(HPEN hPen) { return static_cast<CPen*>(CGdiObject::FromHandle(hPen)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);  // CreatePen
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // Explicit, because a COLORREF is a plain integer and any number could otherwise turn into a
    // brush unnoticed.
    explicit CBrush(COLORREF crColor);
    static CBrush* FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF crColor);          // CreateSolidBrush
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);  // CreateHatchBrush
    // pBitmap is read during the call and stays the caller's.
    BOOL CreatePatternBrush(CBitmap* pBitmap);        // CreatePatternBrush
    BOOL CreateSysColorBrush(int nIndex);             // GetSysColorBrush
    // A 50 % grey checker brush (halftone).
    static CBrush* PASCAL GetHalftoneBrush();
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    static CFont* FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    BOOL CreateFontIndirect(const LOGFONTA* lpLogFont);  // CreateFontIndirect
    // Takes tenths of a point, so 90 asks for a 9 point font. Pass the printer's DC when printing,
    // since the pixel height depends on the resolution of the device.
    BOOL CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC = nullptr);
    // Returns 0 if no font is held, in which case pLogFont is not filled in.
    int GetLogFont(LOGFONTA* pLogFont) const { return GetObject(sizeof(LOGFONTA), pLogFont); }
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    static CBitmap* FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap)); }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    // Looks in the module given by AfxGetResourceHandle; FALSE means the bitmap was not found or
    // could not be loaded.
    BOOL LoadBitmap(UINT nIDResource);  // LoadBitmap from the resource module
    BOOL LoadBitmap(LPCSTR lpszResourceName);
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);  // CreateCompatibleBitmap
    // Gives the dimensions and format, not the pixels of a bitmap loaded or created by the methods
    // above.
    int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
};

class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    static CPalette* FromHandle(HPALETTE hPalette)
    {
        return static_cast<CPalette*>(CGdiObject::FromHandle(hPalette));
    }
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    BOOL CreatePalette(const LOGPALETTE* lpLogPalette);  // CreatePalette
    BOOL CreateHalftonePalette(CDC* pDC);                // CreateHalftonePalette
    // Returns the number of entries copied, or 0 on failure.
    UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const;
    UINT SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors);
    void AnimatePalette(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors);
    UINT GetNearestPaletteIndex(COLORREF crColor) const;
    // Entries added by growing the palette are black until SetPaletteEntries fills them.
    BOOL ResizePalette(UINT nNumEntries);
    // Returns 0 if no palette is held.
    int GetEntryCount() const;
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    static CRgn* FromHandle(HRGN hRgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
    BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode);
    // Returns the kind of region that resulted, such as NULLREGION when it is empty, or ERROR.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    int OffsetRgn(int x, int y);
    void SetRectRgn(int x1, int y1, int x2, int y2);
    BOOL PtInRegion(int x, int y) const;
    BOOL RectInRegion(LPCRECT lpRect) const;
    // Fills lpRect with the bounding rectangle and returns the kind of region.
    int GetRgnBox(LPRECT lpRect) const;
    BOOL EqualRgn(const CRgn* pRgn) const;
};

// Unlike CGdiObject, it carries an ownership flag, because some DCs are deleted and others have to
// be released. The destructor calls DeleteDC only when a handle is held and the flag is set.
class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    CDC() = default;
    ~CDC() override;

    HDC m_hDC = nullptr;
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }

    static CDC* FromHandle(HDC hDC);  // temporary wrapper
    static void DeleteTempMap();
    // Does not change ownership: a plain CDC will delete the attached DC unless Detach is called
    // first.
    BOOL Attach(HDC hDC);
    HDC Detach();
    // The memory DC starts with a 1 by 1 monochrome bitmap, so select a real bitmap before
    // drawing.
    BOOL CreateCompatibleDC(CDC* pDC);  // CreateCompatibleDC (null: the screen)
    BOOL DeleteDC();                    // DeleteDC
    CWnd* GetWindow() const;            // WindowFromDC

    // Selection.
    CGdiObject* SelectStockObject(int nIndex);
    // These overloads need a non-null object and return the previous one as a temporary wrapper;
    // the new object must outlive its selection.
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    int SelectObject(CRgn* pRgn);  // SelectClipRgn semantics of SelectObject
    // The simplest way to restore an old handle, as it involves no temporary wrapper.
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);  // SelectPalette
    UINT RealizePalette();                                               // RealizePalette
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // Attributes.
    int GetDeviceCaps(int nIndex) const;
    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    int SetBkMode(int nBkMode);
    int GetBkMode() const;
    int SetROP2(int nDrawMode);
    int SetStretchBltMode(int nStretchMode);
    UINT SetTextAlign(UINT nFlags);
    // Returns the previous origin, so it can be put back after drawing.
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const;
    CPoint SetBrushOrg(int x, int y);
    COLORREF GetNearestColor(COLORREF crColor) const;

    // Clipping.
    int GetClipBox(LPRECT lpRect) const;
    // Null lifts the clipping; the DC keeps its own copy of a region.
    int SelectClipRgn(CRgn* pRgn);
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect);
    BOOL PtVisible(int x, int y) const;
    BOOL RectVisible(LPCRECT lpRect) const;

    // Drawing.
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    BOOL Polyline(const POINT* lpPoints, int nCount);
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    void InvertRect(LPCRECT lpRect);
    // Needs no brush and puts the background colour back afterwards.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    // Takes a width and height, while the overload above takes edges and converts them.
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void DrawFocusRect(LPCRECT lpRect);
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
    BOOL PaintRgn(CRgn* pRgn);
    BOOL DrawIcon(int x, int y, HICON hIcon);
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);
    COLORREF GetPixel(int x, int y) const;
    COLORREF SetPixel(int x, int y, COLORREF crColor);

    // Text.
    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount, LPINT lpDxWidths);
    CSize GetTextExtent(LPCSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const;
    BOOL GetTextMetrics(LPTEXTMETRICA lpMetrics) const;

protected:
    // Deletes (or releases) the handle when the object goes; off for temporaries.
    BOOL m_bOwned = TRUE;
    friend struct CDCTempMap;
};

// The DC of a WM_PAINT: BeginPaint / EndPaint.
class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    // Filled by BeginPaint in the constructor; rcPaint is the area that needs painting. EndPaint
    // needs the same structure, so leave it unchanged.
    PAINTSTRUCT m_ps;

protected:
    // Kept because EndPaint has to name the window that BeginPaint was given.
    HWND m_hWnd;
};

// A window's client-area DC: GetDC / ReleaseDC.
class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);  // null: the screen
    ~CClientDC() override;

protected:
    // Remembered for ReleaseDC; null stands for the screen there as well.
    HWND m_hWnd;
};

// A whole window's DC, frame included: GetWindowDC / ReleaseDC.
class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    // Null gives the DC of the screen.
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
