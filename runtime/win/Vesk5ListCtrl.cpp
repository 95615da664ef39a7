/*
 * Draws a report list row by row and turns mouse and keyboard input into check marks. Single
 * choice leaves the selection to the control; with a limit above 1, an input first settles which
 * rows are selected, then ApplyMode hands them through CListRows to the choosing rules. A press
 * records the anchor row, a drag selects from it, and the release applies the mode that the
 * anchor's state gives. The colour defaults, the state images and the column set buffer are shared
 * by all lists, while concrete lists supply the columns and the sorting.
 */
#include "runtime/win/Vesk5ListCtrl.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CVesk5ListCtrl, CListCtrl)

namespace {

RecordListColours g_defaults = BuiltInListColours();
ColumnSet g_columnSet = {0, nullptr, ""};

constexpr int kStateImageSize = 16;
constexpr UINT kStateImageBitmap = 151;
const COLORREF kMask = RGB(255, 0, 255);

// Unchecked, checked and locked boxes on magenta, for a program without
// bitmap 151.
HBITMAP DrawStateImages()
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen DC: a fresh memory DC holds a monochrome bitmap, and one compatible
    // with it would lose the colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 3 * kStateImageSize, kStateImageSize);
    ::ReleaseDC(nullptr, screen);
    if (!dc || !bitmap) {
        if (dc)
            ::DeleteDC(dc);
        if (bitmap)
            ::DeleteObject(bitmap);
        return nullptr;
    }
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    // FillRect leaves out the right and bottom edges, so fill(5, 5, 6, 6, c) paints a single
    // pixel.
    auto fill = [dc](int l, int t, int r, int b, COLORREF c) {
        RECT rc = {l, t, r, b};
        HBRUSH brush = ::CreateSolidBrush(c);
        ::FillRect(dc, &rc, brush);
        ::DeleteObject(brush);
    };
    fill(0, 0, 3 * kStateImageSize, kStateImageSize, kMask);
    const COLORREF frame[3] = {RGB(200, 200, 184), RGB(248, 224, 0), RGB(112, 112, 104)};
    for (int i = 0; i < 3; ++i) {
        // The smaller dark fill leaves a one-pixel frame: for i = 1 the box covers columns 18 to
        // 29 and its inside 19 to 28.
        const int x = i * kStateImageSize;
        fill(x + 2, 2, x + 14, 14, frame[i]);
        fill(x + 3, 3, x + 13, 13, RGB(24, 40, 32));
    }
    // The tick of the checked box and the cross of the locked one.
    for (int k = 0; k < 4; ++k) {
        // The falling stroke covers columns 21 to 24 and the rising one 24 to 27; in column 24
        // they fill rows 8 to 11 and so join.
        fill(kStateImageSize + 5 + k, 8 + k - 1, kStateImageSize + 6 + k, 8 + k + 1, RGB(248, 224, 0));
        fill(kStateImageSize + 8 + k, 9 - k - 1, kStateImageSize + 9 + k, 9 - k + 1, RGB(248, 224, 0));
    }
    for (int k = 0; k < 6; ++k) {
        fill(2 * kStateImageSize + 5 + k, 5 + k, 2 * kStateImageSize + 6 + k, 6 + k, RGB(112, 112, 104));
        fill(2 * kStateImageSize + 10 - k, 5 + k, 2 * kStateImageSize + 11 - k, 6 + k, RGB(112, 112, 104));
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // No longer selected into a DC, as adding it to an image list requires; the caller deletes it.
    return bitmap;
}

// The list control's rows for the choosing rules.
class CListRows : public CChoiceRows {
public:
    explicit CListRows(CVesk5ListCtrl& list) : m_list(list) {}
    int GetRowCount() const override { return m_list.GetItemCount(); }
    // The check mark is the state image and the selection is a separate item bit, so setting one
    // leaves the other alone.
    int GetRowState(int row) const override { return m_list.GetRowState(row); }
    void SetRowState(int row, int state) override { m_list.SetRowState(row, state); }
    bool IsRowSelected(int row) const override { return (m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0; }
    void SelectRow(int row, bool on) override { m_list.SetItemState(row, on ? LVIS_SELECTED : 0, LVIS_SELECTED); }

private:
    CVesk5ListCtrl& m_list;
};

}  // namespace

BEGIN_MESSAGE_MAP(CVesk5ListCtrl, CListCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_CREATE()
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
END_MESSAGE_MAP()

CVesk5ListCtrl::CVesk5ListCtrl() : m_colours(g_defaults) {}

void CVesk5ListCtrl::SetListCtrlDefaults(const RecordListColours* colours)
{
    g_defaults = colours ? *colours : BuiltInListColours();
}

CImageList* CVesk5ListCtrl::GetStateImages()
{
    // Built once, on first use, and kept; a null from a failed Create is remembered too, so it is
    // not tried again.
    static CImageList* images = [] {
        CImageList* list = new CImageList;
        if (!list->Create(kStateImageSize, kStateImageSize, ILC_COLOR24 | ILC_MASK, 3, 1)) {
            delete list;
            return static_cast<CImageList*>(nullptr);
        }
        HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kStateImageBitmap),
                                                           IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        if (!bitmap)
            bitmap = DrawStateImages();
        if (bitmap) {
            // The image list copies the pixels, so the bitmap can be deleted at once. Magenta
            // becomes transparent.
            list->Add(bitmap, kMask);
            ::DeleteObject(bitmap);
        }
        return list;
    }();
    return images;
}

BOOL CVesk5ListCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    // The state images are shared by every list: no list may destroy them.
    cs.style = (cs.style & ~DWORD(LVS_TYPEMASK)) | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHAREIMAGELISTS;
    return CListCtrl::PreCreateWindow(cs);
}

void CVesk5ListCtrl::PreSubclassWindow()
{
    // A dialog item made from a template.
    ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHAREIMAGELISTS);
    if (CImageList* images = GetStateImages())
        SetImageList(images->GetSafeHandle(), LVSIL_STATE);
    GetClientRect(&m_client);
}

int CVesk5ListCtrl::OnCreate(LPCREATESTRUCT)
{
    // The control has to handle WM_CREATE before it can take the images. PreSubclassWindow sets
    // them for a control that already exists.
    const int result = int(Default());
    if (result != -1)
        if (CImageList* images = GetStateImages())
            SetImageList(images->GetSafeHandle(), LVSIL_STATE);
    return result;
}

// Plain bodies rather than pure virtuals, since IMPLEMENT_DYNCREATE must be able to construct this
// class.
void CVesk5ListCtrl::SelectColumnSet(int) {}
ColumnSetTable CVesk5ListCtrl::GetColumnSetTable() { return {0, nullptr, -1}; }
void CVesk5ListCtrl::SortByColumn(int, BOOL) {}
void CVesk5ListCtrl::Refuse() { ::MessageBeep(0); }

void CVesk5ListCtrl::SetMaxSelection(int n)
{
    // Before there is a window only the limit is stored and no style changes.
    m_maxChoice = n;
    if (!m_hWnd)
        return;
    if (n > 1)
        ModifyStyle(LVS_SINGLESEL, 0);
    else
        ModifyStyle(0, LVS_SINGLESEL);
}

int CVesk5ListCtrl::GetSelectedCount() const
{
    if (!IsMultipleChoice())
        return int(CListCtrl::GetSelectedCount());
    // Counting changes no row.
    return CountCheckedRows(CListRows(const_cast<CVesk5ListCtrl&>(*this)));
}

// The state image number sits in bits 12 to 15 of the item state: 0x2000 gives 2, a checked row.
int CVesk5ListCtrl::GetRowState(int row) const { return int((GetItemState(row, LVIS_STATEIMAGEMASK) >> 12) & 0xF); }

void CVesk5ListCtrl::SetRowState(int row, int state)
{
    SetItemState(row, INDEXTOSTATEIMAGEMASK(UINT(state)), LVIS_STATEIMAGEMASK);
}

BOOL CVesk5ListCtrl::SetCustomColumnSet(const uint8_t* ids, int count, const char* caption)
{
    if (!ids || count < 1)
        return FALSE;
    // Ids and caption are copied, so the caller's buffers need not outlive the call. A refused
    // call leaves the earlier custom set in place.
    m_customIds.assign(ids, ids + count);
    m_customCaption = caption ? caption : "";
    return TRUE;
}

const ColumnSet& CVesk5ListCtrl::GetColumnSet(int index)
{
    // Only points into this control's vector and string, so a later SetCustomColumnSet can
    // invalidate a set obtained from it.
    const ColumnSet custom = {int(m_customIds.size()), m_customIds.data(), m_customCaption.c_str()};
    FindColumnSet(GetColumnSetTable(), custom, index, &g_columnSet);
    return g_columnSet;
}

int CVesk5ListCtrl::GetFirstColumnAttribute() { return GetColumnSetTable().firstAttribute; }

int CVesk5ListCtrl::GetColumnAttribute(int set, int position)
{
    const ColumnSet custom = {int(m_customIds.size()), m_customIds.data(), m_customCaption.c_str()};
    return ColumnAttribute(GetColumnSetTable(), custom, set, position);
}

void CVesk5ListCtrl::ApplyMode(ChoiceMode mode)
{
    CListRows rows(*this);
    // The rules get the limit together with the count before the change; a true answer means a
    // refusal, hence the beep.
    if (ApplyChoiceMode(rows, mode, m_maxChoice, GetSelectedCount()))
        Refuse();
}

void CVesk5ListCtrl::CheckAll()
{
    // Index -1 addresses every row, so the mode that follows finds the whole list selected.
    SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    ApplyMode(ChoiceMode::Check);
}

void CVesk5ListCtrl::UncheckAll()
{
    SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    ApplyMode(ChoiceMode::Uncheck);
}

void CVesk5ListCtrl::DrawItem(LPDRAWITEMSTRUCT item)
{
    const int row = int(item->itemID);
    char text[256] = {};
    LVITEMA lv = {};
    lv.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    lv.iItem = row;
    lv.pszText = text;
    lv.cchTextMax = sizeof text;
    lv.stateMask = 0xFFFF;
    GetItem(&lv);
    CRect label;
    GetItemRect(row, &label, LVIR_LABEL);
    CRect bounds;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    // The fill and the focus rectangle start at the label, which leaves the state image's area out
    // of them.
    bounds.left = label.left;
    if (m_fullRowHighlight && bounds.right < m_client.right)
        bounds.right = m_client.right;

    const bool focused = ::GetFocus() == m_hWnd;
    // A selected row counts as highlighted only while the list has the focus or always shows its
    // selection; a drop target counts regardless.
    const bool highlighted = ((lv.state & LVIS_SELECTED) && (focused || (GetStyle() & LVS_SHOWSELALWAYS))) ||
                             (lv.state & LVIS_DROPHILITED);
    const int state = int((lv.state & LVIS_STATEIMAGEMASK) >> 12);
    CDC* dc = CDC::FromHandle(item->hDC);
    dc->SetTextColor(RowTextColour(m_colours, state, highlighted, IsMultipleChoice()));
    dc->FillSolidRect(&bounds, m_colours.background);
    dc->SetBkMode(TRANSPARENT);

    if (IsMultipleChoice() && state > 0)
        if (CImageList* images = GetStateImages()) {
            // The bounds are fetched again because the left edge of the first copy was moved to
            // the label. States count from 1 and images from 0, so a checked row, state 2, draws
            // image 1.
            CRect whole;
            GetItemRect(row, &whole, LVIR_BOUNDS);
            images->Draw(dc, state - 1, whole.TopLeft(), ILD_TRANSPARENT);
        }

    CRect column = label;
    column.DeflateRect(2, 0);
    dc->DrawText(text, -1, &column, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);

    int right = label.right;
    for (int sub = 1;; ++sub) {
        LVCOLUMNA col = {};
        col.mask = LVCF_FMT | LVCF_WIDTH;
        if (!GetColumn(sub, &col))
            break;
        // Cells lie end to end from the label's right edge: with that at 100 and widths of 50 and
        // 30 they span 100 to 150 and 150 to 180.
        CRect cell(right, label.top, right + col.cx, label.bottom);
        right = cell.right;
        const CString cellText = GetItemText(row, sub);
        cell.DeflateRect(4, 0);
        UINT align = DT_LEFT;
        switch (col.fmt & LVCFMT_JUSTIFYMASK) {
        case LVCFMT_RIGHT: align = DT_RIGHT; break;
        case LVCFMT_CENTER: align = DT_CENTER; break;
        default: break;
        }
        dc->DrawText(cellText, &cell, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if ((lv.state & LVIS_FOCUSED) && focused)
        dc->DrawFocusRect(&bounds);
}

void CVesk5ListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The control handles the press first, so the selection that ApplyMode works on already
    // reflects the click.
    Default();
    if (!IsMultipleChoice())
        return;
    const int row = HitTest(point);
    if (row < 0)
        return;
    ChoiceMode mode = ChoiceMode::Toggle;
    if (nFlags & MK_SHIFT) {
        // Rows may have gone since the anchor was set, so its range is checked. The anchor row
        // supplies the mode and is then deselected, which keeps it out of the change.
        if (m_anchor >= 0 && m_anchor < GetItemCount()) {
            mode = ModeFromAnchor(GetRowState(m_anchor));
            SetItemState(m_anchor, 0, LVIS_SELECTED);
        } else {
            SetItemState(-1, 0, LVIS_SELECTED);
        }
    }
    // A plain click leaves this anchor for a later Shift+click; the release of a drag clears it.
    m_anchor = row;
    ApplyMode(mode);
}

void CVesk5ListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!(nFlags & MK_LBUTTON) || !IsMultipleChoice()) {
        Default();
        return;
    }
    // The control's own handling is skipped from here on, and a move with the button held counts
    // as a drag however small it is.
    m_dragging = TRUE;
    const int count = GetItemCount();
    if (count == 0)
        return;
    CRect first;
    GetItemRect(GetTopIndex(), &first, LVIR_BOUNDS);
    const int target = DragTargetRow(HitTest(point), point.y < first.top, count);
    CListRows rows(*this);
    // An anchor past the end is passed as none: with 5 rows, an anchor of 7 becomes -1.
    SelectDragRange(rows, m_anchor < count ? m_anchor : -1, target);
    SetItemState(target, LVIS_FOCUSED, LVIS_FOCUSED);
}

void CVesk5ListCtrl::OnLButtonUp(UINT, CPoint)
{
    if (m_dragging) {
        m_dragging = FALSE;
        const bool anchored = m_anchor >= 0 && m_anchor < GetItemCount();
        // The press has already changed the anchor row, so its present state decides the mode for
        // the dragged range.
        ApplyMode(ModeFromAnchor(anchored ? GetRowState(m_anchor) : -1));
        m_anchor = -1;
    }
    Default();
}

void CVesk5ListCtrl::OnKeyDown(UINT nChar, UINT, UINT)
{
    // Space is swallowed in single choice too, so the control's own handling of it does not run.
    if (nChar == VK_SPACE) {
        if (IsMultipleChoice())
            ApplyMode(ChoiceMode::Toggle);
        return;
    }
    if (nChar == 'A' && (::GetKeyState(VK_CONTROL) & 0x8000)) {
        // With a limit of 5, 3 checked rows lead to CheckAll and 5 to UncheckAll.
        if (GetSelectedCount() < m_maxChoice)
            CheckAll();
        else
            UncheckAll();
        return;
    }
    Default();
}

void CVesk5ListCtrl::RepaintFocusAndSelection()
{
    const bool always = (GetStyle() & LVS_SHOWSELALWAYS) != 0;
    for (int i = 0, count = GetItemCount(); i < count; ++i) {
        const UINT s = GetItemState(i, LVIS_FOCUSED | LVIS_SELECTED);
        // Only rows whose look depends on the focus are redrawn: the focused one for its
        // rectangle, and selected ones when the style hides the selection without the focus.
        if ((s & LVIS_FOCUSED) || (!always && (s & LVIS_SELECTED))) {
            CRect r;
            GetItemRect(i, &r, LVIR_BOUNDS);
            InvalidateRect(&r, FALSE);
        }
    }
    UpdateWindow();
}

void CVesk5ListCtrl::OnSetFocus(CWnd*)
{
    Default();
    RepaintFocusAndSelection();
}

void CVesk5ListCtrl::OnKillFocus(CWnd*)
{
    Default();
    RepaintFocusAndSelection();
}

void CVesk5ListCtrl::OnPaint()
{
    if (m_fullRowHighlight && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT) {
        int right = 0;
        for (int i = 0, n = GetColumnCount(); i < n; ++i)
            right += GetColumnWidth(i);
        // DrawItem paints beyond the last column, but painting is clipped to the update region, so
        // the strip must join it before Default paints. Columns of 200 and 100 in a client 400
        // wide add 300 to 400.
        CRect strip = m_client;
        strip.left = right;
        if (strip.left < strip.right)
            InvalidateRect(&strip, FALSE);
    }
    Default();
}

BOOL CVesk5ListCtrl::OnEraseBkgnd(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    pDC->FillSolidRect(&r, m_colours.erase);
    return TRUE;
}

void CVesk5ListCtrl::OnSize(UINT, int cx, int cy)
{
    Default();
    // DrawItem and OnPaint rely on this stored rectangle, so it has to follow each resize.
    m_client = CRect(0, 0, cx, cy);
}

void CVesk5ListCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const int column = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem;
    // The earlier column must be passed on before it is overwritten below.
    m_sortReverse = NextSortReverse(column, m_lastSortColumn, m_sortReverse != 0);
    m_lastSortColumn = column;
    SortByColumn(column, m_sortReverse);
    *pResult = 0;
}
