// Text pictures: layout sizes, frames and keys, pagination, the dissolve.
#include "messages/MessageDIB.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Every text measures as its longest line times 100 / 10 characters, 16
// pixels a line; drawing marks nothing.
class FixedEngine : public CMessageTextEngine {
public:
    // FrameSizes lowers this to 1 to reach widths that ten-pixel characters cannot give.
    int widthPerChar = 10;
    CMessageFontDesc GetSystemMessageFont() override { return CMessageFontDesc(); }
    // A line break starts a new line unless the format asks for a single line; then it counts as a
    // character like the others. A break at the very end still adds a line, so "0123456789\n" is
    // 32 pixels high.
    bool Measure(const char* text, const CMessageFontDesc&, UINT format, RECT* rect) override
    {
        int lines = 1, longest = 0, line = 0;
        for (const char* p = text; *p; ++p) {
            if (*p == '\n' && !(format & kDtSingleLine)) {
                ++lines;
                line = 0;
            } else {
                longest = std::max(longest, ++line);
            }
        }
        *rect = {0, 0, longest * widthPerChar, lines * 16};
        ++measured;
        return true;
    }
    bool Draw(CDIB*, const char*, const CMessageFontDesc&, UINT format, const RECT& rect, COLORREF colour) override
    {
        draws.push_back({rect, colour, format});
        return true;
    }
    bool BeginDraw(CDIB*) override { return true; }
    void EndDraw(CDIB* p) override { p->OnChange(); }

    struct DrawCall {
        RECT rect;
        COLORREF colour;
        UINT format;
    };
    std::vector<DrawCall> draws;
    // Counts the calls of Measure, so that a test can prove that a picture of fixed size does
    // without them.
    int measured = 0;
};

class Pictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageTextEngine(&engine);
        LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(new BYTE[sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY)]);
        log->palVersion = 0x300;
        log->palNumEntries = 256;
        PALETTEENTRY* e = log->palPalEntry;
        // A grey ramp: index i is grey level i, so RGB(200, 200, 200) is read back from a picture
        // as pixel value 200.
        for (int i = 0; i < 256; ++i)
            e[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        ASSERT_TRUE(palette.CreatePalette(log));
        delete[] reinterpret_cast<BYTE*>(log);
    }
    // The engine is a member of the fixture and is about to be destroyed, so the global pointer to
    // it must go first.
    void TearDown() override { SetMessageTextEngine(nullptr); }

    static CMessageDIB* Make() { return new CMessageDIB; }

    FixedEngine engine;
    // Tests keep their pictures in local variables, which are destroyed before this palette that
    // they were created with.
    CGamePalette palette;
};

void Free(CDIB* p) { delete p; }

TEST_F(Pictures, FrameSizes)
{
    const struct {
        const char* text;
        DWORD style;
        int width, height;
    } cases[] = {
        {"0123456789", kMsgCurved, 120, 36},   // 100 x 16 text, 10 on each side
        {"0123456789\n", kMsgCurved, 120, 52},  // two lines
        {"012345678", kMsgCurved, 112, 36},    // 90 + 20 = 110, to a multiple of 4
        {"0123456789", kMsgOpaque, 120, 36},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CMessageDIB> p(Make());
        ASSERT_TRUE(p->Create(&palette, nullptr, c.text, c.style, RGB(0, 0, 0), RGB(255, 255, 255), 0x804, nullptr))
            << c.text;
        EXPECT_EQ(p->GetWidth(), c.width) << c.text;
        EXPECT_EQ(p->GetHeight(), c.height) << c.text;
    }
    // One pixel a character makes 101 characters 101 pixels wide; with 10 on each side that is
    // 121, an odd width to be rounded.
    engine.widthPerChar = 1;
    std::unique_ptr<CMessageDIB> odd(Make());
    ASSERT_TRUE(odd->Create(&palette, nullptr, std::string(101, 'x').c_str(), kMsgCurved, 0, RGB(255, 255, 255), 0x804, nullptr));
    EXPECT_EQ(odd->GetWidth(), 124) << "121 goes up to the next multiple of 4";
}

TEST_F(Pictures, TextSitsTenPixelsInAndTheFrameIsTheKeyInside)
{
    std::unique_ptr<CMessageDIB> p(Make());
    ASSERT_TRUE(p->Create(&palette, nullptr, "0123456789", kMsgCurved | kMsgShadow, RGB(0, 0, 0), RGB(200, 200, 200),
                          0x804, nullptr));
    // Shadow three times in the back colour, then the text; all 10 px in.
    ASSERT_EQ(engine.draws.size(), 4u);
    // The fourth draw is the text itself. Its box is the measured 100 x 16 moved 10 pixels in: 10
    // + 100 = 110 and 10 + 16 = 26.
    const RECT& r = engine.draws[3].rect;
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(r.bottom, 26);
    EXPECT_EQ(engine.draws[0].rect.top, 11) << "first shadow one pixel down";
    EXPECT_EQ(engine.draws[0].colour, RGB(200, 200, 200));
    EXPECT_TRUE(engine.draws[3].format & kDtNoClip);
    // The corners lie outside the curved frame: the key; the middle is back.
    const int key = p->GetKeyColour();
    // Black is nearest to entry 10 (searches skip the system entries), so the
    // first index from 10 that is neither colour is 11.
    EXPECT_EQ(key, 11);
    EXPECT_EQ(*p->PixelAddress(0, 0), key);
    EXPECT_EQ(*p->PixelAddress(60, 18), 200);
    // The last pixel of the 120 x 36 picture, the corner opposite to (0, 0).
    EXPECT_EQ(*p->PixelAddress(119, 35), key);

    std::unique_ptr<CMessageDIB> opaque(Make());
    ASSERT_TRUE(opaque->Create(&palette, nullptr, "0123456789", kMsgOpaque, 0, RGB(40, 40, 40), 0x804, nullptr));
    // An opaque picture has no transparent colour, and -1 says so. Its corner therefore holds the
    // back colour.
    EXPECT_EQ(opaque->GetKeyColour(), -1);
    EXPECT_EQ(*opaque->PixelAddress(0, 0), 40) << "opaque frames fill the plain rectangle";
}

TEST_F(Pictures, TailsGrowThePicture)
{
    const struct {
        DWORD style;
        // Whether the tail pushes the frame away from the picture's origin. A tail at the top or
        // left does; one at the bottom or right extends the far side and leaves the frame where it
        // is.
        int moveX, moveY;
    } cases[] = {
        {kMsgCurved | kMsgTail | kMsgTailTop, 0, 1},
        {kMsgCurved | kMsgTail | kMsgTailBottom, 0, 0},
        {kMsgCurved | kMsgTail | kMsgTailLeft, 1, 0},
        {kMsgCurved | kMsgTail | kMsgTailRight, 0, 0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CMessageDIB> p(Make());
        ASSERT_TRUE(p->Create(&palette, nullptr, "0123456789", c.style, 0, RGB(255, 255, 255), 0x804, nullptr));
        const RECT& box = p->GetFrameBox();
        if (c.moveY) {
            EXPECT_GT(box.top, 0) << std::hex << c.style;
            EXPECT_EQ(p->GetHeight(), 36 + box.top) << "grows by the tail's height";
            EXPECT_LE(box.top, 32) << "the tail is w = 32 at most";
        }
        if (c.moveX) {
            EXPECT_GT(box.left, 0) << std::hex << c.style;
        }
        // The frame has not moved here, so the tail shows only in the size, which must exceed the
        // 120 x 36 of the same text without a tail.
        if (!c.moveX && !c.moveY) {
            EXPECT_TRUE(p->GetWidth() > 120 || p->GetHeight() > 36) << std::hex << c.style;
        }
        // The text moves with the frame and stays 10 pixels inside it. The draws of earlier cases
        // are still in the list, hence back().
        EXPECT_EQ(engine.draws.back().rect.left, box.left + 10) << std::hex << c.style;
        EXPECT_EQ(engine.draws.back().rect.top, box.top + 10) << std::hex << c.style;
    }
}

TEST_F(Pictures, FixedSizeDrawsOneLineWithoutMeasuring)
{
    std::unique_ptr<CMessageDIB> p(Make());
    ASSERT_TRUE(p->CreateFixed(&palette, nullptr, 144, 17, "name", kMsgShadow, RGB(248, 248, 248), RGB(24, 40, 32), 1));
    EXPECT_EQ(p->GetWidth(), 144);
    EXPECT_EQ(p->GetHeight(), 17);
    EXPECT_EQ(engine.measured, 0);
    // With no measured size to place the text by, the position is left to the format: one line,
    // centred both ways in the 144 x 17 box.
    EXPECT_EQ(engine.draws.back().format & (kDtSingleLine | kDtVCenter | kDtCenter), kDtSingleLine | kDtVCenter | kDtCenter);
}

TEST_F(Pictures, EmptyTextFails)
{
    std::unique_ptr<CMessageDIB> p(Make());
    EXPECT_FALSE(p->Create(&palette, nullptr, "", kMsgCurved, 0, 0, 0x804, nullptr));
    std::unique_ptr<CPhasedMessageDIB> q(new CPhasedMessageDIB);
    EXPECT_FALSE(q->Init(&palette, nullptr, "", 4, 0, 0, 0, 0x804, nullptr));
}

TEST(Pagination, SplitsAtLineBreaks)
{
    // The break between two pages belongs to neither. A text that ends exactly there yields an
    // empty last page, while an empty text yields no page at all. With a huge line count the text
    // stays in one piece.
    const struct {
        const char* text;
        int lines;
        std::vector<std::string> pages;
    } cases[] = {
        {"1\n2\n3\n4\n5", 2, {"1\n2", "3\n4", "5"}},
        {"1\n2\n3\n4", 2, {"1\n2", "3\n4"}},
        {"1\n2\n", 2, {"1\n2", ""}},  // ends at a page break: an empty last page
        {"1\n2\n3", 0x7FFFFFFF, {"1\n2\n3"}},
        {"1\n2\n3\n4\n5\n6\n7\n8\n9", 4, {"1\n2\n3\n4", "5\n6\n7\n8", "9"}},
        {"", 4, {}},
    };
    for (const auto& c : cases) {
        const std::vector<CString> pages = CPhasedMessageDIB::Paginate(c.text, c.lines);
        std::vector<std::string> got;
        for (const CString& p : pages)
            got.push_back(static_cast<const char*>(p));
        EXPECT_EQ(got, c.pages) << c.text;
    }
}

TEST_F(Pictures, PagesShowInTurnAndWrap)
{
    std::unique_ptr<CPhasedMessageDIB> p(new CPhasedMessageDIB);
    // Two lines a page make three pages: "a" with the twelve b's, "c" with "d", and "e" alone.
    ASSERT_TRUE(p->Init(&palette, nullptr, "a\nbbbbbbbbbbbb\nc\nd\ne", 2, kMsgCurved, 0, RGB(255, 255, 255), 0x804, nullptr));
    EXPECT_EQ(p->GetPhaseCount(), 3);
    EXPECT_EQ(p->GetPhase(), 0);
    EXPECT_STREQ(p->GetText(), "a\nbbbbbbbbbbbb");
    // The common rectangle holds the widest and the tallest page.
    EXPECT_EQ(p->GetTextRect().right, 140);
    EXPECT_EQ(p->GetTextRect().bottom, 52);
    // -1 asks for the next page, and the result is the index of the page now shown.
    EXPECT_EQ(p->SetPhase(-1), 1);
    EXPECT_EQ(p->SetPhase(-1), 2);
    EXPECT_STREQ(p->GetText(), "e");
    // One character is 10 + 20 = 30 wide, which goes up to 32, the next multiple of 4. The common
    // rectangle does not widen the page.
    EXPECT_EQ(p->GetWidth(), 32) << "each page at its own size";
    EXPECT_EQ(p->SetPhase(-1), 0) << "after the last page comes the first";
    // 7 modulo 3 pages is 1. Of the negative numbers -1 has a meaning of its own, while -2 is
    // refused with -1 and leaves page 1 in place.
    EXPECT_EQ(p->SetPhase(7), 1) << "beyond the last page, modulo the count";
    EXPECT_EQ(p->SetPhase(-2), -1);
    EXPECT_EQ(p->GetPhase(), 1);
}

TEST_F(Pictures, DissolveFollowsThePattern)
{
    CDIB* a = new CDIB;
    CDIB* b = new CDIB;
    ASSERT_TRUE(a->CreateFilled(&palette, 16, 12, DIB_INDEX_FLAG | 1));
    ASSERT_TRUE(b->CreateFilled(&palette, 16, 12, DIB_INDEX_FLAG | 2));
    std::unique_ptr<CPhasedImage> img(new CPhasedImage);
    EXPECT_EQ(img->SetPhase(0), CPhasedImage::kUnset) << "no pictures yet";
    ASSERT_TRUE(img->InitFromPictures(&palette, a, b, 0));
    EXPECT_EQ(img->GetPhaseCount(), 13);
    for (int phase = 0; phase <= 12; ++phase) {
        ASSERT_EQ(img->SetPhase(phase), phase);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                // A pixel keeps the first picture up to and including the phase equal to its
                // level. At (4, 3) the level is 10, so phase 10 still shows 1 and phase 11 shows
                // 2.
                const int expected = phase <= CPhasedImage::PatternLevel(x, y) ? 1 : 2;
                ASSERT_EQ(*img->PixelAddress(x, y), expected) << "phase " << phase << " at " << x << "," << y;
            }
    }
    EXPECT_EQ(CPhasedImage::PatternLevel(4, 3), 10);
    EXPECT_EQ(CPhasedImage::PatternLevel(8 + 7, 1), 2) << "the pattern repeats every 8 pixels";
    // Phase 3 leaves the picture half dissolved: (0, 0) has already changed and (4, 3) has not.
    // Both must still read so after phase 13 is refused, 12 being the last.
    img->SetPhase(3);
    EXPECT_EQ(img->SetPhase(13), CPhasedImage::kOutOfRange);
    EXPECT_EQ(*img->PixelAddress(0, 0), 2) << "an out-of-range phase changes no pixel";
    EXPECT_EQ(*img->PixelAddress(4, 3), 1);

    // A missing second picture dissolves into a blank one of index 0.
    std::unique_ptr<CPhasedImage> fade(new CPhasedImage);
    // The first picture is used a second time here, so the earlier image must not have taken it
    // over.
    ASSERT_TRUE(fade->InitFromPictures(&palette, a, nullptr, 0));
    fade->SetPhase(12);
    EXPECT_EQ(*fade->PixelAddress(5, 5), 0);
    // The test made both source pictures and frees them itself; the phased images do not own them.
    Free(a);
    Free(b);
}

}  // namespace
