#pragma once
// The player's message-speed setting, read from the current world's game state.

// 0, 1 or 2 (as set), or -1 without a game state.
int MessageSpeedSetting();
// How long a message stays: 1500, 4000 or 8000 ms by the setting; the given
// value without a game state.
int MessageWaitSetting(int withoutGameState);
