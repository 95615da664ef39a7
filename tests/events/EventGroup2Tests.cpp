// The second group's events on worlds built for them: the triggers true and
// false, each effect applied once and nothing else changed, and the push order.
#include "events/EventDispatch.h"
#include "events/EventGroup2.h"
#include "map/MapCell.h"
#include "records/Kani.h"
#include "tests/events/EventTestWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// General 0 heads house 0 seated at castle 100, holding 135 as well; generals
// 1-5 serve him in his seat, general 5 a 步兵頭 of the first year; general 6
// is a ronin of castle 100. House 1 (general 40) lies elsewhere.
struct RiserWorld : EventWorld {
    // Every test builds its own RiserWorld, and the handles here name records by id alone, so keep
    // them inside the life of the world they belong to.
    CDaimyouHandle house;
    CBushouHandle lord, riser, ronin;
    RiserWorld()
    {
        house = House(0, 0, {100, kGrandCastle}, 6);
        House(1, 40, {200}, 1);
        lord = CBushouHandle(kGeneralRiserLord);
        riser = CBushouHandle(kGeneralRiser);
        // Status 5, service since 1560 and the date January 1560 together meet the winter deed's
        // conditions. A table row therefore needs to break only one of them, and tests of the
        // other events overwrite what they need.
        riser->SetStatus(5);
        riser->SetServiceYear(1560);
        ronin = CBushouHandle(kGeneralRonin);
        ronin->BecomeRonin(lord, house);
        CGameStateHandle(0)->SetDate(1560, 1);
    }
    void Date(int year, int month) { CGameStateHandle(0)->SetDate(year, month); }
    static bool Flag(int n) { return CGameStateHandle(0)->TestFlag(n) != 0; }
    // Changes where a general stands and leaves his house and lord alone. The removal must come
    // first: GetCastle() still names the old castle then, and after SetCastle it would name the
    // new one. Both castles' lists and the general's own field have to agree afterwards.
    static void Move(CBushouHandle g, int castle)
    {
        g->GetCastle()->RemoveGeneral(g);
        CShiroHandle(castle)->AddGeneral(g);
        g->SetCastle(CShiroHandle(castle));
    }
    // General 5 heads a house of his own seated at castle 135.
    void RiserHeadsHouseAt135()
    {
        // He is moved to castle 135, until now held by house 0, before founding, so that he stands
        // in the castle that becomes his seat.
        Move(riser, kGrandCastle);
        CDaimyouHandle own = riser->FoundHouse(house, CShiroHandle(kGrandCastle), 0);
        // ASSERT macros need a function returning void, so the helper hands back no house and
        // callers read it with riser->GetDaimyou(). A failure here leaves only the helper, and the
        // calling test runs on.
        ASSERT_TRUE(IsValidDaimyou(own));
        ASSERT_TRUE(riser->IsDaimyou());
    }
};

}  // namespace

TEST(EventGroup2, TheGameRegistersTheGroupInItsPushOrder)
{
    const EventFactory* events = nullptr;
    // A fatal check, because the loop below reads five entries from the array.
    ASSERT_EQ(GetGroup2Events(&events), 5);
    std::vector<std::string> log;
    TestIssuer root(log);
    const char* const kinds[] = {"winter", "summer", "surname", "ronin", "castle"};
    for (int i = 0; i < 5; ++i) {
        CProcess* e = events[i](&root);
        // A position passes only with its own class. With the first two swapped, index 0 would
        // hold a summer deed, the winter cast would give null, and both indexes would fail.
        const bool ok = (i == 0 && dynamic_cast<CEventRetainerWinterDeed*>(e))
                        || (i == 1 && dynamic_cast<CEventRetainerSummerDeed*>(e))
                        || (i == 2 && dynamic_cast<CEventNewSurname*>(e))
                        || (i == 3 && dynamic_cast<CEventRoninJoins*>(e))
                        || (i == 4 && dynamic_cast<CEventGrandCastle*>(e));
        EXPECT_TRUE(ok) << kinds[i];
        delete e;
    }
}

TEST(EventRiserDeeds, TheDeedsWantGeneral5AtGeneral0sSideInTheirSeasonAndRank)
{
    // The winter deed passes in December, January and February and fails in March. Service counts
    // by calendar year from 1560: 1562 is a difference of 2 and still passes, 1563 is 3 and fails.
    // No row expects both deeds, since one wants status 5 and the other status 4.
    const struct {
        const char* what;
        std::function<void(RiserWorld&)> change;
        bool winter, summer;
    } cases[] = {
        {"January, 步兵頭", [](RiserWorld&) {}, true, false},
        {"December", [](RiserWorld& w) { w.Date(1560, 12); }, true, false},
        {"February", [](RiserWorld& w) { w.Date(1561, 2); }, true, false},
        {"March", [](RiserWorld& w) { w.Date(1561, 3); }, false, false},
        {"three years of service", [](RiserWorld& w) { w.Date(1562, 1); }, true, false},
        {"four years of service", [](RiserWorld& w) { w.Date(1563, 1); }, false, false},
        {"in the lord's other castle", [](RiserWorld&) { RiserWorld::Move(CBushouHandle(5), kGrandCastle); }, false,
         false},
        {"winter deed done", [](RiserWorld&) { CGameStateHandle(0)->SetFlag(kFlagWinterDeed); }, false, false},
        {"侍大將 in July", [](RiserWorld& w) { w.riser->SetStatus(4); w.Date(1561, 7); }, false, true},
        {"侍大將 in June", [](RiserWorld& w) { w.riser->SetStatus(4); w.Date(1561, 6); }, false, true},
        {"侍大將 in September", [](RiserWorld& w) { w.riser->SetStatus(4); w.Date(1561, 9); }, false, false},
        {"侍大將 in another castle",
         [](RiserWorld& w) {
             // Rank and month are made right for the summer deed first, so that the castle is the
             // one condition left to stop it.
             w.riser->SetStatus(4);
             w.Date(1561, 7);
             RiserWorld::Move(w.riser, kGrandCastle);
         },
         false, false},
        {"summer deed done",
         [](RiserWorld& w) {
             w.riser->SetStatus(4);
             w.Date(1561, 7);
             CGameStateHandle(0)->SetFlag(kFlagSummerDeed);
         },
         false, false},
    };
    for (const auto& c : cases) {
        // The world has to exist before the row's change runs, because several changes reach it
        // through handles built from an id. A fresh one per row keeps flags and dates from leaking
        // into the next.
        RiserWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventRetainerWinterDeed>), c.winter) << c.what;
        EXPECT_EQ(EventFires(&MakeEvent<CEventRetainerSummerDeed>), c.summer) << c.what;
    }
}

TEST(EventRiserDeeds, EachDeedGivesItsMeritAndTheSummerOneTheSeatsDefenceUpToItsMaximum)
{
    {
        RiserWorld w;
        SinkScope s;
        const int merit = w.riser->GetMerit();
        // The snapshot is compared only after the refused second run, so it also shows that a
        // refused event changes nothing. Merit and the flag are put back by hand first, being the
        // two expected differences.
        const std::vector<uint8_t> before = w.Snapshot();
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventRetainerWinterDeed>));
        EXPECT_TRUE(RiserWorld::Flag(kFlagWinterDeed));
        EXPECT_EQ(w.riser->GetMerit(), merit + 5);
        EXPECT_FALSE(RunEvent(&MakeEvent<CEventRetainerWinterDeed>)) << "once";
        // Nothing else changed: undone, the world is as it was.
        w.riser->SetMerit(merit);
        CGameStateHandle(0)->ClearFlag(kFlagWinterDeed);
        EXPECT_EQ(w.Snapshot(), before);
    }
    // The room is how far the defence lies below its maximum of 120. With 25 it goes from 95 to
    // 105, the full gain of 10; with 4 it goes from 116 to 120 and stops there instead of reaching
    // 126.
    for (int room : {25, 4}) {
        RiserWorld w;
        w.riser->SetStatus(4);
        w.Date(1561, 8);
        CShiroHandle seat(100);
        seat->SetMaxDefense(120);
        seat->SetDefense(120 - room);
        const int merit = w.riser->GetMerit();
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventRetainerSummerDeed>));
        EXPECT_EQ(w.riser->GetMerit(), merit + 10);
        EXPECT_EQ(seat->GetDefense(), room >= 10 ? 120 - room + 10 : 120) << room;
        EXPECT_TRUE(RiserWorld::Flag(kFlagSummerDeed));
        EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
        EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
    }
}

TEST(EventRoninJoins, TheRoninJoinsGeneral5sHouseInSummerEvenWhenGeneral5IsItsHead)
{
    // The rows about status and the flag all use July, inside the season, so the date cannot be
    // what stops them.
    const struct {
        const char* what;
        std::function<void(RiserWorld&)> change;
        bool fires;
    } cases[] = {
        {"June", [](RiserWorld& w) { w.Date(1561, 6); }, true},
        {"August", [](RiserWorld& w) { w.Date(1561, 8); }, true},
        {"May", [](RiserWorld& w) { w.Date(1561, 5); }, false},
        {"general 6 serves", [](RiserWorld& w) { w.Date(1561, 7); w.ronin->SetStatus(3); }, false},
        {"general 5 a ronin", [](RiserWorld& w) { w.Date(1561, 7); w.riser->SetStatus(7); }, false},
        {"done", [](RiserWorld& w) { w.Date(1561, 7); CGameStateHandle(0)->SetFlag(kFlagRoninJoins); }, false},
    };
    for (const auto& c : cases) {
        RiserWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventRoninJoins>), c.fires) << c.what;
    }
    for (bool head : {false, true}) {
        RiserWorld w;
        if (head)
            w.RiserHeadsHouseAt135();
        w.Date(1561, 7);
        // Read before the event runs, so the expected house is general 5's own at that moment:
        // house 0 in the first pass, the one he founded in the second.
        CDaimyouHandle joined = w.riser->GetDaimyou();
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventRoninJoins>)) << head;
        EXPECT_TRUE(RiserWorld::Flag(kFlagRoninJoins));
        EXPECT_TRUE(w.ronin->IsInClan()) << head;
        EXPECT_TRUE(w.ronin->GetDaimyou().IsEqual(joined)) << head;
        // The lord is the head of the joined house, not the general who brought the ronin in. In
        // the first pass that is general 0, in the second general 5 himself.
        EXPECT_TRUE(w.ronin->GetLordBushou().IsEqual(joined->GetGeneral())) << head;
        // The ronin already stands in castle 100, so only the second pass, with general 5 in
        // castle 135, proves that he is moved.
        EXPECT_TRUE(w.ronin->GetCastle() == w.riser->GetCastle()) << head;
        EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
        EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1) << head;
    }
}

TEST(EventNewSurname, TheLineTakesTheSurnameWhenGeneral5IsASeniorRetainerBesideGenerals1And4)
{
    // Statuses 1 and 3 pass while 4 and 5 fail, which puts the limit between 3 and 4. The rows
    // that break another condition use 3, so the rank is never their reason.
    const struct {
        const char* what;
        int status;
        std::function<void(RiserWorld&)> change;
        bool fires;
    } cases[] = {
        {"宿老", 1, [](RiserWorld&) {}, true},
        {"部將", 3, [](RiserWorld&) {}, true},
        {"侍大將", 4, [](RiserWorld&) {}, false},
        {"步兵頭", 5, [](RiserWorld&) {}, false},
        {"general 1 gone to another house",
         3,
         [](RiserWorld&) {
             // The castle is changed first and the affiliation then names the same castle 200 with
             // its lord 40 and house 1, so the two agree.
             CBushouHandle g(1);
             RiserWorld::Move(g, 200);
             g->ChangeAffiliation(CAffiliation(CShiroHandle(200), CBushouHandle(40), CDaimyouHandle(1), CUnitHandle()), 0);
         },
         false},
        {"general 4 a ronin", 3, [](RiserWorld&) { CBushouHandle(4)->SetStatus(7); }, false},
        {"done", 3, [](RiserWorld&) { CGameStateHandle(0)->SetFlag(kFlagNewSurname); }, false},
    };
    for (const auto& c : cases) {
        RiserWorld w;
        w.riser->SetStatus(c.status);
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventNewSurname>), c.fires) << c.what;
    }
    RiserWorld w;
    w.riser->SetStatus(2);
    // The bloodline decides who is renamed. Generals 5 and 3 share the line, while general 2 gets
    // the next number and must be left out.
    w.riser->SetBloodline(kRiserLine);
    // A dead general of the line takes the name too; another line keeps its own.
    CBushouHandle(3)->SetBloodline(kRiserLine);
    CBushouHandle(3)->SetStatus(14);
    CBushouHandle(2)->SetBloodline(kRiserLine + 1);
    // Copied into a string, so that the later comparison uses the text from before the event.
    const std::string other = CBushouHandle(2)->GetSurname();
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventNewSurname>));
    EXPECT_STREQ(w.riser->GetSurname(), kRiserFirstSurname);
    EXPECT_STREQ(CBushouHandle(3)->GetSurname(), kRiserFirstSurname);
    EXPECT_EQ(CBushouHandle(2)->GetSurname(), other);
    EXPECT_NE(std::string(w.riser->GetFullName()).find(kRiserFirstSurname), std::string::npos);
    EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
    EXPECT_FALSE(RunEvent(&MakeEvent<CEventNewSurname>)) << "once";
}

TEST(EventGrandCastle, TheGrandCastleFollowsTheSurnameWithGeneral5HeadingAHouseAt135)
{
    const struct {
        const char* what;
        std::function<void(RiserWorld&)> change;
        bool fires;
    } cases[] = {
        {"all conditions", [](RiserWorld&) {}, true},
        {"no surname yet", [](RiserWorld&) { CGameStateHandle(0)->ClearFlag(kFlagNewSurname); }, false},
        {"done", [](RiserWorld&) { CGameStateHandle(0)->SetFlag(kFlagGrandCastle); }, false},
        {"holds court rank 0",
         [](RiserWorld& w) {
             CKaniHandle(0)->SetName("太政大臣");
             CKaniHandle(0)->SetHolder(w.riser);
         },
         false},
        {"another holds court rank 0",
         [](RiserWorld& w) {
             // The event still fires when general 0 is the holder, so the trigger asks who holds
             // the rank and not whether it is held.
             CKaniHandle(0)->SetName("太政大臣");
             CKaniHandle(0)->SetHolder(w.lord);
         },
         true},
    };
    for (const auto& c : cases) {
        RiserWorld w;
        w.RiserHeadsHouseAt135();
        // Set before the row's change, because one row clears this flag again.
        CGameStateHandle(0)->SetFlag(kFlagNewSurname);
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventGrandCastle>), c.fires) << c.what;
    }
    {
        RiserWorld w;
        CGameStateHandle(0)->SetFlag(kFlagNewSurname);
        w.riser->SetStatus(2);
        EXPECT_FALSE(EventFires(&MakeEvent<CEventGrandCastle>)) << "a retainer";
    }
    RiserWorld w;
    w.RiserHeadsHouseAt135();
    CGameStateHandle(0)->SetFlag(kFlagNewSurname);
    w.riser->SetBloodline(kRiserLine);
    CShiroHandle castle(kGrandCastle);
    // Both values start above 160 and both must end at 160. The event therefore assigns them, even
    // when that lowers a stronger castle, and does not add to them.
    castle->SetMaxDefense(250);
    castle->SetDefense(230);
    CDaimyouHandle own = w.riser->GetDaimyou();
    // Only 5 below 65535, the largest 16-bit value, so a larger gain has to stop at the limit and
    // not wrap round to a small number.
    own->SetMerit(65530);
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventGrandCastle>));
    EXPECT_TRUE(RiserWorld::Flag(kFlagGrandCastle));
    EXPECT_STREQ(w.riser->GetSurname(), kRiserSecondSurname);
    EXPECT_STREQ(castle->GetName(), kGrandCastleName);
    EXPECT_EQ(castle->GetMaxDefense(), 160);
    EXPECT_EQ(castle->GetDefense(), 160);
    EXPECT_EQ(own->GetMerit(), 65535);
    // This value is kept in the map cell under the castle, not in the castle record, so it needs a
    // check of its own.
    EXPECT_EQ(w.b.World().GetMapCellOnMap(castle->GetPosition()).GetKensetsu(), 130);
    EXPECT_EQ(castle->GetEventWord(), 65);
    EXPECT_TRUE(castle->IsEventCastleB());
    EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
    EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
    EXPECT_FALSE(RunEvent(&MakeEvent<CEventGrandCastle>)) << "once";
}
