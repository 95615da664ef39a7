#pragma once
// The window-free rules of the list dialogs: how two rows compare when a
// column is sorted, which column set a refill shows, a new row's state, which
// rows are chosen, where a modal list reopens and where its controls go.
#include "platform/core/Geometry.h"
#include "runtime/RecordListLogic.h"

#include <cstdint>
#include <vector>

class CDataObject;

// The sort callback's parameter: the attribute in the low half, the
// direction in the high half.
int32_t RowSortParameter(int attribute, bool ascending);
// -1, 0 or 1. Values compare as numbers; when either record has no number
// for the attribute (0x7fffffff) their texts compare bytewise. An invalid
// record counts as value 0 and empty text. The first sort of a column
// (not ascending) puts the largest first.
int CompareRecordRows(const CDataObject* first, const CDataObject* second, int32_t parameter);

// The set a fill shows: the one shown before it, else the requested one,
// else (-1) the custom set when there is one, else set 0.
int SetShownAfterFill(int currentSet, int requestedSet, bool hasCustomSet);
// A new row: locked when the row filter refused its record, else an
// unchecked box with multiple choice, else no image.
int InitialRowState(bool refused, int maxChoice);
// The chosen rows in row order: with multiple choice the checked ones, else
// the selected ones that are not locked.
std::vector<int> ChosenRows(const CChoiceRows& rows, bool multipleChoice);

// A rectangle moved into the screen, axis by axis: one wider than the
// screen spans it, else one past the left (top) edge moves right (down),
// else one past the right (bottom) edge moves left (up).
CRect FitRectToScreen(const CRect& rect, const CSize& screen);
// The rectangle a modal list reopens in: the saved size centred on the
// saved point and fitted to the screen; empty when no size was saved.
CRect SavedListRect(const CPoint& centre, const CSize& size, const CSize& screen);

// Where the list dialog's controls go in its client rectangle, before the
// title strip's shift. The list takes the tab control's display area.
struct ListDlgLayout {
    CRect prompt = CRect(0, 0, 0, 0);
    CRect ok = CRect(0, 0, 0, 0);
    CRect cancel = CRect(0, 0, 0, 0);
    CRect selectAll = CRect(0, 0, 0, 0);
    CRect clearAll = CRect(0, 0, 0, 0);
    CRect tabs = CRect(0, 0, 0, 0);
};
ListDlgLayout LayOutListDlg(const CRect& client, bool titleStrip, bool hasPrompt, bool multipleChoice);
