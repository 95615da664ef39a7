#pragma once
// Handles: the only way code refers to a campaign record.
//
// A handle is one word, the record's address. A handle that refers to nothing
// holds its kind's static null record, which answers every question with empty
// values, so a handle is never dangling and never needs a null check before a
// call; code that must know whether a record is really there asks the kind's
// validity test (world/Validity.h). Handles own and count nothing: records live
// in the world's fixed arrays for the world's whole life.
//
// The three unit kinds share one null record, NullUnit, a plain CUnit; their
// handles all store a CUnit address and hand it out as the kind asked for.

class CBushou;
class CHime;
class CDaimyou;
class CShiro;
class CCountry;
class CKani;
class CItem;
class CYakushoku;
class CGameState;
class CMapCell;
class CUnit;
class CGundanUnit;
class CNaiseiUnit;
class CWarButai;
class CMapPoint;

// The null records, built before the program's entry in this order and
// destroyed at exit in the reverse order.
extern CBushou NullBushou;
extern CHime NullHime;
extern CDaimyou NullDaimyou;
extern CShiro NullShiro;
extern CCountry NullCountry;
extern CKani NullKani;
extern CItem NullItem;
extern CYakushoku NullYakushoku;
extern CGameState NullGameState;
extern CMapCell NullMapCell;
extern CUnit NullUnit;

// Handle of record class R, stored as S (S is R except for the unit kinds).
#define VK_DECLARE_HANDLE_BODY(H, R, S, NULLREC)                                   \
public:                                                                              \
    constexpr H() : m_record(&NULLREC) {}                                            \
    H(const H& other) = default;                                                     \
    H& operator=(const H& other) = default;                                          \
    ~H() = default;                                                                  \
    /* the address is stored unchanged, NULL included */                             \
    H(R* record) : m_record(ToStored(record)) {}                                     \
    H& operator=(R* record)                                                          \
    {                                                                                \
        m_record = ToStored(record);                                                 \
        return *this;                                                                \
    }                                                                                \
    R* Get() const { return ToRecord(m_record); }                                    \
    R* GetPointer() const { return ToRecord(m_record); }                             \
    R* operator->() const { return ToRecord(m_record); }                             \
    bool IsPointer(const void* p) const { return static_cast<const void*>(m_record) == p; } \
    bool IsNotPointer(const void* p) const { return !IsPointer(p); }                 \
    bool IsEqual(H other) const { return m_record == other.m_record; }               \
    bool IsNotEqual(H other) const { return m_record != other.m_record; }            \
    bool operator==(const H& other) const { return m_record == other.m_record; }     \
    bool operator!=(const H& other) const { return m_record != other.m_record; }     \
                                                                                     \
private:                                                                             \
    S* m_record;

class CBushouHandle {
    static CBushou* ToStored(CBushou* p) { return p; }
    static CBushou* ToRecord(CBushou* p) { return p; }
    VK_DECLARE_HANDLE_BODY(CBushouHandle, CBushou, CBushou, NullBushou)
public:
    // Asks the current world for the general with that id (null record when none).
    explicit CBushouHandle(int id);
};

class CHimeHandle {
    static CHime* ToStored(CHime* p) { return p; }
    static CHime* ToRecord(CHime* p) { return p; }
    VK_DECLARE_HANDLE_BODY(CHimeHandle, CHime, CHime, NullHime)
public:
    explicit CHimeHandle(int id);
};

class CDaimyouHandle {
    static CDaimyou* ToStored(CDaimyou* p) { return p; }
    static CDaimyou* ToRecord(CDaimyou* p) { return p; }
    VK_DECLARE_HANDLE_BODY(CDaimyouHandle, CDaimyou, CDaimyou, NullDaimyou)
public:
    explicit CDaimyouHandle(int id);
};

class CShiroHandle {
    static CShiro* ToStored(CShiro* p) { return p; }
    static CShiro* ToRecord(CShiro* p) { return p; }
    VK_DECLARE_HANDLE_BODY(CShiroHandle, CShiro, CShiro, NullShiro)
public:
    explicit CShiroHandle(int id);
    void InitId(int id) { *this = CShiroHandle(id); }
};

class CCountryHandle {
    static CCountry* ToStored(CCountry* p) { return p; }
    static CCountry* ToRecord(CCountry* p) { return p; }
    VK_DECLARE_HANDLE_BODY(CCountryHandle, CCountry, CCountry, NullCountry)
public:
    explicit CCountryHandle(int id);
};

class CKaniHandle {
    static CKani* ToStored(CKani* p) { return p; }
    static CKani* ToRecord(CKani* p) { return p; }
    VK_DECLARE_HANDLE_BODY(CKaniHandle, CKani, CKani, NullKani)
public:
    explicit CKaniHandle(int id);
};

class CItemHandle {
    static CItem* ToStored(CItem* p) { return p; }
    static CItem* ToRecord(CItem* p) { return p; }
    VK_DECLARE_HANDLE_BODY(CItemHandle, CItem, CItem, NullItem)
public:
    explicit CItemHandle(int id);
};

class CYakushokuHandle {
    static CYakushoku* ToStored(CYakushoku* p) { return p; }
    static CYakushoku* ToRecord(CYakushoku* p) { return p; }
    VK_DECLARE_HANDLE_BODY(CYakushokuHandle, CYakushoku, CYakushoku, NullYakushoku)
public:
    explicit CYakushokuHandle(int id);
};

class CGameStateHandle {
    static CGameState* ToStored(CGameState* p) { return p; }
    static CGameState* ToRecord(CGameState* p) { return p; }
    VK_DECLARE_HANDLE_BODY(CGameStateHandle, CGameState, CGameState, NullGameState)
public:
    explicit CGameStateHandle(int id);
};

class CMapCellHandle {
    static CMapCell* ToStored(CMapCell* p) { return p; }
    static CMapCell* ToRecord(CMapCell* p) { return p; }
    VK_DECLARE_HANDLE_BODY(CMapCellHandle, CMapCell, CMapCell, NullMapCell)
public:
    explicit CMapCellHandle(const CMapPoint& cell);
};

class CUnitHandle {
    static CUnit* ToStored(CUnit* p) { return p; }
    static CUnit* ToRecord(CUnit* p) { return p; }
    VK_DECLARE_HANDLE_BODY(CUnitHandle, CUnit, CUnit, NullUnit)
public:
    explicit CUnitHandle(int id);
};

// The corps and domestic-work handles keep a CUnit address (their null record is
// NullUnit) and give it back as their own class; the derived classes add no data,
// so the unit sits at the start of the object.
class CGundanUnitHandle {
    static CUnit* ToStored(CGundanUnit* p) { return reinterpret_cast<CUnit*>(p); }
    static CGundanUnit* ToRecord(CUnit* p) { return reinterpret_cast<CGundanUnit*>(p); }
    VK_DECLARE_HANDLE_BODY(CGundanUnitHandle, CGundanUnit, CUnit, NullUnit)
public:
    explicit CGundanUnitHandle(int id);
    CUnit* GetUnit() const { return m_record; }
};

class CNaiseiUnitHandle {
    static CUnit* ToStored(CNaiseiUnit* p) { return reinterpret_cast<CUnit*>(p); }
    static CNaiseiUnit* ToRecord(CUnit* p) { return reinterpret_cast<CNaiseiUnit*>(p); }
    VK_DECLARE_HANDLE_BODY(CNaiseiUnitHandle, CNaiseiUnit, CUnit, NullUnit)
public:
    explicit CNaiseiUnitHandle(int id);
    CUnit* GetUnit() const { return m_record; }
};

#undef VK_DECLARE_HANDLE_BODY

// Battle units are referred to by address; an empty handle holds NULL.
class CWarButaiHandle {
public:
    CWarButaiHandle(CWarButai* unit = nullptr) : m_unit(unit) {}
    CWarButai* Get() const { return m_unit; }
    CWarButai* operator->() const { return m_unit; }
    CWarButai* GetPointer() const { return m_unit; }
    bool IsPointer(const CWarButai* p) const { return m_unit == p; }
    bool operator==(const CWarButaiHandle& other) const { return m_unit == other.m_unit; }
    bool IsEqual(const CWarButaiHandle& other) const { return m_unit == other.m_unit; }

private:
    CWarButai* m_unit;
};

// The global null handles: validity tests compare against them, lookups copy
// them when nothing is found, and code copies them to clear a handle.
extern const CBushouHandle NullBushouHandle;
extern const CHimeHandle NullHimeHandle;
extern const CDaimyouHandle NullDaimyouHandle;
extern const CShiroHandle NullShiroHandle;
extern const CCountryHandle NullCountryHandle;
extern const CKaniHandle NullKaniHandle;
extern const CItemHandle NullItemHandle;
extern const CYakushokuHandle NullYakushokuHandle;
extern const CGameStateHandle NullGameStateHandle;
extern const CMapCellHandle NullMapCellHandle;
extern const CGundanUnitHandle NullGundanUnitHandle;
extern const CNaiseiUnitHandle NullNaiseiUnitHandle;
extern const CUnitHandle NullUnitHandle;

// One word each: handles are passed and copied by value everywhere.
static_assert(sizeof(CBushouHandle) == sizeof(void*), "a handle is one word");
static_assert(sizeof(CGundanUnitHandle) == sizeof(void*), "a handle is one word");
static_assert(sizeof(CMapCellHandle) == sizeof(void*), "a handle is one word");

// A unit handle of another kind, holding the same object.
inline CUnitHandle ToUnitHandle(CGundanUnitHandle h) { return CUnitHandle(h.GetUnit()); }
inline CUnitHandle ToUnitHandle(CNaiseiUnitHandle h) { return CUnitHandle(h.GetUnit()); }
inline CGundanUnitHandle ToGundanUnitHandle(CUnitHandle h)
{
    return CGundanUnitHandle(reinterpret_cast<CGundanUnit*>(h.Get()));
}
inline CNaiseiUnitHandle ToNaiseiUnitHandle(CUnitHandle h)
{
    return CNaiseiUnitHandle(reinterpret_cast<CNaiseiUnit*>(h.Get()));
}
