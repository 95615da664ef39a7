// The fourth group's events in general 26's house: the counsel, post 2 and
// the alliance after general 19's death.
#include "events/EventDispatch.h"
#include "events/EventGroup4.h"
#include "records/Yakushoku.h"
#include "tests/events/EventTestWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// General 26 heads house D at castle 100 with generals 27, 15, 239 and 632;
// general 20 heads house E at castle 200; general 19 heads house F at 300.
struct HouseDWorld : EventWorld {
    // House ids are 0, 1 and 2, in the order of the House() calls below.
    CDaimyouHandle d, e, f;
    HouseDWorld()
    {
        // The last argument asks for one retainer, numbered after the head: general 27. The other
        // three are added by hand because their numbers do not follow 26.
        d = House(0, kGeneralCounselHead, {100}, 1);
        for (int id : {int(kGeneralPostCounsellor), int(kGeneralCounselRetainer), 632}) {
            CBushouHandle g = b.AddGeneral(id, "辛", ("臣" + std::to_string(id)).c_str(), 2, CShiroHandle(100));
            // A base of 90 with a value of 50 leaves room for the +10 the events give, so a gain
            // shows in full and is not cut at the maximum.
            g->SetMaxRighteousnessBase(90);
            g->SetRighteousness(50);
        }
        e = House(1, kGeneralNeighbourHead, {200}, 0);
        f = House(2, kGeneralDeadNeighbour, {300}, 0);
        // A second general in castle 300 means house F still has a man in it once KillGeneral19
        // has removed its head.
        b.AddGeneral(400, "壬", "嗣", 2, CShiroHandle(300));
        // The post is created without a holder, since the inheritance event fires only while post
        // 2 is vacant.
        b.AddPost(kPostInherited, "管領", 20);
        // March 1561 is the inheritance event's own month, so its tests need no date of their own.
        // The counsel tests move the date to August.
        CGameStateHandle(0)->SetDate(1561, 3);
    }
    static void Date(int year, int month) { CGameStateHandle(0)->SetDate(year, month); }
    // The two empty handles name neither a house nor an heir. The alliance event is built on this
    // death, so a test must call it before asking whether that event fires.
    void KillGeneral19() { CBushouHandle(kGeneralDeadNeighbour)->RemoveFromPlayByDeath(CDaimyouHandle(), CBushouHandle(), 1); }
};

}  // namespace

TEST(EventGroup4, TheGameRegistersTheGroupInItsPushOrder)
{
    const EventFactory* events = nullptr;
    // The count is asserted, not just expected, because the loop below indexes exactly three
    // factories.
    ASSERT_EQ(GetGroup4Events(&events), 3);
    std::vector<std::string> log;
    TestIssuer root(log);
    CProcess* e[3];
    for (int i = 0; i < 3; ++i)
        e[i] = events[i](&root);
    // Each factory returns a plain CProcess, so only a cast to the concrete class shows which
    // event stands at which place.
    EXPECT_NE(dynamic_cast<CEventRetainerCounsel*>(e[0]), nullptr);
    EXPECT_NE(dynamic_cast<CEventPostInheritance*>(e[1]), nullptr);
    EXPECT_NE(dynamic_cast<CEventAllianceAfterDeath*>(e[2]), nullptr);
    // The events were never pushed to the root, so the test still owns them and deletes them
    // itself.
    for (CProcess* p : e)
        delete p;
}

TEST(EventRetainerCounsel, InAnAugustFrom1556EveryGeneralOfTheHouseGainsRighteousness)
{
    const struct {
        const char* what;
        std::function<void(HouseDWorld&)> change;
        bool fires;
    } cases[] = {
        {"August 1556", [](HouseDWorld&) { HouseDWorld::Date(1556, 8); }, true},
        {"August 1570", [](HouseDWorld&) { HouseDWorld::Date(1570, 8); }, true},
        {"July", [](HouseDWorld&) { HouseDWorld::Date(1556, 7); }, false},
        {"1555", [](HouseDWorld&) { HouseDWorld::Date(1555, 8); }, false},
        {"general 239 a ronin",
         [](HouseDWorld&) {
             HouseDWorld::Date(1556, 8);
             // Status 7 makes him a ronin while he still exists, so the row tests his service and
             // not his presence.
             CBushouHandle(kGeneralCounselRetainer)->SetStatus(7);
         },
         false},
    };
    for (const auto& c : cases) {
        // Each row gets a new world, built before the change runs, because the changes reach the
        // records by bare number through handles.
        HouseDWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventRetainerCounsel>), c.fires) << c.what;
    }
    HouseDWorld w;
    HouseDWorld::Date(1556, 8);
    // The head's value is set by House() and not in this fixture, so the test compares with a
    // reading taken before the event.
    const int head = CBushouHandle(kGeneralCounselHead)->GetRighteousness();
    const int retainer = CBushouHandle(kGeneralCounselRetainer)->GetRighteousness();
    const int neighbour = CBushouHandle(kGeneralNeighbourHead)->GetRighteousness();
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventRetainerCounsel>));
    EXPECT_EQ(CBushouHandle(kGeneralCounselHead)->GetRighteousness(), head + 10);
    EXPECT_EQ(CBushouHandle(kGeneralCounselRetainer)->GetRighteousness(), retainer + 10);
    EXPECT_EQ(CBushouHandle(kGeneralNeighbourHead)->GetRighteousness(), neighbour);
    EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
    // The date is still August 1556 and the house is unchanged, so what stops the second run is
    // that the event has already happened.
    EXPECT_FALSE(RunEvent(&MakeEvent<CEventRetainerCounsel>)) << "once";
}

TEST(EventPostInheritance, ThePostGoesToTheHouseWithTheNamesTheCrestAndTheRighteousness)
{
    const struct {
        const char* what;
        std::function<void(HouseDWorld&)> change;
        bool fires;
    } cases[] = {
        {"March 1561, post 2 vacant", [](HouseDWorld&) {}, true},
        {"post 2 held", [](HouseDWorld& w) { CYakushokuHandle(kPostInherited)->SetDaimyou(w.e); }, false},
        {"April", [](HouseDWorld&) { HouseDWorld::Date(1561, 4); }, false},
        {"general 15 a ronin", [](HouseDWorld&) { CBushouHandle(kGeneralPostCounsellor)->SetStatus(7); }, false},
        {"general 15 serves general 20",
         [](HouseDWorld& w) {
             CBushouHandle g(kGeneralPostCounsellor);
             // Castle, lord and house change together here, so general 15 becomes a regular
             // retainer of house E and is not left half moved.
             g->ChangeAffiliation(CAffiliation(CShiroHandle(200), CBushouHandle(kGeneralNeighbourHead), w.e, CUnitHandle()), 0);
         },
         false},
    };
    for (const auto& c : cases) {
        HouseDWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventPostInheritance>), c.fires) << c.what;
    }
    HouseDWorld w;
    const int head = CBushouHandle(kGeneralCounselHead)->GetRighteousness();
    const int other = CBushouHandle(kGeneralCounselRetainer)->GetRighteousness();
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventPostInheritance>));
    EXPECT_TRUE(CYakushokuHandle(kPostInherited)->GetDaimyou().IsEqual(w.d));
    CBushouHandle counsellor(kGeneralPostCounsellor);
    // The event treats three men differently: general 15 is filled to his maximum, the head keeps
    // his value and the other retainer gains 10.
    EXPECT_EQ(counsellor->GetRighteousness(), counsellor->GetMaxRighteousness());
    EXPECT_EQ(CBushouHandle(kGeneralCounselHead)->GetRighteousness(), head);
    EXPECT_EQ(CBushouHandle(kGeneralCounselRetainer)->GetRighteousness(), other + 10);
    // The expected names come from the event's own table, so this proves that each row reaches its
    // general, not that the spelling is right.
    for (const CEventName& n : kPostInheritanceNames) {
        EXPECT_STREQ(CBushouHandle(n.generalId)->GetGivenName(), n.givenName) << n.generalId;
        EXPECT_STREQ(CBushouHandle(n.generalId)->GetSurname(), n.surname) << n.generalId;
    }
    EXPECT_EQ(w.d->GetCrest(), 17);
    // The walk answers -1 when it had nothing to repair. Otherwise it answers an offset, which
    // DescribeWorldOffset turns into a readable failure.
    const long repaired = ConsistencyWalkRepairs(w.b.World());
    EXPECT_EQ(repaired, -1) << DescribeWorldOffset(repaired);
    EXPECT_FALSE(RunEvent(&MakeEvent<CEventPostInheritance>)) << "once";
}

TEST(EventPostInheritance, AGeneralWhoIsNotThereTakesNoName)
{
    HouseDWorld w;
    // He leaves the castle's list before his record is cleared, so the castle does not keep
    // pointing at an emptied general.
    CShiroHandle(100)->RemoveGeneral(CBushouHandle(632));
    CBushouHandle(632)->Clear();
    ASSERT_FALSE(IsValidBushou(CBushouHandle(632)));
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventPostInheritance>));
    EXPECT_FALSE(IsValidBushou(CBushouHandle(632)));
    // General 27 still gets his surname, so a missing man skips his own row and does not stop the
    // rest of the table.
    EXPECT_STREQ(CBushouHandle(27)->GetSurname(), kPostInheritanceNames[2].surname);
}

TEST(EventAllianceAfterDeath, General19sDeathAlliesTheHousesWithNoFriendshipAndTheSpeakerIsARetainer)
{
    const struct {
        const char* what;
        std::function<void(HouseDWorld&)> change;
        bool fires;
    } cases[] = {
        {"general 19 alive", [](HouseDWorld&) {}, false},
        {"general 19 dead, any month", [](HouseDWorld& w) { w.KillGeneral19(); HouseDWorld::Date(1590, 11); }, true},
        {"general 20 no head",
         [](HouseDWorld& w) {
             w.KillGeneral19();
             CBushouHandle(kGeneralNeighbourHead)->SetStatus(7);
         },
         false},
        {"done",
         [](HouseDWorld& w) {
             w.KillGeneral19();
             CGameStateHandle(0)->SetFlag(kFlagAllianceAfterDeath);
         },
         false},
    };
    for (const auto& c : cases) {
        HouseDWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventAllianceAfterDeath>), c.fires) << c.what;
    }
    {
        // A house of one general never fires it.
        EventWorld w;
        // With no retainers asked for, general 26 is alone in his house and nobody is left to be
        // the speaker.
        w.House(0, kGeneralCounselHead, {100}, 0);
        w.House(1, kGeneralNeighbourHead, {200}, 0);
        w.House(2, kGeneralDeadNeighbour, {300}, 0);
        w.b.AddGeneral(400, "壬", "嗣", 2, CShiroHandle(300));
        CBushouHandle(kGeneralDeadNeighbour)->RemoveFromPlayByDeath(CDaimyouHandle(), CBushouHandle(), 1);
        EXPECT_FALSE(EventFires(&MakeEvent<CEventAllianceAfterDeath>));
    }
    HouseDWorld w;
    w.KillGeneral19();
    w.d->SetFriendship(w.e, 80);
    // The draw is random, so one try proves little. If the head were one of five equal candidates,
    // 20 draws would miss him only about once in 87 runs.
    for (int i = 0; i < 20; ++i) {
        const CBushouHandle r = CEventAllianceAfterDeath::DrawHouseRetainer(w.d, CBushouHandle(kGeneralCounselHead));
        EXPECT_TRUE(IsValidBushou(r));
        EXPECT_FALSE(r.IsEqual(CBushouHandle(kGeneralCounselHead)));
        EXPECT_TRUE(r->GetDaimyou().IsEqual(w.d));
    }
    // A known seed is set just before the event, so the comparison afterwards covers the event's
    // draws and not the 20 above.
    SetRandomSeed(77);
    const uint32_t seedBefore = GetRandomSeed();
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventAllianceAfterDeath>));
    EXPECT_EQ(GetRandomSeed(), seedBefore) << "the speaker is a cosmetic draw";
    EXPECT_TRUE(w.d->IsAllied(w.e));
    EXPECT_TRUE(w.e->IsAllied(w.d));
    // The alliance does not raise friendship: the 80 set on one side above has to be 0 afterwards,
    // in both directions.
    EXPECT_EQ(w.d->GetFriendship(w.e), 0);
    EXPECT_EQ(w.e->GetFriendship(w.d), 0);
    EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
    EXPECT_FALSE(RunEvent(&MakeEvent<CEventAllianceAfterDeath>)) << "once";
}
