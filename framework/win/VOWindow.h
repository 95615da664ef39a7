#pragma once
// CVOWindow: the view that every picture-showing window rests on. It puts the
// composition core on a window: the back buffer is a DIB section, dirty
// rectangles are copied to the screen at the outermost EndUpdate, and the
// window's palette is realised before drawing and faded in and out.
//
// The window owns neither its background nor its object list: the game
// document keeps both under the window's id.
#include "framework/VOSurface.h"
#include "platform/win/View.h"

class CGameDoc;

// Timer of the palette fades.
constexpr UINT FADE_TIMER_ID = 0xFADE;

class CVOWindow : public CView, public CVOSurface {
    DECLARE_DYNCREATE(CVOWindow)
public:
    CVOWindow();
    ~CVOWindow() override;

    CDIB* GetBackground() override;
    CVisualObjectList* GetObjectList() override;
    int CreateBackBuffer(CDIB* picture) override;
    void EndFade() override;
    // Copies a client region of the back buffer to a DC (null = the window's
    // DC, null rectangle = the client area).
    virtual int Paint(CDC* dc, const RECT* r);
    virtual int CanActivate();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* dc) override;
    void PostNcDestroy() override;

    void SetDocument(CGameDoc* doc);
    CGameDoc* GetGameDocument() const;

    // Fades.
    int StartFade(int direction, UINT interval, int steps, BOOL animatePalette);
    void FadeStep();
    int WaitFade(UINT interval, BOOL pumpAll);
    void Suspend(BOOL toBlack);
    void Resume();
    int RealizeWindowPalette(BOOL background);
    void RealizeOwnPalette() { EndFade(); }

    void FitToPicture(int flags);
    void SmoothScrollTo(const POINT* point, const POINT* step, int centre);
    void RevealBands(int bands, int delayMs, COLORREF fill);
    static int RegisterViewClass();
    static LPCSTR GetViewClassName();

    HDC GetMemoryDC() const { return m_hMemDC; }
    // Whether the screen shows palette colours (8 bits a pixel or fewer).
    static int IsPaletteDevice();

protected:
    void GetClientArea(RECT* out) override;
    int GetScrollBarLimit(int axis) override;
    void ShowDirtyRects() override;
    int PaintClient(const RECT* r) override;
    void InvalidateClient() override;
    int HasDocument() override;
    CGamePalette* GetMainViewPalette() override;
    void OnViewScrolled(const RECT* viewRect) override;

    int PaintDC(HDC dc, const RECT* r);
    void DeleteBuffers();
    // The document's palette broadcast to this window's id, guarded.
    void BroadcastOwnPalette();
    // Runs queued WM_PAINT messages; 0 when a WM_QUIT was met (posted again).
    static int DispatchPaints();

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnPaletteChanged(CWnd* focus);
    afx_msg BOOL OnQueryNewPalette();
    afx_msg LRESULT OnDisplayChange(WPARAM, LPARAM);
    afx_msg int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    HBITMAP m_hSection;
    HDC m_hMemDC;
    HGDIOBJ m_hOldBitmap;
    CGameDoc* m_pGameDoc;
};
