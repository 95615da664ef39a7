/*
 * Feeds campaign data to the message byte code. Callers set text and number arguments, then Format
 * sorts the given records by kind into ten-slot arrays and runs the message. During the run the
 * interpreter calls back into EvaluateTerm and OnCommandM, which turn code bytes into slot
 * contents, record attributes or system values. Records go out as 32-bit words and come back only
 * by being matched against the world. The global functions choose between two managers by the top
 * bit of the id. Open must come before the arguments are set, since the setters do nothing without
 * the slot arrays.
 */
#include "messages/MessageManager.h"

#include "messages/MessageRelations.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char kMissingReference[] = "參照錯誤";

// Borrowed pointers: nothing here deletes them, so they must be replaced through
// SetMessageManagers before a manager is destroyed.
CMessageManager* g_main = nullptr;
CMessageManager* g_battle = nullptr;
// One value shared by both files.
int32_t g_variant = -1;

const char kEmpty[] = "";

// Keeps the low 32 bits of the address, which is all a message value can hold. On a 64-bit build
// the word cannot be turned back into a pointer, so StoreSlotByWord compares words made by this
// same function.
uint32_t WordOf(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// What the binding needs of each kind of record a message refers to: its
// record kind, validity, lookup by id and the last id a word may name.
template <class H> struct RefKind;
#define VK_REF_KIND(H, R, KIND, VALID, LOOKUP, NULLREC, LAST)               \
    template <> struct RefKind<H> {                                         \
        using Record = R;                                                   \
        static const int kRecord = KIND;                                    \
        static const int kLastId = LAST;                                    \
        static bool Valid(H h) { return VALID(h) != 0; }                    \
        static H ById(CWorld* w, int id)                                    \
        {                                                                   \
            H h;                                                            \
            return w->LOOKUP(id, h);                                        \
        }                                                                   \
        static const void* Null() { return &NULLREC; }                      \
    };
// The last id is inclusive: 1441 makes StoreSlotByWord try ids 0 to 1441, and the 0 for game
// states leaves a single try. A kind whose ids grow needs a higher number here, or the words of
// the new records are not found.
VK_REF_KIND(CBushouHandle, CBushou, kRecordBushou, IsValidBushou, GetBushou, NullBushou, 1441)
VK_REF_KIND(CHimeHandle, CHime, kRecordHime, IsValidHime, GetHime, NullHime, 63)
VK_REF_KIND(CDaimyouHandle, CDaimyou, kRecordDaimyou, IsValidDaimyou, GetDaimyou, NullDaimyou, 63)
VK_REF_KIND(CShiroHandle, CShiro, kRecordShiro, IsValidShiro, GetShiro, NullShiro, 319)
VK_REF_KIND(CCountryHandle, CCountry, kRecordCountry, IsValidCountry, GetCountry, NullCountry, 63)
VK_REF_KIND(CKaniHandle, CKani, kRecordKani, IsValidKani, GetKani, NullKani, 249)
VK_REF_KIND(CItemHandle, CItem, kRecordItem, IsValidItem, GetItem, NullItem, 349)
VK_REF_KIND(CYakushokuHandle, CYakushoku, kRecordYakushoku, IsValidYakushoku, GetYakushoku, NullYakushoku, 58)
VK_REF_KIND(CGameStateHandle, CGameState, kRecordGameState, IsValidGameState, GetGameState, NullGameState, 0)
#undef VK_REF_KIND

// Appends r to the slots when it is a valid record of that kind; answers
// whether r was of that kind at all.
template <class H>
bool BindSlot(CDataObject* r, H* slots, int* count)
{
    if (r->GetTypeId() != RefKind<H>::kRecord)
        return false;
    // The cast is unchecked; only the type test above makes it valid.
    H h(static_cast<typename RefKind<H>::Record*>(r));
    // An invalid record leaves the count alone, so the next valid one of the kind gets that
    // position. Once ten are bound, further ones are dropped.
    if (RefKind<H>::Valid(h) && *count < CMessageManager::kSlots)
        slots[(*count)++] = h;
    // True even when nothing was stored: the kind was recognised, so Bind stops trying the others.
    return true;
}

// Answers null for an invalid slot, so callers test one pointer whatever the kind.
template <class H>
const CDataObject* SlotRecord(const H* slots, int n)
{
    return RefKind<H>::Valid(slots[n]) ? slots[n].Get() : nullptr;
}

// Stores the record of the world whose handle word is w: a word from a
// message file is never turned into a pointer, only matched against real
// records (or the kind's null record).
template <class H>
bool StoreSlotByWord(H* slots, int n, uint32_t w)
{
    // Tested before the world is needed, so a message can clear a slot even when there is no
    // world.
    if (w == WordOf(RefKind<H>::Null())) {
        slots[n] = H();
        return true;
    }
    CWorld* world = GetCurrentWorld();
    if (!world)
        return false;
    for (int id = 0; id <= RefKind<H>::kLastId; ++id) {
        H h = RefKind<H>::ById(world, id);
        if (h.IsNotPointer(RefKind<H>::Null()) && WordOf(h.Get()) == w) {
            slots[n] = h;
            return true;
        }
    }
    return false;
}

// Without a world the handle stays as constructed, so callers must check it with IsValidGameState.
CGameStateHandle CurrentGameState()
{
    CGameStateHandle h;
    if (CWorld* w = GetCurrentWorld())
        w->GetGameState(0, h);
    return h;
}

}  // namespace

CMessageManager::CMessageManager(const char* fileName) { SetFileName(fileName); }

CMessageManager::~CMessageManager() { Close(); }

// Hides the base's Open, which is not virtual: a call through a CMessageInterpreter pointer would
// leave the slot arrays unallocated.
int CMessageManager::Open(uint32_t maxBlock, uint32_t block0Area, uint32_t bufferSize)
{
    // Releases the arrays of an earlier Open, which would otherwise leak when the pointers are
    // overwritten.
    FreeArrays();
    // An allocation failure throws to the start-up code, which ends the program.
    m_generals = new CBushouHandle[kSlots];
    m_princesses = new CHimeHandle[kSlots];
    m_daimyo = new CDaimyouHandle[kSlots];
    m_castles = new CShiroHandle[kSlots];
    m_provinces = new CCountryHandle[kSlots];
    m_ranks = new CKaniHandle[kSlots];
    m_treasures = new CItemHandle[kSlots];
    m_posts = new CYakushokuHandle[kSlots];
    m_gameStates = new CGameStateHandle[kSlots];
    m_texts = new const char*[kSlots];
    m_numbers = new int32_t[kSlots];
    for (int i = 0; i < kSlots; ++i) {
        m_texts[i] = kEmpty;
        m_numbers[i] = 0;
    }
    return CMessageInterpreter::Open(maxBlock, block0Area, bufferSize);
}

void CMessageManager::Close()
{
    FreeArrays();
    CMessageInterpreter::Close();
}

// Nulling the pointers makes a second call harmless, as when Close is followed by the destructor,
// and lets ResetReferences and the argument setters see that there are no arrays.
void CMessageManager::FreeArrays()
{
    delete[] m_generals;
    delete[] m_princesses;
    delete[] m_daimyo;
    delete[] m_castles;
    delete[] m_provinces;
    delete[] m_ranks;
    delete[] m_treasures;
    delete[] m_posts;
    delete[] m_gameStates;
    delete[] m_texts;
    delete[] m_numbers;
    m_generals = nullptr;
    m_princesses = nullptr;
    m_daimyo = nullptr;
    m_castles = nullptr;
    m_provinces = nullptr;
    m_ranks = nullptr;
    m_treasures = nullptr;
    m_posts = nullptr;
    m_gameStates = nullptr;
    m_texts = nullptr;
    m_numbers = nullptr;
}

// Puts the slots back to their state after Open. The variant is not a binding and keeps its value.
// Testing m_generals stands for all the arrays, which are allocated and freed together.
void CMessageManager::ResetReferences()
{
    if (!m_generals)
        return;
    for (int i = 0; i < kSlots; ++i) {
        m_generals[i] = CBushouHandle();
        m_princesses[i] = CHimeHandle();
        m_daimyo[i] = CDaimyouHandle();
        m_castles[i] = CShiroHandle();
        m_provinces[i] = CCountryHandle();
        m_ranks[i] = CKaniHandle();
        m_treasures[i] = CItemHandle();
        m_posts[i] = CYakushokuHandle();
        m_gameStates[i] = CGameStateHandle();
        m_texts[i] = kEmpty;
        m_numbers[i] = 0;
    }
}

// Keeps the pointers without copying the characters, so the strings must live until the message
// has run. All ten slots are rewritten: with n = 2, slots 2 to 9 get kEmpty, and a null array
// gives kEmpty to all ten.
void CMessageManager::SetTextArguments(const char* const* texts, int n)
{
    if (!m_texts)
        return;
    for (int i = 0; i < kSlots; ++i)
        m_texts[i] = texts && i < n && texts[i] ? texts[i] : kEmpty;
}

// The values are copied, so the array may go away after the call. With n = 3, slots 3 to 9 become
// 0.
void CMessageManager::SetNumberArguments(const int32_t* numbers, int n)
{
    if (!m_numbers)
        return;
    for (int i = 0; i < kSlots; ++i)
        m_numbers[i] = numbers && i < n ? numbers[i] : 0;
}

// Positions count within a kind, not along the list: general, castle, princess, castle fill
// general slot 0, castle slot 0, princess slot 1 and castle slot 1, which a message names by codes
// 1, 11, 2 and 12. A null entry takes no slot. The || chain stops at the first kind that matches.
void CMessageManager::Bind(int count, CDataObject* const* records)
{
    // Generals and princesses share the person slots.
    int persons = 0;
    int castles = 0, daimyo = 0, provinces = 0, ranks = 0, treasures = 0, posts = 0, states = 0;
    for (int i = 0; i < count; ++i) {
        CDataObject* r = records[i];
        if (r)
            BindSlot(r, m_generals, &persons) || BindSlot(r, m_princesses, &persons)
                || BindSlot(r, m_daimyo, &daimyo) || BindSlot(r, m_castles, &castles)
                || BindSlot(r, m_provinces, &provinces) || BindSlot(r, m_ranks, &ranks)
                || BindSlot(r, m_treasures, &treasures) || BindSlot(r, m_posts, &posts)
                || BindSlot(r, m_gameStates, &states);
    }
}

// The slots a reference code names by its tens: 0 persons (the general
// slots; princesses are read beside them), 1 castles, 2 treasures, 3 posts,
// 4 provinces, 5 ranks, 6 daimyo.
template <class F>
bool CMessageManager::WithReferenceSlots(uint8_t code, F&& f)
{
    // Callers let through only codes 1 to 69, so the default case stands for a tens digit of 6.
    // The callable is instantiated for each handle type and must therefore be generic.
    switch (code / 10) {
    case 0: return f(m_generals);
    case 1: return f(m_castles);
    case 2: return f(m_treasures);
    case 3: return f(m_posts);
    case 4: return f(m_provinces);
    case 5: return f(m_ranks);
    default: return f(m_daimyo);
    }
}

const char* CMessageManager::Format(uint32_t id, int count, CDataObject* const* records)
{
    if (!IsOpen())
        return kEmpty;
    // Terms read the slots during the run, so binding comes before Execute. Bind writes to the
    // arrays without testing them, which is why the manager must be open.
    if (count > 0 && records)
        Bind(count, records);
    return Execute(id);
}

// A term is either a number or marker byte 2 followed by a code. Codes outside the ranges, such as
// 10, 70 or 110, answer 0 with both bytes consumed and the text buffer untouched.
uint32_t CMessageManager::EvaluateTerm(char* text)
{
    const uint8_t t = ReadByte();
    if (t == '%' || (t >= '0' && t <= '9'))
        return static_cast<uint32_t>(ReadNumber(t));
    if (t != 2)
        return 0;
    const uint8_t c = ReadByte();
    if ((c >= 1 && c <= 69) && c % 10 != 0)
        return ReferenceTerm(c, text);
    if (c >= 101 && c <= 109) {
        const int32_t v = m_numbers[c - 101];
        if (text)
            std::snprintf(text, kTermTextSize, "%ld", static_cast<long>(v));
        return static_cast<uint32_t>(v);
    }
    // A text argument has the value 0; its characters reach only a caller that passed a buffer,
    // and an empty text leaves that buffer as it was.
    if (c >= 111 && c <= 119) {
        const char* s = m_texts[c - 111];
        if (text && s && *s)
            CopyTermText(text, s);
        return 0;
    }
    if (c >= 201)
        return SystemValue(c);
    return 0;
}

uint32_t CMessageManager::ReferenceTerm(uint8_t code, char* text)
{
    // The units digit picks the slot, counted from 1: code 23 means treasures, slot 2.
    const int n = code % 10 - 1;
    const CDataObject* record = nullptr;
    WithReferenceSlots(code, [&](const auto* slots) { return (record = SlotRecord(slots, n)) != nullptr; });
    // Bind numbers generals and princesses with one counter, so a person missing from the general
    // slots may be a princess at the same position.
    if (!record && code / 10 == 0)
        record = SlotRecord(m_princesses, n);
    if (!record)
        RaiseError(kMissingReference);
    const uint8_t b = ReadByte();
    // A byte below 32 is not an attribute but the next piece of byte code, so it is given back.
    // The term's value is then the handle word, which OnCommandM can store in another slot.
    if (b < 32) {
        StepBack(1);
        return WordOf(record);
    }
    // Byte 50 is row 0 and 63 is row 13; bytes 32 to 49 wrap round to rows 238 to 255.
    const int row = (b - 50) & 0xFF;
    const uint32_t value = static_cast<uint32_t>(record->GetAttrValue(row));
    if (text)
        CopyTermText(text, record->GetAttrText(row));
    return value;
}

void CMessageManager::ReadPerson(CBushouHandle* general, CHimeHandle* princess)
{
    ReadByte();  // the term marker
    const int n = ReadByte() - 1;
    // The slot byte runs from 1 to 10; 0 or 11 raises the error. An empty slot does not: both
    // handles come out empty and the system value decides. At most one of the two is valid
    // afterwards, the general taking precedence.
    if (n < 0 || n >= kSlots)
        RaiseError(kMissingReference);
    *general = IsValidBushou(m_generals[n]) ? m_generals[n] : CBushouHandle();
    *princess = IsValidBushou(m_generals[n]) || !IsValidHime(m_princesses[n]) ? CHimeHandle() : m_princesses[n];
}

// Slots 0 and 1 of the general, princess, daimyo and castle references in
// turn; each kind's pair replaces the one before, so the castles decide.
void CMessageManager::SeedIds(int32_t* a, int32_t* b) const
{
    // Stands for an absent record. With two generals and one castle bound, a ends as the castle's
    // id and b as 2147483647.
    const int32_t none = 2147483647;
    auto pair = [&](const CDataObject* x, bool xv, const CDataObject* y, bool yv) {
        *a = xv ? x->GetId() : none;
        *b = yv ? y->GetId() : none;
    };
    pair(m_generals[0].Get(), IsValidBushou(m_generals[0]) != 0, m_generals[1].Get(), IsValidBushou(m_generals[1]) != 0);
    pair(m_princesses[0].Get(), IsValidHime(m_princesses[0]) != 0, m_princesses[1].Get(),
         IsValidHime(m_princesses[1]) != 0);
    pair(m_daimyo[0].Get(), IsValidDaimyou(m_daimyo[0]) != 0, m_daimyo[1].Get(), IsValidDaimyou(m_daimyo[1]) != 0);
    pair(m_castles[0].Get(), IsValidShiro(m_castles[0]) != 0, m_castles[1].Get(), IsValidShiro(m_castles[1]) != 0);
}

// Operands follow the code in the byte code and are read in full before any is tested. Returning
// early between two ReadPerson calls would leave the program counter on an unread operand, and the
// rest of the message would be misread.
uint32_t CMessageManager::SystemValue(uint8_t code)
{
    CBushouHandle ga, gb;
    CHimeHandle ha, hb;
    switch (code) {
    case 201: {
        return PercentChance(static_cast<int32_t>(EvaluateExpression(nullptr))) ? 1 : 0;
    }
    case 202:
    case 204: {
        const int32_t v = static_cast<int32_t>(EvaluateExpression(nullptr));
        int32_t a = 0, b = 0;
        SeedIds(&a, &b);
        if (code == 202)
            return SeededPercentChance(v, a, b) ? 1 : 0;
        return static_cast<uint32_t>(SeededRandomBelow(v, a, b));
    }
    case 203: {
        return static_cast<uint32_t>(RandomBelow(static_cast<int32_t>(EvaluateExpression(nullptr))));
    }
    case 205:
        ReadPerson(&ga, &ha);
        ReadPerson(&gb, &hb);
        // A princess on either side gives 0, because the distance is taken between generals only.
        if (IsValidBushou(ga) && IsValidBushou(gb))
            return static_cast<uint32_t>(ga->GetAffinityDistance(gb));
        return 0;
    case 206:
    case 207:
    case 208:
    case 209:
        ReadPerson(&ga, &ha);
        ReadPerson(&gb, &hb);
        return static_cast<uint32_t>(MessagePersonRelation(code, ga, ha, gb, hb));
    case 210:
        ReadPerson(&ga, &ha);
        if (IsValidBushou(ga))
            return ga->IsLordsKin() ? 1 : 0;
        if (IsValidHime(ha))
            return ha->IsLordsKin() ? 1 : 0;
        return 0;
    case 211:
    case 212:
    case 213:
    case 215:
    case 216: {
        // These codes take no operand and read the world's own game state, not one bound by the
        // caller.
        CGameStateHandle gs = CurrentGameState();
        if (!IsValidGameState(gs))
            return 0;
        switch (code) {
        case 211:
            return static_cast<uint32_t>(gs->GetYear());
        case 212:
            return static_cast<uint32_t>(gs->GetSeason());
        case 213:
            return static_cast<uint32_t>(gs->GetMonth());
        case 215:
            return gs->TestFlag(11) ? 1 : 0;
        default:
            return gs->TestFlag(0) ? 1 : 0;
        }
    }
    case 214: {
        ReadPerson(&ga, &ha);
        ReadPerson(&gb, &hb);
        if (!IsValidBushou(ga) || !IsValidBushou(gb))
            return 0;
        CDaimyouHandle da = ga->GetDaimyou();
        CDaimyouHandle db = gb->GetDaimyou();
        if (!IsValidDaimyou(da) || !IsValidDaimyou(db))
            return 0;
        return static_cast<uint32_t>(da->GetFriendship(db));
    }
    case 217: {
        ReadPerson(&ga, &ha);
        CWorld* world = GetCurrentWorld();
        return IsValidBushou(ga) && world && world->GetBushouPool(ga) == CWorld::PoolCaptain ? 1 : 0;
    }
    case 218:
        // While no variant is set, the -1 reaches the message as 4294967295.
        return static_cast<uint32_t>(g_variant);
    default:
        return 0;
    }
}

// Code 61 with a daimyo's word replaces daimyo slot 0. False means the word matched nothing and
// the slot is unchanged.
bool CMessageManager::StoreReference(uint8_t code, uint32_t word)
{
    const int n = code % 10 - 1;
    return WithReferenceSlots(code, [&](auto* slots) { return StoreSlotByWord(slots, n, word); });
}

// The reference command stores a record's handle word; the word must name
// a record of the world (or a kind's null record), anything else is an error.
void CMessageManager::OnCommandM()
{
    if (ReadByte() != 2)
        return;
    const uint8_t c = ReadByte();
    // Evaluated before the code is checked, so the program counter passes the expression even when
    // the code is one that is ignored, such as 10 or 70.
    const uint32_t v = EvaluateExpression(nullptr);
    if (c >= 1 && c <= 69 && c % 10 != 0 && !StoreReference(c, v))
        RaiseError(kMissingReference);
}

// ---- global functions

void SetMessageManagers(CMessageManager* main, CMessageManager* battle)
{
    g_main = main;
    g_battle = battle;
}

// Id 0x80000005 selects the battle manager; the callers then clear the top bit and run message 5.
CMessageManager* GetMessageManager(uint32_t id) { return (id & kBattleMessage) ? g_battle : g_main; }

const char* GetMessageTextRecords(uint32_t id, int count, CDataObject* const* records)
{
    CMessageManager* m = GetMessageManager(id);
    if (!m)
        return kEmpty;
    return m->Format(id & ~kBattleMessage, count, records);
}

const char* GetMessageTextExRecords(MessageTexts texts, MessageNumbers numbers, uint32_t id, int count,
                                    CDataObject* const* records)
{
    CMessageManager* m = GetMessageManager(id);
    if (!m)
        return kEmpty;
    // Arguments must be in place before Format, which runs the message at once. A null array
    // leaves the slots as they stand instead of emptying them.
    if (texts.data)
        m->SetTextArguments(texts.data, texts.count);
    if (numbers.data)
        m->SetNumberArguments(numbers.data, numbers.count);
    return m->Format(id & ~kBattleMessage, count, records);
}

// The id only decides which manager must exist for the value to be accepted; the value then serves
// both, until it is set again or reset.
void SetMessageVariant(uint32_t id, int32_t value)
{
    if (GetMessageManager(id))
        g_variant = value;
}

void ResetMessageVariant() { g_variant = -1; }

int32_t GetMessageVariant() { return g_variant; }
