/*
 * Makes, writes and reads back small uncompressed AVI movies, and offers this as a command and a
 * dump. MakeAviPattern fills an AviMovie, WriteAvi lays it out as nested RIFF chunks through
 * AviWriter, and ParseAvi walks such chunks to fill an AviSummary. Sizes are patched in when a
 * chunk is closed, so chunks must be closed innermost first. Frame data goes through unchanged,
 * which means that rows must already be padded and stored bottom-up.
 */
#include "tools/kit/Avi.h"

#include "tools/kit/ByteFields.h"
#include "tools/kit/KitCommand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace kit {
namespace {

// Appends to one growing buffer. What Begin returns is a position rather than a pointer, so it
// stays valid when the vector reallocates.
class AviWriter {
public:
    std::vector<uint8_t> bytes;
    void FourCC(const char* c) { bytes.insert(bytes.end(), c, c + 4); }
    void U32(uint32_t v) { AppendU32(bytes, v); }
    void U16(unsigned v) { AppendU16(bytes, v); }
    // Starts a chunk or list; returns where its size goes.
    size_t Begin(const char* id)
    {
        FourCC(id);
        size_t at = bytes.size();
        U32(0);
        return at;
    }
    void End(size_t at)
    {
        // The size leaves out the 8 bytes of id and size field. RIFF aligns chunks to even
        // offsets: a body of 5 bytes is recorded as 5 and followed by one zero, which the
        // enclosing chunk does count.
        uint32_t size = static_cast<uint32_t>(bytes.size() - at - 4);
        WriteU32(bytes, at, size);
        if (size & 1)
            bytes.push_back(0);
    }
};

// The caller must make sure that four bytes exist at `at`; nothing is checked here.
bool Is(const std::vector<uint8_t>& v, size_t at, const char* id) { return std::memcmp(&v[at], id, 4) == 0; }

}  // namespace

AviMovie MakeAviPattern(int width, int height, int frames, int framesPerSecond)
{
    AviMovie m;
    m.width = width;
    m.height = height;
    m.framesPerSecond = framesPerSecond;
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> frame(m.FrameBytes(), 0);
        uint8_t bgr[3] = {0, 0, 0};
        // Bytes are stored blue, green, red, so frame 0 sets index 2 (red), frame 1 index 1 and
        // frame 2 index 0.
        bgr[2 - f % 3] = 255;  // red, green, blue in turn
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                std::memcpy(&frame[static_cast<size_t>(y) * m.Stride() + 3 * x], bgr, 3);
        m.frames.push_back(frame);
    }
    return m;
}

std::vector<uint8_t> WriteAvi(const AviMovie& m)
{
    AviWriter w;
    const uint32_t frameBytes = static_cast<uint32_t>(m.FrameBytes());
    const uint32_t frames = static_cast<uint32_t>(m.frames.size());
    size_t riff = w.Begin("RIFF");
    w.FourCC("AVI ");
    size_t hdrl = w.Begin("LIST");
    w.FourCC("hdrl");
    size_t avih = w.Begin("avih");
    // Microseconds per frame: 10 frames a second give 100000. The test avoids a division by zero.
    w.U32(1000000u / static_cast<uint32_t>(m.framesPerSecond > 0 ? m.framesPerSecond : 1));
    w.U32(frameBytes * static_cast<uint32_t>(m.framesPerSecond));
    w.U32(0);
    w.U32(0x10);  // has an index
    w.U32(frames);
    w.U32(0);
    w.U32(1);  // streams
    w.U32(frameBytes);
    w.U32(static_cast<uint32_t>(m.width));
    w.U32(static_cast<uint32_t>(m.height));
    for (int i = 0; i < 4; ++i)
        w.U32(0);
    w.End(avih);
    size_t strl = w.Begin("LIST");
    w.FourCC("strl");
    size_t strh = w.Begin("strh");
    w.FourCC("vids");
    w.FourCC("DIB ");
    w.U32(0);  // flags
    w.U16(0);  // priority
    w.U16(0);  // language
    w.U32(0);  // initial frames
    w.U32(1);  // scale
    // Rate over scale is the frame rate, and with a scale of 1 the rate is the frame rate itself.
    w.U32(static_cast<uint32_t>(m.framesPerSecond));
    w.U32(0);  // start
    w.U32(frames);
    w.U32(frameBytes);
    w.U32(0xFFFFFFFFu);  // quality
    w.U32(0);            // sample size
    w.U16(0);
    w.U16(0);
    w.U16(static_cast<unsigned>(m.width));
    w.U16(static_cast<unsigned>(m.height));
    w.End(strh);
    size_t strf = w.Begin("strf");
    // A 40-byte BITMAPINFOHEADER: its positive height marks the rows as bottom-up.
    w.U32(40);
    w.U32(static_cast<uint32_t>(m.width));
    w.U32(static_cast<uint32_t>(m.height));
    w.U16(1);
    w.U16(24);
    w.U32(0);  // BI_RGB
    w.U32(frameBytes);
    for (int i = 0; i < 4; ++i)
        w.U32(0);
    w.End(strf);
    w.End(strl);
    w.End(hdrl);
    size_t movi = w.Begin("LIST");
    // Taken before the 'movi' tag is written, so the first frame's offset is 4. In a 2 x 2 movie a
    // frame has 16 bytes, and the second offset is 4 + 8 + 16 = 28.
    size_t moviStart = w.bytes.size();
    w.FourCC("movi");
    std::vector<uint32_t> offsets;
    for (const std::vector<uint8_t>& f : m.frames) {
        offsets.push_back(static_cast<uint32_t>(w.bytes.size() - moviStart));
        size_t chunk = w.Begin("00db");
        w.bytes.insert(w.bytes.end(), f.begin(), f.end());
        w.End(chunk);
    }
    w.End(movi);
    size_t idx1 = w.Begin("idx1");
    for (uint32_t off : offsets) {
        w.FourCC("00db");
        w.U32(0x10);  // key frame
        w.U32(off);   // from the 'movi' tag
        // The same size goes into each index entry, so every frame must be exactly FrameBytes long
        // to match its chunk.
        w.U32(frameBytes);
    }
    w.End(idx1);
    w.End(riff);
    return w.bytes;
}

bool WriteAviFile(const AviMovie& movie, const std::string& path)
{
    std::vector<uint8_t> bytes = WriteAvi(movie);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool ParseAvi(const std::vector<uint8_t>& v, AviSummary& out, std::string& error)
{
    out = AviSummary();
    if (v.size() < 12 || !Is(v, 0, "RIFF") || !Is(v, 8, "AVI ")) {
        error = "not a RIFF AVI file";
        return false;
    }
    // Walk chunks, descending into lists.
    std::vector<std::pair<size_t, size_t>> stack = {{12, v.size()}};
    while (!stack.empty()) {
        size_t at = stack.back().first, end = stack.back().second;
        stack.pop_back();
        while (at + 8 <= end) {
            uint32_t size = ReadU32(v, at + 4);
            // The loop condition guarantees at + 8 <= end, so the subtraction cannot wrap. It also
            // keeps every pushed range inside its parent.
            if (size > end - at - 8) {
                error = "a chunk runs past the end of the file";
                return false;
            }
            size_t body = at + 8;
            if (Is(v, at, "LIST") && size >= 4) {
                // Skips the four-byte list type that comes before the inner chunks.
                stack.push_back({body + 4, body + size});
            } else if (Is(v, at, "avih") && size >= 40) {
                out.framesPerSecond = ReadU32(v, body) ? static_cast<int>(1000000u / ReadU32(v, body)) : 0;
                out.width = static_cast<int>(ReadU32(v, body + 32));
                out.height = static_cast<int>(ReadU32(v, body + 36));
            } else if (Is(v, at, "00db")) {
                ++out.frames;
            } else if (Is(v, at, "idx1")) {
                // An index entry is four 32-bit fields. Its `00db` ids aren't counted as frames
                // because the chunk's body is never walked.
                out.indexEntries = static_cast<int>(size / 16);
            }
            at = body + size + (size & 1);
        }
    }
    // Both stay 0 when no usable avih chunk was met; values from 2^31 up turn negative and are
    // refused as well.
    if (out.width <= 0 || out.height <= 0) {
        error = "no main header";
        return false;
    }
    return true;
}

namespace {

int RunAvi(const std::vector<std::string>& args)
{
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: avi <out.avi> <width> <height> <frames> <frames per second>\n");
        return 2;
    }
    int w = std::atoi(args[1].c_str()), h = std::atoi(args[2].c_str());
    int n = std::atoi(args[3].c_str()), fps = std::atoi(args[4].c_str());
    // atoi gives 0 for text without a number, which the lower bounds refuse.
    if (w <= 0 || h <= 0 || n <= 0 || fps <= 0 || w > 4096 || h > 4096 || n > 10000) {
        std::fprintf(stderr, "avi: sizes out of range\n");
        return 2;
    }
    return WriteAviFile(MakeAviPattern(w, h, n, fps), args[0]) ? 0 : 1;
}

bool DumpAvi(const std::string&, const std::vector<unsigned char>& bytes, std::FILE* out)
{
    if (bytes.size() < 12 || !Is(bytes, 0, "RIFF") || !Is(bytes, 8, "AVI "))
        return false;
    AviSummary s;
    std::string error;
    if (!ParseAvi(bytes, s, error)) {
        // With the right signature a damaged file still counts as recognised, so the fault is
        // printed and the result is true.
        std::fprintf(out, "AVI movie: damaged: %s\n", error.c_str());
        return true;
    }
    std::fprintf(out, "AVI movie: %d x %d, %d frames at %d per second, %d index entries\n", s.width, s.height,
                 s.frames, s.framesPerSecond, s.indexEntries);
    return true;
}

}  // namespace

VK_KIT_REGISTER((Command{"avi", "avi <out.avi> <w> <h> <frames> <fps>   uncompressed test movie", &RunAvi}));
VK_KIT_REGISTER((Dumper{"AVI movie", &DumpAvi}));

}  // namespace kit
