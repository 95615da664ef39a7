#pragma once
// The order builders of the diplomacy commands: an envoy still on his way
// gets his command back each month from his stored order.

// Orders 24-30.
void RegisterGaikouOrders();
