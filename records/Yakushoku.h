#pragma once
// A shogunate post: an office held by at most one daimyo.

#include "runtime/DataObject.h"
#include "world/Handles.h"

#include <cstdint>

class CYakushoku : public CDataObject {
public:
    enum { SavedSize = 28, NameBytes = 13 };

    CYakushoku();
    ~CYakushoku() override = default;
    CYakushoku(const CYakushoku&) = delete;
    CYakushoku& operator=(const CYakushoku&) = delete;

    int32_t GetTypeId() const override { return 7; }
    bool IsValid() const override;
    int32_t GetId() const override { return m_id; }
    int32_t GetAttrValue(int column) const override;
    const char* GetAttrText(int column) const override;
    void SetId(int32_t id) override { m_id = static_cast<uint16_t>(id); }

    const char* GetName() const { return m_name; }
    void SetName(const char* name);
    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = static_cast<uint8_t>(level); }
    CDaimyouHandle GetDaimyou() const { return m_daimyou; }
    // An invalid daimyo clears the post.
    void SetDaimyou(CDaimyouHandle daimyou);

    int LoadRecord(const uint8_t* record);
    int LoadLinks(const uint8_t* record);
    int SaveRecord(uint8_t* record);

private:
    char m_name[NameBytes];
    uint8_t m_level;
    CDaimyouHandle m_daimyou;
    uint16_t m_id;
};
