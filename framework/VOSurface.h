#pragma once
// The drawing core of a visual-object window: a background picture and a
// layered object list composed into an 8-bit back buffer, with dirty
// rectangles collected in update batches and drawn at the outermost end.
//
// All of it is plain memory work. CVOWindow puts it on a window: the back
// buffer becomes a DIB section and the hooks at the bottom (client size, scroll
// bars, showing rectangles) go to the screen. On the host a surface composes
// into a memory back buffer and tests read the pixels back.
#include "framework/GdiTypes.h"
#include "platform/core/List.h"

class CDIB;
class CGamePalette;
class CObject;
class CObList;
class CVisualObjectList;

// Fade flags: direction in the low 4 bits, and whether the palette is animated.
enum {
    FADE_IN = 1,
    FADE_OUT = 2,
    FADE_DIRECTION_MASK = 0xF,
    FADE_ANIMATE_PALETTE = 0x1000,
};

// At most this many dirty rectangles wait; one more replaces them by one.
constexpr int MAX_DIRTY_RECTS = 64;

class CVOSurface {
public:
    CVOSurface();
    virtual ~CVOSurface();
    CVOSurface(const CVOSurface&) = delete;
    CVOSurface& operator=(const CVOSurface&) = delete;

    virtual int SetBackground(CDIB* picture);
    // The document's background for this id; without one the private background.
    virtual CDIB* GetBackground();
    virtual CVisualObjectList* GetObjectList();
    // Redraws r (client coordinates; null = the whole view) into the back buffer.
    virtual int RenderRegion(const RECT* r);
    virtual void RedrawAll();
    virtual int Update(int type, int a, int b, int c);
    virtual int OnRefresh();
    virtual int CreateObjects(CObList* out, int a, int b, int c);
    virtual int RemoveObjects(int a, int b, int c);
    virtual int AddObjects(int a, int b, int c);
    virtual int ReplaceObjects(int a, int b, int c);
    virtual int FindObjects(CObList* out, int tag, CObject* data, int ignored);
    virtual void ApplyScroll();
    virtual void GetScrollLimits(POINT* out);
    virtual int CreateBackBuffer(CDIB* picture);
    // What every back buffer starts with, once the old one is gone: the
    // palette built from the picture and a running fade ended. Answers the
    // buffer's size: the buffered part in buffer mode 2, else the picture
    // cut to the screen.
    SIZE PrepareBackBuffer(CDIB* picture);
    virtual void EndFade();

    // Update batches: only the outermost EndUpdate draws.
    int BeginUpdate();
    int EndUpdate();
    void Unlock();
    void Lock() { m_bLock = 1; }
    // r in picture coordinates; merges into the newest rectangle when they overlap.
    void AddDirtyRect(const RECT* r);
    void FlushDirtyRects();
    void ClearDirtyRects();

    int GetViewRect(RECT* out);
    void SetViewRect(const RECT* r);
    void SetScrollOrigin(const POINT* p);
    // The view rectangle for a new client size, kept inside the scroll limits.
    void OnClientResized(int cx, int cy);

    void SetPalette(const CGamePalette* src);
    int SetBufferMode(int mode);
    int SetSolidBackground(const BITMAPINFO* tmpl, int w, int h, COLORREF colour);
    int SetFilledBackground(const CGamePalette* pal, int w, int h, COLORREF colour);

    CDIB* GetBackBuffer() const { return m_pBackBuffer; }
    CGamePalette* GetPalette() const { return m_pPalette; }
    const CPtrList& GetDirtyList() const { return m_dirty; }
    const RECT& GetStoredViewRect() const { return m_rcView; }
    UINT GetWindowId() const { return m_nWindowId; }
    void SetWindowId(UINT id) { m_nWindowId = id; }
    int GetBufferMode() const { return m_nBufferMode; }
    int GetBatchDepth() const { return m_nDepth; }
    int IsFrozen() const { return m_bFrozen; }
    int IsFading() const { return (m_nFadeFlags & FADE_DIRECTION_MASK) != 0; }
    int GetFadeSteps() const { return m_nFadeSteps; }

    // Shift that brings a buffered window `win` over `view` inside a picture
    // of `extent`, on each axis.
    static void ComputeBufferShift(const RECT& view, const RECT& win, const SIZE& extent, int* dx,
                                   int* dy);

protected:
    // --- what the window supplies ------------------------------------------
    // The client rectangle (0, 0, width, height).
    virtual void GetClientArea(RECT* out);
    // The scroll bar's largest position on an axis (0 = x), or -1 without that bar.
    virtual int GetScrollBarLimit(int axis);
    // Shows every pending rectangle (already rendered) and empties the list.
    virtual void ShowDirtyRects();
    // Copies a client region (null = all) of the back buffer to the screen.
    virtual int PaintClient(const RECT* r);
    virtual void InvalidateClient();
    virtual int HasDocument();
    // The palette of the document's main view, for palette mode 2.
    virtual CGamePalette* GetMainViewPalette();
    virtual void OnViewScrolled(const RECT* viewRect);

    void ReleasePrivateBackground();
    // Nearest entry of the window's palette over all its entries.
    COLORREF NearestWindowIndex(COLORREF colour);
    void BuildPalette(CDIB* picture);

    CDIB* m_pBackBuffer;
    CDIB* m_pPrivateBackground;
    CGamePalette* m_pPalette;
    int m_bFullRepaint;
    RECT m_rcView;
    CPtrList m_dirty;
    int m_bLock;
    int m_nDepth;
    int m_nFadeFlags;
    int m_nFadeSteps;
    int m_nFadeStep;
    int m_bFrozen;
    UINT m_nWindowId;
    int m_nBufferMode;
    int m_nPaletteMode;
    int m_bPaletteGuard;
    int m_bScrolling;
    // The host's client size (the window answers from the system instead).
    SIZE m_szClient;

public:
    void SetClientSize(int cx, int cy)
    {
        m_szClient.cx = cx;
        m_szClient.cy = cy;
    }
};
