/*
 * Carries out list-view and image-list operations by handing them to Win32. CImageList keeps one
 * handle, which it destroys, and passes it to the ImageList_ functions; CListCtrl turns calls into
 * LVM_ messages, so rows, columns and item data live in the control and the class keeps no copy.
 * Structs sent along are built on the stack for one call. Owner-draw requests travel the other
 * way, through OnChildNotify into the virtual DrawItem and MeasureItem.
 */
#include "platform/win/ListCtrl.h"

#include "platform/win/Gdi.h"

#include <vector>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

// ---- CImageList

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    // A second Create without DeleteImageList in between would overwrite the handle and leak the
    // first list.
    ASSERT(m_hImageList == nullptr);
    m_hImageList = ::ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
    return m_hImageList != nullptr;
}

// Returns the index of the first new image, or -1 on failure. A strip adds several at once: with
// cx 16, a bitmap 64 pixels wide adds four. The pixels are copied, so the caller still owns
// hBitmap.
int CImageList::Add(HBITMAP hBitmap, COLORREF crMask)
{
    ASSERT(m_hImageList != nullptr);
    return ::ImageList_AddMasked(m_hImageList, hBitmap, crMask);
}

int CImageList::GetImageCount() const { return m_hImageList ? ::ImageList_GetImageCount(m_hImageList) : 0; }

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    ASSERT(m_hImageList != nullptr && pDC != nullptr);
    return ::ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}

// FALSE means there was nothing to destroy, so the destructor can call this on an empty or already
// deleted list.
BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    ::ImageList_Destroy(m_hImageList);
    m_hImageList = nullptr;
    return TRUE;
}

// ---- CListCtrl

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_LISTVIEWA, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::GetItemCount() const { return int(SendMessage(LVM_GETITEMCOUNT)); }
BOOL CListCtrl::DeleteAllItems() { return BOOL(SendMessage(LVM_DELETEALLITEMS)); }
BOOL CListCtrl::DeleteItem(int nItem) { return BOOL(SendMessage(LVM_DELETEITEM, WPARAM(nItem))); }

// Returns the row's final index, or -1 on failure. With a sorting style the control picks the
// position, so use the result rather than pItem->iItem.
int CListCtrl::InsertItem(const LVITEMA* pItem)
{
    return int(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(pItem)));
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    // The cast only satisfies the struct, which also serves for reading; an insert does not write
    // to the text.
    item.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText)
{
    LVITEMA item = {};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszText);
    return BOOL(SendMessage(LVM_SETITEMTEXTA, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
}

// LVM_GETITEMTEXTA reports the characters copied but not whether text was cut, so a full buffer
// counts as cut and is doubled. For 300 characters, the 256-byte pass returns 255 and the 512-byte
// pass returns 300, which is below 511 and ends the loop.
CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    std::vector<char> buf(256);
    for (;;) {
        // Filled anew on each pass because resize may move the buffer and changes its size.
        LVITEMA item = {};
        item.iSubItem = nSubItem;
        item.pszText = buf.data();
        item.cchTextMax = int(buf.size());
        const int n = int(SendMessage(LVM_GETITEMTEXTA, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
        if (n < int(buf.size()) - 1)
            return CString(buf.data());
        buf.resize(buf.size() * 2);
    }
}

BOOL CListCtrl::GetItem(LVITEMA* pItem) const { return BOOL(SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(pItem))); }

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    LVITEMA item = {};
    // Limits the change to the item's data; text, image and state stay as they are.
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = LPARAM(dwData);
    return BOOL(SendMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

// Returns 0 on failure too, so a stored 0 looks the same as a bad index.
DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    return GetItem(&item) ? DWORD_PTR(item.lParam) : 0;
}

// Only bits set in nMask change: nState 0 with nMask LVIS_SELECTED deselects the item.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEMA item = {};
    item.state = nState;
    item.stateMask = nMask;
    return BOOL(SendMessage(LVM_SETITEMSTATE, WPARAM(nItem), reinterpret_cast<LPARAM>(&item)));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const { return UINT(SendMessage(LVM_GETITEMSTATE, WPARAM(nItem), LPARAM(nMask))); }
// Starts after nItem, so -1 begins at the top; a result of -1 ends the walk.
int CListCtrl::GetNextItem(int nItem, int nFlags) const { return int(SendMessage(LVM_GETNEXTITEM, WPARAM(nItem), LPARAM(nFlags))); }
UINT CListCtrl::GetSelectedCount() const { return UINT(SendMessage(LVM_GETSELECTEDCOUNT)); }

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    // The message reads the wanted part, such as LVIR_BOUNDS, from left before overwriting the
    // rectangle.
    lpRect->left = LONG(nCode);
    return BOOL(SendMessage(LVM_GETITEMRECT, WPARAM(nItem), reinterpret_cast<LPARAM>(lpRect)));
}

// Takes client coordinates and returns -1 when no item is hit; the flags are handed back in that
// case too.
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info = {};
    info.pt = pt;
    const int n = int(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (pFlags)
        *pFlags = info.flags;
    return n;
}

int CListCtrl::GetTopIndex() const { return int(SendMessage(LVM_GETTOPINDEX)); }
BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) { return BOOL(SendMessage(LVM_ENSUREVISIBLE, WPARAM(nItem), LPARAM(bPartialOK))); }

// The comparison sees item data, not indexes, so set the data first. It must not send messages to
// the list while sorting, and indexes obtained earlier may be stale afterwards.
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    return BOOL(SendMessage(LVM_SORTITEMS, WPARAM(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
}

// Searches after nStart and returns -1 if nothing matches. For duplicate data, pass the last hit
// as nStart to reach the next one.
int CListCtrl::FindItemByData(LPARAM lParam, int nStart) const
{
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = lParam;
    return int(SendMessage(LVM_FINDITEMA, WPARAM(nStart), reinterpret_cast<LPARAM>(&find)));
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszHeading, int nFormat, int nWidth)
{
    LVCOLUMNA col = {};
    // A negative width leaves out LVCF_WIDTH, so the control ignores cx.
    col.mask = LVCF_TEXT | LVCF_FMT | LVCF_SUBITEM | (nWidth >= 0 ? LVCF_WIDTH : 0);
    col.fmt = nFormat;
    col.cx = nWidth;
    col.pszText = const_cast<LPSTR>(lpszHeading);
    col.iSubItem = nCol;
    return int(SendMessage(LVM_INSERTCOLUMNA, WPARAM(nCol), reinterpret_cast<LPARAM>(&col)));
}

BOOL CListCtrl::DeleteColumn(int nCol) { return BOOL(SendMessage(LVM_DELETECOLUMN, WPARAM(nCol))); }
BOOL CListCtrl::GetColumn(int nCol, LVCOLUMNA* pColumn) const { return BOOL(SendMessage(LVM_GETCOLUMNA, WPARAM(nCol), reinterpret_cast<LPARAM>(pColumn))); }
int CListCtrl::GetColumnWidth(int nCol) const { return int(SendMessage(LVM_GETCOLUMNWIDTH, WPARAM(nCol))); }
// Only the low 16 bits of cx are sent: -1 (LVSCW_AUTOSIZE) goes out as 0xFFFF.
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) { return BOOL(SendMessage(LVM_SETCOLUMNWIDTH, WPARAM(nCol), MAKELPARAM(cx, 0))); }

int CListCtrl::GetColumnCount() const
{
    // The list view has no message for its column count, so its header control is asked; without a
    // header the count is 0.
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    return header ? int(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

// Returns the previous list, which is not destroyed here. Unless the control has
// LVS_SHAREIMAGELISTS, it destroys its lists along with itself, so one owned by a CImageList needs
// that style.
HIMAGELIST CListCtrl::SetImageList(HIMAGELIST hList, int nImageList)
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, WPARAM(nImageList), reinterpret_cast<LPARAM>(hList)));
}

HIMAGELIST CListCtrl::GetImageList(int nImageList) const
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, WPARAM(nImageList)));
}

// The empty defaults draw nothing and leave the measurements as passed in; owner-drawn lists
// override them.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
void CListCtrl::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    // Both the message result and the return value say handled, which other messages leave to
    // CWnd.
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}
