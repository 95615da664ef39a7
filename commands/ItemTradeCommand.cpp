/*
 * Runs a trade between a castle and its merchant as a draft that changes no record until it is
 * confirmed. CTradeChoice reads amounts, prices and the merchant's treasures once, then works out
 * the money and the reach of each slider anew after every change. Sell and Buy replace the earlier
 * selection rather than add to it. Confirm moves the treasures itself but only notes the changes
 * in goods and gold, which CItemTradeCommand::Step then passes to the trade operations. The dialog
 * therefore has to call Confirm on OK.
 */
#include "commands/ItemTradeCommand.h"

#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "messages/MessageManager.h"
#include "platform/core/String.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "runtime/UiSink.h"
#include "shell/SelectionHub.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

TradeDialogRunner g_dialog = nullptr;

int Min(int a, int b) { return a < b ? a : b; }

int IsPastureCell(CMapCellHandle cell, int32_t) { return IsValidMapCell(cell) && cell->IsHorsePasture(); }
int IsFoundryCell(CMapCellHandle cell, int32_t) { return IsValidMapCell(cell) && cell->GetKensetsuKind() == 7; }

int CountIf(const CMapCellList& cells, CMapCellList::Predicate test)
{
    int n = 0;
    for (POSITION pos = cells.GetHeadPosition(); pos;)
        n += test(cells.GetNext(pos), 0) ? 1 : 0;
    return n;
}

// What the merchant can sell of a good whose circulation is h: a fifth of
// it, and the share of the province's producing cells that lie near the castle.
int Stock(int h, int nearCells, int provinceCells)
{
    // With h = 100 and 2 of 5 producing cells near, the stock is 20 + 40 = 60. With all 5 near it
    // would be 120, which the last line holds to 100; a province without such cells leaves just
    // the fifth.
    int k = h / 5;
    if (provinceCells != 0)
        k += h * nearCells / provinceCells;
    return Min(k, h);
}

// The merchant filter's argument: the clan id in the low byte, the castle id above.
int IsOfferedByMerchant(CItemHandle item, int32_t packed)
{
    return IsMerchantItem(item, CDaimyouHandle(packed & 0xFF), CShiroHandle(packed >> 8));
}

int32_t PriceKey(CItemHandle item, int32_t) { return item->GetPrice(); }

int PriceSum(const CItemList& list, bool halved)
{
    int sum = 0;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const int price = list.GetNext(pos)->GetPrice();
        // Each price is halved by itself and rounded down: 5 and 7 give 2 + 3 = 5, not 6.
        sum += halved ? price / 2 : price;
    }
    return sum;
}

void CopyList(const CItemList& from, CItemList& to)
{
    to.RemoveAll();
    for (POSITION pos = from.GetHeadPosition(); pos;)
        to.AddTail(from.GetNext(pos));
}

}  // namespace

bool IsMerchantItem(CItemHandle item, CDaimyouHandle owner, CShiroHandle castle)
{
    if (!IsValidItem(item) || item->IsDestroyed())
        return false;
    // A Western treasure needs a valid owner clan that bears the mark, so a castle without an
    // owner is offered none.
    if (item->IsWestern() && !(IsValidDaimyou(owner) && owner->HasWesternMark()))
        return false;
    if (IsValidBushou(item->GetOwner()) || item->GetEffectKind() == 34)
        return false;
    // The same offer all month for the same castle; nothing drawn from the game's generator.
    return SeededRandomBelow(100, item->GetId(), IsValidShiro(castle) ? castle->GetId() : 0) <= 5;
}

void FormatTradePrice(CString& text, int price) { text.Format("%d.%d", price / 10, price % 10); }

CTradeChoice::CTradeChoice(CShiroHandle castle, CBushouHandle general) : m_castle(castle), m_general(general)
{
    if (!IsValidShiro(castle))
        return;
    m_startMoney = castle->GetGold() * 10;
    m_start[kTradeRations] = castle->GetRations();
    m_start[kTradeHorses] = castle->GetHorses();
    m_start[kTradeGuns] = castle->GetGuns();
    for (int g = 0; g < kTradeGoods; ++g)
        m_pos[g] = m_start[g];
    const CCountryHandle province = castle->GetCountry();
    if (IsValidCountry(province)) {
        m_buy[kTradeRations] = province->GetRationPrice();
        m_buy[kTradeHorses] = province->GetHorsePrice();
        m_buy[kTradeGuns] = province->GetGunPrice();
        CMapCellList nearCells;
        nearCells.CollectAround(nullptr, 0, castle->GetPosition(), castle->IsMainCastle() ? 2 : 1);
        CMapCellList provinceCells;
        province->CollectLandCells(provinceCells, nullptr);
        m_stock[kTradeRations] = province->GetRationCirculation() * 100;
        m_stock[kTradeHorses] = Stock(province->GetHorseCirculation(), CountIf(nearCells, IsPastureCell),
                                      CountIf(provinceCells, IsPastureCell));
        m_stock[kTradeGuns] = Stock(province->GetGunCirculation(), CountIf(nearCells, IsFoundryCell),
                                    CountIf(provinceCells, IsFoundryCell));
    }
    // Rounded down: a good bought at 7 sells at 3.
    for (int g = 0; g < kTradeGoods; ++g)
        m_sell[g] = m_buy[g] / 2;
    const CDaimyouHandle owner = castle->GetOwner();
    // Clan 3 and castle 12 are packed as 12 * 256 + 3 = 3075; 0xFF in the low byte stands for no
    // valid owner.
    m_offered.CollectIf(IsOfferedByMerchant, (IsValidDaimyou(owner) ? owner->GetId() : 0xFF) | castle->GetId() << 8);
    m_offered.Sort(PriceKey, 0, 1);
    CBushouList traders;
    GetTraders(traders);
    // A lone candidate is picked at once, but a valid general handed in is kept.
    if (!IsValidBushou(m_general) && traders.GetCount() == 1)
        m_general = traders.GetHead();
    Refresh();
}

void CTradeChoice::GetTraders(CBushouList& list) const
{
    list.RemoveAll();
    if (IsValidShiro(m_castle))
        m_castle->GetIdleGenerals(list);
}

bool CTradeChoice::SetGeneral(CBushouHandle general)
{
    CBushouList traders;
    GetTraders(traders);
    if (!traders.FindPosition(general, nullptr, nullptr))
        return false;
    m_general = general;
    Refresh();
    return true;
}

int CTradeChoice::Money() const
{
    // Worked out from the starting amounts, not step by step, so taking a purchase back returns
    // its full price. With 1000 money, a start of 50, buying at 40 and selling at 20, a slider at
    // 60 leaves 600 and one at 45 gives 1100.
    long long m = m_startMoney + 10LL * m_soldGold - 10LL * m_boughtGold;
    for (int g = 0; g < kTradeGoods; ++g) {
        const int p = m_pos[g], i = m_start[g];
        m += static_cast<long long>(i - p) * (p < i ? m_sell[g] : m_buy[g]);
    }
    return m < kTradeMoneyCap ? static_cast<int>(m) : kTradeMoneyCap;
}

void CTradeChoice::UpdateMoney() { m_money = Money(); }

// Each range depends on the money left, so a change in one good can narrow or widen the others.
// While the money lies between 0 and the cap, a price of 0 makes the test before its division
// fail, so nothing is divided by 0.
void CTradeChoice::Refresh()
{
    UpdateMoney();
    const int m = m_money;
    for (int g = 0; g < kTradeGoods; ++g) {
        const int p = m_pos[g], i = m_start[g], b = m_buy[g], s = m_sell[g], k = m_stock[g];
        int hi = i + k, lo = 0;
        if (p > i) {
            const int c = (p - i) * b;  // spent so far
            // Start 50, slider 60, price 40, stock 100 and 600 money: 600 is less than 4000 - 400,
            // so hi = 60 + 600 / 40 = 75.
            if (m < k * b - c)
                hi = p + m / b;
            // Moving down first refunds the purchase at b and sells at s only below the start. If
            // the refund alone passes the cap, the limit lies above the start. Otherwise, with
            // start 50, c = 400, s = 20 and 499000 money, lo = 50 - 600 / 20 = 20.
            if (i * s + c + m > kTradeMoneyCap)
                lo = c + m > kTradeMoneyCap ? p - (kTradeMoneyCap - m) / b : i - (kTradeMoneyCap - m - c) / s;
        } else {
            const int gain = (i - p) * s;  // earned so far
            // Buying back what was sold costs s per unit; b applies only beyond the start. With
            // gain = 100 but 60 money left at s = 20, the slider can rise by just 3.
            if (m < k * b + gain)
                hi = m < gain ? p + m / s : i + (m - gain) / b;
            if (p * s + m > kTradeMoneyCap)
                lo = p - (kTradeMoneyCap - m) / s;
        }
        // With an empty range the limits keep their earlier values, so m_enabled has to be read
        // first.
        m_enabled[g] = lo < hi;
        if (m_enabled[g]) {
            m_low[g] = lo;
            m_high[g] = Min(hi, kTradeGoodCap);
        }
    }
}

void CTradeChoice::MoveTo(int good, int pos)
{
    if (good < 0 || good >= kTradeGoods || !m_enabled[good])
        return;
    if (pos < m_low[good])
        pos = m_low[good];
    if (pos > m_high[good])
        pos = m_high[good];
    m_pos[good] = pos;
    Refresh();
}

int CTradeChoice::Reset(int good)
{
    if (good < 0 || good >= kTradeGoods)
        return 0;
    const int p = m_pos[good], i = m_start[good];
    int t = i;
    int notice = 0;
    UpdateMoney();
    // Undoing a sale costs the selling price. From 45 back to 50 at 20 takes 100; with 60 money it
    // stops at 45 + 3 = 48.
    if ((p - i) * m_sell[good] + m_money < 0 && p < i) {
        t = p + m_money / m_sell[good];
        notice = 7040;
    }
    if ((p - i) * m_buy[good] + m_money > kTradeMoneyCap && p > i) {
        t = p - (kTradeMoneyCap - m_money) / m_buy[good];
        notice = 7039;
    }
    m_pos[good] = t;
    Refresh();
    return notice;
}

void CTradeChoice::GetSellable(CItemList& list) const
{
    list.RemoveAll();
    // The treasures are those of the head of the castle's clan, not of the general who trades.
    const CDaimyouHandle owner = IsValidShiro(m_castle) ? m_castle->GetOwner() : NullDaimyouHandle;
    if (!IsValidDaimyou(owner) || !IsValidBushou(owner->GetGeneral()))
        return;
    CItemList all;
    owner->GetGeneral()->GetTreasures(all);
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        const CItemHandle t = all.GetNext(pos);
        if (!t->IsPromised())
            list.AddTail(t);
    }
    list.Sort(PriceKey, 0, 1);
}

int CTradeChoice::Sell(const CItemList& chosen)
{
    // The money as if no treasure had been sold. It is negative when the proceeds are already
    // spent: 100 money with 30 gold sold gives -200, so a new sale of 10 gold ends at -100 and is
    // refused.
    const int without = m_money - 10 * m_soldGold;
    const int sum = PriceSum(chosen, true);
    const long long total = sum * 10LL + without;
    if (total > kTradeMoneyCap)
        return 7042;
    if (total < 0)
        return kTradeNoticeCannotUndoSale;
    CopyList(chosen, m_sold);
    m_soldGold = sum;
    Refresh();
    return 0;
}

int CTradeChoice::Buy(const CItemList& chosen)
{
    // The earlier purchase is handed back first: 200 money and 50 gold bought make 700, enough for
    // treasures of 70 gold but not of 71.
    const long long available = m_money + 10LL * m_boughtGold;
    const int cost = PriceSum(chosen, false);
    if (available < cost * 10LL)
        return 7041;
    CopyList(chosen, m_bought);
    m_boughtGold = cost;
    Refresh();
    return 0;
}

bool CTradeChoice::CanConfirm() const
{
    if (!IsValidBushou(m_general))
        return false;
    for (int g = 0; g < kTradeGoods; ++g) {
        if (m_pos[g] != m_start[g])
            return true;
    }
    return m_bought.GetCount() > 0 || m_sold.GetCount() > 0;
}

int CTradeChoice::Confirm()
{
    if (!IsValidBushou(m_general))
        return 7043;
    m_general->SetActed();
    // Both sides are cut to whole gold: from 1200 to 1155 is 115 - 120 = -5, though 4.5 was spent.
    m_goldChange = m_money / 10 - m_startMoney / 10;
    // Set before the head is looked up, so the goods are still traded when the clan has no valid
    // one.
    for (int g = 0; g < kTradeGoods; ++g)
        m_change[g] = m_pos[g] - m_start[g];
    const CDaimyouHandle owner = m_castle->GetOwner();
    const CBushouHandle head = IsValidDaimyou(owner) ? owner->GetGeneral() : NullBushouHandle;
    if (!IsValidBushou(head))
        return 0;
    for (POSITION pos = m_bought.GetHeadPosition(); pos;) {
        const CItemHandle t = m_bought.GetNext(pos);
        head->GiveTreasure(t);
        t->SetOwner(head);
    }
    for (POSITION pos = m_sold.GetTailPosition(); pos;) {
        const CItemHandle t = m_sold.GetPrev(pos);
        head->TakeTreasure(t, 1);
        // Without an owner the treasure can pass the owner test of IsMerchantItem again.
        t->SetOwner(NullBushouHandle);
    }
    return 0;
}

TradeDialogRunner RegisterTradeDialog(TradeDialogRunner runner)
{
    TradeDialogRunner previous = g_dialog;
    g_dialog = runner;
    return previous;
}

CItemTradeCommand::CItemTradeCommand(CProcess* parent, CShiroHandle castle, CBushouHandle general)
    : CShouninCommand(parent, castle), m_general(general)
{
}

CItemTradeCommand::~CItemTradeCommand() = default;

bool CItemTradeCommand::CanStart()
{
    if (CCommand::CanStart())
        return true;
    ShowFailureNotice(16);
    return false;
}

void CItemTradeCommand::Step()
{
    CBushouList traders;
    GetShiro()->GetIdleGenerals(traders);
    if (traders.IsEmpty()) {
        GetUiSink().ShowMessage(GetMessageText(7000, 0), 0);
    } else if (g_dialog) {
        CTradeChoice choice(GetShiro(), m_general);
        // The answer is not needed here: only Confirm writes the changes read below.
        g_dialog(choice);
        // After Cancel every change is 0 and changes nothing.
        TradeGold(choice.GetGoldChange());
        TradeRations(choice.GetGoodChange(kTradeRations));
        TradeHorses(choice.GetGoodChange(kTradeHorses));
        TradeGuns(choice.GetGoodChange(kTradeGuns));
    }
    // Reached on every path, also without traders or a dialog.
    SwitchTo(GetParent(), false);
}

void CItemTradeCommand::OnEnd()
{
    if (!IsValidShiro(GetShiro()))
        return;
    GetUiSink().SelectCastle(GetShiro()->GetId());
    if (IsValidCountry(GetShiro()->GetCountry()))
        GetUiSink().SelectRecord(kHubCountry, GetShiro()->GetCountry()->GetId());
}
