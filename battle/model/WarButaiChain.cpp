/*
 * Links a unit's role to its body and carries out what the role changes: calls travel inward from
 * the head until a link overrides them. A formation leader owns an area mask, takes his followers
 * along in MoveTo and keeps them in step until FinishAction lowers the leading mark. Turning,
 * placing, confusing or ending the move of a leader also redraws the command areas. On removal
 * from the map a role first cuts its ties to followers or to its slot in the army, and then the
 * call goes on inward.
 */
#include "battle/model/WarButaiChain.h"

#include "battle/model/WarAreaMask.h"
#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarButaiList.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarButaiStatus.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarMeireiMap.h"
#include "battle/model/WarRouteSearch.h"
#include "battle/model/WarViewManager.h"
#include "runtime/Arithmetic.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <cstdlib>
#include <vector>

namespace {
// The command areas follow the leaders, then the view shows them again.
void RedrawCommandAreas()
{
    // Either half is skipped on its own when the map or the view is missing, so callers need no
    // check.
    if (CWarMap* map = CWarMap::Get())
        map->ShowAllMeireiAreas();
    if (CWarBattleView* view = CurrentWarView())
        view->RedrawCommandAreas();
}

// The field units of the army, copied: what is done to them may move them between lists.
std::vector<CWarButai*> FieldSnapshot(const CWarGundan* army)
{
    // No army gives an empty list. The copy protects the loop against changes to the field list,
    // not the units against being destroyed.
    std::vector<CWarButai*> units;
    if (!army)
        return units;
    const CWarButaiPtrList& field = const_cast<CWarGundan*>(army)->GetFieldList();
    for (POSITION pos = field.GetHeadPosition(); pos;)
        units.push_back(field.GetNext(pos));
    return units;
}
} // namespace

// Wrapper and head.

CWarButaiWrapper::~CWarButaiWrapper()
{
    // Each link deletes the next, so destroying the head frees the whole unit down to the body.
    if (!m_keepInner)
        delete GetInner();
}

bool CWarButaiWrapper::IsSameButai(const CWarButai* unit) const
{
    return unit == this || (GetInner() && GetInner()->IsSameButai(unit));
}

int CWarButaiWrapper::Release()
{
    // Must be set before the delete, or the destructor would take the rest of the chain along.
    // Unlink the wrapper first, since a link still pointing at it would be left dangling.
    m_keepInner = 1;
    delete this;
    return 1;
}

void CWarButaiHead::Attach(CWarButai* body)
{
    // SetInner overwrites without deleting, so the head should be empty at this point.
    SetInner(body);
    if (body)
        body->SetHead(this);
}

bool CWarButaiHead::InsertWrapper(CWarButaiWrapper* wrapper)
{
    if (!GetInner() || !wrapper)
        return false;
    // The wrapper gets its inner link before the head points to it, and OnInserted runs last
    // because it reaches the body through that link. A role inserted later sits in front of
    // earlier ones, so its overrides answer first.
    wrapper->SetInner(GetInner());
    SetInner(wrapper);
    wrapper->OnInserted();
    return true;
}

bool CWarButaiHead::Unlink(CWarButaiWrapper* wrapper)
{
    if (!wrapper || wrapper == this)
        return false;
    for (CWarButaiForward* link = this; link;) {
        CWarButai* next = link->GetInner();
        if (next == wrapper) {
            // The wrapper keeps its own inner pointer after this, so destroy it with Release; a
            // plain delete would destroy the links still in use.
            link->SetInner(wrapper->GetInner());
            return true;
        }
        // The body is no forwarding link, so the cast gives null there and ends the walk.
        link = dynamic_cast<CWarButaiForward*>(next);
    }
    return false;
}

// Formation leader.

CWarJinkeiButai::CWarJinkeiButai() = default;
// Defined here because the header only forward-declares CWarAreaMask, and the unique_ptr needs the
// complete type to delete it.
CWarJinkeiButai::~CWarJinkeiButai() = default;

int CWarJinkeiButai::SetJinkei(int kind)
{
    const int old = m_kind;
    // The old formation goes first, so kind 0 or 9 ends with none. The kind is stored only once a
    // mask exists; if none can be made, it stays 0.
    m_mask.reset();
    m_kind = 0;
    if (kind >= 1 && kind <= 8) {
        m_mask.reset(CreateWarAreaMask(kind));
        if (m_mask) {
            m_kind = kind;
            m_mask->SetFacing(GetFacing());
        }
    }
    return old;
}

int CWarJinkeiButai::GetJinkeiDirection() const { return m_mask ? m_mask->GetFacing() : GetFacing(); }

void CWarJinkeiButai::SetJinkeiDirection(int facing)
{
    if (m_mask)
        m_mask->SetFacing(facing);
}

void CWarJinkeiButai::DropUnknownFormation()
{
    const CBushouHandle g = GetBushou();
    const unsigned known = IsValidBushou(g) ? g->GetFormationBits() : 0;
    // Formation kind k is bit k - 1, so kind 3 tests 1 << 2 = 4. An invalid general has no bits
    // and loses whatever formation is set.
    if (m_kind != 0 && !(known & (1u << (m_kind - 1))))
        SetJinkei(0);
}

bool CWarJinkeiButai::CanLeadJinkei() const
{
    // AddMeireiArea tests the same sizes and siege condition; keep the two in step.
    const int size = CurrentWarMapSize();
    return (size == 1 || size == 2) && !IsCurrentWarSiege();
}

bool CWarJinkeiButai::CanActOutOfRange(int flag) const
{
    (void)flag;
    return CWarButaiForward::CanActOutOfRange(1);
}

int CWarJinkeiButai::GetJinkeiFreeCells(CWarPointList& cells) const
{
    if (!m_mask)
        return 0;
    // Free cells are appended to the caller's list and the whole list is counted, so pass an empty
    // one to get the number of free cells.
    CWarPointList all;
    m_mask->CollectCells(all, this);
    const CWarManager* manager = CurrentWarManager();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        const CPoint cell = all.GetNext(pos);
        if (!manager || !manager->IsAnyButaiAt(cell))
            cells.AddTail(cell);
    }
    return cells.GetCount();
}

int CWarJinkeiButai::OnInserted()
{
    SetHayaumaCount(FastHorses());
    const int size = CurrentWarMapSize();
    if (CWarAttackPatternList* patterns = GetPatternList())
        if (size == 1 || size == 2)
            patterns->AddUnique(kPatternJinkei);
    return 1;
}

void CWarJinkeiButai::ReleaseFollowers(bool redraw)
{
    CWarGundan* army = GetOwnGundan();
    // Join orders point to the head held by the army, not to this role link, so the head is looked
    // up for the comparison below.
    CWarButai* head = army ? army->FindButai(this) : nullptr;
    if (!head)
        return;
    for (CWarButai* unit : FieldSnapshot(army)) {
        if (unit->GetOrderType() != kOrderJoin || unit->GetOrderTarget() != head)
            continue;
        unit->SetOrder(kOrderDefend, nullptr, -1, -1);
        if (redraw)
            if (CWarViewButai* drawn = unit->GetViewButai())
                drawn->RefreshMarks();
    }
}

void CWarJinkeiButai::OnRetreat()
{
    // Done before the call goes on, while the army can still find this unit's head.
    ReleaseFollowers(true);
    CWarButaiForward::OnRetreat();
}

void CWarJinkeiButai::RemoveFromMap()
{
    ReleaseFollowers(false);
    CWarButaiForward::RemoveFromMap();
}

void CWarJinkeiButai::Confuse()
{
    // The formation has to be gone before the redraw, or its area would be shown once more.
    SetJinkei(0);
    RedrawCommandAreas();
    CWarButaiForward::Confuse();
}

void CWarJinkeiButai::TurnTo(int facing, CWarViewManager* view)
{
    CWarButaiForward::TurnTo(facing, view);
    RedrawCommandAreas();
}

int CWarJinkeiButai::Place(CWarGundan* army, int x, int y)
{
    const int result = CWarButaiForward::Place(army, x, y);
    RedrawCommandAreas();
    return result;
}

template <class F>
void CWarJinkeiButai::ForEachFollower(F f) const
{
    // Goes by the following mark and not by the join order, as MoveTo does not mark a subordinate
    // that could not keep up.
    for (CWarButai* unit : FieldSnapshot(GetOwnGundan()))
        if (unit->IsFollowing() && !IsSameButai(unit))
            f(unit);
}

void CWarJinkeiButai::TurnFollowers(CWarViewManager* view)
{
    const int facing = GetJinkeiDirection();
    TurnTo(facing, view);
    ForEachFollower([&](CWarButai* unit) { unit->TurnTo(facing, view); });
}

void CWarJinkeiButai::MoveTo(int x, int y, int withFormation)
{
    if (!withFormation || !m_mask) {
        CWarButaiForward::MoveTo(x, y, withFormation);
        return;
    }
    CWarGundan* army = GetOwnGundan();
    CWarButai* head = army ? army->FindButai(this) : nullptr;
    CWarButaiPtrList found;
    CollectSubordinates(found);
    std::vector<CWarButai*> followers;
    bool leaderFound = false;
    for (POSITION pos = found.GetHeadPosition(); pos;) {
        CWarButai* unit = found.GetNext(pos);
        // The leader must appear among his own subordinates for the others to follow, but he is
        // kept out of the list so that he is not moved twice.
        if (unit == head)
            leaderFound = true;
        else if (unit)
            followers.push_back(unit);
    }
    // Taken before the leader moves, because the followers' targets are worked out from his shift.
    const CPoint from = GetCell();
    SetLeadingMove(1);
    CWarButaiForward::MoveTo(x, y, 1);
    CWarMap* map = CWarMap::Get();
    if (!leaderFound || !map)
        return;
    const CPoint to = GetCell();
    // One follower may block another, so those still stuck are tried again after the rest. Three
    // followers get at most three passes, enough even if each pass frees just one.
    const size_t passes = followers.size();
    for (size_t pass = 0; pass < passes && !followers.empty(); ++pass) {
        for (size_t i = 0; i < followers.size();) {
            CWarButai* unit = followers[i];
            const CPoint at = unit->GetCell();
            // Keeps the follower's offset: if the leader goes from (5,5) to (7,4), a follower at
            // (4,6) heads for (6,5).
            const CPoint target(to.x + at.x - from.x, to.y + at.y - from.y);
            CWarRouteSearch& reach = map->GetReachSearch();
            // The search object belongs to the map and is shared, so it is run anew for this unit
            // right before its result is read.
            reach.SearchReach(at.x, at.y, unit->GetKindClass(), unit);
            const bool free = map->IsValidCell(target) && reach.IsInReach(target) && !unit->IsConfused()
                              && !unit->IsProvoked() && !unit->HasActed();
            if (free) {
                unit->MoveTo(target.x, target.y, 0);
                unit->SetFollowing(1);
                // Erasing shifts the next follower into index i, so i advances only in the other
                // branch.
                followers.erase(followers.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }
}

void CWarJinkeiButai::FinishAction()
{
    if (IsLeadingMove()) {
        CWarViewManager* view = CWarMap::Get() ? CWarMap::Get()->GetViewManager() : nullptr;
        TurnFollowers(view);
        // The followers finish while the leading mark is still up; the leader lowers it and
        // finishes last.
        ForEachFollower([](CWarButai* unit) { unit->FinishAction(); });
        SetLeadingMove(0);
    }
    CWarButaiForward::FinishAction();
}

bool CWarJinkeiButai::IsAnimating() const
{
    bool animating = CWarButaiForward::IsAnimating();
    if (IsLeadingMove())
        ForEachFollower([&](CWarButai* unit) { animating = animating || unit->IsAnimating(); });
    return animating;
}

void CWarJinkeiButai::EndMove(CWarViewManager* view)
{
    if (IsLeadingMove())
        TurnFollowers(view);
    RedrawCommandAreas();
    CWarButaiForward::EndMove(view);
}

void CWarJinkeiButai::AddMeireiArea(CWarMeireiMap* areas)
{
    const int size = CurrentWarMapSize();
    if (!areas || (size != 1 && size != 2) || IsCurrentWarSiege())
        return;
    const CWarGundan* army = GetOwnGundan();
    // The area is registered under the head when the army knows it, otherwise under this link.
    const CWarButai* head = army ? army->FindButai(this) : nullptr;
    areas->AddArea(m_mask.get(), head ? head : this);
}

bool CWarJinkeiButai::BeginPhase(CWarStateMachine* sm)
{
    RedrawCommandAreas();
    return CWarButaiForward::BeginPhase(sm);
}

// Commander-in-chief.

int CWarShushouButai::FastHorses() const { return ClampInt(GetCommand() / 15 + 3, 3, 10); }

bool CWarShushouButai::SurviveClash()
{
    if (GetTroops() != 0)
        return false;
    Revive();
    return true;
}

void CWarShushouButai::Confuse()
{
    RedrawCommandAreas();
    CWarJinkeiButai::Confuse();
}

int CWarShushouButai::Place(CWarGundan* army, int x, int y)
{
    const int result = CWarJinkeiButai::Place(army, x, y);
    CWarGundan* own = GetOwnGundan();
    // The reach is refreshed after the base placement, whose own redraw still ran with the old
    // value; hence the second redraw.
    UpdateReach(own ? own->GetGunshi() : nullptr);
    RedrawCommandAreas();
    return result;
}

void CWarShushouButai::EndMove(CWarViewManager* view)
{
    RedrawCommandAreas();
    CWarJinkeiButai::EndMove(view);
}

int CWarShushouButai::ReachForCommand(int m)
{
    // The bounds are inclusive: 70 gives 4, 71 gives 5, and anything above 100 gives 8.
    if (m <= 50)
        return 3;
    if (m <= 70)
        return 4;
    if (m <= 80)
        return 5;
    if (m <= 90)
        return 6;
    if (m <= 100)
        return 7;
    return 8;
}

void CWarShushouButai::UpdateReach(const CWarButai* gunshi)
{
    const int own = GetCommand();
    const int other = gunshi ? gunshi->GetCommand() : 0;
    // A commander with 62 and a strategist with 88 reach 6 cells instead of 4. The value is
    // stored, so call this again when the strategist changes.
    m_reach = ReachForCommand(own > other ? own : other);
}

bool CWarShushouButai::IsInReach(CPoint cell) const
{
    const CPoint at = GetCell();
    if (CurrentWarMapSize() != 2 || IsCurrentWarSiege() || IsConfused() || at.x < 0)
        return false;
    // Counts steps along both axes: with reach 4, a cell 3 across and 1 down is inside, 3 across
    // and 2 down is not.
    return std::abs(cell.x - at.x) + std::abs(cell.y - at.y) <= m_reach;
}

int CWarShushouButai::OrderAll(int type)
{
    CWarManager* manager = CurrentWarManager();
    if (!manager)
        return 1;
    CWarBattleViewBatch batch(manager->GetView());
    std::vector<CWarButai*> units;
    const CWarButaiPtrList& acting = manager->GetActingList();
    for (POSITION pos = acting.GetHeadPosition(); pos;)
        units.push_back(acting.GetNext(pos));
    // Works on a copy of the acting list, so that giving orders cannot disturb the loop. The
    // commander himself is left out.
    for (CWarButai* unit : units) {
        const bool may = type == kOrderAttack ? unit->CanOrderAttack(0) : unit->CanOrderDefend(0);
        if (!may || unit->IsShushou())
            continue;
        unit->SetOrder(type, nullptr, -1, -1);
    }
    return 1;
}

int CWarShushouButai::OrderAllAttack() { return OrderAll(kOrderAttack); }
int CWarShushouButai::OrderAllDefend() { return OrderAll(kOrderDefend); }

// Vice-commander.

int CWarFukushouButai::FastHorses() const { return ClampInt(GetCommand() / 15 + 1, 1, 8); }

bool CWarFukushouButai::CanIkkatsu(int mode) const
{
    return CWarButaiForward::CanIkkatsu(CanAct() ? GrantMode(mode) : mode);
}

bool CWarFukushouButai::CanKankoku(int mode) const
{
    return CWarButaiForward::CanKankoku(CanAct() ? GrantMode(mode) : mode);
}

void CWarFukushouButai::RemoveFromMap()
{
    // Clears the army's slot while this link can still reach its army.
    if (CWarGundan* army = GetOwnGundan())
        army->ForgetFukushou(this);
    CWarJinkeiButai::RemoveFromMap();
}

void CWarFukushouButai::OnUnlinked()
{
    DropUnknownFormation();
    RedrawCommandAreas();
}

// Strategist.

void CWarGunshiButai::LeaveArmy()
{
    CWarGundan* army = GetOwnGundan();
    // Lets removal and unlinking both call this: a unit that does not hold the strategist's slot
    // changes nothing.
    if (!army || army->GetGunshi() != this)
        return;
    army->ForgetGunshi(this);
    if (CWarShushouButai* commander = army->GetShushou()) {
        // Without the strategist the commander keeps only a formation he knows himself, and his
        // own command alone sets the reach.
        commander->DropUnknownFormation();
        commander->UpdateReach(nullptr);
        if (CWarViewButai* drawn = commander->GetViewButai())
            drawn->RefreshMarks();
    }
    RedrawCommandAreas();
}

void CWarGunshiButai::RemoveFromMap()
{
    LeaveArmy();
    CWarButaiForward::RemoveFromMap();
}

void CWarGunshiButai::OnUnlinked() { LeaveArmy(); }
