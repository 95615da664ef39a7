#pragma once
// The battle manager of the current attack. It is made on first use and
// discarded when the attack ends, so every battle starts from these values.

#include <cstdint>

class CWarManager {
public:
    enum { OutcomeUndecided = 0, OutcomeCastleSurrendered = 4 };

    // The manager of the current attack, made when first asked for.
    static CWarManager& Get();
    // The attack is over: the next Get makes a fresh manager.
    static void EndAttack();

    CWarManager() = default;
    CWarManager(const CWarManager&) = delete;
    CWarManager& operator=(const CWarManager&) = delete;

    // The music to switch back to when the outcome is shown; -1 for none.
    int32_t GetMusicToRestore() const { return m_musicToRestore; }
    void SetMusicToRestore(int32_t music) { m_musicToRestore = music; }

    // While set, placing a battle unit leaves its facing as it is; starting a
    // battle in the battle view clears it.
    int IsQuickBattle() const { return m_quickBattle; }
    void SetQuickBattle() { m_quickBattle = 1; }

    int32_t GetOutcome() const { return m_outcome; }
    void SetCastleSurrendered() { m_outcome = OutcomeCastleSurrendered; }

private:
    int32_t m_musicToRestore = -1;
    int32_t m_quickBattle = 1;
    int32_t m_outcome = OutcomeUndecided;
};
