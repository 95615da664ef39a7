/*
 * Lets the player send an envoy on one of seven diplomacy errands. Step refuses an unknown kind or
 * a world with too few clans, Prepare then gathers the houses, castles, brides or treasures the
 * kind may use, and RunDialog tests the player's choice against those lists before it starts the
 * matching command as a child. Brides and treasures are promised here, and the child command later
 * ends that promise. Until the choice is made, the head of the castle's owner stands in as the
 * general; afterwards the envoy takes his place.
 */
#include "diplomacy/PlayerDiplomacyCommand.h"

#include "commands/MarriageCommand.h"
#include "commands/OrderCodes.h"
#include "commands/PlayerTurnProcess.h"
#include "diplomacy/GaikouAbsorbCommand.h"
#include "diplomacy/GaikouAdviseCommand.h"
#include "diplomacy/GaikouAllianceCommand.h"
#include "diplomacy/GaikouBreakAllianceCommand.h"
#include "diplomacy/GaikouGiftCommand.h"
#include "diplomacy/GaikouHelpCommand.h"
#include "diplomacy/GaikouMarriageCommand.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <utility>

namespace {

DiplomacyDialogRunner g_diplomacyDialog = nullptr;

CGaikouCommand* MakeAlliance(CProcess* p, CBushouHandle e, CDaimyouHandle t, CShiroHandle)
{
    return new CGaikouAllianceCommand(p, e, t);
}
CGaikouCommand* MakeMarriage(CProcess* p, CBushouHandle e, CDaimyouHandle t, CShiroHandle)
{
    return new CGaikouMarriageCommand(p, e, t);
}
// The one factory that takes the castle and ignores the house. All share a signature so that they
// fit the same table.
CGaikouCommand* MakeAbsorb(CProcess* p, CBushouHandle e, CDaimyouHandle, CShiroHandle c)
{
    return new CGaikouAbsorbCommand(p, e, c);
}
CGaikouCommand* MakeAdvise(CProcess* p, CBushouHandle e, CDaimyouHandle t, CShiroHandle)
{
    return new CGaikouAdviseCommand(p, e, t);
}
CGaikouCommand* MakeGift(CProcess* p, CBushouHandle e, CDaimyouHandle t, CShiroHandle)
{
    return new CGaikouGiftCommand(p, e, t);
}
CGaikouCommand* MakeBreakAlliance(CProcess* p, CBushouHandle e, CDaimyouHandle t, CShiroHandle)
{
    return new CGaikouBreakAllianceCommand(p, e, t);
}

CGaikouCommand* MakeHelp(CProcess* p, CBushouHandle e, CDaimyouHandle t, CShiroHandle)
{
    return new CGaikouHelpCommand(p, e, t);
}

// The order is the menu's: entry 0 is kind 1, alliance, and entry 6 is kind 7, help. Moving an
// entry would start the wrong command for a kind.
DiplomacyCommandFactory g_diplomacyCommands[kDiplomacyKinds] = {
    MakeAlliance, MakeMarriage, MakeAbsorb, MakeAdvise, MakeGift, MakeBreakAlliance, MakeHelp,
};

CDaimyouHandle SenderOf(int32_t id)
{
    // An id outside the clans gives a null handle, and a filter that looks up its sender here then
    // accepts no house.
    return id >= 0 && id < CDaimyou::Clans ? CDaimyouHandle(static_cast<int>(id)) : NullDaimyouHandle;
}

void ShowDiplomacyNotice(uint32_t id) { ShowGameNotice(GetMessageText(id, 0), 58); }

}  // namespace

// Returns the runner that was registered before, so a caller can put it back. Without a runner,
// RunDialog ends with nothing changed.
DiplomacyDialogRunner RegisterDiplomacyDialog(DiplomacyDialogRunner runner)
{
    return std::exchange(g_diplomacyDialog, runner);
}

DiplomacyCommandFactory RegisterDiplomacyCommand(int kind, DiplomacyCommandFactory factory)
{
    return ExchangeKindEntry(g_diplomacyCommands, kind, factory);
}

int IsAllianceCandidate(CDaimyouHandle d, int32_t senderId)
{
    const CDaimyouHandle s = SenderOf(senderId);
    // IsSelfOrAlly excludes the sender's own house as well as his present allies.
    return IsValidDaimyou(d) && IsValidDaimyou(s) && !s->IsSelfOrAlly(d);
}

int IsMarriageCandidate(CDaimyouHandle d, int32_t senderId)
{
    const CDaimyouHandle s = SenderOf(senderId);
    return IsValidDaimyou(d) && IsValidDaimyou(s) && !s->IsSame(d) && !s->IsMarried(d);
}

int IsGiftCandidate(CDaimyouHandle d, int32_t senderId)
{
    const CDaimyouHandle s = SenderOf(senderId);
    // The friendship read is the target's towards the sender, the same value and limit of 100 by
    // which CGaikouGiftCommand::CheckSubject refuses.
    return IsValidDaimyou(d) && IsValidDaimyou(s) && !s->IsSame(d) && d->GetFriendship(s) < 100;
}

int IsHelpCandidate(CDaimyouHandle d, int32_t senderId)
{
    const CDaimyouHandle s = SenderOf(senderId);
    // Matches CGaikouHelpCommand::CheckSubject: allied, and not among the sender's helpers yet. An
    // offered house is thus not refused on arrival unless things change on the way.
    return IsValidDaimyou(d) && IsValidDaimyou(s) && s->IsAllied(d) && !s->IsHelpedBy(d);
}

int FilterDaimyouOtherWithHead(CDaimyouHandle d, int32_t senderId)
{
    // Compares plain ids without looking up the sender; a house without a valid head is left out.
    return IsValidDaimyou(d) && IsValidBushou(d->GetGeneral()) && d->GetId() != senderId;
}

int FilterDaimyouAlliedWith(CDaimyouHandle d, int32_t senderId)
{
    const CDaimyouHandle s = SenderOf(senderId);
    return IsValidDaimyou(d) && IsValidDaimyou(s) && s->IsAllied(d);
}

int IsAbsorbTargetShiro(CShiroHandle castle, int32_t)
{
    // The second argument is there only to fit the filter signature: any castle with an
    // independent lord counts, whoever is asking.
    return IsValidShiro(castle) && castle->HasIndependentLord();
}

bool CPlayerDiplomacyCommand::IsSuitableGroom(CBushouHandle general, CHimeHandle bride)
{
    if (!IsValidBushou(general) || !IsValidHime(bride))
        return false;
    if (general->IsFemale() || general->CountRelatedPrincesses() > 0)
        return false;
    // Standing is measured against the general's own lord; 9 is the least that counts as close
    // enough.
    if (general->GetClanStanding(general->GetLordBushou(), NullDaimyouHandle) < 9)
        return false;
    const CBushouHandle father = bride->GetFather();
    if (IsValidBushou(father) && father->GetBloodline() == 255)
        return true;
    // A princess carries her father's blood.
    const int brideBlood = IsValidBushou(father) ? father->GetBloodline() : bride->GetBloodline();
    // Value 255 on either side lifts the kinship bar; otherwise equal blood is refused, so 12 with
    // 12 fails and 12 with 13 passes.
    return general->GetBloodline() == 255 || general->GetBloodline() != brideBlood;
}

// Tells before departure whether the pair has a groom at all. The unmarried male head is taken
// without a blood or standing test, then the first suitable general in list order; unlike the
// travelling command's search, this one does not go on to minors.
CBushouHandle CPlayerDiplomacyCommand::FindGroom(CHimeHandle bride, CDaimyouHandle target)
{
    if (!IsValidDaimyou(target))
        return NullBushouHandle;
    const CBushouHandle head = target->GetGeneral();
    if (IsValidBushou(head) && head->IsMale() && head->CountRelatedPrincesses() == 0)
        return head;
    CBushouList generals;
    target->GetGenerals(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        const CBushouHandle g = generals.GetNext(pos);
        if (IsSuitableGroom(g, bride))
            return g;
    }
    return NullBushouHandle;
}

CPlayerDiplomacyCommand::CPlayerDiplomacyCommand(CProcess* parent, CShiroHandle castle, int kind)
    : CPlayerEnvoyCommand(parent, castle, kind, NullBushouHandle)
{
    SetCommandCastle(castle);
}

CPlayerDiplomacyCommand::~CPlayerDiplomacyCommand() = default;

// Sets castle and general together, so that the sender is the castle's owner. A null castle or one
// without a valid owner leaves the general null.
void CPlayerDiplomacyCommand::SetCommandCastle(CShiroHandle castle)
{
    m_castle = castle;
    const CDaimyouHandle owner = IsValidShiro(castle) ? castle->GetOwner() : NullDaimyouHandle;
    SetBushou(IsValidDaimyou(owner) ? owner->GetGeneral() : NullBushouHandle);
}

bool CPlayerDiplomacyCommand::PrepareMarriage(CDaimyouHandle sender)
{
    const int32_t id = sender->GetId();
    // The filter parameter carries the house in its upper part: house 3 gives 196608, with the
    // lower 16 bits left at 0.
    m_brides.CollectIf(IsMarriageablePrincess, id * 65536);
    if (m_brides.IsEmpty()) {
        ShowDiplomacyNotice(8022);
        return false;
    }
    if (m_daimyou.CollectIf(IsMarriageCandidate, id) == 0) {
        ShowDiplomacyNotice(8044);
        return false;
    }
    // A house one of his own envoys is already courting is not offered again.
    CBushouList serving;
    serving.CollectIf(FilterBushouByHouseAndCastle, -1);
    for (POSITION pos = serving.GetHeadPosition(); pos;) {
        const CBushouHandle g = serving.GetNext(pos);
        // Only envoys of the sender's own house strike a target off; rivals from other houses may
        // court the same one. The removal touches m_daimyou while the loop walks serving, so the
        // position stays valid.
        if (IsValidBushou(g) && g->GetOrder() == ORDER_MARRIAGE && g->GetDaimyou().IsEqual(sender))
            m_daimyou.RemoveHandle(g->GetOrderTargetDaimyou());
    }
    if (m_daimyou.IsEmpty()) {
        // Differs from 8044 above: there were houses to marry into, but each is already being
        // courted by an envoy of this house.
        ShowDiplomacyNotice(8047);
        return false;
    }
    return true;
}

// Fills the lists the dialog offers. False means there is nothing to choose from, in which case
// Step leaves the dialog out and the command ends.
bool CPlayerDiplomacyCommand::Prepare()
{
    const CDaimyouHandle sender = GetDaimyou();
    if (!IsValidDaimyou(sender))
        return false;
    const int32_t id = sender->GetId();
    // Several kinds share this list, so it starts empty before the filter of the present kind
    // fills it.
    m_daimyou.RemoveAll();
    switch (m_kind) {
    case 1:
        if (m_daimyou.CollectIf(IsAllianceCandidate, id) > 0)
            return true;
        ShowDiplomacyNotice(8014);
        return false;
    case 2:
        return PrepareMarriage(sender);
    case 3:
        if (m_castles.CollectIf(IsAbsorbTargetShiro, 0) > 0)
            return true;
        ShowDiplomacyNotice(8018);
        return false;
    case 4:
        if (m_daimyou.CollectIf(FilterDaimyouOtherWithHead, id) > 0)
            return true;
        ShowDiplomacyNotice(8017);
        return false;
    case 5: {
        if (m_daimyou.CollectIf(IsGiftCandidate, id) == 0) {
            ShowDiplomacyNotice(8017);
            return false;
        }
        CItemList held;
        const CBushouHandle head = sender->GetGeneral();
        // The gifts come from the head of the house, not from the envoy, who is not chosen yet.
        // Without a valid head the list stays empty and 8019 is shown.
        if (IsValidBushou(head))
            head->GetTreasures(held);
        for (POSITION pos = held.GetHeadPosition(); pos;) {
            const CItemHandle item = held.GetNext(pos);
            // A promised treasure is already on its way with another envoy; offering it again
            // would give one treasure to two houses.
            if (IsValidItem(item) && !item->IsPromised())
                m_treasures.AddTail(item);
        }
        if (!m_treasures.IsEmpty())
            return true;
        ShowDiplomacyNotice(8019);
        return false;
    }
    case 6:
        if (m_daimyou.CollectIf(FilterDaimyouAlliedWith, id) > 0)
            return true;
        ShowDiplomacyNotice(8017);
        return false;
    // Only kind 7 gets here, because Step has turned unknown kinds away.
    default:
        if (m_daimyou.CollectIf(IsHelpCandidate, id) > 0)
            return true;
        ShowDiplomacyNotice(8052);
        return false;
    }
}

// Everything that can be refused is tested before the first change, so that a cancelled or unfit
// choice leaves no promise and no order behind.
void CPlayerDiplomacyCommand::RunDialog()
{
    const CDiplomacyOffer offer{m_executors, m_daimyou, m_castles, m_brides, m_treasures};
    CDiplomacyChoice choice;
    if (!g_diplomacyDialog || g_diplomacyDialog(m_kind, offer, choice) != 1)
        return;
    // The dialog is registered from outside, so its answer must be one of the envoys it was given;
    // bride and treasure are held to the same rule below.
    if (!IsOfferedGeneral(m_executors, choice.executor))
        return;
    const bool castleTarget = m_kind == 3;
    // Only the target that belongs to the kind is tested: a castle for kind 3, a house for the
    // others.
    if (castleTarget ? IsInvalidShiro(choice.targetShiro) : IsInvalidDaimyou(choice.targetDaimyou))
        return;
    if (m_kind == 2) {
        if (!IsValidHime(choice.bride) || !m_brides.FindPosition(choice.bride, nullptr, nullptr))
            return;
        // Whether a groom exists depends on bride and house together, so it can be tested only now
        // that both are chosen. PrepareMarriage sees them separately.
        if (IsInvalidBushou(FindGroom(choice.bride, choice.targetDaimyou))) {
            ShowDiplomacyNotice(8045);
            return;
        }
    }
    if (m_kind == 5 && (!IsValidItem(choice.treasure) || !m_treasures.FindPosition(choice.treasure, nullptr, nullptr)))
        return;
    // The kind starts at 1 and the table at 0. An entry emptied by registration ends the command
    // here, before anything is promised.
    const DiplomacyCommandFactory make = g_diplomacyCommands[m_kind - 1];
    if (!make)
        return;
    // Envoy and target are both valid: only now is the bride or treasure set aside.
    SetBushou(choice.executor);
    if (m_kind == 2) {
        choice.bride->SetPromised();
        // The bride goes into the envoy's order because the marriage command takes her from there;
        // it has no parameter for her.
        choice.executor->StartMarriage(choice.bride);
    } else if (m_kind == 5) {
        choice.treasure->SetPromised();
        choice.executor->StartGift(choice.treasure);
    }
    if (castleTarget)
        SetTargetShiro(choice.targetShiro);
    else
        SetTargetDaimyou(choice.targetDaimyou);
    // Both targets are passed, and the factory takes the one its command needs.
    CGaikouCommand* command = make(this, GetBushou(), GetTargetDaimyou(), GetTargetShiro());
    if (!command)
        return;
    command->SetShowsFailure(true);
    SwitchTo(command, true);
    // Replaces the StepEnding set by Step. When the child has finished, the default case goes back
    // to the parent.
    m_step = StepReturn;
}

void CPlayerDiplomacyCommand::Step()
{
    switch (m_step) {
    case StepStart: {
        m_step = StepDialog;
        if (!IsKnownKind()) {
            m_step = StepEnding;
            break;
        }
        // Kind 3 is exempt because it seeks castles of independent lords, which can exist without
        // a second clan.
        if (m_kind != 3 && FewerThanTwoClans()) {
            ShowDiplomacyNotice(3163);
            m_step = StepEnding;
        }
        break;
    }
    case StepDialog:
        // Set first, so that a failed Prepare and every early return of RunDialog end the command
        // without further handling.
        m_step = StepEnding;
        if (Prepare())
            RunDialog();
        break;
    default:
        StepToParent();
        break;
    }
}

void RegisterPlayerDiplomacyCommand()
{
    // The menu passes castle and kind on untested; Step does the refusing once the command runs.
    RegisterPlayerCommand(PlayerCommand::Diplomacy, [](CProcess* parent, const CPlayerCommandArgs& args) -> CProcess* {
        return new CPlayerDiplomacyCommand(parent, args.castle, args.kind);
    });
}
