#pragma once
// The small overview map: a modeless, resizable window with the whole map as
// one scaled picture and a frame round the part the main view shows. While it
// is highlighted a click in it centres the main view there. It follows the
// visible rectangle through the document's hub.
#include "runtime/win/GameDlg.h"

class CDIB;

class CSmallMapCtrl : public CStatic {
    DECLARE_DYNAMIC(CSmallMapCtrl)
public:
    CSmallMapCtrl() = default;
    ~CSmallMapCtrl() override;
    CSmallMapCtrl(const CSmallMapCtrl&) = delete;
    CSmallMapCtrl& operator=(const CSmallMapCtrl&) = delete;

    // Takes over the caller's reference; the parent repaints the control at once.
    void SetPicture(CDIB* picture);
    // Kept one pixel inside the rectangle given.
    void SetFrameRect(const RECT& rect);
    // Answers the previous colour.
    COLORREF SetFrameColor(COLORREF colour);

    CDIB* GetPicture() const { return m_picture; }
    const CRect& GetFrameRect() const { return m_frame; }

protected:
    void InvalidateFrame(const CRect& frame);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CDIB* m_picture = nullptr;
    CRect m_frame = CRect(0, 0, 0, 0);
    COLORREF m_colour = RGB(255, 255, 255);
};

class CSmallMapDlg : public CVesk5Dlg {
    DECLARE_DYNCREATE(CSmallMapDlg)
public:
    explicit CSmallMapDlg(CWnd* parent = nullptr);

    void SetMainViewRect(const RECT& visible);
    // Cyan while on, white while off; answers the previous flag.
    int SetHighlight(int on);
    int GetHighlight() const { return m_highlight; }
    CSmallMapCtrl& GetControl() { return m_control; }

    int GetHubKind() override;
    void OnHubUpdate(const void* value) override;
    BOOL OnInitDialog() override;
    BOOL EraseBackground(CDC* dc) override;
    const GameDlgControlPlace* GetControlLayout() override { return m_layout; }
    void LayoutControls() override;
    // The view's top-right corner, beside the command panel's place.
    CPoint GetFirstPlace(const CRect& view, CSize size) override;

protected:
    void UpdateFrameRect(int w, int h);
    void RebuildPicture(int w, int h);
    SIZE GetFrameSize() const;

    afx_msg LRESULT OnSizing(WPARAM side, LPARAM rect);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CSmallMapCtrl m_control;
    SIZE m_picture = {0, 0};
    RECT m_visible = {0, 0, 0, 0};
    int m_highlight = 1;
    GameDlgControlPlace m_layout[2];
};
