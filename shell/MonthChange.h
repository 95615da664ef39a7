#pragma once
// The month change: pushed by the game flow once every daimyo has had his
// turn. It may save the game, advances the calendar, shows the new date and
// then runs the monthly and seasonal world updates in a fixed order, one
// state per idle pass, so the map stays live and each message shows in turn.
// The updates are operations of this process; each group lives in a file of
// its own (MonthDeaths.cpp, MonthWeather.cpp, ...).

#include "map/MapPointList.h"
#include "world/GameProcess.h"
#include "world/HandleLists.h"

#include <cstdint>
#include <vector>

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
    // 0 nothing, 1 defection with the castle, 2 with the corps, 3 alone, 4 revolt, 5 desertion.
    int ClassifyBetrayal(CBushouHandle general);
    void ComeOfAgeInHouse(CBushouHandle minor, CDaimyouHandle house);
    void ComeOfAgeWithRelative(CBushouHandle minor, CBushouHandle relative);
    static CBushouHandle FindSiblingDaimyou(CBushouHandle minor);
    static CBushouHandle FindWifesFather(CBushouHandle general);
    static int InheritAbility(CBushouHandle father, int attribute);
    static int InheritRighteousness(CBushouHandle father, int attribute);
    static int InheritAptitude(CBushouHandle father, int attribute);
    static int InheritSkill(CBushouHandle father, int attribute);
    static void InheritSkills(CBushouHandle father, CBushouHandle princessGeneral);
    int AskPrincessGeneral();
    // Exactly one of the two is valid; answers the name index chosen.
    int NamePrincess(CBushouHandle princessGeneral, CHimeHandle princess);
    static int IsExtraPoolBushou(CBushouHandle general, int32_t unused);
    // The new general's rank (1-4) after a promotion, else 255.
    static int RankByMerit(CBushouHandle general);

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
    void SetSmallMapShown(int shown) { m_smallMapShown = shown; }
    void SetSubjectBushou(CBushouHandle general) { m_subject = general; }
    // The calendar the updates read; the advance sets it, and a caller that
    // runs one update on its own (a replay, a test) gives it.
    void SetCalendar(int monthsPlayed, int month, int year)
    {
        m_monthsPlayed = monthsPlayed;
        m_month = month;
        m_year = year;
    }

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
    void ReportBetrayal(int kind, CBushouHandle general, CBushouHandle lord, CDaimyouHandle linked);
    void ComeOfAgeAdopted(CBushouHandle minor, CBushouHandle adoptiveFather);
    void AnnounceRetainer(CBushouHandle minor, CBushouHandle newLord);
    void ComeOfAgePrincesses(CDaimyouList& gained);
    void BearDaughter(CDaimyouHandle house, CBushouHandle head);
    void MakePrincessGeneral(CHimeHandle princess, CBushouHandle head, int forPlayer);
    void ReportPromotion(CBushouHandle general, int rank);
    void RecoverCorps(CGundanUnitHandle corps);

    // --- private helpers of the castles, ronin and trade
    // Harvests (MonthHarvests.cpp).
    int CheckHarvests(int mode);
    void ReportHarvestToClans(const CDaimyouList& clans, uint32_t adviserText, uint32_t replyText,
                              uint32_t aloneText);
    // Castle accounts (MonthCastles.cpp).
    int CollectCastleIncome(CShiroHandle castle);
    void HealCastleWounded(CShiroHandle castle);
    void PayCastleUpkeep(CShiroHandle castle, int besieged);
    // Ronin (MonthRonin.cpp).
    static CDaimyouHandle FindTopDaimyou();
    void MoveRoninTo(CBushouHandle ronin, CShiroHandle from, CShiroHandle to);
    int JoinCastle(CBushouHandle ronin, CShiroHandle castle, int flag);
    void TakeCastle(CDaimyouHandle previousOwner, CBushouHandle general, CShiroHandle castle);
    CShiroHandle PickRisingCastle(CBushouHandle ronin);
    int TryRoninRising(CShiroHandle castle, CBushouHandle ronin);
    void LordTakesCastle(CBushouHandle ronin, CBushouHandle lord, CShiroHandle castle);
    int FollowFormerLord(CBushouHandle ronin);
    static CBushouHandle FindSuccessor(CBushouHandle deadLord, CBushouHandle ronin);
    static int GetKinshipScore(CBushouHandle ronin, CBushouHandle general);
    int FollowLordTowards(CBushouHandle ronin, CCountryHandle province);
    int WanderRonin(CBushouHandle ronin);
    int MoveRoninInProvince(CBushouHandle ronin);
    int SeekPrestigiousClan(CBushouHandle ronin, CDaimyouHandle top);
    void TryRecruitRonin(CBushouHandle ronin, CShiroHandle castle);
    // Uprisings and foreign trade (MonthTrade.cpp).
    static CDaimyouHandle FindDaimyouByBloodline(int bloodline);
    static CDaimyouHandle FindSectDaimyou();
    CShiroHandle AskUprisingTarget(CCountryHandle province, CDaimyouHandle sect);
    CShiroHandle AskCastleInProvince(CCountryHandle province);
    static int CastleHasFoundry(CShiroHandle castle, int withPort);
    void TryIronShip(CDaimyouHandle daimyou);
    int TryForeignVisitor(CDaimyouHandle daimyou);
    static CBushouHandle FindNavyBushou(CDaimyouHandle daimyou);
    static CShiroHandle FindShipyardCastle(CDaimyouHandle daimyou);
    static CShiroHandle FindFoundryCastle(CDaimyouHandle daimyou);
    static void GrantJuneCourtRank(CDaimyouHandle daimyou);
    static CKaniHandle FindFreeKani(int grade);

    int32_t m_state = kMonthStart;
    CMapPointList m_track;
    CMapPointList m_floods;
    // The cells on m_floods while a typhoon's path is traced, by cell index.
    std::vector<uint8_t> m_floodListed;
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
