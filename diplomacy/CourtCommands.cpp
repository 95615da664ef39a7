/*
 * Connects the eight court petitions to the two ways they are created. The menu table receives
 * player versions, which tell the player why a petition is refused before reporting that it cannot
 * start. The order builder recreates the plain versions from an envoy's stored order, without that
 * notice. Both registration functions have to run before the menu or the order system can produce
 * these commands.
 */
#include "diplomacy/CourtCommands.h"

#include "commands/OrderCodes.h"
#include "diplomacy/ChouteiPetitionCommands.h"
#include "diplomacy/ChouteiRequestCommands.h"
#include "diplomacy/ChouteiTraitorCommand.h"
#include "diplomacy/PlayerCourtCommand.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

// The player's court commands show why they cannot start.
template <class Base>
class TPlayerCourtChild : public Base {
public:
    TPlayerCourtChild(CProcess* parent, CBushouHandle general) : Base(parent, general) {}
    bool CanStart() override
    {
        // The qualified call runs the petition's own check; an unqualified one would call this
        // override again without end.
        if (Base::CanStart())
            return true;
        // The base is a template parameter, so the inherited method is found only through this->.
        // Every refused call shows the notice, so do not use CanStart as a silent test.
        this->ShowFailureNotice(58);
        return false;
    }
};

}  // namespace

// The inherited constructor takes the same parent and general as the template; the refusal notice
// is all that is added to the petition.
class CPlayerChouteiRankCommand : public TPlayerCourtChild<CChouteiRankCommand> {
    using TPlayerCourtChild::TPlayerCourtChild;
};
class CPlayerChouteiEdictCommand : public TPlayerCourtChild<CChouteiEdictCommand> {
    using TPlayerCourtChild::TPlayerCourtChild;
};
class CPlayerChouteiPardonCommand : public TPlayerCourtChild<CChouteiPardonCommand> {
    using TPlayerCourtChild::TPlayerCourtChild;
};
class CPlayerChouteiSubjugationCommand : public TPlayerCourtChild<CChouteiSubjugationCommand> {
    using TPlayerCourtChild::TPlayerCourtChild;
};
class CPlayerChouteiRecommendCommand : public TPlayerCourtChild<CChouteiRecommendCommand> {
    using TPlayerCourtChild::TPlayerCourtChild;
};
class CPlayerChouteiSlanderCommand : public TPlayerCourtChild<CChouteiSlanderCommand> {
    using TPlayerCourtChild::TPlayerCourtChild;
};
class CPlayerChouteiTraitorCommand : public TPlayerCourtChild<CChouteiTraitorCommand> {
    using TPlayerCourtChild::TPlayerCourtChild;
};
// A tribute that cannot start gives the gold taken for it back to his castle.
class CPlayerChouteiTributeCommand : public TPlayerCourtChild<CChouteiTributeCommand> {
public:
    using TPlayerCourtChild::TPlayerCourtChild;
    bool CanStart() override
    {
        // The notice has already been shown when this returns false, so the order is cleared after
        // the player has been told.
        if (TPlayerCourtChild::CanStart())
            return true;
        const CBushouHandle general = GetBushou();
        // Testing the code first leaves alone any other order the general may hold.
        if (IsValidBushou(general) && general->GetOrder() == ORDER_TRIBUTE)
            general->SetOrder(0);
        return false;
    }
};

void RegisterCourtCommands()
{
    // The numbers are the menu kinds that the dialog rows also use, so both places must change
    // together. The calls are not in numerical order, but each kind from 1 to 8 is registered
    // once. The written return type gives all the builders one signature although each creates a
    // different class.
    RegisterCourtCommand(1, [](CProcess* parent, CBushouHandle general) -> CChouteiCommand* {
        return new CPlayerChouteiRankCommand(parent, general);
    });
    RegisterCourtCommand(2, [](CProcess* parent, CBushouHandle general) -> CChouteiCommand* {
        return new CPlayerChouteiEdictCommand(parent, general);
    });
    RegisterCourtCommand(3, [](CProcess* parent, CBushouHandle general) -> CChouteiCommand* {
        return new CPlayerChouteiSubjugationCommand(parent, general);
    });
    RegisterCourtCommand(6, [](CProcess* parent, CBushouHandle general) -> CChouteiCommand* {
        return new CPlayerChouteiRecommendCommand(parent, general);
    });
    RegisterCourtCommand(8, [](CProcess* parent, CBushouHandle general) -> CChouteiCommand* {
        return new CPlayerChouteiSlanderCommand(parent, general);
    });
    RegisterCourtCommand(4, [](CProcess* parent, CBushouHandle general) -> CChouteiCommand* {
        return new CPlayerChouteiTraitorCommand(parent, general);
    });
    RegisterCourtCommand(5, [](CProcess* parent, CBushouHandle general) -> CChouteiCommand* {
        return new CPlayerChouteiPardonCommand(parent, general);
    });
    RegisterCourtCommand(7, [](CProcess* parent, CBushouHandle general) -> CChouteiCommand* {
        return new CPlayerChouteiTributeCommand(parent, general);
    });
}

namespace {

// An envoy still on his way to the court gets his petition back each month
// from his stored order; each petition reads its targets from his order.
CCommand* BuildCourtOrder(const COrderRequest& request)
{
    const CBushouHandle envoy = request.general;
    // A request without a valid general yields no command, as does a code outside the cases below.
    if (!IsValidBushou(envoy))
        return nullptr;
    switch (request.code) {
    case ORDER_COURT_RANK:
        // The request's phase becomes the parent process. No target is passed, even for petitions
        // that name another house.
        return new CChouteiRankCommand(request.phase, envoy);
    case ORDER_EDICT:
        return new CChouteiEdictCommand(request.phase, envoy);
    case ORDER_SUBJUGATION:
        return new CChouteiSubjugationCommand(request.phase, envoy);
    case ORDER_TRAITOR:
        return new CChouteiTraitorCommand(request.phase, envoy);
    case ORDER_PARDON:
        return new CChouteiPardonCommand(request.phase, envoy);
    case ORDER_RECOMMEND:
        return new CChouteiRecommendCommand(request.phase, envoy);
    case ORDER_TRIBUTE:
        return new CChouteiTributeCommand(request.phase, envoy);
    case ORDER_SLANDER:
        return new CChouteiSlanderCommand(request.phase, envoy);
    default:
        return nullptr;
    }
}

}  // namespace

void RegisterCourtOrders()
{
    // One builder serves the whole range from the first code to the last. A code added inside the
    // range needs its own case in BuildCourtOrder, or its envoy gets no command back.
    RegisterOrderBuilder(ORDER_FACTORY_BUSHOU, ORDER_COURT_RANK, ORDER_SLANDER, BuildCourtOrder);
}
