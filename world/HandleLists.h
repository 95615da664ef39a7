#pragma once
// Transient lists of handles, one class per record kind, all built on the class
// library's list. They hold handles, never records: a record that leaves play
// while a list still holds it is skipped by the next operation that tests
// validity. Filters and sort keys are plain callbacks taking a handle and one
// 32-bit argument.

#include "platform/core/List.h"
#include "world/Handles.h"
#include "world/Validity.h"

#include <cstdint>
#include <new>

// Validity by handle type, for the shared list code.
inline int IsValidHandle(CBushouHandle h) { return IsValidBushou(h); }
inline int IsValidHandle(CHimeHandle h) { return IsValidHime(h); }
inline int IsValidHandle(CDaimyouHandle h) { return IsValidDaimyou(h); }
inline int IsValidHandle(CShiroHandle h) { return IsValidShiro(h); }
inline int IsValidHandle(CCountryHandle h) { return IsValidCountry(h); }
inline int IsValidHandle(CKaniHandle h) { return IsValidKani(h); }
inline int IsValidHandle(CItemHandle h) { return IsValidItem(h); }
inline int IsValidHandle(CYakushokuHandle h) { return IsValidYakushoku(h); }
inline int IsValidHandle(CUnitHandle h) { return IsValidUnit(h); }
inline int IsValidHandle(CGundanUnitHandle h) { return IsValidGundanUnit(h); }
inline int IsValidHandle(CNaiseiUnitHandle h) { return IsValidNaiseiUnit(h); }

int32_t RandomBelowForLists(int32_t n);

// The operations every handle list shares. Base is the kind's list base (the
// class library's CList of the handle); ids First..Last are the ids that the
// collecting operations visit. Each list class exposes the operations it offers.
template <class Base, class H, int First, int Last>
class THandleList : public Base {
public:
    typedef int (*Filter)(H handle, int32_t arg);
    typedef int32_t (*Key)(H handle, int32_t arg);

    THandleList() : Base(10) {}
    THandleList(const THandleList& other) : Base(10) { Copy(other); }
    THandleList& operator=(const THandleList& other)
    {
        Assign(other);
        return *this;
    }

protected:
    int CollectAll()
    {
        this->RemoveAll();
        for (int id = First; id <= Last; ++id) {
            H h(id);
            if (IsValidHandle(h))
                this->AddTail(h);
        }
        return static_cast<int>(this->GetCount());
    }

    int CollectIf(Filter filter, int32_t arg)
    {
        this->RemoveAll();
        for (int id = First; id <= Last; ++id) {
            H h(id);
            if (IsValidHandle(h) && filter(h, arg))
                this->AddTail(h);
        }
        return static_cast<int>(this->GetCount());
    }

    // The null record is never found, even when the list holds it; the index
    // counts from the start position.
    POSITION FindPosition(H h, POSITION start, int* index) const
    {
        if (h.IsEqual(H()))
            return nullptr;
        POSITION pos = start ? start : this->GetHeadPosition();
        int n = 0;
        while (pos) {
            POSITION here = pos;
            if (this->GetNext(pos).IsEqual(h)) {
                if (index)
                    *index = n;
                return here;
            }
            ++n;
        }
        return nullptr;
    }

    int RemoveHandle(H h)
    {
        POSITION pos = FindPosition(h, nullptr, nullptr);
        if (!pos)
            return 0;
        this->RemoveAt(pos);
        return 1;
    }

    int Copy(const THandleList& other)
    {
        this->RemoveAll();
        if (other.GetCount() < 1)
            return 0;
        for (POSITION pos = other.GetHeadPosition(); pos;) {
            H h = other.GetNext(pos);
            if (IsValidHandle(h))
                this->AddTail(h);
        }
        return static_cast<int>(this->GetCount());
    }

    THandleList& Assign(const THandleList& other)
    {
        if (&other != this)
            Copy(other);
        return *this;
    }

    // Each valid element of the other list removes at most one equal element.
    int Subtract(const THandleList& other)
    {
        if (other.GetCount() < 1)
            return 0;
        for (POSITION pos = other.GetHeadPosition(); pos;) {
            H h = other.GetNext(pos);
            if (!IsValidHandle(h))
                continue;
            POSITION found = FindPosition(h, nullptr, nullptr);
            if (found)
                this->RemoveAt(found);
        }
        return static_cast<int>(this->GetCount());
    }

    int SubtractList(const THandleList& other) { return Subtract(other); }

    int Union(const THandleList& other)
    {
        if (other.GetCount() < 1)
            return 0;
        for (POSITION pos = other.GetHeadPosition(); pos;) {
            H h = other.GetNext(pos);
            if (IsValidHandle(h) && !FindPosition(h, nullptr, nullptr))
                this->AddTail(h);
        }
        return static_cast<int>(this->GetCount());
    }

    int AppendIf(const THandleList& other, Filter filter, int32_t arg)
    {
        if (other.GetCount() < 1)
            return 0;
        for (POSITION pos = other.GetHeadPosition(); pos;) {
            H h = other.GetNext(pos);
            if (IsValidHandle(h) && filter(h, arg))
                this->AddTail(h);
        }
        return static_cast<int>(this->GetCount());
    }

    int SelectFrom(const THandleList& other, Filter filter, int32_t arg)
    {
        this->RemoveAll();
        return AppendIf(other, filter, arg);
    }

    H GetValidAt(const int& index) const
    {
        if (this->GetCount() < 1 || index < 0 || index >= static_cast<int>(this->GetCount()))
            return H();
        POSITION pos = this->FindIndex(index);
        if (!pos)
            return H();
        H h = this->GetAt(pos);
        return IsValidHandle(h) ? h : H();
    }
    H At(const int& index) const { return GetValidAt(index); }
    H AtIndex(const int& index) const { return GetValidAt(index); }

    // Stable: equal keys keep their list order in both directions. Each key is
    // computed once.
    int Sort(Key key, int32_t arg, int direction)
    {
        const int count = static_cast<int>(this->GetCount());
        if (count < 2)
            return 1;
        int32_t* keys = new (std::nothrow) int32_t[static_cast<size_t>(count)];
        if (!keys)
            return 0;
        H* handles = new (std::nothrow) H[static_cast<size_t>(count)];
        if (!handles) {
            delete[] keys;
            return 0;
        }
        int i = 0;
        for (POSITION pos = this->GetHeadPosition(); pos; ++i) {
            handles[i] = this->GetNext(pos);
            keys[i] = key(handles[i], arg);
        }
        for (i = 1; i < count; ++i) {
            for (int j = i; j > 0; --j) {
                const bool move = direction == 1 ? keys[j] > keys[j - 1] : keys[j] < keys[j - 1];
                if (!move)
                    break;
                const int32_t k = keys[j];
                keys[j] = keys[j - 1];
                keys[j - 1] = k;
                const H h = handles[j];
                handles[j] = handles[j - 1];
                handles[j - 1] = h;
            }
        }
        this->RemoveAll();
        for (i = 0; i < count; ++i)
            this->AddTail(handles[i]);
        delete[] handles;
        delete[] keys;
        return 1;
    }

    // Draws 2 x count x passes values of the game's generator, so a shuffle is
    // reproducible from the seed.
    void Shuffle(int passes)
    {
        const int count = static_cast<int>(this->GetCount());
        if (count <= 1)
            return;
        H* handles = new (std::nothrow) H[static_cast<size_t>(count)];
        if (!handles)
            return;
        int i = 0;
        for (POSITION pos = this->GetHeadPosition(); pos; ++i)
            handles[i] = this->GetNext(pos);
        for (int r = 0; r < passes; ++r) {
            for (int n = 0; n < count; ++n) {
                const int a = RandomBelowForLists(count);
                const int b = RandomBelowForLists(count);
                const H h = handles[a];
                handles[a] = handles[b];
                handles[b] = h;
            }
        }
        this->RemoveAll();
        for (i = 0; i < count; ++i)
            this->AddTail(handles[i]);
        delete[] handles;
    }
};

// The kinds' list bases: the class library's list of the handle, with its node
// block size.
#define VK_LIST_BASE(NAME, H)                                   \
    class NAME : public CList<H, H> {                           \
    public:                                                     \
        explicit NAME(int blockSize) : CList<H, H>(blockSize) {} \
    };
VK_LIST_BASE(CBushouListBase, CBushouHandle)
VK_LIST_BASE(CHimeListBase, CHimeHandle)
VK_LIST_BASE(CDaimyouListBase, CDaimyouHandle)
VK_LIST_BASE(CShiroListBase, CShiroHandle)
VK_LIST_BASE(CCountryListBase, CCountryHandle)
VK_LIST_BASE(CKaniListBase, CKaniHandle)
VK_LIST_BASE(CItemListBase, CItemHandle)
VK_LIST_BASE(CYakushokuListBase, CYakushokuHandle)
#undef VK_LIST_BASE

class CBushouList : public THandleList<CBushouListBase, CBushouHandle, 0, 930> {
public:
    using THandleList::Filter;
    using THandleList::Key;
    using THandleList::CollectAll;
    using THandleList::CollectIf;
    using THandleList::FindPosition;
    using THandleList::RemoveHandle;
    using THandleList::Copy;
    using THandleList::Assign;
    using THandleList::Subtract;
    using THandleList::SubtractList;
    using THandleList::Union;
    using THandleList::AppendIf;
    using THandleList::SelectFrom;
    using THandleList::GetValidAt;
    using THandleList::At;
    using THandleList::AtIndex;
    using THandleList::Sort;
    using THandleList::Shuffle;
};

class CHimeList : public THandleList<CHimeListBase, CHimeHandle, 0, 63> {
public:
    using THandleList::Filter;
    using THandleList::CollectAll;
    using THandleList::CollectIf;
    using THandleList::FindPosition;
    using THandleList::Copy;
    using THandleList::Assign;
    using THandleList::GetValidAt;
    using THandleList::At;
    using THandleList::AtIndex;
};

class CDaimyouList : public THandleList<CDaimyouListBase, CDaimyouHandle, 0, 63> {
public:
    using THandleList::Filter;
    using THandleList::Key;
    using THandleList::CollectAll;
    using THandleList::CollectIf;
    using THandleList::FindPosition;
    using THandleList::RemoveHandle;
    using THandleList::Copy;
    using THandleList::Assign;
    using THandleList::AppendIf;
    using THandleList::SelectFrom;
    using THandleList::GetValidAt;
    using THandleList::At;
    using THandleList::AtIndex;
    using THandleList::Sort;
    using THandleList::Shuffle;
};

class CShiroList : public THandleList<CShiroListBase, CShiroHandle, 0, 319> {
public:
    using THandleList::Filter;
    using THandleList::Key;
    using THandleList::CollectAll;
    using THandleList::CollectIf;
    using THandleList::FindPosition;
    using THandleList::RemoveHandle;
    using THandleList::Copy;
    using THandleList::Assign;
    using THandleList::Subtract;
    using THandleList::SubtractList;
    using THandleList::Union;
    using THandleList::AppendIf;
    using THandleList::GetValidAt;
    using THandleList::At;
    using THandleList::AtIndex;
    using THandleList::Sort;
    using THandleList::Shuffle;
};

class CCountryList : public THandleList<CCountryListBase, CCountryHandle, 0, 63> {
public:
    using THandleList::Filter;
    using THandleList::CollectAll;
    using THandleList::CollectIf;
    using THandleList::FindPosition;
    using THandleList::Copy;
    using THandleList::Assign;
    using THandleList::GetValidAt;
    using THandleList::At;
    using THandleList::AtIndex;
    using THandleList::Shuffle;
};

class CKaniList : public THandleList<CKaniListBase, CKaniHandle, 0, 249> {
public:
    using THandleList::Filter;
    using THandleList::Key;
    using THandleList::CollectAll;
    using THandleList::CollectIf;
    using THandleList::FindPosition;
    using THandleList::RemoveHandle;
    using THandleList::Copy;
    using THandleList::Assign;
    using THandleList::GetValidAt;
    using THandleList::At;
    using THandleList::AtIndex;
    using THandleList::Sort;
};

class CItemList : public THandleList<CItemListBase, CItemHandle, 0, 349> {
public:
    using THandleList::Filter;
    using THandleList::Key;
    using THandleList::CollectAll;
    using THandleList::CollectIf;
    using THandleList::FindPosition;
    using THandleList::Copy;
    using THandleList::Assign;
    using THandleList::GetValidAt;
    using THandleList::At;
    using THandleList::AtIndex;
    using THandleList::Sort;
};

class CYakushokuList : public THandleList<CYakushokuListBase, CYakushokuHandle, 0, 58> {
public:
    using THandleList::Filter;
    using THandleList::CollectAll;
    using THandleList::CollectIf;
    using THandleList::FindPosition;
    using THandleList::Copy;
    using THandleList::Assign;
    using THandleList::GetValidAt;
    using THandleList::At;
    using THandleList::AtIndex;
};

// Filters and keys of the general lists.
// The argument packs a daimyo id in bits 0-15 (0xFFFF: no test) and a castle id
// in bits 16-30 (0x7FFF: no test); -1 tests nothing.
int FilterBushouByHouseAndCastle(CBushouHandle general, int32_t packed);
int FilterBushouByFather(CBushouHandle general, int32_t fatherId);
int FilterBushouByStatus(CBushouHandle general, int32_t status);
int32_t BushouAttrSortKey(CBushouHandle general, int32_t attribute);

// Battle units by address; the template's own operations only.
class CWarButaiPtrList : public CList<CWarButai*, CWarButai*> {
public:
    CWarButaiPtrList() : CList<CWarButai*, CWarButai*>(10) {}
};
