// The house that rules from castle 145: the heirloom claim and the offer of
// shogunate post 0.
#include "events/EventGroup1.h"

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "world/Bushou.h"
#include "world/World.h"

namespace {

const int kHouseValue = 42;

CShiroHandle Seat() { return CShiroHandle(145); }
CYakushokuHandle ShogunPost() { return CYakushokuHandle(0); }

bool PostVacant(CYakushokuHandle post) { return !IsValidDaimyou(post->GetDaimyou()); }

// Shaped as a sort key for the house list: the house compared against travels as an id in the
// extra argument.
int32_t FriendshipTowards(CDaimyouHandle d, int32_t houseId) { return d->GetFriendship(CDaimyouHandle(houseId)); }

// Takes a plain function pointer, so a lambda passed here cannot capture anything; the amount goes
// through value instead.
void ForEachGeneral(CDaimyouHandle d, void (*f)(CBushouHandle, int), int value)
{
    CBushouList generals;
    d->GetGenerals(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;)
        f(generals.GetNext(pos), value);
}

// The callback gets the other house first and d second, so what changes is how the others regard
// d.
void ForEachOtherHouse(CDaimyouHandle d, void (*f)(CDaimyouHandle x, CDaimyouHandle d, int), int value)
{
    CDaimyouList houses;
    houses.CollectAll();
    for (POSITION pos = houses.GetHeadPosition(); pos;) {
        CDaimyouHandle x = houses.GetNext(pos);
        if (x != d)
            f(x, d, value);
    }
}

}  // namespace

// ---- the heirloom claim

CEventHeirloomClaim::CEventHeirloomClaim(CProcess* parent) : CEventProcess(parent) {}

bool CEventHeirloomClaim::CanStart()
{
    // Cleared first, so a failed trigger does not leave a house from an earlier call.
    m_house = CDaimyouHandle();
    if (TestFlag(kFlag))
        return false;
    CItemHandle treasure(kTreasure);
    if (!IsValidItem(treasure) || IsValidBushou(treasure->GetOwner()))
        return false;
    // The claim needs both the house of value 42 gone and post 0 vacant.
    if (IsValidDaimyou(FindDaimyouByValue(kHouseValue)) || !PostVacant(ShogunPost()))
        return false;
    CDaimyouHandle d = Seat()->GetOwner();
    if (!IsValidDaimyou(d) || d->GetHeadquarters() != Seat() || !CShiroHandle(kVisited)->IsOwnedBy(d))
        return false;
    if (d->CountGenerals() < 2 || d->IsRebel())
        return false;
    // Four houses are the claimant and the three rivals that RunScene picks.
    CDaimyouList houses;
    if (houses.CollectAll() < 4)
        return false;
    m_house = d;
    return true;
}

CDaimyouHandle CEventHeirloomClaim::GetHouse() const
{
    // Falls back to the present owner of castle 145, who may be invalid too; OnEnd checks for
    // that.
    return IsValidDaimyou(m_house) ? m_house : Seat()->GetOwner();
}

void CEventHeirloomClaim::AskQuestion()
{
    m_asked = true;
    SetResult(AskHouse(GetHouse(), GetMessageText(kMsgHeirloomFirst + 10, 1, GetHead())) ? 1 : 0);
}

void CEventHeirloomClaim::RunScene()
{
    CDaimyouHandle d = GetHouse();
    m_retainer = DrawRetainer(d, d->GetHeadquarters());
    // Filled with the house itself first, so the entries are set even when too few houses remain
    // for the real choice.
    for (CDaimyouHandle& r : m_rivals)
        r = d;
    CDaimyouList houses;
    houses.CollectAll();
    // More than three houses counting d leaves at least three after its removal, which keeps
    // indexes 0 to 2 in range.
    if (IsValidDaimyou(d) && houses.FindPosition(d, nullptr, nullptr) && houses.GetCount() > 3) {
        houses.RemoveHandle(d);
        houses.Sort(FriendshipTowards, d->GetId(), 0);
        for (int i = 0; i < 3; ++i)
            m_rivals[i] = houses.GetAtIndex(i);
    }
    m_envoy = MakeTemporarySpeaker("京都", "使者", kCourtEnvoyId);
    // A computer house is not asked: it accepts.
    SetResult(1);
    // The acceptance is stored before this call because a scene may ask the question itself.
    // Storing it afterwards would overwrite a player's refusal.
    PlayEventScene(kSceneHeirloomClaim, this);
    if (!m_asked && d->IsPlayer())
        AskQuestion();
}

void CEventHeirloomClaim::OnEnd()
{
    // Set ahead of the checks, so a refusal uses up the event as well and CanStart does not offer
    // it again.
    SetFlag(kFlag);
    CDaimyouHandle d = GetHouse();
    // Neither the house that was found nor castle 145's owner is there:
    // nobody takes the treasure.
    if (GetResult() == 0 || !IsValidDaimyou(d))
        return;
    CBushouHandle h = d->GetGeneral();
    if (IsValidBushou(h))
        h->GiveTreasure(CItemHandle(kTreasure));
    d->AddMerit(25);
    // Integer halving rounds down for positive values: 75 becomes 37.
    d->SetCourtValue(d->GetCourtValue() / 2);
    ForEachGeneral(d, [](CBushouHandle g, int v) { g->AddRighteousness(v); }, 25);
    ForEachOtherHouse(d, [](CDaimyouHandle x, CDaimyouHandle house, int v) { x->ReduceFriendship(house, v); }, 10);
}

// ---- the offer of post 0

CEventShogunOffer::CEventShogunOffer(CProcess* parent) : CEventProcess(parent) {}

bool CEventShogunOffer::CanStart()
{
    m_house = CDaimyouHandle();
    if (!IsValidShiro(Seat()))
        return false;
    CDaimyouHandle d = Seat()->GetOwner();
    if (!IsValidDaimyou(d) || !PostVacant(ShogunPost()) || d->GetHeadquarters() != Seat())
        return false;
    // The capital mark is what OnEnd leaves on a house that refused, so the offer is not repeated
    // to it.
    if (d->CountCountries() < kProvinces || d->CountGenerals() < 2 || d->HasCapitalMark())
        return false;
    m_house = d;
    return true;
}

CDaimyouHandle CEventShogunOffer::GetHouse() const
{
    return IsValidDaimyou(m_house) ? m_house : Seat()->GetOwner();
}

void CEventShogunOffer::AskQuestion()
{
    m_asked = true;
    SetResult(AskHouse(GetHouse(), GetMessageText(kMsgShogunOfferFirst + 4, 1, GetHead())) ? 1 : 0);
}

void CEventShogunOffer::RunScene()
{
    CDaimyouHandle d = GetHouse();
    // If the headquarters is no longer castle 145, the head himself takes the retainer's part.
    m_retainer = d->GetHeadquarters() == Seat() ? DrawRetainer(d, Seat()) : d->GetGeneral();
    m_envoy = MakeTemporarySpeaker("幕府", "使者", kEnvoyId);
    SetResult(1);
    PlayEventScene(kSceneShogunOffer, this);
    // Asks only if the scene did not. A computer house keeps the acceptance stored above.
    if (!m_asked && d->IsPlayer())
        AskQuestion();
}

void CEventShogunOffer::OnEnd()
{
    // Uses the house found by CanStart, not GetHouse, so a later owner of castle 145 does not
    // receive the post by fallback.
    CDaimyouHandle d = m_house;
    if (!IsValidDaimyou(d))
        return;
    CBushouHandle h = d->GetGeneral();
    if (GetResult() != 0) {
        ShowMessage(GetMessageText(kMsgShogunOfferFirst + 8, 1, h), 58);
        d->AddPost(ShogunPost());
        d->AddMerit(20);
        // A fixed value, not an increase: whatever the court value was, it becomes 200.
        d->SetCourtValue(200);
        ForEachGeneral(d, [](CBushouHandle g, int v) { g->AddRighteousness(v); }, 10);
        ForEachOtherHouse(d, [](CDaimyouHandle x, CDaimyouHandle house, int v) { x->AddFriendship(house, v); }, 10);
    } else {
        ShowMessage(GetMessageText(kMsgShogunOfferFirst + 11, 1, h), 58);
        d->SetCapitalMark();
        // Refusing costs the house's generals 10 righteousness, as much as accepting would have
        // added. Other houses' friendship is left alone.
        ForEachGeneral(d, [](CBushouHandle g, int v) { g->SubRighteousness(v); }, 10);
    }
}
