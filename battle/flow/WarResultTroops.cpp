// The aftermath turns the battle units back into campaign values: soldiers
// to their generals, the wounded and what was saved to their castles, the
// armies' supplies to their corps.
#include "battle/flow/WarResultProcess.h"

#include "battle/model/WarButai.h"
#include "battle/model/WarGundan.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
bool IsPlayerBushou(CBushouHandle g) { return IsValidBushou(g) && g->IsPlayerGeneral(); }

int PoolOf(CBushouHandle g)
{
    const CWorld* world = GetCurrentWorld();
    return world ? world->GetBushouPool(g) : CWorld::PoolNone;
}

// An invalid game state counts as not advanced, which gives WoundedOf the lower rate.
bool IsAdvanced()
{
    CGameStateHandle state(0);
    return IsValidGameState(state) && state->IsAdvancedLevel();
}
} // namespace

// The general's old strength has to be passed as before, because the loss is measured against the
// troops the unit has left.
int CWarResultProcess::WoundedOf(CBushouHandle general, const CWarButai& unit, int before) const
{
    // A player's generals, and the castle a player's army took, get every loss back.
    if (IsPlayerBushou(general) || (IsSiege() && IsFirstWon() && IsPlayerBushou(m_leader[0])))
        return unit.GetWounded();
    // From here one number is drawn even when nothing was lost, while the full return above draws
    // none; moving the draw would shift the random sequence that follows.
    const int lost = before - unit.GetTroops();
    const int tenths = IsAdvanced() ? 7 + RandomBelow(2) : 6 + RandomBelow(2);
    // A unit that has gained troops counts as having lost none. With 500 before and 300 left, 6
    // tenths give 200 * 6 / 10 = 120 wounded; the division drops the fraction.
    return (lost > 0 ? lost : 0) * tenths / 10;
}

// The corps' figures are overwritten, not added to, so a repeated call gives the same result. The
// callers have already checked that the corps is valid.
void CWarResultProcess::GiveArmyGoods(CUnitHandle corps, const CWarButai& unit)
{
    const CWarGundan* army = unit.GetGundan();
    if (!army)
        return;
    corps->SetRations(army->GetSupplies());
    corps->SetGold(army->GetGold());
}

CShiroHandle CWarResultProcess::ReturnSoldiers(CBushouHandle general, const CWarButai& unit) const
{
    // The old strength must be read before SetSoldiers replaces it, or WoundedOf would find no
    // loss.
    const int before = general->GetSoldiers();
    general->SetSoldiers(unit.GetTroops());
    const CShiroHandle castle = general->GetCastle();
    if (IsValidShiro(castle)) {
        castle->AddWounded(WoundedOf(general, unit, before), 0);
        castle->AddHorses(unit.GetHorsesLost());
        castle->AddGuns(unit.GetGunsLost());
    }
    return castle;
}

void CWarResultProcess::DisbandCaptains()
{
    // The uprising troops are summed first because the sum is read from the units that
    // SettleCaptains then removes. Clearing waits for the last loop, so the captains keep their
    // records until both passes have gone over all sides.
    for (int side = 0; side < SideCount; ++side)
        CollectUprisingTroops(side);
    CBushouList settled;
    for (int side = 0; side < SideCount; ++side)
        SettleCaptains(side, settled);
    for (POSITION pos = settled.GetHeadPosition(); pos;) {
        const CBushouHandle g = settled.GetNext(pos);
        // A captain who led an army hands the lead to his corps' new commander,
        // as the later states still ask for the leaders.
        for (int i = 0; i < 4; ++i) {
            if (!m_leader[i].IsEqual(g))
                continue;
            const CUnitHandle corps = ToUnitHandle(m_leaderGundan[i]);
            // The corps is asked for its commander after SettleCaptains has taken this captain out
            // of it. With no valid corps the slot becomes empty.
            m_leader[i] = IsValidUnit(corps) ? corps->GetCommander() : CBushouHandle();
            // The winner and loser must follow the change of leader, since HandOverBaggage finds
            // the winning corps through m_winnerShushou.
            if (m_winnerShushou.IsEqual(g))
                m_winnerShushou = m_leader[i];
            if (m_loserShushou.IsEqual(g))
                m_loserShushou = m_leader[i];
        }
        g->Clear();
    }
}

// Adds up one side's troops over all groups: those of PoolExtra8to15 generals with a valid corps
// and those of uprising captains. The commander of the corps found last receives a tenth; without
// one the sum goes to nobody.
void CWarResultProcess::CollectUprisingTroops(int side)
{
    CBushouHandle commander;
    int sum = 0;
    for (int group = 0; group < GroupCount; ++group) {
        const CWarButaiPtrList& units = m_butaiList[group][side];
        CBushouList generals;
        CollectButaiGenerals(units, generals);
        for (POSITION pos = generals.GetHeadPosition(); pos;) {
            const CBushouHandle g = generals.GetNext(pos);
            if (!IsValidBushou(g))
                continue;
            const POSITION at = FindButaiPosition(units, g);
            const int troops = at ? units.GetAt(at)->GetTroops() : 0;
            const int pool = PoolOf(g);
            if (pool == CWorld::PoolExtra8to15) {
                if (!IsValidUnit(g->GetUnit()))
                    continue;
                sum += troops;
                commander = g->GetUnit()->GetCommander();
            } else if (pool == CWorld::PoolCaptain && g->IsUprising()) {
                sum += troops;
                // His troops are in the sum now; SettleCaptains returns no soldiers for uprising
                // captains, so the zero stands.
                g->SetSoldiers(0);
            }
        }
    }
    // Replaces the commander's soldiers: 300 and 250 troops make 550, and he ends with 55.
    if (IsValidBushou(commander))
        commander->SetSoldiers(sum / 10);
}

// Works from a copied list of generals, because RemoveButai takes units out of the lists that the
// first loop walks.
void CWarResultProcess::SettleCaptains(int side, CBushouList& settled)
{
    CBushouList generals;
    for (int group = 0; group < GroupCount; ++group) {
        const CWarButaiPtrList& units = m_butaiList[group][side];
        for (POSITION pos = units.GetHeadPosition(); pos;) {
            const CWarButai* unit = units.GetNext(pos);
            const CBushouHandle g = unit ? unit->GetBushou() : CBushouHandle();
            // Leaders go to the tail and the rest to the head, so leaders are settled last: units
            // A, leader B, C become C, A, B. A null unit or invalid general gives a handle that
            // the checks below drop.
            if (IsValidBushou(g) && g->IsUnitLeader())
                generals.AddTail(g);
            else
                generals.AddHead(g);
        }
    }
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        const CBushouHandle g = generals.GetNext(pos);
        int group = 0, at = 0;
        if (!FindButaiGroup(g, group, at))
            continue;
        const POSITION found = FindButaiPosition(m_butaiList[group][at], g);
        if (!found || !IsValidBushou(g) || PoolOf(g) != CWorld::PoolCaptain)
            continue;
        CWarButai* unit = m_butaiList[group][at].GetAt(found);
        const CUnitHandle corps = g->GetUnit();
        if (!IsValidUnit(corps))
            continue;
        // As in state 4, an army's supplies go to its own corps alone.
        const bool ownCorps = (at == 0 || at == 2) && ToUnitHandle(m_leaderGundan[at]).IsEqual(corps);
        // Goods, soldiers and rank are read while the captain still belongs to the corps and his
        // unit is still listed; the two removals below must stay after this.
        if (g->IsUnitLeader() && (IsOfLeaderDaimyou(0, g) || IsOfLeaderDaimyou(2, g)) && ownCorps)
            GiveArmyGoods(corps, *unit);
        if (!g->IsUprising()) {
            const CShiroHandle castle = ReturnSoldiers(g, *unit);
            if (IsValidShiro(castle))
                g->ReturnTroopsToCastle(castle, 0);
        }
        corps->RemoveMember(g);
        RemoveButai(group, at, unit);
        // One entry per captain, so that DisbandCaptains clears each of them once.
        if (!FindBushouPosition(settled, g))
            settled.AddTail(g);
    }
}

void CWarResultProcess::ReturnTroops()
{
    m_playerInvolved = 0;
    for (int i : {0, 2, 1, 3})
        if (IsPlayerBushou(m_leader[i]))
            m_playerInvolved = 1;
    if (IsValidShiro(m_battleShiro) && m_battleShiro->IsPlayerCastle())
        m_playerInvolved = 1;
    for (int side = 0; side < SideCount; ++side)
        ReturnTroopsOfSide(side);
}

void CWarResultProcess::ReturnTroopsOfSide(int side)
{
    for (int group = 0; group < GroupCount; ++group) {
        const CWarButaiPtrList& units = m_butaiList[group][side];
        for (POSITION pos = units.GetTailPosition(); pos;) {
            const CWarButai* unit = units.GetPrev(pos);
            const CBushouHandle g = unit ? unit->GetBushou() : CBushouHandle();
            if (!IsValidBushou(g))
                continue;
            // In a field battle a single confused unit of leader 2's house is enough to mark that
            // leader's whole corps as having acted.
            if (unit->IsConfused()) {
                if (!IsSiege() && IsOfLeaderDaimyou(2, g) && IsValidGundanUnit(m_leaderGundan[2]))
                    ToUnitHandle(m_leaderGundan[2])->MarkMembersActed();
                g->SetConfusion();
            }
            const bool mainHouse = IsOfLeaderDaimyou(0, g) || IsOfLeaderDaimyou(2, g);
            const bool leads = g->IsUnitLeader() && mainHouse;
            const CUnitHandle corps = g->GetUnit();
            // An army's supplies and gold belong to its own corps alone: another
            // corps of the house keeps what it brought.
            const bool ownCorps = IsValidUnit(corps) && (side == 0 || side == 2)
                                  && ToUnitHandle(m_leaderGundan[side]).IsEqual(corps);
            if (leads && ownCorps)
                GiveArmyGoods(corps, *unit);
            // Must come before the baggage test, which reads the soldier count written here.
            if (!g->IsUprising())
                ReturnSoldiers(g, *unit);
            // A fallen leader loses his baggage whatever he has left; a retreated one keeps it
            // with 1 soldier and loses it with 0.
            if (leads && (group == kResultFallen || (group == kResultRetreated && g->GetSoldiers() <= 0)))
                HandOverBaggage(g);
            AddBushou(group, side, g);
        }
    }
}

void CWarResultProcess::HandOverBaggage(CBushouHandle g)
{
    const int gold = g->GetGold();
    const int rations = g->GetProvisions();
    const int horses = g->GetHorses();
    const int guns = g->GetGuns();
    const int porters = g->GetPorters();
    // The general is emptied before a receiver is looked for, so he keeps nothing even when the
    // castle or the winning corps is invalid.
    g->SetGold(0);
    g->SetProvisions(0);
    g->SetHorses(0);
    g->SetGuns(0);
    g->SetPorters(0);
    if (IsSiege()) {
        if (!IsValidShiro(m_battleShiro))
            return;
        m_battleShiro->AddGold(gold);
        m_battleShiro->AddRations(rations);
        m_battleShiro->AddHorses(horses);
        m_battleShiro->AddGuns(guns);
        // Porters join the castle as soldiers, while a winning corps takes them as porters.
        m_battleShiro->AddSoldiers(porters, 0);
        return;
    }
    // After a draw there is no winner to take it: the baggage is lost.
    const CUnitHandle winner = IsValidBushou(m_winnerShushou) ? m_winnerShushou->GetUnit() : CUnitHandle();
    if (!IsValidUnit(winner))
        return;
    winner->AddGold(gold);
    winner->AddRations(rations);
    winner->AddHorses(horses);
    winner->AddGuns(guns);
    winner->AddPorters(porters);
}
