// The picture tools' work on real files: tiling refuses what would never end
// or cannot be read, the flag recolouring writes only inside the chosen
// folder, turns the two key indexes into the colour's entry, refuses a
// picture that is not 8 bits, and never replaces a file unasked.
#include "devtools/DevPictureTools.h"
#include "framework/DIB.h"
#include "runtime/DerivedPictures.h"
#include "tests/runtime/TempDir.h"
#include "tests/support/RecordingSink.h"
#include "tools/kit/Bmp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Runs the picture tools on small BMP files that WriteSource puts into a temporary folder, then
// judges them by three things: the pixels read back, the files found on disk and the messages the
// sink recorded. A test loads a source, passes it to a tool function and compares single pixels
// through Pixel. Answers for the overwrite question have to be pushed into the sink before the
// call that asks, 6 for Yes and 7 for No. The sink is declared before the ScopedSink that refers
// to it, so it is built first and destroyed last.
class DevPictureTools : public ::testing::Test {
protected:
    // An 8-bit picture whose pixel (x, y) is x + 10 * y, with index 239 at
    // (1, 0) and index 1 at (2, 1).
    std::string WriteSource(const std::string& path, int w, int h, int bits = 8)
    {
        vkkit::Image image = vkkit::MakeImage(w, h, vkkit::SampleColourTable());
        // In a 4 by 3 picture the values run from 0 to 23, since pixel (3, 2) holds 3 + 10 * 2 =
        // 23. A pixel therefore tells where it came from, and the plain pattern never reaches 239.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.pixels[size_t(y * image.RowBytes() + x)] = uint8_t(x + 10 * y);
        // The second key lies at column 2 of row 1, so a picture narrower than 3 or lower than 2
        // is left without either key instead of being written past its end.
        if (w > 2 && h > 1) {
            image.pixels[1] = 239;
            image.pixels[size_t(image.RowBytes() + 2)] = 1;
        }
        // The rows are filled without padding, which fits a BMP only when w * 3 is a multiple of
        // 4; the width 4 used below gives rows of 12 bytes. The keys set above are dropped with
        // the old pixels.
        if (bits == 24) {
            image.bitsPerPixel = 24;
            image.colours.clear();
            image.pixels.assign(size_t(w * h * 3), 7);
        }
        EXPECT_TRUE(vkkit::WriteBmp(path, image));
        return path;
    }
    static int Pixel(const CDIB& p, int x, int y) { return *p.PixelAddress(x, y); }

    TempDir dir;
    RecordingSink sink;
    ScopedSink scoped{sink};
};

TEST_F(DevPictureTools, TilingCoversTheRectangleWithCopiesCutAtTheEdges)
{
    CDIB source;
    ASSERT_EQ(1, LoadDevPicture(source, WriteSource(dir.Path("s.bmp"), 4, 4).c_str()));
    CTileDIB tiled;
    // A width of 10 becomes 12, so the loops below also check the two added columns. Pixel (9, 4),
    // for example, must equal source pixel (1, 0), the one that holds 239.
    ASSERT_EQ(1, TileDevPicture(source, 10, 5, tiled));
    EXPECT_EQ(12, tiled.GetWidth()) << "raised to a multiple of 4";
    EXPECT_EQ(5, tiled.GetHeight());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(Pixel(source, x % 4, y % 4), Pixel(tiled, x, y)) << x << "," << y;
    CTileDIB narrow;
    ASSERT_EQ(1, TileDevPicture(source, 1, 3, narrow));
    EXPECT_EQ(4, narrow.GetWidth());
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(DevPictureTools, TilingRefusesAnUnreadableOrEmptySourceAndAnEmptySize)
{
    CDIB missing;
    EXPECT_EQ(0, LoadDevPicture(missing, dir.Path("none.bmp").c_str()));
    {
        std::FILE* f = std::fopen(dir.Path("junk.bmp").c_str(), "wb");
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    CDIB junk;
    EXPECT_EQ(0, LoadDevPicture(junk, dir.Path("junk.bmp").c_str()));
    CDIB never;  // never loaded: no width, no height
    CTileDIB out;
    EXPECT_EQ(0, TileDevPicture(never, 10, 10, out));
    CDIB source;
    ASSERT_EQ(1, LoadDevPicture(source, WriteSource(dir.Path("s.bmp"), 4, 4).c_str()));
    EXPECT_EQ(0, TileDevPicture(source, 10, 0, out)) << "a height of 0 makes no picture";
    EXPECT_EQ(0, TileDevPicture(source, 2001, 4, out));
    // Two failed loads and three refused tilings make five messages, in the order of the calls.
    // The one about the width 2001 is only counted.
    ASSERT_EQ(5u, sink.messages.size());
    EXPECT_NE(std::string::npos, sink.messages[0].text.find(kDevPictureUnreadable));
    EXPECT_NE(std::string::npos, sink.messages[1].text.find(kDevPictureUnreadable));
    EXPECT_NE(std::string::npos, sink.messages[2].text.find(kDevPictureEmpty));
    EXPECT_NE(std::string::npos, sink.messages[3].text.find(kDevPictureBadSize));
}

TEST_F(DevPictureTools, RecolouringTurnsBothKeysIntoTheColourAndRefusesOtherDepths)
{
    CDIB source;
    ASSERT_EQ(1, LoadDevPicture(source, WriteSource(dir.Path("s.bmp"), 4, 3).c_str()));
    ASSERT_EQ(239, Pixel(source, 1, 0));
    ASSERT_EQ(1, Pixel(source, 2, 1));
    // Recolouring works in place, so it is given a copy; the untouched source then supplies the
    // values to compare with.
    CDIB copy;
    ASSERT_EQ(1, copy.CopyFrom(&source));
    ASSERT_EQ(1, RecolourDevPicture(copy, 7));
    // Colour 7 must give index 94, a value the pattern cannot hold by itself, as it ends at 23
    // here.
    EXPECT_EQ(94, Pixel(copy, 1, 0));
    EXPECT_EQ(94, Pixel(copy, 2, 1));
    EXPECT_EQ(Pixel(source, 3, 2), Pixel(copy, 3, 2)) << "every other index is kept";
    EXPECT_EQ(239, Pixel(source, 1, 0)) << "the source stays as it was";
    CDIB deep;
    ASSERT_EQ(1, LoadDevPicture(deep, WriteSource(dir.Path("d.bmp"), 4, 3, 24).c_str()));
    EXPECT_EQ(0, RecolourDevPicture(deep, 7));
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_NE(std::string::npos, sink.messages[0].text.find(kDevPictureNot8Bit));
}

TEST_F(DevPictureTools, FlagJobWritesOnlyInsideTheChosenFolderAndAsksBeforeReplacing)
{
    const std::string folder = dir.Path("flags");
    std::filesystem::create_directories(folder + "/Hata_fuk");
    WriteSource(folder + "/Hata_fuk.bmp", 4, 3);
    WriteSource(folder + "/Hata_gun.bmp", 4, 3);  // its folder is missing
    // The number is padded to two digits, and the separator follows the one already used in the
    // folder's path.
    EXPECT_EQ("/x/Hata_fuk/Hata_fuk07.bmp", std::string(DevFlagOutputPath("/x", "Hata_fuk", 7)));
    EXPECT_EQ("C:\\x\\Hata_fuk\\Hata_fuk64.bmp", std::string(DevFlagOutputPath("C:\\x", "Hata_fuk", 64)));

    // Just one of the flags has both its picture and its output folder, so the number of files
    // written equals one full set of colours.
    EXPECT_EQ(kDevFlagColours, RunDevFlagRecolour(folder.c_str()));
    size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Root()))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(size_t(2 + kDevFlagColours), files) << "nothing outside the chosen folder's own flags";
    CDIB written;
    ASSERT_EQ(1, written.LoadFile(DevFlagOutputPath(folder.c_str(), "Hata_fuk", 64)));
    EXPECT_EQ(DevFlagColourIndex(64), Pixel(written, 1, 0));
    // Eight unreadable flags and the failed save of the one without its folder, each said once.
    EXPECT_EQ(size_t(kDevFlagSources - 1), sink.messages.size());

    // Again: the outputs exist now, so the developer is asked; No writes nothing.
    const auto stamp = std::filesystem::last_write_time(std::string(DevFlagOutputPath(folder.c_str(), "Hata_fuk", 0)));
    // The first run's messages are cleared so that the count below covers the second run alone.
    // That run may say one thing, the question, although most of its sources are still missing.
    sink.messages.clear();
    sink.answers.push_back(7);  // No
    EXPECT_EQ(0, RunDevFlagRecolour(folder.c_str()));
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_NE(std::string::npos, sink.messages[0].text.find(kDevPictureOverwrite));
    EXPECT_EQ(stamp, std::filesystem::last_write_time(std::string(DevFlagOutputPath(folder.c_str(), "Hata_fuk", 0))));
}

TEST_F(DevPictureTools, SavingOverAnExistingFileAsksFirst)
{
    CDIB source;
    ASSERT_EQ(1, LoadDevPicture(source, WriteSource(dir.Path("s.bmp"), 4, 4).c_str()));
    const std::string out = dir.Path("Output.DIB");
    // The three saves build on each other: the first creates the file, the second is refused by
    // the No, and the third replaces it after the Yes. The two messages are the two questions.
    EXPECT_EQ(1, SaveDevPicture(source, out.c_str()));
    EXPECT_TRUE(sink.messages.empty()) << "a new file is written at once";
    sink.answers.push_back(7);
    EXPECT_EQ(0, SaveDevPicture(source, out.c_str()));
    sink.answers.push_back(6);
    EXPECT_EQ(1, SaveDevPicture(source, out.c_str()));
    EXPECT_EQ(2u, sink.messages.size());
}

}  // namespace
