// The third group's events: general 8's marriage, his house, his heir's
// marriage and the heir's execution, each on a world built for it.
#include "events/EventDispatch.h"
#include "events/EventGroup3.h"
#include "records/Hime.h"
#include "tests/events/EventTestWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Righteousness starts at 40 under a maximum base of 90. The gap matters to the execution test,
// where a refusal must raise it to the maximum; starting at the top would hide a missing raise.
CBushouHandle AddOfLine(WorldBuilder& b, int id, int line, int castle, int status = 3)
{
    CBushouHandle g = b.AddGeneral(id, "丁", ("將" + std::to_string(id)).c_str(), status, CShiroHandle(castle));
    g->SetBloodline(line);
    g->SetMaxRighteousnessBase(90);
    g->SetRighteousness(40);
    return g;
}

// The father may be an empty handle, as for general 8's wife in HeirWorld. The status is set after
// Create, so the caller's choice stands: 8 for a grown princess, 9 for a minor.
void MakePrincess(CHimeHandle h, CBushouHandle father, CDaimyouHandle house, int status)
{
    const uint8_t templ[6] = {7, 0, 90, 100, 10, 20};
    h->Create(templ, father, house);
    h->SetStatus(status);
}

// House A: general 0 seated at castle 226, holding 225. House B: general 124 seated at 240,
// holding 230, where general 8 stands. Houses P (line 37), Q (42) and R.
// In castle 230: general 300 of a follower line, general 301 of none. In
// castle 240: general 57 of the id set, 302 of a follower line, 303 of none.
struct FounderWorld : EventWorld {
    CDaimyouHandle a, bHouse, p, q, r;
    CBushouHandle founder;
    FounderWorld()
    {
        // The first castle of a list is the seat. House A is thus seated at 226 and merely holds
        // 225, the castle the trigger asks about, so a test can take 225 away without unseating
        // general 0.
        a = House(0, kGeneralOverlord, {226, kOverlordCastle}, 0);
        bHouse = House(1, kGeneralFounderLord, {240, kFounderCastle}, 0);
        p = House(2, 37, {30}, 0);
        // The head's line and the house's crest get the same number, 37 here and 42 for house Q,
        // so both sources agree. House R is given neither and serves as the plain house for
        // comparison.
        p->GetGeneral()->SetBloodline(37);
        p->SetCrest(37);
        q = House(3, 42, {50}, 0);
        q->GetGeneral()->SetBloodline(42);
        q->SetCrest(42);
        r = House(4, 60, {70}, 0);
        founder = AddOfLine(b, kGeneralFounder, 8, kFounderCastle, 2);
        AddOfLine(b, 300, 95, kFounderCastle);
        AddOfLine(b, 301, 3, kFounderCastle);
        AddOfLine(b, 57, 3, 240);
        AddOfLine(b, 302, 20, 240);
        AddOfLine(b, 303, 3, 240);
        bHouse->SetAlliance(a);
        // The alliance and the merit of 80 are there to be lost: the event must leave house B with
        // neither an alliance to the new house nor any merit.
        bHouse->SetMerit(80);
        // Gold and soldiers start below what the new seat must end with, 5000 and 3500, while the
        // rations are already enough and must stay as they are.
        CShiroHandle(kFounderCastle)->SetGold(4000);
        CShiroHandle(kFounderCastle)->SetRations(20000);
        CShiroHandle(kFounderCastle)->SetSoldiers(100);
        CGameStateHandle(0)->SetDate(1562, 1);
    }
    // Gives whatever house general 8 belongs to at the moment of the call: house B before the
    // event, the new one after it. Call it only once the event has run.
    CDaimyouHandle N() const { return founder->GetDaimyou(); }
};

}  // namespace

TEST(EventGroup3, TheGameRegistersTheGroupInItsPushOrder)
{
    const EventFactory* events = nullptr;
    ASSERT_EQ(GetGroup3Events(&events), 4);
    std::vector<std::string> log;
    TestIssuer root(log);
    // All four events are made before any is checked, and the checks are not fatal, so a wrong
    // type still lets the last loop delete every one.
    CProcess* e[4];
    for (int i = 0; i < 4; ++i)
        e[i] = events[i](&root);
    EXPECT_NE(dynamic_cast<CEventRetainerMarriage*>(e[0]), nullptr);
    EXPECT_NE(dynamic_cast<CEventIndependence*>(e[1]), nullptr);
    EXPECT_NE(dynamic_cast<CEventHeirMarriage*>(e[2]), nullptr);
    EXPECT_NE(dynamic_cast<CEventHeirExecution*>(e[3]), nullptr);
    for (CProcess* p : e)
        delete p;
}

// ---- general 8 marries princess 6

TEST(EventRetainerMarriage, General30GivesPrincess6ToGeneral8InAJanuaryFrom1557)
{
    struct MarriageWorld : EventWorld {
        CDaimyouHandle c;
        CHimeHandle bride{kPrincessFounderWife};
        MarriageWorld()
        {
            c = House(0, kGeneralBrideFather, {200}, 0);
            // The blocking castle starts in another house's hands. The row that adds it to house C
            // shows that the holder matters, not the castle's existence.
            House(1, 60, {kMarriageBlockCastle}, 0);
            AddOfLine(b, kGeneralFounder, 8, 200);
            MakePrincess(bride, CBushouHandle(kGeneralBrideFather), c, 8);
            CGameStateHandle(0)->SetDate(1557, 1);
        }
    };
    // January is wanted in any year from 1557 on: 1560 passes, while January 1556 fails by the
    // year and February 1557 by the month.
    const struct {
        const char* what;
        std::function<void(MarriageWorld&)> change;
        bool fires;
    } cases[] = {
        {"January 1557", [](MarriageWorld&) {}, true},
        {"January 1560", [](MarriageWorld&) { CGameStateHandle(0)->SetDate(1560, 1); }, true},
        {"1556", [](MarriageWorld&) { CGameStateHandle(0)->SetDate(1556, 1); }, false},
        {"February", [](MarriageWorld&) { CGameStateHandle(0)->SetDate(1557, 2); }, false},
        {"house C holds castle 145", [](MarriageWorld& w) { w.c->AddCastle(CShiroHandle(kMarriageBlockCastle)); }, false},
        {"princess 6 a minor", [](MarriageWorld& w) { w.bride->SetStatus(9); }, false},
        {"princess 6 married", [](MarriageWorld& w) { w.bride->SetHusband(CBushouHandle(kGeneralBrideFather)); }, false},
        {"general 8 a ronin", [](MarriageWorld&) { CBushouHandle(kGeneralFounder)->SetStatus(7); }, false},
        {"done", [](MarriageWorld&) { CGameStateHandle(0)->SetFlag(kFlagRetainerMarriage); }, false},
    };
    for (const auto& c : cases) {
        MarriageWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventRetainerMarriage>), c.fires) << c.what;
    }
    MarriageWorld w;
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventRetainerMarriage>));
    EXPECT_TRUE(CGameStateHandle(0)->TestFlag(kFlagRetainerMarriage));
    EXPECT_TRUE(w.bride->IsMarriedTo(CBushouHandle(kGeneralFounder)));
    EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
    // Two conditions now refuse it, the flag and the princess's marriage, and the table above
    // shows that each is enough alone.
    EXPECT_FALSE(RunEvent(&MakeEvent<CEventRetainerMarriage>)) << "once";
}

// ---- the independence

TEST(EventIndependence, TheTriggerWantsJanuary1562General8InCastle230OfHouseBAndAFreeHouse)
{
    // Each row breaks one condition of a world that fires. The March row uses 1563, a year late
    // enough, so that it can fail only by its month.
    const struct {
        const char* what;
        std::function<void(FounderWorld&)> change;
        bool fires;
    } cases[] = {
        {"all conditions", [](FounderWorld&) {}, true},
        {"1561", [](FounderWorld&) { CGameStateHandle(0)->SetDate(1561, 1); }, false},
        {"March", [](FounderWorld&) { CGameStateHandle(0)->SetDate(1563, 3); }, false},
        {"castle 225 not house A's",
         [](FounderWorld& w) {
             // Taken from house A before house R gets it, so the castle is never listed under
             // both. House A keeps its seat at 226.
             CShiroHandle castle(kOverlordCastle);
             w.a->RemoveCastle(castle);
             w.r->AddCastle(castle);
         },
         false},
        {"house B the player's", [](FounderWorld& w) { w.bHouse->SetPlayer(); }, false},
        {"castle 230 house B's seat",
         [](FounderWorld& w) {
             // A house's seat is where its head stands. Moving general 124 from 240 to 230
             // therefore makes 230 the seat without a change to the house record.
             CBushouHandle head(kGeneralFounderLord);
             CShiroHandle(240)->RemoveGeneral(head);
             CShiroHandle(kFounderCastle)->AddGeneral(head);
             head->SetCastle(CShiroHandle(kFounderCastle));
             (void)w;
         },
         false},
        {"general 8 in castle 240",
         [](FounderWorld& w) {
             // General 8 stays in house B and only his castle changes, so the row tests the place
             // and not the allegiance.
             CShiroHandle(kFounderCastle)->RemoveGeneral(w.founder);
             CShiroHandle(240)->AddGeneral(w.founder);
             w.founder->SetCastle(CShiroHandle(240));
         },
         false},
        {"all 64 houses in use",
         [](FounderWorld& w) {
             // The world already uses houses 0 to 4, so ids 5 to 63 add 59 and make 64. Their
             // heads get ids 605 to 663, clear of the generals placed above.
             for (int id = 5; id < 64; ++id)
                 w.b.AddClan(id, w.b.AddGeneral(600 + id, "戊", "主", BUSHOU_DAIMYOU));
         },
         false},
        {"done", [](FounderWorld&) { CGameStateHandle(0)->SetFlag(kFlagIndependence); }, false},
    };
    for (const auto& c : cases) {
        FounderWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventIndependence>), c.fires) << c.what;
    }
}

TEST(EventIndependence, TheNewHouseTakesItsFollowersStandingAndStoresAndHouseAMayRefuse)
{
    // A house A without a player accepts unasked, so the pair false and false does not occur. With
    // a player the answer decides, and both answers are tried.
    const struct {
        bool player, yes;
    } cases[] = {{false, true}, {true, true}, {true, false}};
    for (const auto& c : cases) {
        FounderWorld w;
        SinkScope s;
        if (c.player) {
            w.a->SetPlayer();
            // Queued before the event runs, because the question is asked and answered inside
            // RunEvent.
            s.sink.yesNoAnswers.push_back(c.yes);
        }
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventIndependence>));
        EXPECT_EQ(s.sink.questions.size(), c.player ? 1u : 0u);
        CDaimyouHandle n = w.N();
        ASSERT_TRUE(IsValidDaimyou(n));
        // Had general 8 never left, N() would return house B, which is valid too, so the check
        // before this one proves nothing alone.
        ASSERT_FALSE(n.IsEqual(w.bHouse));
        EXPECT_TRUE(w.founder->IsDaimyou());
        EXPECT_STREQ(w.founder->GetSurname(), kFounderSurname);
        EXPECT_TRUE(w.founder->GetCastle() == CShiroHandle(kFounderCastle));
        EXPECT_EQ(n->GetCrest(), 8);
        // The merit is not carried over: house B falls from 80 to 0, yet the new house gets 50.
        EXPECT_EQ(n->GetMerit(), 50);
        EXPECT_EQ(w.bHouse->GetMerit(), 0);
        EXPECT_TRUE(CGameStateHandle(0)->TestFlag(kFlagIndependence));
        // Standing.
        EXPECT_EQ(n->GetFriendship(w.bHouse), 0);
        EXPECT_EQ(w.bHouse->GetFriendship(n), 0);
        EXPECT_FALSE(n->IsAllied(w.bHouse));
        // The two houses count as married although their friendship is 0 and there is no alliance,
        // so a marriage must not be taken to imply either.
        EXPECT_TRUE(n->IsMarried(w.bHouse));
        EXPECT_FALSE(n->IsMarried(w.a));
        EXPECT_EQ(n->IsAllied(w.a) != 0, c.yes);
        // Friendship is kept for each direction, so both are read. Consent gives 100 and refusal
        // 25, still above the 0 towards house B.
        EXPECT_EQ(n->GetFriendship(w.a), c.yes ? 100 : 25);
        EXPECT_EQ(w.a->GetFriendship(n), c.yes ? 100 : 25);
        EXPECT_EQ(n->GetFriendship(w.p), 50);
        // House Q alone stands out with 70; house P ends at the same 50 as the plain house R.
        EXPECT_EQ(w.q->GetFriendship(n), 70);
        EXPECT_EQ(n->GetFriendship(w.r), 50);
        // Followers: the lines and the id set join house N in castle 230;
        // the others of castle 230 go to house B's seat.
        for (int id : {300, 302, 57}) {
            EXPECT_TRUE(CBushouHandle(id)->GetDaimyou().IsEqual(n)) << id;
            // Generals 302 and 57 started in castle 240, so for them this proves a move; general
            // 300 was already here.
            EXPECT_TRUE(CBushouHandle(id)->GetCastle() == CShiroHandle(kFounderCastle)) << id;
        }
        for (int id : {301, 303}) {
            EXPECT_TRUE(CBushouHandle(id)->GetDaimyou().IsEqual(w.bHouse)) << id;
            // The reverse case: general 301 has to leave castle 230, while 303 stays where he was.
            EXPECT_TRUE(CBushouHandle(id)->GetCastle() == CShiroHandle(240)) << id;
        }
        CShiroHandle seat(kFounderCastle);
        // Gold rises from 4000 to 5000 and soldiers from 100 to 3500. The rations keep their
        // 20000, so the event tops up stores and does not reset them.
        EXPECT_EQ(seat->GetGold(), 5000);
        EXPECT_EQ(seat->GetRations(), 20000);
        EXPECT_EQ(seat->GetSoldiers(), 3500);
        EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
        EXPECT_FALSE(RunEvent(&MakeEvent<CEventIndependence>)) << "once";
    }
}

TEST(EventIndependence, WhenHouseBIsAlsoHouseQItsLaterTreatmentWinsAndTheGoldAboveTheMinimumStays)
{
    FounderWorld w;
    // House B takes over the number 42 in both line and crest, and house Q's crest is changed so
    // that the event no longer picks it. House B now qualifies for both treatments, as the old
    // lord's house and as house Q.
    CBushouHandle(kGeneralFounderLord)->SetBloodline(42);
    w.bHouse->SetCrest(42);
    w.q->SetCrest(3);
    // Above the 5000 the seat is topped up to, so the sum must be left alone, neither lowered nor
    // added to.
    CShiroHandle(kFounderCastle)->SetGold(6000);
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventIndependence>));
    CDaimyouHandle n = w.N();
    // As the old lord's house it would end at 0 and married, as in the test above. The treatment
    // for number 42 comes later and replaces that with 70 and no marriage.
    EXPECT_EQ(n->GetFriendship(w.bHouse), 70);
    EXPECT_EQ(w.bHouse->GetFriendship(n), 70);
    EXPECT_FALSE(n->IsMarried(w.bHouse));
    EXPECT_EQ(n->GetFriendship(w.q), 50);
    EXPECT_EQ(CShiroHandle(kFounderCastle)->GetGold(), 6000);
    EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
}

// ---- the heir's marriage and execution

namespace {

// After the independence: house A (general 0, seat 225) and house B (general
// 8, seat 230, castle 231 held too) allied with full friendship; general 193
// of house B in castle 231 with generals 106 and 108 in 230; princess 6
// married to general 8, princess 2 of house A.
struct HeirWorld : EventWorld {
    CDaimyouHandle a, bHouse;
    CBushouHandle founder, heir;
    CHimeHandle wife{kPrincessFounderWife}, bride{kPrincessHeirWife};
    HeirWorld()
    {
        a = House(0, kGeneralOverlord, {kOverlordCastle, 226}, 0);
        bHouse = House(1, kGeneralFounder, {kFounderCastle, 231}, 0);
        House(2, kGeneralThirdHead, {80}, 0);
        founder = CBushouHandle(kGeneralFounder);
        // The heir stands in castle 231, apart from general 8 in 230, because the execution needs
        // them in different castles.
        heir = AddOfLine(b, kGeneralFounderHeir, 8, 231);
        AddOfLine(b, kGeneralFounderRetainerA, 5, kFounderCastle);
        AddOfLine(b, kGeneralFounderRetainerB, 5, kFounderCastle);
        // A retainer of house A outside the story, used by the tests as a husband when a princess
        // must be married to somebody else.
        AddOfLine(b, 400, 9, 226);
        a->SetAlliance(bHouse);
        // The alliance is set once for the pair, but friendship needs a call for each side, and
        // the marriage trigger wants the full 100 from both.
        a->SetFriendship(bHouse, 100);
        bHouse->SetFriendship(a, 100);
        MakePrincess(wife, CBushouHandle(), bHouse, 8);
        wife->SetHusband(founder);
        MakePrincess(bride, CBushouHandle(kGeneralOverlord), a, 8);
        // The independence event is not run here. The houses are built directly in the state
        // wanted and the flag alone tells the triggers that it has happened.
        CGameStateHandle(0)->SetFlag(kFlagIndependence);
        CGameStateHandle(0)->SetDate(1567, 5);
    }
    // The heir married to princess 2, September 1579.
    void Married()
    {
        bride->SetHusband(heir);
        // The rebuild follows SetHusband, so that it sees the new marriage.
        bHouse->RebuildMarriages();
        CGameStateHandle(0)->SetDate(1579, 9);
    }
};

}  // namespace

TEST(EventHeirMarriage, TheTriggerWantsTheIndependenceMayFrom1567AndFullFriendshipBothWays)
{
    // May 1567 passes, April 1567 fails by the month and May 1566 by the year. A friendship of 99
    // is tried from each side, so checking one direction is not enough. The heir may be a minor
    // without a house, but not a retainer of house A.
    const struct {
        const char* what;
        std::function<void(HeirWorld&)> change;
        bool fires;
    } cases[] = {
        {"all conditions", [](HeirWorld&) {}, true},
        {"no independence yet", [](HeirWorld&) { CGameStateHandle(0)->ClearFlag(kFlagIndependence); }, false},
        {"April", [](HeirWorld&) { CGameStateHandle(0)->SetDate(1567, 4); }, false},
        {"1566", [](HeirWorld&) { CGameStateHandle(0)->SetDate(1566, 5); }, false},
        {"friendship 99 from A", [](HeirWorld& w) { w.a->SetFriendship(w.bHouse, 99); }, false},
        {"friendship 99 from B", [](HeirWorld& w) { w.bHouse->SetFriendship(w.a, 99); }, false},
        {"not allied", [](HeirWorld& w) { w.a->BreakAlliance(w.bHouse); }, false},
        {"general 193 serving house A",
         [](HeirWorld& w) {
             // Moves the heir to castle 226 under general 0, so he is grown and serving, only in
             // the wrong house.
             w.heir->ChangeAffiliation(CAffiliation(CShiroHandle(226), CBushouHandle(kGeneralOverlord), w.a, CUnitHandle()), 0);
         },
         false},
        {"general 193 a minor of no house", [](HeirWorld& w) { w.heir->SetStatus(9); }, true},
        {"princess 2 married", [](HeirWorld& w) { w.bride->SetHusband(CBushouHandle(400)); }, false},
        {"done", [](HeirWorld&) { CGameStateHandle(0)->SetFlag(kFlagHeirMarriage); }, false},
    };
    for (const auto& c : cases) {
        HeirWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventHeirMarriage>), c.fires) << c.what;
    }
}

TEST(EventHeirMarriage, TheBrideMarriesTheHeirAndAMinorComesOfAgeInHouseBsSeat)
{
    for (bool minors : {false, true}) {
        HeirWorld w;
        if (minors) {
            w.bride->SetStatus(9);
            // A minor princess belongs to no house yet, so the event has to give her house A as
            // well as the grown status.
            w.bride->SetDaimyou(CDaimyouHandle());
            // He leaves the castle's list before becoming a minor, so castle 231 does not go on
            // listing someone who is not serving.
            CShiroHandle(231)->RemoveGeneral(w.heir);
            w.heir->SetStatus(9);
        }
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventHeirMarriage>)) << minors;
        EXPECT_TRUE(CGameStateHandle(0)->TestFlag(kFlagHeirMarriage));
        EXPECT_TRUE(w.bride->IsMarriedTo(w.heir)) << minors;
        // Holds in both passes: a grown bride keeps 8, and a minor is raised to it from 9.
        EXPECT_EQ(w.bride->GetStatus(), 8);
        EXPECT_TRUE(w.bride->GetDaimyou().IsEqual(w.a)) << minors;
        if (minors) {
            // Checked for the minor only, since a grown heir keeps his own rank and castle. Coming
            // of age gives status 5 and places him in house B's seat at 230, not in 231 where he
            // stood before.
            EXPECT_EQ(w.heir->GetStatus(), 5);
            EXPECT_TRUE(w.heir->GetCastle() == CShiroHandle(kFounderCastle));
            EXPECT_TRUE(w.heir->GetDaimyou().IsEqual(w.bHouse));
        }
        EXPECT_TRUE(w.bHouse->IsMarried(w.a)) << minors;
        EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1) << minors;
    }
}

TEST(EventHeirExecution, TheTriggerWantsSeptember1579TheHeirElsewhereBothWivesAndTheAlliance)
{
    const struct {
        const char* what;
        std::function<void(HeirWorld&)> change;
        bool fires;
    } cases[] = {
        {"all conditions", [](HeirWorld&) {}, true},
        {"August", [](HeirWorld&) { CGameStateHandle(0)->SetDate(1580, 8); }, false},
        {"a house of value 19",
         [](HeirWorld& w) {
             // The new house gets 19 as its head, line and crest alike. It takes no part in the
             // story, and its presence alone must stop the event.
             CDaimyouHandle d = w.House(5, 19, {90}, 0);
             d->GetGeneral()->SetBloodline(19);
             d->SetCrest(19);
         },
         false},
        {"the heir in general 8's castle",
         [](HeirWorld& w) {
             // Off the old list, onto the new one, then his own field, so list and general agree.
             // Sharing castle 230 with general 8 is the only thing changed.
             CShiroHandle(231)->RemoveGeneral(w.heir);
             CShiroHandle(kFounderCastle)->AddGeneral(w.heir);
             w.heir->SetCastle(CShiroHandle(kFounderCastle));
         },
         false},
        {"not allied", [](HeirWorld& w) { w.a->BreakAlliance(w.bHouse); }, false},
        {"general 20 no head", [](HeirWorld&) { CBushouHandle(kGeneralThirdHead)->SetStatus(7); }, false},
        {"princess 6 not general 8's", [](HeirWorld& w) { w.wife->SetHusband(CBushouHandle(400)); }, false},
        {"done", [](HeirWorld&) { CGameStateHandle(0)->SetFlag(kFlagHeirExecution); }, false},
    };
    for (const auto& c : cases) {
        HeirWorld w;
        // Married() also sets the date to September 1579, so it has to come before the row's
        // change, or it would undo the August row.
        w.Married();
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventHeirExecution>), c.fires) << c.what;
    }
}

TEST(EventHeirExecution, ObeyingKillsTheHeirAndTheWifeRefusingDivorcesAndEndsTheAlliance)
{
    const struct {
        bool player, yes;
    } cases[] = {{false, true}, {true, true}, {true, false}};
    for (const auto& c : cases) {
        HeirWorld w;
        w.Married();
        // A princess of house B married into house A is divorced too on refusal.
        CHimeHandle other(9);
        // This marriage runs the other way, from house B into house A, while princess 2 came from
        // A into B. Together they show that a refusal ends marriages in both directions.
        MakePrincess(other, w.founder, w.bHouse, 8);
        other->SetHusband(CBushouHandle(400));
        SinkScope s;
        if (c.player) {
            // Here the question goes to house B, which must give up its heir; in the independence
            // it went to house A.
            w.bHouse->SetPlayer();
            s.sink.yesNoAnswers.push_back(c.yes);
        }
        // Counted after the setup, so that only messages sent by the event itself can make a
        // difference.
        const size_t messagesBefore = s.sink.messages.size();
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventHeirExecution>));
        EXPECT_EQ(s.sink.questions.size(), c.player ? 1u : 0u);
        EXPECT_TRUE(CGameStateHandle(0)->TestFlag(kFlagHeirExecution));
        // The answer decides both deaths together: consent kills the heir and general 8's wife,
        // refusal spares both.
        EXPECT_EQ(w.heir->IsDead() != 0, c.yes);
        EXPECT_EQ(w.wife->IsDead() != 0, c.yes);
        EXPECT_EQ(w.a->IsAllied(w.bHouse) != 0, c.yes);
        // Obeyed, princess 2 is widowed; refused, divorced.
        EXPECT_FALSE(w.bride->IsMarried());
        // Princess 2 ends unmarried either way, so this check is what separates losing a husband
        // from being killed with him.
        EXPECT_EQ(w.bride->IsDead() != 0, false);
        EXPECT_EQ(other->IsMarried() != 0, c.yes);
        if (!c.yes) {
            EXPECT_EQ(s.sink.messages.size(), messagesBefore) << "divorced without a message";
            EXPECT_EQ(w.a->GetFriendship(w.bHouse), 0);
            EXPECT_EQ(w.bHouse->GetFriendship(w.a), 0);
            // Both generals began at 40, so reaching the maximum proves a raise. The casts give
            // the braced list a single element type, which the range loop needs.
            for (int id : {int(kGeneralFounderHeir), int(kGeneralFounderRetainerA)})
                EXPECT_EQ(CBushouHandle(id)->GetRighteousness(), CBushouHandle(id)->GetMaxRighteousness()) << id;
        } else {
            // Obeying leaves the friendship at the 100 it started with; only a refusal brings it
            // down to 0.
            EXPECT_EQ(w.a->GetFriendship(w.bHouse), 100);
        }
        EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
        EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
    }
}
