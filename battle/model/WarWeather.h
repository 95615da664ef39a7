#pragma once
// The battle's weather (0 fair, 1 cloudy, 2 rain, 3 snow) and wind (0..3 by
// direction, 4 calm), drawn with the game's generator once a day from chance
// rows chosen by the climate, the month, the province and yesterday's weather.

#include "platform/core/Object.h"
#include "world/Handles.h"

enum { kWeatherFair = 0, kWeatherCloudy = 1, kWeatherRain = 2, kWeatherSnow = 3 };
enum { kWindCalm = 4 };

inline bool IsWetWeather(int weather) { return weather == kWeatherRain || weather == kWeatherSnow; }

class CWarWeather : public CObject {
    DECLARE_DYNCREATE(CWarWeather)
public:
    // Climate kinds: 0 seasonal, 1 snowfield, 2 rainy.
    CWarWeather() = default;

    // The first day: the wind, then the weather.
    void Init(int climate, CCountryHandle province);
    void NextDay();
    void UpdateWind();
    void UpdateWeather();
    int GetWeather() const { return m_weather; }
    int GetWind() const { return m_wind; }
    int GetClimate() const { return m_climate; }

    // A draw below 100 against the row's running sum of chances.
    static int PickWeather(int row);
    static int PickWind();
    int IsSnowProvince() const;

private:
    int32_t m_climate = 0;
    int32_t m_weather = 0;
    int32_t m_wind = 0;
    CCountryHandle m_province;
};
