// The fifth group's events on worlds built for them: triggers true and false,
// effects applied once, the answers of a player house, the stories' flags
// carried from one event to the next, and the group's push order.
#include "events/EventDispatch.h"
#include "events/EventGroup5.h"
#include "map/MapCell.h"
#include "records/Hime.h"
#include "tests/events/EventTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// General 0 (line and crest 21) heads house 0, seated at castle 155 and
// holding 220, 225 and two more castles: five provinces. Generals 1-3 serve
// him, 3 among them.
struct WorksWorld : EventWorld {
    CDaimyouHandle lordHouse;
    CBushouHandle lord;
    CShiroHandle works;
    WorksWorld()
    {
        // The first castle listed is the head's seat. The five castles lie in five provinces, so
        // losing castle 105 leaves four, one too few for the plan.
        lordHouse = House(0, 0, {kWorksCastle, kGifuCastle, kLordSeat, 100, 105}, 3);
        lord = CBushouHandle(kGeneralLord);
        lord->SetBloodline(21);
        // Line and crest are set to the same number, as for the other houses of a given line built
        // in these tests.
        lordHouse->SetCrest(21);
        works = CShiroHandle(kWorksCastle);
        // The works cost 20000, so an accepted plan leaves 5000 and a refused one leaves the full
        // 25000.
        works->SetGold(25000);
        works->SetMaxDefense(200);
        // The defence starts well under its maximum of 200, so the completion's filling up can be
        // seen.
        works->SetDefense(50);
        CGameStateHandle(0)->SetDate(1570, 1);
        // The plan asks for this flag. The castle 220 tests clear it again, because there it would
        // mean that their event has already run.
        CGameStateHandle(0)->SetFlag(kFlagGifuRename);
    }
    void Date(int year, int month) { CGameStateHandle(0)->SetDate(year, month); }
    // TestFlag's answer is turned into a plain bool, so it can be compared directly with a table's
    // expected value.
    static bool Flag(int n) { return CGameStateHandle(0)->TestFlag(n) != 0; }
    // The head moves to another of his castles.
    void Seat(int castle)
    {
        // The castle's list and the general's own castle must agree. The old castle is reached
        // through the general, so he has to leave it before SetCastle overwrites that link.
        lord->GetCastle()->RemoveGeneral(lord);
        CShiroHandle(castle)->AddGeneral(lord);
        lord->SetCastle(CShiroHandle(castle));
    }
};

// The castle passes to the house, or to nobody.
void GiveAway(int castleId, CDaimyouHandle to = CDaimyouHandle())
{
    CShiroHandle castle(castleId);
    // The default handle is not a valid house, so calling without a second argument takes the path
    // that leaves the castle ownerless.
    if (IsValidDaimyou(to)) {
        to->AddCastle(castle);
        return;
    }
    // Both sides of the link are undone: the house's list first, while the castle still names its
    // owner, and then the owner itself.
    castle->GetOwner()->RemoveCastle(castle);
    castle->SetOwner(CDaimyouHandle());
}

// Runs the listed events one after another, as the group pushes them; answers
// which of them fired.
std::vector<bool> RunInOrder(std::initializer_list<EventFactory> events)
{
    // All events share one world, so what an earlier one changes is seen by the later ones. An
    // event that does not fire adds false and the next one still gets its turn.
    std::vector<bool> fired;
    for (EventFactory make : events)
        fired.push_back(RunEvent(make));
    return fired;
}

}  // namespace

// ---- the castle works

TEST(EventAzuchi, ThePlanNeedsJanuaryTheThreeCastlesFiveProvincesTheSeatAndTheGold)
{
    // The first row is the world as built and the second sits exactly on the gold limit. Each
    // later row breaks one condition, so a failure names the condition that is not checked.
    const struct {
        const char* what;
        std::function<void(WorksWorld&)> change;
        bool fires;
    } cases[] = {
        {"all conditions", [](WorksWorld&) {}, true},
        {"exactly 20000 gold", [](WorksWorld& w) { w.works->SetGold(20000); }, true},
        {"19999 gold", [](WorksWorld& w) { w.works->SetGold(19999); }, false},
        {"February", [](WorksWorld& w) { w.Date(1570, 2); }, false},
        {"the name event has not run", [](WorksWorld&) { CGameStateHandle(0)->ClearFlag(kFlagGifuRename); }, false},
        {"works under way", [](WorksWorld&) { CGameStateHandle(0)->SetFlag(kFlagWorksBegun); }, false},
        {"works refused", [](WorksWorld&) { CGameStateHandle(0)->SetFlag(kFlagWorksClosed); }, false},
        {"seated elsewhere", [](WorksWorld& w) { w.Seat(kGifuCastle); }, false},
        {"castle 225 lost", [](WorksWorld&) { GiveAway(kLordSeat); }, false},
        {"four provinces", [](WorksWorld&) { GiveAway(105); }, false},
    };
    for (const auto& c : cases) {
        WorksWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventAzuchiPlan>), c.fires) << c.what;
    }
}

// Three combinations suffice, because a computer house is never asked and so has no refusal to
// test.
TEST(EventAzuchi, AComputerHouseAcceptsWithAPortraitAndAPlayerMayRefuse)
{
    const struct {
        bool player, yes;
    } cases[] = {{false, true}, {true, true}, {true, false}};
    for (const auto& c : cases) {
        WorksWorld w;
        // The scope's sink takes the place of the screen: it hands out the queued answers and
        // records questions, picture messages and map centring.
        SinkScope s;
        if (c.player) {
            w.lordHouse->SetPlayer();
            s.sink.yesNoAnswers.push_back(c.yes);
        }
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventAzuchiPlan>));
        // The number of questions tells whether the choice was put to somebody: one for a player,
        // none for a computer house.
        EXPECT_EQ(s.sink.questions.size(), c.player ? 1u : 0u);
        if (!c.player) {
            ASSERT_EQ(s.sink.pictureMessages.size(), 1u);
            EXPECT_EQ(s.sink.pictureMessages[0].pictureId, 2186);
            // back() needs at least one entry, so an empty list must end the test here.
            ASSERT_FALSE(s.sink.forcedCentres.empty());
            EXPECT_EQ(s.sink.forcedCentres.back(), std::make_pair(int(w.works->GetPosition().x), int(w.works->GetPosition().y)));
        }
        // The two flags together hold the story's state. Begun alone means works under way, closed
        // alone means refused, both mean finished and neither means no plan yet.
        EXPECT_EQ(WorksWorld::Flag(kFlagWorksBegun), c.yes);
        EXPECT_EQ(WorksWorld::Flag(kFlagWorksClosed), !c.yes);
        // 25000 less the price of 20000 is 5000. A refusal costs nothing.
        EXPECT_EQ(w.works->GetGold(), c.yes ? 5000 : 25000);
        EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
        EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
        // A refusal closes the story: neither the plan nor the completion comes back.
        if (!c.yes) {
            // The next January is when accepted works would be completed, so it is also the moment
            // a refused story would wrongly come back.
            w.Date(1571, 1);
            EXPECT_EQ(RunInOrder({&MakeEvent<CEventAzuchiComplete>, &MakeEvent<CEventAzuchiCancel>,
                                  &MakeEvent<CEventAzuchiPlan>}),
                      (std::vector<bool>{false, false, false}));
        }
    }
}

TEST(EventAzuchi, TheWorksFinishInTheNextJanuaryWithTheNameTheDefenceTheMeritAndThePicture)
{
    WorksWorld w;
    // The list runs in the group's order, with completion ahead of the plan. Works begun this
    // January are therefore not completed in the same pass.
    const auto group = {&MakeEvent<CEventAzuchiComplete>, &MakeEvent<CEventAzuchiCancel>, &MakeEvent<CEventAzuchiPlan>};
    EXPECT_EQ(RunInOrder(group), (std::vector<bool>{false, false, true})) << "January 1570: the plan only";
    // Eleven passes without any event show that the works wait for January and that no new plan
    // starts while they run.
    for (int month = 2; month <= 12; ++month) {
        w.Date(1570, month);
        EXPECT_EQ(RunInOrder(group), (std::vector<bool>{false, false, false})) << month;
    }
    // Merit is read after the plan has run, so the 25 points expected below belong to the
    // completion alone.
    const int merit = w.lordHouse->GetMerit();
    w.Date(1571, 1);
    EXPECT_EQ(RunInOrder(group), (std::vector<bool>{true, false, false}));
    // The begun flag stays set next to the closed one. That pair is what tells finished works from
    // refused ones, and the later visit needs it.
    EXPECT_TRUE(WorksWorld::Flag(kFlagWorksBegun));
    EXPECT_TRUE(WorksWorld::Flag(kFlagWorksClosed));
    EXPECT_STREQ(w.works->GetName(), "安土");
    EXPECT_EQ(w.works->GetDefense(), 200);
    EXPECT_EQ(w.lordHouse->GetMerit(), merit + 25);
    // The new picture belongs to the map cell under the castle, not to the castle's record, so it
    // is looked up by position.
    EXPECT_EQ(w.b.World().GetMapCellOnMap(w.works->GetPosition()).GetKensetsu(), 18);
    EXPECT_TRUE(w.works->IsEventCastleA());
    EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
    EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
    w.Date(1572, 1);
    EXPECT_EQ(RunInOrder(group), (std::vector<bool>{false, false, false})) << "finished for good";
}

TEST(EventAzuchi, TheWorksStopWhenTheCastleFallsTheLordDiesOrTheLineEnds)
{
    const struct {
        const char* what;
        std::function<void(WorksWorld&)> change;
        // Cause and cancellation are separate columns because an ownerless castle counts as lost
        // and yet stops nothing.
        bool cancels;
        CEventAzuchiCancel::Cause cause;
    } cases[] = {
        {"nothing happened", [](WorksWorld&) {}, false, CEventAzuchiCancel::kNoCause},
        {"castle 155 taken by another line",
         [](WorksWorld& w) {
             CDaimyouHandle other = w.House(5, 300, {60}, 0, false);
             GiveAway(kWorksCastle, other);
         },
         true, CEventAzuchiCancel::kCastleLost},
        {"castle 155 ownerless", [](WorksWorld&) { GiveAway(kWorksCastle); }, false,
         CEventAzuchiCancel::kCastleLost},
        {"general 0 dead", [](WorksWorld& w) { w.lord->SetStatus(14); }, true, CEventAzuchiCancel::kLordDead},
        {"no house of line 21", [](WorksWorld& w) { w.lord->SetBloodline(3); }, true,
         CEventAzuchiCancel::kNoHouseOfLine},
    };
    for (const auto& c : cases) {
        WorksWorld w;
        // The flag is set by hand and the plan does not run, so the gold is still 25000. The date
        // is January as built, so the completion is due at once.
        CGameStateHandle(0)->SetFlag(kFlagWorksBegun);
        c.change(w);
        // The cause is asked for before any event runs, since the completion or the cancellation
        // changes the flags.
        EXPECT_EQ(CEventAzuchiCancel::FindCause(), c.cause) << c.what;
        // The gold is read after the row's change, so the comparison below sees only what the
        // cancellation does.
        const int gold = w.works->GetGold();
        // In January the completion comes first: it must not finish works
        // that are being stopped. An ownerless castle stops nothing.
        EXPECT_EQ(RunInOrder({&MakeEvent<CEventAzuchiComplete>, &MakeEvent<CEventAzuchiCancel>}),
                  (std::vector<bool>{!c.cancels, c.cancels}))
            << c.what;
        if (c.cancels) {
            // Both flags clear is the state before any plan. Unlike a refusal, a cancellation
            // therefore does not close the story.
            EXPECT_FALSE(WorksWorld::Flag(kFlagWorksBegun)) << c.what;
            EXPECT_FALSE(WorksWorld::Flag(kFlagWorksClosed)) << c.what;
            EXPECT_EQ(w.works->GetGold(), gold) << "the gold spent stays spent";
            EXPECT_STRNE(w.works->GetName(), "安土");
        }
    }
}

// ---- castle 220's name

TEST(EventGifu, TheNameNeedsTheLordInCastle220BothCastlesAndNoHouseOfLine27)
{
    const struct {
        const char* what;
        std::function<void(WorksWorld&)> change;
        bool fires;
    } cases[] = {
        {"all conditions", [](WorksWorld&) {}, true},
        {"already named", [](WorksWorld&) { CGameStateHandle(0)->SetFlag(kFlagGifuRename); }, false},
        {"residing in castle 225", [](WorksWorld& w) { w.Seat(kLordSeat); }, false},
        {"castle 225 lost", [](WorksWorld&) { GiveAway(kLordSeat); }, false},
        {"a house of line 27",
         [](WorksWorld& w) {
             CDaimyouHandle rival = w.House(6, 400, {70}, 0, false);
             rival->GetGeneral()->SetBloodline(27);
             rival->SetCrest(27);
         },
         false},
    };
    for (const auto& c : cases) {
        WorksWorld w;
        // WorksWorld comes with the name already given and the head in castle 155. Both are put
        // right before the row's change, so that a row can still override them.
        CGameStateHandle(0)->ClearFlag(kFlagGifuRename);
        w.Seat(kGifuCastle);
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventGifuRename>), c.fires) << c.what;
    }
}

TEST(EventGifu, TheCastleIsRenamedAndTheHouseGainsRighteousnessToTheCapAndMerit)
{
    WorksWorld w;
    CGameStateHandle(0)->ClearFlag(kFlagGifuRename);
    w.Seat(kGifuCastle);
    // General 2 tests the limit and general 1 the normal gain, so one run of the event covers
    // both.
    CBushouHandle nearCap(2);
    // The cap is found by filling up; then the general stands 3 below it.
    nearCap->AddRighteousness(255);
    const int cap = nearCap->GetRighteousness();
    // From 3 below the cap, the event's 10 points would end 7 above it. The general must stop
    // exactly at the cap.
    nearCap->SetRighteousness(cap - 3);
    // General 1 is left at the value he was built with, which has room for the full 10 points.
    const int r1 = CBushouHandle(1)->GetRighteousness();
    const int merit = w.lordHouse->GetMerit();
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventGifuRename>));
    EXPECT_TRUE(WorksWorld::Flag(kFlagGifuRename));
    EXPECT_STREQ(CShiroHandle(kGifuCastle)->GetName(), "岐阜");
    EXPECT_EQ(CBushouHandle(1)->GetRighteousness(), r1 + 10);
    EXPECT_EQ(nearCap->GetRighteousness(), cap);
    EXPECT_EQ(w.lordHouse->GetMerit(), merit + 10);
    EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
    EXPECT_FALSE(RunEvent(&MakeEvent<CEventGifuRename>)) << "once";
}

// ---- the foreign audience and visit

namespace {

// General 0 seated at castle 145, treasure 340 unowned, 320 held by general 1.
struct GuestWorld : WorksWorld {
    // The base constructor has already built general 0's house with its five castles. This one
    // adds a sixth, castle 145, and moves him there.
    GuestWorld()
    {
        // Castle 220 has not been renamed in this world, and the audience and the visit fire all
        // the same: neither depends on that event.
        CGameStateHandle(0)->ClearFlag(kFlagGifuRename);
        // Castle 145 is not one of the five in WorksWorld, so it has to exist and belong to the
        // house before the head can be seated there.
        b.AddCastle(kCapitalSeat, "京", CastleX(kCapitalSeat), CastleY(kCapitalSeat), lordHouse);
        Seat(kCapitalSeat);
        // No owner is passed, so the treasure is free. The audience is off once somebody owns it.
        b.AddTreasure(kAudienceTreasure, "地球儀", 1, 5);
        b.AddTreasure(kVisitTreasure, "南蠻鎧", 1, 5, CBushouHandle(1));
    }
};

}  // namespace

TEST(EventNanban, TheAudienceComesBeforeTheWorksAndTheVisitAfterThem)
{
    // Each row states the answer for both events, so the table also shows that no situation listed
    // lets both of them fire.
    const struct {
        const char* what;
        std::function<void(GuestWorld&)> change;
        bool audience, visit;
    } cases[] = {
        {"before the works", [](GuestWorld&) {}, true, false},
        {"works under way", [](GuestWorld&) { CGameStateHandle(0)->SetFlag(kFlagWorksBegun); }, false, false},
        {"works refused", [](GuestWorld&) { CGameStateHandle(0)->SetFlag(kFlagWorksClosed); }, false, false},
        {"works finished after the audience",
         [](GuestWorld&) {
             // The visit needs three flags: the audience held, the works begun and the works
             // closed. With closed alone the works were refused and the visit stays away.
             CGameStateHandle(0)->SetFlag(kFlagNanbanAudience);
             CGameStateHandle(0)->SetFlag(kFlagWorksBegun);
             CGameStateHandle(0)->SetFlag(kFlagWorksClosed);
         },
         false, true},
        {"finished, but treasure 320 unowned",
         [](GuestWorld&) {
             CGameStateHandle(0)->SetFlag(kFlagNanbanAudience);
             CGameStateHandle(0)->SetFlag(kFlagWorksBegun);
             CGameStateHandle(0)->SetFlag(kFlagWorksClosed);
             // The treasure goes back to nobody while all three flags stay set, so the missing
             // owner alone keeps the visit from firing.
             CBushouHandle(1)->TakeTreasure(CItemHandle(kVisitTreasure), 0);
         },
         false, false},
        {"already trading", [](GuestWorld& w) { w.lordHouse->SetWesternMark(); }, false, false},
        {"treasure 340 owned", [](GuestWorld&) { CBushouHandle(2)->GiveTreasure(CItemHandle(kAudienceTreasure)); }, false,
         false},
        {"seated elsewhere", [](GuestWorld& w) { w.Seat(kWorksCastle); }, false, false},
    };
    for (const auto& c : cases) {
        GuestWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventNanbanAudience>), c.audience) << c.what;
        EXPECT_EQ(EventFires(&MakeEvent<CEventNanbanVisit>), c.visit) << c.what;
    }
}

TEST(EventNanban, ThePlayerMayRefuseAndAHouseThatTradesIsNeverAsked)
{
    // The column "accepted" differs from "yes" in the last row: a house that already trades is not
    // asked and counts as accepting, although a No is queued.
    const struct {
        const char* what;
        bool visit, player, trades, yes;
        bool asked, accepted;
    } cases[] = {
        {"audience, computer", false, false, false, true, false, true},
        {"audience, player yes", false, true, false, true, true, true},
        {"audience, player no", false, true, false, false, true, false},
        {"visit, computer", true, false, false, true, false, true},
        {"visit, player no", true, true, false, false, true, false},
        {"visit, player already trading", true, true, true, false, false, true},
    };
    for (const auto& c : cases) {
        GuestWorld w;
        SinkScope s;
        // The visit's flags are set directly and not by running the earlier events, so each row
        // changes only what its own event does.
        if (c.visit) {
            CGameStateHandle(0)->SetFlag(kFlagNanbanAudience);
            CGameStateHandle(0)->SetFlag(kFlagWorksBegun);
            CGameStateHandle(0)->SetFlag(kFlagWorksClosed);
        }
        if (c.player)
            w.lordHouse->SetPlayer();
        if (c.trades)
            w.lordHouse->SetWesternMark();
        // An answer is queued in every row, even where nobody is asked. The question count, not
        // the queue, proves whether the house was asked.
        s.sink.yesNoAnswers.push_back(c.yes);
        ASSERT_TRUE(RunEvent(c.visit ? &MakeEvent<CEventNanbanVisit> : &MakeEvent<CEventNanbanAudience>)) << c.what;
        EXPECT_EQ(s.sink.questions.size(), c.asked ? 1u : 0u) << c.what;
        // The flag is set after a refusal too, so a house that said no is not asked again.
        EXPECT_TRUE(WorksWorld::Flag(c.visit ? kFlagNanbanVisit : kFlagNanbanAudience)) << c.what;
        // A house that traded beforehand keeps its mark whatever the outcome, hence the second
        // half of the condition.
        EXPECT_EQ(w.lordHouse->HasWesternMark() != 0, c.accepted || c.trades) << c.what;
        if (c.visit) {
            // On acceptance treasure 320 passes from general 1 to the head of the house. After a
            // refusal general 1 must still have it.
            EXPECT_TRUE(CItemHandle(kVisitTreasure)->GetOwner().IsEqual(c.accepted ? w.lord : CBushouHandle(1))) << c.what;
        }
        EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
        EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1) << c.what;
    }
}

// ---- the temple mountain

namespace {

// Houses of lines 38, 40 and 42 beside general 0's; post 0 held by nobody.
struct TempleWorld : WorksWorld {
    CDaimyouHandle a, b40, shogun;
    TempleWorld()
    {
        a = MakeLine(7, 500, 80, 38);
        b40 = MakeLine(8, 510, 85, 40);
        shogun = MakeLine(9, 520, 90, 42);
        b.AddPost(0, "將軍", 10);
    }
    // Builds a house of one castle and no retainers and gives its head and its crest the same line
    // number.
    CDaimyouHandle MakeLine(int id, int head, int castle, int line)
    {
        CDaimyouHandle d = House(id, head, {castle}, 0, false);
        d->GetGeneral()->SetBloodline(line);
        d->SetCrest(line);
        return d;
    }
};

}  // namespace

TEST(EventHieizan, TheWarningFromOctober1570AndTheAttackFromSeptember1571AfterIt)
{
    // Month and year are separate conditions. September 1571 lies after October 1570 but is too
    // early in its year for the warning, and August 1572 is too early in its year for the attack.
    const struct {
        int year, month;
        // "warned" sets the warning's flag beforehand; the other two are the expected answers.
        // September 1571 appears twice, to show that the attack waits for the warning.
        bool warned, warning, attack;
    } dates[] = {
        {1569, 10, false, false, false}, {1570, 9, false, false, false}, {1570, 10, false, true, false},
        {1573, 10, false, true, false},  {1571, 9, false, false, false}, {1571, 9, true, false, true},
        {1570, 9, true, false, false},   {1572, 8, true, false, false},
    };
    for (const auto& d : dates) {
        TempleWorld w;
        w.Date(d.year, d.month);
        if (d.warned)
            CGameStateHandle(0)->SetFlag(kFlagHieizanWarning);
        EXPECT_EQ(EventFires(&MakeEvent<CEventHieizanWarning>), d.warning) << d.year << "/" << d.month;
        EXPECT_EQ(EventFires(&MakeEvent<CEventHieizanAttack>), d.attack) << d.year << "/" << d.month;
    }
    const struct {
        const char* what;
        std::function<void(TempleWorld&)> change;
    } blockers[] = {
        {"allied with line 38", [](TempleWorld& w) { w.lordHouse->SetAlliance(w.a); }},
        {"allied with line 40", [](TempleWorld& w) { w.lordHouse->SetAlliance(w.b40); }},
        {"line 42 holds post 0", [](TempleWorld& w) { CYakushokuHandle(0)->SetDaimyou(w.shogun); }},
        {"no house of line 42", [](TempleWorld& w) { w.shogun->GetGeneral()->SetBloodline(1); }},
        {"general 3 serves another lord",
         [](TempleWorld& w) {
             CBushouHandle(3)->GetCastle()->RemoveGeneral(CBushouHandle(3));
             w.a->GetHeadquarters()->AddGeneral(CBushouHandle(3));
             CBushouHandle(3)->SetCastle(w.a->GetHeadquarters());
         }},
    };
    for (const auto& bl : blockers) {
        TempleWorld w;
        // October 1570 is a month in which the warning fires in the world as built, so the date is
        // not what makes a row fail.
        w.Date(1570, 10);
        bl.change(w);
        // The conditions common to both events are asked directly, so a blocker need not be tried
        // once for the warning and once for the attack.
        EXPECT_FALSE(CEventHieizan::SharedConditionsHold()) << bl.what;
    }
}

TEST(EventHieizan, BothEventsChangeNothingButTheirFlags)
{
    TempleWorld w;
    SinkScope s;
    w.Date(1570, 10);
    // The snapshot is taken with the date already at October 1570 and both flags clear. The end of
    // the test has to return to exactly that state before comparing.
    const std::vector<uint8_t> before = w.Snapshot();
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventHieizanWarning>));
    w.Date(1571, 9);
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventHieizanAttack>));
    EXPECT_TRUE(WorksWorld::Flag(kFlagHieizanWarning));
    EXPECT_TRUE(WorksWorld::Flag(kFlagHieizanAttack));
    EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
    // The flags and the date are the only differences allowed, so they are put back by hand. Any
    // other change made by either event then shows up in the comparison.
    CGameStateHandle(0)->ClearFlag(kFlagHieizanWarning);
    CGameStateHandle(0)->ClearFlag(kFlagHieizanAttack);
    w.Date(1570, 10);
    EXPECT_EQ(w.Snapshot(), before);
}

// ---- the marriage alliance, the summit and the slaying

namespace {

// General 539 heads house 1 at castle 225 with generals 0 and 171; general 7
// heads house 2 at castle 220 with general 103; princess 0 is of age.
struct AllianceWorld : EventWorld {
    CDaimyouHandle a, bHouse;
    CHimeHandle bride{kPrincessBride};
    AllianceWorld()
    {
        a = House(1, kGeneralAskingHead, {kLordSeat}, 0);
        CShiroHandle seatA(kLordSeat);
        // Both generals start at 50 under a base of 90, so a gain, a halving to 25 and no change
        // at all can be told apart.
        for (int id : {kGeneralLord, kGeneralMatchmaker}) {
            CBushouHandle g = b.AddGeneral(id, "乙", "臣", 1, seatA);
            g->SetMaxRighteousnessBase(90);
            g->SetRighteousness(50);
        }
        bHouse = House(2, kGeneralAlly, {kGifuCastle}, 0);
        CBushouHandle s = b.AddGeneral(kGeneralAllyRetainer, "丙", "臣", 1, CShiroHandle(kGifuCastle));
        s->SetMaxRighteousnessBase(90);
        // General 103 starts at 60, not 50, and the summit's halving brings him to 30.
        s->SetRighteousness(60);
        const uint8_t templ[6] = {7, 0, 90, 100, 10, 20};
        bride->Create(templ, CBushouHandle(kGeneralAlly), bHouse);
        // The match needs a bride of status 8; one of the blocker rows sets 9 to show it.
        bride->SetStatus(8);
        // The two directions differ on purpose. Halving gives 30 and 20, so a value written to the
        // wrong side would be noticed.
        a->SetFriendship(bHouse, 60);
        bHouse->SetFriendship(a, 40);
        // September 1548 lets the match happen. The blocker rows show that one month or one year
        // earlier does not.
        CGameStateHandle(0)->SetDate(1548, 9);
    }
    // General 0 heads house 1 after the match, for the summit.
    void LordHeadsHouse()
    {
        // General 539 dies and general 0 is named as his heir. The match has to run before this,
        // since general 539 is still the head then.
        CBushouHandle(kGeneralAskingHead)->RemoveFromPlayByDeath(a, CBushouHandle(kGeneralLord), 1);
    }
};

}  // namespace

TEST(EventMarriageAlliance, TheTriggerAndTheThreeOutcomes)
{
    {
        // Each row changes one thing in a world where the match would otherwise happen, so every
        // answer here is expected to be false.
        const struct {
            const char* what;
            std::function<void(AllianceWorld&)> change;
        } blockers[] = {
            {"August", [](AllianceWorld&) { CGameStateHandle(0)->SetDate(1548, 8); }},
            {"1547", [](AllianceWorld&) { CGameStateHandle(0)->SetDate(1547, 9); }},
            {"already allied", [](AllianceWorld& w) { w.a->SetAlliance(w.bHouse); }},
            {"the bride married", [](AllianceWorld& w) { w.bride->SetHusband(CBushouHandle(kGeneralAllyRetainer)); }},
            {"the bride not of status 8", [](AllianceWorld& w) { w.bride->SetStatus(9); }},
            {"the matchmaker elsewhere",
             [](AllianceWorld&) {
                 // The matchmaker goes to castle 220, the other house's seat. All three steps are
                 // needed to keep the castles' lists in line with his own record.
                 CBushouHandle r(kGeneralMatchmaker);
                 r->GetCastle()->RemoveGeneral(r);
                 CShiroHandle(kGifuCastle)->AddGeneral(r);
                 r->SetCastle(CShiroHandle(kGifuCastle));
             }},
        };
        for (const auto& bl : blockers) {
            AllianceWorld w;
            bl.change(w);
            EXPECT_FALSE(EventFires(&MakeEvent<CEventMarriageAlliance>)) << bl.what;
        }
    }
    const struct {
        const char* what;
        bool playerA, playerB;
        // Answers are used in the order the houses are asked: house 1 first, then general 7's
        // house. A computer house uses none.
        std::vector<bool> answers;
        size_t asked;
        int outcome;
    } cases[] = {
        {"both computer", false, false, {}, 0, CEventTwoHouseStory::kAgreed},
        {"player A refuses", true, false, {false}, 1, CEventTwoHouseStory::kFirstRefused},
        {"player B refuses", false, true, {false}, 1, CEventTwoHouseStory::kSecondRefused},
        {"both players agree", true, true, {true, true}, 2, CEventTwoHouseStory::kAgreed},
    };
    for (const auto& c : cases) {
        AllianceWorld w;
        SinkScope s;
        if (c.playerA)
            w.a->SetPlayer();
        if (c.playerB)
            w.bHouse->SetPlayer();
        for (bool yes : c.answers)
            s.sink.yesNoAnswers.push_back(yes);
        CBushouHandle r(kGeneralMatchmaker);
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventMarriageAlliance>)) << c.what;
        EXPECT_EQ(s.sink.questions.size(), c.asked) << c.what;
        // The flag is set for all three outcomes, so a refused match is not offered again.
        EXPECT_TRUE(WorksWorld::Flag(kFlagMarriageAlliance));
        const bool agreed = c.outcome == CEventTwoHouseStory::kAgreed;
        // The groom is general 0, a retainer at this point, and not general 539, who heads the
        // house.
        EXPECT_EQ(w.bride->IsMarriedTo(CBushouHandle(kGeneralLord)) != 0, agreed) << c.what;
        // Alliance and marriage are stored separately for each direction, so each one is checked
        // from both houses.
        EXPECT_EQ(w.a->IsAllied(w.bHouse) != 0, agreed) << c.what;
        EXPECT_EQ(w.bHouse->IsAllied(w.a) != 0, agreed) << c.what;
        EXPECT_EQ(w.a->IsMarried(w.bHouse) != 0, agreed) << c.what;
        EXPECT_EQ(w.bHouse->IsMarried(w.a) != 0, agreed) << c.what;
        // The matchmaker's 50 ends in one of three ways: the maximum if both agree, 25 if his own
        // house refuses and an unchanged 50 if the other house does.
        EXPECT_EQ(r->GetRighteousness(), agreed ? r->GetMaxRighteousness()
                                                : c.outcome == CEventTwoHouseStory::kFirstRefused ? 25 : 50)
            << c.what;
        // Only the second house's refusal costs friendship, and it halves both directions: 60 to
        // 30 and 40 to 20.
        const bool halved = c.outcome == CEventTwoHouseStory::kSecondRefused;
        EXPECT_EQ(w.a->GetFriendship(w.bHouse), halved ? 30 : 60) << c.what;
        EXPECT_EQ(w.bHouse->GetFriendship(w.a), halved ? 20 : 40) << c.what;
        EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
        EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1) << c.what;
    }
}

TEST(EventAllianceStory, TheSummitAndTheSlayingFollowTheMatchAndRunInOneApril)
{
    AllianceWorld w;
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventMarriageAlliance>));
    // The match is made under general 539, but the summit needs general 0 as head, so the
    // succession comes between the two events.
    w.LordHeadsHouse();
    ASSERT_TRUE(CBushouHandle(kGeneralLord)->IsDaimyou());
    // April 1556: the summit, then the slaying right after it in the group.
    CGameStateHandle(0)->SetDate(1556, 4);
    CBushouHandle s(kGeneralAllyRetainer);
    CBushouHandle matchmaker(kGeneralMatchmaker);
    // The cap is found by adding 255 and reading the result; then the old value is restored so
    // that the summit starts from r0.
    const int r0 = matchmaker->GetRighteousness();
    matchmaker->AddRighteousness(255);
    const int cap = matchmaker->GetRighteousness();
    matchmaker->SetRighteousness(r0);
    // The summit has to run first, since the slaying follows from it. One pass in this order must
    // fire both within the same April.
    EXPECT_EQ(RunInOrder({&MakeEvent<CEventAllianceSummit>, &MakeEvent<CEventAllyHeadSlain>}),
              (std::vector<bool>{true, true}));
    EXPECT_TRUE(WorksWorld::Flag(kFlagAllianceSummit));
    EXPECT_TRUE(WorksWorld::Flag(kFlagAllyHeadSlain));
    EXPECT_EQ(s->GetRighteousness(), 30) << "halved by the summit";
    // The summit adds 10 but not beyond the cap. The match has already filled the matchmaker up,
    // so the cap is the case to watch.
    EXPECT_EQ(CBushouHandle(kGeneralMatchmaker)->GetRighteousness(), r0 + 10 > cap ? cap : r0 + 10);
    // General 7 is dead, 103 heads his house; the alliance is broken both ways
    // and friendship gone.
    EXPECT_TRUE(CBushouHandle(kGeneralAlly)->IsDead());
    // The dead head's house lives on: general 103 takes it over, and the house record is the same
    // one as before.
    EXPECT_TRUE(s->IsDaimyou());
    EXPECT_TRUE(w.bHouse->GetGeneral().IsEqual(s));
    EXPECT_FALSE(w.a->IsAllied(w.bHouse));
    EXPECT_FALSE(w.bHouse->IsAllied(w.a));
    EXPECT_EQ(w.a->GetFriendship(w.bHouse), 0);
    EXPECT_EQ(w.bHouse->GetFriendship(w.a), 0);
    EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
    EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
}

TEST(EventAllianceStory, TheSummitsRefusals)
{
    const struct {
        const char* what;
        bool playerAlly, playerLord;
        int friendshipA, friendshipB;
    } cases[] = {
        {"general 7's house refuses", true, false, 100, 100},
        {"general 0's house refuses", false, true, 50, 50},
    };
    for (const auto& c : cases) {
        AllianceWorld w;
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventMarriageAlliance>));
        w.LordHeadsHouse();
        // Friendship is set after the match and the succession, which may have changed it. From
        // 100 on both sides, a halving gives a clear 50.
        w.a->SetFriendship(w.bHouse, 100);
        w.bHouse->SetFriendship(w.a, 100);
        CGameStateHandle(0)->SetDate(1553, 4);
        SinkScope s;
        if (c.playerAlly)
            w.bHouse->SetPlayer();
        if (c.playerLord)
            w.a->SetPlayer();
        // One No is enough, because only one of the two houses is a player's in each row and the
        // computer house is not asked.
        s.sink.yesNoAnswers.push_back(false);
        const int righteousness = CBushouHandle(kGeneralAllyRetainer)->GetRighteousness();
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventAllianceSummit>)) << c.what;
        EXPECT_EQ(s.sink.questions.size(), 1u) << c.what;
        EXPECT_TRUE(WorksWorld::Flag(kFlagAllianceSummit));
        EXPECT_EQ(w.a->GetFriendship(w.bHouse), c.friendshipA) << c.what;
        EXPECT_EQ(w.bHouse->GetFriendship(w.a), c.friendshipB) << c.what;
        // When the summit succeeds, general 103's righteousness is halved. After a refusal it must
        // stay as it was.
        EXPECT_EQ(CBushouHandle(kGeneralAllyRetainer)->GetRighteousness(), righteousness) << c.what;
        CGameStateHandle(0)->SetDate(1553, 5);
        EXPECT_FALSE(RunEvent(&MakeEvent<CEventAllyHeadSlain>)) << "April only";
    }
}

// ---- the group

TEST(EventGroup5, TheGameRegistersTheGroupInItsPushOrder)
{
    const EventFactory* events = nullptr;
    const int count = GetGroup5Events(&events);
    ASSERT_GT(count, 0);
    // The stories depend on the order: the summit before the slaying, the
    // completion before the cancellation and the plan.
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        std::vector<std::string> log;
        TestIssuer root(log);
        CProcess* e = events[i](&root);
        // Each event is named by the first class it can be cast to. An event that matches none
        // becomes "?", so a newcomer to the group shows up in the failure text.
        names.push_back(dynamic_cast<CEventOkehazama*>(e)            ? "map battle"
                        : dynamic_cast<CEventGifuRename*>(e)         ? "gifu"
                        : dynamic_cast<CEventMarriageAlliance*>(e)   ? "marriage"
                        : dynamic_cast<CEventAllianceSummit*>(e)     ? "summit"
                        : dynamic_cast<CEventAllyHeadSlain*>(e)      ? "slain"
                        : dynamic_cast<CEventHieizanWarning*>(e)     ? "warning"
                        : dynamic_cast<CEventHieizanAttack*>(e)      ? "attack"
                        : dynamic_cast<CEventAzuchiComplete*>(e)     ? "complete"
                        : dynamic_cast<CEventAzuchiCancel*>(e)       ? "cancel"
                        : dynamic_cast<CEventAzuchiPlan*>(e)         ? "plan"
                        : dynamic_cast<CEventMuhon*>(e)              ? "revolt"
                        : dynamic_cast<CEventNanbanAudience*>(e)     ? "audience"
                        : dynamic_cast<CEventNanbanVisit*>(e)        ? "visit"
                                                                     : "?");
        delete e;
    }
    // The whole list is compared at once, so an event that is missing, added or moved fails the
    // test and both orders are printed.
    EXPECT_EQ(names, (std::vector<std::string>{"map battle", "gifu", "marriage", "summit", "slain", "warning", "attack", "complete",
                                               "cancel", "plan", "revolt", "audience", "visit"}));
}

// ---- the revolt

namespace {

// General 0's house at castle 145 with his wife, generals 167, 176 and 174
// beside him, 168 at castle 225, 5 at 90, 3 with 501 and 456 at 140, 1 at
// 165, and castles in provinces 23, 39, 22, 56 and 34; the works finished.
struct RevoltWorld : EventWorld {
    CDaimyouHandle house;
    CBushouHandle lord;
    RevoltWorld()
    {
        // The first castle is again the seat. The castles are spread over provinces because the
        // split hands them out by province.
        house = House(0, kGeneralLord, {kCapitalSeat, kLordSeat, 90, 140, 165, 115, 195, 110, 280, 170}, 0);
        lord = CBushouHandle(kGeneralLord);
        // Merit 80 and court value 40 are distinct, so the test can see that general 3's house
        // starts without merit but keeps the court value.
        house->SetMerit(80);
        house->SetCourtValue(40);
        const struct {
            int id, castle;
        } placed[] = {{167, 145}, {176, 145}, {174, 145}, {168, 225}, {5, 90}, {3, 140}, {501, 140}, {456, 140}, {1, 165}};
        for (const auto& p : placed)
            b.AddGeneral(p.id, "乙", ("臣" + std::to_string(p.id)).c_str(), 1, CShiroHandle(p.castle));
        for (int id : {3, 5, 1})
            CBushouHandle(id)->SetBloodline(id + 10);
        const uint8_t templ[6] = {7, 0, 90, 100, 10, 20};
        CHimeHandle wife(kPrincessBride);
        wife->Create(templ, CBushouHandle(kGeneralLord), house);
        wife->SetStatus(8);
        wife->SetHusband(lord);
        // Princess 1 has no husband yet. She is the one the split marries to general 1.
        CHimeHandle first(1);
        first->Create(templ, lord, house);
        first->SetStatus(8);
        CGameStateHandle(0)->SetDate(1582, 6);
        // Both flags together mean that the works are finished, which the revolt requires.
        CGameStateHandle(0)->SetFlag(kFlagWorksBegun);
        CGameStateHandle(0)->SetFlag(kFlagWorksClosed);
    }
    // Moves a general between castles, keeping both castles' lists and his own record in step. The
    // target castle must already exist.
    void Move(int generalId, int castleId)
    {
        CBushouHandle g(generalId);
        g->GetCastle()->RemoveGeneral(g);
        CShiroHandle(castleId)->AddGeneral(g);
        g->SetCastle(CShiroHandle(castleId));
    }
};

}  // namespace

TEST(EventMuhon, TheTriggerWantsJuneTheHouseholdInItsCastlesTheWorksAndThreeFreeHouses)
{
    const struct {
        const char* what;
        std::function<void(RevoltWorld&)> change;
        bool fires;
    } cases[] = {
        {"all conditions", [](RevoltWorld&) {}, true},
        {"June 1583", [](RevoltWorld&) { CGameStateHandle(0)->SetDate(1583, 6); }, true},
        {"May 1582", [](RevoltWorld&) { CGameStateHandle(0)->SetDate(1582, 5); }, false},
        {"July 1582", [](RevoltWorld&) { CGameStateHandle(0)->SetDate(1582, 7); }, false},
        {"general 176 in another castle", [](RevoltWorld& w) { w.Move(176, 225); }, false},
        {"general 501 elsewhere", [](RevoltWorld& w) { w.Move(501, 90); }, false},
        {"the works not finished", [](RevoltWorld&) { CGameStateHandle(0)->ClearFlag(kFlagWorksClosed); }, false},
        {"the wife not his", [](RevoltWorld&) { CHimeHandle(kPrincessBride)->SetHusband(CBushouHandle(168)); }, false},
        {"61 houses",
         [](RevoltWorld& w) {
             // With general 0's own house this makes 61. The revolt founds three more, and 61 + 3
             // = 64 still fits.
             for (int id = 1; id <= 60; ++id)
                 w.House(id, 600 + id, {300 + id}, 0, false);
         },
         true},
        {"62 houses",
         [](RevoltWorld& w) {
             // One house more gives 62, and 62 + 3 = 65 no longer fits, so the revolt must not
             // start at all.
             for (int id = 1; id <= 61; ++id)
                 w.House(id, 600 + id, {300 + id}, 0, false);
         },
         false},
    };
    for (const auto& c : cases) {
        RevoltWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventMuhon>), c.fires) << c.what;
    }
}

// The story runs once for a computer house and once for a player. The split must be the same in
// both; only the questions and the house the player goes on with differ.
TEST(EventMuhon, TheHouseSplitsIntoFourByProvinceAndThePlayerPicksOne)
{
    for (bool player : {false, true}) {
        RevoltWorld w;
        SinkScope s;
        CDaimyouHandle outsider = w.House(20, 700, {60}, 0, false);
        // The old house has an ally, so the test can check that neither the new houses nor the old
        // one still has that alliance after the split.
        w.house->SetAlliance(outsider);
        if (player) {
            w.house->SetPlayer();
            // The player picks general 1's house, declines, then picks it again and confirms.
            s.sink.daimyouChoices = {2, 2};
            s.sink.yesNoAnswers = {false, true};
        }
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventMuhon>));
        EXPECT_TRUE(WorksWorld::Flag(CEventMuhon::kFlag));
        EXPECT_TRUE(w.lord->IsDead());
        EXPECT_TRUE(CHimeHandle(kPrincessBride)->IsDead());
        // These three were beside general 0 in castle 145, and none of them may be left living
        // after the revolt.
        for (int id : {167, 176, 174})
            EXPECT_FALSE(CBushouHandle(id)->IsAlive() && !CBushouHandle(id)->IsDead()) << id;
        // The event picks the numbers of the new houses itself, so the test finds them through
        // their heads.
        CDaimyouHandle house3 = CBushouHandle(3)->GetDaimyou();
        CDaimyouHandle house5 = CBushouHandle(5)->GetDaimyou();
        CDaimyouHandle house1 = CBushouHandle(1)->GetDaimyou();
        ASSERT_TRUE(CBushouHandle(3)->IsDaimyou());
        ASSERT_TRUE(CBushouHandle(5)->IsDaimyou());
        ASSERT_TRUE(CBushouHandle(1)->IsDaimyou());
        // General 168, who was away in castle 225, takes over what is left of the old house.
        EXPECT_TRUE(w.house->GetGeneral().IsEqual(CBushouHandle(168)));
        // Castles by province: 23 and 56 to general 3, 22 to general 5, 34 to
        // general 1, 39 and 45 stay; general 3 holds castle 145.
        const struct {
            int castle;
            CDaimyouHandle owner;
        } owners[] = {{145, house3}, {140, house3}, {115, house3}, {280, house3}, {110, house5}, {90, house5},
                      {165, house1}, {170, house1}, {195, w.house}, {225, w.house}};
        for (const auto& o : owners) {
            // Ownership is stored twice, in the castle and in the house's list, so both have to
            // agree for every castle handed out.
            EXPECT_TRUE(CShiroHandle(o.castle)->GetOwner().IsEqual(o.owner)) << "castle " << o.castle;
            EXPECT_TRUE(o.owner->HasCastle(CShiroHandle(o.castle))) << "castle " << o.castle;
        }
        // General 3's house begins with no merit, while the other three carry on the old house's
        // 80. The court value of 40 passes to all four.
        EXPECT_EQ(house3->GetMerit(), 0);
        for (CDaimyouHandle d : {w.house, house5, house1})
            EXPECT_EQ(d->GetMerit(), 80);
        for (CDaimyouHandle d : {w.house, house5, house1, house3})
            EXPECT_EQ(d->GetCourtValue(), 40);
        // The old house and general 1's are bound by alliance, marriage and full friendship.
        // Friendship with general 5's house is 75 from the old house, and only 25 between the
        // houses of generals 5 and 1.
        EXPECT_TRUE(w.house->IsAllied(house1) && house1->IsAllied(w.house));
        EXPECT_TRUE(w.house->IsMarried(house1) && house1->IsMarried(w.house));
        EXPECT_EQ(w.house->GetFriendship(house1), 100);
        EXPECT_EQ(house1->GetFriendship(w.house), 100);
        EXPECT_EQ(w.house->GetFriendship(house5), 75);
        EXPECT_EQ(house5->GetFriendship(house1), 25);
        // The other three houses have no friendship or alliance with general 3's. With the
        // outsider each stands at 50 both ways, and the former alliance is gone.
        for (CDaimyouHandle d : {w.house, house5, house1}) {
            EXPECT_EQ(house3->GetFriendship(d), 0);
            EXPECT_EQ(d->GetFriendship(house3), 0);
            EXPECT_FALSE(d->IsAllied(house3));
            EXPECT_FALSE(d->IsAllied(outsider));
            EXPECT_EQ(d->GetFriendship(outsider), 50);
            EXPECT_EQ(outsider->GetFriendship(d), 50);
        }
        EXPECT_TRUE(CHimeHandle(1)->IsMarriedTo(CBushouHandle(1)));
        // Who plays on: nobody asked for a computer house; the player's pick.
        EXPECT_EQ(s.sink.questions.size(), player ? 2u : 0u);
        if (player) {
            ASSERT_EQ(s.sink.daimyouOffers.size(), 2u) << "the picker reopens after a No";
            EXPECT_EQ(s.sink.daimyouOffers[0],
                      (std::vector<int>{w.house->GetId(), house5->GetId(), house1->GetId(), house3->GetId()}));
        }
        // The player does not stay with the old house by default. After choosing general 1's house
        // he plays that one alone.
        EXPECT_FALSE(w.house->IsPlayer());
        EXPECT_EQ(house1->IsPlayer() != 0, player);
        EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
        EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1) << (player ? "player" : "computer");
    }
}

// The move goes by the princess's number alone: one belongs to the old house and is already
// married, the other never belonged to it.
TEST(EventMuhon, PrincessesThreeToFiveGoWithGeneral1WhateverTheirHouse)
{
    RevoltWorld w;
    CDaimyouHandle outsider = w.House(20, 700, {60}, 0, false);
    const uint8_t templ[6] = {7, 0, 90, 100, 10, 20};
    // Princess 3 is the old house's, wed to the outsider's head; princess 4
    // is the outsider's own.
    CHimeHandle own(3), other(4);
    own->Create(templ, w.lord, w.house);
    own->SetStatus(8);
    own->SetHusband(CBushouHandle(700));
    // The marriage also ties the two houses, and that tie is set by hand so that the world is
    // consistent before the split.
    w.house->SetMarriage(outsider);
    other->Create(templ, CBushouHandle(700), outsider);
    other->SetStatus(8);
    SinkScope s;
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventMuhon>));
    CDaimyouHandle house1 = CBushouHandle(1)->GetDaimyou();
    EXPECT_TRUE(own->GetDaimyou().IsEqual(house1));
    EXPECT_TRUE(other->GetDaimyou().IsEqual(house1));
    EXPECT_TRUE(own->IsMarriedTo(CBushouHandle(700))) << "a move of house is no divorce";
    // Right after the event the princess's new house and her husband's are not tied yet, which is
    // why this test does not ask for a walk without repairs at this point.
    EXPECT_FALSE(house1->IsMarried(outsider)) << "the split ties general 1's house to the old house only";
    // The month's walk ties the houses of a wed princess and her husband.
    w.b.World().CheckConsistency();
    EXPECT_TRUE(house1->IsMarried(outsider) && outsider->IsMarried(house1));
}

// ---- the map battle

namespace {

// General 0's house seated at castle 225 with generals 1-5; general 30's
// house seated at castle 240 with 235 and 230, general 124 in castle 240.
struct MarchWorld : EventWorld {
    CDaimyouHandle lordHouse, invaderHouse;
    MarchWorld()
    {
        // Five retainers are needed: general 5 does not count towards the number the event asks
        // for, so generals 1-4 have to make it up.
        lordHouse = House(0, 0, {kLordSeat, 220}, 5);
        invaderHouse = House(1, 30, {240, 235, 230}, 2);
        b.AddGeneral(CEventOkehazama::kInvaderHeir, "丙", "嗣", 1, CShiroHandle(240));
        // The sizes are chosen for the arithmetic of both endings. A loss of a quarter gives 6000
        // and 30000, while castle 235's 3 soldiers lose 3 / 4 = 0 in whole numbers.
        CShiroHandle(240)->SetSoldiers(8000);
        CShiroHandle(235)->SetSoldiers(3);
        CShiroHandle(230)->SetSoldiers(40000);
        CShiroHandle(230)->SetRations(30000);
        CGameStateHandle(0)->SetDate(1560, 5);
    }
};

bool MarchFires() { return EventFires(&MakeEvent<CEventOkehazama>); }

// A view that walks the pictures and reports their arrival only when told.
struct MarchViewSink : RecordingSink {
    // The counters cover marches started, standing pictures placed and removed, and fades. The
    // tests use them to see how far the story got.
    int marches = 0, standing = 0, removed = 0, fades = 0;
    std::vector<int> pictures;
    std::vector<int> displaySettings;  // the map's display setting at each march
    bool MarchEventPictures(int picture, const CMapPointList* const* roads, int count, int speed) override
    {
        (void)roads;
        (void)speed;
        // The setting is read at the moment of each march, because the event puts the player's own
        // value back at the end.
        displaySettings.push_back(CGameStateHandle(0)->GetAmbientSetting());
        ++marches;
        // Picture and number of roads are packed into one number: picture 4 with 3 roads would be
        // stored as 43. The tests below decode by comparing with the same sum.
        pictures.push_back(picture * 10 + count);
        // True tells the event that pictures are now moving, so it waits for their arrival. The
        // caller then has to report it, or the event must give up by itself.
        return count > 0;
    }
    bool PlaceEventPicture(int picture, int x, int y, int facing, int interval, int* cx, int* cy) override
    {
        (void)picture;
        (void)facing;
        (void)interval;
        // The centre answered is the middle of a cell 32 units wide, so column 2 gives 2 * 32 + 16
        // = 80.
        ++standing;
        *cx = x * 32 + 16;
        *cy = y * 32 + 16;
        return true;
    }
    void RemoveEventPictureAt(int, int) override { ++removed; }
    void FadeMainView(bool) override { ++fades; }
};

// Runs the event to its end, reporting every arrival at once; answers the
// passes it took, or -1 when it did not end.
int RunMarch(CEventOkehazama* e, std::vector<std::string>& log, TestIssuer& root, bool report)
{
    // From here on the root runs the event. The log stays empty until the event has ended, so its
    // first entry is the signal to stop.
    root.Push(e);
    // The bound turns an event that hangs into a failed assertion in the test instead of an
    // endless loop.
    for (int pass = 0; pass < 400; ++pass) {
        root.Run();
        if (!log.empty())
            return pass;
        // The arrival is reported only while the event waits for one, and right after the pass
        // that started the move, so no step has to wait long.
        if (report && e->IsMoving())
            e->OnNotify(0x8005, 0, 0);
    }
    return -1;
}

}  // namespace

TEST(EventOkehazama, FiresOnlyForTheMarchOfAComputerHouse)
{
    struct Case {
        const char* what;
        std::function<void(MarchWorld&)> change;
        bool fires;
    };
    const Case cases[] = {
        {"as built", [](MarchWorld&) {}, true},
        {"a later May", [](MarchWorld&) { CGameStateHandle(0)->SetDate(1563, 5); }, true},
        {"April", [](MarchWorld&) { CGameStateHandle(0)->SetDate(1560, 4); }, false},
        {"before 1560", [](MarchWorld&) { CGameStateHandle(0)->SetDate(1559, 5); }, false},
        {"already told", [](MarchWorld&) { CGameStateHandle(0)->SetFlag(kFlagOkehazama); }, false},
        {"invader played", [](MarchWorld& w) { w.invaderHouse->SetPlayer(); }, false},
        {"castle 230 lost", [](MarchWorld&) { GiveAway(230); }, false},
        {"heir elsewhere",
         [](MarchWorld&) {
             // The heir stays in the same house and only changes castles. The event wants him in
             // castle 240 itself.
             CBushouHandle h(CEventOkehazama::kInvaderHeir);
             CShiroHandle(240)->RemoveGeneral(h);
             CShiroHandle(235)->AddGeneral(h);
             h->SetCastle(CShiroHandle(235));
         },
         false},
        {"general 63 with the invader",
         [](MarchWorld& w) { w.b.AddGeneral(CEventOkehazama::kRival, "丁", "敵", 1, CShiroHandle(235)); }, false},
        {"too few others",
         [](MarchWorld&) {
             // Generals 1-4 leave: only general 5 is left, who does not count.
             for (int id = 1; id <= 4; ++id) {
                 // The generals are taken off their castle's list before their records are
                 // cleared, because the castle is reached through the record.
                 CBushouHandle g(id);
                 g->GetCastle()->RemoveGeneral(g);
                 g->Clear();
             }
         },
         false},
    };
    for (const Case& c : cases) {
        MarchWorld w;
        c.change(w);
        EXPECT_EQ(MarchFires(), c.fires) << c.what;
    }
}

// Nobody reports an arrival here, and still the story has to end within the 400 passes. With a
// computer house on the other side no question is asked either.
TEST(EventOkehazama, WithoutAViewTheMarchGoesOnAndTheComputerAttacks)
{
    MarchWorld w;
    // General 30 owns the treasure before the battle, and general 0 must own it after the attack.
    CItemHandle treasure = w.b.AddTreasure(CEventOkehazama::kTreasure, "左文字", 1, 5, CBushouHandle(30));
    const uint8_t templ[6] = {7, 0, 90, 100, 10, 20};
    CHimeHandle wife(3);
    wife->Create(templ, CBushouHandle(), w.invaderHouse);
    wife->SetStatus(8);
    // The wife is there to show that general 30 really dies: his death has to end the marriage.
    wife->SetHusband(CBushouHandle(30));
    SinkScope s;
    std::vector<std::string> log;
    TestIssuer root(log);
    auto* e = new CEventOkehazama(&root);
    ASSERT_TRUE(e->CanStart());
    ASSERT_GE(RunMarch(e, log, root, false), 0);
    EXPECT_TRUE(CGameStateHandle(0)->TestFlag(kFlagOkehazama));
    EXPECT_TRUE(s.sink.questions.empty());
    EXPECT_FALSE(CBushouHandle(30)->GetDaimyou().IsEqual(w.invaderHouse) && CBushouHandle(30)->IsDaimyou());
    EXPECT_TRUE(CBushouHandle(30)->IsDead()) << "slain, not retired";
    EXPECT_FALSE(wife->IsMarriedTo(CBushouHandle(30))) << "his wife is widowed";
    // The house survives its head. General 124, placed in castle 240 for this, takes it over.
    EXPECT_TRUE(w.invaderHouse->GetGeneral().IsEqual(CBushouHandle(CEventOkehazama::kInvaderHeir)));
    EXPECT_TRUE(treasure->GetOwner().IsEqual(CBushouHandle(kGeneralLord)));
    // The defeat costs a quarter of each garrison: 8000 becomes 6000 and 40000 becomes 30000,
    // while 3 soldiers are too few to lose one.
    EXPECT_EQ(CShiroHandle(240)->GetSoldiers(), 6000);
    EXPECT_EQ(CShiroHandle(235)->GetSoldiers(), 3);
    EXPECT_EQ(CShiroHandle(230)->GetSoldiers(), 30000);
    EXPECT_EQ(CBushouHandle(1)->GetRighteousness(), 60);
    EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
    EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
}

TEST(EventOkehazama, APlayerWhoStaysInTheCastleGivesTheInvaderHisWay)
{
    MarchWorld w;
    w.lordHouse->SetPlayer();
    // General 1 is put at 5 to test the floor. Staying in the castle costs 10 points, so he ends
    // at 0 and not at -5, while general 2 ends at 40.
    CBushouHandle(1)->SetRighteousness(5);
    // The march plays at setting 1, so the player's value has to be something else for its return
    // to be visible.
    CGameStateHandle(0)->SetAmbientSetting(2);
    SetUiSink(nullptr);
    MarchViewSink sink;
    SetUiSink(&sink);
    sink.scrollOn = false;  // the player had the edge scrolling off
    sink.yesNoAnswers.push_back(false);
    std::vector<std::string> log;
    TestIssuer root(log);
    auto* e = new CEventOkehazama(&root);
    ASSERT_TRUE(e->CanStart());
    ASSERT_GE(RunMarch(e, log, root, true), 0);
    // The sink is a local object, so it is unhooked before the checks and well before it goes out
    // of scope.
    SetUiSink(nullptr);
    ASSERT_EQ(sink.questions.size(), 1u);
    // The march plays on the plain map; the player's settings come back.
    ASSERT_FALSE(sink.displaySettings.empty());
    // Largest and smallest are both 1, so the plain map was on at every single march and not just
    // at the first.
    EXPECT_EQ(1, *std::max_element(sink.displaySettings.begin(), sink.displaySettings.end()));
    EXPECT_EQ(1, *std::min_element(sink.displaySettings.begin(), sink.displaySettings.end()));
    EXPECT_EQ(2, CGameStateHandle(0)->GetAmbientSetting());
    EXPECT_FALSE(sink.scrollOn);
    // Only the first stage marched: 13 steps, the last of them standing.
    EXPECT_EQ(sink.marches, 12);
    // As many standing pictures are removed as were placed, so none is left on the map when the
    // story ends early.
    EXPECT_EQ(sink.standing, 5);
    EXPECT_EQ(sink.removed, 5);
    EXPECT_TRUE(CGameStateHandle(0)->TestFlag(kFlagOkehazama));
    EXPECT_TRUE(CBushouHandle(30)->IsDaimyou());
    // With the way open the invader lives, still leads his house and has general 0's house as his
    // enemy.
    EXPECT_TRUE(w.invaderHouse->GetEnemy().IsEqual(w.lordHouse));
    EXPECT_EQ(CBushouHandle(1)->GetRighteousness(), 0);
    EXPECT_EQ(CBushouHandle(2)->GetRighteousness(), 40);
    // The invader's garrisons grow by half: 8000 becomes 12000. Castle 230 would reach 60000 from
    // 40000 but stops at 50000.
    EXPECT_EQ(CShiroHandle(240)->GetSoldiers(), 12000);
    EXPECT_EQ(CShiroHandle(230)->GetSoldiers(), 50000);
    EXPECT_EQ(CShiroHandle(230)->GetRations(), 50000);
    EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
}

TEST(EventOkehazama, WithAViewEachStepWaitsForTheArrival)
{
    MarchWorld w;
    w.lordHouse->SetPlayer();
    MarchViewSink sink;
    SetUiSink(&sink);
    // The player's Yes leads to the attack, so all seven stages play and not just the first.
    sink.yesNoAnswers.push_back(true);
    std::vector<std::string> log;
    TestIssuer root(log);
    auto* e = new CEventOkehazama(&root);
    ASSERT_TRUE(e->CanStart());
    root.Push(e);
    // Start, then scene 1 with the first step of the column.
    for (int pass = 0; pass < 5 && sink.marches == 0; ++pass)
        root.Run();
    // Exactly one march may have started. The loop above stops at the first one, so the waiting
    // below is tested from a known point.
    ASSERT_EQ(sink.marches, 1);
    for (int i = 0; i < 5; ++i)
        root.Run();
    EXPECT_EQ(sink.marches, 1) << "a step waits while its pictures move";
    EXPECT_TRUE(e->IsMoving());
    // Another notification reaches the event while it waits. Only 0x8005 counts as the arrival, so
    // it has to go on waiting.
    e->OnNotify(0x8001, 0, 0);
    EXPECT_TRUE(e->IsMoving());
    e->OnNotify(0x8005, 0, 0);
    root.Run();
    EXPECT_EQ(sink.marches, 2);
    // The rest, every arrival reported.
    for (int pass = 0; pass < 400 && log.empty(); ++pass) {
        if (e->IsMoving())
            e->OnNotify(0x8005, 0, 0);
        root.Run();
    }
    SetUiSink(nullptr);
    ASSERT_FALSE(log.empty());
    // Stages 1-7: 12 + 1 + 3 + 1 + 9 + 1 + 1 moving steps; 5 + 1 + 1 + 1 (state
    // 1009) + 5 + 1 + 1 standing pictures.
    EXPECT_EQ(sink.marches, 28);
    EXPECT_EQ(sink.standing, 15);
    EXPECT_EQ(sink.pictures.front(), CEventOkehazama::kColumnPicture * 10 + 1);
    // The column grows by one picture a step: the first march has one road and the fifth has five.
    EXPECT_EQ(sink.pictures[4], CEventOkehazama::kColumnPicture * 10 + 5);
    // Stage 1 makes 12 marches, so index 12 is the first march of stage 2, where general 0's
    // picture sets out alone.
    EXPECT_EQ(sink.pictures[12], CEventOkehazama::kLordPicture * 10 + 1);
    EXPECT_FALSE(CBushouHandle(30)->IsDaimyou() && CBushouHandle(30)->GetDaimyou().IsEqual(w.invaderHouse));
    EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
}

// The view claims that its pictures move and then stays silent, so every march has to end by the
// event's own waiting limit.
TEST(EventOkehazama, AViewThatNeverReportsDoesNotHoldTheGame)
{
    MarchWorld w;
    MarchViewSink sink;
    SetUiSink(&sink);
    std::vector<std::string> log;
    TestIssuer root(log);
    auto* e = new CEventOkehazama(&root);
    ASSERT_TRUE(e->CanStart());
    root.Push(e);
    int passes = 0;
    // The bound is far above the 400 passes used elsewhere, because each of the 28 marches waits
    // its full time here. It leaves about 7100 passes for each.
    for (; passes < 200000 && log.empty(); ++passes)
        root.Run();
    SetUiSink(nullptr);
    EXPECT_FALSE(log.empty());
    // The count is the same as with reported arrivals, so giving up on a wait leads to the next
    // step and skips none.
    EXPECT_EQ(sink.marches, 28);
}

TEST(EventOkehazama, FacingFollowsTheMove)
{
    // The points cover a straight move and a diagonal one, each in both directions.
    const struct {
        CMapPoint from, to;
        int facing;
    } cases[] = {
        {{89, 93}, {89, 94}, -1}, {{89, 94}, {89, 93}, -1}, {{88, 91}, {89, 92}, -1}, {{89, 92}, {88, 91}, -1},
    };
    // Every facing lies in 0-3, and opposite moves face apart.
    for (const auto& c : cases) {
        const int f = CEventOkehazama::GetFacing(c.from, c.to);
        EXPECT_GE(f, 0);
        EXPECT_LE(f, 3);
        // A move and its reverse must give different facings, or a column marching back would look
        // the same as one marching forward.
        EXPECT_NE(f, CEventOkehazama::GetFacing(c.to, c.from));
    }
}
