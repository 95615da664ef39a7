#pragma once
// The player's deployment of one army phase: each click on a free cell of the
// army's deployment zone places the next unit of the phase, up to 5, 10 or 20
// units by map size; then, or when no unit is left, the battle moves to the
// next phase. One handler serves the whole phase, so its count holds.

#include "battle/flow/WarMouseHandler.h"

class CWarButai;

class CWarPlaceMouseHandler : public CWarMouseHandler {
public:
    enum { FormationQuestion = 15028 };

    // The most units placed by hand on a map of the size code.
    static int GetPlacementLimit(int sizeCode);

    void Activate() override;
    bool OnLeftDown(CPoint cell) override;

    int GetCount() const { return m_count; }
    // The phase's placement has ended; later clicks are ignored.
    bool IsDone() const { return m_done; }

private:
    void NextButai();

    int m_count = 0;
    int m_position = 0;
    CWarButai* m_current = nullptr;
    bool m_active = false;
    bool m_done = false;
};
