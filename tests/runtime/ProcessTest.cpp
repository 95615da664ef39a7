// The process chain driven as the document drives it: one Run per simulated
// idle pass, with every hook call written to a log.
#include "runtime/AppHost.h"
#include "runtime/Process.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Stands in for a real process: each hook writes one entry, a word plus the name, so comparing the
// whole log as one string checks the order of the calls as well as their number. The two callbacks
// let a test act from inside a hook, where the chain is halfway through a pass.
class TestProc : public CProcess {
public:
    TestProc(Log& log, std::string name, CGameDoc* doc) : CProcess(doc), m_log(log), m_name(std::move(name)) {}
    TestProc(Log& log, std::string name, CProcess* parent)
        : CProcess(parent), m_log(log), m_name(std::move(name))
    {
    }
    // This body runs before the base destructor, so a process logs its own line ahead of those of
    // the children its base frees.
    ~TestProc() override { m_log.push_back("~" + m_name); }

    int32_t GetTypeId() const override { return typeId; }
    void OnActivate() override { m_log.push_back("activate " + m_name); }
    bool CanStart() override
    {
        m_log.push_back("canstart " + m_name);
        // The flag is read after the callback, so one call can both ask for a switch and refuse to
        // start.
        if (onCanStart)
            onCanStart(*this);
        return canStart;
    }
    void Step() override
    {
        // Counted before the callback runs, so a callback sees 1 during the first step.
        ++steps;
        m_log.push_back("step " + m_name);
        if (onStep)
            onStep(*this);
    }
    void OnEnd() override { m_log.push_back("end " + m_name); }
    LRESULT OnWindowMessage(UINT message, WPARAM, LPARAM) override
    {
        m_log.push_back("message " + m_name + " " + std::to_string(message));
        // OnCommand returns a different number, 8, so a caller can tell that its value came from
        // the right hook of a process in the chain.
        return 7;
    }
    LRESULT OnCommand(UINT id) override
    {
        m_log.push_back("command " + m_name + " " + std::to_string(id));
        return 8;
    }
    void OnNotify(int32_t code, int32_t a, int32_t b) override
    {
        m_log.push_back("notify " + m_name + " " + std::to_string(code) + " " + std::to_string(a) + " " +
                        std::to_string(b));
    }
    // Only asks for the switch; a later Run carries it out. On the root GetParent() is null, so
    // the request names no process at all.
    void End() { SwitchTo(GetParent(), false); }

    bool canStart = true;
    int32_t typeId = -2;
    int steps = 0;
    std::function<void(TestProc&)> onStep;
    std::function<void(TestProc&)> onCanStart;

private:
    // The destructor writes here too, so the log must outlive every process that refers to it.
    Log& m_log;
    std::string m_name;
};

std::string Join(const Log& log)
{
    std::string s;
    // The separator is added only once there is text, so two entries give "a, b" and an empty log
    // gives "".
    for (const std::string& e : log)
        s += (s.empty() ? "" : ", ") + e;
    return s;
}

// Takes what was logged since the last call.
std::string Take(Log& log)
{
    std::string s = Join(log);
    // Emptying the log here makes each expected string cover only the passes since the previous
    // Take.
    log.clear();
    return s;
}

// Owns the root alone. A child handed to SwitchTo is freed by the chain, so a test must not touch
// its pointer after the pass that ends it; a child that was never handed over must be deleted by
// the test.
class ProcessChain : public ::testing::Test {
protected:
    Log log;
    TestProc* root = nullptr;
    // The cast picks the document constructor; a bare nullptr would fit the parent constructor
    // equally well and not compile.
    void SetUp() override { root = new TestProc(log, "root", static_cast<CGameDoc*>(nullptr)); }
    // A test that deletes the root itself sets the pointer to null, which makes this delete do
    // nothing.
    void TearDown() override { delete root; }
    TestProc* Child(TestProc* parent, const char* name) { return new TestProc(log, name, parent); }
    // A line root -> names[0] -> names[1] ..., each linked and stepped once.
    std::vector<TestProc*> Line(std::initializer_list<const char*> names)
    {
        std::vector<TestProc*> line;
        TestProc* parent = root;
        for (const char* n : names) {
            TestProc* c = Child(parent, n);
            // SwitchTo only records the request and the Run links the child, so the line has to
            // grow one process per pass. The new child is then the innermost, and its own switch
            // is the one the next pass looks at.
            parent->SwitchTo(c, true);
            root->Run();
            line.push_back(c);
            parent = c;
        }
        // Drops the activate, canstart and step entries of the setup, so a test sees only what it
        // causes itself.
        log.clear();
        return line;
    }
};

TEST_F(ProcessChain, RootIsAskedEveryPassUntilItAccepts)
{
    root->canStart = false;
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_FALSE(root->Run()) << "pass " << pass;
    EXPECT_EQ(Take(log), "canstart root, canstart root, canstart root");
    EXPECT_EQ(root->steps, 0);
    // The count stays 0 while the root refuses and becomes 1 once it accepts, so it also tells
    // whether the root has started.
    EXPECT_EQ(root->GetRefCount(), 0);

    root->canStart = true;
    EXPECT_TRUE(root->Run());
    EXPECT_TRUE(root->Run());
    EXPECT_EQ(Take(log), "canstart root, step root, step root") << "a started root is not asked again";
    EXPECT_EQ(root->GetRefCount(), 1);
}

TEST_F(ProcessChain, PushedChildGetsItsFirstStepInTheSwitchPass)
{
    root->Run();
    Take(log);
    TestProc* a = Child(root, "a");
    // With nothing pending, the previous target is the process itself, which is why root comes
    // back here and not null.
    EXPECT_EQ(root->SwitchTo(a, true), root) << "previous pending target";
    EXPECT_EQ(Take(log), "activate a") << "OnActivate runs when the switch is asked for";
    EXPECT_EQ(root->GetChild(), nullptr) << "not linked before the next pass";
    EXPECT_EQ(a->GetParent(), root);
    EXPECT_TRUE(root->HasPendingSwitch());

    EXPECT_TRUE(root->Run());
    EXPECT_EQ(Take(log), "canstart a, step a");
    EXPECT_EQ(root->GetChild(), a);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_FALSE(root->HasPendingSwitch());
    root->Run();
    EXPECT_EQ(Take(log), "step a") << "only the innermost is stepped";
}

TEST_F(ProcessChain, ChildThatRefusesToStartIsFreedWithoutItsEnd)
{
    root->Run();
    TestProc* a = Child(root, "a");
    a->canStart = false;
    root->SwitchTo(a, true);
    Take(log);
    EXPECT_TRUE(root->Run());
    // There is no "end a" because a never started. The parent gets the step of this same pass, so
    // the pass is not lost.
    EXPECT_EQ(Take(log), "canstart a, ~a, step root");
    EXPECT_EQ(root->GetChild(), nullptr);
}

TEST_F(ProcessChain, ChildReturningToItsParent)
{
    auto line = Line({"a"});
    TestProc* a = line[0];
    a->End();
    EXPECT_EQ(Take(log), "") << "returning to a process in line activates nothing";
    EXPECT_TRUE(root->Run());
    // One pass ends the child, frees it and steps the parent. From here on a points to freed
    // memory.
    EXPECT_EQ(Take(log), "end a, ~a, step root");
    EXPECT_EQ(root->GetChild(), nullptr);
    EXPECT_EQ(root->GetInnermost(), root);
}

TEST_F(ProcessChain, ProcessEndingItselfFromItsStartStepLivesUntilTheNextPass)
{
    root->Run();
    TestProc* a = Child(root, "a");
    int touchedAfterEnd = 0;
    // The process asks for its end twice, here and again in its step. Neither request may free it,
    // because its own code is still running on the stack.
    a->onCanStart = [](TestProc& p) { p.End(); };
    a->onStep = [&touchedAfterEnd](TestProc& p) {
        p.End();
        p.SetResult(5);  // the object must still be alive here
        // Shows that the callback ran through to its last line, exactly once.
        ++touchedAfterEnd;
    };
    root->SwitchTo(a, true);
    Take(log);
    EXPECT_TRUE(root->Run());
    EXPECT_EQ(Take(log), "canstart a, step a") << "ending in CanStart takes effect at the next pass";
    EXPECT_EQ(touchedAfterEnd, 1);
    EXPECT_EQ(root->GetChild(), a);
    EXPECT_TRUE(root->Run());
    EXPECT_EQ(Take(log), "end a, ~a, step root");
}

TEST_F(ProcessChain, ChildThatEndsAndRefusesInCanStartIsFreedOnce)
{
    root->Run();
    TestProc* a = Child(root, "a");
    // Two reasons to free the child meet in one pass: it asked to go back to its parent and it
    // refused to start. The single "~a" shows that only one of them deletes it.
    a->onCanStart = [](TestProc& p) { p.End(); };
    a->canStart = false;
    root->SwitchTo(a, true);
    Take(log);
    EXPECT_TRUE(root->Run());
    EXPECT_EQ(Take(log), "canstart a, ~a, step root");
}

TEST_F(ProcessChain, StartTopLevelEndsTheWholeLineInnermostFirst)
{
    auto line = Line({"a", "b", "c"});
    // Its parent at first is c, which the switch is about to free; without the new parent x would
    // be left pointing at a deleted process.
    TestProc* x = new TestProc(log, "x", line[2]);  // made anywhere, re-parented to the root
    line[2]->StartTopLevel(x, true);
    EXPECT_EQ(x->GetParent(), root);
    EXPECT_EQ(Take(log), "activate x");
    EXPECT_TRUE(root->Run());
    // The unwinding and the start of x share one pass. The root stays started and gets no step,
    // because x is the innermost by then.
    EXPECT_EQ(Take(log), "end c, ~c, end b, ~b, end a, ~a, canstart x, step x");
    EXPECT_EQ(root->GetChild(), x);
    EXPECT_EQ(x->GetChild(), nullptr);
    EXPECT_EQ(x->GetRefCount(), 1);
}

TEST_F(ProcessChain, SwitchToAGrandparentEndsEveryProcessBelowIt)
{
    auto line = Line({"a", "b", "c"});
    // Asked of c, the innermost, since a request made higher up would wait. Afterwards only
    // line[0] is still valid; b and c are freed.
    line[2]->SwitchTo(line[0], false);
    root->Run();
    EXPECT_EQ(Take(log), "end c, ~c, end b, ~b, step a");
    EXPECT_EQ(line[0]->GetChild(), nullptr);
}

// A request further up is kept, not dropped. First b is stepped while a's request waits, then b
// ends and a gets a step, and only in the third pass, with a innermost, is "later" linked and
// started.
TEST_F(ProcessChain, OnlyTheInnermostPendingSwitchIsCarriedOut)
{
    auto line = Line({"a", "b"});
    TestProc* later = Child(line[0], "later");
    line[0]->SwitchTo(later, true);  // a is not innermost: waits
    Take(log);
    root->Run();
    EXPECT_EQ(Take(log), "step b");
    line[1]->End();
    root->Run();
    EXPECT_EQ(Take(log), "end b, ~b, step a") << "the pass that returns to a steps a";
    root->Run();
    EXPECT_EQ(Take(log), "canstart later, step later") << "a's own switch now happens";
}

TEST_F(ProcessChain, RootEndingItselfStartsAgain)
{
    root->Run();
    root->End();  // names its parent, which is none
    Take(log);
    // No process is left to step, so Run reports false. The root is ended but not deleted, and the
    // next pass asks it to start again.
    EXPECT_FALSE(root->Run());
    EXPECT_EQ(Take(log), "end root");
    EXPECT_EQ(root->GetRefCount(), 0);
    EXPECT_TRUE(root->Run());
    EXPECT_EQ(Take(log), "canstart root, step root");
}

TEST_F(ProcessChain, UnwindingPastTheRootRestartsIt)
{
    auto line = Line({"a"});
    TestProc* stranger = new TestProc(log, "stranger", static_cast<CGameDoc*>(nullptr));
    // The search for the target climbs from a through the root without a match, so a is freed and
    // the root is ended on the way.
    line[0]->SwitchTo(stranger, false);  // not a child nor a parent of anyone in line
    Take(log);
    EXPECT_TRUE(root->Run());
    // Unlike a root that ends itself, this one still gets a step in the same pass, and Run returns
    // true. Its count is already back to 0, so the next pass begins with CanStart.
    EXPECT_EQ(Take(log), "end a, ~a, end root, step root");
    EXPECT_EQ(root->GetRefCount(), 0);
    root->Run();
    EXPECT_EQ(Take(log), "canstart root, step root");
    // The chain never took this process over, so the test frees it.
    delete stranger;
    Take(log);
}

TEST_F(ProcessChain, ResultsByType)
{
    auto line = Line({"a", "b"});
    line[0]->typeId = 40;
    line[1]->typeId = 40;
    // SetResult hands back the value it replaces: 0 first, then 3.
    EXPECT_EQ(line[1]->SetResult(3), 0);
    EXPECT_EQ(line[1]->SetResult(4), 3);
    EXPECT_FALSE(line[1]->SetResultByType(99, 1)) << "no process of that type";
    EXPECT_EQ(root->GetResult(), 0);
    EXPECT_EQ(line[0]->GetResult(), 0);
    EXPECT_EQ(line[1]->GetResult(), 4);
    // Both a and b have type 40. The search starts at the root and not at the caller, so a gets 11
    // and b keeps its 4.
    EXPECT_TRUE(line[1]->SetResultByType(40, 11));
    EXPECT_EQ(line[0]->GetResult(), 11) << "the first of the type from the root";
    EXPECT_EQ(line[1]->GetResult(), 4);
}

TEST_F(ProcessChain, InputReachesTheInnermost)
{
    root->Run();
    // The root is alone here, so it is the innermost and its own OnCommand answers. Line then
    // clears this entry from the log.
    EXPECT_EQ(root->PostCommand(32800), 8);
    auto line = Line({"a", "b"});
    EXPECT_EQ(root->PostCommand(32801), 8);
    EXPECT_EQ(root->PostWindowMessage(0x201, 1, 2), 7);
    EXPECT_TRUE(root->PostNotify(5, -1, 9));
    // Message 0x201 is logged in decimal, as 513. All three calls are made on the root, yet none
    // leaves an entry for root or a.
    EXPECT_EQ(Take(log), "command b 32801, message b 513, notify b 5 -1 9");
    line[1]->End();
    root->Run();
    Take(log);
    root->PostCommand(1);
    EXPECT_EQ(Take(log), "command a 1");
}

TEST_F(ProcessChain, LineQueries)
{
    auto line = Line({"a", "b"});
    // Shows that having a parent is not enough to be in line: the parent must also have linked the
    // child.
    TestProc* loose = Child(line[1], "loose");  // parent set, not linked
    // A process is not its own ancestor, but it does count as in line with itself.
    struct Q {
        const char* what;
        bool got, expected;
    } cases[] = {
        {"root ancestor of b", root->IsAncestorOf(line[1]), true},
        {"b ancestor of root", line[1]->IsAncestorOf(root), false},
        {"a ancestor of a", line[0]->IsAncestorOf(line[0]), false},
        {"b descendant of root", line[1]->IsDescendantOf(root), true},
        {"root descendant of b", root->IsDescendantOf(line[1]), false},
        {"b in line with root", line[1]->IsInLineWith(root), true},
        {"root in line with root", root->IsInLineWith(root), true},
        {"anything in line with none", root->IsInLineWith(nullptr), false},
        {"loose child in line with its parent", loose->IsInLineWith(line[1]), false},
        {"b is root", line[1]->IsRoot(), false},
        {"root is root", root->IsRoot(), true},
    };
    for (const Q& q : cases)
        EXPECT_EQ(q.got, q.expected) << q.what;
    EXPECT_EQ(line[1]->GetRoot(), root);
    EXPECT_EQ(root->GetInnermost(), line[1]);
    delete loose;
    Take(log);
}

TEST_F(ProcessChain, DeletingTheRootFreesTheLineDeepestFirst)
{
    Line({"a", "b", "c"});
    delete root;
    root = nullptr;
    // The root's entry comes first because its destructor body logs before its base frees the line
    // below.
    EXPECT_EQ(Take(log), "~root, ~c, ~b, ~a") << "no OnEnd on deletion";
}

TEST_F(ProcessChain, PendingChildNeverLinkedIsFreedWithItsParent)
{
    auto line = Line({"a", "b"});
    TestProc* waiting = Child(line[0], "waiting");
    // Now a has two children to free, b linked below it and this one pending.
    line[0]->SwitchTo(waiting, true);  // a is not innermost, so this waits
    Take(log);
    delete root;
    root = nullptr;
    // a's pending child goes first, then a's real line; b must not be lost.
    EXPECT_EQ(Take(log), "~root, ~waiting, ~b, ~a");
}

TEST_F(ProcessChain, ScriptedFlowOverIdlePasses)
{
    // The parent runs a child for two steps, which leaves a result for it.
    int seen = -1;
    TestProc* a = nullptr;
    // Pass 1 steps the root, which asks for a. Passes 2 and 3 step a, whose second step leaves 42
    // in the root and ends. Pass 4 frees a and steps the root, which reads 42. Pass 5 steps the
    // root again.
    root->onStep = [&](TestProc& self) {
        if (self.steps == 1) {
            a = Child(&self, "a");
            a->onStep = [](TestProc& c) {
                if (c.steps == 2) {
                    // The result goes to the parent because a is already freed when the root reads
                    // it.
                    c.GetParent()->SetResult(42);
                    c.End();
                }
            };
            self.SwitchTo(a, true);
        } else if (seen < 0) {
            seen = self.GetResult();
        }
    };
    std::vector<bool> stepped;
    for (int pass = 0; pass < 5; ++pass)
        stepped.push_back(root->Run());
    EXPECT_EQ(Take(log),
              "canstart root, step root, activate a, canstart a, step a, step a, end a, ~a, step root, step root");
    EXPECT_EQ(seen, 42);
    for (size_t i = 0; i < stepped.size(); ++i)
        EXPECT_TRUE(stepped[i]) << "pass " << i;
}

class FakeHost : public CAppHost {
public:
    bool HasMainWindow() override { return true; }
    CGameDoc* GetActiveGameDoc() override { return active; }
    CGameDoc* active = nullptr;
};

TEST(ProcessDocument, RootTakesTheMainWindowsDocumentWhenThereIsOne)
{
    Log log;
    // These addresses hold no object; the test only compares them and must never read through
    // them.
    auto* docArg = reinterpret_cast<CGameDoc*>(0x1000);
    auto* active = reinterpret_cast<CGameDoc*>(0x2000);
    {
        TestProc headless(log, "r", docArg);
        EXPECT_EQ(headless.GetDocument(), docArg) << "no main window: the argument";
    }
    FakeHost host;
    host.active = active;
    SetAppHost(&host);
    {
        TestProc root(log, "r", docArg);
        EXPECT_EQ(root.GetDocument(), active) << "with a main window the argument is ignored";
        // The child made next still gets the old document, which shows that it asks its parent and
        // not the host.
        host.active = nullptr;
        TestProc child(log, "c", &root);
        EXPECT_EQ(child.GetDocument(), active) << "a child takes its parent's document";
        TestProc other(log, "o", docArg);
        EXPECT_EQ(other.GetDocument(), nullptr) << "active document that is no game document";
    }
    // The host is a local object, so it must be withdrawn before it goes out of scope, or later
    // tests would reach a dead object.
    SetAppHost(nullptr);
}

}  // namespace
