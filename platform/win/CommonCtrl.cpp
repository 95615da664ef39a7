/*
 * Wraps the system tooltip window: after Create, AddTool registers a control by its window handle,
 * and mouse messages passed to RelayEvent let the tooltip time its display.
 */
#include "platform/win/CommonCtrl.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    ASSERT(pParentWnd != nullptr && pParentWnd->m_hWnd != nullptr);
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd->m_hWnd, nullptr);
}

void CToolTipCtrl::Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, WPARAM(bActivate)); }

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText)
{
    ASSERT(pWnd != nullptr && pWnd->m_hWnd != nullptr);
    TOOLINFOA ti = {};
    // The V1 size leaves out the members added later, so older common-control versions accept the
    // structure too.
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.uFlags = TTF_IDISHWND;
    // The parent receives the tooltip's notifications, including the request for a callback text.
    ti.hwnd = ::GetParent(pWnd->m_hWnd);
    ti.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
    ti.lpszText = lpszText ? const_cast<LPSTR>(lpszText) : LPSTR_TEXTCALLBACKA;
    return BOOL(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }

int CToolTipCtrl::GetToolCount() const { return int(SendMessage(TTM_GETTOOLCOUNT)); }
