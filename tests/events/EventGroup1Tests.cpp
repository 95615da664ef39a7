// The first group's events on worlds built for them: each trigger true and
// false, each effect applied once with nothing else changed, the
// consistency walk clean and the special slots free afterwards.
#include "tests/events/EventTestWorld.h"

#include <gtest/gtest.h>

#include <memory>

#include "map/MapCellList.h"
#include "map/MapPointList.h"
#include "world/HandleRecords.h"

namespace {

CProcess* MakeArrival(CProcess* p) { return new CEventNanbanArrival(p); }
CProcess* MakeKirishitan(CProcess* p) { return new CEventKirishitanDaimyo(p); }
CProcess* MakeTeppou(CProcess* p) { return new CEventTeppouDenrai(p); }
CProcess* MakeHeirloom(CProcess* p) { return new CEventHeirloomClaim(p); }
CProcess* MakeShogunOffer(CProcess* p) { return new CEventShogunOffer(p); }

// The market and post events need a house, but the test helpers take factories with only a parent,
// so the house is passed through this variable. It must be set for each new world before either
// factory is used.
CDaimyouHandle g_house;
CProcess* MakeRakuichi(CProcess* p) { return new CEventRakuichi(p, g_house); }
CProcess* MakePostGrant(CProcess* p) { return new CEventRegionalPostGrant(p, g_house); }

}  // namespace

// ---- the arrival

TEST(EventArrival, FiresInJuly1549OnceAndSetsFlag0)
{
    // The year and month must both match exactly: the same month a year later fails, and so do the
    // months on either side. The second row has the right date but the flag already set.
    const struct {
        int year, month;
        bool flagSet, fires;
    } cases[] = {{1549, 7, false, true}, {1549, 7, true, false}, {1550, 7, false, false}, {1549, 6, false, false},
                 {1549, 8, false, false}};
    for (const auto& c : cases) {
        EventWorld w;
        SinkScope s;
        CGameStateHandle state(0);
        state->SetDate(c.year, c.month);
        if (c.flagSet)
            state->SetFlag(0);
        // Taken after the date and flag are set up, so a later difference can only come from the
        // event.
        const std::vector<uint8_t> before = w.Snapshot();
        EXPECT_EQ(RunEvent(MakeArrival), c.fires) << c.year << "/" << c.month;
        EXPECT_EQ(state->TestFlag(0) != 0, c.flagSet || c.fires);
        if (!c.fires)
            continue;
        ASSERT_EQ(s.sink.popups.size(), 1u);
        EXPECT_EQ(s.sink.popups[0].displayType, 58);
        EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
        // Nothing but the flag changed: the visitor's slot is empty again.
        state->ClearFlag(0);
        EXPECT_EQ(w.Snapshot(), before);
        EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
        // The flag was cleared only for the comparison above. It has to be set again, or the
        // second run would meet the conditions of the first.
        state->SetFlag(0);
        EXPECT_FALSE(RunEvent(MakeArrival)) << "a second time";
    }
}

// ---- the Christian house and the guns

namespace {

// One named province (0) so the weighted draw always lands on it; house 3
// sits at its main castle. Houses 5 and 6 hold castles in provinces that
// take no part in the draw; house 8 is the sect's house (value 37).
struct WesternWorld : EventWorld {
    CDaimyouHandle d, x0, x3, sect;
    CBushouHandle head, plain, devout, sectMember;
    explicit WesternWorld(int months = 12) : EventWorld(months)
    {
        // Castles 0 and 1 both lie in province 0, since a castle's province is its id divided by
        // 5: 0 is the main castle and 1 a branch. The three retainers are generals 101 to 103,
        // picked up by id below.
        d = House(3, 100, {0, 1}, 3);
        head = d->GetGeneral();
        head->SetChristianity(3);
        head->SetConservatism(3);
        plain = CBushouHandle(101);
        devout = CBushouHandle(102);
        sectMember = CBushouHandle(103);
        plain->SetChristianity(0);
        devout->SetChristianity(3);
        sectMember->SetBloodline(37);
        x0 = House(5, 200, {50}, 0, false);
        x0->GetGeneral()->SetChristianity(0);
        x3 = House(6, 300, {60}, 0, false);
        x3->GetGeneral()->SetChristianity(3);
        sect = House(8, 400, {70}, 0, false);
        // Bloodline and crest are both set, because a house is found by its value only when its
        // head's bloodline and its crest agree.
        sect->GetGeneral()->SetBloodline(37);
        sect->SetCrest(37);
        // The arrival sets this flag in play. Without it the Christian event cannot start, as the
        // first spoiler below shows.
        CGameStateHandle(0)->SetFlag(0);
    }
    void SeatHeadAt(int castle)
    {
        // The castle's list and the general's own castle are separate records and both must
        // change. The removal comes first because it finds the old castle through the general;
        // after SetCastle it would look in the new one.
        head->GetCastle()->RemoveGeneral(head);
        CShiroHandle(castle)->AddGeneral(head);
        head->SetCastle(CShiroHandle(castle));
    }
};

}  // namespace

TEST(EventKirishitan, TheTriggerNeedsTheFlagTheSeatAndAHeadWhoCanConvert)
{
    {
        WesternWorld w;
        // FirstFiringSeed returns 0 when no seed it tried makes the trigger true, so 0 serves
        // throughout as "never fires" and any other value can be used to repeat the hit.
        EXPECT_NE(FirstFiringSeed(MakeKirishitan), 0u) << "a head of Christianity 3 at the drawn province's seat";
    }
    {
        WesternWorld w(5);
        EXPECT_EQ(FirstFiringSeed(MakeKirishitan), 0u) << "five months played";
    }
    const struct {
        const char* what;
        void (*spoil)(WesternWorld& w);
    } spoilers[] = {
        {"flag 0 clear", [](WesternWorld&) { CGameStateHandle(0)->ClearFlag(0); }},
        {"seated in a branch castle", [](WesternWorld& w) { w.SeatHeadAt(1); }},
        {"already Christian", [](WesternWorld& w) { w.d->SetWesternMark(); }},
        {"a monk", [](WesternWorld& w) { w.head->SetSpecialSkillMonk(); }},
        {"the sect's line", [](WesternWorld& w) { w.head->SetBloodline(37); }},
    };
    // Each spoiler gets a fresh world, so exactly one condition is broken at a time and a failure
    // names it.
    for (const auto& s : spoilers) {
        WesternWorld w;
        s.spoil(w);
        EXPECT_EQ(FirstFiringSeed(MakeKirishitan), 0u) << s.what;
    }
}

TEST(EventKirishitan, AcceptanceAndRefusalMoveFriendshipAndRighteousnessByChristianity)
{
    for (bool player : {false, true}) {
        for (bool yes : {true, false}) {
            if (!player && !yes)
                continue;  // the computer always accepts
            WesternWorld w;
            SinkScope s;
            if (player) {
                w.d->SetPlayer();
                // The answer is queued before the event runs, because the sink must have it ready
                // when the scene asks.
                s.sink.yesNoAnswers.push_back(yes);
            }
            const int r[3] = {w.plain->GetRighteousness(), w.devout->GetRighteousness(), w.sectMember->GetRighteousness()};
            const uint32_t seed = FirstFiringSeed(MakeKirishitan);
            ASSERT_NE(seed, 0u);
            const std::vector<uint8_t> before = w.Snapshot();
            // The search has moved the generator on. Setting the seed again makes the trigger draw
            // the same numbers and fire a second time, now with the scene and the effect.
            SetRandomSeed(seed);
            ASSERT_TRUE(RunEvent(MakeKirishitan));
            const bool accepted = !player || yes;
            // A player is asked and answers; for a computer house no question appears and the
            // player only sees a picture message.
            EXPECT_EQ(s.sink.questions.size(), player ? 1u : 0u);
            EXPECT_EQ(s.sink.pictureMessages.size(), player ? 0u : 1u);
            if (!player) {
                EXPECT_EQ(s.sink.pictureMessages[0].pictureId, 2136);
            }
            EXPECT_EQ(w.d->HasWesternMark() != 0, accepted);
            // Friendship starts at 50. The sect's house goes to an extreme, 0 or 100, while the
            // others move by 10: after acceptance the head of Christianity 0 goes to 40 and the
            // one of 3 to 60, after a refusal the other way round.
            EXPECT_EQ(w.sect->GetFriendship(w.d), accepted ? 0 : 100);
            EXPECT_EQ(w.x0->GetFriendship(w.d), accepted ? 40 : 60);
            EXPECT_EQ(w.x3->GetFriendship(w.d), accepted ? 60 : 40);
            EXPECT_EQ(w.plain->GetRighteousness(), accepted ? r[0] - 10 : r[0] + 10);
            EXPECT_EQ(w.devout->GetRighteousness(), accepted ? r[1] + 10 : r[1] - 10);
            // The sect's member does not move by 10 like the other two retainers but goes straight
            // to 0 or to his own maximum.
            EXPECT_EQ(w.sectMember->GetRighteousness(), accepted ? 0 : w.sectMember->GetMaxRighteousness());
            EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
            EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
            // Undo what the effect was to change: nothing else differs.
            w.d->ClearWesternMark();
            for (CDaimyouHandle x : {w.sect, w.x0, w.x3})
                x->SetFriendship(w.d, 50);
            w.plain->SetRighteousness(r[0]);
            w.devout->SetRighteousness(r[1]);
            w.sectMember->SetRighteousness(r[2]);
            if (player)
                w.d->ClearPlayer(), w.d->SetPlayer();
            EXPECT_EQ(w.Snapshot(), before) << (player ? "player" : "computer") << (yes ? " yes" : " no");
        }
    }
}

TEST(EventTeppou, FromSeptember1543AfterSixMonthsUntilTheHouseHasTheRight)
{
    // A row reads months played, then year and month: {12, 1543, 9} is twelve months into a game
    // that stands at September 1543. August fails although enough months have passed, and 1560
    // fails after only five months, so both conditions are needed.
    const struct {
        int months, year, month;
        bool grantHeld, branchSeat, fires;
    } cases[] = {{12, 1543, 9, false, false, true},  {12, 1543, 8, false, false, false},
                 {5, 1560, 5, false, false, false},  {12, 1560, 5, false, false, true},
                 {12, 1560, 5, true, false, false},  {12, 1560, 5, false, true, true}};
    for (const auto& c : cases) {
        WesternWorld w(c.months);
        CGameStateHandle(0)->SetDate(c.year, c.month);
        if (c.grantHeld)
            w.d->SetFoundryGrant();
        // Guns, unlike the faith, do not ask where the house is seated.
        if (c.branchSeat)
            w.SeatHeadAt(1);
        // The seed is compared as true or false: a row that must not fire has to end the whole
        // search with 0.
        EXPECT_EQ(FirstFiringSeed(MakeTeppou) != 0, c.fires)
            << c.year << "/" << c.month << " after " << c.months << " months";
    }
    WesternWorld w;
    SinkScope s;
    const uint32_t seed = FirstFiringSeed(MakeTeppou);
    ASSERT_NE(seed, 0u);
    const std::vector<uint8_t> before = w.Snapshot();
    SetRandomSeed(seed);
    ASSERT_TRUE(RunEvent(MakeTeppou));
    EXPECT_TRUE(w.d->HasFoundryGrant());
    ASSERT_EQ(s.sink.pictureMessages.size(), 1u);
    EXPECT_EQ(s.sink.pictureMessages[0].pictureId, 2176);
    EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
    // The grant is the one lasting change, so with it cleared the world must match the snapshot
    // byte for byte.
    w.d->ClearFoundryGrant();
    EXPECT_EQ(w.Snapshot(), before);
}

// ---- the market right

namespace {

// House 3 seated at main castle 0 (10, 10 on the map) with a branch castle 1.
struct MarketWorld : EventWorld {
    CDaimyouHandle d;
    // The count of generals includes the head, so the default of 2 means one retainer, and 1
    // leaves the head alone.
    explicit MarketWorld(int months = 12, int generals = 2) : EventWorld(months)
    {
        d = House(3, 100, {0}, generals - 1);
        b.AddCastle(1, "支城", 60, 60, d);
        // MakeRakuichi reads this, so building the world is all a test has to do before it
        // searches for a seed.
        g_house = d;
    }
    // n level-3 villages in the block of radius 2 around the main castle.
    void Villages(int n)
    {
        CMapCellList cells;
        CMapPointList points;
        cells.CollectAround(nullptr, 0, CShiroHandle(0)->GetPosition(), 2, &points);
        // Stops at n villages or at the last point of the block, whichever comes first, so too
        // large an n places fewer without any notice.
        for (POSITION pos = points.GetHeadPosition(); pos && n > 0;) {
            const CMapPoint p = points.GetNext(pos);
            // The castle's own cell is in the block too and is passed over, so it is neither
            // overwritten nor counted towards n.
            if (p != CShiroHandle(0)->GetPosition()) {
                b.SetConstruction(p.x, p.y, 13);
                --n;
            }
        }
    }
};

}  // namespace

TEST(EventRakuichi, TwentyLevelThreeVillagesAroundTheCastlesMakeTheOfferPossible)
{
    {
        MarketWorld w;
        w.Villages(19);
        EXPECT_EQ(CEventRakuichi::CountVillages(w.d), 19);
        EXPECT_EQ(FirstFiringSeed(MakeRakuichi), 0u) << "19 villages";
        // A village two steps from the branch castle is outside its block;
        // one step from it counts, once more for each castle whose block holds it.
        CMapPoint two(60, 60), one(60, 60);
        // Two steps would still be inside the main castle's block, whose radius is 2, but a branch
        // castle reaches only one step. The count therefore stays at 19 here and becomes 20 with
        // the nearer village, which is the first number that lets the event fire.
        two.Step(2, 0);
        one.Step(1, 0);
        w.b.SetConstruction(two.x, two.y, 13);
        EXPECT_EQ(CEventRakuichi::CountVillages(w.d), 19);
        w.b.SetConstruction(one.x, one.y, 13);
        EXPECT_EQ(CEventRakuichi::CountVillages(w.d), 20);
        EXPECT_NE(FirstFiringSeed(MakeRakuichi), 0u) << "20 villages";
    }
    const struct {
        const char* what;
        int months, generals;
        bool right;
    } cases[] = {{"five months", 5, 2, false}, {"one general", 12, 1, false}, {"holds the right", 12, 2, true}};
    for (const auto& c : cases) {
        MarketWorld w(c.months, c.generals);
        // 24 is well over the 20 needed, so the villages cannot be what stops the event and only
        // the named condition can.
        w.Villages(24);
        if (c.right)
            w.d->SetMarketGrant();
        EXPECT_EQ(FirstFiringSeed(MakeRakuichi), 0u) << c.what;
    }
}

TEST(EventRakuichi, AcceptanceSetsBothBitsAndARefusalNothing)
{
    for (int answer = 0; answer < 3; ++answer) {  // computer, player yes, player no
        MarketWorld w;
        w.Villages(24);
        SinkScope s;
        if (answer) {
            w.d->SetPlayer();
            s.sink.yesNoAnswers.push_back(answer == 1);
        }
        const uint32_t seed = FirstFiringSeed(MakeRakuichi);
        ASSERT_NE(seed, 0u);
        const std::vector<uint8_t> before = w.Snapshot();
        SetRandomSeed(seed);
        ASSERT_TRUE(RunEvent(MakeRakuichi));
        const bool accepted = answer != 2;
        // Acceptance sets two marks, one for holding the right and one for having had it, and both
        // have to be cleared before the comparison below.
        EXPECT_EQ(w.d->HasMarketGrant() != 0, accepted);
        EXPECT_EQ(w.d->HadMarketGrant() != 0, accepted);
        EXPECT_EQ(s.sink.questions.size(), answer ? 1u : 0u);
        EXPECT_EQ(s.sink.pictureMessages.size(), answer ? 0u : 1u);
        // A player sees the question and then a popup, whichever way he answered; a computer house
        // leaves just the picture message.
        EXPECT_EQ(s.sink.popups.size(), answer ? 1u : 0u);
        w.d->ClearMarketGrant();
        w.d->ClearHadMarketGrant();
        EXPECT_EQ(w.Snapshot(), before) << answer;
    }
}

// ---- the heirloom and the offer of post 0

namespace {

// House 3 seated at castle 145 holding 125, and three more houses whose
// friendships towards it are 30, 10 and 10 (so 10, 10, 30 in id order).
struct SeatWorld : EventWorld {
    CDaimyouHandle d, others[3];
    CItemHandle treasure;
    CYakushokuHandle shogun;
    explicit SeatWorld(int houses = 4)
    {
        // The first castle listed is the seat, so the head sits in 145 and 125 is merely held. The
        // heirloom event needs both.
        d = House(3, 100, {145, 125}, 2);
        const int friendship[3] = {30, 10, 10};
        // The count includes house 3, so 4 creates three others with ids 10 to 12. With 3, the
        // last entry of others stays a null handle and must not be used.
        for (int i = 0; i + 1 < houses; ++i) {
            others[i] = House(10 + i, 200 + 10 * i, {200 + 5 * i}, 0, false);
            others[i]->SetFriendship(d, friendship[i]);
        }
        treasure = b.AddTreasure(347, "御物", 1, 9);
        shogun = b.AddPost(0, "將軍", 23);
        // An odd value, so that the heirloom's halving shows its rounding: 151 becomes 75.
        d->SetCourtValue(151);
    }
};

}  // namespace

TEST(EventHeirloom, TheTriggerAsksForTheSeatTheTreasureAVacantPostAndFourHouses)
{
    {
        SeatWorld w;
        // The event is made without a parent and never pushed, so only its trigger is tried. No
        // seed is searched for, as this trigger does not hang on a lucky draw.
        EXPECT_TRUE(std::unique_ptr<CProcess>(MakeHeirloom(nullptr))->CanStart()) << "everything in place";
    }
    const struct {
        const char* what;
        void (*spoil)(SeatWorld& w);
    } spoilers[] = {
        {"flag 1 set", [](SeatWorld&) { CGameStateHandle(0)->SetFlag(1); }},
        {"treasure owned", [](SeatWorld& w) { w.others[0]->GetGeneral()->GiveTreasure(w.treasure); }},
        {"post 0 held", [](SeatWorld& w) { w.shogun->SetDaimyou(w.others[0]); }},
        {"the house of value 42", [](SeatWorld& w) {
             // Crest and bloodline are both needed before the house counts as the one of value 42;
             // either alone would leave the trigger true.
             w.others[1]->SetCrest(42);
             w.others[1]->GetGeneral()->SetBloodline(42);
         }},
        {"castle 125 lost", [](SeatWorld& w) {
             // The castle is handed to another house, not left without an owner, so what is tested
             // is that this house holds it.
             w.d->RemoveCastle(CShiroHandle(125));
             w.others[0]->AddCastle(CShiroHandle(125));
         }},
        {"a rebel", [](SeatWorld& w) { w.d->SetRebel(); }},
    };
    for (const auto& s : spoilers) {
        SeatWorld w;
        s.spoil(w);
        std::unique_ptr<CProcess> e(MakeHeirloom(nullptr));
        EXPECT_FALSE(e->CanStart()) << s.what;
    }
    // The rest of the world is as in the passing case; just the number of houses is one too low.
    SeatWorld three(3);
    std::unique_ptr<CProcess> e(MakeHeirloom(nullptr));
    EXPECT_FALSE(e->CanStart()) << "three houses";
}

TEST(EventHeirloom, AcceptanceGivesTheTreasureAndARefusalOnlyEndsTheEvent)
{
    for (int answer = 0; answer < 3; ++answer) {  // computer, player yes, player no
        SeatWorld w;
        SinkScope s;
        if (answer) {
            w.d->SetPlayer();
            s.sink.yesNoAnswers.push_back(answer == 1);
        }
        CBushouHandle h = w.d->GetGeneral();
        CBushouHandle r1(101), r2(102);
        const int righteousness[3] = {h->GetRighteousness(), r1->GetRighteousness(), r2->GetRighteousness()};
        const std::vector<uint8_t> before = w.Snapshot();
        ASSERT_TRUE(RunEvent(MakeHeirloom));
        // Set after every answer, a refusal included, so the claim is made only once in a game.
        EXPECT_TRUE(CGameStateHandle(0)->TestFlag(1));
        EXPECT_EQ(s.sink.questions.size(), answer ? 1u : 0u);
        EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
        EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
        CGameStateHandle(0)->ClearFlag(1);
        // Once the flag is cleared, a refusal must leave the world as it was, so the rest of the
        // checks are for acceptance only.
        if (answer == 2) {
            EXPECT_EQ(w.Snapshot(), before);
            continue;
        }
        EXPECT_TRUE(w.treasure->GetOwner() == h);
        EXPECT_EQ(w.d->GetCourtValue(), 75);
        EXPECT_EQ(w.d->GetMerit(), 25);
        // The other houses lose 10 each: 30 becomes 20 and 10 becomes 0.
        EXPECT_EQ(w.others[0]->GetFriendship(w.d), 20);
        EXPECT_EQ(w.others[1]->GetFriendship(w.d), 0);
        h->TakeTreasure(w.treasure, 0);
        w.d->SetCourtValue(151);
        w.d->SetMerit(0);
        const int friendship[3] = {30, 10, 10};
        for (int i = 0; i < 3; ++i)
            w.others[i]->SetFriendship(w.d, friendship[i]);
        CBushouHandle gs[3] = {h, r1, r2};
        for (int i = 0; i < 3; ++i) {
            // Righteousness is only required not to fall, with no exact gain asked for. The old
            // values are then put back so that the snapshot can be compared.
            EXPECT_GE(gs[i]->GetRighteousness(), righteousness[i]);
            gs[i]->SetRighteousness(righteousness[i]);
        }
        EXPECT_EQ(w.Snapshot(), before) << answer;
    }
}

TEST(EventHeirloom, TheThreeLeastFriendlyHousesCommentInIdOrderOnTies)
{
    SeatWorld w;
    // With 5, 10 and 10 the first rival is decided by friendship and the other two by id, so both
    // rules are tested at once.
    w.others[0]->SetFriendship(w.d, 5);  // 5, 10, 10
    CEventHeirloomClaim e(nullptr);
    ASSERT_TRUE(e.CanStart());
    e.RunScene();
    EXPECT_TRUE(e.GetRival(0) == w.others[0]);
    EXPECT_TRUE(e.GetRival(1) == w.others[1]);
    EXPECT_TRUE(e.GetRival(2) == w.others[2]);
    // In a normal run the engine clears the speakers after the scene. Here RunScene is called
    // directly, so the test must do it or the two special slots would stay taken.
    e.ClearTemporarySpeakers();
    EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
}

TEST(EventHeirloom, NoHouseToTakeTheTreasureTakesNothing)
{
    SeatWorld w;
    CEventHeirloomClaim e(nullptr);
    ASSERT_TRUE(e.CanStart());
    // Stands in for an accepted offer, so the effect can be tried without running the scene.
    e.SetResult(1);
    // The house and castle 145's owner are both gone by the effect.
    w.d->SetGeneral(CBushouHandle());
    // Taken after the house has lost its head, so that loss is not counted as something the effect
    // did.
    const std::vector<uint8_t> before = w.Snapshot();
    e.OnEnd();
    EXPECT_FALSE(IsValidBushou(w.treasure->GetOwner()));
    // Flag 1 is left out of the comparison; everything else must be unchanged when nobody is there
    // to receive the treasure.
    CGameStateHandle(0)->ClearFlag(1);
    EXPECT_EQ(w.Snapshot(), before);
}

namespace {
// House 3 at castle 145 holding the main castles of provinces 0-18 too.
struct OfferWorld : SeatWorld {
    explicit OfferWorld(int provinces)
    {
        // Two provinces are already held through the castles 145 and 125, which are provinces 29
        // and 25. For 20 the loop therefore adds 18, the main castles 0, 5, 10 up to 85 of
        // provinces 0 to 17, and none of them meets those two.
        for (int p = 0; p < provinces - 2; ++p)
            b.AddCastle(5 * p, ("城" + std::to_string(p)).c_str(), CastleX(5 * p), CastleY(5 * p), d);
    }
};
}  // namespace

TEST(EventShogunOffer, TwentyProvincesFromCastle145AndNoEarlierRefusal)
{
    {
        OfferWorld w(19);
        // Confirms that the world holds exactly one province too few, so the failing trigger below
        // is due to the limit of 20.
        EXPECT_EQ(w.d->CountCountries(), 19);
        EXPECT_FALSE(std::unique_ptr<CProcess>(MakeShogunOffer(nullptr))->CanStart());
    }
    {
        OfferWorld w(20);
        EXPECT_TRUE(std::unique_ptr<CProcess>(MakeShogunOffer(nullptr))->CanStart());
        // A refusal leaves this mark on the house, and the trigger reads it so that the offer is
        // not repeated.
        w.d->SetCapitalMark();
        EXPECT_FALSE(std::unique_ptr<CProcess>(MakeShogunOffer(nullptr))->CanStart()) << "refused once";
    }
    {
        OfferWorld w(20);
        w.shogun->SetDaimyou(w.others[0]);
        EXPECT_FALSE(std::unique_ptr<CProcess>(MakeShogunOffer(nullptr))->CanStart()) << "post 0 held";
    }
}

TEST(EventShogunOffer, AcceptanceGivesPost0AndARefusalMarksTheHouse)
{
    for (int answer = 0; answer < 3; ++answer) {
        OfferWorld w(20);
        SinkScope s;
        if (answer) {
            w.d->SetPlayer();
            s.sink.yesNoAnswers.push_back(answer == 1);
        }
        CBushouHandle r1(101);
        // One value is kept for all three generals, which works because the head and both
        // retainers start with the same righteousness.
        const int before = r1->GetRighteousness();
        const std::vector<uint8_t> snapshot = w.Snapshot();
        ASSERT_TRUE(RunEvent(MakeShogunOffer));
        ASSERT_EQ(s.sink.popups.size(), 1u) << "every house's answer is told";
        EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
        EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
        if (answer == 2) {
            EXPECT_TRUE(w.d->HasCapitalMark());
            EXPECT_FALSE(IsValidDaimyou(w.shogun->GetDaimyou()));
            // A refusal costs the retainer 10 righteousness, while the post stays vacant.
            EXPECT_EQ(r1->GetRighteousness(), before - 10);
        } else {
            EXPECT_TRUE(w.shogun->GetDaimyou() == w.d);
            EXPECT_EQ(w.d->GetCourtValue(), 200);
            EXPECT_EQ(w.d->GetMerit(), 20);
            // Accepting the post raises friendship by 10, from 30 to 40, where accepting the
            // heirloom lowered it.
            EXPECT_EQ(w.others[0]->GetFriendship(w.d), 40);
            EXPECT_FALSE(w.d->HasCapitalMark());
        }
        // Undo what the effect was to change: nothing else differs.
        w.shogun->ClearDaimyou();
        // The undo runs after either answer. Steps that reset something the answer did not change
        // have no effect, so one block serves both.
        w.d->ClearCapitalMark();
        w.d->SetMerit(0);
        w.d->SetCourtValue(151);
        const int friendship[3] = {30, 10, 10};
        for (int i = 0; i < 3; ++i)
            w.others[i]->SetFriendship(w.d, friendship[i]);
        for (int id : {100, 101, 102})
            CBushouHandle(id)->SetRighteousness(before);
        EXPECT_EQ(w.Snapshot(), snapshot) << answer;
    }
}

// ---- the post search and the regional grant

TEST(EventPostSearch, RegionsByTheirMainCastlesAndTheHouseOfValue42)
{
    // The main castles of provinces 23 to 31, each five times its province number. The first one,
    // 115, is also the seat in all cases but the last.
    const int kinki[] = {115, 120, 125, 130, 135, 140, 145, 150, 155};
    const struct {
        const char* what;
        int ownByK;     // how many of the row (from the end) the house of value 42 holds
        int ownByThird; // how many a third house holds
        int seat;
        int post;
    } cases[] = {{"all nine", 0, 0, 115, 1},       {"one to a third house", 0, 1, 115, -1},
                 {"five to K", 5, 0, 115, -1},      {"four to K", 4, 0, 115, 1},
                 {"seat in a branch castle", 0, 0, 116, -1}};
    // The house of value 42 may hold up to four of the nine without spoiling the post, but five
    // are too many, and a single castle of any other house is enough to prevent it.
    for (const auto& c : cases) {
        EventWorld w;
        CDaimyouHandle d = w.House(3, 100, {c.seat}, 1);
        CDaimyouHandle k = w.House(20, 300, {300}, 0, false);
        k->SetCrest(42);
        k->GetGeneral()->SetBloodline(42);
        CDaimyouHandle third = w.House(21, 400, {305}, 0, false);
        for (int i = 0; i < 9; ++i) {
            // Counts from the end of the row: the last castle is 1 and the first is 9. With five
            // for the house of value 42 it gets 135 to 155, and with one for the third house that
            // one gets 155.
            const int from = 9 - i;
            CDaimyouHandle owner = from <= c.ownByK ? k : from <= c.ownByK + c.ownByThird ? third : d;
            // The seat stays with house 3 whatever the counts say, since the house was created
            // with it.
            if (kinki[i] == c.seat)
                owner = d;
            CShiroHandle castle(kinki[i]);
            // House has already created the seat's castle, so adding it again here would make a
            // duplicate.
            if (!IsValidShiro(castle))
                w.b.AddCastle(kinki[i], "城", EventWorld::CastleX(kinki[i]), EventWorld::CastleY(kinki[i]), owner);
        }
        const CYakushokuHandle got = CEventRegionalPostGrant::FindRegionPost(d);
        // A handle to no post is turned into -1, so one comparison covers both found and not
        // found.
        EXPECT_EQ(IsValidYakushoku(got) ? got->GetId() : -1, c.post) << c.what;
    }
}

TEST(EventPostSearch, ProvincesPairsAndTheHouseOfValue42Itself)
{
    const struct {
        const char* what;
        std::vector<int> castles;  // the house's, seat first
        bool houseIsK;
        bool partnerUnowned;       // a castle of the partner that nobody holds
        int post;
    } cases[] = {
        {"province 5", {25, 26}, false, false, 47},
        {"province 6", {30}, false, false, 46},
        {"province 3 alone", {15}, false, false, -1},
        {"provinces 3 and 4", {15, 20}, false, false, 18},
        {"province 3, 4 with an unowned castle", {15, 20}, false, true, -1},
        {"province 57", {285}, false, false, -1},
        {"a branch seat", {26, 25}, false, false, -1},
        {"province 5 as the house of value 42", {25, 26}, true, false, 47},
    };
    for (const auto& c : cases) {
        EventWorld w;
        CDaimyouHandle d = w.House(3, 100, {c.castles[0]}, 1);
        // Castles 25 and 26 share province 5, so the province of a further castle may exist
        // already and is added only if it does not.
        for (size_t i = 1; i < c.castles.size(); ++i)
            if (!IsValidCountry(CCountryHandle(c.castles[i] / 5)))
                w.b.AddProvince(c.castles[i] / 5, "國");
        for (size_t i = 1; i < c.castles.size(); ++i)
            w.b.AddCastle(c.castles[i], "城", EventWorld::CastleX(c.castles[i]), EventWorld::CastleY(c.castles[i]), d);
        // Castle 21 is a branch in province 4, the partner of 3. The house holds both main
        // castles, yet this one castle without an owner is enough to deny the pair's post.
        if (c.partnerUnowned)
            w.b.AddCastle(21, "城", EventWorld::CastleX(21), EventWorld::CastleY(21));
        if (c.houseIsK) {
            // Makes the house itself the one of value 42, which must not change the result: the
            // post is 47 as in the first row.
            d->SetCrest(42);
            d->GetGeneral()->SetBloodline(42);
        }
        const CYakushokuHandle got = CEventRegionalPostGrant::FindProvincePost(d);
        EXPECT_EQ(IsValidYakushoku(got) ? got->GetId() : -1, c.post) << c.what;
    }
    EventWorld w;
    EXPECT_STREQ(CEventRegionalPostGrant::GetPostRegionName(CYakushokuHandle(8)), "和泉河內");
    EXPECT_STREQ(CEventRegionalPostGrant::GetPostRegionSuffix(CYakushokuHandle(6)), "地方");
    EXPECT_STREQ(CEventRegionalPostGrant::GetPostRegionSuffix(CYakushokuHandle(7)), "國");
    // Every post 7-58 stands for exactly one province or pair.
    std::vector<int> seen(59, 0);
    // Turns the mapping round by counting how many provinces lead to each post. Provinces without
    // a post give a negative number, which must be skipped before it is used as an index.
    for (int p = 0; p < 64; ++p)
        if (CEventRegionalPostGrant::ProvincePostOf(p) >= 0)
            ++seen[static_cast<size_t>(CEventRegionalPostGrant::ProvincePostOf(p))];
    // A count of 1 is a post for a single province and 2 one for a pair, such as 18 for provinces
    // 3 and 4. Zero would be a post no house could get, and 3 a wrong entry.
    for (int post = 7; post <= 58; ++post)
        EXPECT_TRUE(seen[static_cast<size_t>(post)] == 1 || seen[static_cast<size_t>(post)] == 2) << post;
}

TEST(EventRegionalPost, TheChanceBelowZeroIsOnePercentAndZeroStaysZero)
{
    // With the second flag false, the results follow prestige alone: divided by 20 for a regional
    // post and by 50 otherwise, so 1000 gives 50 and 20. The fraction is dropped, so 19 gives 0,
    // and 5000 is held at 100.
    const struct {
        bool regional, shogun;
        int friendship, distance, prestige, chance;
    } cases[] = {
        {true, true, 20, 0, 0, 1},    {true, true, 10, 0, 0, 0},   {true, true, 0, 0, 0, 1},
        {true, true, 100, 0, 0, 8},   {false, true, 100, 0, 0, 16}, {false, true, 10, 0, 0, 1},
        {true, false, 0, 0, 1000, 50}, {false, false, 0, 0, 1000, 20}, {true, false, 0, 0, 19, 0},
        {false, false, 0, 0, 19, 0},  {true, false, 0, 0, 5000, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CEventRegionalPostGrant::ChanceFrom(c.regional, c.shogun, c.friendship, c.distance, c.prestige),
                  c.chance)
            << c.regional << c.shogun << " f " << c.friendship << " prestige " << c.prestige;
}

TEST(EventRegionalPost, AComputerHouseIsToldAndGetsThePostOnce)
{
    EventWorld w;
    // Castle 30 is the main castle of province 6, whose post is 46, so this is the post the search
    // finds for the house.
    CDaimyouHandle d = w.House(3, 100, {30}, 2);
    CDaimyouHandle other = w.House(7, 200, {60}, 0, false);
    w.b.AddPost(0, "將軍", 23, other);
    CYakushokuHandle post = w.b.AddPost(46, "守護", 10);
    g_house = d;
    SinkScope s;
    d->SetMerit(1000);
    ASSERT_GE(d->GetPrestige() / 50, 1);
    // A wider search than the default is asked for, since a low chance may need many seeds before
    // one fires.
    const uint32_t seed = FirstFiringSeed(MakePostGrant, 4000);
    ASSERT_NE(seed, 0u);
    const std::vector<uint8_t> before = w.Snapshot();
    const int merit = d->GetMerit();
    const int court = d->GetCourtValue();
    SetRandomSeed(seed);
    ASSERT_TRUE(RunEvent(MakePostGrant));
    EXPECT_TRUE(post->GetDaimyou() == d);
    EXPECT_EQ(d->GetMerit(), merit + 10);
    ASSERT_EQ(s.sink.pictureMessages.size(), 1u);
    EXPECT_EQ(s.sink.pictureMessages[0].pictureId, 2181);
    // The holder of post 0 thinks better of the house by 5, from the usual 50.
    EXPECT_EQ(other->GetFriendship(d), 55);
    EXPECT_EQ(ConsistencyWalkRepairs(w.b.World()), -1);
    // Undo what the grant was to change: nothing else differs.
    post->ClearDaimyou();
    d->SetMerit(merit);
    d->SetCourtValue(court);
    other->SetFriendship(d, 50);
    for (int id : {100, 101, 102})
        CBushouHandle(id)->SetRighteousness(50);
    EXPECT_EQ(w.Snapshot(), before);
    // The post is given back by hand after the comparison, to show that a house holding it is not
    // offered it again.
    post->SetDaimyou(d);
    EXPECT_EQ(FirstFiringSeed(MakePostGrant, 400), 0u) << "held already";
}

TEST(EventTeppou, AComputerHouseWithoutASeatIsStillToldAndGeneral10TakesGunsTwiceAsReadily)
{
    {
        WesternWorld w;
        SinkScope s;
        // The head left his castle: no seat to centre on, the news still comes.
        w.head->GetCastle()->RemoveGeneral(w.head);
        w.head->SetCastle(CShiroHandle());
        const uint32_t seed = FirstFiringSeed(MakeTeppou);
        ASSERT_NE(seed, 0u);
        SetRandomSeed(seed);
        ASSERT_TRUE(RunEvent(MakeTeppou));
        // The map is not moved, as there is no seat to show, but the message and the grant below
        // still come.
        EXPECT_TRUE(s.sink.forcedCentres.empty());
        EXPECT_EQ(s.sink.pictureMessages.size(), 1u);
        EXPECT_TRUE(w.d->HasFoundryGrant());
    }
    // One named province keeps each draw short; over the same seeds the
    // computer's general 10 (conservatism 0: 1 percent doubled) takes guns
    // about twice as often as another head.
    int fired[2] = {0, 0};
    for (int headId : {10, 11}) {
        EventWorld w;
        w.b.AddProvince(0, "國");
        CDaimyouHandle d = w.House(3, headId, {0}, 0);
        d->GetGeneral()->SetConservatism(0);
        // The seeds are fixed and the same for both heads, so the counts repeat exactly on every
        // run and differ only through the head.
        for (uint32_t seed = 1; seed <= 3000; ++seed) {
            SetRandomSeed(seed);
            std::unique_ptr<CProcess> e(MakeTeppou(nullptr));
            fired[headId - 10] += e->CanStart() ? 1 : 0;
        }
    }
    // The ratio below means little with a handful of hits, so a minimum is checked first.
    EXPECT_GT(fired[1], 10);
    // Whole numbers stand in for a ratio between 1.5 and 3. If general 11 fired 30 times, general
    // 10 would have to fire 46 to 89 times, and the doubled chance would give about 60.
    EXPECT_GT(fired[0] * 10, fired[1] * 15) << fired[0] << " against " << fired[1];
    EXPECT_LT(fired[0] * 10, fired[1] * 30) << fired[0] << " against " << fired[1];
}
