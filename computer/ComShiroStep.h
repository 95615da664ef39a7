#pragma once
// The common base of the computer castle's troop steps (corps move, corps
// attack, corps coordinate): it keeps a list of candidate castles, works out
// how many soldiers the castle can spare, picks the first candidate the step
// accepts, gathers a force of idle generals, soldiers and rations and lets
// the step make one corps order of it, as often as its attempts allow.

#include "commands/ShiroAICommand.h"
#include "records/ShiroListEx.h"
#include "world/HandleLists.h"

// What a troop step hands to its order.
struct CComForce {
    CBushouList generals;
    int soldiers = 0;
    int rations = 0;
    CShiroHandle target;
};

class CComShiroStep : public CShiroAICommand {
public:
    CComShiroStep(CProcess* parent, CShiroHandle castle, int attempts);
    ~CComShiroStep() override;

    // Decides everything: a step that cannot act is dropped unrun.
    bool CanStart() override;
    void Step() override;

    virtual int BuildCandidates(CShiroListEx& candidates)
    {
        candidates.RemoveAll();
        return 0;
    }
    virtual bool IsEnabled() { return true; }
    virtual bool AcceptTarget(CShiroHandle castle)
    {
        (void)castle;
        return true;
    }
    virtual int GetForceSize(CShiroHandle castle)
    {
        (void)castle;
        return 500;
    }
    // The order, already checked; none when it was refused (its corps is
    // then back in the castle).
    virtual CCommand* CreateOrder(CComForce& force)
    {
        (void)force;
        return nullptr;
    }

    CCommand* PickAndCreate();
    bool AssembleForce(CComForce& force, int soldiers);
    // The soldiers the castle can spare, as the last pick worked it out.
    int GetAvailableTroops() const { return m_available; }
    const CShiroListEx& GetCandidates() const { return m_candidates; }

protected:
    // The order passes its own check, or its corps goes back into the castle
    // and the order is destroyed.
    CCommand* KeepIfChecked(CCommand* order, const CMapPoint& toward);

private:
    int32_t m_ownState;
    CShiroListEx m_candidates;
    int m_attempts;
    int m_available;
};
