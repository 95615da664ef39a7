// The message assembler and its dump.
#include "tests/messages/InterpreterFixture.h"

#include <random>

namespace {

// The check here is non-fatal because gtest's ASSERT macros need a void function. After a failed
// assembly the caller still gets whatever bytes were written, and its own comparison goes on.
std::vector<uint8_t> Body(const std::string& src)
{
    std::vector<uint8_t> code;
    std::string error;
    EXPECT_TRUE(AssembleMessageBody(src, &code, &error)) << src << ": " << error;
    return code;
}

// Rows pair source with exact bytes, so they pin the format. Record fields are stored as number
// plus 50 in one byte: person0.12 gives 62, castle1.0 gives 50, and province2.240 wraps from 290
// to 34. Message ids take two bytes, low byte first, so 3005 (0x0BBD) becomes BD 0B. Number
// literals stay as ASCII digits with no terminator. Line breaks and leading indentation in the
// source produce no bytes.
TEST(MessageAsm, EncodesEveryConstruct)
{
    const struct {
        const char* src;
        std::vector<uint8_t> code;
    } cases[] = {
        {"[if person0.12 >= 80 {]", {5, 5, 4, 2, 1, 62, 4, '}', '8', '0', 5, 5, 6}},
        {"[} else {]", {5, 5, 7, 5, 5, 8, 5, 5, 6}},
        {"[} elif castle1.0 = 3 {]", {5, 5, 7, 5, 5, 9, 2, 12, 50, 4, '=', '3', 5, 5, 6}},
        {"[$]", {5, 5, 5}},
        {"[call 3005][jump 7]", {1, 'C', 0xBD, 0x0B, 1, 'J', 7, 0}},
        {"[return num1 * 2][$]", {1, 'R', 2, 102, 3, '*', '2', 5, 5, 5}},
        {"[skip %3]x", {1, 'S', '%', '3', 'x'}},
        {"[set person2 = daimyo0][$]", {1, 'M', 2, 3, 2, 61, 5, 5, 5}},
        {"[single]a[double]", {26, 'k', 'a', 26, 'H'}},
        {"[if rand(10) < 5 | variant != 1 & year]", {5, 5, 4, 2, 203, '1', '0', 4, '<', '5', 6, '|', 2, 218, 4, '!', '1', 6, '&', 2, 211}},
        {"[affinity(person0, person3)]", {2, 205, 2, 1, 2, 4}},
        {"[kin(person1)]", {2, 210, 2, 2}},
        {"[text8][num0]", {2, 119, 2, 101}},
        {"[province2.240]", {2, 43, 34}},
        {"[sys(230)][term(70)]", {2, 230, 2, 70}},
        {"a\\n\\t\\b\\x1f\\[\\]\\\\", {'a', 10, 9, 8, 0x1f, '[', ']', '\\'}},
        {"  line one\n    two", {'l', 'i', 'n', 'e', ' ', 'o', 'n', 'e', 't', 'w', 'o'}},
        {"\xa5\x5c[$]", {0xA5, 0x5C, 5, 5, 5}},  // a Big5 character whose second byte is "\"
        {"[raw 05 05 0a ff]", {5, 5, 10, 0xFF}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Body(c.src), c.code) << c.src;
}

// Several refusals follow from the encoding. Digits have no terminator, so "[rand(10)]5" would
// give the same bytes as rand(105). A bare record reference may be followed by a field byte, so
// the "x" (120) after person1 would look like field 70. Field 220 plus 50 wraps to 14 and is
// refused, although 240, which wraps to 34, is accepted.
TEST(MessageAsm, RefusesWhatWouldReadWrongly)
{
    const struct {
        const char* src;
        const char* error;
    } cases[] = {
        {"[5 + num0]", "must begin with"},
        {"[rand(10)]5", "digit right after a number"},
        {"[if person0 {]", ""},  // bare reference followed by a token is fine
        {"[set person0 = person1]x", "bare record reference"},
        {"[rand(5) + 1]", "operator after a system value"},
        {"[person0.220]", "cannot be written"},
        {"[person9]", "unknown term"},
        {"[num9]", "unknown term"},
        {"[call 70000]", "out of range"},
        {"[if 1", "[ without ]"},
        {"a]", "] without ["},
        {"[frob]", "unknown term"},
        {"[affinity(person0)]", "expected \",\""},
        {"[raw 5]", "pairs of hex digits"},
        {"[return 5]", "may not end right after"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> code;
        std::string error;
        const bool ok = AssembleMessageBody(c.src, &code, &error);
        // A row without an expected message must assemble; the others must fail and mention the
        // given fragment, so the rest of the wording can change freely.
        if (!*c.error) {
            EXPECT_TRUE(ok) << c.src << ": " << error;
        } else {
            EXPECT_FALSE(ok) << c.src;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.src << ": got \"" << error << "\", expected it to mention \"" << c.error << "\"";
        }
    }
}

TEST(MessageAsm, LaysOutBlocksWithinTheirLimits)
{
    MessageBlocks blocks;
    std::string error;
    CMessageAsmLimits limits;
    ASSERT_TRUE(AssembleMessages("# comment\n@2\nb[$]\n@0\na[$]\n@15003\nz[$]\n", limits, &blocks, &error)) << error;
    // The block number is the id divided by 1000, so 15003 lands in block 15 and the unused blocks
    // before it still exist.
    ASSERT_EQ(blocks.size(), 16u);
    // Block 0: count 3, ids 0 and 2 in place, id 1 on a shared empty message.
    const std::vector<uint8_t> expected0 = {3, 0, 8, 0, 12, 0, 15, 0, 'a', 5, 5, 5, 5, 5, 5, 'b', 5, 5, 5};
    EXPECT_EQ(blocks[0], expected0);
    EXPECT_EQ(blocks[1], (std::vector<uint8_t>{0, 0}));
    // Count word, four offsets for ids 15000 to 15003, one empty message shared by the first
    // three, then "z" with its end token: 17 bytes.
    EXPECT_EQ(blocks[15].size(), 2u + 8u + 3u + 4u);

    const struct {
        std::string src;
        const char* error;
    } bad[] = {
        {"@0\n" + std::string(3100, 'x') + "[$]\n", "block 0 is"},
        {"@1000\n" + std::string(29700, 'x') + "[$]\n", "block 1 is"},
        {"@16000\nx[$]\n", "beyond the last block"},
        {"@5\nx[$]\n@5\ny[$]\n", "already defined on line 1"},
        {"text\n@5\n", "before the first"},
        {"@5x\n", "bad message id"},
        {"@1\n[if 1\n@2\n", "message 1 (line 2)"},
    };
    // The oversized rows count the header too: 2 for the count, 2 for one offset, 3100 of text and
    // 3 for the end token make 3107 bytes in block 0. Block 1 is refused at 29707.
    for (const auto& c : bad) {
        EXPECT_FALSE(AssembleMessages(c.src, limits, &blocks, &error)) << c.src.substr(0, 40);
        EXPECT_NE(error.find(c.error), std::string::npos) << "got \"" << error << "\", expected \"" << c.error << "\"";
    }
    // The last block is a setting, not part of the format: 16000 was refused above, but with 19 as
    // the limit id 19999 fits.
    limits.maxBlock = 19;
    EXPECT_TRUE(AssembleMessages("@19999\nx[$]\n", limits, &blocks, &error)) << error;
}

// Runs every id of both sources; the texts must match.
void ExpectSameTexts(const MessageBlocks& a, const MessageBlocks& b, int32_t number, const char* why)
{
    TestInterpreter ia;
    TestInterpreter ib;
    ia.SetFileName("A.VRD");
    ib.SetFileName("B.VRD");
    ia.SetBlockSource(std::unique_ptr<CMessageBlockSource>(new CMemoryBlockSource(a)));
    ib.SetBlockSource(std::unique_ptr<CMessageBlockSource>(new CMemoryBlockSource(b)));
    ASSERT_TRUE(ia.Open(15, 3095, 32768));
    ASSERT_TRUE(ib.Open(15, 3095, 32768));
    // Both sides get equal inputs, so a differing text can only come from the blocks or the file
    // names. With number 4, slots 0 to 9 hold 4 to 13.
    for (int i = 0; i < 10; ++i) {
        ia.numbers[i] = ib.numbers[i] = number + i;
        ia.texts[i] = ib.texts[i] = "字" + std::to_string(i);
    }
    // Covers blocks 0 to 2, including ids that have no message; two null results count as equal.
    for (uint32_t id = 0; id < 3000; ++id)
        ASSERT_STREQ(ia.Execute(id), ib.Execute(id)) << why << ": id " << id;
}

TEST(MessageAsm, DumpAssemblesBackToTheSameMessages)
{
    const std::string src =
        "@0\n[if num0 > 3 & num1 <= 9 {]大[num0][} elif rand(num2 * 2) = 1 {]中[} else {]小[}][$]\n"
        "@1\n\\#x\\n  \\@y[call 1002]\\[[text0]\\][$]\n"
        "@3\n[set castle0 = castle1][skip 1][$]z[$][single]\\xb0[double]\n[return 7][$]\n"
        "@1002\n[affinity(person0, person1)] [kin(person2)] [year]/[month] [sys(230)][term(77)][cmd F][$]\n"
        "@1003\n[raw 05 01 02]\\x81\\x05[if byte(7) + 1 {][}][$]\n";
    CMessageAsmLimits limits;
    MessageBlocks first;
    std::string error;
    ASSERT_TRUE(AssembleMessages(src, limits, &first, &error)) << error;
    const std::string dump = DisassembleMessages(first);
    MessageBlocks second;
    ASSERT_TRUE(AssembleMessages(dump, limits, &second, &error)) << error << "\n" << dump;
    // Byte equality is stricter than equal texts, since it also covers branches that are not taken
    // when the messages run.
    EXPECT_EQ(first, second) << dump;
    // Starting at 4 makes num0 4 and num1 5, so message 0 takes its first branch. A fatal failure
    // inside the helper leaves only the helper, and the damage rounds below still run.
    ExpectSameTexts(first, second, 4, "clean");

    // Whatever a damaged file holds, its dump is source that assembles.
    std::mt19937 rng(99);  // cosmetic
    // Each round starts from a fresh copy and overwrites up to four bytes in blocks 0 and 1. The
    // two count bytes are spared, so the damage hits offsets and message bytes. Only assembly of
    // the dump is required here, not equal bytes.
    for (int round = 0; round < 300; ++round) {
        MessageBlocks damaged = first;
        for (int d = 0; d < 4; ++d) {
            std::vector<uint8_t>& b = damaged[rng() % 2];
            if (b.size() > 2)
                b[2 + rng() % (b.size() - 2)] = static_cast<uint8_t>(rng());
        }
        const std::string text = DisassembleMessages(damaged);
        MessageBlocks again;
        ASSERT_TRUE(AssembleMessages(text, limits, &again, &error)) << error << "\n" << text;
    }
}

}  // namespace
