/*
 * Decides whether a computer castle sends a corps out against foreign corps close by, and builds
 * that sortie. CanStart fills m_candidates with the corps worth meeting. PickAndCreate takes the
 * weakest of them, has AssembleForce choose generals, soldiers and rations, and turns the result
 * into an attack order through the shared helpers of ComOrders. CanStart has to run first, because
 * PickAndCreate answers null on an empty list.
 */
#include "computer/ComInterceptStep.h"

#include "computer/ComOrders.h"
#include "computer/ComTroopSteps.h"
#include "records/GundanUnit.h"
#include "records/GundanUnitListEx.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {
// The lower bound is tested first, so lo must not exceed hi. The call with 6 and g keeps this, as
// it is reached with g from 6 to 10.
int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// One matching corps is enough. A negative soldier count never matches, and an empty list gives
// false.
bool HasSoldiersUpTo(const CGundanUnitList& corps, int most)
{
    for (POSITION pos = corps.GetHeadPosition(); pos;) {
        const int s = corps.GetNext(pos)->GetSoldiers();
        if (s >= 0 && s <= most)
            return true;
    }
    return false;
}
}  // namespace

bool IsStrongShiro(CShiroHandle castle)
{
    return castle->IsEventCastleA() || castle->IsEventCastleB() || (castle->GetId() == 245 && castle->GetDefense() > 119)
           || castle->GetDefense() >= 80;
}

// The size of the enemy corps picks the branch, then the idle generals set the number. With m = 4
// and s above t, g = 4 gives 4, g = 8 gives 7 and g = 20 gives 19. With m = 12, g = 4 gives 0, g =
// 8 gives 5, g = 12 gives 10 and g = 14 gives 14. The answer can exceed g (m = 8, g = 11 stays at
// 11, but m = 5, g = 11 also gives 11 and m = 10, g = 11 gives 13), so the caller has to cap it.
int GetInterceptGenerals(int m, int t, int g, int s)
{
    if (m <= 10) {
        // A small corps is left alone when it has at least as many soldiers as the castle.
        if (m <= 5 && s <= t)
            return 0;
        if (g <= 5)
            return m + 1 < g ? m + 1 : g;
        if (g <= 10)
            return ClampInt(m + 3, 6, g);
        if (m <= 5)
            return g - 1 > 11 ? g - 1 : 11;
        return m + 3 > 6 ? m + 3 : 6;
    }
    if (g < 5)
        return 0;
    if (g <= 10)
        return 5;
    return g < m + 2 ? 10 : g;
}

CComInterceptStep::CComInterceptStep(CProcess* parent, CShiroHandle castle, int attempts)
    : CShiroAICommand(parent, castle), m_ownState(1000), m_besieged(0), m_attempts(attempts)
{
}

CComInterceptStep::~CComInterceptStep() { m_candidates.RemoveAll(); }

bool CComInterceptStep::CanStart()
{
    if (!CCommand::CanStart() || !IsCastleTurn(1, 0))
        return false;
    CShiroHandle castle = GetShiro();
    // An independent lord's castle passes and then has nobody to send.
    if (castle->HasIndependentLord())
        return true;
    const int strength = castle->ComputeStrength(1);
    if (strength < 10)
        return false;
    // With no corps at distance 1 the castle looks further out through CollectThreatCorps, but a
    // strong castle or one developed below 50 does not.
    CGundanUnitListEx adjacent;
    adjacent.SelectNearShiro(castle, 1, -1, nullptr);
    m_candidates.RemoveAll();
    if (adjacent.IsEmpty()) {
        if (IsStrongShiro(castle) || castle->GetDevelopmentRatio() < 50)
            return false;
        CGundanUnitList threats;
        // Half the strength, rounded up, is the limit: with a strength of 1001, one threat of 501
        // soldiers or fewer lets the step start. All the threats are then kept as candidates, not
        // just the weak one.
        if (CollectThreatCorps(castle, threats) == 0 || !HasSoldiersUpTo(threats, (strength + 1) / 2))
            return false;
        m_besieged = 0;
        m_candidates.Copy(threats);
        return true;
    }
    m_besieged = 1;
    CGundanUnitListEx foreign;
    if (IsValidDaimyou(castle->GetOwner()))
        foreign.SelectNotFriendlyToShiro(castle, &adjacent);
    // While there are fewer foreign corps than land neighbours, only those with up to half the
    // castle's strength become candidates, and none of that size means no sortie.
    if (static_cast<int>(foreign.GetCount()) < castle->GetLandNeighbourCount()) {
        CGundanUnitListEx weak;
        if (weak.SelectBySoldiers(0, (strength + 1) / 2, -1, &foreign, 0) == 0)
            return false;
        m_candidates.Copy(weak);
        return true;
    }
    // Hemmed in on every open side: any of them will do.
    m_candidates.Copy(foreign);
    return true;
}

void CComInterceptStep::Step()
{
    StepAttempts(*this, m_ownState, m_attempts);
}

CCommand* CComInterceptStep::PickAndCreate()
{
    if (m_candidates.IsEmpty())
        return nullptr;
    // Fewest soldiers first, as the step's rule says in words; the corps
    // list's sort takes 1 for largest first.
    CGundanUnitListEx sorted;
    sorted.CopyFrom(&m_candidates);
    sorted.Sort([](CGundanUnitHandle c, int32_t) -> int32_t { return c->GetSoldiers(); }, 0, 0);
    CGundanUnitHandle target = sorted.GetHead();
    CComCorpsForce force;
    if (!AssembleForce(force, target))
        return nullptr;
    CShiroHandle home = GetShiro();
    // From here on the corps exists, so each later failure has to bring its generals, soldiers and
    // rations home.
    CGundanUnitHandle corps = FormComCorps(force.generals, force.soldiers, force.rations);
    if (!IsValidGundanUnit(corps))
        return nullptr;
    CCommand* order = BuildComAttackOrder(this, corps, NullShiroHandle, target);
    if (!order) {
        ReturnComCorps(corps, home);
        return nullptr;
    }
    // No clean-up is needed after this call: when it refuses, it has already sent the corps back
    // and deleted the order.
    order = KeepComOrderIfChecked(order, home, ToUnitHandle(target)->GetPosition());
    // The target leaves the list only once an order stands, so a further pick goes to another
    // corps.
    if (order)
        m_candidates.RemoveAt(m_candidates.Find(target));
    return order;
}

// Works on a local list of idle generals, so a refusal takes nothing from the castle. The number
// wanted by GetInterceptGenerals is cut to what the soldiers need and to the generals at hand. On
// false, force may be partly filled and must not be used.
bool CComInterceptStep::AssembleForce(CComCorpsForce& force, CGundanUnitHandle target)
{
    if (!IsValidGundanUnit(target))
        return false;
    CShiroHandle castle = GetShiro();
    CBushouList idle;
    castle->GetIdleGenerals(idle);
    const int g = static_cast<int>(idle.GetCount());
    const int s = castle->GetSoldiers();
    int k = GetInterceptGenerals(ToUnitHandle(target)->GetMemberCount(), target->GetSoldiers(), g, s);
    int most = CShiro::CountGeneralsNeeded(idle, s);
    // Never more generals than the castle has idle.
    if (most > g)
        most = g;
    k = ClampInt(k, 0, most);
    if (k == 0)
        return false;
    force.generals.RemoveAll();
    int limits = 0;
    for (int i = 0; i < k; ++i) {
        CBushouHandle gen = idle.RemoveHead();
        limits += gen->GetMaxSoldiers();
        force.generals.AddTail(gen);
    }
    force.soldiers = limits < s ? limits : s;
    // Rations follow what the generals could lead, not the soldiers actually sent. The division
    // drops its remainder first: a limit of 6000 gives 200 * 2 = 400, while 1000 gives 33 * 2 = 66
    // and is raised to 300.
    const int rations = limits / 30 * 2;
    force.rations = rations > 300 ? rations : 300;
    // The castle cannot hand out rations it does not have.
    if (force.rations > castle->GetRations())
        return false;
    force.target = target;
    return force.soldiers > 0;
}
