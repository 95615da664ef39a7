// Thin wrappers of the standard controls.
#include "platform/win/AfxWin.h"

// Turns method calls on control objects into the window messages of the system's standard
// controls. The objects hold no copy of the control's content, so each getter asks the window,
// which must exist by then, and error values such as -1 come back unchanged. Owner-drawn buttons,
// list boxes and combo boxes work in the other direction: their parent's item messages arrive in
// OnChildNotify and are handed to DrawItem and its relatives, which a derived class overrides.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

// --- CTabCtrl.

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_TABCONTROLA, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CTabCtrl::GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
int CTabCtrl::GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
// Returns the tab selected before, or -1. The parent gets no selection-change notification for a
// change made by code, so the caller must switch the page itself.
int CTabCtrl::SetCurSel(int nItem) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem))); }
int CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem)
{
    TCITEMA item = {};
    // The control reads only the fields named in the mask. It does not write through the text
    // pointer on insertion, which makes the cast acceptable.
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(lpszItem);
    return static_cast<int>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}
int CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem, LPARAM lParam)
{
    TCITEMA item = {};
    // TCIF_PARAM stores a caller's value with the tab, which GetItemParam reads back.
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.lParam = lParam;
    return static_cast<int>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}
LPARAM CTabCtrl::GetItemParam(int nItem) const
{
    TCITEMA item = {};
    item.mask = TCIF_PARAM;
    // 0 means either a failed query or a stored 0.
    return SendMessage(TCM_GETITEMA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)) ? item.lParam : 0;
}
BOOL CTabCtrl::GetItemText(int nItem, CString& text) const
{
    // Holds at most 63 characters and the terminator; a longer label is cut.
    char buffer[64] = {};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    const BOOL ok = static_cast<BOOL>(SendMessage(TCM_GETITEMA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
    // Reads through item.pszText and not buffer, because the control may redirect the pointer to
    // its own text instead of filling the buffer.
    text = ok ? item.pszText : "";
    return ok;
}
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect)
{
    // Changes the rectangle in place. TRUE turns a wanted page area into the size of the whole tab
    // control; FALSE turns the control's rectangle into the page area.
    SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), reinterpret_cast<LPARAM>(lpRect));
}
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }

// --- CStatic.

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}
// Returns the icon shown before. The control does not destroy a replaced icon, so ownership stays
// with the caller.
HICON CStatic::SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon))); }
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    // The previous bitmap comes back, and releasing it is the caller's job.
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CStatic::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }

// --- CButton.
BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}
// A set of bits that combines check state, highlight and focus; use GetCheck for the check state
// alone.
UINT CButton::GetState() const { return UINT(SendMessage(BM_GETSTATE)); }
// Changes only the pressed look. It neither checks the button nor sends a click.
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight); }
int CButton::GetCheck() const { return int(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, WPARAM(nCheck)); }
// Button styles occupy the low word of the window style; the high word holds the general window
// styles.
UINT CButton::GetButtonStyle() const { return UINT(GetStyle() & 0xFFFF); }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
HICON CButton::SetIcon(HICON hIcon)
{
    // The image type in wParam selects which picture is replaced, and the previous one is returned
    // to the caller.
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
}
HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
    ASSERT(FALSE);  // owner-drawn buttons override it
}
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Only drawing is taken over here; other messages from the parent go on to the base class.
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult != nullptr)
        *pResult = TRUE;
    // TRUE tells the caller the message is dealt with. The same value goes into *pResult as the
    // answer to WM_DRAWITEM.
    return TRUE;
}

// --- CEdit.
BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}
// Limits what the user can type or paste, not text set by code. 0 means the control's largest
// limit.
void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, WPARAM(nChars)); }
UINT CEdit::GetLimitText() const { return UINT(SendMessage(EM_GETLIMITTEXT)); }
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    // 0 and -1 select the whole text; a start of -1 removes the selection. The message does not
    // scroll by itself, hence the second one that brings the caret into view.
    SendMessage(EM_SETSEL, WPARAM(nStartChar), nEndChar);
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}
void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD start = 0, end = 0;
    // The positions are fetched through pointers because the packed return value has only 16 bits
    // for each and fails on long texts.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = int(start);
    nEndChar = int(end);
}
void CEdit::ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo)
{
    // With nothing selected the text is inserted at the caret. bCanUndo decides whether the user
    // can undo the change.
    SendMessage(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
}
void CEdit::SetReadOnly(BOOL bReadOnly) { SendMessage(EM_SETREADONLY, bReadOnly); }
BOOL CEdit::GetModify() const { return BOOL(SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, bModified); }
// An empty edit control still counts one line.
int CEdit::GetLineCount() const { return int(SendMessage(EM_GETLINECOUNT)); }
// Deletes the selected text only, not the whole content.
void CEdit::Clear() { SendMessage(WM_CLEAR); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }

// --- CListBox.
BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListBox::GetCount() const { return int(SendMessage(LB_GETCOUNT)); }
// In a single-selection list, -1 means that nothing is selected.
int CListBox::GetCurSel() const { return int(SendMessage(LB_GETCURSEL)); }
// Passing -1 clears the selection and also returns -1, so that result is no error there. The
// parent is not notified.
int CListBox::SetCurSel(int nSelect) { return int(SendMessage(LB_SETCURSEL, WPARAM(nSelect))); }
int CListBox::GetSel(int nIndex) const { return int(SendMessage(LB_GETSEL, WPARAM(nIndex))); }
// The flag goes in wParam and the index in lParam, the reverse of most list messages. It is for
// multiple-selection lists, where index -1 changes all items.
int CListBox::SetSel(int nIndex, BOOL bSelect) { return int(SendMessage(LB_SETSEL, bSelect, nIndex)); }
int CListBox::GetSelCount() const { return int(SendMessage(LB_GETSELCOUNT)); }
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    // rgIndex must have room for nMaxItems integers. The result is the number filled in, or -1 for
    // a single-selection list.
    return int(SendMessage(LB_GETSELITEMS, WPARAM(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
int CListBox::GetTopIndex() const { return int(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int nIndex) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(nIndex))); }
// An error also comes back as -1 converted, so a stored value of -1 cannot be told from a bad
// index.
DWORD_PTR CListBox::GetItemData(int nIndex) const { return DWORD_PTR(SendMessage(LB_GETITEMDATA, WPARAM(nIndex))); }
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return int(SendMessage(LB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
}
void* CListBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
// The list stores just the pointer. Whoever set it must free the object, for example when
// DeleteItem reports the item's removal.
int CListBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return int(SendMessage(LB_GETITEMRECT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
int CListBox::GetItemHeight(int nIndex) const { return int(SendMessage(LB_GETITEMHEIGHT, WPARAM(nIndex))); }
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    // The height travels in the low word of lParam. The index matters only for lists with variable
    // item heights.
    return int(SendMessage(LB_SETITEMHEIGHT, WPARAM(nIndex), MAKELONG(cyItemHeight, 0)));
}
int CListBox::GetText(int nIndex, LPSTR lpszBuffer) const
{
    // The message has no buffer size, so lpszBuffer must hold GetTextLen characters plus the
    // terminator. The CString overload takes care of that.
    return int(SendMessage(LB_GETTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
void CListBox::GetText(int nIndex, CString& rString) const
{
    // The length is asked first, both to size the buffer and to catch a bad index: -1 must not
    // reach GetBufferSetLength, and the result is then an empty string.
    int nLen = GetTextLen(nIndex);
    if (nLen < 0) {
        rString.Empty();
        return;
    }
    GetText(nIndex, rString.GetBufferSetLength(nLen));
    // Must follow the copy, since the text was written straight into the string's buffer.
    rString.ReleaseBuffer();
}
int CListBox::GetTextLen(int nIndex) const { return int(SendMessage(LB_GETTEXTLEN, WPARAM(nIndex))); }
// A sorted list puts the item where it belongs, so use the returned index and do not assume the
// end. Negative results are errors.
int CListBox::AddString(LPCSTR lpszItem) { return int(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem))); }
int CListBox::InsertString(int nIndex, LPCSTR lpszItem)
{
    // Index -1 appends. The position is taken as given, even in a sorted list.
    return int(SendMessage(LB_INSERTSTRING, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
}
// Returns the number of items left; the items after the deleted one move up by one index.
int CListBox::DeleteString(UINT nIndex) { return int(SendMessage(LB_DELETESTRING, nIndex)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::FindString(int nStartAfter, LPCSTR lpszItem) const
{
    // Matches the beginning of an item, ignoring case. The search starts after nStartAfter and
    // wraps around; -1 searches from the top.
    return int(SendMessage(LB_FINDSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}
int CListBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const
{
    // Same order of search, but the whole item text must match, still ignoring case.
    return int(SendMessage(LB_FINDSTRINGEXACT, WPARAM(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}
int CListBox::SelectString(int nStartAfter, LPCSTR lpszItem)
{
    // Finds by prefix as FindString does and also selects the item; when nothing matches, the
    // selection stays as it was.
    return int(SendMessage(LB_SELECTSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}
// Reserves memory ahead of adding many items; nBytes is the total for all their texts.
int CListBox::InitStorage(int nItems, UINT nBytes) { return int(SendMessage(LB_INITSTORAGE, WPARAM(nItems), LPARAM(nBytes))); }
int CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    // The answer packs the nearest item in the low word and an outside flag in the high word:
    // 0x00010004 gives item 4 with bOutside true. The point is in client coordinates.
    DWORD dw = DWORD(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    bOutside = HIWORD(dw) != 0;
    return LOWORD(dw);
}
// An owner-drawn list must override the drawing, and the measuring and comparing where its style
// asks for them; the assertion shows a forgotten override.
void CListBox::DrawItem(LPDRAWITEMSTRUCT) { ASSERT(FALSE); }
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) { ASSERT(FALSE); }
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    ASSERT(FALSE);
    return 0;
}
// Empty and without an assertion, because many lists have nothing to release per item.
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

namespace {
// Owner-drawn list and combo boxes answer their parent's item messages themselves.
template <class T>
BOOL OwnerDrawChildNotify(T* pCtrl, UINT message, LPARAM lParam, LRESULT* pResult)
{
    // TRUE answers the messages whose handler returns nothing. Only the comparison replaces it,
    // with the sort order of the two items.
    LRESULT lResult = TRUE;
    switch (message) {
    case WM_DRAWITEM:
        pCtrl->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        pCtrl->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    case WM_COMPAREITEM:
        lResult = pCtrl->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    case WM_DELETEITEM:
        pCtrl->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        break;
    default:
        // Not an item message: the caller passes it to the base class, and pResult is left
        // untouched.
        return FALSE;
    }
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}
}  // namespace

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // T is the control's class here, so the shared helper calls this list's own item functions.
    if (OwnerDrawChildNotify(this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// --- CComboBox.
BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CComboBox::GetCount() const { return int(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return int(SendMessage(CB_GETCURSEL)); }
// -1 clears the selection and the edit field. As with the list box, the parent is not notified.
int CComboBox::SetCurSel(int nSelect) { return int(SendMessage(CB_SETCURSEL, WPARAM(nSelect))); }
DWORD_PTR CComboBox::GetItemData(int nIndex) const { return DWORD_PTR(SendMessage(CB_GETITEMDATA, WPARAM(nIndex))); }
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    // As with the list box, the value is only stored, and a pointer's target stays with the
    // caller.
    return int(SendMessage(CB_SETITEMDATA, WPARAM(nIndex), LPARAM(dwItemData)));
}
void* CComboBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
int CComboBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
// Index -1 asks for the height of the selection field; 0 or more asks for items in the list part.
int CComboBox::GetItemHeight(int nIndex) const { return int(SendMessage(CB_GETITEMHEIGHT, WPARAM(nIndex))); }
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    // The same index rule applies, so the selection field and the list items are sized by separate
    // calls.
    return int(SendMessage(CB_SETITEMHEIGHT, WPARAM(nIndex), MAKELONG(cyItemHeight, 0)));
}
int CComboBox::GetLBText(int nIndex, LPSTR lpszText) const
{
    return int(SendMessage(CB_GETLBTEXT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    // Length first, then copy, as in CListBox::GetText: a bad index gives an empty string, and the
    // buffer always fits the item.
    int nLen = GetLBTextLen(nIndex);
    if (nLen < 0) {
        rString.Empty();
        return;
    }
    GetLBText(nIndex, rString.GetBufferSetLength(nLen));
    rString.ReleaseBuffer();
}
int CComboBox::GetLBTextLen(int nIndex) const { return int(SendMessage(CB_GETLBTEXTLEN, WPARAM(nIndex))); }
// With the sort style the item may land anywhere, so the returned index is the one to keep for
// SetItemData.
int CComboBox::AddString(LPCSTR lpszString) { return int(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString))); }
int CComboBox::InsertString(int nIndex, LPCSTR lpszString)
{
    // Index -1 appends, and the sort style is not applied.
    return int(SendMessage(CB_INSERTSTRING, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::DeleteString(UINT nIndex) { return int(SendMessage(CB_DELETESTRING, nIndex)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::FindString(int nStartAfter, LPCSTR lpszString) const
{
    // Prefix search with wrap-around, as in the list box; use FindStringExact when one item's text
    // may begin another's.
    return int(SendMessage(CB_FINDSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const
{
    return int(SendMessage(CB_FINDSTRINGEXACT, WPARAM(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}
int CComboBox::SelectString(int nStartAfter, LPCSTR lpszString)
{
    // On a match the item's text also replaces the content of the edit field.
    return int(SendMessage(CB_SELECTSTRING, WPARAM(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}
// Limits typing in the edit field only; items chosen from the list may be longer.
BOOL CComboBox::LimitText(int nMaxChars) { return BOOL(SendMessage(CB_LIMITTEXT, WPARAM(nMaxChars))); }
void CComboBox::ShowDropDown(BOOL bShowIt) { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
BOOL CComboBox::GetDroppedState() const { return BOOL(SendMessage(CB_GETDROPPEDSTATE)); }
int CComboBox::InitStorage(int nItems, UINT nBytes) { return int(SendMessage(CB_INITSTORAGE, WPARAM(nItems), LPARAM(nBytes))); }
// These defaults serve combo boxes without an owner-draw style, which never get here. With such a
// style a derived class has to override them.
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) { ASSERT(FALSE); }
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) { ASSERT(FALSE); }
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT)
{
    ASSERT(FALSE);
    return 0;
}
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Item messages stop here when handled; the rest takes the base class's way.
    if (OwnerDrawChildNotify(this, message, lParam, pResult))
        return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// --- CScrollBar.
BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}
// SB_CTL says that m_hWnd is itself the scroll bar, not a window with bars on its edges. All calls
// below rely on it.
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
// Returns the previous position. A value outside the range is moved to its nearest end, so set the
// range first.
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos); }
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    // The size is filled in here, but the caller must set fMask to say which fields count.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    // The system call returns the thumb position, not a success flag, so its value is not passed
    // on.
    return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) const
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    // Only the fields named by nMask are filled in; the others keep what the caller had there.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}
void CScrollBar::ShowScrollBar(BOOL bShow) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
// nArrowFlags names the arrows to disable, with 0 enabling both. The result is FALSE when the
// arrows already had that state.
BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags) { return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags); }
