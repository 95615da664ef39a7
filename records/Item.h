/*
 * Holds one treasure's record and answers questions about it. One number, the kind, decides most
 * of the inline answers: the value that picks a skill or a lifespan change also picks the name and
 * effect text in records/ItemColumns.cpp, so both places must agree on it. Flags hold yes/no
 * states apart from the kind. The inline setters write their own fields and tell nobody, so
 * whoever changes an owner has to keep the chain link in step.
 */
#pragma once
// A family treasure. Each treasure names the next treasure of its holder, so a
// general keeps only the first one (world/ItemChain.h).

#include "runtime/DataObject.h"
#include "world/Handles.h"

#include <cstdint>

struct CAbilityBonus;
struct CAptitudeBonus;

class CItem final : public CDataObject {
public:
    enum { SavedSize = 40, NameBytes = 13 };
    // Each flag is its own bit, so several can be set together: western and tea make 0x02 | 0x08 =
    // 0x0A. A new flag needs an unused bit of the sixteen.
    enum : uint16_t { FlagDestroyed = 0x01, FlagWestern = 0x02, FlagNinja = 0x04, FlagTea = 0x08,
                      FlagSwordsman = 0x10, FlagMonk = 0x20, FlagPromised = 0x40 };

    CItem();
    ~CItem() override = default;
    // A copy would have the same id, owner and next link as the original, giving one place in a
    // chain two records.
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    int32_t GetTypeId() const override { return 6; }
    bool IsValid() const override;
    int32_t GetId() const override { return m_id; }
    int32_t GetAttrValue(int column) const override;
    const char* GetAttrText(int column) const override;
    void SetId(int32_t id) override { m_id = static_cast<uint16_t>(id); }

    void Clear();
    const char* GetName() const { return m_name; }
    void SetName(const char* name);
    CBushouHandle GetOwner() const { return m_owner; }
    // Stores the handle and nothing else: the next link and the previous owner's chain stay as
    // they were.
    void SetOwner(CBushouHandle owner) { m_owner = owner; }
    // The next treasure of the same holder; the null treasure outside any chain.
    CItemHandle GetNextItem() const { return m_next; }
    void SetNextItem(CItemHandle next) { m_next = next; }

    int GetEffectKind() const { return m_kind; }
    // Kinds 0-34 have a row of texts; a higher one, up to 255, gives empty texts and matches none
    // of the kind tests below.
    void SetEffectKind(int kind) { m_kind = static_cast<uint8_t>(kind); }
    int GetGrade() const { return m_grade; }
    void SetGrade(int grade) { m_grade = static_cast<uint8_t>(grade); }
    int GetAbilityAmount() const { return m_abilityAmount; }
    int GetAptitudeAmount() const { return m_aptitudeAmount; }
    void SetAmounts(int ability, int aptitude)
    {
        // A byte each, so amounts run from 0 to 255. The attribute columns take zero as no amount.
        m_abilityAmount = static_cast<uint8_t>(ability);
        m_aptitudeAmount = static_cast<uint8_t>(aptitude);
    }
    unsigned GetFlags() const { return m_flags; }
    void SetFlags(unsigned flags) { m_flags = static_cast<uint16_t>(flags); }
    unsigned GetSkillBits() const { return m_skillBits; }
    void SetSkillBits(unsigned bits) { m_skillBits = static_cast<uint8_t>(bits); }

    // What the treasure does for its holder.
    int RaisesPolitics() const;
    int RaisesCombat() const;
    int RaisesCommand() const;
    int RaisesIntelligence() const;
    int RaisesInfantry() const;
    int RaisesCavalry() const;
    int RaisesSpear() const;
    int RaisesNavy() const;
    int IsNinjaTreasure() const;
    int IsTeaTreasure() const;
    int IsSwordsmanTreasure() const;
    int IsMonkTreasure() const;
    int GrantsFormations() const { return m_kind == 10 || m_kind == 25 || m_kind == 26; }
    int GrantsRenpatsu() const { return m_kind == 3 || m_kind == 9; }
    int GrantsTotsuki() const { return m_kind == 6; }
    int GrantsKitetsu() const { return m_kind == 4; }
    int GrantsKasen() const { return m_kind == 21; }
    int GrantsAgriculture() const { return m_kind == 15; }
    // Two kinds give the same skill, so ask this method and don't compare the kind directly: 16
    // and 24 both answer 1.
    int GrantsCommerce() const { return m_kind == 16 || m_kind == 24; }
    int GrantsConstruction() const { return m_kind == 17; }
    int GrantsRecruit() const { return m_kind == 7 || m_kind == 30; }
    int GrantsDiplomacy() const { return m_kind == 19; }
    int GrantsChristianity() const { return m_kind == 18 || m_kind == 29; }
    int ExtendsLife() const { return m_kind == 11; }
    int ShortensLife() const { return m_kind == 31; }
    int RaisesMovement() const { return m_kind == 22; }
    void GetAbilityBonus(CAbilityBonus& bonus) const;
    void GetAptitudeBonus(CAptitudeBonus& bonus) const;
    int GetRighteousnessValue() const;
    // Clears the promised bit and leaves the other flags alone: 0x42 becomes 0x02. ClearPromised
    // does its work through this.
    void ClearReserved() { m_flags &= ~FlagPromised; }
    int IsPromised() const { return (m_flags & FlagPromised) != 0; }
    void SetPromised() { m_flags |= FlagPromised; }
    void ClearPromised() { ClearReserved(); }
    int IsWestern() const { return (m_flags & FlagWestern) != 0; }
    int IsDestroyed() const { return (m_flags & FlagDestroyed) != 0; }
    int RaisesPrestige() const { return m_kind == 34; }
    int RaisesRighteousness() const { return m_kind == 0; }
    int GetPicture() const { return m_picture; }
    void SetPicture(int index) { m_picture = static_cast<uint8_t>(index); }
    // Picture numbers are stored from 0 in one byte and shifted here, so 0 becomes 2092 and 255
    // becomes 2347.
    int GetPictureId() const { return m_picture + 2092; }
    const char* GetKindName() const;
    const char* GetEffectText() const;
    int GetPrice() const;
    // The righteousness a retainer gains or loses with it.
    int GetWorth() const { return GetRighteousnessValue(); }
    // Kind 11 gives 5, kind 31 gives -5 and any other kind 0. Both tests can't hold at once, as a
    // treasure has a single kind.
    int GetLifespanEffect() const { return ExtendsLife() ? 5 : (ShortensLife() ? -5 : 0); }
    // The owner gives it up (losing righteousness by the flag), then the
    // general, when valid, receives it.
    void ChangeOwner(CBushouHandle general, int flag);

    int LoadRecord(const uint8_t* record);
    int LoadLinks(const uint8_t* record);
    int SaveRecord(uint8_t* record);

private:
    uint16_t m_id;
    CItemHandle m_next;
    CBushouHandle m_owner;
    char m_name[NameBytes];
    uint16_t m_flags;
    uint8_t m_abilityAmount;
    uint8_t m_aptitudeAmount;
    uint8_t m_skillBits;
    uint8_t m_kind;
    uint8_t m_grade;
    uint8_t m_picture;
    uint8_t m_reserved;
};

// The treasure's texts (empty for a treasure that is not valid).
const char* GetItemAbilityName(CItemHandle item);
const char* GetItemTroopTypeName(CItemHandle item);
const char* GetItemProfessionName(CItemHandle item);
const char* GetItemSkillName(CItemHandle item);
const char* GetItemEffectText(CItemHandle item);

// The treasure's attribute table.
int GetItemAttrWidth(int column);
const char* GetItemAttrName(int column);
int GetItemAttrType(int column);
