// The daimyo record: relations to other clans, prestige, list filters, crest
// and colour, posts, and its saved record.
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/Yakushoku.h"
#include "runtime/Random.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The fixture adds Uesugi, a clan without castles, to the standard Oda and Takeda, so that
// prestige can be set exactly through merit. Many tests turn on two separate caches: a clan's
// prestige, and the share it draws from a married ally. Setting merit empties neither, clearing
// the prestige cache leaves the ally share alone, and changing a relation empties both.
class Clans : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.BuildStandard();
        uesugiHead = b.AddGeneral(30, "上杉", "謙信", BUSHOU_DAIMYOU);
        uesugi = b.AddClan(9, uesugiHead);
    }
    // Prestige as computed now, whatever the caches hold.
    static int Fresh(CDaimyouHandle d)
    {
        // This empties the prestige cache but not the cached ally share, so a change in an ally's
        // merit may still be missing from the result.
        d->ClearPrestigeCache();
        return d->GetPrestige();
    }
    WorldBuilder b;
    CBushouHandle uesugiHead;
    CDaimyouHandle uesugi; // no castles: its prestige is what the test gives it
};

TEST_F(Clans, FriendshipIsOneSidedAndKeepsItsClamps)
{
    struct Case {
        int set;
        int stored;
    } cases[] = {{0, 0}, {55, 55}, {100, 100}, {101, 0}, {255, 0}, {-1, 0}};
    for (const Case& c : cases) {
        b.oda->SetFriendship(b.takeda, c.set);
        EXPECT_EQ(c.stored, b.oda->GetFriendship(b.takeda)) << "set " << c.set;
    }
    EXPECT_EQ(0, b.takeda->GetFriendship(b.oda)) << "only the one side changes";

    b.oda->SetFriendship(b.takeda, 90);
    // The return value is the amount after the change: 90 + 500 gives 100, and taking 500 from
    // that gives 0.
    EXPECT_EQ(100, b.oda->AddFriendship(b.takeda, 500)) << "adding stops at 100";
    EXPECT_EQ(0, b.oda->ReduceFriendship(b.takeda, 500)) << "reducing stops at 0";

    b.oda->SetFriendship(b.oda, 50);
    EXPECT_EQ(0, b.oda->GetFriendship(b.oda)) << "no entry toward itself";
    b.oda->SetFriendship(CDaimyouHandle(20), 50);
    EXPECT_EQ(0, b.oda->GetFriendship(CDaimyouHandle(20))) << "no entry toward a clan not in play";
}

TEST_F(Clans, HostilityFromFriendshipAndTheEnemyMark)
{
    struct Case {
        int friendship;
        bool enemy;
        int hostility;
    } cases[] = {{30, true, 170}, {0, true, 200}, {100, false, 0}, {30, false, 70}, {100, true, 100}};
    for (const Case& c : cases) {
        b.oda->SetFriendship(b.takeda, c.friendship);
        b.oda->SetEnemy(c.enemy ? b.takeda : NullDaimyouHandle);
        EXPECT_EQ(c.hostility, b.oda->GetHostility(b.takeda)) << "friendship " << c.friendship << " enemy " << c.enemy;
    }
    // Neither the clan itself nor a null clan is an object of hostility, although the plain sum
    // for friendship 0 would be 100.
    EXPECT_EQ(0, b.oda->GetHostility(b.oda));
    EXPECT_EQ(0, b.oda->GetHostility(NullDaimyouHandle));
}

TEST_F(Clans, AlliancesAndMarriagesAreSymmetricAndEmptyBothCaches)
{
    // Both caches are filled before the merit is set, so the readings that follow are out of date
    // on purpose: 13 for Oda without its 20, 10 for Takeda without its 40. A changed reading after
    // the alliance then proves that the cache was emptied.
    b.oda->CachePrestige();
    b.takeda->CachePrestige();
    b.takeda->SetMerit(40);
    b.oda->SetMerit(20);
    const int odaBefore = b.oda->GetPrestige();
    const int takedaBefore = b.takeda->GetPrestige();
    EXPECT_EQ(13, odaBefore) << "cached before the merit came";

    b.oda->SetAlliance(b.takeda);
    EXPECT_TRUE(b.takeda->IsAllied(b.oda));
    EXPECT_NE(odaBefore, b.oda->GetPrestige()) << "this clan's cache was emptied";
    EXPECT_NE(takedaBefore, b.takeda->GetPrestige()) << "the other clan's cache was emptied";

    b.takeda->SetMarriage(b.oda);
    EXPECT_TRUE(b.oda->IsMarried(b.takeda));
    CDaimyouList list;
    EXPECT_EQ(1, b.oda->GetAllies(list));
    EXPECT_TRUE(list.At(0).IsEqual(b.takeda));
    // The same list object is used again. A count of 1 with Oda in front shows that the call
    // replaces the earlier contents instead of adding to them.
    EXPECT_EQ(1, b.takeda->GetMarriedClans(list));
    EXPECT_TRUE(list.At(0).IsEqual(b.oda));

    // An alliance already there: only this clan's caches are emptied.
    b.oda->CachePrestige();
    b.takeda->CachePrestige();
    const int cached = b.takeda->GetPrestige();
    b.oda->SetMerit(0);
    b.takeda->SetMerit(0);
    b.oda->SetAlliance(b.takeda);
    EXPECT_EQ(cached, b.takeda->GetPrestige()) << "the other clan keeps its cache";
    EXPECT_EQ(Fresh(b.oda), b.oda->GetPrestige());

    // Each tie is undone by the clan that did not make it: Oda made the alliance and Takeda the
    // marriage. Either side can end a tie for both.
    b.takeda->BreakAlliance(b.oda);
    b.oda->ClearMarriage(b.takeda);
    EXPECT_FALSE(b.oda->IsAllied(b.takeda));
    EXPECT_FALSE(b.takeda->IsAllied(b.oda));
    EXPECT_FALSE(b.oda->IsMarried(b.takeda));
    EXPECT_FALSE(b.takeda->IsMarried(b.oda));

    // Breaking an alliance that is not there still empties this clan's caches.
    b.takeda->SetMerit(70);
    b.oda->CachePrestige();
    b.takeda->CachePrestige();
    b.takeda->SetMerit(0);
    // The cache holds 80, from 10 for the castle and 70 merit. The merit is gone again, so reading
    // 10 means that even this call without effect on the relation emptied the cache.
    b.takeda->BreakAlliance(b.oda);
    EXPECT_EQ(10, b.takeda->GetPrestige());

    b.oda->SetAlliance(b.oda);
    EXPECT_EQ(0, b.oda->GetAllies(list)) << "never allied with itself";
}

TEST_F(Clans, HelpPledgesAreOneSided)
{
    // The argument is the clan that gives help: Takeda helps Oda, and the pledge is not returned.
    // IsHelping asks the same question from the helper's side.
    b.oda->AddHelper(b.takeda);
    EXPECT_TRUE(b.oda->IsHelpedBy(b.takeda));
    EXPECT_TRUE(b.takeda->IsHelping(b.oda));
    EXPECT_FALSE(b.takeda->IsHelpedBy(b.oda));
    CDaimyouList helpers;
    EXPECT_EQ(1, b.oda->GetHelpers(helpers));
    EXPECT_EQ(0, b.takeda->GetHelpers(helpers));
    b.oda->AddHelper(b.oda);
    EXPECT_FALSE(b.oda->IsHelpedBy(b.oda));

    CDaimyouList found;
    // The filter takes the id of the clan being helped and collects its helpers, which is the same
    // relation GetHelpers reads.
    found.CollectIf(CDaimyouList::IsHelperOf, b.oda->GetId());
    ASSERT_EQ(1, found.GetCount());
    EXPECT_TRUE(found.At(0).IsEqual(b.takeda));

    b.oda->RemoveHelper(b.takeda);
    EXPECT_FALSE(b.oda->IsHelpedBy(b.takeda));
}

TEST_F(Clans, FirstFriendshipsFollowTheAffinityCircle)
{
    // Heads 10 (Oda, affinity 10) and 20 (Takeda, affinity 20) are 10 apart.
    b.oda->InitFriendship(NullDaimyouHandle);
    EXPECT_EQ(80, b.oda->GetFriendship(b.takeda));
    EXPECT_EQ(80, b.takeda->GetFriendship(b.oda));
    // Running it again overwrites the 80: naming the clan the founder left forces 0 both ways,
    // whatever the affinities are.
    b.oda->InitFriendship(b.takeda);
    EXPECT_EQ(0, b.oda->GetFriendship(b.takeda)) << "the house the founder left";
    EXPECT_EQ(0, b.takeda->GetFriendship(b.oda));
}

TEST_F(Clans, PrestigeRounding)
{
    // Uesugi has no castles, so 7 merit is its whole prestige, and an odd number shows the
    // rounding. Rebellion halves it to 3, being a subjugation target leaves 5, and with both marks
    // the rebel's 3 stands and is not cut a second time.
    struct Case {
        bool rebel;
        bool subjugation;
        int prestige;
    } cases[] = {{false, false, 7}, {true, false, 3}, {false, true, 5}, {true, true, 3}};
    uesugi->SetMerit(7);
    for (const Case& c : cases) {
        uesugi->ClearRebel();
        uesugi->ClearSubjugationTarget();
        if (c.rebel)
            uesugi->SetRebel();
        if (c.subjugation)
            uesugi->SetSubjugationTarget();
        EXPECT_EQ(c.prestige, uesugi->GetPrestige()) << "rebel " << c.rebel << " subjugation " << c.subjugation;
    }

    CDaimyou headless;
    EXPECT_EQ(0, headless.GetPrestige()) << "nothing at all";

    uesugi->ClearRebel();
    uesugi->ClearSubjugationTarget();
    uesugi->SetMerit(600);
    EXPECT_EQ(600, uesugi->GetPrestige()) << "prestige itself is not capped";
    // The cap belongs to what others draw on, not to the clan's own reading. Own prestige stops at
    // 255, and an ally gets half of that, 127 after rounding down.
    EXPECT_EQ(255, uesugi->GetOwnPrestige());
    EXPECT_EQ(127, uesugi->GetAllySupportValue());
}

TEST_F(Clans, PrestigeTermsAndTheCache)
{
    // Castles 0 (main) and 1 (branch): 13.
    EXPECT_EQ(13, b.oda->GetCastleScore());
    b.oda->SetMerit(100);
    CYakushokuHandle post(4);
    post->SetLevel(12);
    b.oda->AddPost(post);
    CKaniHandle rank(6);
    rank->SetLevel(11);
    rank->SetHolder(b.odaHead);
    b.oda->SetEdict();
    b.oda->SetRecommended();
    // In order: 13 for castles with 100 merit, the post of level 12 doubled, the court rank of
    // level 11 doubled, and 30 each for the edict and the recommendation, 219 in all.
    EXPECT_EQ(113 + 24 + 22 + 30 + 30, b.oda->GetPrestige());

    b.oda->CachePrestige();
    const int cached = b.oda->GetPrestige();
    // AddCastle does not empty the prestige cache, so the gain of 30 stays hidden until the cache
    // is cleared or refreshed.
    b.oda->AddCastle(b.AddCastle(CDaimyou::CapitalCastle, "二條", 100, 100));
    EXPECT_EQ(cached, b.oda->GetPrestige()) << "a castle gained between two clearings changes nothing";
    b.oda->ClearPrestigeCache();
    EXPECT_EQ(cached + 10 + 20, b.oda->GetPrestige()) << "a main castle, and the capital";
}

TEST_F(Clans, TheAllyTermGoesOneLevelDeep)
{
    b.takeda->SetMerit(590); // own 600: capped at 255, support 127
    b.oda->SetAlliance(b.takeda);
    EXPECT_EQ(13, Fresh(b.oda)) << "allied but not married adds nothing";
    b.oda->BreakAlliance(b.takeda);
    b.oda->SetMarriage(b.takeda);
    EXPECT_EQ(13, Fresh(b.oda)) << "married but not allied adds nothing";
    // Both ties are needed at once. Only now does half of Takeda's capped 255 reach Oda: 13 + 127
    // = 140.
    b.oda->SetAlliance(b.takeda);
    EXPECT_EQ(13 + 127, Fresh(b.oda));
    // Takeda draws on Oda's own 13, giving 6, and not on the 140 that already contains Takeda's
    // share. Otherwise the two clans would keep raising each other.
    EXPECT_EQ(600 + 13 / 2, Fresh(b.takeda));

    // Takeda's own tied ally does not reach Oda.
    uesugi->SetMerit(400);
    uesugi->SetAlliance(b.takeda);
    uesugi->SetMarriage(b.takeda);
    // The largest share counts, not the sum: Uesugi offers 127 and Oda 6, so Takeda gets 727 and
    // not 733.
    EXPECT_EQ(600 + 127, Fresh(b.takeda)) << "the best support of its two allies";
    EXPECT_EQ(13 + 127, Fresh(b.oda));

    // The ally term is kept until a relation changes.
    b.takeda->SetMerit(0);
    EXPECT_EQ(13 + 127, Fresh(b.oda));
    // Oda was not allied with Uesugi, yet the call empties the ally share, and the next reading
    // takes up the current 5.
    b.oda->BreakAlliance(uesugi);
    EXPECT_EQ(13 + 5, Fresh(b.oda));

    CDaimyouList tied;
    tied.CollectIf(CDaimyou::IsTiedAlly, b.takeda->GetId());
    EXPECT_EQ(2, tied.GetCount());
}

TEST_F(Clans, RefreshingVisitsEveryClanAndKeepsNothing)
{
    b.takeda->SetMerit(5);
    CDaimyouList list;
    // The filter is used for its side effect. It caches the prestige of each clan it is shown and
    // then rejects it, so the list comes back empty.
    EXPECT_EQ(0, list.CollectIf(CDaimyouList::RefreshPrestige, 1));
    b.takeda->SetMerit(50);
    // The value is still 10 + 5 from the visit. The refresh of all clans below replaces it with 10
    // + 50.
    EXPECT_EQ(15, b.takeda->GetPrestige()) << "cached by the visit";
    CDaimyou::RefreshAllPrestige();
    EXPECT_EQ(60, b.takeda->GetPrestige());
}

TEST_F(Clans, ListFilters)
{
    b.takeda->SetFriendship(b.oda, 50);
    b.takeda->SetFriendship(uesugi, 49);
    CDaimyouList list;
    // One argument carries two values: the least friendship in the upper 16 bits and the clan id
    // in the lower ones, here 50 and 7. The bound is inclusive, so Oda at 50 is taken and Uesugi
    // at 49 is not.
    EXPECT_EQ(1, list.CollectIf(CDaimyouList::IsFriendOf, 50 * 65536 + b.takeda->GetId()));
    EXPECT_TRUE(list.At(0).IsEqual(b.oda));
    EXPECT_EQ(2, list.CollectIf(CDaimyouList::IsOtherLiving, b.oda->GetId()));

    b.oda->SetPlayer();
    EXPECT_EQ(1, list.CollectIf(CDaimyouList::IsPlayerClan, 0));
    // Player and computer clans divide the three clans in play between them: Oda on one side,
    // Takeda and Uesugi on the other.
    EXPECT_EQ(2, list.CollectIf(CDaimyouList::IsComputer, 0));
    CGameStateHandle state(0);
    EXPECT_EQ(0, state->FindPlayerSlot(b.oda)) << "a player clan takes a slot";
    b.oda->ClearPlayer();
    EXPECT_EQ(-1, state->FindPlayerSlot(b.oda));
    EXPECT_EQ(0u, b.oda->IsPlayer());
}

TEST_F(Clans, LeavingThePlayerEndsTheDelegationOfItsMainCastles)
{
    // A second province of Oda's, its main castle delegated too.
    b.AddProvince(2, "美濃");
    // Castle 10 is the main castle of province 2, as 10 / 5 = 2. It needs its own delegation mark,
    // since a branch castle follows just the main castle of its own province.
    CShiroHandle inaba = b.AddCastle(10, "稻葉山", 100, 90, b.oda);
    b.oda->SetPlayer();
    b.takeda->SetPlayer();
    b.odaMain->SetDelegated();
    inaba->SetDelegated();
    b.takedaMain->SetDelegated();
    ASSERT_TRUE(b.odaBranch->IsDelegated()) << "the branch castle follows its main castle";

    // Besides the player mark, this gives back the player slot and lifts the delegation of the
    // main castles. The branch castle is freed through its main castle.
    b.oda->ClearPlayer();
    EXPECT_FALSE(b.odaMain->IsDelegated());
    EXPECT_FALSE(b.odaBranch->IsDelegated());
    EXPECT_FALSE(inaba->IsDelegated());
    EXPECT_TRUE(b.takedaMain->IsDelegated()) << "another player's castles keep theirs";
    EXPECT_EQ(-1, CGameStateHandle(0)->FindPlayerSlot(b.oda));
}

TEST_F(Clans, IdentityAndOwnership)
{
    CDaimyou loose;
    // The 64 clans have ids 0 to 63, so 64 is the first value out of range.
    loose.SetId(64);
    EXPECT_EQ(0, loose.GetId()) << "an id out of range is stored as 0";
    EXPECT_FALSE(loose.IsValid()) << "no head, no clan";
    EXPECT_STREQ("", loose.GetClanName());

    EXPECT_TRUE(b.oda->OwnsCastle(b.odaBranch));
    EXPECT_FALSE(b.oda->OwnsCastle(b.takedaMain));
    EXPECT_FALSE(b.oda->IsFriendlyCastle(b.takedaMain));
    b.oda->SetAlliance(b.takeda);
    EXPECT_TRUE(b.oda->IsFriendlyCastle(b.takedaMain));
    // Friendly and foreign do not exclude each other. Friendly takes in allies, while foreign
    // means not the clan's own, so an allied castle is both.
    EXPECT_TRUE(b.oda->IsForeignCastle(b.takedaMain));
    EXPECT_TRUE(b.oda->HasGeneral(b.odaRetainer));
    EXPECT_TRUE(b.oda->IsFriendlyGeneral(b.takedaRetainer));
    struct Invalid {
        const char* what;
        // For an invalid castle, general or unit the answers fall on the cautious side: neither
        // owned nor friendly, but foreign and hostile. Code that tests just for hostility will
        // therefore also accept a null handle.
        int owns, friendly, foreign, hostile;
    } got[] = {
        {"castle", b.oda->OwnsCastle(NullShiroHandle), b.oda->IsFriendlyCastle(NullShiroHandle),
         b.oda->IsForeignCastle(NullShiroHandle), b.oda->IsHostileCastle(NullShiroHandle)},
        {"general", b.oda->HasGeneral(NullBushouHandle), b.oda->IsFriendlyGeneral(NullBushouHandle),
         b.oda->IsForeignGeneral(NullBushouHandle), b.oda->IsHostileGeneral(NullBushouHandle)},
        {"unit", b.oda->HasUnit(NullUnitHandle), b.oda->IsFriendlyUnit(NullUnitHandle),
         b.oda->IsForeignUnit(NullUnitHandle), b.oda->IsHostileUnit(NullUnitHandle)},
    };
    for (const Invalid& g : got) {
        EXPECT_FALSE(g.owns) << g.what;
        EXPECT_FALSE(g.friendly) << g.what;
        EXPECT_TRUE(g.foreign) << g.what;
        EXPECT_TRUE(g.hostile) << g.what;
    }
    EXPECT_TRUE(b.oda->HasUnit(ToUnitHandle(b.odaCorps)));
}

TEST_F(Clans, StoresAndTheirCaps)
{
    b.takeda->SetIronShips(7);
    // The add and reduce calls return the stored amount after clamping: 7 + 3 stops at 8, and
    // taking away more than is there stops at 0.
    EXPECT_EQ(8, b.takeda->AddIronShips(3));
    EXPECT_EQ(0, b.takeda->ReduceIronShips(30));
    b.takeda->SetIronShips(12);
    EXPECT_EQ(8, b.takeda->GetIronShips());
    b.takeda->SetCannons(250);
    EXPECT_EQ(200, b.takeda->GetCannons());
    b.takeda->SetCourtValue(190);
    EXPECT_EQ(200, b.takeda->AddCourtValue(50));
    EXPECT_EQ(0, b.takeda->ReduceCourtValue(250));
    b.takeda->SetMerit(65000);
    // 65000 + 1000 would not fit in 16 bits and would wrap to 464. It stops at 65535 instead.
    EXPECT_EQ(65535, b.takeda->AddMerit(1000));
    EXPECT_EQ(0, b.takeda->SubtractMerit(70000));
}

TEST_F(Clans, ForceTotalsSumTheirCastleFigures)
{
    // The main castle: head 1000, retainer 900 (has acted), officer 600, two
    // watchtowers; the branch castle: its lord 800, no watchtower.
    b.odaMain->SetSoldiers(10000);
    b.odaMain->SetMaxDefense(80);
    b.odaMain->SetDefense(45);
    b.odaBranch->SetSoldiers(5000);
    b.odaBranch->SetMaxDefense(80);
    b.odaBranch->SetDefense(10);
    // This separates the first two sums: a general who has acted still counts among those who can
    // command, but his 900 are missing from the defenders.
    b.odaRetainer->SetActed();
    CBushouList corps;
    ToUnitHandle(b.odaCorps)->GetMembers(corps);
    corps.At(0)->SetSoldiers(700);
    corps.At(1)->SetSoldiers(300);

    EXPECT_EQ(2500 + 800, b.oda->SumCommandableSoldiers()) << "every in-castle general leads";
    EXPECT_EQ(1600 + 500 + 800, b.oda->SumDefendingSoldiers()) << "idle generals and one free tower post";
    // Three generals and two towers make five places in the main castle, and one general makes one
    // in the branch castle: 3000 in all.
    EXPECT_EQ(500 * 5 + 500 * 1, b.oda->SumGarrisonCapacity()) << "500 a general or tower";
    EXPECT_EQ(1000, b.oda->SumCorpsSoldiers());
    EXPECT_EQ(0, uesugi->SumGarrisonCapacity()) << "no castles";
}

TEST_F(Clans, TheHighestPostStandsAlone)
{
    CYakushokuHandle low(3), mid(8), top(0);
    low->SetLevel(10);
    mid->SetLevel(15);
    top->SetLevel(23);
    b.oda->AddPost(low);
    b.oda->AddPost(mid);
    CYakushokuList posts;
    EXPECT_EQ(2, b.oda->CollectPosts(posts)) << "another level is added beside";
    // Adding the post of level 23 releases the two lower ones, while levels 10 and 15 could be
    // held together.
    b.oda->AddPost(top);
    EXPECT_EQ(1, b.oda->CollectPosts(posts));
    EXPECT_TRUE(b.oda->GetPost().IsEqual(top));
    EXPECT_TRUE(low->GetDaimyou().IsEqual(NullDaimyouHandle));
}

// The refresh before each clan's turn caches what each clan's prestige is
// now: posts (the first held in id order), castles, an ally's share, for
// every clan in play.
TEST_F(Clans, TheRefreshCachesEveryClansPrestigeAsComputedNow)
{
    CYakushokuHandle low(3), mid(8), other(12);
    low->SetLevel(10);
    mid->SetLevel(15);
    other->SetLevel(12);
    // Post 8 is given before post 3, so the order of giving differs from the id order that decides
    // which one counts. Post 3 gives 10 * 2 = 20, although post 8 would give 30.
    b.oda->AddPost(mid);
    b.oda->AddPost(low);  // a second post: the first in id order counts
    uesugi->AddPost(other);
    b.oda->SetAlliance(uesugi);
    b.oda->SetMarriage(uesugi);
    const CDaimyouHandle clans[] = {b.oda, b.takeda, uesugi};
    int fresh[3];
    // The expected values are computed clan by clan before the common refresh runs. Oda, for
    // example, has 13 for castles, 20 for its post and half of Uesugi's 24, which makes 45.
    for (int i = 0; i < 3; ++i)
        fresh[i] = Fresh(clans[i]);
    EXPECT_EQ(low->GetLevel() * 2, b.oda->GetPostScore()) << "post 3 before post 8";
    CDaimyou::RefreshAllPrestige();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fresh[i], clans[i]->GetPrestige()) << "clan " << clans[i]->GetId();
    // The cache holds until the next refresh, which sees the change.
    CYakushokuHandle(0)->SetLevel(23);
    b.oda->AddPost(CYakushokuHandle(0));
    EXPECT_EQ(fresh[0], b.oda->GetPrestige()) << "cached";
    CDaimyou::RefreshAllPrestige();
    EXPECT_EQ(Fresh(b.oda), b.oda->GetPrestige());
    EXPECT_EQ(46, b.oda->GetPostScore());
}

// The refresh against each clan's prestige computed on its own the plain way
// (every post walked, the capital's owner asked), through changes between
// refreshes: clans with no post, one with two, a post kept by a clan whose
// head has left, the capital and a post changing hands, an ally lost.
TEST_F(Clans, TheRefreshMatchesEachClansOwnComputationThroughChanges)
{
    CBushouHandle moriHead = b.AddGeneral(40, "毛利", "元就", BUSHOU_DAIMYOU);
    CBushouHandle shimazuHead = b.AddGeneral(41, "島津", "貴久", BUSHOU_DAIMYOU);
    CBushouHandle ouchiHead = b.AddGeneral(42, "大內", "義隆", BUSHOU_DAIMYOU);
    CDaimyouHandle mori = b.AddClan(20, moriHead);
    CDaimyouHandle shimazu = b.AddClan(21, shimazuHead);
    CDaimyouHandle ouchi = b.AddClan(30, ouchiHead);
    b.AddProvince(29, "山城");
    CShiroHandle capital = b.AddCastle(CDaimyou::CapitalCastle, "二條", 120, 90, mori);
    b.AddCastle(CDaimyou::CapitalCastle + 1, "伏見", 124, 94, mori);
    b.AddPost(2, "管領", 20, shimazu);
    b.AddPost(5, "相伴眾", 8, b.oda);
    b.AddPost(9, "奉行", 12, shimazu);  // shimazu's second: post 2 counts first
    b.AddPost(14, "探題", 15, ouchi);
    b.AddPost(20, "守護", 6, uesugi);
    CKaniHandle rank(40);
    rank->SetName("從四位下");
    rank->SetLevel(9);
    b.takedaHead->GrantKani(rank);
    shimazu->SetRebel();
    mori->SetAlliance(uesugi);
    mori->SetMarriage(uesugi);
    // With its post of level 6 Uesugi reaches 312, which is capped at 255 before it is halved for
    // Mori.
    uesugi->SetMerit(300);

    const CDaimyouHandle clans[] = {b.oda, b.takeda, uesugi, mori, shimazu, ouchi};
    // Each clan in play is first computed alone, then all are refreshed together and compared. A
    // clan out of play is expected to keep its last reading, since the refresh passes over it. The
    // text names the change made just before, so that a failure can be placed.
    auto expectRefreshMatches = [&](const char* after) {
        int expected[6];
        for (int i = 0; i < 6; ++i)
            expected[i] = IsValidDaimyou(clans[i]) ? Fresh(clans[i]) : clans[i]->GetPrestige();
        CDaimyou::RefreshAllPrestige();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(expected[i], clans[i]->GetPrestige()) << "clan " << clans[i]->GetId() << " after " << after;
    };

    expectRefreshMatches("the start");
    EXPECT_EQ(40, shimazu->GetPostScore()) << "the first post in id order";
    EXPECT_EQ(0, b.takeda->GetPostScore());
    EXPECT_EQ(18, b.takeda->GetCourtRankScore());
    EXPECT_EQ(20, mori->GetCapitalScore());
    // The sum is 160. Uesugi's share is 255 / 2, rounded down to 127.
    EXPECT_EQ(10 + 3 + 20 + 127, mori->GetPrestige()) << "two castles, the capital and half of uesugi's 255";
    const int ouchiBefore = ouchi->GetPrestige();
    EXPECT_EQ(30, ouchiBefore) << "its post";

    mori->RemoveCastle(capital);
    b.oda->AddCastle(capital);
    expectRefreshMatches("the capital changed hands");
    EXPECT_EQ(20, b.oda->GetCapitalScore());
    EXPECT_EQ(0, mori->GetCapitalScore());

    // The owner is set on the post itself, not through AddPost on the clan. The refresh has to
    // take the holder from the post, where Shimazu's post 9 of level 12 now counts 24 and Takeda
    // gains 40.
    CYakushokuHandle(2)->SetDaimyou(b.takeda);
    expectRefreshMatches("a post changed hands");
    EXPECT_EQ(24, shimazu->GetPostScore()) << "its second post counts now";
    EXPECT_EQ(40, b.takeda->GetPostScore());

    // Without a head the clan is out of play, but its post is not released. The refresh meets a
    // post whose holder is not a living clan and must leave that clan's value alone.
    ouchiHead->Clear();
    ASSERT_FALSE(IsValidDaimyou(ouchi));
    expectRefreshMatches("a head left");
    EXPECT_EQ(ouchiBefore, ouchi->GetPrestige()) << "a clan out of play keeps what it had";
    EXPECT_TRUE(CYakushokuHandle(14)->GetDaimyou().IsPointer(ouchi.Get())) << "its post still names it";

    // Two changes fall between the same two refreshes: Mori loses the 127 along with the alliance,
    // and Oda gains 77 merit.
    mori->BreakAlliance(uesugi);
    b.oda->SetMerit(77);
    expectRefreshMatches("an ally lost and merit gained");
    EXPECT_EQ(3, mori->GetPrestige()) << "its branch castle alone";
}

TEST_F(Clans, MarkersColoursAndCrests)
{
    b.oda->SetColour(5);
    // The same clan is marked step by step: its colour decides first, then the subjugation mark
    // overrides the colour, and the rebel mark overrides both. A null clan has a picture of its
    // own.
    EXPECT_EQ(2192, CDaimyou::GetMarkerPicture(b.oda));
    b.oda->SetSubjugationTarget();
    EXPECT_EQ(2253, CDaimyou::GetMarkerPicture(b.oda));
    b.oda->SetRebel();
    EXPECT_EQ(2252, CDaimyou::GetMarkerPicture(b.oda)) << "the rebel mark wins";
    EXPECT_EQ(2251, CDaimyou::GetMarkerPicture(NullDaimyouHandle));
    EXPECT_EQ(0x888880u, CDaimyou::GetColourRGB(b.oda));
    EXPECT_EQ(0xFFFFFFu, CDaimyou::GetColourRGB(NullDaimyouHandle));

    // Bloodline 21 asks for colour 20.
    uesugiHead->SetBloodline(21);
    // Takeda takes colour 0, so that the search for the lowest free colour has to go on to 1.
    b.takeda->SetColour(0);
    uesugi->ChooseColour();
    EXPECT_EQ(20, uesugi->GetColour());
    uesugi->ChooseColour();
    EXPECT_EQ(1, uesugi->GetColour()) << "its own colour counts as taken: the lowest free one";

    // Bloodline 200 has no crest of its own: a free one from 100 to 159.
    CRandomSeedScope seed(77);
    uesugiHead->SetBloodline(200);
    for (int i = 0; i < 20; ++i) {
        // Before each draw Takeda is given the crest Uesugi has now. The next choice must avoid
        // it, so each round tests the exclusion against a crest known to lie in the range.
        b.takeda->SetCrest(uesugi->GetCrest());
        uesugi->ChooseCrest();
        EXPECT_GE(uesugi->GetCrest(), 100);
        EXPECT_LE(uesugi->GetCrest(), 159);
        EXPECT_NE(b.takeda->GetCrest(), uesugi->GetCrest()) << "not another clan's crest";
    }
}

// A daimyo record of the saved game with every field set; bytes 101-110,
// which nothing reads, are zero as the writer leaves them.
std::vector<uint8_t> CraftedClanRecord()
{
    std::vector<uint8_t> r(CDaimyou::SavedSize, 0);
    WriteU32(r.data(), 0, 0x70000013u);
    WriteU16(r.data(), 4, 0x8246);
    WriteU16(r.data(), 6, 1234);
    // The remainder keeps these 64 bytes between 0 and 100 while they still differ from their
    // neighbours: 33 gives 99, and 34 gives 102 - 101 = 1.
    for (int i = 0; i < 64; ++i)
        r[8 + i] = static_cast<uint8_t>(i * 3 % 101);
    for (int i = 0; i < 24; ++i)
        r[72 + i] = static_cast<uint8_t>(0x11 * (i % 15) + i);
    r[96] = 150;
    r[97] = 44;
    r[98] = 12;
    r[99] = 5;
    r[100] = 120;
    // Byte 111 names the enemy, here clan 7; the word at 112 names the first castle of the chain,
    // here 0.
    r[111] = 7;
    WriteU16(r.data(), 112, 0);
    WriteU16(r.data(), 114, 10);
    // The checksum is taken last, since it covers the bytes set above. It is stored in the
    // record's last two bytes, which it leaves out of the sum.
    WriteU16(r.data(), 116, CDaimyou::ComputeSaveChecksum(r.data()));
    return r;
}

TEST_F(Clans, SavedRecordRoundTripsByteForByte)
{
    const std::vector<uint8_t> original = CraftedClanRecord();
    // The loading state spans both passes. The first reads the record's values and the second
    // joins it to other records, which must exist by then.
    SetRecordLoading();
    EXPECT_EQ(1, b.World().LoadRecordDaimyou(original.data(), 3));
    // The castles' own link pass comes before the clans'.
    b.odaMain->SetNextCastle(b.odaBranch);
    b.World().LinkRecordDaimyou(original.data(), 3);
    ClearRecordLoading();
    EXPECT_TRUE(b.oda->GetEnemy().IsEqual(b.takeda));
    EXPECT_EQ(2, b.oda->CountCastles()) << "the chain runs on through the castles' links";

    // The buffer is filled with a value other than zero, so a byte the writer skips shows up as a
    // difference instead of passing for a zero.
    std::vector<uint8_t> saved(CDaimyou::SavedSize, 0xAA);
    b.World().SaveRecordDaimyou(saved.data(), 3);
    for (int i = 0; i < CDaimyou::SavedSize; ++i)
        EXPECT_EQ(original[static_cast<size_t>(i)], saved[static_cast<size_t>(i)]) << "byte " << i;

    std::vector<uint8_t> damaged = original;
    // Flipping one bit changes the sum of the bytes but not the stored checksum, and the loader
    // answers with 0.
    damaged[50] ^= 1;
    EXPECT_EQ(0, b.World().LoadRecordDaimyou(damaged.data(), 3)) << "a changed byte is a damaged record";
}

// The caches hold what the game read before the save (the ally term is
// refreshed only by relation changes): a game loaded and played on reads
// them as the game that went on would. Files without them (bytes 101-104
// zero) load with both caches empty.
TEST_F(Clans, ShowingThePrestigeLeavesTheCachesAsTheyWere)
{
    b.oda->SetAlliance(b.takeda);
    b.oda->SetMarriage(b.takeda);
    b.takeda->SetMerit(40);
    const int id = b.oda->GetId();
    std::vector<uint8_t> before(CDaimyou::SavedSize, 0), after(CDaimyou::SavedSize, 0);
    // The saved record contains both caches, so two equal images taken around the look prove that
    // nothing was cached by it.
    b.World().SaveRecordDaimyou(before.data(), id);
    const int shown = b.oda->PeekPrestige();
    const int ally = b.oda->PeekAllyPrestige();
    b.World().SaveRecordDaimyou(after.data(), id);
    EXPECT_EQ(before, after) << "nothing was cached";
    // Later moves still count, as they would have without the look.
    b.takeda->SetMerit(90);
    EXPECT_NE(ally, b.oda->PeekAllyPrestige());
    EXPECT_EQ(b.oda->PeekPrestige(), b.oda->GetPrestige()) << "the same value the game reads";
    EXPECT_NE(shown, b.oda->GetPrestige());
}

TEST_F(Clans, SavedRecordKeepsThePrestigeCaches)
{
    b.oda->SetAlliance(b.takeda);
    b.oda->SetMarriage(b.takeda);
    b.takeda->SetMerit(40);
    // This reading is 13 + 25 = 38, and it also fixes the ally share at 25. After the merit
    // changes below, Oda reads 43 + 25 = 68, although Takeda's share would now be 50.
    b.oda->CachePrestige();
    const int cached = b.oda->GetPrestige();
    b.takeda->SetMerit(90);
    b.oda->SetMerit(30);
    ASSERT_NE(cached, Fresh(b.oda));
    b.oda->CachePrestige();
    const int stale = b.oda->GetPrestige();
    ASSERT_NE(stale, cached) << "its own terms moved";
    b.oda->ClearPrestigeCache();
    ASSERT_EQ(stale, b.oda->GetPrestige()) << "the ally term is still the cached one";
    b.oda->CachePrestige();

    const int id = b.oda->GetId();
    std::vector<uint8_t> saved(CDaimyou::SavedSize, 0);
    b.World().SaveRecordDaimyou(saved.data(), id);
    // Loads the record over the living clan in the game's order: values first, then the castle
    // link that the castles' own pass would have restored, then the clan's links.
    auto load = [&](const std::vector<uint8_t>& record) {
        SetRecordLoading();
        EXPECT_EQ(1, b.World().LoadRecordDaimyou(record.data(), id));
        b.odaMain->SetNextCastle(b.odaBranch);
        b.World().LinkRecordDaimyou(record.data(), id);
        ClearRecordLoading();
    };
    // Spoils the merit in memory, so the 30 read afterwards must have come from the record.
    b.oda->SetMerit(0);
    load(saved);
    EXPECT_EQ(30, b.oda->GetMerit());
    EXPECT_EQ(stale, b.oda->GetPrestige()) << "the prestige cache came back";
    // With the prestige cache emptied, the sum is built again from 43 and the saved ally share of
    // 25. Without the saved share it would be 93.
    b.oda->ClearPrestigeCache();
    EXPECT_EQ(stale, b.oda->GetPrestige()) << "and the ally term with it";

    std::vector<uint8_t> older = saved;
    std::memset(older.data() + 101, 0, 4);
    // The bytes just zeroed were part of the sum, so the checksum must be written anew or the
    // record would be refused as damaged.
    WriteU16(older.data(), 116, CDaimyou::ComputeSaveChecksum(older.data()));
    load(older);
    b.oda->CachePrestige();
    const int fresh = b.oda->GetPrestige();
    // The alliance already exists, so the call changes no relation and serves to empty Oda's
    // caches. The same 93 before and after shows that the older file had brought no cached share
    // along.
    b.oda->SetAlliance(b.takeda); // empties both caches
    EXPECT_EQ(fresh, b.oda->GetPrestige()) << "an older file's clan computes both afresh";
    EXPECT_NE(stale, fresh);
}

TEST_F(Clans, SavedRecordOfAnEmptyClanAndTheChecksumRule)
{
    uint8_t r[CDaimyou::SavedSize] = {};
    b.World().SaveRecordDaimyou(r, 9);
    // 0xFFFF is needed for no castle because 0 is a real castle id. In the same way 255 stands for
    // no enemy, as 0 is a valid clan id.
    EXPECT_EQ(0xFFFFu, ReadU16(r, 112)) << "no castle";
    EXPECT_EQ(30u, ReadU16(r, 114));
    EXPECT_EQ(255u, r[111]) << "no enemy";
    SetRecordLoading();
    b.World().LoadRecordDaimyou(r, 9);
    b.World().LinkRecordDaimyou(r, 9);
    ClearRecordLoading();
    // The marker must turn back into an empty chain when linked, not into a handle to a castle
    // numbered 0xFFFF.
    EXPECT_EQ(0, uesugi->CountCastles());
    EXPECT_TRUE(uesugi->GetCastleChain().GetFirst().IsEqual(NullShiroHandle));

    // Every byte counts but the checksum's own two.
    uint8_t full[CDaimyou::SavedSize];
    std::memset(full, 0xFF, sizeof full);
    // Of the bytes filled with 255, 116 are summed, giving 29580, which fits the 16-bit field
    // without wrapping. Counting the checksum's own bytes would add 510.
    EXPECT_EQ(116u * 255u, CDaimyou::ComputeSaveChecksum(full));
}

} // namespace
