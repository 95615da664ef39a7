/*
 * Turns the targets at a picked cell into corps orders and holds the state of the player's choice
 * among them. UpdateOrders builds a throwaway command for each order type through MakeGundanOrder
 * and records in m_enabled whether it passed; IsEnabled and Choose read those flags, so it has to
 * run before them. RunGundanCommandDialog follows that order, hands the choice to the registered
 * window function and checks the answer against the same flags. The Format methods only read the
 * records to make display texts.
 */
#include "corps/GundanOrderChoice.h"

#include "commands/OrderCodes.h"
#include "corps/GundanDestroyCommand.h"
#include "corps/GundanMoveCommand.h"
#include "corps/GundanTransportCommand.h"
#include "corps/PlayerGundanCommands.h"
#include "map/MapCell.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "records/Shiro.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"
#include "world/World.h"

#include <new>

namespace {
GundanCommandDialogRunner g_commandRunner = nullptr;

// The attack is built by the order family that registers it.
CCommand* MakeGundanAttack(CProcess* parent, CGundanUnitHandle corps, const CGundanOrderTargets& t, bool castle)
{
    COrderRequest r;
    r.phase = parent;
    r.code = ORDER_ATTACK;
    r.corps = corps;
    r.unit = ToUnitHandle(corps);
    r.general = corps->GetCommander();
    r.variant = ORDER_VARIANT_TARGETS;
    // One target field is filled, the other keeps its default. BuildGundanAttackCommand takes the
    // castle when it is valid and otherwise falls back to the corps.
    if (castle)
        r.targetCastle = t.castle;
    else
        r.targetCorps = t.corps;
    // Goes through the builder registered for ORDER_ATTACK under the pre-turn unit factory, so
    // RegisterGundanOrderFamilies has to run before attacks can be built here.
    return BuildOrderCommand(ORDER_FACTORY_PRE_TURN_UNIT, r);
}
}  // namespace

// The position in this table is also the index into m_enabled: ORDER_PURSUE stands at 5, so its
// flag is m_enabled[5].
const int CGundanOrderChoice::kOrderTypes[kOrderCount] = {ORDER_ATTACK,    ORDER_ORGANIZE, ORDER_SPLIT,
                                                          ORDER_TRANSPORT, ORDER_MOVE,     ORDER_PURSUE};

// Callers must test for null, which also comes back when the nothrow allocation fails. Apart from
// attack and move, targets are passed on unchecked and left to the command's subject check;
// CGundanOrganizeCommand::CheckSubject, for instance, refuses an invalid partner.
CCommand* MakeGundanOrder(int type, CProcess* parent, CGundanUnitHandle corps, const CGundanOrderTargets& t)
{
    if (!IsValidGundanUnit(corps))
        return nullptr;
    switch (type) {
    case ORDER_ATTACK:
        if (IsValidShiro(t.castle))
            return MakeGundanAttack(parent, corps, t, true);
        // Destruction has no entry in kOrderTypes; the player reaches it through ORDER_ATTACK on a
        // building site.
        if (IsValidNaiseiUnit(t.naisei))
            return new (std::nothrow) CGundanDestroyCommand(parent, corps, t.naisei);
        if (IsValidGundanUnit(t.corps))
            return MakeGundanAttack(parent, corps, t, false);
        return nullptr;
    case ORDER_ORGANIZE:
        return new (std::nothrow) CPlayerGundanOrganizeCommand(parent, corps, t.corps);
    case ORDER_SPLIT:
        return new (std::nothrow) CPlayerGundanSplitCommand(parent, corps, t.point);
    case ORDER_TRANSPORT:
        return new (std::nothrow) CGundanTransportCommand(parent, corps, t.castle);
    case ORDER_PURSUE:
        return new (std::nothrow) CGundanPursueCommand(parent, corps, t.corps);
    case ORDER_MOVE:
        if (IsValidShiro(t.castle))
            return new (std::nothrow) CGundanMoveCommand(parent, corps, t.castle);
        return new (std::nothrow) CGundanMoveCommand(parent, corps, t.point);
    default:
        return nullptr;
    }
}

CGundanOrderChoice::CGundanOrderChoice(CGundanUnitHandle corps, const CGundanOrderTargets& targets)
    : m_corps(corps), m_targets(targets)
{
}

bool CGundanOrderChoice::UpdateOrders()
{
    bool any = false;
    for (int i = 0; i < kOrderCount; ++i) {
        // The trial has no parent and lives for this one pass. A failed build gives null, which
        // leaves the order disabled and is harmless to delete.
        CCommand* trial = MakeGundanOrder(kOrderTypes[i], nullptr, m_corps, m_targets);
        m_enabled[i] = trial && trial->ResetAndCheckSubject();
        delete trial;
        any = any || m_enabled[i];
    }
    return any;
}

// A type outside the table counts as disabled, and so does the 0 a window returns for no choice.
bool CGundanOrderChoice::IsEnabled(int type) const
{
    for (int i = 0; i < kOrderCount; ++i)
        if (kOrderTypes[i] == type)
            return m_enabled[i];
    return false;
}

// A refused type leaves the earlier m_type in place.
bool CGundanOrderChoice::Choose(int type)
{
    if (!IsEnabled(type))
        return false;
    m_type = type;
    return true;
}

CMapPoint CGundanOrderChoice::GetTargetPosition() const
{
    if (IsValidShiro(m_targets.castle))
        return m_targets.castle->GetPosition();
    if (IsValidGundanUnit(m_targets.corps))
        return m_targets.corps->GetPosition();
    if (IsValidNaiseiUnit(m_targets.naisei))
        return ToUnitHandle(m_targets.naisei)->GetPosition();
    return m_targets.point;
}

bool CGundanOrderChoice::FormatTargetText(CString& text) const
{
    text.Empty();
    if (IsValidShiro(m_targets.castle)) {
        const CCountryHandle province = m_targets.castle->GetCountry();
        // An invalid province leaves the first part empty, so the text then starts with the space.
        text.Format("%s %s", IsValidCountry(province) ? province->GetName() : "", m_targets.castle->GetFullName());
    } else if (IsValidGundanUnit(m_targets.corps)) {
        CUnitHandle u = ToUnitHandle(m_targets.corps);
        const CDaimyouHandle house = u->GetDaimyou();
        const CBushouHandle lead = u->GetCommander();
        CString owner;
        // The clan name goes before the commander's status; with neither valid the owner part
        // stays empty and the kind name leads.
        if (IsValidDaimyou(house))
            owner = house->GetClanName();  // already "…家"
        else if (IsValidBushou(lead))
            owner = lead->GetStatusName();
        text.Format("%s%s %s", static_cast<const char*>(owner), u->GetKindName(),
                    IsValidBushou(lead) ? lead->GetFullName() : "");
    } else if (IsValidNaiseiUnit(m_targets.naisei)) {
        const CBushouHandle lead = ToUnitHandle(m_targets.naisei)->GetCommander();
        text.Format("%s是正在建築的城。", IsValidBushou(lead) ? lead->GetFullName() : "");
    } else if (m_targets.point.IsValid()) {
        // Named from the nearest castle of its province, as a messenger would.
        const CShiroHandle nearest = FindNearestCastleInProvince(m_targets.point);
        CMapCellHandle cell(m_targets.point);
        if (IsValidShiro(nearest)) {
            // GetAxisSteps fills a and b with the steps from the castle to the point, which
            // FormatCompassOffset words as a direction. Without a castle the cell's own name
            // serves, and without that the text stays empty and the method returns false.
            int a = 0, b = 0;
            nearest->GetPosition().GetAxisSteps(m_targets.point, a, b);
            CString offset;
            FormatCompassOffset(a, b, offset);
            text.Format("%s的%s", static_cast<const char*>(nearest->GetFullName()), static_cast<const char*>(offset));
        } else if (IsValidMapCell(cell) && cell->GetName()) {
            text.Format("%s", cell->GetName());
        }
    }
    return !text.IsEmpty();
}

void CGundanOrderChoice::FormatOrderText(CString& text) const
{
    text.Empty();
    // Reads the order the corps already carries, not the type stored by Choose.
    if (IsValidGundanUnit(m_corps))
        CGundanCommand::GetProgressText(text, ToUnitHandle(m_corps)->GetOrderCode());
}

void CGundanOrderChoice::FormatOrderTarget(CString& text) const
{
    text.Empty();
    // Order code 0 means the corps has no order, hence no target to name.
    if (!IsValidGundanUnit(m_corps) || ToUnitHandle(m_corps)->GetOrderCode() == 0)
        return;
    const CBushouHandle lead = m_corps->GetCommander();
    if (IsValidBushou(lead))
        text = lead->GetAttrText(92);
}

GundanCommandDialogRunner RegisterGundanCommandDialog(GundanCommandDialogRunner runner)
{
    // The previous runner is handed back so that a caller can restore it later.
    GundanCommandDialogRunner previous = g_commandRunner;
    g_commandRunner = runner;
    return previous;
}

int RunGundanCommandDialog(CGundanOrderChoice& choice)
{
    // Tested before the runner, so the message appears even when no window is registered.
    if (!choice.UpdateOrders()) {
        ShowGameMessageText(GetMessageText(1268, 0), 58);
        return 0;
    }
    if (!g_commandRunner)
        return 0;
    const int type = g_commandRunner(choice);
    // The window's answer is checked again, so a disabled or unknown type ends as 0.
    return choice.IsEnabled(type) ? type : 0;
}
