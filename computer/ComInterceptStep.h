#pragma once
// The computer castle's second step: when foreign corps stand next to the
// castle, or threaten it while it is weak, the castle forms a corps from its
// idle generals and soldiers and sends it against one of them.

#include "commands/ShiroAICommand.h"
#include "records/UnitList.h"
#include "world/HandleLists.h"

struct CComCorpsForce {
    CBushouList generals;
    int soldiers = 0;
    int rations = 0;
    CGundanUnitHandle target;
};

class CComInterceptStep : public CShiroAICommand {
public:
    CComInterceptStep(CProcess* parent, CShiroHandle castle, int attempts);
    ~CComInterceptStep() override;

    bool CanStart() override;
    void Step() override;

    CCommand* PickAndCreate();
    bool AssembleForce(CComCorpsForce& force, CGundanUnitHandle target);

    const CGundanUnitList& GetCandidates() const { return m_candidates; }
    int IsBesiegedStart() const { return m_besieged; }

private:
    int32_t m_ownState;
    CGundanUnitList m_candidates;
    int m_besieged;
    int m_attempts;
};

// A castle that needs no help against a threat: an event castle, or a defence of 80 or more.
bool IsStrongShiro(CShiroHandle castle);
// How many generals go against a corps of the given members and soldiers,
// out of the idle generals, with the castle's soldiers; 0 when none go.
int GetInterceptGenerals(int members, int targetSoldiers, int idleGenerals, int castleSoldiers);
