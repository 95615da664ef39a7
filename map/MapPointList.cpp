/*
 * Filters, intersects and sorts lists of cells through callbacks that take a point and one 32-bit
 * value. The distance methods pack a centre and a limit into that value, and the callbacks at the
 * end unpack it. Methods that empty this list before reading a source need that source to be a
 * different list, so some callers pass a copy.
 */
#include "map/MapPointList.h"

#include <new>

int CMapPointList::Release()
{
    const int left = --m_nRefs;
    if (left == 0)
        delete this;
    return left;
}

void CMapPointList::CopyFrom(const CMapPointList& other)
{
    // Without this test the list would be emptied before it is read.
    if (&other == this)
        return;
    RemoveAll();
    for (POSITION pos = other.GetHeadPosition(); pos;)
        AddTail(other.GetNext(pos));
}

void CMapPointList::CopyFrom(const CMapPointList* other)
{
    if (other)
        CopyFrom(*other);
    else
        RemoveAll();
}

int CMapPointList::Contains(const CMapPoint& point) const
{
    return Find(point) != nullptr;
}

int CMapPointList::RemovePoint(const CMapPoint& point)
{
    POSITION pos = Find(point);
    if (!pos)
        return 0;
    RemoveAt(pos);
    return 1;
}

// The source must be another list: without append it would be emptied here, and with append the
// walk would meet the points it adds. The filter must not be null.
int CMapPointList::Filter(const CMapPointList& source, CMapPointList::Predicate filter, int32_t value, int append)
{
    if (!append)
        RemoveAll();
    if (source.IsEmpty())
        return 0;
    for (POSITION pos = source.GetHeadPosition(); pos;) {
        const CMapPoint& p = source.GetNext(pos);
        if (p.IsValid() && filter(p, value))
            AddTail(p);
    }
    return GetCount();
}

int CMapPointList::FilterAndSort(const CMapPointList& source, CMapPointList::Predicate filter, Key key, int32_t value,
                                 int order, int append)
{
    if (!filter)
        return 0;
    int count;
    if (&source == this) {
        // The copy keeps the points readable while this list is emptied or extended.
        CMapPointList copy(GetCount() > 10 ? GetCount() : 10);
        copy.CopyFrom(*this);
        count = Filter(copy, filter, value, append);
    } else {
        count = Filter(source, filter, value, append);
    }
    if (GetCount() > 1 && key)
        SortByKey(key, value, order);
    return count;
}

int CMapPointList::Intersect(const CMapPointList& source, const CMapPointList& other)
{
    RemoveAll();
    for (POSITION pos = source.GetHeadPosition(); pos;) {
        const CMapPoint& p = source.GetNext(pos);
        if (other.Contains(p))
            AddTail(p);
    }
    return GetCount();
}

int CMapPointList::Intersect(const CMapPointList& other)
{
    // The other overload empties this list first, so the lookup needs a copy of its points.
    CMapPointList copy(50);
    copy.CopyFrom(*this);
    return Intersect(other, copy);
}

int CMapPointList::SortByKey(Key key, int32_t value, int order)
{
    if (!key || (order != 0 && order != 1))
        return 0;
    const int count = GetCount();
    if (count < 2)
        return 1;
    CMapPointKeyArray entries;
    try {
        entries.SetSize(count);
    } catch (...) {
        return 0;
    }
    int i = 0;
    for (POSITION pos = GetHeadPosition(); pos; ++i) {
        entries[i].point = GetNext(pos);
        entries[i].key = key(entries[i].point, value);
    }
    for (i = 1; i < count; ++i) {
        for (int j = i; j > 0; --j) {
            // Only a strictly larger or smaller key moves forward, which keeps equal keys in their
            // old order.
            const bool move = order == 1 ? entries[j].key > entries[j - 1].key : entries[j].key < entries[j - 1].key;
            if (!move)
                break;
            const SMapPointKey e = entries[j];
            entries[j] = entries[j - 1];
            entries[j - 1] = e;
        }
    }
    // The points are written into the existing nodes, and only now, so a failed allocation above
    // leaves the list as it was.
    i = 0;
    for (POSITION pos = GetHeadPosition(); pos; ++i)
        GetNext(pos) = entries[i].point;
    return 1;
}

int CMapPointList::CollectWithinDistance(const CMapPointList& source, const CMapPoint& centre, int distance,
                                         int append)
{
    return Filter(source, FilterWithinDistance, PackDistanceParam(centre, distance), append);
}

int CMapPointList::SortByDistance(const CMapPoint& centre, int order)
{
    // The key ignores the distance; 1 is the least value that does not turn the parameter into -1.
    return SortByKey(DistanceKey, PackDistanceParam(centre, 1), order);
}

// A valid index is at most 33999 and fits its 16 bits. Centre (2, 5) with distance 3 has index 345
// and gives 3 * 65536 + 345 = 196953.
int32_t PackDistanceParam(const CMapPoint& centre, int distance)
{
    if (!centre.IsValid() || distance < 1)
        return -1;
    return static_cast<int32_t>((static_cast<uint32_t>(distance) << 16) | static_cast<uint32_t>(centre.GetIndex()));
}

namespace {
CMapPoint CentreOf(int32_t packed)
{
    CMapPoint centre;
    centre.FromIndex(static_cast<int>(static_cast<uint32_t>(packed) & 0xFFFF));
    return centre;
}
} // namespace

int FilterWithinDistance(const CMapPoint& point, int32_t packed)
{
    // The unsigned shift keeps distances from 32768 up positive and reads -1 as 65535, more than
    // the distance from any map cell to the centre unpacked from it.
    const int distance = static_cast<int>(static_cast<uint32_t>(packed) >> 16);
    return point.Distance(CentreOf(packed)) <= distance;
}

int32_t DistanceKey(const CMapPoint& point, int32_t packed)
{
    return point.Distance(CentreOf(packed));
}
