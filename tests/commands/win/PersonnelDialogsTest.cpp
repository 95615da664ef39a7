// The personnel dialogs under Wine, each opened by the command its menu item
// makes and answered with real mouse input: the trade dialog buys through a
// slider arrow and shows the merchant's stock and the money left, OK applies
// it to the castle; the recruitment dialog opens with the only ronin and the
// only recruiter chosen, speaks the estimate and recruits on OK; the summon
// dialog lists the clan's generals outside the castle, a marked one comes on
// OK and arrives; the reward
// dialog picks a general from its list, gives him the head's treasure and
// shows his thanks on OK.
#include "commands/ItemTradeCommand.h"
#include "commands/AdoptionCommand.h"
#include "commands/ExileCommand.h"
#include "commands/MarriageCommand.h"
#include "commands/RetireCommand.h"
#include "commands/win/ExileNamingDlgs.h"
#include "commands/win/FamilyDlgs.h"
#include "records/DaughterNaming.h"
#include "records/Hime.h"
#include "commands/MoveBushouCommand.h"
#include "commands/RecruitCommand.h"
#include "commands/win/MoveBushouDlg.h"
#include "commands/RewardPunishCommand.h"
#include "commands/win/RewardDlg.h"
#include "dialogs/win/ListDlg.h"
#include "records/Item.h"
#include "commands/win/RecruitDlg.h"
#include "commands/win/TradeDlg.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/win/CustomSlider.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/support/DialogScript.h"
#include "tests/support/GameDlgPictures.h"
#include "tests/support/GameTestFrame.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dlgtest;

// MFC needs one CWinApp object in the process before its windows and dialogs can work. This one
// adds nothing of its own beyond a name.
class CPersonnelTestApp : public CWinApp {
public:
    CPersonnelTestApp() : CWinApp("PersonnelDialogTests") {}
};
// Built during static initialisation, so MFC already knows its application object when InitApp
// calls AfxWinInit from the first test.
CPersonnelTestApp theApp;

void InitApp()
{
    // The initialiser of a function-local static runs once per process, so the first test does the
    // work and later tests find MFC, the slider class and the pictures in place.
    static bool done = [] {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        theApp.SetRegistryKey("Vesk5Tests");
        RegisterCustomSliderClass();
        // Starts from the shared picture set and replaces the entries these dialogs draw. The
        // entries are indexed directly, so the set must be larger than the highest number used
        // below, 952.
        std::vector<PictureEntry> pics = GameDlgPictures(1200);
        pics[530] = Solid(524, 260, Cube(1, 1, 2));  // trade
        pics[51] = Solid(40, 24, Cube(2, 2, 2));
        pics[597] = Solid(200, 236, Cube(1, 2, 1));  // recruitment
        pics[135] = Solid(40, 24, Cube(2, 2, 2));
        pics[592] = Solid(608, 440, Cube(2, 1, 1));  // reward
        pics[127] = Solid(40, 24, Cube(2, 2, 2));
        pics[593] = Solid(624, 548, Cube(1, 1, 1));  // summon
        pics[128] = Solid(40, 24, Cube(2, 2, 2));
        pics[952] = Solid(608, 340, Cube(0, 1, 0));  // the middle map
        pics[543] = Solid(328, 204, Cube(1, 1, 2));  // marriage
        pics[67] = Solid(40, 24, Cube(2, 2, 2));
        pics[558] = Solid(248, 200, Cube(2, 1, 2));  // the princess's name
        pics[81] = Solid(40, 24, Cube(2, 2, 2));
        pics[559] = Solid(264, 204, Cube(1, 2, 2));  // the general's name
        pics[78] = Solid(40, 24, Cube(2, 2, 2));
        pics[598] = Solid(228, 140, Cube(2, 2, 1));  // exile
        pics[136] = Solid(40, 24, Cube(2, 2, 2));
        pics[562] = Solid(200, 204, Cube(2, 1, 1));  // heir
        pics[87] = Solid(40, 24, Cube(2, 2, 2));
        pics[142] = Solid(40, 24, Cube(2, 2, 2));  // adoption, on the heir's background
        // Four frames in four different colours let a test tell a button's state from its pixels.
        // The adoption test accepts the first three as enabled; the last, Cube(1, 1, 1), is the
        // one the marriage test treats as disabled.
        pics[382] = Frames(24, 16, {Cube(2, 0, 3), Cube(2, 0, 4), Cube(2, 0, 5), Cube(1, 1, 1)});
        pics[334] = Frames(24, 16, {Cube(0, 3, 0), Cube(0, 4, 0), Cube(0, 5, 0), Cube(1, 1, 1)});
        pics[226] = Frames(24, 16, {Cube(3, 0, 0), Cube(4, 0, 0), Cube(5, 0, 0), Cube(1, 1, 1)});
        StartTestPictures(pics);
        return true;
    }();
    (void)done;
}

// The shared real click of the window tests (tests/support/DialogScript.h).
inline ::testing::AssertionResult RealClick(HWND control, int x = -1, int y = -1) { return ScriptClick(control, x, y); }

// Reads a control's text as the player would see it, cut at 255 bytes. An empty result can also
// mean that the dialog has not filled the control yet, which some steps use as a sign to wait.
std::string Text(HWND dialog, int id)
{
    char text[256] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The timer-played dialog script of the window tests.
using CScript = CDialogScript;

class PersonnelDialogs : public ::testing::Test {
protected:
    // The order matters: the document must exist before the frame points at it, and the frame must
    // be the main window before a command opens a dialog. The world is built last, with Oda as the
    // player's clan.
    void SetUp() override
    {
        InitApp();
        // The hook lets the window host reach the game document through a checked cast, which
        // gives null for a document of another class.
        CWindowAppHost::SetGameDocHooks([](CDocument* d) { return DYNAMIC_DOWNCAST(CGameDoc, d); }, nullptr);
        doc.reset(new CVesk5Doc);
        frame = new wintest::CTestFrame;
        frame->doc = doc.get();
        // A failed assertion leaves SetUp at once, before m_pMainWnd is set. TearDown still runs
        // then, which is why it tests the pointer before destroying the window.
        ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        theApp.m_pMainWnd = frame;
        b.reset(new WorldBuilder);
        b->BuildStandard();
        b->oda->SetPlayer();
    }
    void TearDown() override
    {
        // The world goes first, then the window, and the document only after the frame that holds
        // a plain pointer to it. Pumping at the end clears messages left in the queue, so they
        // don't reach the next test.
        b.reset();
        if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->DestroyWindow();
        theApp.m_pMainWnd = nullptr;
        doc.reset();
        Pump();
    }
    // Runs the command the way the player's turn runs it, until it returns.
    void RunCommand(CProcess* command)
    {
        issuer.Push(command);
        // The call blocks while a dialog is open, so a test has to start its script beforehand;
        // the script's timer then answers from inside the dialog's own message loop.
        issuer.RunPasses(20);
    }

    std::unique_ptr<CVesk5Doc> doc;
    wintest::CTestFrame* frame = nullptr;
    std::unique_ptr<WorldBuilder> b;
    // Members are built in this order and destroyed in reverse: the sink must outlive the scope
    // that refers to it, and the log must outlive the issuer. Both pairs depend on their
    // declaration order.
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
};

TEST_F(PersonnelDialogs, TradeBuysThroughTheSliderArrowAndOkAppliesIt)
{
    // The listed messages get their own number as text, which is why other tests here can compare
    // a spoken line with a string such as "10015".
    ScopedTestMessages messages({1140, 1141, 7044, 7045});
    RegisterTradeDialogWindow();
    CShiroHandle castle = b->odaMain;
    castle->SetMerchant();
    castle->SetGold(1000);
    castle->SetRations(5000);
    CCountryHandle province = castle->GetCountry();
    // Taking off the largest 16-bit amount first empties the circulation, so the 100 added next is
    // all there is and the price does not depend on the standard world's figures.
    province->SubRationCirculation(65535);
    province->AddRationCirculation(100);  // stock 10000 at 12500 / 250 = 5.0 a unit
    // Every idle general of the castle except the retainer is marked as having acted. That leaves
    // one candidate, and the dialog has to open with him already chosen, since the command below
    // is given an empty general.
    CBushouList idle;
    castle->GetIdleGenerals(idle);
    for (POSITION pos = idle.GetHeadPosition(); pos;) {
        CBushouHandle g = idle.GetNext(pos);
        if (!g.IsEqual(b->odaRetainer))
            g->SetActed();
    }

    // The id is that of a control in the dialog the script plays on. A step that returns false is
    // tried again later, and Done counts the steps that succeeded.
    CScript script(kTradeRationsSlider);
    std::string name, buyPrice, stockAfter, moneyLabel;
    // Flags like this start at the opposite of the expected value, so a step that never ran cannot
    // make the check pass.
    bool okBefore = true;
    script.Add([&](HWND d) {
        name = Text(d, kTradeGeneralName);
        buyPrice = Text(d, 5345);
        okBefore = ::IsWindowEnabled(::GetDlgItem(d, IDOK)) != 0;
        RECT r;
        // The arrow is taken as a square at the right end, as wide as the slider is high. In a
        // client area of 200 by 16 the click lands at x = 200 - 8 = 192, y = 8, the middle of that
        // square.
        HWND slider = ::GetDlgItem(d, kTradeRationsSlider);
        ::GetClientRect(slider, &r);
        // The right arrow: one unit more.
        return static_cast<bool>(RealClick(slider, r.right - r.bottom / 2, r.bottom / 2));
    });
    script.Add([&](HWND d) {
        // Mouse input arrives asynchronously, so the step compares the stock with its starting
        // value and presses OK only once the trade of one unit has shown up.
        stockAfter = Text(d, 5348);
        if (stockAfter == "10000")
            return false;  // the click is still on its way
        return static_cast<bool>(RealClick(::GetDlgItem(d, IDOK)));
    });
    script.Start();
    RunCommand(new CItemTradeCommand(&issuer, castle, CBushouHandle()));
    EXPECT_EQ(2u, script.Done());
    EXPECT_EQ(std::string(b->odaRetainer->GetFullName()), name) << "the only general free opens chosen";
    EXPECT_EQ("5.0", buyPrice);
    EXPECT_FALSE(okBefore) << "nothing traded yet";
    EXPECT_EQ("9999", stockAfter);
    EXPECT_EQ(5001, castle->GetRations());
    // 1000 gold less 5 for the single unit leaves 995, while the rations go from 5000 to 5001.
    EXPECT_EQ(995, castle->GetGold()) << "one unit at 5.0 gold";
    EXPECT_TRUE(b->odaRetainer->HasActed());
    // Takes the dialog's registration back, so the next test starts without it.
    RegisterTradeDialog(nullptr);
}

TEST_F(PersonnelDialogs, RecruitmentOpensWithBothChosenAndRecruitsOnOk)
{
    // Message 7137 gets a real text instead of its number, because the test checks that the chance
    // is filled in where [variant] stands: a chance of 100 gives "預估100".
    ScopedTestMessages messages({1133, 1134, 4131, 4134, 4140, 4143, 4152}, {{7137, "預估[variant]"}});
    RegisterRecruitDialogWindow();
    CShiroHandle castle = b->odaMain;
    // As in the trade test, everyone but the retainer is marked as having acted, which makes him
    // the only possible recruiter.
    CBushouList idle;
    castle->GetIdleGenerals(idle);
    for (POSITION pos = idle.GetHeadPosition(); pos;) {
        CBushouHandle g = idle.GetNext(pos);
        if (!g.IsEqual(b->odaRetainer))
            g->SetActed();
    }
    CBushouHandle ronin = b->odaRonin;
    // Equal affinity, high politics and the recruiting skill together bring the chance to 100. The
    // assertion checks this up front, so a changed formula fails here and not as a puzzling result
    // after the dialog.
    ronin->SetAffinity(b->odaRetainer->GetAffinity());
    b->odaRetainer->SetPolitics(110);
    b->odaRetainer->SetRecruitSkill();
    ASSERT_EQ(100, CRecruitCommand::GetChance(ronin, b->odaRetainer, false)) << "a certain second roll";

    CScript script(kChooseTargetButton);
    std::string recruiterName, roninName, politics;
    script.Add([&](HWND d) {
        recruiterName = Text(d, kBushouChoiceText1);
        roninName = Text(d, kBushouChoiceText2);
        // The recruiter's politics was set to 110 above, so comparing this field with the ronin's
        // own value shows whose figures the dialog displays.
        politics = Text(d, kBushouPoliticsText);
        return static_cast<bool>(RealClick(::GetDlgItem(d, IDOK)));
    });
    script.Start();
    // Seeding directly before the command makes its random draws the same on each run, whatever
    // was drawn while the world was set up.
    SetRandomSeed(5);
    RunCommand(new CPlayerRecruitCommand(&issuer, castle));
    EXPECT_EQ(1u, script.Done());
    EXPECT_EQ(std::string(b->odaRetainer->GetFullName()), recruiterName);
    EXPECT_EQ(std::string(ronin->GetFullName()), roninName);
    EXPECT_EQ(std::to_string(ronin->GetPolitics()), politics) << "the ronin's figures";
    ASSERT_GE(sink.portraits.size(), 1u);
    EXPECT_EQ("預估100", sink.portraits[0].text) << "the estimate, spoken when the dialog opened";
    EXPECT_TRUE(b->odaRetainer->HasActed());
    EXPECT_TRUE(ronin->IsInClan()) << "a certain chance";
    RegisterRecruitDialog(nullptr);
}

// The middle of a list's row, in the list's client area.
POINT RowCentre(HWND list, int row)
{
    // LVM_GETITEMRECT reads its request from the left field and then overwrites the whole
    // rectangle. Callers check the row count first, since for a missing row the message fails and
    // the rectangle holds no position.
    RECT r = {LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    // For a row spanning 0 to 200 across and 17 to 31 down, this gives the point (100, 24).
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
int RowCount(HWND list) { return static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }
// A control that does not exist also reads as disabled, because IsWindowEnabled returns zero for a
// null window.
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }
// Whether the control, drawn now, shows the colour anywhere.
bool ShowsColour(HWND control, COLORREF colour)
{
    ::RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT r;
    ::GetClientRect(control, &r);
    // The forced redraw above makes the scan see the control's present state and not an older
    // picture. Masking with 0xFFFFFF drops the top byte of the COLORREF and leaves plain red,
    // green and blue to compare. One matching pixel is enough.
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            if (ClientPixel(control, x, y) == (colour & 0xFFFFFF))
                return true;
    return false;
}

TEST_F(PersonnelDialogs, RewardPicksAGeneralGivesATreasureAndShowsHisReaction)
{
    ScopedTestMessages messages({1213, 1214, 1215, 1216, 1217, 1218, 1219, 10015, 10017, 10029});
    RegisterRewardDialogWindow();
    CScript script(kRewardPick);
    bool okAtStart = true, giveAtStart = true;
    std::string chosenName;
    // The buttons must be read before the click, while no general has been picked. The click then
    // opens the list dialog on top of this one.
    script.Add([&](HWND d) {
        okAtStart = Enabled(d, IDOK);
        giveAtStart = Enabled(d, kRewardGive);
        return static_cast<bool>(RealClick(::GetDlgItem(d, kRewardPick)));
    });
    // This step names a control of its own, so it is played on the list dialog and not on the
    // reward dialog the script was made for.
    script.Add(kListRows, [&](HWND d) {
        HWND rows = ::GetDlgItem(d, kListRows);
        if (RowCount(rows) < 1)
            return false;
        // A single choice: the click on the row is the choice.
        const POINT p = RowCentre(rows, 0);
        return static_cast<bool>(RealClick(rows, p.x, p.y));
    });
    script.Add([&](HWND d) {
        // A filled name shows that the list has closed and its choice has reached the reward
        // dialog. It is kept because the general himself is looked up by this name after the
        // command has returned.
        chosenName = Text(d, 5541);
        HWND rows = ::GetDlgItem(d, kRewardHeadTreasures);
        if (chosenName.empty() || RowCount(rows) < 1)
            return false;
        const POINT p = RowCentre(rows, 0);
        return static_cast<bool>(RealClick(rows, p.x, p.y));
    });
    // The click is made only when the button is enabled; until then the step yields false and is
    // tried again.
    script.Add([&](HWND d) { return Enabled(d, kRewardGive) && RealClick(::GetDlgItem(d, kRewardGive)); });
    script.Add([&](HWND d) {
        // One row among the general's treasures shows that the gift has arrived in the dialog, so
        // OK cannot be pressed too early.
        return RowCount(::GetDlgItem(d, kRewardTreasures)) == 1 && Enabled(d, IDOK) && RealClick(::GetDlgItem(d, IDOK));
    });
    script.Start();
    RunCommand(new CPlayerRewardPunishCommand(&issuer, b->oda));
    EXPECT_EQ(5u, script.Done());
    EXPECT_FALSE(okAtStart);
    EXPECT_FALSE(giveAtStart) << "no general yet";
    // The treasure the head listed first went to the general picked, who thanked for it.
    CBushouHandle chosen;
    // The script saw only text, so the general is found again by full name among the clan's
    // generals. If no name matches, the handle stays empty and the assertion below reports the
    // name that was read.
    CBushouList generals;
    b->oda->GetGenerals(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (chosenName == g->GetFullName())
            chosen = g;
    }
    ASSERT_TRUE(IsValidBushou(chosen)) << chosenName;
    EXPECT_TRUE(chosen->HasTreasures());
    ASSERT_FALSE(sink.portraits.empty());
    EXPECT_EQ("10015", sink.portraits[0].text);
    EXPECT_EQ(chosen->GetId(), sink.portraits[0].id);
    RegisterRewardDialog(nullptr);
}

TEST_F(PersonnelDialogs, SummonMarksAGeneralOfAnotherCastleAndOkBringsHim)
{
    ScopedTestMessages messages({1116, 1120, 1121, 1122, 7076});
    RegisterOrderFamilies();
    RegisterMoveBushouDialogWindow();
    CBushouList branch;
    b->odaBranch->GetGenerals(branch);
    // The expected general is noted before the command runs, because the summon moves him out of
    // the branch castle.
    const CBushouHandle lord = branch.GetHead();
    CScript script(kMoveList);
    bool okAtStart = true, sourceShown = true;
    std::string destName;
    int listedRows = 0;
    script.Add([&](HWND d) {
        // These values are read again at each try, but no row has been clicked yet, so they still
        // describe the dialog as it opened.
        okAtStart = Enabled(d, IDOK);
        sourceShown = ::IsWindowVisible(::GetDlgItem(d, kMovePickSourceButton)) != 0;
        destName = Text(d, 6209);
        HWND rows = ::GetDlgItem(d, kMoveList);
        if (RowCount(rows) < 1)
            return false;
        listedRows = RowCount(rows);
        const POINT p = RowCentre(rows, 0);
        return static_cast<bool>(RealClick(rows, p.x, p.y));
    });
    // OK becomes enabled once the click has marked the general, so waiting for it also confirms
    // the mark.
    script.Add([&](HWND d) { return Enabled(d, IDOK) && RealClick(::GetDlgItem(d, IDOK)); });
    script.Start();
    RunCommand(new CPlayerMoveBushouCommand(&issuer, b->odaMain, kMoveSummon));
    EXPECT_EQ(2u, script.Done());
    EXPECT_FALSE(okAtStart) << "nobody marked";
    EXPECT_FALSE(sourceShown) << "a summon picks no source";
    EXPECT_EQ(std::string(b->odaMain->GetFullName()), destName);
    EXPECT_EQ(1, listedRows) << "the branch lord only: the castle's own and its corps' generals are not listed";
    EXPECT_TRUE(b->odaMain->HasGeneral(lord)) << "four cells away: he arrives at once";
    EXPECT_TRUE(lord->HasActed());
    RegisterMoveBushouDialog(nullptr);
}

// The marriage dialog opens with the only groom and the only bride chosen,
// OK shows its enabled picture and marries them.
TEST_F(PersonnelDialogs, MarriageOpensWithTheOnlyPairAndOkMarriesThem)
{
    ScopedTestMessages messages({10000, 10001, 10004, 10005});
    RegisterFamilyDialogWindows();
    // Each general gets his own id as bloodline, so no two of these twelve share one.
    for (int id = 10; id <= 21; ++id)
        CBushouHandle(id)->SetBloodline(id);
    // Only the retainer may marry.
    for (int id : {12, 13, 15, 16})
        CBushouHandle(id)->SetSex(1);
    // The last byte is the index of the given name: the test later expects the bride to be shown
    // as GetGivenNameText(30).
    const uint8_t record[6] = {0, 0, 98, 100, 5, 30};
    CHimeHandle bride(0);
    bride->Create(record, b->odaHead, b->oda);

    CScript script(kChooseTargetButton);
    std::string groomName, brideName;
    bool okPicture = false, okDisabledPicture = true;
    script.Add([&](HWND d) {
        groomName = Text(d, kBushouChoiceText1);
        brideName = Text(d, kBushouChoiceText2);
        HWND ok = ::GetDlgItem(d, IDOK);
        // The colours are those of picture 334: Cube(0, 3, 0) is its first frame and Cube(1, 1, 1)
        // its last. Both are looked for before the click, because OK closes the dialog.
        okPicture = ShowsColour(ok, CubeColour(0, 3, 0));
        okDisabledPicture = ShowsColour(ok, CubeColour(1, 1, 1));
        return static_cast<bool>(RealClick(ok));
    });
    script.Start();
    RunCommand(new CPlayerMarriageCommand(&issuer, b->oda));
    EXPECT_EQ(1u, script.Done());
    EXPECT_EQ(std::string(b->odaRetainer->GetFullName()), groomName);
    EXPECT_EQ(std::string(CHime::GetGivenNameText(30)), brideName);
    EXPECT_TRUE(okPicture) << "the enabled frame of picture 334";
    EXPECT_FALSE(okDisabledPicture);
    EXPECT_TRUE(bride->GetHusband().IsEqual(b->odaRetainer));
    ASSERT_EQ(2u, sink.portraits.size());
    EXPECT_EQ("10004", sink.portraits[0].text);
    // One call registered the windows of the whole family group, so all three dialogs are taken
    // back here, not just the one this test opened.
    RegisterMarriageDialog(nullptr);
    RegisterAdoptionDialog(nullptr);
    RegisterHeirDialog(nullptr);
}

// The princess's naming takes the row the player clicks; the general's
// refuses a typed ASCII letter and stays open until Cancel.
TEST_F(PersonnelDialogs, NamingTakesTheClickedRowAndRefusesATypedLetter)
{
    ScopedTestMessages messages({1228, 1229, 1230, 1231, 7047, 7048, 7049});
    RegisterExileNamingDialogWindows();
    const uint8_t record[6] = {0, 0, 110, 110, 5, 30};
    CHimeHandle princess(1);
    princess->Create(record, b->odaHead, b->oda);

    CScript script(kNamingShown);
    std::string shown;
    // Clicks the middle of row 2, the third suggestion, using the rectangle the list box reports
    // for it.
    script.Add([&](HWND d) {
        HWND list = ::GetDlgItem(d, kNamingList);
        RECT r;
        ::SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
        return static_cast<bool>(RealClick(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    });
    script.Add([&](HWND d) {
        shown = Text(d, kNamingShown);
        // The selection shows whether the click has been handled. Until row 2 is current, the name
        // read above may still be the one the dialog opened with.
        if (::SendDlgItemMessageA(d, kNamingList, LB_GETCURSEL, 0, 0) != 2)
            return false;
        return static_cast<bool>(RealClick(::GetDlgItem(d, IDOK)));
    });
    script.Start();
    // The suggestions are random. Drawing them here and then setting the same seed again makes the
    // dialog draw the same ones, so drawn[2] is known to be the name on the clicked row.
    SetRandomSeed(99);
    int drawn[kNameSuggestions];
    DrawNameSuggestions(drawn);
    SetRandomSeed(99);
    int index = -1;
    EXPECT_EQ(1, RunHimeNameDialog(princess, &index));
    EXPECT_EQ(2u, script.Done());
    EXPECT_EQ(drawn[2], index);
    EXPECT_EQ(std::string(CHime::GetGivenNameText(drawn[2])), shown);

    CScript typing(kNamingEdit);
    std::string first;
    bool refusedOpen = false;
    typing.Add([&](HWND d) {
        first = Text(d, kNamingEdit);
        HWND edit = ::GetDlgItem(d, kNamingEdit);
        if (!RealClick(edit))
            return false;
        // Four events make two key strokes: i / 2 picks the key and an odd i releases it. The
        // order is End down, End up, A down, A up; End puts the caret behind the suggested name.
        // The click before it gives the field the focus.
        INPUT keys[4] = {};
        const WORD vk[2] = {VK_END, 'A'};
        for (int i = 0; i < 4; ++i) {
            keys[i].type = INPUT_KEYBOARD;
            keys[i].ki.wVk = vk[i / 2];
            keys[i].ki.dwFlags = (i % 2) ? KEYEVENTF_KEYUP : 0;
        }
        return ::SendInput(4, keys, sizeof(INPUT)) == 4;
    });
    typing.Add([&](HWND d) {
        // The letter goes through the input queue, so OK waits until the text differs from the
        // suggestion. Otherwise the unchanged name could be accepted.
        if (Text(d, kNamingEdit) == first)
            return false;
        return static_cast<bool>(RealClick(::GetDlgItem(d, IDOK)));
    });
    typing.Add([&](HWND d) {
        // The recorded message proves that OK was handled and refused. Only then does it mean
        // anything that the dialog is still visible, and Cancel ends it.
        if (sink.messages.empty())
            return false;
        refusedOpen = ::IsWindowVisible(d) != 0;
        return static_cast<bool>(RealClick(::GetDlgItem(d, IDCANCEL)));
    });
    typing.Start();
    char name[CBushou::NameBytes] = "";
    // Cancel returns 0 and leaves the caller's buffer untouched, as the empty name below confirms.
    EXPECT_EQ(0, RunHimeBushouNameDialog(b->odaRetainer, name, sizeof name, &index));
    EXPECT_EQ(3u, typing.Done());
    EXPECT_TRUE(refusedOpen);
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_EQ("7047", sink.messages[0].text);
    EXPECT_EQ(static_cast<unsigned>(MB_ICONSTOP), sink.messages[0].type);
    EXPECT_STREQ("", name);

    // Two Chinese characters pasted over the suggestion with the keyboard are
    // her name (a character typed through the input method arrives the same way,
    // as one Big5 pair).
    static const char kPasted[] = "吉法";
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // Clipboard memory has to be movable, and CF_TEXT ends at a zero byte, which sizeof includes
    // here. After SetClipboardData the block belongs to the system, so the test does not free it.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof kPasted);
    std::memcpy(::GlobalLock(block), kPasted, sizeof kPasted);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_TEXT, block);
    ::CloseClipboard();
    CScript chinese(kNamingEdit);
    chinese.Add([&](HWND d) {
        if (!RealClick(::GetDlgItem(d, kNamingEdit)))
            return false;
        std::vector<INPUT> keys;
        auto key = [&](WORD vk, DWORD flags) {
            INPUT i = {};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = vk;
            i.ki.dwFlags = flags;
            keys.push_back(i);
        };
        key(VK_END, 0);
        key(VK_END, KEYEVENTF_KEYUP);
        // With the caret at the end, eight backspaces remove the suggestion; extra ones do nothing
        // in an empty field. Without this the pasted characters would be added to the old name.
        for (int n = 0; n < 8; ++n) {
            key(VK_BACK, 0);
            key(VK_BACK, KEYEVENTF_KEYUP);
        }
        // Control stays down while V is pressed and released, which makes the two keys a paste.
        // Sending all events in one SendInput call keeps other input from falling between them.
        key(VK_CONTROL, 0);
        key('V', 0);
        key('V', KEYEVENTF_KEYUP);
        key(VK_CONTROL, KEYEVENTF_KEYUP);
        return ::SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT)) == keys.size();
    });
    chinese.Add([&](HWND d) {
        // Waits for exactly the pasted text, so neither the old name nor a half-cleared field can
        // be confirmed.
        if (Text(d, kNamingEdit) != kPasted)
            return false;
        return Enabled(d, IDOK) && RealClick(::GetDlgItem(d, IDOK));
    });
    chinese.Start();
    EXPECT_EQ(1, RunHimeBushouNameDialog(b->odaRetainer, name, sizeof name, &index));
    EXPECT_EQ(2u, chinese.Done());
    EXPECT_STREQ(kPasted, name);
    RegisterExileDialog(nullptr);
    RegisterDaughterNamingDialogs(nullptr, nullptr);
}

// The exile dialog: the player ticks one general in the list, OK lists his
// name, and after Yes he leaves as a ronin who remembers the clan.
TEST_F(PersonnelDialogs, ExileTicksAGeneralAndYesDismissesHim)
{
    ScopedTestMessages messages({1220, 1221, 1222, 10026, 10032, 1021, 1022});
    RegisterExileNamingDialogWindows();
    for (int id = 10; id <= 21; ++id)
        CBushouHandle(id)->SetBloodline(id);
    // The same choice object is built here to learn whom the dialog should list first. It has to
    // happen before the command, since the exile changes the clan.
    CExileChoice offer(b->oda);
    ASSERT_FALSE(offer.GetOffer().IsEmpty());
    const CBushouHandle first = offer.GetOffer().GetHead();
    // The answer is queued ahead, because the question comes up inside the command, where the test
    // can't step in.
    sink.yesNoAnswers = {true};

    CScript script(kExileChoose);
    bool okAtStart = true;
    std::string listed;
    script.Add([&](HWND d) {
        okAtStart = Enabled(d, IDOK);
        return static_cast<bool>(RealClick(::GetDlgItem(d, kExileChoose)));
    });
    script.Add(kListRows, [&](HWND d) {
        HWND rows = ::GetDlgItem(d, kListRows);
        if (RowCount(rows) < 1)
            return false;
        const POINT p = RowCentre(rows, 0);
        return static_cast<bool>(RealClick(rows, p.x, p.y));
    });
    // This list allows several choices, so the click only ticks the row and the list needs its own
    // OK. In the reward test the click alone was the choice.
    script.Add(kListRows, [&](HWND d) { return Enabled(d, IDOK) && RealClick(::GetDlgItem(d, IDOK)); });
    script.Add([&](HWND d) {
        HWND names = ::GetDlgItem(d, kExileNames);
        // One line in the name list means the ticked general has been carried over from the list
        // dialog.
        if (::SendMessageA(names, LB_GETCOUNT, 0, 0) != 1)
            return false;
        char line[64] = "";
        ::SendMessageA(names, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
        listed = line;
        return Enabled(d, IDOK) && RealClick(::GetDlgItem(d, IDOK));
    });
    script.Start();
    RunCommand(new CPlayerExileCommand(&issuer, b->oda));
    EXPECT_EQ(4u, script.Done());
    EXPECT_FALSE(okAtStart) << "nobody chosen";
    EXPECT_EQ(std::string(first->GetFullName()), listed) << "the most meritorious first";
    ASSERT_EQ(1u, sink.questions.size());
    EXPECT_EQ("10032", sink.questions[0]);
    EXPECT_TRUE(first->IsRonin());
    EXPECT_TRUE(first->GetLinkedDaimyou().IsEqual(b->oda));
    RegisterExileDialog(nullptr);
    RegisterDaughterNamingDialogs(nullptr, nullptr);
}

// The heir dialog: the player picks the second of two sons from the list;
// OK hands him the house.
TEST_F(PersonnelDialogs, HeirIsPickedFromTheListAndTakesTheHouse)
{
    ScopedTestMessages messages({1176, 1177, 1178, 10023, 10024, 1012});
    RegisterFamilyDialogWindows();
    for (int id = 10; id <= 21; ++id)
        CBushouHandle(id)->SetBloodline(id);
    CBushouHandle sons[2];
    for (int i = 0; i < 2; ++i) {
        // The sons get ids 17 and 18 and birth years 1540 and 1541. They are created after the
        // loop above, so their bloodlines are set here.
        sons[i] = b->AddGeneral(17 + i, "織田", i ? "信孝" : "信忠", 5, b->odaMain);
        sons[i]->SetFather(b->odaHead);
        sons[i]->SetBirthYear(1540 + i);
        sons[i]->SetBloodline(17 + i);
    }
    CScript script(kChooseBushouButton);
    bool okAtStart = true;
    std::string shown;
    script.Add([&](HWND d) {
        okAtStart = Enabled(d, IDOK);
        return static_cast<bool>(RealClick(::GetDlgItem(d, kChooseBushouButton)));
    });
    script.Add(kListRows, [&](HWND d) {
        HWND rows = ::GetDlgItem(d, kListRows);
        if (RowCount(rows) < 2)
            return false;
        // The zeroed item asks for column 0, and the text is copied into the buffer given here.
        char text[64] = "";
        LVITEMA item = {};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        for (int row = 0; row < RowCount(rows); ++row) {
            ::SendMessageA(rows, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
            // The row is found by its name, so the test does not depend on how the list is sorted.
            // Picking the second son also shows that the choice counts and not just the first
            // candidate.
            if (std::string(text) == sons[1]->GetFullName()) {
                const POINT p = RowCentre(rows, row);
                return static_cast<bool>(RealClick(rows, p.x, p.y));
            }
        }
        return false;
    });
    script.Add([&](HWND d) {
        shown = Text(d, kBushouChoiceText1);
        // OK is pressed only after the dialog shows the chosen son, which means the list has
        // closed and handed him over.
        return shown == sons[1]->GetFullName() && Enabled(d, IDOK) && RealClick(::GetDlgItem(d, IDOK));
    });
    script.Start();
    RunCommand(new CPlayerRetireCommand(&issuer, b->oda));
    EXPECT_EQ(3u, script.Done());
    EXPECT_FALSE(okAtStart) << "two candidates: nobody chosen yet";
    EXPECT_TRUE(b->oda->GetGeneral().IsEqual(sons[1]));
    EXPECT_TRUE(b->odaHead->IsRetired());
    RegisterMarriageDialog(nullptr);
    RegisterAdoptionDialog(nullptr);
    RegisterHeirDialog(nullptr);
}

// The adoption dialog opens with the only child chosen and OK enabled; the
// choose button shows its picture; OK adopts him into the head's name.
TEST_F(PersonnelDialogs, AdoptionOpensWithTheOnlyChildAndOkAdoptsHim)
{
    ScopedTestMessages messages({1223, 1224, 1225, 10008, 10009, 10076});
    RegisterFamilyDialogWindows();
    for (int id = 10; id <= 21; ++id)
        CBushouHandle(id)->SetBloodline(id);
    CBushouHandle child = b->AddGeneral(40, "木下", "秀勝", BUSHOU_MINOR);
    // The name is copied now because the adoption changes the surname; the dialog must still show
    // this one.
    const std::string born = child->GetFullName();
    child->SetFather(b->odaOfficer);
    child->SetBirthYear(1555);
    child->SetPolitics(90);

    CScript script(kChooseBushouButton);
    std::string name;
    bool okAtStart = false, bridePictureShown = true;
    bool choosePicture = false;
    script.Add([&](HWND d) {
        name = Text(d, kBushouChoiceText1);
        okAtStart = Enabled(d, IDOK);
        bridePictureShown = ::IsWindowVisible(::GetDlgItem(d, kBushouTargetPicture)) != 0;
        // One of its enabled frames: it may hold the focus.
        HWND choose = ::GetDlgItem(d, kChooseBushouButton);
        // The phases 3 to 5 are the three enabled frames of picture 382, from Cube(2, 0, 3) to
        // Cube(2, 0, 5). The disabled colour is not among them, so a disabled button would fail
        // the check.
        for (int phase = 3; phase <= 5; ++phase)
            choosePicture = choosePicture || ShowsColour(choose, CubeColour(2, 0, phase));
        return static_cast<bool>(RealClick(::GetDlgItem(d, IDOK)));
    });
    script.Start();
    RunCommand(new CPlayerAdoptionCommand(&issuer, b->oda));
    EXPECT_EQ(1u, script.Done());
    EXPECT_EQ(born, name) << "his own name until he is adopted";
    EXPECT_TRUE(okAtStart);
    EXPECT_FALSE(bridePictureShown);
    EXPECT_TRUE(choosePicture) << "picture 382";
    EXPECT_TRUE(child->GetAdoptiveFather().IsEqual(b->odaHead));
    EXPECT_STREQ("織田", child->GetSurname());
    RegisterMarriageDialog(nullptr);
    RegisterAdoptionDialog(nullptr);
    RegisterHeirDialog(nullptr);
}

}  // namespace
