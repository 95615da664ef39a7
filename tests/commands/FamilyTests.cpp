// The clan's family: marriage within the clan, adoption with the kin's
// resentment, retirement in favour of an heir, exile with the close kin's
// rising, and the names given to newborn daughters.
#include "commands/AdoptionCommand.h"
#include "commands/ExileCommand.h"
#include "commands/MarriageCommand.h"
#include "commands/RetireCommand.h"
#include "records/Daimyou.h"
#include "records/DaughterNaming.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/RollSeeds.h"
#include "tests/support/TestMessages.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// A set is used where only membership matters, so the tests using it do not depend on the list's
// order.
std::set<int> FamilyIds(const CBushouList& list)
{
    std::set<int> ids;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        ids.insert(list.GetNext(pos)->GetId());
    return ids;
}

// Keeps the list's order, for the tests in which the sorting itself is the rule.
std::vector<int> FamilyOrder(const CBushouList& list)
{
    std::vector<int> ids;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        ids.push_back(list.GetNext(pos)->GetId());
    return ids;
}

std::set<int> FamilyIds(const CHimeList& list)
{
    std::set<int> ids;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        ids.insert(list.GetNext(pos)->GetId());
    return ids;
}

// The standard campaign with the player's clan, each general of a blood of his own.
struct FamilyWorld {
    // The same starting point as the Family fixture, as a plain object, so that a test can build a
    // new world inside a loop. Tests need this when an outcome, such as a change of head, cannot
    // be put back by hand.
    FamilyWorld()
    {
        b.BuildStandard();
        b.oda->SetPlayer();
        for (int id = 10; id <= 21; ++id)
            CBushouHandle(id)->SetBloodline(id);
    }
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    // Declared after log because it keeps a reference to it. The reverse order of destruction then
    // removes the issuer first.
    TestIssuer issuer{log};
};

class Family : public ::testing::Test {
public:
    void SetUp() override
    {
        b.BuildStandard();
        b.oda->SetPlayer();
        // Nobody is of one blood unless a test says so.
        for (int id = 10; id <= 21; ++id)
            CBushouHandle(id)->SetBloodline(id);
    }
    // Builds the six-byte record that Create reads. The birth year is stored as its distance from
    // 1450, so 1548 becomes 98; a year outside 1450 to 1705 would not fit in the byte. The name is
    // an index into the table of given names, and princesses share index 30 unless a test asks for
    // another.
    CHimeHandle AddPrincess(int id, CBushouHandle father, CDaimyouHandle clan, int born, int name = 30)
    {
        const uint8_t record[6] = {static_cast<uint8_t>(id), 0, static_cast<uint8_t>(born - 1450), 100, 5,
                                   static_cast<uint8_t>(name)};
        CHimeHandle p(id);
        p->Create(record, father, clan);
        return p;
    }
    // The son takes his father's surname but gets his own id as bloodline. Kinship thus rests on
    // the father link alone, unless a test sets equal bloodlines. A null castle is passed for
    // children who serve nowhere yet.
    CBushouHandle AddSon(int id, const char* name, CBushouHandle father, int status, CShiroHandle castle, int born)
    {
        CBushouHandle g = b.AddGeneral(id, father->GetSurname(), name, status, castle);
        g->SetFather(father);
        g->SetBirthYear(born);
        g->SetBloodline(id);
        return g;
    }
    // A clan of one castle whose head is its only general.
    CDaimyouHandle AddLoneClan()
    {
        // The lord is made before his clan because the clan needs a head, and the castle comes
        // last because it needs its owner. Only then is he entered in the castle's list and given
        // his link back to it; both sides have to be set.
        CBushouHandle lord = b.AddGeneral(50, "今川", "義元", BUSHOU_DAIMYOU);
        CDaimyouHandle clan = b.AddClan(9, lord);
        CShiroHandle castle = b.AddCastle(15, "駿府", 100, 100, clan);
        castle->AddGeneral(lord);
        lord->SetCastle(castle);
        return clan;
    }
    std::string FailureOf(CCommand& cmd)
    {
        cmd.Check();
        CString text;
        cmd.GetFailureText(text);
        return static_cast<const char*>(text);
    }
    // Sets a seed whose first percent draw succeeds or fails as asked.
    static uint32_t SeedFor(int percent, bool success)
    {
        // The seed is good for the next percent draw only. Any other draw between this call and
        // the roll under test would use up the prepared result, so it is called immediately before
        // the action.
        const uint32_t seed = SeedWhereRollIs(percent, success);
        SetRandomSeed(seed);
        return seed;
    }

    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scoped{sink};
    std::vector<std::string> log;
    TestIssuer issuer{log};
};

// --- marriage

class FamilyMarriage : public Family {
protected:
    // The base set-up runs first, since it creates the clan and its generals. The vassal is added
    // after the loop there that hands out bloodlines, so he needs his own set here. He brings a
    // daughter and a son, to test kinship apart from the head's family.
    void SetUp() override
    {
        Family::SetUp();
        daughter = AddPrincess(0, b.odaHead, b.oda, 1548);                     // thirteen
        vassal = b.AddGeneral(17, "池田", "恒興", 5, b.odaMain);
        vassal->SetBloodline(17);
        vassalsDaughter = AddPrincess(1, vassal, b.oda, 1546);
        vassalsSon = AddSon(18, "元助", vassal, 5, b.odaMain, 1540);
    }
    CHimeHandle daughter, vassalsDaughter;
    CBushouHandle vassal, vassalsSon;
};

// One princess record is tried with one obstacle per row. Age counts the year of birth as one: in
// 1560 a princess born in 1549 is twelve and is offered, one born in 1550 is eleven and is not.
TEST_F(FamilyMarriage, ThePrincessesOfTheClanWhoMayMarry)
{
    struct Case {
        const char* what;
        int born;
        int clan;
        bool promised;
        bool married;
        bool offered;
    } cases[] = {
        {"eleven", 1550, 3, false, false, false},
        {"twelve", 1549, 3, false, false, true},
        {"promised to a negotiation", 1540, 3, true, false, false},
        {"married", 1540, 3, false, true, false},
        {"of another clan", 1540, 7, false, false, false},
    };
    for (const Case& c : cases) {
        CHimeHandle p = AddPrincess(5, b.odaHead, CDaimyouHandle(c.clan), c.born);
        if (c.promised)
            p->SetPromised();
        if (c.married)
            p->SetHusband(b.odaRetainer);
        // The clan id travels in the upper sixteen bits of the callback's number. For clan 3 that
        // is 3 * 65536 = 196608, with the lower half left at 0.
        EXPECT_EQ(c.offered, IsMarriageablePrincess(p, b.oda->GetId() * 65536) != 0) << c.what;
        // The rows use the same record, so the husband is removed and the record reset before the
        // next one is written.
        p->SetHusband(NullBushouHandle);
        p->Reset();
    }
}

// Two lists are tested. GetGrooms holds the clan's possible grooms before a bride is chosen;
// GetGroomOffer is narrowed to those who may marry the chosen one. The vassal is in the first
// list, but drops out of the second when the bride is his own daughter.
TEST_F(FamilyMarriage, GroomsExcludeEveryoneWhoCannotMarryTheBride)
{
    CBushouHandle son = AddSon(19, "信忠", b.odaHead, 5, b.odaMain, 1545);
    CBushouHandle married = b.AddGeneral(22, "森", "可成", 5, b.odaMain);
    married->SetBloodline(22);
    // A bride is made only to give this man a wife. She is the Takeda head's daughter, so the
    // marriage adds no tie of blood to the clan.
    AddPrincess(2, b.takedaHead, b.oda, 1540)->SetHusband(married);
    CBushouHandle woman = b.AddGeneral(23, "井伊", "直虎", 5, b.odaMain);
    woman->SetBloodline(23);
    woman->SetSex(1);
    // With an unset bloodline the head is no kin of himself: still never a groom.
    CBushouHandle father = b.AddGeneral(30, "織田", "信秀", BUSHOU_RETIRED);
    CBushouHandle brother = b.AddGeneral(24, "織田", "信廣", 5, b.odaMain);
    b.odaHead->SetBloodline(255);
    brother->SetBloodline(255);
    brother->SetFather(father);
    b.odaHead->SetFather(father);

    // The choice is made after all the marks are set, so that its lists are drawn from the
    // finished state.
    CMarriageChoice choice(b.oda);
    const std::set<int> grooms = FamilyIds(choice.GetGrooms());
    for (CBushouHandle never : {b.odaHead, son, married, woman, brother})
        EXPECT_EQ(0u, grooms.count(never->GetId())) << never->GetFullName();
    EXPECT_EQ(1u, grooms.count(b.odaRetainer->GetId()));
    EXPECT_EQ(1u, grooms.count(vassal->GetId())) << "he may marry the head's daughter";

    // The vassal's own daughter is offered to neither her father nor her brother.
    ASSERT_TRUE(choice.SetBride(vassalsDaughter));
    CBushouList offer;
    choice.GetGroomOffer(offer);
    EXPECT_EQ(0u, FamilyIds(offer).count(vassal->GetId()));
    EXPECT_EQ(0u, FamilyIds(offer).count(vassalsSon->GetId()));
    EXPECT_EQ(1u, FamilyIds(offer).count(b.odaRetainer->GetId()));
    // A refused groom is reported by the return value and does not complete the pair. The later
    // SetGroom with the retainer makes the choice ready.
    EXPECT_FALSE(choice.SetGroom(vassal));
    // The command applies the rule without a choice object. The vassal's son is refused for his
    // sister and accepted for the head's daughter, so the refusal depends on the pair and not on
    // him.
    EXPECT_FALSE(CMarriageCommand::CanMarry(b.oda, vassalsSon, vassalsDaughter));
    EXPECT_TRUE(CMarriageCommand::CanMarry(b.oda, vassalsSon, daughter));
    ASSERT_TRUE(choice.SetGroom(b.odaRetainer));
    EXPECT_TRUE(choice.IsReady());
}

TEST_F(FamilyMarriage, RefusalsAndTheirTexts)
{
    // Under these test messages the listed numbers come back as their own digits, so an expected
    // text such as "10000" tells which message was asked for without depending on its wording.
    ScopedTestMessages messages({10000, 10001});
    // No bride: 10000, even with no groom either.
    daughter->Reset();
    vassalsDaughter->Reset();
    {
        CPlayerMarriageCommand cmd(&issuer, b.oda);
        EXPECT_EQ("10000", FailureOf(cmd));
    }
    // Turning these men into women leaves the clan without a groom, while there is still no bride.
    // The answer remains 10000, which shows that the bride is looked for first. Only with a
    // princess added below does 10001 appear.
    for (CBushouHandle g : {b.odaRetainer, b.odaOfficer, CBushouHandle(13), CBushouHandle(15), CBushouHandle(16),
                            vassal, vassalsSon})
        g->SetSex(1);
    {
        CPlayerMarriageCommand cmd(&issuer, b.oda);
        EXPECT_EQ("10000", FailureOf(cmd));
    }
    AddPrincess(0, b.odaHead, b.oda, 1548);
    CPlayerMarriageCommand cmd(&issuer, b.oda);
    EXPECT_EQ("10001", FailureOf(cmd));
}

// The dialog function is registered without any context of its own, so the test passes its choices
// through these globals and sets them before each push.
CBushouHandle g_marryGroom;
CHimeHandle g_marryBride;
bool g_marryOk;
// The results of both setters are ignored on purpose: for a forbidden pair the choice simply stays
// incomplete while the dialog still answers OK. That lets a test see what the command itself does
// with such an answer.
bool ChooseMarriagePair(CMarriageChoice& choice)
{
    choice.SetGroom(g_marryGroom);
    choice.SetBride(g_marryBride);
    return g_marryOk;
}

// The two rows without a marriage come first. They change nothing, so the same retainer and
// daughter are still free for the confirmed row.
TEST_F(FamilyMarriage, OkMarriesThePairAndBothSpeak)
{
    ScopedTestMessages messages({10004, 10005});
    RegisterMarriageDialog(ChooseMarriagePair);
    struct Case {
        const char* what;
        CBushouHandle groom;
        CHimeHandle bride;
        bool ok;
        bool married;
    } cases[] = {
        {"cancelled", b.odaRetainer, daughter, false, false},
        {"a pair that may not marry", vassal, vassalsDaughter, true, false},
        {"confirmed", b.odaRetainer, daughter, true, true},
    };
    for (const Case& c : cases) {
        // Portraits collect in the shared sink; emptying it here makes the count of two belong to
        // this row alone.
        sink.portraits.clear();
        g_marryGroom = c.groom;
        g_marryBride = c.bride;
        g_marryOk = c.ok;
        issuer.Push(new CPlayerMarriageCommand(&issuer, b.oda));
        issuer.RunPasses(3);
        EXPECT_EQ(c.married, c.bride->GetHusband().IsEqual(c.groom)) << c.what;
        if (!c.married) {
            EXPECT_TRUE(sink.portraits.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(b.odaRetainer->GetId(), static_cast<int>(daughter->GetHusbandId()));
        ASSERT_EQ(2u, sink.portraits.size());
        // The groom speaks first as kind 0, a general, and the bride second as kind 1, a princess.
        // The kind is needed because the ids of generals and princesses are numbered separately.
        EXPECT_EQ(0, sink.portraits[0].kind);
        EXPECT_EQ(b.odaRetainer->GetId(), sink.portraits[0].id);
        EXPECT_EQ("10004", sink.portraits[0].text);
        EXPECT_EQ(1, sink.portraits[1].kind);
        EXPECT_EQ(daughter->GetId(), sink.portraits[1].id);
        EXPECT_EQ("10005", sink.portraits[1].text);
    }
    // Married now: neither is offered again.
    CMarriageChoice after(b.oda);
    EXPECT_EQ(0u, FamilyIds(after.GetGrooms()).count(b.odaRetainer->GetId()));
    EXPECT_EQ(0u, FamilyIds(after.GetBrides()).count(daughter->GetId()));
    // The registration outlives the test, so it is taken back. A later test would otherwise run
    // this dialog with old values in the globals.
    RegisterMarriageDialog(nullptr);
}

// --- adoption

class FamilyAdoption : public Family {
protected:
    // By default a five-year-old minor without a castle, whom the rules allow to be adopted if his
    // father serves the clan.
    CBushouHandle AddChild(int id, CBushouHandle father, int status = BUSHOU_MINOR, int born = 1555)
    {
        return AddSon(id, "童", father, status, CShiroHandle(), born);
    }
};

// Each row changes one fact about the child or his father and asks whether a new choice lists him.
// An unborn child counts from the year of his birth: 1560 is allowed and 1561 is not.
TEST_F(FamilyAdoption, WhoMayBeAdoptedAndTheLimitOfFive)
{
    ScopedTestMessages messages({});
    CBushouHandle child = AddChild(40, b.odaRetainer);
    struct Case {
        const char* what;
        std::function<void()> set;
        bool offered;
    } cases[] = {
        {"a vassal's minor", [] {}, true},
        {"unborn, born this year", [&] { child->SetStatus(BUSHOU_UNBORN); child->SetBirthYear(1560); }, true},
        {"unborn, born next year", [&] { child->SetStatus(BUSHOU_UNBORN); child->SetBirthYear(1561); }, false},
        {"the head's own son", [&] { child->SetFather(b.odaHead); }, false},
        {"adopted by another", [&] { child->SetAdoptiveFather(b.odaOfficer); }, false},
        {"his father serves another clan", [&] { child->SetFather(b.takedaRetainer); }, false},
        {"his father is a ronin", [&] { child->SetFather(b.odaRonin); }, false},
        {"his father retired", [&] { b.odaRetainer->SetStatus(BUSHOU_RETIRED); }, false},
    };
    for (const Case& c : cases) {
        c.set();
        CAdoptionChoice choice(b.oda);
        EXPECT_EQ(c.offered, FamilyIds(choice.GetCandidates()).count(child->GetId()) == 1) << c.what;
        // Puts back everything a row may have changed, the father's status included, so that each
        // row starts from the case that is accepted.
        child->SetStatus(BUSHOU_MINOR);
        child->SetBirthYear(1555);
        child->SetFather(b.odaRetainer);
        child->SetAdoptiveFather(NullBushouHandle);
        b.odaRetainer->SetStatus(1);
    }

    // Four adopted minors allow a fifth; five refuse; a grown one no longer counts.
    CBushouHandle adopted[5];
    for (int i = 0; i < 5; ++i) {
        adopted[i] = AddChild(41 + i, b.odaOfficer);
        adopted[i]->SetAdoptiveFather(b.odaHead);
    }
    // All five are linked to the head and the last is released again, giving exactly four. Setting
    // that one link afterwards crosses the limit with nothing else changed.
    adopted[4]->SetAdoptiveFather(NullBushouHandle);
    {
        CPlayerAdoptionCommand cmd(&issuer, b.oda);
        EXPECT_EQ("", FailureOf(cmd)) << "four adopted";
    }
    adopted[4]->SetAdoptiveFather(b.odaHead);
    {
        CPlayerAdoptionCommand cmd(&issuer, b.oda);
        EXPECT_EQ("不能再增加養子了。", FailureOf(cmd));
    }
    // Status 5 makes him a serving general. He is still the head's adopted son, yet the count
    // falls back to four because it covers minors only.
    adopted[4]->SetStatus(5);
    {
        CPlayerAdoptionCommand cmd(&issuer, b.oda);
        EXPECT_EQ("", FailureOf(cmd)) << "one came of age";
    }
    // With this child adopted elsewhere no candidate remains. The limit cannot be the reason for
    // the refusal, since only four adopted minors count at this point.
    child->SetAdoptiveFather(b.odaOfficer);
    CPlayerAdoptionCommand cmd(&issuer, b.oda);
    EXPECT_EQ("沒有可以收為養子的待命武將。", FailureOf(cmd));
}

// A child is mediocre when no ability reaches 80 and the four add up to less than 150. The loss
// grows with the distance from 170: an eighth for generals of the head's bloodline, a quarter for
// his son. A sum of 149 gives 21 / 8 = 2 and 21 / 4 = 5; a sum of 40 gives 130 / 8 = 16 and 130 /
// 4 = 32.
TEST_F(FamilyAdoption, AMediocreChildOffendsTheHeadsKin)
{
    ScopedTestMessages messages({10076});
    CBushouHandle blood = b.odaRetainer;  // of the head's blood
    blood->SetBloodline(10);
    CBushouHandle son = AddSon(19, "信忠", b.odaHead, 5, b.odaMain, 1545);  // kin, not of his bloodline
    CBushouHandle other = b.odaOfficer;
    struct Case {
        int politics, battle, command, intelligence;
        bool mediocre;
        int bloodLoss, kinLoss;
    } cases[] = {
        {79, 30, 20, 20, true, 2, 5},   // sum 149
        {80, 30, 20, 19, false, 0, 0},  // one ability of 80
        {79, 31, 20, 20, false, 0, 0},  // sum 150
        {10, 10, 10, 10, true, 16, 32}, // sum 40
        {50, 30, 30, 30, true, 3, 7},   // sum 140: (170 - 140) / 8 and / 4, truncated
    };
    for (const Case& c : cases) {
        CBushouHandle child = AddSon(40, "童", other, BUSHOU_MINOR, CShiroHandle(), 1555);
        child->SetPolitics(c.politics);
        child->SetBattle(c.battle);
        child->SetCommand(c.command);
        child->SetIntelligence(c.intelligence);
        EXPECT_EQ(c.mediocre, CAdoptionCommand::IsMediocre(child)) << c.politics;
        for (CBushouHandle g : {blood, son, other}) {
            // The maximum is raised before the value is set, so that 80 is not cut down. The
            // assertion after it confirms the start from which the losses are subtracted.
            g->SetMaxRighteousnessBase(100);
            g->SetRighteousness(80);
            ASSERT_EQ(80, g->GetRighteousness());
        }
        sink.portraits.clear();
        // Choosing who complains must not use the game's random numbers. A draw there would shift
        // every later roll of the same seed, so the seed is compared before and after.
        const uint32_t seed = GetRandomSeed();
        CPlayerAdoptionCommand cmd(&issuer, b.oda);
        // Adoption and resentment are two calls. The test joins them under the same condition, so
        // for a child who isn't mediocre only the adoption takes place.
        cmd.Adopt(child);
        if (CAdoptionCommand::IsMediocre(child))
            cmd.ApplyKinResentment(child);
        EXPECT_EQ(seed, GetRandomSeed()) << "the speaker is no rule";
        EXPECT_EQ(80 - c.bloodLoss, blood->GetRighteousness()) << c.politics;
        EXPECT_EQ(80 - c.kinLoss, son->GetRighteousness()) << c.politics;
        EXPECT_EQ(80, other->GetRighteousness()) << "no kin";
        EXPECT_STREQ("織田", child->GetSurname());
        EXPECT_TRUE(child->GetAdoptiveFather().IsEqual(b.odaHead));
        if (c.mediocre) {
            ASSERT_EQ(1u, sink.portraits.size());
            // Either offended kinsman may be the speaker, so the test accepts both and fixes only
            // the text and the number of portraits.
            EXPECT_TRUE(sink.portraits[0].id == blood->GetId() || sink.portraits[0].id == son->GetId());
            EXPECT_EQ("10076", sink.portraits[0].text);
        } else {
            EXPECT_TRUE(sink.portraits.empty());
        }
    }
}

// The abilities add up to 40, so a man of the head's bloodline loses 130 / 8 = 16 and falls from
// 80 to 64. The head shares that bloodline but is exempt. For a clan not led by the player the
// loss still applies; only the portrait is left out.
TEST_F(FamilyAdoption, AHeadOfHisBloodLosesNothingAndTheComputerHearsNothing)
{
    ScopedTestMessages messages({10076});
    CBushouHandle child = AddSon(40, "童", b.odaOfficer, BUSHOU_MINOR, CShiroHandle(), 1555);
    child->SetPolitics(10);
    child->SetBattle(10);
    child->SetCommand(10);
    child->SetIntelligence(10);
    for (CBushouHandle g : {b.odaHead, b.odaRetainer}) {
        g->SetMaxRighteousnessBase(100);
        g->SetRighteousness(80);
    }
    b.odaRetainer->SetBloodline(10);
    b.oda->ClearPlayer();
    CPlayerAdoptionCommand cmd(&issuer, b.oda);
    cmd.ApplyKinResentment(child);
    EXPECT_EQ(80, b.odaHead->GetRighteousness()) << "status 0";
    EXPECT_EQ(64, b.odaRetainer->GetRighteousness());
    EXPECT_TRUE(sink.portraits.empty());
}

CBushouHandle g_adoptee;
// A null global leaves the choice as the command prepared it, so the dialog can also stand for a
// player who just presses OK.
bool ChooseAdoptee(CAdoptionChoice& choice)
{
    if (IsValidBushou(g_adoptee))
        choice.SetAdoptee(g_adoptee);
    return true;
}

// A single candidate is chosen in advance and the choice is ready at once. With a second one
// nothing is preselected, and the player has to pick.
TEST_F(FamilyAdoption, TheOnlyCandidateIsChosenAndOkAdoptsHim)
{
    ScopedTestMessages messages({10008, 10009, 10076});
    CBushouHandle child = AddSon(40, "童", b.odaOfficer, BUSHOU_MINOR, CShiroHandle(), 1555);
    // One ability of 80 or more is enough to keep the child from being mediocre, whatever the
    // others are. The kin therefore stay silent, and the two portraits are those of head and
    // child.
    child->SetPolitics(90);
    CAdoptionChoice choice(b.oda);
    EXPECT_TRUE(choice.GetAdoptee().IsEqual(child));
    EXPECT_TRUE(choice.IsReady());
    CBushouHandle older = AddSon(41, "兄", b.odaOfficer, BUSHOU_MINOR, CShiroHandle(), 1550);
    CAdoptionChoice two(b.oda);
    EXPECT_EQ((std::vector<int>{41, 40}), FamilyOrder(two.GetCandidates())) << "the oldest first";
    EXPECT_FALSE(two.IsReady());
    (void)older;

    RegisterAdoptionDialog(ChooseAdoptee);
    g_adoptee = child;
    issuer.Push(new CPlayerAdoptionCommand(&issuer, b.oda));
    issuer.RunPasses(5);
    EXPECT_TRUE(child->GetAdoptiveFather().IsEqual(b.odaHead));
    EXPECT_STREQ("織田", child->GetSurname());
    ASSERT_EQ(2u, sink.portraits.size()) << "not mediocre: no resentment";
    EXPECT_EQ(b.odaHead->GetId(), sink.portraits[0].id);
    EXPECT_EQ("10008", sink.portraits[0].text);
    EXPECT_EQ(child->GetId(), sink.portraits[1].id);
    EXPECT_EQ("10009", sink.portraits[1].text);
    RegisterAdoptionDialog(nullptr);
}

// --- retirement

TEST_F(Family, HeirsAreTheHousesSuccessorsWithoutTheRetired)
{
    // The retired father is close kin and linked to the clan, so only his retirement can keep him
    // out of the list. The minor serves in no castle; his link to the clan is what ties him to the
    // house.
    ScopedTestMessages messages({10073});
    CBushouHandle heir = AddSon(17, "信忠", b.odaHead, 5, b.odaMain, 1540);
    CBushouHandle minor = AddSon(18, "信雄", b.odaHead, BUSHOU_MINOR, CShiroHandle(), 1552);
    minor->SetLinkedDaimyou(b.oda);
    CBushouHandle retired = b.AddGeneral(30, "織田", "信秀", BUSHOU_RETIRED);
    retired->SetLinkedDaimyou(b.oda);
    b.odaHead->SetFather(retired);
    CRetireCommand* cmd = new CPlayerRetireCommand(&issuer, b.oda);
    const std::vector<int> heirs = FamilyOrder(cmd->GetHeirCandidates());
    EXPECT_EQ((std::vector<int>{17, 18}), heirs) << "close kin only, the eldest first, a minor of standing 12 kept";
    EXPECT_EQ("", FailureOf(*cmd));
    delete cmd;

    // A house whose only successor is a minor refuses.
    CDaimyouHandle imagawa = AddLoneClan();
    CBushouHandle lord = imagawa->GetGeneral();
    CBushouHandle boy = AddSon(51, "氏真", lord, BUSHOU_MINOR, CShiroHandle(), 1552);
    boy->SetLinkedDaimyou(imagawa);
    CPlayerRetireCommand refused(&issuer, imagawa);
    EXPECT_EQ("10073", FailureOf(refused));
}

CBushouHandle g_heir;
bool ChooseHeir(CHeirChoice& choice)
{
    choice.SetHeir(g_heir);
    return true;
}

// Runs once for an adult and once for a minor, each in a world of its own, because retirement
// replaces the head for good. Both heirs exist in both rounds, so a minor can be chosen while an
// adult makes the command available.
TEST(FamilyRetirement, HandsTheHouseToAnAdultOrAMinorHeir)
{
    ScopedTestMessages messages({10023, 10024, 1012});
    RegisterHeirDialog(ChooseHeir);
    for (int minorHeir = 0; minorHeir < 2; ++minorHeir) {
        FamilyWorld fw;
        WorldBuilder& w = fw.b;
        RecordingSink& sink = fw.sink;
        TestIssuer& issuer = fw.issuer;
        CBushouHandle head = w.odaHead;
        CBushouHandle adult = w.AddGeneral(17, "織田", "信忠", 5, w.odaBranch);
        adult->SetFather(head);
        adult->SetBirthYear(1540);
        CBushouHandle minor = w.AddGeneral(18, "織田", "信雄", BUSHOU_MINOR);
        minor->SetFather(head);
        minor->SetBirthYear(1552);
        minor->SetLinkedDaimyou(w.oda);
        // Set before the push, since the registered dialog reads it while the passes run.
        g_heir = minorHeir ? minor : adult;
        sink.portraits.clear();
        issuer.Push(new CPlayerRetireCommand(&issuer, w.oda));
        issuer.RunPasses(5);
        EXPECT_TRUE(w.oda->GetGeneral().IsEqual(g_heir)) << minorHeir;
        EXPECT_TRUE(g_heir->IsDaimyou()) << minorHeir;
        EXPECT_EQ(w.oda->GetId(), g_heir->GetDaimyou()->GetId()) << minorHeir;
        EXPECT_TRUE(head->IsRetired()) << minorHeir;
        EXPECT_TRUE(head->GetLinkedDaimyou().IsEqual(w.oda));
        EXPECT_TRUE(w.odaMain->GetOwner().IsEqual(w.oda)) << "the house keeps its castles";
        // The farewell of the old head and the answer of the new one have to be the first two
        // portraits, in that order. Further ones may follow, so only a lower bound is asserted.
        ASSERT_GE(sink.portraits.size(), 2u);
        EXPECT_EQ(head->GetId(), sink.portraits[0].id);
        EXPECT_EQ("10023", sink.portraits[0].text);
        EXPECT_EQ(g_heir->GetId(), sink.portraits[1].id);
        EXPECT_EQ("10024", sink.portraits[1].text);
        EXPECT_EQ(1, sink.commandPanelRefreshes) << "the panel shows the new head";
        // The retired head is never an heir again.
        CPlayerRetireCommand again(&issuer, w.oda);
        EXPECT_EQ(0u, FamilyIds(again.GetHeirCandidates()).count(head->GetId()));
    }
    RegisterHeirDialog(nullptr);
}

// RetireHead answers 0 for a null heir and for the present head, and changes nothing in either
// case. The command adds a narrower rule: a general who is not among the heir candidates, here one
// of another clan, is refused too.
TEST_F(Family, RetireHeadRefusesWhatWouldLeaveTheHouseHeadless)
{
    for (CBushouHandle heir : {NullBushouHandle, b.odaHead}) {
        EXPECT_EQ(0, b.oda->RetireHead(heir, 1));
        EXPECT_TRUE(b.oda->GetGeneral().IsEqual(b.odaHead));
        EXPECT_TRUE(b.odaHead->IsDaimyou());
    }
    CPlayerRetireCommand cmd(&issuer, b.oda);
    EXPECT_FALSE(cmd.Retire(b.takedaRetainer)) << "no candidate";
    EXPECT_TRUE(b.odaHead->IsDaimyou());
}

// --- exile

TEST_F(Family, ExileOffersEveryoneButTheHeadKinFirst)
{
    // Kinship outranks merit in the offer. The son comes first with a merit of 10, before generals
    // with 500 and 300, who follow in falling order of merit.
    ScopedTestMessages messages({});
    CBushouHandle son = AddSon(17, "信忠", b.odaHead, 5, b.odaMain, 1540);
    son->SetMerit(10);
    b.odaRetainer->SetMerit(500);
    b.odaOfficer->SetMerit(300);
    CExileChoice choice(b.oda);
    const std::vector<int> order = FamilyOrder(choice.GetOffer());
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(17, order[0]) << "kin first";
    EXPECT_EQ(11, order[1]);
    EXPECT_EQ(12, order[2]);
    EXPECT_EQ(0u, FamilyIds(choice.GetOffer()).count(10));

    // Alone, the head has nobody to exile.
    CDaimyouHandle alone = AddLoneClan();
    CPlayerExileCommand cmd(&issuer, alone);
    EXPECT_EQ("屬下沒有武將。", FailureOf(cmd));
}

// Below a standing of 5 the chance is 0. From 5 on it is five times the standing plus half the
// affinity distance, in whole numbers: standing 5 and distance 11 would give 25 + 5 = 30.
TEST_F(Family, RisingChanceAndItsRolls)
{
    CBushouHandle son = AddSon(17, "信忠", b.odaHead, 5, b.odaMain, 1540);
    const int standing = son->GetClanStanding(b.odaHead, NullDaimyouHandle);
    ASSERT_GE(standing, 5);
    EXPECT_EQ(standing * 5 + son->GetAffinityDistance(b.odaHead) / 2, CExileCommand::GetRisingChance(son, b.odaHead));
    ASSERT_LT(b.odaOfficer->GetClanStanding(b.odaHead, NullDaimyouHandle), 5);
    EXPECT_EQ(0, CExileCommand::GetRisingChance(b.odaOfficer, b.odaHead));

    // A stranger draws nothing and becomes a ronin who remembers the clan.
    ScopedTestMessages messages({1021, 1022});
    CExileCommand* cmd = new CPlayerExileCommand(&issuer, b.oda);
    CBushouList list;
    // The result counts those who were exiled, so an empty list gives 0.
    EXPECT_EQ(0, cmd->Exile(list));
    list.AddTail(b.odaOfficer);
    // The officer's chance is 0, and for him no roll may be made. An unchanged seed proves this,
    // where the outcome alone could not.
    const uint32_t seed = GetRandomSeed();
    EXPECT_EQ(1, cmd->Exile(list));
    EXPECT_EQ(seed, GetRandomSeed());
    EXPECT_TRUE(b.odaOfficer->IsRonin());
    EXPECT_TRUE(b.odaOfficer->GetLinkedDaimyou().IsEqual(b.oda));
    EXPECT_FALSE(sink.redraws.empty());
    delete cmd;
}

// The same two exiles are sent away twice, with the son's roll failing first and then succeeding.
// Each round has its own world, as a rising changes clans and castles. The retainer becomes a
// ronin in both.
TEST(FamilyExile, ExiledKinRiseOrBecomeRonin)
{
    ScopedTestMessages messages({1019, 1020, 1021, 1022});
    for (bool rises : {false, true}) {
        FamilyWorld fw;
        WorldBuilder& w = fw.b;
        RecordingSink& sink = fw.sink;
        TestIssuer& issuer = fw.issuer;
        CBushouHandle son = w.AddGeneral(17, "織田", "信忠", 5, w.odaBranch);
        son->SetFather(w.odaHead);
        son->SetBloodline(17);
        sink.popups.clear();
        CExileCommand* cmd = new CPlayerExileCommand(&issuer, w.oda);
        CBushouList list;
        list.AddTail(son);
        list.AddTail(w.odaRetainer);
        const int chance = CExileCommand::GetRisingChance(son, w.odaHead);
        // Both outcomes must be possible; for a chance of 0 or 100 no seed could give the other
        // result.
        ASSERT_GT(chance, 0);
        ASSERT_LT(chance, 100);
        // Comes after all preparation and just before the exile, so nothing else uses the prepared
        // draw. The son is first in the list, which makes this first roll his.
        Family::SeedFor(chance, rises);
        cmd->Exile(list);
        delete cmd;
        EXPECT_TRUE(w.odaRetainer->IsRonin()) << rises;
        if (!rises) {
            EXPECT_TRUE(son->IsRonin());
            EXPECT_TRUE(son->GetLinkedDaimyou().IsEqual(w.oda));
            EXPECT_TRUE(sink.popups.empty());
            continue;
        }
        EXPECT_FALSE(son->IsRonin());
        EXPECT_FALSE(son->GetDaimyou().IsEqual(w.oda));
        // A risen son may become head of a clan or stand independent, depending on the world. The
        // test accepts both, and takes the expected text of the last popup from what he became.
        ASSERT_TRUE(son->IsDaimyou() || son->IsIndependent());
        ASSERT_FALSE(sink.popups.empty());
        EXPECT_EQ(son->IsDaimyou() ? "1022" : "1021", sink.popups.back().text);
    }
}

bool g_exileOk;
// Points to a list owned by the test and is read each time the dialog opens, so the test can
// refill the list between runs without registering again.
CBushouList* g_exileChoice;
bool ChooseExiles(CExileChoice& choice)
{
    choice.SetChosen(*g_exileChoice);
    return g_exileOk;
}
// The dialog chooses the list once, then is cancelled.
int g_exileDialogs;
// Answers OK the first time and cancels from the second on. The command reopens the dialog after a
// No, so without the cancel the question would be asked again.
bool ChooseExilesOnce(CExileChoice& choice)
{
    choice.SetChosen(*g_exileChoice);
    return ++g_exileDialogs == 1;
}

// The test message shows the first person's name and adds the given text only if the variant is
// above 1. Two exiles thus produce the plural ending after the name and a single one does not, so
// the question tells both who is named and how many are leaving.
TEST_F(Family, TheConfirmationNamesTheMostMeritedAndNoReopens)
{
    ScopedTestMessages messages({10026}, {{10032, "[person0.0]他[if variant > 1 {][text0][}]"}});
    RegisterExileDialog(ChooseExiles);
    b.odaRetainer->SetMerit(100);
    b.odaOfficer->SetMerit(100);
    b.odaRetainer->SetRighteousness(0);
    b.odaOfficer->SetRighteousness(100);
    // Which of the two is more loyal is read from the world instead of assumed, as righteousness
    // need not be the only thing that loyalty depends on.
    const CBushouHandle loyal = b.odaOfficer->GetLoyalty() >= b.odaRetainer->GetLoyalty() ? b.odaOfficer : b.odaRetainer;
    CBushouList two;
    CBushouList one;
    one.AddTail(b.odaOfficer);
    g_exileOk = true;
    g_exileChoice = &two;
    // No, then the dialog again (cancelled this time): nobody leaves. The question it answers.
    auto askAndRefuse = [&](CBushouHandle first, CBushouHandle second) {
        two.RemoveAll();
        two.AddTail(first);
        two.AddTail(second);
        g_exileDialogs = 0;
        sink.questions.clear();
        // One scripted answer, No, is enough: the dialog is cancelled when it reopens, so no
        // second question comes up.
        sink.yesNoAnswers = {false};
        RegisterExileDialog(ChooseExilesOnce);
        issuer.Push(new CPlayerExileCommand(&issuer, b.oda));
        issuer.RunPasses(8);
        // A wrong number of questions is returned as a text. The comparison then fails and shows
        // the count, instead of reading an entry that may not exist.
        if (sink.questions.size() != 1)
            return "questions: " + std::to_string(sink.questions.size());
        return sink.questions[0];
    };
    EXPECT_EQ(std::string(loyal->GetFullName()) + "他們", askAndRefuse(b.odaRetainer, b.odaOfficer))
        << "a tie on merit: the more loyal";
    // The most merited is named first, the list's order aside.
    b.odaRetainer->SetMerit(101);
    // The list now begins with the less merited officer. The retainer is still named, with 101
    // against 100, so the order in the list does not decide.
    EXPECT_EQ(std::string(b.odaRetainer->GetFullName()) + "他們", askAndRefuse(b.odaOfficer, b.odaRetainer));
    EXPECT_FALSE(b.odaRetainer->IsRonin());
    EXPECT_FALSE(b.odaOfficer->IsRonin());

    // One exile, Yes: the singular, his farewell and his leaving.
    RegisterExileDialog(ChooseExiles);
    g_exileChoice = &one;
    sink.questions.clear();
    sink.yesNoAnswers = {true};
    issuer.Push(new CPlayerExileCommand(&issuer, b.oda));
    issuer.RunPasses(6);
    ASSERT_EQ(1u, sink.questions.size());
    EXPECT_EQ(std::string(b.odaOfficer->GetFullName()) + "他", sink.questions[0]);
    // The refused rounds left no portrait, so the officer's farewell must be the only one.
    ASSERT_EQ(1u, sink.portraits.size());
    EXPECT_EQ(b.odaOfficer->GetId(), sink.portraits[0].id);
    EXPECT_EQ("10026", sink.portraits[0].text);
    EXPECT_TRUE(b.odaOfficer->IsRonin());
    EXPECT_FALSE(b.odaRetainer->IsRonin());
    RegisterExileDialog(nullptr);
}

// --- names

TEST(FamilyNames, CheckNameTextAcceptsOnlyWholeChineseCharacters)
{
    // The faults that share a message number still have rows of their own, since they are found in
    // different byte ranges. An empty text is refused without any message. With several faults in
    // one text only the first is reported.
    ScopedTestMessages messages({7047, 7048, 7049});
    // In the ASCII row the literal is split before the letter a. A hexadecimal escape takes in
    // every hex digit that follows, so written in one piece the letter would become part of the
    // escape.
    struct Case {
        const char* what;
        const char* text;
        int answer;
        const char* shown;
    } cases[] = {
        {"two Chinese characters", "\xA4\x40\xA4\x48", 1, nullptr},
        {"the longest name, four characters", "\xA4\x40\xA4\x48\xA4\x6A\xA4\x70", 1, nullptr},
        {"full-width Latin", "\xA2\xCF", 1, nullptr},
        {"empty", "", 0, nullptr},
        {"an ASCII letter", "\xA4\x40" "a", 0, "7047"},
        {"a control byte", "\x01", 0, "7049"},
        {"a full-width space", "\xA4\x40\xA1\x40", 0, "命名時不能使用全形空格。"},
        {"a full-width digit", "\xA2\xB0", 0, "7048"},
        {"punctuation", "\xA1\x43", 0, "7049"},
        {"a phonetic symbol", "\xA3\x74", 0, "7049"},
        {"the user-defined range", "\xC6\xA1", 0, "7049"},
        {"the extension area", "\xF9\xDD", 0, "7049"},
        {"a lead byte outside the main ranges", "\x81\x40", 0, "7049"},
        {"a lone lead byte at the end", "\xA4\x40\xA4", 0, "7049"},
        {"an invalid trail byte", "\xA4\x20", 0, "7049"},
        {"only the first fault", "a\xA2\xB0", 0, "7047"},
    };
    for (const Case& c : cases) {
        // A new sink for each row, so that exactly one message, or none, can be asserted without
        // clearing.
        RecordingSink sink;
        ScopedSink scoped(sink);
        EXPECT_EQ(c.answer, CheckNameText(c.text)) << c.what;
        if (!c.shown) {
            EXPECT_TRUE(sink.messages.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(1u, sink.messages.size()) << c.what;
        EXPECT_EQ(c.shown, sink.messages[0].text) << c.what;
        EXPECT_EQ(0x10u, sink.messages[0].type) << c.what;
    }
}

TEST(FamilyNames, EverySuggestibleNameOfTheTablePassesTheCheck)
{
    ScopedTestMessages messages({7047, 7048, 7049});
    RecordingSink sink;
    ScopedSink scoped(sink);
    // Starts at 20, where the names that may be suggested begin. The sink is shared by the whole
    // loop, so the final assertion covers the messages of every index.
    for (int index = 20; index < CHime::GivenNames; ++index) {
        const char* name = CHime::GetGivenNameText(index);
        ASSERT_NE(nullptr, name) << index;
        EXPECT_EQ(1, CheckNameText(name)) << index;
        EXPECT_LE(std::strlen(name), static_cast<size_t>(kDaughterNameBytes)) << index;
    }
    EXPECT_TRUE(sink.messages.empty());
}

// The 64 princesses take names 20 to 83, and with 116 names in all only 84 to 115 are free. The
// expected list is drawn by hand with the same rule: draw below 116, throw away what isn't free or
// already drawn, and go on until there are six.
TEST_F(Family, SuggestionsAreFreeDistinctAndPinnedToTheSeed)
{
    // Princesses bear 64 different names from index 20 on.
    for (int id = 0; id < 64; ++id)
        AddPrincess(id, b.odaHead, b.oda, 1540, 20 + id);
    SetRandomSeed(777);
    int drawn[kNameSuggestions];
    DrawNameSuggestions(drawn);
    // The same draws by hand: free means 84-115.
    SetRandomSeed(777);
    std::vector<int> expected;
    while (expected.size() < 6u) {
        const int r = RandomBelow(116);
        if (r >= 84 && std::find(expected.begin(), expected.end(), r) == expected.end())
            expected.push_back(r);
    }
    // Rejected draws use up random numbers too. Comparing the seed after both ways shows that the
    // function rejects and repeats exactly as the loop does, which keeps later rolls reproducible.
    const uint32_t after = GetRandomSeed();
    EXPECT_EQ(expected, std::vector<int>(drawn, drawn + 6));
    SetRandomSeed(777);
    DrawNameSuggestions(drawn);
    EXPECT_EQ(after, GetRandomSeed()) << "the same number of draws";

    // The princess dialog's model: row 0 unless a row is picked, none ignored.
    CHimeNaming naming(CHimeHandle(0));
    EXPECT_EQ(naming.GetFirstSuggestion(), naming.GetChosenNameIndex());
    // Row -1 means that nothing is selected in the list. It is ignored, so there is always a name
    // to confirm.
    naming.SelectRow(-1);
    EXPECT_EQ(0, naming.GetSelectedRow());
    naming.SelectRow(3);
    EXPECT_EQ(naming.GetSuggestion(3), naming.GetChosenNameIndex());
    EXPECT_STREQ(CHime::GetGivenNameText(naming.GetSuggestion(3)), naming.GetName());

    // The general's: typed text cut to eight bytes, never half a character.
    CHimeBushouNaming typed(b.odaRetainer);
    EXPECT_STREQ(CHime::GetGivenNameText(typed.GetFirstSuggestion()), typed.GetName());
    // Five characters of two bytes make ten bytes, and the first four fill the eight allowed. In
    // the next case seven letters and one such character make nine; a cut at eight would split the
    // character, so it is dropped whole and seven bytes remain.
    typed.SetName("\xA4\x40\xA4\x48\xA4\x6A\xA4\x70\xA4\x40");
    EXPECT_EQ(8, typed.GetName().GetLength());
    typed.SetName("abcdefg\xA4\x40");
    EXPECT_EQ(7, typed.GetName().GetLength());
    typed.SetName("");
    EXPECT_FALSE(typed.CanConfirm());
    EXPECT_FALSE(typed.Confirm());
}

}  // namespace

namespace {

int g_namingRow;
// Passed straight through as the dialog's result: 1 for OK and 0 for a cancel.
int g_namingAnswer;
int NamePrincessByRow(CHimeNaming& naming)
{
    naming.SelectRow(g_namingRow);
    return g_namingAnswer;
}
// Here the row number only selects the text: a negative one types a name with an ASCII letter,
// which the check refuses, any other a valid one.
int NameGeneralByText(CHimeBushouNaming& naming)
{
    naming.SetName(g_namingRow < 0 ? "\xA4\x40" "a" : "\xA4\x40\xA4\x48");
    return g_namingAnswer;
}

// A cancelled princess dialog still returns a name. The second row picks row 4 and answers 0, and
// the index that comes back is that of row 0, so the daughter is named in either case.
TEST_F(Family, TheMonthsNamingRunsTheRegisteredDialogs)
{
    ScopedTestMessages messages({7047});
    CHimeHandle princess = AddPrincess(0, b.odaHead, b.oda, 1560);
    // Without a dialog the sink answers: no window, no name.
    int index = 99;
    EXPECT_EQ(-1, RunHimeNameDialog(princess, &index));
    EXPECT_EQ(std::vector<std::string>{"name"}, sink.unscripted);
    sink.unscripted.clear();

    RegisterDaughterNamingDialogs(NamePrincessByRow, NameGeneralByText);
    struct Case {
        int row;
        int answer;
        int result;
        int suggestion;  // the row whose name comes back
    } cases[] = {{2, 1, 1, 2}, {4, 0, 0, 0}};
    for (const Case& c : cases) {
        g_namingRow = c.row;
        g_namingAnswer = c.answer;
        // The seed is set twice: first to draw the suggestions the test expects, then again so
        // that the dialog draws the same ones.
        SetRandomSeed(4242);
        int drawn[kNameSuggestions];
        DrawNameSuggestions(drawn);
        SetRandomSeed(4242);
        EXPECT_EQ(c.result, RunHimeNameDialog(princess, &index));
        EXPECT_EQ(drawn[c.suggestion], index) << "the same seed, the same suggestions";
    }

    // A general's typed name is checked as OK hands it over.
    char name[CBushou::NameBytes] = "x";
    g_namingAnswer = 1;
    g_namingRow = 0;
    EXPECT_EQ(1, RunHimeBushouNameDialog(b.odaRetainer, name, sizeof name, &index));
    EXPECT_STREQ("\xA4\x40\xA4\x48", name);
    g_namingRow = -1;
    // The dialog still answers OK here, since g_namingAnswer is 1. The result is 0 because the
    // typed name fails the check, and the one message is that of the ASCII letter.
    EXPECT_EQ(0, RunHimeBushouNameDialog(b.odaRetainer, name, sizeof name, &index));
    ASSERT_EQ(1u, sink.messages.size());
    EXPECT_EQ("7047", sink.messages[0].text);
    RegisterDaughterNamingDialogs(nullptr, nullptr);
}

}  // namespace
