/*
 * Works out how a unit shakes off confusion or provocation, and stores the order a unit has been
 * given. Recover rolls against a chance built from morale, intelligence, aptitude and the
 * commander's nearness, then announces the end and clears the mark over the drawn unit. The order
 * setters wipe the old details first, so an order holds only the fields its type uses.
 */
#include "battle/model/WarButaiStatus.h"

#include "battle/model/WarButai.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarCurrent.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarStateMachine.h"
#include "battle/model/WarViewManager.h"
#include "messages/MessageManager.h"
#include "runtime/Arithmetic.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {
const uint32_t kConfusionEnded = 6000;
const uint32_t kProvocationEnded = 6001;

int Clamp99(int v) { return ClampInt(v, 0, 99); }

// Whole-number division: a command of 90 gives 11, and an army without a commander gives 0.
int CommanderBonus(const CWarGundan& army)
{
    const CWarButai* c = army.GetShushou();
    return c ? c->GetCommand() / 8 : 0;
}
} // namespace

int CWarButaiStatus::GetAptitudeFor(const CWarButai& unit)
{
    const CBushouHandle g = unit.GetBushou();
    if (!IsValidBushou(g))
        return 0;
    switch (unit.GetKind()) {
    case 3: return g->GetAptitude(1);
    case 4: {
        const int gun = g->GetAptitude(2);
        const int cavalry = g->GetAptitude(1);
        // A mounted gun unit recovers by the better of its two aptitudes, whereas
        // CWarButaiKind::GetAptitudeType picks the lower.
        return gun > cavalry ? gun : cavalry;
    }
    case 5: return g->GetAptitude(2);
    case 6:
    case 7:
    case 8: return g->GetAptitude(3);
    default: return g->GetAptitude(0);
    }
}

int CWarButaiStatus::GetRecoveryChance(const CWarButai& unit)
{
    // Division comes before doubling. Morale 80, intelligence 74 and aptitude 3 give 20 + 74 / 5 *
    // 2 = 20 + 28 = 48. The aptitude must stay below 8 to keep the divisor positive.
    int chance = Clamp99(unit.GetMorale() / 4 + unit.GetIntelligence() / (8 - GetAptitudeFor(unit)) * 2);
    const CWarGundan* army = unit.GetOwnGundan();
    if (!army)
        return chance;
    const CPoint cell = unit.GetCell();
    if (army->IsInShushouArea(cell))
        chance = Clamp99(chance + CommanderBonus(*army));
    const CWarMap* map = CWarMap::Get();
    // This adds to the area bonus above: with a command of 90, a unit at 48 rises to 59 and then
    // 70 if both apply. The cell is checked before its terrain is read.
    if (army->HasCastle() && map && map->IsValidCell(cell) && CWarLand::IsCastleKind(map->GetTerrain(cell.x, cell.y)))
        chance = Clamp99(chance + CommanderBonus(*army));
    return chance;
}

bool CWarButaiStatus::Recover(CWarStateMachine* sm, CWarButai& unit)
{
    // A normal unit counts as recovered without a roll or a message.
    if (m_status == kButaiNormal)
        return true;
    if (!PercentChance(GetRecoveryChance(unit)))
        return false;
    // The old status is kept because it decides which message is shown.
    const int was = Take();
    if (sm) {
        const uint32_t id = was == kButaiConfused ? kConfusionEnded : kProvocationEnded;
        const char* text = GetMessageText(id, 1, unit.GetBushou());
        sm->ShowText(text ? text : "", 58);
    }
    if (CWarViewButai* drawn = unit.GetViewButai()) {
        CWarBattleViewBatch batch(CurrentWarView());
        drawn->HideOverheadMark();
    }
    return true;
}

bool CWarButaiOrder::Set(int type, CWarButai* target, CPoint cell)
{
    m_value = 0;
    m_jinkei = 0;
    m_type = type;
    m_target = nullptr;
    m_cell = CPoint(-1, -1);
    // Types 8, 27 and 28 are not accepted here, since they carry a number and go through SetValue.
    switch (type) {
    case 0:
    case 3:
    case 5:
    case 13:
    case 14:
    case 15:
    case 29:
    case 31: return true;
    case 1:
    case 2:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 16:
    case 25: m_target = target; return true;
    case 4:
        m_target = target;
        m_cell = cell;
        return true;
    case 30: m_cell = cell; return true;
    default: break;
    }
    // These eight types are stored under the single type kOrderJinkei, with the offset from it in
    // m_jinkei telling them apart.
    if (type >= 17 && type <= 24) {
        m_type = kOrderJinkei;
        m_jinkei = type - kOrderJinkei;
        return true;
    }
    m_type = kOrderNone;
    m_target = target;
    return false;
}

bool CWarButaiOrder::SetValue(int type, int value)
{
    m_target = nullptr;
    m_cell = CPoint(-1, -1);
    m_jinkei = 0;
    if (type == 8 || type == 27 || type == 28) {
        m_type = type;
        m_value = value;
        return true;
    }
    // A refused type still replaces the earlier order, leaving the unit with none.
    m_type = kOrderNone;
    m_value = 0;
    return false;
}

void CWarButaiOrder::Clear()
{
    m_type = kOrderNone;
    m_target = nullptr;
    m_cell = CPoint(-1, -1);
}
