/*
 * Leads a corps into battle against a corps or a castle, with a separate command for an uprising
 * corps that moves on a castle. Both test their target, store it on the corps's members when
 * activated, and start the battle from a state machine in Execute that ends by returning control
 * to the parent. In the general attack a castle is fought only by a corps that was ready when the
 * order began, and a punishment may first halve the attacker. The uprising's command picks a
 * defending corps in CanStart, and its later steps depend on that choice.
 */
#include "corps/GundanAttackCommand.h"

#include "battle/flow/WarStartProcess.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/GundanUnitListEx.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "runtime/Arithmetic.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

namespace {
// Ends the wait that PlayHeavenScene begins; see OnNotify.
const int kAttackNotifyEffectEnd = 0x8005;

bool HoldsTreasure(CBushouHandle general, int id)
{
    CItemHandle treasure(id);
    return IsValidItem(treasure) && IsValidBushou(general) && treasure->GetOwner().IsEqual(general);
}
} // namespace

// --- the attack -----------------------------------------------------------------

CGundanAttackCommand::CGundanAttackCommand(CProcess* parent, CGundanUnitHandle corps, CGundanUnitHandle targetCorps)
    : CGundanCommand(parent, 1, corps)
{
    InitTargets(targetCorps, NullShiroHandle);
}

CGundanAttackCommand::CGundanAttackCommand(CProcess* parent, CGundanUnitHandle corps, CShiroHandle targetCastle)
    : CGundanCommand(parent, 1, corps)
{
    InitTargets(NullGundanUnitHandle, targetCastle);
}

CGundanAttackCommand::CGundanAttackCommand(CProcess* parent, CGundanUnitHandle corps)
    : CGundanCommand(parent, 1, corps)
{
    InitTargets(NullGundanUnitHandle, NullShiroHandle);
    if (!IsValidGundanUnit(corps))
        return;
    // A stored castle goes before a stored corps, and only one of them is taken over. With neither
    // valid both targets stay null, and CheckSubject refuses the order.
    const CShiroHandle castle = corps->GetTargetCastle();
    if (IsValidShiro(castle))
        m_targetCastle = castle;
    else if (IsValidGundanUnit(corps->GetTargetGundan()))
        m_targetCorps = corps->GetTargetGundan();
}

CGundanAttackCommand::CGundanAttackCommand(CProcess* parent, CGundanUnitHandle corps, const COrderTarget& target)
    : CGundanCommand(parent, 1, corps)
{
    InitTargets(NullGundanUnitHandle, NullShiroHandle);
    if (IsValidShiro(target.shiro))
        m_targetCastle = target.shiro;
    else if (IsValidGundanUnit(target.gundan))
        m_targetCorps = target.gundan;
}

CGundanAttackCommand::CGundanAttackCommand(CProcess* parent, const CUnitSetup& setup, CGundanUnitHandle targetCorps)
    : CGundanCommand(parent, 1, setup)
{
    InitTargets(targetCorps, NullShiroHandle);
}

CGundanAttackCommand::CGundanAttackCommand(CProcess* parent, const CUnitSetup& setup, CShiroHandle targetCastle)
    : CGundanCommand(parent, 1, setup)
{
    InitTargets(NullGundanUnitHandle, targetCastle);
}

CGundanAttackCommand::CGundanAttackCommand(CProcess* parent, const CBushouList& generals, int soldiers, int rations,
                                           CGundanUnitHandle targetCorps)
    : CGundanCommand(parent, 1, generals, soldiers, rations)
{
    InitTargets(targetCorps, NullShiroHandle);
}

CGundanAttackCommand::CGundanAttackCommand(CProcess* parent, const CBushouList& generals, int soldiers, int rations,
                                           CShiroHandle targetCastle)
    : CGundanCommand(parent, 1, generals, soldiers, rations)
{
    InitTargets(NullGundanUnitHandle, targetCastle);
}

CGundanAttackCommand::~CGundanAttackCommand() = default;

// Shared by the constructors, which set at most one of the two targets. OnActivate tests the corps
// first and Execute the castle first, and they agree only as long as that holds.
void CGundanAttackCommand::InitTargets(CGundanUnitHandle corps, CShiroHandle castle)
{
    m_ownState = StateStart;
    m_targetCorps = corps;
    m_targetCastle = castle;
    m_startedNext = 0;
    m_waitingEffect = 0;
}

bool CGundanAttackCommand::IsTargetCastleValid() const { return IsValidShiro(m_targetCastle) != 0; }

// Turns false once OnBegin has found the corps ready, which is what lets CanExecute pass a castle
// attack.
bool CGundanAttackCommand::HasCastleTarget() const { return IsTargetCastleValid() && !m_startedNext; }

void CGundanAttackCommand::OnActivate()
{
    CGundanCommand::OnActivate();
    if (!IsValidGundanUnit(m_gundan))
        return;
    if (IsValidGundanUnit(m_targetCorps))
        m_gundan->SetMembersGundanTarget(m_targetCorps);
    else if (IsValidShiro(m_targetCastle))
        m_gundan->SetMembersCastleTarget(m_targetCastle);
}

// A valid target corps decides alone and the castle is not looked at. If that corps no longer
// exists, the castle tests follow, and without a castle the order fails as having no valid target.
bool CGundanAttackCommand::CheckSubject()
{
    if (!CGundanCommand::CheckSubject())
        return false;
    if (IsValidGundanUnit(m_targetCorps)) {
        if (ToUnitHandle(m_gundan)->IsFriendlyUnit(ToUnitHandle(m_targetCorps))) {
            SetFailureCode(3058);
            return false;
        }
        const CBushouHandle head = GetDaimyoGeneral();
        // A house whose head has the Ikko bloodline may not attack Ikko rebels. The uprising's own
        // command keeps the same rule the other way round.
        if (m_targetCorps->IsIkkoRebel() && IsValidBushou(head) && head->GetBloodline() == IkkoBloodline) {
            SetFailureCode(3054);
            return false;
        }
        return true;
    }
    if (!IsValidShiro(m_targetCastle)) {
        SetFailureText("對象無效");
        return false;
    }
    if (m_targetCastle->IsEmpty()) {
        SetFailureCode(3053);
        return false;
    }
    if (ToUnitHandle(m_gundan)->IsFriendlyShiro(m_targetCastle)) {
        SetFailureCode(3058);
        return false;
    }
    return true;
}

// A corps that is ready at once skips the base class's begin and is marked, so it may fight a
// castle in this same order.
void CGundanAttackCommand::OnBegin()
{
    if (IsReady()) {
        m_startedNext = 1;
        return;
    }
    CGundanCommand::OnBegin();
}

bool CGundanAttackCommand::CanExecute()
{
    if (!CGundanCommand::CanExecute())
        return false;
    if (HasCastleTarget()) {
        // The order is made again next turn and fights from where it stands.
        RefreshCorps();
        return false;
    }
    return true;
}

// Called repeatedly, one state at a time: start, punishment if it strikes, battle, then 0 and 2 on
// the way back to the parent.
void CGundanAttackCommand::Execute()
{
    switch (m_ownState) {
    case StateStart:
        if (IsHeavenPunished()) {
            PlayHeavenScene();
            m_ownState = StatePunishment;
            return;
        }
        m_ownState = StateBattle;
        [[fallthrough]];
    case StateBattle:
        // Set before the battle starts, so the next call moves on to the end and does not start a
        // second battle.
        m_ownState = 0;
        CWarStartProcess::StartAttack(this, m_gundan, IsTargetCastleValid() ? NullGundanUnitHandle : m_targetCorps,
                                      IsTargetCastleValid() ? m_targetCastle : NullShiroHandle);
        return;
    case StatePunishment:
        // Stays here until OnNotify clears the flag. If no effect was started the flag is 0
        // already and the halving follows at once.
        if (m_waitingEffect)
            return;
        HalveSoldiers();
        m_ownState = StateBattle;
        return;
    case 0:
    case 1: m_ownState = 2; return;
    case 2: SwitchTo(GetParent(), false); return;
    default: m_ownState = StateStart; return;
    }
}

void CGundanAttackCommand::OnNotify(int32_t code, int32_t a, int32_t b)
{
    // The notice is used up only while a wait is on; otherwise it goes to the base class like the
    // rest.
    if (code == kAttackNotifyEffectEnd && m_waitingEffect) {
        m_waitingEffect = 0;
        return;
    }
    CGundanCommand::OnNotify(code, a, b);
}

bool CGundanAttackCommand::IsHeavenPunished()
{
    if (!IsValidGundanUnit(m_targetCorps))
        return false;
    const CBushouHandle defender = m_targetCorps->GetCommander();
    // This also rejects an invalid commander, so the soldier counts below can be read without
    // another test.
    if (!HoldsTreasure(defender, HeavenTreasure))
        return false;
    const int r = MulDivInt(defender->GetSoldiers(), 100, defender->GetMaxSoldiers());
    if (r > 89)
        return false;
    // The fuller the defender's ranks, the less likely the punishment. At 70 percent strength the
    // roll is for 20, so it strikes in 80 of 100 cases; at 89 percent in 61. From 50 percent down
    // the chance to escape is 0.
    return !PercentChance(r - 50 > 0 ? r - 50 : 0);
}

void CGundanAttackCommand::PlayHeavenScene()
{
    const CBushouHandle defender = IsValidGundanUnit(m_targetCorps) ? m_targetCorps->GetCommander() : CBushouHandle();
    if (IsValidBushou(defender))
        ShowBushouMessage(defender, "天譴！", 58);
    m_waitingEffect = 0;
    if (IsValidGundanUnit(m_gundan)) {
        const CMapPoint at = m_gundan->GetPosition();
        // The flag follows whether the effect really started, since waiting for the end of one
        // that did not would hold up Execute.
        m_waitingEffect = GetUiSink().PlayStrikeEffect(at.x, at.y) ? 1 : 0;
    }
}

void CGundanAttackCommand::HalveSoldiers()
{
    if (!IsValidGundanUnit(m_gundan))
        return;
    CBushouList members;
    m_gundan->GetMembers(members);
    for (POSITION pos = members.GetHeadPosition(); pos;) {
        CBushouHandle g = members.GetNext(pos);
        // Rounds up, so 5 becomes 3 and 1 stays 1: a general with soldiers left is not emptied.
        if (IsValidBushou(g))
            g->SetSoldiers((g->GetSoldiers() + 1) / 2);
    }
}

// --- the uprising's attack --------------------------------------------------------

CGundanCastleAttackCommand::CGundanCastleAttackCommand(CProcess* parent, CGundanUnitHandle corps, CShiroHandle castle)
    : CGundanCommand(parent, 1, corps), m_ownState(1000), m_castle(castle)
{
    // The owner is noted once, when the command is made; the later checks and the choice of
    // defender use this house and do not ask the castle again.
    if (IsValidShiro(castle))
        m_defendingHouse = castle->GetOwner();
}

CGundanCastleAttackCommand::~CGundanCastleAttackCommand() = default;

void CGundanCastleAttackCommand::OnActivate()
{
    CGundanCommand::OnActivate();
    if (IsValidGundanUnit(m_gundan) && IsValidShiro(m_castle))
        m_gundan->SetMembersCastleTarget(m_castle);
}

bool CGundanCastleAttackCommand::CheckSubject()
{
    if (!CGundanCommand::CheckSubject())
        return false;
    if (!m_gundan->IsIkkoRebel() || !IsValidShiro(m_castle) || m_castle->IsEmpty() || m_castle->HasIndependentLord())
        return false;
    if (!IsValidDaimyou(m_defendingHouse))
        return false;
    const CBushouHandle head = m_defendingHouse->GetGeneral();
    return !(IsValidBushou(head) && head->GetBloodline() == CGundanAttackCommand::IkkoBloodline);
}

bool CGundanCastleAttackCommand::CanStart()
{
    if (!CGundanCommand::CanStart())
        return false;
    // Must be set before OnBegin, IsReady and Execute, which all choose between corps and castle
    // by it.
    m_defender = PickDefender();
    return true;
}

// Takes the first corps of the defending house within the rebels' reach, without comparing
// strengths. Null means that none is there and the castle itself is the goal.
CGundanUnitHandle CGundanCastleAttackCommand::PickDefender() const
{
    if (!IsValidGundanUnit(m_gundan) || !IsValidDaimyou(m_defendingHouse))
        return NullGundanUnitHandle;
    CGundanUnitListEx houseCorps;
    houseCorps.SelectOfDaimyou(m_defendingHouse, nullptr);
    CGundanUnitListEx reachable;
    reachable.SelectInReachOfGundanUnit(m_gundan, -1, &houseCorps, nullptr);
    for (POSITION pos = reachable.GetHeadPosition(); pos;) {
        CGundanUnitHandle c = reachable.GetNext(pos);
        if (IsValidGundanUnit(c) && !c.IsEqual(m_gundan))
            return c;
    }
    return NullGundanUnitHandle;
}

void CGundanCastleAttackCommand::OnBegin()
{
    if (IsValidGundanUnit(m_gundan) && IsValidGundanUnit(m_defender)) {
        // The members aim at the defender only during the base class's begin. Afterwards the
        // castle is put back, so the stored order remains an attack on the castle.
        m_gundan->SetMembersGundanTarget(m_defender);
        CGundanCommand::OnBegin();
        m_gundan->SetMembersCastleTarget(m_castle);
        return;
    }
    CGundanCommand::OnBegin();
}

bool CGundanCastleAttackCommand::IsReady()
{
    if (!IsValidGundanUnit(m_gundan))
        return false;
    const CMapPoint point = IsValidGundanUnit(m_defender) ? ToUnitHandle(m_defender)->GetPosition()
                            : IsValidShiro(m_castle)      ? m_castle->GetPosition()
                                                          : CMapPoint(-1, -1);
    // Exactly one step away: the corps must stand beside the defender, or beside the castle if
    // there is no defender.
    return GetStepDistance(m_gundan->GetPosition(), point) == 1;
}

void CGundanCastleAttackCommand::Execute()
{
    switch (m_ownState) {
    case 1000:
    case 1001:
        m_ownState = 0;
        // A battle needs a defending corps. Without one the command goes through its closing
        // states and returns to the parent.
        if (IsValidGundanUnit(m_defender))
            CWarStartProcess::StartAttack(this, m_gundan, m_defender, NullShiroHandle);
        return;
    case 0:
    case 1: m_ownState = 2; return;
    case 2: SwitchTo(GetParent(), false); return;
    default: m_ownState = 1000; return;
    }
}

void CGundanCastleAttackCommand::OnExecuted() { RefreshCorps(); }
