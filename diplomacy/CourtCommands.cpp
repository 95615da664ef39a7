#include "diplomacy/CourtCommands.h"

#include "commands/PlayerCourtCommand.h"
#include "diplomacy/ChouteiRequestCommands.h"

namespace {

// The player's court commands show why they cannot start.
template <class Base>
class TPlayerCourtChild : public Base {
public:
    TPlayerCourtChild(CProcess* parent, CBushouHandle general) : Base(parent, general) {}
    bool CanStart() override
    {
        if (Base::CanStart())
            return true;
        this->ShowFailureNotice(58);
        return false;
    }
};

}  // namespace

class CPlayerChouteiRankCommand : public TPlayerCourtChild<CChouteiRankCommand> {
    using TPlayerCourtChild::TPlayerCourtChild;
};
class CPlayerChouteiEdictCommand : public TPlayerCourtChild<CChouteiEdictCommand> {
    using TPlayerCourtChild::TPlayerCourtChild;
};
class CPlayerChouteiPardonCommand : public TPlayerCourtChild<CChouteiPardonCommand> {
    using TPlayerCourtChild::TPlayerCourtChild;
};

void RegisterCourtCommands()
{
    RegisterCourtCommand(1, [](CProcess* parent, CBushouHandle general) -> CChouteiCommand* {
        return new CPlayerChouteiRankCommand(parent, general);
    });
    RegisterCourtCommand(2, [](CProcess* parent, CBushouHandle general) -> CChouteiCommand* {
        return new CPlayerChouteiEdictCommand(parent, general);
    });
    RegisterCourtCommand(5, [](CProcess* parent, CBushouHandle general) -> CChouteiCommand* {
        return new CPlayerChouteiPardonCommand(parent, general);
    });
}
