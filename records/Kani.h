#pragma once
// A court rank: an imperial title held by at most one general.

#include "records/RankedTitle.h"
#include "world/Handles.h"

class CKani : public CRankedTitle {
public:
    enum { SavedSize = 30, LevelAt = 19, Count = 250 };

    CKani() = default;
    ~CKani() override = default;
    CKani(const CKani&) = delete;
    CKani& operator=(const CKani&) = delete;

    int32_t GetTypeId() const override { return 5; }
    bool IsValid() const override { return IsTitleValid(&NullKani); }
    int32_t GetAttrValue(int column) const override;
    const char* GetAttrText(int column) const override;
    void SetId(int32_t id) override { StoreId(id, Count); }
    static const char* GetAttrName(int column);
    static int GetAttrWidth(int column);
    static int GetAttrAlignment(int column) { return ColumnAlignment(column); }

    // Empty name, no holder, level 0.
    void Clear();
    // The other rank is no valid rank or stands lower.
    int IsHigherThan(CKaniHandle other) const;
    CBushouHandle GetHolder() const { return m_holder; }
    // Gives the rank to the general (the null general: back to the court). Both
    // the new and the old holder's own rank becomes the lowest-id rank he holds.
    void SetHolder(CBushouHandle general);
    // The rank's worth: a retainer's righteousness moves by it.
    int GetLevelValue() const { return (GetLevel() + GetLevel() * GetLevel() / 40) * 2; }

    int LoadRecord(const uint8_t* record);
    // Takes the holder only; once every rank is linked,
    // PointHoldersAtLowestRanks gives each holder his own rank.
    int LinkRecord(const uint8_t* record);
    static void PointHoldersAtLowestRanks();
    int SaveRecord(uint8_t* record);

private:
    CBushouHandle m_holder;
};
