/*
 * Checks pictures derived from a source picture: stretched, tiled, and reduced to a black and
 * white silhouette. Each test adds a source to a shared list and passes its index, together with a
 * loader callback, to the class under test, which fetches the bits through that callback. Source
 * pixels encode their own position, so a single output byte tells which source pixel it came from.
 */
#include "framework/GamePalette.h"
#include "runtime/DerivedPictures.h"
#include "tools/kit/PictureSetKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A loader over pictures kept here, by argument.
std::vector<std::vector<BYTE>> g_pictures;
void* Loader(int arg)
{
    // An index outside the list gives null, which is how the silhouette test produces a source
    // without bits.
    if (arg < 0 || size_t(arg) >= g_pictures.size())
        return nullptr;
    return g_pictures[size_t(arg)].data();
}

// A palette with the kit's colours.
struct Palette {
    CGamePalette pal;
    Palette()
    {
        auto colours = vkkit::SamplePalette();
        // LOGPALETTE ends in an array of one entry, so a plain LOGPALETTE variable could not hold
        // 256; the raw block leaves room for them all.
        std::vector<BYTE> raw(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
        auto* log = reinterpret_cast<LOGPALETTE*>(raw.data());
        log->palVersion = 0x300;
        log->palNumEntries = 256;
        for (int i = 0; i < 256; ++i)
            log->palPalEntry[i] = {colours[size_t(i)].red, colours[size_t(i)].green, colours[size_t(i)].blue, 0};
        pal.CreatePalette(log);
    }
};

// A source picture whose pixel (x, y) is x + 10 * y, made top-down or not.
int AddColumns(int w, int h)
{
    // Rows are padded to a multiple of four bytes: at width 30 the stride is 32, so pixel (0, 1)
    // lies at byte 32, not 30.
    std::vector<BYTE> bits(size_t(RoundUpToFour(w)) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[size_t(y) * size_t(RoundUpToFour(w)) + size_t(x)] = BYTE(x + 10 * y);
    g_pictures.push_back(bits);
    return int(g_pictures.size()) - 1;
}

TEST(StretchDIB, WidthIsScaledOntoAMultipleOfFourAndCut)
{
    Palette p;
    int arg = AddColumns(16, 2);
    struct Case {
        int width;
        int sampled;  // source column of target column 60
    } cases[] = {{61, 60 * 16 / 64}, {64, 60 * 16 / 64}, {8, 0}};
    for (const Case& c : cases) {
        CStretchDIB s;
        ASSERT_TRUE(s.CreateStretchedFromGraphic(c.width, 4, &p.pal, 16, 2, arg, &Loader)) << c.width;
        EXPECT_EQ(s.GetWidth(), c.width) << "the picture keeps the width asked for";
        EXPECT_EQ(s.GetHeight(), 4);
        // Columns come from a source scaled to the rounded-up width.
        for (int x = 0; x < c.width; ++x) {
            // Width 61 is sampled as if it were 64: column 23 reads source column 23 * 16 / 64 =
            // 5, while dividing by 61 would give 6.
            int expected = x * 16 / RoundUpToFour(c.width);
            ASSERT_EQ(*s.PixelAddress(x, 0), BYTE(expected)) << "width " << c.width << " column " << x;
        }
        EXPECT_EQ(*s.PixelAddress(0, 3), BYTE(10)) << "rows keep their order (row 3 of 4 is source row 1)";
        EXPECT_EQ(*s.PixelAddress(0, 1), BYTE(0));
    }
    CStretchDIB bad;
    EXPECT_FALSE(bad.CreateStretched(10, 10, nullptr));
    EXPECT_FALSE(bad.CreateStretchedFromInfo(-1, 10, nullptr, nullptr));
}

TEST(TileDIB, WholeTilesFromTheTopLeftCutAtTheEdges)
{
    Palette p;
    int arg = AddColumns(30, 20);
    CTileDIB t;
    ASSERT_TRUE(t.FillTiledFromGraphic(100, 50, &p.pal, 30, 20, arg, &Loader));
    EXPECT_EQ(t.GetWidth(), 100);
    EXPECT_EQ(t.GetHeight(), 50);
    struct Probe {
        int x, y;
        // The value is (x mod 30) + 10 * (y mod 20): for (5, 49) that is column 5 of row 9, so 95.
        // The largest possible, 29 + 190 = 219, still fits a byte.
        int expected;
    } probes[] = {{0, 0, 0},      {29, 0, 29},      {30, 0, 0},       {60, 0, 0},  {90, 0, 0},
                  {99, 0, 9},     {0, 20, 0},       {0, 40, 0},       {5, 49, 5 + 90}, {31, 21, 1 + 10}};
    for (const Probe& pr : probes)
        EXPECT_EQ(*t.PixelAddress(pr.x, pr.y), BYTE(pr.expected)) << "(" << pr.x << "," << pr.y << ")";

    CTileDIB odd;
    int small = AddColumns(4, 4);
    ASSERT_TRUE(odd.FillTiledFromGraphic(10, 5, &p.pal, 4, 4, small, &Loader));
    EXPECT_EQ(odd.GetWidth(), 12) << "raised to the next multiple of 4";
    EXPECT_EQ(*odd.PixelAddress(9, 4), BYTE(1));
    EXPECT_FALSE(odd.FillTiled(-1, 5, nullptr));
}

TEST(SilhouetteSprite, KeptBlackAndAllElseWhite)
{
    Palette p;
    const BYTE black = NearestPaletteIndex(&p.pal, 0, 0, 0);
    const BYTE white = NearestPaletteIndex(&p.pal, 255, 255, 255);
    const BYTE red = NearestPaletteIndex(&p.pal, 255, 0, 0);
    // Index 0 is the one that is kept, so black must have another index or the first two pixel
    // checks could not be told apart.
    ASSERT_NE(black, 0);
    g_pictures.push_back({0, black, red, 77});
    int arg = int(g_pictures.size()) - 1;
    CSilhouetteSprite s;
    ASSERT_TRUE(s.CreateFrom(&p.pal, 4, 1, arg, &Loader));
    EXPECT_EQ(*s.PixelAddress(0, 0), 0) << "the kept index";
    EXPECT_EQ(*s.PixelAddress(1, 0), black);
    EXPECT_EQ(*s.PixelAddress(2, 0), white);
    EXPECT_EQ(*s.PixelAddress(3, 0), white);
    EXPECT_EQ(g_pictures[size_t(arg)][2], red) << "the source is not touched";
    CSilhouetteSprite none;
    EXPECT_FALSE(none.CreateFrom(&p.pal, 4, 1, 9999, &Loader)) << "no bits to copy";
}

}  // namespace
