#pragma once
// A court rank: an imperial title held by at most one general.

#include "records/RankedTitle.h"
#include "world/Handles.h"

class CKani : public CRankedTitle {
public:
    enum { SavedSize = 30, LevelAt = 19 };

    CKani() = default;
    ~CKani() override = default;
    CKani(const CKani&) = delete;
    CKani& operator=(const CKani&) = delete;

    int32_t GetTypeId() const override { return 5; }
    bool IsValid() const override { return IsTitleValid(&NullKani); }
    int32_t GetAttrValue(int column) const override;
    const char* GetAttrText(int column) const override;

    int IsLevelAbove(CKaniHandle other) const;
    CBushouHandle GetHolder() const { return m_holder; }
    // Gives the rank to the general (the null general: back to the court).
    void SetHolder(CBushouHandle general);
    int GetRighteousnessValue() const { return (GetLevel() + GetLevel() * GetLevel() / 40) * 2; }

    int LoadRecord(const uint8_t* record);
    int LoadLinks(const uint8_t* record);
    int SaveRecord(uint8_t* record);

private:
    CBushouHandle m_holder;
};
