#pragma once
// A clan (daimyo house). It exists while it has a valid head general; its castles
// form a chain through the castles' next-castle links, kept in ascending id.

#include "records/ShiroChain.h"
#include "runtime/DataObject.h"
#include "world/Handles.h"

#include <cstdint>

class CBushouList;
class CCountryList;
class CShiroList;
class CYakushokuList;

class CDaimyou : public CDataObject {
public:
    enum { SavedSize = 118, Clans = 64 };

    CDaimyou();
    ~CDaimyou() override = default;
    CDaimyou(const CDaimyou&) = delete;
    CDaimyou& operator=(const CDaimyou&) = delete;

    int32_t GetTypeId() const override { return 2; }
    bool IsValid() const override;
    int32_t GetId() const override { return m_id; }
    int32_t GetAttrValue(int) const override { return -1; }
    const char* GetAttrText(int) const override;
    void SetId(int32_t id) override { m_id = id >= 0 && id < Clans ? id : 0; }

    void Clear();
    CBushouHandle GetGeneral() const { return m_head; }
    void SetGeneral(CBushouHandle head) { m_head = head; }
    CShiroHandle GetHeadquarters() const;
    CDaimyouHandle GetEnemy() const { return m_enemy; }
    void SetEnemy(CDaimyouHandle enemy) { m_enemy = enemy; }
    unsigned IsPlayer() const { return m_flags & 0x8000; }
    void SetPlayerFlag() { m_flags |= 0x8000; }
    void ClearPlayerFlag() { m_flags &= ~0x8000; }
    int IsRebel() const { return m_flags & 0x0001; }
    int IsSubjugationTarget() const { return m_flags & 0x0008; }
    int IsSame(CDaimyouHandle other) const;
    int IsSelfOrAlly(CDaimyouHandle other) const;
    int IsAllied(int id) const;
    int GetFriendship(CDaimyouHandle other) const;
    void SetFriendship(int id, int value);
    int IsMarried(CDaimyouHandle other) const;
    void SetMarriage(CDaimyouHandle other);
    void SetAlliance(CDaimyouHandle other);
    void ClearTies();
    int GetCrestPicture() const { return m_crest + 954; }
    int GetCrest() const { return m_crest; }
    int GetColour() const { return m_colour; }
    // The house falls (flags: 0x1 notice, 0x4 or 0x8 the caller settles the head).
    void Dissolve(unsigned flags, CBushouHandle conqueror);
    void ChooseCrest();
    void ChooseColour();
    void InitCourtValue();
    void SetCourtValue(int v) { m_court = static_cast<uint8_t>(v); }
    void InitFriendship(CDaimyouHandle old);
    void RebuildMarriages();
    void ClearMarriageWith(int id);
    // The generals who may succeed the head, best first.
    int GetSuccessorCandidates(CBushouList& out, int excludeRetired);
    static int IsHeirOfHouse(CBushouHandle general, CDaimyouHandle house);
    static int32_t SuccessorKey(CBushouHandle general, CDaimyouHandle house);
    const char* GetClanName() const;
    const char* GetHeadSurname() const;
    int GetPrestige() const;
    void ClearPrestigeCache() { m_prestige = -1; m_allyPrestige = -1; }
    static void RefreshAllPrestige();
    int GetCountries(CCountryList& list, int distinct) const;
    int GetHostility(CDaimyouHandle d) const;
    uint32_t GetComputerPolicy() const { return m_policy; }
    void SetComputerPolicy(uint32_t policy) { m_policy = policy; }

    // Castles.
    int AddCastle(CShiroHandle castle);
    int RemoveCastle(CShiroHandle castle);
    int HasCastle(CShiroHandle castle) const { return m_castles.IndexOf(castle) >= 0; }
    int GetCastles(CShiroList& list) const { return m_castles.CopyTo(list); }
    int GetMainCastles(CShiroList& list);
    int GetBranchCastles(CShiroList& list);
    int CountCastles() const { return m_castles.GetCount(); }
    int CountCountries();
    int GetGenerals(CBushouList& list);
    CShiroChain& GetCastleChain() { return m_castles; }

    int GetMerit() const { return m_merit; }
    void SetMerit(int merit) { m_merit = static_cast<uint16_t>(merit); }
    int SubtractMerit(int n);
    int GetCourtValue() const { return m_court; }
    int AddIronShips(int n);
    int AddCannons(int n);
    int GetIronShips() const { return m_ironShips; }
    int GetCannons() const { return m_cannons; }
    void AddYakushoku(CYakushokuHandle post);
    int GetPosts(CYakushokuList& list);

    int LoadRecord(const uint8_t* record);
    int LoadLinks(const uint8_t* record);
    int SaveRecord(uint8_t* record);

private:
    int m_allyPrestige;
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
};
