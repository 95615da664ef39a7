#pragma once
// One side of a battle: the corps that fights (and, defending a castle, the
// castle and the corps of its reinforcements), its units in five lists, its
// size class with the staff slots, its controller, morale, supplies and gold.
// The lists hold the units' chain heads and own them; a unit is in at most one
// list of one army. A captured unit sits in the captor's captured list but
// still belongs to its own army.

#include "platform/core/Geometry.h"
#include "world/HandleLists.h"
#include "world/Handles.h"

#include <cstdint>
#include <memory>

class CWarButai;
class CWarComGundanThinker;
class CWarComTurn;
class CWarFukushouButai;
class CWarGundanController;
class CWarGundanStaff;
class CWarGunshiButai;
class CWarManager;
class CWarMeireiMap;
class CWarShushouButai;
class CWarStateMachine;

class CWarGundan {
public:
    enum { FieldList = 0, CapturedList = 1, ReserveList = 2, DefeatedList = 3, RetreatedList = 4, ListCount = 5 };
    enum { MaxMorale = 120 };

    // The army takes the controller (null: the computer's).
    CWarGundan(CWarManager* manager, int index, CWarGundanController* controller = nullptr);
    // Deletes every unit of the five lists.
    virtual ~CWarGundan();
    CWarGundan(const CWarGundan&) = delete;
    CWarGundan& operator=(const CWarGundan&) = delete;

    CWarManager* GetManager() const { return m_manager; }
    int GetIndex() const { return m_index; }
    CWarGundanController* GetController() const { return m_controller.get(); }
    CWarComGundanThinker* GetThinker() const { return m_thinker.get(); }
    CWarComTurn* GetComTurn() const { return m_comTurn.get(); }
    CWarGundanStaff* GetStaff() const { return m_staff.get(); }

    // Set-up: false when the corps has no generals.
    bool SetupFieldArmy(CGundanUnitHandle corps, int code, CGundanUnitHandle reinforcements);
    bool SetupCastleArmy(CGundanUnitHandle corps, CShiroHandle castle, int code, CGundanUnitHandle reinforcements);
    // The size class for the number of generals.
    void CreateStaff(int generals);
    void InitMorale();

    void SetShushou(CWarShushouButai* wrapper) { m_shushou = wrapper; }
    CWarShushouButai* GetShushou() const { return m_shushou; }
    void SetCastle(CShiroHandle castle) { m_castle = castle; }
    CShiroHandle GetCastleHandle() const { return m_castle; }
    // The army defends a castle.
    int HasCastle() const;
    CGundanUnitHandle GetUnitHandle() const { return m_corps; }
    CGundanUnitHandle GetSecondUnitHandle() const { return m_secondCorps; }
    void SetCrestIndex(int n) { m_crest = n; }
    int GetCrestIndex() const { return m_crest; }
    void SetSupplies(int n) { m_supplies = n; }
    int GetSupplies() const { return m_supplies; }
    // Supplies less the amount, not below 0; answers what is left.
    int ReduceSupplies(int amount);
    void SetGold(int n) { m_gold = n; }
    int GetGold() const { return m_gold; }
    void SetDirection(int side) { m_direction = side; }
    int GetDirection() const { return m_direction; }
    void SetMaxFieldButai(int n) { m_maxField = n; }
    int GetMaxFieldButai() const { return m_maxField; }
    // The corps is a player's.
    bool IsPlayer() const;
    bool IsComputer() const { return !IsPlayer(); }

    int GetMorale() const { return m_morale; }
    void SetMorale(int n) { m_morale = n; }
    // Capped at 120; answers the new value.
    int AddMorale(int n);
    // Not below 0, then at least the floor; answers the new value.
    int ReduceMorale(int n, int floor);
    bool IsMoraleFull() const { return m_morale == MaxMorale; }

    // List n (0..4), or null.
    CWarButaiPtrList* GetList(int n) { return n >= 0 && n < ListCount ? &m_lists[n] : nullptr; }
    CWarButaiPtrList& GetFieldList() { return m_lists[FieldList]; }
    const CWarButaiPtrList& GetFieldList() const { return m_lists[FieldList]; }
    CWarButaiPtrList& GetCapturedList() { return m_lists[CapturedList]; }
    CWarButaiPtrList& GetReserveList() { return m_lists[ReserveList]; }
    CWarButaiPtrList& GetDefeatedList() { return m_lists[DefeatedList]; }
    CWarButaiPtrList& GetRetreatedList() { return m_lists[RetreatedList]; }
    int CountList(int n) const;
    bool IsInList(const CWarButai* unit, int n) const;
    // False for a list outside 0..4 or a unit not there.
    bool RemoveFromList(CWarButai* unit, int n);
    bool AppendToList(CWarButai* unit, int n);
    // Moves a unit between two of this army's lists; false when it is not in the first.
    bool MoveBetween(CWarButai* unit, int from, int to);

    bool SortieReserve(CWarButai* unit);
    bool DeployReserve(CWarButai* unit, CPoint cell);
    bool CanSortieReserve() const;
    bool IsFieldFull() const;
    void RetreatButai(CWarButai* unit);
    void DefeatButai(CWarButai* unit);
    bool IsOnField(const CWarButai* unit) const { return IsInList(unit, FieldList); }
    bool IsCaptured(const CWarButai* unit) const { return IsInList(unit, CapturedList); }
    bool IsReserve(const CWarButai* unit) const { return IsInList(unit, ReserveList); }
    bool IsDefeated(const CWarButai* unit) const { return IsInList(unit, DefeatedList); }
    bool IsRetreated(const CWarButai* unit) const { return IsInList(unit, RetreatedList); }
    // The chain head holding a link of one of this army's units: the field, the
    // enemy's captured list, then the retreated, defeated and reserve lists.
    CWarButai* FindButai(const CWarButai* link) const;
    CWarButai* FindButaiOfBushou(CBushouHandle general) const;
    // The first unit that is commander-in-chief, searched as FindButai.
    CWarButai* FindShushou() const;
    CWarButai* GetFirstShushou() const { return FindShushou(); }
    CWarButai* GetButaiAt(CPoint cell) const;
    int IsAnyButaiAt(CPoint cell) const { return GetButaiAt(cell) != nullptr; }
    void AppendFieldList(CWarButaiPtrList& list) const;
    // The troops of the lists whose bit is set (bit n: list n).
    int GetStrength(int mask) const;
    CWarButai* GetFirstIdleButai() const;
    bool AllButaiActed(int flag) const;
    CWarButai* FindNearestLeader(const CWarButai* unit) const;
    // The field units' reach maps: all of them, or only those of the units
    // standing in an enclosure area that is still closed (the others keep
    // theirs); and whether any unit's map covers the cell, cannon aside.
    void UpdateReachMaps();
    void UpdateReachMapsInAreas();
    bool IsCellInReach(CPoint cell) const;

    // Roles, by the size class.
    int AssignFukushou(CBushouHandle general);
    int AssignGunshi(CBushouHandle general);
    int AssignSupplyUnit(CBushouHandle general);
    CWarFukushouButai* GetFukushouSlot(int i) const;
    CWarFukushouButai* GetFirstFukushou(int& i) const;
    CWarFukushouButai* GetNextFukushou(int& i) const;
    CWarFukushouButai* TakeFukushouSlot(int i);
    int ClearFukushouSlot(int i);
    int GetFukushouIndex(const CWarButai* unit) const;
    bool ForgetFukushou(const CWarFukushouButai* wrapper);
    CWarGunshiButai* GetGunshi() const;
    bool ForgetGunshi(const CWarGunshiButai* wrapper);
    // The unit loses its staff role (its head must be in list n); answers the head.
    CWarButai* DismissGunshi(CWarButai* unit, int n);
    CWarButai* DismissFukushou(CWarButai* unit, int n);
    int AddMeireiAreas(CWarMeireiMap* areas);
    bool IsInShushouArea(CPoint cell) const;

    // The general moves to the enemy's corps; false when that cannot be done,
    // and then nothing has changed.
    bool TransferDefector(CWarButai* unit);
    // The start of a battle day; false when the commander-in-chief was lost.
    bool DailyUpdate(CWarStateMachine* sm);

    bool BeginPlacement();
    bool PlaceButaiAt(CPoint cell);
    void ControllerLeave();

private:
    friend class CWarGundanController;
    void SetCorps(CGundanUnitHandle corps, CGundanUnitHandle second)
    {
        m_corps = corps;
        m_secondCorps = second;
    }
    CWarGundan* Enemy() const;
    void RebuildActingList() const;
    void ClearSelectionOf(const CWarButai* unit) const;

    int32_t m_maxField = 5;
    std::unique_ptr<CWarComGundanThinker> m_thinker;
    std::unique_ptr<CWarComTurn> m_comTurn;
    CShiroHandle m_castle;
    CGundanUnitHandle m_corps;
    CGundanUnitHandle m_secondCorps;
    int m_index;
    CWarShushouButai* m_shushou = nullptr;
    CWarButaiPtrList m_lists[ListCount];
    std::unique_ptr<CWarGundanStaff> m_staff;
    std::unique_ptr<CWarGundanController> m_controller;
    CWarManager* m_manager;
    int32_t m_crest = 0x7fffffff;
    int32_t m_supplies = 0;
    int32_t m_gold = 0;
    int32_t m_direction = 0x7fffffff;
    int32_t m_morale = 0;
};
