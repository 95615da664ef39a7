// The data kit's campaign files: written and read back through the scrambling,
// damage counted per block, and the dump that `vkdata dump` prints.
#include "tools/kit/CampaignKit.h"
#include "tools/kit/KitCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

// Writes a small scenario to bytes, reads it back and compares body, description and damage
// counts, then harms the same bytes twice: a flipped bit must still read but be counted, a missing
// byte must be refused. The steps share one buffer, so their order matters.
TEST(CampaignKit, WritesReadsAndCountsDamage)
{
    const kit::CampaignFile f = kit::SmallScenario(3);
    std::vector<uint8_t> bytes = kit::WriteCampaignFile(f);
    ASSERT_EQ(savefile::FileSize, bytes.size());
    EXPECT_NE(0, std::memcmp(bytes.data() + savefile::HeaderSize, f.body.data(), 64)) << "the body is scrambled";
    kit::CampaignFile back;
    std::string error;
    ASSERT_TRUE(kit::ReadCampaignFile(bytes, back, error)) << error;
    EXPECT_TRUE(back.body == f.body);
    EXPECT_EQ(f.description, back.description);
    for (int k = 0; k < savefile::BlockCount; ++k)
        EXPECT_EQ(0, kit::CountDamagedRecords(back, k)) << savefile::kBlocks[k].name;

    // The flip lands 90 * 7 + 40 = 670 bytes into the block, on the scrambled bytes; the length is
    // unchanged, so the read still succeeds and the damage shows in the count alone.
    bytes[savefile::HeaderSize + savefile::kBlocks[savefile::Shiro].bodyOffset + 90 * 7 + 40] ^= 1;
    ASSERT_TRUE(kit::ReadCampaignFile(bytes, back, error));
    EXPECT_EQ(1, kit::CountDamagedRecords(back, savefile::Shiro));
    // The flipped bit did not stop the read above, so this refusal comes from the length, now
    // FileSize - 1.
    bytes.pop_back();
    EXPECT_FALSE(kit::ReadCampaignFile(bytes, back, error));
}

TEST(CampaignKit, DumpNamesTheBlocksAndTheCampaign)
{
    const std::vector<uint8_t> bytes = kit::WriteCampaignFile(kit::SmallScenario(2));
    const kit::Dumper* dumper = nullptr;
    for (const kit::Dumper& d : kit::Dumpers())
        if (std::string(d.format) == "campaign file")
            dumper = &d;
    ASSERT_NE(nullptr, dumper);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(nullptr, out);
    ASSERT_TRUE(dumper->dump("SCEDA02.VRD", bytes, out));
    // The dump leaves the stream at its end; without this fgets would read nothing.
    std::rewind(out);
    std::string text;
    char line[512];
    // A line over 511 characters arrives in pieces, which the appending joins again.
    while (std::fgets(line, sizeof line, out))
        text += line;
    std::fclose(out);
    EXPECT_NE(std::string::npos, text.find("block  8 castles")) << text;
    EXPECT_NE(std::string::npos, text.find("scenario 2, 1560/5")) << text;
    EXPECT_NE(std::string::npos, text.find("turn order: 0 1")) << text;
    EXPECT_FALSE(dumper->dump("other", std::vector<uint8_t>(100, 0), stdout)) << "not its format";
}
