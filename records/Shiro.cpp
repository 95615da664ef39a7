#include "records/Shiro.h"

#include "map/MapCell.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/RecordBytes.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"
#include "world/World.h"

#include <cstring>

namespace {
const char* const kTitles[7] = {"城", "館", "御坊", "皇宮", "寺院", "鹿砦", "鎮"};
// More members than any castle can hold: a damaged chain cannot hang the walk.
const int kPlacementWalkLimit = 868;
} // namespace

CShiro::CShiro() : m_id(0)
{
    Reset();
}

void CShiro::Reset()
{
    std::memset(m_name, 0, sizeof m_name);
    m_owner = NullDaimyouHandle;
    m_nextCastle = NullShiroHandle;
    m_targetCastle = NullShiroHandle;
    m_position.InitXY(-1, -1);
    m_gold = m_rations = m_horses = m_guns = m_soldiers = m_wounded = 0;
    m_defense = 0;
    m_maxDefense = 80;
    m_eventWord = 0;
    m_flags = 0;
    m_title = 0;
    m_generals.Clear(0);
    m_arrived.Clear(0);
    m_ronin.Clear(0);
    m_units.Clear(0);
    m_policy = 4;
    m_cannonsInUse = 0;
    std::memset(m_planOrder, 255, sizeof m_planOrder);
    m_landNeighbours = 255;
}

bool CShiro::IsValid() const
{
    if (this == &NullShiro || !CDataObject::IsValid())
        return FALSE;
    if (IsRecordLoading())
        return TRUE;
    return m_position.IsValid() && m_name[0] != 0;
}

const char* CShiro::GetAttrText(int) const
{
    CString& text = GetAttrTextBuffer();
    text.Empty();
    return text;
}

void CShiro::SetName(const char* name)
{
    std::memset(m_name, 0, sizeof m_name);
    if (name)
        std::strncpy(m_name, name, sizeof m_name - 1);
}

const char* CShiro::GetTitleName(int title)
{
    return kTitles[title >= 0 && title <= 6 ? title : 0];
}

const char* CShiro::GetFullName() const
{
    CString& text = GetAttrTextBuffer();
    text.Format("%s%s", m_name, GetTitleName(m_title));
    return text;
}

void CShiro::SetPosition(int x, int y)
{
    m_position.InitXY(x >= 0 && x <= 254 ? x : 0, y >= 0 && y <= 254 ? y : 0);
}

void CShiro::SetNextCastle(CShiroHandle next)
{
    m_nextCastle = next.IsPointer(this) ? NullShiroHandle : next;
}

CCountryHandle CShiro::GetCountry() const
{
    return CCountryHandle(m_id / 5);
}

CShiroHandle CShiro::GetMainCastle() const
{
    return CShiroHandle(m_id / 5 * 5);
}

int CShiro::IsPlayerCastle() const
{
    return IsValidDaimyou(m_owner) && m_owner->IsPlayer();
}

// The delegation flag lives on the main castle and covers the province's
// castles of the same owner.
int CShiro::IsDelegated() const
{
    if (IsMainCastle())
        return (m_flags & FlagDelegated) != 0;
    CShiroHandle main = GetMainCastle();
    if (!main.IsEqual(NullShiroHandle) && main->GetOwner().IsEqual(m_owner))
        return (main->GetFlags() & FlagDelegated) != 0;
    return 0;
}

int CShiro::IsEventCastleA() const
{
    CGameStateHandle state(0);
    return m_id == 155 && IsValidGameState(state) && state->TestFlag(10) && state->TestFlag(9);
}

int CShiro::IsEventCastleB() const
{
    CGameStateHandle state(0);
    return m_id == 135 && IsValidGameState(state) && state->TestFlag(18);
}

int CShiro::IsEmpty() const
{
    return !IsValidDaimyou(m_owner) && !HasIndependentLord() && m_generals.GetCount() == 0;
}

CBushouHandle CShiro::GetLord() const
{
    CBushouHandle first = m_generals.GetFirst();
    return m_generals.GetCount() > 0 ? first : NullBushouHandle;
}

int CShiro::HasIndependentLord() const
{
    CBushouHandle lord = GetLord();
    return IsValidBushou(lord) && lord->GetStatus() == BUSHOU_INDEPENDENT;
}

int CShiro::CollectAllGenerals(CBushouList& list)
{
    m_generals.CopyTo(list);
    CBushouList arrived;
    m_arrived.CopyTo(arrived);
    for (POSITION pos = arrived.GetHeadPosition(); pos;) {
        CBushouHandle g = arrived.GetNext(pos);
        if (IsValidBushou(g) && g->IsInClan())
            list.AddTail(g);
    }
    CUnitList units;
    m_units.CopyTo(units);
    for (POSITION pos = units.GetHeadPosition(); pos;) {
        CUnitHandle u = units.GetNext(pos);
        if (!IsValidUnit(u))
            continue;
        CBushouList members;
        u->GetMembers(members);
        for (POSITION mp = members.GetHeadPosition(); mp;) {
            CBushouHandle g = members.GetNext(mp);
            if (g->GetCastle().IsPointer(this))
                list.AddTail(g);
        }
    }
    return static_cast<int>(list.GetCount());
}

int CShiro::GetIdleGenerals(CBushouList& list)
{
    list.RemoveAll();
    CBushouList all;
    m_generals.CopyTo(all);
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CBushouHandle g = all.GetNext(pos);
        if (IsValidBushou(g) && !g->HasActed())
            list.AddTail(g);
    }
    return static_cast<int>(list.GetCount());
}

void CShiro::AddGeneral(CBushouHandle g)
{
    if (!IsValidBushou(g))
        return;
    g->ClearConfusion();
    g->ClearFlag11();
    if (!(g->IsInClan() || g->IsIndependent()) || g->IsCaptainPoolMember()) {
        g->SetCastle(NullShiroHandle);
        return;
    }
    if (HasGeneral(g))
        return;
    // A stale link would drag another chain's tail into this one.
    g->SetNextInCastle(NullBushouHandle);
    int position = 0;
    CBushouHandle m = m_generals.GetFirst();
    for (; IsValidBushou(m) && position < kPlacementWalkLimit; m = m->GetNextInCastle(), ++position) {
        if (g->PrecedesInCastle(m)) {
            if (position == 0)
                m_generals.LinkFirst(g);
            else
                m_generals.InsertAt(position, g);
            return;
        }
    }
    m_generals.Append(g);
}

void CShiro::AddArrivedGeneral(CBushouHandle g)
{
    if (!IsValidBushou(g))
        return;
    g->ClearConfusion();
    g->ClearFlag11();
    if (g->GetOrder() >= 1 && g->GetOrder() <= 17)
        g->SetOrder(0);
    if (!g->IsInClan() || g->IsCaptainPoolMember()) {
        g->SetCastle(NullShiroHandle);
        return;
    }
    if (HasArrivedGeneral(g))
        return;
    g->SetNextInCastle(NullBushouHandle);
    m_arrived.Append(g);
}

void CShiro::AddRonin(CBushouHandle g)
{
    if (!IsValidBushou(g))
        return;
    g->ClearConfusion();
    g->ClearFlag11();
    if (!g->IsRonin() || g->IsCaptainPoolMember()) {
        g->SetCastle(NullShiroHandle);
        return;
    }
    if (HasRonin(g))
        return;
    g->SetNextInCastle(NullBushouHandle);
    m_ronin.Append(g);
}

void CShiro::RemoveGeneral(CBushouHandle g)
{
    if (HasGeneral(g))
        m_generals.Remove(g);
    else
        m_generals.ClearNext(g);
}

void CShiro::RemoveArrivedGeneral(CBushouHandle g)
{
    if (HasArrivedGeneral(g))
        m_arrived.Remove(g);
    else
        m_arrived.ClearNext(g);
}

void CShiro::RemoveRonin(CBushouHandle g)
{
    if (HasRonin(g))
        m_ronin.Remove(g);
    else
        m_ronin.ClearNext(g);
}

// Works on the general's own castle, whatever castle it is called on.
void CShiro::RemoveGeneralFromPlaces(CBushouHandle g)
{
    if (!IsValidBushou(g))
        return;
    CShiroHandle castle = g->GetCastle();
    if (IsValidShiro(castle)) {
        if (castle->HasGeneral(g))
            castle->RemoveGeneral(g);
        else if (castle->HasRonin(g))
            castle->RemoveRonin(g);
        else if (castle->HasArrivedGeneral(g))
            castle->RemoveArrivedGeneral(g);
    }
    CUnitHandle unit = g->GetUnit();
    if (IsValidUnit(unit) && unit->HasMember(g))
        unit->RemoveMember(g);
}

void CShiro::MoveGeneralIn(CBushouHandle g, int keepActed)
{
    g->SetOrder(0);
    g->SetCastleTarget(NullShiroHandle);
    RemoveGeneralFromPlaces(g);
    if (!IsValidBushou(g))
        return;
    if (!keepActed)
        g->SetActed();
    if (g->IsRonin()) {
        AddRonin(g);
        g->SetCastle(CShiroHandle(this));
        return;
    }
    if (!g->IsInClan() && !g->IsIndependent())
        return;
    g->SetCastle(CShiroHandle(this));
    g->ReturnTroopsToCastle(CShiroHandle(this), keepActed);
    AddGeneral(g);
}

void CShiro::AddUnit(CUnitHandle u)
{
    if (!IsValidUnit(u) || HasUnit(u))
        return;
    u->SetNextInCastle(NullUnitHandle);
    m_units.Append(u);
}

void CShiro::RemoveUnit(CUnitHandle u)
{
    if (HasUnit(u))
        m_units.Remove(u);
    else
        m_units.ClearNext(u);
}

void CShiro::TakeInUnit(CUnitHandle u, int keepActed)
{
    if (!IsValidUnit(u))
        return;
    CBushouHandle commander = u->GetCommander();
    if (IsValidBushou(commander))
        commander->SetSoldiers(0);
    RemoveUnit(u);
    u->DisbandIntoCastle(CShiroHandle(this), keepActed);
}

int CShiro::AddStore(uint16_t& store, int n)
{
    const int sum = store + n;
    const int over = sum - StoreCap;
    store = static_cast<uint16_t>(sum < StoreCap ? (sum < 0 ? 0 : sum) : StoreCap);
    return over > 0 ? over : 0;
}

void CShiro::AddSoldiers(int n, int troopType)
{
    const int sum = m_soldiers + n;
    m_soldiers = static_cast<uint16_t>(sum < StoreCap ? (sum < 0 ? 0 : sum) : StoreCap);
    if (troopType == 1 || troopType == 4)
        AddHorses(n);
    if (troopType == 2 || troopType == 4)
        AddGuns(n);
}

int CShiro::AddCannonsInUse(int n)
{
    const int sum = m_cannonsInUse + n;
    m_cannonsInUse = static_cast<uint8_t>(sum < 200 ? (sum < 0 ? 0 : sum) : 200);
    return m_cannonsInUse;
}

namespace {
unsigned IdOf(CBushouHandle g) { return IsValidBushou(g) ? static_cast<unsigned>(g->GetId()) : 0xFFFF; }
} // namespace

int CShiro::LoadRecord(const uint8_t* record)
{
    const unsigned computed = RecordChecksum(record, SavedSize, 26);
    Reset();
    ReadText(record, 0, m_name, NameBytes);
    m_position.InitXY(record[28], record[29]);
    m_gold = static_cast<uint16_t>(ReadU16(record, 30));
    m_rations = static_cast<uint16_t>(ReadU16(record, 32));
    m_horses = static_cast<uint16_t>(ReadU16(record, 34));
    m_guns = static_cast<uint16_t>(ReadU16(record, 36));
    m_soldiers = static_cast<uint16_t>(ReadU16(record, 38));
    m_wounded = static_cast<uint16_t>(ReadU16(record, 40));
    m_title = record[50];
    m_defense = static_cast<uint16_t>(ReadU16(record, 42));
    m_maxDefense = static_cast<uint16_t>(ReadU16(record, 44));
    m_eventWord = static_cast<int16_t>(ReadU16(record, 46));
    m_flags = static_cast<uint16_t>(ReadU16(record, 48));
    m_policy = record[51];
    m_cannonsInUse = record[78];
    std::memcpy(m_planOrder, record + 52, sizeof m_planOrder);
    return computed == ReadU16(record, 26);
}

int CShiro::LoadLinks(const uint8_t* record)
{
    const unsigned owner = record[77];
    CDaimyouHandle d = owner < 64 ? CDaimyouHandle(static_cast<int>(owner)) : NullDaimyouHandle;
    m_owner = IsValidDaimyou(d) ? d : NullDaimyouHandle;
    CShiroHandle next(static_cast<int>(ReadU16(record, 22)));
    SetNextCastle(IsValidShiro(next) ? next : NullShiroHandle);
    CBushouHandle lord(static_cast<int>(ReadU16(record, 14)));
    if (IsValidBushou(lord))
        m_generals.LinkFirst(lord);
    CBushouHandle arrived(static_cast<int>(ReadU16(record, 16)));
    if (IsValidBushou(arrived))
        m_arrived.LinkFirst(arrived);
    CBushouHandle ronin(static_cast<int>(ReadU16(record, 18)));
    if (IsValidBushou(ronin))
        m_ronin.LinkFirst(ronin);
    CUnitHandle unit(static_cast<int>(ReadU16(record, 20)));
    if (IsValidUnit(unit))
        m_units.LinkFirst(unit);
    m_targetCastle = CShiroHandle(static_cast<int>(ReadU16(record, 24)));
    CMapCellHandle cell(m_position);
    if (IsValidMapCell(cell))
        cell->UpdateCastleObject();
    return 1;
}

int CShiro::SaveRecord(uint8_t* record)
{
    std::memset(record, 0, SavedSize);
    WriteText(record, 0, m_name, NameBytes);
    record[77] = static_cast<uint8_t>(IsValidDaimyou(m_owner) ? m_owner->GetId() : 0xFF);
    WriteU16(record, 22, IsValidShiro(m_nextCastle) ? static_cast<unsigned>(m_nextCastle->GetId()) : 0xFFFF);
    record[28] = static_cast<uint8_t>(m_position.x);
    record[29] = static_cast<uint8_t>(m_position.y);
    WriteU16(record, 30, m_gold);
    WriteU16(record, 32, m_rations);
    WriteU16(record, 34, m_horses);
    WriteU16(record, 36, m_guns);
    WriteU16(record, 38, m_soldiers);
    WriteU16(record, 40, m_wounded);
    WriteU16(record, 42, m_defense);
    WriteU16(record, 44, m_maxDefense);
    WriteU16(record, 46, static_cast<uint16_t>(m_eventWord));
    WriteU16(record, 48, m_flags);
    record[50] = m_title;
    record[51] = m_policy;
    std::memcpy(record + 52, m_planOrder, sizeof m_planOrder);
    record[78] = m_cannonsInUse;
    WriteU16(record, 14, IdOf(m_generals.GetFirst()));
    WriteU16(record, 16, IdOf(m_arrived.GetFirst()));
    WriteU16(record, 18, IdOf(m_ronin.GetFirst()));
    CUnitHandle firstUnit = m_units.GetFirst();
    WriteU16(record, 20, IsValidUnit(firstUnit) ? static_cast<unsigned>(firstUnit->GetId()) : 0xFFFF);
    WriteU16(record, 24, IsValidShiro(m_targetCastle) ? static_cast<unsigned>(m_targetCastle->GetId()) : 0xFFFF);
    WriteU16(record, 26, RecordChecksum(record, SavedSize, 26));
    return 1;
}
