// General 19's house: the lord's tonsure, the broken alliance and the
// surname granted to general 21.
#include "events/EventGroup7.h"

#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "world/Bushou.h"
#include "world/World.h"

// CEventLordBecomesMonk::OnEnd gives this name to general 19, and kGrantedSurname goes to general
// 21 in CEventSurnameGrant::OnEnd.
const char* const kMonkGivenName = "玄信";
const char* const kGrantedSurname = "嵐山";

namespace {

// One factory serves the whole table through its type argument, so an event class listed in
// kGroup7 must have a constructor that takes just the parent process.
template <class T> CProcess* MakeGroup7Event(CProcess* parent) { return new T(parent); }

const EventFactory kGroup7[] = {
    &MakeGroup7Event<CEventLordBecomesMonk>,
    &MakeGroup7Event<CEventAllianceBreak>,
    &MakeGroup7Event<CEventSurnameGrant>,
};

// The month must match in both modes. With exactYear false a later year also passes: (1564, 7,
// false) holds in July 1564 and July 1566, but not in August 1564.
bool MonkYearMonth(int year, int month, bool exactYear)
{
    CGameStateHandle state;
    if (CWorld* world = GetCurrentWorld())
        world->GetGameState(0, state);
    if (!IsValidGameState(state) || state->GetMonth() != month)
        return false;
    return exactYear ? state->GetYear() == year : state->GetYear() >= year;
}

// The test compares the lord's own record, not the house, so it fails once general 19 is no longer
// the lord this general answers to.
bool RetainerOfMonkLord(int id)
{
    CBushouHandle g(id);
    return IsValidBushou(g) && g->IsRetainer() && g->GetLordBushou().IsEqual(CBushouHandle(kGeneralMonkLord));
}

bool HeadOfHouse(int id)
{
    CBushouHandle g(id);
    return IsValidBushou(g) && g->IsDaimyou();
}

// An invalid record counts as not dead, so a condition built on this needs a real general who has
// died.
bool DeadRecord(int id)
{
    CBushouHandle g(id);
    return IsValidBushou(g) && g->IsDead();
}

}  // namespace

int GetGroup7Events(const EventFactory** events)
{
    *events = kGroup7;
    // The count comes from the table itself, so a new entry is picked up without a second edit.
    return static_cast<int>(sizeof kGroup7 / sizeof kGroup7[0]);
}

// ---- the tonsure

CEventLordBecomesMonk::CEventLordBecomesMonk(CProcess* parent) : CEventProcess(parent) {}

bool CEventLordBecomesMonk::CanStart()
{
    // The year is exact here: if the conditions fail in May 1559, the tonsure can't happen in a
    // later year.
    if (TestFlag(kFlagLordBecomesMonk) || !MonkYearMonth(1559, 5, true))
        return false;
    return HeadOfHouse(kGeneralMonkLord) && RetainerOfMonkLord(kGeneralMonkRetainer);
}

void CEventLordBecomesMonk::RunScene()
{
    // The speaker must be stored before the scene starts, because the scene receives this event
    // and can ask for him through GetAbbot.
    m_abbot = MakeTemporarySpeaker("雲海", "和尚", kMonkAbbotId);
    PlayEventScene(kSceneLordBecomesMonk, this);
}

void CEventLordBecomesMonk::OnEnd()
{
    // The flag is set ahead of the early returns, so the event counts as played even if the lord
    // or his house is no longer valid.
    SetFlag(kFlagLordBecomesMonk);
    CBushouHandle lord(kGeneralMonkLord);
    if (!IsValidBushou(lord))
        return;
    lord->SetGivenName(kMonkGivenName);
    lord->SetSpecialSkillMonk();
    CDaimyouHandle house = lord->GetDaimyou();
    if (!IsValidDaimyou(house))
        return;
    // Walks every house slot, skipping empty ones and the lord's own house. Each house whose head
    // passes HasMonk gains 10 friendship toward him; the call is made on that house, not on the
    // lord's.
    for (int id = 0; id < CDaimyou::Clans; ++id) {
        CDaimyouHandle d(id);
        if (!IsValidDaimyou(d) || d.IsEqual(house))
            continue;
        CBushouHandle head = d->GetGeneral();
        if (IsValidBushou(head) && head->HasMonk())
            d->AddFriendship(house, kFriendship);
    }
}

// ---- the alliance break

CEventAllianceBreak::CEventAllianceBreak(CProcess* parent) : CEventProcess(parent) {}

bool CEventAllianceBreak::CanStart()
{
    if (TestFlag(kFlagAllianceBreak) || !MonkYearMonth(1564, 7, false))
        return false;
    if (!HeadOfHouse(kGeneralMonkLord) || !HeadOfHouse(kGeneralBreakAllyHead))
        return false;
    // HeadOfHouse has just checked both records, which is why they are used here without another
    // test.
    CDaimyouHandle a = CBushouHandle(kGeneralMonkLord)->GetDaimyou();
    CDaimyouHandle b = CBushouHandle(kGeneralBreakAllyHead)->GetDaimyou();
    for (int id : {int(kGeneralFallenA), int(kGeneralBreakRetainer), int(kGeneralFallenB), int(kGeneralMonkRetainer)})
        if (!RetainerOfMonkLord(id))
            return false;
    // Alliance and marriage tie must both still stand, since OnEnd undoes both.
    if (!a->IsAllied(b) || !DeadRecord(kGeneralWifeFather) || !a->IsMarried(b))
        return false;
    CHimeList wives;
    CBushouHandle(kGeneralFallenA)->GetWives(wives);
    // One daughter of general 30 among the wives is enough. GetNext moves pos on before the wife
    // is tested, so an invalid entry is simply passed over.
    for (POSITION pos = wives.GetHeadPosition(); pos;) {
        CHimeHandle h = wives.GetNext(pos);
        if (IsValidHime(h) && h->IsDaughterOf(CBushouHandle(kGeneralWifeFather)))
            return true;
    }
    return false;
}

void CEventAllianceBreak::OnEnd()
{
    SetFlag(kFlagAllianceBreak);
    // Both retainers die before the houses are looked up, so their deaths hold even when the
    // function returns early below.
    for (int id : {int(kGeneralFallenA), int(kGeneralFallenB)}) {
        CBushouHandle g(id);
        if (IsValidBushou(g))
            g->RemoveFromPlayByDeath(CDaimyouHandle(), CBushouHandle(), 1);
    }
    CDaimyouHandle a = CBushouHandle(kGeneralMonkLord)->GetDaimyou();
    CDaimyouHandle b = CBushouHandle(kGeneralBreakAllyHead)->GetDaimyou();
    if (!IsValidDaimyou(a) || !IsValidDaimyou(b))
        return;
    // The alliance and the tie are cleared before the rebuild. In the reverse order, clearing
    // would also wipe out a tie that the rebuild had just restored.
    a->BreakAlliance(b);
    a->ClearMarriage(b);
    // A tie another marriage still makes comes back.
    a->RebuildMarriages();
    b->RebuildMarriages();
}

// ---- the surname grant

CEventSurnameGrant::CEventSurnameGrant(CProcess* parent) : CEventProcess(parent) {}

bool CEventSurnameGrant::CanStart()
{
    // This waits for the alliance break and then tries each January from 1565. If the break comes
    // in July 1566, the first chance is January 1567.
    if (TestFlag(kFlagSurnameGrant) || !TestFlag(kFlagAllianceBreak) || !MonkYearMonth(1565, 1, false))
        return false;
    return HeadOfHouse(kGeneralMonkLord) && RetainerOfMonkLord(kGeneralMonkRetainer) && DeadRecord(kGeneralFallenA)
           && DeadRecord(kGeneralFallenB);
}

void CEventSurnameGrant::OnEnd()
{
    SetFlag(kFlagSurnameGrant);
    CBushouHandle g(kGeneralMonkRetainer);
    if (!IsValidBushou(g))
        return;
    g->SetSurname(kGrantedSurname);
    // Righteousness rises to this general's own maximum, not to a fixed figure.
    g->SetRighteousness(g->GetMaxRighteousness());
}
