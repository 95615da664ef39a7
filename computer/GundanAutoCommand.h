#pragma once
// The automatic corps order: once a turn it looks at one corps that has not
// acted, decides whether the corps goes on with the order its commander
// carries or takes a new target, and pushes the corps order that carries
// this out. It never shows anything itself.

#include "corps/GundanCommand.h"
#include "map/MapPointList.h"

#include <vector>

class CGundanUnitList;

class CGundanAutoCommand : public CGundanCommand {
public:
    CGundanAutoCommand(CProcess* parent, CGundanUnitHandle corps);
    ~CGundanAutoCommand() override;

    // The corps checks, and a reach this turn; a corps whose commander
    // carries an order of another kind is left alone.
    bool CanStart() override;
    void Step() override;

    // The corps order for a code and its targets; none for another code.
    CCommand* CreateOrder(int code, const COrderTarget& target);
    // The new target the review of the stored order gives; none keeps it.
    CGundanTarget Review();
    // The order made from a new target, checked; none when it is refused.
    CCommand* MakeOrder(const CGundanTarget& target, int codeBefore);

    // At least 2000 soldiers, or 30 percent of what the members could lead.
    static bool IsFit(CGundanUnitHandle corps);
    // Valid, and its commander's order counter below 3.
    static bool IsOrderFresh(CGundanUnitHandle corps);
    bool ChanceToHold();
    bool InReach(const CMapPoint& p) const;
    // A castle or a corps stands where no corps walks: a cell beside it in
    // reach brings it in reach.
    bool InReachOrBeside(const CMapPoint& p) const;

    CGundanUnitHandle PickPartner(const CGundanUnitList& candidates, CShiroHandle castle);
    CGundanUnitHandle PickCorpsToAttack(const CGundanUnitList& candidates);
    CShiroHandle PickOwnCastle();
    // The weighted distance by which own castles in reach are ranked.
    int GetCastleWeight(CShiroHandle castle) const;

    const CMapPointList& GetReach() const { return m_reach; }

private:
    int CollectOwnOnReach(CGundanUnitList& out) const;
    int CollectHostileInScout(CGundanUnitList& out) const;
    CGundanTarget ReviewCastleAttack(CShiroHandle target);
    CGundanTarget ReviewCorpsAttack();
    CGundanTarget ReviewOrganize();
    CGundanTarget NewTarget();

    int32_t m_step;
    CMapPointList m_reach;
    std::vector<uint8_t> m_inReach;
};

// A castle's defenders against a corps: every in-castle general, or only
// those who have not acted.
int GetShiroDefenceAgainstCorps(CShiroHandle castle, int allGenerals);
