// Stand-in until this group of month updates is written.
#include "shell/MonthChange.h"

void CMonthChangeProcess::UpdateCirculation() {}
void CMonthChangeProcess::DoReligiousUprising() {}
void CMonthChangeProcess::DoForeignTrade() {}
