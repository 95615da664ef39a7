#pragma once
// The program's one private heap, under the memory buffers: the system's
// private heap on Windows, the C runtime's heap in the host build.
#include <cstdint>

// None when the heap cannot be made.
void* CreatePrivateHeap();
bool DestroyPrivateHeap(void* heap);
// None when the heap has no block of that size.
void* PrivateHeapAlloc(void* heap, uint32_t size);
// The block's real size, which may exceed what was asked.
uint32_t PrivateHeapBlockSize(void* heap, void* block);
bool PrivateHeapFree(void* heap, void* block);
