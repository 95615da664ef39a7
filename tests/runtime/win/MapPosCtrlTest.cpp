// The map-position controls under Wine: a domestic unit or a corps badge on
// the background, redrawn in the control's back buffer, and mouse input
// passed on to the dialog.
#include "map/win/MapPosCtrl.h"

#include "framework/DIB.h"
#include "map/GundanUnitVO.h"
#include "map/UnitAnimations.h"
#include "messages/MessageDIB.h"
#include "records/NaiseiUnit.h"
#include "records/Unit.h"
#include "framework/BufferedDIB.h"
#include "framework/GameDoc.h"
#include "framework/win/VOWindow.h"
#include "runtime/GraphicManager.h"
#include "shell/win/Vesk5View.h"
#include "tests/runtime/AnimationTestSupport.h"
#include "tests/framework/FrameworkFixtures.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/TiledPicture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Attaches map-position controls to a child window of a plain popup and checks their object list,
// background and back buffer down to single pixels. The fixture writes small sample pictures,
// registers the control class and creates the child that AttachDlgItem later finds by its id; a
// control shows nothing before that call. DialogProc collects the mouse messages reaching the
// popup in g_mouse, which SetUp empties for each test. One test adds a document and a main view,
// so that the background is cut from a tiled map.
struct Mouse {
    UINT message;
    WPARAM keys;
    int x, y;
};
// Global because the window procedure is a plain function with no fixture to write to.
std::vector<Mouse> g_mouse;

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The range takes in moves and the left and right buttons; middle button and wheel messages
    // have higher numbers and go to the default procedure.
    if (msg >= WM_MOUSEMOVE && msg <= WM_RBUTTONDBLCLK) {
        // Mouse coordinates are signed 16-bit values; without the cast to short, -1 would be
        // stored as 65535.
        g_mouse.push_back(Mouse{msg, wParam, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    }
    return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Gives the palette index stored at the point, or -1 when the picture has no address for it, a
// value no byte can equal.
int Pixel(const CDIB* picture, int x, int y)
{
    const BYTE* p = picture->PixelAddress(x, y);
    return p ? *p : -1;
}

class MapPosCtrlTest : public ::testing::Test {
protected:
    static constexpr int kId = 700;
    TestPictures pictures;
    WorldBuilder world;
    HWND dialog = nullptr;
    int markerGraphic = 0;

    void SetUp() override
    {
        // The world comes first, since the marker's graphic id is looked up from its oda house.
        world.BuildStandard();
        using vkkit::SamplePicture;
        // The background 64 x 48; a unit of 1 x 4 frames of 64 x 48; the
        // small marker of the house's colour, 4 x 8 frames of 32 x 32.
        markerGraphic = GetGundanMarkerGraphic(world.oda, 1);
        ASSERT_TRUE(pictures.Open({{"Back.vrd", 553, {SamplePicture(553, 64, 48)}},
                                   {"Unit.vrd", 600, {SamplePicture(600, 256, 48)}},
                                   {"Marker.vrd", markerGraphic, {SamplePicture(markerGraphic, 128, 256)}}}));
        g_mouse.clear();
        ASSERT_TRUE(CVOCtrl::RegisterVOCtrlClass());
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DialogProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "MapPosTestDialog";
        ::RegisterClassA(&wc);
        // Registering the class fails from the second test on because it already exists, so that
        // result is ignored and this handle is checked instead.
        dialog = ::CreateWindowExA(0, "MapPosTestDialog", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        ASSERT_NE(nullptr, dialog);
        // The size equals the 64 x 48 background, so control and picture coordinates agree; the
        // offset (30, 40) is what the mouse test adds to its points.
        HWND item = ::CreateWindowExA(0, "VOCtrl", "", WS_CHILD | WS_VISIBLE, 30, 40, 64, 48, dialog,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)), wc.hInstance, nullptr);
        ASSERT_NE(nullptr, item);
    }
    void TearDown() override
    {
        // The handle is still null if SetUp stopped at an earlier assertion. Destroying the popup
        // also destroys the child control window.
        if (dialog)
            ::DestroyWindow(dialog);
    }
    CUnitHandle IdleDomesticUnit()
    {
        CNaiseiUnitHandle unit = world.World().CreateNaiseiUnit();
        CUnitHandle u = ToUnitHandle(unit);
        u->SetCommander(world.odaRetainer);
        u->SetMapPosition(61, 70);
        // Must be the id that SetUp wrote to Unit.vrd, or the unit would have no frames to show.
        u->SetPictureId(600);
        return u;
    }
};

TEST_F(MapPosCtrlTest, DomesticUnitStandsOnTheBackground)
{
    CNaiseiPosCtrl ctrl;
    EXPECT_FALSE(ctrl.ShowPosition(CMapPoint(1, 1))) << "before attachment";
    ASSERT_TRUE(ctrl.AttachDlgItem(kId, CWnd::FromHandle(dialog), nullptr));
    EXPECT_EQ(2, ctrl.GetBufferMode());
    CDIB* background = ctrl.GetBackground();
    ASSERT_NE(nullptr, background);
    const CUnitHandle unit = IdleDomesticUnit();
    ASSERT_TRUE(IsValidNaiseiUnit(ToNaiseiUnitHandle(unit)));

    // Without a place the plain background is kept; the unit stands at (0, 0).
    ASSERT_TRUE(ctrl.SetUnit(unit, FALSE));
    EXPECT_EQ(background, ctrl.GetBackground()) << "the same (missing) cell rebuilt the background";
    ASSERT_EQ(1, ctrl.GetObjectList()->GetCount());
    auto* shown = static_cast<CVisualObject*>(ctrl.GetObjectList()->GetHead());
    ASSERT_TRUE(shown->IsKindOf(RUNTIME_CLASS(CKensetsuUnitVO)));
    EXPECT_EQ(0, shown->GetX());
    EXPECT_EQ(0, shown->GetY());
    EXPECT_EQ(1, shown->GetLayer());

    // The back buffer shows the unit's first frame over the background.
    CDIB* frames = shown->GetPicture();
    ASSERT_NE(nullptr, frames);
    // The pixel can be read only while the bits are loaded; the load is paired with an unload
    // straight after, here and for the background.
    ASSERT_TRUE(frames->LoadBits());
    // The sheet is four frames side by side, so x = 32 falls inside frame 0 (0-63), at its centre.
    const int unitPixel = Pixel(frames, 32, 24);
    frames->UnloadBits();
    ASSERT_TRUE(background->LoadBits());
    const int backPixel = Pixel(background, 32, 24);
    background->UnloadBits();
    ASSERT_NE(unitPixel, backPixel) << "the fixture cannot tell the unit from the background";
    ASSERT_NE(nullptr, ctrl.GetBackBuffer());
    EXPECT_EQ(unitPixel, Pixel(ctrl.GetBackBuffer(), 32, 24));

    // Asked again, the objects are made afresh; a unit of another kind shows nothing.
    ASSERT_TRUE(ctrl.SetUnit(unit, FALSE));
    EXPECT_EQ(1, ctrl.GetObjectList()->GetCount());
    // The call reports failure and still clears the earlier unit, so a caller that gets FALSE is
    // left with the bare background.
    EXPECT_FALSE(ctrl.SetUnit(ToUnitHandle(world.odaCorps), FALSE));
    EXPECT_EQ(0, ctrl.GetObjectList()->GetCount());
    EXPECT_EQ(backPixel, Pixel(ctrl.GetBackBuffer(), 32, 24)) << "the old unit stayed on screen";
}

TEST_F(MapPosCtrlTest, ANewCellChangesTheBackgroundOnce)
{
    CMapPosCtrl ctrl;
    ASSERT_TRUE(ctrl.AttachDlgItem(kId, CWnd::FromHandle(dialog), nullptr));
    CDIB* first = ctrl.GetBackground();
    // The point (-1, -1) stands for no cell, which is also the state after attachment, so nothing
    // is rebuilt.
    EXPECT_TRUE(ctrl.ShowPosition(CMapPoint(-1, -1)));
    EXPECT_EQ(first, ctrl.GetBackground());
    // No map view here: a cell makes no cut-out, and the old background stays.
    EXPECT_TRUE(ctrl.ShowPosition(CMapPoint(20, 20)));
    EXPECT_EQ(first, ctrl.GetBackground());
    // The cell is remembered although no picture could be cut for it. That is why the next (-1,
    // -1) counts as a change.
    EXPECT_EQ(20, ctrl.GetCell().x);
    EXPECT_TRUE(ctrl.ShowPosition(CMapPoint(-1, -1)));
    // Going from (20, 20) back to no cell makes a new picture object; the repeated call below
    // finds the same cell and keeps it.
    CDIB* plain = ctrl.GetBackground();
    EXPECT_NE(first, plain) << "leaving the cell did not bring the plain background";
    EXPECT_TRUE(ctrl.ShowPosition(CMapPoint(-1, -1)));
    EXPECT_EQ(plain, ctrl.GetBackground());
}

TEST_F(MapPosCtrlTest, CorpsBadgeShowsMarkerAndStrength)
{
    CDaimyouPosCtrl ctrl;
    ASSERT_TRUE(ctrl.AttachDlgItem(kId, CWnd::FromHandle(dialog), nullptr));
    const CGundanUnitHandle corps = world.odaCorps;
    // Checks the fixture itself: SetUp wrote only the size 1 marker, so a corps of another size
    // would have no picture.
    ASSERT_EQ(markerGraphic, GetGundanMarkerGraphic(world.oda, GetGundanMarkerSize(corps)))
        << "the fixture's corps is small";
    ASSERT_TRUE(ctrl.SetGundanUnit(corps));
    CVisualObject* marker = nullptr;
    CVisualObject* label = nullptr;
    // The loop relies on no list order; whatever is not the marker is taken as the label.
    for (POSITION pos = ctrl.GetObjectList()->GetHeadPosition(); pos;) {
        auto* o = static_cast<CVisualObject*>(ctrl.GetObjectList()->GetNext(pos));
        if (o->IsKindOf(RUNTIME_CLASS(CGundanUnitVO)))
            marker = o;
        else
            label = o;
    }
    ASSERT_NE(nullptr, marker) << "no marker";
    EXPECT_EQ(1, marker->GetLayer());
    // The sheet has four frames to each facing, so facing 2 begins at frame 2 x 4 = 8.
    EXPECT_EQ(8, marker->GetPhase()) << "facing 2";
    ASSERT_NE(nullptr, label) << "no strength label";
    EXPECT_EQ(2, label->GetLayer());
    auto* text = DYNAMIC_DOWNCAST(CMessageDIB, label->GetPicture());
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ(std::to_string(GetGundanUnitStrength(corps)).c_str(), text->GetText());
    // Centred at the bottom of the 64 x 48 client, two pixels up.
    EXPECT_EQ((64 - 40) / 2, label->GetX());
    // The label is 40 x 16, which puts it at x = 12 and y = 30.
    EXPECT_EQ(48 - 16 - 2, label->GetY());

    // Not a corps: the plain background alone.
    EXPECT_TRUE(ctrl.SetGundanUnit(CGundanUnitHandle()));
    // An empty handle counts as success with an empty list, unlike SetUnit, which returns FALSE
    // for a unit of the wrong kind.
    EXPECT_EQ(0, ctrl.GetObjectList()->GetCount());
}

// A document whose main map is a tiled file of the test's own.
class CTiledMapDoc : public CGameDoc {
public:
    TempFile file{"mapposmap"};
    MAPINFORECORD record = {};
    int GetBackgroundFileName(CString& out) override
    {
        out = file.path();
        return 1;
    }
    int GetMapInfo(MAPINFORECORD* info, LPCSTR, UINT) override
    {
        *info = record;
        return 1;
    }
};

TEST_F(MapPosCtrlTest, CutOutOfTheMainViewWithTheChosenObjects)
{
    ASSERT_TRUE(CVOWindow::RegisterViewClass());
    CTiledMapDoc doc;
    // The document lives on the stack, so MFC must not delete it when its last view goes.
    doc.m_bAutoDelete = FALSE;
    auto* view = new CVesk5View;
    // The id 0xE900 also selects the document's object list below, so the two must stay equal.
    ASSERT_TRUE(view->CreateEx(0, CVOWindow::GetViewClassName(), "map", WS_CHILD, 0, 0, 200, 150, dialog,
                               reinterpret_cast<HMENU>(0xE900)));
    doc.AddView(view);
    // A map whose rows round cell (10, 10) each have a value of their own.
    const CMapPoint cell(10, 10);
    RECT place;
    cell.GetPixelRect(place);
    // The map is a file of 16 x 10 tiles, as the main map's.
    kit::TiledPicture map;
    map.columns = 50;
    map.rows = 30;
    map.tileWidth = 16;
    map.tileHeight = 10;
    // The picture is 800 x 300 pixels. The loop below writes without a bounds check, so the area
    // round the cell has to lie inside it.
    map.pixels.assign(static_cast<size_t>(map.Width()) * map.Height(), 20);
    // Each row holds 30 plus its row number in the cut-out, 30 at the top and 77 at the bottom.
    // Outside is 20, so a cut one row too high would show 20 in its first row.
    for (int y = place.top - 16; y < place.bottom; ++y)
        for (int x = place.left; x < place.right; ++x)
            map.pixels[static_cast<size_t>(y) * map.Width() + x] = static_cast<uint8_t>(30 + y - (place.top - 16));
    ASSERT_TRUE(kit::WriteTiledPictureFile(map, doc.file.path()));
    doc.record = {map.columns, map.rows, map.tileWidth, map.tileHeight, 0, nullptr};
    // One object the cut-out takes (flag 1) and one it leaves out (flag 2).
    CVisualObjectList* objects = doc.GetObjectList(0xE900);
    ASSERT_NE(nullptr, objects);
    const struct {
        int flags, x, index;
    } marks[] = {{1, place.left + 2, 200}, {2, place.left + 32, 201}};
    for (const auto& m : marks) {
        auto* picture = new CDIB;
        // With the index flag the fill value is a palette index, which Pixel can read back; 200
        // and 201 lie clear of the map's 20 and 30-77.
        ASSERT_TRUE(picture->CreateFilled(GetGraphicPalette(), 8, 8, DIB_INDEX_FLAG | static_cast<DWORD>(m.index)));
        picture->Retain();
        auto* object = new CVisualObject;
        object->SetPicture(picture);
        object->MoveTo(m.x, place.top + 2);
        object->SetFlags(m.flags);
        object->SetLayer(5);
        objects->Insert(object);
    }
    {
        // The inner scope ends the control before the view and the document it was attached with.
        CMapPosCtrl ctrl;
        ASSERT_TRUE(ctrl.AttachDlgItem(kId, CWnd::FromHandle(dialog), &doc));
        ASSERT_TRUE(ctrl.ShowPosition(cell));
        CDIB* cut = ctrl.GetBackground();
        ASSERT_NE(nullptr, cut);
        EXPECT_EQ(64, cut->GetWidth());
        EXPECT_EQ(48, cut->GetHeight()) << "the cell and 16 rows above it";
        // Column 40 lies just past both objects, which cover columns 2-9 and 32-39, so only map
        // pixels are compared here.
        EXPECT_EQ(30, Pixel(cut, 40, 0)) << "the top row of the cut-out";
        EXPECT_EQ(30 + 47, Pixel(cut, 40, 47)) << "the bottom row";
        EXPECT_EQ(200, Pixel(cut, 4, 20)) << "the chosen object is drawn";
        // Both objects start two rows into the cell, below the 16 extra rows, and so cover rows
        // 18-25. Row 20 would read 201 if this one were drawn, and reads the map's 50 if not.
        EXPECT_EQ(30 + 20, Pixel(cut, 34, 20)) << "the object it leaves out was drawn too";
        EXPECT_EQ(30 + 20, Pixel(ctrl.GetBackBuffer(), 34, 20)) << "the control shows another picture";
        EXPECT_EQ(doc.GetBackgroundPicture(kId), cut) << "the document keeps the control's background";
    }
    // An MFC view deletes itself with its window, so there is no delete for the new above; it has
    // to go while the document still exists.
    view->DestroyWindow();
}

TEST_F(MapPosCtrlTest, MouseGoesToTheDialogAtTheSamePoint)
{
    CMapPosCtrl ctrl;
    ASSERT_TRUE(ctrl.AttachDlgItem(kId, CWnd::FromHandle(dialog), nullptr));
    const UINT messages[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP};
    for (UINT m : messages)
        ::SendMessageA(ctrl.m_hWnd, m, MK_LBUTTON, MAKELPARAM(5, 6));
    // Fatal on purpose: the loop indexes messages by g_mouse's size, and a surplus entry would
    // read past the array.
    ASSERT_EQ(std::size(messages), g_mouse.size());
    for (size_t i = 0; i < g_mouse.size(); ++i) {
        EXPECT_EQ(messages[i], g_mouse[i].message);
        EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON), g_mouse[i].keys);
        // The control sits at (30, 40) without a border, so its point (5, 6) is (35, 46) in the
        // dialog.
        EXPECT_EQ(35, g_mouse[i].x) << "message " << std::hex << messages[i];
        EXPECT_EQ(46, g_mouse[i].y) << "message " << std::hex << messages[i];
    }
}

}  // namespace
