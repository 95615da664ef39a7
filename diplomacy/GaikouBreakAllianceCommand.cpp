/*
 * Ends an alliance and applies all that follows from it: lost merit and righteousness, cooler
 * relations, a possible new enemy, withdrawn helpers and dissolved marriages. CheckSubject lets
 * only an allied target through, and Execute runs Negotiate, which rolls no chance and reads no
 * result. The marriage step uses SettleGeneralInHouse to find out which husbands can stay married,
 * and that call really moves them.
 */
#include "diplomacy/GaikouBreakAllianceCommand.h"

#include "commands/OrderCodes.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <algorithm>

CGaikouBreakAllianceCommand::CGaikouBreakAllianceCommand(CProcess* parent, CBushouHandle envoy,
                                                         CDaimyouHandle target)
    : CGaikouCommand(parent, ORDER_BREAK_TREATY, envoy)
{
    SetTargetDaimyou(target);
}

bool CGaikouBreakAllianceCommand::CheckSubject()
{
    if (!CGaikouCommand::CheckSubject())
        return false;
    const CDaimyouHandle own = GetDaimyou();
    const CDaimyouHandle t = GetTargetDaimyou();
    if (IsValidDaimyou(own) && own->IsSame(t)) {
        SetFailureCode(5060);
        return false;
    }
    // Unlike the own-house test, this one also fails when the envoy's house is not valid.
    if (!IsValidDaimyou(own) || !own->IsAllied(t)) {
        SetFailureCode(8016);
        return false;
    }
    return true;
}

// The small map is left hidden by the scene, so every way out after it has to call
// RestoreSmallMap, the early return included.
void CGaikouBreakAllianceCommand::Negotiate()
{
    const CBushouHandle envoy = GetBushou();
    const CDaimyouHandle d = GetDaimyou();
    const CDaimyouHandle t = GetTargetDaimyou();
    StoreSideFlags();
    // The small map stays hidden to the end.
    PlayNegotiationScene(IsValidDaimyou(t) ? t->GetHeadquarters() : NullShiroHandle, true);
    if (!IsValidDaimyou(d) || !IsValidDaimyou(t)) {
        RestoreSmallMap();
        return;
    }
    t->BreakAlliance(d);
    d->BreakAlliance(t);

    const int f = t->GetFriendship(d);
    // At friendship 80 a player's house loses 40 merit and a computer's house (80 - 50) / 2 = 15;
    // a computer's house loses nothing at 50 or below.
    const int loss = d->IsPlayer() ? f / 2 : std::max(f - 50, 0) / 2;
    if (loss > 0) {
        d->SubtractMerit(loss);
        const int32_t numbers[] = {loss};
        ShowGameMessageText(GetMessageTextEx(nullptr, numbers, 1039, 1, d), 58);
    }

    CBushouList generals;
    // A house with a single general skips the loss of righteousness and its message.
    if (d->GetGenerals(generals) > 1) {
        int r = d->IsPlayer() ? std::clamp(f + 20, 0, 100) : std::clamp(f - 50, 0, 100);
        if (d->IsMarried(t))
            r += 40;
        for (POSITION pos = generals.GetHeadPosition(); pos;) {
            // The loss shrinks as the stance rises: with r at its highest, 100 + 40 = 140, stance
            // 0 loses 140 * 3 / 7 = 60, stance 1 loses 40, and stance 3 loses nothing.
            const CBushouHandle g = generals.GetNext(pos);
            if (IsValidBushou(g))
                g->SubRighteousness(r * (3 - std::clamp(g->GetPrestigeStance(), 0, 3)) / 7);
        }
        if (IsActingSidePlayer())
            ShowGameMessageText(GetMessageText(5126, 0), 58);
    }

    // Read before the cut, because the message test and the choice of enemy below both need the
    // old value.
    const int f1 = t->GetFriendship(d);
    t->ReduceFriendship(d, std::max(f1 / 2, 1));
    if (IsActingSidePlayer() && t->GetFriendship(d) != f1) {
        const int32_t numbers[] = {t->GetFriendship(d)};
        ShowGameMessageText(GetMessageTextEx(nullptr, numbers, 5039, 2, d->GetGeneral(), t->GetGeneral()), 58);
    }

    const CDaimyouHandle enemy = t->GetEnemy();
    // The breaker becomes the enemy if there is none yet, or if it was liked less than the present
    // enemy even before the cut. With an old value of 40 it replaces an enemy liked at 45, but not
    // one liked at 35.
    if (!IsValidDaimyou(enemy) || f1 < t->GetFriendship(enemy))
        t->SetEnemy(d);

    if (d->IsHelpedBy(t)) {
        d->RemoveHelper(t);
        if (IsPlayerInNegotiation())
            ShowBushouFaceMessage(t->GetGeneral(), GetMessageText(5046, 2, t->GetGeneral(), d->GetGeneral()), 58);
    }
    if (IsValidBushou(envoy))
        envoy->AddMerit(5);
    DissolveCrossMarriages(d, t);
    // Help is withdrawn in both directions. This time the breaker's head speaks, so the map moves
    // to the command's own castle first.
    if (t->IsHelpedBy(d)) {
        t->RemoveHelper(d);
        if (IsPlayerInNegotiation()) {
            const CShiroHandle home = GetShiro();
            if (IsValidShiro(home)) {
                const CMapPoint at = home->GetPosition();
                GetUiSink().CenterMapOn(at.x, at.y);
            }
            ShowBushouFaceMessage(d->GetGeneral(), GetMessageText(5046, 2, d->GetGeneral(), t->GetGeneral()), 58);
        }
    }
    RestoreSmallMap();
}

// Takes the first castle that fits, so a general already living in a later suitable one is still
// moved. If he is in the chosen castle he stays put, but his served lord is set either way.
// Nothing is changed when false is returned.
bool SettleGeneralInHouse(CBushouHandle general, CBushouHandle lord, CDaimyouHandle house)
{
    if (!IsValidBushou(general) || !IsValidDaimyou(house))
        return false;
    const CShiroHandle hq = house->GetHeadquarters();
    CShiroList castles;
    house->GetCastles(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        const CShiroHandle c = castles.GetNext(pos);
        if (!IsValidShiro(c) || c.IsEqual(hq) || c->IsMainCastle())
            continue;
        if (!general->GetCastle().IsEqual(c))
            c->MoveGeneralIn(general, 1);
        general->SetServedLord(lord);
        return true;
    }
    return false;
}

// The two houses are not interchangeable: only husbands serving a can keep their wives, so the
// house that broke the alliance is passed first. Messages depend on the houses themselves and not
// on the stored side flags.
void DissolveCrossMarriages(CDaimyouHandle a, CDaimyouHandle b)
{
    if (!IsValidDaimyou(a) || !IsValidDaimyou(b))
        return;
    CHimeList princesses;
    princesses.CollectAll();
    for (POSITION pos = princesses.GetHeadPosition(); pos;) {
        const CHimeHandle p = princesses.GetNext(pos);
        if (!IsValidHime(p))
            continue;
        const CBushouHandle m = p->GetHusband();
        if (!IsValidBushou(m))
            continue;
        bool ends = false;
        if (p->GetDaimyou().IsEqual(b)) {
            const bool linkedToA = m->GetLinkedDaimyou().IsEqual(a);
            // A retired or not yet active husband is matched by his linked house, an active one by
            // the house he serves.
            if ((m->IsRetired() || m->IsNotYetActive()) && linkedToA) {
                ends = true;
            } else if (m->IsInClan() && m->GetDaimyou().IsEqual(a)) {
                // The head is tested first so that he is never moved; for anyone else the call
                // settles him as a side effect, and the marriage ends only if that fails.
                if (m->IsDaimyou() || !SettleGeneralInHouse(m, a->GetGeneral(), a)) {
                    ends = true;
                } else if (a->IsPlayer() || b->IsPlayer()) {
                    ShowBushouFaceMessage(m, GetMessageText(1264, 3, m, a->GetGeneral(), b->GetGeneral()), 58);
                    ShowGameMessageText(GetMessageText(1021, 1, m), 58);
                }
            }
        } else if (p->GetDaimyou().IsEqual(a)) {
            const bool linkedToB = m->GetLinkedDaimyou().IsEqual(b);
            // In this direction there is no attempt to settle the husband: every match ends the
            // marriage.
            ends = ((m->IsRetired() || m->IsNotYetActive()) && linkedToB) ||
                   (m->IsInClan() && m->GetDaimyou().IsEqual(b));
        }
        if (ends)
            p->EndMarriage(0, 0);
    }
}

void CGaikouBreakAllianceCommand::Execute()
{
    Negotiate();
    SwitchTo(GetParent(), false);
}
