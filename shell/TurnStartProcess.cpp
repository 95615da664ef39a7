#include "shell/TurnStartProcess.h"

#include "records/Daimyou.h"
#include "records/DaimyouListEx.h"
#include "records/GameState.h"
#include "records/Yakushoku.h"
#include "world/HandleLists.h"
#include "world/World.h"

namespace {

int IsComputerClan(CDaimyouHandle d, int32_t) { return !d->IsPlayer(); }

// Twice the provinces, and a player's clan first among equals.
int32_t CoalitionKey(CDaimyouHandle d, int32_t)
{
    return 2 * CountDaimyouProvinces(d) + (d->IsPlayer() ? 1 : 0);
}

}  // namespace

void SetComputerPolicyBit(CDaimyouHandle daimyou, uint32_t bit, bool on)
{
    const uint32_t word = daimyou->GetComputerPolicy();
    daimyou->SetComputerPolicy(on ? word | bit : word & ~bit);
}

int CountDaimyouProvinces(CDaimyouHandle daimyou)
{
    if (!IsValidDaimyou(daimyou))
        return 0;
    CCountryList provinces;
    return daimyou->GetCountries(provinces, 1);
}

bool HoldsFirstPost(CDaimyouHandle daimyou)
{
    CWorld* world = GetCurrentWorld();
    if (!IsValidDaimyou(daimyou) || !world)
        return false;
    CYakushokuHandle post;
    world->GetYakushoku(0, post);
    return post->GetDaimyou().IsEqual(daimyou);
}

CTurnStartProcess::CTurnStartProcess(CProcess* parent, const CDaimyouList& order)
    : CMainViewProcess(parent), m_state(1000)
{
    m_daimyou.Copy(order);
    if (CWorld* world = GetWorld())
        world->GetGameState(0, m_gameState);
}

CTurnStartProcess::~CTurnStartProcess() = default;

bool CTurnStartProcess::CanStart() { return IsValidGameState(m_gameState) != 0; }

void CTurnStartProcess::Step()
{
    switch (m_state) {
    case 1000:
    case 1001:
        AdjustInitiative(m_daimyou);
        m_state = 1002;
        break;
    case 1002:
        FormCoalition(m_daimyou);
        ReturnToParent(m_state);
        break;
    case 0:
    case 1:
    case 2:
        ReturnToParent(m_state);
        break;
    default:
        m_state = 1000;
        break;
    }
}

void CTurnStartProcess::AdjustInitiative(const CDaimyouList& order)
{
    if (m_gameState->GetMonth() % 2 == 0)
        return;
    CDaimyouList candidates;
    candidates.SelectFrom(order, IsComputerClan, 0);
    if (candidates.GetCount() < 3)
        return;
    candidates.Sort(CDaimyouListEx::KeyGarrisonStrength, -1, 1);
    for (int i = static_cast<int>(candidates.GetCount()) / 3; i > 0; --i) {
        SetComputerPolicyBit(candidates.RemoveHead(), Initiative, true);
        SetComputerPolicyBit(candidates.RemoveTail(), Initiative, false);
    }
    // The rules' generator settles the middle.
    candidates.Shuffle(2);
    const int m = static_cast<int>(candidates.GetCount());
    for (int i = 0; i < m / 2; ++i)
        SetComputerPolicyBit(candidates.RemoveHead(), Initiative, true);
    while (!candidates.IsEmpty())
        SetComputerPolicyBit(candidates.RemoveTail(), Initiative, false);
}

void CTurnStartProcess::FormCoalition(const CDaimyouList& order)
{
    const int month = m_gameState->GetMonth();
    if (month != 2 && month != 8)
        return;
    for (POSITION pos = order.GetHeadPosition(); pos;) {
        CDaimyouHandle d = order.GetNext(pos);
        SetComputerPolicyBit(d, CoalitionTarget, false);
        SetComputerPolicyBit(d, CoalitionMember, false);
    }
    if (!m_gameState->IsAdvancedLevel() || m_gameState->NoPlayerLeft())
        return;
    CDaimyouList ranked;
    ranked.Copy(order);
    if (ranked.GetCount() < 5)
        return;
    ranked.Sort(CoalitionKey, -1, 1);
    CDaimyouHandle leader = ranked.GetHead();
    if (!IsValidDaimyou(leader) || HoldsFirstPost(leader) || !leader->IsPlayer())
        return;
    const int provinces = CountDaimyouProvinces(leader);
    if (provinces < 7 || provinces > 20)
        return;
    CDaimyouListEx neighbours;
    neighbours.SelectNearDaimyou(leader, 1);
    neighbours.RemoveHandle(leader);
    if (neighbours.IsEmpty())
        return;
    SetComputerPolicyBit(leader, CoalitionTarget, true);
    for (POSITION pos = neighbours.GetHeadPosition(); pos;)
        SetComputerPolicyBit(neighbours.GetNext(pos), CoalitionMember, true);
}
