/*
 * Gathers the registration of the move, recruit, reward, trade, family and exile windows into one
 * call, so a caller needs this one header instead of six.
 */
#include "commands/win/PersonnelDialogs.h"

#include "commands/win/ExileNamingDlgs.h"
#include "commands/win/FamilyDlgs.h"
#include "commands/win/MoveBushouDlg.h"
#include "commands/win/RecruitDlg.h"
#include "commands/win/RewardDlg.h"
#include "commands/win/TradeDlg.h"

void RegisterPersonnelDialogs()
{
    RegisterMoveBushouDialogWindow();
    RegisterRecruitDialogWindow();
    RegisterRewardDialogWindow();
    RegisterTradeDialogWindow();
    RegisterFamilyDialogWindows();
    RegisterExileNamingDialogWindows();
}
