// The wave-out player: one sound at a time, followed through a hidden window.
//
// The device posts its open, done and close notifications to the window; they
// are handled only when this library pumps that window, on the caller's thread,
// so the state below is touched by one thread. The mutex still serialises
// starting and stopping, as callers expect.
#include "wavesound/droasnd.h"
#include "wavesound/WaveFile.h"

#include <cstring>
#include <new>

namespace {

const char kClassName[] = "WaveOut";
const DWORD kMutexWaitMs = 100;
// The device posts its notifications inside the calls that cause them, so they
// wait in the queue already; a notification missing after this long would never
// come (a window of another thread), and waiting on would hang the game.
const DWORD kNotifyWaitMs = 2000;

HINSTANCE g_instance;
char g_fileName[260];
HWAVEOUT g_device;
HWND g_window;
int g_open;
HANDLE g_mutex;

// Headers handed to a device and not yet freed. A done notification for any
// other pointer is a leftover of a start that failed and freed its own header.
WAVEHDR* g_headers[8];

bool AddHeader(WAVEHDR* header)
{
    for (WAVEHDR*& slot : g_headers) {
        if (!slot) {
            slot = header;
            return true;
        }
    }
    return false;
}

bool RemoveHeader(WAVEHDR* header)
{
    for (WAVEHDR*& slot : g_headers) {
        if (header && slot == header) {
            slot = nullptr;
            return true;
        }
    }
    return false;
}

void FreeHeader(WAVEHDR* header)
{
    delete[] header->lpData;
    delete header;
}

// Device done: the header came back (played out or reset).
void OnDone(HWAVEOUT device, WAVEHDR* header)
{
    if (!device || !RemoveHeader(header))
        return;
    if (waveOutReset(device) == MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(device, header, sizeof *header);
        waveOutClose(device);  // posts the close notification
    }
    if (device == g_device)
        g_device = nullptr;
    FreeHeader(header);
}

LRESULT CALLBACK WaveWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        switch (message) {
        case MM_WOM_OPEN:
            g_open = 1;
            break;
        case MM_WOM_CLOSE:
            g_open = 0;
            break;
        case MM_WOM_DONE:
            OnDone(reinterpret_cast<HWAVEOUT>(wParam), reinterpret_cast<WAVEHDR*>(lParam));
            break;
        default:
            break;
        }
    } catch (...) {
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Handles one waiting message of the hidden window; false when none waits.
bool HandleOneMessage()
{
    MSG msg;
    if (!g_window || !PeekMessageA(&msg, g_window, 0, 0, PM_REMOVE))
        return false;
    DispatchMessageA(&msg);
    return true;
}

// Handles the window's messages until `done` holds; false when the time ran out.
template <class Done>
bool PumpUntil(Done done, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (HandleOneMessage())
            continue;
        const DWORD elapsed = GetTickCount() - start;
        if (!g_window || elapsed >= timeoutMs)
            return false;
        DWORD wait = timeoutMs - elapsed;
        if (wait > 10)
            wait = 10;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_POSTMESSAGE | QS_SENDMESSAGE);
    }
    return true;
}

// Handles what waits for the window now (notifications of a device just closed).
void DrainMessages()
{
    for (int i = 0; i < 64 && HandleOneMessage(); ++i) {
    }
}

class MutexLock {
public:
    MutexLock()
    {
        const DWORD result = g_mutex ? WaitForSingleObject(g_mutex, kMutexWaitMs) : WAIT_FAILED;
        owned_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    }
    ~MutexLock() { Release(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;
    bool Owned() const { return owned_; }
    void Release()
    {
        if (owned_)
            ReleaseMutex(g_mutex);
        owned_ = false;
    }

private:
    bool owned_ = false;
};

void StopPlaying()
{
    MutexLock lock;
    if (!lock.Owned())
        return;
    waveOutBreakLoop(g_device);
    if (waveOutReset(g_device) != MMSYSERR_NOERROR)
        return;
    // The reset returns the header: the done notification closes the device.
    PumpUntil([] { return g_open == 0; }, kNotifyWaitMs);
    lock.Release();
    Sleep(1);
}

// Gives up a device that was opened for a start that cannot go on.
void AbandonDevice(HWAVEOUT device, WAVEHDR* header, bool prepared, bool written)
{
    if (written) {
        RemoveHeader(header);
        waveOutReset(device);
    }
    if (prepared)
        waveOutUnprepareHeader(device, header, sizeof *header);
    waveOutClose(device);
    FreeHeader(header);
    // Its open, done and close notifications are queued now; handle them so
    // that the open flag does not claim a sound for a while.
    DrainMessages();
}

int StartFile(int loops)
{
    WAVEFORMATEX format;
    char* data = nullptr;
    DWORD size = 0;
    if (!ReadWaveFile(g_fileName, format, data, size))
        return 0;
    WAVEHDR* header = new (std::nothrow) WAVEHDR();
    if (!header) {
        delete[] data;
        return 0;
    }
    header->lpData = data;
    header->dwBufferLength = size;
    if (loops > 1) {
        header->dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
        header->dwLoops = static_cast<DWORD>(loops);
    }

    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(g_window), 0,
                    CALLBACK_WINDOW) != MMSYSERR_NOERROR) {
        FreeHeader(header);
        DrainMessages();
        return 0;
    }
    const bool prepared = waveOutPrepareHeader(device, header, sizeof *header) == MMSYSERR_NOERROR;
    bool written = false;
    bool restarted = false;
    if (prepared && AddHeader(header)) {
        waveOutPause(device);
        written = waveOutWrite(device, header, sizeof *header) == MMSYSERR_NOERROR;
        if (!written)
            RemoveHeader(header);
        restarted = written && waveOutRestart(device) == MMSYSERR_NOERROR;
    }
    if (!restarted) {
        AbandonDevice(device, header, prepared, written);
        return 0;
    }
    if (!PumpUntil([] { return g_open != 0; }, kNotifyWaitMs)) {
        // Without its notifications nothing would ever free this sound.
        AbandonDevice(device, header, true, true);
        return 0;
    }
    g_device = device;
    return 1;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        g_mutex = CreateMutexA(nullptr, FALSE, nullptr);
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        if (g_mutex) {
            const DWORD result = WaitForSingleObject(g_mutex, kMutexWaitMs);
            if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
                ReleaseMutex(g_mutex);
                CloseHandle(g_mutex);
                g_mutex = nullptr;
            }
        }
        g_instance = nullptr;
    }
    return TRUE;
}

extern "C" {

int __stdcall WaveInitialize(void)
{
    try {
        if (g_window)
            return 1;
        WNDCLASSA existing;
        if (GetClassInfoA(g_instance, kClassName, &existing)) {
            if (existing.lpfnWndProc != WaveWindowProc)
                return 0;
        } else {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = WaveWindowProc;
            wc.hInstance = g_instance;
            wc.lpszClassName = kClassName;
            if (!RegisterClassA(&wc))
                return 0;
        }
        g_window = CreateWindowA(kClassName, "", WS_OVERLAPPED, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, g_instance, nullptr);
        return g_window ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

void __stdcall WaveTerminate(void)
{
    try {
        // A sound left playing would report to a window that is gone and keep
        // its buffers: stop it, and take the notifications before the window goes.
        if (g_device)
            StopPlaying();
        DrainMessages();
        if (g_window && DestroyWindow(g_window)) {
            g_window = nullptr;
            UnregisterClassA(kClassName, g_instance);
        }
    } catch (...) {
    }
}

int __stdcall WaveDeviceCheck(void)
{
    try {
        WAVEFORMATEX format = {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = 22050;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 4;
        format.nAvgBytesPerSec = 88200;
        return waveOutOpen(nullptr, WAVE_MAPPER, &format, 0, 0, WAVE_FORMAT_QUERY) ==
                       MMSYSERR_NOERROR
                   ? 1
                   : 0;
    } catch (...) {
        return 0;
    }
}

int __stdcall WaveStart(const char* fileName, int loops)
{
    try {
        if (fileName) {
            const size_t length = std::strlen(fileName);
            if (length >= sizeof g_fileName)
                return 0;  // never cut a name: a shorter one names another file
            std::memcpy(g_fileName, fileName, length + 1);
        } else {
            g_fileName[0] = '\0';
        }
        if (loops < 0)
            return 0;
        if (WaveIsPlaying())
            StopPlaying();
        // A sound that ended by itself has closed its device, but its close
        // notification may still wait: handled later it would clear the flag
        // of the sound started now.
        if (!g_device && g_open)
            PumpUntil([] { return g_open == 0; }, kNotifyWaitMs);

        MutexLock lock;
        if (!lock.Owned() || !g_window)
            return 0;
        return StartFile(loops);
    } catch (...) {
        return 0;
    }
}

void __stdcall WaveStop(void)
{
    try {
        StopPlaying();
    } catch (...) {
    }
}

int __stdcall WaveIsPlaying(void)
{
    try {
        HandleOneMessage();
        return g_open;
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
