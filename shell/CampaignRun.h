#pragma once
// A campaign played without a window: a scenario or a saved game is loaded,
// every clan is handed to the computer and the game flow runs month after
// month through the sinks (whose defaults answer every question), as the
// maintainer's headless runs and their tests drive it. The flow's steps are
// those registered (RegisterGameFlowSteps).
#include "shell/GameFlow.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CWorld;

class CCampaignRun : public CFlowContext {
public:
    // The run keeps the world current while it lives.
    explicit CCampaignRun(CWorld& world);
    ~CCampaignRun() override;
    CCampaignRun(const CCampaignRun&) = delete;
    CCampaignRun& operator=(const CCampaignRun&) = delete;

    // A scenario or saved-game file, whole; false with the reason.
    bool Load(const uint8_t* bytes, size_t length, std::string& error);
    bool LoadFile(const char* path, std::string& error);
    bool Save(const char* path, std::string& error);
    // No clan stays with a player.
    void HandAllToComputer();

    // One month: its end test, month change, events and every clan's turn,
    // stopping at the next month's end test. False when the game ended
    // instead, or the month did not end within its bound of steps, or one
    // daimyo's turn took more passes than its bound (an endless turn).
    bool RunMonth();
    bool IsOver() const { return m_over; }
    // The passes one daimyo's turn may take (each pass one step of the
    // innermost process); the default is far above what any turn needs.
    void SetTurnPassBound(long passes) { m_turnBound = passes; }
    // The most passes one daimyo's turn took so far, and whether the last
    // month stopped at the bound.
    long GetLongestTurn() const { return m_longestTurn; }
    bool HitTurnBound() const { return m_hitTurnBound; }

    int GetYear() const;
    int GetMonth() const;
    // HashCampaignBody of the saved body.
    uint64_t HashBody() const;

    // CFlowContext.
    bool HasTurnDaimyou() override;
    bool IsGameOver() override;
    bool IsAutoSaveMode() override { return false; }
    void StartGameMusic() override {}

private:
    CWorld& m_world;
    CWorld* m_previousWorld;
    std::unique_ptr<CGameFlowProcess> m_flow;
    bool m_over = false;
    long m_turnBound;
    long m_longestTurn = 0;
    bool m_hitTurnBound = false;
};

// A 64-bit fingerprint of a saved body for comparing runs: two 32-bit lanes
// over its words (32-bit multiplies, cheap on the 32-bit target), each byte
// counted once and the length mixed in.
uint64_t HashCampaignBody(const uint8_t* body, size_t size);
