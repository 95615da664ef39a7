// The developer dialogs under Wine, driven from outside with real input: the
// tool menu lists its 26 items, does nothing without a selection or for an
// item with nothing to open, and opens the value dialog and stays open; the
// value dialog answers its slider or the cancel value; the coordinate dialog
// refuses a cell off the map; the flag dialog shows its labels and answers
// the ticked boxes; the castle editor writes only what was changed, asks
// about a clashing name and stays open when told to; the move items show
// their own titles; the battle small map opens on the battle being fought
// and says it is not available without one.
#include "devtools/DevMenuItems.h"
#include "devtools/DevPictureTools.h"
#include "devtools/win/BushouEditDlg.h"
#include "devtools/win/DevRecordDialogs.h"
#include "devtools/win/DevTestDialogs.h"
#include "devtools/win/DevToolDialogs.h"
#include "commands/win/MoveBushouDlg.h"
#include "battle/flow/WarViewLayers.h"
#include "battle/flow/win/Vesk5WarView.h"
#include "battle/flow/win/WarPanelDlgs.h"
#include "devtools/win/WarSmallMapTool.h"
#include "framework/win/VOWindow.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/map/MainMapSurface.h"
#include "tools/kit/SampleBattlePictures.h"
#include "framework/DIB.h"
#include "framework/win/VOCtrl.h"
#include "tests/runtime/TempDir.h"
#include "tools/kit/Bmp.h"
#include "tools/kit/SampleWindowPictures.h"
#include "world/Bushou.h"
#include "dialogs/win/CastleDialogs.h"
#include "dialogs/win/ListDlg.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/win/CustomSlider.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/support/GameDlgPictures.h"
#include "tests/support/GameProgram.h"
#include "tests/support/DialogScript.h"
#include "tests/support/GameTestFrame.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WinTestKit.h"
#include "tests/support/WorldBuilder.h"
#include "tests/support/WorldInvariants.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dlgtest;

// Drives the modal developer dialogs with real mouse and keyboard input while DoModal blocks the
// test. A test queues steps in a CDevScript, starts its timer and opens the dialog; each tick then
// hands the current step the window that holds the step's control. Steps store what they see in
// locals captured by reference, and the test checks those after DoModal has returned. Input
// reaches a dialog only after the step has returned, so a click and the check of its effect belong
// in separate steps. The fixture gives each test a main window and a standard world, while
// pictures and window classes are set up once for the whole run.
class CDevToolTestApp : public CWinApp {
public:
    CDevToolTestApp() : CWinApp("DevToolDialogTests") {}
};
// MFC expects one global application object, and its constructor registers it with the framework.
// It therefore has to exist before AfxWinInit runs in InitDevToolApp.
CDevToolTestApp theApp;

void InitDevToolApp()
{
    // The initialiser of a static local runs once, so the first SetUp does the work and later ones
    // pass straight through. Classes, registry key and pictures stay in place for all tests of the
    // run.
    static bool done = [] {
        // MFC is started by hand, as is needed wherever its own WinMain does not run. The calls
        // after it rely on the instance handle and the application state it sets up.
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        theApp.SetRegistryKey("Vesk5DevToolTests");  // no window places left by other programs
        RegisterCustomSliderClass();
        CVOCtrl::RegisterVOCtrlClass();  // the editor's face and the animation's view
        RegisterWarSmallMapTool();       // as the game program does
        // The list is indexed by picture number, and the assignments below replace single entries.
        // They have to come before StartTestPictures, which takes the finished list.
        std::vector<PictureEntry> pics = GameDlgPictures(1000);
        pics[334] = Frames(24, 16, {Cube(0, 3, 0), Cube(0, 4, 0), Cube(0, 5, 0), Cube(1, 1, 1)});
        pics[226] = Frames(24, 16, {Cube(3, 0, 0), Cube(4, 0, 0), Cube(5, 0, 0), Cube(1, 1, 1)});
        pics[586] = Solid(248, 104, Cube(1, 1, 2));  // the castle naming dialog
        pics[124] = Solid(40, 24, Cube(2, 2, 2));
        // The backgrounds of the game dialogs the menu opens, at the sample set's sizes.
        for (int id : {536, 532}) {
            uint32_t w = 0, h = 0;
            // When no sample size is known for the number, the slot keeps what GameDlgPictures put
            // there.
            if (vkkit::SampleWindowPictureSize(id, w, h))
                pics[size_t(id)] = Solid(w, h, Cube(1, 1, 2));
        }
        pics[530] = Solid(424, 320, Cube(1, 1, 2));  // the trade dialog
        pics[592] = Solid(424, 472, Cube(1, 1, 2));  // the reward dialog
        pics[597] = Solid(336, 272, Cube(1, 1, 2));  // the recruitment
        pics[593] = Solid(624, 548, Cube(1, 1, 1));  // the summon
        pics[560] = Solid(624, 548, Cube(1, 1, 1));  // the dispatch
        // The move dialog's titles: the player's dispatch, the menu's, the summon.
        pics[76] = Solid(40, 24, Cube(0, 2, 4));
        // The three titles get clearly different colours because MenuMoveItemsShowTheirOwnTitles
        // recognises a title by a single screen pixel: item 11 must show this one and item 12 the
        // next. Changing a colour here means changing the table in that test too.
        pics[85] = Solid(40, 24, Cube(4, 2, 0));
        pics[128] = Solid(40, 24, Cube(2, 4, 2));
        pics[952] = Solid(608, 340, Cube(0, 1, 0));  // its middle map
        StartTestPictures(pics);
        return true;
    }();
    (void)done;
}

// The steps a test takes while a modal dialog runs: each tick runs the
// current step on the shown, enabled window holding its control until the
// step answers true. Whatever is still open after too long is ended.
class CDevScript {
public:
    using Step = std::function<bool(HWND dialog)>;
    // A timer callback carries no user data, so the script makes itself known through Current.
    // When a test builds a second script while the first still exists, the newer one takes over,
    // and ticks work on it from then on.
    CDevScript() { Current() = this; }
    ~CDevScript()
    {
        ::KillTimer(nullptr, m_timer);
        // KillTimer does not remove a timer message that is already queued. Clearing the pointer
        // makes such a late tick return at its first check instead of touching a destroyed script.
        Current() = nullptr;
    }
    // Steps run strictly in the order they were added. The control picks the window a step gets,
    // so it should be one that no other dialog open at that moment has. The functions mostly
    // capture locals by reference, which must live until DoModal returns.
    void Add(int control, Step step) { m_steps.push_back({control, std::move(step)}); }
    // A timer without a window posts its messages to the thread's queue, and a modal loop
    // dispatches them. That is why steps run inside DoModal and also inside the system's message
    // box and file box, whose loops dispatch them as well.
    void Start() { m_timer = ::SetTimer(nullptr, 0, 150, &Tick); }
    // The number of steps that have answered true. Tests compare it with the number they added, so
    // a dialog that ended early or a script that got stuck shows up as a smaller number.
    size_t Done() const { return m_next; }
    // Reasons of failed clicks, joined into one text. A failed click does not stop the script, so
    // a test must expect this to be empty after DoModal.
    std::string failure;

private:
    static CDevScript*& Current()
    {
        static CDevScript* current = nullptr;
        return current;
    }
    // Looks at one top-level window of the thread; FALSE stops the enumeration at the first match.
    // A modal dialog disables its owner, so the enabled check keeps the menu from being picked
    // while a dialog it opened lies over it. A step meant for the menu thus waits until that
    // dialog has closed.
    static BOOL CALLBACK FindDialog(HWND w, LPARAM l)
    {
        CDevScript* self = reinterpret_cast<CDevScript*>(l);
        if (::IsWindowVisible(w) && ::IsWindowEnabled(w) && ::GetDlgItem(w, self->m_steps[self->m_next].first)) {
            self->m_dialog = w;
            return FALSE;
        }
        return TRUE;
    }
    // One tick runs at most one step. The checks go from the cheapest to the dearest: no script or
    // a busy one, time used up, all steps done, no matching window yet.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CDevScript* self = Current();
        // A step may let messages be dispatched, and another tick could then arrive in the middle
        // of it. The busy flag turns that tick away, so a step is never entered twice at once and
        // m_next cannot move under it.
        if (!self || self->m_busy)
            return;
        // The ticks are counted over the whole script and not per step: 200 ticks of 150 ms allow
        // about 30 seconds. After that each tick closes the active window, so a stuck test fails
        // on its result and on Done instead of hanging.
        if (++self->m_ticks > 200) {
            // Two ways of closing are needed. A system message box reacts to the cancel command,
            // while a dialog is ended with -7, a result that no test here expects.
            if (HWND active = ::GetActiveWindow()) {
                ::PostMessageA(active, WM_COMMAND, IDCANCEL, 0);  // a system message box
                ::EndDialog(active, -7);
            }
            return;
        }
        // Nothing closes the dialog once the steps are used up, so the last step has to do it.
        // Otherwise the time limit above ends it.
        if (self->m_next >= self->m_steps.size())
            return;
        // Cleared before the search, since a handle left from an earlier tick may belong to a
        // window that is closed by now.
        self->m_dialog = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(self));
        // The dialog for this step has not opened yet, or is still covered by another one. The
        // step stays current and is looked for again at the next tick.
        if (!self->m_dialog)
            return;
        self->m_busy = true;
        // A step that answers false is run again from its start at the next tick. It should
        // therefore test what it waits for before it clicks or types, or the input would be
        // repeated.
        if (self->m_steps[self->m_next].second(self->m_dialog)) {
            ++self->m_next;
        }
        self->m_busy = false;
    }
    HWND m_dialog = nullptr;
    std::vector<std::pair<int, Step>> m_steps;
    size_t m_next = 0;
    int m_ticks = 0;
    bool m_busy = false;
    UINT_PTR m_timer = 0;
};

// A real click on a control, recorded as a failure of the script when the
// control could not be clicked.
bool Click(CDevScript& script, HWND control)
{
    // Answers true even when the click failed, so that "return Click(...)" ends a step in either
    // case. The reason is kept in the script's failure text along with the control's number.
    const std::string why = gameprogram::ClickControl(control);
    if (!why.empty())
        script.failure += "control " + std::to_string(::GetDlgCtrlID(control)) + ": " + why + "; ";
    return true;
}
bool ClickAt(CDevScript& script, HWND window, int x, int y)
{
    // Like Click, it records a failure and still answers true. The callers pass points in the
    // window's client coordinates, as the list and tree messages report them.
    const std::string why = gameprogram::ClickInside(window, x, y);
    if (!why.empty())
        script.failure += "point: " + why + "; ";
    return true;
}

// The slider's right arrow: the square at its right end.
bool ClickSliderRight(CDevScript& script, HWND slider)
{
    // The client rectangle starts at 0, 0, so r.bottom is the slider's height and also the side of
    // the arrow's square. On a slider 200 wide and 20 high the click lands at x = 190, y = 10, the
    // middle of that square.
    RECT r;
    ::GetClientRect(slider, &r);
    return ClickAt(script, slider, r.right - r.bottom / 2, r.bottom / 2);
}

class DevToolDialogs : public ::testing::Test, protected wintest::CTestMainWindow {
protected:
    void SetUp() override
    {
        // Comes first because the main window and the dialogs need MFC and the registered classes.
        // The world is built last, once the window stands.
        InitDevToolApp();
        ASSERT_TRUE(OpenMainWindow());
        b.reset(new WorldBuilder);
        b->BuildStandard();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the world goes first, then the window. The
        // final pump lets messages left by the closed window run out before the next test opens
        // its own.
        b.reset();
        CloseMainWindow();
        wintest::Pump();
    }

    std::unique_ptr<WorldBuilder> b;
    // Declared before the ScopedSink below, which holds a reference to it, so it outlives that
    // object.
    RecordingSink sink;
    ScopedSink scoped{sink};
};

// The row of the list holding an item number.
int RowOfItem(HWND list, int item)
{
    // Searches by item data instead of taking the row for the item number, so the tests keep
    // working when the rows stand in another order. Without a match the answer is -1.
    const int rows = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row)
        if (static_cast<int>(::SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)) == item)
            return row;
    return -1;
}
// Scrolls the row into view and clicks its middle.
bool ClickRow(CDevScript& script, HWND list, int row)
{
    ::SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    // Asked for after the scrolling, since the rectangle is relative to what the list shows at
    // that moment. An earlier one could lie outside the client area, where no click can reach it.
    RECT r;
    ::SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return ClickAt(script, list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Seven steps: read the rows and press Show with nothing chosen; see that the menu is still there
// and choose item 15; press Show; choose item 3; press Show; confirm the value dialog; close the
// menu.
TEST_F(DevToolDialogs, MenuListsItsItemsAndOpensTheValueDialogStayingOpen)
{
    CDevScript script;
    std::vector<std::string> labels;
    std::vector<int> itemData;
    // Starts at 0, which is a valid row, so the comparison with LB_ERR below can hold only if the
    // second step really read the selection.
    int selectionAfterEmptyShow = 0;
    bool valueOpened = false;
    std::string valueShown;
    HWND menu = nullptr;
    script.Add(kDevMenuList, [&](HWND d) {
        menu = d;
        HWND list = ::GetDlgItem(d, kDevMenuList);
        const int rows = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int row = 0; row < rows; ++row) {
            char text[128] = "";
            ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
            labels.push_back(text);
            itemData.push_back(static_cast<int>(::SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)));
        }
        return Click(script, ::GetDlgItem(d, kDevMenuShow));  // nothing chosen
    });
    script.Add(kDevMenuList, [&](HWND d) {
        // That this step runs at all shows that Show without a selection opened nothing: the menu
        // is found only while it is visible and enabled.
        selectionAfterEmptyShow = static_cast<int>(::SendDlgItemMessageA(d, kDevMenuList, LB_GETCURSEL, 0, 0));
        HWND list = ::GetDlgItem(d, kDevMenuList);
        return ClickRow(script, list, RowOfItem(list, 15));
    });
    script.Add(kDevMenuList, [&](HWND d) {
        HWND list = ::GetDlgItem(d, kDevMenuList);
        // The click of the step before travels through the input queue and is handled after that
        // step has returned. Pressing Show before the selection has moved would act on the old
        // one.
        if (::SendMessageA(list, LB_GETCURSEL, 0, 0) != RowOfItem(list, 15))
            return false;  // the click is on its way
        return Click(script, ::GetDlgItem(d, kDevMenuShow));  // item 15 has nothing to open
    });
    script.Add(kDevMenuList, [&](HWND d) {
        HWND list = ::GetDlgItem(d, kDevMenuList);
        return ClickRow(script, list, RowOfItem(list, 3));
    });
    script.Add(kDevMenuList, [&](HWND d) {
        HWND list = ::GetDlgItem(d, kDevMenuList);
        if (::SendMessageA(list, LB_GETCURSEL, 0, 0) != RowOfItem(list, 3))
            return false;
        return Click(script, ::GetDlgItem(d, kDevMenuShow));
    });
    script.Add(kDevValueSlider, [&](HWND d) {
        // Reached only when a window with the value slider is open, so setting the flag here
        // proves that item 3 opened the value dialog.
        valueOpened = true;
        valueShown = DialogItemText(d, kDevValueSlider);
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    // The menu is enabled again only after the value dialog has ended, so this step waits for that
    // and shows that the menu outlived it.
    script.Add(kDevMenuList, [&](HWND d) { return Click(script, ::GetDlgItem(d, IDOK)); });
    script.Start();
    CDebugMenuDlg dlg(doc.get(), nullptr);
    const INT_PTR result = dlg.DoModal();
    EXPECT_EQ("", script.failure);
    EXPECT_EQ(7u, script.Done());
    EXPECT_EQ(IDOK, result);
    ASSERT_EQ(size_t(kDevMenuItems), labels.size());
    for (int row = 0; row < kDevMenuItems; ++row) {
        EXPECT_EQ(row, itemData[size_t(row)]) << "appended in item order";
        EXPECT_EQ(std::string(DevMenuLabel(row)), labels[size_t(row)]) << row;
    }
    EXPECT_EQ(LB_ERR, selectionAfterEmptyShow);
    EXPECT_TRUE(valueOpened) << "item 3 opens the value dialog, and the menu stays open after it";
}

TEST_F(DevToolDialogs, MenuOpensTheCastleNamingDialogForProvinceZeroAndChangesNothing)
{
    b->AddProvince(0, "山城");
    // Taken after the province was added, so the test's own preparation does not count as a change
    // made by the dialog.
    const std::vector<uint8_t> before = SnapshotWorldValues(b->World());
    CDevScript script;
    bool namingOpened = false;
    script.Add(kDevMenuList, [&](HWND d) {
        HWND list = ::GetDlgItem(d, kDevMenuList);
        return ClickRow(script, list, RowOfItem(list, 22));
    });
    script.Add(kDevMenuList, [&](HWND d) {
        HWND list = ::GetDlgItem(d, kDevMenuList);
        if (::SendMessageA(list, LB_GETCURSEL, 0, 0) != RowOfItem(list, 22))
            return false;
        return Click(script, ::GetDlgItem(d, kDevMenuShow));
    });
    script.Add(kRenameEdit, [&](HWND) {
        namingOpened = true;
        // The key goes through the system's input and becomes a character later. The step
        // therefore ends here, and the next one looks for the text.
        gameprogram::TypeKeys({'A'});
        return true;
    });
    script.Add(kRenameEdit, [&](HWND d) {
        // Waits for the button as well as for the text, because a click on a disabled OK would be
        // lost and the step would not be repeated after it.
        if (DialogItemText(d, kRenameEdit).empty() || !::IsWindowEnabled(::GetDlgItem(d, IDOK)))
            return false;  // the key is on its way
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    script.Add(kDevMenuList, [&](HWND d) { return Click(script, ::GetDlgItem(d, IDOK)); });
    script.Start();
    CDebugMenuDlg dlg(doc.get(), nullptr);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_EQ(5u, script.Done());
    EXPECT_TRUE(namingOpened);
    EXPECT_TRUE(before == SnapshotWorldValues(b->World())) << "a name confirmed in the test naming changes no record";
}

// A point on a list view's row near its left end (a wide row runs past the client area).
POINT DevRowPoint(HWND list, int row)
{
    // LVM_GETITEMRECT reads from the left field which part of the row is wanted, and then
    // overwrites the whole rectangle with the answer.
    RECT r = {LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    // A row scrolled sideways starts left of the client area. With left = -30 the click goes to x
    // = 12, with left = 2 to x = 14, so it stays inside the list in both cases.
    return POINT{(r.left > 0 ? r.left : 0) + 12, (r.top + r.bottom) / 2};
}

// The path has three windows: the menu opens a castle list, the chosen row opens the editor, and
// Cancel leads back to the menu. No step closes the list, so the row's click has to do that too.
TEST_F(DevToolDialogs, MenuOpensTheCastleEditorForTheCastleChosenInTheList)
{
    const std::vector<uint8_t> before = SnapshotWorldValues(b->World());
    CDevScript script;
    std::string editedName;
    int rows = 0;
    script.Add(kDevMenuList, [&](HWND d) {
        HWND list = ::GetDlgItem(d, kDevMenuList);
        return ClickRow(script, list, RowOfItem(list, 7));
    });
    script.Add(kDevMenuList, [&](HWND d) {
        HWND list = ::GetDlgItem(d, kDevMenuList);
        if (::SendMessageA(list, LB_GETCURSEL, 0, 0) != RowOfItem(list, 7))
            return false;
        return Click(script, ::GetDlgItem(d, kDevMenuShow));
    });
    script.Add(kListRows, [&](HWND d) {
        HWND list = ::GetDlgItem(d, kListRows);
        rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        // The list may be found before its rows are in it. Asking for the rectangle of a row that
        // does not exist yet would give no usable point.
        if (rows < 1)
            return false;
        // One choice: the click on the row is the choice.
        const POINT p = DevRowPoint(list, 0);
        return ClickAt(script, list, p.x, p.y);
    });
    script.Add(kShiroEditFullName, [&](HWND d) {
        editedName = DialogItemText(d, kShiroEditFullName);
        return Click(script, ::GetDlgItem(d, IDCANCEL));
    });
    script.Add(kDevMenuList, [&](HWND d) { return Click(script, ::GetDlgItem(d, IDOK)); });
    script.Start();
    CDebugMenuDlg dlg(doc.get(), nullptr);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_EQ(5u, script.Done());
    EXPECT_EQ(3, rows) << "every valid castle is offered";
    // The test does not assume in which order the list shows the castles, so the name in the
    // editor may be that of any of the three.
    const std::vector<std::string> names = {b->odaMain->GetFullName(), b->odaBranch->GetFullName(),
                                            b->takedaMain->GetFullName()};
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), editedName)) << editedName;
    EXPECT_TRUE(before == SnapshotWorldValues(b->World())) << "Cancel in the editor writes nothing";
}

// The arguments are the slider's lowest and highest value and the answer for cancelling. DoModal
// returns the chosen number itself here, not IDOK or IDCANCEL.
TEST_F(DevToolDialogs, ValueDialogAnswersTheSliderOrTheCancelValue)
{
    {
        CDevScript script;
        script.Add(kDevValueSlider, [&](HWND d) {
            return ClickSliderRight(script, ::GetDlgItem(d, kDevValueSlider));
        });
        script.Add(kDevValueSlider, [&](HWND d) { return Click(script, ::GetDlgItem(d, IDOK)); });
        script.Start();
        CDebugValueDlg dlg(0, 20, 1, nullptr);
        EXPECT_EQ(1, dlg.DoModal()) << "one step right of the minimum";
        EXPECT_EQ("", script.failure);
    }
    {
        CDevScript script;
        // The slider serves only to tell that the dialog is up; the key goes to whatever has the
        // focus.
        script.Add(kDevValueSlider, [&](HWND) {
            gameprogram::TypeKeys({VK_ESCAPE});
            return true;
        });
        script.Start();
        // The cancel value -5 lies outside 0 to 20, so it cannot be mistaken for a position of the
        // slider.
        CDebugValueDlg dlg(0, 20, -5, nullptr);
        EXPECT_EQ(-5, dlg.DoModal()) << "Escape answers the cancel value";
    }
    {
        CDevScript script;
        script.Add(kDevValueSlider, [&](HWND d) { return Click(script, ::GetDlgItem(d, IDOK)); });
        script.Start();
        // Minimum 3 and cancel value 1 differ, so the answer 3 shows that OK took the untouched
        // slider.
        CDebugValueDlg dlg(3, 20, 1, nullptr);
        EXPECT_EQ(3, dlg.DoModal()) << "untouched, the minimum";
        EXPECT_EQ("", script.failure);
    }
}

// The system's message box: its text (control 0xFFFF) and a real click on one of its buttons.
const int kBoxText = 0xFFFF;
// The text is stored before the button is clicked, so the size of the list is the number of boxes
// answered, and a test can check how often it was asked as well as what.
bool AnswerBox(CDevScript& script, HWND box, int button, std::vector<std::string>& texts)
{
    texts.push_back(DialogItemText(box, kBoxText));
    return Click(script, ::GetDlgItem(box, button));
}

TEST_F(DevToolDialogs, PointDialogAcceptsOnlyCellsOfTheMap)
{
    std::vector<std::string> boxes;
    CDevScript script;
    // Types into a field after rubbing out what it holds.
    auto typeInto = [&](HWND d, int id, std::initializer_list<unsigned> keys) {
        // The click gives the field the focus, End puts the caret behind the text, and six
        // backspaces clear up to six characters. A longer old text would leave its beginning in
        // front of the new digits.
        Click(script, ::GetDlgItem(d, id));
        gameprogram::TypeKeys({VK_END, VK_BACK, VK_BACK, VK_BACK, VK_BACK, VK_BACK, VK_BACK});
        gameprogram::TypeKeys(keys);
    };
    bool stayedOpen = false;
    script.Add(kDevPointX, [&](HWND d) {
        // Here x = 200 is one past the last column while y = 169 is acceptable, so the refusal can
        // only come from x.
        typeInto(d, kDevPointX, {'2', '0', '0'});
        typeInto(d, kDevPointY, {'1', '6', '9'});
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    script.Add(kBoxText, [&](HWND box) { return AnswerBox(script, box, IDOK, boxes); });
    script.Add(kDevPointX, [&](HWND d) {
        stayedOpen = ::IsWindowVisible(d) != 0;
        // Only x is typed again. The final check of y = 169 thus also shows that the refusal left
        // the other field as it was.
        typeInto(d, kDevPointX, {'1', '9', '9'});
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    script.Start();
    CDebugPointDlg dlg(nullptr);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_EQ(1u, boxes.size()) << "x = 200 is off the map";
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(199, dlg.m_x);
    EXPECT_EQ(169, dlg.m_y);
}

// The word 0x80000005 has bits 0, 2 and 31 set. Ticking box 1 and unticking box 31 leaves bits 0,
// 1 and 2, which is 0x00000007. Using bit 31 covers the top bit of the word.
TEST_F(DevToolDialogs, FlagDialogShowsLabelsAndAnswersTheTickedBoxes)
{
    CDevScript script;
    std::string labelBefore, labelWhileOpen;
    int tickedAtStart = -1;
    CDebugFlagsDlg dlg(0x80000005u, nullptr);
    // Labels are set on both sides of the window's creation: this one has to be kept until the box
    // exists, while the one for box 3 must reach a box already on screen. Number 32 is one past
    // the last box and must have no effect.
    dlg.SetLabel(1, "旗一");
    dlg.SetLabel(32, "ignored");
    script.Add(kDevFlagFirst, [&](HWND d) {
        labelBefore = DialogItemText(d, kDevFlagFirst + 1);
        tickedAtStart = static_cast<int>(::IsDlgButtonChecked(d, kDevFlagFirst + 2));
        dlg.SetLabel(3, "旗三");
        labelWhileOpen = DialogItemText(d, kDevFlagFirst + 3);
        Click(script, ::GetDlgItem(d, kDevFlagFirst + 1));
        return true;
    });
    script.Add(kDevFlagFirst, [&](HWND d) {
        // Waits until the first tick has arrived, so the next click starts from a known state. The
        // step after it waits for bit 31 in the same way before it presses OK.
        if (!::IsDlgButtonChecked(d, kDevFlagFirst + 1))
            return false;
        Click(script, ::GetDlgItem(d, kDevFlagFirst + 31));  // untick bit 31
        return true;
    });
    script.Add(kDevFlagFirst, [&](HWND d) {
        if (::IsDlgButtonChecked(d, kDevFlagFirst + 31))
            return false;
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    script.Start();
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_EQ("旗一", labelBefore);
    EXPECT_EQ("旗三", labelWhileOpen);
    EXPECT_EQ(1, tickedAtStart);
    EXPECT_EQ(0x00000007u, dlg.GetFlags());

    // From here on the ticks serve this second script; the first one has no steps left.
    CDevScript cancel;
    cancel.Add(kDevFlagFirst, [&](HWND d) {
        Click(cancel, ::GetDlgItem(d, kDevFlagFirst + 4));
        return true;
    });
    cancel.Add(kDevFlagFirst, [&](HWND d) {
        // The box must really be ticked before Cancel is pressed. Otherwise the unchanged word at
        // the end would prove nothing.
        if (!::IsDlgButtonChecked(d, kDevFlagFirst + 4))
            return false;
        return Click(cancel, ::GetDlgItem(d, IDCANCEL));
    });
    cancel.Start();
    CDebugFlagsDlg second(0x5u, nullptr);
    EXPECT_EQ(IDCANCEL, second.DoModal());
    EXPECT_EQ("", cancel.failure);
    EXPECT_EQ(0x5u, second.GetFlags()) << "cancelling leaves the word";
}

TEST_F(DevToolDialogs, CastleEditorWritesOnlyWhatChangedAndAsksAboutAClash)
{
    // With the test messages in place the box shows the message's number as its text, which is
    // what boxes[0] is compared with below.
    ScopedTestMessages messages({kDevDuplicateNameMessage});
    std::vector<std::string> boxes;
    CShiroHandle castle = b->odaMain;
    // Rations and gold form a pair: rations will be moved by one step and must become 101, while
    // gold stays untouched. If the editor wrote every slider back, 60000 would come out cut to the
    // slider's highest value.
    castle->SetGold(60000);  // beyond its slider
    castle->SetRations(100);
    CShiroHandle other = b->odaBranch;
    // The other castle gets the name that will be typed and the same title, so that the two full
    // names become equal. The comparison of fullNameAfterTyping with its full name relies on both.
    other->SetName("xy");
    other->SetTitle(castle->GetTitle());

    CDevScript script;
    std::string fullNameAfterTyping;
    script.Add(kShiroEditName, [&](HWND d) {
        // The name of the other castle: the editor asks, Cancel keeps it open.
        Click(script, ::GetDlgItem(d, kShiroEditName));
        gameprogram::TypeKeys({VK_END, VK_BACK, VK_BACK, VK_BACK, VK_BACK, VK_BACK, VK_BACK, VK_BACK, VK_BACK});
        // Key codes are typed without Shift, so these two keys give "xy" in lower case, exactly
        // the other castle's name.
        gameprogram::TypeKeys({'X', 'Y'});
        ClickSliderRight(script, ::GetDlgItem(d, 5385));  // rations + 1
        return true;
    });
    script.Add(kShiroEditName, [&](HWND d) {
        if (DialogItemText(d, kShiroEditName) != "xy")
            return false;
        fullNameAfterTyping = DialogItemText(d, kShiroEditFullName);
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    // Cancel in this box sends the developer back to the editor, so the next step finds the same
    // dialog again with "xy" still in the field.
    script.Add(kBoxText, [&](HWND box) { return AnswerBox(script, box, IDCANCEL, boxes); });
    script.Add(kShiroEditName, [&](HWND d) {
        Click(script, ::GetDlgItem(d, kShiroEditName));
        gameprogram::TypeKeys({VK_END, VK_BACK, VK_BACK});
        // Ten letters are typed into a field that holds eight bytes, so the last two, J and K,
        // must be dropped and "abcdefgh" remains.
        gameprogram::TypeKeys({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'J', 'K'});
        return true;
    });
    script.Add(kShiroEditName, [&](HWND d) {
        // Waits until the field is full. OK pressed earlier would store a shorter name.
        if (DialogItemText(d, kShiroEditName).size() < 8)
            return false;
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    script.Start();
    CShiroEditDlg dlg(nullptr, castle);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    // The second OK must not ask again, as no other castle is called "abcdefgh"; the single box
    // belongs to the first attempt.
    ASSERT_EQ(1u, boxes.size()) << "one other castle bears the name";
    EXPECT_EQ(std::to_string(kDevDuplicateNameMessage), boxes[0]);
    EXPECT_EQ(std::string(other->GetFullName()), fullNameAfterTyping) << "the full name follows the edit";
    EXPECT_EQ(101, castle->GetRations());
    EXPECT_EQ(60000, castle->GetGold()) << "untouched, not clamped to the slider";
    EXPECT_STREQ("abcdefgh", castle->GetName()) << "eight bytes";
    EXPECT_EQ("", CheckWorldInvariants(b->World()));
}

// ---- the dialogs that came later: general editor, test battle, pictures, records

// Text typed as characters through the system's input queue (a path, a number).
void TypeText(const std::string& text)
{
    for (char c : text) {
        // Each character needs two events, a press and a release; the first entry stays the press
        // and the second gets the key-up flag below.
        INPUT in[2] = {};
        for (INPUT& i : in) {
            i.type = INPUT_KEYBOARD;
            // With KEYEVENTF_UNICODE the scan code field carries the character itself, so neither
            // the keyboard layout nor Shift matters, and signs such as ":" or "[" arrive as they
            // are. The text goes out byte by byte, so it should be plain ASCII.
            i.ki.wScan = static_cast<WORD>(static_cast<unsigned char>(c));
            i.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        ::SendInput(2, in, sizeof(INPUT));
        ::Sleep(15);
    }
}

// A field emptied with the keyboard and typed into.
void Retype(CDevScript& script, HWND dialog, int id, const std::string& text)
{
    // Twelve backspaces clear up to twelve characters, which is enough for the short numbers in
    // these fields. All of it is queued input, so the field holds the new text only some time
    // after the step has returned.
    Click(script, ::GetDlgItem(dialog, id));
    gameprogram::TypeKeys({VK_END});
    for (int i = 0; i < 12; ++i)
        gameprogram::TypeKeys({VK_BACK});
    TypeText(text);
}

// The file name field of the system's open-file box.
const int kFileBoxName = 1148;
// A path typed into the open-file box, then Enter.
bool AnswerFileBox(const std::string& path)
{
    // The open-file box starts with the focus in its name field, so the path is typed without a
    // click. A full path makes the folder the box happens to show irrelevant.
    TypeText(path);
    gameprogram::TypeKeys({VK_RETURN});
    return true;
}

// An 8-bit BMP of frames cut w x h, frame f filled with index 20 + f.
std::string WriteFrames(const std::string& path, int columns, int rows, int w, int h)
{
    vkkit::Image image = vkkit::MakeImage(columns * w, rows * h, vkkit::SampleColourTable());
    // Integer division turns a pixel into its frame. With 4 columns of 8 by 8 frames, pixel (9, 8)
    // gives 20 + (8 / 8) * 4 + 9 / 8 = 25, which is frame 5, the second one of the second row.
    for (int y = 0; y < rows * h; ++y)
        for (int x = 0; x < columns * w; ++x)
            image.pixels[size_t(y * image.RowBytes() + x)] = uint8_t(20 + (y / h) * columns + x / w);
    EXPECT_TRUE(vkkit::WriteBmp(path, image));
    return path;
}

TEST_F(DevToolDialogs, GeneralEditorWritesWhatWasEditedAndKeepsTheRankTitleAbove300)
{
    CBushouHandle g = b->odaRetainer;
    // Merit starts one below 300, so a single step of the slider crosses that limit. Aptitude and
    // the ninja skill are set to values that the clicks below will certainly change.
    g->SetMerit(299);
    g->SetInfantryAptitude(2);
    g->ClearSpecialSkillNinja();
    // Both values are read before the dialog opens. Politics will be moved and battle will not, so
    // the two together show that edited values are written and the others kept.
    const int politics = g->GetPolitics(1), battle = g->GetBattle(1);
    CDevScript script;
    std::string titleAt299, titleAfter;
    int shownAptitude = -1;
    script.Add(kBushouEditSurname, [&](HWND d) {
        titleAt299 = DialogItemText(d, kBushouEditRankTitle);
        // The radio buttons of the infantry group follow the stored value: the third button
        // belongs to aptitude 2, and the sixth, clicked below, must store 5.
        shownAptitude = ::IsDlgButtonChecked(d, kBushouEditFirstRadio + 2) == BST_CHECKED ? 2 : -1;
        ClickSliderRight(script, ::GetDlgItem(d, kBushouEditFirstSlider + kDevBushouPolitics));
        ClickSliderRight(script, ::GetDlgItem(d, kBushouEditFirstSlider + kDevBushouMerit));
        Click(script, ::GetDlgItem(d, kBushouEditFirstCheck));                // ninja
        Click(script, ::GetDlgItem(d, kBushouEditFirstRadio + 5));            // infantry S
        return true;
    });
    script.Add(kBushouEditSurname, [&](HWND d) {
        // Input is handled in the order it was sent. Once this last click has arrived, the sliders
        // and the tick box before it have been served too, so one test is enough for all four.
        if (::IsDlgButtonChecked(d, kBushouEditFirstRadio + 5) != BST_CHECKED)
            return false;  // the clicks are on their way
        titleAfter = DialogItemText(d, kBushouEditRankTitle);
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    script.Start();
    CBushouEditDlg dlg(nullptr, g);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_EQ(2u, script.Done());
    EXPECT_EQ(2, shownAptitude);
    EXPECT_EQ("宿老", titleAt299);
    EXPECT_EQ("宿老", titleAfter) << "merit 300 keeps the last title";
    EXPECT_EQ(politics + 1, g->GetPolitics(1));
    EXPECT_EQ(battle, g->GetBattle(1)) << "untouched";
    EXPECT_EQ(300, g->GetMerit());
    EXPECT_EQ(5, g->GetRawInfantryAptitude());
    EXPECT_NE(0, g->GetSpecialSkillNinja());
    EXPECT_EQ("", CheckWorldInvariants(b->World()));
}

TEST_F(DevToolDialogs, GeneralEditorWithoutADocumentOffersNoOk)
{
    // Without a document in the frame the editor cannot read the general. The world is compared as
    // well as the button, since a dialog that read nothing could otherwise write empty fields over
    // the record.
    frame->doc = nullptr;
    const std::vector<uint8_t> before = SnapshotWorldValues(b->World());
    CDevScript script;
    bool okEnabled = true;
    script.Add(kBushouEditSurname, [&](HWND d) {
        okEnabled = ::IsWindowEnabled(::GetDlgItem(d, IDOK)) != 0;
        return Click(script, ::GetDlgItem(d, IDCANCEL));
    });
    script.Start();
    CBushouEditDlg dlg(nullptr, b->odaRetainer);
    dlg.DoModal();
    // Put back before the expectations and before TearDown, so the rest of the test and the
    // closing of the main window see the frame as SetUp left it.
    frame->doc = doc.get();
    EXPECT_EQ("", script.failure);
    EXPECT_FALSE(okEnabled) << "nothing was read, so nothing may be written";
    EXPECT_TRUE(before == SnapshotWorldValues(b->World()));
}

TEST_F(DevToolDialogs, WarSetupAcceptsOneToTwentySoldiersAndThePickerListsTheMaps)
{
    std::vector<std::string> boxes;
    CDevScript script;
    // The untouched fields stand at 0 and 0, which is below the smallest number allowed.
    script.Add(kDevWarSetupAttackers, [&](HWND d) { return Click(script, ::GetDlgItem(d, IDOK)); });  // 0 and 0
    script.Add(kBoxText, [&](HWND box) { return AnswerBox(script, box, IDOK, boxes); });
    script.Add(kDevWarSetupAttackers, [&](HWND d) {
        Retype(script, d, kDevWarSetupAttackers, "20");
        // The pair 20 and 21 tests both sides of the upper limit at once: 20 is the largest number
        // accepted, and 21 alone causes the refusal.
        Retype(script, d, kDevWarSetupDefenders, "21");
        Click(script, ::GetDlgItem(d, 1269));  // 攻城
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    script.Add(kBoxText, [&](HWND box) { return AnswerBox(script, box, IDOK, boxes); });
    script.Add(kDevWarSetupAttackers, [&](HWND d) {
        // Only the wrong field is corrected. The final values 20 and battle kind 2 therefore also
        // show that the refusal kept the other entries.
        Retype(script, d, kDevWarSetupDefenders, "1");
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    script.Start();
    CDebugWarSetupDlg setup(nullptr);
    EXPECT_EQ(IDOK, setup.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_EQ(2u, boxes.size()) << "0 and 21 are refused";
    EXPECT_EQ(20, setup.m_attackers);
    EXPECT_EQ(1, setup.m_defenders);
    EXPECT_EQ(2, setup.m_battleKind);
    EXPECT_EQ(-1, setup.m_castleLevel);

    // This picker is confirmed without a choice, so it must answer -1 and not the first map.
    CDevScript picker;
    int entries = 0;
    std::string first, last;
    picker.Add(kDevWarMapList, [&](HWND d) {
        HWND list = ::GetDlgItem(d, kDevWarMapList);
        entries = static_cast<int>(::SendMessageA(list, CB_GETCOUNT, 0, 0));
        char text[16] = "";
        ::SendMessageA(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
        first = text;
        ::SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(entries - 1), reinterpret_cast<LPARAM>(text));
        last = text;
        return Click(picker, ::GetDlgItem(d, IDOK));
    });
    picker.Start();
    CWarMapSelectDlg maps(nullptr);
    EXPECT_EQ(IDOK, maps.DoModal());
    EXPECT_EQ(129, entries);
    // Entry 0 reads "001" and entry 128 reads "129", so a text is its index plus one and m_chosen
    // runs from 0 to 128.
    EXPECT_EQ("001", first);
    EXPECT_EQ("129", last);
    EXPECT_EQ(-1, maps.m_chosen) << "OK without a choice";

    CDevScript chooser;
    chooser.Add(kDevWarMapList, [&](HWND d) {
        Click(chooser, ::GetDlgItem(d, kDevWarMapList));  // the list drops down
        // The exact entry reached by three Down keys depends on how the open list treats the first
        // one. The test therefore asks only that some valid map was chosen.
        gameprogram::TypeKeys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
        return true;
    });
    chooser.Add(kDevWarMapList, [&](HWND d) {
        if (::SendDlgItemMessageA(d, kDevWarMapList, CB_GETCURSEL, 0, 0) < 0)
            return false;
        return Click(chooser, ::GetDlgItem(d, IDOK));
    });
    chooser.Start();
    CWarMapSelectDlg chosen(nullptr);
    EXPECT_EQ(IDOK, chosen.DoModal());
    EXPECT_EQ("", chooser.failure);
    EXPECT_GE(chosen.m_chosen, 0);
    EXPECT_LE(chosen.m_chosen, 128);
}

TEST_F(DevToolDialogs, AnimationTestRefusesAShortIntervalAndPlaysItsFramesToTheEnd)
{
    TempDir dir;
    // A sheet of 4 columns and 2 rows gives eight frames. The numbers typed into the dialog below
    // have to match this layout.
    const std::string sheet = WriteFrames(dir.Path("frames.bmp"), 4, 2, 8, 8);
    std::vector<std::string> boxes;
    bool ranAfterOk = false;
    int objects = -1;
    // The steps are written before the dialog exists, so they reach it through this pointer. It is
    // set just before DoModal, and no step runs earlier than that.
    CDebugAnimeDlg* shown = nullptr;
    CDevScript script;
    script.Add(kDevAnimeChoose, [&](HWND d) { return Click(script, ::GetDlgItem(d, kDevAnimeChoose)); });
    script.Add(kFileBoxName, [&](HWND) { return AnswerFileBox(sheet); });
    script.Add(kDevAnimeChoose, [&](HWND d) {
        // The picture's name appears once the file box has handed over the path; until then the
        // fields are left alone.
        if (DialogItemText(d, kDevAnimeName) != "frames.bmp")
            return false;
        Retype(script, d, kDevAnimeColumns, "4");
        Retype(script, d, kDevAnimeRows, "2");
        Retype(script, d, kDevAnimeInterval, "5");
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    script.Add(kBoxText, [&](HWND box) { return AnswerBox(script, box, IDOK, boxes); });
    script.Add(kDevAnimeChoose, [&](HWND d) {
        // The refusal left the dialog open with its picture, columns and rows, so a new interval
        // is enough to start.
        Retype(script, d, kDevAnimeInterval, "20");
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    script.Add(kDevAnimeChoose, [&](HWND) {
        // Any tick that finds the animation running sets the flag, and the step ends when it has
        // stopped. Eight frames at 20 ms last about 160 ms, barely longer than the 150 ms between
        // ticks, so a shorter run could pass unseen.
        ranAfterOk = ranAfterOk || shown->IsRunning();
        return !shown->IsRunning();  // eight frames at 20 ms, then the run ends
    });
    script.Add(kDevAnimeChoose, [&](HWND d) {
        // Counted while the dialog is still open, because its view and the objects in it go away
        // with it.
        if (CVisualObjectList* list = doc->FindObjectList(kDevAnimeView))
            objects = static_cast<int>(list->GetCount());
        return Click(script, ::GetDlgItem(d, IDCANCEL));
    });
    script.Start();
    CDebugAnimeDlg dlg(nullptr);
    shown = &dlg;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_EQ(7u, script.Done());
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Interval\xC6\xF2\xA4\xA3\xA5\xBF\xC7N\xC7@", boxes[0]) << "an interval below 10";
    EXPECT_TRUE(ranAfterOk);
    EXPECT_EQ(1, objects) << "the animation stays shown on its last frame";
    EXPECT_FALSE(dlg.IsRunning());
}

TEST_F(DevToolDialogs, TileToolWritesTheChosenFileAndAsksBeforeReplacingIt)
{
    TempDir dir;
    const std::string source = WriteFrames(dir.Path("tile.bmp"), 1, 1, 4, 4);
    const std::string out = dir.Path("out.bmp");
    std::vector<std::string> boxes;
    CDevScript script;
    // OK is pressed before a source is chosen. The dialog must answer with its message and stay
    // open, as the third step looks for it again.
    script.Add(kDevTileChoose, [&](HWND d) { return Click(script, ::GetDlgItem(d, IDOK)); });  // no source yet
    script.Add(kBoxText, [&](HWND box) { return AnswerBox(script, box, IDOK, boxes); });
    script.Add(kDevTileChoose, [&](HWND d) { return Click(script, ::GetDlgItem(d, kDevTileChoose)); });
    script.Add(kFileBoxName, [&](HWND) { return AnswerFileBox(source); });
    script.Add(kDevTileChoose, [&](HWND d) {
        if (DialogItemText(d, kDevTileSourceName) != "tile.bmp")
            return false;
        Retype(script, d, kDevTileX, "10");
        // The size 10 by 5 must come out as 12 by 5, the width raised to a multiple of 4 as in the
        // picture tools' own test.
        Retype(script, d, kDevTileY, "5");
        Click(script, ::GetDlgItem(d, kDevTileOutput));
        gameprogram::TypeKeys({VK_END});
        for (int i = 0; i < 12; ++i)
            gameprogram::TypeKeys({VK_BACK});
        TypeText(out);
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    script.Start();
    CTileToDibDlg dlg(nullptr);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("請指定檔案名稱。", boxes[0]);
    CDIB written;
    ASSERT_EQ(1, written.LoadFile(out.c_str()));
    EXPECT_EQ(12, written.GetWidth());
    EXPECT_EQ(5, written.GetHeight());
    const auto stamp = std::filesystem::last_write_time(out);

    // Again over the same file: the developer is asked, and No writes nothing.
    sink.answers.push_back(IDNO);
    // Builds on the file the first dialog wrote. The question about replacing it goes through the
    // message sink, where the No already waits, so unlike the missing source above it needs no
    // step for a box on the screen.
    CDevScript again;
    again.Add(kDevTileChoose, [&](HWND d) { return Click(again, ::GetDlgItem(d, kDevTileChoose)); });
    again.Add(kFileBoxName, [&](HWND) { return AnswerFileBox(source); });
    again.Add(kDevTileChoose, [&](HWND d) {
        if (DialogItemText(d, kDevTileSourceName) != "tile.bmp")
            return false;
        Click(again, ::GetDlgItem(d, kDevTileOutput));
        gameprogram::TypeKeys({VK_END});
        for (int i = 0; i < 12; ++i)
            gameprogram::TypeKeys({VK_BACK});
        TypeText(out);
        return Click(again, ::GetDlgItem(d, IDOK));
    });
    bool stayedOpen = false;
    again.Add(kDevTileChoose, [&](HWND d) {
        // A recorded message is the sign that the question was asked and answered. Finding the
        // dialog still open after that shows that No keeps it there, and Cancel then has to close
        // it.
        if (sink.messages.empty())
            return false;
        stayedOpen = true;
        return Click(again, ::GetDlgItem(d, IDCANCEL));
    });
    again.Start();
    CTileToDibDlg second(nullptr);
    EXPECT_EQ(IDCANCEL, second.DoModal());
    EXPECT_EQ("", again.failure);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_NE(std::string::npos, sink.messages[0].text.find(kDevPictureOverwrite));
    EXPECT_EQ(stamp, std::filesystem::last_write_time(out));
}

TEST_F(DevToolDialogs, FlagToolRecoloursInsideTheFolderOfThePictureChosen)
{
    TempDir dir;
    std::filesystem::create_directories(dir.Root() / "Hata_fuk");
    const std::string source = WriteFrames(dir.Path("Hata_fuk.bmp"), 1, 1, 4, 4);
    CDevScript script;
    // Two steps are enough: OK opens the file box, and once the path is given the dialog does its
    // work and ends with IDOK by itself.
    script.Add(IDOK, [&](HWND d) { return Click(script, ::GetDlgItem(d, IDOK)); });
    script.Add(kFileBoxName, [&](HWND) { return AnswerFileBox(source); });
    script.Start();
    CFlagColorDlg dlg(nullptr);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_EQ(kDevFlagColours, dlg.GetWritten());
    size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Root()))
        files += e.is_regular_file() ? 1 : 0;
    // The source picture and one full set of copies make up the count, so a file written anywhere
    // else in the temporary folder would show.
    EXPECT_EQ(size_t(1 + kDevFlagColours), files) << "nothing but the flag's own copies";
    EXPECT_TRUE(std::filesystem::exists(dir.Root() / "Hata_fuk" / "Hata_fuk07.bmp"));
}

// The middle of a tree item, to click it.
POINT TreeItemPoint(HWND tree, HTREEITEM item)
{
    // TVM_GETITEMRECT expects the item's handle at the start of the rectangle that it then fills.
    // TRUE asks for the label alone, so the click lands on the text and not beside it.
    RECT r = {};
    *reinterpret_cast<HTREEITEM*>(&r) = item;
    ::SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(DevToolDialogs, KinshipCheckBuildsTheTreeOfTheGeneralChosenAndListsHisTests)
{
    // The general gets a father from the standard world, so his tree has at least one relation to
    // show. The snapshot follows, so that this link does not count as a change.
    CBushouHandle son = b->AddGeneral(31, "甲", "子", 1);
    son->SetFather(b->odaRetainer);
    const std::vector<uint8_t> before = SnapshotWorldValues(b->World());
    CDevScript script;
    std::string picked;
    int rootChildren = 0, lines = 0;
    std::string firstLine;
    script.Add(kDevKinChoose, [&](HWND d) { return Click(script, ::GetDlgItem(d, kDevKinChoose)); });
    script.Add(kListRows, [&](HWND d) {
        HWND list = ::GetDlgItem(d, kListRows);
        const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < rows; ++row) {
            LVITEMA item = {};
            item.mask = LVIF_PARAM;
            item.iItem = row;
            ::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
            // The row is found by the record its item data points to, which does not depend on the
            // order of the list or on names that look alike.
            if (reinterpret_cast<CDataObject*>(item.lParam) == son.Get()) {
                ::SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
                const POINT p = DevRowPoint(list, row);
                return ClickAt(script, list, p.x, p.y);
            }
        }
        // His row is not there yet, so the list is searched again at the next tick.
        return false;
    });
    script.Add(kDevKinTree, [&](HWND d) {
        picked = DialogItemText(d, kDevKinPickedName);
        HWND tree = ::GetDlgItem(d, kDevKinTree);
        HTREEITEM root = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        // The tree is filled after the choice in the list. The children are counted only once the
        // root exists, so a repeated step cannot count them twice.
        if (!root)
            return false;
        for (HTREEITEM c = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD,
                                                                      reinterpret_cast<LPARAM>(root)));
             c; c = reinterpret_cast<HTREEITEM>(
                    ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(c))))
            ++rootChildren;
        const POINT p = TreeItemPoint(tree, root);
        // Clicking the root tests the general against himself, which is why the first line below
        // ends in 1: he belongs to his own clan's family.
        return ClickAt(script, tree, p.x, p.y);  // himself
    });
    script.Add(kDevKinTree, [&](HWND d) {
        HWND list = ::GetDlgItem(d, kDevKinResults);
        lines = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
        if (lines == 0)
            return false;
        char text[128] = "";
        ::SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
        firstLine = text;
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    script.Start();
    CKetsuenCheckDlg dlg(nullptr);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_EQ(std::string(son->GetFullName()), picked);
    EXPECT_EQ(2, rootChildren) << "his father and his brothers (himself)";
    EXPECT_EQ(26, lines) << "the tests against a general";
    // The label is padded to a fixed column: four characters of two bytes each and 22 spaces make
    // 30 bytes before the " : ".
    EXPECT_EQ(std::string("一門眾？") + std::string(22, ' ') + " : 1", firstLine);
    EXPECT_TRUE(before == SnapshotWorldValues(b->World())) << "the check changes nothing";
}

// Three searches for the same text are compared: the first fills the list, the second replaces it,
// and the third, with the keep box ticked, adds to it.
TEST_F(DevToolDialogs, ObjectSearchListsMatchingLinesKeepsThemWhenAskedAndClosesOnEscape)
{
    CDevScript script;
    int first = 0, second = 0, kept = 0;
    script.Add(kDevSearchText, [&](HWND d) {
        Click(script, ::GetDlgItem(d, kDevSearchText));
        TypeText("[");
        return true;
    });
    script.Add(kDevSearchText, [&](HWND d) {
        if (DialogItemText(d, kDevSearchText).empty())
            return false;
        return Click(script, ::GetDlgItem(d, kDevSearchRun));
    });
    script.Add(kDevSearchText, [&](HWND d) {
        first = static_cast<int>(::SendDlgItemMessageA(d, kDevSearchResults, LB_GETCOUNT, 0, 0));
        if (first == 0)
            return false;
        Click(script, ::GetDlgItem(d, kDevSearchRun));
        return true;
    });
    script.Add(kDevSearchText, [&](HWND d) {
        // The second search gives the same count as the first, so there is no change to wait for;
        // the number is simply read one tick later.
        second = static_cast<int>(::SendDlgItemMessageA(d, kDevSearchResults, LB_GETCOUNT, 0, 0));
        Click(script, ::GetDlgItem(d, kDevSearchKeep));
        return true;
    });
    script.Add(kDevSearchText, [&](HWND d) {
        if (!::IsDlgButtonChecked(d, kDevSearchKeep))
            return false;
        return Click(script, ::GetDlgItem(d, kDevSearchRun));
    });
    script.Add(kDevSearchText, [&](HWND d) {
        kept = static_cast<int>(::SendDlgItemMessageA(d, kDevSearchResults, LB_GETCOUNT, 0, 0));
        // With the keep box ticked the count must grow, so here the step can wait for the change.
        if (kept == second)
            return false;
        HWND list = ::GetDlgItem(d, kDevSearchResults);
        // Everything that follows is sent in one step because queued input is handled in order:
        // the row is chosen, the move button is pressed, and Escape closes the dialog last.
        ClickRow(script, list, 0);
        Click(script, ::GetDlgItem(d, kDevSearchMove));  // no main view here: nothing moves
        gameprogram::TypeKeys({VK_ESCAPE});
        return true;
    });
    script.Start();
    CKensakuDlg dlg(doc.get(), nullptr);
    EXPECT_EQ(IDOK, dlg.DoModal()) << "Escape closes as the close button does";
    EXPECT_EQ("", script.failure);
    EXPECT_EQ(6u, script.Done());
    // "[" is on every line: every record of every kind.
    std::vector<DevSearchHit> all;
    // An empty text matches every line in this mode, so this search counts all records and gives
    // the number that "[" must find as well.
    EXPECT_EQ(int(RunDevSearch("", 0, all)), first);
    EXPECT_EQ(first, second) << "without the keep box the list starts again";
    EXPECT_EQ(2 * first, kept);

    // Modeless, the dialog is its window's: closing it deletes it.
    CKensakuDlg* modeless = new CKensakuDlg(doc.get(), nullptr);
    ASSERT_TRUE(modeless->CreateModeless(nullptr));
    // The handle is copied now, as the object may no longer be read once the close button has
    // worked. IsWindow needs nothing but the handle.
    HWND window = modeless->m_hWnd;
    modeless->ShowWindow(SW_SHOW);
    wintest::Pump();
    EXPECT_EQ("", gameprogram::ClickControl(::GetDlgItem(window, kDevSearchClose)));
    // No modal loop runs here, so the test has to pump the messages itself. It waits up to 50
    // times 20 ms, about one second, for the window to go.
    for (int i = 0; i < 50 && ::IsWindow(window); ++i) {
        ::Sleep(20);
        wintest::Pump();
    }
    EXPECT_FALSE(::IsWindow(window)) << "its close button destroys it, and the window's end deletes it";
}

// The menu's item, clicked in the list, then "顯示".
void ShowMenuItem(CDevScript& script, int item)
{
    // Adds two steps, which counts when Done is checked. The item number is captured by value
    // because the function has returned long before the steps run, while the script is the
    // caller's and lives on.
    script.Add(kDevMenuList, [&script, item](HWND d) {
        HWND list = ::GetDlgItem(d, kDevMenuList);
        return ClickRow(script, list, RowOfItem(list, item));
    });
    script.Add(kDevMenuList, [&script, item](HWND d) {
        HWND list = ::GetDlgItem(d, kDevMenuList);
        if (::SendMessageA(list, LB_GETCURSEL, 0, 0) != RowOfItem(list, item))
            return false;
        return Click(script, ::GetDlgItem(d, kDevMenuShow));
    });
}

// Four tools are opened in one stay in the menu. Each round adds the two steps of ShowMenuItem and
// those of its dialog: 4 + 3 + 3 + 3 and one for closing the menu make the 14 expected below.
TEST_F(DevToolDialogs, MenuOpensTheGeneralEditorThePictureToolsAndHasNoSmallMapWithoutABattle)
{
    const std::vector<uint8_t> before = SnapshotWorldValues(b->World());
    std::vector<std::string> boxes;
    bool editor = false, tile = false, anime = false;
    CDevScript script;
    ShowMenuItem(script, 8);
    script.Add(kListRows, [&](HWND d) {
        HWND list = ::GetDlgItem(d, kListRows);
        if (::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) < 1)
            return false;
        const POINT p = DevRowPoint(list, 0);
        return ClickAt(script, list, p.x, p.y);
    });
    script.Add(kBushouEditSurname, [&](HWND d) {
        editor = true;
        return Click(script, ::GetDlgItem(d, IDCANCEL));
    });
    ShowMenuItem(script, 13);
    // Item 13 needs a battle. None is running, so a message box has to appear in place of the
    // small map.
    script.Add(kBoxText, [&](HWND box) { return AnswerBox(script, box, IDOK, boxes); });
    ShowMenuItem(script, 24);
    script.Add(kDevTileChoose, [&](HWND d) {
        tile = true;
        return Click(script, ::GetDlgItem(d, IDCANCEL));
    });
    ShowMenuItem(script, 25);
    script.Add(kDevAnimeChoose, [&](HWND d) {
        anime = true;
        return Click(script, ::GetDlgItem(d, IDCANCEL));
    });
    script.Add(kDevMenuList, [&](HWND d) { return Click(script, ::GetDlgItem(d, IDOK)); });
    script.Start();
    CDebugMenuDlg dlg(doc.get(), nullptr);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_EQ(14u, script.Done());
    EXPECT_TRUE(editor);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(std::string(kDevNotAvailable), boxes[0]) << "no battle is being fought";
    EXPECT_TRUE(tile);
    EXPECT_TRUE(anime);
    EXPECT_TRUE(before == SnapshotWorldValues(b->World()));
}

// The first row of the shown list dialog, clicked.
bool ClickFirstListRow(CDevScript& script, HWND d)
{
    HWND list = ::GetDlgItem(d, kListRows);
    // Answers false while the list is empty, so a step that returns this result is repeated until
    // there is a row to click.
    if (::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) < 1)
        return false;
    const POINT p = DevRowPoint(list, 0);
    return ClickAt(script, list, p.x, p.y);
}

TEST_F(DevToolDialogs, MenuOpensTheBiographyTradeAndRewardOnTheCampaignChangingNothing)
{
    const std::vector<uint8_t> before = SnapshotWorldValues(b->World());
    std::vector<int> opened;
    CDevScript script;
    ShowMenuItem(script, 4);
    script.Add(kListRows, [&](HWND d) { return ClickFirstListRow(script, d); });
    // The dialogs are told apart by the number of a control they contain. Each step notes its menu
    // item, so the list opened also proves the order in which they came.
    script.Add(5101, [&](HWND d) {
        opened.push_back(4);
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    ShowMenuItem(script, 14);
    script.Add(kListRows, [&](HWND d) { return ClickFirstListRow(script, d); });
    script.Add(5310, [&](HWND d) {
        opened.push_back(14);
        return Click(script, ::GetDlgItem(d, IDCANCEL));
    });
    ShowMenuItem(script, 20);
    script.Add(kListRows, [&](HWND d) { return ClickFirstListRow(script, d); });
    script.Add(5500, [&](HWND d) {
        opened.push_back(20);
        return Click(script, ::GetDlgItem(d, IDCANCEL));
    });
    script.Add(kDevMenuList, [&](HWND d) { return Click(script, ::GetDlgItem(d, IDOK)); });
    script.Start();
    CDebugMenuDlg dlg(doc.get(), nullptr);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_EQ((std::vector<int>{4, 14, 20}), opened);
    // The snapshot covers the castle or general choices as well as the dialogs, as both happen
    // between the two readings.
    EXPECT_TRUE(before == SnapshotWorldValues(b->World())) << "closed without a choice, the test dialogs change nothing";
}

TEST_F(DevToolDialogs, MenuOpensTheGeneralInformationAndTheRecruitmentChangingNothing)
{
    const std::vector<uint8_t> before = SnapshotWorldValues(b->World());
    std::vector<int> opened;
    CDevScript script;
    ShowMenuItem(script, 10);
    script.Add(kListRows, [&](HWND d) { return ClickFirstListRow(script, d); });
    script.Add(6056, [&](HWND d) {
        opened.push_back(10);
        // The control by which the window is recognised is also the button that closes it.
        return Click(script, ::GetDlgItem(d, 6056));
    });
    ShowMenuItem(script, 16);
    script.Add(kListRows, [&](HWND d) { return ClickFirstListRow(script, d); });
    script.Add(5230, [&](HWND d) {
        opened.push_back(16);
        return Click(script, ::GetDlgItem(d, IDCANCEL));
    });
    script.Add(kDevMenuList, [&](HWND d) { return Click(script, ::GetDlgItem(d, IDOK)); });
    script.Start();
    CDebugMenuDlg dlg(doc.get(), nullptr);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_EQ((std::vector<int>{10, 16}), opened);
    EXPECT_TRUE(before == SnapshotWorldValues(b->World())) << "a recruitment only shown recruits nobody";
}

TEST_F(DevToolDialogs, MenuMoveItemsShowTheirOwnTitles)
{
    RegisterMoveBushouDialogWindow();
    const struct {
        // Each entry pairs a menu item with the colour its title picture was given in
        // InitDevToolApp. The colour of picture 76, the player's own dispatch, appears in neither,
        // so a menu item showing that title would fail.
        int item;
        COLORREF title;
    } cases[] = {{11, CubeColour(4, 2, 0)}, {12, CubeColour(2, 4, 2)}};
    for (const auto& c : cases) {
        COLORREF shown = 0;
        CDevScript script;
        ShowMenuItem(script, c.item);
        script.Add(kListRows, [&](HWND d) { return ClickFirstListRow(script, d); });
        script.Add(kMoveList, [&](HWND d) {
            ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            // The title picture follows the frame's left piece in the title strip.
            shown = gameprogram::ScreenPixel(d, 16 + 3, 12) & 0xFFFFFF;
            return Click(script, ::GetDlgItem(d, IDCANCEL));
        });
        script.Add(kDevMenuList, [&](HWND d) { return Click(script, ::GetDlgItem(d, IDOK)); });
        script.Start();
        CDebugMenuDlg dlg(doc.get(), nullptr);
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ("", script.failure) << c.item;
        EXPECT_EQ(5u, script.Done()) << c.item;
        EXPECT_PIXEL(shown, c.title) << "item " << c.item;
    }
    // Takes the move dialog's registration back, so that the tests after this one do not find it
    // still in place.
    RegisterMoveBushouDialog(nullptr);
}

// The summon test on the first castle: the branch lord is marked and OK
// applies his move; then the menu asks whether the move stays.
void SummonTheBranchLord(CDevScript& script, int answer, std::vector<std::string>& boxes)
{
    // Adds seven steps in all: two for the menu, one for the castle, one to mark the general, one
    // for OK, one for the question and one to close the menu. The answer is captured by value
    // because it is a parameter and gone when the steps run.
    ShowMenuItem(script, 12);
    script.Add(kListRows, [&script](HWND d) { return ClickFirstListRow(script, d); });
    script.Add(kMoveList, [&script](HWND d) {
        HWND rows = ::GetDlgItem(d, kMoveList);
        if (::SendMessageA(rows, LVM_GETITEMCOUNT, 0, 0) < 1)
            return false;
        const POINT p = DevRowPoint(rows, 0);
        return ClickAt(script, rows, p.x, p.y);
    });
    script.Add(kMoveList, [&script](HWND d) {
        // OK becomes available only with a general marked, so its state tells that the click on
        // the row has arrived.
        if (!::IsWindowEnabled(::GetDlgItem(d, IDOK)))
            return false;  // the mark is on its way
        return Click(script, ::GetDlgItem(d, IDOK));
    });
    script.Add(kBoxText, [&script, answer, &boxes](HWND box) { return AnswerBox(script, box, answer, boxes); });
    script.Add(kDevMenuList, [&script](HWND d) { return Click(script, ::GetDlgItem(d, IDOK)); });
}

TEST_F(DevToolDialogs, MenuSummonKeepsTheMoveItAppliedOnlyWhenConfirmed)
{
    RegisterMoveBushouDialogWindow();
    CBushouList branch;
    b->odaBranch->GetGenerals(branch);
    const CBushouHandle lord = branch.GetHead();
    // The order and its target are read before the first round, so that after No all three parts
    // can be compared with what the lord had.
    const int order = lord->GetOrder();
    const int targetKind = lord->GetOrderTargetKind();
    const unsigned targetId = lord->GetOrderTargetId();
    {
        // The round with No has to come first: it leaves the world as it was, and so the round
        // with Yes starts from the same order.
        std::vector<std::string> boxes;
        CDevScript script;
        SummonTheBranchLord(script, IDNO, boxes);
        script.Start();
        CDebugMenuDlg dlg(doc.get(), nullptr);
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ("", script.failure);
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(std::string(kDevKeepMoves), boxes[0]);
        EXPECT_EQ(order, lord->GetOrder()) << "No puts his order back";
        EXPECT_EQ(targetKind, lord->GetOrderTargetKind());
        EXPECT_EQ(targetId, lord->GetOrderTargetId());
    }
    {
        std::vector<std::string> boxes;
        CDevScript script;
        SummonTheBranchLord(script, IDYES, boxes);
        script.Start();
        CDebugMenuDlg dlg(doc.get(), nullptr);
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ("", script.failure);
        EXPECT_EQ(1u, boxes.size());
        EXPECT_EQ(ORDER_MOVE, lord->GetOrder()) << "Yes keeps the move";
        // The castle clicked in the list was its first row, so the lord's target must be the
        // clan's main castle.
        EXPECT_TRUE(lord->GetOrderTargetCastle().IsEqual(b->odaMain));
    }
    EXPECT_EQ("", CheckWorldInvariants(b->World()));
    RegisterMoveBushouDialog(nullptr);
}

// The popups are recognised by a control of their own, 2900 for the narration and 5110 for the
// portrait, and both are closed with Escape. The menu has to be found again after each.
TEST_F(DevToolDialogs, MenuShowsTheNarrationAndPortraitTestPopups)
{
    std::vector<int> shown;
    CDevScript script;
    ShowMenuItem(script, 18);
    script.Add(2900, [&](HWND) {
        shown.push_back(18);
        gameprogram::TypeKeys({VK_ESCAPE});
        return true;
    });
    ShowMenuItem(script, 19);
    script.Add(5110, [&](HWND) {
        shown.push_back(19);
        gameprogram::TypeKeys({VK_ESCAPE});
        return true;
    });
    script.Add(kDevMenuList, [&](HWND d) { return Click(script, ::GetDlgItem(d, IDOK)); });
    script.Start();
    CDebugMenuDlg dlg(doc.get(), nullptr);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_EQ((std::vector<int>{18, 19}), shown);
}

void DevPumpFor(DWORD ms)
{
    // Elapsed time is taken as an unsigned difference, which stays right when the tick counter
    // wraps. The loop checks it at the end, so even 0 ms pumps the messages once.
    const DWORD start = ::GetTickCount();
    do {
        wintest::Pump();
        ::Sleep(10);
    } while (::GetTickCount() - start < ms);
}

// A battle over a sample battlefield with both armies' units on the field,
// shown in a battle view inside the test frame, on the sample picture set.
class DevBattleOnScreen {
public:
    // The constructor may return early when a part of the battle cannot be set up. The view is
    // then still null, so a test must ask IsReady before it uses anything. The document's delete
    // flag is saved in the initialiser list, before the body changes it.
    DevBattleOnScreen(CVesk5Doc& doc, CFrameWnd& frame) : m_doc(doc), m_frame(frame), m_autoDelete(doc.m_bAutoDelete)
    {
        m_doc.m_bAutoDelete = FALSE;  // the fixture owns it: its last view leaving must not delete it
        EXPECT_TRUE(m_pictures.IsReady());
        std::string error;
        EXPECT_TRUE(vkkit::WriteSampleWarMapPictures(m_folder.Root().string(), error)) << error;
        battle.reset(new CorpsBattle(110, 1, false));
        if (!battle->map)
            return;
        auto corps = [&](int side) {
            return battle->FormCorps(side, 3, [&]() { return battle->General(side, 500); });
        };
        const CGundanUnitHandle first = corps(0), second = corps(1);
        if (!battle->SetUpBattle(first, second, false))
            return;
        battle->SortieAll();
        EXPECT_TRUE(CVOWindow::RegisterViewClass());
        view = new CVesk5WarView;
        if (!view->CreateEx(0, CVOWindow::GetViewClassName(), "battle", WS_CHILD | WS_VISIBLE, 0, 0, 780, 540,
                            frame.m_hWnd, reinterpret_cast<HMENU>(AFX_IDW_PANE_FIRST))) {
            // When creation fails, MFC has already let the view delete itself, so the pointer is
            // only cleared. Deleting it here would free it twice.
            view = nullptr;
            return;
        }
        // The view is attached before its first update, because OnInitialUpdate may ask for the
        // document. It is called by hand since no document template creates this view.
        m_doc.AddView(view);
        view->OnInitialUpdate();
        battle->manager->Start(0, nullptr, &view->GetScene());
        {
            // The sample pictures lie in the temporary folder and are looked up relative to the
            // current directory. The scope ends right after the map is attached, which restores
            // the directory.
            ScopedCurrentDir cwd(m_folder.Root());
            view->AttachBattleMap(1);
        }
        // Army 0 from the top corner, army 1 from the bottom one, on free land.
        const int n = battle->map->GetSize().cx;
        // Cells are numbered row by row, i = y * n + x, taking the width n for the height too.
        // Army 0 counts up from cell 0 and army 1 down from n * n - 1; with n = 10 that would be
        // from (0, 0) and from (9, 9).
        for (int side = 0; side < 2; ++side) {
            int i = side == 0 ? 0 : n * n - 1;
            for (POSITION pos = battle->Army(side)->GetFieldList().GetHeadPosition(); pos;) {
                CWarButai* u = battle->Army(side)->GetFieldList().GetNext(pos);
                // The search goes on from the cell of the unit placed before, which GetButaiAt now
                // reports as taken, so two units cannot end up on one cell.
                for (; i >= 0 && i < n * n; i += side == 0 ? 1 : -1)
                    if (battle->map->GetLand(i % n, i / n) && !battle->manager->GetButaiAt(CPoint(i % n, i / n)))
                        break;
                u->Place(battle->Army(side), i % n, i / n);
                // The scene gets its object after the unit has its cell, so the object can be
                // shown at the right place.
                view->GetScene().SetButaiMapObject(u);
            }
        }
        battle->manager->SetActiveGundan(battle->Army(0));
        frame.ShowWindow(SW_SHOWNORMAL);
        ::RedrawWindow(frame.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        DevPumpFor(150);
    }
    ~DevBattleOnScreen()
    {
        // A view that was never created is skipped. The order matters: the map is detached while
        // battle and window still exist, the frame forgets the view, the document lets go of it,
        // and only then is the window destroyed.
        if (view && view->m_hWnd) {
            view->AttachBattleMap(0);
            m_frame.SetActiveView(nullptr, FALSE);  // a click may have made it the frame's
            m_doc.RemoveView(view);
            view->DestroyWindow();  // the view deletes itself
        }
        // Follows the view's end, since the view's scene refers to the battle's units and manager.
        battle.reset();
        // Restored only after RemoveView, because an MFC document with this flag set deletes
        // itself when its last view leaves.
        m_doc.m_bAutoDelete = m_autoDelete;
        DevPumpFor(50);
    }
    bool IsReady() const { return view && view->GetScene().GetLayerManager(); }
    // The first unit of the army that stands on a valid cell of the map, or null if there is none.
    CWarButai* FieldUnit(int army)
    {
        for (POSITION pos = battle->Army(army)->GetFieldList().GetHeadPosition(); pos;) {
            CWarButai* u = battle->Army(army)->GetFieldList().GetNext(pos);
            if (battle->map->IsValidCell(u->GetCell()))
                return u;
        }
        return nullptr;
    }

    std::unique_ptr<CorpsBattle> battle;
    CVesk5WarView* view = nullptr;

private:
    CVesk5Doc& m_doc;
    CFrameWnd& m_frame;
    BOOL m_autoDelete;
    SamplePictureManager m_pictures;
    TempDir m_folder;
};

// The colour of a picture's pixel as its palette gives it.
RGBQUAD DevPictureColour(CDIB* picture, int x, int y)
{
    const bool loaded = picture->LoadBits() != 0;
    const BYTE* at = picture->PixelAddress(x, y);
    // The byte is an index into the colour table, so this works for 8-bit pictures. Without a
    // pixel the answer is a nearly black colour that stands for no result.
    const RGBQUAD q = at ? picture->GetInfo()->bmiColors[*at] : RGBQUAD{1, 2, 3, 0};
    if (loaded)
        picture->UnloadBits();
    return q;
}

TEST_F(DevToolDialogs, MenuOpensTheSmallMapOfTheBattleInProgress)
{
    // The standard world must be gone before the battle builds its own. TearDown resets the
    // pointer again, which does nothing on an empty one.
    b.reset();  // the battle brings its own campaign
    DevBattleOnScreen on(*doc, *frame);
    ASSERT_TRUE(on.IsReady());
    CVesk5WarView* view = on.view;
    CWarButai* own = on.FieldUnit(0);
    CWarButai* enemy = on.FieldUnit(1);
    ASSERT_TRUE(own && enemy);
    std::vector<std::string> seen;
    POINT wantScroll = {-1, -1};
    CDevScript script;
    ShowMenuItem(script, 13);
    script.Add(kWarSmallMapItem, [&](HWND d) {
        // The step needs the dialog object and not just its window, so the handle is turned back
        // into it. The cast gives null for a window of another class; the script then notes that
        // and goes on instead of reading a wrong object.
        CWarSmallMapDlg* small = DYNAMIC_DOWNCAST(CWarSmallMapDlg, CWnd::FromHandlePermanent(d));
        if (!small) {
            script.failure += "not the small map; ";
            return true;
        }
        CWarSmallMapCtrl& map = small->GetMap();
        // Opening the window does not fill the map at once. The pixels are read only when both
        // armies' markers exist.
        if (!map.IsAttached() || !map.FindMarker(own) || !map.FindMarker(enemy))
            return false;  // the first update is on its way
        ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // Each side's marker, in its own picture, on the screen.
        for (CWarButai* unit : {own, enemy}) {
            CVisualObject* marker = map.FindMarker(unit);
            const RGBQUAD q = DevPictureColour(marker->GetPicture(), 1, 1);
            // The colour expected comes from the marker's own picture and is compared with the
            // real screen at the same spot, one pixel inside its corner. A marker that exists but
            // is covered or not drawn thus gives "other colour".
            const COLORREF pixel = gameprogram::ScreenPixel(map.m_hWnd, marker->GetX() + 1, marker->GetY() + 1);
            seen.push_back(gameprogram::Near(pixel, q.rgbRed, q.rgbGreen, q.rgbBlue) ? "marker" : "other colour");
        }
        // The green frame of the part of the battlefield in view.
        const RECT frameRect = map.GetFrameRect();
        CObList frames;
        // An empty frame rectangle means no part of the field is marked. Nothing is added to seen
        // then, and the comparison at the end fails for the missing entry.
        if (frameRect.left < frameRect.right && map.GetObjectList()->CollectByFlags(&frames, 1, 1)) {
            CDIB* sprite = static_cast<CVisualObject*>(frames.GetHead())->GetPicture();
            const RGBQUAD green = DevPictureColour(sprite, 0, 2);
            const COLORREF pixel =
                gameprogram::ScreenPixel(map.m_hWnd, frameRect.left, (frameRect.top + frameRect.bottom) / 2);
            // Two things are asked: the frame's picture must be clearly green, by more than 40
            // over its red, and the screen must show that colour at the middle of the frame's left
            // edge.
            seen.push_back(green.rgbGreen > green.rgbRed + 40 && gameprogram::Near(pixel, green.rgbRed, green.rgbGreen,
                                                                                  green.rgbBlue)
                               ? "frame"
                               : "no frame");
        }
        // A click scrolls the battle view so that the point lies in its middle.
        const POINT click = {40, 90};
        const POINT field = map.GetGeometry().ClickToField(click);
        const RECT inView = view->GetScene().GetMapRect();
        POINT limits = {0, 0};
        view->GetScrollLimits(&limits);
        // The clicked point should come to the middle, so half the visible width is taken off, and
        // the result is held between 0 and the scroll limit. With a width of 780 and a limit of
        // 1000, a point at 900 gives 510, while one at 300 gives -90 and so 0.
        wantScroll.x = std::max<LONG>(0, std::min<LONG>(limits.x, field.x - (inView.right - inView.left) / 2));
        wantScroll.y = std::max<LONG>(0, std::min<LONG>(limits.y, field.y - (inView.bottom - inView.top) / 2));
        return ClickAt(script, map.m_hWnd, click.x, click.y);
    });
    script.Add(kWarSmallMapItem, [&](HWND d) {
        const POINT at = view->GetScene().GetScrollPosition();
        // The scroll position is compared with the one worked out before the click. If the view
        // never gets there, the script runs into its time limit and "scrolled" is missing.
        if (at.x != wantScroll.x || at.y != wantScroll.y)
            return false;  // the click is on its way
        seen.push_back("scrolled");
        return Click(script, ::GetDlgItem(d, kCloseButtonId));
    });
    script.Add(kDevMenuList, [&](HWND d) { return Click(script, ::GetDlgItem(d, IDOK)); });
    script.Start();
    CDebugMenuDlg dlg(doc.get(), nullptr);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", script.failure);
    EXPECT_EQ(5u, script.Done());
    EXPECT_EQ((std::vector<std::string>{"marker", "marker", "frame", "scrolled"}), seen);
    // The menu opens a small map dialog of its own, so the view must neither report one as shown
    // nor hold one.
    EXPECT_EQ(0, view->IsSmallMapShown()) << "the view's own small map is left as it was";
    EXPECT_EQ(nullptr, view->GetSmallMapDlg());
}

}  // namespace
