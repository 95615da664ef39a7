#pragma once
// CMovieCtrl: a child window that plays an AVI file through the multimedia
// control interface ("avivideo") and tells its parent about clicks and the end
// of playback with WM_COMMAND (high word of wParam = the code below).
// Where no device or codec can play the file, the end is reported at once, so
// that nothing waits for a movie that cannot show.
#include "platform/win/Wnd.h"

// Control flags (the low word of the creation style).
enum { MOVIE_REPORT_MOUSE = 1, MOVIE_PLAY_ON_OPEN = 4 };
// Options.
enum {
    MOVIE_FULL_SCREEN = 2,
    MOVIE_REPEAT = 4,
    MOVIE_REVERSE = 8,
    MOVIE_VIDEO_RECT = 0x10,
    MOVIE_USE_SPEED = 0x20,
    MOVIE_STRETCH = 0x40,
};
// Notification codes.
enum { MOVIE_LBUTTONDOWN = 1, MOVIE_LBUTTONUP = 2, MOVIE_RBUTTONDOWN = 3, MOVIE_LBUTTONDBLCLK = 5,
       MOVIE_MOUSEMOVE = 6, MOVIE_ENDED = 7 };

class CMovieCtrl : public CWnd {
    DECLARE_DYNCREATE(CMovieCtrl)
public:
    CMovieCtrl();
    ~CMovieCtrl() override;

    using CWnd::Create;
    int Create(UINT style, const RECT* rect, CWnd* parent, UINT id);
    int Open(LPCSTR path);
    int Close();
    int Play();
    DWORD Pause();
    int SetOptions(int options, const RECT* videoRect, int speed);
    void CentreVideo(const RECT* client);
    void FitWindowToVideo(int flags);
    int GetVideoRect(RECT* out);
    int PutDestination();

    static int RegisterMovieCtrlClass();
    static int UnregisterMovieCtrlClass();

    int IsOpen() const { return m_bOpen; }
    HWND GetPlaybackWindow() const { return m_hPlayback; }
    UINT GetControlFlags() const { return m_nControlFlags; }

    // Relays the playback window's mouse messages to the control (the message
    // hook's and the relay's work).
    void RelayMouse(UINT message, WPARAM wParam, HWND from, LPARAM lParam);

protected:
    void NotifyParent(int code, LPARAM lParam);
    LRESULT NotifyParentAnswer(int code, LPARAM lParam);
    int PointOnVideo(CPoint point) const;
    void ReportMouse(int code, CPoint point);
    void RemoveHook();

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnQueryNewPalette();
    afx_msg void OnPaletteChanged(CWnd* focus);
    afx_msg LRESULT OnMciNotify(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    HWND m_hPlayback;
    UINT m_nControlFlags;
    UINT m_nDeviceId;
    int m_bOpen;
    CWnd* m_pRelay;
    int m_nOptions;
    RECT m_rcVideo;
    int m_nSpeed;
};

// The object the "MovieCtrl" class makes for a template's control; it deletes
// itself when its window is gone.
class CDynamicMovieCtrl : public CMovieCtrl {
    DECLARE_DYNAMIC(CDynamicMovieCtrl)
public:
    CDynamicMovieCtrl() : m_pfnPrevious(nullptr) {}
    void PostNcDestroy() override;
    WNDPROC m_pfnPrevious;

protected:
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT cs);
    DECLARE_MESSAGE_MAP()
};
