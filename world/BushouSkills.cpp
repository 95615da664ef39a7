// The setters of a general's traits, aptitudes, formations, tactics and skills,
// and the court ranks he is given and gives back.

#include "records/Daimyou.h"
#include "records/Item.h"
#include "records/Kani.h"
#include "world/HandleLists.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {
// Any non-zero value of on sets the bit, and the other bits of the word are kept.
void SetBit(uint16_t& word, unsigned bit, int on)
{
    if (on)
        word = static_cast<uint16_t>(word | (1u << bit));
    else
        word = static_cast<uint16_t>(word & ~(1u << bit));
}

// Replaces one four-bit field and keeps the other twelve bits: 0x1234 with shift 4 and value 9
// becomes 0x1294. A value above 15 would lose its high bits, so callers check or clamp it first.
void StoreField(uint16_t& word, unsigned shift, int value)
{
    word = static_cast<uint16_t>((word & ~(0xFu << shift)) | ((static_cast<unsigned>(value) & 0xF) << shift));
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
} // namespace

// A value outside 0 to 3 is ignored and the old one stays. The field is the top four bits of
// m_flagB, whose low eight hold the formations.
void CBushou::SetConservatism(int v)
{
    if (v >= 0 && v <= 3)
        StoreField(m_flagB, 12, v);
}

void CBushou::SetChristianity(int v)
{
    if (v >= 0 && v <= 3)
        StoreField(m_flagC, 0, v);
}

void CBushou::SetTone(int v)
{
    if (v >= 0 && v <= 7)
        StoreField(m_flagE, 0, v);
}

// The field has room for 0 to 15, but anything above 1 reads as 0.
int CBushou::GetAim() const
{
    const int v = (m_flagE >> 4) & 0xF;
    return v <= 1 ? v : 0;
}

void CBushou::SetAim(int v)
{
    if (v == 0 || v == 1)
        StoreField(m_flagE, 4, v);
}

// Unlike the setters above, this one clamps: 20 is stored as 15 instead of being ignored.
void CBushou::SetFamousness(int v) { StoreField(m_flagF, 0, Clamp(v, 0, 15)); }
void CBushou::SetSex(int female) { SetBit(m_flagA, 12, female); }

// Four slots of four bits share the word, so slot must be 0 to 3; slot 2 is bits 8 to 11.
int CBushou::GetRawAptitude(int slot) const { return (m_aptitude >> (4 * slot)) & 0xF; }
void CBushou::SetRawAptitude(int slot, int v) { StoreField(m_aptitude, 4 * static_cast<unsigned>(slot), Clamp(v, 0, 15)); }
// Adding stops at 5, although SetRawAptitude itself accepts up to 15. A sum below 0 is stored as 0
// there.
void CBushou::AddRawAptitude(int slot, int n)
{
    const int v = GetRawAptitude(slot) + n;
    SetRawAptitude(slot, v < 5 ? v : 5);
}

int CBushou::KnowsFormation(int n) const { return n >= 0 && n <= 7 && ((m_flagB >> n) & 1); }
void CBushou::SetFormationBit(int n, int on)
{
    if (n >= 0 && n <= 7)
        SetBit(m_flagB, static_cast<unsigned>(n), on);
}
// The tactics are bits 8 to 11 of m_flagE, above the tone and the aim. InitCaptain clears them
// with a mask, so the two must agree.
void CBushou::SetTacticBit(int n, int on)
{
    if (n >= 0 && n <= 3)
        SetBit(m_flagE, 8u + static_cast<unsigned>(n), on);
}
void CBushou::SetDomesticSkillBit(int n, int on)
{
    if (n >= 0 && n <= 2)
        SetBit(m_flagC, 4u + static_cast<unsigned>(n), on);
}
void CBushou::SetSpecialSkillBit(int n, int on)
{
    if (n >= 0 && n <= 3)
        SetBit(m_flagA, 8u + static_cast<unsigned>(n), on);
}
// Bits 9 and 10 of m_flagF hold these two skills, above the famousness in the low four bits.
void CBushou::SetRecruitSkill() { SetBit(m_flagF, 9, 1); }
void CBushou::ClearRecruitSkill() { SetBit(m_flagF, 9, 0); }
void CBushou::SetDiplomacySkill() { SetBit(m_flagF, 10, 1); }
void CBushou::ClearDiplomacySkill() { SetBit(m_flagF, 10, 0); }

namespace {
// The sum is made in int and held within 0 to 255, so 250 + 10 gives 255 instead of wrapping round
// to 4.
uint8_t Raise(uint8_t experience, int n)
{
    const int v = experience + n;
    return static_cast<uint8_t>(v < 255 ? (v > 0 ? v : 0) : 255);
}
} // namespace

// Full experience of 255 brings the skill with it. Lowering the experience later with a negative n
// does not take the skill away.
void CBushou::RaiseAgricultureExperience(int n)
{
    m_agricultureExp = Raise(m_agricultureExp, n);
    if (m_agricultureExp == 255)
        SetAgricultureSkill();
}
void CBushou::RaiseCommerceExperience(int n)
{
    m_commerceExp = Raise(m_commerceExp, n);
    if (m_commerceExp == 255)
        SetCommerceSkill();
}
void CBushou::RaiseConstructionExperience(int n)
{
    m_constructionExp = Raise(m_constructionExp, n);
    if (m_constructionExp == 255)
        SetConstructionSkill();
}

void CBushou::ClearTreasures()
{
    if (m_treasures.GetCount() < 1)
        return;
    // The items are copied out first, because the list is emptied before their owners are changed.
    CItemList held;
    m_treasures.CopyToList(held);
    m_treasures.RemoveAll(0);
    for (POSITION pos = held.GetHeadPosition(); pos;) {
        CItemHandle t = held.GetNext(pos);
        // An item that already names another owner is left with him.
        if (t->GetOwner().IsPointer(this))
            t->SetOwner(NullBushouHandle);
    }
}

// The old rank is released first, so a retainer loses its level value before he gains that of the
// new one.
void CBushou::GrantKani(CKaniHandle rank)
{
    if (!IsValidKani(rank))
        return;
    if (IsValidKani(m_kani))
        ReleaseKani(m_kani);
    rank->SetHolder(Self());
    if (IsRetainer())
        AddRighteousness(rank->GetLevelValue());
}

// An invalid rank means the one he holds now. The rank passes to the head of his house, or to
// nobody if there is no head or he is the head himself.
void CBushou::ReleaseKani(CKaniHandle rank)
{
    if (!IsValidKani(rank))
        rank = m_kani;
    if (!IsValidKani(rank))
        return;
    CDaimyouHandle house = GetDaimyou();
    CBushouHandle head = IsValidDaimyou(house) ? house->GetGeneral() : NullBushouHandle;
    rank->SetHolder(IsValidBushou(head) && !head.IsPointer(this) ? head : NullBushouHandle);
    if (IsRetainer())
        SubRighteousness(rank->GetLevelValue());
}
