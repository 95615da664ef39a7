#pragma once
// What the computer's steps share to turn a decision into a corps order: a
// corps formed from a castle's generals, the player's attack order for the
// corps the computer meets on its way or at its gates (built through the
// order table, so it exists once the attack family has registered it; its
// marches on a target attack through CComGundanAttackCommand), and the undo
// of an order its own check refuses.

#include "map/MapPoint.h"
#include "world/Handles.h"

class CBushouList;
class CCommand;
class CProcess;
class CRouteFinder;

// A new corps at the generals' castle, or the null corps when it cannot be
// staffed (nothing has left the castle then).
CGundanUnitHandle FormComCorps(const CBushouList& generals, int soldiers, int rations);
// The corps attack order against the castle or, without one, the corps; none
// while no attack order is registered.
CCommand* BuildComAttackOrder(CProcess* parent, CGundanUnitHandle corps, CShiroHandle castle,
                              CGundanUnitHandle targetCorps);
// The corps goes back into the castle with its soldiers and rations, its
// generals free to act again this turn.
void ReturnComCorps(CGundanUnitHandle corps, CShiroHandle castle);
// The order when it passes its own check and, for a corps just formed, the
// corps can set out towards the point at all; otherwise the corps it carries
// goes back into the castle, the order is destroyed and none is answered.
CCommand* KeepComOrderIfChecked(CCommand* order, CShiroHandle castle, const CMapPoint& toward);
// One route finder for all of the computer's searches of a world: its
// tables and cell prices stay warm from corps to corps.
CRouteFinder& GetComRouteFinder();
