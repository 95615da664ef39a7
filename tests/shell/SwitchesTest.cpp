// Command-line switches, the automatic-save window and the completion flags.
#include <gtest/gtest.h>

#include "shell/CompletionFlags.h"
#include "shell/Switches.h"

namespace {

TEST(SwitchesTest, SwitchesAreComparedWholeInAnyCase)
{
    CVesk5Switches s;
    EXPECT_TRUE(ParseSwitch("as", s));
    EXPECT_TRUE(ParseSwitch("Np", s));
    EXPECT_TRUE(ParseSwitch("CL", s));
    EXPECT_TRUE(ParseSwitch("nm", s));
    EXPECT_EQ(s.as + s.np + s.cl + s.nm, 4);
    // A fresh object, so that fields set by the accepted switches cannot hide a wrong match. One
    // letter too many or too few is refused, so there is no matching by prefix.
    CVesk5Switches t;
    EXPECT_FALSE(ParseSwitch("ASX", t));
    EXPECT_FALSE(ParseSwitch("A", t));
    EXPECT_FALSE(ParseSwitch("", t));
    EXPECT_EQ(t.as, 0);
}

TEST(SwitchesTest, AtReadsAtMostFiveCharactersAndKeepsNumbersBelow100)
{
    // Only five characters after the letters are read. AT000012345 gives 00001 and so 1, and
    // AT9912345 gives 99123, which is too large and leaves -1 although the switch is recognised.
    // Without a digit it is not recognised at all.
    struct Case {
        const char* text;
        bool recognised;
        int at;
    } cases[] = {{"AT42", true, 42}, {"at0099", true, 99}, {"AT100", true, -1}, {"AT000012345", true, 1},
                 {"AT9912345", true, -1}, {"AT", false, -1}, {"ATx", false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CVesk5Switches s;
        EXPECT_EQ(ParseSwitch(c.text, s), c.recognised);
        EXPECT_EQ(s.at, c.at);
    }
}

TEST(SwitchesTest, AutoSaveOnlyInDecember1998AndJanuary1999)
{
    CVesk5Switches s;
    EXPECT_FALSE(IsAutoSaveMode(s, 1998, 12)) << "not without the switch";
    s.as = 1;
    struct Case {
        int year, month;
        bool on;
    } cases[] = {{1998, 11, false}, {1998, 12, true}, {1999, 1, true}, {1999, 2, false}, {1997, 12, false},
                 {2026, 12, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsAutoSaveMode(s, c.year, c.month), c.on) << c.year << "-" << c.month;
}

TEST(CompletionFlagsTest, EveryFlagSetSurvivesEveryIndex)
{
    for (unsigned flags = 0; flags < 4; ++flags)
        for (unsigned index = 0; index < 16; ++index)
            EXPECT_EQ(UnscrambleCompletionFlags(ScrambleCompletionFlags(flags, index)), flags) << flags << "/" << index;
}

TEST(CompletionFlagsTest, AnySingleBitFlipReadsAsNone)
{
    // Starts at 1 because 0 is also the answer for a damaged word, so a flip there would prove
    // nothing.
    for (unsigned flags = 1; flags < 4; ++flags)
        for (unsigned index = 0; index < 16; ++index) {
            const uint32_t word = ScrambleCompletionFlags(flags, index);
            for (int bit = 0; bit < 32; ++bit)
                ASSERT_EQ(UnscrambleCompletionFlags(word ^ (1u << bit)), 0u) << flags << "/" << index << " bit " << bit;
        }
    EXPECT_EQ(UnscrambleCompletionFlags(0), 0u) << "an absent entry";
    EXPECT_EQ(UnscrambleCompletionFlags(0xFFFFFFFFu), 0u);
}

TEST(CompletionFlagsTest, TheIndexMovesTheFlagBits)
{
    // Compares bits 4 to 15 alone, so a difference that lies only in the lowest four bits or in
    // the upper half does not pass.
    EXPECT_NE(ScrambleCompletionFlags(1, 0) & 0xFFF0, ScrambleCompletionFlags(1, 1) & 0xFFF0);
}

}  // namespace
