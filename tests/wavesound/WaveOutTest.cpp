// The wave-sound library played on a real wave-out device.
//
// The runner gives Wine an ALSA file device: what the device plays lands in
// wave-out.raw of the folder the test starts in, the file starting anew with
// every device opened. The device adds silence around the sound, so the
// samples are a pattern without zero bytes and the capture is compared with
// its zero bytes taken out.
//
// The WaveNoDevice suite runs in a process of its own in which the runner's
// sound configuration has no device (VESK5_SOUND=none).
#include "tools/kit/Wav.h"
#include "wavesound/droasnd.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>
#include <psapi.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace vkkit;
using Bytes = std::vector<uint8_t>;

const WavFormat kFormat;  // 16-bit stereo PCM at 22050 Hz: 88200 bytes a second

// Whole sample frames: the device drops a partial one at the end.
Bytes Pcm(DWORD ms, uint32_t seed)
{
    const size_t frames = static_cast<size_t>(kFormat.samplesPerSec) * ms / 1000;
    return MakeWavPattern(frames * kFormat.BlockAlign(), seed);
}

std::string TempFolder()
{
    static std::string folder;
    if (folder.empty()) {
        char base[MAX_PATH];
        GetTempPathA(sizeof base, base);
        folder = std::string(base) + "vk-wavesound-" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(folder.c_str(), nullptr);
    }
    return folder;
}

std::string WriteWav(const std::string& name, const Bytes& file)
{
    const std::string path = TempFolder() + name;
    EXPECT_TRUE(WriteWavFile(path, file)) << "cannot write " << path;
    return path;
}

std::string WriteWav(const std::string& name, const Bytes& pcm, const WavFormat& format)
{
    return WriteWav(name, MakeWav(format, pcm));
}

// What the device played since it was last opened, silence taken out.
Bytes Captured()
{
    std::ifstream in("wave-out.raw", std::ios::binary);
    Bytes out;
    char c;
    while (in.get(c)) {
        if (c != 0)
            out.push_back(static_cast<uint8_t>(c));
    }
    return out;
}

Bytes Repeated(const Bytes& pcm, int times)
{
    Bytes out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), pcm.begin(), pcm.end());
    return out;
}

// Where `got` first differs from `want`, for failure messages.
std::string Mismatch(const Bytes& got, const Bytes& want)
{
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        ++i;
    return "got " + std::to_string(got.size()) + " bytes, expected " + std::to_string(want.size()) +
           ", first difference at " + std::to_string(i);
}

// Polls WaveIsPlaying until it answers 0: milliseconds it took, or -1 past the limit.
long WaitUntilSilent(DWORD limitMs)
{
    const DWORD start = GetTickCount();
    while (WaveIsPlaying()) {
        if (GetTickCount() - start > limitMs)
            return -1;
        Sleep(5);
    }
    return static_cast<long>(GetTickCount() - start);
}

// Polls WaveIsPlaying for `ms`; false as soon as it answers 0.
bool PlaysThroughout(DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        if (!WaveIsPlaying())
            return false;
        Sleep(5);
    }
    return true;
}

size_t PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

bool NoSoundDeviceWanted()
{
    const char* sound = std::getenv("VESK5_SOUND");
    return sound && std::string(sound) == "none";
}

class WaveOutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(WaveInitialize(), 0); }
    static void TearDownTestSuite() { WaveTerminate(); }

    void SetUp() override
    {
        if (NoSoundDeviceWanted())
            GTEST_SKIP() << "this process runs without a sound device";
        ASSERT_NE(WaveDeviceCheck(), 0) << "the runner's ALSA file device is missing";
    }
    void TearDown() override
    {
        WaveStop();
        WaitUntilSilent(2000);
    }
};

TEST_F(WaveOutTest, PlaysTheDataTheLoopCountTimes)
{
    const struct {
        int loops, copies;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}};
    const DWORD ms = 150;
    for (const auto& c : cases) {
        SCOPED_TRACE("loops " + std::to_string(c.loops));
        const Bytes pcm = Pcm(ms, 10 + static_cast<uint32_t>(c.loops));
        const std::string path = WriteWav("loops.wav", pcm, kFormat);

        ASSERT_EQ(WaveStart(path.c_str(), c.loops), 1);
        EXPECT_EQ(WaveIsPlaying(), 1) << "right after the start";
        ASSERT_GE(WaitUntilSilent(10000), 0) << "still playing after 10 s";

        const Bytes want = Repeated(pcm, c.copies);
        Bytes got = Captured();
        if (c.loops > 1 && got.size() > want.size() && got.size() < want.size() + pcm.size()) {
            // Wine fetches the start of one more round of a loop before it
            // reports the header done; the reset in the done handling cuts it.
            // Only that partial round may follow the full ones.
            const Bytes extra(got.begin() + static_cast<long>(want.size()), got.end());
            EXPECT_TRUE(Bytes(pcm.begin(), pcm.begin() + static_cast<long>(extra.size())) == extra)
                << "after the " << c.copies << " rounds came " << extra.size() << " bytes that are not the sound";
            got.resize(want.size());
        }
        EXPECT_TRUE(got == want) << Mismatch(got, want);
    }
}

TEST_F(WaveOutTest, StopEndsItEarly)
{
    const Bytes pcm = Pcm(1000, 20);
    const std::string path = WriteWav("long.wav", pcm, kFormat);
    ASSERT_EQ(WaveStart(path.c_str(), 2147483647), 1);
    EXPECT_TRUE(PlaysThroughout(300));

    const DWORD start = GetTickCount();
    WaveStop();
    EXPECT_EQ(WaveIsPlaying(), 0) << "stop returns once the device is closed";
    EXPECT_LT(GetTickCount() - start, 2000u) << "stopping took that long";

    const Bytes got = Captured();
    const Bytes twice = Repeated(pcm, 2);
    EXPECT_GT(got.size(), 0u) << "nothing was played before the stop";
    EXPECT_LT(got.size(), twice.size()) << "the endless loop was not cut";
    EXPECT_TRUE(Bytes(twice.begin(), twice.begin() + static_cast<long>(std::min(got.size(), twice.size()))) == got)
        << "what played is not the start of the sound";
}

TEST_F(WaveOutTest, StartingStopsTheSoundThatPlays)
{
    const Bytes first = Pcm(1000, 30);
    const Bytes second = Pcm(120, 31);
    const std::string a = WriteWav("first.wav", first, kFormat);
    const std::string b = WriteWav("second.wav", second, kFormat);

    ASSERT_EQ(WaveStart(a.c_str(), 0), 1);
    EXPECT_TRUE(PlaysThroughout(100));
    ASSERT_EQ(WaveStart(b.c_str(), 0), 1);
    ASSERT_GE(WaitUntilSilent(10000), 0);
    const Bytes got = Captured();
    EXPECT_TRUE(got == second) << "the capture should hold the second sound alone: " << Mismatch(got, second);
}

TEST_F(WaveOutTest, NewSoundAfterOneThatEndedUnattended)
{
    // The first sound ends while nobody asks: its done notification waits.
    // Starting the next one must not let the old close notification end the
    // new sound's "playing".
    const std::string a = WriteWav("short.wav", Pcm(40, 40), kFormat);
    const std::string b = WriteWav("next.wav", Pcm(800, 41), kFormat);
    ASSERT_EQ(WaveStart(a.c_str(), 0), 1);
    Sleep(600);
    ASSERT_EQ(WaveStart(b.c_str(), 0), 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(WaveIsPlaying(), 1) << "call " << i << " after the start";
}

TEST_F(WaveOutTest, NoNameStopsNegativeLoopsChangeNothing)
{
    const Bytes pcm = Pcm(1000, 50);
    const std::string a = WriteWav("keep.wav", pcm, kFormat);
    const std::string b = WriteWav("other.wav", Pcm(100, 51), kFormat);
    ASSERT_EQ(WaveStart(a.c_str(), 2147483647), 1);

    EXPECT_EQ(WaveStart(b.c_str(), -1), 0);
    EXPECT_TRUE(PlaysThroughout(200)) << "a negative loop count stopped the sound";

    EXPECT_EQ(WaveStart(nullptr, 0), 0);
    EXPECT_EQ(WaveIsPlaying(), 0) << "no name stops the sound";
    EXPECT_EQ(WaveStart("", 0), 0);
}

TEST_F(WaveOutTest, BadFilesAreRefusedQuickly)
{
    const Bytes pcm = Pcm(50, 60);
    WavLayout avi;
    avi.formType = "AVI ";
    WavLayout shortFmt;
    shortFmt.fmtSize = 14;
    WavLayout noData;
    noData.withData = false;
    WavLayout noFmt;
    noFmt.withFmt = false;
    WavFormat adpcm;
    adpcm.tag = 2;
    WavFormat floats;
    floats.tag = 3;
    floats.bitsPerSample = 32;
    Bytes cut = MakeWav(kFormat, pcm);
    cut.resize(cut.size() - 100);  // the data chunk says more than the file holds
    Bytes huge = MakeWav(kFormat, pcm);
    huge[40] = huge[41] = huge[42] = 0xFF;  // data size 0x7FFFFFFF-ish
    huge[43] = 0x7F;

    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing file", TempFolder() + "no-such-file.wav"},
        {"not RIFF", WriteWav("text.wav", Bytes(200, 'x'))},
        {"empty file", WriteWav("empty.wav", Bytes())},
        {"RIFF of another form", WriteWav("avi.wav", MakeWav(kFormat, pcm, avi))},
        {"fmt shorter than 16", WriteWav("short-fmt.wav", MakeWav(kFormat, pcm, shortFmt))},
        {"no fmt", WriteWav("no-fmt.wav", MakeWav(kFormat, pcm, noFmt))},
        {"ADPCM tag", WriteWav("adpcm.wav", MakeWav(adpcm, pcm))},
        {"float tag", WriteWav("float.wav", MakeWav(floats, pcm))},
        {"empty data", WriteWav("empty-data.wav", MakeWav(kFormat, Bytes()))},
        {"no data", WriteWav("no-data.wav", MakeWav(kFormat, pcm, noData))},
        {"data cut short", WriteWav("cut.wav", cut)},
        {"data size past the file", WriteWav("huge.wav", huge)},
        {"name too long", TempFolder() + std::string(300, 'a') + ".wav"},
        {"name just too long", std::string(260, 'b')},
    };
    for (const auto& c : cases) {
        const DWORD start = GetTickCount();
        EXPECT_EQ(WaveStart(c.path.c_str(), 0), 0) << c.what;
        EXPECT_EQ(WaveIsPlaying(), 0) << c.what;
        EXPECT_LT(GetTickCount() - start, 3000u) << c.what << " took that long";
    }
}

TEST_F(WaveOutTest, RefusedStartsLeakNothing)
{
    // Files whose whole data is read before the device refuses the format:
    // the buffer must go back every time.
    const Bytes pcm = Pcm(24000, 70);  // about 2 MB
    WavFormat silly;
    silly.channels = 64;
    const std::string path = WriteWav("refused.wav", pcm, silly);
    WaveStart(path.c_str(), 0);  // warm up whatever the device loads once
    const size_t before = PrivateBytes();
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(WaveStart(path.c_str(), 0), 0) << "the device took 64 channels";
    const size_t after = PrivateBytes();
    EXPECT_LT(after, before + 20u * 1024 * 1024)
        << "memory grew from " << before << " to " << after << " bytes over 40 refused starts of 2 MB";
}

TEST_F(WaveOutTest, PlayedSoundsLeakNothing)
{
    const std::string path = WriteWav("often.wav", Pcm(12000, 80), kFormat);  // about 1 MB
    ASSERT_EQ(WaveStart(path.c_str(), 0), 1);
    WaveStop();
    const size_t before = PrivateBytes();
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(WaveStart(path.c_str(), 0), 1);
        WaveStop();
    }
    const size_t after = PrivateBytes();
    EXPECT_LT(after, before + 12u * 1024 * 1024)
        << "memory grew from " << before << " to " << after << " bytes over 30 sounds of 1 MB";
}

TEST_F(WaveOutTest, TerminateStopsAndInitializeComesBack)
{
    const std::string path = WriteWav("end.wav", Pcm(1000, 90), kFormat);
    ASSERT_EQ(WaveStart(path.c_str(), 2147483647), 1);
    WaveTerminate();
    EXPECT_EQ(WaveIsPlaying(), 0);
    EXPECT_EQ(WaveStart(path.c_str(), 0), 0) << "started without the window";

    // A "WaveOut" class of somebody else's keeps the library from starting.
    WNDCLASSA other = {};
    other.style = CS_GLOBALCLASS;
    other.lpfnWndProc = DefWindowProcA;
    other.hInstance = GetModuleHandleA(nullptr);
    other.lpszClassName = "WaveOut";
    ASSERT_NE(RegisterClassA(&other), 0);
    EXPECT_EQ(WaveInitialize(), 0) << "took over a class with another window procedure";
    UnregisterClassA("WaveOut", GetModuleHandleA(nullptr));

    ASSERT_EQ(WaveInitialize(), 1);
    ASSERT_EQ(WaveStart(path.c_str(), 0), 1);
    EXPECT_EQ(WaveIsPlaying(), 1);
}

// --- Without a sound device (own process, VESK5_SOUND=none) -----------------

TEST(WaveNoDevice, SaysSoAndNothingWaits)
{
    if (!NoSoundDeviceWanted())
        GTEST_SKIP() << "needs the runner's sound configuration without a device (VESK5_SOUND=none)";
    EXPECT_EQ(WaveDeviceCheck(), 0);
    ASSERT_EQ(WaveInitialize(), 1) << "the window does not need a device";
    const std::string path = WriteWav("nodevice.wav", Pcm(500, 100), kFormat);
    const DWORD start = GetTickCount();
    EXPECT_EQ(WaveStart(path.c_str(), 3), 0);
    EXPECT_EQ(WaveIsPlaying(), 0);
    WaveStop();
    EXPECT_LT(GetTickCount() - start, 1000u) << "a start without a device waited";
    WaveTerminate();
}

}  // namespace
