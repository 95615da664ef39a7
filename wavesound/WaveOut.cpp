// Placeholder until the wave-out player lands: reports no device.
#include "wavesound/droasnd.h"

extern "C" {
int __stdcall WaveInitialize(void) { return 0; }
void __stdcall WaveTerminate(void) {}
int __stdcall WaveDeviceCheck(void) { return 0; }
int __stdcall WaveStart(const char*, int) { return 0; }
int __stdcall WaveStop(void) { return 0; }
int __stdcall WaveIsPlaying(void) { return 0; }
}
