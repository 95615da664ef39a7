#pragma once
// Message maps: tables of handlers that a window or command target looks up by
// message, notification code and id, from its own class up through its bases.
//
// Each entry carries a small thunk, made by the ON_ macros below, that cracks
// the message into the handler's own arguments (the class library's cracked
// signatures) and calls it on the class the map belongs to, so a handler of a
// wrong signature fails to compile instead of being called through a cast.
//
//   class CMyWnd : public CWnd { ... DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//       ON_WM_PAINT()
//       ON_COMMAND(ID_FOO, OnFoo)
//   END_MESSAGE_MAP()
#include "platform/win/Afx.h"

// What a thunk gets: the message, or for commands the id, code and extra data.
struct AFX_MSGARGS {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;  // the window message's answer
    UINT nID;        // command dispatch: the control or command id
    int nCode;       // command dispatch: notification code
    void* pExtra;    // command dispatch: CCmdUI*, AFX_NOTIFY*, ...
};

// Returns FALSE when the handler declined (the _EX forms, a null brush from
// a reflected colour handler): the search then goes on.
typedef BOOL (*AFX_MSGTHUNK)(CCmdTarget* pTarget, AFX_MSGARGS& args);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_xxx, WM_COMMAND, WM_NOTIFY or WM_REFLECT_BASE + one of them
    UINT nCode;     // notification code (CN_COMMAND, CN_UPDATE_COMMAND_UI, BN_CLICKED ...)
    UINT nID;       // first id
    UINT nLastID;   // last id of a range
    AFX_MSGTHUNK pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The first entry of a map matching message, code and id, or null.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID);

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP() \
            {0, 0, 0, 0, nullptr}}; \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap; \
    }

// The thunk body runs with _p (the object as ThisClass*) and _a (the arguments).
#define VK_THUNK(...) \
    [](CCmdTarget* _t, AFX_MSGARGS& _a) -> BOOL { \
        ThisClass* _p = static_cast<ThisClass*>(_t); \
        (void)_p; \
        (void)_a; \
        __VA_ARGS__ \
    }
#define VK_MSG(msg, ...) {msg, 0, 0, 0, VK_THUNK(__VA_ARGS__)},
#define VK_PT() CPoint(GET_X_LPARAM(_a.lParam), GET_Y_LPARAM(_a.lParam))
#define VK_WND(h) CWnd::FromHandle(reinterpret_cast<HWND>(h))

// --- Window messages, with the handler names and signatures of the class library.
#define ON_WM_CREATE() VK_MSG(WM_CREATE, _a.result = _p->OnCreate(reinterpret_cast<LPCREATESTRUCT>(_a.lParam)); return TRUE;)
#define ON_WM_NCCREATE() VK_MSG(WM_NCCREATE, _a.result = _p->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(_a.lParam)); return TRUE;)
#define ON_WM_DESTROY() VK_MSG(WM_DESTROY, _p->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() VK_MSG(WM_NCDESTROY, _p->OnNcDestroy(); return TRUE;)
#define ON_WM_CLOSE() VK_MSG(WM_CLOSE, _p->OnClose(); return TRUE;)
#define ON_WM_PAINT() VK_MSG(WM_PAINT, _p->OnPaint(); return TRUE;)
#define ON_WM_NCPAINT() VK_MSG(WM_NCPAINT, _p->OnNcPaint(); return TRUE;)
#define ON_WM_ERASEBKGND() VK_MSG(WM_ERASEBKGND, _a.result = _p->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(_a.wParam))); return TRUE;)
#define ON_WM_SIZE() VK_MSG(WM_SIZE, _p->OnSize(UINT(_a.wParam), LOWORD(_a.lParam), HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_MOVE() VK_MSG(WM_MOVE, _p->OnMove(GET_X_LPARAM(_a.lParam), GET_Y_LPARAM(_a.lParam)); return TRUE;)
#define ON_WM_TIMER() VK_MSG(WM_TIMER, _p->OnTimer(UINT_PTR(_a.wParam)); return TRUE;)
#define ON_WM_CANCELMODE() VK_MSG(WM_CANCELMODE, _p->OnCancelMode(); return TRUE;)
#define ON_WM_CAPTURECHANGED() VK_MSG(WM_CAPTURECHANGED, _p->OnCaptureChanged(VK_WND(_a.lParam)); return TRUE;)
#define ON_WM_ENABLE() VK_MSG(WM_ENABLE, _p->OnEnable(BOOL(_a.wParam)); return TRUE;)
#define ON_WM_SHOWWINDOW() VK_MSG(WM_SHOWWINDOW, _p->OnShowWindow(BOOL(_a.wParam), UINT(_a.lParam)); return TRUE;)
#define ON_WM_SETFOCUS() VK_MSG(WM_SETFOCUS, _p->OnSetFocus(VK_WND(_a.wParam)); return TRUE;)
#define ON_WM_KILLFOCUS() VK_MSG(WM_KILLFOCUS, _p->OnKillFocus(VK_WND(_a.wParam)); return TRUE;)
#define ON_WM_SYSCOMMAND() VK_MSG(WM_SYSCOMMAND, _p->OnSysCommand(UINT(_a.wParam), _a.lParam); return TRUE;)
#define ON_WM_GETMINMAXINFO() VK_MSG(WM_GETMINMAXINFO, _p->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(_a.lParam)); return TRUE;)
#define ON_WM_WINDOWPOSCHANGING() VK_MSG(WM_WINDOWPOSCHANGING, _p->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(_a.lParam)); return TRUE;)
#define ON_WM_WINDOWPOSCHANGED() VK_MSG(WM_WINDOWPOSCHANGED, _p->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(_a.lParam)); return TRUE;)
#define ON_WM_ACTIVATE() VK_MSG(WM_ACTIVATE, _p->OnActivate(LOWORD(_a.wParam), VK_WND(_a.lParam), BOOL(HIWORD(_a.wParam))); return TRUE;)
#define ON_WM_ACTIVATEAPP() VK_MSG(WM_ACTIVATEAPP, _p->OnActivateApp(BOOL(_a.wParam), DWORD(_a.lParam)); return TRUE;)
#define ON_WM_MOUSEACTIVATE() VK_MSG(WM_MOUSEACTIVATE, _a.result = _p->OnMouseActivate(VK_WND(_a.wParam), LOWORD(_a.lParam), HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_SETCURSOR() VK_MSG(WM_SETCURSOR, _a.result = _p->OnSetCursor(VK_WND(_a.wParam), LOWORD(_a.lParam), HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_NCHITTEST() VK_MSG(WM_NCHITTEST, _a.result = _p->OnNcHitTest(VK_PT()); return TRUE;)
#define ON_WM_GETDLGCODE() VK_MSG(WM_GETDLGCODE, _a.result = _p->OnGetDlgCode(); return TRUE;)
#define ON_WM_PALETTECHANGED() VK_MSG(WM_PALETTECHANGED, _p->OnPaletteChanged(VK_WND(_a.wParam)); return TRUE;)
#define ON_WM_QUERYNEWPALETTE() VK_MSG(WM_QUERYNEWPALETTE, _a.result = _p->OnQueryNewPalette(); return TRUE;)
#define ON_WM_CONTEXTMENU() VK_MSG(WM_CONTEXTMENU, _p->OnContextMenu(VK_WND(_a.wParam), VK_PT()); return TRUE;)
#define ON_WM_HELPINFO() VK_MSG(WM_HELP, _a.result = _p->OnHelpInfo(reinterpret_cast<HELPINFO*>(_a.lParam)); return TRUE;)
#define ON_WM_INITMENU() VK_MSG(WM_INITMENU, _p->OnInitMenu(CMenu::FromHandle(reinterpret_cast<HMENU>(_a.wParam))); return TRUE;)
#define ON_WM_INITMENUPOPUP() VK_MSG(WM_INITMENUPOPUP, _p->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(_a.wParam)), LOWORD(_a.lParam), BOOL(HIWORD(_a.lParam))); return TRUE;)
#define ON_WM_MENUSELECT() VK_MSG(WM_MENUSELECT, _p->OnMenuSelect(LOWORD(_a.wParam), HIWORD(_a.wParam), reinterpret_cast<HMENU>(_a.lParam)); return TRUE;)
#define ON_WM_ENTERIDLE() VK_MSG(WM_ENTERIDLE, _p->OnEnterIdle(UINT(_a.wParam), VK_WND(_a.lParam)); return TRUE;)
#define ON_WM_HSCROLL() VK_MSG(WM_HSCROLL, _p->OnHScroll(LOWORD(_a.wParam), HIWORD(_a.wParam), reinterpret_cast<CScrollBar*>(VK_WND(_a.lParam))); return TRUE;)
#define ON_WM_VSCROLL() VK_MSG(WM_VSCROLL, _p->OnVScroll(LOWORD(_a.wParam), HIWORD(_a.wParam), reinterpret_cast<CScrollBar*>(VK_WND(_a.lParam))); return TRUE;)
#define ON_WM_CTLCOLOR() VK_MSG(WM_CTLCOLOR, _a.result = reinterpret_cast<LRESULT>(_p->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(_a.wParam)), VK_WND(_a.lParam), _a.message - WM_CTLCOLORMSGBOX)); return TRUE;)
#define ON_WM_DRAWITEM() VK_MSG(WM_DRAWITEM, _p->OnDrawItem(int(_a.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(_a.lParam)); _a.result = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM() VK_MSG(WM_MEASUREITEM, _p->OnMeasureItem(int(_a.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(_a.lParam)); _a.result = TRUE; return TRUE;)
#define ON_WM_COMPAREITEM() VK_MSG(WM_COMPAREITEM, _a.result = _p->OnCompareItem(int(_a.wParam), reinterpret_cast<LPCOMPAREITEMSTRUCT>(_a.lParam)); return TRUE;)
#define ON_WM_DELETEITEM() VK_MSG(WM_DELETEITEM, _p->OnDeleteItem(int(_a.wParam), reinterpret_cast<LPDELETEITEMSTRUCT>(_a.lParam)); _a.result = TRUE; return TRUE;)
#define ON_WM_KEYDOWN() VK_MSG(WM_KEYDOWN, _p->OnKeyDown(UINT(_a.wParam), LOWORD(_a.lParam), HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_KEYUP() VK_MSG(WM_KEYUP, _p->OnKeyUp(UINT(_a.wParam), LOWORD(_a.lParam), HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_CHAR() VK_MSG(WM_CHAR, _p->OnChar(UINT(_a.wParam), LOWORD(_a.lParam), HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_SYSKEYDOWN() VK_MSG(WM_SYSKEYDOWN, _p->OnSysKeyDown(UINT(_a.wParam), LOWORD(_a.lParam), HIWORD(_a.lParam)); return TRUE;)
#define ON_WM_MOUSEMOVE() VK_MSG(WM_MOUSEMOVE, _p->OnMouseMove(UINT(_a.wParam), VK_PT()); return TRUE;)
#define ON_WM_LBUTTONDOWN() VK_MSG(WM_LBUTTONDOWN, _p->OnLButtonDown(UINT(_a.wParam), VK_PT()); return TRUE;)
#define ON_WM_LBUTTONUP() VK_MSG(WM_LBUTTONUP, _p->OnLButtonUp(UINT(_a.wParam), VK_PT()); return TRUE;)
#define ON_WM_LBUTTONDBLCLK() VK_MSG(WM_LBUTTONDBLCLK, _p->OnLButtonDblClk(UINT(_a.wParam), VK_PT()); return TRUE;)
#define ON_WM_RBUTTONDOWN() VK_MSG(WM_RBUTTONDOWN, _p->OnRButtonDown(UINT(_a.wParam), VK_PT()); return TRUE;)
#define ON_WM_RBUTTONUP() VK_MSG(WM_RBUTTONUP, _p->OnRButtonUp(UINT(_a.wParam), VK_PT()); return TRUE;)
#define ON_WM_RBUTTONDBLCLK() VK_MSG(WM_RBUTTONDBLCLK, _p->OnRButtonDblClk(UINT(_a.wParam), VK_PT()); return TRUE;)
#define ON_WM_MBUTTONDOWN() VK_MSG(WM_MBUTTONDOWN, _p->OnMButtonDown(UINT(_a.wParam), VK_PT()); return TRUE;)
#define ON_WM_MOUSEWHEEL() VK_MSG(WM_MOUSEWHEEL, _a.result = _p->OnMouseWheel(GET_KEYSTATE_WPARAM(_a.wParam), GET_WHEEL_DELTA_WPARAM(_a.wParam), VK_PT()); return TRUE;)
#define ON_WM_NCLBUTTONDOWN() VK_MSG(WM_NCLBUTTONDOWN, _p->OnNcLButtonDown(UINT(_a.wParam), VK_PT()); return TRUE;)

// Any message, uncracked: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) VK_MSG(message, _a.result = _p->memberFxn(_a.wParam, _a.lParam); return TRUE;)

// --- Commands: void fn(); the _EX form BOOL fn(UINT id) may decline; ranges pass the id.
#define ON_COMMAND(id, memberFxn) {WM_COMMAND, CN_COMMAND, UINT(id), UINT(id), VK_THUNK(_p->memberFxn(); return TRUE;)},
#define ON_COMMAND_EX(id, memberFxn) {WM_COMMAND, CN_COMMAND, UINT(id), UINT(id), VK_THUNK(return _p->memberFxn(_a.nID);)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) {WM_COMMAND, CN_COMMAND, UINT(id), UINT(idLast), VK_THUNK(_p->memberFxn(_a.nID); return TRUE;)},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) {WM_COMMAND, CN_COMMAND, UINT(id), UINT(idLast), VK_THUNK(return _p->memberFxn(_a.nID);)},
// void fn(CCmdUI*)
#define ON_UPDATE_COMMAND_UI(id, memberFxn) {WM_COMMAND, CN_UPDATE_COMMAND_UI, UINT(id), UINT(id), VK_THUNK(_p->memberFxn(static_cast<CCmdUI*>(_a.pExtra)); return TRUE;)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) {WM_COMMAND, CN_UPDATE_COMMAND_UI, UINT(id), UINT(idLast), VK_THUNK(_p->memberFxn(static_cast<CCmdUI*>(_a.pExtra)); return TRUE;)},

// --- Control notifications through WM_COMMAND: void fn(); ranges void fn(UINT id).
#define ON_CONTROL(wNotifyCode, id, memberFxn) {WM_COMMAND, UINT(WORD(wNotifyCode)), UINT(id), UINT(id), VK_THUNK(_p->memberFxn(); return TRUE;)},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) {WM_COMMAND, UINT(WORD(wNotifyCode)), UINT(id), UINT(idLast), VK_THUNK(_p->memberFxn(_a.nID); return TRUE;)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// --- WM_NOTIFY: void fn(NMHDR*, LRESULT*); ranges void fn(UINT id, NMHDR*, LRESULT*);
// the _EX forms BOOL fn(UINT id, NMHDR*, LRESULT*) may decline.
#define VK_NOTIFY_ARGS static_cast<AFX_NOTIFY*>(_a.pExtra)->pNMHDR, static_cast<AFX_NOTIFY*>(_a.pExtra)->pResult
#define ON_NOTIFY(wNotifyCode, id, memberFxn) {WM_NOTIFY, UINT(WORD(wNotifyCode)), UINT(id), UINT(id), VK_THUNK(_p->memberFxn(VK_NOTIFY_ARGS); return TRUE;)},
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) {WM_NOTIFY, UINT(WORD(wNotifyCode)), UINT(id), UINT(idLast), VK_THUNK(_p->memberFxn(_a.nID, VK_NOTIFY_ARGS); return TRUE;)},
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) {WM_NOTIFY, UINT(WORD(wNotifyCode)), UINT(id), UINT(id), VK_THUNK(return _p->memberFxn(_a.nID, VK_NOTIFY_ARGS);)},
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) {WM_NOTIFY, UINT(WORD(wNotifyCode)), UINT(id), UINT(idLast), VK_THUNK(return _p->memberFxn(_a.nID, VK_NOTIFY_ARGS);)},

// --- Reflected to the control that caused them (entries of the control's own map).
// void fn(); the _EX form BOOL fn() may decline and let the parent handle it.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) {WM_REFLECT_BASE + WM_COMMAND, UINT(WORD(wNotifyCode)), 0, 0, VK_THUNK(_p->memberFxn(); return TRUE;)},
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) {WM_REFLECT_BASE + WM_COMMAND, UINT(WORD(wNotifyCode)), 0, 0, VK_THUNK(return _p->memberFxn();)},
#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(BN_CLICKED, memberFxn)
// void fn(NMHDR*, LRESULT*); the _EX form BOOL fn(NMHDR*, LRESULT*).
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) {WM_REFLECT_BASE + WM_NOTIFY, UINT(WORD(wNotifyCode)), 0, 0, VK_THUNK(_p->memberFxn(VK_NOTIFY_ARGS); return TRUE;)},
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) {WM_REFLECT_BASE + WM_NOTIFY, UINT(WORD(wNotifyCode)), 0, 0, VK_THUNK(return _p->memberFxn(VK_NOTIFY_ARGS);)},
// HBRUSH CtlColor(CDC*, UINT nCtlColor): a null brush leaves the parent to answer.
#define ON_WM_CTLCOLOR_REFLECT() VK_MSG(WM_REFLECT_BASE + WM_CTLCOLOR, \
    const AFX_CTLCOLOR* _c = reinterpret_cast<const AFX_CTLCOLOR*>(_a.lParam); \
    HBRUSH _b = _p->CtlColor(CDC::FromHandle(_c->hDC), _c->nCtlType); \
    _a.result = reinterpret_cast<LRESULT>(_b); return _b != nullptr;)
// void DrawItem(LPDRAWITEMSTRUCT), void MeasureItem(LPMEASUREITEMSTRUCT)
#define ON_WM_DRAWITEM_REFLECT() VK_MSG(WM_REFLECT_BASE + WM_DRAWITEM, _p->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(_a.lParam)); _a.result = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM_REFLECT() VK_MSG(WM_REFLECT_BASE + WM_MEASUREITEM, _p->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(_a.lParam)); _a.result = TRUE; return TRUE;)
// void HScroll(UINT nSBCode, UINT nPos), void VScroll(...)
#define ON_WM_HSCROLL_REFLECT() VK_MSG(WM_REFLECT_BASE + WM_HSCROLL, _p->HScroll(LOWORD(_a.wParam), HIWORD(_a.wParam)); return TRUE;)
#define ON_WM_VSCROLL_REFLECT() VK_MSG(WM_REFLECT_BASE + WM_VSCROLL, _p->VScroll(LOWORD(_a.wParam), HIWORD(_a.wParam)); return TRUE;)
