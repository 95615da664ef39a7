#pragma once
// Puts the eight court commands into the court menu's table.
void RegisterCourtCommands();
