#pragma once
// Every part of the game that needs no window, registered into the tables
// the game flow, the turns, the commands and the computer players read. The
// game program registers these and then its windows; the headless runner
// and its tests register these alone, so both play the same game.
void RegisterGameParts();
