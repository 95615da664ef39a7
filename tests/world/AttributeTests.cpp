// The general attribute table: descriptor rows and each row's value and text.
#include "tests/support/WorldBuilder.h"
#include "platform/core/String.h"
#include "world/DisplayStrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

// Pins the numbered attribute rows from two sides: free functions give a row's name, width and
// type, and a general's GetAttrValue and GetAttrText give its content. The fixture builds a fresh
// standard world for each test, which changes generals through setters and then reads rows back.
// Value and text are checked separately because a row can hold a number and still show nothing.
// The last test needs no world and covers month formatting and the shared display strings.
TEST(AttributeTable, DescriptorRows)
{
    struct Case {
        int index;
        const char* name;
        int width;
        int type;
    } cases[] = {
        {0, "武將名", 12, 0}, {3, "臉譜序號", 5, 1}, {13, "政治", 3, 1}, {24, "官位", 12, 2},
        {71, "軍務經驗", 3, 1}, {82, "為之內應的大名", 5, 2}, {93, "目標種類", 6, 2}, {103, "ＤＷ數據", 2, 2},
        {114, "道路終點", 3, 2}, {115, "未設定", 0, 0}, {-1, "未設定", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.name, GetBushouAttrName(c.index)) << "row " << c.index;
        EXPECT_EQ(c.width, GetBushouAttrWidth(c.index)) << "row " << c.index;
        EXPECT_EQ(c.type, GetBushouAttrType(c.index)) << "row " << c.index;
    }
}

struct RowCase {
    CBushouHandle g;
    int row;
    int value;
    // Must not be null, because ExpectRows builds a std::string from it; a row without text is
    // written as an empty string.
    const char* text;
};

class Attributes : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    std::string Text(CBushouHandle g, int row) { return g->GetAttrText(row); }
    void ExpectRows(std::initializer_list<RowCase> cases)
    {
        for (const RowCase& c : cases) {
            EXPECT_EQ(c.value, c.g->GetAttrValue(c.row)) << c.g->GetFullName() << " row " << c.row;
            EXPECT_EQ(std::string(c.text), Text(c.g, c.row)) << c.g->GetFullName() << " row " << c.row;
        }
    }
    WorldBuilder b;
};

TEST_F(Attributes, ValuesAndTextsOfAServingGeneral)
{
    CBushouHandle g = b.odaRetainer; // 柴田勝家, status 1 in castle 0 of clan 3
    g->SetMerit(120);
    // Four bits each, from the low end. Row 17 below still expects 5 and Ｓ for the stored 6, the
    // same as row 19 gives for a real 5.
    g->SetAptitudeWord(0x0506); // infantry 6, cavalry 0, spear 5
    // 0x7fffffff marks rows that exist only as text, here 0 and 113. A value of -1 comes with an
    // empty text, both for rows this general lacks and for the indexes 115 and -1.
    struct Case {
        int row;
        int value;
        const char* text;
    } cases[] = {
        {0, 0x7fffffff, "柴田勝家"},
        {3, 11, "11"},
        {4, 3, "織田家"},
        {5, 3, "織田"},
        {6, 0, "清洲城"},
        {7, 1, "宿老"},
        {9, 31, "31"},
        {10, 11, "11"},
        {11, 120, "120"},
        {17, 5, "Ｓ"},
        {18, 0, "Ｅ"},
        {19, 5, "Ｓ"},
        {21, 0, "未"},
        {22, 0, "男"},
        {24, -1, ""},
        {35, 3, "3"},
        {36, 0, "0"},
        {71, -1, ""},
        {78, 0, "╳"},
        {81, 10, "織田信長"},
        {83, -1, ""},
        {87, -1, ""},
        {88, 1550, "1550"},
        {113, 0x7fffffff, "0, 0"},
        {115, -1, ""},
        {-1, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, g->GetAttrValue(c.row)) << "row " << c.row;
        EXPECT_EQ(std::string(c.text), Text(g, c.row)) << "row " << c.row;
    }
}

TEST_F(Attributes, RowsThatOnlyRetainersHave)
{
    // The ronin's rows are empty in the value itself, -1, while the clan head keeps 255 and 1000
    // in rows 10 and 11 and only their text is empty.
    ExpectRows({
        {b.odaRonin, 10, -1, ""}, {b.odaRonin, 11, -1, ""}, {b.odaRonin, 12, -1, ""},
        {b.odaRonin, 6, -1, ""},  {b.odaHead, 10, 255, ""}, {b.odaHead, 11, 1000, ""},
        {b.odaHead, 12, -1, ""},  {b.odaHead, 8, 1, ""}, // a head with a bloodline is his own kin
    });
}

TEST_F(Attributes, CourtRankRoadAndOrderRows)
{
    CBushouHandle g = b.odaOfficer;
    CKaniHandle(0)->SetName("關白");
    CKaniHandle(0)->SetHolder(g);
    // The value runs against the id: 250 - 0 = 250 for rank 0, and 250 - 249 = 1 once only rank
    // 249 is left.
    EXPECT_EQ(250, g->GetAttrValue(24));
    EXPECT_EQ("關白", Text(g, 24));
    CKaniHandle(249)->SetHolder(g);
    EXPECT_EQ(250, g->GetAttrValue(24)) << "his own rank is the lowest-id one he holds";
    CKaniHandle(0)->SetHolder(NullBushouHandle);
    EXPECT_EQ(1, g->GetAttrValue(24)) << "and moves on when that one is taken";

    // Two bytes share one parameter: 12 + 256 * 34 = 8716 is shown low byte first.
    g->SetOrderParam(2, 12 + 256 * 34);
    EXPECT_EQ("12, 34", Text(g, 113));

    g->SetOrder(40);
    g->SetCastleTarget(b.takedaMain);
    EXPECT_EQ(2, g->GetAttrValue(93));
    EXPECT_EQ("", Text(g, 93)) << "a computer general's target kind is not shown";
    EXPECT_EQ("", Text(g, 91));
    EXPECT_EQ("", Text(g, 92));
    // Order and target stay as they were, so the texts that now appear depend on the house being a
    // player's.
    b.oda->SetPlayer();
    EXPECT_EQ("城", Text(g, 93));
    EXPECT_EQ("回城", Text(g, 91));
    g->SetGeneralTarget(b.takedaHead);
    const std::string described = g->DescribeOrder();
    // Without this check, two empty strings would pass as a match on the next line.
    EXPECT_NE("", described);
    EXPECT_EQ(described, Text(g, 92)) << "a player's general shows his order's target";
    EXPECT_EQ(0x7fffffff, g->GetAttrValue(92));
}

TEST_F(Attributes, HouseRowsFollowRetirementAndMinority)
{
    CBushouHandle retired = b.AddGeneral(30, "武田", "信虎", BUSHOU_RETIRED, b.odaMain);
    // Castle and house disagree on purpose: he is placed in an Oda castle but linked to Takeda, so
    // the 7 in rows 4 and 5 must come from the link.
    retired->SetLinkedDaimyou(b.takeda);
    CBushouHandle minor = b.AddGeneral(31, "織田", "信忠", BUSHOU_MINOR, b.odaMain);
    minor->SetLinkedDaimyou(b.oda);
    ExpectRows({
        {retired, 4, 7, "武田家"}, {retired, 5, 7, "武田"}, {retired, 6, -1, ""}, {retired, 35, -1, ""},
        {minor, 4, 3, "織田家"},   {minor, 5, 3, "織田"},   {minor, 6, 0, ""},    {minor, 21, 0, ""},
    });
}

TEST_F(Attributes, HexadecimalMarkAndFlagRows)
{
    CBushouHandle g = b.odaOfficer;
    g->SetAlgorithm(0xBEEF);
    g->SetDataWord(0x1A2B);
    // Row 37 returns the masked word, 0x1000, and not 1, so callers must test it for non-zero.
    g->SetFlagWord(4, static_cast<uint16_t>(g->GetFlagWord(4) | 0x1000)); // prefers infantry
    g->SetActed();
    g->SetTroopType(255);
    ExpectRows({
        {g, 28, 0xBEEF, "beef"}, {g, 103, 0x1A2B, "1a2b"}, {g, 37, 0x1000, "○"}, {g, 38, 0, "╳"},
        {g, 21, 1, "完"},        {g, 105, -1, ""},         {g, 90, 255, ""},
    });
}

TEST_F(Attributes, TargetKindTextsOfAPlayersGeneral)
{
    b.oda->SetPlayer();
    CBushouHandle g = b.odaOfficer;
    struct Case {
        int kind;
        const char* text;
    } cases[] = {{0, ""}, {1, ""}, {2, "城"}, {3, "大名"}, {4, "單位"}, {5, "軍團單位"}, {6, "內政單位"}, {7, "座標"}, {8, ""}, {255, ""}};
    // Kinds 0, 1, 8 and 255 have no text, yet the value row still returns the stored number
    // unchanged.
    for (const Case& c : cases) {
        g->SetOrderTargetRaw(c.kind, 0);
        EXPECT_EQ(c.kind, g->GetAttrValue(93)) << "kind " << c.kind;
        EXPECT_EQ(std::string(c.text), Text(g, 93)) << "kind " << c.kind;
    }
}

TEST(DisplayTexts, MarksAndDurations)
{
    EXPECT_STREQ("○", YesNoMark[1]);
    EXPECT_STREQ("╳", YesNoMark[0]);
    EXPECT_STREQ("完", DoneMark[1]);
    EXPECT_STREQ("女", SexText[1]);
    EXPECT_STREQ("－", GetGradeText(6));
    EXPECT_STREQ("－", GetGradeText(-1));
    // Below 24 the text counts months, negatives included; from 24 on it counts whole years, so 35
    // / 12 gives 2. 240000 months would be 20000 years and is capped at 10000.
    struct Case {
        int months;
        const char* text;
    } cases[] = {{23, "23個月"}, {24, "2年"}, {35, "2年"}, {36, "3年"}, {0, "0個月"}, {-5, "-5個月"},
                 {12 * 20000, "10000年"}};
    for (const Case& c : cases) {
        char buffer[32];
        FormatMonths(buffer, c.months);
        EXPECT_STREQ(c.text, buffer) << c.months << " months";
        // Starts filled, so the comparison also shows that the old text is replaced and not
        // appended to.
        CString text("old");
        FormatMonthsText(text, c.months);
        EXPECT_STREQ(c.text, text) << c.months << " months, as a text";
    }
    char longest[16];
    // -2147483648 takes 11 bytes and 個月 another 4, which makes 15; the terminator fills the
    // sixteenth.
    EXPECT_EQ(15, FormatMonths(longest, INT32_MIN)) << "the longest text fits the 16 bytes callers give";

    // The groups of the shared table, reached by their first entry.
    struct Entry {
        int index;
        const char* text;
    } entries[] = {{6, "不明"}, {8, "０"}, {17, "９"}, {18, "Ｅ"}, {23, "Ｓ"}, {24, "北"}, {27, "西"},
                   {28, ""},     {29, "－"}, {34, "－－－－－－"}, {35, "-"}, {39, "-----"}};
    for (const Entry& e : entries)
        EXPECT_STREQ(e.text, DisplayStrings[e.index]) << "entry " << e.index;
    // A null pointer, unlike the empty string in entry 28, so code that walks the table must test
    // for it.
    EXPECT_EQ(nullptr, DisplayStrings[7]);
}
