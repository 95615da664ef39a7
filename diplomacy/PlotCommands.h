#pragma once
// Puts the six plots into the plot menu's table.
void RegisterPlotCommands();
