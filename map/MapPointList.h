#pragma once
// A route or set of cells: a list of map points shared by reference count.
// The count is 0 after construction; holders raise and lower it, and the list
// deletes itself when a holder lowers it to 0.

#include "map/MapPoint.h"
#include "platform/core/List.h"

class CMapPointList : public CList<CMapPoint, const CMapPoint&> {
public:
    explicit CMapPointList(int blockSize = 10) : CList<CMapPoint, const CMapPoint&>(blockSize) {}

    int AddRef() { return ++m_nRefs; }
    // Deletes the list (allocated with new) when the count comes down to 0.
    int Release();
    int GetRefCount() const { return m_nRefs; }

    void CopyFrom(const CMapPointList& other);

private:
    int m_nRefs = 0;
};
