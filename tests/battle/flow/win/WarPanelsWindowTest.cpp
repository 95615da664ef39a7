// The battle view in the game's main frame, on battles over the kit's sample
// battle maps: the bar's buttons and the battle menu used as a player uses
// them, the bar's texts for the cell under the pointer, the information
// windows, the small map and the unit list, read back from the screen.
#include "battle/flow/win/Vesk5WarView.h"

#include "battle/flow/WarEffectAnims.h"
#include "battle/flow/WarCommandHandlers.h"
#include "battle/flow/WarPanels.h"
#include "battle/flow/WarViewMarkers.h"
#include "battle/model/WarAttackPattern.h"
#include "battle/flow/WarViewLayers.h"
#include "battle/flow/win/WarButaiListDlg.h"
#include "battle/flow/win/WarInfoBar.h"
#include "battle/model/WarButaiChain.h"
#include "battle/model/WarGate.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarState.h"
#include "dialogs/win/BushouInfoDlg.h"
#include "framework/DIB.h"
#include "framework/GameApp.h"
#include "framework/GameDoc.h"
#include "framework/win/VOWindow.h"
#include "shell/win/MainFrame.h"
#include "tests/battle/flow/win/WarWindowSupport.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/map/MainMapSurface.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/DialogScript.h"
#include "tests/support/GameProgram.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/TestMessages.h"
#include "tools/kit/SampleBattlePictures.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Returns a window's or control's caption. The buffer starts empty and holds 255 characters at
// most, so a control without text, or a call that fails, gives "".
std::string TextOf(HWND w)
{
    char text[256] = "";
    ::GetWindowTextA(w, text, sizeof text);
    return text;
}

// The pointer moved to a client point of a window, as the system's input.
void MovePointer(HWND window, CPoint client)
{
    // SendInput takes absolute positions on a scale from 0 to 65535 across the primary screen, so
    // the client point becomes a screen point first and is then scaled. Dividing by the size less
    // one puts the last pixel at 65535: on a screen 1920 wide, x = 960 gives 960 * 65535 / 1919 =
    // 32784.
    POINT at = {client.x, client.y};
    ::ClientToScreen(window, &at);
    const int sw = ::GetSystemMetrics(SM_CXSCREEN) - 1, sh = ::GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = at.x * 65535 / sw;
    in.mi.dy = at.y * 65535 / sh;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof in);
    // The move arrives as a message, so the queue must run before the caller looks at what the
    // window did with it.
    PumpFor(150);
}

// Holds one battle shown in a real main frame. A test calls Open first; the helpers below it
// dereference the frame, the view and the battle that Open builds. The frame and the view are
// plain pointers because their windows delete them, while the battle and the document belong to
// the fixture and must outlive those windows.
class WarPanelsWindowTest : public ::testing::Test {
protected:
    SamplePictureManager pictures;
    TempDir folder;
    std::unique_ptr<CorpsBattle> t;
    CGameDoc doc;
    CMainFrame* frame = nullptr;
    CWnd* previousMain = nullptr;
    CVesk5WarView* view = nullptr;
    RecordingSink sink;
    // The watch test reads this message back from the sink as the text "6062".
    ScopedTestMessages messages{{6062}};
    // Set only when Open registered the frame's window class, so that TearDown takes back no more
    // than was done.
    bool registered = false;

    // Builds the battle, the frame and the view in the order they depend on each other, then
    // places the units. A failed ASSERT leaves Open at that point; TearDown therefore tests the
    // view, the frame and the application before it uses them.
    void Open(int mapNumber, int sizeCode, bool castle)
    {
        StartBattleTestApp();
        ASSERT_TRUE(pictures.IsReady());
        std::string error;
        ASSERT_TRUE(vkkit::WriteSampleWarMapPictures(folder.Root().string(), error)) << error;
        t.reset(new CorpsBattle(mapNumber, sizeCode, castle));
        ASSERT_NE(nullptr, t->map);
        // Each general with his own number of soldiers, so that the list sorts them.
        int soldiers = 350;
        // The step is 137 * (side + 1) % 400, worked from left to right: 137 for side 0 and 274
        // for side 1. From 350, three generals a side get 487, 624 and 761, then 1035, 1309 and
        // 1583. The counter is shared by both calls, so no two numbers are equal.
        auto corps = [&](int side) {
            return t->FormCorps(side, 3, [&]() { return t->General(side, soldiers += 137 * (side + 1) % 400); });
        };
        const CGundanUnitHandle first = corps(0), second = corps(1);
        ASSERT_TRUE(t->SetUpBattle(first, second, castle));
        t->SortieAll();
        SetUiSink(&sink);
        ASSERT_TRUE(CVOWindow::RegisterViewClass());
        // The document is a member of the fixture. With the MFC default it would delete itself
        // when TearDown removes its last view.
        doc.m_bAutoDelete = FALSE;
        // The cast gives null when the running application is of another class, and the
        // registration is then left out.
        if (CGameApp* app = DYNAMIC_DOWNCAST(CGameApp, AfxGetApp()))
            registered = app->RegisterMainWindowClass() != 0;
        RegisterWarInfoBar();
        frame = new CMainFrame;
        // Kept for TearDown, because the application's main window pointer must not go on naming a
        // frame that has been destroyed.
        previousMain = AfxGetApp()->m_pMainWnd;
        AfxGetApp()->m_pMainWnd = frame;
        if (!frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 820, 700)))
            frame = nullptr;  // a frame that fails frees itself
        ASSERT_NE(nullptr, frame);
        view = new CVesk5WarView;
        // The pane id makes this child the frame's main pane: RecalcLayout below gives it the room
        // the bars leave, so 800 by 560 is only its first size.
        ASSERT_TRUE(view->CreateEx(0, CVOWindow::GetViewClassName(), "battle", WS_CHILD | WS_VISIBLE, 0, 0, 800, 560,
                                   frame->m_hWnd, reinterpret_cast<HMENU>(AFX_IDW_PANE_FIRST)));
        // No document template creates this view, so the test itself makes the calls the framework
        // would make: join the document, run the first update, become the active view.
        doc.AddView(view);
        view->OnInitialUpdate();
        frame->SetActiveView(view, FALSE);
        frame->ShowBarsFor(RUNTIME_CLASS(CVesk5WarView), TRUE);
        frame->ShowWindow(SW_SHOWNORMAL);
        frame->RecalcLayout();
        t->manager->Start(0, nullptr, &view->GetScene());
        {
            // The sample pictures were written to this folder, so it is the current directory
            // while the map is attached. The inner block ends the change straight afterwards.
            ScopedCurrentDir cwd(folder.Root());
            view->AttachBattleMap(1);
        }
        // Manager() dereferences this pointer without a test of its own.
        ASSERT_NE(nullptr, view->GetScene().GetLayerManager());
        // Both armies' field units on free cells, army 0 from the top, army 1 from the bottom.
        const int n = t->map->GetSize().cx;
        for (int side = 0; side < 2; ++side) {
            int i = side == 0 ? 0 : n * n - 1;
            for (POSITION pos = t->Army(side)->GetFieldList().GetHeadPosition(); pos;) {
                CWarButai* u = t->Army(side)->GetFieldList().GetNext(pos);
                // Stops at the first cell that has land, no unit and no gate in any of the four
                // directions. The number is not moved on after a unit is placed; the next search
                // starts on the same cell and passes it because it is now taken.
                for (; i >= 0 && i < n * n; i += side == 0 ? 1 : -1) {
                    const CPoint cell(i % n, i / n);
                    if (t->map->GetLand(cell.x, cell.y) && !t->manager->GetButaiAt(cell) &&
                        !t->map->GetGateList().FindAt(cell, 0) && !t->map->GetGateList().FindAt(cell, 1) &&
                        !t->map->GetGateList().FindAt(cell, 2) && !t->map->GetGateList().FindAt(cell, 3))
                        break;
                }
                u->Place(t->Army(side), i % n, i / n);
                // The scene gets the unit's map object only after Place, since the object has to
                // stand on the unit's new cell.
                view->GetScene().SetButaiMapObject(u);
            }
        }
        // Army 0 is the player's side in these tests. The bar is refreshed after this, so that its
        // texts describe the finished set-up.
        t->manager->SetActiveGundan(t->Army(0));
        Bar().Refresh();
        Show();
    }
    void TearDown() override
    {
        // The map is detached while the view, the scene and the units still exist, and the view
        // leaves the document before its window is destroyed.
        if (view && view->m_hWnd) {
            view->AttachBattleMap(0);
            doc.RemoveView(view);
        }
        if (frame) {
            // The frame must not keep an active view that is about to go with it.
            frame->SetActiveView(nullptr, FALSE);
            if (frame->m_hWnd)
                frame->DestroyWindow();  // the view and the frame delete themselves
        }
        if (AfxGetApp())
            AfxGetApp()->m_pMainWnd = previousMain;
        // Windows refuses to unregister a class that still has windows, so this waits until the
        // frame is destroyed.
        if (registered)
            ::UnregisterClassA("DROA_VESK5WINDOW", ::GetModuleHandleA(nullptr));
        SetUiSink(nullptr);
        // The battle goes after the windows, because the scene and the information windows work
        // with its units.
        t.reset();
        PumpFor(50);
    }
    void Show()
    {
        ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // The redraw has painted by the time it returns; the wait lets remaining messages run
        // before pixels are read from the screen.
        PumpFor(150);
    }
    // Relies on the frame's battle bar being a CWarInfoBar; the cast is not tested for null.
    CWarInfoBar& Bar() { return *dynamic_cast<CWarInfoBar*>(frame->GetBattleBar()); }
    HWND BarItem(int id) { return ::GetDlgItem(Bar().m_hWnd, id); }
    // The idle update of the bar's buttons, as the program's idle pass sends it.
    void UpdateButtons()
    {
        ::SendMessageA(Bar().m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        PumpFor(50);
    }
    // Uses a button of the bar with the mouse. The result is empty when the click was made,
    // otherwise it says why the button could not be clicked, so tests compare it with "".
    std::string Click(int id)
    {
        // Apart from the last click by more than the double-click time.
        PumpFor(::GetDoubleClickTime() + 50);
        // A button's enabled state changes only with the idle update, and a disabled button
        // refuses the click, so the state is brought up to date first.
        UpdateButtons();
        const std::string why = gameprogram::ClickControl(BarItem(id));
        PumpFor(250);
        return why;
    }
    CWarMapViewManager& Manager() { return *view->GetScene().GetLayerManager(); }
    CPoint ClientOfCell(CPoint cell)
    {
        // GetCellPixel gives the corner of the cell's box on the whole field. Adding (48, 24)
        // reaches the middle of the diamond, and taking off the scroll position gives a client
        // point: a box at (600, 300) with the scroll at (200, 100) gives (448, 224).
        const POINT s = view->GetScene().GetScrollPosition();
        const CPoint p = Manager().GetCellPixel(cell.x, cell.y, false) + CPoint(48, 24);
        return CPoint(p.x - s.x, p.y - s.y);
    }
    // The pointer over a cell, the view first scrolled to it.
    void PointAt(CPoint cell)
    {
        // The scrolling comes first because ClientOfCell depends on the scroll position; a point
        // worked out earlier would lie over another cell.
        view->GetScene().CenterOnCell(cell);
        Show();
        MovePointer(view->m_hWnd, ClientOfCell(cell));
        // The scene's own way back from point to cell must agree, otherwise the checks that follow
        // would be about a different cell.
        ASSERT_EQ(cell, view->GetScene().GetCellAtClient(ClientOfCell(cell)));
    }
    // Gives the army's first field unit that stands on a valid cell, or null. Repeated calls give
    // the same unit as long as it stays on the field, and tests rely on that.
    CWarButai* FieldUnit(int army)
    {
        for (POSITION pos = t->Army(army)->GetFieldList().GetHeadPosition(); pos;) {
            CWarButai* u = t->Army(army)->GetFieldList().GetNext(pos);
            if (t->map->IsValidCell(u->GetCell()))
                return u;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(WarPanelsWindowTest, TheBarShowsTheArmiesAndTheGateOrWorkUnderThePointer)
{
    // The battle is a castle one because the test needs a gate to point at.
    Open(12, 1, true);
    ASSERT_TRUE(::IsWindowVisible(Bar().m_hWnd)) << "the battle's bar shows with the battle view";
    RECT bar, client;
    ::GetWindowRect(Bar().m_hWnd, &bar);
    ::GetClientRect(frame->m_hWnd, &client);
    // The bar's rectangle is in screen coordinates and the client rectangle is not, so the lower
    // edge is converted before the two are compared.
    POINT bottom = {0, client.bottom};
    ::ClientToScreen(frame->m_hWnd, &bottom);
    EXPECT_EQ(bottom.y, bar.bottom) << "along the bottom of the main window";
    EXPECT_EQ(std::string(t->clans[0]->GetClanName()), TextOf(BarItem(kWarBarName0)));
    EXPECT_EQ(std::string(t->clans[1]->GetClanName()), TextOf(BarItem(kWarBarName1)));
    char text[16];
    // The number is padded to five places, so 950 reads as two spaces and then "950". TextOf keeps
    // the spaces, and the comparison needs them.
    std::snprintf(text, sizeof text, "%5d", t->Army(1)->GetStrength(5));
    EXPECT_EQ(text, TextOf(BarItem(kWarBarStrength1)));
    EXPECT_EQ(WarBarWeatherPicture(t->manager->GetWeather()), Bar().GetWeatherPicture());
    // Every button shows its picture.
    for (int id : {33052, 33051, 33054, 33021, 33903, 33022, 33041})
        EXPECT_EQ("", gameprogram::WhyNotClickable(BarItem(id))) << id;

    // The cell a gate stands on (it is drawn there, over the edge to its neighbour).
    CPoint gateCell(-1, -1);
    int side = -1;
    // Takes the first gate whose cell has no unit on it. The direction doubles as the sign that
    // one was found: it stays -1 until then, and that also ends the loop.
    for (int i = 0; i < t->map->GetGateList().GetCount() && side < 0; ++i) {
        const CWarGate* gate = t->map->GetGateList().GetAt(i);
        if (!t->manager->GetButaiAt(gate->GetCell()))
            gateCell = gate->GetCell(), side = gate->GetDirection();
    }
    ASSERT_GE(side, 0);
    PointAt(gateCell);
    const std::string works = TextOf(BarItem(4551));
    // Only the part "門(" is looked for, as the rest of the text depends on the gate.
    EXPECT_NE(std::string::npos, works.find("門(")) << works;
    EXPECT_EQ("高度", TextOf(BarItem(4549)));
    EXPECT_EQ(std::to_string(t->map->GetHeightChecked(gateCell.x, gateCell.y)), TextOf(BarItem(4550)));

    // A fence built on an open cell.
    CPoint open(-1, -1);
    // Searches row by row for a cell with terrain 0 and no unit; once open.x is set, both loops
    // stop.
    for (int y = 0; y < 13 && open.x < 0; ++y)
        for (int x = 0; x < 13 && open.x < 0; ++x)
            if (t->map->GetTerrain(x, y) == 0 && !t->manager->GetButaiAt(CPoint(x, y)))
                open = CPoint(x, y);
    ASSERT_GE(open.x, 0);
    t->map->GetStructureList().OrderFence(open, 1);
    view->GetScene().RedrawVisible();
    // The pointer comes from the gate's cell, so entering this one makes the bar write its texts
    // anew.
    PointAt(open);
    EXPECT_EQ("柵欄", TextOf(BarItem(4546)));
    // The expected text ends in a space: a durability of 300 would read "柵欄 300 ".
    EXPECT_EQ("柵欄 " + std::to_string(t->map->GetStructureList().FindAt(open)->GetDurability()) + " ",
              TextOf(BarItem(4551)));
}

TEST_F(WarPanelsWindowTest, TheInformationWindowsOpenCloseAndFollowThePointer)
{
    Open(110, 1, false);
    // The unit information window, toggled by its button.
    EXPECT_EQ("", Click(33021));
    CWarButaiInfoDlg* info = view->GetButaiInfoDlg();
    ASSERT_NE(nullptr, info);
    ASSERT_TRUE(info->m_hWnd && ::IsWindowVisible(info->m_hWnd));
    EXPECT_EQ(1, view->IsButaiInfoShown());
    CWarButai* unit = FieldUnit(1);
    ASSERT_NE(nullptr, unit);
    PointAt(unit->GetCell());
    EXPECT_EQ(std::string(unit->GetFullName()), TextOf(::GetDlgItem(info->m_hWnd, 1405)));
    EXPECT_EQ(std::to_string(unit->GetTroops()), TextOf(::GetDlgItem(info->m_hWnd, 1412)));
    // The count is taken while the unit is shown and compared after the pointer has left its cell
    // and come back.
    const int loads = info->GetPortraitLoads();
    // An empty cell: the unit stays shown (nothing pinned).
    CPoint empty(-1, -1);
    for (int y = 0; y < 13 && empty.x < 0; ++y)
        for (int x = 0; x < 13 && empty.x < 0; ++x)
            if (!t->manager->GetButaiAt(CPoint(x, y)))
                empty = CPoint(x, y);
    PointAt(empty);
    EXPECT_EQ(std::string(unit->GetFullName()), TextOf(::GetDlgItem(info->m_hWnd, 1405)));
    PointAt(unit->GetCell());
    EXPECT_EQ(loads, info->GetPortraitLoads()) << "the same unit again: the portrait is not reloaded";
    // A unit arriving on the cell under the resting pointer is shown at the
    // pointer's next move within that cell.
    PointAt(empty);
    CWarButai* arriving = FieldUnit(0);
    ASSERT_NE(nullptr, arriving);
    // The window tells them apart by their soldiers (the kit's generals share a name).
    if (arriving->GetTroops() == unit->GetTroops())
        arriving->LoseTroops(1);
    // Remembered because the unit is put back below; the later searches for a field unit and the
    // cell used as empty both depend on it.
    const CPoint home = arriving->GetCell();
    // Only the unit's cell changes here. The pointer has not moved, so the window has had no
    // reason yet to show the new unit.
    arriving->SetCell(empty.x, empty.y);
    // Two pixels are enough to cause a mouse move, and the check after it makes sure that the
    // point is still in the same cell.
    MovePointer(view->m_hWnd, ClientOfCell(empty) + CPoint(2, 0));
    ASSERT_EQ(empty, view->GetScene().GetCellAtClient(ClientOfCell(empty) + CPoint(2, 0)));
    EXPECT_EQ(std::to_string(arriving->GetTroops()), TextOf(::GetDlgItem(info->m_hWnd, 1412)));
    arriving->SetCell(home.x, home.y);
    PointAt(unit->GetCell());
    EXPECT_EQ(std::to_string(unit->GetTroops()), TextOf(::GetDlgItem(info->m_hWnd, 1412)));
    // Its general's button opens the general's own window.
    EXPECT_EQ("", gameprogram::ClickControl(::GetDlgItem(info->m_hWnd, kWarButaiInfoBushouButton)));
    PumpFor(300);
    // The general's window belongs to the view, which is why it is found and closed through the
    // view and not through the unit window.
    ASSERT_NE(nullptr, view->GetBushouInfoDlg());
    EXPECT_TRUE(view->GetBushouInfoDlg()->m_hWnd && ::IsWindowVisible(view->GetBushouInfoDlg()->m_hWnd));
    view->CloseBushouInfo();
    PumpFor(100);
    EXPECT_EQ("", Click(33021));
    // Only the window is gone. The dialog object stays with the view, so the pointer can still be
    // read here and is compared again after the next opening.
    EXPECT_EQ(nullptr, info->m_hWnd) << "the second use closes the window";
    EXPECT_EQ(0, view->IsButaiInfoShown());
    EXPECT_EQ("", Click(33021));
    EXPECT_EQ(info, view->GetButaiInfoDlg()) << "the third opens it again from the same object";
    EXPECT_TRUE(::IsWindowVisible(info->m_hWnd));
    // A unit pinned by the battle: an empty cell under the pointer shows it again.
    CWarButai* pinned = FieldUnit(0);
    ASSERT_NE(nullptr, pinned);
    // The second argument pins the unit. The pointer over another unit still takes precedence; the
    // pinned one comes back when the pointer is over an empty cell.
    view->ShowButaiInfo(pinned, 1);
    PointAt(unit->GetCell());
    EXPECT_EQ(std::string(unit->GetFullName()), TextOf(::GetDlgItem(info->m_hWnd, 1405)));
    PointAt(empty);
    EXPECT_EQ(std::string(pinned->GetFullName()), TextOf(::GetDlgItem(info->m_hWnd, 1405)));
    // Its own close button clears the view's flag.
    EXPECT_EQ("", gameprogram::ClickControl(::GetDlgItem(info->m_hWnd, kCloseButtonId)));
    PumpFor(200);
    EXPECT_EQ(0, view->IsButaiInfoShown());

    // The army information window, with a commander missing on one side.
    CWarShushouButai* chief = t->Army(1)->GetShushou();
    t->Army(1)->SetShushou(nullptr);
    EXPECT_EQ("", Click(33022));
    CWarGundanInfoDlg* armies = view->GetGundanInfoDlg();
    ASSERT_TRUE(armies && armies->m_hWnd);
    EXPECT_EQ(std::string(t->clans[0]->GetClanName()), TextOf(::GetDlgItem(armies->m_hWnd, 4645)));
    EXPECT_EQ(std::string(t->Army(0)->GetShushou()->GetFullName()), TextOf(::GetDlgItem(armies->m_hWnd, 4646)));
    EXPECT_EQ(std::to_string(t->Army(0)->GetStrength(5)), TextOf(::GetDlgItem(armies->m_hWnd, 4651)));
    EXPECT_EQ("", TextOf(::GetDlgItem(armies->m_hWnd, 4660))) << "no commander: no name";
    EXPECT_EQ(std::to_string(t->Army(1)->GetStrength(5)), TextOf(::GetDlgItem(armies->m_hWnd, 4665)))
        << "but the numbers";
    // Read before the refresh, which then runs with no commander on side 1 and must leave this
    // text alone.
    const std::string kept = TextOf(BarItem(kWarBarName1));
    Bar().Refresh();
    EXPECT_EQ(kept, TextOf(BarItem(kWarBarName1))) << "the bar keeps the name it had";
    t->Army(1)->SetShushou(chief);
    EXPECT_EQ("", gameprogram::ClickControl(::GetDlgItem(armies->m_hWnd, IDOK)));
    PumpFor(200);
    EXPECT_EQ(nullptr, armies->m_hWnd);
    EXPECT_EQ(0, view->IsGundanInfoShown());
}

TEST_F(WarPanelsWindowTest, TurningTheMapAndTheSmallMapThatScrollsTheView)
{
    Open(110, 1, false);
    // The wind itself does not change during the test; only the rotation handed to
    // WarBarWindPicture does, so a different picture can come only from the turned map.
    const int wind = t->manager->GetWind();
    EXPECT_EQ("", Click(33051));
    EXPECT_EQ(1, Manager().GetRotation());
    EXPECT_EQ(WarBarWindPicture(wind, 1), Bar().GetWindPicture()) << "the wind turns with the map";
    // With the flag at 0 the button can still be clicked, and Click gives "", but the command
    // leaves the rotation at 1.
    t->manager->SetTurnFlag(0);
    EXPECT_EQ("", Click(33052));
    EXPECT_EQ(1, Manager().GetRotation()) << "nothing turns while a unit walks";
    t->manager->SetTurnFlag(1);
    EXPECT_EQ("", Click(33052));
    EXPECT_EQ(0, Manager().GetRotation());

    EXPECT_EQ("", Click(33054));
    CWarSmallMapDlg* small = view->GetSmallMapDlg();
    ASSERT_TRUE(small && small->m_hWnd && ::IsWindowVisible(small->m_hWnd));
    PumpFor(700);
    CWarSmallMapCtrl& map = small->GetMap();
    ASSERT_TRUE(map.IsAttached());
    // Each field unit's marker, in its side's picture, on the screen.
    CWarButai* own = FieldUnit(0);
    CWarButai* enemy = FieldUnit(1);
    ASSERT_TRUE(own && enemy);
    // The expected colour comes from the marker's own picture: the byte at (1, 1) is an index into
    // the palette. The same pixel is then read from the screen, one in from the marker's corner.
    for (CWarButai* unit : {own, enemy}) {
        CVisualObject* marker = map.FindMarker(unit);
        ASSERT_NE(nullptr, marker);
        CDIB* picture = marker->GetPicture();
        // The bits are unloaded below only if this call loaded them, so that a picture already in
        // use keeps its bits. The colour is copied out before that.
        const bool loaded = picture->LoadBits() != 0;
        const BYTE* want = picture->PixelAddress(1, 1);
        ASSERT_NE(nullptr, want);
        const RGBQUAD q = picture->GetInfo()->bmiColors[*want];
        if (loaded)
            picture->UnloadBits();
        const COLORREF seen = gameprogram::ScreenPixel(map.m_hWnd, marker->GetX() + 1, marker->GetY() + 1);
        EXPECT_TRUE(gameprogram::Near(seen, q.rgbRed, q.rgbGreen, q.rgbBlue)) << "marker of " << unit->GetFullName();
    }
    // The two sides' markers must come from different pictures; otherwise the colour checks above
    // could pass with one picture for both.
    EXPECT_NE(map.FindMarker(own)->GetPicture()->GetLoaderArg(), map.FindMarker(enemy)->GetPicture()->GetLoaderArg());
    // The green frame around the part of the map in view.
    const RECT frameRect = map.GetFrameRect();
    ASSERT_LT(frameRect.left, frameRect.right);
    CObList frames;
    ASSERT_TRUE(map.GetObjectList()->CollectByFlags(&frames, 1, 1));
    CDIB* frameSprite = static_cast<CVisualObject*>(frames.GetHead())->GetPicture();
    ASSERT_NE(nullptr, frameSprite);
    EXPECT_EQ(frameRect.right - frameRect.left, frameSprite->GetWidth());
    // This pixel lies on the sprite's left edge, just below the corner. The screen is read on the
    // same edge at half height.
    const RGBQUAD green = frameSprite->GetInfo()->bmiColors[*frameSprite->PixelAddress(0, 2)];
    EXPECT_GT(green.rgbGreen, green.rgbRed + 40) << "a green border";
    EXPECT_TRUE(gameprogram::Near(gameprogram::ScreenPixel(map.m_hWnd, frameRect.left, (frameRect.top + frameRect.bottom) / 2),
                                  green.rgbRed, green.rgbGreen, green.rgbBlue));
    // A click scrolls the view so that the clicked point lies in its middle.
    const POINT click = {40, 90};
    // The field point and the visible part are worked out before the click, because the click
    // scrolls the view.
    const POINT field = map.GetGeometry().ClickToField(click);
    const RECT seen = view->GetScene().GetMapRect();
    EXPECT_EQ("", gameprogram::ClickInside(map.m_hWnd, click.x, click.y));
    PumpFor(200);
    POINT limits = {0, 0};
    view->GetScrollLimits(&limits);
    // Half the visible size is taken off to bring the point to the middle, and the result is held
    // between 0 and the scroll limit. With a view 800 wide and a limit of 700, field x = 900 gives
    // 500, while x = 100 gives -300 and so 0.
    const LONG wantX = std::max<LONG>(0, std::min<LONG>(limits.x, field.x - (seen.right - seen.left) / 2));
    const LONG wantY = std::max<LONG>(0, std::min<LONG>(limits.y, field.y - (seen.bottom - seen.top) / 2));
    EXPECT_EQ(wantX, view->GetScene().GetScrollPosition().x);
    EXPECT_EQ(wantY, view->GetScene().GetScrollPosition().y);
    EXPECT_EQ("", Click(33054));
    EXPECT_EQ(nullptr, small->m_hWnd);
    EXPECT_EQ(0, view->IsSmallMapShown());
}

TEST_F(WarPanelsWindowTest, TheSmallMapIsOffOnTheSmallestBattlefield)
{
    Open(100, 0, false);
    // Without this update the button would still have the state it was created with.
    UpdateButtons();
    EXPECT_FALSE(::IsWindowEnabled(BarItem(33054)));
    // The refused click must also leave no small map object behind, as the next check shows.
    EXPECT_NE("", gameprogram::ClickControl(BarItem(33054)));
    EXPECT_EQ(nullptr, view->GetSmallMapDlg());
}

TEST_F(WarPanelsWindowTest, TheUnitListScrollsToAPickedUnitSortsAndChoosesSeveral)
{
    Open(110, 2, false);
    CWarButai* unit = FieldUnit(1);
    ASSERT_NE(nullptr, unit);
    // Army 1 was placed from the bottom of the map, so starting at the opposite corner makes the
    // scroll to the picked unit visible.
    view->GetScene().CenterOnCell(CPoint(0, 0));
    Show();
    const POINT before = view->GetScene().GetScrollPosition();
    std::vector<int> sortedTroops;
    // The list runs while Click is waiting, so its steps are prepared here and started beforehand.
    // A step that returns true is finished; one that returns false is called again. The steps
    // refer to local variables, which outlive the dialog.
    CDialogScript script(kListRows);
    script.Add([&](HWND dialog) {
        HWND list = ::GetDlgItem(dialog, kListRows);
        const int n = ListView_GetItemCount(list);
        for (int row = 0; row < n; ++row) {
            LVITEMA item = {};
            item.mask = LVIF_PARAM;
            item.iItem = row;
            ListView_GetItem(list, &item);
            // Each row carries its unit's pointer, which tells the units apart even where the
            // names are the same.
            if (reinterpret_cast<CWarButai*>(item.lParam) != unit)
                continue;
            RECT r;
            ListView_GetItemRect(list, row, &r, LVIR_LABEL);
            EXPECT_TRUE(ScriptClick(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
            return true;
        }
        // The step still counts as finished after a failure, so that the later steps run and close
        // the dialog.
        ADD_FAILURE() << "the unit is not listed";
        return true;
    });
    // The troops column sorts the rows; the list is scrolled to it first, as
    // a player does with the scroll bar's arrow.
    script.Add([&](HWND dialog) {
        HWND list = ::GetDlgItem(dialog, kListRows);
        HWND header = ListView_GetHeader(list);
        RECT r, shown;
        Header_GetItemRect(header, 4, &r);  // 名, 所屬大名, 任務, 行動, 兵數
        // The header moves with the list's horizontal scrolling, so the column's edges are
        // converted to the list's client area to see whether the whole column is in view.
        POINT left = {r.left, 0}, right = {r.right, 0};
        ::MapWindowPoints(header, list, &left, 1);
        ::MapWindowPoints(header, list, &right, 1);
        ::GetClientRect(list, &shown);
        if (right.x > shown.right || left.x < 0) {
            SCROLLBARINFO bar = {};
            bar.cbSize = sizeof bar;
            if (!::GetScrollBarInfo(list, OBJID_HSCROLL, &bar) || (bar.rgstate[0] & STATE_SYSTEM_INVISIBLE)) {
                ADD_FAILURE() << "the column cannot be reached";
                return true;
            }
            const int arrow = ::GetSystemMetrics(SM_CXHSCROLL);
            // Clicks the middle of the right-hand arrow: with the bar's right edge at 900 and an
            // arrow 17 wide, x is 900 - 8 = 892.
            gameprogram::ClickScreen(POINT{bar.rcScrollBar.right - arrow / 2,
                                           (bar.rcScrollBar.top + bar.rcScrollBar.bottom) / 2});
            // The column has only moved by one click, so the step runs again and measures anew
            // until the column is in view.
            return false;
        }
        // These are the header's own coordinates, not the converted ones, because the click goes
        // to the header.
        POINT mid = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        EXPECT_TRUE(ScriptClick(header, mid.x, mid.y));
        return true;
    });
    std::string caption;
    script.Add([&](HWND dialog) {
        HWND list = ::GetDlgItem(dialog, kListRows);
        char name[32] = "";
        HDITEMA column = {};
        column.mask = HDI_TEXT;
        column.pszText = name;
        column.cchTextMax = sizeof name;
        Header_GetItem(ListView_GetHeader(list), 4, &column);
        caption = name;
        // The troops are gathered in the order of the rows, after the click on the column, and are
        // checked once the dialog has closed.
        for (int row = 0; row < ListView_GetItemCount(list); ++row) {
            LVITEMA item = {};
            item.mask = LVIF_PARAM;
            item.iItem = row;
            ListView_GetItem(list, &item);
            sortedTroops.push_back(reinterpret_cast<CWarButai*>(item.lParam)->GetTroops());
        }
        // Closing the list is what lets the waiting Click return.
        EXPECT_TRUE(ScriptClick(::GetDlgItem(dialog, kCloseButtonId)));
        return true;
    });
    script.Start();
    EXPECT_EQ("", Click(33903));
    EXPECT_EQ(3u, script.Done());
    const POINT after = view->GetScene().GetScrollPosition();
    EXPECT_TRUE(after.x != before.x || after.y != before.y) << "the view went to the picked unit";
    // The unit's cell must now be under the point 24 pixels below the top of its diamond, which
    // shows that the view went to this unit and did not merely move.
    EXPECT_EQ(unit->GetCell(), view->GetScene().GetCellAtClient(CPoint(
                                   Manager().GetCellTop(unit->GetCell().x, unit->GetCell().y, true).x - after.x,
                                   Manager().GetCellTop(unit->GetCell().x, unit->GetCell().y, true).y - after.y + 24)));
    // Three units for each of the two sides.
    ASSERT_EQ(6u, sortedTroops.size());
    EXPECT_EQ("兵數", caption);
    std::string seen;
    for (int n : sortedTroops)
        seen += std::to_string(n) + " ";
    // The lists' first click on a column puts the largest first.
    EXPECT_TRUE(std::is_sorted(sortedTroops.begin(), sortedTroops.end(), std::greater<int>()))
        << "sorted by troops: " << seen;
    // Equal numbers would also pass as sorted; this shows that there was something to sort.
    EXPECT_GT(sortedTroops.front(), sortedTroops.back());

    // The battle's own choice among several units: all of them chosen.
    CWarButaiPtrList offered, chosen;
    offered.AddTail(&t->Army(0)->GetFieldList());
    CDialogScript several(kListRows);
    several.Add([](HWND dialog) { return static_cast<bool>(ScriptClick(::GetDlgItem(dialog, kListSelectAll))); });
    several.Add([](HWND dialog) { return static_cast<bool>(ScriptClick(::GetDlgItem(dialog, IDOK))); });
    several.Start();
    // ChooseButai waits for its dialog, so the script that selects all and confirms has to be
    // running already.
    view->GetScene().ChooseButai(offered, chosen);
    EXPECT_EQ(2u, several.Done());
    EXPECT_EQ(offered.GetCount(), chosen.GetCount());
}

TEST_F(WarPanelsWindowTest, WatchAndDelegationFromTheBarAndTheMenu)
{
    Open(110, 1, false);
    // The menu names the battle's commands.
    HMENU menu = ::GetMenu(frame->m_hWnd);
    char text[64] = "";
    // The result is the length of the text, so 0 would mean that the menu has no such command.
    ASSERT_GT(::GetMenuStringA(menu, 33030, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_EQ(std::string("委任(&L)"), text);
    ASSERT_GT(::GetMenuStringA(menu, 33041, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_EQ(std::string("靜觀(&X)"), text);

    // Closed input (the computer's phase): the watch button is off.
    t->manager->SetCommandInputOpen(0);
    UpdateButtons();
    EXPECT_FALSE(::IsWindowEnabled(BarItem(33041)));
    EXPECT_NE("", gameprogram::ClickControl(BarItem(33041)));

    t->manager->SetCommandInputOpen(1);
    // Answers the first question with the cancel. The second click finds no answer queued, and the
    // command then goes through.
    sink.answers.push_back(2);
    EXPECT_EQ("", Click(33041));
    ASSERT_EQ(1u, sink.messages.size()) << "the commander asks first";
    EXPECT_EQ(0x801u, sink.messages[0].type);
    EXPECT_EQ("6062", sink.messages[0].text);
    EXPECT_EQ(1, t->manager->IsCommandInputOpen()) << "cancelled";
    EXPECT_FALSE(t->manager->HasQueuedState());
    EXPECT_EQ("", Click(33041));
    EXPECT_EQ(0, t->manager->IsCommandInputOpen());
    EXPECT_TRUE(t->manager->HasQueuedState());
    // Taking the state hands it over to the caller, who deletes it. It must also be gone before
    // the delegation below, whose own queued state is checked in the same way.
    delete t->manager->TakeQueuedState();

    // 委任 from the menu with the keyboard: the acting units go to the computer.
    t->manager->SetCommandInputOpen(1);
    t->manager->GetActingList().RemoveAll();
    for (POSITION pos = t->Army(0)->GetFieldList().GetHeadPosition(); pos;) {
        CWarButai* u = t->Army(0)->GetFieldList().GetNext(pos);
        // Each unit is given to the player first; otherwise the check that the delegated unit has
        // left the player's control would prove nothing.
        u->UseUserController();
        t->manager->GetActingList().AddTail(u);
    }
    ::SetForegroundWindow(frame->m_hWnd);
    // The keys go to whichever window is in front, hence the call before. L is the underlined
    // letter of 委任(&L); the first L carries an extra flag and the second is plain.
    gameprogram::TypeKeys({0x10000u | 'L', 'L'});
    PumpFor(300);
    EXPECT_FALSE(FieldUnit(0)->IsUserControlled());
    EXPECT_TRUE(t->manager->HasQueuedState());
    delete t->manager->TakeQueuedState();
    // 解除: the player's units come back at the end of the turn.
    gameprogram::TypeKeys({0x10000u | 'L', 'D'});
    PumpFor(300);
    EXPECT_EQ(1, t->manager->IsEndDelegationRequested());
}

TEST_F(WarPanelsWindowTest, ThePointerOverAUnitShowsTheCursorOnItsCellAndTheUnitsName)
{
    Open(110, 1, false);
    CWarButai* unit = FieldUnit(1);
    ASSERT_NE(nullptr, unit);
    CWarViewCursor* cursor = static_cast<CWarViewCursor*>(Manager().FindLayer(RUNTIME_CLASS(CWarViewCursor)));
    ASSERT_NE(nullptr, cursor);
    const CPoint cell = unit->GetCell();
    // Both lambdas below subtract the scroll position read after this, so the view must not scroll
    // again between the samples.
    view->GetScene().CenterOnCell(cell);
    Show();
    const POINT s = view->GetScene().GetScrollPosition();
    const CPoint box = Manager().GetCellPixel(cell.x, cell.y, true);
    const CPoint tip = box + CPoint(24, -64);
    // The cursor's ring at the diamond's four corners (the units on the cells
    // around may stand over some) and the middle of the name's line, as the
    // screen shows them now.
    auto cursorRing = [&] {
        std::vector<COLORREF> ring;
        // The four points lie just inside the left, right, top and bottom corners of the 96 by 48
        // box.
        for (const CPoint& c : {CPoint(3, 24), CPoint(94, 24), CPoint(48, 1), CPoint(48, 46)})
            ring.push_back(gameprogram::ScreenPixel(view->m_hWnd, box.x - s.x + c.x, box.y - s.y + c.y));
        return ring;
    };
    auto nameLine = [&] {
        std::vector<COLORREF> line;
        // Takes 19 samples, from x = 2 to x = 38 in steps of two.
        for (int x = 2; x < 40; x += 2)
            line.push_back(gameprogram::ScreenPixel(view->m_hWnd, tip.x - s.x + x, tip.y - s.y + 8));
        return line;
    };
    // Both samples are taken before the pointer reaches the unit, so that later ones have
    // something to differ from.
    const std::vector<COLORREF> bare = nameLine();
    const std::vector<COLORREF> ground = cursorRing();
    MovePointer(view->m_hWnd, ClientOfCell(cell));
    Show();
    EXPECT_EQ(cell, cursor->GetCellShown()) << "the cursor stands on the unit's cell";
    EXPECT_EQ(unit, view->GetScene().GetToolTipButai());
    EXPECT_NE(bare, nameLine()) << "the name is drawn above the unit";
    const std::vector<COLORREF> ring = cursorRing();
    int changed = 0;
    for (size_t i = 0; i < ring.size(); ++i)
        changed += ring[i] != ground[i] ? 1 : 0;
    // Two changed corners out of four are enough, since neighbouring units may cover the others.
    EXPECT_GE(changed, 2) << "and the cursor on its cell";

    // Over a free cell beside it the name goes and the cursor follows.
    CPoint empty(-1, -1);
    // Keeps the first free neighbour. The cell is tested for being on the map before a unit is
    // looked for on it.
    for (const CPoint& d : {CPoint(1, 0), CPoint(-1, 0), CPoint(0, 1), CPoint(0, -1)})
        if (empty.x < 0 && t->map->IsValidCell(cell + d) && !t->manager->GetButaiAt(cell + d))
            empty = cell + d;
    ASSERT_NE(CPoint(-1, -1), empty);
    MovePointer(view->m_hWnd, ClientOfCell(empty));
    Show();
    EXPECT_EQ(empty, cursor->GetCellShown());
    EXPECT_EQ(nullptr, view->GetScene().GetToolTipButai());
    // All the samples must be back to their first colours, not just some of them.
    EXPECT_EQ(bare, nameLine()) << "the name is gone from the screen";
}

TEST_F(WarPanelsWindowTest, ABowShotFliesItsArrowAcrossTheBattlefield)
{
    Open(110, 1, false);
    CWarButai* archer = FieldUnit(0);
    CWarButai* target = FieldUnit(1);
    ASSERT_TRUE(archer && target);
    // The two three cells apart in the middle of the field.
    const CPoint from(4, 6), to(7, 6);
    ASSERT_TRUE(!t->manager->GetButaiAt(from) && !t->manager->GetButaiAt(to));
    // The unit's cell is set first, then the scene's map value and its object follow from it.
    for (auto [unit, cell] : {std::pair<CWarButai*, CPoint>{archer, from}, {target, to}}) {
        unit->SetCell(cell.x, cell.y);
        view->GetScene().SetButaiMapValue(unit);
        view->GetScene().SetButaiMapObject(unit);
    }
    view->GetScene().CenterOnCell(CPoint(5, 6));
    Show();
    const POINT s = view->GetScene().GetScrollPosition();
    CWarAttackAnimation shot;
    shot.kind = kPatternYumi;
    shot.striker = archer;
    shot.struck = target;
    std::vector<std::pair<CPoint, COLORREF>> seen;
    const DWORD start = ::GetTickCount();
    // Each pass is one tick of the shot, and the step returns false when the shot is over. The
    // limit of 8000 milliseconds keeps a shot that does not end from holding up the test; the
    // unsigned difference stays right even if the tick count wraps.
    for (shot.tick = 0; ::GetTickCount() - start < 8000; ++shot.tick) {
        if (!view->GetScene().StepAttackAnimation(shot))
            break;
        // The idle pass and the messages must run between ticks, otherwise the arrow's new place
        // would not be on the screen when its pixel is read.
        view->GetScene().OnIdle();
        PumpFor(0);
        const CPtrList& animations = static_cast<CAnimationList*>(view->GetObjectList())->GetAnimations();
        for (POSITION pos = animations.GetHeadPosition(); pos;)
            if (CWarArrowAnimVO* arrow = dynamic_cast<CWarArrowAnimVO*>(static_cast<CObject*>(animations.GetNext(pos)))) {
                const CPoint at(arrow->GetX() - s.x + 16, arrow->GetY() - s.y + 16);
                // Several ticks may find the arrow in one place, so a point is stored only when it
                // differs from the one before.
                if (seen.empty() || seen.back().first != at)
                    seen.emplace_back(at, gameprogram::ScreenPixel(view->m_hWnd, at.x, at.y));
            }
    }
    // Less than the limit means that the loop was left through its break and not through the
    // time-out.
    EXPECT_LT(::GetTickCount() - start, 8000u) << "the shot ends";
    ASSERT_GE(seen.size(), 3u) << "the arrow moved along its way";
    Show();
    int shown = 0;
    // With the arrow gone, the same points are read again. A point counts when its colour has
    // changed, so a few places where the arrow happened to match the ground do no harm.
    for (const auto& [at, colour] : seen)
        shown += gameprogram::ScreenPixel(view->m_hWnd, at.x, at.y) != colour ? 1 : 0;
    EXPECT_GE(shown, 3) << "its frames were on the screen where the field shows once it has landed";
}

TEST_F(WarPanelsWindowTest, AClickOnAnEnemyMarksItAndTheCellsItReachesUntilARightClick)
{
    Open(110, 1, false);
    CWarButai* enemy = FieldUnit(1);
    CWarButai* own = FieldUnit(0);
    ASSERT_TRUE(enemy && own);
    // One of the player's units right beside the enemy, within its reach.
    const CPoint at = enemy->GetCell();
    CPoint beside(-1, -1);
    // The enemy's neighbours are tried in turn and the first free one on the map is kept.
    for (const CPoint& d : {CPoint(0, -1), CPoint(-1, 0), CPoint(1, 0), CPoint(0, 1)})
        if (beside.x < 0 && t->map->IsValidCell(at + d) && !t->manager->GetButaiAt(at + d))
            beside = at + d;
    ASSERT_NE(CPoint(-1, -1), beside);
    own->SetCell(beside.x, beside.y);
    view->GetScene().SetButaiMapValue(own);
    view->GetScene().SetButaiMapObject(own);
    // The handler that turns clicks on the field into commands. It is handed to the scene's stack,
    // and the test does not delete it.
    view->GetScene().GetHandlerStack().Push(new CWarCommandMainMouseHandler);
    view->GetScene().CenterOnCell(at);
    Show();
    const POINT s = view->GetScene().GetScrollPosition();
    auto boxAt = [&](CPoint corner) {
        std::vector<COLORREF> box;
        // Reads 49 points, seven by seven, from 3 to 21 pixels in from the given corner, so that a
        // small mark is still met by some of them.
        for (int y = 3; y < 22; y += 3)
            for (int x = 3; x < 22; x += 3)
                box.push_back(gameprogram::ScreenPixel(view->m_hWnd, corner.x - s.x + x, corner.y - s.y + y));
        return box;
    };
    const CPoint reachCorner = Manager().GetCellPixel(beside.x, beside.y, true);
    // The enemy's mark is looked for 48 pixels above the corner of its cell's box.
    const CPoint markCorner = Manager().GetCellPixel(at.x, at.y, true) + CPoint(0, -48);
    // The look of both places before the click. It serves twice: the click must change it and the
    // right click must bring it back exactly.
    const std::vector<COLORREF> bareReach = boxAt(reachCorner), bareMark = boxAt(markCorner);

    EXPECT_EQ("", gameprogram::ClickInside(view->m_hWnd, ClientOfCell(at).x, ClientOfCell(at).y));
    PumpFor(200);
    Show();
    CObList found;
    view->GetObjectList()->CollectByFlags(&found, kWarVoReachArea, 1);
    EXPECT_GE(found.GetCount(), 1) << "the cells it reaches, the one beside it among them";
    EXPECT_NE(bareReach, boxAt(reachCorner)) << "is marked on the screen";
    EXPECT_NE(bareMark, boxAt(markCorner)) << "and the enemy carries the mark";

    // A right click takes both away and asks nothing more.
    const size_t asked = sink.messages.size();
    // RightClickScreen works in screen coordinates, unlike ClickInside above, so the point is
    // converted first.
    POINT screen = {ClientOfCell(at).x, ClientOfCell(at).y};
    ::ClientToScreen(view->m_hWnd, &screen);
    gameprogram::RightClickScreen(screen);
    PumpFor(200);
    Show();
    EXPECT_EQ(bareReach, boxAt(reachCorner));
    EXPECT_EQ(bareMark, boxAt(markCorner));
    EXPECT_EQ(asked, sink.messages.size()) << "no end-of-phase question";
}
