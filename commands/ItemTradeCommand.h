#pragma once
// The player's trade with a castle's merchant: rations, horses and guns on
// three sliders at the province's prices, the clan head's treasures sold at
// half their price and the merchant's treasures bought at theirs. Nothing
// changes until OK; then the treasures change hands, the trading general has
// acted and the command applies the goods and gold through the trade
// operations, which also move the province's circulation.
//
// Money inside the trade is counted in tenths of gold; a price is money units
// per unit of goods.

#include "commands/ShouninCommand.h"
#include "world/HandleLists.h"

class CString;

enum { kTradeRations = 0, kTradeHorses = 1, kTradeGuns = 2, kTradeGoods = 3 };
const int kTradeMoneyCap = 500000, kTradeGoodCap = 50000;
// The text of a refusal that is no message of the message file.
enum : int { kTradeNoticeCannotUndoSale = -1 };

// A treasure the merchant of that castle offers this month.
bool IsMerchantItem(CItemHandle item, CDaimyouHandle owner, CShiroHandle castle);
// "%d.%d": a price in money units as gold with one decimal.
void FormatTradePrice(CString& text, int price);

class CTradeChoice {
public:
    CTradeChoice(CShiroHandle castle, CBushouHandle general);

    CShiroHandle GetShiro() const { return m_castle; }
    CBushouHandle GetGeneral() const { return m_general; }
    // The in-castle generals who have not acted: the ones who may trade.
    void GetTraders(CBushouList& list) const;
    bool SetGeneral(CBushouHandle general);

    int GetBuyPrice(int good) const { return m_buy[good]; }
    int GetSellPrice(int good) const { return m_sell[good]; }
    int GetStock(int good) const { return m_stock[good]; }
    int GetStart(int good) const { return m_start[good]; }
    int GetStartMoney() const { return m_startMoney; }
    int GetMoney() const { return m_money; }
    int GetPos(int good) const { return m_pos[good]; }
    // The merchant's stock after the trade.
    int GetStockLeft(int good) const { return m_stock[good] + m_start[good] - m_pos[good]; }
    // The part of the slider's range the thumb may reach; disabled when empty.
    int GetLow(int good) const { return m_low[good]; }
    int GetHigh(int good) const { return m_high[good]; }
    bool IsEnabled(int good) const { return m_enabled[good]; }
    // The full range of the slider: 0 to start + stock.
    int GetRangeEnd(int good) const { return m_start[good] + m_stock[good]; }

    // The thumb moved by the player: clamped into the reachable range.
    void MoveTo(int good, int pos);
    // Back to the starting amount as far as money and cap allow; answers
    // the notice to show (7040, 7039) or 0.
    int Reset(int good);

    // The clan head's treasures that may be sold (not promised as a gift).
    void GetSellable(CItemList& list) const;
    const CItemList& GetOffered() const { return m_offered; }
    const CItemList& GetSold() const { return m_sold; }
    const CItemList& GetBought() const { return m_bought; }
    int GetSoldGold() const { return m_soldGold; }
    int GetBoughtGold() const { return m_boughtGold; }
    // The sale becomes these treasures; a refusal answers the notice (7042 or
    // kTradeNoticeCannotUndoSale) and keeps the recorded sale.
    int Sell(const CItemList& chosen);
    // The purchase becomes these treasures; 7041 when the money is short.
    int Buy(const CItemList& chosen);

    bool CanConfirm() const;
    // OK: 7043 without a trading general; otherwise the treasures change
    // hands, the general has acted and the results are set; answers 0.
    int Confirm();
    int GetGoldChange() const { return m_goldChange; }
    int GetGoodChange(int good) const { return m_change[good]; }

private:
    void UpdateMoney();
    void Refresh();
    int Money() const;

    CShiroHandle m_castle;
    CBushouHandle m_general;
    int m_buy[kTradeGoods] = {};
    int m_sell[kTradeGoods] = {};
    int m_stock[kTradeGoods] = {};
    int m_start[kTradeGoods] = {};
    int m_pos[kTradeGoods] = {};
    int m_low[kTradeGoods] = {};
    int m_high[kTradeGoods] = {};
    bool m_enabled[kTradeGoods] = {};
    int m_startMoney = 0;
    int m_money = 0;
    CItemList m_offered, m_sold, m_bought;
    int m_soldGold = 0, m_boughtGold = 0;
    int m_goldChange = 0;
    int m_change[kTradeGoods] = {};
};

// The program's trade dialog over the choice; answers true for OK. Until it
// is registered nobody is asked and nothing is traded.
using TradeDialogRunner = bool (*)(CTradeChoice& choice);
TradeDialogRunner RegisterTradeDialog(TradeDialogRunner runner);

class CItemTradeCommand : public CShouninCommand {
public:
    CItemTradeCommand(CProcess* parent, CShiroHandle castle, CBushouHandle general);
    ~CItemTradeCommand() override;

    bool CanStart() override;
    void Step() override;
    // The castle and then its province become the current ones.
    void OnEnd() override;

private:
    CBushouHandle m_general;
};
