#pragma once
// Lists of unit handles, filled from the world's unit list rather than by id.
// The world's list keeps corps units at its head and all other units behind
// them; the corps and domestic-work lists stop at the first unit of another kind.

#include "world/HandleLists.h"

VK_LIST_BASE(CUnitListBase, CUnitHandle)
VK_LIST_BASE(CGundanUnitListBase, CGundanUnitHandle)
VK_LIST_BASE(CNaiseiUnitListBase, CNaiseiUnitHandle)

// What every unit list offers of the shared list operations.
enum : unsigned { kUnitListOps = kListRemove | kListAppendIf | kListSort | kListShuffle };

class CUnitList : public THandleList<CUnitListBase, CUnitHandle, 0, -1, kUnitListOps> {
public:
    // Every unit of the world's unit list, in list order.
    int CollectAll();
    // The first node after start that holds the same unit (no null-record rule:
    // the world's list never holds it).
    POSITION Find(CUnitHandle unit, POSITION start = nullptr, int* index = nullptr) const;
};

class CGundanUnitList : public THandleList<CGundanUnitListBase, CGundanUnitHandle, 0, -1, kUnitListOps> {
public:
    int CollectIf(Filter filter, int32_t arg);
};

class CNaiseiUnitList : public THandleList<CNaiseiUnitListBase, CNaiseiUnitHandle, 0, -1, kUnitListOps> {};
