#pragma once
// Node blocks for the lists and maps: nodes are carved from blocks of a
// caller-chosen size and recycled through a free chain, so a list of small
// elements does not allocate once per element.

#include "platform/core/Types.h"

#include <cstddef>

struct CPlex {
    CPlex* pNext;

    // Offset of the first node from the block start, keeping every node aligned.
    // A fixed 16: with mingw, alignof(std::max_align_t) depends on which header
    // came first (8 or 16), and translation units that disagreed overran blocks.
    static constexpr size_t kHeader = 16;
    static_assert(kHeader >= sizeof(CPlex*) && kHeader % alignof(std::max_align_t) == 0, "node alignment");

    void* data() { return reinterpret_cast<BYTE*>(this) + kHeader; }

    // A new block of nMax elements of cbElement bytes, linked in front of head.
    // Out of memory raises CMemoryException.
    static CPlex* Create(CPlex*& head, UINT nMax, UINT cbElement);
    // Frees this block and every block after it.
    void FreeDataChain();
};

// Whether an element equals a search value (list Find, map keys). A type whose
// elements compare otherwise than by == specialises it.
template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

// A position in a list or map: the node's address, or null at the end.
struct CPositionTag;
typedef CPositionTag* POSITION;
// Map iteration starts here (before the first association).
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1))
