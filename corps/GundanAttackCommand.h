#pragma once
// The attack: a corps marches on an enemy corps or castle and, standing next
// to it, starts the battle through the battle start process. An attack on a
// corps marches and fights in one turn; an attack on a castle fights only in
// a turn it began next to the castle. A defender who holds the heavenly
// treasure may call down a punishment that halves the attackers first.
//
// The uprising's attack on its castle meets the nearest reachable corps of
// the castle's house instead, and without one waits for the next month.

#include "corps/GundanCommand.h"

class CGundanAttackCommand : public CGundanCommand {
public:
    enum { StateStart = 1000, StateBattle = 1001, StatePunishment = 1002 };
    // The treasure that calls down the punishment, and the bloodline that
    // keeps a house from attacking the Ikko.
    enum { HeavenTreasure = 341, IkkoBloodline = 37 };

    CGundanAttackCommand(CProcess* parent, CGundanUnitHandle corps, CGundanUnitHandle targetCorps);
    CGundanAttackCommand(CProcess* parent, CGundanUnitHandle corps, CShiroHandle targetCastle);
    // The target the corps' members store: their castle, else their corps.
    CGundanAttackCommand(CProcess* parent, CGundanUnitHandle corps);
    CGundanAttackCommand(CProcess* parent, CGundanUnitHandle corps, const COrderTarget& target);
    CGundanAttackCommand(CProcess* parent, const CUnitSetup& setup, CGundanUnitHandle targetCorps);
    CGundanAttackCommand(CProcess* parent, const CUnitSetup& setup, CShiroHandle targetCastle);
    CGundanAttackCommand(CProcess* parent, const CBushouList& generals, int soldiers, int rations,
                         CGundanUnitHandle targetCorps);
    CGundanAttackCommand(CProcess* parent, const CBushouList& generals, int soldiers, int rations,
                         CShiroHandle targetCastle);
    ~CGundanAttackCommand() override;

    void OnActivate() override;
    void OnNotify(int32_t code, int32_t a, int32_t b) override;
    // 3058, 3054 against a corps; "對象無效", 3053, 3058 against a castle.
    bool CheckSubject() override;
    void OnBegin() override;
    // A castle is never attacked in the turn the corps arrives.
    bool CanExecute() override;
    void Execute() override;

    virtual bool HasCastleTarget() const;
    bool IsTargetCastleValid() const;
    // Draws from the game's generator only when the defender holds the treasure
    // and has lost more than a tenth of his soldiers.
    bool IsHeavenPunished();
    void PlayHeavenScene();
    void HalveSoldiers();

    CGundanUnitHandle GetTargetCorps() const { return m_targetCorps; }
    CShiroHandle GetTargetCastle() const { return m_targetCastle; }

private:
    void InitTargets(CGundanUnitHandle corps, CShiroHandle castle);

    int m_ownState;
    CGundanUnitHandle m_targetCorps;
    CShiroHandle m_targetCastle;
    int m_startedNext;
    int m_waitingEffect;
};

class CGundanCastleAttackCommand : public CGundanCommand {
public:
    CGundanCastleAttackCommand(CProcess* parent, CGundanUnitHandle corps, CShiroHandle castle);
    ~CGundanCastleAttackCommand() override;

    void OnActivate() override;
    bool CanStart() override;
    bool CheckSubject() override;
    void OnBegin() override;
    bool IsReady() override;
    void Execute() override;
    // The uprising keeps its order and its castle.
    void OnExecuted() override;

    // The first corps of the defending house that the uprising can reach.
    CGundanUnitHandle PickDefender() const;
    CGundanUnitHandle GetDefender() const { return m_defender; }
    CShiroHandle GetTargetCastle() const { return m_castle; }

private:
    int m_ownState;
    CShiroHandle m_castle;
    CGundanUnitHandle m_defender;
    CDaimyouHandle m_defendingHouse;
};
