// The middle map dialog under Wine, its map's pixels read back from the
// control's back buffer: the viewer's markers and pick frame and the go-to
// notice, territories by owner with the borders kept, the weather through the
// mode buttons and the list, and the daimyo pickers (modes 8 and 9) with an
// unowned castle, with nothing on offer, and mode 9's Escape.
#include "map/win/MiddleMapDlg.h"

#include "dialogs/win/PlayerDaimyouSelectDlg.h"
#include "records/GameState.h"

#include "framework/DIB.h"
#include "framework/GameDoc.h"
#include "framework/GamePalette.h"
#include "map/MainMapArea.h"
#include "map/MiddleMapLayout.h"
#include "records/Country.h"
#include "records/CountryDistance.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/GraphicManager.h"
#include "runtime/Process.h"
#include "runtime/win/WindowAppHost.h"
#include "shell/win/Vesk5Doc.h"
#include "tests/dialogs/win/DialogTestApp.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/MiddleMapKit.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace dlgtest;

// Written by CScriptedMapDlg::OnInitDialog and read by GiveUp, a timer callback that gets no
// pointer to the dialog. It is not cleared on closing, so a reader must test it with IsWindow.
HWND g_dialog = nullptr;

// Runs a test's script from inside DoModal, which does not return before the dialog ends. The
// checks on live controls therefore live in onInit, and the script has to end the dialog or post a
// command that does.
class CScriptedMapDlg : public CMiddleMapDlg {
public:
    CScriptedMapDlg(CWnd* parent, int mode) : CMiddleMapDlg(parent, mode) {}
    BOOL OnInitDialog() override
    {
        // Set ahead of the base call, so that GiveUp can reach the window even if the base
        // initialisation itself gets stuck while handling messages.
        g_dialog = m_hWnd;
        // The base class fills the controls first; the script then finds the buttons, the map and
        // the lists in their opening state.
        CMiddleMapDlg::OnInitDialog();
        opened = true;
        if (onInit)
            onInit(*this);
        return TRUE;
    }
    // Called with the window made but the modal loop not yet running. A closing command is
    // therefore posted, to be handled once the loop starts, while a command whose effect the
    // script checks next is sent. A failed ASSERT leaves just the script, without its closing
    // command, and the dialog then waits for GiveUp.
    std::function<void(CScriptedMapDlg&)> onInit;
    // Lets a test tell that the script's dialog really came up, which the result of DoModal does
    // not show by itself.
    bool opened = false;
};

// Ends a dialog that a fault would leave open for ever.
void CALLBACK GiveUp(HWND, UINT, UINT_PTR, DWORD)
{
    // The result -7 equals neither IDOK nor IDCANCEL, so the test's check on DoModal fails instead
    // of the run hanging.
    if (g_dialog && ::IsWindow(g_dialog))
        ::EndDialog(g_dialog, -7);
}

// Sets up three provinces with one castle apiece: clan A's in province 0, clan B's in province 1
// and an unowned one in province 2. The tests lean on these numbers for their clicks and pixels.
class MiddleMapDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitDialogTests();
        ASSERT_TRUE((frame = OpenTestDocument(doc)) != nullptr);
        recorder = AttachFlowChild<CNoticeRecorder>(*doc);

        world.reset(new WorldBuilder);
        // Gives the whole map the id 255, which none of the three provinces has. This must precede
        // AddCastle, or it would overwrite the province of a castle's cell.
        for (int i = 0; i < CWorld::MapCellCount; ++i) {
            CMapCellHandle cell;
            world->World().GetMapCellByIndex(i, cell);
            cell->SetCountryId(255);
        }
        world->AddProvince(0, "甲國");
        world->AddProvince(1, "乙國");
        world->AddProvince(2, "丙國");
        clanA = world->AddClan(1, world->AddGeneral(100, "甲", "一", 0));
        clanB = world->AddClan(2, world->AddGeneral(101, "乙", "二", 0));
        // The two crests must differ, because the tests tell clan A's markers from clan B's by
        // kMidCrestA and kMidCrestB.
        clanA->SetCrest(0);
        clanB->SetCrest(1);
        // Castle ids go up by five per province: 0, 5 and 10 are the castles the tests reach at
        // the markers of provinces 0, 1 and 2.
        castleA = world->AddCastle(0, "甲城", 10, 100, clanA);
        castleB = world->AddCastle(5, "乙城", 20, 110, clanB);
        unowned = world->AddCastle(10, "空城", 30, 120);

        vkkit::Image colours = vkkit::MakeColourMap();
        // Three bands side by side in the top 40 rows: x from 100 for province 0, from 150 for
        // province 1, from 200 for province 2. A point such as (120, 20) is thus in province 0 and
        // (400, 20) in none.
        vkkit::PaintColourMap(colours, 100, 0, 150, 40, 0);
        vkkit::PaintColourMap(colours, 150, 0, 200, 40, 1);
        vkkit::PaintColourMap(colours, 200, 0, 250, 40, 2);
        // Painted last because it replaces province 1's first column, x = 150, with a border one
        // pixel wide.
        vkkit::PaintColourMap(colours, 150, 0, 151, 40, vkkit::kColourMapBorder);
        ASSERT_TRUE(vkkit::WriteColourMap(dir.Path("ColorMap.vrd"), colours));
        // From here the process runs in the directory that holds the ColorMap.vrd just written, so
        // the file can be found by its bare name.
        cd.reset(new ScopedCurrentDir(dir.Root()));
        // With no window given, Windows picks the timer's id itself, and KillTimer needs that
        // returned value. The callback runs from message dispatch, so it can fire inside the
        // dialog's modal loop after 8 seconds.
        giveUp = ::SetTimer(nullptr, 0, 8000, &GiveUp);
    }
    // Also runs when an ASSERT in SetUp has failed; giveUp may then still be 0 and cd and world
    // empty, which these calls accept. The world goes before the document is closed.
    void TearDown() override
    {
        ::KillTimer(nullptr, giveUp);
        cd.reset();
        world.reset();
        CloseTestDocument(doc);
    }

    // Gives the palette index at a point of the map control, or -1 when there is no buffer or no
    // such pixel. No index can be -1, since a pixel is one byte.
    static int MapPixel(CScriptedMapDlg& d, int x, int y)
    {
        // Lets waiting messages, paints among them, run first, so that the buffer shows the result
        // of the last click.
        Pump();
        CDIB* buffer = d.GetMap().GetBackBuffer();
        const BYTE* p = buffer ? buffer->PixelAddress(x, y) : nullptr;
        return p ? *p : -1;
    }
    // The point is in the map control's own coordinates. Both messages are sent, not posted, so
    // the map has dealt with press and release by the time this returns.
    static void Click(CScriptedMapDlg& d, int x, int y)
    {
        ::SendMessageA(d.GetMap().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageA(d.GetMap().m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    static bool Enabled(CScriptedMapDlg& d, int id) { return ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, id)) != 0; }
    static bool Shown(CScriptedMapDlg& d, int id)
    {
        // Reads the control's own style bit. IsWindowVisible would also ask about the parent,
        // which is not yet on screen while the script runs in OnInitDialog.
        return (::GetWindowLongA(::GetDlgItem(d.m_hWnd, id), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    // A click on a mode button as the player makes it.
    static void ClickButton(CScriptedMapDlg& d, int id)
    {
        // The click goes through the button's own mouse handling. Setting the check by BM_SETCHECK
        // is a different path, which the mode button test shows to leave the dialog's mode alone.
        HWND button = ::GetDlgItem(d.m_hWnd, id);
        ::SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        ::SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }

    // Declared before cd, hence destroyed after it: the current directory is put back before the
    // temporary directory object goes.
    TempDir dir;
    std::unique_ptr<ScopedCurrentDir> cd;
    std::unique_ptr<CVesk5Doc> doc;
    // Attached to the document's flow in SetUp; the fixture holds a plain pointer and does not
    // delete it, and the same goes for frame.
    CNoticeRecorder* recorder = nullptr;
    CTestFrame* frame = nullptr;
    std::unique_ptr<WorldBuilder> world;
    CDaimyouHandle clanA, clanB;
    CShiroHandle castleA, castleB, unowned;
    UINT_PTR giveUp = 0;
};

// The marker box of province p: its centre and a point on the frame's ring.
POINT Centre(int p)
{
    POINT a;
    midmap::GetAnchor(p, a);
    return {a.x + 12, a.y + 12};
}
// One pixel in from the anchor, the box's top left corner. The crest shows here until a frame or a
// mark is drawn over it, so this one pixel tells the states apart.
POINT Edge(int p)
{
    POINT a;
    midmap::GetAnchor(p, a);
    return {a.x + 1, a.y + 1};
}

// Goes from an untouched map to a picked castle A and then presses the go-to button. That button
// closes the dialog with IDOK and leaves a notice for the main map.
TEST_F(MiddleMapDlgTest, ViewerShowsMarkersFramesAPickAndSendsTheMainMapThere)
{
    CScriptedMapDlg dlg(frame, 0);
    dlg.onInit = [&](CScriptedMapDlg& d) {
        EXPECT_EQ(0, d.GetButtonLayout());
        EXPECT_EQ(kMidMode0, d.GetActiveModeButton());
        EXPECT_TRUE(Shown(d, kMidMode5));
        EXPECT_FALSE(Shown(d, IDOK));
        EXPECT_FALSE(Enabled(d, kMidGoTo)) << "nothing picked yet";
        // Province 2's castle has no owner, so its marker carries kMidNoOwnerIndex in place of a
        // crest.
        const struct {
            int province, index;
        } markers[] = {{0, kMidCrestA}, {1, kMidCrestB}, {2, kMidNoOwnerIndex}};
        for (const auto& m : markers) {
            const POINT c = Centre(m.province);
            EXPECT_EQ(m.index, MapPixel(d, c.x, c.y)) << "marker of province " << m.province;
        }
        const POINT e0 = Edge(0);
        EXPECT_EQ(kMidCrestA, MapPixel(d, e0.x, e0.y)) << "no frame before a pick";
        // A press on one castle and a release on another picks nothing.
        ::SendMessageA(d.GetMap().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Centre(0).x, Centre(0).y));
        ::SendMessageA(d.GetMap().m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(Centre(1).x, Centre(1).y));
        // Press and release have to meet the same castle; here they were on provinces 0 and 1, so
        // the selection stays invalid and the go-to button disabled.
        EXPECT_FALSE(IsValidShiro(d.GetMap().GetSelectedShiro()));
        EXPECT_FALSE(Enabled(d, kMidGoTo));

        Click(d, Centre(0).x, Centre(0).y);
        EXPECT_EQ(kMidFrameIndex, MapPixel(d, e0.x, e0.y)) << "the pick's frame";
        EXPECT_EQ(kMidCrestA, MapPixel(d, Centre(0).x, Centre(0).y)) << "the crest shows through it";
        EXPECT_TRUE(Enabled(d, kMidGoTo));
        EXPECT_TRUE(d.GetSelectedShiro().IsEqual(castleA));
        ::PostMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(kMidGoTo, BN_CLICKED), 0);
    };
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_TRUE(dlg.opened);
    // The notice is looked at after one step of the document's flow. Its middle value packs the
    // cell (10, 100), where SetUp placed castle A.
    doc->GetFlow()->Step();
    EXPECT_EQ((std::vector<std::vector<int>>{{0, int(PackMapCell(CMapPoint(10, 100))), 0}}), recorder->notices);
}

TEST_F(MiddleMapDlgTest, OwnersColourTheirProvincesAndBordersKeepTheirIndex)
{
    CScriptedMapDlg dlg(frame, 1);
    dlg.onInit = [&](CScriptedMapDlg& d) {
        // Looked up in the palette in use, so the expected index follows the palette and is not a
        // fixed number.
        const int white = NearestPaletteIndex(GetGraphicPalette(), 255, 255, 255);
        // One sample point per band at y = 20, plus the border column at x = 150 and a spot
        // outside the three bands.
        const struct {
            int x, y, index;
            const char* what;
        } pixels[] = {
            {120, 20, clanA->GetColourPaletteIndex(), "clan A's province"},
            {170, 20, clanB->GetColourPaletteIndex(), "clan B's province"},
            {220, 20, white, "an unowned province on offer"},
            {150, 20, 64, "a border"},
            {400, 20, kMidBackgroundIndex, "no province"},
        };
        for (const auto& p : pixels)
            EXPECT_EQ(p.index, MapPixel(d, p.x, p.y)) << p.what;
        // Ending here is enough: MapPixel pumps messages for itself, so no check needs the modal
        // loop.
        d.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(dlg.opened);
}

TEST_F(MiddleMapDlgTest, WeatherButtonEnablesTheListWhichColoursByTheKindChosen)
{
    // Set before the dialog opens, so the first weather view already has one province to show: x =
    // 170 in province 1 turns white and x = 120 in province 0 stays grey.
    CCountryHandle(1)->SetHeavySnow();
    CScriptedMapDlg dlg(frame, 0);
    dlg.onInit = [&](CScriptedMapDlg& d) {
        const int white = NearestPaletteIndex(GetGraphicPalette(), 255, 255, 255);
        const int grey = NearestPaletteIndex(GetGraphicPalette(), 168, 168, 168);
        EXPECT_FALSE(Enabled(d, kMidWeather));
        ClickButton(d, kMidMode5);
        EXPECT_EQ(5, d.GetMode()) << "the weather button opens mode 5, not 4";
        EXPECT_EQ(kMidMode5, d.GetActiveModeButton());
        EXPECT_TRUE(Enabled(d, kMidWeather));
        EXPECT_EQ(white, MapPixel(d, 170, 20)) << "heavy snow first";
        EXPECT_EQ(grey, MapPixel(d, 120, 20));
        ClickButton(d, kMidMode5);
        EXPECT_EQ(5, d.GetMode()) << "the pressed button again changes nothing";

        // The entry of good harvest, wherever the sorted list put it.
        CComboBox* list = static_cast<CComboBox*>(d.GetDlgItem(kMidWeather));
        // Stays -1 when no entry carries 4 as its item data. The data and not the row number names
        // the kind, because sorting decides the rows.
        int row = -1;
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemData(i) == 4)
                row = i;
        ASSERT_GE(row, 0);
        // Changed while the dialog is open, ahead of the selection message, so the redraw for mode
        // 4 finds it. Province 1 has snow but no good harvest and goes back to grey.
        CCountryHandle(0)->SetGoodHarvest();
        // SetCurSel does not notify the parent, so the test sends CBN_SELCHANGE itself afterwards.
        list->SetCurSel(row);
        ::SendMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(kMidWeather, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list->m_hWnd));
        EXPECT_EQ(4, d.GetMode());
        EXPECT_TRUE(Enabled(d, kMidWeather)) << "the list stays enabled";
        EXPECT_EQ(NearestPaletteIndex(GetGraphicPalette(), 248, 224, 0), MapPixel(d, 120, 20));
        EXPECT_EQ(grey, MapPixel(d, 170, 20));
        ::PostMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(kMidClose, BN_CLICKED), 0);
    };
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(dlg.opened);
}

TEST_F(MiddleMapDlgTest, DaimyouPickersAnswerOnlyAnOfferedOwner)
{
    for (int mode : {8, 9}) {
        CDaimyouList offer;
        // With clan A alone on offer, there are two ways to be refused: province 2's castle has no
        // owner, and province 1's owner, clan B, is not in the list.
        offer.AddTail(clanA);
        CScriptedMapDlg dlg(frame, mode);
        dlg.SetDaimyouChoices(offer);
        // The two modes confirm through different buttons, though both end the dialog with IDOK.
        const int confirm = mode == 8 ? IDOK : kMidConfirm3;
        dlg.onInit = [&](CScriptedMapDlg& d) {
            // Mode 8 may open on its list. The toggle brings the map back, since the pixels and
            // clicks below need it.
            if (mode == 8 && d.GetListView())
                ::SendMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(kMidToggleList, BN_CLICKED), 0);
            EXPECT_EQ(kMidMarkIndex, MapPixel(d, Edge(1).x, Edge(1).y)) << "mode " << mode << ": not on offer";
            EXPECT_EQ(kMidCrestA, MapPixel(d, Edge(0).x, Edge(0).y)) << "mode " << mode << ": on offer";
            // The unowned castle and the other clan's are no offer.
            for (int p : {2, 1}) {
                Click(d, Centre(p).x, Centre(p).y);
                EXPECT_FALSE(Enabled(d, confirm)) << "mode " << mode << ", province " << p;
                EXPECT_FALSE(d.CanConfirm()) << "mode " << mode << ", province " << p;
            }
            // Comes after the two refused clicks, which shows that they do not spoil a later valid
            // pick.
            Click(d, Centre(0).x, Centre(0).y);
            EXPECT_TRUE(Enabled(d, confirm)) << "mode " << mode;
            if (mode == 9) {
                // A cancel would clear the pick.
                ::SendMessageA(d.m_hWnd, WM_COMMAND, IDCANCEL, 0);
                ::SendMessageA(d.m_hWnd, WM_CLOSE, 0, 0);
                EXPECT_TRUE(d.GetSelectedDaimyou().IsEqual(clanA)) << "Escape and the close box do nothing";
            }
            // A picker frames its pick in kMidOwnFrameIndex, unlike the viewer, which uses
            // kMidFrameIndex.
            EXPECT_EQ(kMidOwnFrameIndex, MapPixel(d, Edge(0).x, Edge(0).y)) << "mode " << mode;
            EXPECT_FALSE(Shown(d, kMidShiroPanel)) << "mode " << mode << " shows no castle";
            ::PostMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(confirm, BN_CLICKED), 0);
        };
        EXPECT_EQ(IDOK, dlg.DoModal()) << "mode " << mode;
        // Read after DoModal has returned: the pick outlives the window, and that is how a caller
        // gets its answer.
        EXPECT_TRUE(dlg.GetSelectedDaimyou().IsEqual(clanA)) << "mode " << mode;
    }
}

TEST_F(MiddleMapDlgTest, DaimyouPickersWithNothingToPickAnswerCancel)
{
    // The offers: none at all, and a clan whose castles are gone.
    CDaimyouList none;
    CDaimyouList castleless;
    // No castle is added for clan 3, so the list is not empty and yet has nothing on the map to
    // click.
    castleless.AddTail(world->AddClan(3, world->AddGeneral(102, "丙", "三", 0)));
    for (int mode : {8, 9}) {
        for (const CDaimyouList* offer : {&none, &castleless}) {
            CScriptedMapDlg dlg(frame, mode);
            dlg.SetDaimyouChoices(*offer);
            // There is no script here, so the dialog has to close by itself. If it stayed open,
            // GiveUp would end it with -7 and this check would fail.
            EXPECT_EQ(IDCANCEL, dlg.DoModal()) << "mode " << mode << ", " << offer->GetCount() << " offered";
            EXPECT_FALSE(IsValidDaimyou(dlg.GetSelectedDaimyou())) << "mode " << mode;
        }
    }
}

TEST_F(MiddleMapDlgTest, TheClansChoiceOfANewGamePicksOnTheMiddleMap)
{
    CGameStateHandle(0)->SetScenario(1);
    CGameStateHandle(0)->SetBeginnerLevel();
    // Keeps the factory found in place, so that it can be registered again once the panel is gone.
    const CastlePickerFactory previous = RegisterCastlePicker(nullptr);
    RegisterCastlePicker(MakeMiddleMapPicker);
    {
        CPlayerDaimyouSelectDlg panel(frame);
        ASSERT_TRUE(panel.Create(kPlayerPanelTemplate, frame));
        // FromHandlePermanent finds just those windows that already have a C++ object. The result
        // is null when the panel's item was not taken over by a control, or by one of another
        // class.
        CMiddleMapCtrl* map =
            DYNAMIC_DOWNCAST(CMiddleMapCtrl, CWnd::FromHandlePermanent(::GetDlgItem(panel.m_hWnd, kPlayerPanelMap)));
        ASSERT_NE(map, nullptr) << "the panel's map item is the middle map";
        EXPECT_EQ(5, map->GetMode());
        Pump();
        const POINT a = Centre(0), b = Centre(1), none = Centre(2);
        const BYTE* crest = map->GetBackBuffer() ? map->GetBackBuffer()->PixelAddress(a.x, a.y) : nullptr;
        ASSERT_NE(crest, nullptr);
        EXPECT_EQ(kMidCrestA, *crest);
        // The steps build on one another: clan 1 joins, the unowned castle changes nothing, clan 2
        // joins, and a second click on clan 1's castle drops it, leaving {2}.
        const struct {
            POINT at;
            std::vector<int> clans;
        } picks[] = {{a, {1}}, {none, {1}}, {b, {1, 2}}, {a, {2}}};
        for (const auto& p : picks) {
            ::SendMessageA(map->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.at.x, p.at.y));
            ::SendMessageA(map->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(p.at.x, p.at.y));
            std::vector<int> got;
            for (int i = 0; i < CPlayerChoice::Slots; ++i)
                if (IsValidDaimyou(panel.GetChoice().Get(i)))
                    got.push_back(panel.GetChoice().Get(i)->GetId());
            // Sorted because this test asks which clans are chosen, not in which slots they sit.
            std::sort(got.begin(), got.end());
            EXPECT_EQ(p.clans, got) << "after a click at " << p.at.x << ", " << p.at.y;
        }
        panel.DestroyWindow();
    }
    RegisterCastlePicker(previous);
}

// The object is compared by address and not dereferenced, so the check holds even for a pointer
// whose object has been deleted.
bool InList(CMiddleMapCtrl& map, CVisualObject* object)
{
    CVisualObjectList* list = map.GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;)
        if (list->GetNext(pos) == object)
            return true;
    return false;
}

TEST_F(MiddleMapDlgTest, ZoomOpensOnAProvincePicksItsCastleAndARedrawEndsIt)
{
    // Done once the fixture's world is complete and before the dialog opens. The castle picker
    // test, which also opens a zoom, starts the same way.
    GetCountryTables().Build();
    CScriptedMapDlg dlg(frame, 2);
    dlg.onInit = [&](CScriptedMapDlg& d) {
        CMiddleMapCtrl& map = d.GetMap();
        // The dialog's mode and the map control's are numbered apart: dialog mode 2 runs the
        // control in mode 3.
        EXPECT_EQ(3, map.GetMode());
        // Province 0 is the castle's one cell: its zoom frame's left edge and its marker.
        const POINT frameEdge = {199, 150}, marker = {253, 119};
        // The zoom is recognised by one pixel of its frame: the border value at (199, 150) means
        // open.
        auto zoomShown = [&] { return MapPixel(d, frameEdge.x, frameEdge.y) == midmap::kBorderValue; };
        // A pin may be absent, but one the map still points to must be in its object list.
        // Otherwise the map would hold on to an object already taken away.
        auto pinsValid = [&](const char* when) {
            for (int i = 0; i < 2; ++i) {
                CVisualObject* pin = map.GetPinObject(i);
                EXPECT_TRUE(!pin || InList(map, pin)) << "pin " << i << " " << when;
            }
        };
        EXPECT_FALSE(zoomShown());
        Click(d, 120, 20);
        ASSERT_TRUE(zoomShown()) << "a click on the province opens its zoom";
        EXPECT_EQ(kMidCrestA, MapPixel(d, marker.x, marker.y)) << "the castle's marker in the zoom";
        Click(d, marker.x, marker.y);
        EXPECT_FALSE(zoomShown()) << "the pick closes the zoom";
        EXPECT_TRUE(d.GetSelectedShiro().IsEqual(castleA));
        EXPECT_TRUE(Shown(d, kMidShiroPanel));
        pinsValid("after the pick");

        // With a castle shown, opening the zoom takes the selection marks away, pins included.
        Click(d, 120, 20);
        ASSERT_TRUE(zoomShown());
        pinsValid("in the second zoom");

        // A redraw while zoomed: the next click opens the zoom again.
        ClickButton(d, kMidMode0);
        ClickButton(d, kMidMode2);
        EXPECT_EQ(2, d.GetMode());
        EXPECT_FALSE(zoomShown());
        Click(d, 120, 20);
        EXPECT_TRUE(zoomShown()) << "the click after the redraw picks a province";
        pinsValid("after the redraw");
        ::PostMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(kMidClose, BN_CLICKED), 0);
    };
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(dlg.opened);
}

// Notes each mode button the dialog is told of and then passes the call on, so the dialog behaves
// as it would without the recording.
class CModeRecorder : public CScriptedMapDlg {
public:
    CModeRecorder(CWnd* parent, int mode) : CScriptedMapDlg(parent, mode) {}
    void OnModeButton(int controlId) override
    {
        heard.push_back(controlId);
        CScriptedMapDlg::OnModeButton(controlId);
    }
    std::vector<int> heard;
};

// Gives -1 when the control is not a CDIBCheckButton, which keeps a missing button apart from a
// released one.
int CheckOf(CWnd& d, int id)
{
    CDIBCheckButton* b = DYNAMIC_DOWNCAST(CDIBCheckButton, CWnd::FromHandlePermanent(::GetDlgItem(d.m_hWnd, id)));
    return b ? b->GetCheck() : -1;
}

TEST_F(MiddleMapDlgTest, ModeButtonsTellOnlyOfAReleasedOnePressedByAClick)
{
    CModeRecorder dlg(frame, 0);
    dlg.onInit = [&](CScriptedMapDlg& base) {
        // Holds because onInit receives the very dialog that owns it, and that is the
        // CModeRecorder above.
        CModeRecorder& d = static_cast<CModeRecorder&>(base);
        // The pressed ids are collected in this order, so an expected list with two buttons must
        // follow it.
        const int group[5] = {kMidMode0, kMidMode3, kMidMode1, kMidMode2, kMidMode5};
        auto pressed = [&] {
            std::vector<int> ids;
            for (int id : group)
                if (CheckOf(d, id) == 1)
                    ids.push_back(id);
            return ids;
        };
        // The steps share one dialog and heard is not emptied between them. The last step thus
        // still expects the kMidMode1 of the step before, and checking by program adds a second
        // pressed button without a call or a change of mode.
        const struct {
            const char* what;
            int button;
            bool bySetCheck;
            // In the button's coordinates; (-30, -30) is above and left of it, so that release
            // does not count as a click.
            POINT release;
            std::vector<int> heard;
            std::vector<int> pressed;
            int mode;
        } steps[] = {
            {"the pressed button again", kMidMode0, false, {2, 2}, {}, {kMidMode0}, 0},
            {"released outside the button", kMidMode1, false, {-30, -30}, {}, {kMidMode0}, 0},
            {"a released button", kMidMode1, false, {2, 2}, {kMidMode1}, {kMidMode1}, 1},
            {"checked by program", kMidMode2, true, {0, 0}, {kMidMode1}, {kMidMode1, kMidMode2}, 1},
        };
        for (const auto& st : steps) {
            HWND button = ::GetDlgItem(d.m_hWnd, st.button);
            if (st.bySetCheck) {
                ::SendMessageA(button, BM_SETCHECK, 1, 0);
            } else {
                ::SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
                ::SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(st.release.x, st.release.y));
            }
            EXPECT_EQ(st.heard, d.heard) << st.what;
            EXPECT_EQ(st.pressed, pressed()) << st.what;
            EXPECT_EQ(st.mode, d.GetMode()) << st.what;
        }
        ::PostMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(kMidClose, BN_CLICKED), 0);
    };
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(dlg.opened);
}

TEST_F(MiddleMapDlgTest, CastlePickerTakesAnOfferedCastleOnTheMapOrInTheListItKeeps)
{
    GetCountryTables().Build();
    // Castle A comes first and the unowned castle second. An unowned castle may be chosen here, as
    // this picker asks for a castle and not for a clan.
    CShiroList offer;
    offer.AddTail(castleA);
    offer.AddTail(unowned);
    // Opened on the map: the zoom's castle is picked and confirmed.
    {
        CScriptedMapDlg dlg(frame, 7);
        dlg.SetShiroChoices(offer);
        dlg.onInit = [&](CScriptedMapDlg& d) {
            if (d.GetListView())
                ::SendMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(kMidToggleList, BN_CLICKED), 0);
            EXPECT_EQ(0, d.GetListView());
            EXPECT_TRUE(Shown(d, kMidToggleList));
            EXPECT_FALSE(Enabled(d, IDOK));
            Click(d, 120, 20);
            // The first click opens the zoom of province 0; this one lands on castle A's marker
            // inside it, the same point as in the zoom test.
            Click(d, 253, 119);
            EXPECT_TRUE(d.GetSelectedShiro().IsEqual(castleA));
            EXPECT_TRUE(Enabled(d, IDOK));
            // The list takes the map's place, and stays for the next opening.
            ::SendMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(kMidToggleList, BN_CLICKED), 0);
            EXPECT_TRUE(Shown(d, kMidShiroList));
            EXPECT_FALSE(Shown(d, kMidMap));
            EXPECT_EQ(2, ListView_GetItemCount(::GetDlgItem(d.m_hWnd, kMidShiroList)));
            ::PostMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        };
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_TRUE(dlg.GetSelectedShiro().IsEqual(castleA));
    }
    // Opened again: the list shows, and its chosen row is the pick.
    {
        // A new dialog object, so the list view it opens with was kept outside the first one. This
        // block relies on the first having closed with the list showing.
        CScriptedMapDlg dlg(frame, 7);
        dlg.SetShiroChoices(offer);
        dlg.onInit = [&](CScriptedMapDlg& d) {
            EXPECT_EQ(1, d.GetListView()) << "the list was shown at the last closing";
            EXPECT_TRUE(Shown(d, kMidShiroList));
            HWND list = ::GetDlgItem(d.m_hWnd, kMidShiroList);
            // Row 1 is the unowned castle, the second one offered. The two calls after this carry
            // the row into the pick and then bring the confirm button up to date.
            ListView_SetItemState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
            d.FollowListSelection();
            d.UpdateConfirm();
            EXPECT_TRUE(d.GetSelectedShiro().IsEqual(unowned));
            EXPECT_TRUE(Enabled(d, IDOK));
            // Back to the map for the tests after this one.
            ::SendMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(kMidToggleList, BN_CLICKED), 0);
            ::PostMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(kMidCancel, BN_CLICKED), 0);
        };
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        EXPECT_FALSE(IsValidShiro(dlg.GetSelectedShiro())) << "a cancel clears the pick";
    }
}

}  // namespace
