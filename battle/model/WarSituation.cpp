/*
 * Rates one battle unit's position and stores the result as flags plus an advised formation kind.
 * Update starts from cleared flags, compares troop numbers, gathers the enemies able to strike the
 * unit, and then looks either at the castle enclosure in a siege or at enemy formations in a field
 * battle. The formation part weighs the nearest enemy formation first and searches the general's
 * known kinds only if the present one is not good enough. The unit is the manager's selected one
 * while this runs, and the former selection is put back at the end.
 */
#include "battle/model/WarSituation.h"

#include "battle/model/WarAttackKinds.h"
#include "battle/model/WarBase.h"
#include "battle/model/WarButai.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarFieldAttackPoint.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarKuruwa.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <cstdlib>

namespace {
int Distance(CPoint a, CPoint b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

bool LeadsJinkei(const CWarButai* unit) { return unit && unit->GetJinkei() != nullptr; }

// 0 even, 1 favourable, 2 unfavourable; a side without a formation counts as beaten.
int Compatibility(const CWarButai* own, int ownKind, const CWarButai* other)
{
    // The own side is tested first, so two units without formations give 2, not 1.
    if (!LeadsJinkei(own) || ownKind == 0)
        return 2;
    const int otherKind = CWarSituation::GetJinkeiKindOf(other);
    if (otherKind == 0)
        return 1;
    return GetJinkeiCompatibility(ownKind, otherKind);
}
} // namespace

int CWarSituation::GetJinkeiKindOf(const CWarButai* unit)
{
    const CWarJinkeiButai* link = unit ? dynamic_cast<const CWarJinkeiButai*>(unit->GetJinkeiButai()) : nullptr;
    return link && link->GetJinkei() ? link->GetJinkeiKind() : 0;
}

// Appends to the list without emptying it, while the result counts only the units added by this
// call; callers wanting a plain set pass a fresh list.
int CWarSituation::CollectContacts(const CWarButai* unit, CWarButaiPtrList& list)
{
    const CWarMap* map = CWarMap::Get();
    const CWarManager* manager = CurrentWarManager();
    const CWarGundan* enemy = unit ? unit->GetEnemyGundan() : nullptr;
    if (!map || !manager || !enemy || !map->IsValidCell(unit->GetCell()))
        return 0;
    const CPoint at = unit->GetCell();
    CWarSetFieldAttackPoint grid(map->GetSide(), map->GetSide());
    int n = 0;
    for (int y = at.y - 1; y <= at.y + 1; ++y)
        for (int x = at.x - 1; x <= at.x + 1; ++x) {
            const CPoint c(x, y);
            if (c == at || !map->IsValidCell(c))
                continue;
            CWarButai* other = enemy->GetButaiAt(c);
            if (!other)
                continue;
            // The attack grid is built for the neighbour, not for the unit, because the question
            // is whether the neighbour can strike from where it stands.
            CWarSetFieldAttackPoint from(map->GetSide(), map->GetSide(), other);
            if (from.CanHitAny(other, unit)) {
                list.AddTail(other);
                ++n;
            }
        }
    return n;
}

int CWarSituation::Update()
{
    CWarManager* manager = CurrentWarManager();
    CWarButai* unit = m_unit;
    m_flags = 0;
    m_advised = 0;
    if (!manager || !unit)
        return 1;
    CWarButai* before = manager->SetSelectedButai(unit);

    CWarButaiPtrList field;
    manager->CollectFieldButai(field);
    int total = 0;
    for (POSITION pos = field.GetHeadPosition(); pos;)
        total += field.GetNext(pos)->GetTroops();
    const int count = static_cast<int>(field.GetCount());
    // Weak means less than a quarter of the average strength of the collected field units. With
    // 4200 troops in 3 units the average is 1400, so 349 troops are weak and 350 are not. The
    // inner test avoids dividing by zero.
    if (unit->GetTroops() * 4 < total / (count > 0 ? count : 1))
        m_flags |= Weak;

    CWarButaiPtrList contacts;
    CollectContacts(unit, contacts);
    if (!contacts.IsEmpty())
        m_flags |= Contact;
    int troops = 0;
    for (POSITION pos = contacts.GetHeadPosition(); pos;)
        troops += contacts.GetNext(pos)->GetTroops();
    // Needs at least two contacts as well as more troops: 500 men facing 300 and 300 are
    // outnumbered, but facing a single unit of 900 they are only in contact.
    if (troops > unit->GetTroops() && contacts.GetCount() > 1)
        m_flags |= Outnumbered;
    for (POSITION pos = contacts.GetHeadPosition(); pos;) {
        CWarButaiPtrList theirs;
        // More than one means that the contact is itself within reach of at least two units
        // opposing it.
        if (CollectContacts(contacts.GetNext(pos), theirs) > 1) {
            m_flags |= ContactBusy;
            break;
        }
    }

    CWarMap* map = CWarMap::Get();
    if (map && unit->CanLeadJinkei() && LeadsJinkei(unit)) {
        CWarButaiPtrList group;
        if (map->CollectSubordinates(unit, group) <= 2)
            m_flags |= SmallGroup;
    }
    if (map && manager->IsSiege()) {
        const int number = map->GetEnclosures().GetNumber(unit->GetCell());
        // When no area is found for the cell's number, neither enclosure flag is set.
        if (const CWarKuruwa* area = map->GetAreas().GetCount() ? map->GetAreas().FindArea(number) : nullptr)
            m_flags |= area->IsOpen() ? EnclosureOpen : EnclosureClosed;
    } else if (map && map->GetSizeCode() != 0) {
        AdviseJinkei();
    }
    manager->SetSelectedButai(before);
    return 1;
}

void CWarSituation::AdviseJinkei()
{
    CWarButai* unit = m_unit;
    CWarGundan* enemy = unit->GetEnemyGundan();
    if (!unit->CanLeadJinkei() || unit->GetOrderType() == 12 || !enemy)
        return;
    const CPoint at = unit->GetCell();
    CWarButai* nearest = nullptr;
    int best = m_radius;
    const CWarButaiPtrList& field = enemy->GetFieldList();
    for (POSITION pos = field.GetHeadPosition(); pos;) {
        CWarButai* e = field.GetNext(pos);
        if (!LeadsJinkei(e))
            continue;
        const int d = Distance(e->GetCell(), at);
        // The strict comparison keeps only leaders nearer than m_radius, so at most 9 steps away
        // with the default 10; at equal distance the earlier one in the list stays.
        if (d < best) {
            best = d;
            nearest = e;
        }
    }
    const int ownKind = GetJinkeiKindOf(unit);
    if (nearest && LeadsJinkei(unit)) {
        CWarAttackJinkei clash;
        clash.SetupSides(unit, nearest);
        const int dealt = clash.CalcClashLoss(0);
        const int taken = clash.CalcClashLoss(1);
        // The present formation is kept when taken is below ten elevenths of dealt: for dealt 110,
        // 99 ends the search here and 100 does not. The lists and their flag are then left alone,
        // so read the favourable list only while FavourableLeaders is set.
        if (taken * 11 < dealt * 10)
            return;
    }
    m_favourable.RemoveAll();
    m_unfavourable.RemoveAll();
    for (POSITION pos = field.GetHeadPosition(); pos;) {
        CWarButai* e = field.GetNext(pos);
        if (!e->GetJinkeiButai())
            continue;
        // Covers the enemy's whole field list, not just units within the radius. A unit leading no
        // formation gets 2 for each, so its favourable list stays empty.
        const int c = Compatibility(unit, ownKind, e);
        if (c == 1)
            m_favourable.AddTail(e);
        else if (c == 2)
            m_unfavourable.AddTail(e);
    }
    if (!m_favourable.IsEmpty())
        m_flags |= FavourableLeaders;

    const CBushouHandle g = unit->GetBushou();
    const unsigned known = IsValidBushou(g) ? g->GetFormationBits() : 0;
    if (!nearest) {
        if (LeadsJinkei(unit))
            return;
        // With no enemy formation near, a leader without one takes the highest kind known. Kind k
        // is bit k - 1, so bits 0x05 mean kinds 1 and 3, and 3 is advised.
        for (int k = 8; k >= 1; --k)
            if (known & (1u << (k - 1))) {
                m_advised = k;
                m_flags |= JinkeiAdvised;
                return;
            }
        return;
    }
    const int otherKind = GetJinkeiKindOf(nearest);
    const int current = !LeadsJinkei(unit) ? 2 : otherKind == 0 ? 0 : GetJinkeiCompatibility(ownKind, otherKind);
    if (current == 1)
        return;
    // Finds the lowest known kind, other than the present one, with the wanted rating; against an
    // enemy of kind 0 every kind rates as favourable.
    auto find = [&](int wanted) {
        for (int k = 1; k <= 8; ++k) {
            if (k == ownKind || !(known & (1u << (k - 1))))
                continue;
            const int c = otherKind == 0 ? 1 : GetJinkeiCompatibility(k, otherKind);
            if (c == wanted)
                return k;
        }
        return 0;
    };
    int k = find(1);
    // An even match is accepted only to escape an unfavourable one; a formation that is already
    // even is not swapped for another even one.
    if (!k && current == 2)
        k = find(0);
    if (k) {
        m_advised = k;
        m_flags |= JinkeiAdvised;
    } else if (current == 2) {
        m_flags |= NoJinkeiSuits;
    }
}
