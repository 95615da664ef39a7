// Where the movies are looked for, with real files under Windows paths: the
// Movie folder beside the working folder first, then the working folder.
#include "shell/ShellRules.h"

#include "tests/runtime/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(MovieSearch, TheMovieFolderFirstThenTheWorkingFolder)
{
    TempDir dir;
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(dir.Root());
    std::filesystem::create_directory("Movie");
    std::ofstream("Movie\\opening.avi") << "RIFF";
    std::ofstream("opening.avi") << "RIFF";

    EXPECT_EQ("Movie\\opening.avi", FindMovieFile("opening.avi", 0, CanOpenForReading));
    std::filesystem::remove("Movie\\opening.avi");
    EXPECT_EQ("opening.avi", FindMovieFile("opening.avi", 'Q', CanOpenForReading));
    std::filesystem::remove("opening.avi");
    EXPECT_EQ("", FindMovieFile("opening.avi", 'Q', CanOpenForReading)) << "no disc in Q: either";
    EXPECT_EQ("", FindMovieFile("ending.avi", 0, CanOpenForReading));

    std::filesystem::current_path(saved);
}

}  // namespace
