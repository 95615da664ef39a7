// vkdata's message commands:
//   vkdata messages <source.txt> <out.vrd> [--battle] [--utf8]   assemble a message file
//   vkdata dump-messages <file.vrd> [--utf8]                      print a message file as source
//   vkdata dump MESSAGE.VRD (or BFILEMSG.VRD)                     the same, in Big5
// Sources are Big5; --utf8 (host build) reads or writes UTF-8 instead.
#include "tools/kit/ArchiveKit.h"
#include "tools/kit/KitCommand.h"
#include "tools/kit/MessageAsm.h"

#include <cstdio>
#include <cstring>
#include <string>

#if VK_HOST
#include <iconv.h>
#endif

namespace {

bool HasFlag(const std::vector<std::string>& args, const char* flag)
{
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i] == flag)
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

int Assemble(const std::vector<std::string>& args)
{
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: vkdata messages <source> <out.vrd> [--battle] [--utf8]\n");
        return 2;
    }
    CMessageAsmLimits limits;
    if (HasFlag(args, "--battle"))
        limits.maxBlock = 19;
    vkkit::Bytes text;
    if (!vkkit::ReadFileBytes(args[0], text)) {
        std::fprintf(stderr, "vkdata: cannot read %s\n", args[0].c_str());
        return 1;
    }
    std::string source(text.begin(), text.end());
    if (HasFlag(args, "--utf8") && !Convert(std::string(source), "CP950", "UTF-8", &source)) {
        std::fprintf(stderr, "%s: not UTF-8 that the game's code page can hold\n", args[0].c_str());
        return 1;
    }
    MessageBlocks blocks;
    std::string error;
    if (!AssembleMessages(source, limits, &blocks, &error) ||
        !WriteMessageFile(args[1].c_str(), blocks, &error)) {
        std::fprintf(stderr, "%s: %s\n", args[0].c_str(), error.c_str());
        return 1;
    }
    return 0;
}

int Dump(const char* path, bool utf8, std::FILE* out)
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
    std::fwrite(source.data(), 1, source.size(), out);
    return 0;
}

int RunDump(const std::vector<std::string>& args)
{
    if (args.empty()) {
        std::fprintf(stderr, "usage: vkdata dump-messages <file.vrd> [--utf8]\n");
        return 2;
    }
    return Dump(args[0].c_str(), HasFlag(args, "--utf8"), stdout);
}

bool DumpByName(const std::string& path, const std::vector<unsigned char>& bytes, std::FILE* out)
{
    (void)bytes;
    if (!EndsWithNoCase(path, "MESSAGE.VRD") && !EndsWithNoCase(path, "BFILEMSG.VRD"))
        return false;
    return Dump(path.c_str(), false, out) == 0;
}

VK_KIT_REGISTER((kit::Command{"messages", "messages <source> <out.vrd> [--battle] [--utf8]  assemble a message file",
                              &Assemble}));
VK_KIT_REGISTER((kit::Command{"dump-messages", "dump-messages <file.vrd> [--utf8]  a message file as source",
                              &RunDump}));
VK_KIT_REGISTER((kit::Dumper{"message file", &DumpByName}));

// The sample set's message files: every message the game shows so far, with
// the records and texts its callers bind (person0 is the first person given,
// text0 the first text argument). Message 0 lets the files open.
const char kSampleMain[] =
    "# MESSAGE.VRD\n"
    "@0\n[$]\n"
    "@1001\n[person0.0]將家寶託付給了[person1.0]。[$]\n"
    "@1002\n[person0.0]：「[text0]……我一定好好珍惜。」[$]\n"
    "@1003\n[person0.0]：「[person1.0]，這[text0]就交給你了。」[$]\n"
    "@1004\n[person0.0]：「謹受[text0]，絕不辱沒家名。」[$]\n"
    "@1005\n[person0.0]：「我死之後，[text0]便歸[person1.0]所有。」[$]\n"
    "@1006\n[person0.0]繼承了[person1.0]的[text0]。[$]\n"
    "@1007\n[person1.0]迎娶了新婦。[$]\n"
    "@1008\n公主告別了[person1.0]，回到了娘家。[$]\n"
    "@1009\n請選擇繼承人。[$]\n"
    "@1010\n由誰來繼承[person0.0]？[$]\n"
    "@1011\n由[person0.0]繼承家督，可以嗎？[$]\n"
    "@1012\n[person0.0]繼承了[person1.0]的家督。[$]\n"
    "@1013\n家督繼承已定。[$]\n"
    "@1014\n[person0.0]：「今後[text0]由[person1.0]率領。」[$]\n"
    "@1015\n[person0.0]：「[person1.0]大人，在下定當盡力。」[$]\n"
    "@1019\n[person0.0]離開了[person1.0]。[$]\n"
    "@1020\n[person0.0]投奔了[person1.0]。[$]\n"
    "@1023\n一個大名家滅亡了。[$]\n"
    "@1052\n公主的婚事已定。[$]\n"
    "@1053\n公主回到了娘家。[$]\n"
    "@1054\n公主隨[person1.0]而去。[$]\n"
    "@1055\n公主隨夫君離開了。[$]\n"
    "@1058\n城池落入了[person0.0]之手。[$]\n"
    "@1059\n城池成了無主之城。[$]\n"
    "@1060\n[person0.0]接替[person1.0]，成為[text0]的大將。[$]\n"
    "@1061\n[person0.0]：「此城從今日起歸我們了！」[$]\n"
    "@1062\n起義軍佔領了城池。[$]\n"
    "@1063\n[person1.0][text0]，由[person0.0]接任大將。[$]\n"
    "@1088\n把自己的大名家交給電腦嗎？[$]\n"
    "@1089\n把所有玩家的大名家交給電腦嗎？[$]\n"
    "@1234\n返回初始設定嗎？[$]\n"
    "@4079\n[person0.0]掌握了[text0]的技藝。[$]\n"
    "@4087\n[person0.0]統一了天下。[$]\n"
    "@4088\n[person0.0]稱霸了天下。[$]\n"
    "@4089\n時代已經結束了。[$]\n"
    "@4123\n兩家的婚姻同盟結束了。[$]\n"
    "@6018\n[person0.0]學會了[text0]之陣。[$]\n";
const char kSampleBattle[] =
    "# BFILEMSG.VRD\n"
    "@0\n[$]\n";

bool WriteSample(const std::string& folder, const char* name, const char* source, uint32_t maxBlock,
                 std::string& error)
{
    CMessageAsmLimits limits;
    limits.maxBlock = maxBlock;
    MessageBlocks blocks;
    if (!AssembleMessages(source, limits, &blocks, &error))
        return false;
    return WriteMessageFile((folder + "/" + name).c_str(), blocks, &error);
}

}  // namespace

bool WriteSampleMessageFiles(const std::string& folder, std::string& error)
{
    return WriteSample(folder, "MESSAGE.VRD", kSampleMain, 15, error) &&
           WriteSample(folder, "BFILEMSG.VRD", kSampleBattle, 19, error);
}

namespace {
VK_KIT_REGISTER((kit::SampleWriter{"messages", 10, &WriteSampleMessageFiles}));

}  // namespace
