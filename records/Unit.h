#pragma once
// A strategic unit: generals standing on one cell of the map as one piece. What
// the unit is doing lives in its members' records (the commander holds the
// order, target, counter and goods); the unit keeps its place, facing, members
// (commander first) and its link in the castle's unit chain.

#include "map/MapPoint.h"
#include "records/BushouChain.h"
#include "runtime/DataObject.h"
#include "world/Handles.h"
#include "world/Validity.h"

#include <cstdint>

class COrderTarget;
class CUnitSetup;

// The new composition of a unit: its generals (the commander first) and the
// goods the commander is to carry.
class CUnitMemberSet : public CBushouList {
public:
    uint16_t gold = 0;
    uint16_t rations = 0;
    uint16_t horses = 0;
    uint16_t guns = 0;
    uint16_t porters = 0;
};

// The order state handed from one commander to the next.
struct CUnitOrderState {
    int32_t gold = 0;
    int32_t rations = 0;
    int32_t horses = 0;
    int32_t guns = 0;
    int32_t counter = 0;
    int32_t porters = 0;
    int32_t order = 0;
    int32_t targetKind = 255;
    uint32_t targetId = 0xFFFF;
    CMapPoint targetCell;
    CMapPoint start;
    CMapPoint end;
};

class CUnit : public CDataObject {
public:
    enum { KindCorps = 0, KindConstruction = 1, KindDevelopment = 2, KindOther = 255 };

    CUnit();
    ~CUnit() override = default;
    CUnit(const CUnit&) = delete;
    CUnit& operator=(const CUnit&) = delete;

    int32_t GetTypeId() const override { return GetKindTag(); }
    virtual int GetKindTag() const { return 10; }
    bool IsValid() const override;
    int32_t GetId() const override { return m_id; }
    int32_t GetAttrValue(int column) const override;
    const char* GetAttrText(int column) const override;
    void SetId(int32_t id) override { m_id = static_cast<uint16_t>(id < 0 || id > 0xFFFE ? 0 : id); }

    // Identity, place and facing.
    void Clear() { Reset(); }
    void Reset();
    int IsGundanUnit() const { return GetKindTag() == 12; }
    int IsNaiseiUnit() const { return GetKindTag() == 11; }
    int IsDevelopmentUnit() const { return IsNaiseiUnit() ? m_development : 0; }
    int IsConstructionUnit() const { return IsNaiseiUnit() && m_development == 0; }
    void MakeConstructionUnit() { m_development = 0; }
    void MakeDevelopmentUnit() { m_development = 1; }
    int GetKindCode() const;
    const char* GetKindName() const;
    // Older names of the same questions.
    int GetNaiseiWork() const { return IsDevelopmentUnit(); }
    int IsIdleNaiseiUnit() const { return IsConstructionUnit(); }
    CMapPoint GetPosition() const { return m_position; }
    void SetMapPosition(int x, int y) { m_position.InitXY(x, y); }
    CCountryHandle GetCountry() const;
    int GetDirection() const { return m_direction; }
    void SetDirection(int d) { m_direction = d; }
    const char* GetDirectionName() const;
    CUnitHandle GetNextInCastle() const { return m_nextInCastle; }
    void SetNextInCastle(CUnitHandle next);

    // Members.
    CBushouHandle GetCommander() const;
    const char* GetCommanderName() const;
    const char* GetName() const { return GetCommanderName(); }
    int GetMembers(CBushouList& list) const { return m_members.CopyTo(list); }
    int IsMember(CBushouHandle g) const { return m_members.IndexOf(g) >= 0; }
    int HasMember(CBushouHandle g) const { return IsMember(g); }
    int GetMemberCount() const { return m_members.GetCount(); }

    // Values read from the commander.
    CDaimyouHandle GetDaimyou() const;
    CShiroHandle GetShiro() const;
    int IsPlayerUnit() const;
    int HasActed() const;
    int IsCommanderFlagged() const;
    int IsCastleDelegated() const;
    int GetOrderCode() const;
    int GetOrderTarget(COrderTarget& target) const;
    int GetOrderTargetKind() const;
    int HasTarget() const { return GetOrderTargetKind() != 255; }
    CMapPoint GetTarget() const;
    CMapPoint GetTargetPoint() const;
    CDaimyouHandle GetTargetDaimyou() const;
    CShiroHandle GetTargetCastle() const;
    CUnitHandle GetTargetUnit() const;
    CGundanUnitHandle GetTargetGundan() const;
    CNaiseiUnitHandle GetTargetNaisei() const;
    int GetGold() const;
    int GetRations() const;
    int GetHorses() const;
    int GetGuns() const;
    int GetPorters() const;
    int GetOrderCounter() const;
    int GetWorkProgress() const;
    CMapPoint GetStartCell() const;
    CMapPoint GetEndCell() const;
    CMapPoint GetPlanStartCell() const { return GetStartCell(); }
    CMapPoint GetPlanEndCell() const { return GetEndCell(); }

    // Values written into the commander.
    void SetGold(int n);
    void SetRations(int n);
    void SetHorses(int n);
    void SetGuns(int n);
    void SetPorters(int n);
    void AddGold(int n);
    void AddRations(int n);
    void AddHorses(int n);
    void AddGuns(int n);
    void AddPorters(int n);
    void SubGold(int n);
    void SubRations(int n);
    void SubHorses(int n);
    void SubGuns(int n);
    void SubPorters(int n);
    void SetOrderCounter(int n);
    void AddOrderCounter(int n);
    void SubOrderCounter(int n);
    void SetWorkProgress(int n);
    void SetStartCell(int x, int y);
    void SetEndCell(int x, int y);
    void SetPlanStartCell(int x, int y) { SetStartCell(x, y); }
    int SetPlanEndCell(int x, int y);

    // Values written into every member.
    void SetMembersOrder(int code);
    void SetMembersDaimyouTarget(CDaimyouHandle d);
    void SetMembersCastleTarget(CShiroHandle s);
    void SetMembersUnitTarget(CUnitHandle u);
    void SetMembersGundanTarget(CGundanUnitHandle u);
    void SetMembersNaiseiTarget(CNaiseiUnitHandle u);
    void SetMembersCellTarget(int x, int y);
    void AssignCastle(CShiroHandle castle);
    void AssignMembersCastle(CShiroHandle castle) { AssignCastle(castle); }
    void MarkMembersActed();
    void ClearMembersActed();
    void MarkMembersConfused();
    void ClearMembersConfusion();

    // Side tests against the unit's daimyo.
    int IsSameSideDaimyou(CDaimyouHandle d) const;
    int IsFriendlyDaimyou(CDaimyouHandle d) const;
    int IsForeignDaimyou(CDaimyouHandle d) const { return !IsSameSideDaimyou(d); }
    int IsHostileDaimyou(CDaimyouHandle d) const { return !IsFriendlyDaimyou(d); }
    int IsSameSideBushou(CBushouHandle g) const;
    int IsFriendlyBushou(CBushouHandle g) const;
    int IsForeignBushou(CBushouHandle g) const { return !IsSameSideBushou(g); }
    int IsHostileBushou(CBushouHandle g) const { return !IsFriendlyBushou(g); }
    int IsSameSideShiro(CShiroHandle s) const;
    int IsFriendlyShiro(CShiroHandle s) const;
    int IsForeignShiro(CShiroHandle s) const { return !IsSameSideShiro(s); }
    int IsHostileShiro(CShiroHandle s) const { return !IsFriendlyShiro(s); }
    int IsSameSideUnit(CUnitHandle u) const;
    int IsFriendlyUnit(CUnitHandle u) const;
    int IsForeignUnit(CUnitHandle u) const { return !IsSameSideUnit(u); }
    int IsHostileUnit(CUnitHandle u) const { return !IsFriendlyUnit(u); }

    // Computed values.
    int GetPictureId();
    void InvalidatePicture() { m_picture = -1; }
    void ClearPictureCache() { InvalidatePicture(); }
    void SetPictureId(int id) { m_picture = id; }
    int GetWorkPower(int skill) const;
    int GetRemainingWorkMonths() const;
    int IsAtWorkSite() const;
    int GetMoveGrade() const;
    int GetRationUse() const;
    int GetRationMonths() const;

    // Membership and succession.
    int SetMembers(const CUnitSetup& setup);
    void AddMember(CBushouHandle g);
    void RemoveMember(CBushouHandle g) { RemoveMemberImpl(g, 0); }
    void RemoveMemberQuietly(CBushouHandle g) { RemoveMemberImpl(g, 1); }
    void SetCommander(CBushouHandle g);
    void AttachCommander(CBushouHandle g);
    void SaveOrderState(CUnitOrderState& state, CBushouHandle g);
    void RestoreOrderState(const CUnitOrderState& state, CBushouHandle g);
    void ReleaseAll();
    void ReleaseAllToCastles();
    void ReformFromList(const CUnitMemberSet& set);
    void Reorganise(const CUnitMemberSet& set);
    void ExchangeMembers(CGundanUnitHandle other, const CUnitMemberSet& mine, const CUnitMemberSet& theirs);
    void MoveMembersToCastle(CShiroHandle castle, int keepActed);
    void DisbandIntoCastle(CShiroHandle castle, int keepActed) { MoveMembersToCastle(castle, keepActed); }
    void DefectToCastle(CShiroHandle castle);

    // Life cycle.
    void ReleaseTargetingGenerals(int gentle);
    // Takes the unit off the map: its members go to their castle, it leaves its
    // castle's chain and the world's list and is freed later by the world. Safe
    // to call again, also from inside itself.
    void Delete(int releaseOnly);
    // Whoever the member chain still links (generals no longer valid too)
    // lets go of the unit; the chain is left empty.
    void LetMembersGo();
    void ReturnToCastle(CShiroHandle castle);
    // Deleted: no longer valid, waiting for the world to free it.
    int IsDead() const { return m_dead; }
    void MarkDead() { m_dead = 1; }

private:
    CUnitHandle Self() const { return CUnitHandle(const_cast<CUnit*>(this)); }
    // Walks a copy of the member chain, so the action may change the chain.
    template <class F>
    void ForEachMember(F action) const
    {
        CBushouList members;
        m_members.CopyTo(members);
        for (POSITION pos = members.GetHeadPosition(); pos;) {
            CBushouHandle g = members.GetNext(pos);
            if (IsValidBushou(g))
                action(g);
        }
    }
    // Empties the chain; each valid former member lets go of the unit, then
    // `then` runs on him.
    void ReleaseMembers(void (*then)(CBushouHandle));
    void RemoveMemberImpl(CBushouHandle g, int quiet);
    int ChooseSuccessor(CBushouHandle leaving) const;
    void LeaveCastleChains(CShiroHandle castle);
    void SendHome(CBushouHandle g);
    void ReformInto(const CUnitMemberSet& set);

    int m_picture;
    uint16_t m_id;
    int m_direction;
    CBushouChain m_members;
    CMapPoint m_position;
    int m_development;
    CUnitHandle m_nextInCastle;
    int m_deleting;
    int m_dead;
};

// The unit's attribute table.
int GetUnitAttrWidth(int column);
const char* GetUnitAttrName(int column);
int GetUnitAttrType(int column);
void SetUnitAttrSentinel();
