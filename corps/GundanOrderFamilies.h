#pragma once
// The builders through which the order phases rebuild corps orders and the
// journey home from the members' and generals' stored orders.

class CCommand;
struct COrderRequest;

void RegisterGundanOrderFamilies();

// A corps' attack, move (home, for a corps without an order), pursuit, transport,
// destruction, organise and split; a general's journey home (order 40, or none).
CCommand* BuildGundanAttackCommand(const COrderRequest& request);
CCommand* BuildGundanMoveCommand(const COrderRequest& request);
CCommand* BuildGundanPursueCommand(const COrderRequest& request);
CCommand* BuildGundanTransportCommand(const COrderRequest& request);
CCommand* BuildGundanDestroyCommand(const COrderRequest& request);
CCommand* BuildGundanOrganizeCommand(const COrderRequest& request);
CCommand* BuildGundanSplitCommand(const COrderRequest& request);
CCommand* BuildReturnToShiroCommand(const COrderRequest& request);
