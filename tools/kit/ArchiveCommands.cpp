#include "tools/kit/ArchiveCommands.h"

#include "tools/kit/ArchiveKit.h"
#include "tools/kit/PictureSetKit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vkkit {

const char* ArchiveCommandsUsage()
{
    return "  pictureset FOLDER [W H]   palette.vrd and the 25 picture archives (all W x H when given)\n"
           "  palette FILE              the sample game palette\n"
           "  lz-pack OUT IN...         a compressed archive of the files, one entry each\n"
           "  lz-unpack ARCHIVE N OUT   entry N of a compressed archive into a file\n"
           "  dump-pack FILE            the entries of a picture archive\n"
           "  dump-lz FILE              the entries of a compressed archive\n"
           "  dump-palette FILE         the entries of a palette file\n";
}

int RunArchiveCommand(int argc, char** argv)
{
    if (argc < 2)
        return -1;
    const std::string cmd = argv[1];
    auto need = [&](int n) {
        if (argc >= n)
            return true;
        std::fprintf(stderr, "vkdata %s: missing arguments\n%s", cmd.c_str(), ArchiveCommandsUsage());
        return false;
    };
    if (cmd == "pictureset") {
        if (!need(3))
            return 2;
        PictureSetOptions o;
        if (argc >= 5) {
            o.width = uint32_t(std::strtoul(argv[3], nullptr, 10));
            o.height = uint32_t(std::strtoul(argv[4], nullptr, 10));
        }
        if (!WriteSamplePictureSet(argv[2], o)) {
            std::fprintf(stderr, "vkdata pictureset: cannot write into %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (cmd == "palette") {
        if (!need(3))
            return 2;
        return WritePaletteFile(argv[2], SamplePalette()) ? 0 : 1;
    }
    if (cmd == "lz-pack") {
        if (!need(3))
            return 2;
        std::vector<Bytes> entries;
        for (int i = 3; i < argc; ++i) {
            Bytes b;
            if (!ReadFileBytes(argv[i], b)) {
                std::fprintf(stderr, "vkdata lz-pack: cannot read %s\n", argv[i]);
                return 1;
            }
            entries.push_back(std::move(b));
        }
        return WriteLzArchive(argv[2], entries) ? 0 : 1;
    }
    if (cmd == "lz-unpack") {
        if (!need(5))
            return 2;
        Bytes f;
        if (!ReadFileBytes(argv[2], f) || f.size() < 284)
            return 1;
        auto be = [&](size_t at) {
            return uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | f[at + 3];
        };
        uint32_t first = be(280);
        uint32_t n = first >= 276 ? (first - 276) / 12 : 0;
        uint32_t k = uint32_t(std::strtoul(argv[3], nullptr, 10));
        if (k >= n || 276 + size_t(k) * 12 + 12 > f.size())
            return 1;
        uint32_t size = be(276 + 12 * k), off = be(280 + 12 * k);
        if (off >= f.size())
            return 1;
        Bytes out(size);
        if (!LzDecodeReference(&f[off], f.size() - off, &f[16], out.data(), size))
            return 1;
        return WriteFileBytes(argv[4], out) ? 0 : 1;
    }
    if (cmd == "dump-pack") {
        if (!need(3))
            return 2;
        return DumpPictureArchive(argv[2], stdout) ? 0 : 1;
    }
    if (cmd == "dump-lz") {
        if (!need(3))
            return 2;
        return DumpLzArchive(argv[2], stdout) ? 0 : 1;
    }
    if (cmd == "dump-palette") {
        if (!need(3))
            return 2;
        return DumpPaletteFile(argv[2], stdout) ? 0 : 1;
    }
    return -1;
}

}  // namespace vkkit
