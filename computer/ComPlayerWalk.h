#pragma once
// The program's walk for a player after his own turn: each corps of a castle
// he has delegated that has not acted gets its automatic order, and each
// delegated castle runs the policy its delegation chose.

#include "shell/DaimyouWalkProcess.h"

// The process of a delegated castle's policy (0 domestic, 1 support,
// 2 active offence, 3 passive offence); none while that policy is not built.
using DelegatedCastleFactory = CProcess* (*)(CProcess* parent, CShiroHandle castle);
DelegatedCastleFactory RegisterDelegatedCastlePolicy(int policy, DelegatedCastleFactory factory);

class CComPlayerWalkProcess : public CDaimyouWalkProcess {
public:
    CComPlayerWalkProcess(CProcess* parent, CDaimyouHandle daimyou);
    ~CComPlayerWalkProcess() override;

    // The corps of delegated castles whose commander has not acted.
    void CollectUnits(CGundanUnitList& corps) override;
    // Most soldiers first.
    void OrderUnits(CGundanUnitList& corps) override;
    CProcess* CreateUnitProcess(CGundanUnitHandle corps) override;
    // The delegated castles.
    void CollectCastles(CShiroListEx& castles) override;
    void OrderCastles(CShiroListEx& castles) override;
    CProcess* CreateCastleProcess(CShiroHandle castle) override;
};
