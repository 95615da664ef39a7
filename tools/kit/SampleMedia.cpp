// The sample set's movies and sound effects, small and generated: the opening
// and ending movies in the "Movie" folder, and the sound effects se001.wav to
// se058.wav beside the program.
#include "tools/kit/Avi.h"
#include "tools/kit/KitCommand.h"
#include "tools/kit/SampleMedia.h"
#include "tools/kit/Wav.h"

#include <cstdio>
#include <filesystem>

namespace vkkit {
namespace {

enum { kMovieWidth = 160, kMovieHeight = 120, kMovieFrames = 24, kMovieRate = 8 };

// A sun crossing a sky that brightens (opening) or darkens (ending) over a
// dark ridge of hills.
kit::AviMovie SunMovie(bool rising)
{
    kit::AviMovie m;
    m.width = kMovieWidth;
    m.height = kMovieHeight;
    m.framesPerSecond = kMovieRate;
    for (int f = 0; f < kMovieFrames; ++f) {
        const int t = rising ? f : kMovieFrames - 1 - f;  // 0 dark .. frames-1 bright
        const int sunX = 30 + f * 100 / kMovieFrames, sunY = 96 - t * 70 / kMovieFrames;
        std::vector<uint8_t> frame(m.FrameBytes());
        for (int y = 0; y < kMovieHeight; ++y) {
            // Rows are stored bottom-up.
            uint8_t* row = &frame[size_t(kMovieHeight - 1 - y) * size_t(m.Stride())];
            for (int x = 0; x < kMovieWidth; ++x) {
                int r = 20 + t * 6 + y, g = 10 + t * 5 + y / 2, b = 60 + t * 7;
                const int dx = x - sunX, dy = y - sunY;
                if (dx * dx + dy * dy < 144) {
                    r = 255;
                    g = 200 + t * 2;
                    b = 60;
                }
                if (y > 92 + (x * 7 % 23) / 4 - (x > 80 ? (x - 80) / 10 : 0)) {
                    r = 20;
                    g = 40 + t;
                    b = 20;
                }
                row[3 * x] = uint8_t(b > 255 ? 255 : b);
                row[3 * x + 1] = uint8_t(g > 255 ? 255 : g);
                row[3 * x + 2] = uint8_t(r > 255 ? 255 : r);
            }
        }
        m.frames.push_back(frame);
    }
    return m;
}

// Effect n: a falling triangle tone of its own pitch and length, 16-bit mono.
std::vector<uint8_t> EffectSamples(int n, const WavFormat& format)
{
    const uint32_t samples = format.samplesPerSec / 10 * uint32_t(1 + n % 4);
    const uint32_t period = 20 + uint32_t(n * 7 % 61);  // samples a wave
    std::vector<uint8_t> pcm;
    pcm.reserve(size_t(samples) * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        const uint32_t p = i % period;
        const int32_t wave = int32_t(p < period / 2 ? p : period - p) * 4 * 8000 / int32_t(period) - 8000;
        const int32_t v = wave * int32_t(samples - i) / int32_t(samples);
        pcm.push_back(uint8_t(v & 0xFF));
        pcm.push_back(uint8_t((v >> 8) & 0xFF));
    }
    return pcm;
}

bool WriteSampleMedia(const std::string& folder, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder) / "Movie", ec);
    for (const char* name : {"opening.avi", "ending.avi"}) {
        const std::string path = folder + "/Movie/" + name;
        if (!kit::WriteAviFile(SunMovie(name[0] == 'o'), path)) {
            error = "cannot write " + path;
            return false;
        }
    }
    for (int n = 1; n <= kSampleSoundEffects; ++n) {
        const std::string path = folder + "/" + SampleSoundEffectName(n);
        WavFormat format;
        format.channels = 1;
        if (!WriteWavFile(path, MakeWav(format, EffectSamples(n, format)))) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

} // namespace

std::string SampleSoundEffectName(int n)
{
    char name[16];
    std::snprintf(name, sizeof name, "se%03d.wav", n);
    return name;
}

VK_KIT_REGISTER((kit::SampleWriter{"movies and sounds", 0, &WriteSampleMedia}));

} // namespace vkkit
