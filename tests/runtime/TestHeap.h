#pragma once
// This test program's own private heap under the memory buffers: it defines
// the heap functions itself, so the game's are not linked in. Blocks come from
// the C runtime's heap, are refused above a limit, and are counted.
#include <cstdint>

// Refuses any block larger than this; 0 lifts the limit. Returns the old limit.
uint32_t SetTestHeapLimit(uint32_t limit);
// Whether a heap is made and not yet destroyed.
bool TestHeapExists();
uint32_t TestHeapLiveBlocks();
// How many heaps were ever made.
uint32_t TestHeapCreations();
