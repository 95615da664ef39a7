// The map's balloon and report pictures: sizes, boxes, the checker, the frames.
#include "map/MapPanelDIB.h"
#include "map/MapPanelVO.h"
#include "messages/MapPanelLayout.h"
#include "messages/MessageGraphics.h"
#include "records/GundanUnit.h"
#include "records/NaiseiUnit.h"
#include "runtime/LayoutRect.h"
#include "runtime/TickCount.h"
#include "tests/support/WorldBuilder.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Ten pixels a character, a line as high as the font.
class PanelEngine : public CMessageTextEngine {
public:
    CMessageFontDesc GetSystemMessageFont() override { return CMessageFontDesc(); }
    // Width counts bytes, not characters. The balloon test relies on it: "清洲城 800" is expected to
    // be 100 wide, which is three two-byte characters and four single bytes, 10 bytes at 10
    // pixels. A font height may be negative, so its size without the sign becomes the line height.
    bool Measure(const char* text, const CMessageFontDesc& font, UINT, RECT* rect) override
    {
        *rect = {0, 0, static_cast<LONG>(std::strlen(text)) * 10, font.height < 0 ? -font.height : font.height};
        return true;
    }
    // Records the call and leaves the bitmap alone, so pixel checks inside a text box see the
    // tiles or the checker there. The list keeps the order of drawing.
    bool Draw(CDIB*, const char* text, const CMessageFontDesc&, UINT format, const RECT& rect,
              COLORREF colour) override
    {
        draws.push_back({rect, colour, format, text});
        return true;
    }
    bool BeginDraw(CDIB*) override { return true; }
    void EndDraw(CDIB*) override {}
    struct Call {
        RECT rect;
        COLORREF colour;
        UINT format;
        std::string text;
    };
    std::vector<Call> draws;
};

// A grey ramp in which index i is grey level i, so a pixel's index tells its colour. Built on the
// first call and shared by the tests after that.
CGamePalette* Palette()
{
    static CGamePalette* pal = [] {
        CGamePalette* p = new CGamePalette;
        // LOGPALETTE already holds one entry, so 255 more make the 256. The memory comes from new
        // BYTE[] and must go back through delete[] on a BYTE pointer.
        LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(new BYTE[sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY)]);
        log->palVersion = 0x300;
        log->palNumEntries = 256;
        PALETTEENTRY* e = log->palPalEntry;
        for (int i = 0; i < 256; ++i)
            e[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        // The one entry off the ramp. It equals RGB(56, 48, 32), the background the balloon tests
        // expect when no clan colour applies, so that background can be told from grey as index
        // 77.
        e[77] = {56, 48, 32, 0};
        p->CreatePalette(log);
        delete[] reinterpret_cast<BYTE*>(log);
        return p;
    }();
    return pal;
}

// Id of the last crest or marker requested through Tiles. Tile 500 leaves it untouched, so a test
// can tell which icon a balloon chose.
int g_lastIcon = -1;

// Tile 500, and the crests and markers from 954 on.
CDIB* Tiles(int id)
{
    // A null answer stands for a graphic that does not exist. The tests use it with id 501 for a
    // missing panel tile and with id 1 for a balloon without an icon.
    if (id != 500 && (id < 954 || id > 1200))
        return nullptr;
    if (id != 500)
        g_lastIcon = id;
    CDIB* p = new CDIB;
    // The panel tile is 32 x 32 and a crest 32 x 24, filled with index 9, the value the pixel
    // checks look for. The balloon's width sum still counts 24 pixels for the icon.
    p->CreateFilled(Palette(), 32, id == 500 ? 32 : 24, DIB_INDEX_FLAG | 9);
    p->Retain();
    return p;
}

class MapPanelPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageTextEngine(&engine);
        SetMessageGraphicSource(&Tiles);
        SetMessagePalette(Palette());
    }
    void TearDown() override
    {
        // The setters are global while the engine is a member of the fixture, so the pointer has
        // to be cleared before the fixture is destroyed.
        SetMessageTextEngine(nullptr);
        SetMessageGraphicSource(nullptr);
        SetMessagePalette(nullptr);
    }
    PanelEngine engine;
};

TEST_F(MapPanelPictures, ReportPanel)
{
    std::unique_ptr<CReportDIB> r(new CReportDIB);
    ASSERT_TRUE(r->Build("0123456789", 500));
    EXPECT_EQ(r->GetWidth(), 128) << "104 up to four 32-pixel tiles";
    EXPECT_EQ(r->GetHeight(), 32);
    // The 100-pixel text sits in the middle of the 128-pixel panel: (128 - 100) / 2 = 14.
    EXPECT_EQ(r->GetTextBox().left, 14);
    EXPECT_EQ(r->GetTextBox().top, 4);
    EXPECT_EQ(*r->PixelAddress(0, 0), 255) << "the frame is white";
    EXPECT_EQ(*r->PixelAddress(1, 1), 255) << "two pixels wide";
    EXPECT_EQ(*r->PixelAddress(5, 5), 9) << "the tiles inside";
    // One text takes four draws. The shadow comes first and the white text last, so that it lies
    // on top.
    ASSERT_EQ(engine.draws.size(), 4u);
    EXPECT_EQ(engine.draws[0].rect.top, r->GetTextBox().top + 2) << "shadow two pixels down";
    EXPECT_EQ(engine.draws[3].colour, RGB(255, 255, 255));
    EXPECT_FALSE(r->Build("", 500));
    EXPECT_FALSE(r->Build("text", 501)) << "no tile graphic";
}

TEST_F(MapPanelPictures, Balloon)
{
    std::unique_ptr<CBalloonDIB> b(new CBalloonDIB);
    ASSERT_TRUE(b->Build("清洲城 800", 954));
    // 100 + 24 + 6 = 130, to 132; height max(14, 24) + 4.
    EXPECT_EQ(b->GetWidth(), 132);
    EXPECT_EQ(b->GetHeight(), 28);
    EXPECT_EQ(b->GetIconBox().left, 2);
    EXPECT_EQ(b->GetIconBox().top, 2);
    // The icon starts at 2 and takes 24 pixels, and 2 more separate it from the text: 28.
    // Vertically the 14-pixel line is centred in the height of 28, which gives 7.
    EXPECT_EQ(b->GetTextBox().left, 28);
    EXPECT_EQ(b->GetTextBox().top, 7);
    EXPECT_EQ(b->GetKeyColour(), 0);
    // The checker: key and background colour in turn, inside the frame and
    // beside the icon.
    EXPECT_EQ(*b->PixelAddress(40, 10), 0);
    // Neighbouring pixels must differ: (40, 10) is the key, index 0, and (41, 10) the background,
    // index 77. Both lie in the text box and can be read there because the test engine paints no
    // text.
    EXPECT_EQ(*b->PixelAddress(41, 10), 77);
    EXPECT_EQ(*b->PixelAddress(5, 5), 9) << "the icon";
    EXPECT_NE(*b->PixelAddress(0, 10), 0) << "the frame";
    std::unique_ptr<CBalloonDIB> plain(new CBalloonDIB);
    // Id 1 has no graphic, yet the balloon is built, just without room for an icon: 80 + 6 = 86
    // goes up to 88, and the height is 14 + 4 = 18. An empty text, in contrast, makes Build fail.
    ASSERT_TRUE(plain->Build("武田信玄", 1));
    EXPECT_EQ(plain->GetWidth(), 80 + 6 + 2);
    EXPECT_EQ(plain->GetHeight(), 18);
    EXPECT_FALSE(plain->Build("", 954));
}

// The balloon beside a castle or unit of the test world, and the colour of
// its clan seen from the player whose turn it is.
class MapBalloons : public MapPanelPictures, public CTurnDaimyouSource {
protected:
    void SetUp() override
    {
        MapPanelPictures::SetUp();
        world.BuildStandard();
        // The clan colours are expected when the daimyou whose turn it is belongs to a player. The
        // last part of the first test takes this flag away to show the difference.
        world.oda->SetPlayer();
        turn = world.oda;
    }
    // The fixture itself serves as the balloon's document, and this is where the balloon learns
    // from whose side to choose the colour.
    CDaimyouHandle GetTurnDaimyou() override { return turn; }

    WorldBuilder world;
    CDaimyouHandle turn;
};

TEST_F(MapBalloons, ShowsWhatStandsOnTheCell)
{
    world.AddCastle(10, "岐阜", 30, 30);
    CShiroHandle independent = world.AddCastle(15, "稻葉山", 34, 30);
    CBushouHandle lord = world.AddGeneral(30, "齋藤", "龍興", BUSHOU_INDEPENDENT, independent);
    independent->AddGeneral(lord);
    world.odaMain->SetSoldiers(800);
    world.takedaMain->SetSoldiers(1200);
    // The corps case expects " 500" after the commander's name, the sum of these 300 and 200
    // soldiers.
    CBushouHandle(15)->SetSoldiers(300);
    CBushouHandle(16)->SetSoldiers(200);
    // A unit with a commander that is no corps: its balloon shows the name without a number of
    // soldiers.
    CNaiseiUnitHandle worker = world.World().CreateNaiseiUnit();
    worker->SetCommander(world.odaOfficer);
    worker->SetMapPosition(40, 40);

    struct Case {
        const char* name;
        CMapPoint cell;
        bool allied;
        int icon;
        // Empty means that the text is not compared for this case; a text must still have been
        // drawn.
        std::string text;
        COLORREF background;
    } cases[] = {
        {"own castle", {50, 60}, false, world.oda->GetCrestPicture(), std::string(world.odaMain->GetFullName()) + " 800",
         RGB(0, 24, 112)},
        {"enemy castle", {80, 40}, false, world.takeda->GetCrestPicture(),
         std::string(world.takedaMain->GetFullName()) + " 1200", RGB(56, 48, 32)},
        {"allied castle", {80, 40}, true, world.takeda->GetCrestPicture(), "", RGB(16, 88, 152)},
        {"castle without owner", {30, 30}, false, kBalloonNoOwnerMarker, "", RGB(56, 48, 32)},
        {"independent lord", {34, 30}, false, kBalloonIndependentMarker, "", RGB(56, 48, 32)},
        {"corps", {60, 70}, false, world.oda->GetCrestPicture(),
         std::string(world.odaCorps->GetCommanderName()) + " 500", RGB(0, 24, 112)},
        {"unit that is no corps", {40, 40}, false, world.oda->GetCrestPicture(), world.odaOfficer->GetFullName(),
         RGB(0, 24, 112)},
    };
    for (const Case& c : cases) {
        if (c.allied)
            world.takeda->SetAlliance(world.oda);
        std::unique_ptr<CBalloonDIB> b(new CBalloonDIB);
        b->SetDocument(this);
        // Reset before each case, as are the recorded draws, so that a case cannot pass on what
        // the one before it left behind.
        g_lastIcon = -1;
        engine.draws.clear();
        ASSERT_TRUE(b->ShowFor(c.cell)) << c.name;
        EXPECT_EQ(g_lastIcon, c.icon) << c.name;
        EXPECT_EQ(b->GetBackgroundColour(), c.background) << c.name;
        ASSERT_FALSE(engine.draws.empty());
        const std::string text = engine.draws.back().text;
        if (!c.text.empty()) {
            EXPECT_EQ(text, c.text) << c.name;
        }
        // The world is shared by the cases, so the alliance has to end here or the later ones
        // would run with it.
        if (c.allied)
            world.takeda->BreakAlliance(world.oda);
    }
    // A computer player's turn colours nobody, nor does a balloon without a document.
    std::unique_ptr<CBalloonDIB> b(new CBalloonDIB);
    ASSERT_TRUE(b->ShowFor({50, 60}));
    EXPECT_EQ(b->GetBackgroundColour(), RGB(56, 48, 32));
    world.oda->ClearPlayer();
    b->SetDocument(this);
    ASSERT_TRUE(b->ShowFor({50, 60}));
    EXPECT_EQ(b->GetBackgroundColour(), RGB(56, 48, 32));

    EXPECT_FALSE(b->ShowFor({10, 10})) << "nothing stands there";
    EXPECT_FALSE(b->ShowFor({-1, 5})) << "off the map";
    EXPECT_FALSE(b->ShowCastle(CShiroHandle()));
    EXPECT_FALSE(b->ShowUnit(CUnitHandle()));
}

TEST_F(MapBalloons, StandBesideTheCellInsideTheView)
{
    // The castle cell (50, 60) is at x = 64 * 50 + 48, y = 16 * 60 + 8.
    RECT cell;
    CMapPoint(50, 60).GetPixelRect(cell);
    struct Case {
        const char* name;
        // A margin of 400 or 300 pixels leaves room for the balloon on that side. Where the view's
        // edge is the cell's own edge there is none, and the balloon has to go to the opposite
        // side.
        RECT view;
        bool shown;
        bool left;   // left of the cell, else right of it
        bool above;  // above the cell, else below it
    } cases[] = {
        {"room everywhere", {cell.left - 400, cell.top - 300, cell.right + 400, cell.bottom + 300}, true, false, true},
        {"the view's last column", {cell.left - 400, cell.top - 300, cell.right, cell.bottom + 300}, true, true, true},
        {"the view's top row", {cell.left - 400, cell.top, cell.right + 400, cell.bottom + 300}, true, false, false},
        {"out of view", {0, 0, 640, 480}, false, false, false},
    };
    for (const Case& c : cases) {
        CBalloonVO vo(&c.view);
        ASSERT_TRUE(vo.CreateBalloon(this));
        EXPECT_EQ(vo.GetLayer(), -1) << "made hidden";
        EXPECT_EQ(vo.PlaceAt({50, 60}) != 0, c.shown) << c.name;
        // A cell outside the view leaves the balloon hidden on layer -1, so there is no position
        // to compare.
        if (!c.shown) {
            EXPECT_EQ(vo.GetLayer(), -1) << c.name;
            continue;
        }
        EXPECT_EQ(vo.GetLayer(), kBalloonLayer) << c.name;
        const CDIB* p = vo.GetPicture();
        ASSERT_NE(p, nullptr);
        // The balloon touches the cell without a gap. On the left or above, its own width or
        // height is taken off the cell's edge; on the right or below it starts at that edge.
        EXPECT_EQ(vo.GetX(), c.left ? cell.left - p->GetWidth() : cell.right) << c.name;
        EXPECT_EQ(vo.GetY(), c.above ? cell.top - p->GetHeight() : cell.bottom) << c.name;
        // A cell with nothing hides it again.
        EXPECT_FALSE(vo.PlaceAt({51, 60})) << c.name;
        EXPECT_EQ(vo.GetLayer(), -1) << c.name;
    }
}

// The tick source is a plain function without an argument, so the time it returns has to be
// global.
uint32_t g_now = 0;
uint32_t Now() { return g_now; }

TEST_F(MapPanelPictures, ReportShowsForItsTimeNextToTheAnchor)
{
    // The step count is the duration over the 10 ms interval, rounded up: 2000 gives 200, 15 gives
    // 2, and 1 still gives 1.
    struct Steps {
        int duration;
        int steps;
    } steps[] = {{2000, 200}, {1, 1}, {15, 2}};
    for (const Steps& s : steps) {
        CReportVO vo;
        ASSERT_TRUE(vo.CreateReport(s.duration));
        EXPECT_EQ(vo.GetStepCount(), s.steps) << s.duration << " ms";
        EXPECT_EQ(vo.GetInterval(), 10u);
        EXPECT_TRUE(vo.IsAlwaysStep());
    }

    const RECT anchor = {100, 100, 300, 200};
    CReportVO vo(&anchor);
    ASSERT_TRUE(vo.CreateReport(100));
    EXPECT_EQ(vo.GetLayer(), -1);
    // The 128 x 32 panel inside a rectangle 16 larger, that rectangle's right
    // edge on the anchor's, centred on it vertically.
    ASSERT_TRUE(vo.PlaceNear("0123456789", 500, kAlignRight | kAlignVCenter));
    EXPECT_EQ(vo.GetX(), 300 - 16 - 128);
    // The anchor's vertical middle is (100 + 200) / 2 = 150, and half of the 32-pixel panel lies
    // above it.
    EXPECT_EQ(vo.GetY(), 150 - 16);
    EXPECT_EQ(vo.GetLayer(), kReportLayer);

    // Installed after the report was placed, so its 100 ms run from the first Tick at 1000: still
    // shown at 1090, hidden at 1100. Elapsed time counts, not the number of calls, since four
    // ticks cover the ten steps.
    const TickSource old = SetTickSource(&Now);
    g_now = 1000;
    struct Tick {
        uint32_t at;
        int layer;
    } ticks[] = {{1000, kReportLayer}, {1050, kReportLayer}, {1090, kReportLayer}, {1100, -1}, {1500, -1}};
    for (const Tick& t : ticks) {
        g_now = t.at;
        EXPECT_TRUE(vo.Tick()) << "a report never ends by itself";
        EXPECT_EQ(vo.GetLayer(), t.layer) << "at " << t.at;
    }
    // The tick source is global, so the old one is put back for the tests that follow.
    SetTickSource(old);

    EXPECT_FALSE(vo.PlaceNear("", 500, kAlignLeft));
    EXPECT_EQ(vo.GetLayer(), -1);
    // Shows the report again, so that the next call proves that a failed placement hides one that
    // was visible.
    ASSERT_TRUE(vo.PlaceNear("0123456789", 500, kAlignLeft | kAlignTop));
    EXPECT_FALSE(vo.PlaceNear("0123456789", 501, kAlignLeft)) << "no tile graphic";
    EXPECT_EQ(vo.GetLayer(), -1);
}

}  // namespace
