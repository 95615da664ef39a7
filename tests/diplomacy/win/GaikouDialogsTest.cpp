// The diplomacy dialogs under Wine, each opened by the diplomacy menu's
// command and answered with real mouse input: the five dialogs on the plot
// frame show their captions with the only free envoy chosen and cancel with
// nothing changed; a house is picked in the middle map's clan list (a castle
// for absorption), the envoy speaks of his chance and sets off on execute;
// the marriage tie and the gift choose their bride and treasure in their
// lists and set them aside only once the envoy leaves. A negotiation with
// the player's house plays its scene, read line by line with the mouse.
#include "commands/OrderCodes.h"
#include "dialogs/win/ListDlg.h"
#include "diplomacy/GaikouAllianceCommand.h"
#include "diplomacy/GaikouHelpCommand.h"
#include "diplomacy/PlayerDiplomacyCommand.h"
#include "diplomacy/win/GaikouDialogs.h"
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "tests/diplomacy/win/EnvoyDialogTests.h"
#include "tests/support/TestMessages.h"
#include "world/Validity.h"

namespace {

using namespace dlgtest;
using namespace envoytest;

// The clicks the player gave the scene on screen while it waited.
int g_sceneClicks = 0;
DWORD g_sceneTicks = 0;
void CALLBACK ReadGaikouScene(HWND, UINT, UINT_PTR, DWORD)
{
    HWND shown = FindShownScene();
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

class GaikouDialogs : public EnvoyDialogTest {
protected:
    void SetUp() override
    {
        EnvoyDialogTest::SetUp();
        RegisterDiplomacyDialogWindows();
    }
    void TearDown() override
    {
        RegisterDiplomacyDialog(nullptr);
        RegisterGaikouScene(nullptr);
        EnvoyDialogTest::TearDown();
    }
    void RunDiplomacy(int kind)
    {
        issuer.Push(new CPlayerDiplomacyCommand(&issuer, b->odaMain, kind));
        issuer.RunPasses(20);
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
        EnvoyDlgSeen seen;
        ReadAndCancel(script, kBouryakuTargetButton, kPlotFrameIds, {100, 24 + 90}, seen);
        script.Start();
        const int orderBefore = envoy->GetOrder();
        RunDiplomacy(c.kind);
        EXPECT_EQ(1u, script.Done()) << c.kind;
        EXPECT_EQ(c.execute, seen.execute) << c.kind;
        EXPECT_EQ(c.cancel, seen.cancel) << c.kind;
        EXPECT_EQ(c.title, seen.title) << c.kind;
        EXPECT_EQ(std::string(envoy->GetFullName()), seen.executor) << "the only free envoy, chosen";
        EXPECT_EQ("", seen.travel) << "no target yet";
        EXPECT_FALSE(seen.executeEnabled) << c.kind;
        EXPECT_EQ(Hex(CubeColour(1, 1, 2)), Hex(seen.body)) << c.kind;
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
        std::string target, travel;
        PickTargetAndExecute(script, kMidDaimyouList, target, &travel);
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
    std::string target;
    PickTargetAndExecute(script, kMidShiroList, target);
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
            brideBefore = DlgText(d, kMarriageBrideLine);
            return !DlgEnabled(d, IDOK) && ClickDlgItem(d, kMarriageBrideButton);
        });
        script.Add(kListRows, [](HWND d) { return ClickListRow(d, kListRows, 1); });
        script.Add(kMarriageTargetButton, [](HWND d) { return ClickDlgItem(d, kMarriageTargetButton); });
        PickFirstRow(script, kMidDaimyouList);
        std::string bride, target, travel;
        script.Add(kMarriageTargetButton, [&, confirm](HWND d) {
            bride = DlgText(d, kMarriageBrideLine);
            target = DlgText(d, kMarriageTargetLine);
            travel = DlgText(d, kMarriageTravelLine);
            if (!DlgEnabled(d, IDOK))
                return false;
            return ClickDlgItem(d, confirm ? IDOK : IDCANCEL);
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
    script.Add(kGiftTreasureButton, [](HWND d) { return ClickDlgItem(d, kGiftTreasureButton); });
    script.Add(kListRows, [](HWND d) { return ClickListRow(d, kListRows, 1); });
    std::string name, grade;
    script.Add(kGiftTargetButton, [&](HWND d) {
        // The gift dialog stays shown under the list: its lines fill once the list has closed.
        name = DlgText(d, kGiftNameLine);
        grade = DlgText(d, kGiftGradeLine);
        return !name.empty() && ClickDlgItem(d, kGiftTargetButton);
    });
    PickFirstRow(script, kMidDaimyouList);
    script.Add(kGiftTargetButton, [](HWND d) { return DlgEnabled(d, IDOK) && ClickDlgItem(d, IDOK); });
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
