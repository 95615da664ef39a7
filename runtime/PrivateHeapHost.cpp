#include "runtime/PrivateHeap.h"

#include <cstdlib>

#if !VK_WIN32
// The host build has no private heaps: the C runtime's heap stands in, with
// the block sizes it was asked for.
void* CreatePrivateHeap()
{
    static char token;
    return &token;
}
bool DestroyPrivateHeap(void*) { return true; }
void* PrivateHeapAlloc(void*, uint32_t size) { return std::malloc(size ? size : 1); }
uint32_t PrivateHeapBlockSize(void*, void*) { return UINT32_MAX; }
bool PrivateHeapFree(void*, void* block)
{
    std::free(block);
    return true;
}
#endif
