/*
 * Connects the sound manager to the CD-audio and wave libraries: each adapter method forwards its
 * arguments to one library function and hands back the result unchanged. UseSoundLibraries gathers
 * the two adapters and the message-box prompt in one CSoundLibraries and passes it to
 * SetSoundLibraries.
 */
#include "runtime/win/SoundManagerWin.h"

#include "platform/droacda/droacda.h"
#include "wavesound/droasnd.h"

#include <windows.h>

int CDroacdaLibrary::Initialize() { return CDAudioInitialize(); }
int CDroacdaLibrary::Open(const char* volumeLabel) { return CDAudioOpen(volumeLabel); }
int CDroacdaLibrary::PlayTrack(int handle, int track, int repeat) { return CDAudioPlayTrack(handle, track, repeat); }
int CDroacdaLibrary::NextPlayTrack(int handle, int track, int repeat)
{
    return CDAudioNextPlayTrack(handle, track, repeat);
}
int CDroacdaLibrary::Stop(int handle, int argument) { return CDAudioStop(handle, argument); }
int CDroacdaLibrary::IsPlaying(int handle) { return CDAudioIsPlaying(handle); }
int CDroacdaLibrary::GetDriveLetter(int handle) { return CDAudioGetDriveLetter(handle); }
void CDroacdaLibrary::Close(int handle) { CDAudioClose(handle); }
void CDroacdaLibrary::Terminate() { CDAudioTerminate(); }

int CDroasndLibrary::DeviceCheck() { return WaveDeviceCheck(); }
int CDroasndLibrary::Initialize() { return WaveInitialize(); }
int CDroasndLibrary::Start(const char* fileName, int loops) { return WaveStart(fileName, loops); }
void CDroasndLibrary::Stop() { WaveStop(); }
int CDroasndLibrary::IsPlaying() { return WaveIsPlaying(); }
void CDroasndLibrary::Terminate() { WaveTerminate(); }

bool CMessageBoxDiscPrompt::AskForDisc(void* ownerWindow, const char* text, const char* caption)
{
    // Cancel, closing the box and a failure to show it all give false.
    return MessageBoxA(static_cast<HWND>(ownerWindow), text, caption, MB_RETRYCANCEL | MB_ICONEXCLAMATION) ==
           IDRETRY;
}

void UseSoundLibraries()
{
    // Static, because CSoundLibraries carries only their addresses, which have to stay valid after
    // this function returns.
    static CDroacdaLibrary cdAudio;
    static CDroasndLibrary wave;
    static CMessageBoxDiscPrompt prompt;
    CSoundLibraries libraries;
    libraries.cdAudio = &cdAudio;
    libraries.wave = &wave;
    libraries.discPrompt = &prompt;
    SetSoundLibraries(libraries);
}
