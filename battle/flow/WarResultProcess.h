#pragma once
// The battle aftermath's roll for a captured general, kept for the callback
// that shows the captive to the player for a decision.

#include <cstdint>

class CWarResultProcess {
public:
    CWarResultProcess() = default;
    CWarResultProcess(const CWarResultProcess&) = delete;
    CWarResultProcess& operator=(const CWarResultProcess&) = delete;

    // Rolls the chance with the game's generator just before the captive is
    // shown; returns the roll.
    int RollCaptive(int32_t chance);
    int GetCaptiveRoll() const { return m_captiveRoll; }

private:
    int32_t m_captiveRoll = 0;
};
