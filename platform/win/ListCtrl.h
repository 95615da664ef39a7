#pragma once
// Thin wrappers of the list-view control and of image lists. An owner-drawn
// list view gets its WM_DRAWITEM / WM_MEASUREITEM back from the parent as the
// virtual calls below.
#include "platform/win/Wnd.h"

class CImageList : public CObject {
public:
    CImageList() = default;
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);  // ImageList_Create
    // ImageList_AddMasked: the bitmap's pixels of crMask become transparent.
    int Add(HBITMAP hBitmap, COLORREF crMask);
    int GetImageCount() const;  // ImageList_GetImageCount
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);  // ImageList_Draw
    BOOL DeleteImageList();
};

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    using CWnd::Create;
    CListCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetItemCount() const;                                   // LVM_GETITEMCOUNT
    BOOL DeleteAllItems();                                      // LVM_DELETEALLITEMS
    BOOL DeleteItem(int nItem);                                 // LVM_DELETEITEM
    int InsertItem(int nItem, LPCSTR lpszItem);                 // LVM_INSERTITEMA
    int InsertItem(const LVITEMA* pItem);
    BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);  // LVM_SETITEMTEXTA
    CString GetItemText(int nItem, int nSubItem) const;         // LVM_GETITEMTEXTA
    BOOL GetItem(LVITEMA* pItem) const;                         // LVM_GETITEMA
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);  // LVM_SETITEMSTATE; item -1 = every item
    UINT GetItemState(int nItem, UINT nMask) const;         // LVM_GETITEMSTATE
    int GetNextItem(int nItem, int nFlags) const;           // LVM_GETNEXTITEM
    UINT GetSelectedCount() const;                          // LVM_GETSELECTEDCOUNT
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;  // LVM_GETITEMRECT
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;          // LVM_HITTEST
    int GetTopIndex() const;                                       // LVM_GETTOPINDEX
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);                // LVM_ENSUREVISIBLE
    // Compare(lParam1, lParam2, lParamSort) gets the items' data.
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);  // LVM_SORTITEMS
    int FindItemByData(LPARAM lParam, int nStart = -1) const;   // LVM_FINDITEMA with LVFI_PARAM

    int InsertColumn(int nCol, LPCSTR lpszHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1);  // LVM_INSERTCOLUMNA
    BOOL DeleteColumn(int nCol);                                 // LVM_DELETECOLUMN
    BOOL GetColumn(int nCol, LVCOLUMNA* pColumn) const;          // LVM_GETCOLUMNA
    int GetColumnWidth(int nCol) const;                          // LVM_GETCOLUMNWIDTH
    BOOL SetColumnWidth(int nCol, int cx);                       // LVM_SETCOLUMNWIDTH
    int GetColumnCount() const;                                  // the header's item count

    HIMAGELIST SetImageList(HIMAGELIST hList, int nImageList);  // LVM_SETIMAGELIST
    HIMAGELIST GetImageList(int nImageList) const;              // LVM_GETIMAGELIST

    // Owner-drawn list views.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
