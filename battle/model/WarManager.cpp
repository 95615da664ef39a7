#include "battle/model/WarManager.h"

#include <memory>

namespace {
std::unique_ptr<CWarManager>& Current()
{
    static std::unique_ptr<CWarManager> manager;
    return manager;
}
} // namespace

CWarManager& CWarManager::Get()
{
    std::unique_ptr<CWarManager>& manager = Current();
    if (!manager)
        manager.reset(new CWarManager);
    return *manager;
}

void CWarManager::EndAttack()
{
    Current().reset();
}
