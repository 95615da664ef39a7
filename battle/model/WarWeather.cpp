/*
 * Draws a battle's wind and weather as percent chances from fixed tables. Init picks a row from
 * the climate, or from the month and province, and sets the first day. NextDay then redraws both,
 * and the weather it holds selects the next row, so each day depends on the one before.
 */
#include "battle/model/WarWeather.h"

#include "records/Country.h"
#include "records/GameState.h"
#include "runtime/Random.h"
#include "world/Validity.h"

IMPLEMENT_DYNCREATE(CWarWeather, CObject)

namespace {
// Columns follow the weather codes 0 to 3 and each row sums to 100. Rows 0 to 6 serve Init; 7, 10
// and 13 each start a group of three for ByYesterday, so rows can't be reordered alone.
const int kWeatherRows[16][4] = {
    {0, 0, 0, 100},  {10, 30, 60, 0}, {10, 30, 0, 60}, {50, 30, 20, 0}, {40, 30, 30, 0}, {50, 10, 40, 0},
    {40, 40, 20, 0}, {60, 30, 0, 10}, {40, 30, 0, 30}, {15, 60, 0, 25}, {60, 30, 10, 0}, {40, 30, 30, 0},
    {15, 60, 25, 0}, {15, 30, 55, 0}, {10, 30, 60, 0}, {5, 30, 65, 0},
};
const int kWindChances[5] = {15, 15, 15, 15, 40};

template <int N>
int Pick(const int (&chances)[N])
{
    const int r = RandomBelow(100);
    int sum = 0;
    for (int i = 0; i < N; ++i) {
        sum += chances[i];
        // The strict comparison keeps a zero chance from being picked. With row 4 (40, 30, 30), a
        // draw of 39 gives 0, 40 gives 1 and 70 gives 2.
        if (sum > r)
            return i;
    }
    return N - 1;
}

int CurrentMonth()
{
    CGameStateHandle state(0);
    return IsValidGameState(state) ? state->GetMonth() : 0;
}

bool IsWinterMonth(int month) { return month == 1 || month == 2 || month == 11 || month == 12; }

// Yesterday's weather picks one of three rows: 0 the first, 1 the second, 2 and 3 the third.
int ByYesterday(int first, int yesterday)
{
    if (yesterday == kWeatherCloudy)
        return first + 1;
    if (yesterday == kWeatherRain || yesterday == kWeatherSnow)
        return first + 2;
    return first;
}
} // namespace

int CWarWeather::PickWeather(int row) { return Pick(kWeatherRows[row]); }

int CWarWeather::PickWind() { return Pick(kWindChances); }

int CWarWeather::IsSnowProvince() const
{
    if (!IsValidCountry(m_province))
        return 0;
    const int id = m_province->GetId();
    return (id >= 19 && id <= 23) || (id >= 32 && id <= 42) || (id >= 56 && id <= 63);
}

void CWarWeather::Init(int climate, CCountryHandle province)
{
    m_province = province;
    m_climate = climate;
    m_wind = PickWind();
    int row;
    if (climate == 1) {
        row = 0;
    } else if (climate == 2) {
        row = 1;
    } else {
        const int month = CurrentMonth();
        if (month >= 3 && month <= 5)
            row = 4;
        else if (month >= 6 && month <= 8)
            row = 5;
        else if (month == 9 || month == 10)
            row = 6;
        else
            row = IsSnowProvince() ? 2 : 3;
    }
    m_weather = PickWeather(row);
}

void CWarWeather::NextDay()
{
    UpdateWind();
    UpdateWeather();
}

void CWarWeather::UpdateWind()
{
    // On the other 60 percent of days the wind stays; a redraw may also land on the same value.
    if (PercentChance(40))
        m_wind = PickWind();
}

void CWarWeather::UpdateWeather()
{
    int row;
    if (m_climate == 2)
        row = ByYesterday(13, m_weather);
    else if (IsWinterMonth(CurrentMonth()) && IsSnowProvince())
        row = ByYesterday(7, m_weather);
    else
        row = ByYesterday(10, m_weather);
    // The row had to be chosen first, since this overwrites yesterday's weather.
    m_weather = PickWeather(row);
}
