#pragma once
// The seven attack kinds: the normal attack, the joint assault and the charge
// at close range; the bow, the gun and the cannon from a distance; and the
// formation attack, where two formations clash as a whole.

#include "battle/model/WarAttackPattern.h"

// Strength of a unit from its general and troop kind.
int GetKindAttackValue(const CWarButai* unit);
int GetKindDefenseValue(const CWarButai* unit);

class CWarAttackTsuujou : public CWarAttackPattern {
public:
    int GetPatternKind() const override { return kPatternTsuujou; }
    bool CanAttack(int tx, int ty, int ax, int ay) const override;
    int GetReachBound() const override { return 1; }
    bool Execute(CWarButai* attacker, CWarButai* defender) override;
    bool CalcDamage(CWarButai* attacker, CWarButai* defender) override;
    // The struck unit strikes back; true while the first striker keeps troops.
    bool CalcCounterDamage(CWarButai* counter, CWarButai* target);

    int GetUnitAttack(const CWarButai* unit) const;
    int GetUnitDefense(const CWarButai* unit) const;
    int GetLastDamage() const { return m_damage; }

private:
    int m_damage = 0;
    int m_counterDamage = 0;
};

class CWarAttackIssei : public CWarAttackPattern {
public:
    int GetPatternKind() const override { return kPatternIssei; }
    bool CanAttack(int tx, int ty, int ax, int ay) const override;
    int GetReachBound() const override { return 1; }
    bool Execute(CWarButai* attacker, CWarButai* defender) override;
    bool CalcDamage(CWarButai* attacker, CWarButai* defender) override;
    // Joined troops / 10 + struck troops / 15, within 1..866.
    int GetBaseDamage(int strikingTroops, int struckTroops) const override;

    // The units of the acting army next to the target that can join in.
    static bool HasJoiners(CPoint target, CPoint attacker);
    static int CollectJoiners(CWarButaiPtrList& list, CPoint target, CPoint attacker);
    // The side 0..3 of the cell on which the target lies, cut along the diagonals.
    static int GetCellSide(CPoint cell, CPoint target);

private:
    // The defender strikes back at all strikers; true when every one survives.
    // Sets `commanderFell` when a fallen striker was a commander-in-chief.
    bool CalcCounterDamage(CWarButai* defender, CWarButai* attacker, bool& commanderFell);
    static int Collect(CWarButaiPtrList& list, CPoint target, CPoint attacker, bool turn);

    int m_damage = 0;
};

class CWarAttackTotsugeki : public CWarAttackPattern {
public:
    int GetPatternKind() const override { return kPatternTotsugeki; }
    bool CanAttack(int tx, int ty, int ax, int ay) const override;
    int GetReachBound() const override { return 2; }
    bool Execute(CWarButai* attacker, CWarButai* defender) override;
    bool CalcDamage(CWarButai* attacker, CWarButai* defender) override;
    bool CalcCounterDamage(CWarButai* defender, CWarButai* attacker);

    // 1..6 bouts (1..3 on a wet day), three more for two generals.
    static int GetChargeBouts(const CWarButai* attacker);
    static void ApplyChargeSpread(int& v, const CWarButai* attacker, const CWarButai* defender);
    static bool TryDuelKill(const CWarButai* loser, const CWarButai* winner);
    static void KillInDuel(CWarButai* loser, CWarButai* winner);

private:
    // The end of a charge in which one unit fell.
    bool Conclude(CWarButai* fallen, CWarButai* winner);

    int m_dealt = 0;
    int m_taken = 0;
};

class CWarAttackYumi : public CWarAttackPattern {
public:
    int GetPatternKind() const override { return kPatternYumi; }
    bool CanAttack(int tx, int ty, int ax, int ay) const override;
    int GetReachBound() const override { return 4; }
    bool Execute(CWarButai* attacker, CWarButai* defender) override;
    bool IsRangedAttack() const override { return true; }
    bool CalcDamage(CWarButai* attacker, CWarButai* defender) override;
    int GetRangeBase() const override { return 5; }
    int GetRangeDivisor() const override { return 4; }
    // False only when fire destroyed the defender.
    bool TryFireArrows(CWarButai* attacker, CWarButai* defender);
    static bool CanShootFire(const CWarButai* attacker);
    // The reach cost of an offset; 255 out of reach.
    static int GetReachCost(int dx, int dy);

private:
    int m_damage = 0;
};

class CWarAttackTeppou : public CWarAttackPattern {
public:
    int GetPatternKind() const override { return kPatternTeppou; }
    bool CanAttack(int tx, int ty, int ax, int ay) const override;
    int GetReachBound() const override { return 5; }
    bool Execute(CWarButai* attacker, CWarButai* defender) override;
    bool IsRangedAttack() const override { return true; }
    bool CalcDamage(CWarButai* attacker, CWarButai* defender) override;
    int GetRangeBase() const override { return 6; }
    int GetRangeDivisor() const override { return 5; }
    static int GetShotCount(const CWarButai* attacker);
    static bool TrySnipe(const CWarButai* defender, const CWarButai* attacker);
    static void KillBySnipe(CWarButai* defender, CWarButai* attacker);
    static int GetReachCost(int dx, int dy);

private:
    int m_damage = 0;
};

class CWarAttackTaihou : public CWarAttackPattern {
public:
    int GetPatternKind() const override { return kPatternTaihou; }
    bool CanAttack(int tx, int ty, int ax, int ay) const override;
    int GetReachBound() const override { return 10; }
    bool Execute(CWarButai* attacker, CWarButai* defender) override;
    bool IsRangedAttack() const override { return true; }
    bool IgnoresLineOfFire() const override { return true; }
    bool CalcDamage(CWarButai* attacker, CWarButai* defender) override;
    int GetUnitDefense(const CWarButai* unit) const;
    // A cell within the gunner's spread around the target, never the gunner's own.
    static CPoint GetScatterCell(const CWarButai* attacker, const CWarButai* defender);
    static bool TrySink(CWarButai* attacker, CWarButai* defender);
    static void TryBreakCannon(CWarButai* attacker);

private:
    int m_sunk = 0;
    int m_damage = 0;
};

class CWarAttackJinkei : public CWarAttackPattern {
public:
    int GetPatternKind() const override { return kPatternJinkei; }
    bool CanAttack(int tx, int ty, int ax, int ay) const override;
    bool Execute(CWarButai* attacker, CWarButai* defender) override;
    int GetBaseDamage(int strikingTroops, int struckTroops) const override;
    void ClearSides();

    // The clash loss from side s against the other side, capped at twice s's troops.
    int CalcClashLoss(int s) const;
    static void ApplyFormationMatchup(int& v, const CWarButai* x, const CWarButai* y);
    // Spreads a side's loss: whole shares in front, half shares behind.
    int DistributeLoss(int side, int loss);

    const CWarButaiPtrList& GetSide(int i) const { return m_side[i]; }
    CWarButai* GetLeader(int i) const { return m_leader[i]; }
    void SetupSides(CWarButai* attacker, CWarButai* defender);

private:
    int Strength(const CWarButai* unit, int side, bool attack) const;

    CWarButaiPtrList m_side[2];
    CWarButaiPtrList m_front[2];
    CWarButaiPtrList m_rear[2];
    CWarButai* m_leader[2] = {nullptr, nullptr};
};
