/*
 * Keeps a treasure's record and works out what it raises for its holder. Its effects come from two
 * sources, its kind and its stored bits, which small predicates combine and the bonus methods then
 * turn into amounts. Loading takes two passes, plain fields first and then the links to the owner
 * and the next treasure. A change of hands goes through the generals concerned, who take and give
 * the treasure.
 */
#include "records/Item.h"

#include "world/Bushou.h"
#include "world/ItemChain.h"
#include "world/RecordBytes.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"

#include <cstring>

CItem::CItem() : m_id(0)
{
    Clear();
}

void CItem::Clear()
{
    m_next = NullItemHandle;
    m_owner = NullBushouHandle;
    std::memset(m_name, 0, sizeof m_name);
    // Also drops the destroyed mark, so a cleared treasure no longer fails that test in IsValid.
    m_flags = 0;
    m_abilityAmount = 0;
    m_aptitudeAmount = 0;
    m_skillBits = 0;
    // Kind 0 is a real kind and not "none": the tea and righteousness rules below apply to it.
    m_kind = 0;
    m_grade = 0;
    m_picture = 0;
    m_reserved = 0;
}

bool CItem::IsValid() const
{
    if (this == &NullItem || !CDataObject::IsValid())
        return FALSE;
    return (m_flags & FlagDestroyed) == 0;
}

void CItem::SetName(const char* name)
{
    std::memset(m_name, 0, sizeof m_name);
    // Copies one byte less than the array holds, so the zeroed last byte always ends the name. A
    // null name leaves it empty.
    if (name)
        std::strncpy(m_name, name, sizeof m_name - 1);
}

int CItem::RaisesPolitics() const
{
    // In m_skillBits the low four bits stand for abilities and the high four for aptitudes. Kind
    // and bits add up, and one kind can serve several predicates: kind 1 raises both combat and
    // infantry.
    return m_kind == 14 || m_kind == 15 || m_kind == 16 || m_kind == 17 || (m_skillBits & 0x01);
}
int CItem::RaisesCombat() const { return m_kind == 1 || m_kind == 2 || (m_skillBits & 0x02); }
int CItem::RaisesCommand() const { return m_kind == 5 || (m_skillBits & 0x04); }
int CItem::RaisesIntelligence() const
{
    return m_kind == 10 || m_kind == 12 || m_kind == 21 || m_kind == 25 || m_kind == 26
           || (m_skillBits & 0x08);
}
int CItem::RaisesInfantry() const { return m_kind == 1 || (m_skillBits & 0x10); }
int CItem::RaisesCavalry() const { return m_kind == 6 || (m_skillBits & 0x20); }
int CItem::RaisesSpear() const { return m_kind == 3 || m_kind == 9 || (m_skillBits & 0x40); }
int CItem::RaisesNavy() const { return m_kind == 13 || m_kind == 27 || (m_skillBits & 0x80); }
// The four treasure classes take their extra bits from m_flags and not from m_skillBits.
int CItem::IsNinjaTreasure() const { return m_kind == 2 || m_kind == 12 || (m_flags & FlagNinja); }
int CItem::IsTeaTreasure() const { return m_kind == 0 || (m_flags & FlagTea); }
int CItem::IsSwordsmanTreasure() const { return m_kind == 8 || (m_flags & FlagSwordsman); }
int CItem::IsMonkTreasure() const { return m_kind == 20 || (m_flags & FlagMonk); }

void CItem::GetAbilityBonus(CAbilityBonus& bonus) const
{
    // Values are assigned, not added, and entries the treasure does not raise are left alone, so
    // the caller must set up the bonus beforehand. One amount serves every ability raised: amount
    // 5 on kind 1 with bit 0x01 gives 5 to both politics and battle.
    const short amount = m_abilityAmount;
    if (RaisesPolitics())
        bonus.value[CAbilityBonus::Politics] = amount;
    if (RaisesCombat())
        bonus.value[CAbilityBonus::Battle] = amount;
    if (RaisesIntelligence())
        bonus.value[CAbilityBonus::Intelligence] = amount;
    if (RaisesCommand())
        bonus.value[CAbilityBonus::Command] = amount;
    if (m_kind == 34)
        bonus.value[CAbilityBonus::Prestige] = amount;
    if (m_kind == 0) {
        // A lower grade is worth more: grade 1 gives 30, grade 10 gives 3, and from grade 11 on it
        // is 0.
        const int g = 11 - m_grade;
        bonus.value[CAbilityBonus::Righteousness] = static_cast<short>((g > 0 ? g : 0) * 3);
    }
}

void CItem::GetAptitudeBonus(CAptitudeBonus& bonus) const
{
    const short amount = m_aptitudeAmount;
    if (RaisesInfantry())
        bonus.value[CAptitudeBonus::Infantry] = amount;
    if (RaisesCavalry())
        bonus.value[CAptitudeBonus::Cavalry] = amount;
    if (RaisesSpear())
        bonus.value[CAptitudeBonus::Spear] = amount;
    if (RaisesNavy())
        bonus.value[CAptitudeBonus::Navy] = amount;
}

int CItem::GetRighteousnessValue() const
{
    if (m_grade < 1 || m_grade > 10)
        return 0;
    // Multiplies before the whole-number division: grade 1 gives 80 / 5 + 3 = 19, grade 2 gives 72
    // / 5 + 3 = 17 and grade 10 gives 8 / 5 + 3 = 4.
    return (11 - m_grade) * 8 / 5 + 3;
}

// The name, flags and byte fields are the treasure's own, each read whole
// below; the links wait for the second pass.
int CItem::LoadRecord(const uint8_t* record)
{
    // The result only reports the checksum; the fields are read either way.
    const bool sound = RecordChecksumMatches(record, SavedSize, 16);
    m_next = NullItemHandle;
    m_owner = NullBushouHandle;
    ReadText(record, 0, m_name, NameBytes);
    m_abilityAmount = record[22];
    m_aptitudeAmount = record[23];
    m_skillBits = record[24];
    m_kind = record[25];
    m_grade = record[26];
    m_picture = record[27];
    m_reserved = record[28];
    m_flags = static_cast<uint16_t>(ReadU16(record, 20));
    return sound;
}

int CItem::LoadLinks(const uint8_t* record)
{
    CBushouHandle owner(static_cast<int>(ReadU16(record, 18)));
    m_owner = IsValidBushou(owner) ? owner : NullBushouHandle;
    // IsValidItem depends on the other treasure's flags, so the first pass must have run for all
    // treasures before this one. A link to a destroyed treasure becomes null.
    CItemHandle next(static_cast<int>(ReadU16(record, 14)));
    m_next = IsValidItem(next) ? next : NullItemHandle;
    return 1;
}

int CItem::SaveRecord(uint8_t* record)
{
    std::memset(record, 0, SavedSize);
    WriteText(record, 0, m_name, NameBytes);
    // The next link starts at byte 14, so the name must fit in the bytes before it.
    WriteU16(record, 14, IsValidItem(m_next) ? static_cast<unsigned>(m_next->GetId()) : 0xFFFF);
    WriteU16(record, 18, IsValidBushou(m_owner) ? static_cast<unsigned>(m_owner->GetId()) : 0xFFFF);
    WriteU16(record, 20, m_flags);
    record[22] = m_abilityAmount;
    record[23] = m_aptitudeAmount;
    // The stored bits, not the predicates: a kind's own effects stay with the
    // kind, and a rebuilt byte would change what the treasure does on reload.
    record[24] = m_skillBits;
    record[25] = m_kind;
    record[26] = m_grade;
    record[27] = m_picture;
    record[28] = m_reserved;
    // Written last, so that it covers every field above.
    WriteU16(record, 16, RecordChecksum(record, SavedSize, 16));
    return 1;
}

void CItem::ChangeOwner(CBushouHandle general, int flag)
{
    // Compares with the null handle instead of asking for validity, so an owner who is no longer
    // valid is also dropped, just without the call to him.
    if (!m_owner.IsEqual(NullBushouHandle)) {
        if (IsValidBushou(m_owner))
            m_owner->TakeTreasure(CItemHandle(this), flag);
        m_owner = NullBushouHandle;
    }
    // The new owner is not recorded here but left to GiveTreasure; an invalid general leaves the
    // treasure without an owner.
    if (IsValidBushou(general))
        general->GiveTreasure(CItemHandle(this));
}
