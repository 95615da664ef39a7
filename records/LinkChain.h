#pragma once
// The shape shared by the castles' general and unit chains and a unit's member
// chain: the holder keeps a count and the first member, each member record
// holds the link to the next one. Walks are bounded by the count where a damaged
// chain could otherwise loop.

// Cuts a loop in the links from `first`: the link that leads back to the
// first member met twice is cleared. Two walkers at different speeds meet
// inside a loop; from there and from `first` the loop's entry is then equally
// far, so the walk stays linear in the chain's length.
template <class H, class Next, class Member, class Clear>
void CutChainLoop(H first, Next next, Member isMember, Clear clearNext)
{
    H slow = first, fast = first;
    for (;;) {
        if (!isMember(fast))
            return;
        const H step = next(fast);
        if (!isMember(step))
            return;
        fast = next(step);
        slow = next(slow);
        if (slow.IsEqual(fast))
            break;
    }
    H entry = first;
    for (; !entry.IsEqual(slow); slow = next(slow))
        entry = next(entry);
    H last = entry;
    while (!next(last).IsEqual(entry))
        last = next(last);
    clearNext(last);
}

// The number of members from `first` to the end of their links, or -1 when the
// links loop. The marker waits at the last power-of-two step while the walker
// goes on, so a sound chain, the usual case, costs one step a member.
template <class H, class Next, class Member>
int CountChainIfSound(H first, Next next, Member isMember)
{
    int count = 0;
    int leg = 1;
    int steps = 0;
    H marker = first;
    for (H c = first; isMember(c);) {
        ++count;
        c = next(c);
        if (c.IsEqual(marker))
            return -1;
        if (++steps == leg) {
            marker = c;
            leg *= 2;
            steps = 0;
        }
    }
    return count;
}

// Cuts a loop in the links from `first`, then answers the number of members.
template <class H, class Next, class Member, class Clear>
int CountChainCuttingLoop(H first, Next next, Member isMember, Clear clearNext)
{
    const int count = CountChainIfSound(first, next, isMember);
    if (count >= 0)
        return count;
    CutChainLoop(first, next, isMember, clearNext);
    int n = 0;
    for (H c = first; isMember(c); c = next(c))
        ++n;
    return n;
}

template <class H, class L>
class CLinkChain {
public:
    CLinkChain(const H& null) : m_count(0), m_first(null), m_null(null) {}
    virtual ~CLinkChain() = default;
    CLinkChain(const CLinkChain&) = delete;
    CLinkChain& operator=(const CLinkChain&) = delete;

    virtual H GetNext(H member) const = 0;
    virtual void SetNext(H member, H next) = 0;
    virtual void ClearNext(H member) = 0;
    virtual bool IsMember(H member) const = 0; // the kind's validity test
    // GetNext of a record IsMember accepted, for kinds that can skip the test
    // GetNext repeats.
    virtual H GetNextOfMember(H member) const { return GetNext(member); }
    // SetNext of a record the chain links, whether or not it is still valid.
    virtual void SetNextOfMember(H member, H next) { SetNext(member, next); }

    int GetCount() const { return m_count; }
    H GetFirst() const { return m_first; }

    int IndexOf(H m) const
    {
        int index = 0;
        int budget = m_count + 1;
        for (H c = m_first; !c.IsEqual(m_null) && budget > 0; --budget) {
            if (c.IsEqual(m))
                return index;
            ++index;
            c = GetNext(c);
        }
        return -1;
    }

    H GetAt(int index, H* previous = nullptr) const
    {
        if (previous)
            *previous = m_null;
        if (index < 0 || index >= m_count)
            return m_null;
        H before = m_null;
        H c = m_first;
        for (int i = 0; i < index; ++i) {
            if (!IsMember(c))
                return m_null;
            before = c;
            c = GetNext(c);
        }
        if (previous)
            *previous = before;
        return c;
    }

    H GetLast() const
    {
        H last = m_null;
        int budget = m_count + 2;
        for (H c = m_first; !c.IsEqual(m_null) && budget > 0; --budget) {
            last = c;
            c = GetNext(c);
        }
        return last;
    }

    int CopyTo(L& list) const
    {
        list.RemoveAll();
        int budget = m_count + 1;
        for (H c = m_first; !c.IsEqual(m_null) && budget > 0; --budget) {
            list.AddTail(c);
            c = GetNext(c);
        }
        return static_cast<int>(list.GetCount());
    }

    int Append(H m)
    {
        if (IndexOf(m) >= 0)
            return m_count;
        if (m_count == 0)
            return LinkFirst(m);
        H last = GetLast();
        if (IsMember(last)) {
            SetNext(last, m);
            ++m_count;
        }
        return m_count;
    }

    int LinkFirst(H m)
    {
        if (IndexOf(m) >= 0)
            return m_count;
        // Every kind's validity test refuses the null handle: an empty chain
        // skips the call.
        if (!m_first.IsEqual(m_null) && IsMember(m_first))
            SetNext(m, m_first);
        m_first = m;
        ++m_count;
        // The walks step on only from members.
        m_count = CountChainCuttingLoop(
            m_first, [this](H c) { return GetNextOfMember(c); }, [this](H c) { return IsMember(c); },
            [this](H c) { ClearNext(c); });
        return m_count;
    }

    int InsertAt(int index, H m)
    {
        if (IndexOf(m) >= 0)
            return m_count;
        if (index == 0)
            return LinkFirst(m);
        H previous = m_null;
        GetAt(index, &previous);
        if (IsMember(previous)) {
            H next = GetNext(previous);
            SetNext(previous, m);
            SetNext(m, next);
            ++m_count;
        }
        return m_count;
    }

    int Remove(H m)
    {
        if (!IsMember(m))
            return m_count;
        const int index = IndexOf(m);
        if (index < 0)
            return m_count;
        if (index > 0)
            SetNext(GetAt(index - 1), GetNext(m));
        else
            m_first = GetNext(m);
        ClearNext(m);
        --m_count;
        return m_count;
    }

    // Takes m out by the links alone, whether or not it is still valid: a
    // record on its way out (a unit whose commander left) must still leave
    // every chain that links it. False when the chain does not link it.
    bool Unlink(H m)
    {
        H before = m_null;
        int index = 0;
        int budget = m_count + 1;
        for (H c = m_first; !c.IsEqual(m_null) && budget > 0; --budget, ++index) {
            const H next = GetNextOfMember(c);
            if (c.IsEqual(m)) {
                if (before.IsEqual(m_null))
                    m_first = next;
                else
                    SetNextOfMember(before, next);
                ClearNext(m);
                // Past the count the links went on beyond the chain's end.
                if (index < m_count)
                    --m_count;
                return true;
            }
            before = c;
            c = next;
        }
        return false;
    }

    void Clear(int keepLinks)
    {
        if (m_count == 0)
            return;
        int budget = m_count + 1;
        for (H c = m_first; !c.IsEqual(m_null) && budget > 0; --budget) {
            H next = GetNext(c);
            if (!keepLinks)
                ClearNext(c);
            c = next;
        }
        m_first = m_null;
        m_count = 0;
    }

private:
    int m_count;
    H m_first;
    H m_null;
};
