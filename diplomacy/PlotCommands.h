#pragma once
// Puts the plots built so far into the plot menu's table.
void RegisterPlotCommands();
