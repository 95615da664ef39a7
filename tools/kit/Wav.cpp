/*
 * Builds RIFF wave files in memory, writes them out and reads their chunk structure back. MakeWav
 * lays the headers around the sample bytes and lets WavLayout drop or resize parts, while
 * ReadWavInfo walks the chunks and tells why a file is refused. DumpWav turns that result into
 * text, also for refused files. The wav command joins MakeWavPattern, MakeWav and WriteWavFile,
 * and the dumper passes on to DumpWav the files that carry both the RIFF and the WAVE mark.
 */
#include "tools/kit/Wav.h"

#include "tools/kit/ByteFields.h"
#include "tools/kit/KitCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace vkkit {

namespace {

// A chunk id is exactly four bytes, so a shorter one is filled with spaces ("fmt" becomes "fmt ")
// and a longer one is cut.
void PutId(std::vector<uint8_t>& out, const std::string& id)
{
    for (size_t i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(i < id.size() ? id[i] : ' '));
}

// The caller must have checked that four bytes exist at this offset; ReadWavInfo does so before
// each call.
std::string GetId(const std::vector<uint8_t>& in, size_t at)
{
    return std::string(reinterpret_cast<const char*>(&in[at]), 4);
}

}  // namespace

std::vector<uint8_t> MakeWav(const WavFormat& format, const std::vector<uint8_t>& pcm,
                             const WavLayout& layout)
{
    // The body is built first because the RIFF size counts the form type and the chunks, but not
    // the eight bytes before them. With the default layout and 5 sample bytes, the body is 4 + 24
    // + 8 + 5 + 1 = 42 bytes and the file 50.
    std::vector<uint8_t> body;
    PutId(body, layout.formType);
    if (layout.withFmt) {
        std::vector<uint8_t> fmt;
        AppendU16(fmt, format.tag);
        AppendU16(fmt, format.channels);
        AppendU32(fmt, format.samplesPerSec);
        AppendU32(fmt, format.AvgBytesPerSec());
        AppendU16(fmt, format.BlockAlign());
        AppendU16(fmt, format.bitsPerSample);
        // Cuts or zero-pads the 16 bytes above: a size of 14 loses the bits per sample, 18 gains
        // two zero bytes.
        fmt.resize(layout.fmtSize, 0);
        PutId(body, "fmt ");
        AppendU32(body, layout.fmtSize);
        body.insert(body.end(), fmt.begin(), fmt.end());
        // Chunks start at even offsets, so an odd one gets a pad byte that its size field does not
        // count.
        if (fmt.size() % 2)
            body.push_back(0);
    }
    // Copied as it is, so it must bring its own id, size and pad byte.
    body.insert(body.end(), layout.chunkBeforeData.begin(), layout.chunkBeforeData.end());
    if (layout.withData) {
        PutId(body, "data");
        AppendU32(body, static_cast<uint32_t>(pcm.size()));
        body.insert(body.end(), pcm.begin(), pcm.end());
        if (pcm.size() % 2)
            body.push_back(0);
    }
    std::vector<uint8_t> file;
    PutId(file, "RIFF");
    AppendU32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<uint8_t> MakeWavPattern(size_t bytes, uint32_t seed)
{
    std::vector<uint8_t> out(bytes);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < bytes; ++i) {
        x = x * 1103515245u + 12345u;
        // The remainder runs from 0 to 254, so adding 1 keeps each byte within 1 to 255. An upper
        // half of 65535 leaves remainder 0 and gives 1.
        out[i] = static_cast<uint8_t>(1 + (x >> 16) % 255);
    }
    return out;
}

bool WriteWavFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // A failed open leaves the stream in a failed state in which the write does nothing, so the
    // test at the end reports it too.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Fills info as far as the chunks can be read even when it returns false, which lets DumpWav
// describe a refused file. On success error is left untouched.
bool ReadWavInfo(const std::vector<uint8_t>& bytes, WavInfo& info, std::string& error)
{
    info = WavInfo();
    if (bytes.size() < 12 || GetId(bytes, 0) != "RIFF") {
        error = "not a RIFF file";
        return false;
    }
    info.formType = GetId(bytes, 8);
    // A RIFF size beyond the file is cut to the bytes at hand, and bytes past the RIFF size are
    // not searched for chunks.
    const size_t end = std::min<size_t>(bytes.size(), 8 + static_cast<size_t>(ReadU32(bytes, 4)));
    bool haveFmt = false;
    bool haveData = false;
    for (size_t at = 12; at + 8 <= end;) {
        const std::string id = GetId(bytes, at);
        const uint32_t size = ReadU32(bytes, at + 4);
        info.chunks.push_back(id);
        const size_t body = at + 8;
        // Only the first format chunk counts, and only the first data chunk after it; others are
        // merely listed in chunks.
        if (id == "fmt " && !haveFmt) {
            haveFmt = true;
            info.fmtSize = size;
            if (size >= 16 && body + 16 <= bytes.size()) {
                info.format.tag = static_cast<uint16_t>(ReadU16(bytes, body));
                info.format.channels = static_cast<uint16_t>(ReadU16(bytes, body + 2));
                info.format.samplesPerSec = ReadU32(bytes, body + 4);
                info.avgBytesPerSec = ReadU32(bytes, body + 8);
                info.blockAlign = static_cast<uint16_t>(ReadU16(bytes, body + 12));
                info.format.bitsPerSample = static_cast<uint16_t>(ReadU16(bytes, body + 14));
            }
        } else if (id == "data" && !haveData && haveFmt) {
            haveData = true;
            info.dataOffset = static_cast<uint32_t>(body);
            info.dataSize = size;
        }
        // Steps over the pad byte as well: a chunk of 5 bytes at offset 12 leads to 12 + 8 + 5 + 1
        // = 26.
        at = body + size + (size % 2);
    }
    // Only the first failed test is reported, so a wrong form type hides a missing data chunk.
    if (info.formType != "WAVE")
        error = "form type is '" + info.formType + "', not 'WAVE'";
    else if (!haveFmt)
        error = "no \"fmt \" chunk";
    else if (info.fmtSize < 16)
        error = "\"fmt \" chunk is shorter than 16 bytes";
    else if (info.format.tag != 1)
        error = "format tag " + std::to_string(info.format.tag) + " is not PCM";
    else if (!haveData)
        error = "no \"data\" chunk after \"fmt \"";
    else if (info.dataSize == 0)
        error = "the \"data\" chunk is empty";
    else if (info.dataOffset + static_cast<size_t>(info.dataSize) > bytes.size())
        error = "the \"data\" chunk runs past the end of the file";
    else
        return true;
    return false;
}

std::string DumpWav(const std::vector<uint8_t>& bytes)
{
    WavInfo info;
    std::string error;
    const bool ok = ReadWavInfo(bytes, info, error);
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "size %u bytes, form '%s'\n",
                  static_cast<unsigned>(bytes.size()), info.formType.c_str());
    out += line;
    out += "chunks:";
    for (const std::string& id : info.chunks)
        out += " '" + id + "'";
    out += "\n";
    if (info.fmtSize >= 16) {
        std::snprintf(line, sizeof line,
                      "format: tag %u, %u channels, %u Hz, %u bits, block %u, %u bytes/s\n",
                      info.format.tag, info.format.channels,
                      static_cast<unsigned>(info.format.samplesPerSec), info.format.bitsPerSample,
                      info.blockAlign, static_cast<unsigned>(info.avgBytesPerSec));
        out += line;
    }
    // A data chunk that was found lies past the 12-byte RIFF header, so offset 0 means there was
    // none.
    if (info.dataOffset) {
        std::snprintf(line, sizeof line, "data: %u bytes at offset %u\n",
                      static_cast<unsigned>(info.dataSize), static_cast<unsigned>(info.dataOffset));
        out += line;
    }
    out += ok ? "playable\n" : "not playable: " + error + "\n";
    return out;
}

namespace {

// wav <out.wav> <milliseconds> [channels [rate [bits]]]
int RunWav(const std::vector<std::string>& args)
{
    if (args.size() < 2 || args.size() > 5) {
        std::fprintf(stderr, "usage: vkdata wav <out.wav> <milliseconds> [channels [rate [bits]]]\n");
        return 2;
    }
    WavFormat format;
    if (args.size() > 2)
        format.channels = static_cast<uint16_t>(std::atoi(args[2].c_str()));
    if (args.size() > 3)
        format.samplesPerSec = static_cast<uint32_t>(std::atoi(args[3].c_str()));
    if (args.size() > 4)
        format.bitsPerSample = static_cast<uint16_t>(std::atoi(args[4].c_str()));
    const long ms = std::atol(args[1].c_str());
    // Text without a number reads as 0, which the lower limits on channels, rate and bits refuse.
    // 0 ms is allowed and gives an empty data chunk.
    if (ms < 0 || ms > 600000 || format.channels < 1 || format.channels > 8 || format.samplesPerSec < 1 ||
        format.samplesPerSec > 192000 || format.bitsPerSample < 1 || format.bitsPerSample > 32) {
        std::fprintf(stderr, "vkdata wav: 0-600000 ms, 1-8 channels, 1-192000 Hz, 1-32 bits\n");
        return 2;
    }
    // Multiplies before dividing to keep parts of a second: 15 ms at 22050 Hz gives 330 whole
    // frames, or 1320 bytes with the default 4-byte block.
    const size_t frames = static_cast<size_t>(format.samplesPerSec) * static_cast<size_t>(ms) / 1000;
    if (!WriteWavFile(args[0], MakeWav(format, MakeWavPattern(frames * format.BlockAlign(), 1)))) {
        std::fprintf(stderr, "vkdata wav: cannot write %s\n", args[0].c_str());
        return 1;
    }
    return 0;
}

bool DumpWavFile(const std::string&, const std::vector<unsigned char>& bytes, std::FILE* out)
{
    // Returning false without printing lets vkdata try the next dumper. The length test comes
    // first because both marks lie within the first 12 bytes.
    if (bytes.size() < 12 || std::string(reinterpret_cast<const char*>(bytes.data()), 4) != "RIFF" ||
        std::string(reinterpret_cast<const char*>(bytes.data()) + 8, 4) != "WAVE")
        return false;
    std::fputs(DumpWav(bytes).c_str(), out);
    return true;
}

}  // namespace

VK_KIT_REGISTER((kit::Command{"wav", "wav <out.wav> <ms> [ch [rate [bits]]] a PCM wave of a pattern without zero bytes",
                              &RunWav}));
VK_KIT_REGISTER((kit::Dumper{"wav", &DumpWavFile}));

}  // namespace vkkit
