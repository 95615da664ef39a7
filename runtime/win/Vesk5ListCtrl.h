#pragma once
// The list of records the player views and picks from: a report list drawn
// row by row by the game, columns from column sets of record attributes,
// rows sorted by a click on a column, and up to a given number of rows
// chosen by check marks (state images 1 unchecked, 2 checked, 3 shown but
// not choosable) with clicks, Shift, drags, Space and Ctrl+A.
#include "platform/win/AfxWin.h"
#include "platform/win/ListCtrl.h"
#include "runtime/RecordListLogic.h"

#include <string>
#include <vector>

class CVesk5ListCtrl : public CListCtrl {
    DECLARE_DYNCREATE(CVesk5ListCtrl)
public:
    CVesk5ListCtrl();

    // The colours of every list control made afterwards; none puts the
    // built-in ones back.
    static void SetListCtrlDefaults(const RecordListColours* colours);
    // The shared state images: bitmap 151 with a magenta mask when the
    // program has it, else drawn here.
    static CImageList* GetStateImages();

    // Above 1: multiple-choice mode.
    void SetMaxSelection(int n);
    int GetMaxSelection() const { return m_maxChoice; }
    bool IsMultipleChoice() const { return m_maxChoice > 1; }
    // Single-choice: the selected rows; multiple-choice: the checked rows.
    int GetSelectedCount() const;
    BOOL SetCustomColumnSet(const uint8_t* ids, int count, const char* caption);
    // The set of the index (255: the custom set) in a buffer shared by all
    // list controls; an unknown index leaves the buffer as it was.
    const ColumnSet& GetColumnSet(int index);
    int GetFirstColumnAttribute();
    int GetColumnAttribute(int set, int position);
    void CheckAll();
    void UncheckAll();

    // The row's state image (0 none).
    int GetRowState(int row) const;
    void SetRowState(int row, int state);
    int GetAnchorRow() const { return m_anchor; }
    bool IsDraggingRows() const { return m_dragging != 0; }
    const RecordListColours& GetColours() const { return m_colours; }

    // Supplied by the concrete lists.
    virtual void SelectColumnSet(int set);
    virtual ColumnSetTable GetColumnSetTable();
    virtual void SortByColumn(int column, BOOL reverse);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    // A refused choice: one beep.
    virtual void Refuse();
    void ApplyMode(ChoiceMode mode);
    void RepaintFocusAndSelection();

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    RecordListColours m_colours;
    int m_maxChoice = 0;
    CRect m_client = CRect(0, 0, 0, 0);
    BOOL m_sortReverse = FALSE;
    int m_lastSortColumn = -1;
    BOOL m_fullRowHighlight = TRUE;
    int m_anchor = -1;
    BOOL m_dragging = FALSE;
    std::vector<uint8_t> m_customIds;
    std::string m_customCaption;
};
