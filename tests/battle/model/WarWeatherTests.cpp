// Weather by climate, season and province, and the morning fire step.
#include "battle/model/WarWeather.h"
#include "records/GameState.h"
#include "runtime/Random.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

namespace {
// The fire grid after a number of mornings from one burning cell.
std::vector<int> FireAfter(uint32_t seed, int days)
{
    WarBattle battle;
    CWarMap* map = LoadWarMap(PlainRecord(3), 2);
    // The seed is set after the battle and map exist, so nothing drawn while building them can
    // shift the numbers the mornings see.
    CRandomSeedScope scope(seed);
    for (int y = 8; y <= 16; ++y)
        for (int x = 8; x <= 16; ++x)
            map->SetBurning(CPoint(x, y), 1);
    std::vector<int> grid;
    for (int day = 0; day < days; ++day)
        map->UpdateFire();
    // Flattens the 25 x 25 map row by row into 625 values, cell (x, y) at y * 25 + x, so two runs
    // compare with one vector test.
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x)
            grid.push_back(map->IsBurning(x, y));
    return grid;
}
} // namespace

TEST(WarWeather, TheFirstDayFollowsClimateMonthAndProvince)
{
    WorldBuilder b;
    CGameStateHandle state(0);
    // Here row is the argument that PickWeather should get for the other three fields. Climates 1
    // and 2 expect rows 0 and 1, while climate 0 is split further: month 1 in province 20 expects
    // row 2, month 12 in province 24 expects row 3.
    struct Case {
        int climate;
        int month;
        int province;
        int row;
    } cases[] = {
        {1, 7, 24, 0}, {2, 1, 20, 1}, {0, 1, 20, 2}, {0, 12, 24, 3}, {0, 4, 20, 4}, {0, 7, 20, 5}, {0, 10, 20, 6},
    };
    for (const Case& c : cases) {
        // Init is given no month, so the case's month has to be in the game state before it is
        // called.
        state->SetDate(state->GetYear(), c.month);
        CCountryHandle province = b.AddProvince(c.province, "國");
        for (uint32_t seed = 1; seed < 40; ++seed) {
            uint32_t expected;
            {
                // Replays by hand the draws expected of Init: the wind first, then the weather.
                // Swapping the two calls would hand each the other's place in the random sequence.
                // The inner block closes this scope before the same seed is opened again for the
                // real object.
                CRandomSeedScope scope(seed);
                CWarWeather::PickWind();
                expected = static_cast<uint32_t>(CWarWeather::PickWeather(c.row));
            }
            CRandomSeedScope scope(seed);
            CWarWeather w;
            w.Init(c.climate, province);
            ASSERT_EQ(expected, static_cast<uint32_t>(w.GetWeather()))
                << "climate " << c.climate << " month " << c.month << " province " << c.province;
        }
    }
    // A snowfield's first day is always snow.
    CWarWeather w;
    for (uint32_t seed = 1; seed < 20; ++seed) {
        CRandomSeedScope scope(seed);
        w.Init(1, CCountryHandle());
        EXPECT_EQ(kWeatherSnow, w.GetWeather());
    }
}

TEST(WarWeather, RainPutsOutEveryFireBeforeTheGatesBurn)
{
    WarBattle battle;
    CWarMap* map = LoadWarMap(PlainRecord(3), 2);
    for (int i = 0; i < 10; ++i)
        map->SetBurning(CPoint(i, i), 1);
    // Find a seed whose first day is rainy.
    for (uint32_t seed = 1;; ++seed) {
        // The scope closes with each pass, also on break; what StartDay needs afterwards is the
        // weather held by the manager.
        CRandomSeedScope scope(seed);
        battle.manager->GetWeatherObject().Init(2, CCountryHandle());
        if (battle.manager->GetWeather() == kWeatherRain)
            break;
    }
    map->StartDay();
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x)
            ASSERT_FALSE(map->IsBurning(x, y));
    // Ten cells were alight and none is now, so the map must report the change.
    EXPECT_TRUE(map->IsFireChanged());
}

TEST(WarWeather, OneSeedGivesOneFireGridAndWaterNeverBurns)
{
    const std::vector<int> first = FireAfter(77, 2);
    // Each call builds its own battle and map, so equal grids also show that nothing carries over
    // between runs.
    EXPECT_EQ(first, FireAfter(77, 2));
    EXPECT_NE(first, FireAfter(78, 2)) << "the grid follows the seed";
    WarBattle battle;
    kit::WarMapRecord r = PlainRecord(9);
    for (int y = 0; y < 25; ++y)
        r.At(13, y).terrain = 6; // a river beside the burning forest
    CWarMap* map = LoadWarMap(r, 2);
    // Opened once, outside the loop, so the fifty rounds draw on through one sequence instead of
    // repeating the same morning.
    CRandomSeedScope scope(5);
    for (int round = 0; round < 50; ++round) {
        // Lit again every round, since an earlier morning may have put it out; each update then
        // starts with a fire right beside the river.
        map->SetBurning(CPoint(12, 12), 1);
        map->UpdateFire();
        for (int y = 0; y < 25; ++y)
            ASSERT_FALSE(map->IsBurning(13, y));
    }
}

TEST(WarWeather, ACornerFireDrawsOnlyForTheCellsInsideTheMap)
{
    WarBattle battle;
    CWarMap* map = LoadWarMap(PlainRecord(0), 0);
    map->SetBurning(CPoint(0, 0), 1);
    battle.manager->GetWeatherObject().Init(0, CCountryHandle());
    const int weather = battle.manager->GetWeather();
    // The draw count below is for dry weather, so a wet first day skips the test rather than
    // failing it.
    if (IsWetWeather(weather))
        GTEST_SKIP() << "the first draw happened to be wet";
    // Read after Init, so the draws for wind and weather are not counted.
    const uint32_t before = GetRandomSeed();
    map->UpdateFire();
    // Four cells of the block lie inside the map; wind 0..3 takes no draw for
    // its row, calm takes one: so four or five draws.
    uint32_t seed = before;
    int draws = 0;
    // Counts draws by stepping a copy of the generator from the old seed until it meets the
    // current one. The unsigned arithmetic wraps at 32 bits as the sequence needs. If the two
    // never meet, the cap ends the loop at 10, which fails the check.
    while (seed != GetRandomSeed() && draws < 10) {
        seed = seed * 1103515245u + 12345u;
        ++draws;
    }
    EXPECT_EQ(battle.manager->GetWind() == kWindCalm ? 5 : 4, draws);
}
