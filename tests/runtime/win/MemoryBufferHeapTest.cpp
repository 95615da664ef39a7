// The memory buffers' blocks come from the program's own private heap, at
// the heap's real block size.
#include "runtime/MemoryBuffer.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <malloc.h>

#include <vector>

namespace {

// The process heap that holds the block; none when no heap does.
HANDLE HeapOf(const void* block)
{
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 8);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    for (HANDLE heap : heaps)
        if (HeapValidate(heap, 0, block))
            return heap;
    return nullptr;
}

TEST(MemoryBufferHeap, BlocksLiveOnAPrivateHeapAtTheirRealSize)
{
    CMemoryBuffer a, b;
    ASSERT_TRUE(a.Alloc(1000));
    ASSERT_TRUE(b.Alloc(7));
    HANDLE heap = HeapOf(a.GetPointer(0));
    ASSERT_NE(heap, nullptr);
    EXPECT_NE(heap, GetProcessHeap());
    EXPECT_NE(heap, reinterpret_cast<HANDLE>(_get_heap_handle())) << "not the C runtime's heap";
    EXPECT_EQ(HeapOf(b.GetPointer(0)), heap) << "one heap for every buffer";
    EXPECT_EQ(a.GetSize(), HeapSize(heap, 0, a.GetPointer(0)));
    EXPECT_GE(b.GetSize(), 7u);
}

}  // namespace
