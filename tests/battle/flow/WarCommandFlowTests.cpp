// The player's battle through the battle view's scene, played as a player
// would: clicks on the placement cells, on a unit, on its destination and on
// the map to end its action, cancels that take a move back, the end of the
// phase, and the battle carried on to its outcome.
#include "battle/flow/WarCommandHandlers.h"
#include "battle/flow/WarController.h"
#include "battle/flow/WarPlaceMouseHandler.h"
#include "battle/flow/WarViewMarkers.h"
#include "battle/flow/WarResultProcess.h"
#include "battle/model/WarActionStates.h"
#include "battle/model/WarCommandStates.h"
#include "battle/model/WarDefs.h"
#include "battle/model/WarState.h"
#include "battle/model/WarStateMachine.h"
#include "tests/battle/flow/WarFlowSupport.h"
#include "tests/battle/flow/WarViewSupport.h"
#include "tests/support/ProcessHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The memory surface, noting the menus and the prompt the scene shows.
class CommandSurface : public BattleMemorySurface {
public:
    CommandSurface() : BattleMemorySurface(800, 600) {}
    void ShowCommandMenu(int which, int show, POINT client, CWarButai* unit) override
    {
        (void)client;
        // The mask folds the menu number onto the two slots. The tests read slot 0 as a unit's
        // command menu and slot 1 as the choice of attack kinds. Closing either menu clears
        // menuUnit.
        menuShown[which & 1] = show;
        menuUnit = show ? unit : nullptr;
    }
    void ShowCommandPrompt(const char* first, const char* second) override
    {
        // An empty string means that no prompt is shown, because even an empty first part leaves
        // the slash: "A" with a null second part becomes "A/".
        prompt = first ? std::string(first) + "/" + (second ? second : "") : std::string();
    }
    int menuShown[2] = {0, 0};
    CWarButai* menuUnit = nullptr;
    std::string prompt;
};

// Gives the battle flow a real scene that draws on the memory surface, so clicks go through the
// same handler stack and cell lookup as in the view.
class CommandSceneSink : public FlowSink {
public:
    CWarBattleView* ShowBattleView() override
    {
        ++battleViews;
        scene.reset(new CWarViewScene(surface, surface.List(), surface));
        scene->Attach(CWarMap::Get(), nullptr);
        return scene.get();
    }
    bool ShowMainMap() override
    {
        // The scene is hidden but not deleted, so tests can still reach it once the battle has
        // left the screen.
        if (scene)
            scene->Hide();
        return FlowSink::ShowMainMap();
    }
    // Declared before the scene, which refers to it, and so destroyed after it.
    CommandSurface surface;
    std::unique_ptr<CWarViewScene> scene;
};

// A whole battle in a box: clan 0 is the player's, a process chain steps the controller, and
// helpers turn cells and units into client points and clicks. Nothing advances by itself; a test
// moves the battle on with Pass or RunUntil.
class PlayerBattle {
public:
    // The seed is fixed, so random choices repeat from run to run. Size code 2 also raises the
    // first CorpsBattle argument from 100 to 120.
    explicit PlayerBattle(int sizeCode = 0) : scoped(sink), seed(31), t(sizeCode == 2 ? 120 : 100, sizeCode, false)
    {
        // Attacks are drawn and waited for inside a step: time passes while they play.
        clock.RunOnReading(1);
        t.clans[0]->SetPlayer();
        a = t.Corps(0, 4, 10, 5, 600);
        b = t.Corps(1, 3, 11, 6, 300);
        // Only noted here, because gtest's ASSERT macros cannot be used in a constructor. Each
        // test asserts it before going on.
        ok = t.SetUpBattle(a, b, false);
        t.SortieAll();
        root.Push(new CWarController(&root));
    }
    // A battle left unfinished lets go of the view before its units go.
    ~PlayerBattle()
    {
        if (sink.scene)
            sink.scene->Hide();
    }
    PlayerBattle(const PlayerBattle&) = delete;
    PlayerBattle& operator=(const PlayerBattle&) = delete;
    // One idle pass: the process chain, then the view's animations.
    void Pass()
    {
        root.Run();
        // Until the scene has a layer manager there is nothing to animate. The clock is moved
        // before OnIdle, so the animations find that 100 has passed since the last pass.
        if (sink.scene && sink.scene->GetLayerManager()) {
            clock.Advance(100);
            sink.scene->OnIdle();
        }
    }
    // The condition is asked before each pass, so one that already holds costs no pass, and once
    // more after the last. The limit turns a battle that is stuck into a failed assertion instead
    // of an endless loop.
    template <class Done>
    bool RunUntil(Done done, int passes = 4000)
    {
        for (int i = 0; i < passes; ++i) {
            if (done())
                return true;
            Pass();
        }
        return done();
    }
    CWarViewScene& Scene() { return *sink.scene; }
    CWarMouseHandler* Top() { return Scene().GetHandlerStack().GetTop(); }
    // Takes the scroll position off: the background point (500, 300) with the view scrolled by
    // (100, 50) is the client point (400, 250).
    CPoint ClientOf(CPoint background)
    {
        const POINT s = Scene().GetScrollPosition();
        return CPoint(background.x - s.x, background.y - s.y);
    }
    // Right only for the scroll position of the moment. Work the point out again for each click,
    // not once for several, since the view can scroll in between.
    CPoint CellPoint(CPoint cell)
    {
        return ClientOf(Scene().GetLayerManager()->GetCellPixel(cell.x, cell.y, false) + CPoint(48, 24));
    }
    CPoint UnitPoint(const CWarButai* unit)
    {
        return ClientOf(Scene().GetLayerManager()->GetButaiAnchor(unit->GetCell()) + CPoint(32, 40));
    }
    // Press and release at one point, with no pass between or after. A test that expects the
    // battle to step because of the click has to call Pass itself.
    void Click(CPoint client)
    {
        Scene().GetHandlerStack().OnLButtonDown(0, client);
        Scene().GetHandlerStack().OnLButtonUp(0, client);
    }
    void RightClick(CPoint client)
    {
        Scene().GetHandlerStack().OnRButtonDown(0, client);
        Scene().GetHandlerStack().OnRButtonUp(0, client);
    }
    // A free cell the scene's pointer finds as itself.
    bool Clickable(CPoint cell)
    {
        // Goes from the cell to its point and back. A cell whose point is found as another one is
        // left out, since a click there would name the wrong cell.
        return !t.manager->IsAnyButaiAt(cell) && Scene().GetCellAtClient(CellPoint(cell)) == cell;
    }
    // The idle loop may sleep until a message comes.
    bool Waiting()
    {
        const CWarController* controller = dynamic_cast<CWarController*>(root.GetInnermost());
        return controller && controller->IsWaitingForInput();
    }
    bool InPlayersCommand()
    {
        // True only at rest: the controller is the innermost process, its current state is the
        // command state, no state is queued and no unit's command is in hand. The last two keep
        // tests from clicking while an order is still being carried out.
        CProcess* inner = root.GetInnermost();
        CWarController* controller = dynamic_cast<CWarController*>(inner);
        const CWarState* current =
            controller && controller->GetStateMachine() ? controller->GetStateMachine()->GetCurrent() : nullptr;
        return current && current->GetStateKind() == kWarStateCommand && !t.manager->HasQueuedState()
               && Scene().IsCommandMainActive();
    }

    // The deployment clicked through: every free cell of the zone in turn.
    bool Deploy()
    {
        // Answers whether the placement mode has ended. False means that it never came up, or that
        // the whole map was tried and units were still left to place.
        if (!RunUntil([&] { return sink.scene && dynamic_cast<CWarPlaceMouseHandler*>(Top()); }))
            return false;
        CWarMouseHandler* place = Top();
        const int facing = t.manager->GetPlacementFacing();
        const int side = t.map->GetSize().cx;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Once the last unit is placed another handler is on top, and the remaining cells
                // are skipped instead of being clicked in the next mode.
                if (Top() != place || t.map->GetDeployFacing(x, y) != facing || t.manager->IsAnyButaiAt(CPoint(x, y)))
                    continue;
                // The cell is brought into the window first. The click point is computed after
                // that, because centring changes the scroll position.
                Scene().CenterOnCell(CPoint(x, y));
                if (Clickable(CPoint(x, y)))
                    Click(CellPoint(CPoint(x, y)));
            }
        return Top() != place;
    }

    // Members are built in this order whatever the initialiser list says, and destroyed in
    // reverse. The sink therefore exists before its scope and the seed before the battle, while
    // the process chain goes before the units and the scene it works on.
    SamplePictureManager pictures;
    ManualClock clock;
    CommandSceneSink sink;
    ScopedSink scoped;
    CRandomSeedScope seed;
    CorpsBattle t;
    CGundanUnitHandle a, b;
    bool ok = false;
    std::vector<std::string> log;
    TestIssuer root{log};
};

} // namespace

TEST(WarPlayerCommands, ThePlayerDeploysMovesTakesAMoveBackEndsHisPhaseAndFightsOnToTheOutcome)
{
    PlayerBattle p;
    ASSERT_TRUE(p.pictures.IsReady());
    ASSERT_TRUE(p.ok);
    ASSERT_TRUE(p.RunUntil([&] { return p.sink.scene && dynamic_cast<CWarPlaceMouseHandler*>(p.Top()); }))
        << "the deployment waits for the player's clicks";
    CWarPlaceMouseHandler* place = static_cast<CWarPlaceMouseHandler*>(p.Top());
    EXPECT_TRUE(p.Waiting()) << "the deployment by hand waits for clicks";
    // Collects afresh on each call, so the same question can be asked before and after a step that
    // changes the marks.
    auto marked = [&](int flag) {
        CObList found;
        p.sink.surface.List().CollectByFlags(&found, flag, 1);
        return static_cast<int>(found.GetCount());
    };
    {
        // The free cells of the zone carry the deployment markers, and each names its cell.
        CWarMapViewManager& layers = *p.Scene().GetLayerManager();
        CObList found;
        p.sink.surface.List().CollectByFlags(&found, kWarVoPlaceCells, 1);
        EXPECT_GT(found.GetCount(), 4);
        for (POSITION pos = found.GetHeadPosition(); pos;) {
            const CPoint cell = layers.FindCellOfObject(static_cast<CVisualObject*>(found.GetNext(pos)));
            // Asserted rather than expected, since the cell is used as a map index next.
            ASSERT_NE(CPoint(-1, -1), cell);
            EXPECT_EQ(p.t.manager->GetPlacementFacing(), p.t.map->GetDeployFacing(cell.x, cell.y));
            EXPECT_FALSE(p.t.manager->IsAnyButaiAt(cell));
        }
    }

    // Clicks on the other side's zone are ignored; the player's zone takes five units.
    const int facing = p.t.manager->GetPlacementFacing();
    int ignored = 0;
    for (int y = 0; y < 7 && ignored < 3; ++y)
        for (int x = 0; x < 7 && ignored < 3; ++x) {
            const CPoint cell(x, y);
            if (p.t.map->GetDeployFacing(x, y) != facing && p.Clickable(cell)) {
                p.Click(p.CellPoint(cell));
                ++ignored;
            }
        }
    EXPECT_EQ(0, place->GetCount()) << "cells outside the zone place nobody";
    int clicks = 0;
    bool done = false;
    // Stops at the click that takes the placement handler off the top, so the count is exactly the
    // number of clicks the deployment needed.
    for (int y = 0; y < 7 && !done; ++y)
        for (int x = 0; x < 7 && !done; ++x)
            if (p.t.map->GetDeployFacing(x, y) == facing && p.Clickable(CPoint(x, y))) {
                p.Click(p.CellPoint(CPoint(x, y)));
                ++clicks;
                // The last placement hands the phase on and the placement mode goes.
                done = p.Top() != place;
            }
    ASSERT_TRUE(done);
    int placed = 0;
    for (POSITION pos = p.t.Army(0)->GetFieldList().GetHeadPosition(); pos;) {
        const CPoint cell = p.t.Army(0)->GetFieldList().GetNext(pos)->GetCell();
        // A unit that was not placed has a negative x and is not counted.
        if (cell.x >= 0) {
            ++placed;
            EXPECT_EQ(facing, p.t.map->GetDeployFacing(cell.x, cell.y));
        }
    }
    EXPECT_EQ(4, placed) << "all four units placed, each by one click";
    EXPECT_EQ(4, clicks);
    EXPECT_EQ(0, marked(kWarVoPlaceCells)) << "the deployment markers went with the deployment";

    // The player's phase: his first acting unit is clicked and sent to a free cell in reach.
    ASSERT_TRUE(p.RunUntil([&] { return p.InPlayersCommand(); })) << "the player's phase begins";
    EXPECT_TRUE(p.Waiting()) << "the resting mode waits for the player";
    CWarButai* unit = p.t.manager->GetActingList().GetHead();
    ASSERT_TRUE(unit->IsUserControlled());
    const CPoint start = unit->GetCell();
    p.Click(p.UnitPoint(unit));
    // The click only reaches the handlers; this pass lets the state machine act on it and put the
    // next mode on top.
    p.Pass();
    // Kept for the comparison after the move is called off, where this same handler object has to
    // be on top again, not a new one like it.
    CWarMovePointMouseHandler* move = dynamic_cast<CWarMovePointMouseHandler*>(p.Top());
    ASSERT_NE(nullptr, move) << "a click on the unit asks for its destination";
    EXPECT_FALSE(p.Waiting()) << "a unit's command in hand keeps the battle stepping";
    EXPECT_EQ(unit, p.t.manager->GetSelectedButai());
    EXPECT_EQ(1, p.sink.surface.menuShown[0]) << "with its command menu open";
    EXPECT_GT(marked(kWarVoMoveArea), 0) << "the cells it can reach are marked";
    EXPECT_EQ(1, marked(kWarVoCommandMark)) << "and the unit itself";
    EXPECT_EQ(unit, p.sink.surface.menuUnit);
    // The unit's own cell is left out, so that reaching the target proves a walk. The reach is
    // read while the unit's command is in hand.
    CPoint target(-1, -1);
    for (int y = 0; y < 7 && target.x < 0; ++y)
        for (int x = 0; x < 7 && target.x < 0; ++x)
            if (CPoint(x, y) != start && p.t.map->IsInReach(x, y) && p.Clickable(CPoint(x, y)))
                target = CPoint(x, y);
    ASSERT_GE(target.x, 0) << "some cell is in reach";

    // The same move is made twice: the first time it is taken back, the second time it stands.
    // This shows that a cancelled move leaves the unit free to make it again.
    for (int round = 0; round < 2; ++round) {
        p.Click(p.CellPoint(target));
        EXPECT_EQ(0, p.sink.surface.menuShown[0]) << "the menu closes as the unit sets out";
        ASSERT_TRUE(p.RunUntil([&] {
            // All three are needed: the attack mode is up, the walking animation has ended and no
            // state still waits to run.
            return dynamic_cast<CWarAttackPointMouseHandler*>(p.Top()) && !unit->IsAnimating() && !p.t.manager->HasQueuedState();
        })) << "the unit walks and arrives";
        EXPECT_EQ(target, unit->GetCell());
        EXPECT_FALSE(unit->HasActed()) << "the attack from the new cell is still open";
        EXPECT_FALSE(p.sink.surface.prompt.empty()) << "the prompt says what to click";
        if (round == 0) {
            // Called off: the unit is back where it started, with its destination asked again.
            p.RightClick(p.CellPoint(target));
            // Checked without a pass in between, so the right click itself has to put the unit
            // back and open the menu again.
            EXPECT_EQ(start, unit->GetCell());
            EXPECT_EQ(move, p.Top());
            EXPECT_EQ(1, p.sink.surface.menuShown[0]);
            EXPECT_TRUE(p.sink.surface.prompt.empty());
        }
    }
    // A click on the map where nobody stands ends the unit's action where it is.
    CPoint away(-1, -1);
    // Searched from the far corner, opposite to the search for the target. The cell is used again
    // below for each right click on empty ground.
    for (int y = 6; y >= 0 && away.x < 0; --y)
        for (int x = 6; x >= 0 && away.x < 0; --x)
            if (CPoint(x, y) != target && p.Clickable(CPoint(x, y)))
                away = CPoint(x, y);
    ASSERT_GE(away.x, 0);
    p.Click(p.CellPoint(away));
    p.Pass();
    EXPECT_TRUE(unit->HasActed());
    EXPECT_EQ(target, unit->GetCell());
    EXPECT_TRUE(p.Scene().IsCommandMainActive()) << "back to the resting mode";
    EXPECT_EQ(nullptr, p.t.manager->GetSelectedButai());

    // A unit that has acted does not move again: its menu opens instead, and a right click closes it.
    p.Click(p.UnitPoint(unit));
    p.Pass();
    // Before its action the same click brought up the destination handler; now it has to be the
    // command handler.
    EXPECT_NE(nullptr, dynamic_cast<CWarCommandMouseHandler*>(p.Top()));
    EXPECT_EQ(1, p.sink.surface.menuShown[0]);
    p.RightClick(p.CellPoint(away));
    EXPECT_TRUE(p.Scene().IsCommandMainActive());
    EXPECT_EQ(0, p.sink.surface.menuShown[0]);

    // The right click asks to end the phase: Cancel keeps it, OK ends it.
    const size_t asked = p.sink.messages.size();
    // Set before the click, because the question is asked and answered inside it. The values are
    // those of the Windows IDCANCEL, 2, and IDOK, 1.
    p.sink.answers = {2};
    p.RightClick(p.CellPoint(away));
    EXPECT_EQ(asked + 1, p.sink.messages.size());
    EXPECT_TRUE(p.InPlayersCommand());
    p.sink.answers = {1};
    p.RightClick(p.CellPoint(away));
    EXPECT_FALSE(p.InPlayersCommand());

    // On to the outcome: every later phase of the player's is ended at once.
    int phases = 1;
    bool over = false;
    for (int pass = 0; pass < 200000 && !over; ++pass) {
        p.Pass();
        if (dynamic_cast<CWarResultProcess*>(p.root.GetInnermost())) {
            over = true;
            break;
        }
        if (p.InPlayersCommand()) {
            ++phases;
            // The answer is given anew for each phase, since each right click asks the question
            // again.
            p.sink.answers = {1};
            p.RightClick(p.CellPoint(away));
        }
    }
    ASSERT_TRUE(over) << "the battle reached its outcome";
    EXPECT_GE(p.t.manager->GetOutcome(), 1);
    EXPECT_GT(phases, 1);
}

TEST(WarPlayerCommands, AClickOnAnEnemyInReachAttacksItWithTheOnlyKindOrTheKindChosenInTheMenu)
{
    int attacked = 0;
    // Each way of attacking gets a fresh battle, because the first attack changes troops and uses
    // up the unit's action.
    for (bool choose : {false, true}) {
        PlayerBattle p;
        ASSERT_TRUE(p.pictures.IsReady());
        ASSERT_TRUE(p.ok);
        ASSERT_TRUE(p.Deploy());
        ASSERT_TRUE(p.RunUntil([&] { return p.InPlayersCommand(); }));
        CWarButai* unit = p.t.manager->GetActingList().GetHead();
        CWarButai* enemy = p.t.Army(1)->GetFieldList().GetHead();
        // Beside the unit the enemy is reached in more than one way; two cells off
        // only a bow unit's arrows reach it.
        const CPoint at = unit->GetCell();
        // With the unit at (3, 3) and an offset of (1, 0), distance 2 tries (5, 3) with (4, 3)
        // between them. At distance 1 both are the same cell, and the second check merely repeats
        // the first.
        const int distance = choose ? 1 : 2;
        CPoint spot(-1, -1);
        for (int d = 0; d < 4 && spot.x < 0; ++d) {
            const CPoint o = GetDirectionOffset(d);
            const CPoint c(at.x + o.x * distance, at.y + o.y * distance);
            const CPoint between(at.x + o.x, at.y + o.y);
            if (p.t.map->IsValidCell(c) && !p.t.manager->IsAnyButaiAt(c) && !p.t.manager->IsAnyButaiAt(between))
                spot = c;
        }
        ASSERT_GE(spot.x, 0);
        enemy->SetCell(spot.x, spot.y);
        if (!choose)
            unit->ChangeKind(2);
        // The enemy was moved in the model only, so the scene is redrawn before the click that has
        // to find it in its new cell.
        p.Scene().RedrawVisible();
        std::vector<CWarAttackPattern*> usable;
        const int kinds = CollectWarPatternsFor(unit, spot, -1, usable);
        // Checks the set-up itself: more than one usable kind exactly when the menu is to be
        // tested. Otherwise the branch below would test the wrong way of attacking.
        ASSERT_EQ(choose, kinds > 1) << "kinds " << kinds;
        ASSERT_GE(kinds, 1);
        const int troops = enemy->GetTroops();
        p.Click(p.UnitPoint(unit));
        p.Pass();
        ASSERT_NE(nullptr, dynamic_cast<CWarMovePointMouseHandler*>(p.Top()));
        // The enemy is clicked while a destination is being asked for, so the unit attacks from
        // where it stands; its cell is compared at the end.
        p.Click(p.UnitPoint(enemy));
        if (kinds > 1) {
            ASSERT_TRUE(p.RunUntil([&] { return p.sink.surface.menuShown[1] == 1; }, 50)) << "the attack kinds are offered";
            EXPECT_NE(nullptr, dynamic_cast<CWarCommandMouseHandler*>(p.Top()));
            // Takes the place of choosing an entry in the attack menu. No pass follows, so the
            // menu has to close within this call.
            p.root.PostCommand(4034);
            EXPECT_EQ(0, p.sink.surface.menuShown[1]) << "the choice closes the menu";
        }
        // Having acted is not enough by itself: the phase has to be back at rest too, with nothing
        // queued, before the troops are compared.
        ASSERT_TRUE(p.RunUntil([&] { return unit->HasActed() && p.InPlayersCommand(); }, 3000)) << "the attack was made";
        EXPECT_LT(enemy->GetTroops(), troops) << "and struck";
        EXPECT_EQ(at, unit->GetCell());
        ++attacked;
    }
    EXPECT_EQ(2, attacked) << "both ways of attacking were tried";
}

TEST(WarPlayerCommands, APickedTargetGoesToTheStateOnceAndAMissCallsTheCommandOff)
{
    PlayerBattle p;
    ASSERT_TRUE(p.pictures.IsReady());
    ASSERT_TRUE(p.ok);
    ASSERT_TRUE(p.Deploy());
    ASSERT_TRUE(p.RunUntil([&] { return p.InPlayersCommand(); }));
    CWarButai* unit = p.t.manager->GetActingList().GetHead();
    CWarButai* enemy = p.t.Army(1)->GetFieldList().GetHead();
    CWarButai* other = p.t.Army(1)->GetFieldList().GetTail();
    // Only the first enemy is a candidate. If both were the same unit, the miss below would be a
    // hit.
    ASSERT_NE(enemy, other);
    CWarButaiPtrList candidates;
    candidates.AddTail(enemy);
    CWarMouseHandler* resting = p.Top();

    // A miss: the state is dropped and the resting mode is back on top.
    p.t.manager->SetSelectedButai(unit);
    // The state is handed over with the call: on a miss the test does not delete it, and no state
    // may be left queued.
    ASSERT_TRUE(p.Scene().PushSelectButai(candidates, new CWarKonranState));
    ASSERT_NE(nullptr, dynamic_cast<CWarSelectButaiMouseHandler*>(p.Top()));
    p.Click(p.UnitPoint(other));
    EXPECT_EQ(resting, p.Top());
    EXPECT_FALSE(p.t.manager->HasQueuedState());
    EXPECT_EQ(nullptr, p.t.manager->GetSelectedButai());

    // A pick: the state gets the target and is queued; input waits; a later
    // cancel of the picker leaves the queued state alone.
    p.t.manager->SetSelectedButai(unit);
    ASSERT_TRUE(p.Scene().PushSelectButai(candidates, new CWarKonranState));
    CWarMouseHandler* picker = p.Top();
    p.Click(p.UnitPoint(enemy));
    ASSERT_TRUE(p.t.manager->HasQueuedState());
    EXPECT_EQ(nullptr, p.Top()) << "input waits for the state";
    // Takes off the entry that holds input back, which uncovers the same picker, so that the
    // cancel below is given to it.
    p.Scene().GetHandlerStack().Pop();
    EXPECT_EQ(picker, p.Top());
    p.Scene().CancelInput();
    // Taking the state out of the queue makes the test its owner, hence the delete at the end.
    CWarState* queued = p.t.manager->TakeQueuedState();
    CWarKonranState* konran = dynamic_cast<CWarKonranState*>(queued);
    ASSERT_NE(nullptr, konran) << "still queued after the picker was called off";
    EXPECT_EQ(enemy, konran->GetTarget());
    EXPECT_EQ(unit, konran->GetButai());
    delete queued;
}

TEST(WarPlayerCommands, UpperCaseKeysGiveEveryActingUnitThePolicyTheCommanderExcepted)
{
    PlayerBattle p(2);
    ASSERT_TRUE(p.pictures.IsReady());
    ASSERT_TRUE(p.ok);
    ASSERT_TRUE(p.Deploy());
    ASSERT_TRUE(p.RunUntil([&] { return p.InPlayersCommand(); }));
    // A copy of the pointers, so the units and their earlier order types stay matched by index
    // whatever happens to the acting list.
    std::vector<CWarButai*> acting;
    for (POSITION pos = p.t.manager->GetActingList().GetHeadPosition(); pos;)
        acting.push_back(p.t.manager->GetActingList().GetNext(pos));
    ASSERT_GE(acting.size(), 2u);
    std::vector<int> before;
    for (CWarButai* u : acting)
        before.push_back(u->GetOrderType());
    p.Scene().GetHandlerStack().OnChar('k');
    for (size_t i = 0; i < acting.size(); ++i)
        EXPECT_EQ(before[i], acting[i]->GetOrderType()) << "a lower-case key does nothing";
    p.Scene().GetHandlerStack().OnChar('K');
    int ordered = 0;
    for (size_t i = 0; i < acting.size(); ++i) {
        // The commander must be unchanged, a unit able to attack must have type 9, and one that
        // cannot attack is not checked.
        if (acting[i]->IsShushou()) {
            EXPECT_EQ(before[i], acting[i]->GetOrderType()) << "the commander keeps his own";
        } else if (acting[i]->CanOrderAttack(0)) {
            EXPECT_EQ(9, acting[i]->GetOrderType());
            ++ordered;
        }
    }
    // Without this the loop could pass having checked no ordered unit at all.
    EXPECT_GT(ordered, 0);
    // Follows 'K' without a reset, so a unit that has just been given 9 has to change over to 10
    // if it can defend.
    p.Scene().GetHandlerStack().OnChar('B');
    for (CWarButai* u : acting) {
        if (!u->IsShushou() && u->CanOrderDefend(0)) {
            EXPECT_EQ(10, u->GetOrderType());
        }
    }
}
