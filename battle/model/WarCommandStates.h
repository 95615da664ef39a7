#pragma once
// The states of the player's attack choice: the attack-kind choice for a
// target cell, waiting for the menu's answer, and the helpers the commands
// share to find what an attack may use against a cell.

#include "battle/model/WarActionStates.h"
#include "battle/model/WarButaiList.h"
#include "platform/core/Geometry.h"

#include <vector>

class CWarAttackPattern;
class CWarButai;

enum {
    kWarStateAttackPattern = 40,
    kWarStateHouka,
    kWarStateGiden,
    kWarStateDoushiuchi,
    kWarStateRyuugen,
    kWarStateWakuran,
    kWarStateKankoku,
    kWarStateHoushinSanjin,
};

// The unit's patterns that reach the cell from where it stands, in the
// order of its pattern list; only patterns allowed by the mask (attack-point
// bits, -1 for all) are offered.
int CollectWarPatternsFor(CWarButai* unit, CPoint cell, int mask, std::vector<CWarAttackPattern*>& out);

class CWarAttackPatternState : public CWarState {
public:
    int GetStateKind() const override { return kWarStateAttackPattern; }
    void SetCell(CPoint cell) { m_cell = cell; }
    CPoint GetCell() const { return m_cell; }
    // The attack kinds offered (pattern kinds).
    bool HasPattern(int kind) const;
    // The first offered pattern of the kind is chosen; nothing for a kind not offered.
    void SelectPattern(int kind);
    bool IsListEmpty() const { return m_patterns.empty(); }
    CWarAttackPattern* GetChosen() const { return m_chosen; }

    // Gathers what the selected unit may use on the cell and opens the attack-kind menu.
    int Enter(CWarStateMachine& sm) override;
    // Once a kind is chosen the attack follows.
    int Update(CWarStateMachine& sm) override;
    // The attack-kind menu's answers.
    void Command(CWarStateMachine& sm, int id) override;

private:
    CPoint m_cell = CPoint(-1, -1);
    std::vector<CWarAttackPattern*> m_patterns;
    CWarAttackPattern* m_chosen = nullptr;
    int m_queued = 0;
};

// The player's commands that carry out a stratagem, an order or a policy
// through the unit's own rule; each ends the unit's action like every
// command state.
#define VK_WAR_COMMAND_STATE(Name, Base, Kind)                                   \
    class Name : public Base {                                                   \
    public:                                                                      \
        int GetStateKind() const override { return Kind; }                       \
                                                                                 \
    protected:                                                                   \
        void Effect(CWarManager& manager, CWarStateMachine* sm) override;        \
    };
VK_WAR_COMMAND_STATE(CWarHoukaState, CWarDirectionState, kWarStateHouka)
VK_WAR_COMMAND_STATE(CWarKeiryakuDoushiuchiState, CWarTargetState, kWarStateDoushiuchi)
VK_WAR_COMMAND_STATE(CWarKeiryakuWakuranState, CWarTargetState, kWarStateWakuran)
VK_WAR_COMMAND_STATE(CWarKeiryakuRyuugenState, CWarButaiActionState, kWarStateRyuugen)
VK_WAR_COMMAND_STATE(CWarHayaumaKankokuState, CWarTargetState, kWarStateKankoku)
VK_WAR_COMMAND_STATE(CWarHoushinSanjinState, CWarTargetState, kWarStateHoushinSanjin)
#undef VK_WAR_COMMAND_STATE

// The false report on the enemy units of a list.
class CWarGidenState : public CWarButaiActionState {
public:
    explicit CWarGidenState(const CWarButaiPtrList& targets);
    int GetStateKind() const override { return kWarStateGiden; }

protected:
    void Effect(CWarManager& manager, CWarStateMachine* sm) override;

private:
    CWarButaiPtrList m_targets;
};
