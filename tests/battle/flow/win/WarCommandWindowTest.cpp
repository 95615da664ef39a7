// The player's battle commands under Wine, with real input on the battle
// view: the deployment by clicks on placement cells, a click on a unit that
// opens its command menu, a click on a cell that walks it there, a click on
// the map that ends its action, a command chosen in the two-level menu, and a
// right click that ends the phase. Pictures are read back from the screen.
#include "battle/flow/WarCommandHandlers.h"
#include "battle/flow/WarController.h"
#include "battle/flow/WarPlaceMouseHandler.h"
#include "battle/flow/WarViewLayers.h"
#include "battle/flow/win/Vesk5WarView.h"
#include "battle/flow/win/WarCommandDlg.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarCommandTable.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarState.h"
#include "battle/model/WarStateMachine.h"
#include "framework/DIB.h"
#include "framework/GameDoc.h"
#include "framework/win/VOWindow.h"
#include "platform/win/WinApp.h"
#include "runtime/Random.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/map/MainMapSurface.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/DialogScript.h"
#include "tests/support/GameProgram.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tools/kit/SampleBattlePictures.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The battle view of the test: commands chosen in its menus go to the
// controller as the document would send them.
class CommandTestView : public CVesk5WarView {
public:
    // Commands that arrive before Open has set root are dropped; the view window exists several
    // steps before the issuer does.
    void ForwardBattleCommand(UINT id) override
    {
        if (root)
            root->PostCommand(id);
    }
    // Not owned: points at the fixture's TestIssuer and is set near the end of Open.
    CProcess* root = nullptr;
};

// As the program's sink: the battle shows in the battle view.
class CommandWindowSink : public RecordingSink {
public:
    // The map is attached with the temporary folder as current directory, because Open wrote the
    // sample map pictures there. Without a view there is no scene to hand out, so the result is
    // null.
    CWarBattleView* ShowBattleView() override
    {
        if (!view)
            return nullptr;
        ScopedCurrentDir cwd(*folder);
        view->AttachBattleMap(1);
        return &view->GetScene();
    }
    // Detaches the battle map from the view and reports success even when no view has been set.
    bool ShowMainMap() override
    {
        if (view)
            view->AttachBattleMap(0);
        return true;
    }
    // Both pointers are borrowed from the fixture and stay null until Open fills them in. folder
    // is dereferenced only after view has been found non-null, so Open sets the two together.
    CVesk5WarView* view = nullptr;
    const std::filesystem::path* folder = nullptr;
};

class WarCommandWindowTest : public ::testing::Test {
protected:
    SamplePictureManager pictures;
    TempDir folder;
    CommandWindowSink sink;
    // Declared after sink, so it is destroyed before the sink it was built on.
    std::unique_ptr<ScopedSink> scoped;
    std::unique_ptr<CRandomSeedScope> seed;
    std::unique_ptr<CorpsBattle> t;
    std::vector<std::string> log;
    std::unique_ptr<TestIssuer> root;
    CGameDoc doc;
    HWND parent = nullptr;
    CommandTestView* view = nullptr;

    // Empty on purpose of order: each test calls Open itself with its own map size and formation
    // choice.
    void SetUp() override {}
    // Builds battle, windows and controller in that order. A failed ASSERT in here only leaves
    // this function, so each caller must test HasFatalFailure before going on. A sizeCode of 0
    // builds the battle with 100, any other value with 110; formations gives the first corps'
    // commander the Gyorin formation.
    void Open(int sizeCode, bool formations)
    {
        ASSERT_TRUE(pictures.IsReady());
        std::string error;
        ASSERT_TRUE(vkkit::WriteSampleWarMapPictures(folder.Root().string(), error)) << error;
        scoped.reset(new ScopedSink(sink));
        // A fixed seed keeps the random draws the same from run to run, so the clicks below meet
        // the same battle each time.
        seed.reset(new CRandomSeedScope(31));
        t.reset(new CorpsBattle(sizeCode ? 110 : 100, sizeCode, false));
        t->clans[0]->SetPlayer();
        CGundanUnitHandle a = t->Corps(0, 4, 10, 5, 600);
        if (formations)
            a->GetCommander()->SetFormationGyorin();
        CGundanUnitHandle b = t->Corps(1, 3, 11, 6, 300);
        ASSERT_TRUE(t->SetUpBattle(a, b, false));
        t->SortieAll();
        ASSERT_TRUE(CVOWindow::RegisterViewClass());
        // The document is a member of the fixture, so it must not delete itself when TearDown
        // removes its last view.
        doc.m_bAutoDelete = FALSE;
        // Both windows must be really visible, since the tests send real mouse input and read
        // pixels from the screen. The popup has no frame, so the child view fills it exactly.
        parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                   ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, parent);
        view = new CommandTestView;
        ASSERT_TRUE(view->CreateEx(0, CVOWindow::GetViewClassName(), "battle", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600,
                                   parent, reinterpret_cast<HMENU>(0xE900)));
        doc.AddView(view);
        view->OnInitialUpdate();
        // The sink must know the view before the controller is pushed, otherwise ShowBattleView
        // would have no scene to return.
        sink.view = view;
        sink.folder = &folder.Root();
        root.reset(new TestIssuer(log));
        view->root = root.get();
        // Pushed last, when battle, view, sink and issuer are all in place for it to use. From
        // here on the battle advances through root->Run in PumpUntil.
        root->Push(new CWarController(root.get()));
    }
    // Takes things down from the user to the used: the issuer with its controller goes first,
    // while view and battle still exist, then the map is detached, the view leaves the document,
    // the windows close, and the battle goes last.
    void TearDown() override
    {
        if (!view)
            return;
        root.reset();
        if (view && view->m_hWnd) {
            view->AttachBattleMap(0);
            doc.RemoveView(view);
            view->DestroyWindow();
        }
        if (parent)
            ::DestroyWindow(parent);
        t.reset();
    }
    // Messages, one step of the battle and one tick of the view, for a while or until done.
    bool PumpUntil(std::function<bool()> done, DWORD ms)
    {
        const DWORD start = ::GetTickCount();
        do {
            MSG msg;
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
            {
                // The battle may load pictures during a step, and they lie in the temporary
                // folder.
                ScopedCurrentDir cwd(folder.Root());
                root->Run();
            }
            view->OnIdle(0);
            // Tested after messages, battle step and view tick, so the condition sees the outcome
            // of a whole round.
            if (done && done())
                return true;
            ::Sleep(5);
        } while (::GetTickCount() - start < ms);
        return done ? done() : true;
    }
    CWarViewScene& Scene() { return view->GetScene(); }
    // Turns a point of the whole map picture into one of the window by taking off the scroll
    // position: (500, 300) with the view scrolled by (200, 100) becomes (300, 200). The result
    // holds only until the view scrolls again.
    CPoint ClientOf(CPoint background)
    {
        const POINT s = Scene().GetScrollPosition();
        return CPoint(background.x - s.x, background.y - s.y);
    }
    // Aims at a point (48, 24) into the cell's picture rather than its corner. Clickable checks
    // that the scene maps this point back to the same cell.
    CPoint CellPoint(CPoint cell)
    {
        return ClientOf(Scene().GetLayerManager()->GetCellPixel(cell.x, cell.y, false) + CPoint(48, 24));
    }
    // Aims into the unit's picture, offset from its anchor. It follows the unit's current cell, so
    // it must be asked again after a walk.
    CPoint UnitPoint(const CWarButai* unit)
    {
        return ClientOf(Scene().GetLayerManager()->GetButaiAnchor(unit->GetCell()) + CPoint(32, 40));
    }
    // A cell counts only if no unit stands on it and the scene's own hit test finds that very cell
    // under the point to be clicked.
    bool Clickable(CPoint cell)
    {
        return !t->manager->IsAnyButaiAt(cell) && Scene().GetCellAtClient(CellPoint(cell)) == cell;
    }
    // Returns an empty string on success, otherwise the reason, which ASSERT_EQ then prints.
    std::string Click(CPoint client) { return gameprogram::ClickInside(view->m_hWnd, client.x, client.y); }
    // True only when the controller is the innermost process, its state is the command state, no
    // other state is queued and the scene accepts commands. The queue test keeps a test from
    // acting in a state that is about to be replaced.
    bool InPlayersCommand()
    {
        CWarController* controller = dynamic_cast<CWarController*>(root->GetInnermost());
        const CWarState* current =
            controller && controller->GetStateMachine() ? controller->GetStateMachine()->GetCurrent() : nullptr;
        return current && current->GetStateKind() == kWarStateCommand && !t->manager->HasQueuedState()
               && Scene().IsCommandMainActive();
    }
    // Looks the button up afresh on each call, because the menu closes and opens again during a
    // test. It gives null while no menu is open, so waits test for that first.
    HWND MenuButton(int id)
    {
        CWarCommandDlg* menu = view->GetCommandMenu(0);
        return menu && menu->m_hWnd ? ::GetDlgItem(menu->m_hWnd, id) : nullptr;
    }
};

}  // namespace

TEST_F(WarCommandWindowTest, ThePlayerDeploysMovesAUnitCommandsThroughTheMenuAndEndsHisPhase)
{
    Open(0, false);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(PumpUntil([&] { return Scene().GetLayerManager() && dynamic_cast<CWarPlaceMouseHandler*>(Scene().GetHandlerStack().GetTop()); }, 5000))
        << "the deployment waits for the player's clicks";
    // Only cells whose deploy facing equals this one are offered to the player's side.
    const int facing = t->manager->GetPlacementFacing();
    int clicks = 0;
    // The handler is checked again for each cell: once the last unit is placed the placement
    // handler is gone, and the remaining cells are skipped without a click.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (dynamic_cast<CWarPlaceMouseHandler*>(Scene().GetHandlerStack().GetTop())
                && t->map->GetDeployFacing(x, y) == facing && Clickable(CPoint(x, y))) {
                ASSERT_EQ("", Click(CellPoint(CPoint(x, y))));
                // Lets the click take effect before the next cell is judged, so that the unit just
                // placed counts as standing there.
                PumpUntil(nullptr, 150);
                ++clicks;
            }
    EXPECT_EQ(4, clicks) << "one click for each of the four units";
    ASSERT_TRUE(PumpUntil([&] { return InPlayersCommand(); }, 10000)) << "the player's phase begins";

    // A click on the first acting unit opens its menu and asks for its destination.
    CWarButai* unit = t->manager->GetActingList().GetHead();
    // Cell, point and colour are noted before the click; after the walk they serve to show that
    // the picture changed.
    const CPoint start = unit->GetCell();
    const CPoint at = UnitPoint(unit);
    const COLORREF before = gameprogram::ScreenPixel(view->m_hWnd, at.x, at.y);
    ASSERT_EQ("", Click(at));
    ASSERT_TRUE(PumpUntil([&] { return MenuButton(4500) && ::IsWindowVisible(MenuButton(4500)); }, 2000))
        << "the command menu opens";
    EXPECT_EQ(unit, t->manager->GetSelectedButai());
    // The menu's buttons as the table says: seven groups, their headers enabled by the unit's rules.
    const CWarCommandMenu menu = GetWarMainCommandMenu();
    // The loop covers the whole first row, so it also proves that the buttons past the seventh
    // stay hidden.
    for (int i = 0; i < CWarCommandDlg::Buttons; ++i) {
        HWND b = MenuButton(CWarCommandDlg::GetFirstRowId(i));
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(i < 7, ::IsWindowVisible(b) != 0) << i;
        if (i < 7) {
            EXPECT_EQ(menu.GetItem(i, 0)->enabled != 0, ::IsWindowEnabled(b) != 0) << i;
        }
    }
    EXPECT_EQ("", gameprogram::WhyNotClickable(MenuButton(4505))) << "the cancel group is shown and usable";

    // Takes the first free, reachable cell in row order; a negative x means none has been found
    // yet and stops both loops when it changes.
    CPoint target(-1, -1);
    for (int y = 0; y < 7 && target.x < 0; ++y)
        for (int x = 0; x < 7 && target.x < 0; ++x)
            if (CPoint(x, y) != start && t->map->IsInReach(x, y) && Clickable(CPoint(x, y)))
                target = CPoint(x, y);
    ASSERT_GE(target.x, 0);
    ASSERT_EQ("", Click(CellPoint(target)));
    // The attack-point handler alone is not enough: the walk must also have finished before cell
    // and pixels are compared.
    ASSERT_TRUE(PumpUntil([&] {
        return dynamic_cast<CWarAttackPointMouseHandler*>(Scene().GetHandlerStack().GetTop()) && !unit->IsAnimating();
    }, 10000)) << "the unit walks and arrives";
    EXPECT_EQ(target, unit->GetCell());
    EXPECT_EQ(nullptr, view->GetCommandMenu(0)) << "the menu closed as it set out";
    ASSERT_NE(nullptr, view->GetPrompt()) << "the prompt says what to click";
    EXPECT_TRUE(::IsWindowVisible(view->GetPrompt()->m_hWnd));
    PumpUntil(nullptr, 200);
    const CPoint arrived = UnitPoint(unit);
    // Fails only if both the old and the new spot still show the unit's former colour. The new
    // spot may well match, as the same unit now stands there, but then the old one must have
    // changed.
    EXPECT_FALSE(gameprogram::Near(gameprogram::ScreenPixel(view->m_hWnd, arrived.x, arrived.y), GetRValue(before),
                                   GetGValue(before), GetBValue(before)) &&
                 gameprogram::Near(gameprogram::ScreenPixel(view->m_hWnd, at.x, at.y), GetRValue(before),
                                   GetGValue(before), GetBValue(before)))
        << "the unit is drawn where it arrived";

    // A click where nobody stands ends its action there.
    CPoint away(-1, -1);
    // Searches from the opposite corner for a free cell other than the unit's own, to be clicked
    // now and right-clicked at the end.
    for (int y = 6; y >= 0 && away.x < 0; --y)
        for (int x = 6; x >= 0 && away.x < 0; --x)
            if (CPoint(x, y) != target && Clickable(CPoint(x, y)))
                away = CPoint(x, y);
    ASSERT_GE(away.x, 0);
    ASSERT_EQ("", Click(CellPoint(away)));
    ASSERT_TRUE(PumpUntil([&] { return InPlayersCommand(); }, 3000));
    EXPECT_TRUE(unit->HasActed());
    EXPECT_EQ(nullptr, view->GetPrompt()) << "the prompt went with its mode";

    // The next unit re-arms or builds through the menu's second row: a group header opens its commands.
    CWarButai* second = nullptr;
    // The first unit is passed over because it has acted; the search stops at the first one left
    // that takes the user's commands.
    for (POSITION pos = t->manager->GetActingList().GetHeadPosition(); pos && !second;) {
        CWarButai* u = t->manager->GetActingList().GetNext(pos);
        if (!u->HasActed() && u->IsUserCommandable())
            second = u;
    }
    ASSERT_NE(nullptr, second);
    ASSERT_EQ("", Click(UnitPoint(second)));
    ASSERT_TRUE(PumpUntil([&] { return MenuButton(4500) && ::IsWindowVisible(MenuButton(4500)); }, 2000));
    int group = -1;
    // Group 3 is preferred and group 2 taken only if the header of 3 is disabled.
    for (int g : {3, 2})
        if (group < 0 && menu.GetItem(g, 0)->enabled)
            group = g;
    ASSERT_GE(group, 0) << "the unit may re-arm or build";
    EXPECT_EQ("", gameprogram::WhyNotClickable(MenuButton(4505)));
    ASSERT_EQ("", gameprogram::ClickControl(MenuButton(CWarCommandDlg::GetFirstRowId(group))));
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(MenuButton(4510)); }, 2000)) << "its commands open";
    CWarCommandDlg* dlg = view->GetCommandMenu(0);
    EXPECT_EQ(group, dlg->GetExpandedGroup());
    // Item 0 of a group is its header, so commands count from 1, while their buttons count from
    // 4510. The first enabled command k therefore sits on button 4510 + k - 1: k = 1 gives 4510, k
    // = 3 gives 4512.
    int k = 1;
    while (k <= menu.GetCommandCount(group) && !menu.GetItem(group, k)->enabled)
        ++k;
    ASSERT_LE(k, menu.GetCommandCount(group));
    for (int j = 0; j < menu.GetCommandCount(group); ++j)
        EXPECT_EQ(menu.GetItem(group, j + 1)->enabled != 0, ::IsWindowEnabled(MenuButton(4510 + j)) != 0) << j;
    // The button just after the group's last command must be hidden.
    EXPECT_FALSE(::IsWindowVisible(MenuButton(4510 + menu.GetCommandCount(group))));
    RECT r, b;
    ::GetWindowRect(dlg->m_hWnd, &r);
    ::GetWindowRect(MenuButton(4510), &b);
    EXPECT_EQ(b.bottom, r.bottom) << "the window grew to the second row";
    ASSERT_EQ("", gameprogram::ClickControl(MenuButton(4510 + k - 1)));
    ASSERT_TRUE(PumpUntil([&] { return second->HasActed() && InPlayersCommand(); }, 5000))
        << "the command took the unit's action";
    EXPECT_EQ(nullptr, view->GetCommandMenu(0)) << "and closed the menu";

    // The right click on the map ends the phase once the player agrees.
    sink.answers = {1};
    // The right click is sent in screen coordinates, so the cell's window point is converted
    // first.
    POINT screen = {CellPoint(away).x, CellPoint(away).y};
    ::ClientToScreen(view->m_hWnd, &screen);
    gameprogram::RightClickScreen(screen);
    ASSERT_TRUE(PumpUntil([&] { return !InPlayersCommand(); }, 3000));
    // Exactly one question was put to the player, the one answered above.
    EXPECT_EQ(1u, sink.messages.size());
}

TEST_F(WarCommandWindowTest, TheCommanderChangesHisFormationAndFacingInTheFormationDialog)
{
    Open(1, true);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(PumpUntil([&] { return Scene().GetLayerManager() && dynamic_cast<CWarPlaceMouseHandler*>(Scene().GetHandlerStack().GetTop()); }, 5000));
    const int side = t->map->GetSize().cx;
    const int facing = t->manager->GetPlacementFacing();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // These tests come before scrolling, so the view moves only for cells that could take
            // a unit.
            if (!dynamic_cast<CWarPlaceMouseHandler*>(Scene().GetHandlerStack().GetTop())
                || t->map->GetDeployFacing(x, y) != facing || t->manager->IsAnyButaiAt(CPoint(x, y)))
                continue;
            // The cell may lie outside the window, so it is scrolled into view before Clickable
            // and the click work out its point.
            Scene().CenterOnCell(CPoint(x, y));
            PumpUntil(nullptr, 50);
            if (!Clickable(CPoint(x, y)))
                continue;
            ASSERT_EQ("", Click(CellPoint(CPoint(x, y))));
            PumpUntil(nullptr, 150);
        }
    ASSERT_TRUE(PumpUntil([&] { return InPlayersCommand(); }, 10000)) << "the player's phase begins";
    CWarButai* commander = t->Army(0)->FindShushou();
    ASSERT_NE(nullptr, commander);
    CWarJinkeiButai* leader = dynamic_cast<CWarJinkeiButai*>(commander->GetJinkeiButai());
    ASSERT_NE(nullptr, leader);
    // Messenger count and facing are noted now, as the final checks compare against them.
    const int horses = commander->GetHayaumaCount();
    const int oldFacing = leader->GetJinkeiDirection();
    Scene().CenterOnCell(commander->GetCell());
    PumpUntil(nullptr, 100);
    ASSERT_EQ("", Click(UnitPoint(commander)));
    ASSERT_TRUE(PumpUntil([&] { return MenuButton(4509) && ::IsWindowVisible(MenuButton(4509)); }, 2000));
    ASSERT_TRUE(::IsWindowEnabled(MenuButton(4509))) << "the messengers' group";
    ASSERT_EQ("", gameprogram::ClickControl(MenuButton(4509)));
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(MenuButton(4510)); }, 2000));
    // The dialog runs modally: the script plays it.
    int kindShown = -1;
    COLORREF range = CLR_INVALID;
    // The steps run while the modal dialog is up, so the script has to be filled and started
    // before the click that opens it. Each step reads what the previous click left behind and then
    // makes its own.
    CDialogScript script(4432);
    std::string why;
    script.Add([&](HWND dlg) {
        // Gathers the button's state and the dialog's position for the failure messages below.
        why = gameprogram::WhyNotClickable(::GetDlgItem(dlg, 4449));
        RECT r;
        ::GetWindowRect(dlg, &r);
        why += " dialog " + std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
        return ScriptClick(::GetDlgItem(dlg, 4449));
    });
    script.Add([&](HWND dlg) {
        // Read one step after the click on 4449, so it shows the selection that click produced.
        kindShown = static_cast<int>(::SendDlgItemMessageA(dlg, 4432, CB_GETCURSEL, 0, 0));
        return ScriptClick(::GetDlgItem(dlg, 4431));
    });
    script.Add([&](HWND dlg) {
        HWND picture = ::GetDlgItem(dlg, 4450);
        RECT r;
        ::GetClientRect(picture, &r);
        // Stays CLR_INVALID if this step never runs, which the check below would report.
        range = gameprogram::ScreenPixel(picture, r.right / 2, r.bottom / 2);
        return ScriptClick(::GetDlgItem(dlg, IDOK));
    });
    script.Start();
    ASSERT_EQ("", gameprogram::ClickControl(MenuButton(4510))) << "change the formation";
    // Waits for all three steps as well as for the return to the command state, so the results are
    // read only after the dialog has done its work.
    ASSERT_TRUE(PumpUntil([&] { return script.Done() == 3 && InPlayersCommand(); }, 15000)) << why;
    EXPECT_EQ(1, kindShown) << "the next kind the commander knows; " << why;
    EXPECT_NE(CLR_INVALID, range) << "the command range was drawn";
    // The list position and the kind are numbered differently: entry 1 of the list stands for kind
    // 2 here.
    EXPECT_EQ(2, leader->GetJinkeiKind()) << "the commander takes it";
    // The mask wraps the four facings: from 3 the next is 4 & 3 = 0.
    EXPECT_EQ((oldFacing + 1) & 3, leader->GetJinkeiDirection()) << "turned once clockwise";
    EXPECT_EQ(horses - 1, commander->GetHayaumaCount()) << "a messenger was spent";
}
