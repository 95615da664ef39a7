#pragma once
// The month's turn order and the player's command castle, as every part of
// the game reads them. The order lives in the game-state record (and with it
// in saved games); the daimyo whose turn it is heads it. The command castle
// is kept by id, so a new campaign never sees a castle of the old one.

#include "world/Handles.h"

class CDaimyouList;

// The head of the order; the null daimyo when it is empty.
CDaimyouHandle GetTurnDaimyou();
void GetTurnOrder(CDaimyouList& out);
void SetTurnOrder(const CDaimyouList& order);
// Takes the daimyo out of the order wherever it stands; answers whether it
// was there.
bool RemoveFromTurnOrder(CDaimyouHandle daimyou);

// The own castle that the player last chose on the map; the null castle when
// none is set or it changed hands since.
CShiroHandle GetCommandCastle();
// Only a valid castle (the caller sees that it is the player's); answers
// whether it was set.
int SetCommandCastle(CShiroHandle castle);
