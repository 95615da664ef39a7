/*
 * Holds the decisions behind the court dialogs: which envoy goes, which house is named or how much
 * gold is sent, and whether the request can be made. A dialog looks up its fixed row by menu kind
 * and builds a choice object from the candidate lists, which are filtered on entry. Later
 * selections are accepted only from those filtered lists. The previews pass the current chance to
 * the message system before fetching the envoy's comment, and the travel text uses the first
 * candidate.
 */
#include "diplomacy/CourtDialogChoice.h"

#include "commands/BushouCommand.h"
#include "commands/OrderCodes.h"
#include "diplomacy/ChouteiPetitionCommands.h"
#include "diplomacy/ChouteiRequestCommands.h"
#include "diplomacy/ChouteiTraitorCommand.h"
#include "records/Daimyou.h"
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

// Rows are found by kind, so their order is free. The choice objects keep a reference to their
// row, which holds because these tables last for the whole program.
const CCourtDialogRow kCourtRows[] = {
    {1, ORDER_COURT_RANK, 95, "執行官位", "中止官位", "", 1249, 2180},
    {2, ORDER_EDICT, 58, "執行詔令", "中止詔令", "請選擇執行武將", 1251, 2190},
    {5, ORDER_PARDON, 119, "執行毀約", "中止毀約", "", 1257, 2220},
};

const CCourtPetitionRow kPetitionRows[] = {
    {3, ORDER_SUBJUGATION, 134, "執行討伐", "中止討伐", true, 1253, 2200},
    {4, ORDER_TRAITOR, 59, "執行亂臣", "中止亂臣", false, 1255, 2210},
    {6, ORDER_RECOMMEND, 130, "執行推薦", "中止推薦", false, 1259, 2230},
    {8, ORDER_SLANDER, 143, "執行讒言", "中止讒言", true, 1263, 2250},
};

// Appends the valid generals and then sorts, so the head of the list, which the travel time relies
// on, is the first by the diplomat key.
void CopyValidCourtEnvoys(const CBushouList& from, CBushouList& to)
{
    for (POSITION pos = from.GetHeadPosition(); pos;) {
        const CBushouHandle g = from.GetNext(pos);
        if (IsValidBushou(g))
            to.AddTail(g);
    }
    to.Sort(BushouDiplomatSortKey, 0, 1);
}

}  // namespace

const CCourtDialogRow* GetCourtDialogRow(int kind)
{
    for (const CCourtDialogRow& row : kCourtRows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// Also -1 when the general has no valid castle.
int GetCourtTravelMonths(CBushouHandle general, int orderCode)
{
    if (!IsValidBushou(general) || !IsValidShiro(general->GetCastle()))
        return -1;
    const int cost = GetTravelCost(general->GetCastle()->GetPosition(), GetCourtMapPoint());
    // The lower bound of 1 keeps a zero pace from dividing by zero.
    const int pace = std::max(1, GetOrderPace(orderCode));
    // Rounds up to whole months: cost 25 at pace 10 gives 34 / 10 = 3, while cost 20 gives 2.
    return (cost + pace - 1) / pace;
}

CCourtDialogChoice::CCourtDialogChoice(const CCourtDialogRow& row, const CBushouList& executors) : m_row(row)
{
    CopyValidCourtEnvoys(executors, m_executors);
    if (m_executors.GetCount() == 1)
        m_executor = m_executors.GetHead();
}

bool CCourtDialogChoice::SetExecutor(CBushouHandle general)
{
    // A refused general leaves the earlier choice in place.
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
        // The rank asked for is whichever vacant one the search returns at this moment; with none
        // vacant the level passed is 0.
        const CKaniHandle wanted = FindVacantKani();
        return GetRankRequestChance(m_executor, IsValidKani(wanted) ? wanted->GetLevel() : 0);
    }
    case 2: return GetEdictChance(m_executor);
    // Among the rows in the table this is kind 5, the pardon.
    default: return GetPardonChance(m_executor);
    }
}

bool CCourtDialogChoice::FormatPreview(CString& text) const
{
    if (!CanExecute())
        return false;
    // The variant is set from the chance before the text with the same number is fetched; keep the
    // two calls in this order.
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

// ---- the petitions naming another house

const CCourtPetitionRow* GetCourtPetitionRow(int kind)
{
    for (const CCourtPetitionRow& row : kPetitionRows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

CCourtPetitionChoice::CCourtPetitionChoice(const CCourtPetitionRow& row, const CBushouList& executors,
                                           const CDaimyouList& targets)
    : m_row(row)
{
    // Envoys are sorted but the houses keep the order they came in. A single house is not picked
    // in advance, unlike a single envoy.
    CopyValidCourtEnvoys(executors, m_executors);
    for (POSITION pos = targets.GetHeadPosition(); pos;) {
        const CDaimyouHandle d = targets.GetNext(pos);
        if (IsValidDaimyou(d))
            m_targets.AddTail(d);
    }
    if (m_executors.GetCount() == 1)
        m_executor = m_executors.GetHead();
}

bool CCourtPetitionChoice::SetExecutor(CBushouHandle general)
{
    if (!IsValidBushou(general) || !m_executors.FindPosition(general, nullptr, nullptr))
        return false;
    m_executor = general;
    return true;
}

void CCourtPetitionChoice::PickTarget(CDaimyouHandle daimyou)
{
    // Unlike SetExecutor, a bad pick drops the earlier target, so CanExecute turns false until a
    // house on offer is picked.
    m_target = IsValidDaimyou(daimyou) && m_targets.FindPosition(daimyou, nullptr, nullptr) ? daimyou
                                                                                            : CDaimyouHandle();
}

bool CCourtPetitionChoice::CanExecute() const { return IsValidBushou(m_executor) && IsValidDaimyou(m_target); }

int CCourtPetitionChoice::GetChance() const
{
    switch (m_row.kind) {
    case 3: return GetSubjugationChance(m_executor, m_target);
    case 4: return GetTraitorChance(m_executor, m_target);
    case 6: return GetRecommendChance(m_executor, m_target);
    // Among the petition rows this is kind 8, the slander.
    default: return GetSlanderChance(m_executor, m_target);
    }
}

bool CCourtPetitionChoice::FormatPreview(CString& text) const
{
    if (!CanExecute())
        return false;
    SetMessageVariant(m_row.previewMessage, GetChance());
    text = GetMessageText(m_row.previewMessage, 3, m_executor, m_executor->GetLordBushou(), m_target->GetGeneral());
    return true;
}

void CCourtPetitionChoice::FormatTravelTime(CString& text) const
{
    const int months = m_executors.IsEmpty() ? -1 : GetCourtTravelMonths(m_executors.GetHead(), m_row.orderCode);
    if (months < 0)
        text.Empty();
    else
        FormatMonthsText(text, months);
}

void CCourtPetitionChoice::FormatTargetName(CString& text) const
{
    if (IsValidDaimyou(m_target))
        text = m_target->GetClanName();
    else
        text.Empty();
}

// Drops both selections but keeps the candidate lists, so the same object can take a new choice.
void CCourtPetitionChoice::Clear()
{
    m_executor = CBushouHandle();
    m_target = CDaimyouHandle();
}

// ---- the tribute

CTributeChoice::CTributeChoice(const CBushouList& executors, int gold)
    : m_gold(std::max(0, gold)), m_maximum(std::min<int>(kTributeCap, std::max(0, gold))), m_position(m_maximum)
{
    // The amount starts at the maximum: with 25000 gold it is 10000 and 15000 stays behind. Zero
    // or negative gold makes both the maximum and the position 0.
    CopyValidCourtEnvoys(executors, m_executors);
    if (m_executors.GetCount() == 1) {
        m_executor = m_executors.GetHead();
        // Makes the first TakePreview call return false although an envoy is already chosen.
        m_comment = false;
    }
}

bool CTributeChoice::SetExecutor(CBushouHandle general)
{
    if (!IsValidBushou(general) || !m_executors.FindPosition(general, nullptr, nullptr))
        return false;
    m_executor = general;
    return true;
}

// The maximum is applied last, so a castle without gold keeps position 0 even though the minimum
// is 1.
void CTributeChoice::SetPosition(int amount) { m_position = std::min(m_maximum, std::max(GetMinimum(), amount)); }

int CTributeChoice::GetAmount() const
{
    // Gives 0 without an envoy or without gold, which is below the minimum, so CanExecute needs no
    // test of its own for either case.
    return IsValidBushou(m_executor) && m_maximum >= GetMinimum() ? m_position : 0;
}

bool CTributeChoice::CanExecute() const { return GetAmount() >= GetMinimum(); }

bool CTributeChoice::TakePreview(CString& text)
{
    // This test comes first so that calls without an envoy do not use up the one skipped comment.
    if (!IsValidBushou(m_executor))
        return false;
    if (!m_comment) {
        m_comment = true;
        return false;
    }
    // Reads the slider position directly, so the comment follows the slider as it moves.
    SetMessageVariant(kTributeOrderComment, GetTributeChance(m_executor, m_position));
    text = GetMessageText(kTributeOrderComment, 2, m_executor, m_executor->GetLordBushou());
    return true;
}

void CTributeChoice::FormatTravelTime(CString& text) const
{
    const int months = m_executors.IsEmpty() ? -1 : GetCourtTravelMonths(m_executors.GetHead(), ORDER_TRIBUTE);
    if (months < 0)
        text.Empty();
    else
        FormatMonthsText(text, months);
}
