// A visual-object window on the screen: composition, dirty rectangles painted
// at the outermost end, fades on a true-colour display. Pixels are read back
// from the window.
#include "../FrameworkFixtures.h"
#include "framework/GamePalette.h"
#include "framework/win/VOWindow.h"

#include "tests/support/WinTestKit.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Shows a visual-object window on the real screen and compares pixels read back from it with the
// colours expected there. An object reports a change to this owner, which passes the affected
// rectangles to the window's surface; the outermost EndUpdate then repaints them. Painting the
// window magenta beforehand shows which pixels were really redrawn. The second test fades the
// window out and in and checks both the screen and the colour table of the memory DC.
class DirtyOwner : public CVisualObjectNotify {
public:
    CVOSurface* surface = nullptr;
    void OnNotify(CVisualObject* object, int code, UINT, const RECT* first, const RECT* second) override
    {
        // A layer change can alter the drawing order, so the object is put into the list anew
        // before its area is marked.
        if ((code & VO_LAYER_CHANGED) && surface->GetObjectList())
            surface->GetObjectList()->Reinsert(object);
        surface->AddDirtyRect(first);
        // A move touches two places; without the second rectangle one of them would keep its old
        // pixels.
        if ((code & VO_MOVED) && second)
            surface->AddDirtyRect(second);
    }
};

class TestWindow : public CVOWindow {
public:
    CVisualObjectList list;
    DirtyOwner owner;
    TestWindow()
    {
        owner.surface = this;
        list.SetOwner(&owner);
    }
    ~TestWindow() override
    {
        // The objects go while the list, its owner and the window still exist. The window is
        // destroyed here and not left to the base class, because after this destructor
        // GetObjectList no longer resolves to this class.
        list.DeleteAll(TRUE);
        if (m_hWnd)
            DestroyWindow();
    }
    CVisualObjectList* GetObjectList() override { return &list; }
};

// Colour-table entry i of the test pictures.
COLORREF EntryColour(int i) { return RGB(i, 255 - i, (i * 7) & 0xFF); }

// Only the size and colour table matter to the caller, who also deletes the picture. Entry 200,
// for example, becomes red 200, green 55 and blue 1400 & 0xFF = 120.
CDIB* ColourTemplate(int w, int h)
{
    CDIB* p = MakePicture(w, h, 0);
    for (int i = 0; i < 256; ++i) {
        RGBQUAD& q = p->GetInfo()->bmiColors[i];
        q.rgbRed = GetRValue(EntryColour(i));
        q.rgbGreen = GetGValue(EntryColour(i));
        q.rgbBlue = GetBValue(EntryColour(i));
    }
    return p;
}

COLORREF ScreenPixel(HWND hwnd, int x, int y)
{
    HDC dc = ::GetDC(hwnd);
    COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(hwnd, dc);
    // A failed read, CLR_INVALID, turns into white here, which matches no expected colour: in a
    // table entry red and green add up to 255.
    return c & 0xFFFFFF;
}

using wintest::Pump;

std::string Hex(COLORREF c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06lx", static_cast<unsigned long>(c));
    return buf;
}

// Not in the colour table, so it cannot be mistaken for a drawn pixel; the nearest entry, 255, has
// blue 1785 & 0xFF = 249.
constexpr COLORREF MAGENTA = RGB(255, 0, 255);

struct WindowFixture : ::testing::Test {
    TestWindow w;
    void SetUp() override
    {
        ASSERT_TRUE(CVOWindow::RegisterViewClass());
        // A popup without a border, so the client area is the full 160 x 120 of the background.
        ASSERT_TRUE(w.CreateEx(0, CVOWindow::GetViewClassName(), "vo", WS_POPUP | WS_VISIBLE, 10, 10, 160, 120,
                               nullptr, nullptr));
        CDIB* tmpl = ColourTemplate(160, 120);
        ASSERT_TRUE(w.SetSolidBackground(tmpl->GetInfo(), 160, 120, EntryColour(3)));
        delete tmpl;
        // Background pattern: index 10 + (x / 8 + y / 8) % 20.
        CDIB* bg = w.GetBackground();
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                SetPixelAt(bg, x, y, 10 + (x / 8 + y / 8) % 20);
        // The pattern was written straight into the background picture, which marks nothing dirty,
        // so the whole window has to be redrawn.
        w.RedrawAll();
        Pump();
    }
    // Repeats the pattern's formula: at (50, 50) it is 10 + (6 + 6) % 20, entry 22. The background
    // uses only entries 10 to 29, well away from the sprites' 200 and 150.
    COLORREF Expected(int x, int y) { return EntryColour(10 + (x / 8 + y / 8) % 20); }
    void Scribble()
    {
        // Paint over the screen behind the window's back: only what the window
        // repaints shows its own pixels again.
        HDC dc = ::GetDC(w.m_hWnd);
        RECT all = {0, 0, 160, 120};
        HBRUSH b = ::CreateSolidBrush(MAGENTA);
        ::FillRect(dc, &all, b);
        ::DeleteObject(b);
        ::ReleaseDC(w.m_hWnd, dc);
    }
};

TEST_F(WindowFixture, ComposesAndRepaintsOnlyDirtyRectanglesAtTheOutermostEnd)
{
    ASSERT_EQ(ScreenPixel(w.m_hWnd, 50, 50), Expected(50, 50)) << "got " << Hex(ScreenPixel(w.m_hWnd, 50, 50));
    Scribble();

    CVisualObject* o = new CVisualObject;
    CSprite* s = MakePicture<CSprite>(12, 12, 200);
    s->SetKeyColour(0);
    FillRect(s, 4, 4, 8, 8, 0);  // a transparent hole
    s->Retain();
    o->SetPicture(s);
    o->MoveTo(20, 30);

    // Two nested updates: the first EndUpdate below only closes the inner one, and painting waits
    // for the second.
    EXPECT_EQ(w.BeginUpdate(), 1);
    w.BeginUpdate();
    w.list.Insert(o);
    w.EndUpdate();
    Pump();
    EXPECT_EQ(ScreenPixel(w.m_hWnd, 21, 31), MAGENTA) << "an inner end paints nothing";
    w.EndUpdate();
    Pump();

    // The sprite covers x 20 to 31 and y 30 to 41. The point (26, 36) is its pixel (6, 6), inside
    // the hole, and x = 19 is the first column beyond its left edge.
    struct Probe {
        int x, y;
        COLORREF expected;
        const char* what;
    } probes[] = {
        {21, 31, EntryColour(200), "the sprite"},
        {26, 36, Expected(26, 36), "the background through the sprite's key colour"},
        {100, 100, MAGENTA, "outside the dirty rectangle nothing was repainted"},
        {19, 31, MAGENTA, "just left of the sprite"},
    };
    for (const Probe& p : probes) {
        COLORREF got = ScreenPixel(w.m_hWnd, p.x, p.y);
        EXPECT_EQ(got, p.expected) << p.what << ": got " << Hex(got) << ", expected " << Hex(p.expected);
    }

    // A move repaints both places; a hidden layer is not drawn.
    Scribble();
    w.BeginUpdate();
    o->MoveTo(100, 60);
    w.EndUpdate();
    Pump();
    EXPECT_EQ(ScreenPixel(w.m_hWnd, 21, 31), Expected(21, 31)) << "the old place shows the background";
    EXPECT_EQ(ScreenPixel(w.m_hWnd, 101, 61), EntryColour(200));
    // This point lies in neither the old nor the new place, so a repaint of the whole window would
    // show up here.
    EXPECT_EQ(ScreenPixel(w.m_hWnd, 60, 10), MAGENTA);
    w.BeginUpdate();
    o->SetLayer(-1);
    w.EndUpdate();
    Pump();
    EXPECT_EQ(ScreenPixel(w.m_hWnd, 101, 61), Expected(101, 61)) << "a hidden object is not drawn";
}

TEST_F(WindowFixture, FadeOutAndInReachTheirPalettes)
{
    ASSERT_NE(w.GetPalette(), nullptr);
    EXPECT_EQ(w.StartFade(FADE_OUT, 10, 16, FALSE), 1);
    EXPECT_EQ(w.GetFadeSteps(), 8) << "a true-colour display takes half the steps";
    ASSERT_EQ(w.WaitFade(10, TRUE), 1);
    EXPECT_TRUE(w.IsFrozen());
    EXPECT_EQ(ScreenPixel(w.m_hWnd, 50, 50), 0u) << "faded out to black";
    RGBQUAD table[256];
    ASSERT_EQ(::GetDIBColorTable(w.GetMemoryDC(), 0, 256, table), 256u);
    // The OR is 0 only when all three channels are 0.
    EXPECT_EQ(table[40].rgbRed | table[40].rgbGreen | table[40].rgbBlue, 0);
    EXPECT_EQ(w.StartFade(FADE_OUT, 10, 16, FALSE), 0) << "a fade-out while frozen does nothing";

    // Changes while frozen appear with the fade-in.
    CVisualObject* o = new CVisualObject;
    CSprite* s = MakePicture<CSprite>(8, 8, 150);
    // No pixel index equals -1, so the sprite is drawn without holes.
    s->SetKeyColour(-1);
    s->Retain();
    o->SetPicture(s);
    o->MoveTo(40, 40);
    w.list.Insert(o);
    Pump();
    EXPECT_EQ(ScreenPixel(w.m_hWnd, 42, 42), 0u) << "a frozen window draws nothing";

    EXPECT_EQ(w.StartFade(FADE_IN, 10, 16, FALSE), 1);
    EXPECT_EQ(w.StartFade(FADE_IN, 10, 16, FALSE), 0) << "a second fade-in restarts the first";
    ASSERT_EQ(w.WaitFade(10, TRUE), 1);
    EXPECT_FALSE(w.IsFrozen());
    EXPECT_FALSE(w.IsFading());
    ASSERT_EQ(::GetDIBColorTable(w.GetMemoryDC(), 0, 256, table), 256u);
    // The comparison is exact, so the last step has to land on the target colours and not merely
    // near them. Entry 150 is the sprite's, used on the screen below.
    for (int i : {10, 40, 150, 245}) {
        COLORREF got = RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
        EXPECT_EQ(got, EntryColour(i)) << "colour table entry " << i << " back at its target";
    }
    EXPECT_EQ(ScreenPixel(w.m_hWnd, 50, 50), Expected(50, 50)) << "got " << Hex(ScreenPixel(w.m_hWnd, 50, 50));
    // The sprite inserted while the window was frozen is visible now, without a further update.
    EXPECT_EQ(ScreenPixel(w.m_hWnd, 42, 42), EntryColour(150));
}

}  // namespace
