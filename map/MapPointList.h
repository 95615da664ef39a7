#pragma once
// A route or set of cells: a list of map points shared by reference count.
// The count is 0 after construction; holders raise and lower it, and the list
// deletes itself when a holder lowers it to 0.

#include "map/MapPoint.h"
#include "platform/core/Array.h"
#include "platform/core/List.h"

#include <cstdint>

// A point and its sort key; a new entry is (-1, -1) with key -1.
struct SMapPointKey {
    CMapPoint point;
    int32_t key = -1;
};

class CMapPointKeyArray : public CArray<SMapPointKey, const SMapPointKey&> {};

class CMapPointList : public CList<CMapPoint, const CMapPoint&> {
public:
    typedef int (*Predicate)(const CMapPoint& point, int32_t value);
    typedef int32_t (*Key)(const CMapPoint& point, int32_t value);

    explicit CMapPointList(int blockSize = 10) : CList<CMapPoint, const CMapPoint&>(blockSize) {}

    int AddRef() { return ++m_nRefs; }
    // Deletes the list (allocated with new) when the count comes down to 0.
    int Release();
    int GetRefCount() const { return m_nRefs; }

    void CopyFrom(const CMapPointList& other);
    // A null list only empties this one.
    void CopyFrom(const CMapPointList* other);
    int Contains(const CMapPoint& point) const;
    // The first occurrence; 1 when there was one.
    int RemovePoint(const CMapPoint& point);

    // Appends the valid source points that pass, after emptying this list unless
    // `append`; 0 for an empty source, else this list's count.
    int Filter(const CMapPointList& source, Predicate filter, int32_t value, int append);
    // The same, then sorted by the key (order 1 larger keys first); 0 without a filter.
    int FilterAndSort(const CMapPointList& source, Predicate filter, Key key, int32_t value, int order, int append);
    // The source's points that the other list holds, in source order.
    int Intersect(const CMapPointList& source, const CMapPointList& other);
    // The other list's points that this list holds, in the other list's order.
    int Intersect(const CMapPointList& other);
    // Stable: order 1 puts larger keys first, 0 smaller; 0 without a key, for
    // any other order, or when the keys cannot be computed (the list stays).
    int SortByKey(Key key, int32_t value, int order);

    // Filters and sorts around a centre cell.
    int CollectWithinDistance(const CMapPointList& source, const CMapPoint& centre, int distance, int append);
    int SortByDistance(const CMapPoint& centre, int order);

private:
    int m_nRefs = 0;
};

// The argument of the distance filters: the distance in bits 16-31 and the
// centre's cell index in bits 0-15; all ones for an invalid centre or a
// distance below 1, which lets every cell through.
int32_t PackDistanceParam(const CMapPoint& centre, int distance);
int FilterWithinDistance(const CMapPoint& point, int32_t packed);
int32_t DistanceKey(const CMapPoint& point, int32_t packed);
