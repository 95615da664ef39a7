/*
 * Runs the merchant's trade as a modal window in which the dialog keeps no trade figures of its
 * own. A click or slider move is handed to the CTradeChoice, which decides what is allowed, and
 * ShowAll then reads the result back into the sliders, labels and OK button. The choice answers
 * some requests with a notice number, where 0 means nothing to report, and ShowNotice turns the
 * others into text. OK closes the window only when Confirm answers 0. RegisterTradeDialogWindow
 * hands RunTradeDialog to the trade command, so the window is built when that function is called.
 */
#include "commands/win/TradeDlg.h"

#include "dialogs/win/OneBushouChoice.h"
#include "dialogs/win/RecordListDlgs.h"
#include "messages/MessageManager.h"
#include "records/Item.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

namespace {

const COLORREF kLight = RGB(248, 248, 248);
const UINT kFramed = kGameDlgTitleStrip | kGameDlgCloseButton;
enum : int { kBackground = 530, kTitle = 51 };

// The nineteen labels, in the order of m_labels.
const int kLabelIds[19] = {kTradeGeneralName, kTradeGoldBefore, 5325, 5326, 5327, 5348, 5349, 5350, 5341, 5343,
                           5344, 5345, 5346, 5347, kTradeSoldCount, kTradeSoldGold, kTradeBoughtCount,
                           kTradeBoughtGold, kTradeOfferedLeft};
// Positions in kLabelIds and m_labels. The entries ending in 0 begin a run of three, one label per
// good, so the label of good g is the base plus g: kStock0 + 2 is entry 7, control 5350. Moving an
// id in kLabelIds means moving its name here too.
enum { kName, kGold, kStart0, kStock0 = 5, kSell0 = 8, kBuy0 = 11, kSoldCount = 14, kSoldGold, kBoughtCount,
       kBoughtGold, kOfferedLeft };
// Indexed by good, as m_goods and m_reset are. The order has to agree with the values of
// kTradeRations, kTradeHorses and kTradeGuns, because Moved reads the slider at the index it is
// given.
const int kSliderIds[kTradeGoods] = {kTradeRationsSlider, kTradeHorsesSlider, kTradeGunsSlider};
const int kResetIds[kTradeGoods] = {kTradeRationsReset, kTradeHorsesReset, kTradeGunsReset};

// The choice is passed by reference, so what the player settled is found in it afterwards. True
// means that Confirm accepted the trade, since OnOK reaches the base class only then.
bool RunTradeDialog(CTradeChoice& choice)
{
    CTradeDlg dlg(nullptr, choice);
    return dlg.DoModal() == IDOK;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTradeDlg, CVesk5Dlg)
    ON_BN_CLICKED(kTradeChooseGeneral, OnChooseGeneral)
    ON_BN_CLICKED(kTradeSellItems, OnSellItems)
    ON_BN_CLICKED(kTradeBuyItems, OnBuyItems)
    ON_BN_CLICKED(kTradeRationsReset, OnResetRations)
    ON_BN_CLICKED(kTradeHorsesReset, OnResetHorses)
    ON_BN_CLICKED(kTradeGunsReset, OnResetGuns)
    ON_NOTIFY(SLIDER_NOTIFY_CHANGED, kTradeRationsSlider, OnRationsMoved)
    ON_NOTIFY(SLIDER_NOTIFY_CHANGED, kTradeHorsesSlider, OnHorsesMoved)
    ON_NOTIFY(SLIDER_NOTIFY_CHANGED, kTradeGunsSlider, OnGunsMoved)
END_MESSAGE_MAP()

CTradeDlg::CTradeDlg(CWnd* parent, CTradeChoice& choice)
    : CVesk5Dlg(kBackground, kTitle, kFramed, kTradeTemplate, parent), m_choice(choice)
{
}

// Binds the buttons and labels only. The sliders are attached separately in OnInitDialog, so they
// must not be used before that point.
void CTradeDlg::DoDataExchange(CDataExchange* pDX)
{
    CVesk5Dlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_ok);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, kTradeChooseGeneral, m_chooseGeneral);
    DDX_Control(pDX, kTradeSellItems, m_sell);
    DDX_Control(pDX, kTradeBuyItems, m_buy);
    for (int g = 0; g < kTradeGoods; ++g)
        DDX_Control(pDX, kResetIds[g], m_reset[g]);
    for (int i = 0; i < 19; ++i)
        DDX_Control(pDX, kLabelIds[i], m_labels[i]);
}

const GameDlgControlPlace* CTradeDlg::GetControlLayout()
{
    // The row with id -1 closes the table. It is static because the caller receives a bare pointer
    // to it.
    static const GameDlgControlPlace layout[] = {
        {IDOK, 208, 228, 48, 24},         {IDCANCEL, 260, 228, 48, 24},     {kTradeChooseGeneral, 8, 8, 48, 24},
        {kTradeGeneralName, 68, 12, 128, 16}, {kTradeGoldSlider, 48, 60, 196, 24},
        {kTradeRationsSlider, 48, 92, 196, 24}, {kTradeHorsesSlider, 48, 124, 196, 24},
        {kTradeGunsSlider, 48, 156, 196, 24}, {kTradeGoldBefore, 252, 64, 40, 16}, {5325, 252, 96, 40, 16},
        {5326, 252, 128, 40, 16},         {5327, 252, 160, 40, 16},         {kTradeRationsReset, 300, 92, 24, 24},
        {kTradeHorsesReset, 300, 124, 24, 24}, {kTradeGunsReset, 300, 156, 24, 24}, {5348, 340, 96, 48, 16},
        {5349, 340, 128, 48, 16},         {5350, 340, 160, 48, 16},         {5341, 396, 96, 56, 16},
        {5343, 396, 128, 56, 16},         {5344, 396, 160, 56, 16},         {5345, 460, 96, 56, 16},
        {5346, 460, 128, 56, 16},         {5347, 460, 160, 56, 16},         {kTradeSellItems, 8, 188, 72, 24},
        {kTradeSoldCount, 88, 192, 24, 16}, {kTradeSoldGold, 152, 192, 40, 16}, {kTradeBuyItems, 216, 188, 72, 24},
        {kTradeBoughtCount, 296, 192, 24, 16}, {kTradeBoughtGold, 360, 192, 40, 16},
        {kTradeOfferedLeft, 472, 192, 24, 16}, {-1, 0, 0, 0, 0},
    };
    return layout;
}

BOOL CTradeDlg::GetToolTipText(int controlId, CString& text)
{
    // Pairs of control id and message number. A control that is not listed leaves the text
    // untouched and answers FALSE.
    static const int tips[][2] = {{IDOK, 1140},   {IDCANCEL, 1141}, {5310, 1131}, {5313, 1142},
                                  {5314, 1143},   {5315, 1144},     {5316, 1138}, {5319, 1139},
                                  {5328, 1145},   {5329, 1146},     {5340, 1147}};
    for (const auto& t : tips) {
        if (t[0] == controlId) {
            text = GetMessageText(static_cast<uint32_t>(t[1]), 0);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CTradeDlg::OnInitDialog()
{
    CVesk5Dlg::OnInitDialog();
    for (CColorStatic& label : m_labels)
        label.SetTextColor(kLight, FALSE);
    m_gold.AttachDlgItem(kTradeGoldSlider, this);
    // The gold slider is a display: it is disabled here and moved by ShowAll alone. Money is shown
    // in tens with the remainder dropped, so 12345 stands at 1234.
    m_gold.SetRange(0, kTradeGoodCap, FALSE);
    m_gold.SetSelectableRange(0, kTradeGoodCap, FALSE);
    m_gold.SetPos(m_choice.GetStartMoney() / 10);
    m_gold.EnableWindow(FALSE);
    for (int g = 0; g < kTradeGoods; ++g) {
        m_goods[g].AttachDlgItem(static_cast<UINT>(kSliderIds[g]), this);
        // The whole scale of a good is fixed once, while ShowAll later narrows the selectable part
        // to what the trade currently permits.
        m_goods[g].SetRange(0, m_choice.GetRangeEnd(g), FALSE);
        m_goods[g].SetSelectableRange(0, m_choice.GetRangeEnd(g), FALSE);
        m_goods[g].SetPos(m_choice.GetStart(g));
        m_labels[kStart0 + g].SetNumber(m_choice.GetStart(g));
        CString price;
        FormatTradePrice(price, m_choice.GetBuyPrice(g));
        m_labels[kBuy0 + g].SetText(price);
        FormatTradePrice(price, m_choice.GetSellPrice(g));
        m_labels[kSell0 + g].SetText(price);
        m_reset[g].SetImage(326, FALSE);
    }
    m_labels[kGold].SetNumber(m_choice.GetStartMoney() / 10);
    m_chooseGeneral.SetImage(151, FALSE);
    m_ok.SetImage(334, FALSE);
    m_cancel.SetImage(226, FALSE);
    m_sell.SetImage(287, FALSE);
    m_buy.SetImage(288, FALSE);
    // Whether there is anything to sell or buy is settled once, on opening. ShowAll does not touch
    // these two buttons again, and an empty list replaces the caption with a message as well as
    // disabling the button.
    CItemList sellable;
    m_choice.GetSellable(sellable);
    m_sell.EnableWindow(sellable.GetCount() > 0);
    m_sell.SetWindowText(sellable.GetCount() > 0 ? "賣掉家寶" : GetMessageText(7044, 0));
    m_buy.EnableWindow(m_choice.GetOffered().GetCount() > 0);
    m_buy.SetWindowText(m_choice.GetOffered().GetCount() > 0 ? "買進家寶" : GetMessageText(7045, 0));
    ShowAll();
    return TRUE;
}

// Refreshes everything that can change during the trade. It redraws all goods and not just the one
// touched, because they draw on the same money and one move can shift the limits of the others.
void CTradeDlg::ShowAll()
{
    const CBushouHandle general = m_choice.GetGeneral();
    m_labels[kName].SetText(IsValidBushou(general) ? general->GetFullName() : "");
    m_gold.SetPos(m_choice.GetMoney() / 10);
    for (int g = 0; g < kTradeGoods; ++g) {
        // A disabled good keeps the selectable range it had before, but its position and stock are
        // still refreshed.
        const bool enabled = m_choice.IsEnabled(g);
        if (enabled)
            m_goods[g].SetSelectableRange(m_choice.GetLow(g), m_choice.GetHigh(g), TRUE);
        m_goods[g].SetPos(m_choice.GetPos(g));
        m_goods[g].EnableWindow(enabled);
        m_labels[kStock0 + g].SetNumber(m_choice.GetStockLeft(g));
    }
    m_labels[kSoldCount].SetNumber(m_choice.GetSold().GetCount());
    m_labels[kSoldGold].SetNumber(m_choice.GetSoldGold());
    m_labels[kBoughtCount].SetNumber(m_choice.GetBought().GetCount());
    m_labels[kBoughtGold].SetNumber(m_choice.GetBoughtGold());
    // Bought treasures stay in the offered list, so they are taken off here: 5 offered and 2
    // bought leaves 3.
    m_labels[kOfferedLeft].SetNumber(m_choice.GetOffered().GetCount() - m_choice.GetBought().GetCount());
    m_ok.EnableWindow(m_choice.CanConfirm());
}

// The refused undoing of a sale has a text of its own and is tested first, so its code is never
// looked up as a message number. Other positive notices are message numbers; zero and the
// remaining negative values show nothing.
void CTradeDlg::ShowNotice(int notice)
{
    if (notice == kTradeNoticeCannotUndoSale)
        ShowGameNotice("持有金錢不夠，不能取消。", 58);
    else if (notice > 0)
        ShowGameNotice(GetMessageText(static_cast<uint32_t>(notice), 0), 58);
}

// The slider's position is only a request. ShowAll puts the slider back to the position the choice
// holds after MoveTo, which need not be the one the player dragged to.
void CTradeDlg::Moved(int good, NMHDR*, LRESULT* result)
{
    m_choice.MoveTo(good, m_goods[good].GetPos());
    ShowAll();
    *result = 0;
}

void CTradeDlg::Reset(int good)
{
    ShowNotice(m_choice.Reset(good));
    ShowAll();
}

BOOL CTradeDlg::ChooseGeneral(const CBushouList& offer, CBushouHandle& chosen)
{
    static const uint8_t columns[] = {12, 7, 13, 14, 15, 16};
    // The 6 is the length of the columns array and has to change with it.
    static const CListColumnTab tab = {columns, 6, "交易"};
    return ChooseOneBushou(this, offer, &tab, "請選擇執行交易的武將。", chosen) ? TRUE : FALSE;
}

// Fills chosen on both ways out: with the player's selection on OK, with a copy of preset on
// cancel. OnSellItems relies on this, as it ignores the return value.
BOOL CTradeDlg::ChooseItems(const CItemList& offer, const char* prompt, const CItemList& preset, CItemList& chosen)
{
    CItemListDlg dlg(offer, 350, this);
    dlg.SetPrompt(prompt, FALSE);
    dlg.SetSelection(preset);
    const BOOL ok = dlg.DoModal() == IDOK;
    dlg.GetSelection(chosen);
    // The list may have been altered before it was cancelled, so the selection just read is
    // replaced by the preset.
    if (!ok)
        chosen.Copy(preset);
    return ok;
}

void CTradeDlg::OnChooseGeneral()
{
    CBushouList traders;
    m_choice.GetTraders(traders);
    CBushouHandle chosen;
    if (ChooseGeneral(traders, chosen))
        m_choice.SetGeneral(chosen);
    ShowAll();
}

void CTradeDlg::OnSellItems()
{
    CItemList sellable;
    m_choice.GetSellable(sellable);
    // Shown again until the choice passes; cancelling keeps the recorded sale.
    for (int tries = 0; tries < 100; ++tries) {
        CItemList chosen;
        ChooseItems(sellable, "請選擇要賣出的家寶。", m_choice.GetSold(), chosen);
        // A cancelled list comes back as the recorded sale and is submitted again like any other.
        // The limit of 100 rounds ends the loop even if Sell goes on refusing.
        const int notice = m_choice.Sell(chosen);
        if (notice == 0)
            break;
        ShowNotice(notice);
    }
    ShowAll();
}

// Unlike a sale, a purchase is asked for once. A refusal shows its notice and returns to the
// window, and cancelling does not call Buy at all.
void CTradeDlg::OnBuyItems()
{
    CItemList chosen;
    if (ChooseItems(m_choice.GetOffered(), "請選擇要買進的家寶。", m_choice.GetBought(), chosen))
        ShowNotice(m_choice.Buy(chosen));
    ShowAll();
}

// Confirm is asked again even though ShowAll disables OK when CanConfirm fails. A notice keeps the
// window open with the trade as it stands.
void CTradeDlg::OnOK()
{
    const int notice = m_choice.Confirm();
    if (notice != 0) {
        ShowNotice(notice);
        return;
    }
    CVesk5Dlg::OnOK();
}

void RegisterTradeDialogWindow() { RegisterTradeDialog(RunTradeDialog); }
