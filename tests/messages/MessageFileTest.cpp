// Message files on disk: assembled, packed into the compressed archive,
// opened by name and run; and damaged files that must not crash.
#include "tests/messages/InterpreterFixture.h"
#include "tests/runtime/TempDir.h"

#include "tools/kit/ArchiveKit.h"

#include <chrono>
#include <cstring>
#include <random>

namespace {

const char kSource[] =
    "@0\n零[$]\n"
    "@7\n[if num0 > 2 {]多[} else {]少[}][call 2003][$]\n"
    "@2003\n[num0]人[$]\n"
    "@19999\n末[$]\n";

TEST(MessageFile, WrittenFileOpensByNameAndRuns)
{
    TempDir dir;
    CMessageAsmLimits limits;
    limits.maxBlock = 19;
    MessageBlocks blocks;
    std::string error;
    ASSERT_TRUE(AssembleMessages(kSource, limits, &blocks, &error)) << error;
    const std::string path = dir.Path("BFILEMSG.VRD");
    ASSERT_TRUE(WriteMessageFile(path.c_str(), blocks, &error)) << error;

    MessageBlocks back;
    ASSERT_TRUE(ReadMessageFile(path.c_str(), &back, &error)) << error;
    EXPECT_EQ(back, blocks);

    TestInterpreter t;
    t.SetFileName(path.c_str());
    ASSERT_EQ(t.Open(19, 3095, 32768), 1);
    t.numbers[0] = 5;
    EXPECT_STREQ(t.Execute(0), "零");
    EXPECT_STREQ(t.Execute(7), "多5人");
    EXPECT_STREQ(t.Execute(19999), "末");
}

// Random damage to the packed file: flipped bytes, a cut tail, a table entry
// changed. Opening may fail; running never crashes.
TEST(MessageFile, SurvivesDamagedArchives)
{
    TempDir dir;
    CMessageAsmLimits limits;
    limits.maxBlock = 19;
    MessageBlocks blocks;
    std::string error;
    ASSERT_TRUE(AssembleMessages(kSource, limits, &blocks, &error)) << error;
    const vkkit::Bytes clean = vkkit::BuildLzArchive(blocks);
    const std::string path = dir.Path("DAMAGED.VRD");

    std::mt19937 rng(777);  // cosmetic
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int opened = 0;
    int tried = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        vkkit::Bytes f = clean;
        switch (rng() % 3) {
        case 0:
            for (int i = 0; i < 4; ++i)
                f[rng() % f.size()] = static_cast<uint8_t>(rng());
            break;
        case 1:
            f.resize(rng() % f.size());
            break;
        default:
            // Unpacked size, offset or packed size of a table entry.
            f[276 + (rng() % 20) * 12 + rng() % 12] = static_cast<uint8_t>(rng());
            break;
        }
        ASSERT_TRUE(vkkit::WriteFileBytes(path, f));
        TestInterpreter t;
        t.SetFileName(path.c_str());
        ++tried;
        if (!t.Open(19, 3095, 32768))
            continue;
        ++opened;
        t.numbers[0] = static_cast<int32_t>(rng() % 5);
        for (uint32_t id : {0u, 7u, 2003u, 19999u, 5000u, 1u})
            ASSERT_LE(std::strlen(t.Execute(id)), 510u);
    }
    EXPECT_GT(tried, 20);
    EXPECT_GT(opened, 0);
}

}  // namespace
