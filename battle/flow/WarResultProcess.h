#pragma once
// The battle aftermath: takes over from whatever settled the battle (the
// battle controller, the quick battle, or an attack that met no army), one
// state per idle pass in a fixed order, and then hands control back to the
// battle start process. The main map view comes back first; the outcome is
// announced (waiting for its sound and the castle's animation), then each
// state writes its part of the result into the campaign: merit, troops,
// captives, defectors and survivors, deaths, corps, the taken castle and the
// loser's others, the units on the main map and the gates' damage.

#include "shell/MainViewProcess.h"
#include "world/HandleLists.h"
#include "map/MapPoint.h"
#include "platform/core/String.h"

#include <cstdint>

class CShutsujinResult;
class CWarGateList;
class CWarGundan;

// A fought battle's result as the controller and the quick battle hand it over.
struct CWarResultRecord {
    CBushouHandle m_firstBushou;
    CBushouHandle m_secondBushou;
    CWarGundan* m_firstGundan = nullptr;
    CWarGundan* m_secondGundan = nullptr;
    // Null when undecided.
    CWarGundan* m_decidedGundan = nullptr;
    int32_t m_isSiege = 0;
    int32_t m_outcome = 0;
    // Battle-map size code plus one.
    int32_t m_mapSize = 0;
    int32_t m_isQuick = 0;
};

class CWarResultProcess : public CMainViewProcess {
public:
    enum { kSiege = 0x01, kFirstWon = 0x02, kSecondWon = 0x04, kLastCastleTaken = 0x10, kQuick = 0x20 };
    enum { StateCount = 24, LastState = 23 };
    // Result groups: what became of a unit or a general.
    enum { kResultField = 0, kResultCaptured = 1, kResultRetreated = 2, kResultFallen = 3, kResultReserve = 4,
           kResultDefecting = 5, GroupCount = 6 };
    // Sides: the first army's own corps and its other corps, then the second army's.
    enum { SideCount = 4 };

    // A free-standing aftermath (no chain above it).
    CWarResultProcess() : CWarResultProcess(static_cast<CProcess*>(nullptr)) {}
    // Runs under the parent: the process that the battle's settler ran under.
    explicit CWarResultProcess(CProcess* parent);
    ~CWarResultProcess() override;

    // The settlers' hand-over: the aftermath takes the result, then replaces
    // the settler under its parent (the settler ends at the next pass).
    static CWarResultProcess* StartFromBattle(CProcess* settler, const CWarResultRecord& record);
    static CWarResultProcess* StartFromExpedition(CProcess* settler, const CShutsujinResult& record);

    void InitFromBattle(const CWarResultRecord& record);
    void InitFromExpedition(const CShutsujinResult& record);

    bool CanStart() override;
    void Step() override;

    int GetState() const { return m_state; }

    bool IsSiege() const { return (m_flags & kSiege) != 0; }
    bool IsFirstWon() const { return (m_flags & kFirstWon) != 0; }
    bool IsSecondWon() const { return (m_flags & kSecondWon) != 0; }
    bool IsDraw() const { return !IsFirstWon() && !IsSecondWon(); }
    bool IsLastCastleTaken() const { return (m_flags & kLastCastleTaken) != 0; }
    bool IsQuick() const { return (m_flags & kQuick) != 0; }
    bool IsOutcome(int n) const { return m_outcome == n; }
    int GetOutcome() const { return m_outcome; }
    uint16_t GetFlags() const { return m_flags; }
    CBushouHandle GetLeader(int i) const { return i >= 0 && i < 4 ? m_leader[i] : CBushouHandle(); }
    CBushouHandle GetWinnerShushou() const { return m_winnerShushou; }
    CShiroHandle GetBattleShiro() const { return m_battleShiro; }
    CDaimyouHandle GetLeaderDaimyou(int i) const { return i >= 0 && i < 4 ? m_leaderDaimyou[i] : CDaimyouHandle(); }
    CShiroHandle GetFirstShiro() const { return m_firstShiro; }
    CShiroHandle GetSecondShiro() const { return m_secondShiro; }
    CMapPoint GetSecondPoint() const { return m_secondPoint; }

    // The result lists; null outside the groups and sides.
    CWarButaiPtrList* GetButaiList(int group, int side);
    CBushouList* GetBushouList(int group, int side);
    // Each list holds an entry once: adding one it holds does nothing.
    void AddButai(int group, int side, CWarButai* unit);
    void RemoveButai(int group, int side, CWarButai* unit);
    void AddBushou(int group, int side, CBushouHandle general);
    bool RemoveBushou(int group, int side, CBushouHandle general);
    // The first list (lowest side, then lowest group) that holds the general;
    // false with group 6 and side 4 when none does.
    bool FindBushouGroup(CBushouHandle general, int& group, int& side) const;
    bool FindButaiGroup(CBushouHandle general, int& group, int& side) const;
    // The units' generals: unit leaders at the tail, the others at the head.
    static void CollectButaiGenerals(const CWarButaiPtrList& units, CBushouList& out);
    static POSITION FindButaiPosition(const CWarButaiPtrList& units, CBushouHandle general);
    static POSITION FindBushouPosition(const CBushouList& generals, CBushouHandle general);

    bool IsOfLeaderDaimyou(int i, CBushouHandle general) const;
    bool IsOfLeaderDaimyou0(CBushouHandle g) const { return IsOfLeaderDaimyou(0, g); }
    bool IsOfLeaderDaimyou1(CBushouHandle g) const { return IsOfLeaderDaimyou(1, g); }
    bool IsOfLeaderDaimyou2(CBushouHandle g) const { return IsOfLeaderDaimyou(2, g); }
    bool IsOfLeaderDaimyou3(CBushouHandle g) const { return IsOfLeaderDaimyou(3, g); }
    int GetSideOfBushou(CBushouHandle general) const;
    bool IsOnWinningSide(CBushouHandle general) const;
    bool IsOnLosingSide(CBushouHandle general) const;

    // The outcome message's id and its records; 0 when no case fits.
    int ChooseOutcomeMessage(CBushouHandle& general, CShiroHandle& castle) const;

    // State 2: the designated enemy, then merit and prestige of the houses.
    void UpdateDaimyouMerit();
    void DesignateEnemy();
    // State 7: the defenders like the attacker less; the help requests are used up.
    void ReduceFriendship();
    static int IsProvinceOfDaimyou(CCountryHandle province, int32_t daimyouId);
    // 3 for a corps of more than ten, 2 of more than five, else 1.
    static int SizeClassOf(CUnitHandle corps);

    // State 3: an uprising's troops back to its corps' commander; the captains
    // made for the battle hand their troops to their castles, leave their
    // corps and are erased.
    void DisbandCaptains();
    void CollectUprisingTroops(int side);
    void SettleCaptains(int side, CBushouList& settled);
    // State 5: the losers on the field and in reserve are captured or
    // escape; a taken castle's generals are captured; the winner takes the
    // captured commanders' baggage.
    void TakeCaptives();
    void TakeCaptivesOfSide(int side, int captor);
    void RollCaptures(int group, int side, int captor);
    bool RollCapture(CBushouHandle general);
    void ShowCaptured(CBushouHandle general);
    // State 6: the winner's generals taken during the battle are free again.
    void FreeOwnCaptives();
    void FreeCaptivesOfSide(int side);
    // State 8: reserves of a side that did not lose rejoin; captured rebels fall.
    void SortReservesAndRebels();
    void RejoinReserve(int side);
    // State 4: the units' soldiers back to their generals, the wounded and
    // the saved horses and guns to their castles, the armies' supplies to
    // their corps, a beaten commander's baggage to the winner; every general
    // filed by his unit's group and side.
    void ReturnTroops();
    void ReturnTroopsOfSide(int side);
    // The soldiers a general's castle gets back from his losses (rolls for a
    // computer general).
    int WoundedOf(CBushouHandle general, const CWarButai& unit, int before) const;
    // An army's supplies and gold, handed to its own corps.
    static void GiveArmyGoods(CUnitHandle corps, const CWarButai& unit);
    // The unit's soldiers back to its general; wounded, saved horses and guns
    // to his castle, which is returned.
    CShiroHandle ReturnSoldiers(CBushouHandle general, const CWarButai& unit) const;
    int IsPlayerInvolved() const { return m_playerInvolved; }
    // A beaten corps commander's gold, rations, horses, guns and porters go
    // into the besieged castle or to the winner's corps.
    void HandOverBaggage(CBushouHandle commander);

    // A main-view animation the aftermath waits for (states 1 and 21).
    void SetWaiting(int token) { BeginWait(token, 0); }
    int IsWaiting() const { return m_waiting; }

    // State 10: every capturing side judges its captives; those no judge
    // took are free again.
    void HandleCaptured();
    void JudgeCaptives(CBushouHandle captor, int side);
    // 0 execute, 1 release, 2 recruit; remembers the judge and the captive.
    virtual int DecideCaptive(CBushouHandle judge, CBushouHandle captive);
    bool ComputerRecruits(CBushouHandle judge, CBushouHandle captive) const;
    bool ComputerExecutes(CBushouHandle judge, CBushouHandle captive) const;
    // The chance in percent that the captive joins the judge.
    int RecruitChance(CBushouHandle judge, CBushouHandle captive, bool playerJudge) const;
    // The sheet's text for event 0 (it opens) and 1-3 (recruit, release,
    // execute chosen); 0 only when the captive refuses to be recruited.
    int CaptiveSheetText(int event, CString& text) const;
    CBushouHandle GetJudge() const { return m_judge; }
    CBushouHandle GetCaptive() const { return m_captive; }
    int WillCaptiveJoin() const { return m_captiveWillJoin; }
    CBushouHandle GetRecruitedDaimyouHead() const { return m_recruitedDaimyouHead; }
    CBushouHandle GetExecutedDaimyouHead() const { return m_executedDaimyouHead; }

    // Settles one general after the battle: the castle he goes to (his
    // side's when none is given), a ronin, or an uprising dissolved.
    void PlaceBushou(CBushouHandle general, CShiroHandle castle, int unused = 0);
    void SettleBushou(CBushouHandle general, CShiroHandle castle);
    // A beaten clan head out of the taken castle: to a castle his house
    // still holds, else a ronin (a head with none left stays for his house's end).
    void SendDaimyouAway(CBushouHandle general, CShiroHandle castle, CDaimyouHandle winner);
    // The merit a general of the group earns from the battle.
    void AwardMerit(int group, CBushouHandle general);
    // State 11.
    void AwardAllMerit();
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnNotify(int32_t code, int32_t a, int32_t b) override;
    int GetRightClicks() const { return m_rightClicks; }
    // How long a wait for the main view's animation lasts at most.
    enum { kWaitTimeoutMs = 15000 };

    // States 12 to 14: defectors join their new houses, survivors stay with
    // their corps or go home, members without soldiers leave their corps.
    void MoveDefectors();
    void SortSurvivors();
    void ReleaseSoldierlessMembers();
    // A defector's new castle and lord by the side he joins.
    void DefectorDestination(int side, CShiroHandle& castle, CBushouHandle& lord) const;
    void JoinHouse(CBushouHandle general, int side);
    // States 15 to 17: deaths, the commanders' corps, fallen or defecting unit leaders.
    void HandleDeaths();
    void UpdateCorps();
    void SettleLeaders();
    // An other corps' unit leader leaves his corps for his castle; the corps
    // is led by its next commander.
    void LeaveOtherCorps(CBushouHandle general);
    // State 18: a won siege hands the castle over; before that the loser's
    // branch castles go over or break away, and the castle's people leave.
    void CaptureCastle();
    CShiroHandle SettleLoserCastles();
    int LordlessDefectionChance(CShiroHandle castle, CDaimyouHandle winner) const;
    void CastleDefects(CShiroHandle castle, CShiroHandle fallback, int unused);
    void CastleGoesIndependent(CShiroHandle castle, CShiroHandle fallback, int lastMainCastle);
    // State 19: joiners into the taken castle, the remaining losers placed,
    // the dying daimyo out of play.
    void SettleRemaining();
    // State 20: the other corps go home, the winner advances, a beaten corps breaks up.
    void MoveUnits();
    void MoveCorpsTo(CGundanUnitHandle corps, const CMapPoint& to);
    void PlaceCorpsMembers(CBushouHandle leader);
    void EnterCastleAtPosition(CGundanUnitHandle corps, int keepActed);
    // State 22: the commanders' corps into a castle they stand on, the
    // battlefield's construction, the defended castle's defence.
    void ApplyCastleDamage();
    // The defence the castle keeps after what its gates lost, within 1..its maximum.
    int DefenseAfterGates(int defense, const CWarGateList& gates) const;

private:
    // A wait for the main view's animation: the id its end notice carries
    // (the moving corps for a walk), and when it began.
    void BeginWait(int token, int32_t corpsData);
    bool WaitOver();
    void EndWait();
    // State 0: the main map view again, the view let go first; the
    // castle's animation after a won siege; the houses' battle tallies.
    void Prepare();
    void CountBattle();
    // State 23: with no player left and eight right clicks, the choice of players.
    void Finish();
    // State 1: waits for the outcome sound and the animation, then the music
    // of before and the outcome message.
    bool ShowOutcome();
    CBushouHandle FindOtherCorpsLeader(int sideBase, const CWarResultRecord& record) const;
    void AddArmyList(int group, int sideBase, const CWarButaiPtrList& units);


    int32_t m_state = 0;
    CBushouHandle m_leader[4];
    CBushouHandle m_winnerShushou;
    CBushouHandle m_loserShushou;
    CShiroHandle m_battleShiro;
    CMapPoint m_firstPoint;
    CMapPoint m_secondPoint;
    CDaimyouHandle m_leaderDaimyou[4];
    CGundanUnitHandle m_leaderGundan[4];
    CShiroHandle m_firstShiro;
    CShiroHandle m_secondShiro;
    CShiroHandle m_gundanShiro[2];
    CWarButaiPtrList m_butaiList[GroupCount][SideCount];
    CBushouList m_bushouList[GroupCount][SideCount];
    int32_t m_outcome = 0;
    int32_t m_mapSize = 0;
    uint16_t m_flags = 0;
    int32_t m_waiting = 0;
    int32_t m_waitForEffect = 1;
    int32_t m_playerInvolved = 0;
    int32_t m_rightClicks = 0;
    CBushouHandle m_judge;
    CBushouHandle m_captive;
    int32_t m_captiveWillJoin = 0;
    CBushouHandle m_recruitedDaimyouHead;
    CBushouHandle m_executedDaimyouHead;
    CGundanUnitHandle m_movingGundan;
    int32_t m_waitToken = 0;
    int32_t m_waitCorps = 0;
    uint32_t m_waitSince = 0;
};
