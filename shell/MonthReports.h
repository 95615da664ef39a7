#pragma once
// How the monthly updates word their reports: a text of the main message file
// with the records bound in order, shown by the month change with display
// type 58, plain or with a face.

#include "messages/MessageManager.h"
#include "world/GameProcess.h"

enum { kMonthReportType = 58 };

template <class... H>
void MonthReport(CGameProcess& process, uint32_t id, H... records)
{
    process.ShowMessage(GetMessageText(id, static_cast<int>(sizeof...(H)), records...), kMonthReportType);
}

template <class... H>
void MonthFaceReport(CGameProcess& process, CBushouHandle face, uint32_t id, H... records)
{
    process.ShowBushouMessage(face, GetMessageText(id, static_cast<int>(sizeof...(H)), records...),
                              kMonthReportType);
}
