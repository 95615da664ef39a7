#pragma once
// Puts the six plots into the plot menu's table.
void RegisterPlotCommands();
// The builders of orders 18-23: a plotter still on his way carries his plot on.
void RegisterPlotOrders();
