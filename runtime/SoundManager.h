#pragma once
// Music and sound effects.
//
// Music plays as audio tracks of the game disc through the CD-audio library,
// effects as wave files through the wave-sound library. The game calls only
// the C-style functions at the bottom with a music index (0-25) or an effect
// index (0-57); the manager maps them to tracks and file names, remembers the
// current and the queued music so that switching music off and on resumes it,
// and keeps one switch for music and one for effects. A missing device only
// silences its half.
//
// The two libraries and the disc prompt are reached through the small
// interfaces below, so that the logic runs on the host; runtime/win/ has the
// implementations over the real libraries. Install them with
// SetSoundLibraries before InitSound.
#include <cstdint>

// The CD-audio library's calls, as the game makes them.
class CCdAudioLibrary {
public:
    virtual ~CCdAudioLibrary() = default;
    virtual int Initialize() = 0;                  // non-zero when usable
    virtual int Open(const char* volumeLabel) = 0;  // handle, -1 = disc not found
    virtual int PlayTrack(int handle, int track, int repeat) = 0;
    virtual int NextPlayTrack(int handle, int track, int repeat) = 0;
    virtual int Stop(int handle, int argument) = 0;
    virtual int IsPlaying(int handle) = 0;
    virtual int GetDriveLetter(int handle) = 0;  // letter in the low byte
    virtual void Close(int handle) = 0;
    virtual void Terminate() = 0;
};

// The wave-sound library's calls.
class CWaveLibrary {
public:
    virtual ~CWaveLibrary() = default;
    virtual int DeviceCheck() = 0;
    virtual int Initialize() = 0;
    virtual int Start(const char* fileName, int loops) = 0;  // no name stops
    virtual void Stop() = 0;
    virtual int IsPlaying() = 0;
    virtual void Terminate() = 0;
};

// Asks the player to put the game disc in: true for Retry, false for Cancel.
class CDiscPrompt {
public:
    virtual ~CDiscPrompt() = default;
    virtual bool AskForDisc(void* ownerWindow, const char* text, const char* caption) = 0;
};

struct CSoundLibraries {
    CCdAudioLibrary* cdAudio = nullptr;
    CWaveLibrary* wave = nullptr;
    CDiscPrompt* discPrompt = nullptr;  // none: a missing disc is given up at once
};

// Installs the libraries the next InitSound opens (not owned). A missing one
// means that device is missing.
void SetSoundLibraries(const CSoundLibraries& libraries);

// Music flags.
enum : int {
    kMusicRepeat = 1,     // repeat the track
    kMusicQueue = 2,      // follow the current track instead of starting now
    kMusicIfChanged = 4,  // nothing when the index is the current music already
};

const int kMusicCount = 26;
const int kSoundEffectCount = 58;
const char kGameDiscLabel[] = "VESK5";
// Loop count of a repeating effect: endless in practice.
const int kEffectLoopForever = 2147483647;

// Disc track of a music index: index + 2 for 0-25, else 0.
int MusicTrack(int index);
// File name of an effect index ("se046.wav" for 0, ...), or nullptr outside
// 0-57. The text lives in a buffer that the next call overwrites.
const char* SoundEffectFileName(int index);

// One of the two devices.
class CSoundDevice {
public:
    enum Kind { kCdAudio = 0, kWave = 1 };

    explicit CSoundDevice(Kind kind) : m_kind(kind) {}
    virtual ~CSoundDevice() = default;
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    Kind GetKind() const { return m_kind; }
    virtual bool Open(void* ownerWindow) = 0;
    virtual void Close() = 0;
    virtual int Play(int index, int flags) = 0;
    virtual int Stop(int argument) = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsOpen() const = 0;

private:
    Kind m_kind;
};

// Music: tracks of the game disc.
class CCdAudioDevice : public CSoundDevice {
public:
    CCdAudioDevice(CCdAudioLibrary* library, CDiscPrompt* prompt);
    ~CCdAudioDevice() override;

    bool Open(void* ownerWindow) override;
    void Close() override;
    int Play(int index, int flags) override;
    int Stop(int argument) override;
    bool IsPlaying() override;
    bool IsOpen() const override { return m_handle != -1; }
    char GetDriveLetter();

private:
    CCdAudioLibrary* m_library;
    CDiscPrompt* m_prompt;
    int m_handle = -1;
};

// Effects: wave files.
class CWaveDevice : public CSoundDevice {
public:
    explicit CWaveDevice(CWaveLibrary* library);
    ~CWaveDevice() override;

    bool Open(void* ownerWindow) override;
    void Close() override;
    int Play(int index, int flags) override;
    int Stop(int argument) override;
    bool IsPlaying() override;
    bool IsOpen() const override { return m_open; }

private:
    CWaveLibrary* m_library;
    bool m_open = false;
};

class CSoundManager {
public:
    CSoundManager() = default;
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    bool Open(void* ownerWindow, const CSoundLibraries& libraries);
    void Close();

    int PlayMusic(int index, int flags);
    int ChangeMusic(int index, int flags);
    int StopMusic(int argument);
    bool IsMusicPlaying();
    bool EnableMusic(bool on);
    bool IsMusicEnabled() const { return m_musicEnabled; }
    bool IsMusicAvailable() const { return m_music != nullptr; }

    int PlaySoundEffect(int index, int flags);
    int StopSoundEffect(int argument);
    bool IsSoundEffectPlaying();
    bool EnableSoundEffects(bool on);
    bool IsSoundEffectEnabled() const { return m_effectsEnabled; }
    bool IsSoundEffectAvailable() const { return m_effects != nullptr; }

    char GetCdDriveLetter();

private:
    void CloseDevices();

    CSoundDevice* m_music = nullptr;
    CSoundDevice* m_effects = nullptr;
    bool m_musicEnabled = false;
    bool m_effectsEnabled = false;
    int m_currentMusic = -1;
    bool m_currentLoop = false;
    int m_queuedMusic = -1;
    bool m_queuedLoop = false;
};

// The program-wide manager, or nullptr before InitSound and after TermSound.
CSoundManager* GetSoundManager();

// The game's calls. Without a manager each does nothing and answers 0
// (ChangeMusic: -1).
bool InitSound(void* ownerWindow);  // true when both devices exist
void TermSound();
int PlayMusic(int index, int flags);
int ChangeMusic(int index, int flags);  // answers the music that played before
int StopMusic(int argument);
bool IsMusicPlaying();
bool EnableMusic(bool on);  // answers the previous switch
bool IsMusicEnabled();
bool IsMusicAvailable();
int PlaySoundEffect(int index, int flags);
int StopSoundEffect(int argument);
bool IsSoundEffectPlaying();
bool EnableSoundEffects(bool on);  // answers the previous switch
bool IsSoundEffectEnabled();
bool IsSoundEffectAvailable();
char GetCdDriveLetter();
