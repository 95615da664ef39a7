/*
 * Turns clicks in the settings dialog into values and holds the choices until they are kept or
 * dropped. Load comes first and copies the options and sound flags; Select, SetMusic and
 * SetEffects then work on the copies, and only Store writes the options back. Sound can change
 * while the dialog is open, so Store or Restore has to set the switches at the end.
 */
#include "shell/SettingsRules.h"

#include "records/GameState.h"

namespace {

// By row, the control of each value.
const int kIndicators[kSettingsRows][kSettingsRowIndicators] = {
    {5250, 5251, 5611, -1},
    {5256, 5257, 5258, -1},
    {5870, 5872, 5871, -1},
    {5873, 5875, 5874, 5876},
};

struct ClickArea {
    int left, top, right, bottom;
    SettingsClick::Kind kind;
    int row, value;
};
// The areas follow the screen, not the values: in rows 2 and 3 the second area is value 2 and the
// third is value 1, so a press at (160, 110) gives row 2, value 2. Row 0 has no area for its value
// 2.
const ClickArea kAreas[] = {
    {96, 32, 120, 56, SettingsClick::MusicOn, -1, -1},
    {124, 32, 148, 56, SettingsClick::MusicOff, -1, -1},
    {96, 64, 120, 88, SettingsClick::EffectsOn, -1, -1},
    {124, 64, 148, 88, SettingsClick::EffectsOff, -1, -1},
    {252, 32, 276, 56, SettingsClick::Option, 0, 0},
    {280, 32, 304, 56, SettingsClick::Option, 0, 1},
    {252, 64, 276, 88, SettingsClick::Option, 1, 0},
    {280, 64, 304, 88, SettingsClick::Option, 1, 1},
    {308, 64, 332, 88, SettingsClick::Option, 1, 2},
    {96, 100, 152, 124, SettingsClick::Option, 2, 0},
    {156, 100, 212, 124, SettingsClick::Option, 2, 2},
    {216, 100, 272, 124, SettingsClick::Option, 2, 1},
    {96, 132, 152, 156, SettingsClick::Option, 3, 0},
    {156, 132, 212, 156, SettingsClick::Option, 3, 2},
    {216, 132, 272, 156, SettingsClick::Option, 3, 1},
    {276, 132, 332, 156, SettingsClick::Option, 3, 3},
};

}  // namespace

int SettingsIndicatorId(int row, int value)
{
    if (row < 0 || row >= kSettingsRows || value < 0 || value >= kSettingsRowIndicators)
        return -1;
    return kIndicators[row][value];
}

SettingsClick SettingsClickAt(int x, int y)
{
    SettingsClick click;
    for (const ClickArea& a : kAreas) {
        // The right and bottom edges lie outside: at y = 40, x = 119 hits the first area, while x
        // = 120 falls into the gap and leaves the kind at None.
        if (x >= a.left && x < a.right && y >= a.top && y < a.bottom) {
            click.kind = a.kind;
            click.row = a.row;
            click.value = a.value;
            break;
        }
    }
    return click;
}

void CSettingsChoices::Load(const CGameState& state, CSettingsSound& sound)
{
    m_musicAvailable = sound.IsMusicAvailable();
    m_effectsAvailable = sound.IsEffectsAvailable();
    // Unavailable music counts as off whatever the state says, and Restore will use that same
    // value.
    m_music = m_musicAtOpening = m_musicAvailable && state.IsMusicOn();
    m_effects = m_effectsAtOpening = m_effectsAvailable && state.IsSoundEffectsOn();
    // A stored value without an indicator lights none and goes back as it was.
    m_value[0] = state.GetAmbientSetting();
    m_value[1] = state.GetMessageSpeed();
    m_value[2] = state.GetPlayerBattleMode();
    m_value[3] = state.GetOtherBattleMode();
}

void CSettingsChoices::StartTrying(CSettingsSound& sound)
{
    sound.MusicOn();
    if (!m_music)
        sound.MusicOff();
    // Switched on even when effects are chosen off; m_effects keeps the choice.
    sound.EffectsOn();
}

CSettingsChoices::Change CSettingsChoices::Select(int row, int value)
{
    Change change;
    if (row < 0 || row >= kSettingsRows)
        return change;
    // The hidden third map position reads as the second one.
    const int current = row == 0 && m_value[row] == 2 ? 1 : m_value[row];
    // With 2 stored in row 0, choosing 1 changes nothing and the 2 stays; choosing 0 unlights 5611
    // and lights 5250.
    if (value == current)
        return change;
    change.unlit = SettingsIndicatorId(row, m_value[row]);
    m_value[row] = value;
    change.lit = SettingsIndicatorId(row, value);
    return change;
}

void CSettingsChoices::SetMusic(bool on, CSettingsSound& sound)
{
    if (on) {
        if (!m_musicAvailable)
            return;
        if (!m_music)
            sound.MusicOn();
        m_music = true;
        return;
    }
    if (m_musicAvailable && m_music)
        sound.MusicOff();
    m_music = false;
}

void CSettingsChoices::SetEffects(bool on, CSettingsSound& sound)
{
    if (on) {
        if (!m_effectsAvailable)
            return;
        // Only a change from off to on plays the sample; the effects switch itself waits for Store
        // or Restore.
        if (!m_effects)
            sound.PlaySample();
        m_effects = true;
        return;
    }
    m_effects = false;
}

bool CSettingsChoices::Store(CGameState& state, CSettingsSound& sound) const
{
    if (m_music)
        sound.MusicOn();
    else
        sound.MusicOff();
    if (m_effects)
        sound.EffectsOn();
    else
        sound.EffectsOff();
    state.SetMessageSpeed(m_value[1]);
    state.SetPlayerBattleMode(m_value[2]);
    state.SetOtherBattleMode(m_value[3]);
    // Read before the write, since the answer compares the state's own value before and after.
    const int before = state.GetAmbientSetting();
    state.SetAmbientSetting(m_value[0]);
    return state.GetAmbientSetting() != before;
}

void CSettingsChoices::Restore(CSettingsSound& sound) const
{
    if (m_musicAtOpening)
        sound.MusicOn();
    else
        sound.MusicOff();
    if (m_effectsAtOpening)
        sound.EffectsOn();
    else
        sound.EffectsOff();
}
