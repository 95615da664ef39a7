// The houses' stories (event groups 2, 3, 4, 6 and 7) in the sample
// scenarios: each scenario holds the cast of the stories of its years, and
// a computer-only game of it plays them. Each row names the event, the
// scenario and the month its trigger first holds, and what its effect left
// in the world the moment it ended. Where a story needs a move no computer
// house makes, the test makes it and says so.
//
// General 8's order to put his heir to death has no row: it asks for general
// 0 heading a house from September 1579 on, and in the one scenario that
// starts so late the revolt of June 1582 takes him. Nor has general 161's
// leaving in summer: it asks for him and his lord at home in July, and the
// castle works keep both out in the Julys of the 1570 and 1582 games; he
// leaves in the winter of 1572, when they are back.
#include "events/EventDispatch.h"
#include "events/EventGroup2.h"
#include "events/EventGroup3.h"
#include "events/EventGroup4.h"
#include "events/EventGroup6.h"
#include "events/EventGroup7.h"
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
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

bool StoryFlagSet(int n) { return CGameStateHandle(0)->TestFlag(n) != 0; }
CBushouHandle StoryGeneral(int id) { return CBushouHandle(id); }
bool StoryDead(int id) { return IsValidBushou(StoryGeneral(id)) && StoryGeneral(id)->IsDead(); }
bool SurnameIs(int id, const char* surname) { return std::strcmp(StoryGeneral(id)->GetSurname(), surname) == 0; }
bool AlliedHouses(int headA, int headB)
{
    const CDaimyouHandle a = StoryGeneral(headA)->GetDaimyou(), b = StoryGeneral(headB)->GetDaimyou();
    return IsValidDaimyou(a) && IsValidDaimyou(b) && a->IsAllied(b);
}

// One story event: where it first fires, and its effect, read as it ends.
struct StoryRow {
    const char* event;
    int scenario;
    const char* when;
    int (*measure)();  // read when the trigger holds and again at the end
    int change;
    bool (*applied)();
};

int RiserMerit() { return StoryGeneral(kGeneralRiser)->GetMerit(); }

const StoryRow kStories[] = {
    // general 5 and his line
    {"winter deed", 1, "1560/12", &RiserMerit, CEventRetainerWinterDeed::kMerit,
     []() -> bool { return StoryFlagSet(kFlagWinterDeed); }},
    {"ronin joins", 3, "1582/6", nullptr, 0,
     []() -> bool { return StoryGeneral(kGeneralRonin)->IsRetainer() && StoryGeneral(kGeneralRonin)->GetDaimyou().IsEqual(StoryGeneral(kGeneralRiser)->GetDaimyou()); }},
    {"summer deed", 1, "1561/6", &RiserMerit, CEventRetainerSummerDeed::kMerit,
     []() -> bool { return StoryFlagSet(kFlagSummerDeed); }},
    {"new surname", 3, "1582/4", nullptr, 0, []() -> bool { return SurnameIs(kGeneralRiser, kRiserFirstSurname); }},
    {"grand castle", 2, "1570/10", nullptr, 0,
     []() -> bool {
         return SurnameIs(kGeneralRiser, kRiserSecondSurname)
                && std::strcmp(CShiroHandle(kGrandCastle)->GetName(), kGrandCastleName) == 0
                && CShiroHandle(kGrandCastle)->GetMaxDefense() == CEventGrandCastle::kMaxDefense;
     }},
    // general 8's line
    {"retainer marriage", 1, "1561/1", nullptr, 0,
     []() -> bool { return CHimeHandle(kPrincessFounderWife)->IsMarriedTo(StoryGeneral(kGeneralFounder)); }},
    {"independence", 2, "1571/1", nullptr, 0,
     []() -> bool {
         const CBushouHandle founder = StoryGeneral(kGeneralFounder);
         return founder->IsDaimyou() && founder->GetCastle() == CShiroHandle(kFounderCastle)
                && AlliedHouses(kGeneralFounder, kGeneralOverlord) && StoryGeneral(kGeneralFounderLord)->IsDaimyou();
     }},
    {"heir marriage", 2, "1571/5", nullptr, 0,
     []() -> bool { return CHimeHandle(kPrincessHeirWife)->IsMarriedTo(StoryGeneral(kGeneralFounderHeir)); }},
    // general 26's house
    {"retainer counsel", 1, "1560/8", nullptr, 0, []() -> bool { return StoryFlagSet(kFlagRetainerCounsel); }},
    {"post inheritance", 1, "1561/3", nullptr, 0,
     []() -> bool {
         const CDaimyouHandle d = StoryGeneral(kGeneralCounselHead)->GetDaimyou();
         return CYakushokuHandle(kPostInherited)->GetDaimyou().IsEqual(d) && d->GetCrest() == kPostHouseCrest;
     }},
    {"alliance after death", 3, "1582/4", nullptr, 0,
     []() -> bool { return AlliedHouses(kGeneralCounselHead, kGeneralNeighbourHead); }},
    // general 19's house
    {"alliance break", 2, "1571/7", nullptr, 0,
     []() -> bool {
         return StoryDead(kGeneralFallenA) && StoryDead(kGeneralFallenB)
                && !AlliedHouses(kGeneralMonkLord, kGeneralBreakAllyHead);
     }},
    {"lord becomes monk", 0, "1559/5", nullptr, 0,
     []() -> bool {
         return std::strcmp(StoryGeneral(kGeneralMonkLord)->GetGivenName(), kMonkGivenName) == 0
                && StoryGeneral(kGeneralMonkLord)->HasMonk();
     }},
    {"surname grant", 2, "1572/1", nullptr, 0, []() -> bool { return SurnameIs(kGeneralMonkRetainer, kGrantedSurname); }},
    // the fates of single houses
    {"lord death", 2, "1571/2", nullptr, 0,
     []() -> bool { return StoryDead(CEventLordDeath::kLord) && StoryGeneral(CEventLordDeath::kHeir)->IsDaimyou(); }},
    {"takeover", 1, "1560/8", nullptr, 0, []() -> bool { return StoryGeneral(CEventRetainerTakeover::kSuccessor)->IsDaimyou(); }},
    {"retainer slain", 2, "1570/10", nullptr, 0, []() -> bool { return StoryDead(CEventRetainerSlain::kSlain); }},
    {"retainer tale", 2, "1571/1", nullptr, 0, []() -> bool { return StoryFlagSet(kFlagRetainerTale); }},
    {"princess marriage", 2, "1571/1", nullptr, 0,
     []() -> bool {
         return CHimeHandle(CEventPrincessMarriage::kPrincess)->IsMarriedTo(StoryGeneral(CEventPrincessMarriage::kGroom))
                && AlliedHouses(CEventPrincessMarriage::kGiver, CEventPrincessMarriage::kGroom);
     }},
    {"heir succession", 2, "1571/1", nullptr, 0, []() -> bool { return StoryGeneral(CEventHeirSuccession::kHeir)->IsDaimyou(); }},
    {"lord downfall", 3, "1584/10", nullptr, 0,
     []() -> bool {
         return StoryDead(CEventLordDownfall::kFallen) && StoryGeneral(CEventLordDownfall::kSon)->IsDaimyou();
     }},
    {"leaves in winter", 2, "1572/1", nullptr, 0, []() -> bool { return StoryGeneral(CEventRetainerLeaves::kLeaver)->IsRonin(); }},
    {"treasure gift", 2, "1571/1", nullptr, 0,
     []() -> bool { return CItemHandle(CEventTreasureGift::kGift)->GetOwner().IsEqual(StoryGeneral(CEventTreasureGift::kRetainer)); }},
};

const StoryRow* FindStory(const char* event)
{
    for (const StoryRow& r : kStories)
        if (std::strcmp(r.event, event) == 0)
            return &r;
    return nullptr;
}

struct StorySeen {
    int scenario = -1;
    std::string when;
    int before = 0;
    int ended = 0;     // times the effect ran
    bool applied = false;
};
std::map<std::string, StorySeen> g_stories;
std::string g_storyWhen;
int g_storyScenario = -1;

template <class E> struct WatchedStory : E {
    WatchedStory(const char* name, CProcess* parent) : E(parent), m_name(name) {}
    bool CanStart() override
    {
        const bool fires = E::CanStart();
        if (fires && !g_stories.count(m_name)) {
            StorySeen& s = g_stories[m_name];
            s.when = g_storyWhen;
            s.scenario = g_storyScenario;
            if (const StoryRow* r = FindStory(m_name))
                s.before = r->measure ? r->measure() : 0;
        }
        return fires;
    }
    void OnEnd() override
    {
        E::OnEnd();
        // Counted in the game where it first fired: a later scenario may
        // play the story again in a life of its own.
        StorySeen& s = g_stories[m_name];
        if (s.scenario != g_storyScenario)
            return;
        ++s.ended;
        if (const StoryRow* r = FindStory(m_name))
            if (s.ended == 1)
                s.applied = r->applied() && (!r->measure || r->measure() == s.before + r->change);
    }
    const char* m_name;
};

template <class E> struct StoryName;
#define VK_STORY_NAME(E, text) \
    template <> struct StoryName<E> { static constexpr const char* value = text; };
VK_STORY_NAME(CEventRetainerWinterDeed, "winter deed")
VK_STORY_NAME(CEventRetainerSummerDeed, "summer deed")
VK_STORY_NAME(CEventNewSurname, "new surname")
VK_STORY_NAME(CEventRoninJoins, "ronin joins")
VK_STORY_NAME(CEventGrandCastle, "grand castle")
VK_STORY_NAME(CEventRetainerMarriage, "retainer marriage")
VK_STORY_NAME(CEventIndependence, "independence")
VK_STORY_NAME(CEventHeirMarriage, "heir marriage")
VK_STORY_NAME(CEventHeirExecution, "heir execution")
VK_STORY_NAME(CEventRetainerCounsel, "retainer counsel")
VK_STORY_NAME(CEventPostInheritance, "post inheritance")
VK_STORY_NAME(CEventAllianceAfterDeath, "alliance after death")
VK_STORY_NAME(CEventLordDeath, "lord death")
VK_STORY_NAME(CEventRetainerTakeover, "takeover")
VK_STORY_NAME(CEventRetainerSlain, "retainer slain")
VK_STORY_NAME(CEventRetainerTale, "retainer tale")
VK_STORY_NAME(CEventPrincessMarriage, "princess marriage")
VK_STORY_NAME(CEventHeirSuccession, "heir succession")
VK_STORY_NAME(CEventLordDownfall, "lord downfall")
VK_STORY_NAME(CEventRetainerLeavesWinter, "leaves in winter")
VK_STORY_NAME(CEventRetainerLeavesSummer, "leaves in summer")
VK_STORY_NAME(CEventTreasureGift, "treasure gift")
VK_STORY_NAME(CEventLordBecomesMonk, "lord becomes monk")
VK_STORY_NAME(CEventAllianceBreak, "alliance break")
VK_STORY_NAME(CEventSurnameGrant, "surname grant")
#undef VK_STORY_NAME

template <class E> CProcess* MakeWatchedStory(CProcess* parent)
{
    return new WatchedStory<E>(StoryName<E>::value, parent);
}

// Each group's events in the game's order (events/EventGroupN.cpp).
const EventFactory kWatched2[] = {
    &MakeWatchedStory<CEventRetainerWinterDeed>, &MakeWatchedStory<CEventRetainerSummerDeed>,
    &MakeWatchedStory<CEventNewSurname>,         &MakeWatchedStory<CEventRoninJoins>,
    &MakeWatchedStory<CEventGrandCastle>,
};
const EventFactory kWatched3[] = {
    &MakeWatchedStory<CEventRetainerMarriage>, &MakeWatchedStory<CEventIndependence>,
    &MakeWatchedStory<CEventHeirMarriage>,     &MakeWatchedStory<CEventHeirExecution>,
};
const EventFactory kWatched4[] = {
    &MakeWatchedStory<CEventRetainerCounsel>, &MakeWatchedStory<CEventPostInheritance>,
    &MakeWatchedStory<CEventAllianceAfterDeath>,
};
const EventFactory kWatched6[] = {
    &MakeWatchedStory<CEventLordDeath>,           &MakeWatchedStory<CEventRetainerTakeover>,
    &MakeWatchedStory<CEventRetainerSlain>,       &MakeWatchedStory<CEventRetainerTale>,
    &MakeWatchedStory<CEventPrincessMarriage>,    &MakeWatchedStory<CEventHeirSuccession>,
    &MakeWatchedStory<CEventLordDownfall>,        &MakeWatchedStory<CEventRetainerLeavesWinter>,
    &MakeWatchedStory<CEventRetainerLeavesSummer>, &MakeWatchedStory<CEventTreasureGift>,
};
const EventFactory kWatched7[] = {
    &MakeWatchedStory<CEventLordBecomesMonk>, &MakeWatchedStory<CEventAllianceBreak>,
    &MakeWatchedStory<CEventSurnameGrant>,
};

struct WatchedGroup {
    int group;
    const EventFactory* watched;
    int count;
    int (*game)(const EventFactory**);
};
const WatchedGroup kWatchedGroups[] = {
    {2, kWatched2, 5, &GetGroup2Events}, {3, kWatched3, 4, &GetGroup3Events}, {4, kWatched4, 3, &GetGroup4Events},
    {6, kWatched6, 10, &GetGroup6Events}, {7, kWatched7, 3, &GetGroup7Events},
};

struct StoryGame {
    CWorld world;
    CCampaignRun run{world};
    bool ok = false;
    std::string error;
    StoryGame(int scenario, uint32_t seed)
    {
        RegisterGameParts();
        const std::vector<uint8_t> bytes = kit::WriteCampaignFile(kit::SampleScenario(scenario));
        ok = run.Load(bytes.data(), bytes.size(), error);
        // Loading registered the game's own events; these watch them.
        for (const WatchedGroup& g : kWatchedGroups) {
            const EventFactory* game = nullptr;
            EXPECT_EQ(g.game(&game), g.count) << "group " << g.group;
            RegisterGroupEvents(g.group, g.watched, g.count);
        }
        run.HandAllToComputer();
        SetRandomSeed(seed);
        g_storyScenario = scenario;
    }
    ~StoryGame()
    {
        for (const WatchedGroup& g : kWatchedGroups) {
            const EventFactory* game = nullptr;
            const int count = g.game(&game);
            RegisterGroupEvents(g.group, game, count);
        }
        SetCurrentWorld(nullptr);
    }
    // Plays one month: the scenario's own month first, each later one
    // begins with the month change and the events of the new month.
    bool Month()
    {
        int year = run.GetYear(), month = run.GetMonth() + 1;
        if (month > 12) {
            month = 1;
            ++year;
        }
        char when[16];
        std::snprintf(when, sizeof when, "%d/%d", year, month);
        g_storyWhen = when;
        return run.RunMonth();
    }
};

// General `id` takes up residence in castle `castleId` of his house, as a
// player would move him.
bool MoveHeadTo(int id, int castleId)
{
    CBushouHandle head(id);
    CShiroHandle to(castleId);
    if (!IsValidBushou(head) || !head->IsDaimyou() || !to->IsOwnedBy(head->GetDaimyou()))
        return false;
    head->GetCastle()->RemoveGeneral(head);
    to->AddGeneral(head);
    head->SetCastle(to);
    return true;
}

}  // namespace

TEST(SampleStories, EachHouseStoryFiresInASampleGameAndTakesEffect)
{
    g_stories.clear();
    const struct {
        int scenario, months;
        uint32_t seed;
    } games[] = {{0, 159, 4}, {1, 14, 5}, {2, 17, 39}, {3, 32, 7}};
    for (const auto& c : games) {
        StoryGame game(c.scenario, c.seed);
        ASSERT_TRUE(game.ok) << game.error;
        if (c.scenario == 2) {
            // General 0 rules from the capital; the princess is given from castle 220.
            EXPECT_TRUE(MoveHeadTo(CEventPrincessMarriage::kGiver, CEventPrincessMarriage::kGiverCastle));
        }
        for (int m = 0; m < c.months; ++m) {
            ASSERT_TRUE(game.Month()) << g_storyWhen;
        }
        EXPECT_EQ(-1, ConsistencyWalkRepairs(game.world)) << "scenario " << c.scenario;
    }
    for (const StoryRow& r : kStories) {
        const auto it = g_stories.find(r.event);
        if (it == g_stories.end()) {
            ADD_FAILURE() << r.event << " never fired (scenario " << r.scenario << ")";
            continue;
        }
        EXPECT_EQ(it->second.scenario, r.scenario) << r.event;
        EXPECT_EQ(it->second.when, r.when) << r.event;
        EXPECT_EQ(it->second.ended, 1) << r.event;
        EXPECT_TRUE(it->second.applied) << r.event;
        std::printf("%-22s scenario %d, %s\n", r.event, it->second.scenario, it->second.when.c_str());
    }
}
