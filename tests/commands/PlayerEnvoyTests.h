#pragma once
// What the tests of the court, diplomacy and plot menus' commands share: the
// player's house in the standard world, the turn that issues the command, and
// a stand-in for the command the menu starts.
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Executes by handing control straight back.
template <class Command>
class QuickEnvoyCommand : public Command {
public:
    QuickEnvoyCommand(CProcess* parent, int type, CBushouHandle general) : Command(parent, type, general) {}
    bool IsReady() override { return true; }
    void Execute() override { this->SwitchTo(this->GetParent(), false); }
};

struct PlayerEnvoyTest : ::testing::Test {
    WorldBuilder b;
    RecordingSink sink;
    ScopedSink scope{sink};
    std::vector<std::string> log;
    TestIssuer turn{log};

    void SetUp() override
    {
        b.BuildStandard();
        b.oda->SetPlayer();
    }
    // Runs the command under the turn until control is back with the turn.
    void RunUnderTurn(CProcess* command)
    {
        turn.Push(command);
        for (int i = 0; i < 20; ++i) {
            log.clear();
            turn.Run();
            if (!log.empty())
                return;
        }
        FAIL() << "the command never returned";
    }
};
