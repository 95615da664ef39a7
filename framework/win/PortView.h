#pragma once
// CDIBPortView: an overview window that shows a small picture of a view's
// background with the visible part outlined; dragging the outline scrolls
// the view.
#include "platform/win/Wnd.h"

class CDIB;
class CGamePalette;
class CGameView;

class CDIBPortView : public CWnd {
    DECLARE_DYNCREATE(CDIBPortView)
public:
    CDIBPortView();
    ~CDIBPortView() override;

    using CWnd::Create;
    virtual int Create(DWORD style, LPCSTR title, const RECT* rect, CGameView* view, CDIB* small, CDIB* big);
    // r in the big picture's coordinates when fromBig is set.
    void SetPortRect(const RECT* r, BOOL fromBig);
    void FitWindowToPicture();

protected:
    void MoveTo(CPoint point);
    void InvalidateOutline();
    void Realize();

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPaletteChanged(CWnd* focus);
    afx_msg BOOL OnQueryNewPalette();
    DECLARE_MESSAGE_MAP()

    CGameView* m_pView;
    CGamePalette* m_pPalette;
    UINT m_nPortFlags;
    CDIB* m_pSmall;
    CDIB* m_pBig;
    int m_bDragging;
    int m_bMoveAllowed;
    RECT m_rcPort;
};
