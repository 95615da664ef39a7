// The seventh group's events in general 19's house: the tonsure, the broken
// alliance and the surname grant.
#include "events/EventDispatch.h"
#include "events/EventGroup7.h"
#include "records/Hime.h"
#include "tests/events/EventTestWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// General 19 heads house A at castle 100 with generals 20, 21, 233 and 346;
// general 124 heads house B at castle 200, allied and tied by marriage: the
// dead general 30's daughter, princess 5, is general 346's second wife.
struct MonkWorld : EventWorld {
    CDaimyouHandle a, bHouse;
    MonkWorld()
    {
        a = House(0, kGeneralMonkLord, {100}, 0);
        bHouse = House(1, kGeneralBreakAllyHead, {200}, 0);
        // The casts give the braced list one element type, which the loop needs to deduce it even
        // if the constants come from different enums.
        for (int id : {int(kGeneralBreakRetainer), int(kGeneralMonkRetainer), int(kGeneralFallenB), int(kGeneralFallenA)}) {
            CBushouHandle g = b.AddGeneral(id, "己", ("臣" + std::to_string(id)).c_str(), 2, CShiroHandle(100));
            g->SetMaxRighteousnessBase(90);
            g->SetRighteousness(30);
        }
        CBushouHandle father = b.AddGeneral(kGeneralWifeFather, "庚", "父", 2, CShiroHandle(200));
        // He heads no house, so the house and successor handles are empty. He has to be dead, not
        // merely retired: a case below gives him status 13 and the alliance break no longer fires.
        father->RemoveFromPlayByDeath(CDaimyouHandle(), CBushouHandle(), 1);
        const uint8_t templ[6] = {7, 0, 90, 100, 10, 20};
        CHimeHandle first(4), second(5);
        first->Create(templ, CBushouHandle(kGeneralBreakAllyHead), bHouse);
        first->SetStatus(8);
        // Princess 4 is married first, which makes princess 5 the second wife. A trigger that
        // looked only at the first wife would find general 124's daughter and miss general 30's.
        first->SetHusband(CBushouHandle(kGeneralFallenA));
        second->Create(templ, father, bHouse);
        second->SetStatus(8);
        second->SetHusband(CBushouHandle(kGeneralFallenA));
        a->SetAlliance(bHouse);
        // Called once both wives have their husband, so that the tie between the houses reflects
        // these marriages. Without the tie the alliance break doesn't fire, as one of its cases
        // shows.
        a->RebuildMarriages();
        CGameStateHandle(0)->SetDate(1564, 7);
    }
};

}  // namespace

TEST(EventGroup7, TheGameRegistersTheGroupInItsPushOrder)
{
    const EventFactory* events = nullptr;
    // Guards the loop below, which reads exactly three entries and fills an array of three.
    ASSERT_EQ(GetGroup7Events(&events), 3);
    std::vector<std::string> log;
    TestIssuer root(log);
    CProcess* e[3];
    for (int i = 0; i < 3; ++i)
        e[i] = events[i](&root);
    EXPECT_NE(dynamic_cast<CEventLordBecomesMonk*>(e[0]), nullptr);
    EXPECT_NE(dynamic_cast<CEventAllianceBreak*>(e[1]), nullptr);
    EXPECT_NE(dynamic_cast<CEventSurnameGrant*>(e[2]), nullptr);
    for (CProcess* p : e)
        delete p;
}

TEST(EventLordBecomesMonk, OnlyMay1559AndTheHousesOfMonksDrawCloser)
{
    // May 1560 must not fire: unlike events that stay open from a given year on, this one has a
    // single month.
    const struct {
        const char* what;
        int year, month;
        std::function<void(MonkWorld&)> change;
        bool fires;
    } cases[] = {
        {"May 1559", 1559, 5, [](MonkWorld&) {}, true},
        {"May 1560", 1560, 5, [](MonkWorld&) {}, false},
        {"June 1559", 1559, 6, [](MonkWorld&) {}, false},
        {"general 21 a ronin", 1559, 5, [](MonkWorld&) { CBushouHandle(kGeneralMonkRetainer)->SetStatus(7); }, false},
        {"done", 1559, 5, [](MonkWorld&) { CGameStateHandle(0)->SetFlag(kFlagLordBecomesMonk); }, false},
    };
    for (const auto& c : cases) {
        MonkWorld w;
        // The date is set before the change and replaces the July 1564 of the base world, in which
        // this event would not fire.
        CGameStateHandle(0)->SetDate(c.year, c.month);
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventLordBecomesMonk>), c.fires) << c.what;
    }
    MonkWorld w;
    CGameStateHandle(0)->SetDate(1559, 5);
    // House B's head keeps a monk's treasure, house C's head has the skill,
    // house D's neither.
    w.b.AddTreasure(10, "念珠", 20, 3, CBushouHandle(kGeneralBreakAllyHead));
    ASSERT_TRUE(CBushouHandle(kGeneralBreakAllyHead)->HasMonk()) << "kind 20 is a monk's treasure";
    CDaimyouHandle c = w.House(2, 300, {60}, 0);
    c->GetGeneral()->SetSpecialSkillMonk();
    CDaimyouHandle d = w.House(3, 310, {70}, 0);
    // 95 is chosen to meet the ceiling: 10 more would make 105, and 100 is expected. House C at 40
    // has room and goes to the full 50.
    w.bHouse->SetFriendship(w.a, 95);
    c->SetFriendship(w.a, 40);
    // Read beforehand because general 19 becomes a monk himself in this event, and his house must
    // not be drawn closer to itself.
    const int selfFriendship = w.a->GetFriendship(w.a);
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventLordBecomesMonk>));
    CBushouHandle lord(kGeneralMonkLord);
    EXPECT_STREQ(lord->GetGivenName(), kMonkGivenName);
    EXPECT_TRUE(lord->GetSpecialSkillMonk());
    EXPECT_EQ(w.bHouse->GetFriendship(w.a), 100);
    EXPECT_EQ(c->GetFriendship(w.a), 50);
    // House D is left at the friendship it started with, so this 50 is an untouched value, while
    // house C's is 40 + 10.
    EXPECT_EQ(d->GetFriendship(w.a), 50);
    EXPECT_EQ(w.a->GetFriendship(w.a), selfFriendship);
    EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
    EXPECT_FALSE(RunEvent(&MakeEvent<CEventLordBecomesMonk>)) << "once";
}

TEST(EventAllianceBreak, TheTriggerWantsJulyTheAllianceTheTieAndADaughterOfGeneral30AmongTheWives)
{
    // The alliance and the marriage tie are broken in separate cases, since clearing the tie
    // leaves the alliance standing and the trigger needs both. The daughter case keeps princess 5
    // as a wife and changes only her father.
    const struct {
        const char* what;
        std::function<void(MonkWorld&)> change;
        bool fires;
    } cases[] = {
        {"all conditions (the daughter the second wife)", [](MonkWorld&) {}, true},
        {"June", [](MonkWorld&) { CGameStateHandle(0)->SetDate(1565, 6); }, false},
        {"1563", [](MonkWorld&) { CGameStateHandle(0)->SetDate(1563, 7); }, false},
        {"allied but not tied", [](MonkWorld& w) { w.a->ClearMarriage(w.bHouse); }, false},
        {"not allied", [](MonkWorld& w) { w.a->BreakAlliance(w.bHouse); }, false},
        {"general 30 alive", [](MonkWorld&) { CBushouHandle(kGeneralWifeFather)->SetStatus(13); }, false},
        {"no daughter of general 30", [](MonkWorld&) { CHimeHandle(5)->SetFather(CBushouHandle(kGeneralBreakAllyHead)); },
         false},
        {"general 233 a ronin", [](MonkWorld&) { CBushouHandle(kGeneralFallenB)->SetStatus(7); }, false},
        {"done", [](MonkWorld&) { CGameStateHandle(0)->SetFlag(kFlagAllianceBreak); }, false},
    };
    for (const auto& c : cases) {
        MonkWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventAllianceBreak>), c.fires) << c.what;
    }
}

TEST(EventAllianceBreak, TheTwoFallAndTheTieStaysOnlyWhileAnotherMarriageMakesIt)
{
    for (bool otherMarriage : {false, true}) {
        MonkWorld w;
        if (otherMarriage) {
            const uint8_t templ[6] = {7, 0, 90, 100, 10, 20};
            CHimeHandle h(6);
            // Princess 6 is house A's own daughter, married to house B's head. Her marriage ties
            // the houses without general 346, so his death doesn't end it.
            h->Create(templ, CBushouHandle(kGeneralMonkLord), w.a);
            h->SetStatus(8);
            h->SetHusband(CBushouHandle(kGeneralBreakAllyHead));
        }
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventAllianceBreak>));
        EXPECT_TRUE(CBushouHandle(kGeneralFallenA)->IsDead());
        EXPECT_TRUE(CBushouHandle(kGeneralFallenB)->IsDead());
        EXPECT_FALSE(w.a->IsAllied(w.bHouse));
        EXPECT_FALSE(w.bHouse->IsAllied(w.a));
        // The alliance goes in both rounds, but the tie must follow the marriages that are left.
        // With general 346 dead, princesses 4 and 5 no longer make one, and only princess 6 can.
        EXPECT_EQ(w.a->IsMarried(w.bHouse) != 0, otherMarriage);
        EXPECT_EQ(w.bHouse->IsMarried(w.a) != 0, otherMarriage);
        const long repaired = ConsistencyWalkRepairs(w.b.World());
        EXPECT_EQ(repaired, -1) << DescribeWorldOffset(repaired);
    }
}

TEST(EventSurnameGrant, TheGrantFollowsTheBreakInAJanuaryWithGeneral21UnderGeneral19)
{
    const struct {
        const char* what;
        std::function<void(MonkWorld&)> change;
        bool fires;
    } cases[] = {
        {"January 1565", [](MonkWorld&) {}, true},
        {"no break", [](MonkWorld&) { CGameStateHandle(0)->ClearFlag(kFlagAllianceBreak); }, false},
        {"February", [](MonkWorld&) { CGameStateHandle(0)->SetDate(1565, 2); }, false},
        {"general 21 serves another lord",
         [](MonkWorld& w) {
             CBushouHandle g(kGeneralMonkRetainer);
             // Both castle lists are changed before the affiliation, so general 21 is listed in
             // castle 200 when his lord and house become those of general 124.
             CShiroHandle(100)->RemoveGeneral(g);
             CShiroHandle(200)->AddGeneral(g);
             g->ChangeAffiliation(CAffiliation(CShiroHandle(200), CBushouHandle(kGeneralBreakAllyHead), w.bHouse, CUnitHandle()), 0);
         },
         false},
        {"done", [](MonkWorld&) { CGameStateHandle(0)->SetFlag(kFlagSurnameGrant); }, false},
    };
    for (const auto& c : cases) {
        MonkWorld w;
        // The grant needs the flag that the break sets, so the break is run for real. It needs
        // July, so the date moves to January only afterwards, and the case's change comes last, as
        // it may clear that flag or move the date again.
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventAllianceBreak>));
        CGameStateHandle(0)->SetDate(1565, 1);
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventSurnameGrant>), c.fires) << c.what;
    }
    MonkWorld w;
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventAllianceBreak>));
    CGameStateHandle(0)->SetDate(1565, 1);
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventSurnameGrant>));
    CBushouHandle g(kGeneralMonkRetainer);
    EXPECT_STREQ(g->GetSurname(), kGrantedSurname);
    EXPECT_EQ(g->GetRighteousness(), g->GetMaxRighteousness());
    EXPECT_TRUE(CGameStateHandle(0)->TestFlag(kFlagSurnameGrant));
    // It is still January 1565 and general 21 still serves general 19, so the event's own flag is
    // what keeps it from running twice.
    EXPECT_FALSE(RunEvent(&MakeEvent<CEventSurnameGrant>)) << "once";
}
