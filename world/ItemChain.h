#pragma once
// A general's family treasures: the general keeps only the count and the first
// treasure; each treasure record names the next one of the same holder.

#include "world/Handles.h"

class CItemList;

// The treasure bonuses summed over a general's treasures.
struct CAbilityBonus {
    enum { Politics, Battle, Intelligence, Command, Righteousness, Prestige, Count };
    short value[Count];
    CAbilityBonus() : value{} {}
};

struct CAptitudeBonus {
    enum { Infantry, Cavalry, Spear, Navy, Count };
    short value[Count];
    CAptitudeBonus() : value{} {}
};

class CItemChain {
public:
    CItemChain();
    virtual ~CItemChain();
    CItemChain(const CItemChain& other) = default;
    CItemChain& operator=(const CItemChain& other);

    // Plain calls: every walk of a chain makes one per step.
    CItemHandle GetNextItem(CItemHandle item) const;
    void SetNextItem(CItemHandle item, CItemHandle next);
    void ClearNextItem(CItemHandle item);

    int GetCount() const { return m_count; }
    CItemHandle GetFirst() const { return m_first; }
    int IndexOf(CItemHandle item) const;
    int Add(CItemHandle item);
    int AddFirst(CItemHandle item);
    int Remove(CItemHandle item);
    // Inline: every clear of a general forgets his treasures, keeping their links.
    int RemoveAll(int keepLinks)
    {
        if (m_count == 0)
            return 0;
        if (!keepLinks)
            ClearAllLinks();
        m_first = NullItemHandle;
        m_count = 0;
        return 0;
    }
    CItemHandle GetAt(int index, CItemHandle* previous) const;
    CItemHandle GetLast() const;
    int CopyToList(CItemList& list) const;

private:
    void ClearAllLinks();
    void CutLoops();
    int CountValid() const;

    int m_count;
    CItemHandle m_first;
};

class CBushouItemChain : public CItemChain {
public:
    CBushouItemChain() = default;
};
