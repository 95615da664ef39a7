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

CMessageManager* g_main = nullptr;
CMessageManager* g_battle = nullptr;
// One value shared by both files.
int32_t g_variant = -1;

const char kEmpty[] = "";

uint32_t WordOf(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// The record of the world whose handle word is w: a word from a message file
// is never turned into a pointer, only matched against real records.
template <class H>
bool FindByWord(uint32_t w, H (*byId)(CWorld*, int), int first, int last, const void* nullRecord, H* out)
{
    if (w == WordOf(nullRecord)) {
        *out = H();
        return true;
    }
    CWorld* world = GetCurrentWorld();
    if (!world)
        return false;
    for (int id = first; id <= last; ++id) {
        H h = byId(world, id);
        if (h.IsNotPointer(nullRecord) && WordOf(h.Get()) == w) {
            *out = h;
            return true;
        }
    }
    return false;
}

CBushouHandle BushouById(CWorld* w, int id)
{
    CBushouHandle h;
    return w->GetBushou(id, h);
}
CShiroHandle ShiroById(CWorld* w, int id)
{
    CShiroHandle h;
    return w->GetShiro(id, h);
}
CItemHandle ItemById(CWorld* w, int id)
{
    CItemHandle h;
    return w->GetItem(id, h);
}
CYakushokuHandle YakushokuById(CWorld* w, int id)
{
    CYakushokuHandle h;
    return w->GetYakushoku(id, h);
}
CCountryHandle CountryById(CWorld* w, int id)
{
    CCountryHandle h;
    return w->GetCountry(id, h);
}
CKaniHandle KaniById(CWorld* w, int id)
{
    CKaniHandle h;
    return w->GetKani(id, h);
}
CDaimyouHandle DaimyouById(CWorld* w, int id)
{
    CDaimyouHandle h;
    return w->GetDaimyou(id, h);
}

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

int CMessageManager::Open(uint32_t maxBlock, uint32_t block0Area, uint32_t bufferSize)
{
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

void CMessageManager::SetTextArguments(const char* const* texts, int n)
{
    if (!m_texts)
        return;
    for (int i = 0; i < kSlots; ++i)
        m_texts[i] = texts && i < n && texts[i] ? texts[i] : kEmpty;
}

void CMessageManager::SetNumberArguments(const int32_t* numbers, int n)
{
    if (!m_numbers)
        return;
    for (int i = 0; i < kSlots; ++i)
        m_numbers[i] = numbers && i < n ? numbers[i] : 0;
}

void CMessageManager::Bind(int count, CDataObject* const* records)
{
    int persons = 0;
    int castles = 0, daimyo = 0, provinces = 0, ranks = 0, treasures = 0, posts = 0, states = 0;
    for (int i = 0; i < count; ++i) {
        CDataObject* r = records[i];
        if (!r)
            continue;
        switch (r->GetTypeId()) {
        case kRecordBushou: {
            CBushouHandle h(static_cast<CBushou*>(r));
            if (IsValidBushou(h) && persons < kSlots)
                m_generals[persons++] = h;
            break;
        }
        case kRecordHime: {
            CHimeHandle h(static_cast<CHime*>(r));
            if (IsValidHime(h) && persons < kSlots)
                m_princesses[persons++] = h;
            break;
        }
        case kRecordDaimyou: {
            CDaimyouHandle h(static_cast<CDaimyou*>(r));
            if (IsValidDaimyou(h) && daimyo < kSlots)
                m_daimyo[daimyo++] = h;
            break;
        }
        case kRecordShiro: {
            CShiroHandle h(static_cast<CShiro*>(r));
            if (IsValidShiro(h) && castles < kSlots)
                m_castles[castles++] = h;
            break;
        }
        case kRecordCountry: {
            CCountryHandle h(static_cast<CCountry*>(r));
            if (IsValidCountry(h) && provinces < kSlots)
                m_provinces[provinces++] = h;
            break;
        }
        case kRecordKani: {
            CKaniHandle h(static_cast<CKani*>(r));
            if (IsValidKani(h) && ranks < kSlots)
                m_ranks[ranks++] = h;
            break;
        }
        case kRecordItem: {
            CItemHandle h(static_cast<CItem*>(r));
            if (IsValidItem(h) && treasures < kSlots)
                m_treasures[treasures++] = h;
            break;
        }
        case kRecordYakushoku: {
            CYakushokuHandle h(static_cast<CYakushoku*>(r));
            if (IsValidYakushoku(h) && posts < kSlots)
                m_posts[posts++] = h;
            break;
        }
        case kRecordGameState: {
            CGameStateHandle h(static_cast<CGameState*>(r));
            if (IsValidGameState(h) && states < kSlots)
                m_gameStates[states++] = h;
            break;
        }
        default:
            break;
        }
    }
}

const char* CMessageManager::Format(uint32_t id, int count, CDataObject* const* records)
{
    if (!IsOpen())
        return kEmpty;
    if (count > 0 && records)
        Bind(count, records);
    return Execute(id);
}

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
    const int n = code % 10 - 1;
    const CDataObject* record = nullptr;
    switch (code / 10) {
    case 0:
        if (IsValidBushou(m_generals[n]))
            record = m_generals[n].Get();
        else if (IsValidHime(m_princesses[n]))
            record = m_princesses[n].Get();
        break;
    case 1:
        if (IsValidShiro(m_castles[n]))
            record = m_castles[n].Get();
        break;
    case 2:
        if (IsValidItem(m_treasures[n]))
            record = m_treasures[n].Get();
        break;
    case 3:
        if (IsValidYakushoku(m_posts[n]))
            record = m_posts[n].Get();
        break;
    case 4:
        if (IsValidCountry(m_provinces[n]))
            record = m_provinces[n].Get();
        break;
    case 5:
        if (IsValidKani(m_ranks[n]))
            record = m_ranks[n].Get();
        break;
    default:
        if (IsValidDaimyou(m_daimyo[n]))
            record = m_daimyo[n].Get();
        break;
    }
    if (!record)
        RaiseError(kMissingReference);
    const uint8_t b = ReadByte();
    if (b < 32) {
        StepBack(1);
        return WordOf(record);
    }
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
    if (n < 0 || n >= kSlots)
        RaiseError(kMissingReference);
    *general = IsValidBushou(m_generals[n]) ? m_generals[n] : CBushouHandle();
    *princess = IsValidBushou(m_generals[n]) || !IsValidHime(m_princesses[n]) ? CHimeHandle() : m_princesses[n];
}

// Slots 0 and 1 of the general, princess, daimyo and castle references in
// turn; each kind's pair replaces the one before, so the castles decide.
void CMessageManager::SeedIds(int32_t* a, int32_t* b) const
{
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
        return static_cast<uint32_t>(g_variant);
    default:
        return 0;
    }
}

bool CMessageManager::StoreReference(uint8_t code, uint32_t word)
{
    const int n = code % 10 - 1;
    switch (code / 10) {
    case 0: {
        CBushouHandle h;
        if (!FindByWord<CBushouHandle>(word, BushouById, 0, 1441, &NullBushou, &h))
            return false;
        m_generals[n] = h;
        return true;
    }
    case 1: {
        CShiroHandle h;
        if (!FindByWord<CShiroHandle>(word, ShiroById, 0, 319, &NullShiro, &h))
            return false;
        m_castles[n] = h;
        return true;
    }
    case 2: {
        CItemHandle h;
        if (!FindByWord<CItemHandle>(word, ItemById, 0, 349, &NullItem, &h))
            return false;
        m_treasures[n] = h;
        return true;
    }
    case 3: {
        CYakushokuHandle h;
        if (!FindByWord<CYakushokuHandle>(word, YakushokuById, 0, 58, &NullYakushoku, &h))
            return false;
        m_posts[n] = h;
        return true;
    }
    case 4: {
        CCountryHandle h;
        if (!FindByWord<CCountryHandle>(word, CountryById, 0, 63, &NullCountry, &h))
            return false;
        m_provinces[n] = h;
        return true;
    }
    case 5: {
        CKaniHandle h;
        if (!FindByWord<CKaniHandle>(word, KaniById, 0, 249, &NullKani, &h))
            return false;
        m_ranks[n] = h;
        return true;
    }
    default: {
        CDaimyouHandle h;
        if (!FindByWord<CDaimyouHandle>(word, DaimyouById, 0, 63, &NullDaimyou, &h))
            return false;
        m_daimyo[n] = h;
        return true;
    }
    }
}

// The reference command stores a record's handle word; the word must name
// a record of the world (or a kind's null record), anything else is an error.
void CMessageManager::OnCommandM()
{
    if (ReadByte() != 2)
        return;
    const uint8_t c = ReadByte();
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

CMessageManager* GetMessageManager(uint32_t id) { return (id & kBattleMessage) ? g_battle : g_main; }

const char* GetMessageTextRecords(uint32_t id, int count, CDataObject* const* records)
{
    CMessageManager* m = GetMessageManager(id);
    if (!m)
        return kEmpty;
    return m->Format(id & ~kBattleMessage, count, records);
}

const char* GetMessageTextExRecords(const char* const* texts, const int32_t* numbers, uint32_t id, int count,
                                    CDataObject* const* records)
{
    CMessageManager* m = GetMessageManager(id);
    if (!m)
        return kEmpty;
    if (texts)
        m->SetTextArguments(texts, CMessageManager::kSlots);
    if (numbers)
        m->SetNumberArguments(numbers, CMessageManager::kSlots);
    return m->Format(id & ~kBattleMessage, count, records);
}

void SetMessageVariant(uint32_t id, int32_t value)
{
    if (GetMessageManager(id))
        g_variant = value;
}

void ResetMessageVariant() { g_variant = -1; }

int32_t GetMessageVariant() { return g_variant; }
