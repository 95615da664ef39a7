#pragma once
// A corps wrecks the castle-building site of a house neither its own nor
// allied: success removes the builders, failure sets the work back to its start.

#include "corps/GundanCommand.h"

class CGundanDestroyCommand : public CGundanCommand {
public:
    CGundanDestroyCommand(CProcess* parent, CGundanUnitHandle corps, CNaiseiUnitHandle target);
    // The builders the members store.
    CGundanDestroyCommand(CProcess* parent, CGundanUnitHandle corps);
    ~CGundanDestroyCommand() override;

    void OnActivate() override;
    // 5-95 by the corps' soldiers against the builder's wits; 0 without one.
    int GetSuccessChance() override;
    // "對象無效", "不是正在築城的地形", "不能破壞我方的築城工程。"
    bool CheckSubject() override;
    // Rolls the game's generator once.
    void Execute() override;

    CNaiseiUnitHandle GetTarget() const { return m_target; }

private:
    // Other corps bound for the same site lose their order.
    void ReleaseFollowers();

    CNaiseiUnitHandle m_target;
};
