// A general's current order: its target, its parameters (which double as the
// stores he carries) and what leaving an order gives back.

#include "map/MapCell.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/LifeMessages.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {
// Covers 25 (marriage) and 28 (gift), the two orders whose first parameter names something
// reserved.
int IsDiplomacyOrder(int code) { return code >= 24 && code <= 30; }
int IsWorkOrder(int code) { return code >= 7 && code <= 17; }
// Both codes are also work orders, so leaving one clears parameters 1, 2 and 3.
int IsRoadOrder(int code) { return code == 13 || code == 16; }

// The branch castle being built on the cell gives up its site.
void CancelConstructionAt(const CMapPoint& cell)
{
    CMapCellHandle here(cell);
    if (!IsValidMapCell(here))
        return;
    const int province = here->GetCountryId();
    // Castle ids run in blocks of five per province, and the first of each block is skipped.
    // Province 7 checks ids 36 to 39. Provinces from 64 up are not searched.
    for (int i = 1; i < 5 && province < 64; ++i) {
        CShiroHandle site(province * 5 + i);
        if (site.IsEqual(NullShiroHandle) || !site->IsUnderConstruction() || site->GetPosition() != cell)
            continue;
        site->ClearSite(cell);
        return;
    }
}
} // namespace

// Codes 24 to 38 give 80, 39 and 40 give 160, and everything else, including 0, gives 60.
int GetOrderPace(int code)
{
    if (code >= 24 && code <= 38)
        return 80;
    if (code == 39 || code == 40)
        return 160;
    return 60;
}

int CBushou::GetOrderPaceForOrder() const { return ::GetOrderPace(m_orderCode); }

// Changes the order and first undoes what the old one had set aside. A code outside 0 to 58
// becomes 0. Setting the code he already has skips the clean-up and leaves his parameters alone.
void CBushou::SetOrder(int code)
{
    if (code < 0 || code > 58)
        code = 0;
    // Only code 0 resets the counter. StartReturnToCastle relies on this, as it sets the counter
    // before calling SetOrder(40).
    if (code == 0)
        m_orderCounter = 0;
    if (code != m_orderCode) {
        // The clean-up must run before m_orderCode is overwritten, because GetOrderGift and
        // GetOrderBride answer only while the old code is in place.
        const int current = m_orderCode;
        if (IsDiplomacyOrder(current)) {
            CItemHandle gift = GetOrderGift();
            if (IsValidItem(gift))
                gift->ClearReserved();
            CHimeHandle bride = GetOrderBride();
            if (IsValidHime(bride))
                bride->ClearReserved();
        }
        // The tribute was taken from his castle when he set out; it goes back
        // there, or he keeps carrying it as gold when he has no castle.
        if (current == 37 && IsValidShiro(m_castle)) {
            m_castle->AddGold(m_orderParam[0]);
            // Zeroed so that the same gold is not counted both in the castle and on him.
            m_orderParam[0] = 0;
        }
        // Only the unit's leader gives up the building site; a member who changes orders leaves it
        // standing.
        if (current == 14 && IsUnitLeader())
            CancelConstructionAt(m_unit->GetPosition());
        if (IsRoadOrder(current)) {
            m_orderParam[2] = 0;
            m_orderParam[3] = 0;
        }
        if (IsWorkOrder(current))
            m_orderParam[1] = 0;
    }
    m_orderCode = static_cast<uint8_t>(code);
    // Runs on every call, even when the code stays the same.
    if (IsValidUnit(m_unit))
        m_unit->ClearPictureCache();
}

// Shared by the typed setters. A retired or dead general keeps whatever target he had, while an
// invalid handle clears the target. The kind numbers must match the switch in GetOrderTarget.
void CBushou::SetTargetOfKind(int kind, int valid, int32_t id)
{
    if (IsRetired() || IsDead())
        return;
    if (valid)
        SetOrderTargetRaw(kind, static_cast<unsigned>(id));
    else
        SetOrderTargetRaw(255, 0xFFFF);
}

void CBushou::SetGeneralTarget(CBushouHandle g) { SetTargetOfKind(0, IsValidBushou(g), g->GetId()); }
void CBushou::SetPrincessTarget(CHimeHandle p) { SetTargetOfKind(1, IsValidHime(p), p->GetId()); }
void CBushou::SetDaimyouTarget(CDaimyouHandle d) { SetTargetOfKind(3, IsValidDaimyou(d), d->GetId()); }
void CBushou::SetUnitTarget(CUnitHandle u) { SetTargetOfKind(4, IsValidUnit(u), u->GetId()); }
void CBushou::SetCorpsTarget(CGundanUnitHandle u)
{
    // The id stored is that of the unit behind the corps; the kind number 5 is what marks it as a
    // corps.
    SetTargetOfKind(5, IsValidGundanUnit(u), ToUnitHandle(u)->GetId());
}
void CBushou::SetNaiseiTarget(CNaiseiUnitHandle u)
{
    SetTargetOfKind(6, IsValidNaiseiUnit(u), ToUnitHandle(u)->GetId());
}

// Fills in the one field that matches the target kind and leaves the others at their defaults, so
// callers find the target by testing each handle. It returns 1 even when there is no target.
int CBushou::GetOrderTarget(COrderTarget& t) const
{
    t = COrderTarget();
    t.cell = CMapPoint(-1, -1);
    t.actor = Self();
    const int id = m_orderTargetId;
    switch (m_orderTargetKind) {
    case 0: t.general = CBushouHandle(id); break;
    case 1: t.hime = CHimeHandle(id); break;
    case 2: t.shiro = CShiroHandle(id); break;
    case 3: t.daimyou = CDaimyouHandle(id); break;
    case 4: t.unit = CUnitHandle(id); break;
    case 5: t.gundan = CGundanUnitHandle(id); break;
    case 6: t.naisei = CNaiseiUnitHandle(id); break;
    // A cell is packed as x * 256 + y: 30765 gives x = 120 and y = 45.
    case 7: t.cell = CMapPoint(id / 256, id % 256); break;
    default: break;
    }
    return 1;
}

// This getter and those after it give a null handle unless the stored kind matches, so an id is
// never read as the wrong type of record.
CBushouHandle CBushou::GetOrderTargetBushou() const
{
    return m_orderTargetKind == 0 ? CBushouHandle(static_cast<int>(m_orderTargetId)) : NullBushouHandle;
}
CHimeHandle CBushou::GetOrderTargetHime() const
{
    return m_orderTargetKind == 1 ? CHimeHandle(static_cast<int>(m_orderTargetId)) : NullHimeHandle;
}
CShiroHandle CBushou::GetOrderTargetCastle() const
{
    return m_orderTargetKind == 2 ? CShiroHandle(static_cast<int>(m_orderTargetId)) : NullShiroHandle;
}
CDaimyouHandle CBushou::GetOrderTargetDaimyou() const
{
    return m_orderTargetKind == 3 ? CDaimyouHandle(static_cast<int>(m_orderTargetId)) : NullDaimyouHandle;
}
CUnitHandle CBushou::GetOrderTargetUnit() const
{
    return m_orderTargetKind == 4 ? CUnitHandle(static_cast<int>(m_orderTargetId)) : NullUnitHandle;
}
CGundanUnitHandle CBushou::GetOrderTargetCorps() const
{
    return m_orderTargetKind == 5 ? CGundanUnitHandle(static_cast<int>(m_orderTargetId)) : NullGundanUnitHandle;
}
CNaiseiUnitHandle CBushou::GetOrderTargetNaisei() const
{
    return m_orderTargetKind == 6 ? CNaiseiUnitHandle(static_cast<int>(m_orderTargetId)) : NullNaiseiUnitHandle;
}

CMapPoint CBushou::GetOrderTargetPoint() const
{
    if (m_orderTargetKind != 7)
        return CMapPoint(-1, -1);
    const CMapPoint p(m_orderTargetId / 256, m_orderTargetId % 256);
    // Rejects cells outside 200 by 170. The cleared id 0xFFFF would decode to (255, 255) and fails
    // here as well.
    return p.x < 200 && p.y < 170 ? p : CMapPoint(-1, -1);
}

// Turns any target into a map cell, or (-1, -1) when there is none. At most one target field is
// filled, so the order of the tests sets no priority.
CMapPoint CBushou::GetOrderTargetPosition() const
{
    COrderTarget t;
    GetOrderTarget(t);
    if (IsValidDaimyou(t.daimyou)) {
        CShiroHandle hq = t.daimyou->GetHeadquarters();
        return IsValidShiro(hq) ? hq->GetPosition() : CMapPoint(-1, -1);
    }
    if (IsValidShiro(t.shiro))
        return t.shiro->GetPosition();
    if (IsValidBushou(t.general))
        return t.general->GetMapPosition();
    if (IsValidHime(t.hime)) {
        // A princess is looked for where her husband is, and with her father if she has no valid
        // husband.
        CBushouHandle husband = t.hime->GetHusband();
        if (IsValidBushou(husband))
            return husband->GetMapPosition();
        CBushouHandle father = t.hime->GetFather();
        return IsValidBushou(father) ? father->GetMapPosition() : CMapPoint(-1, -1);
    }
    if (IsValidUnit(t.unit))
        return t.unit->GetPosition();
    if (IsValidGundanUnit(t.gundan))
        return ToUnitHandle(t.gundan)->GetPosition();
    if (IsValidNaiseiUnit(t.naisei))
        return ToUnitHandle(t.naisei)->GetPosition();
    return t.cell.IsValid() ? t.cell : CMapPoint(-1, -1);
}

// Finds the castle behind a target: a lord's headquarters, a unit's or general's castle, or the
// castle of a cell. A princess has no case here and ends in the null handle.
CShiroHandle CBushou::GetOrderTargetHomeCastle() const
{
    COrderTarget t;
    GetOrderTarget(t);
    if (IsValidDaimyou(t.daimyou))
        return t.daimyou->GetHeadquarters();
    if (IsValidShiro(t.shiro))
        return t.shiro;
    if (IsValidUnit(t.unit))
        return t.unit->GetShiro();
    if (IsValidGundanUnit(t.gundan))
        return ToUnitHandle(t.gundan)->GetShiro();
    if (IsValidNaiseiUnit(t.naisei))
        return ToUnitHandle(t.naisei)->GetShiro();
    if (IsValidBushou(t.general))
        return t.general->GetCastle();
    if (t.cell.IsValid()) {
        CMapCellHandle cell(t.cell);
        if (IsValidMapCell(cell))
            return cell->GetCastle();
    }
    return NullShiroHandle;
}

void CBushou::StartTribute(int amount)
{
    // SetOrder comes before the parameter is written. If he were leaving a marriage order, the
    // amount would otherwise be read as the princess's id during clean-up.
    SetOrder(37);
    // The amount has to fit in 16 bits. The castle's gold is not touched here.
    m_orderParam[0] = static_cast<uint16_t>(amount);
}

void CBushou::StartGift(CItemHandle treasure)
{
    SetOrder(28);
    // An invalid treasure is stored as 0xFFFF. SetOrder tests the handle made from this value
    // before it releases anything.
    m_orderParam[0] = static_cast<uint16_t>(IsValidItem(treasure) ? treasure->GetId() : -1);
}

void CBushou::StartMarriage(CHimeHandle princess)
{
    SetOrder(25);
    m_orderParam[0] = static_cast<uint16_t>(IsValidHime(princess) ? princess->GetId() : -1);
}

void CBushou::SetOrderParamDaimyou(CDaimyouHandle d)
{
    m_orderParam[0] = static_cast<uint16_t>(IsValidDaimyou(d) ? d->GetId() : -1);
}

// The first parameter changes meaning with the order: an amount under 37, a treasure under 28, a
// princess under 25 and a house under 33, 34, 36 and 38. Each reader therefore checks the code
// first.
int CBushou::GetTributeAmount() const { return m_orderCode == 37 ? m_orderParam[0] : 0; }

CItemHandle CBushou::GetOrderGift() const
{
    return m_orderCode == 28 ? CItemHandle(static_cast<int>(m_orderParam[0])) : NullItemHandle;
}

CHimeHandle CBushou::GetOrderBride() const
{
    return m_orderCode == 25 ? CHimeHandle(static_cast<int>(m_orderParam[0])) : NullHimeHandle;
}

CDaimyouHandle CBushou::GetOrderParamDaimyou() const
{
    switch (m_orderCode) {
    case 33: case 34: case 36: case 38:
        return CDaimyouHandle(static_cast<int>(m_orderParam[0]));
    default:
        return NullDaimyouHandle;
    }
}

// Road points are packed with x in the low byte, the reverse of order targets: (120, 45) becomes
// 120 + 45 * 256 = 11640, not 30765.
void CBushou::SetRoadStart(int x, int y) { m_orderParam[2] = static_cast<uint16_t>((x & 0xFF) + (y & 0xFF) * 256); }
void CBushou::SetRoadEnd(int x, int y) { m_orderParam[3] = static_cast<uint16_t>((x & 0xFF) + (y & 0xFF) * 256); }

// Sends him home under order 40. If he has no castle or is already in it, only the counter is
// cleared and his order stays as it was.
void CBushou::StartReturnToCastle()
{
    if (!IsValidShiro(m_castle)) {
        m_orderCounter = 0;
        return;
    }
    if (m_castle->HasGeneral(Self())) {
        m_orderCounter = 0;
        return;
    }
    if (IsValidUnit(m_unit)) {
        const CMapPoint at = m_unit->GetPosition();
        SetMapCellTarget(at.x, at.y);
        m_orderCounter = 0;
    } else if (m_orderCode != 40 && HasGameDocument()) {
        const CMapPoint from = GetOrderTargetPosition();
        SetMapCellTarget(from.x, from.y);
        // The counter is taken off twice the distance. At distance 30, a counter of 20 leaves 40,
        // while a counter of 70 would give -10 and is held at 0.
        const int time = from.IsValid() ? 2 * from.Distance(m_castle->GetPosition()) - m_orderCounter : 0;
        m_orderCounter = static_cast<uint16_t>(time > 0 ? time : 0);
    }
    // Leaving the old order here also runs its clean-up, so unspent tribute is back in the castle
    // at once.
    SetOrder(40);
}
