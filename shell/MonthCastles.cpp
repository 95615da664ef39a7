// Stand-in until this group of month updates is written.
#include "shell/MonthChange.h"

void CMonthChangeProcess::UpdateCastle(CShiroHandle castle) { (void)castle; }
void CMonthChangeProcess::DoCastleDefections() {}
