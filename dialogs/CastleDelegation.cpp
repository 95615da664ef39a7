#include "dialogs/CastleDelegation.h"

#include "commands/PlayerTurnProcess.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/UiSink.h"
#include "shell/TurnOrder.h"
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
    m_castle->SetDelegated();
    m_castle->SetTargetCastle(m_target);
    m_castle->SetDelegationPolicy((m_castle->GetDelegationPolicy() & 0xFC) | DelegatePolicyOfChoice(m_choice));
}

DelegateDialogRunner RegisterDelegateDialog(DelegateDialogRunner runner)
{
    DelegateDialogRunner previous = g_dialog;
    g_dialog = runner;
    return previous;
}

CShiroDelegateCommand::CShiroDelegateCommand(CProcess* parent, CShiroHandle castle) : CShiroCommand(parent, castle) {}

bool CShiroDelegateCommand::CheckSubject()
{
    const CShiroHandle x = GetShiro();
    if (!IsValidShiro(x)) {
        SetFailureText("城未設定。");
        return false;
    }
    if (!x->IsOwnedBy(GetTurnDaimyou())) {
        SetFailureCode(FailNotOwn);
        return false;
    }
    if (!x->IsMainCastle()) {
        SetFailureCode(FailNotMain);
        return false;
    }
    // The province of the clan head's castle stays in the player's hands.
    const CDaimyouHandle owner = x->GetOwner();
    const CBushouHandle head = owner->GetGeneral();
    const CShiroHandle home = IsValidBushou(head) ? head->GetCastle() : CShiroHandle();
    if (IsValidShiro(home) && home->GetMainCastle().IsEqual(x->GetMainCastle())) {
        SetFailureCode(FailHomeProvince);
        return false;
    }
    return true;
}

bool CShiroDelegateCommand::CanStart()
{
    if (Check())
        return true;
    if (IsValidShiro(GetShiro()) && GetShiro()->IsPlayerCastle())
        ShowFailureNotice(58);
    return false;
}

void CShiroDelegateCommand::FormatFailure(int code, CString& text)
{
    if (code == FailNotMain || code == FailNotOwn || code == FailHomeProvince)
        text = GetMessageText(static_cast<uint32_t>(code), 0);
    else
        CShiroCommand::FormatFailure(code, text);
}

void CShiroDelegateCommand::CopyToProvince(CShiroHandle castle)
{
    if (!IsValidShiro(castle))
        return;
    const CCountryHandle province = castle->GetCountry();
    const CDaimyouHandle owner = castle->GetOwner();
    if (!IsValidCountry(province) || !IsValidDaimyou(owner))
        return;
    const bool delegated = castle->IsDelegated() != 0;
    const int policy = castle->GetDelegationPolicy();
    CShiroList castles;
    province->GetCastles(castles, owner);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        const CShiroHandle other = castles.GetNext(pos);
        if (!IsValidShiro(other) || other.IsEqual(castle) || !other->IsOwnedBy(owner))
            continue;
        // A branch castle's flag is its main castle's while both share an owner.
        if (delegated)
            other->SetDelegated();
        other->SetDelegationPolicy(policy);
    }
}

void CShiroDelegateCommand::Step()
{
    if (g_dialog && g_dialog(GetShiro()) == 1) {
        CopyToProvince(GetShiro());
        GetUiSink().RequestRedraw(0);
    }
    SwitchTo(GetParent(), false);
}

void RegisterShiroDelegateCommand()
{
    RegisterPlayerCommand(PlayerCommand::ShiroDelegate, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CShiroDelegateCommand(parent, args.castle);
    });
}
