#pragma once
// The wave-sound library: plays one PCM wave file at a time through the
// wave-out device, repeating it, and tells its caller when it has ended.
//
// Everything runs on the caller's thread: the device reports to a hidden
// window of the library, whose messages are handled only inside these calls
// (WaveIsPlaying handles one per call). Every function catches its own
// failures and answers 0.
#ifdef __cplusplus
extern "C" {
#endif

// Registers the "WaveOut" window class and creates the hidden window.
int __stdcall WaveInitialize(void);
// Stops what plays, destroys the window and unregisters the class.
void __stdcall WaveTerminate(void);
// Non-zero when the wave mapper can play 16-bit stereo PCM at 22050 Hz.
int __stdcall WaveDeviceCheck(void);
// Plays the file `loops` times (0 and 1 play it once); a sound that plays is
// stopped first. No name only stops. Non-zero when playback started.
int __stdcall WaveStart(const char* fileName, int loops);
// Stops the sound that plays and frees its buffers.
void __stdcall WaveStop(void);
// Handles one waiting device notification; non-zero while a sound plays.
int __stdcall WaveIsPlaying(void);

#ifdef __cplusplus
}
#endif
