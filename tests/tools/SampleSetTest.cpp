// The sample data set as a whole: the same bytes on every run, a dump for
// every file, and the movies and sound effects the game opens by name.
#include "runtime/SoundManager.h"
#include "tests/tools/SampleSet.h"
#include "tools/kit/ArchiveKit.h"
#include "tools/kit/Avi.h"
#include "tools/kit/KitCommand.h"
#include "tools/kit/Wav.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, std::vector<uint8_t>> FilesUnder(const std::filesystem::path& root)
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file())
            continue;
        vkkit::ReadFileBytes(e.path().string(), files[std::filesystem::relative(e.path(), root).generic_string()]);
    }
    return files;
}

class SampleSet : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SampleSetErrors().empty()) << SampleSetErrors().front(); }
};

TEST_F(SampleSet, TwoRunsWriteTheSameFiles)
{
    TempDir again;
    std::vector<std::string> errors;
    ASSERT_TRUE(kit::WriteSampleSet(again.Root().string(), errors)) << errors.front();
    const auto first = FilesUnder(SampleSetFolder().Root()), second = FilesUnder(again.Root());
    ASSERT_EQ(first.size(), second.size());
    for (const auto& f : first) {
        const auto other = second.find(f.first);
        ASSERT_TRUE(other != second.end()) << f.first;
        EXPECT_TRUE(f.second == other->second) << f.first << " differs";
    }
}

// `vkdata dump` knows every file the set holds.
TEST_F(SampleSet, EveryFileHasADump)
{
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(nullptr, sink);
    for (const auto& f : FilesUnder(SampleSetFolder().Root())) {
        bool dumped = false;
        for (const kit::Dumper& d : kit::Dumpers())
            if (!dumped && d.dump(SampleSetFolder().Path(f.first), f.second, sink))
                dumped = true;
        EXPECT_TRUE(dumped) << f.first;
    }
    std::fclose(sink);
}

// The two movies in the folder the game looks in first, small and playable;
// every sound effect the game starts, as a wave the sound library takes.
TEST_F(SampleSet, MoviesAndSoundEffectsAreThere)
{
    for (const char* name : {"Movie/opening.avi", "Movie/ending.avi"}) {
        const std::vector<uint8_t> bytes = SampleSetFile(name);
        kit::AviSummary movie;
        std::string error;
        ASSERT_TRUE(kit::ParseAvi(bytes, movie, error)) << name << ": " << error;
        EXPECT_GT(movie.frames, 1) << name;
        EXPECT_EQ(movie.frames, movie.indexEntries) << name;
        EXPECT_LT(bytes.size(), 2u << 20) << name;
    }
    for (int i = 0; i < kSoundEffectCount; ++i) {
        const std::vector<uint8_t> bytes = SampleSetFile(SoundEffectFileName(i));
        vkkit::WavInfo wave;
        std::string error;
        ASSERT_TRUE(vkkit::ReadWavInfo(bytes, wave, error)) << SoundEffectFileName(i) << ": " << error;
        EXPECT_EQ(1, wave.format.tag) << SoundEffectFileName(i);
        EXPECT_GT(wave.dataSize, 0u) << SoundEffectFileName(i);
    }
}

} // namespace
