/*
 * Searches and joins the battle lists, and lets the player pick a unit by showing the sink its
 * general's id.
 */
#include "battle/model/WarButaiList.h"

#include "battle/model/WarButai.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <vector>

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

CWarButai* ChooseButaiThroughSink(const CWarButaiPtrList& candidates)
{
    std::vector<int> ids;
    for (POSITION pos = candidates.GetHeadPosition(); pos;) {
        const CBushouHandle g = candidates.GetNext(pos)->GetBushou();
        // Every candidate gets an entry, -1 without a valid general, so positions in ids match
        // positions in the list and the sink's answer can index the candidates directly.
        ids.push_back(IsValidBushou(g) ? static_cast<int>(g->GetId()) : -1);
    }
    if (ids.empty())
        return nullptr;
    return GetButaiAtIndex(candidates, GetUiSink().ChooseWarButai(ids.data(), static_cast<int>(ids.size())));
}
