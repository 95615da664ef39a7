// The picture manager on picture sets written by the data kit.
#include "framework/GamePalette.h"
#include "runtime/DerivedPictures.h"
#include "runtime/GraphicManager.h"
#include "runtime/PackFile.h"
#include "tests/runtime/TempDir.h"
#include "tests/runtime/TestHeap.h"
#include "tests/support/RecordingSink.h"
#include "tools/kit/PictureSetKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using vkkit::Bytes;
using vkkit::PictureEntry;

// A manager of its own, started in a folder of its own.
class GraphicManagerTest : public ::testing::Test {
protected:
    TempDir dir;
    // Held by pointer so that TearDown can leave the folder before dir is destroyed.
    std::unique_ptr<ScopedCurrentDir> cd;
    CGraphicManager manager;
    CGraphicManager* previous = nullptr;

    void SetUp() override
    {
        cd.reset(new ScopedCurrentDir(dir.Root()));
        // The free functions such as FetchGraphic and GetGraphicSize work on the installed
        // manager, so each test reaches its own through them.
        previous = SetGraphicManager(&manager);
    }
    void TearDown() override
    {
        // The manager shuts down while it is still installed and the current folder is still the
        // test's own; only then are the previous manager, the heap limit and the folder put back.
        // A limit left in place would shrink the pool of later tests.
        manager.Shutdown();
        SetGraphicManager(previous);
        SetTestHeapLimit(0);
        cd.reset();
    }
    // One archive "Test.vrd" with ids 0.. of the given pictures.
    void WriteOwnSet(const std::vector<PictureEntry>& pictures)
    {
        ASSERT_TRUE(vkkit::WritePaletteFile("palette.vrd", vkkit::SamplePalette()));
        ASSERT_TRUE(vkkit::WritePictureArchive("Test.vrd", pictures));
        // The row with a null file ends the table. The rows are static because Init runs after
        // this helper has returned. The range up to 99 is wider than the sets used, so an id such
        // as 50 belongs to the archive but has no entry.
        static const CGraphicManager::ArchiveRow table[] = {{"Test.vrd", 0, 99}, {nullptr, 0, 0}};
        manager.SetArchiveTable(table);
    }
    // A pool of exactly 2 MB.
    void SmallestPool() { SetTestHeapLimit(CGraphicManager::kPoolMin); }
    // Ids in cache order, most recently used first; the slot numbers passed to Offset follow the
    // same order.
    std::vector<int> Order() const
    {
        std::vector<int> ids;
        for (int i = 0; i < manager.GetCacheCount(); ++i)
            ids.push_back(manager.GetCacheEntry(i).id);
        return ids;
    }
    // Distance of a cached picture from the start of the pool, which shows where it lies
    // regardless of its place in the cache order.
    size_t Offset(int slot) { return size_t(manager.GetCacheEntry(slot).data - manager.GetPoolStart()); }
};

PictureEntry Pic(int id, uint32_t w, uint32_t h) { return vkkit::SamplePicture(id, w, h); }

TEST_F(GraphicManagerTest, StartsOnTheSamplePictureSetAndKnowsEveryId)
{
    ASSERT_TRUE(vkkit::WriteSamplePictureSet(dir.Root().string()));
    ASSERT_TRUE(manager.Init());
    EXPECT_TRUE(IsGraphicManagerReady());
    EXPECT_FALSE(manager.HasFailed());
    EXPECT_EQ(manager.GetPoolSize(), CGraphicManager::kPoolMax) << "6 MB when the machine allows";
    ASSERT_NE(GetGraphicPalette(), nullptr);
    EXPECT_EQ(GetGraphicPalette()->GetEntryCount(), 256);
    for (int id = 0; id <= 3333; ++id) {
        SIZE s = GetGraphicSize(id);
        vkkit::PictureSize expected = vkkit::SampleGraphicSize(id);
        ASSERT_TRUE(s.cx == LONG(expected.width) && s.cy == LONG(expected.height))
            << "graphic " << id << ": got " << s.cx << " x " << s.cy;
    }
    // The nearest ids on either side of the valid range 0 to 3333, and one far beyond it.
    for (int id : {-1, 3334, 100000}) {
        EXPECT_FALSE(IsValidGraphicId(id));
        SIZE s = GetGraphicSize(id);
        EXPECT_TRUE(s.cx == 0 && s.cy == 0) << "graphic " << id;
        // Filled with ones beforehand, so the zeros prove that a failed call clears the rectangle
        // instead of leaving it alone.
        RECT r{1, 1, 1, 1};
        EXPECT_FALSE(GetGraphicRect(id, &r));
        EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0);
        EXPECT_EQ(GetGraphicBits(id), nullptr);
    }
    RECT r;
    EXPECT_TRUE(GetGraphicRect(1116, &r));
    EXPECT_TRUE(r.right == 96 && r.bottom == 120);
    // A face's bits are the archive's bytes.
    const uint8_t* bits = static_cast<const uint8_t*>(GetGraphicBits(1500));
    ASSERT_NE(bits, nullptr);
    PictureEntry expected = vkkit::SampleFacePicture(1500);
    EXPECT_EQ(std::memcmp(bits, expected.pixels.data(), expected.pixels.size()), 0);
}

TEST_F(GraphicManagerTest, StartUpFailures)
{
    RecordingSink sink;
    ScopedSink scoped(sink);
    ASSERT_TRUE(vkkit::WriteSamplePictureSet(dir.Root().string(), {4, 4}));

    // One file at a time is renamed away and put back, and Init is called again on the same
    // manager. The successful call at the end therefore also shows that earlier failures do not
    // prevent a later start.
    std::filesystem::rename("MsgCG.vrd", "MsgCG.off");
    EXPECT_FALSE(manager.Init()) << "an archive that does not open";
    EXPECT_FALSE(manager.IsReady());
    EXPECT_TRUE(manager.HasFailed());
    std::filesystem::rename("MsgCG.off", "MsgCG.vrd");

    std::filesystem::rename("palette.vrd", "palette.off");
    EXPECT_FALSE(manager.Init()) << "no palette";
    EXPECT_EQ(manager.GetPalette(), nullptr);
    std::filesystem::rename("palette.off", "palette.vrd");
    // Missing files are reported through the return value and HasFailed alone; only the failed
    // pool allocation below sends a message.
    EXPECT_TRUE(sink.messages.empty());

    // One byte short of the smallest pool, so every size that is tried fails. The number in the
    // message is that minimum, 2 * 1024 * 1024 = 2097152.
    SetTestHeapLimit(CGraphicManager::kPoolMin - 1);
    EXPECT_FALSE(manager.Init()) << "no pool of 2 MB";
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "CGraphicManager確保[2097152]Byte記憶體失敗。");
    EXPECT_EQ(sink.messages[0].type, 0u);
    EXPECT_FALSE(manager.IsReady());

    SetTestHeapLimit(3000000);
    EXPECT_TRUE(manager.Init());
    // From 6291456 bytes, 200 steps of 16384 give 3014656, still above the limit of 3000000; step
    // 201 gives 2998272, which fits.
    EXPECT_EQ(manager.GetPoolSize(), CGraphicManager::kPoolMax - 201 * CGraphicManager::kPoolStep)
        << "the first size down in 16 KB steps that can be had";
    EXPECT_TRUE(manager.HasFailed() == false);
}

TEST_F(GraphicManagerTest, HitsMoveToTheFront)
{
    WriteOwnSet({Pic(0, 8, 8), Pic(1, 8, 8), Pic(2, 8, 8)});
    ASSERT_TRUE(manager.Init());
    ASSERT_TRUE(FetchGraphic(0));
    // The address and the free byte count are kept to show that the second fetch reuses the cached
    // picture and takes no more of the pool.
    void* first = manager.GetCacheEntry(0).data;
    uint32_t freeAfter = manager.GetFreeBytes();
    ASSERT_TRUE(FetchGraphic(0));
    EXPECT_EQ(manager.GetCacheCount(), 1) << "loaded once";
    EXPECT_EQ(manager.GetCacheEntry(0).data, first);
    EXPECT_EQ(manager.GetFreeBytes(), freeAfter);
    FetchGraphic(1);
    FetchGraphic(2);
    FetchGraphic(0);
    EXPECT_EQ(Order(), (std::vector<int>{0, 2, 1})) << "A, B, C, then A";
    // Each 8 x 8 picture takes 64 bytes, so 192 are in use. Moving an entry to the front changes
    // the order only, not the space.
    EXPECT_EQ(manager.GetFreeBytes(), manager.GetPoolSize() - 3 * 64);
    FlushGraphicCache();
    EXPECT_EQ(manager.GetCacheCount(), 0);
    EXPECT_EQ(manager.GetFreeBytes(), manager.GetPoolSize());
}

TEST_F(GraphicManagerTest, LessThan32KbFreeEmptiesTheCacheFirst)
{
    // Two pictures leave exactly 0x8000 bytes of the 2 MB pool free.
    const uint32_t half = (CGraphicManager::kPoolMin - 0x8000) / 2;  // 1032192 = 1024 x 1008
    ASSERT_EQ(half, 1024u * 1008u);
    WriteOwnSet({Pic(0, 1024, 1008), Pic(1, 1024, 1008), Pic(2, 4, 4), Pic(3, 4, 4)});
    SmallestPool();
    ASSERT_TRUE(manager.Init());
    ASSERT_EQ(manager.GetPoolSize(), CGraphicManager::kPoolMin);
    ASSERT_TRUE(FetchGraphic(0));
    ASSERT_TRUE(FetchGraphic(1));
    ASSERT_EQ(manager.GetFreeBytes(), 0x8000u);
    // The free space is tested before loading, and 0x8000 itself still passes. This picture's 16
    // bytes bring it down to 32752, so the next fetch falls below the mark.
    ASSERT_TRUE(FetchGraphic(2));
    EXPECT_EQ(Order(), (std::vector<int>{2, 1, 0})) << "exactly 0x8000 free: nothing dropped";
    ASSERT_TRUE(FetchGraphic(3));
    EXPECT_EQ(Order(), (std::vector<int>{3})) << "below 0x8000: the whole cache goes first";
    // After the cache is emptied, filling starts again at the beginning of the pool.
    EXPECT_EQ(Offset(0), 0u);
}

TEST_F(GraphicManagerTest, EvictingFromTheMiddleMovesLaterPicturesDown)
{
    WriteOwnSet({Pic(0, 1000, 600), Pic(1, 1000, 600), Pic(2, 1000, 600), Pic(3, 1000, 400)});
    SmallestPool();
    ASSERT_TRUE(manager.Init());
    // Fetching 0 a second time makes 1 the least recently used, although 0 was loaded before it.
    // The victim then has a neighbour on both sides in the pool.
    for (int id : {0, 1, 2, 0})
        ASSERT_TRUE(FetchGraphic(id));
    ASSERT_EQ(Order(), (std::vector<int>{0, 2, 1}));
    ASSERT_EQ(Offset(2), 600000u) << "B lies in the middle of the pool";
    // Three pictures use 1800000 bytes and leave 297152: enough to pass the 0x8000 mark, too
    // little for the 400000 needed. Dropping one picture frees 600000, so a single eviction is
    // enough.
    ASSERT_TRUE(FetchGraphic(3));
    EXPECT_EQ(Order(), (std::vector<int>{3, 0, 2})) << "the least recently used (B) went";
    EXPECT_EQ(Offset(1), 0u) << "A stays";
    EXPECT_EQ(Offset(2), 600000u) << "C moved down over B";
    EXPECT_EQ(Offset(0), 1200000u) << "D follows at the start of the free space";
    EXPECT_EQ(manager.GetFreeBytes(), CGraphicManager::kPoolMin - 1600000u);
    // Closing the gap moves pixels and must correct the data pointer of each moved entry;
    // comparing through that pointer catches a mistake in either.
    for (int slot = 0; slot < 3; ++slot) {
        const CGraphicManager::CacheEntry& e = manager.GetCacheEntry(slot);
        PictureEntry expected = Pic(e.id, uint32_t(e.width), uint32_t(e.height));
        EXPECT_EQ(std::memcmp(e.data, expected.pixels.data(), expected.pixels.size()), 0)
            << "pixels of graphic " << e.id << " after the move";
    }
}

TEST_F(GraphicManagerTest, MakingRoomEndsWhenOnlyTheNewestPictureIsLeft)
{
    // The newest picture alone leaves too little room: the cache must give way
    // instead of looping (entry 0 is never evicted one by one).
    WriteOwnSet({Pic(0, 1500, 1000), Pic(1, 1000, 1000), Pic(2, 2048, 1025)});
    SmallestPool();
    ASSERT_TRUE(manager.Init());
    ASSERT_TRUE(FetchGraphic(0));
    // The first picture takes 1500000 bytes and leaves 597152, less than the 1000000 wanted here.
    // It is the only entry, so there is no older one to evict and the whole cache has to go.
    ASSERT_TRUE(FetchGraphic(1));
    EXPECT_EQ(Order(), (std::vector<int>{1}));
    EXPECT_EQ(Offset(0), 0u);
    // 2048 * 1025 = 2099200 bytes, 2048 more than the pool. The refusal must come before any
    // eviction, or the cached picture would be lost for nothing.
    EXPECT_FALSE(FetchGraphic(2)) << "a picture larger than the whole pool is refused";
    EXPECT_EQ(Order(), (std::vector<int>{1})) << "and the cache is left alone";
}

TEST_F(GraphicManagerTest, DamagedEntriesAreRefused)
{
    std::vector<PictureEntry> pics = {Pic(0, 8, 8), Pic(1, 6, 3), Pic(2, 8, 8)};
    // An 8 x 8 picture needs 64 bytes, so 60 contradict its stated size.
    pics[2].pixels.resize(60);  // size disagrees with 8 x 8
    WriteOwnSet(pics);
    ASSERT_TRUE(manager.Init());
    ASSERT_TRUE(FetchGraphic(0));
    EXPECT_FALSE(FetchGraphic(2));
    EXPECT_EQ(GetGraphicBits(2), nullptr);
    EXPECT_EQ(Order(), (std::vector<int>{0})) << "the cache is untouched";
    EXPECT_EQ(GetGraphicSize(2).cx, 0) << "a damaged entry has no size either";
    EXPECT_EQ(CreateGraphicDIB(2), nullptr);
    EXPECT_EQ(CreateGraphicDIB(50), nullptr) << "an id with no entry";

    // A width that is no multiple of 4 reads back row by row.
    CDIB* p = CreateGraphicDIB(1);
    ASSERT_NE(p, nullptr);
    // Creating the picture does not bring in its bits; PixelAddress is used only after LoadBits
    // has succeeded.
    ASSERT_TRUE(p->LoadBits());
    PictureEntry expected = Pic(1, 6, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(*p->PixelAddress(x, y), expected.pixels[size_t(y) * 6 + size_t(x)]) << x << "," << y;
    // Width 6 is padded to a stride of 8, so three rows take 24 bytes beside the 64 of picture 0.
    // The archive holds the rows unpadded, which is why the expected index uses y * 6.
    EXPECT_EQ(manager.GetFreeBytes(), manager.GetPoolSize() - 64 - 8 * 3) << "cached at the stride";
    p->UnloadBits();
    EXPECT_EQ(p->GetBits(), nullptr);
    p->Release();
}

TEST_F(GraphicManagerTest, RandomlyDamagedArchivesAreHandled)
{
    std::vector<PictureEntry> pics;
    for (int i = 0; i < 12; ++i)
        pics.push_back(Pic(i, 4 + 4 * uint32_t(i % 3), 5 + uint32_t(i)));
    Bytes good = vkkit::BuildPictureArchive(pics);
    ASSERT_TRUE(vkkit::WritePaletteFile("palette.vrd", vkkit::SamplePalette()));
    // The range ends at 15 while only 12 pictures exist, so ids 12 to 15 ask for entries that are
    // absent even from an undamaged archive.
    static const CGraphicManager::ArchiveRow table[] = {{"Test.vrd", 0, 15}, {nullptr, 0, 0}};
    manager.SetArchiveTable(table);
    // A fixed seed repeats the same damage on every run, so a failing round can be reproduced.
    std::mt19937 rng(99);
    for (int round = 0; round < 60; ++round) {
        Bytes b = good;
        // Six bytes are overwritten within at most the first 204 (4 + 16 * 12 + 8), which keeps
        // the damage near the start of the archive.
        for (int k = 0; k < 6; ++k)
            b[rng() % std::min<size_t>(b.size(), 4 + 16 * 12 + 8)] = uint8_t(rng());
        // About one round in three also cuts the file to a random shorter length, which may be 0.
        if (rng() % 3 == 0)
            b.resize(rng() % b.size());
        ASSERT_TRUE(vkkit::WriteFileBytes("Test.vrd", b));
        // Refusing a damaged archive is an acceptable outcome. If it is accepted, every id must
        // either be refused or give a picture whose last column has an address in each row; pixel
        // values are not compared.
        if (!manager.Init())
            continue;
        for (int id = 0; id <= 15; ++id) {
            if (CDIB* p = CreateGraphicDIB(id)) {
                if (p->LoadBits()) {
                    for (int y = 0; y < p->GetHeight(); ++y)
                        ASSERT_NE(p->PixelAddress(p->GetWidth() - 1, y), nullptr);
                }
                p->UnloadBits();
                p->Release();
            }
        }
        // Shut down before the next round writes Test.vrd again and starts the manager anew.
        manager.Shutdown();
    }
}

// ---- factories

TEST_F(GraphicManagerTest, Factories)
{
    WriteOwnSet({Pic(0, 8, 4), Pic(1, 12, 6), Pic(2, 8, 4), Pic(3, 4, 4)});
    ASSERT_TRUE(manager.Init());

    CDIB* dib = CreateGraphicDIB(1);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->GetRefCount(), 1) << "one reference for the taker";
    EXPECT_EQ(dib->GetWidth(), 12);
    EXPECT_EQ(dib->GetHeight(), 6);
    EXPECT_EQ(dib->GetLoaderArg(), 1);
    PALETTEENTRY e[256];
    GetGraphicPalette()->GetEntries(0, 256, e);
    EXPECT_EQ(dib->GetInfo()->bmiColors[200].rgbRed, e[200].peRed) << "colour table from the palette";
    ASSERT_TRUE(dib->LoadBits());
    // LoadBits hands out the cache's own memory instead of a copy, so the address equals that of
    // the newest entry.
    EXPECT_EQ(dib->GetBits(), manager.GetCacheEntry(0).data) << "bits come from the cache";
    dib->UnloadBits();
    EXPECT_EQ(dib->Release(), 0);

    CSprite* sprite = CreateGraphicSprite(0, false);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetKeyColour(), 0);
    sprite->Release();

    // The arguments are rows, then columns: the 12 x 6 picture gives 2 * 3 = 6 frames of 12 / 3 =
    // 4 by 6 / 2 = 3.
    CPhasedSprite* phased = CreatePhasedSprite(1, 2, 3);
    ASSERT_NE(phased, nullptr);
    EXPECT_EQ(phased->GetPhaseCount(), 6);
    EXPECT_EQ(phased->GetWidth(), 4) << "frame width";
    EXPECT_EQ(phased->GetHeight(), 3);
    phased->Release();

    // An id may occur more than once; the phases are counted by position, so this makes three.
    const int ids[] = {0, 2, 0};
    CPhasedSprite2* frames = CreatePhasedSprite2(ids, 3);
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->GetPhaseCount(), 3);
    EXPECT_EQ(frames->GetWidth(), 8);
    // Choosing a phase changes the loader argument to that phase's id, here ids[1] = 2.
    frames->SetPhase(1);
    EXPECT_EQ(frames->GetLoaderArg(), 2);
    frames->Release();
    EXPECT_EQ(CreatePhasedSprite2(ids, 0), nullptr);
    // Every phase is drawn at the first one's size: a phase of another size
    // (or none) would be read past its bits.
    const int mixed[] = {0, 2, 3};
    EXPECT_EQ(CreatePhasedSprite2(mixed, 3), nullptr) << "picture 3 is 4 x 4";
    const int missing[] = {0, 50};
    EXPECT_EQ(CreatePhasedSprite2(missing, 2), nullptr);

    CDIB* solid = CreateSolidDIB(6, 2, RGB(255, 0, 0));
    ASSERT_NE(solid, nullptr);
    BYTE red = NearestPaletteIndex(GetGraphicPalette(), 255, 0, 0);
    // Pixel (5, 1) is the last of the 6 x 2 picture, so the fill has to reach the end of the last
    // row.
    EXPECT_EQ(*solid->PixelAddress(5, 1), red);
    solid->Release();

    CSprite* half = CreateSolidSprite(4, 3, RGB(255, 255, 255));
    ASSERT_NE(half, nullptr);
    BYTE white = NearestPaletteIndex(GetGraphicPalette(), 255, 255, 255);
    // Colour falls where x + y is even. An index that is neither the colour nor 0 shows up as a
    // question mark and fails the comparison.
    std::string pattern;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            pattern += *half->PixelAddress(x, y) == white ? 'W' : *half->PixelAddress(x, y) == 0 ? '.' : '?';
    EXPECT_EQ(pattern, "W.W..W.WW.W.") << "a checkerboard of the colour on the transparent index";
    EXPECT_EQ(half->GetKeyColour(), 0);
    half->Release();

    CTileDIB* tiled = CreateTiledDIB(10, 5, 3);
    ASSERT_NE(tiled, nullptr);
    // The width of 10 is raised to 12, the next multiple of four.
    EXPECT_EQ(tiled->GetWidth(), 12);
    EXPECT_EQ(tiled->GetKeyColour(), 0);
    tiled->Release();
}

// ---- the kit's picture set

TEST(PictureSetKit, ArchivesCoverEveryIdOnce)
{
    // The kit has its own archive table for writing the sample files. It must match the game's row
    // by row, or the manager would look for pictures in the wrong archive.
    const auto& kit = vkkit::GraphicArchiveTable();
    const CGraphicManager::ArchiveRow* game = CGraphicManager::DefaultArchiveTable();
    // Holds the row that owns each id, with -1 for none. Finding an id already owned reveals
    // overlapping ranges, and the last loop finds gaps.
    std::vector<int> owner(3334, -1);
    size_t rows = 0;
    for (; game[rows].file; ++rows) {
        // Must stop the test here, because the next lines index the kit's table with the same row.
        ASSERT_LT(rows, kit.size());
        EXPECT_STREQ(game[rows].file, kit[rows].file);
        EXPECT_EQ(game[rows].first, kit[rows].first);
        EXPECT_EQ(game[rows].last, kit[rows].last);
        for (int id = game[rows].first; id <= game[rows].last; ++id) {
            ASSERT_EQ(owner[size_t(id)], -1) << "graphic " << id << " in two archives";
            owner[size_t(id)] = int(rows);
        }
    }
    EXPECT_EQ(rows, 25u);
    EXPECT_EQ(kit.size(), 25u);
    for (int id = 0; id <= 3333; ++id)
        EXPECT_NE(owner[size_t(id)], -1) << "graphic " << id << " in no archive";
}

}  // namespace
