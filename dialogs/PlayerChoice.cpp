/*
 * Keeps the picked clans packed from slot 0, so the first null slot marks the end of the picks;
 * Toggle keeps them that way, and HasChoice and Apply rely on it.
 */
#include "dialogs/PlayerChoice.h"

#include "records/Daimyou.h"
#include "records/GameState.h"
#include "world/Validity.h"

CPlayerChoice::ToggleResult CPlayerChoice::Toggle(CDaimyouHandle clan)
{
    if (clan == CDaimyouHandle())
        return Unchanged;
    for (int i = 0; i < Slots; ++i) {
        if (m_slots[i] == CDaimyouHandle()) {
            m_slots[i] = clan;
            return Added;
        }
        if (m_slots[i] == clan) {
            // Closes the gap so that no null slot stands before a clan: removing B from A, B, C
            // leaves A, C, and the freed last slot is nulled.
            for (int j = i; j + 1 < Slots; ++j)
                m_slots[j] = m_slots[j + 1];
            m_slots[Slots - 1] = CDaimyouHandle();
            return Removed;
        }
    }
    return Unchanged;
}

CDaimyouHandle CPlayerChoice::Get(int slot) const
{
    return slot >= 0 && slot < Slots ? m_slots[slot] : CDaimyouHandle();
}

void CPlayerChoice::Clear()
{
    for (CDaimyouHandle& slot : m_slots)
        slot = CDaimyouHandle();
}

bool CPlayerChoice::HasChoice() const { return IsValidDaimyou(m_slots[0]) != 0; }

void CPlayerChoice::Apply(CGameState& state) const
{
    for (const CDaimyouHandle& clan : m_slots) {
        // An invalid clan stops the loop, so the picks after it are not made players either.
        if (!IsValidDaimyou(clan))
            break;
        clan->SetPlayer();
    }
    if (m_level)
        state.SetAdvancedLevel();
    else
        state.SetBeginnerLevel();
}

int GetScenarioTextMessage(int scenario) { return scenario >= 0 && scenario <= 3 ? 1084 + scenario : -1; }

int PlayerPanelLevelAt(int x, int y)
{
    if (y < 412 || y >= 436)
        return -1;
    if (x >= 652 && x < 700)
        return 0;
    if (x >= 704 && x < 748)
        return 1;
    return -1;
}
