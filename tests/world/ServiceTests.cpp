// A general's troops, merit, rank, righteousness and experience within their
// limits, and the smaller changes of service and headship.
#include "records/CountryDistance.h"
#include "records/Hime.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/HandleRecords.h"

#include <gtest/gtest.h>

// Drives single generals and houses through their setters and service changes, and checks the
// limits and side effects that follow. Each test starts from a newly built standard world, so a
// status, castle or head changed in one test does not reach the next. Most tests walk a table with
// one general, and there the status is set before the value under test, because merit, troops and
// rank all depend on it. Later tests change who leads a house or holds a castle and check that
// house, castle and general still agree.
class Service : public ::testing::Test {
protected:
    void SetUp() override { b.BuildStandard(); }
    WorldBuilder b;
};

TEST_F(Service, SoldiersStayWithinTheirLimits)
{
    CBushouHandle g = b.odaRetainer;
    g->SetSoldiers(700);
    // 700 + 600 = 1300 is held at 1000, and taking 1500 from that stops at 0.
    g->AddSoldiers(600);
    EXPECT_EQ(1000, g->GetSoldiers());
    g->SubSoldiers(1500);
    EXPECT_EQ(0, g->GetSoldiers());
    // The index is the status. From 0 to 5 the limit falls by 100 a step; 7 to 9 and 12 to 14 may
    // lead no soldiers at all.
    const int limits[15] = {1000, 900, 800, 700, 600, 500, 1000, 0, 0, 0, 1000, 1000, 0, 0, 0};
    for (int s = 0; s < 15; ++s) {
        g->SetStatus(s);
        EXPECT_EQ(limits[s], g->GetMaxSoldiers()) << "status " << s;
    }
}

TEST_F(Service, MeritByStatus)
{
    struct Case {
        int status, merit, add, sub, afterAdd, afterSub;
    } cases[] = {
        {0, 500, 10, 10, 999, 999},  // a daimyo's merit is always full
        {6, 500, 10, 10, 500, 500},  // an independent force gains and loses none
        {3, 900, 200, 950, 999, 49}, // capped at 999, then not below 0... from 999
        {5, 30, 5, 100, 35, 0},
    };
    for (const Case& c : cases) {
        CBushouHandle g = b.odaOfficer;
        g->SetStatus(c.status);
        g->SetMerit(c.merit);
        // The cap applies before the loss: 900 + 200 is stored as 999, and 999 - 950 leaves 49.
        // Without the cap 150 would be left.
        g->AddMerit(c.add);
        EXPECT_EQ(c.afterAdd, g->GetMerit()) << "status " << c.status;
        g->SubMerit(c.sub);
        EXPECT_EQ(c.afterSub, g->GetMerit()) << "status " << c.status;
    }
}

TEST_F(Service, RankFollowsMerit)
{
    struct Case {
        int status, merit, rank;
    } cases[] = {{5, 999, 1}, {5, 998, 2}, {1, 600, 2}, {1, 599, 3}, {5, 300, 3}, {2, 299, 4},
                 {5, 100, 4}, {3, 99, 5},  {0, 998, 2}, {0, 999, 0}, {7, 999, 7}, {6, 999, 6},
                 {13, 0, 13}, {9, 999, 9}, {11, 0, 11}};
    CBushouHandle g = b.odaOfficer;
    // Merit of 999 gives rank 1, 600 gives 2, 300 gives 3, 100 gives 4 and less gives 5; statuses
    // 6, 7, 9, 11 and 13 stay as they are. The row with status 0 and merit 998 shows that the
    // stored merit counts, although GetMerit reports 999 for a daimyo.
    for (const Case& c : cases) {
        g->SetStatus(c.status);
        g->SetMerit(c.merit);
        g->RecomputeRank();
        EXPECT_EQ(c.rank, g->GetStatus()) << "status " << c.status << " merit " << c.merit;
    }
    g->SetStatus(0);
    g->SetMerit(999);
    // A former daimyo keeps his full merit and becomes rank 1. Others are halved first and ranked
    // afterwards: 700 becomes 350, which is rank 3, where 700 itself would have been rank 2.
    g->HalveMeritOnService();
    EXPECT_EQ(1, g->GetStatus());
    EXPECT_EQ(999, g->GetMerit());
    g->SetStatus(2);
    g->SetMerit(700);
    g->HalveMeritOnService();
    EXPECT_EQ(3, g->GetStatus());
    EXPECT_EQ(350, g->GetMerit());
}

TEST_F(Service, RighteousnessOnEnteringService)
{
    // cap = base (no treasure bonus); righteousness = min(cap, cap x (100 - dist / 2) / 100 + 1)
    struct Case {
        int base, affinity, expected;
    } cases[] = {
        {80, 20, 80},  // distance 0: 80 x 100 / 100 + 1 = 81, capped at 80
        {80, 40, 73},  // distance 20: 80 x 90 / 100 + 1
        {80, 70, 61},  // distance 50: 80 x 75 / 100 + 1
        {0, 40, 0},
    };
    CBushouHandle g = b.AddGeneral(62, "新", "參", BUSHOU_RONIN, b.takedaMain);
    // The lord's affinity is fixed at 20, so each row's distance is its affinity less 20. One
    // general serves for all rows, because entering service works the value out afresh.
    b.takedaHead->SetAffinity(20);
    for (const Case& c : cases) {
        g->SetMaxRighteousnessBase(c.base);
        g->SetAffinity(c.affinity);
        g->EnterService(CAffiliation(b.takedaMain, b.takedaHead, b.takeda, CUnitHandle()));
        EXPECT_EQ(c.expected, g->GetRighteousness()) << "base " << c.base << " affinity " << c.affinity;
    }
    g->SetRighteousness(50);
    g->EnterService(CAffiliation(b.takedaMain, CBushouHandle(), CDaimyouHandle(), CUnitHandle()));
    EXPECT_EQ(0, g->GetRighteousness()) << "no lord, no righteousness";

    // A lord without a house makes the newcomer independent too, and his righteousness is then the
    // whole base of 70.
    CBushouHandle free = b.AddGeneral(63, "獨", "立", BUSHOU_INDEPENDENT);
    g->SetMaxRighteousnessBase(70);
    g->EnterService(CAffiliation(b.takedaMain, free, CDaimyouHandle(), CUnitHandle()));
    EXPECT_EQ(BUSHOU_INDEPENDENT, g->GetStatus());
    EXPECT_EQ(70, g->GetRighteousness());
}

TEST_F(Service, RighteousnessCapAndStanceBlend)
{
    CBushouHandle g = b.odaRetainer; // lord: the Oda head
    g->SetMaxRighteousnessBase(60);
    g->SetAffinity(b.odaHead->GetAffinity() + 10);
    // The cap is the base of 60 plus half of what the affinity distance of 10 leaves of 50, so 80.
    // Setting 200 and adding 50 both stop there.
    g->SetRighteousness(200);
    EXPECT_EQ(60 + (50 - 10) / 2, g->GetRighteousness());
    g->AddRighteousness(50);
    EXPECT_EQ(80, g->GetRighteousness());
    g->SubRighteousness(100);
    EXPECT_EQ(0, g->GetRighteousness());

    // The weights do not add up to a whole: two values of 100 blend to 90 at stance 0 and to 60 at
    // stance 3. Fractions are dropped.
    struct Case {
        int stance, a, b, blended;
    } cases[] = {{0, 100, 100, 90}, {3, 100, 100, 60}, {1, 50, 40, 38}, {2, 0, 81, 24}};
    g->SetPrestigeAdjust(0);
    for (const Case& c : cases) {
        g->SetPrestigeStanceBase(c.stance);
        EXPECT_EQ(c.blended, g->BlendByPrestigeStance(c.a, c.b)) << "stance " << c.stance;
    }
}

TEST_F(Service, MilitaryExperienceTeachesFormations)
{
    CRandomSeedScope seed(3);
    CBushouHandle g = b.odaRetainer;
    // The low byte of flag word 1 has one bit for each formation, so 0x07 means three known. The
    // high byte is kept as it was.
    g->SetFlagWord(1, static_cast<uint16_t>((g->GetFlagWord(1) & 0xFF00) | 0x07));
    g->AddMilitaryExperience(80, 1);
    EXPECT_EQ(3, g->GetFormationCount()) << "80 is below 3 x 30";
    g->AddMilitaryExperience(10, 1);
    EXPECT_EQ(4, g->GetFormationCount()) << "90 teaches a fourth";
    // Each formation known raises the mark for the next by 30. Experience stops at 240, which is 8
    // x 30.
    g->AddMilitaryExperience(500, 1);
    EXPECT_EQ(240, g->GetMilitaryExperience());

    g->SetFlagWord(1, static_cast<uint16_t>(g->GetFlagWord(1) | 0xFF));
    const int before = g->GetMilitaryExperience();
    g->AddMilitaryExperience(0, 1);
    g->AddMilitaryExperience(5, 1);
    EXPECT_EQ(before, g->GetMilitaryExperience()) << "all eight known: no experience";
}

TEST_F(Service, DomesticSkillLearntAtFullExperienceIsAnnouncedToThePlayer)
{
    // The scope sends game messages to the recording sink while it lives, so it has to stand
    // before the first call that may announce something.
    RecordingSink sink;
    ScopedSink scope(sink);
    b.oda->SetPlayer();
    CBushouHandle g = b.odaRetainer;
    g->SetCommerceExperience(250);
    // 250 + 3 = 253 teaches nothing yet; 263 is held at 255, and reaching 255 brings the skill.
    g->AddCommerceExperience(3);
    EXPECT_FALSE(g->HasCommerceSkill());
    g->AddCommerceExperience(10);
    EXPECT_EQ(255, g->GetCommerceExperience());
    EXPECT_TRUE(g->HasCommerceSkill());
    ASSERT_EQ(1u, sink.gameMessages.size());
    EXPECT_EQ(4079u, sink.gameMessages[0].id);
    EXPECT_EQ(15, sink.gameMessages[0].displayType);
    g->AddCommerceExperience(10);
    EXPECT_EQ(1u, sink.gameMessages.size()) << "a skill already held is not announced again";
}

TEST_F(Service, AptitudesSetAndRaised)
{
    CBushouHandle g = b.odaRetainer;
    g->SetSpearAptitude(4);
    // Raising stops at 5, while setting stores up to 15. The raw getter shows the stored 15 and
    // the effective one no more than 5.
    g->AddSpearAptitude(3);
    EXPECT_EQ(5, g->GetRawSpearAptitude());
    g->SetInfantryAptitude(20);
    EXPECT_EQ(15, g->GetRawInfantryAptitude());
    EXPECT_EQ(5, g->GetInfantryAptitude()) << "the effective value is capped";
}

TEST_F(Service, CourtRanksGivenAndGivenBack)
{
    CKaniHandle rank(2);
    rank->SetName("從四位下");
    rank->SetLevel(12);
    CBushouHandle g = b.odaRetainer;
    // A base of 100 leaves room above 10, so the cap does not cut off what the rank adds and the
    // release can take the same amount away.
    g->SetMaxRighteousnessBase(100);
    g->SetRighteousness(10);
    g->GrantKani(rank);
    EXPECT_TRUE(rank->GetHolder().IsEqual(g));
    EXPECT_TRUE(g->GetKani().IsEqual(rank));
    EXPECT_EQ(10 + rank->GetLevelValue(), g->GetRighteousness());
    EXPECT_EQ(12, g->GetKaniGrade());
    g->ReleaseKani(CKaniHandle());
    EXPECT_TRUE(rank->GetHolder().IsEqual(b.odaHead)) << "a retainer's rank goes to his head";
    EXPECT_EQ(10, g->GetRighteousness());
    b.odaHead->ReleaseKani(CKaniHandle());
    EXPECT_FALSE(IsValidBushou(rank->GetHolder())) << "the head's goes back to the court";
}

TEST_F(Service, HeadshipAndIndependence)
{
    CBushouHandle homeless = b.AddGeneral(64, "無", "城", 3);
    homeless->BecomeIndependent(b.oda);
    EXPECT_EQ(3, homeless->GetStatus()) << "without a castle nothing changes";

    // The head leaves and a retainer becomes head of his own present house.
    b.odaMain->RemoveGeneral(b.odaHead);
    b.odaHead->SetStatus(BUSHOU_DEAD);
    CBushouHandle g = b.odaRetainer;
    // With a null house he takes over the one he serves. House, status and main castle must all
    // change together, or they would name different heads.
    EXPECT_EQ(1, g->BecomeHead(CDaimyouHandle()));
    EXPECT_TRUE(b.oda->GetGeneral().IsEqual(g));
    EXPECT_EQ(BUSHOU_DAIMYOU, g->GetStatus());
    EXPECT_TRUE(b.odaMain->GetLord().IsEqual(g));
}

TEST_F(Service, ARoninMovedIntoAnEmptyCastleBecomesIndependent)
{
    b.AddProvince(2, "美濃");
    CShiroHandle empty = b.AddCastle(10, "稻葉山", 70, 80);
    CBushouHandle g = b.odaRonin;
    // The new affiliation names a castle but no lord, house or unit. As nobody holds the castle,
    // the ronin becomes its lord, and he must also leave the ronin of his old castle.
    g->ChangeAffiliation(CAffiliation(empty, CBushouHandle(), CDaimyouHandle(), CUnitHandle()), 0);
    EXPECT_EQ(BUSHOU_INDEPENDENT, g->GetStatus());
    EXPECT_TRUE(empty->GetLord().IsEqual(g));
    EXPECT_FALSE(b.odaMain->HasRonin(g));
}

TEST_F(Service, HouseValuesThatFollowTheHead)
{
    CRandomSeedScope seed(5);
    struct Case {
        int bloodline, colour;
    } colours[] = {{21, 20}, {33, 12}, {5, 19}, {200, 0}};
    for (const Case& c : colours) {
        b.odaHead->SetBloodline(c.bloodline);
        // Takeda has to choose first. A 0 in the table marks a bloodline without a colour of its
        // own: colour 0 is already Takeda's, so Oda gets 1.
        b.takeda->ChooseColour(); // Takeda keeps colour 0 unless it moves
        b.oda->ChooseColour();
        EXPECT_EQ(c.colour == 0 ? 1 : c.colour, b.oda->GetColour()) << "bloodline " << c.bloodline;
    }
    b.odaHead->SetBloodline(200);
    b.oda->ChooseCrest();
    EXPECT_GE(b.oda->GetCrest(), 100);
    EXPECT_LE(b.oda->GetCrest(), 159);

    b.odaHead->SetAffinity(10);
    b.takedaHead->SetAffinity(20);
    // One call sets both directions: heads 10 apart in affinity give 80 on each side. The argument
    // names the house the head came from, and friendship with that house starts at 0.
    b.oda->InitFriendship(CDaimyouHandle());
    EXPECT_EQ(80, b.oda->GetFriendship(b.takeda));
    EXPECT_EQ(80, b.takeda->GetFriendship(b.oda));
    b.oda->InitFriendship(b.takeda);
    EXPECT_EQ(0, b.oda->GetFriendship(b.takeda)) << "the house he left";
}

TEST_F(Service, SuccessorCandidatesPutAdultKinFirst)
{
    for (int id = 0; id < 850; ++id) {
        CBushouHandle g(id);
        if (IsValidBushou(g))
            g->SetBloodline(255);
    }
    CBushouHandle minor = b.AddGeneral(31, "織田", "信孝", BUSHOU_MINOR, b.odaMain);
    minor->SetFather(b.odaRetainer);
    minor->SetCastle(b.odaMain);
    CBushouList out;
    b.oda->GetSuccessorCandidates(out, 0);
    EXPECT_FALSE(out.FindPosition(minor, nullptr, nullptr)) << "a minor of low standing is no candidate";
    EXPECT_TRUE(out.At(0).IsEqual(b.odaRetainer)) << "no close kin: the highest standing first";

    CBushouHandle son = b.AddGeneral(30, "織田", "信忠", 5, b.odaMain);
    son->SetFather(b.odaHead);
    // The list is emptied so that the count of one below belongs to the second call alone. The
    // son's status of 5 does not matter beside the retainers' higher standing.
    out.RemoveAll();
    b.oda->GetSuccessorCandidates(out, 0);
    ASSERT_EQ(1, static_cast<int>(out.GetCount())) << "an adult son shuts out the other retainers";
    EXPECT_TRUE(out.At(0).IsEqual(son));
}

TEST_F(Service, FallbackCastleIsTheNearestMainCastleFirst)
{
    b.AddProvince(2, "美濃");
    CCountryHandle(0)->SetNeighbour(0, 2);
    CShiroHandle branch = b.AddCastle(11, "大垣", 72, 84, b.oda);
    CShiroHandle main = b.AddCastle(10, "稻葉山", 70, 80, b.oda);
    (void)branch;
    // The distances are built after the neighbour link and the castles are set up. Castle 10 is a
    // main castle because its id is a multiple of five, and 11 is a branch; the branch is added
    // first, so the order of adding does not favour the main castle.
    GetCountryTables().Build(); // a completed load builds the province distances
    EXPECT_TRUE(b.odaBranch->FindFallbackCastle().IsEqual(b.odaMain)) << "same province first";
    EXPECT_TRUE(b.odaMain->FindFallbackCastle().IsEqual(b.odaBranch));
    b.oda->RemoveCastle(b.odaBranch);
    EXPECT_TRUE(b.odaMain->FindFallbackCastle().IsEqual(main)) << "the main castle before the branch castle";
    // With no other castle left the result is an invalid handle, not the castle itself, so callers
    // have to check it.
    EXPECT_FALSE(IsValidShiro(b.takedaMain->FindFallbackCastle())) << "a house's only castle";
}
