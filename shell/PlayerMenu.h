#pragma once
// What the document's game menu does without a window: the battle record of
// the player clan whose turn it is, and the clans the player may take over.
#include "platform/core/String.h"
#include "world/Handles.h"

#include <cstdint>

class CDaimyouList;
class CGameState;
class CWorld;

// Wins in tenths of a percent of the decided battles; 0 with none decided.
// Large counts are scaled down first so that the product stays in range.
int BattleRateTenths(uint32_t wins, uint32_t losses);
// The grade 0 ("Ｅ") to 5 ("Ｓ") of a rate in tenths of a percent.
int BattleRateGrade(int rateTenths);
// The record of the clan's player slot (zero counts outside the slots).
CString FormatBattleRecord(const CGameState& state, CDaimyouHandle clan);

// Every valid clan no player holds, best by its sort column first.
int CollectTakeOverOffer(CWorld& world, CDaimyouList& out);
// How many clans the player may still take: the free player slots.
int TakeOverRoom(const CGameState& state);
// The chosen clans become player clans; a choice of none changes nothing.
void TakeOverClans(CGameState& state, const CDaimyouList& chosen);
