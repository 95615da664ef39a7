// The sound manager over recording fakes of the CD-audio and wave libraries.
#include "runtime/SoundManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Writes one call the way the fakes record it, arguments joined by commas without spaces:
// Call("PlayTrack", {3, 7, 1}) gives PlayTrack(3,7,1). The tests compare these strings whole, so a
// change of format here has to be made in the expected lists too.
std::string Call(const char* name, std::initializer_list<int> args)
{
    std::string s = std::string(name) + "(";
    bool first = true;
    for (int a : args) {
        s += (first ? "" : ",") + std::to_string(a);
        first = false;
    }
    return s + ")";
}

// Each override records its call before it answers, so failed calls show in the list as well. The
// answers are plain fields that a test sets beforehand. Stop does not clear playing, so a test
// that wants silence must set that itself.
class FakeCdAudio : public CCdAudioLibrary {
public:
    Calls calls;
    int initResult = 1;
    std::deque<int> openResults{3};  // then -1 once empty
    int playResult = 1;
    int playing = 0;

    int Initialize() override
    {
        calls.push_back("Initialize()");
        return initResult;
    }
    int Open(const char* label) override
    {
        calls.push_back(std::string("Open(") + label + ")");
        // Each attempt uses up one answer: {-1, -1, 4} fails twice and then hands out handle 4.
        // The default holds a single 3, so a test that opens the device a second time must refill
        // the queue.
        if (openResults.empty())
            return -1;
        int h = openResults.front();
        openResults.pop_front();
        return h;
    }
    int PlayTrack(int h, int track, int repeat) override
    {
        calls.push_back(Call("PlayTrack", {h, track, repeat}));
        return playResult;
    }
    int NextPlayTrack(int h, int track, int repeat) override
    {
        calls.push_back(Call("NextPlayTrack", {h, track, repeat}));
        return playResult;
    }
    int Stop(int h, int arg) override
    {
        calls.push_back(Call("Stop", {h, arg}));
        return 1;
    }
    int IsPlaying(int h) override
    {
        calls.push_back(Call("IsPlaying", {h}));
        return playing;
    }
    int GetDriveLetter(int h) override
    {
        calls.push_back(Call("GetDriveLetter", {h}));
        return 0x4500 | 'Q';  // only the low byte is the letter
    }
    void Close(int h) override { calls.push_back(Call("Close", {h})); }
    void Terminate() override { calls.push_back("Terminate()"); }
};

// Keeps a call list of its own, so the tests can check the order of calls within one library but
// not the order between wave and CD calls.
class FakeWave : public CWaveLibrary {
public:
    Calls calls;
    int checkResult = 1;
    int initResult = 1;
    int startResult = 1;
    int playing = 0;

    int DeviceCheck() override
    {
        calls.push_back("DeviceCheck()");
        return checkResult;
    }
    int Initialize() override
    {
        calls.push_back("Initialize()");
        return initResult;
    }
    int Start(const char* name, int loops) override
    {
        // A std::string cannot be built from a null pointer, so a null name is written as a word.
        // This is how a test sees an effect index that has no file.
        calls.push_back(std::string("Start(") + (name ? name : "null") + "," + std::to_string(loops) + ")");
        return startResult;
    }
    void Stop() override { calls.push_back("Stop()"); }
    int IsPlaying() override
    {
        calls.push_back("IsPlaying()");
        return playing;
    }
    void Terminate() override { calls.push_back("Terminate()"); }
};

// Answers true for Retry and false for Cancel. It counts the questions but keeps the arguments of
// the last one only.
class FakePrompt : public CDiscPrompt {
public:
    std::deque<bool> answers;  // Cancel once empty
    int asked = 0;
    void* owner = nullptr;
    std::string text;
    std::string caption;

    bool AskForDisc(void* ownerWindow, const char* t, const char* c) override
    {
        ++asked;
        owner = ownerWindow;
        text = t;
        caption = c;
        // The default has to be Cancel: InitSound tries the disc again after each true, so a
        // default of Retry would keep a test whose disc never opens going round without end.
        if (answers.empty())
            return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

int g_ownerDummy;
// Only the address matters, as a window pointer the prompt test can recognise.
void* const kOwner = &g_ownerDummy;

class SoundManagerTest : public ::testing::Test {
protected:
    FakeCdAudio cd;
    FakeWave wave;
    FakePrompt prompt;

    void SetUp() override
    {
        CSoundLibraries libs;
        libs.cdAudio = &cd;
        libs.wave = &wave;
        libs.discPrompt = &prompt;
        SetSoundLibraries(libs);
    }
    void TearDown() override
    {
        // TermSound still calls the fakes to stop and close the devices, so it must run before the
        // libraries are taken away, and both before the fixture's members are destroyed.
        TermSound();
        SetSoundLibraries(CSoundLibraries());
    }
    // Opens both devices and forgets the calls that took.
    void Open()
    {
        // On failure ASSERT_TRUE leaves only this helper, not the test that called it. The handle
        // comes from the default queue, which is why the expected CD calls below name device 3.
        ASSERT_TRUE(InitSound(kOwner));
        cd.calls.clear();
        wave.calls.clear();
    }
};

TEST(SoundMapping, MusicIndexToTrack)
{
    // Indexes 0 to 25 give index + 2, so 0 is track 2 and 25 is track 27. The neighbours -1 and 26
    // are there to pin both ends of the range, outside which the answer is track 0.
    const struct {
        int index, track;
    } cases[] = {{-1, 0}, {0, 2}, {1, 3}, {25, 27}, {26, 0}, {1000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MusicTrack(c.index), c.track) << "music index " << c.index;
}

TEST_F(SoundManagerTest, EffectIndexPlaysItsFile)
{
    Open();
    // The rows sit where the numbering jumps: index 0 is file 46, 1 to 45 keep their own number,
    // and from 46 to 57 the file number is one higher. Flag 1 turns into the largest int as the
    // loop count. The first indexes outside the range, -1 and 58, reach the library with a null
    // name.
    const struct {
        int index, flags;
        const char* call;
    } cases[] = {
        {0, 0, "Start(se046.wav,0)"},  {1, 0, "Start(se001.wav,0)"},
        {45, 0, "Start(se045.wav,0)"}, {46, 0, "Start(se047.wav,0)"},
        {57, 0, "Start(se058.wav,0)"}, {12, 1, "Start(se012.wav,2147483647)"},
        {-1, 0, "Start(null,0)"},      {58, 1, "Start(null,2147483647)"},
    };
    for (const auto& c : cases) {
        wave.calls.clear();
        // A different answer for each row, such as 52 for effect 45, shows that the library's own
        // result comes back and not a fixed value.
        wave.startResult = 7 + c.index;
        EXPECT_EQ(PlaySoundEffect(c.index, c.flags), 7 + c.index) << "effect " << c.index;
        EXPECT_EQ(wave.calls, Calls{c.call}) << "effect " << c.index << " flags " << c.flags;
    }
}

TEST_F(SoundManagerTest, OpeningDevices)
{
    // The result is true only when both devices open, yet each is tried whatever became of the
    // other, so one can be available alone. A CD library that was initialized but got no disc is
    // terminated again; one whose Initialize failed is not.
    const struct {
        const char* what;
        int cdInit;
        std::deque<int> opens;
        std::deque<bool> answers;
        int waveCheck, waveInit;
        bool result, music, effects;
        int asked;
        Calls cdCalls, waveCalls;
    } cases[] = {
        {"both open", 1, {3}, {}, 1, 1, true, true, true, 0,
         {"Initialize()", "Open(VESK5)"}, {"DeviceCheck()", "Initialize()"}},
        {"no CD library", 0, {3}, {}, 1, 1, false, false, true, 0, {"Initialize()"},
         {"DeviceCheck()", "Initialize()"}},
        {"disc put in after Retry", 1, {-1, -1, 4}, {true, true}, 1, 1, true, true, true, 2,
         {"Initialize()", "Open(VESK5)", "Open(VESK5)", "Open(VESK5)"}, {"DeviceCheck()", "Initialize()"}},
        {"Cancel gives up the disc", 1, {-1}, {}, 1, 1, false, false, true, 1,
         {"Initialize()", "Open(VESK5)", "Terminate()"}, {"DeviceCheck()", "Initialize()"}},
        {"no wave device", 1, {3}, {}, 0, 1, false, true, false, 0, {"Initialize()", "Open(VESK5)"},
         {"DeviceCheck()"}},
        {"wave library fails", 1, {3}, {}, 1, 0, false, true, false, 0, {"Initialize()", "Open(VESK5)"},
         {"DeviceCheck()", "Initialize()"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning to the fakes clears the last row's calls and answers but keeps their
        // addresses, which SetUp handed to the sound manager.
        cd = FakeCdAudio();
        wave = FakeWave();
        prompt = FakePrompt();
        cd.initResult = c.cdInit;
        cd.openResults = c.opens;
        prompt.answers = c.answers;
        wave.checkResult = c.waveCheck;
        wave.initResult = c.waveInit;

        EXPECT_EQ(InitSound(kOwner), c.result);
        EXPECT_EQ(IsMusicAvailable(), c.music);
        // A device that opens starts switched on, so enabled and available agree right after
        // InitSound.
        EXPECT_EQ(IsMusicEnabled(), c.music);
        EXPECT_EQ(IsSoundEffectAvailable(), c.effects);
        EXPECT_EQ(IsSoundEffectEnabled(), c.effects);
        EXPECT_EQ(prompt.asked, c.asked);
        EXPECT_EQ(cd.calls, c.cdCalls);
        EXPECT_EQ(wave.calls, c.waveCalls);
        // Closes before the next row, because InitSound on open devices first closes them and
        // those calls would land in the next row's lists. This row's calls are already compared.
        TermSound();
    }
}

TEST_F(SoundManagerTest, DiscPromptNamesTheGame)
{
    // One failed attempt and no queued answer mean Cancel, so there is exactly one question to
    // look at.
    cd.openResults = {-1};
    EXPECT_FALSE(InitSound(kOwner));
    ASSERT_EQ(prompt.asked, 1);
    EXPECT_EQ(prompt.owner, kOwner);
    EXPECT_EQ(prompt.text, "請放入「Vorhal‧Skarn」的光碟片。");
    EXPECT_EQ(prompt.caption, "「Vorhal‧Skarn」");
}

TEST_F(SoundManagerTest, PlayMusicStartsOrQueuesTheTrack)
{
    Open();
    cd.playResult = 9;
    EXPECT_EQ(PlayMusic(5, kMusicRepeat), 9) << "the library's answer goes back to the caller";
    // Music 5 is track 7. Without the queue flag the playing track is stopped before the new one
    // starts.
    EXPECT_EQ(cd.calls, (Calls{"Stop(3,0)", "PlayTrack(3,7,1)"}));

    cd.calls.clear();
    EXPECT_EQ(PlayMusic(8, kMusicQueue), 9);
    // Queuing sends no Stop, since that would cut off the track the new one is meant to follow.
    // Index 8 gives track 10, and without the repeat flag the last argument is 0.
    EXPECT_EQ(cd.calls, (Calls{"NextPlayTrack(3,10,0)"}));

    cd.calls.clear();
    PlayMusic(26, 0);
    EXPECT_EQ(cd.calls, (Calls{"Stop(3,0)", "PlayTrack(3,0,0)"})) << "an index past the table is track 0";
}

TEST_F(SoundManagerTest, ChangeMusic)
{
    Open();
    // ChangeMusic answers the music that was current before the call, or -1 for none, so each
    // answer below checks what the previous call left behind.
    EXPECT_EQ(ChangeMusic(5, 1), -1) << "nothing played before";
    cd.calls.clear();
    EXPECT_EQ(ChangeMusic(5, 1), 5);
    EXPECT_EQ(cd.calls, Calls{}) << "the track that plays is not restarted";

    // Flags 3 queue and repeat at once. The queued 9 does not become the current music, which is
    // why the next call still answers 5.
    EXPECT_EQ(ChangeMusic(9, 3), 5);
    EXPECT_EQ(cd.calls, (Calls{"NextPlayTrack(3,11,1)"})) << "a queued change follows the current track";

    cd.calls.clear();
    EXPECT_EQ(ChangeMusic(-1, 1), 5);
    EXPECT_EQ(cd.calls, (Calls{"Stop(3,0)"}));
    EXPECT_EQ(ChangeMusic(-1, 1), -1) << "stopping forgets the current music";

    // A track the library cannot play stops the music.
    cd.playResult = 0;
    cd.calls.clear();
    EXPECT_EQ(ChangeMusic(12, 1), -1);
    // The first Stop makes way for the new track; the second follows the 0 that PlayTrack
    // answered.
    EXPECT_EQ(cd.calls, (Calls{"Stop(3,0)", "PlayTrack(3,14,1)", "Stop(3,0)"}));
    EXPECT_EQ(ChangeMusic(3, 1), -1) << "the failed track is not remembered as current";
}

TEST_F(SoundManagerTest, MusicSwitchedOffRemembersAndResumes)
{
    Open();
    // EnableMusic answers whether music was on before the call, not whether the call worked: true
    // here, and false when it is switched on again below.
    EXPECT_TRUE(EnableMusic(false));
    EXPECT_EQ(cd.calls, (Calls{"Stop(3,0)"}));
    cd.calls.clear();

    EXPECT_EQ(ChangeMusic(5, 1), -1);
    EXPECT_EQ(PlayMusic(8, kMusicQueue), 1) << "remembered while music is off";
    EXPECT_EQ(cd.calls, Calls{}) << "nothing plays while music is off";
    // The library now claims to play, so a false answer can only come from the switch.
    cd.playing = 1;
    EXPECT_FALSE(IsMusicPlaying());

    cd.calls.clear();
    EXPECT_FALSE(EnableMusic(true));
    // Both requests were kept apart with their flags and are replayed in order: 5 as track 7 with
    // repeat, then 8 queued as track 10.
    EXPECT_EQ(cd.calls, (Calls{"Stop(3,0)", "PlayTrack(3,7,1)", "NextPlayTrack(3,10,0)"}));
    EXPECT_TRUE(IsMusicPlaying());

    cd.calls.clear();
    EXPECT_TRUE(EnableMusic(true));
    EXPECT_EQ(cd.calls, Calls{}) << "switching on again changes nothing";
}

TEST_F(SoundManagerTest, MusicSwitchedOnWithNothingCurrentPlaysTrackZero)
{
    Open();
    EnableMusic(false);
    cd.calls.clear();
    EnableMusic(true);
    // With nothing remembered the request is still sent, as track 0 without repeat.
    EXPECT_EQ(cd.calls, (Calls{"Stop(3,0)", "PlayTrack(3,0,0)"}));
}

TEST_F(SoundManagerTest, EffectsSwitchedOff)
{
    Open();
    // Set for the whole test, so the change from false to true further down comes from the switch
    // alone.
    wave.playing = 1;
    EXPECT_TRUE(EnableSoundEffects(false));
    EXPECT_EQ(PlaySoundEffect(3, 0), 0);
    EXPECT_EQ(StopSoundEffect(0), 0);
    EXPECT_FALSE(IsSoundEffectPlaying());
    // Unlike music, switching effects off sends no Stop to the library.
    EXPECT_EQ(wave.calls, Calls{}) << "a switched-off device is left alone";

    EXPECT_FALSE(EnableSoundEffects(true));
    EXPECT_TRUE(IsSoundEffectPlaying());
    EXPECT_EQ(StopSoundEffect(0), 1);
    EXPECT_EQ(wave.calls, (Calls{"IsPlaying()", "Stop()"}));
}

TEST_F(SoundManagerTest, DriveLetter)
{
    Open();
    // The fake sets bits above the letter, so this holds only if they are dropped.
    EXPECT_EQ(GetCdDriveLetter(), 'Q');
    TermSound();
    cd.initResult = 0;
    InitSound(kOwner);
    EXPECT_EQ(GetCdDriveLetter(), 0) << "no music device";
}

TEST_F(SoundManagerTest, WithoutMusicDevice)
{
    cd.initResult = 0;
    EXPECT_FALSE(InitSound(kOwner));
    cd.calls.clear();
    // A failed PlayMusic still leaves 5 as the current music, whereas a failed ChangeMusic resets
    // it to none. The next two answers, 5 and then -1, show the difference.
    EXPECT_EQ(PlayMusic(5, 1), 0);
    EXPECT_EQ(ChangeMusic(6, 1), 5) << "the index is remembered all the same";
    EXPECT_EQ(ChangeMusic(7, 1), -1) << "the failed change stopped the music";
    EXPECT_FALSE(IsMusicPlaying());
    EXPECT_FALSE(EnableMusic(true));
    EXPECT_EQ(cd.calls, Calls{});
}

TEST_F(SoundManagerTest, ClosingReleasesBothLibraries)
{
    Open();
    // Closing asks IsPlaying first and sends Stop only if something plays; the second half of the
    // test, with playing at 0, goes straight to Close. The device is closed before its library is
    // terminated.
    cd.playing = 1;
    TermSound();
    EXPECT_EQ(cd.calls, (Calls{"IsPlaying(3)", "Stop(3,0)", "Close(3)", "Terminate()"}));
    EXPECT_EQ(wave.calls, (Calls{"Terminate()"}));
    EXPECT_EQ(GetSoundManager(), nullptr);

    // Opening again closes the devices that are open first.
    cd.openResults = {3};
    Open();
    cd.playing = 0;
    cd.openResults = {5};
    EXPECT_TRUE(InitSound(kOwner));
    // Close names 3, the handle of the device being replaced, although the new one will be 5.
    EXPECT_EQ(cd.calls, (Calls{"IsPlaying(3)", "Close(3)", "Terminate()", "Initialize()", "Open(VESK5)"}));
    EXPECT_EQ(wave.calls, (Calls{"Terminate()", "DeviceCheck()", "Initialize()"}));
}

// Runs without the fixture, so nothing here sets up libraries or a manager. It depends on earlier
// tests having closed theirs, which TearDown does, and the ASSERT ends the test if one is left.
TEST(SoundWithoutManager, EveryCallAnswersNothing)
{
    ASSERT_EQ(GetSoundManager(), nullptr);
    EXPECT_EQ(PlayMusic(1, 1), 0);
    EXPECT_EQ(ChangeMusic(1, 1), -1);
    EXPECT_EQ(StopMusic(0), 0);
    EXPECT_FALSE(IsMusicPlaying());
    EXPECT_FALSE(EnableMusic(true));
    EXPECT_FALSE(IsMusicEnabled());
    EXPECT_FALSE(IsMusicAvailable());
    EXPECT_EQ(PlaySoundEffect(1, 0), 0);
    EXPECT_EQ(StopSoundEffect(0), 0);
    EXPECT_FALSE(IsSoundEffectPlaying());
    EXPECT_FALSE(EnableSoundEffects(true));
    EXPECT_FALSE(IsSoundEffectEnabled());
    EXPECT_FALSE(IsSoundEffectAvailable());
    EXPECT_EQ(GetCdDriveLetter(), 0);
    TermSound();  // harmless
}

}  // namespace
