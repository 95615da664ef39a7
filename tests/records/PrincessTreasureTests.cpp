// Princesses' fate when a marriage ends, their names and columns; treasures'
// effects, prices and worth through a save and a load.
#include "records/Daimyou.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "runtime/Random.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"

#include <gtest/gtest.h>

#include <cstring>

// Each test gets a fresh standard land from SetUp, but every bride made within one test shares
// that land. The sink stays installed for the fixture's lifetime and collects whatever the game
// would show, so a test can also assert that nothing was shown.
class Princesses : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    // A princess of the id born in the year, daughter of the Oda retainer,
    // married to the Takeda retainer.
    CHimeHandle Bride(int id, int birthYear, int lifespan, CDaimyouHandle clan)
    {
        CHimeHandle h(id);
        // The birth year is stored as one byte counted from 1450, so 1536 goes in as 86; a year
        // before 1450 or after 1705 would wrap in the cast.
        const uint8_t templ[6] = {7, 0, static_cast<uint8_t>(birthYear - 1450), 110, static_cast<uint8_t>(lifespan),
                                  20};
        h->Create(templ, b.odaRetainer, clan);
        h->SetHusband(b.takedaRetainer);
        return h;
    }
    WorldBuilder b;
    RecordingSink sink;
    // Built from sink and declared after it, so it is destroyed first and never outlives the sink
    // it refers to.
    ScopedSink scope{sink};
};

// Runs each row through Bride and EndMarriage, then checks only what that row's outcome promises.
// The rows share one land and use only princesses 3 and 20, so each depends on Bride to set the
// record up again after the row before.
TEST_F(Princesses, TheEndOfAMarriageFollowsTheDecisionTable)
{
    enum Outcome { Home, Gone, Follows, Unchanged };
    struct Case {
        const char* what;
        // Filled by position: in the first row died is 1, id 20, lifespan 6 and birth 1536. Id 3
        // stands for the early princesses and 20 for the later ones.
        int died, id, lifespan, birth;
        bool clan, sameHouse, alreadyLeft;
        Outcome outcome;
    } cases[] = {
        {"widow with years left goes home", 1, 20, 6, 1536, true, false, false, Home},
        {"widow near her end leaves play", 1, 20, 0, 1536, true, false, false, Gone},
        {"an early princess always goes home", 1, 3, 0, 1536, true, false, false, Home},
        {"a widow without a house leaves play", 1, 20, 6, 1536, false, false, false, Gone},
        {"a departure with years left: home", 0, 20, 6, 1536, true, false, false, Home},
        {"a departure near her end: she follows", 0, 20, 0, 1536, true, false, false, Follows},
        {"married within her house: she follows", 0, 20, 6, 1536, true, true, false, Follows},
        {"no house on a departure: leaves play", 0, 20, 6, 1536, false, false, false, Gone},
        {"an early princess, father unmoved: home", 0, 3, 6, 1536, true, false, false, Home},
        {"already left with him: nothing", 0, 20, 6, 1536, true, false, true, Unchanged},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Every row starts from the same seed, so adding or reordering rows does not shift the
        // random numbers another row sees.
        CRandomSeedScope seed(1234);
        CHimeHandle h = Bride(k.id, k.birth, k.lifespan, k.clan ? b.oda : CDaimyouHandle());
        if (k.sameHouse)
            h->SetHusband(b.odaOfficer);
        if (k.alreadyLeft)
            h->SetLeftWithHusband();
        // Read before the marriage ends, since a princess who goes home no longer leads to him. He
        // is the Oda officer in the sameHouse row and the Takeda retainer in the others.
        CBushouHandle husband = h->GetHusband();
        h->EndMarriage(k.died, 1);
        switch (k.outcome) {
        case Home:
            EXPECT_FALSE(h->IsMarried());
            // Holds because every Home row has clan set; a Home row without a clan would need
            // another expectation.
            EXPECT_TRUE(h->GetDaimyou().IsEqual(b.oda));
            EXPECT_FALSE(husband->GetWife().IsEqual(h)) << "he is no longer her husband";
            break;
        case Gone:
            EXPECT_TRUE(h->IsDead());
            EXPECT_FALSE(h->IsMarried());
            break;
        case Follows:
            EXPECT_TRUE(h->HasLeftWithHusband());
            EXPECT_TRUE(h->IsMarried());
            EXPECT_FALSE(IsValidDaimyou(h->GetDaimyou()));
            break;
        case Unchanged:
            EXPECT_TRUE(h->IsMarried());
            EXPECT_TRUE(h->GetDaimyou().IsEqual(b.oda));
            break;
        }
        // The sink is not emptied between rows, so a message from one row also fails the rows
        // after it.
        EXPECT_TRUE(sink.gameMessages.empty()) << "quiet";
    }
}

// Status 9 separates the two groups: princess 20 stops being valid with it, princess 3 stays
// valid.
TEST_F(Princesses, StatusValidityAndNames)
{
    CHimeHandle late = Bride(20, 1540, 5, b.oda);
    late->SetStatus(9);
    EXPECT_FALSE(late->IsValid()) << "a later princess only counts in play";
    CHimeHandle early = Bride(3, 1540, 5, b.oda);
    early->SetStatus(9);
    EXPECT_TRUE(early->IsValid());
    early->SetStatus(15);
    EXPECT_EQ(9, early->GetStatus());

    // A damaged name index shows a fixed name and draws nothing.
    const uint32_t before = GetRandomSeed();
    // Index 200 must give the same text as index 16. The seed is compared right after these two
    // calls, so a random pick in either would show.
    EXPECT_STREQ(CHime::GetGivenNameText(16), CHime::GetGivenNameText(200));
    EXPECT_EQ(before, GetRandomSeed());
    EXPECT_STRNE("", CHime::GetGivenNameText(115));

    CHimeHandle h = Bride(21, 1536, 5, b.oda);
    EXPECT_EQ(25, h->GetAge());
    EXPECT_STREQ("女", h->GetAttrText(22));
    EXPECT_EQ(1, h->GetAttrValue(77));
    EXPECT_EQ(b.takedaRetainer->GetId(), h->GetAttrValue(81));
    EXPECT_EQ(7, h->GetAttrValue(29));
    // Column 83 has no meaning here: its value reads -1 and its name is the "not set" text, while
    // column 82 still has a name.
    EXPECT_EQ(-1, h->GetAttrValue(83));
    EXPECT_STREQ("未設定", GetHimeAttrName(83));
    EXPECT_STREQ("DW數據", GetHimeAttrName(82));
}

class Treasures : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    // Saves the treasure, empties it and loads it back.
    void RoundTrip(CItemHandle item)
    {
        uint8_t record[CItem::SavedSize];
        item->SaveRecord(record);
        item->Clear();
        ASSERT_TRUE(item->LoadRecord(record));
        item->LoadLinks(record);
    }
    WorldBuilder b;
};

TEST_F(Treasures, ASaveAndALoadKeepWhatATreasureDoes)
{
    struct Case {
        int kind;
        // Between them the masks set each of the eight bits at least once: 0x01 and 0x06 cover
        // bits 0 to 2, 0xF0 bits 4 to 7, and 0x88 adds bit 3. The 0x00 row checks that no bit
        // appears from nowhere.
        unsigned bits;
    } cases[] = {{5, 0x01}, {23, 0x06}, {0, 0x00}, {13, 0xF0}, {22, 0x88}};
    int id = 9;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        // Each row takes a new id, 9 to 13, so the retainer gathers five treasures and no row
        // reuses another's record.
        CItemHandle item = b.AddTreasure(id++, "寶", k.kind, 4, b.odaRetainer);
        item->SetSkillBits(k.bits);
        const int before[8] = {item->RaisesPolitics(), item->RaisesCombat(),   item->RaisesCommand(),
                               item->RaisesIntelligence(), item->RaisesInfantry(), item->RaisesCavalry(),
                               item->RaisesSpear(), item->RaisesNavy()};
        const int price = item->GetPrice();
        const int worth = item->GetWorth();
        RoundTrip(item);
        // Must list the effects in the same order as the array before, because memcmp compares
        // them place by place.
        const int after[8] = {item->RaisesPolitics(), item->RaisesCombat(),   item->RaisesCommand(),
                              item->RaisesIntelligence(), item->RaisesInfantry(), item->RaisesCavalry(),
                              item->RaisesSpear(), item->RaisesNavy()};
        EXPECT_EQ(0, std::memcmp(before, after, sizeof before));
        EXPECT_EQ(k.bits, item->GetSkillBits());
        EXPECT_EQ(price, item->GetPrice());
        EXPECT_EQ(worth, item->GetWorth());
        EXPECT_TRUE(item->GetOwner().IsEqual(b.odaRetainer));
        EXPECT_EQ(k.kind, item->GetEffectKind());
    }
}

TEST_F(Treasures, PricesWorthAndColumns)
{
    CItemHandle item = b.AddTreasure(9, "寶", 0, 1);
    // Price and worth do not move together: grade 0 has the highest price here, 17500, yet a worth
    // of 0, while grade 1 costs 15000 and is worth 19.
    const struct {
        int grade, price, worth;
    } grades[] = {{1, 15000, 19}, {13, 600, 0}, {0, 17500, 0}, {10, 1500, 4}};
    for (const auto& g : grades) {
        item->SetGrade(g.grade);
        EXPECT_EQ(g.price, item->GetPrice()) << g.grade;
        EXPECT_EQ(g.worth, item->GetWorth()) << g.grade;
    }
    EXPECT_STREQ("茶具", item->GetAttrText(2));
    EXPECT_STREQ("最大義氣上升", item->GetAttrText(23));
    EXPECT_STREQ("茶人", item->GetAttrText(21));
    EXPECT_EQ(-1, item->GetAttrValue(1)) << "nobody owns it";

    item->ChangeOwner(b.odaRetainer, 0);
    // Ownership is checked from both sides, the general's holdings and the treasure's owner
    // column, as both must change together.
    EXPECT_TRUE(b.odaRetainer->HoldsTreasure(item));
    EXPECT_EQ(b.odaRetainer->GetId(), item->GetAttrValue(1));
    // The treasure is not taken from him here; his unborn status alone makes the column read as
    // unknown, with the same -1 as no owner. Status 1 is put back before the next change of owner.
    b.odaRetainer->SetStatus(BUSHOU_UNBORN);
    EXPECT_STREQ("不明", item->GetAttrText(1));
    EXPECT_EQ(-1, item->GetAttrValue(1));
    b.odaRetainer->SetStatus(1);
    // An empty handle as the new owner releases the treasure, and the former owner must stop
    // holding it too.
    item->ChangeOwner(CBushouHandle(), 0);
    EXPECT_FALSE(IsValidBushou(item->GetOwner()));
    EXPECT_FALSE(b.odaRetainer->HoldsTreasure(item));
    EXPECT_STREQ("未設定", GetItemAttrName(26));
    EXPECT_EQ(0x0E, GetItemAttrWidth(0));
}
