#pragma once
// The daimyo-level steps of a computer clan's turn: the clan head moves to a
// better castle, idle generals go where they are wanted, envoys demand
// surrender, seek alliances and break them, and the court is asked to
// declare a rival a traitor or to order his subjugation. Each step decides in
// its start test and then issues the commands a player would.

#include "commands/DaimyouCommand.h"
#include "records/DaimyouListEx.h"
#include "world/BushouCandidateList.h"
#include "world/HandleLists.h"

class CComDaimyouCommand : public CDaimyouCommand {
public:
    CComDaimyouCommand(CProcess* parent, CDaimyouHandle daimyou) : CDaimyouCommand(parent, daimyou) {}
    ~CComDaimyouCommand() override = default;
    bool IsTurnDue(int after, int period) const { return IsDue(after, period); }
    int CollectEnvoyPool(CBushouList& list) const { return CollectUnmarkedCastleGenerals(list); }
    static bool IsNormalLevel() { return !IsAdvancedLevel(); }
};

class CComMoveLordStep : public CComDaimyouCommand {
public:
    CComMoveLordStep(CProcess* parent, CDaimyouHandle daimyou);
    ~CComMoveLordStep() override;
    bool CanStart() override;
    void Step() override;
    CShiroHandle PickTarget() const;
    CShiroHandle PickMainCastle() const;
    CShiroHandle GetTarget() const { return m_target; }

private:
    int32_t m_ownState;
    CShiroHandle m_target;
};

class CComBushouBalanceStep : public CComDaimyouCommand {
public:
    CComBushouBalanceStep(CProcess* parent, CDaimyouHandle daimyou);
    ~CComBushouBalanceStep() override;
    bool CanStart() override;
    void Step() override;
    // Generals in castles minus those the castle wants.
    static int GetGeneralBalance(CShiroHandle castle);
    bool BuildLists();
    // The general and the castle he goes to; false when no pair is left.
    bool ChoosePair(CBushouHandle& general, CShiroHandle& target);

private:
    int32_t m_ownState;
    CShiroList m_surplus;
    CShiroList m_deficit;
    // Generals already sent this turn; never picked twice, so that a move
    // which does not take him away cannot pick him forever.
    CBushouList m_sent;
    int m_movesLeft;
};

// The diplomacy planners' common loop: one command per attempt, an envoy and
// a target used once each.
class CComDiplomacyStep : public CComDaimyouCommand {
public:
    CComDiplomacyStep(CProcess* parent, CDaimyouHandle daimyou, int attempts);
    ~CComDiplomacyStep() override;
    bool CanStart() override;
    void Step() override;

    virtual bool IsStepDue() const = 0;
    virtual bool HasPrecondition() const { return true; }
    virtual int BuildTargets(CDaimyouList& targets) = 0;
    virtual bool IsEnvoy(CBushouHandle general) const = 0;
    // The command for the chosen pair, not yet checked; none for no pair.
    virtual CCommand* MakeCommand(CBushouHandle& envoy, CDaimyouHandle& target) = 0;
    // Asked of each target, in list order, before its envoys are searched.
    virtual bool IsTargetWilling(CDaimyouHandle) { return true; }

    // Has not acted, no clan head, politics (plus 30 for diplomacy) 70 or more.
    static bool IsEnvoyCandidate(CBushouHandle general);
    const CDaimyouListEx& GetTargets() const { return m_targets; }

protected:
    // The first target, in list order, with an envoy whose chance meets the
    // threshold: the weakest such for a player, a random one for a computer.
    bool PickByChance(int (*chance)(CBushouHandle, CDaimyouHandle), int threshold, CBushouHandle& envoy,
                      CDaimyouHandle& target);

    int32_t m_ownState;
    int m_attempts;
    CBushouCandidateList m_envoys;
    CDaimyouListEx m_targets;
};

class CComAdviseStep : public CComDiplomacyStep {
public:
    using CComDiplomacyStep::CComDiplomacyStep;
    bool IsStepDue() const override { return IsTurnDue(1, 3); }
    bool HasPrecondition() const override;
    int BuildTargets(CDaimyouList& targets) override;
    bool IsEnvoy(CBushouHandle general) const override { return IsEnvoyCandidate(general); }
    CCommand* MakeCommand(CBushouHandle& envoy, CDaimyouHandle& target) override;
    bool IsAdviseTarget(CDaimyouHandle candidate) const;
};

class CComAllianceStep : public CComDiplomacyStep {
public:
    using CComDiplomacyStep::CComDiplomacyStep;
    bool IsStepDue() const override { return IsTurnDue(1, 6); }
    bool HasPrecondition() const override;
    int BuildTargets(CDaimyouList& targets) override;
    bool IsEnvoy(CBushouHandle general) const override { return IsEnvoyCandidate(general); }
    CCommand* MakeCommand(CBushouHandle& envoy, CDaimyouHandle& target) override;
    bool IsAllianceTarget(CDaimyouHandle candidate) const;
};

class CComHelpStep : public CComDiplomacyStep {
public:
    using CComDiplomacyStep::CComDiplomacyStep;
    bool IsStepDue() const override { return IsTurnDue(3, GetHelpPeriod()); }
    int BuildTargets(CDaimyouList& targets) override;
    bool IsEnvoy(CBushouHandle general) const override { return IsEnvoyCandidate(general); }
    CCommand* MakeCommand(CBushouHandle& envoy, CDaimyouHandle& target) override;
    bool IsTargetWilling(CDaimyouHandle ally) override;
    bool IsHelpTarget(CDaimyouHandle ally) const;
    // A wiser head asks more often; a clan without the policy bit waits a month longer.
    int GetHelpPeriod() const;
};

class CComBreakAllianceStep : public CComDiplomacyStep {
public:
    using CComDiplomacyStep::CComDiplomacyStep;
    bool IsStepDue() const override { return IsTurnDue(12, 6); }
    bool HasPrecondition() const override;
    int BuildTargets(CDaimyouList& targets) override;
    bool IsEnvoy(CBushouHandle general) const override;
    CCommand* MakeCommand(CBushouHandle& envoy, CDaimyouHandle& target) override;
    bool IsBreakAllianceTarget(CDaimyouHandle candidate) const;
};

class CComChouteiStep : public CComDaimyouCommand {
public:
    CComChouteiStep(CProcess* parent, CDaimyouHandle daimyou, int attempts);
    ~CComChouteiStep() override;
    bool CanStart() override;
    void Step() override;
    CDaimyouHandle PickTarget() const;
    CDaimyouHandle GetTarget() const { return m_target; }

private:
    // The traitor request first, the subjugation request when it yields nothing.
    CCommand* MakeCommand();
    CCommand* TryCourtOrder(int order);
    int32_t m_ownState;
    int m_attempts;
    CBushouCandidateList m_envoys;
    CDaimyouHandle m_target;
};

// The steps whose commands exist take their slots in the daimyo's turn.
void RegisterComDaimyouSteps();
