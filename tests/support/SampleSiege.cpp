/*
 * Searches a world for the siege where the attackers' headquarters most outnumbers its target. The
 * outer loop settles on a seat and its strength, the inner one tries the castles against it, and
 * the best pair so far is kept as ids with both garrison counts. If nothing passes the filters,
 * the result keeps its default ids of -1.
 */
#include "tests/support/SampleSiege.h"

#include "map/MiddleMapLayout.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/HandleLists.h"
#include "world/Validity.h"
#include "world/World.h"

#include <algorithm>
#include <cstdlib>

int GarrisonOf(CShiroHandle castle)
{
    int soldiers = castle->GetSoldiers();
    CBushouList generals;
    castle->GetGenerals(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;)
        soldiers += generals.GetNext(pos)->GetSoldiers();
    return soldiers;
}

SampleSiege ChooseSampleSiege(CWorld& world, bool (*accept)(const CMapPoint& seat, const CMapPoint& target),
                              int generals)
{
    SampleSiege out;
    double best = 0;
    // Only ids divisible by 5 can be seats, and the id divided by 5 is the index of the seat's
    // anchor on the middle map.
    for (int seatId = 0; seatId < CWorld::ShiroCount; seatId += 5) {
        CShiroHandle seat;
        world.GetShiro(seatId, seat);
        if (!IsValidShiro(seat) || !IsValidDaimyou(seat->GetOwner()) || seat->GetGeneralCount() < generals)
            continue;
        CDaimyouHandle clan = seat->GetOwner();
        if (!clan->GetHeadquarters().IsEqual(seat))
            continue;
        POINT anchor;
        if (!midmap::GetAnchor(seatId / 5, anchor))
            continue;
        const int strength = GarrisonOf(seat);
        for (int id = 0; id < CWorld::ShiroCount; ++id) {
            CShiroHandle castle;
            world.GetShiro(id, castle);
            if (!IsValidShiro(castle) || !IsValidDaimyou(castle->GetOwner()) || castle->GetOwner().IsEqual(clan) ||
                clan->IsAllied(castle->GetOwner()))
                continue;
            const int defenders = GarrisonOf(castle);
            const CMapPoint a = seat->GetPosition(), b = castle->GetPosition();
            // The larger of the two axis differences counts, so castles 8 across and 3 down from
            // each other are 8 apart and still in range.
            const int distance = std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
            // Refusing an empty garrison here also keeps the division below from dividing by zero.
            if (defenders <= 0 || distance > 8 || castle->GetGeneralCount() < 1 || (accept && !accept(a, b)))
                continue;
            const double odds = double(strength) / defenders;
            // A tie keeps the pair found first, so the lowest ids win.
            if (odds > best) {
                best = odds;
                out = SampleSiege{seatId, id, strength, defenders};
            }
        }
    }
    return out;
}
