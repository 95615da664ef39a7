/*
 * Gives the base view's answer to calls that hand over an object: it is deleted at once, so
 * callers must not use it afterwards.
 */
#include "battle/model/WarViewManager.h"

#include "battle/model/WarViewInput.h"

// A view without a handler stack takes no input.
void CWarBattleView::ReplaceHandlersLater(CWarViewInput* handler) { delete handler; }

#include "battle/model/WarState.h"

bool CWarBattleView::PushSelectButai(const CWarButaiPtrList& candidates, CWarState* state)
{
    (void)candidates;
    // CWarState must be a complete type here for its virtual destructor to run.
    delete state;
    return false;
}

bool CWarBattleView::PushSelectDirection(int mask, CWarState* state, int firstPrompt, int secondPrompt)
{
    (void)mask;
    (void)firstPrompt;
    (void)secondPrompt;
    delete state;
    return false;
}
