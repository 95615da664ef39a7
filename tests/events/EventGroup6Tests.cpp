// The sixth group's events: single houses' fates, each on a world built for it.
#include "events/EventDispatch.h"
#include "events/EventGroup6.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "tests/events/EventTestWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Puts general id into the castle with a base maximum of 90, well above the default 41. That
// leaves room for the exact differences the tests check, such as an added 10, and makes "raised to
// his maximum" a visible change.
CBushouHandle Serving(EventWorld& w, int id, int castle, int righteousness = 41)
{
    // The joined string is a temporary that lives until this statement ends, so the pointer from
    // c_str() holds for the whole call and no longer.
    CBushouHandle g = w.b.AddGeneral(id, "癸", ("臣" + std::to_string(id)).c_str(), 2, CShiroHandle(castle));
    g->SetMaxRighteousnessBase(90);
    g->SetRighteousness(righteousness);
    return g;
}

// Moves a general between castles by changing three links: the old castle's list, the new castle's
// list and his own castle handle. His lord and house are untouched, so a case using this varies
// only where he stands.
void MoveTo(CBushouHandle g, int castle)
{
    // Must run before SetCastle, because GetCastle reads the very handle that the last line
    // overwrites.
    g->GetCastle()->RemoveGeneral(g);
    CShiroHandle(castle)->AddGeneral(g);
    g->SetCastle(CShiroHandle(castle));
}

// The tests compare the result with -1, the value for a world in which the walk had nothing to
// repair. They call it after an event has run, to show that the event left lists, owners and
// houses agreeing with each other.
long Walk(CWorld& w) { return ConsistencyWalkRepairs(w); }

// Takes no world because the handle reaches whichever world is live. This is why case functions
// that ignore their argument still change the right date, and why the tests keep only one world
// alive at a time.
void Date6(int year, int month) { CGameStateHandle(0)->SetDate(year, month); }

}  // namespace

// The position in the table is what counts here: each cast checks one index, so adding, removing
// or reordering an event means changing the count, the loop bound and the casts together.
TEST(EventGroup6, TheGameRegistersTheGroupInItsPushOrder)
{
    const EventFactory* events = nullptr;
    // ASSERT, because the loop below reads ten entries through the pointer that this call sets.
    ASSERT_EQ(GetGroup6Events(&events), 10);
    std::vector<std::string> log;
    TestIssuer root(log);
    std::vector<CProcess*> e;
    for (int i = 0; i < 10; ++i)
        e.push_back(events[i](&root));
    // These are EXPECT rather than ASSERT so that a wrong type doesn't leave the test before the
    // loop that deletes the events.
    EXPECT_NE(dynamic_cast<CEventLordDeath*>(e[0]), nullptr);
    EXPECT_NE(dynamic_cast<CEventRetainerTakeover*>(e[1]), nullptr);
    EXPECT_NE(dynamic_cast<CEventRetainerSlain*>(e[2]), nullptr);
    EXPECT_NE(dynamic_cast<CEventRetainerTale*>(e[3]), nullptr);
    EXPECT_NE(dynamic_cast<CEventPrincessMarriage*>(e[4]), nullptr);
    EXPECT_NE(dynamic_cast<CEventHeirSuccession*>(e[5]), nullptr);
    EXPECT_NE(dynamic_cast<CEventLordDownfall*>(e[6]), nullptr);
    EXPECT_NE(dynamic_cast<CEventRetainerLeavesWinter*>(e[7]), nullptr);
    EXPECT_NE(dynamic_cast<CEventRetainerLeavesSummer*>(e[8]), nullptr);
    EXPECT_NE(dynamic_cast<CEventTreasureGift*>(e[9]), nullptr);
    // The events are deleted while root, declared earlier and passed to each of them, still
    // exists.
    for (CProcess* p : e)
        delete p;
}

// ---- the lord's death

TEST(EventLordDeath, InAFebruaryFrom1550TheLordDiesWithHisHeirAndHisCompanionFollows)
{
    // The base world meets the whole trigger. Each case then changes one thing, so a case that
    // doesn't fire points to a single condition.
    struct DeathWorld : EventWorld {
        CDaimyouHandle house;
        DeathWorld()
        {
            // The head stands in the first castle of the list, 100. The second, 105, belongs to
            // the same house and gives the "elsewhere" cases a place to move someone without
            // changing his lord.
            house = House(0, CEventLordDeath::kLord, {100, 105}, 0);
            Serving(*this, CEventLordDeath::kHeir, 100);
            Serving(*this, CEventLordDeath::kCompanion, 100);
            Date6(1550, 2);
        }
    };
    // The date cases break one half at a time: March 1551 has a good year and a wrong month,
    // February 1549 the right month and a year too early.
    const struct {
        const char* what;
        std::function<void(DeathWorld&)> change;
        bool fires;
    } cases[] = {
        {"February 1550", [](DeathWorld&) {}, true},
        {"player's house", [](DeathWorld& w) { w.house->SetPlayer(); }, true},
        {"March", [](DeathWorld&) { Date6(1551, 3); }, false},
        {"1549", [](DeathWorld&) { Date6(1549, 2); }, false},
        {"heir elsewhere", [](DeathWorld&) { MoveTo(CBushouHandle(CEventLordDeath::kHeir), 105); }, false},
        {"companion elsewhere", [](DeathWorld&) { MoveTo(CBushouHandle(CEventLordDeath::kCompanion), 105); }, false},
    };
    for (const auto& c : cases) {
        // Built anew for each case, since the change would otherwise carry over into the next one.
        DeathWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventLordDeath>), c.fires) << c.what;
    }
    DeathWorld w;
    CHimeHandle wife(3);
    const uint8_t templ[6] = {7, 0, 90, 100, 10, 20};
    // The empty first handle means that this wife has no father on record; she matters here only
    // through her husband.
    wife->Create(templ, CBushouHandle(), w.house);
    // Status 8 is a princess of age; 9, used further down, is a minor.
    wife->SetStatus(8);
    wife->SetHusband(CBushouHandle(CEventLordDeath::kLord));
    // ASSERT, since the checks below say nothing about the event if it never ran.
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventLordDeath>));
    EXPECT_TRUE(CBushouHandle(CEventLordDeath::kLord)->IsDead()) << "a death, not a retirement";
    EXPECT_TRUE(CBushouHandle(CEventLordDeath::kCompanion)->IsDead());
    EXPECT_TRUE(w.house->GetGeneral().IsEqual(CBushouHandle(CEventLordDeath::kHeir)));
    EXPECT_FALSE(wife->IsMarriedTo(CBushouHandle(CEventLordDeath::kLord))) << "the wife is widowed";
    EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
    EXPECT_EQ(Walk(w.b.World()), -1);
}

// ---- the takeover

namespace {

// General 125 heads house 0 at castle 100 with generals 31 and 126-128;
// the house of line 41 (general 41) is its ally.
struct TakeoverWorld : EventWorld {
    CDaimyouHandle house, rival;
    TakeoverWorld()
    {
        // The last argument asks for three more retainers, numbered on from the head: 125 gives
        // 126, 127 and 128.
        house = House(0, CEventRetainerTakeover::kLord, {100, 105}, 3);
        Serving(*this, CEventRetainerTakeover::kSuccessor, 100);
        rival = House(1, 41, {200}, 0);
        rival->GetGeneral()->SetBloodline(41);
        rival->SetCrest(41);
        house->SetAlliance(rival);
        // Friendship is kept separately in each direction. Both values start above zero, and
        // differ, so that the two zeros expected after the event show that each side was cleared.
        house->SetFriendship(rival, 90);
        rival->SetFriendship(house, 80);
        Date6(1560, 8);
    }
};

}  // namespace

TEST(EventRetainerTakeover, TheTriggerWantsAnAugustFrom1560TheAllianceAndGeneral31InHisLordsCastle)
{
    // The last case takes general 128 out of the castle and makes him a ronin, status 7. Generals
    // 31, 126 and 127 remain beside the head and the event still fires, so it doesn't depend on
    // the full set of retainers.
    const struct {
        const char* what;
        std::function<void(TakeoverWorld&)> change;
        bool fires;
    } cases[] = {
        {"August 1560", [](TakeoverWorld&) {}, true},
        {"July", [](TakeoverWorld&) { Date6(1561, 7); }, false},
        {"1559", [](TakeoverWorld&) { Date6(1559, 8); }, false},
        {"general 31 elsewhere", [](TakeoverWorld&) { MoveTo(CBushouHandle(CEventRetainerTakeover::kSuccessor), 105); }, false},
        {"the house the player's", [](TakeoverWorld& w) { w.house->SetPlayer(); }, false},
        {"the rival the player's", [](TakeoverWorld& w) { w.rival->SetPlayer(); }, false},
        {"not allied", [](TakeoverWorld& w) { w.house->BreakAlliance(w.rival); }, false},
        {"three generals", [](TakeoverWorld&) { MoveTo(CBushouHandle(128), 105); CBushouHandle(128)->SetStatus(7); }, true},
    };
    for (const auto& c : cases) {
        TakeoverWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventRetainerTakeover>), c.fires) << c.what;
    }
}

TEST(EventRetainerTakeover, General31HeadsTheHouseAndTheAllianceAndFriendshipEnd)
{
    // The succession itself moves the retainers' righteousness; the event adds 10.
    int r = 0;
    {
        // The twin is built like w but goes through the bare succession only, so r is measured and
        // not written in as a number. Its block ends before w is built, because CBushouHandle(126)
        // names no world and reads the live one.
        TakeoverWorld twin;
        twin.house->RetireHead(CBushouHandle(CEventRetainerTakeover::kSuccessor), 1);
        r = CBushouHandle(126)->GetRighteousness();
    }
    TakeoverWorld w;
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventRetainerTakeover>));
    EXPECT_TRUE(w.house->GetGeneral().IsEqual(CBushouHandle(CEventRetainerTakeover::kSuccessor)));
    // Status 13 is a retired head, who is still alive, unlike the lord in the death event.
    EXPECT_EQ(CBushouHandle(CEventRetainerTakeover::kLord)->GetStatus(), 13);
    // Asked from both houses, because an alliance left standing on one side would not show from
    // the other.
    EXPECT_FALSE(w.house->IsAllied(w.rival));
    EXPECT_FALSE(w.rival->IsAllied(w.house));
    EXPECT_EQ(w.house->GetFriendship(w.rival), 0);
    EXPECT_EQ(w.rival->GetFriendship(w.house), 0);
    // The difference from the twin is the event's own share: whatever the succession made of
    // general 126's righteousness, exactly 10 must come on top.
    EXPECT_EQ(CBushouHandle(126)->GetRighteousness(), r + 10);
    EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
    EXPECT_EQ(Walk(w.b.World()), -1);
}

// ---- the retainer slain

namespace {

// General 675 heads house 0 at castle 100; general 34 serves in 100;
// generals 269 and 676 stand in 105, general 678 in 110.
struct SlainWorld : EventWorld {
    CDaimyouHandle house;
    SlainWorld()
    {
        house = House(0, CEventRetainerSlain::kHead, {100, 105, 110}, 0);
        Serving(*this, CEventRetainerSlain::kElder, 100);
        Serving(*this, CEventRetainerSlain::kSlain, 105);
        Serving(*this, CEventRetainerSlain::kWitness, 105);
        Serving(*this, CEventRetainerSlain::kAway, 110);
        // A second house is needed only by the case in which general 34 ends up retired under
        // another lord.
        House(1, 300, {200}, 0);
        Date6(1563, 10);
    }
};

}  // namespace

TEST(EventRetainerSlain, TheTriggerAndTheEffect)
{
    const struct {
        const char* what;
        std::function<void(SlainWorld&)> change;
        bool fires;
    } cases[] = {
        {"October 1563", [](SlainWorld&) {}, true},
        {"the player's house", [](SlainWorld& w) { w.house->SetPlayer(); }, true},
        {"September", [](SlainWorld&) { Date6(1564, 9); }, false},
        {"general 34 in another castle", [](SlainWorld&) { MoveTo(CBushouHandle(CEventRetainerSlain::kElder), 110); }, false},
        {"general 34 retired in another house",
         [](SlainWorld&) {
             CBushouHandle elder(CEventRetainerSlain::kElder);
             // The affiliation names castle, lord, house and unit in that order; the empty unit
             // handle puts him in none.
             elder->ChangeAffiliation(CAffiliation(CShiroHandle(200), CBushouHandle(300), CDaimyouHandle(1), CUnitHandle()), 0);
             // Two successions leave general 34 retired in house 1. The first makes him its head
             // in place of general 300, the second gives the house back to 300 and retires 34. The
             // order matters, as only a sitting head can be retired this way.
             CDaimyouHandle(1)->RetireHead(elder, 1);
             CDaimyouHandle(1)->RetireHead(CBushouHandle(300), 1);
         },
         false},
        {"269 and 676 apart", [](SlainWorld&) { MoveTo(CBushouHandle(CEventRetainerSlain::kWitness), 100); }, false},
        {"678 in the head's castle", [](SlainWorld&) { MoveTo(CBushouHandle(CEventRetainerSlain::kAway), 100); }, false},
    };
    for (const auto& c : cases) {
        SlainWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventRetainerSlain>), c.fires) << c.what;
    }
    SlainWorld w;
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventRetainerSlain>));
    EXPECT_TRUE(CBushouHandle(CEventRetainerSlain::kSlain)->IsDead());
    // Serving started him at 41, so the event has taken 21 from him.
    EXPECT_EQ(CBushouHandle(CEventRetainerSlain::kWitness)->GetRighteousness(), 20);
    EXPECT_EQ(Walk(w.b.World()), -1);
}

// ---- the tale

TEST(EventRetainerTale, TheTaleWantsOneRetainerAwayAndChangesNothingButItsFlag)
{
    // The hero stands in 105 and his friend with the head in 100, in a January. The checks below
    // undo first the place, then the month.
    struct TaleWorld : EventWorld {
        TaleWorld()
        {
            House(0, CEventRetainerTale::kHead, {100, 105}, 0);
            Serving(*this, CEventRetainerTale::kHero, 105);
            Serving(*this, CEventRetainerTale::kFriend, 100);
            Date6(1564, 1);
        }
    };
    {
        TaleWorld w;
        MoveTo(CBushouHandle(CEventRetainerTale::kHero), 100);
        EXPECT_FALSE(EventFires(&MakeEvent<CEventRetainerTale>)) << "both in the head's castle";
        // The hero goes back to 105 along with the change to February, so the month alone keeps
        // the second check from firing.
        Date6(1564, 2);
        MoveTo(CBushouHandle(CEventRetainerTale::kHero), 105);
        EXPECT_FALSE(EventFires(&MakeEvent<CEventRetainerTale>)) << "February";
    }
    TaleWorld w;
    // Done before the snapshot, so the player's mark is in both copies and can't count as a
    // difference. It also shows that the tale is told in a player's house.
    CDaimyouHandle(0)->SetPlayer();
    const std::vector<uint8_t> before = w.Snapshot();
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventRetainerTale>));
    EXPECT_TRUE(CGameStateHandle(0)->TestFlag(kFlagRetainerTale));
    // The event is meant to set this flag, so it is cleared again before comparing. Any other byte
    // the event touched would then make the two snapshots differ.
    CGameStateHandle(0)->ClearFlag(kFlagRetainerTale);
    EXPECT_EQ(w.Snapshot(), before) << "only the flag changed";
}

// ---- the princess's marriage

namespace {

// General 0 heads house 0 at castle 220, general 31 house 1 at castle 150
// with general 33, general 32 house 2; princess 1 of house 0, of age.
struct PrincessWorld : EventWorld {
    CDaimyouHandle h0, h31, h32;
    // This only names the record; the constructor fills it in with Create once house 0 and its
    // head exist.
    CHimeHandle princess{CEventPrincessMarriage::kPrincess};
    PrincessWorld()
    {
        h0 = House(0, 0, {220}, 0);
        h31 = House(1, 31, {150}, 0);
        // General 33 gives house 31 its second member. The last trigger case turns him into a
        // ronin, and a house of one general must not fire.
        Serving(*this, 33, 150);
        h32 = House(2, 32, {240}, 0);
        const uint8_t templ[6] = {7, 0, 90, 100, 10, 20};
        // CBushouHandle(0) is a real general, the head of house 0, and so the princess's father;
        // the empty handle is CBushouHandle() without a number.
        princess->Create(templ, CBushouHandle(0), h0);
        princess->SetStatus(8);
        // The starting alliance tells the two outcomes apart: acceptance must end it, refusal must
        // leave it standing.
        h0->SetAlliance(h32);
        CGameStateHandle(0)->SetFlag(CEventPrincessMarriage::kNameFlag);
        Date6(1568, 1);
    }
};

}  // namespace

TEST(EventPrincessMarriage, TheTriggerWantsFlag6JanuaryTheThreeHeadsInTheirCastlesAndAnUnmarriedPrincess)
{
    const struct {
        const char* what;
        std::function<void(PrincessWorld&)> change;
        bool fires;
    } cases[] = {
        {"all conditions", [](PrincessWorld&) {}, true},
        {"flag 6 clear", [](PrincessWorld&) { CGameStateHandle(0)->ClearFlag(CEventPrincessMarriage::kNameFlag); }, false},
        {"1567", [](PrincessWorld&) { Date6(1567, 1); }, false},
        {"general 31 outside castle 150",
         [](PrincessWorld& w) {
             // The new castle belongs to general 31's own house, so he is still a head in one of
             // his castles and only the castle's number is wrong.
             w.b.AddCastle(151, "城151", 10, 10, w.h31);
             MoveTo(CBushouHandle(31), 151);
         },
         false},
        {"princess 1 married", [](PrincessWorld& w) { w.princess->SetHusband(CBushouHandle(32)); }, false},
        {"princess 1 a minor", [](PrincessWorld& w) { w.princess->SetStatus(9); }, false},
        {"house 31 of one general", [](PrincessWorld&) { CBushouHandle(33)->BecomeRonin(CBushouHandle(), CDaimyouHandle()); }, false},
    };
    for (const auto& c : cases) {
        PrincessWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventPrincessMarriage>), c.fires) << c.what;
    }
}

TEST(EventPrincessMarriage, AcceptanceAlliesTheHousesByMarriageAndRefusalTurnsHouse31ToHouse32)
{
    // A computer house accepts without being asked, while the player is asked once and here says
    // no. Between them the two rows reach both outcomes.
    const struct {
        bool player, yes;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        PrincessWorld w;
        SinkScope s;
        if (c.player) {
            // House 31, the suitor's, is the one that gets the question. The answer has to be
            // queued before the event runs, because the event takes it while running.
            w.h31->SetPlayer();
            s.sink.yesNoAnswers.push_back(c.yes);
        }
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventPrincessMarriage>));
        EXPECT_EQ(s.sink.questions.size(), c.player ? 1u : 0u);
        // The flag is set after a refusal as well, so the offer counts as made whatever the answer
        // was.
        EXPECT_TRUE(CGameStateHandle(0)->TestFlag(kFlagPrincessMarriage));
        if (c.yes) {
            EXPECT_TRUE(w.princess->IsMarriedTo(CBushouHandle(31)));
            EXPECT_TRUE(w.h0->IsAllied(w.h31));
            // The tie between the houses is a separate record from the princess's own marriage, so
            // both are checked.
            EXPECT_TRUE(w.h0->IsMarried(w.h31));
            EXPECT_EQ(w.h0->GetFriendship(w.h31), 100);
            EXPECT_EQ(w.h31->GetFriendship(w.h0), 100);
            EXPECT_FALSE(w.h0->IsAllied(w.h32));
            EXPECT_EQ(w.h0->GetFriendship(w.h32), 0);
            EXPECT_EQ(w.h32->GetFriendship(w.h0), 0);
        } else {
            EXPECT_FALSE(w.princess->IsMarried());
            // The refusal allies house 31 with house 32.
            EXPECT_TRUE(w.h31->IsAllied(w.h32));
            EXPECT_EQ(w.h31->GetFriendship(w.h32), 100);
            EXPECT_EQ(w.h32->GetFriendship(w.h31), 100);
            // After the refusal house 32 is allied with both others: the old alliance with house 0
            // stays beside the new one.
            EXPECT_TRUE(w.h0->IsAllied(w.h32));
        }
        EXPECT_EQ(Walk(w.b.World()), -1);
    }
}

// ---- the heir's succession

TEST(EventHeirSuccession, AComputerHeadRetiresForGeneral12InAJanuaryFrom1570)
{
    struct SuccessionWorld : EventWorld {
        CDaimyouHandle house;
        SuccessionWorld()
        {
            // The heir stands in 105, away from the head and general 402 in 100, and the first
            // case still fires: this event doesn't look at where they are.
            house = House(0, CEventHeirSuccession::kHead, {100, 105}, 0);
            Serving(*this, CEventHeirSuccession::kHeir, 105);
            Serving(*this, CEventHeirSuccession::kElder, 100);
            Date6(1570, 1);
        }
    };
    const struct {
        const char* what;
        std::function<void(SuccessionWorld&)> change;
        bool fires;
    } cases[] = {
        {"January 1570, wherever they stand", [](SuccessionWorld&) {}, true},
        {"December 1569", [](SuccessionWorld&) { Date6(1569, 12); }, false},
        {"February", [](SuccessionWorld&) { Date6(1571, 2); }, false},
        {"the player's house", [](SuccessionWorld& w) { w.house->SetPlayer(); }, false},
        {"general 402 a ronin", [](SuccessionWorld&) { CBushouHandle(CEventHeirSuccession::kElder)->SetStatus(7); }, false},
    };
    for (const auto& c : cases) {
        SuccessionWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventHeirSuccession>), c.fires) << c.what;
    }
    SuccessionWorld w;
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventHeirSuccession>));
    EXPECT_TRUE(w.house->GetGeneral().IsEqual(CBushouHandle(CEventHeirSuccession::kHeir)));
    EXPECT_EQ(CBushouHandle(CEventHeirSuccession::kHead)->GetStatus(), 13);
    CBushouHandle elder(CEventHeirSuccession::kElder);
    // He started at 41 under a base maximum of 90, so reaching his maximum means the event raised
    // him.
    EXPECT_EQ(elder->GetRighteousness(), elder->GetMaxRighteousness());
    EXPECT_EQ(Walk(w.b.World()), -1);
}

// ---- the downfall

namespace {

// General 110 heads house 0 at castle 100 with generals 10 and 58; generals
// 188 and 377 serve house 1 in castle 200; houses of line 13 and 6 exist.
struct DownfallWorld : EventWorld {
    // The last house is called b6 because a member named b would hide the base's b, which the
    // tests reach as w.b.
    CDaimyouHandle house, other, a, b6;
    DownfallWorld()
    {
        house = House(0, CEventLordDownfall::kFallen, {100, 105}, 0);
        Serving(*this, CEventLordDownfall::kSon, 100);
        Serving(*this, CEventLordDownfall::kElder, 100);
        // The second castle, 205, lets a case part the two outsiders, or take general 10 into this
        // house, without emptying castle 200.
        other = House(1, 300, {200, 205}, 0);
        Serving(*this, CEventLordDownfall::kStriker, 200);
        Serving(*this, CEventLordDownfall::kStrikerFriend, 200);
        a = House(2, 13, {60}, 0);
        a->GetGeneral()->SetBloodline(13);
        a->SetCrest(13);
        b6 = House(3, 6, {70}, 0);
        b6->GetGeneral()->SetBloodline(6);
        b6->SetCrest(6);
        Date6(1584, 10);
    }
};

}  // namespace

TEST(EventLordDownfall, TheTriggerFindsTheHouseByEitherHeadAndWantsTheTwoOutsidersTogether)
{
    // May 1585 fires although May comes before October, while September 1584 does not. The start
    // is therefore a point in time, year and month together, and not a month that must be reached
    // in each year.
    const struct {
        const char* what;
        std::function<void(DownfallWorld&)> change;
        bool fires;
    } cases[] = {
        {"October 1584, general 110 the head", [](DownfallWorld&) {}, true},
        {"September 1584", [](DownfallWorld&) { Date6(1584, 9); }, false},
        {"May 1585", [](DownfallWorld&) { Date6(1585, 5); }, true},
        {"general 10 the head, 110 retired in his house",
         [](DownfallWorld& w) { w.house->RetireHead(CBushouHandle(CEventLordDownfall::kSon), 1); }, true},
        {"general 10 in another house",
         [](DownfallWorld& w) {
             // He joins house 1 in castle 205 and not 200, so generals 188 and 377 still stand
             // together as before.
             CBushouHandle(CEventLordDownfall::kSon)
                 ->ChangeAffiliation(CAffiliation(CShiroHandle(205), CBushouHandle(300), w.other, CUnitHandle()), 0);
         },
         false},
        {"the outsiders apart", [](DownfallWorld&) { MoveTo(CBushouHandle(CEventLordDownfall::kStrikerFriend), 205); }, false},
        {"general 188 inside the house",
         [](DownfallWorld& w) {
             CBushouHandle(CEventLordDownfall::kStriker)
                 ->ChangeAffiliation(CAffiliation(CShiroHandle(100), CBushouHandle(CEventLordDownfall::kFallen), w.house, CUnitHandle()), 0);
         },
         false},
        {"general 377 a ronin", [](DownfallWorld&) { CBushouHandle(CEventLordDownfall::kStrikerFriend)->SetStatus(7); }, false},
        {"done", [](DownfallWorld&) { CGameStateHandle(0)->SetFlag(kFlagLordDownfall); }, false},
    };
    for (const auto& c : cases) {
        DownfallWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventLordDownfall>), c.fires) << c.what;
    }
}

TEST(EventLordDownfall, TheStrikeOrTheRefusalAndTheAllianceInBoth)
{
    const struct {
        bool player, yes;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        // The succession itself moves the house's righteousness; the event
        // adds or takes 10 on top.
        int sonR = 0, elderR = 0;
        {
            // The twin repeats the death and succession without the event, from the same starting
            // values as w, the elder's 5 included. Any change to the setup of w must be made here
            // too, or the differences below lose their meaning.
            DownfallWorld twin;
            CBushouHandle(CEventLordDownfall::kElder)->SetRighteousness(5);
            CBushouHandle(CEventLordDownfall::kFallen)
                ->RemoveFromPlayByDeath(twin.house, CBushouHandle(CEventLordDownfall::kSon), 1);
            sonR = CBushouHandle(CEventLordDownfall::kSon)->GetRighteousness();
            elderR = CBushouHandle(CEventLordDownfall::kElder)->GetRighteousness();
        }
        DownfallWorld w;
        SinkScope s;
        if (c.player) {
            // The question goes to the fallen lord's house, so that is the one made the player's.
            w.house->SetPlayer();
            s.sink.yesNoAnswers.push_back(c.yes);
        }
        CBushouHandle elder(CEventLordDownfall::kElder);
        // Set low so that a loss of 10 can reach the floor of zero.
        elder->SetRighteousness(5);
        CBushouHandle son(CEventLordDownfall::kSon);
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventLordDownfall>));
        EXPECT_EQ(s.sink.questions.size(), c.player ? 1u : 0u);
        EXPECT_TRUE(CBushouHandle(CEventLordDownfall::kFallen)->IsDead());
        EXPECT_TRUE(w.house->GetGeneral().IsEqual(son));
        // The lord dies in both outcomes; general 188 dies only if the strike is made. The
        // comparison with 0 turns the result into a bool to match c.yes.
        EXPECT_EQ(CBushouHandle(CEventLordDownfall::kStriker)->IsDead() != 0, c.yes);
        EXPECT_EQ(son->GetRighteousness(), c.yes ? sonR + 10 : sonR - 10);
        // The loss stops at zero: an elder left at 14 by the succession would end at 4, one left
        // at 7 at 0 and not -3.
        EXPECT_EQ(elder->GetRighteousness(), c.yes ? elderR + 10 : (elderR > 10 ? elderR - 10 : 0));
        EXPECT_TRUE(w.a->IsAllied(w.b6));
        EXPECT_TRUE(w.b6->IsAllied(w.a));
        EXPECT_TRUE(SpecialSlotsFree(w.b.World()));
        EXPECT_EQ(Walk(w.b.World()), -1);
    }
}

// ---- the retainer leaves

TEST(EventRetainerLeaves, TheChanceGrowsWithServiceAndIsHalvedUnderAComputerLord)
{
    // The figures fit years squared over 2, halved again under a computer lord, in whole numbers:
    // 10 years give 100 / 2 = 50 and then 25; 3 years give 9 / 2 = 4 and then 2.
    EXPECT_EQ(CEventRetainerLeaves::Chance(10, true), 50);
    EXPECT_EQ(CEventRetainerLeaves::Chance(10, false), 25);
    // From 100 on the event is certain, so the exact figure doesn't matter; 20 years give 400 / 2
    // = 200, halved to 100.
    EXPECT_GE(CEventRetainerLeaves::Chance(20, false), 100);
    EXPECT_EQ(CEventRetainerLeaves::Chance(3, false), 2);
}

namespace {

// General 161 has served general 200 (house 0, castle 100) since 1549.
struct LeavesWorld : EventWorld {
    CDaimyouHandle house;
    CBushouHandle leaver;
    LeavesWorld()
    {
        house = House(0, 200, {100, 105}, 0);
        leaver = Serving(*this, CEventRetainerLeaves::kLeaver, 100);
        // The first year counts as well, so July 1569 is 1569 - 1549 + 1 = 21 years. That puts the
        // chance at 100 or more even under a computer lord, and the trigger tests don't depend on
        // the draw.
        leaver->SetServiceYear(1549);
        Date6(1569, 7);
    }
};

}  // namespace

TEST(EventRetainerLeaves, TheTwinsTestJulyAndJanuaryFrom1569AndTheLordsCastle)
{
    // The 1568 case still has 20 years of service and so a certain chance; it is the year that
    // stops it, not a lost draw.
    const struct {
        const char* what;
        std::function<void(LeavesWorld&)> change;
        bool summer, winter;
    } cases[] = {
        {"July 1569, 21 years", [](LeavesWorld&) {}, true, false},
        {"January 1570", [](LeavesWorld&) { Date6(1570, 1); }, false, true},
        {"June", [](LeavesWorld&) { Date6(1570, 6); }, false, false},
        {"1568", [](LeavesWorld&) { Date6(1568, 7); }, false, false},
        {"in another castle", [](LeavesWorld& w) { MoveTo(w.leaver, 105); }, false, false},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const auto& c = cases[i];
        LeavesWorld w;
        c.change(w);
        // Both twins are asked in the same world, so a date that suits one must also be seen to
        // fail for the other.
        EXPECT_EQ(EventFires(&MakeEvent<CEventRetainerLeavesSummer>), c.summer) << c.what;
        EXPECT_EQ(EventFires(&MakeEvent<CEventRetainerLeavesWinter>), c.winter) << c.what;
    }
    {
        LeavesWorld w;
        // He stands in 105, not with the leaver in 100: serving the same lord is enough to hold
        // the event back.
        Serving(w, 27, 105);
        EXPECT_FALSE(EventFires(&MakeEvent<CEventRetainerLeavesSummer>)) << "general 27 serves the same lord";
    }
    {
        LeavesWorld w;
        w.b.AddCorps(CShiroHandle(100), {w.leaver}, 20, 20);
        EXPECT_FALSE(EventFires(&MakeEvent<CEventRetainerLeavesSummer>)) << "in a corps";
    }
}

TEST(EventRetainerLeaves, AComputerLordLetsHimGoAndAPlayerMayKeepHimForAnotherHalfYear)
{
    {
        LeavesWorld w;
        ASSERT_TRUE(RunEvent(&MakeEvent<CEventRetainerLeavesSummer>));
        EXPECT_TRUE(w.leaver->IsRonin());
        EXPECT_EQ(Walk(w.b.World()), -1);
    }
    LeavesWorld w;
    SinkScope s;
    w.house->SetPlayer();
    // The answer false keeps him and true lets him go. He has to remain a retainer after the
    // first, or the second question could not come.
    s.sink.yesNoAnswers.push_back(false);
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventRetainerLeavesSummer>));
    EXPECT_EQ(s.sink.questions.size(), 1u);
    EXPECT_TRUE(w.leaver->IsRetainer());
    Date6(1570, 1);
    s.sink.yesNoAnswers.push_back(true);
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventRetainerLeavesWinter>)) << "the twin asks again";
    EXPECT_TRUE(w.leaver->IsRonin());
    // July again, so the month fits and only his lost service can stop the event.
    Date6(1570, 7);
    EXPECT_FALSE(EventFires(&MakeEvent<CEventRetainerLeavesSummer>)) << "a ronin is no retainer";
}

TEST(EventRetainerLeaves, UnderAFixedSeedTheDrawDecides)
{
    // Ten years under a computer lord: 25 percent, drawn from the game's stream.
    int fired = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        LeavesWorld w;
        // Ten years counted with the first, 1569 - 1560 + 1, which Chance turns into 25 under a
        // computer lord.
        w.leaver->SetServiceYear(1560);
        SetRandomSeed(seed);
        const bool fires = EventFires(&MakeEvent<CEventRetainerLeavesSummer>);
        // Seeding again puts the stream back at its start, so PercentChance repeats the roll the
        // event made. This holds only while that roll is the trigger's first draw; another draw
        // ahead of it would shift the results apart.
        SetRandomSeed(seed);
        EXPECT_EQ(PercentChance(25), fires) << seed;
        fired += fires;
    }
    // A quarter of 200 seeds is about 50. The wide bounds only rule out a draw that hardly ever or
    // nearly always succeeds, which the comparison with PercentChance alone would not show.
    EXPECT_GT(fired, 20);
    EXPECT_LT(fired, 90);
}

// ---- the treasure gift

TEST(EventTreasureGift, TheHeadGivesTreasure126ToGeneral321InAnyJanuary)
{
    struct GiftWorld : EventWorld {
        CBushouHandle head, g;
        GiftWorld()
        {
            House(0, 300, {100, 105}, 0);
            head = CBushouHandle(300);
            g = Serving(*this, CEventTreasureGift::kRetainer, 100);
            // Both treasures start with the head. The case that takes the second away shows that
            // he doesn't part with his only one.
            b.AddTreasure(CEventTreasureGift::kGift, "名刀", 1, 9, head);
            b.AddTreasure(CEventTreasureGift::kKept, "茶器", 2, 9, head);
            Date6(1560, 1);
        }
    };
    const struct {
        const char* what;
        std::function<void(GiftWorld&)> change;
        bool fires;
    } cases[] = {
        {"January", [](GiftWorld&) {}, true},
        {"February", [](GiftWorld&) { Date6(1560, 2); }, false},
        {"only one treasure", [](GiftWorld& w) { w.head->TakeTreasure(CItemHandle(CEventTreasureGift::kKept), 0); }, false},
        {"in another castle", [](GiftWorld& w) { MoveTo(w.g, 105); }, false},
    };
    for (const auto& c : cases) {
        GiftWorld w;
        c.change(w);
        EXPECT_EQ(EventFires(&MakeEvent<CEventTreasureGift>), c.fires) << c.what;
    }
    GiftWorld w;
    ASSERT_TRUE(RunEvent(&MakeEvent<CEventTreasureGift>));
    EXPECT_TRUE(CItemHandle(CEventTreasureGift::kGift)->GetOwner().IsEqual(w.g));
    EXPECT_TRUE(CItemHandle(CEventTreasureGift::kKept)->GetOwner().IsEqual(w.head));
    EXPECT_EQ(w.g->GetRighteousness(), w.g->GetMaxRighteousness());
    EXPECT_EQ(Walk(w.b.World()), -1);
    // Another January, so the month can't be the reason for the second run to fail.
    Date6(1561, 1);
    EXPECT_FALSE(RunEvent(&MakeEvent<CEventTreasureGift>)) << "once";
}
