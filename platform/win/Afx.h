#pragma once
// Common ground of the window part of our class library: the system headers,
// the portable core, and the constants the class library defines for frames,
// views, commands and reflected messages. Win32 build only.

#ifndef VK_WIN32
#error "platform/win is built for win32 only"
#endif

// The core first: its names must not meet the system headers' globals.
#include "platform/core/Object.h"
#include "platform/core/Debug.h"
#include "platform/core/Types.h"
#include "platform/core/String.h"
#include "platform/core/Geometry.h"
#include "platform/core/List.h"
#include "platform/core/Exception.h"

#include <windows.h>
#include <commctrl.h>
// A macro of the system headers that would hide CWnd::GetNextWindow.
#undef GetNextWindow

class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;
class CMenu;
class CFont;
class CRgn;
class CBrush;
class CPalette;
class CBitmap;
class CPen;
class CGdiObject;
class CScrollBar;
class CFrameWnd;
class CView;
class CDocument;
class CDocTemplate;
class CWinThread;
class CWinApp;
struct CCreateContext;

#ifndef GET_X_LPARAM
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#endif

// Marks message handlers in class declarations.
#define afx_msg

// Pane and bar ids of frames.
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_DIALOGBAR 0xE805
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF

// Standard command ids.
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define ID_HELP_INDEX 0xE142
#define ID_HELP 0xE146
#define ID_CONTEXT_HELP 0xE145
#define ID_DEFAULT_HELP 0xE147

// Standard string ids.
#define AFX_IDS_APP_TITLE 0xE000
#define AFX_IDS_IDLEMESSAGE 0xE001

// Private messages of the class library.
#define WM_SIZEPARENT 0x0361
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364
#define WM_RECALCPARENT 0x0368
#define WM_KICKIDLE 0x036A
#define WM_REFLECT_BASE 0xBC00
// Key of the message-map entries that take every WM_CTLCOLORxxx message.
#define WM_CTLCOLOR 0x0019

// Command codes of OnCmdMsg.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// Default window styles of frames and views.
#define FWS_ADDTOTITLE 0x00008000L
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

// CWnd::m_nFlags.
#define WF_CONTINUEMODAL 0x0004
#define WF_MODALLOOP 0x0008
#define WF_OLECTLCONTAINER 0x0100

// Which handlers exist, for OnCmdMsg with a handler-info request.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const void* pEntry;
};

// The pExtra of OnCmdMsg for WM_NOTIFY.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// The lParam of a reflected WM_CTLCOLOR.
struct AFX_CTLCOLOR {
    HWND hWnd;
    HDC hDC;
    UINT nCtlType;
};

// The lParam of WM_SIZEPARENT: the space left for the next bar.
struct AFX_SIZEPARENTPARAMS {
    HDWP hDWP;
    RECT rect;
    SIZE sizeTotal;
    BOOL bStretch;
};

// An exception reached a window procedure or the idle pass: it is reported
// here (debug output and standard error) and swallowed.
void AfxReportException(const char* where);
