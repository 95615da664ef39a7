// CString over Big5 text: byte lengths, searches that respect double-byte
// characters, formatting, trimming and buffers.
#include "platform/core/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Hex(const CString& s)
{
    std::string out;
    char buf[4];
    for (int i = 0; i < s.GetLength(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(s[i]));
        out += buf;
    }
    return out;
}

}  // namespace

TEST(CString, LiteralsAreBig5)
{
    // The sources are compiled to Big5: "許" is B3 5C, its second byte a backslash.
    const CString xu("許");
    ASSERT_EQ(2, xu.GetLength()) << Hex(xu);
    EXPECT_EQ(0xB3, static_cast<unsigned char>(xu[0]));
    EXPECT_EQ(0x5C, static_cast<unsigned char>(xu[1]));
    EXPECT_TRUE(IsBig5LeadByte(0xB3));
    EXPECT_FALSE(IsBig5LeadByte(0x5C));
    EXPECT_FALSE(IsBig5LeadByte(0x80));
    EXPECT_TRUE(IsBig5LeadByte(0x81));
    EXPECT_TRUE(IsBig5LeadByte(0xFE));
    EXPECT_FALSE(IsBig5LeadByte(0xFF));
}

TEST(CString, PrefixesNeverEndInsideACharacter)
{
    // "許功" = B3 5C A5 5C: the cut falls before a character it cannot hold whole.
    struct Case {
        const char* text;
        int limit, expected;
    } cases[] = {
        {"許功", 4, 4}, {"許功", 3, 2}, {"許功", 1, 0}, {"a許", 2, 1}, {"a許", 3, 3},
        {"abc", 2, 2},  {"abc", 9, 3},  {"", 5, 0},     {"\xB3", 1, 1},  // a lone lead byte at the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Big5PrefixLength(c.text, c.limit)) << Hex(CString(c.text)) << " in " << c.limit;
}

TEST(CString, FindNeverMatchesASecondByte)
{
    // "許" = B3 5C, "功" = A5 5C, "檔" = C0 C9; "a" = 61 is a possible second byte too.
    struct Case {
        const char* text;
        char ch;
        int start;
        int find;
        int reverseFind;
    } cases[] = {
        {"許", '\\', 0, -1, -1},
        {"許\\", '\\', 0, 2, 2},
        {"C:\\許功\\檔", '\\', 0, 2, 7},
        {"C:\\許功\\檔", '\\', 3, 7, 7},
        {"C:\\許功\\檔", '\\', 4, 7, 7},  // a start inside a character
        {"許功", '\\', 0, -1, -1},
        {"abc", 'c', 0, 2, 2},
        {"abc", 'c', 3, -1, 2},
        {"", 'a', 0, -1, -1},
    };
    for (const Case& c : cases) {
        const CString s(c.text);
        EXPECT_EQ(c.find, s.Find(c.ch, c.start)) << "Find in " << Hex(s) << "from " << c.start;
        EXPECT_EQ(c.reverseFind, s.ReverseFind(c.ch)) << "ReverseFind in " << Hex(s);
    }

    // Second bytes in the ASCII letter range (0x40-0x7E) are not letters either.
    CString tail;
    tail += static_cast<char>(0xA4);
    tail += 'a';  // one double-byte character A4 61
    tail += 'a';
    EXPECT_EQ(2, tail.Find('a'));
    EXPECT_EQ(2, tail.Find("a"));
    EXPECT_EQ(2, tail.FindOneOf("xa"));
}

TEST(CString, SubstringFindStartsOnCharacters)
{
    const CString s("許\\許\\");  // B3 5C 5C B3 5C 5C
    EXPECT_EQ(2, s.Find("\\"));
    EXPECT_EQ(5, s.Find("\\", 3));
    EXPECT_EQ(-1, s.Find("\\\\")) << "bytes 1-2 are the tail of a character and a backslash";
    EXPECT_EQ(0, s.Find("許"));
    EXPECT_EQ(3, s.Find("許", 1));
    EXPECT_EQ(-1, CString("abc").Find("abcd"));
    EXPECT_EQ(1, CString("abc").Find("bc"));
}

TEST(CString, CaseMappingSkipsDoubleByteCharacters)
{
    CString s;
    s += "ab";
    s += static_cast<char>(0xA4);
    s += 'a';  // A4 61: a character whose second byte reads as 'a'
    s += "Z";
    CString upper = s;
    upper.MakeUpper();
    EXPECT_EQ(std::string("AB\xA4" "aZ"), std::string(upper)) << Hex(upper);
    CString lower = s;
    lower.MakeLower();
    EXPECT_EQ(std::string("ab\xA4" "az"), std::string(lower)) << Hex(lower);

    EXPECT_EQ(0, CString("Abc").CompareNoCase("aBC"));
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_NE(0, CString("\xA4" "a").CompareNoCase("\xA4" "A")) << "second bytes are compared as they are";
    EXPECT_LT(CString("a").Compare("\xA4" "a"), 0) << "bytes compare unsigned";
}

TEST(CString, FormatFollowsPrintf)
{
    struct Case {
        CString got;
        const char* expected;
    };
    CString s;
#define fmt(...) [&] { CString r; r.Format(__VA_ARGS__); return r; }()
    const Case cases[] = {
        {fmt("%d", -42), "-42"},
        {fmt("%u", 4000000000u), "4000000000"},
        {fmt("%ld", -70000L), "-70000"},
        {fmt("%x", 0xBEEFu), "beef"},
        {fmt("%s", "織田"), "織田"},
        {fmt("%2d", 5), " 5"},
        {fmt("%-30s|", "abc"), "abc                           |"},
        {fmt("%03d", 7), "007"},
        {fmt("%s年%2d月", "1560", 3), "1560年 3月"},
        {fmt("%s", ""), ""},
    };
#undef fmt
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.expected), std::string(c.got));

    // Longer than any fixed buffer would be.
    const std::string big(5000, 'x');
    s.Format("[%s]", big.c_str());
    EXPECT_EQ(5002, s.GetLength());
}

TEST(CString, PiecesAndOperators)
{
    const CString s("Hello");
    EXPECT_EQ(CString("He"), s.Left(2));
    EXPECT_EQ(CString("llo"), s.Mid(2));
    EXPECT_EQ(CString("ll"), s.Mid(2, 2));
    EXPECT_EQ(CString("lo"), s.Right(2));
    EXPECT_EQ(s, s.Left(99));
    EXPECT_TRUE(s.Left(-1).IsEmpty());
    EXPECT_TRUE(s.Mid(9).IsEmpty());
    EXPECT_EQ(CString("Hello"), s.Mid(-3));

    CString t = s + ", " + CString("world") + '!';
    EXPECT_STREQ("Hello, world!", t);
    t = "x";
    t += 'y';
    t += CString("z");
    EXPECT_EQ(CString("xyz"), t);
    EXPECT_TRUE("xyz" == t);
    EXPECT_TRUE(t != "xy");
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE(CString("b") >= "a");
    EXPECT_EQ(CString("---"), CString('-', 3));

    t.SetAt(0, 'X');
    EXPECT_EQ('X', t.GetAt(0));
    t.Empty();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(0, t.GetLength());
    EXPECT_STREQ("", CString(static_cast<LPCSTR>(nullptr)));
}

TEST(CString, TrimAndReplace)
{
    CString s(" \t abc \r\n");
    s.TrimLeft();
    EXPECT_EQ(CString("abc \r\n"), s);
    s.TrimRight();
    EXPECT_EQ(CString("abc"), s);

    // A trailing backslash target must not eat the tail of "許".
    CString path("C:\\許\\\\");
    path.TrimRight('\\');
    EXPECT_EQ(CString("C:\\許"), path) << Hex(path);
    CString lead("xx許");
    lead.TrimLeft('x');
    EXPECT_EQ(CString("許"), lead);

    CString r("許\\許");
    EXPECT_EQ(1, r.Replace('\\', '/'));
    EXPECT_EQ(CString("許/許"), r) << Hex(r);
    CString words("a-b-c");
    EXPECT_EQ(2, words.Replace("-", "--"));
    EXPECT_EQ(CString("a--b--c"), words);
    EXPECT_EQ(0, words.Replace("", "x"));
    CString joined("許\\\\");  // B3 5C 5C 5C: only the last two are a "\\\\" pair
    EXPECT_EQ(1, joined.Replace("\\\\", "/"));
    EXPECT_EQ(CString("許/"), joined) << Hex(joined);
}

TEST(CString, Buffers)
{
    CString s("abc");
    char* p = s.GetBuffer(10);
    std::strcpy(p, "0123456789");
    s.ReleaseBuffer();
    EXPECT_EQ(CString("0123456789"), s);

    p = s.GetBuffer(0);
    p[3] = '\0';
    s.ReleaseBuffer();
    EXPECT_EQ(CString("012"), s);

    p = s.GetBufferSetLength(5);
    std::memcpy(p, "vwxyz", 5);
    s.ReleaseBuffer(4);
    EXPECT_EQ(CString("vwxy"), s);
}

namespace {

BOOL TestStrings(UINT nID, CString& out)
{
    if (nID != 61)
        return FALSE;
    out = "天下";
    return TRUE;
}

}  // namespace

TEST(CString, LoadStringThroughTheHook)
{
    CString s("old");
    EXPECT_FALSE(s.LoadString(61)) << "no hook installed";
    EXPECT_TRUE(s.IsEmpty());

    CString::SetLoadStringHook(TestStrings);
    EXPECT_TRUE(s.LoadString(61));
    EXPECT_EQ(CString("天下"), s);
    EXPECT_FALSE(s.LoadString(62));
    const CString fromId(reinterpret_cast<LPCSTR>(61));
    EXPECT_EQ(CString("天下"), fromId);
    CString::SetLoadStringHook(nullptr);
}
