// The generals made during play in the spare records: princesses who take the
// field, uprising leaders, event characters and the captains of a unit.
// Captain names draw from the game's random generator.

#include "platform/core/String.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

#include <cstring>

namespace {
// The sizes of both tables are repeated in the RandomBelow calls of MakeRandomCaptainName and must
// change with them; 35 * 15 gives the 525 names.
const char* const kCaptainFirst[35] = {"越", "雄", "裕", "亮", "道", "彥", "和", "博", "正", "樹", "幹", "健",
                                       "智", "仁", "真", "吾", "征", "準", "尚", "起", "純", "步", "剛", "光",
                                       "宏", "良", "政", "武", "映", "慶", "祐", "克", "巳", "覺", "恭"};
const char* const kCaptainEnding[15] = {"吉", "作", "兵衛", "藏", "助", "平", "介", "一",
                                        "次", "三", "五", "六", "七", "八", "太"};

// The const_cast is there because a handle is built from a non-const pointer; the general is not
// changed here. With no current world the answer is PoolNone.
int Pool(const CBushou& g)
{
    CWorld* world = GetCurrentWorld();
    return world ? world->GetBushouPool(CBushouHandle(const_cast<CBushou*>(&g))) : CWorld::PoolNone;
}
} // namespace

// These three tests go by the pool the record lies in, not by its status or its id.
int CBushou::IsPrincessGeneral() const { return Pool(*this) == CWorld::PoolExtra0to7; }
int CBushou::IsUprisingPoolMember() const { return Pool(*this) == CWorld::PoolExtra8to15; }
int CBushou::IsEventCharacter() const { return Pool(*this) == CWorld::PoolExtra16to17; }

// The record itself does not count as a holder, so a general may keep the id he already has.
int CBushou::IsIdTaken(unsigned id) const
{
    CBushouHandle holder(static_cast<int>(id));
    return IsValidBushou(holder) && !holder.IsPointer(this);
}

// Each kind of spare general has its own id (850 + face index for a princess,
// 913 + slot for an uprising leader, 920 for the court's messenger), and these
// can coincide. A second live record with the same id would be hidden from
// every lookup, so a taken id gives way to the next free one.
unsigned CBushou::ChooseSpareId(unsigned wanted) const
{
    const unsigned first = CWorld::FirstExtraId;
    const unsigned last = CWorld::LastExtraId;
    if (wanted >= first && wanted <= last && !IsIdTaken(wanted))
        return wanted;
    // Both ends of the range are usable ids, hence the one added.
    const unsigned span = last - first + 1;
    // A wanted id outside the range starts the search from the first id.
    const unsigned start = wanted >= first && wanted <= last ? wanted - first : 0;
    // Starting at 1 tries the id after the wanted one first and wraps past the end. The last step,
    // i equal to span, comes back to the start, so the whole range is tested once.
    for (unsigned i = 1; i <= span; ++i) {
        const unsigned id = first + (start + i) % span;
        if (!IsIdTaken(id))
            return id;
    }
    // With the whole range taken, the wanted id is returned as it came.
    return wanted;
}

// Copies the links, unit, treasures, wife and rank as well, so a new general made this way needs
// ResetForSpareSlot and an emptied treasure list afterwards. The order parameters and the loyalty
// and kin overrides are not copied; ResetForSpareSlot sets them.
void CBushou::CopyFrom(const CBushou& g)
{
    std::memcpy(m_fullName, g.m_fullName, sizeof m_fullName);
    std::memcpy(m_surname, g.m_surname, sizeof m_surname);
    std::memcpy(m_givenName, g.m_givenName, sizeof m_givenName);
    m_castle = g.m_castle;
    m_servedLord = g.m_servedLord;
    m_linkedDaimyou = g.m_linkedDaimyou;
    m_unit = g.m_unit;
    m_fatherId = g.m_fatherId;
    m_adoptiveFatherId = g.m_adoptiveFatherId;
    m_nextInCastle = g.m_nextInCastle;
    m_id = g.m_id;
    m_algorithm = g.m_algorithm;
    m_orderCounter = g.m_orderCounter;
    m_merit = g.m_merit;
    m_flagA = g.m_flagA;
    m_flagB = g.m_flagB;
    m_flagC = g.m_flagC;
    m_aptitude = g.m_aptitude;
    m_flagE = g.m_flagE;
    m_flagF = g.m_flagF;
    m_birthYear = g.m_birthYear;
    m_appearanceYear = g.m_appearanceYear;
    m_serviceYear = g.m_serviceYear;
    m_affinity = g.m_affinity;
    m_agricultureExp = g.m_agricultureExp;
    m_commerceExp = g.m_commerceExp;
    m_constructionExp = g.m_constructionExp;
    m_militaryExp = g.m_militaryExp;
    m_politics = g.m_politics;
    m_battle = g.m_battle;
    m_intelligence = g.m_intelligence;
    m_command = g.m_command;
    m_bloodline = g.m_bloodline;
    m_righteousnessBase = g.m_righteousnessBase;
    m_righteousness = g.m_righteousness;
    m_orderCode = g.m_orderCode;
    m_orderTargetId = g.m_orderTargetId;
    m_orderTargetKind = g.m_orderTargetKind;
    m_soldiers = g.m_soldiers;
    m_troopType = g.m_troopType;
    m_abilityBonus = g.m_abilityBonus;
    m_aptitudeBonus = g.m_aptitudeBonus;
    m_treasures = g.m_treasures;
    m_wife = g.m_wife;
    m_kani = g.m_kani;
    NotePrestigeInput();
}

// The links and order that a record made from another must not share with it.
void CBushou::ResetForSpareSlot()
{
    // The castle, the served lord, the father ids, the military experience and the treasures are
    // not touched here; the callers settle those they need to change.
    m_nextInCastle = NullBushouHandle;
    m_linkedDaimyou = NullDaimyouHandle;
    m_unit = NullUnitHandle;
    m_orderCode = 0;
    // 255 and 0xFFFF stand for no order target.
    m_orderTargetKind = 255;
    m_orderTargetId = 0xFFFF;
    m_agricultureExp = m_commerceExp = m_constructionExp = 0;
    m_soldiers = 0;
    for (uint16_t& p : m_orderParam)
        p = 0;
    m_troopType = 0;
    m_wife = NullHimeHandle;
    m_kani = NullKaniHandle;
    m_loyaltyOverride = 255;
    m_kinOverride = 255;
    NotePrestigeInput();
}

// Begins as a copy of the template and then replaces what is her own. The surname, bloodline,
// castle, served lord and merit stay the template's. The stats array holds, in order, affinity,
// politics, battle, intelligence, command, lifespan, base righteousness and righteousness.
void CBushou::InitFromPrincess(const CBushou& templ, CHimeHandle princess, const uint8_t stats[8])
{
    Clear();
    CopyFrom(templ);
    m_adoptiveFatherId = 0xFFFF;
    ResetForSpareSlot();
    m_militaryExp = 0;
    ClearTurned();
    ClearCollaborator();
    ClearActed();
    SetSex(1);
    SetFamousness(0);
    SetIronclad(0);
    SetCannon(0);
    ClearAgricultureSkill();
    ClearCommerceSkill();
    ClearConstructionSkill();
    ClearRecruitSkill();
    ClearDiplomacySkill();
    // The copy brought the template's treasures along, and they must not count for her too.
    m_treasures.RemoveAll(1);
    SetStatus(5);
    SetGivenName(princess->GetGivenName());
    m_fatherId = static_cast<uint16_t>(princess->GetFatherId());
    m_id = static_cast<uint16_t>(ChooseSpareId(850u + static_cast<unsigned>(princess->GetFaceIndex())));
    SetBirthYear(princess->GetBirthYear());
    SetAppearanceYear(princess->GetAppearanceYear());
    int year = 0;
    // If the game year cannot be had, the service year copied from the template stays.
    if (CurrentGameYear(year))
        SetServiceYear(year);
    m_affinity = stats[0];
    m_politics = stats[1];
    m_battle = stats[2];
    m_intelligence = stats[3];
    m_command = stats[4];
    SetLifespan(stats[5]);
    m_righteousnessBase = stats[6];
    m_righteousness = stats[7];
    // Comes after the treasures are removed, since the bonuses were copied from the template along
    // with them.
    RecomputeTreasureBonus();
}

// What the uprising leaders and event characters take from their creation record.
void CBushou::TakeCreateParam(const CBushouCreateParam& r)
{
    // The names and the id are left to the callers, which set them first, and so is the final
    // RecomputeTreasureBonus.
    m_affinity = r.affinity;
    m_bloodline = r.bloodline;
    m_politics = r.politics;
    m_battle = r.battle;
    m_intelligence = r.intelligence;
    m_command = r.command;
    SetTone(r.tone);
    SetStatus(r.status);
    SetLifespan(r.lifespan);
    SetSex(r.sex);
    m_treasures.RemoveAll(1);
    ResetForSpareSlot();
    m_militaryExp = 0;
}

// Without a world the work stops after the names, because the id depends on the record's slot; the
// other values then stay as Clear left them.
void CBushou::InitUprisingLeader(const CBushouCreateParam& r)
{
    Clear();
    SetSurname(r.surname);
    SetGivenName(r.givenName);
    BuildFullName();
    CWorld* world = GetCurrentWorld();
    if (!world)
        return;
    const int slot = world->GetExtraBushouIndex(Self());
    // Slot 8 asks for 913 and slot 15 for 920; a slot below 8 is treated as 8.
    m_id = static_cast<uint16_t>(ChooseSpareId(913u + static_cast<unsigned>(slot >= 8 ? slot - 8 : 0)));
    TakeCreateParam(r);
    RecomputeTreasureBonus();
}

// Here the wanted id comes from the creation record, not from a slot, so the method itself asks
// for no world.
void CBushou::InitFromEventRecord(const CBushouCreateParam& r)
{
    Clear();
    SetSurname(r.surname);
    SetGivenName(r.givenName);
    BuildFullName();
    m_id = static_cast<uint16_t>(ChooseSpareId(r.id));
    TakeCreateParam(r);
    // Must follow TakeCreateParam, which has just set the status from the creation record.
    SetStatus(5);
    m_merit = 0;
    RecomputeTreasureBonus();
}

// Begins as a copy of the template, keeping such things as his castle, bloodline and affinity,
// then takes abilities and id from r. The id is used as given, without ChooseSpareId. An uprising
// template also passes on its own names.
void CBushou::InitCaptain(const CBushou& templ, const CBushouCreateParam& r)
{
    CopyFrom(templ);
    if (!templ.IsUprising()) {
        CString name;
        // This call blanks the record's names, so both are set again right after it.
        MakeRandomCaptainName(name);
        SetSurname(r.surname);
        SetGivenName(name);
    }
    BuildFullName();
    // Independence is tested before uprising, so 6 wins over 11; captains of a house get 5.
    SetStatus(templ.IsIndependent() ? 6 : templ.IsUprising() ? 11 : 5);
    m_id = r.id;
    m_politics = r.politics;
    m_battle = r.battle;
    m_intelligence = r.intelligence;
    m_command = r.command;
    SetSex(r.sex);
    // These three masks clear the bits that SetFormationBit, SetSpecialSkillBit and SetTacticBit
    // write, and keep the other fields in the same words.
    m_flagB = static_cast<uint16_t>(m_flagB & ~0x00FF);
    m_flagA = static_cast<uint16_t>(m_flagA & ~0x0F00);
    m_flagE = static_cast<uint16_t>(m_flagE & ~0x0F00);
    ResetForSpareSlot();
    m_fatherId = 0xFFFF;
    m_adoptiveFatherId = 0xFFFF;
    m_servedLord = NullBushouHandle;
    m_merit = 0;
    int year = 0;
    // He counts as having served ten years: in 1560 the service year becomes 1550.
    if (CurrentGameYear(year))
        SetServiceYear(year - 10);
    m_righteousnessBase = 100;
    SetRighteousness(100);
    m_aptitude = 0;
    SetTone(7);
    ClearRecruitSkill();
    ClearDiplomacySkill();
    ClearAgricultureSkill();
    ClearCommerceSkill();
    ClearConstructionSkill();
    m_treasures.RemoveAll(1);
    RecomputeTreasureBonus();
}

// Blanks this record's names before drawing, so a given name it still carries cannot make the same
// text look taken. The caller must set the names afterwards. The returned pointer belongs to out
// and is good as long as out is left unchanged.
const char* CBushou::MakeRandomCaptainName(CString& out)
{
    m_surname[0] = 0;
    m_givenName[0] = 0;
    BuildFullName();
    // Bounded: 525 names exist and at most 42 captains live at once.
    CString text;
    // If no draw is free within the limit, the last one is used all the same.
    for (int tries = 0; tries < 10000; ++tries) {
        text = kCaptainFirst[RandomBelow(35)];
        text += kCaptainEnding[RandomBelow(15)];
        if (IsCaptainNameFree(text))
            break;
    }
    out = text;
    return out;
}

// Empty text counts as not free. The name of a dead captain may be used again.
int CBushou::IsCaptainNameFree(const char* text)
{
    if (!text || !text[0])
        return 0;
    for (int id = CWorld::FirstCaptainId; id <= CWorld::LastCaptainId; ++id) {
        CBushouHandle c(id);
        if (IsValidBushou(c) && !c->IsDead() && std::strcmp(c->GetGivenName(), text) == 0)
            return 0;
    }
    return 1;
}
