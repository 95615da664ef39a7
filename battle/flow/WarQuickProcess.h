#pragma once
// A battle settled at once, without the battle view: both armies are placed
// automatically, then each day is one fight in which the two sides'
// strengths decide the losses, morale and confusion of every unit on the
// field, until the battle manager's rules decide it or 30 days have passed.
// The result goes to the aftermath as from the battle controller.
//
// Every draw is the game's generator, in this order each day: supplies
// (morale on empty stores, army 0 then 1), recovery (aptitude, then the
// chance, unit by unit in field-list order, army 0 then 1), the fight
// (army 1's then army 0's morale; then army 1's units, army 0's units, each
// unit its wounds, then its escape when destroyed, else its confusion).

#include "world/GameProcess.h"

class CWarButai;
class CWarGundan;
class CWarManager;

class CWarQuickProcess : public CGameProcess {
public:
    enum { TypeId = 35769 };
    enum { Constructed = 1000, Fighting = 4, Decided = 0, Ending = 2, Handed = 3 };
    enum { DestroyedMessage = 6193 };

    explicit CWarQuickProcess(CProcess* parent);

    int32_t GetTypeId() const override { return TypeId; }
    bool CanStart() override;
    void Step() override;

    int GetState() const { return m_state; }
    int GetDay() const { return m_day; }

    // Both armies placed on automatically chosen cells; the phase stands at 4 after.
    static void PlaceArmies(CWarManager& manager);
    // One day; false once the battle is over.
    bool StepDay(CWarManager& manager);
    static void DailySupplies(CWarManager& manager);
    static void DailyRecovery(CWarManager& manager);
    void FightDay(CWarManager& manager);
    static void DamageGate();

    // A unit's attack and defence values, and the side sums against the opponent.
    static int GetButaiAttack(const CWarButai* unit);
    static int GetButaiDefense(const CWarButai* unit);
    static int GetSideAttack(CWarManager& manager, CWarGundan* army, CWarGundan* opponent);
    static int GetSideDefense(CWarManager& manager, CWarGundan* army, CWarGundan* opponent);
    // The loss for every field unit; the commander-in-chief keeps a soldier
    // when protected. 0 when the army's commander-in-chief was destroyed.
    int ApplyLosses(CWarManager& manager, CWarGundan* army, int loss, bool protect);

private:
    void End(CWarManager& manager);

    int32_t m_day = 0;
    int32_t m_state = Constructed;
};
