/*
 * Gives the three troop steps their choices: which castles are candidates, which one is
 * acceptable, how many soldiers go and what order they get. The move step occupies empty castles,
 * the attack step goes for foreign ones, and the coordinate step places a corps beside a
 * threatened castle. Each CanStart calls the base first, which fills the candidates through
 * BuildCandidates. The sort and the search for a cell take their starting castle from file-level
 * variables, which must be set just before use. CollectThreatCorps also serves the intercept step.
 */
#include "computer/ComTroopSteps.h"

#include "commands/OrderCodes.h"
#include "computer/ComGundanCommands.h"
#include "corps/GundanCommand.h"
#include "corps/GundanMoveCommand.h"
#include "map/MapCell.h"
#include "map/MapPointList.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/GundanUnitListEx.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <new>

namespace {
// The sort key gets just a castle and one number, so the castle to measure from is passed through
// this id. It has no usable value until SortTroopCandidates sets it.
int g_troopFrom = -1;

// Largest first: the negative of the distance, main castles at half.
int32_t TroopStepNearKey(CShiroHandle c, int32_t independentWeight)
{
    int d = c->GetPosition().Distance(CShiroHandle(g_troopFrom)->GetPosition());
    if (c->IsMainCastle())
        d /= 2;
    // Independent castles count half as far again when the weight is set. The halving comes first
    // and both divisions drop the fraction: a main castle 9 away with an independent lord counts 9
    // / 2 = 4, then 12 / 2 = 6, so its key is -6.
    if (independentWeight && c->HasIndependentLord())
        d = d * 3 / 2;
    return -d;
}

void SortTroopCandidates(CShiroListEx& list, CShiroHandle from, int independentWeight)
{
    // Must come before the sort, as the key function reads it. The keys are negative distances, so
    // largest first puts the nearest castle at the head.
    g_troopFrom = from->GetId();
    list.Sort(TroopStepNearKey, independentWeight, 1);
}

bool IsFriendlyTo(CShiroHandle c, CDaimyouHandle owner)
{
    // Without a valid owner no castle is friendly, not even the castle that asks.
    return IsValidDaimyou(owner) && (c->IsOwnedBy(owner) || c->IsOwnedByAllyOf(owner));
}

int CollectWithinReach(CShiroHandle castle, CShiroListEx& out)
{
    out.RemoveAll();
    return out.SelectNearCountry(castle, GetTroopStepReach(castle), -1, nullptr);
}

// Passes the castle to measure from to SiteCellNearKey, in the same way as g_troopFrom;
// CreateOrder of the coordinate step sets it.
int g_siteFrom = -1;
int32_t SiteCellNearKey(const CMapPoint& p) { return p.Distance(CShiroHandle(g_siteFrom)->GetPosition()); }
}  // namespace

// The answer is 0 only for a branch castle whose valid main castle is not friendly to its owner.
// Such a castle searches no further than the province lists below, which also use 0; the others
// reach one further.
int GetTroopStepReach(CShiroHandle castle)
{
    if (!IsValidShiro(castle) || !castle->IsBranchCastle())
        return 1;
    CShiroHandle main = castle->GetMainCastle();
    if (IsValidShiro(main) && !IsFriendlyTo(main, castle->GetOwner()))
        return 0;
    return 1;
}

// Counts the attack orders that name this castle without asking whose corps they are. The move and
// coordinate steps use it to stay at home while their castle is a target.
bool IsFreeOfAttackOrders(CShiroHandle castle)
{
    CGundanUnitListEx attackers;
    return attackers.SelectByOrder(ORDER_ATTACK, 2, castle->GetId(), nullptr, 0) == 0;
}

// Looks at corps up to distance 3 and answers how many are foreign. The output list is emptied
// first, so the early return leaves nothing old in it.
int CollectThreatCorps(CShiroHandle castle, CGundanUnitList& corps)
{
    CGundanUnitListEx nearby;
    CGundanUnitListEx foreign;
    corps.RemoveAll();
    if (nearby.SelectNearShiro(castle, 3, -1, nullptr) == 0)
        return 0;
    // A castle without a valid owner has no friends to sort out, so all corps near it count as
    // threats.
    if (IsValidDaimyou(castle->GetOwner()))
        foreign.SelectNotFriendlyToShiro(castle, &nearby);
    else
        foreign.CopyFrom(&nearby);
    corps.Copy(foreign);
    return static_cast<int>(corps.GetCount());
}

// The soldiers are the figure for two months ahead, and the members of the castle's work unit are
// added to its generals. The defence is thus not judged by the generals now inside alone. An
// invalid castle counts 0.
int GetShiroDefenceFigure(CShiroHandle castle)
{
    if (!IsValidShiro(castle))
        return 0;
    CBushouList generals;
    castle->GetGenerals(generals);
    CNaiseiUnitHandle work = castle->GetNaiseiUnit();
    if (IsValidNaiseiUnit(work)) {
        CBushouList crew;
        ToUnitHandle(work)->GetMembers(crew);
        generals.Union(crew);
    }
    return CShiro::LimitByGeneralsAndPositions(castle->GetSoldiersAfterMonths(2), generals,
                                               castle->GetWatchtowers());
}

// Averages the strength of the unfriendly castles in the province and never goes below 1000.
// Strengths of 1800 and 900 give 1350; 600 and 900 give 750, which becomes 1000. Without such a
// castle the answer is 1000, which also avoids a division by zero.
int GetCoordinateReserve(CShiroHandle castle)
{
    const CDaimyouHandle owner = castle->GetOwner();
    CShiroListEx province;
    province.SelectNearCountry(castle, 0, -1, nullptr);
    int sum = 0, count = 0;
    for (POSITION pos = province.GetHeadPosition(); pos;) {
        CShiroHandle c = province.GetNext(pos);
        if (IsFriendlyTo(c, owner))
            continue;
        sum += c->ComputeStrength(0);
        ++count;
    }
    if (count == 0)
        return 1000;
    const int average = sum / count;
    return average > 1000 ? average : 1000;
}

// --- occupy an empty castle ----------------------------------------------------------

CComGundanMoveStep::CComGundanMoveStep(CProcess* parent, CShiroHandle castle, int attempts)
    : CComShiroStep(parent, castle, attempts)
{
}

bool CComGundanMoveStep::CanStart()
{
    return CComShiroStep::CanStart() && IsFreeOfAttackOrders(GetShiro());
}

int CComGundanMoveStep::BuildCandidates(CShiroListEx& candidates)
{
    CShiroListEx reach;
    CollectWithinReach(GetShiro(), reach);
    candidates.RemoveAll();
    const CDaimyouHandle owner = GetShiro()->GetOwner();
    for (POSITION pos = reach.GetHeadPosition(); pos;) {
        CShiroHandle c = reach.GetNext(pos);
        // Only empty castles are wanted here; occupied ones belong to the attack step.
        if (!c->IsEmpty())
            continue;
        // One corps on its way is enough: the castle is not sent another every month.
        CGundanUnitListEx going, own;
        // Both tests are needed: the first finds the corps moving to this castle, the second keeps
        // those of the own daimyou. A foreign corps on its way does not rule the castle out.
        if (going.SelectByOrder(ORDER_MOVE, 2, c->GetId(), nullptr, 0) > 0
            && own.SelectOfDaimyou(owner, &going) > 0)
            continue;
        candidates.AddTail(c);
    }
    SortTroopCandidates(candidates, GetShiro(), 0);
    return static_cast<int>(candidates.GetCount());
}

// Aims to bring the target up to 3000 soldiers with at least 500 sent. An empty garrison asks for
// 3000, which 1600 available cut to 1600; a garrison of 2800 asks for 200, raised to 500.
int CComGundanMoveStep::GetForceSize(CShiroHandle castle)
{
    int size = 3000 - castle->GetSoldiers();
    if (size < 500)
        size = 500;
    // Never more than the castle spares: below 500 the base refuses.
    return size < GetAvailableTroops() ? size : GetAvailableTroops();
}

CCommand* CComGundanMoveStep::CreateOrder(CComForce& force)
{
    CCommand* order = new (std::nothrow)
        CComGundanMoveCommand(this, force.generals, force.soldiers, force.rations, force.target);
    // A failed allocation passes through as null, because the check accepts a null order.
    return KeepIfChecked(order, force.target->GetPosition());
}

// --- attack a foreign castle -----------------------------------------------------------

CComGundanAttackStep::CComGundanAttackStep(CProcess* parent, CShiroHandle castle, int attempts)
    : CComShiroStep(parent, castle, attempts)
{
}

bool CComGundanAttackStep::CanStart()
{
    if (!CComShiroStep::CanStart())
        return false;
    CShiroHandle castle = GetShiro();
    const CDaimyouHandle owner = castle->GetOwner();
    // For a castle that is not a player's, the head of the clan needs command and intelligence of
    // 50 together. Without a valid owner or head this test is passed over.
    if (!castle->IsPlayerCastle() && IsValidDaimyou(owner) && IsValidBushou(owner->GetGeneral())) {
        const CBushouHandle head = owner->GetGeneral();
        if (head->GetCommand() + head->GetIntelligence() < 50)
            return false;
    }
    const int shortfall = 50 - castle->GetDevelopmentRatio();
    // Poorly developed castles must hold more generals before they attack. A ratio of 50 or more
    // asks for 2; a ratio of 25 gives 25 / 10 = 2 and asks for 4; a ratio of 0 asks for 7.
    return castle->CountGenerals() >= (shortfall > 0 ? shortfall : 0) / 10 + 2;
}

int CComGundanAttackStep::BuildCandidates(CShiroListEx& candidates)
{
    CShiroHandle castle = GetShiro();
    const CDaimyouHandle owner = castle->GetOwner();
    candidates.RemoveAll();
    // A castle with a target of its own attacks that one or none.
    CShiroHandle target = castle->GetTargetCastleRaw();
    // A computer castle gets this target in CComShiroProcess::OnBegin. A target equal to the
    // castle itself leaves the list empty, so the step does not start; the search below runs only
    // when no valid target is set.
    if (IsValidShiro(target)) {
        if (!target.IsEqual(castle))
            candidates.AddTail(target);
        return static_cast<int>(candidates.GetCount());
    }
    CShiroListEx reach;
    CollectWithinReach(castle, reach);
    for (POSITION pos = reach.GetHeadPosition(); pos;) {
        CShiroHandle c = reach.GetNext(pos);
        // The castle itself is excluded by name because, without a valid owner, IsFriendlyTo would
        // not exclude it.
        if (!IsFriendlyTo(c, owner) && !c->IsEmpty() && !c.IsEqual(castle))
            candidates.AddTail(c);
    }
    SortTroopCandidates(candidates, castle, 1);
    return static_cast<int>(candidates.GetCount());
}

bool CComGundanAttackStep::AcceptTarget(CShiroHandle castle)
{
    const int a = GetAvailableTroops();
    // With a = 1000, figures up to 999 are accepted, 1000 to 2000 refused, 2001 to 3999 accepted
    // and 4000 or more refused.
    const int d = GetShiroDefenceFigure(castle);
    // The window as the game has always had it: a castle weaker than the
    // force, or one two to four times as strong.
    return d < a || (2 * a < d && d < 4 * a);
}

int CComGundanAttackStep::GetForceSize(CShiroHandle castle)
{
    const int a = GetAvailableTroops();
    // Sends twice the defence figure, or ten times for a main castle, as far as the soldiers
    // reach. With 2000 available, a figure of 300 sends 600 against an ordinary castle and all
    // 2000 against a main castle.
    const int d = GetShiroDefenceFigure(castle) * (castle->IsMainCastle() ? 10 : 2);
    return d < a ? d : a;
}

CCommand* CComGundanAttackStep::CreateOrder(CComForce& force)
{
    CCommand* order = new (std::nothrow)
        CComGundanAttackCommand(this, force.generals, force.soldiers, force.rations, force.target);
    return KeepIfChecked(order, force.target->GetPosition());
}

// --- stand by a threatened castle ---------------------------------------------------------

CComGundanCoordinateStep::CComGundanCoordinateStep(CProcess* parent, CShiroHandle castle, int attempts)
    : CComShiroStep(parent, castle, attempts)
{
}

bool CComGundanCoordinateStep::CanStart()
{
    if (!CComShiroStep::CanStart())
        return false;
    // Asks for twice the strength the base wants, since part of the soldiers is held back by
    // GetCoordinateReserve.
    return GetShiro()->ComputeStrength(1) >= 2000 && IsFreeOfAttackOrders(GetShiro());
}

int CComGundanCoordinateStep::BuildCandidates(CShiroListEx& candidates)
{
    CShiroHandle castle = GetShiro();
    candidates.RemoveAll();
    // A delegated castle stands by only where its delegation says.
    if (castle->IsDelegated()) {
        // This is the checked target, unlike the raw one the attack step reads. Without a valid
        // one the list stays empty and the step does not start.
        CShiroHandle named = castle->GetTargetCastle();
        if (IsValidShiro(named) && !named.IsEqual(castle))
            candidates.AddTail(named);
        return static_cast<int>(candidates.GetCount());
    }
    CShiroListEx province;
    province.SelectNearCountry(castle, 0, -1, nullptr);
    for (POSITION pos = province.GetHeadPosition(); pos;) {
        CShiroHandle c = province.GetNext(pos);
        // The owner must be the same, so castles of allies are not helped here.
        if (c.IsEqual(castle) || !c->GetOwner().IsEqual(castle->GetOwner()))
            continue;
        // The clan's castles had their summaries rebuilt before its castles' turns.
        if (c->TestCorpsNearWide(0))
            candidates.AddTail(c);
    }
    SortTroopCandidates(candidates, castle, 0);
    return static_cast<int>(candidates.GetCount());
}

bool CComGundanCoordinateStep::AcceptTarget(CShiroHandle castle)
{
    const int a = GetAvailableTroops();
    CGundanUnitList threats;
    CollectThreatCorps(castle, threats);
    for (POSITION pos = threats.GetHeadPosition(); pos;) {
        const int s = threats.GetNext(pos)->GetSoldiers();
        // One threat of a fitting size is enough. With 1500 available it must have 750 to 1500
        // soldiers: smaller ones are not worth the march and larger ones would outnumber the
        // force.
        if (s >= a / 2 && s <= a)
            return true;
    }
    return false;
}

int CComGundanCoordinateStep::GetForceSize(CShiroHandle)
{
    // The reserve is at least 1000, so no fewer than 1500 soldiers must be available to reach the
    // 500 that the base demands.
    const int rest = GetAvailableTroops() - GetCoordinateReserve(GetShiro());
    return rest > 0 ? rest : 0;
}

// Searches the square around the target, 5 by 5 cells for a main castle and 3 by 3 otherwise, for
// a free cell to stand on. The order is a plain move to that cell, not to the castle.
CCommand* CComGundanCoordinateStep::CreateOrder(CComForce& force)
{
    CShiroHandle target = force.target;
    const int range = target->IsMainCastle() ? 2 : 1;
    const CMapPoint at = target->GetPosition();
    // An invalid point marks that nothing has been found yet, so the first fitting cell is taken
    // whatever its distance.
    CMapPoint best(-1, -1);
    int bestDistance = 0;
    g_siteFrom = GetShiro()->GetId();
    for (int dx = -range; dx <= range; ++dx) {
        for (int dy = -range; dy <= range; ++dy) {
            const CMapPoint p(at.x + dx, at.y + dy);
            // Validity is tested first, because near the edge of the map the square reaches
            // outside it and the later tests read the cell.
            if (!p.IsValid() || p == at || IsBlockedCell(p))
                continue;
            CMapCellHandle cell(p);
            // The cell must belong to the target castle; a neighbouring cell of another castle
            // does not serve.
            if (!cell->GetCastle().IsEqual(target))
                continue;
            const int d = SiteCellNearKey(p);
            // Nearest the own castle; ties keep the scan order.
            if (!best.IsValid() || d < bestDistance) {
                best = p;
                bestDistance = d;
            }
        }
    }
    // No order has been made at this point, so there is nothing to undo.
    if (!best.IsValid())
        return nullptr;
    CCommand* order = new (std::nothrow)
        CGundanMoveCommand(this, force.generals, force.soldiers, force.rations, best);
    // The route is checked to the chosen cell, since that is where the corps has to arrive.
    return KeepIfChecked(order, best);
}
