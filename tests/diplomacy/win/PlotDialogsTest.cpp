// The plot dialogs under Wine, each opened by the plot menu's command and
// answered with real mouse input: every plot's dialog shows its captions on
// its background with the only free general chosen and cancels with nothing
// changed; the assassination's target is picked on the middle map's castle
// list and in the castle's general list, the plotter speaks of his chance
// and the plot sets off on execute; the ruse aims at the castle alone. The
// court's requests show their captions, the envoy's comment and the travel
// time, and the edict's envoy sets off for the court. The petitions naming
// another house pick it on the middle map's clan list and their envoys set
// off carrying it; the tribute's slider sets the gold he takes. The court's
// word carried to the player's house, a traitor's proclamation or a
// subjugation decree, is read line by line with clicks.
#include "commands/OrderCodes.h"
#include "dialogs/win/ListDlg.h"
#include "diplomacy/ChouteiPetitionCommands.h"
#include "diplomacy/ChouteiRequestCommands.h"
#include "diplomacy/ChouteiTraitorCommand.h"
#include "diplomacy/CourtCommands.h"
#include "diplomacy/PlayerCourtCommand.h"
#include "diplomacy/PlayerPlotCommand.h"
#include "diplomacy/PlotCommands.h"
#include "diplomacy/win/CourtDialogs.h"
#include "records/Daimyou.h"
#include "runtime/Random.h"
#include "runtime/win/CustomSlider.h"
#include "tests/diplomacy/win/EnvoyDialogTests.h"
#include "tests/support/RollSeeds.h"
#include "tests/support/TestMessages.h"
#include "world/Validity.h"

namespace {

using namespace dlgtest;
using namespace envoytest;

class CPlotTestApp : public CWinApp {
public:
    CPlotTestApp() : CWinApp("PlotDialogTests") {}
};
// MFC's CWinApp constructor records the object as the module's current application, and AfxWinInit
// then works on that one. It therefore has to be built before InitDiplomacyWindowTests runs, which
// a global ensures.
CPlotTestApp theApp;

// Palette index painted on pictures 537 to 540. The tests sample one pixel of an opened dialog and
// compare it with CubeColour(1, 2, 1), so the three cube steps here and in those checks have to
// change together.
const int kPlotBackgroundIndex = Cube(1, 2, 1);

}  // namespace

// Stands between the two unnamed namespaces so that it has external linkage and can be called from
// other test sources. The picture table therefore also serves dialogs that no test here opens.
void InitDiplomacyWindowTests()
{
    // The start-up work is the initialiser of a local static, so it runs on the first call and
    // later calls skip it. MFC start-up and window class registration are meant to happen once per
    // process.
    static bool done = [] {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        theApp.SetRegistryKey("Vesk5Tests");
        // Every picture id, so that the scenes' portraits and pictures exist.
        std::vector<PictureEntry> pics = GameDlgPictures(3334);
        // From here on, entries that GameDlgPictures has already filled are replaced. Indexing
        // does not grow a vector, so the table it returns must reach at least index 952, the
        // highest one written below.
        pics[544] = Solid(760, 560, Cube(1, 1, 2));
        pics[545] = Solid(760, 560, Cube(2, 1, 1));
        pics[537] = Solid(200, 136, kPlotBackgroundIndex);
        pics[538] = Solid(200, 104, kPlotBackgroundIndex);
        pics[539] = Solid(200, 136, kPlotBackgroundIndex);
        pics[540] = Solid(232, 160, kPlotBackgroundIndex);
        // Holds, among others, the titles checked later for the petitions (134, 59, 130, 143) and
        // for the tribute (100).
        for (int title : {95, 58, 119, 134, 59, 130, 143, 100})
            pics[title] = Solid(40, 24, Cube(2, 2, 2));
        // The titles of the six plots in the order of their kinds, 1 to 6. The first plot test
        // expects these same numbers.
        for (int title : {115, 114, 117, 77, 50, 106})
            pics[title] = Solid(40, 24, Cube(2, 2, 2));
        pics[576] = Solid(624, 524, Cube(1, 1, 1));  // the middle map dialog and its map
        pics[952] = Solid(608, 340, Cube(0, 1, 0));
        // The diplomacy dialogs: the family's, the marriage tie's and the gift's.
        pics[547] = Solid(200, 136, Cube(1, 1, 2));
        pics[548] = Solid(232, 168, Cube(2, 1, 1));
        for (int title : {66, 68, 98, 132, 133, 105, 112})
            pics[title] = Solid(40, 24, Cube(2, 2, 2));
        for (int button : {334, 226, 151, 327, 233, 248, 286})
            pics[button] = Frames(48, 24, {Cube(0, 3, 0), Cube(0, 4, 0), Cube(0, 5, 0), Cube(1, 1, 1)});
        StartTestPictures(pics);
        // Windows can create a control only after its window class is registered, so this has to
        // happen before a tribute dialog is opened.
        RegisterCustomSliderClass();
        return true;
    }();
    (void)done;
}

namespace {

// The controls looked up in the dialogs of the rank, the edict and the pardon. The last two slots
// stay 0, and no test using this set checks a target. The petitions that name a house are read
// with kPlotFrameIds instead.
const CEnvoyDlgControls kCourtFrameIds = {kChouteiExecutorButton, kChouteiExecutorLine, kChouteiTravelLine, 0, 0};
const CEnvoyDlgControls kTributeFrameIds = {kTributeExecutorButton, kTributeExecutorLine, kTributeTravelLine, 0, 0};

class PlotDialogs : public EnvoyDialogTest {
protected:
    // The base fixture is set up first because the last line already uses its world. The commands
    // and dialog windows go into global registries, which outlive the fixture and so need
    // TearDown.
    void SetUp() override
    {
        EnvoyDialogTest::SetUp();
        RegisterPlotCommands();
        RegisterPlotDialogWindows();
        RegisterCourtCommands();
        RegisterCourtDialogWindows();
        b->takedaMain->SetDefense(50);
    }
    // Passing nullptr empties a registry slot, so that a later test does not open these windows by
    // accident. The base fixture is torn down last, in the reverse order of SetUp.
    void TearDown() override
    {
        RegisterPlotDialog(nullptr);
        RegisterPlotScene(nullptr);
        RegisterCourtDialog(nullptr);
        RegisterCourtScene(nullptr);
        RegisterTraitorProclamation(nullptr);
        RegisterSubjugationDecree(nullptr);
        // Court kinds count from 1, so the loop includes kCourtKinds itself.
        for (int kind = 1; kind <= kCourtKinds; ++kind)
            RegisterCourtCommand(kind, nullptr);
        EnvoyDialogTest::TearDown();
    }
    // Runs one plot as the player's command from the Oda main castle. The mouse script has to be
    // started beforehand, because the dialog opens, is answered and closes within these passes.
    // The caller checks the outcome after the return.
    void RunPlot(int kind)
    {
        issuer.Push(new CPlayerPlotCommand(&issuer, b->odaMain, kind));
        issuer.RunPasses(20);
    }
    // Works as RunPlot does, but the kinds are numbered separately: 5 is the assassination there
    // and the pardon here.
    void RunCourt(int kind)
    {
        issuer.Push(new CPlayerCourtCommand(&issuer, b->odaMain, kind));
        issuer.RunPasses(20);
    }
};

TEST_F(PlotDialogs, EachPlotsDialogShowsItsCaptionsAndCancelsWithNothingChanged)
{
    struct Case {
        int kind;
        const char* execute;
        const char* cancel;
        int title;
    } cases[] = {
        {1, "執行內應", "中止內應", 115}, {2, "執行策反", "中止策反", 114}, {3, "執行謠言", "中止謠言", 117},
        {4, "執行變心", "中止變心", 77},  {5, "執行暗殺", "中止暗殺", 50},  {6, "執行施計", "中止施計", 106},
    };
    for (const Case& c : cases) {
        // A fresh script and record for each kind, so that Done() counts this dialog's steps alone
        // and no caption is left over from the plot before.
        CDialogScript script;
        EnvoyDlgSeen seen;
        // The background under the travel line's left: below the title strip.
        ReadAndCancel(script, kBouryakuTargetButton, kPlotFrameIds, {100, 24 + 90}, seen);
        script.Start();
        // Taken before the dialog opens, so that the check below compares against whatever order
        // he really had and does not assume that it was empty.
        const int orderBefore = b->odaRetainer->GetOrder();
        RunPlot(c.kind);
        EXPECT_EQ(1u, script.Done()) << c.kind;
        EXPECT_EQ(c.execute, seen.execute) << c.kind;
        EXPECT_EQ(c.cancel, seen.cancel) << c.kind;
        EXPECT_EQ(c.title, seen.title) << c.kind;
        EXPECT_EQ(std::string(b->odaRetainer->GetFullName()), seen.executor) << "the only free general, chosen";
        EXPECT_EQ("", seen.travel) << "no target yet";
        // A chosen general is not enough for a plot: execute stays disabled until there is a
        // target. The rank, edict and pardon dialogs differ, as they have no target to pick and
        // start with execute enabled.
        EXPECT_FALSE(seen.executeEnabled) << c.kind;
        EXPECT_EQ(Hex(CubeColour(1, 2, 1)), Hex(seen.body)) << c.kind;
        EXPECT_EQ(orderBefore, b->odaRetainer->GetOrder()) << c.kind;
        EXPECT_FALSE(b->odaRetainer->HasActed()) << c.kind;
    }
}

TEST_F(PlotDialogs, AssassinationPicksItsTargetOnTheMapAndInTheCastlesListAndSetsOff)
{
    ScopedTestMessages messages({}, {{9077, "9077:[variant]"}});
    CDialogScript script;
    // Steps run in the order they are added. The same control id opens and closes this script: the
    // first step clicks it to start picking, and the last one finds the plot dialog again after
    // the list windows are gone.
    script.Add(kBouryakuTargetButton, [](HWND d) { return ClickDlgItem(d, kBouryakuTargetButton); });
    PickFirstRow(script, kMidShiroList);
    // The castle's generals, the clan head first for the assassin.
    script.Add(kListRows, [&](HWND d) { return ClickListRow(d, kListRows, 0); });
    // Filled inside the last step, while the dialog still exists. Once execute has closed it there
    // are no window texts left to read.
    std::string target, travel;
    // A step that returns false is tried again, so this one waits until the picked target has
    // enabled execute and only then clicks it.
    script.Add(kBouryakuTargetButton, [&](HWND d) {
        target = DlgText(d, kBouryakuTargetLine);
        travel = DlgText(d, kBouryakuTravelLine);
        return DlgEnabled(d, IDOK) && ClickDlgItem(d, IDOK);
    });
    script.Start();
    RunPlot(5);
    // One step for the target button, three added by PickFirstRow, one for the general's row and
    // one for execute.
    EXPECT_EQ(6u, script.Done());
    EXPECT_EQ(std::string(b->takedaHead->GetFullName()), target);
    EXPECT_FALSE(travel.empty()) << "the time to the castle and back";
    ASSERT_FALSE(sink.portraits.empty());
    EXPECT_EQ(b->odaRetainer->GetId(), sink.portraits.back().id);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The number after the colon is not compared here.
    EXPECT_EQ(sink.portraits.back().text.rfind("9077:", 0), 0u) << "the plotter speaks of his chance";
    // The plot set off: he carries the order and its target.
    EXPECT_EQ(ORDER_ASSASSINATE, b->odaRetainer->GetOrder());
    EXPECT_TRUE(b->odaRetainer->HasOrderTarget());
    // The order keeps a bare id whose meaning depends on the plot: a general's id for the
    // assassination, a castle's id for the ruse.
    EXPECT_EQ(static_cast<unsigned>(b->takedaHead->GetId()), b->odaRetainer->GetOrderTargetId());
}

TEST_F(PlotDialogs, TheRuseAimsAtTheCastleAlone)
{
    CDialogScript script;
    std::string target;
    PickTargetAndExecute(script, kMidShiroList, target);
    script.Start();
    RunPlot(6);
    // One step fewer than the assassination. If a general list did open, nothing in this script
    // would answer it.
    EXPECT_EQ(5u, script.Done()) << "no general list for the ruse";
    EXPECT_EQ(std::string(b->takedaMain->GetFullName()), target);
    EXPECT_EQ(ORDER_RUSE, b->odaRetainer->GetOrder());
    EXPECT_EQ(static_cast<unsigned>(b->takedaMain->GetId()), b->odaRetainer->GetOrderTargetId());
}

TEST_F(PlotDialogs, TheCourtRequestsShowTheirCaptionsAndCancelWithNothingChanged)
{
    b->oda->SetRebel();  // so that the pardon may be asked for; the rank and edict refuse a traitor
    struct Case {
        int kind;
        bool rebel;
        const char* execute;
        const char* cancel;
    } cases[] = {{1, false, "執行官位", "中止官位"}, {2, false, "執行詔令", "中止詔令"}, {5, true, "執行毀約", "中止毀約"}};
    for (const Case& c : cases) {
        if (c.rebel)
            b->oda->SetRebel();
        else
            b->oda->ClearRebel();
        CDialogScript script;
        EnvoyDlgSeen seen;
        ReadAndCancel(script, kChouteiExecutorButton, kCourtFrameIds, {100, 24 + 64}, seen);
        script.Start();
        RunCourt(c.kind);
        EXPECT_EQ(1u, script.Done()) << c.kind;
        EXPECT_EQ(c.execute, seen.execute) << c.kind;
        EXPECT_EQ(c.cancel, seen.cancel) << c.kind;
        EXPECT_EQ(std::string(b->odaRetainer->GetFullName()), seen.executor) << "the only free general, chosen";
        // The destination is fixed, so the travel time is known as soon as an envoy is chosen. A
        // plot's travel line stays empty until a target is picked.
        EXPECT_FALSE(seen.travel.empty()) << "the time to the court and back";
        EXPECT_TRUE(seen.executeEnabled) << c.kind;
        EXPECT_EQ(Hex(CubeColour(1, 2, 1)), Hex(seen.body)) << c.kind;
        EXPECT_NE(ORDER_EDICT, b->odaRetainer->GetOrder()) << c.kind;
        EXPECT_FALSE(b->odaRetainer->HasActed()) << c.kind;
    }
}

TEST_F(PlotDialogs, TheEdictsEnvoySpeaksOfHisChanceAndSetsOffForTheCourt)
{
    // The number the envoy names takes the place of [variant], so a chance of 40 would be told as
    // 1251:40. That lets the check below cover both the message chosen and the chance worked out.
    ScopedTestMessages messages({}, {{1251, "1251:[variant]"}});
    b->oda->SetCourtValue(100);
    CDialogScript script;
    // A single step is enough: the envoy is already chosen and no target is asked for, so execute
    // can be clicked once it is enabled.
    script.Add(kChouteiExecutorButton, [](HWND d) { return DlgEnabled(d, IDOK) && ClickDlgItem(d, IDOK); });
    script.Start();
    RunCourt(2);
    EXPECT_EQ(1u, script.Done());
    ASSERT_FALSE(sink.portraits.empty());
    // The chance is worked out again after the envoy has set off. The check therefore relies on
    // GetEdictChance giving the same number whether or not he carries the order.
    EXPECT_EQ("1251:" + std::to_string(GetEdictChance(b->odaRetainer)), sink.portraits.back().text);
    EXPECT_EQ(ORDER_EDICT, b->odaRetainer->GetOrder());
}

TEST_F(PlotDialogs, ThePetitionsPickTheirHouseOnTheMiddleMapAndTheEnvoySetsOffCarryingIt)
{
    // An ally for the recommendation, with a castle to be seen on the map.
    CBushouHandle hojoHead = b->AddGeneral(70, "北條", "氏康", BUSHOU_DAIMYOU);
    CDaimyouHandle hojo = b->AddClan(10, hojoHead);
    CShiroHandle odawara = b->AddCastle(10, "小田原", 70, 50, hojo);
    odawara->AddGeneral(hojoHead);
    hojoHead->SetCastle(odawara);
    // The alliance is entered on both clans, so that it holds whichever side is asked about it.
    b->oda->SetAlliance(hojo);
    hojo->SetAlliance(b->oda);
    b->oda->SetCourtValue(150);
    b->takeda->SetCourtValue(40);
    hojo->SetCourtValue(60);
    // Ids in the first list are told as their bare number. Those in the second have a template
    // that takes the chance, and they are the ones previewMessage leads to in the cases below.
    ScopedTestMessages messages({7000, 8034, 3164}, {{1253, "1253:[variant]"}, {1255, "1255:[variant]"}, {1259, "1259:[variant]"},
                                     {1263, "1263:[variant]"}});
    // Holds the chance function as a pointer, so that one loop can compare each envoy's spoken
    // number with the calculation for his own petition. Kind 7, the tribute, has a different
    // dialog and a test of its own.
    struct Case {
        int kind, order, title;
        const char *execute, *cancel;
        CDaimyouHandle house;
        int (*chance)(CBushouHandle, CDaimyouHandle);
    } cases[] = {
        {3, ORDER_SUBJUGATION, 134, "執行討伐", "中止討伐", b->takeda, GetSubjugationChance},
        {4, ORDER_TRAITOR, 59, "執行亂臣", "中止亂臣", b->takeda, GetTraitorChance},
        {6, ORDER_RECOMMEND, 130, "執行推薦", "中止推薦", hojo, GetRecommendChance},
        {8, ORDER_SLANDER, 143, "執行讒言", "中止讒言", b->takeda, GetSlanderChance},
    };
    for (const Case& c : cases) {
        // The last envoy is back home, free to go again.
        b->odaRetainer->SetOrder(0);
        // He is taken out of wherever the last petition left him before he is moved in, so that he
        // is not listed in two places. The acted mark goes as well, since a general who has acted
        // is not free to be chosen.
        b->odaMain->RemoveGeneralFromPlaces(b->odaRetainer);
        b->odaMain->MoveGeneralIn(b->odaRetainer, 0);
        b->odaRetainer->ClearActed();
        sink.portraits.clear();
        sink.popups.clear();
        CDialogScript script;
        EnvoyDlgSeen seen;
        // Starts as true on purpose. If the first step never read the dialog, the later check that
        // execute is disabled would fail instead of passing on a default value.
        seen.executeEnabled = true;
        std::string target;
        script.Add(kBouryakuTargetButton, [&](HWND d) {
            seen = ReadEnvoyDlg(d, kPlotFrameIds, {100, 24 + 90});
            return ClickDlgItem(d, kBouryakuTargetButton);
        });
        // Clicks the first row whatever it holds, so the list has to offer the expected house
        // first: the ally for the recommendation, Takeda for the other three.
        PickFirstRow(script, kMidDaimyouList);
        script.Add(kBouryakuTargetButton, [&](HWND d) {
            target = DlgText(d, kBouryakuTargetLine);
            return DlgEnabled(d, IDOK) && ClickDlgItem(d, IDOK);
        });
        script.Start();
        RunCourt(c.kind);
        // Five steps: the target button, three from PickFirstRow and execute. The first popup's
        // text is added to a failure message because a refused petition would explain itself
        // there.
        EXPECT_EQ(5u, script.Done()) << c.kind << (sink.popups.empty() ? "" : ": " + sink.popups[0].text);
        EXPECT_EQ(c.execute, seen.execute) << c.kind;
        EXPECT_EQ(c.cancel, seen.cancel) << c.kind;
        EXPECT_EQ(c.title, seen.title) << c.kind;
        EXPECT_EQ(Hex(CubeColour(1, 2, 1)), Hex(seen.body)) << c.kind;
        EXPECT_EQ(std::string(b->odaRetainer->GetFullName()), seen.executor) << "the only free general, chosen";
        EXPECT_FALSE(seen.travel.empty()) << "the time to the court and back";
        EXPECT_EQ("", seen.target);
        EXPECT_FALSE(seen.executeEnabled) << "no house yet";
        EXPECT_EQ(std::string(c.house->GetClanName()), target) << c.kind;
        ASSERT_FALSE(sink.portraits.empty()) << c.kind;
        EXPECT_EQ(b->odaRetainer->GetId(), sink.portraits.back().id);
        EXPECT_EQ(std::to_string(GetCourtPetitionRow(c.kind)->previewMessage) + ":" +
                      std::to_string(c.chance(b->odaRetainer, c.house)),
                  sink.portraits.back().text)
            << c.kind;
        EXPECT_EQ(c.order, b->odaRetainer->GetOrder()) << "set off for the court";
        // The house travels as the order's clan parameter, not as the target id that the plots
        // use.
        EXPECT_TRUE(b->odaRetainer->GetOrderParamDaimyou().IsEqual(c.house)) << c.kind;
    }
}

TEST_F(PlotDialogs, APetitionCancelledAfterItsChoicesChangesNothing)
{
    b->takeda->SetCourtValue(40);
    CDialogScript script;
    script.Add(kBouryakuTargetButton, [](HWND d) { return ClickDlgItem(d, kBouryakuTargetButton); });
    PickFirstRow(script, kMidDaimyouList);
    // Waits for execute to be enabled before cancelling, which proves that the house had been
    // taken over. Without that wait the test could cancel an empty dialog and show nothing about
    // dropped choices.
    script.Add(kBouryakuTargetButton, [](HWND d) {
        return DlgEnabled(d, IDOK) && ClickDlgItem(d, IDCANCEL);
    });
    script.Start();
    RunCourt(8);
    EXPECT_EQ(5u, script.Done());
    EXPECT_NE(ORDER_SLANDER, b->odaRetainer->GetOrder());
    EXPECT_FALSE(b->odaRetainer->HasActed());
}

// The tribute's slider, clicked on its left arrow: one gold less each time.
TEST_F(PlotDialogs, TheTributesSliderSetsTheGoldTheEnvoyTakesToTheCourt)
{
    ScopedTestMessages messages({}, {{1261, "1261:[variant]"}});
    b->odaMain->SetGold(300);
    b->oda->SetCourtValue(50);
    // The slider's id is the default for steps added without one, so they wait for the tribute
    // dialog. The step for the general list names its own control.
    CDialogScript script(kTributeSlider);
    EnvoyDlgSeen seen;
    std::string leftBefore, leftAfter;
    // A count no run would reach, so that the check for 0 fails if the step that fills it never
    // ran.
    size_t portraitsAtStart = 99;
    script.Add([&](HWND d) {
        seen = ReadEnvoyDlg(d, kTributeFrameIds, {4, 24 + 40});
        leftBefore = DlgText(d, kTributeGoldLeft);
        portraitsAtStart = sink.portraits.size();
        HWND slider = ::GetDlgItem(d, kTributeSlider);
        RECT r;
        ::GetClientRect(slider, &r);
        // The arrow is not a window of its own. Its place comes from the slider's own layout
        // function, fed with the client size, and the click goes to the middle of that rectangle.
        // A client rectangle starts at 0, 0, so right and bottom are its width and height.
        RECT parts[SLIDER_PARTS];
        CCustomSliderValues::Layout(r.right, r.bottom, parts);
        const RECT& left = parts[SLIDER_LEFT_BUTTON];
        return static_cast<bool>(ScriptClick(slider, (left.left + left.right) / 2, (left.top + left.bottom) / 2));
    });
    size_t portraitsAfterSlider = 99;
    script.Add([&](HWND d) {
        leftAfter = DlgText(d, kTributeGoldLeft);
        if (leftAfter == leftBefore)
            return false;  // the click is still on its way
        portraitsAfterSlider = sink.portraits.size();
        // The envoy chosen again: now he speaks.
        return ClickDlgItem(d, kTributeExecutorButton);
    });
    script.Add(kListRows, [&](HWND d) { return ClickListRow(d, kListRows, 0); });
    // Holds back OK until the envoy's comment has been recorded, since the checks below need
    // exactly one portrait.
    script.Add([&](HWND d) {
        if (sink.portraits.empty())
            return false;
        return ClickDlgItem(d, IDOK);
    });
    script.Start();
    RunCourt(7);
    EXPECT_EQ(4u, script.Done());
    EXPECT_EQ(0u, portraitsAfterSlider) << "the slider changes the gold left, not the comment";
    ASSERT_EQ(1u, sink.portraits.size());
    EXPECT_EQ(b->odaRetainer->GetId(), sink.portraits[0].id);
    // The castle has 300 gold and the slider starts at all of it. One click on the left arrow
    // leaves 1 behind, so the chance is that of a tribute of 299.
    EXPECT_EQ("1261:" + std::to_string(GetTributeChance(b->odaRetainer, 299)), sink.portraits[0].text);
    EXPECT_EQ(100, seen.title);
    EXPECT_EQ(Hex(CubeColour(1, 2, 1)), Hex(seen.body));
    EXPECT_EQ(std::string(b->odaRetainer->GetFullName()), seen.executor) << "the only free general, chosen";
    EXPECT_EQ(0u, portraitsAtStart) << "chosen at the start, he speaks only at the next update";
    EXPECT_TRUE(seen.executeEnabled);
    EXPECT_FALSE(seen.travel.empty());
    EXPECT_EQ("0", leftBefore) << "the slider starts at all the castle's gold";
    EXPECT_EQ("1", leftAfter);
    EXPECT_EQ(ORDER_TRIBUTE, b->odaRetainer->GetOrder()) << "set off for the court";
    EXPECT_EQ(299, b->odaRetainer->GetTributeAmount());
    EXPECT_EQ(1, b->odaMain->GetGold()) << "the gold left the castle with him";
}

// What the player saw at each line of a court scene he clicked on.
struct CourtSceneRead {
    bool headAtHisCorner, nobleAtHisCorner;
};
// A timer callback receives no pointer from its caller, so what it records and whom it looks for
// are kept in globals. Each test sets the head before starting the timer and empties the list for
// each case.
std::vector<CourtSceneRead> g_courtSceneReads;
CBushouHandle g_courtSceneHead;

// A real click on the scene's view whenever a line waits to be read.
void CALLBACK ReadCourtScene(HWND, UINT, UINT_PTR, DWORD)
{
    // FromHandlePermanent gives null for a window that has no MFC object attached, where
    // FromHandle would make a temporary one. The cast to CSceneDlg would be wrong on such a
    // temporary.
    HWND shown = FindShownScene();
    auto* scene = shown ? static_cast<CSceneDlg*>(CWnd::FromHandlePermanent(shown)) : nullptr;
    // The timer keeps firing while the scene is still moving. Ticks that come when neither a
    // balloon nor a narration waits are dropped.
    if (!scene || !(scene->GetStateFlags() & (CSceneDlg::kWaitBalloons | CSceneDlg::kWaitNarration)))
        return;
    const CBushouHandle noble = CChouteiCommand::GetCourtNoble();
    // The corners are read before the click, because the click lets the scene go on and may change
    // who stands there. The noble's handle is checked first, as he may not exist yet at the
    // opening line.
    const CourtSceneRead seen = {scene->IsShownAtCorner(g_courtSceneHead.Get(), 3),
                                 IsValidBushou(noble) && scene->IsShownAtCorner(noble.Get(), 0)};
    // Recorded only when ScriptClick reports success, so that the length of the list can stand for
    // the number of lines read.
    if (ScriptClick(::GetDlgItem(shown, IDC_SCENE_VIEW)))
        g_courtSceneReads.push_back(seen);
}

TEST_F(PlotDialogs, TheCourtsWordToThePlayersHouseIsReadLineByLine)
{
    ScopedTestMessages messages({5062, 5063, 5064, 5065, 5066, 5081, 5082, 5088, 5089, 5090, 5091});
    // The other house's envoy goes to the court against the player's.
    const CBushouHandle rival = b->takedaRetainer;
    rival->SetPolitics(110);
    rival->SetIntelligence(110);
    g_courtSceneHead = b->odaHead;
    struct Case {
        int order;
        size_t lines;
    } cases[] = {{ORDER_TRAITOR, 8}, {ORDER_SUBJUGATION, 6}};
    for (const Case& c : cases) {
        // Set again for each case, so that the second chance does not depend on what carrying out
        // the first did to either clan's standing.
        b->takeda->SetCourtValue(200);
        b->oda->SetCourtValue(60);
        g_courtSceneReads.clear();
        rival->SetOrder(c.order);
        rival->SetOrderParamDaimyou(b->oda);
        std::unique_ptr<CChouteiCommand> command;
        int chance = 0;
        if (c.order == ORDER_TRAITOR) {
            // The command has no parent process and is not pushed to an issuer. The test drives it
            // by hand in the order Check, Perform, OnExecuted.
            command.reset(new CChouteiTraitorCommand(nullptr, rival));
            chance = GetTraitorChance(rival, b->oda);
        } else {
            command.reset(new CChouteiSubjugationCommand(nullptr, rival));
            chance = GetSubjugationChance(rival, b->oda);
        }
        // A chance of 0 would leave no seed with which the roll could succeed, so this has to hold
        // before one is looked for below.
        ASSERT_GT(chance, 0) << c.order;
        ASSERT_TRUE(command->Check()) << c.order;
        // With no window given, Windows ignores the id passed in and returns a new one, which
        // KillTimer needs. The callback is run by the message loop that the scene keeps going
        // inside Perform.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 120, &ReadCourtScene);
        {
            // The seed is chosen for the chance computed above and covers Perform alone, so the
            // court agrees in both cases.
            CRandomSeedScope s(SeedWhereRollSucceeds(chance));
            if (c.order == ORDER_TRAITOR)
                static_cast<CChouteiTraitorCommand&>(*command).Perform();
            else
                static_cast<CChouteiSubjugationCommand&>(*command).Perform();
        }
        ::KillTimer(nullptr, timer);
        command->OnExecuted();
        EXPECT_EQ(1, CChouteiCommand::GetResult()) << c.order;
        ASSERT_EQ(c.lines, g_courtSceneReads.size()) << "each line read with a click, " << c.order;
        EXPECT_TRUE(g_courtSceneReads.front().headAtHisCorner) << c.order;
        EXPECT_FALSE(g_courtSceneReads.front().nobleAtHisCorner) << "the noble comes in after the first line";
        EXPECT_TRUE(g_courtSceneReads.back().headAtHisCorner && g_courtSceneReads.back().nobleAtHisCorner);
        EXPECT_FALSE(IsValidBushou(CChouteiCommand::GetCourtNoble())) << "the noble's slot is free again";
        EXPECT_TRUE(c.order == ORDER_TRAITOR ? b->oda->IsRebel() != 0 : b->oda->IsSubjugationTarget() != 0);
        // Both marks are removed, so that the next case starts with an unmarked house and cannot
        // pass on the flag set by this one.
        b->oda->ClearRebel();
        b->oda->ClearSubjugationTarget();
    }
}

TEST_F(PlotDialogs, APlayersTributeIsToldAtCourtWithItsAnswer)
{
    ScopedTestMessages messages({5054, 5056, 5104, 5106, 5107, 5125});
    // In this scene the player's envoy, not the clan's head, is looked for in the head's corner.
    g_courtSceneHead = envoy;
    struct Case {
        int amount;
        bool accepted;
        size_t lines;  // the greetings, the offer, the answer and, when accepted, the narration
    } cases[] = {{2000, true, 5}, {10, false, 4}};
    for (const Case& c : cases) {
        // The standing is put back to 50 for each case, so that the accepted 2000 does not
        // influence the answer to the 10 that follows.
        b->oda->SetCourtValue(50);
        g_courtSceneReads.clear();
        // The amount has to be on the envoy before the command is made for him, as the command is
        // given nothing but the envoy.
        envoy->StartTribute(c.amount);
        CChouteiTributeCommand command(nullptr, envoy);
        ASSERT_TRUE(command.Check());
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 120, &ReadCourtScene);
        command.Perform();
        ::KillTimer(nullptr, timer);
        command.OnExecuted();
        // The result is shared by the court commands through a static getter, so it is read before
        // the next case runs another one.
        EXPECT_EQ(c.accepted, CChouteiCommand::GetResult() > 0) << c.amount;
        ASSERT_EQ(c.lines, g_courtSceneReads.size()) << "each line read with a click, " << c.amount;
        for (const CourtSceneRead& seen : g_courtSceneReads)
            EXPECT_TRUE(seen.headAtHisCorner && seen.nobleAtHisCorner) << "the envoy before the noble throughout";
    }
}

}  // namespace
