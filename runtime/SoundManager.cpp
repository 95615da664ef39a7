/*
 * Plays music from the game disc and wave effects through two devices owned by one manager. The
 * free functions at the end go through g_manager, which InitSound creates and TermSound deletes;
 * the manager hands a play request on only if the device opened and its kind of sound is switched
 * on. It remembers the current and queued music apart from the device, so music asked for while
 * switched off can start later. SetSoundLibraries has to come before InitSound, which opens the
 * devices with the libraries stored by then.
 */
#include "runtime/SoundManager.h"

#include <cstdio>
#include <initializer_list>

namespace {

CSoundLibraries g_libraries;
// Null before InitSound and after TermSound; the free functions test it, so they can be called at
// any time.
CSoundManager* g_manager;

const char kInsertDiscText[] = "請放入「Vorhal‧Skarn」的光碟片。";
const char kInsertDiscCaption[] = "「Vorhal‧Skarn」";

}  // namespace

void SetSoundLibraries(const CSoundLibraries& libraries) { g_libraries = libraries; }

// Index 0 is track 2, index 1 track 3 and so on; an index outside the table gives 0.
int MusicTrack(int index) { return index >= 0 && index < kMusicCount ? index + 2 : 0; }

// Index 0 gives se046.wav, 1 gives se001.wav, 45 gives se045.wav and 46 gives se047.wav, so 46 is
// not used twice. The result points into one static buffer that the next valid call overwrites.
const char* SoundEffectFileName(int index)
{
    static char name[16];
    if (index < 0 || index >= kSoundEffectCount)
        return nullptr;
    // se046 sits first; the numbers after it shift up by one.
    const int number = index == 0 ? 46 : index <= 45 ? index : index + 1;
    std::snprintf(name, sizeof name, "se%03d.wav", number);
    return name;
}

// --- CD audio ---------------------------------------------------------------

CCdAudioDevice::CCdAudioDevice(CCdAudioLibrary* library, CDiscPrompt* prompt)
    : CSoundDevice(kCdAudio), m_library(library), m_prompt(prompt)
{
}

CCdAudioDevice::~CCdAudioDevice() { Close(); }

// Tries the disc again after each prompt the player accepts, and ends when it is found, the player
// declines or there is no prompt to ask with. On success the library stays started until Close; on
// failure it is ended here, so each Initialize that succeeded gets one Terminate.
bool CCdAudioDevice::Open(void* ownerWindow)
{
    if (!m_library || !m_library->Initialize())
        return false;
    for (;;) {
        m_handle = m_library->Open(kGameDiscLabel);
        if (m_handle != -1)
            return true;
        if (!m_prompt || !m_prompt->AskForDisc(ownerWindow, kInsertDiscText, kInsertDiscCaption))
            break;
    }
    // Given up: the library was started for nothing, end its use again.
    m_library->Terminate();
    return false;
}

void CCdAudioDevice::Close()
{
    if (!IsOpen())
        return;
    if (m_library->IsPlaying(m_handle))
        m_library->Stop(m_handle, 0);
    // The handle is given back while the library is still running; Terminate comes last.
    m_library->Close(m_handle);
    m_library->Terminate();
    m_handle = -1;
}

int CCdAudioDevice::Play(int index, int flags)
{
    if (!IsOpen())
        return 0;
    const int track = MusicTrack(index);
    const int repeat = flags & kMusicRepeat ? 1 : 0;
    // A queued track is handed over without stopping the one that plays; any other request stops
    // it first.
    if (flags & kMusicQueue)
        return m_library->NextPlayTrack(m_handle, track, repeat);
    m_library->Stop(m_handle, 0);
    return m_library->PlayTrack(m_handle, track, repeat);
}

int CCdAudioDevice::Stop(int argument) { return IsOpen() ? m_library->Stop(m_handle, argument) : 0; }

bool CCdAudioDevice::IsPlaying() { return IsOpen() && m_library->IsPlaying(m_handle) != 0; }

char CCdAudioDevice::GetDriveLetter()
{
    return IsOpen() ? static_cast<char>(m_library->GetDriveLetter(m_handle) & 0xFF) : 0;
}

// --- Wave -------------------------------------------------------------------

CWaveDevice::CWaveDevice(CWaveLibrary* library) : CSoundDevice(kWave), m_library(library) {}

CWaveDevice::~CWaveDevice() { Close(); }

bool CWaveDevice::Open(void* ownerWindow)
{
    (void)ownerWindow;
    // The checks run in this order and stop at the first failure, so Initialize is not tried
    // without a device.
    m_open = m_library && m_library->DeviceCheck() && m_library->Initialize();
    return m_open;
}

void CWaveDevice::Close()
{
    if (!m_open)
        return;
    m_library->Terminate();
    // Makes a second Close do nothing: the manager closes a device and then deletes it, and the
    // destructor calls Close again.
    m_open = false;
}

int CWaveDevice::Play(int index, int flags)
{
    if (!m_open)
        return 0;
    // Outside the table no name goes out, which stops the sound that plays.
    return m_library->Start(SoundEffectFileName(index), flags & 1 ? kEffectLoopForever : 0);
}

int CWaveDevice::Stop(int argument)
{
    (void)argument;
    if (!m_open)
        return 0;
    m_library->Stop();
    return 1;
}

bool CWaveDevice::IsPlaying() { return m_open && m_library->IsPlaying() != 0; }

// --- Manager ----------------------------------------------------------------

CSoundManager::~CSoundManager() { CloseDevices(); }

void CSoundManager::CloseDevices()
{
    // Takes the addresses of the two members, so that each pointer is nulled after its device is
    // deleted.
    for (CSoundDevice** device : {&m_music, &m_effects}) {
        if (*device) {
            (*device)->Close();
            delete *device;
            *device = nullptr;
        }
    }
}

// The two devices open independently: if one fails it is deleted and its pointer stays null, while
// the other remains usable. False therefore means that at least one is missing, not that there is
// no sound at all.
bool CSoundManager::Open(void* ownerWindow, const CSoundLibraries& libraries)
{
    // Lets Open be called again without leaking the devices of an earlier call.
    CloseDevices();

    m_music = new CCdAudioDevice(libraries.cdAudio, libraries.discPrompt);
    if (m_music->Open(ownerWindow)) {
        m_musicEnabled = true;
        m_currentMusic = -1;
        m_currentLoop = false;
        m_queuedMusic = -1;
        m_queuedLoop = false;
    } else {
        delete m_music;
        m_music = nullptr;
    }

    m_effects = new CWaveDevice(libraries.wave);
    if (m_effects->Open(ownerWindow)) {
        m_effectsEnabled = true;
    } else {
        delete m_effects;
        m_effects = nullptr;
    }
    return m_music && m_effects;
}

void CSoundManager::Close()
{
    CloseDevices();
    m_musicEnabled = false;
    m_effectsEnabled = false;
    m_currentMusic = -1;
    m_currentLoop = false;
    m_queuedMusic = -1;
    m_queuedLoop = false;
}

// The request is recorded before the device is looked at, so it is kept even when music is off. A
// request that is not queued replaces the current music and drops the queued one.
int CSoundManager::PlayMusic(int index, int flags)
{
    const bool loop = (flags & kMusicRepeat) != 0;
    if (flags & kMusicQueue) {
        m_queuedMusic = index;
        m_queuedLoop = loop;
    } else {
        m_queuedMusic = -1;
        m_queuedLoop = false;
        // The same music plays on undisturbed and keeps its old loop setting; the queued music has
        // already been dropped.
        if ((flags & kMusicIfChanged) && index == m_currentMusic)
            return 1;
        m_currentMusic = index;
        m_currentLoop = loop;
    }
    if (!m_music)
        return 0;
    if (!m_musicEnabled)
        return 1;  // remembered; it plays when music is switched on
    return m_music->Play(index, flags);
}

// Returns the index that was current before, or -1 for none, so a caller can go back to it. Music
// that is merely switched off counts as accepted, because PlayMusic then answers 1; an answer of 0
// stops the old music and clears the record.
int CSoundManager::ChangeMusic(int index, int flags)
{
    const int previous = m_currentMusic;
    if (index == -1 || !PlayMusic(index, flags | kMusicIfChanged))
        StopMusic(0);
    return previous;
}

int CSoundManager::StopMusic(int argument)
{
    const int result = m_music ? m_music->Stop(argument) : 0;
    // Forgetting both indexes keeps EnableMusic from bringing stopped music back.
    m_currentMusic = -1;
    m_queuedMusic = -1;
    return result;
}

bool CSoundManager::IsMusicPlaying() { return m_music && m_musicEnabled && m_music->IsPlaying(); }

// Switching off stops the device but keeps the record, which is why it does not go through
// StopMusic. Switching on starts the current track anew and then queues the next one. Setting the
// state it already has leaves the device alone, so playing music is not restarted.
bool CSoundManager::EnableMusic(bool on)
{
    const bool previous = m_musicEnabled;
    m_musicEnabled = on;
    if (!m_music || on == previous)
        return previous;
    if (on) {
        // With no current music -1 goes out, which is track 0: nothing plays.
        m_music->Play(m_currentMusic, m_currentLoop ? kMusicRepeat : 0);
        if (m_queuedMusic != -1)
            m_music->Play(m_queuedMusic, kMusicQueue | (m_queuedLoop ? kMusicRepeat : 0));
    } else {
        m_music->Stop(0);
    }
    return previous;
}

// Unlike music, an effect asked for while effects are off is not remembered.
int CSoundManager::PlaySoundEffect(int index, int flags)
{
    return m_effects && m_effectsEnabled ? m_effects->Play(index, flags) : 0;
}

int CSoundManager::StopSoundEffect(int argument)
{
    return m_effects && m_effectsEnabled ? m_effects->Stop(argument) : 0;
}

bool CSoundManager::IsSoundEffectPlaying() { return m_effects && m_effectsEnabled && m_effects->IsPlaying(); }

bool CSoundManager::EnableSoundEffects(bool on)
{
    const bool previous = m_effectsEnabled;
    m_effectsEnabled = on;
    return previous;
}

char CSoundManager::GetCdDriveLetter()
{
    // The cast below is valid only for this kind of device.
    if (!m_music || m_music->GetKind() != CSoundDevice::kCdAudio)
        return 0;
    return static_cast<CCdAudioDevice*>(m_music)->GetDriveLetter();
}

// --- The game's calls ---------------------------------------------------------

CSoundManager* GetSoundManager() { return g_manager; }

// A false result still leaves the manager in place, so a device that did open can be used. A
// second call reuses the manager and opens its devices again.
bool InitSound(void* ownerWindow)
{
    if (!g_manager)
        g_manager = new CSoundManager;
    return g_manager->Open(ownerWindow, g_libraries);
}

void TermSound()
{
    if (!g_manager)
        return;
    g_manager->Close();
    delete g_manager;
    g_manager = nullptr;
}

int PlayMusic(int index, int flags) { return g_manager ? g_manager->PlayMusic(index, flags) : 0; }
// Without a manager the answer is -1, the same as for no previous music; the other calls answer 0
// or false.
int ChangeMusic(int index, int flags) { return g_manager ? g_manager->ChangeMusic(index, flags) : -1; }
int StopMusic(int argument) { return g_manager ? g_manager->StopMusic(argument) : 0; }
bool IsMusicPlaying() { return g_manager && g_manager->IsMusicPlaying(); }
bool EnableMusic(bool on) { return g_manager && g_manager->EnableMusic(on); }
bool IsMusicEnabled() { return g_manager && g_manager->IsMusicEnabled(); }
bool IsMusicAvailable() { return g_manager && g_manager->IsMusicAvailable(); }
int PlaySoundEffect(int index, int flags) { return g_manager ? g_manager->PlaySoundEffect(index, flags) : 0; }
int StopSoundEffect(int argument) { return g_manager ? g_manager->StopSoundEffect(argument) : 0; }
bool IsSoundEffectPlaying() { return g_manager && g_manager->IsSoundEffectPlaying(); }
bool EnableSoundEffects(bool on) { return g_manager && g_manager->EnableSoundEffects(on); }
bool IsSoundEffectEnabled() { return g_manager && g_manager->IsSoundEffectEnabled(); }
bool IsSoundEffectAvailable() { return g_manager && g_manager->IsSoundEffectAvailable(); }
char GetCdDriveLetter() { return g_manager ? g_manager->GetCdDriveLetter() : 0; }
