// Message-map search, command dispatch and the update-UI object.
#include "platform/win/AfxWin.h"

#include <cstdio>
#include <exception>

// Commands, notifications and update-UI requests all run through one search here. OnCmdMsg splits
// the packed code into message and code, and DispatchEntry walks the target's message maps from
// the derived class to its bases until a handler accepts. CCmdUI uses the same path: DoUpdate
// sends itself as pExtra, the handler calls back Enable, SetCheck or SetText, and two flags in the
// object carry the outcome back. AfxReportException stands apart and works only inside a catch
// block.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root map has just the terminator and no base map, so every chain walk ends here.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID)
{
    // A null pfn ends the table, so each table needs that last entry. The id range includes both
    // ends, and lpEntry may point into the middle of a table to resume a search.
    for (; lpEntry->pfn != nullptr; ++lpEntry) {
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return nullptr;
}

BOOL CCmdTarget::DispatchEntry(UINT nMsg, UINT nCode, UINT nID, AFX_MSGARGS& args, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Derived maps come before base maps, so a derived entry for the same command gets the first
    // chance.
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; (e = AfxFindMessageEntry(e, nMsg, nCode, nID)) != nullptr;
             ++e) {
            // A handler-info request stops at the first match and runs nothing.
            if (pHandlerInfo != nullptr) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pEntry = e;
                return TRUE;
            }
            const bool updateUI = nMsg == WM_COMMAND && nCode == CN_UPDATE_COMMAND_UI && args.pExtra != nullptr;
            // Cleared before each handler, so that a request left over from an earlier handler is
            // not taken for this one's answer.
            if (updateUI)
                static_cast<CCmdUI*>(args.pExtra)->m_bContinueRouting = FALSE;
            // A handler that returns false declines: the search goes on with the next matching
            // entry, then with the base maps.
            if (e->pfn(this, args)) {
                // A handler that asks to continue routing leaves the request to the next target.
                if (updateUI && static_cast<CCmdUI*>(args.pExtra)->m_bContinueRouting) {
                    static_cast<CCmdUI*>(args.pExtra)->m_bContinueRouting = FALSE;
                    // This ends the search in this target, base maps included. The caller sees
                    // FALSE as if no handler had been found.
                    return FALSE;
                }
                return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMsg = 0;
    UINT code = UINT(nCode);
    // The update code has all bits set, so it must be recognised before the split, which would
    // read its high word as a message number. MAKELONG(code, WM_NOTIFY) splits into WM_NOTIFY and
    // code; a plain button code 5 has a zero high word and becomes WM_COMMAND with code 5.
    if (code != CN_UPDATE_COMMAND_UI) {
        nMsg = HIWORD(nCode);
        code = LOWORD(nCode);
    }
    if (nMsg == 0)
        nMsg = WM_COMMAND;
    AFX_MSGARGS args = {nMsg, 0, 0, 0, nID, int(code), pExtra};
    return DispatchEntry(nMsg, code, nID, args, pHandlerInfo);
}

void CCmdTarget::BeginWaitCursor()
{
    AfxGetApp()->DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    AfxGetApp()->DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor()
{
    AfxGetApp()->DoWaitCursor(0);
}

// --- CCmdUI: a menu item when m_pMenu is set, otherwise the control m_pOther.

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;  // popups are not greyed
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther != nullptr) {
        // Disabling the control with the focus would leave the keyboard nowhere.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
            HWND parent = ::GetParent(m_pOther->m_hWnd);
            if (parent != nullptr)
                ::SendMessageA(parent, WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther != nullptr) {
        if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)
            m_pOther->SendMessage(BM_SETCHECK, WPARAM(nCheck));  // BM_SETCHECK
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCSTR lpszText)
{
    if (lpszText == nullptr)
        lpszText = "";
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;
        // ModifyMenu replaces the item's whole state, so the grey and check bits are read first
        // and passed back in.
        UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
    } else if (m_pOther != nullptr) {
        // Only when it changed: setting a text repaints the control.
        CString current;
        m_pOther->GetWindowText(current);
        if (current != lpszText)
            m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;  // no command behind it
    // Reset before routing, because the test below must see only what this request's handler did.
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, int(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info = {nullptr, nullptr};
        // The info argument makes this a question only: the command is not executed. An item whose
        // update handler set just a text or check is still enabled or greyed by whether its
        // command has a handler.
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}

void AfxReportException(const char* where)
{
    char text[512] = "unknown exception";
    try {
        // Rethrows the exception being handled so its type can be sorted out here. Without an
        // active exception this would end the program.
        throw;
    } catch (CException* e) {
        if (!e->GetErrorMessage(text, sizeof text))
            std::snprintf(text, sizeof text, "%s", e->GetRuntimeClass()->m_lpszClassName);
        // Exceptions of this family are thrown as pointers, so the catcher has to release them,
        // and only after the text has been taken.
        e->Delete();
    } catch (const std::exception& e) {
        std::snprintf(text, sizeof text, "%s", e.what());
    } catch (...) {
    }
    char line[640];
    std::snprintf(line, sizeof line, "exception caught in %s: %s\n", where, text);
    ::OutputDebugStringA(line);
    std::fputs(line, stderr);
}
