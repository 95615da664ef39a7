/*
 * Carries out the house-level steps of a computer turn: moving the clan head, evening out generals
 * between castles, and sending envoys to other houses and the court. In each step CanStart tests
 * the conditions and stores targets, envoys or castle lists in members, which Step then uses, so
 * CanStart must succeed first. Step passes control to one command at a time and is entered again
 * afterwards, with m_ownState going from 1000 to 1001 and then to 2, where control returns to the
 * parent. The sort and filter callbacks take only a handle and one integer, so further context
 * reaches them through file-level variables set just before use.
 */
#include "computer/ComDaimyouSteps.h"

#include "commands/MoveBushouCommand.h"
#include "commands/OrderCodes.h"
#include "computer/ComDaimyouProcess.h"
#include "diplomacy/ChouteiPetitionCommands.h"
#include "diplomacy/ChouteiTraitorCommand.h"
#include "diplomacy/GaikouAdviseCommand.h"
#include "diplomacy/GaikouAllianceCommand.h"
#include "diplomacy/GaikouBreakAllianceCommand.h"
#include "diplomacy/GaikouHelpCommand.h"
#include "map/RouteFinder.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <algorithm>
#include <new>

namespace {
enum { kComLordCastle145 = 145, kComLordCastle155 = 155, kComLordCastle220 = 220, kComLordCastle225 = 225 };

// A missing game state reads as a flag that is not set.
bool ComStepGameFlag(int n)
{
    CGameStateHandle state(0);
    return IsValidGameState(state) && state->TestFlag(n);
}

bool ComStepOwns(CDaimyouHandle d, int castleId)
{
    CShiroHandle c(castleId);
    return IsValidShiro(c) && c->GetOwner().IsEqual(d);
}

bool ComStepListHas(const CShiroList& list, int castleId)
{
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (list.GetNext(pos)->GetId() == castleId)
            return true;
    return false;
}

int32_t ComStepMaxDefenseKey(CShiroHandle c, int32_t) { return c->GetMaxDefense(); }
int32_t ComStepBalanceKey(CShiroHandle c, int32_t) { return CComBushouBalanceStep::GetGeneralBalance(c); }

// The chance functions the planners read, by the packed threshold and target.
using ComEnvoyChance = int (*)(CBushouHandle, CDaimyouHandle);
// Has to be set before every Select that uses the two callbacks below, since it keeps whatever
// function the previous step left in it.
ComEnvoyChance g_comEnvoyChance = nullptr;
// The key carries the threshold in its upper half and the target's id in the lower 16 bits.
// Threshold 20 and house 5 pack to 1310725, which splits back into 20 and 5.
int ComEnvoyMeetsThreshold(CBushouHandle g, int32_t key)
{
    return g_comEnvoyChance(g, CDaimyouHandle(key & 0xFFFF)) >= (key >> 16);
}
int32_t ComEnvoyChanceKey(CBushouHandle g, int32_t key) { return g_comEnvoyChance(g, CDaimyouHandle(key & 0xFFFF)); }

// Turns weakness into a large key: abilities adding up to 200 give 240, and a sum of 440 or more
// gives 0. Sorted largest first, the least able general leads.
int32_t ComWeakEnvoyKey(CBushouHandle g, int32_t)
{
    const int sum = g->GetPolitics() + g->GetBattle() + g->GetCommand() + g->GetIntelligence();
    return 440 - sum > 0 ? 440 - sum : 0;
}

CDaimyouHandle g_comBreaker;
// Being unmarried outweighs up to 100 points of hostility: an unmarried ally at 30 scores 130 and
// comes before a married one at 120.
int32_t ComBreakTargetKey(CDaimyouHandle d, int32_t)
{
    return g_comBreaker->GetHostility(d) + (g_comBreaker->IsMarried(d) ? 0 : 100);
}

// Uses the same politics bar as IsEnvoyCandidate, but does not turn away the clan head himself.
int ComIsCourtEnvoy(CBushouHandle g, int32_t)
{
    return !g->HasActed() && g->GetPolitics() + (g->HasDiplomacySkill() ? 30 : 0) >= 70;
}

int ComIsBreakEnvoy(CBushouHandle g, int32_t) { return !g->HasActed() && !g->IsDaimyou(); }

template <class Step>
CProcess* MakeComDiplomacy(CProcess* parent, CDaimyouHandle daimyou, int attempts)
{
    return new (std::nothrow) Step(parent, daimyou, attempts);
}
}  // namespace

// ---- the clan head's move -------------------------------------------------

CComMoveLordStep::CComMoveLordStep(CProcess* parent, CDaimyouHandle daimyou)
    : CComDaimyouCommand(parent, daimyou), m_ownState(1000)
{
}

CComMoveLordStep::~CComMoveLordStep() = default;

// The target is chosen here and kept for Step. A house whose head already sits in the chosen
// castle does not start the step at all.
bool CComMoveLordStep::CanStart()
{
    if (!CCommand::CanStart() || !IsTurnDue(1, 0))
        return false;
    CBushouHandle head = GetDaimyouBushou();
    if (head->HasActed() || head->HasUnit())
        return false;
    m_target = PickTarget();
    return IsValidShiro(m_target) && !m_target.IsEqual(GetHeadquarters());
}

// Tries the special seats in a fixed order and falls back on the ordinary choice among main
// castles. A headquarters in a branch castle skips the special seats, so the head first gets back
// to a main castle.
CShiroHandle CComMoveLordStep::PickTarget() const
{
    const CDaimyouHandle d = GetDaimyou();
    CShiroHandle hq = GetHeadquarters();
    if (IsValidShiro(hq) && hq->IsBranchCastle())
        return PickMainCastle();
    if (!HoldsPost0() && !(d->GetFlags() & (1u << 4))) {
        if (ComStepOwns(d, kComLordCastle145) && d->CountCountries() >= 20 && d->CountGenerals() >= 2)
            return CShiroHandle(kComLordCastle145);
    }
    // Head 0 has two successive goals, split by game flag 6. Before it is set, castle 220 is
    // wanted, provided 225 is held too and no daimyo of bloodline 27 exists. Once it is set, and
    // while flags 9 and 10 are clear, the goal is castle 155, which also needs 20 provinces and
    // 20000 gold in that castle.
    if (IsHead(0)) {
        const bool owns220and225 = ComStepOwns(d, kComLordCastle220) && ComStepOwns(d, kComLordCastle225);
        if (!ComStepGameFlag(6)) {
            if (owns220and225 && !ExistsDaimyouByBloodline(27))
                return CShiroHandle(kComLordCastle220);
        } else if (!ComStepGameFlag(9) && !ComStepGameFlag(10)) {
            if (owns220and225 && ComStepOwns(d, kComLordCastle155) && d->CountCountries() >= 20
                && CShiroHandle(kComLordCastle155)->GetGold() >= 20000)
                return CShiroHandle(kComLordCastle155);
        }
    }
    return PickMainCastle();
}

// Order of choice: the castle tied to the head's id, then castle 145, then the main castle with
// the highest maximum defense. A house without main castles gets the null handle, which makes
// CanStart refuse.
CShiroHandle CComMoveLordStep::PickMainCastle() const
{
    CShiroList mains;
    GetDaimyou()->GetMainCastles(mains);
    if (mains.IsEmpty())
        return NullShiroHandle;
    if (mains.GetCount() == 1)
        return mains.GetHead();
    const int head = GetDaimyouBushou()->GetId();
    // -1 means no preference. It also stays -1 for heads 5 and 178 when none of the main castles
    // is their event castle.
    int wanted = -1;
    switch (head) {
    case 0: case 3: case 167: case 168: case 169: case 170:
        // Castle 220 is only the fallback here: the first main castle that passes IsEventCastleA
        // replaces it.
        wanted = kComLordCastle220;
        for (POSITION pos = mains.GetHeadPosition(); pos;) {
            CShiroHandle c = mains.GetNext(pos);
            if (c->IsEventCastleA()) {
                wanted = c->GetId();
                break;
            }
        }
        break;
    case 5: case 178:
        for (POSITION pos = mains.GetHeadPosition(); pos;) {
            CShiroHandle c = mains.GetNext(pos);
            if (c->IsEventCastleB()) {
                wanted = c->GetId();
                break;
            }
        }
        break;
    case 18: case 116: case 117: case 222: case 223: wanted = 245; break;
    case 19: case 20: wanted = 210; break;
    case 26: case 27: wanted = 190; break;
    case 124: wanted = 240; break;
    default: break;
    }
    // A preference counts only if the house holds that castle as a main castle; otherwise the
    // general rules below decide.
    if (wanted >= 0 && ComStepListHas(mains, wanted))
        return CShiroHandle(wanted);
    if (ComStepListHas(mains, kComLordCastle145))
        return CShiroHandle(kComLordCastle145);
    mains.Sort(ComStepMaxDefenseKey, 0, 1);
    return mains.GetHead();
}

void CComMoveLordStep::Step()
{
    switch (m_ownState) {
    case 1000:
        m_ownState = 1001;
        [[fallthrough]];
    case 1001: {
        // Set before the switch, so that when control comes back after the move, the default
        // branch returns to the parent instead of ordering a second move.
        m_ownState = 2;
        CCommand* move = new (std::nothrow) CMoveBushouCommand(this, GetDaimyouBushou(), m_target);
        if (move && move->Check()) {
            SwitchTo(move, true);
            break;
        }
        // A command that fails its check was not passed to SwitchTo, so it is freed here. Deleting
        // null does nothing, which covers a failed allocation.
        delete move;
        SwitchTo(GetParent(), false);
        break;
    }
    default:
        SwitchTo(GetParent(), false);
        break;
    }
}

// ---- balancing generals between castles -----------------------------------

CComBushouBalanceStep::CComBushouBalanceStep(CProcess* parent, CDaimyouHandle daimyou)
    : CComDaimyouCommand(parent, daimyou), m_ownState(1000), m_movesLeft(0)
{
}

CComBushouBalanceStep::~CComBushouBalanceStep()
{
    m_surplus.RemoveAll();
    m_deficit.RemoveAll();
    m_sent.RemoveAll();
}

// Generals present minus the castle's priority 0 value, taken as the number wanted: 7 against 5
// gives +2, a surplus, and 3 against 5 gives -2, a shortage. An invalid castle gives 0 and so
// lands in neither list.
int CComBushouBalanceStep::GetGeneralBalance(CShiroHandle castle)
{
    return IsValidShiro(castle) ? castle->CountGenerals() - castle->GetPriority(0) : 0;
}

bool CComBushouBalanceStep::CanStart()
{
    if (!CCommand::CanStart() || !IsTurnDue(3, 0))
        return false;
    return BuildLists() && !m_surplus.IsEmpty() && !m_deficit.IsEmpty();
}

// Sorts the castles into givers and takers. A giver needs more than a positive balance: it must
// have idle generals and TestCorpsNearWide(0) must be false. With fewer than two castles there is
// nothing to exchange.
bool CComBushouBalanceStep::BuildLists()
{
    m_surplus.RemoveAll();
    m_deficit.RemoveAll();
    m_sent.RemoveAll();
    m_movesLeft = 0;
    CShiroList castles;
    if (GetDaimyou()->GetCastles(castles) < 2)
        return false;
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        const int balance = GetGeneralBalance(c);
        if (balance < 0) {
            m_deficit.AddTail(c);
        } else if (balance > 0 && c->CountIdleGenerals() > 0 && !c->TestCorpsNearWide(0)) {
            m_surplus.AddTail(c);
            // The budget counts idle generals, not the surplus: givers with 3 and 2 idle allow 5
            // moves. ChoosePair still drops a giver once its balance falls to 0.
            m_movesLeft += c->CountIdleGenerals();
        }
    }
    return true;
}

// Finds the next move for Step: the castle with the greatest shortage is matched with the largest
// surplus in reach that has a free general. Both lists are first brought up to date, because
// earlier moves may have changed the counts.
bool CComBushouBalanceStep::ChoosePair(CBushouHandle& general, CShiroHandle& target)
{
    general = NullBushouHandle;
    target = NullShiroHandle;
    for (POSITION pos = m_surplus.GetHeadPosition(); pos;) {
        // GetNext has already advanced pos, so removing this castle does not disturb the walk.
        CShiroHandle c = m_surplus.GetNext(pos);
        if (GetGeneralBalance(c) <= 0 || c->CountIdleGenerals() == 0)
            m_surplus.RemoveHandle(c);
    }
    for (POSITION pos = m_deficit.GetHeadPosition(); pos;) {
        CShiroHandle c = m_deficit.GetNext(pos);
        if (GetGeneralBalance(c) >= 0)
            m_deficit.RemoveHandle(c);
    }
    const int pace = GetOrderPace(ORDER_MOVE);
    while (!m_deficit.IsEmpty()) {
        m_deficit.Sort(ComStepBalanceKey, 0, 1);
        // Largest balance first puts the worst shortage last: with -1 and -4, the castle at -4 is
        // the tail.
        CShiroHandle wanting = m_deficit.GetTail();
        CShiroList sources;
        for (POSITION pos = m_surplus.GetHeadPosition(); pos;) {
            CShiroHandle c = m_surplus.GetNext(pos);
            // Only givers within a travel time of 1 at the pace of a move order are considered.
            if (CRouteFinder::GetTravelTime(wanting->GetPosition(), c->GetPosition(), pace) <= 1)
                sources.AddTail(c);
        }
        sources.Sort(ComStepBalanceKey, 0, 1);
        for (POSITION pos = sources.GetHeadPosition(); pos;) {
            CShiroHandle source = sources.GetNext(pos);
            // Clan heads stay where they are, and a general is sent once.
            CBushouList idle, free;
            source->GetIdleGenerals(idle);
            for (POSITION at = idle.GetHeadPosition(); at;) {
                CBushouHandle g = idle.GetNext(at);
                if (!g->IsDaimyou() && !m_sent.FindPosition(g, nullptr, nullptr))
                    free.AddTail(g);
            }
            if (free.IsEmpty())
                continue;
            // A main castle gives up the last free general and any other castle the first, so the
            // result depends on the order in which GetIdleGenerals lists them.
            general = source->IsMainCastle() ? free.GetTail() : free.GetHead();
            target = wanting;
            return true;
        }
        // No giver can reach this castle or spare a general, so it leaves the list for the rest of
        // the step. Each round shortens the list, which is what ends the loop.
        m_deficit.RemoveTail();
    }
    return false;
}

// The state stays at 1001 after a move, so every re-entry sends one more general. The step ends
// when the budget is used up, when no pair is left, or at the first move that fails its check.
void CComBushouBalanceStep::Step()
{
    switch (m_ownState) {
    case 1000:
        m_ownState = 1001;
        [[fallthrough]];
    case 1001: {
        CBushouHandle general;
        CShiroHandle target;
        if (m_movesLeft > 0 && ChoosePair(general, target)) {
            --m_movesLeft;
            m_sent.AddTail(general);
            CCommand* move = new (std::nothrow) CMoveBushouCommand(this, general, target);
            if (move && move->Check()) {
                SwitchTo(move, true);
                break;
            }
            delete move;
        }
        m_ownState = 2;
        SwitchTo(GetParent(), false);
        break;
    }
    default:
        SwitchTo(GetParent(), false);
        break;
    }
}

// ---- diplomacy ---------------------------------------------------------------

CComDiplomacyStep::CComDiplomacyStep(CProcess* parent, CDaimyouHandle daimyou, int attempts)
    : CComDaimyouCommand(parent, daimyou), m_ownState(1000), m_attempts(attempts)
{
}

CComDiplomacyStep::~CComDiplomacyStep()
{
    m_envoys.RemoveAll();
    m_targets.RemoveAll();
}

// The diplomacy skill is worth 30 points of politics: 40 with the skill passes, 69 without it does
// not. The clan head is not sent.
bool CComDiplomacyStep::IsEnvoyCandidate(CBushouHandle g)
{
    return IsValidBushou(g) && !g->HasActed() && !g->IsDaimyou()
           && g->GetPolitics() + (g->HasDiplomacySkill() ? 30 : 0) >= 70;
}

// Targets are collected before envoys, so a turn without a suitable house ends before the pool is
// gathered. IsEnvoy is the test a step can vary: breaking an alliance asks for no politics at all.
bool CComDiplomacyStep::CanStart()
{
    if (!CCommand::CanStart() || !IsStepDue() || m_attempts < 1 || !HasPrecondition())
        return false;
    if (BuildTargets(m_targets) < 1 || m_targets.IsEmpty())
        return false;
    CBushouList pool;
    CollectEnvoyPool(pool);
    m_envoys.RemoveAll();
    for (POSITION pos = pool.GetHeadPosition(); pos;) {
        CBushouHandle g = pool.GetNext(pos);
        if (IsEnvoy(g))
            m_envoys.AddTail(g);
    }
    return !m_envoys.IsEmpty();
}

// Issues one command per entry while attempts remain. A missing or refused command ends the step
// even if attempts are left, and a state other than 1000, 1001 or 2 starts again from 1000.
void CComDiplomacyStep::Step()
{
    if (m_ownState < 0 || (m_ownState != 1000 && m_ownState != 1001 && m_ownState != 2))
        m_ownState = 1000;
    if (m_ownState == 1000)
        m_ownState = 1001;
    if (m_ownState == 1001 && m_attempts > 0) {
        CBushouHandle envoy;
        CDaimyouHandle target;
        CCommand* command = MakeCommand(envoy, target);
        if (command && command->Check()) {
            // Both leave their lists only once the command has passed its check, so a later
            // attempt pairs a different envoy with a different house.
            m_envoys.RemoveHandle(envoy);
            m_targets.RemoveHandle(target);
            --m_attempts;
            SwitchTo(command, true);
            return;
        }
        delete command;
    }
    m_ownState = 2;
    SwitchTo(GetParent(), false);
}

// Walks the targets in list order and settles on the first willing one for which some envoy
// reaches the threshold. Willingness is asked before the envoys are looked at, and for help
// requests that can be a dice roll, made anew on each call.
bool CComDiplomacyStep::PickByChance(ComEnvoyChance chance, int threshold, CBushouHandle& envoy,
                                     CDaimyouHandle& target)
{
    g_comEnvoyChance = chance;
    for (POSITION pos = m_targets.GetHeadPosition(); pos;) {
        CDaimyouHandle t = m_targets.GetNext(pos);
        if (!IsTargetWilling(t))
            continue;
        // The shift binds tighter than the or, so threshold 100 and house 12 give 6553612. The id
        // must fit in 16 bits, or it would spill into the threshold.
        const int32_t key = threshold << 16 | t->GetId();
        CBushouCandidateList candidates;
        candidates.Select(ComEnvoyMeetsThreshold, ComEnvoyChanceKey, key, 1, &m_envoys, 0);
        if (candidates.IsEmpty())
            continue;
        // A player's house gets the last envoy of the selection, a computer house a random one.
        // The list is known not to be empty here, so the random range is at least 1.
        if (t->IsPlayer())
            envoy = candidates.GetTail();
        else
            envoy = candidates.GetValidAt(RandomBelow(static_cast<int>(candidates.GetCount())));
        target = t;
        return true;
    }
    return false;
}

bool CComAdviseStep::HasPrecondition() const { return (GetDaimyou()->GetComputerPolicy() & (1u << 28)) != 0; }

// All three comparisons must hold. With our prestige at 120, a house at 99 qualifies if its merit
// score is lower too, while one at 100 does not. Our own house fails by itself, as its prestige is
// not below its own.
bool CComAdviseStep::IsAdviseTarget(CDaimyouHandle c) const
{
    const CDaimyouHandle own = GetDaimyou();
    const int prestige = own->GetPrestige();
    const int theirs = c->GetPrestige();
    return theirs < prestige && theirs < 100 && c->GetMeritScore() < own->GetMeritScore();
}

int CComAdviseStep::BuildTargets(CDaimyouList& targets)
{
    CDaimyouListEx around;
    around.SelectNearDaimyou(GetDaimyou(), 2);
    targets.RemoveAll();
    for (POSITION pos = around.GetHeadPosition(); pos;) {
        CDaimyouHandle c = around.GetNext(pos);
        if (IsAdviseTarget(c))
            targets.AddTail(c);
    }
    return static_cast<int>(targets.GetCount());
}

CCommand* CComAdviseStep::MakeCommand(CBushouHandle& envoy, CDaimyouHandle& target)
{
    // Holding post 0 lowers the required chance from 20 to 1.
    if (!PickByChance(GetAdviseChance, HoldsPost0() ? 1 : 20, envoy, target))
        return nullptr;
    return new (std::nothrow) CGaikouAdviseCommand(this, envoy, target);
}

// Alliances are sought only by a house that has no ally yet.
bool CComAllianceStep::HasPrecondition() const
{
    CDaimyouList allies;
    return GetDaimyou()->GetAllies(allies) == 0;
}

bool CComAllianceStep::IsAllianceTarget(CDaimyouHandle c) const
{
    const CDaimyouHandle own = GetDaimyou();
    if (own->IsSelfOrAlly(c))
        return false;
    CBushouHandle ownHead = own->GetGeneral();
    CBushouHandle theirHead = c->GetGeneral();
    if (!IsValidBushou(ownHead) || !IsValidBushou(theirHead) || ownHead->GetAffinityDistance(theirHead) >= 50)
        return false;
    const CDaimyouHandle enemy = own->GetEnemy();
    // Applies to computer houses while we have a valid enemy. That enemy is refused, and a house
    // set against the same enemy is accepted at once, without comparing prestige.
    if (!c->IsPlayer() && IsValidDaimyou(enemy)) {
        if (c.IsEqual(enemy))
            return false;
        if (c->GetEnemy().IsEqual(enemy))
            return true;
    }
    // As the rule stands this never accepts: three times as strong and 200
    // weaker cannot both hold. Only a shared enemy makes an ally.
    const int prestige = own->GetPrestige();
    const int theirs = c->GetPrestige();
    if (theirs < 3 * prestige)
        return false;
    return prestige - theirs >= 200;
}

int CComAllianceStep::BuildTargets(CDaimyouList& targets)
{
    const CDaimyouHandle own = GetDaimyou();
    targets.RemoveAll();
    // With post 0, every valid house that is not ours or allied becomes a target, wherever it
    // lies. IsAllianceTarget is not asked, so neither affinity nor enmity plays a part.
    if (HoldsPost0()) {
        for (int id = 0; id < CDaimyou::Clans; ++id) {
            CDaimyouHandle c(id);
            if (IsValidDaimyou(c) && !own->IsSelfOrAlly(c))
                targets.AddTail(c);
        }
        return static_cast<int>(targets.GetCount());
    }
    CDaimyouListEx around;
    around.SelectNearDaimyou(own, 2);
    for (POSITION pos = around.GetHeadPosition(); pos;) {
        CDaimyouHandle c = around.GetNext(pos);
        if (IsAllianceTarget(c))
            targets.AddTail(c);
    }
    return static_cast<int>(targets.GetCount());
}

CCommand* CComAllianceStep::MakeCommand(CBushouHandle& envoy, CDaimyouHandle& target)
{
    if (!PickByChance(GetAllianceChance, 100, envoy, target))
        return nullptr;
    return new (std::nothrow) CGaikouAllianceCommand(this, envoy, target);
}

// A cleverer head gives a shorter period. Intelligence 75 gives 25 / 20 + 1 = 2, or 3 without
// policy bit 28; 100 or more gives 1 or 2. A missing head counts as 0, giving 6 or 7.
int CComHelpStep::GetHelpPeriod() const
{
    const CBushouHandle head = GetDaimyou()->GetGeneral();
    const int wits = IsValidBushou(head) ? head->GetIntelligence() : 0;
    int period = std::max(100 - wits, 0) / 20 + 1;
    if (!(GetDaimyou()->GetComputerPolicy() & (1u << 28)))
        ++period;
    return period;
}

bool CComHelpStep::IsHelpTarget(CDaimyouHandle ally) const
{
    const CDaimyouHandle own = GetDaimyou();
    // A pledge already given, either way, leaves nothing to ask for: the
    // command would refuse and end the step before the next ally is tried.
    if (ally->IsHelpedBy(own) || own->IsHelpedBy(ally))
        return false;
    // A player's house needs friendship of 50, a computer house 30. The player is then accepted
    // outright, while a computer ally must also pass the affinity, strength and enemy tests below.
    if (own->GetFriendship(ally) < (ally->IsPlayer() ? 50 : 30))
        return false;
    if (ally->IsPlayer())
        return true;
    CBushouHandle ownHead = own->GetGeneral();
    CBushouHandle theirHead = ally->GetGeneral();
    if (!IsValidBushou(ownHead) || !IsValidBushou(theirHead) || ownHead->GetAffinityDistance(theirHead) >= 50)
        return false;
    if (ally->CountGenerals() < 5 || ally->CountSoldiers() < 1000)
        return false;
    return !ally.IsEqual(own->GetEnemy());
}

int CComHelpStep::BuildTargets(CDaimyouList& targets)
{
    CDaimyouList allies;
    GetDaimyou()->GetAllies(allies);
    targets.RemoveAll();
    for (POSITION pos = allies.GetHeadPosition(); pos;) {
        CDaimyouHandle c = allies.GetNext(pos);
        if (IsValidDaimyou(c) && IsHelpTarget(c))
            targets.AddTail(c);
    }
    return static_cast<int>(targets.GetCount());
}

// For a player the friendship serves as a percentage capped at 50, so 80 still gives an even
// chance. A computer ally is rolled for only at the normal level; at other levels it counts as
// willing.
bool CComHelpStep::IsTargetWilling(CDaimyouHandle ally)
{
    const int friendship = GetDaimyou()->GetFriendship(ally);
    if (ally->IsPlayer())
        return PercentChance(std::min(friendship, 50));
    return !IsNormalLevel() || PercentChance(friendship);
}

CCommand* CComHelpStep::MakeCommand(CBushouHandle& envoy, CDaimyouHandle& target)
{
    if (!PickByChance(GetHelpChance, 80, envoy, target))
        return nullptr;
    return new (std::nothrow) CGaikouHelpCommand(this, envoy, target);
}

bool CComBreakAllianceStep::HasPrecondition() const { return GetDaimyou()->GetPrestige() >= 100; }

bool CComBreakAllianceStep::IsEnvoy(CBushouHandle g) const { return ComIsBreakEnvoy(g, 0) != 0; }

// Marriage or friendship of 50 and above protects an ally. The prestige gap must be at least 20:
// 120 against 100 qualifies, 119 does not.
bool CComBreakAllianceStep::IsBreakAllianceTarget(CDaimyouHandle c) const
{
    const CDaimyouHandle own = GetDaimyou();
    return own->IsAllied(c) && !own->IsMarried(c) && own->GetFriendship(c) <= 49
           && own->GetPrestige() - c->GetPrestige() >= 20;
}

int CComBreakAllianceStep::BuildTargets(CDaimyouList& targets)
{
    const CDaimyouHandle own = GetDaimyou();
    targets.RemoveAll();
    CDaimyouListEx around;
    around.SelectNearDaimyou(own, 1);
    // Our own house is taken out before the loops, so it can neither count in the all-allies test
    // nor become a target.
    around.RemoveHandle(own);
    if (around.IsEmpty())
        return 0;
    // A holder of post 0 whose neighbours are all allies may break with any of them, even one tied
    // by marriage or friendship. In every other case the usual test decides.
    bool allAllies = true;
    for (POSITION pos = around.GetHeadPosition(); pos;)
        if (!own->IsAllied(around.GetNext(pos)))
            allAllies = false;
    for (POSITION pos = around.GetHeadPosition(); pos;) {
        CDaimyouHandle c = around.GetNext(pos);
        if ((HoldsPost0() && allAllies) || IsBreakAllianceTarget(c))
            targets.AddTail(c);
    }
    return static_cast<int>(targets.GetCount());
}

// Uses no chance function: the weakest envoy goes to the ally with the highest break score. The
// list checks come first because both heads are read below.
CCommand* CComBreakAllianceStep::MakeCommand(CBushouHandle& envoy, CDaimyouHandle& target)
{
    if (m_envoys.IsEmpty() || m_targets.IsEmpty())
        return nullptr;
    m_envoys.Sort(ComWeakEnvoyKey, 0, 1);
    // Must be set before the sort, whose key function reads hostility and marriage from this
    // house's side.
    g_comBreaker = GetDaimyou();
    m_targets.Sort(ComBreakTargetKey, 0, 1);
    envoy = m_envoys.GetHead();
    target = m_targets.GetHead();
    return new (std::nothrow) CGaikouBreakAllianceCommand(this, envoy, target);
}

// ---- the court ---------------------------------------------------------------

CComChouteiStep::CComChouteiStep(CProcess* parent, CDaimyouHandle daimyou, int attempts)
    : CComDaimyouCommand(parent, daimyou), m_ownState(1000), m_attempts(attempts)
{
}

CComChouteiStep::~CComChouteiStep() { m_envoys.RemoveAll(); }

// Needs policy bit 29 on our side and a house that PickTarget accepts. The target is fixed here
// for the whole step, and only the envoys change between attempts.
bool CComChouteiStep::CanStart()
{
    if (!CCommand::CanStart() || !IsTurnDue(12, 2) || m_attempts < 1)
        return false;
    if (!(GetDaimyou()->GetComputerPolicy() & (1u << 29)))
        return false;
    m_target = PickTarget();
    if (!IsValidDaimyou(m_target))
        return false;
    CBushouList pool;
    CollectEnvoyPool(pool);
    m_envoys.RemoveAll();
    m_envoys.FilterFrom(pool, ComIsCourtEnvoy, 0);
    return !m_envoys.IsEmpty();
}

// Takes the first house in id order that has policy bit 30 set and is neither a rebel nor already
// a subjugation target.
CDaimyouHandle CComChouteiStep::PickTarget() const
{
    for (int id = 0; id < CDaimyou::Clans; ++id) {
        CDaimyouHandle d(id);
        if (!IsValidDaimyou(d) || d.IsEqual(GetDaimyou()))
            continue;
        if ((d->GetComputerPolicy() & (1u << 30)) && !d->IsRebel() && !d->IsSubjugationTarget())
            return d;
    }
    return NullDaimyouHandle;
}

// Picks an envoy with a chance of at least 10 for the given order and builds the matching command.
// Null means that no envoy qualified or the command failed its check.
CCommand* CComChouteiStep::TryCourtOrder(int order)
{
    g_comEnvoyChance = order == ORDER_TRAITOR ? GetTraitorChance : GetSubjugationChance;
    CBushouCandidateList candidates;
    candidates.Select(ComEnvoyMeetsThreshold, ComEnvoyChanceKey, 10 << 16 | m_target->GetId(), 1, &m_envoys, 0);
    if (candidates.IsEmpty())
        return nullptr;
    CBushouHandle envoy = candidates.GetHead();
    // The order and its target are written on the envoy before the command is built, because the
    // constructors are given only the envoy and no target.
    envoy->SetOrder(order);
    envoy->SetOrderParamDaimyou(m_target);
    CCommand* command = nullptr;
    if (order == ORDER_TRAITOR)
        command = new (std::nothrow) CChouteiTraitorCommand(this, envoy);
    else
        command = new (std::nothrow) CChouteiSubjugationCommand(this, envoy);
    if (command && command->Check()) {
        m_envoys.RemoveHandle(envoy);
        return command;
    }
    // A refused envoy keeps no stale court order.
    envoy->SetOrder(0);
    delete command;
    return nullptr;
}

// The subjugation order is tried only when the traitor order yields no command, so one call
// returns at most one.
CCommand* CComChouteiStep::MakeCommand()
{
    if (CCommand* traitor = TryCourtOrder(ORDER_TRAITOR))
        return traitor;
    return TryCourtOrder(ORDER_SUBJUGATION);
}

// Each issued command uses up one attempt and leaves the state at 1001 for the next entry. When
// neither court order can be made, the step ends with its remaining attempts unused.
void CComChouteiStep::Step()
{
    if (m_ownState == 1000)
        m_ownState = 1001;
    if (m_ownState == 1001 && m_attempts > 0) {
        if (CCommand* command = MakeCommand()) {
            --m_attempts;
            SwitchTo(command, true);
            return;
        }
    }
    m_ownState = 2;
    SwitchTo(GetParent(), false);
}

// The first two steps ignore the command count. The other five take it as their number of
// attempts, so the 1 passed by DaimyouStep lets each of them issue a single command, while
// balancing may still send several generals.
void RegisterComDaimyouSteps()
{
    RegisterComDaimyouStep(ComDaimyouStep::MoveLord, [](CProcess* parent, CDaimyouHandle d, int) -> CProcess* {
        return new (std::nothrow) CComMoveLordStep(parent, d);
    });
    RegisterComDaimyouStep(ComDaimyouStep::BushouBalance, [](CProcess* parent, CDaimyouHandle d, int) -> CProcess* {
        return new (std::nothrow) CComBushouBalanceStep(parent, d);
    });
    RegisterComDaimyouStep(ComDaimyouStep::Advise, MakeComDiplomacy<CComAdviseStep>);
    RegisterComDaimyouStep(ComDaimyouStep::Alliance, MakeComDiplomacy<CComAllianceStep>);
    RegisterComDaimyouStep(ComDaimyouStep::Help, MakeComDiplomacy<CComHelpStep>);
    RegisterComDaimyouStep(ComDaimyouStep::BreakAlliance, MakeComDiplomacy<CComBreakAllianceStep>);
    RegisterComDaimyouStep(ComDaimyouStep::Choutei, MakeComDiplomacy<CComChouteiStep>);
}
