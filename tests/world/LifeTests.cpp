// Whole life events on a small world: a head's death and succession, a
// disputed succession that founds a new house, a ronin taken into another
// house's service, a princess and a captain made generals. After each the
// monthly consistency walk has nothing to repair.
#include "records/GundanUnit.h"
#include "records/Unit.h"
#include "runtime/Random.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/HandleRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {
// Tells whether a message id is among those the sink has recorded so far. It says nothing about
// how often or in what order, so tests that need the speaker or display type read gameMessages
// themselves.
bool Shown(const RecordingSink& sink, uint32_t id)
{
    const std::vector<uint32_t> ids = sink.GameMessageIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

// Gives each test a fresh standard world and a sink that records what the events show. Tests
// change the world, trigger one or more life events, then check the records and usually run the
// consistency walk, where -1 means nothing was repaired.
class Life : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        // A known starting merit, from which the shares in the break-away test are worked out.
        b.oda->SetMerit(40);
    }
    // A son of the Oda head serving in the main castle.
    CBushouHandle AddHeir()
    {
        CBushouHandle son = b.AddGeneral(30, "織田", "信忠", 3, b.odaMain);
        // AddGeneral put him into the castle before he had a father. Taking him out and adding him
        // again lets the castle place him as kin of the head, which counts in its order.
        b.odaMain->RemoveGeneral(son);
        son->SetFather(b.odaHead);
        son->SetBirthYear(1545);
        b.odaMain->AddGeneral(son);
        return son;
    }
    WorldBuilder b;
    RecordingSink sink;
    // Declared after the sink because it refers to it: members are built in this order and
    // destroyed in reverse, so the sink outlives the scope.
    ScopedSink scope{sink};
};

TEST_F(Life, DeathOfAHeadPassesTheHouseAndTreasuresToHisSon)
{
    CBushouHandle son = AddHeir();
    CBushouHandle head = b.odaHead;
    // With no house and no heir named, the house picks the successor itself. The call returns 1
    // when it removes the general, and 0 for one already dead, as checked at the end.
    ASSERT_EQ(1, head->RemoveFromPlay(CDaimyouHandle(), CBushouHandle(), 0));

    EXPECT_TRUE(head->IsDead());
    EXPECT_FALSE(IsValidShiro(head->GetCastle()));
    EXPECT_EQ(CMapPoint(50, 60), head->GetMapPosition()) << "where he died";
    EXPECT_TRUE(b.oda->GetGeneral().IsEqual(son));
    EXPECT_EQ(BUSHOU_DAIMYOU, son->GetStatus());
    EXPECT_EQ(999, son->GetMerit());
    EXPECT_TRUE(b.odaMain->GetLord().IsEqual(son)) << "the new head stands first in his castle";
    // A treasure is recorded twice, in the holder's chain and as the owner in the treasure itself,
    // so a passing on has to update both.
    EXPECT_TRUE(son->HoldsTreasure(b.odaSword));
    EXPECT_TRUE(son->HoldsTreasure(b.odaTeaSet));
    EXPECT_TRUE(b.odaSword->GetOwner().IsEqual(son));
    EXPECT_TRUE(Shown(sink, 1012)) << "the succession is announced";
    EXPECT_EQ(0, head->RemoveFromPlay(CDaimyouHandle(), CBushouHandle(), 0)) << "a dead general is left alone";
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(Life, APlayerChoosesTheHeirAmongTheCandidates)
{
    CBushouHandle son = AddHeir();
    b.oda->SetPlayer();
    // The answer is an index into the offered candidates. Taking the second one shows that the
    // choice is used, since the son stands first. It must be set before the removal asks for it.
    sink.successorAnswer = 1;
    b.odaHead->RemoveFromPlay(CDaimyouHandle(), CBushouHandle(), 1);
    ASSERT_EQ(1u, sink.successorChoices.size());
    // Stops the test if fewer than two candidates were offered, as the checks below read entries 0
    // and 1.
    ASSERT_GE(sink.successorChoices[0].size(), 2u);
    EXPECT_EQ(son->GetId(), sink.successorChoices[0][0]) << "the son is the first candidate";
    EXPECT_EQ(sink.successorChoices[0][1], b.oda->GetGeneral()->GetId());
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(Life, ARetainerWhoDiesLeavesHisTreasuresToHisFatherAndHisRanksToTheCourt)
{
    CBushouHandle father = b.odaRetainer;
    CBushouHandle son = AddHeir();
    // Replaces the head, set as his father by AddHeir, with a retainer, so the bow has to go to
    // the father and not to the head of the house.
    son->SetFather(father);
    CItemHandle bow = b.AddTreasure(5, "重藤弓", 1, 2, son);
    CKaniHandle rank(3);
    rank->SetName("從五位下");
    rank->SetLevel(8);
    rank->SetHolder(son);
    son->StartTribute(300);
    // Read after the tribute has set out, so the 300 he carries is not part of it and must be
    // added once when he dies.
    const int gold = b.odaMain->GetGold();

    son->RemoveFromPlay(CDaimyouHandle(), CBushouHandle(), 0);
    EXPECT_TRUE(son->IsDead());
    EXPECT_TRUE(father->HoldsTreasure(bow));
    EXPECT_FALSE(IsValidBushou(rank->GetHolder()));
    EXPECT_EQ(gold + 300, b.odaMain->GetGold()) << "the tribute he carried goes back to his castle";
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(Life, ARetiringHeadsRivalBreaksAwayAndFoundsAHouse)
{
    // A third province whose main castle is held for Oda by the head's son.
    b.AddProvince(2, "美濃");
    CShiroHandle gifu = b.AddCastle(10, "稻葉山", 70, 80, b.oda);
    CBushouHandle son = b.AddGeneral(30, "織田", "信忠", 3, gifu);
    son->SetFather(b.odaHead);
    son->SetPrestigeStanceBase(3); // a rival of higher standing breaks away 90 times in 100
    son->SetPrestigeAdjust(0);
    // The named successor passes over the head's own son, who holds the third province's castle
    // and is the one expected to break away.
    CBushouHandle successor = b.odaRetainer;
    // Kept because the event lowers it. With the 40 from SetUp the new house gets 40 / 2 + 25 =
    // 45, which is under the cap of 50.
    const int oldMerit = b.oda->GetMerit();

    // At 90 in 100 the son would still stay loyal now and then; the fixed seed makes the roll come
    // out the same on each run.
    CRandomSeedScope seed(7);
    ASSERT_EQ(1, b.odaHead->RemoveFromPlay(CDaimyouHandle(), successor, 0));
    // RemoveFromPlay leaves the general dead even when an heir is named, so a retirement sets its
    // own status afterwards.
    b.odaHead->SetStatus(BUSHOU_RETIRED);

    EXPECT_TRUE(b.oda->GetGeneral().IsEqual(successor));
    CDaimyouHandle founded = son->GetDaimyou();
    ASSERT_TRUE(IsValidDaimyou(founded)) << "the son broke away";
    EXPECT_FALSE(founded.IsEqual(b.oda));
    EXPECT_TRUE(founded->GetGeneral().IsEqual(son));
    EXPECT_EQ(BUSHOU_DAIMYOU, son->GetStatus());
    // Ownership is kept on both sides, as the castle's owner and in each house's set of castles.
    // The three checks would show a castle left in both houses or in neither.
    EXPECT_TRUE(gifu->GetOwner().IsEqual(founded));
    EXPECT_TRUE(founded->HasCastle(gifu));
    EXPECT_FALSE(b.oda->HasCastle(gifu));
    // Two provinces at stake: the new house takes half the merit plus 25, at most 50.
    EXPECT_EQ(std::min(oldMerit / 2 + 25, 50), founded->GetMerit());
    EXPECT_LT(b.oda->GetMerit(), oldMerit);
    EXPECT_TRUE(Shown(sink, 1019));
    EXPECT_TRUE(Shown(sink, 1020));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(Life, FoundingFromAHouseWithoutProvincesSharesItsWholeMerit)
{
    // A house whose only castle is a branch castle counts no province.
    b.AddProvince(2, "美濃");
    CBushouHandle founder = b.AddGeneral(40, "土岐", "道三", BUSHOU_DAIMYOU);
    CDaimyouHandle saito = b.AddClan(9, founder);
    CShiroHandle branch = b.AddCastle(11, "大垣", 72, 84, saito);
    CShiroHandle other = b.AddCastle(12, "竹鼻", 74, 86, saito);
    // Founder and castle are linked by hand from both sides, since he was created without a castle
    // before his house existed.
    branch->AddGeneral(founder);
    founder->SetCastle(branch);
    CBushouHandle rebel = b.AddGeneral(41, "土岐", "義龍", 3, other);
    saito->SetMerit(30);
    // The case depends on this count being 0. The share is then worked out with a divisor of 1: 30
    // / 1 + 25 = 55, cut to 50, while the old house ends at 0 and not below.
    ASSERT_EQ(0, saito->CountCountries());

    // The rebel leaves with the castle he serves in. The founder sits in the other one, so the old
    // house still has a castle and a head.
    CDaimyouHandle founded = rebel->FoundHouse(saito, other, 0);
    ASSERT_TRUE(IsValidDaimyou(founded));
    EXPECT_EQ(50, founded->GetMerit()) << "30 / 1 + 25, capped at 50";
    EXPECT_EQ(0, saito->GetMerit());
    EXPECT_TRUE(other->GetOwner().IsEqual(founded));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(Life, BreakingAwayWithNoFreeHouseRecordMakesAnIndependentForce)
{
    b.AddProvince(2, "美濃");
    CShiroHandle gifu = b.AddCastle(10, "稻葉山", 70, 80, b.oda);
    CBushouHandle rebel = b.AddGeneral(30, "土岐", "龍興", 3, gifu);
    // Every house record in use.
    for (int id = 0; id < CWorld::DaimyouCount; ++id) {
        // Skips the houses already in use, so Oda and Takeda stay as they are and only the unused
        // records are filled.
        if (IsValidDaimyou(CDaimyouHandle(id)))
            continue;
        CBushouHandle head = b.AddGeneral(100 + id, "某", "某", BUSHOU_DAIMYOU);
        b.AddClan(id, head);
    }
    ASSERT_FALSE(IsValidDaimyou(b.World().FindFreeDaimyou()));

    ASSERT_EQ(1, rebel->BreakAway(b.odaHead, b.oda, 0));
    // With no house record to take, he becomes independent instead: he is lord of the castle he
    // held, and that castle belongs to no house.
    EXPECT_EQ(BUSHOU_INDEPENDENT, rebel->GetStatus());
    EXPECT_TRUE(gifu->GetLord().IsEqual(rebel));
    EXPECT_FALSE(IsValidDaimyou(gifu->GetOwner()));
    EXPECT_FALSE(b.oda->HasCastle(gifu));
}

TEST_F(Life, ARebelTakesHisBranchCastleEvenWhenTheHeadsKinOutranksItsLord)
{
    // The head's son serves in the branch castle: kin to the head ranks before
    // its lord whatever his status, so the son made independent with the rebel
    // stays first and leaves as a ronin, with the lord still serving behind him.
    CShiroHandle branch = b.odaBranch;
    // Read before the son joins, because from then on GetLord gives the son.
    CBushouHandle branchLord = branch->GetLord();
    CBushouHandle son = b.AddGeneral(30, "織田", "信包", 3, branch);
    // Taken out and added again so that the castle sorts him with his father known; the check that
    // he stands first depends on it.
    branch->RemoveGeneral(son);
    son->SetFather(b.odaHead);
    branch->AddGeneral(son);
    CBushouHandle rebel = b.AddGeneral(31, "荒木", "村重", 4, branch);
    // Far from the lord: no roll keeps the rebel with a castle the lord holds.
    rebel->SetAffinity(branchLord->GetAffinity() + 50);
    // Confirms that the affinity gap leaves no chance at all, so the outcome below does not hang
    // on a roll and no seed is needed.
    ASSERT_EQ(0, rebel->GetDefectionChance(branchLord));
    ASSERT_TRUE(branch->GetLord().IsEqual(son));

    ASSERT_EQ(1, rebel->BreakAway(b.odaHead, b.oda, 0));
    EXPECT_EQ(BUSHOU_INDEPENDENT, rebel->GetStatus());
    EXPECT_TRUE(rebel->GetCastle().IsEqual(branch));
    EXPECT_TRUE(branch->HasGeneral(rebel));
    EXPECT_FALSE(IsValidDaimyou(branch->GetOwner()));
    EXPECT_FALSE(b.oda->HasCastle(branch));
    // He must not be sent off to the main castle as well; a general listed in two castles would be
    // something for the walk to repair.
    EXPECT_FALSE(b.odaMain->HasArrivedGeneral(rebel));
    EXPECT_EQ(BUSHOU_INDEPENDENT, branchLord->GetStatus()) << "the lord stays with the castle";
    EXPECT_EQ(BUSHOU_RONIN, son->GetStatus());
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(Life, ARoninEntersAnotherHousesService)
{
    CBushouHandle g = b.odaRetainer;
    // A merit well above 0, so that its loss on becoming a ronin can be seen.
    g->SetMerit(700);
    g->BecomeRonin(b.odaHead, b.oda);
    EXPECT_EQ(BUSHOU_RONIN, g->GetStatus());
    // A castle lists its ronin apart from its serving generals, so the change has to move him from
    // one list to the other.
    EXPECT_TRUE(b.odaMain->HasRonin(g));
    EXPECT_FALSE(b.odaMain->HasGeneral(g));
    EXPECT_EQ(0, g->GetMerit());
    // A ronin remembers the lord he left. The memory is dropped below, once he serves a house that
    // lord does not belong to.
    EXPECT_TRUE(g->GetServedLord().IsEqual(b.odaHead));
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));

    g->ChangeAffiliation(CAffiliation(b.takedaMain, b.takedaHead, b.takeda, CUnitHandle()), 0);
    EXPECT_EQ(5, g->GetStatus());
    EXPECT_TRUE(g->GetCastle().IsEqual(b.takedaMain));
    EXPECT_TRUE(b.takedaMain->HasGeneral(g));
    EXPECT_FALSE(b.odaMain->HasRonin(g));
    EXPECT_TRUE(g->GetDaimyou().IsEqual(b.takeda));
    EXPECT_FALSE(IsValidBushou(g->GetServedLord())) << "his former lord serves another house";
    EXPECT_EQ(1560, g->GetServiceYear());
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(Life, ARoninWithoutACastleLeavesPlay)
{
    CBushouHandle g = b.AddGeneral(50, "無", "宿", 5);
    // With neither a castle to stay in nor a lord to remember, becoming a ronin ends in his death.
    g->BecomeRonin(CBushouHandle(), CDaimyouHandle());
    EXPECT_TRUE(g->IsDead());
}

TEST_F(Life, AWifeOfHisFormerHouseLeavesItWithHim)
{
    CBushouHandle g = b.odaRetainer;
    CHimeHandle wife(20);
    wife->SetStatus(8);
    wife->SetHusbandId(static_cast<unsigned>(g->GetId()));
    wife->SetFatherId(static_cast<unsigned>(b.odaHead->GetId()));
    // Her house is the one he is about to leave, and that is the condition under test. The
    // marriage survives the move, but she is left with no house and does not join Takeda.
    wife->SetDaimyou(b.oda);
    g->SetWife(wife);
    g->ChangeAffiliation(CAffiliation(b.takedaMain, b.takedaHead, b.takeda, CUnitHandle()), 0);
    // Her house is his former one, so she follows him out of it.
    EXPECT_TRUE(wife->GetHusband().IsEqual(g));
    EXPECT_FALSE(IsValidDaimyou(wife->GetDaimyou()));
}

TEST_F(Life, APrincessTakesTheField)
{
    CHimeHandle p(5);
    p->SetStatus(8);
    p->SetFaceIndex(3);
    p->SetGivenNameIndex(0);
    p->SetFatherId(static_cast<unsigned>(b.odaHead->GetId()));
    p->SetDaimyou(b.oda);
    CBushouHandle slot = b.World().FindFreeExtraBushou0to7();
    // Two positions are checked below: entry 1, the 70, becomes her politics and entry 5, the 9,
    // her lifespan.
    const uint8_t stats[8] = {42, 70, 60, 80, 50, 9, 60, 55};
    // Builds the general from the corps commander as template, then from the princess. The castle
    // is taken over from him, but his unit, order, soldiers and treasures must not be, or two
    // generals would claim the same ones.
    slot->InitFromPrincess(*b.odaCorps->GetCommander().Get(), p, stats);

    // The id is 850 plus the face index, here 850 + 3. The lookup by id further down has to find
    // this same record.
    EXPECT_EQ(853, slot->GetId());
    EXPECT_STREQ(CHime::GetGivenNameText(0), slot->GetGivenName()) << "her own name, not her template's";
    EXPECT_TRUE(slot->IsPrincessGeneral());
    EXPECT_TRUE(slot->IsFemale());
    EXPECT_EQ(5, slot->GetStatus());
    EXPECT_EQ(b.odaHead->GetId(), static_cast<int>(slot->GetFatherId()));
    EXPECT_EQ(70, slot->GetPolitics(1));
    EXPECT_EQ(9, slot->GetLifespan());
    EXPECT_TRUE(slot->GetCastle().IsEqual(b.odaMain)) << "her template's castle";
    EXPECT_FALSE(IsValidUnit(slot->GetUnit()));
    EXPECT_EQ(0, slot->GetOrder());
    EXPECT_EQ(0, slot->GetSoldiers());
    EXPECT_FALSE(slot->HasTreasures());
    EXPECT_TRUE(CBushouHandle(853).IsEqual(slot));
    // The template gave her a castle, but the castle does not list her yet; she is added so that
    // both sides agree before the walk.
    b.odaMain->AddGeneral(slot);
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(Life, SpareGeneralsNeverShareAnId)
{
    // An uprising leader in slot 15 takes 920, the court messenger's id, and a
    // princess whose face index is 63 would take 913, the first leader's.
    CBushouHandle leaders[8];
    // Each slot is initialised before the next is asked for, since it has to be in use for the
    // search to pass on to another. The ids run from 913 to 920.
    for (int i = 0; i < 8; ++i) {
        leaders[i] = b.World().FindFreeExtraBushou8to15();
        leaders[i]->InitUprisingLeader(CBushouCreateParam("一揆", "眾", 0));
        ASSERT_EQ(913 + i, leaders[i]->GetId());
    }
    CHimeHandle p(5);
    p->SetStatus(8);
    p->SetFaceIndex(63);
    CBushouHandle princess = b.World().FindFreeExtraBushou0to7();
    const uint8_t stats[8] = {1, 50, 50, 50, 50, 5, 50, 50};
    princess->InitFromPrincess(*b.odaRetainer.Get(), p, stats);
    CBushouHandle noble = b.World().FindFreeExtraBushou16to17();
    // Asks for 920, which the eighth leader already holds, just as the princess's 850 + 63 = 913
    // is the first leader's. The newcomers have to end up with other ids.
    noble->InitFromEventRecord(CBushouCreateParam("近衛", "前久", 920));

    struct Case {
        const char* who;
        CBushouHandle g;
    } cases[] = {{"princess", princess}, {"court noble", noble}, {"first leader", leaders[0]},
                 {"last leader", leaders[7]}};
    // Checks both halves of the rule: looking up an id leads back to the same record, and no two
    // of the four share one. Entries are told apart by address, so each skips itself.
    for (const Case& c : cases) {
        EXPECT_TRUE(CBushouHandle(c.g->GetId()).IsEqual(c.g)) << c.who << " id " << c.g->GetId();
        for (const Case& other : cases) {
            if (&other != &c) {
                EXPECT_NE(c.g->GetId(), other.g->GetId()) << c.who << " and " << other.who;
            }
        }
    }
}

TEST_F(Life, ACaptainGetsAFreshNameAndAnUprisingCaptainKeepsHis)
{
    CRandomSeedScope seed(11);
    CBushouHandle templ = b.odaCorps->GetCommander();
    CBushouHandle first = b.World().FindFreeCaptain0to31();
    // The commander is the template, but merit, formations and unit must start afresh; a copied
    // unit would place the captain in a corps that does not hold him.
    first->InitCaptain(*templ.Get(), CBushouCreateParam("足輕", "", 1400));
    EXPECT_EQ(1400, first->GetId());
    EXPECT_EQ(5, first->GetStatus());
    EXPECT_STREQ("足輕", first->GetSurname());
    EXPECT_NE(0, first->GetGivenName()[0]);
    EXPECT_EQ(0u, first->GetFormationBits());
    EXPECT_EQ(0, first->GetMerit());
    EXPECT_FALSE(IsValidUnit(first->GetUnit()));
    EXPECT_EQ(1550, first->GetServiceYear()) << "ten years before the current year";
    EXPECT_TRUE(first->IsCaptainPoolMember());

    // Asked for only after the first captain is set up, so that his slot is taken and his name
    // counts as used.
    CBushouHandle second = b.World().FindFreeCaptain0to31();
    second->InitCaptain(*templ.Get(), CBushouCreateParam("足輕", "", 1401));
    EXPECT_STRNE(first->GetGivenName(), second->GetGivenName()) << "names are unique among living captains";
    EXPECT_FALSE(CBushou::IsCaptainNameFree(first->GetGivenName()));
    EXPECT_FALSE(CBushou::IsCaptainNameFree(""));

    CBushouHandle leader = b.World().FindFreeExtraBushou8to15();
    CBushouCreateParam rising("本願", "寺眾", 0);
    rising.status = BUSHOU_IKKO;
    leader->InitUprisingLeader(rising);
    CBushouHandle third = b.World().FindFreeCaptain0to31();
    // The template decides here. From an uprising leader the captain takes over the uprising's
    // status and the leader's given name, where the two before him were given fresh names.
    third->InitCaptain(*leader.Get(), CBushouCreateParam("足輕", "", 1402));
    EXPECT_EQ(BUSHOU_IKKO, third->GetStatus());
    EXPECT_STREQ("寺眾", third->GetGivenName());
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(Life, AnUprisingForItsDeadLordDissolvesUnlessTheHeirIsOfItsLine)
{
    struct Case {
        // The two rows differ in this value alone: with 12 the uprising dissolves at the head's
        // death, with 37 it goes on under the heir.
        int heirBloodline;
        bool dissolves;
    } cases[] = {{12, true}, {37, false}};
    for (const Case& c : cases) {
        // Each row needs its own world, as the event removes the head and perhaps the uprising.
        // The sink and scope declared next take the messages for that row in place of the
        // fixture's.
        WorldBuilder w;
        w.BuildStandard();
        RecordingSink s;
        ScopedSink sc(s);
        CBushouHandle son = w.AddGeneral(30, "織田", "信忠", 3, w.odaMain);
        son->SetFather(w.odaHead);
        son->SetBloodline(c.heirBloodline);
        CBushouHandle leader = w.AddGeneral(70, "一揆", "頭", BUSHOU_PEASANT, w.odaMain);
        CBushouHandle follower = w.AddGeneral(71, "一揆", "眾", BUSHOU_PEASANT, w.odaMain);
        // Ties the uprising to the Oda head, so his death is the event that decides whether it
        // goes on.
        leader->SetServedLord(w.odaHead);
        w.AddCorps(w.odaMain, {leader, follower}, 90, 90);

        w.odaHead->RemoveFromPlay(CDaimyouHandle(), CBushouHandle(), 1);
        EXPECT_EQ(c.dissolves, !IsValidBushou(leader)) << "heir bloodline " << c.heirBloodline;
        EXPECT_EQ(c.dissolves, !IsValidBushou(follower)) << "heir bloodline " << c.heirBloodline;
        EXPECT_EQ(c.dissolves, Shown(s, 1063)) << "heir bloodline " << c.heirBloodline;
        if (c.dissolves) {
            // Asserted first because back() on an empty vector is undefined. The cell is the
            // corps' own position, so the view moves to where the uprising stood.
            ASSERT_FALSE(s.centredCells.empty());
            EXPECT_EQ(std::make_pair(90, 90), s.centredCells.back());
        } else {
            // The surviving uprising must not keep pointing at the dead head; its served lord
            // moves on to the heir.
            EXPECT_TRUE(leader->GetServedLord().IsEqual(son));
        }
    }
}

TEST_F(Life, AbandoningACastleBuildReleasesItsSite)
{
    CShiroHandle site(3);
    site->Reset();
    site->SetPosition(60, 70);
    site->ReserveSite();
    CMapCellHandle(CMapPoint(60, 70))->SetCountryId(0);
    CBushouHandle builder = b.odaCorps->GetCommander();
    builder->SetOrder(14);
    // Setting an order that replaces another lets go of the building site. Giving 14 a second time
    // replaces nothing, so the site has to stay reserved until the order really changes to 0.
    builder->SetOrder(14);
    EXPECT_TRUE(site->IsUnderConstruction()) << "the same order releases nothing";
    builder->SetOrder(0);
    EXPECT_FALSE(site->IsUnderConstruction());
}

TEST_F(Life, AHeirWhoInheritsAHigherRankHearsFromTheCourt)
{
    CBushouHandle son = AddHeir();
    b.oda->SetPlayer();
    // Threshold ((200 x 3) / 4 + 42 / 5) / 13 = 12: the new head counts as kin of his lord, himself.
    b.oda->SetCourtValue(200);
    // The two levels lie on either side of the threshold. In whole numbers it is 150 + 8 = 158,
    // and 158 / 13 = 12, so level 6 passes to the heir and level 20 does not.
    CKaniHandle low(1), high(2);
    low->SetName("從五位下");
    low->SetLevel(6);
    high->SetName("正二位");
    high->SetLevel(20);
    high->SetHolder(b.odaHead);
    low->SetHolder(b.odaHead);

    b.odaHead->RemoveFromPlay(CDaimyouHandle(), CBushouHandle(), 1);
    EXPECT_TRUE(low->GetHolder().IsEqual(son));
    EXPECT_FALSE(IsValidBushou(high->GetHolder())) << "a rank above the threshold returns to the court";
    EXPECT_TRUE(Shown(sink, 1013));
    EXPECT_TRUE(Shown(sink, 1014));
    EXPECT_TRUE(Shown(sink, 1015));
    // This loop would pass without any message 1014, which is why its presence is checked before.
    // It adds that the speaker is the messenger with id 920.
    for (const RecordingSink::GameMessage& m : sink.gameMessages) {
        if (m.id == 1014) {
            EXPECT_EQ(920, m.speakerId);
            EXPECT_EQ(58, m.displayType);
        }
    }
    // The messenger is a general made for the announcement; left behind, he would still occupy a
    // spare record and the id 920.
    EXPECT_FALSE(IsValidBushou(CBushouHandle(920))) << "the messenger is gone again";
    EXPECT_EQ(-1, ConsistencyWalkRepairs(b.World()));
}

TEST_F(Life, TheLookupFindsTheLiveGeneralBeforeADeadOneOfTheSameId)
{
    // As a saved game from before the ids were kept apart can hold them.
    CBushouHandle dead = b.World().FindFreeExtraBushou8to15();
    dead->InitUprisingLeader(CBushouCreateParam("舊", "頭", 0));
    dead->SetStatus(BUSHOU_DEAD);
    CBushouHandle live = b.World().FindFreeExtraBushou8to15();
    live->InitUprisingLeader(CBushouCreateParam("新", "頭", 0));
    // Forces the clash by writing the id directly, because InitUprisingLeader gives leaders in
    // different slots different ids. The lookup must then pick the record by who is alive, not by
    // which comes first.
    live->SetRawId(static_cast<unsigned>(dead->GetId()));
    EXPECT_TRUE(CBushouHandle(dead->GetId()).IsEqual(live));
}

TEST_F(Life, ACollaboratorPledgedToNoHouseIsNotCertainToDefect)
{
    CBushouHandle g = b.odaOfficer;
    g->SetCollaborator();
    // Neither the pledge nor the general he is measured against has a house. Two missing houses
    // must not count as the same one, which would make the defection certain.
    g->SetLinkedDaimyou(CDaimyouHandle());
    CBushouHandle houseless = b.AddGeneral(80, "流", "浪", BUSHOU_INDEPENDENT);
    EXPECT_LT(g->GetDefectionChance(houseless), 100);
    // With a real pledge the match counts: towards a general of Takeda the chance is the full 100.
    g->SetLinkedDaimyou(b.takeda);
    EXPECT_EQ(100, g->GetDefectionChance(b.takedaRetainer));
}

TEST_F(Life, AnUprisingAgainstACastleEndsWhenTheCastleChangesHands)
{
    CBushouHandle leader = b.AddGeneral(70, "一揆", "頭", BUSHOU_IKKO, b.odaMain);
    CBushouHandle follower = b.AddGeneral(71, "一揆", "眾", BUSHOU_IKKO, b.odaMain);
    b.AddCorps(b.odaMain, {leader, follower}, 56, 66);
    // The uprising's target is the branch castle, while its generals belong to the main castle. So
    // it is the target's change of owner that ends it, not that of their own castle.
    leader->SetCastleTarget(b.odaBranch);
    b.odaBranch->ChangeOwner(b.takedaHead, b.takeda, 0x1, CShiroHandle());
    // Leader and follower must both go; a follower left alone would belong to a corps whose
    // uprising is over.
    EXPECT_FALSE(IsValidBushou(leader));
    EXPECT_FALSE(IsValidBushou(follower));
    EXPECT_TRUE(Shown(sink, 1061));
    EXPECT_TRUE(Shown(sink, 1062));
}

// A death with a named heir is a death: the wife is widowed, as when the
// house chooses the heir; a retirement in favour of the same general keeps
// her married. Either way the named general takes the house.
TEST(LifeByEvent, ADeathWithANamedHeirWidowsTheWifeWhereARetirementDoesNot)
{
    // Both ways run on a newly built world, since the head is dead after either. Wife, heir and
    // arguments are the same, so a difference can only come from the method called.
    for (bool death : {true, false}) {
        RecordingSink sink;
        ScopedSink scope{sink};
        WorldBuilder w;
        w.BuildStandard();
        CHimeHandle wife(3);
        wife->SetStatus(8);
        wife->SetDaimyou(w.oda);
        wife->SetHusbandId(static_cast<unsigned>(w.odaHead->GetId()));
        w.odaHead->SetWife(wife);
        CBushouHandle head = w.odaHead;
        CBushouHandle heir = w.odaRetainer;
        // RemoveFromPlay treats a named heir as a retirement, so a death with a chosen heir needs
        // its own entry point to be told apart.
        ASSERT_EQ(1, death ? head->RemoveFromPlayByDeath(w.oda, heir, 1) : head->RemoveFromPlay(w.oda, heir, 1));
        EXPECT_TRUE(w.oda->GetGeneral().IsEqual(heir)) << (death ? "death" : "retirement");
        EXPECT_TRUE(head->IsDead());
        // The expected value is turned round: she is still married to him exactly when it was not
        // a death.
        EXPECT_EQ(wife->GetHusband().IsEqual(head), !death) << (death ? "death" : "retirement");
        EXPECT_EQ(-1, ConsistencyWalkRepairs(w.World()));
    }
}
