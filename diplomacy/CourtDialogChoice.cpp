#include "diplomacy/CourtDialogChoice.h"

#include "commands/BushouCommand.h"
#include "commands/OrderCodes.h"
#include "diplomacy/ChouteiRequestCommands.h"
#include "diplomacy/PlotDialogChoice.h"
#include "map/MapPoints.h"
#include "messages/MessageManager.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/DisplayStrings.h"
#include "world/Validity.h"

#include <algorithm>

namespace {

const CCourtDialogRow kCourtRows[] = {
    {1, ORDER_COURT_RANK, 95, "執行官位", "中止官位", "", 1249, 2180},
    {2, ORDER_EDICT, 58, "執行詔令", "中止詔令", "請選擇執行武將", 1251, 2190},
    {5, ORDER_PARDON, 119, "執行毀約", "中止毀約", "", 1257, 2220},
};

}  // namespace

const CCourtDialogRow* GetCourtDialogRow(int kind)
{
    for (const CCourtDialogRow& row : kCourtRows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

int GetCourtTravelMonths(CBushouHandle general, int orderCode)
{
    if (!IsValidBushou(general) || !IsValidShiro(general->GetCastle()))
        return -1;
    const int cost = GetTravelCost(general->GetCastle()->GetPosition(), GetCourtMapPoint());
    const int pace = std::max(1, GetOrderPace(orderCode));
    return (cost + pace - 1) / pace;
}

CCourtDialogChoice::CCourtDialogChoice(const CCourtDialogRow& row, const CBushouList& executors) : m_row(row)
{
    for (POSITION pos = executors.GetHeadPosition(); pos;) {
        const CBushouHandle g = executors.GetNext(pos);
        if (IsValidBushou(g))
            m_executors.AddTail(g);
    }
    m_executors.Sort(BushouDiplomatSortKey, 0, 1);
    if (m_executors.GetCount() == 1)
        m_executor = m_executors.GetHead();
}

bool CCourtDialogChoice::SetExecutor(CBushouHandle general)
{
    if (!IsValidBushou(general) || !m_executors.FindPosition(general, nullptr, nullptr))
        return false;
    m_executor = general;
    return true;
}

bool CCourtDialogChoice::CanExecute() const { return IsValidBushou(m_executor) != 0; }

int CCourtDialogChoice::GetChance() const
{
    switch (m_row.kind) {
    case 1: {
        const CKaniHandle wanted = FindVacantKani();
        return GetRankRequestChance(m_executor, IsValidKani(wanted) ? wanted->GetLevel() : 0);
    }
    case 2: return GetEdictChance(m_executor);
    default: return GetPardonChance(m_executor);
    }
}

bool CCourtDialogChoice::FormatPreview(CString& text) const
{
    if (!CanExecute())
        return false;
    SetMessageVariant(m_row.commentMessage, GetChance());
    text = GetMessageText(m_row.commentMessage, 2, m_executor, m_executor->GetLordBushou());
    return true;
}

void CCourtDialogChoice::FormatTravelTime(CString& text) const
{
    const int months = m_executors.IsEmpty() ? -1 : GetCourtTravelMonths(m_executors.GetHead(), m_row.orderCode);
    if (months < 0)
        text.Empty();
    else
        FormatMonthsText(text, months);
}
