/*
 * Keeps a working copy of two corps' generals and goods while the player divides them. Reset loads
 * both sides from the records, the move, commander and goods methods edit m_side, and Confirm,
 * directly or through Merge, asks its questions, writes m_result and sets m_final. From then on
 * those edits are refused and GetTransfers can hand the result out. RunGundanOrganizeDialog runs
 * the whole sequence around the registered window.
 */
#include "corps/GundanOrganizeChoice.h"

#include "messages/MessageManager.h"
#include "records/GundanUnit.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <algorithm>

namespace {
GundanOrganizeDialogRunner g_organizeRunner = nullptr;

bool OrganizeHas(const CBushouList& list, CBushouHandle g) { return list.FindPosition(g, nullptr, nullptr) != nullptr; }

// Copies in list order, which matters because the head of a list is the side's commander.
void CopyGenerals(const CBushouList& from, CBushouList& to)
{
    to.RemoveAll();
    for (POSITION pos = from.GetHeadPosition(); pos;)
        to.AddTail(from.GetNext(pos));
}

void CopyMemberSet(const CUnitMemberSet& from, CUnitMemberSet& to)
{
    CopyGenerals(from, to);
    to.gold = from.gold;
    to.rations = from.rations;
    to.horses = from.horses;
    to.guns = from.guns;
    to.porters = from.porters;
}

// An invalid corps carries 0 of everything, so the new side of a split starts without goods.
// Porters are the default case, so an unknown index would read as porters.
int CorpsGood(CGundanUnitHandle corps, int good)
{
    if (!IsValidGundanUnit(corps))
        return 0;
    CUnitHandle u = ToUnitHandle(corps);
    switch (good) {
    case kGoodGold: return u->GetGold();
    case kGoodRations: return u->GetRations();
    case kGoodHorses: return u->GetHorses();
    case kGoodGuns: return u->GetGuns();
    default: return u->GetPorters();
    }
}
}  // namespace

CGundanOrganizeChoice::CGundanOrganizeChoice(CGundanUnitHandle first, CGundanUnitHandle second)
    : m_single(!IsValidGundanUnit(second))
{
    m_side[0].corps = first;
    m_side[1].corps = second;
    // Only the new corps of a split may have its commander picked; side 0 keeps choosable false.
    m_side[1].choosable = m_single;
    Reset();
    // Needs the goods that Reset has just loaded. The totals are the fixed sums SetGoods shares
    // out, and only an accepted Merge lowers them.
    for (int g = 0; g < kGoodCount; ++g)
        m_total[g] = m_side[0].goods[g] + m_side[1].goods[g];
}

void CGundanOrganizeChoice::ResetSide(SideState& side)
{
    side.generals.RemoveAll();
    if (IsValidGundanUnit(side.corps))
        ToUnitHandle(side.corps)->GetMembers(side.generals);
    // Capping each side at 50000 keeps a total at 100000 or less, so the range in SetGoods is
    // never empty.
    for (int g = 0; g < kGoodCount; ++g)
        side.goods[g] = std::min(CorpsGood(side.corps, g), static_cast<int>(kMaxGoods));
}

void CGundanOrganizeChoice::Reset()
{
    // Opens the sides for editing again, even after a Confirm.
    m_final = false;
    m_marked.RemoveAll();
    for (SideState& side : m_side) {
        ResetSide(side);
        for (POSITION pos = side.generals.GetHeadPosition(); pos;) {
            CBushouHandle g = side.generals.GetNext(pos);
            // Marks the leaders as the records have them now. ChooseCommander does not touch the
            // marks, so a newly picked commander can still be moved.
            if (IsValidBushou(g) && g->IsUnitLeader())
                m_marked.AddTail(g);
        }
    }
}

CBushouHandle CGundanOrganizeChoice::GetCommander(int side) const
{
    const CBushouList& list = m_side[Side(side)].generals;
    return list.IsEmpty() ? NullBushouHandle : list.GetHead();
}

bool CGundanOrganizeChoice::IsMarked(CBushouHandle general) const { return OrganizeHas(m_marked, general); }

CGundanTroopTotals CGundanOrganizeChoice::GetTotals(int side) const
{
    CGundanTroopTotals t;
    t.Count(m_side[Side(side)].generals);
    return t;
}

int CGundanOrganizeChoice::GetRationMonths(int side) const
{
    const int use = GetRationUseOfSoldiers(GetTotals(side).soldiers);
    // Whole months, rounded down: 1000 rations at a use of 300 last 3. A side that uses nothing
    // gets 0, which also avoids dividing by zero.
    return use > 0 ? m_side[Side(side)].goods[kGoodRations] / use : 0;
}

// A general already on the side is not added twice. A daimyo goes to the head and so takes
// command.
void CGundanOrganizeChoice::AddGeneral(SideState& side, CBushouHandle general)
{
    if (!IsValidBushou(general) || OrganizeHas(side.generals, general))
        return;
    if (general->IsDaimyou())
        side.generals.AddHead(general);
    else
        side.generals.AddTail(general);
}

bool CGundanOrganizeChoice::MoveGeneral(int fromSide, CBushouHandle general)
{
    SideState& from = m_side[Side(fromSide)];
    SideState& to = m_side[1 - Side(fromSide)];
    POSITION pos = from.generals.FindPosition(general, nullptr, nullptr);
    // All refusals come before the removal, so a failed move leaves both lists as they were.
    if (m_final || !pos || IsMarked(general))
        return false;
    from.generals.RemoveAt(pos);
    AddGeneral(to, general);
    return true;
}

bool CGundanOrganizeChoice::CanChooseCommander(int side) const
{
    const SideState& s = m_side[Side(side)];
    const CBushouHandle first = GetCommander(side);
    // A daimyo at the head cannot be replaced, and a lone general leaves nothing to choose.
    return s.choosable && s.generals.GetCount() > 1 && IsValidBushou(first) && !first->IsDaimyou();
}

void CGundanOrganizeChoice::ChooseCommander(int side, CBushouHandle general)
{
    SideState& s = m_side[Side(side)];
    POSITION pos = s.generals.FindPosition(general, nullptr, nullptr);
    if (m_final || !CanChooseCommander(side) || !pos)
        return;
    s.generals.RemoveAt(pos);
    s.generals.AddHead(general);
}

int CGundanOrganizeChoice::GetGoods(int side, int good) const
{
    return good >= 0 && good < kGoodCount ? m_side[Side(side)].goods[good] : 0;
}

int CGundanOrganizeChoice::GetGoodsTotal(int good) const { return good >= 0 && good < kGoodCount ? m_total[good] : 0; }

int CGundanOrganizeChoice::SetGoods(int side, int good, int amount)
{
    if (good < 0 || good >= kGoodCount)
        return 0;
    const int s = Side(side);
    if (m_final)
        return m_side[s].goods[good];
    const int total = m_total[good];
    // The lower bound keeps the other side within its limit. With a total of 70000 the range is
    // 20000 to 50000, so asking for 10000 gives this side 20000 and the other 50000.
    const int low = std::max(0, total - static_cast<int>(kMaxGoods));
    const int high = std::min(total, static_cast<int>(kMaxGoods));
    const int p = std::max(low, std::min(amount, high));
    m_side[s].goods[good] = p;
    m_side[1 - s].goods[good] = total - p;
    return p;
}

bool CGundanOrganizeChoice::Merge(const std::function<void()>& showMerged)
{
    if (m_final || !CanMerge())
        return false;
    // Worded before the generals move, because afterwards side 0 is empty and has no commander to
    // name.
    const CString question = GetMessageText(3090, 2, GetCommander(1), GetCommander(0));
    SideState saved[kSides];
    for (int i = 0; i < kSides; ++i) {
        saved[i].corps = m_side[i].corps;
        saved[i].choosable = m_side[i].choosable;
        CopyGenerals(m_side[i].generals, saved[i].generals);
        std::copy(m_side[i].goods, m_side[i].goods + kGoodCount, saved[i].goods);
    }
    // Side 0's generals join in their order behind those of side 1, except a daimyo, who goes to
    // the head.
    while (!m_side[0].generals.IsEmpty())
        AddGeneral(m_side[1], m_side[0].generals.RemoveHead());
    for (int g = 0; g < kGoodCount; ++g) {
        const int sum = m_side[0].goods[g] + m_side[1].goods[g];
        // What exceeds the limit stays visible on side 0 while the question is open: 30000 and
        // 40000 become 50000 and 20000.
        m_side[1].goods[g] = std::min(sum, static_cast<int>(kMaxGoods));
        m_side[0].goods[g] = sum - m_side[1].goods[g];
    }
    if (showMerged)
        showMerged();
    if (!GetUiSink().AskYesNo(question, true)) {
        // Merging changed only generals and goods, so only these are put back from the saved copy.
        for (int i = 0; i < kSides; ++i) {
            CopyGenerals(saved[i].generals, m_side[i].generals);
            std::copy(saved[i].goods, saved[i].goods + kGoodCount, m_side[i].goods);
        }
        return false;
    }
    // What one corps cannot carry of a good is left behind, as when the
    // computer merges two corps.
    for (int g = 0; g < kGoodCount; ++g) {
        // Clearing side 0 keeps Confirm from asking about goods on a side without generals. The
        // total drops with it, in the example from 70000 to 50000, so it still equals the sum of
        // both sides.
        m_side[0].goods[g] = 0;
        m_total[g] = m_side[1].goods[g];
    }
    // Confirm may still ask about missing rations; only its answer 1 counts as a finished merge.
    return Confirm() == 1;
}

bool CGundanOrganizeChoice::HasGoodsWithoutGenerals(const SideState& side) const
{
    if (!side.generals.IsEmpty())
        return false;
    for (int g : side.goods)
        if (g > 0)
            return true;
    return false;
}

int CGundanOrganizeChoice::Confirm()
{
    if (m_final)
        return 1;
    // No general was moved to the new corps, so there is nothing to split. Agreeing returns 2
    // without writing a result, and m_final stays false, so GetTransfers yields nothing.
    if (m_single && m_side[1].generals.IsEmpty())
        return GetUiSink().AskYesNo(GetMessageText(3112, 0), true) ? 2 : 0;
    if ((HasGoodsWithoutGenerals(m_side[0]) || HasGoodsWithoutGenerals(m_side[1])) &&
        !GetUiSink().AskYesNo(GetMessageText(3034, 0), true))
        return 0;
    bool noRations = false;
    // One question covers both sides; a side without generals needs no rations.
    for (const SideState& s : m_side)
        if (!s.generals.IsEmpty() && s.goods[kGoodRations] == 0)
            noRations = true;
    if (noRations && !GetUiSink().AskYesNo(GetMessageText(3036, 0), true))
        return 0;
    WriteResult();
    m_final = true;
    return 1;
}

void CGundanOrganizeChoice::WriteResult()
{
    for (int i = 0; i < kSides; ++i) {
        CUnitMemberSet& r = m_result[i];
        CopyGenerals(m_side[i].generals, r);
        // The casts lose nothing, since each amount is between 0 and 50000 and a uint16_t holds up
        // to 65535.
        r.gold = static_cast<uint16_t>(m_side[i].goods[kGoodGold]);
        r.rations = static_cast<uint16_t>(m_side[i].goods[kGoodRations]);
        r.horses = static_cast<uint16_t>(m_side[i].goods[kGoodHorses]);
        r.guns = static_cast<uint16_t>(m_side[i].goods[kGoodGuns]);
        r.porters = static_cast<uint16_t>(m_side[i].goods[kGoodPorters]);
    }
}

bool CGundanOrganizeChoice::GetTransfers(CUnitMemberSet& first, CUnitMemberSet& second) const
{
    // On false both output sets are left as the caller passed them.
    if (!m_final || (m_result[0].IsEmpty() && m_result[1].IsEmpty()))
        return false;
    CopyMemberSet(m_result[0], first);
    CopyMemberSet(m_result[1], second);
    return true;
}

GundanOrganizeDialogRunner RegisterGundanOrganizeDialog(GundanOrganizeDialogRunner runner)
{
    GundanOrganizeDialogRunner previous = g_organizeRunner;
    g_organizeRunner = runner;
    return previous;
}

bool RunGundanOrganizeDialog(CGundanUnitHandle first, CGundanUnitHandle second, CUnitMemberSet& a, CUnitMemberSet& b)
{
    if (!g_organizeRunner || !IsValidGundanUnit(first))
        return false;
    CGundanOrganizeChoice choice(first, second);
    // A true answer from the window is not enough by itself: GetTransfers also wants the sides
    // final. The choice ends with this function, so the result is copied out.
    if (!g_organizeRunner(choice))
        return false;
    return choice.GetTransfers(a, b);
}
