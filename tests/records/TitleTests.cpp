// Court ranks and shogunate posts: their columns and their saved records.
#include "records/Daimyou.h"
#include "tests/support/WorldBuilder.h"
#include "world/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

class Titles : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        // Ids 3 and 1 are the slots that the saving test writes out later, so the names and levels
        // set here are the ones it expects in the bytes.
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
    // Column 0 has a text but no number of its own, so its value is 0x7FFFFFFF. Linked columns
    // give the id as value and the name as text: general 10, daimyo 7. Columns 4 and -1 lie
    // outside the table and answer -1 and an empty text.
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
        // The expected text is wrapped in std::string so that the characters are compared and not
        // the two pointers.
        EXPECT_EQ(std::string(c.text), c.record->GetAttrText(c.column)) << c.what << " column " << c.column;
    }

    rank->SetHolder(NullBushouHandle);
    post->SetDaimyou(NullDaimyouHandle);
    // An empty link answers just like a column outside the table, with -1 and an empty text, never
    // a null pointer.
    EXPECT_EQ(-1, rank->GetAttrValue(2));
    EXPECT_STREQ("", rank->GetAttrText(2));
    EXPECT_EQ(-1, post->GetAttrValue(1));
    EXPECT_STREQ("", post->GetAttrText(1));

    // A level without a name makes the whole record invalid, even though its own name is still
    // set. Level 0 has no name either.
    rank->SetLevel(24);
    EXPECT_EQ(0, IsValidKani(rank)) << "level 24 has no name";
    EXPECT_STREQ("", CKani::GetLevelNameOf(24));
    EXPECT_STREQ("", CKani::GetLevelNameOf(0));
}

TEST_F(Titles, SavedRecordsCarryNameLevelHolderAndChecksum)
{
    rank->SetHolder(b.odaHead);
    post->SetDaimyou(b.takeda);
    uint8_t r[CKani::SavedSize];
    uint8_t p[CYakushoku::SavedSize];
    // The buffers start out as 0xAA so that a byte the save leaves unwritten shows up. The
    // reserved bytes must be written as zero, not just skipped.
    std::memset(r, 0xAA, sizeof r);
    std::memset(p, 0xAA, sizeof p);
    b.World().SaveRecordKani(r, 3);
    b.World().SaveRecordYakushoku(p, 1);

    // Both records have the name in bytes 0 to 12 and the checksum at 14. After that they differ:
    // a rank has a two-byte holder at 16 and its level at 19, a post a one-byte daimyo at 16 and
    // its level at 17.
    EXPECT_EQ(10u, ReadU16(r, 16)) << "holder id";
    EXPECT_EQ(11u, r[19]) << "rank level";
    EXPECT_EQ(7u, p[16]) << "daimyo id";
    EXPECT_EQ(20u, p[17]) << "post level";
    for (int at : {13, 18, 20, 29})
        EXPECT_EQ(0u, r[at]) << "rank byte " << at << " is reserved";
    for (int at : {13, 18, 27})
        EXPECT_EQ(0u, p[at]) << "post byte " << at << " is reserved";
    // The last argument is the offset of the checksum field itself, the same 14 the stored value
    // is read from.
    EXPECT_EQ(RecordChecksum(r, CKani::SavedSize, 14), ReadU16(r, 14));
    EXPECT_EQ(RecordChecksum(p, CYakushoku::SavedSize, 14), ReadU16(p, 14));

    // Loaded into other slots: the first pass takes name and level, the link
    // pass the holder.
    EXPECT_EQ(1, b.World().LoadRecordKani(r, 7));
    EXPECT_EQ(1, b.World().LoadRecordYakushoku(p, 9));
    // Slots 7 and 9 differ from the saved 3 and 1, so what is read below must come from the bytes
    // and not from the original records.
    CKaniHandle loadedRank(7);
    CYakushokuHandle loadedPost(9);
    EXPECT_STREQ("從五位下", loadedRank->GetName());
    EXPECT_TRUE(loadedRank->GetHolder().IsEqual(NullBushouHandle)) << "no holder before the link pass";
    b.World().LinkRecordKani(r, 7);
    b.World().LinkRecordYakushoku(p, 9);
    EXPECT_TRUE(loadedRank->GetHolder().IsEqual(b.odaHead));
    EXPECT_TRUE(loadedPost->GetDaimyou().IsEqual(b.takeda));
    EXPECT_EQ(20, loadedPost->GetLevel());

    // One bit of the name is flipped, and the post's level goes from 20 to 21. The stored
    // checksums stay as they were, so both loads must answer 0.
    r[0] ^= 1;
    p[17] ^= 1;
    EXPECT_EQ(0, b.World().LoadRecordKani(r, 7)) << "a changed byte is a damaged rank";
    EXPECT_EQ(0, b.World().LoadRecordYakushoku(p, 9)) << "a changed byte is a damaged post";

    rank->SetHolder(NullBushouHandle);
    post->SetDaimyou(NullDaimyouHandle);
    b.World().SaveRecordKani(r, 3);
    b.World().SaveRecordYakushoku(p, 1);
    // The null id fills the width of its field: 0xFFFF in the rank's two bytes, 255 in the post's
    // single byte.
    EXPECT_EQ(0xFFFFu, ReadU16(r, 16)) << "no holder";
    EXPECT_EQ(255u, p[16]) << "no daimyo";
}

TEST_F(Titles, AGeneralsOwnRankIsTheLowestIdHeHolds)
{
    // By id the ranks run 3, 12, 40 and their levels are 11, 2, 5. Choosing by highest level would
    // fail at the fourth step and by lowest level at the second, so only the id explains all the
    // answers.
    CKaniHandle low(3), high(40), other(12);
    high->SetLevel(5);
    other->SetLevel(2);
    // Each step builds on the holders left by the one before, so the rows cannot be reordered.
    // After the fourth step the general holds 12 and 40, and giving 12 away leaves 40.
    struct Step {
        CKaniHandle rank;
        CBushouHandle holder;
        CKaniHandle expected;
        const char* what;
    } steps[] = {
        {high, b.odaHead, high, "his first rank"},
        {low, b.odaHead, low, "a lower id is given: the handle moves to it"},
        {other, b.odaHead, low, "a rank between keeps the lowest"},
        {low, NullBushouHandle, other, "the lowest taken away: the next one"},
        {other, b.takedaHead, high, "a rank given to another general leaves the first"},
        {high, NullBushouHandle, NullKaniHandle, "the last taken away: none"},
    };
    for (const Step& s : steps) {
        s.rank->SetHolder(s.holder);
        EXPECT_TRUE(b.odaHead->GetKani().IsEqual(s.expected)) << s.what;
    }
    EXPECT_TRUE(b.takedaHead->GetKani().IsEqual(other));
}

TEST_F(Titles, WorthLevelsIdsAndNames)
{
    struct Case {
        // Worth does not grow in step with the level: two per level would give 20 and 46 where 24
        // and 72 are expected.
        int level;
        int worth;
    } cases[] = {{0, 0}, {1, 2}, {10, 24}, {23, 72}};
    for (const Case& c : cases) {
        rank->SetLevel(c.level);
        EXPECT_EQ(c.worth, rank->GetLevelValue()) << "level " << c.level;
    }
    rank->SetLevel(11);
    CKaniHandle lower(4);
    lower->SetLevel(10);
    // The larger level number is the higher rank, 11 above 10, and a null rank can be compared
    // against.
    EXPECT_TRUE(rank->IsHigherThan(lower));
    EXPECT_FALSE(lower->IsHigherThan(rank));
    EXPECT_TRUE(lower->IsHigherThan(NullKaniHandle)) << "above no rank at all";

    // These records stand outside the world, so trying ids on them disturbs no slot. For ranks 249
    // is still taken and 250 gives 0; for posts 59 already gives 0.
    CKani loose;
    loose.SetId(250);
    EXPECT_EQ(0, loose.GetId());
    loose.SetId(249);
    EXPECT_EQ(249, loose.GetId());
    CYakushoku office;
    office.SetId(59);
    EXPECT_EQ(0, office.GetId());

    EXPECT_STREQ("官位名", CKani::GetAttrName(0));
    EXPECT_EQ(16, CKani::GetAttrWidth(2));
    EXPECT_EQ(2, CKani::GetAttrAlignment(2));
    EXPECT_EQ(0, CKani::GetAttrAlignment(0));
    EXPECT_STREQ("未設定", CYakushoku::GetAttrName(4));
    EXPECT_EQ(0, CYakushoku::GetAttrWidth(-1));
    EXPECT_STREQ("等級", CYakushoku::GetAttrName(2));

    // A name that fills all 13 bytes of its field reads back terminated.
    uint8_t r[CKani::SavedSize] = {};
    std::memset(r, 'A', 13);
    // The checksum has to be right, or the load would be refused before the unterminated name is
    // looked at.
    WriteU16(r, 14, RecordChecksum(r, CKani::SavedSize, 14));
    EXPECT_EQ(1, rank->LoadRecord(r));
    // The thirteenth byte is given up for the terminator, so 12 letters remain. SetName cuts a
    // longer text to the same 12.
    EXPECT_EQ(12u, std::strlen(rank->GetName()));
    post->SetName("ABCDEFGHIJKLMNOP");
    EXPECT_STREQ("ABCDEFGHIJKL", post->GetName());

    // The holder is set first so that Clear has a link to undo as well as a name and a level.
    rank->SetHolder(b.odaHead);
    rank->Clear();
    EXPECT_STREQ("", rank->GetName());
    EXPECT_EQ(0, rank->GetLevel());
    EXPECT_TRUE(rank->GetHolder().IsEqual(NullBushouHandle));
}
