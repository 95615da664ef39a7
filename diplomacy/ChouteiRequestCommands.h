#pragma once
// The court requests for the envoy's own house: a court rank for the clan
// head (order 31), an imperial edict (32), the pardon of a traitor
// declaration (35) and tribute in gold for standing (37).

#include "diplomacy/ChouteiCommand.h"

// The first vacant court rank in id order; the first whose level is at most
// the given one.
CKaniHandle FindVacantKani();
CKaniHandle FindVacantKaniUpTo(int level);

// The rank request for a rank of the level: its chance, the level granted on
// success and the consolation level after a failure (which rolls, and then
// draws the level, with the game's generator).
int GetRankRequestChance(CBushouHandle executor, int requestedLevel);
int GetGrantedKaniLevel(CBushouHandle executor, int requestedLevel);
int GetConsolationKaniLevel(CBushouHandle executor, int requestedLevel);

// The dialogs' previews: 0-90 and 0-70. The rolls leave out the clamps (and
// the pardon its threshold).
int GetEdictChance(CBushouHandle executor);
int GetPardonChance(CBushouHandle executor);

// The tribute of the amount: 0 or 100, certain above 1200 gold.
int GetTributeChance(CBushouHandle executor, int amount);

class CChouteiRankCommand : public CChouteiCommand {
public:
    CChouteiRankCommand(CProcess* parent, CBushouHandle general);
    // 5117 a traitor house, 5118 a house marked for subjugation; no code when
    // no rank is vacant.
    bool CheckSubject() override;
    bool CheckCondition() override;
    void Perform() override;
    // The clan head's grade before the grant, for the scene.
    int GetHeadGradeBefore() const { return m_headGradeBefore; }

private:
    int m_headGradeBefore = 0;
};

class CChouteiEdictCommand : public CChouteiCommand {
public:
    CChouteiEdictCommand(CProcess* parent, CBushouHandle general);
    // 8033 an edict held already, 5117 a traitor house, 5118 one marked for subjugation.
    bool CheckSubject() override;
    void Perform() override;
};

class CChouteiPardonCommand : public CChouteiCommand {
public:
    CChouteiPardonCommand(CProcess* parent, CBushouHandle general);
    // 8037 a house that is no traitor.
    bool CheckSubject() override;
    void Perform() override;
};

class CChouteiTributeCommand : public CChouteiCommand {
public:
    CChouteiTributeCommand(CProcess* parent, CBushouHandle general);
    // 8039 no amount carried, 5127 the standing at its cap.
    bool CheckSubject() override;
    void Perform() override;
};
