/*
 * Implements the private heap functions on a Win32 heap, whose handle the caller holds as a plain
 * pointer.
 */
#include "runtime/PrivateHeap.h"

#include <windows.h>

// Growable, with the system's default (serialised) options.
void* CreatePrivateHeap() { return HeapCreate(0, 0, 0); }

bool DestroyPrivateHeap(void* heap) { return HeapDestroy(static_cast<HANDLE>(heap)) != FALSE; }

void* PrivateHeapAlloc(void* heap, uint32_t size) { return HeapAlloc(static_cast<HANDLE>(heap), 0, size); }

uint32_t PrivateHeapBlockSize(void* heap, void* block)
{
    // HeapSize reports failure as SIZE_T -1, which becomes 0 here, the same answer as for an empty
    // block.
    const SIZE_T size = HeapSize(static_cast<HANDLE>(heap), 0, block);
    return size == static_cast<SIZE_T>(-1) ? 0 : static_cast<uint32_t>(size);
}

bool PrivateHeapFree(void* heap, void* block) { return HeapFree(static_cast<HANDLE>(heap), 0, block) != FALSE; }
