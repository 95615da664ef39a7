// The command's state machine driven through the process chain, and its
// failure report.
#include "commands/Command.h"
#include "tests/support/ProcessHarness.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// A child that returns at its first step.
class QuickChild : public CProcess {
public:
    // The log belongs to the test and is shared with the issuer and the command, which puts the
    // entries of all three in one sequence.
    QuickChild(CProcess* parent, Log& log) : CProcess(parent), m_log(log) {}
    void Step() override
    {
        m_log.push_back("child");
        SwitchTo(GetParent(), false);
    }

private:
    Log& m_log;
};

// The defaults describe the full successful path: both checks pass, nothing waits, and the first
// Execute pushes a child. A test row therefore names only what it changes.
struct Hooks {
    bool subject = true;
    bool condition = true;
    int waitingPasses = 0;
    bool ready = true;
    bool canExecute = true;
    // Execute's call that asks for a switch (0: none ever); it pushes a child
    // or hands control straight back.
    int switchingCall = 1;
    bool pushChild = true;
};

// Each logged hook leaves one word. IsWaiting, IsReady and CanExecute log nothing, so a pass in
// which only they are asked appears empty in the expected strings.
class ScriptedCommand : public CCommand {
public:
    ScriptedCommand(CProcess* parent, Log& log, const Hooks& hooks) : CCommand(parent, 0), m_log(log), m_hooks(hooks)
    {
    }
    // Logging the destruction makes visible when the process chain deletes the command.
    ~ScriptedCommand() override { m_log.push_back("~"); }

    void OnEnd() override { m_log.push_back("end"); }
    bool CheckSubject() override
    {
        m_log.push_back("subj");
        return m_hooks.subject;
    }
    bool CheckCondition() override
    {
        m_log.push_back("cond");
        return m_hooks.condition;
    }
    void OnBegin() override { m_log.push_back("begin"); }
    // True until Wait has run the wanted number of times. As Wait does the counting, 2 gives
    // exactly two waiting passes.
    bool IsWaiting() override { return m_waited < m_hooks.waitingPasses; }
    void Wait() override
    {
        ++m_waited;
        m_log.push_back("wait");
    }
    bool IsReady() override { return m_hooks.ready; }
    void OnNotReady() override { m_log.push_back("notready"); }
    bool CanExecute() override { return m_hooks.canExecute; }
    void Execute() override
    {
        m_log.push_back("exec");
        // The count is raised before the comparison, so the first call is number 1 and a
        // switchingCall of 0 is never met.
        if (++m_calls != m_hooks.switchingCall)
            return;
        if (m_hooks.pushChild)
            SwitchTo(new QuickChild(this, m_log), true);
        else
            SwitchTo(GetParent(), false);
    }
    void OnExecuted() override { m_log.push_back("executed"); }

private:
    Log& m_log;
    Hooks m_hooks;
    int m_waited = 0;
    int m_calls = 0;
};

Hooks With(void (*change)(Hooks&))
{
    Hooks h;
    change(h);
    return h;
}

// Bars separate passes and commas separate entries within one. In the first row pass 2 checks and
// begins, passes 3 and 4 change state silently, pass 5 executes, pass 6 runs the child, 7 and 8
// are silent again, and pass 9 ends, deletes and returns to the issuer. A failed check shows "~"
// without "end", because the command never began.
TEST(CommandSteps, StateSequenceOverTheHooks)
{
    struct Case {
        const char* name;
        Hooks hooks;
        const char* passes;
    };
    // Pass 1 is the issuer's step that pushes; a state change shows on the
    // next pass.
    const Case cases[] = {
        {"executes, pushes a child, comes back twice more, returns", Hooks(),
         "|subj,cond,begin|||exec,executed|child|||end,~,parent"},
        {"hands control back from Execute", With([](Hooks& h) { h.pushChild = false; }),
         "|subj,cond,begin|||exec,executed|end,~,parent|parent|parent|parent"},
        {"not ready: begin once, not-ready once, no execute", With([](Hooks& h) { h.ready = false; }),
         "|subj,cond,begin|notready|||end,~,parent|parent|parent|parent"},
        {"waits a pass at a time", With([](Hooks& h) { h.waitingPasses = 2; }),
         "|subj,cond,begin|wait|wait|||exec,executed|child|"},
        {"refused at the last test", With([](Hooks& h) { h.canExecute = false; }),
         "|subj,cond,begin|||||end,~,parent|parent|parent"},
        {"execute without a switch repeats", With([](Hooks& h) { h.switchingCall = 0; }),
         "|subj,cond,begin|||exec|exec|exec|exec|exec"},
        {"execute switching at its third call", With([](Hooks& h) { h.switchingCall = 3; }),
         "|subj,cond,begin|||exec|exec|exec,executed|child|"},
        {"failed subject: no condition, dropped without its end, parent steps",
         With([](Hooks& h) { h.subject = false; }), "|subj,~,parent|parent|parent|parent|parent|parent|parent|parent"},
        {"failed condition", With([](Hooks& h) { h.condition = false; }),
         "|subj,cond,~,parent|parent|parent|parent|parent|parent|parent|parent"},
    };
    for (const Case& c : cases) {
        Log log;
        // A new issuer for each row keeps a command still running after nine passes out of the
        // next row. The log is declared before it and outlives it, since destructors may still
        // write there.
        auto* issuer = new TestIssuer(log);
        issuer->Push(new ScriptedCommand(issuer, log, c.hooks));
        EXPECT_EQ(c.passes, issuer->RunPasses(9)) << c.name;
        delete issuer;
    }
}

// Execute never switches here, so the command stays on the chain and the pointer remains valid for
// the questions after each run. Two passes bring it to waiting and two more to executing.
TEST(CommandSteps, StatesAndTheirEntries)
{
    Log log;
    TestIssuer issuer(log);
    auto* cmd = new ScriptedCommand(&issuer, log, With([](Hooks& h) { h.switchingCall = 0; }));
    EXPECT_EQ(1000, cmd->GetState());
    EXPECT_EQ(0, cmd->GetType());
    issuer.Push(cmd);
    issuer.RunPasses(2);
    EXPECT_EQ(CCommand::StateWaiting, cmd->GetState());
    issuer.RunPasses(2);
    EXPECT_EQ(CCommand::StateExecuting, cmd->GetState());
}

class FailingCommand : public CCommand {
public:
    explicit FailingCommand(CProcess* parent) : CCommand(parent, 25) {}
    void Step() override {}
    bool CheckSubject() override
    {
        if (code >= 0)
            SetFailureCode(code);
        if (text)
            SetFailureText(text);
        // Passing needs both a negative code and no text. A code of 0 would already count as a
        // failure.
        return code < 0 && !text;
    }
    // A family that knows its own code and passes the others on.
    void FormatFailure(int failure, CString& out) override
    {
        // The family translates only its own code; any other goes to the base, which builds the
        // general text with the number, as for 42.
        if (failure == 7001)
            out = "family text";
        else
            CCommand::FormatFailure(failure, out);
    }
    int code = -1;
    const char* text = nullptr;
};

// The rows share one command, so each check must replace the failure before it. The last row sets
// neither code nor text, and must pass with an empty text right after code 42 failed.
TEST(CommandFailure, TheCodeWinsOverTheTextAndACheckClearsTheLast)
{
    Log log;
    TestIssuer issuer(log);
    FailingCommand cmd(&issuer);
    EXPECT_EQ(25, cmd.GetType());
    // Filled beforehand to show that GetFailureText empties its argument even when it answers
    // false.
    CString text("stale");
    EXPECT_FALSE(cmd.GetFailureText(text)) << "no failure yet";
    EXPECT_TRUE(text.IsEmpty());

    struct Case {
        int code;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {-1, "混亂中", "混亂中"},
        {7001, nullptr, "family text"},
        {7001, "混亂中", "family text"},
        {42, "混亂中", "指令執行失敗: No. 42, .\n"},
        {-1, nullptr, ""},
    };
    for (const Case& c : cases) {
        cmd.code = c.code;
        cmd.text = c.text;
        const bool passed = cmd.Check();
        EXPECT_EQ(c.code < 0 && !c.text, passed) << c.shown;
        EXPECT_EQ(*c.shown != '\0', cmd.GetFailureText(text)) << c.shown;
        EXPECT_STREQ(c.shown, text) << c.shown;
    }

    // ResetAndCheckSubject clears a failure left by an earlier check too.
    cmd.code = 42;
    cmd.Check();
    cmd.code = -1;
    // The failure of code 42 is still recorded at this point, and a passing subject check has to
    // remove both the text and the code.
    EXPECT_TRUE(cmd.ResetAndCheckSubject());
    EXPECT_FALSE(cmd.GetFailureText(text));
    EXPECT_EQ(CCommand::NoFailureCode, cmd.GetFailureCode());
}

// The command is only built, never pushed, and its class overrides none of the hooks asked here,
// so the answers are those of CCommand.
TEST(CommandFailure, BaseHooksAnswerTheirDefaults)
{
    Log log;
    TestIssuer issuer(log);
    FailingCommand cmd(&issuer);
    EXPECT_EQ(100, cmd.GetSuccessChance());
    EXPECT_EQ(0, cmd.CallCancel());
    EXPECT_TRUE(cmd.IsReady());
    EXPECT_FALSE(cmd.IsWaiting());
    EXPECT_TRUE(cmd.CanExecute());
}

} // namespace
