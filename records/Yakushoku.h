#pragma once
// A shogunate post: an office held by at most one daimyo.

#include "records/RankedTitle.h"
#include "world/Handles.h"

class CYakushoku : public CRankedTitle {
public:
    enum { SavedSize = 28, LevelAt = 17, Count = 59 };

    CYakushoku() = default;
    ~CYakushoku() override = default;
    CYakushoku(const CYakushoku&) = delete;
    CYakushoku& operator=(const CYakushoku&) = delete;

    int32_t GetTypeId() const override { return 7; }
    bool IsValid() const override { return IsTitleValid(&NullYakushoku); }
    int32_t GetAttrValue(int column) const override;
    const char* GetAttrText(int column) const override;
    void SetId(int32_t id) override { StoreId(id, Count); }
    static const char* GetAttrName(int column);
    static int GetAttrWidth(int column);
    static int GetAttrAlignment(int column) { return ColumnAlignment(column); }

    CDaimyouHandle GetDaimyou() const { return m_daimyou; }
    // An invalid daimyo clears the post. The holder's prestige counts the
    // post: both the old and the new holder's refresh are told.
    void SetDaimyou(CDaimyouHandle daimyou);
    void ClearDaimyou() { SetDaimyou(NullDaimyouHandle); }

    int LoadRecord(const uint8_t* record);
    int LinkRecord(const uint8_t* record);
    int SaveRecord(uint8_t* record);

private:
    CDaimyouHandle m_daimyou;
};
