/*
 * Keeps a singly linked chain of items whose links live in the item records, while the chain
 * object holds just the first item and a count. Lookups, additions and removals walk from the
 * first item and use the count to limit the walk, so count and links must change together. Adding
 * at the front recounts the chain from its links and cuts loops if the count fails.
 */
#include "world/ItemChain.h"

#include "records/Item.h"
#include "records/LinkChain.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

CItemChain::CItemChain() : m_count(0), m_first(NullItemHandle) {}

// The treasures' links are left as they are.
CItemChain::~CItemChain()
{
    m_count = 0;
    m_first = NullItemHandle;
}

// Both chains then run through the same item records: a link changed through one is seen by the
// other, whose own count and first item stay as they were.
CItemChain& CItemChain::operator=(const CItemChain& other)
{
    m_count = other.m_count;
    m_first = other.m_first;
    return *this;
}

CItemHandle CItemChain::GetNextItem(CItemHandle item) const
{
    if (!IsValidItem(item))
        return NullItemHandle;
    return item->GetNextItem();
}

void CItemChain::SetNextItem(CItemHandle item, CItemHandle next)
{
    if (IsValidItem(item))
        item->SetNextItem(next);
}

void CItemChain::ClearNextItem(CItemHandle item)
{
    if (!item.IsPointer(nullptr))
        item->SetNextItem(NullItemHandle);
}

// Every walk below is bounded, so a chain whose links loop cannot hang it.
int CItemChain::IndexOf(CItemHandle item) const
{
    int budget = m_count;
    int index = 0;
    for (CItemHandle t = m_first; !t.IsEqual(NullItemHandle); t = GetNextItem(t)) {
        if (budget < 0)
            return -1;
        if (t.IsEqual(item))
            return index;
        ++index;
        --budget;
    }
    return -1;
}

// An item already in the chain keeps its place and the count is unchanged.
int CItemChain::Add(CItemHandle item)
{
    if (IndexOf(item) >= 0)
        return m_count;
    if (m_count == 0)
        return AddFirst(item);
    CItemHandle last = GetLast();
    if (IsValidItem(last)) {
        SetNextItem(last, item);
        ++m_count;
    }
    return m_count;
}

int CItemChain::AddFirst(CItemHandle item)
{
    if (IndexOf(item) >= 0)
        return m_count;
    if (IsValidItem(m_first))
        SetNextItem(item, m_first);
    m_first = item;
    ++m_count;

    // A sound chain is counted in one walk; only a looping one is cut.
    int length = CountChainIfSound(
        m_first, [](CItemHandle t) { return t->GetNextItem(); }, [](CItemHandle t) { return IsValidItem(t) != 0; });
    if (length < 0) {
        CutLoops();
        length = CountValid();
    }
    // The links decide the count, not the increment above: an item put into an empty chain keeps
    // its old link, so if that leads to one more item the count becomes 2.
    m_count = length;
    return m_count;
}

// Cuts any loop that the stored links form.
void CItemChain::CutLoops()
{
    // For each item, walks on until it comes back to that item, then clears the link that closed
    // the loop. With A to B to C to B, the walk from A never meets A; the walk from B returns
    // through C, so C's link is cleared and A, B, C remain.
    for (CItemHandle b = m_first; IsValidItem(b); b = GetNextItem(b)) {
        CItemHandle previous = b;
        int steps = 0;
        for (CItemHandle e = GetNextItem(b); IsValidItem(e); e = GetNextItem(e)) {
            if (e.IsEqual(b)) {
                ClearNextItem(previous);
                break;
            }
            // Ends the walk from an item that lies ahead of a loop, which would otherwise circle
            // forever.
            if (steps > 1000)
                break;
            previous = e;
            ++steps;
        }
    }
}

int CItemChain::CountValid() const
{
    int n = 0;
    for (CItemHandle t = m_first; IsValidItem(t); t = GetNextItem(t))
        ++n;
    return n;
}

int CItemChain::Remove(CItemHandle item)
{
    if (!IsValidItem(item))
        return m_count;
    const int index = IndexOf(item);
    if (index < 0)
        return m_count;
    if (index == 0) {
        // The successor must be read before the item's link is cleared, or the rest of the chain
        // would be lost.
        m_first = GetNextItem(item);
        ClearNextItem(item);
    } else {
        CItemHandle previous = GetAt(index - 1, nullptr);
        CItemHandle next = GetNextItem(item);
        ClearNextItem(item);
        SetNextItem(previous, next);
    }
    --m_count;
    return m_count;
}

// Bounded by the count as well: a looping chain must not hang the removal.
void CItemChain::ClearAllLinks()
{
    int budget = m_count + 1;
    for (CItemHandle t = m_first; IsValidItem(t) && budget > 0; --budget) {
        CItemHandle next = GetNextItem(t);
        ClearNextItem(t);
        t = next;
    }
}

// An index outside 0 to count - 1 gives the null handle; for index 0 the previous item is null
// too.
CItemHandle CItemChain::GetAt(int index, CItemHandle* previous) const
{
    if (previous)
        *previous = NullItemHandle;
    if (index < 0 || index >= m_count)
        return NullItemHandle;
    CItemHandle before = NullItemHandle;
    CItemHandle t = m_first;
    for (int i = 0; i < index; ++i) {
        if (t.IsEqual(NullItemHandle))
            return NullItemHandle;
        before = t;
        t = GetNextItem(t);
    }
    if (previous)
        *previous = before;
    return t;
}

CItemHandle CItemChain::GetLast() const
{
    CItemHandle last = NullItemHandle;
    int budget = m_count + 2;
    for (CItemHandle t = m_first; !t.IsEqual(NullItemHandle) && budget > 0; --budget) {
        last = t;
        t = GetNextItem(t);
    }
    return last;
}

int CItemChain::CopyToList(CItemList& list) const
{
    list.RemoveAll();
    int budget = m_count + 1;
    for (CItemHandle t = m_first; IsValidItem(t) && budget > 0; --budget) {
        list.AddTail(t);
        t = GetNextItem(t);
    }
    return static_cast<int>(list.GetCount());
}
