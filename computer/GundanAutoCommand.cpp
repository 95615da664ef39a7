/*
 * Gives one corps its order for the turn, either keeping the order stored on it or replacing it
 * with a new target. CanStart must come first, because it fills the table of cells in reach that
 * the later choices test against. Step drops a stored order that fails its check, asks Review for
 * a target and hands control to the resulting order, or back to the parent when there is none.
 * Review branches on the stored order code; its helpers gather corps and castles nearby and pick
 * one. An empty target from them means the stored order stands.
 */
#include "computer/GundanAutoCommand.h"

#include "commands/OrderCodes.h"
#include "computer/ComGundanCommands.h"
#include "computer/ComOrders.h"
#include "corps/GundanDestroyCommand.h"
#include "corps/GundanMoveCommand.h"
#include "corps/GundanOrganizeCommand.h"
#include "corps/GundanTransportCommand.h"
#include "map/MapCell.h"
#include "map/RouteFinder.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/GundanUnitListEx.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

#include <new>

namespace {
// A plain move counts as a corps order too, so a corps on the move is still reviewed after
// CanStart and its next order gets the keep flag in MakeOrder.
bool IsCorpsOrderCode(int code) { return IsGundanOrder(code) || code == ORDER_MOVE; }

CUnitHandle AutoUnit(CGundanUnitHandle corps) { return ToUnitHandle(corps); }

// The two distance keys read their origin from these variables, not from an argument. PickPartner
// must set the matching one just before it sorts, or a value left by an earlier sort would rank
// the corps from the wrong place.
int g_autoFromCell = -1;
int g_autoFromCastle = -1;
int32_t AutoStrengthKey(CGundanUnitHandle c, int32_t) { return c->GetSoldiers(); }
int32_t AutoDistanceFromCellKey(CGundanUnitHandle c, int32_t)
{
    CMapPoint from;
    from.FromIndex(g_autoFromCell);
    return AutoUnit(c)->GetPosition().Distance(from);
}
int32_t AutoDistanceFromCastleKey(CGundanUnitHandle c, int32_t)
{
    return AutoUnit(c)->GetPosition().Distance(CShiroHandle(g_autoFromCastle)->GetPosition());
}

// Those weaker than the corps, weakest first; the null corps when none.
CGundanUnitHandle WeakestBeatable(const CGundanUnitList& candidates, int strength)
{
    CGundanUnitList weaker;
    for (POSITION pos = candidates.GetHeadPosition(); pos;) {
        CGundanUnitHandle c = candidates.GetNext(pos);
        // Strictly fewer soldiers: for a corps of 3000 a candidate of 2999 is beatable and one of
        // 3000 is not.
        if (c->GetSoldiers() < strength)
            weaker.AddTail(c);
    }
    if (weaker.IsEmpty())
        return NullGundanUnitHandle;
    // The corps list's sort takes 1 for largest first.
    weaker.Sort(AutoStrengthKey, 0, 0);
    return weaker.GetHead();
}

// Kind 2 marks a castle as the target, so an attack aimed at a corps does not count. An invalid
// castle gives false, which lets ReviewCastleAttack pass the home castle without testing it.
bool AttacksCastle(CGundanUnitHandle c, CShiroHandle castle)
{
    CUnitHandle u = AutoUnit(c);
    return IsValidShiro(castle) && u->GetOrderCode() == ORDER_ATTACK && u->GetOrderTargetKind() == 2
           && u->GetTargetCastle().IsEqual(castle);
}

// The organise order takes a corps on a castle's ground into that castle,
// whoever holds it: no corps on a foreign castle's ground joins another.
bool StandsOnForeignGround(CGundanUnitHandle c)
{
    CMapCellHandle cell(AutoUnit(c)->GetPosition());
    if (!IsValidMapCell(cell))
        return false;
    CShiroHandle ground = cell->GetCastle();
    // Only the corps's own house counts as home here, so the ground of an ally's castle is foreign
    // as well. Ground without a castle is not.
    return IsValidShiro(ground) && !ground->GetOwner().IsEqual(c->GetDaimyou());
}

CGundanTarget MakeTarget(int kind, int id)
{
    CGundanTarget t;
    t.Set(kind, id);
    return t;
}
}  // namespace

int GetShiroDefenceAgainstCorps(CShiroHandle castle, int allGenerals)
{
    // An invalid castle counts as defended by 0 soldiers.
    return IsValidShiro(castle) ? castle->GetDefendingSoldiers(allGenerals) : 0;
}

CGundanAutoCommand::CGundanAutoCommand(CProcess* parent, CGundanUnitHandle corps)
    : CGundanCommand(parent, 0, corps), m_step(1000)
{
}

CGundanAutoCommand::~CGundanAutoCommand() { m_reach.RemoveAll(); }

bool CGundanAutoCommand::CanStart()
{
    if (!CCommand::CanStart())
        return false;
    // The reach of an earlier call is dropped first. If the commander carries another kind of
    // order it then stays empty, and the emptiness test below refuses the start.
    m_reach.RemoveAll();
    m_inReach.clear();
    const int code = AutoUnit(m_gundan)->GetOrderCode();
    if (code == ORDER_NONE || IsCorpsOrderCode(code)) {
        GetComRouteFinder().FindReachOfGundanUnit(m_reach, m_gundan, 0);
    }
    if (m_reach.IsEmpty())
        return false;
    // Reach tests are many: one byte per cell instead of a walk of the list.
    m_inReach.assign(CMapPoint::CellCount, 0);
    for (POSITION pos = m_reach.GetHeadPosition(); pos;) {
        const CMapPoint p = m_reach.GetNext(pos);
        // The table is indexed without a bounds check, so points off the map must be skipped.
        if (p.IsValid())
            m_inReach[static_cast<size_t>(p.GetIndex())] = 1;
    }
    return true;
}

// False for a point off the map and for every point while the table is empty. Both tests have to
// stand before the index is used.
bool CGundanAutoCommand::InReach(const CMapPoint& p) const
{
    return p.IsValid() && !m_inReach.empty() && m_inReach[static_cast<size_t>(p.GetIndex())] != 0;
}

bool CGundanAutoCommand::InReachOrBeside(const CMapPoint& p) const
{
    if (InReach(p))
        return true;
    for (int dir = 0; dir < 4; ++dir) {
        CMapPoint next = p;
        next.StepInDirection(dir);
        // At the map's edge a neighbour can lie outside; InReach turns it down, so no edge test is
        // needed here.
        if (InReach(next))
            return true;
    }
    return false;
}

// The review runs once, in states 1000 and 1001. States 0 to 2 only return control to the parent,
// so when the order switched to comes back, this command ends instead of reviewing the same corps
// again. Any other state starts over at 1000.
void CGundanAutoCommand::Step()
{
    switch (m_step) {
    case 1000:
    case 1001: {
        CUnitHandle u = AutoUnit(m_gundan);
        COrderTarget stored;
        u->GetOrderTarget(stored);
        // A stored order that no longer holds is given up before the review,
        // and the new order keeps only what is left.
        if (CCommand* old = CreateOrder(u->GetOrderCode(), stored)) {
            // This copy of the stored order is built just to be checked and, if refused,
            // cancelled. It is not run, so it is deleted either way.
            if (!old->Check())
                old->CallCancel();
            delete old;
        }
        // Read after the cancel, so that MakeOrder judges the order the corps still has and not
        // the one just given up.
        const int codeBefore = u->GetOrderCode();
        CCommand* order = nullptr;
        const CGundanTarget fresh = Review();
        if (fresh.IsValid()) {
            // If the new target is refused, order stays null and control goes to the parent; the
            // stored order is not tried as a substitute.
            order = MakeOrder(fresh, codeBefore);
        } else {
            // The targets are read again because the cancel above may have changed them, and the
            // rebuilt order must pass its own check before it runs.
            u->GetOrderTarget(stored);
            order = CreateOrder(u->GetOrderCode(), stored);
            if (order && !order->Check()) {
                delete order;
                order = nullptr;
            }
        }
        if (order) {
            SwitchTo(order, true);
            m_step = 0;
        } else {
            m_step = 2;
            SwitchTo(GetParent(), false);
        }
        break;
    }
    case 0:
    case 1:
    case 2:
        SwitchTo(GetParent(), false);
        break;
    default:
        m_step = 1000;
        break;
    }
}

// Only builds the order; checking it is left to the caller, who must also delete it if it is not
// switched to. The result is null for an unlisted code and also when memory runs out, so test it
// before use.
CCommand* CGundanAutoCommand::CreateOrder(int code, const COrderTarget& t)
{
    switch (code) {
    case ORDER_ATTACK:
        return new (std::nothrow) CComGundanAttackCommand(this, m_gundan, t);
    case ORDER_ORGANIZE:
        return new (std::nothrow) CGundanOrganizeCommand(this, m_gundan, t.gundan);
    case ORDER_TRANSPORT:
        return new (std::nothrow) CGundanTransportCommand(this, m_gundan, t.shiro);
    case ORDER_PURSUE:
        return new (std::nothrow) CGundanPursueCommand(this, m_gundan, t.gundan);
    case ORDER_SPLIT:
        return new (std::nothrow) CGundanSplitCommand(this, m_gundan, t.cell);
    case ORDER_DESTROY:
        return new (std::nothrow) CGundanDestroyCommand(this, m_gundan, t.naisei);
    case ORDER_MOVE:
        return new (std::nothrow) CComGundanMoveCommand(this, m_gundan, t);
    default:
        // Code 0 builds nothing.
        return nullptr;
    }
}

// Decode splits the target into an order code, its targets and a hold flag. The counter and the
// keep flag are set only once the order has passed its check, so a refused target leaves the
// corps's counter as it was.
CCommand* CGundanAutoCommand::MakeOrder(const CGundanTarget& target, int codeBefore)
{
    int code = 0, hold = 0;
    COrderTarget t;
    if (!target.IsValid() || !target.Decode(code, t, hold))
        return nullptr;
    // A castle target names just the castle, so the cell is filled in from its position and the
    // move order receives both.
    if (target.GetKind() == CGundanTarget::MoveCastle && IsValidShiro(t.shiro))
        t.cell = t.shiro->GetPosition();
    CCommand* order = CreateOrder(code, t);
    if (!order)
        return nullptr;
    if (!order->Check()) {
        delete order;
        return nullptr;
    }
    // Holding sets the counter back to 0, which IsOrderFresh accepts again. What keeps repeated
    // holds from being certain is therefore the cap on the roll in ChanceToHold.
    if (hold)
        AutoUnit(m_gundan)->SetOrderCounter(0);
    // Depends on the code left after the cancel in Step. CreateOrder returns the general command
    // type, so the cast is needed to reach the corps order's setter.
    if (IsCorpsOrderCode(codeBefore))
        if (CGundanCommand* corpsOrder = dynamic_cast<CGundanCommand*>(order))
            corpsOrder->SetKeepOrder(1);
    return order;
}

bool CGundanAutoCommand::IsFit(CGundanUnitHandle corps)
{
    if (!IsValidGundanUnit(corps))
        return false;
    CBushouList members;
    AutoUnit(corps)->GetMembers(members);
    int limits = 0;
    for (POSITION pos = members.GetHeadPosition(); pos;)
        limits += members.GetNext(pos)->GetMaxSoldiers();
    // Without this test a corps with no soldiers and a limit of 0 would pass the 30 percent rule
    // below, as 0 >= 0.
    if (limits <= 0)
        return false;
    const int soldiers = corps->GetSoldiers();
    // Multiplying both sides avoids rounding: with limits of 5000 in all, 1500 soldiers are fit
    // (15000 >= 15000) and 1499 are not.
    return soldiers >= 2000 || soldiers * 10 >= limits * 3;
}

bool CGundanAutoCommand::IsOrderFresh(CGundanUnitHandle corps)
{
    return IsValidGundanUnit(corps) && AutoUnit(corps)->GetOrderCounter() < 3;
}

bool CGundanAutoCommand::ChanceToHold()
{
    if (!IsOrderFresh(m_gundan))
        return false;
    CBushouHandle commander = AutoUnit(m_gundan)->GetCommander();
    const CDaimyouHandle house = GetDaimyou();
    CBushouHandle head = IsValidDaimyou(house) ? house->GetGeneral() : NullBushouHandle;
    // The average of the commander's and the house head's intelligence and a fixed 100; a missing
    // general counts as 0. With 80 and 70 it gives 250 / 3 = 83 percent, with both missing 33, and
    // with 100 and 100 it would be a certain 100.
    int chance = ((IsValidBushou(commander) ? commander->GetIntelligence() : 0)
                  + (IsValidBushou(head) ? head->GetIntelligence() : 0) + 100)
                 / 3;
    // Two sharp minds would otherwise wait by an unreachable target for ever.
    if (chance > 95)
        chance = 95;
    return PercentChance(chance);
}

int CGundanAutoCommand::CollectOwnOnReach(CGundanUnitList& out) const
{
    out.RemoveAll();
    CGundanUnitListEx own;
    own.SelectOfDaimyou(GetDaimyou(), nullptr);
    for (POSITION pos = own.GetHeadPosition(); pos;) {
        CGundanUnitHandle c = own.GetNext(pos);
        // The house's list holds this corps too, and it must not turn up as its own partner.
        if (!c.IsEqual(m_gundan) && InReachOrBeside(AutoUnit(c)->GetPosition()))
            out.AddTail(c);
    }
    return static_cast<int>(out.GetCount());
}

// Without a valid house the foreign list stays empty and the result is 0. A radius of 0 is
// searched as 1, but the last test uses the real radius, so then only a corps at distance 0 can
// remain.
int CGundanAutoCommand::CollectHostileInScout(CGundanUnitList& out) const
{
    out.RemoveAll();
    const CMapPoint here = AutoUnit(m_gundan)->GetPosition();
    const int scout = m_gundan->GetSearchRadius();
    CGundanUnitListEx all, foreign;
    all.SelectNearPoint(here, scout > 0 ? scout : 1, -1, nullptr);
    if (IsValidDaimyou(GetDaimyou()))
        foreign.SelectNotFriendly(GetDaimyou(), &all);
    for (POSITION pos = foreign.GetHeadPosition(); pos;) {
        CGundanUnitHandle c = foreign.GetNext(pos);
        const CMapPoint at = AutoUnit(c)->GetPosition();
        if (InReachOrBeside(at) && at.Distance(here) <= scout)
            out.AddTail(c);
    }
    return static_cast<int>(out.GetCount());
}

// Chooses an own corps to join. With a castle given, the partner must be attacking that same
// castle; with the null castle, being eligible is enough. Neither side may stand on foreign
// ground, because the organise order would take the corps into that castle.
CGundanUnitHandle CGundanAutoCommand::PickPartner(const CGundanUnitList& candidates, CShiroHandle castle)
{
    if (StandsOnForeignGround(m_gundan))
        return NullGundanUnitHandle;
    CGundanUnitList eligible;
    for (POSITION pos = candidates.GetHeadPosition(); pos;) {
        CGundanUnitHandle c = candidates.GetNext(pos);
        if (c.IsEqual(m_gundan) || !IsValidGundanUnit(c) || StandsOnForeignGround(c))
            continue;
        CShiroHandle aim = AutoUnit(c)->GetTargetCastle();
        // A corps beside its target castle without more soldiers than the defence is stuck there.
        // It may be joined even when its order counter has reached 3, since reinforcement is what
        // it lacks.
        const bool waiting = IsValidShiro(aim) && AutoUnit(c)->GetPosition().Distance(aim->GetPosition()) <= 1
                             && c->GetSoldiers() <= GetShiroDefenceAgainstCorps(aim, 0);
        if (IsOrderFresh(c) || waiting)
            eligible.AddTail(c);
    }
    if (eligible.IsEmpty())
        return NullGundanUnitHandle;
    if (IsValidShiro(castle)) {
        const int mine = AutoUnit(m_gundan)->GetPosition().Distance(castle->GetPosition());
        CGundanUnitList nearby;
        for (POSITION pos = eligible.GetHeadPosition(); pos;) {
            CGundanUnitHandle c = eligible.GetNext(pos);
            // The partner may be no farther from the castle than this corps, so joining does not
            // lead away from the goal. At a distance of 5, partners at 5 or 4 qualify and one at 6
            // does not.
            if (AttacksCastle(c, castle) && AutoUnit(c)->GetPosition().Distance(castle->GetPosition()) <= mine)
                nearby.AddTail(c);
        }
        if (nearby.IsEmpty())
            return NullGundanUnitHandle;
        // From three on, the farthest from the castle first.
        if (nearby.GetCount() > 2) {
            g_autoFromCastle = castle->GetId();
            nearby.Sort(AutoDistanceFromCastleKey, 0, 1);
        }
        return nearby.GetHead();
    }
    if (eligible.GetCount() > 2) {
        g_autoFromCell = AutoUnit(m_gundan)->GetPosition().GetIndex();
        eligible.Sort(AutoDistanceFromCellKey, 0, 1);
    }
    return eligible.GetHead();
}

CGundanUnitHandle CGundanAutoCommand::PickCorpsToAttack(const CGundanUnitList& candidates)
{
    const CDaimyouHandle house = GetDaimyou();
    const int strength = m_gundan->GetSoldiers();
    // The designated enemy decides; the home castle's target only stands in
    // for a house that has none.
    CDaimyouHandle aim = IsValidDaimyou(house) ? house->GetEnemy() : NullDaimyouHandle;
    CShiroHandle home = GetShiro();
    if (!IsValidDaimyou(aim) && IsValidShiro(home) && IsValidShiro(home->GetTargetCastleRaw()))
        aim = home->GetTargetCastleRaw()->GetOwner();
    if (!IsValidDaimyou(aim))
        return NullGundanUnitHandle;
    CGundanUnitList theirs;
    for (POSITION pos = candidates.GetHeadPosition(); pos;) {
        CGundanUnitHandle c = candidates.GetNext(pos);
        if (c->GetDaimyou().IsEqual(aim))
            theirs.AddTail(c);
    }
    return WeakestBeatable(theirs, strength);
}

// Lower is better. At distance 8 in the same province an ordinary castle weighs 8 + 8 * 4 / 4 =
// 16, the home castle 14, a main castle 12 and a home that is also a main castle 10. Each province
// of distance adds 30, which usually outweighs those differences.
int CGundanAutoCommand::GetCastleWeight(CShiroHandle castle) const
{
    const CMapPoint here = AutoUnit(m_gundan)->GetPosition();
    const int d = here.Distance(castle->GetPosition());
    int f = 4;
    if (castle->IsMainCastle())
        f -= 2;
    if (castle.IsEqual(GetShiro()))
        f -= 1;
    CCountryHandle at = AutoUnit(m_gundan)->GetCountry();
    const int g = IsValidCountry(at) ? at->GetDistanceTo(castle->GetCountry()) : 1;
    return d + d * f / 4 + 30 * g;
}

CShiroHandle CGundanAutoCommand::PickOwnCastle()
{
    const CDaimyouHandle house = GetDaimyou();
    if (!IsValidDaimyou(house))
        return NullShiroHandle;
    CShiroList castles, reached;
    house->GetCastles(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        // A castle cell is never walked on: one beside it in reach will do.
        if (InReachOrBeside(c->GetPosition()))
            reached.AddTail(c);
    }
    if (reached.IsEmpty())
        return NullShiroHandle;
    // One or two castles are not weighed: the first in the house's list is taken, even if the
    // other is nearer.
    if (reached.GetCount() <= 2)
        return reached.GetHead();
    CShiroHandle best = reached.GetHead();
    int bestWeight = GetCastleWeight(best);
    for (POSITION pos = reached.GetHeadPosition(); pos;) {
        CShiroHandle c = reached.GetNext(pos);
        const int w = GetCastleWeight(c);
        // Strictly lower, so on equal weights the earlier castle in the list stays.
        if (w < bestWeight) {
            best = c;
            bestWeight = w;
        }
    }
    return best;
}

// Reads the order code afresh, so an order cancelled in Step is seen as it now stands. Transport,
// pursuit, split, destroy and move orders are left to run their course, and a code not listed here
// leads to a search for a new target.
CGundanTarget CGundanAutoCommand::Review()
{
    CUnitHandle u = AutoUnit(m_gundan);
    switch (u->GetOrderCode()) {
    case ORDER_ATTACK:
        if (u->GetOrderTargetKind() == 2 && IsValidShiro(u->GetTargetCastle()))
            return ReviewCastleAttack(u->GetTargetCastle());
        return ReviewCorpsAttack();
    case ORDER_ORGANIZE:
        return ReviewOrganize();
    case ORDER_TRANSPORT:
    case ORDER_PURSUE:
    case ORDER_SPLIT:
    case ORDER_DESTROY:
    case ORDER_MOVE:
        return CGundanTarget();
    default:
        return NewTarget();
    }
}

// With the castle in reach, the choices are to join another attacker, to wait beside the walls for
// strength, or to go on. With the castle out of reach, hostile corps nearby come first, and the
// order of the steps below is their priority.
CGundanTarget CGundanAutoCommand::ReviewCastleAttack(CShiroHandle target)
{
    CUnitHandle u = AutoUnit(m_gundan);
    const CMapPoint here = u->GetPosition();
    CGundanUnitList own;
    CollectOwnOnReach(own);
    if (InReachOrBeside(u->GetTarget())) {
        CGundanUnitHandle partner = PickPartner(own, target);
        if (IsValidGundanUnit(partner))
            return MakeTarget(CGundanTarget::JoinCorps, AutoUnit(partner)->GetId());
        // The roll comes before the strengths are compared.
        if (here.Distance(target->GetPosition()) == 1 && ChanceToHold()
            && m_gundan->GetSoldiers() < GetShiroDefenceAgainstCorps(target, 0))
            return MakeTarget(CGundanTarget::Hold, here.GetIndex());
        return CGundanTarget();
    }
    CGundanUnitList hostile;
    // With no hostile corps in scouting range the march simply goes on; joining, holding and going
    // home are considered only past this point.
    if (CollectHostileInScout(hostile) == 0)
        return CGundanTarget();
    CGundanUnitHandle prey = PickCorpsToAttack(hostile);
    if (IsValidGundanUnit(prey))
        return MakeTarget(CGundanTarget::AttackCorps, AutoUnit(prey)->GetId());
    // PickCorpsToAttack looks at one enemy house only. Corps attacking the home castle are a
    // danger whatever their house, so they are gathered separately.
    CGundanUnitList raiders;
    for (POSITION pos = hostile.GetHeadPosition(); pos;) {
        CGundanUnitHandle c = hostile.GetNext(pos);
        if (AttacksCastle(c, GetShiro()))
            raiders.AddTail(c);
    }
    if (!raiders.IsEmpty()) {
        CGundanUnitHandle weakest = WeakestBeatable(raiders, m_gundan->GetSoldiers());
        if (IsValidGundanUnit(weakest))
            return MakeTarget(CGundanTarget::AttackCorps, AutoUnit(weakest)->GetId());
        // No raider can be beaten in the field. If one has at least as many soldiers as the
        // castle's defence, the corps goes to the castle. The target here is valid and is the home
        // castle, because AttacksCastle has tested both.
        for (POSITION pos = raiders.GetHeadPosition(); pos;) {
            CGundanUnitHandle c = raiders.GetNext(pos);
            CShiroHandle aim = AutoUnit(c)->GetTargetCastle();
            if (c->GetSoldiers() >= GetShiroDefenceAgainstCorps(aim, 0) && InReachOrBeside(aim->GetPosition()))
                return MakeTarget(CGundanTarget::MoveCastle, aim->GetId());
        }
    }
    // Partners are now limited to scouting range; those farther off but still in reach are
    // dropped.
    CGundanUnitList ownInScout;
    const int scout = m_gundan->GetSearchRadius();
    for (POSITION pos = own.GetHeadPosition(); pos;) {
        CGundanUnitHandle c = own.GetNext(pos);
        if (AutoUnit(c)->GetPosition().Distance(here) <= scout)
            ownInScout.AddTail(c);
    }
    CGundanUnitHandle partner = PickPartner(ownInScout, target);
    if (IsValidGundanUnit(partner))
        return MakeTarget(CGundanTarget::JoinCorps, AutoUnit(partner)->GetId());
    if (ChanceToHold())
        return MakeTarget(CGundanTarget::Hold, here.GetIndex());
    return CGundanTarget();
}

CGundanTarget CGundanAutoCommand::ReviewCorpsAttack()
{
    CUnitHandle u = AutoUnit(m_gundan);
    // A target still in reach this turn keeps the order, before partners or other prey are looked
    // for.
    if (InReachOrBeside(u->GetTarget()))
        return CGundanTarget();
    if (IsFit(m_gundan)) {
        CGundanUnitList own;
        CollectOwnOnReach(own);
        CGundanUnitHandle partner = PickPartner(own, NullShiroHandle);
        if (IsValidGundanUnit(partner))
            return MakeTarget(CGundanTarget::JoinCorps, AutoUnit(partner)->GetId());
        CShiroHandle home = PickOwnCastle();
        if (IsValidShiro(home))
            return MakeTarget(CGundanTarget::MoveCastle, home->GetId());
        return CGundanTarget();
    }
    CGundanUnitList hostile;
    CollectHostileInScout(hostile);
    CGundanUnitHandle prey = PickCorpsToAttack(hostile);
    if (IsValidGundanUnit(prey))
        return MakeTarget(CGundanTarget::AttackCorps, AutoUnit(prey)->GetId());
    return CGundanTarget();
}

// The order stands while the partner can be reached, and also for an unfit corps, which goes on to
// its partner whatever the distance. Only a fit corps with a partner out of reach looks for
// another, then for an own castle.
CGundanTarget CGundanAutoCommand::ReviewOrganize()
{
    CUnitHandle u = AutoUnit(m_gundan);
    if (InReachOrBeside(u->GetTarget()) || !IsFit(m_gundan))
        return CGundanTarget();
    CGundanUnitList own;
    CollectOwnOnReach(own);
    CGundanUnitHandle partner = PickPartner(own, NullShiroHandle);
    if (IsValidGundanUnit(partner))
        return MakeTarget(CGundanTarget::JoinCorps, AutoUnit(partner)->GetId());
    CShiroHandle home = PickOwnCastle();
    if (IsValidShiro(home))
        return MakeTarget(CGundanTarget::MoveCastle, home->GetId());
    return CGundanTarget();
}

// Tries the possible targets from the most to the least aggressive and returns the first that
// fits: a castle beside the corps, a hostile corps, a partner, a watch, an own castle.
CGundanTarget CGundanAutoCommand::NewTarget()
{
    CUnitHandle u = AutoUnit(m_gundan);
    const CDaimyouHandle house = GetDaimyou();
    const CMapPoint here = u->GetPosition();
    const int strength = m_gundan->GetSoldiers();
    // A castle next to the corps, hostile and weaker than it: the best defended first.
    CShiroHandle prize;
    // Starts below 0 so that a castle with a defence of 0 can still be chosen.
    int prizeDefence = -1;
    for (int id = 0; id < 320; ++id) {
        CShiroHandle c(id);
        if (!IsValidShiro(c) || here.Distance(c->GetPosition()) > 1 || !IsValidDaimyou(house))
            continue;
        if (c->GetOwnerHostility(house) < 25 || c->IsOwnedBy(house) || c->IsOwnedByAllyOf(house))
            continue;
        const int defence = GetShiroDefenceAgainstCorps(c, 1);
        // With 3000 soldiers and neighbouring castles defended by 1200, 2500 and 3000, the one
        // with 2500 is taken: the last is not weaker than the corps. On equal defence the lower id
        // stays.
        if (defence < strength && defence > prizeDefence) {
            prize = c;
            prizeDefence = defence;
        }
    }
    if (IsValidShiro(prize))
        return MakeTarget(CGundanTarget::AttackCastle, prize->GetId());
    CGundanUnitList hostile;
    CollectHostileInScout(hostile);
    CGundanUnitHandle prey = PickCorpsToAttack(hostile);
    if (IsValidGundanUnit(prey))
        return MakeTarget(CGundanTarget::AttackCorps, AutoUnit(prey)->GetId());
    CGundanUnitList own;
    CollectOwnOnReach(own);
    CGundanUnitHandle partner = PickPartner(own, NullShiroHandle);
    if (IsValidGundanUnit(partner))
        return MakeTarget(CGundanTarget::JoinCorps, AutoUnit(partner)->GetId());
    // A corps standing by a threatened castle of its house keeps watch
    // there, instead of going in and coming out again next month.
    CShiroList castles;
    if (IsValidDaimyou(house))
        house->GetCastles(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        if (here.Distance(c->GetPosition()) <= 2 && c->TestCorpsNearWide(1))
            return MakeTarget(CGundanTarget::Hold, here.GetIndex());
    }
    CShiroHandle inReach = PickOwnCastle();
    if (IsValidShiro(inReach))
        return MakeTarget(CGundanTarget::MoveCastle, inReach->GetId());
    // The last resort is the home castle, taken without a reach test, so the march may need more
    // than this turn.
    if (IsValidShiro(GetShiro()))
        return MakeTarget(CGundanTarget::MoveCastle, GetShiro()->GetId());
    return CGundanTarget();
}
