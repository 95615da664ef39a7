#pragma once
// A princess. Princesses 0-15 stay valid while minor, unborn or dead; the later
// ones only while in the princess state, so a dead one frees her slot.

#include "runtime/DataObject.h"
#include "world/Handles.h"

#include <cstdint>

class CHime : public CDataObject {
public:
    enum { SavedSize = 26, GivenNames = 116 };

    CHime();
    ~CHime() override = default;
    CHime(const CHime&) = delete;
    CHime& operator=(const CHime&) = delete;

    int32_t GetTypeId() const override { return 1; }
    bool IsValid() const override;
    int32_t GetId() const override { return m_id; }
    int32_t GetAttrValue(int column) const override;
    const char* GetAttrText(int column) const override;
    void SetId(int32_t id) override { m_id = static_cast<uint16_t>(id); }

    void Clear();
    int GetStatus() const { return m_status; }
    void SetStatus(int status) { m_status = static_cast<uint8_t>(status >= 0 && status <= 14 ? status : 9); }
    const char* GetStatusName() const;
    int IsMinor() const { return m_status == 9; }
    int IsUnborn() const { return m_status == 10; }
    int IsPrincess() const { return m_status == 8; }
    int IsDead() const { return m_status == 14; }
    int IsNotYetActive() const { return m_status == 9 || m_status == 10; }
    int IsLateId() const { return m_id >= 16; }
    unsigned GetFatherId() const { return m_father; }
    unsigned GetHusbandId() const { return m_husband; }
    void SetFatherId(unsigned id) { m_father = static_cast<uint16_t>(id); }
    void SetFather(CBushouHandle father);
    void SetHusbandId(unsigned id) { m_husband = static_cast<uint16_t>(id); }
    CBushouHandle GetFather() const;
    CBushouHandle GetHusband() const;
    CDaimyouHandle GetDaimyou() const { return m_daimyou; }
    void SetDaimyou(CDaimyouHandle d) { m_daimyou = d; }
    int GetGivenNameIndex() const { return m_givenName; }
    // Her husband's surname, else her father's, else her clan head's.
    const char* GetSurname() const;
    // Surname then given name, in the shared attribute text.
    const char* GetFullName() const;
    int GetFaceIndex() const { return m_face; }
    void SetFaceIndex(int face) { m_face = static_cast<uint16_t>(face); }
    int GetFacePicture() const { return m_face + 2028; }
    int GetBirthYear() const { return m_birthYear + 1450; }
    int GetAppearanceYear() const { return m_appearanceYear + 1450; }
    // Years since her birth, counting the first; 0 without a calendar.
    int GetAge() const;
    // Where she lives: her husband's castle, else her father's, else her clan's seat.
    CShiroHandle GetResidence() const;
    int GetBloodline() const { return 0; }
    int IsMarried() const;
    int IsMarriedTo(CBushouHandle general) const;
    int IsDaughterOf(CBushouHandle general) const;
    int IsLordsKin() const { return 1; }
    static int IsWifeOfId(CHimeHandle hime, int generalId);
    void SetDead();
    void ClearReserved() { m_flags &= ~0x01; }
    int IsReserved() const { return m_flags & 0x01; }
    void SetReserved() { m_flags |= 0x01; }
    int IsPromised() const { return IsReserved(); }
    void SetPromised() { SetReserved(); }
    void ClearPromised() { ClearReserved(); }
    int HasLeftWithHusband() const { return (m_flags & 0x02) != 0; }
    void SetLeftWithHusband() { m_flags |= 0x02; }
    int GetLifespan() const { return m_lifespan; }
    void SetLifespan(int v)
    {
        if (v >= 0 && v < 255)
            m_lifespan = static_cast<uint8_t>(v > 15 ? 15 : v);
    }
    // A princess entering play from a template {face (16 bits), birth year,
    // appearance year, lifespan, given name} with her father and clan.
    void Create(const uint8_t templ[6], CBushouHandle father, CDaimyouHandle clan);
    // A daughter born into a house: as Create, but a minor until she comes of age.
    void Init(const uint8_t templ[6], CBushouHandle father, CDaimyouHandle clan);
    // Empties the record and frees its slot for a later princess.
    void Reset();
    static const char* GetGivenNameText(int index);
    const char* GetGivenName() const { return GetGivenNameText(m_givenName); }
    void SetGivenNameIndex(int index) { m_givenName = static_cast<uint8_t>(index); }
    void SetHusband(CBushouHandle husband);
    // Her marriage ends: her husband died (or retired), or he left his house.
    void EndMarriage(int died, int quiet);
    // Her marriage is dissolved and she stays with her own house: no draw
    // decides, as it does when a husband leaves.
    void Divorce(int quiet) { ReturnHome(quiet); }

    static int GetAttrWidth(int column);
    static const char* GetAttrName(int column);

    int LoadRecord(const uint8_t* record);
    int LoadLinks(const uint8_t* record);
    int SaveRecord(uint8_t* record);

private:
    void LeavePlay(int quiet);
    void FollowHusband(int quiet);
    void ReturnHome(int quiet);
    void ShowOutcome(uint32_t portraitId, uint32_t popupId, int quiet);

    CDaimyouHandle m_daimyou;
    uint16_t m_id;
    uint16_t m_father;
    uint16_t m_husband;
    uint16_t m_face;
    uint8_t m_givenName;
    uint8_t m_status;
    uint8_t m_birthYear;
    uint8_t m_appearanceYear;
    uint8_t m_lifespan;
    uint8_t m_flags;
};

int GetHimeAttrWidth(int column);
const char* GetHimeAttrName(int column);
int GetHimeAttrType(int column);
