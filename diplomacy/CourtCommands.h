#pragma once
// Puts the eight court commands into the court menu's table.
void RegisterCourtCommands();
// The builders of orders 31-38: an envoy still on his way carries his petition on.
void RegisterCourtOrders();
