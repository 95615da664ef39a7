// The fifth group's push order: the map battle event comes first.
#include "events/EventGroup5.h"

#include "records/GameState.h"

namespace {

// Keeps the fifth group's factory table, hands out its address and length together, and offers a
// date test that takes the game state as a handle.
template <class T> CProcess* MakeGroup5Event(CProcess* parent) { return new T(parent); }

const EventFactory kGroup5[] = {
    &MakeGroup5Event<CEventOkehazama>,
    &MakeGroup5Event<CEventGifuRename>,      &MakeGroup5Event<CEventMarriageAlliance>,
    &MakeGroup5Event<CEventAllianceSummit>,  &MakeGroup5Event<CEventAllyHeadSlain>,
    &MakeGroup5Event<CEventHieizanWarning>,  &MakeGroup5Event<CEventHieizanAttack>,
    &MakeGroup5Event<CEventAzuchiComplete>,  &MakeGroup5Event<CEventAzuchiCancel>,
    &MakeGroup5Event<CEventAzuchiPlan>,      &MakeGroup5Event<CEventMuhon>,
    &MakeGroup5Event<CEventNanbanAudience>,
    &MakeGroup5Event<CEventNanbanVisit>,
};

}  // namespace

int GetGroup5Events(const EventFactory** events)
{
    *events = kGroup5;
    return static_cast<int>(sizeof kGroup5 / sizeof kGroup5[0]);
}

// The year is a floor and the month is exact: with 1560 and 5, May 1561 passes but June 1560
// fails.
bool IsMonthFromYear(CGameStateHandle state, int year, int month)
{
    return IsValidGameState(state) && state->GetYear() >= year && state->GetMonth() == month;
}
