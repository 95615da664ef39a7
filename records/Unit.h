#pragma once
// A strategic unit: generals standing on one cell of the map as one piece. What
// the unit is doing lives in its members' records; the unit keeps its place,
// facing, members (commander first) and its link in the castle's unit chain.

#include "map/MapPoint.h"
#include "records/BushouChain.h"
#include "runtime/DataObject.h"
#include "world/Handles.h"

#include <cstdint>

class CUnit : public CDataObject {
public:
    CUnit();
    ~CUnit() override = default;
    CUnit(const CUnit&) = delete;
    CUnit& operator=(const CUnit&) = delete;

    int32_t GetTypeId() const override { return 10; }
    bool IsValid() const override;
    int32_t GetId() const override { return m_id; }
    int32_t GetAttrValue(int) const override { return -1; }
    const char* GetAttrText(int) const override;
    void SetId(int32_t id) override { m_id = static_cast<uint16_t>(id < 0 || id > 0xFFFE ? 0 : id); }

    void Clear();
    void Reset() { Clear(); }
    int IsGundanUnit() const { return GetTypeId() == 12; }
    int IsNaiseiUnit() const { return GetTypeId() == 11; }

    CMapPoint GetPosition() const { return m_position; }
    void SetMapPosition(int x, int y) { m_position.InitXY(x, y); }
    CCountryHandle GetCountry() const;
    int GetDirection() const { return m_direction; }
    void SetDirection(int d) { m_direction = d; }
    CUnitHandle GetNextInCastle() const { return m_nextInCastle; }
    void SetNextInCastle(CUnitHandle next);

    CBushouHandle GetCommander() const;
    const char* GetCommanderName() const;
    int GetMembers(CBushouList& list) const { return m_members.CopyTo(list); }
    int HasMember(CBushouHandle g) const { return m_members.IndexOf(g) >= 0; }
    int IsMember(CBushouHandle g) const { return HasMember(g); }
    int GetMemberCount() const { return m_members.GetCount(); }
    void SetCommander(CBushouHandle general);
    void AttachCommander(CBushouHandle general) { SetCommander(general); }
    void AddMember(CBushouHandle general);
    void RemoveMember(CBushouHandle general);
    CDaimyouHandle GetDaimyou() const;
    CShiroHandle GetShiro() const;
    const char* GetName() const;

    // The work word of a domestic-work unit (0 for any other unit).
    int GetNaiseiWork() const { return IsNaiseiUnit() ? m_work : 0; }
    int IsIdleNaiseiUnit() const { return IsNaiseiUnit() && m_work == 0; }
    int GetPictureId() const { return m_picture; }
    // Where the choice of the unit's map picture is cached.
    void SetPictureId(int id) { m_picture = id; }
    void ClearPictureCache() { m_picture = -1; }
    void InvalidatePicture() { m_picture = -1; }

    void AssignMembersCastle(CShiroHandle castle);
    void DisbandIntoCastle(CShiroHandle castle, int keepActed);
    void MarkMembersConfused();

protected:
    int m_work;

private:
    int m_picture;
    uint16_t m_id;
    int m_direction;
    CBushouChain m_members;
    CMapPoint m_position;
    CUnitHandle m_nextInCastle;
};
