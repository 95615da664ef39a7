/*
 * Draws up the development plan for the cells around a castle and picks the generals who carry it
 * out. MakePlan drives the work: ChooseCrew fills the command's member list, the old plan is kept
 * or BuildPlan draws a new one, and SortCrew puts the crew in order. BuildPlan calls PlanWork once
 * per kind of work, and each call takes its cells out of one shared candidate list, so earlier
 * kinds get first choice. SortCrew reads the finished plan, so it has to run after BuildPlan.
 */
#include "computer/ComDevelopStep.h"

#include "map/MapCell.h"
#include "map/MapTables.h"
#include "records/Country.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "world/Bushou.h"
#include "world/BushouCandidateList.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

#include <algorithm>
#include <cstdint>

namespace {

// A cell whose kind has no table row counts as 0, so it still qualifies as undeveloped land.
int DevelopCellValue(CMapCellHandle cell)
{
    const SKensetsuKindRow* row = GetKensetsuKindRow(cell->GetKensetsuKind());
    return row ? row->weight : 0;
}

// The ceiling that DevelopCellValue is measured against: MakePlan drops cells that have reached
// it, and PlanWork counts the difference as the gain from developing the cell.
int DevelopCellPotential(CMapCellHandle cell) { return cell->HasFlag4() ? 6 : 1; }

bool DevelopCellPaddyPossible(const CMapPoint& p) { return CMapCellHandle(p)->CanBuildPaddy(p) != 0; }

// The first of two ties for an empty cell: 1 when a paddy could go there, else 2.
int DevelopEmptyKey(const CMapPoint& p) { return DevelopCellPaddyPossible(p) ? 1 : 2; }

// Decides whether a cell may take the work at all; DevelopKey then ranks those that pass. Kind 255
// is an empty cell, and kinds 1 to 3 are shut out of codes 13, 14 and 7, so those works do not
// replace paddies.
bool DevelopFilter(int code, const CMapPoint& p)
{
    CMapCellHandle cell(p);
    const int kind = cell->GetKensetsuKind();
    const bool paddy = kind >= 1 && kind <= 3;
    switch (code) {
    case 6: return kind != 7 && kind != 14 && cell->CanBuildTown(p);
    case 3: return kind != 7 && kind != 14 && cell->CanBuildPaddy(p);
    case 0: return kind == 255 && cell->CanBuildDryField(p);
    case 13: return !paddy && kind != 5 && kind != 6 && kind != 7 && cell->CanBuildVillage(p);
    case 14: return !paddy && cell->CanBuildMarket(p);
    case 7: return !paddy && cell->CanBuildFoundry(p);
    case 18: return (kind < 8 || kind > 11) && cell->CanBuildSpecialty(p);
    default: return false;
    }
}

// A higher key is planned earlier, and keys compare only within one code. For code 6 a cell of
// kind 5 scores 4, kind 4 scores 3, and an empty cell 2, or 1 if a paddy could go there, which
// leaves paddy land for later. A key of 0 does not exclude a cell; it just comes last.
int DevelopKey(int code, const CMapPoint& p)
{
    CMapCellHandle cell(p);
    const int kind = cell->GetKensetsuKind();
    const bool empty = kind == 255;
    switch (code) {
    case 6:
        return kind == 5 ? 4 : kind == 4 ? 3 : empty ? DevelopEmptyKey(p) : 0;
    case 3:
        return kind == 2 ? 4 : kind == 1 ? 3 : empty ? (cell->IsMarsh() ? 2 : 1) : 0;
    case 0:
        return cell->IsHills() ? 3 : empty ? DevelopEmptyKey(p) : 0;
    case 13:
        if (kind == 12)
            return 5;
        if (kind == 11)
            return 4;
        if (!empty)
            return 0;
        return cell->IsHills() ? 3 : DevelopEmptyKey(p);
    case 14:
    case 7:
        return empty ? DevelopEmptyKey(p) : 0;
    case 18:
        if (!empty)
            return 0;
        return cell->IsHills() ? 3 : DevelopEmptyKey(p);
    default:
        return 0;
    }
}

// The corps' commander is on his order's work: standing at its site.
bool IsDevelopCorpsCommanderAtWork(CGundanUnitHandle corps)
{
    CUnitHandle u = ToUnitHandle(corps);
    return IsValidBushou(u->GetCommander()) && u->IsAtWorkSite();
}

// Inputs to DevelopCrewKey, set by SortCrew right before it sorts. At other times they still hold
// the values of the last castle sorted.
int g_developSortCode = 255;
bool g_developSortProduct = false;
int32_t DevelopCrewKey(CBushouHandle g, int32_t)
{
    // One more than 110 + 110, so the clan head leads as long as politics does not exceed 110.
    // Below him the matching skill weighs heavily: politics 40 with the skill gives 150 and beats
    // politics 100 without it.
    if (g->IsDaimyou())
        return 221;
    const int politics = g->GetPolitics();
    const int code = g_developSortCode;
    // A province's own special product is a trade good; without one the
    // cell is farmed.
    if (code <= 3 || (code == 18 && !g_developSortProduct))
        return politics + (g->HasAgricultureSkill() ? 110 : 0);
    if (code <= 6 || code == 18)
        return politics + (g->HasCommerceSkill() ? 110 : 0);
    if (code >= 11 && code <= 14)
        return politics + (g->HasConstructionSkill() ? 110 : 0);
    return 0;
}

} // namespace

CComDevelopStep::CComDevelopStep(CProcess* parent, CShiroHandle castle)
    : CNaiseiDevelopCommand(parent, castle), m_planCounter(0)
{
}

CComDevelopStep::~CComDevelopStep() = default;

bool CComDevelopStep::CanStart()
{
    CShiroHandle castle = GetCastle();
    if (!IsValidShiro(castle))
        return false;
    // At month count 1 just the main castles go on, at month count 2 just the others; at any other
    // count neither test applies and the base command decides.
    const int played = CGameStateHandle(0)->GetMonthCount();
    if (played == 1 && !castle->IsMainCastle())
        return false;
    if (played == 2 && castle->IsMainCastle())
        return false;
    return CNaiseiDevelopCommand::CanStart();
}

int CComDevelopStep::ChooseCrew(CBushouList& crew) const
{
    crew.RemoveAll();
    CShiroHandle castle = GetCastle();
    if (!IsValidShiro(castle))
        return 0;
    // Foreign corps at the gates keep everyone home, unless one of them is
    // busy with work of its own there.
    CGundanUnitList atGates;
    if (castle->TestProfileFlag(0) && castle->CollectNearbyCorps(&atGates, 0) > 0) {
        bool busy = false;
        for (POSITION pos = atGates.GetHeadPosition(); pos && !busy;)
            busy = IsDevelopCorpsCommanderAtWork(atGates.GetNext(pos));
        if (!busy)
            return 0;
    }
    CBushouList acted;
    castle->SplitGeneralsByActed(crew, acted);
    CNaiseiUnitHandle unit = GetUnit();
    // Members of a unit already formed may be absent from the castle's unacted generals, so they
    // are added here; the Find test keeps anyone from being listed twice.
    if (IsValidNaiseiUnit(unit)) {
        CBushouList members;
        unit->GetMembers(members);
        for (POSITION pos = members.GetHeadPosition(); pos;) {
            CBushouHandle g = members.GetNext(pos);
            if (IsValidBushou(g) && !crew.Find(g))
                crew.AddTail(g);
        }
    }
    // A weak main castle keeps its best administrator at home.
    if (!crew.IsEmpty() && castle->IsMainCastle() && castle->GetSoldiers() < 2000 && acted.IsEmpty()) {
        // With a single general this empties the crew, and the castle does no development this
        // turn.
        crew.Sort(ScoreAdministrator, 0, 1);
        crew.RemoveHead();
    }
    return static_cast<int>(crew.GetCount());
}

void CComDevelopStep::SortCrew(CBushouList& crew) const
{
    if (crew.GetCount() < 2)
        return;
    uint8_t plan[BlockCells];
    uint8_t order[BlockCells];
    GetPlan(plan, order);
    // The work order's first entry may be empty: then no kind leads.
    g_developSortCode = order[0] < BlockCells ? GetCellPlan(order[0]) : NoPlan;
    // A valid province whose attribute 4 is 0 or more counts as having its own product.
    const CCountryHandle province = GetCastle()->GetCountry();
    g_developSortProduct = IsValidCountry(province) && province->GetAttrValue(4) >= 0;
    crew.Sort(DevelopCrewKey, 0, 1);
}

int CComDevelopStep::PlanWork(std::vector<CMapPoint>& candidates, int& running, int maxCells, int percent, int code)
{
    if (maxCells <= 0)
        return 0;
    CShiroHandle castle = GetCastle();
    // The limit stays multiplied by 100 to avoid a division. With potential 200 and percent 25 it
    // is 5000, so planning stops once running reaches 50. The test follows each addition, so the
    // last cell may overshoot: 48 plus a gain of 6 ends at 54.
    const int limit = percent * castle->GetPotential();
    if (running * 100 >= limit)
        return 0;
    std::vector<std::pair<int, CMapPoint>> picked;
    for (const CMapPoint& p : candidates)
        if (DevelopFilter(code, p))
            picked.emplace_back(DevelopKey(code, p), p);
    if (picked.empty())
        return 0;
    // The stable sort keeps cells with equal keys in candidate order, so the same map gives the
    // same plan.
    std::stable_sort(picked.begin(), picked.end(),
                     [](const std::pair<int, CMapPoint>& a, const std::pair<int, CMapPoint>& b) { return a.first > b.first; });
    int planned = 0;
    for (const auto& entry : picked) {
        const CMapPoint p = entry.second;
        const int index = GetBlockIndex(castle->GetPosition(), p);
        SetCellPlan(index, code, 0);
        ++m_planCounter;
        ++planned;
        // Removing the cell keeps a later kind from overwriting its plan. The loop walks picked,
        // which holds copies, so erasing from candidates does not disturb it.
        candidates.erase(std::find_if(candidates.begin(), candidates.end(),
                                      [&p](const CMapPoint& q) { return q.Equals(p.x, p.y); }));
        if (planned >= maxCells)
            break;
        CMapCellHandle cell(p);
        running += DevelopCellPotential(cell) - DevelopCellValue(cell);
        if (running * 100 >= limit)
            break;
    }
    return planned;
}

bool CComDevelopStep::BuildPlan(std::vector<CMapPoint>& candidates)
{
    CShiroHandle castle = GetCastle();
    ClearPlan();
    CNaiseiUnitHandle unit = GetUnit();
    // A unit already at its site counts as one planned item, so BuildPlan succeeds even if no new
    // cell is chosen.
    m_planCounter = IsValidNaiseiUnit(unit) && unit->IsAtWorkSite() ? 1 : 0;
    const bool main = castle->IsMainCastle() != 0;
    // Castles other than the main one get a third, rounded down: 6 becomes 2, 12 becomes 4, 4
    // becomes 1 and 2 becomes 0, so they plan no special products.
    auto adj = [main](int n) { return main ? n : n / 3; };
    int towns = castle->GetTownDevelopment();
    int fields = castle->GetFieldDevelopment();
    int villages = castle->GetVillageDevelopment();
    int specials = castle->GetIndustryDevelopment();
    int townLeft = adj(6);
    int fieldLeft = adj(12);
    int villageCells = 0;
    int specialCells = 0;
    for (int i = 0; i < BlockCells; ++i) {
        const CMapPoint p = GetBlockCell(i);
        if (!p.IsValid() || !IsValidMapCell(CMapCellHandle(p)))
            continue;
        const int kind = CMapCellHandle(p)->GetKensetsuKind();
        // Existing cells of these kinds use up the allowance: a main castle with three village
        // cells may plan one more. Town and field allowances are not reduced this way.
        villageCells += kind >= 11 && kind <= 14;
        specialCells += kind == 7 || kind == 18;
    }
    int villageLeft = std::max(adj(4) - villageCells, 0);
    int specialLeft = std::max(adj(2) - specialCells, 0);
    // Each kind in turn; the pass ends when a kind finds no candidate left.
    auto plan = [&](int& running, int& left, int cap, int percent, int code) {
        if (candidates.empty())
            return false;
        const int planned = PlanWork(candidates, running, std::min(left, cap), percent, code);
        left -= planned;
        return !candidates.empty();
    };
    const int anyCap = 25;
    bool more = true;
    if (more && MayPlanMarket() && main)
        more = plan(villages, villageLeft, 3, 16, 14);
    if (more) {
        // The order matters because the first kind takes its cells first: fields lead when the
        // test finds no enemy castle near, villages otherwise.
        if (castle->TestNoEnemyCastleNear(0))
            more = plan(fields, fieldLeft, anyCap, 50, 3) && plan(towns, townLeft, anyCap, 25, 6)
                   && plan(villages, villageLeft, anyCap, 16, 13);
        else
            more = plan(villages, villageLeft, anyCap, 16, 13) && plan(towns, townLeft, anyCap, 25, 6)
                   && plan(fields, fieldLeft, anyCap, 50, 3);
    }
    if (more && MayPlanFoundry() && main)
        more = plan(specials, specialLeft, 3, 8, 7);
    if (more)
        more = plan(fields, fieldLeft, anyCap, 50, 0);
    if (more)
        plan(specials, specialLeft, anyCap, 8, 18);
    return m_planCounter > 0;
}

int CComDevelopStep::MakePlan()
{
    CShiroHandle castle = GetCastle();
    if (!IsValidShiro(castle))
        return 0;
    // This is a reference to the command's own member list, so emptying or sorting it below
    // directly changes who goes to work.
    CBushouList& crew = Members();
    if (ChooseCrew(crew) == 0)
        return 1;
    const int month = CGameStateHandle(0)->GetMonth();
    // The castle's id fixes its yearly planning month, which spreads the work over the year: id 14
    // gives 14 % 12 + 1 = 3. In other months a plan that still has workable cells is kept and just
    // the crew is sorted.
    if (month != castle->GetId() % 12 + 1 && HasWorkablePlan()) {
        SortCrew(crew);
        return 1;
    }
    CNaiseiUnitHandle unit = GetUnit();
    const bool atSite = IsValidNaiseiUnit(unit) && unit->IsAtWorkSite();
    const CMapPoint unitCell = atSite ? unit->GetPosition() : CMapPoint(-1, -1);
    std::vector<CMapPoint> candidates;
    const CMapPointList& domain = GetDomainCells();
    for (POSITION pos = domain.GetHeadPosition(); pos;) {
        const CMapPoint p = domain.GetNext(pos);
        // The cell the unit is working on is left out, so the new plan does not assign another
        // kind of work to it.
        if (atSite && p.Equals(unitCell.x, unitCell.y))
            continue;
        CMapCellHandle cell(p);
        if (DevelopCellValue(cell) < DevelopCellPotential(cell))
            candidates.push_back(p);
    }
    // Nothing is left to develop, so the crew is emptied but the result is still 1; 0 is kept for
    // an invalid castle or a plan that came out empty.
    if (candidates.empty()) {
        crew.RemoveAll();
        return 1;
    }
    if (!BuildPlan(candidates))
        return 0;
    SortCrew(crew);
    return 1;
}
