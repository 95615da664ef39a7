#pragma once
// The seven kinds of attack a unit can make, the rules they share (strengths,
// the squared-share loss and its modifiers, losses, confusion, the mark, the
// defeat of a unit, morale, rewards) and a unit's list of them. A pattern keeps
// only the scratch state of the attack it is performing, so one object of a
// kind serves every unit that holds it.

#include "platform/core/Geometry.h"
#include "world/HandleLists.h"
#include "world/Handles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CWarButai;
class CWarGundan;

enum {
    kPatternTsuujou = 0,   // normal attack
    kPatternTaihou = 1,    // cannon
    kPatternYumi = 2,      // bow
    kPatternIssei = 3,     // joint assault
    kPatternTeppou = 4,    // gun
    kPatternTotsugeki = 5, // charge
    kPatternJinkei = 6,    // formation attack
    kPatternKinds = 7,
};

// The bit of a pattern kind in attack-point grids: normal 1, bow 2, gun 4,
// joint assault 8, charge 16, cannon 32, formation 64; 0 for other kinds.
int GetPatternBitOfKind(int kind);

// What the battle view is asked to draw for one attack. The view steps it;
// without a view nothing waits.
struct CWarAttackAnimation {
    int kind = 0;
    int tick = 0;
    CWarButai* striker = nullptr;
    CWarButai* struck = nullptr;
    // The strikers of a joint or formation attack (striker first).
    const CWarButaiPtrList* strikers = nullptr;
    const CWarButaiPtrList* struckSide = nullptr;
    // The landing cell of a cannon shell.
    CPoint cell = CPoint(-1, -1);
    // 4 toward the struck unit, else the facing the counter-strike comes from.
    int direction = 4;
    int marked = 0;
    // The strike that fell under fire arrows is drawn with burning arrows.
    int fireArrows = 0;
};

class CWarAttackPattern {
public:
    CWarAttackPattern() = default;
    virtual ~CWarAttackPattern() = default;
    CWarAttackPattern(const CWarAttackPattern&) = delete;
    CWarAttackPattern& operator=(const CWarAttackPattern&) = delete;

    virtual int GetPatternKind() const = 0;
    int GetPatternBit() const { return GetPatternBitOfKind(GetPatternKind()); }
    // The kind's reach: the target cell first, the attacker's cell second.
    virtual bool CanAttack(int tx, int ty, int ax, int ay) const
    {
        (void)tx;
        (void)ty;
        (void)ax;
        (void)ay;
        return false;
    }
    // The farthest, in cells along either axis, the reach test ever accepts
    // an attacker from the target; -1 when it has no such limit.
    virtual int GetReachBound() const { return -1; }
    // The heights of the two cells differ by less than 2.
    static bool CanStep(int x1, int y1, int x2, int y2);
    // One whole attack; false when a commander-in-chief fell in it.
    virtual bool Execute(CWarButai* attacker, CWarButai* defender) = 0;
    virtual bool IsRangedAttack() const { return false; }
    virtual bool IgnoresLineOfFire() const { return false; }
    // The kind's damage, applied; true while the defender keeps troops.
    virtual bool CalcDamage(CWarButai* attacker, CWarButai* defender)
    {
        (void)attacker;
        (void)defender;
        return true;
    }

    // Strength of a unit: ability x factor x (morale + 50) / 1000 + kind value
    // x 3 + formation bonus x 10, within 1..323 (attack reduced for the
    // player's army on the advanced level).
    int GetAttackStrength(const CWarButai* unit, int ability, int factor, int kindValue) const;
    int GetDefenseStrength(const CWarButai* unit, int ability, int factor, int kindValue) const;
    // Striking troops / 10 + struck troops / 15, within 1..166.
    virtual int GetBaseDamage(int strikingTroops, int struckTroops) const;
    virtual int GetRangeBase() const { return 0; }
    virtual int GetRangeDivisor() const { return 0x7FFFFFFF; }

    // The squared shares of two strengths, each square within 1..9801.
    static void GetSquaredShares(int sa, int sd, int& qa, int& qd);
    // base x qa / (qa + qd) + troop-ratio term, before the modifiers.
    static int GetShareLoss(int sa, int sd, int base, int ratioTerm);

    // Modifiers, each working on the value in place.
    static void ApplyStatusMalus(int& v, const CWarButai* unit);
    static void ApplyStatusBonus(int& v, const CWarButai* unit);
    static void ApplyFacingBonus(int& v, const CWarButai* attacker, const CWarButai* defender);
    static void ApplyFacingMalus(int& v, const CWarButai* unit, const CWarButai* other);
    static void ApplyTerrain(int& v, const CWarButai* defender);
    void ApplyRange(int& v, const CWarButai* attacker, const CWarButai* defender) const;
    static void ApplyHeight(int& v, const CWarButai* attacker, const CWarButai* defender, int divisor);
    void ApplyMarkedBonus(int& v, const CWarButai* attacker, const CWarButai* defender) const;

    // A loss on a unit, shared out among the free units of its formation
    // leader; the wounded part recorded. True while the unit keeps troops.
    static bool ApplyDamage(CWarButai* unit, int v);
    // Records and answers the wounded share of a loss.
    static int ScaleByMorale(CWarButai* unit, int loss);
    static bool TryConfuse(CWarButai* unit, int v);
    static bool ConfuseTarget(CWarButai* unit);

    void MarkAttacker(CWarButai* unit);
    int IsMarked(const CWarButai* unit) const { return unit && unit == m_markedUnit ? m_marked : 0; }
    void ClearMark()
    {
        m_marked = 0;
        m_markedUnit = nullptr;
    }

    // A wall or a closed gate separates the two neighbouring cells.
    static bool IsWallBetween(CPoint a, CPoint b);

    // The defeat of a unit left without troops: true when its general escaped.
    static bool ShowOutcome(CWarButai* defeated, CWarButai* victor);
    static void ApplyArmyDefeatMorale(CWarGundan* army, CWarButai* defeated);
    static void ApplyDefeatMorale(CWarButai* victor, CWarButai* defeated);
    static void RaiseArmyMorale(CWarGundan* army, const CWarButai* defeated);
    static void LowerDefeatedMorale(const CWarButai* defeated);
    // ShowOutcome, then the reward and the morale; answers whether the battle may go on.
    static bool Defeat(CWarButai* defeated, CWarButai* victor);

    // Rewards of the victor's general.
    static int GetRankValue(CBushouHandle general);
    static int GetCaptureMerit(const CWarButai* loser);
    static int GetEscapeMerit(const CWarButai* loser);
    static int ScaleMeritForKin(CBushouHandle general, int merit);
    static void RewardCapture(CWarButai* winner, CWarButai* loser);
    static void RewardEscape(CWarButai* winner, CWarButai* loser);
    static void RewardKill(CWarButai* winner, CWarButai* loser);
    static void RewardListCapture(const CWarButaiPtrList& winners, CWarButai* loser);
    static void RewardListEscape(const CWarButaiPtrList& winners, CWarButai* loser);
    static void AwardMerit(CWarButai* winner, int merit);
    static void AwardListMerit(const CWarButaiPtrList& winners, int merit);
    static void TryRaiseKindAptitude(CWarButai* winner, const CWarButai* loser);
    static void TryLearnAptitude(CWarButai* winner, const CWarButai* loser);
    static int ChooseAptitudeToLearn(const CWarButai* winner, const CWarButai* loser);
    static void TryLearnTactic(CWarButai* winner, const CWarButai* loser);
    static void RaiseAptitude(CWarButai* winner, int type);

    // Plays the attack on the battle view and waits for it (at most 20 s);
    // without a view it carries on at once.
    int WaitAnimation(const CWarAttackAnimation& animation);
    // Refreshes the troop label of a drawn unit.
    static void RefreshLabel(const CWarButai* unit);

protected:
    // Messages of the battle, with the generals of the units bound in order.
    static void SayAt(CWarButai* at, uint32_t id, const CWarButai* a, const CWarButai* b = nullptr);
    static void Say(uint32_t id, const CWarButai* a, const CWarButai* b = nullptr);

    int m_animationStep = 25;
    int m_animationTick = 0;

private:
    int m_marked = 0;
    CWarButai* m_markedUnit = nullptr;
};

// A new pattern of the kind; null for a kind outside 0..6.
CWarAttackPattern* CreateWarAttackPattern(int kind);

// Owns its patterns; holds at most one of each kind.
class CWarAttackPatternList {
public:
    CWarAttackPatternList() = default;
    ~CWarAttackPatternList() { RemoveAll(); }
    CWarAttackPatternList(const CWarAttackPatternList&) = delete;
    CWarAttackPatternList& operator=(const CWarAttackPatternList&) = delete;

    // A new pattern of the kind at the end, made only when none of the kind is
    // there; answers it, or null when it was there (or cannot be made).
    CWarAttackPattern* AddUnique(int kind);
    // Takes the pattern when no pattern of its kind is there; a refused one is deleted.
    CWarAttackPattern* AddUnique(CWarAttackPattern* pattern);
    // Deletes every pattern of the kind; answers how many went.
    int RemoveKind(int kind);
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_patterns.size()); }
    int CountKind(int kind) const;
    CWarAttackPattern* Find(int kind) const;
    CWarAttackPattern* GetAt(int i) const { return m_patterns[static_cast<size_t>(i)]; }

private:
    std::vector<CWarAttackPattern*> m_patterns;
};
