// Setting a battle up: two armies from the two corps, their deployment zones
// by where the corps stood on the strategic map, and the war council's roles.
#include "battle/model/WarManager.h"

#include "battle/model/WarComSide.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarGundanController.h"
#include "battle/model/WarMap.h"
#include "map/MapPoint.h"
#include "records/GundanUnit.h"
#include "world/Validity.h"

// Replaces both armies, so pointers to the old ones are dead afterwards; the set-up methods below
// call it before they use m_gundans.
void CWarManager::CreateGundans(CGundanUnitHandle a, CGundanUnitHandle b)
{
    const CGundanUnitHandle corps[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        delete m_gundans[i];
        // The validity test comes first because it guards the dereference; an invalid corps gets
        // the computer's controller.
        const bool player = IsValidGundanUnit(corps[i]) && corps[i]->IsPlayerUnit();
        CWarGundanController* controller = nullptr;
        if (player)
            controller = new CWarUserGundanController;
        else
            controller = new CWarComGundanController;
        m_gundans[i] = new CWarGundan(this, i, controller);
    }
    // A battle placed without the view never starts, so the planner is made here.
    if (!m_planner)
        m_planner.reset(new CWarPlanner);
}

// Tells on which side of p the cell q lies, on rows staggered by half a cell: 0 and 1 are the
// right-hand neighbours with smaller and larger y, 2 and 3 the left-hand ones with larger and
// smaller y. Cells that do not touch this way also give 0, so 0 does not prove contact.
int CWarManager::GetRelativeSide(CPoint p, CPoint q)
{
    const int dy = q.y - p.y;
    const int dx = q.x - p.x;
    if (dy != 1 && dy != -1)
        return 0;
    // Odd rows have their neighbours at dx 0 and 1, even rows at -1 and 0. From (3,5) to (4,6) dy
    // and dx are 1, giving 1; the way back has dx -1 from an even row, giving 3.
    if (p.y % 2 != 0) {
        if (dx == 0)
            return dy == 1 ? 2 : 3;
        if (dx == 1)
            return dy == 1 ? 1 : 0;
    } else {
        if (dx == 0)
            return dy == 1 ? 1 : 0;
        if (dx == -1)
            return dy == 1 ? 2 : 3;
    }
    return 0;
}

namespace {
CPoint CellOf(CGundanUnitHandle corps)
{
    if (!IsValidGundanUnit(corps))
        return CPoint(-1, -1);
    const CMapPoint p = corps->GetPosition();
    return CPoint(p.x, p.y);
}

// The set-up that failed decides the battle for the other army.
bool Settle(CWarManager& manager, bool first, bool second)
{
    // The first army is tested first, so when both set-ups fail the second army wins.
    if (!first) {
        manager.SetWinner(manager.GetSecondGundan());
        return false;
    }
    if (!second) {
        manager.SetWinner(manager.GetFirstGundan());
        return false;
    }
    return true;
}
} // namespace

bool CWarManager::SetupCastleBattle(CGundanUnitHandle a, CGundanUnitHandle b, CShiroHandle castle, int castleIsB,
                                    CGundanUnitHandle reinforcementsA, CGundanUnitHandle reinforcementsB)
{
    CreateGundans(a, b);
    const int s = GetRelativeSide(CellOf(a), CellOf(b));
    bool first = false;
    bool second = false;
    if (castleIsB) {
        first = m_gundans[0]->SetupFieldArmy(a, s, reinforcementsA);
        // Adding 2 modulo 4 gives the opposite side: with s = 1 the second army gets 3. Both
        // set-ups run before either result is judged.
        second = m_gundans[1]->SetupCastleArmy(b, castle, (s + 2) % 4, reinforcementsB);
    } else {
        first = m_gundans[0]->SetupCastleArmy(a, castle, s, reinforcementsA);
        second = m_gundans[1]->SetupFieldArmy(b, (s + 2) % 4, reinforcementsB);
    }
    if (!Settle(*this, first, second))
        return false;
    // The province comes from b whichever corps holds the castle, and keeps its former value when
    // b is invalid.
    if (IsValidGundanUnit(b))
        m_province = b->GetCountry();
    return true;
}

bool CWarManager::SetupFieldBattle(CGundanUnitHandle a, CGundanUnitHandle b, CGundanUnitHandle unusedA,
                                   CGundanUnitHandle unusedB)
{
    (void)unusedA;
    (void)unusedB;
    CreateGundans(a, b);
    const int s = GetRelativeSide(CellOf(a), CellOf(b));
    const bool first = m_gundans[0]->SetupFieldArmy(a, s, CGundanUnitHandle());
    const bool second = m_gundans[1]->SetupFieldArmy(b, (s + 2) % 4, CGundanUnitHandle());
    if (!Settle(*this, first, second))
        return false;
    if (IsValidGundanUnit(b))
        m_province = b->GetCountry();
    return true;
}

int CWarManager::AssignFukushou(CBushouHandle general, int firstSide)
{
    // firstSide is a flag, not an index: non-zero picks m_gundans[0], zero picks m_gundans[1].
    CWarGundan* army = m_gundans[firstSide ? 0 : 1];
    return army ? army->AssignFukushou(general) : 0;
}

int CWarManager::AssignGunshi(CBushouHandle general, int firstSide)
{
    CWarGundan* army = m_gundans[firstSide ? 0 : 1];
    return army ? army->AssignGunshi(general) : 0;
}

int CWarManager::AssignSupplyUnit(CBushouHandle general, int firstSide)
{
    CWarGundan* army = m_gundans[firstSide ? 0 : 1];
    return army ? army->AssignSupplyUnit(general) : 0;
}
