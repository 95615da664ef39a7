#include "records/Unit.h"

#include "map/MapCell.h"
#include "records/Shiro.h"
#include "runtime/DataObject.h"
#include "world/Bushou.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"
#include "world/World.h"
#include "runtime/UiSink.h"

CUnit::CUnit() : m_work(0), m_picture(-1), m_id(0xFFFF), m_direction(0)
{
    Clear();
}

void CUnit::Clear()
{
    m_direction = 0;
    m_nextInCastle = NullUnitHandle;
    m_position.InitXY(-1, -1);
    m_members.Clear(0);
    m_work = 0;
    m_picture = -1;
}

bool CUnit::IsValid() const
{
    if (this == &NullUnit || m_id == 0xFFFF || !CDataObject::IsValid())
        return FALSE;
    if (IsRecordLoading())
        return TRUE;
    return IsValidBushou(GetCommander());
}

const char* CUnit::GetAttrText(int) const
{
    CString& text = GetAttrTextBuffer();
    text.Empty();
    return text;
}

CCountryHandle CUnit::GetCountry() const
{
    CWorld* world = GetCurrentWorld();
    if (!world || !m_position.IsValid())
        return NullCountryHandle;
    CMapCellHandle cell;
    world->GetMapCell(m_position, cell);
    return IsValidMapCell(cell) ? cell->GetCountry() : NullCountryHandle;
}

void CUnit::SetNextInCastle(CUnitHandle next)
{
    m_nextInCastle = next.IsPointer(this) ? NullUnitHandle : next;
}

CBushouHandle CUnit::GetCommander() const
{
    CBushouHandle first = m_members.GetFirst();
    return IsValidBushou(first) ? first : NullBushouHandle;
}

const char* CUnit::GetCommanderName() const
{
    CBushouHandle commander = GetCommander();
    return IsValidBushou(commander) ? commander->GetFullName() : "";
}

void CUnit::SetCommander(CBushouHandle general)
{
    if (!IsValidBushou(general))
        return;
    if (HasMember(general) && !m_members.GetFirst().IsEqual(general))
        m_members.Remove(general);
    m_members.LinkFirst(general);
    CBushouList members;
    m_members.CopyTo(members);
    for (POSITION pos = members.GetHeadPosition(); pos;)
        members.GetNext(pos)->SetUnit(CUnitHandle(this));
    m_picture = -1;
}

void CUnit::AddMember(CBushouHandle general)
{
    if (!IsValidBushou(general) || HasMember(general))
        return;
    CShiroHandle castle = general->GetCastle();
    if (IsValidShiro(castle)) {
        castle->RemoveGeneral(general);
        castle->RemoveArrivedGeneral(general);
        castle->RemoveRonin(general);
    }
    CUnitHandle former = general->GetUnit();
    if (IsValidUnit(former) && !former.IsPointer(this))
        former->RemoveMember(general);
    general->SetNextInCastle(NullBushouHandle);
    m_members.Append(general);
    general->SetUnit(CUnitHandle(this));
    m_picture = -1;
}

// Choosing a new commander for a player's unit asks the player; the computer's
// units and a unit with one member left take the next member.
void CUnit::RemoveMember(CBushouHandle general)
{
    if (!HasMember(general))
        return;
    const bool commanded = m_members.GetFirst().IsEqual(general);
    m_members.Remove(general);
    if (general->GetUnit().IsPointer(this))
        general->SetUnit(NullUnitHandle);
    if (commanded && m_members.GetCount() > 0) {
        CBushouHandle next = m_members.GetFirst();
        if (m_members.GetCount() > 1 && general->IsPlayerGeneral()) {
            CBushouList members;
            m_members.CopyTo(members);
            int ids[64];
            int count = 0;
            for (POSITION pos = members.GetHeadPosition(); pos && count < 64;)
                ids[count++] = members.GetNext(pos)->GetId();
            const int pick = GetUiSink().ChooseCommander(ids, count);
            if (pick > 0 && pick < count)
                next = CBushouHandle(ids[pick]);
        }
        SetCommander(next);
    }
    m_picture = -1;
}

CDaimyouHandle CUnit::GetDaimyou() const
{
    CBushouHandle commander = GetCommander();
    return IsValidBushou(commander) ? commander->GetDaimyou() : NullDaimyouHandle;
}

CShiroHandle CUnit::GetShiro() const
{
    CBushouHandle commander = GetCommander();
    return IsValidBushou(commander) ? commander->GetCastle() : NullShiroHandle;
}

const char* CUnit::GetName() const
{
    return GetCommanderName();
}

void CUnit::AssignMembersCastle(CShiroHandle castle)
{
    CBushouList members;
    m_members.CopyTo(members);
    for (POSITION pos = members.GetHeadPosition(); pos;)
        members.GetNext(pos)->SetCastle(castle);
    m_picture = -1;
}

void CUnit::DisbandIntoCastle(CShiroHandle castle, int keepActed)
{
    CBushouList members;
    m_members.CopyTo(members);
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle g = members.GetNext(pos);
        g->SetOrder(0);
        g->SetCastleTarget(NullShiroHandle);
        g->SetCastle(NullShiroHandle);
    }
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle g = members.GetNext(pos);
        m_members.Remove(g);
        g->SetUnit(NullUnitHandle);
        if (IsValidShiro(castle))
            castle->MoveGeneralIn(g, keepActed);
    }
    m_picture = -1;
}

void CUnit::MarkMembersConfused()
{
    CBushouList members;
    m_members.CopyTo(members);
    for (POSITION pos = members.GetHeadPosition(); pos;)
        members.GetNext(pos)->SetUnitConfused();
}
