#pragma once
// The clans the players take at the start of a new game: up to eight, chosen
// one by one and kept in the order they were picked, and the game level.
// The player-daimyo panel shows them; this holds the rules.

#include "world/Handles.h"

class CGameState;

class CPlayerChoice {
public:
    enum { Slots = 8 };
    enum ToggleResult { Unchanged = 0, Added = 1, Removed = 2 };

    // Adds a clan not yet chosen at the first free slot, or removes a chosen
    // one, moving the later ones up. A null clan, or a ninth, changes nothing.
    ToggleResult Toggle(CDaimyouHandle clan);
    CDaimyouHandle Get(int slot) const;
    void Clear();
    // Whether slot 0 holds a valid clan, so OK needs no question.
    bool HasChoice() const;

    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = level ? 1 : 0; }

    // Makes the clans players from slot 0 up to the first slot without a valid
    // clan, and stores the level in the game state.
    void Apply(CGameState& state) const;

private:
    CDaimyouHandle m_slots[Slots];
    int m_level = 0;
};

// The message naming a scenario (0-3) on the panel; -1 for any other number.
int GetScenarioTextMessage(int scenario);

// The panel's pixel layout (client coordinates).
enum PlayerPanelId : int {
    kPlayerPanelTemplate = 160,
    kPlayerPanelMap = 5180,
    kPlayerPanelCard = 5850,
    kPlayerPanelList = 5851,
    kPlayerPanelScenarioText = 5860,
    kPlayerPanelLevel0 = 5184,
    kPlayerPanelLevel1 = 5175,
    kPlayerPanelSettings = 5920,
};
// The level a left press at (x, y) chooses, -1 when it misses both toggles.
int PlayerPanelLevelAt(int x, int y);
