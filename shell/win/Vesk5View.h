#pragma once
// The base of every game view (logo, title, start-up, movie, main map,
// battle): window messages go to the running process first, the view scrolls
// while the left button is held at its edge, its animations tick on every
// idle pass, it fades through its palette and keeps its settings in the
// profile section "View".
#include "framework/win/GameView.h"
#include "runtime/AnimationVO.h"

class CVesk5Doc;
class CVesk5View;

// Sound events of the animations, and the facing of the strategic unit an
// animation shows (its tag the unit's kind 10-12, its data the unit).
class CViewAnimationNotify : public CAnimationVONotify {
public:
    void OnAnimationEvent(CAnimationVO* object, int code, int a, int b) override;
};

class CVesk5View : public CGameView {
    DECLARE_DYNCREATE(CVesk5View)
public:
    CVesk5View();
    ~CVesk5View() override;

    // The map picture MakePicture reads; none in the base.
    virtual LPCSTR GetPictureFileName() { return nullptr; }
    virtual int GetHelpContext() { return -1; }
    // The idle hook; true while animations still run.
    virtual bool OnIdle(LONG count);
    virtual void OnShow(BOOL shown);
    virtual void OnLeave() {}
    virtual void OnEnter() {}

    void Fade(BOOL in, int speed, BOOL detach);
    BOOL IsFadingNow() const { return IsFading(); }
    int SetScrollEnabled(int on);
    int SetEdgeScroll(int on);
    SIZE SetEdgeSize(SIZE size);
    BOOL IsInEdgeZone(CPoint point);
    // None without a map.
    CDIB* MakePicture(const RECT& area, int kinds) override;
    CAnimationList& GetAnimations() { return m_animations; }
    CVesk5Doc* GetDocument();

    // Section "View", under the view's class name.
    BOOL WriteViewInt(LPCSTR item, int value);
    BOOL WriteViewString(LPCSTR item, LPCSTR value);
    BOOL WriteViewPoint(POINT pt);
    BOOL WriteViewSize(SIZE size);
    int ReadViewInt(LPCSTR item, int defaultValue);
    CString ReadViewString(LPCSTR item, LPCSTR defaultValue);
    POINT ReadViewPoint();
    SIZE ReadViewSize();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnScrollBy(SIZE scroll, BOOL doScroll) override;
    void OnInitialUpdate() override;

protected:
    // The edge cursor for the point: its resource id, or 0 for the arrow.
    int EdgeCursor(CPoint point, bool held);
    void ChooseEdgeCursor(CPoint point, bool held);

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CAnimationList m_animations;
    CViewAnimationNotify m_notify;
    int m_scrollEnabled = 1;
    int m_edgeScroll = 1;
    SIZE m_edgeSize = {64, 64};
    CPoint m_lastMouse = CPoint(0, 0);
    int m_heldCursor = 0;
};
