// The colour controls under Wine: defaults, the brushes and colours they
// answer, their own item drawing, and the slider painted through the palette.
#include "runtime/win/ColorControls.h"

#include "framework/GamePalette.h"
#include "tests/runtime/win/Canvas.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A COLORREF holds blue in the high byte and red in the low one: kHigh is red F8, green E0, blue
// 00.
const COLORREF kText = 0xF8F8F8, kBack = 0x283840, kHigh = 0x00E0F8;
// Text, background and highlight colours come first, then the mode and the text format. List and
// combo boxes take the same layout.
const uint32_t kBoxDefaults[6] = {kText, kBack, kHigh, 2, 36, 0};

// Gives the tests a hidden parent window for the controls and clears the defaults afterwards.
class ColorControlsTest : public ::testing::Test {
protected:
    CWnd parent;
    void SetUp() override
    {
        // Shown only where a test needs update regions: showing waits on the display.
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    }
    // The defaults are shared by all controls of a kind and outlive them, so they are cleared here
    // to keep one test's colours from reaching the next.
    void TearDown() override
    {
        parent.DestroyWindow();
        SetColorComboDefaults(nullptr);
        SetColorListDefaults(nullptr);
        SetColorStaticDefaults(nullptr);
    }
};

TEST_F(ColorControlsTest, LooksStartFromTheirOwnKindsDefaults)
{
    {
        // These two are made before any defaults are set, so they show the built-in look. Both use
        // the same look type, which lets one loop check them.
        CColorComboBox combo;
        CColorListBox list;
        for (const CColorItemLook* look : {&combo.GetLook(), &list.GetLook()}) {
            EXPECT_EQ(RGB(0, 0, 0), look->GetText());
            EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), look->GetBackground());
            EXPECT_EQ(RGB(255, 255, 0), look->GetHighlight()) << "yellow for the selected item";
            EXPECT_EQ(2, look->GetMode());
            EXPECT_EQ(36u, look->GetFormat());
            EXPECT_TRUE(look->HasSolidBrush());
        }
    }
    SetColorListDefaults(kBoxDefaults);
    const uint32_t statics[3] = {kText, kBack, 1};
    SetColorStaticDefaults(statics);
    // No window is created for these four: a look takes its defaults when the object is
    // constructed, so defaults must be set before that.
    CColorListBox list;
    CColorComboBox combo;
    CColorStatic label;
    CColorTabCtrl tabs;
    EXPECT_EQ(kText, list.GetLook().GetText());
    EXPECT_EQ(kHigh, list.GetLook().GetHighlight());
    EXPECT_EQ(RGB(0, 0, 0), combo.GetLook().GetText()) << "list box defaults reached a combo box";
    EXPECT_EQ(kBack, label.GetLook().GetBackground());
    EXPECT_EQ(1, label.GetLook().GetMode());
    EXPECT_FALSE(label.GetLook().HasSolidBrush()) << "mode 1 is hollow";
    EXPECT_EQ(RGB(0, 0, 0), tabs.GetLook().GetText()) << "tab controls take none of the statics' defaults";

    // A new background colour makes a solid brush again; the mode stays.
    label.SetBackgroundColor(RGB(1, 2, 3), FALSE);
    // Brush and mode are separate state. Mode 1 began with a hollow brush, and the new colour
    // replaced the brush while the mode stayed 1.
    EXPECT_TRUE(label.GetLook().HasSolidBrush());
    EXPECT_EQ(1, label.GetLook().GetMode());
    EXPECT_EQ(RGB(1, 2, 3), label.SetBackgroundColor(kBack, FALSE)) << "the previous colour";
}

// Draws item `index` of a box in a 120 x 20 canvas over magenta.
struct ItemBox {
    const char* kind;
    // Returns a new control with its window created and two items added, "Sengoku" and an empty
    // string. The caller owns it.
    std::function<CWnd*(CWnd* parent)> make;
    // Casts back to the real type, because CWnd has no DrawItem to call.
    std::function<void(CWnd*, LPDRAWITEMSTRUCT)> draw;
};

TEST_F(ColorControlsTest, BoxesDrawTheirItemsInTheirColours)
{
    // Set before the boxes are made, since they copy their look from these at construction.
    SetColorComboDefaults(kBoxDefaults);
    SetColorListDefaults(kBoxDefaults);
    const ItemBox boxes[] = {
        {"list box",
         [](CWnd* p) {
             auto* box = new CColorListBox;
             box->Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 150, 100), p, 10);
             box->AddString("Sengoku");
             box->AddString("");
             return box;
         },
         [](CWnd* w, LPDRAWITEMSTRUCT d) { static_cast<CColorListBox*>(w)->DrawItem(d); }},
        {"combo box",
         [](CWnd* p) {
             auto* box = new CColorComboBox;
             box->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                         CRect(0, 0, 150, 100), p, 11);
             box->AddString("Sengoku");
             box->AddString("");
             return box;
         },
         [](CWnd* w, LPDRAWITEMSTRUCT d) { static_cast<CColorComboBox*>(w)->DrawItem(d); }},
    };
    // Item 0 shows its text in the text colour, or in the highlight colour when selected. The
    // empty item 1 and the index -1 leave plain background, even with item 1 selected.
    struct Case {
        int item;
        bool selected;
        bool text, highlight;  // pixels of the text colour, of the highlight colour
    } const cases[] = {{0, false, true, false}, {0, true, false, true}, {1, true, false, false}, {-1, false, false, false}};
    for (const ItemBox& kind : boxes) {
        std::unique_ptr<CWnd> box(kind.make(&parent));
        ASSERT_NE(nullptr, box->m_hWnd) << kind.kind;
        for (const Case& c : cases) {
            Canvas canvas(120, 20);
            // Magenta is not among the look's colours, so one pixel of it left over reveals a spot
            // the control did not fill.
            canvas.Fill(RGB(255, 0, 255));
            DRAWITEMSTRUCT dis = {};
            // The index -1 becomes the largest UINT, the id Windows uses when a box has no item to
            // draw.
            dis.itemID = static_cast<UINT>(c.item);
            dis.itemState = c.selected ? ODS_SELECTED : 0;
            dis.hDC = canvas.Handle();
            dis.rcItem = RECT{0, 0, 120, 20};
            kind.draw(box.get(), &dis);
            EXPECT_EQ(0, canvas.Count(RGB(255, 0, 255), 0, 0, 120, 20)) << kind.kind << ": the item was not filled";
            // One pixel of the exact colour is enough, so the check does not depend on the font or
            // the shape of the letters.
            EXPECT_EQ(c.text, canvas.Count(kText, 0, 0, 120, 20) > 0) << kind.kind << " item " << c.item;
            EXPECT_EQ(c.highlight, canvas.Count(kHigh, 0, 0, 120, 20) > 0) << kind.kind << " item " << c.item;
            if (!c.text && !c.highlight) {
                EXPECT_EQ(120 * 20, canvas.Count(kBack, 0, 0, 120, 20))
                    << kind.kind << " item " << c.item << ": more than the background";
            }
        }
        // The colour query is answered with the background brush.
        HBRUSH brush = reinterpret_cast<HBRUSH>(
            ::SendMessageA(parent.m_hWnd, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(::GetDC(box->m_hWnd)),
                           reinterpret_cast<LPARAM>(box->m_hWnd)));
        // The query went to the parent, as Windows sends it, and MFC passes it on to the control.
        // GetObject reads the colour back out of the returned brush handle.
        LOGBRUSH lb = {};
        ASSERT_TRUE(::GetObjectA(brush, sizeof lb, &lb)) << kind.kind;
        EXPECT_EQ(kBack, lb.lbColor) << kind.kind;
        // The window goes while the object is still complete; during the destructor of CWnd the
        // derived class's overrides no longer take part.
        box->DestroyWindow();
    }
}

// Asks a static and a tab control for their colours by way of the parent, once in mode 2 with a
// solid brush and once in mode 1 with a hollow one. The static answers with a transparent text
// background in both modes, the tab control follows the mode.
TEST_F(ColorControlsTest, StaticsAndTabsAnswerTheColourQuery)
{
    struct Row {
        int mode;
        bool solid;
        int bkMode;  // what a tab control sets
    } const rows[] = {{2, true, OPAQUE}, {1, false, TRANSPARENT}};
    for (const Row& row : rows) {
        CColorStatic label;
        ASSERT_TRUE(label.Create("Oda", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 110, 30), &parent, 20));
        label.SetTextColor(kText, FALSE);
        label.SetBackgroundColor(kBack, FALSE);
        label.SetBackgroundMode(row.mode, FALSE);
        CColorTabCtrl tabs;
        ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 210, 90), &parent, 21));
        tabs.SetTextColor(kText, FALSE);
        tabs.SetBackgroundColor(kBack, FALSE);
        tabs.SetBackgroundMode(row.mode, FALSE);

        Canvas canvas(100, 20);
        const struct {
            CWnd* control;
            int bkMode;
        } asks[] = {{&label, TRANSPARENT}, {&tabs, row.bkMode}};
        // The canvas is first given the opposite background mode, so the check cannot pass merely
        // because the control left the mode alone.
        for (const auto& ask : asks) {
            ::SetBkMode(canvas.Handle(), ask.bkMode == OPAQUE ? TRANSPARENT : OPAQUE);
            HBRUSH brush = reinterpret_cast<HBRUSH>(::SendMessageA(parent.m_hWnd, WM_CTLCOLORSTATIC,
                                                                   reinterpret_cast<WPARAM>(canvas.Handle()),
                                                                   reinterpret_cast<LPARAM>(ask.control->m_hWnd)));
            EXPECT_EQ(kText, ::GetTextColor(canvas.Handle())) << "mode " << row.mode;
            EXPECT_EQ(kBack, ::GetBkColor(canvas.Handle())) << "mode " << row.mode;
            EXPECT_EQ(ask.bkMode, ::GetBkMode(canvas.Handle())) << "mode " << row.mode;
            LOGBRUSH lb = {};
            ASSERT_TRUE(::GetObjectA(brush, sizeof lb, &lb));
            EXPECT_EQ(row.solid ? BS_SOLID : BS_NULL, static_cast<int>(lb.lbStyle)) << "mode " << row.mode;
        }

        // The static paints itself with that answer.
        canvas.Fill(RGB(255, 0, 255));
        ::SendMessageA(label.m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Handle()), PRF_CLIENT);
        EXPECT_GT(canvas.Count(kText, 0, 0, 100, 20), 0) << "mode " << row.mode << ": no text";
        // The canvas is as large as the label, and the point (98, 1) is near its right edge, away
        // from the short left-aligned text. A solid label shows its background there, a hollow one
        // lets the magenta through.
        EXPECT_EQ(row.solid ? kBack : RGB(255, 0, 255), canvas.At(98, 1)) << "mode " << row.mode;
        label.DestroyWindow();
        tabs.DestroyWindow();
    }
}

// A hollow label does not erase its old text, so the parent has to paint its own background under
// it before the new text appears.
TEST_F(ColorControlsTest, NewTextOfAHollowStaticRepaintsTheParentUnderIt)
{
    CColorStatic label;
    ASSERT_TRUE(label.Create("Takeda", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(40, 50, 140, 70), &parent, 30));
    label.SetBackgroundMode(1, FALSE);
    ::ShowWindow(parent.m_hWnd, SW_SHOWNA);
    ::UpdateWindow(parent.m_hWnd);
    ::ValidateRect(parent.m_hWnd, nullptr);
    // The parent has just been shown, painted and validated, so an update region found after this
    // call comes from the new text.
    label.SetText("Uesugi");
    RECT dirty = {};
    ASSERT_TRUE(::GetUpdateRect(parent.m_hWnd, &dirty, FALSE)) << "the parent was not asked to repaint";
    const RECT place = {40, 50, 140, 70};
    // The dirty area may be larger than the label but must contain it; the intersection equals the
    // label's place exactly in that case.
    RECT both;
    ::IntersectRect(&both, &dirty, &place);
    EXPECT_TRUE(::EqualRect(&both, &place)) << "repainted " << dirty.left << "," << dirty.top << "," << dirty.right
                                            << "," << dirty.bottom;
    char text[16] = {};
    ::GetWindowTextA(label.m_hWnd, text, sizeof text);
    EXPECT_STREQ("Uesugi", text);
    // Numbers go through the same window text, sign included.
    label.SetNumber(-42);
    ::GetWindowTextA(label.m_hWnd, text, sizeof text);
    EXPECT_STREQ("-42", text);
}

TEST_F(ColorControlsTest, SliderPaintsThroughThePalette)
{
    // The entries checked below are 0 for the face, 4 for the value box and 5 for the filled bar.
    // The first eight are copied into the palette as colours.
    const uint32_t look[10] = {0x687070, 0x98A0A0, 0x283028, 0x000000, 0xD0E8F0,
                               0x5888C8, 0xCFCFCF, 0x505850, 1,        0};
    SetCustomSliderDefaults(look);
    // A palette holding the look's colours, so the picture keeps them exactly.
    struct {
        // Laid out like a LOGPALETTE whose one-entry array has grown to 256, which is what allows
        // the cast below. 0x300 is the version Windows requires.
        WORD version, count;
        PALETTEENTRY entries[256];
    } log = {0x300, 256, {}};
    for (int i = 0; i < 256; ++i)
        log.entries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 77, 0};
    // The look's colours take the places 10 to 17. A colour missing from the palette would come
    // out as its nearest match and fail the exact comparisons.
    for (int i = 0; i < 8; ++i)
        log.entries[10 + i] = PALETTEENTRY{GetRValue(look[i]), GetGValue(look[i]), GetBValue(look[i]), 0};
    CGamePalette palette;
    ASSERT_TRUE(palette.CreatePalette(reinterpret_cast<LOGPALETTE*>(&log)));
    // The default is a plain pointer to a local palette. The previous one is kept and put back at
    // the end, before the palette is destroyed, so no dangling pointer remains.
    CGamePalette* previous = SetColorSliderDefault(&palette);
    EXPECT_EQ(&palette, GetColorSliderDefault());

    ASSERT_TRUE(RegisterCustomSliderClass());
    HWND window = ::CreateWindowExA(0, "CustomSlider", "", WS_CHILD | WS_VISIBLE, 0, 0, 240, 24, parent.m_hWnd,
                                    reinterpret_cast<HMENU>(40), ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, window);
    CColorSlider slider;
    // Takes over the window by its id, 40, which therefore has to exist under the parent first.
    ASSERT_TRUE(slider.AttachDlgItem(40, &parent));
    slider.SetRange(0, 10, FALSE);
    // The position equals the upper end of the range, so the bar is full and its centre has the
    // filled colour.
    slider.SetPos(10);
    Canvas canvas(240, 24);
    canvas.Fill(RGB(255, 0, 255));
    slider.PaintTo(&canvas.dc);
    const RECT bar = slider.GetPartRect(SLIDER_BAR);
    EXPECT_EQ(look[0], canvas.At(1, 1)) << "face";
    EXPECT_EQ(look[4], canvas.At(5, 5)) << "value box";
    EXPECT_EQ(look[5], canvas.At((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2)) << "a full bar";
    EXPECT_EQ(0, canvas.Count(RGB(255, 0, 255), 0, 0, 240, 24)) << "the picture did not cover the control";

    SetColorSliderDefault(previous);
    SetCustomSliderDefaults(nullptr);
}

}  // namespace
