/*
 * Wraps a Win32 menu handle so that it can be created or loaded, edited, shown and destroyed
 * through one object. Handles enter through Attach, which the create and load calls use too, or
 * through FromHandle, which makes shared wrappers that last until DeleteTempMap. The editing calls
 * pass the current handle straight on, so a menu must be attached first.
 */
#pragma once
// CMenu: a menu handle. Owns it unless attached as a temporary (FromHandle).
#include "platform/win/Afx.h"

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;

    HMENU m_hMenu = nullptr;
    // Lends the handle to Win32 calls; ownership does not move.
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }

    static CMenu* FromHandle(HMENU hMenu);  // temporary wrapper
    static void DeleteTempMap();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    BOOL CreateMenu();       // CreateMenu
    BOOL CreatePopupMenu();  // CreatePopupMenu
    BOOL LoadMenu(UINT nIDResource);  // LoadMenu from the resource module
    BOOL LoadMenu(LPCSTR lpszResourceName);
    BOOL DestroyMenu();      // DestroyMenu

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);

protected:
    // Read by the destructor, not by DestroyMenu: an explicit DestroyMenu on a temporary wrapper
    // destroys the real menu.
    BOOL m_bOwned = TRUE;
    friend struct CMenuTempMap;
};
