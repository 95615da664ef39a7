#pragma once
// Wave files: RIFF "WAVE" with a "fmt " chunk and a "data" chunk of PCM
// samples, as the wave-sound library plays them. The layout switches make the
// damaged files that tests feed it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vkkit {

struct WavFormat {
    uint16_t tag = 1;  // 1 = PCM
    uint16_t channels = 2;
    uint32_t samplesPerSec = 22050;
    uint16_t bitsPerSample = 16;

    uint16_t BlockAlign() const { return static_cast<uint16_t>(channels * ((bitsPerSample + 7) / 8)); }
    uint32_t AvgBytesPerSec() const { return samplesPerSec * BlockAlign(); }
};

struct WavLayout {
    std::string formType = "WAVE";  // four characters
    bool withFmt = true;
    uint32_t fmtSize = 16;          // below 16 the format is cut short; above, zero-padded
    bool withData = true;
    std::vector<uint8_t> chunkBeforeData;  // a whole chunk (e.g. "LIST") put between the two
};

// The bytes of a wave file holding `pcm` as its data.
std::vector<uint8_t> MakeWav(const WavFormat& format, const std::vector<uint8_t>& pcm,
                             const WavLayout& layout = WavLayout());

// `bytes` of sample data in which no byte is 0, so that silence the device
// adds around them can be told apart from them.
std::vector<uint8_t> MakeWavPattern(size_t bytes, uint32_t seed);

// Writes bytes to a file; false when it cannot be written whole.
bool WriteWavFile(const std::string& path, const std::vector<uint8_t>& bytes);

struct WavInfo {
    std::string formType;
    uint32_t fmtSize = 0;
    WavFormat format;
    uint16_t blockAlign = 0;      // as stored in the file
    uint32_t avgBytesPerSec = 0;  // as stored in the file
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
    std::vector<std::string> chunks;  // ids in file order
};

// Reads the chunk structure; false with `error` set when the library would
// refuse the file.
bool ReadWavInfo(const std::vector<uint8_t>& bytes, WavInfo& info, std::string& error);

// A readable description of a wave file, one line per item (`vkdata dump`).
std::string DumpWav(const std::vector<uint8_t>& bytes);

}  // namespace vkkit
