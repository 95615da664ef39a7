/*
 * Folds the state kind, the day, the phase, the outcome and both armies with their units into one
 * running 32-bit number, each time the headless runner reports a state.
 */
#pragma once
// FNV-1a over the values that make up the battle after each state: two runs
// of one battle are the same battle when their hashes are equal.
#include "battle/model/WarGundan.h"
#include "battle/model/WarHeadless.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarState.h"

#include <cstdint>

class TraceHash : public CWarHeadlessRunner::Observer {
public:
    void OnState(const CWarState& state) override
    {
        CWarManager* m = CWarManager::Get();
        Add(state.GetStateKind());
        Add(m->GetDayCount());
        Add(m->GetPhase());
        Add(m->GetOutcome());
        for (int i = 0; i < 2; ++i) {
            CWarGundan* army = m->GetGundan(i);
            Add(army->GetMorale());
            Add(army->GetSupplies());
            for (int n = 0; n < CWarGundan::ListCount; ++n) {
                const CWarButaiPtrList& list = *army->GetList(n);
                // The count marks where each list ends; without it, a unit moving between
                // neighbouring lists could leave the hash unchanged.
                Add(static_cast<int>(list.GetCount()));
                for (POSITION pos = list.GetHeadPosition(); pos;) {
                    const CWarButai* u = list.GetNext(pos);
                    Add(u->GetCell().x);
                    Add(u->GetCell().y);
                    Add(u->GetTroops());
                    Add(u->GetKind());
                    Add(u->GetFacing());
                    Add(u->GetOrderType());
                }
            }
        }
    }
    void Add(int v)
    {
        // Bytes go in lowest first, so 258 is hashed as 2, 1, 0, 0.
        for (int i = 0; i < 4; ++i) {
            hash ^= static_cast<uint32_t>(v >> (8 * i)) & 0xFF;
            hash *= 16777619u;
        }
    }
    // Never reset here, so each run needs a new object.
    uint32_t hash = 2166136261u;
};
