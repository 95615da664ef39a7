// The morning fire step of the battle map: fire spreads to the 3 x 3 block
// around each burning cell with chances by the wind and the block cell's
// terrain, a burning cell goes out unless its own draw catches again, and a
// wet day puts out everything.
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "runtime/Random.h"

#include <vector>

namespace {
// Spread strength (0 strongest .. 2 weakest) of each block position, rows
// north to south, west to east, per wind row.
const signed char kSpread[6][3][3] = {
    {{0, 1, 0}, {0, 2, 0}, {1, 2, 1}}, {{1, 0, 0}, {2, 2, 1}, {1, 0, 0}}, {{1, 2, 1}, {0, 2, 0}, {0, 1, 0}},
    {{0, 0, 1}, {1, 2, 2}, {0, 0, 1}}, {{1, 2, 1}, {2, 2, 2}, {1, 2, 1}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
};

// Fire class of each terrain kind (as the map reports it, fences and earth walls included).
const signed char kFireClass[20] = {3, 0, 3, 4, 0, 3, 0, 2, 3, 4, 3, 2, 3, 1, 0, 2, 1, 3, 3, 2};
const signed char kCatchChance[5][3] = {{0, 0, 0}, {10, 5, 0}, {15, 10, 5}, {30, 15, 10}, {45, 25, 15}};

int WindRow(int wind)
{
    if (wind >= 0 && wind <= 3)
        return wind;
    if (wind == kWindCalm)
        return PercentChance(30) ? 4 : 5;
    return 5;
}
} // namespace

void CWarMap::UpdateFire()
{
    const int weather = CWarManager::Exists() ? CWarManager::Get()->GetWeather() : kWeatherFair;
    if (IsWetWeather(weather)) {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                SetBurning(CPoint(x, y), 0);
        return;
    }
    const int row = WindRow(CWarManager::Exists() ? CWarManager::Get()->GetWind() : kWindCalm);
    std::vector<uint8_t> next(static_cast<size_t>(m_width * m_height), 0);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (!m_land[y * m_width + x].IsBurning())
                continue;
            for (int by = 0; by < 3; ++by) {
                for (int bx = 0; bx < 3; ++bx) {
                    const int cx = x + bx - 1, cy = y + by - 1;
                    if (!IsInside(cx, cy))
                        continue;
                    const int terrain = GetTerrain(cx, cy);
                    const int fireClass = terrain >= 0 && terrain < 20 ? kFireClass[terrain] : 0;
                    if (PercentChance(kCatchChance[fireClass][kSpread[row][by][bx]]))
                        next[static_cast<size_t>(cy * m_width + cx)] = 1;
                }
            }
        }
    }
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            SetBurning(CPoint(x, y), next[static_cast<size_t>(y * m_width + x)]);
}
