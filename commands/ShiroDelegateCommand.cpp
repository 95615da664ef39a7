/*
 * Runs the player's delegation of a castle. CheckSubject refuses castles the clan on turn does not
 * own, castles that are not main castles, and the clan head's home; Step then opens the dialog
 * and, once it is accepted, CopyToProvince spreads the result over the owner's castles in the same
 * country. The copy reads flag and policy back from the castle's record, so the dialog must have
 * stored them there first.
 */
#include "commands/ShiroDelegateCommand.h"

#include "commands/PlayerTurnProcess.h"
#include "dialogs/CastleDelegation.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/UiSink.h"
#include "shell/TurnOrder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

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
    // Without a valid head home stays null, and the home test below is skipped.
    const CShiroHandle home = IsValidBushou(head) ? head->GetCastle() : CShiroHandle();
    // Main castles are compared, not the castles themselves, so x is refused also when the head
    // sits in a branch castle under it.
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
    // The notice is shown for a player's castle; for other castles the command just does not
    // start.
    if (IsValidShiro(GetShiro()) && GetShiro()->IsPlayerCastle())
        ShowFailureNotice(58);
    return false;
}

void CShiroDelegateCommand::FormatFailure(int code, CString& text)
{
    // The codes double as message numbers, so a changed enum value shows another text.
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
        // The source castle is left out because it already carries these values.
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
    // An answer other than 1 changes no other castle; control returns to the parent either way.
    if (AskDelegateDialog(GetShiro()) == 1) {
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
