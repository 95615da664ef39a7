#pragma once
// A computer castle's part of its daimyo's turn: the castle aims at the
// nearest castle of the daimyo's designated enemy, then runs its ten castle
// steps in a fixed order (merchant trade, intercept, recruitment, transport,
// corps move, corps attack, corps coordinate, plots, construction units,
// development plan), each pushed as a child and finished before the next.

#include "dialogs/ShiroProcess.h"

enum class ComCastleStep {
    Trade,
    Intercept,
    Recruit,
    Transport,
    GundanMove,
    GundanAttack,
    GundanCoordinate,
    Plot,
    Construction,
    Develop,
    Count
};
// A step built for the castle; none when that step is not built, and the
// sequence goes on with the next.
using ComCastleStepFactory = CProcess* (*)(CProcess* parent, CShiroHandle castle);
ComCastleStepFactory RegisterComCastleStep(ComCastleStep step, ComCastleStepFactory factory);
CProcess* MakeComCastleStep(ComCastleStep step, CProcess* parent, CShiroHandle castle);
// The troop steps of this folder take their slots.
void RegisterComTroopSteps();

class CComShiroProcess : public CShiroProcess {
public:
    CComShiroProcess(CProcess* parent, CShiroHandle castle);
    ~CComShiroProcess() override;

    // The land exits recounted and, unless a player has delegated the
    // castle, its target castle chosen anew.
    void OnBegin() override;
    int StepSub(int subState) override;
};
