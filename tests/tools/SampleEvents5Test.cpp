// The fifth event group's stories in the sample scenarios: each scenario
// holds the cast of the stories of its years, and a computer-only game of
// it plays them. Where a story needs a move no computer house makes (general
// 0 taking up residence in another castle), the test makes it and says so.
#include "events/EventDispatch.h"
#include "events/EventGroup5.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "runtime/Random.h"
#include "shell/CampaignRun.h"
#include "shell/GameParts.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/SampleCampaign.h"
#include "world/Bushou.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Group5Game {
    CWorld world;
    CCampaignRun run{world};
    bool ok = false;
    std::string error;
    explicit Group5Game(int scenario)
    {
        RegisterGameParts();
        const std::vector<uint8_t> bytes = kit::WriteCampaignFile(kit::SampleScenario(scenario));
        ok = run.Load(bytes.data(), bytes.size(), error);
        if (ok)
            Watch();
        run.HandAllToComputer();
        SetRandomSeed(77);
    }
    ~Group5Game()
    {
        const EventFactory* events = nullptr;
        const int count = GetGroup5Events(&events);
        RegisterGroupEvents(5, events, count);
        SetCurrentWorld(nullptr);
    }
    // Plays months; the first plays the scenario's own month, each later one
    // begins with the month change and the events of the new month.
    void Months(int n)
    {
        for (int m = 0; m < n; ++m) {
            int year = run.GetYear(), month = run.GetMonth() + 1;
            if (month > 12) {
                month = 1;
                ++year;
            }
            char when[16];
            std::snprintf(when, sizeof when, "%d/%d", year, month);
            s_when = when;
            ASSERT_TRUE(run.RunMonth());
        }
    }
    // The world after the events needs no mending.
    void ExpectClean() { EXPECT_EQ(-1, ConsistencyWalkRepairs(world)); }
    // Where each event's trigger first held, by the event's name.
    static std::map<std::string, std::string> s_fired;
    static std::string s_when;
    void Watch();
};
std::map<std::string, std::string> Group5Game::s_fired;
std::string Group5Game::s_when;

const char* const kGroup5Names[] = {"castle name",  "marriage",     "summit",         "ally slain",
                                    "temple warning", "temple attack", "works complete", "works cancel",
                                    "works plan",   "revolt",       "audience",       "visit",
                                    "map battle"};

template <class E, int N> struct Watched5 : E {
    explicit Watched5(CProcess* parent) : E(parent) {}
    bool CanStart() override
    {
        const bool fires = E::CanStart();
        if (fires && !Group5Game::s_fired.count(kGroup5Names[N]))
            Group5Game::s_fired[kGroup5Names[N]] = Group5Game::s_when;
        return fires;
    }
};
template <class E, int N> CProcess* MakeWatched5(CProcess* parent) { return new Watched5<E, N>(parent); }

// The game's order (events/EventGroup5.cpp), each event watched.
const EventFactory kWatched5[] = {
    &MakeWatched5<CEventOkehazama, 12>,
    &MakeWatched5<CEventGifuRename, 0>,     &MakeWatched5<CEventMarriageAlliance, 1>,
    &MakeWatched5<CEventAllianceSummit, 2>, &MakeWatched5<CEventAllyHeadSlain, 3>,
    &MakeWatched5<CEventHieizanWarning, 4>, &MakeWatched5<CEventHieizanAttack, 5>,
    &MakeWatched5<CEventAzuchiComplete, 6>, &MakeWatched5<CEventAzuchiCancel, 7>,
    &MakeWatched5<CEventAzuchiPlan, 8>,     &MakeWatched5<CEventMuhon, 9>,
    &MakeWatched5<CEventNanbanAudience, 10>, &MakeWatched5<CEventNanbanVisit, 11>,
};

void Group5Game::Watch()
{
    const EventFactory* game = nullptr;
    ASSERT_EQ(GetGroup5Events(&game), static_cast<int>(sizeof kWatched5 / sizeof kWatched5[0]));
    RegisterGroupEvents(5, kWatched5, static_cast<int>(sizeof kWatched5 / sizeof kWatched5[0]));
}

bool StoryFlag(int n) { return CGameStateHandle(0)->TestFlag(n) != 0; }

std::string FiredWhen(const char* event)
{
    const auto it = Group5Game::s_fired.find(event);
    return it == Group5Game::s_fired.end() ? "-" : it->second;
}

// General 0 takes up residence in another castle of his house, as a player
// would move him.
void MoveLordTo(int castleId)
{
    CBushouHandle lord(kGeneralLord);
    CShiroHandle to(castleId);
    ASSERT_TRUE(to->IsOwnedBy(lord->GetDaimyou()));
    lord->GetCastle()->RemoveGeneral(lord);
    to->AddGeneral(lord);
    lord->SetCastle(to);
}

}  // namespace

TEST(SampleEvents5, TheMarriageAllianceInMarch1546)
{
    Group5Game::s_fired.clear();
    Group5Game game(0);
    ASSERT_TRUE(game.ok) << game.error;
    CBushouHandle groom(kGeneralLord), asking(kGeneralAskingHead), asked(kGeneralAlly);
    EXPECT_TRUE(asking->IsDaimyou());
    EXPECT_TRUE(groom->GetLordBushou().IsEqual(asking));
    EXPECT_FALSE(CHimeHandle(kPrincessBride)->IsMarried());
    game.Months(31);
    EXPECT_EQ(FiredWhen("marriage"), "1548/9");
    EXPECT_TRUE(StoryFlag(kFlagMarriageAlliance));
    EXPECT_TRUE(CHimeHandle(kPrincessBride)->IsMarriedTo(groom));
    EXPECT_TRUE(asking->GetDaimyou()->IsAllied(asked->GetDaimyou()));
    game.ExpectClean();
    SetCurrentWorld(nullptr);
}

TEST(SampleEvents5, TheSummitAndTheAllysDeathInMay1560)
{
    Group5Game::s_fired.clear();
    Group5Game game(1);
    ASSERT_TRUE(game.ok) << game.error;
    CBushouHandle lord(kGeneralLord), ally(kGeneralAlly);
    ASSERT_TRUE(lord->IsDaimyou());
    ASSERT_TRUE(ally->IsDaimyou());
    EXPECT_TRUE(CHimeHandle(kPrincessBride)->IsMarriedTo(lord));
    EXPECT_TRUE(lord->GetDaimyou()->IsAllied(ally->GetDaimyou()));
    const CDaimyouHandle allyHouse = ally->GetDaimyou();
    game.Months(12);
    // The slaying follows the summit in the same April.
    EXPECT_EQ(FiredWhen("summit"), "1561/4");
    EXPECT_EQ(FiredWhen("ally slain"), "1561/4");
    EXPECT_EQ(FiredWhen("marriage"), "-");
    EXPECT_TRUE(StoryFlag(kFlagAllianceSummit));
    EXPECT_TRUE(StoryFlag(kFlagAllyHeadSlain));
    EXPECT_FALSE(IsValidBushou(ally) && ally->IsDaimyou());
    EXPECT_TRUE(CBushouHandle(kGeneralAllyRetainer)->GetDaimyou().IsEqual(allyHouse));
    EXPECT_TRUE(CBushouHandle(kGeneralAllyRetainer)->IsDaimyou());
    EXPECT_FALSE(lord->GetDaimyou()->IsAllied(allyHouse));
    game.ExpectClean();
    SetCurrentWorld(nullptr);
}

TEST(SampleEvents5, TheTempleAndTheAudienceInSeptember1570)
{
    Group5Game::s_fired.clear();
    Group5Game game(2);
    ASSERT_TRUE(game.ok) << game.error;
    EXPECT_TRUE(CBushouHandle(kGeneralLord)->GetDaimyou()->GetHeadquarters() == CShiroHandle(kCapitalSeat));
    EXPECT_STREQ(CShiroHandle(kGifuCastle)->GetName(), "岐阜");
    game.Months(13);
    EXPECT_EQ(FiredWhen("temple warning"), "1570/10");
    EXPECT_EQ(FiredWhen("audience"), "1570/10");
    EXPECT_EQ(FiredWhen("temple attack"), "1571/9");
    EXPECT_TRUE(StoryFlag(kFlagHieizanWarning));
    EXPECT_TRUE(StoryFlag(kFlagHieizanAttack));
    EXPECT_TRUE(StoryFlag(kFlagNanbanAudience));
    // A computer house accepts the foreigners.
    EXPECT_TRUE(CBushouHandle(kGeneralLord)->GetDaimyou()->HasWesternMark());
    EXPECT_EQ(FiredWhen("castle name"), "-");
    EXPECT_EQ(FiredWhen("works plan"), "-");
    game.ExpectClean();
    SetCurrentWorld(nullptr);
}

// General 0 rules from the capital in 1570; moved to castle 220 before the
// name was given, or to castle 155 with the works' gold, the castle stories
// play.
TEST(SampleEvents5, TheCastleStoriesWhenGeneral0Moves)
{
    {
        Group5Game::s_fired.clear();
        Group5Game game(2);
        ASSERT_TRUE(game.ok) << game.error;
        CGameStateHandle(0)->ClearFlag(kFlagGifuRename);
        MoveLordTo(kGifuCastle);
        const int merit = CBushouHandle(kGeneralLord)->GetDaimyou()->GetMerit();
        game.Months(2);
        EXPECT_EQ(FiredWhen("castle name"), "1570/10");
        EXPECT_TRUE(StoryFlag(kFlagGifuRename));
        EXPECT_EQ(CBushouHandle(kGeneralLord)->GetDaimyou()->GetMerit(), merit + CEventGifuRename::kMerit);
        game.ExpectClean();
    SetCurrentWorld(nullptr);
    }
    {
        Group5Game::s_fired.clear();
        Group5Game game(2);
        ASSERT_TRUE(game.ok) << game.error;
        // A computer general 0 rules from the capital, so the test keeps
        // him in castle 155 as a player would, month by month.
        for (int m = 0; m < 5; ++m) {
            if (!(CBushouHandle(kGeneralLord)->GetCastle() == CShiroHandle(kWorksCastle)))
                MoveLordTo(kWorksCastle);
            if (m == 4)
                CShiroHandle(kWorksCastle)->SetGold(CEventAzuchiPlan::kCost + 5000);
            game.Months(1);
        }
        EXPECT_EQ(FiredWhen("works plan"), "1571/1");
        EXPECT_TRUE(StoryFlag(kFlagWorksBegun));
        game.Months(12);
        EXPECT_EQ(FiredWhen("works complete"), "1572/1");
        EXPECT_EQ(FiredWhen("works cancel"), "-");
        EXPECT_TRUE(StoryFlag(kFlagWorksClosed));
        EXPECT_STREQ(CShiroHandle(kWorksCastle)->GetName(), "安土");
        game.ExpectClean();
    SetCurrentWorld(nullptr);
    }
}

TEST(SampleEvents5, TheVisitAndTheRevoltInMarch1582)
{
    Group5Game::s_fired.clear();
    Group5Game game(3);
    ASSERT_TRUE(game.ok) << game.error;
    CBushouHandle lord(kGeneralLord);
    const CDaimyouHandle house = lord->GetDaimyou();
    EXPECT_TRUE(IsValidBushou(CItemHandle(kVisitTreasure)->GetOwner()));
    EXPECT_FALSE(house->HasWesternMark());
    game.Months(4);
    EXPECT_EQ(FiredWhen("visit"), "1582/4");
    EXPECT_EQ(FiredWhen("revolt"), "1582/6");
    EXPECT_TRUE(house->HasWesternMark());
    EXPECT_TRUE(StoryFlag(CEventMuhon::kFlag));
    EXPECT_TRUE(lord->IsDead());
    CBushouHandle heir(CEventMuhon::kHeir);
    EXPECT_TRUE(heir->IsDaimyou());
    EXPECT_TRUE(heir->GetDaimyou().IsEqual(house));
    for (int founder : {int(CEventMuhon::kRebel), int(CEventMuhon::kFounderWest), int(CEventMuhon::kFounderEast)}) {
        EXPECT_TRUE(CBushouHandle(founder)->IsDaimyou()) << founder;
        EXPECT_FALSE(CBushouHandle(founder)->GetDaimyou().IsEqual(house)) << founder;
    }
    game.ExpectClean();
    SetCurrentWorld(nullptr);
}

// The 1560 game holds the map battle's cast, and the event fires in it.
TEST(SampleEvents5, The1560GamePlaysTheMapBattle)
{
    Group5Game game(1);
    ASSERT_TRUE(game.ok) << game.error;
    CBushouHandle lord(kGeneralLord), invader(30), heir(124), retainer(5);
    ASSERT_TRUE(lord->IsDaimyou());
    ASSERT_TRUE(invader->IsDaimyou());
    const CDaimyouHandle a = lord->GetDaimyou(), b = invader->GetDaimyou();
    EXPECT_TRUE(a->GetHeadquarters() == CShiroHandle(kLordSeat));
    for (int castle : {240, 235, 230})
        EXPECT_TRUE(CShiroHandle(castle)->GetOwner().IsEqual(b)) << castle;
    EXPECT_TRUE(b->GetHeadquarters() == CShiroHandle(240));
    EXPECT_TRUE(retainer->GetDaimyou().IsEqual(a) && retainer->IsRetainer());
    CBushouList generals;
    a->GetGenerals(generals);
    int others = 0;
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        const int id = generals.GetNext(pos)->GetId();
        others += id != kGeneralLord && id != 5 && id != 161;
    }
    EXPECT_GE(others, 2);
    EXPECT_TRUE(heir->GetDaimyou().IsEqual(b) && heir->IsRetainer());
    EXPECT_TRUE(heir->GetCastle() == CShiroHandle(240));
    EXPECT_FALSE(CBushouHandle(63)->GetDaimyou().IsEqual(b));
    // The game starts in May 1560 and dispatches no events in its first
    // month: the march comes the next May, the cast still in place.
    Group5Game::s_fired.clear();
    game.Months(13);
    EXPECT_EQ(FiredWhen("map battle"), "1561/5");
    EXPECT_TRUE(StoryFlag(kFlagOkehazama));
    EXPECT_TRUE(invader->IsDead());
    EXPECT_TRUE(heir->IsDaimyou());
    EXPECT_TRUE(heir->GetDaimyou().IsEqual(b));
    EXPECT_TRUE(lord->IsDaimyou());
    game.ExpectClean();
    SetCurrentWorld(nullptr);
}
