#pragma once
// The computer castle's trade with its merchant, its recruitment of ronin and
// absorbing of independent castles, its transport of goods to a main castle
// and its plots against an enemy castle, each issuing the commands a player
// would; and the delegated castles' four policies, made of the same steps.

#include "commands/ShiroAICommand.h"
#include "corps/GundanCommand.h"
#include "dialogs/ShiroProcess.h"
#include "records/ShiroListEx.h"
#include "world/BushouCandidateList.h"

struct CComStock {
    int32_t gold = 0, rations = 0, horses = 0, guns = 0;
};
struct CComTrade {
    int32_t gold = 0, goods = 0;
};
// The castle's stores above and below the reserve its rank keeps; false for
// an invalid castle.
bool ComputeTradeNeed(CShiroHandle castle, CComStock& surplus, CComStock& shortage);
// Short of gold or rations with something to sell.
bool HasTradeNeed(CShiroHandle castle);
// The merchant pays price / 20 a unit and asks price / 10; nothing changes
// hands at a price below 1.
bool SellGoods(CComTrade& trade, int available, int goldWanted, int price);
bool BuyGoods(CComTrade& trade, int goldAvailable, int wanted, int price);

class CComTradeStep : public CShiroAICommand {
public:
    CComTradeStep(CProcess* parent, CShiroHandle castle);
    bool CanStart() override;
    void Step() override;
};

class CComRecruitStep : public CShiroAICommand {
public:
    CComRecruitStep(CProcess* parent, CShiroHandle castle, int hire, int absorbAttempts);
    ~CComRecruitStep() override;
    bool CanStart() override;
    void Step() override;
    int BuildAbsorbTargets(CShiroList& targets) const;
    CCommand* PickAndCreate();
    const CShiroListEx& GetAbsorbTargets() const { return m_targets; }

private:
    int32_t m_ownState;
    int32_t m_hire;
    int32_t m_absorbAttempts;
    CBushouCandidateList m_envoys;
    CShiroListEx m_targets;
};

struct CComTransportPlan {
    CBushouHandle leader;
    int32_t rations = 0;
    int32_t escort = 0;
    CGundanGoods goods;
};

class CComTransportStep : public CShiroAICommand {
public:
    CComTransportStep(CProcess* parent, CShiroHandle castle, int attempts);
    ~CComTransportStep() override;
    bool CanStart() override;
    void Step() override;
    int BuildTargets(CShiroListEx& targets) const;
    bool PreparePlan(CComTransportPlan& plan, CShiroHandle target) const;
    CCommand* PickAndCreate();

private:
    int32_t m_ownState;
    int32_t m_attempts;
    CShiroListEx m_targets;
};

class CComPlotStep : public CShiroAICommand {
public:
    CComPlotStep(CProcess* parent, CShiroHandle castle);
    CComPlotStep(CProcess* parent, CShiroHandle castle, CShiroHandle target, int attempts);
    ~CComPlotStep() override;
    bool CanStart() override;
    void Step() override;
    void ChooseTarget();
    CCommand* PickAndCreate();
    CShiroHandle GetTargetShiro() const { return m_target; }

private:
    bool FindPair(int (*chance)(CBushouHandle, CBushouHandle), int low, int high, CBushouHandle& plotter,
                  CBushouHandle& target);
    int32_t m_ownState;
    CShiroHandle m_target;
    int32_t m_attempts;
    CBushouCandidateList m_plotters;
    CBushouCandidateList m_targets;
};

// A castle a player has delegated runs the castle steps its policy allows.
class CDelegatedShiroProcess : public CShiroProcess {
public:
    CDelegatedShiroProcess(CProcess* parent, CShiroHandle castle, int policy);
    ~CDelegatedShiroProcess() override;
    bool CanStart() override;
    int StepSub(int subState) override;
    int GetPolicy() const { return m_policy; }

private:
    int m_policy;
};

class CDelegatedNaiseiProcess : public CDelegatedShiroProcess {
public:
    CDelegatedNaiseiProcess(CProcess* parent, CShiroHandle castle) : CDelegatedShiroProcess(parent, castle, 0) {}
};
class CDelegatedSupportProcess : public CDelegatedShiroProcess {
public:
    CDelegatedSupportProcess(CProcess* parent, CShiroHandle castle) : CDelegatedShiroProcess(parent, castle, 1) {}
};
class CDelegatedActiveOffenseProcess : public CDelegatedShiroProcess {
public:
    CDelegatedActiveOffenseProcess(CProcess* parent, CShiroHandle castle)
        : CDelegatedShiroProcess(parent, castle, 2)
    {
    }
};
class CDelegatedPassiveOffenseProcess : public CDelegatedShiroProcess {
public:
    CDelegatedPassiveOffenseProcess(CProcess* parent, CShiroHandle castle)
        : CDelegatedShiroProcess(parent, castle, 3)
    {
    }
};

// The castle steps of this file and the four delegation policies take their slots.
void RegisterComCastleSteps();
