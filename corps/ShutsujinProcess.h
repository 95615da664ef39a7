#pragma once
// The expedition: what an attack that has reached its target goes through
// before the battle. Both sides are shown on the main map and the attack is
// announced; a castle that cannot hold falls at once; both sides of a castle
// attack ask the houses pledged to help them for reinforcements and the
// castle forms its defending corps; the battle map is chosen and the armies
// set up; each side holds its war council or sorties at once. It ends in the
// battle in the view, the quick battle, or the aftermath alone, whichever
// then replaces it under the battle start process.
//
// The pauses on the main map last until five seconds have passed, the cell
// effect has ended or the player clicks; without the main map they are skipped.

#include "map/MapPoint.h"
#include "world/GameProcess.h"
#include "world/HandleLists.h"
#include "world/Handles.h"

#include <cstdint>

class CShutsujinResult;
class CWarStartProcess;

// The player's side of the expedition's questions, registered by the window
// build. A runner left null is not available: the expedition then decides as
// for a computer house (the garrison, the war council) or takes the request
// as not answered (the reinforcements).
struct CWarCouncilRequest {
    CGundanUnitHandle corps;
    int army = 0;
    int sizeCode = 0;
    int castleBattle = 0;
    int sortieLimit = 5;
};
struct CWarCouncilChoice {
    CBushouHandle strategist;
    CBushouHandle supply;
    CBushouHandle vice[3];
    CBushouList sortie;
    int formations[4] = {0, 0, 0, 0};
};
struct CExpeditionDialogs {
    // The form-corps dialog on the new corps with a fixed candidate list:
    // 1 confirmed, 2 cancelled.
    int (*formGarrison)(CShiroHandle castle, CGundanUnitHandle corps, const CBushouList& candidates) = nullptr;
    // The sortie formation dialog of the house at the castle: 1 with the
    // generals chosen, 2 cancelled.
    int (*chooseSortie)(CDaimyouHandle house, CShiroHandle castle, CBushouList& generals) = nullptr;
    // The war council dialog: 1 with the council's choices, 2 cancelled.
    int (*holdCouncil)(const CWarCouncilRequest& request, CWarCouncilChoice& choice) = nullptr;
};
void SetExpeditionDialogs(const CExpeditionDialogs& dialogs);
const CExpeditionDialogs& GetExpeditionDialogs();

class CShutsujinProcess : public CGameProcess {
public:
    enum { TypeId = 35769 };
    enum {
        Arrival = 1000,
        ArrivalPause = 1001,
        Announcement = 1002,
        TargetCheck = 1003,
        AttackerCollect = 1004,
        AttackerNext = 1005,
        AttackerPause = 1006,
        AttackerAsk = 1007,
        DefenderShow = 1008,
        DefenderPause = 1009,
        Garrison = 1010,
        DefenderCollect = 1011,
        DefenderNext = 1012,
        DefenderSupportPause = 1013,
        DefenderAsk = 1014,
        SetUp = 1015,
        AttackerSide = 1016,
        AttackerSidePause = 1017,
        AttackerSortie = 1018,
        DefenderSide = 1019,
        DefenderSidePause = 1020,
        DefenderSortie = 1021,
        Decision = 1022,
        Aftermath = 1023,
        FullBattle = 1024,
        QuickBattle = 1025,
    };
    // A pause half ends after this long.
    enum { PauseMs = 5000 };
    enum { SideAttacker = 0, SideDefender = 1 };

    // A corps against a corps.
    CShutsujinProcess(CProcess* parent, CGundanUnitHandle attacker, CGundanUnitHandle defender);
    // A corps against a castle (defender the null corps until the castle forms one).
    CShutsujinProcess(CProcess* parent, CGundanUnitHandle attacker, CGundanUnitHandle defender, CShiroHandle castle,
                      int siege);
    ~CShutsujinProcess() override;

    // The battle start process's factory.
    static CProcess* Create(CWarStartProcess* parent, CGundanUnitHandle attacker, CGundanUnitHandle targetCorps,
                            CShiroHandle targetCastle, int castleAttack);

    int32_t GetTypeId() const override { return TypeId; }
    bool CanStart() override { return true; }
    void Step() override;
    void OnEnd() override {}
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnNotify(int32_t code, int32_t a, int32_t b) override;

    void Reset();
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    static bool IsPauseState(int state);

    // The phases.
    void ShowArrival();
    void EndPause();
    void Announce();
    void CheckTarget();
    void CollectAttackerSupporters();
    void NextAttackerSupporter();
    void AskAttackerSupporter();
    void ShowDefender();
    void FormGarrison();
    void CollectDefenderSupporters();
    void NextDefenderSupporter();
    void AskDefenderSupporter();
    void SetUpBattle();
    void ShowAttackerSide();
    void SortieAttacker();
    void ShowDefenderSide();
    void SortieDefender();
    void DecideBattle();
    void StartFullBattle();
    void StartQuickBattle();
    void StartAftermath();

    // Forming.
    void PrepareCorps(CGundanUnitHandle corps);
    void AddUprisingCaptains(CGundanUnitHandle corps);
    // Takes back the captains and the soldiers the split gave: for an
    // expedition that ends without a battle.
    void UndoUprisingCaptains();
    CGundanUnitHandle MakeGarrison(CShiroHandle castle);
    CBushouHandle CreateFootCaptain(CShiroHandle castle);
    virtual CGundanUnitHandle FormGarrisonByPlayer(CShiroHandle castle, const CBushouList& candidates);
    virtual CGundanUnitHandle FormGarrisonAuto(CShiroHandle castle, const CBushouList& candidates);
    void ChooseTroop(CShiroHandle castle, CBushouHandle general, int orderNumber, int& troopType, int& soldiers);

    // Reinforcements.
    CDaimyouHandle GetRequestingHouse(int side) const;
    void CollectSupportHouses(CDaimyouHandle requester, CDaimyouHandle enemy, CDaimyouList& out);
    void CollectSupportCastles(CDaimyouHandle house, CShiroList& out) const;
    // True when a support corps was formed.
    bool AskSupporter(int side, CDaimyouHandle house, CDaimyouHandle requester);

    // The battle map.
    int PickMapVariant(int base, int count) const;
    int GetBranchCastleMap() const;
    int GetMainCastleMap() const;
    int GetCastleMap() const;
    int GetFieldMap() const;
    // The map number it created (1-based); 0 without a place to fight.
    int ChooseBattleMap();
    static int GetMainCastleClass(int mapNumber);
    int GetBattleMusic() const;

    // The war council.
    void HoldCouncil(int side);
    static int ChooseFormation(CBushouHandle first, CBushouHandle second);
    static int IsStrategistCandidate(CBushouHandle general, int32_t unused);

    CGundanUnitHandle GetDefender() const { return m_defender; }
    CGundanUnitHandle GetSupport(int side) const { return side == 0 ? m_attackerSupport : m_defenderSupport; }
    CShiroHandle GetTargetCastle() const { return m_castle; }
    int GetSizeCode() const { return m_sizeCode; }
    int GetPauseCounter() const { return m_pauseCounter; }
    bool IsPauseRunning() const { return m_pauseRunning; }
    const CDaimyouList& GetCandidates() const { return m_candidates; }

private:
    void Init(CProcess* parent);
    void OpenPause(int closingState);
    void AdvancePause();
    void CollectSupporters(int side, int askState, int doneState);
    void NextSupporter(int doneState, int askState, int pauseState);
    void SortieAll(CGundanUnitHandle corps, int army);
    void TurnToward(CGundanUnitHandle corps, const CMapPoint& from, const CMapPoint& to);

    CGundanUnitHandle m_attackerSupport;
    CGundanUnitHandle m_defenderSupport;
    CGundanUnitHandle m_attacker;
    CGundanUnitHandle m_defender;
    CShiroHandle m_castle;
    int32_t m_siege = 0;
    int32_t m_pauseCounter = 0;
    CMapPoint m_attackerCell;
    CMapPoint m_defenderCell;
    CDaimyouList m_candidates;
    CDaimyouHandle m_supporter;
    int32_t m_shown = 0;
    // The running pause half: when it began, and whether one runs (the
    // elapsed time is compared, so the tick count may wrap).
    uint32_t m_pauseStart = 0;
    bool m_pauseRunning = false;
    int32_t m_sizeCode = 0;
    int32_t m_state = Arrival;
    // What the uprising split gave, so that an ending without a battle can
    // take it back.
    struct Split {
        CGundanUnitHandle corps;
        CBushouHandle commander;
        int commanderSoldiers = 0;
        CBushouList captains;
    };
    Split m_split[2];
    int m_splits = 0;
    // Corps the expedition formed (garrison, support), disbanded again when
    // no battle follows.
    CGundanUnitHandle m_formed[3];
};

// Registers the expedition with the battle start process and the uprisings'
// attack with the turn driver.
void RegisterExpedition();
