/*
 * Holds the state behind a plot dialog: who goes, which castle is the target and, except for the
 * ruse, which general there. The constructor copies the valid candidates, and the setters accept a
 * pick only if it is on offer. The castle has to be picked before the target general, because the
 * generals offered are drawn from it. From these picks come the chance, the preview text, the
 * travel time and finally the CPlotChoice for the command. A table with one row per kind supplies
 * the differences between plots.
 */
#include "diplomacy/PlotDialogChoice.h"

#include "commands/BushouCommand.h"
#include "commands/OrderCodes.h"
#include "diplomacy/AssassinateCommand.h"
#include "diplomacy/BouryakuBetrayalCommand.h"
#include "diplomacy/BouryakuRumourCommand.h"
#include "diplomacy/BouryakuRuseCommand.h"
#include "diplomacy/BouryakuSwayCommand.h"
#include "messages/MessageManager.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/DisplayStrings.h"
#include "world/Validity.h"

#include <algorithm>

namespace {

enum : int32_t { kPlotSortLoyalty = 12, kPlotSortStatus = 7 };

// Rows stand in kind order, as the lookup uses kind minus one; moving a row would give a plot
// another's texts and order code.
const CPlotDialogRow kPlotRows[kPlotKinds] = {
    {115, "執行內應", "中止內應", 2050, ORDER_BETRAYAL, 9069, false, true, kPlotSortLoyalty},
    {114, "執行策反", "中止策反", 2060, ORDER_INCITE, 9071, false, true, kPlotSortLoyalty},
    {117, "執行謠言", "中止謠言", 2070, ORDER_RUMOUR, 9073, false, true, kPlotSortLoyalty},
    {77, "執行變心", "中止變心", 2080, ORDER_DEFECT, 9075, false, true, kPlotSortLoyalty},
    {50, "執行暗殺", "中止暗殺", 2090, ORDER_ASSASSINATE, 9077, false, false, kPlotSortStatus},
    {106, "執行施計", "中止施計", 2100, ORDER_RUSE, 9079, true, false, kPlotSortStatus},
};

}  // namespace

const CPlotDialogRow& GetPlotDialogRow(int kind)
{
    // An unknown kind gets the assassination row, matching the constructor, which turns such a
    // kind into 5.
    return kind >= 1 && kind <= kPlotKinds ? kPlotRows[kind - 1] : kPlotRows[4];
}

int32_t BushouPlotterSortKey(CBushouHandle g, int32_t)
{
    // Doubling leaves room for the ninja to break ties without outweighing intelligence: 80 with a
    // ninja gives 161, above 160 without one but below the 162 of a general with 81.
    return g->GetIntelligence() * 2 + (g->HasNinja() ? 1 : 0);
}

int32_t BushouDiplomatSortKey(CBushouHandle g, int32_t)
{
    // The same scheme with politics: the diplomacy skill decides only between equals.
    return g->GetPolitics() * 2 + (g->HasDiplomacySkill() ? 1 : 0);
}

int GetPlotTravelMonths(CBushouHandle general, const CMapPoint& to, int orderCode)
{
    // -1 stands for a journey that cannot be reckoned; FormatPlotTravelTime turns it into an empty
    // text.
    if (!IsValidBushou(general) || !to.IsValid())
        return -1;
    const CShiroHandle home = general->GetCastle();
    if (!IsValidShiro(home))
        return -1;
    // The plot runs once he has been there and back.
    const int cost = GetTravelCost(home->GetPosition(), to);
    // A pace below 1 is raised to 1, which keeps the division below from dividing by zero.
    const int pace = std::max(1, GetOrderPace(orderCode));
    // Rounds up, so a part month counts as a whole one: cost 7 at pace 3 gives (7 + 2) / 3 = 3
    // months.
    return (cost + pace - 1) / pace;
}

void FormatPlotTravelTime(CString& text, CBushouHandle general, const CMapPoint& to, int orderCode)
{
    const int months = GetPlotTravelMonths(general, to, orderCode);
    if (months < 0)
        text.Empty();
    else
        FormatMonthsText(text, months);
}

CPlotDialogChoice::CPlotDialogChoice(int kind, const CBushouList& executors, const CShiroList& targets)
    : m_kind(kind >= 1 && kind <= kPlotKinds ? kind : 5)
{
    for (POSITION pos = executors.GetHeadPosition(); pos;) {
        const CBushouHandle g = executors.GetNext(pos);
        if (IsValidBushou(g))
            m_executors.AddTail(g);
    }
    for (POSITION pos = targets.GetHeadPosition(); pos;) {
        const CShiroHandle c = targets.GetNext(pos);
        if (IsValidShiro(c))
            m_targets.AddTail(c);
    }
    m_executors.Sort(BushouPlotterSortKey, 0, 1);
    // A sole candidate is selected at once, so the player need not pick him.
    if (m_executors.GetCount() == 1)
        m_executor = m_executors.GetHead();
}

bool CPlotDialogChoice::SetExecutor(CBushouHandle general)
{
    // A refused pick leaves the earlier one standing, and the same holds in the other setters.
    if (!IsValidBushou(general) || !m_executors.FindPosition(general, nullptr, nullptr))
        return false;
    m_executor = general;
    return true;
}

bool CPlotDialogChoice::PickCastle(CShiroHandle castle)
{
    if (!IsValidShiro(castle) || !m_targets.FindPosition(castle, nullptr, nullptr))
        return false;
    m_targetShiro = castle;
    // A target chosen at another castle would send the plotter to the wrong
    // place: he is kept only while he serves in the castle picked.
    if (IsValidBushou(m_targetBushou) && !m_targetBushou->GetCastle().IsEqual(castle))
        m_targetBushou = CBushouHandle();
    return true;
}

void CPlotDialogChoice::GetTargetGenerals(CShiroHandle castle, CBushouList& offered) const
{
    // Emptied first, so a ruse or an invalid castle gives an empty list rather than a previous
    // one.
    offered.RemoveAll();
    if (IsCastleOnly() || !IsValidShiro(castle))
        return;
    castle->GetGenerals(offered);
    if (GetRow().removesHead && !offered.IsEmpty()) {
        // Looks at the first entry in the order GetGenerals left it, so this must happen before
        // the sort below moves the generals about.
        const CBushouHandle lord = offered.GetHead();
        if (IsValidBushou(lord) && lord->IsDaimyou())
            offered.RemoveHead();
    }
    offered.Sort(BushouAttrSortKey, GetRow().sortAttribute, 0);
}

bool CPlotDialogChoice::SetTargetBushou(CBushouHandle general)
{
    if (IsCastleOnly() || !IsValidBushou(general))
        return false;
    // The offer is rebuilt from the picked castle on each call; while no castle is picked it is
    // empty and every general is refused.
    CBushouList offered;
    GetTargetGenerals(m_targetShiro, offered);
    if (!offered.FindPosition(general, nullptr, nullptr))
        return false;
    m_targetBushou = general;
    return true;
}

bool CPlotDialogChoice::CanExecute() const
{
    if (!IsValidBushou(m_executor) || !IsValidShiro(m_targetShiro))
        return false;
    return IsCastleOnly() || IsValidBushou(m_targetBushou);
}

int CPlotDialogChoice::GetChance() const
{
    switch (m_kind) {
    // Betrayal alone is clamped here, to 0 through 101: -5 becomes 0 and 130 becomes 101.
    case 1: return std::min(101, std::max(0, GetBetrayalChance(m_executor, m_targetBushou)));
    case 2: return GetInciteChance(m_executor, m_targetBushou);
    case 3: return GetRumourChance(m_executor, m_targetBushou);
    case 4: return GetSwayChance(m_executor, m_targetBushou);
    case 6: return GetRuseChance(m_executor, m_targetShiro);
    // Serves kind 5, the one kind left, since the constructor lets no other number through.
    default: return GetAssassinateChance(m_executor, m_targetBushou);
    }
}

bool CPlotDialogChoice::FormatPreview(CString& text) const
{
    // This also guards the executor and target used below, which are dereferenced or passed on
    // without further tests.
    if (!CanExecute())
        return false;
    const uint32_t id = GetRow().previewMessage;
    // The variant is set from the chance before the text is fetched, so that the message matches
    // the odds.
    SetMessageVariant(id, GetChance());
    const CBushouHandle head = m_executor->GetLordBushou();
    if (IsCastleOnly())
        text = GetMessageText(id, 3, m_executor, head, m_targetShiro);
    else
        text = GetMessageText(id, 3, m_executor, head, m_targetBushou);
    return true;
}

void CPlotDialogChoice::FormatTravelTime(CString& text) const
{
    // The candidates all serve in the command castle: the first stands for them.
    const CBushouHandle first = m_executors.IsEmpty() ? CBushouHandle() : m_executors.GetHead();
    // The time is shown before an executor is picked, but not until the target is complete: the
    // castle for a ruse, castle and general for the others.
    if (!IsValidBushou(first) || !IsValidShiro(m_targetShiro) || (!IsCastleOnly() && !IsValidBushou(m_targetBushou))) {
        text.Empty();
        return;
    }
    FormatPlotTravelTime(text, first, m_targetShiro->GetPosition(), GetRow().orderCode);
}

void CPlotDialogChoice::Clear()
{
    // Only the picks are dropped. The candidate lists stay, and a sole executor is not selected
    // again.
    m_executor = CBushouHandle();
    m_targetBushou = CBushouHandle();
    m_targetShiro = CShiroHandle();
}

CPlotChoice CPlotDialogChoice::GetResult() const
{
    CPlotChoice result;
    result.executor = m_executor;
    result.targetShiro = m_targetShiro;
    // For a ruse the target general stays at its default in the result.
    if (!IsCastleOnly())
        result.targetBushou = m_targetBushou;
    return result;
}
