/*
 * Passes life event messages and map moves to the UI sink, each only while a world is open, and
 * empties an uprising unit of its members.
 */
#include "world/LifeMessages.h"

#include "records/Unit.h"
#include "runtime/UiSink.h"
#include "world/HandleLists.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

int HasGameDocument() { return GetCurrentWorld() != nullptr; }

void ShowPlainMessage(uint32_t id, const char* text)
{
    if (HasGameDocument())
        GetUiSink().ShowGameMessage(id, text, -1, -1);
}

void ShowFaceMessage(uint32_t id, CBushouHandle speaker, const char* text)
{
    // A speaker who is not valid is sent as -1 in place of his id.
    if (HasGameDocument())
        GetUiSink().ShowGameMessage(id, text, 58, IsValidBushou(speaker) ? speaker->GetId() : -1);
}

void CenterOnUnit(CUnitHandle unit)
{
    const CMapPoint at = unit->GetPosition();
    if (HasGameDocument() && at.IsValid())
        GetUiSink().CenterMapOn(at.x, at.y);
}

void DisbandUprising(CUnitHandle unit)
{
    // Members are gathered in a local list first, so removing them from the unit does not disturb
    // the walk.
    CBushouList members;
    unit->GetMembers(members);
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle m = members.GetNext(pos);
        unit->RemoveMember(m);
        m->Clear();
    }
}
