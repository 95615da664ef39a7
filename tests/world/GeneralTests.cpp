// The general record: names, status, house and calendar lookups, order fields.
#include "runtime/Random.h"
#include "tests/support/WorldBuilder.h"
#include "world/HandleRecords.h"

#include <gtest/gtest.h>

#include <cstring>

// Checks a general's record through its setters and getters: how names are stored, how status
// decides which house he answers to, and how age, order counter and wife are read. Each test
// starts from its own standard world and changes fields step by step, so later expectations rest
// on earlier calls. The last test covers small value types built from generals or from random
// draws.
class Generals : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    WorldBuilder b;
};

TEST_F(Generals, NamesAreCutToEightBytes)
{
    CBushouHandle g(40);
    g->SetRawId(40);
    g->SetSurname("ABCDEFGHIJKL");
    EXPECT_STREQ("ABCDEFGH", g->GetSurname());
    EXPECT_STREQ("", g->GetFullName()) << "the given name is still empty";
    g->SetSurname(nullptr);
    EXPECT_STREQ("ABCDEFGH", g->GetSurname()) << "a null text is ignored";
    // The limit holds for each name and not for the joined text: 8 + 2 bytes come back whole.
    g->SetGivenName("xy");
    EXPECT_STREQ("ABCDEFGHxy", g->GetFullName());
}

TEST_F(Generals, StatusOutsideItsRangeIsIgnoredAndFifteenReadsAsDead)
{
    CBushouHandle g = b.odaOfficer;
    g->SetStatus(15);
    EXPECT_EQ(4, g->GetStatus());
    // Status sits in bits 4 to 7 of word 0, so this stores 15 past the setter's range check.
    g->SetFlagWord(0, static_cast<uint16_t>(g->GetFlagWord(0) | 0x00F0));
    EXPECT_EQ(BUSHOU_DEAD, g->GetStatus());
}

TEST_F(Generals, HouseLookupsFollowTheStatus)
{
    struct Case {
        int status;
        bool hasHouse;
    } cases[] = {{0, true}, {3, true}, {6, true}, {7, false}, {9, false}, {11, true}, {12, true}, {13, false},
                 {14, false}};
    CBushouHandle g = b.odaOfficer;
    for (const Case& c : cases) {
        g->SetStatus(c.status);
        EXPECT_EQ(c.hasHouse, g->GetDaimyou().IsEqual(b.oda)) << "status " << c.status;
    }
    // The loop above leaves him at status 14, which has no house.
    g->SetStatus(4);
    g->SetLinkedDaimyou(b.takeda);
    EXPECT_TRUE(g->GetHeirDaimyou().IsEqual(NullDaimyouHandle)) << "a serving general is nobody's heir";
    // He gets no castle, so his father is the only way to a house until a link is set.
    CBushouHandle child = b.AddGeneral(50, "織田", "信雄", BUSHOU_MINOR);
    child->SetFather(b.odaHead);
    EXPECT_TRUE(child->GetHeirDaimyou().IsEqual(b.oda)) << "a minor joins his father's house";
    child->SetLinkedDaimyou(b.takeda);
    EXPECT_TRUE(child->GetHeirDaimyou().IsEqual(b.takeda)) << "the linked house comes first";
    EXPECT_TRUE(b.odaOfficer->GetLordBushou().IsEqual(b.odaHead));
    EXPECT_TRUE(b.odaOfficer->GetCountry().IsEqual(CCountryHandle(0)));
}

TEST_F(Generals, AgeAndServiceCountFromTheCurrentYear)
{
    CBushouHandle g = b.odaOfficer;
    g->SetBirthYear(1560);
    // The year of birth counts as one: in 1560 this gives 1, and a birth in 1500 gives 61.
    EXPECT_EQ(1, g->GetAge());
    g->SetBirthYear(1570);
    EXPECT_EQ(1, g->GetAge()) << "born after the current year";
    g->SetBirthYear(1500);
    EXPECT_EQ(61, g->GetAge());
}

TEST_F(Generals, OrderCounterSaturates)
{
    CBushouHandle g = b.odaOfficer;
    g->SetOrderCounter(4);
    // Returns the part that could not be taken: 10 - 4 = 6.
    EXPECT_EQ(6, g->SubOrderCounter(10));
    EXPECT_EQ(0, g->GetOrderCounter());
    g->AddOrderCounter(70000);
    EXPECT_EQ(0xFFFF, g->GetOrderCounter());
    g->AddOrderCounter(-5);
    EXPECT_EQ(0xFFFF - 5, g->GetOrderCounter());
    EXPECT_STREQ("", GetOrderName(0));
    EXPECT_STREQ("", GetOrderName(59));
    EXPECT_STREQ("回城", GetOrderName(40));
    EXPECT_STREQ("毀約", GetOrderName(29));
    EXPECT_STREQ("毀約", GetOrderName(35));
}

TEST_F(Generals, ADeadWifeIsNoWife)
{
    CHimeHandle wife(3);
    wife->SetStatus(8);
    b.odaHead->SetWife(wife);
    EXPECT_TRUE(b.odaHead->GetWife().IsEqual(wife));
    // The head's own link is not touched; GetWife looks at her status when it is asked.
    wife->SetStatus(14);
    EXPECT_TRUE(b.odaHead->GetWife().IsEqual(NullHimeHandle));
}

TEST_F(Generals, ValueRecords)
{
    COrderTarget target;
    EXPECT_EQ(0, IsValidBushou(target.actor));
    EXPECT_EQ(0, IsValidShiro(target.shiro));
    EXPECT_EQ(0, IsValidUnit(target.unit));

    CBushouList generals;
    generals.AddTail(b.odaRetainer);
    generals.AddTail(CBushouHandle(300)); // an empty slot
    generals.AddTail(b.odaOfficer);
    CUnitSetup setup(generals, b.odaMain->GetPosition(), 0);
    EXPECT_EQ(2, static_cast<int>(setup.GetCount())) << "the invalid general is left out";
    EXPECT_TRUE(setup.target == CMapPoint(-1, -1));

    CRandomSeedScope seed(5);
    const int first = RandomBelow(100);
    const int second = RandomBelow(100);
    // Replays the two draws above, so each constructor must make exactly one draw for its
    // affinity; an extra one in the first would shift the second.
    SetRandomSeed(5);
    CBushouCreateParam a("雜賀", "一", 850);
    CBushouCreateParam c("雜賀", "二", 851);
    EXPECT_EQ(first, a.affinity);
    EXPECT_EQ(second, c.affinity);
    EXPECT_EQ(255, a.bloodline);
    EXPECT_EQ(5, a.status);
}
