#include "commands/win/PersonnelDialogs.h"

#include "commands/win/RecruitDlg.h"
#include "commands/win/TradeDlg.h"

void RegisterPersonnelDialogs()
{
    RegisterRecruitDialogWindow();
    RegisterTradeDialogWindow();
}
