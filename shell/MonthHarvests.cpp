// Stand-in until this group of month updates is written.
#include "shell/MonthChange.h"

void CMonthChangeProcess::DoPoorHarvests() {}
void CMonthChangeProcess::DoGoodHarvests() {}
void CMonthChangeProcess::DoSeasonReset() {}
void CMonthChangeProcess::PlaceMerchants() {}
