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

// The operations a list class offers beyond the class library's own; Copy and
// Assign come with every list.
enum : unsigned {
    kListCollect = 0x001,    // CollectAll, CollectIf
    kListFind = 0x002,       // FindPosition
    kListRemove = 0x004,     // RemoveHandle
    kListSubtract = 0x008,   // Subtract, SubtractList
    kListUnion = 0x010,      // Union
    kListAppendIf = 0x020,   // AppendIf
    kListSelectFrom = 0x040, // SelectFrom
    kListIndex = 0x080,      // GetValidAt, At, AtIndex
    kListSort = 0x100,       // Sort
    kListShuffle = 0x200,    // Shuffle
};

// The operations every handle list shares. Base is the kind's list base (the
// class library's CList of the handle); ids First..Last are the ids that the
// collecting operations visit; Ops says which operations the kind offers, and
// calling one it does not offer does not compile.
template <class Base, class H, int First, int Last, unsigned Ops>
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

    int CollectAll()
    {
        static_assert(Ops & kListCollect, "this list does not collect by id");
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
        static_assert(Ops & kListCollect, "this list does not collect by id");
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
        static_assert(Ops & kListFind, "this list offers no FindPosition");
        return Locate(h, start, index);
    }

    int RemoveHandle(H h)
    {
        static_assert(Ops & kListRemove, "this list offers no RemoveHandle");
        POSITION pos = Locate(h, nullptr, nullptr);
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
        static_assert(Ops & kListSubtract, "this list offers no Subtract");
        if (other.GetCount() < 1)
            return 0;
        for (POSITION pos = other.GetHeadPosition(); pos;) {
            H h = other.GetNext(pos);
            if (!IsValidHandle(h))
                continue;
            POSITION found = Locate(h, nullptr, nullptr);
            if (found)
                this->RemoveAt(found);
        }
        return static_cast<int>(this->GetCount());
    }

    int SubtractList(const THandleList& other) { return Subtract(other); }

    int Union(const THandleList& other)
    {
        static_assert(Ops & kListUnion, "this list offers no Union");
        if (other.GetCount() < 1)
            return 0;
        for (POSITION pos = other.GetHeadPosition(); pos;) {
            H h = other.GetNext(pos);
            if (IsValidHandle(h) && !Locate(h, nullptr, nullptr))
                this->AddTail(h);
        }
        return static_cast<int>(this->GetCount());
    }

    // The other list's valid elements this one does not hold yet, in order.
    int AppendUnique(const THandleList& other) { return Union(other); }

    int AppendIf(const THandleList& other, Filter filter, int32_t arg)
    {
        static_assert(Ops & kListAppendIf, "this list offers no AppendIf");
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
        static_assert(Ops & kListSelectFrom, "this list offers no SelectFrom");
        this->RemoveAll();
        return AppendIf(other, filter, arg);
    }

    H GetValidAt(const int& index) const
    {
        static_assert(Ops & kListIndex, "this list offers no GetValidAt");
        if (this->GetCount() < 1 || index < 0 || index >= static_cast<int>(this->GetCount()))
            return H();
        POSITION pos = this->FindIndex(index);
        if (!pos)
            return H();
        H h = this->GetAt(pos);
        return IsValidHandle(h) ? h : H();
    }
    H At(const int& index) const { return GetValidAt(index); }
    H GetAtIndex(const int& index) const { return GetValidAt(index); }
    H AtIndex(const int& index) const { return GetValidAt(index); }

    // Stable: equal keys keep their list order in both directions. Each key is
    // computed once.
    int Sort(Key key, int32_t arg, int direction)
    {
        static_assert(Ops & kListSort, "this list offers no Sort");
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
        static_assert(Ops & kListShuffle, "this list offers no Shuffle");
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

private:
    // The null record is never found, even when the list holds it; the index
    // counts from the start position.
    POSITION Locate(H h, POSITION start, int* index) const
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
};

// The kinds' list bases: the class library's list of the handle, with its node
// block size. The unit lists make theirs the same way.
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

// The list classes, each with the operations its kind offers.
class CBushouList
    : public THandleList<CBushouListBase, CBushouHandle, 0, 930,
                         kListCollect | kListFind | kListRemove | kListSubtract | kListUnion | kListAppendIf
                             | kListSelectFrom | kListIndex | kListSort | kListShuffle> {};
class CHimeList : public THandleList<CHimeListBase, CHimeHandle, 0, 63, kListCollect | kListFind | kListIndex> {};
class CDaimyouList
    : public THandleList<CDaimyouListBase, CDaimyouHandle, 0, 63,
                         kListCollect | kListFind | kListRemove | kListAppendIf | kListSelectFrom | kListIndex
                             | kListSort | kListShuffle> {
public:
    // Filters and a key of the clan lists (records/DaimyouList.cpp); a clan
    // argument is the clan's id.
    static int IsOtherLiving(CDaimyouHandle d, int32_t daimyouId);
    static int IsAllyOf(CDaimyouHandle d, int32_t clanId);
    static int IsMarriedTo(CDaimyouHandle d, int32_t clanId);
    static int IsHelperOf(CDaimyouHandle d, int32_t clanId);
    // Low 16 bits a clan id, high 16 bits a threshold of that clan's friendship.
    static int IsFriendOf(CDaimyouHandle d, int32_t packed);
    static int IsComputer(CDaimyouHandle d, int32_t);
    static int IsPlayerClan(CDaimyouHandle d, int32_t);
    // Keeps nothing: caches (non-zero) or clears (0) each clan's prestige.
    static int RefreshPrestige(CDaimyouHandle d, int32_t cache);
    static int32_t AttrKey(CDaimyouHandle d, int32_t column);
};
class CShiroList
    : public THandleList<CShiroListBase, CShiroHandle, 0, 319,
                         kListCollect | kListFind | kListRemove | kListSubtract | kListUnion | kListAppendIf
                             | kListIndex | kListSort | kListShuffle> {};
class CCountryList
    : public THandleList<CCountryListBase, CCountryHandle, 0, 63, kListCollect | kListFind | kListIndex | kListShuffle> {
};
class CKaniList
    : public THandleList<CKaniListBase, CKaniHandle, 0, 249,
                         kListCollect | kListFind | kListRemove | kListIndex | kListSort> {};
class CItemList
    : public THandleList<CItemListBase, CItemHandle, 0, 349, kListCollect | kListFind | kListIndex | kListSort> {};
class CYakushokuList
    : public THandleList<CYakushokuListBase, CYakushokuHandle, 0, 58, kListCollect | kListFind | kListIndex> {};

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
