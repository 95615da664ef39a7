/*
 * Backs the private heap with malloc and free and keeps file-wide counters, so a test can cap the
 * block size and check for live blocks.
 */
#include "tests/runtime/TestHeap.h"

#include "runtime/PrivateHeap.h"

#include <cstdlib>

namespace {
char g_token;
bool g_exists = false;
uint32_t g_live = 0;
uint32_t g_creations = 0;
uint32_t g_limit = 0;
}  // namespace

uint32_t SetTestHeapLimit(uint32_t limit)
{
    const uint32_t old = g_limit;
    g_limit = limit;
    return old;
}

bool TestHeapExists() { return g_exists; }
uint32_t TestHeapLiveBlocks() { return g_live; }
uint32_t TestHeapCreations() { return g_creations; }

void* CreatePrivateHeap()
{
    g_exists = true;
    ++g_creations;
    // The handle is just a non-null address, the same for each heap; the other functions ignore
    // it.
    return &g_token;
}

bool DestroyPrivateHeap(void*)
{
    g_exists = false;
    return true;
}

void* PrivateHeapAlloc(void*, uint32_t size)
{
    if (g_limit != 0 && size > g_limit)
        return nullptr;
    // malloc(0) may return null, which would look like a refusal.
    void* block = std::malloc(size ? size : 1);
    if (block)
        ++g_live;
    return block;
}

uint32_t PrivateHeapBlockSize(void*, void*) { return UINT32_MAX; }

bool PrivateHeapFree(void*, void* block)
{
    std::free(block);
    --g_live;
    return true;
}
