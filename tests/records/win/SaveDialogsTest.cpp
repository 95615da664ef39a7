// The saved-game dialogs under Wine: which slots each mode lets the player
// pick and what picking one does (the start-up's notification, the end of a
// load, the overwrite question of a save), the scenario starts with their
// load button and hidden start, and the progress animation's pace.
#include "records/GameState.h"
#include "records/SaveLoadTask.h"
#include "records/win/SaveDialogs.h"
#include "runtime/Process.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/StartupPanels.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/GameDlgPictures.h"
#include "tests/support/GameTestFrame.h"
#include "tools/kit/CampaignKit.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace dlgtest;
using namespace wintest;

class CSaveDialogsTestApp : public CWinApp {
public:
    CSaveDialogsTestApp() : CWinApp("SaveDialogsTest") {}
};
// MFC reaches the running application through this one global CWinApp object. As a static it is
// constructed before any test body runs, so it is there when InitApp calls AfxWinInit.
CSaveDialogsTestApp theApp;

// Size of one slot picture in pixels. The tests derive pointer positions and the expected size of
// the list from the same two numbers.
const int kSlotW = 300, kSlotH = 20;

// Sets up MFC and the test pictures once per process, however many tests call it; the pictures
// then stay in place for every later test.
void InitApp()
{
    // A function-local static runs its initialiser on the first call only, so the lambda's body is
    // skipped from the second test on.
    static bool done = [] {
        // Does the start-up work that MFC's own WinMain would otherwise do; windows and dialogs
        // created through MFC depend on it.
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        theApp.SetRegistryKey("Vesk5Tests");
        // The vector is indexed by picture id. Entries from the shared set are replaced below
        // where a test depends on an exact size or colour.
        std::vector<PictureEntry> pics = GameDlgPictures(1000);
        for (int id : {589, 573, 581})
            pics[size_t(id)] = Solid(480, 400, Cube(0, 1, 0));
        pics[311] = Solid(kSlotW, kSlotH, Cube(1, 1, 1));
        pics[312] = Solid(kSlotW, kSlotH, Cube(1, 1, 2));
        pics[309] = Solid(kSlotW, kSlotH, Cube(5, 5, 0));
        pics[310] = Solid(kSlotW, kSlotH, Cube(5, 5, 1));
        pics[354] = Frames(80, 20, {Cube(3, 0, 0), Cube(4, 0, 0), Cube(5, 0, 0), Cube(1, 1, 1)});
        pics[367] = Frames(100, 24, {Cube(3, 0, 1), Cube(4, 0, 1), Cube(5, 0, 1), Cube(1, 1, 1)});
        // The 400 by 300 size puts the middle at (200, 150), the point from which the scenario
        // panel test works out where its buttons stand.
        pics[582] = Solid(400, 300, Cube(0, 0, 1));
        // Ids 355 to 359 get 1 to 5 in the first frame's colour, so the five differ there. Their
        // width of 120 is the button width that the scenario panel test expects.
        for (int id = 355; id <= 359; ++id)
            pics[size_t(id)] = Frames(120, 30, {Cube(0, id - 354, 0), Cube(0, 0, 5), Cube(0, 0, 4), Cube(1, 1, 1)});
        pics[905] = Solid(192, 160, Cube(0, 0, 2));
        // Five pictures of different colours, as many as the cycle that the progress test counts
        // modulo 5.
        for (int i = 0; i < 5; ++i)
            pics[size_t(915 + i)] = Solid(96, 96, Cube(i, 0, 5 - i));
        StartTestPictures(pics);
        return true;
    }();
    (void)done;
}

// A parent standing for the start-up view: it records the commands it gets.
class CTestView : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word of wParam is the command id. The notification code in the high word is
        // dropped, so the tests compare bare ids.
        commands.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    std::vector<int> commands;
};

// Whether a window is shown itself, whatever its parent.
bool Shown(HWND h) { return h && (::GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE) != 0; }

// As the start-up view does with its panels.
void MakeChildOf(CWnd* panel, CWnd& view)
{
    // SetParent changes neither WS_CHILD nor WS_POPUP, and the two exclude each other, so the
    // style is rewritten first and the window handed to its new parent afterwards.
    const LONG style = ::GetWindowLongA(panel->m_hWnd, GWL_STYLE);
    ::SetWindowLongA(panel->m_hWnd, GWL_STYLE, (style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU)) | WS_CHILD | WS_VISIBLE);
    ::SetParent(panel->m_hWnd, view.m_hWnd);
}

class SaveDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitApp();
        // Lets the window host get the game document out of a plain CDocument. DYNAMIC_DOWNCAST
        // yields null for a document of another class.
        CWindowAppHost::SetGameDocHooks([](CDocument* d) { return DYNAMIC_DOWNCAST(CGameDoc, d); }, nullptr);
        doc = new CVesk5Doc;
        recorder = new CNoticeRecorder(doc->GetFlow());
        recorder->AddRef();
        // As child of the document's flow the recorder receives what the panels report, and the
        // tests read it back from recorder->notices.
        doc->GetFlow()->SetChild(recorder);
        frame = new CTestFrame;
        frame->doc = doc;
        ASSERT_TRUE(frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        // MFC takes the application's main window as owner of a modal dialog that names no parent,
        // so this is set before a test opens one.
        theApp.m_pMainWnd = frame;
        // The size of 700 by 500 matters: the last test expects the progress window's centre at
        // (350, 250).
        ASSERT_TRUE(view.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 700, 500, frame->m_hWnd, nullptr));
        CGameStateHandle(0)->SetDate(1560, 5);

        // Slot 1 is a game, slot 2 one of another version; the others are free.
        std::string error;
        // Slot indexes start at 0 while file numbers start at 1: SAVEDA01.VRD is slot 0 in the
        // tests below and SAVEDA02.VRD is slot 1.
        ASSERT_TRUE(kit::WriteCampaignFile(kit::SmallScenario(1), dir.Path("SAVEDA01.VRD"), error)) << error;
        ASSERT_TRUE(kit::WriteCampaignFile(kit::SmallScenario(1), dir.Path("SAVEDA02.VRD"), error)) << error;
        // Opened for reading and writing together, because an output stream opened for writing
        // alone would empty the file. Only the byte at offset 13 changes, and the rest stays a
        // complete saved game.
        std::fstream old(dir.Path("SAVEDA02.VRD"), std::ios::in | std::ios::out | std::ios::binary);
        old.seekp(13);
        old.put('3');
        // Closing flushes the changed byte to disk before any dialog reads the file.
        old.close();
        // Comes after the files are in place, so that the dialogs look at this folder and not at
        // what an earlier test left in memory.
        ForgetSavedGames();
    }
    // Google Test calls this even when an ASSERT in SetUp has failed, hence the checks for windows
    // that were never created. The windows go before the document, since the frame holds a pointer
    // to it.
    void TearDown() override
    {
        if (view.m_hWnd)
            view.DestroyWindow();
        if (theApp.m_pMainWnd)
            theApp.m_pMainWnd->DestroyWindow();
        theApp.m_pMainWnd = nullptr;
        delete doc;
        MSG msg;
        // Messages still queued would otherwise reach the next test. WM_QUIT is taken out but not
        // dispatched; left in the queue, it would end the next modal loop at once.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_QUIT)
                ::DispatchMessageA(&msg);
        ForgetSavedGames();
    }

    TempDir dir;
    // Must follow dir, whose root it needs when it is initialised. Destruction runs in reverse, so
    // the current folder is restored before dir goes.
    ScopedCurrentDir here{dir.Root()};
    CVesk5Doc* doc = nullptr;
    CNoticeRecorder* recorder = nullptr;
    CTestFrame* frame = nullptr;
    CTestView view;
    // Answers message boxes without a user: a test fills answers beforehand and afterwards finds
    // each question in texts.
    wintest::CBoxAnswerer boxes;
};

// Pointer reports of the slot list as the list control sends them.
void ListReport(HWND dlg, int code, int slot, int dy = 5)
{
    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kSlotList, code), MAKELPARAM(10, kSlotH * slot + dy));
}
// Plays one press as the list would report it. Different slots for down and up make a drag: with 0
// and 3 the button goes down at y 5 and comes up at y 65.
void PressAndRelease(HWND dlg, int down, int up)
{
    ListReport(dlg, VOCTRL_LBUTTONDOWN, down);
    ListReport(dlg, VOCTRL_MOUSEMOVE, up);
    ListReport(dlg, VOCTRL_LBUTTONUP, up);
}

// A modal slot dialog that runs a script of steps from its own message loop.
class CScriptedSlotDlg : public CSaveSlotDlg {
public:
    CScriptedSlotDlg(int mode) : CSaveSlotDlg(nullptr, GetSaveSlotLook(mode).background, mode) {}
    BOOL OnInitDialog() override
    {
        // The first step is posted, not sent, so it runs from the modal loop once the dialog has
        // finished initialising.
        const BOOL r = CSaveSlotDlg::OnInitDialog();
        ::PostMessageA(m_hWnd, WM_APP + 1, 0, 0);
        return r;
    }
    // Runs one step per WM_APP + 1 message and posts the next message afterwards, so whatever a
    // step queued is handled before the following step. All other messages go to the real dialog.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP + 1) {
            if (!script.empty()) {
                // The step is copied and taken off the queue before it runs, so each step runs
                // exactly once.
                auto step = script.front();
                script.pop_front();
                step(m_hWnd);
                ::PostMessageA(m_hWnd, WM_APP + 1, 0, 0);
            } else {
                // The script ran out with the dialog still open.
                EndDialog(99);
            }
            return 0;
        }
        return CSaveSlotDlg::WindowProc(message, wParam, lParam);
    }
    // Filled before DoModal. A result of 99 tells a test that all steps ran and none of them
    // closed the dialog.
    std::deque<std::function<void(HWND)>> script;
};

TEST_F(SaveDialogsTest, TheSlotListShowsEachSlotsDescription)
{
    CScriptedSlotDlg dlg(kSlotModeLoad);
    dlg.script.push_back([&](HWND) {
        // A find result of 0 means that the description begins with this text; what follows it is
        // left open.
        EXPECT_EQ(0u, dlg.GetDescription(0).find("劇本1")) << dlg.GetDescription(0);
        EXPECT_EQ("這個進度無法使用。", dlg.GetDescription(1));
        for (int i = 2; i < kSaveSlotCount; ++i)
            EXPECT_EQ("未使用", dlg.GetDescription(i)) << "slot " << i;
        CWnd* list = dlg.GetDlgItem(kSlotList);
        ASSERT_NE(list, nullptr);
        RECT r;
        list->GetClientRect(&r);
        // One picture wide and one picture high per slot: with rows of 20 pixels the list is 20
        // times kSaveSlotCount high, with no border or gap.
        EXPECT_EQ(kSlotW, r.right);
        EXPECT_EQ(kSlotH * kSaveSlotCount, r.bottom);
        CString caption;
        dlg.GetDlgItem(kSlotCancel)->GetWindowText(caption);
        EXPECT_STREQ("中止載入進度", caption);
        EXPECT_FALSE(Shown(dlg.GetDlgItem(kSlotPlayerText)->m_hWnd)) << "no player text when loading";
    });
    EXPECT_EQ(99, dlg.DoModal());
}

TEST_F(SaveDialogsTest, ThePointerOnTheListItselfPicksASlot)
{
    CScriptedSlotDlg dlg(kSlotModeLoad);
    dlg.script.push_back([](HWND h) {
        // Real mouse messages go to the list window here, whereas the other tests send the dialog
        // the reports that the list makes of them. This covers the list's own part of the path.
        HWND list = ::GetDlgItem(h, kSlotList);
        ::SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
        EXPECT_EQ(list, ::GetCapture()) << "the list follows the pointer while pressed";
        ::SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(20, 6));
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0, dlg.GetSelectedSlot());
    EXPECT_EQ(nullptr, ::GetCapture()) << "released at the end";
}

// Each case opens a fresh dialog and plays its presses as steps. A refused press leaves the dialog
// open, so the next one still counts, and if none is accepted the script runs out with 99.
TEST_F(SaveDialogsTest, LoadingTakesOnlyAUsableSlotPressedAndReleasedOnItself)
{
    // The last case deletes SAVEDA01.VRD and nothing writes it back, so a case that needs a usable
    // slot has to stand before it.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> presses;  // down, up
        bool removeFileFirst;
        INT_PTR result;
        int slot;
    } cases[] = {
        {"a usable slot", {{0, 0}}, false, IDOK, 0},
        {"the other version, then the usable one", {{1, 1}, {0, 0}}, false, IDOK, 0},
        {"free slots", {{2, 2}, {9, 9}}, false, 99, -1},
        {"pressed on one, released on another", {{0, 3}}, false, 99, -1},
        {"a file gone since the dialog opened", {{0, 0}}, true, 99, -1},
    };
    for (const auto& c : cases) {
        CScriptedSlotDlg dlg(kSlotModeLoad);
        for (const auto& p : c.presses)
            dlg.script.push_back([&dlg, &c, p](HWND h) {
                // Removed inside a step, when the dialog has already opened and listed the slot as
                // usable. The press must therefore check the file again.
                if (c.removeFileFirst)
                    std::filesystem::remove("SAVEDA01.VRD");
                PressAndRelease(h, p.first, p.second);
                (void)dlg;
            });
        EXPECT_EQ(c.result, dlg.DoModal()) << c.what;
        // The slot is compared only after IDOK; the -1 in the other rows is a filler that nothing
        // reads.
        if (c.result == IDOK) {
            EXPECT_EQ(c.slot, dlg.GetSelectedSlot()) << c.what;
        }
        EXPECT_TRUE(boxes.texts.empty()) << c.what << ": loading asks nothing";
    }
}

// Unlike loading, saving accepts free slots and slots of another version. A question comes up
// whenever the slot's file exists, and a refusal returns to the open dialog, which then ends with
// 99.
TEST_F(SaveDialogsTest, SavingAsksBeforeWritingOverAFileAndStoresThePlayerText)
{
    const struct {
        const char* what;
        int slot;
        std::vector<int> answers;  // to the overwrite question
        INT_PTR result;
        size_t questions;
    } cases[] = {
        {"a free slot", 4, {}, IDOK, 0},
        {"a used slot, yes", 0, {IDOK}, IDOK, 1},
        {"a used slot, no", 0, {IDCANCEL}, 99, 1},
        {"a slot of another version, yes", 1, {IDOK}, IDOK, 1},
    };
    for (const auto& c : cases) {
        // The box answerer lives for the whole test, so questions and answers of the previous case
        // are replaced here.
        boxes.texts.clear();
        boxes.answers.assign(c.answers.begin(), c.answers.end());
        // Cleared for each case, since the text stored by an earlier accepted save would hide a
        // missing store or look like a wrong one.
        CGameStateHandle(0)->SetPlayerText("");
        CScriptedSlotDlg dlg(kSlotModeSave);
        dlg.script.push_back([](HWND h) {
            HWND edit = ::GetDlgItem(h, kSlotPlayerText);
            EXPECT_TRUE(Shown(edit)) << "the player text when saving";
            // The whole default text fits: its first character stands at the left edge.
            RECT r;
            ::GetClientRect(edit, &r);
            // EM_CHARFROMPOS returns the character index in the low word. The point lies one pixel
            // from the left at half height, so an index of 0 means that the text has not scrolled.
            const LRESULT first = ::SendMessageA(edit, EM_CHARFROMPOS, 0, MAKELPARAM(1, r.bottom / 2));
            EXPECT_EQ(0, LOWORD(first)) << "the player text is scrolled";
            ::SetDlgItemTextA(h, kSlotPlayerText, "上杉謙信");
        });
        dlg.script.push_back([&c](HWND h) { PressAndRelease(h, c.slot, c.slot); });
        EXPECT_EQ(c.result, dlg.DoModal()) << c.what;
        // Fatal on purpose: the next check reads texts[0], which exists only if the count is
        // right.
        ASSERT_EQ(c.questions, boxes.texts.size()) << c.what;
        if (c.questions) {
            EXPECT_EQ("可以覆蓋嗎？", boxes.texts[0]) << c.what;
        }
        if (c.result == IDOK) {
            EXPECT_EQ(c.slot, dlg.GetSelectedSlot()) << c.what;
            EXPECT_STREQ("上杉謙信", CGameStateHandle(0)->GetPlayerText()) << c.what;
        } else {
            EXPECT_STREQ("", CGameStateHandle(0)->GetPlayerText()) << c.what << ": a refused save stores nothing";
        }
    }
}

TEST_F(SaveDialogsTest, CancelEndsTheModalDialogs)
{
    for (int mode : {kSlotModeLoad, kSlotModeSave}) {
        CScriptedSlotDlg dlg(mode);
        dlg.script.push_back([](HWND h) {
            ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(kSlotCancel, BN_CLICKED), 0);
        });
        EXPECT_EQ(IDCANCEL, dlg.DoModal()) << "mode " << mode;
    }
}

// The panel never closes itself: a usable slot sends one notice and disables it, while cancel only
// sends the view a command. The test therefore destroys the panel on its own.
TEST_F(SaveDialogsTest, TheStartUpPanelHandsAUsableSlotToTheStartUpAndItsCancelAsksForTheStarts)
{
    CWnd* panel = MakeStartupSlotPanel(&view);
    ASSERT_NE(panel, nullptr);
    MakeChildOf(panel, view);
    HWND h = panel->m_hWnd;
    // Three picks that must be refused: a slot of another version, a free slot, and a press on the
    // usable slot that is released two rows lower.
    PressAndRelease(h, 1, 1);
    PressAndRelease(h, 4, 4);
    PressAndRelease(h, 0, 2);
    EXPECT_TRUE(recorder->notices.empty()) << "nothing loadable was picked";
    EXPECT_TRUE(::IsWindowEnabled(h));
    PressAndRelease(h, 0, 0);
    ASSERT_EQ(1u, recorder->notices.size());
    // The leading 2 marks a load; the scenario starts in the tests below send 0 or 1 in that
    // place.
    EXPECT_EQ((std::vector<int>{2, 0, 0}), recorder->notices[0]);
    EXPECT_FALSE(::IsWindowEnabled(h)) << "the panel waits for the load";

    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(kSlotCancel, BN_CLICKED), 0);
    // Lets queued messages reach the view before its commands are read. The panel is disabled by
    // now, but that blocks only user input and not a message sent to it.
    Pump();
    EXPECT_EQ((std::vector<int>{kShowScenarioPanelCommand}), view.commands);
    EXPECT_TRUE(::IsWindow(h)) << "the view, not the panel, closes it";
    panel->DestroyWindow();
    delete panel;
}

TEST_F(SaveDialogsTest, TheScenarioPanelOffersItsStartsAndLoadsOnlyWhenThereIsAGame)
{
    // The case without saves stands last because it deletes the files, which are not written again
    // during the test.
    const struct {
        bool completed;
        bool saves;
    } cases[] = {{false, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        // Only flag 2 is answered with true, so button 5305 has to depend on that flag. Neither
        // lambda captures anything, which lets both convert to one plain function pointer.
        SetCompletionFlagQuery(c.completed ? [](int flag) { return flag == 2; } : [](int) { return false; });
        if (!c.saves) {
            std::filesystem::remove("SAVEDA01.VRD");
            std::filesystem::remove("SAVEDA02.VRD");
        }
        // Needed after the deletion; otherwise the panel could enable its load button from what
        // was remembered about the files.
        ForgetSavedGames();
        CScenarioSelectDlg* panel = static_cast<CScenarioSelectDlg*>(MakeScenarioPanel(&view));
        ASSERT_NE(panel, nullptr);
        HWND h = panel->m_hWnd;
        const std::string what = std::string(c.completed ? "completed" : "new") + (c.saves ? ", saves" : ", none");
        EXPECT_EQ(c.completed, Shown(::GetDlgItem(h, 5305))) << what;
        EXPECT_EQ(c.saves, ::IsWindowEnabled(::GetDlgItem(h, 5304)) != FALSE) << what;
        // The starts stack down the middle, the first one higher with four.
        RECT first;
        ::GetWindowRect(::GetDlgItem(h, 5300), &first);
        ::MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&first), 2);
        // Half the background's 400 minus half the button's 120 gives 140.
        EXPECT_EQ(200 - 60, first.left) << what;
        // Counted from the middle at 150: the top is 150 - 45 = 105 when completed and 150 - 60 =
        // 90 otherwise.
        EXPECT_EQ(150 - (c.completed ? 75 - 30 : 60), first.top) << what;
        EXPECT_EQ(120, first.right - first.left) << what;
        panel->DestroyWindow();
        delete panel;
    }
    // The query is global, so it is reset here to keep the last case's answers out of later tests.
    SetCompletionFlagQuery(nullptr);
}

TEST_F(SaveDialogsTest, AStartIsHandedToTheStartUpOnceAndAgainAsGoingOn)
{
    CWnd* panel = MakeScenarioPanel(&view);
    ASSERT_NE(panel, nullptr);
    HWND h = panel->m_hWnd;
    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(5302, BN_CLICKED), 0);
    EXPECT_FALSE(::IsWindowEnabled(h));
    ::EnableWindow(h, TRUE);  // as the start-up does when it comes back
    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(5302, BN_CLICKED), 0);
    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(5300, BN_CLICKED), 0);
    // One notice per press. The first press of 5302 sends {0, 2, 0}, and the same button again
    // sends {1, 0, 0} for going on. Another button, 5300, is a new start with {0, 1, 0}.
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 2, 0}, {1, 0, 0}, {0, 1, 0}}), recorder->notices);
    EXPECT_TRUE(boxes.texts.empty());
    panel->DestroyWindow();
    delete panel;
}

// The gesture is a fixed number of presses in the panel's corner. One press elsewhere resets the
// count, and completing it shows the message, sends the notice and hides the panel.
TEST_F(SaveDialogsTest, TheHiddenStartBeginsIn1546AlsoWhileItsButtonIsHidden)
{
    SetCompletionFlagQuery(nullptr);
    CWnd* panel = MakeScenarioPanel(&view);
    ASSERT_NE(panel, nullptr);
    HWND h = panel->m_hWnd;
    ASSERT_FALSE(Shown(::GetDlgItem(h, 5305)));
    auto press = [h](int x, int y) {
        ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    };
    // The condition i + 1 < Presses makes one press fewer than the gesture needs, so nothing may
    // happen yet.
    for (int i = 0; i + 1 < CHiddenStartGesture::Presses; ++i)
        press(4, 4);
    press(300, 250);  // elsewhere: the count starts again
    for (int i = 0; i + 1 < CHiddenStartGesture::Presses; ++i)
        press(4, 4);
    EXPECT_TRUE(recorder->notices.empty());
    EXPECT_TRUE(boxes.texts.empty());
    // The press that completes the second run. Had the press elsewhere not reset the count, the
    // message would have come up earlier.
    press(4, 4);
    ASSERT_EQ(1u, boxes.texts.size());
    EXPECT_EQ("忍者：\n「哈，被發現了！」\n從１５４６年３月開始。", boxes.texts[0]);
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 0, 0}}), recorder->notices);
    EXPECT_FALSE(Shown(h));
    panel->DestroyWindow();
    delete panel;
}

TEST_F(SaveDialogsTest, TheProgressWindowChangesItsPictureAtMost20TimesASecond)
{
    CSaveProgressDlg dlg(&view);
    ASSERT_TRUE(dlg.Create(kProgressTemplate, &view));
    EXPECT_EQ(0, dlg.GetShownFrame()) << "the first picture on opening";
    std::vector<int> shown;
    // The difference of two unsigned tick counts stays right even if the counter wraps to 0 in
    // between.
    const DWORD start = ::GetTickCount();
    int last = 0;
    while (::GetTickCount() - start < 500) {
        // Called about once per millisecond, far more often than the picture may change, so the
        // dialog itself has to limit the pace.
        dlg.Advance(1);
        if (dlg.GetShownFrame() != last || shown.empty()) {
            last = dlg.GetShownFrame();
            shown.push_back(last);
        }
        ::Sleep(1);
    }
    // Twenty changes a second make 10 in half a second, and the entry for the opening picture
    // brings the limit to 11. The lower bound of 5 leaves room for a slow machine.
    EXPECT_LE(shown.size(), 11u) << "in half a second";
    EXPECT_GE(shown.size(), 5u);
    // Each picture must be the direct successor of the one before, with 0 following 4; a skipped
    // picture fails here.
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_EQ((shown[i - 1] + 1) % 5, shown[i]) << "the pictures take turns";
    dlg.DestroyWindow();
}

TEST_F(SaveDialogsTest, TheProgressWindowOpensCentredInItsViewAndGoesWhenClosed)
{
    CSaveProgressWindow progress;
    progress.Open(&view);
    ASSERT_NE(progress.GetDialog(), nullptr);
    HWND h = progress.GetDialog()->m_hWnd;
    ASSERT_TRUE(::IsWindow(h));
    EXPECT_EQ(view.m_hWnd, ::GetParent(h)) << "a child of the view";
    EXPECT_TRUE(::GetWindowLongA(h, GWL_STYLE) & WS_CHILD);
    RECT r;
    ::GetWindowRect(h, &r);
    ::MapWindowPoints(nullptr, view.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(350, (r.left + r.right) / 2) << "centred across";
    EXPECT_EQ(250, (r.top + r.bottom) / 2) << "centred down";
    progress.Advance(100);
    EXPECT_TRUE(Shown(h)) << "shown by the first batch";
    // h still holds the first window's handle, which shows that the old window was destroyed and
    // not reused.
    progress.Open(&view);
    EXPECT_FALSE(::IsWindow(h)) << "a second opening replaces the first";
    h = progress.GetDialog()->m_hWnd;
    progress.Close();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(nullptr, progress.GetDialog());
    // Checks that a late progress report after Close gets by without a dialog.
    progress.Advance(200);  // nothing open: nothing happens
}

}  // namespace
