#pragma once
// A unit's troop kind 0..8: foot, long spear, bow, cavalry, mounted gun,
// gunner and the three ships. The kind decides the attack and defence values
// of the strength formulas, the movement points, which of the general's
// aptitudes governs the unit, the movement class and the attack patterns the
// unit may use (besides the normal attack every unit has).

#include "world/Handles.h"

class CWarAttackPatternList;
class CWarButai;

enum {
    kKindFoot = 0,
    kKindLongSpear = 1,
    kKindBow = 2,
    kKindCavalry = 3,
    kKindMountedGun = 4,
    kKindGunner = 5,
    kKindSekibune = 6,
    kKindAtakebune = 7,
    kKindTekkousen = 8,
};

class CWarButaiKind {
public:
    explicit CWarButaiKind(int kind, CBushouHandle general = CBushouHandle());
    virtual ~CWarButaiKind() = default;

    int GetKind() const { return m_kind; }
    int GetAttack() const { return m_attack; }
    int GetDefense() const { return m_defense; }
    int GetMaxMovePoints() const;
    // 0 foot kinds, 1 cavalry and mounted gun, 2 gunner, 3 ships.
    int GetKindClass() const;
    bool IsFootKind() const { return m_kind >= kKindFoot && m_kind <= kKindBow; }
    bool UsesGuns() const { return m_kind == kKindMountedGun || m_kind == kKindGunner; }
    bool IsShip() const { return m_kind >= kKindSekibune && m_kind <= kKindTekkousen; }

    // The general's aptitude index for the kind: 0 foot, 1 cavalry, 2 gun,
    // 3 navy, 4 the lower of cavalry and gun.
    int GetAptitudeIndex() const;
    // The aptitude type 0..3 that stands for the kind; for mounted guns the
    // lower of the unit's cavalry and gun, a tie drawn.
    int GetAptitudeType(const CWarButai* unit) const;

    // The kind's patterns, each made only when the list lacks it: the cannon
    // goes to foot, spear and bow units only in a castle battle with a general
    // carrying one, and always to the ironclad.
    void AddPatterns(CWarAttackPatternList& patterns) const;
    // Deletes the patterns of the kind's row (the cannon whether or not it was added).
    void RemovePatterns(CWarAttackPatternList& patterns) const;
    static int RemovePatternClass(CWarAttackPatternList& patterns, int patternKind);
    // Only a change among the three foot kinds is made; the patterns and the
    // attack and defence values follow the kind held. Answers the old kind.
    int ChangeKind(int kind, CWarAttackPatternList& patterns);

private:
    void FillValues();

    int m_kind;
    int m_attack = 0;
    int m_defense = 0;
    CBushouHandle m_general;
};
