#pragma once
// Lists the battle code hands around: battle units by their chain heads (the
// handle lists' conveniences, never owning a unit) and plain battle-map cells;
// and the small helpers that turn directions into cell steps.

#include "platform/core/Geometry.h"
#include "platform/core/List.h"
#include "world/HandleLists.h"

typedef CWarButaiHandle CWarButaiRef;

inline int IsValidHandle(CWarButaiHandle h) { return IsValidWarButai(h); }

VK_LIST_BASE(CWarButaiListBase, CWarButaiRef)

// The world holds no battle units, so there is nothing to collect by id.
class CWarButaiList
    : public THandleList<CWarButaiListBase, CWarButaiRef, 0, -1,
                         kListFind | kListRemove | kListSubtract | kListUnion | kListAppendIf | kListSelectFrom
                             | kListIndex | kListSort | kListShuffle> {
public:
    // The element at index i; null outside 0..count-1 or for a unit that is not valid.
    CWarButaiRef GetAtIndex(int i) const { return i < 0 || i >= GetCount() ? CWarButaiRef() : GetValidAt(i); }
    bool Contains(const CWarButai* unit) const;
};

// The unit at index i of a unit pointer list; null outside 0..count-1.
inline CWarButai* GetButaiAtIndex(const CWarButaiPtrList& list, int i)
{
    POSITION pos = i >= 0 ? list.FindIndex(i) : nullptr;
    return pos ? list.GetAt(pos) : nullptr;
}

// The player's pick among the candidates through the game's sink (by their
// generals' ids), where no battle view shows a list; null when cancelled.
CWarButai* ChooseButaiThroughSink(const CWarButaiPtrList& candidates);

class CWarPointList : public CList<CPoint, const CPoint&> {
public:
    explicit CWarPointList(int blockSize = 10) : CList<CPoint, const CPoint&>(blockSize) {}
    void AddList(const CWarPointList& other);
    bool Contains(CPoint cell) const { return Find(cell) != nullptr; }
};

// The x step of a direction (east +1, west -1) and its y step (north -1, south +1).
inline int RelationToSign(int d) { return d == 1 ? 1 : d == 3 ? -1 : 0; }
inline int OrderToSign(int d) { return d == 0 ? -1 : d == 2 ? 1 : 0; }
// One step across the edge toward d, and the direction turned round: the same
// edge seen from the other side.
inline void StepAndTurn(CPoint& cell, int& d)
{
    cell.x += RelationToSign(d);
    cell.y += OrderToSign(d);
    d = (d + 2) % 4;
}
