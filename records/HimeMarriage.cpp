// What becomes of a princess when her marriage ends: a widow or a wife whose
// husband leaves his house goes home, follows him or leaves play.

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/LifeMessages.h"
#include "world/Validity.h"

namespace {
// The bit of m_flags that HasLeftWithHusband tests.
const int kFollowedHusband = 0x02;

// With lifespan 10 at age 30 this gives 50 - 30 + 30 = 50. EndMarriage asks for more than 10, so
// lifespan 4 at age 40 gives exactly 10 and falls short.
int RemainingYears(const CHime& h) { return 5 * h.GetLifespan() - h.GetAge() + 30; }

int PlayerHouse(CDaimyouHandle d) { return IsValidDaimyou(d) && d->IsPlayer(); }

// More unmarried daughters at home than the house can keep.
int IsCrowded(const CHime& h)
{
    CDaimyouHandle house = h.GetDaimyou();
    CBushouHandle head = IsValidDaimyou(house) ? house->GetGeneral() : NullBushouHandle;
    int n = 0;
    if (IsValidBushou(head)) {
        CHimeList daughters;
        n = head->GetUnmarriedDaughters(daughters);
    }
    // If the draw runs from 0 to n - 1, up to two daughters never crowd the house, three do so one
    // time in three and five three times in five.
    int crowded = RandomBelow(n) > 1;
    CBushouHandle husband = h.GetHusband();
    // A husband serving her own house overrides the draw, so EndMarriage does not send her back to
    // the house he belongs to.
    if (IsValidDaimyou(house) && IsValidBushou(husband) && house.IsEqual(husband->GetDaimyou()))
        crowded = 1;
    return crowded;
}
} // namespace

void CHime::SetHusband(CBushouHandle husband)
{
    // The former husband is released before the new one is linked. In the other order, naming the
    // same man again would leave him without a wife.
    CBushouHandle former = GetHusband();
    if (IsValidBushou(former))
        former->SetWife(NullHimeHandle);
    m_husband = static_cast<uint16_t>(IsValidBushou(husband) ? husband->GetId() : 0xFFFF);
    if (IsValidBushou(husband))
        husband->SetWife(CHimeHandle(this));
}

void CHime::ShowOutcome(uint32_t portraitId, uint32_t popupId, int quiet)
{
    // Callers must come here before changing any link, since the houses and message texts are
    // taken from her present husband, father and clan.
    if (quiet || !IsValidDaimyou(m_daimyou))
        return;
    CBushouHandle husband = GetHusband();
    CDaimyouHandle hc = IsValidBushou(husband) ? husband->GetDaimyou() : NullDaimyouHandle;
    CBushouHandle father = GetFather();
    CDaimyouHandle fc = IsValidBushou(father) ? father->GetDaimyou() : NullDaimyouHandle;
    // A player who holds the husband's house gets this message and the popup below; one who holds
    // only her own or her father's house gets just the popup.
    if (PlayerHouse(hc))
        ShowPlainMessage(portraitId, GetMessageText(portraitId, 2, CHimeHandle(this), husband));
    if (PlayerHouse(m_daimyou) || PlayerHouse(hc) || PlayerHouse(fc))
        ShowPlainMessage(popupId, GetMessageText(popupId, 2, CHimeHandle(this), m_daimyou));
}

void CHime::LeavePlay(int quiet)
{
    if (!quiet) {
        CBushouHandle husband = GetHusband();
        CDaimyouHandle hc = IsValidBushou(husband) ? husband->GetDaimyou() : NullDaimyouHandle;
        CBushouHandle father = GetFather();
        CDaimyouHandle fc = IsValidBushou(father) ? father->GetDaimyou() : NullDaimyouHandle;
        if (PlayerHouse(hc))
            ShowPlainMessage(1007, GetMessageText(1007, 2, CHimeHandle(this), husband));
        if (PlayerHouse(m_daimyou) || PlayerHouse(hc) || PlayerHouse(fc))
            ShowPlainMessage(1052, GetMessageText(1052, 1, CHimeHandle(this)));
    }
    // Comes after the messages because it clears the husband, father and clan they depend on.
    SetDead();
}

void CHime::FollowHusband(int quiet)
{
    ShowOutcome(1054, 1055, quiet);
    if (IsLateId())
        m_lifespan = 0;
    // She keeps her husband and loses only her clan. The flag makes EndMarriage leave her as she
    // is if he departs from a house again.
    m_flags |= kFollowedHusband;
    CDaimyouHandle house = m_daimyou;
    m_daimyou = NullDaimyouHandle;
    if (IsValidDaimyou(house))
        house->RebuildMarriages();
}

void CHime::ReturnHome(int quiet)
{
    ShowOutcome(1008, 1053, quiet);
    // Only the husband is dropped; she keeps her clan, which then rebuilds its marriages without
    // this one.
    SetHusband(NullBushouHandle);
    if (IsValidDaimyou(m_daimyou))
        m_daimyou->RebuildMarriages();
}

void CHime::EndMarriage(int died, int quiet)
{
    CBushouHandle husband = GetHusband();
    CDaimyouHandle house = m_daimyou;
    CDaimyouHandle hc = IsValidBushou(husband) ? husband->GetDaimyou() : NullDaimyouHandle;
    // Taken before the branches below, which may undo the marriage that ties the two houses.
    const int tied = IsValidDaimyou(house) && IsValidDaimyou(hc) && house->IsMarried(hc);
    const int crowded = IsCrowded(*this);
    const int rest = RemainingYears(*this);
    SetMessageVariant(1007, died ? 1 : 0);
    if (died) {
        if (!IsValidDaimyou(house) || crowded)
            LeavePlay(quiet);
        else if (!IsLateId() || rest > 10)
            ReturnHome(quiet);
        else
            LeavePlay(quiet);
    } else if (!(m_flags & kFollowedHusband)) {
        CBushouHandle father = GetFather();
        // A dead or missing father counts as 0, which can never pass the test against 70 and more
        // below.
        const int r = IsValidBushou(father) && !father->IsDead() ? father->GetMaxRighteousness() : 0;
        if (!IsValidDaimyou(house))
            LeavePlay(quiet);
        else if (crowded)
            FollowHusband(quiet);
        else if (IsLateId())
            rest > 10 ? ReturnHome(quiet) : FollowHusband(quiet);
        else if (r > RandomBelow(10) + 70)
            FollowHusband(quiet);
        else
            rest > 10 ? ReturnHome(quiet) : FollowHusband(quiet);
    }
    // Ends the variant set for message 1007 above, so it does not carry over to later messages.
    ResetMessageVariant();
    // Reports a broken tie only if the houses were married before and no longer are; another
    // marriage between them keeps it.
    if (tied && IsValidDaimyou(house) && IsValidDaimyou(hc) && !house->IsMarried(hc)) {
        const int hcFirst = hc->IsPlayer() != 0;
        ShowPlainMessage(4123, hcFirst ? GetMessageText(4123, 2, hc, house) : GetMessageText(4123, 2, house, hc));
    }
}
