// The player's battle commands: which menu items a unit's own rules enable,
// what each command asks of the view and does to the battle, and the end of
// the player's phase.
#include "battle/model/WarAttackPattern.h"
#include "battle/model/WarCommandStates.h"
#include "battle/model/WarCommandTable.h"
#include "battle/model/WarViewManager.h"
#include "runtime/Random.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/support/RecordingSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A unit whose availability answers allow exactly one command id.
class MenuButai : public TestButai {
public:
    // The allowed id is the single command this unit agrees to. An item that consulted another
    // command's rule would stay disabled, or light up for the wrong id, and the menu test would
    // notice.
    MenuButai(CWarGundan* army, int allowed) : TestButai(army, CPoint(1, 1)), m_allowed(allowed) {}
    bool CanKonran(int m) const override { return Is(m, kWarCmdKonran); }
    bool CanChouhatsu(int m) const override { return Is(m, kWarCmdChouhatsu); }
    bool CanHouka(int m) const override { return Is(m, kWarCmdHouka); }
    bool CanShikiteika(int m) const override { return Is(m, kWarCmdShikiteika); }
    bool CanGiden(int m) const override { return Is(m, kWarCmdGiden); }
    bool CanDoushiuchi(int m) const override { return Is(m, kWarCmdDoushiuchi); }
    bool CanRyuugen(int m) const override { return Is(m, kWarCmdRyuugen); }
    bool CanWakuran(int m) const override { return Is(m, kWarCmdWakuran); }
    bool CanChangeJinkei(int m) const override { return Is(m, kWarCmdJinkei); }
    bool CanIkkatsu(int m) const override { return Is(m, kWarCmdIkkatsu); }
    bool CanKankoku(int m) const override { return Is(m, kWarCmdKankoku); }
    bool CanKobu(int m) const override { return Is(m, kWarCmdKobu); }
    bool CanShutsujin(int m) const override { return Is(m, kWarCmdShutsujin); }
    bool CanNaiou(int m) const override { return Is(m, kWarCmdNaiou); }
    bool CanKouyuu(int m) const override { return Is(m, kWarCmdKouyuu); }
    // Rules without a mode parameter pass a literal 0, so they cannot raise the counter of other
    // modes. Only the overrides that receive a mode can reveal a caller asking with a different
    // one.
    bool CanSaku() const override { return Is(0, kWarCmdSaku); }
    bool CanDote() const override { return Is(0, kWarCmdDote); }
    bool CanHakai() const override { return Is(0, kWarCmdHakai); }
    bool CanKabegoe(int m) const override { return Is(m, kWarCmdKabegoe); }
    bool CanChangeToFoot() const override { return Is(0, kWarCmdFoot); }
    bool CanChangeToLongSpear() const override { return Is(0, kWarCmdLongSpear); }
    bool CanChangeToBow() const override { return Is(0, kWarCmdBow); }
    bool CanOrderAttack(int m) const override { return Is(m, kWarCmdOrderAttack); }
    bool CanOrderDefend(int m) const override { return Is(m, kWarCmdOrderDefend); }
    bool CanOrderJoin(int m) const override { return Is(m, kWarCmdOrderJoin); }
    bool CanOrderRetreat(int m) const override { return Is(m, kWarCmdOrderRetreat); }
    bool CanWithdraw(int m) const override { return Is(m, kWarCmdLeave); }

    // Mutable because the rule overrides are const and still have to record how they were asked.
    mutable int askedWithOtherMode = 0;

private:
    // Shared answer behind all the rule overrides: it counts a request made with a mode other than
    // 0, then compares the rule's own id with the allowed one. The count goes up whether or not
    // the answer is yes, so a wrong mode shows even on a disabled item.
    bool Is(int mode, int id) const
    {
        askedWithOtherMode += mode != 0;
        return id == m_allowed;
    }
    int m_allowed;
};

// A unit for the attack-kind menu and the commands' dispatch.
class CommandButai : public TestButai {
public:
    CommandButai(CWarGundan* army, CPoint cell) : TestButai(army, cell) {}
    bool CanAct() const override { return canAct; }
    // Yes only for flag 0 and only when the case sets byRole. Together with canAct = false this
    // makes a unit that may not act by the ordinary rule but is let through by its role.
    bool CanActOutOfRange(int flag) const override { return flag == 0 && byRole; }
    int GetKind() const override { return kind; }
    // Stores the new kind so the re-arming test can read it back through the field. No kind object
    // is made, hence the null result.
    CWarButaiKind* ChangeKind(int k) override
    {
        kind = k;
        return nullptr;
    }
    // Follows the contract the command relies on: candidates are appended to the caller's list and
    // their number is returned. An empty vector gives 0, which is how a test produces the "no
    // candidate" path.
    int CollectKonranTargets(CWarButaiPtrList& list) const override
    {
        for (CWarButai* u : targets)
            list.AddTail(u);
        return static_cast<int>(targets.size());
    }
    int CollectJoinTargets(CWarButaiPtrList& list) const override
    {
        for (CWarButai* u : leaders)
            list.AddTail(u);
        return static_cast<int>(leaders.size());
    }
    // A bit mask of directions. The view stores the mask it is handed, so a test can check that
    // the value arrives there unchanged.
    int GetHoukaDirections() const override { return fireSides; }
    // Fixed at 0, meaning no side can be climbed, so the climb command on this unit takes the path
    // for an empty mask.
    int GetKabegoeDirections() const override { return 0; }
    bool IsShushou() const override { return commander; }
    CWarButai* GetShushouButai() const override { return nullptr; }
    // Keeps the order type and drops target and coordinates. GetOrderType returns the stored
    // value, which lets the command compare a new policy with the one already in force.
    bool SetOrder(int type, CWarButai* target, int x, int y) override
    {
        (void)target;
        (void)x;
        (void)y;
        order = type;
        return true;
    }
    int GetOrderType() const override { return order; }
    bool HasActed() const override { return acted; }
    // Only raises the flag, so a test that runs several commands on the same unit has to clear
    // acted itself in between.
    void FinishAction() override { acted = true; }
    CBushouHandle GetBushou() const override { return CBushouHandle(); }

    bool canAct = true;
    bool byRole = false;
    int kind = 0;
    int fireSides = 0;
    bool commander = false;
    int order = 0;
    bool acted = false;
    std::vector<CWarButai*> targets;
    std::vector<CWarButai*> leaders;
};

// What the commands asked of the view.
class CommandView : public CWarBattleView {
public:
    // Counts the calls that hide the menu (show equal to 0); calls that open it leave the counter
    // alone.
    void ShowMainCommandDlg(int show, CPoint cell, CWarButai* unit) override
    {
        (void)cell;
        (void)unit;
        menusClosed += show ? 0 : 1;
    }
    // Takes ownership of the state that waits for a target. Resetting held also deletes a state
    // kept from an earlier command, so tests read held before issuing the next one.
    bool PushSelectButai(const CWarButaiPtrList& candidates, CWarState* state) override
    {
        held.reset(state);
        candidateCount = static_cast<int>(candidates.GetCount());
        return true;
    }
    // Like the unit choice, this keeps the waiting state alive in held, and also records the mask
    // and the two prompt values for comparison.
    bool PushSelectDirection(int mask, CWarState* state, int first, int second) override
    {
        held.reset(state);
        directionMask = mask;
        prompts[0] = first;
        prompts[1] = second;
        return true;
    }
    bool PushAttackPoint(CWarButai* unit) override
    {
        attackPointFor = unit;
        return true;
    }
    void PushCommandHandler() override { ++mainPushes; }
    void ReplaceHandlersLater(CWarViewInput* handler) override
    {
        (void)handler;
        ++replacements;
    }
    void ChooseButai(const CWarButaiPtrList& candidates, CWarButaiPtrList& chosen) override
    {
        (void)candidates;
        (void)chosen;
        ++manyPickLists;
    }
    // Plays the player's answers from the front of picks and removes each one used, so an empty
    // vector afterwards proves how often the list was opened. With no answer left it returns null,
    // which the command reads as a cancelled list.
    CWarButai* ChooseOneButai(const CWarButaiPtrList& candidates) override
    {
        offeredLeaders = static_cast<int>(candidates.GetCount());
        if (picks.empty())
            return nullptr;
        CWarButai* pick = picks.front();
        picks.erase(picks.begin());
        return pick;
    }
    void BringCellIntoView(CPoint cell) override { shownCells.push_back(cell); }
    void CancelInput() override { ++cancels; }
    bool IsCommandMainActive() const override { return mainActive; }

    int menusClosed = 0;
    // Starts at -1 so that a choice offered with zero candidates can be told from one that was not
    // opened at all. The mask and the leader count below start the same way.
    int candidateCount = -1;
    int directionMask = -1;
    int prompts[2] = {0, 0};
    CWarButai* attackPointFor = nullptr;
    int mainPushes = 0;
    int replacements = 0;
    int cancels = 0;
    // True stands for the resting input mode. The end-of-phase test switches it off to imitate a
    // target choice in progress.
    bool mainActive = true;
    std::unique_ptr<CWarState> held;
    int manyPickLists = 0;
    int offeredLeaders = -1;
    std::vector<CWarButai*> picks;  // the list's answers in turn; cancelled when out
    std::vector<CPoint> shownCells;
};

// Battle with one commandable unit of army 0 at (2, 2), already active and selected, wired to the
// recording view and state machine. Many commands drop the selection when they finish, so a test
// that issues several usually has to select the unit again.
struct CommandBattle : WarBattle {
    CommandBattle()
    {
        manager->Start(0, &machine, &view);
        manager->SetActiveGundan(manager->GetGundan(0));
        // Created on the heap and put into the army's field list, so the manager finds it like any
        // other unit on the field; the fixture keeps a plain pointer for the assertions.
        unit = new CommandButai(manager->GetGundan(0), CPoint(2, 2));
        manager->GetGundan(0)->GetFieldList().AddTail(unit);
        // Commands act on the selected unit, not on a parameter. Without this line Command would
        // merely close the menu, as the test for a missing selection shows.
        manager->SetSelectedButai(unit);
    }
    CommandView view;
    RecordingWarStateMachine machine;
    CommandButai* unit = nullptr;
};

} // namespace

// For each item the test builds a unit that permits just that id, refills the menu and then checks
// all items of all groups, so a rule wired to the wrong item fails in two places: where it is
// missing and where it appears.
TEST(WarCommandTable, EachCommandAsksItsOwnRuleAndTheGroupHeaderFollowsItsCommands)
{
    WarBattle battle;
    // Fetched once, yet read again after each DecideWarMainCommands call. That works only as long
    // as the returned menu refers to the same items the function updates, not to a snapshot of
    // them.
    const CWarCommandMenu menu = GetWarMainCommandMenu();
    ASSERT_EQ(7, menu.GetGroupCount());
    // Item 0 of groups 0 to 4 is a header without a rule of its own, so the walk starts at 1 there
    // and at 0 in groups 5 and 6. The inner bound is inclusive because GetCommandCount leaves item
    // 0 out.
    for (int g = 0; g < menu.GetGroupCount(); ++g)
        for (int i = g < 5 ? 1 : 0; i <= menu.GetCommandCount(g); ++i) {
            const int id = menu.GetItem(g, i)->id;
            MenuButai unit(battle.manager->GetGundan(0), id);
            DecideWarMainCommands(&unit);
            EXPECT_EQ(0, unit.askedWithOtherMode) << "the menu asks as the plain request";
            for (int h = 0; h < menu.GetGroupCount(); ++h)
                for (int k = 0; k <= menu.GetCommandCount(h); ++k) {
                    const CWarCommandItem* item = menu.GetItem(h, k);
                    // Three reasons to be enabled: the item is the allowed one, it is the cancel,
                    // or it is item 0 of the group holding the allowed one. For g = 2, i = 1 that
                    // means item 1 and item 0 of group 2 plus the cancel, and nothing else.
                    const bool expected = item->id == id || item->id == kWarCmdCancel || (k == 0 && h == g);
                    EXPECT_EQ(expected, item->enabled != 0) << "allowed " << id << ", item " << item->id;
                }
        }
    // With nobody selected only the cancel is left, and nothing stale survives the last opening.
    DecideWarMainCommands(nullptr);
    // The last pass of the loop above left items enabled, so this walk also proves that a null
    // unit clears them instead of returning early.
    for (int h = 0; h < menu.GetGroupCount(); ++h)
        for (int k = 0; k <= menu.GetCommandCount(h); ++k)
            EXPECT_EQ(menu.GetItem(h, k)->id == kWarCmdCancel, menu.GetItem(h, k)->enabled != 0) << menu.GetItem(h, k)->id;
    EXPECT_FALSE(menu.HasCommands(5)) << "leaving the field is a command of its own";
    // Lookups outside the table give null instead of reading past it: 9 lies beyond the items of
    // group 0, and 7 is one past the last group, since groups run from 0 to 6.
    EXPECT_EQ(nullptr, menu.GetItem(0, 9));
    EXPECT_EQ(nullptr, menu.GetItem(7, 0));
}

// Each case feeds unit, weather and offered patterns to DecideWarAttackCommands and compares the
// seven buttons with the expected kinds. The menu is shared between cases, so the full list
// expected after the empty one also proves that disabled items are switched on again.
TEST(WarCommandTable, AttackKindsFollowTheUnitTheWeatherAndTheOfferedPatterns)
{
    WarBattle battle;
    struct Case {
        const char* what;
        bool canAct, byRole;
        int kind, weather;
        std::vector<int> offered; // empty: no attack-kind choice queued
        std::vector<int> enabled; // pattern kinds
    };
    const std::vector<int> all = {kPatternTsuujou, kPatternTotsugeki, kPatternYumi, kPatternTeppou,
                                  kPatternIssei,   kPatternTaihou,    kPatternJinkei};
    // The filters combine, and one refusal is enough. Weather 2 and 3 remove Teppou and Taihou
    // while 0 and 1 do not; unit kinds 2 and 5 remove Issei; a unit that may act neither normally
    // nor by role loses all seven. In the last case Teppou is offered but the weather removes it,
    // so nothing is left.
    const Case cases[] = {
        {"a foot unit in fair weather", true, false, 0, 0, {}, all},
        {"rain keeps guns and cannon silent", true, false, 0, 2, {},
         {kPatternTsuujou, kPatternTotsugeki, kPatternYumi, kPatternIssei, kPatternJinkei}},
        {"snow too", true, false, 0, 3, {},
         {kPatternTsuujou, kPatternTotsugeki, kPatternYumi, kPatternIssei, kPatternJinkei}},
        {"bows never join a simultaneous attack", true, false, 2, 0, {},
         {kPatternTsuujou, kPatternTotsugeki, kPatternYumi, kPatternTeppou, kPatternTaihou, kPatternJinkei}},
        {"nor do guns", true, false, 5, 1, {},
         {kPatternTsuujou, kPatternTotsugeki, kPatternYumi, kPatternTeppou, kPatternTaihou, kPatternJinkei}},
        {"out of the commander's area", false, false, 0, 0, {}, {}},
        {"a leader held back only by the area", false, true, 0, 0, {}, all},
        {"only what the choice offers", true, false, 0, 0, {kPatternYumi, kPatternTeppou}, {kPatternYumi, kPatternTeppou}},
        {"offered but wet", true, false, 0, 2, {kPatternTeppou}, {}},
    };
    for (const Case& c : cases) {
        CommandButai unit(battle.manager->GetGundan(0), CPoint(1, 1));
        unit.canAct = c.canAct;
        unit.byRole = c.byRole;
        unit.kind = c.kind;
        // With no choice queued the mask is -1, which has every bit set and so excludes no
        // pattern. Otherwise it starts from 0 and gets one bit per offered kind; starting from -1
        // there would make the restriction vanish.
        int offered = c.offered.empty() ? -1 : 0;
        for (int k : c.offered)
            offered |= 1 << k;
        DecideWarAttackCommands(&unit, offered, c.weather);
        // What the command window's buttons show.
        const CWarCommandMenu& menu = GetWarAttackCommandMenu();
        for (int i = 0; i < 7; ++i) {
            // The button's id is translated to a pattern kind before comparing, because the order
            // of the buttons need not match the numbering of the patterns.
            const int kind = GetWarAttackCommandPattern(kWarCmdAttackFirst + i);
            const bool expected = std::find(c.enabled.begin(), c.enabled.end(), kind) != c.enabled.end();
            const CWarCommandItem* item = menu.Find(kWarCmdAttackFirst + i);
            ASSERT_NE(item, nullptr) << kind;
            EXPECT_EQ(expected, item->enabled != 0) << c.what << ", kind " << kind;
        }
        // Checked for all cases, including those where no attack is enabled: the player must still
        // have a way out of the menu.
        const CWarCommandItem* cancel = menu.Find(kWarCmdAttackCancel);
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(cancel->enabled) << c.what << ": the attack can always be called off";
    }
}

TEST(WarCommandState, EveryCommandNeedsASelectedUnitAndOnlyClosesTheMenuWithout)
{
    // The sink stands in for the message and question boxes. It records what is asked and supplies
    // prepared answers, so no command waits for real input.
    RecordingSink sink;
    ScopedSink scoped(sink);
    CommandBattle t;
    t.manager->SetSelectedButai(nullptr);
    CWarCommandState state;
    int ids = 0;
    // Runs through the ids from kWarCmdAttack up to, but not including, the cancel. Counting them
    // along the way keeps the check below right when a command is inserted into that range.
    for (int id = kWarCmdAttack; id < kWarCmdCancel; ++id, ++ids)
        state.Command(t.machine, id);
    // One closing per command: the menu goes away even though nothing can be done, so it cannot
    // stay open over a battle with no unit selected.
    EXPECT_EQ(ids, t.view.menusClosed);
    EXPECT_FALSE(t.manager->HasQueuedState());
    EXPECT_EQ(nullptr, t.view.held.get());
    EXPECT_EQ(0, t.view.mainPushes);
    EXPECT_TRUE(sink.questions.empty()) << "nothing asked about nobody";
    EXPECT_TRUE(t.manager->IsOnField(t.unit));
    // Tried apart from the loop because it is the one id that does act without a selection: it
    // reaches the view's CancelInput.
    state.Command(t.machine, kWarCmdCancel);
    EXPECT_EQ(1, t.view.cancels) << "the cancel item calls off the top input mode";
}

// Walks through the ways a command can go on: a target choice, a direction choice, an attack
// point, or a state queued at once. An empty candidate list or mask leads back to the resting mode
// instead.
TEST(WarCommandState, TargetAndDirectionCommandsPickAmongWhatTheUnitsRuleFound)
{
    CommandBattle t;
    CWarCommandState state;
    TestButai* enemy = t.Add(1, CPoint(3, 2));
    t.unit->targets = {enemy};
    state.Command(t.machine, kWarCmdKonran);
    EXPECT_EQ(1, t.view.menusClosed);
    // The state already exists but is held by the view until the player picks; the manager's queue
    // stays empty and the unit stays selected, because the pick still needs both.
    ASSERT_NE(nullptr, dynamic_cast<CWarKonranState*>(t.view.held.get())) << "the confusion picks its target";
    EXPECT_EQ(1, t.view.candidateCount);
    EXPECT_FALSE(t.manager->HasQueuedState()) << "queued only once picked";
    EXPECT_EQ(t.unit, t.manager->GetSelectedButai());

    // Emptied first, so that the null found after the next command proves nothing was pushed and
    // is not a leftover of the previous choice.
    t.view.held.reset();
    t.unit->targets.clear();
    state.Command(t.machine, kWarCmdKonran);
    EXPECT_EQ(nullptr, t.view.held.get());
    EXPECT_EQ(1, t.view.mainPushes) << "no candidate: back to the resting mode";
    EXPECT_EQ(nullptr, t.manager->GetSelectedButai());

    // The command without candidates dropped the selection, so the unit must be chosen again or
    // the next command would do nothing but close the menu.
    t.manager->SetSelectedButai(t.unit);
    t.unit->fireSides = 0x5;
    state.Command(t.machine, kWarCmdHouka);
    ASSERT_NE(nullptr, dynamic_cast<CWarHoukaState*>(t.view.held.get()));
    // The unit's mask reaches the view unchanged: 0x5 has bits 0 and 2 set, so two separate
    // directions are on offer.
    EXPECT_EQ(0x5, t.view.directionMask);
    EXPECT_EQ(6050, t.view.prompts[0]);
    EXPECT_EQ(6051, t.view.prompts[1]);

    t.view.held.reset();
    state.Command(t.machine, kWarCmdKabegoe);
    EXPECT_EQ(nullptr, t.view.held.get()) << "no wall to climb";
    // The counter adds up over the test: one return from the empty target list, one from the empty
    // direction mask.
    EXPECT_EQ(2, t.view.mainPushes);

    t.manager->SetSelectedButai(t.unit);
    state.Command(t.machine, kWarCmdAttack);
    EXPECT_EQ(t.unit, t.view.attackPointFor) << "the attack command offers the attack from where it stands";

    // No new selection is needed here, because offering the attack point leaves the unit selected.
    state.Command(t.machine, kWarCmdKobu);
    // Taking the state out of the queue passes its ownership to the test, which is why it is
    // deleted by hand at the end.
    CWarState* queued = t.manager->TakeQueuedState();
    EXPECT_NE(nullptr, dynamic_cast<CWarHayaumaKobuState*>(queued)) << "an order without a target is queued at once";
    delete queued;
}

// Covers orders that take effect inside Command itself, with no state queued: the policies and the
// change of weapon.
TEST(WarCommandState, PoliciesAreAnnouncedOnlyWhenTheyChangeAndRearmingEndsTheAction)
{
    CommandBattle t;
    CWarCommandState state;
    state.Command(t.machine, kWarCmdOrderAttack);
    // The unit starts with order 0, so 9 counts as a change and is announced. The second identical
    // command finds 9 already in force and adds no entry.
    EXPECT_EQ(9, t.unit->order);
    ASSERT_EQ(1u, t.machine.units.size()) << "the new policy is announced by the unit";
    EXPECT_EQ(t.unit, t.machine.units[0]);
    EXPECT_EQ(nullptr, t.manager->GetSelectedButai());
    t.manager->SetSelectedButai(t.unit);
    state.Command(t.machine, kWarCmdOrderAttack);
    EXPECT_EQ(1u, t.machine.units.size()) << "the same policy again is given silently";
    t.manager->SetSelectedButai(t.unit);
    state.Command(t.machine, kWarCmdOrderRetreat);
    EXPECT_EQ(11, t.unit->order);
    // One entry from the first policy and one from this change; the repeated order in between
    // added none.
    EXPECT_EQ(2u, t.machine.units.size());

    for (int id : {kWarCmdFoot, kWarCmdLongSpear, kWarCmdBow}) {
        // Cleared for each weapon, since the flag left by the previous round would otherwise
        // satisfy the check below on its own.
        t.unit->acted = false;
        t.manager->SetSelectedButai(t.unit);
        state.Command(t.machine, id);
        // The new kind is the id's offset from kWarCmdFoot: 0 for foot, 1 for long spear, 2 for
        // bow. These three ids therefore have to stay consecutive and in this order.
        EXPECT_EQ(id - kWarCmdFoot, t.unit->kind);
        EXPECT_TRUE(t.unit->acted) << "re-arming takes the unit's action";
    }
    EXPECT_FALSE(t.manager->HasQueuedState());
}

// The join order offers the army's leaders in the one-pick list; a "no" to
// the confirmation offers the list again, a cancel goes back to the menu.
TEST(WarCommandState, TheJoinOrderPicksOneLeaderAndConfirmsIt)
{
    RecordingSink sink;
    ScopedSink scoped(sink);
    CommandBattle t;
    CommandButai* first = new CommandButai(t.manager->GetGundan(0), CPoint(5, 2));
    CommandButai* second = new CommandButai(t.manager->GetGundan(0), CPoint(7, 4));
    t.manager->GetGundan(0)->GetFieldList().AddTail(first);
    t.manager->GetGundan(0)->GetFieldList().AddTail(second);
    t.unit->leaders = {first, second};
    CWarCommandState state;

    // Pairs with the answers on the next line: first is picked and refused, the list opens again,
    // second is picked and confirmed. A third opening would find no pick left and count as a
    // cancel.
    t.view.picks = {first, second};
    sink.yesNoAnswers = {false, true};
    state.Command(t.machine, kWarCmdOrderJoin);
    EXPECT_EQ(0, t.view.manyPickLists) << "one leader to pick, never several";
    EXPECT_EQ(2, t.view.offeredLeaders);
    EXPECT_TRUE(t.view.picks.empty()) << "the list came back after the no";
    // The order matters. The view goes to the first pick at (5, 2), after the refusal back to the
    // ordering unit at (2, 2), and then to the second pick at (7, 4). Nothing is shown after the
    // yes.
    const std::vector<CPoint> shown = {CPoint(5, 2), CPoint(2, 2), CPoint(7, 4)};
    EXPECT_EQ(shown, t.view.shownCells) << "each pick is shown, and the unit again after a no";
    CWarState* queued = t.manager->TakeQueuedState();
    auto* join = dynamic_cast<CWarHoushinSanjinState*>(queued);
    ASSERT_NE(nullptr, join);
    // The refused leader must not linger in the state: the target is the one confirmed last.
    EXPECT_EQ(second, join->GetTarget());
    EXPECT_EQ(0, t.view.mainPushes);
    delete queued;

    t.manager->SetSelectedButai(t.unit);
    // No prepared pick makes the list return null at once, so no leader is confirmed and nothing
    // may be queued.
    t.view.picks = {};
    state.Command(t.machine, kWarCmdOrderJoin);
    EXPECT_FALSE(t.manager->HasQueuedState());
    EXPECT_EQ(1, t.view.mainPushes) << "a cancelled list is back at the unit's menu";
}

TEST(WarCommandState, LeavingTheFieldIsAskedAndNoKeepsTheUnitInCommand)
{
    RecordingSink sink;
    ScopedSink scoped(sink);
    CommandBattle t;
    CWarCommandState state;
    // Two answers for two commands: the first attempt is refused, the second accepted.
    sink.yesNoAnswers = {false, true};
    state.Command(t.machine, kWarCmdLeave);
    EXPECT_EQ(1u, sink.questions.size());
    EXPECT_TRUE(t.manager->IsOnField(t.unit));
    EXPECT_EQ(t.unit, t.manager->GetSelectedButai()) << "No changes nothing";
    EXPECT_EQ(0, t.view.mainPushes);
    // Issued without selecting the unit again, which works only because the refusal kept the
    // selection.
    state.Command(t.machine, kWarCmdLeave);
    EXPECT_FALSE(t.manager->IsOnField(t.unit));
    // Being gone from the field is not enough; the unit must also be listed as retreated, so it is
    // still accounted for.
    EXPECT_TRUE(t.manager->IsRetreatedButai(t.unit));
    EXPECT_EQ(1, t.view.mainPushes);
    EXPECT_EQ(nullptr, t.manager->GetSelectedButai());
}

// Removes one obstacle at a time: units that have not acted, an input mode other than the resting
// one, another active army. Only when none is left does Update ask, and the outer loop then tries
// both answers in a fresh battle.
TEST(WarCommandState, TheEndOfThePhaseIsAskedOnceEveryUnitHasActedWhileResting)
{
    for (int answer : {1, 2}) {
        RecordingSink sink;
        ScopedSink scoped(sink);
        CorpsBattle t(100, 1);
        CGundanUnitHandle a = t.Corps(0, 3, 10, 5);
        CGundanUnitHandle b = t.Corps(1, 2, 11, 6);
        ASSERT_TRUE(t.SetUpBattle(a, b, false));
        t.SortieAll();
        CommandView view;
        RecordingWarStateMachine machine;
        t.manager->Start(0, &machine, &view);
        t.manager->SetActiveGundan(t.Army(0));
        t.manager->BuildActingList(0, 0);
        ASSERT_FALSE(t.manager->GetActingList().IsEmpty());
        CWarCommandState state;
        // Entered while army 0 is active. The later step with army 1 relies on the state holding
        // on to the army it was entered for.
        EXPECT_EQ(1, state.Enter(machine));
        EXPECT_EQ(1, state.Update(machine));
        EXPECT_TRUE(sink.messages.empty()) << "units still to act: nothing asked";
        // Finishes all units in the acting list directly, so that from here on only the view's
        // mode and the active army can hold the question back.
        for (POSITION pos = t.manager->GetActingList().GetHeadPosition(); pos;)
            t.manager->GetActingList().GetNext(pos)->FinishAction();
        view.mainActive = false;
        EXPECT_EQ(1, state.Update(machine));
        EXPECT_TRUE(sink.messages.empty()) << "not while a target is being chosen";
        view.mainActive = true;
        t.manager->SetActiveGundan(t.Army(1));
        EXPECT_EQ(1, state.Update(machine));
        EXPECT_TRUE(sink.messages.empty()) << "not for another army than the state's own";
        t.manager->SetActiveGundan(t.Army(0));
        sink.answers = {answer};
        EXPECT_EQ(1, state.Update(machine));
        EXPECT_EQ(1u, sink.messages.size());
        CWarState* queued = t.manager->TakeQueuedState();
        if (answer == 1) {
            // OK does three things together: it queues the next state, replaces the input handlers
            // and closes command input, so the player cannot give another order before the queued
            // state runs.
            EXPECT_NE(nullptr, dynamic_cast<CWarAfterCommandState*>(queued)) << "OK ends the phase";
            EXPECT_EQ(1, view.replacements) << "input stops until the next state";
            EXPECT_EQ(0, t.manager->IsCommandInputOpen());
        } else {
            EXPECT_EQ(nullptr, queued) << "Cancel keeps the phase open";
            // All conditions for asking are still met here, so the unchanged message count shows
            // that the state remembers the refusal.
            EXPECT_EQ(1, state.Update(machine));
            EXPECT_EQ(1u, sink.messages.size()) << "and the question is not asked again in the phase";
        }
        delete queued;
    }
}

namespace {

// A unit whose stratagem and order outcomes the test decides.
class RuleButai : public TestButai {
public:
    RuleButai(CWarGundan* army, CPoint cell) : TestButai(army, cell) {}
    bool DoKouyuu() override { return wonOver; }
    bool DoKabegoe(int d) override
    {
        (void)d;
        return climbs;
    }
    // Writes the prepared troop count straight into the victim and reports success if there is
    // one. It does not take the victim off the field, so a removal seen by the test must come from
    // the state that called it.
    bool DoHouka(int d) override
    {
        (void)d;
        if (burnt)
            burnt->troops = burntTo;
        return burnt != nullptr;
    }
    // Subtracts the loss but stops at the given floor, and returns what is left. With 601 troops
    // and a loss of 100 the result is 501.
    int LoseTroopsTo(int n, int floor) override
    {
        troops = std::max(troops - n, floor);
        return troops;
    }
    bool wonOver = false;
    bool climbs = false;
    TestButai* burnt = nullptr;
    int burntTo = 0;
};

} // namespace

TEST(WarCommandRules, ARefusedPersuasionHeartensTheEnemyUpToItsLimit)
{
    struct Case {
        bool wonOver;
        int before, after;
    };
    // A refusal adds 10 to the enemy's morale with a ceiling of 120: 50 becomes 60, 115 stops at
    // 120 instead of 125, and 120 stays. A successful persuasion leaves the 50 untouched.
    for (const Case& c : {Case{false, 50, 60}, Case{false, 115, 120}, Case{false, 120, 120}, Case{true, 50, 50}}) {
        WarBattle t;
        RuleButai* unit = new RuleButai(t.manager->GetGundan(0), CPoint(1, 1));
        t.manager->GetGundan(0)->GetFieldList().AddTail(unit);
        unit->wonOver = c.wonOver;
        t.manager->GetGundan(1)->SetMorale(c.before);
        CWarHayaumaKouyuuState state;
        state.SetButai(unit);
        state.Apply(*t.manager, nullptr);
        EXPECT_EQ(c.after, t.manager->GetGundan(1)->GetMorale()) << c.wonOver << " " << c.before;
    }
}

// The outcome is random, so the test predicts it per seed instead of counting frequencies: it
// draws once with the same seed and expects the state to follow that draw.
TEST(WarCommandRules, AFailedClimbFallsThreeTimesInTenAndCostsASixthOfTheTroops)
{
    int falls = 0, slides = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        bool slidesBack;
        {
            // The inner block ends this seeding before the second one begins. The draw made here
            // has to be the first one Apply makes too; a random number used earlier, while the
            // battle is set up, would put the two out of step.
            CRandomSeedScope replay(seed);
            slidesBack = PercentChance(70);
        }
        CRandomSeedScope scope(seed);
        WarBattle t;
        RuleButai* unit = new RuleButai(t.manager->GetGundan(0), CPoint(1, 1));
        t.manager->GetGundan(0)->GetFieldList().AddTail(unit);
        // Not a multiple of six, so the rounding is tested as well: 601 / 6 gives 100 in integer
        // division and leaves 501, whereas rounding up would leave 500.
        unit->troops = 601;
        CWarKousakuKabegoeState state;
        state.SetButai(unit);
        state.SelectDirection(1);
        state.Apply(*t.manager, nullptr);
        EXPECT_EQ(slidesBack ? 601 : 501, unit->troops) << seed;
        (slidesBack ? slides : falls)++;
    }
    // Makes sure the forty seeds reached both outcomes; otherwise one branch of the expectation
    // above could go untested. More slides than falls agrees with the 70 percent.
    EXPECT_GT(falls, 0);
    EXPECT_GT(slides, falls);
    // A unit that climbs loses nothing.
    WarBattle t;
    RuleButai* unit = new RuleButai(t.manager->GetGundan(0), CPoint(1, 1));
    t.manager->GetGundan(0)->GetFieldList().AddTail(unit);
    // No seed is fixed for this part, so the result must hold whatever the generator returns:
    // success has to skip the loss entirely.
    unit->climbs = true;
    unit->troops = 600;
    CWarKousakuKabegoeState state;
    state.SetButai(unit);
    state.SelectDirection(1);
    state.Apply(*t.manager, nullptr);
    EXPECT_EQ(600, unit->troops);
}

TEST(WarCommandRules, AUnitBurntOutOfItsTroopsLeavesTheField)
{
    // 0 and 40 lie on either side of the rule: a unit with no troops left is withdrawn, one with
    // any remainder stays.
    for (int left : {0, 40}) {
        WarBattle t;
        RuleButai* unit = new RuleButai(t.manager->GetGundan(0), CPoint(1, 1));
        t.manager->GetGundan(0)->GetFieldList().AddTail(unit);
        TestButai* enemy = t.Add(1, CPoint(2, 1));
        enemy->troops = 300;
        unit->burnt = enemy;
        unit->burntTo = left;
        CWarHoukaState state;
        state.SetButai(unit);
        state.SelectDirection(1);
        state.Apply(*t.manager, nullptr);
        // Both lists are checked, so the burnt unit must be in exactly one place: retreated with 0
        // troops, on the field with 40.
        EXPECT_EQ(left == 0, t.manager->IsRetreatedButai(enemy)) << left;
        EXPECT_EQ(left != 0, t.manager->IsOnField(enemy)) << left;
    }
}
