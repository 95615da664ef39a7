#pragma once
// A unit's troop kind 0..8: foot, long spear, bow, cavalry, mounted gun,
// gunner and the three ships. The kind decides the movement points, the
// aptitude and the movement class. The attack patterns each kind carries are
// the troop kinds' own rules; until they are in place a kind adds none.

class CWarAttackPatternList;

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
    explicit CWarButaiKind(int kind) : m_kind(kind) {}
    virtual ~CWarButaiKind() = default;

    int GetKind() const { return m_kind; }
    int GetMaxMovePoints() const;
    // 0 foot kinds, 1 cavalry and mounted gun, 2 gunner, 3 ships.
    int GetKindClass() const;
    bool IsFootKind() const { return m_kind >= kKindFoot && m_kind <= kKindBow; }
    bool UsesGuns() const { return m_kind == kKindMountedGun || m_kind == kKindGunner; }
    bool IsShip() const { return m_kind >= kKindSekibune && m_kind <= kKindTekkousen; }

    void AddPatterns(CWarAttackPatternList& patterns) const { (void)patterns; }
    // Becomes the kind; the patterns follow the new kind.
    void ChangeKind(int kind, CWarAttackPatternList& patterns)
    {
        m_kind = kind;
        AddPatterns(patterns);
    }

private:
    int m_kind;
};
