/*
 * Runs a modal one-choice list over the offered generals and hands back the first valid one
 * picked; chosen is written only on success, so on false the caller's earlier value stands.
 */
#include "dialogs/win/OneBushouChoice.h"

#include "dialogs/win/RecordListDlgs.h"
#include "world/Validity.h"

bool ChooseOneBushou(CWnd* parent, const CBushouList& offer, const CListColumnTab* tab, const char* prompt,
                     CBushouHandle& chosen)
{
    CBushouListDlg dlg(offer, 1, parent);
    if (tab)
        dlg.SetCustomColumnSet(tab->ids, tab->count, tab->name);
    if (prompt && prompt[0])
        dlg.SetPrompt(prompt, FALSE);
    if (dlg.DoModal() != IDOK)
        return false;
    CBushouList picked;
    dlg.GetSelection(picked);
    for (POSITION pos = picked.GetHeadPosition(); pos;) {
        const CBushouHandle g = picked.GetNext(pos);
        if (IsValidBushou(g)) {
            chosen = g;
            return true;
        }
    }
    return false;
}
