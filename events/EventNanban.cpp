// The foreign visitor's arrival, and the Christian house and the guns
// offered to the houses of weighted province draws.
#include "events/EventGroup1.h"

#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/World.h"

namespace {

const int kArrivalFlag = 0;
const int kPictureKirishitan = 2136;
const int kPictureTeppou = 2176;
// The line of the sect that never converts, and the house that stands for it.
const int kSectValue = 37;
// The general whose house, under the computer, takes guns twice as readily.
const int kGunLoverId = 10;

// Without a current world the handle stays unfilled, and the validity test comes first so that it
// is not read.
bool MonthsPlayed(int months)
{
    CGameStateHandle state;
    if (CWorld* world = GetCurrentWorld())
        world->GetGameState(0, state);
    return IsValidGameState(state) && state->GetMonthCount() >= months;
}

}  // namespace

// ---- the arrival

CEventNanbanArrival::CEventNanbanArrival(CProcess* parent) : CEventProcess(parent) {}

// Both date tests are equalities, so only July 1549 qualifies; if the event does not run in that
// month, a later one does not make up for it.
bool CEventNanbanArrival::CanStart()
{
    CGameStateHandle state = GameState();
    return IsValidGameState(state) && !TestFlag(kArrivalFlag) && state->GetYear() == 1549 && state->GetMonth() == 7;
}

void CEventNanbanArrival::RunScene()
{
    m_visitor = MakeTemporarySpeaker("南蠻", "傳道士", kVisitorId);
    PlayEventScene(kSceneNanbanArrival, this);
}

// The flag set here blocks a second arrival and is also what CEventKirishitanDaimyo::CanStart
// waits for. The gun event does not test it.
void CEventNanbanArrival::OnEnd()
{
    ShowMessage(GetMessageText(kMsgArrivalFirst + 3, 0), 58);
    SetFlag(kArrivalFlag);
}

// ---- the twins

CEventWesternOffer::CEventWesternOffer(CProcess* parent, bool guns) : CEventProcess(parent), m_guns(guns) {}

void CEventWesternOffer::AskQuestion()
{
    // Marked before the question goes out, so RunScene can tell that the scene has already asked
    // and does not ask again.
    m_asked = true;
    const uint32_t id = m_guns ? kMsgTeppouFirst + 3 : kMsgKirishitanFirst + 3;
    SetResult(AskHouse(m_house, GetMessageText(id, 0)) ? 1 : 0);
}

void CEventWesternOffer::RunScene()
{
    // m_house is filled in by the derived CanStart once its tests pass; with no valid house
    // nothing is shown and no result is set.
    if (!IsValidDaimyou(m_house))
        return;
    if (m_house->IsPlayer()) {
        m_visitor = m_guns ? MakeTemporarySpeaker("南蠻", "商人", kGunTraderId)
                           : MakeTemporarySpeaker("南蠻", "傳道士", kVisitorId);
        PlayEventScene(GetSceneId(), this);
        // A scene that ends without reaching its question still gets an answer here, because OnEnd
        // decides on the result.
        if (!m_asked)
            AskQuestion();
        return;
    }
    CShiroHandle seat = m_house->GetHeadquarters();
    if (IsValidShiro(seat))
        GetUiSink().CenterMapOnForced(seat->GetPosition().x, seat->GetPosition().y);
    const uint32_t id = m_guns ? kMsgTeppouFirst + 10 : kMsgKirishitanFirst + 10;
    ShowPictureMessage(m_guns ? kPictureTeppou : kPictureKirishitan, GetMessageText(id, 1, GetHead()), -1);
    // A computer house accepts without being asked. Its reluctance was already weighed by the
    // percentage roll in CanStart.
    SetResult(1);
}

// ---- the Christian house

CEventKirishitanDaimyo::CEventKirishitanDaimyo(CProcess* parent) : CEventWesternOffer(parent, false) {}

// Relative weights for the province draw. Province 26 weighs 16, 28 weighs 9, 15 weighs 4 and 40
// weighs 1; the fallback of 1 keeps the remaining provinces in the draw.
int CEventKirishitanDaimyo::Weight(int p)
{
    if ((p >= 0 && p <= 8) || p == 26)
        return 16;
    if (p == 24 || p == 25 || (p >= 27 && p <= 31))
        return 9;
    if (p >= 13 && p <= 18)
        return 4;
    return 1;
}

bool CEventKirishitanDaimyo::CanStart()
{
    if (!IsValidGameState(GameState()) || !TestFlag(kArrivalFlag) || !MonthsPlayed(6))
        return false;
    // One province is drawn per call. If its owner fails a test below, the event does not start
    // and no second province is tried.
    CCountryHandle p = DrawWeightedProvince(&Weight);
    if (!IsValidCountry(p))
        return false;
    CDaimyouHandle d = p->GetOwner();
    if (!IsValidDaimyou(d))
        return false;
    CBushouHandle h = d->GetGeneral();
    // The house must have its seat in the main castle of the drawn province, so it qualifies
    // through that one province and further holdings do not raise its odds. A house already
    // marked, or a general of the sect's line, is ruled out.
    if (!IsValidBushou(h) || d->GetHeadquarters() != p->GetMainCastle() || d->HasWesternMark() || h->HasMonk()
        || h->GetBloodline() == kSectValue)
        return false;
    const int c = h->GetChristianity();
    // The chance is the square of Christianity plus one: 0 gives 1 percent, 1 gives 4, 2 gives 9
    // and 3 gives 16.
    if (!PercentChance((c + 1) * (c + 1)))
        return false;
    m_house = d;
    return true;
}

void CEventKirishitanDaimyo::OnEnd()
{
    CDaimyouHandle d = m_house;
    if (!IsValidDaimyou(d))
        return;
    CBushouHandle h = d->GetGeneral();
    CDaimyouHandle sect = FindDaimyouByValue(kSectValue);
    CBushouList retainers;
    d->GetGenerals(retainers);
    // The head of the house makes the decision, so he is left out of the retainers whose
    // righteousness shifts.
    retainers.RemoveHandle(h);
    CDaimyouList others;
    others.CollectAll();
    // The deciding house has no friendship towards itself to change, and the sect's house is given
    // a fixed value below instead of a shift.
    others.RemoveHandle(d);
    if (IsValidDaimyou(sect))
        others.RemoveHandle(sect);
    const bool accepted = GetResult() != 0;
    // Friendship towards the house and the retainers' righteousness, by
    // Christianity 0-3: the refusal moves them the other way.
    static const int kFriendship[4] = {-10, -5, 0, 10};
    static const int kRighteousness[4] = {-10, -5, 0, 10};
    // The sign flips both tables on a refusal. A ruler with Christianity 0 loses 10 friendship
    // when the house accepts and gains 10 when it refuses; Christianity 2 has a 0 entry and moves
    // neither way.
    const int sign = accepted ? 1 : -1;
    if (accepted) {
        if (d->IsPlayer())
            ShowMessage(GetMessageText(kMsgKirishitanFirst + 6, 1, h), 58);
        // The mark keeps CanStart from choosing this house again. A refusal leaves no mark, so the
        // same house can be drawn later.
        d->SetWesternMark();
    } else if (d->IsPlayer()) {
        ShowMessage(GetMessageText(kMsgKirishitanFirst + 9, 0), 58);
    }
    if (IsValidDaimyou(sect))
        sect->SetFriendship(d, accepted ? 0 : 100);
    for (POSITION pos = others.GetHeadPosition(); pos;) {
        CDaimyouHandle x = others.GetNext(pos);
        const int c = x->GetGeneral()->GetChristianity();
        // The value is clamped to 0-3 before it indexes the table: -1 reads entry 0 and 5 reads
        // entry 3. The split below passes positive amounts to both the adding and the reducing
        // call.
        const int delta = sign * kFriendship[c < 0 ? 0 : c > 3 ? 3 : c];
        if (delta > 0)
            x->AddFriendship(d, delta);
        else if (delta < 0)
            x->ReduceFriendship(d, -delta);
    }
    for (POSITION pos = retainers.GetHeadPosition(); pos;) {
        CBushouHandle g = retainers.GetNext(pos);
        // Retainers of the sect's line skip the table: acceptance drops them to 0 and refusal
        // lifts them to their maximum, whatever their Christianity.
        if (g->GetBloodline() == kSectValue) {
            g->SetRighteousness(accepted ? 0 : g->GetMaxRighteousness());
            continue;
        }
        const int c = g->GetChristianity();
        const int delta = sign * kRighteousness[c < 0 ? 0 : c > 3 ? 3 : c];
        if (delta > 0)
            g->AddRighteousness(delta);
        else if (delta < 0)
            g->SubRighteousness(-delta);
    }
}

// ---- the guns

CEventTeppouDenrai::CEventTeppouDenrai(CProcess* parent) : CEventWesternOffer(parent, true) {}

// The first matching test wins, and the groups differ from the Christian ones: 30 weighs 16 here
// and 28 falls through to 1, while both weigh 9 there.
int CEventTeppouDenrai::Weight(int p)
{
    if ((p >= 0 && p <= 8) || p == 24 || p == 26 || p == 27 || p == 30 || p == 34 || p == 60)
        return 16;
    if (p == 25 || p == 29 || p == 31 || (p >= 43 && p <= 49))
        return 9;
    if (p >= 13 && p <= 18)
        return 4;
    return 1;
}

bool CEventTeppouDenrai::CanStart()
{
    CGameStateHandle state = GameState();
    if (!IsValidGameState(state))
        return false;
    const int year = state->GetYear();
    // Open from September 1543 onwards: August 1543 fails, January 1544 passes. The game must also
    // have run six months.
    if (!(year > 1543 || (year == 1543 && state->GetMonth() >= 9)) || !MonthsPlayed(6))
        return false;
    CCountryHandle p = DrawWeightedProvince(&Weight);
    if (!IsValidCountry(p))
        return false;
    CDaimyouHandle d = p->GetOwner();
    // A house with the grant is not offered guns again. There is no seat test here, so a house can
    // be reached through any province it owns.
    if (!IsValidDaimyou(d) || d->HasFoundryGrant())
        return false;
    CBushouHandle h = d->GetGeneral();
    if (!IsValidBushou(h))
        return false;
    const int c = h->GetConservatism();
    // A value of 2 gives 3 * 3 = 9 percent, doubled to 18 for general 10 unless he is the
    // player's.
    int chance = (c + 1) * (c + 1);
    if (h->GetId() == kGunLoverId && !h->IsPlayerGeneral())
        chance *= 2;
    if (!PercentChance(chance))
        return false;
    m_house = d;
    return true;
}

void CEventTeppouDenrai::OnEnd()
{
    CDaimyouHandle d = m_house;
    if (!IsValidDaimyou(d))
        return;
    // Acceptance records the grant and touches no friendship or righteousness. A refusal changes
    // no record, so the offer can return.
    if (GetResult() != 0) {
        d->SetFoundryGrant();
        if (d->IsPlayer())
            ShowMessage(GetMessageText(kMsgTeppouFirst + 6, 1, d->GetGeneral()), 58);
    } else if (d->IsPlayer()) {
        ShowMessage(GetMessageText(kMsgTeppouFirst + 9, 0), 58);
    }
}
