// Merchant trade: the merchant command's checks and trade operations, the
// trade dialog's prices, bounds and treasure deals, and the trade command.
#include "commands/ItemTradeCommand.h"
#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "map/MapPointList.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GundanUnit.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

namespace {

// Tests merchant trade at one castle, from the low-level operations up to the full command. The
// fixture gives the castle a merchant and round stocks and empties the province's circulation,
// which fixes the prices the tests expect. Trades move goods between castle and province: selling
// raises the circulation, buying lowers it. A trade choice keeps positions, money and treasure
// deals of its own, and the command applies them once its dialog returns true. Money in a choice
// is counted in tenths of gold, while the castle stores whole gold.
class Trade : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        castle = b.odaMain;
        castle->SetMerchant();
        castle->SetGold(1000);
        castle->SetRations(5000);
        castle->SetHorses(100);
        castle->SetGuns(50);
        province = castle->GetCountry();
        // Circulation 0: the highest prices.
        province->SubRationCirculation(65535);
        province->SubHorseCirculation(65535);
        province->SubGunCirculation(65535);
    }
    std::string FailureOf(CCommand& cmd)
    {
        cmd.Check();
        CString text;
        cmd.GetFailureText(text);
        return static_cast<const char*>(text);
    }

    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
    CShiroHandle castle;
    CCountryHandle province;
};

class Merchant : public CShouninCommand {
public:
    using CShouninCommand::CShouninCommand;
    // The tests call the checks and trade operations directly, so this step has nothing to do.
    void Step() override {}
};

TEST_F(Trade, MerchantCommandChecksInOrder)
{
    Merchant none(&issuer, CShiroHandle());
    EXPECT_EQ("沒有商人。", FailureOf(none)) << "a missing castle is tested before the siege";
    Merchant ok(&issuer, castle);
    EXPECT_EQ("", FailureOf(ok));

    // Besieged with a merchant: the siege wins.
    CMapCellList cells;
    CMapPointList points;
    // One enemy corps is placed on each neighbouring point, which closes the castle in. Each
    // general leaves his castle before joining a corps, so he is not in two places.
    AddMapCellNeighbours(castle->GetPosition(), cells, &points);
    int id = 80;
    for (POSITION pos = points.GetHeadPosition(); pos; ++id) {
        const CMapPoint at = points.GetNext(pos);
        CBushouHandle enemy = b.AddGeneral(id, "武田", "兵", 5, b.takedaMain);
        b.takedaMain->RemoveGeneral(enemy);
        b.AddCorps(b.takedaMain, {enemy}, at.x, at.y);
    }
    ASSERT_TRUE(castle->IsBesieged());
    EXPECT_EQ("城正被包圍中。", FailureOf(ok));

    // No merchant and nobody free: the merchant text, not the castle's.
    Merchant branch(&issuer, b.odaBranch);
    // With all the branch's generals marked as acted, both reasons to refuse apply at once, and
    // the text shows which is tested first.
    CBushouList generals;
    b.odaBranch->GetGenerals(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;)
        generals.GetNext(pos)->SetActed();
    EXPECT_EQ("沒有商人。", FailureOf(branch));
}

TEST_F(Trade, TradeOperationsMoveTheProvincesCirculation)
{
    Merchant m(&issuer, castle);
    struct Case {
        int amount;
        int rationCirculation;  // after, from 10
    };
    // Rations change the circulation by one per full hundred, and the remainder is dropped. From
    // 10, selling 150 gives 11, selling 99 leaves 10, buying 250 gives 8, and buying 2000 would
    // give -10 but stops at 0.
    const Case cases[] = {{-150, 11}, {-99, 10}, {250, 8}, {2000, 0}};
    for (const Case& c : cases) {
        // Subtracting the maximum empties the circulation whatever the last case left, so each one
        // starts from exactly 10.
        province->SubRationCirculation(65535);
        province->AddRationCirculation(10);
        castle->SetRations(5000);
        m.TradeRations(c.amount);
        EXPECT_EQ(c.rationCirculation, province->GetRationCirculation()) << c.amount;
        EXPECT_EQ(5000 + c.amount, castle->GetRations()) << c.amount;
    }
    province->AddHorseCirculation(65000);
    castle->SetHorses(1000);
    m.TradeHorses(-1000);
    // The circulation stops at 65535 instead of wrapping round to a small number, which would push
    // the prices back up.
    EXPECT_EQ(65535, province->GetHorseCirculation());
    EXPECT_EQ(0, castle->GetHorses());
    province->AddGunCirculation(10);
    m.TradeGuns(300);
    // Only 10 guns' worth of circulation is there to take, so it ends at 0, while the castle still
    // goes from 50 to 350.
    EXPECT_EQ(0, province->GetGunCirculation());
    EXPECT_EQ(350, castle->GetGuns()) << "the castle gets the whole amount";
    m.TradeGold(0);
    EXPECT_EQ(1000, castle->GetGold());
    castle->SetGold(49000);
    m.TradeGold(2000);
    // 49000 + 2000 would be 51000; the castle's gold stops at 50000.
    EXPECT_EQ(50000, castle->GetGold());
    m.TradeGold(-60000);
    EXPECT_EQ(0, castle->GetGold()) << "never below zero";
}

TEST_F(Trade, PricesAndBoundsKeepMoneyAndGoodsAtOrAboveZero)
{
    CTradeChoice c(castle, b.odaRetainer);
    // Prices are in tenths of gold. The selling price is half the buying price, rounded down: 83
    // gives 41, 146 gives 73 and 284 gives 142.
    const int buy[] = {83, 146, 284}, sell[] = {41, 73, 142};
    for (int g = 0; g < kTradeGoods; ++g) {
        EXPECT_EQ(buy[g], c.GetBuyPrice(g)) << g;
        EXPECT_EQ(sell[g], c.GetSellPrice(g)) << g;
    }
    CString text;
    FormatTradePrice(text, 83);
    EXPECT_STREQ("8.3", static_cast<const char*>(text));
    EXPECT_EQ(10000, c.GetMoney());
    EXPECT_EQ(0, c.GetStock(kTradeRations)) << "no circulation, no stock";

    // With stock, 1000 gold buys at most 10000 / B units.
    province->AddRationCirculation(1000);
    province->AddHorseCirculation(1000);
    CTradeChoice d(castle, b.odaRetainer);
    // Read from the new choice, because 83 holds only for an empty circulation. At a price of 80,
    // for example, 10000 / 80 = 125 units could be bought and the upper bound would be 5125.
    const int b0 = d.GetBuyPrice(kTradeRations);
    EXPECT_EQ(5000 + 10000 / b0, d.GetHigh(kTradeRations));
    // A position beyond the bounds is pulled back to the nearest one, so a caller may pass any
    // number.
    d.MoveTo(kTradeRations, 999999);
    EXPECT_EQ(5000 + 10000 / b0, d.GetPos(kTradeRations));
    EXPECT_GE(d.GetMoney(), 0);
    EXPECT_FALSE(d.GetHigh(kTradeHorses) > d.GetPos(kTradeHorses)) << "the money is spent";
    // Selling everything never goes below zero goods.
    d.MoveTo(kTradeGuns, -5);
    EXPECT_EQ(0, d.GetPos(kTradeGuns));
    // Resetting a purchase gives the money back.
    EXPECT_EQ(0, d.Reset(kTradeRations));
    // The guns stay sold: 50 at 142 add 7100 tenths to the opening 10000.
    EXPECT_EQ(10000 + 50 * d.GetSellPrice(kTradeGuns), d.GetMoney());
    // A sale whose money was spent is put back only as far as the money reaches.
    d.MoveTo(kTradeHorses, d.GetHigh(kTradeHorses));
    EXPECT_EQ(7040, d.Reset(kTradeGuns));
    EXPECT_GE(d.GetMoney(), 0);
    EXPECT_LT(d.GetPos(kTradeGuns), 50);

    // At the money cap nothing with a price can be sold.
    castle->SetGold(50000);
    CTradeChoice full(castle, b.odaRetainer);
    EXPECT_EQ(kTradeMoneyCap, full.GetMoney());
    ASSERT_TRUE(full.IsEnabled(kTradeHorses));
    // With no room for more money the lower bound rises to the starting amount. Horses stay
    // enabled because the province has some to buy; guns have neither way open.
    EXPECT_EQ(full.GetStart(kTradeHorses), full.GetLow(kTradeHorses));
    EXPECT_FALSE(full.IsEnabled(kTradeGuns)) << "no stock and no room to sell";
}

TEST_F(Trade, TreasureSalesAndPurchasesAndTheCommandApplyingThem)
{
    ScopedTestMessages messages({7000, 7041, 7042, 7043});
    CItemHandle cheap = b.AddTreasure(20, "茶碗", 2, 9);
    CItemHandle kind34 = b.AddTreasure(21, "香木", 34, 1);
    // Whichever unowned treasures this castle's merchant offers this month;
    // asking draws nothing from the game's generator.
    SetRandomSeed(99);
    CTradeChoice c(castle, CBushouHandle());
    EXPECT_EQ(99u, GetRandomSeed());
    EXPECT_FALSE(c.GetOffered().FindPosition(kind34, nullptr, nullptr));
    EXPECT_FALSE(c.GetOffered().FindPosition(b.odaSword, nullptr, nullptr)) << "owned";
    // Whether this treasure is on offer depends on the castle and month, so the list is compared
    // with the rule itself and not with a fixed answer.
    EXPECT_EQ(IsMerchantItem(cheap, b.oda, castle), c.GetOffered().FindPosition(cheap, nullptr, nullptr) != nullptr);
    EXPECT_EQ(7043, c.Confirm()) << "no trading general yet";

    // Buying for exactly the money is allowed, a gold more is not.
    CItemList buy;
    buy.AddTail(cheap);
    castle->SetGold(cheap->GetPrice());
    CTradeChoice exact(castle, b.odaRetainer);
    EXPECT_EQ(0, exact.Buy(buy));
    EXPECT_EQ(0, exact.GetMoney());
    // One gold short: the purchase is refused as a whole, and nothing is recorded as bought.
    castle->SetGold(cheap->GetPrice() - 1);
    CTradeChoice shortOf(castle, b.odaRetainer);
    EXPECT_EQ(7041, shortOf.Buy(buy));
    EXPECT_EQ(0, shortOf.GetBoughtGold());

    // Sales bring half the price; a sale past the cap is refused.
    castle->SetGold(1000);
    CItemList sellable;
    CTradeChoice s(castle, b.odaRetainer);
    s.GetSellable(sellable);
    EXPECT_EQ(2, sellable.GetCount());
    EXPECT_EQ(0, s.Sell(sellable));
    // Each price is halved and rounded down before adding. Prices of 101 and 51 would bring 50 +
    // 25 = 75, not 76.
    const int half = b.odaSword->GetPrice() / 2 + b.odaTeaSet->GetPrice() / 2;
    EXPECT_EQ(10000 + 10 * half, s.GetMoney());
    EXPECT_TRUE(s.CanConfirm()) << "a treasure sale alone";

    // At the money cap a sale is refused; a sale whose money was spent on
    // goods cannot be taken back.
    castle->SetGold(50000);
    CTradeChoice capped(castle, b.odaRetainer);
    EXPECT_EQ(7042, capped.Sell(sellable));
    EXPECT_EQ(0, capped.GetSoldGold());
    // Without gold of its own the castle can pay for the rations only from the treasure sale, so
    // withdrawing the sale would leave a debt.
    castle->SetGold(0);
    province->AddRationCirculation(1000);
    CTradeChoice spent(castle, b.odaRetainer);
    ASSERT_EQ(0, spent.Sell(sellable));
    spent.MoveTo(kTradeRations, spent.GetHigh(kTradeRations));
    EXPECT_LT(spent.GetMoney(), 10 * half);
    // A call to Sell replaces the recorded selection, so an empty list means taking the sale back.
    // The refusal must leave the earlier selection in place.
    EXPECT_EQ(kTradeNoticeCannotUndoSale, spent.Sell(CItemList()));
    EXPECT_EQ(half, spent.GetSoldGold()) << "the recorded sale stays";
    EXPECT_GE(spent.GetMoney(), 0);
    // Puts back the empty ration circulation and the 1000 gold that the command part below counts
    // from.
    province->SubRationCirculation(1000);
    castle->SetGold(1000);

    // The command applies the dialog's result; OK moves the treasures.
    static bool s_confirm = true;
    // The lambda captures nothing and reads the static flag, so the same dialog can serve the
    // confirmed and the cancelled run.
    RegisterTradeDialog([](CTradeChoice& choice) {
        if (!s_confirm)
            return false;
        CItemList all;
        choice.GetSellable(all);
        choice.Sell(all);
        choice.MoveTo(kTradeGuns, 0);
        return choice.Confirm() == 0;
    });
    const int guns = castle->GetGuns();
    issuer.Push(new CItemTradeCommand(&issuer, castle, b.odaRetainer));
    issuer.RunPasses(4);
    EXPECT_FALSE(IsValidBushou(b.odaSword->GetOwner()));
    // The 50 guns bring 50 * 142 / 10 = 710 gold. The price is still 142 because no guns have
    // entered the circulation before this sale.
    EXPECT_EQ(1000 + half + guns * 142 / 10, castle->GetGold());
    EXPECT_EQ(0, castle->GetGuns());
    EXPECT_EQ(guns, province->GetGunCirculation());
    EXPECT_TRUE(b.odaRetainer->HasActed());

    // Cancel changes nothing.
    s_confirm = false;
    const std::vector<uint8_t> before = SnapshotWorld(b.World());
    b.odaOfficer->ClearActed();
    issuer.Push(new CItemTradeCommand(&issuer, castle, CBushouHandle()));
    issuer.RunPasses(4);
    // The officer's acted mark is cleared before comparing, so that mark is the one thing this
    // check does not cover.
    b.odaOfficer->ClearActed();
    EXPECT_TRUE(before == SnapshotWorld(b.World()));

    // Nobody free at the step: message 7000.
    CBushouList generals;
    castle->GetGenerals(generals);
    CTradeChoice late(castle, CBushouHandle());
    for (POSITION pos = generals.GetHeadPosition(); pos;)
        generals.GetNext(pos)->SetActed();
    sink.messages.clear();
    CItemTradeCommand stepOnly(&issuer, castle, CBushouHandle());
    // Step is called without Check, so the message can come only from the step's own search for a
    // free general.
    stepOnly.Step();
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_EQ("7000", sink.messages[0].text);
    // The registration is not tied to the fixture, so it has to be removed here or later tests
    // would meet this dialog.
    RegisterTradeDialog(nullptr);
}

} // namespace
