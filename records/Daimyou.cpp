#include "records/Daimyou.h"

#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/RecordBytes.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"

#include <cstring>

namespace {
bool TestBit(const uint8_t* set, int n) { return n >= 0 && n < 64 && (set[n / 8] >> (n % 8)) & 1; }
void SetBit(uint8_t* set, int n)
{
    if (n >= 0 && n < 64)
        set[n / 8] = static_cast<uint8_t>(set[n / 8] | (1 << (n % 8)));
}
} // namespace

CDaimyou::CDaimyou() : m_id(0)
{
    Clear();
}

void CDaimyou::Clear()
{
    m_head = NullBushouHandle;
    m_enemy = NullDaimyouHandle;
    std::memset(m_friendship, 0, sizeof m_friendship);
    std::memset(m_help, 0, sizeof m_help);
    std::memset(m_marriage, 0, sizeof m_marriage);
    std::memset(m_alliance, 0, sizeof m_alliance);
    m_merit = 0;
    m_flags = 0;
    m_court = m_crest = m_colour = m_ironShips = m_cannons = 0;
    m_castles.Clear(0);
    m_policy = 0;
    m_prestige = -1;
    m_allyPrestige = -1;
}

bool CDaimyou::IsValid() const
{
    if (this == &NullDaimyou || !CDataObject::IsValid())
        return FALSE;
    if (IsRecordLoading())
        return TRUE;
    return IsValidBushou(m_head);
}

const char* CDaimyou::GetAttrText(int) const
{
    CString& text = GetAttrTextBuffer();
    text.Empty();
    return text;
}

CShiroHandle CDaimyou::GetHeadquarters() const
{
    return IsValidBushou(m_head) ? m_head->GetCastle() : NullShiroHandle;
}

int CDaimyou::IsSame(CDaimyouHandle other) const
{
    return IsValid() && IsValidDaimyou(other) && other->GetId() == m_id;
}

int CDaimyou::IsAllied(int id) const
{
    return id != m_id && TestBit(m_alliance, id);
}

int CDaimyou::IsSelfOrAlly(CDaimyouHandle other) const
{
    if (!IsValid() || !IsValidDaimyou(other))
        return 0;
    return other->GetId() == m_id || IsAllied(other->GetId());
}

int CDaimyou::GetFriendship(CDaimyouHandle other) const
{
    if (!IsValidDaimyou(other) || other->GetId() == m_id)
        return 0;
    return m_friendship[other->GetId()];
}

void CDaimyou::SetFriendship(int id, int value)
{
    if (id >= 0 && id < Clans)
        m_friendship[id] = static_cast<uint8_t>(value < 0 ? 0 : (value > 100 ? 100 : value));
}

int CDaimyou::IsMarried(CDaimyouHandle other) const
{
    return IsValidDaimyou(other) && TestBit(m_marriage, other->GetId());
}

void CDaimyou::SetMarriage(CDaimyouHandle other)
{
    if (!IsValidDaimyou(other) || other->GetId() == m_id)
        return;
    SetBit(m_marriage, other->GetId());
    SetBit(other->m_marriage, m_id);
    ClearPrestigeCache();
    other->ClearPrestigeCache();
}

void CDaimyou::SetAlliance(CDaimyouHandle other)
{
    if (!IsValidDaimyou(other) || other->GetId() == m_id)
        return;
    SetBit(m_alliance, other->GetId());
    SetBit(other->m_alliance, m_id);
}

void CDaimyou::ClearTies()
{
    for (int n = 0; n < Clans; ++n) {
        CDaimyouHandle other(n);
        if (other.IsPointer(this) || other.IsEqual(NullDaimyouHandle))
            continue;
        other->m_alliance[m_id / 8] = static_cast<uint8_t>(other->m_alliance[m_id / 8] & ~(1 << (m_id % 8)));
        other->m_marriage[m_id / 8] = static_cast<uint8_t>(other->m_marriage[m_id / 8] & ~(1 << (m_id % 8)));
    }
    std::memset(m_alliance, 0, sizeof m_alliance);
    std::memset(m_marriage, 0, sizeof m_marriage);
}

const char* CDaimyou::GetClanName() const
{
    CString& text = GetAttrTextBuffer();
    text.Empty();
    if (IsValidBushou(m_head))
        text.Format("%s家", m_head->GetSurname());
    return text;
}

const char* CDaimyou::GetHeadSurname() const
{
    return IsValidBushou(m_head) ? m_head->GetSurname() : "";
}

// The full prestige rules come with the clan-standing code; until then the
// house answers with its head's treasure bonus.
int CDaimyou::GetPrestige() const
{
    return IsValidBushou(m_head) ? m_head->GetPrestigeBonus() : 0;
}

int CDaimyou::AddCastle(CShiroHandle castle)
{
    if (!IsValidShiro(castle))
        return 0;
    CDaimyouHandle owner = castle->GetOwner();
    if (IsValidDaimyou(owner) && owner->HasCastle(castle))
        owner->RemoveCastle(castle);
    castle->SetOwner(CDaimyouHandle(this));
    if (HasCastle(castle))
        return 1;
    // A link left from another chain would drag that chain's tail into this one.
    castle->SetNextCastle(NullShiroHandle);
    int index = 0;
    for (CShiroHandle c = m_castles.GetFirst(); IsValidShiro(c) && index < m_castles.GetCount();
         c = c->GetNextCastle(), ++index) {
        if (c->GetId() > castle->GetId()) {
            m_castles.InsertAt(index, castle);
            return 1;
        }
    }
    m_castles.Append(castle);
    return 1;
}

int CDaimyou::RemoveCastle(CShiroHandle castle)
{
    if (!HasCastle(castle))
        return 0;
    m_castles.Remove(castle);
    return 1;
}

int CDaimyou::GetMainCastles(CShiroList& list)
{
    CShiroList all;
    m_castles.CopyTo(all);
    list.RemoveAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CShiroHandle c = all.GetNext(pos);
        if (c->IsMainCastle())
            list.AddTail(c);
    }
    return static_cast<int>(list.GetCount());
}

int CDaimyou::GetBranchCastles(CShiroList& list)
{
    CShiroList all;
    m_castles.CopyTo(all);
    list.RemoveAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CShiroHandle c = all.GetNext(pos);
        if (!c->IsMainCastle())
            list.AddTail(c);
    }
    return static_cast<int>(list.GetCount());
}

int CDaimyou::CountCountries()
{
    CShiroList mains;
    return GetMainCastles(mains);
}

int CDaimyou::GetGenerals(CBushouList& list)
{
    list.RemoveAll();
    CShiroList castles;
    m_castles.CopyTo(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CBushouList ofCastle;
        castles.GetNext(pos)->CollectAllGenerals(ofCastle);
        for (POSITION gp = ofCastle.GetHeadPosition(); gp;) {
            CBushouHandle g = ofCastle.GetNext(gp);
            if (!list.FindPosition(g, nullptr, nullptr))
                list.AddTail(g);
        }
    }
    return static_cast<int>(list.GetCount());
}

int CDaimyou::SubtractMerit(int n)
{
    m_merit = static_cast<uint16_t>(m_merit > n ? m_merit - n : 0);
    return m_merit;
}

int CDaimyou::AddIronShips(int n)
{
    const int v = m_ironShips + n;
    m_ironShips = static_cast<uint8_t>(v > 8 ? 8 : (v < 0 ? 0 : v));
    return m_ironShips;
}

int CDaimyou::AddCannons(int n)
{
    const int v = m_cannons + n;
    m_cannons = static_cast<uint8_t>(v > 200 ? 200 : (v < 0 ? 0 : v));
    return m_cannons;
}

void CDaimyou::AddYakushoku(CYakushokuHandle post)
{
    if (IsValidYakushoku(post))
        post->SetDaimyou(CDaimyouHandle(this));
}

int CDaimyou::GetPosts(CYakushokuList& list)
{
    list.RemoveAll();
    for (int i = 0; i < 59; ++i) {
        CYakushokuHandle post(i);
        if (IsValidYakushoku(post) && post->GetDaimyou().IsPointer(this))
            list.AddTail(post);
    }
    return static_cast<int>(list.GetCount());
}

int CDaimyou::LoadRecord(const uint8_t* record)
{
    const unsigned computed = RecordChecksum(record, SavedSize, 116);
    Clear();
    m_policy = ReadU32(record, 0);
    m_flags = static_cast<uint16_t>(ReadU16(record, 4));
    m_merit = static_cast<uint16_t>(ReadU16(record, 6));
    std::memcpy(m_friendship, record + 8, 64);
    std::memcpy(m_help, record + 72, 8);
    std::memcpy(m_marriage, record + 80, 8);
    std::memcpy(m_alliance, record + 88, 8);
    m_court = record[96];
    m_crest = record[97];
    m_colour = record[98];
    m_ironShips = record[99];
    m_cannons = record[100];
    return computed == ReadU16(record, 116);
}

int CDaimyou::LoadLinks(const uint8_t* record)
{
    CBushouHandle head(static_cast<int>(ReadU16(record, 114)));
    if (IsValidBushou(head))
        m_head = head;
    CShiroHandle first(static_cast<int>(ReadU16(record, 112)));
    if (IsValidShiro(first))
        m_castles.LinkFirst(first);
    const unsigned enemy = record[111];
    CDaimyouHandle e = enemy < 64 ? CDaimyouHandle(static_cast<int>(enemy)) : NullDaimyouHandle;
    if (IsValidDaimyou(e))
        m_enemy = e;
    return 1;
}

int CDaimyou::SaveRecord(uint8_t* record)
{
    std::memset(record, 0, SavedSize);
    WriteU32(record, 0, m_policy);
    WriteU16(record, 4, m_flags);
    WriteU16(record, 6, m_merit);
    std::memcpy(record + 8, m_friendship, 64);
    std::memcpy(record + 72, m_help, 8);
    std::memcpy(record + 80, m_marriage, 8);
    std::memcpy(record + 88, m_alliance, 8);
    record[96] = m_court;
    record[97] = m_crest;
    record[98] = m_colour;
    record[99] = m_ironShips;
    record[100] = m_cannons;
    record[111] = static_cast<uint8_t>(IsValidDaimyou(m_enemy) ? m_enemy->GetId() : 255);
    CShiroHandle first = m_castles.GetFirst();
    WriteU16(record, 112, IsValidShiro(first) ? static_cast<unsigned>(first->GetId()) : 0xFFFF);
    WriteU16(record, 114, IsValidBushou(m_head) ? static_cast<unsigned>(m_head->GetId()) : 0xFFFF);
    WriteU16(record, 116, RecordChecksum(record, SavedSize, 116));
    return 1;
}
