// Every corps on the map eats its month's rations; a hungry corps loses
// soldiers to desertion, and generals left without soldiers go home.
#include "shell/MonthChange.h"

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/UnitList.h"
#include "world/Bushou.h"
#include "world/Validity.h"

// Feeds the armies in the field and breaks up those that can no longer stand. FeedCorps charges a
// month's rations to the commander; if the stock does not exceed the need, members lose soldiers,
// who move to the commander's castle. DisbandEmptyCorps sends home generals without soldiers, and
// the whole corps when the commander has none. Both go through SendCorpsMemberHome, which starts
// the general's return, takes him out of the corps and hands him to the castle if that is valid.
void CMonthChangeProcess::SendCorpsMemberHome(CGundanUnitHandle corps, CBushouHandle general, CShiroHandle home)
{
    general->StartReturnToCastle();
    corps->RemoveMemberQuietly(general);
    if (IsValidShiro(home))
        home->ReceiveArrivingGeneral(general);
}

void CMonthChangeProcess::FeedCorps()
{
    CGundanUnitList all;
    all.CollectAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CGundanUnitHandle corps = all.GetNext(pos);
        if (!IsValidGundanUnit(corps))
            continue;
        const CBushouHandle commander = corps->GetCommander();
        if (!IsValidBushou(commander) || commander->IsUprising())
            continue;
        const int need = corps->GetRationUse();
        // Read before SubProvisions, so the shortage is measured against the stock as it stood
        // before this month's charge.
        const int rations = corps->GetRations();
        commander->SubProvisions(need);
        if (rations > need)
            continue;

        // Even rations that just last count as a shortage of one.
        const int members = corps->GetMemberCount();
        if (members <= 0)
            continue;
        const int shortage = rations > 0 ? need - rations : need;
        // Need 100, rations 60 and four members give 40 * 20 / 4 + 100 = 300 soldiers from each.
        // With no rations the rate is 30: 100 * 30 / 4 + 100 = 850.
        const int loss = (shortage > 1 ? shortage : 1) * (rations > 0 ? 20 : 30) / members + 100;
        // Decided before the loop, which may cut the commander's own soldiers as well. One who has
        // exactly the loss does not break down here, though he ends with none.
        const bool breaksDown = commander->GetSoldiers() < loss;
        const bool player = corps->IsPlayerUnit() != 0;
        const CShiroHandle home = commander->GetCastle();
        if (player)
            ShowMonthMessage(4076, GetMessageText(4076, 1, commander), commander);

        bool announced = false;
        CBushouList list;
        corps->GetMembers(list);
        for (POSITION m = list.GetHeadPosition(); m;) {
            CBushouHandle g = list.GetNext(m);
            if (!IsValidBushou(g))
                continue;
            // Capped at what he has, so the castle gains no more soldiers than he gives up; it
            // must be worked out before SubSoldiers.
            const int lost = loss < g->GetSoldiers() ? loss : g->GetSoldiers();
            const int troopType = g->GetTroopType();
            g->SubSoldiers(loss);
            if (IsValidShiro(home))
                home->AddSoldiers(lost, troopType);
            if (player && !announced && g->GetSoldiers() == 0) {
                announced = true;
                ShowMonthMessage(4077, GetMessageText(4077, 1, g), g);
            }
            if ((breaksDown || g->GetSoldiers() == 0) && !g.IsEqual(commander))
                SendCorpsMemberHome(corps, g, home);
        }
        if (breaksDown) {
            if (player)
                ShowMonthMessage(4078, GetMessageText(4078, 1, commander), commander);
            // The commander leaves last, after his members and after the player has been told.
            SendCorpsMemberHome(corps, commander, home);
        }
    }
}

void CMonthChangeProcess::DisbandEmptyCorps()
{
    CGundanUnitList all;
    all.CollectAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CGundanUnitHandle corps = all.GetNext(pos);
        if (!IsValidGundanUnit(corps))
            continue;
        const CBushouHandle commander = corps->GetCommander();
        if (!IsValidBushou(commander))
            continue;
        const CShiroHandle home = commander->GetCastle();
        const bool commanderEmpty = commander->GetSoldiers() == 0;
        CBushouList list;
        corps->GetMembers(list);
        for (POSITION m = list.GetHeadPosition(); m;) {
            CBushouHandle g = list.GetNext(m);
            // Without soldiers under the commander the members all go, even those who still have
            // troops.
            if (IsValidBushou(g) && !g.IsEqual(commander) && (commanderEmpty || g->GetSoldiers() == 0))
                SendCorpsMemberHome(corps, g, home);
        }
        if (commanderEmpty)
            SendCorpsMemberHome(corps, commander, home);
    }
}
