#pragma once
// Makes the personnel commands ask the player through their windows.
void RegisterPersonnelDialogs();
