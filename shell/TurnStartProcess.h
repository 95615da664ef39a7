#pragma once
// The turn start: once a month, after the turn order is fixed and before the
// first daimyo acts, the computer clans' policy flags for the month. In odd
// months the initiative (bit 28) goes to the strongest third of the computer
// clans and leaves the weakest third, and the middle is settled by a shuffle;
// in months 2 and 8 the coalition flags (bit 30 the target, bit 29 its
// neighbours) are cleared and, at the advanced level, set against a player
// clan that has grown large. Two steps; the player is never asked.

#include "shell/MainViewProcess.h"
#include "world/HandleLists.h"

class CTurnStartProcess : public CMainViewProcess {
public:
    enum : uint32_t { Initiative = 1u << 28, CoalitionMember = 1u << 29, CoalitionTarget = 1u << 30 };

    // order: the month's turn order (its valid daimyo are kept).
    CTurnStartProcess(CProcess* parent, const CDaimyouList& order);
    ~CTurnStartProcess() override;

    // Not without a valid game state: no flag changes that month.
    bool CanStart() override;
    void Step() override;

    void AdjustInitiative(const CDaimyouList& order);
    void FormCoalition(const CDaimyouList& order);

private:
    int32_t m_state;
    CDaimyouList m_daimyou;
    CGameStateHandle m_gameState;
};

// Changes one bit of the clan's computer-policy word.
void SetComputerPolicyBit(CDaimyouHandle daimyou, uint32_t bit, bool on);
// The distinct provinces of the clan's castles; 0 for a daimyo not in play.
int CountDaimyouProvinces(CDaimyouHandle daimyou);
// The clan holds shogunate post 0.
bool HoldsFirstPost(CDaimyouHandle daimyou);
