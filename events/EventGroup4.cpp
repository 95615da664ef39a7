// General 26's house: the counsel, post 2 and the alliance after general 19's death.
#include "events/EventGroup4.h"

#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Yakushoku.h"
#include "world/Bushou.h"
#include "world/World.h"

// Hands three story events about general 26's house to the caller of GetGroup4Events. Each
// CanStart refuses once its own flag is set and requires general 26 to head a house, besides the
// dates, generals or post its story needs. OnEnd sets that flag before it changes any record, so
// records missing by then still use the event up. File-local helpers do the date test, the service
// test and the rise in righteousness.
const CEventName kPostInheritanceNames[3] = {{26, "義遠", "高瀨"}, {632, "藤明", "高瀨"}, {27, "忠光", "高瀨"}};

namespace {

template <class T> CProcess* MakeGroup4Event(CProcess* parent) { return new T(parent); }

const EventFactory kGroup4[] = {
    &MakeGroup4Event<CEventRetainerCounsel>,
    &MakeGroup4Event<CEventPostInheritance>,
    &MakeGroup4Event<CEventAllianceAfterDeath>,
};

// The year is a floor and the month is exact: with 1556 and 8, August 1557 passes and September
// 1556 fails. Without a world the state stays unfilled, and the validity test keeps the date from
// being read.
bool HouseDMonthFrom(int year, int month)
{
    CGameStateHandle state;
    if (CWorld* world = GetCurrentWorld())
        world->GetGameState(0, state);
    return IsValidGameState(state) && state->GetYear() >= year && state->GetMonth() == month;
}

CBushouHandle HouseDHead() { return CBushouHandle(kGeneralCounselHead); }

bool HouseDHeadRules() { return IsValidBushou(HouseDHead()) && HouseDHead()->IsDaimyou(); }

bool ServesHouseDHead(int id)
{
    CBushouHandle g(id);
    return IsValidBushou(g) && g->IsRetainer() && g->GetLordBushou().IsEqual(HouseDHead());
}

// The house must be valid, since it is used unchecked. Two empty handles, as the counsel passes,
// leave nobody out.
void RaiseHouseRighteousness(CDaimyouHandle house, int amount, CBushouHandle skipA, CBushouHandle skipB)
{
    CBushouList generals;
    house->GetGenerals(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (IsValidBushou(g) && !g.IsEqual(skipA) && !g.IsEqual(skipB))
            g->AddRighteousness(amount);
    }
}

}  // namespace

int GetGroup4Events(const EventFactory** events)
{
    *events = kGroup4;
    return static_cast<int>(sizeof kGroup4 / sizeof kGroup4[0]);
}

// ---- the counsel

CEventRetainerCounsel::CEventRetainerCounsel(CProcess* parent) : CEventProcess(parent) {}

bool CEventRetainerCounsel::CanStart()
{
    if (TestFlag(kFlagRetainerCounsel) || !HouseDMonthFrom(1556, 8))
        return false;
    return HouseDHeadRules() && ServesHouseDHead(kGeneralCounselRetainer);
}

void CEventRetainerCounsel::RunScene()
{
    // Made before the scene plays, so that GetGuest has the monk to give while it runs.
    m_guest = MakeTemporarySpeaker("旅", "僧", kCounselGuestId);
    PlayEventScene(kSceneRetainerCounsel, this);
}

void CEventRetainerCounsel::OnEnd()
{
    SetFlag(kFlagRetainerCounsel);
    CDaimyouHandle house = HouseDHead()->GetDaimyou();
    if (IsValidDaimyou(house))
        RaiseHouseRighteousness(house, kRighteousness, CBushouHandle(), CBushouHandle());
}

// ---- post 2

CEventPostInheritance::CEventPostInheritance(CProcess* parent) : CEventProcess(parent) {}

bool CEventPostInheritance::CanStart()
{
    if (TestFlag(kFlagPostInheritance) || !HouseDMonthFrom(1561, 3))
        return false;
    // Post 2 must be vacant: a house holding it, even general 26's own, blocks the event.
    if (IsValidDaimyou(CYakushokuHandle(kPostInherited)->GetDaimyou()))
        return false;
    return HouseDHeadRules() && ServesHouseDHead(kGeneralPostCounsellor);
}

void CEventPostInheritance::OnEnd()
{
    SetFlag(kFlagPostInheritance);
    CDaimyouHandle house = HouseDHead()->GetDaimyou();
    CYakushokuHandle post(kPostInherited);
    if (IsValidDaimyou(house) && IsValidYakushoku(post))
        post->SetDaimyou(house);
    CBushouHandle counsellor(kGeneralPostCounsellor);
    if (IsValidBushou(counsellor))
        counsellor->SetRighteousness(counsellor->GetMaxRighteousness());
    // General 26 and the counsellor are left out; the latter has just been set to his maximum.
    if (IsValidDaimyou(house))
        RaiseHouseRighteousness(house, kRighteousness, HouseDHead(), counsellor);
    // A general who is not there keeps no name.
    for (const CEventName& n : kPostInheritanceNames) {
        CBushouHandle g(n.generalId);
        if (!IsValidBushou(g))
            continue;
        g->SetGivenName(n.givenName);
        g->SetSurname(n.surname);
    }
    // The names above are given even when no valid house is found, but the crest needs one.
    if (IsValidDaimyou(house))
        house->SetCrest(kPostHouseCrest);
}

// ---- the alliance after general 19's death

CEventAllianceAfterDeath::CEventAllianceAfterDeath(CProcess* parent) : CEventProcess(parent) {}

bool CEventAllianceAfterDeath::CanStart()
{
    if (TestFlag(kFlagAllianceAfterDeath) || !HouseDHeadRules())
        return false;
    CBushouHandle other(kGeneralNeighbourHead);
    if (!IsValidBushou(other) || !other->IsDaimyou())
        return false;
    if (HouseDHead()->GetDaimyou()->CountGenerals() < 2)
        return false;
    CBushouHandle dead(kGeneralDeadNeighbour);
    // The dead general's record must still be valid here, so validity alone does not prove that a
    // general lives.
    return IsValidBushou(dead) && dead->IsDead();
}

CBushouHandle CEventAllianceAfterDeath::DrawHouseRetainer(CDaimyouHandle house, CBushouHandle head)
{
    CBushouList generals;
    if (IsValidDaimyou(house))
        house->GetGenerals(generals);
    // The count is tested before the removal, and a head missing from the list also ends in the
    // fallback. Of three generals with the head among them, two remain for the draw.
    if (generals.GetCount() < 2 || !generals.RemoveHandle(head))
        return head;
    CBushouHandle r = generals.GetValidAt(GetEventCosmeticRandom().Below(static_cast<int32_t>(generals.GetCount())));
    return IsValidBushou(r) ? r : head;
}

void CEventAllianceAfterDeath::RunScene()
{
    m_retainer = DrawHouseRetainer(HouseDHead()->GetDaimyou(), HouseDHead());
    PlayEventScene(kSceneAllianceAfterDeath, this);
}

void CEventAllianceAfterDeath::OnEnd()
{
    SetFlag(kFlagAllianceAfterDeath);
    CDaimyouHandle d = HouseDHead()->GetDaimyou();
    CDaimyouHandle e = CBushouHandle(kGeneralNeighbourHead)->GetDaimyou();
    // The houses are read anew at the end, so they are checked again; a house must not ally with
    // itself.
    if (!IsValidDaimyou(d) || !IsValidDaimyou(e) || d.IsEqual(e))
        return;
    d->SetFriendship(e, 0);
    e->SetFriendship(d, 0);
    d->SetAlliance(e);
}
