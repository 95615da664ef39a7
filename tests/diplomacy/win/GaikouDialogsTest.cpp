// The diplomacy dialogs under Wine, each opened by the diplomacy menu's
// command and answered with real mouse input: the five dialogs on the plot
// frame show their captions with the only free envoy chosen and cancel with
// nothing changed; a house is picked in the middle map's clan list (a castle
// for absorption), the envoy speaks of his chance and sets off on execute;
// the marriage tie and the gift choose their bride and treasure in their
// lists and set them aside only once the envoy leaves. A negotiation with
// the player's house plays its scene, read line by line with the mouse.
#include "commands/OrderCodes.h"
#include "commands/PlayerDiplomacyCommand.h"
#include "dialogs/win/ListDlg.h"
#include "diplomacy/GaikouAllianceCommand.h"
#include "diplomacy/GaikouHelpCommand.h"
#include "diplomacy/win/GaikouDialogs.h"
#include "messages/win/SceneDlg.h"
#include "map/win/MiddleMapDlg.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Item.h"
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

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

void InitDiplomacyWindowTests();

namespace {

using namespace dlgtest;

std::string GaikouText(HWND dialog, int id)
{
    char text[256] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}
bool GaikouEnabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }
bool GaikouShown(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != 0; }
bool GaikouClick(HWND dialog, int id) { return static_cast<bool>(ScriptClick(::GetDlgItem(dialog, id))); }
bool GaikouClickRow(HWND dialog, int listId, int row)
{
    HWND list = ::GetDlgItem(dialog, listId);
    if (!::IsWindowVisible(list) || static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) <= row)
        return false;
    RECT r = {LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    RECT shown;
    ::GetClientRect(list, &shown);
    const int x = std::min((r.left + r.right) / 2, (shown.left + shown.right) / 2);
    return static_cast<bool>(ScriptClick(list, x, (r.top + r.bottom) / 2));
}

// The scene on screen, and the clicks the player gave it while it waited.
int g_sceneClicks = 0;
DWORD g_sceneTicks = 0;
BOOL CALLBACK FindGaikouScene(HWND w, LPARAM found)
{
    if (::IsWindowVisible(w) && ::GetDlgItem(w, IDC_SCENE_VIEW)) {
        *reinterpret_cast<HWND*>(found) = w;
        return FALSE;
    }
    return TRUE;
}
void CALLBACK ReadGaikouScene(HWND, UINT, UINT_PTR, DWORD)
{
    HWND shown = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindGaikouScene, reinterpret_cast<LPARAM>(&shown));
    auto* scene = shown ? static_cast<CSceneDlg*>(CWnd::FromHandlePermanent(shown)) : nullptr;
    if (!scene || !::IsWindowEnabled(shown))
        return;
    if (++g_sceneTicks > 1500) {  // three minutes: the scene is stuck
        scene->EndScene();
        return;
    }
    if (scene->GetStateFlags() & (CSceneDlg::kWaitBalloons | CSceneDlg::kWaitNarration))
        if (ScriptClick(::GetDlgItem(shown, IDC_SCENE_VIEW)))
            ++g_sceneClicks;
}

class GaikouDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitDiplomacyWindowTests();
        CWindowAppHost::SetGameDocHooks([](CDocument* d) { return DYNAMIC_DOWNCAST(CGameDoc, d); }, nullptr);
        ASSERT_TRUE(vkkit::WriteColourMap(dir.Path("ColorMap.vrd"), vkkit::MakeColourMap()));
        cd.reset(new ScopedCurrentDir(dir.Root()));
        doc.reset(new CVesk5Doc);
        frame = new wintest::CTestFrame;
        frame->doc = doc.get();
        ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        AfxGetApp()->m_pMainWnd = frame;
        RegisterDiplomacyDialogWindows();
        BuildWorld();
    }
    // A fresh world with one general of the command castle free to go.
    void BuildWorld()
    {
        b.reset();  // the old world goes before the new one is built
        b.reset(new WorldBuilder);
        b->BuildStandard();
        b->oda->SetPlayer();
        GetCountryTables().Build();
        CBushouList idle;
        b->odaMain->GetIdleGenerals(idle);
        for (POSITION pos = idle.GetHeadPosition(); pos;) {
            CBushouHandle g = idle.GetNext(pos);
            if (!g.IsEqual(b->odaRetainer))
                g->SetActed();
        }
        envoy = b->odaRetainer;
    }
    void TearDown() override
    {
        RegisterDiplomacyDialog(nullptr);
        RegisterGaikouScene(nullptr);
        b.reset();
        if (AfxGetApp()->m_pMainWnd)
            AfxGetApp()->m_pMainWnd->DestroyWindow();
        AfxGetApp()->m_pMainWnd = nullptr;
        doc.reset();
        cd.reset();
        Pump();
    }
    void RunDiplomacy(int kind)
    {
        issuer.Push(new CPlayerDiplomacyCommand(&issuer, b->odaMain, kind));
        issuer.RunPasses(20);
    }
    // The middle map's list, shown in the map's place, and its first row confirmed.
    void PickFirstRow(CDialogScript& script, int listId)
    {
        script.Add(kMidToggleList, [listId](HWND d) {
            if (GaikouShown(d, listId))
                return true;
            return GaikouClick(d, kMidToggleList);
        });
        script.Add(listId, [listId](HWND d) { return GaikouClickRow(d, listId, 0); });
        script.Add(listId, [](HWND d) { return GaikouEnabled(d, IDOK) && GaikouClick(d, IDOK); });
    }
    CShiroHandle AddIndependentCastle()
    {
        CShiroHandle castle = b->AddCastle(2, "犬山", 100, 30);  // beyond a month's journey
        CBushouHandle lord = b->AddGeneral(40, "織田", "信清", BUSHOU_INDEPENDENT, castle);
        lord->SetAffinity(10);
        return castle;
    }
    CHimeHandle AddBride(int id)
    {
        const uint8_t record[6] = {static_cast<uint8_t>(id), 0, static_cast<uint8_t>(1530 - 1450), 100, 5, 30};
        CHimeHandle p(id);
        p->Create(record, b->odaHead, b->oda);
        return p;
    }

    TempDir dir;
    std::unique_ptr<ScopedCurrentDir> cd;
    std::unique_ptr<CVesk5Doc> doc;
    wintest::CTestFrame* frame = nullptr;
    std::unique_ptr<WorldBuilder> b;
    CBushouHandle envoy;
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
};

TEST_F(GaikouDialogs, EachDialogOnThePlotFrameShowsItsCaptionsAndCancelsWithNothingChanged)
{
    AddIndependentCastle();
    struct Case {
        int kind;
        bool allied;
        const char* execute;
        const char* cancel;
        int title;
    } cases[] = {
        {1, false, "執行同盟", "中止同盟", 66}, {3, false, "執行收編", "中止收編", 133},
        {4, false, "執行勸告", "中止勸告", 98}, {6, true, "執行平反", "中止平反", 132},
        {7, true, "執行求援", "中止求援", 68},
    };
    for (const Case& c : cases) {
        if (c.allied)
            b->oda->SetAlliance(b->takeda);
        else
            b->oda->BreakAlliance(b->takeda);
        CDialogScript script;
        std::string executeCaption, cancelCaption, executor, travel = "?";
        bool executeEnabled = true;
        int title = -1;
        COLORREF body = 0;
        script.Add(kBouryakuTargetButton, [&](HWND d) {
            executeCaption = GaikouText(d, IDOK);
            cancelCaption = GaikouText(d, IDCANCEL);
            executor = GaikouText(d, kBouryakuExecutorLine);
            travel = GaikouText(d, kBouryakuTravelLine);
            executeEnabled = GaikouEnabled(d, IDOK);
            if (auto* dlg = DYNAMIC_DOWNCAST(CGameDlg, CWnd::FromHandlePermanent(d)))
                title = dlg->GetTitlePicture();
            body = ClientPixel(d, 100, 24 + 90);
            return GaikouClick(d, IDCANCEL);
        });
        script.Start();
        const int orderBefore = envoy->GetOrder();
        RunDiplomacy(c.kind);
        EXPECT_EQ(1u, script.Done()) << c.kind;
        EXPECT_EQ(c.execute, executeCaption) << c.kind;
        EXPECT_EQ(c.cancel, cancelCaption) << c.kind;
        EXPECT_EQ(c.title, title) << c.kind;
        EXPECT_EQ(std::string(envoy->GetFullName()), executor) << "the only free envoy, chosen";
        EXPECT_EQ("", travel) << "no target yet";
        EXPECT_FALSE(executeEnabled) << c.kind;
        EXPECT_EQ(Hex(CubeColour(1, 1, 2)), Hex(body)) << c.kind;
        EXPECT_EQ(orderBefore, envoy->GetOrder()) << c.kind;
        EXPECT_FALSE(envoy->HasActed()) << c.kind;
    }
}

TEST_F(GaikouDialogs, AHouseIsPickedInTheClanListTheEnvoySpeaksOfHisChanceAndSetsOff)
{
    ScopedTestMessages messages({}, {{1237, "1237:[variant]"}, {1243, "1243:[variant]"}, {1247, "1247:[variant]"}});
    struct Case {
        int kind;
        bool allied;
        int order;
        uint32_t preview;  // 0: the breaking speaks of no chance
    } cases[] = {
        {1, false, ORDER_ALLIANCE, 1237},
        {4, false, ORDER_ADVISE, 1243},
        {6, true, ORDER_BREAK_TREATY, 0},
        {7, true, ORDER_HELP, 1247},
    };
    for (const Case& c : cases) {
        BuildWorld();  // the envoy of the last case is on his way
        b->takeda->SetFriendship(b->oda, 60);
        if (c.allied)
            b->oda->SetAlliance(b->takeda);
        sink.portraits.clear();
        CDialogScript script;
        script.Add(kBouryakuTargetButton, [](HWND d) { return GaikouClick(d, kBouryakuTargetButton); });
        PickFirstRow(script, kMidDaimyouList);
        std::string target, travel;
        script.Add(kBouryakuTargetButton, [&](HWND d) {
            target = GaikouText(d, kBouryakuTargetLine);
            travel = GaikouText(d, kBouryakuTravelLine);
            return GaikouEnabled(d, IDOK) && GaikouClick(d, IDOK);
        });
        script.Start();
        RunDiplomacy(c.kind);
        EXPECT_EQ(5u, script.Done()) << c.kind;
        EXPECT_EQ(std::string(b->takeda->GetClanName()), target) << c.kind;
        EXPECT_FALSE(travel.empty()) << "the time to the house and back";
        if (c.preview) {
            ASSERT_FALSE(sink.portraits.empty()) << c.kind;
            EXPECT_EQ(envoy->GetId(), sink.portraits.back().id);
            EXPECT_EQ(sink.portraits.back().text.rfind(std::to_string(c.preview) + ":", 0), 0u) << c.kind;
        } else {
            EXPECT_TRUE(sink.portraits.empty()) << "no chance to speak of";
        }
        EXPECT_EQ(c.order, envoy->GetOrder()) << c.kind;
        EXPECT_TRUE(envoy->GetOrderTargetDaimyou().IsEqual(b->takeda)) << c.kind;
    }
}

TEST_F(GaikouDialogs, AbsorptionPicksTheCastleOnTheMapsListAndSetsOff)
{
    const CShiroHandle castle = AddIndependentCastle();
    CDialogScript script;
    script.Add(kBouryakuTargetButton, [](HWND d) { return GaikouClick(d, kBouryakuTargetButton); });
    PickFirstRow(script, kMidShiroList);
    std::string target;
    script.Add(kBouryakuTargetButton, [&](HWND d) {
        target = GaikouText(d, kBouryakuTargetLine);
        return GaikouEnabled(d, IDOK) && GaikouClick(d, IDOK);
    });
    script.Start();
    RunDiplomacy(3);
    EXPECT_EQ(5u, script.Done());
    EXPECT_EQ(std::string(castle->GetFullName()), target);
    EXPECT_EQ(ORDER_ABSORB, envoy->GetOrder());
    EXPECT_TRUE(envoy->GetOrderTargetCastle().IsEqual(castle));
}

TEST_F(GaikouDialogs, TheMarriageTieChoosesItsBrideAndPromisesHerOnlyWhenTheEnvoyLeaves)
{
    ScopedTestMessages messages({}, {{1239, "1239:[variant]"}});
    const CHimeHandle first = AddBride(0), second = AddBride(1);
    for (bool confirm : {false, true}) {
        sink.portraits.clear();
        CDialogScript script;
        std::string brideBefore = "?";
        script.Add(kMarriageBrideButton, [&](HWND d) {
            brideBefore = GaikouText(d, kMarriageBrideLine);
            return !GaikouEnabled(d, IDOK) && GaikouClick(d, kMarriageBrideButton);
        });
        script.Add(kListRows, [](HWND d) { return GaikouClickRow(d, kListRows, 1); });
        script.Add(kMarriageTargetButton, [](HWND d) { return GaikouClick(d, kMarriageTargetButton); });
        PickFirstRow(script, kMidDaimyouList);
        std::string bride, target, travel;
        script.Add(kMarriageTargetButton, [&, confirm](HWND d) {
            bride = GaikouText(d, kMarriageBrideLine);
            target = GaikouText(d, kMarriageTargetLine);
            travel = GaikouText(d, kMarriageTravelLine);
            if (!GaikouEnabled(d, IDOK))
                return false;
            return GaikouClick(d, confirm ? IDOK : IDCANCEL);
        });
        script.Start();
        RunDiplomacy(2);
        EXPECT_EQ(7u, script.Done()) << confirm;
        EXPECT_EQ("", brideBefore) << "two brides: none is chosen for him";
        EXPECT_EQ(std::string(b->takeda->GetClanName()), target);
        EXPECT_FALSE(travel.empty());
        ASSERT_FALSE(sink.portraits.empty());
        EXPECT_EQ(sink.portraits.back().text.rfind("1239:", 0), 0u);
        // The list offers them in id order: the second row is the second bride.
        EXPECT_EQ(std::string(second->GetFullName()), bride);
        if (!confirm) {
            EXPECT_FALSE(first->IsPromised());
            EXPECT_FALSE(second->IsPromised());
            EXPECT_NE(ORDER_MARRIAGE, envoy->GetOrder());
            continue;
        }
        EXPECT_FALSE(first->IsPromised());
        EXPECT_TRUE(second->IsPromised());
        EXPECT_EQ(ORDER_MARRIAGE, envoy->GetOrder());
        EXPECT_TRUE(envoy->GetOrderBride().IsEqual(second));
        EXPECT_TRUE(envoy->GetOrderTargetDaimyou().IsEqual(b->takeda));
    }
}

TEST_F(GaikouDialogs, TheGiftShowsTheTreasuresNameAndGradeAndTakesItAlong)
{
    ScopedTestMessages messages({}, {{1245, "1245:[variant]"}});
    b->AddTreasure(0, "九十九茄子", 1, 3, b->odaHead);
    const CItemHandle chosen = b->AddTreasure(1, "平蜘蛛", 1, 5, b->odaHead);
    b->takeda->SetFriendship(b->oda, 40);
    CDialogScript script;
    script.Add(kGiftTreasureButton, [](HWND d) { return GaikouClick(d, kGiftTreasureButton); });
    script.Add(kListRows, [](HWND d) { return GaikouClickRow(d, kListRows, 1); });
    std::string name, grade;
    script.Add(kGiftTargetButton, [&](HWND d) {
        // The gift dialog stays shown under the list: its lines fill once the list has closed.
        name = GaikouText(d, kGiftNameLine);
        grade = GaikouText(d, kGiftGradeLine);
        return !name.empty() && GaikouClick(d, kGiftTargetButton);
    });
    PickFirstRow(script, kMidDaimyouList);
    script.Add(kGiftTargetButton, [](HWND d) { return GaikouEnabled(d, IDOK) && GaikouClick(d, IDOK); });
    script.Start();
    RunDiplomacy(5);
    EXPECT_EQ(7u, script.Done());
    EXPECT_EQ(std::string(chosen->GetName()), name);
    EXPECT_EQ(std::string(chosen->GetAttrText(3)), grade);
    ASSERT_FALSE(sink.portraits.empty());
    const std::string spoken = sink.portraits.back().text;
    EXPECT_TRUE(spoken == "1245:0" || spoken == "1245:100") << spoken;
    EXPECT_EQ(ORDER_GIFT, envoy->GetOrder());
    EXPECT_TRUE(envoy->GetOrderGift().IsEqual(chosen));
    EXPECT_TRUE(chosen->IsPromised());
}

TEST_F(GaikouDialogs, ANegotiationWithThePlayersHousePlaysItsSceneToTheAnswerGiven)
{
    ScopedTestMessages messages({5000, 5001, 5005, 5008, 5014, 5017, 5018, 5020, 5021, 5023, 5047, 5048, 5049, 5050,
                                 5051, 5022, 5039, 8071, 5015});
    frame->ShowWindow(SW_SHOW);
    // The player's envoy asks a house that shares his enemy: certain.
    b->oda->SetEnemy(b->takeda);
    ASSERT_EQ(100, GetAllianceChance(envoy, b->takeda));
    g_sceneClicks = 0;
    g_sceneTicks = 0;
    UINT_PTR timer = ::SetTimer(nullptr, 0, 120, &ReadGaikouScene);
    CGaikouAllianceCommand alliance(nullptr, envoy, b->takeda);
    alliance.Negotiate();
    ::KillTimer(nullptr, timer);
    EXPECT_LT(g_sceneTicks, 1500u) << "the scene ended by itself";
    // The opening's narration, three greetings, the request, the answer and the thanks.
    EXPECT_GE(g_sceneClicks, 7);
    EXPECT_TRUE(b->oda->IsAllied(b->takeda));

    // The player asked for help answers No himself; the computer's envoy
    // leaves after the answer.
    BuildWorld();
    b->oda->SetAlliance(b->takeda);
    b->takedaHead->SetPrestigeStanceBase(0);
    sink.yesNoAnswers.assign(1, false);
    g_sceneClicks = 0;
    g_sceneTicks = 0;
    timer = ::SetTimer(nullptr, 0, 120, &ReadGaikouScene);
    CGaikouHelpCommand help(nullptr, b->takedaRetainer, b->oda);
    help.Negotiate();
    ::KillTimer(nullptr, timer);
    EXPECT_LT(g_sceneTicks, 1500u);
    EXPECT_EQ(1u, sink.questions.size()) << "asked once, outside the scene";
    EXPECT_GE(g_sceneClicks, 5);
    EXPECT_FALSE(b->takeda->IsHelpedBy(b->oda));
}

}  // namespace
