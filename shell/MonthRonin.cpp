// Stand-in until this group of month updates is written.
#include "shell/MonthChange.h"

void CMonthChangeProcess::MoveRonin() {}
void CMonthChangeProcess::RecruitRonin() {}
