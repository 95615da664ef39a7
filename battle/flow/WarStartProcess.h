#pragma once
// The process a corps attack becomes when the corps reaches its target: it
// runs the expedition as its child; the expedition sets the battle up and
// hands over to the battle in the view, the quick battle, or the aftermath
// alone, each of which then runs under this process. When that chain has
// returned, the main map view comes back and control goes back to the
// attack order; as this process ends, the battle map and then the battle
// manager are destroyed, so every battle starts afresh.
//
// The expedition belongs to the corps subsystem and registers itself here
// (SetExpeditionFactory); until it does, an attack finds no expedition and
// returns to the attack order at once.

#include "world/GameProcess.h"

class CShutsujinResult;

class CWarStartProcess : public CGameProcess {
public:
    enum { TypeId = 35769 };
    enum { Constructed = 1000, Expedition = 4, Returned = 5, Finished = 2 };
    // How the expedition settles the attack.
    enum BattleKind { InView, Quick, NoBattle };

    // The expedition process for the attack, as the child of the start
    // process; null when it cannot be made.
    typedef CProcess* (*ExpeditionFactory)(CWarStartProcess* parent, CGundanUnitHandle attacker,
                                           CGundanUnitHandle targetCorps, CShiroHandle targetCastle,
                                           int castleAttack);
    static void SetExpeditionFactory(ExpeditionFactory factory);

    // A corps attacking a corps; a corps attacking a castle; a castle's
    // sortie against a corps (no attacker corps).
    CWarStartProcess(CProcess* parent, CGundanUnitHandle attacker, CGundanUnitHandle targetCorps);
    CWarStartProcess(CProcess* parent, CGundanUnitHandle attacker, CShiroHandle targetCastle);
    CWarStartProcess(CProcess* parent, CShiroHandle castle, CGundanUnitHandle targetCorps);

    // The attack order's entry: the castle form when the target castle is
    // valid, else the corps form, run as the order's child.
    static CWarStartProcess* StartAttack(CProcess* order, CGundanUnitHandle attacker, CGundanUnitHandle targetCorps,
                                         CShiroHandle targetCastle);

    // The expedition's hand-over once the battle manager, the armies and the
    // map are set up: the battle's settler replaces the expedition under its
    // parent. The no-battle result is read for NoBattle only.
    static CProcess* LaunchBattle(CProcess* expedition, BattleKind kind, const CShutsujinResult* noBattle = nullptr);

    int32_t GetTypeId() const override { return TypeId; }
    bool CanStart() override { return true; }
    void Step() override;
    // The battle map, then the battle manager.
    void OnEnd() override;

    int GetState() const { return m_state; }
    CGundanUnitHandle GetTargetCorps() const { return m_targetCorps; }
    CShiroHandle GetTargetCastle() const { return m_targetCastle; }
    int IsCastleAttack() const { return m_castleAttack; }

private:
    int32_t m_state = Constructed;
    CGundanUnitHandle m_attacker;
    CGundanUnitHandle m_targetCorps;
    CShiroHandle m_targetCastle;
    int32_t m_castleAttack = 0;
};
