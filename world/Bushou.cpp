/*
 * Keeps a general's record consistent while callers read and change him: names, family and house
 * links, order fields, loyalty, skills and treasures. Small values are packed into 16-bit flag
 * words, and their getters turn out-of-range fields into fixed defaults. The treasure chain feeds
 * two cached bonus blocks which the ability and aptitude getters add to the stored values, so a
 * change to the chain has to be followed by a recompute. Changes to names, links or treasure
 * bonuses also tell the clans he heads, because their prestige depends on them.
 */
#include "world/Bushou.h"

#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Arithmetic.h"
#include "world/HandleLists.h"
#include "world/Validity.h"
#include "world/World.h"

#include <cstring>

namespace {
// Indexed by the status number, so the order has to match the BUSHOU_ values from 0 (daimyou) to
// 14 (dead).
const char* const kStatusNames[15] = {
    "大名", "宿老", "家老", "部將", "侍大將", "步兵頭", "獨立勢力", "浪人",
    "公主", "未成年", "未誕生", "一向起義", "農民起義", "隱居", "死亡",
};

// Indexed by order code. Some texts occur twice (24 and 57, 29 and 35, 39 and 47), so a name
// cannot be turned back into its code.
const char* const kOrderNames[59] = {
    "", "攻擊", "編制", "輸送", "尾追", "分割", "破壞", "開墾", "造鎮", "造村", "鑄造", "特產", "市集",
    "治水", "築城", "修建", "鋪路", "廢除", "內應", "謀反", "謠言", "變心", "暗殺", "施計", "同盟",
    "婚姻", "收編", "勸告", "餽贈", "毀約", "求援", "官位", "詔令", "討伐", "亂臣", "毀約", "推薦",
    "進貢", "讒言", "移動", "回城", "軍團", "開發", "建設", "外交", "朝廷", "奸細", "移動", "委任",
    "大名", "錄用", "交易", "血緣", "養子", "隱居", "賞罰", "情報", "同盟", "威信",
};

const char* const kTroopTypeNames[5] = {"步兵", "騎兵", "槍兵", "水軍", "洋槍騎兵"};
// Entry 0 is the empty name for no profession; 1 to 4 are the numbers GetProfession answers.
const char* const kProfessionNames[5] = {"", "忍者", "茶人", "劍客", "僧侶"};
const char* const kStanceNames[4] = {"蔑視", "輕視", "重視", "絕對"};
// Six grades for the values 0 to 5, the same top value at which Aptitude caps its result.
const char* const kGradeNames[6] = {"Ｅ", "Ｄ", "Ｃ", "Ｂ", "Ａ", "Ｓ"};

// Copies at most 8 bytes into a 9-byte name field. Longer text is cut, and the source must not be
// null.
void CopyName(char* dst, const char* src)
{
    // Clearing all 9 bytes first supplies the terminator, since strncpy writes none when the text
    // fills its limit.
    std::memset(dst, 0, CBushou::NameBytes);
    std::strncpy(dst, src, CBushou::NameBytes - 1);
}

} // namespace

const char* GetOrderName(int code) { return code >= 1 && code <= 58 ? kOrderNames[code] : ""; }
const char* GetTroopTypeName(int type) { return type >= 0 && type <= 4 ? kTroopTypeNames[type] : ""; }
const char* GetProfessionName(int value) { return value >= 1 && value <= 4 ? kProfessionNames[value] : ""; }
const char* GetPrestigeStanceName(int value) { return value >= 0 && value <= 3 ? kStanceNames[value] : ""; }
const char* GetAptitudeGradeName(int value) { return value >= 0 && value <= 5 ? kGradeNames[value] : ""; }

// Clear does not touch these two fields, so they get their first value here; a record cleared
// later keeps both.
CBushou::CBushou() : m_militaryExp(0), m_righteousnessBase(0)
{
    Clear();
}

// The treasure records are not changed: the chain only forgets them.
CBushou::~CBushou() = default;

void CBushou::Clear()
{
    ClearLinks();
    std::memset(m_fullName, 0, sizeof m_fullName);
    std::memset(m_surname, 0, sizeof m_surname);
    std::memset(m_givenName, 0, sizeof m_givenName);
    // 0xFFFF lies outside both id ranges that IsAlive accepts, so a cleared record fails the
    // validity test by its id as well as by its empty names.
    m_id = 0xFFFF;
    m_algorithm = 0;
    m_orderCounter = 0;
    m_orderCode = 0;
    m_orderTargetId = 0xFFFF;
    m_orderTargetKind = 255;
    m_merit = 0;
    m_flagA = m_flagB = m_flagC = m_aptitude = m_flagE = m_flagF = 0;
    m_birthYear = m_appearanceYear = m_serviceYear = 0;
    m_affinity = 0;
    m_agricultureExp = m_commerceExp = m_constructionExp = 0;
    m_politics = m_battle = m_intelligence = m_command = 0;
    m_bloodline = 0;
    m_righteousness = 0;
    m_troopType = 0;
    m_soldiers = 0;
    for (uint16_t& p : m_orderParam)
        p = 0;
    // The flag words were zeroed above, and a zero status field means daimyou; the dead status
    // must therefore be written after them.
    SetStatus(BUSHOU_DEAD);
}

void CBushou::ClearLinks()
{
    m_castle = NullShiroHandle;
    m_servedLord = NullBushouHandle;
    m_linkedDaimyou = NullDaimyouHandle;
    m_unit = NullUnitHandle;
    m_fatherId = 0xFFFF;
    m_adoptiveFatherId = 0xFFFF;
    m_nextInCastle = NullBushouHandle;
    m_treasures.RemoveAll(1);
    m_wife = NullHimeHandle;
    m_kani = NullKaniHandle;
    // 255 means not fixed, so GetLoyalty and IsLordsKin go back to computing their answers.
    m_loyaltyOverride = 255;
    m_kinOverride = 255;
    NotePrestigeInput();
}

void CBushou::NotePrestigeInput() const
{
    // The set is empty for a general who heads no clan, which is also the case while the
    // constructor runs Clear.
    if (m_headedClans != 0)
        CDaimyou::NotePrestigeChanges(m_headedClans);
}

void CBushou::SetSurname(const char* text)
{
    if (!text)
        return;
    CopyName(m_surname, text);
    // With no given name there is no full name to build. An empty surname passed here still
    // reaches BuildFullName, which then leaves the full name empty.
    if (m_givenName[0])
        BuildFullName();
    NotePrestigeInput();
}

void CBushou::SetGivenName(const char* text)
{
    if (!text)
        return;
    CopyName(m_givenName, text);
    if (m_surname[0])
        BuildFullName();
    NotePrestigeInput();
}

// Byte loops: the names are a few bytes each, shorter than the library calls.
void CBushou::BuildFullName()
{
    // The buffer is cleared before the test, so a missing surname or given name leaves an empty
    // full name and no stale one.
    std::memset(m_fullName, 0, sizeof m_fullName);
    if (m_surname[0] && m_givenName[0]) {
        char* out = m_fullName;
        // Each loop copies at most 8 bytes, so both names need at most 16 of the 18 bytes and the
        // zeroed rest ends the string.
        for (int i = 0; i < NameBytes - 1 && m_surname[i]; ++i)
            *out++ = m_surname[i];
        for (int i = 0; i < NameBytes - 1 && m_givenName[i]; ++i)
            *out++ = m_givenName[i];
    }
}

// Each pool of special generals has its own run of face images, so the id is rebased by pool:
// captain 1400 gives 1966 and captain 1441 gives 2007. An ordinary general adds 1116 to his id, so
// id 5 gives 1121.
int CBushou::GetFaceImageIndex() const
{
    CWorld* world = GetCurrentWorld();
    // Without a world the pool cannot be told; the answer is the face that id 0 has under the
    // default rule.
    if (!world)
        return 1116;
    switch (world->GetBushouPool(CBushouHandle(const_cast<CBushou*>(this)))) {
    case CWorld::PoolExtra0to7:
        return m_id - 850 + 2028;
    case CWorld::PoolExtra8to15:
        return m_id - 913 + 2008;
    case CWorld::PoolExtra16to17:
        return m_id - 920 + 2016;
    case CWorld::PoolCaptain:
        return m_id - 1400 + 1966;
    default:
        return m_id + 1116;
    }
}

CBushouHandle CBushou::GetFather() const { return CBushouHandle(static_cast<int>(m_fatherId)); }
CBushouHandle CBushou::GetAdoptiveFather() const { return CBushouHandle(static_cast<int>(m_adoptiveFatherId)); }

void CBushou::SetFather(CBushouHandle father)
{
    // The link is stored as an id, not as a handle. The null handle is tested first because the
    // other branch reads through the handle.
    m_fatherId = father.IsEqual(NullBushouHandle) ? 0xFFFF : static_cast<uint16_t>(father->GetId());
}

void CBushou::SetAdoptiveFather(CBushouHandle father)
{
    m_adoptiveFatherId = father.IsEqual(NullBushouHandle) ? 0xFFFF : static_cast<uint16_t>(father->GetId());
}

void CBushou::SetLinkedDaimyou(CDaimyouHandle daimyou)
{
    // An invalid house is stored as the null handle, so no link to an unusable record is kept.
    m_linkedDaimyou = IsValidDaimyou(daimyou) ? daimyou : NullDaimyouHandle;
}

void CBushou::SetUnit(CUnitHandle unit)
{
    m_unit = IsValidUnit(unit) ? unit : NullUnitHandle;
}

int CBushou::HasUnit() const { return IsValidUnit(m_unit); }
int CBushou::IsInNaiseiUnit() const { return HasUnit() && m_unit->GetTypeId() == 11; }
int CBushou::IsInCorpsUnit() const { return HasUnit() && m_unit->GetTypeId() == 12; }
CNaiseiUnitHandle CBushou::GetNaiseiUnit() const
{
    // The type is tested before the conversion; a general without a unit, or in a unit of another
    // type, gets the null handle.
    return IsInNaiseiUnit() ? ToNaiseiUnitHandle(m_unit) : NullNaiseiUnitHandle;
}
CGundanUnitHandle CBushou::GetCorpsUnit() const
{
    return IsInCorpsUnit() ? ToGundanUnitHandle(m_unit) : NullGundanUnitHandle;
}
int CBushou::IsUnitLeader() const
{
    // The commander is compared by the record's address, not by id or name.
    return HasUnit() && m_unit->GetCommander().IsPointer(this);
}

// Scans all 250 court ranks and compares the holder's id with his own. Matches are appended and
// the list's whole count is returned, so the caller should pass an empty list to get the number he
// holds.
int CBushou::GetKaniList(CKaniList& list) const
{
    for (int id = 0; id < 250; ++id) {
        CKaniHandle kani(id);
        if (!IsValidKani(kani))
            continue;
        CBushouHandle holder = kani->GetHolder();
        if (IsValidBushou(holder) && holder->GetId() == m_id)
            list.AddTail(kani);
    }
    return static_cast<int>(list.GetCount());
}

CHimeHandle CBushou::GetWife() const
{
    if (m_wife.IsEqual(NullHimeHandle))
        return NullHimeHandle;
    const int s = m_wife->GetStatus();
    // A wife who is dead (14), a minor (9) or unborn (10) is hidden from callers, while the stored
    // link stays as it was.
    return s == 14 || s == 9 || s == 10 ? NullHimeHandle : m_wife;
}

int CBushou::IsPlayerGeneral() const
{
    CDaimyouHandle d = GetDaimyou();
    return IsValidDaimyou(d) && d->IsPlayer();
}

CDaimyouHandle CBushou::GetDaimyou() const
{
    const int s = GetStatus();
    // Retired, minor, unborn, dead and masterless generals belong to no house even if a castle is
    // still recorded. For the others the house is the owner of their castle, so moving a general
    // to another castle can change his house.
    if (s == 13 || s == 9 || s == 10 || s == 14 || s == 7)
        return NullDaimyouHandle;
    return IsValidShiro(m_castle) ? m_castle->GetOwner() : NullDaimyouHandle;
}

// Finds the house a minor or unborn general is expected to join: first his linked house, then that
// of his adoptive father, then that of his father. A father counts only while his status is 0 to
// 5.
CDaimyouHandle CBushou::GetHeirDaimyou() const
{
    if (!IsNotYetActive())
        return NullDaimyouHandle;
    if (IsValidDaimyou(m_linkedDaimyou))
        return m_linkedDaimyou;
    CBushouHandle adoptive = GetAdoptiveFather();
    if (IsValidBushou(adoptive) && adoptive->IsInClan()) {
        CDaimyouHandle d = adoptive->GetDaimyou();
        // An adoptive father without a valid house does not end the search; the natural father is
        // tried next.
        if (IsValidDaimyou(d))
            return d;
    }
    CBushouHandle father = GetFather();
    if (IsValidBushou(father) && father->IsInClan())
        return father->GetDaimyou();
    return NullDaimyouHandle;
}

CDaimyouHandle CBushou::GetRetiredHouse() const
{
    // The same link field serves not-yet-active generals in GetHeirDaimyou, so the status decides
    // how it is read.
    return IsRetired() ? m_linkedDaimyou : NullDaimyouHandle;
}

CBushouHandle CBushou::GetLordBushou() const
{
    CDaimyouHandle d = GetDaimyou();
    return IsValidDaimyou(d) ? d->GetGeneral() : NullBushouHandle;
}

CCountryHandle CBushou::GetCountry() const
{
    return IsValidShiro(m_castle) ? m_castle->GetCountry() : NullCountryHandle;
}

int CBushou::GetAge() const
{
    int year = 0;
    if (!CurrentGameYear(year))
        return 0;
    const int d = year - GetBirthYear();
    // Counts the birth year as age 1: born in 1534, he is 27 in 1560. A birth year in the future
    // also gives 1, so 0 only means that no game year was available.
    return (d > 0 ? d : 0) + 1;
}

int CBushou::GetServiceYears() const
{
    int year = 0;
    if (!CurrentGameYear(year))
        return 0;
    const int d = year - GetServiceYear();
    // The same count as for the age: the year of entry is service year 1.
    return (d > 0 ? d : 0) + 1;
}

// Bits 4-7 of flag word A; every status fits them.
void CBushou::SetStatus(int status)
{
    // Clears only the four status bits before writing, so lifespan, skills and turn flags in the
    // word survive; status 7 is stored as 0x70. A number outside 0 to 14 changes nothing.
    if (status >= 0 && status <= 14)
        m_flagA = static_cast<uint16_t>((m_flagA & ~0x00F0u) | (static_cast<unsigned>(status) << 4));
}

const char* CBushou::GetStatusNameByIndex(int status)
{
    return status >= 0 && status <= 14 ? kStatusNames[status] : "";
}

int CBushou::IsCaptainPoolMember() const
{
    CWorld* world = GetCurrentWorld();
    return world && world->GetBushouPool(CBushouHandle(const_cast<CBushou*>(this))) == CWorld::PoolCaptain;
}

// Marks him and, when he is in a valid unit, has the unit mark its members too. ClearConfusion
// undoes only his own bit.
void CBushou::SetConfusion()
{
    m_flagF |= 0x1000;
    if (IsValidUnit(m_unit))
        m_unit->MarkMembersConfused();
}

// The leading :: selects the free function; without it the name would find this member, which
// takes no argument.
const char* CBushou::GetOrderName() const { return ::GetOrderName(m_orderCode); }

void CBushou::AddOrderCounter(int n)
{
    if (n < 0) {
        // A negative amount is turned into a subtraction; any shortfall that reports is dropped
        // here.
        SubOrderCounter(-n);
        return;
    }
    const int sum = m_orderCounter + n;
    // Stops at 65535, where a plain 16-bit store would wrap round to a small number.
    m_orderCounter = static_cast<uint16_t>(sum > 0xFFFF ? 0xFFFF : sum);
}

// Answers how much could not be taken: 5 from a counter of 3 leaves 0 and returns 2. A negative
// amount is added and returns 0.
int CBushou::SubOrderCounter(int n)
{
    if (n < 0) {
        AddOrderCounter(-n);
        return 0;
    }
    if (n > m_orderCounter) {
        const int shortfall = n - m_orderCounter;
        m_orderCounter = 0;
        return shortfall;
    }
    m_orderCounter = static_cast<uint16_t>(m_orderCounter - n);
    return 0;
}

void CBushou::SetOrderTargetRaw(int kind, unsigned id)
{
    m_orderTargetKind = static_cast<uint8_t>(kind);
    m_orderTargetId = static_cast<uint16_t>(id);
}

void CBushou::SetCastleTarget(CShiroHandle castle)
{
    // A retired or dead general keeps whatever target he had; the call does not clear it.
    if (IsRetired() || IsDead())
        return;
    // Kind 2 marks the id as a castle's. An invalid castle clears the target to kind 255, which
    // HasOrderTarget reads as none.
    if (IsValidShiro(castle))
        SetOrderTargetRaw(2, static_cast<unsigned>(castle->GetId()));
    else
        SetOrderTargetRaw(255, 0xFFFF);
}

void CBushou::SetMapCellTarget(int x, int y)
{
    if (IsRetired() || IsDead())
        return;
    // The column goes in the high byte and the row in the low one: cell (3, 5) is stored as 773.
    // The largest cell, (199, 169), gives 51113 and fits the 16-bit id. A cell off the 200 by 170
    // map clears the target.
    if (x >= 0 && x < 200 && y >= 0 && y < 170)
        SetOrderTargetRaw(7, static_cast<unsigned>(x * 256 + y));
    else
        SetOrderTargetRaw(255, 0xFFFF);
}

void CBushou::SetMerit(int merit)
{
    m_merit = static_cast<uint16_t>(ClampInt(merit, 0, 999));
}

// A store whose parameter the current order owns reads as none.
int CBushou::GetGold() const { return IsStoreBlocked(0) ? 0 : m_orderParam[0]; }
int CBushou::GetProvisions() const { return IsStoreBlocked(1) ? 0 : m_orderParam[1]; }
int CBushou::GetHorses() const { return IsStoreBlocked(2) ? 0 : m_orderParam[2]; }
int CBushou::GetGuns() const { return IsStoreBlocked(3) ? 0 : m_orderParam[3]; }

int CBushou::GetPorters() const { return m_orderParam[4]; }

// Here the low byte is the first coordinate and the high byte the second, the reverse of
// SetMapCellTarget: 773 reads as (5, 3). The two road ends use the same parameters as horses and
// guns.
CMapPoint CBushou::GetRoadStart() const { return CMapPoint(m_orderParam[2] & 0xFF, m_orderParam[2] / 256); }
CMapPoint CBushou::GetRoadEnd() const { return CMapPoint(m_orderParam[3] & 0xFF, m_orderParam[3] / 256); }

void CBushou::SetSoldiers(int n)
{
    m_soldiers = static_cast<uint16_t>(ClampInt(n, 0, 1000));
}

const char* CBushou::GetTroopTypeName() const { return ::GetTroopTypeName(m_troopType); }

int CBushou::Ability(uint8_t raw, int slot, int rawOnly) const
{
    if (rawOnly)
        return raw;
    // The cap of 110 applies only to the sum with treasures; a raw reading returns the stored byte
    // as it is.
    const int v = raw + m_abilityBonus.value[slot];
    return v < 110 ? v : 110;
}

int CBushou::Aptitude(int slot) const
{
    // Each slot takes four bits, slot 0 lowest: in 0x4321 slot 0 holds 1 and slot 3 holds 4. The
    // treasure bonus is added before the cap of 5.
    const int field = (m_aptitude >> (4 * slot)) & 0xF;
    const int v = field + m_aptitudeBonus.value[slot];
    return v < 5 ? v : 5;
}

int CBushou::GetAptitude(int troopType) const
{
    if (troopType >= 0 && troopType <= 3)
        return Aptitude(troopType);
    // Type 4 has no field of its own and is as good as the weaker of cavalry and spear: 4 and 2
    // give 2.
    if (troopType == 4) {
        const int cavalry = Aptitude(1);
        const int spear = Aptitude(2);
        return cavalry < spear ? cavalry : spear;
    }
    return 0;
}

// Affinities lie on a circle of 100, so 5 and 95 are 10 apart, not 90. The greatest distance, 50,
// also stands for a record or partner that is not valid.
int CBushou::GetAffinityDistance(CBushouHandle other) const
{
    if (!IsAlive() || !IsValidBushou(other))
        return 50;
    int d = m_affinity - other->GetAffinity();
    if (d < 0)
        d = -d;
    return d > 50 ? 100 - d : d;
}

// Adds three parts and caps the sum at 100. With stance 1 (weight 70), righteousness 80, distance
// 20 and house prestige 110, righteousness gives 80 * 70 / 200 = 28, prestige 60 * 30 / 300 = 6,
// and affinity with service 20 + 5 = 25, in all 59. A fixed value is returned before any of this;
// a missing castle, house or head gives 0.
int CBushou::GetLoyalty() const
{
    if (m_loyaltyOverride != 255)
        return m_loyaltyOverride;
    if (!IsValidShiro(m_castle))
        return 0;
    CDaimyouHandle house = m_castle->GetOwner();
    if (!IsValidDaimyou(house))
        return 0;
    CBushouHandle head = house->GetGeneral();
    if (!IsValidBushou(head))
        return 0;
    // The share of righteousness by stance; the rest goes to prestige. Stance 3 ignores
    // righteousness and stance 0 ignores prestige.
    static const int kWeight[4] = {100, 70, 30, 0};
    const int w = kWeight[GetPrestigeStance()];
    const int a = (50 - GetAffinityDistance(head)) * 2 / 3;
    // GetServiceYears is at least 1 whenever the game year is known, so the 5 points are missing
    // only without a year and without kinship to the lord.
    const int s = (GetServiceYears() + (IsLordsKin() ? 1 : 0)) != 0 ? 5 : 0;
    const int p = ClampInt(a + s, 0, 50);
    const int r = m_righteousness * w / 200;
    // Only prestige above 50 counts; a lower value adds nothing but does not reduce loyalty.
    const int prestige = house->GetPrestige() - 50;
    const int q = (prestige > 0 ? prestige : 0) * (100 - w) / 300;
    const int loyalty = r + q + p;
    return loyalty < 100 ? loyalty : 100;
}

int CBushou::IsLordsKin() const
{
    // A fixed answer wins over the family links until UnfixKin.
    if (m_kinOverride != 255)
        return m_kinOverride;
    CBushouHandle lord = GetLordBushou();
    return IsValidBushou(lord) && IsKinOf(lord);
}

void CBushou::SetPrestigeStanceBase(int v)
{
    if (v >= 0 && v <= 3)
        m_flagB = static_cast<uint16_t>((m_flagB & ~0x0F00) | (v << 8));
}

void CBushou::SetPrestigeAdjust(int n)
{
    // Stored with 3 added, so that -3 to 3 become 0 to 6 in an unsigned field. No adjustment is
    // therefore stored as 3, and a zero field reads as -3.
    if (n >= -3 && n <= 3)
        m_flagC = static_cast<uint16_t>((m_flagC & ~0x0F00) | ((n + 3) << 8));
}

void CBushou::SetLifespan(int n) { m_flagA = static_cast<uint16_t>((m_flagA & ~0x000F) | ClampInt(n, 0, 15)); }

int CBushou::GetPrestigeAdjust() const
{
    const int v = static_cast<int>((m_flagC >> 8) & 0xF) - 3;
    return v >= -3 && v <= 3 ? v : 0;
}

int CBushou::GetPrestigeStance() const
{
    // The sum is held to 0 to 3, which also keeps it a valid index for the weights in GetLoyalty:
    // base 2 with adjustment 3 gives 3.
    return ClampInt(static_cast<int>((m_flagB >> 8) & 0xF) + GetPrestigeAdjust(), 0, 3);
}

const char* CBushou::GetPrestigeStanceName() const { return ::GetPrestigeStanceName(GetPrestigeStance()); }

int CBushou::GetConservatism() const
{
    const int v = (m_flagB >> 12) & 0xF;
    return v <= 3 ? v : 2;
}

int CBushou::HasFormationTreasure() const { return AnyTreasure([](const CItem& t) { return t.GrantsFormations(); }); }
int CBushou::HasChristianTreasure() const { return AnyTreasure([](const CItem& t) { return t.GrantsChristianity(); }); }
int CBushou::HasLongLifeTreasure() const { return AnyTreasure([](const CItem& t) { return t.ExtendsLife(); }); }
int CBushou::HasShortLifeTreasure() const { return AnyTreasure([](const CItem& t) { return t.ShortensLife(); }); }

int CBushou::GetChristianity() const
{
    // A treasure of this kind outranks the stored value and gives the top level, 3.
    if (HasChristianTreasure())
        return 3;
    const int v = m_flagC & 0xF;
    return v <= 3 ? v : 2;
}

int CBushou::GetTone() const
{
    const int v = m_flagE & 0xF;
    return v <= 7 ? v : 255;
}

int CBushou::GetLifespan() const
{
    int v = m_flagA & 0xF;
    // Each kind of treasure shifts the value by one step within 0 to 15, however many he holds.
    // With both kinds 7 stays 7, but 15 becomes 14 because the raise is skipped at the limit.
    if (HasLongLifeTreasure() && v < 15)
        ++v;
    if (HasShortLifeTreasure() && v > 0)
        --v;
    return v;
}

int CBushou::GetMaxRighteousness() const
{
    return ClampInt(GetRighteousnessBonus() + m_righteousnessBase, 0, 100);
}

// Answers whether at least one treasure passes the test. The test is a plain function pointer, so
// the lambdas given to it cannot capture variables.
int CBushou::AnyTreasure(int (*test)(const CItem&)) const
{
    CItemChain chain = m_treasures;
    // The links are stored in the items themselves; the budget of count plus one ends the walk
    // even if they form a loop.
    int budget = chain.GetCount() + 1;
    for (CItemHandle t = chain.GetFirst(); IsValidItem(t) && budget > 0; --budget) {
        if (test(*t.Get()))
            return 1;
        t = t->GetNextItem();
    }
    return 0;
}

int CBushou::HasTacticRenpatsu() const
{
    return (m_flagE & 0x0100) || AnyTreasure([](const CItem& t) { return t.GrantsRenpatsu(); });
}
int CBushou::HasTacticTotsuki() const
{
    return (m_flagE & 0x0200) || AnyTreasure([](const CItem& t) { return t.GrantsTotsuki(); });
}
int CBushou::HasTacticKitetsu() const
{
    return (m_flagE & 0x0400) || AnyTreasure([](const CItem& t) { return t.GrantsKitetsu(); });
}
int CBushou::HasTacticKasen() const
{
    return (m_flagE & 0x0800) || AnyTreasure([](const CItem& t) { return t.GrantsKasen(); });
}
int CBushou::HasFormation(unsigned mask) const
{
    // A formation treasure grants every formation, whatever the mask. GetFormationCount does not
    // consider it and counts only the learnt bits.
    if (HasFormationTreasure())
        return 1;
    return (m_flagB & 0xFF & mask) != 0;
}
int CBushou::GetFormationCount() const
{
    int n = 0;
    for (int b = 0; b < 8; ++b)
        n += (m_flagB >> b) & 1;
    return n;
}
int CBushou::HasAgricultureSkill() const
{
    return (m_flagC & 0x0010) || AnyTreasure([](const CItem& t) { return t.GrantsAgriculture(); });
}
int CBushou::HasCommerceSkill() const
{
    return (m_flagC & 0x0020) || AnyTreasure([](const CItem& t) { return t.GrantsCommerce(); });
}
int CBushou::HasConstructionSkill() const
{
    return (m_flagC & 0x0040) || AnyTreasure([](const CItem& t) { return t.GrantsConstruction(); });
}
int CBushou::HasRecruitSkill() const
{
    return (m_flagF & 0x0200) || AnyTreasure([](const CItem& t) { return t.GrantsRecruit(); });
}
int CBushou::HasDiplomacySkill() const
{
    return (m_flagF & 0x0400) || AnyTreasure([](const CItem& t) { return t.GrantsDiplomacy(); });
}
int CBushou::HasNinjaTreasure() const { return AnyTreasure([](const CItem& t) { return t.IsNinjaTreasure(); }); }
int CBushou::HasTeaMasterTreasure() const { return AnyTreasure([](const CItem& t) { return t.IsTeaTreasure(); }); }
int CBushou::HasSwordsmanTreasure() const
{
    return AnyTreasure([](const CItem& t) { return t.IsSwordsmanTreasure(); });
}
int CBushou::HasMonkTreasure() const { return AnyTreasure([](const CItem& t) { return t.IsMonkTreasure(); }); }

// The first match wins when he has several: ninja, swordsman, tea master, monk. This order is not
// that of the returned numbers.
int CBushou::GetProfession() const
{
    if (HasNinja())
        return 1;
    if (HasSwordsman())
        return 3;
    if (HasTeaMaster())
        return 2;
    if (HasMonk())
        return 4;
    return 0;
}

const char* CBushou::GetProfessionName() const { return ::GetProfessionName(GetProfession()); }

int CBushou::GetMovementBonus() const
{
    return HasTreasures() && AnyTreasure([](const CItem& t) { return t.RaisesMovement(); }) ? 1 : 0;
}

int CBushou::HoldsTreasure(CItemHandle item) const { return m_treasures.IndexOf(item) >= 0; }

int CBushou::GetTreasures(CItemList& list) const { return m_treasures.CopyToList(list); }

// Moves the item into his chain and leaves the bonuses alone; GiveTreasure recomputes them for
// both generals.
void CBushou::AttachTreasure(CItemHandle item)
{
    if (!IsValidItem(item) || HoldsTreasure(item))
        return;
    CBushouHandle previous = item->GetOwner();
    // An item has a single next link, so it must leave the previous owner's chain before it enters
    // this one.
    if (IsValidBushou(previous) && !previous.IsPointer(this))
        previous->DetachTreasure(item);
    item->SetNextItem(NullItemHandle);
    m_treasures.Add(item);
    item->SetOwner(CBushouHandle(this));
}

// The chain and the owner link are tested separately, so each is put right even if the other does
// not name him. The handle is read through and must be valid.
void CBushou::DetachTreasure(CItemHandle item)
{
    if (HoldsTreasure(item))
        m_treasures.Remove(item);
    if (item->GetOwner().IsPointer(this))
        item->SetOwner(NullBushouHandle);
}

void CBushou::GiveTreasure(CItemHandle item)
{
    if (IsValidItem(item)) {
        // Read before AttachTreasure, which replaces the owner; the previous holder still needs
        // his bonuses recomputed.
        CBushouHandle previous = item->GetOwner();
        AttachTreasure(item);
        if (IsValidBushou(previous) && !previous.IsPointer(this))
            previous->RecomputeTreasureBonus();
        // Only statuses 1 to 5 gain righteousness from a gift; a clan head does not.
        if (IsRetainer())
            SetRighteousness(m_righteousness + item->GetRighteousnessValue());
    }
    RecomputeTreasureBonus();
}

void CBushou::TakeTreasure(CItemHandle item, int loseRighteousness)
{
    if (IsValidItem(item)) {
        DetachTreasure(item);
        if (IsRetainer() && loseRighteousness) {
            // Computed as an int and held at 0, since the byte field would wrap on a negative
            // result.
            const int v = m_righteousness - item->GetRighteousnessValue();
            m_righteousness = static_cast<uint8_t>(v > 0 ? v : 0);
        }
    }
    RecomputeTreasureBonus();
}

void CBushou::ComputeTreasureBonus(CAbilityBonus& ability, CAptitudeBonus& aptitude)
{
    // The results start afresh, so repeated calls do not pile up bonuses.
    ability = CAbilityBonus();
    aptitude = CAptitudeBonus();
    int budget = m_treasures.GetCount() + 1;
    for (CItemHandle t = m_treasures.GetFirst(); IsValidItem(t) && budget > 0; --budget) {
        CAbilityBonus a;
        CAptitudeBonus b;
        t->GetAbilityBonus(a);
        t->GetAptitudeBonus(b);
        for (int i = 0; i < CAbilityBonus::Count; ++i) {
            // Other abilities keep the best single treasure. Righteousness adds a value only when
            // it exceeds the total so far, so the chain's order counts: 10 then 15 gives 25, 15
            // then 10 gives 15.
            if (i == CAbilityBonus::Righteousness) {
                if (a.value[i] > ability.value[i])
                    ability.value[i] = static_cast<short>(ability.value[i] + a.value[i]);
            } else if (a.value[i] > ability.value[i]) {
                ability.value[i] = a.value[i];
            }
        }
        for (int i = 0; i < CAptitudeBonus::Count; ++i)
            if (b.value[i] > aptitude.value[i])
                aptitude.value[i] = b.value[i];
        t = t->GetNextItem();
    }
}

// The castle's list keeps its generals in order of seniority.
int CBushou::PrecedesInCastle(CBushouHandle member) const { return IsSeniorTo(member); }

uint16_t CBushou::GetFlagWord(int i) const
{
    switch (i) {
    case 0: return m_flagA;
    case 1: return m_flagB;
    case 2: return m_flagC;
    case 3: return m_aptitude;
    case 4: return m_flagE;
    default: return m_flagF;
    }
}

// Replaces the whole word without range checks, status bits included. Any index other than 0 to 4
// selects word F.
void CBushou::SetFlagWord(int i, uint16_t w)
{
    switch (i) {
    case 0: m_flagA = w; break;
    case 1: m_flagB = w; break;
    case 2: m_flagC = w; break;
    case 3: m_aptitude = w; break;
    case 4: m_flagE = w; break;
    default: m_flagF = w; break;
    }
}
