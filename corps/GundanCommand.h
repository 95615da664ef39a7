#pragma once
// The base of every corps order. An order lives for one turn: it checks its
// corps, walks this turn's part of the route toward the commander's target
// with the corps' moving picture, and either carries the order out next to
// the target or ends the leg. What carries the order into the next turn is
// the members' stored order (code and target), from which the order phases
// build it again.

#include "commands/Command.h"
#include "map/MapPoint.h"
#include "world/Handles.h"

#include <cstdint>

class CBushouList;
class CMapPointList;
class COrderTarget;
class CUnitSetup;
class CWorld;

// A corps order's target in one word: id << 16 | kind.
class CGundanTarget {
public:
    enum {
        None = 0,
        AttackCorps = 1,
        AttackCastle = 2,
        DestroyNaisei = 3,
        SupplyCastle = 4,
        JoinCorps = 5,
        SplitCell = 6,
        PursueCell = 7,
        MoveCell = 8,
        MoveCastle = 9,
        Hold = 10,
        Spare = 11,
    };

    CGundanTarget() = default;
    bool Set(int kind, int id);
    bool IsValid() const { return GetKind() >= 1 && GetKind() <= 11; }
    int GetKind() const { return static_cast<int>(m_value & 0xFFFFu); }
    int GetId() const { return static_cast<int>(m_value >> 16); }
    uint32_t GetValue() const { return m_value; }
    void SetValue(uint32_t value) { m_value = value; }

    void SetFromOrder(int code, const COrderTarget& target);
    // The corps' stored order; none for an invalid corps or one without a commander.
    void FromGundanOrder(CGundanUnitHandle corps);
    // The order code and target it stands for; hold is set for kind 10.
    // False for an id beyond its kind's range and for kinds without an order.
    bool Decode(int& code, COrderTarget& target, int& hold) const;
    // Writes the order into the members; false (members untouched) for an id
    // out of range, and false with their order cleared for kinds 0, 7, 11.
    bool ApplyToMembers(CGundanUnitHandle corps) const;

private:
    uint32_t m_value = 0;
};

// Goods a corps carries or a castle holds.
class CGundanGoods {
public:
    CGundanGoods() = default;
    CGundanGoods(int aGold, int aRations, int aHorses, int aGuns, int aSoldiers) { Set(aGold, aRations, aHorses, aGuns, aSoldiers); }
    void Set(int aGold, int aRations, int aHorses, int aGuns, int aSoldiers);
    void FromShiro(CShiroHandle castle);
    void Assign(const CGundanGoods& other) { *this = other; }
    // Each quantity less the other's, not below 0.
    void Subtract(const CGundanGoods& other);
    bool IsEmpty() const;
    int GetTotal() const { return gold + rations + horses + guns + soldiers; }

    int gold = 0;
    int rations = 0;
    int horses = 0;
    int guns = 0;
    int soldiers = 0;
};

class CGundanCommand : public CCommand {
public:
    // The process type of the player's corps command, told when an order is
    // still under way.
    enum { PlayerGundanProcessType = 0x8008 };

    CGundanCommand(CProcess* parent, int type, CGundanUnitHandle corps);
    // A corps staffed for the order: from a set-up record, from generals of a
    // castle, or as a one-general transport. A corps that cannot be staffed
    // is deleted again and the order has none.
    CGundanCommand(CProcess* parent, int type, const CUnitSetup& setup);
    CGundanCommand(CProcess* parent, int type, const CBushouList& generals, int soldiers, int rations);
    CGundanCommand(CProcess* parent, int type, const CGundanGoods& goods, CBushouHandle general);
    ~CGundanCommand() override;

    void OnActivate() override;
    void OnNotify(int32_t code, int32_t a, int32_t b) override;
    // "軍團未設定", "指令執行完畢。"
    bool CheckSubject() override;
    void FormatFailure(int code, CString& text) override;
    void OnBegin() override;
    bool IsWaiting() override { return m_moving; }
    bool IsReady() override;
    void OnNotReady() override;
    bool CanExecute() override;
    void Execute() override;
    void OnExecuted() override;
    int Cancel() override;

    CGundanUnitHandle GetGundanUnit() const { return m_gundan; }
    void SetGundanUnit(CGundanUnitHandle corps) { m_gundan = corps; }
    void SetKeepOrder(int keep) { m_keep = keep; }
    int GetKeepOrder() const { return m_keep; }
    CBushouHandle GetCommander() const;
    CDaimyouHandle GetDaimyou() const;
    CShiroHandle GetShiro() const;
    // The own general of the corps' house; the null general without a house.
    CBushouHandle GetDaimyoGeneral() const;
    CMapPoint GetWaypoint() const { return m_waypoint; }
    const CGundanTarget& GetTarget() const { return m_target; }

    // "正在執行%s" with the order's name; the empty name for no order.
    static void GetProgressText(CString& text, int code);
    // The decide-or-abort prompt while the player picks a target.
    bool ShowPicture(int value, const char* text);
    void AwardMerit(int commanderMerit, int memberMerit);
    // The corps enters the castle standing on its cell, if any.
    bool EnterShiroHere();
    // The enemy castle-builder on the cell (the player picks among several).
    CNaiseiUnitHandle PickDestroyTarget(const CMapPoint& cell);
    bool CollectTargetCells(CMapPointList& hostile, CMapPointList& own, CMapPointList& other, int& boxedIn);
    // A corps of another house near the point that attacks this corps' castle.
    CGundanUnitHandle FindAttackerNear(const CMapPoint& point);
    // Facing along the last step of the route.
    void FaceAlongRoute(const CMapPointList& route);
    // The leg's end: a kept target written back, the members have acted.
    void EndLeg();

protected:
    // The corps' pictures anew on the main map.
    void RefreshCorps();

    CGundanUnitHandle m_gundan;
    CMapPoint m_waypoint;
    bool m_moving;
    CGundanTarget m_target;
    int m_keep;

private:
    void Clear();
    void Adopt(CGundanUnitHandle fresh, bool staffed);
};

// Free cell functions of the corps orders.
// The distance, except that neighbours across an edge the first cell cannot
// cross are 0x7FFFFFFF apart, as is anything with an invalid point.
int GetStepDistance(const CMapPoint& a, const CMapPoint& b);
// A valid cell that is impassable or holds a castle.
bool IsBlockedCell(const CMapPoint& point);
// A corps, or a castle-builder at its site.
bool IsBlockingUnit(CUnitHandle unit);
// The edge neighbours of the point (without impassable ones when asked).
int CollectNeighbourCells(CMapPointList& list, const CMapPoint& point, bool dropImpassable);
// Drops invalid, impassable and castle cells and cells with a blocking unit.
int RemoveOccupiedCells(CMapPointList& list);
int CollectGundanTargetCells(CGundanUnitHandle corps, CWorld* world, CMapPointList& hostile, CMapPointList& own,
                             CMapPointList& other, int& boxedIn);
// The corps goes into the castle; an empty castle first passes to its house.
// False, with the corps left as it is, for a castle another house holds.
bool GundanEnterShiro(CGundanUnitHandle corps, CShiroHandle castle, int keepActed);
// A general's house: his castle's owner, or with his castle gone, the house
// of the lord he serves.
CDaimyouHandle GetHouseOfGeneral(CBushouHandle general);
// The 21 general attribute ids of the corps member lists.
const uint8_t* GetGundanMemberColumns(int& count);
// 1001 a daimyo, 1000 the given general, else merit.
int GetStaffingKey(CBushouHandle general, CBushouHandle given);
