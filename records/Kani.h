#pragma once
// A court rank: an imperial title held by at most one general.

#include "runtime/DataObject.h"
#include "world/Handles.h"

#include <cstdint>

class CKani : public CDataObject {
public:
    enum { SavedSize = 30, NameBytes = 13 };

    CKani();
    ~CKani() override = default;
    CKani(const CKani&) = delete;
    CKani& operator=(const CKani&) = delete;

    int32_t GetTypeId() const override { return 5; }
    bool IsValid() const override;
    int32_t GetId() const override { return m_id; }
    int32_t GetAttrValue(int column) const override;
    const char* GetAttrText(int column) const override;
    void SetId(int32_t id) override { m_id = static_cast<uint16_t>(id); }

    const char* GetName() const { return m_name; }
    void SetName(const char* name);
    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = static_cast<uint8_t>(level); }
    int IsLevelAbove(CKaniHandle other) const;
    CBushouHandle GetHolder() const { return m_holder; }
    // Gives the rank to the general (the null general: back to the court).
    void SetHolder(CBushouHandle general);
    int GetRighteousnessValue() const { return (m_level + m_level * m_level / 40) * 2; }

    int LoadRecord(const uint8_t* record);
    int LoadLinks(const uint8_t* record);
    int SaveRecord(uint8_t* record);

private:
    CBushouHandle m_holder;
    char m_name[NameBytes];
    uint16_t m_id;
    uint8_t m_level;
};

// Level names shared by court ranks and shogunate posts; empty outside 1-23.
const char* GetKaniLevelName(int level);
