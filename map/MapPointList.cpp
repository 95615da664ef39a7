#include "map/MapPointList.h"

int CMapPointList::Release()
{
    const int left = --m_nRefs;
    if (left == 0)
        delete this;
    return left;
}

void CMapPointList::CopyFrom(const CMapPointList& other)
{
    if (&other == this)
        return;
    RemoveAll();
    for (POSITION pos = other.GetHeadPosition(); pos;)
        AddTail(other.GetNext(pos));
}
