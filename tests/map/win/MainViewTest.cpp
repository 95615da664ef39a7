// The main map view as a window under Wine: the placement of its visible
// rectangle, the objects and pixels of a rebuild, centring, and the messages
// that presses and releases post.
#include "map/win/Vesk5MainView.h"

#include "map/SmallMapGeometry.h"
#include "map/win/MapChipCtrl.h"
#include "map/win/SmallMapDlg.h"
#include "records/Daimyou.h"
#include "records/SaveLoadTask.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "runtime/AppHost.h"
#include "runtime/GraphicManager.h"
#include "world/Bushou.h"

#include "framework/DIB.h"
#include "framework/BufferedDIB.h"
#include "framework/GameDoc.h"
#include "framework/win/VOWindow.h"
#include "map/MapPanelVO.h"
#include "platform/win/WinApp.h"
#include "map/MapCell.h"
#include "map/MapLayer.h"
#include "records/GameState.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "shell/win/MainFrame.h"
#include "shell/win/Vesk5App.h"
#include "shell/win/Vesk5Doc.h"
#include "world/World.h"
#include "tests/framework/FrameworkFixtures.h"
#include "tests/map/MainMapSurface.h"
#include "tests/map/MapFixture.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/TiledPicture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

std::string Pt(const CMapPoint& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }
// Rectangles are compared as text because a plain RECT has no operator==, and because a failed
// check then prints both sides in full. RECT{0, 0, 800, 600} becomes "(0,0)-(800,600)".
std::string Rc(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
        std::to_string(r.bottom) + ")";
}

// The wait cursor and the edge cursors ask the application; the view keeps
// its settings in the game's profile, here under the tests' own key.
CVesk5App theApp;

void StartTestApp()
{
    // The initialiser of a function's static runs once, so every fixture may call this in its
    // SetUp while AfxWinInit and SetRegistryKey still run a single time for the program.
    static bool done = [] {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        theApp.SetRegistryKey("Vesk5Tests");
        return true;
    }();
    (void)done;
}

// The profile section "View" of the main map: every view starts from none.
void ForgetViewProfile()
{
    // The path has to name the same section that ReadViewItem and WriteViewItem use through
    // theApp, or old settings would leak into the next test. The result of the deletion is not
    // looked at, since the key need not exist yet.
    const std::string key =
        std::string("Software\\") + theApp.m_pszRegistryKey + "\\" + theApp.m_pszProfileName + "\\View";
    ::RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
}
int ReadViewItem(LPCSTR item, int absent)
{
    // The caller picks the answer for a missing item. The tests pass -1, which tells "nothing
    // stored" from a stored 0.
    return theApp.ReadItemInt("View", RUNTIME_CLASS(CVesk5MainView), item, absent);
}
void WriteViewItem(LPCSTR item, int value)
{
    // An ASSERT in a helper returns from the helper alone: the calling test is marked as failed
    // but runs on with the value unwritten.
    ASSERT_TRUE(theApp.WriteItemInt("View", RUNTIME_CLASS(CVesk5MainView), item, value)) << item;
}

// The view with its posts recorded instead of sent to a process chain.
class TestMainView : public CVesk5MainView {
public:
    std::vector<MapPost> posts;
    std::vector<UINT> commands;
    // The clan the view takes to be on turn. Tests set it directly, so no game flow has to run to
    // change between a player's turn and a computer's.
    CDaimyouHandle turn;
    bool toProcessChain = false;  // posts go the program's way, through the document
    // Commands are recorded whatever toProcessChain says; that switch affects PostProcessMessage
    // alone.
    void PostCommand(UINT id) override { commands.push_back(id); }
    CDaimyouHandle GetTurnDaimyou() override { return turn; }
    // A message goes one way or the other: into posts by default, or to the base class when
    // toProcessChain is set. In the second case posts stays empty and the receiving process has to
    // be asked instead.
    void PostProcessMessage(int32_t code, int32_t a, int32_t b) override
    {
        if (toProcessChain)
            return CVesk5MainView::PostProcessMessage(code, a, b);
        MapPost p;
        p.code = code;
        p.a = a;
        p.b = b;
        posts.push_back(p);
    }
};

// Gives the palette index stored at the point, not an RGB colour. A point without an address gives
// -1, which no byte can equal, so a read outside the picture fails a comparison with the map's 20.
// Pictures that are not held in memory need LoadBits before this and UnloadBits after it.
int Pixel(const CDIB* picture, int x, int y)
{
    const BYTE* p = picture->PixelAddress(x, y);
    return p ? *p : -1;
}

// Cut-outs read the main map's file: the test's is the whole map in colour
// 20, written once for the program.
class CMapFileDoc : public CGameDoc {
public:
    int GetBackgroundFileName(CString& out) override
    {
        out = File().path();
        return 1;
    }
    // Whatever name and id are asked for, the answer is the same grid of 128 by 64 tiles. It has
    // to agree with the columns, rows and tile size that File() writes, because the cut-outs read
    // that file by this description.
    int GetMapInfo(MAPINFORECORD* info, LPCSTR, UINT) override
    {
        *info = {mainmap::kPictureWidth / 128, mainmap::kPictureHeight / 64, 128, 64, 0, nullptr};
        return 1;
    }

private:
    static const TempFile& File()
    {
        // Both statics last until the program ends, so the path stays good from test to test. This
        // one has to be initialised first, since the writing below asks it for its path.
        static const TempFile file("mainviewmap");
        static const bool written = [] {
            kit::TiledPicture picture;
            picture.columns = mainmap::kPictureWidth / 128;
            picture.rows = mainmap::kPictureHeight / 64;
            picture.tileWidth = 128;
            picture.tileHeight = 64;
            // The same index 20 fills the map picture made in MainViewTest::SetUp, so bare ground
            // reads 20 both in the back buffer and in a cut-out taken from the file.
            picture.pixels.assign(static_cast<size_t>(picture.Width()) * picture.Height(), 20);
            return kit::WriteTiledPictureFile(picture, file.path());
        }();
        // Checked on each call and not just when the file is written, so every test that uses the
        // file reports a failed write.
        EXPECT_TRUE(written);
        return file;
    }
};

// Gives each test a fresh standard world, a document and a view in a child window of a popup that
// is not shown. SetUp stops short of SetBackground: a test first paints the cells it needs and
// then calls SetBackground, which builds the objects from them. Derived fixtures call this SetUp
// first and this TearDown last.
class MainViewTest : public ::testing::Test {
protected:
    SamplePictureManager pictures;
    WorldBuilder world;
    CMapFileDoc doc;
    HWND parent = nullptr;
    // The view belongs to its window: destroying the window frees the view. The pointer must
    // therefore be cleared, as DestroyView does, when a test goes on after that.
    TestMainView* view = nullptr;
    CDIB* map = nullptr;

    void SetUp() override
    {
        StartTestApp();
        // Must come before MakeView, whose OnInitialUpdate reads the display toggles from the
        // profile.
        ForgetViewProfile();
        ASSERT_TRUE(pictures.IsReady());
        world.BuildStandard();
        // The ambient test turns this to 0 to get its moving objects; the other tests start from
        // 1.
        CGameStateHandle(0)->SetAmbientSetting(1);
        // The class has to exist before MakeView creates a window of it by name.
        ASSERT_TRUE(CVOWindow::RegisterViewClass());
        // MFC deletes a document when its last view goes. This one is a member of the fixture, so
        // deleting it would free memory that was never allocated by itself.
        doc.m_bAutoDelete = FALSE;
        parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 820, 620, nullptr, nullptr,
                                   ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, parent);
        MakeView();
        ASSERT_NE(nullptr, view);
        // The map picture: colour 20 with a stripe of its own in every row.
        map = new CDIB;
        ASSERT_TRUE(map->CreateFilled(GetGraphicPalette(), mainmap::kPictureWidth, mainmap::kPictureHeight,
                                      DIB_INDEX_FLAG | 20));
        // SetBackgroundPicture is preceded by a Retain each time the map is handed over, here and
        // in the later fixtures, so that every hand-over has a reference of its own. Keep the pair
        // together when adding another.
        map->Retain();
        ASSERT_TRUE(doc.SetBackgroundPicture(map, 0xE900));
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that stopped halfway, and after DestroyView, so both
        // the pointer and the window handle are tested. The child goes before its parent.
        if (view && view->m_hWnd)
            view->DestroyWindow();
        if (parent)
            ::DestroyWindow(parent);
    }
    // A new view in the frame's place, as the frame creates one.
    void MakeView()
    {
        view = new TestMainView;
        if (!view->CreateEx(0, CVOWindow::GetViewClassName(), "map", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, parent,
                            reinterpret_cast<HMENU>(0xE900))) {
            delete view;
            view = nullptr;
            return;
        }
        // The view joins its document first, then reads its settings, then gets the world. The
        // world has to be there before the first SetBackground, because the rebuild takes roads,
        // castles and units from it.
        doc.AddView(view);
        view->OnInitialUpdate();
        view->GetScene().SetWorld(&world.World());
    }
    // The window goes, and with it the view.
    void DestroyView()
    {
        view->DestroyWindow();
        view = nullptr;
    }
    RECT Visible() { return view->GetScene().GetVisibleRect(); }
    int Count(int flags)
    {
        int n = 0;
        // An object counts once when it shares at least one bit with flags, so a mask of several
        // kinds gives the number of objects and not the sum of the kinds.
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
        // Turns the middle of a 64 by 32 cell into client coordinates packed as a mouse message
        // carries them. A cell whose left edge is 6400, in a view that starts at 6000, gives x =
        // 6400 + 32 - 6000 = 432. The result depends on where the view is now, so ask again after
        // a scroll.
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
    // Half the client, rounded up, lies left of and above the centre. A client of 800 by 600 gives
    // left = 6416 - 400 = 6016 and top = 1368 - 300 = 1068.
    const int left = 6416 - (client.right + 1) / 2, top = 1368 - (client.bottom + 1) / 2;
    EXPECT_EQ(Rc(RECT{left, top, left + client.right, top + client.bottom}), Rc(v))
        << "the view's client centred on the default centre";
    EXPECT_EQ(static_cast<int>(std::size(cells)), Count(kMapVoRoad));
    EXPECT_NE(nullptr, view->GetScene().GetBalloon());

    // The road's frame is drawn over the map picture in the back buffer.
    CVisualObject* road = nullptr;
    // The loop keeps the last road it meets. Which of the four it is does not matter, as the rest
    // of the test works from that object's own rectangle and picture.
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
    // The expected colour comes from the road's own picture, at the same offset inside the object
    // that the middle of its rectangle has on the map. So the test needs no fixed colour for
    // roads.
    const int expected = Pixel(frames, cx - road->GetX(), cy - road->GetY());
    frames->UnloadBits();
    // If the road's middle had the map's colour, the comparison below would hold even with no road
    // drawn.
    ASSERT_NE(20, expected) << "the fixture cannot tell the road from the map";
    ASSERT_NE(nullptr, view->GetBackBuffer());
    // Objects are placed in map pixels and the back buffer starts at the visible rectangle's
    // corner, hence the subtraction of v.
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
    // The rows build on each other, because the view stays where the row before left it. The
    // unforced (101, 84) expects the rectangle of (100, 84), which the preceding forced row has
    // set; in another order it would fail.
    const struct {
        CMapPoint cell;
        // With 0 a cell that is already visible leaves the view alone; with 1 the view is centred
        // on it regardless.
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
        // The button messages are sent to the window itself, so the view's own handlers decide
        // from the cell under the press, the cell under the release and the keys held.
        UINT down, up;
        WPARAM keys;
        CMapPoint release;
        // The posts in their order. A plain right button posts its press on the way down and its
        // click on the way up; with Shift held the press is left out. A left release on another
        // cell posts nothing.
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
        // A button-up message no longer carries the released button in its key state, while Shift
        // stays: MK_RBUTTON | MK_SHIFT becomes MK_SHIFT.
        view->SendMessage(c.up, c.keys & ~WPARAM(MK_LBUTTON | MK_RBUTTON), At(c.release));
        // An ASSERT, because the loop below indexes posts by the expected count.
        ASSERT_EQ(c.codes.size(), view->posts.size()) << c.what;
        for (size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(c.codes[i], view->posts[i].code) << c.what;
            // A right press carries a plain 1 in its first value, the clicks carry the packed
            // cell.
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
    // Thirty idle passes at least 2 ms apart give the ambient objects some 60 ms in which to step.
    for (int i = 0; i < 30; ++i) {
        view->OnIdle(i);
        ::Sleep(2);
    }
    view->GetScene().RefreshAllUnits(true);
    EXPECT_EQ(26, Count(kMapVoAmbient));
    // Every draw would move the seed on, so an unchanged 777 after the building, the idle passes
    // and the refresh shows that ambient life takes its chance from elsewhere.
    EXPECT_EQ(777u, GetRandomSeed()) << "an ambient object drew from the game's generator";
}

}  // namespace

// ---- the campaign menu and the small map -------------------------------------------

namespace {

// Asks the view's rules about one item of a real menu, as the frame does
// before the menu opens.
struct ItemState {
    bool enabled;
    bool checked;
};
// The popup that holds the item and its position there.
bool FindItem(HMENU menu, UINT id, HMENU& popup, int& index)
{
    const int n = ::GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        // A popup entry has no command id of its own, so it is searched and not compared. The
        // search goes down into each popup before it moves to the next entry; when nothing
        // matches, popup and index keep the caller's values.
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            if (FindItem(sub, id, popup, index))
                return true;
        } else if (::GetMenuItemID(menu, i) == id) {
            popup = menu;
            index = i;
            return true;
        }
    }
    return false;
}

// Runs the item through the view's update handlers and then reads the result from the menu itself,
// so it is the state a player would see that gets checked. The new state stays in the menu until
// the next question about the item.
ItemState AskItem(CVesk5MainView* view, HMENU menu, UINT id)
{
    HMENU popup = nullptr;
    int index = -1;
    if (!FindItem(menu, id, popup, index)) {
        ADD_FAILURE() << id << " is not in the menu";
        // An id that the menu lacks is reported as a failure here; the false values just let the
        // caller go on.
        return ItemState{false, false};
    }
    CCmdUI ui;
    ui.m_pMenu = CMenu::FromHandle(popup);
    ui.m_nID = id;
    // Enable and check marks are applied by position in m_pMenu, so the popup and the index must
    // be the pair that FindItem delivered together.
    ui.m_nIndex = UINT(index);
    ui.m_nIndexMax = UINT(::GetMenuItemCount(popup));
    // TRUE disables an item for which no handler is found, so a missing handler shows up as a grey
    // item and not as an enabled one.
    ui.DoUpdate(view, TRUE);
    const UINT state = ::GetMenuState(popup, UINT(index), MF_BYPOSITION);
    return ItemState{(state & (MF_GRAYED | MF_DISABLED)) == 0, (state & MF_CHECKED) != 0};
}

// Adds the program's real menu to the view. The menu is not attached to a window, so no window
// frees it and TearDown has to. SetBackground is already done here, so cells painted in a test
// need a refresh or a rebuild before they show.
class MainMenuTest : public MainViewTest {
protected:
    HMENU menu = nullptr;
    void SetUp() override
    {
        MainViewTest::SetUp();
        menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(149));
        ASSERT_NE(nullptr, menu);
        ASSERT_TRUE(view->SetBackground(map));
    }
    void TearDown() override
    {
        if (menu)
            ::DestroyMenu(menu);
        MainViewTest::TearDown();
    }
    // A high word of 0 and no control handle make this the message of a menu choice.
    void Command(UINT id) { view->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }
};

TEST_F(MainMenuTest, CommandsReachTheViewAndTheProcessChain)
{
    world.oda->SetPlayer();
    view->turn = world.oda;
    for (UINT id : {32800u, 32853u, 32875u, 32921u, 32929u})
        Command(id);
    // Same ids, same order: the view passes player commands on as they are.
    EXPECT_EQ((std::vector<UINT>{32800u, 32853u, 32875u, 32921u, 32929u}), view->commands);
    Command(32903);  // the frame's: not the view's to post
    Command(32902);  // the document saves
    EXPECT_EQ(5u, view->commands.size()) << "the view posted an id that is not a player command";

    view->posts.clear();
    // This command posts what a plain right press on the map posts, the same code with the value
    // 1.
    Command(32905);
    ASSERT_EQ(1u, view->posts.size());
    EXPECT_EQ(kMapRightPress, view->posts[0].code);
    EXPECT_EQ(1, view->posts[0].a);
    Command(32945);
    ASSERT_EQ(2u, view->posts.size());
    EXPECT_EQ(kMapGoToCell, view->posts[1].code);
    EXPECT_EQ(static_cast<int32_t>(PackMapCell(world.oda->GetHeadquarters()->GetPosition())), view->posts[1].a);
    // Without a general the clan has no headquarters, so the command has no cell to go to and the
    // number of posts stays at 2.
    world.oda->SetGeneral(CBushouHandle());
    Command(32945);
    EXPECT_EQ(2u, view->posts.size()) << "a clan without a headquarters posted a centring";
}

TEST_F(MainMenuTest, TogglesRemoveAndRestoreTheirOverlays)
{
    // The castles of the fixture, with a stretch of border beside them.
    for (const CMapPoint& c : {CMapPoint(51, 61), CMapPoint(52, 61)}) {
        CMapCellHandle cell(c);
        // The bit is added to the flags that the cell already has, so that the fixture's castles
        // keep theirs.
        cell->SetFlags(cell->GetFlags() | 0x0010);
    }
    // Overlays are counted in the view's object list, so the castles and the border cells have to
    // be brought into view first.
    view->CenterOn(50, 60, 1, 0);
    const struct {
        UINT id;
        int flag;
        // The getter as a pointer to member lets one loop check both toggles by the same steps.
        int (CMainMapScene::*toggle)() const;
    } cases[] = {
        {32941, kMapVoInfluence, &CMainMapScene::GetInfluenceToggle},
        {32943, kMapVoBorder, &CMainMapScene::GetBorderToggle},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(1, (view->GetScene().*c.toggle)());
        const int shown = Count(c.flag);
        // With no overlay at the start, the zero after switching off would prove nothing.
        ASSERT_GT(shown, 0) << c.id << ": the fixture shows no overlay";
        EXPECT_TRUE(AskItem(view, menu, c.id).checked) << c.id;
        Command(c.id);
        EXPECT_EQ(0, (view->GetScene().*c.toggle)()) << c.id;
        EXPECT_EQ(0, Count(c.flag)) << c.id;
        EXPECT_FALSE(AskItem(view, menu, c.id).checked) << c.id << ": the mark does not follow the toggle";
        Command(c.id);
        // The second command must bring back the same number, so an overlay that is lost or made
        // twice is noticed.
        EXPECT_EQ(shown, Count(c.flag)) << c.id;
        EXPECT_TRUE(AskItem(view, menu, c.id).checked) << c.id;
    }
}

// The display toggles are read at the view's initial update and written when
// its window goes; a toggle the profile does not hold is on.
TEST_F(MainViewTest, TheDisplayTogglesComeFromTheProfileAndGoBackToIt)
{
    for (const CMapPoint& c : {CMapPoint(51, 61), CMapPoint(52, 61)}) {
        CMapCellHandle cell(c);
        cell->SetFlags(cell->GetFlags() | 0x0010);
    }
    // The last row stores nothing and expects both on, which is the default. It also leaves the
    // profile empty and both toggles on for the steps after the loop.
    const struct {
        bool stored;
        int influence, border;
    } cases[] = {{true, 0, 1}, {true, 1, 0}, {true, 0, 0}, {false, 1, 1}};
    for (const auto& c : cases) {
        const std::string what = std::string(c.stored ? "stored " : "none stored: ") + std::to_string(c.influence) +
            "," + std::to_string(c.border);
        ForgetViewProfile();
        if (c.stored) {
            WriteViewItem("Influence", c.influence);
            WriteViewItem("Border", c.border);
        }
        // A second initial update makes the same view read the profile again, which spares a new
        // window for every row.
        view->OnInitialUpdate();
        EXPECT_EQ(c.influence, view->GetScene().GetInfluenceToggle()) << what;
        EXPECT_EQ(c.border, view->GetScene().GetBorderToggle()) << what;
        ASSERT_TRUE(view->SetBackground(map)) << what;
        view->CenterOn(50, 60, 1, 0);
        // Compares yes with yes and no with no: marks must be there when the toggle is on and
        // absent when it is off, whatever their number.
        EXPECT_EQ(c.influence != 0, Count(kMapVoInfluence) > 0) << what << ": influence marks after a rebuild";
        EXPECT_EQ(c.border != 0, Count(kMapVoBorder) > 0) << what << ": border overlays after a rebuild";
    }

    // The player turns both off; the profile keeps that once the window
    // goes, and the next view starts with them off.
    view->SendMessage(WM_COMMAND, MAKEWPARAM(32941, 0), 0);
    view->SendMessage(WM_COMMAND, MAKEWPARAM(32943, 0), 0);
    // The last row stored nothing, so -1 shows that the commands changed the view and left the
    // profile alone. The values are written when the window goes, below.
    EXPECT_EQ(-1, ReadViewItem("Influence", -1)) << "written before the window went";
    DestroyView();
    EXPECT_EQ(0, ReadViewItem("Influence", -1));
    EXPECT_EQ(0, ReadViewItem("Border", -1));
    MakeView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(0, view->GetScene().GetInfluenceToggle()) << "after a restart";
    EXPECT_EQ(0, view->GetScene().GetBorderToggle()) << "after a restart";
}

TEST_F(MainMenuTest, ItemsOfTheRealMenuFollowTheTurnAndTheMarkers)
{
    // These items share one rule, enabled in a player's turn with no markers shown. Those in the
    // next list stay enabled in every row.
    const UINT commands[] = {32800, 32811, 32836, 32847, 32858, 32864, 32865, 32875, 32921, 32926,
                             32902, 32905, 32945, 32947, 32944};
    const UINT always[] = {32946, 32941, 32943};
    CMapPointList marks(4);
    marks.AddTail(CMapPoint(100, 84));
    // The rows run in order. The last repeats the first after a row with markers, to show that
    // clearing them gives the commands back.
    const struct {
        const char* what;
        bool player;
        bool markers;
        bool commandsOn;
    } cases[] = {
        {"player's turn", true, false, true},
        {"computer's turn", false, false, false},
        {"marks shown in the player's turn", true, true, false},
        {"marks cleared again", true, false, true},
    };
    for (const auto& c : cases) {
        view->turn = c.player ? world.oda : world.takeda;
        if (c.player)
            world.oda->SetPlayer();
        if (c.markers)
            view->ShowMarkerLists(&marks, nullptr, nullptr, nullptr, 0);
        else
            view->ClearMarkers();
        for (UINT id : commands)
            EXPECT_EQ(c.commandsOn, AskItem(view, menu, id).enabled) << c.what << ": " << id;
        for (UINT id : always)
            EXPECT_TRUE(AskItem(view, menu, id).enabled) << c.what << ": " << id;
        // Load is checked here in the computer's turn alone, because in a player's turn its state
        // also depends on whether a saved game exists.
        if (!c.player) {
            EXPECT_FALSE(AskItem(view, menu, 32901).enabled) << c.what << ": load";
        }
    }
}

// Hands out a given document as the active one, so that code asking the application host reaches
// the test's document. It does not own the document, which has to outlive it.
class DocHost : public CAppHost {
public:
    explicit DocHost(CGameDoc* doc) : m_doc(doc) {}
    CGameDoc* GetActiveGameDoc() override { return m_doc; }

private:
    CGameDoc* m_doc;
};

// Sets the small map beside a main view that is already placed. The host is installed before the
// dialog is created and taken away after it is gone, so the dialog can ask for the active document
// during its whole life.
class SmallMapTest : public MainViewTest {
protected:
    DocHost* host = nullptr;
    CSmallMapDlg* dlg = nullptr;
    void SetUp() override
    {
        MainViewTest::SetUp();
        ASSERT_TRUE(view->SetBackground(map));
        host = new DocHost(&doc);
        SetAppHost(host);
        dlg = new CSmallMapDlg;
        // The client is meant to be 416 by 198, with a dialog frame on both sides added to it. The
        // control inside then measures 416 - 4 = 412 by 198 - 28 = 170.
        const CRect at(100, 100, 100 + 416 + 2 * ::GetSystemMetrics(SM_CXDLGFRAME),
                       100 + 198 + 2 * ::GetSystemMetrics(SM_CYDLGFRAME));
        ASSERT_TRUE(dlg->CreateModeless(nullptr, &at));
        dlg->MoveWindow(&at, TRUE);
        dlg->ShowWindow(SW_SHOWNOACTIVATE);
        // Paints at once. ScreenPixel reads what is really on the window, so the dialog must be
        // visible and painted before a test looks at it.
        dlg->UpdateWindow();
    }
    void TearDown() override
    {
        if (dlg && dlg->m_hWnd)
            dlg->DestroyWindow();
        // Destroying the window does not free this dialog, so the fixture deletes it. The host is
        // unset before it is deleted, so that nobody is left holding a dead pointer.
        delete dlg;
        SetAppHost(nullptr);
        delete host;
        MainViewTest::TearDown();
    }
    CRect ControlRect()
    {
        CRect r;
        dlg->GetControl().GetWindowRect(&r);
        // GetWindowRect answers in screen coordinates; the mouse messages and the layout checks
        // need the dialog's own.
        dlg->ScreenToClient(&r);
        return r;
    }
    COLORREF ScreenPixel(int x, int y)
    {
        // The device context is the control's, so x and y count from the control's corner and not
        // from the dialog's.
        HDC dc = ::GetDC(dlg->GetControl().m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(dlg->GetControl().m_hWnd, dc);
        return c;
    }
    // The point is given within the control, but the messages go to the dialog, so the control's
    // corner is added. With the control at (2, 26), the point (10, 10) is sent as (12, 36).
    void ClickAt(POINT inControl)
    {
        const CRect r = ControlRect();
        dlg->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + inControl.x, r.top + inControl.y));
        dlg->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.left + inControl.x, r.top + inControl.y));
    }
};

TEST_F(SmallMapTest, ShowsTheMapAndFramesTheMainView)
{
    CRect client;
    dlg->GetClientRect(&client);
    const CRect control = ControlRect();
    // The 4 is a margin of 2 on either side; the 28 is the 26 above the control and 2 below it, as
    // the next two checks show.
    EXPECT_EQ(client.Width() - 4, control.Width());
    EXPECT_EQ(client.Height() - 28, control.Height());
    EXPECT_EQ(2, control.left);
    EXPECT_EQ(26, control.top) << "below the title strip";
    CDIB* picture = dlg->GetControl().GetPicture();
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(control.Width(), picture->GetWidth());
    EXPECT_EQ(control.Height(), picture->GetHeight());

    // The hub hands over the visible rectangle; the frame follows then.
    const RECT visible = Visible();
    dlg->OnHubUpdate(&visible);
    RECT expected = SmallMapFrameRect(visible, control.Width(), control.Height());
    const CRect& frame = dlg->GetControl().GetFrameRect();
    // The control keeps the frame one pixel smaller on every side: (10,10)-(50,40) is stored as
    // (11,11)-(49,39).
    EXPECT_EQ(Rc(RECT{expected.left + 1, expected.top + 1, expected.right - 1, expected.bottom - 1}), Rc(frame));

    // The frame is drawn over the picture, cyan while highlighted, white when not.
    const int midY = (frame.top + frame.bottom) / 2;
    const struct {
        int highlight;
        COLORREF colour;
    } colours[] = {{1, RGB(0, 255, 255)}, {0, RGB(255, 255, 255)}};
    for (const auto& c : colours) {
        dlg->SetHighlight(c.highlight);
        // Without this the new highlight would still wait for a paint message, and the pixel would
        // show the old colour.
        dlg->GetControl().UpdateWindow();
        // Half way down the frame's left line, well away from its corners.
        EXPECT_EQ(c.colour, ScreenPixel(frame.left, midY)) << "highlight " << c.highlight;
    }
    EXPECT_NE(RGB(255, 255, 255), ScreenPixel(frame.right + 6, midY)) << "the map beside the frame";
}

TEST_F(SmallMapTest, ClickCentresTheMainViewOnlyWhileHighlighted)
{
    const CRect control = ControlRect();
    const SIZE picture = GetGraphicSize(953);
    const RECT visible = Visible();
    const int w = visible.right - visible.left, h = visible.bottom - visible.top;
    // A point off the middle, so that a click that ignored its position, or mixed up the two axes,
    // would give another cell.
    const POINT at = {control.Width() / 4, control.Height() / 3};
    const CMapPoint cell = SmallMapClickCell(at, SIZE{control.Width(), control.Height()}, picture);
    ASSERT_TRUE(cell.IsValid());

    // The same click is made twice, first without the highlight and then with it, so the highlight
    // is the one thing that differs.
    dlg->SetHighlight(0);
    ClickAt(at);
    EXPECT_EQ(Rc(visible), Rc(Visible())) << "a click while not highlighted moved the view";

    dlg->SetHighlight(1);
    ClickAt(at);
    EXPECT_EQ(Rc(MapViewAroundCell(cell, w, h)), Rc(Visible()));
    // The control's corner answers to the cell (-2, 0), which is left of the map. The expected
    // rectangle is the one MapViewAroundCell gives for that cell.
    ClickAt(POINT{0, 0});
    EXPECT_EQ(Rc(MapViewAroundCell(CMapPoint(-2, 0), w, h)), Rc(Visible())) << "the corner fits into the area";
}

TEST_F(SmallMapTest, DraggingAnEdgeKeepsTheRatio)
{
    const SIZE frame = {2 * ::GetSystemMetrics(SM_CXDLGFRAME), 2 * ::GetSystemMetrics(SM_CYDLGFRAME)};
    // The proposed width of 890 is far too large on purpose. The height leaves 100 pixels for the
    // control, and the ratio turns those into a width of 240, so the height is kept and the right
    // edge moves in.
    RECT r = {10, 20, 900, 20 + 100 + 28 + frame.cy};
    // The message changes the rectangle in place, and the checks below read it back.
    dlg->SendMessage(WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(10 + 240 + 4 + frame.cx, r.right);
    EXPECT_EQ(20 + 100 + 28 + frame.cy, r.bottom);

    MINMAXINFO info = {};
    dlg->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const SIZE picture = GetGraphicSize(953);
    // The smallest width comes from half the picture's width, the greatest height from its full
    // height, each with the control's margins and the window frame added.
    EXPECT_EQ(picture.cx / 2 + 4 + frame.cx, info.ptMinTrackSize.x);
    EXPECT_EQ(picture.cy + 28 + frame.cy, info.ptMaxTrackSize.y);
}

}  // namespace

// ---- the map chip control -------------------------------------------------------------

namespace {

// Ends at its first step.
class EndingVO : public CAnimationVO {
public:
    EndingVO()
    {
        // Together with the interval of 10 ms this lets the control's timer step the object;
        // Advance then answers false and so ends it.
        SetAlwaysStep(TRUE);
        SetInterval(10);
    }
    bool Advance(int&, POINT&, int&, int) override { return false; }
};

// Puts an object on every cell for every type it is asked, as often as asked,
// each 3 pixels right of the cell's corner; the hook's index is moved up one.
class GreedyChips : public CMapChipCtrl {
public:
    // Counts every question, also those answered with no object, so 0 proves that the control did
    // not ask at all.
    int calls = 0;
    int endingTypes = 0;  // types that get one ending animation on the centre only
    // For ordinary types it never refuses, so the limit on objects for one cell and type has to
    // come from the control. For a type in endingTypes it gives a single animation, at index 0 on
    // the centre cell, and null otherwise.
    CVisualObject* GetCellObject(int x, int y, int type, int& index) override
    {
        ++calls;
        if (type & endingTypes) {
            if (index > 0 || !GetGrid().GetCentre().Equals(x, y))
                return nullptr;
            return new EndingVO;
        }
        auto* o = new CVisualObject;
        o->MoveTo(3, 0);
        // index is the caller's variable. Raising it here lifts the layer the object gets, which
        // the layer check in the first test relies on.
        index += 1;
        return o;
    }
};

// Needs no view, world or document: a plain popup stands in for the dialog, and a static child
// with the id 3001 for the item that the control attaches to.
class MapChipTest : public ::testing::Test {
protected:
    SamplePictureManager pictures;
    HWND dialog = nullptr;
    GreedyChips chips;
    void SetUp() override
    {
        StartTestApp();
        dialog = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                   ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, dialog);
        ASSERT_NE(nullptr, ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, dialog,
                                             reinterpret_cast<HMENU>(3001), ::GetModuleHandleA(nullptr), nullptr));
    }
    void TearDown() override
    {
        // A test may fail before the control has a window, so the handle is checked. The control
        // goes before the window it lies in.
        if (chips.m_hWnd)
            chips.DestroyWindow();
        if (dialog)
            ::DestroyWindow(dialog);
    }
    static CDIB* Plan()
    {
        CDIB* p = new CDIB;
        // 320 by 160 is five cells of 64 by 32 each way, which fits the tests' reach of 2 cells on
        // both sides of the centre: 2 + 1 + 2.
        p->CreateFilled(GetGraphicPalette(), 320, 160, DIB_INDEX_FLAG | 20);
        p->Retain();
        return p;
    }
    std::map<std::pair<int, int>, int> PerCellAndType()
    {
        std::map<std::pair<int, int>, int> n;
        for (POSITION pos = chips.GetObjectList()->GetHeadPosition(); pos;) {
            auto* o = static_cast<CVisualObject*>(chips.GetObjectList()->GetNext(pos));
            // The key is the object's type with its position folded into one number, x * 100000 +
            // y, so (131, 64) becomes 13100064. Objects of one type at one place fall together and
            // are counted.
            n[{o->GetFlags(), o->GetX() * 100000 + o->GetY()}]++;
        }
        return n;
    }
};

TEST_F(MapChipTest, NothingBeforeAPictureThenFiveObjectsACellAndType)
{
    EXPECT_EQ(0, chips.AttachToDlgItem(CWnd::FromHandle(dialog), 3002, 100, 84, 2, 0, 64, 32, 0, 0))
        << "no such item";
    ASSERT_EQ(1, chips.AttachToDlgItem(CWnd::FromHandle(dialog), 3001, 100, 84, 2, 0, 64, 32, 0, 0));
    EXPECT_EQ(0, chips.calls) << "objects asked for before a picture";
    // Without a picture there is no cell to hit, even in the middle of the control.
    EXPECT_EQ("(-1,-1)", Pt(chips.HitCell(POINT{160, 80})));
    // Neither -1 nor a null picture counts as a picture, so the hook is still not asked.
    chips.SetPicture(-1);
    chips.SetPicture(static_cast<CDIB*>(nullptr));
    EXPECT_EQ(0, chips.calls);

    chips.SetPicture(Plan());
    RECT r;
    ::GetWindowRect(chips.m_hWnd, &r);
    // The item was made 50 by 50; the control has taken the picture's size.
    EXPECT_EQ(320, r.right - r.left);
    EXPECT_EQ(160, r.bottom - r.top);
    EXPECT_EQ("(100,84)", Pt(chips.HitCell(POINT{160, 80})));
    const auto counts = PerCellAndType();
    // An empty map would let the loop below pass without a check.
    ASSERT_FALSE(counts.empty());
    // The hook would go on giving objects, so five is the control's own limit for a cell and type.
    for (const auto& [key, n] : counts)
        EXPECT_EQ(5, n) << "type " << key.first << " at " << key.second;

    // Layers: the cell's base for the type plus the index the hook left.
    const CMapPoint centre(100, 84);
    const POINT corner = chips.CellToPixel(centre);
    std::vector<int> layers;
    for (POSITION pos = chips.GetObjectList()->GetHeadPosition(); pos;) {
        auto* o = static_cast<CVisualObject*>(chips.GetObjectList()->GetNext(pos));
        // The 3 is the offset the hook gave its objects: the control adds the cell's corner to the
        // place an object already has.
        if (o->GetFlags() == 4 && o->GetX() == corner.x + 3 && o->GetY() == corner.y)
            layers.push_back(o->GetLayer());
    }
    // The order in the object list is not part of the check, so the layers are sorted first.
    std::sort(layers.begin(), layers.end());
    const int base = chips.GetLayerBase(centre, 4);
    // The control asks with the indexes 0 to 4 and the hook raises each by one, so the layers are
    // base + 1 to base + 5.
    EXPECT_EQ((std::vector<int>{base + 1, base + 2, base + 3, base + 4, base + 5}), layers);

    // The argument is a mask, so the types 2 and 8 go in one call.
    chips.RemoveLayers(2 | 8);
    for (const auto& [key, n] : PerCellAndType()) {
        EXPECT_NE(2, key.first);
        EXPECT_NE(8, key.first);
    }
}

TEST_F(MapChipTest, AnEndedAnimationGoesAtItsOwnTimer)
{
    chips.endingTypes = 1;
    ASSERT_EQ(1, chips.AttachToDlgItem(CWnd::FromHandle(dialog), 3001, 100, 84, 2, 0, 64, 32, 0, 0));
    chips.SetPicture(Plan());
    // Counts by class and not by type, since the control is also full of plain objects from the
    // hook's other types.
    auto endings = [&] {
        int n = 0;
        for (POSITION pos = chips.GetObjectList()->GetHeadPosition(); pos;)
            n += dynamic_cast<EndingVO*>(chips.GetObjectList()->GetNext(pos)) ? 1 : 0;
        return n;
    };
    ASSERT_EQ(1, endings());
    // An animation's first step starts its clock; the next one ends it.
    for (int i = 0; i < 2; ++i) {
        chips.SendMessage(WM_TIMER, 3000, 0);
        ::Sleep(30);
    }
    EXPECT_EQ(1, endings()) << "another timer ticked the control";
    for (int i = 0; i < 2; ++i) {
        chips.SendMessage(WM_TIMER, 3001, 0);
        ::Sleep(30);
    }
    EXPECT_EQ(0, endings());
}

}  // namespace

// ---- the program's sink: what model code asks of the main map ------------------

namespace {

// The view as the program's sink finds it: the active view of the main
// window's game document. A framed test gives the frame its window, with
// the bars, and puts the view in it.
class ProgramSinkTest : public MainViewTest {
protected:
    // The program's own kind of document. SetUp moves the view into it from the base fixture's
    // document and TearDown moves it back, so the base TearDown finds things as it left them.
    CVesk5Doc* game = nullptr;
    CMainFrame* frame = nullptr;
    CWnd* previousMain = nullptr;
    // Read in SetUp, so a derived fixture has to set it in its constructor.
    bool framed = false;

    void SetUp() override
    {
        MainViewTest::SetUp();
        game = new CVesk5Doc;
        // The fixture deletes this document itself in TearDown, and the view is removed from it
        // twice over in a test's life without the document going too.
        game->m_bAutoDelete = FALSE;
        SetCurrentWorld(&world.World());  // the records stay the builder's
        doc.RemoveView(view);
        game->AddView(view);
        // A second document takes the same picture and needs its own reference.
        map->Retain();
        ASSERT_TRUE(game->SetBackgroundPicture(map, 0xE900));
        frame = new CMainFrame;
        // Kept so that TearDown can restore it; theApp is shared by all the tests in the program.
        previousMain = theApp.m_pMainWnd;
        theApp.m_pMainWnd = frame;
        if (framed) {
            // The game's window class, for this test only: views made later
            // would take it too.
            ASSERT_TRUE(theApp.RegisterMainWindowClass());
            if (!frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 820, 680)))
                frame = nullptr;  // a frame that fails frees itself
            ASSERT_NE(nullptr, frame);
            ::SetParent(view->m_hWnd, frame->m_hWnd);
            frame->ShowBarsFor(RUNTIME_CLASS(CVesk5MainView), TRUE);
            frame->ShowWindow(SW_SHOWNOACTIVATE);
        }
        // The sink finds the view as the frame's active one, so this is needed even when the frame
        // has no window.
        frame->SetActiveView(view, FALSE);
        InstallProgramSink();
        ASSERT_TRUE(view->SetBackground(map));
    }
    void TearDown() override
    {
        // Taken away first, so that model code running during the rest of the clean-up cannot
        // reach a view or frame that is going.
        SetUiSink(nullptr);
        if (game)
            game->CloseInfoWindows(0);
        theApp.m_pMainWnd = previousMain;
        if (frame)
            frame->SetActiveView(nullptr, FALSE);
        if (frame && frame->m_hWnd) {
            // Windows destroys children with their parent. The view is moved back under the
            // fixture's popup so that it outlives the frame and the base TearDown can destroy it.
            if (view)
                ::SetParent(view->m_hWnd, parent);
            frame->DestroyWindow();  // the frame deletes itself
            ::UnregisterClassA(theApp.GetMainWindowClassName(), ::GetModuleHandleA(nullptr));
        } else {
            // A frame that got no window has no window destruction to free it, so it is deleted by
            // hand.
            delete frame;
        }
        if (game) {
            // The view must leave the document before that is deleted.
            game->RemoveView(view);
            doc.AddView(view);
        }
        delete game;
        SetCurrentWorld(&world.World());
        MainViewTest::TearDown();
    }
    // Reads the middle of the cell, where a road shows. The cell has to be in view, so tests check
    // that with IsCellInRect first.
    int BackPixel(const CMapPoint& cell)
    {
        RECT r;
        cell.GetPixelRect(r);
        const RECT v = Visible();
        return Pixel(view->GetBackBuffer(), (r.left + r.right) / 2 - v.left, (r.top + r.bottom) / 2 - v.top);
    }
};

TEST_F(ProgramSinkTest, AModelSideRefreshRedrawsTheCell)
{
    const CMapPoint cell(100, 84);
    ASSERT_TRUE(IsCellInRect(cell, Visible()));
    ASSERT_EQ(20, BackPixel(cell)) << "bare map before the road";
    ASSERT_EQ(0, Count(kMapVoRoad));

    // The record changes first; the map shows it only once the model asks.
    mapfix::Paint(cell, mapfix::Plain, mapfix::None, 0);
    // Painting changes the record alone. Model code has to ask for the refresh itself, or the
    // screen keeps the old picture.
    EXPECT_EQ(20, BackPixel(cell)) << "the record told the map by itself";
    GetUiSink().RefreshMapCell(cell.x, cell.y);
    EXPECT_EQ(1, Count(kMapVoRoad));
    EXPECT_NE(20, BackPixel(cell)) << "the road was not drawn into the back buffer";

    mapfix::Paint(cell, mapfix::Plain, mapfix::None, mapfix::None);
    GetUiSink().RefreshMapCell(cell.x, cell.y);
    EXPECT_EQ(0, Count(kMapVoRoad));
    EXPECT_EQ(20, BackPixel(cell)) << "the road stayed on the screen";

    // Effects answer whether they showed; a unit the document does not know walks nowhere.
    const CMapPoint distant(10, 10);
    // A strike shows when its cell is in view, and (10, 10) is not. A clash has two cells, and it
    // is enough here that the first is visible.
    EXPECT_TRUE(GetUiSink().PlayStrikeEffect(cell.x, cell.y));
    EXPECT_FALSE(GetUiSink().PlayStrikeEffect(distant.x, distant.y));
    EXPECT_TRUE(GetUiSink().PlayClashEffect(cell.x, cell.y, distant.x, distant.y));
    EXPECT_FALSE(GetUiSink().PlayClashEffect(distant.x, distant.y, distant.x + 1, distant.y));
    // A castle taken in the battle view: its animation runs (off the screen too) for the aftermath to wait on.
    const INT_PTR running = view->GetAnimations().GetAnimations().GetCount();
    EXPECT_NE(0, GetUiSink().StartCastleAnimation(distant.x, distant.y));
    // The cell is off the screen, yet the animation joins the running ones; the aftermath could
    // not wait for it otherwise.
    EXPECT_EQ(running + 1, view->GetAnimations().GetAnimations().GetCount());
    CMapPointList route;
    route.AddTail(cell);
    route.AddTail(CMapPoint(cell.x + 1, cell.y));
    EXPECT_FALSE(GetUiSink().AnimateMapUnit(999, route));
}

// Leaving the map stores its centre; coming back places the view there.
TEST_F(ProgramSinkTest, LeavingStoresTheCentreThatComingBackStartsFrom)
{
    view->CenterOn(30, 40, 1, 0);
    const RECT left = Visible();
    ASSERT_NE(Rc(MapViewAround(6416, 1368, 800, 600)), Rc(left)) << "the test needs a place off the default centre";
    view->Activate(FALSE);
    // The reverse of the placement, with the same rounding. For a view from 100 to 901, 801 wide,
    // the centre is (100 + 901 + 1) / 2 = 501, and 501 - (801 + 1) / 2 leads back to 100. Rounding
    // down would shift the view by a pixel.
    const POINT centre = {(left.left + left.right + 1) / 2, (left.top + left.bottom + 1) / 2};
    EXPECT_EQ(static_cast<int>(PackPixel(centre.x, centre.y)), ReadViewItem("Pos", -1));
    const POINT back = view->GetInitialCenter();
    EXPECT_EQ(centre.x, back.x) << "the next placement centres elsewhere";
    EXPECT_EQ(centre.y, back.y) << "the next placement centres elsewhere";
}

// Leaving with the small map closed stores that it was closed.
TEST_F(ProgramSinkTest, LeavingWithTheSmallMapClosedStoresItClosed)
{
    ASSERT_FALSE(view->IsSmallMapShown());
    view->BeforeDeactivate();
    // The -1 for a missing item matters: it shows that 0 was really written.
    EXPECT_EQ(0, ReadViewItem("SmallMap", -1));
}

// The month's upkeep redraws every unit's marks: a confused corps shows its
// mark, and nothing is drawn twice.
TEST_F(ProgramSinkTest, AModelSideRefreshOfEveryUnitRedrawsTheMarksAndKeepsTheBodies)
{
    const CUnitHandle corps = ToUnitHandle(world.odaCorps);
    // The corps is moved close to the default centre. That changes the record alone, so the
    // refresh below is needed to bring its object to the new cell.
    corps->SetMapPosition(100, 85);
    ASSERT_TRUE(IsCellInRect(corps->GetPosition(), Visible()));
    view->RefreshAllUnits(1);
    auto bodies = [&] {
        int n = 0;
        for (POSITION pos = view->GetObjectList()->GetHeadPosition(); pos;) {
            const int flags = static_cast<CVisualObject*>(view->GetObjectList()->GetNext(pos))->GetFlags();
            // An object with the mark's flag is left out even when it carries the corps flag too,
            // so just the body is counted.
            n += (flags & kMapVoCorps) && !(flags & kMapVoUnitMark);
        }
        return n;
    };
    ASSERT_EQ(1, bodies());
    // The corps may already have marks, so the check is for one more and not for a fixed number.
    const int marks = Count(kMapVoUnitMark);

    corps->GetCommander()->SetConfusion();
    ASSERT_TRUE(corps->IsCommanderFlagged());
    EXPECT_EQ(marks, Count(kMapVoUnitMark)) << "the record told the map by itself";
    // The second refresh is the real test of replacing: marks that were added without removing the
    // old ones would then stand at marks + 2.
    for (int i = 0; i < 2; ++i) {
        GetUiSink().RefreshMapUnits(false);
        EXPECT_EQ(1, bodies()) << "refresh " << i;
        EXPECT_EQ(marks + 1, Count(kMapVoUnitMark)) << "refresh " << i << ": the confusion mark, once";
    }
}

// The game's step runs on the idle pass after the one that updated the bars;
// it waits for the player then, with no message to come.
class WaitsForThePlayer : public CProcess {
public:
    using CProcess::CProcess;
    void Step() override {}
    bool IsWaitingForInput() const override { return true; }
    // Keeps every message with its two values in order of arrival, so a test can compare the whole
    // sequence at once.
    void OnNotify(int32_t code, int32_t a, int32_t b) override { notices.push_back({code, a, b}); }
    std::vector<std::vector<int32_t>> notices;
};

// The main frame's window with its bars, the view its active view, and the
// game waiting for the player.
class FramedViewTest : public ProgramSinkTest {
protected:
    DocHost* host = nullptr;
    CShellDialogs shell;  // the program's: a hub window that closes leaves the hub
    WaitsForThePlayer* waiting = nullptr;  // the flow's innermost process
    // Set here because ProgramSinkTest::SetUp already asks for it.
    FramedViewTest() { framed = true; }
    void SetUp() override
    {
        ProgramSinkTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the lines below would use a game document or frame that may not exist.
        if (HasFatalFailure())
            return;
        host = new DocHost(game);
        SetAppHost(host);
        SetDialogShell(&shell);
        waiting = new WaitsForThePlayer(game->GetFlow());
        waiting->AddRef();
        // The waiting process becomes the child of the flow, and with no child of its own it is
        // the innermost one, which messages are delivered to.
        game->GetFlow()->SetChild(waiting);
    }
    void TearDown() override
    {
        // The base goes first here, because windows that close in it still use the dialog shell
        // and the host. These are unset after that, and the host is deleted last.
        ProgramSinkTest::TearDown();
        SetDialogShell(nullptr);
        SetAppHost(nullptr);
        delete host;
    }
    bool BarButtonEnabled(UINT id)
    {
        // A bar button has the id of the menu item it stands for, so one number finds both.
        HWND button = ::GetDlgItem(frame->GetInfoBar()->m_hWnd, int(id));
        EXPECT_NE(nullptr, button) << id;
        return ::IsWindowEnabled(button) != FALSE;
    }
};

// The bar's buttons take their states from the handlers of the menu's items,
// also when the turn, the markers or the saved games change in a step of the
// game and no message follows.
TEST_F(FramedViewTest, TheInfoBarButtonsFollowTheMenuAfterAStepOfTheGame)
{
    const UINT buttons[] = {32902, 32901, 32921, 32922, 32923, 32946, 32947, 32944, 32945, 32905};
    HMENU menu = ::GetMenu(frame->m_hWnd);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(frame->GetInfoBar()->IsWindowVisible());
    // The saved games are looked for in the current directory. An empty folder of the test's own
    // decides whether one exists, whatever lies where the program was started.
    const TempDir folder;
    const ScopedCurrentDir inFolder(folder.Root());
    CMapPointList marks(4);
    marks.AddTail(CMapPoint(100, 84));
    const struct {
        const char* what;
        bool player, markers, saved;
        bool wait, load;
    } cases[] = {
        {"a computer's turn", false, false, true, false, false},
        {"the player's turn without a saved game", true, false, false, true, false},
        {"the player's turn with a saved game", true, false, true, true, true},
        {"marks shown in the player's turn", true, true, true, false, true},
        {"a computer's turn again", false, false, true, false, false},
    };
    for (const auto& c : cases) {
        // Brings the bars up to date with the old state before anything changes. The later pass
        // then has to notice the change by itself, since no message is sent in between.
        theApp.OnIdle(0);
        if (c.player)
            world.oda->SetPlayer();
        view->turn = c.player ? world.oda : world.takeda;
        if (c.markers)
            view->ShowMarkerLists(&marks, nullptr, nullptr, nullptr, 0);
        else
            view->ClearMarkers();
        if (c.saved)
            std::ofstream(folder.Path("SAVEDA03.VRD")) << "slot";
        else
            std::filesystem::remove(folder.Path("SAVEDA03.VRD"));
        // The file was made or removed behind the program's back, so what it remembers about saved
        // games must be dropped before the buttons are asked.
        ForgetSavedGames();
        game->RequestMainViewRefresh();  // the step has work to do
        theApp.OnIdle(4);
        // These two are compared with written-out values. The loop below compares bar and menu
        // with each other, which would also hold if both were wrong in the same way.
        EXPECT_EQ(c.wait, BarButtonEnabled(32905)) << c.what << ": wait";
        EXPECT_EQ(c.load, BarButtonEnabled(32901)) << c.what << ": load";
        for (UINT id : buttons)
            EXPECT_EQ(AskItem(view, menu, id).enabled, BarButtonEnabled(id)) << c.what << ": " << id;
    }
    // The folder goes at the end of the test, and so must the memory of the game saved in it.
    ForgetSavedGames();
}

// Clicks on the map and the frame's commands reach the innermost process of
// the game as its messages; the view itself acts on none of them.
TEST_F(FramedViewTest, ClicksAndCommandsReachTheInnermostProcess)
{
    world.oda->SetPlayer();
    view->turn = world.oda;
    // From here posts stays empty; the messages travel through the document to the waiting
    // process, whose notices are checked at the end.
    view->toProcessChain = true;
    const CMapPoint cell(100, 84);
    const int32_t packed = static_cast<int32_t>(PackMapCell(cell));
    const int32_t headquarters = static_cast<int32_t>(PackMapCell(world.oda->GetHeadquarters()->GetPosition()));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(cell));
    view->SendMessage(WM_LBUTTONUP, 0, At(cell));
    view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(cell));
    view->SendMessage(WM_RBUTTONUP, 0, At(cell));
    // Sent to the frame and not to the view, so the routing from the frame to its active view is
    // part of the test.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(32905, 0), 0);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(32945, 0), 0);
    // Six messages give five notices, because the left button's press sends nothing until its
    // release. The two after the clicks come from the commands: the first is the same notice as a
    // right press.
    const std::vector<std::vector<int32_t>> expected = {
        {kMapLeftClick, packed, 0}, {kMapRightPress, 1, 0}, {kMapRightClick, packed, 0},
        {kMapRightPress, 1, 0},     {kMapGoToCell, headquarters, 0},
    };
    EXPECT_EQ(expected, waiting->notices);
}

// The small map reopens at the first idle pass after the view comes back
// when it was open as the view left; the profile keeps that across leaves.
// In the frame (whose client is larger than the view's, by the bars) every
// return to the map puts the whole rectangle back where it was left.
TEST_F(FramedViewTest, SwitchingAwayAndBackKeepsTheViewInPlace)
{
    RECT client;
    view->GetClientRect(&client);
    RECT frameClient;
    frame->GetClientRect(&frameClient);
    // With equal sizes the test could not tell whether a placement used the frame's client by
    // mistake.
    ASSERT_NE(Rc(frameClient), Rc(client)) << "the test needs a frame larger than the view";
    const int w = client.right, h = client.bottom;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // Coming back sets the map picture again, which places the view.
    auto comeBack = [&] {
        map->Retain();
        ASSERT_TRUE(game->SetBackgroundPicture(map, 0xE900));
        ASSERT_TRUE(view->SetBackground(map));
    };
    // Centred on (4000, 2000), well inside the map's area.
    view->Activate(FALSE);
    // Written after Activate(FALSE), since leaving stores the view's present centre under the same
    // name and would overwrite this one.
    WriteViewItem("Pos", static_cast<int>(PackPixel(4000, 2000)));
    comeBack();
    // An odd size leaves one pixel more on the left (top) of the centre.
    const int left = 4000 - (w + 1) / 2, top = 2000 - (h + 1) / 2;
    const RECT expected = {left, top, left + w, top + h};
    EXPECT_EQ(Rc(expected), Rc(Visible())) << "the first placement";
    // Several rounds, because an error of one pixel in storing or placing would add up with every
    // return.
    for (int round = 1; round <= 3; ++round) {
        view->BeforeDeactivate();
        view->Activate(FALSE);
        comeBack();
        EXPECT_EQ(Rc(expected), Rc(Visible())) << "after switch " << round;
    }
}

TEST_F(FramedViewTest, TheSmallMapReopensOnTheIdlePassAfterComingBackWhenItWasOpen)
{
    const struct {
        const char* what;
        int stored;  // -1: none stored
        bool opens;
    } cases[] = {
        {"stored open", 1, true},
        {"stored closed", 0, false},
        {"none stored", -1, true},
    };
    for (const auto& c : cases) {
        ForgetViewProfile();
        if (c.stored >= 0)
            WriteViewItem("SmallMap", c.stored);
        // Coming back does not open the small map at once; it leaves that to the next idle pass,
        // which is why the check before the pass expects it closed.
        view->Activate(TRUE);
        EXPECT_FALSE(view->IsSmallMapShown()) << c.what << ": before the idle pass";
        theApp.OnIdle(3);
        EXPECT_EQ(c.opens, view->IsSmallMapShown()) << c.what;
        // A later pass must neither close the small map nor open one that the profile keeps
        // closed.
        theApp.OnIdle(4);
        EXPECT_EQ(c.opens, view->IsSmallMapShown()) << c.what << ": a later pass";
        // This call both closes the small map and stores whether it was open. The state is
        // therefore stored as it was before the closing, 1 for a map that was open until now.
        view->BeforeDeactivate();
        EXPECT_FALSE(view->IsSmallMapShown()) << c.what << ": leaving closes it";
        EXPECT_EQ(c.opens ? 1 : 0, ReadViewItem("SmallMap", -1)) << c.what;
        view->Activate(FALSE);
    }
}

}  // namespace

// ---- centring with its report, the typhoon, pictures of an area ---------------

namespace {

TEST_F(MainViewTest, CenterOnNamesThePlaceAtTheTopRightOnlyInAProvinceWithACastle)
{
    ASSERT_TRUE(view->SetBackground(map));
    // The province exists but gets no castle, which is the third row's case.
    world.AddProvince(3, "美濃");
    const struct {
        const char* what;
        CMapPoint cell;
        // The 255 stands for no province, as the row's name says.
        int province;
        bool report;
    } cases[] = {
        {"by the main castle", {51, 61}, 0, true},
        {"in the other clan's province", {81, 42}, 1, true},
        {"a province without castles", {150, 100}, 3, false},
        {"no province", {30, 150}, 255, false},
    };
    for (const auto& c : cases) {
        mapfix::Paint(c.cell, mapfix::Plain, mapfix::None, mapfix::None, c.province);
        view->CenterOn(c.cell.x, c.cell.y, 1, 0);
        CReportVO* report = view->GetScene().GetReport();
        ASSERT_NE(nullptr, report) << c.what;
        // A report that is not shown is still there, with a negative layer.
        EXPECT_EQ(c.report, report->GetLayer() >= 0) << c.what;
        if (!c.report)
            continue;
        RECT r;
        report->GetRect(&r);
        const RECT v = Visible();
        // The report is placed in map pixels, 16 in from the visible rectangle: with a right edge
        // at 6816 its own is at 6800.
        EXPECT_EQ(v.right - 16, r.right) << c.what << ": at the right edge";
        EXPECT_EQ(v.top + 16, r.top) << c.what << ": at the top edge";
    }
}

TEST_F(MainViewTest, ATyphoonCentresFirstAndEndsWithTheNextRebuild)
{
    ASSERT_TRUE(view->SetBackground(map));
    const RECT start = Visible();
    // An empty route gives 0 and must not scroll the view first.
    EXPECT_EQ(0, view->ShowTyphoon(CMapPointList(), 1, 1));
    EXPECT_EQ(Rc(start), Rc(Visible())) << "an empty route moved the view";

    CMapPointList track;
    for (int i = 0; i < 6; ++i)
        track.AddTail(CMapPoint(30 + i, 120 - i));
    // Asked before the start, so the expected rectangle comes from the route, (30, 120) to (35,
    // 115), and not from where the view ends up.
    const CMapPoint centre = view->GetScene().GetTyphoonCentre(track, 1);
    ASSERT_EQ(1, view->ShowTyphoon(track, 1, 1));
    EXPECT_EQ(Rc(MapViewAroundCell(centre, start.right - start.left, start.bottom - start.top)), Rc(Visible()));
    EXPECT_EQ(1, view->IsTyphoonPlaying());

    // Only what the scroll posts is to be counted: one message that the animation has ended,
    // although it was cut short.
    view->posts.clear();
    view->CenterOn(150, 30, 1, 0);  // a scroll rebuilds the objects
    EXPECT_EQ(0, view->IsTyphoonPlaying());
    ASSERT_EQ(1u, view->posts.size());
    EXPECT_EQ(kMapAnimationEnded, view->posts[0].code);
}

TEST_F(MainViewTest, AreaPicturesShowTheMapAroundTheCellWithTheObjectsOfTheMask)
{
    const CMapPoint road(100, 84), corner(0, 0);
    mapfix::Paint(road, mapfix::Plain, mapfix::None, 0);
    ASSERT_TRUE(view->SetBackground(map));
    ASSERT_EQ(1, Count(kMapVoRoad));
    RECT cellRect;
    road.GetPixelRect(cellRect);
    const struct {
        const char* what;
        CMapPoint cell;
        // n is how many cells the picture covers beyond the middle one, half of them on each side.
        // For n = 4 it is 64 + 256 = 320 by 32 + 128 = 160, and its corner lies 128 left of and 64
        // above the cell.
        int n, mask;
        bool roadDrawn;
        POINT origin;  // the picture's top-left corner on the map
    } cases[] = {
        {"bare map", road, 4, 0, false, {cellRect.left - 128, cellRect.top - 64}},
        {"with the roads", road, 4, kMapVoRoad, true, {cellRect.left - 128, cellRect.top - 64}},
        {"other objects only", road, 2, kMapVoCorps | kMapVoFlood, false, {cellRect.left - 64, cellRect.top - 32}},
        {"at the map's corner", corner, 4, 0, false, {0, 0}},
    };
    for (const auto& c : cases) {
        CDIB* picture = view->MakeAreaPicture(c.cell, c.n, c.mask);
        ASSERT_NE(nullptr, picture) << c.what;
        EXPECT_EQ(64 + c.n * 64, picture->GetWidth()) << c.what;
        EXPECT_EQ(32 + c.n * 32, picture->GetHeight()) << c.what;
        ASSERT_TRUE(picture->LoadBits());
        // One pixel in from the corner lies far from the road, so it shows bare map in every row,
        // also where the picture starts at the edge of the map.
        EXPECT_EQ(20, Pixel(picture, 1, 1)) << c.what;
        if (c.cell == road) {
            const int mid = Pixel(picture, (cellRect.left + cellRect.right) / 2 - c.origin.x,
                                  (cellRect.top + cellRect.bottom) / 2 - c.origin.y);
            EXPECT_EQ(c.roadDrawn, mid != 20) << c.what;
        }
        picture->UnloadBits();
        // The picture belongs to the caller, who releases it once the bits are unloaded.
        picture->Release();
    }
}

}  // namespace

// ---- the status panes ---------------------------------------------------------------

namespace {

// A pane as the status bar asks for its text.
class PaneUI : public CCmdUI {
public:
    std::vector<std::string> texts;
    // Replaces the change of a real pane. The number of texts tells a handler that set an empty
    // text from one that set none.
    void SetText(LPCSTR text) override { texts.push_back(text ? text : ""); }
};

std::vector<std::string> AskPane(CVesk5MainView* view, UINT id)
{
    PaneUI ui;
    ui.m_nID = id;
    ui.DoUpdate(view, FALSE);
    return ui.texts;
}

TEST_F(MainViewTest, StatusPanesShowTheCellUnderTheMouseAndKeepTheirNamesOverTheMargin)
{
    ASSERT_TRUE(view->SetBackground(map));
    // Puts the view's corner on the map's corner, so that the negative mouse position further down
    // lies outside the map.
    view->CenterOn(0, 0, 1, 0);
    const CMapPoint cell(3, 4);
    mapfix::Paint(cell, mapfix::Port, mapfix::None, 0);
    CMapCellHandle(cell)->SetFlags(0x0042);
    const LPARAM at = At(cell);
    view->SendMessage(WM_MOUSEMOVE, 0, at);
    const int mx = GET_X_LPARAM(at), my = GET_Y_LPARAM(at);
    EXPECT_EQ(std::vector<std::string>{FormatMapDebugPane(mx, my, cell)}, AskPane(view, ID_PANE_MAP_DEBUG));
    EXPECT_EQ(std::vector<std::string>{CMapCellHandle(cell)->GetTerrainName()}, AskPane(view, ID_PANE_MAP_TERRAIN));
    EXPECT_EQ(std::vector<std::string>{CMapCellHandle(cell)->GetName()}, AskPane(view, ID_PANE_MAP_NAME));

    // Above and left of the map: no cell there.
    view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(-6, -6));
    const auto debug = AskPane(view, ID_PANE_MAP_DEBUG);
    ASSERT_EQ(1u, debug.size());
    // With no cell under the mouse the debug pane still gets a text, with -1 and empty flags in
    // place of the cell's.
    EXPECT_NE(std::string::npos, debug[0].find(", -1,0x0000")) << debug[0];
    // No text was set at all, which leaves a real pane showing its last one. An empty text would
    // have wiped it.
    EXPECT_TRUE(AskPane(view, ID_PANE_MAP_TERRAIN).empty()) << "the terrain pane lost its last text";
    EXPECT_TRUE(AskPane(view, ID_PANE_MAP_NAME).empty()) << "the name pane lost its last text";
}

// The balloon over a castle follows the mouse, but not into the band where the
// view scrolls by itself, and the hover stands still while the view fades.
TEST_F(MainViewTest, TheBalloonKeepsOutOfTheEdgeZoneAndTheHoverStandsStillInAFade)
{
    ASSERT_TRUE(view->SetBackground(map));
    const CMapPoint inner = world.odaMain->GetPosition();
    view->CenterOn(inner.x, inner.y, 1, 0);
    RECT client;
    view->GetClientRect(&client);
    const auto inEdgeBand = [&](LPARAM at) {
        const int x = GET_X_LPARAM(at), y = GET_Y_LPARAM(at);
        // The band is the 40 pixels at the left edge, without the top and bottom 100, where the
        // corners are. At (20, 300) in a client 600 high the answer is yes, at (20, 50) no.
        return x >= 0 && x < 40 && y >= 100 && y < client.bottom - 100;
    };
    ASSERT_FALSE(inEdgeBand(At(inner)));
    // A castle whose cell lies under the left band of the view.
    CMapPoint edge;
    // The search goes row by row for a cell whose middle lies in the band. A new CMapPoint is not
    // valid, so both loops stop as soon as edge has been set.
    for (int y = 0; y < CMapPoint::Rows && !edge.IsValid(); ++y)
        for (int x = 0; x < CMapPoint::Columns && !edge.IsValid(); ++x)
            if (inEdgeBand(At(CMapPoint(x, y))))
                edge = CMapPoint(x, y);
    ASSERT_TRUE(edge.IsValid());
    world.AddCastle(2, "守山", edge.x, edge.y, world.oda);

    CBalloonVO* balloon = view->GetScene().GetBalloon();
    ASSERT_NE(nullptr, balloon);
    // The balloon object exists all the time; a negative layer means that it is hidden.
    const auto shown = [&] { return balloon->GetLayer() >= 0; };
    view->SendMessage(WM_MOUSEMOVE, 0, At(inner));
    EXPECT_TRUE(shown());
    view->SendMessage(WM_MOUSEMOVE, 0, At(edge));
    // The hover still moves to the castle in the band; it is the balloon alone that is held back.
    EXPECT_EQ(edge, view->GetScene().GetHoverCell());
    EXPECT_FALSE(shown()) << "shown in the edge band";

    // With edge scrolling off there is no band.
    view->SetEdgeScroll(0);
    // Back to the inner castle first, so that the move to the edge is again a change of cell.
    view->SendMessage(WM_MOUSEMOVE, 0, At(inner));
    view->SendMessage(WM_MOUSEMOVE, 0, At(edge));
    EXPECT_TRUE(shown());

    // No message is dispatched here, so the fade stays at its first step.
    view->SendMessage(WM_MOUSEMOVE, 0, At(inner));
    ASSERT_TRUE(view->StartFade(FADE_OUT, 50, 10, FALSE));
    ASSERT_TRUE(view->IsFadingNow());
    view->SendMessage(WM_MOUSEMOVE, 0, At(edge));
    EXPECT_EQ(inner, view->GetScene().GetHoverCell()) << "the hover moved during a fade";
    view->EndFade();
    // The move made during the fade was dropped and is not caught up with, so it has to be sent
    // again.
    view->SendMessage(WM_MOUSEMOVE, 0, At(edge));
    EXPECT_EQ(edge, view->GetScene().GetHoverCell());
}

}  // namespace

// ---- the information bar, found through its registration ------------------------

namespace {

class TestInfoBar : public CMainInfoBarTarget {
public:
    virtual ~TestInfoBar() = default;
    // The setters in the order they were called. The bar is a global that outlives a test, so the
    // list is cleared before each new check.
    std::vector<std::string> calls;
    void SetDate(int, int) override { calls.push_back("date"); }
    void SetCrest(int) override { calls.push_back("crest"); }
    void SetDaimyouLabel(CDaimyouHandle, bool) override { calls.push_back("clan"); }
    void SetPlaceLabel(const CMapPoint& cell, bool) override { calls.push_back("place " + Pt(cell)); }
};
TestInfoBar g_bar;
CWnd* g_barFrame = nullptr;
// Answers for one main window and gives null for others. Setting g_barFrame to null thus makes the
// registered bar disappear without unregistering it.
CMainInfoBarTarget* FindTestBar(CWnd* mainWindow) { return mainWindow == g_barFrame ? &g_bar : nullptr; }

TEST_F(ProgramSinkTest, TheInfoBarHearsTheModelAndTheHoverOfAPlayersTurn)
{
    GetUiSink().UpdateInfoBar(7);
    EXPECT_TRUE(g_bar.calls.empty());  // nothing registered yet

    RegisterMainInfoBar(&FindTestBar);
    g_barFrame = frame;
    GetUiSink().UpdateInfoBar(7);
    // The value 7 asks for three parts of the bar, and they come in this order.
    EXPECT_EQ((std::vector<std::string>{"date", "crest", "clan"}), g_bar.calls);

    // Hovering follows a player's turn only.
    const CMapPoint a(100, 84), b(101, 86);
    view->turn = world.takeda;
    g_bar.calls.clear();
    view->SendMessage(WM_MOUSEMOVE, 0, At(a));
    EXPECT_TRUE(g_bar.calls.empty()) << "a computer's turn touched the place label";
    world.oda->SetPlayer();
    view->turn = world.oda;
    view->SendMessage(WM_MOUSEMOVE, 0, At(b));
    // The second move stays on the cell, so the list below has one entry and not two.
    view->SendMessage(WM_MOUSEMOVE, 0, At(b));  // the same cell again: no change
    EXPECT_EQ((std::vector<std::string>{"place " + Pt(b)}), g_bar.calls);

    g_barFrame = nullptr;  // a main window without the bar
    g_bar.calls.clear();
    GetUiSink().UpdateInfoBar(15);
    EXPECT_TRUE(g_bar.calls.empty());
    // The registration would otherwise last beyond this test, and later ones would have their bar
    // calls go to g_bar.
    RegisterMainInfoBar(nullptr);
}

}  // namespace
