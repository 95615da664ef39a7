// Stand-in until the month change's process is written.
#include "shell/MonthChange.h"

#include "platform/core/String.h"

CMonthChangeProcess::CMonthChangeProcess(CProcess* parent) : CMonthChangeBase(parent) {}
CMonthChangeProcess::~CMonthChangeProcess() = default;
void CMonthChangeProcess::Step() { SwitchTo(GetParent(), false); }
void CMonthChangeProcess::OnNotify(int32_t code, int32_t a, int32_t b)
{
    (void)a;
    (void)b;
    if (code == kAnimationFinishedNotice)
        m_animationFinished = 1;
}
void CMonthChangeProcess::KillOldBushou() {}
void CMonthChangeProcess::KillOldHime() {}
void CMonthChangeProcess::FeedCorps() {}
void CMonthChangeProcess::DisbandEmptyCorps() {}
void CMonthChangeProcess::DoHeavySnow() {}
void CMonthChangeProcess::DoSnowThaw() {}
int CMonthChangeProcess::DoTyphoon() { return 0; }
void CMonthChangeProcess::DoFloods() {}
void CMonthChangeProcess::StartOfMonth() {}
void CMonthChangeProcess::AdvanceCalendar() {}
void CMonthChangeProcess::WaitForTyphoon() {}
void CMonthChangeProcess::NextCastle() {}
void CMonthChangeProcess::Finish() {}
void RegisterMonthChange() {}
