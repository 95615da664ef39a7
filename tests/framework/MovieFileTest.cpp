// The data kit's test movie: what the movie control is given to play.
#include "tools/kit/Avi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(AviKit, WrittenMovieHasItsFramesAndIndex)
{
    kit::AviMovie m = kit::MakeAviPattern(30, 20, 7, 10);
    std::vector<uint8_t> bytes = kit::WriteAvi(m);
    kit::AviSummary s;
    std::string error;
    ASSERT_TRUE(kit::ParseAvi(bytes, s, error)) << error;
    EXPECT_EQ(s.width, 30);
    EXPECT_EQ(s.height, 20);
    EXPECT_EQ(s.frames, 7);
    EXPECT_EQ(s.indexEntries, 7);
    EXPECT_EQ(s.framesPerSecond, 10);
    // The index points at the frames: offsets count from the 'movi' tag.
    size_t movi = 0;
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], "movi", 4) == 0) {
            movi = i;
            break;
        }
    ASSERT_NE(movi, 0u);
    size_t idx1 = bytes.size() - 8 - 7 * 16;
    ASSERT_EQ(std::memcmp(&bytes[idx1], "idx1", 4), 0);
    uint32_t second;
    std::memcpy(&second, &bytes[idx1 + 8 + 16 + 8], 4);
    EXPECT_EQ(std::memcmp(&bytes[movi + second], "00db", 4), 0) << "index entry 1 at offset " << second;

    bytes.resize(bytes.size() - 40);
    EXPECT_FALSE(kit::ParseAvi(bytes, s, error)) << "a cut file is reported";
}

}  // namespace
