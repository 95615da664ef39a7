#pragma once
// Generals linked through their single next-in-castle link: a castle's
// in-castle, arrived and ronin chains and a unit's members.

#include "records/LinkChain.h"
#include "world/HandleLists.h"

class CBushouChain : public CLinkChain<CBushouHandle, CBushouList> {
public:
    CBushouChain() : CLinkChain(NullBushouHandle) {}
    CBushouHandle GetNext(CBushouHandle g) const override;
    void SetNext(CBushouHandle g, CBushouHandle n) override;
    void ClearNext(CBushouHandle g) override;
    bool IsMember(CBushouHandle g) const override;
    CBushouHandle GetNextOfMember(CBushouHandle g) const override;
    void SetNextOfMember(CBushouHandle g, CBushouHandle n) override;
};

class CRoninChain : public CBushouChain {
public:
    virtual void SetLink(CBushouHandle g, CBushouHandle n) { SetNext(g, n); }
};
