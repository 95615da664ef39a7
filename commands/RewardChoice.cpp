/*
 * Holds the state behind the reward dialog: the clan head, the chosen general and snapshots of
 * what both held. The head's snapshot is taken at construction and at each commit, the general's
 * when he is picked. Giving, granting and stripping write to the records at once and keep a
 * running righteousness total in m_working. Comparing present owners with the snapshots shows
 * whether anything changed, and open changes block the pick of another general. Commit reports the
 * changes and makes the head's present holdings his new snapshot; Cancel uses the snapshots to put
 * owners and righteousness back.
 */
#include "commands/RewardChoice.h"

#include "commands/RewardPunishCommand.h"
#include "records/Daimyou.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "runtime/Process.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

// Orders by effect kind first and grade second, as long as grades stay below 10: kind 2 with grade
// 3 gives 23, ahead of kind 3 with grade 1 at 31.
int32_t TreasureOrderKey(CItemHandle t, int32_t) { return t->GetEffectKind() * 10 + t->GetGrade(); }
int32_t KaniLevelKey(CKaniHandle k, int32_t) { return k->GetLevel(); }

bool Holds(const CItemList& list, CItemHandle t) { return list.FindPosition(t, nullptr, nullptr) != nullptr; }

}  // namespace

// An invalid general yields all zeros, and without loyalty that slot stays 0, as it does for the
// head.
CRewardFigures CRewardFigures::Of(CBushouHandle g, bool withLoyalty)
{
    CRewardFigures f;
    if (!IsValidBushou(g))
        return f;
    f.value[Politics] = g->GetPolitics();
    f.value[Battle] = g->GetBattle();
    f.value[Command] = g->GetCommand();
    f.value[Intelligence] = g->GetIntelligence();
    f.value[Infantry] = g->GetInfantryAptitude();
    f.value[Cavalry] = g->GetCavalryAptitude();
    f.value[Spear] = g->GetSpearAptitude();
    f.value[Navy] = g->GetNavyAptitude();
    f.value[Loyalty] = withLoyalty ? g->GetLoyalty() : 0;
    return f;
}

CRewardChoice::CRewardChoice(CDaimyouHandle daimyou, CProcess* notify)
    : m_daimyou(daimyou), m_notify(notify)
{
    m_head = IsValidDaimyou(daimyou) ? daimyou->GetGeneral() : NullBushouHandle;
    // m_head has to be set by now, because the baseline is read from his records.
    TakeHeadBaseline();
    if (IsValidDaimyou(daimyou)) {
        CBushouList all;
        daimyou->GetGenerals(all);
        all.Sort(BushouAttrSortKey, 12, 0);
        for (POSITION pos = all.GetHeadPosition(); pos;) {
            const CBushouHandle g = all.GetNext(pos);
            if (!g.IsEqual(m_head))
                m_offered.AddTail(g);
        }
    }
    ChooseMode();
}

void CRewardChoice::TakeHeadBaseline()
{
    m_headKani.RemoveAll();
    m_headTreasures.RemoveAll();
    if (IsValidBushou(m_head)) {
        m_head->GetKaniList(m_headKani);
        m_head->GetTreasures(m_headTreasures);
    }
    m_headFigures = CRewardFigures::Of(m_head, false);
}

// rows must not be m_offered itself, which is emptied before rows is read.
void CRewardChoice::SetOfferedOrder(const CBushouList& rows)
{
    m_offered.RemoveAll();
    m_offered.Union(rows);
}

void CRewardChoice::GetHeadTreasures(CItemList& list) const
{
    list.RemoveAll();
    if (!IsValidBushou(m_head))
        return;
    CItemList all;
    m_head->GetTreasures(all);
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        const CItemHandle t = all.GetNext(pos);
        // Promised treasures are kept off the panel, and Give skips them as well.
        if (!t->IsPromised())
            list.AddTail(t);
    }
    list.Sort(TreasureOrderKey, 0, 0);
}

void CRewardChoice::GetGrantableKani(CKaniList& list) const
{
    list.RemoveAll();
    if (!IsValidBushou(m_head))
        return;
    CKaniList all;
    m_head->GetKaniList(all);
    const CKaniHandle own = m_head->GetKani();
    const CKaniHandle theirs = IsValidBushou(m_chosen) ? m_chosen->GetKani() : NullKaniHandle;
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        const CKaniHandle k = all.GetNext(pos);
        if (k.IsEqual(own))
            continue;
        // Only a higher rank is offered: a general at level 3 sees level 4 and up. With nobody
        // chosen, or a general without a rank, this limit does not apply.
        if (IsValidKani(theirs) && k->GetLevel() <= theirs->GetLevel())
            continue;
        list.AddTail(k);
    }
    list.Sort(KaniLevelKey, 0, 1);
}

void CRewardChoice::GetChosenTreasures(CItemList& list) const
{
    list.RemoveAll();
    if (IsValidBushou(m_chosen))
        m_chosen->GetTreasures(list);
}

void CRewardChoice::GetChosenKani(CKaniList& list) const
{
    list.RemoveAll();
    if (IsValidBushou(m_chosen))
        m_chosen->GetKaniList(list);
}

// Uses the same list that Grant checks against, so the button and the act agree on what can be
// granted.
bool CRewardChoice::CanGrantKani() const
{
    if (!IsValidBushou(m_chosen))
        return false;
    CKaniList grantable;
    GetGrantableKani(grantable);
    return grantable.GetCount() > 0;
}

// Looks at where things are now, not at what was done: a treasure given and then stripped again is
// back with its first owner and counts as no change. Two loops are needed because the first sees
// only treasures the head has lost and the second only those the general has lost.
bool CRewardChoice::HasChanges() const
{
    if (!IsValidBushou(m_chosen))
        return false;
    for (POSITION pos = m_headTreasures.GetHeadPosition(); pos;) {
        if (!m_headTreasures.GetNext(pos)->GetOwner().IsEqual(m_head))
            return true;
    }
    for (POSITION pos = m_chosenTreasures.GetHeadPosition(); pos;) {
        if (!m_chosenTreasures.GetNext(pos)->GetOwner().IsEqual(m_chosen))
            return true;
    }
    return !m_chosen->GetKani().IsEqual(m_chosenKani);
}

CRewardButtons CRewardChoice::GetButtons(bool markedHead, bool markedChosen) const
{
    CRewardButtons b;
    if (!IsValidBushou(m_chosen))
        return b;
    if (m_mode == kRewardTreasureMode) {
        b.give = m_head->HasTreasures() && markedHead;
        b.strip = m_chosen->HasTreasures() && markedChosen;
        b.mode = CanGrantKani();
    } else {
        b.give = CanGrantKani() && markedHead;
        // Only a rank granted while the dialog is open can be taken back.
        b.strip = !IsValidKani(m_chosenKani) && IsValidKani(m_chosen->GetKani()) && markedChosen;
        // The mode button depends on what the other mode could work with: treasures on either side
        // here, a grantable rank in treasure mode.
        b.mode = m_head->HasTreasures() || m_chosen->HasTreasures();
    }
    b.ok = HasChanges();
    return b;
}

void CRewardChoice::SwitchMode() { m_mode = m_mode == kRewardTreasureMode ? kRewardKaniMode : kRewardTreasureMode; }

// Rank mode is chosen when the head has a rank to grant but no treasure, or kept while changes
// made in it are open. Everything else falls to treasure mode.
void CRewardChoice::ChooseMode()
{
    const bool headHasTreasure = IsValidBushou(m_head) && m_head->HasTreasures();
    if ((CanGrantKani() && !headHasTreasure) || (HasChanges() && m_mode == kRewardKaniMode))
        m_mode = kRewardKaniMode;
    else
        m_mode = kRewardTreasureMode;
}

void CRewardChoice::Pick(CBushouHandle general)
{
    // With changes open, a new pick would overwrite the snapshots that Cancel needs to undo them.
    if (HasChanges() || !IsValidBushou(general))
        return;
    m_chosen = general;
    m_savedLoyalty = general->GetLoyalty();
    m_savedRighteousness = general->GetRighteousness();
    m_chosenKani = general->GetKani();
    m_chosenTreasures.RemoveAll();
    general->GetTreasures(m_chosenTreasures);
    m_chosenFigures = CRewardFigures::Of(general, true);
    // The running total is not capped or floored; only the value written to the record is. With 50
    // at the start, a cap of 60 and a gift worth 20, the record shows 60 and the total 70, so
    // stripping the gift returns to 50 and not to 40.
    m_working = general->GetRighteousness();
    // Comes last because ChooseMode calls HasChanges, which compares against the snapshots just
    // taken.
    ChooseMode();
}

bool CRewardChoice::IsHeadBaselineTreasure(CItemHandle treasure) const { return Holds(m_headTreasures, treasure); }

// The head's snapshot does not change between commits, so a treasure has the same worth when given
// as when stripped, and the two cancel out. For other treasures the worth falls as the grade
// number rises, with the half dropped: grade 1 gives 100 / 2 + 6 = 56, grade 4 gives 49 / 2 + 6 =
// 30.
int CRewardChoice::GetTreasureWorth(CItemHandle treasure) const
{
    if (IsHeadBaselineTreasure(treasure))
        return treasure->GetRighteousnessValue();
    const int g = treasure->GetGrade();
    return (11 - g) * (11 - g) / 2 + 6;
}

void CRewardChoice::Give(const CItemList& treasures)
{
    if (!IsValidBushou(m_chosen) || m_mode != kRewardTreasureMode || treasures.IsEmpty())
        return;
    for (POSITION pos = treasures.GetHeadPosition(); pos;) {
        const CItemHandle t = treasures.GetNext(pos);
        if (!IsValidItem(t) || !t->GetOwner().IsEqual(m_head) || t->IsPromised())
            continue;
        m_head->TakeTreasure(t, 1);
        t->SetOwner(NullBushouHandle);
        m_chosen->GiveTreasure(t);
        m_working += GetTreasureWorth(t);
    }
    const CDaimyouHandle house = m_chosen->GetDaimyou();
    const CBushouHandle lord = IsValidDaimyou(house) ? house->GetGeneral() : m_head;
    // Closeness to his lord raises the cap and distance lowers it: a distance of 20 adds 15, 50
    // adds nothing, 70 takes off 10. The lord is the head of the general's own house, or m_head
    // when that house is not valid.
    const int cap = m_chosen->GetMaxRighteousness() + (50 - m_chosen->GetAffinityDistance(lord)) / 2;
    m_chosen->SetRighteousness(m_working < cap ? m_working : cap);
}

void CRewardChoice::Grant(CKaniHandle rank)
{
    if (!IsValidBushou(m_chosen) || m_mode != kRewardKaniMode || !IsValidKani(rank))
        return;
    CKaniList grantable;
    GetGrantableKani(grantable);
    // A rank that the list would not offer, such as the head's own, is ignored even if the caller
    // passes it.
    if (!grantable.FindPosition(rank, nullptr, nullptr))
        return;
    const CKaniHandle own = m_chosen->GetKani();
    m_working += rank->GetLevelValue();
    // His old rank's value comes off, so only the difference counts: a rank worth 30 in place of
    // one worth 20 adds 10.
    if (IsValidKani(own))
        m_working -= own->GetLevelValue();
    m_head->ReleaseKani(rank);
    if (m_chosen->HoldsKani())
        m_chosen->ReleaseKani(own);
    rank->SetHolder(m_chosen);
    m_chosen->SetRighteousness(m_working > 0 ? m_working : 0);
}

void CRewardChoice::Strip(const CItemList& treasures)
{
    if (!IsValidBushou(m_chosen) || m_mode != kRewardTreasureMode || treasures.IsEmpty())
        return;
    for (POSITION pos = treasures.GetHeadPosition(); pos;) {
        const CItemHandle t = treasures.GetNext(pos);
        if (!IsValidItem(t) || !t->GetOwner().IsEqual(m_chosen))
            continue;
        m_chosen->TakeTreasure(t, 1);
        t->SetOwner(NullBushouHandle);
        m_head->GiveTreasure(t);
        m_working -= GetTreasureWorth(t);
    }
    // The record stops at 0 but the total may go below: 10 less a treasure worth 30 leaves -20 and
    // writes 0. Giving the treasure back then brings the total to 10 again.
    m_chosen->SetRighteousness(m_working > 0 ? m_working : 0);
}

void CRewardChoice::StripKani()
{
    // Checked again here, whatever the buttons showed: a rank he brought
    // into the dialog is not the dialog's to take.
    if (!IsValidBushou(m_chosen) || m_mode != kRewardKaniMode || IsValidKani(m_chosenKani))
        return;
    const CKaniHandle own = m_chosen->GetKani();
    if (!IsValidKani(own))
        return;
    m_working -= own->GetLevelValue();
    m_chosen->ReleaseKani(own);
    m_chosen->SetRighteousness(m_working > 0 ? m_working : 0);
}

void CRewardChoice::Commit()
{
    if (!IsValidBushou(m_chosen))
        return;
    const CBushouHandle general = m_chosen;
    const int loyaltyChange = general->GetLoyalty() - m_savedLoyalty;
    const int righteousnessChange = general->GetRighteousness() - m_savedRighteousness;
    if (m_notify)
        m_notify->OnNotify(0, general->GetId(), PackRewardChanges(loyaltyChange, righteousnessChange));
    // Must follow the notification, because the reaction to a loss of loyalty can make him a ronin
    // during that call.
    if (general->IsRonin())
        m_offered.RemoveHandle(general);
    // The moves just committed become the head's new starting point, so a later Cancel cannot
    // reach behind them.
    TakeHeadBaseline();
    m_chosen = NullBushouHandle;
    m_chosenKani = NullKaniHandle;
    m_chosenTreasures.RemoveAll();
    m_chosenFigures = CRewardFigures();
}

// Needs a valid m_chosen, which Cancel checks. Ranks go back first: his old one to him, then each
// rank of the head's snapshot to the head, after the general has released it if he holds it.
void CRewardChoice::RestoreOwnership()
{
    if (IsValidKani(m_chosenKani))
        m_chosenKani->SetHolder(m_chosen);
    for (POSITION pos = m_headKani.GetHeadPosition(); pos;) {
        const CKaniHandle k = m_headKani.GetNext(pos);
        if (k->GetHolder().IsEqual(m_chosen))
            m_chosen->ReleaseKani(k);
        k->SetHolder(m_head);
    }
    // Both sides are emptied before either is refilled. Each treasure also loses its owner and its
    // link to the next one, so that no link from the other side's chain is carried into the
    // rebuilt one.
    m_chosen->ClearTreasures();
    m_head->ClearTreasures();
    for (POSITION pos = m_chosenTreasures.GetHeadPosition(); pos;) {
        const CItemHandle t = m_chosenTreasures.GetNext(pos);
        t->SetOwner(NullBushouHandle);
        t->SetNextItem(NullItemHandle);
        m_chosen->GiveTreasure(t);
    }
    for (POSITION pos = m_headTreasures.GetHeadPosition(); pos;) {
        const CItemHandle t = m_headTreasures.GetNext(pos);
        t->SetOwner(NullBushouHandle);
        t->SetNextItem(NullItemHandle);
        m_head->GiveTreasure(t);
    }
}

void CRewardChoice::Cancel()
{
    if (!IsValidBushou(m_chosen))
        return;
    // Only what the dialog changed since the last commit goes back: treasure
    // owners, rank holders and his righteousness; nothing else of either record.
    if (HasChanges())
        RestoreOwnership();
    m_chosen->SetRighteousness(m_savedRighteousness);
}
