/*
 * Holds the choices made in a diplomacy dialog and tells the window what they allow. The
 * constructor filters the offered candidates, the setters and pickers accept only what is left in
 * those lists, and CanExecute, FormatPreview and FormatTravelTime read the current choice. The
 * kind steers all of it: it selects the table row with the captions, order code and message,
 * decides between a house and a castle as target, and says whether a bride or treasure is needed.
 * GetResult hands the choice over at the end.
 */
#include "diplomacy/GaikouDialogChoice.h"

#include "commands/OrderCodes.h"
#include "diplomacy/GaikouAbsorbCommand.h"
#include "diplomacy/GaikouAdviseCommand.h"
#include "diplomacy/GaikouAllianceCommand.h"
#include "diplomacy/GaikouGiftCommand.h"
#include "diplomacy/GaikouHelpCommand.h"
#include "diplomacy/GaikouMarriageCommand.h"
#include "diplomacy/PlotDialogChoice.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

// Rows are found by position, kind 1 first, so their order must match the menu kinds and the cases
// in GetChance. The sixth row has preview message 0, and GetChance likewise has no case for kind
// 6.
const CGaikouDialogRow kGaikouRows[kDiplomacyKinds] = {
    {66, "執行同盟", "中止同盟", 2110, ORDER_ALLIANCE, 1237, false},
    {105, nullptr, nullptr, -1, ORDER_MARRIAGE, 1239, false},
    {133, "執行收編", "中止收編", 2130, ORDER_ABSORB, 1241, true},
    {98, "執行勸告", "中止勸告", 2140, ORDER_ADVISE, 1243, false},
    {112, nullptr, nullptr, -1, ORDER_GIFT, 1245, false},
    {132, "執行平反", "中止平反", 2160, ORDER_BREAK_TREATY, 0, false},
    {68, "執行求援", "中止求援", 2170, ORDER_HELP, 1247, false},
};

// Empties the destination first, then copies in the same order, leaving out handles that are no
// longer valid.
template <class List>
void CopyValid(const List& from, List& to)
{
    to.RemoveAll();
    for (POSITION pos = from.GetHeadPosition(); pos;) {
        const auto h = from.GetNext(pos);
        if (IsValidHandle(h))
            to.AddTail(h);
    }
}

CBushouHandle GaikouTargetHead(CDaimyouHandle house)
{
    return IsValidDaimyou(house) ? house->GetGeneral() : NullBushouHandle;
}

}  // namespace

const CGaikouDialogRow& GetGaikouDialogRow(int kind)
{
    return kind >= 1 && kind <= kDiplomacyKinds ? kGaikouRows[kind - 1] : kGaikouRows[0];
}

// A kind out of range becomes 1, in line with the fallback row of GetGaikouDialogRow.
CGaikouDialogChoice::CGaikouDialogChoice(int kind, const CDiplomacyOffer& offer)
    : m_kind(kind >= 1 && kind <= kDiplomacyKinds ? kind : 1)
{
    CopyValid(offer.executors, m_executors);
    CopyValid(offer.daimyou, m_daimyou);
    CopyValid(offer.castles, m_castles);
    CopyValid(offer.brides, m_brides);
    CopyValid(offer.treasures, m_treasures);
    // Sorting and the single-candidate choices come after the filtering, so one valid envoy among
    // three offered is chosen at once.
    m_executors.Sort(BushouDiplomatSortKey, 0, 1);
    if (m_executors.GetCount() == 1)
        m_executor = m_executors.GetHead();
    // The kind is tested as well, so a bride or treasure offered with another kind is never
    // preselected.
    if (m_kind == 2 && m_brides.GetCount() == 1)
        m_bride = m_brides.GetHead();
    if (m_kind == 5 && m_treasures.GetCount() == 1)
        m_treasure = m_treasures.GetHead();
}

// A rejected general leaves the earlier choice in place, and so do a rejected bride and treasure;
// the pickers below clear the target instead.
bool CGaikouDialogChoice::SetExecutor(CBushouHandle general)
{
    if (!IsValidBushou(general) || !m_executors.FindPosition(general, nullptr, nullptr))
        return false;
    m_executor = general;
    return true;
}

bool CGaikouDialogChoice::SetBride(CHimeHandle bride)
{
    if (m_kind != 2 || !IsValidHime(bride) || !m_brides.FindPosition(bride, nullptr, nullptr))
        return false;
    m_bride = bride;
    return true;
}

bool CGaikouDialogChoice::SetTreasure(CItemHandle treasure)
{
    if (m_kind != 5 || !IsValidItem(treasure) || !m_treasures.FindPosition(treasure, nullptr, nullptr))
        return false;
    m_treasure = treasure;
    return true;
}

// Does nothing for a kind that targets a castle, just as PickCastle does nothing for the others,
// so only the target that fits the kind is ever set.
void CGaikouDialogChoice::PickDaimyou(CDaimyouHandle house)
{
    if (IsCastleTarget())
        return;
    // Only an offered house can be negotiated with.
    m_targetDaimyou = IsValidDaimyou(house) && m_daimyou.FindPosition(house, nullptr, nullptr) ? house
                                                                                               : NullDaimyouHandle;
}

void CGaikouDialogChoice::PickCastle(CShiroHandle castle)
{
    if (!IsCastleTarget())
        return;
    m_targetShiro = IsValidShiro(castle) && m_castles.FindPosition(castle, nullptr, nullptr) ? castle
                                                                                           : NullShiroHandle;
}

bool CGaikouDialogChoice::CanExecute() const
{
    if (!IsValidBushou(m_executor))
        return false;
    // The castle kind needs no offering, so its answer is final here.
    if (IsCastleTarget())
        return IsValidShiro(m_targetShiro);
    if (!IsValidDaimyou(m_targetDaimyou))
        return false;
    if (m_kind == 2)
        return IsValidHime(m_bride);
    if (m_kind == 5)
        return IsValidItem(m_treasure);
    return true;
}

// Works on whatever is chosen at the moment and does not check it; FormatPreview asks CanExecute
// before calling it.
int CGaikouDialogChoice::GetChance() const
{
    switch (m_kind) {
    case 1: return GetAllianceChance(m_executor, m_targetDaimyou);
    case 2: return GetMarriageChance(m_executor, m_targetDaimyou);
    case 3: return GetAbsorbChance(m_executor, m_targetShiro);
    case 4: return GetAdviseChance(m_executor, m_targetDaimyou);
    case 5: return GetGiftChance(m_executor, m_targetDaimyou, m_treasure);
    case 7: return GetHelpChance(m_executor, m_targetDaimyou);
    default: return -1;
    }
}

bool CGaikouDialogChoice::FormatPreview(CString& text) const
{
    const uint32_t id = GetRow().previewMessage;
    // CanExecute also guarantees a valid envoy, and a valid castle for the castle kind; both are
    // dereferenced below.
    if (!id || !CanExecute())
        return false;
    // The variant is set from the chance before the text is fetched, so that the envoy's words can
    // depend on it.
    SetMessageVariant(id, GetChance());
    const CBushouHandle head = m_executor->GetLordBushou();
    if (IsCastleTarget()) {
        const CBushouHandle lord = m_targetShiro->GetLord();
        // A castle without a valid lord gets the text with two names instead of three.
        text = IsValidBushou(lord) ? GetMessageText(id, 3, m_executor, head, lord) : GetMessageText(id, 2, m_executor, head);
    } else {
        text = GetMessageText(id, 3, m_executor, head, GaikouTargetHead(m_targetDaimyou));
    }
    return true;
}

void CGaikouDialogChoice::FormatTravelTime(CString& text) const
{
    // The candidates all serve in the command castle: the first stands for them.
    const CBushouHandle first = m_executors.IsEmpty() ? CBushouHandle() : m_executors.GetHead();
    CShiroHandle to;
    if (IsCastleTarget()) {
        to = m_targetShiro;
    } else {
        // The journey leads to the castle where the target's head is now, which need not be his
        // headquarters.
        const CBushouHandle head = GaikouTargetHead(m_targetDaimyou);
        if (IsValidBushou(head))
            to = head->GetCastle();
    }
    if (!IsValidBushou(first) || !IsValidShiro(to)) {
        text.Empty();
        return;
    }
    FormatPlotTravelTime(text, first, to->GetPosition(), GetRow().orderCode);
}

// Gives an empty string, not null, while no valid target is chosen.
const char* CGaikouDialogChoice::GetTargetName() const
{
    if (IsCastleTarget())
        return IsValidShiro(m_targetShiro) ? m_targetShiro->GetFullName() : "";
    return IsValidDaimyou(m_targetDaimyou) ? m_targetDaimyou->GetClanName() : "";
}

// The candidate lists stay as they are, but a lone envoy, bride or treasure is not chosen again:
// that happens only in the constructor, so each has to be set anew before CanExecute can be true.
void CGaikouDialogChoice::Clear()
{
    m_executor = CBushouHandle();
    m_targetDaimyou = CDaimyouHandle();
    m_targetShiro = CShiroHandle();
    m_bride = CHimeHandle();
    m_treasure = CItemHandle();
}

// Copies the choice as it stands, null handles included, so a caller that needs a complete one has
// to ask CanExecute first.
void CGaikouDialogChoice::GetResult(CDiplomacyChoice& choice) const
{
    choice.executor = m_executor;
    choice.targetDaimyou = m_targetDaimyou;
    choice.targetShiro = m_targetShiro;
    choice.bride = m_bride;
    choice.treasure = m_treasure;
}
