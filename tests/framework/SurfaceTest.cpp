// The composition core: dirty rectangles, update batches, rendering of the
// background and the layered objects into the back buffer.
#include "FrameworkFixtures.h"
#include "framework/GamePalette.h"
#include "framework/PictureHost.h"
#include "framework/VOSurface.h"

#include <gtest/gtest.h>

namespace {

// Turns object changes into dirty rectangles, as the views' owners do.
class DirtyOwner : public CVisualObjectNotify {
public:
    // Not owned: TestSurface, which holds this object as a member, points it at itself.
    CVOSurface* surface = nullptr;
    void OnNotify(CVisualObject* object, int code, UINT, const RECT* first, const RECT* second) override
    {
        // An object whose layer changed is put back into the list at its new place, so that the
        // next drawing follows the new order.
        if ((code & VO_LAYER_CHANGED) && surface->GetObjectList())
            surface->GetObjectList()->Reinsert(object);
        surface->AddDirtyRect(first);
        // A move concerns two places. Without the second rectangle one of them would not be
        // redrawn.
        if ((code & VO_MOVED) && second)
            surface->AddDirtyRect(second);
    }
};

// A surface without a window: it records what would be painted to the client area, so the tests
// can check which rectangles were flushed and in what order.
class TestSurface : public CVOSurface {
public:
    CVisualObjectList list;
    DirtyOwner owner;
    std::vector<RECT> painted;
    int paintedAll = 0;
    bool hasList = true;

    TestSurface()
    {
        // The owner gets its surface before the list gets its owner, because OnNotify uses the
        // pointer without checking it.
        owner.surface = this;
        list.SetOwner(&owner);
        SetClientSize(40, 30);
    }
    // The destructor body runs before the members are destroyed, so the list is emptied while the
    // list and its owner still exist.
    ~TestSurface() override { list.DeleteAll(TRUE); }
    CVisualObjectList* GetObjectList() override { return hasList ? &list : nullptr; }

protected:
    int PaintClient(const RECT* r) override
    {
        // A null rectangle stands for the whole client area and is counted separately.
        if (r)
            painted.push_back(*r);
        else
            ++paintedAll;
        return 1;
    }
};

// A background of w x h whose pixel (x, y) is 1 + (x + y) % 9, privately held.
CDIB* Background(int w, int h)
{
    CDIB* bg = MakePicture(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixelAt(bg, x, y, 1 + (x + y) % 9);
    // The caller deletes the picture. Its pixels are 1 to 9, so the fill 0 and the object colours
    // from 13 up can be told from it.
    return bg;
}

CVisualObject* Square(int x, int y, int layer, int colour, int size = 4)
{
    CVisualObject* o = new CVisualObject;
    CSprite* s = MakePicture<CSprite>(size, size, colour);
    // Key 0 makes the square fully opaque for any other colour. Tests that want a hole set a pixel
    // to 0.
    s->SetKeyColour(0);
    s->Retain();
    o->SetPicture(s);
    o->MoveTo(x, y);
    o->SetLayer(layer);
    return o;
}

struct SurfaceFixture : ::testing::Test {
    TestSurface s;
    CDIB* bg = nullptr;
    void Start(int w = 40, int h = 30, int mode = 1)
    {
#if !VK_WIN32
        SetHostScreenSize(800, 600);
#endif
        bg = Background(w, h);
        s.SetBufferMode(mode);
        // A failed ASSERT here only returns from Start; the calling test carries on.
        ASSERT_TRUE(s.SetSolidBackground(bg->GetInfo(), w, h, 0));
        // Put the pattern in the private background.
        bg->Blit(s.GetBackground(), 0, 0, w, h, 0, 0);
        // The first full drawing puts the pattern into the back buffer. The records are cleared
        // afterwards, so each test sees only the painting it caused itself.
        s.RedrawAll();
        s.painted.clear();
        s.paintedAll = 0;
        delete bg;
    }
    std::vector<RECT> Dirty()
    {
        std::vector<RECT> out;
        // GetNext returns the current entry and moves pos on, which becomes null after the last
        // one. The rectangles are copied, so the result stays valid when the list changes later.
        for (POSITION pos = s.GetDirtyList().GetHeadPosition(); pos;)
            out.push_back(*static_cast<RECT*>(s.GetDirtyList().GetNext(pos)));
        return out;
    }
};

TEST_F(SurfaceFixture, OverlappingChangesMergeIntoTheNewestOnly)
{
    Start();
    s.BeginUpdate();
    RECT a = MakeRect(0, 0, 10, 10), b = MakeRect(5, 5, 12, 12), distant = MakeRect(20, 20, 25, 25),
         touch = MakeRect(25, 20, 28, 22), overOld = MakeRect(1, 1, 2, 2);
    // The two share the area from (5, 5) to (10, 10), so they become their common bounds, (0, 0)
    // to (12, 12).
    s.AddDirtyRect(&a);
    s.AddDirtyRect(&b);
    const std::vector<RECT> merged = Dirty();
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_TRUE(merged.at(0) == MakeRect(0, 0, 12, 12)) << RectText(merged.at(0));
    s.AddDirtyRect(&distant);
    // The right edge of a RECT is exclusive: distant ends before x = 25, where touch begins, so
    // they have no pixel in common.
    s.AddDirtyRect(&touch);
    EXPECT_EQ(Dirty().size(), 3u) << "rectangles that only touch do not merge";
    // This one lies wholly inside the merged rectangle, but the newest entry is touch, so it is
    // added as a fourth.
    s.AddDirtyRect(&overOld);
    EXPECT_EQ(Dirty().size(), 4u) << "older rectangles are never compared";
    s.EndUpdate();
}

TEST_F(SurfaceFixture, TheSixtyFifthRectangleCoversEverything)
{
    // In mode 1 the covering rectangle is the 40 x 30 client, in mode 2 the whole 60 x 50 picture.
    struct Case {
        int mode;
        RECT expected;
    } cases[] = {{1, MakeRect(0, 0, 40, 30)}, {2, MakeRect(0, 0, 60, 50)}};
    for (const Case& c : cases) {
        TestSurface t;
        t.SetClientSize(40, 30);
        CDIB* pattern = Background(60, 50);
        t.SetBufferMode(c.mode);
        ASSERT_TRUE(t.SetSolidBackground(pattern->GetInfo(), 60, 50, 0));
        delete pattern;
        t.BeginUpdate();
        // Single pixels 5 apart across and 3 apart down, so no two overlap and none merge: i = 9
        // gives (5, 3) to (6, 4).
        for (int i = 0; i < 64; ++i) {
            RECT r = MakeRect(i % 8 * 5, i / 8 * 3, i % 8 * 5 + 1, i / 8 * 3 + 1);
            t.AddDirtyRect(&r);
        }
        EXPECT_EQ(t.GetDirtyList().GetCount(), 64) << "mode " << c.mode;
        RECT last = MakeRect(39, 29, 40, 30);
        // The list is full at 64. The next rectangle does not become a 65th entry but replaces
        // them all with one.
        t.AddDirtyRect(&last);
        ASSERT_EQ(t.GetDirtyList().GetCount(), 1) << "mode " << c.mode;
        RECT got = *static_cast<RECT*>(t.GetDirtyList().GetHead());
        EXPECT_TRUE(got == c.expected) << "mode " << c.mode << ": got " << RectText(got) << ", expected "
                                       << RectText(c.expected);
        t.EndUpdate();
    }
}

TEST_F(SurfaceFixture, ChangesOutsideTheViewAreDroppedInWindowMode)
{
    // The picture is 80 wide, but the view shows only columns 0 to 39. The rectangle below starts
    // at column 50.
    Start(80, 30, 1);
    s.BeginUpdate();
    RECT outside = MakeRect(50, 0, 60, 10);
    s.AddDirtyRect(&outside);
    EXPECT_EQ(Dirty().size(), 0u);
    s.EndUpdate();
}

TEST_F(SurfaceFixture, NestedBatchesFlushOnceAtTheOutermostEnd)
{
    Start();
    EXPECT_EQ(s.BeginUpdate(), 1);
    EXPECT_EQ(s.BeginUpdate(), 0) << "only the outermost batch reports that it opened";
    CVisualObject* o = Square(2, 2, 0, 17);
    s.list.Insert(o);
    EXPECT_EQ(s.EndUpdate(), 0);
    EXPECT_TRUE(s.painted.empty()) << "an inner end draws nothing";
    // Background pixel (3, 3) is 1 + 6 % 9 = 7; the square would make it 17.
    EXPECT_EQ(PixelAt(s.GetBackBuffer(), 3, 3), 1 + 6 % 9) << "nothing was composed yet";
    EXPECT_EQ(s.EndUpdate(), 1);
    ASSERT_EQ(s.painted.size(), 1u);
    EXPECT_TRUE(s.painted[0] == MakeRect(2, 2, 6, 6)) << RectText(s.painted[0]);
    EXPECT_EQ(PixelAt(s.GetBackBuffer(), 3, 3), 17);
    EXPECT_EQ(s.GetDirtyList().GetCount(), 0);

    // An end without a begin flushes at once and leaves the depth at 0.
    RECT r = MakeRect(0, 0, 1, 1);
    s.AddDirtyRect(&r);
    // Cleared after the rectangle is added, so the one painting counted below comes from
    // EndUpdate.
    s.painted.clear();
    s.EndUpdate();
    EXPECT_EQ(s.GetBatchDepth(), 0);
    EXPECT_EQ(s.painted.size(), 1u);
}

TEST_F(SurfaceFixture, ComposesBackgroundAndLayersRepaintingOnlyDirtyRectangles)
{
    Start();
    s.BeginUpdate();
    // The upper square is inserted first, so drawing in the order of insertion would give the
    // wrong result. It covers 4 to 9 both ways and the lower one 6 to 11: they share (9, 9), while
    // (11, 11) belongs to the lower one alone.
    s.list.Insert(Square(4, 4, 2, 15, 6));
    s.list.Insert(Square(6, 6, 1, 13, 6));     // below the first one
    s.list.Insert(Square(20, 10, -1, 14, 6));  // hidden
    CSprite* ring = MakePicture<CSprite>(5, 5, 18);
    ring->SetKeyColour(0);
    SetPixelAt(ring, 2, 2, 0);  // a transparent hole
    ring->Retain();
    CVisualObject* r = new CVisualObject;
    r->SetPicture(ring);
    r->MoveTo(30, 20);
    r->SetLayer(3);
    s.list.Insert(r);
    s.EndUpdate();

    CDIB* bb = s.GetBackBuffer();
    EXPECT_EQ(PixelAt(bb, 5, 5), 15);
    EXPECT_EQ(PixelAt(bb, 9, 9), 15) << "layer 2 is drawn over layer 1";
    EXPECT_EQ(PixelAt(bb, 11, 11), 13);
    EXPECT_EQ(PixelAt(bb, 22, 12), 1 + 34 % 9) << "a hidden object is never drawn";
    // The hole at (2, 2) of the ring placed at (30, 20) is pixel (32, 22), where the background is
    // 1 + 54 % 9 = 1.
    EXPECT_EQ(PixelAt(bb, 32, 22), 1 + 54 % 9) << "the key colour shows the background";
    EXPECT_EQ(PixelAt(bb, 31, 22), 18);
    EXPECT_EQ(PixelAt(bb, 0, 0), 1);
    // The squares overlap and merge into one rectangle; the ring and the
    // hidden object give their own.
    ASSERT_EQ(s.painted.size(), 3u);
    // The rectangles are painted newest first. The hidden object still causes one, although it
    // draws nothing into it.
    EXPECT_TRUE(s.painted[0] == MakeRect(30, 20, 35, 25)) << RectText(s.painted[0]);
    EXPECT_TRUE(s.painted[1] == MakeRect(20, 10, 26, 16)) << RectText(s.painted[1]);
    EXPECT_TRUE(s.painted[2] == MakeRect(4, 4, 12, 12)) << RectText(s.painted[2]);
    EXPECT_EQ(s.paintedAll, 0);

    // Moving an object repaints where it was and where it went.
    s.painted.clear();
    s.BeginUpdate();
    // The old and the new place do not overlap, so they stay two rectangles, and the new place is
    // painted first.
    r->MoveTo(0, 20);
    s.EndUpdate();
    ASSERT_EQ(s.painted.size(), 2u);
    EXPECT_TRUE(s.painted[0] == MakeRect(0, 20, 5, 25)) << RectText(s.painted[0]);
    EXPECT_EQ(PixelAt(bb, 31, 21), 1 + 52 % 9) << "the old place shows the background again";
    EXPECT_EQ(PixelAt(bb, 1, 21), 18);
}

TEST_F(SurfaceFixture, ScrolledViewDrawsPictureCoordinatesAtTheOrigin)
{
    Start(100, 80, 1);
    s.list.Insert(Square(50, 40, 0, 9, 4));
    // The picture is 100 wide and the client 40, so the origin may go up to 60.
    POINT beyond = {61, 0};
    s.SetScrollOrigin(&beyond);
    EXPECT_EQ(s.GetStoredViewRect().left, 0) << "an origin beyond the limit (60) is ignored";
    POINT origin = {45, 38};
    s.SetScrollOrigin(&origin);
    // The origin plus the 40 x 30 client: 45 + 40 = 85 and 38 + 30 = 68.
    EXPECT_TRUE(s.GetStoredViewRect() == MakeRect(45, 38, 85, 68)) << RectText(s.GetStoredViewRect());
    s.RenderRegion(nullptr);
    EXPECT_EQ(PixelAt(s.GetBackBuffer(), 5, 2), 9) << "picture (50, 40) is client (5, 2)";
    // The client's corner is picture pixel (45, 38), which is 1 + 83 % 9 = 3.
    EXPECT_EQ(PixelAt(s.GetBackBuffer(), 0, 0), 1 + 83 % 9);
}

TEST_F(SurfaceFixture, ResizingKeepsTheOriginUnlessTheViewReachesPastThePicture)
{
    // In the second case 60 + 60 passes the width of 100 by 20, so left becomes 40, and 50 + 50
    // passes 80 by 20, so top becomes 30. In the last case 40 + 100 passes 80 by 60, but 40 - 60
    // is below 0, so the top stays at 40.
    struct Case {
        const char* what;
        int w, h;            // the picture
        int ox, oy;          // the origin at a 40 x 30 client
        int cx, cy;          // the new client
        int left, top;       // the origin after
    } cases[] = {
        {"inside the picture: the origin stays", 100, 80, 20, 10, 50, 40, 20, 10},
        {"past the far edges: moved back by the excess", 100, 80, 60, 50, 60, 50, 40, 30},
        {"only past the bottom", 100, 80, 10, 50, 40, 60, 10, 20},
        {"taller than the picture: moving would pass the top, so it stays", 100, 80, 10, 40, 40, 100, 10, 40},
    };
    for (const Case& c : cases) {
        TestSurface t;
#if !VK_WIN32
        SetHostScreenSize(800, 600);
#endif
        CDIB* picture = Background(c.w, c.h);
        ASSERT_TRUE(t.SetSolidBackground(picture->GetInfo(), c.w, c.h, 0));
        delete picture;
        t.RedrawAll();
        POINT origin = {c.ox, c.oy};
        t.SetScrollOrigin(&origin);
        // Makes sure the starting origin was accepted, since one beyond the limit is ignored. For
        // a 40 x 30 client the limits are 60 and 50, which the second case uses exactly.
        ASSERT_EQ(t.GetStoredViewRect().left, c.ox) << c.what;
        ASSERT_EQ(t.GetStoredViewRect().top, c.oy) << c.what;
        t.SetClientSize(c.cx, c.cy);
        t.OnClientResized(c.cx, c.cy);
        const RECT v = t.GetStoredViewRect();
        EXPECT_TRUE(v == MakeRect(c.left, c.top, c.left + c.cx, c.top + c.cy)) << c.what << ": " << RectText(v);
    }
}

TEST(Surface, WithoutBackgroundNothingIsDrawnAndNothingFails)
{
    // Made directly and not through Start, so it has a client size and a list but no background.
    TestSurface s;
    EXPECT_EQ(s.RenderRegion(nullptr), 0);
    s.BeginUpdate();
    RECT r = MakeRect(0, 0, 5, 5);
    s.AddDirtyRect(&r);
    s.EndUpdate();
    s.RedrawAll();
    EXPECT_EQ(s.Update(2, 1, 0, 0), 0);
    EXPECT_EQ(s.Update(9, 0, 0, 0), 0);
}

TEST_F(SurfaceFixture, RemoveRequestDeletesEveryObjectOfTheTag)
{
    Start();
    CVisualObject* a = Square(0, 0, 0, 2);
    a->SetTag(5, 0);
    CVisualObject* b = Square(10, 0, 0, 2);
    b->SetTag(5, 1);
    CVisualObject* c = Square(20, 0, 0, 2);
    c->SetTag(6, 0);
    s.list.Insert(a);
    s.list.Insert(b);
    s.list.Insert(c);
    // Request 2 removes by tag. Both objects tagged 5 go, although their second numbers differ.
    // After this a and b point at deleted objects.
    EXPECT_EQ(s.Update(2, 5, 0, 0), 1);
    ASSERT_EQ(s.list.GetCount(), 1);
    EXPECT_EQ(s.list.GetHead(), c);
    EXPECT_EQ(s.Update(1, 5, 0, 0), 0) << "no add hook: an add request adds nothing";
    // The objects tagged 5 are already gone, so the removal half of request 3 finds nothing.
    EXPECT_EQ(s.Update(3, 5, 0, 0), 0) << "replace adds only when the removal found something";
}

TEST(Palette, NearestIndexStaysInTheUsableRange)
{
    PALETTEENTRY e[256] = {};
    for (int i = 0; i < 256; ++i)
        e[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    // Two equal entries in the grey ramp set up the tie: (200, 12, 10) is 2 away from both in
    // green, and 100 is chosen over 120.
    e[100] = {200, 10, 10, 0};
    e[120] = {200, 10, 10, 0};
    struct Case {
        int r, g, b, expected;
    } cases[] = {
        {0, 0, 0, 10},        // entries 0-9 are the system's
        {255, 255, 255, 245}, // and so are 246-255
        {128, 128, 128, 128},
        {200, 12, 10, 100},   // a tie goes to the lower index
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestPaletteIndex(e, 256, c.r, c.g, c.b), c.expected)
            << "colour " << c.r << "," << c.g << "," << c.b;
    // With 16 entries the top ten are not held back: the brightest one, 15, may be chosen.
    EXPECT_EQ(NearestPaletteIndex(e, 16, 255, 255, 255), 15) << "a short palette searches what it has";
}

TEST(Palette, FromASixteenColourPictureAndFadeScaling)
{
    // BITMAPINFO declares room for a single colour, so this struct places all 16 directly behind
    // the header and is cast below.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD c[16];
    } info = {};
    info.h.biSize = 40;
    info.h.biWidth = 2;
    info.h.biHeight = 2;
    info.h.biPlanes = 1;
    info.h.biBitCount = 4;
    // The members of RGBQUAD are in the order blue, green, red: blue rises by 16 per entry, while
    // green stays 100 and red 200.
    for (int i = 0; i < 16; ++i)
        info.c[i] = {static_cast<BYTE>(16 * i), 100, 200, 0};
    CDIB p;
    ASSERT_TRUE(p.CreateFromInfo(reinterpret_cast<BITMAPINFO*>(&info), 2, 2, 0));
    CGamePalette pal;
    ASSERT_TRUE(pal.CreateFromPicture(&p));
    EXPECT_EQ(pal.GetEntryCount(), 16);
    PALETTEENTRY e[16];
    pal.GetEntries(0, 16, e);
    // The first ten entries carry no flag; those from 10 on are marked PC_NOCOLLAPSE.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(e[i].peFlags, i >= 10 ? PC_NOCOLLAPSE : 0) << "entry " << i;
    EXPECT_EQ(e[3].peBlue, 48);
    EXPECT_EQ(e[3].peRed, 200);

    // Room for 256 colours, although this palette has only 16.
    RGBQUAD scaled[256];
    // Level 1 of 4 gives a quarter of each target: 200 becomes 50, 100 becomes 25 and 48 becomes
    // 12. Level 4 of 4 gives the full colour.
    pal.ScaledTargets(1, 4, scaled);
    EXPECT_EQ(scaled[3].rgbRed, 50);
    EXPECT_EQ(scaled[3].rgbGreen, 25);
    EXPECT_EQ(scaled[3].rgbBlue, 12);
    pal.ScaledTargets(0, 4, scaled);
    EXPECT_EQ(scaled[3].rgbRed, 0) << "level 0 is black";
    pal.ScaledTargets(4, 4, scaled);
    EXPECT_EQ(scaled[3].rgbRed, 200);

    // A picture that was never created has no colours to take, so the palette reports 0.
    CDIB empty;
    CGamePalette none;
    EXPECT_EQ(none.CreateFromPicture(&empty), 0);
}

}  // namespace
