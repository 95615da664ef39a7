/*
 * Resolves sabotage against a castle. Perform rolls for success, then for fire, changes the castle
 * and the plotter's merit, and only then stores the outcome and shows it, so the scene and the
 * messages see the castle as already damaged. A failed ruse ends in CheckCaught, and Execute
 * returns to the parent process.
 */
#include "diplomacy/BouryakuRuseCommand.h"

#include "commands/OrderCodes.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <algorithm>
#include <cstdint>

// Intelligence 80 with a ninja against a lord of intelligence 60 and 2000 soldiers gives 80 + 15 -
// 40 - 20 = 35 percent. A castle without a lord is guarded by half the intelligence of its owner's
// head, which is weaker than the two thirds of a lord on the spot.
int GetRuseChance(CBushouHandle a, CShiroHandle c)
{
    if (!IsValidBushou(a) || !IsValidShiro(c) || !IsValidDaimyou(a->GetDaimyou()))
        return 0;
    int guard = 0;
    const CBushouHandle lord = c->GetLord();
    if (IsValidBushou(lord)) {
        guard = lord->GetIntelligence() * 2 / 3;
    } else {
        const CDaimyouHandle owner = c->GetOwner();
        const CBushouHandle head = IsValidDaimyou(owner) ? owner->GetGeneral() : NullBushouHandle;
        if (IsValidBushou(head))
            guard = head->GetIntelligence() / 2;
    }
    const int chance = a->GetIntelligence() + (a->HasNinja() ? 15 : 0) - guard - c->GetSoldiers() / 100;
    return std::min(100, std::max(0, chance));
}

CBouryakuRuseCommand::CBouryakuRuseCommand(CProcess* parent, CBushouHandle general, CShiroHandle castle)
    : CBouryakuCommand(parent, ORDER_RUSE, general)
{
    SetTargetShiro(castle);
}

bool CBouryakuRuseCommand::CheckSubject()
{
    if (!CBouryakuCommand::CheckSubject())
        return false;
    const CShiroHandle c = GetTargetShiro();
    if (IsInvalidShiro(c))
        return false;
    if (c->IsUnowned()) {
        SetFailureCode(9067);
        return false;
    }
    const CShiroHandle home = GetShiro();
    // His own side is taken from the owner of his home castle; without one, the own-house and ally
    // checks are skipped.
    const CDaimyouHandle own = IsValidShiro(home) ? home->GetOwner() : NullDaimyouHandle;
    if (IsValidDaimyou(own) && own.IsEqual(c->GetOwner())) {
        SetFailureCode(8042);
        return false;
    }
    if (IsValidDaimyou(own) && c->IsOwnedByAllyOf(own)) {
        SetFailureCode(8010);
        return false;
    }
    if (c->GetDefense() < 2) {
        SetFailureCode(8013);
        return false;
    }
    return true;
}

void CBouryakuRuseCommand::Perform()
{
    const CBushouHandle a = GetBushou();
    const CShiroHandle c = GetTargetShiro();
    int r = PercentChance(GetRuseChance(a, c)) ? kPlotSuccess : kPlotFailure;
    if (r != kPlotFailure && IsValidBushou(a) && IsValidShiro(c)) {
        // Fire is a second roll, made only after a success: battle 75 gives 15 percent.
        if (PercentChance(a->GetBattle() / 5))
            r = kPlotSuccessWithFire;
        const int wit = a->GetIntelligence();
        int damage;
        if (r == kPlotSuccessWithFire) {
            damage = wit / 4 + 1;
            // Wit 80 and 5000 rations leave 120 * 5000 / 200 - 1000 = 2000. The product is taken
            // in 64 bits because a large store could overflow an int, and small stores are held at
            // 0.
            const int64_t left = static_cast<int64_t>(200 - wit) * c->GetRations() / 200 - 1000;
            c->SetRations(static_cast<int>(std::max<int64_t>(0, left)));
            a->AddMerit(wit / 10 + RandomBelow(10) + 2);
        } else {
            damage = wit / 5 + 1;
            a->AddMerit(wit / 10 + 1);
        }
        const int defence = c->GetDefense();
        // Damage stops at 1, so defence 10 hit for 21 becomes 1. The outer min keeps a defence
        // already below 1 from being raised to it.
        c->SetDefense(std::min(defence, std::max(1, defence - damage)));
    }
    SetSuccess(r);
    const CDaimyouHandle house = IsValidBushou(a) ? a->GetDaimyou() : NullDaimyouHandle;
    if (IsValidDaimyou(house) && house->IsPlayer()) {
        PlayScene();
    } else if (IsValidShiro(c) && c->IsPlayerCastle()) {
        ShowGameMessageText(GetMessageText(9080, 1, c), 58);
        if (r != kPlotFailure) {
            GetUiSink().PlayMonthSound(16, false);
            const char* const texts[10] = {"", "", "", "", "", "", "", "", "", ""};
            const int32_t numbers[10] = {c->GetDefense(), c->GetRations()};
            ShowGameMessageText(GetMessageTextEx(texts, numbers, r == kPlotSuccessWithFire ? 9063 : 9065, 1, c),
                                58);
        }
    }
    // The 0 makes the best guard the captor, as no general was the target.
    if (r == kPlotFailure)
        CheckCaught(0);
}

void CBouryakuRuseCommand::Execute()
{
    Perform();
    SwitchTo(GetParent(), false);
}
