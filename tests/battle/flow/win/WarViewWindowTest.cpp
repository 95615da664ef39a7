// The battle view as a window under Wine, on a battle over the kit's sample
// battle map and battlefield pictures: the picture drawn and centred, units
// on their cells, a quarter turn, and the scroll bar and a click on a cell
// used as a player would.
#include "battle/flow/win/Vesk5WarView.h"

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
#include "tools/kit/SampleBattlePictures.h"

#include <windows.h>

#include <gtest/gtest.h>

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

class WarViewWindowTest : public ::testing::Test {
protected:
    SamplePictureManager pictures;
    TempDir folder;
    WarBattle battle;
    CWarMap* map = nullptr;
    CGameDoc doc;
    HWND parent = nullptr;
    CVesk5WarView* view = nullptr;

    void Open(int sizeCode)
    {
        StartBattleTestApp();
        ASSERT_TRUE(pictures.IsReady());
        std::string error;
        ASSERT_TRUE(vkkit::WriteSampleWarMapPictures(folder.Root().string(), error)) << error;
        map = LoadWarMap(kit::SampleWarMap(100), sizeCode);
        ASSERT_NE(nullptr, map);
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
        battle.manager->Start(0, nullptr, &view->GetScene());
        ScopedCurrentDir cwd(folder.Root());
        view->AttachBattleMap(1);
        ASSERT_NE(nullptr, view->GetScene().GetLayerManager());
        ASSERT_NE(nullptr, view->GetScene().GetMapPicture()) << "the battlefield picture was read";
        Show();
    }
    void TearDown() override
    {
        if (view && view->m_hWnd) {
            view->AttachBattleMap(0);
            doc.RemoveView(view);
            view->DestroyWindow();
        }
        if (parent)
            ::DestroyWindow(parent);
    }
    void Show()
    {
        ::RedrawWindow(view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpFor(100);
    }
    CWarMapViewManager& Manager() { return *view->GetScene().GetLayerManager(); }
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
    CPoint ClientOf(CPoint background)
    {
        const POINT s = view->GetScene().GetScrollPosition();
        return CPoint(background.x - s.x, background.y - s.y);
    }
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
