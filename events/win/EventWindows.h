#pragma once
// What the window build adds to the events: their scenes and the portrait dialog.
void RegisterEventScenes();
void RegisterEventWindows();
