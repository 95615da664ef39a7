/*
 * Answers questions about a unit of generals on the map and changes it, mostly by passing the call
 * to its members. Single values go through GetCommander, while orders, targets and marks are
 * written to the valid members by ForEachMember. Work power, remaining months, ration use and the
 * marker picture are worked out from those records; only the picture is cached, in m_picture, and
 * writers that could change it set it back to -1. Delete ends the unit in a fixed order: generals
 * aiming at it are released, members go to their castle, chains are unlinked, and the world gets
 * the dead unit.
 */
#include "records/Unit.h"

#include "map/GundanUnitVO.h"
#include "map/MapCell.h"
#include "map/UnitQueries.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/UnitList.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/TextBuffer.h"
#include "world/Validity.h"
#include "world/World.h"
#include "runtime/UiSink.h"

namespace {
// Indexed by GetKindCode, so the order must follow KindCorps, KindConstruction, KindDevelopment.
const char* const kKindNames[3] = {"軍團", "建設", "開發"};
const char* const kDirectionNames[4] = {"北", "東", "南", "西"};
} // namespace

// Id 0xFFFF keeps IsValid false until SetId is called; SetId can't store that value itself, since
// it turns anything outside 0 to 0xFFFE into 0.
CUnit::CUnit() : m_picture(-1), m_id(0xFFFF), m_direction(0), m_development(0), m_deleting(0), m_dead(0)
{
    Reset();
}

// Leaves the id and the deleting and dead marks alone, so a unit that was deleted stays invalid
// after a reset.
void CUnit::Reset()
{
    m_direction = 0;
    m_nextInCastle = NullUnitHandle;
    m_position.InitXY(-1, -1);
    m_members.Clear(0);
    m_development = 0;
    m_picture = -1;
}

bool CUnit::IsValid() const
{
    // The typed object's own test (a type id of -1) never fails a unit: every
    // kind tag is 10, 11 or 12. Left out, as every list walk asks this.
    if (this == &NullUnit || m_id == 0xFFFF || m_dead)
        return FALSE;
    // While records load, an id and not being dead are enough; the commander is not asked for yet.
    if (IsRecordLoading())
        return TRUE;
    // GetCommander's own test, without making the handle.
    return IsValidBushou(m_members.GetFirst());
}

int CUnit::GetKindCode() const
{
    if (IsGundanUnit())
        return KindCorps;
    if (IsNaiseiUnit())
        return m_development ? KindDevelopment : KindConstruction;
    return KindOther;
}

const char* CUnit::GetKindName() const
{
    const int kind = GetKindCode();
    // KindOther is 255 and lies outside the table, so a plain unit gets an empty name.
    return kind >= 0 && kind < 3 ? kKindNames[kind] : "";
}

// Not stored but looked up from the cell under the unit, so it follows each move; without a world,
// a valid position or a valid cell the answer is the null country.
CCountryHandle CUnit::GetCountry() const
{
    CWorld* world = GetCurrentWorld();
    if (!world || !m_position.IsValid())
        return NullCountryHandle;
    CMapCellHandle cell;
    world->GetMapCell(m_position, cell);
    return IsValidMapCell(cell) ? cell->GetCountry() : NullCountryHandle;
}

const char* CUnit::GetDirectionName() const
{
    return m_direction >= 0 && m_direction < 4 ? kDirectionNames[m_direction] : "";
}

void CUnit::SetNextInCastle(CUnitHandle next)
{
    // A unit linked to itself would make a walk of the castle's chain go round forever, so such a
    // link becomes the end of the chain.
    m_nextInCastle = next.IsPointer(this) ? NullUnitHandle : next;
}

// The commander is whoever stands first in the chain. If he is not valid no other member is tried,
// and outside loading IsValid then fails as well.
CBushouHandle CUnit::GetCommander() const
{
    CBushouHandle first = m_members.GetFirst();
    return IsValidBushou(first) ? first : NullBushouHandle;
}

const char* CUnit::GetCommanderName() const
{
    CBushouHandle commander = GetCommander();
    return IsValidBushou(commander) ? commander->GetFullName() : "";
}

// Values read from the commander.

CDaimyouHandle CUnit::GetDaimyou() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) ? c->GetDaimyou() : NullDaimyouHandle;
}

// The commander's castle stands for the whole unit. CShiro::ReceiveUnit compares it with itself to
// decide whether members arrive at once or set off on the way.
CShiroHandle CUnit::GetShiro() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) ? c->GetCastle() : NullShiroHandle;
}

int CUnit::IsPlayerUnit() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) && c->IsPlayerGeneral();
}

int CUnit::HasActed() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) && c->HasActed();
}

int CUnit::IsCommanderFlagged() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) && c->GetFlag11();
}

int CUnit::IsCastleDelegated() const
{
    CShiroHandle s = GetShiro();
    return IsValidShiro(s) && s->IsDelegated();
}

// 0 means no order and is also the answer without a valid commander, so callers can't tell the two
// apart.
int CUnit::GetOrderCode() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) ? c->GetOrder() : 0;
}

// Returns 0 and leaves target untouched when there is no valid commander.
int CUnit::GetOrderTarget(COrderTarget& target) const
{
    CBushouHandle c = GetCommander();
    if (!IsValidBushou(c))
        return 0;
    c->GetOrderTarget(target);
    return 1;
}

// 255 is the kind for no target, which HasTarget tests for; a unit without a commander therefore
// has none.
int CUnit::GetOrderTargetKind() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) ? c->GetOrderTargetKind() : 255;
}

CMapPoint CUnit::GetTarget() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) ? c->GetOrderTargetPosition() : CMapPoint(-1, -1);
}

CMapPoint CUnit::GetTargetPoint() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) ? c->GetOrderTargetPoint() : CMapPoint(-1, -1);
}

CDaimyouHandle CUnit::GetTargetDaimyou() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) ? c->GetOrderTargetDaimyou() : NullDaimyouHandle;
}

CShiroHandle CUnit::GetTargetCastle() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) ? c->GetOrderTargetCastle() : NullShiroHandle;
}

CUnitHandle CUnit::GetTargetUnit() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) ? c->GetOrderTargetUnit() : NullUnitHandle;
}

CGundanUnitHandle CUnit::GetTargetGundan() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) ? c->GetOrderTargetCorps() : NullGundanUnitHandle;
}

CNaiseiUnitHandle CUnit::GetTargetNaisei() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) ? c->GetOrderTargetNaisei() : NullNaiseiUnitHandle;
}

// Makes a getter that reads the commander and gives 0 without a valid one. The two names may
// differ: the unit's rations are the commander's provisions.
#define VK_COMMANDER_GET(NAME, EXPR)             \
    int CUnit::NAME() const                      \
    {                                            \
        CBushouHandle c = GetCommander();        \
        return IsValidBushou(c) ? c->EXPR() : 0; \
    }
VK_COMMANDER_GET(GetGold, GetGold)
VK_COMMANDER_GET(GetRations, GetProvisions)
VK_COMMANDER_GET(GetHorses, GetHorses)
VK_COMMANDER_GET(GetGuns, GetGuns)
VK_COMMANDER_GET(GetPorters, GetPorters)
VK_COMMANDER_GET(GetOrderCounter, GetOrderCounter)
VK_COMMANDER_GET(GetWorkProgress, GetWorkProgress)
#undef VK_COMMANDER_GET

CMapPoint CUnit::GetStartCell() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) ? c->GetRoadStart() : CMapPoint(-1, -1);
}

CMapPoint CUnit::GetEndCell() const
{
    CBushouHandle c = GetCommander();
    return IsValidBushou(c) ? c->GetRoadEnd() : CMapPoint(-1, -1);
}

// Values written into the commander.

#define VK_COMMANDER_SET(NAME, EXPR)      \
    void CUnit::NAME(int n)               \
    {                                     \
        CBushouHandle c = GetCommander(); \
        if (IsValidBushou(c))             \
            c->EXPR(n);                   \
    }
// Without a valid commander the amount is silently dropped, so goods meant to survive a change of
// commander must be carried over by the caller.
VK_COMMANDER_SET(SetGold, SetGold)
VK_COMMANDER_SET(SetRations, SetProvisions)
VK_COMMANDER_SET(SetHorses, SetHorses)
VK_COMMANDER_SET(SetGuns, SetGuns)
VK_COMMANDER_SET(SetPorters, SetPorters)
VK_COMMANDER_SET(AddGold, AddGold)
VK_COMMANDER_SET(AddRations, AddProvisions)
VK_COMMANDER_SET(AddHorses, AddHorses)
VK_COMMANDER_SET(AddGuns, AddGuns)
VK_COMMANDER_SET(AddPorters, AddPorters)
VK_COMMANDER_SET(SubGold, SubGold)
VK_COMMANDER_SET(SubRations, SubProvisions)
VK_COMMANDER_SET(SubHorses, SubHorses)
VK_COMMANDER_SET(SubGuns, SubGuns)
VK_COMMANDER_SET(SubPorters, SubPorters)
VK_COMMANDER_SET(AddOrderCounter, AddOrderCounter)
VK_COMMANDER_SET(SetWorkProgress, SetWorkProgress)
#undef VK_COMMANDER_SET

void CUnit::SubOrderCounter(int n)
{
    CBushouHandle c = GetCommander();
    if (IsValidBushou(c))
        c->SubOrderCounter(n);
}

void CUnit::SetOrderCounter(int n)
{
    CBushouHandle c = GetCommander();
    if (IsValidBushou(c))
        c->SetOrderCounter(n);
    // IsAtWorkSite asks whether the counter is above 0, so a new counter can change which picture
    // fits.
    InvalidatePicture();
}

void CUnit::SetStartCell(int x, int y)
{
    CBushouHandle c = GetCommander();
    if (IsValidBushou(c))
        c->SetRoadStart(x, y);
}

void CUnit::SetEndCell(int x, int y)
{
    CBushouHandle c = GetCommander();
    if (IsValidBushou(c))
        c->SetRoadEnd(x, y);
}

// Returns the cell packed into 16 bits, x in the low byte and y in the high one: (3, 2) gives 3 +
// 2 * 256 = 515, and (-1, -1) gives 65535.
int CUnit::SetPlanEndCell(int x, int y)
{
    SetEndCell(x, y);
    return (x & 0xFF) + (y & 0xFF) * 256;
}

// Values written into every member.

void CUnit::SetMembersOrder(int code)
{
    // GetPictureId depends on the order and the target, so the cached picture is dropped whenever
    // either is written.
    InvalidatePicture();
    ForEachMember([&](CBushouHandle g) { g->SetOrder(code); });
}

void CUnit::SetMembersDaimyouTarget(CDaimyouHandle d)
{
    InvalidatePicture();
    ForEachMember([&](CBushouHandle g) { g->SetDaimyouTarget(d); });
}

void CUnit::SetMembersCastleTarget(CShiroHandle s)
{
    InvalidatePicture();
    ForEachMember([&](CBushouHandle g) { g->SetCastleTarget(s); });
}

void CUnit::SetMembersUnitTarget(CUnitHandle u)
{
    InvalidatePicture();
    ForEachMember([&](CBushouHandle g) { g->SetUnitTarget(u); });
}

void CUnit::SetMembersGundanTarget(CGundanUnitHandle u)
{
    InvalidatePicture();
    ForEachMember([&](CBushouHandle g) { g->SetCorpsTarget(u); });
}

void CUnit::SetMembersNaiseiTarget(CNaiseiUnitHandle u)
{
    InvalidatePicture();
    ForEachMember([&](CBushouHandle g) { g->SetNaiseiTarget(u); });
}

void CUnit::SetMembersCellTarget(int x, int y)
{
    // A cell off the map means no target, written as a null castle target just as
    // ReleaseTargetingGenerals does it.
    if (!CMapPoint(x, y).IsValid()) {
        SetMembersCastleTarget(NullShiroHandle);
        return;
    }
    InvalidatePicture();
    ForEachMember([&](CBushouHandle g) { g->SetMapCellTarget(x, y); });
}

void CUnit::AssignCastle(CShiroHandle castle)
{
    ForEachMember([&](CBushouHandle g) { g->SetCastle(castle); });
    InvalidatePicture();
}

void CUnit::MarkMembersActed()
{
    ForEachMember([](CBushouHandle g) { g->SetActed(); });
}

void CUnit::ClearMembersActed()
{
    ForEachMember([](CBushouHandle g) { g->ClearActed(); });
}

void CUnit::MarkMembersConfused()
{
    ForEachMember([](CBushouHandle g) { g->SetFlag11(); });
}

void CUnit::ClearMembersConfusion()
{
    ForEachMember([](CBushouHandle g) {
        g->ClearFlag11();
        g->ClearConfusion();
    });
}

// Side tests. Asked of the unit's daimyo when it has one, else of the other side's.

namespace {
// The other side must have a valid daimyo, or the answer is 0 even when both sides have none. The
// header's IsForeign and IsHostile tests are plain negations, so they answer 1 in that case.
int SameSide(CDaimyouHandle mine, CDaimyouHandle theirs)
{
    if (!IsValidDaimyou(theirs))
        return 0;
    return IsValidDaimyou(mine) ? mine->IsSame(theirs) : theirs->IsSame(mine);
}

int Friendly(CDaimyouHandle mine, CDaimyouHandle theirs)
{
    if (!IsValidDaimyou(theirs))
        return 0;
    return IsValidDaimyou(mine) ? mine->IsSelfOrAlly(theirs) : theirs->IsSelfOrAlly(mine);
}

// These overloads bring a general, a castle or a unit down to its daimyo, so that all the side
// tests below share SameSide and Friendly.
CDaimyouHandle HouseOf(CBushouHandle g) { return IsValidBushou(g) ? g->GetDaimyou() : NullDaimyouHandle; }
CDaimyouHandle HouseOf(CShiroHandle s) { return IsValidShiro(s) ? s->GetOwner() : NullDaimyouHandle; }
CDaimyouHandle HouseOf(CUnitHandle u) { return IsValidUnit(u) ? u->GetDaimyou() : NullDaimyouHandle; }
} // namespace

int CUnit::IsSameSideDaimyou(CDaimyouHandle d) const { return SameSide(GetDaimyou(), d); }
int CUnit::IsFriendlyDaimyou(CDaimyouHandle d) const { return Friendly(GetDaimyou(), d); }
int CUnit::IsSameSideBushou(CBushouHandle g) const { return SameSide(GetDaimyou(), HouseOf(g)); }
int CUnit::IsFriendlyBushou(CBushouHandle g) const { return Friendly(GetDaimyou(), HouseOf(g)); }
int CUnit::IsSameSideShiro(CShiroHandle s) const { return SameSide(GetDaimyou(), HouseOf(s)); }
int CUnit::IsFriendlyShiro(CShiroHandle s) const { return Friendly(GetDaimyou(), HouseOf(s)); }
int CUnit::IsSameSideUnit(CUnitHandle u) const { return SameSide(GetDaimyou(), HouseOf(u)); }
int CUnit::IsFriendlyUnit(CUnitHandle u) const { return Friendly(GetDaimyou(), HouseOf(u)); }

// Computed values.

int CUnit::GetPictureId()
{
    // The cached value holds until it is set to -1. A unit that is neither corps nor naisei
    // matches no branch below, stays at -1 and is worked out again on each call.
    if (m_picture != -1)
        return m_picture;
    if (IsGundanUnit()) {
        // The cast relies on kind tag 12 being carried by CGundanUnit objects alone.
        CGundanUnitHandle self(reinterpret_cast<CGundanUnit*>(this));
        m_picture = GetGundanMarkerGraphic(GetDaimyou(), GetGundanUnitSizeClass(self));
    } else if (IsNaiseiUnit()) {
        const int order = GetOrderCode();
        CGundanUnitList corps;
        // A corps on the same cell counts like being away from work. A construction unit with
        // order 14 on its target cell and counter 2 shows 810; once a corps shares the cell it
        // shows 806.
        const int away = CollectGundanUnitsAt(m_position, corps) > 0 || !IsAtWorkSite();
        if (m_development) {
            m_picture = away ? 804 : 808;
        } else if (away) {
            m_picture = 806;
        } else {
            switch (order) {
            case 13: m_picture = 600; break;
            case 14: m_picture = 810; break;
            case 15: m_picture = 805; break;
            default: m_picture = 809; break;
            }
        }
    }
    return m_picture;
}

int CUnit::IsAtWorkSite() const
{
    if (GetOrderCode() == 0)
        return 0;
    // On the target cell the counter alone decides; the neighbour search below is not reached.
    if (HasTarget() && GetTarget() == m_position)
        return GetOrderCounter() > 0;
    // Only order 15, the repair of a castle, may also be worked from a cell next to the target.
    if (GetOrderCode() != 15)
        return 0;
    CShiroHandle target = GetTargetCastle();
    for (int d = 0; d < 4; ++d) {
        CMapPoint n = m_position;
        n.StepInDirection(d);
        if (!n.IsValid())
            continue;
        CMapCellHandle cell(n);
        // Some other castle next door does not count; it must be the one the order aims at.
        if (IsValidMapCell(cell) && cell->IsCastle() && cell->GetCastle().IsEqual(target))
            return GetOrderCounter() > 0;
    }
    return 0;
}

// Skill 0 counts every valid member; 1, 2 and 3 count only those with the agriculture, commerce or
// construction skill.
int CUnit::GetWorkPower(int skill) const
{
    CBushouList members;
    const int n = m_members.CopyTo(members);
    CBushouHandle commander = GetCommander();
    int total = 0;
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle g = members.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        if ((skill == 1 && !g->HasAgricultureSkill()) || (skill == 2 && !g->HasCommerceSkill())
            || (skill == 3 && !g->HasConstructionSkill()))
            continue;
        // Each extra member costs everyone 5 percent, and n includes members the skill test skips.
        // With politics 80 and n = 3 this is 80 * 90 / 100 + 1 = 73.
        const int v = g->GetPolitics() * (105 - 5 * n) / 100 + 1;
        // The commander has no distance to himself. For a member at distance 20, the 73 above
        // becomes 73 * 90 / 100 + 1 = 66, while the commander would get 74.
        const int d = g.IsEqual(commander) || !IsValidBushou(commander) ? 0 : commander->GetAffinityDistance(g);
        int w = v * (100 - d / 2) / 100 + 1;
        w = w < 1 ? 1 : (w > 111 ? 111 : w);
        total += w;
    }
    if (m_position.IsValid()) {
        CMapCellHandle cell(m_position);
        if (IsValidMapCell(cell)) {
            // The cuts stack: with both flags and order 13, a total of 100 falls to 50 and then to
            // 40. The second applies to any order.
            if ((cell->GetFlags() & 0x0200) && GetOrderCode() == 13)
                total /= 2;
            if (cell->GetFlags() & 0x0100)
                total = total * 8 / 10;
        }
    }
    // A skilled total is only a bonus of one fifth, to be added to the power for skill 0, as
    // GetRemainingWorkMonths does for repairs: 140 gives 28.
    if (skill != 0)
        total = total * 2 / 10;
    return total;
}

// -1 means no estimate can be given: not a naisei unit, no order, no valid castle to repair, or no
// work power.
int CUnit::GetRemainingWorkMonths() const
{
    if (!IsNaiseiUnit() || GetOrderCode() == 0)
        return -1;
    if (GetOrderCode() == 15) {
        // A repair adds (power + 19) / 20 defence a turn, at least 1: the
        // months are the defence missing over that step.
        CShiroHandle castle = GetTargetCastle();
        if (!IsValidShiro(castle))
            return -1;
        const int missing = castle->GetMaxDefense() - castle->GetDefense();
        // With power 140 and bonus 28 the step is 187 / 20 = 9; 50 missing defence then takes (50
        // + 8) / 9 = 6 months, rounded up.
        int step = (GetWorkPower(0) + GetWorkPower(3) + 19) / 20;
        step = step < 1 ? 1 : step;
        return missing > 0 ? (missing + step - 1) / step : 0;
    }
    const int p = GetWorkPower(0);
    if (p <= 0)
        return -1;
    const int r = GetWorkProgress();
    // The progress value is treated as work still to do and divided by the power, rounded up, with
    // at least 1 month: 300 at power 140 gives 299 / 140 + 1 = 3, and 280 gives 2.
    return (r - 1 > 0 ? r - 1 : 0) / p + 1;
}

int CUnit::GetMoveGrade() const
{
    // Units other than corps count as movement 24, which always yields grade 1.
    const int m = IsGundanUnit() ? reinterpret_cast<const CGundanUnit*>(this)->GetMovement() : 24;
    if (m <= 22)
        return 0;
    if (m >= 35)
        return 5;
    // Steps of three between the two limits: 23 to 25 give 1, 26 to 28 give 2, and 32 to 34 give
    // 4.
    return (m - 23) / 3 + 1;
}

int CUnit::GetRationUse() const
{
    if (!IsGundanUnit())
        return 0;
    // One ration for each 30 men begun: strength 100 gives 129 / 30 = 4, and strength 0 gives 0.
    return (reinterpret_cast<const CGundanUnit*>(this)->GetTotalStrength() + 29) / 30;
}

int CUnit::GetRationMonths() const
{
    const int use = GetRationUse();
    // Whole months only, so 10 rations at a use of 4 last 2. A use of 0 also returns 0, which here
    // does not mean that the unit is starving.
    return use > 0 ? GetRations() / use : 0;
}

// Life cycle.

void CUnit::ReleaseTargetingGenerals(int gentle)
{
    CWorld* world = GetCurrentWorld();
    if (!world)
        return;
    // Every general by id, as CBushouHandle(id) finds them; the spare ids are
    // looked up once for the walk rather than each in turn.
    CBushouHandle spares[CWorld::LastExtraId - CWorld::FirstExtraId + 1];
    world->GetSpareBushouTable(spares);
    // The last id here must not pass LastExtraId, or the index into spares would run beyond the
    // table.
    for (int id = 0; id <= 930; ++id) {
        CBushouHandle g;
        if (id < CWorld::FirstExtraId)
            world->GetBushou(id, g);
        else
            g = spares[id - CWorld::FirstExtraId];
        // The target's kind first: few generals aim at a unit.
        const int kind = g->GetOrderTargetKind();
        if ((kind != 4 && kind != 5 && kind != 6) || !IsValidBushou(g))
            continue;
        CUnitHandle target(static_cast<int>(g->GetOrderTargetId()));
        // Cleans up along the way: a general under orders whose target unit is no longer valid
        // loses that target, whichever unit it was.
        if (!IsValidUnit(target)) {
            if (g->GetOrder() != 0)
                g->SetCastleTarget(NullShiroHandle);
            continue;
        }
        if (!target.IsPointer(this))
            continue;
        CUnitHandle own = g->GetUnit();
        if (IsValidUnit(own)) {
            // For a general in a unit, the order that counts is in his leader's record, so that
            // one is cleared.
            CBushouHandle leader = own->GetCommander();
            if (IsValidBushou(leader)) {
                leader->SetOrder(0);
                leader->SetCastleTarget(NullShiroHandle);
            }
        } else if (!gentle || (g->GetOrder() != 0 && IsValidShiro(g->GetCastle()))) {
            // A general on his own turns back. With gentle set, this needs an order and a valid
            // castle; otherwise he only loses his target. Delete passes 0, so there he always
            // turns back.
            g->StartReturnToCastle();
        } else {
            g->SetCastleTarget(NullShiroHandle);
        }
    }
}

void CUnit::LeaveCastleChains(CShiroHandle castle)
{
    // HasUnit must be asked first: RemoveUnit on a castle that does not hold the unit would still
    // go on to clear the unit's link.
    if (IsValidShiro(castle) && castle->HasUnit(Self())) {
        castle->RemoveUnit(Self());
        return;
    }
    // Reached when the commander's castle is unknown or does not hold the unit; any castle may
    // still link it, so all are searched.
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        CShiroHandle s(id);
        if (IsValidShiro(s) && s->HasUnit(Self()))
            s->RemoveUnit(Self());
    }
}

void CUnit::LetMembersGo()
{
    // Bounds the walk, so that a chain whose links form a loop can't hang it.
    int budget = m_members.GetCount() + 1;
    for (CBushouHandle g = m_members.GetFirst(); !g.IsEqual(NullBushouHandle) && !g.IsPointer(nullptr) && budget > 0;
         --budget) {
        // Read before the link is cleared on the next line, or the rest of the chain would be
        // lost.
        const CBushouHandle next = g->GetNextInCastle();
        g->SetNextInCastle(NullBushouHandle);
        // A general who already belongs to another unit keeps that membership.
        if (g->GetUnit().IsPointer(this))
            g->SetUnit(NullUnitHandle);
        g = next;
    }
    m_members.Clear(1);
}

void CUnit::Delete(int releaseOnly)
{
    if (m_deleting || m_dead)
        return;
    // Must come while the unit is still valid: generals are matched only against a valid target,
    // so after the members left they would take the stale target branch instead.
    ReleaseTargetingGenerals(0);
    // The unit itself stays as it is, with its members and chains.
    if (releaseOnly)
        return;
    // The members' departures below end with the last one deleting the unit
    // again; that inner call finds it already going and returns.
    m_deleting = 1;
    // Both are read before the members leave, since GetShiro asks the commander and would find
    // nobody afterwards.
    CBushouHandle commander = GetCommander();
    CShiroHandle castle = GetShiro();
    if (IsValidBushou(commander) && IsValidShiro(castle))
        castle->ReceiveUnit(Self());
    // Needed even after ReceiveUnit, which is skipped without a valid commander or castle and
    // passes over invalid generals.
    LeaveCastleChains(castle);
    LetMembersGo();
    // Set only now, because ReceiveUnit returns at once for a unit that is not valid.
    m_dead = 1;
    CWorld* world = GetCurrentWorld();
    if (world)
        world->DeleteUnit(Self());
    GetUiSink().RequestRedraw(0);
}

// The castle need not be the unit's own; members set off for it if it is another. The unit may be
// gone when this returns, since it ends with its last member.
void CUnit::ReturnToCastle(CShiroHandle castle)
{
    if (IsValidShiro(castle))
        castle->ReceiveUnit(Self());
}
