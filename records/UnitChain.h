/*
 * Lets CLinkChain work on units by overriding its link access; since a unit has a single
 * next-in-castle link, it can stand in only one such chain at a time.
 */
#pragma once
// A castle's units, linked through each unit's next-unit-of-castle link.

#include "records/LinkChain.h"
#include "records/UnitList.h"

class CUnitChain : public CLinkChain<CUnitHandle, CUnitList> {
public:
    CUnitChain() : CLinkChain(NullUnitHandle) {}
    CUnitHandle GetNext(CUnitHandle u) const override;
    void SetNext(CUnitHandle u, CUnitHandle n) override;
    void ClearNext(CUnitHandle u) override;
    bool IsMember(CUnitHandle u) const override;
    CUnitHandle GetNextOfMember(CUnitHandle u) const override;
    void SetNextOfMember(CUnitHandle u, CUnitHandle n) override;
};
