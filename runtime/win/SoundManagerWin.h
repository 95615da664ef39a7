#pragma once
// The sound manager's libraries on Windows: the CD-audio library droacda, the
// wave-sound library droasnd, and the disc prompt as a message box.
#include "runtime/SoundManager.h"

class CDroacdaLibrary : public CCdAudioLibrary {
public:
    int Initialize() override;
    int Open(const char* volumeLabel) override;
    int PlayTrack(int handle, int track, int repeat) override;
    int NextPlayTrack(int handle, int track, int repeat) override;
    int Stop(int handle, int argument) override;
    int IsPlaying(int handle) override;
    int GetDriveLetter(int handle) override;
    void Close(int handle) override;
    void Terminate() override;
};

class CDroasndLibrary : public CWaveLibrary {
public:
    int DeviceCheck() override;
    int Initialize() override;
    int Start(const char* fileName, int loops) override;
    void Stop() override;
    int IsPlaying() override;
    void Terminate() override;
};

// A Retry/Cancel message box over the owner window.
class CMessageBoxDiscPrompt : public CDiscPrompt {
public:
    bool AskForDisc(void* ownerWindow, const char* text, const char* caption) override;
};

// Installs the three above for the next InitSound; the start-up calls it first.
void UseSoundLibraries();
