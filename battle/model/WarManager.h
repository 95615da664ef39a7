#pragma once
// The battle manager of the current battle: its two armies, the day and the
// five phases of each day, the units acting in the phase, the selected unit,
// the weather, the computer side's planner, the attack patterns, the state the
// battle flow is to enter next, and the outcome, decided once. It is made on
// first use and destroyed when the battle is left, so every battle starts from
// these values. The world comes from whoever sets the battle up.

#include "battle/model/WarButaiList.h"
#include "battle/model/WarWeather.h"
#include "platform/core/Geometry.h"
#include "world/HandleLists.h"
#include "world/Handles.h"

#include <cstdint>
#include <memory>

class CWarAttackPattern;
class CWarAttackPatternList;
class CWarBattleView;
class CWarButai;
class CWarGundan;
class CWarPlanner;
class CWarState;
class CWarStateMachine;
class CWorld;

class CWarManager {
public:
    enum {
        OutcomeUndecided = 0,
        OutcomeWinner = 1,
        OutcomeCommanderLeft = 2,
        OutcomeOccupied = 3,
        OutcomeCastleSurrendered = 4,
        OutcomeTimeOver = 5,
    };
    enum { LastDay = 30, PhaseCount = 5 };

    // The manager of the current battle, made when first asked for.
    static CWarManager* Get();
    static bool Exists();
    // The battle is over: the next Get makes a fresh manager.
    static void Destroy();

    CWarManager();
    ~CWarManager();
    CWarManager(const CWarManager&) = delete;
    CWarManager& operator=(const CWarManager&) = delete;

    // The campaign the battle belongs to; null when none was given.
    void SetWorld(CWorld* world) { m_world = world; }
    CWorld* GetWorld() const { return m_world; }

    // Weather for the climate kind and the battle's province; keeps the state
    // machine and the view (both may be null), ends the setting up and makes
    // the attack patterns.
    void Start(int climate, CWarStateMachine* stateMachine, CWarBattleView* view);
    int IsSettingUp() const { return m_settingUp; }
    CWarStateMachine* GetStateMachine() const { return m_stateMachine; }
    CWarBattleView* GetView() const { return m_view; }
    // The machine or the view is gone: the manager stops pointing at it.
    void ForgetStateMachine(const CWarStateMachine* sm)
    {
        if (m_stateMachine == sm)
            m_stateMachine = nullptr;
    }
    void ForgetView() { m_view = nullptr; }
    void RefreshView();
    CWarPlanner* GetPlanner() const { return m_planner.get(); }
    CWarAttackPatternList* GetPatterns() const { return m_patterns.get(); }
    void CreatePatterns();

    // Set-up. Army 0 for corps A and army 1 for corps B, each with the
    // player's controller when its corps is the player's.
    void CreateGundans(CGundanUnitHandle a, CGundanUnitHandle b);
    // False when an army cannot be set up; the other army has then won.
    bool SetupCastleBattle(CGundanUnitHandle a, CGundanUnitHandle b, CShiroHandle castle, int castleIsB,
                           CGundanUnitHandle reinforcementsA, CGundanUnitHandle reinforcementsB);
    bool SetupFieldBattle(CGundanUnitHandle a, CGundanUnitHandle b, CGundanUnitHandle unusedA = CGundanUnitHandle(),
                          CGundanUnitHandle unusedB = CGundanUnitHandle());
    // The direction of Q seen from P on the staggered strategic map: 0 upper
    // right, 1 lower right, 2 lower left, 3 upper left; 0 for any cell that is
    // not a diagonal neighbour.
    static int GetRelativeSide(CPoint p, CPoint q);
    // Roles by general; a non-zero flag names army 0's side.
    int AssignFukushou(CBushouHandle general, int firstSide);
    int AssignGunshi(CBushouHandle general, int firstSide);
    int AssignSupplyUnit(CBushouHandle general, int firstSide);

    // Armies.
    CWarGundan* GetFirstGundan() const { return m_gundans[0]; }
    CWarGundan* GetSecondGundan() const { return m_gundans[1]; }
    CWarGundan* GetGundan(int index) const { return index == 0 || index == 1 ? m_gundans[index] : nullptr; }
    // The other army; army 0 when the argument is neither.
    CWarGundan* GetOtherGundan(const CWarGundan* army) const;
    CWarGundan* GetEnemyGundan(const CWarButai* unit) const;
    CWarGundan* GetActiveGundan() const { return m_active; }
    CWarGundan* SetActiveGundan(CWarGundan* army);

    // Units.
    CWarButai* GetSelectedButai() const { return m_selected; }
    // Answers the unit selected before.
    CWarButai* SetSelectedButai(CWarButai* unit);
    bool IsOwnButai(const CWarButai* unit) const;
    bool IsEnemyButai(const CWarButai* unit) const { return !IsOwnButai(unit); }
    // The field unit on the cell, army 0 searched first; null for none.
    CWarButai* GetButaiAt(CPoint cell) const;
    int IsAnyButaiAt(CPoint cell) const { return GetButaiAt(cell) != nullptr; }
    bool IsOnField(const CWarButai* unit) const { return InAnyList(unit, 0); }
    bool IsCapturedButai(const CWarButai* unit) const { return InAnyList(unit, 1); }
    bool IsReserveButai(const CWarButai* unit) const { return InAnyList(unit, 2); }
    bool IsDefeatedButai(const CWarButai* unit) const { return InAnyList(unit, 3); }
    bool IsRetreatedButai(const CWarButai* unit) const { return InAnyList(unit, 4); }
    // Appends the field list of the army, or of both armies when none is given.
    void CollectFieldButai(CWarButaiPtrList& list, const CWarGundan* army = nullptr) const;
    // Either army defends a castle.
    int IsSiege() const;
    int IsCastleArmyButai(const CWarButai* unit) const;
    void MoveSelectedButai(CPoint cell);
    // The selected unit leaves the field.
    void RetreatButai();
    // The unit goes to the enemy's captured list.
    void CaptureButai(CWarButai* unit);
    // The unit changes sides; false, and nothing changed, when it cannot.
    bool DefectButai(CWarButai* unit);

    // Phases and the acting list.
    int GetPhase() const { return m_phase; }
    void NextPhase();
    void NextPhaseWithTurn();
    void BuildActingList(int phase, int flag);
    void RefreshActingList(int flag) { BuildActingList(m_phase, flag); }
    CWarButaiPtrList& GetActingList() { return m_acting; }
    const CWarButaiPtrList& GetActingList() const { return m_acting; }
    bool IsInActingList(const CWarButai* unit) const;
    bool IsActing(const CWarButai* unit) const { return IsInActingList(unit); }
    bool IsAnyActingAt(CPoint cell) const;
    void BeginActingIteration() { m_actingCursor = 0; }
    // The next unit that is not confused and has not acted, made the selected
    // unit; null at the end.
    CWarButai* NextActingButai();
    bool IsFirstActingButaiPlayer() const;
    int GetPlacementFacing() const;
    int IsPhaseFresh() const { return m_phaseFresh; }
    void ClearPhaseFresh() { m_phaseFresh = 0; }
    // The new day; 1 while the battle goes on.
    int StartDay(CWarStateMachine* sm);
    int GetDayCount() const { return m_day; }
    int GetDaysLeft() const { return LastDay - m_day; }
    CWarWeather& GetWeatherObject() { return m_weather; }
    int GetWeather() const { return m_weather.GetWeather(); }
    int GetWind() const { return m_weather.GetWind(); }

    // Outcome.
    // One attack; 1 while the battle goes on.
    int ResolveAttack(CWarButai* attacker, CWarButai* defender, CWarAttackPattern* pattern);
    // An army below 1 morale loses, army 0 tested first; answers the battle-over flag.
    int CheckEnd();
    // Each decides the battle for the army, once; later decisions are ignored.
    void SetWinner(CWarGundan* army) { Decide(OutcomeWinner, army); }
    void SetCommanderLeft(CWarGundan* army) { Decide(OutcomeCommanderLeft, army); }
    void SetOccupied(CWarGundan* army) { Decide(OutcomeOccupied, army); }
    void SetCastleSurrendered(CWarGundan* army = nullptr) { Decide(OutcomeCastleSurrendered, army); }
    void SetTimeOver() { Decide(OutcomeTimeOver, nullptr); }
    void MarkBattleOver() { m_battleOver = 1; }
    int IsBattleOver() const { return m_battleOver; }
    int32_t GetOutcome() const { return m_outcome; }
    CWarGundan* GetDecidedGundan() const { return m_decided; }

    // The state the battle flow enters next; a state never taken is deleted
    // when another is queued.
    void QueueState(CWarState* state);
    // Hands the pending state over (null when none).
    CWarState* TakeQueuedState();
    CWarState* GetLastState() const { return m_lastState; }
    bool HasQueuedState() const { return m_pending != nullptr; }
    bool IsInputBlocked() const;

    // Hands a battle message to the state machine; dropped without one.
    void ShowMessage(const char* text, int kind);
    void ShowButaiMessage(CWarButai* unit, const char* text, int kind);

    void SetNavalBattle(int flag) { m_naval = flag ? 1 : 0; }
    int IsNavalBattle() const { return m_naval; }
    int SetCommandInputOpen(int flag);
    int IsCommandInputOpen() const { return m_inputOpen; }
    int GetTurnFlag() const { return m_turnFlag; }
    int SetTurnFlag(int value);
    void RequestEndDelegation() { m_endDelegation = 1; }
    int IsEndDelegationRequested() const { return m_endDelegation; }
    void EndDelegation();

    // The advanced level's handicap: army A is the player's, army B the computer's.
    bool IsAdvancedPlayerVsComputer(const CWarGundan* a, const CWarGundan* b) const;
    bool IsNotAdvancedPlayerVsComputer(const CWarGundan* a, const CWarGundan* b) const
    {
        return !IsAdvancedPlayerVsComputer(a, b);
    }
    bool IsAdvancedPlayerVsButai(const CWarGundan* a, const CWarButai* b) const;
    bool IsAdvancedButaiVsGundan(const CWarButai* a, const CWarGundan* b) const;
    bool IsAdvancedButaiVsButai(const CWarButai* a, const CWarButai* b) const;
    bool IsAdvancedButai(const CWarButai* unit) const;
    bool IsAdvancedPlayerGundan(const CWarGundan* army) const;

    // The music to switch back to when the outcome is shown; -1 for none.
    int32_t GetMusicToRestore() const { return m_musicToRestore; }
    void SetMusicToRestore(int32_t music) { m_musicToRestore = music; }
    // While set, placing a battle unit leaves its facing as it is; starting a
    // battle in the battle view clears it.
    int IsQuickBattle() const { return m_quickBattle; }
    void SetQuickBattle() { m_quickBattle = 1; }
    void ClearQuickBattle() { m_quickBattle = 0; }

private:
    void Decide(int outcome, CWarGundan* army);
    bool InAnyList(const CWarButai* unit, int n) const;
    void PreparePlayerPhase();
    bool IsAdvancedLevel() const;

    int32_t m_endDelegation = 0;
    int32_t m_outcome = OutcomeUndecided;
    CWarGundan* m_decided = nullptr;
    CWarButaiPtrList m_acting;
    int32_t m_phase = 0;
    std::unique_ptr<CWarPlanner> m_planner;
    CWarGundan* m_gundans[2] = {nullptr, nullptr};
    CWarGundan* m_active = nullptr;
    CWarButai* m_selected = nullptr;
    int32_t m_day = 0;
    CWarWeather m_weather;
    CCountryHandle m_province;
    int32_t m_battleOver = 0;
    int32_t m_naval = 0;
    int32_t m_inputOpen = 0;
    std::unique_ptr<CWarAttackPatternList> m_patterns;
    int32_t m_settingUp = 1;
    int32_t m_actingCursor = 0;
    int32_t m_phaseFresh = 1;
    CWarState* m_lastState = nullptr;
    CWarState* m_pending = nullptr;
    CWarStateMachine* m_stateMachine = nullptr;
    CWarBattleView* m_view = nullptr;
    int32_t m_turnFlag = 1;
    CWorld* m_world = nullptr;
    int32_t m_musicToRestore = -1;
    int32_t m_quickBattle = 1;
};
