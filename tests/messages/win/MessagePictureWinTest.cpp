// Text pictures drawn with the system's fonts: the text lands in the picture's
// own bits, inside the frame, in the text colour; shadows in the back colour.
#include "messages/MessageDIB.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The palette is a grey ramp apart from entries 200 and 201, so RGB(255, 0, 0) and RGB(0, 0, 255)
// each have one exact match. That lets the tests tell text from background by palette index alone.
class WinPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // LOGPALETTE already contains one PALETTEENTRY, so 255 more give the 256 entries in one
        // block.
        LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(new BYTE[sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY)]);
        log->palVersion = 0x300;
        log->palNumEntries = 256;
        PALETTEENTRY* e = log->palPalEntry;
        for (int i = 0; i < 256; ++i)
            e[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        e[200] = {255, 0, 0, 0};  // the only red: the text colour
        e[201] = {0, 0, 255, 0};  // the only blue: the back colour
        ASSERT_TRUE(palette.CreatePalette(log));
        delete[] reinterpret_cast<BYTE*>(log);
    }

    // Counts the pixels of one palette index. The right and bottom edges are excluded, and a point
    // for which PixelAddress gives null is passed over.
    int Count(CDIB* p, int index, const RECT& in)
    {
        int n = 0;
        for (int y = in.top; y < in.bottom; ++y)
            for (int x = in.left; x < in.right; ++x)
                if (const BYTE* px = p->PixelAddress(x, y))
                    n += *px == index;
        return n;
    }

    CGamePalette palette;
};

TEST_F(WinPictures, TextIsDrawnInsideTheFrame)
{
    CMessageFontDesc font;
    font.face = "細明體";
    font.height = -16;
    std::unique_ptr<CMessageDIB> p(new CMessageDIB);
    ASSERT_TRUE(p->Create(&palette, nullptr, "武將出陣\n第二行", kMsgCurved | kMsgShadow, RGB(255, 0, 0),
                          RGB(0, 0, 255), 0x804, &font));
    const int w = p->GetWidth();
    const int h = p->GetHeight();
    EXPECT_GT(w, 40) << "measured by the system";
    EXPECT_GT(h, 40) << "two lines";
    // At one byte a pixel, a width divisible by four fills the DIB's four-byte aligned rows
    // without padding.
    EXPECT_EQ(w % 4, 0);
    const RECT all = {0, 0, w, h};
    const RECT inner = {10, 10, w - 10, h - 10};
    EXPECT_GT(Count(p.get(), 200, inner), 20) << "text pixels in the text colour";
    // Equal counts over the whole picture and the inner rectangle leave no text pixel for the
    // 10-pixel margin.
    EXPECT_EQ(Count(p.get(), 200, all), Count(p.get(), 200, inner)) << "no text outside the margin";
    EXPECT_GT(Count(p.get(), 201, all), (w - 20) * (h - 20) / 2) << "the frame filled with the back colour";
    EXPECT_EQ(*p->PixelAddress(0, 0), p->GetKeyColour()) << "the corner lies outside the curved frame";
}

TEST_F(WinPictures, PagedBalloonPagesAreRenderedEach)
{
    std::unique_ptr<CPhasedMessageDIB> p(new CPhasedMessageDIB);
    ASSERT_TRUE(p->Init(&palette, nullptr, "一\n二\n三\n四\n五", 4, 0x12, RGB(255, 0, 0), RGB(0, 0, 255), 0x804,
                        nullptr));
    // Five lines at four to a page make one page of four and one of a single line.
    ASSERT_EQ(p->GetPhaseCount(), 2);
    const int tall = p->GetHeight();
    // From the first of two pages, -1 leads to index 1, the last page.
    EXPECT_EQ(p->SetPhase(-1), 1);
    EXPECT_LT(p->GetHeight(), tall) << "one line is shorter than four";
    EXPECT_GE(p->GetTextRect().bottom, tall) << "the common rectangle holds the tallest page";
    const RECT all = {0, 0, p->GetWidth(), p->GetHeight()};
    EXPECT_GT(Count(p.get(), 200, all), 5);
}

}  // namespace
