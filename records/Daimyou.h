#pragma once
// A clan (daimyo house). It exists while it has a valid head general; its castles
// form a chain through the castles' next-castle links, kept in ascending id.
// Topics: records/Daimyou.cpp (record, castles, totals, stores, saved form),
// DaimyouRelations.cpp, DaimyouPrestige.cpp, DaimyouFall.cpp, DaimyouColumns.cpp,
// DaimyouList.cpp (list filters), DaimyouHead.cpp (crest, colour, successors).

#include "records/ShiroChain.h"
#include "runtime/DataObject.h"
#include "world/Handles.h"

#include <cstdint>

class CBushouList;
class CCountryList;
class CDaimyouList;
class CHimeList;
class CShiroList;
class CYakushokuList;

class CDaimyou : public CDataObject {
public:
    enum { SavedSize = 118, Clans = 64, Columns = 40 };
    enum : uint16_t {
        FlagRebel = 0x0001,
        FlagRecommended = 0x0002,
        FlagEdict = 0x0004,
        FlagSubjugation = 0x0008,
        FlagCapital = 0x0010,
        FlagReserved = 0x0020,
        FlagWestern = 0x0040,
        FlagFoundryGrant = 0x0080,
        FlagMarketGrant = 0x0100,
        FlagHadMarketGrant = 0x0200,
        FlagPlayer = 0x8000,
    };
    // Arguments of Dissolve.
    enum : unsigned { FallNotice = 0x1, FallAbsorb = 0x2, FallHeadSettledA = 0x4, FallHeadSettledB = 0x8 };
    enum : uint32_t { PolicyOffensive = 1u << 28 };
    enum { UprisingBloodline = 37, CapitalCastle = 145 };

    CDaimyou();
    ~CDaimyou() override = default;
    CDaimyou(const CDaimyou&) = delete;
    CDaimyou& operator=(const CDaimyou&) = delete;

    // Record interface.
    int32_t GetTypeId() const override { return 2; }
    bool IsValid() const override;
    int32_t GetId() const override { return m_id; }
    int32_t GetAttrValue(int column) const override;
    const char* GetAttrText(int column) const override;
    void SetId(int32_t id) override;

    void Clear();

    // Identity.
    int IsSame(CDaimyouHandle d) const;
    int IsOther(CDaimyouHandle d) const { return !IsSame(d); }
    int IsSelfOrAlly(CDaimyouHandle d) const;
    int IsNotSelfOrAlly(CDaimyouHandle d) const { return !IsSelfOrAlly(d); }
    // Of a castle's owner, a general's or a unit's daimyo; an invalid castle,
    // general or unit is foreign and hostile, never own or friendly.
    int OwnsCastle(CShiroHandle castle) const;
    int IsFriendlyCastle(CShiroHandle castle) const;
    int IsForeignCastle(CShiroHandle castle) const { return !OwnsCastle(castle); }
    int IsHostileCastle(CShiroHandle castle) const { return !IsFriendlyCastle(castle); }
    int HasGeneral(CBushouHandle general) const;
    int IsFriendlyGeneral(CBushouHandle general) const;
    int IsForeignGeneral(CBushouHandle general) const { return !HasGeneral(general); }
    int IsHostileGeneral(CBushouHandle general) const { return !IsFriendlyGeneral(general); }
    int HasUnit(CUnitHandle unit) const;
    int IsFriendlyUnit(CUnitHandle unit) const;
    int IsForeignUnit(CUnitHandle unit) const { return !HasUnit(unit); }
    int IsHostileUnit(CUnitHandle unit) const { return !IsFriendlyUnit(unit); }

    // Head, enemy, names (names in the shared text).
    CBushouHandle GetGeneral() const { return m_head; }
    void SetGeneral(CBushouHandle head);
    CShiroHandle GetHeadquarters() const;
    CDaimyouHandle GetEnemy() const { return m_enemy; }
    void SetEnemy(CDaimyouHandle enemy) { m_enemy = enemy; }
    const char* GetClanName() const;
    const char* GetHeadSurname() const;
    const char* GetHeadFullName() const;
    const char* GetEnemyClanName() const;
    const char* GetEnemySurname() const;

    // Flags: the tests answer the masked bit.
    unsigned GetFlags() const { return m_flags; }
    unsigned IsRebel() const { return m_flags & FlagRebel; }
    void SetRebel() { SetPrestigeFlags(m_flags | FlagRebel); }
    void ClearRebel() { SetPrestigeFlags(m_flags & ~FlagRebel); }
    unsigned IsRecommended() const { return m_flags & FlagRecommended; }
    void SetRecommended() { SetPrestigeFlags(m_flags | FlagRecommended); }
    void ClearRecommended() { SetPrestigeFlags(m_flags & ~FlagRecommended); }
    unsigned HasEdict() const { return m_flags & FlagEdict; }
    void SetEdict() { SetPrestigeFlags(m_flags | FlagEdict); }
    void ClearEdict() { SetPrestigeFlags(m_flags & ~FlagEdict); }
    unsigned IsSubjugationTarget() const { return m_flags & FlagSubjugation; }
    void SetSubjugationTarget() { SetPrestigeFlags(m_flags | FlagSubjugation); }
    void ClearSubjugationTarget() { SetPrestigeFlags(m_flags & ~FlagSubjugation); }
    unsigned HasCapitalMark() const { return m_flags & FlagCapital; }
    void SetCapitalMark() { m_flags |= FlagCapital; }
    void ClearCapitalMark() { m_flags &= ~FlagCapital; }
    unsigned HasReservedFlag() const { return m_flags & FlagReserved; }
    void SetReservedFlag() { m_flags |= FlagReserved; }
    void ClearReservedFlag() { m_flags &= ~FlagReserved; }
    unsigned HasWesternMark() const { return m_flags & FlagWestern; }
    void SetWesternMark() { m_flags |= FlagWestern; }
    void ClearWesternMark() { m_flags &= ~FlagWestern; }
    unsigned HasFoundryGrant() const { return m_flags & FlagFoundryGrant; }
    void SetFoundryGrant() { m_flags |= FlagFoundryGrant; }
    void ClearFoundryGrant() { m_flags &= ~FlagFoundryGrant; }
    unsigned HasMarketGrant() const { return m_flags & FlagMarketGrant; }
    void SetMarketGrant() { m_flags |= FlagMarketGrant; }
    void ClearMarketGrant() { m_flags &= ~FlagMarketGrant; }
    unsigned HadMarketGrant() const { return m_flags & FlagHadMarketGrant; }
    void SetHadMarketGrant() { m_flags |= FlagHadMarketGrant; }
    void ClearHadMarketGrant() { m_flags &= ~FlagHadMarketGrant; }
    unsigned IsPlayer() const { return m_flags & FlagPlayer; }
    // The player flag together with the game state's player slots.
    void SetPlayer();
    void ClearPlayer();

    // Relations to other clans (records/DaimyouRelations.cpp). Alliances and
    // marriage ties are symmetric and empty both clans' prestige caches;
    // friendship and help pledges are one-sided.
    int GetFriendship(CDaimyouHandle d) const;
    // A value outside 0-100 is stored as 0, as saved games and callers expect.
    void SetFriendship(CDaimyouHandle d, int value);
    int AddFriendship(CDaimyouHandle d, int value);
    int ReduceFriendship(CDaimyouHandle d, int value);
    int IsAllied(CDaimyouHandle d) const;
    int IsMarried(CDaimyouHandle d) const;
    void SetAlliance(CDaimyouHandle d);
    void BreakAlliance(CDaimyouHandle d);
    void SetMarriage(CDaimyouHandle d);
    void ClearMarriage(CDaimyouHandle d);
    void RebuildMarriages();
    void AddHelper(CDaimyouHandle d);
    void RemoveHelper(CDaimyouHandle d);
    int IsHelpedBy(CDaimyouHandle d) const;
    int IsHelping(CDaimyouHandle d) const;
    int GetHelpers(CDaimyouList& list) const;
    int GetMarriedClans(CDaimyouList& list) const;
    int GetAllies(CDaimyouList& list) const;
    int GetHostility(CDaimyouHandle d) const;
    void InitFriendship(CDaimyouHandle old);
    // Cuts every alliance and marriage tie, on both sides, even toward clans
    // whose records left play without falling.
    void ClearTies();
    // Seen from the clan whose turn it is (false when none has the turn).
    int IsHelpingTurnDaimyou() const;
    int IsHelpedByTurnDaimyou() const;

    // Crest and colour (records/DaimyouHead.cpp).
    int GetCrest() const { return m_crest; }
    void SetCrest(int crest) { m_crest = static_cast<uint8_t>(crest); }
    int GetCrestPicture() const { return m_crest + 954; }
    int GetColour() const { return m_colour; }
    void SetColour(int colour) { m_colour = static_cast<uint8_t>(colour); }
    // RRGGBB of the clan's colour; white for an invalid clan.
    static uint32_t GetColourRGB(CDaimyouHandle d);
    int GetColourPaletteIndex() const;
    static int GetColourPaletteIndexOf(CDaimyouHandle d);
    static int GetMarkerPicture(CDaimyouHandle d);
    void ChooseCrest();
    void ChooseColour();
    int IsCrestTaken(int crest) const;
    int IsColourTaken(int colour) const;
    static int HasCrest(CDaimyouHandle d, int32_t crest);
    static int HasColour(CDaimyouHandle d, int32_t colour);

    // Successors (records/DaimyouHead.cpp): the generals who may succeed the head, best first.
    int GetSuccessorCandidates(CBushouList& out, int excludeRetired);
    static int IsHeirOfHouse(CBushouHandle general, CDaimyouHandle house);
    static int32_t SuccessorKey(CBushouHandle general, CDaimyouHandle house);
    // The head retires in favour of the heir, who becomes the head; the
    // retired head stays linked to the house. Refused (0, nothing changed)
    // unless both are valid and the heir is someone else: a retirement
    // never leaves the house without a head.
    int RetireHead(CBushouHandle heir, int quiet);

    // Prestige (records/DaimyouPrestige.cpp).
    int GetCastleScore() const;
    int GetMeritScore() const { return GetCastleScore() + m_merit; }
    int GetPostScore() const;
    int GetCourtRankScore() const;
    int GetCapitalScore() const;
    int GetEdictScore() const { return HasEdict() ? 30 : 0; }
    int GetRecommendationScore() const { return IsRecommended() ? 30 : 0; }
    int GetAllyPrestige() const;
    // The ally term as GetAllyPrestige gives it, without filling the cache: a
    // sheet that shows it must not fix the value the game reads later.
    int PeekAllyPrestige() const;
    int PeekPrestige() const;  // the same for the prestige
    int GetPrestige() const;
    void CachePrestige() { m_prestige = GetPrestige(); }
    void ClearPrestigeCache()
    {
        m_prestige = -1;
        NotePrestigeChange();
    }
    // Clears and caches again the prestige of every valid clan whose inputs
    // changed since it was last cached here, with the values a clearing and
    // caching of every clan would give.
    static void RefreshAllPrestige();
    // What the refresh must compute again: this clan, the clans of a bit set
    // by id, a clan by handle (nothing for the null clan), or every clan (a
    // load, a new world, an edit of whole records).
    void NotePrestigeChange() const { NotePrestigeChanges(uint64_t(1) << m_id); }
    static void NotePrestigeChanges(uint64_t clans);
    static void NotePrestigeChange(CDaimyouHandle d);
    static void NoteEveryPrestigeChange();
    int GetOwnPrestige() const;
    int GetAllySupportValue() const { return GetOwnPrestige() / 2; }
    static int IsTiedAlly(CDaimyouHandle d, int32_t clanId);

    // The fall of the clan (records/DaimyouFall.cpp); flags as the Fall* enum.
    void Dissolve(unsigned flags, CBushouHandle conqueror);
    void WithdrawOrders(int lastUprisingHouse);
    static int IsOrderAgainst(CBushouHandle general, int32_t clanId);
    static int SetUprisingLord(CGundanUnitHandle corps, CBushouHandle general);

    // Castles, provinces, generals.
    int AddCastle(CShiroHandle castle);
    int RemoveCastle(CShiroHandle castle);
    int HasCastle(CShiroHandle castle) const { return m_castles.IndexOf(castle) >= 0; }
    int GetCastles(CShiroList& list) const { return m_castles.CopyTo(list); }
    int GetMainCastles(CShiroList& list) const;
    int GetBranchCastles(CShiroList& list) const;
    int CountCastles() const { return m_castles.GetCount(); }
    int CountCountries() const;
    int GetCountries(CCountryList& list, int distinct) const;
    int GetGenerals(CBushouList& list) const;
    int GetIdleGenerals(CBushouList& list) const;
    // Totals over the castles: generals as each castle counts them, the
    // stores, and the coming month's income, expense and balance.
    int CountGenerals() const;
    int CountSoldiers() const;
    int CountHorses() const;
    int CountGuns() const;
    int GetTotalGold() const;
    int GetTotalRations() const;
    int GetGoldIncome() const;
    int GetGoldExpense() const;
    int GetGoldBalance() const { return GetGoldIncome() - GetGoldExpense(); }
    int GetRationsIncome() const;
    int GetRationsExpense() const;
    int GetRationsBalance() const { return GetRationsIncome() - GetRationsExpense(); }
    // Force totals, an empty castle counting 0: the soldiers all in-castle
    // generals and the domestic-work unit can lead; those the idle generals
    // and the watchtowers can man; those the generals' and watchtowers' posts
    // hold; those out with the corps.
    int SumCommandableSoldiers() const;
    int SumDefendingSoldiers() const;
    int SumGarrisonCapacity() const;
    int SumCorpsSoldiers() const;
    int GetPrincesses(CHimeList& list) const;
    CShiroChain& GetCastleChain() { return m_castles; }

    // Posts and court ranks.
    CYakushokuHandle GetPost() const;
    int CollectPosts(CYakushokuList& list) const;
    void AddPost(CYakushokuHandle post);
    int CountCourtRanks() const;

    // Stores and standing; add and reduce answer the new value.
    int GetMerit() const { return m_merit; }
    void SetMerit(int merit)
    {
        m_merit = static_cast<uint16_t>(merit);
        NotePrestigeChange();
    }
    int AddMerit(int n);
    int SubtractMerit(int n);
    int GetCourtValue() const { return m_court; }
    void SetCourtValue(int v) { m_court = static_cast<uint8_t>(v); }
    int AddCourtValue(int n);
    int ReduceCourtValue(int n);
    void InitCourtValue();
    int GetIronShips() const { return m_ironShips; }
    void SetIronShips(int n);
    int AddIronShips(int n);
    int ReduceIronShips(int n);
    int GetCannons() const { return m_cannons; }
    void SetCannons(int n);
    int AddCannons(int n);
    int ReduceCannons(int n);
    uint32_t GetComputerPolicy() const { return m_policy; }
    void SetComputerPolicy(uint32_t policy) { m_policy = policy; }
    // The offensive stance; never for a player's clan.
    int HasComputerPolicyFlag() const { return !IsPlayer() && (m_policy & PolicyOffensive) != 0; }

    // Saved form.
    static unsigned ComputeSaveChecksum(const uint8_t* record);
    int LoadRecord(const uint8_t* record);
    int LoadLinks(const uint8_t* record);
    // Bytes 101-104 hold the prestige caches (0 for not filled, else the
    // value plus one); bytes 105-110, which nothing reads, are written as zeros.
    int SaveRecord(uint8_t* record);

private:
    // Both caches: relation changes and clearing the record empty them.
    void ClearCaches()
    {
        m_prestige = -1;
        m_allyPrestige = -1;
        NotePrestigeChange();
    }
    void SetPrestigeFlags(unsigned flags)
    {
        m_flags = static_cast<uint16_t>(flags);
        NotePrestigeChange();
    }
    // The ally term left out, read through its cache, or read without filling it.
    enum AllyTerm { NoAllyTerm, CachedAllyTerm, PeekedAllyTerm };
    int Prestige(AllyTerm ally) const;
    int ComputeAllyPrestige() const;
    static void FillAllyTerms(uint64_t clans);

    mutable int m_allyPrestige;
    int m_prestige;
    CDaimyouShiroChain m_castles;
    CDaimyouHandle m_enemy;
    CBushouHandle m_head;
    int m_id;
    uint32_t m_policy;
    uint16_t m_flags;
    uint16_t m_merit;
    uint8_t m_friendship[Clans];
    uint8_t m_help[8];
    uint8_t m_marriage[8];
    uint8_t m_alliance[8];
    uint8_t m_court;
    uint8_t m_crest;
    uint8_t m_colour;
    uint8_t m_ironShips;
    uint8_t m_cannons;
    bool m_falling;
};

// The daimyo's attribute table (records/DaimyouColumns.cpp): "未設定", 0 and
// 0 outside 0-39.
const char* GetDaimyouAttrName(int column);
int GetDaimyouAttrWidth(int column);
int GetDaimyouAttrType(int column);
