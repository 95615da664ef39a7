// A busy 800 x 600 frame composed through the surface: loader sprites (round,
// ragged, chequered, frames of a sheet, shared with phases of their own),
// pictures with bits of their own, objects over every edge, hidden ones and
// five layers, drawn several times over so that the learnt runs take over.
// Every frame must be the one the plain rule gives (each object in list order,
// each pixel that is not the key over what lies below) and the one the game
// composed before the run copy was reworked.
#include "FrameworkFixtures.h"
#include "framework/PictureHost.h"
#include "framework/VOSurface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The loader bits of the frame's pictures, one buffer per argument.
struct BusyFrameBits {
    static std::vector<BYTE> buffers[8];
    static void* Load(int arg) { return arg >= 0 && arg < 8 && !buffers[arg].empty() ? buffers[arg].data() : nullptr; }
};
std::vector<BYTE> BusyFrameBits::buffers[8];

// Pixel (x, y) of picture kind `kind`: 0 is the key everywhere.
int BusyFramePixel(int kind, int x, int y, int w, int h)
{
    switch (kind) {
    case 0: {  // a disc
        const int dx = 2 * x - w + 1, dy = 2 * y - h + 1, r = w < h ? w : h;
        return dx * dx + dy * dy < r * r - 8 ? 1 + (x * 7 + y * 3) % 250 : 0;
    }
    case 1:  // ragged runs of every length, rows all key and rows with none
        if (y % 5 == 1)
            return 0;
        if (y % 5 == 3)
            return 1 + (x + y) % 250;
        {
            // Runs of every width the copy tells apart, alternately key and
            // not, shifted by the row.
            static const int lengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 64, 65};
            int at = (x + 7 * y) % 400, k = y % 17, opaque = y & 1;
            while (at >= lengths[k]) {
                at -= lengths[k];
                k = (k + 1) % 17;
                opaque ^= 1;
            }
            return opaque ? 1 + (x * 5 + y) % 250 : 0;
        }
    case 2:  // a chequerboard: too scattered for runs
        return (x + y) % 2 ? 0 : 1 + (x * 11 + y) % 250;
    default:  // frames of a sheet: a diamond per frame, shifted by the column
        return ((x % 24) * 3 + y) % 17 < 11 ? 1 + (x + y * 13) % 250 : 0;
    }
}

CSprite* BusyFrameLoaderSprite(CSprite* s, int kind, int arg, int w, int h, bool topDown)
{
    BusyFrameBits::buffers[arg].assign(static_cast<size_t>(CDIB::StrideOf(8, w)) * h, 0);
    s->BindLoaderNoPalette(w, h, arg, &BusyFrameBits::Load);
    s->SetTopDown(topDown);
    s->SetKeyColour(0);
    s->LoadBits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixelAt(s, x, y, BusyFramePixel(kind, x, y, w, h));
    s->UnloadBits();
    return s;
}

class BusyFrameSurface : public CVOSurface {
public:
    CVisualObjectList list;
    BusyFrameSurface() { SetClientSize(800, 600); }
    ~BusyFrameSurface() override { list.DeleteAll(TRUE); }
    CVisualObjectList* GetObjectList() override { return &list; }
};

uint32_t BusyFrameChecksum(const CDIB* p)
{
    uint32_t h = 2166136261u;
    for (int y = 0; y < p->GetHeight(); ++y)
        for (int x = 0; x < p->GetWidth(); ++x)
            h = (h ^ static_cast<uint32_t>(PixelAt(p, x, y))) * 16777619u;
    return h;
}

// The frame by the plain rule, pixel by pixel.
std::vector<int> BusyFrameByTheRule(BusyFrameSurface& s)
{
    CDIB* bg = s.GetBackground();
    std::vector<int> frame(800 * 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            frame[y * 800 + x] = PixelAt(bg, x, y);
    for (POSITION pos = s.list.GetHeadPosition(); pos;) {
        CVisualObject* o = static_cast<CVisualObject*>(s.list.GetNext(pos));
        CSprite* p = static_cast<CSprite*>(o->GetPicture());
        if (o->GetLayer() < 0)
            continue;
        if (o->GetPhase() != VO_NO_PHASE)
            p->SetPhase(o->GetPhase());
        p->LoadBits();
        for (int y = 0; y < p->GetHeight(); ++y)
            for (int x = 0; x < p->GetWidth(); ++x) {
                const int fx = o->GetX() + x, fy = o->GetY() + y, v = PixelAt(p, x, y);
                if (fx >= 0 && fy >= 0 && fx < 800 && fy < 600 && v != p->GetKeyColour())
                    frame[fy * 800 + fx] = v;
            }
        p->UnloadBits();
    }
    return frame;
}

std::string BusyFrameDifferences(const CDIB* got, const std::vector<int>& expected)
{
    std::string out;
    int count = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (PixelAt(got, x, y) != expected[y * 800 + x] && ++count <= 10)
                out += "(" + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(PixelAt(got, x, y))
                    + " not " + std::to_string(expected[y * 800 + x]) + ") ";
    return count ? std::to_string(count) + " pixels differ: " + out : out;
}

TEST(BusyFrame, ComposesTheSameFrameEveryTimeAsThePlainRuleAndAsBefore)
{
#if !VK_WIN32
    SetHostScreenSize(800, 600);
#endif
    BusyFrameSurface s;
    CDIB* pattern = MakePicture(800, 600, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            SetPixelAt(pattern, x, y, 1 + (x * 3 + y) % 200);
    ASSERT_TRUE(s.SetSolidBackground(pattern->GetInfo(), 800, 600, 0));
    pattern->Blit(s.GetBackground(), 0, 0, 800, 600, 0, 0);
    delete pattern;

    // Shared pictures: each object holds one reference.
    CSprite* disc = BusyFrameLoaderSprite(new CSprite, 0, 0, 48, 48, false);
    CSprite* ragged = BusyFrameLoaderSprite(new CSprite, 1, 1, 150, 33, true);
    CSprite* chequer = BusyFrameLoaderSprite(new CSprite, 2, 2, 20, 20, false);
    CPhasedSprite* sheet = static_cast<CPhasedSprite*>(BusyFrameLoaderSprite(new CPhasedSprite, 3, 3, 96, 40, false));
    ASSERT_TRUE(sheet->SetRows(2));
    ASSERT_TRUE(sheet->SetColumns(4));
    CSprite* owned = MakePicture<CSprite>(30, 18, 0);
    owned->SetKeyColour(0);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 30; ++x)
            SetPixelAt(owned, x, y, BusyFramePixel(0, x, y, 30, 18));
    CSprite* pictures[] = {disc, ragged, chequer, sheet, owned};
    for (int i = 0; i < 320; ++i) {
        CSprite* p = pictures[i % 7 < 3 ? 0 : i % 7 - 2];
        p->Retain();
        CVisualObject* o = new CVisualObject;
        o->SetPicture(p);
        if (p == sheet)
            o->SetPhase(i % 8);
        // Spread over the frame and past each of its edges.
        o->MoveTo((i * 97) % 880 - 50, (i * 61) % 680 - 45);
        o->SetLayer(i % 37 == 5 ? -1 : i % 5);
        s.list.Insert(o);
    }

    // The first draws of a loader picture go the keyed way, later ones copy
    // its runs; a region redraws only its part.
    const std::vector<int> expected = BusyFrameByTheRule(s);
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(s.RenderRegion(nullptr));
        EXPECT_EQ(BusyFrameDifferences(s.GetBackBuffer(), expected), "") << "round " << round;
        EXPECT_EQ(BusyFrameChecksum(s.GetBackBuffer()), 2724110750u) << "round " << round;
    }
    s.GetBackground()->Fill(DIB_INDEX_FLAG | 7);
    RECT part = MakeRect(130, 95, 517, 402);
    ASSERT_TRUE(s.RenderRegion(&part));
    std::vector<int> mixed = expected;
    {
        std::vector<int> again = BusyFrameByTheRule(s);
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                mixed[y * 800 + x] = again[y * 800 + x];
    }
    EXPECT_EQ(BusyFrameDifferences(s.GetBackBuffer(), mixed), "") << "a region";
    EXPECT_EQ(BusyFrameChecksum(s.GetBackBuffer()), 2433378518u) << "a region";
}

}  // namespace
