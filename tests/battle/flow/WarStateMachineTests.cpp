// The state machine's order of exit, deletion and entry; commands and
// notifications only to a current state; input blocked while a state waits;
// and how a command-executing state hands the unit back.
#include "battle/model/WarActionStates.h"
#include "battle/model/WarState.h"
#include "battle/model/WarStateMachine.h"
#include "tests/battle/flow/WarFlowSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Kept outside the probes so that a destructor can still write its entry. It outlives a single
// test, so the tests that read it clear it first.
std::vector<std::string> g_log;

class Probe : public CWarState {
public:
    explicit Probe(const char* name) : m_name(name) {}
    ~Probe() override { g_log.push_back(m_name + " deleted"); }
    int GetStateKind() const override { return 99; }
    // The comma expression writes the entry and then yields 1, the result the first test expects
    // back from Begin.
    int Enter(CWarStateMachine&) override { return g_log.push_back(m_name + " enter"), 1; }
    int Update(CWarStateMachine&) override { return g_log.push_back(m_name + " update"), 1; }
    int Exit(CWarStateMachine&) override { return g_log.push_back(m_name + " exit"), 1; }
    void Command(CWarStateMachine&, int id) override { g_log.push_back(m_name + " command " + std::to_string(id)); }

private:
    std::string m_name;
};

// Empties the log as it reads it, so each expectation covers just what happened since the last
// call. With no entries it gives an empty string, and a separator is put in only once something
// has been joined.
std::string Joined()
{
    std::string s;
    for (const std::string& e : g_log)
        s += (s.empty() ? "" : ", ") + e;
    g_log.clear();
    return s;
}

class CountingView : public CWarBattleView {
public:
    void PushCommandHandler() override { ++pushes; }
    int pushes = 0;
};

// A unit that remembers whether it acted and whether it acts on its own;
// as a battle unit, the end of its action ends its acting on its own.
class ActingButai : public TestButai {
public:
    ActingButai(CWarGundan* army, bool automatic, bool players)
        : TestButai(army, CPoint(1, 1)), acting(automatic), player(players)
    {
    }
    bool HasActed() const override { return acted; }
    void FinishAction() override
    {
        acted = true;
        acting = false;
    }
    bool IsActing() const override { return acting; }
    bool IsUserControlled() const override { return player; }
    bool acted = false;
    bool acting;
    bool player;
};
} // namespace

TEST(WarStateMachine, ExitsAndDeletesTheOldStateBeforeTheNewOneEnters)
{
    g_log.clear();
    CWarStateMachine sm;
    sm.Command(4000);
    EXPECT_EQ(0, sm.Update()) << "no state: the battle has nothing to run";
    EXPECT_EQ("", Joined()) << "a command without a current state is ignored";
    sm.SetPending(new Probe("a"));
    EXPECT_TRUE(sm.HasPendingState());
    EXPECT_EQ(1, sm.Begin());
    EXPECT_EQ("a enter", Joined());
    sm.Command(4001);
    sm.Update();
    EXPECT_EQ("a command 4001, a update", Joined());
    // The log is next read after Begin, so the test fixes the order of the three entries, not
    // which of the two calls wrote each.
    sm.SetPending(new Probe("b"));
    sm.Begin();
    EXPECT_EQ("a exit, a deleted, b enter", Joined());
}

TEST(WarStateMachine, OnlyTheStateQueuedLastIsBegunAndInputWaitsForIt)
{
    g_log.clear();
    WarBattle b;
    CWarStateMachine sm;
    b.manager->Start(0, &sm, nullptr);
    EXPECT_FALSE(b.manager->IsInputBlocked());
    b.manager->QueueState(new Probe("first"));
    b.manager->QueueState(new Probe("second"));
    // A state replaced in the queue was never entered, so it is deleted without an exit entry.
    EXPECT_EQ("first deleted", Joined());
    EXPECT_TRUE(b.manager->IsInputBlocked()) << "clicks wait while a state is queued";
    // Taking the state empties the manager's queue and hands it to the machine. Input stays
    // blocked across the handover until Begin makes the state current.
    sm.SetPending(b.manager->TakeQueuedState());
    EXPECT_TRUE(b.manager->IsInputBlocked()) << "and while it is pending";
    sm.Begin();
    EXPECT_FALSE(b.manager->IsInputBlocked());
    EXPECT_EQ("second enter", Joined());
    // The machine is declared after the battle and so is destroyed before it; the manager must
    // drop its pointer first.
    b.manager->ForgetStateMachine(&sm);
}

TEST(WarButaiActionState, HandsTheUnitBackAsItsCommandAsks)
{
    struct Case {
        const char* name;
        bool players;  // the acting units are the player's
        bool automatic;
        int endAction;
        int pushes;  // the main command handler restored
        bool acted;
    };
    // The first two rows differ only in the automatic flag. FinishAction clears that flag, so both
    // units look alike once the action is over; the zero pushes in the second row hold only if the
    // flag is read before the action is finished.
    const Case cases[] = {
        {"a player's command", true, false, 1, 1, true},
        {"an automatic action in the player's phase", true, true, 1, 0, true},
        {"a command that leaves the unit its turn", true, false, 0, 1, false},
        // The computer's phase takes no input: 靜觀 and 委任 stay off.
        {"the computer's unit in its phase", false, true, 1, 0, true},
    };
    for (const Case& c : cases) {
        WarBattle b;
        CountingView view;
        CWarStateMachine sm;
        b.manager->Start(0, &sm, &view);
        ActingButai* unit = new ActingButai(b.manager->GetFirstGundan(), c.automatic, c.players);
        b.manager->GetFirstGundan()->GetFieldList().AddTail(unit);
        b.manager->GetActingList().AddTail(unit);
        b.manager->SetSelectedButai(unit);
        CWarKousakuSakuState* state = new CWarKousakuSakuState;
        state->SetEndAction(c.endAction);
        sm.SetPending(state);
        sm.Begin();
        sm.Update();
        // Read before the next state is taken from the queue: the action is finished by the
        // command state itself, while the handler count is checked only after the following state
        // has been applied.
        EXPECT_EQ(c.acted, unit->acted) << c.name;
        EXPECT_TRUE(b.manager->HasQueuedState()) << c.name << ": the next state is queued";
        sm.SetPending(b.manager->TakeQueuedState());
        sm.Apply();
        EXPECT_EQ(c.pushes, view.pushes) << c.name;
        EXPECT_EQ(nullptr, b.manager->GetSelectedButai()) << c.name;
        b.manager->ForgetStateMachine(&sm);
        // The view is also a local declared after the battle, so the manager has to let go of it
        // before the loop body ends.
        b.manager->ForgetView();
    }
}
