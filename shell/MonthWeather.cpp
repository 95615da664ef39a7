// The weather of the year: heavy snow in winter and its thaw in March, the
// summer typhoons and the floods they leave behind.
#include "shell/MonthChange.h"

#include "map/MapCell.h"
#include "map/MapCellList.h"
#include "map/MapPoints.h"
#include "messages/MessageManager.h"
#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/TickCount.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

// Sound numbers passed to PlayMonthSound: the storm's is ended by EndStormSound, while the flood's
// is played with the other flag and is not stopped here.
const int kStormSound = 17;
const int kFloodSound = 18;
// The storm's picture takes a fifth of a second a point; a storm that has not
// ended long after that is given up.
const uint32_t kTyphoonMsPerPoint = 400;
const uint32_t kTyphoonGraceMs = 5000;

// June to September inclusive. DoTyphoon and DoFloods both test it, so the storm and its floods
// keep to the same season.
bool IsSummer(int month) { return month >= 6 && month <= 9; }

bool InsideMap(int x, int y) { return x >= 0 && x < CMapPoint::Columns && y >= 0 && y < CMapPoint::Rows; }

void CentreForced(const CMapPoint& at) { GetUiSink().CenterMapOnForced(at.x, at.y); }

// A road that goes reshapes the pieces of its four neighbours as well.
void RefreshRoadAround(const CMapPoint& at)
{
    GetUiSink().RefreshMapCell(at.x, at.y);
    for (int d = 0; d < 4; ++d) {
        CMapPoint next = at;
        next.StepInDirection(d);
        // At the edge of the map a neighbour can fall outside, and such a point must not reach the
        // sink.
        if (next.IsValid())
            GetUiSink().RefreshMapCell(next.x, next.y);
    }
}

}  // namespace

// --- heavy snow and thaw ------------------------------------------------------------

void CMonthChangeProcess::DoHeavySnow()
{
    bool fell = false;
    bool playerHit = false;
    CDaimyouList houses;
    CShiroHandle playerCastle;
    CCountryHandle lastSnowed;
    for (int i = 0; i < SnowTableEntries; ++i) {
        CCountryHandle province(GetSnowTableProvince(i));
        // A province still under snow makes no roll and does not count as a new fall, so it brings
        // no message either.
        if (province->HasHeavySnow())
            continue;
        if (!PercentChance(GetHeavySnowChance(GetSnowTableLevel(i), m_month)))
            continue;
        fell = true;
        if (IsValidCountry(province))
            province->SetHeavySnow();
        lastSnowed = province;
        const CShiroHandle main = province->GetMainCastle();
        if (IsValidShiro(main) && main->IsPlayerCastle()) {
            playerCastle = main;
            playerHit = true;
            // A house with several castles hit is listed once, so its people speak once.
            if (!houses.Find(main->GetOwner()))
                houses.AddTail(main->GetOwner());
        }
    }
    if (!fell)
        return;
    // With players in the game and none of them hit, the map stays where it is. The fallback to
    // the last snowed province therefore serves the game without players.
    if (CGameStateHandle(0)->NoPlayerLeft() || playerHit) {
        const CShiroHandle at = IsValidShiro(playerCastle) ? playerCastle : lastSnowed->GetMainCastle();
        if (IsValidShiro(at))
            CentreForced(at->GetPosition());
    }
    ShowPictureMessage(2163, GetMessageText(4105, 0), 51);
    for (POSITION pos = houses.GetHeadPosition(); pos;) {
        const CDaimyouHandle house = houses.GetNext(pos);
        const CShiroHandle seat = house->GetHeadquarters();
        if (!IsValidShiro(seat))
            continue;
        const CBushouHandle head = house->GetGeneral();
        const CBushouHandle adviser = FindAblestBushou(seat);
        // With an adviser at the seat two messages follow, and the pair change places in the text
        // arguments. Without one the head has a single message of his own.
        if (IsValidBushou(adviser)) {
            ShowMonthMessage(1079, GetMessageText(1079, 2, adviser, head), adviser);
            ShowMonthMessage(1081, GetMessageText(1081, 2, head, adviser), head);
        } else {
            ShowMonthMessage(1083, GetMessageText(1083, 1, head), head);
        }
    }
}

void CMonthChangeProcess::DoSnowThaw()
{
    // The month is not tested here, so the caller must choose when the thaw comes. Redraw and
    // message wait until after the loop, so they come once however many provinces are cleared, and
    // not at all when none had snow.
    CCountryList provinces;
    provinces.CollectAll();
    bool thawed = false;
    for (POSITION pos = provinces.GetHeadPosition(); pos;) {
        CCountryHandle province = provinces.GetNext(pos);
        if (IsValidCountry(province) && province->HasHeavySnow()) {
            province->ClearHeavySnow();
            thawed = true;
        }
    }
    if (!thawed)
        return;
    GetUiSink().RequestRedraw(0);
    ShowMonthMessage(4106, GetMessageText(4106, 0));
}

// --- typhoon -------------------------------------------------------------------

int CMonthChangeProcess::DoTyphoon()
{
    // Set before the early returns, so that a month without a storm counts as having no animation
    // to wait for. The small map's state is also noted now, because AnimateTyphoon hides it.
    m_animationFinished = 1;
    m_smallMapShown = GetUiSink().IsSmallMapShown() ? 1 : 0;
    if (!IsSummer(m_month) || m_monthsPlayed < 4)
        return 0;
    // The roll is for no storm: one summer month in ten goes on to have one.
    if (PercentChance(90))
        return 0;
    const CMapPoint start = PickTyphoonStart();
    // Strength is 2, 3 or 4. At 2 the path ends after its first strike, giving one track point at
    // most, so the storms that pass the test below have strength 3 or 4 and are drawn with size 2
    // or 3.
    const int strength = RandomBelow(3) + 2;
    const int result = TraceTyphoonPath(start.x, start.y, strength);
    // A shorter track is not announced or shown, but its damage and its listed flood points stand.
    if (m_track.GetCount() > 2) {
        ShowMonthMessage(4107, GetMessageText(4107, 0));
        // The storm is heard while it crosses the map; its wait ends the sound.
        m_stormMusic = GetUiSink().StopMonthMusic();
        GetUiSink().PlayMonthSound(kStormSound, true);
        m_stormSound = 1;
        AnimateTyphoon(strength - 1);
    }
    return result;
}

// One roll of 0 to 269 picks a point along two edges. Below 170 it is a row in column 10, from 170
// on a column in the bottom row, and the limits then pull it to x of at least 10 and y of at most
// 159. A roll of 165 gives (10, 159), 175 gives (10, 159) as well, and 250 gives (80, 159).
CMapPoint CMonthChangeProcess::PickTyphoonStart()
{
    const int d = RandomBelow(270);
    int x = d >= 170 ? d - 170 : 10;
    int y = d >= 170 ? 170 : d;
    if (x < 10)
        x = 10;
    if (y > 159)
        y = 159;
    return CMapPoint(x, y);
}

// Walks the storm one column to the right at a time, so it must end at the map's edge if it does
// not weaken first. Returns 1 if an embankment was damaged on the way. The flood list outlasts the
// call because DoFloods reads it.
int CMonthChangeProcess::TraceTyphoonPath(int x, int y, int strength)
{
    m_floods.RemoveAll();
    m_floodListed.assign(CMapPoint::CellCount, 0);
    m_track.RemoveAll();
    bool north = true;
    int countdown = 30;
    bool landed = false;
    int result = 0;
    do {
        // The strike comes before the step, so the starting point is hit whatever the strength.
        result |= StrikeTyphoonCells(x, y, strength);
        ++x;
        y += north ? -1 : 1;
        const CMapCellHandle cell(CMapPoint(x, y));
        // The track begins at the first land cell. After that water is recorded too, so the drawn
        // path has no gaps where the storm crosses a bay.
        if ((IsValidMapCell(cell) && !cell->IsWater()) || landed) {
            landed = true;
            if (InsideMap(x, y))
                m_track.AddTail(CMapPoint(x, y));
        }
        // Going north, the storm turns south with a chance of 15 in 100; going south, it turns
        // back with 85. The path thus climbs to the upper right with short dips.
        if (north) {
            if (PercentChance(15))
                north = false;
        } else if (PercentChance(85)) {
            north = true;
        }
        // The countdown runs from landfall, so the first roll to weaken comes on the 31st step
        // over land, when 30 has dropped to -1. After a loss of strength the next roll comes on
        // the 11th step. The order of the tests matters: no step at sea is counted.
        if (landed && --countdown < 0 && PercentChance(10)) {
            --strength;
            countdown = 10;
        }
    } while (strength > 2 && InsideMap(x, y));
    // Emptying the table sends any later strike outside a path to the slower search of the list.
    m_floodListed.clear();
    return result;
}

// Damages what lies around one point of the path and lists the cells that may flood. Returns 1 if
// an embankment was degraded, otherwise 0.
int CMonthChangeProcess::StrikeTyphoonCells(int x, int y, int strength)
{
    int result = 0;
    CMapCellList cells;
    CMapPointList points;
    cells.CollectAround(nullptr, 0, CMapPoint(x, y), strength, &points);
    POSITION p = points.GetHeadPosition();
    // Cells and points are parallel lists, so both must advance before any continue, or a cell
    // would be paired with another cell's point.
    for (POSITION c = cells.GetHeadPosition(); c && p;) {
        CMapCellHandle cell = cells.GetNext(c);
        const CMapPoint at = points.GetNext(p);
        if (!IsValidMapCell(cell))
            continue;
        if (cell->IsCastle()) {
            const CShiroHandle castle = cell->GetCastle();
            if (IsValidShiro(castle)) {
                const CCountryHandle province = castle->GetCountry();
                if (!castle->IsTyphoonDamaged()) {
                    castle->SetTyphoonDamaged();
                } else if (IsValidCountry(province)) {
                    // Struck again: poor harvest first, then famine.
                    if (!province->IsPoorHarvest() || province->IsFamine()) {
                        // Also reached when the province already has famine; the poor harvest is
                        // then set beside it.
                        province->SetPoorHarvest();
                    } else {
                        province->ClearPoorHarvest();
                        province->SetFamine();
                    }
                }
            }
        } else if (cell->IsEmbankment()) {
            if (PercentChance(5)) {
                cell->DegradeKensetsu();
                result = 1;
            }
        }
        // The embankment is tested after its own roll above, so what counts is the state in which
        // the strike left it.
        if (!IsFloodPoint(at.x, at.y) || cell->IsEmbankment())
            continue;
        // A struck cell is listed once; the list is the path's alone.
        if (at.IsValid() && m_floodListed.size() == static_cast<size_t>(CMapPoint::CellCount)) {
            uint8_t& listed = m_floodListed[static_cast<size_t>(at.GetIndex())];
            if (!listed) {
                listed = 1;
                m_floods.AddTail(at);
            }
        } else if (!m_floods.Contains(at)) {
            m_floods.AddTail(at);
        }
    }
    return result;
}

void CMonthChangeProcess::AnimateTyphoon(int size)
{
    m_animationFinished = 0;
    GetUiSink().ShowSmallMap(false);
    if (GetUiSink().StartTyphoonAnimation(m_track, size)) {
        m_stormShown = 1;
        GetUiSink().SetMapScrollEnabled(false);
        // The limit grows with the track: 50 points give 50 * 400 + 5000, or 25000 ms from now.
        m_typhoonDeadline =
            GetTickCountMs() + static_cast<uint32_t>(m_track.GetCount()) * kTyphoonMsPerPoint + kTyphoonGraceMs;
    } else {
        // Nothing was started, so there is nothing to wait for, and the scroll lock and deadline
        // are left alone.
        m_animationFinished = 1;
    }
}

// Does nothing unless DoTyphoon started the sound. The flag is cleared first, so a repeated call
// cannot resume the music a second time.
void CMonthChangeProcess::EndStormSound()
{
    if (!m_stormSound)
        return;
    m_stormSound = 0;
    GetUiSink().StopMonthSound();
    GetUiSink().ResumeMonthMusic(m_stormMusic);
}

// --- floods ----------------------------------------------------------------------

void CMonthChangeProcess::DoFloods()
{
    // Works through the points that the storm's path listed. Each may flood, and one that does
    // harms the cells in a diamond around it.
    if (!IsSummer(m_month))
        return;
    // Each flooded castle is told of once, however many points reach it.
    CShiroList flooded;
    CShiroList told;
    for (POSITION pos = m_floods.GetHeadPosition(); pos;) {
        const CMapPoint p = m_floods.GetNext(pos);
        // Any other flood level keeps the chance at 0, which passes the point over.
        int chance = 0;
        switch (GetFloodLevel(p.x, p.y)) {
        case 2: chance = 90; break;
        case 1: chance = 60; break;
        case 0: chance = 30; break;
        default: break;
        }
        if (!PercentChance(chance))
            continue;
        CMapCellHandle centre(p);
        // A road across the river goes without a further roll. It has to be handled here, since
        // the loop below skips river cells.
        if (IsValidMapCell(centre) && centre->HasRoad() && centre->IsRiver()) {
            centre->RemoveRoad(p);
            RefreshRoadAround(p);
        }

        CMapCellList cells;
        CMapPointList points;
        cells.CollectDiamond(nullptr, 0, p.x, p.y, 3, &points);
        POSITION at = points.GetHeadPosition();
        for (POSITION c = cells.GetHeadPosition(); c && at;) {
            CMapCellHandle q = cells.GetNext(c);
            const CMapPoint qp = points.GetNext(at);
            if (!IsValidMapCell(q) || q->IsWater() || q->GetTerrainFeature() == 144 || q->GetTerrainFeature() == 1 ||
                q->IsRiver() || q->HasBlockFlag())
                continue;
            q->SetFlag200();
            const int object = q->GetKensetsu();
            // Which branch a cell takes depends on its object number. The first group is degraded
            // in half the cases; a road is reached only if neither object branch matched.
            if ((object >= 0 && object <= 6) || (object >= 11 && object <= 13) || object == 18) {
                if (RandomBelow(2) != 0)
                    q->DegradeKensetsu();
            } else if ((object == 15 || object == 16) && q->IsCastle()) {
                // The castle counts as flooded even if its defence holds. The roll is made per
                // cell and per point, so one castle can lose defence more than once, by 30 to 59
                // each time.
                const CShiroHandle castle = q->GetCastle();
                if (IsValidShiro(castle) && !flooded.Find(castle))
                    flooded.AddTail(castle);
                if (PercentChance(15)) {
                    const int fall = RandomBelow(30) + 30;
                    if (IsValidShiro(castle))
                        castle->SubtractDefense(fall);
                }
            } else if (q->HasRoad() && PercentChance(15)) {
                q->RemoveRoad(qp);
                RefreshRoadAround(qp);
                // RefreshRoadAround has already redrawn this cell.
                continue;
            }
            // The flood picture, and whatever the water took.
            GetUiSink().RefreshMapCell(qp.x, qp.y);
        }

        // The list carries over from point to point, so this runs after each one and passes over
        // the castles already told of. Unowned castles and those of other houses bring no message.
        for (POSITION f = flooded.GetHeadPosition(); f;) {
            const CShiroHandle castle = flooded.GetNext(f);
            if (told.Find(castle) || castle->IsUnowned() || !castle->IsPlayerCastle())
                continue;
            told.AddTail(castle);
            CentreForced(castle->GetPosition());
            GetUiSink().PlayMonthSound(kFloodSound, false);
            ShowMonthMessage(4109, GetMessageText(4109, 1, castle));
        }
    }
}
