#pragma once
// Puts the court commands built so far into the court menu's table.
void RegisterCourtCommands();
