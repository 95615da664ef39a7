#pragma once
// The battle small map for the developer tool menu: the menu's item opens it
// on the battle in progress, modally, beside the battle view's own one.

class CWnd;

// Opens the small map of the battle being fought, owned by the parent; false
// (nothing shown) when no battle has a view on the screen.
bool OpenWarSmallMapTool(CWnd* parent);

// Puts the opener into the tool menu.
void RegisterWarSmallMapTool();
