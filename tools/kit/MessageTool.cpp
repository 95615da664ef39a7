// vkdata's message commands:
//   vkdata messages <source.txt> <out.vrd> [--battle] [--utf8]   assemble a message file
//   vkdata dump-messages <file.vrd> [--utf8]                      print a message file as source
//   vkdata dump MESSAGE.VRD (or BFILEMSG.VRD)                     the same, in Big5
// Sources are Big5; --utf8 (host build) reads or writes UTF-8 instead.
#include "tools/kit/ArchiveKit.h"
#include "tools/kit/KitCommand.h"
#include "tools/kit/MessageAsm.h"
#include "tools/kit/SampleBattleMessages.h"
#include "tools/kit/SampleMessages.h"

#include <cstdio>
#include <cstring>
#include <string>

#if VK_HOST
#include <iconv.h>
#endif

namespace {

// Turns message source into message files and back for the command line, and writes the two
// message files of the sample set. The entry points are handed over as function pointers through
// VK_KIT_REGISTER. Assemble reads a source, converts it if asked, assembles it in memory and only
// then writes; RunDump and DumpByName share Dump, which goes the opposite way. The sample writer
// joins source text built into the program and sends it through the same assembler and file
// writer. Failures travel up as a false result with an error string, which the commands print to
// stderr.
bool HasFlag(const std::vector<std::string>& args, const char* flag)
{
    // Argument 0 is the input path in both commands, so the search starts after it and a file
    // named like a flag is not taken for one. Past that, the order of the flags does not matter.
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i] == flag)
            return true;
    return false;
}

// Converts between UTF-8 and the game's code page.
bool Convert(const std::string& in, const char* to, const char* from, std::string* out)
{
#if VK_HOST
    // iconv_open takes the target first and the source second, the same order as this function's
    // parameters. Its failure value is -1 cast to the handle type, not null.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // iconv wants a pointer to writable input, which a const string cannot give. The copy is also
    // made before out is touched, so the result may replace the input string.
    std::string src = in;
    // The buffer must hold the whole result, since iconv is called once. The growing direction is
    // Big5 to UTF-8, where two bytes usually become three: ten such characters are 20 bytes in, 30
    // out, and the buffer has 56.
    out->assign(src.size() * 2 + 16, '\0');
    char* ip = &src[0];
    size_t il = src.size();
    char* op = &(*out)[0];
    size_t ol = out->size();
    // iconv moves both pointers and counts down both lengths. It answers -1 for a bad or cut-off
    // sequence and also for a full buffer; other results are counts, not errors.
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    // Closed before the result is looked at, so that the failure path gives the handle back too.
    iconv_close(cd);
    // On this path out still holds the padded buffer, so a caller must not use the string after a
    // false result.
    if (r == static_cast<size_t>(-1))
        return false;
    // ol is now the room left over. Two Big5 characters are 4 bytes in, so the buffer is 24; with
    // 6 bytes written ol is 18, and the string shrinks to 6. Without this the zero padding would
    // stay in the text.
    out->resize(out->size() - ol);
    return true;
#else
    (void)in;
    (void)to;
    (void)from;
    (void)out;
    // Without iconv each conversion fails, so a command given --utf8 stops with its conversion
    // message instead of passing unconverted text on.
    return false;
#endif
}

// Only s is folded to upper case, so tail has to be given in capitals; a lower-case letter in it
// could not match. The test is on the end of the string alone, so a folder in front of the name
// does no harm, but a longer file name with the same ending matches as well.
bool EndsWithNoCase(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    // Keeps the subtraction in the loop from wrapping, as both sizes are unsigned.
    if (s.size() < n)
        return false;
    // Lines the two ends up: for d/Message.vrd, 13 long, against the 11 letters of MESSAGE.VRD,
    // the comparison starts at index 2.
    for (size_t i = 0; i < n; ++i) {
        char a = s[s.size() - n + i];
        // The fold covers ASCII letters only and does not depend on the locale. Other bytes, such
        // as those of a Big5 folder name, are compared as they stand.
        if (a >= 'a' && a <= 'z')
            a = static_cast<char>(a - 'a' + 'A');
        if (a != tail[i])
            return false;
    }
    return true;
}

// Answers 2 for wrong usage, 1 for a failure that has been reported, and 0 once the file is
// written. Dump and RunDump use the same codes.
int Assemble(const std::vector<std::string>& args)
{
    // Source and output are taken by position, so they must come before the flags; with a flag
    // first, the flag itself would be opened as the source.
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: vkdata messages <source> <out.vrd> [--battle] [--utf8]\n");
        return 2;
    }
    CMessageAsmLimits limits;
    // The limit names the highest block, not the number of blocks, so 19 allows twenty. As the
    // dump numbers messages by block * 1000 + entry, this is what makes room for ids from 16000
    // up.
    if (HasFlag(args, "--battle"))
        limits.maxBlock = 19;
    vkkit::Bytes text;
    if (!vkkit::ReadFileBytes(args[0], text)) {
        std::fprintf(stderr, "vkdata: cannot read %s\n", args[0].c_str());
        return 1;
    }
    // The bytes are taken over unchanged; without --utf8 they go to the assembler as the file has
    // them.
    std::string source(text.begin(), text.end());
    // The flag is tested first, so a build without iconv still assembles Big5 sources. Convert
    // gets a copy because its result goes straight back into source.
    if (HasFlag(args, "--utf8") && !Convert(std::string(source), "CP950", "UTF-8", &source)) {
        std::fprintf(stderr, "%s: not UTF-8 that the game's code page can hold\n", args[0].c_str());
        return 1;
    }
    MessageBlocks blocks;
    std::string error;
    // The order protects the output: the writer runs only after the whole source has assembled, so
    // a mistake in the source leaves an existing file as it was. Both steps report through the
    // same string.
    if (!AssembleMessages(source, limits, &blocks, &error) ||
        !WriteMessageFile(args[1].c_str(), blocks, &error)) {
        std::fprintf(stderr, "%s: %s\n", args[0].c_str(), error.c_str());
        return 1;
    }
    return 0;
}

// Builds the complete text before anything goes to out, so a damaged file or a failed conversion
// prints an error on stderr and leaves out without a half-finished dump.
int Dump(const char* path, bool utf8, std::FILE* out)
{
    MessageBlocks blocks;
    std::string error;
    if (!ReadMessageFile(path, &blocks, &error)) {
        // The path is not added here, because ReadMessageFile already starts its message with it.
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::string source = DisassembleMessages(blocks);
    // The reverse of the conversion in Assemble. One sequence that is not valid Big5 fails the
    // whole dump, since Convert gives no partial result.
    if (utf8 && !Convert(std::string(source), "UTF-8", "CP950", &source)) {
        std::fprintf(stderr, "%s: text that is not Big5; dump it without --utf8\n", path);
        return 1;
    }
    // Written by length and not through a format string, because message source can contain
    // percent signs, as in the literal %123.
    std::fwrite(source.data(), 1, source.size(), out);
    return 0;
}

// Adds only the argument checks to Dump. The path must be the first argument, and --utf8 counts
// only after it.
int RunDump(const std::vector<std::string>& args)
{
    if (args.empty()) {
        std::fprintf(stderr, "usage: vkdata dump-messages <file.vrd> [--utf8]\n");
        return 2;
    }
    // Source goes to stdout and errors to stderr, so the dump can be redirected to a file and
    // assembled again.
    return Dump(args[0].c_str(), HasFlag(args, "--utf8"), stdout);
}

// Chooses by file name alone. The bytes handed in are ignored, and Dump reads the file again from
// path, so path must name a file that can be opened and not just label the data.
bool DumpByName(const std::string& path, const std::vector<unsigned char>& bytes, std::FILE* out)
{
    (void)bytes;
    // Both tails are in capitals, as EndsWithNoCase requires. A message file under another name is
    // not recognised here; the dump-messages command takes any name.
    if (!EndsWithNoCase(path, "MESSAGE.VRD") && !EndsWithNoCase(path, "BFILEMSG.VRD"))
        return false;
    // Turns the exit code into a yes or no. False therefore has two meanings: the name did not
    // match, or the dump failed and Dump has already printed why. Text from here is Big5, as the
    // conversion is switched off.
    return Dump(path.c_str(), false, out) == 0;
}

// The inner parentheses are needed: the preprocessor splits macro arguments at commas inside
// braces, but not at commas inside parentheses. The same holds for the other registrations in this
// file.
VK_KIT_REGISTER((kit::Command{"messages", "messages <source> <out.vrd> [--battle] [--utf8]  assemble a message file",
                              &Assemble}));
// Registers RunDump and not Dump, because a command receives the argument list while Dump takes a
// path, a flag and a stream.
VK_KIT_REGISTER((kit::Command{"dump-messages", "dump-messages <file.vrd> [--utf8]  a message file as source",
                              &RunDump}));
// DumpByName gets the stream from its caller, unlike the command above, which is tied to stdout.
VK_KIT_REGISTER((kit::Dumper{"message file", &DumpByName}));

// The sample set's message files: every message the game shows, with the
// records and texts its callers bind (person0 is the first person given,
// castle0 the first castle, daimyo0 the first clan, text0 the first text
// argument; .2 is a person's given name). Message 0 lets the files open.
const char kSampleMain[] =
    "# MESSAGE.VRD\n"
    "@0\n[$]\n"
    "@1000\n[person0.0]大人，請下達本月的命令。[$]\n"
    "@1001\n[person0.0]將家寶託付給了[person1.0]。[$]\n"
    "@1002\n[person0.0]：「[text0]……我一定好好珍惜。」[$]\n"
    "@1003\n[person0.0]：「[person1.0]，這[text0]就交給你了。」[$]\n"
    "@1004\n[person0.0]：「謹受[text0]，絕不辱沒家名。」[$]\n"
    "@1005\n[person0.0]：「我死之後，[text0]便歸[person1.0]所有。」[$]\n"
    "@1006\n[person0.0]繼承了[person1.0]的[text0]。[$]\n"
    "@1007\n[person0.0]嫁給了[person1.0]。[$]\n"
    "@1008\n[person0.0]告別了[person1.0]，回到了娘家。[$]\n"
    "@1009\n請選擇繼承人。[$]\n"
    "@1010\n由誰來繼承[person0.0]？[$]\n"
    "@1011\n由[person0.0]繼承家督，可以嗎？[$]\n"
    "@1012\n[person0.0]繼承了[person1.0]的家督。[$]\n"
    "@1013\n家督繼承已定。[$]\n"
    "@1014\n[person0.0]：「今後[text0]由[person1.0]率領。」[$]\n"
    "@1015\n[person0.0]：「[person1.0]大人，在下定當盡力。」[$]\n"
    "@1016\n由誰接替[person0.0]率領部隊？[$]\n"
    "@1017\n[person0.0]率領的[text0]叛離了！[$]\n"
    "@1019\n[person0.0]離開了[person1.0]。[$]\n"
    "@1020\n[person0.0]佔據了[castle0.0]。[$]\n"
    "@1022\n[person0.0]自立門戶，成了一家之主。[$]\n"
    "@1023\n[daimyo0.0]家滅亡了。[$]\n"
    "@1025\n還沒有選擇大名家。就這樣開始嗎？[$]\n"
    "@1028\n只有本城才能委任。[$]\n"
    "@1029\n只能委任自己的城池。[$]\n"
    "@1030\n大名所在國的城池不能委任。[$]\n"
    "@1031\n不委任，由玩家親自治理這個國。[$]\n"
    "@1032\n積極攻勢：集結兵力，積極攻取目標城池。[$]\n"
    "@1033\n消極攻勢：固守領地，伺機攻取目標城池。[$]\n"
    "@1034\n內政：專心開發，充實目標城池的國力。[$]\n"
    "@1035\n支援：向目標城池輸送兵糧與士兵。[$]\n"
    "@1040\n[person0.0]：「[daimyo0.0]家已經滅亡，[text0]只好中止了。」[$]\n"
    "@1047\n[person0.0]：「目標已失，[text0]就此中止，返回城池。」[$]\n"
    "@1052\n[person0.0]的婚事已定。[$]\n"
    "@1053\n[person0.0]回到了[daimyo0.0]家。[$]\n"
    "@1054\n[person0.0]隨[person1.0]而去。[$]\n"
    "@1055\n[person0.0]隨夫君離開了[daimyo0.0]家。[$]\n"
    "@1058\n[castle0.0]落入了[person0.0]之手。[$]\n"
    "@1059\n[castle0.0]成了無主之城。[$]\n"
    "@1060\n[person0.0]接替[person1.0]，成為[text0]的大將。[$]\n"
    "@1061\n[person0.0]：「[castle0.0]從今日起歸我們了！」[$]\n"
    "@1062\n起義軍佔領了[castle0.0]。[$]\n"
    "@1063\n[person1.0][text0]，由[person0.0]接任大將。[$]\n"
    "@1064\n[person0.0]：「[daimyo0.0]家雖亡，我軍仍在！」[$]\n"
    "@1069\n[person0.0]：「[castle0.0]已不在了，[text0]只好作罷。」[$]\n"
    "@1073\n[person0.0]：「[person1.0]大人，今年秋收豐足，百姓都很高興。」[$]\n"
    "@1074\n[person0.0]：「好！[person1.0]，要讓百姓安居樂業。」[$]\n"
    "@1075\n[person0.0]：「今年是豐年，真是可喜可賀。」[$]\n"
    "@1076\n[person0.0]：「[person1.0]大人，今年收成很差，軍糧恐怕不足。」[$]\n"
    "@1077\n[person0.0]：「唔……[person1.0]，務必節省軍糧。」[$]\n"
    "@1078\n[person0.0]：「今年是荒年，得想辦法撐過去。」[$]\n"
    "@1079\n[person0.0]：「[person1.0]大人，大雪封路，各地難以行軍。」[$]\n"
    "@1081\n[person0.0]：「[person1.0]，雪融之前先休養生息吧。」[$]\n"
    "@1083\n[person0.0]：「大雪紛飛，只好等待春天了。」[$]\n"
    "@1084\n天文十五年三月。群雄割據，各地的大名家爭奪著霸權。[$]\n"
    "@1085\n永祿三年五月。強大的大名家開始向京都進軍。[$]\n"
    "@1086\n元龜元年九月。天下的形勢漸漸明朗。[$]\n"
    "@1087\n天正十年三月。統一天下只差一步。[$]\n"
    "@1088\n把自己的大名家交給電腦嗎？[$]\n"
    "@1089\n把所有玩家的大名家交給電腦嗎？[$]\n"
    "@1090\n國[$]\n"
    "@1091\n城[$]\n"
    "@1092\n關閉[$]\n"
    "@1094\n移動到這裡[$]\n"
    "@1095\n國的情報[$]\n"
    "@1096\n城的情報[$]\n"
    "@1097\n大名的情報[$]\n"
    "@1098\n武將的情報[$]\n"
    "@1109\n選擇城池[$]\n"
    "@1110\n大名之間的關係[$]\n"
    "@1111\n各國的勢力[$]\n"
    "@1112\n各國的城池[$]\n"
    "@1113\n天候與收成[$]\n"
    "@1114\n天候[$]\n"
    "@1123\n列傳[$]\n"
    "@1124\n家寶[$]\n"
    "@1125\n公主[$]\n"
    "@1126\n威信[$]\n"
    "@1127\n同盟[$]\n"
    "@1128\n城池一覽[$]\n"
    "@1129\n武將一覽[$]\n"
    "@1133\n選擇這名武將[$]\n"
    "@1134\n返回[$]\n"
    "@1135\n決定[$]\n"
    "@1136\n下一位[$]\n"
    "@1137\n上一位[$]\n"
    "@1182\n播放音樂[$]\n"
    "@1183\n不播放音樂[$]\n"
    "@1184\n播放音效[$]\n"
    "@1185\n不播放音效[$]\n"
    "@1186\n顯示地圖上的動畫[$]\n"
    "@1187\n不顯示地圖上的動畫[$]\n"
    "@1188\n訊息等待按鍵[$]\n"
    "@1189\n訊息稍候自動前進[$]\n"
    "@1190\n訊息不等待[$]\n"
    "@1191\n玩家的合戰：親自指揮[$]\n"
    "@1192\n玩家的合戰：只看結果[$]\n"
    "@1193\n玩家的合戰：觀看戰況[$]\n"
    "@1194\n電腦的合戰：觀看戰況[$]\n"
    "@1195\n電腦的合戰：只看結果[$]\n"
    "@1196\n電腦的合戰：只顯示玩家相關的合戰[$]\n"
    "@1197\n電腦的合戰：不顯示[$]\n"
    "@1198\n以這個設定繼續[$]\n"
    "@1199\n不變更設定[$]\n"
    "@1202\n中止儲存進度[$]\n"
    "@1203\n中止載入進度[$]\n"
    "@1204\n顯示一覽[$]\n"
    "@1205\n顯示地圖[$]\n"
    "@1206\n決定[$]\n"
    "@1207\n取消[$]\n"
    "@1208\n以這個方針委任[$]\n"
    "@1209\n不委任[$]\n"
    "@1210\n選擇城的稱號[$]\n"
    "@1211\n以這個名字築城[$]\n"
    "@1212\n取消築城[$]\n"
    "@1232\n確定[$]\n"
    "@1233\n選擇目標城池[$]\n"
    "@1234\n返回初始設定嗎？[$]\n"
    "@1267\n由誰接替[person0.0]率領這個單位？[$]\n"
    "@4000\n[person0.0]：「恭喜！[person1.0]大人家的[person2.0]已經成年了。」[$]\n"
    "@4001\n[person0.0]之子[person1.0]已經成年，開始出仕。[$]\n"
    "@4004\n[person0.0]的兒子[person1.0]元服了。[$]\n"
    "@4005\n[person0.0]之子[person1.0]成年，投奔他家而去。[$]\n"
    "@4006\n[person0.0]成為[person1.0]的家臣。[$]\n"
    "@4008\n[person0.0]：「在下[person0.2]，願為[person1.0]大人效命。」[$]\n"
    "@4009\n[person0.0]家的公主成年了。[$]\n"
    "@4010\n要讓公主成為武將嗎？[$]\n"
    "@4011\n[person0.0]：「[person1.0]，從今以後你就是武將了。」[$]\n"
    "@4012\n[person0.0]：「[person1.0]大人，我一定不負期望。」[$]\n"
    "@4013\n[person0.0]：「[person1.0]大人，請賜我一個名字。」[$]\n"
    "@4014\n[person0.0]：「[person1.0]，好好努力吧。」[$]\n"
    "@4015\n[person0.0]：「是！謝[person1.0]大人。」[$]\n"
    "@4016\n[person0.0]去世了。[$]\n"
    "@4017\n[person0.0]病死了。[$]\n"
    "@4018\n[person0.0]病死了。[person1.0]失去了一名重臣。[$]\n"
    "@4019\n[person0.0]去世了，[person1.0]悲痛不已。[$]\n"
    "@4020\n[daimyo0.0]家與[daimyo1.0]家的姻親斷絕了。[$]\n"
    "@4021\n[daimyo0.0]家的[person0.0]去世了。[$]\n"
    "@4022\n[person0.0]：「[person1.0]大人，請讓在下追隨左右。」[$]\n"
    "@4023\n[person0.0]：「[person1.0]大人，在下回來了。」[$]\n"
    "@4024\n[person0.0]：「[person1.0]大人，在下願意再次效命。」[$]\n"
    "@4025\n[person0.0]：「請轉告[person1.0]大人，在下願追隨[person2.0]大人。」[$]\n"
    "@4026\n[person0.0]：「[person1.0]大人麾下的[person2.0]大人，在下回來了。」[$]\n"
    "@4027\n[person0.0]：「在下願為[person1.0]家的[person2.0]大人再次效命。」[$]\n"
    "@4029\n[person0.0]：「[person1.0]大人，在下將[person2.0]招攬過來了。」[$]\n"
    "@4033\n這名武將沒有特別的記載。[$]\n"
    "@4034\n[person0.0]在[castle0.0]流浪。[$]\n"
    "@4035\n[person0.0]：「[person1.0]大人，浪人[person2.0]來到了[castle0.0]。」[$]\n"
    "@4036\n[person0.0]：「浪人[person1.0]在[castle0.0]嗎……」[$]\n"
    "@4039\n[person0.0]為了追隨[person1.0]來到了[castle0.0]。[$]\n"
    "@4040\n[person0.0]：「[person1.0]大人，[person2.0]為了追隨[person3.0]來到了[castle0.0]。」[$]\n"
    "@4041\n[person0.0]：「[person1.0]想追隨[person2.0]，來到了[castle0.0]嗎……」[$]\n"
    "@4044\n[person0.0]：「[person1.0]氣數已盡，今後追隨[person2.0]大人！」[$]\n"
    "@4045\n[person0.0]：「[person1.0]大人，[person2.0]帶著城池來投了。」[$]\n"
    "@4046\n[person0.0]：「[person1.0]，歡迎你。[person2.0]那邊不必再顧慮了。」[$]\n"
    "@4047\n[person0.0]：「[person1.0]大人，不好了！[person3.0]帶著城池投奔[person2.0]了！」[$]\n"
    "@4048\n[person0.0]：「什麼！[person1.0]竟然投靠[person2.0]……」[$]\n"
    "@4049\n[person0.0]背叛[person1.0]，帶著城池投奔了[person2.0]。[$]\n"
    "@4050\n[person0.0]：「今後追隨[person1.0]大人，[person2.0]那邊不回去了！」[$]\n"
    "@4051\n[person0.0]：「[person1.0]大人，[person2.0]率軍來投了。」[$]\n"
    "@4052\n[person0.0]：「[person1.0]，有你的軍隊相助，[person2.0]不足為懼。」[$]\n"
    "@4053\n[person0.0]：「[person1.0]大人，[person2.0]率軍投奔[person3.0]了！」[$]\n"
    "@4054\n[person0.0]：「[person1.0]竟帶著我的軍隊投靠[person2.0]……」[$]\n"
    "@4056\n[person0.0]背叛[person1.0]，率軍投奔了[person2.0]。[$]\n"
    "@4057\n[person0.0]：「[person1.0]大人，在下離開[person2.0]前來投效。」[$]\n"
    "@4058\n[person0.0]：「[person1.0]，你來得正好。[person2.0]失去了一員大將。」[$]\n"
    "@4059\n[person0.0]：「[person1.0]大人，[person2.0]出奔，投靠[person3.0]去了。」[$]\n"
    "@4060\n[person0.0]：「[person1.0]投靠了[person2.0]嗎……可惡。」[$]\n"
    "@4061\n[person0.0]離開[person1.0]，投奔了[person2.0]。[$]\n"
    "@4062\n[person0.0]：「時機已到，舉兵！」[$]\n"
    "@4063\n[person0.0]：「[person1.0]大人，[person2.0]謀反了！」[$]\n"
    "@4064\n[person0.0]：「[person1.0]，竟敢謀反！」[$]\n"
    "@4065\n[person0.0]謀反了。[$]\n"
    "@4066\n[person0.0]：「[person1.0]大人，恕在下就此告辭。」[$]\n"
    "@4067\n[person0.0]：「[person1.0]大人，[person2.0]出奔了。」[$]\n"
    "@4068\n[person0.0]：「[person1.0]走了嗎……」[$]\n"
    "@4069\n[person0.0]離開了[person1.0]，成為浪人。[$]\n"
    "@4071\n[person0.0]：「[person1.0]大人，[person2.0]升任[text0]了。」[$]\n"
    "@4072\n[person0.0]升任[text0]，深得[person1.0]信賴。[$]\n"
    "@4074\n[person0.0]：「[person1.0]，今後以[text0]之身更加努力。」[$]\n"
    "@4075\n[person0.0]：「[person1.0]大人，在下身為[text0]，定當竭盡全力。」[$]\n"
    "@4076\n[person0.0]的部隊軍糧耗盡了。[$]\n"
    "@4077\n[person0.0]的士兵全部逃散，只好回城。[$]\n"
    "@4078\n[person0.0]的部隊因缺糧而有士兵逃亡。[$]\n"
    "@4079\n[person0.0]掌握了[text0]的技藝。[$]\n"
    "@4081\n[castle0.0]遭到包圍，商人離開了。[$]\n"
    "@4083\n[castle0.0]的軍糧不足了。[$]\n"
    "@4084\n[person0.0]：「[person1.0]大人勢大，[person2.0]大人已不可依靠。[castle0.0]從此歸順[person1.0]大人。」[$]\n"
    "@4085\n[castle0.0]的[person0.0]背離[person2.0]，歸順了[person1.0]。[$]\n"
    "@4087\n[person0.0]統一了天下。[$]\n"
    "@4088\n[person0.0]稱霸了天下。[$]\n"
    "@4089\n時代已經結束了。[$]\n"
    "@4090\n公主的名字定為「[text0]」，可以嗎？[$]\n"
    "@4093\n要購買[text0]嗎？[$]\n"
    "@4094\n[person0.0]與[person1.0]的領地爆發了一向一揆。[$]\n"
    "@4095\n各地的物價上漲了。[$]\n"
    "@4096\n各地的物價下跌了。[$]\n"
    "@4097\n各地的物價穩定。[$]\n"
    "@4101\n[person0.0]的部隊從混亂中恢復了。[$]\n"
    "@4102\n[person0.0]的部隊重整旗鼓。[$]\n"
    "@4103\n[person0.0]的部隊恢復了秩序。[$]\n"
    "@4104\n[person0.0]的婚事因[person1.0]而取消了。[$]\n"
    "@4105\n大雪覆蓋了各地。[$]\n"
    "@4106\n冬去春來，積雪融化了。[$]\n"
    "@4107\n颱風來襲！[$]\n"
    "@4108\n颱風造成了嚴重的損害。[$]\n"
    "@4109\n[castle0.0]一帶發生了洪水。[$]\n"
    "@4110\n今年是荒年，各地收成不佳。[$]\n"
    "@4111\n荒年持續，百姓困苦。[$]\n"
    "@4112\n今年是豐年，各地五穀豐登。[$]\n"
    "@4115\n[castle0.0]的傷兵痊癒了。[$]\n"
    "@4120\n[person0.0]：「[person1.0]大人，恭喜公主成年。」[$]\n"
    "@4121\n公主成為了武將。[$]\n"
    "@4122\n[person0.0]去世了，[person1.0]失去了女兒。[$]\n"
    "@4123\n[daimyo0.0]家與[daimyo1.0]家的婚姻同盟結束了。[$]\n"
    "@4131\n[person0.0]：「[person1.0]，[person2.0]大人很需要你這樣的人才。」[$]\n"
    "@4134\n[person0.0]：「[person1.0]大人，在下願為[person2.0]大人效命。」[$]\n"
    "@4142\n[person0.0]：「[person1.0]大人，招攬失敗了。」[$]\n"
    "@4145\n[person0.0]：「鐵砲匠人願意在[castle0.0]開設鑄造所。」[$]\n"
    "@4146\n[person0.0]：「可惜沒有城池能開設鑄造所。」[$]\n"
    "@4147\n[person0.0]：「[person1.0]大人，南蠻的鐵甲船來了。」[$]\n"
    "@4148\n[person0.0]：「[person1.0]，要購買鐵甲船嗎？」[$]\n"
    "@4149\n[person0.0]：「遵命，[person1.0]大人。」[$]\n"
    "@4150\n[person0.0]：「[person1.0]大人，[castle0.0]願意歸順。」[$]\n"
    "@4151\n[castle0.0]的[person0.0]歸順了[person1.0]。[$]\n"
    "@6000\n[person0.0]隊從混亂中恢復了。[$]\n"
    "@6001\n[person0.0]隊冷靜下來，不再受挑撥了。[$]\n"
    "@6002\n[person0.0]軍的軍糧耗盡了！[$]\n"
    "@6003\n[person0.0]軍的士兵開始逃亡！[$]\n"
    "@6004\n[person0.0]的[text0]提升了！[$]\n"
    "@6005\n[person0.0]學會了戰法「[text0]」！[$]\n"
    "@6006\n[person0.0]隊佔領了櫓！[$]\n"
    "@6007\n[person0.0]隊奪回了櫓！[$]\n"
    "@6008\n[person0.0]敗給[person1.0]，逃走了。[$]\n"
    "@6009\n[person0.0]被[person1.0]俘虜了！[$]\n"
    "@6010\n[person0.0]軍丟下輜重逃走了。[$]\n"
    "@6011\n[person0.0]軍的輜重被奪走了。[$]\n"
    "@6018\n[person0.0]學會了[text0]之陣。[$]\n"
    "@6019\n[person0.0]軍的回合。[$]\n"
    "@6027\n[person0.0]擊破了[person1.0]隊！[$]\n"
    "@6030\n[person0.0]與友軍合力擊破了[person1.0]隊！[$]\n"
    "@6033\n[person0.0]的弓隊射倒了[person1.0]隊！[$]\n"
    "@6038\n[person0.0]的突擊擊潰了[person1.0]隊！[$]\n"
    "@6039\n[person0.0]的鐵砲隊擊倒了[person1.0]隊！[$]\n"
    "@6040\n[person0.0]的大砲命中了！[$]\n"
    "@6041\n[person0.0]的大砲損壞了！[$]\n"
    "@6042\n[person0.0]的船被[person1.0]擊沉了！[$]\n"
    "@6052\n[text0]受到損傷，耐久度降到[num0]。[$]\n"
    "@6060\n[person0.0]：「全軍突擊！」[$]\n"
    "@6074\n[person0.0]向[person1.0]投降了。[$]\n"
    "@6076\n[person0.0]：「[person1.0]投降了嗎……」[$]\n"
    "@6097\n[person0.0]：「[person1.0]太強了，撤退！」[$]\n"
    "@6103\n[person0.0]隊陷入了混亂！[$]\n"
    "@6112\n[person0.0]隊遭到火箭攻擊！[$]\n"
    "@6140\n[person0.0]：「發現[person1.0]軍的輜重！[person2.0]守著它。」[$]\n"
    "@6142\n[person0.0]擊敗了[person1.0]的本隊！[$]\n"
    "@6143\n[person0.0]軍的輜重投降了。[$]\n"
    "@6148\n[person0.0]隊與[person1.0]隊起了內訌！[$]\n"
    "@6151\n[person0.0]：「[person1.0]，你竟敢……」[$]\n"
    "@6172\n[person0.0]一擊擊中了[person1.0]的要害！[$]\n"
    "@6181\n[person0.0]：「[person1.0]……好厲害……」[$]\n"
    "@6182\n[person0.0]在一騎討中被[person1.0]討取了！[$]\n"
    "@6183\n[person0.0]：「唔……[person1.0]的狙擊……」[$]\n"
    "@6184\n[person0.0]被狙擊討取了！[$]\n"
    "@6192\n[person0.0]隊遭到火攻，損失慘重！[$]\n"
    "@7014\n[person0.0]為人謙和，不求名利，受到同僚的敬重。[$]\n"
    "@7015\n[person0.0]為人謙和，不求名利，在家中頗有人望。[$]\n"
    "@7016\n[person0.0]為人謙和，不求名利，以勇猛聞名。[$]\n"
    "@7017\n[person0.0]為人謙和，不求名利，以智謀見長。[$]\n"
    "@7018\n[person0.0]行事穩重，重視家名，受到同僚的敬重。[$]\n"
    "@7019\n[person0.0]行事穩重，重視家名，在家中頗有人望。[$]\n"
    "@7020\n[person0.0]行事穩重，重視家名，以勇猛聞名。[$]\n"
    "@7021\n[person0.0]行事穩重，重視家名，以智謀見長。[$]\n"
    "@7022\n[person0.0]胸懷大志，渴望立功，受到同僚的敬重。[$]\n"
    "@7023\n[person0.0]胸懷大志，渴望立功，在家中頗有人望。[$]\n"
    "@7024\n[person0.0]胸懷大志，渴望立功，以勇猛聞名。[$]\n"
    "@7025\n[person0.0]胸懷大志，渴望立功，以智謀見長。[$]\n"
    "@7026\n[person0.0]野心勃勃，一心想要揚名天下，受到同僚的敬重。[$]\n"
    "@7027\n[person0.0]野心勃勃，一心想要揚名天下，在家中頗有人望。[$]\n"
    "@7028\n[person0.0]野心勃勃，一心想要揚名天下，以勇猛聞名。[$]\n"
    "@7029\n[person0.0]野心勃勃，一心想要揚名天下，以智謀見長。[$]\n"
    "@7102\n軍團：編組軍團，準備出征。[$]\n"
    "@7103\n開發：開發城池的農業與商業。[$]\n"
    "@7104\n建設：築城或修築城牆。[$]\n"
    "@7105\n謀略：對其他大名家施展計謀。[$]\n"
    "@7106\n內應：讓敵城的武將在合戰時作為內應。[$]\n"
    "@7107\n策反：勸誘敵方的武將倒戈。[$]\n"
    "@7108\n謠言：散布謠言，降低敵方武將的忠誠。[$]\n"
    "@7109\n變心：誘使敵方的城主背叛主家。[$]\n"
    "@7110\n暗殺：派刺客暗殺敵方的武將。[$]\n"
    "@7111\n施計：在敵方的城池引發騷動。[$]\n"
    "@7112\n外交：與其他大名家交涉。[$]\n"
    "@7113\n同盟：與其他大名家締結同盟。[$]\n"
    "@7114\n婚姻：讓公主嫁入其他大名家，結為姻親。[$]\n"
    "@7115\n收編：勸其他大名家歸順。[$]\n"
    "@7116\n勸告：勸其他大名家投降。[$]\n"
    "@7117\n餽贈：贈送金錢，增進與其他大名家的友好。[$]\n"
    "@7118\n毀約：解除與其他大名家的同盟。[$]\n"
    "@7119\n求援：請同盟的大名家派出援軍。[$]\n"
    "@7120\n朝廷：與朝廷交涉。[$]\n"
    "@7121\n官位：向朝廷請求官位。[$]\n"
    "@7122\n詔令：請朝廷頒布詔令。[$]\n"
    "@7123\n討伐：請朝廷下令討伐其他大名家。[$]\n"
    "@7124\n亂臣：請朝廷將其他大名家定為亂臣。[$]\n"
    "@7125\n赦免：請朝廷赦免亂臣之罪。[$]\n"
    "@7126\n推薦：向朝廷推薦其他大名家。[$]\n"
    "@7127\n進貢：向朝廷進貢金錢。[$]\n"
    "@7128\n讒言：向朝廷進讒言，中傷其他大名家。[$]\n"
    "@7129\n移動：讓武將移動到其他城池。[$]\n"
    "@7130\n派遣：派遣武將前往其他城池。[$]\n"
    "@7131\n召集：把武將召集到這座城池。[$]\n"
    "@7132\n城：處理這座城池的事務。[$]\n"
    "@7133\n錄用：錄用浪人為家臣。[$]\n"
    "@7134\n交易：買賣軍糧與物資。[$]\n"
    "@7135\n委任：把國的治理委任給家臣。[$]\n"
    "@8061\n[person0.0]受到朝廷的賞識。[$]\n"
    "@8065\n[person0.0]失去了朝廷的信任。[$]\n"
    "@8066\n荒年雖然持續，但已漸漸好轉。[$]\n"
    "@8068\n[person0.0]：「[person1.0]大人的勢力無人能敵啊。」[$]\n"
    "@10041\n[person0.0]不拘泥於舊習。「天下大勢，在於人心。」[$]\n"
    "@10042\n[person0.0]不拘泥於舊習。「家臣們，跟我來吧。」[$]\n"
    "@10043\n[person0.0]不拘泥於舊習。「領民安樂，方為根本。」[$]\n"
    "@10044\n[person0.0]不拘泥於舊習。「此亂世，由我來終結。」[$]\n"
    "@10045\n[person0.0]不拘泥於舊習，個性剛烈。「天下大勢，在於人心。」[$]\n"
    "@10046\n[person0.0]不拘泥於舊習，個性剛烈。「家臣們，跟我來吧。」[$]\n"
    "@10047\n[person0.0]不拘泥於舊習，個性剛烈。「領民安樂，方為根本。」[$]\n"
    "@10048\n[person0.0]不拘泥於舊習，個性剛烈。「此亂世，由我來終結。」[$]\n"
    "@10049\n[person0.0]不拘泥於舊習，也信奉南蠻的教義。「天下大勢，在於人心。」[$]\n"
    "@10050\n[person0.0]不拘泥於舊習，也信奉南蠻的教義。「家臣們，跟我來吧。」[$]\n"
    "@10051\n[person0.0]不拘泥於舊習，也信奉南蠻的教義。「領民安樂，方為根本。」[$]\n"
    "@10052\n[person0.0]不拘泥於舊習，也信奉南蠻的教義。「此亂世，由我來終結。」[$]\n"
    "@10053\n[person0.0]不拘泥於舊習，也信奉南蠻的教義，個性剛烈。「天下大勢，在於人心。」[$]\n"
    "@10054\n[person0.0]不拘泥於舊習，也信奉南蠻的教義，個性剛烈。「家臣們，跟我來吧。」[$]\n"
    "@10055\n[person0.0]不拘泥於舊習，也信奉南蠻的教義，個性剛烈。「領民安樂，方為根本。」[$]\n"
    "@10056\n[person0.0]不拘泥於舊習，也信奉南蠻的教義，個性剛烈。「此亂世，由我來終結。」[$]\n"
    "@10057\n[person0.0]重視古來的規矩。「天下大勢，在於人心。」[$]\n"
    "@10058\n[person0.0]重視古來的規矩。「家臣們，跟我來吧。」[$]\n"
    "@10059\n[person0.0]重視古來的規矩。「領民安樂，方為根本。」[$]\n"
    "@10060\n[person0.0]重視古來的規矩。「此亂世，由我來終結。」[$]\n"
    "@10061\n[person0.0]重視古來的規矩，個性剛烈。「天下大勢，在於人心。」[$]\n"
    "@10062\n[person0.0]重視古來的規矩，個性剛烈。「家臣們，跟我來吧。」[$]\n"
    "@10063\n[person0.0]重視古來的規矩，個性剛烈。「領民安樂，方為根本。」[$]\n"
    "@10064\n[person0.0]重視古來的規矩，個性剛烈。「此亂世，由我來終結。」[$]\n"
    "@10065\n[person0.0]重視古來的規矩，也信奉南蠻的教義。「天下大勢，在於人心。」[$]\n"
    "@10066\n[person0.0]重視古來的規矩，也信奉南蠻的教義。「家臣們，跟我來吧。」[$]\n"
    "@10067\n[person0.0]重視古來的規矩，也信奉南蠻的教義。「領民安樂，方為根本。」[$]\n"
    "@10068\n[person0.0]重視古來的規矩，也信奉南蠻的教義。「此亂世，由我來終結。」[$]\n"
    "@10069\n[person0.0]重視古來的規矩，也信奉南蠻的教義，個性剛烈。「天下大勢，在於人心。」[$]\n"
    "@10070\n[person0.0]重視古來的規矩，也信奉南蠻的教義，個性剛烈。「家臣們，跟我來吧。」[$]\n"
    "@10071\n[person0.0]重視古來的規矩，也信奉南蠻的教義，個性剛烈。「領民安樂，方為根本。」[$]\n"
    "@10072\n[person0.0]重視古來的規矩，也信奉南蠻的教義，個性剛烈。「此亂世，由我來終結。」[$]\n"
    "@10077\n大名：處理大名家的事務。[$]\n"
    "@10078\n隱居：讓大名隱居，由繼承人接掌家督。[$]\n"
    "@10079\n聯姻：讓家中的公主與家臣成婚。[$]\n"
    "@10080\n養子：收武將為養子。[$]\n"
    "@10081\n賞罰：賞賜或懲處家臣。[$]\n"
    "@10082\n放逐：把家臣逐出家門。[$]\n";

// Does the work of the messages command for text held in memory. There is no conversion step, so
// source must already be in the game's code page. It also has to end at its first zero byte,
// because it arrives as a plain C string.
bool WriteSample(const std::string& folder, const char* name, const char* source, uint32_t maxBlock,
                 std::string& error)
{
    CMessageAsmLimits limits;
    // Only the block limit differs between the two files; the two size limits keep their defaults,
    // just as they do in Assemble.
    limits.maxBlock = maxBlock;
    MessageBlocks blocks;
    // Nothing is written unless the whole text assembles, so one bad message in any of the joined
    // pieces stops the entire file. The line number in the error counts through the joined text,
    // not through a single piece.
    if (!AssembleMessages(source, limits, &blocks, &error))
        return false;
    // The joined path is a temporary that lives until the call returns, so its c_str stays valid
    // while the file is written.
    return WriteMessageFile((folder + "/" + name).c_str(), blocks, &error);
}

}  // namespace

// Makes both files or answers false with the reason in error. Unlike WriteMessageFile, it takes
// error by reference, so a caller always has to supply the string.
bool WriteSampleMessageFiles(const std::string& folder, std::string& error)
{
    // The first piece is made a std::string so that each + joins text and does not work on
    // pointers. A piece has to end with a line break, as kSampleMain does: the next piece's @ line
    // starts a message only at the beginning of a line.
    const std::string main = std::string(kSampleMain) + kit::SamplePersonnelMessages() +
                             kit::SampleDomesticMessages() + kit::SampleCorpsMessages() +
                             kit::SampleDiplomacyMessages() + kit::SampleComputerMessages() +
                             kit::SampleBattleFlowMessages() + kit::SampleBattleCommandMessages() +
                             kit::SampleEventMessages() +
                             kit::SampleToolMessages() +
                             kit::SampleExpeditionMessages() +
                             kit::SampleGaikouMessages() + kit::SampleCourtMessages() +
                             kit::SampleDomestic2Messages();
    // The second file is tried only if the first succeeded, and the first stays on disk if the
    // second fails. The limits 15 and 19 match what the messages command uses without and with
    // --battle.
    return WriteSample(folder, "MESSAGE.VRD", main.c_str(), 15, error) &&
           WriteSample(folder, "BFILEMSG.VRD", kit::SampleBattleMessageSource().c_str(), 19, error);
}

namespace {
// WriteSampleMessageFiles is declared in the header and so must be defined outside the unnamed
// namespace; the namespace is opened again here to keep the registration local to this file.
VK_KIT_REGISTER((kit::SampleWriter{"messages", 10, &WriteSampleMessageFiles}));

}  // namespace
