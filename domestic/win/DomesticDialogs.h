#pragma once
// The domestic dialogs and windows the game program registers at start-up.
void RegisterDomesticDialogs();
