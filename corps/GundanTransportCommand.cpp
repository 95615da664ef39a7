/*
 * Delivers a corps' goods to a castle and dissolves the corps. OnActivate stores the target with
 * the members, where the constructor without a castle finds it again. CheckSubject refuses
 * unsuitable targets and IsReady waits until the corps stands close enough. Execute then moves the
 * load, awards merit through GetDeliveryMerit and sends the generals home, clearing the corps
 * handle last because the corps is gone by then.
 */
#include "corps/GundanTransportCommand.h"

#include "corps/GundanCommand.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "runtime/Arithmetic.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {
CUnitHandle U(CGundanUnitHandle corps) { return ToUnitHandle(corps); }
int Bound(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

CGundanTransportCommand::CGundanTransportCommand(CProcess* parent, CGundanUnitHandle corps, CShiroHandle castle)
    : CGundanCommand(parent, 3, corps), m_castle(castle)
{
}

CGundanTransportCommand::CGundanTransportCommand(CProcess* parent, CGundanUnitHandle corps)
    : CGundanCommand(parent, 3, corps)
{
    if (IsValidGundanUnit(corps))
        m_castle = corps->GetTargetCastle();
}

CGundanTransportCommand::CGundanTransportCommand(CProcess* parent, const CUnitSetup& setup, CShiroHandle castle)
    : CGundanCommand(parent, 3, setup), m_castle(castle)
{
}

CGundanTransportCommand::CGundanTransportCommand(CProcess* parent, const CGundanGoods& goods, CBushouHandle general,
                                                 CShiroHandle castle)
    : CGundanCommand(parent, 3, goods, general), m_castle(castle)
{
}

CGundanTransportCommand::~CGundanTransportCommand() = default;

void CGundanTransportCommand::OnActivate()
{
    CGundanCommand::OnActivate();
    if (IsValidGundanUnit(m_gundan))
        m_gundan->SetMembersCastleTarget(m_castle);
}

bool CGundanTransportCommand::CheckSubject()
{
    if (!CGundanCommand::CheckSubject())
        return false;
    if (!IsValidShiro(m_castle)) {
        SetFailureText("輸送目標無效。");
        return false;
    }
    if (m_castle.IsEqual(GetShiro())) {
        SetFailureText("不能輸送至所屬城。");
        return false;
    }
    const CDaimyouHandle house = GetDaimyou();
    // A commander without a valid house fails with the same code as a foreign castle.
    if (!IsValidDaimyou(house) || house->IsForeignCastle(m_castle)) {
        SetFailureCode(3056);
        return false;
    }
    return true;
}

bool CGundanTransportCommand::IsReady()
{
    return IsValidGundanUnit(m_gundan) && GetStepDistance(m_gundan->GetPosition(), m_gundan->GetTarget()) < 2;
}

// Weighs the goods, takes the square root over 40, and mixes it with a third of the distance from
// home, which counts four times as much. 10000 gold and 1000 rations weigh 13000, root 114, so 2;
// over a distance of 30 that gives (2 + 40 + 10) / 11 = 4. A weight below 1600 or a distance below
// 3 earns nothing.
int CGundanTransportCommand::GetDeliveryMerit(int gold, int rations, int horses, int guns, int soldiers) const
{
    int a = gold + 3 * soldiers + 3 * rations + 10 * horses + 20 * guns;
    if (a <= 0)
        return 0;
    a = static_cast<int>(IntSqrt(static_cast<uint32_t>(a))) / 40;
    if (a <= 0)
        return 0;
    CShiroHandle home = GetShiro();
    if (!IsValidShiro(home) || !IsValidShiro(m_castle))
        return 0;
    int d = home->GetPosition().Distance(m_castle->GetPosition()) / 3;
    if (d <= 0)
        return 0;
    d = Bound(d, 1, 30);
    a = Bound(a, 1, 30);
    return (a + 4 * d + 10) / 11;
}

void CGundanTransportCommand::Execute()
{
    if (!IsValidGundanUnit(m_gundan) || !IsValidShiro(m_castle)) {
        SwitchTo(GetParent(), false);
        return;
    }
    CUnitHandle u = U(m_gundan);
    // Home is the commander's castle; one his house has lost sends the
    // generals to the house's nearest castle. With none left the corps keeps
    // its load rather than vanish with it.
    CShiroHandle home = u->GetShiro();
    if (!IsValidShiro(home)) {
        CBushouHandle commander = GetCommander();
        home = IsValidBushou(commander) ? commander->FindNearestCastleOfHouse(GetHouseOfGeneral(commander))
                                        : NullShiroHandle;
        if (!IsValidShiro(home)) {
            SwitchTo(GetParent(), false);
            return;
        }
        u->AssignCastle(home);
    }
    CShiro& to = *m_castle.Get();
    // The stocks are noted before the additions, so merit rests on what the castle's stores rose
    // by, not on what the corps carried. Porters count among the soldiers.
    const int gold = to.GetGold(), rations = to.GetRations(), horses = to.GetHorses(), guns = to.GetGuns(),
              soldiers = to.GetSoldiers();
    to.AddGold(u->GetGold());
    to.AddRations(u->GetRations());
    to.AddHorses(u->GetHorses());
    to.AddGuns(u->GetGuns());
    to.AddSoldiers(u->GetPorters(), 0);
    const int merit = GetDeliveryMerit(to.GetGold() - gold, to.GetRations() - rations, to.GetHorses() - horses,
                                       to.GetGuns() - guns, to.GetSoldiers() - soldiers);
    if (merit > 0)
        AwardMerit(merit, 0);
    // Cleared only after the handover has read the load; otherwise the same goods would still be
    // with the corps as it goes home.
    u->SetGold(0);
    u->SetRations(0);
    u->SetHorses(0);
    u->SetGuns(0);
    u->SetPorters(0);
    // The map unit is removed while the corps still stands, as its id is read from the record.
    GetUiSink().RemoveMapUnit(u->GetId());
    u->ReturnToCastle(home);
    m_gundan = NullGundanUnitHandle;
    SwitchTo(GetParent(), false);
}
