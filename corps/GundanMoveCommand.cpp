/*
 * Carries out the corps orders that end without a battle: marching to a cell or castle, pursuing
 * another corps, and mustering a provisional corps at a castle. March and pursuit write their
 * target into the corps' members on activation, and each can be rebuilt later from the corps
 * alone. Their subject checks run the base check first, then stop at the first failure and record
 * its code or text. The muster starts without a corps, creates one in its single working step and
 * keeps it in m_gundan, from where it can be sent back into the castle. March and muster hand
 * control back to the parent process when done.
 */
#include "corps/GundanMoveCommand.h"

#include "map/MapCell.h"
#include "map/UnitQueries.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/UnitList.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

#include <vector>

namespace {
CUnitHandle U(CGundanUnitHandle corps) { return ToUnitHandle(corps); }

// Without a world or a valid point the handle comes back as constructed, and CheckSubject tests it
// before reading the cell.
CMapCellHandle CellAt(const CMapPoint& p)
{
    CMapCellHandle cell;
    CWorld* world = GetCurrentWorld();
    if (world && p.IsValid())
        world->GetMapCell(p, cell);
    return cell;
}
}  // namespace

// --- move -------------------------------------------------------------------

CGundanMoveCommand::CGundanMoveCommand(CProcess* parent, CGundanUnitHandle corps, const CMapPoint& cell)
    : CGundanCommand(parent, 39, corps), m_cell(cell), m_keepActed(0)
{
}

// The cell starts at (-1, -1) and is replaced only if the castle is valid, so a bad castle leaves
// the order without a real target.
CGundanMoveCommand::CGundanMoveCommand(CProcess* parent, CGundanUnitHandle corps, CShiroHandle castle)
    : CGundanCommand(parent, 39, corps), m_cell(-1, -1), m_keepActed(0)
{
    AimAt(castle);
}

CGundanMoveCommand::CGundanMoveCommand(CProcess* parent, CGundanUnitHandle corps)
    : CGundanCommand(parent, 39, corps), m_cell(-1, -1), m_keepActed(0)
{
    if (!IsValidGundanUnit(corps))
        return;
    // A stored castle takes precedence; the commander's stored point is read only when there is
    // none. With neither, the cell stays at (-1, -1).
    CShiroHandle castle = corps->GetTargetCastle();
    if (IsValidShiro(castle))
        AimAt(castle);
    else if (IsValidBushou(corps->GetCommander()))
        m_cell = corps->GetCommander()->GetOrderTargetPoint();
}

CGundanMoveCommand::CGundanMoveCommand(CProcess* parent, CGundanUnitHandle corps, const COrderTarget& target)
    : CGundanCommand(parent, 39, corps), m_cell(-1, -1), m_keepActed(0)
{
    // A valid castle wins over the cell when the target holds both.
    if (IsValidShiro(target.shiro))
        AimAt(target.shiro);
    else
        m_cell = target.cell;
}

CGundanMoveCommand::CGundanMoveCommand(CProcess* parent, const CUnitSetup& setup, const CMapPoint& cell)
    : CGundanCommand(parent, 39, setup), m_cell(cell), m_keepActed(0)
{
}

CGundanMoveCommand::CGundanMoveCommand(CProcess* parent, const CUnitSetup& setup, CShiroHandle castle)
    : CGundanCommand(parent, 39, setup), m_cell(-1, -1), m_keepActed(0)
{
    AimAt(castle);
}

CGundanMoveCommand::CGundanMoveCommand(CProcess* parent, const CBushouList& generals, int soldiers, int rations,
                                       const CMapPoint& cell)
    : CGundanCommand(parent, 39, generals, soldiers, rations), m_cell(cell), m_keepActed(0)
{
}

CGundanMoveCommand::CGundanMoveCommand(CProcess* parent, const CBushouList& generals, int soldiers, int rations,
                                       CShiroHandle castle)
    : CGundanCommand(parent, 39, generals, soldiers, rations), m_cell(-1, -1), m_keepActed(0)
{
    AimAt(castle);
}

CGundanMoveCommand::~CGundanMoveCommand() = default;

// Keeps m_cell on the castle's position, so the checks and the distance test can work from the
// cell alone for both kinds of target.
void CGundanMoveCommand::AimAt(CShiroHandle castle)
{
    m_castle = castle;
    if (IsValidShiro(castle))
        m_cell = castle->GetPosition();
}

void CGundanMoveCommand::OnActivate()
{
    CGundanCommand::OnActivate();
    if (!IsValidGundanUnit(m_gundan))
        return;
    // Stores the target with the members, which is where the constructor taking only a corps finds
    // it again.
    if (IsValidShiro(m_castle))
        m_gundan->SetMembersCastleTarget(m_castle);
    else
        m_gundan->SetMembersCellTarget(m_cell.x, m_cell.y);
}

bool CGundanMoveCommand::CheckSubject()
{
    if (!CGundanCommand::CheckSubject())
        return false;
    if (!m_cell.IsValid()) {
        SetFailureText("對象座標無效");
        return false;
    }
    CMapCellHandle cell = CellAt(m_cell);
    // A move cost of 0x7FFFFFFF, the largest int, counts as impassable, just like the block flag.
    if (!IsValidMapCell(cell) || cell->HasBlockFlag() || cell->GetMoveCost() == 0x7FFFFFFF) {
        SetFailureCode(3051);
        return false;
    }
    // The castle is looked up even when the order names only a cell, so a march onto another
    // house's castle is refused either way. An empty castle may be entered whoever owns it.
    CShiroHandle castle = IsValidShiro(m_castle) ? m_castle : GetCastleAt(m_cell);
    if (IsValidShiro(castle) && !castle->IsEmpty()) {
        const CDaimyouHandle house = GetDaimyou();
        if (!IsValidDaimyou(house) || !castle->GetOwner().IsEqual(house)) {
            SetFailureCode(3056);
            return false;
        }
    }
    // Only an occupied target right beside the corps is refused. From two cells away the same
    // order passes this test.
    if (m_gundan->GetPosition().Distance(m_cell) == 1 && HasGundanUnitAt(m_cell)) {
        SetFailureCode(3052);
        return false;
    }
    return true;
}

bool CGundanMoveCommand::IsReady()
{
    if (!IsValidGundanUnit(m_gundan))
        return false;
    const int s = GetStepDistance(m_gundan->GetPosition(), m_cell);
    // The castle found in CheckSubject is not stored in m_castle. An order given by cell must
    // therefore reach distance 0, even if a castle stands there.
    return IsValidShiro(m_castle) ? s <= 1 : s == 0;
}

void CGundanMoveCommand::Execute()
{
    if (IsValidShiro(m_castle) && IsValidGundanUnit(m_gundan)) {
        // The id is read before the corps enters, because the map needs it afterwards to remove
        // the unit.
        const int id = U(m_gundan)->GetId();
        if (GundanEnterShiro(m_gundan, m_castle, m_keepActed))
            GetUiSink().RemoveMapUnit(id);
        // The handle is dropped whether or not the entry succeeded, so this command no longer
        // refers to the corps.
        m_gundan = NullGundanUnitHandle;
    }
    SwitchTo(GetParent(), false);
}

// --- pursue -----------------------------------------------------------------

CGundanPursueCommand::CGundanPursueCommand(CProcess* parent, CGundanUnitHandle corps, CGundanUnitHandle pursued)
    : CGundanCommand(parent, 4, corps), m_pursued(pursued), m_adjacencyCheck(1)
{
}

CGundanPursueCommand::CGundanPursueCommand(CProcess* parent, CGundanUnitHandle corps, CGundanUnitHandle pursued,
                                           int adjacencyCheck)
    : CGundanCommand(parent, 4, corps), m_pursued(pursued), m_adjacencyCheck(adjacencyCheck)
{
}

CGundanPursueCommand::CGundanPursueCommand(CProcess* parent, CGundanUnitHandle corps)
    : CGundanCommand(parent, 4, corps), m_adjacencyCheck(1)
{
    // Takes up the target already stored with the corps; if that is not a valid corps,
    // CheckSubject fails with 3057.
    if (IsValidGundanUnit(corps))
        m_pursued = corps->GetTargetGundan();
}

CGundanPursueCommand::~CGundanPursueCommand() = default;

void CGundanPursueCommand::OnActivate()
{
    CGundanCommand::OnActivate();
    if (IsValidGundanUnit(m_gundan) && IsValidGundanUnit(m_pursued))
        m_gundan->SetMembersGundanTarget(m_pursued);
}

bool CGundanPursueCommand::CheckSubject()
{
    if (!CGundanCommand::CheckSubject())
        return false;
    if (!IsValidGundanUnit(m_pursued)) {
        SetFailureCode(3057);
        return false;
    }
    // Comes before the distance test, which would otherwise report a corps pursuing itself as
    // 3052, its distance being 0.
    if (m_pursued.IsEqual(m_gundan)) {
        SetFailureCode(3110);
        return false;
    }
    if (IsBlockedCell(m_pursued->GetPosition())) {
        SetFailureCode(3051);
        return false;
    }
    // With the check on, a pursued corps one cell away or nearer is refused; with m_adjacencyCheck
    // at 0 the same pursuit goes through.
    if (m_adjacencyCheck && m_pursued->GetPosition().Distance(m_gundan->GetPosition()) <= 1) {
        SetFailureCode(3052);
        return false;
    }
    return true;
}

// --- muster -----------------------------------------------------------------

int GetMusterKey(CBushouHandle general)
{
    // One point of merit weighs as much as 110 of battle: merit 2 with battle 50 gives 270 and
    // beats merit 1 with battle 100, which gives 210. An invalid general counts as 0.
    return IsValidBushou(general) ? general->GetMerit() * 110 + general->GetBattle() : 0;
}

CGundanStayCommand::CGundanStayCommand(CProcess* parent, CShiroHandle castle)
    : CGundanCommand(parent, 0, NullGundanUnitHandle), m_castle(castle), m_done(false)
{
}

CGundanStayCommand::~CGundanStayCommand() = default;

bool CGundanStayCommand::CanStart() { return Check(); }

bool CGundanStayCommand::CheckSubject()
{
    // Calls CCommand's check directly and passes over CGundanCommand's, since m_gundan is still
    // null until Muster has run.
    if (!CCommand::CheckSubject())
        return false;
    if (!IsValidShiro(m_castle)) {
        SetFailureText("城未設定");
        return false;
    }
    CBushouList generals;
    // A castle with no generals at all (7030) is told apart from one whose generals are all busy
    // (7031), so this test has to come first.
    if (m_castle->GetGenerals(generals) == 0) {
        SetFailureCode(7030);
        return false;
    }
    if (m_castle->CountIdleGenerals() == 0) {
        SetFailureCode(7031);
        return false;
    }
    if (m_castle->GetSoldiers() <= 0) {
        SetFailureCode(8070);
        return false;
    }
    return true;
}

bool CGundanStayCommand::CheckCondition()
{
    if (!CCommand::CheckCondition())
        return false;
    CWorld* world = GetWorld();
    // Creates a corps and deletes it at once, just to learn whether the world can still make one.
    // Nothing is reserved, so Muster has to handle a failed creation itself.
    CGundanUnitHandle trial = world ? world->CreateGundanUnit() : NullGundanUnitHandle;
    if (trial.IsEqual(NullGundanUnitHandle)) {
        SetFailureCode(7033);
        return false;
    }
    world->DeleteUnit(U(trial));
    return true;
}

void CGundanStayCommand::Step()
{
    // The flag makes the muster happen once even if the command is stepped again. Control returns
    // to the parent whether or not it succeeded.
    if (!m_done) {
        m_done = true;
        Muster();
    }
    SwitchTo(GetParent(), false);
}

bool CGundanStayCommand::Muster()
{
    CWorld* world = GetWorld();
    if (!world || !IsValidShiro(m_castle))
        return false;
    CGundanUnitHandle corps = world->CreateGundanUnit();
    if (corps.IsEqual(NullGundanUnitHandle))
        return false;
    // Only generals free this turn may march.
    CBushouList idle;
    m_castle->GetIdleGenerals(idle);
    std::vector<CBushouHandle> order;
    for (POSITION pos = idle.GetHeadPosition(); pos;) {
        CBushouHandle g = idle.GetNext(pos);
        if (IsValidBushou(g))
            order.push_back(g);
    }
    // Highest key first, equal keys in the castle's order; the last three stay.
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && GetMusterKey(order[j - 1]) < GetMusterKey(order[j]); --j)
            std::swap(order[j - 1], order[j]);
    // The members are the three lowest keys: of 500, 400, 300, 200 and 100, first is 2 and the
    // generals with 300, 200 and 100 join. With three or fewer, all of them do.
    const size_t first = order.size() > 3 ? order.size() - 3 : 0;
    CBushouList members;
    for (size_t i = first; i < order.size(); ++i) {
        CBushouHandle g = order[i];
        const int most = g->GetMaxSoldiers() > 0 ? g->GetMaxSoldiers() : 0;
        // Each general draws on what the earlier ones left. With 1000 soldiers and a maximum of
        // 600 each, they get 600, 400 and 0, and the third still joins the corps.
        const int n = most < m_castle->GetSoldiers() ? most : m_castle->GetSoldiers();
        g->SetTroopType(0);
        g->SetSoldiers(m_castle->TakeSoldiers(n, 0));
        members.AddTail(g);
    }
    CUnitSetup setup(members, m_castle->GetPosition(), 0);
    if (members.IsEmpty() || !U(corps)->SetMembers(setup)) {
        // Undoes the draw when the corps cannot be set up. Each general's soldiers are added to
        // the castle before his count is cleared, otherwise the number would be lost.
        for (POSITION pos = members.GetHeadPosition(); pos;) {
            CBushouHandle g = members.GetNext(pos);
            m_castle->AddSoldiers(g->GetSoldiers(), 0);
            g->SetSoldiers(0);
        }
        world->DeleteUnit(U(corps));
        return false;
    }
    // Set only after success, so ReturnToCastle finds no corps from a failed muster.
    m_gundan = corps;
    return true;
}

bool CGundanStayCommand::ReturnToCastle()
{
    if (!IsValidGundanUnit(m_gundan) || !IsValidShiro(m_castle))
        return false;
    const int id = U(m_gundan)->GetId();
    // Moving in gives each general's soldiers back to the castle.
    const bool done = GundanEnterShiro(m_gundan, m_castle, 1);
    if (done)
        GetUiSink().RemoveMapUnit(id);
    // Cleared even if the entry failed, so the return can be tried only once per muster.
    m_gundan = NullGundanUnitHandle;
    return done;
}
