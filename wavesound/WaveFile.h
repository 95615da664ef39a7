#pragma once
// Reading a PCM wave file whole, through the multimedia file functions.
#include <windows.h>
#include <mmsystem.h>

// Reads the RIFF "WAVE" file `name`: its "fmt " chunk (at least 16 bytes,
// PCM) and its non-empty "data" chunk. On success `data` is a new[] buffer of
// `size` bytes that the caller owns; on failure nothing is left allocated.
bool ReadWaveFile(const char* name, WAVEFORMATEX& format, char*& data, DWORD& size);
