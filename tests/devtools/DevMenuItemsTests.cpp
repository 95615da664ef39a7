// The tool menu's texts: every label and box text is whole Big5 (a lead byte
// always has its trail byte), labels are distinct, and the timing report
// divides as integers and survives a wrap of the tick counter.
#include "devtools/DevMenuItems.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// An empty string when the text is whole Big5, else where it breaks.
std::string Big5Fault(const char* text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; p[i]; ++i) {
        if (p[i] < 0x80)
            continue;
        const unsigned char trail = p[i + 1];
        if (p[i] < 0x81 || p[i] == 0xFF || !((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE)))
            return "byte " + std::to_string(i);
        ++i;
    }
    return "";
}

TEST(DevMenuTexts, LabelsAndBoxesAreWholeBig5)
{
    std::set<std::string> seen;
    for (int item = 0; item < kDevMenuItems; ++item) {
        ASSERT_NE(nullptr, DevMenuLabel(item)) << item;
        EXPECT_EQ("", Big5Fault(DevMenuLabel(item))) << item;
        EXPECT_TRUE(seen.insert(DevMenuLabel(item)).second) << "label " << item << " repeats";
    }
    EXPECT_EQ(nullptr, DevMenuLabel(26));
    EXPECT_EQ(nullptr, DevMenuLabel(-1));
    // Item 14 starts with the user-defined character C8 C3; item 3 is plain Big5.
    EXPECT_EQ(0, std::memcmp(DevMenuLabel(14), "\xC8\xC3\xB6R", 4));
    EXPECT_STREQ("數值入力", DevMenuLabel(3));
    EXPECT_STREQ("設定環境", DevMenuLabel(5));
    for (int order = 0; order < kDevMenuBoxes; ++order)
        EXPECT_EQ("", Big5Fault(DevMenuBoxText(order))) << order;
    EXPECT_EQ("", Big5Fault(kDevTimingQuestion));
    EXPECT_EQ("", Big5Fault(kDevTimingFailed));
    // The popup tests' texts: "ナレーション…" starts with the kana C7 C6, the portrait's ends in four "…".
    EXPECT_EQ("", Big5Fault(kDevNarrationTest));
    EXPECT_EQ(0, std::memcmp(kDevNarrationTest, "\xC7\xC6\xC7\xE8", 4));
    EXPECT_EQ("", Big5Fault(kDevPortraitTest));
    EXPECT_NE(nullptr, std::strstr(kDevPortraitTest, "\n\xA1K\xA1K\xA1K\xA1K"));
    const int types[kDevMenuBoxes] = {0, 5, 1, 3, 2, 4, 5};
    for (int order = 0; order < kDevMenuBoxes; ++order)
        EXPECT_EQ(types[order], DevMenuBoxType(order)) << order;
}

TEST(DevMenuTexts, TimingReport)
{
    const struct {
        int routes, distance;
        uint32_t elapsed;
        const char* text;
    } cases[] = {
        {63, 1000, 12345, "測定結果 : 回數 63, 總距離 1000, 時間 12.345\n平均距離 15, 平均時間 0.195"},
        {1, 7, 5, "測定結果 : 回數 1, 總距離 7, 時間 0.005\n平均距離 7, 平均時間 0.005"},
        {2, 3, 4000000000u, "測定結果 : 回數 2, 總距離 3, 時間 4000000.000\n平均距離 1, 平均時間 2000000.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(c.text), std::string(DevTimingReport(c.routes, c.distance, c.elapsed))) << c.routes;
    EXPECT_EQ(std::string(kDevTimingFailed), std::string(DevTimingReport(0, 0, 10)));
    EXPECT_EQ(20u, DevElapsedTicks(0xFFFFFFF6u, 10u)) << "the counter wrapped between the readings";
}

}  // namespace

#include "map/MapPoint.h"
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"

namespace {

uint32_t g_devFakeTicks[2];
int g_devTickReads = 0;
uint32_t DevFakeTicks() { return g_devFakeTicks[g_devTickReads++ % 2]; }

TEST(DevRouteTimingTest, SearchesBetweenConsecutiveMainCastlesAcrossATickWrap)
{
    WorldBuilder b;
    b.BuildStandard();  // main castles 0 and 5; castle 1 is a branch
    CShiroHandle third = b.AddCastle(10, "岐阜", 60, 30, b.oda);
    g_devFakeTicks[0] = 0xFFFFFF00u;
    g_devFakeTicks[1] = 0x00000100u;
    g_devTickReads = 0;
    int count = 0;
    EXPECT_TRUE(CountDevTimingCastles(count));
    EXPECT_EQ(3, count);
    DevRouteTiming timing;
    ASSERT_TRUE(RunDevRouteTiming(&b.World(), &DevFakeTicks, timing));
    EXPECT_EQ(2, timing.routes) << "0 to 5, 5 to 10";
    const int expected = b.odaMain->GetPosition().Distance(b.takedaMain->GetPosition()) +
                         b.takedaMain->GetPosition().Distance(third->GetPosition());
    EXPECT_EQ(expected, timing.distanceTotal);
    EXPECT_EQ(0x200u, timing.elapsedMs);
    EXPECT_EQ(2, g_devTickReads);
}

TEST(DevRouteTimingTest, FewerThanTwoMainCastlesSearchNothing)
{
    WorldBuilder b;
    b.BuildStandard();
    b.takedaMain->Clear();
    int count = 0;
    EXPECT_FALSE(CountDevTimingCastles(count));
    g_devTickReads = 0;
    DevRouteTiming timing;
    EXPECT_FALSE(RunDevRouteTiming(&b.World(), &DevFakeTicks, timing));
    EXPECT_EQ(0, timing.routes);
    EXPECT_EQ(0, g_devTickReads) << "not even timed";
}

}  // namespace
