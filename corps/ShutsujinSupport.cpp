// The expedition's reinforcement requests: each side of a castle attack asks
// the houses pledged to help it, one after another, until one sends a corps.
#include "corps/ShutsujinProcess.h"

#include "corps/GundanCommand.h"
#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "map/UnitQueries.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/UnitList.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

#include <vector>

namespace {
const int kSupportNoSound = 58;

// While game state 0 is not valid there is no house on turn, and the null handle stands for that.
CDaimyouHandle SupportTurnDaimyou()
{
    CGameStateHandle state(0);
    return IsValidGameState(state) ? state->GetTurnDaimyou() : NullDaimyouHandle;
}

// Ranks a candidate by its own friendship toward the house whose turn it is. The requester has no
// part in the key, so a defender's helpers are ranked by the same measure. A handle that is not
// valid counts as 0.
int32_t FriendshipTowardTurnKey(CDaimyouHandle d, int32_t)
{
    const CDaimyouHandle turn = SupportTurnDaimyou();
    return IsValidDaimyou(d) ? d->GetFriendship(turn) : 0;
}

// The list is needed only because GetGenerals fills one; the key is the number it returns.
int32_t CastleGeneralsKey(CShiroHandle s, int32_t)
{
    CBushouList generals;
    return IsValidShiro(s) ? s->GetGenerals(generals) : 0;
}

int32_t SupportMeritKey(CBushouHandle g, int32_t) { return IsValidBushou(g) ? g->GetMerit() : 0; }
int32_t SupportBattleKey(CBushouHandle g, int32_t) { return IsValidBushou(g) ? g->GetBattle() : 0; }
int32_t SupportStatusKey(CBushouHandle g, int32_t) { return IsValidBushou(g) ? g->GetStatus() : 0; }

// The area a castle's reinforcements come from: its province, then the
// province's neighbours in slot order.
int SupportArea(CShiroHandle castle, CCountryHandle out[7])
{
    // The array of 7 holds exactly the home province and the six neighbour slots. Slots without a
    // valid province are skipped and the entries stay packed: neighbours in slots 0 and 3 alone
    // give a count of 3, with home at index 0. The count is 0 when the castle or its province is
    // not valid, and the callers' loops then do nothing.
    int n = 0;
    if (!IsValidShiro(castle))
        return 0;
    const CCountryHandle home = castle->GetCountry();
    if (!IsValidCountry(home))
        return 0;
    out[n++] = home;
    for (int slot = 0; slot < 6; ++slot) {
        const CCountryHandle next = home->GetNeighbour(slot);
        if (IsValidCountry(next))
            out[n++] = next;
    }
    return n;
}

// The number shown is read at the moment of the call, so the friendship has to be changed before
// this runs.
void ShowFriendshipNotice(CGameProcess& process, CDaimyouHandle requester, CDaimyouHandle house)
{
    const int32_t numbers[10] = {requester->GetFriendship(house), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    process.ShowMessage(GetMessageTextEx(nullptr, numbers, 15043u, 2, house, requester), kSupportNoSound);
}

// The house must be valid, as AskSupporter checks before it gets here; the requester need not be.
// A player's house hears of the gain only when the requester is not a player and the value really
// moved.
void AcceptanceEffects(CGameProcess& process, CDaimyouHandle requester, CDaimyouHandle house)
{
    if (!IsValidDaimyou(requester))
        return;
    const int before = requester->GetFriendship(house);
    requester->AddFriendship(house, 5);
    if (!requester->IsPlayer() && house->IsPlayer() && requester->GetFriendship(house) != before)
        ShowFriendshipNotice(process, requester, house);
}

void RefusalEffects(CGameProcess& process, CDaimyouHandle requester, CDaimyouHandle house)
{
    if (IsValidDaimyou(requester)) {
        const int before = requester->GetFriendship(house);
        // The loss is 3 percent, rounded toward zero: a friendship of 70 loses 2, and one of 33
        // loses 99 / 100 = 0, in which case the comparison below keeps the notice back.
        requester->ReduceFriendship(house, before * 3 / 100);
        if (!requester->IsPlayer() && house->IsPlayer() && requester->GetFriendship(house) != before)
            ShowFriendshipNotice(process, requester, house);
    }
    // The house pays with its merit even when there is no valid requester left whose friendship
    // could fall.
    house->SubtractMerit(5);
    if (house->IsPlayer()) {
        CString text;
        text.Format("%s的威信\n下降了。", house->GetClanName());
        process.ShowMessage(text, kSupportNoSound);
    }
}
} // namespace

// A corps that is not valid or is led by a rebel has no house to ask for help. CollectSupporters
// takes the null handle as a reason to skip this side's requests.
CDaimyouHandle CShutsujinProcess::GetRequestingHouse(int side) const
{
    const CGundanUnitHandle corps = side == SideAttacker ? m_attacker : m_defender;
    if (!IsValidGundanUnit(corps) || corps->IsRebelLeader())
        return NullDaimyouHandle;
    return ToUnitHandle(corps)->GetDaimyou();
}

// Fills out with the houses that can be asked: pledged to r, neither r nor its enemy e, and
// holding a castle in the area with soldiers and generals. The list present also takes pledged
// houses whose castles there lack either, so that they can excuse themselves to a player at the
// end.
void CShutsujinProcess::CollectSupportHouses(CDaimyouHandle r, CDaimyouHandle e, CDaimyouList& out)
{
    if (!IsValidDaimyou(r))
        return;
    CDaimyouList pledged;
    // The pledged list serves only to leave early when nobody is pledged; the scan tests each
    // castle's owner with IsHelpedBy instead.
    if (r->GetHelpers(pledged) <= 0)
        return;
    CDaimyouList present;
    CCountryHandle area[7];
    const int provinces = SupportArea(m_castle, area);
    const auto scan = [&](CCountryHandle province) {
        CShiroList castles;
        province->GetCastles(castles, NullDaimyouHandle);
        for (POSITION pos = castles.GetHeadPosition(); pos;) {
            const CShiroHandle s = castles.GetNext(pos);
            const CDaimyouHandle o = IsValidShiro(s) ? s->GetOwner() : CDaimyouHandle();
            if (!IsValidDaimyou(o) || o.IsEqual(e) || o.IsEqual(r) || !r->IsHelpedBy(o))
                continue;
            // A house with several castles is listed once. It enters out as soon as one of them
            // has both a soldier and a general, whatever the others lack.
            if (!present.FindPosition(o, nullptr, nullptr))
                present.AddTail(o);
            if (s->GetSoldiers() >= 1 && s->HasGenerals() && !out.FindPosition(o, nullptr, nullptr))
                out.AddTail(o);
        }
    };
    // The home province is scanned before r's general is checked. Without a valid general the
    // houses found there stay in out, while the neighbours, the removal of e's allies and the
    // messages are all skipped.
    if (provinces > 0)
        scan(area[0]);
    const CBushouHandle own = r->GetGeneral();
    const CBushouHandle enemy = IsValidDaimyou(e) ? e->GetGeneral() : CBushouHandle();
    if (!IsValidBushou(own))
        return;
    for (int i = 1; i < provinces; ++i)
        scan(area[i]);
    const bool attackerSide = IsValidGundanUnit(m_attacker) && r.IsEqual(ToUnitHandle(m_attacker)->GetDaimyou());
    // Collected first, removed after: the list is not changed while walked.
    CDaimyouList allied;
    for (POSITION pos = out.GetHeadPosition(); pos;) {
        const CDaimyouHandle o = out.GetNext(pos);
        // With no valid enemy nothing is collected here, so the messages below that name the
        // enemy's general are not reached.
        if (IsValidDaimyou(e) && o->IsSelfOrAlly(e))
            allied.AddTail(o);
    }
    for (POSITION pos = allied.GetHeadPosition(); pos;) {
        const CDaimyouHandle o = allied.GetNext(pos);
        const CBushouHandle g = o->GetGeneral();
        if (own->IsPlayerGeneral() && !o->IsPlayer() && IsValidBushou(g))
            ShowBushouMessage(g, GetMessageText(attackerSide ? 15037u : 15040u, 3, g, own, enemy), kSupportNoSound);
        // Leaving present as well keeps a house that has just declined for its alliance from
        // speaking again in the last loop.
        out.RemoveHandle(o);
        present.RemoveHandle(o);
    }
    if (!own->IsPlayerGeneral())
        return;
    for (POSITION pos = present.GetHeadPosition(); pos;) {
        const CDaimyouHandle o = present.GetNext(pos);
        const CBushouHandle c = o->GetGeneral();
        // Houses in out are still to be asked and give their answer then; a player's house does
        // not speak for itself here.
        if (out.FindPosition(o, nullptr, nullptr) || o->IsPlayer() || !IsValidBushou(c))
            continue;
        ShowBushouMessage(c, GetMessageText(attackerSide ? 15038u : 15041u, 3, c, own, m_castle), kSupportNoSound);
    }
}

// Applies the same area and the same castle tests as CollectSupportHouses, so a house that became
// a candidate finds at least one castle here unless things have changed since. The home province's
// castles come first.
void CShutsujinProcess::CollectSupportCastles(CDaimyouHandle house, CShiroList& out) const
{
    CCountryHandle area[7];
    const int provinces = SupportArea(m_castle, area);
    for (int i = 0; i < provinces; ++i) {
        CShiroList castles;
        area[i]->GetCastles(castles, NullDaimyouHandle);
        for (POSITION pos = castles.GetHeadPosition(); pos;) {
            const CShiroHandle s = castles.GetNext(pos);
            if (IsValidShiro(s) && s->GetSoldiers() > 0 && s->HasGenerals() && s->GetOwner().IsEqual(house))
                out.AddTail(s);
        }
    }
}

void CShutsujinProcess::CollectSupporters(int side, int askState, int doneState)
{
    // The finished state is set first, so every early return below ends this side's requests; only
    // a list with someone in it changes the state to askState.
    m_state = doneState;
    const CDaimyouHandle r = GetRequestingHouse(side);
    if (!IsValidDaimyou(r))
        return;
    const CDaimyouHandle e = side == SideAttacker ? (IsValidShiro(m_castle) ? m_castle->GetOwner() : CDaimyouHandle())
                                                  : GetRequestingHouse(SideAttacker);
    // Both sides share m_candidates. When the attacker's request succeeds, the houses not yet
    // asked remain in it, and they must be gone before the defender's are collected.
    m_candidates.RemoveAll();
    if (!IsValidShiro(m_castle))
        return;
    CollectSupportHouses(r, e, m_candidates);
    if (m_candidates.IsEmpty())
        return;
    // The friendliest house goes to the head, where NextSupporter takes the next one to ask.
    m_candidates.Sort(FriendshipTowardTurnKey, 0, 1);
    m_state = askState;
}

void CShutsujinProcess::NextSupporter(int doneState, int askState, int pauseState)
{
    // Takes one house off the list per call, so repeated refusals empty it and lead to doneState.
    m_supporter = NullDaimyouHandle;
    if (m_candidates.IsEmpty()) {
        m_state = doneState;
        return;
    }
    // Set before the early returns, so that a house asked without a pause goes straight on to the
    // question.
    m_state = askState;
    m_supporter = m_candidates.RemoveHead();
    CGameStateHandle state(0);
    if (!IsValidGameState(state))
        return;
    // A house that is not a player's is asked without a pause when the other-battle mode is 3 or
    // more; a player's house is not subject to that.
    if (!m_supporter->IsPlayer() && state->GetOtherBattleMode() >= 3)
        return;
    if (m_shown == 0)
        OpenPause(pauseState);
}

void CShutsujinProcess::CollectAttackerSupporters() { CollectSupporters(SideAttacker, AttackerNext, DefenderShow); }

void CShutsujinProcess::NextAttackerSupporter() { NextSupporter(DefenderShow, AttackerAsk, AttackerPause); }

// One acceptance ends the attacker's requests and moves on to the defender; a refusal goes back to
// AttackerNext for the next house.
void CShutsujinProcess::AskAttackerSupporter()
{
    m_state = AskSupporter(SideAttacker, m_supporter, GetRequestingHouse(SideAttacker)) ? DefenderShow : AttackerNext;
}

void CShutsujinProcess::ShowDefender()
{
    // SetUp stands only when the castle is not valid. From here on the state is Garrison, whether
    // or not the pause is opened.
    m_state = SetUp;
    if (!IsValidShiro(m_castle))
        return;
    m_state = Garrison;
    CGameStateHandle state(0);
    if (!IsValidGameState(state))
        return;
    if (!m_castle->IsPlayerCastle() && state->GetOtherBattleMode() >= 3)
        return;
    if (m_shown == 0)
        OpenPause(DefenderPause);
}

void CShutsujinProcess::CollectDefenderSupporters() { CollectSupporters(SideDefender, DefenderNext, SetUp); }

void CShutsujinProcess::NextDefenderSupporter() { NextSupporter(SetUp, DefenderAsk, DefenderSupportPause); }

void CShutsujinProcess::AskDefenderSupporter()
{
    m_state = AskSupporter(SideDefender, m_supporter, GetRequestingHouse(SideDefender)) ? SetUp : DefenderNext;
}

// Puts the request to one house and returns true only when a corps has been formed. A player's
// house answers through dialogs; any other is decided by rule: pick a castle, pick generals, arm
// them, form the corps. False sends the caller on to the next candidate.
bool CShutsujinProcess::AskSupporter(int side, CDaimyouHandle h, CDaimyouHandle r)
{
    if (!IsValidDaimyou(h))
        return false;
    CWorld* world = GetCurrentWorld();
    const bool attacker = side == SideAttacker;
    // A reference, so that form writes straight into the member of the side that asked.
    CGundanUnitHandle& target = attacker ? m_attackerSupport : m_defenderSupport;
    const CBushouHandle hHead = h->GetGeneral();
    const CBushouHandle rHead = IsValidDaimyou(r) ? r->GetGeneral() : CBushouHandle();
    const auto form = [&](CShiroHandle castle, const CBushouList& generals) {
        CGundanUnitHandle corps = world ? world->CreateGundanUnit() : NullGundanUnitHandle;
        if (corps.IsEqual(NullGundanUnitHandle))
            return false;
        CUnitSetup setup(generals, castle->GetPosition(), 0);
        if (!ToUnitHandle(corps)->SetMembers(setup)) {
            // The unit already exists in the world when SetMembers fails, so it has to be deleted
            // or it would remain there without its members.
            world->DeleteUnit(ToUnitHandle(corps));
            return false;
        }
        // Recorded only once the members are set; the friendship gain likewise depends on a corps
        // that really exists.
        target = corps;
        m_formed[attacker ? 1 : 2] = corps;
        AcceptanceEffects(*this, r, h);
        return true;
    };

    if (h->IsPlayer()) {
        const char* question = GetMessageText(attacker ? 15007u : 15008u, 3, hHead, rHead, m_castle);
        if (!GetUiSink().AskYesNo(question, false)) {
            RefusalEffects(*this, r, h);
            return false;
        }
        CShiroList castles;
        CollectSupportCastles(h, castles);
        std::vector<int> ids;
        for (POSITION pos = castles.GetHeadPosition(); pos;)
            ids.push_back(castles.GetNext(pos)->GetId());
        const CExpeditionDialogs& dialogs = GetExpeditionDialogs();
        // The choice repeats until a corps is formed or the player confirms giving up. A cancelled
        // sortie dialog, an empty selection or a failed form all lead back to the castle list.
        for (;;) {
            // The answer is an index into ids, not a castle id. With no castle to offer it is -1,
            // which goes straight to the question about giving up.
            const int chosen = ids.empty() ? -1
                                           : GetUiSink().ChooseCastle(ids.data(), static_cast<int>(ids.size()),
                                                                      GetMessageText(15009u, 0),
                                                                      CUiSink::CastleList::SupportFrom);
            if (chosen < 0 || chosen >= static_cast<int>(ids.size())) {
                if (GetUiSink().AskYesNo(GetMessageText(15010u, 0), true)) {
                    RefusalEffects(*this, r, h);
                    return false;
                }
                continue;
            }
            // Without the sortie dialog the house cannot answer: no corps, no penalty.
            if (!dialogs.chooseSortie)
                return false;
            const CShiroHandle castle(ids[static_cast<size_t>(chosen)]);
            CBushouList generals;
            if (dialogs.chooseSortie(h, castle, generals) == 1 && !generals.IsEmpty() && form(castle, generals))
                return true;
        }
    }

    CShiroList castles;
    CollectSupportCastles(h, castles);
    // Castles with the most generals come first, and the loop takes the first one that passes.
    castles.Sort(CastleGeneralsKey, 0, 1);
    CShiroHandle from;
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        const CShiroHandle s = castles.GetNext(pos);
        // The sides draw on different castles: one with 2499 soldiers can help an attacker but not
        // a defender, one with 2500 the reverse.
        const bool soldiers = attacker ? s->GetSoldiers() < 2500 : s->GetSoldiers() >= 2500;
        if (s->HasGenerals() && soldiers && !s->IsBesieged()) {
            from = s;
            break;
        }
    }
    if (!IsValidShiro(from)) {
        // The same cost as in RefusalEffects, whose notices concern only a player's house and so
        // would not appear here.
        if (IsValidDaimyou(r))
            r->ReduceFriendship(h, r->GetFriendship(h) * 3 / 100);
        h->SubtractMerit(5);
        if (IsValidDaimyou(r) && r->IsPlayer() && IsValidBushou(hHead))
            ShowBushouMessage(hHead, GetMessageText(attacker ? 15038u : 15041u, 3, hHead, rHead, m_castle),
                              kSupportNoSound);
        return false;
    }
    CBushouList generals;
    const int total = from->GetGenerals(generals);
    generals.Sort(SupportMeritKey, 0, 0);
    // Read before any soldiers are taken, so the limit of a fifth below stays fixed while the
    // castle empties.
    const int s = from->GetSoldiers();
    CBushouList chosen;
    int sum = 0, order = 0;
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        const CBushouHandle g = generals.GetNext(pos);
        int type = 255, soldiers = 0;
        // Each general's soldiers leave the castle before the next is armed, so ChooseTroop meets
        // a castle already reduced by the earlier ones.
        ChooseTroop(from, g, order++, type, soldiers);
        g->SetTroopType(type);
        g->SetSoldiers(soldiers);
        from->TakeSoldiers(soldiers, type);
        chosen.AddTail(g);
        sum += soldiers;
        const int n = static_cast<int>(chosen.GetCount());
        // Tested after the general is added, so at least one goes and the last may pass the limit.
        // With 9 generals and 2400 soldiers the limits are 3 and 480: if each takes 300, the first
        // leaves the sum at 300, the second brings it to 600 and the loop stops with two. An
        // attacker's helper also stops at five.
        if (!(n <= total / 3 && sum <= s / 5 && (!attacker || n < 5)))
            break;
    }
    // The order matters: the sort by status comes last and decides the final order in which the
    // generals are handed to the corps.
    chosen.Sort(SupportBattleKey, 0, 1);
    chosen.Sort(SupportStatusKey, 0, 0);
    if (!form(from, chosen)) {
        // No corps could be made: the generals keep their soldiers in the castle.
        for (POSITION pos = chosen.GetHeadPosition(); pos;) {
            const CBushouHandle g = chosen.GetNext(pos);
            // The count must go back to the castle before it is cleared on the general, or the
            // soldiers would be lost.
            from->AddSoldiers(g->GetSoldiers(), g->GetTroopType());
            g->SetSoldiers(0);
        }
        return false;
    }
    if (IsValidDaimyou(r) && r->IsPlayer() && IsValidBushou(hHead))
        ShowBushouMessage(hHead, GetMessageText(attacker ? 15039u : 15042u, 3, hHead, rHead, m_castle),
                          kSupportNoSound);
    return true;
}
