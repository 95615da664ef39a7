#pragma once
// A clan's castles, linked through each castle's next-castle link; the clan
// keeps the count and the first castle.

#include "world/Handles.h"

class CShiroList;

class CShiroChain {
public:
    CShiroChain();
    virtual ~CShiroChain() = default;
    CShiroChain(const CShiroChain&) = delete;
    CShiroChain& operator=(const CShiroChain&) = delete;

    virtual CShiroHandle GetNext(CShiroHandle castle) const;
    virtual void SetNext(CShiroHandle a, CShiroHandle b);
    virtual void ClearNext(CShiroHandle castle);
    // GetNext of a castle that passed the validity test GetNext repeats.
    virtual CShiroHandle GetNextOfMember(CShiroHandle castle) const;

    int GetCount() const { return m_count; }
    CShiroHandle GetFirst() const { return m_first; }
    int IndexOf(CShiroHandle castle) const;
    CShiroHandle GetAt(int index, CShiroHandle* previous = nullptr) const;
    CShiroHandle GetLast() const;
    int CopyTo(CShiroList& list) const;
    int LinkFirst(CShiroHandle castle);
    int Append(CShiroHandle castle);
    int InsertAt(int index, CShiroHandle castle);
    int Remove(CShiroHandle castle);
    int Clear(int keepLinks);

private:
    int m_count;
    CShiroHandle m_first;
};

class CDaimyouShiroChain : public CShiroChain {};
