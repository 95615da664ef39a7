/*
 * Declares one CWnd-derived class for each of seven Windows control kinds. The classes hold no
 * data of their own: item lists, selections and texts live in the control window, so a method
 * needs a window attached first, through Create or by subclassing an existing control. Calls
 * travel down as the messages noted beside the methods. Owner-draw requests travel up instead:
 * Windows sends them to the parent, and OnChildNotify is the entry through which they come back to
 * the control's virtual methods. Item indexes are zero-based, and -1 is the usual answer for no
 * item or an error.
 */
#pragma once
// Thin wrappers of the standard controls. Owner-drawn buttons, list boxes and
// combo boxes get their WM_DRAWITEM / WM_MEASUREITEM / WM_COMPAREITEM /
// WM_DELETEITEM back from the parent as the virtual calls below.
#include "platform/win/Wnd.h"

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    using CWnd::Create;
    CStatic() = default;
    // The using declaration above keeps the inherited Create overloads visible; this one would
    // hide them otherwise. Labels left at the default id share it, so one that must be found by id
    // needs an id of its own.
    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xffff);
    // STM_SETICON answers with the icon shown before, or null when there was none.
    HICON SetIcon(HICON hIcon);          // STM_SETICON
    HICON GetIcon() const;               // STM_GETICON
    HBITMAP SetBitmap(HBITMAP hBitmap);  // STM_SETIMAGE
    HBITMAP GetBitmap() const;           // STM_GETIMAGE
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    using CWnd::Create;
    CButton() = default;
    BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The result is a set of bits for check, highlight and focus, so mask it before comparing.
    UINT GetState() const;          // BM_GETSTATE
    // Changes the pressed look alone; it neither clicks the button nor alters its check mark.
    void SetState(BOOL bHighlight);  // BM_SETSTATE
    // 0 is unchecked, 1 checked and 2 the indeterminate state of three-state buttons.
    int GetCheck() const;           // BM_GETCHECK
    void SetCheck(int nCheck);      // BM_SETCHECK
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);  // BM_SETSTYLE
    HICON SetIcon(HICON hIcon);     // BM_SETIMAGE
    HBITMAP SetBitmap(HBITMAP hBitmap);
    // Owner-drawn buttons draw here.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    using CWnd::Create;
    CEdit() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // 0 selects the control's own maximum. The limit applies to what the user enters; text already
    // present or set by the program is not cut.
    void LimitText(int nChars = 0);         // EM_LIMITTEXT (bytes)
    UINT GetLimitText() const;              // EM_GETLIMITTEXT
    // 0 and -1 select the whole text, while a start of -1 removes the selection.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);  // EM_SETSEL
    void GetSel(int& nStartChar, int& nEndChar) const;                 // EM_GETSEL
    // Without a selection the text goes in at the caret.
    void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE);         // EM_REPLACESEL
    void SetReadOnly(BOOL bReadOnly = TRUE);  // EM_SETREADONLY
    BOOL GetModify() const;                   // EM_GETMODIFY
    void SetModify(BOOL bModified = TRUE);    // EM_SETMODIFY
    int GetLineCount() const;                 // EM_GETLINECOUNT
    void Clear();  // WM_CLEAR
    void Copy();   // WM_COPY
    void Cut();    // WM_CUT
    void Paste();  // WM_PASTE
};

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    using CWnd::Create;
    CListBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const;                    // LB_GETCOUNT
    // Meant for single-selection boxes; in a multiple-selection box the message reports the item
    // with the focus.
    int GetCurSel() const;                   // LB_GETCURSEL
    // -1 clears the selection, and the message then answers LB_ERR although nothing went wrong.
    int SetCurSel(int nSelect);              // LB_SETCURSEL
    int GetSel(int nIndex) const;            // LB_GETSEL
    // For multiple-selection boxes; index -1 applies the change to every item.
    int SetSel(int nIndex, BOOL bSelect = TRUE);  // LB_SETSEL
    int GetSelCount() const;                 // LB_GETSELCOUNT
    // rgIndex must have room for nMaxItems entries.
    int GetSelItems(int nMaxItems, LPINT rgIndex) const;
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    // A stored value of -1 looks the same as LB_ERR.
    DWORD_PTR GetItemData(int nIndex) const;          // LB_GETITEMDATA
    int SetItemData(int nIndex, DWORD_PTR dwItemData);  // LB_SETITEMDATA
    void* GetItemDataPtr(int nIndex) const;
    int SetItemDataPtr(int nIndex, void* pData);
    int GetItemRect(int nIndex, LPRECT lpRect) const;  // LB_GETITEMRECT
    int GetItemHeight(int nIndex) const;               // LB_GETITEMHEIGHT
    int SetItemHeight(int nIndex, UINT cyItemHeight);  // LB_SETITEMHEIGHT
    // The message carries no buffer size, so the buffer must hold GetTextLen(nIndex) + 1 bytes.
    int GetText(int nIndex, LPSTR lpszBuffer) const;   // LB_GETTEXT
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    // In a sorted box the item lands at its sorted place, so use the returned index for
    // SetItemData. InsertString does not sort.
    int AddString(LPCSTR lpszItem);            // LB_ADDSTRING
    int InsertString(int nIndex, LPCSTR lpszItem);  // LB_INSERTSTRING
    // Later items move down by one. To remove items 2 and 5, delete 5 first; after deleting 2, the
    // old 5 is item 4.
    int DeleteString(UINT nIndex);             // LB_DELETESTRING
    void ResetContent();                       // LB_RESETCONTENT
    // Matches the beginning of an item, ignoring case. The search starts after the given index and
    // wraps round; -1 searches from the top.
    int FindString(int nStartAfter, LPCSTR lpszItem) const;       // LB_FINDSTRING
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;  // LB_FINDSTRINGEXACT
    int SelectString(int nStartAfter, LPCSTR lpszItem);
    // Reserves memory ahead of many insertions; it adds no items.
    int InitStorage(int nItems, UINT nBytes);  // LB_INITSTORAGE
    int ItemFromPoint(CPoint pt, BOOL& bOutside) const;
    // Owner-drawn list boxes.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Fixed-height boxes ask once, at creation. A template control attached later through
    // DDX_Control has already passed that moment.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    // Returns a negative number, 0 or a positive number as the first item sorts before, with or
    // after the second.
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    // The place to release memory that the item data points to.
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    using CWnd::Create;
    CComboBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const;          // CB_GETCOUNT
    int GetCurSel() const;         // CB_GETCURSEL
    // -1 clears the selection and the edit field.
    int SetCurSel(int nSelect);    // CB_SETCURSEL
    DWORD_PTR GetItemData(int nIndex) const;            // CB_GETITEMDATA
    int SetItemData(int nIndex, DWORD_PTR dwItemData);  // CB_SETITEMDATA
    void* GetItemDataPtr(int nIndex) const;
    int SetItemDataPtr(int nIndex, void* pData);
    int GetItemHeight(int nIndex) const;               // CB_GETITEMHEIGHT
    // Index -1 addresses the selection field rather than the list items.
    int SetItemHeight(int nIndex, UINT cyItemHeight);  // CB_SETITEMHEIGHT
    // As with list boxes, the buffer must hold GetLBTextLen(nIndex) + 1 bytes.
    int GetLBText(int nIndex, LPSTR lpszText) const;   // CB_GETLBTEXT
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    int AddString(LPCSTR lpszString);               // CB_ADDSTRING
    int InsertString(int nIndex, LPCSTR lpszString);  // CB_INSERTSTRING
    int DeleteString(UINT nIndex);                  // CB_DELETESTRING
    void ResetContent();                            // CB_RESETCONTENT
    int FindString(int nStartAfter, LPCSTR lpszString) const;     // CB_FINDSTRING
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;  // CB_FINDSTRINGEXACT
    // Matches by prefix like FindString, then selects the item found.
    int SelectString(int nStartAfter, LPCSTR lpszString);
    BOOL LimitText(int nMaxChars);   // CB_LIMITTEXT
    void ShowDropDown(BOOL bShowIt = TRUE);  // CB_SHOWDROPDOWN
    BOOL GetDroppedState() const;
    int InitStorage(int nItems, UINT nBytes);  // CB_INITSTORAGE
    // Owner-drawn combo boxes.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    using CWnd::Create;
    CTabCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);  // WC_TABCONTROL
    int GetItemCount() const;                       // TCM_GETITEMCOUNT
    int GetCurSel() const;                          // TCM_GETCURSEL
    // Selecting from code sends no TCN_SELCHANGE, so the caller must switch the page itself.
    int SetCurSel(int nItem);                       // TCM_SETCURSEL
    int InsertItem(int nItem, LPCSTR lpszItem);     // TCM_INSERTITEM with the text
    int InsertItem(int nItem, LPCSTR lpszItem, LPARAM lParam);  // TCM_INSERTITEM with the text and a parameter
    // A tab whose stored parameter is 0 cannot be told from a missing tab.
    LPARAM GetItemParam(int nItem) const;           // TCM_GETITEM of the parameter; 0 for no item
    BOOL GetItemText(int nItem, CString& text) const;  // TCM_GETITEM of the text
    // Converts in place: TRUE turns a display area into the window rectangle around it, FALSE does
    // the reverse.
    void AdjustRect(BOOL bLarger, LPRECT lpRect);   // TCM_ADJUSTRECT
    BOOL DeleteAllItems();                          // TCM_DELETEALLITEMS
};

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    using CWnd::Create;
    CScrollBar() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    // With a page size set, the highest reachable position is maximum - page + 1: a range of 0 to
    // 99 with a page of 10 stops at 90.
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) const;
    void ShowScrollBar(BOOL bShow = TRUE);
    BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH);
};
