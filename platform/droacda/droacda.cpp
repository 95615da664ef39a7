// The CD-audio library over the MCI "cdaudio" device.
//
// A handle is a slot of an open disc. A hidden window receives the device's
// end-of-play notifications and starts the repeat or the following track; the
// notifications arrive while the caller's thread handles its messages.
#include "platform/droacda/droacda.h"

#include <windows.h>
#include <mmsystem.h>

namespace {

const char kClassName[] = "DroaCdAudioNotify";
const int kMaxDiscs = 4;

// State of one open disc; its index in g_discs is the handle callers hold. track, repeat and the
// two next fields decide what OnTrackEnded starts.
struct Disc {
    bool used = false;
    MCIDEVICEID device = 0;
    char drive = 0;
    int tracks = 0;
    int track = 0;  // the track playing, 0 = none
    bool repeat = false;
    int nextTrack = 0;  // the track to follow it, 0 = none
    bool nextRepeat = false;
};

HINSTANCE g_instance;
bool g_initialized;
HWND g_window;
Disc g_discs[kMaxDiscs];

// Turns a handle into its slot, or null when the library is not initialised, the handle is outside
// 0 to 3, or the slot is free. The exported calls that take a handle rely on it for that check.
Disc* FindDisc(int handle)
{
    if (!g_initialized || handle < 0 || handle >= kMaxDiscs || !g_discs[handle].used)
        return nullptr;
    return &g_discs[handle];
}

bool HasCdDrive()
{
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        const char root[4] = {static_cast<char>('A' + i), ':', '\\', '\0'};
        // Bit i of the mask stands for the letter 'A' + i, so bit 3 is D:.
        if ((drives & (1u << i)) && GetDriveTypeA(root) == DRIVE_CDROM)
            return true;
    }
    return false;
}

// The letter of the CD drive whose disc carries `label`, or 0.
char FindDrive(const char* label)
{
    // An empty drive must not bring up the system's "insert a disk" box.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    char found = 0;
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26 && !found; ++i) {
        const char root[4] = {static_cast<char>('A' + i), ':', '\\', '\0'};
        if (!(drives & (1u << i)) || GetDriveTypeA(root) != DRIVE_CDROM)
            continue;
        char volume[MAX_PATH] = "";
        // The call fails for a drive without a readable disc, and the search moves on. Labels
        // compare without regard to case, and the first match ends the loop.
        if (GetVolumeInformationA(root, volume, sizeof volume, nullptr, nullptr, nullptr, nullptr, 0) &&
            lstrcmpiA(volume, label) == 0)
            found = root[0];
    }
    // The error mode belongs to the whole process, so the caller's value is put back.
    SetErrorMode(oldMode);
    return found;
}

// A disc can mix data and audio tracks, so the device is asked for this track's type; a failed
// query counts as not audio.
bool IsAudioTrack(const Disc& disc, int track)
{
    MCI_STATUS_PARMS status = {};
    status.dwItem = MCI_CDA_STATUS_TYPE_TRACK;
    status.dwTrack = static_cast<DWORD>(track);
    if (mciSendCommandA(disc.device, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK | MCI_WAIT,
                        reinterpret_cast<DWORD_PTR>(&status)) != 0)
        return false;
    return status.dwReturn == MCI_CDA_TRACK_AUDIO;
}

// Starts one track and returns while it plays. disc.track and disc.repeat change only after the
// device accepts the command; the queued track is left for the callers to manage.
bool Play(Disc& disc, int track, bool repeat)
{
    if (track < 1 || track > disc.tracks || !IsAudioTrack(disc, track))
        return false;
    MCI_PLAY_PARMS play = {};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(g_window);
    play.dwFrom = MCI_MAKE_TMSF(track, 0, 0, 0);
    DWORD flags = MCI_FROM;
    // The end is the start of the next track: on a 10-track disc, track 3 plays from 3:0:0:0 to
    // 4:0:0:0. Track 10 has no successor, so it gets no end and runs to the end of the disc.
    if (track < disc.tracks) {
        play.dwTo = MCI_MAKE_TMSF(track + 1, 0, 0, 0);
        flags |= MCI_TO;
    }
    // The notification is what drives repeats and queued tracks, and it needs a window to go to.
    if (g_window)
        flags |= MCI_NOTIFY;
    if (mciSendCommandA(disc.device, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play)) != 0)
        return false;
    disc.track = track;
    disc.repeat = repeat;
    return true;
}

bool IsPlaying(const Disc& disc)
{
    MCI_STATUS_PARMS status = {};
    status.dwItem = MCI_STATUS_MODE;
    if (mciSendCommandA(disc.device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                        reinterpret_cast<DWORD_PTR>(&status)) != 0)
        return false;
    return status.dwReturn == MCI_MODE_PLAY;
}

bool Stop(Disc& disc)
{
    // The state is cleared before the device is told to stop, so an end-of-play message already
    // waiting in the queue finds track 0 and starts nothing.
    disc.track = 0;
    disc.repeat = false;
    disc.nextTrack = 0;
    disc.nextRepeat = false;
    MCI_GENERIC_PARMS parms = {};
    return mciSendCommandA(disc.device, MCI_STOP, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&parms)) == 0;
}

// A track has played to its end: start the one to follow, or it again.
void OnTrackEnded(MCIDEVICEID device)
{
    for (Disc& disc : g_discs) {
        // The notification names only the device, so the slot is found by its id; a slot with
        // track 0 was stopped and is skipped.
        if (!disc.used || disc.device != device || disc.track == 0)
            continue;
        if (disc.nextTrack) {
            // A queued track wins over a repeat. It is copied out and the queue emptied before
            // Play, so it is started once and not again after its own end.
            const int next = disc.nextTrack;
            const bool repeat = disc.nextRepeat;
            disc.nextTrack = 0;
            disc.nextRepeat = false;
            if (!Play(disc, next, repeat))
                disc.track = 0;
        } else if (!disc.repeat || !Play(disc, disc.track, true)) {
            disc.track = 0;
        }
    }
}

LRESULT CALLBACK NotifyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only a play that ran to its end counts. Aborted, superseded or failed plays also send this
    // message, and acting on them would start a track over the one just requested.
    if (message == MM_MCINOTIFY && wParam == MCI_NOTIFY_SUCCESSFUL)
        OnTrackEnded(static_cast<MCIDEVICEID>(lParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

void CreateNotifyWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = NotifyWindowProc;
    wc.hInstance = g_instance;
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
    // Without the window tracks still play, only once each.
    g_window = CreateWindowA(kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, g_instance, nullptr);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // The window class and window are registered under this module handle, so it has to be
        // kept before CDAudioInitialize runs.
        g_instance = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" {

int __stdcall CDAudioInitialize(void)
{
    // A repeated call succeeds without making a second window; calls are not counted, so one
    // CDAudioTerminate ends the use.
    if (g_initialized)
        return 1;
    if (!HasCdDrive())
        return 0;
    CreateNotifyWindow();
    g_initialized = true;
    return 1;
}

int __stdcall CDAudioOpen(const char* volumeLabel)
{
    if (!g_initialized || !volumeLabel)
        return -1;
    int slot = 0;
    while (slot < kMaxDiscs && g_discs[slot].used)
        ++slot;
    if (slot == kMaxDiscs)
        return -1;
    const char drive = FindDrive(volumeLabel);
    if (!drive)
        return -1;

    char element[3] = {drive, ':', '\0'};
    MCI_OPEN_PARMSA open = {};
    open.lpstrDeviceType = "cdaudio";
    open.lpstrElementName = element;
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_OPEN_SHAREABLE | MCI_WAIT,
                        reinterpret_cast<DWORD_PTR>(&open)) != 0)
        return -1;
    // Filled in locally and copied to the slot only when every step has worked, so a failed open
    // leaves the slot free.
    Disc disc;
    disc.device = open.wDeviceID;
    disc.drive = drive;
    MCI_SET_PARMS set = {};
    // Play gives positions as track, minute, second and frame, so the device must be set to that
    // format first.
    set.dwTimeFormat = MCI_FORMAT_TMSF;
    MCI_STATUS_PARMS status = {};
    status.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
    if (mciSendCommandA(disc.device, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT,
                        reinterpret_cast<DWORD_PTR>(&set)) != 0 ||
        mciSendCommandA(disc.device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                        reinterpret_cast<DWORD_PTR>(&status)) != 0) {
        // The device is already open at this point and no slot refers to it, so it must be closed
        // here.
        MCI_GENERIC_PARMS close = {};
        mciSendCommandA(disc.device, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
        return -1;
    }
    disc.tracks = static_cast<int>(status.dwReturn);
    disc.used = true;
    g_discs[slot] = disc;
    return slot;
}

int __stdcall CDAudioPlayTrack(int handle, int track, int repeat)
{
    Disc* disc = FindDisc(handle);
    if (!disc)
        return 0;
    // An explicit play drops the queued track, even if the new track then fails to start.
    disc->nextTrack = 0;
    disc->nextRepeat = false;
    return Play(*disc, track, repeat != 0) ? 1 : 0;
}

int __stdcall CDAudioNextPlayTrack(int handle, int track, int repeat)
{
    Disc* disc = FindDisc(handle);
    if (!disc || track < 1 || track > disc->tracks)
        return 0;
    // With nothing playing, no end notification would come to start a queued track, so it is
    // played at once. While one plays, only the number range is checked; whether it is audio is
    // tested when its turn comes.
    if (!IsPlaying(*disc))
        return Play(*disc, track, repeat != 0) ? 1 : 0;
    disc->nextTrack = track;
    disc->nextRepeat = repeat != 0;
    return 1;
}

int __stdcall CDAudioStop(int handle, int argument)
{
    (void)argument;
    Disc* disc = FindDisc(handle);
    return disc && Stop(*disc) ? 1 : 0;
}

int __stdcall CDAudioIsPlaying(int handle)
{
    const Disc* disc = FindDisc(handle);
    return disc && IsPlaying(*disc) ? 1 : 0;
}

int __stdcall CDAudioGetDriveLetter(int handle)
{
    const Disc* disc = FindDisc(handle);
    return disc ? static_cast<unsigned char>(disc->drive) : 0;
}

void __stdcall CDAudioClose(int handle)
{
    Disc* disc = FindDisc(handle);
    if (!disc)
        return;
    // Stop needs the device still open, so it comes before the close; resetting the slot
    // afterwards makes the handle invalid and the slot free for reuse.
    Stop(*disc);
    MCI_GENERIC_PARMS close = {};
    mciSendCommandA(disc->device, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
    *disc = Disc();
}

void __stdcall CDAudioTerminate(void)
{
    if (!g_initialized)
        return;
    // g_initialized must still be true here, because CDAudioClose finds its disc through FindDisc;
    // free slots are passed over.
    for (int i = 0; i < kMaxDiscs; ++i)
        CDAudioClose(i);
    // A class cannot be unregistered while a window of it exists, so the window goes first.
    if (g_window && DestroyWindow(g_window))
        UnregisterClassA(kClassName, g_instance);
    g_window = nullptr;
    g_initialized = false;
}

}  // extern "C"
