/*
 * Gathers the registration of the domestic windows into one call and gives those windows a modal
 * generals picker and a tooltip lookup, which share no state.
 */
#include "domestic/win/DomesticDialogs.h"

#include "dialogs/win/RecordListDlgs.h"
#include "domestic/NaiseiPlanEdit.h"
#include "domestic/win/NaiseiInfoDlg.h"
#include "domestic/win/NaiseiPlanDlg.h"
#include "domestic/win/NaiseiUnitDlgs.h"
#include "messages/MessageManager.h"

void RegisterDomesticDialogs()
{
    RegisterNaiseiPlanDialogWindow();
    RegisterNaiseiInfoWindow();
    RegisterNaiseiUnitWindows();
}

bool PickDomesticGenerals(CWnd* parent, const uint8_t* columns, int columnCount, const CBushouList& offered,
                          int maxChoices, const char* prompt, const char* caption, const CBushouList& preselected,
                          CBushouList& chosen)
{
    CBushouListDlg dlg(offered, maxChoices, parent);
    dlg.SetCustomColumnSet(columns, columnCount, caption);
    dlg.SetPrompt(prompt, FALSE);
    dlg.SetSelection(preselected);
    // On cancel the function leaves before GetSelection, so the caller's chosen list keeps what it
    // held.
    if (dlg.DoModal() != IDOK)
        return false;
    dlg.GetSelection(chosen);
    return true;
}

int ShowToolTipMessage(int message, CString& text)
{
    // Message 0 skips the lookup and empties the text; the result is TRUE even then.
    text = message ? GetMessageText(static_cast<uint32_t>(message), 0) : "";
    return TRUE;
}
