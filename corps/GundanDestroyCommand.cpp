/*
 * Resolves a corps' attempt to wreck another house's castle-building site with a single percentage
 * roll. Activation writes the target into the corps' members, and a command built later from the
 * corps alone reads it back from them. CheckSubject turns down a target that is gone, not at work
 * on its site, or friendly. Execute then rolls GetSuccessChance, hands out merit, and either
 * clears the builders away or resets their work; both outcomes hand control back to the parent
 * process.
 */
#include "corps/GundanDestroyCommand.h"
#include "domestic/NaiseiWorkCommand.h"

#include "map/KensetsuWork.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "records/UnitList.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"

namespace {
CUnitHandle U(CGundanUnitHandle corps) { return ToUnitHandle(corps); }
CUnitHandle U(CNaiseiUnitHandle unit) { return ToUnitHandle(unit); }
}  // namespace

CGundanDestroyCommand::CGundanDestroyCommand(CProcess* parent, CGundanUnitHandle corps, CNaiseiUnitHandle target)
    : CGundanCommand(parent, 6, corps), m_target(target)
{
}

CGundanDestroyCommand::CGundanDestroyCommand(CProcess* parent, CGundanUnitHandle corps)
    : CGundanCommand(parent, 6, corps)
{
    if (IsValidGundanUnit(corps)) {
        CNaiseiUnitHandle t = corps->GetTargetNaisei();
        if (IsValidNaiseiUnit(t))
            m_target = t;
    }
}

CGundanDestroyCommand::~CGundanDestroyCommand() = default;

void CGundanDestroyCommand::OnActivate()
{
    CGundanCommand::OnActivate();
    if (IsValidGundanUnit(m_gundan) && IsValidNaiseiUnit(m_target))
        m_gundan->SetMembersNaiseiTarget(m_target);
}

int CGundanDestroyCommand::GetSuccessChance()
{
    if (!IsValidNaiseiUnit(m_target) || !IsValidGundanUnit(m_gundan))
        return 0;
    CBushouHandle builder = U(m_target)->GetCommander();
    if (!IsValidBushou(builder))
        return 0;
    // Integer divisions throughout: 900 soldiers against intelligence 80 and command 70 give 90 -
    // 50 = 40, while 300 soldiers give 30 - 50 = -20, which the clamp lifts to 5.
    const int c = m_gundan->GetSoldiers() / 10 - (builder->GetIntelligence() + builder->GetCommand()) / 3;
    return c < 5 ? 5 : (c > 95 ? 95 : c);
}

bool CGundanDestroyCommand::CheckSubject()
{
    if (!CGundanCommand::CheckSubject())
        return false;
    if (!IsValidNaiseiUnit(m_target)) {
        SetFailureText("對象無效");
        return false;
    }
    CUnitHandle t = U(m_target);
    if (t->GetOrderCode() != 14 || !t->IsAtWorkSite()) {
        SetFailureText("不是正在築城的地形");
        return false;
    }
    if (U(m_gundan)->IsFriendlyUnit(t)) {
        SetFailureText("不能破壞我方的築城工程。");
        return false;
    }
    return true;
}

// Reads the site's id through m_target, so it has to run while that handle is still valid. This
// corps itself is skipped, and its own stored order is not touched here.
void CGundanDestroyCommand::ReleaseFollowers()
{
    const int id = U(m_target)->GetId();
    CGundanUnitList all;
    all.CollectAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CGundanUnitHandle other = all.GetNext(pos);
        if (!IsValidGundanUnit(other) || other.IsEqual(m_gundan) || !U(other)->HasTarget())
            continue;
        CNaiseiUnitHandle aim = other->GetTargetNaisei();
        if (!IsValidNaiseiUnit(aim) || U(aim)->GetId() != id)
            continue;
        other->SetMembersOrder(0);
        if (other->IsPlayerUnit())
            ShowBushouMessage(GetCommander(), GetMessageText(3050, 0), 58);
    }
}

void CGundanDestroyCommand::Execute()
{
    if (!IsValidGundanUnit(m_gundan) || !IsValidNaiseiUnit(m_target)) {
        SwitchTo(GetParent(), false);
        return;
    }
    // Rolled before the messages, because the builder's answer (3039 or 3040) already depends on
    // the outcome.
    const bool success = PercentChance(GetSuccessChance());
    CUnitHandle t = U(m_target);
    CBushouHandle commander = GetCommander();
    CBushouHandle builder = t->GetCommander();
    if (m_gundan->IsPlayerUnit() || t->IsPlayerUnit()) {
        ShowBushouMessage(commander, GetMessageText(3038, 2, commander, builder), 58);
        ShowBushouMessage(builder, GetMessageText(success ? 3039 : 3040, 2, builder, commander), 58);
    }
    if (success) {
        AwardMerit(2, 1);
        t->SetMembersOrder(0);
        // Has to come before m_target is set to null below, since the other corps are matched by
        // the id of this target.
        ReleaseFollowers();
        // The builders go home; with their castle gone, to the nearest of
        // their house, and with none left they stay where they are.
        CShiroHandle home = IsValidBushou(builder) ? builder->GetCastle() : NullShiroHandle;
        if (!IsValidShiro(home) && IsValidBushou(builder)) {
            home = builder->FindNearestCastleOfHouse(GetHouseOfGeneral(builder));
            if (IsValidShiro(home))
                t->AssignCastle(home);
        }
        if (IsValidShiro(home)) {
            GetUiSink().RemoveMapUnit(t->GetId());
            t->ReturnToCastle(home);
        }
        m_target = NullNaiseiUnitHandle;
        GetUiSink().RequestRedraw(0);
    } else {
        // A failed attempt still earns the commander 1 merit, the members none. The builders keep
        // their site, so other corps bound for it keep their orders too.
        AwardMerit(1, 0);
        ResetCastleConstruction(m_target);
    }
    SwitchTo(GetParent(), false);
}
