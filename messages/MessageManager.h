#pragma once
// The message formatter: the interpreter bound to the campaign. Records,
// text and number arguments are bound by position before a message runs;
// its terms read their attributes, the arguments and the system values, and
// every binding is cleared after the run.
#include "messages/MessageInterpreter.h"
#include "world/Handles.h"

#include <cstddef>
#include <cstdint>

class CDataObject;

class CMessageManager : public CMessageInterpreter {
public:
    static const int kSlots = 10;

    explicit CMessageManager(const char* fileName);
    ~CMessageManager() override;

    int Open(uint32_t maxBlock, uint32_t block0Area, uint32_t bufferSize);
    void Close();

    // Binds the records (count of them; none is skipped) and runs the message.
    const char* Format(uint32_t id, int count, CDataObject* const* records);
    void SetTextArguments(const char* const* texts, int n);
    void SetNumberArguments(const int32_t* numbers, int n);

    void ResetReferences() override;
    void OnCommandM() override;
    uint32_t EvaluateTerm(char* text) override;

private:
    void FreeArrays();
    void Bind(int count, CDataObject* const* records);
    uint32_t ReferenceTerm(uint8_t code, char* text);
    uint32_t SystemValue(uint8_t code);
    // The person of a system value's operand: its general and princess parts.
    void ReadPerson(CBushouHandle* general, CHimeHandle* princess);
    void SeedIds(int32_t* a, int32_t* b) const;
    bool StoreReference(uint8_t code, uint32_t word);
    template <class F>
    bool WithReferenceSlots(uint8_t code, F&& f);

    CBushouHandle* m_generals = nullptr;
    CHimeHandle* m_princesses = nullptr;
    CDaimyouHandle* m_daimyo = nullptr;
    CShiroHandle* m_castles = nullptr;
    CCountryHandle* m_provinces = nullptr;
    CKaniHandle* m_ranks = nullptr;
    CItemHandle* m_treasures = nullptr;
    CYakushokuHandle* m_posts = nullptr;
    CGameStateHandle* m_gameStates = nullptr;
    const char** m_texts = nullptr;
    int32_t* m_numbers = nullptr;
};

// The two managers the application owns (none until it makes them).
void SetMessageManagers(CMessageManager* main, CMessageManager* battle);
CMessageManager* GetMessageManager(uint32_t id);

// The battle file's ids have the top bit set.
const uint32_t kBattleMessage = 0x80000000u;

const char* GetMessageTextRecords(uint32_t id, int count, CDataObject* const* records);
// Text or number arguments with their length: a message reads up to ten of
// each, and the slots a short array does not fill read empty or 0 instead of
// whatever follows the array.
template <class T>
struct MessageArgs {
    const T* data = nullptr;
    int count = 0;
    MessageArgs(std::nullptr_t) {}
    template <size_t N>
    MessageArgs(const T (&a)[N]) : data(a), count(static_cast<int>(N)) {}
    template <size_t N>
    MessageArgs(T (&a)[N]) : data(a), count(static_cast<int>(N)) {}
};
using MessageTexts = MessageArgs<const char*>;
using MessageNumbers = MessageArgs<int32_t>;

const char* GetMessageTextExRecords(MessageTexts texts, MessageNumbers numbers, uint32_t id, int count,
                                    CDataObject* const* records);
void SetMessageVariant(uint32_t id, int32_t value);
void ResetMessageVariant();
int32_t GetMessageVariant();

namespace msgdetail {
inline void Collect(CDataObject** out) { (void)out; }
template <class H, class... Rest>
void Collect(CDataObject** out, H first, Rest... rest)
{
    *out = first.Get();
    Collect(out + 1, rest...);
}
}  // namespace msgdetail

// GetMessageText (id, count, handles...): the handles bound by position.
template <class... H>
const char* GetMessageText(uint32_t id, int count, H... handles)
{
    CDataObject* records[sizeof...(H) + 1] = {nullptr};
    msgdetail::Collect(records, handles...);
    const int n = count < static_cast<int>(sizeof...(H)) ? count : static_cast<int>(sizeof...(H));
    return GetMessageTextRecords(id, n, records);
}

template <class... H>
const char* GetMessageTextWithText(const char* text, uint32_t id, int count, H... handles)
{
    const char* texts[10] = {text ? text : "", "", "", "", "", "", "", "", "", ""};
    CDataObject* records[sizeof...(H) + 1] = {nullptr};
    msgdetail::Collect(records, handles...);
    const int n = count < static_cast<int>(sizeof...(H)) ? count : static_cast<int>(sizeof...(H));
    return GetMessageTextExRecords(texts, nullptr, id, n, records);
}

template <class... H>
const char* GetMessageTextEx(MessageTexts texts, MessageNumbers numbers, uint32_t id, int count, H... handles)
{
    CDataObject* records[sizeof...(H) + 1] = {nullptr};
    msgdetail::Collect(records, handles...);
    const int n = count < static_cast<int>(sizeof...(H)) ? count : static_cast<int>(sizeof...(H));
    return GetMessageTextExRecords(texts, numbers, id, n, records);
}
