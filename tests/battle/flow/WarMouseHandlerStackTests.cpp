// The battle view's pile of input modes: who is activated and deleted when,
// replacements that wait for the next operation, null entries, and handlers
// that leave the pile from inside their own events.
#include "battle/flow/WarMouseHandler.h"
#include "battle/flow/WarMouseHandlerStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using StackLog = std::vector<std::string>;

// Drives the stack with handlers that write each call into a shared log, so the order of
// activation, events, deactivation and deletion becomes a list to compare. A LoggingHandler can
// also pop itself or ask for its replacement during a button press, which tests changes to the
// pile from inside an event. The handlers are created with new and left to the stack to delete.
// The log has to outlive the stack, because the handlers write to it even from their destructors.
class LoggingHandler : public CWarMouseHandler {
public:
    LoggingHandler(StackLog& log, const char* name) : m_log(log), m_name(name) {}
    ~LoggingHandler() override { m_log.push_back("delete " + m_name); }
    void OnActivate(CWarMouseHandlerStack&) override { m_log.push_back("activate " + m_name); }
    void OnDeactivate(CWarMouseHandlerStack&) override { m_log.push_back("deactivate " + m_name); }
    // The press is logged before the pile is touched, so anything the pop or the replacement sets
    // off appears after it in the log.
    void OnLButtonDown(CWarMouseHandlerStack& stack) override
    {
        m_log.push_back("down " + m_name + " " + std::to_string(stack.GetPoint().x));
        if (popOnDown) {
            stack.Pop();
            // Still its own after the pop: the stack keeps it until the event returns.
            m_log.push_back("after pop " + m_name);
        }
        // This only files a request: the handler stays on top until the stack's next operation.
        if (replaceOnDown)
            stack.PushLater(replaceOnDown);
    }
    void OnLButtonUp(CWarMouseHandlerStack&) override { m_log.push_back("up " + m_name); }
    void OnChar(CWarMouseHandlerStack& stack) override
    {
        m_log.push_back("char " + m_name + " " + std::to_string(stack.GetChar()));
    }
    int OnCancel(CWarMouseHandlerStack&) override
    {
        m_log.push_back("cancel " + m_name);
        // Differs from the 0 an empty stack returns, so a test can tell that the handler's own
        // result came through.
        return 7;
    }

    bool popOnDown = false;
    // Given to the stack on a press. By the next event this handler has been replaced, so the same
    // pointer is not handed over twice.
    CWarMouseHandler* replaceOnDown = nullptr;

private:
    StackLog& m_log;
    std::string m_name;
};

}  // namespace

// With no handler, events vanish without effect, and Cancel and Pop both return 0.
TEST(WarMouseHandlerStack, AnEmptyStackDropsEverything)
{
    CWarMouseHandlerStack stack(nullptr);
    stack.OnLButtonDown(1, CPoint(5, 5));
    stack.OnChar('a');
    stack.OnIdle();
    EXPECT_EQ(0, stack.Cancel());
    EXPECT_EQ(0, stack.Pop());
    EXPECT_EQ(nullptr, stack.GetTop());
}

// Each case runs a short script on a fresh stack and lists the log it must produce, including
// lines the script adds itself to mark when something happened.
TEST(WarMouseHandlerStack, ReplacementsWaitForTheNextOperation)
{
    struct Case {
        const char* what;
        void (*run)(CWarMouseHandlerStack&, StackLog&);
        StackLog expected;
    } cases[] = {
        {"two replacements in a row: the first is installed, then replaced by the second",
         [](CWarMouseHandlerStack& s, StackLog& log) {
             s.Push(new LoggingHandler(log, "old"));
             s.PushLater(new LoggingHandler(log, "a"));
             // The second request first carries out the one still waiting, so a is activated
             // before "requested" is logged. Then b waits for the press, which installs it and
             // reaches it with x 3.
             s.PushLater(new LoggingHandler(log, "b"));
             log.push_back("requested");
             s.OnLButtonDown(0, CPoint(3, 0));
         },
         {"activate old", "deactivate old", "delete old", "activate a", "requested", "deactivate a", "delete a",
          "activate b", "down b 3"}},
        {"a replacement by none empties the pile; events are dropped until the next handler",
         [](CWarMouseHandlerStack& s, StackLog& log) {
             s.Push(new LoggingHandler(log, "a"));
             s.Push(new LoggingHandler(log, "b"));
             // The press carries out the request: b is deactivated as the top, then the whole pile
             // is deleted from the bottom up. A single null entry remains, hence the count of 1.
             s.PushLater(nullptr);
             s.OnLButtonDown(0, CPoint(1, 0));
             log.push_back(std::to_string(s.GetCount()));
             s.OnChar('x');
             // Nothing is deactivated here, since the top is the null entry. The earlier 'x' is
             // lost and 'y' arrives as code 121.
             s.Push(new LoggingHandler(log, "c"));
             s.OnChar('y');
         },
         {"activate a", "deactivate a", "activate b", "deactivate b", "delete a", "delete b", "1", "activate c",
          "char c 121"}},
        {"a null entry over a handler: dropped events, then a pop uncovers it",
         [](CWarMouseHandlerStack& s, StackLog& log) {
             s.Push(new LoggingHandler(log, "h"));
             // Pushing null still deactivates h, so the press at 2 reaches nobody. The pop
             // activates h again before it returns 1.
             s.Push(nullptr);
             s.OnLButtonDown(0, CPoint(2, 0));
             log.push_back(std::to_string(s.Pop()));
             s.OnLButtonDown(0, CPoint(4, 0));
         },
         {"activate h", "deactivate h", "activate h", "1", "down h 4"}},
        {"a pop on A, null, B: B goes, the null entry is skipped, A is activated",
         [](CWarMouseHandlerStack& s, StackLog& log) {
             s.Push(new LoggingHandler(log, "A"));
             s.Push(nullptr);
             s.Push(new LoggingHandler(log, "B"));
             // One pop takes the count from 3 to 1: B is deleted and the null entry below it goes
             // too, so A is not left covered.
             log.push_back(std::to_string(s.Pop()));
             log.push_back(std::to_string(s.GetCount()));
         },
         {"activate A", "deactivate A", "activate B", "deactivate B", "delete B", "activate A", "1", "1"}},
        {"a handler that asks for its own replacement runs to its end and goes at the next event",
         [](CWarMouseHandlerStack& s, StackLog& log) {
             auto* a = new LoggingHandler(log, "a");
             a->replaceOnDown = new LoggingHandler(log, "b");
             s.Push(a);
             // "returned" is logged before a is deactivated, which shows that the swap waits for
             // the release. That release then goes to b.
             s.OnLButtonDown(0, CPoint(1, 0));
             log.push_back("returned");
             s.OnLButtonUp(0, CPoint(1, 0));
         },
         {"activate a", "down a 1", "returned", "deactivate a", "delete a", "activate b", "up b"}},
        {"a handler that pops itself in its event is deleted once the event returns",
         [](CWarMouseHandlerStack& s, StackLog& log) {
             s.Push(new LoggingHandler(log, "below"));
             auto* top = new LoggingHandler(log, "top");
             top->popOnDown = true;
             s.Push(top);
             // The pop deactivates top and activates below at once, but top is deleted only after
             // its event returns. Deleting it inside Pop would leave the running handler using its
             // own freed members.
             s.OnLButtonDown(0, CPoint(9, 0));
             s.OnLButtonUp(0, CPoint(9, 0));
         },
         {"activate below", "deactivate below", "activate top", "down top 9", "deactivate top", "activate below",
          "after pop top", "delete top", "up below"}},
        {"cancel reaches the top with no point; a character carries its code",
         [](CWarMouseHandlerStack& s, StackLog& log) {
             s.Push(new LoggingHandler(log, "h"));
             s.OnLButtonDown(0, CPoint(8, 0));
             // Cancel clears the point left by the press: x was 8 and now reads -1. After the
             // character y is -1 as well.
             const int result = s.Cancel();
             log.push_back(std::to_string(result) + " " + std::to_string(s.GetPoint().x));
             s.OnChar(65);
             log.push_back(std::to_string(s.GetPoint().y));
         },
         {"activate h", "down h 8", "cancel h", "7 -1", "char h 65", "-1"}},
    };
    for (const Case& c : cases) {
        StackLog log;
        {
            // The inner scope destroys the stack while the log still exists, so the deletions made
            // by its destructor are recorded after "end".
            CWarMouseHandlerStack stack(nullptr);
            c.run(stack, log);
            log.push_back("end");
        }
        // Whatever the stack still holds goes with it, without deactivation.
        StackLog head(log.begin(), log.begin() + static_cast<long>(c.expected.size()));
        EXPECT_EQ(c.expected, head) << c.what;
        // Past the expected entries only "end" and deletions may follow; a late activation,
        // deactivation or event fails the case.
        for (size_t i = c.expected.size(); i < log.size(); ++i)
            EXPECT_TRUE(log[i] == "end" || log[i].rfind("delete ", 0) == 0) << c.what << ": " << log[i];
    }
}
