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

namespace {
bool IsPlayerBushou(CBushouHandle g) { return IsValidBushou(g) && g->IsPlayerGeneral(); }

bool IsAdvanced()
{
    CGameStateHandle state(0);
    return IsValidGameState(state) && state->IsAdvancedLevel();
}
} // namespace

int CWarResultProcess::WoundedOf(CBushouHandle general, const CWarButai& unit, int before) const
{
    // A player's generals, and the castle a player's army took, get every loss back.
    if (IsPlayerBushou(general) || (IsSiege() && IsFirstWon() && IsPlayerBushou(m_leader[0])))
        return unit.GetWounded();
    const int lost = before - unit.GetTroops();
    const int tenths = IsAdvanced() ? 7 + RandomBelow(2) : 6 + RandomBelow(2);
    return (lost > 0 ? lost : 0) * tenths / 10;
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
            if (leads && ownCorps && unit->GetGundan()) {
                corps->SetRations(unit->GetGundan()->GetSupplies());
                corps->SetGold(unit->GetGundan()->GetGold());
            }
            if (!g->IsUprising()) {
                const int before = g->GetSoldiers();
                g->SetSoldiers(unit->GetTroops());
                const CShiroHandle castle = g->GetCastle();
                if (IsValidShiro(castle)) {
                    castle->AddWounded(WoundedOf(g, *unit, before), 0);
                    castle->AddHorses(unit->GetHorsesLost());
                    castle->AddGuns(unit->GetGunsLost());
                }
            }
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
