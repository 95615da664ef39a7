// vkdata's commands, dumps and sample files for the archives, the palette and
// the picture set.
#include "tools/kit/ArchiveKit.h"
#include "tools/kit/KitCommand.h"
#include "tools/kit/PictureSetKit.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vkkit {
namespace {

using Args = std::vector<std::string>;

// Exit codes here and in the other commands: 2 for a wrong argument count, 1 when reading,
// unpacking or writing fails, 0 when the work is done.
int RunPictureSet(const Args& a)
{
    // A size comes as a pair or not at all, so two arguments are refused; with the folder alone, o
    // keeps its own defaults.
    if (a.size() != 1 && a.size() != 3)
        return 2;
    PictureSetOptions o;
    if (a.size() == 3) {
        o.width = uint32_t(std::strtoul(a[1].c_str(), nullptr, 10));
        o.height = uint32_t(std::strtoul(a[2].c_str(), nullptr, 10));
    }
    if (!WriteSamplePictureSet(a[0], o)) {
        std::fprintf(stderr, "vkdata pictureset: cannot write into %s\n", a[0].c_str());
        return 1;
    }
    return 0;
}

int RunPalette(const Args& a)
{
    if (a.size() != 1)
        return 2;
    return WritePaletteFile(a[0], SamplePalette()) ? 0 : 1;
}

int RunLzPack(const Args& a)
{
    // The output name alone is enough: it gives an archive with no entries, which BuildLzArchive
    // lays out specially.
    if (a.empty())
        return 2;
    std::vector<Bytes> entries;
    // a[0] is the output, so a[i] becomes entry i - 1 and the first input is entry 0 for
    // lz-unpack. All inputs are read before anything is written, so an unreadable one leaves the
    // output untouched.
    for (size_t i = 1; i < a.size(); ++i) {
        Bytes b;
        if (!ReadFileBytes(a[i], b)) {
            std::fprintf(stderr, "vkdata lz-pack: cannot read %s\n", a[i].c_str());
            return 1;
        }
        entries.push_back(std::move(b));
    }
    return WriteLzArchive(a[0], entries) ? 0 : 1;
}

int RunLzUnpack(const Args& a)
{
    if (a.size() != 3)
        return 2;
    Bytes f, out;
    if (!ReadFileBytes(a[0], f))
        return 1;
    const uint32_t k = uint32_t(std::strtoul(a[1].c_str(), nullptr, 10));
    // An entry of size 0 succeeds too and gives an empty output file.
    if (!UnpackLzEntry(f, k, out)) {
        std::fprintf(stderr, "vkdata lz-unpack: entry %u is missing or damaged\n", k);
        return 1;
    }
    return WriteFileBytes(a[2], out) ? 0 : 1;
}

bool DumpPack(const std::string& path, const std::vector<unsigned char>& bytes, std::FILE* out)
{
    if (!LooksLikePictureArchive(bytes))
        return false;
    DumpPictureArchive(path, bytes, out);
    return true;
}

bool DumpLz(const std::string& path, const std::vector<unsigned char>& bytes, std::FILE* out)
{
    if (!LooksLikeLzArchive(bytes))
        return false;
    // The dump's own result is dropped: an archive with a sound index but a damaged entry is still
    // this format, and the damage shows in the printed lines.
    DumpLzArchive(path, bytes, out);
    return true;
}

bool DumpPalette(const std::string& path, const std::vector<unsigned char>& bytes, std::FILE* out)
{
    if (!LooksLikePaletteFile(bytes))
        return false;
    DumpPaletteFile(path, bytes, out);
    return true;
}

bool SamplePictures(const std::string& folder, std::string& error)
{
    if (WriteSamplePictureSet(folder))
        return true;
    error = "cannot write the picture archives into " + folder;
    return false;
}

// The extra parentheses keep the commas inside the braces from splitting the macro's argument.
VK_KIT_REGISTER((kit::Command{"pictureset", "pictureset <folder> [w h]  palette.vrd and the 25 picture archives",
                              &RunPictureSet}));
VK_KIT_REGISTER((kit::Command{"palette", "palette <file>       the sample game palette", &RunPalette}));
VK_KIT_REGISTER((kit::Command{"lz-pack", "lz-pack <out> <in>...  a compressed archive, one entry a file",
                              &RunLzPack}));
VK_KIT_REGISTER((kit::Command{"lz-unpack", "lz-unpack <archive> <n> <out>  entry n into a file", &RunLzUnpack}));
VK_KIT_REGISTER((kit::Dumper{"picture archive", &DumpPack}));
VK_KIT_REGISTER((kit::Dumper{"compressed archive", &DumpLz}));
VK_KIT_REGISTER((kit::Dumper{"palette", &DumpPalette}));
VK_KIT_REGISTER((kit::SampleWriter{"pictures", 0, &SamplePictures}));

}  // namespace
}  // namespace vkkit
