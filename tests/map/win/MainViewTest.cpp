// The main map view as a window under Wine: the placement of its visible
// rectangle, the objects and pixels of a rebuild, centring, and the messages
// that presses and releases post.
#include "map/win/Vesk5MainView.h"

#include "framework/DIB.h"
#include "framework/GameDoc.h"
#include "framework/win/VOWindow.h"
#include "platform/win/WinApp.h"
#include "map/MapLayer.h"
#include "records/GameState.h"
#include "runtime/Random.h"
#include "tests/map/MainMapSurface.h"
#include "tests/map/MapFixture.h"
#include "tests/support/WorldBuilder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Rc(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
        std::to_string(r.bottom) + ")";
}

// The wait cursor and the edge cursors ask the application.
class CMainViewTestApp : public CWinApp {
public:
    CMainViewTestApp() : CWinApp("MainViewTest") {}
};
CMainViewTestApp theApp;

void StartTestApp()
{
    static bool done = AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL) != FALSE;
    (void)done;
}

// The view with its posts recorded instead of sent to a process chain.
class TestMainView : public CVesk5MainView {
public:
    std::vector<MapPost> posts;
    void PostProcessMessage(int32_t code, int32_t a, int32_t b) override
    {
        MapPost p;
        p.code = code;
        p.a = a;
        p.b = b;
        posts.push_back(p);
    }
};

int Pixel(const CDIB* picture, int x, int y)
{
    const BYTE* p = picture->PixelAddress(x, y);
    return p ? *p : -1;
}

class MainViewTest : public ::testing::Test {
protected:
    SamplePictureManager pictures;
    WorldBuilder world;
    CGameDoc doc;
    HWND parent = nullptr;
    TestMainView* view = nullptr;
    CDIB* map = nullptr;

    void SetUp() override
    {
        StartTestApp();
        ASSERT_TRUE(pictures.IsReady());
        world.BuildStandard();
        CGameStateHandle(0)->SetAmbientSetting(1);
        ASSERT_TRUE(CVOWindow::RegisterViewClass());
        doc.m_bAutoDelete = FALSE;
        parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 820, 620, nullptr, nullptr,
                                   ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, parent);
        view = new TestMainView;
        ASSERT_TRUE(view->CreateEx(0, CVOWindow::GetViewClassName(), "map", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600,
                                   parent, reinterpret_cast<HMENU>(0xE900)));
        doc.AddView(view);
        view->OnInitialUpdate();
        view->GetScene().SetWorld(&world.World());
        // The map picture: colour 20 with a stripe of its own in every row.
        map = new CDIB;
        ASSERT_TRUE(map->CreateFilled(GetGraphicPalette(), mainmap::kPictureWidth, mainmap::kPictureHeight,
                                      DIB_INDEX_FLAG | 20));
        map->Retain();
        ASSERT_TRUE(doc.SetBackgroundPicture(map, 0xE900));
    }
    void TearDown() override
    {
        if (view && view->m_hWnd)
            view->DestroyWindow();
        if (parent)
            ::DestroyWindow(parent);
    }
    RECT Visible() { return view->GetScene().GetVisibleRect(); }
    int Count(int flags)
    {
        int n = 0;
        for (POSITION pos = view->GetObjectList()->GetHeadPosition(); pos;)
            if (static_cast<CVisualObject*>(view->GetObjectList()->GetNext(pos))->GetFlags() & flags)
                ++n;
        return n;
    }
    LPARAM At(const CMapPoint& cell)
    {
        RECT r;
        cell.GetPixelRect(r);
        const RECT v = Visible();
        return MAKELPARAM(r.left + 32 - v.left, r.top + 16 - v.top);
    }
};

TEST_F(MainViewTest, PlacementRebuildAndPixelsOfTheObjects)
{
    // Roads on a row of cells round the default centre (6416, 1368).
    const CMapPoint cells[] = {{98, 84}, {99, 84}, {100, 84}, {101, 85}};
    for (const CMapPoint& c : cells)
        mapfix::Paint(c, mapfix::Plain, 255, 0);
    ASSERT_TRUE(view->SetBackground(map));
    ASSERT_TRUE(view->IsReady());
    const RECT v = Visible();
    RECT client;
    view->GetClientRect(&client);
    EXPECT_EQ(Rc(MapViewAround(6416, 1368, 800, 600)).substr(0, 12), Rc(v).substr(0, 12))
        << "centred on the default centre";
    EXPECT_EQ(client.right, v.right - v.left);
    EXPECT_EQ(static_cast<int>(std::size(cells)), Count(kMapVoRoad));
    EXPECT_NE(nullptr, view->GetScene().GetBalloon());

    // The road's frame is drawn over the map picture in the back buffer.
    CVisualObject* road = nullptr;
    for (POSITION pos = view->GetObjectList()->GetHeadPosition(); pos;) {
        auto* o = static_cast<CVisualObject*>(view->GetObjectList()->GetNext(pos));
        if (o->GetFlags() & kMapVoRoad)
            road = o;
    }
    ASSERT_NE(nullptr, road);
    RECT r;
    road->GetRect(&r);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    CDIB* frames = road->GetPicture();
    ASSERT_TRUE(frames->LoadBits());
    const int expected = Pixel(frames, cx - road->GetX(), cy - road->GetY());
    frames->UnloadBits();
    ASSERT_NE(20, expected) << "the fixture cannot tell the road from the map";
    ASSERT_NE(nullptr, view->GetBackBuffer());
    EXPECT_EQ(expected, Pixel(view->GetBackBuffer(), cx - v.left, cy - v.top)) << "road pixel";
    EXPECT_EQ(20, Pixel(view->GetBackBuffer(), 2, 2)) << "bare map";

    // A changed cell reaches the screen through its refresh.
    mapfix::Paint(cells[0], mapfix::Plain, 255, 255);
    EXPECT_EQ(1, view->RefreshCell(cells[0]));
    EXPECT_EQ(static_cast<int>(std::size(cells)) - 1, Count(kMapVoRoad));
}

TEST_F(MainViewTest, CenterOnStopsAtTheMapAreaAndHonoursForce)
{
    ASSERT_TRUE(view->SetBackground(map));
    const RECT start = Visible();
    const int w = start.right - start.left, h = start.bottom - start.top;
    const struct {
        CMapPoint cell;
        int force;
        RECT expected;
    } cases[] = {
        {{0, 0}, 0, {0, 0, w, h}},
        {{199, 169}, 0, {mainmap::kAreaRight - w, mainmap::kAreaBottom - h, mainmap::kAreaRight, mainmap::kAreaBottom}},
        {{0, 169}, 0, {0, mainmap::kAreaBottom - h, w, mainmap::kAreaBottom}},
        {{199, 0}, 0, {mainmap::kAreaRight - w, 0, mainmap::kAreaRight, h}},
        {{198, 168}, 0, {mainmap::kAreaRight - w, mainmap::kAreaBottom - h, mainmap::kAreaRight,
                         mainmap::kAreaBottom}},  // in view already: stays
        {{100, 84}, 1, MapViewAroundCell(CMapPoint(100, 84), w, h)},
        {{101, 84}, 0, MapViewAroundCell(CMapPoint(100, 84), w, h)},  // visible, not forced
        {{101, 84}, 1, MapViewAroundCell(CMapPoint(101, 84), w, h)},
    };
    for (const auto& c : cases) {
        view->CenterOn(c.cell.x, c.cell.y, c.force, 0);
        EXPECT_EQ(Rc(c.expected), Rc(Visible())) << "(" << c.cell.x << "," << c.cell.y << ") force " << c.force;
    }
}

TEST_F(MainViewTest, PressAndReleaseOnOneCellPostOneClick)
{
    ASSERT_TRUE(view->SetBackground(map));
    const CMapPoint a(100, 84), b(101, 86);
    const int32_t packed = static_cast<int32_t>(PackMapCell(a));
    const struct {
        const char* what;
        UINT down, up;
        WPARAM keys;
        CMapPoint release;
        std::vector<int32_t> codes;
    } cases[] = {
        {"left on one cell", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, a, {kMapLeftClick}},
        {"left released elsewhere", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, b, {}},
        {"plain right", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, a, {kMapRightPress, kMapRightClick}},
        {"right with Shift", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON | MK_SHIFT, a, {kMapRightClick}},
    };
    for (const auto& c : cases) {
        view->posts.clear();
        view->SendMessage(c.down, c.keys, At(a));
        view->SendMessage(c.up, c.keys & ~WPARAM(MK_LBUTTON | MK_RBUTTON), At(c.release));
        ASSERT_EQ(c.codes.size(), view->posts.size()) << c.what;
        for (size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(c.codes[i], view->posts[i].code) << c.what;
            EXPECT_EQ(c.codes[i] == kMapRightPress ? 1 : packed, view->posts[i].a) << c.what;
        }
    }
}

TEST_F(MainViewTest, AmbientLifeTicksWithoutTheGamesGenerator)
{
    CGameStateHandle(0)->SetAmbientSetting(0);
    const CRandomSeedScope seed(777);
    ASSERT_TRUE(view->SetBackground(map));
    EXPECT_EQ(26, Count(kMapVoAmbient));
    for (int i = 0; i < 30; ++i) {
        view->OnIdle(i);
        ::Sleep(2);
    }
    view->GetScene().RefreshAllUnits(true);
    EXPECT_EQ(26, Count(kMapVoAmbient));
    EXPECT_EQ(777u, GetRandomSeed()) << "an ambient object drew from the game's generator";
}

}  // namespace
