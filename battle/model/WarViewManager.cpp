#include "battle/model/WarViewManager.h"

#include "battle/flow/WarMouseHandler.h"

// A view without a handler stack takes no input.
void CWarBattleView::ReplaceHandlersLater(CWarMouseHandler* handler) { delete handler; }
