// The views' animation events: an animation showing a strategic unit turns
// the unit; one showing anything else turns nothing.
#include "shell/win/Vesk5View.h"

#include "records/Unit.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewAnimation, AFacingEventTurnsTheUnitTheAnimationShows)
{
    WorldBuilder b;
    b.BuildStandard();
    CUnitHandle unit = ToUnitHandle(b.AddCorps(b.odaMain, {b.odaHead}, 51, 61));
    ASSERT_TRUE(IsValidUnit(unit));
    unit->SetDirection(0);
    CViewAnimationNotify notify;
    CAnimationVO shown;
    shown.SetTag(unit->GetKindTag(), static_cast<int>(reinterpret_cast<intptr_t>(unit.Get())));
    notify.OnAnimationEvent(&shown, 2, 3, 0);
    EXPECT_EQ(3, unit->GetDirection());

    CAnimationVO cell;
    cell.SetTag(9, static_cast<int>(reinterpret_cast<intptr_t>(unit.Get())));
    notify.OnAnimationEvent(&cell, 2, 5, 0);
    EXPECT_EQ(3, unit->GetDirection()) << "a cell's animation is no unit's";
    notify.OnAnimationEvent(nullptr, 2, 5, 0);
}

}  // namespace
