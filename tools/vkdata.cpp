// vkdata: the data kit's command line. Writes the game's file formats and dumps them.
#include "tools/kit/Wav.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(in);
}

// wav <out.wav> <milliseconds> [channels [rate [bits]]]: a PCM wave of a
// pattern without zero bytes.
int WriteWavCommand(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: vkdata wav <out.wav> <milliseconds> [channels [rate [bits]]]\n");
        return 2;
    }
    WavFormat format;
    if (argc > 4)
        format.channels = static_cast<uint16_t>(std::atoi(argv[4]));
    if (argc > 5)
        format.samplesPerSec = static_cast<uint32_t>(std::atoi(argv[5]));
    if (argc > 6)
        format.bitsPerSample = static_cast<uint16_t>(std::atoi(argv[6]));
    const long ms = std::atol(argv[3]);
    const size_t frames = static_cast<size_t>(format.samplesPerSec) * static_cast<size_t>(ms) / 1000;
    const std::vector<uint8_t> wav = MakeWav(format, MakeWavPattern(frames * format.BlockAlign(), 1));
    if (!WriteWavFile(argv[2], wav)) {
        std::fprintf(stderr, "vkdata: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

int DumpWavCommand(int argc, char** argv)
{
    std::vector<uint8_t> bytes;
    if (argc < 3 || !ReadWholeFile(argv[2], bytes)) {
        std::fprintf(stderr, "usage: vkdata wavdump <file.wav>\n");
        return 2;
    }
    std::fputs(DumpWav(bytes).c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vkdata <command> ...\n"
                             "  wav <out.wav> <milliseconds> [channels [rate [bits]]]\n"
                             "  wavdump <file.wav>\n");
        return 2;
    }
    const std::string command = argv[1];
    if (command == "wav")
        return WriteWavCommand(argc, argv);
    if (command == "wavdump")
        return DumpWavCommand(argc, argv);
    std::fprintf(stderr, "vkdata: unknown command %s\n", argv[1]);
    return 2;
}
