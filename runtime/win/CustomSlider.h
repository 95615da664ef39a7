#pragma once
// The "CustomSlider" control that dialog templates name: a box showing the
// value, a left arrow, a bar and a right arrow in one row. Arrows step the
// value (with accelerating auto-repeat while held), the bar takes it from the
// mouse, and each change by the user can be reported to the parent.
#include "platform/win/AfxWin.h"
#include "runtime/CustomSliderValues.h"

// Style word bits (the low word of a template's style).
enum {
    SLIDER_STYLE_NOTIFY = 1,    // WM_NOTIFY to the parent on every change
    SLIDER_STYLE_SHOW_MAX = 2,  // "/max" in the value box
};

// Part states.
enum { SLIDER_PART_NORMAL = 0, SLIDER_PART_HOT = 1, SLIDER_PART_PRESSED = 2, SLIDER_PART_DISABLED = 3 };

// Notification code, and what WM_NOTIFY carries.
constexpr UINT SLIDER_NOTIFY_CHANGED = 1;
struct NMCUSTOMSLIDER {
    NMHDR hdr;
    int newPos;
    int oldPos;
};

constexpr UINT_PTR SLIDER_REPEAT_TIMER_BASE = 0x11060000;
constexpr UINT SLIDER_REPEAT_INTERVAL = 80;

class CCustomSlider : public CWnd {
    DECLARE_DYNCREATE(CCustomSlider)
public:
    CCustomSlider();
    ~CCustomSlider() override;

    // Takes the dialog's item over from whatever object holds it.
    BOOL AttachDlgItem(UINT id, CWnd* parent);
    void SetRange(int minimum, int maximum, BOOL repaint);
    void SetSelectableRange(int low, int high, BOOL repaint);
    void GetSelectableRange(int* low, int* high) const;
    void SetPos(int value);
    int GetPos() const { return m_values.GetPos(); }

    WORD GetSliderStyle() const { return m_wStyle; }
    int GetPartState(int part) const { return m_parts[part].state; }
    const RECT& GetPartRect(int part) const { return m_parts[part].rect; }
    int GetPressedPart() const { return m_nPressed; }
    UINT_PTR GetRepeatTimerId() const;

    // Draws the whole control on dc in client coordinates.
    void DrawControl(CDC* dc);

protected:
    struct Part {
        RECT rect;
        int state;
        int direction;  // arrows: 1 points left, 0 right
    };
    struct Repeat {
        UINT_PTR id;
        UINT interval;
        int count;  // -1 idle
        HWND window;
    };

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnEnable(BOOL enable);
    DECLARE_MESSAGE_MAP()

    void Layout(int cx, int cy);
    // The arrow or bar under the point, or -1.
    int HitPart(CPoint point) const;
    void ButtonDown(CPoint point);
    void StartRepeat();
    void StopRepeat();
    // Reports a change by the user when the position moved from old.
    void ReportChange(int old);
    void Repaint();
    void DrawArrow(CDC* dc, const Part& part);
    void DrawBar(CDC* dc, const Part& part);
    void DrawValueBox(CDC* dc, const Part& part);
    void TakeOver(const CCustomSlider& other);

    WORD m_wStyle;
    CCustomSliderValues m_values;
    int m_nHot;
    int m_nPressed;
    RECT m_rcClient;
    Part m_parts[SLIDER_PARTS];
    Repeat m_repeat;
};

// The object the class makes for a template's window until a dialog takes
// the window over; it deletes itself with its window.
class CCustomSliderExported : public CCustomSlider {
    DECLARE_DYNAMIC(CCustomSliderExported)
public:
    CCustomSliderExported() : m_pfnPrevious(nullptr) {}
    void DetachWindow();
    void PostNcDestroy() override;

    WNDPROC m_pfnPrevious;

protected:
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()
};

BOOL RegisterCustomSliderClass();
BOOL UnregisterCustomSliderClass();
