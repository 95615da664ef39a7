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
#include "commands/PlayerCourtCommand.h"
#include "commands/PlayerPlotCommand.h"
#include "dialogs/win/ListDlg.h"
#include "diplomacy/CourtCommands.h"
#include "diplomacy/PlotCommands.h"
#include "diplomacy/win/CourtDialogs.h"
#include "diplomacy/win/PlotDialogs.h"
#include "messages/win/SceneDlg.h"
#include "diplomacy/ChouteiPetitionCommands.h"
#include "diplomacy/ChouteiRequestCommands.h"
#include "diplomacy/ChouteiTraitorCommand.h"
#include "runtime/Random.h"
#include "runtime/win/CustomSlider.h"
#include "map/win/MiddleMapDlg.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/DialogScript.h"
#include "tests/support/GameDlgPictures.h"
#include "tests/support/GameTestFrame.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/MiddleMapKit.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dlgtest;

class CPlotTestApp : public CWinApp {
public:
    CPlotTestApp() : CWinApp("PlotDialogTests") {}
};
CPlotTestApp theApp;

const int kPlotBackgroundIndex = Cube(1, 2, 1);

}  // namespace

// The one start-up of the folder's window tests (the diplomacy dialogs' too).
void InitDiplomacyWindowTests()
{
    static bool done = [] {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        theApp.SetRegistryKey("Vesk5Tests");
        // Every picture id, so that the scenes' portraits and pictures exist.
        std::vector<PictureEntry> pics = GameDlgPictures(3334);
        pics[544] = Solid(760, 560, Cube(1, 1, 2));
        pics[545] = Solid(760, 560, Cube(2, 1, 1));
        pics[537] = Solid(200, 136, kPlotBackgroundIndex);
        pics[538] = Solid(200, 104, kPlotBackgroundIndex);
        pics[539] = Solid(200, 136, kPlotBackgroundIndex);
        pics[540] = Solid(232, 160, kPlotBackgroundIndex);
        for (int title : {95, 58, 119, 134, 59, 130, 143, 100})
            pics[title] = Solid(40, 24, Cube(2, 2, 2));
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
        RegisterCustomSliderClass();
        return true;
    }();
    (void)done;
}

namespace {

void InitPlotApp() { InitDiplomacyWindowTests(); }

// A click of the left button in the middle of a control (or at a point of
// its client area), through the system's input queue. Only a control the
// player could click: visible, enabled, inside its window and on the screen.
::testing::AssertionResult PlotClick(HWND control, int x = -1, int y = -1)
{
    if (!control || !::IsWindowVisible(control) || !::IsWindowEnabled(control))
        return ::testing::AssertionFailure() << "control " << ::GetDlgCtrlID(control) << " cannot be clicked";
    RECT r;
    ::GetClientRect(control, &r);
    POINT p = {x < 0 ? r.right / 2 : x, y < 0 ? r.bottom / 2 : y};
    ::ClientToScreen(control, &p);
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    if (p.x < 0 || p.y < 0 || p.x >= cx || p.y >= cy)
        return ::testing::AssertionFailure() << "off the screen";
    if (::WindowFromPoint(p) != control) {
        // The player moves the mouse there first; a tip left from the last
        // control goes away.
        INPUT move = {};
        move.type = INPUT_MOUSE;
        move.mi.dx = p.x * 65535 / (cx - 1);
        move.mi.dy = p.y * 65535 / (cy - 1);
        move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        ::SendInput(1, &move, sizeof(INPUT));
        return ::testing::AssertionFailure() << "control " << ::GetDlgCtrlID(control) << " is covered";
    }
    INPUT in[3] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = p.x * 65535 / (cx - 1);
        i.mi.dy = p.y * 65535 / (cy - 1);
    }
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    if (::SendInput(3, in, sizeof(INPUT)) != 3)
        return ::testing::AssertionFailure() << "input refused";
    return ::testing::AssertionSuccess();
}

std::string PlotText(HWND dialog, int id)
{
    char text[256] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}
bool PlotEnabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }
bool PlotShown(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != 0; }
int PlotRows(HWND list) { return static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }
POINT PlotRowCentre(HWND list, int row)
{
    RECT r = {LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    // A row wider than the list is clicked in its shown part.
    RECT shown;
    ::GetClientRect(list, &shown);
    return POINT{std::min((r.left + r.right) / 2, (shown.left + shown.right) / 2), (r.top + r.bottom) / 2};
}
bool ClickRow(HWND dialog, int listId, int row)
{
    HWND list = ::GetDlgItem(dialog, listId);
    if (!::IsWindowVisible(list) || PlotRows(list) <= row)
        return false;
    const POINT p = PlotRowCentre(list, row);
    return static_cast<bool>(PlotClick(list, p.x, p.y));
}

// The timer-played dialog script of the window tests.
using CPlotScript = CDialogScript;

class PlotDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitPlotApp();
        CWindowAppHost::SetGameDocHooks([](CDocument* d) { return DYNAMIC_DOWNCAST(CGameDoc, d); }, nullptr);
        ASSERT_TRUE(vkkit::WriteColourMap(dir.Path("ColorMap.vrd"), vkkit::MakeColourMap()));
        cd.reset(new ScopedCurrentDir(dir.Root()));
        doc.reset(new CVesk5Doc);
        frame = new wintest::CTestFrame;
        frame->doc = doc.get();
        ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        theApp.m_pMainWnd = frame;
        b.reset(new WorldBuilder);
        b->BuildStandard();
        b->oda->SetPlayer();
        GetCountryTables().Build();
        RegisterPlotCommands();
        RegisterPlotDialogWindows();
        RegisterCourtCommands();
        RegisterCourtDialogWindows();
        // Only one general of the command castle is free to act.
        CBushouList idle;
        b->odaMain->GetIdleGenerals(idle);
        for (POSITION pos = idle.GetHeadPosition(); pos;) {
            CBushouHandle g = idle.GetNext(pos);
            if (!g.IsEqual(b->odaRetainer))
                g->SetActed();
        }
        b->takedaMain->SetDefense(50);
    }
    void TearDown() override
    {
        RegisterPlotDialog(nullptr);
        RegisterPlotScene(nullptr);
        RegisterCourtDialog(nullptr);
        RegisterCourtScene(nullptr);
        RegisterTraitorProclamation(nullptr);
        RegisterSubjugationDecree(nullptr);
        for (int kind = 1; kind <= kCourtKinds; ++kind)
            RegisterCourtCommand(kind, nullptr);
        b.reset();
        if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->DestroyWindow();
        theApp.m_pMainWnd = nullptr;
        doc.reset();
        cd.reset();
        Pump();
    }
    void RunPlot(int kind)
    {
        issuer.Push(new CPlayerPlotCommand(&issuer, b->odaMain, kind));
        issuer.RunPasses(20);
    }
    // The middle map's castle list, shown in the map's place, and its first row confirmed.
    void PickFirstCastle(CPlotScript& script)
    {
        script.Add(kMidToggleList, [](HWND d) {
            if (PlotShown(d, kMidShiroList))
                return true;
            return static_cast<bool>(PlotClick(::GetDlgItem(d, kMidToggleList)));
        });
        script.Add(kMidShiroList, [](HWND d) { return ClickRow(d, kMidShiroList, 0); });
        script.Add(kMidShiroList, [](HWND d) { return PlotEnabled(d, IDOK) && PlotClick(::GetDlgItem(d, IDOK)); });
    }
    // The middle map's clan list, shown in the map's place, and its first row confirmed.
    void PickFirstHouse(CPlotScript& script)
    {
        script.Add(kMidToggleList, [](HWND d) {
            if (PlotShown(d, kMidDaimyouList))
                return true;
            return static_cast<bool>(PlotClick(::GetDlgItem(d, kMidToggleList)));
        });
        script.Add(kMidDaimyouList, [](HWND d) { return ClickRow(d, kMidDaimyouList, 0); });
        script.Add(kMidDaimyouList, [](HWND d) { return PlotEnabled(d, IDOK) && PlotClick(::GetDlgItem(d, IDOK)); });
    }
    void RunCourt(int kind)
    {
        issuer.Push(new CPlayerCourtCommand(&issuer, b->odaMain, kind));
        issuer.RunPasses(20);
    }

    TempDir dir;
    std::unique_ptr<ScopedCurrentDir> cd;
    std::unique_ptr<CVesk5Doc> doc;
    wintest::CTestFrame* frame = nullptr;
    std::unique_ptr<WorldBuilder> b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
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
        CPlotScript script;
        std::string executeCaption, cancelCaption, executor, travel = "?";
        bool executeEnabled = true;
        int title = -1;
        COLORREF body = 0;
        script.Add(kBouryakuTargetButton, [&](HWND d) {
            executeCaption = PlotText(d, IDOK);
            cancelCaption = PlotText(d, IDCANCEL);
            executor = PlotText(d, kBouryakuExecutorLine);
            travel = PlotText(d, kBouryakuTravelLine);
            executeEnabled = PlotEnabled(d, IDOK);
            if (auto* dlg = DYNAMIC_DOWNCAST(CGameDlg, CWnd::FromHandlePermanent(d)))
                title = dlg->GetTitlePicture();
            // The background under the travel line's left: below the title strip.
            body = ClientPixel(d, 100, 24 + 90);
            return static_cast<bool>(PlotClick(::GetDlgItem(d, IDCANCEL)));
        });
        script.Start();
        const int orderBefore = b->odaRetainer->GetOrder();
        RunPlot(c.kind);
        EXPECT_EQ(1u, script.Done()) << c.kind;
        EXPECT_EQ(c.execute, executeCaption) << c.kind;
        EXPECT_EQ(c.cancel, cancelCaption) << c.kind;
        EXPECT_EQ(c.title, title) << c.kind;
        EXPECT_EQ(std::string(b->odaRetainer->GetFullName()), executor) << "the only free general, chosen";
        EXPECT_EQ("", travel) << "no target yet";
        EXPECT_FALSE(executeEnabled) << c.kind;
        EXPECT_EQ(Hex(CubeColour(1, 2, 1)), Hex(body)) << c.kind;
        EXPECT_EQ(orderBefore, b->odaRetainer->GetOrder()) << c.kind;
        EXPECT_FALSE(b->odaRetainer->HasActed()) << c.kind;
    }
}

TEST_F(PlotDialogs, AssassinationPicksItsTargetOnTheMapAndInTheCastlesListAndSetsOff)
{
    ScopedTestMessages messages({}, {{9077, "9077:[variant]"}});
    CPlotScript script;
    script.Add(kBouryakuTargetButton, [](HWND d) { return static_cast<bool>(PlotClick(::GetDlgItem(d, kBouryakuTargetButton))); });
    PickFirstCastle(script);
    // The castle's generals, the clan head first for the assassin.
    script.Add(kListRows, [&](HWND d) { return ClickRow(d, kListRows, 0); });
    std::string target, travel;
    script.Add(kBouryakuTargetButton, [&](HWND d) {
        target = PlotText(d, kBouryakuTargetLine);
        travel = PlotText(d, kBouryakuTravelLine);
        return PlotEnabled(d, IDOK) && PlotClick(::GetDlgItem(d, IDOK));
    });
    script.Start();
    RunPlot(5);
    EXPECT_EQ(6u, script.Done());
    EXPECT_EQ(std::string(b->takedaHead->GetFullName()), target);
    EXPECT_FALSE(travel.empty()) << "the time to the castle and back";
    ASSERT_FALSE(sink.portraits.empty());
    EXPECT_EQ(b->odaRetainer->GetId(), sink.portraits.back().id);
    EXPECT_EQ(sink.portraits.back().text.rfind("9077:", 0), 0u) << "the plotter speaks of his chance";
    // The plot set off: he carries the order and its target.
    EXPECT_EQ(ORDER_ASSASSINATE, b->odaRetainer->GetOrder());
    EXPECT_TRUE(b->odaRetainer->HasOrderTarget());
    EXPECT_EQ(static_cast<unsigned>(b->takedaHead->GetId()), b->odaRetainer->GetOrderTargetId());
}

TEST_F(PlotDialogs, TheRuseAimsAtTheCastleAlone)
{
    CPlotScript script;
    script.Add(kBouryakuTargetButton, [](HWND d) { return static_cast<bool>(PlotClick(::GetDlgItem(d, kBouryakuTargetButton))); });
    PickFirstCastle(script);
    std::string target;
    script.Add(kBouryakuTargetButton, [&](HWND d) {
        target = PlotText(d, kBouryakuTargetLine);
        return PlotEnabled(d, IDOK) && PlotClick(::GetDlgItem(d, IDOK));
    });
    script.Start();
    RunPlot(6);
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
        CPlotScript script;
        std::string executeCaption, cancelCaption, executor, travel;
        bool executeEnabled = false;
        COLORREF body = 0;
        script.Add(kChouteiExecutorButton, [&](HWND d) {
            executeCaption = PlotText(d, IDOK);
            cancelCaption = PlotText(d, IDCANCEL);
            executor = PlotText(d, kChouteiExecutorLine);
            travel = PlotText(d, kChouteiTravelLine);
            executeEnabled = PlotEnabled(d, IDOK);
            body = ClientPixel(d, 100, 24 + 64);
            return static_cast<bool>(PlotClick(::GetDlgItem(d, IDCANCEL)));
        });
        script.Start();
        issuer.Push(new CPlayerCourtCommand(&issuer, b->odaMain, c.kind));
        issuer.RunPasses(20);
        EXPECT_EQ(1u, script.Done()) << c.kind;
        EXPECT_EQ(c.execute, executeCaption) << c.kind;
        EXPECT_EQ(c.cancel, cancelCaption) << c.kind;
        EXPECT_EQ(std::string(b->odaRetainer->GetFullName()), executor) << "the only free general, chosen";
        EXPECT_FALSE(travel.empty()) << "the time to the court and back";
        EXPECT_TRUE(executeEnabled) << c.kind;
        EXPECT_EQ(Hex(CubeColour(1, 2, 1)), Hex(body)) << c.kind;
        EXPECT_NE(ORDER_EDICT, b->odaRetainer->GetOrder()) << c.kind;
        EXPECT_FALSE(b->odaRetainer->HasActed()) << c.kind;
    }
}

TEST_F(PlotDialogs, TheEdictsEnvoySpeaksOfHisChanceAndSetsOffForTheCourt)
{
    ScopedTestMessages messages({}, {{1251, "1251:[variant]"}});
    b->oda->SetCourtValue(100);
    CPlotScript script;
    script.Add(kChouteiExecutorButton, [](HWND d) { return PlotEnabled(d, IDOK) && PlotClick(::GetDlgItem(d, IDOK)); });
    script.Start();
    issuer.Push(new CPlayerCourtCommand(&issuer, b->odaMain, 2));
    issuer.RunPasses(20);
    EXPECT_EQ(1u, script.Done());
    ASSERT_FALSE(sink.portraits.empty());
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
    b->oda->SetAlliance(hojo);
    hojo->SetAlliance(b->oda);
    b->oda->SetCourtValue(150);
    b->takeda->SetCourtValue(40);
    hojo->SetCourtValue(60);
    ScopedTestMessages messages({7000, 8034, 3164}, {{1253, "1253:[variant]"}, {1255, "1255:[variant]"}, {1259, "1259:[variant]"},
                                     {1263, "1263:[variant]"}});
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
        b->odaMain->RemoveGeneralFromPlaces(b->odaRetainer);
        b->odaMain->MoveGeneralIn(b->odaRetainer, 0);
        b->odaRetainer->ClearActed();
        sink.portraits.clear();
        sink.popups.clear();
        CPlotScript script;
        std::string executeCaption, cancelCaption, executor, travel, targetBefore = "?", target;
        bool executeBefore = true;
        int title = -1;
        COLORREF body = 0;
        script.Add(kBouryakuTargetButton, [&](HWND d) {
            executeCaption = PlotText(d, IDOK);
            cancelCaption = PlotText(d, IDCANCEL);
            executor = PlotText(d, kBouryakuExecutorLine);
            travel = PlotText(d, kBouryakuTravelLine);
            targetBefore = PlotText(d, kBouryakuTargetLine);
            executeBefore = PlotEnabled(d, IDOK);
            if (auto* dlg = DYNAMIC_DOWNCAST(CGameDlg, CWnd::FromHandlePermanent(d)))
                title = dlg->GetTitlePicture();
            body = ClientPixel(d, 100, 24 + 90);
            return static_cast<bool>(PlotClick(::GetDlgItem(d, kBouryakuTargetButton)));
        });
        PickFirstHouse(script);
        script.Add(kBouryakuTargetButton, [&](HWND d) {
            target = PlotText(d, kBouryakuTargetLine);
            return PlotEnabled(d, IDOK) && PlotClick(::GetDlgItem(d, IDOK));
        });
        script.Start();
        RunCourt(c.kind);
        EXPECT_EQ(5u, script.Done()) << c.kind << (sink.popups.empty() ? "" : ": " + sink.popups[0].text);
        EXPECT_EQ(c.execute, executeCaption) << c.kind;
        EXPECT_EQ(c.cancel, cancelCaption) << c.kind;
        EXPECT_EQ(c.title, title) << c.kind;
        EXPECT_EQ(Hex(CubeColour(1, 2, 1)), Hex(body)) << c.kind;
        EXPECT_EQ(std::string(b->odaRetainer->GetFullName()), executor) << "the only free general, chosen";
        EXPECT_FALSE(travel.empty()) << "the time to the court and back";
        EXPECT_EQ("", targetBefore);
        EXPECT_FALSE(executeBefore) << "no house yet";
        EXPECT_EQ(std::string(c.house->GetClanName()), target) << c.kind;
        ASSERT_FALSE(sink.portraits.empty()) << c.kind;
        EXPECT_EQ(b->odaRetainer->GetId(), sink.portraits.back().id);
        EXPECT_EQ(std::to_string(GetCourtPetitionRow(c.kind)->previewMessage) + ":" +
                      std::to_string(c.chance(b->odaRetainer, c.house)),
                  sink.portraits.back().text)
            << c.kind;
        EXPECT_EQ(c.order, b->odaRetainer->GetOrder()) << "set off for the court";
        EXPECT_TRUE(b->odaRetainer->GetOrderParamDaimyou().IsEqual(c.house)) << c.kind;
    }
}

TEST_F(PlotDialogs, APetitionCancelledAfterItsChoicesChangesNothing)
{
    b->takeda->SetCourtValue(40);
    CPlotScript script;
    script.Add(kBouryakuTargetButton, [](HWND d) { return static_cast<bool>(PlotClick(::GetDlgItem(d, kBouryakuTargetButton))); });
    PickFirstHouse(script);
    script.Add(kBouryakuTargetButton, [](HWND d) {
        return PlotEnabled(d, IDOK) && PlotClick(::GetDlgItem(d, IDCANCEL));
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
    CPlotScript script(kTributeSlider);
    std::string executor, leftBefore, leftAfter, travel, caption;
    bool executeEnabled = false;
    int title = -1;
    COLORREF body = 0;
    size_t portraitsAtStart = 99;
    script.Add([&](HWND d) {
        executor = PlotText(d, kTributeExecutorLine);
        leftBefore = PlotText(d, kTributeGoldLeft);
        travel = PlotText(d, kTributeTravelLine);
        executeEnabled = PlotEnabled(d, IDOK);
        portraitsAtStart = sink.portraits.size();
        if (auto* dlg = DYNAMIC_DOWNCAST(CGameDlg, CWnd::FromHandlePermanent(d)))
            title = dlg->GetTitlePicture();
        body = ClientPixel(d, 4, 24 + 40);
        HWND slider = ::GetDlgItem(d, kTributeSlider);
        RECT r;
        ::GetClientRect(slider, &r);
        RECT parts[SLIDER_PARTS];
        CCustomSliderValues::Layout(r.right, r.bottom, parts);
        const RECT& left = parts[SLIDER_LEFT_BUTTON];
        return static_cast<bool>(PlotClick(slider, (left.left + left.right) / 2, (left.top + left.bottom) / 2));
    });
    size_t portraitsAfterSlider = 99;
    script.Add([&](HWND d) {
        leftAfter = PlotText(d, kTributeGoldLeft);
        if (leftAfter == leftBefore)
            return false;  // the click is still on its way
        portraitsAfterSlider = sink.portraits.size();
        // The envoy chosen again: now he speaks.
        return static_cast<bool>(PlotClick(::GetDlgItem(d, kTributeExecutorButton)));
    });
    script.Add(kListRows, [&](HWND d) { return ClickRow(d, kListRows, 0); });
    script.Add([&](HWND d) {
        if (sink.portraits.empty())
            return false;
        return static_cast<bool>(PlotClick(::GetDlgItem(d, IDOK)));
    });
    script.Start();
    RunCourt(7);
    EXPECT_EQ(4u, script.Done());
    EXPECT_EQ(0u, portraitsAfterSlider) << "the slider changes the gold left, not the comment";
    ASSERT_EQ(1u, sink.portraits.size());
    EXPECT_EQ(b->odaRetainer->GetId(), sink.portraits[0].id);
    EXPECT_EQ("1261:" + std::to_string(GetTributeChance(b->odaRetainer, 299)), sink.portraits[0].text);
    EXPECT_EQ(100, title);
    EXPECT_EQ(Hex(CubeColour(1, 2, 1)), Hex(body));
    EXPECT_EQ(std::string(b->odaRetainer->GetFullName()), executor) << "the only free general, chosen";
    EXPECT_EQ(0u, portraitsAtStart) << "chosen at the start, he speaks only at the next update";
    EXPECT_TRUE(executeEnabled);
    EXPECT_FALSE(travel.empty());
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
std::vector<CourtSceneRead> g_courtSceneReads;
CBushouHandle g_courtSceneHead;

BOOL CALLBACK FindCourtSceneWindow(HWND w, LPARAM l)
{
    if (::IsWindowVisible(w) && ::GetDlgItem(w, IDC_SCENE_VIEW)) {
        *reinterpret_cast<HWND*>(l) = w;
        return FALSE;
    }
    return TRUE;
}

// A real click on the scene's view whenever a line waits to be read.
void CALLBACK ReadCourtScene(HWND, UINT, UINT_PTR, DWORD)
{
    HWND shown = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindCourtSceneWindow, reinterpret_cast<LPARAM>(&shown));
    auto* scene = shown ? static_cast<CSceneDlg*>(CWnd::FromHandlePermanent(shown)) : nullptr;
    if (!scene || !(scene->GetStateFlags() & (CSceneDlg::kWaitBalloons | CSceneDlg::kWaitNarration)))
        return;
    const CBushouHandle noble = CChouteiCommand::GetCourtNoble();
    const CourtSceneRead seen = {scene->IsShownAtCorner(g_courtSceneHead.Get(), 3),
                                 IsValidBushou(noble) && scene->IsShownAtCorner(noble.Get(), 0)};
    if (PlotClick(::GetDlgItem(shown, IDC_SCENE_VIEW)))
        g_courtSceneReads.push_back(seen);
}

// A seed with which a roll at the chance succeeds.
uint32_t CourtSuccessSeed(int chance)
{
    for (uint32_t seed = 1;; ++seed) {
        CRandomSeedScope s(seed);
        if (PercentChance(chance))
            return seed;
    }
}

TEST_F(PlotDialogs, TheCourtsWordToThePlayersHouseIsReadLineByLine)
{
    ScopedTestMessages messages({5062, 5063, 5064, 5065, 5066, 5081, 5082, 5088, 5089, 5090, 5091});
    // The other house's envoy goes to the court against the player's.
    const CBushouHandle envoy = b->takedaRetainer;
    envoy->SetPolitics(110);
    envoy->SetIntelligence(110);
    g_courtSceneHead = b->odaHead;
    struct Case {
        int order;
        size_t lines;
    } cases[] = {{ORDER_TRAITOR, 8}, {ORDER_SUBJUGATION, 6}};
    for (const Case& c : cases) {
        b->takeda->SetCourtValue(200);
        b->oda->SetCourtValue(60);
        g_courtSceneReads.clear();
        envoy->SetOrder(c.order);
        envoy->SetOrderParamDaimyou(b->oda);
        std::unique_ptr<CChouteiCommand> command;
        int chance = 0;
        if (c.order == ORDER_TRAITOR) {
            command.reset(new CChouteiTraitorCommand(nullptr, envoy));
            chance = GetTraitorChance(envoy, b->oda);
        } else {
            command.reset(new CChouteiSubjugationCommand(nullptr, envoy));
            chance = GetSubjugationChance(envoy, b->oda);
        }
        ASSERT_GT(chance, 0) << c.order;
        ASSERT_TRUE(command->Check()) << c.order;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 120, &ReadCourtScene);
        {
            CRandomSeedScope s(CourtSuccessSeed(chance));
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
        b->oda->ClearRebel();
        b->oda->ClearSubjugationTarget();
    }
}

TEST_F(PlotDialogs, APlayersTributeIsToldAtCourtWithItsAnswer)
{
    ScopedTestMessages messages({5054, 5056, 5104, 5106, 5107, 5125});
    const CBushouHandle envoy = b->odaRetainer;
    g_courtSceneHead = envoy;
    struct Case {
        int amount;
        bool accepted;
        size_t lines;  // the greetings, the offer, the answer and, when accepted, the narration
    } cases[] = {{2000, true, 5}, {10, false, 4}};
    for (const Case& c : cases) {
        b->oda->SetCourtValue(50);
        g_courtSceneReads.clear();
        envoy->StartTribute(c.amount);
        CChouteiTributeCommand command(nullptr, envoy);
        ASSERT_TRUE(command.Check());
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 120, &ReadCourtScene);
        command.Perform();
        ::KillTimer(nullptr, timer);
        command.OnExecuted();
        EXPECT_EQ(c.accepted, CChouteiCommand::GetResult() > 0) << c.amount;
        ASSERT_EQ(c.lines, g_courtSceneReads.size()) << "each line read with a click, " << c.amount;
        for (const CourtSceneRead& seen : g_courtSceneReads)
            EXPECT_TRUE(seen.headAtHisCorner && seen.nobleAtHisCorner) << "the envoy before the noble throughout";
    }
}

}  // namespace
