/*
 * Shows records of one kind as rows, with the record's pointer as the item data, so sorting,
 * choosing and refreshing texts all start from that pointer. The rows do not own their records,
 * which must outlive them. FillRecords does the whole setup in order: limit and state images, old
 * rows and columns out, the first column, the rows under the filter, and last the column set that
 * fills the remaining columns. Column 0 always belongs to the kind's first attribute; the sets
 * occupy the columns from 1 on.
 */
#include "dialogs/win/RecordListCtrl.h"

#include "dialogs/ListDlgRules.h"

namespace {

constexpr int kStateImageBitmap = 151;
constexpr int kStateImageHeight = 16;

// The list's rows for the choosing rules.
class CRecordRows : public CChoiceRows {
public:
    explicit CRecordRows(const CRecordListCtrl& list) : m_list(list) {}
    int GetRowCount() const override { return m_list.GetItemCount(); }
    int GetRowState(int row) const override { return m_list.GetRowState(row); }
    // The adapter only reads: it holds the list as const, so both setters do nothing.
    void SetRowState(int, int) override {}
    bool IsRowSelected(int row) const override { return (m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0; }
    void SelectRow(int, bool) override {}

private:
    const CRecordListCtrl& m_list;
};

// The list view passes the item data of the two rows, not their indices, which is why they can be
// cast straight to records. The parameter is the single value that RowSortParameter packs from
// attribute and direction.
int CALLBACK CompareRows(LPARAM first, LPARAM second, LPARAM parameter)
{
    return CompareRecordRows(reinterpret_cast<const CDataObject*>(first), reinterpret_cast<const CDataObject*>(second),
                             static_cast<int32_t>(parameter));
}

// The state images in the width the rows indent by: the bitmap's boxes at
// full width, narrow blanks otherwise.
CImageList* MakeStateImages(int width)
{
    CImageList* images = new CImageList;
    if (!images->Create(width, kStateImageHeight, ILC_COLOR24 | ILC_MASK, 3, 1)) {
        delete images;
        return nullptr;
    }
    HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kStateImageBitmap),
                                                       IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    // If the resource does not load, a plain strip of three images takes its place, 48 pixels wide
    // for a width of 16, so the rows keep their indent.
    if (!bitmap) {
        HDC screen = ::GetDC(nullptr);
        bitmap = ::CreateCompatibleBitmap(screen, 3 * width, kStateImageHeight);
        ::ReleaseDC(nullptr, screen);
    }
    // Add cuts the strip into images of the list's width, with magenta as the transparent colour.
    // It copies the pixels, so the bitmap can be deleted right after.
    if (bitmap) {
        images->Add(bitmap, RGB(255, 0, 255));
        ::DeleteObject(bitmap);
    }
    return images;
}

}  // namespace

CRecordListCtrl::CRecordListCtrl(ListKind kind) : m_kind(kind) {}

CRecordListCtrl::~CRecordListCtrl() { delete m_stateImages; }

ColumnSetTable CRecordListCtrl::GetColumnSetTable() { return GetRecordListKind(m_kind).sets; }

void CRecordListCtrl::SetMaxSelection(int maxChoice)
{
    CImageList* old = m_stateImages;
    m_stateImages = nullptr;
    if (m_hWnd) {
        // The control has to let go of the old images before they are deleted below. Limits of 0
        // and 1 get images 2 pixels wide, those from 2 up get 16. Without a window only the limit
        // is stored.
        SetImageList(nullptr, LVSIL_STATE);
        m_stateImages = MakeStateImages(maxChoice < 2 ? 2 : 16);
        if (m_stateImages)
            SetImageList(m_stateImages->GetSafeHandle(), LVSIL_STATE);
        // Index -1 addresses all rows at once.
        SetItemState(-1, 0, LVIS_OVERLAYMASK);
    }
    delete old;
    CVesk5ListCtrl::SetMaxSelection(maxChoice);
}

void CRecordListCtrl::InsertAttributeColumn(int position, int attribute)
{
    const AttrColumns& columns = GetRecordListKind(m_kind).columns;
    InsertColumn(position, columns.caption(attribute), columns.alignment(attribute),
                 ColumnPixelWidth(columns, attribute));
}

void CRecordListCtrl::DeleteColumns(bool all)
{
    const int column = all ? 0 : 1;
    // The index stays the same because the remaining columns move left after each deletion. The
    // loop ends at the first failure, when no column is left there; 1002 is only an upper bound.
    for (int i = 0; i < 1002 && DeleteColumn(column); ++i) {
    }
}

bool CRecordListCtrl::InsertRow(int index, CDataObject* record)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    item.iItem = index;
    item.pszText = const_cast<LPSTR>(record->GetAttrText(GetFirstColumnAttribute()));
    item.lParam = reinterpret_cast<LPARAM>(record);
    item.stateMask = LVIS_STATEIMAGEMASK | LVIS_SELECTED;
    // The filter tested is whichever is installed at the moment, so the state is right only while
    // the caller's filter is set, as in FillRecords. The macro moves the state into the image
    // bits: 1 becomes 0x1000.
    item.state = INDEXTOSTATEIMAGEMASK(UINT(InitialRowState(TestListRowFilter(record), GetMaxSelection())));
    return InsertItem(&item) == index;
}

void CRecordListCtrl::SetRowTexts(int row, CDataObject* record)
{
    const ColumnSet& set = GetColumnSet(m_currentSet);
    for (int k = 0; k < set.count; ++k)
        SetItemText(row, k + 1, record->GetAttrText(set.ids[k]));
}

CDataObject* CRecordListCtrl::GetRowRecord(int row) const
{
    return row >= 0 && row < GetItemCount() ? reinterpret_cast<CDataObject*>(GetItemData(row)) : nullptr;
}

void CRecordListCtrl::SelectColumnSet(int set)
{
    if (set == m_currentSet)
        return;
    // Set before the texts are read, since SetRowTexts takes its columns from m_currentSet.
    m_currentSet = set;
    DeleteColumns(false);
    const ColumnSet shown = GetColumnSet(set);
    for (int k = 0; k < shown.count; ++k)
        InsertAttributeColumn(k + 1, shown.ids[k]);
    for (int row = 0, n = GetItemCount(); row < n; ++row)
        if (CDataObject* record = GetRowRecord(row))
            SetRowTexts(row, record);
}

void CRecordListCtrl::SortByColumn(int column, BOOL ascending)
{
    const int attribute = GetColumnAttribute(m_currentSet, column);
    // A column without an attribute leaves the order as it is.
    if (attribute < 0)
        return;
    SortItems(CompareRows, static_cast<DWORD_PTR>(RowSortParameter(attribute, ascending != FALSE)));
}

void CRecordListCtrl::FillRecords(const std::vector<CDataObject*>& records, int maxChoice, ListRowFilter filter,
                                  int initialSet)
{
    // Filled unseen, then drawn whole: a list filled while its window opens
    // otherwise shows neither its header nor its rows until it is clicked.
    if (m_hWnd)
        SetRedraw(FALSE);
    SetMaxSelection(maxChoice);
    DeleteAllItems();
    DeleteColumns(true);
    InsertAttributeColumn(0, GetFirstColumnAttribute());
    // The filter is shared beyond this control, so it is in place only while the rows are inserted
    // and the previous one is put back.
    const ListRowFilter previous = SetListRowFilter(filter);
    int index = 0;
    for (CDataObject* record : records)
        InsertRow(index++, record);
    SetListRowFilter(previous);
    const int shown = SetShownAfterFill(m_currentSet, initialSet, HasCustomColumnSet());
    // The set to show is worked out from the old value first. Then -1 makes SelectColumnSet
    // rebuild even if the same set is wanted; otherwise it would return early and leave only the
    // first column.
    m_currentSet = -1;
    SelectColumnSet(shown);
    if (m_hWnd) {
        SetRedraw(TRUE);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

std::vector<CDataObject*> CRecordListCtrl::ChosenRecords() const
{
    std::vector<CDataObject*> out;
    for (int row : ChosenRows(CRecordRows(*this), IsMultipleChoice()))
        out.push_back(GetRowRecord(row));
    return out;
}

std::vector<CDataObject*> CRecordListCtrl::AllRecords() const
{
    std::vector<CDataObject*> out;
    for (int row = 0, n = GetItemCount(); row < n; ++row)
        out.push_back(GetRowRecord(row));
    return out;
}

void CRecordListCtrl::PresetRecords(const std::vector<CDataObject*>& records)
{
    // Only adds ticks; rows of records not named here keep their state.
    for (CDataObject* record : records) {
        const int row = FindItemByData(reinterpret_cast<LPARAM>(record));
        if (row >= 0)
            SetRowState(row, kRowChecked);
    }
}
