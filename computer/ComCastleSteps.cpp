/*
 * Carries out what a computer-run or delegated castle does in its turn: trading, recruiting and
 * absorbing, transport and plots. For the steps that send out orders, CanStart both decides and
 * fills the candidate lists, and PickAndCreate later consumes them, so CanStart has to run before
 * Step. A step passes control to a child order with SwitchTo and finally back to its parent.
 * CDelegatedShiroProcess strings such steps together according to the castle's policy.
 * RegisterComCastleSteps makes the factories known to the rest of the computer's turn.
 */
#include "computer/ComCastleSteps.h"

#include "commands/OrderCodes.h"
#include "commands/RecruitCommand.h"
#include "computer/ComConstructionStep.h"
#include "computer/ComDevelopStep.h"
#include "computer/ComOrders.h"
#include "computer/ComPlayerWalk.h"
#include "computer/ComShiroProcess.h"
#include "computer/ComTroopSteps.h"
#include "corps/GundanTransportCommand.h"
#include "dialogs/CastleDelegation.h"
#include "diplomacy/AssassinateCommand.h"
#include "diplomacy/BouryakuBetrayalCommand.h"
#include "diplomacy/BouryakuRumourCommand.h"
#include "diplomacy/BouryakuRuseCommand.h"
#include "diplomacy/BouryakuSwayCommand.h"
#include "diplomacy/GaikouAbsorbCommand.h"
#include "map/RouteFinder.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "shell/DaimyouWalkProcess.h"
#include "runtime/Random.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <new>

namespace {
// Levels the stores are measured against: what lies above counts as surplus to sell or spend, what
// is missing counts as need.
const CComStock kTradeReserveMain = {5000, 5000, 2000, 2000};
const CComStock kTradeReserveOther = {3000, 3000, 1000, 1000};

int TradeCap(int v) { return v > CShiro::StoreCap ? CShiro::StoreCap : v; }

// One roll below 100 is added to all four figures, but a zero stays zero so that no need or
// surplus is invented. With a roll of 37, 1200 becomes 1237 and 0 stays 0. The lowest reserve is
// 1000, so a surplus raised this way still does not exceed what the castle holds.
void AddTradeRandom(CComStock& s)
{
    const int r = RandomBelow(100);
    int32_t* v[] = {&s.gold, &s.rations, &s.horses, &s.guns};
    for (int32_t* p : v)
        if (*p > 0)
            *p = TradeCap(*p + r);
}

// The gold to raise is the larger of the missing gold and the cost of the missing rations, not
// their sum. Rations are priced per ten and rounded up: 505 rations at 3 cost 152, so with 100
// gold missing the answer is 152.
int TradeGoldWanted(const CComStock& d, int rationPrice)
{
    const int forRations = (d.rations * rationPrice + 9) / 10;
    return forRations > d.gold ? forRations : d.gold;
}

void ReduceTradeGold(int32_t& gold, int by) { gold = gold - by > 0 ? gold - by : 0; }

// ---- absorb and plot pickers --------------------------------------------------

CShiroHandle g_comAbsorbTarget;
// The list callbacks receive only a general and a number, so the target castle reaches them
// through g_comAbsorbTarget. It must be set before each Select that uses them.
int ComAbsorbEnvoyFilter(CBushouHandle g, int32_t) { return GetAbsorbChance(g, g_comAbsorbTarget) >= 20; }
int32_t ComAbsorbEnvoyKey(CBushouHandle g, int32_t) { return GetAbsorbChance(g, g_comAbsorbTarget); }
// The clan head is never sent as an envoy, and politics has to be 50 or more.
int ComAbsorbEnvoyOk(CBushouHandle g, int32_t) { return IsValidBushou(g) && !g->IsDaimyou() && g->GetPolitics() > 49; }
int32_t ComPoliticsKey(CBushouHandle g, int32_t) { return g->GetPolitics(); }

// Starting castle for ComAbsorbTravelKey. BuildAbsorbTargets sets it just before sorting.
CShiroHandle g_comTransportFrom;
int32_t ComAbsorbTravelKey(CShiroHandle c, int32_t)
{
    return CRouteFinder::GetTravelTime(g_comTransportFrom->GetPosition(), c->GetPosition(), GetOrderPace(ORDER_ABSORB));
}
int32_t ComAllRounderKey(CBushouHandle g, int32_t) { return ScoreAllRounder(g, 1); }

// A plotter needs either a ninja or an intelligence of 50 or more; the clan head is left out.
int ComPlotterOk(CBushouHandle g, int32_t)
{
    return IsValidBushou(g) && !g->IsDaimyou() && (g->HasNinja() || g->GetIntelligence() > 49);
}
int32_t ComIntelligenceKey(CBushouHandle g, int32_t) { return g->GetIntelligence(); }

// Used to compare two main castles so that goods do not travel back and forth. With 60000 here and
// 50000 there, a load of 5000 evens them out and may go, while 6000 would leave the receiver
// richer and is refused.
int TransportStockTotal(CShiroHandle c)
{
    CGundanGoods g;
    g.FromShiro(c);
    return g.GetTotal();
}

// As a source, gives what the castle holds above its reserve; otherwise, the room it has left. A
// main castle has room up to 40000 of each good, any other castle only up to its reserve. A main
// castle holding 12000 of a good with a reserve of 5000 can give 7000 or take 28000. An invalid
// castle yields empty goods.
void TransportStock(CShiroHandle c, bool source, CGundanGoods& out)
{
    out = CGundanGoods();
    if (!IsValidShiro(c))
        return;
    CGundanGoods stock;
    stock.FromShiro(c);
    const CGundanGoods mainReserve(5000, 5000, 2000, 2000, 5000);
    const CGundanGoods otherReserve(3000, 3000, 1000, 1000, 3000);
    const CGundanGoods mainCapacity(40000, 40000, 40000, 40000, 40000);
    if (source) {
        out = stock;
        out.Subtract(c->IsMainCastle() ? mainReserve : otherReserve);
    } else {
        out = c->IsMainCastle() ? mainCapacity : otherReserve;
        out.Subtract(stock);
    }
}

int TransportMin(int a, int b) { return a < b ? a : b; }
}  // namespace

// ---- merchant trade -------------------------------------------------------------

bool ComputeTradeNeed(CShiroHandle castle, CComStock& s, CComStock& d)
{
    // Cleared first, so a caller that ignores the false result still gets zeros.
    s = CComStock();
    d = CComStock();
    if (!IsValidShiro(castle))
        return false;
    const CComStock& r = castle->IsMainCastle() ? kTradeReserveMain : kTradeReserveOther;
    const int stock[4] = {castle->GetGold(), castle->GetRations(), castle->GetHorses(), castle->GetGuns()};
    const int reserve[4] = {r.gold, r.rations, r.horses, r.guns};
    int32_t* sv[4] = {&s.gold, &s.rations, &s.horses, &s.guns};
    int32_t* dv[4] = {&d.gold, &d.rations, &d.horses, &d.guns};
    // At most one of the two figures is above zero for a good. Against a reserve of 5000, a stock
    // of 5600 gives a surplus of 600 and no need; a stock of 4200 gives a need of 800 and no
    // surplus.
    for (int i = 0; i < 4; ++i) {
        *sv[i] = stock[i] > reserve[i] ? stock[i] - reserve[i] : 0;
        *dv[i] = reserve[i] > stock[i] ? reserve[i] - stock[i] : 0;
    }
    return true;
}

bool HasTradeNeed(CShiroHandle castle)
{
    CComStock s, d;
    if (!ComputeTradeNeed(castle, s, d))
        return false;
    // Only missing gold or rations count as a reason to trade. Being short of horses or guns alone
    // does not, and there must be a surplus of something to pay with.
    return (d.gold >= 1 || d.rations >= 1) && (s.gold >= 1 || s.rations >= 1 || s.horses >= 1 || s.guns >= 1);
}

// The price is gold per 20 goods. The amount to sell is rounded up to reach the wanted gold and
// the proceeds are rounded down: 100 gold at a price of 7 takes 286 goods and brings 100. With
// only 150 available, all of them go for 52.
bool SellGoods(CComTrade& trade, int available, int goldWanted, int price)
{
    trade = CComTrade();
    // At a price of 0 the goods would go for nothing.
    if (available < 1 || price < 1)
        return false;
    // Reckoned in 64 bits so that neither product overflows. The clamp turns a negative wish into
    // 0, which then reports no trade.
    long long goods = (20LL * goldWanted + price - 1) / price;
    goods = goods < 0 ? 0 : (goods > available ? available : goods);
    trade.goods = static_cast<int32_t>(goods);
    trade.gold = static_cast<int32_t>(goods * price / 20);
    return trade.goods > 0;
}

// The price is gold per 10 goods here, so at the same price buying costs twice what selling
// brings. The cost is rounded up and the goods down: 25 wanted at 7 cost 18 gold and give 25. With
// only 10 gold, 14 are bought.
bool BuyGoods(CComTrade& trade, int goldAvailable, int wanted, int price)
{
    trade = CComTrade();
    // The price check also keeps the division below from dividing by zero.
    if (goldAvailable < 1 || price < 1)
        return false;
    long long gold = (static_cast<long long>(wanted) * price + 9) / 10;
    gold = gold < 0 ? 0 : (gold > goldAvailable ? goldAvailable : gold);
    trade.gold = static_cast<int32_t>(gold);
    trade.goods = static_cast<int32_t>(gold * 10 / price);
    return trade.goods > 0;
}

CComTradeStep::CComTradeStep(CProcess* parent, CShiroHandle castle) : CShiroAICommand(parent, castle) {}

bool CComTradeStep::CanStart()
{
    CShiroHandle castle = GetShiro();
    if (!IsValidShiro(castle)) {
        SetFailureText("城未設定。");
        return false;
    }
    // Need is not tested here. Step weighs each deal by itself, so a balanced castle simply passes
    // through without trading.
    return IsCastleTurn(2, 0) && castle->HasMerchant() && castle->GetGeneralCount() > 0;
}

// Does the whole trade in one call: sales first to cover missing gold and rations, then purchases
// from the gold surplus. Without a valid province there are no prices, and control goes straight
// back to the parent.
void CComTradeStep::Step()
{
    CShiroHandle castle = GetShiro();
    CCountryHandle province = castle->GetCountry();
    if (IsValidCountry(province)) {
        const int rationPrice = province->GetRationPrice();
        const int horsePrice = province->GetHorsePrice();
        const int gunPrice = province->GetGunPrice();
        CComStock s, d;
        ComputeTradeNeed(castle, s, d);
        AddTradeRandom(s);
        AddTradeRandom(d);
        CComTrade t;
        // Rations are sold only to fill up missing gold. Horses and guns, below, are also sold to
        // pay for missing rations.
        if (d.gold > 0 && SellGoods(t, s.rations, d.gold, rationPrice)) {
            castle->SpendRations(t.goods);
            castle->AddGold(t.gold);
            // Lowers the remaining gold need, so the next good is sold for what is still missing
            // and not for the full sum again.
            ReduceTradeGold(d.gold, t.gold);
        }
        if ((d.gold > 0 || d.rations > 0) && SellGoods(t, s.horses, TradeGoldWanted(d, rationPrice), horsePrice)) {
            castle->SpendHorses(t.goods);
            castle->AddGold(t.gold);
            ReduceTradeGold(d.gold, t.gold);
        }
        if ((d.gold > 0 || d.rations > 0) && SellGoods(t, s.guns, TradeGoldWanted(d, rationPrice), gunPrice)) {
            castle->SpendGuns(t.goods);
            castle->AddGold(t.gold);
            ReduceTradeGold(d.gold, t.gold);
        }
        // The sales have changed the stores, so need and surplus are worked out afresh with new
        // rolls. Proceeds can be spent only as far as they lift the gold above its reserve.
        ComputeTradeNeed(castle, s, d);
        AddTradeRandom(s);
        AddTradeRandom(d);
        // Rations come first because each purchase shrinks the gold left for the next; horses
        // follow, then guns.
        if (s.gold > 0 && d.rations > 0 && BuyGoods(t, s.gold, d.rations, rationPrice)) {
            castle->SpendGold(t.gold);
            castle->AddRations(t.goods);
            ReduceTradeGold(s.gold, t.gold);
        }
        // Horses and guns are each bought with a 20 percent chance. A clan head with the matching
        // preference makes it certain; without a valid owner or head the 20 stays.
        int horseChance = 20, gunChance = 20;
        const CDaimyouHandle owner = castle->GetOwner();
        CBushouHandle head = IsValidDaimyou(owner) ? owner->GetGeneral() : NullBushouHandle;
        if (IsValidBushou(head)) {
            if (head->GetCavalryPreference())
                horseChance = 100;
            if (head->GetSpearPreference())
                gunChance = 100;
        }
        // The chance is rolled only once gold and need are established, so a castle that wants no
        // horses uses up no random number here.
        if (s.gold > 0 && d.horses > 0 && PercentChance(horseChance) && BuyGoods(t, s.gold, d.horses, horsePrice)) {
            castle->SpendGold(t.gold);
            castle->AddHorses(t.goods);
            ReduceTradeGold(s.gold, t.gold);
        }
        if (s.gold > 0 && d.guns > 0 && PercentChance(gunChance) && BuyGoods(t, s.gold, d.guns, gunPrice)) {
            castle->SpendGold(t.gold);
            castle->AddGuns(t.goods);
            ReduceTradeGold(s.gold, t.gold);
        }
    }
    SwitchTo(GetParent(), false);
}

// ---- recruitment and absorbing ------------------------------------------------------

CComRecruitStep::CComRecruitStep(CProcess* parent, CShiroHandle castle, int hire, int absorbAttempts)
    : CShiroAICommand(parent, castle), m_ownState(1000), m_hire(hire), m_absorbAttempts(absorbAttempts)
{
}

CComRecruitStep::~CComRecruitStep()
{
    m_envoys.RemoveAll();
    m_targets.RemoveAll();
}

// Fills m_targets and m_envoys for PickAndCreate, except on the short way out for a castle that
// only recruits.
bool CComRecruitStep::CanStart()
{
    if (!CCommand::CanStart() || !IsCastleTurn(1, 0))
        return false;
    if (m_absorbAttempts <= 0 && !m_hire)
        return false;
    CShiroHandle castle = GetShiro();
    // A player never has the computer-policy flag: a delegated castle that
    // only recruits needs neither the flag nor anyone to absorb.
    const bool delegated = castle->IsDelegated() && castle->IsPlayerCastle();
    // The lists may stay empty on this path, because Step calls PickAndCreate only while absorb
    // attempts remain.
    if (delegated && m_absorbAttempts <= 0)
        return true;
    if (!delegated && !castle->GetOwner()->HasComputerPolicyFlag())
        return false;
    // From here on hiring depends on absorbing as well: with no target castle or no suitable envoy
    // the step is refused as a whole.
    if (BuildAbsorbTargets(m_targets) < 1)
        return false;
    CBushouList idle;
    castle->GetIdleGenerals(idle);
    m_envoys.Select(ComAbsorbEnvoyOk, ComPoliticsKey, 0, 1, &idle, 0);
    return !m_envoys.IsEmpty();
}

// Gathers the castles with an independent lord, then narrows them. On the advanced level those
// within a travel time of 2 qualify, sorted by that time. Otherwise they must lie in one of the
// provinces obtained from the owner, and they keep the order of their ids.
int CComRecruitStep::BuildAbsorbTargets(CShiroList& targets) const
{
    targets.RemoveAll();
    CShiroHandle castle = GetShiro();
    const CDaimyouHandle owner = castle->GetOwner();
    CShiroList independent;
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        CShiroHandle c(id);
        if (IsValidShiro(c) && c->HasIndependentLord())
            independent.AddTail(c);
    }
    if (independent.IsEmpty())
        return 0;
    if (IsAdvancedLevel()) {
        const int pace = GetOrderPace(ORDER_ABSORB);
        for (POSITION pos = independent.GetHeadPosition(); pos;) {
            CShiroHandle c = independent.GetNext(pos);
            if (CRouteFinder::GetTravelTime(castle->GetPosition(), c->GetPosition(), pace) <= 2)
                targets.AddTail(c);
        }
        g_comTransportFrom = castle;
        targets.Sort(ComAbsorbTravelKey, 0, 0);
    } else {
        CCountryList provinces;
        owner->GetCountries(provinces, 1);
        for (POSITION pos = independent.GetHeadPosition(); pos;) {
            CShiroHandle c = independent.GetNext(pos);
            if (provinces.FindPosition(c->GetCountry(), nullptr, nullptr))
                targets.AddTail(c);
        }
    }
    return static_cast<int>(targets.GetCount());
}

// Takes the first target for which some envoy has a chance of at least 20. Targets without such an
// envoy are passed over, but an order that fails its Check ends the search instead of moving on to
// the next castle. The caller receives the new order; a failed one is deleted here.
CCommand* CComRecruitStep::PickAndCreate()
{
    for (POSITION pos = m_targets.GetHeadPosition(); pos;) {
        CShiroHandle target = m_targets.GetNext(pos);
        g_comAbsorbTarget = target;
        CBushouCandidateList found;
        found.Select(ComAbsorbEnvoyFilter, ComAbsorbEnvoyKey, 0, 1, &m_envoys, 0);
        if (found.IsEmpty())
            continue;
        CBushouHandle envoy = found.GetHead();
        CCommand* absorb = new (std::nothrow) CGaikouAbsorbCommand(this, envoy, target);
        if (absorb && absorb->Check()) {
            // Both leave the lists, so a further attempt uses another envoy and another castle.
            m_envoys.RemoveHandle(envoy);
            m_targets.RemoveHandle(target);
            return absorb;
        }
        delete absorb;
        return nullptr;
    }
    return nullptr;
}

// A state machine that is entered again after each child order. State 1001 hires, 1002 absorbs, 2
// means done.
void CComRecruitStep::Step()
{
    if (m_ownState < 0)
        m_ownState = 1000;
    switch (m_ownState) {
    case 1000:
        m_ownState = 1001;
        [[fallthrough]];
    case 1001:
        // Moved on before the switch; otherwise the return from recruiting would recruit again.
        m_ownState = 1002;
        if (m_hire) {
            if (CProcess* recruit = new (std::nothrow) CRecruitCommand(this, GetShiro())) {
                SwitchTo(recruit, true);
                break;
            }
        }
        [[fallthrough]];
    case 1002:
        // The state stays at 1002, so each return makes another attempt while any remain. An
        // attempt is counted only when an order came about, and the first failure ends the step.
        if (m_absorbAttempts > 0) {
            if (CCommand* absorb = PickAndCreate()) {
                --m_absorbAttempts;
                SwitchTo(absorb, true);
                break;
            }
        }
        m_ownState = 2;
        SwitchTo(GetParent(), false);
        break;
    default:
        m_ownState = 2;
        SwitchTo(GetParent(), false);
        break;
    }
}

// ---- transport ------------------------------------------------------------------------

CComTransportStep::CComTransportStep(CProcess* parent, CShiroHandle castle, int attempts)
    : CShiroAICommand(parent, castle), m_ownState(1000), m_attempts(attempts)
{
}

CComTransportStep::~CComTransportStep() { m_targets.RemoveAll(); }

// Requires the 500 soldiers that PreparePlan sets aside as escort. A main castle must also have no
// enemy castle near.
bool CComTransportStep::CanStart()
{
    if (!CCommand::CanStart() || !IsCastleTurn(4, 3) || m_attempts <= 0)
        return false;
    CShiroHandle castle = GetShiro();
    if (castle->CountGenerals() <= 0 || castle->GetSoldiers() < 500 || castle->TestCorpsNearWide(0))
        return false;
    if (castle->IsMainCastle() && !castle->TestNoEnemyCastleNear(0))
        return false;
    if (BuildTargets(m_targets) < 1)
        return false;
    if (m_targets.GetCount() > 1)
        m_targets.SortByDistanceFromShiro(castle, 1);
    // A first check with the bare escort against the head of the list. PreparePlan repeats it with
    // the soldiers actually carried.
    return castle->GetRations() >= GetExpeditionRationsBetween(castle, m_targets.GetHead(), 500);
}

// A delegated main castle supplies only its target castle. Any other main castle supplies the
// clan's main castles in neighbouring provinces that still have room. A castle that is not a main
// castle supplies its own main castle.
int CComTransportStep::BuildTargets(CShiroListEx& targets) const
{
    targets.RemoveAll();
    CShiroHandle castle = GetShiro();
    const CDaimyouHandle owner = castle->GetOwner();
    if (castle->IsMainCastle() && castle->IsDelegated()) {
        CShiroHandle t = castle->GetTargetCastle();
        if (IsValidShiro(t))
            targets.AddTail(t);
    } else if (castle->IsMainCastle()) {
        CCountryHandle home = castle->GetCountry();
        CCountryList neighbours;
        if (IsValidCountry(home))
            home->GetNeighbours(neighbours);
        for (POSITION pos = neighbours.GetHeadPosition(); pos;) {
            CCountryHandle p = neighbours.GetNext(pos);
            CShiroHandle m = IsValidCountry(p) ? p->GetMainCastle() : NullShiroHandle;
            if (!IsValidShiro(m) || !owner->OwnsCastle(m))
                continue;
            CGundanGoods room;
            TransportStock(m, false, room);
            if (!room.IsEmpty())
                targets.AddTail(m);
        }
    } else {
        CShiroHandle m = castle->GetMainCastle();
        if (IsValidShiro(m) && owner->OwnsCastle(m))
            targets.AddTail(m);
    }
    return static_cast<int>(targets.GetCount());
}

// Works out load, escort, rations and leader for one target, and returns false when the journey is
// not worthwhile or not possible. The plan may be partly filled in that case and must not be used.
bool CComTransportStep::PreparePlan(CComTransportPlan& plan, CShiroHandle target) const
{
    CShiroHandle castle = GetShiro();
    CGundanGoods surplus, room;
    TransportStock(castle, true, surplus);
    TransportStock(target, false, room);
    // The escort goes to the target too and takes up room there. Room for 1200 soldiers leaves 700
    // to carry, and the 500 of the escort make up the rest.
    room.soldiers = room.soldiers - 500 > 0 ? room.soldiers - 500 : 0;
    if (surplus.IsEmpty() || room.IsEmpty())
        return false;
    CGundanGoods& g = plan.goods;
    g.Set(TransportMin(room.gold, surplus.gold), TransportMin(room.rations, surplus.rations),
          TransportMin(room.horses, surplus.horses), TransportMin(room.guns, surplus.guns),
          TransportMin(room.soldiers, surplus.soldiers));
    if (g.IsEmpty())
        return false;
    // Small loads are not sent: the total must reach 2000 or the soldiers 1000.
    if (g.GetTotal() < 2000 && g.soldiers < 1000)
        return false;
    plan.escort = 500;
    // The soldiers carried along eat as well, so the rations are reckoned for them and the escort
    // together.
    plan.rations = GetExpeditionRationsBetween(castle, target, 500 + g.soldiers);
    if (castle->GetRations() < plan.rations)
        return false;
    // The journey's rations come out of the same store as the goods.
    if (g.rations > castle->GetRations() - plan.rations)
        g.rations = castle->GetRations() - plan.rations;
    // Between two main castles away from the front, goods go only to the
    // poorer, and never so far that it ends richer: or they would shuttle.
    if (castle->IsMainCastle() && target->IsMainCastle() && target->TestNoEnemyCastleNear(0)
        && TransportStockTotal(target) + g.GetTotal() > TransportStockTotal(castle) - g.GetTotal())
        return false;
    CBushouList idle;
    castle->GetIdleGenerals(idle);
    if (idle.IsEmpty())
        return false;
    // The generals are ordered by their all-rounder score, and the head of the list leads the
    // transport.
    idle.Sort(ComAllRounderKey, 0, 0);
    plan.leader = idle.GetHead();
    return true;
}

// Tries only the head of the target list. If no plan can be made for it, the attempt yields
// nothing, even if other targets follow.
CCommand* CComTransportStep::PickAndCreate()
{
    if (m_targets.IsEmpty())
        return nullptr;
    CShiroHandle target = m_targets.GetHead();
    CComTransportPlan plan;
    if (!PreparePlan(plan, target))
        return nullptr;
    // The order takes one figure for goods and journey together. With 4000 rations in store and
    // 600 for the way, PreparePlan allows at most 3400 as goods, so the sum stays within the 4000.
    plan.goods.rations += plan.rations;
    plan.goods.soldiers += plan.escort;
    CCommand* order = new (std::nothrow) CGundanTransportCommand(this, plan.goods, plan.leader, target);
    // A corps that cannot set out goes back in, as the troop steps' do.
    CCommand* kept = KeepComOrderIfChecked(order, GetShiro(), target->GetPosition());
    // The target is dropped only when the order stands, so the next attempt goes to another
    // castle.
    if (kept)
        m_targets.RemoveHandle(target);
    return kept;
}

void CComTransportStep::Step()
{
    StepAttempts(*this, m_ownState, m_attempts);
}

// ---- plots ------------------------------------------------------------------------------

CComPlotStep::CComPlotStep(CProcess* parent, CShiroHandle castle)
    : CShiroAICommand(parent, castle), m_ownState(1000), m_attempts(1)
{
}

// For a caller that already knows its target. ChooseTarget leaves a valid target alone.
CComPlotStep::CComPlotStep(CProcess* parent, CShiroHandle castle, CShiroHandle target, int attempts)
    : CShiroAICommand(parent, castle), m_ownState(1000), m_target(target), m_attempts(attempts)
{
}

CComPlotStep::~CComPlotStep()
{
    m_plotters.RemoveAll();
    m_targets.RemoveAll();
}

// Settles m_target once. A raw target equal to the castle itself counts as having none, so
// m_target then stays invalid and CanStart refuses.
void CComPlotStep::ChooseTarget()
{
    CShiroHandle castle = GetShiro();
    if (IsValidShiro(m_target) || !IsValidShiro(castle))
        return;
    if (castle->IsPlayerCastle() && castle->IsDelegated())
        m_target = castle->GetTargetCastle();
    else if (!castle->GetTargetCastleRaw().IsEqual(castle))
        // The nearest enemy castle, as the castle sequence chose it when it began.
        m_target = castle->GetTargetCastleRaw();
}

bool CComPlotStep::CanStart()
{
    if (!CCommand::CanStart() || !IsCastleTurn(4, 0))
        return false;
    // Has to come before the tests below, which all read m_target.
    ChooseTarget();
    if (m_attempts <= 0 || !IsValidShiro(m_target) || m_target->IsUnowned())
        return false;
    CShiroHandle castle = GetShiro();
    if (castle->GetOwner()->IsFriendlyCastle(m_target) || !m_target->HasGenerals())
        return false;
    CBushouList inCastle;
    m_target->GetGenerals(inCastle);
    // A single general with a ninja in the target castle keeps the whole castle from being plotted
    // against.
    for (POSITION pos = inCastle.GetHeadPosition(); pos;)
        if (inCastle.GetNext(pos)->HasNinja())
            return false;
    // Clan heads are no targets for these plots, so someone else must be left in the castle.
    m_targets.CopyValid(&inCastle);
    if (m_targets.DropDaimyouHeads() < 1)
        return false;
    CBushouList idle;
    castle->GetIdleGenerals(idle);
    m_plotters.Select(ComPlotterOk, ComIntelligenceKey, 0, 1, &idle, 0);
    return !m_plotters.IsEmpty();
}

// Finds the first target in list order for which some plotter's chance lies between low and high,
// and pairs him with the best such plotter. It does not look for the best pair overall. In a
// window of 20 to 100, chances of 15, 40, 40 and 120 select the second plotter. When it returns
// false, the two out parameters are unchanged.
bool CComPlotStep::FindPair(int (*chance)(CBushouHandle, CBushouHandle), int low, int high, CBushouHandle& plotter,
                            CBushouHandle& target)
{
    for (POSITION pos = m_targets.GetHeadPosition(); pos;) {
        CBushouHandle t = m_targets.GetNext(pos);
        // His kinship to his lord and his loyalty are asked for every
        // plotter: worked out once while his plotters are weighed.
        const bool kinFixed = t->IsKinFixed() != 0;
        if (!kinFixed)
            t->FixKin();
        const bool loyaltyFixed = t->IsLoyaltyFixed() != 0;
        if (!loyaltyFixed)
            t->FixLoyalty();
        // The best chance within the window; the first of equals, as a
        // stable sort by chance would put it.
        int best = -1;
        for (POSITION at = m_plotters.GetHeadPosition(); at;) {
            CBushouHandle p = m_plotters.GetNext(at);
            const int c = chance(p, t);
            if (c >= low && c <= high && c > best) {
                best = c;
                plotter = p;
            }
        }
        // Undone only if fixed by this call, so a value that was already fixed on entry stays
        // fixed. This has to happen before the return below.
        if (!loyaltyFixed)
            t->UnfixLoyalty();
        if (!kinFixed)
            t->UnfixKin();
        if (best >= 0) {
            target = t;
            return true;
        }
    }
    return false;
}

// Tries five kinds of plot against a general in a fixed order and, if none comes about, a ruse
// against the castle itself. A kind with no fitting pair or a failed Check gives way to the next.
CCommand* CComPlotStep::PickAndCreate()
{
    CShiroHandle castle = GetShiro();
    const bool policyFlag = castle->GetOwner()->HasComputerPolicyFlag() != 0;
    for (int row = 0; row < 5; ++row) {
        // The first two kinds, betrayal and incitement, are open only to an owner with the
        // computer-policy flag.
        if (row < 2 && !policyFlag)
            continue;
        // Against a player's castle assassination is considered whenever its turn comes, against
        // others only one time in ten.
        if (row == 4 && !m_target->IsPlayerCastle() && !PercentChance(10))
            continue;
        // The order must match the cases of the switch below, since row selects both the chance
        // and the command.
        static int (*const chances[5])(CBushouHandle, CBushouHandle) = {GetBetrayalChance, GetInciteChance,
                                                                         GetRumourChance, GetSwayChance,
                                                                         GetAssassinateChance};
        CBushouHandle plotter, target;
        // The first two kinds accept chances up to 100, the others up to 255.
        if (!FindPair(chances[row], 20, row < 2 ? 100 : 255, plotter, target))
            continue;
        CCommand* plot = nullptr;
        switch (row) {
        case 0: plot = new (std::nothrow) CBouryakuBetrayalCommand(this, plotter, target); break;
        case 1: plot = new (std::nothrow) CBouryakuInciteCommand(this, plotter, target); break;
        case 2: plot = new (std::nothrow) CBouryakuRumourCommand(this, plotter, target); break;
        case 3: plot = new (std::nothrow) CBouryakuSwayCommand(this, plotter, target); break;
        default: plot = new (std::nothrow) CAssassinateCommand(this, plotter, target); break;
        }
        if (plot && plot->Check()) {
            // Taken out of the lists so that a further attempt cannot use the same two again.
            m_plotters.RemoveHandle(plotter);
            m_targets.RemoveHandle(target);
            return plot;
        }
        delete plot;
    }
    // The ruse needs no general as its target, so only the plotter is sought, by the same rule:
    // the highest chance from 20 to 255, the first among equals.
    CBushouHandle plotter;
    int best = -1;
    for (POSITION at = m_plotters.GetHeadPosition(); at;) {
        CBushouHandle p = m_plotters.GetNext(at);
        const int c = GetRuseChance(p, m_target);
        if (c >= 20 && c <= 255 && c > best) {
            best = c;
            plotter = p;
        }
    }
    if (best < 0)
        return nullptr;
    CCommand* ruse = new (std::nothrow) CBouryakuRuseCommand(this, plotter, m_target);
    if (ruse && ruse->Check()) {
        m_plotters.RemoveHandle(plotter);
        return ruse;
    }
    delete ruse;
    return nullptr;
}

void CComPlotStep::Step()
{
    StepAttempts(*this, m_ownState, m_attempts);
}

// ---- delegated castles --------------------------------------------------------------------

CDelegatedShiroProcess::CDelegatedShiroProcess(CProcess* parent, CShiroHandle castle, int policy)
    : CShiroProcess(parent, castle), m_policy(policy)
{
}

CDelegatedShiroProcess::~CDelegatedShiroProcess() = default;

// The state of the target does not keep a delegated castle from starting. A main castle whose
// target no longer qualifies, and whose raw target is the castle itself, gets a message and has
// the target cleared.
bool CDelegatedShiroProcess::CanStart()
{
    if (!CShiroProcess::CanStart())
        return false;
    CShiroHandle castle = GetShiro();
    if (!castle->IsDelegated())
        return false;
    if (castle->IsBranchCastle() || IsDelegateCandidate(castle, castle->GetTargetCastle(), m_policy))
        return true;
    if (castle->GetTargetCastleRaw().IsEqual(castle)) {
        ShowMessage(GetMessageText(7138, 1, castle), 58);
        castle->SetTargetCastleRaw(NullShiroHandle);
    }
    return true;
}

// Starts the step belonging to subState and returns the state to continue with, or -1 when the
// sequence is over. Under policy 0 the states run 2002, 2003, 2004, 2005, 2; under the others 2004
// is skipped and 2006 follows 2005.
int CDelegatedShiroProcess::StepSub(int subState)
{
    CShiroHandle castle = GetShiro();
    // A castle that is not a main castle does not carry out the policy itself; it sends a
    // transport at 2003 instead.
    const bool policyStep = m_policy != 0 && castle->IsMainCastle();
    for (;;) {
        CProcess* step = nullptr;
        int next = -1;
        switch (subState) {
        case 1000:
        case 2001:
            step = new (std::nothrow) CComTradeStep(this, castle);
            next = 2002;
            break;
        case 2002:
            // Hires but makes no absorb attempts, which is the case CComRecruitStep::CanStart lets
            // through early for a player's delegated castle.
            step = new (std::nothrow) CComRecruitStep(this, castle, 1, 0);
            next = 2003;
            break;
        case 2003:
            next = m_policy == 0 ? 2004 : 2005;
            if (!policyStep)
                step = new (std::nothrow) CComTransportStep(this, castle, 1);
            else if (m_policy == 1)
                step = new (std::nothrow) CComGundanCoordinateStep(this, castle, 1);
            else if (m_policy == 2)
                // The troop step that attacks, with the delegation target first.
                step = new (std::nothrow) CComGundanAttackStep(this, castle, 1);
            else
                step = new (std::nothrow) CComPlotStep(this, castle);
            break;
        case 2004:
        case 2005:
        case 2006: {
            // Domestic: construction at 2004, development at 2005; the other
            // policies one later.
            const bool construction = subState == (m_policy == 0 ? 2004 : 2005);
            // State 2004 belongs to policy 0 alone, so under another policy it ends the sequence.
            if (!construction && subState == 2004)
                return -1;
            step = MakeComCastleStep(construction ? ComCastleStep::Construction : ComCastleStep::Develop, this,
                                     castle);
            next = construction ? subState + 1 : 2;
            break;
        }
        default:
            return -1;
        }
        if (step) {
            SwitchTo(step, true);
            return next;
        }
        // Reached when no step could be made. The loop then goes on with the following state
        // instead of stopping the castle's turn.
        subState = next;
    }
}

// Hands over the factories by which steps and delegated castles are created. StepSub obtains
// construction and development through MakeComCastleStep, so this has to run before a delegated
// castle is processed. Each factory returns null when memory runs out.
void RegisterComCastleSteps()
{
    // The walk's housekeeping sends the work unit of an empty castle home
    // when the castle has trading to do.
    RegisterCastleNeedsDevelopment(HasTradeNeed);
    RegisterComCastleStep(ComCastleStep::Trade, [](CProcess* parent, CShiroHandle castle) -> CProcess* {
        return new (std::nothrow) CComTradeStep(parent, castle);
    });
    // Here the step hires and also makes one absorb attempt, unlike in the delegated sequence.
    RegisterComCastleStep(ComCastleStep::Recruit, [](CProcess* parent, CShiroHandle castle) -> CProcess* {
        return new (std::nothrow) CComRecruitStep(parent, castle, 1, 1);
    });
    RegisterComCastleStep(ComCastleStep::Transport, [](CProcess* parent, CShiroHandle castle) -> CProcess* {
        return new (std::nothrow) CComTransportStep(parent, castle, 1);
    });
    RegisterComCastleStep(ComCastleStep::Plot, [](CProcess* parent, CShiroHandle castle) -> CProcess* {
        return new (std::nothrow) CComPlotStep(parent, castle);
    });
    RegisterComConstructionStep();
    RegisterComCastleStep(ComCastleStep::Develop, [](CProcess* parent, CShiroHandle castle) -> CProcess* {
        return new (std::nothrow) CComDevelopStep(parent, castle);
    });
    // The number is the policy under which each kind of delegated process is looked up.
    RegisterDelegatedCastlePolicy(0, [](CProcess* parent, CShiroHandle castle) -> CProcess* {
        return new (std::nothrow) CDelegatedNaiseiProcess(parent, castle);
    });
    RegisterDelegatedCastlePolicy(1, [](CProcess* parent, CShiroHandle castle) -> CProcess* {
        return new (std::nothrow) CDelegatedSupportProcess(parent, castle);
    });
    RegisterDelegatedCastlePolicy(2, [](CProcess* parent, CShiroHandle castle) -> CProcess* {
        return new (std::nothrow) CDelegatedActiveOffenseProcess(parent, castle);
    });
    RegisterDelegatedCastlePolicy(3, [](CProcess* parent, CShiroHandle castle) -> CProcess* {
        return new (std::nothrow) CDelegatedPassiveOffenseProcess(parent, castle);
    });
}
