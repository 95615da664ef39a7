#include "records/Kani.h"

#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/RecordBytes.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
const CRankedTitle::Column kColumns[4] = {{"官位名", 12}, {"官階", 8}, {"任命武將", 16}, {"dw數據", 2}};

// The general's own rank names the lowest-id rank he holds; `fallback` when he
// holds none.
void PointAtLowestRank(CBushouHandle g, CKaniHandle fallback)
{
    CKaniList held;
    g->GetHeldKani(held);
    g->SetKani(held.GetCount() > 0 ? held.GetHead() : fallback);
}
} // namespace

const char* CKani::GetAttrName(int column) { return ColumnName(kColumns, column); }
int CKani::GetAttrWidth(int column) { return ColumnWidth(kColumns, column); }

void CKani::Clear()
{
    ClearTitle();
    m_holder = NullBushouHandle;
}

int CKani::IsHigherThan(CKaniHandle other) const
{
    return !IsValidKani(other) || other->GetLevel() < GetLevel();
}

void CKani::SetHolder(CBushouHandle general)
{
    const CBushouHandle old = m_holder;
    m_holder = general;
    if (IsValidBushou(general))
        PointAtLowestRank(general, CKaniHandle(this));
    if (IsValidBushou(old))
        PointAtLowestRank(old, NullKaniHandle);
}

int32_t CKani::GetAttrValue(int column) const
{
    if (column == 2)
        return IsValidBushou(m_holder) ? m_holder->GetId() : -1;
    return TitleAttrValue(column, 1);
}

const char* CKani::GetAttrText(int column) const
{
    if (column == 2)
        return IsValidBushou(m_holder) ? m_holder->GetFullName() : "";
    return TitleAttrText(column, 1);
}

int CKani::LoadRecord(const uint8_t* record)
{
    m_holder = NullBushouHandle;
    return LoadTitle(record, SavedSize, LevelAt);
}

int CKani::LinkRecord(const uint8_t* record)
{
    CBushouHandle holder(static_cast<int>(ReadU16(record, 16)));
    m_holder = IsValidBushou(holder) ? holder : NullBushouHandle;
    return 1;
}

// The ranks in id order, as if each were given to its holder in turn: a
// holder's own rank is then the lowest-id valid rank held under his id up to
// that rank, or the rank itself when there is none. One pass finds each id's
// lowest valid rank, a second hands out the ranks.
void CKani::PointHoldersAtLowestRanks()
{
    // A valid general's id is at most the last captain's.
    const int IdLimit = CWorld::LastCaptainId + 1;
    int16_t lowest[IdLimit];
    for (int16_t& id : lowest)
        id = static_cast<int16_t>(Count);
    for (int id = Count - 1; id >= 0; --id) {
        CKaniHandle rank(id);
        const CBushouHandle holder = rank->m_holder;
        if (holder.IsEqual(NullBushouHandle) || !IsValidKani(rank))
            continue;
        const int32_t holderId = holder->GetId();
        if (holderId >= 0 && holderId < IdLimit)
            lowest[holderId] = static_cast<int16_t>(id);
    }
    for (int id = 0; id < Count; ++id) {
        CKaniHandle rank(id);
        const CBushouHandle holder = rank->m_holder;
        if (holder.IsEqual(NullBushouHandle))
            continue;
        const int32_t holderId = holder->GetId();
        const int first = holderId >= 0 && holderId < IdLimit ? lowest[holderId] : int(Count);
        holder->SetKani(first <= id ? CKaniHandle(first) : rank);
    }
}

int CKani::SaveRecord(uint8_t* record)
{
    BeginSaveTitle(record, SavedSize, LevelAt);
    WriteU16(record, 16, IsValidBushou(m_holder) ? static_cast<unsigned>(m_holder->GetId()) : 0xFFFF);
    FinishSaveTitle(record, SavedSize);
    return 1;
}
