#pragma once
// The interface every campaign record and strategic unit shares, so that list
// dialogs, list controls, editors and the message formatter can read any
// record without knowing its class; and the few globals the record code and
// the lists share.

#include "platform/core/String.h"
#include "runtime/TypedObject.h"

#include <cstdint>

// Record kind ids returned by GetTypeId. Kind 9 (map cell) is no CDataObject.
enum RecordKind : int32_t {
    kRecordBushou = 0,
    kRecordHime = 1,
    kRecordDaimyou = 2,
    kRecordShiro = 3,
    kRecordCountry = 4,
    kRecordKani = 5,
    kRecordItem = 6,
    kRecordYakushoku = 7,
    kRecordGameState = 8,
    kRecordMapCell = 9,
    kRecordUnit = 10,
    kRecordNaiseiUnit = 11,
    kRecordGundanUnit = 12,
};

class CDataObject : public CTypedObject {
public:
    CDataObject() = default;
    ~CDataObject() override = default;

    virtual int32_t GetId() const = 0;
    virtual int32_t GetAttrValue(int index) const = 0;
    // Formats into the shared attribute-text buffer: valid only until the
    // next GetAttrText of any record.
    virtual const char* GetAttrText(int index) const = 0;
    virtual void SetId(int32_t id) = 0;

    // A free value of the record ("DW數據" in several attribute tables).
    int32_t GetDataWord() const { return m_dataWord; }
    void SetDataWord(int32_t value) { m_dataWord = value; }

private:
    int32_t m_dataWord = 0;
};

// The buffer that GetAttrText of every record kind formats into. Record
// classes empty it at the start of each call and return its text.
CString& GetAttrTextBuffer();

// While set, the daimyo, castle and unit validity tests accept every record
// that is not a null record (a saved game is being read).
void SetRecordLoading();
void ClearRecordLoading();
// Inline: every validity test of a daimyo, castle or unit asks it.
extern int32_t g_recordLoading;
inline bool IsRecordLoading() { return g_recordLoading != 0; }

// Decides which rows of a list being filled cannot be chosen.
using ListRowFilter = bool (*)(const CDataObject* record);
// Installs a predicate (or none) and returns the one it replaced; fillers
// put that one back when they finish, so nested fillers restore each other.
ListRowFilter SetListRowFilter(ListRowFilter filter);
// The installed predicate's answer; false when none is installed.
bool TestListRowFilter(const CDataObject* record);
