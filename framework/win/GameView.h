#pragma once
// CGameView: the base of the game's document views. A visual-object window
// that behaves like a scroll view: it sizes its frame to its background,
// shows scroll bars only when the picture is larger than the client area, and
// can play a movie over its whole client area.
#include "framework/win/VOWindow.h"

class CDIB;
class CDIBPortView;
class CMovieCtrl;

// Movie flags.
enum { MOVIE_PLAYING = 1, MOVIE_LOOP = 2, MOVIE_STOP_ON_LCLICK = 4, MOVIE_STOP_ON_RCLICK = 8 };
constexpr UINT MOVIE_CONTROL_ID = 100;

class CGameView : public CVOWindow {
    DECLARE_DYNCREATE(CGameView)
public:
    CGameView();
    ~CGameView() override;

    virtual void GetTotalSize(SIZE* out);
    virtual void GetInitialScrollPosition(POINT* out);
    virtual int PlayMovie(LPCSTR path, int movieFlags, int movieOptions, const RECT* videoRect, int speed);
    virtual void StopMovie();
    // A new picture of that area of the view's map with the objects whose
    // flags share a bit with `kinds` drawn on it; none in the base.
    virtual CDIB* MakePicture(const RECT& area, int kinds)
    {
        (void)area;
        (void)kinds;
        return nullptr;
    }

    int SetBackground(CDIB* picture) override;
    int CanActivate() override;
    void ApplyScroll() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void CalcWindowRect(LPRECT rect, UINT adjustType = adjustBorder) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

    void SetScrollSizes(int mode, int totalW, int totalH, const SIZE* page = nullptr, const SIZE* line = nullptr);
    void GetScrollPosition(POINT* out) const;
    void GetDeviceScrollSizes(int* mode, SIZE* total, SIZE* page, SIZE* line) const;
    void ScrollTo(int x, int y);
    void ScrollToPosition(int x, int y);
    int SetScrollMode(int mode);
    int NeedsScrollBars();
    int GetIdealFrameSize(SIZE* out);
    void ResizeParentToFit(BOOL shrinkOnly);
    void UpdateBars();
    void FillOutsideRect(CDC* dc, CBrush* brush);
    void CreatePortView(LPCSTR title);
    void DestroyPortView();
    int SetMovieOptions(int options, const RECT* videoRect, int speed);
    int WaitMovie();

    virtual BOOL OnScroll(UINT scrollCode, UINT pos, BOOL doScroll);
    virtual BOOL OnScrollBy(SIZE scroll, BOOL doScroll);

    int GetMovieFlags() const { return m_nMovieFlags; }

protected:
    void GetScrollBarSizes(SIZE* out);
    LRESULT OnMovieNotify(int code);

    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnPaletteChanged(CWnd* focus);
    afx_msg BOOL OnQueryNewPalette();
    afx_msg LRESULT OnStopMovieMsg(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    CDIBPortView* m_pPortView;
    int m_bSizing;
    int m_bInitialUpdateDone;
    int m_nScrollMode;
    CMovieCtrl* m_pMovie;
    int m_nMovieFlags;
    SIZE m_szTotal;
    SIZE m_szPage;
    SIZE m_szLine;
    int m_bInsideUpdate;
};
