#pragma once
// The decisions one battle unit takes when it acts without the player's hand:
// whom to attack and with which pattern, where to move for it, gates, walls,
// works, stratagems, fast-horse orders and formations. Each step either queues
// exactly one battle state and answers 1, or changes nothing and answers 0 so
// that the caller tries its next step. Units are always called by their chain head.

#include "platform/core/Geometry.h"
#include "world/HandleLists.h"

#include <cstdint>

class CWarAttackPattern;
class CWarButai;
class CWarGate;
class CWarStateMachine;

typedef bool (*WarPatternFilter)(const CWarAttackPattern* pattern);
bool IsMeleePattern(const CWarAttackPattern* pattern);
bool IsShotPattern(const CWarAttackPattern* pattern);
bool IsNotCannon(const CWarAttackPattern* pattern);
bool IsJinkeiPattern(const CWarAttackPattern* pattern);
bool NoPattern(const CWarAttackPattern* pattern);

// Order types of a unit's order record.
enum {
    kOrderTypeAttackShushou = 1,
    kOrderTypeAttackTarget = 2,
    kOrderTypeAttackNearest = 3,
    kOrderTypeMoveTo = 4,
    kOrderTypeRetreat = 5,
    kOrderTypeJoin = 7,
    kOrderTypeGate = 8,
    kOrderTypeAttackPolicy = 9,
    kOrderTypeDefendPolicy = 10,
    kOrderTypeRetreatPolicy = 11,
    kOrderTypeJoinArea = 12,
    kOrderTypeToFoot = 13,
    kOrderTypeToSpear = 14,
    kOrderTypeToBow = 15,
    kOrderTypeJinkei = 16,
    kOrderTypeAdvance = 25,
    kOrderTypeBreakGate = 27,
    kOrderTypeCastleAssault = 28,
    kOrderTypeApproachKeep = 29,
    kOrderTypeAttackAdvance = 31,
};

class CWarButaiAI {
public:
    virtual ~CWarButaiAI() = default;

    // The first commander-in-chief, vice-commander, supply unit, strategist of
    // the list, else the unit nearest the acting one; null for an empty list.
    static CWarButai* PickTarget(const CWarButai* unit, const CWarButaiPtrList& list);
    // The patterns of the unit that reach the target from where it stands.
    static int CollectPatternsAgainst(const CWarButai* unit, const CWarButai* target, CWarAttackPattern** out, int max);
    // The gate an order value names: its index in the map's gate list.
    static CWarGate* GateOfValue(int value);
    static int ValueOfGate(const CWarGate* gate);

    int MoveOrAttack(CWarButai* unit, CPoint goal, WarPatternFilter filter, CWarButai* target, bool setFlag);
    int AttackNow(CWarButai* unit, CWarButai* target, WarPatternFilter filter, bool allowMove);
    int AttackInReach(CWarButai* unit, WarPatternFilter filter);
    int AttackTarget(CWarButai* unit, CWarButai* target, WarPatternFilter filter);
    int AttackShushou(CWarButai* unit, WarPatternFilter filter);
    int AttackNearest(CWarButai* unit, WarPatternFilter filter);
    int AttackShushouOrInReach(CWarButai* unit, WarPatternFilter filter);
    // Toward the goal by the map's approach cell; 0 when no cell improves.
    int Approach(CWarButai* unit, CPoint goal);
    int BreakGate(CWarButai* unit);
    int Charge(CWarButai* unit, WarPatternFilter filter);
    int ChooseJinkei(CWarButai* unit);

    int TryStratagem(CWarButai* unit);
    int TryKonran(CWarButai* unit);
    int TryChouhatsu(CWarButai* unit);
    int TryShikiteika(CWarButai* unit);
    int TrySaku(CWarButai* unit);
    int TryDote(CWarButai* unit);
    int TryKabegoe(CWarButai* unit);

    int TryHayauma(CWarButai* unit);
    int TryShutsujin(CWarButai* unit);
    int TryKobu(CWarButai* unit);
    int TryNaiou(CWarButai* unit);
    int TryKouyuu(CWarButai* unit);
    int TryIkkatsu(CWarButai* unit);

    int ActAttack(CWarStateMachine* sm, CWarButai* unit);
    int ActDefend(CWarButai* unit);
    int Retreat(CWarButai* unit);
    int ActJoin(CWarButai* unit);

    int AttackTargetOrNearest(CWarButai* unit, WarPatternFilter filter);
    int AdvanceToEdge(CWarButai* unit);
    int AttackAdvance(CWarButai* unit);
    int ActGate(CWarButai* unit);
    int ActGateBreak(CWarButai* unit);
    int ActCastleAssault(CWarButai* unit);
    int ApproachKeep(CWarButai* unit);
    int ChangeToFoot(CWarButai* unit) { return ChangeKind(unit, 0); }
    int ChangeToSpear(CWarButai* unit) { return ChangeKind(unit, 1); }
    int ChangeToBow(CWarButai* unit) { return ChangeKind(unit, 2); }

protected:
    void BeginDecision() { m_movedToAttack = 0; }

private:
    int ChangeKind(CWarButai* unit, int kind);
    CPoint AttackCellFor(CWarButai* unit, CWarButai* target);

    int32_t m_movedToAttack = 0;
};
