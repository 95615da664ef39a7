#pragma once
// The links of a battle unit's chain: the head the army lists hold, the role
// wrappers (commander-in-chief, vice-commander, strategist) and their shared
// formation-leader base. A role is given by inserting its wrapper behind the
// head and taken away by unlinking it again; what the role changes is exactly
// what its wrapper overrides, and everything else goes on to the next link.

#include "battle/model/WarButai.h"

#include <memory>

class CWarAreaMask;

// Passes every operation on to the next link (or answers neutrally while the
// link has none yet).
class CWarButaiForward : public CWarButai {
public:
    CWarButai* GetInner() const { return m_inner; }
    void SetInner(CWarButai* inner) { m_inner = inner; }

#define VK_BUTAI_OP(R, N, P, A, C, D) \
    R N P C override { return m_inner ? m_inner->N A : CWarButai::N A; }
#include "battle/model/WarButaiOps.h"
#undef VK_BUTAI_OP

private:
    CWarButai* m_inner = nullptr;
};

class CWarButaiWrapper : public CWarButaiForward {
public:
    CWarButaiWrapper() = default;
    // Destroys the rest of the chain unless the link was released from it.
    ~CWarButaiWrapper() override;

    // This link or any link behind it.
    bool IsSameButai(const CWarButai* unit) const override;
    // Destroys this link alone; used once it has been unlinked.
    virtual int Release();
    virtual int OnInserted() { return 0; }
    // The role's effects when the army takes it away, before the link goes.
    virtual void OnUnlinked() {}

private:
    int m_keepInner = 0;
};

class CWarButaiHead : public CWarButaiWrapper {
public:
    // The body becomes the chain's end and learns its head.
    void Attach(CWarButai* body);
    // The role link goes right behind the head; false for a null link or a
    // head without a body.
    bool InsertWrapper(CWarButaiWrapper* wrapper) override;
    // Takes the role link out of the chain wherever it sits; false when it is
    // not in this chain. The link is not destroyed.
    bool Unlink(CWarButaiWrapper* wrapper);
};

// The common base of the two roles that lead a formation.
class CWarJinkeiButai : public CWarButaiWrapper {
public:
    CWarJinkeiButai();
    ~CWarJinkeiButai() override;

    int GetJinkeiKind() const { return m_kind; }
    // Kinds 1..8 make that formation; any other leaves none. Answers the old kind.
    int SetJinkei(int kind);
    int GetJinkeiDirection() const;
    void SetJinkeiDirection(int facing);
    // Dissolves a formation that the unit's own general does not know.
    void DropUnknownFormation();

    CWarButai* GetJinkeiButai() const override { return const_cast<CWarJinkeiButai*>(this); }
    bool CanChangeJinkei(int mode) const override { return CWarButaiForward::CanChangeJinkei(GrantMode(mode)); }
    CWarAreaMask* GetJinkei() const override { return m_mask.get(); }
    void AddMeireiArea(CWarMeireiMap* areas) override;
    bool CanLeadJinkei() const override;
    bool CanActOutOfRange(int flag) const override;
    int GetJinkeiFreeCells(CWarPointList& cells) const override;
    int OnInserted() override;
    void OnRetreat() override;
    void RemoveFromMap() override;
    void Confuse() override;
    void TurnTo(int facing, CWarViewManager* view) override;
    int Place(CWarGundan* army, int x, int y) override;
    void MoveTo(int x, int y, int withFormation) override;
    void FinishAction() override;
    bool IsAnimating() const override;
    void EndMove(CWarViewManager* view) override;
    bool BeginPhase(CWarStateMachine* sm) override;

protected:
    // The fast horses the role gives its unit.
    virtual int FastHorses() const = 0;

private:
    // Units joined to this leader go back to defending.
    void ReleaseFollowers(bool redraw);
    // Units of the army that moved along with this leader.
    template <class F>
    void ForEachFollower(F f) const;
    void TurnFollowers(CWarViewManager* view);

    std::unique_ptr<CWarAreaMask> m_mask;
    int m_kind = 0;
};

class CWarShushouButai : public CWarJinkeiButai {
public:
    CWarButai* GetShushouButai() const override { return const_cast<CWarShushouButai*>(this); }
    bool IsShushou() const override { return true; }
    bool CanIkkatsu(int mode) const override { return CWarButaiForward::CanIkkatsu(GrantMode(mode)); }
    bool CanKankoku(int mode) const override { return CWarButaiForward::CanKankoku(GrantMode(mode)); }
    bool CanNaiou(int mode) const override { return CWarButaiForward::CanNaiou(GrantMode(mode)); }
    bool CanKobu(int mode) const override { return CWarButaiForward::CanKobu(GrantMode(mode)); }
    bool CanShutsujin(int mode) const override { return CWarButaiForward::CanShutsujin(GrantMode(mode)); }
    bool CanKouyuu(int mode) const override { return CWarButaiForward::CanKouyuu(GrantMode(mode)); }
    bool CanOrderJoin(int mode) const override { return CWarButaiForward::CanOrderJoin(Forbid(mode)); }
    bool CanOrderRetreat(int mode) const override { return CWarButaiForward::CanOrderRetreat(Forbid(mode)); }
    int GetMoraleLoss() const override { return 40; }
    int GetMoraleGain() const override { return 20; }
    bool SurviveClash() override;
    void Confuse() override;
    int Place(CWarGundan* army, int x, int y) override;
    void EndMove(CWarViewManager* view) override;

    // The commander's reach 3..8 from the larger command of the commander and
    // the strategist (none: null).
    int GetReach() const { return m_reach; }
    void UpdateReach(const CWarButai* gunshi);
    static int ReachForCommand(int command);
    // On the large field map, within the reach of a commander who is not confused.
    bool IsInReach(CPoint cell) const;
    // Every acting unit that may take it gets the attack (defend) policy.
    int OrderAllAttack();
    int OrderAllDefend();

protected:
    int FastHorses() const override;

private:
    int OrderAll(int type);

    int m_reach = 3;
};

class CWarFukushouButai : public CWarJinkeiButai {
public:
    bool IsFukushou() const override { return true; }
    bool CanIkkatsu(int mode) const override;
    bool CanKankoku(int mode) const override;
    bool CanOrderAttack(int mode) const override { return CWarButaiForward::CanOrderAttack(PolicyMode(mode)); }
    bool CanOrderDefend(int mode) const override { return CWarButaiForward::CanOrderDefend(PolicyMode(mode)); }
    bool CanOrderJoin(int mode) const override { return CWarButaiForward::CanOrderJoin(PolicyMode(mode)); }
    bool CanOrderRetreat(int mode) const override { return CWarButaiForward::CanOrderRetreat(PolicyMode(mode)); }
    int GetMoraleLoss() const override { return 20; }
    int GetMoraleGain() const override { return 10; }
    void RemoveFromMap() override;
    void OnUnlinked() override;

protected:
    int FastHorses() const override;

private:
    // A vice-commander leading a formation takes no policy order.
    int PolicyMode(int mode) const { return GetJinkeiKind() != 0 ? 2 : mode; }
};

class CWarGunshiButai : public CWarButaiWrapper {
public:
    bool IsGunshi() const override { return true; }
    bool CanGiden(int mode) const override { return CWarButaiForward::CanGiden(GrantMode(mode)); }
    bool CanShikiteika(int mode) const override { return CWarButaiForward::CanShikiteika(GrantMode(mode)); }
    bool CanDoushiuchi(int mode) const override { return CWarButaiForward::CanDoushiuchi(GrantMode(mode)); }
    bool CanRyuugen(int mode) const override { return CWarButaiForward::CanRyuugen(GrantMode(mode)); }
    bool CanWakuran(int mode) const override { return CWarButaiForward::CanWakuran(GrantMode(mode)); }
    int GetMoraleLoss() const override { return 20; }
    int GetMoraleGain() const override { return 10; }
    void RemoveFromMap() override;
    void OnUnlinked() override;

private:
    // The army loses its strategist: the slot, the commander's formation and reach.
    void LeaveArmy();
};
