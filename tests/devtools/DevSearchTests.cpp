// The object search's matcher over Big5 lines: a whole string only at a
// character start, any one character counted whole, and the empty text.
#include "devtools/DevSearch.h"

#include <gtest/gtest.h>

namespace {

TEST(DevSearch, BothModesOverBig5Lines)
{
    // "功" is A5 5C: its trail byte is a backslash, which is no character of the line.
    const struct {
        const char* line;
        const char* text;
        int mode;
        bool match;
    } cases[] = {
        {"織田信長 [武將]:大名", "信長", kDevSearchWhole, true},
        {"織田信長 [武將]:大名", "[城]", kDevSearchWhole, false},
        {"清洲城 [城]:尾張", "[城]", kDevSearchWhole, true},
        {"anything", "", kDevSearchWhole, true},
        {"anything", "", kDevSearchAnyCharacter, false},
        {"織田信長", "長宗", kDevSearchWhole, false},
        {"織田信長", "長宗", kDevSearchAnyCharacter, true},
        {"織田信長", "宗我", kDevSearchAnyCharacter, false},
        {"功", "\\", kDevSearchWhole, false},         // a trail byte is no character of its own
        {"功", "\\", kDevSearchAnyCharacter, false},
        {"a\\b", "\\", kDevSearchAnyCharacter, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.match, DevSearchMatches(c.line, c.text, c.mode)) << c.line << " / " << c.text << " / " << c.mode;
}

TEST(DevSearch, AMatchStartsOnlyAtACharacter)
{
    // The bytes of "中文" are A4 A4 A4 E5: the text A4 E5 ("文") is found,
    // but A4 A4 at the second byte is a trail and a lead, never "中" again.
    EXPECT_TRUE(DevSearchMatches("\xA4\xA4\xA4\xE5", "\xA4\xE5", kDevSearchWhole));
    EXPECT_FALSE(DevSearchMatches("\xA4\xA4\xA4\xE5", "\xA4\xA4\xE5", kDevSearchWhole));
    EXPECT_FALSE(DevSearchMatches("x\xA4\xA4", "\xA4", kDevSearchWhole)) << "half a character is no character";
}

}  // namespace
