/*
 * Keeps castles in order without nodes of its own: the order lives in the castles' own links, and
 * the methods that walk them go through GetNext. Those walks are bounded by a limit taken from
 * m_count, so links that run in a circle cannot hang them. The three inserting methods look the
 * castle up with IndexOf first and leave the chain alone if it is already there. They and Remove
 * return the count after the call.
 */
#include "records/ShiroChain.h"

#include "records/LinkChain.h"
#include "records/Shiro.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

CShiroChain::CShiroChain() : m_count(0), m_first(NullShiroHandle) {}

CShiroHandle CShiroChain::GetNext(CShiroHandle castle) const
{
    return IsValidShiro(castle) ? castle->GetNextCastle() : NullShiroHandle;
}

CShiroHandle CShiroChain::GetNextOfMember(CShiroHandle castle) const
{
    return castle->GetNextCastle();
}

void CShiroChain::SetNext(CShiroHandle a, CShiroHandle b)
{
    if (IsValidShiro(a))
        a->SetNextCastle(b);
}

// Unlike SetNext this asks only for a non-null pointer, so a castle that fails the validity test
// can still lose its link.
void CShiroChain::ClearNext(CShiroHandle castle)
{
    if (!castle.IsPointer(nullptr))
        castle->SetNextCastle(NullShiroHandle);
}

int CShiroChain::IndexOf(CShiroHandle castle) const
{
    int index = 0;
    // One step beyond the stored count: with m_count 2, positions 0, 1 and 2 are looked at. A null
    // handle is never found, because the walk ends before comparing it.
    int budget = m_count + 1;
    for (CShiroHandle c = m_first; !c.IsEqual(NullShiroHandle) && budget > 0; --budget) {
        if (c.IsEqual(castle))
            return index;
        ++index;
        c = GetNext(c);
    }
    return -1;
}

// previous is set to null first and filled only when the walk arrives, so it stays null for index
// 0 and for an index outside 0 to m_count - 1.
CShiroHandle CShiroChain::GetAt(int index, CShiroHandle* previous) const
{
    if (previous)
        *previous = NullShiroHandle;
    if (index < 0 || index >= m_count)
        return NullShiroHandle;
    CShiroHandle before = NullShiroHandle;
    CShiroHandle c = m_first;
    for (int i = 0; i < index; ++i) {
        if (!IsValidShiro(c))
            return NullShiroHandle;
        before = c;
        c = GetNext(c);
    }
    if (previous)
        *previous = before;
    return c;
}

CShiroHandle CShiroChain::GetLast() const
{
    CShiroHandle last = NullShiroHandle;
    int budget = m_count + 2;
    for (CShiroHandle c = m_first; !c.IsEqual(NullShiroHandle) && budget > 0; --budget) {
        last = c;
        c = GetNext(c);
    }
    return last;
}

int CShiroChain::CopyTo(CShiroList& list) const
{
    list.RemoveAll();
    int budget = m_count + 1;
    for (CShiroHandle c = m_first; IsValidShiro(c) && budget > 0; --budget) {
        list.AddTail(c);
        c = GetNext(c);
    }
    return static_cast<int>(list.GetCount());
}

int CShiroChain::LinkFirst(CShiroHandle castle)
{
    if (IndexOf(castle) >= 0)
        return m_count;
    // If there is no valid first castle, the new one keeps the link it has, and whatever already
    // hangs from it comes in with it.
    if (IsValidShiro(m_first))
        SetNext(castle, m_first);
    m_first = castle;
    ++m_count;
    // The loaded links may form a loop. The walks step on only from members.
    m_count = CountChainCuttingLoop(
        m_first, [this](CShiroHandle c) { return GetNextOfMember(c); },
        [](CShiroHandle c) { return IsValidShiro(c) != 0; },
        [this](CShiroHandle c) { ClearNext(c); });
    return m_count;
}

int CShiroChain::Append(CShiroHandle castle)
{
    if (IndexOf(castle) >= 0)
        return m_count;
    if (m_count == 0)
        return LinkFirst(castle);
    CShiroHandle last = GetLast();
    if (IsValidShiro(last)) {
        SetNext(last, castle);
        ++m_count;
    }
    return m_count;
}

int CShiroChain::InsertAt(int index, CShiroHandle castle)
{
    if (IndexOf(castle) >= 0)
        return m_count;
    if (index == 0)
        return LinkFirst(castle);
    CShiroHandle previous;
    GetAt(index, &previous);
    if (IsValidShiro(previous)) {
        // The new castle takes over the successor before previous is redirected; the other way
        // round the tail would be lost. Inserting X at 1 in A, B, C finds A, links X to B, then A
        // to X.
        SetNext(castle, GetNext(previous));
        SetNext(previous, castle);
        ++m_count;
    }
    return m_count;
}

int CShiroChain::Remove(CShiroHandle castle)
{
    if (!IsValidShiro(castle))
        return m_count;
    const int index = IndexOf(castle);
    if (index < 0)
        return m_count;
    if (index == 0) {
        m_first = GetNext(castle);
        ClearNext(castle);
    } else {
        // The successor must be read before the link is cleared. GetAt then stops at the
        // predecessor and never needs the cleared link.
        CShiroHandle next = GetNext(castle);
        ClearNext(castle);
        SetNext(GetAt(index - 1), next);
    }
    --m_count;
    return m_count;
}

int CShiroChain::Clear(int keepLinks)
{
    if (m_count == 0)
        return 0;
    int budget = m_count + 1;
    for (CShiroHandle c = m_first; IsValidShiro(c) && budget > 0; --budget) {
        CShiroHandle next = GetNext(c);
        // With keepLinks the castles stay linked to each other and only the chain forgets them.
        if (!keepLinks)
            ClearNext(c);
        c = next;
    }
    m_first = NullShiroHandle;
    m_count = 0;
    return 0;
}
