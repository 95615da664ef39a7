// The data kit's wave files: the canonical header byte for byte, and the
// damaged variants that the wave-sound tests rely on being damaged just so.
#include "tools/kit/Wav.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vkkit;

namespace {

using Bytes = std::vector<uint8_t>;

TEST(WavKit, CanonicalHeader)
{
    // Eight bytes of sound make the file 52 bytes long, and the RIFF size leaves out its own first
    // 8, which gives the 44 in the header. The rate bytes 0x22, 0x56 are 22050 in little-endian
    // order, and 0x88, 0x58, 0x01 are 88200, that is 22050 times the 4-byte block.
    const Bytes pcm = MakeWavPattern(8, 1);
    const Bytes wav = MakeWav(WavFormat(), pcm);
    const Bytes header = {'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                          1, 0, 2, 0, 0x22, 0x56, 0, 0, 0x88, 0x58, 0x01, 0, 4, 0, 16, 0,
                          'd', 'a', 't', 'a', 8, 0, 0, 0};
    ASSERT_EQ(wav.size(), header.size() + pcm.size());
    EXPECT_EQ(Bytes(wav.begin(), wav.begin() + static_cast<long>(header.size())), header);
    EXPECT_EQ(Bytes(wav.begin() + static_cast<long>(header.size()), wav.end()), pcm);
    for (uint8_t b : MakeWavPattern(4096, 3))
        ASSERT_NE(b, 0) << "the pattern must hold no zero byte";
}

// Each variant departs from the canonical file in one respect, so the expected message can come
// from that fault alone.
TEST(WavKit, LayoutsGiveTheFaultsAsked)
{
    const Bytes pcm = MakeWavPattern(40, 2);
    WavLayout avi;
    avi.formType = "AVI ";
    WavLayout shortFmt;
    shortFmt.fmtSize = 14;
    WavLayout noData;
    noData.withData = false;
    WavLayout list;
    // The size says 3, but chunks are padded to an even length, so the reader must step over 8 + 3
    // + 1 = 12 bytes. Without the pad byte it would look for "data" one byte too early.
    list.chunkBeforeData = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    WavFormat floats;
    floats.tag = 3;
    const struct {
        const char* what;
        Bytes file;
        bool ok;
        std::string error;
    } cases[] = {
        {"canonical", MakeWav(WavFormat(), pcm), true, ""},
        {"odd chunk skipped", MakeWav(WavFormat(), pcm, list), true, ""},
        {"other form", MakeWav(WavFormat(), pcm, avi), false, "form type is 'AVI ', not 'WAVE'"},
        {"short fmt", MakeWav(WavFormat(), pcm, shortFmt), false, "\"fmt \" chunk is shorter than 16 bytes"},
        {"float tag", MakeWav(floats, pcm), false, "format tag 3 is not PCM"},
        {"no data", MakeWav(WavFormat(), pcm, noData), false, "no \"data\" chunk after \"fmt \""},
        {"empty data", MakeWav(WavFormat(), Bytes()), false, "the \"data\" chunk is empty"},
        {"not RIFF", Bytes(20, 'x'), false, "not a RIFF file"},
    };
    // The error text is compared for good files too, where it must stay empty.
    for (const auto& c : cases) {
        WavInfo info;
        std::string error;
        EXPECT_EQ(ReadWavInfo(c.file, info, error), c.ok) << c.what << ": " << error;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(WavKit, DumpNamesTheFormat)
{
    // The offset of 44 is 12 bytes of RIFF header, 24 of "fmt " chunk and 8 of "data" header. Only
    // these phrases are searched for, so the text around them may change.
    const std::string dump = DumpWav(MakeWav(WavFormat(), MakeWavPattern(400, 1)));
    EXPECT_NE(dump.find("tag 1, 2 channels, 22050 Hz, 16 bits, block 4, 88200 bytes/s"), std::string::npos) << dump;
    EXPECT_NE(dump.find("data: 400 bytes at offset 44"), std::string::npos) << dump;
    EXPECT_NE(dump.find("playable"), std::string::npos) << dump;
}

}  // namespace
