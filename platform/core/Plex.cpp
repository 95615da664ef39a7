/*
 * Puts each block in one raw allocation, its link at the front, and pushes it onto the caller's
 * chain; no element constructor or destructor runs.
 */
#include "platform/core/Plex.h"

#include "platform/core/Exception.h"

#include <new>

CPlex* CPlex::Create(CPlex*& head, UINT nMax, UINT cbElement)
{
    ASSERT(nMax > 0 && cbElement > 0);
    void* block = ::operator new(kHeader + static_cast<size_t>(nMax) * cbElement, std::nothrow);
    if (block == nullptr)
        AfxThrowMemoryException();
    CPlex* p = static_cast<CPlex*>(block);
    p->pNext = head;
    head = p;
    return p;
}

void CPlex::FreeDataChain()
{
    CPlex* p = this;
    while (p != nullptr) {
        // The link lies inside the block, so read it before the delete.
        CPlex* next = p->pNext;
        ::operator delete(p);
        p = next;
    }
}
