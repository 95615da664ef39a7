/*
 * Holds the rules of a list dialog that need no window: how rows are ordered, which column set
 * appears, how rows start out and count as chosen, and where the dialog and its parts lie. The
 * sort parameter is packed by one function and unpacked by the comparison, so the two must agree
 * on its bits. Rectangles for the screen go through one axis-fitting helper, applied once across
 * and once down.
 */
#include "dialogs/ListDlgRules.h"

#include "runtime/DataObject.h"

#include <cstring>
#include <string>

namespace {
// As an attribute value this marks a field without a number, and the comparison then goes by text.
const int32_t kNoNumber = 0x7fffffff;

bool HoldsRecord(const CDataObject* record) { return record && record->IsValid(); }

// Fits one axis [lo, hi) into [0, extent).
void FitAxis(LONG& lo, LONG& hi, LONG extent)
{
    // Only a span longer than the extent is cut; otherwise it is shifted and keeps its length, so
    // [-5, 20) becomes [0, 25).
    if (hi - lo > extent) {
        lo = 0;
        hi = extent;
    } else if (lo < 0) {
        hi -= lo;
        lo = 0;
    } else if (hi > extent) {
        lo -= hi - extent;
        hi = extent;
    }
}
}  // namespace

int32_t RowSortParameter(int attribute, bool ascending)
{
    // The attribute fills the low 16 bits and the direction bit 16: attribute 5 ascending is
    // 0x10005.
    return static_cast<int32_t>((ascending ? 1u : 0u) << 16 | (static_cast<uint32_t>(attribute) & 0xFFFFu));
}

int CompareRecordRows(const CDataObject* first, const CDataObject* second, int32_t parameter)
{
    const int attribute = static_cast<int>(static_cast<uint32_t>(parameter) & 0xFFFFu);
    const bool ascending = (static_cast<uint32_t>(parameter) >> 16) != 0;
    // A missing or invalid record counts as 0, or as an empty text in the text comparison.
    const int32_t a = HoldsRecord(first) ? first->GetAttrValue(attribute) : 0;
    const int32_t b = HoldsRecord(second) ? second->GetAttrValue(attribute) : 0;
    int order;
    if (a == kNoNumber || b == kNoNumber) {
        // The texts share one buffer: keep the first before asking for the second.
        const std::string textA = HoldsRecord(first) ? first->GetAttrText(attribute) : "";
        const char* textB = HoldsRecord(second) ? second->GetAttrText(attribute) : "";
        order = std::strcmp(textA.c_str(), textB);
    } else {
        // Compared, not subtracted: a difference of two large values would overflow.
        order = a < b ? -1 : (a > b ? 1 : 0);
    }
    if (order == 0)
        return 0;
    // Descending order only flips the sign; equal rows have already returned 0 in either
    // direction.
    return (order > 0) == ascending ? 1 : -1;
}

int SetShownAfterFill(int currentSet, int requestedSet, bool hasCustomSet)
{
    // -1 stands for no set. A set already on show wins over the requested one, so refilling the
    // list does not change it.
    if (currentSet != -1)
        return currentSet;
    if (requestedSet != -1)
        return requestedSet;
    return hasCustomSet ? kCustomColumnSet : 0;
}

int InitialRowState(bool refused, int maxChoice)
{
    if (refused)
        return kRowLocked;
    return maxChoice > 1 ? kRowUnchecked : kRowNoImage;
}

std::vector<int> ChosenRows(const CChoiceRows& rows, bool multipleChoice)
{
    std::vector<int> chosen;
    for (int i = 0; i < rows.GetRowCount(); ++i) {
        const int state = rows.GetRowState(i);
        // With multiple choice the check mark decides and the selection is ignored; otherwise the
        // selected row counts unless it is locked.
        if (multipleChoice ? state == kRowChecked : rows.IsRowSelected(i) && state != kRowLocked)
            chosen.push_back(i);
    }
    return chosen;
}

CRect FitRectToScreen(const CRect& rect, const CSize& screen)
{
    CRect r = rect;
    FitAxis(r.left, r.right, screen.cx);
    FitAxis(r.top, r.bottom, screen.cy);
    return r;
}

CRect SavedListRect(const CPoint& centre, const CSize& size, const CSize& screen)
{
    // A size without area gives an empty rectangle, which is not moved onto the screen.
    if (size.cx <= 0 || size.cy <= 0)
        return CRect(0, 0, 0, 0);
    const CPoint topLeft(centre.x - size.cx / 2, centre.y - size.cy / 2);
    return FitRectToScreen(CRect(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy), screen);
}

ListDlgLayout LayOutListDlg(const CRect& client, bool titleStrip, bool hasPrompt, bool multipleChoice)
{
    ListDlgLayout out;
    CRect r = client;
    // The strip's 24 are taken off the bottom before the margin, so the buttons below move up with
    // it.
    if (titleStrip)
        r.bottom -= 24;
    r.DeflateRect(8, 8);
    if (hasPrompt) {
        out.prompt = CRect(r.left, r.top, r.right, r.top + 16);
        r.top += 24;
    }
    if (multipleChoice) {
        const int top = r.bottom - 24;
        out.cancel = CRect(r.right - 48, top, r.right, r.bottom);
        out.ok = CRect(out.cancel.left - 8 - 48, top, out.cancel.left - 8, r.bottom);
        out.selectAll = CRect(r.left, top, r.left + 24, r.bottom);
        out.clearAll = CRect(out.selectAll.right + 8, top, out.selectAll.right + 32, r.bottom);
        // Takes off the button height of 24 and a gap of 8. In a 400 by 300 client without strip
        // or prompt, the buttons start at 268 and the tabs end at 260.
        r.bottom -= 32;
    }
    out.tabs = r;
    return out;
}
