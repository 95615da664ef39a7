/*
 * Holds the rules and the state behind the dialog that hands a main castle to the computer. The
 * constructor collects the castles that may be targets and takes over a running delegation, Choose
 * and SetTarget change the selection, and Apply writes it into the castle. The window itself is
 * reached through a registered function.
 */
#include "dialogs/CastleDelegation.h"

#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

DelegateDialogRunner g_dialog = nullptr;

const int kPolicyOfChoice[kDelegateChoices] = {-1, 2, 3, 0, 1};

CDaimyouHandle OwnerOf(CShiroHandle c) { return IsValidShiro(c) ? c->GetOwner() : NullDaimyouHandle; }

}  // namespace

int DelegatePolicyOfChoice(int choice)
{
    return choice >= 0 && choice < kDelegateChoices ? kPolicyOfChoice[choice] : -1;
}

// Only the low two bits count: 6 & 3 is 2, so policy 6 gives choice 1. The table covers 0 to 3, so
// even -1 finds a choice, 2, and not 0.
int DelegateChoiceOfPolicy(int policy)
{
    for (int choice = 1; choice < kDelegateChoices; ++choice)
        if (kPolicyOfChoice[choice] == (policy & 3))
            return choice;
    return 0;
}

bool IsDelegateCandidate(CShiroHandle x, CShiroHandle y, int mode)
{
    if (!IsValidShiro(x) || !x->IsMainCastle())
        return false;
    const CDaimyouHandle owner = x->GetOwner();
    if (!IsValidDaimyou(owner) || !IsValidShiro(y))
        return false;
    if (mode == 2 || mode == 3) {
        if (y->IsOwnedByAllyOf(owner) || y->IsEmpty())
            return false;
        return mode == 2 || !y->HasIndependentLord();
    }
    return y->IsOwnedBy(owner) != 0;
}

CShiroDelegateChoice::CShiroDelegateChoice(CShiroHandle castle) : m_castle(castle)
{
    const CDaimyouHandle owner = OwnerOf(castle);
    if (!IsValidDaimyou(owner))
        return;
    owner->GetCastles(m_own);
    // Keeps the castle from being offered as its own target.
    m_own.RemoveHandle(castle);
    CShiroList all;
    all.CollectAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        const CShiroHandle y = all.GetNext(pos);
        if (IsDelegateCandidate(castle, y, 2))
            m_enemies.AddTail(y);
        if (IsDelegateCandidate(castle, y, 3))
            m_holders.AddTail(y);
    }
    if (castle->IsDelegated()) {
        m_target = castle->GetTargetCastle();
        m_choice = DelegateChoiceOfPolicy(castle->GetDelegationPolicy());
    }
}

const CShiroList& CShiroDelegateChoice::GetOffer(int choice) const
{
    // Static, because callers get a reference that must outlive the call.
    static const CShiroList kNone;
    switch (choice) {
    case 1:
        return m_enemies;
    case 2:
        return m_holders;
    case 3:
    case 4:
        return m_own;
    default:
        return kNone;
    }
}

void CShiroDelegateChoice::Choose(int choice)
{
    if (choice < 0 || choice >= kDelegateChoices)
        return;
    const CDaimyouHandle owner = OwnerOf(m_castle);
    // Choice 0 always drops the target. Otherwise an enemy castle is lost on going from 1 to 3,
    // while an own one survives a change from 3 to 4.
    bool drop = choice == 0;
    if (IsValidShiro(m_target)) {
        if (choice == 1)
            drop = drop || m_target->IsOwnedByAllyOf(owner) || m_target->IsEmpty();
        else if (choice == 2)
            drop = drop || m_target->IsOwnedByAllyOf(owner) || m_target->IsEmpty() || m_target->HasIndependentLord();
        else if (choice == 3 || choice == 4)
            drop = drop || !m_target->IsOwnedBy(owner);
    }
    if (drop)
        m_target = CShiroHandle();
    m_choice = choice;
}

bool CShiroDelegateChoice::IsValidTarget() const { return IsValidShiro(m_target); }

void CShiroDelegateChoice::Apply() const
{
    if (!IsValidShiro(m_castle))
        return;
    if (m_choice == 0) {
        m_castle->EndDelegation();
        m_castle->SetTargetCastle(CShiroHandle());
        return;
    }
    // The target is not checked here, so CanConfirm has to hold before the call.
    m_castle->SetDelegated();
    m_castle->SetTargetCastle(m_target);
    // Replaces the two policy bits and keeps the six above them: 0x0D with choice 2 becomes 0x0C |
    // 3, which is 0x0F.
    m_castle->SetDelegationPolicy((m_castle->GetDelegationPolicy() & 0xFC) | DelegatePolicyOfChoice(m_choice));
}

DelegateDialogRunner RegisterDelegateDialog(DelegateDialogRunner runner)
{
    DelegateDialogRunner previous = g_dialog;
    g_dialog = runner;
    return previous;
}

int AskDelegateDialog(CShiroHandle castle) { return g_dialog ? g_dialog(castle) : 0; }
