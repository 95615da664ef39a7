/*
 * Lets an envoy win over the lord of an independent castle. The chance needs a foothold near the
 * castle and a lord close enough in affinity to the envoy's head, and then grows with the envoy's
 * talent. Negotiate rolls it and stores the result before the scene plays, and on success the
 * castle changes owner and the map is redrawn. Execute then returns control to the parent process
 * whatever the outcome.
 */
#include "diplomacy/GaikouAbsorbCommand.h"

#include "commands/OrderCodes.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/SoundManager.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <algorithm>

// Looks in the castle's own province first and then one step outwards. A single castle is enough;
// owning the province is not required.
bool IsNearHomeTerritory(CDaimyouHandle house, CShiroHandle castle)
{
    if (!IsValidDaimyou(house) || !IsValidShiro(castle))
        return false;
    const CCountryHandle province = castle->GetCountry();
    if (!IsValidCountry(province))
        return false;
    if (province->CountCastlesOf(house) > 0)
        return true;
    CCountryList neighbours;
    province->GetNeighbours(neighbours);
    for (POSITION pos = neighbours.GetHeadPosition(); pos;) {
        const CCountryHandle c = neighbours.GetNext(pos);
        if (IsValidCountry(c) && c->CountCastlesOf(house) > 0)
            return true;
    }
    return false;
}

CBushouHandle FindCastleRetainer(CShiroHandle castle, CBushouHandle excluded)
{
    if (!IsValidShiro(castle))
        return NullBushouHandle;
    CBushouList generals;
    // With fewer than two generals nobody could remain beside the excluded one, so the search is
    // not started.
    if (castle->GetGenerals(generals) < 2)
        return NullBushouHandle;
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        const CBushouHandle g = generals.GetNext(pos);
        if (IsValidBushou(g) && !g.IsEqual(excluded))
            return g;
    }
    return NullBushouHandle;
}

int GetAbsorbChance(CBushouHandle envoy, CShiroHandle castle)
{
    if (!IsValidBushou(envoy) || !IsValidShiro(castle))
        return 0;
    const CDaimyouHandle d = envoy->GetDaimyou();
    if (!IsNearHomeTerritory(d, castle))
        return 0;
    const CBushouHandle lord = castle->GetLord();
    const CBushouHandle ourHead = envoy->GetLordBushou();
    // An affinity distance of 50 or more rules the lord out, whatever the envoy's skill.
    if (!IsValidBushou(lord) || !IsValidBushou(ourHead) || lord->GetAffinityDistance(ourHead) >= 50)
        return 0;
    const int base = lord->GetDefectionChance(ourHead);
    // The bonus cannot exceed the base, so an envoy can at most double it. Politics 70 with the
    // skill gives 30 / 3 + 10 = 20, but a base of 12 caps it at 12 for a total of 24. A base of 0
    // stays 0.
    const int bonus = std::min(std::max(envoy->GetPolitics() - 40, 0) / 3 + (envoy->HasDiplomacySkill() ? 10 : 0), base);
    int chance = base + bonus;
    const CDaimyouHandle linked = lord->GetLinkedDaimyou();
    // A lord already linked to the envoy's own house is half as likely to join: the 24 above
    // becomes 12.
    if (chance > 0 && IsValidDaimyou(linked) && linked.IsEqual(d))
        chance /= 2;
    return std::clamp(chance, 0, 70);
}

CGaikouAbsorbCommand::CGaikouAbsorbCommand(CProcess* parent, CBushouHandle envoy, CShiroHandle target)
    : CGaikouCommand(parent, ORDER_ABSORB, envoy)
{
    SetTargetShiro(target);
}

CBushouHandle CGaikouAbsorbCommand::GetTargetLord() const
{
    const CShiroHandle castle = GetTargetShiro();
    return IsValidShiro(castle) ? castle->GetLord() : NullBushouHandle;
}

bool CGaikouAbsorbCommand::CheckSubject()
{
    // The general check runs first, so its failure code is not replaced by the one set here.
    if (!CGaikouCommand::CheckSubject())
        return false;
    const CShiroHandle castle = GetTargetShiro();
    if (!IsValidShiro(castle) || !castle->HasIndependentLord()) {
        SetFailureCode(8026);
        return false;
    }
    return true;
}

void CGaikouAbsorbCommand::Negotiate()
{
    const CBushouHandle envoy = GetBushou();
    const CDaimyouHandle d = GetDaimyou();
    const CShiroHandle castle = GetTargetShiro();
    // The sides are recorded before the scene, and the sound below depends on the acting side's
    // flag.
    SetActingSidePlayer(IsValidDaimyou(d) && d->IsPlayer() ? 1 : 0);
    SetTargetSidePlayer(0);
    // An invalid envoy or castle has chance 0. The scene shows a result that is already decided.
    const int accepted = PercentChance(GetAbsorbChance(envoy, castle)) ? 1 : 0;
    SetNegotiationResult(accepted);
    PlayNegotiationScene(castle);
    if (!accepted || !IsValidShiro(castle))
        return;
    const CBushouHandle ourHead = IsValidDaimyou(d) ? d->GetGeneral() : NullBushouHandle;
    if (IsActingSidePlayer())
        PlaySoundEffect(13, 0);
    // The text is built while the castle still has its old owner; the hand-over follows.
    ShowGameMessageText(GetMessageText(5031, 2, ourHead, castle), -1);
    castle->ChangeOwner(ourHead, d, 0, NullShiroHandle);
    if (IsValidBushou(envoy))
        envoy->AddMerit(10);
    const CMapPoint at = castle->GetPosition();
    // The cell is refreshed after the change of owner so that it is drawn in its new state.
    GetUiSink().RefreshMapCell(at.x, at.y);
    GetUiSink().RequestRedraw(0);
}

void CGaikouAbsorbCommand::Execute()
{
    Negotiate();
    SwitchTo(GetParent(), false);
}
