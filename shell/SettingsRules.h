#pragma once
// The settings dialog without its window: which indicator stands for which
// stored value, what a click at a point chooses, and what OK and Cancel do to
// the options word of the game state.

class CGameState;

enum SettingsId : int {
    kSettingsTemplate = 157,
    kSettingsMusicOn = 5252,
    kSettingsMusicOff = 5253,
    kSettingsEffectsOn = 5254,
    kSettingsEffectsOff = 5255,
};
// The four rows of indicators: map display, message wait, battles with a
// player, battles without one.
enum { kSettingsRows = 4, kSettingsRowIndicators = 4 };

// The control of a row's value; -1 when the row has no indicator for it
// (the hidden third map indicator is a control, a player battle of 3 is not).
int SettingsIndicatorId(int row, int value);

// What a left press at a client point chooses.
struct SettingsClick {
    enum Kind { None, MusicOn, MusicOff, EffectsOn, EffectsOff, Option } kind = None;
    int row = -1;
    int value = -1;
};
SettingsClick SettingsClickAt(int x, int y);

// The sound switches the dialog works: the game state's, through the sound
// manager in the program.
class CSettingsSound {
public:
    virtual ~CSettingsSound() = default;
    virtual bool IsMusicAvailable() = 0;
    virtual bool IsEffectsAvailable() = 0;
    virtual void MusicOn() = 0;
    virtual void MusicOff() = 0;
    virtual void EffectsOn() = 0;
    virtual void EffectsOff() = 0;
    virtual void PlaySample() = 0;
};

class CSettingsChoices {
public:
    // The stored values; -1 in a row whose value has no indicator.
    void Load(const CGameState& state, CSettingsSound& sound);
    // Music and effects audible while the dialog is open.
    void StartTrying(CSettingsSound& sound);
    // The indicator to unlight and the one to light, both -1 when the value is
    // already chosen.
    struct Change {
        int unlit = -1;
        int lit = -1;
    };
    Change Select(int row, int value);
    void SetMusic(bool on, CSettingsSound& sound);
    void SetEffects(bool on, CSettingsSound& sound);
    // OK: answers whether the map display changed (the main map wants a full
    // refresh). A row the dialog could not show keeps its stored value.
    bool Store(CGameState& state, CSettingsSound& sound) const;
    // Cancel: music and effects as they were at opening.
    void Restore(CSettingsSound& sound) const;

    int Get(int row) const { return row >= 0 && row < kSettingsRows ? m_value[row] : -1; }
    bool IsMusic() const { return m_music; }
    bool IsEffects() const { return m_effects; }

private:
    bool m_music = false, m_musicAtOpening = false;
    bool m_effects = false, m_effectsAtOpening = false;
    bool m_musicAvailable = false, m_effectsAvailable = false;
    int m_value[kSettingsRows] = {2, 0, -1, 2};
};
