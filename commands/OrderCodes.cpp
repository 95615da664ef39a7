/*
 * Keeps a table of builder functions by factory and order code, and turns a stored order into a
 * command by asking the builders of its slot in turn. The families are registered on the first
 * build request, not at program start.
 */
#include "commands/OrderCodes.h"

#include <algorithm>
#include <vector>

namespace {
struct CBuilderTable {
    std::vector<OrderCommandBuilder> slots[ORDER_FACTORY_COUNT][ORDER_CODE_COUNT];
    bool familiesRegistered = false;
};

CBuilderTable& Table()
{
    // Created on first use, so registering works however early it is called.
    static CBuilderTable table;
    return table;
}

bool IsSlot(int factory, int code)
{
    return factory >= 0 && factory < ORDER_FACTORY_COUNT && code >= 0 && code < ORDER_CODE_COUNT;
}

void EnsureFamilies()
{
    CBuilderTable& t = Table();
    if (t.familiesRegistered)
        return;
    // Set before the call, so a build request made during registration does not start it again.
    t.familiesRegistered = true;
    RegisterOrderFamilies();
}
}  // namespace

void RegisterOrderBuilder(int factory, int firstCode, int lastCode, OrderCommandBuilder builder)
{
    if (!builder)
        return;
    for (int code = firstCode; code <= lastCode; ++code) {
        // Skips single codes, not the whole range: 57 to 60 still registers 57 and 58.
        if (!IsSlot(factory, code))
            continue;
        std::vector<OrderCommandBuilder>& slot = Table().slots[factory][code];
        if (std::find(slot.begin(), slot.end(), builder) == slot.end())
            slot.push_back(builder);
    }
}

void UnregisterOrderBuilder(int factory, int firstCode, int lastCode, OrderCommandBuilder builder)
{
    for (int code = firstCode; code <= lastCode; ++code) {
        if (!IsSlot(factory, code))
            continue;
        std::vector<OrderCommandBuilder>& slot = Table().slots[factory][code];
        slot.erase(std::remove(slot.begin(), slot.end(), builder), slot.end());
    }
}

CCommand* BuildOrderCommand(int factory, const COrderRequest& request)
{
    EnsureFamilies();
    if (!IsSlot(factory, request.code))
        return nullptr;
    // A copy: a builder may register or unregister while it runs.
    const std::vector<OrderCommandBuilder> slot = Table().slots[factory][request.code];
    for (OrderCommandBuilder builder : slot) {
        if (CCommand* command = builder(request))
            return command;
    }
    return nullptr;
}
