// Pictures and sprites: reference counts, blits with key and clipping, sprite
// keys and hit tests, phased sprites, loader pictures.
#include "FrameworkFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DIBRefCount, ReleaseDeletesAtExactlyZero)
{
    // A member function of a local class cannot use the automatic variables of the enclosing
    // function, so the counter is static.
    static int deleted;
    struct Counted : CDIB {
        ~Counted() override { ++deleted; }
    };
    // A static keeps its value when the test is repeated in the same process, so it is set back
    // here.
    deleted = 0;
    Counted* p = new Counted;
    // A new picture starts at a count of 0. Retain and Release both return the count after the
    // change.
    EXPECT_EQ(p->Retain(), 1);
    EXPECT_EQ(p->Retain(), 2);
    EXPECT_EQ(p->Release(), 1);
    EXPECT_EQ(deleted, 0);
    // From here on p points at a deleted object; only the counter may be looked at.
    EXPECT_EQ(p->Release(), 0);
    EXPECT_EQ(deleted, 1) << "a picture whose count reaches 0 is deleted";

    // This one lives on the stack, so a delete from Release would be an error. Its destructor does
    // add to the counter, but only at the closing brace, after the last check.
    Counted never;
    EXPECT_EQ(never.Release(), -1) << "a never-retained picture goes negative and stays";
    EXPECT_EQ(deleted, 1);
}

TEST(DIBBlit, KeyAndClippingCases)
{
    struct Case {
        const char* what;
        // x, y is the place in the destination, w, h the size of the block and sx, sy its first
        // pixel in the source. A key of -1 copies every pixel.
        int x, y, w, h, sx, sy, key;
        const char* expected;  // 6 x 4 destination after the blit
    };
    // Source 3 x 2: row 0 = 1 2 3, row 1 = 4 5 2; key 2 skips those pixels.
    const Case cases[] = {
        {"plain copy", 1, 1, 3, 2, 0, 0, -1, "......\n.123..\n.452..\n......\n"},
        {"key skips", 1, 1, 3, 2, 0, 0, 2, "......\n.1.3..\n.45...\n......\n"},
        {"key in index form", 1, 1, 3, 2, 0, 0, 0x01000002, "......\n.1.3..\n.45...\n......\n"},
        {"cut at the right edge", 4, 0, 3, 2, 0, 0, -1, "....12\n....45\n......\n......\n"},
        {"cut at the bottom edge", 0, 3, 3, 2, 0, 0, -1, "......\n......\n......\n123...\n"},
        {"x beyond the width copies nothing", 6, 0, 3, 2, 0, 0, -1, "......\n......\n......\n......\n"},
        {"block wider than the source is cut to it", 0, 0, 9, 9, 1, 0, -1, "23....\n52....\n......\n......\n"},
        {"negative x skips the rows", -1, 0, 3, 2, 0, 0, -1, "......\n......\n......\n......\n"},
    };
    for (const Case& c : cases) {
        // Source and destination are created anew for each case. In the oversized case, starting
        // at source column 1 leaves 2 of the 3 columns, so the 9 x 9 block shrinks to 2 x 2 and
        // gives "23" over "52".
        CDIB* src = MakePicture(3, 2, 0, true);
        int v[2][3] = {{1, 2, 3}, {4, 5, 2}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                SetPixelAt(src, x, y, v[y][x]);
        CDIB* dest = MakePicture(6, 4, 0);
        src->Blit(dest, c.x, c.y, c.w, c.h, c.sx, c.sy, c.key);
        EXPECT_EQ(Rows(dest, 0, 0, 6, 4), c.expected) << c.what;
        delete src;
        delete dest;
    }
}

TEST(DIBBlit, LongKeyedRowsMatchPixelByPixelRule)
{
    // The word-at-a-time keyed copy must agree with the plain rule on every
    // mix of key and non-key bytes and every alignment.
    const int w = 37;
    CDIB* src = MakePicture(w, 1, 0);
    // The key 9 falls on every fifth pixel (0, 5, 10 and so on). As 5 and 4 share no factor, it
    // passes through each position within a four-byte word. The other pixels are 11 to 46 and
    // cannot be taken for the key.
    for (int x = 0; x < w; ++x)
        SetPixelAt(src, x, 0, (x * 7) % 5 == 0 ? 9 : x + 10);
    // The source always starts at column 0, so these four offsets shift the destination against it
    // by each possible amount within a word.
    for (int offset = 0; offset < 4; ++offset) {
        // The fill 3 is neither the key nor a source value, so a skipped pixel can be told from a
        // copied one.
        CDIB* dest = MakePicture(w + 4, 1, 3);
        src->Blit(dest, offset, 0, w, 1, 0, 0, 9);
        for (int x = 0; x < w; ++x) {
            int expected = (x * 7) % 5 == 0 ? 3 : x + 10;
            ASSERT_EQ(PixelAt(dest, x + offset, 0), expected) << "pixel " << x << " at offset " << offset;
        }
        delete dest;
    }
    delete src;
}

TEST(DIBBlit, KeyedBlocksOfEveryWidthMatchThePixelRule)
{
    // Blocks are copied 32, 16 and 4 bytes at a time with the rest byte by
    // byte; every width around those steps, several rows, both row orders and
    // a source column other than the first must still follow the plain rule:
    // a pixel of the key leaves the destination alone, any other replaces it.
    const int widths[] = {1, 3, 4, 5, 15, 16, 17, 20, 31, 32, 33, 47, 48, 49, 63, 64, 65, 80, 95, 97, 130};
    const int key = 9;
    // Starting at source column 2 means that the copy does not begin at the start of a stored row.
    const int rows = 3, sx = 2;
    for (bool topDown : {false, true}) {
        for (int w : widths) {
            CDIB* src = MakePicture(w + sx, rows, 0, topDown);
            // The first condition scatters single key pixels. The second makes whole runs of 16
            // key pixels: 32 to 47 in row 0, 16 to 31 in row 1 and 0 to 15 in row 2. The remaining
            // pixels are 10 or more, so they never equal the key.
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < w + sx; ++x)
                    SetPixelAt(src, x, y, ((x * 7 + y * 3) % 5 == 0 || (x / 16 + y) % 3 == 2) ? key : 10 + (x + y) % 200);
            for (int dx : {0, 1, 3}) {
                // The destination has a spare row above and below and at least five spare columns
                // on the right, where a copy that runs too far would show. Its row order is the
                // opposite of the source's.
                CDIB* dest = MakePicture(w + 8, rows + 2, 0, !topDown);
                // The old contents are 1 to 7, which are neither the key nor a value the source
                // can hold.
                for (int y = 0; y < rows + 2; ++y)
                    for (int x = 0; x < w + 8; ++x)
                        SetPixelAt(dest, x, y, 1 + (x + 2 * y) % 7);
                src->Blit(dest, dx, 1, w, rows, sx, 0, key);
                for (int y = 0; y < rows + 2; ++y) {
                    for (int x = 0; x < w + 8; ++x) {
                        const bool inside = x >= dx && x < dx + w && y >= 1 && y <= rows;
                        // A pixel outside the block is treated as if the source had the key there,
                        // so the next line expects the old contents in both cases. Inside, the
                        // source position is the destination position less (dx, 1), plus sx
                        // columns.
                        const int from = inside ? PixelAt(src, x - dx + sx, y - 1) : key;
                        const int expected = from == key ? 1 + (x + 2 * y) % 7 : from;
                        ASSERT_EQ(expected, PixelAt(dest, x, y))
                            << "width " << w << ", at " << dx << ", pixel (" << x << ", " << y << ")"
                            << (topDown ? ", top-down source" : ", bottom-up source");
                    }
                }
                delete dest;
            }
            delete src;
        }
    }
}

// Rows with no gap between them (a width of whole words) may go as one block;
// every pairing of row orders, and a picture blitted over itself a row down,
// must give what a copy row by row from the bottom gives.
TEST(DIBBlit, WholeRowCopiesMatchTheRowByRowRule)
{
    // Eight is a multiple of four, so the stored rows need no padding and follow each other
    // directly.
    const int w = 8, h = 5;
    // The values run from 10 to 81 and differ for every pixel, so a row that lands in the wrong
    // place is noticed. None equals the fill 1 used below.
    auto value = [](int x, int y) { return 10 + x + 16 * y; };
    for (bool srcTopDown : {false, true}) {
        for (bool destTopDown : {false, true}) {
            CDIB* src = MakePicture(w, h, 0, srcTopDown);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    SetPixelAt(src, x, y, value(x, y));
            // Two rows taller than the source: row 0 and row 6 must keep the fill, which shows
            // that a block copy neither starts early nor runs on.
            CDIB* dest = MakePicture(w, h + 2, 1, destTopDown);
            src->Blit(dest, 0, 1, w, h, 0, 0, -1);
            for (int y = 0; y < h + 2; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(y >= 1 && y <= h ? value(x, y - 1) : 1, PixelAt(dest, x, y))
                        << "pixel (" << x << ", " << y << "), source " << (srcTopDown ? "top-down" : "bottom-up")
                        << ", destination " << (destTopDown ? "top-down" : "bottom-up");
            delete src;
            delete dest;
        }
    }
    // Over itself the rows go bottom first whatever the row order in memory:
    // a row down is a clean shift, a row up carries the last row all the way.
    for (bool topDown : {false, true}) {
        for (int down : {1, 0}) {
            CDIB* p = MakePicture(w, h, 0, topDown);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    SetPixelAt(p, x, y, value(x, y));
            // With down = 1, rows 0 to 3 go to rows 1 to 4. With down = 0, rows 1 to 4 go to rows
            // 0 to 3.
            p->Blit(p, 0, down, w, h - 1, 0, 1 - down, -1);
            // Going down, row 3 is copied to 4, then 2 to 3, so each row is read before it is
            // overwritten and row 0 stays. Going up, row 4 is copied to 3, and then that copy goes
            // to 2, until all the rows hold row 4.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(down ? value(x, y == 0 ? 0 : y - 1) : value(x, h - 1), PixelAt(p, x, y))
                        << "pixel (" << x << ", " << y << ")" << (down ? ", a row down" : ", a row up")
                        << (topDown ? ", top-down" : ", bottom-up");
            delete p;
        }
    }
}

TEST(DIBBlit, EightBitIntoTrueColourThroughTheColourTable)
{
    CDIB* src = MakePicture(2, 1, 0);
    SetPixelAt(src, 0, 0, 40);
    SetPixelAt(src, 1, 0, 7);
    // Only the format is given here; the width and height come from the arguments of
    // CreateFromInfo.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biPlanes = 1;
    CDIB dest;
    ASSERT_TRUE(dest.CreateFromInfo(&info, 2, 1, RGB(1, 2, 3)));
    // The key 7 is compared with the 8-bit source index, before the colour table is applied. The
    // second pixel is therefore skipped.
    src->Blit(&dest, 0, 0, 2, 1, 0, 0, 7);
    // Three bytes per pixel in the order blue, green, red: p[0] to p[2] are the converted pixel,
    // p[3] to p[5] the untouched one.
    const BYTE* p = dest.PixelAddress(0, 0);
    // Colour table entry 40 is blue 40, green 215, red 20.
    EXPECT_EQ(p[0], 40);
    EXPECT_EQ(p[1], 215);
    EXPECT_EQ(p[2], 20);
    EXPECT_EQ(p[3], 3) << "the key pixel leaves the fill (blue 3)";
    EXPECT_EQ(p[5], 1);
    delete src;
}

TEST(Sprite, KeyComesFromTheTopLeftPixel)
{
    // A 4-bit sprite whose first byte is 0x5A has key 5.
    BYTE bits[4] = {0x5A, 0x00, 0x00, 0x00};
    CSprite four;
    // In a 4-bit picture the high half of a byte is the left pixel, so 0x5A is 5 followed by 10.
    // Two pixels need one byte, and the row is padded to four.
    four.AttachRaw(2, 1, bits, 4);
    EXPECT_EQ(four.GetKeyColour(), 5);

    CSprite* eight = MakePicture<CSprite>(4, 4, 0);
    // In a bottom-up picture the top row is the last one in memory. The rest is filled with 0, so
    // a key taken from the first stored byte would come out as 0.
    SetPixelAt(eight, 0, 0, 77);
    eight->SetKeyColour(CSprite::KEY_FROM_TOP_LEFT);
    eight->OnChange();
    EXPECT_EQ(eight->GetKeyColour(), 77) << "taken from the top row even in a bottom-up picture";
    delete eight;
}

TEST(Sprite, BlitUsesItsOwnKeyAndHitPixelMissesIt)
{
    CSprite* s = MakePicture<CSprite>(3, 3, 0);
    s->SetKeyColour(0);
    SetPixelAt(s, 1, 1, 8);
    CDIB* dest = MakePicture(3, 3, 4);
    // No key is passed, unlike the CDIB calls above: the sprite's own key 0 lets the fill 4 show
    // everywhere but in the centre.
    s->Blit(dest, 0, 0, 3, 3, 0, 0);
    EXPECT_EQ(Rows(dest, 0, 0, 3, 3), "444\n484\n444\n");

    // One opaque pixel, two key pixels inside the rectangle, and one point just past each side of
    // it.
    struct Hit {
        int x, y, expected;
    } hits[] = {{1, 1, 1}, {0, 0, 0}, {2, 2, 0}, {3, 1, 0}, {-1, 1, 0}};
    for (const Hit& h : hits)
        EXPECT_EQ(s->HitPixel(h.x, h.y), h.expected) << "at " << h.x << "," << h.y;
    s->SetPixelHitTest(0);
    EXPECT_EQ(s->HitPixel(0, 0), 1) << "with the pixel test off the whole rectangle hits";
    delete s;
    delete dest;
}

TEST(PhasedSprite, FramesPhasesAndBlit)
{
    // A 2 x 3 sheet of 2 x 2 frames; frame n is filled with n + 1.
    CPhasedSprite* s = MakePicture<CPhasedSprite>(6, 4, 0);
    // Frames are numbered along the rows: frame 4 is in column 1 of the second row, covers pixels
    // (2, 2) to (3, 3) and is filled with 5.
    for (int f = 0; f < 6; ++f)
        FillRect(s, (f % 3) * 2, (f / 3) * 2, (f % 3) * 2 + 2, (f / 3) * 2 + 2, f + 1);
    // Once both counts are set, the width and height are those of one frame: 6 / 3 and 4 / 2.
    ASSERT_TRUE(s->SetRows(2));
    ASSERT_TRUE(s->SetColumns(3));
    EXPECT_EQ(s->GetWidth(), 2);
    EXPECT_EQ(s->GetHeight(), 2);
    EXPECT_EQ(s->GetPhaseCount(), 6);
    // SetPhase returns the phase now shown. An argument of -1 means the next frame, so from 5 it
    // goes to 0.
    EXPECT_EQ(s->SetPhase(5), 5);
    EXPECT_EQ(s->SetPhase(-1), 0) << "advancing from the last frame wraps";
    EXPECT_EQ(s->SetPhase(6), -1);
    EXPECT_EQ(s->GetPhase(), 0) << "an out-of-range phase changes nothing";
    EXPECT_EQ(s->SetRows(0), 0);
    EXPECT_EQ(s->SetRows(5), 0) << "frames less than a pixel high are refused";

    s->SetKeyColour(-1);
    s->SetPhase(4);
    CDIB* dest = MakePicture(4, 2, 0);
    // The block is twice as wide as a frame. In the sheet, frame 5 (filled with 6) lies directly
    // to the right and must not be copied along.
    s->Blit(dest, 0, 0, 4, 2, 0, 0);
    EXPECT_EQ(Rows(dest, 0, 0, 4, 2), "55..\n55..\n") << "only the current frame is copied";

    CDIB single;
    ASSERT_TRUE(single.CopyFrom(s));
    EXPECT_EQ(single.GetWidth(), 2);
    EXPECT_EQ(Rows(&single, 0, 0, 2, 2), "55\n55\n");
    delete s;
    delete dest;
}

TEST(PhasedSprite2, SeparateFramesAndLoaderArguments)
{
    // 2 x 2 frames of 8 bits: rows of 4 bytes.
    BYTE a[8] = {1, 1, 0, 0, 1, 1, 0, 0}, b[8] = {2, 2, 0, 0, 2, 2, 0, 0}, c[8] = {3, 3, 0, 0, 3, 3, 0, 0};
    void* frames[3] = {a, b, c};
    CPhasedSprite2 s;
    ASSERT_TRUE(s.SetFramesRaw(2, 2, 3, frames));
    s.SetKeyColour(-1);
    EXPECT_EQ(s.GetPhaseCount(), 3);
    EXPECT_EQ(s.SetPhase(2), 2);
    EXPECT_EQ(PixelAt(&s, 0, 0), 3);
    EXPECT_EQ(s.SetPhase(-1), 0);
    EXPECT_EQ(PixelAt(&s, 1, 1), 1);
    // Out of range is answered with 0x7FFF here, where CPhasedSprite above answers -1. In both the
    // phase stays as it was.
    EXPECT_EQ(s.SetPhase(7), 0x7FFF);
    EXPECT_EQ(s.GetPhase(), 0);

    // Static, because the loader function below is a static member of a local class and cannot
    // reach ordinary locals. Each frame lists six bytes; the last two are padding and become zero.
    static BYTE store[3][8] = {{10, 10, 0, 0, 10, 10}, {20, 20, 0, 0, 20, 20}, {30, 30, 0, 0, 30, 30}};
    static int fetched;
    fetched = 0;
    struct L {
        static void* Load(int arg)
        {
            ++fetched;
            return store[arg];
        }
    };
    // One loader argument per frame: phase 1 passes args[1] = 1 and so gets store[1], which is
    // filled with 20.
    int args[3] = {0, 1, 2};
    CPhasedSprite2 loaded;
    ASSERT_TRUE(loaded.BindPictures(2, 2, 3, args, &L::Load));
    loaded.SetPhase(1);
    // Choosing a phase does not fetch anything; the bits arrive only with LoadBits.
    EXPECT_EQ(loaded.GetBits(), nullptr);
    ASSERT_TRUE(loaded.LoadBits());
    EXPECT_EQ(PixelAt(&loaded, 0, 0), 20);
    loaded.UnloadBits();
    EXPECT_EQ(loaded.GetBits(), nullptr) << "loader bits are dropped again";
    // Only the frame that was current at LoadBits has been fetched, not all three.
    EXPECT_EQ(fetched, 1);
}

TEST(DIBLoader, BitsOnlyBetweenLoadAndUnload)
{
    static BYTE pixels[8] = {9, 8, 0, 0, 7, 6, 0, 0};
    // Changing this pointer changes what the loader returns, without binding the picture again.
    static void* answer;
    struct L {
        static void* Load(int) { return answer; }
    };
    CDIB p;
    ASSERT_TRUE(p.BindLoaderNoPalette(2, 2, 5, &L::Load));
    EXPECT_EQ(p.GetLoaderArg(), 5);
    CDIB* dest = MakePicture(2, 2, 0);

    answer = nullptr;
    EXPECT_FALSE(p.LoadBits()) << "a loader that has nothing gives no bits";
    // Without bits the blit leaves the destination as it was.
    p.Blit(dest, 0, 0, 2, 2, 0, 0);
    EXPECT_EQ(Rows(dest, 0, 0, 2, 2), "..\n..\n");

    answer = pixels;
    ASSERT_TRUE(p.LoadBits());
    p.Blit(dest, 0, 0, 2, 2, 0, 0);
    p.UnloadBits();
    EXPECT_EQ(p.GetBits(), nullptr);
    // The first stored row is 9 8 and the second 7 6. Read bottom-up, (0, 0) would be 7. The
    // destination keeps its copy after the loader bits are gone.
    EXPECT_EQ(PixelAt(dest, 0, 0), 9) << "loader pictures are top-down";
    EXPECT_EQ(PixelAt(dest, 1, 1), 6);
    delete dest;
}

}  // namespace
