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

class CMapCellList;
class CMapPointList;

// The eight counters of a castle's income (ComputeIncome).
struct CIncomeBreakdown {
    enum { Gold, Rations, Horses, Guns, ProductGold, ProductRations, SoldierCap, SoldierGrowth, Counters };
    int32_t value[Counters];
    CIncomeBreakdown() { Clear(); }
    void Clear()
    {
        for (int i = 0; i < Counters; ++i)
            value[i] = 0;
    }
    int32_t& operator[](int i) { return value[i]; }
    int32_t operator[](int i) const { return value[i]; }
};

// The computer players' packed summary of a castle, rebuilt once a turn.
struct CShiroProfile {
    uint32_t development = 0;
    uint16_t state = 0;
};

// What the change of owner is asked to do.
struct CShiroOwnerChange {
    enum : unsigned { NoNotice = 0x1, NoDefection = 0x2, FallFlag4 = 0x4, FallFlag8 = 0x8 };
    CBushouHandle lord;
    CDaimyouHandle owner;
    unsigned flags = 0;
    CShiroHandle fallback;
};

// What founding a branch castle sets.
struct CShiroFounding {
    CDaimyouHandle owner;
    const char* name = "";
    int title = 0;
    int x = -1;
    int y = -1;
    int maxDefense = 80;
};

class CShiro : public CDataObject {
public:
    enum { SavedSize = 90, NameBytes = 13, PlanBytes = 25, StoreCap = 50000, Columns = 42, kRoadDoneByte = 79 };
    enum : uint16_t { FlagMerchant = 0x0004, FlagMerchantMark = 0x0010, FlagTyphoon = 0x0020,
                      FlagDelegated = 0x0040, FlagSiteReserved = 0x0100, FlagOrderMark0 = 0x0200 };
    enum { PolicyDomestic, PolicySupport, PolicyOffensive, PolicyPassive, PolicyNotSet };

    CShiro();
    ~CShiro() override = default;
    CShiro(const CShiro&) = delete;
    CShiro& operator=(const CShiro&) = delete;

    int32_t GetTypeId() const final { return 3; }
    // Final, so that the validity tests reach IsInPlay without a virtual call.
    bool IsValid() const final { return IsInPlay(); }
    int IsInPlay() const;
    int32_t GetId() const override { return m_id; }
    int32_t GetAttrValue(int column) const override;
    const char* GetAttrText(int column) const override;
    // An id decides whether the castle is a main castle, so its owner's prestige.
    void SetId(int32_t id) override;
    static const char* GetColumnName(int column);
    static int GetColumnWidth(int column);
    static int GetColumnType(int column);

    void Clear() { Reset(); }
    void Reset();
    // The part of Reset that a castle record's bytes do not give back: the
    // links and what is computed after a load.
    void ResetUnsavedAndLinks();
    const char* GetName() const { return m_name; }
    void SetName(const char* name);
    const char* GetFullName() const;
    int GetTitle() const { return m_title; }
    void SetTitle(int title) { m_title = static_cast<uint8_t>(title >= 0 && title <= 6 ? title : 0); }
    static const char* GetTitleName(int title);
    CMapPoint GetPosition() const { return m_position; }
    // A coordinate outside 0-254 leaves the castle with no place (-1, -1).
    void SetPosition(int x, int y);

    CCountryHandle GetCountry() const;
    int IsMainCastle() const { return m_id % 5 == 0; }
    int IsBranchCastle() const { return !IsMainCastle(); }
    int GetControl() const { return IsMainCastle() ? 2 : 1; }
    CShiroHandle GetMainCastle() const;

    // Owner and relations. A test given an invalid daimyo (or castle, general,
    // unit) is false; the negated forms count an unowned castle as not owned.
    CDaimyouHandle GetOwner() const { return m_owner; }
    void SetOwner(CDaimyouHandle owner);
    CShiroHandle GetNextCastle() const { return m_nextCastle; }
    void SetNextCastle(CShiroHandle next);
    // The owner's prestige reads the castle's validity, its link in the
    // owner's chain and who holds castle 145: a change of them tells the
    // owner's prestige refresh.
    void NotePrestigeInput() const;
    int IsPlayerCastle() const;
    int IsEmpty() const;
    int IsUnowned() const { return IsEmpty() || HasIndependentLord(); }
    int GetOwnerHostility(CDaimyouHandle d) const;
    int IsOwnedBy(CDaimyouHandle d) const;
    int IsOwnedByAllyOf(CDaimyouHandle d) const;
    int IsNotOwnedBy(CDaimyouHandle d) const;
    int IsNotOwnedByAllyOf(CDaimyouHandle d) const;
    int SharesOwnerWith(CShiroHandle c) const;
    int SharesNoOwnerWith(CShiroHandle c) const;
    int IsOwnedByHouseOf(CBushouHandle g) const;
    int IsOwnedBySideOf(CUnitHandle u) const;
    int IsNotOwnedByAllyOfSideOf(CUnitHandle u) const;
    int GetFlagPicture() const;

    // Flags.
    unsigned GetFlags() const { return m_flags; }
    int HasMerchant() const { return (m_flags & (FlagMerchant | FlagMerchantMark)) != 0; }
    int HasMerchantMark() const { return (m_flags & FlagMerchantMark) != 0; }
    void SetMerchant() { m_flags |= FlagMerchant; }
    void ClearMerchant() { m_flags &= ~FlagMerchant; }
    int IsTyphoonDamaged() const { return (m_flags & FlagTyphoon) != 0; }
    void SetTyphoonDamaged() { m_flags |= FlagTyphoon; }
    void ClearTyphoonDamaged() { m_flags &= ~FlagTyphoon; }
    int IsSiteReserved() const { return (m_flags & FlagSiteReserved) != 0; }
    int IsUnderConstruction() const { return IsSiteReserved(); }
    void ReserveSite() { m_flags |= FlagSiteReserved; }
    void ReleaseSite() { m_flags &= ~FlagSiteReserved; }
    void SetOrderMark(int type);
    void ClearOrderMark(int type);
    int HasOrderMark(int type) const;

    // Delegation lives on the province's main castle and covers the castles
    // of the same owner there.
    int GetDelegationPolicy() const { return m_policy; }
    void SetDelegationPolicy(int policy) { m_policy = static_cast<uint8_t>(policy); }
    int IsDelegated() const;
    void SetDelegated();
    void EndDelegation();
    // Only a player castle keeps a target; storing itself means none.
    CShiroHandle GetTargetCastle() const;
    void SetTargetCastle(CShiroHandle c);
    CShiroHandle GetTargetCastleRaw() const { return m_targetCastle; }
    void SetTargetCastleRaw(CShiroHandle c) { m_targetCastle = c; }

    // Generals (records/ShiroGenerals.cpp).
    CBushouHandle GetLord() const;
    int HasIndependentLord() const;
    int HasGenerals() const { return m_generals.GetCount() > 0; }
    int GetGeneralCount() const { return m_generals.GetCount(); }
    int GetArrivedCount() const { return m_arrived.GetCount(); }
    int GetUnitCount() const { return m_units.GetCount(); }
    int HasGeneral(CBushouHandle g) const { return m_generals.IndexOf(g) >= 0; }
    int HasArrivedGeneral(CBushouHandle g) const { return m_arrived.IndexOf(g) >= 0; }
    int HasRonin(CBushouHandle g) const { return m_ronin.IndexOf(g) >= 0; }
    int GetGenerals(CBushouList& list) const { return m_generals.CopyTo(list); }
    int GetArrivedGenerals(CBushouList& list) const { return m_arrived.CopyTo(list); }
    // Without onlyIdle the ronin replace the list's content; with it the ronin
    // who have not acted are appended.
    int GetRonin(CBushouList& list, int onlyIdle = 0) const;
    int HasAnyRonin(int onlyIdle = 0) const;
    int CountRonin(int onlyIdle = 0) const;
    int CollectAllGenerals(CBushouList& list) const;
    int GetIdleGenerals(CBushouList& list) const;
    int CountIdleGenerals() const;
    void SplitGeneralsByActed(CBushouList& idle, CBushouList& acted) const;
    int CountGenerals() const;
    int CountUnits() const;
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
    // Sends the general of another castle to this one, serving the lord and house given.
    void PlaceGeneralFor(CBushouHandle g, CShiroHandle to, CBushouHandle lord, CDaimyouHandle house);
    void TakeIntoIndependentForce(CBushouHandle g, CDaimyouHandle house);
    // A castle held by no clan: whoever is in it is an independent force.
    void MakeGarrisonIndependent();
    // Where generals fall back when this castle is lost: the owner's nearest other castle.
    CShiroHandle FindFallbackCastle() const;

    // Change of owner, founding and demolition (records/ShiroOwner.cpp, ShiroSite.cpp).
    int ChangeOwner(const CShiroOwnerChange& request);
    int ChangeOwner(CBushouHandle lord, CDaimyouHandle owner, unsigned flags, CShiroHandle fallback);
    // Orders and castle targets that named this castle are dropped.
    void ReleaseOrdersAimedHere();
    void CancelOrdersAgainst();
    void Demolish();
    void PlaceSite(const CMapPoint& point);
    void Found(const CShiroFounding& request);
    // An abandoned building site: the reservation is released and the record emptied.
    void ClearSite(const CMapPoint& point);
    void ResetDomain();

    // Units (records/ShiroUnits.cpp).
    void AddUnit(CUnitHandle u);
    void RemoveUnit(CUnitHandle u);
    int HasUnit(CUnitHandle u) const { return m_units.IndexOf(u) >= 0; }
    int GetUnits(CUnitList& list) const { return m_units.CopyTo(list); }
    void TakeInUnit(CUnitHandle u, int keepActed);
    // The unit's members come here: as arrivals, or at once when they stand on
    // this castle; the unit ends with the last of them.
    void ReceiveUnit(CUnitHandle u);
    void DisbandUnit(CUnitHandle u, int keepActed);
    void DisbandGundanUnit(CGundanUnitHandle u, int keepActed);
    void DisbandNaiseiUnit(CNaiseiUnitHandle u, int keepActed);
    // Every general of the castle becomes a ronin, expelled by the daimyo.
    void ExpelAllGenerals(CDaimyouHandle d);
    CNaiseiUnitHandle GetNaiseiUnit() const;
    // Empties the four chains without touching the members' links (the world's
    // repair rebuilds them from the generals' own links).
    // Takes the unit out of the unit chain if it is there, by the links alone.
    void UnchainUnit(CUnitHandle u) { m_units.Unlink(u); }
    void ForgetChains()
    {
        m_generals.Clear(1);
        m_arrived.Clear(1);
        m_ronin.Clear(1);
        m_units.Clear(1);
    }

    // Stores and troops: setters take 0-65534 (else 0), the adders stop at 50000.
    int GetGold() const { return m_gold; }
    int GetRations() const { return m_rations; }
    int GetHorses() const { return m_horses; }
    int GetGuns() const { return m_guns; }
    int GetSoldiers() const { return m_soldiers; }
    int GetWounded() const { return m_wounded; }
    void SetGold(int n) { m_gold = StoreValue(n); }
    void SetRations(int n) { m_rations = StoreValue(n); }
    void SetHorses(int n) { m_horses = StoreValue(n); }
    void SetGuns(int n) { m_guns = StoreValue(n); }
    void SetSoldiers(int n) { m_soldiers = StoreValue(n); }
    void SetWounded(int n) { m_wounded = StoreValue(n); }
    // Each answers what did not fit under the cap.
    int AddGold(int n) { return AddStore(m_gold, n); }
    int AddRations(int n) { return AddStore(m_rations, n); }
    int AddHorses(int n) { return AddStore(m_horses, n); }
    int AddGuns(int n) { return AddStore(m_guns, n); }
    // Each answers the new store.
    int SpendGold(int n) { return SpendStore(m_gold, n); }
    int SpendRations(int n) { return SpendStore(m_rations, n); }
    int SpendHorses(int n) { return SpendStore(m_horses, n); }
    int SpendGuns(int n) { return SpendStore(m_guns, n); }
    void AddSoldiers(int n, int troopType) { AddTroops(m_soldiers, n, troopType); }
    void AddWounded(int n, int troopType) { AddTroops(m_wounded, n, troopType); }
    int TakeSoldiers(int n, int troopType);
    void HealWounded(int n);
    int GetMaxTroopsOfType(int troopType) const;

    // Defence; every change redraws the castle's cell.
    int GetDefense() const { return m_defense; }
    int GetMaxDefense() const { return m_maxDefense; }
    void SetDefense(int v);
    void AddDefense(int n);
    void SubtractDefense(int n);
    void SetMaxDefense(int v) { m_maxDefense = static_cast<uint16_t>(v); }
    int AddMaxDefense(int n);
    int SubtractMaxDefense(int n);
    // Stored unchanged, for test fixtures and the battle's own set-up.
    void SetDefenseRaw(int v) { m_defense = static_cast<uint16_t>(v); }
    // The watchtowers the castle's defence (or its maximum) holds.
    int GetWatchtowers() const { return WatchtowersFor(m_defense); }
    int GetMaxWatchtowers() const { return WatchtowersFor(m_maxDefense); }
    static int WatchtowersFor(int defence) { return (defence + 19) / 20 - 1 > 0 ? (defence + 19) / 20 - 1 : 0; }
    int IsEventCastleA() const { return m_id == 155 && GameFlagsSet(10, 9); }
    int IsEventCastleB() const { return m_id == 135 && GameFlagsSet(18, 18); }
    int IsEventCastleC() const { return m_id == 245 && m_defense >= 120; }
    int GetEventWord() const { return m_eventWord; }
    void SetEventWord(int v) { m_eventWord = static_cast<int16_t>(v); }

    // Cannons drawn from the owner's stock.
    int GetCannonsInUse() const { return m_cannonsInUse; }
    void SetCannonsInUse(int n) { m_cannonsInUse = static_cast<uint8_t>(n); }
    int AddCannonsInUse(int n);
    int SubtractCannonsInUse(int n);
    void ReturnCannons();
    int GetAvailableCannons() const;
    int GetOwnerIronShips() const;
    int GetOwnerCannons() const;

    // The development plan's work order for the castle's block.
    uint8_t* GetPlanOrder() { return m_planOrder; }
    const uint8_t* GetPlanOrder() const { return m_planOrder; }
    void ResetPlanOrder();
    int GetLandNeighbourCount() const { return m_landNeighbours; }
    int CountLandNeighbours();

    // Income, upkeep and strength (records/ShiroIncome.cpp). Modes: 0 this
    // month, 1 the coming month, 2 a year.
    int CollectDomainCells(CMapCellList& cells) const;
    int CollectDomainPoints(CMapPointList& points) const;
    void ComputeIncome(CIncomeBreakdown& out, int mode) const;
    int GetGoldIncome() const;
    int GetYearlyGoldIncome() const;
    int GetRationsIncome() const;
    int GetYearlyRationsIncome() const;
    int GetSoldierGrowth() const;
    int GetYearlySoldierGrowth() const;
    int GetSoldierCap() const;
    int GetGoldExpense() const;
    int GetYearlyGoldExpense() const { return 12 * GetGoldExpense(); }
    int GetBaseRationsExpense() const;
    int GetRationsExpense() const;
    int GetYearlyRationsExpense() const { return 12 * GetRationsExpense(); }
    int GetGoldBalance() const { return GetGoldIncome() - GetGoldExpense(); }
    int GetRationsBalance() const { return GetRationsIncome() - GetRationsExpense(); }
    int GetRationsMonths() const;
    static int RecoveryOf(int wounded);
    int GetRecoveringSoldiers() const { return RecoveryOf(m_wounded); }
    int GetSoldiersAfterMonths(int months) const;
    int IsBesieged() const;
    static int LimitByGenerals(int amount, const CBushouList& generals);
    static int LimitByPositions(int amount, int positions);
    static int LimitByGeneralsAndPositions(int amount, const CBushouList& generals, int positions);
    static int CountGeneralsNeeded(const CBushouList& generals, int soldiers);
    int ComputeStrength(int onlyIdle) const;
    int GetDefendingSoldiers(int allGenerals) const;
    int GetGarrisonCapacity() const;
    int GetCorpsSoldiers() const;

    // The computer players' summary (records/ShiroProfile.cpp).
    void BuildProfile();
    const CShiroProfile& GetProfile() const { return m_profile; }
    int GetTownDevelopment() const;
    int GetFieldDevelopment() const;
    int GetVillageDevelopment() const;
    int GetIndustryDevelopment() const;
    int GetPotential() const;
    int GetDevelopmentRatio() const;
    int TestCorpsNearWide(int live) const;
    int TestProfileFlag(int live) const;
    int TestNoEnemyCastleNear(int live) const;
    int GetPriority(int live) const;
    int CollectNearbyCorps(CGundanUnitList* corps, int wide) const;
    int CollectNearbyEnemyCastles(CShiroList* castles) const;
    CShiroHandle ChooseEnemyTarget() const;
    // Four flags, one per month of four, for a road from this castle that
    // found nothing to pave; kept over the summary's rebuilds and saved.
    // Bits 8-11 of the summary's state.
    static constexpr uint16_t kRoadDoneBits = 0x0F00;
    static constexpr unsigned RoadDoneBit(int k) { return 0x0100u << k; }
    int IsRoadDone(int k) const { return k >= 0 && k < 4 && (m_profile.state & RoadDoneBit(k)) != 0; }
    void SetRoadDone(int k)
    {
        if (k >= 0 && k < 4)
            m_profile.state = static_cast<uint16_t>(m_profile.state | RoadDoneBit(k));
    }
    void ClearRoadDone(int k)
    {
        if (k >= 0 && k < 4)
            m_profile.state = static_cast<uint16_t>(m_profile.state & ~RoadDoneBit(k));
    }

    int LoadRecord(const uint8_t* record);
    int LoadLinks(const uint8_t* record);
    int SaveRecord(uint8_t* record);
    static unsigned ComputeChecksum(const uint8_t* record);

private:
    CShiroHandle Self() const { return CShiroHandle(const_cast<CShiro*>(this)); }
    // The shared null record is never changed.
    void AssertNotNull() const;
    static uint16_t StoreValue(int n) { return static_cast<uint16_t>(n >= 0 && n <= 65534 ? n : 0); }
    static int AddStore(uint16_t& store, int n);
    static int SpendStore(uint16_t& store, int n);
    void AddTroops(uint16_t& pool, int n, int troopType);
    void RefreshCell();
    // Both flags of the game state are set (false without a game state).
    static int GameFlagsSet(int a, int b);
    CShiroHandle NearestOf(CShiroList& castles) const;
    // Off from the unit's cell (or the old castle) home to this castle.
    void SetOffFrom(CBushouHandle g, const CMapPoint& from);
    void SendToFallback(CBushouHandle g, CShiroHandle fallback, CDaimyouHandle house);
    void EndUprisingsAgainst();
    void HandUnitTo(CUnitHandle unit, CShiroHandle fallback);
    void SettleUnit(CUnitHandle unit, CBushouHandle lord, CDaimyouHandle owner, CShiroHandle fallback,
                    int independent, int noUnitRolls);
    int CountDomainCells(CIncomeBreakdown& sums) const;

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
    uint8_t m_planOrder[PlanBytes];
    uint8_t m_cannonsInUse;
    CShiroProfile m_profile;
};

// Castle lists, summaries and every route search ask this of each castle, so
// it is inline. The type id is final and never -1, so the base class's test is
// left out; a castle in play passes either way, and the loading flag is asked
// only of the rest.
inline int CShiro::IsInPlay() const
{
    if (this == &NullShiro)
        return 0;
    return (m_position.IsValid() && m_name[0] != 0) || IsRecordLoading();
}
