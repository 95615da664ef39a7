#pragma once
// A castle. Castle id / 5 is its province; id % 5 == 0 is the province's main
// castle. It keeps its serving, arriving and masterless generals and its units
// in chains that run through the members' own links.

#include "map/MapPoint.h"
#include "records/BushouChain.h"
#include "records/UnitChain.h"
#include "runtime/DataObject.h"
#include "world/Handles.h"

#include <cstdint>

class CShiro : public CDataObject {
public:
    enum { SavedSize = 90, NameBytes = 13, StoreCap = 50000 };
    enum : uint16_t { FlagMerchant = 0x0004, FlagMerchantMark = 0x0010, FlagTyphoon = 0x0020,
                      FlagDelegated = 0x0040, FlagSiteReserved = 0x0100 };

    CShiro();
    ~CShiro() override = default;
    CShiro(const CShiro&) = delete;
    CShiro& operator=(const CShiro&) = delete;

    int32_t GetTypeId() const override { return 3; }
    bool IsValid() const override;
    int32_t GetId() const override { return m_id; }
    int32_t GetAttrValue(int) const override { return -1; }
    const char* GetAttrText(int) const override;
    void SetId(int32_t id) override { m_id = id; }

    void Clear() { Reset(); }
    void Reset();
    const char* GetName() const { return m_name; }
    void SetName(const char* name);
    const char* GetFullName() const;
    int GetTitle() const { return m_title; }
    void SetTitle(int title) { m_title = static_cast<uint8_t>(title >= 0 && title <= 6 ? title : 0); }
    static const char* GetTitleName(int title);
    CMapPoint GetPosition() const { return m_position; }
    void SetPosition(int x, int y);

    CDaimyouHandle GetOwner() const { return m_owner; }
    void SetOwner(CDaimyouHandle owner) { m_owner = owner; }
    CShiroHandle GetNextCastle() const { return m_nextCastle; }
    void SetNextCastle(CShiroHandle next);
    CCountryHandle GetCountry() const;
    int IsMainCastle() const { return m_id % 5 == 0; }
    int IsBranchCastle() const { return !IsMainCastle(); }
    CShiroHandle GetMainCastle() const;
    int IsPlayerCastle() const;
    int IsDelegated() const;
    int IsEmpty() const;
    int IsUnderConstruction() const { return (m_flags & FlagSiteReserved) != 0; }
    void ReserveSite() { m_flags |= FlagSiteReserved; }
    void ReleaseSite() { m_flags &= ~FlagSiteReserved; }
    // An abandoned building site: the reservation is released and the record emptied.
    void ClearSite(const CMapPoint& point);
    unsigned GetFlags() const { return m_flags; }
    int HasMerchant() const { return (m_flags & (FlagMerchant | FlagMerchantMark)) != 0; }

    // Generals.
    CBushouHandle GetLord() const;
    int HasIndependentLord() const;
    int HasGenerals() const { return m_generals.GetCount() > 0; }
    int CountGenerals() const;
    CNaiseiUnitHandle GetNaiseiUnit() const;
    int CountLandNeighbours();
    int GetGarrisonCapacity() const;
    int GetGeneralCount() const { return m_generals.GetCount(); }
    int GetArrivedCount() const { return m_arrived.GetCount(); }
    int GetUnitCount() const { return m_units.GetCount(); }
    int HasGeneral(CBushouHandle g) const { return m_generals.IndexOf(g) >= 0; }
    int HasArrivedGeneral(CBushouHandle g) const { return m_arrived.IndexOf(g) >= 0; }
    int HasRonin(CBushouHandle g) const { return m_ronin.IndexOf(g) >= 0; }
    int GetGenerals(CBushouList& list) const { return m_generals.CopyTo(list); }
    int GetArrivedGenerals(CBushouList& list) const { return m_arrived.CopyTo(list); }
    int GetRonin(CBushouList& list) const { return m_ronin.CopyTo(list); }
    int CollectAllGenerals(CBushouList& list);
    int GetIdleGenerals(CBushouList& list);
    void AddGeneral(CBushouHandle g);
    void AddArrivedGeneral(CBushouHandle g);
    void AddRonin(CBushouHandle g);
    void RemoveGeneral(CBushouHandle g);
    void RemoveArrivedGeneral(CBushouHandle g);
    void RemoveRonin(CBushouHandle g);
    void RemoveGeneralFromPlaces(CBushouHandle g);
    void MoveGeneralIn(CBushouHandle g, int keepActed);
    // He travels here as an arrival (at once when he stands on its cell in a unit).
    void ReceiveArrivingGeneral(CBushouHandle g);
    // Sends the general of this castle to another one, serving the lord and house given.
    void DispatchGeneral(CBushouHandle g, CShiroHandle to, CBushouHandle lord, CDaimyouHandle house);
    void TakeIntoIndependentForce(CBushouHandle g, CDaimyouHandle house);
    // Where generals fall back when this castle is lost: the owner's nearest other castle.
    CShiroHandle FindFallbackCastle() const;
    // The castle passes to the lord and house (flags: 0x1 no notice, 0x2 no
    // defection of units); the fallback castle may be null.
    int ChangeOwner(CBushouHandle lord, CDaimyouHandle owner, unsigned flags, CShiroHandle fallback);
    // Orders and castle targets that named this castle are dropped.
    void ReleaseOrdersAimedHere();

    // Units.
    void AddUnit(CUnitHandle u);
    void RemoveUnit(CUnitHandle u);
    int HasUnit(CUnitHandle u) const { return m_units.IndexOf(u) >= 0; }
    int GetUnits(CUnitList& list) const { return m_units.CopyTo(list); }
    void TakeInUnit(CUnitHandle u, int keepActed);
    // The unit's members come here (records/ShiroUnits.cpp): as arrivals, or at
    // once when they stand on this castle; the unit ends with the last of them.
    void ReceiveUnit(CUnitHandle u);
    void DisbandUnit(CUnitHandle u, int keepActed);
    void DisbandGundanUnit(CGundanUnitHandle u, int keepActed);
    void DisbandNaiseiUnit(CNaiseiUnitHandle u, int keepActed);
    // Every general of the castle becomes a ronin, expelled by the daimyo.
    void ExpelAllGenerals(CDaimyouHandle d);
    // Empties the four chains without touching the members' links (the world's
    // repair rebuilds them from the generals' own links).
    void ForgetChains()
    {
        m_generals.Clear(1);
        m_arrived.Clear(1);
        m_ronin.Clear(1);
        m_units.Clear(1);
    }

    // Stores and troops.
    int GetSoldiers() const { return m_soldiers; }
    void SetSoldiers(int n) { m_soldiers = static_cast<uint16_t>(n >= 0 && n <= 65534 ? n : 0); }
    int GetGold() const { return m_gold; }
    void SetGold(int n) { m_gold = static_cast<uint16_t>(n >= 0 && n <= 65534 ? n : 0); }
    int AddGold(int n) { return AddStore(m_gold, n); }
    int AddRations(int n) { return AddStore(m_rations, n); }
    int AddHorses(int n) { return AddStore(m_horses, n); }
    int AddGuns(int n) { return AddStore(m_guns, n); }
    void AddSoldiers(int n, int troopType);
    int GetDefense() const { return m_defense; }
    int GetMaxDefense() const { return m_maxDefense; }
    // The watchtowers the castle's defence (or its maximum) holds.
    int GetWatchtowers() const { return WatchtowersFor(m_defense); }
    int GetMaxWatchtowers() const { return WatchtowersFor(m_maxDefense); }
    static int WatchtowersFor(int defence) { return (defence + 19) / 20 - 1 > 0 ? (defence + 19) / 20 - 1 : 0; }
    // Stored unchanged; the clamping setters come with the castle's own rules.
    void SetDefenseRaw(int v) { m_defense = static_cast<uint16_t>(v); }
    int IsEventCastleA() const;
    int IsEventCastleB() const;
    int IsEventCastleC() const { return m_id == 245 && m_defense >= 120; }
    int GetCannonsInUse() const { return m_cannonsInUse; }
    int AddCannonsInUse(int n);

    int LoadRecord(const uint8_t* record);
    int LoadLinks(const uint8_t* record);
    int SaveRecord(uint8_t* record);

private:
    static int AddStore(uint16_t& store, int n);
    void SendToFallback(CBushouHandle g, CShiroHandle fallback, CDaimyouHandle house);
    void EndUprisingsAgainst();
    void HandUnitTo(CUnitHandle unit, CShiroHandle fallback);
    void SettleUnit(CUnitHandle unit, CBushouHandle lord, CDaimyouHandle owner, CShiroHandle fallback,
                    int independent, int noUnitRolls);

    uint8_t m_landNeighbours;
    CBushouChain m_generals;
    CBushouChain m_arrived;
    CRoninChain m_ronin;
    CUnitChain m_units;
    char m_name[NameBytes];
    CDaimyouHandle m_owner;
    CShiroHandle m_nextCastle;
    CShiroHandle m_targetCastle;
    CMapPoint m_position;
    int m_id;
    uint16_t m_gold;
    uint16_t m_rations;
    uint16_t m_horses;
    uint16_t m_guns;
    uint16_t m_soldiers;
    uint16_t m_wounded;
    uint16_t m_defense;
    uint16_t m_maxDefense;
    int16_t m_eventWord;
    uint16_t m_flags;
    uint8_t m_title;
    uint8_t m_policy;
    uint8_t m_planOrder[25];
    uint8_t m_cannonsInUse;
};
