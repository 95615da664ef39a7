// Court ranks and shogunate posts: their columns and their saved records.
#include "records/Daimyou.h"
#include "tests/support/WorldBuilder.h"
#include "world/RecordBytes.h"

#include <gtest/gtest.h>

#include <string>

class Titles : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        rank = CKaniHandle(3);
        rank->SetName("從五位下");
        rank->SetLevel(11);
        post = CYakushokuHandle(1);
        post->SetName("管領");
        post->SetLevel(20);
    }
    WorldBuilder b;
    CKaniHandle rank;
    CYakushokuHandle post;
};

TEST_F(Titles, ColumnsWithAndWithoutAHolder)
{
    rank->SetHolder(b.odaHead);
    post->SetDaimyou(b.takeda);
    struct Case {
        const CDataObject* record;
        const char* what;
        int column;
        int value;
        const char* text;
    } cases[] = {
        {rank.Get(), "rank", 0, 0x7FFFFFFF, "從五位下"},
        {rank.Get(), "rank", 1, 11, "從五位下"},
        {rank.Get(), "rank", 2, 10, "織田信長"},
        {rank.Get(), "rank", 4, -1, ""},
        {rank.Get(), "rank", -1, -1, ""},
        {post.Get(), "post", 0, 0x7FFFFFFF, "管領"},
        {post.Get(), "post", 1, 7, "武田家"},
        {post.Get(), "post", 2, 20, "從二位"},
        {post.Get(), "post", 4, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, c.record->GetAttrValue(c.column)) << c.what << " column " << c.column;
        EXPECT_EQ(std::string(c.text), c.record->GetAttrText(c.column)) << c.what << " column " << c.column;
    }

    rank->SetHolder(NullBushouHandle);
    post->SetDaimyou(NullDaimyouHandle);
    EXPECT_EQ(-1, rank->GetAttrValue(2));
    EXPECT_STREQ("", rank->GetAttrText(2));
    EXPECT_EQ(-1, post->GetAttrValue(1));
    EXPECT_STREQ("", post->GetAttrText(1));

    rank->SetLevel(24);
    EXPECT_EQ(0, IsValidKani(rank)) << "level 24 has no name";
    EXPECT_STREQ("", GetKaniLevelName(24));
    EXPECT_STREQ("", GetKaniLevelName(0));
}

TEST_F(Titles, SavedRecordsCarryNameLevelHolderAndChecksum)
{
    rank->SetHolder(b.odaHead);
    post->SetDaimyou(b.takeda);
    uint8_t r[CKani::SavedSize];
    uint8_t p[CYakushoku::SavedSize];
    std::memset(r, 0xAA, sizeof r);
    std::memset(p, 0xAA, sizeof p);
    b.World().SaveRecordKani(r, 3);
    b.World().SaveRecordYakushoku(p, 1);

    EXPECT_EQ(10u, ReadU16(r, 16)) << "holder id";
    EXPECT_EQ(11u, r[19]) << "rank level";
    EXPECT_EQ(7u, p[16]) << "daimyo id";
    EXPECT_EQ(20u, p[17]) << "post level";
    for (int at : {13, 18, 20, 29})
        EXPECT_EQ(0u, r[at]) << "rank byte " << at << " is reserved";
    for (int at : {13, 18, 27})
        EXPECT_EQ(0u, p[at]) << "post byte " << at << " is reserved";
    EXPECT_EQ(RecordChecksum(r, CKani::SavedSize, 14), ReadU16(r, 14));
    EXPECT_EQ(RecordChecksum(p, CYakushoku::SavedSize, 14), ReadU16(p, 14));

    // Loaded into other slots: the first pass takes name and level, the link
    // pass the holder.
    EXPECT_EQ(1, b.World().LoadRecordKani(r, 7));
    EXPECT_EQ(1, b.World().LoadRecordYakushoku(p, 9));
    CKaniHandle loadedRank(7);
    CYakushokuHandle loadedPost(9);
    EXPECT_STREQ("從五位下", loadedRank->GetName());
    EXPECT_TRUE(loadedRank->GetHolder().IsEqual(NullBushouHandle)) << "no holder before the link pass";
    b.World().LinkRecordKani(r, 7);
    b.World().LinkRecordYakushoku(p, 9);
    EXPECT_TRUE(loadedRank->GetHolder().IsEqual(b.odaHead));
    EXPECT_TRUE(loadedPost->GetDaimyou().IsEqual(b.takeda));
    EXPECT_EQ(20, loadedPost->GetLevel());

    r[0] ^= 1;
    p[17] ^= 1;
    EXPECT_EQ(0, b.World().LoadRecordKani(r, 7)) << "a changed byte is a damaged rank";
    EXPECT_EQ(0, b.World().LoadRecordYakushoku(p, 9)) << "a changed byte is a damaged post";

    rank->SetHolder(NullBushouHandle);
    post->SetDaimyou(NullDaimyouHandle);
    b.World().SaveRecordKani(r, 3);
    b.World().SaveRecordYakushoku(p, 1);
    EXPECT_EQ(0xFFFFu, ReadU16(r, 16)) << "no holder";
    EXPECT_EQ(255u, p[16]) << "no daimyo";
}
