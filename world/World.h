#pragma once
// The whole campaign state: every record in a fixed array (records never move,
// so a handle keeps its record's address for the world's life) and the list of
// strategic units, the only records created and deleted during play.

#include "map/MapCell.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/UnitList.h"
#include "records/Yakushoku.h"
#include "runtime/TypedObject.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"

#include <cstdint>

class CWorld : public CTypedObject {
public:
    enum {
        RegularBushou = 850,
        ExtraBushou = 18,
        Captains = 42,
        FirstExtraId = 850,
        LastExtraId = 931,
        FirstCaptainId = 1400,
        LastCaptainId = 1441,
        HimeCount = 64,
        ShiroCount = 320,
        DaimyouCount = 64,
        CountryCount = 64,
        KaniCount = 250,
        ItemCount = 350,
        YakushokuCount = 59,
        MapCellCount = 34000,
        NoUnitId = 0xFFFF,
    };
    // Where a general's record lies.
    enum { PoolRegular, PoolExtra0to7, PoolExtra8to15, PoolExtra16to17, PoolCaptain, PoolNone };

    CWorld();
    ~CWorld() override;
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    BOOL AssignIds();
    void DeleteContents();
    void Reset();
    void AfterLoad();
    // The unit list in the order play builds it: a new unit always takes the
    // highest id, corps go to the head and domestic units to the tail, so
    // corps by falling id, then domestic units by rising id. A loaded game
    // reads its units general by general and is put in that order, so that
    // it plays on as the game that saved it would have.
    void OrderUnitsAsCreated();

    // Lookups: each fills the handle with the record or the kind's null record.
    CBushouHandle& GetBushou(int id, CBushouHandle& out);
    CHimeHandle& GetHime(int id, CHimeHandle& out);
    CDaimyouHandle& GetDaimyou(int id, CDaimyouHandle& out);
    CShiroHandle& GetShiro(int id, CShiroHandle& out);
    CCountryHandle& GetCountry(int id, CCountryHandle& out);
    CKaniHandle& GetKani(int id, CKaniHandle& out);
    CItemHandle& GetItem(int id, CItemHandle& out);
    CYakushokuHandle& GetYakushoku(int id, CYakushokuHandle& out);
    CGameStateHandle& GetGameState(int id, CGameStateHandle& out);
    CMapCellHandle& GetMapCell(const CMapPoint& cell, CMapCellHandle& out);
    CMapCellHandle& GetMapCellByIndex(int index, CMapCellHandle& out);
    CUnitHandle& GetUnit(int id, CUnitHandle& out);
    CGundanUnitHandle& GetGundanUnit(int id, CGundanUnitHandle& out);
    CNaiseiUnitHandle& GetNaiseiUnit(int id, CNaiseiUnitHandle& out);
    static CBushou* FindBushouById(CBushou* start, int stride, int count, int id);
    // What GetBushou finds for each spare id from FirstExtraId, in one walk of
    // the spare records (null records for the ids none holds).
    void GetSpareBushouTable(CBushouHandle (&table)[LastExtraId - FirstExtraId + 1]);

    // Free slots.
    CHimeHandle FindFreeHime();
    CDaimyouHandle FindFreeDaimyou();
    CBushouHandle FindFreeExtraBushou0to7() { return FindFreeBushou(m_extra, 0, 8); }
    CBushouHandle FindFreeExtraBushou8to15() { return FindFreeBushou(m_extra, 8, 16); }
    CBushouHandle FindFreeExtraBushou16to17() { return FindFreeBushou(m_extra, 16, 18); }
    CBushouHandle FindFreeCaptain0to31() { return FindFreeBushou(m_captains, 0, 32); }
    CBushouHandle FindFreeCaptain32to41() { return FindFreeBushou(m_captains, 32, 42); }
    CShiroHandle FindFreeBranchCastle(CCountryHandle country);
    int GetBushouPool(CBushouHandle general) const;
    int GetExtraBushouIndex(CBushouHandle general) const;
    int GetCaptainIndex(CBushouHandle general) const;

    // Units.
    int GetNextUnitId();
    CGundanUnitHandle CreateGundanUnit();
    CNaiseiUnitHandle CreateNaiseiUnit();
    int AddUnit(CUnitHandle unit);
    // Takes the unit out of the list and marks it dead; the object itself is
    // freed at the next safe point (FreeDeadUnits), so callers still holding
    // it (copied lists, a walk of its members) find an invalid unit, never
    // freed memory.
    void DeleteUnit(CUnitHandle unit);
    // Frees the units deleted since the last call. Run only where no caller
    // can hold a unit: between idle passes, at a reset, at the monthly check.
    void FreeDeadUnits();
    CUnitList& GetUnitList() { return m_units; }
    void CopyUnitList(CUnitList& target) { target.Copy(m_units); }
    CNaiseiUnitHandle FindNaiseiUnitOfShiro(CShiroHandle castle);
    void CollectGundanUnits(CGundanUnitList& list);
    void CollectNaiseiUnits(CNaiseiUnitList& list);
    void AttachList(void*, uint32_t) {}

    void RebuildMinorList();
    CBushouList& GetMinorList() { return m_minors; }
    // The cell at a point already known to lie on the map; a world's cells are
    // all valid records.
    CMapCell& GetMapCellOnMap(const CMapPoint& onMap) { return m_cells[onMap.GetIndex()]; }

    // Saved-game passes: (record bytes, index). The first-pass operations answer
    // whether the record was sound.
    int LoadRecordBushou(const uint8_t* record, int i);
    int LoadRecordExtraBushou(const uint8_t* record, int i);
    int LoadRecordDaimyou(const uint8_t* record, int i) { return m_daimyou[i].LoadRecord(record); }
    int LoadRecordHime(const uint8_t* record, int i) { return m_hime[i].LoadRecord(record); }
    int LoadRecordItem(const uint8_t* record, int i) { return m_items[i].LoadRecord(record); }
    int LoadRecordKani(const uint8_t* record, int i) { return m_kani[i].LoadRecord(record); }
    int LoadRecordCountry(const uint8_t* record, int i) { return m_countries[i].LoadRecord(record); }
    int LoadRecordShiro(const uint8_t* record, int i) { return m_shiro[i].LoadRecord(record); }
    int LoadRecordYakushoku(const uint8_t* record, int i) { return m_yakushoku[i].LoadRecord(record); }
    int LoadRecordGameState(const uint8_t* record, int) { return m_gameState.LoadRecord(record); }
    // The map's cells `first` to `first + count - 1` from as many records in a row.
    void LoadMapCells(const uint8_t* records, int first, int count) { CMapCell::LoadRecords(m_cells + first, records, count); }
    int LinkRecordBushou(const uint8_t* record, int i) { return m_regular[i].LoadLinks(record); }
    int LinkRecordExtraBushou(const uint8_t* record, int i) { return m_extra[i].LoadLinks(record); }
    int LinkRecordDaimyou(const uint8_t* record, int i) { return m_daimyou[i].LoadLinks(record); }
    int LinkRecordHime(const uint8_t* record, int i) { return m_hime[i].LoadLinks(record); }
    int LinkRecordItem(const uint8_t* record, int i) { return m_items[i].LoadLinks(record); }
    int LinkRecordKani(const uint8_t* record, int i) { return m_kani[i].LinkRecord(record); }
    int LinkRecordCountry(const uint8_t* record, int i) { return m_countries[i].LoadLinks(record); }
    int LinkRecordShiro(const uint8_t* record, int i) { return m_shiro[i].LoadLinks(record); }
    int LinkRecordYakushoku(const uint8_t* record, int i) { return m_yakushoku[i].LinkRecord(record); }
    int LinkRecordGameState(const uint8_t* record, int) { return m_gameState.LoadLinks(record); }
    int LinkRecordMapCell(const uint8_t*, int) { return 1; }
    int SaveRecordBushou(uint8_t* record, int i) { return m_regular[i].SaveRecord(record); }
    int SaveRecordExtraBushou(uint8_t* record, int i) { return m_extra[i].SaveRecord(record); }
    int SaveRecordDaimyou(uint8_t* record, int i) { return m_daimyou[i].SaveRecord(record); }
    int SaveRecordHime(uint8_t* record, int i) { return m_hime[i].SaveRecord(record); }
    int SaveRecordItem(uint8_t* record, int i) { return m_items[i].SaveRecord(record); }
    int SaveRecordKani(uint8_t* record, int i) { return m_kani[i].SaveRecord(record); }
    int SaveRecordCountry(uint8_t* record, int i) { return m_countries[i].SaveRecord(record); }
    int SaveRecordShiro(uint8_t* record, int i) { return m_shiro[i].SaveRecord(record); }
    int SaveRecordYakushoku(uint8_t* record, int i) { return m_yakushoku[i].SaveRecord(record); }
    int SaveRecordGameState(uint8_t* record, int) { return m_gameState.SaveRecord(record); }
    void SaveMapCells(uint8_t* records, int first, int count) { CMapCell::SaveRecords(m_cells + first, records, count); }
    // Between the provinces' and the castles' link passes.
    void ResetUnitKindBits();

    // The monthly consistency walk.
    void CheckConsistency();
    void CheckBushou(CBushouHandle g);
    void CheckShiro(CShiroHandle c);
    void CheckDaimyou(CDaimyouHandle d);
    void CheckHime(CHimeHandle p);
    void CheckItem(CItemHandle t);
    void CheckUnit(CUnitHandle u);

private:
    CBushouHandle FindFreeBushou(CBushou* pool, int from, int to);
    // The generals past the regular ones, found by their id.
    CBushouHandle& GetSpareBushou(int id, CBushouHandle& out);
    // The unit with that id in the unit list.
    CUnitHandle& FindUnit(int id, CUnitHandle& out);
    template <class H, class R>
    static H& Lookup(R* array, int count, int id, H& out, const H& null)
    {
        out = null;
        if (id >= 0 && id < count)
            out = &array[id];
        return out;
    }
    void CollectBushou(CBushouList& list);
    // The generals 0-930 in id order, as the general list collects them.
    template <class F>
    void ForEachListedBushou(F visit);
    void RebuildCastleChains();
    void DeleteUnitObjects();

    CBushouList m_minors;
    CBushou m_regular[RegularBushou];
    CBushou m_extra[ExtraBushou];
    CBushou m_captains[Captains];
    CHime m_hime[HimeCount];
    CShiro m_shiro[ShiroCount];
    CDaimyou m_daimyou[DaimyouCount];
    CCountry m_countries[CountryCount];
    CKani m_kani[KaniCount];
    CItem m_items[ItemCount];
    CYakushoku m_yakushoku[YakushokuCount];
    CGameState m_gameState;
    CMapCell m_cells[MapCellCount];
    CUnitList m_units;
    CUnitList m_deadUnits;
};

// Every lookup by id goes through the current world, so it and the plain
// lookups below are inline.
extern CWorld* g_currentWorld;

// The world of the current game document; NULL when there is none.
inline CWorld* GetCurrentWorld() { return g_currentWorld; }
// The game document registers its world when it is made and clears it when it
// goes away; tests register theirs the same way.
void SetCurrentWorld(CWorld* world);

int FilterUnitOfShiroAtWork(CUnitHandle unit, CShiroHandle castle);

inline CBushouHandle& CWorld::GetBushou(int id, CBushouHandle& out)
{
    if (id >= 0 && id < RegularBushou)
        out = &m_regular[id];
    else if (id >= FirstExtraId && id <= LastCaptainId)
        GetSpareBushou(id, out);
    else
        out = NullBushouHandle;
    return out;
}

inline CHimeHandle& CWorld::GetHime(int id, CHimeHandle& out) { return Lookup(m_hime, HimeCount, id, out, NullHimeHandle); }
inline CDaimyouHandle& CWorld::GetDaimyou(int id, CDaimyouHandle& out)
{
    return Lookup(m_daimyou, DaimyouCount, id, out, NullDaimyouHandle);
}
inline CShiroHandle& CWorld::GetShiro(int id, CShiroHandle& out)
{
    return Lookup(m_shiro, ShiroCount, id, out, NullShiroHandle);
}
inline CCountryHandle& CWorld::GetCountry(int id, CCountryHandle& out)
{
    return Lookup(m_countries, CountryCount, id, out, NullCountryHandle);
}
inline CKaniHandle& CWorld::GetKani(int id, CKaniHandle& out) { return Lookup(m_kani, KaniCount, id, out, NullKaniHandle); }
inline CItemHandle& CWorld::GetItem(int id, CItemHandle& out) { return Lookup(m_items, ItemCount, id, out, NullItemHandle); }
inline CYakushokuHandle& CWorld::GetYakushoku(int id, CYakushokuHandle& out)
{
    return Lookup(m_yakushoku, YakushokuCount, id, out, NullYakushokuHandle);
}
inline CGameStateHandle& CWorld::GetGameState(int id, CGameStateHandle& out)
{
    return Lookup(&m_gameState, 1, id, out, NullGameStateHandle);
}

// Most ids asked for are "no unit", which needs no walk of the list.
inline CUnitHandle& CWorld::GetUnit(int id, CUnitHandle& out)
{
    if (id >= 0 && id < NoUnitId)
        return FindUnit(id, out);
    out = NullUnitHandle;
    return out;
}
