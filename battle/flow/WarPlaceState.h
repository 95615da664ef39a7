#pragma once
// The first state of every battle: both armies place their units, phase by
// phase. A computer army's controller places its own; the player's army is
// placed by the player's clicks through one placement handler per army phase,
// or, with no battle view, by its controller. Once both armies have placed,
// the first day is queued.

#include "battle/model/WarState.h"

class CWarGundan;

enum { kWarStatePlace = 4 };

class CWarPlaceState : public CWarState {
public:
    int GetStateKind() const override { return kWarStatePlace; }
    int Enter(CWarStateMachine& sm) override;
    int Update(CWarStateMachine& sm) override;
    // The unit information window of the deployment closes when the first day starts.
    int Exit(CWarStateMachine& sm) override;

private:
    CWarGundan* m_lastGundan = nullptr;
    int m_lastPhase = -1;
};
