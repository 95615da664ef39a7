// The sample scenarios' cast for the historical events: one general id is
// one person in every scenario, and each event of the first group can fire
// in a sample game. The test plays computer-only games and lists the
// scenario and month in which each event's trigger held.
#include "events/EventDispatch.h"
#include "events/EventGroup1.h"
#include "records/Country.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "runtime/Random.h"
#include "shell/CampaignRun.h"
#include "shell/GameParts.h"
#include "tests/support/WorldBuilder.h"
#include "tools/kit/PictureSetKit.h"
#include "tools/kit/SampleCampaign.h"
#include "tools/kit/SampleEventPictures.h"
#include "world/Bushou.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes one sample scenario to campaign bytes in memory and loads them into a world of its own. A
// constructor cannot hold a gtest ASSERT, so the outcome stays in ok and error, and a test has to
// check ok first. The run is built on the world, which is why world is declared before it.
struct Loaded {
    CWorld world;
    CCampaignRun run{world};
    bool ok = false;
    std::string error;
    explicit Loaded(int scenario)
    {
        RegisterGameParts();
        const std::vector<uint8_t> bytes = kit::WriteCampaignFile(kit::SampleScenario(scenario));
        ok = run.Load(bytes.data(), bytes.size(), error);
    }
};

// Where each event's trigger first held: "scenario year/month".
std::map<std::string, std::string> g_fired;
std::string g_when;

// Passes its arguments on to E, asks E's own trigger and hands the answer back unchanged, so the
// game plays as with the plain event. Only the first hit per name is kept. The name is a bare
// pointer, so it must outlive the event, as the literals in kWatched do.
template <class E> struct Watched : E {
    template <class... A> explicit Watched(const char* name, A... args) : E(args...), m_name(name) {}
    bool CanStart() override
    {
        const bool fires = E::CanStart();
        if (fires && !g_fired.count(m_name))
            g_fired[m_name] = g_when;
        return fires;
    }
    const char* m_name;
};

// Entries are matched by position, so they keep the order of the members of CGroup1Events. The
// names are the keys the firing test looks up; one spelled differently there would count as never
// fired.
const CGroup1Events kWatched = {
    [](CProcess* p) -> CProcess* { return new Watched<CEventNanbanArrival>("arrival", p); },
    [](CProcess* p) -> CProcess* { return new Watched<CEventShogunOffer>("post 0 offer", p); },
    [](CProcess* p, CDaimyouHandle d) -> CProcess* {
        return new Watched<CEventRegionalPostGrant>("regional post", p, d);
    },
    [](CProcess* p) -> CProcess* { return new Watched<CEventHeirloomClaim>("heirloom", p); },
    [](CProcess* p) -> CProcess* { return new Watched<CEventKirishitanDaimyo>("christian house", p); },
    [](CProcess* p) -> CProcess* { return new Watched<CEventTeppouDenrai>("guns", p); },
    [](CProcess* p, CDaimyouHandle d) -> CProcess* { return new Watched<CEventRakuichi>("market right", p, d); },
};

}  // namespace

TEST(SampleEvents, OneIdIsOnePersonInEveryScenario)
{
    // Held by pointer so that a growing vector never moves a Loaded, whose run is tied to the
    // address of its world.
    std::vector<std::unique_ptr<Loaded>> games;
    for (int s = 0; s < kit::SampleScenarios; ++s) {
        games.emplace_back(new Loaded(s));
        ASSERT_TRUE(games.back()->ok) << games.back()->error;
    }
    for (int id = 0; id < CWorld::RegularBushou; ++id) {
        std::string name;
        int born = -1;
        for (auto& g : games) {
            SetCurrentWorld(&g->world);
            CBushouHandle general(id);
            // A scenario where the slot has a status above 10 or no given name sets no reference
            // and is not compared. The first scenario that passes gives name and birth year for
            // the rest; if none does, born stays -1 and the last check is skipped.
            if (general->GetStatus() > 10 || !*general->GetGivenName())
                continue;
            const std::string here = general->GetGivenName();
            if (name.empty()) {
                name = here;
                born = general->GetBirthYear();
            }
            EXPECT_EQ(here, name) << "general " << id;
            // The name the biography of his face gives him.
            EXPECT_EQ(std::string(general->GetFullName()), kit::SampleGeneralName(id)) << "general " << id;
            EXPECT_EQ(general->GetBirthYear(), born) << "general " << id;
        }
        if (born >= 0) {
            EXPECT_EQ(born, kit::SampleGeneralBirthYear(id)) << id;
        }
    }
    // Done while the games still exist, so no pointer to a destroyed world stays current.
    SetCurrentWorld(nullptr);
}

TEST(SampleEvents, TheCapitalsHouseHasTheCastTheEventsAskFor)
{
    for (int scenario : {0, 2}) {
        Loaded game(scenario);
        ASSERT_TRUE(game.ok);
        CDaimyouHandle d = CShiroHandle(145)->GetOwner();
        ASSERT_TRUE(IsValidDaimyou(d));
        EXPECT_TRUE(d->GetHeadquarters() == CShiroHandle(145));
        EXPECT_TRUE(CShiroHandle(125)->IsOwnedBy(d));
        EXPECT_FALSE(IsValidBushou(CItemHandle(347)->GetOwner()));
        EXPECT_GE(CEventRakuichi::CountVillages(d), 20);
    }
    {
        Loaded game(3);
        ASSERT_TRUE(game.ok);
        CDaimyouHandle d = CShiroHandle(145)->GetOwner();
        EXPECT_GE(d->CountCountries(), 20);
        const CYakushokuHandle region = CEventRegionalPostGrant::FindRegionPost(d);
        // The -1 lets a missing post fail as a plain mismatch instead of being read through an
        // invalid handle.
        EXPECT_EQ(IsValidYakushoku(region) ? region->GetId() : -1, 1);
    }
}

TEST(SampleEvents, EachEventOfTheFirstGroupFiresInASampleGame)
{
    g_fired.clear();
    // The row {0, 42, 1} plays 42 months of scenario 0 from seed 1. Which triggers hold depends on
    // the draws, so a change to the game's use of random numbers can call for other months or
    // seeds.
    const struct {
        int scenario, months;
        uint32_t seed;
    } games[] = {{0, 42, 1}, {1, 30, 23}, {2, 2, 41}, {3, 18, 31}};
    const CGroup1Events* gameEvents = nullptr;
    for (const auto& c : games) {
        Loaded game(c.scenario);
        ASSERT_TRUE(game.ok) << game.error;
        // Loading registered the game's own events; these watch them.
        const CGroup1Events* registered = RegisterGroup1Events(&kWatched);
        // Registering returns the table it replaces. Should a load not have put the game's table
        // back, that is kWatched itself, which must not be kept as the one to restore at the end.
        if (registered != &kWatched)
            gameEvents = registered;
        game.run.HandAllToComputer();
        SetRandomSeed(c.seed);
        for (int m = 0; m < c.months; ++m) {
            char when[32];
            // The events run after the month change, in the new month.
            int year = game.run.GetYear(), month = game.run.GetMonth() + 1;
            // Month 12 gives 13 here, which becomes month 1 of the next year.
            if (month > 12) {
                month = 1;
                ++year;
            }
            std::snprintf(when, sizeof when, "scenario %d, %d/%d", c.scenario, year, month);
            g_when = when;
            ASSERT_TRUE(game.run.RunMonth());
        }
    }
    RegisterGroup1Events(gameEvents);
    const char* events[] = {"arrival",       "post 0 offer", "regional post", "heirloom",
                            "christian house", "guns",       "market right"};
    for (const char* e : events) {
        const auto it = g_fired.find(e);
        EXPECT_NE(it, g_fired.end()) << e << " never fired";
        std::printf("%-16s %s\n", e, it == g_fired.end() ? "-" : it->second.c_str());
    }
    // The first ten characters of "scenario 0, ..." are "scenario 0". Had the arrival not fired,
    // the lookup would add an empty string and the comparison would fail without an exception.
    EXPECT_EQ(g_fired["arrival"].substr(0, 10), "scenario 0");
}

TEST(SampleEvents, TheEventsPicturesAreScenesOfTheStillsSizeEachItsOwn)
{
    const int ids[] = {2129, 2135, 2136, 2166, 2167, 2176, 2180, 2181, 2186};
    std::vector<vkkit::PictureEntry> drawn;
    for (int id : ids) {
        ASSERT_TRUE(vkkit::IsSampleEventPicture(id)) << id;
        drawn.push_back(vkkit::SampleEventPicture(id));
        const vkkit::PictureSize size = vkkit::SampleGraphicSize(id);
        EXPECT_EQ(drawn.back().width, size.width) << id;
        EXPECT_EQ(drawn.back().height, size.height) << id;
        // A plain picture: no transparent index anywhere.
        for (uint8_t p : drawn.back().pixels)
            ASSERT_NE(p, 0) << id;
    }
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_NE(drawn[i].pixels, drawn[j].pixels) << ids[i] << " and " << ids[j];
    EXPECT_FALSE(vkkit::IsSampleEventPicture(2130));
}
