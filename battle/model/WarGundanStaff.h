#pragma once
// An army's size class, chosen by the number of generals in its corps: the
// staff roles it can fill (vice-commanders in a large army, a strategist in a
// medium or large one, a supply unit in any), the slots holding those role
// wrappers, the morale bonus and the leaders' command areas. The slots only
// refer to wrappers; the chains they are linked into own them.

#include "world/Handles.h"

class CWarButai;
class CWarFukushouButai;
class CWarGundan;
class CWarGunshiButai;
class CWarMeireiMap;

class CWarGundanStaff {
public:
    virtual ~CWarGundanStaff() = default;

    // 5 or fewer generals small, up to 10 medium, 11 or more large.
    static CWarGundanStaff* Create(int generals);

    virtual int DailyStep(CWarGundan& army);
    virtual int AddMeireiAreas(CWarGundan& army, CWarMeireiMap* areas);
    virtual void OnPlayerSetup(CWarGundan& army) { (void)army; }
    virtual void OnComputerSetup(CWarGundan& army) { (void)army; }
    virtual void AddMoraleBonus(CWarGundan& army) = 0;

    virtual CWarFukushouButai* GetFukushouSlot(int i) const
    {
        (void)i;
        return nullptr;
    }
    // The first occupied slot from 0 (its index stored), then the next after i; null at the end.
    CWarFukushouButai* GetFirstFukushou(int& i) const;
    CWarFukushouButai* GetNextFukushou(int& i) const;
    virtual CWarFukushouButai* TakeFukushouSlot(int i)
    {
        (void)i;
        return nullptr;
    }
    virtual int ClearFukushouSlot(int i)
    {
        (void)i;
        return 0;
    }
    virtual int AssignFukushou(CWarGundan& army, CBushouHandle general)
    {
        (void)army;
        (void)general;
        return 0;
    }
    virtual CWarGunshiButai* GetGunshi() const { return nullptr; }
    // The null general empties the strategist slot.
    virtual int AssignGunshi(CWarGundan& army, CBushouHandle general)
    {
        (void)army;
        (void)general;
        return 0;
    }
    virtual void ForgetGunshi(const CWarGunshiButai* wrapper) { (void)wrapper; }
    int AssignSupplyUnit(CWarGundan& army, CBushouHandle general);

protected:
    // The reserve unit of the general; null when none.
    static CWarButai* FindReserveUnit(CWarGundan& army, CBushouHandle general);
    // A unit holds one staff role at most, and the commander none.
    static bool CanTakeStaffRole(const CWarButai& unit);
};

class CWarSmallGundanStaff : public CWarGundanStaff {
public:
    void AddMoraleBonus(CWarGundan& army) override { (void)army; }
};

class CWarMediumGundanStaff : public CWarGundanStaff {
public:
    void AddMoraleBonus(CWarGundan& army) override;
    CWarGunshiButai* GetGunshi() const override { return m_gunshi; }
    int AssignGunshi(CWarGundan& army, CBushouHandle general) override;
    void ForgetGunshi(const CWarGunshiButai* wrapper) override;

private:
    CWarGunshiButai* m_gunshi = nullptr;
};

class CWarLargeGundanStaff : public CWarMediumGundanStaff {
public:
    enum { Slots = 3 };
    int AddMeireiAreas(CWarGundan& army, CWarMeireiMap* areas) override;
    void AddMoraleBonus(CWarGundan& army) override;
    CWarFukushouButai* GetFukushouSlot(int i) const override { return i >= 0 && i < Slots ? m_slots[i] : nullptr; }
    CWarFukushouButai* TakeFukushouSlot(int i) override;
    int ClearFukushouSlot(int i) override;
    int AssignFukushou(CWarGundan& army, CBushouHandle general) override;

private:
    CWarFukushouButai* m_slots[Slots] = {nullptr, nullptr, nullptr};
};
