/*
 * Declares the last link of a unit's chain, where a call ends up when no role link in front has
 * answered it. Plain state such as cell, soldiers and marks sits in members with inline accessors,
 * while kind, order, controller, situation and reach map are separate objects that the body owns.
 * Command queries carry a mode that role links may change on the way in, and private helpers weigh
 * it against shared preconditions and each command's own rules. Work inside the body that should
 * respect the unit's role has to start again from the head, which is set after construction.
 */
#pragma once
// The concrete battle unit: one general with his soldiers, for one battle. It
// holds all of a unit's data and answers the interface for real; the army
// wraps it in a chain head (and role links) and everybody calls the head.

#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiStatus.h"

#include <memory>
#include <vector>

// Forward declarations suffice because the class holds these types through unique_ptr or plain
// pointers. The destructor is therefore defined outside this header, at a place where the owned
// types are complete.
class CWarButaiController;
class CWarSetFieldAttackPoint;
class CWarSituation;

class CWarButaiBody : public CWarButai {
public:
    CWarButaiBody(CWarGundan* army, CBushouHandle general, int reinforcement);
    ~CWarButaiBody() override;

    // Troop kind 0..8 for the general: ships in a naval battle, else by his troop type.
    static int ChooseKind(CBushouHandle general);
    // 1..100: the chance that the general gets away when his unit is routed.
    int GetEscapeChance() const;
    int GetEscapeChanceAgainst(const CWarButai* attacker) const;
    // A strategist or a general with a ninja may find the enemy's supply unit.
    void DetectSupplyUnit();
    // Null until a head has been set; Self() is the variant that falls back to the body.
    CWarButai* GetHead() const { return m_head; }

    // The const_cast lets a const query hand out a mutable unit. Calls made through the result
    // skip the role links, so use it for the unit's raw data and not for answers that depend on a
    // role.
    CWarButai* GetBody() const override { return const_cast<CWarButaiBody*>(this); }
    bool IsUserControlled() const override;
    // A formation leader's link passes 1 here for its own move and moves each follower with 0, so
    // that a follower does not start a formation move of its own.
    void MoveTo(int x, int y, int withFormation) override;

    // The mode may differ from what the caller gave: a role link can replace it through GrantMode,
    // Forbid or a fixed 2 before it arrives. The strategist's link, for example, passes
    // GrantMode(mode) to CanGiden, which is how one body can answer differently with and without a
    // role.
    bool CanKonran(int mode) const override;
    bool CanHouka(int mode) const override;
    bool CanChouhatsu(int mode) const override;
    bool CanGiden(int mode) const override;
    bool CanShikiteika(int mode) const override;
    bool CanDoushiuchi(int mode) const override;
    bool CanRyuugen(int mode) const override;
    bool CanWakuran(int mode) const override;
    bool CanNaiou(int mode) const override;
    // The commander's link grants this and CanKankoku in any state, the vice-commander's link only
    // while CanAct() holds.
    bool CanIkkatsu(int mode) const override;
    bool CanChangeJinkei(int mode) const override;
    bool CanKankoku(int mode) const override;
    bool CanKobu(int mode) const override;
    bool CanShutsujin(int mode) const override;
    bool CanKouyuu(int mode) const override;
    bool CanKabegoe(int mode) const override;
    // The four order queries receive mode 2 from a vice-commander who leads a formation. The
    // commander's link forbids joining and retreating, but lets attack and defend through with the
    // mode unchanged.
    bool CanOrderAttack(int mode) const override;
    bool CanOrderDefend(int mode) const override;
    bool CanOrderJoin(int mode) const override;
    bool CanOrderRetreat(int mode) const override;
    bool CanWithdraw(int mode) const override;

    int CollectKonranTargets(CWarButaiPtrList& list) const override;
    bool DoKonran(CWarButai* target) override;
    int GetKonranChance(const CWarButai* target) const;
    int CollectChouhatsuTargets(CWarButaiPtrList& list) const override;
    bool DoChouhatsu(CWarButai* target) override;
    int GetHoukaDirections() const override;
    bool DoHouka(int d) override;
    bool DoShikiteika() override;
    int CollectGidenTargets(CWarButaiPtrList& list) const override;
    bool DoGiden(const CWarButaiPtrList& list) override;
    bool DoGidenAround() override;
    int GetGidenChance(const CWarButai* target) const;
    void BeDeceived() override;
    int CollectDoushiuchiTargets(CWarButaiPtrList& list) const override;
    // The neighbour the target turns on: the one it faces, the only one, or the strongest.
    static CWarButai* FindDoushiuchiPartner(const CWarButai* target);
    bool DoDoushiuchi(CWarButai* target) override;
    bool TestDoushiuchi(const CWarButai* target) const;
    int TakeDoushiuchiLoss() override;
    bool DoRyuugen(CWarButai* target) override;
    bool TestRyuugen(const CWarButai* target) const;
    bool HasUsedRyuugen() const override { return m_rumourUsed != 0; }
    int CollectWakuranTargets(CWarButaiPtrList& list) const override;
    bool DoWakuran(CWarButai* target) override;
    int CollectIkkatsuTargets(CWarButaiPtrList& list) const override;
    int DoIkkatsu(CWarButai* target) override;
    bool DoKankoku() override;
    int CollectIdleUnits(CWarButaiPtrList& list) const override;
    bool DoKobu() override;
    CWarButai* ChooseShutsujinUnit() override;
    int CollectNaiouTargets(CWarButaiPtrList& list) const override;
    bool DoNaiou(CWarButai* target) override;
    bool TestKouyuu(const CWarButai* target) const override;
    bool DoKouyuu() override;
    bool CanSaku() const override;
    bool DoSaku() override;
    bool CanDote() const override;
    bool DoDote() override;
    int GetHakaiDirections() const override;
    bool CanHakai() const override;
    int DoHakai(int d) override;
    int GetKabegoeDirections() const override;
    bool TestKabegoe(int d) const override;
    bool DoKabegoe(int d) override;
    bool CanChangeToFoot() const override;
    bool CanChangeToLongSpear() const override;
    bool CanChangeToBow() const override;
    int CollectJoinTargets(CWarButaiPtrList& list) const override;

    // Reads the same status as IsConfused, just as IsChouhatsu matches IsProvoked. Keep each pair
    // on one source, or callers of the two names will disagree.
    bool IsKonran() const override { return m_status.IsConfused(); }
    void BeConfused() override;
    bool BeProvoked() override;
    bool IsChouhatsu() const override { return m_status.IsProvoked(); }

    bool BeginPhase(CWarStateMachine* sm) override;
    int ResetMovePoints() override;
    // There is no floor: spending 5 of 3 points leaves -2, so keeping the cost within
    // GetMovePoints is up to the caller.
    void SpendMovePoints(int points) override { m_movePoints -= points; }
    int GetMaxMovePoints() const override;
    int GetMovePoints() const override { return m_movePoints; }
    // Inferred from the points and not stored: 6 left of 8 counts as moved, 8 of 8 does not.
    // Whatever changes the maximum can therefore change this answer too.
    bool HasMoved() const override { return m_movePoints < GetMaxMovePoints(); }

    CPoint GetCell() const override { return m_cell; }
    // Stores the cell alone, without checking the map, turning the unit or spending points.
    void SetCell(int x, int y) override { m_cell = CPoint(x, y); }
    CPoint GetFacingOffset() const override;
    int GetFacing() const override { return m_facing; }
    // The mask keeps the facing in 0..3: 4 becomes 0 and -1 becomes 3, so a caller may step up or
    // down without wrapping the value first.
    void SetFacing(int facing) override { m_facing = facing & 3; }
    void TurnTo(int facing, CWarViewManager* view) override;

    int GetTroops() const override { return m_soldiers; }
    // Fixes the floor at 1; a caller that needs another floor uses LoseTroopsTo directly.
    int LoseTroops(int n) override { return LoseTroopsTo(n, 1); }
    int LoseTroopsTo(int n, int floor) override;
    int TakeDamage(int n) override;
    int GetWounded() const override { return m_wounded; }
    void SetWounded(int n) override { m_wounded = n; }
    int AddWounded(int n) override;
    int GetHorsesLost() const override { return m_horsesLost; }
    int GetGunsLost() const override { return m_gunsLost; }
    bool Rout(CWarButai* attacker, int flag) override;
    bool Defect() override;
    int GetStartMerit() const override { return m_startMerit; }

    int GetAptitude(int kind) const override;
    int GetAptitudeKind() const override;
    int GetKindAptitude() const override;
    bool HasActed() const override { return m_acted != 0; }
    void FinishAction() override;
    void ClearActed() override;
    // The body keeps ownership, so the caller must not delete the result. Fetch it again after a
    // change of kind instead of holding on to the old pointer.
    CWarButaiKind* GetButaiKind() const override { return m_kind.get(); }
    int GetKind() const override;
    CWarButaiKind* ChangeKind(int kind) override;
    bool UsesGuns() const override;
    bool HasTotsuki() const override;
    bool IsFootKind() const override;
    int GetKindClass() const override;

    // Hands out the live member. Setting confusion through it skips Confuse(), and with it the
    // formation leader's override that dissolves the formation.
    CWarButaiStatus* GetStatus() const override { return const_cast<CWarButaiStatus*>(&m_status); }
    bool IsConfused() const override { return m_status.IsConfused(); }
    bool IsProvoked() const override { return m_status.IsProvoked(); }
    int ClearStatus() override { return m_status.Take(); }
    void Confuse() override;
    void Provoke() override { m_status.SetProvoked(); }

    CBushouHandle GetBushou() const override { return m_general; }
    const char* GetFullName() const override;
    const char* GetGivenName() const override;
    const char* GetSurname() const override;
    int GetBirthYear() const override;
    int GetPolitics() const override;
    int GetBattle() const override;
    int GetCommand() const override;
    int GetIntelligence() const override;
    int GetFaceImageIndex() const override;
    int GetCommandClass() const override;
    // The effective values equal the plain ones at this link. The calls stay inside the body, so a
    // role link that overrode GetCommand would not affect the result here.
    int GetEffectiveCommand() const override { return GetCommand(); }
    int GetEffectiveBattle() const override { return GetBattle(); }
    int GetEffectiveIntelligence() const override { return GetIntelligence(); }
    bool IsPlayerGeneral() const override;
    bool IsComputerGeneral() const override { return !IsPlayerGeneral(); }
    bool IsOrdinaryGeneral() const override;

    // The drawn unit is not owned. ClearViewButai has to run before that object is destroyed, or
    // GetViewButai would return a dangling pointer.
    void SetViewButai(CWarViewButai* drawn) override { m_drawn = drawn; }
    void ClearViewButai() override { m_drawn = nullptr; }
    CWarViewButai* GetViewButai() const override { return m_drawn; }
    bool IsAnimating() const override;
    bool IsAt(CPoint cell) const override { return m_cell == cell; }

    CWarGundan* GetGundan() const override { return m_army; }
    CWarGundan* GetOwnGundan() const override { return m_army; }
    CWarGundan* GetEnemyGundan() const override;
    CWarButai* GetOwnShushou() const override;
    CWarAttackPatternList* GetPatternList() const override
    {
        // A leader's link adds its formation pattern through this pointer when it is inserted, so
        // this must be the body's own list and not a copy.
        return const_cast<CWarAttackPatternList*>(&m_patterns);
    }
    int UpdateAttackPoints() override;
    int GetAttackPointBits(CPoint cell, int mask) const override;
    int GetMorale() const override;
    void ReduceMorale(int n, int floor) override;
    // Role links answer with constants and do not ask the body: 40 for the commander, 20 for the
    // vice-commander and the strategist. Asked through the head, a supply unit under the
    // vice-commander thus gives 20, not 40.
    int GetMoraleLoss() const override { return IsSupplyUnit() ? 40 : 10; }
    int GetMoraleGain() const override { return 5; }

    int CollectSubordinates(CWarButaiPtrList& list) const override;
    int GetJinkeiAttackBonus() const override { return GetJinkeiBonus(true); }
    int GetJinkeiDefenseBonus() const override { return GetJinkeiBonus(false); }
    bool Revive() override;

    void RemoveFromMap() override;
    void OnRetreat() override;
    void OnCaptured() override;
    int Place(CWarGundan* army, int x, int y) override;
    void EndMove(CWarViewManager* view) override;

    bool IsNextToEnemy() const override;
    bool IsAdjacentToGundan(const CWarGundan* army) const override;
    bool IsAdjacentTo(const CWarButai* unit) const override;
    // Null answers false, here and in IsAhead, so the result of a failed lookup may be passed in
    // directly.
    bool IsNear(const CWarButai* unit) const override { return unit && IsNearCell(unit->GetCell()); }
    bool IsNearCell(CPoint cell) const override;
    bool IsAhead(const CWarButai* unit) const override { return unit && IsCellAhead(unit->GetCell()); }
    bool IsCellAhead(CPoint cell) const override;

    int Act(CWarStateMachine* sm) override;
    int AutoAct(CWarStateMachine* sm) override;
    bool IsUserCommandable() const override;
    CWarSituation* GetSituation() const override { return m_situation.get(); }
    void UseComputerController() override;
    void UseUserController() override;
    // The flag setters store 0 or 1 whatever nonzero value comes in.
    void SetActing(int flag) override { m_acting = flag ? 1 : 0; }
    bool IsActing() const override { return m_acting != 0; }
    // Set by the leader's MoveTo on each unit it carried along; the leader's later turning and
    // finishing reach the units that bear this mark.
    void SetFollowing(int flag) override { m_following = flag ? 1 : 0; }
    bool IsFollowing() const override { return m_following != 0; }
    // Raised by the leader's MoveTo before he moves and lowered in his FinishAction once the
    // followers have finished. In between, his IsAnimating and EndMove take the followers into
    // account.
    void SetLeadingMove(int flag) override { m_leadingMove = flag ? 1 : 0; }
    bool IsLeadingMove() const override { return m_leadingMove != 0; }

    bool SetOrderValue(int type, int value) override;
    bool SetOrderCell(int type, int x, int y) override;
    bool SetOrder(int type, CWarButai* target, int x, int y) override;
    // The order getters use m_order without a null check, so an order object has to exist from
    // construction on; having no particular order must be a state of that object and not a null
    // pointer.
    int GetOrderType() const override { return m_order->GetType(); }
    CWarButai* GetOrderTarget() const override { return m_order->GetTarget(); }
    int GetOrderValue() const override { return m_order->GetValue(); }
    CPoint GetOrderCell() const override { return m_order->GetCell(); }
    int GetOrderJinkei() const override { return m_order->GetJinkeiKind(); }
    CWarButai* GetJoinTarget() const override;

    bool CanAct() const override;
    void SetCanAct(int flag) override { m_canAct = flag ? 1 : 0; }
    bool CanActOutOfRange(int flag) const override;
    // Replaces the count and does not add to it. A leader's link calls this on insertion, with
    // 3..10 for the commander and 1..8 for the vice-commander.
    void SetHayaumaCount(int n) override { m_hayauma = n; }
    int GetHayaumaCount() const override { return m_hayauma; }
    int UseHayauma() override;
    int LoseHayauma() override;
    bool MakeSupplyUnit() override;
    bool IsSupplyUnit() const override { return m_supply != 0; }
    // Needs both marks: a supply unit that has not been found out answers true to IsSupplyUnit and
    // false here.
    bool IsKnownSupplyUnit() const override { return m_supply && m_supplyKnown; }
    bool RevealSupplyUnit() override;
    bool IsReinforcement() const override { return m_reinforcement != 0; }
    void MarkReinforcement() override { m_reinforcement = 1; }
    // The head's Attach calls this with itself. The pointer back to the head carries no ownership,
    // which runs the other way, from the head inward to the body.
    bool SetHead(CWarButai* head) override;

protected:
    // The rest of a command's own conditions (what a unit needs besides its
    // role to offer it).
    virtual bool MeetsCommandRules(int command) const;

private:
    // Whether the role's mode lets the command be offered, then its own rules.
    bool Offers(int command, int mode, bool needsGrant) const;
    void RefreshMarks() const;
    // A command's shared conditions: the unit may act, has not acted, its
    // general leads no uprising and is no captain; and, unless any map will
    // do, the map is not the small one.
    bool MeetsPreconditions(bool anyMap) const;
    std::vector<CWarButai*> EnemiesWithin(int reach) const;
    bool CanBuildWorks(bool wall) const;
    bool CanChangeTo(int kind) const;
    int GetJinkeiBonus(bool attack) const;
    void RefreshLabel() const;
    // Use this instead of the plain this pointer when the body hands itself to others or calls its
    // own interface: through the head the role overrides take part. Before a head is set it falls
    // back to the body, so it does not return null.
    CWarButai* Self() const { return m_head ? m_head : const_cast<CWarButaiBody*>(this); }

    int m_rumourUsed = 0;
    int m_acting = 0;
    int m_following = 0;
    int m_leadingMove = 0;
    int m_movePoints = 0;
    CWarAttackPatternList m_patterns;
    CBushouHandle m_general;
    // The start value lies off the map; the commander's reach test, for one, treats a negative x
    // as not placed.
    CPoint m_cell = CPoint(-1, -1);
    int m_facing = 0;
    int m_soldiers = 0;
    int m_wounded = 0;
    int m_horsesLost = 0;
    int m_gunsLost = 0;
    int m_startMerit = 0;
    int m_acted = 0;
    std::unique_ptr<CWarButaiKind> m_kind;
    int m_canAct = 0;
    int m_supply = 0;
    int m_supplyKnown = 0;
    int m_hayauma = 0;
    int m_reinforcement = 0;
    CWarButaiStatus m_status;
    std::unique_ptr<CWarButaiOrder> m_order;
    std::unique_ptr<CWarButaiController> m_controller;
    std::unique_ptr<CWarSituation> m_situation;
    // The reach map, made with the battle map's size at its first update.
    std::unique_ptr<CWarSetFieldAttackPoint> m_attackPoints;
    // Not owned and without a default value, so the constructor has to set it.
    CWarGundan* m_army;
    CWarViewButai* m_drawn = nullptr;
    CWarButai* m_head = nullptr;
};

// The commands a unit may be offered, by their command ids.
enum {
    // The numbers have gaps, such as 4010 and 4018 to 4021, so do not loop from the first to the
    // last or use them as array indexes.
    kCmdKonran = 4002,
    kCmdChouhatsu = 4003,
    kCmdHouka = 4004,
    kCmdShikiteika = 4005,
    kCmdGiden = 4006,
    kCmdDoushiuchi = 4007,
    kCmdRyuugen = 4008,
    kCmdWakuran = 4009,
    kCmdChangeJinkei = 4011,
    kCmdIkkatsu = 4012,
    kCmdKankoku = 4013,
    kCmdKobu = 4014,
    kCmdShutsujin = 4015,
    kCmdNaiou = 4016,
    kCmdKouyuu = 4017,
    kCmdKabegoe = 4022,
    kCmdOrderAttack = 4028,
    kCmdOrderDefend = 4029,
    kCmdOrderJoin = 4030,
    kCmdOrderRetreat = 4031,
    kCmdWithdraw = 4032,
};
