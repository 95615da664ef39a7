#pragma once
// A small uncompressed AVI file: one video stream of 24-bit DIB frames in
// `00db` chunks, with an `idx1` index, as the movie control plays.
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct AviMovie {
    int width = 0;
    int height = 0;
    int framesPerSecond = 10;
    // Each frame: bottom-up rows of blue, green, red, each row padded to 4 bytes.
    std::vector<std::vector<uint8_t>> frames;

    int Stride() const { return (width * 3 + 3) & ~3; }
    size_t FrameBytes() const { return static_cast<size_t>(Stride()) * height; }
};

// Frames of one solid colour each, stepping through red, green and blue.
AviMovie MakeAviPattern(int width, int height, int frames, int framesPerSecond);
std::vector<uint8_t> WriteAvi(const AviMovie& movie);
bool WriteAviFile(const AviMovie& movie, const std::string& path);

struct AviSummary {
    int width = 0;
    int height = 0;
    int frames = 0;
    int framesPerSecond = 0;
    int indexEntries = 0;
};
// Reads the headers, counts the frame chunks and the index; false when the
// file is not such a movie or a chunk runs past the end.
bool ParseAvi(const std::vector<uint8_t>& bytes, AviSummary& out, std::string& error);

}  // namespace kit
