#include "domestic/win/DomesticDialogs.h"

#include "domestic/NaiseiPlanEdit.h"
#include "domestic/win/NaiseiInfoDlg.h"
#include "domestic/win/NaiseiPlanDlg.h"
#include "domestic/win/NaiseiUnitDlgs.h"

void RegisterDomesticDialogs()
{
    RegisterNaiseiPlanDialogWindow();
    RegisterNaiseiInfoWindow();
    RegisterNaiseiUnitWindows();
}
