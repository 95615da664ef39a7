#pragma once
// The battle manager of the current battle: its two armies, the selected unit,
// the weather, and the outcome. It is made on first use and destroyed when the
// battle is left, so every battle starts from these values.

#include "battle/model/WarWeather.h"
#include "platform/core/Geometry.h"
#include "world/Handles.h"

#include <cstdint>

class CWarButai;
class CWarGundan;
class CWarStateMachine;
class CVesk5WarView;

class CWarManager {
public:
    enum { OutcomeUndecided = 0, OutcomeCastleSurrendered = 4 };

    // The manager of the current battle, made when first asked for.
    static CWarManager* Get();
    static bool Exists();
    // The battle is over: the next Get makes a fresh manager.
    static void Destroy();

    CWarManager() = default;
    ~CWarManager();
    CWarManager(const CWarManager&) = delete;
    CWarManager& operator=(const CWarManager&) = delete;

    // Weather for the climate kind and the battle's province; keeps the state
    // machine and the view (both may be null) and ends the setting up.
    void Start(int climate, CWarStateMachine* stateMachine, CVesk5WarView* view);
    int IsSettingUp() const { return m_settingUp; }
    CWarStateMachine* GetStateMachine() const { return m_stateMachine; }
    CVesk5WarView* GetView() const { return m_view; }

    // Army 0 for corps A and army 1 for corps B.
    void CreateGundans(CGundanUnitHandle a, CGundanUnitHandle b);
    CWarGundan* GetFirstGundan() const { return m_gundans[0]; }
    CWarGundan* GetSecondGundan() const { return m_gundans[1]; }
    CWarGundan* GetGundan(int index) const { return index == 0 || index == 1 ? m_gundans[index] : nullptr; }
    // The other army; army 0 when the argument is neither.
    CWarGundan* GetOtherGundan(const CWarGundan* army) const;
    CWarGundan* GetEnemyGundan(const CWarButai* unit) const;

    CWarButai* GetSelectedButai() const { return m_selected; }
    // Answers the unit selected before.
    CWarButai* SetSelectedButai(CWarButai* unit);
    // The field unit on the cell, army 0 searched first; null for none.
    CWarButai* GetButaiAt(CPoint cell) const;
    int IsAnyButaiAt(CPoint cell) const { return GetButaiAt(cell) != nullptr; }
    // Either army defends a castle.
    int IsSiege() const;
    int IsCastleArmyButai(const CWarButai* unit) const;
    // The reduced factors of the advanced level for the unit's rolls: the
    // level and the armies' player flags come with the armies' set-up, so
    // until then no roll is reduced.
    int IsAdvancedButai(const CWarButai* unit) const
    {
        (void)unit;
        return 0;
    }

    // Hands a battle message to the state machine; dropped without one.
    void ShowMessage(const char* text, int kind);

    void SetProvince(CCountryHandle province) { m_province = province; }
    CCountryHandle GetProvince() const { return m_province; }
    CWarWeather& GetWeatherObject() { return m_weather; }
    int GetWeather() const { return m_weather.GetWeather(); }
    int GetWind() const { return m_weather.GetWind(); }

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
    CWarGundan* m_gundans[2] = {nullptr, nullptr};
    CWarButai* m_selected = nullptr;
    CWarWeather m_weather;
    CCountryHandle m_province;
    CWarStateMachine* m_stateMachine = nullptr;
    CVesk5WarView* m_view = nullptr;
    int32_t m_settingUp = 1;
    int32_t m_musicToRestore = -1;
    int32_t m_quickBattle = 1;
    int32_t m_outcome = OutcomeUndecided;
};
