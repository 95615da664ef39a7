// Deaths of old age: generals first, then princesses, once enough months of
// the campaign have gone by.
#include "shell/MonthChange.h"

#include "messages/MessageManager.h"
#include "platform/core/String.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

// Takes the old out of play and tells the player what their deaths mean. KillOldBushou and
// KillOldHime share one test, DiesOfAge, which weighs age against a span derived from the
// lifespan. For a princess, CountMarriageLinks finds out whether her marriage was the last between
// two houses, and CancelMarriageOrders recalls generals sent to win her. Both steps come before
// she is marked dead, and the count depends on that.
const int kMarriageOrder = 25;

// Ten points a year beyond the natural span; always one draw past it.
bool DiesOfAge(int lifespan, int age)
{
    // Lifespan 6 gives a span of 60: at 60 there is no roll, at 65 the chance is 50 percent, and
    // at 70 it reaches 100.
    const int span = lifespan * 5 + 30;
    if (age <= span)
        return false;
    return PercentChance((age - span) * 10);
}

}  // namespace

void CMonthChangeProcess::KillOldBushou()
{
    CBushouList all;
    all.CollectAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CBushouHandle g = all.GetNext(pos);
        // The dead and those not yet active take no roll, so they use up no draw.
        if (!IsValidBushou(g) || g->IsNotYetActive() || g->IsDead())
            continue;
        if (!DiesOfAge(g->GetLifespan(), g->GetAge()))
            continue;
        if (g->IsDaimyou()) {
            ShowMonthMessage(4017, GetMessageText(4017, 1, g), g);
        } else {
            const CBushouHandle lord = g->GetLordBushou();
            if (g->IsPlayerGeneral() && IsValidBushou(lord))
                ShowMonthMessage(4018, GetMessageText(4018, 2, g, lord), g);
        }
        // Told after the removal, whose own notices come first.
        CString after;
        // Both this test and the text are settled while he still has his castle and status, as
        // RemoveFromPlay comes before the message is shown.
        const bool tell = IsValidShiro(g->GetCastle()) && (g->IsInClan() || g->IsRetired());
        if (tell)
            after = GetMessageText(4016, 1, g);
        g->RemoveFromPlay(g->GetDaimyou(), CBushouHandle(), 0);
        if (tell)
            ShowMonthMessage(4016, after);
    }
}

void CMonthChangeProcess::KillOldHime()
{
    CHimeList all;
    all.CollectAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CHimeHandle h = all.GetNext(pos);
        if (!IsValidHime(h) || !h->IsPrincess())
            continue;
        if (!DiesOfAge(h->GetLifespan(), h->GetAge()))
            continue;
        const CDaimyouHandle house = h->GetDaimyou();
        const CBushouHandle father = h->GetFather();
        if (IsValidDaimyou(house) && IsValidBushou(father)) {
            const CBushouHandle husband = h->GetHusband();
            if (IsValidBushou(husband)) {
                ShowMonthMessage(4019, GetMessageText(4019, 2, h, husband));
                // She still counts among the ties, not being dead yet.
                const CDaimyouHandle other = husband->GetDaimyou();
                // A count of 1 means hers is the last tie between the houses. With a second couple
                // the count would be 2 and nothing is said.
                if (IsValidDaimyou(other) && !other.IsEqual(house) && CountMarriageLinks(house, other) == 1)
                    ShowMonthMessage(4020, GetMessageText(4020, 2, house, other));
            } else {
                if (house->IsPlayer())
                    ShowMonthMessage(4021, GetMessageText(4021, 2, h, house));
                // Tested apart from the house above, so a retainer's daughter in the player's
                // house can bring both messages.
                if (father->IsPlayerGeneral() && !father->IsDaimyou())
                    ShowMonthMessage(4122, GetMessageText(4122, 2, h, father));
            }
        }
        CancelMarriageOrders(h);
        h->SetDead();
    }
}

void CMonthChangeProcess::CancelMarriageOrders(CHimeHandle princess)
{
    CBushouList all;
    all.CollectAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CBushouHandle g = all.GetNext(pos);
        // Other orders are left alone, as are generals outside a clan.
        if (!IsValidBushou(g) || !g->IsInClan() || g->GetOrder() != kMarriageOrder)
            continue;
        if (!g->GetOrderBride().IsEqual(princess))
            continue;
        if (g->IsPlayerGeneral()) {
            const CDaimyouHandle target = g->GetOrderTargetDaimyou();
            // If the target house is gone, the message gets a null handle for its head.
            const CBushouHandle head = IsValidDaimyou(target) ? target->GetGeneral() : CBushouHandle();
            ShowMonthMessage(4104, GetMessageText(4104, 2, princess, head));
        }
        // Turning him homeward is what ends his errand; it happens for generals of all houses,
        // while the message is for the player's.
        g->StartReturnToCastle();
    }
}

int CMonthChangeProcess::CountMarriageLinks(CDaimyouHandle a, CDaimyouHandle b)
{
    int links = 0;
    CHimeList all;
    all.CollectAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CHimeHandle h = all.GetNext(pos);
        if (!IsValidHime(h) || !h->IsPrincess())
            continue;
        const CBushouHandle husband = h->GetHusband();
        if (!IsValidBushou(husband))
            continue;
        const CDaimyouHandle hers = h->GetDaimyou();
        const CDaimyouHandle his = husband->GetDaimyou();
        // The tie counts whichever house gave the bride, so the order of a and b does not matter.
        if ((hers.IsEqual(a) && his.IsEqual(b)) || (hers.IsEqual(b) && his.IsEqual(a)))
            ++links;
    }
    return links;
}
