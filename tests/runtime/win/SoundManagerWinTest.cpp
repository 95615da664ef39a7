// The sound manager over the real libraries: droasnd on the runner's ALSA
// file device (what plays lands in wave-out.raw of the folder the test starts
// in) and droacda on a machine without a CD drive.
#include "platform/droacda/droacda.h"
#include "runtime/SoundManager.h"
#include "runtime/win/SoundManagerWin.h"
#include "tools/kit/Wav.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace vkkit;
using Bytes = std::vector<uint8_t>;

// Checks that without a CD drive music stays off while effects still play, by comparing the bytes
// the sound device captured with the wave data written for it. HasCdDrive decides whether a test
// runs or is skipped. The fixture owns the libraries and the prompt, installs them before
// InitSound, and in TearDown ends the sound before withdrawing them. Effect files are sought in
// the current folder, so the fixture moves to a temporary one.
bool HasCdDrive()
{
    for (char d = 'A'; d <= 'Z'; ++d) {
        // GetDriveTypeA wants a root path with its trailing backslash, such as "D:\".
        const char root[4] = {d, ':', '\\', '\0'};
        if (GetDriveTypeA(root) == DRIVE_CDROM)
            return true;
    }
    return false;
}

class CountingPrompt : public CDiscPrompt {
public:
    int asked = 0;
    bool AskForDisc(void*, const char*, const char*) override
    {
        ++asked;
        // Refuses at once, so a test never waits for someone to insert a disc.
        return false;
    }
};

// Runs a test in a temporary current folder and puts the old one back.
class SoundManagerWinTest : public ::testing::Test {
protected:
    CDroacdaLibrary cdAudio;
    CDroasndLibrary wave;
    CountingPrompt prompt;
    std::string startFolder;
    std::string folder;

    void SetUp() override
    {
        char buffer[MAX_PATH];
        GetCurrentDirectoryA(sizeof buffer, buffer);
        startFolder = buffer;
        GetTempPathA(sizeof buffer, buffer);
        // GetTempPathA's result already ends in a backslash; the process id keeps runs at the same
        // time apart.
        folder = std::string(buffer) + "vk-sound-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));

        CSoundLibraries libs;
        libs.cdAudio = &cdAudio;
        libs.wave = &wave;
        libs.discPrompt = &prompt;
        SetSoundLibraries(libs);
    }
    void TearDown() override
    {
        TermSound();
        SetSoundLibraries(CSoundLibraries());
        SetCurrentDirectoryA(startFolder.c_str());
    }
    // The device's capture with its silence taken out.
    Bytes Captured() const
    {
        // The full path is needed because SetUp has already left the start folder.
        std::ifstream in(startFolder + "\\wave-out.raw", std::ios::binary);
        Bytes out;
        char c;
        while (in.get(c)) {
            // Zero bytes inside a sound are dropped along with the silence, so a comparison holds
            // only for data that has none.
            if (c != 0)
                out.push_back(static_cast<uint8_t>(c));
        }
        return out;
    }
};

TEST_F(SoundManagerWinTest, NoDriveNoMusicButEffectsPlay)
{
    if (HasCdDrive())
        GTEST_SKIP() << "this machine has a CD drive";
    EXPECT_FALSE(InitSound(nullptr)) << "no CD drive: music is missing";
    EXPECT_FALSE(IsMusicAvailable());
    EXPECT_EQ(prompt.asked, 0) << "without a drive there is no disc to ask for";
    ASSERT_TRUE(IsSoundEffectAvailable()) << "the runner's ALSA file device is missing";
    EXPECT_EQ(ChangeMusic(3, 1), -1);
    EXPECT_EQ(GetCdDriveLetter(), 0);

    const Bytes pcm = MakeWavPattern(88200 / 10, 7);
    // Written after InitSound, so the effect has to be read when it is played and not at start-up.
    ASSERT_TRUE(WriteWavFile("se046.wav", MakeWav(WavFormat(), pcm)));
    ASSERT_NE(PlaySoundEffect(0, 0), 0) << "effect 0 is se046.wav in the current folder";
    EXPECT_TRUE(IsSoundEffectPlaying());
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps; the limit keeps a stuck
    // device from hanging the run.
    while (IsSoundEffectPlaying() && GetTickCount() - start < 10000)
        Sleep(5);
    EXPECT_FALSE(IsSoundEffectPlaying()) << "still playing after 10 s";
    const Bytes got = Captured();
    EXPECT_TRUE(got == pcm) << "captured " << got.size() << " bytes, expected " << pcm.size();

    EXPECT_EQ(PlaySoundEffect(1, 0), 0) << "se001.wav does not exist";
}

TEST(CdAudioWithoutDrive, FailsAsTheGameExpects)
{
    if (HasCdDrive())
        GTEST_SKIP() << "this machine has a CD drive";
    EXPECT_EQ(CDAudioInitialize(), 0);
    // Open reports failure as -1 because 0 is a usable device number, while the other calls here
    // report it as 0.
    EXPECT_EQ(CDAudioOpen("VESK5"), -1);
    EXPECT_EQ(CDAudioPlayTrack(0, 2, 1), 0);
    EXPECT_EQ(CDAudioNextPlayTrack(0, 2, 1), 0);
    EXPECT_EQ(CDAudioStop(0, 0), 0);
    EXPECT_EQ(CDAudioIsPlaying(0), 0);
    EXPECT_EQ(CDAudioGetDriveLetter(-1), 0);
    // Closing with the -1 of a failed open has to be harmless, as does the terminate call after a
    // failed initialise.
    CDAudioClose(-1);
    CDAudioTerminate();
}

}  // namespace
