/*
 * Chooses a staff class by the number of generals and keeps the army's strategist and deputies. A
 * role is given by general: his unit must wait in the reserve list and hold no staff role, and a
 * role wrapper is then inserted into its chain. The staff keeps plain pointers to these wrappers,
 * so a wrapper that goes away must also be forgotten or cleared here.
 */
#include "battle/model/WarGundanStaff.h"

#include "battle/model/WarButaiChain.h"
#include "battle/model/WarGundan.h"

// Up to 5 generals give the small staff, 6 to 10 the medium, 11 or more the large. The caller owns
// the result.
CWarGundanStaff* CWarGundanStaff::Create(int generals)
{
    if (generals >= 11)
        return new CWarLargeGundanStaff;
    if (generals < 6)
        return new CWarSmallGundanStaff;
    return new CWarMediumGundanStaff;
}

int CWarGundanStaff::DailyStep(CWarGundan& army)
{
    (void)army;
    return 1;
}

// A commander with a negative cell x is not on the map and adds no area; 0 tells that nothing was
// added.
int CWarGundanStaff::AddMeireiAreas(CWarGundan& army, CWarMeireiMap* areas)
{
    CWarShushouButai* commander = army.GetShushou();
    if (!commander || commander->GetCell().x < 0)
        return 0;
    commander->AddMeireiArea(areas);
    return 1;
}

// Starts at -1 so that the search begins with slot 0.
CWarFukushouButai* CWarGundanStaff::GetFirstFukushou(int& i) const
{
    i = -1;
    return GetNextFukushou(i);
}

// Skips empty slots. The bound is the large staff's for every class, so GetFukushouSlot must
// answer null for slots a smaller staff lacks. At the end i keeps its last value.
CWarFukushouButai* CWarGundanStaff::GetNextFukushou(int& i) const
{
    for (int j = i + 1; j < CWarLargeGundanStaff::Slots; ++j) {
        if (CWarFukushouButai* w = GetFukushouSlot(j)) {
            i = j;
            return w;
        }
    }
    return nullptr;
}

// Searches the reserve list alone, so a general already on the field cannot be given a role.
CWarButai* CWarGundanStaff::FindReserveUnit(CWarGundan& army, CBushouHandle general)
{
    const CWarButaiPtrList& reserve = army.GetReserveList();
    for (POSITION pos = reserve.GetHeadPosition(); pos;) {
        CWarButai* unit = reserve.GetNext(pos);
        if (unit->GetBushou().IsEqual(general))
            return unit;
    }
    return nullptr;
}

bool CWarGundanStaff::CanTakeStaffRole(const CWarButai& unit)
{
    return !unit.IsShushou() && !unit.IsFukushou() && !unit.IsGunshi();
}

int CWarGundanStaff::AssignSupplyUnit(CWarGundan& army, CBushouHandle general)
{
    CWarButai* unit = FindReserveUnit(army, general);
    if (!unit)
        return 0;
    unit->MakeSupplyUnit();
    return 1;
}

void CWarMediumGundanStaff::AddMoraleBonus(CWarGundan& army) { army.AddMorale(4); }

int CWarMediumGundanStaff::AssignGunshi(CWarGundan& army, CBushouHandle general)
{
    if (!IsValidBushou(general)) {
        m_gunshi = nullptr;
        return 1;
    }
    CWarButai* unit = FindReserveUnit(army, general);
    // Tested before the present strategist is dismissed, so an unsuitable candidate leaves him in
    // office.
    if (!unit || !CanTakeStaffRole(*unit))
        return 0;
    // The strategist before gives the role up properly before the new one takes it.
    if (m_gunshi)
        army.DismissGunshi(army.FindButai(m_gunshi), -1);
    CWarGunshiButai* wrapper = new CWarGunshiButai;
    // A wrapper the chain refuses still belongs to this method and is deleted here.
    if (!unit->InsertWrapper(wrapper)) {
        delete wrapper;
        return 0;
    }
    m_gunshi = wrapper;
    return 1;
}

// The comparison keeps a notice about an earlier wrapper from clearing its successor.
void CWarMediumGundanStaff::ForgetGunshi(const CWarGunshiButai* wrapper)
{
    if (m_gunshi == wrapper)
        m_gunshi = nullptr;
}

int CWarLargeGundanStaff::AddMeireiAreas(CWarGundan& army, CWarMeireiMap* areas)
{
    int result = CWarGundanStaff::AddMeireiAreas(army, areas);
    // Deputies add their areas even when the commander is off the map.
    for (CWarFukushouButai* w : m_slots) {
        if (w && w->GetCell().x >= 0) {
            w->AddMeireiArea(areas);
            result = 1;
        }
    }
    return result;
}

void CWarLargeGundanStaff::AddMoraleBonus(CWarGundan& army) { army.AddMorale(8); }

// Empties the slot and hands the wrapper to the caller without deleting it.
CWarFukushouButai* CWarLargeGundanStaff::TakeFukushouSlot(int i)
{
    if (i < 0 || i >= Slots)
        return nullptr;
    CWarFukushouButai* w = m_slots[i];
    m_slots[i] = nullptr;
    return w;
}

// Answers 1 for an empty slot too; 0 means the index is out of range. The wrapper is not deleted.
int CWarLargeGundanStaff::ClearFukushouSlot(int i)
{
    if (i < 0 || i >= Slots)
        return 0;
    m_slots[i] = nullptr;
    return 1;
}

// Takes the first empty slot. The wrapper is made only once one is found, so a full staff answers
// 0 with nothing to undo.
int CWarLargeGundanStaff::AssignFukushou(CWarGundan& army, CBushouHandle general)
{
    CWarButai* unit = FindReserveUnit(army, general);
    if (!unit || !CanTakeStaffRole(*unit))
        return 0;
    for (CWarFukushouButai*& slot : m_slots) {
        if (slot)
            continue;
        CWarFukushouButai* wrapper = new CWarFukushouButai;
        if (!unit->InsertWrapper(wrapper)) {
            delete wrapper;
            return 0;
        }
        slot = wrapper;
        return 1;
    }
    return 0;
}
