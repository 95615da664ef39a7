// Family relations between generals and princesses, and standing in the house.
#include "records/Hime.h"
#include "records/Shiro.h"
#include "tests/support/WorldBuilder.h"
#include "world/HandleLists.h"
#include "world/Validity.h"

#include <gtest/gtest.h>

// A family of three generations in the Oda house:
//   grandfather 30 -> father 31 -> sons 32, 33 (same year), 35 (adopted by 31, born of 36, younger)
//   princess 0: daughter of 30, married to retainer 11 (son-in-law)
//   princess 1: daughter of 31, unmarried
class Kinship : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        // Clears the bloodlines of the standard world's generals, since a shared one alone makes
        // two generals kin. 255 on both sides does not count as shared, so what kinship remains
        // comes from the family links set below.
        for (int id = 0; id < 850; ++id)
            if (IsValidBushou(CBushouHandle(id)))
                CBushouHandle(id)->SetBloodline(255);
        grandfather = Add(30, "祖", 1, NullBushouHandle, 1500);
        father = Add(31, "父", 2, grandfather, 1520);
        son1 = Add(32, "甲", 3, father, 1545);
        son2 = Add(33, "乙", 3, father, 1545);
        // Has to exist before the adopted son, whose father by birth he is. He has no father
        // himself, which BloodlineAndSelf relies on.
        other = Add(36, "他", 3, NullBushouHandle, 1520);
        adopted = Add(35, "養", 3, other, 1546);
        adopted->SetAdoptiveFather(father);
        aunt = Princess(0, grandfather, b.odaRetainer);
        sister = Princess(1, father, NullBushouHandle);
    }
    // Adds a general to the main Oda castle with no bloodline. A null dad leaves the father unset,
    // which is how the grandfather and the outsider are made.
    CBushouHandle Add(int id, const char* given, int status, CBushouHandle dad, int born)
    {
        CBushouHandle g = b.AddGeneral(id, "織田", given, status, b.odaMain);
        g->SetBloodline(255);
        g->SetBirthYear(born);
        if (IsValidBushou(dad))
            g->SetFather(dad);
        return g;
    }
    // Sets up a princess of the Oda house and writes the marriage on both sides: her husband id
    // and his wife handle. A null husband is allowed and stored as 0xFFFF, but dad is dereferenced
    // unchecked and must be valid.
    CHimeHandle Princess(int id, CBushouHandle dad, CBushouHandle husband)
    {
        CHimeHandle h(id);
        h->SetStatus(8);
        h->SetFatherId(static_cast<unsigned>(dad->GetId()));
        h->SetHusbandId(IsValidBushou(husband) ? static_cast<unsigned>(husband->GetId()) : 0xFFFF);
        h->SetDaimyou(b.oda);
        if (IsValidBushou(husband))
            husband->SetWife(h);
        return h;
    }
    WorldBuilder b;
    CBushouHandle grandfather, father, son1, son2, adopted, other;
    CHimeHandle aunt, sister;
};

TEST_F(Kinship, RelationsBetweenGenerals)
{
    // The relations in the table share this signature, so one loop can call them all through a
    // member pointer. Each row reads as "a is the relation of other".
    typedef int (CBushou::*Relation)(CBushouHandle) const;
    struct Case {
        const char* name;
        Relation test;
        CBushouHandle* a;
        // A null pointer here stands for no general at all and is turned into NullBushouHandle in
        // the loop.
        CBushouHandle* other;
        int expected;
    } cases[] = {
        {"child", &CBushou::IsChildOf, &son1, &father, 1},
        {"child reversed", &CBushou::IsChildOf, &father, &son1, 0},
        {"adopted child", &CBushou::IsAdoptedChildOf, &adopted, &father, 1},
        {"father", &CBushou::IsFatherOf, &father, &son1, 1},
        {"adoptive father", &CBushou::IsAdoptiveFatherOf, &father, &adopted, 1},
        {"grandchild", &CBushou::IsGrandchildOf, &son1, &grandfather, 1},
        {"grandfather", &CBushou::IsGrandfatherOf, &grandfather, &son2, 1},
        {"full siblings", &CBushou::IsFullSiblingOf, &son1, &son2, 1},
        {"adopted is no full sibling", &CBushou::IsFullSiblingOf, &son1, &adopted, 0},
        {"adoptive sibling needs all four ids", &CBushou::IsAdoptiveSiblingOf, &adopted, &son1, 0},
        {"father-in-law", &CBushou::IsFatherInLawOf, &grandfather, &b.odaRetainer, 1},
        {"first degree via marriage", &CBushou::IsFirstDegreeKin, &b.odaRetainer, &grandfather, 1},
        {"second degree", &CBushou::IsSecondDegreeKin, &grandfather, &son1, 1},
        {"kin of the adoptive father", &CBushou::IsKinOf, &adopted, &father, 1},
        {"strangers", &CBushou::IsKinOf, &son1, &b.odaOfficer, 0},
        {"null other", &CBushou::IsKinOf, &son1, nullptr, 0},
    };
    for (const Case& c : cases) {
        CBushouHandle o = c.other ? *c.other : NullBushouHandle;
        // The member pointer needs a plain CBushou pointer on its left, so the handle's operator->
        // is called by name to get one.
        EXPECT_EQ(c.expected, ((*c.a).operator->()->*c.test)(o)) << c.name;
    }

    // Adoptive siblings once every father id is known.
    son1->SetAdoptiveFather(grandfather);
    // In the table son1 had no adoptive father, so one of the four ids was missing and the answer
    // was 0. With it set, the cross match counts: 31 adopted the one and fathered the other.
    EXPECT_TRUE(adopted->IsAdoptiveSiblingOf(son1)) << "adopted's adoptive father is son1's father";
}

TEST_F(Kinship, BloodlineAndSelf)
{
    EXPECT_FALSE(son1->IsSameBloodline(b.odaOfficer)) << "255 on both sides";
    // The same value other than 255 on both sides is enough for kinship, though no family link
    // joins the two.
    son1->SetBloodline(4);
    b.odaOfficer->SetBloodline(4);
    EXPECT_TRUE(son1->IsKinOf(b.odaOfficer));
    EXPECT_TRUE(son2->IsKinOf(son2)) << "a known father makes him his own sibling";
    EXPECT_FALSE(other->IsKinOf(other)) << "no father, no bloodline";
}

TEST_F(Kinship, DeadFatherStillLinksButDeadWifeDoesNot)
{
    // Only the status changes. The record stays valid, so relations that run through the father's
    // id still hold, unlike those through a dead wife below.
    father->SetStatus(BUSHOU_DEAD);
    EXPECT_TRUE(son1->IsFullSiblingOf(son2));
    EXPECT_TRUE(father->IsFatherOf(son1)) << "names kept: still valid";

    // son1 married to his aunt's line: grandfather-in-law through a living wife only.
    CHimeHandle wife(2);
    // The link under test runs 31 -> 33 -> princess 2 -> the officer: the father is her
    // grandfather, and so her husband's grandfather-in-law.
    wife->SetStatus(8);
    wife->SetFatherId(static_cast<unsigned>(son2->GetId()));
    wife->SetHusbandId(static_cast<unsigned>(b.odaOfficer->GetId()));
    b.odaOfficer->SetWife(wife);
    EXPECT_TRUE(father->IsGrandfatherInLawOf(b.odaOfficer));
    EXPECT_TRUE(b.odaOfficer->IsHusbandOf(wife));
    // The test leaves her father, her husband and the officer's wife handle as they were, so the
    // changed answers below come from her status alone.
    wife->SetStatus(14);
    EXPECT_FALSE(father->IsGrandfatherInLawOf(b.odaOfficer));
    EXPECT_FALSE(b.odaOfficer->IsHusbandOf(wife));
    EXPECT_TRUE(b.odaOfficer->IsUnmarried());
}

TEST_F(Kinship, PrincessRelationsAndCollections)
{
    EXPECT_TRUE(grandfather->IsFatherOfHime(aunt));
    EXPECT_TRUE(father->IsSisterOrSisterInLaw(aunt)) << "same father id";
    EXPECT_TRUE(grandfather->IsGranddaughter(sister));
    EXPECT_TRUE(son1->IsSecondDegreeKinHime(sister));
    EXPECT_TRUE(b.odaRetainer->IsFirstDegreeKinHime(aunt)) << "her husband";
    EXPECT_FALSE(b.odaOfficer->IsKinOfHime(aunt));

    CHimeList list;
    EXPECT_EQ(1, father->GetUnmarriedDaughters(list));
    EXPECT_TRUE(list.GetHead().IsEqual(sister));
    EXPECT_EQ(0, grandfather->GetUnmarriedDaughters(list)) << "his daughter is married";
    EXPECT_EQ(1, b.odaRetainer->GetWives(list));
    EXPECT_EQ(1, b.odaRetainer->CountRelatedPrincesses());
    EXPECT_EQ(2, son1->GetHousePrincesses(list)) << "both princesses are of his house";
}

namespace {
// The house's princesses walked one by one, as the rule reads.
int FatherInLawByHouseList(CBushouHandle a, CBushouHandle other)
{
    if (!IsValidBushou(a) || !IsValidBushou(other))
        return 0;
    CHimeList list;
    // This list has to include daughters who belong to another house. Princess 2 is set to Takeda,
    // yet the result for son2 and the officer must be 1 to agree with the fixed check further
    // down.
    a->GetHousePrincesses(list);
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        CHimeHandle h = list.GetNext(pos);
        if (h->IsDaughterOf(a) && h->IsMarriedTo(other))
            return 1;
    }
    return 0;
}
} // namespace

TEST_F(Kinship, FatherInLawAgreesWithTheHouseListOnEveryPair)
{
    struct Daughter {
        int id, status;
        CBushouHandle* father;
        CBushouHandle* husband;
        CDaimyouHandle* house;
    } daughters[] = {
        {2, 8, &son2, &b.odaOfficer, &b.takeda},         // married into another house
        {3, 14, &father, &b.takedaRetainer, &b.oda},     // dead: no longer a princess
        {20, 9, &grandfather, &b.takedaHead, &b.oda},    // a late record not yet in play
        {21, 8, &grandfather, &son1, &b.oda},            // a late record in play
        {4, 8, &other, &b.odaRonin, &b.takeda},          // the husband's record is cleared below
    };
    for (const Daughter& d : daughters) {
        CHimeHandle h(d.id);
        h->SetStatus(d.status);
        h->SetFatherId(static_cast<unsigned>((*d.father)->GetId()));
        h->SetHusbandId(static_cast<unsigned>((*d.husband)->GetId()));
        h->SetDaimyou(*d.house);
    }
    // Without a given name the record no longer counts as a general, while princess 4 still names
    // its id as her husband. Done after the loop above, which reads that id through the handle.
    b.odaRonin->SetGivenName("");

    // Holds the cleared ronin and a null handle on purpose. As the first of a pair they are
    // skipped, because the method needs a valid general to be called on; as the second they stay
    // in, and both ways must answer 0.
    CBushouHandle people[] = {grandfather, father,       son1,         son2,         adopted,
                              other,       b.odaHead,    b.odaRetainer, b.odaOfficer, b.odaRonin,
                              b.takedaHead, b.takedaRetainer, NullBushouHandle};
    for (CBushouHandle a : people) {
        if (!IsValidBushou(a))
            continue;
        for (CBushouHandle o : people)
            EXPECT_EQ(FatherInLawByHouseList(a, o), a->IsFatherInLawOf(o))
                << a->GetId() << " of " << (IsValidBushou(o) ? o->GetId() : -1);
    }
    // Fixed answers for the special rows, since the comparison above would also pass if both ways
    // were wrong in the same manner.
    EXPECT_TRUE(grandfather->IsFatherInLawOf(b.odaRetainer));
    EXPECT_TRUE(son2->IsFatherInLawOf(b.odaOfficer)) << "her house is not his";
    EXPECT_TRUE(grandfather->IsFatherInLawOf(son1)) << "a late record in play";
    EXPECT_FALSE(grandfather->IsFatherInLawOf(b.takedaHead)) << "not yet in play";
    EXPECT_FALSE(father->IsFatherInLawOf(b.takedaRetainer)) << "she is dead";
    EXPECT_FALSE(other->IsFatherInLawOf(b.odaRonin)) << "no such general";
    EXPECT_FALSE(b.odaRetainer->IsFatherInLawOf(grandfather)) << "the other way round";
}

TEST_F(Kinship, SeniorSibling)
{
    // Makes the son with the higher id the elder. Seniority then holds in both directions, 33 by
    // birth year and 32 by id, so it is not a strict order to sort by.
    son2->SetBirthYear(1540);
    EXPECT_TRUE(son2->IsSeniorSiblingOf(son1)) << "born earlier";
    EXPECT_TRUE(son1->IsSeniorSiblingOf(son2)) << "lower id";
    EXPECT_FALSE(son1->IsSeniorSiblingOf(son1));
    EXPECT_FALSE(son1->IsSeniorSiblingOf(b.odaOfficer)) << "not siblings";
}

TEST_F(Kinship, EldestChildAndClanStanding)
{
    // A third son born in 1545, so the year cannot decide between 32, 33 and 37 and the lowest id
    // has to. The adopted son, born in 1546, is younger than all three.
    CBushouHandle son3 = Add(37, "丙", 3, father, 1545);
    (void)son3;
    EXPECT_TRUE(father->GetEldestChild().IsEqual(son1)) << "same year: lowest id; got "
                                                       << father->GetEldestChild()->GetId();

    // Towards the head: make the father head of a test lineage.
    struct Case {
        // Standings are measured against the father passed as the lord, although he is not the
        // head of the Oda house. The retainer's 6 comes through princess 0, who shares the
        // father's father.
        const char* name;
        CBushouHandle who;
        int expected;
    } cases[] = {
        {"lord's father", grandfather, 16},
        {"eldest son in the house", son1, 14},
        {"younger son", son2, 12},
        {"adopted son", adopted, 10},
        {"husband of the lord's sister", b.odaRetainer, 6},
        {"rank 4 without ties", b.odaOfficer, 1},
        {"ronin without ties", b.odaRonin, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.who->GetClanStanding(father, b.oda)) << c.name;

    // A ronin without ties stands at -1, but for the lord's father the family tie decides and he
    // keeps 16. Retirement lifts him by one, to 17.
    grandfather->SetStatus(BUSHOU_RONIN);
    EXPECT_EQ(16, grandfather->GetClanStanding(father, b.oda)) << "a ronin father";
    grandfather->SetStatus(BUSHOU_RETIRED);
    EXPECT_EQ(17, grandfather->GetClanStanding(father, b.oda));
}
