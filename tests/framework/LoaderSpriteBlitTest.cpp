// Keyed blits of sprites whose bits come from a loader: they are copied as the
// runs of pixels that are not the key, learnt once, and must draw exactly what
// the same sprite with bits of its own draws, whatever the clipping, the row
// orders, the key or a change of bits, size or phase.
#include "FrameworkFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs of 1, 2, 3, 5, 8, 13, 17, 33 and 40 pixels, alternately the key 0 and
// not, shifted by the row and the salt; every fourth row is all key and every
// fourth but one has no key at all. The opaque values are never 0. Salt -1
// is a chequerboard instead: too many runs to be worth learning.
int RunPixel(int x, int y, int salt)
{
    if (salt < 0)
        return (x + y) % 2 ? 0 : 1 + x % 250;
    if (y % 4 == 2)
        return 0;
    if (y % 4 == 3)
        return 1 + (x + salt) % 250;
    static const int lengths[] = {1, 2, 3, 5, 8, 13, 17, 33, 40};
    int at = (x + 5 * y + 3 * salt) % 250, k = (y + salt) % 9, opaque = (y + salt) & 1;
    while (at >= lengths[k]) {
        at -= lengths[k];
        k = (k + 1) % 9;
        opaque ^= 1;
    }
    return opaque ? 1 + (x * 3 + y + salt) % 250 : 0;
}

void FillRuns(CDIB* p, int w, int h, int salt)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixelAt(p, x, y, RunPixel(x, y, salt));
}

// Bits handed out by a loader, one buffer per argument; Answer can point an
// argument elsewhere.
struct Store {
    static std::vector<BYTE> buffers[16];
    static void* Load(int arg) { return arg >= 0 && arg < 16 && !buffers[arg].empty() ? buffers[arg].data() : nullptr; }
};
std::vector<BYTE> Store::buffers[16];

// A loader sprite of w x h on argument `arg`, its buffer filled by FillRuns
// with `salt` in its own row order.
template <class T = CSprite>
T* MakeLoaderSprite(int w, int h, int arg, int salt, bool topDown = true)
{
    Store::buffers[arg].assign(static_cast<size_t>(CDIB::StrideOf(8, w)) * h, 0);
    T* s = new T;
    s->BindLoaderNoPalette(w, h, arg, &Store::Load);
    s->SetTopDown(topDown);
    s->SetKeyColour(0);
    s->LoadBits();
    FillRuns(s, w, h, salt);
    s->UnloadBits();
    return s;
}

// The same picture with bits of its own.
template <class T = CSprite>
T* MakeOwnedSprite(int w, int h, int salt, bool topDown = true)
{
    T* s = MakePicture<T>(w, h, 0, topDown);
    s->SetKeyColour(0);
    FillRuns(s, w, h, salt);
    return s;
}

CDIB* MakeDest(int w, int h, bool topDown)
{
    CDIB* d = MakePicture(w, h, 0, topDown);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixelAt(d, x, y, 200 + (x + 3 * y) % 50);
    return d;
}

std::string Differences(const CDIB* a, const CDIB* b)
{
    std::string out;
    for (int y = 0; y < a->GetHeight() && out.size() < 200; ++y)
        for (int x = 0; x < a->GetWidth(); ++x)
            if (PixelAt(a, x, y) != PixelAt(b, x, y))
                out += "(" + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(PixelAt(a, x, y))
                    + " not " + std::to_string(PixelAt(b, x, y)) + ") ";
    return out;
}

// Blits both sprites into fresh destinations the same way and says where the
// loader sprite's result differs from the owned one's.
std::string CompareBlit(CSprite* loaded, CSprite* owned, int x, int y, int w, int h, int sx, int sy, bool destTopDown,
                        int key = -1)
{
    CDIB* a = MakeDest(90, 20, destTopDown);
    CDIB* b = MakeDest(90, 20, destTopDown);
    loaded->LoadBits();
    // A few times over: the first draws go the keyed way, later ones the runs.
    for (int i = 0; i < 5; ++i)
        loaded->Blit(a, x, y, w, h, sx, sy, key);
    loaded->UnloadBits();
    owned->Blit(b, x, y, w, h, sx, sy, key);
    std::string d = Differences(a, b);
    delete a;
    delete b;
    return d;
}

TEST(LoaderSpriteBlit, MatchesTheOwnedSpriteForEveryClipAndRowOrder)
{
    struct Case {
        const char* what;
        int x, y, w, h, sx, sy;
    };
    // The sprite is 70 x 12 and the destination 90 x 20.
    const Case cases[] = {
        {"whole", 5, 3, 70, 12, 0, 0},
        {"cut at the right edge", 50, 2, 70, 12, 0, 0},
        {"cut at the bottom edge", 4, 12, 70, 12, 0, 0},
        {"left columns skipped", 0, 0, 40, 12, 9, 0},
        {"top rows skipped", 10, 0, 70, 8, 0, 4},
        {"cut on all sides", 1, 1, 50, 7, 3, 2},
        {"block larger than the sprite", 0, 0, 200, 200, 0, 0},
        {"one row", 2, 5, 70, 1, 0, 6},
        {"one column inside a run", 7, 0, 1, 12, 20, 0},
        {"negative x", -3, 0, 70, 12, 0, 0},
        {"negative y", 0, -2, 70, 12, 0, 0},
        {"x beyond the width", 90, 0, 70, 12, 0, 0},
    };
    for (int salt : {1, -1})
        for (bool srcTopDown : {true, false}) {
            CSprite* loaded = MakeLoaderSprite(70, 12, 0, salt, srcTopDown);
            CSprite* owned = MakeOwnedSprite(70, 12, salt, srcTopDown);
            for (bool destTopDown : {false, true})
                for (const Case& c : cases)
                    EXPECT_EQ(CompareBlit(loaded, owned, c.x, c.y, c.w, c.h, c.sx, c.sy, destTopDown), "")
                        << c.what << (salt < 0 ? ", chequerboard" : "") << (srcTopDown ? ", top-down" : ", bottom-up")
                        << " source, " << (destTopDown ? "top-down" : "bottom-up") << " destination";
            delete loaded;
            delete owned;
        }
}

TEST(LoaderSpriteBlit, FollowsChangesOfKeyBitsAndSize)
{
    CSprite* loaded = MakeLoaderSprite(70, 12, 1, 2);
    CSprite* owned = MakeOwnedSprite(70, 12, 2, false);
    ASSERT_EQ(CompareBlit(loaded, owned, 3, 2, 70, 12, 0, 0, false), "");

    // A value of the picture as the key, then back to 0, then a key given to
    // the blit itself.
    const int other = RunPixel(0, 3, 2);
    for (int key : {other, 0}) {
        loaded->SetKeyColour(key);
        owned->SetKeyColour(key);
        EXPECT_EQ(CompareBlit(loaded, owned, 3, 2, 70, 12, 0, 0, false), "") << "key " << key;
    }
    EXPECT_EQ(CompareBlit(loaded, owned, 3, 2, 70, 12, 0, 0, false, DIB_INDEX_FLAG | other), "")
        << "the blit's own key";

    // The loader hands out other bits for the same argument, at another
    // address (the old block is still there).
    std::vector<BYTE> old(Store::buffers[1].size());
    Store::buffers[1].swap(old);
    loaded->LoadBits();
    FillRuns(loaded, 70, 12, 7);
    loaded->UnloadBits();
    FillRuns(owned, 70, 12, 7);
    EXPECT_EQ(CompareBlit(loaded, owned, 3, 2, 70, 12, 0, 0, false), "") << "other bits";

    // The same bits bound at another size: other rows, other runs.
    ASSERT_TRUE(loaded->BindLoaderNoPalette(36, 20, 1, &Store::Load));
    CSprite* narrow = MakePicture<CSprite>(36, 20, 0, true);
    narrow->SetKeyColour(0);
    loaded->LoadBits();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 36; ++x)
            SetPixelAt(narrow, x, y, PixelAt(loaded, x, y));
    loaded->UnloadBits();
    EXPECT_EQ(CompareBlit(loaded, narrow, 3, 0, 36, 20, 0, 0, false), "") << "bound at another size";
    delete narrow;
    delete loaded;
    delete owned;
}

TEST(LoaderSpriteBlit, EachPhaseOrArgumentDrawsItsOwnPicture)
{
    // Ten pictures, each on its own loader argument, drawn in turn twice: as
    // the phases of one sprite, and by one plain sprite moved from argument
    // to argument, which keeps runs for fewer pictures than that.
    int args[10];
    CSprite* owned[10];
    for (int i = 0; i < 10; ++i) {
        args[i] = 3 + i;
        delete MakeLoaderSprite(70, 12, args[i], 10 + i);
        owned[i] = MakeOwnedSprite(70, 12, 10 + i);
    }
    CPhasedSprite2 phased;
    ASSERT_TRUE(phased.BindPictures(70, 12, 10, args, &Store::Load));
    phased.SetKeyColour(0);
    CSprite plain;
    ASSERT_TRUE(plain.BindLoaderNoPalette(70, 12, args[0], &Store::Load));
    plain.SetKeyColour(0);
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 10; ++i) {
            phased.SetPhase(i);
            EXPECT_EQ(CompareBlit(&phased, owned[i], 2, 1, 70, 12, 0, 0, round == 1), "")
                << "phase " << i << ", round " << round;
            plain.SetLoaderArg(args[i]);
            EXPECT_EQ(CompareBlit(&plain, owned[i], 2, 1, 70, 12, 0, 0, round == 0), "")
                << "argument " << args[i] << ", round " << round;
        }
    for (CSprite* s : owned)
        delete s;
}

TEST(LoaderSpriteBlit, PicturesReloadedIntoOneBlock)
{
    // A cache that loads whichever picture is asked for into the same block:
    // one address, another picture for each argument.
    static BYTE block[72 * 12];
    struct OneBlock {
        static void* Load(int arg)
        {
            std::memcpy(block, Store::buffers[arg].data(), sizeof block);
            return block;
        }
    };
    int args[2] = {13, 14};
    CSprite* owned[2];
    for (int i = 0; i < 2; ++i) {
        delete MakeLoaderSprite(70, 12, args[i], 20 + i);
        owned[i] = MakeOwnedSprite(70, 12, 20 + i);
    }
    CPhasedSprite2 phased;
    ASSERT_TRUE(phased.BindPictures(70, 12, 2, args, &OneBlock::Load));
    phased.SetKeyColour(0);
    for (int i : {0, 1, 0, 1}) {
        phased.SetPhase(i);
        EXPECT_EQ(CompareBlit(&phased, owned[i], 2, 1, 70, 12, 0, 0, false), "") << "phase " << i;
    }
    for (CSprite* s : owned)
        delete s;
}

TEST(LoaderSpriteBlit, FramesOfALoaderSheet)
{
    // A 2 x 3 sheet of 30 x 8 frames: a frame's runs are cut to its columns.
    CPhasedSprite* loaded = MakeLoaderSprite<CPhasedSprite>(90, 16, 2, 4);
    CPhasedSprite* owned = MakeOwnedSprite<CPhasedSprite>(90, 16, 4);
    for (CPhasedSprite* s : {loaded, owned}) {
        ASSERT_TRUE(s->SetRows(2));
        ASSERT_TRUE(s->SetColumns(3));
    }
    for (int phase = 0; phase < 6; ++phase) {
        loaded->SetPhase(phase);
        owned->SetPhase(phase);
        EXPECT_EQ(CompareBlit(loaded, owned, 1, 1, 30, 8, 0, 0, false), "") << "phase " << phase;
        EXPECT_EQ(CompareBlit(loaded, owned, 70, 15, 30, 8, 4, 1, true), "") << "phase " << phase << ", cut";
    }
    delete loaded;
    delete owned;
}

TEST(LoaderSpriteBlit, IntoItsOwnBitsRowsGoBottomFirst)
{
    // A picture over the loader's own memory, a row down: the rows are copied
    // bottom first, so each is read before it is overwritten.
    const int w = 20, h = 6;
    CSprite* loaded = MakeLoaderSprite(w, h, 15, 5);
    std::vector<BYTE> expected = Store::buffers[15];
    const int stride = CDIB::StrideOf(8, w);
    for (int row = h - 2; row >= 0; --row)
        for (int x = 0; x < w; ++x) {
            const BYTE v = expected[static_cast<size_t>(row) * stride + x];
            if (v != 0)
                expected[static_cast<size_t>(row + 1) * stride + x] = v;
        }
    CDIB alias;
    ASSERT_TRUE(alias.AttachRaw(w, h, Store::buffers[15].data(), 8));
    loaded->LoadBits();
    CDIB* scratch = MakeDest(90, 20, false);
    for (int i = 0; i < 5; ++i)  // past the first draws, which never learn
        loaded->Blit(scratch, 0, 0, w, h, 0, 0);
    delete scratch;
    loaded->Blit(&alias, 0, 1, w, h - 1, 0, 0);
    loaded->UnloadBits();
    EXPECT_EQ(Store::buffers[15], expected);
    delete loaded;
}

}  // namespace
