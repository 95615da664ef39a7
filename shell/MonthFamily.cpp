// Stand-in until this group of month updates is written.
#include "shell/MonthChange.h"

void CMonthChangeProcess::ComeOfAge() {}
void CMonthChangeProcess::PrincessesYear() {}
void CMonthChangeProcess::BearChildren() {}
