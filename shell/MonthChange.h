#pragma once
// The month change: pushed by the game flow once every daimyo has had his
// turn. It may save the game, advances the calendar, shows the new date and
// then runs the monthly and seasonal world updates in a fixed order, one
// state per idle pass, so the map stays live and each message shows in turn.
// The updates are operations of this process; each group lives in a file of
// its own (MonthDeaths.cpp, MonthWeather.cpp, ...).

#include "map/MapPointList.h"
#include "shell/GameProcess.h"
#include "world/HandleLists.h"

class CString;

enum : int32_t {
    kMonthChangeTypeId = 34769,
    kMonthStart = 1000,
    kMonthDone = 2,
    kAnimationFinishedNotice = 32773,
};

// Makes the process abstract over its step; this process is its only child.
class CMonthChangeBase : public CGameProcess {
public:
    using CGameProcess::CGameProcess;
    void Step() override = 0;
};

class CMonthChangeProcess : public CMonthChangeBase {
public:
    explicit CMonthChangeProcess(CProcess* parent);
    ~CMonthChangeProcess() override;

    int32_t GetTypeId() const override { return kMonthChangeTypeId; }
    bool CanStart() override { return true; }
    void Step() override;
    void OnEnd() override {}
    void OnNotify(int32_t code, int32_t a, int32_t b) override;

    int32_t GetState() const { return m_state; }
    CBushouHandle GetSubjectBushou() const { return m_subject; }
    int GetMonthsPlayed() const { return m_monthsPlayed; }
    int GetMonth() const { return m_month; }
    int GetYear() const { return m_year; }

    // --- shared operations
    CBushouHandle FindAblestBushou(CShiroHandle castle);
    static int HasOneMainCastle(CDaimyouHandle daimyou);
    static int HasCastleOfOthers(CDaimyouHandle daimyou);
    int CollectFreeNeighbourCells(int x, int y, CDaimyouHandle daimyou, CMapPointList& list, int allowWithoutCorps);
    static int SubjectTextCallback(CMonthChangeProcess* process, int request, CString& text);

    // --- deaths, corps, weather (MonthDeaths.cpp, MonthCorps.cpp, MonthWeather.cpp)
    void KillOldBushou();
    void KillOldHime();
    void FeedCorps();
    void DisbandEmptyCorps();
    void DoHeavySnow();
    void DoSnowThaw();
    int DoTyphoon();
    void DoFloods();

    // --- the generals' and houses' year (MonthBetrayal.cpp, MonthFamily.cpp, MonthCourt.cpp)
    void BetrayBushou();
    void ComeOfAge();
    void PrincessesYear();
    void BearChildren();
    void ReviewCourtStanding();
    void PromoteBushou();
    void KeepUpBushou();

    // --- castles, ronin and trade (MonthHarvests.cpp, MonthCastles.cpp, MonthRonin.cpp, MonthTrade.cpp)
    void DoPoorHarvests();
    void DoGoodHarvests();
    void DoSeasonReset();
    void PlaceMerchants();
    void UpdateCastle(CShiroHandle castle);
    void DoCastleDefections();
    void MoveRonin();
    void RecruitRonin();
    void UpdateCirculation();
    void DoReligiousUprising();
    void DoForeignTrade();

    // Working lists and flags the updates share.
    CMapPointList& GetTrackList() { return m_track; }
    CMapPointList& GetFloodList() { return m_floods; }
    CBushouList& GetRecruiterList() { return m_recruiters; }
    void SetAnimationFinished(int finished) { m_animationFinished = finished; }
    int GetAnimationFinished() const { return m_animationFinished; }
    void SetSmallMapShown(int shown) { m_smallMapShown = shown; }
    void SetSubjectBushou(CBushouHandle general) { m_subject = general; }

private:
    void StartOfMonth();
    void AdvanceCalendar();
    void WaitForTyphoon();
    void NextCastle();
    void Finish();

    // --- private helpers of the deaths, corps and weather
    // The month's texts: a popup, or a face message when a speaker is given.
    void ShowMonthMessage(uint32_t id, const char* text, CBushouHandle speaker = CBushouHandle());
    // Automatic saving, as the game flow's owner answers it.
    bool IsAutoSaveWanted() const;
    void CancelMarriageOrders(CHimeHandle princess);
    static int CountMarriageLinks(CDaimyouHandle a, CDaimyouHandle b);
    static void SendCorpsMemberHome(CGundanUnitHandle corps, CBushouHandle general, CShiroHandle home);
    CMapPoint PickTyphoonStart();
    int TraceTyphoonPath(int x, int y, int strength);
    int StrikeTyphoonCells(int x, int y, int strength);
    void AnimateTyphoon(int size);
    // The storm's sound and the music it stopped come back when its wait ends.
    void EndStormSound();
    int m_stormSound = 0;
    int m_stormShown = 0;
    int m_stormMusic = -1;
    // The storm's wait ends at the latest then (tick count), however the view fares.
    uint32_t m_typhoonDeadline = 0;

    // --- private helpers of the generals' and houses' year

    // --- private helpers of the castles, ronin and trade

    int32_t m_state = kMonthStart;
    CMapPointList m_track;
    CMapPointList m_floods;
    CBushouList m_recruiters;
    CShiroList m_toVisit;
    int m_autosaved = 0;
    int m_animationFinished = 0;
    int m_typhoonDamage = 0;
    int m_smallMapShown = 0;
    CBushouHandle m_subject;
    int m_monthsPlayed = 0;
    int m_month = 0;
    int m_year = 0;
};

// The game flow's month step becomes this process.
void RegisterMonthChange();
