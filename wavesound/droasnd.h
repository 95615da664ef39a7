#pragma once
// Interface of the wave-sound library: one PCM wave file at a time.
#ifdef __cplusplus
extern "C" {
#endif
int __stdcall WaveInitialize(void);
void __stdcall WaveTerminate(void);
int __stdcall WaveDeviceCheck(void);
int __stdcall WaveStart(const char* fileName, int loops);
int __stdcall WaveStop(void);
int __stdcall WaveIsPlaying(void);
#ifdef __cplusplus
}
#endif
