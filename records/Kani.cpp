#include "records/Kani.h"

#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/RecordBytes.h"
#include "world/Validity.h"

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
    m_holder = NullBushouHandle;
    if (IsValidBushou(holder))
        SetHolder(holder);
    return 1;
}

int CKani::SaveRecord(uint8_t* record)
{
    BeginSaveTitle(record, SavedSize, LevelAt);
    WriteU16(record, 16, IsValidBushou(m_holder) ? static_cast<unsigned>(m_holder->GetId()) : 0xFFFF);
    FinishSaveTitle(record, SavedSize);
    return 1;
}
