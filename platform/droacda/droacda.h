#pragma once
// The CD-audio library: plays the audio tracks of the disc that carries a given
// volume label, one track at a time, repeating it or following it with the
// next one. Track endings are followed through a hidden window, so repeats and
// queued tracks start while the caller's thread handles its messages.
#ifdef __cplusplus
extern "C" {
#endif

// Non-zero when the machine has a CD drive the library can use.
int __stdcall CDAudioInitialize(void);
// Opens the disc whose volume label is `volumeLabel`: a handle, or -1 when no
// drive holds that disc.
int __stdcall CDAudioOpen(const char* volumeLabel);
// Starts audio track `track` (1 = the disc's first) now, repeating it when
// `repeat` is non-zero; 0 when the track is no audio track of the disc.
int __stdcall CDAudioPlayTrack(int handle, int track, int repeat);
// Makes `track` follow the track that plays (or starts it when none plays).
int __stdcall CDAudioNextPlayTrack(int handle, int track, int repeat);
// Stops playback and forgets the repeat and the following track. `argument`
// is the caller's and does not change what happens.
int __stdcall CDAudioStop(int handle, int argument);
// Non-zero while a track plays.
int __stdcall CDAudioIsPlaying(int handle);
// The drive letter of the disc in the low byte, 0 for a bad handle.
int __stdcall CDAudioGetDriveLetter(int handle);
// Stops and releases the handle.
void __stdcall CDAudioClose(int handle);
// Closes every handle and ends the library's use.
void __stdcall CDAudioTerminate(void);

#ifdef __cplusplus
}
#endif
