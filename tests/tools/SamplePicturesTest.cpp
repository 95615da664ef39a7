// The sample set's pictures as the game's picture manager reads them: every
// graphic id of the archive table resolves, and the main map's pictures can
// be cut into the frames that the map tables and the main view ask for, each
// frame as wide as a cell.
#include "map/MapTables.h"
#include "runtime/GraphicManager.h"
#include "tests/tools/SampleSet.h"
#include "tools/kit/KitGlyphs.h"
#include "tools/kit/SampleWindowPictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class SamplePictures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ScopedCurrentDir here(SampleSetFolder().Root());
        s_manager = new CGraphicManager;
        s_ready = s_manager->Init();
    }
    static void TearDownTestSuite()
    {
        s_manager->Shutdown();
        delete s_manager;
        s_manager = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(SampleSetErrors().empty()) << SampleSetErrors().front();
        ASSERT_TRUE(s_ready);
    }
    static SIZE Size(int id)
    {
        if (!s_manager->Fetch(id))
            return {0, 0};
        return s_manager->GetSize(id);
    }
    static CGraphicManager* s_manager;
    static bool s_ready;
};
CGraphicManager* SamplePictures::s_manager = nullptr;
bool SamplePictures::s_ready = false;

// A button or title shows its whole caption: the kit has each character's
// glyph at both sizes a caption may be drawn in.
TEST(SampleCaptions, EveryCharacterHasItsGlyphs)
{
    for (const char* caption : vkkit::SampleWindowCaptions()) {
        const size_t bytes = std::strlen(caption);
        for (size_t i = 0; i < bytes; ++i) {
            uint16_t code = uint8_t(caption[i]);
            if (code >= 0x80 && i + 1 < bytes)
                code = uint16_t(code << 8 | uint8_t(caption[++i]));
            for (int size : {12, 16})
                EXPECT_NE(nullptr, vkkit::FindKitGlyph(code, size))
                    << "character " << std::hex << code << std::dec << " of a caption, size " << size;
        }
    }
}

TEST_F(SamplePictures, EveryGraphicIdResolves)
{
    int last = -1;
    for (const CGraphicManager::ArchiveRow* row = CGraphicManager::DefaultArchiveTable(); row->file; ++row)
        last = row->last > last ? row->last : last;
    ASSERT_GT(last, 3000);
    for (int id = 0; id <= last; ++id) {
        const SIZE s = Size(id);
        ASSERT_TRUE(s.cx > 0 && s.cy > 0) << "graphic " << id;
    }
}

// A picture cut into rows x columns frames: whole frames, each a cell wide
// (or the width given) and at least a cell high.
void ExpectFrames(const char* what, int id, SIZE s, int rows, int columns, int frameWidth = 64)
{
    ASSERT_TRUE(rows > 0 && columns > 0) << what << " " << id;
    EXPECT_EQ(columns * frameWidth, s.cx) << what << " " << id << " is " << s.cx << " wide";
    EXPECT_EQ(0, s.cy % rows) << what << " " << id << " is " << s.cy << " high";
    EXPECT_GE(s.cy / rows, frameWidth / 2) << what << " " << id;
}

TEST_F(SamplePictures, MapPicturesCutIntoCellFrames)
{
    for (int object = 0; object <= 134; ++object) {
        int picture = 0, rows = 0, columns = 0;
        ASSERT_EQ(1, GetKensetsuObjectInfo(object, picture, rows, columns)) << object;
        ExpectFrames("construction picture", picture, Size(picture), rows, columns);
    }
    for (int piece = 0; piece <= 12; ++piece) {
        const SRoadPieceRow* row = GetRoadPieceRow(piece);
        ASSERT_NE(nullptr, row) << piece;
        ExpectFrames("road picture", row->picture, Size(row->picture), row->rows, row->columns);
    }
    // What the main view draws on cells: {picture, rows, columns}.
    const struct {
        int id, rows, columns;
    } view[] = {{855, 1, 8}, {902, 1, 4}, {867, 1, 1}, {868, 1, 1}, {869, 1, 1}, {873, 1, 1}, {874, 1, 1},
                {875, 1, 1}, {858, 1, 1}, {871, 1, 1}, {872, 1, 1}, {877, 1, 1}, {878, 1, 1}, {880, 1, 1},
                {601, 1, 1}, {803, 1, 1}, {807, 1, 1}};
    for (const auto& v : view)
        ExpectFrames("main view picture", v.id, Size(v.id), v.rows, v.columns);
    for (int code = 1; code <= 15; ++code) {
        ExpectFrames("border overlay", 839 + code, Size(839 + code), 1, 1);
        ExpectFrames("snow overlay", 886 + code, Size(886 + code), 1, 3);
    }
    const SIZE focus = Size(884);
    EXPECT_EQ(0, focus.cx % 3) << "the focus mark has three frames";
}

} // namespace

// The personnel dialogs' pictures come at the sizes their layouts place them.
TEST_F(SamplePictures, PersonnelDialogPicturesAtRealSize)
{
    struct Case {
        int id;
        long width, height;
    };
    const Case cases[] = {
        {530, 524, 260}, {592, 608, 440}, {593, 624, 548}, {597, 200, 236},  // backgrounds
        {151, 192, 24},  {326, 96, 24},   {287, 288, 24},                    // buttons of four frames
        {429, 96, 24},   {442, 96, 24},                                      // skill icons of two phases
    };
    for (const Case& c : cases) {
        const SIZE s = Size(c.id);
        EXPECT_EQ(c.width, s.cx) << "graphic " << c.id;
        EXPECT_EQ(c.height, s.cy) << "graphic " << c.id;
    }
}
