// The clan, prestige and biography windows under Wine: opened through the
// document's hub for kit records, their figures read back from the controls,
// the clan window's buttons opening the windows they ask for, and the hub
// refreshing an open window after a change.
#include "dialogs/win/BushouInfoDlg.h"
#include "dialogs/win/InfoSheetDlgs.h"
#include "dialogs/win/RecordListDlgs.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/InfoWindows.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/dialogs/win/DialogTestApp.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "framework/VisualObject.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace dlgtest;

// As the program's shell: a window that deletes itself leaves the hub.
class CHubShell : public CDialogShell {
public:
    // The cast gives null for a document of another kind, which has no hub to leave, and the call
    // then does nothing.
    void RemoveInfoWindow(CGameDoc* doc, CVesk5Dlg* dialog) override
    {
        if (CVesk5Doc* d = DYNAMIC_DOWNCAST(CVesk5Doc, doc))
            d->GetHub()->RemoveInfoWindow(dialog);
    }
};
// Lives as long as the program, because the dialogs reach it through a pointer that SetUp hands
// over and TearDown takes back.
CHubShell g_shell;

// Tests choose a record through the document, let the hub pass it on, and read the window's
// controls. Nothing changes in a window between the choice and the hub's pass.
class InfoSheetDlgs : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitDialogTests();
        // The shell and the window registrations come before any selection, since opening a window
        // by its class relies on them.
        SetDialogShell(&g_shell);
        RegisterInfoSheetWindows();
        ASSERT_TRUE((frame = OpenTestDocument(doc)) != nullptr);
        b.reset(new WorldBuilder);
        b->BuildStandard();
    }
    void TearDown() override
    {
        // The information windows close first, while the document, its hub and the records they
        // show still exist. The document is there even if the frame failed, because
        // OpenTestDocument makes it before the frame.
        doc->CloseInfoWindows(0);
        if (DialogTestApp().m_pMainWnd)
            DialogTestApp().m_pMainWnd->DestroyWindow();
        DialogTestApp().m_pMainWnd = nullptr;
        b.reset();
        doc.reset();
        SetDialogShell(nullptr);
        // Clears every slot and not just those filled in SetUp, so no registration is carried into
        // another test.
        for (int i = 0; i < static_cast<int>(InfoWindow::Count); ++i)
            RegisterInfoWindow(static_cast<InfoWindow>(i), nullptr);
        MSG msg;
        // WM_QUIT is taken off the queue and dropped. Left there, it would end the next modal loop
        // as soon as it started.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT)
                ::DispatchMessageA(&msg);
    }
    // The hub hands an opened window its record at the next idle pass.
    CVesk5Dlg* Window(CRuntimeClass* cls)
    {
        // Stands in for the idle pass, as no message loop runs here. The result is null when no
        // window of the class is open.
        doc->GetHub()->DispatchUpdates();
        return doc->FindInfoWindow(cls);
    }
    static std::string Text(CWnd* w, int id)
    {
        // Zeroed first, so a control without text reads as an empty string.
        char text[256] = {};
        ::GetDlgItemTextA(w->m_hWnd, id, text, sizeof text);
        return text;
    }
    static bool Enabled(CWnd* w, int id) { return ::IsWindowEnabled(::GetDlgItem(w->m_hWnd, id)) != 0; }
    // The control's own visibility, whether or not its window is shown yet.
    static bool Visible(CWnd* w, int id)
    {
        return (::GetWindowLongA(::GetDlgItem(w->m_hWnd, id), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    // Goes to the window directly and would arrive even if the button were disabled, so the tests
    // check Enabled separately.
    static void Click(CWnd* w, int id) { ::SendMessageA(w->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    std::unique_ptr<CVesk5Doc> doc;
    CTestFrame* frame = nullptr;
    std::unique_ptr<WorldBuilder> b;
};

TEST_F(InfoSheetDlgs, ClanWindowShowsTheClanAndFollowsTheHub)
{
    b->oda->SetIronShips(3);
    b->oda->SetCannons(2);
    b->oda->SetCourtValue(40);
    CDaimyouList order;
    order.AddTail(b->takeda);
    // The order holds Takeda alone, which makes it his turn: the relations in the window are those
    // between the chosen clan and him.
    CGameStateHandle(0)->SetTurnOrder(order);

    // Naming a class opens that window as well as choosing the record. The calls below without a
    // class only change what the open window shows.
    doc->SelectDaimyou(b->oda, RUNTIME_CLASS(CDaimyouWindowDlg));
    CVesk5Dlg* w = Window(RUNTIME_CLASS(CDaimyouWindowDlg));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetHubKind(), 2);
    // Names and computed figures are taken from the records, so the test ties the window to them;
    // the literals are the values set above and the kit's two castles.
    const struct {
        int id;
        std::string text;
    } figures[] = {
        {kDwClan, b->oda->GetClanName()},
        {kDwHead, b->odaHead->GetFullName()},
        {kDwCastle, b->odaMain->GetFullName()},
        {kDwCastles, "2"},
        {kDwProvinces, std::to_string(b->oda->CountCountries())},
        {kDwPrestige, std::to_string(b->oda->GetPrestige())},
        {kDwIronShips, "3"},
        {kDwCannons, "2"},
        {kDwCourt, "40"},
        {kDwAlliance, "╳"},
        {kDwMarriage, "╳"},
    };
    for (const auto& f : figures)
        EXPECT_EQ(Text(w, f.id), f.text) << f.id;
    EXPECT_FALSE(Enabled(w, kDwAlliesButton)) << "no allies";
    EXPECT_TRUE(Enabled(w, kDwPrestigeButton));
    EXPECT_FALSE(Visible(w, kDwEditButton));

    // An alliance made while the window is open shows at the hub's next pass.
    b->oda->SetAlliance(b->takeda);
    // Choosing the same clan again is what marks the window for a refresh; the new text appears
    // only after the DispatchUpdates that follows.
    doc->SelectDaimyou(b->oda);
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(Text(w, kDwAlliance), "○");
    EXPECT_TRUE(Enabled(w, kDwAlliesButton));

    // The daimyo whose turn it is shows no relation to himself.
    doc->SelectDaimyou(b->takeda);
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(Text(w, kDwClan), b->takeda->GetClanName());
    EXPECT_EQ(Text(w, kDwAlliance), "");
    EXPECT_EQ(Text(w, kDwMarriage), "");
    EXPECT_EQ(Text(w, kDwFriendship), "");

    // An empty choice must leave no trace of the last clan, and no button that would open a window
    // for nobody.
    doc->SelectDaimyou(CDaimyouHandle());
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(Text(w, kDwClan), "");
    for (int id : {kDwAlliesButton, kDwPrestigeButton, kDwCastlesButton, kDwGeneralsButton})
        EXPECT_FALSE(Enabled(w, id)) << id;
}

TEST_F(InfoSheetDlgs, ClanWindowButtonsOpenTheirWindows)
{
    // Different merits give the generals' list an order to prove: the officer's 80 has to come
    // before the retainer's 50.
    b->odaRetainer->SetMerit(50);
    b->odaOfficer->SetMerit(80);
    doc->SelectDaimyou(b->oda, RUNTIME_CLASS(CDaimyouWindowDlg));
    CVesk5Dlg* w = Window(RUNTIME_CLASS(CDaimyouWindowDlg));
    ASSERT_NE(w, nullptr);

    Click(w, kDwPrestigeButton);
    CVesk5Dlg* prestige = Window(RUNTIME_CLASS(CDaimyouIshinDlg));
    ASSERT_NE(prestige, nullptr);
    EXPECT_EQ(Text(prestige, kIshinClan), b->oda->GetClanName());

    Click(w, kDwCastlesButton);
    // The cast gives null both when no window opened and when it is of another class, so one
    // assertion covers the two.
    CShiroListInfoDlg* castles = DYNAMIC_DOWNCAST(CShiroListInfoDlg, Window(RUNTIME_CLASS(CShiroListInfoDlg)));
    ASSERT_NE(castles, nullptr);
    CShiroList rows;
    castles->GetAll(rows);
    EXPECT_EQ(rows.GetCount(), 2);

    Click(w, kDwGeneralsButton);
    CBushouListInfoDlg* generals = DYNAMIC_DOWNCAST(CBushouListInfoDlg, Window(RUNTIME_CLASS(CBushouListInfoDlg)));
    ASSERT_NE(generals, nullptr);
    CBushouList people;
    generals->GetAll(people);
    // With fewer than two people the order check below would pass without comparing anything.
    ASSERT_GE(people.GetCount(), 2);
    // Higher than any merit used here, so the first general always passes and sets the mark for
    // the next.
    int last = 1 << 30;
    for (POSITION pos = people.GetHeadPosition(); pos;) {
        const int merit = people.GetNext(pos)->GetMerit();
        EXPECT_LE(merit, last) << "highest merit first";
        last = merit;
    }
    EXPECT_TRUE(people.GetHead().IsEqual(b->odaOfficer));
}

// One window stays open through all the cases, so each case also shows that the marks of the one
// before are taken away.
TEST_F(InfoSheetDlgs, PrestigeWindowShowsThePartsAndTheReduction)
{
    struct Case {
        const char* what;
        bool rebel, subjugation;
        const char* text;
    };
    const Case cases[] = {
        {"plain", false, false, ""},
        {"rebel", true, false, "威信值為２分之１"},
        {"subjugation target", false, true, "威信值為４分之３"},
    };
    doc->SelectDaimyou(b->oda, RUNTIME_CLASS(CDaimyouIshinDlg));
    CVesk5Dlg* w = Window(RUNTIME_CLASS(CDaimyouIshinDlg));
    ASSERT_NE(w, nullptr);
    b->oda->SetMerit(20);
    for (const Case& c : cases) {
        // Both flags are cleared before one is set, or the rebel case would run on into the
        // subjugation case.
        b->oda->ClearRebel();
        b->oda->ClearSubjugationTarget();
        if (c.rebel)
            b->oda->SetRebel();
        if (c.subjugation)
            b->oda->SetSubjugationTarget();
        // The prestige is cached, so after a change of flags the old figure has to be dropped
        // before the window and the test ask for it.
        b->oda->ClearPrestigeCache();
        doc->SelectDaimyou(b->oda);
        doc->GetHub()->DispatchUpdates();
        // Compared with the record's own answer and not with a number, since the total differs
        // from case to case. The parts below stay the same in each, as the reduction touches only
        // the total.
        EXPECT_EQ(Text(w, kIshinTotal), std::to_string(b->oda->GetPrestige())) << c.what;
        EXPECT_EQ(Text(w, kIshinCastleScore), "13") << c.what;
        EXPECT_EQ(Text(w, kIshinCastles), "本城 1  支城  1") << c.what;
        EXPECT_EQ(Text(w, kIshinAbsolute), "20") << c.what;
        EXPECT_EQ(Text(w, kIshinHead), b->odaHead->GetFullName()) << c.what;
        EXPECT_EQ(Text(w, kIshinReductionText), c.text) << c.what;
        // An empty text stands for no reduction, and then both the line and its picture must be
        // hidden.
        EXPECT_EQ(Visible(w, kIshinReductionText), *c.text != 0) << c.what;
        EXPECT_EQ(Visible(w, kIshinReductionPicture), *c.text != 0) << c.what;
    }
}

TEST_F(InfoSheetDlgs, BiographyFollowsTheHubsGeneral)
{
    doc->SelectBushou(b->odaRetainer, RUNTIME_CLASS(CBushouRetsudenDlg));
    CVesk5Dlg* w = Window(RUNTIME_CLASS(CBushouRetsudenDlg));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetHubKind(), 0);
    // Made after the window opened. Nothing is shown for him, so the retainer's heading and text
    // must not stay behind.
    CBushouHandle late = b->AddGeneral(810, "遠", "藤", BUSHOU_RONIN, b->odaMain);
    doc->SelectBushou(late);
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(Text(w, kRetsudenHeading), "");
    EXPECT_EQ(Text(w, kRetsudenBody), "");
}

TEST_F(InfoSheetDlgs, GeneralSheetShowsTheGeneralAndFollowsTheHub)
{
    b->odaRetainer->SetMerit(57);
    doc->SelectBushou(b->odaRetainer, RUNTIME_CLASS(CBushouInfoDlg));
    CVesk5Dlg* w = Window(RUNTIME_CLASS(CBushouInfoDlg));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetHubKind(), 0);
    EXPECT_EQ(w->GetHelpId(), 2380u);
    // A shorter name for the same retainer; the expected figures are read from him just before the
    // window's are checked.
    CBushouHandle g = b->odaRetainer;
    const struct {
        int id;
        std::string text;
    } figures[] = {
        {kBiName, g->GetFullName()},
        {kBiClan, b->oda->GetClanName()},
        {kBiRank, g->GetStatusName()},
        {kBiCastle, b->odaMain->GetFullName()},
        {kBiMerit, "57"},
        {kBiAge, std::to_string(g->GetAge()) + "歲"},
        {kBiPolitics, std::to_string(g->GetPolitics(1))},
        {kBiPolitics + 1, ""},
        {kBiLine, ""},
    };
    for (const auto& f : figures)
        EXPECT_EQ(Text(w, f.id), f.text) << f.id;
    // The biography can be opened for him, while the treasure button depends on what he holds.
    EXPECT_TRUE(Enabled(w, kBiBiography));
    EXPECT_FALSE(Enabled(w, kBiTreasures)) << "he holds no treasure";
    EXPECT_FALSE(Visible(w, kBiChoice1));

    // A ronin picked from a list: no clan, castle or merit.
    doc->SelectBushou(b->odaRonin);
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(Text(w, kBiName), b->odaRonin->GetFullName());
    EXPECT_EQ(Text(w, kBiClan), "");
    EXPECT_EQ(Text(w, kBiCastle), "");
    EXPECT_EQ(Text(w, kBiMerit), "");
    EXPECT_EQ(Text(w, kBiRank), b->odaRonin->GetStatusName());

    // The head holds treasures: his treasure button works.
    doc->SelectBushou(b->odaHead);
    doc->GetHub()->DispatchUpdates();
    // The same button was off for the retainer above, so its state follows the general on show.
    EXPECT_TRUE(Enabled(w, kBiTreasures));
    Click(w, kBiBiography);
    CVesk5Dlg* biography = Window(RUNTIME_CLASS(CBushouRetsudenDlg));
    ASSERT_NE(biography, nullptr);
    Click(w, kBiTreasures);
    // With one treasure the button opens that treasure's own window instead, which the treasure
    // test further down covers.
    EXPECT_NE(Window(RUNTIME_CLASS(CItemListInfoDlg)), nullptr) << "two treasures open their list";
}

// The order strip under the sheet: shown with the order of a general of the
// player's house, hidden for anyone else; the formation icons are framed.
TEST_F(InfoSheetDlgs, GeneralSheetShowsTheOrderStripOfThePlayersGenerals)
{
    // The strip is kept for the player's house, so the clan must be the player's before the sheet
    // is opened.
    b->oda->SetPlayer();
    b->odaRetainer->SetOrder(24);
    doc->SelectBushou(b->odaRetainer, RUNTIME_CLASS(CBushouInfoDlg));
    CBushouInfoDlg* w = DYNAMIC_DOWNCAST(CBushouInfoDlg, Window(RUNTIME_CLASS(CBushouInfoDlg)));
    ASSERT_NE(w, nullptr);
    CBushouOrderCtrl& strip = w->GetOrderStrip();
    // Asserted, because the handle is used below for measuring and for reading pixels.
    ASSERT_NE(nullptr, strip.m_hWnd) << "the strip took control 6058's place";
    EXPECT_EQ(::GetDlgItem(w->m_hWnd, kBiOrderStrip), strip.m_hWnd);
    EXPECT_TRUE(Visible(w, kBiOrderStrip));
    RECT r;
    ::GetWindowRect(strip.m_hWnd, &r);
    ::MapWindowPoints(nullptr, w->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    // Mapping to the sheet's client area moves the rectangle but keeps its size, which must be 400
    // by 48 pixels.
    EXPECT_EQ(400, r.right - r.left);
    EXPECT_EQ(48, r.bottom - r.top);
    // The pointer is kept and used again after the refresh, so the strip has to refill this list
    // rather than replace it.
    CVisualObjectList* objects = strip.GetStripObjects();
    ASSERT_NE(nullptr, objects);
    EXPECT_EQ(4, static_cast<int>(objects->GetCount())) << "kind, order name, description, acted mark";
    // The strip paints its own background picture (the test set's 8 x 8
    // square in its colour), read back from the screen. The sheet is made as
    // large as its layout, its own background being that small square too.
    ::SetWindowPos(w->m_hWnd, HWND_TOP, 0, 0, 430, 500, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::RedrawWindow(w->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    // The point (2, 2) lies inside the 8 x 8 square, so its colour comes from the strip's own
    // picture.
    EXPECT_PIXEL(ClientPixel(strip.m_hWnd, 2, 2), CubeColour(1, 0, 0));

    // The acted mark is one of the four objects whether or not he has acted, so the count must be
    // four again after the refresh.
    b->odaRetainer->SetActed();
    doc->SelectBushou(b->odaRetainer);
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(4, static_cast<int>(objects->GetCount())) << "refreshed, not added to";

    doc->SelectBushou(b->takedaRetainer);
    doc->GetHub()->DispatchUpdates();
    EXPECT_FALSE(Visible(w, kBiOrderStrip)) << "another house's general";
    doc->SelectBushou(CBushouHandle());
    doc->GetHub()->DispatchUpdates();
    EXPECT_FALSE(Visible(w, kBiOrderStrip)) << "no general";

    for (int id = 6037; id <= 6044; ++id)
        EXPECT_NE(0, ::GetWindowLongA(::GetDlgItem(w->m_hWnd, id), GWL_STYLE) & WS_BORDER) << id;
}

// The decision sheet's owner: answers by a script and notes the actions.
std::vector<int> g_actions;
// The scripts capture locals of their test by reference, so each test sets its own before it shows
// a sheet.
std::function<int(int, CString&)> g_answer;
// Notes the action before answering, so failed choices are on record too. With no script set, the
// answer is 0.
int Decide(uint32_t, int action, CString& text)
{
    g_actions.push_back(action);
    return g_answer ? g_answer(action, text) : 0;
}

// Gives a test a place to act while DoModal holds the thread: the script runs during the sheet's
// set-up, before its message loop starts.
class CScriptedSheet : public CBushouInfoDlg {
public:
    using CBushouInfoDlg::CBushouInfoDlg;
    BOOL OnInitDialog() override
    {
        // The base class goes first, since the script reads and presses controls that must already
        // be filled. Its result is passed on unchanged.
        const BOOL result = CBushouInfoDlg::OnInitDialog();
        if (onInit)
            onInit(*this);
        return result;
    }
    void Press(int id) { ::SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    std::function<void(CScriptedSheet&)> onInit;
};

// Mode 2 of the sheet: the windows opened from it belong to it and must be gone when it ends.
TEST_F(InfoSheetDlgs, ModalSheetClosesTheWindowsItOpened)
{
    g_actions.clear();
    bool opened = false;
    // The choice comes after the biography and the treasure list opened.
    g_answer = [&](int action, CString& text) {
        // The hub has to make its pass here, inside the choice, because the sheet's own loop is
        // still running and the windows are about to be closed.
        doc->GetHub()->DispatchUpdates();
        opened = doc->FindInfoWindow(RUNTIME_CLASS(CBushouRetsudenDlg)) != nullptr
                 && doc->FindInfoWindow(RUNTIME_CLASS(CItemListInfoDlg)) != nullptr;
        text = "done";
        // Action 1 takes effect and lets the sheet close; anything else would leave it open.
        return action == 1 ? 1 : 0;
    };
    CScriptedSheet sheet(Decide, 7, frame, b->odaHead, 2, 52);
    sheet.onInit = [&](CScriptedSheet& s) {
        EXPECT_EQ(Text(&s, kBiLine), "");
        // Posted and not sent, so the clicks wait for the modal loop and are handled in this
        // order. The choice is last and finds both windows already asked for.
        for (int id : {int(kBiBiography), int(kBiTreasures), int(kBiChoice1)})
            ::PostMessageA(s.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(opened);
    // Results count from 0 and actions from 1, so the first choice is action 1 with result 0.
    EXPECT_EQ(sheet.GetResult(), 0);
    EXPECT_EQ(g_actions, (std::vector<int>{1})) << "mode 2 takes its description from the messages";
    // Looked up without another hub pass: the windows must be gone as soon as DoModal returns.
    EXPECT_EQ(doc->FindInfoWindow(RUNTIME_CLASS(CBushouRetsudenDlg)), nullptr);
    EXPECT_EQ(doc->FindInfoWindow(RUNTIME_CLASS(CItemListInfoDlg)), nullptr);
}

// Mode 3 of the sheet: it cannot be dismissed, a failed choice leaves it usable, and a successful
// one starts a wait that a click can end.
TEST_F(InfoSheetDlgs, DecisionSheetStaysOpenUntilAChoiceTakesEffect)
{
    g_actions.clear();
    int calls = 0;
    g_answer = [&](int action, CString& text) {
        text = "結果";
        // Action 0 stops at the first test and is not counted. Action 2 makes calls 1 and fails
        // with 0; action 3 makes it 2 and succeeds with 1.
        return action != 0 && ++calls >= 2 ? 1 : 0;
    };
    CScriptedSheet sheet(Decide, 7, frame, b->odaRonin, 3, 52);
    // The starting values are ones the checks below reject, so a script that never ran cannot
    // pass.
    int afterFailure = -1, waitAfterSuccess = 0;
    bool closeDid = true, escapeDid = true;
    sheet.onInit = [&](CScriptedSheet& s) {
        EXPECT_EQ(Text(&s, kBiLine), "請決定如何處置俘虜。");
        EXPECT_TRUE(Visible(&s, kBiChoice3));
        EXPECT_FALSE(Visible(&s, kBiClose));
        ::SendMessageA(s.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        // Noted here and checked after DoModal: the window must still exist right after the cancel
        // command.
        escapeDid = !::IsWindow(s.m_hWnd);
        s.Press(kBiChoice2);
        // Read between the two presses. It is 4 as long as no choice has taken effect, a value
        // that none of the buttons gives.
        afterFailure = s.GetResult();
        // True if the failed choice turned the buttons off, which the check after DoModal says it
        // must not.
        closeDid = !Enabled(&s, kBiChoice2);
        s.Press(kBiChoice3);
        // Press returns after the choice was handled, so the wait is running by now and the
        // buttons are off.
        waitAfterSuccess = s.GetWait();
        EXPECT_FALSE(Enabled(&s, kBiChoice1)) << "buttons off during the wait";
        // A click cuts the wait short.
        ::SendMessageA(s.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    };
    // Unsigned tick counts subtract correctly even if the counter wraps round during the test.
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_LT(::GetTickCount() - start, 1000u) << "the click ended the wait";
    EXPECT_FALSE(escapeDid) << "Escape does not close a decision sheet";
    EXPECT_EQ(afterFailure, 4);
    EXPECT_FALSE(closeDid) << "a failed choice leaves the buttons on";
    EXPECT_GT(waitAfterSuccess, 0);
    // The third button is action 3 and result 2, counted from 0.
    EXPECT_EQ(sheet.GetResult(), 2);
    // The leading 0 is the sheet asking for its description, which mode 2 above does not do; then
    // come the failed choice and the one that worked.
    EXPECT_EQ(g_actions, (std::vector<int>{0, 2, 3}));
}

TEST_F(InfoSheetDlgs, PrincessWindowFollowsTheHubsPrincess)
{
    // Two princesses of the same clan, one married and one not, so the husband's line is tested
    // both filled and empty.
    CHimeHandle wife(20), daughter(21);
    for (CHimeHandle h : {wife, daughter}) {
        h->SetStatus(8);
        h->SetDaimyou(b->oda);
        h->SetFaceIndex(20);
    }
    wife->SetFatherId(static_cast<unsigned>(b->takedaHead->GetId()));
    wife->SetHusbandId(static_cast<unsigned>(b->odaRetainer->GetId()));
    daughter->SetFatherId(static_cast<unsigned>(b->odaHead->GetId()));
    // 0xFFFF stands for no husband, and the window must show an empty line for it.
    daughter->SetHusbandId(0xFFFF);

    // The sheet's princess button: the retainer has only his wife.
    doc->SelectBushou(b->odaRetainer, RUNTIME_CLASS(CBushouInfoDlg));
    CVesk5Dlg* sheet = Window(RUNTIME_CLASS(CBushouInfoDlg));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(Enabled(sheet, kBiPrincesses));
    // He has one princess to show, so the button opens her window directly.
    Click(sheet, kBiPrincesses);
    CVesk5Dlg* w = Window(RUNTIME_CLASS(CHimeInfoDlg));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetHubKind(), 1);
    EXPECT_EQ(Text(w, kHimeHusband), b->odaRetainer->GetFullName());
    EXPECT_EQ(Text(w, kHimeFather), b->takedaHead->GetFullName());

    // The daughter is chosen through the hub and not through the sheet, and the open window must
    // drop the wife's husband.
    doc->SelectHime(daughter);
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(Text(w, kHimeHusband), "");
    EXPECT_EQ(Text(w, kHimeFather), b->odaHead->GetFullName());
    // An empty choice blanks the father's name too, though the daughter had one.
    doc->SelectHime(CHimeHandle());
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(Text(w, kHimeFather), "");
}

TEST_F(InfoSheetDlgs, TreasureWindowOpensFromTheSheetForASingleTreasure)
{
    // His only treasure, which is why the button below opens the single treasure's window and not
    // the list.
    CItemHandle item = b->AddTreasure(2, "名物", 1, 4, b->takedaRetainer);
    doc->SelectBushou(b->takedaRetainer, RUNTIME_CLASS(CBushouInfoDlg));
    CVesk5Dlg* sheet = Window(RUNTIME_CLASS(CBushouInfoDlg));
    ASSERT_NE(sheet, nullptr);
    Click(sheet, kBiTreasures);
    CVesk5Dlg* w = Window(RUNTIME_CLASS(CItemInfoDlg));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetHubKind(), 6);
    EXPECT_EQ(Text(w, kItemName), "名物");
    EXPECT_EQ(Text(w, kItemGrade), "等級4");
    EXPECT_EQ(Text(w, kItemOwner), item->GetAttrText(1));
    // A treasure of another clan replaces the first in the same window, with no new one opened.
    doc->SelectItem(b->odaSword);
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(Text(w, kItemName), "長船");
}

TEST_F(InfoSheetDlgs, ProvinceWindowShowsItsFiguresAndItsCastles)
{
    CCountryHandle p(0);
    // Adding the difference brings the figure to exactly 207, whatever the kit started it with;
    // the window shows it as 3.5.
    p->AddRationCirculation(207 - p->GetRationCirculation());
    doc->SelectCountry(p, RUNTIME_CLASS(CCountryInfoDlg));
    CVesk5Dlg* w = Window(RUNTIME_CLASS(CCountryInfoDlg));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetHubKind(), 4);
    EXPECT_EQ(Text(w, kCountryName), p->GetName());
    EXPECT_EQ(Text(w, kCountryName + 1), b->oda->GetClanName());
    EXPECT_EQ(Text(w, kCountryName + 9), "3.5");
    Click(w, kCountryCastlesButton);
    CShiroListInfoDlg* castles = DYNAMIC_DOWNCAST(CShiroListInfoDlg, Window(RUNTIME_CLASS(CShiroListInfoDlg)));
    ASSERT_NE(castles, nullptr);
    CShiroList rows;
    castles->GetAll(rows);
    // The list is limited to this province, where the clan has its main castle and its branch
    // castle.
    EXPECT_EQ(rows.GetCount(), 2) << "both castles of the province";
    // The second province belongs to another clan, so both the name and the owner have to change.
    doc->SelectCountry(CCountryHandle(1));
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(Text(w, kCountryName), CCountryHandle(1)->GetName());
    EXPECT_EQ(Text(w, kCountryName + 1), b->takeda->GetClanName());
}

// The castle window has two views, 0 and 1, and keeps the last one in the profile. A stored value
// that is neither must open view 0 and still switch properly.
TEST_F(InfoSheetDlgs, CastleWindowSwitchesFromAnyStoredView)
{
    CWinApp& app = DialogTestApp();
    struct Case {
        int stored, opened;
        const char* switchText;
    };
    // The button names the view it would switch to, not the one on show, so the values 2 and -5,
    // which both open view 0, share one text.
    const Case cases[] = {
        {2, 0, "切換到月度收支顯示"},
        {1, 1, "切換到年度收支顯示"},
        {-5, 0, "切換到月度收支顯示"},
    };
    for (const Case& c : cases) {
        // Written before the window is opened, because it chooses its view from the profile at
        // that time.
        app.WriteProfileInt("Window", "CShiroInfoDlg Mode", c.stored);
        doc->SelectShiro(b->odaMain, RUNTIME_CLASS(CShiroInfoDlg));
        CShiroInfoDlg* w = DYNAMIC_DOWNCAST(CShiroInfoDlg, Window(RUNTIME_CLASS(CShiroInfoDlg)));
        ASSERT_NE(w, nullptr) << c.stored;
        EXPECT_EQ(w->GetBalanceMode(), c.opened) << c.stored;
        EXPECT_EQ(Text(w, kShiroSwitch), c.switchText) << c.stored;
        EXPECT_EQ(Text(w, kShiroName), b->odaMain->GetFullName()) << c.stored;
        EXPECT_EQ(Text(w, kShiroClan), b->oda->GetClanName()) << c.stored;
        EXPECT_EQ(Text(w, kShiroProvince), std::string(CCountryHandle(0)->GetName()) + "國本城") << c.stored;
        EXPECT_EQ(Text(w, kShiroNow), std::to_string(b->odaMain->GetGold())) << c.stored;
        // The wounded figure belongs to view 0 alone, so its line is empty exactly when view 1 is
        // open.
        EXPECT_EQ(Text(w, kShiroWounded).empty(), c.opened == 1) << c.stored;
        Click(w, kShiroSwitch);
        // 1 - opened turns 0 into 1 and 1 into 0. A switch working from the stored 2 or -5 instead
        // would leave that range.
        EXPECT_EQ(w->GetBalanceMode(), 1 - c.opened) << c.stored << ": the switch always changes the view";
        EXPECT_EQ(Text(w, kShiroWounded).empty(), c.opened == 0) << c.stored;
        // Closing the window is part of the check, as the profile is read next. It also makes the
        // following case open a new window.
        doc->GetHub()->CloseInfoWindow(RUNTIME_CLASS(CShiroInfoDlg));
        // The default of -1 is neither view, so a missing entry fails the comparison.
        EXPECT_EQ(int(app.GetProfileInt("Window", "CShiroInfoDlg Mode", -1)), 1 - c.opened) << c.stored;
    }
    // The branch castle's province line.
    doc->SelectShiro(b->odaBranch, RUNTIME_CLASS(CShiroInfoDlg));
    CVesk5Dlg* w = Window(RUNTIME_CLASS(CShiroInfoDlg));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Text(w, kShiroProvince), std::string(CCountryHandle(0)->GetName()) + "國支城");
}

// The same corps is shown twice, before and after its clan becomes the player's, so that only the
// ownership can account for the order appearing.
TEST_F(InfoSheetDlgs, CorpsWindowShowsTheOrderOfAPlayersCorpsOnly)
{
    CGundanUnitHandle corps = b->odaCorps;
    doc->SelectGundanUnit(corps, RUNTIME_CLASS(CGundanInfoDlg));
    CVesk5Dlg* w = Window(RUNTIME_CLASS(CGundanInfoDlg));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetHubKind(), 12);
    // The corps handle is turned into a plain unit handle to reach the commander and the gold that
    // the window should show.
    CUnit& unit = *ToUnitHandle(corps).Get();
    EXPECT_EQ(Text(w, kGundanClan), b->oda->GetClanName());
    EXPECT_EQ(Text(w, kGundanCommander), unit.GetCommander()->GetFullName());
    EXPECT_EQ(Text(w, kGundanGenerals), "2");
    EXPECT_EQ(Text(w, kGundanGold), unit.GetAttrText(16));
    EXPECT_EQ(Text(w, kGundanOrder), "") << "a computer clan's corps";
    EXPECT_EQ(Text(w, kGundanTarget), "");

    // Changes the clan's record only; the open window learns of it through the new selection and
    // the hub's pass.
    b->oda->SetPlayer();
    doc->SelectGundanUnit(corps);
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(Text(w, kGundanOrder), std::string("正在執行") + GetOrderName(1));
    EXPECT_TRUE(Enabled(w, kGundanGeneralsButton));
    Click(w, kGundanGeneralsButton);
    EXPECT_NE(Window(RUNTIME_CLASS(CBushouListGundanDlg)), nullptr);

    // Without a corps the lines are blank and the button is off, though it was on a moment ago.
    doc->SelectGundanUnit(CGundanUnitHandle());
    doc->GetHub()->DispatchUpdates();
    EXPECT_EQ(Text(w, kGundanCommander), "");
    EXPECT_EQ(Text(w, kGundanOrder), "");
    EXPECT_FALSE(Enabled(w, kGundanGeneralsButton));
}

// Works the value editor without a user: it notes the starting sliders, makes the changes asked
// for and presses OK itself.
class CScriptedEdit : public CDaimyouEditDlg {
public:
    using CDaimyouEditDlg::CDaimyouEditDlg;
    BOOL OnInitDialog() override
    {
        // The base class sets the sliders from the clan, so they can be read only after it has
        // run.
        const BOOL result = CDaimyouEditDlg::OnInitDialog();
        prestigeAtStart = m_prestige.GetPos();
        shipsAtStart = m_ironShips.GetPos();
        // A negative value means leave the slider alone, which is how a test checks that OK
        // changes nothing by itself.
        if (setPrestige >= 0)
            m_prestige.SetPos(setPrestige);
        // Sent, so the enemy is chosen before the OK posted below is handled by the modal loop.
        if (pickEnemy)
            ::SendMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(kDeEnemyButton, BN_CLICKED), 0);
        ::PostMessageA(m_hWnd, WM_COMMAND, IDOK, 0);
        return result;
    }
    // Answers in place of the user's choice and notes how many clans were offered.
    CDaimyouHandle ChooseEnemy(const CDaimyouList& offer) override
    {
        offered = static_cast<int>(offer.GetCount());
        return pick;
    }
    // -1 marks a value that was never read or asked for, so it cannot be mistaken for a real
    // slider position or count.
    int prestigeAtStart = -1, shipsAtStart = -1, setPrestige = -1, offered = -1;
    bool pickEnemy = false;
    CDaimyouHandle pick;
};

TEST_F(InfoSheetDlgs, ValueEditKeepsTheAbsolutePrestigeItStarted)
{
    // The slider's window class has to be registered before the first dialog that uses it is
    // created.
    RegisterCustomSliderClass();
    CDaimyouHandle oda = b->oda;
    oda->SetIronShips(2);
    oda->SetCourtValue(40);
    // All three are past 255: held in a single byte, 300 would come back as 44. The repeated 300
    // checks that a second edit starts where the first ended.
    for (int merit : {300, 300, 400}) {
        oda->SetMerit(merit);
        CScriptedEdit dlg(oda, frame);
        EXPECT_EQ(dlg.DoModal(), IDOK) << merit;
        EXPECT_EQ(dlg.prestigeAtStart, merit) << "the slider starts at the absolute prestige";
        // Nothing was moved, so opening the editor and pressing OK must leave every value as it
        // was.
        EXPECT_EQ(oda->GetMerit(), merit) << "OK stores what it showed";
        EXPECT_EQ(oda->GetIronShips(), 2);
        EXPECT_EQ(oda->GetCourtValue(), 40);
    }
    CScriptedEdit edit(oda, frame);
    edit.setPrestige = 1000;
    edit.pickEnemy = true;
    edit.pick = b->takeda;
    EXPECT_EQ(edit.DoModal(), IDOK);
    EXPECT_EQ(oda->GetMerit(), 1000) << "values past 255 are kept";
    EXPECT_TRUE(oda->GetEnemy().IsEqual(b->takeda));
    // The kit has two clans, so leaving out the edited one offers a single clan.
    EXPECT_EQ(edit.offered, 1) << "every clan but the edited one";

    // Without a clan there is nothing to edit, and the dialog must end as cancelled even though
    // the script presses OK.
    CScriptedEdit none(CDaimyouHandle(), frame);
    EXPECT_EQ(none.DoModal(), IDCANCEL);
}

}  // namespace
