// The moving state in the battle view: the walk starts when the state is
// entered with input ignored, and nothing follows the move until the unit's
// drawn object has arrived.
#include "battle/model/WarActionStates.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarHeadless.h"
#include "battle/model/WarState.h"
#include "tests/battle/flow/WarFlowSupport.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/support/RecordingSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// A drawn unit that walks until told it has arrived.
class WalkingDrawnButai : public CWarViewButai {
public:
    void AddToAnimation(const CWarPointList& cells) override { walking = !cells.IsEmpty(); }
    bool IsAnimating() const override { return walking; }
    bool walking = false;
};

class EmptyEntryView : public FlowView {
public:
    void PushEmptyHandler() override { ++emptyEntries; }
    int emptyEntries = 0;
};
} // namespace

TEST(WarMovingState, TheMoveWaitsForTheWalkWithInputIgnored)
{
    RecordingSink sink;
    ScopedSink scoped(sink);
    CorpsBattle t;
    ASSERT_TRUE(t.SetUpBattle(t.Corps(0, 2, 10, 5), t.Corps(1, 2, 11, 6), false));
    t.SortieAll();
    EmptyEntryView view;
    RecordingWarStateMachine sm;
    CWarHeadlessRunner runner(*t.manager, &sm);
    runner.Start(0, &view);
    runner.Deploy();
    delete t.manager->TakeQueuedState();
    CWarButai* unit = t.Army(0)->GetFieldList().GetHead();
    WalkingDrawnButai drawn;
    unit->SetViewButai(&drawn);
    t.manager->SetActiveGundan(t.Army(0));
    t.manager->BuildActingList(0, 0);
    // A free neighbouring cell to walk to.
    CPoint goal(-1, -1);
    for (int d = 0; d < 4 && goal == CPoint(-1, -1); ++d) {
        const CPoint o = GetDirectionOffset(d);
        const CPoint c(unit->GetCell().x + o.x, unit->GetCell().y + o.y);
        if (t.map->IsValidCell(c) && !t.manager->IsAnyButaiAt(c))
            goal = c;
    }
    ASSERT_NE(CPoint(-1, -1), goal);
    t.manager->SetSelectedButai(unit);
    CWarButaiMovingState state;
    state.SetTarget(goal);

    EXPECT_EQ(1, state.Enter(sm));
    EXPECT_EQ(1, view.emptyEntries) << "no input while the unit walks";
    EXPECT_EQ(goal, unit->GetCell()) << "the walk has started";
    ASSERT_TRUE(drawn.walking);
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(1, state.Update(sm));
        EXPECT_FALSE(t.manager->HasQueuedState()) << "pass " << pass << ": the next one waits for the walk";
    }
    drawn.walking = false;
    EXPECT_EQ(1, state.Update(sm));
    EXPECT_TRUE(t.manager->HasQueuedState()) << "the unit has arrived";
    EXPECT_EQ(goal, unit->GetCell());
    unit->SetViewButai(nullptr);
}
