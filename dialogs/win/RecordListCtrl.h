#pragma once
// The list control of one record kind: its columns come from the kind's
// attribute table, one column set is shown at a time, each row holds a
// record (the row's item data), texts are read when a row is inserted or the
// set changes, and a click on a column header sorts by that column's
// attribute. The typed layer converts between rows and the kind's handles.
#include "dialogs/RecordColumns.h"
#include "runtime/DataObject.h"
#include "runtime/win/Vesk5ListCtrl.h"

#include <type_traits>
#include <utility>
#include <vector>

class CRecordListCtrl : public CVesk5ListCtrl {
public:
    explicit CRecordListCtrl(ListKind kind);
    ~CRecordListCtrl() override;

    ColumnSetTable GetColumnSetTable() override;
    void SelectColumnSet(int set) override;
    void SortByColumn(int column, BOOL ascending) override;

    // State images as wide as the maximum needs (none to speak of for a
    // single choice), and the limit.
    void SetMaxSelection(int maxChoice);
    bool HasCustomColumnSet() const { return !m_customIds.empty(); }
    ListKind GetKind() const { return m_kind; }

    // True when the row landed at that index.
    bool InsertRow(int index, CDataObject* record);
    void SetRowTexts(int row, CDataObject* record);
    CDataObject* GetRowRecord(int row) const;
    void InsertAttributeColumn(int position, int attribute);
    // Every column, or every column but the first.
    void DeleteColumns(bool all);

    // Rebuilds the rows from the records; the column set shown before stays.
    void FillRecords(const std::vector<CDataObject*>& records, int maxChoice, ListRowFilter filter, int initialSet);
    // In row order.
    std::vector<CDataObject*> ChosenRecords() const;
    std::vector<CDataObject*> AllRecords() const;
    // Ticks the rows of these records; one without a row is skipped.
    void PresetRecords(const std::vector<CDataObject*>& records);

private:
    ListKind m_kind;
    int m_currentSet = -1;
    CImageList* m_stateImages = nullptr;
};

// The rows as one kind's handles and handle lists.
template <class H, class List>
class TRecordListCtrl : public CRecordListCtrl {
public:
    using Record = std::remove_pointer_t<decltype(std::declval<H>().Get())>;

    explicit TRecordListCtrl(ListKind kind) : CRecordListCtrl(kind) {}

    void Fill(const List& records, int maxChoice, ListRowFilter filter, int initialSet)
    {
        FillRecords(ToRecords(records), maxChoice, filter, initialSet);
    }
    int GetChosen(List& out) const { return ToList(ChosenRecords(), out); }
    int GetAllRows(List& out) const { return ToList(AllRecords(), out); }
    // Positions that do not hold a valid record are skipped.
    void PresetChecks(const List& records) { PresetRecords(ToRecords(records)); }
    H GetRowHandle(int row) const
    {
        CDataObject* record = GetRowRecord(row);
        return record ? H(static_cast<Record*>(record)) : H();
    }

    static std::vector<CDataObject*> ToRecords(const List& list)
    {
        std::vector<CDataObject*> out;
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            H h = list.GetNext(pos);
            if (IsValidHandle(h))
                out.push_back(h.Get());
        }
        return out;
    }
    static int ToList(const std::vector<CDataObject*>& records, List& out)
    {
        out.RemoveAll();
        for (CDataObject* r : records)
            out.AddTail(H(static_cast<Record*>(r)));
        return static_cast<int>(out.GetCount());
    }
};
