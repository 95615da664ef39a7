#include "battle/model/WarButaiList.h"

bool CWarButaiList::Contains(const CWarButai* unit) const
{
    for (POSITION pos = GetHeadPosition(); pos;)
        if (GetNext(pos).IsPointer(unit))
            return true;
    return false;
}

void CWarPointList::AddList(const CWarPointList& other)
{
    for (POSITION pos = other.GetHeadPosition(); pos;)
        AddTail(other.GetNext(pos));
}
