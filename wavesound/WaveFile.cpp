/*
 * Loads a whole PCM wave file into memory. ReadWaveFile opens the file and closes it again
 * whatever the outcome, while ReadChunks goes through the RIFF form, the format chunk and the data
 * chunk in that order. The outputs are filled only after the last read has worked, so after a
 * failure data is null and size is 0.
 */
#include "wavesound/WaveFile.h"

#include <cstring>
#include <new>

namespace {

bool ReadChunks(HMMIO file, WAVEFORMATEX& format, char*& data, DWORD& size)
{
    MMCKINFO riff = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR)
        return false;

    MMCKINFO fmt = {};
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file, &fmt, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR || fmt.cksize < 16)
        return false;
    PCMWAVEFORMAT pcm = {};
    if (mmioRead(file, reinterpret_cast<HPSTR>(&pcm), 16) != 16 ||
        pcm.wf.wFormatTag != WAVE_FORMAT_PCM)
        return false;
    // Moves past the rest of the format chunk, which may be longer than the 16 bytes read;
    // otherwise the search for "data" would start inside it.
    if (mmioAscend(file, &fmt, 0) != MMSYSERR_NOERROR)
        return false;

    MMCKINFO chunk = {};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR || chunk.cksize == 0)
        return false;
    // A damaged size would ask for gigabytes that the file does not hold:
    // check it against the file before allocating.
    const LONG start = mmioSeek(file, 0, SEEK_CUR);
    const LONG end = mmioSeek(file, 0, SEEK_END);
    // With sound data starting at 44 in a file of 1044 bytes, a chunk size of 1000 passes and 1001
    // is refused. The seek back is needed because finding the end moved the read position.
    if (start < 0 || end < start || mmioSeek(file, start, SEEK_SET) != start ||
        chunk.cksize > static_cast<DWORD>(end - start))
        return false;

    // A failed allocation gives null instead of an exception, so control returns to ReadWaveFile
    // and the file is closed.
    char* buffer = new (std::nothrow) char[chunk.cksize];
    if (!buffer)
        return false;
    if (mmioRead(file, buffer, static_cast<LONG>(chunk.cksize)) != static_cast<LONG>(chunk.cksize)) {
        delete[] buffer;
        return false;
    }

    std::memset(&format, 0, sizeof format);
    format.wFormatTag = pcm.wf.wFormatTag;
    format.nChannels = pcm.wf.nChannels;
    format.nSamplesPerSec = pcm.wf.nSamplesPerSec;
    format.nAvgBytesPerSec = pcm.wf.nAvgBytesPerSec;
    format.nBlockAlign = pcm.wf.nBlockAlign;
    format.wBitsPerSample = pcm.wBitsPerSample;
    format.cbSize = 0;
    data = buffer;
    size = chunk.cksize;
    return true;
}

}  // namespace

bool ReadWaveFile(const char* name, WAVEFORMATEX& format, char*& data, DWORD& size)
{
    data = nullptr;
    size = 0;
    if (!name || !*name)
        return false;
    char path[MAX_PATH];
    const size_t length = std::strlen(name);
    // The terminator needs a byte too: 259 characters fit, 260 are refused rather than cut.
    if (length >= sizeof path)
        return false;
    std::memcpy(path, name, length + 1);

    // Writers are shut out while the file is open, so the size checked in ReadChunks still holds
    // when the data is read.
    HMMIO file = mmioOpenA(path, nullptr, MMIO_READ | MMIO_DENYWRITE);
    if (!file)
        return false;
    const bool ok = ReadChunks(file, format, data, size);
    mmioClose(file, 0);
    return ok;
}
