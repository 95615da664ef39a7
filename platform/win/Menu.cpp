// CMenu: thin calls and temporary wrappers.
#include "platform/win/AfxWin.h"

#include <unordered_map>

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {
// Holds at most one temporary wrapper per handle; being a local static, the map is built on first
// use.
std::unordered_map<HMENU, CMenu*>& MenuTemps()
{
    static std::unordered_map<HMENU, CMenu*> temps;
    return temps;
}
}  // namespace

// Repeated calls for a handle give the same wrapper until DeleteTempMap. The map owns it, so
// callers must neither delete it nor keep the pointer past that call.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (hMenu == nullptr)
        return nullptr;
    // operator[] adds a null slot for a new handle, and the reference lets the assignment below
    // fill it.
    CMenu*& temp = MenuTemps()[hMenu];
    if (temp == nullptr) {
        temp = new CMenu;
        temp->m_hMenu = hMenu;
        temp->m_bOwned = FALSE;
    }
    return temp;
}

void CMenu::DeleteTempMap()
{
    std::unordered_map<HMENU, CMenu*> temps;
    // Emptying the shared map first means no lookup can find a wrapper that is being deleted.
    temps.swap(MenuTemps());
    for (auto& entry : temps) {
        // With no handle left, deleting the wrapper cannot destroy the real menu.
        entry.second->m_hMenu = nullptr;
        delete entry.second;
    }
}

CMenu::~CMenu()
{
    if (m_bOwned)
        DestroyMenu();
}

// Rejects null, which is how a failed create or load below turns into FALSE.
BOOL CMenu::Attach(HMENU hMenu)
{
    ASSERT(m_hMenu == nullptr);
    if (hMenu == nullptr)
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

// Hands the menu to the caller, who must now destroy it or attach it elsewhere.
HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    m_hMenu = nullptr;
    return hMenu;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT nIDResource) { return Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource))); }
BOOL CMenu::LoadMenu(LPCSTR lpszResourceName) { return Attach(::LoadMenuA(AfxGetResourceHandle(), lpszResourceName)); }
BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    // Detach clears m_hMenu before the call, so the destructor won't destroy the menu again.
    // Submenus go with it.
    return ::DestroyMenu(Detach());
}
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
// Leaves an item's submenu alive, whereas DeleteMenu destroys it.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
// Returns the previous state; a missing item gives -1, seen here as 0xFFFFFFFF.
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) { return UINT(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable)); }
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
UINT CMenu::GetMenuItemCount() const { return UINT(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
int CMenu::GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // The null buffer asks for the length alone, without the terminator; hence nLen + 1 in the
    // second call. "Open" gives 4, then 5.
    int nLen = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
    ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBufferSetLength(nLen), nLen + 1, nFlags);
    rString.ReleaseBuffer();
    return rString.GetLength();
}
// Null when the position has no submenu; otherwise a temporary wrapper under FromHandle's rules.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    // pWnd must not be null. With TPM_RETURNCMD the result is the chosen id, 0 if none.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->m_hWnd, lpRect);
}
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
