// vkdata's message commands:
//   vkdata messages <source.txt> <out.vrd> [--battle] [--utf8]   assemble a message file
//   vkdata dump <file.vrd> [--messages] [--utf8]                   print a message file as source
// A file named MESSAGE.VRD or BFILEMSG.VRD is dumped as messages without the flag.
// Sources are Big5; --utf8 (host build) reads or writes UTF-8 instead.
#include "tools/kit/MessageTool.h"

#include "tools/kit/ArchiveKit.h"
#include "tools/kit/MessageAsm.h"

#include <cstdio>
#include <cstring>
#include <string>

#if VK_HOST
#include <iconv.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
// Under the 32-bit emulator the leak checker never returns at exit.
extern "C" __attribute__((weak, used)) const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace {

bool HasFlag(int argc, char** argv, const char* flag)
{
    for (int i = 3; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0)
            return true;
    return false;
}

// Converts between UTF-8 and the game's code page.
bool Convert(const std::string& in, const char* to, const char* from, std::string* out)
{
#if VK_HOST
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string src = in;
    out->assign(src.size() * 2 + 16, '\0');
    char* ip = &src[0];
    size_t il = src.size();
    char* op = &(*out)[0];
    size_t ol = out->size();
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1))
        return false;
    out->resize(out->size() - ol);
    return true;
#else
    (void)in;
    (void)to;
    (void)from;
    (void)out;
    return false;
#endif
}

bool EndsWithNoCase(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char a = s[s.size() - n + i];
        if (a >= 'a' && a <= 'z')
            a = static_cast<char>(a - 'a' + 'A');
        if (a != tail[i])
            return false;
    }
    return true;
}

int Assemble(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: vkdata messages <source> <out.vrd> [--battle]\n");
        return 2;
    }
    CMessageAsmLimits limits;
    if (HasFlag(argc, argv, "--battle"))
        limits.maxBlock = 19;
    vkkit::Bytes text;
    if (!vkkit::ReadFileBytes(argv[2], text)) {
        std::fprintf(stderr, "vkdata: cannot read %s\n", argv[2]);
        return 1;
    }
    std::string source(text.begin(), text.end());
    if (HasFlag(argc, argv, "--utf8") && !Convert(std::string(source), "CP950", "UTF-8", &source)) {
        std::fprintf(stderr, "%s: not UTF-8 that the game's code page can hold\n", argv[2]);
        return 1;
    }
    MessageBlocks blocks;
    std::string error;
    if (!AssembleMessages(source, limits, &blocks, &error) ||
        !WriteMessageFile(argv[3], blocks, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}

int Dump(const char* path, bool utf8)
{
    MessageBlocks blocks;
    std::string error;
    if (!ReadMessageFile(path, &blocks, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::string source = DisassembleMessages(blocks);
    if (utf8 && !Convert(std::string(source), "UTF-8", "CP950", &source)) {
        std::fprintf(stderr, "%s: text that is not Big5; dump it without --utf8\n", path);
        return 1;
    }
    std::fwrite(source.data(), 1, source.size(), stdout);
    return 0;
}

}  // namespace

int MessageToolMain(int argc, char** argv)
{
    if (argc < 2)
        return -1;
    const std::string cmd = argv[1];
    if (cmd == "messages")
        return Assemble(argc, argv);
    if (cmd == "dump" && argc >= 3) {
        const bool flagged = HasFlag(argc, argv, "--messages");
        if (flagged || EndsWithNoCase(argv[2], "MESSAGE.VRD") || EndsWithNoCase(argv[2], "BFILEMSG.VRD"))
            return Dump(argv[2], HasFlag(argc, argv, "--utf8"));
    }
    return -1;
}
