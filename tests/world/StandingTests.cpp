// Seniority of generals in a castle and house.
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

// Each test starts with two generals who match in everything Make sets, so a test changes only
// what it means to compare.
class Standing : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        // Make gives x and y the same bloodline value, so no two generals in the test differ by
        // it. This has to follow BuildStandard, which fills the records.
        for (int id = 0; id < 850; ++id)
            if (IsValidBushou(CBushouHandle(id)))
                CBushouHandle(id)->SetBloodline(255);
        x = Make(40);
        y = Make(41);
    }
    // Two equal rank-3 generals of the Oda main castle.
    CBushouHandle Make(int id)
    {
        // The new general copies the affinity of odaHead, so odaHead has to exist before Make is
        // called.
        CBushouHandle g = b.AddGeneral(id, "甲", id == 40 ? "一" : "二", 3, b.odaMain);
        g->SetBloodline(255);
        g->SetAffinity(b.odaHead->GetAffinity());
        g->SetPrestigeStanceBase(0);
        g->SetPrestigeAdjust(0);
        g->SetMaxRighteousnessBase(100);
        g->SetRighteousness(50);
        return g;
    }
    WorldBuilder b;
    CBushouHandle x, y;
};

TEST_F(Standing, SeniorityRulesInOrder)
{
    // From the third case on, one general gets the advantage of the rule before and the other that
    // of the next rule, which must win. Both directions are stated, because full equality means
    // neither is senior.
    struct Case {
        const char* name;
        void (*change)(CBushou& x, CBushou& y);
        int xFirst, yFirst;
    } cases[] = {
        {"equal in all", [](CBushou&, CBushou&) {}, 0, 0},
        {"older", [](CBushou& a, CBushou&) { a.SetBirthYear(1520); }, 1, 0},
        {"abilities beat age", [](CBushou& a, CBushou& c) { a.SetBirthYear(1520); c.SetPolitics(90); }, 0, 1},
        {"merit beats abilities", [](CBushou& a, CBushou& c) { c.SetPolitics(90); a.SetMerit(100); }, 1, 0},
        {"service beats merit", [](CBushou& a, CBushou& c) { a.SetMerit(100); c.SetServiceYear(1540); }, 0, 1},
        {"loyalty beats service", [](CBushou& a, CBushou& c) { c.SetServiceYear(1540); a.SetRighteousness(80); }, 1, 0},
        {"status beats loyalty", [](CBushou& a, CBushou& c) { a.SetRighteousness(80); c.SetStatus(2); }, 0, 1},
    };
    for (const Case& c : cases) {
        // SetUp runs again for each case, since a birth year or merit left over would tilt the
        // next one.
        SetUp();
        c.change(*x.operator->(), *y.operator->());
        EXPECT_EQ(c.xFirst, x->IsSeniorTo(y)) << c.name << ": x before y";
        EXPECT_EQ(c.yFirst, y->IsSeniorTo(x)) << c.name << ": y before x";
    }
}

TEST_F(Standing, FamilyAndRetirementComeFirst)
{
    // Loyalty 0 and rank 3 against rank 1 would put y behind on both counts, so only the family
    // tie can decide for him.
    y->SetFather(b.odaHead);
    y->SetRighteousness(0);
    x->SetStatus(1);
    EXPECT_TRUE(y->IsSeniorTo(x)) << "the lord's son before a higher rank";
    EXPECT_FALSE(x->IsSeniorTo(y));

    CBushouHandle retired = Make(42);
    retired->SetStatus(BUSHOU_RETIRED);
    EXPECT_TRUE(retired->IsSeniorTo(x)) << "retired before a retainer without ties";
    EXPECT_FALSE(x->IsSeniorTo(retired));
    EXPECT_TRUE(y->IsSeniorTo(retired)) << "the lord's son before a retired general";
    EXPECT_TRUE(b.odaHead->IsSeniorTo(y));
    EXPECT_FALSE(y->IsSeniorTo(b.odaHead));
}

TEST_F(Standing, CastleKeepsItsGeneralsInSeniorityOrder)
{
    // Taking x out and adding him again makes the castle place him by his new loyalty. Even at 90
    // he must not displace the clan's head.
    x->SetRighteousness(90);
    b.odaMain->RemoveGeneral(x);
    b.odaMain->AddGeneral(x);
    EXPECT_TRUE(b.odaHead->IsCastleLord());
    EXPECT_FALSE(x->IsCastleLord());
    EXPECT_TRUE(b.odaMain->GetLord().IsEqual(b.odaHead)) << "got " << b.odaMain->GetLord()->GetId();
}
