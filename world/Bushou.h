/*
 * Declares the record that holds everything known about one general, and the free functions that
 * name his codes. Most simple values sit in bytes or in packed flag words behind inline accessors,
 * while links to castles, houses and units are handles. Many abilities exist in two forms, the
 * stored one and the effective one that adds his treasures. Plain setters often store without
 * checking, so the caller has to respect the ranges. A record counts as usable by its names and
 * id, which is separate from the status that says whether he is dead.
 */
#pragma once
// The general record. The world owns every general in fixed arrays; everything
// else reaches one through a CBushouHandle.

#include "map/MapPoint.h"
#include "runtime/DataObject.h"
#include "world/Handles.h"
#include "world/ItemChain.h"

#include <cstdint>

class CAffiliation;
class CBushouCreateParam;
class CBushouList;
class CHimeList;
class CShiroList;
class CString;
class CItemList;
class CKaniList;
class COrderTarget;

// Statuses shared by generals and princesses.
enum {
    // The numbers are compared as ranges: 0 to 5 belong to a clan and 1 to 5 are retainers. They
    // also index the status names and are saved in four bits, so values cannot be moved or
    // inserted freely.
    BUSHOU_DAIMYOU = 0,
    BUSHOU_RANK1 = 1,
    BUSHOU_RANK5 = 5,
    BUSHOU_INDEPENDENT = 6,
    BUSHOU_RONIN = 7,
    BUSHOU_PRINCESS = 8,
    BUSHOU_MINOR = 9,
    BUSHOU_UNBORN = 10,
    BUSHOU_IKKO = 11,
    BUSHOU_PEASANT = 12,
    BUSHOU_RETIRED = 13,
    BUSHOU_DEAD = 14,
};

// One general's record, filled in place in a world slot. Status, skills and turn flags share the
// flag words, so a setter must preserve the neighbouring bits. Results that depend on treasures
// come from cached bonuses, which Attach and Detach leave unchanged and Give and Take bring up to
// date.
class CBushou : public CDataObject {
public:
    // A name holds 8 bytes and its terminator; the full name has room for both names joined
    // without a separator.
    enum { SavedSize = 108, NameBytes = 9, FullNameBytes = 18 };
    // Flag word F bits that only the saved record uses for the unit link.
    enum : uint16_t { SavedUnitLeader = 0x8000, SavedIdleNaisei = 0x4000, SavedWorkingNaisei = 0x2000 };

    CBushou();
    ~CBushou() override;
    // A plain copy would leave two records claiming treasures whose owner link names only one of
    // them.
    CBushou(const CBushou&) = delete;
    CBushou& operator=(const CBushou&) = delete;

    // The record interface.
    // Final, so that the validity tests reach IsAlive without a virtual call.
    int32_t GetTypeId() const final { return GetKindTag(); }
    // Valid here means a usable record, not a living person: a general with the dead status still
    // passes while he keeps his names and a proper id.
    bool IsValid() const final { return IsAlive(); }
    int32_t GetId() const override { return m_id; }
    int32_t GetAttrValue(int index) const override;
    const char* GetAttrText(int index) const override;
    void SetId(int32_t) override {} // a general's id is part of his data
    // The constant tag for generals, which GetTypeId passes on.
    int GetKindTag() const { return 0; }
    int IsAlive() const;

    // Makes the slot an empty record: no names, no links, id 0xFFFF, status dead. Military
    // experience and the righteousness base are left as they are.
    void Clear();

    // Names, id and face.
    const char* GetFullName() const { return m_fullName; }
    const char* GetSurname() const { return m_surname; }
    const char* GetGivenName() const { return m_givenName; }
    // A null text is ignored. Text beyond 8 bytes is cut, and the full name is rebuilt when the
    // other name is present.
    void SetSurname(const char* text);
    void SetGivenName(const char* text);
    void BuildFullName();
    // The face id is the general's own id; GetFaceImageIndex turns it into a picture number.
    unsigned GetFaceId() const { return m_id; }
    int GetFaceImageIndex() const;
    // The loaders and the special-general builders set the id directly.
    void SetRawId(unsigned id) { m_id = static_cast<uint16_t>(id); }

    // Family and links.
    unsigned GetFatherId() const { return m_fatherId; }
    unsigned GetAdoptiveFatherId() const { return m_adoptiveFatherId; }
    CBushouHandle GetFather() const;
    CBushouHandle GetAdoptiveFather() const;
    // Keeps only the father's id; the null handle stores 0xFFFF.
    void SetFather(CBushouHandle father);
    void SetAdoptiveFather(CBushouHandle father);
    CShiroHandle GetCastle() const { return m_castle; }
    // Stores the handle and nothing more; the castle's own lists are not changed by this call. As
    // GetDaimyou goes by the castle's owner, the call can change his house.
    void SetCastle(CShiroHandle castle) { m_castle = castle; }
    CBushouHandle GetServedLord() const { return m_servedLord; }
    void SetServedLord(CBushouHandle lord) { m_servedLord = lord; }
    CDaimyouHandle GetLinkedDaimyou() const { return m_linkedDaimyou; }
    void SetLinkedDaimyou(CDaimyouHandle daimyou);
    CUnitHandle GetUnit() const { return m_unit; }
    // An invalid unit is stored as the null handle.
    void SetUnit(CUnitHandle unit);
    int HasUnit() const;
    int IsInNaiseiUnit() const;
    int IsInCorpsUnit() const;
    CNaiseiUnitHandle GetNaiseiUnit() const;
    CGundanUnitHandle GetCorpsUnit() const;
    int IsUnitLeader() const;
    CBushouHandle GetNextInCastle() const { return m_nextInCastle; }
    // Refuses to make him his own successor, which would turn a walk along the castle's list into
    // an endless loop.
    void SetNextInCastle(CBushouHandle next) { m_nextInCastle = next.IsPointer(this) ? NullBushouHandle : next; }
    CKaniHandle GetKani() const { return m_kani; }
    // Appends the court ranks whose holder has his id and returns the list's total count.
    int GetKaniList(CKaniList& list) const;
    // Answers the null handle while the wife is dead, a minor or unborn, even though the link is
    // kept.
    CHimeHandle GetWife() const;
    // Sets the handle; answers whether it names a valid princess.
    int SetWife(CHimeHandle wife);
    // Sets the court rank; answers whether it names a valid one.
    int SetKani(CKaniHandle rank);
    void RefreshKani();
    void RefreshWife();
    int GetKaniGrade() const;
    int GetHeldKani(CKaniList& list) const;
    int IsPlayerGeneral() const;
    int IsCastleDelegated() const;
    int HasTreasureKind6() const;

    // House and place.
    CDaimyouHandle GetDaimyou() const;
    // Has an answer only for minors and the unborn; GetRetiredHouse serves the retired. Both read
    // the linked house, and GetDaimyou answers none for these statuses.
    CDaimyouHandle GetHeirDaimyou() const;
    CDaimyouHandle GetRetiredHouse() const;
    CBushouHandle GetLordBushou() const;
    CCountryHandle GetCountry() const;
    // He sets out on an order: his castle takes him out of its lists and his
    // unit and enters him among its generals out on an order.
    void LeaveCastle();

    // Calendar.
    int GetBirthYear() const { return m_birthYear + 1450; }
    // Years are stored as a byte counted from 1450, so they read back as 1450 to 1705. A stored 0
    // cannot be told from the year 1450.
    int GetAppearanceYear() const { return m_appearanceYear + 1450; }
    int GetServiceYear() const { return m_serviceYear + 1450; }
    void SetBirthYear(int year) { m_birthYear = YearByte(year); }
    void SetAppearanceYear(int year) { m_appearanceYear = YearByte(year); }
    void SetServiceYear(int year) { m_serviceYear = YearByte(year); }
    // Counted from 1 in the year of birth; 0 when no game year is available.
    int GetAge() const;
    int GetServiceYears() const;

    // Status.
    // Bits 4-7 of flag word A; 15 reads as dead.
    int GetStatus() const
    {
        // SetStatus never writes 15, but a flag word set as a whole can contain it; mapping it to
        // 14 keeps callers within the fifteen known statuses.
        const int s = (m_flagA >> 4) & 0xF;
        return s == 15 ? 14 : s;
    }
    void SetStatus(int status);
    const char* GetStatusName() const { return GetStatusNameByIndex(GetStatus()); }
    static const char* GetStatusNameByIndex(int status);
    int IsDaimyou() const { return GetStatus() == 0; }
    int IsRank1() const { return GetStatus() == 1; }
    int IsRank2() const { return GetStatus() == 2; }
    int IsRank3() const { return GetStatus() == 3; }
    int IsRank4() const { return GetStatus() == 4; }
    int IsRank5() const { return GetStatus() == 5; }
    // Includes the clan head with status 0; IsRetainer leaves him out.
    int IsInClan() const { return GetStatus() <= 5; }
    int IsRetainer() const { return GetStatus() >= 1 && GetStatus() <= 5; }
    int IsIndependent() const { return GetStatus() == 6; }
    // Independent leaders and both kinds of uprising; IsUprising covers only the latter two.
    int IsRebelLeader() const { int s = GetStatus(); return s == 6 || s == 11 || s == 12; }
    int IsRonin() const { return GetStatus() == 7; }
    int IsPrincessStatus() const { return GetStatus() == 8; }
    int IsMinor() const { return GetStatus() == 9; }
    int IsUnborn() const { return GetStatus() == 10; }
    int IsNotYetActive() const { int s = GetStatus(); return s == 9 || s == 10; }
    int IsIkkoRebel() const { return GetStatus() == 11; }
    int IsPeasantRebel() const { return GetStatus() == 12; }
    int IsUprising() const { int s = GetStatus(); return s == 11 || s == 12; }
    int IsRetired() const { return GetStatus() == 13; }
    int IsDead() const { return GetStatus() == 14; }
    // Goes by the pool the world finds for this record, not by status; without a world the answer
    // is 0.
    int IsCaptainPoolMember() const;

    // Turn and state flags.
    int HasActed() const { return (m_flagA & 0x8000) != 0; }
    // One bit of flag word A, which also holds the status, so it is set and cleared with masks and
    // never by assigning the word.
    void SetActed() { m_flagA |= 0x8000; }
    void ClearActed() { m_flagA &= ~0x8000; }
    int IsTurned() const { return (m_flagA & 0x2000) != 0; }
    void SetTurned() { m_flagA |= 0x2000; }
    void ClearTurned() { m_flagA &= ~0x2000; }
    int IsCollaborator() const { return (m_flagA & 0x4000) != 0; }
    void SetCollaborator() { m_flagA |= 0x4000; }
    void ClearCollaborator() { m_flagA &= ~0x4000; }
    int IsConfused() const { return (m_flagF & 0x1000) != 0; }
    // Spreads to the members of his unit, unlike ClearConfusion, which clears this general's bit
    // alone.
    void SetConfusion();
    void ClearConfusion() { m_flagF &= ~0x1000; }
    int IsUnitConfused() const { return (m_flagF & 0x0800) != 0; }
    void SetUnitConfused() { m_flagF |= 0x0800; }
    void ClearUnitConfused() { m_flagF &= ~0x0800; }
    // A second name for the unit confusion bit, which is bit 11 of flag word F; changing one
    // changes the other.
    int GetFlag11() const { return IsUnitConfused(); }
    void SetFlag11() { SetUnitConfused(); }
    void ClearFlag11() { ClearUnitConfused(); }

    // Order fields.
    int GetOrder() const { return m_orderCode; }
    void SetOrder(int code);
    const char* GetOrderName() const;
    int GetOrderCounter() const { return m_orderCounter; }
    // Keeps the low 16 bits, so 65536 becomes 0, whereas AddOrderCounter stops at 65535.
    void SetOrderCounter(int value) { m_orderCounter = static_cast<uint16_t>(value); }
    void AddOrderCounter(int n);
    // Returns the part that could not be subtracted, 0 when the counter covered it all.
    int SubOrderCounter(int n);
    int GetOrderTargetKind() const { return m_orderTargetKind; }
    unsigned GetOrderTargetId() const { return m_orderTargetId; }
    int HasOrderTarget() const { return m_orderTargetKind != 255; }
    // Stores kind and id unchecked; the id has a meaning only together with its kind, such as 2
    // for a castle or 7 for a map cell.
    void SetOrderTargetRaw(int kind, unsigned id);
    void SetCastleTarget(CShiroHandle castle);
    // Packs the cell into the 16-bit target id; a cell off the map clears the target.
    void SetMapCellTarget(int x, int y);
    void SetGeneralTarget(CBushouHandle general);
    void SetPrincessTarget(CHimeHandle princess);
    void SetDaimyouTarget(CDaimyouHandle daimyou);
    void SetUnitTarget(CUnitHandle unit);
    void SetCorpsTarget(CGundanUnitHandle unit);
    void SetNaiseiTarget(CNaiseiUnitHandle unit);
    int GetOrderTarget(COrderTarget& target) const;
    CBushouHandle GetOrderTargetBushou() const;
    CHimeHandle GetOrderTargetHime() const;
    CDaimyouHandle GetOrderTargetDaimyou() const;
    CShiroHandle GetOrderTargetCastle() const;
    CUnitHandle GetOrderTargetUnit() const;
    CGundanUnitHandle GetOrderTargetCorps() const;
    CNaiseiUnitHandle GetOrderTargetNaisei() const;
    CMapPoint GetOrderTargetPoint() const;
    CMapPoint GetOrderTargetPosition() const;
    CShiroHandle GetOrderTargetHomeCastle() const;
    void StartTribute(int amount);
    void StartGift(CItemHandle treasure);
    void StartMarriage(CHimeHandle princess);
    void SetOrderParamDaimyou(CDaimyouHandle daimyou);
    int GetTributeAmount() const;
    CItemHandle GetOrderGift() const;
    CHimeHandle GetOrderBride() const;
    CDaimyouHandle GetOrderParamDaimyou() const;
    void SetRoadStart(int x, int y);
    void SetRoadEnd(int x, int y);
    // Uses order parameter 1, the same one that holds provisions, so an order can carry only one
    // of the two.
    void SetWorkProgress(int v) { m_orderParam[1] = static_cast<uint16_t>(v); }
    int GetWorkProgress() const { return m_orderParam[1]; }
    int GetOrderPaceForOrder() const;
    void StartReturnToCastle();
    const char* DescribeOrder() const;
    CShiroHandle FindNearestCastleOfHouse(CDaimyouHandle house) const;
    // The index is not checked and must be 0 to 4.
    unsigned GetOrderParam(int i) const { return m_orderParam[i]; }
    void SetOrderParam(int i, unsigned v) { m_orderParam[i] = static_cast<uint16_t>(v); }
    int GetMerit() const { return m_merit; }
    // Held to 0 to 999.
    void SetMerit(int merit);
    unsigned GetAlgorithm() const { return m_algorithm; }
    void SetAlgorithm(unsigned v) { m_algorithm = static_cast<uint16_t>(v); }

    // Stores carried on an order (order parameters 1-4 and the porters).
    int GetGold() const;
    // Reads 0 while the current order uses this parameter for something else, so 0 does not prove
    // that the raw parameter is empty. Gold, horses and guns follow the same rule.
    int GetProvisions() const;
    int GetHorses() const;
    int GetGuns() const;
    int GetPorters() const;
    // The number is the index into the order parameters: gold 0, provisions 1, horses 2, guns 3.
    // Porters have index 4.
    void SetGold(int v) { SetStore(0, v); }
    void SetProvisions(int v) { SetStore(1, v); }
    void SetHorses(int v) { SetStore(2, v); }
    void SetGuns(int v) { SetStore(3, v); }
    void AddGold(int n) { AddStore(0, n); }
    void AddProvisions(int n) { AddStore(1, n); }
    void AddHorses(int n) { AddStore(2, n); }
    void AddGuns(int n) { AddStore(3, n); }
    void SubGold(int n) { SubStore(0, n); }
    void SubProvisions(int n) { SubStore(1, n); }
    void SubHorses(int n) { SubStore(2, n); }
    void SubGuns(int n) { SubStore(3, n); }
    void SetPorters(int n);
    void AddPorters(int n);
    void SubPorters(int n);
    // Unpacked from order parameter 2, and the road's end from 3, which are also the slots for
    // horses and guns.
    CMapPoint GetRoadStart() const;
    CMapPoint GetRoadEnd() const;
    void AddMerit(int n);
    void SubMerit(int n);

    // Troops.
    int GetSoldiers() const { return m_soldiers; }
    // Held to 0 to 1000.
    void SetSoldiers(int n);
    int GetTroopType() const { return m_troopType; }
    // Not checked: a type above 4 has an empty name and an aptitude of 0.
    void SetTroopType(int t) { m_troopType = static_cast<uint8_t>(t); }
    const char* GetTroopTypeName() const;
    int HasCannon() const { return (m_flagF & 0x0020) != 0; }
    int HasIronclad() const { return (m_flagF & 0x0010) != 0; }
    void SetCannon(int on);
    void SetIronclad(int on);
    void AddSoldiers(int n);
    void SubSoldiers(int n);
    int GetMaxSoldiers() const;
    // Takes up to n soldiers of the castle (his own for none) with the troop
    // type he prefers, a cannon and an ironclad when he may (corps/).
    bool LevySoldiers(int n, CShiroHandle castle);
    // The cells a corps he leads searches for targets (corps/).
    int GetSearchRadius() const;

    // Abilities (with the treasure bonus unless raw is set, capped at 110).
    int GetPolitics(int raw = 0) const { return Ability(m_politics, CAbilityBonus::Politics, raw); }
    // The default adds the treasure bonus; pass 1 to get the stored byte, for example when the
    // value is to be changed and stored again.
    int GetBattle(int raw = 0) const { return Ability(m_battle, CAbilityBonus::Battle, raw); }
    int GetIntelligence(int raw = 0) const
    {
        return Ability(m_intelligence, CAbilityBonus::Intelligence, raw);
    }
    int GetCommand(int raw = 0) const { return Ability(m_command, CAbilityBonus::Command, raw); }
    // Stores the low byte without a limit; the cap of 110 is applied only when the value is read
    // with its bonus.
    void SetPolitics(int v) { m_politics = static_cast<uint8_t>(v); }
    void SetBattle(int v) { m_battle = static_cast<uint8_t>(v); }
    void SetIntelligence(int v) { m_intelligence = static_cast<uint8_t>(v); }
    void SetCommand(int v) { m_command = static_cast<uint8_t>(v); }
    // Comes from the cached bonus block, so it is current only after RecomputeTreasureBonus.
    int GetPrestigeBonus() const { return m_abilityBonus.value[CAbilityBonus::Prestige]; }
    int GetRighteousnessBonus() const { return m_abilityBonus.value[CAbilityBonus::Righteousness]; }
    const CAbilityBonus& GetAbilityBonus() const { return m_abilityBonus; }
    // The clans whose head he is (kept by CDaimyou::SetGeneral, by clan id):
    // their prestige reads his names (his validity), court rank and treasure
    // bonus, so every change of those tells their prestige refresh.
    uint64_t GetHeadedClans() const { return m_headedClans; }
    // Replaces the whole set, one bit for each clan, so a caller that adds a clan has to pass the
    // existing bits as well. 64 bits allow clan ids 0 to 63.
    void SetHeadedClans(uint64_t clans) { m_headedClans = clans; }
    // Does nothing for a general who heads no clan. It is const because it changes nothing in this
    // record.
    void NotePrestigeInput() const;
    const CAptitudeBonus& GetAptitudeBonus() const { return m_aptitudeBonus; }

    // Aptitudes 0-5 with the treasure bonus.
    int GetInfantryAptitude() const { return Aptitude(0); }
    // The slots are 0 infantry, 1 cavalry, 2 spear and 3 navy, the same numbers as the first four
    // troop types.
    int GetCavalryAptitude() const { return Aptitude(1); }
    int GetSpearAptitude() const { return Aptitude(2); }
    int GetNavyAptitude() const { return Aptitude(3); }
    // Type 4 answers the lower of cavalry and spear; an unknown type answers 0.
    int GetAptitude(int troopType) const;
    int GetRawInfantryAptitude() const { return GetRawAptitude(0); }
    int GetRawCavalryAptitude() const { return GetRawAptitude(1); }
    int GetRawSpearAptitude() const { return GetRawAptitude(2); }
    int GetRawNavyAptitude() const { return GetRawAptitude(3); }
    void SetInfantryAptitude(int v) { SetRawAptitude(0, v); }
    void SetCavalryAptitude(int v) { SetRawAptitude(1, v); }
    void SetSpearAptitude(int v) { SetRawAptitude(2, v); }
    void SetNavyAptitude(int v) { SetRawAptitude(3, v); }
    void AddInfantryAptitude(int n) { AddRawAptitude(0, n); }
    void AddCavalryAptitude(int n) { AddRawAptitude(1, n); }
    void AddSpearAptitude(int n) { AddRawAptitude(2, n); }
    void AddNavyAptitude(int n) { AddRawAptitude(3, n); }
    // Replaces all four aptitudes at once, four bits each with infantry lowest: 0x3210 means
    // infantry 0, cavalry 1, spear 2, navy 3.
    void SetAptitudeWord(unsigned w) { m_aptitude = static_cast<uint16_t>(w); }

    // Character.
    int GetAffinity() const { return m_affinity; }
    void SetAffinity(int v) { m_affinity = static_cast<uint8_t>(v); }
    // From 0 for equal values to 50 for opposite ones, measured the short way round a circle of
    // 100.
    int GetAffinityDistance(CBushouHandle other) const;
    // From 0 to 100, computed from righteousness, affinity and the house's prestige unless it has
    // been fixed.
    int GetLoyalty() const;
    int IsLordsKin() const;
    // The stored base plus the adjustment, held to 0 to 3. A higher stance makes loyalty depend
    // more on the house's prestige and less on his righteousness.
    int GetPrestigeStance() const;
    // From -3 to 3; a stored field outside that range counts as 0.
    int GetPrestigeAdjust() const;
    const char* GetPrestigeStanceName() const;
    int GetConservatism() const;
    void SetConservatism(int v);
    int GetChristianity() const;
    void SetChristianity(int v);
    // Answers 255 when the stored field is above 7.
    int GetTone() const;
    void SetTone(int v);
    int GetAim() const;
    void SetAim(int v);
    void SetSex(int female);
    void SetFamousness(int v);
    int GetSex() const { return (m_flagA & 0x1000) ? 1 : 0; }
    int IsMale() const { return GetSex() == 0; }
    int IsFemale() const { return GetSex() == 1; }
    int GetLifespan() const;
    // The stored value, without the step up or down that treasures give in GetLifespan.
    int GetRawLifespan() const { return m_flagA & 0xF; }
    int GetFamousness() const { return m_flagF & 0x000F; }
    int GetRighteousness() const { return m_righteousness; }
    void SetRighteousness(int v);
    void AddRighteousness(int v);
    void SubRighteousness(int v);
    // The stored base plus the treasure bonus, held to 0 to 100. It changes when he gains or loses
    // such a treasure.
    int GetMaxRighteousness() const;
    void GetRighteousnessCapAndPrestige(int& cap, int& prestige) const;
    int BlendByPrestigeStance(int a, int b) const;
    int GetBloodline() const { return m_bloodline; }
    void SetBloodline(int v) { m_bloodline = static_cast<uint8_t>(v); }


    // Kinship, built only from the stored links (fathers, wife, bloodline).
    int IsChildOf(CBushouHandle other) const;
    int IsAdoptedChildOf(CBushouHandle other) const;
    int IsChildOfEither(CBushouHandle other) const;
    int IsFatherOf(CBushouHandle other) const;
    int IsAdoptiveFatherOf(CBushouHandle other) const;
    int IsParentOf(CBushouHandle other) const;
    int IsFatherInLawOf(CBushouHandle other) const;
    int IsPaternalGrandchildOf(CBushouHandle other) const;
    int IsMaternalGrandchildOf(CBushouHandle other) const;
    int IsGrandchildOf(CBushouHandle other) const;
    int IsGrandfatherOf(CBushouHandle other) const;
    int IsGrandfatherInLawOf(CBushouHandle other) const;
    int IsGrandparentOf(CBushouHandle other) const;
    int IsFullSiblingOf(CBushouHandle other) const;
    int IsAdoptiveSiblingOf(CBushouHandle other) const;
    int IsSiblingOf(CBushouHandle other) const;
    int IsSameBloodline(CBushouHandle other) const;
    int IsNaturalParentChildOf(CBushouHandle other) const;
    int IsAdoptiveParentChildOf(CBushouHandle other) const;
    int IsParentChildOf(CBushouHandle other) const;
    int IsUnmarried() const;
    int IsSeniorSiblingOf(CBushouHandle other) const;
    int IsFirstDegreeKin(CBushouHandle other) const;
    int IsSecondDegreeKin(CBushouHandle other) const;
    // Decides IsLordsKin when the kinship has not been fixed.
    int IsKinOf(CBushouHandle other) const;
    int IsHusbandOf(CHimeHandle hime) const;
    int IsFathersWife(CHimeHandle hime) const;
    int IsAdoptiveFathersWife(CHimeHandle hime) const;
    int IsMother(CHimeHandle hime) const;
    int IsFatherOfHime(CHimeHandle hime) const;
    int IsSonsWife(CHimeHandle hime) const;
    int IsAdoptedSonsWife(CHimeHandle hime) const;
    int IsDaughterInLaw(CHimeHandle hime) const;
    int IsPaternalGrandmother(CHimeHandle hime) const;
    int IsMaternalGrandmother(CHimeHandle hime) const;
    int IsFullSisterOf(CHimeHandle hime) const;
    int IsBrothersWife(CHimeHandle hime) const;
    int IsAdoptiveBrothersWife(CHimeHandle hime) const;
    int IsSisterOrSisterInLaw(CHimeHandle hime) const;
    int IsGranddaughter(CHimeHandle hime) const;
    int IsGrandsonsWife(CHimeHandle hime) const;
    int IsSameBloodlineHime(CHimeHandle hime) const;
    int IsFirstDegreeKinHime(CHimeHandle hime) const;
    int IsSecondDegreeKinHime(CHimeHandle hime) const;
    int IsKinOfHime(CHimeHandle hime) const;
    int GetUnmarriedDaughters(CHimeList& list) const;
    int GetWives(CHimeList& list) const;
    // The father of his first wife (the first of his wives by id); none without.
    CBushouHandle GetFirstWifesFather() const;
    int GetHousePrincesses(CHimeList& list) const;
    int CountRelatedPrincesses() const;

    // Standing in the house.
    int IsCastleLord() const;
    CBushouHandle GetEldestChild() const;
    int GetClanStanding(CBushouHandle lord, CDaimyouHandle house) const;

    // Relations with other houses, and approaches by their generals.
    int IsSameHouse(CDaimyouHandle d) const;
    int IsFriendlyHouse(CDaimyouHandle d) const;
    int IsOtherHouse(CDaimyouHandle d) const;
    int IsUnfriendlyHouse(CDaimyouHandle d) const;
    int IsSameHouseGeneral(CBushouHandle b) const;
    int IsFriendlyGeneral(CBushouHandle b) const;
    int IsOtherHouseGeneral(CBushouHandle b) const;
    int IsUnfriendlyGeneral(CBushouHandle b) const;
    int IsSameHouseCastle(CShiroHandle s) const;
    int IsFriendlyCastle(CShiroHandle s) const;
    int IsOtherHouseCastle(CShiroHandle s) const;
    int IsUnfriendlyCastle(CShiroHandle s) const;
    int IsSameHouseUnit(CUnitHandle u) const;
    int IsFriendlyUnit(CUnitHandle u) const;
    int IsOtherHouseUnit(CUnitHandle u) const;
    int IsUnfriendlyUnit(CUnitHandle u) const;
    CMapPoint GetMapPosition() const;
    int GetPersuasionPower(CBushouHandle approacher) const;
    int GetDefectionChance(CBushouHandle approacher) const;
    int WouldJoinHouse(CDaimyouHandle house) const;

    // Loyalty and kin fixed by events; 255 means computed on every call.
    void FixLoyalty() { m_loyaltyOverride = static_cast<uint8_t>(GetLoyalty()); }
    // Needed before a new FixLoyalty if the value is to be computed afresh: while one is fixed,
    // GetLoyalty returns it and FixLoyalty would only store it again.
    void UnfixLoyalty() { m_loyaltyOverride = 255; }
    int IsLoyaltyFixed() const { return m_loyaltyOverride != 255; }
    // Freezes the present answer as 0 or 1, both distinct from the 255 that means not fixed.
    // Fixing twice keeps the first answer.
    void FixKin() { m_kinOverride = static_cast<uint8_t>(IsLordsKin() ? 1 : 0); }
    void UnfixKin() { m_kinOverride = 255; }
    int IsKinFixed() const { return m_kinOverride != 255; }
    // Accepts 0 to 3 and ignores anything else; the adjustment is stored separately and survives.
    void SetPrestigeStanceBase(int v);
    // Accepts -3 to 3 and ignores anything else.
    void SetPrestigeAdjust(int n);
    void SetMaxRighteousnessBase(int v) { m_righteousnessBase = static_cast<uint8_t>(v); }
    int GetMaxRighteousnessBase() const { return m_righteousnessBase; }
    // Held to 0 to 15 so that it cannot spill into the status bits beside it.
    void SetLifespan(int n);

    // Skills, tactics, formations and professions.
    int GetInfantryPreference() const { return m_flagE & 0x1000; }
    // The preference getters return the masked bit itself, here 0x2000, so test them for non-zero
    // and do not compare them with 1.
    int GetCavalryPreference() const { return m_flagE & 0x2000; }
    int GetSpearPreference() const { return m_flagE & 0x4000; }
    // True through the learnt bit or through a treasure; GetRenpatsuBit tells whether he has
    // learnt it himself. The other tactics work in the same way.
    int HasTacticRenpatsu() const;
    int HasTacticTotsuki() const;
    int HasTacticKitetsu() const;
    int HasTacticKasen() const;
    // The mask selects formation bits 0 to 7, and several bits ask for at least one of them. A
    // formation treasure makes the answer true for any mask.
    int HasFormation(unsigned mask) const;
    int HasFormationKakuyoku() const { return HasFormation(0x01); }
    int HasFormationGyorin() const { return HasFormation(0x02); }
    int HasFormationGankou() const { return HasFormation(0x04); }
    int HasFormationEngetsu() const { return HasFormation(0x08); }
    int HasFormationKouyaku() const { return HasFormation(0x10); }
    int HasFormationChouda() const { return HasFormation(0x20); }
    int HasFormationHoushi() const { return HasFormation(0x40); }
    int HasFormationHouen() const { return HasFormation(0x80); }
    // Counts the learnt formations only, so it can be 0 while HasFormation is true through a
    // treasure.
    int GetFormationCount() const;
    int HasFormationTreasure() const;
    int HasChristianTreasure() const;
    int HasLongLifeTreasure() const;
    int HasShortLifeTreasure() const;
    int KnowsFormation(int n) const;
    // The learnt bits alone; treasures are not included.
    unsigned GetFormationBits() const { return m_flagB & 0xFF; }
    // These pass a bit number where HasFormation takes a mask: number 2 here is mask 0x04 there.
    void SetFormationKakuyoku() { SetFormationBit(0, 1); }
    void SetFormationGyorin() { SetFormationBit(1, 1); }
    void SetFormationGankou() { SetFormationBit(2, 1); }
    void SetFormationEngetsu() { SetFormationBit(3, 1); }
    void SetFormationKouyaku() { SetFormationBit(4, 1); }
    void SetFormationChouda() { SetFormationBit(5, 1); }
    void SetFormationHoushi() { SetFormationBit(6, 1); }
    void SetFormationHouen() { SetFormationBit(7, 1); }
    void ClearFormationKakuyoku() { SetFormationBit(0, 0); }
    void ClearFormationGyorin() { SetFormationBit(1, 0); }
    void ClearFormationGankou() { SetFormationBit(2, 0); }
    void ClearFormationEngetsu() { SetFormationBit(3, 0); }
    void ClearFormationKouyaku() { SetFormationBit(4, 0); }
    void ClearFormationChouda() { SetFormationBit(5, 0); }
    void ClearFormationHoushi() { SetFormationBit(6, 0); }
    void ClearFormationHouen() { SetFormationBit(7, 0); }
    // Reads only the stored bit, 0 or 1, and does not look at treasures.
    int GetRenpatsuBit() const { return (m_flagE >> 8) & 1; }
    int GetTotsukiBit() const { return (m_flagE >> 9) & 1; }
    int GetKitetsuBit() const { return (m_flagE >> 10) & 1; }
    int GetKasenBit() const { return (m_flagE >> 11) & 1; }
    // Tactic numbers 0 to 3 stand for bits 8 to 11 of flag word E.
    void SetTacticRenpatsu() { SetTacticBit(0, 1); }
    void SetTacticTotsuki() { SetTacticBit(1, 1); }
    void SetTacticKitetsu() { SetTacticBit(2, 1); }
    void SetTacticKasen() { SetTacticBit(3, 1); }
    void ClearTacticRenpatsu() { SetTacticBit(0, 0); }
    void ClearTacticTotsuki() { SetTacticBit(1, 0); }
    void ClearTacticKitetsu() { SetTacticBit(2, 0); }
    void ClearTacticKasen() { SetTacticBit(3, 0); }
    // The learnt bit alone, while HasAgricultureSkill also accepts a treasure.
    int GetAgricultureBit() const { return (m_flagC >> 4) & 1; }
    int GetCommerceBit() const { return (m_flagC >> 5) & 1; }
    int GetConstructionBit() const { return (m_flagC >> 6) & 1; }
    // Domestic skills are numbered 0 agriculture, 1 commerce, 2 construction, in the order of bits
    // 4 to 6 of flag word C.
    void SetAgricultureSkill() { SetDomesticSkillBit(0, 1); }
    void SetCommerceSkill() { SetDomesticSkillBit(1, 1); }
    void SetConstructionSkill() { SetDomesticSkillBit(2, 1); }
    void ClearAgricultureSkill() { SetDomesticSkillBit(0, 0); }
    void ClearCommerceSkill() { SetDomesticSkillBit(1, 0); }
    void ClearConstructionSkill() { SetDomesticSkillBit(2, 0); }
    void SetRecruitSkill();
    void ClearRecruitSkill();
    void SetDiplomacySkill();
    void ClearDiplomacySkill();
    // The numbers 0 to 3 follow bits 8 to 11 of flag word A. They are not the numbers of
    // GetProfession, where a ninja is 1 and a monk 4.
    void SetSpecialSkillNinja() { SetSpecialSkillBit(0, 1); }
    void SetSpecialSkillTeaMaster() { SetSpecialSkillBit(1, 1); }
    void SetSpecialSkillSwordsman() { SetSpecialSkillBit(2, 1); }
    void SetSpecialSkillMonk() { SetSpecialSkillBit(3, 1); }
    void ClearSpecialSkillNinja() { SetSpecialSkillBit(0, 0); }
    void ClearSpecialSkillTeaMaster() { SetSpecialSkillBit(1, 0); }
    void ClearSpecialSkillSwordsman() { SetSpecialSkillBit(2, 0); }
    void ClearSpecialSkillMonk() { SetSpecialSkillBit(3, 0); }
    int HasAgricultureSkill() const;
    int HasCommerceSkill() const;
    int HasConstructionSkill() const;
    int HasRecruitSkill() const;
    int HasDiplomacySkill() const;
    // Tells only whether he has the skill himself; HasNinja also accepts a treasure.
    int GetSpecialSkillNinja() const { return (m_flagA & 0x0100) != 0; }
    int GetSpecialSkillTeaMaster() const { return (m_flagA & 0x0200) != 0; }
    int GetSpecialSkillSwordsman() const { return (m_flagA & 0x0400) != 0; }
    int GetSpecialSkillMonk() const { return (m_flagA & 0x0800) != 0; }
    int HasNinjaTreasure() const;
    int HasTeaMasterTreasure() const;
    int HasSwordsmanTreasure() const;
    int HasMonkTreasure() const;
    // A treasure is as good as the skill, so losing the treasure ends the profession unless he has
    // the bit himself.
    int HasNinja() const { return HasNinjaTreasure() || GetSpecialSkillNinja(); }
    int HasTeaMaster() const { return HasTeaMasterTreasure() || GetSpecialSkillTeaMaster(); }
    int HasSwordsman() const { return HasSwordsmanTreasure() || GetSpecialSkillSwordsman(); }
    int HasMonk() const { return HasMonkTreasure() || GetSpecialSkillMonk(); }
    // A single number, 0 for none, although he may have several professions; a ninja comes first,
    // then swordsman, tea master and monk.
    int GetProfession() const;
    const char* GetProfessionName() const;
    // At most 1, however many treasures raise movement.
    int GetMovementBonus() const;

    // Experience.
    int GetAgricultureExperience() const { return m_agricultureExp; }
    int GetCommerceExperience() const { return m_commerceExp; }
    int GetConstructionExperience() const { return m_constructionExp; }
    int GetMilitaryExperience() const { return m_militaryExp; }
    // Keeps the low byte without a limit, so 256 would be stored as 0.
    void SetAgricultureExperience(int v) { m_agricultureExp = static_cast<uint8_t>(v); }
    void SetCommerceExperience(int v) { m_commerceExp = static_cast<uint8_t>(v); }
    void SetConstructionExperience(int v) { m_constructionExp = static_cast<uint8_t>(v); }
    void RaiseAgricultureExperience(int n);
    void RaiseCommerceExperience(int n);
    void RaiseConstructionExperience(int n);
    // The raises that tell a player when a skill is learnt.
    void AddAgricultureExperience(int n) { AddDomesticExperience(0, n); }
    void AddCommerceExperience(int n) { AddDomesticExperience(1, n); }
    void AddConstructionExperience(int n) { AddDomesticExperience(2, n); }
    void AddMilitaryExperience(int n, int silent);

    // Treasures.
    CBushouItemChain& GetTreasureChain() { return m_treasures; }
    // Goes by the chain's count and does not check the items themselves.
    int HasTreasures() const { return m_treasures.GetCount() > 0; }
    int HoldsTreasure(CItemHandle item) const;
    int GetTreasures(CItemList& list) const;
    // Takes the item from its previous owner and links it here, but leaves the bonuses of both
    // generals stale until RecomputeTreasureBonus is called. An item he already holds is left
    // where it is.
    void AttachTreasure(CItemHandle item);
    // The item must be valid. Bonuses are not recomputed here; TakeTreasure does both.
    void DetachTreasure(CItemHandle item);
    // The complete transfer: moves the item, refreshes the bonuses of giver and receiver, and
    // raises a retainer's righteousness by the item's value.
    void GiveTreasure(CItemHandle item);
    void ClearTreasures();
    void GrantKani(CKaniHandle rank);
    void ReleaseKani(CKaniHandle rank);
    // Removes the item and refreshes the bonuses. A retainer loses the item's righteousness value,
    // down to 0 at the lowest, only when the second argument is set.
    void TakeTreasure(CItemHandle item, int loseRighteousness);
    // Overwrites both arguments with the totals of the present chain and leaves the cached blocks
    // alone unless they are the arguments.
    void ComputeTreasureBonus(CAbilityBonus& ability, CAptitudeBonus& aptitude);
    void RecomputeTreasureBonus()
    {
        // Call this after every change to the chain; the getters read the cached blocks and never
        // walk the treasures for a bonus.
        ComputeTreasureBonus(m_abilityBonus, m_aptitudeBonus);
        // The bonuses include prestige, which counts for the clans he heads.
        NotePrestigeInput();
    }

    // Changes of affiliation.
    void ChangeAffiliation(const CAffiliation& affiliation, int mode);
    void EnterService(const CAffiliation& affiliation);
    void BecomeRonin(CBushouHandle formerLord, CDaimyouHandle formerHouse);
    void ReturnTroopsToCastle(CShiroHandle castle, int cannonToHouse);
    void DisbandTroops(int toOwnCastle);
    void HalveMeritOnService();
    void RecomputeRank();
    void MoveToArrivedList();
    int BecomeHead(CDaimyouHandle house);
    void BecomeIndependent(CDaimyouHandle formerHouse);
    // Joins the independent force of the castle he is in (a castle taken by one).
    void JoinIndependentForce();

    // Succession and break-away.
    void HandOverHouse(CBushouHandle successor, CDaimyouHandle house, int quiet);
    void SuccessionDispute(CBushouHandle successor, CDaimyouHandle house, const CBushouList& candidates);
    CShiroHandle PickCastleToSeize(const CShiroList& castles, CDaimyouHandle house) const;
    int BreakAway(CBushouHandle lordLeft, CDaimyouHandle houseLeft, int showMessages);
    CDaimyouHandle FoundHouse(CDaimyouHandle oldHouse, CShiroHandle castle, int takeGarrison);
    void SeizeMainCastle(CBushouHandle lordLeft, CDaimyouHandle houseLeft, CShiroHandle castle);
    void SeizeBranchCastle(CBushouHandle lordLeft, CDaimyouHandle houseLeft, CShiroHandle castle);
    // He takes the castle by force and founds a house there (without a free
    // house record he holds it as an independent force); answers the new house.
    CDaimyouHandle SeizeCastle(CShiroHandle castle, CDaimyouHandle previousOwner);

    // Leaving play. With a successor the general retires in his favour;
    // without one he dies and the house's heir is chosen. A death with a
    // named heir (the historical events') is RemoveFromPlayByDeath: a death
    // in every way (the wife widowed, the death texts) whose heir is given.
    int RemoveFromPlay(CDaimyouHandle house, CBushouHandle successor, int quiet);
    int RemoveFromPlayByDeath(CDaimyouHandle house, CBushouHandle heir, int quiet);
    int HoldsKani() const;
    int IsKaniHolder(CKaniHandle rank) const;
    void PassKaniTo(CBushouHandle heir, int levelThreshold);
    void DistributeKani(CBushouHandle heir, int levelThreshold);
    void KeepOneKani(int releaseAll);
    void HandTreasuresTo(CBushouHandle heir);
    void WidowWife(int value);
    CBushouHandle ChooseHeir(CDaimyouHandle house, int excludeRetired) const;
    void LeavePlaces(CBushouHandle successor);

    // Special generals made in the spare slots.
    void CopyFrom(const CBushou& other);
    // The 8 is not enforced by the compiler, since an array parameter is only a pointer; the
    // caller must supply the full array.
    void InitFromPrincess(const CBushou& templ, CHimeHandle princess, const uint8_t stats[8]);
    void InitUprisingLeader(const CBushouCreateParam& param);
    void InitFromEventRecord(const CBushouCreateParam& param);
    void InitCaptain(const CBushou& templ, const CBushouCreateParam& param);
    const char* MakeRandomCaptainName(CString& out);
    static int IsCaptainNameFree(const char* text);
    int IsPrincessGeneral() const;
    int IsUprisingPoolMember() const;
    int IsEventCharacter() const;
    // Ranking inside a castle: true when this general stands before the other.
    int PrecedesInCastle(CBushouHandle member) const;
    int IsSeniorTo(CBushouHandle other) const;

    // The saved record.
    int LoadRecord(const uint8_t* record);
    int LoadLinks(const uint8_t* record);
    int ResetUnitKindBits();
    int SaveRecord(uint8_t* record);
    static unsigned ComputeSaveChecksum(uint8_t* record);

    // Raw words for the data kit and the editors.
    uint16_t GetFlagWord(int i) const;
    // Writes the word as it is, past the range checks of the single setters, so fields may end up
    // holding values their getters have to correct.
    void SetFlagWord(int i, uint16_t w);

private:
    // The part of Clear that a saved record's plain fields do not overwrite.
    void ClearLinks();
    // Turns a year into its offset from 1450: 1534 gives 84. Years up to 1450 all give 0, and
    // those after 1705 wrap, so 1706 also gives 0.
    static uint8_t YearByte(int year) { return static_cast<uint8_t>(year > 1450 ? year - 1450 : 0); }
    void SetTargetOfKind(int kind, int valid, int32_t id);
    int IsStoreBlocked(int param) const;
    void SetStore(int param, int v);
    void AddStore(int param, int n);
    void SubStore(int param, int n);
    int GetRighteousnessCap() const;
    int GetRawAptitude(int slot) const;
    void SetRawAptitude(int slot, int v);
    void AddRawAptitude(int slot, int n);
    void SetFormationBit(int n, int on);
    void SetTacticBit(int n, int on);
    void SetDomesticSkillBit(int n, int on);
    void SetSpecialSkillBit(int n, int on);
    void AddDomesticExperience(int kind, int n);
    void JoinUnitAt(CShiroHandle from, CShiroHandle to, CUnitHandle unit);
    // Another live general already bears the id.
    int IsIdTaken(unsigned id) const;
    // The id wanted when it is free, else the first free id of the spare pool.
    unsigned ChooseSpareId(unsigned wanted) const;
    void ResetForSpareSlot();
    void TakeCreateParam(const CBushouCreateParam& r);
    // Both ways of leaving play; a retiring general's wife keeps her husband.
    int LeavePlay(CDaimyouHandle house, CBushouHandle successor, int quiet, int retiring);
    // A handle to this record, for the relation tests that ask the other side.
    CBushouHandle Self() const { return CBushouHandle(const_cast<CBushou*>(this)); }
    // Adds the cached bonus of the slot and caps the sum at 110, unless the raw value is asked
    // for.
    int Ability(uint8_t raw, int slot, int rawOnly) const;
    // Reads four bits of the aptitude word, adds the bonus and caps the sum at 5; the slot must be
    // 0 to 3.
    int Aptitude(int slot) const;
    // Stops at the first treasure that passes the test.
    int AnyTreasure(int (*test)(const CItem&)) const;

    // A cache of what the treasure chain gives, rebuilt as a whole by RecomputeTreasureBonus;
    // Clear does not reset it.
    CAbilityBonus m_abilityBonus;
    // Starts at zero here because the constructor's Clear already reads it, through
    // NotePrestigeInput, before anyone could have set it.
    uint64_t m_headedClans = 0;
    CAptitudeBonus m_aptitudeBonus;
    CKaniHandle m_kani;
    // The link as stored; callers get it through GetWife, which hides a wife who is dead or not
    // yet of age.
    CHimeHandle m_wife;
    // A fixed loyalty, or 255 for none. Computed loyalty never exceeds 100, so the two cannot be
    // confused.
    uint8_t m_loyaltyOverride;
    // A fixed 0 or 1, or 255 when kinship is worked out from the family links.
    uint8_t m_kinOverride;
    // For an active general this also decides his house and province, which are taken from the
    // castle.
    CShiroHandle m_castle;
    CBushouHandle m_servedLord;
    // Read in two ways: the house awaiting a minor or unborn general, or the house of a retired
    // one.
    CDaimyouHandle m_linkedDaimyou;
    CUnitHandle m_unit;
    // The link to the next general in the castle's list. There is only one, so he can stand in a
    // single such list at a time.
    CBushouHandle m_nextInCastle;
    // The head of a chain that runs through the items' own next links; each item also names its
    // owner, and both sides have to agree.
    CBushouItemChain m_treasures;
    // Derived from the two names and rebuilt by their setters; it is empty when either of them is
    // missing.
    char m_fullName[FullNameBytes];
    char m_surname[NameBytes];
    char m_givenName[NameBytes];
    uint16_t m_id;
    // Parents are kept as ids, 0xFFFF for none, and become handles only when asked for.
    uint16_t m_fatherId;
    uint16_t m_adoptiveFatherId;
    uint16_t m_algorithm;
    uint16_t m_orderCounter;
    uint16_t m_merit;
    // Bits 0-3 lifespan, 4-7 status, 8-11 special skills, 12 sex, 13 turned, 14 collaborator, 15
    // acted.
    uint16_t m_flagA;
    // Bits 0-7 formations, 8-11 the base of the prestige stance, 12-15 conservatism.
    uint16_t m_flagB;
    // Bits 0-3 Christianity, 4-6 domestic skills, 8-11 the prestige adjustment with 3 added.
    uint16_t m_flagC;
    // Four aptitudes of four bits each, infantry in the lowest; treasure bonuses are not included.
    uint16_t m_aptitude;
    // Bits 0-3 tone, 8-11 tactics, 12-14 the preferred troop types.
    uint16_t m_flagE;
    // Bits 0-3 famousness, 4 ironclad, 5 cannon, 9 recruiting, 10 diplomacy, 11 unit confused, 12
    // confused. Bits 13-15 are used for the unit link in the saved record.
    uint16_t m_flagF;
    uint16_t m_soldiers;
    // An id, or a packed cell for kind 7; 0xFFFF when there is no target.
    uint16_t m_orderTargetId;
    // Shared storage whose meaning depends on the order: gold, provisions, horses, guns and
    // porters in this order, or work progress in 1 and the road's ends in 2 and 3.
    uint16_t m_orderParam[5];
    uint8_t m_troopType;
    uint8_t m_orderCode;
    // 255 means that no target is set.
    uint8_t m_orderTargetKind;
    // Counted from 1450, like the other two year fields.
    uint8_t m_birthYear;
    uint8_t m_appearanceYear;
    // A position on a circle of 100, where 99 and 0 are neighbours.
    uint8_t m_affinity;
    uint8_t m_serviceYear;
    uint8_t m_agricultureExp;
    uint8_t m_commerceExp;
    uint8_t m_constructionExp;
    uint8_t m_militaryExp;
    uint8_t m_politics;
    uint8_t m_battle;
    uint8_t m_intelligence;
    uint8_t m_command;
    uint8_t m_bloodline;
    // The part of the righteousness limit that is his own; GetMaxRighteousness adds the treasures.
    uint8_t m_righteousnessBase;
    uint8_t m_righteousness;

    friend class CBushouRecordAccess;
};

// Chains and lists ask this of every general they walk, so it is inline. The
// names come first: most records of a scenario are empty. The type id is
// final and never -1, so the base class's test is left out.
inline int CBushou::IsAlive() const
{
    // Both names are required, so a general with only a surname counts as an empty record.
    if (m_surname[0] == 0 || m_givenName[0] == 0)
        return 0;
    // The shared null record is never usable, whatever it contains.
    if (this == &NullBushou)
        return 0;
    // Ordinary and extra generals have ids 0 to 931 and captains 1400 to 1441. The status is not
    // looked at, so callers who need a living general must also ask IsDead.
    return m_id <= 931 || (m_id >= 1400 && m_id <= 1441);
}

// Order-code names, empty for 0 and codes outside 1-58.
const char* GetOrderName(int code);
// Names the types 0 to 4; any other number gives an empty string, never null, and the same holds
// for the name functions of professions, stances and grades.
const char* GetTroopTypeName(int type);
// Names 1 to 4; 0 means no profession and gives an empty string.
const char* GetProfessionName(int value);
const char* GetPrestigeStanceName(int value);
// Grades 0 to 5, from Ｅ up to Ｓ.
const char* GetAptitudeGradeName(int value);
const char* GetFormationName(int index);
int GetOrderPace(int code);

class CString;
class COrderTarget;
// The castle of the point's province nearest to the point.
CShiroHandle FindNearestCastleInProvince(const CMapPoint& point);
void FormatCompassOffset(int a, int b, CString& out);
const char* DescribeOrderTarget(const COrderTarget& target);

// The general attribute table.
int GetBushouAttrWidth(int index);
const char* GetBushouAttrName(int index);
int GetBushouAttrType(int index);
