// The battle view as a window under Wine, on a battle over the kit's sample
// battle map and battlefield pictures: the picture drawn and centred, units
// on their cells, a quarter turn, and the scroll bar and a click on a cell
// used as a player would.
#include "battle/flow/win/Vesk5WarView.h"
#include "battle/flow/win/WarCommandDlg.h"

#include "battle/flow/WarMouseHandler.h"
#include "battle/flow/WarViewButai.h"
#include "battle/flow/WarViewLayers.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "framework/DIB.h"
#include "framework/GameDoc.h"
#include "framework/win/VOWindow.h"
#include "platform/win/WinApp.h"
#include "shell/win/Vesk5App.h"
#include "tests/battle/flow/win/WarWindowSupport.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/map/MainMapSurface.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/GameProgram.h"
#include "tools/kit/PictureSetKit.h"
#include "tools/kit/SampleBattlePictures.h"
#include "tools/kit/SampleMessages.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The program's one application object (WarWindowSupport.h).
CVesk5App theApp;

// A unit that keeps its drawn unit, as the battle units do.
class WindowTestButai : public TestButai {
public:
    WindowTestButai(CWarGundan* army, CPoint cell) : TestButai(army, cell) {}
    void SetViewButai(CWarViewButai* drawn) override { m_drawn = drawn; }
    void ClearViewButai() override { m_drawn = nullptr; }
    CWarViewButai* GetViewButai() const override { return m_drawn; }

private:
    CWarViewButai* m_drawn = nullptr;
};

// Notes the cell under every left press.
class CellRecorder : public CWarMouseHandler {
public:
    explicit CellRecorder(std::vector<CPoint>& cells) : m_cells(cells) {}
    bool OnLeftDown(CPoint cell) override
    {
        m_cells.push_back(cell);
        return true;
    }

private:
    std::vector<CPoint>& m_cells;
};

// A battle view of 800 x 600 in a main window of its own, on the battle of
// the manager, with the kit's battlefield pictures in the current folder.
class BattleViewFixture : public ::testing::Test {
protected:
    SamplePictureManager pictures;
    TempDir folder;
    CGameDoc doc;
    HWND parent = nullptr;
    CVesk5WarView* view = nullptr;

    void OpenView(CWarManager* manager)
    {
        StartBattleTestApp();
        ASSERT_TRUE(pictures.IsReady());
        std::string error;
        ASSERT_TRUE(vkkit::WriteSampleWarMapPictures(folder.Root().string(), error)) << error;
        ASSERT_TRUE(CVOWindow::RegisterViewClass());
        doc.m_bAutoDelete = FALSE;
        parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                   ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, parent);
        view = new CVesk5WarView;
        ASSERT_TRUE(view->CreateEx(0, CVOWindow::GetViewClassName(), "battle", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600,
                                   parent, reinterpret_cast<HMENU>(0xE900)));
        doc.AddView(view);
        view->OnInitialUpdate();
        manager->Start(0, nullptr, &view->GetScene());
        ScopedCurrentDir cwd(folder.Root());
        view->AttachBattleMap(1);
        ASSERT_NE(nullptr, view->GetScene().GetLayerManager());
        ASSERT_NE(nullptr, view->GetScene().GetMapPicture()) << "the battlefield picture was read";
        Show();
    }
    void TearDown() override
    {
        if (view && view->m_hWnd) {
            view->ShowCommandMenu(0, 0, POINT{0, 0}, nullptr);
            view->ShowCommandPrompt(nullptr, nullptr);
            view->AttachBattleMap(0);
            doc.RemoveView(view);
            view->DestroyWindow();
        }
        if (parent)
            ::DestroyWindow(parent);
    }
    void Show(DWORD ms = 150)
    {
        ::RedrawWindow(view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpFor(ms);
    }
    CWarMapViewManager& Manager() { return *view->GetScene().GetLayerManager(); }
    CPoint ClientOf(CPoint background)
    {
        const POINT s = view->GetScene().GetScrollPosition();
        return CPoint(background.x - s.x, background.y - s.y);
    }
};

class WarViewWindowTest : public BattleViewFixture {
protected:
    WarBattle battle;
    CWarMap* map = nullptr;

    void Open(int sizeCode)
    {
        map = LoadWarMap(kit::SampleWarMap(100), sizeCode);
        ASSERT_NE(nullptr, map);
        OpenView(battle.manager);
    }
    // The colour the back buffer holds at a client point.
    COLORREF BufferColour(int x, int y)
    {
        CDIB* buffer = view->GetBackBuffer();
        const BYTE* p = buffer ? buffer->PixelAddress(x, y) : nullptr;
        if (!p)
            return CLR_INVALID;
        const RGBQUAD q = buffer->GetInfo()->bmiColors[*p];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    COLORREF Screen(int x, int y) { return gameprogram::ScreenPixel(view->m_hWnd, x, y); }
    TestButai* AddUnit(CPoint cell)
    {
        CWarGundan* army = battle.manager->GetGundan(0);
        TestButai* unit = new WindowTestButai(army, cell);
        unit->troops = 500;
        army->GetFieldList().AddTail(unit);
        view->GetScene().SetButaiMapObject(unit);
        Show();
        return unit;
    }
};

bool SameColour(COLORREF a, COLORREF b)
{
    return gameprogram::Near(a, GetRValue(b), GetGValue(b), GetBValue(b));
}

}  // namespace

TEST_F(WarViewWindowTest, TheBattlefieldIsDrawnCentredWithUnitsOnTheirCellsAndTurns)
{
    Open(0);
    // The small battlefield in 800 x 600: the background is the client, cut from the file's centre.
    const vkkit::Image file = vkkit::SampleWarMapPicture(0);
    const vkkit::ColourTable palette = vkkit::SampleColourTable();
    const uint8_t outside = file.pixels[size_t(364 + 10) * size_t(file.width) + size_t(800 + 10)];
    EXPECT_TRUE(SameColour(Screen(10, 10), RGB(palette[outside].red, palette[outside].green, palette[outside].blue)))
        << "the file's picture around the battlefield";
    // Every cell's ground is on the screen where the projection puts it.
    for (CPoint cell : {CPoint(0, 0), CPoint(6, 0), CPoint(3, 3), CPoint(0, 6), CPoint(6, 6)}) {
        const CPoint p = ClientOf(Manager().GetCellPixel(cell.x, cell.y, false) + CPoint(48, 20));
        EXPECT_TRUE(SameColour(Screen(p.x, p.y), BufferColour(p.x, p.y))) << "cell " << cell.x << "," << cell.y;
        EXPECT_EQ(cell, view->GetScene().GetCellAtClient(p));
    }
    // Centred: the middle cell's top corner lies on the client's vertical middle line.
    EXPECT_EQ(400, ClientOf(Manager().GetCellTop(3, 3, false)).x);

    const CPoint before = ClientOf(Manager().GetButaiAnchor(CPoint(3, 3)) + CPoint(32, 40));
    const COLORREF ground = Screen(before.x, before.y);
    TestButai* unit = AddUnit(CPoint(3, 3));
    EXPECT_FALSE(SameColour(ground, Screen(before.x, before.y))) << "the unit stands on its cell";
    EXPECT_TRUE(SameColour(Screen(before.x, before.y), BufferColour(before.x, before.y)));

    // A quarter turn: the unit on (1, 2) moves to where the turned cell lies.
    unit->MoveCell(CPoint(1, 2));
    view->GetScene().SetButaiMapObject(unit);
    Show();
    const CPoint unturnedAt = Manager().GetButaiAnchor(CPoint(1, 2)) + CPoint(32, 40);
    const CPoint unturned = ClientOf(unturnedAt);
    ASSERT_EQ(1, view->GetScene().Rotate(1));
    Show();
    EXPECT_EQ(1, Manager().GetRotation());
    const CPoint turnedAt = Manager().GetButaiAnchor(CPoint(1, 2)) + CPoint(32, 40);
    const CPoint turned = ClientOf(turnedAt);
    EXPECT_NE(unturned, turned);
    CWarButaiAnimationVO* sprite = static_cast<CWarDrawnButai*>(unit->GetViewButai())->GetSprite();
    EXPECT_EQ(sprite, view->GetScene().HitTestAt(POINT{turnedAt.x, turnedAt.y})) << "the unit is on its turned cell";
    EXPECT_TRUE(SameColour(Screen(turned.x, turned.y), BufferColour(turned.x, turned.y))) << "and on the screen";
    EXPECT_NE(sprite, view->GetScene().HitTestAt(POINT{unturnedAt.x, unturnedAt.y})) << "it has left the old place";
    EXPECT_EQ(AddDirections(unit->GetFacing(), 1), sprite->GetFacingRow()) << "its picture turned with the view";
    for (int q = 0; q < 3; ++q)
        ASSERT_EQ(1, view->GetScene().Rotate(1));
    EXPECT_EQ(0, Manager().GetRotation());
}

TEST_F(WarViewWindowTest, TheScrollBarAndAClickOnACellAsAPlayerUsesThem)
{
    Open(2);
    view->GetScene().CenterOnCell(CPoint(12, 12));
    Show();
    const POINT start = view->GetScene().GetScrollPosition();
    SCROLLBARINFO bar = {};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(::GetScrollBarInfo(view->m_hWnd, OBJID_HSCROLL, &bar));
    ASSERT_FALSE(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE) << "the large battlefield scrolls";
    const int arrow = ::GetSystemMetrics(SM_CXHSCROLL);
    gameprogram::ClickScreen(POINT{bar.rcScrollBar.right - arrow / 2, (bar.rcScrollBar.top + bar.rcScrollBar.bottom) / 2});
    PumpFor(300);
    const POINT moved = view->GetScene().GetScrollPosition();
    EXPECT_EQ(start.x + 96, moved.x) << "one line to the right";
    EXPECT_EQ(start.y, moved.y);
    // What shows was rebuilt for the new place.
    const CPoint p = ClientOf(Manager().GetCellPixel(12, 12, false) + CPoint(48, 20));
    EXPECT_TRUE(SameColour(Screen(p.x, p.y), BufferColour(p.x, p.y)));
    EXPECT_EQ(CPoint(12, 12), view->GetScene().GetCellAtClient(p));

    // A press on a cell reaches the top input mode with that cell.
    std::vector<CPoint> cells;
    view->GetHandlerStack().PushLater(new CellRecorder(cells));
    const CPoint target = ClientOf(Manager().GetCellPixel(13, 11, false) + CPoint(48, 20));
    EXPECT_EQ("", gameprogram::ClickInside(view->m_hWnd, target.x, target.y));
    PumpFor(200);
    ASSERT_EQ(1u, cells.size());
    EXPECT_EQ(CPoint(13, 11), cells[0]);

    // While a unit walks the bar does nothing.
    battle.manager->SetTurnFlag(0);
    gameprogram::ClickScreen(POINT{bar.rcScrollBar.right - arrow / 2, (bar.rcScrollBar.top + bar.rcScrollBar.bottom) / 2});
    PumpFor(300);
    EXPECT_EQ(moved.x, view->GetScene().GetScrollPosition().x);
    battle.manager->SetTurnFlag(1);
}

namespace {

// The battle view of a siege as the sample data draws it: a castle map of
// the kit, two clans of their own colours, a unit of each on the field.
class SiegeViewWindowTest : public BattleViewFixture {
protected:
    CorpsBattle battle{1, 1, true};

    void SetUp() override
    {
        ASSERT_NE(nullptr, battle.map);
        battle.clans[0]->SetColour(5);
        battle.clans[1]->SetColour(40);
        ASSERT_TRUE(battle.SetUpBattle(battle.Corps(0, 1, 10, 5), battle.Corps(1, 1, 11, 6), true));
        OpenView(battle.manager);
    }
    bool OnScreen(CPoint p)
    {
        RECT client;
        ::GetClientRect(view->m_hWnd, &client);
        return p.x >= 4 && p.y >= 4 && p.x < client.right - 4 && p.y < client.bottom - 4;
    }
    static COLORREF PaletteColour(uint8_t index)
    {
        const vkkit::Colour& c = vkkit::SampleColourTable()[index];
        return RGB(c.red, c.green, c.blue);
    }
    // The army's first reserve unit deployed on the cell.
    CWarButai* Deploy(int army, CPoint cell)
    {
        CWarGundan* g = battle.Army(army);
        if (!g || g->GetReserveList().IsEmpty())
            return nullptr;
        CWarButai* unit = g->GetReserveList().GetHead();
        return g->DeployReserve(unit, cell) ? unit : nullptr;
    }
    // Whether the window lies wholly inside the test's main window.
    bool InsideMain(HWND window)
    {
        RECT r, main;
        ::GetWindowRect(window, &r);
        ::GetClientRect(parent, &main);
        ::MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&main), 2);
        return r.left >= main.left && r.top >= main.top && r.right <= main.right && r.bottom <= main.bottom;
    }
};

// Whether no taller picture, nor a higher cell, stands in front of the cell
// to rise over what stands on it.
bool FrontIsLow(const CWarMap& map, CPoint cell)
{
    if (!map.GetLand(cell.x, cell.y))
        return false;
    for (const CPoint d : {CPoint(1, 0), CPoint(0, 1), CPoint(1, 1)}) {
        const CPoint n = cell + d;
        if (!map.IsInside(n.x, n.y))
            continue;
        const int front = map.GetTerrain(n.x, n.y);
        if (front >= 15 || map.GetHeight(n.x, n.y) > map.GetHeight(cell.x, cell.y))
            return false;
    }
    return true;
}

// Whether a cell's middle shows its ground: a flat cell with a low front.
bool NothingRisesInFront(const CWarMap& map, CPoint cell)
{
    const int kind = map.GetTerrain(cell.x, cell.y);
    if (kind == 7 || kind >= 15 || !FrontIsLow(map, cell))
        return false;
    for (const CPoint d : {CPoint(1, 0), CPoint(0, 1), CPoint(1, 1)})
        if (map.IsInside(cell.x + d.x, cell.y + d.y) && map.GetTerrain(cell.x + d.x, cell.y + d.y) == 7)
            return false;  // a tower on its site
    return true;
}

}  // namespace

TEST_F(SiegeViewWindowTest, EachCellShowsItsTerrainAndNoPictureCoversItsNeighbour)
{
    view->GetScene().CenterOnCell(CPoint(6, 6));
    Show();
    const CSize size = battle.map->GetSize();
    int seen = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const CPoint p = ClientOf(Manager().GetCellPixel(x, y, true) + CPoint(48, 24));
            if (!OnScreen(p) || !NothingRisesInFront(*battle.map, CPoint(x, y)))
                continue;
            ++seen;
            const int kind = battle.map->GetTerrain(x, y);
            EXPECT_TRUE(SameColour(gameprogram::ScreenPixel(view->m_hWnd, p.x, p.y),
                                   PaletteColour(vkkit::SampleBattleTerrainColour(kind))))
                << "the middle of cell " << x << "," << y << " (terrain " << kind << ")";
            EXPECT_EQ(CPoint(x, y), view->GetScene().GetCellAtClient(p)) << "the cell's own picture is on top";
        }
    EXPECT_GT(seen, 20) << "cells looked at";
    // The castle's works rise out of their cells: the keep's walls stand
    // above its cell's middle, in another colour than the ground.
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const CPoint p = ClientOf(Manager().GetCellPixel(x, y, true) + CPoint(48, 6));
            if (battle.map->GetTerrain(x, y) == 16 && OnScreen(p)) {
                EXPECT_FALSE(SameColour(gameprogram::ScreenPixel(view->m_hWnd, p.x, p.y),
                                        PaletteColour(vkkit::SampleBattleTerrainColour(16))))
                    << "the keep on " << x << "," << y;
            }
        }
}

TEST_F(SiegeViewWindowTest, EachUnitShowsItsClansColourOnItsBannerAboveItsCell)
{
    view->GetScene().CenterOnCell(CPoint(6, 6));
    Show();
    // A cell of each side's ground with nothing tall in front of it.
    CPoint cells[2] = {CPoint(-1, -1), CPoint(-1, -1)};
    const CSize size = battle.map->GetSize();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const CPoint c(x, y);
            const CPoint anchor = ClientOf(Manager().GetButaiAnchor(c));
            if (!FrontIsLow(*battle.map, c) || battle.map->GetTerrain(x, y) >= 15 || !OnScreen(anchor) || !OnScreen(anchor + CPoint(66, 64)))
                continue;
            const int side = CWarLand::IsCastleKind(battle.map->GetTerrain(x, y)) || (std::abs(x - 6) + std::abs(y - 6) < 4) ? 1 : 0;
            if (cells[side].x < 0)
                cells[side] = c;
        }
    CWarButai* units[2] = {Deploy(0, cells[0]), Deploy(1, cells[1])};
    Show();
    const int colours[2] = {5, 40};
    for (int side = 0; side < 2; ++side) {
        ASSERT_NE(nullptr, units[side]) << "army " << side;
        const CPoint cell = units[side]->GetCell();
        const CPoint anchor = ClientOf(Manager().GetButaiAnchor(cell));
        // The banner's cloth, beside the band of soldiers.
        const CPoint cloth = anchor + CPoint(50 + 8, 20 + 9);
        ASSERT_TRUE(OnScreen(cloth)) << "army " << side << " on " << cell.x << "," << cell.y << " chosen "
                                     << cells[side].x << "," << cells[side].y << " at " << cloth.x << "," << cloth.y;
        EXPECT_TRUE(SameColour(gameprogram::ScreenPixel(view->m_hWnd, cloth.x, cloth.y),
                               PaletteColour(vkkit::SampleClanColour(colours[side]))))
            << "army " << side << "'s banner";
        // The soldiers stand where a click picks the unit.
        EXPECT_EQ(cell, view->GetScene().GetCellAtClient(anchor + CPoint(32, 30))) << "army " << side;
    }
}

TEST_F(SiegeViewWindowTest, TheCommandWindowsOpenAndWidenInsideTheMainWindow)
{
    view->GetScene().CenterOnCell(CPoint(6, 6));
    Show();
    CWarButai* unit = Deploy(0, CPoint(6, 12));
    ASSERT_NE(nullptr, unit);
    battle.manager->SetSelectedButai(unit);
    // Opened for a unit at the window's right edge, the menu and each of its
    // groups opened with a click stay inside the main window.
    view->GetScene().ShowCommandMenu(0, 1, CPoint(790, 500), unit);
    PumpFor(100);
    CWarCommandDlg* menu = view->GetCommandMenu(0);
    ASSERT_TRUE(menu && menu->m_hWnd);
    ASSERT_TRUE(::IsWindowVisible(menu->m_hWnd));
    EXPECT_TRUE(InsideMain(menu->m_hWnd));
    // Dragged to the right edge and closed, it opens there again.
    RECT r;
    ::GetWindowRect(menu->m_hWnd, &r);
    RECT main;
    ::GetWindowRect(parent, &main);
    menu->SetWindowPos(nullptr, main.right - (r.right - r.left), r.top + 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::GetWindowRect(menu->m_hWnd, &r);
    view->GetScene().ShowCommandMenu(0, 0, CPoint(0, 0), nullptr);
    view->GetScene().ShowCommandMenu(0, 1, CPoint(10, 10), unit);
    PumpFor(100);
    menu = view->GetCommandMenu(0);
    ASSERT_TRUE(menu && menu->m_hWnd);
    RECT again;
    ::GetWindowRect(menu->m_hWnd, &again);
    EXPECT_EQ(r.left, again.left) << "at its saved place";
    EXPECT_EQ(r.top, again.top);
    for (int group = 0; group < menu->GetMenu().GetGroupCount(); ++group) {
        HWND header = ::GetDlgItem(menu->m_hWnd, CWarCommandDlg::GetFirstRowId(group));
        if (!menu->GetMenu().HasCommands(group) || !header || !::IsWindowEnabled(header))
            continue;
        RECT b;
        ::GetClientRect(header, &b);
        ASSERT_EQ("", gameprogram::ClickInside(header, b.right / 2, b.bottom / 2)) << "group " << group;
        PumpFor(150);
        EXPECT_EQ(group, menu->GetExpandedGroup());
        EXPECT_TRUE(InsideMain(menu->m_hWnd)) << "group " << group << " opened";
        for (int k = 0; k < menu->GetMenu().GetCommandCount(group); ++k) {
            HWND button = ::GetDlgItem(menu->m_hWnd, CWarCommandDlg::SecondRow + k);
            EXPECT_TRUE(button && InsideMain(button)) << "group " << group << " command " << k;
        }
        ASSERT_EQ("", gameprogram::ClickInside(header, b.right / 2, b.bottom / 2));
        PumpFor(100);
    }
    // The prompt with the kit's longest lines, whole, inside too.
    view->GetScene().ShowCommandMenu(0, 0, CPoint(0, 0), nullptr);
    const std::string source = kit::SampleBattleCommandMessages();
    auto text = [&](int id) {
        const std::string head = "@" + std::to_string(id) + "\n";
        const size_t at = source.find(head), end = source.find("[$]", at);
        return at == std::string::npos ? std::string() : source.substr(at + head.size(), end - at - head.size());
    };
    std::string longest[2];
    for (const int id : {6020, 6022, 6050})
        longest[0] = std::max(longest[0], text(id), [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    for (const int id : {6021, 6023, 6051})
        longest[1] = std::max(longest[1], text(id), [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    ASSERT_FALSE(longest[0].empty());
    view->ShowCommandPrompt(longest[0].c_str(), longest[1].c_str());
    PumpFor(100);
    CWarDirCancelDlg* prompt = view->GetPrompt();
    ASSERT_TRUE(prompt && prompt->m_hWnd);
    EXPECT_TRUE(InsideMain(prompt->m_hWnd));
    for (const int line : {int(CWarDirCancelDlg::FirstLine), int(CWarDirCancelDlg::SecondLine), IDCANCEL}) {
        HWND control = ::GetDlgItem(prompt->m_hWnd, line);
        ASSERT_NE(nullptr, control) << line;
        RECT c, client;
        ::GetWindowRect(control, &c);
        ::GetClientRect(prompt->m_hWnd, &client);
        ::MapWindowPoints(prompt->m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
        EXPECT_TRUE(c.left >= client.left && c.right <= client.right && c.bottom <= client.bottom) << "control " << line;
        if (line == IDCANCEL)
            continue;
        // Its text fits its line in the window's font.
        char shown[256] = {};
        ::GetWindowTextA(control, shown, sizeof shown);
        HDC dc = ::GetDC(control);
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0)));
        SIZE extent = {};
        ::GetTextExtentPoint32A(dc, shown, int(std::strlen(shown)), &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(control, dc);
        EXPECT_LE(extent.cx, c.right - c.left) << "line " << line << ": " << shown;
    }
}
