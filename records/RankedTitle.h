#pragma once
// What a court rank and a shogunate post share: a name, a level that indexes
// the common level names, an id, the name/level/data-word columns and the
// name-and-level part of their saved records (checksum at byte 14).

#include "runtime/DataObject.h"

#include <cstdint>

class CRankedTitle : public CDataObject {
public:
    enum { NameBytes = 13, LevelCount = 24, ChecksumAt = 14 };
    // A row of a kind's column table.
    struct Column {
        const char* name;
        int width;
    };

    int32_t GetId() const override { return m_id; }

    const char* GetName() const { return m_name; }
    // At most 12 bytes are kept, so the name stays terminated.
    void SetName(const char* name);
    int GetLevel() const { return m_level; }
    // The level is a term of the holders' prestige (and decides validity):
    // a change tells every clan's prestige refresh.
    void SetLevel(int level);
    const char* GetLevelName() const { return GetLevelNameOf(m_level); }
    // Level names shared by court ranks and shogunate posts; empty outside 1-23.
    static const char* GetLevelNameOf(int level);

protected:
    CRankedTitle();
    // Ids from 0 to count - 1; any other is stored as 0.
    void StoreId(int32_t id, int count) { m_id = static_cast<uint16_t>(id >= 0 && id < count ? id : 0); }
    // Empty name and level 0; the id stays.
    void ClearTitle();
    // Not the kind's null record, a valid base and a level that has a name.
    bool IsTitleValid(const CRankedTitle* nullRecord) const;

    // Column 0 is the name, 3 the data word and levelColumn the level; the kind
    // answers for its holder column itself, every other column is -1 and empty.
    int32_t TitleAttrValue(int column, int levelColumn) const;
    const char* TitleAttrText(int column, int levelColumn) const;
    // A kind's column table: four rows of name and width in characters; the
    // name column is left-aligned, the others centred. Outside 0-3 "未設定",
    // width 0, alignment 0.
    static const char* ColumnName(const Column* columns, int column);
    static int ColumnWidth(const Column* columns, int column);
    static int ColumnAlignment(int column) { return column >= 1 && column <= 3 ? 2 : 0; }

    // The first pass: name and level; answers whether the checksum matched.
    int LoadTitle(const uint8_t* record, int size, int levelAt);
    // Saving: every byte zero but the name and the level; the kind writes its
    // holder between the two calls.
    void BeginSaveTitle(uint8_t* record, int size, int levelAt) const;
    static void FinishSaveTitle(uint8_t* record, int size);

private:
    char m_name[NameBytes];
    uint8_t m_level;
    uint16_t m_id;
};
