// The plot dialogs under Wine, each opened by the plot menu's command and
// answered with real mouse input: every plot's dialog shows its captions on
// its background with the only free general chosen and cancels with nothing
// changed; the assassination's target is picked on the middle map's castle
// list and in the castle's general list, the plotter speaks of his chance
// and the plot sets off on execute; the ruse aims at the castle alone. The
// court's requests show their captions, the envoy's comment and the travel
// time, and the edict's envoy sets off for the court.
#include "commands/OrderCodes.h"
#include "commands/PlayerCourtCommand.h"
#include "commands/PlayerPlotCommand.h"
#include "dialogs/win/ListDlg.h"
#include "diplomacy/CourtCommands.h"
#include "diplomacy/PlotCommands.h"
#include "diplomacy/win/CourtDialogs.h"
#include "diplomacy/win/PlotDialogs.h"
#include "diplomacy/ChouteiRequestCommands.h"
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
        std::vector<PictureEntry> pics = GameDlgPictures(1200);
        pics[537] = Solid(200, 136, kPlotBackgroundIndex);
        pics[538] = Solid(200, 104, kPlotBackgroundIndex);
        for (int title : {95, 58, 119})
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
        for (int button : {334, 226, 151, 327, 248, 286})
            pics[button] = Frames(48, 24, {Cube(0, 3, 0), Cube(0, 4, 0), Cube(0, 5, 0), Cube(1, 1, 1)});
        StartTestPictures(pics);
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

}  // namespace
