// The expedition's corps: the uprising's captains, the castle's defending
// corps and the computer's choice of troops for a general leaving a castle.
#include "corps/ShutsujinProcess.h"

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
const int kFormingNoSound = 58;

// The aptitude is pulled into the range 0 to 5 before it indexes the table, so -1 gives 2 and 9
// gives 13.
int AptitudeFactor(int aptitude)
{
    static const int kFactors[6] = {2, 3, 5, 6, 9, 13};
    return kFactors[aptitude < 0 ? 0 : aptitude > 5 ? 5 : aptitude];
}

// A captain is made from his master's record: he must not carry the master's
// cannon or ironclad, which the aftermath would hand back as if they existed.
void ClearCarriedArms(CBushouHandle captain)
{
    captain->SetCannon(0);
    captain->SetIronclad(0);
}
} // namespace

void CShutsujinProcess::PrepareCorps(CGundanUnitHandle corps)
{
    if (IsValidGundanUnit(corps) && corps->IsUprising())
        AddUprisingCaptains(corps);
}

// Splits an uprising's strength into blocks of 50 for the commander and up to four generated
// captains; one point of strength becomes ten soldiers. With free slots, a strength of 120 gives
// the commander 500 soldiers, the first captain 500 and the second 200.
void CShutsujinProcess::AddUprisingCaptains(CGundanUnitHandle corps)
{
    CWorld* world = GetCurrentWorld();
    const CBushouHandle commander = corps->GetCommander();
    if (!world || !IsValidBushou(commander) || m_splits >= 2)
        return;
    // The entry is filled before anything changes, because UndoUprisingCaptains restores the
    // commander from commanderSoldiers. The list is emptied first since an entry is used again
    // once m_splits has gone back to 0.
    Split& split = m_split[m_splits++];
    split.corps = corps;
    split.commander = commander;
    split.commanderSoldiers = commander->GetSoldiers();
    split.captains.RemoveAll();

    int s = corps->GetSoldiers();
    s = s < 0 ? 0 : s > 300 ? 300 : s;
    const int share = s < 50 ? s : 50;
    for (int i = 0; i < 4; ++i) {
        // The first round takes off the commander's own share, later rounds the block of the
        // captain before. A strength of 70 leaves 20 in the first round, so one captain gets 200
        // soldiers and the other rounds are skipped.
        s = s - 50 > 0 ? s - 50 : 0;
        if (s < 1)
            continue;
        CBushouHandle slot = world->FindFreeCaptain32to41();
        const int index = slot.IsEqual(NullBushouHandle) ? -1 : world->GetCaptainIndex(slot);
        if (index < 0)
            continue;
        CBushouCreateParam param(commander->GetSurname(), commander->GetGivenName(),
                                 static_cast<unsigned>(1400 + index));
        param.politics = param.battle = param.intelligence = param.command = 40;
        slot->InitCaptain(*commander.Get(), param);
        if (!IsValidBushou(slot))
            continue;
        ClearCarriedArms(slot);
        slot->SetStatus(11);
        slot->SetSoldiers((s < 50 ? s : 50) * 10);
        slot->SetTroopType(PercentChance(50) ? commander->GetTroopType() : 0);
        ToUnitHandle(corps)->AddMember(slot);
        split.captains.AddTail(slot);
    }
    // Strength beyond the fourth captain's block returns to the commander. From 300, the loop ends
    // with s at 100; taking off that captain's 50 leaves 50, which with the share of 50 makes 1000
    // soldiers, also the cap.
    s = s - 50 > 0 ? s - 50 : 0;
    const int soldiers = (share + s) * 10;
    commander->SetSoldiers(soldiers < 1000 ? soldiers : 1000);
}

// Works only from the recorded splits, so a second call finds m_splits at 0 and does nothing.
void CShutsujinProcess::UndoUprisingCaptains()
{
    for (int i = 0; i < m_splits; ++i) {
        Split& split = m_split[i];
        for (POSITION pos = split.captains.GetHeadPosition(); pos;) {
            CBushouHandle captain = split.captains.GetNext(pos);
            if (!IsValidBushou(captain))
                continue;
            // The captain leaves the corps before his record is cleared, so that no member list
            // keeps an emptied slot. The corps may be gone by now, hence the validity test.
            if (IsValidGundanUnit(split.corps) && ToUnitHandle(split.corps)->IsMember(captain))
                ToUnitHandle(split.corps)->RemoveMemberQuietly(captain);
            captain->Clear();
        }
        split.captains.RemoveAll();
        if (IsValidBushou(split.commander))
            split.commander->SetSoldiers(split.commanderSoldiers);
    }
    m_splits = 0;
}

// --- the defending corps ------------------------------------------------------------

void CShutsujinProcess::FormGarrison()
{
    // Success is assumed first; without a defending corps there is nothing to fight and the
    // machine goes to Aftermath instead.
    m_state = DefenderCollect;
    m_defender = MakeGarrison(m_castle);
    if (!IsValidGundanUnit(m_defender)) {
        m_state = Aftermath;
        return;
    }
    m_formed[0] = m_defender;
    int a = 0, b = 0;
    m_castle->GetPosition().GetAxisSteps(m_attackerCell, a, b);
    // The corps faces the attacker's cell, and the first axis wins over the second: a = 1 with b =
    // 1 gives direction 1, while b decides only when a is 0.
    ToUnitHandle(m_defender)->SetDirection(a < 0 ? 3 : a > 0 ? 1 : b > 0 ? 2 : 0);
}

CGundanUnitHandle CShutsujinProcess::MakeGarrison(CShiroHandle castle)
{
    CWorld* world = GetCurrentWorld();
    if (!IsValidShiro(castle) || !world)
        return NullGundanUnitHandle;
    // A trial unit is created and deleted at once to learn whether there is room for a corps. This
    // is done before foot captains are generated, so a failure here leaves nothing to take back.
    CGundanUnitHandle probe = world->CreateGundanUnit();
    if (probe.IsEqual(NullGundanUnitHandle)) {
        GetUiSink().ShowMessage("不能再編組單位了，所以不能出征。", 0);
        return NullGundanUnitHandle;
    }
    world->DeleteUnit(ToUnitHandle(probe));
    if (castle->IsEmpty())
        return NullGundanUnitHandle;
    // The castle can field one general more than it has watchtowers, and foot captains fill the
    // gap. Two watchtowers and one general give a limit of 3 and two foot captains; with three or
    // more generals the loop makes none.
    const int limit = castle->GetWatchtowers() + 1;
    CBushouList candidates;
    const int d = castle->GetGenerals(candidates);
    for (int i = 0; i < limit - d; ++i) {
        CBushouHandle captain = CreateFootCaptain(castle);
        if (IsValidBushou(captain))
            candidates.AddTail(captain);
        else if (!captain.IsEqual(NullBushouHandle))
            captain->Clear();
    }
    CGundanUnitHandle corps;
    if (castle->IsPlayerCastle()) {
        if (limit - d > 0) {
            const int32_t numbers[10] = {limit - d, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            ShowMessage(GetMessageTextEx(nullptr, numbers, 15005u, 0), kFormingNoSound);
        }
        corps = FormGarrisonByPlayer(castle, candidates);
    } else {
        corps = FormGarrisonAuto(castle, candidates);
    }
    // Foot captains who were not taken free their slots again; without a
    // corps none of them was.
    for (POSITION pos = candidates.GetHeadPosition(); pos;) {
        CBushouHandle g = candidates.GetNext(pos);
        const bool member = IsValidGundanUnit(corps) && ToUnitHandle(corps)->IsMember(g);
        // The pool test protects the castle's real generals: those who stay behind are also not
        // members, but only generated captains may be cleared.
        if (IsValidBushou(g) && !member && world->GetBushouPool(g) == CWorld::PoolCaptain) {
            castle->RemoveGeneral(g);
            g->Clear();
        }
    }
    return corps;
}

// Makes a soldierless captain from the record of the castle's lord or, failing him, of the owner's
// general. The null handle comes back when no slot is free or neither master is valid.
CBushouHandle CShutsujinProcess::CreateFootCaptain(CShiroHandle castle)
{
    CWorld* world = GetCurrentWorld();
    if (!world)
        return NullBushouHandle;
    CBushouHandle slot = world->FindFreeCaptain0to31();
    if (slot.IsEqual(NullBushouHandle))
        return NullBushouHandle;
    CBushouHandle master = castle->GetLord();
    if (!IsValidBushou(master) && IsValidDaimyou(castle->GetOwner()))
        master = castle->GetOwner()->GetGeneral();
    const int index = world->GetCaptainIndex(slot);
    if (index < 0 || !IsValidBushou(master))
        return NullBushouHandle;
    CBushouCreateParam param("步兵頭", "", static_cast<unsigned>(1400 + index));
    param.politics = param.battle = param.intelligence = param.command = 30;
    slot->InitCaptain(*master.Get(), param);
    ClearCarriedArms(slot);
    slot->SetSoldiers(0);
    slot->SetCastle(castle);
    return slot;
}

CGundanUnitHandle CShutsujinProcess::FormGarrisonByPlayer(CShiroHandle castle, const CBushouList& candidates)
{
    const CExpeditionDialogs& dialogs = GetExpeditionDialogs();
    if (!dialogs.formGarrison)
        return FormGarrisonAuto(castle, candidates);
    CWorld* world = GetCurrentWorld();
    CGundanUnitHandle corps = world ? world->CreateGundanUnit() : NullGundanUnitHandle;
    if (corps.IsEqual(NullGundanUnitHandle))
        return NullGundanUnitHandle;
    for (;;) {
        // Only a confirmed dialog or a yes to the question leaves the loop; a no opens the dialog
        // again on the same corps.
        if (dialogs.formGarrison(castle, corps, candidates) == 1)
            break;
        if (GetUiSink().AskYesNo(GetMessageText(15006u, 0), true))
            break;
    }
    // The member count decides, not the way the dialog was left: a corps without members is
    // deleted and counts as no garrison.
    if (!IsValidGundanUnit(corps) || ToUnitHandle(corps)->GetMemberCount() < 1) {
        world->DeleteUnit(ToUnitHandle(corps));
        return NullGundanUnitHandle;
    }
    return corps;
}

CGundanUnitHandle CShutsujinProcess::FormGarrisonAuto(CShiroHandle castle, const CBushouList& candidates)
{
    CWorld* world = GetCurrentWorld();
    CGundanUnitHandle corps = world ? world->CreateGundanUnit() : NullGundanUnitHandle;
    if (corps.IsEqual(NullGundanUnitHandle))
        return NullGundanUnitHandle;
    CBushouList chosen;
    int order = 0;
    for (POSITION pos = candidates.GetHeadPosition(); pos;) {
        CBushouHandle g = candidates.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        int type = 255, soldiers = 0;
        // ChooseTroop reads the castle's present stock, so candidates are served in list order and
        // earlier ones leave less for later ones. The order number rises even for a general who
        // then gets no soldiers.
        ChooseTroop(castle, g, order++, type, soldiers);
        // Nobody leaves with no soldiers (the castle's have run out).
        if (soldiers <= 0)
            continue;
        g->SetTroopType(type);
        g->SetSoldiers(soldiers);
        castle->TakeSoldiers(soldiers, type);
        const CDaimyouHandle owner = castle->GetOwner();
        // Generated captains never get a cannon, nor do generals with troop type 1 or 4. One is
        // taken from the castle's count in use if that is above 0, otherwise from the owner's
        // total.
        if (IsValidDaimyou(owner) && castle->GetAvailableCannons() > 0 && !g->IsCaptainPoolMember()
            && (type == 0 || type == 2 || type == 3)) {
            if (castle->GetCannonsInUse() > 0)
                castle->SubtractCannonsInUse(1);
            else
                owner->ReduceCannons(1);
            g->SetCannon(1);
        }
        chosen.AddTail(g);
    }
    if (chosen.IsEmpty()) {
        world->DeleteUnit(ToUnitHandle(corps));
        return NullGundanUnitHandle;
    }
    CUnitSetup setup(chosen, castle->GetPosition(), 0);
    // The commander carries at most what his record holds; the rest stays.
    const int rations = castle->GetRations() < 0xFFFF ? castle->GetRations() : 0xFFFF;
    castle->SpendRations(rations);
    // The 16 bits are kept as they are, although the field is signed: 40000 rations are stored as
    // -25536 and must be read back as unsigned.
    setup.amounts[1] = static_cast<int16_t>(static_cast<uint16_t>(rations));
    if (!ToUnitHandle(corps)->SetMembers(setup)) {
        world->DeleteUnit(ToUnitHandle(corps));
        return NullGundanUnitHandle;
    }
    return corps;
}

// Picks the troop type with the highest product of head count and power per head. An empty castle
// leaves type 255 and 0 soldiers, which FormGarrisonAuto takes as a sign to skip the general.
void CShutsujinProcess::ChooseTroop(CShiroHandle castle, CBushouHandle general, int orderNumber, int& troopType,
                                    int& soldiers)
{
    troopType = 255;
    soldiers = 0;
    const int s = castle->GetSoldiers();
    if (s <= 0)
        return;
    bool cavalry = true, gunners = true, mounted = true;
    if (general->GetBloodline() == 19)
        cavalry = gunners = mounted = false;
    if (general->HasTacticKitetsu())
        mounted = true;
    int limit = general->GetMaxSoldiers();
    // An independent general gets his full maximum only as the first in the order; later ones are
    // held to 500.
    if (general->IsIndependent() && orderNumber != 0)
        limit = 500;
    const auto least = [](int a, int b) { return a < b ? a : b; };
    const int infantryCount = least(s, limit);
    // Horses and guns limit the count, not the power: 1000 infantry with 300 horses compete
    // against 300 cavalry, and mounted gunners need both.
    const int cavalryCount = least(infantryCount, castle->GetHorses());
    const int gunnerCount = least(infantryCount, castle->GetGuns());
    const int mountedCount = least(cavalryCount, gunnerCount);
    const int b = general->GetBattle();
    // With battle 80 and aptitude 3 the factor is 6, so 80 * 6 * 150 / 1000 gives 72, and the base
    // of 18 makes 90. The same values give cavalry 102.
    const int infantryPower = b * AptitudeFactor(general->GetInfantryAptitude()) * 150 / 1000 + 6 * 3;
    int cavalryPower = b * AptitudeFactor(general->GetCavalryAptitude()) * 150 / 1000 + 10 * 3;
    int gunnerPower = b * AptitudeFactor(general->GetSpearAptitude()) * 150 / 1000 + 8 * 3;
    // Taken before the cavalry cut below, so mounted gunners keep the full value of the better
    // arm.
    int mountedPower = cavalryPower > gunnerPower ? cavalryPower : gunnerPower;
    if (cavalry && !PercentChance(general->GetCavalryAptitude() * 20))
        cavalry = false;
    // Cavalry counts for less when the expedition's own target castle is defended. A power of 102
    // falls to 81 for a general who is no unit leader, below the 90 of equally skilled infantry.
    if (castle.IsEqual(m_castle)) {
        if (!general->IsUnitLeader())
            cavalryPower = cavalryPower * 8 / 10;
        else if (general->GetInfantryAptitude() >= 4 && general->GetCavalryAptitude() <= 3)
            cavalryPower = cavalryPower / 2;
        else
            cavalryPower = cavalryPower * 7 / 10;
    }
    if (general->HasTacticRenpatsu()) {
        gunnerPower *= 2;
        mountedPower *= 2;
    }
    int best = infantryCount * infantryPower;
    troopType = 0;
    soldiers = infantryCount;
    if (cavalry && cavalryCount * cavalryPower > best) {
        best = cavalryCount * cavalryPower;
        troopType = 1;
        soldiers = cavalryCount;
    }
    if (gunners && gunnerCount * gunnerPower > best) {
        best = gunnerCount * gunnerPower;
        troopType = 2;
        soldiers = gunnerCount;
    }
    // Unlike the earlier comparisons this one accepts a tie, so a general with the tactic prefers
    // type 4 at equal strength. The failed cavalry roll does not bar it.
    if (mounted && general->HasTacticKitetsu() && mountedCount * mountedPower >= best) {
        troopType = 4;
        soldiers = mountedCount;
    }
}
