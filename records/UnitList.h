#pragma once
// Lists of unit handles, one class per handle kind, filled from the world's
// unit list. The world's list keeps corps units at its head and all other units
// behind them, so the corps list walks from the head and the domestic-work list
// from the tail, each stopping at the first valid unit of another kind. Lists
// hold handles only and are used within one operation; invalid units are
// skipped.

#include "world/HandleLists.h"

#include <cstdint>

class CWorld;

VK_LIST_BASE(CUnitListBase, CUnitHandle)
VK_LIST_BASE(CGundanUnitListBase, CGundanUnitHandle)
VK_LIST_BASE(CNaiseiUnitListBase, CNaiseiUnitHandle)

// Which units of the world's list a list accepts, and how it walks.
enum EUnitWalk { UnitWalkAll, UnitWalkCorps, UnitWalkNaisei };

template <class Base, class H, EUnitWalk Walk>
class TUnitList : public Base {
public:
    typedef int (*Filter)(H handle, int32_t arg);
    typedef int32_t (*Key)(H handle, int32_t arg);
    typedef int (*Compare)(H a, H b, int32_t arg);

    TUnitList() : Base(10), m_world(nullptr) {}
    explicit TUnitList(CWorld* world) : Base(10), m_world(world) {}
    TUnitList(int blockSize, CWorld* world) : Base(blockSize), m_world(world) {}
    explicit TUnitList(int blockSize) : Base(blockSize), m_world(nullptr) {}
    TUnitList(const TUnitList& other) : Base(10), m_world(other.m_world) { Copy(other); }
    TUnitList& operator=(const TUnitList& other)
    {
        if (&other != this)
            Copy(other);
        return *this;
    }
    ~TUnitList() { this->RemoveAll(); }

    int CollectAll() { return CollectIf(nullptr, 0); }
    int CollectIf(Filter filter, int32_t arg)
    {
        this->RemoveAll();
        return AppendIf(filter, arg);
    }
    // Appends the accepted units of the world's list, in walk order.
    int AppendIf(Filter filter, int32_t arg);
    int CollectIfFrom(const TUnitList& source, Filter filter, int32_t arg)
    {
        this->RemoveAll();
        return AppendIfFrom(source, filter, arg);
    }
    int AppendIfFrom(const TUnitList& source, Filter filter, int32_t arg)
    {
        if (source.GetCount() < 1)
            return 0;
        for (POSITION pos = source.GetHeadPosition(); pos;) {
            H h = source.GetNext(pos);
            if (IsValidHandle(h) && (!filter || filter(h, arg)))
                this->AddTail(h);
        }
        return static_cast<int>(this->GetCount());
    }
    // Collects from the source (the world when none), then sorts by the key.
    int Select(Filter filter, Key key, int32_t arg, int descending, const TUnitList* source, int append)
    {
        int n;
        if (source == this) {
            if (this->GetCount() < 1)
                return 0;
            const int count = static_cast<int>(this->GetCount());
            TUnitList copy(count > 10 ? count : 10);
            copy.Copy(*this);
            n = append ? AppendIfFrom(copy, filter, arg) : CollectIfFrom(copy, filter, arg);
        } else if (source) {
            n = append ? AppendIfFrom(*source, filter, arg) : CollectIfFrom(*source, filter, arg);
        } else {
            n = append ? AppendIf(filter, arg) : CollectIf(filter, arg);
        }
        if (n > 1 && key)
            SortByKey(key, arg, descending);
        return n;
    }
    // Stable insertion sorts; 0 when the work arrays cannot be had.
    int SortByKey(Key key, int32_t arg, int descending)
    {
        return SortWith([&](const H* h, const int32_t* k, int j) {
            (void)h;
            return descending == 1 ? k[j - 1] >= k[j] : k[j] >= k[j - 1];
        }, key, arg);
    }
    int Sort(Key key, int32_t arg, int descending) { return SortByKey(key, arg, descending); }
    int SortByCompare(Compare compare, int32_t arg, int descending)
    {
        return SortWith([&](const H* h, const int32_t*, int j) {
            const int c = compare(h[j - 1], h[j], arg);
            return descending == 1 ? c >= 0 : c <= 0;
        }, nullptr, arg);
    }
    // n times two elements drawn by the game's generator change places.
    void Shuffle(const int& n);
    POSITION FindPosition(H unit, POSITION start = nullptr, int* index = nullptr) const
    {
        if (unit.IsEqual(H()))
            return nullptr;
        return Find(unit, start, index);
    }
    // The node holding the unit, the null unit too (the world's own list never
    // holds it).
    POSITION Find(H unit, POSITION start = nullptr, int* index = nullptr) const
    {
        POSITION pos = start ? start : this->GetHeadPosition();
        int n = 0;
        while (pos) {
            POSITION here = pos;
            if (this->GetNext(pos).IsEqual(unit)) {
                if (index)
                    *index = n;
                return here;
            }
            ++n;
        }
        return nullptr;
    }
    int Remove(H unit)
    {
        POSITION pos = FindPosition(unit);
        if (!pos)
            return 0;
        this->RemoveAt(pos);
        return 1;
    }
    int RemoveHandle(H unit) { return Remove(unit); }
    H GetValidAt(int index) const
    {
        if (index < 0 || index >= static_cast<int>(this->GetCount()))
            return H();
        H h = this->GetAt(this->FindIndex(index));
        return IsValidHandle(h) ? h : H();
    }
    int Copy(const TUnitList& source)
    {
        this->RemoveAll();
        return AppendIfFrom(source, nullptr, 0);
    }

private:
    CWorld* World();
    template <class Stop>
    int SortWith(Stop stop, Key key, int32_t arg)
    {
        const int n = static_cast<int>(this->GetCount());
        if (n < 2)
            return 1;
        H* h = new (std::nothrow) H[static_cast<size_t>(n)];
        int32_t* k = key ? new (std::nothrow) int32_t[static_cast<size_t>(n)] : nullptr;
        if (!h || (key && !k)) {
            delete[] h;
            delete[] k;
            return 0;
        }
        int i = 0;
        for (POSITION pos = this->GetHeadPosition(); pos; ++i) {
            h[i] = this->GetNext(pos);
            if (k)
                k[i] = key(h[i], arg);
        }
        for (i = 1; i < n; ++i) {
            for (int j = i; j > 0 && !stop(h, k, j); --j) {
                const H t = h[j];
                h[j] = h[j - 1];
                h[j - 1] = t;
                if (k) {
                    const int32_t kt = k[j];
                    k[j] = k[j - 1];
                    k[j - 1] = kt;
                }
            }
        }
        this->RemoveAll();
        for (i = 0; i < n; ++i)
            this->AddTail(h[i]);
        delete[] h;
        delete[] k;
        return 1;
    }

    CWorld* m_world;
};

class CUnitList : public TUnitList<CUnitListBase, CUnitHandle, UnitWalkAll> {
public:
    using TUnitList::TUnitList;
};
class CGundanUnitList : public TUnitList<CGundanUnitListBase, CGundanUnitHandle, UnitWalkCorps> {
public:
    using TUnitList::TUnitList;
};
class CNaiseiUnitList : public TUnitList<CNaiseiUnitListBase, CNaiseiUnitHandle, UnitWalkNaisei> {
public:
    using TUnitList::TUnitList;
};

// Accepts a unit standing in the province of the given id.
int FilterUnitInCountry(CUnitHandle unit, int32_t country);
int FilterUnitInCountry(CGundanUnitHandle unit, int32_t country);
