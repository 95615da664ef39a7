// The byte-code interpreter run over assembled messages.
#include "tests/messages/InterpreterFixture.h"

#include "runtime/UiSink.h"
#include "tests/support/RecordingSink.h"

#include <chrono>
#include <cstring>
#include <random>

namespace {

// Runs byte code assembled from short sources through TestInterpreter and checks the text, the
// return value, the block loads and the error reason. OpenSource assembles a source and opens the
// interpreter on it; Execute then gives the text of a message and Run its return value. A run that
// fails gives the ErrorCode text with its id in place of whatever it had printed, and
// GetLastErrorText tells why. The fixture supplies one interpreter and a recording sink, while
// tests that need a clean start build their own. The last tests feed in blocks that the assembler
// did not write as they stand.
struct Case {
    const char* name;
    // Source of the message without its @ line, which TableOfMessages puts in front.
    const char* body;
    const char* expected;
};

// Each body is message 1, with "Z[$]" as message 2 after it, so that a run
// falling off its end shows.
const Case kCases[] = {
    {"plain text", "abc[$]", "abc"},
    {"big5 text", "武將[$]", "武將"},
    {"formatting bytes", "a\\nb\\tc\\bd[$]", "a\nb\tc\bd"},
    {"value printed unsigned", "[text0 - 7][$]", "4294967289"},
    {"left to right, no precedence", "[text0 + 7 * 3][$]", "21"},
    {"division by zero keeps the value", "[text0 + 7 / 0][$]", "7"},
    {"remainder by zero keeps the value", "[text0 + 7 % 0][$]", "7"},
    {"remainder", "[text0 + 17 % 5][$]", "2"},
    {"percent literal", "[text0 + %12][$]", "12"},
    {"unsigned compare", "[if text0 + 5 - 7 < 0 {]yes[} else {]no[}][$]", "no"},
    {"relation <=", "[if 3 <= 3 {]yes[} else {]no[}][$]", "yes"},
    {"relation >=", "[if 2 >= 3 {]yes[} else {]no[}][$]", "no"},
    {"relation !=", "[if 2 != 3 {]yes[} else {]no[}][$]", "yes"},
    {"relation >", "[if 4 > 3 {]yes[} else {]no[}][$]", "yes"},
    {"bare value is its truth", "[if 0 {]yes[} else {]no[}][$]", "no"},
    {"and", "[if 1 = 1 & 2 = 3 {]A[} else {]B[}][$]", "B"},
    {"or", "[if 1 = 2 | 2 = 2 {]A[} else {]B[}][$]", "A"},
    {"both sides of a logic operator are read", "[if 1 | 0 & 1 {]A[} else {]B[}][$]", "A"},
    {"false if, true else-if token", "[if 0 {]A[} elif 1 {]B[} else {]C[}]D[$]", "BD"},
    {"false if, true else if", "[if 0 {]A[} else if 1 {]B[} else {]C[}]D[$]", "BD"},
    {"all false runs the else", "[if 0 {]A[} else if 0 {]B[} else {]C[}]D[$]", "CD"},
    {"true if skips the chain", "[if 1 {]A[} else if 1 {]B[} else {]C[}]D[$]", "AD"},
    {"nested blocks in a skipped branch", "[if 0 {][if 1 {]x[} else {]y[}]A[} else {]B[}]C[$]", "BC"},
    {"nested blocks in a taken branch", "[if 1 {][if 0 {]x[} else {]y[}]A[} else {]B[}]C[$]", "yAC"},
    {"a close not merged with else", "[if 1 {]A[}]X[else {]B[}]C[$]", "AXBC"},
    {"if without a block, true", "[if 1]X[$]Y[$]", "X"},
    {"if without a block, false skips a statement", "[if 0]X[$]Y[$]", "Y"},
    {"skip statements", "[skip text0 + 2]A[$]B[$]C[$]", "C"},
    {"number argument", "[num0][$]", "-5"},
    {"text argument", "<[text1]>[$]", "<名將>"},
    {"unset text argument prints 0", "[text2][$]", "0"},
    {"text wins over value", "[num0 + text1][$]", "名將"},
    {"single-byte mode", "[single]\\xb0[$]", "\xb0"},
    {"double-byte mode pairs", "\\xb0[$]", "\xb0\x05"},
    {"single then double", "[single][double]\\xb0[$]", "\xb0\x05"},
    {"other text mode letters", "[raw 1a 4b]\\xb0[$]", "\xb0\x05"},
    {"low lead byte pairs", "\\x81\\x05[$]", "\x81\x05"},
    {"unknown command letter", "[cmd Q]A[$]", "A"},
    {"no token stops", "A\\x05B[$]", "A"},
    {"jump", "A[jump 7]", "AB"},
    {"call and return", "A[call 7]C[$]", "ABC"},
    {"return with value ends the run", "A[return 5]B[$]", "A"},
    {"term error", "A[term(99)][$]", "‧ErrorCode[1]‧‧"},
    {"run off the end", "A", "AZ"},
};

// scoped is constructed from sink, so sink has to be declared before it: members are built in this
// order and destroyed in reverse.
class Interpreter : public ::testing::Test {
protected:
    TestInterpreter interp;
    RecordingSink sink;
    ScopedSink scoped{sink};
};

// Expressions in the table often start with text0, which is unset and counts as 0. So text0 - 7
// wraps to 4294967289, and text0 + 7 * 3 is (0 + 7) * 3 = 21, since operators apply from left to
// right.
TEST_F(Interpreter, TableOfMessages)
{
    for (const Case& c : kCases) {
        // A new interpreter for each row keeps text modes, counters and arguments of one case out
        // of the next.
        TestInterpreter t;
        // Message 7 is the target of the jump and call rows. A jump does not come back, so A[jump
        // 7] gives AB, while A[call 7]C returns and gives ABC.
        const std::string src = std::string("@1\n") + c.body + "\n@2\nZ[$]\n@7\nB[$]\n";
        ASSERT_TRUE(OpenSource(t, src)) << c.name;
        // The number argument prints its sign because the term supplies its own text; a bare
        // expression value would print unsigned.
        t.numbers[0] = -5;
        t.texts[1] = "名將";
        // Arguments are cleared by the manager, not here: set them once.
        const std::string got = t.Execute(1);
        EXPECT_EQ(got, c.expected) << c.name << ": body " << c.body;
    }
}

TEST_F(Interpreter, BlocksLoadOnDemandAndStay)
{
    // A block covers a thousand ids: 5 lies in block 0, 3005 and 3010 in block 3, and 4000 in
    // block 4.
    ASSERT_TRUE(OpenSource(interp, "@5\nfive[$]\n@3005\nA[$]\n@3010\nB[$]\n@4000\nC[call 3005]D[$]\n"));
    // Loads are compared with this count, so whatever Open itself loads does not matter.
    const uint32_t afterOpen = interp.GetBlockLoads();
    EXPECT_STREQ(interp.Execute(5), "five");
    EXPECT_EQ(interp.GetBlockLoads(), afterOpen) << "block 0 is resident";
    EXPECT_STREQ(interp.Execute(3005), "A");
    EXPECT_EQ(interp.GetBlockLoads(), afterOpen + 1);
    EXPECT_STREQ(interp.Execute(3010), "B");
    EXPECT_EQ(interp.GetBlockLoads(), afterOpen + 1) << "asking 3010 after 3005 reloads nothing";
    // A call into another block returns to the caller's block, reloading it.
    EXPECT_STREQ(interp.Execute(4000), "CAD");
    EXPECT_EQ(interp.GetCurrentBlock(), 4u);
    EXPECT_EQ(interp.GetBlockLoads(), afterOpen + 4) << "4000, then 3005 for the call, then 4000 again on return";
}

TEST_F(Interpreter, MissingIdsGiveTheEmptyText)
{
    // Block 0 runs up to index 3 with gaps at 0 to 2, and block 2 up to index 1. That gives a gap
    // (1), an index past the end (4) and the same in another block (2005).
    ASSERT_TRUE(OpenSource(interp, "@3\nthree[$]\n@2001\nx[$]\n"));
    EXPECT_STREQ(interp.Execute(1), "") << "an id left out in the middle";
    EXPECT_STREQ(interp.Execute(4), "") << "an index beyond the count";
    EXPECT_STREQ(interp.Execute(2005), "");
    // 65539 cut to 16 bits is 3.
    EXPECT_STREQ(interp.Execute(65536 + 3), "three") << "only the low 16 bits of the id count";
    // A block above the maximum is not loaded: the area keeps block 2.
    EXPECT_STREQ(interp.Execute(2001), "x");
    // 60001 asks for index 1 of block 60. As 60 is above the maximum of 15, nothing is loaded, and
    // index 1 is looked up in what the area holds, block 2 from the run before. The order of these
    // two runs therefore matters.
    EXPECT_STREQ(interp.Execute(60001), "x");
    // The block number follows the request even though the loaded data did not change.
    EXPECT_EQ(interp.GetCurrentBlock(), 60u);
}

TEST_F(Interpreter, OutputIsCutAt510Bytes)
{
    ASSERT_TRUE(OpenSource(interp, "@1\n" + std::string(600, 'a') + "[$]\n"));
    const char* text = interp.Execute(1);
    EXPECT_EQ(std::strlen(text), 510u);
    EXPECT_EQ(std::string(text), std::string(510, 'a'));
}

TEST_F(Interpreter, StepLimitGivesTheErrorText)
{
    // A message that never ends: zeros after it do nothing, 9999 times.
    ASSERT_TRUE(OpenSource(interp, "@0\nx\n"));
    // The x printed before the limit was reached is gone: the error text replaces the output.
    EXPECT_STREQ(interp.Execute(0), "‧ErrorCode[0]‧‧");
    EXPECT_STREQ(interp.GetLastErrorText(), "無限循環");
    // A skipped block that never closes runs out the same way.
    TestInterpreter t;
    ASSERT_TRUE(OpenSource(t, "@1\n[if 0 {]abc\n"));
    EXPECT_STREQ(t.Execute(1), "‧ErrorCode[1]‧‧");
    EXPECT_STREQ(t.GetLastErrorText(), "無限循環");
    // Errors still clear the references.
    EXPECT_EQ(t.resets, 2) << "once at open, once after the run";
}

TEST_F(Interpreter, JumpAndCallLoopsEndWithTheErrorText)
{
    // A message that jumps back to itself, and one that calls an empty
    // message and jumps back: the 1001st jump or call ends the run with the
    // error text instead of reading on past the command.
    // One that prints as it loops fills the output long before its limit:
    // the full output must not hide the loop.
    const char* const loops[] = {"@1\n[jump 1]\n@2\nZ[$]\n", "@1\n[call 3][jump 1]\n@2\nZ[$]\n@3\n[$]\n",
                                 "@1\nabc[jump 1]\n@2\nZ[$]\n", "@1\n武將[call 3][jump 1]\n@2\nZ[$]\n@3\nx[$]\n"};
    // The first two loops print nothing. The third prints 3 bytes a round and fills the 510 bytes
    // after 170 rounds, long before its 1001st jump.
    for (const char* source : loops) {
        TestInterpreter t;
        ASSERT_TRUE(OpenSource(t, source));
        EXPECT_STREQ(t.Execute(1), "‧ErrorCode[1]‧‧") << source;
        EXPECT_STREQ(t.GetLastErrorText(), "無限循環") << source;
    }
    // The counts start afresh each run: a thousand runs of one jump each.
    ASSERT_TRUE(OpenSource(interp, "@1\n[jump 2]\n@2\nZ[$]\n"));
    // 1001 runs make 1001 jumps in total, so a count carried from run to run would end the last
    // one with the error text.
    for (int run = 0; run < 1001; ++run)
        ASSERT_STREQ(interp.Execute(1), "Z") << "run " << run;
}

TEST_F(Interpreter, CallsNestSixtyThreeDeep)
{
    // Messages 10..72 each print a letter, call the next and print it again:
    // 63 nested calls, as deep as the stack holds, all return properly.
    std::string src;
    // Letters printed on the way down, before each call.
    std::string down;
    // Letters printed after each return, innermost first.
    std::string up;
    for (int i = 10; i < 73; ++i) {
        const char upper = static_cast<char>('A' + i % 26);
        const char lower = static_cast<char>('a' + i % 26);
        // Message 10 becomes K[call 11]k[$], since 10 % 26 selects the letter K.
        src += "@" + std::to_string(i) + "\n" + upper + "[call " + std::to_string(i + 1) + "]" + lower + "[$]\n";
        down += upper;
        // Put in front because the deepest message returns first: the text ends with the k of
        // message 10.
        up = lower + up;
    }
    // Message 73 calls nothing, so the star marks the turning point between the two halves.
    src += "@73\n*[$]\n";
    ASSERT_TRUE(OpenSource(interp, src));
    EXPECT_EQ(std::string(interp.Execute(10)), down + "*" + up);
}

TEST_F(Interpreter, CommandFAndReturnValue)
{
    ASSERT_TRUE(OpenSource(interp, "@1\n[cmd F][cmd F]x[return text0 + 42][$]\n"));
    // Run gives the value of the return command, here 0 + 42, where Execute gives the text.
    EXPECT_EQ(interp.Run(1), 42u);
    EXPECT_EQ(interp.fCommands, 2);
}

TEST_F(Interpreter, NestedExpressionsHaveALimit)
{
    // The rand term of TestInterpreter evaluates its argument as a further expression and adds
    // 1000, so rand(rand(1)) is 2001. This source nests 41 of them, one here and 40 from the loop,
    // and needs 41 closing brackets.
    std::string deep = "[rand(";
    for (int i = 0; i < 40; ++i)
        deep += "rand(";
    deep += "1";
    for (int i = 0; i < 41; ++i)
        deep += ")";
    deep += "][$]";
    ASSERT_TRUE(OpenSource(interp, "@1\n[rand(rand(1))][$]\n@2\n" + deep + "\n"));
    EXPECT_STREQ(interp.Execute(1), "2001");
    EXPECT_STREQ(interp.Execute(2), "‧ErrorCode[2]‧‧");
}

TEST_F(Interpreter, LongTermTextsAreCut)
{
    ASSERT_TRUE(OpenSource(interp, "@1\n[text0]|[$]\n"));
    std::string big;
    for (int i = 0; i < 40; ++i)
        big += "武";  // 80 bytes
    // Set after OpenSource, directly on the interpreter; the text is read when the term runs.
    interp.texts[0] = big;
    const std::string text = interp.Execute(1);
    // 62 bytes are 31 whole characters. The bar shows that the message goes on normally after a
    // cut term.
    EXPECT_EQ(text, big.substr(0, 62) + "|") << "62 bytes: the 63rd would split a character";
}

TEST_F(Interpreter, OpenFailures)
{
    // With no file name, Open gives 0 and a later Execute still returns an empty text.
    TestInterpreter noName;
    EXPECT_EQ(noName.Open(15, 3095, 32768), 0);
    EXPECT_STREQ(noName.Execute(1), "");

    TestInterpreter missing;
    missing.SetFileName("NOSUCH.VRD");
    // The first name stays: a second SetFileName returns 0 and changes nothing.
    EXPECT_EQ(missing.SetFileName("OTHER.VRD"), 0);
    EXPECT_STREQ(missing.GetFileName(), "NOSUCH.VRD");
    EXPECT_EQ(missing.Open(15, 3095, 32768), 0);
    // Exactly one message also shows that the failed open without a name reported nothing.
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "無法打開訊息檔案。");

    // A block 0 larger than its area is refused before it is decoded.
    TestInterpreter big;
    big.SetFileName("BIG.VRD");
    // 3096 bytes is one more than the 3095 passed to Open.
    big.SetBlockSource(std::unique_ptr<CMessageBlockSource>(
        new CMemoryBlockSource({std::vector<uint8_t>(3096, 0)})));
    EXPECT_EQ(big.Open(15, 3095, 32768), 0);
}

TEST_F(Interpreter, OversizedBlockGivesTheErrorText)
{
    // Built by hand, without the assembler, so the test controls the exact size of block 1.
    MessageBlocks blocks(2);
    blocks[0] = {0, 0};
    blocks[1].assign(29674, 0);
    blocks[1][0] = 1;
    interp.SetFileName("X.VRD");
    interp.SetBlockSource(std::unique_ptr<CMessageBlockSource>(new CMemoryBlockSource(blocks)));
    // Open succeeds, so the trouble in block 1 shows only when one of its ids is run.
    ASSERT_EQ(interp.Open(15, 3095, 32768), 1);
    EXPECT_STREQ(interp.Execute(1000), "‧ErrorCode[1000]‧‧");
}

// Damaged files: random bytes flipped, inserted and cut in assembled blocks,
// and random ids run. Nothing may crash or trip the sanitizers; every text
// ends inside the output buffer.
TEST_F(Interpreter, SurvivesDamagedFiles)
{
    std::string src;
    // Messages 0 to 39 call each other in a ring, 39 going back to 0, and 1000 to 1039 jump into
    // them from block 1. Runs therefore cross blocks and nest.
    for (int i = 0; i < 40; ++i) {
        src += "@" + std::to_string(i) + "\n[if num0 > " + std::to_string(i) +
               " {]高[text0][} elif rand(5) = 2 {]中[call " + std::to_string((i + 1) % 40) +
               "][} else {]低[skip 1][$]x[}][$]\n";
        src += "@" + std::to_string(1000 + i) + "\n[jump " + std::to_string(i) + "]\n";
    }
    MessageBlocks clean;
    std::string error;
    CMessageAsmLimits limits;
    ASSERT_TRUE(AssembleMessages(src, limits, &clean, &error)) << error;

    // The fixed seed gives the same sequence of files each time, but the clock decides how many of
    // them are reached.
    std::mt19937 rng(12345);  // cosmetic: the game's generator is not involved
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::getenv("VK_FUZZ_SLOW") ? 60 : 3);
    int files = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // Each file starts from a new copy of the clean blocks, so damage does not add up from
        // file to file.
        MessageBlocks blocks = clean;
        const int damage = 1 + static_cast<int>(rng() % 20);
        for (int d = 0; d < damage; ++d) {
            // The ids above fill two blocks, 0 and 1, and both can be hit.
            std::vector<uint8_t>& b = blocks[rng() % 2];
            switch (rng() % 4) {
            case 0:
                // An earlier cut may have emptied the block, and a remainder by a size of 0 is
                // undefined.
                if (!b.empty())
                    b[rng() % b.size()] = static_cast<uint8_t>(rng());
                break;
            case 1:
                // The + 1 allows insertion at the very end and keeps the divisor above 0 for an
                // empty block.
                b.insert(b.begin() + static_cast<long>(rng() % (b.size() + 1)), static_cast<uint8_t>(rng() % 12));
                break;
            case 2:
                if (!b.empty())
                    b.resize(rng() % b.size());
                break;
            default:
                if (b.size() > 2)
                    b[rng() % 2] = static_cast<uint8_t>(rng());
                break;
            }
        }
        // One interpreter is opened again and again on purpose, so state left by one damaged file
        // meets the next.
        TestInterpreter& t = interp;
        t.SetFileName("FUZZ.VRD");
        t.SetBlockSource(std::unique_ptr<CMessageBlockSource>(new CMemoryBlockSource(blocks)));
        // Open may refuse a damaged file. Such files are skipped and not counted.
        if (!t.Open(15, 3095, 32768))
            continue;
        // Values 0 to 49 against the thresholds 0 to 39 in the messages make both outcomes of the
        // first condition occur.
        t.numbers[0] = static_cast<int32_t>(rng() % 50);
        t.texts[0] = "名";
        for (int run = 0; run < 20; ++run) {
            // Ten ids from block 0, then ten from block 1. The remainder by 45 also picks indexes
            // 40 to 44, which the clean file does not have.
            const uint32_t id = run < 10 ? rng() % 45 : 1000 + rng() % 45;
            const auto t0 = std::chrono::steady_clock::now();
            const char* text = t.Execute(id);
            // With VK_FUZZ_SLOW set, the first run over 200 ms prints its file, run and id with
            // both blocks disassembled, then ends the whole program with code 3.
            if (std::getenv("VK_FUZZ_SLOW") && std::chrono::steady_clock::now() - t0 > std::chrono::milliseconds(200)) {
                std::printf("slow: file %d run %d id %u\n", files, run, id);
                std::string dump;
                for (auto& bb : blocks) dump += DisassembleMessages(MessageBlocks{bb}) + "\n=====\n";
                std::printf("%s\n", dump.c_str());
                std::exit(3);
            }
            // A returned text has to end within 510 bytes, the same limit as for sound messages.
            ASSERT_LE(std::strlen(text), 510u);
        }
        ++files;
    }
    // Without this check the test would also pass if Open refused nearly every file and hardly a
    // message had run.
    EXPECT_GT(files, 10);
}

}  // namespace
