/*
 * Runs the month change as a state machine in which each call of Step performs one state and names
 * the next. The first state may hand over to an autosave, then advances the calendar and caches
 * every valid daimyo's prestige; the last clears that cache and returns to the parent process. The
 * month and the count of months played, set by the calendar advance, decide which updates run. Two
 * states repeat: the wait for a storm's animation and the castle visits, one castle a pass. The
 * helpers at the end, such as the search for a castle's ablest general, are shared with the
 * updates.
 */
#include "shell/MonthChange.h"

#include "map/MapCell.h"
#include "messages/MessageManager.h"
#include "platform/core/String.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/SaveLoadTask.h"
#include "records/Shiro.h"
#include "records/UnitList.h"
#include "runtime/TickCount.h"
#include "runtime/UiSink.h"
#include "shell/GameFlow.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

namespace {

// The numbers do not give the running order; Step does. After kCorps (1002) comes kSnow (1012),
// for example, and kSeasonReset (1022) leads back to kMerchants (1003).
enum : int32_t {
    kDeaths = 1001,
    kCorps = 1002,
    kMerchants = 1003,
    kFillCastles = 1004,
    kEachCastle = 1005,
    kDefections = 1006,
    kBetrayal = 1007,
    kNewYear = 1008,
    kRonin = 1009,
    kCourt = 1010,
    kRanks = 1011,
    kSnow = 1012,
    kThaw = 1013,
    kTyphoon = 1014,
    kTyphoonWait = 1015,
    kFloods = 1016,
    kGoodHarvests = 1017,
    kPoorHarvests = 1018,
    kCirculation = 1019,
    kUprisings = 1020,
    kForeignTrade = 1021,
    kSeasonReset = 1022,
};

const int kMonthSound = 47;
const int kBannerPlacement = 15;
const int kPlainDisplay = 58;

// Takes a plain function pointer, so only lambdas without captures fit. Ids without a valid daimyo
// are passed over.
void ForEachValidDaimyou(void (*action)(CDaimyouHandle))
{
    for (int id = 0; id < CWorld::DaimyouCount; ++id) {
        CDaimyouHandle d(id);
        if (IsValidDaimyou(d))
            action(d);
    }
}

}  // namespace

CMonthChangeProcess::CMonthChangeProcess(CProcess* parent) : CMonthChangeBase(parent), m_track(50), m_floods(50) {}

CMonthChangeProcess::~CMonthChangeProcess()
{
    // A month change taken down during the storm's wait leaves neither its
    // sound playing nor the view without scrolling.
    if (m_stormShown)
        GetUiSink().SetMapScrollEnabled(true);
    EndStormSound();
}

// Only raises a flag; the state itself moves on in WaitForTyphoon at a later Step.
void CMonthChangeProcess::OnNotify(int32_t code, int32_t a, int32_t b)
{
    (void)a;
    (void)b;
    // Any animation of the view may end; the wait is for the storm's own.
    if (code == kAnimationFinishedNotice && !GetUiSink().IsTyphoonAnimationRunning())
        m_animationFinished = 1;
}

bool CMonthChangeProcess::IsAutoSaveWanted() const
{
    // Climbs to the nearest game flow among the ancestors. The type id is what justifies the cast,
    // and without a flow or a context the answer is no.
    for (CProcess* p = GetParent(); p; p = p->GetParent())
        if (p->GetTypeId() == kFlowTypeId) {
            CFlowContext* context = static_cast<CGameFlowProcess*>(p)->GetContext();
            return context && context->IsAutoSaveMode();
        }
    return false;
}

// Each case sets the following state before its work, and the repeating states then set their own.
// The limits on played compare with the count taken before the calendar moved on, so the first
// month change of a campaign, at count 0, skips all updates that have such a limit.
void CMonthChangeProcess::Step()
{
    const int played = m_monthsPlayed;
    switch (m_state) {
    case kMonthStart:
        StartOfMonth();
        break;
    case kDeaths:
        m_state = kCorps;
        if (played >= 7) {
            KillOldBushou();
            KillOldHime();
        }
        break;
    case kCorps:
        m_state = kSnow;
        FeedCorps();
        DisbandEmptyCorps();
        break;
    case kSnow:
        // Early in the campaign this jumps over thaw, typhoon, floods and both harvests at once.
        // The season reset is still reached, since it depends on the month alone.
        if (played < 4) {
            m_state = kSeasonReset;
            break;
        }
        m_state = kThaw;
        DoHeavySnow();
        break;
    case kThaw:
        m_state = kTyphoon;
        if (m_month == 3)
            DoSnowThaw();
        break;
    case kTyphoon:
        m_state = kTyphoonWait;
        // The result is kept for WaitForTyphoon, which reports the damage only once the storm is
        // over.
        m_typhoonDamage = DoTyphoon();
        break;
    case kTyphoonWait:
        WaitForTyphoon();
        break;
    case kFloods:
        m_state = kPoorHarvests;
        DoFloods();
        break;
    case kPoorHarvests:
        m_state = kGoodHarvests;
        if (m_month == 9)
            DoPoorHarvests();
        break;
    case kGoodHarvests:
        m_state = kSeasonReset;
        if (m_month == 9)
            DoGoodHarvests();
        break;
    case kSeasonReset:
        m_state = kMerchants;
        if (m_month == 10)
            DoSeasonReset();
        break;
    case kMerchants:
        m_state = kFillCastles;
        PlaceMerchants();
        break;
    case kFillCastles:
        m_state = kEachCastle;
        // The list is filled once here and emptied by NextCastle, one castle for each pass.
        m_toVisit.CollectAll();
        break;
    case kEachCastle:
        NextCastle();
        break;
    case kDefections:
        m_state = kBetrayal;
        if (played >= 3)
            DoCastleDefections();
        break;
    case kBetrayal:
        m_state = kNewYear;
        if (played >= 4)
            BetrayBushou();
        break;
    case kNewYear:
        m_state = kRonin;
        if (m_month == 1) {
            ComeOfAge();
            PrincessesYear();
            BearChildren();
        }
        break;
    case kRonin:
        m_state = kCourt;
        if (played >= 2) {
            MoveRonin();
            RecruitRonin();
        }
        break;
    case kCourt:
        m_state = kRanks;
        ReviewCourtStanding();
        break;
    case kRanks:
        m_state = kCirculation;
        PromoteBushou();
        KeepUpBushou();
        break;
    case kCirculation:
        m_state = kUprisings;
        UpdateCirculation();
        break;
    case kUprisings:
        m_state = kForeignTrade;
        if (played >= 3)
            DoReligiousUprising();
        break;
    case kForeignTrade:
        m_state = kMonthDone;
        if (played >= 3)
            DoForeignTrade();
        break;
    case kMonthDone:
        Finish();
        break;
    // An unknown state goes through kMonthDone, so Finish still clears the prestige caches and
    // control returns to the parent.
    default:
        m_state = kMonthDone;
        break;
    }
}

void CMonthChangeProcess::StartOfMonth()
{
    // The save holds the month just played, before the calendar moves on.
    CGameStateHandle state(0);
    if (!m_autosaved && IsAutoSaveWanted() && IsValidGameState(state)) {
        // Set before the switch, because the state is still kMonthStart when this process resumes:
        // the second pass must find the flag and go on to the calendar, or it would save again and
        // again.
        m_autosaved = 1;
        const int month = state->GetMonth();
        // Each calendar month has its own slot, so March uses AutoSave0 + 2 and overwrites the
        // save of the March before. If no task can be made, the month goes on without a save.
        CProcess* save = month >= 1 && month <= 12 ? MakeSavedGameTask(this, CSaveLoadTask::AutoSave0 + month - 1)
                                                   : nullptr;
        if (save) {
            SwitchTo(save, true);
            return;
        }
    }
    m_state = kDeaths;
    GetUiSink().ShowMainMap();
    AdvanceCalendar();
    // Every update of this month change sees the prestige of its start.
    ForEachValidDaimyou([](CDaimyouHandle d) { d->CachePrestige(); });
    if (CWorld* world = GetWorld())
        world->CheckConsistency();
}

void CMonthChangeProcess::AdvanceCalendar()
{
    CGameStateHandle state(0);
    if (!IsValidGameState(state))
        return;
    // The count is read before AdvanceMonth and the month and year after it, so the updates see
    // the new date together with the old count.
    m_monthsPlayed = state->GetMonthCount();
    state->AdvanceMonth();
    m_month = state->GetMonth();
    m_year = state->GetYear();
    // At count 0 the date is set without sound or banner.
    if (m_monthsPlayed >= 1) {
        static const char* const kSeasons[4] = {"春", "夏", "秋", "冬"};
        const int season = state->GetSeason();
        // Protects both the array and the banner's number, which runs from 922 to 925; season 2
        // gives 924.
        if (season >= 0 && season < 4) {
            GetUiSink().PlayMonthSound(kMonthSound, false);
            CString text;
            text.Format("%d年%2d月 %s", m_year, m_month, kSeasons[season]);
            GetUiSink().ShowMonthBanner(text, 922 + season, kBannerPlacement);
        }
    }
    GetUiSink().RequestRedraw(0);
}

// Every month passes through here, storm or not. If no animation is running, the first call falls
// straight through to the clean-up and the floods.
void CMonthChangeProcess::WaitForTyphoon()
{
    m_state = kTyphoonWait;
    if (!m_animationFinished) {
        // A storm the view dropped, or one that stopped ticking, must not
        // hold the month for ever.
        const bool overdue = static_cast<int32_t>(GetTickCountMs() - m_typhoonDeadline) >= 0;
        if (GetUiSink().IsTyphoonAnimationRunning() && !overdue)
            return;
        m_animationFinished = 1;
    }
    EndStormSound();
    // Cleared so that the destructor does not switch the scrolling on a second time.
    m_stormShown = 0;
    GetUiSink().SetMapScrollEnabled(true);
    if (m_smallMapShown)
        GetUiSink().ShowSmallMap(true);
    m_state = kFloods;
    if (m_typhoonDamage)
        ShowMonthMessage(4108, GetMessageText(4108, 0));
}

void CMonthChangeProcess::NextCastle()
{
    // Assumes the list is finished and takes that back below when a castle was removed. Three
    // castles need four passes, the last of which only finds the list empty. An invalid castle
    // uses up a pass without being updated.
    m_state = kDefections;
    if (m_toVisit.IsEmpty())
        return;
    CShiroHandle castle = m_toVisit.RemoveHead();
    if (IsValidShiro(castle))
        UpdateCastle(castle);
    m_state = kEachCastle;
}

void CMonthChangeProcess::Finish()
{
    // Must come before control goes back, so that the prestige frozen at the start of the month
    // does not outlive it.
    ForEachValidDaimyou([](CDaimyouHandle d) { d->ClearPrestigeCache(); });
    SwitchTo(GetParent(), false);
}

void CMonthChangeProcess::ShowMonthMessage(uint32_t id, const char* text, CBushouHandle speaker)
{
    // A speaker id of -1 stands for a message without a face.
    GetUiSink().ShowGameMessage(id, text, kPlainDisplay, IsValidBushou(speaker) ? speaker->GetId() : -1);
}

// --- shared operations ------------------------------------------------------------

CBushouHandle CMonthChangeProcess::FindAblestBushou(CShiroHandle castle)
{
    CBushouHandle ablest;
    if (!IsValidShiro(castle))
        return ablest;
    CBushouList generals;
    castle->GetGenerals(generals);
    // The daimyo never qualifies, nor does anyone whose three abilities add up to 0. Of equals the
    // first in the list stays: 60 + 70 + 50 is not replaced by another 180. The handle stays
    // invalid when nobody fits, so callers must check it.
    int best = 0;
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        const int score = g->GetPolitics() + g->GetCommand() + g->GetIntelligence();
        if (score > best && !g->IsDaimyou()) {
            ablest = g;
            best = score;
        }
    }
    return ablest;
}

// Means exactly one: a house without any main castle also answers 0. Betrayals and castle
// defections ask this to keep a house from losing its last one.
int CMonthChangeProcess::HasOneMainCastle(CDaimyouHandle daimyou)
{
    if (!IsValidDaimyou(daimyou))
        return 0;
    CShiroList mains;
    return daimyou->GetMainCastles(mains) == 1 ? 1 : 0;
}

int CMonthChangeProcess::HasCastleOfOthers(CDaimyouHandle daimyou)
{
    for (int id = 0; id < CWorld::ShiroCount; ++id) {
        CShiroHandle castle(id);
        // A castle without a valid owner counts as one of others.
        if (IsValidShiro(castle) && (!IsValidDaimyou(castle->GetOwner()) || !castle->GetOwner().IsEqual(daimyou)))
            return 1;
    }
    return 0;
}

int CMonthChangeProcess::CollectFreeNeighbourCells(int x, int y, CDaimyouHandle daimyou, CMapPointList& list,
                                                   int allowWithoutCorps)
{
    // Emptied before the early exits, so those leave no cells of an earlier call behind. The
    // caller's list is not emptied, only added to.
    m_track.RemoveAll();
    if (!IsValidDaimyou(daimyou))
        return 0;
    CGundanUnitList corps;
    // With no corps on the map the caller decides through allowWithoutCorps whether the search
    // goes on. The daimyo is merely checked for validity; a corps blocks its cell whichever house
    // it belongs to.
    const bool noCorps = corps.CollectAll() == 0;
    if (noCorps && !allowWithoutCorps)
        return 0;
    int blocked = 0;
    for (int d = 0; d < 4; ++d) {
        CMapPoint p(x, y);
        p.StepInDirection(d);
        if (!p.IsValid())
            continue;
        CMapCellHandle cell(p);
        if (!IsValidMapCell(cell) || cell->IsImpassable() || cell->IsWater() || cell->IsCastle()) {
            ++blocked;
            continue;
        }
        if (allowWithoutCorps && noCorps) {
            list.AddTail(p);
            m_track.AddTail(p);
            continue;
        }
        int standing = 0;
        for (POSITION pos = corps.GetHeadPosition(); pos;) {
            CGundanUnitHandle u = corps.GetNext(pos);
            if (IsValidGundanUnit(u) && u->GetPosition() == p)
                ++standing;
        }
        blocked += standing;
        if (!standing) {
            list.AddTail(p);
            m_track.AddTail(p);
        }
    }
    return blocked >= 4 ? 1 : 0;
}

int CMonthChangeProcess::SubjectTextCallback(CMonthChangeProcess* process, int request, CString& text)
{
    static const struct {
        int request;
        uint32_t id;
    } kTexts[] = {{0, 4025}, {1, 4026}, {4, 4027}};
    if (!process)
        return 1;
    const CBushouHandle subject = process->GetSubjectBushou();
    // Requests other than 0, 1 and 4 leave the text as it was. The answer is 1 in every case, even
    // without a process.
    for (const auto& t : kTexts)
        if (t.request == request)
            text = GetMessageText(t.id, 3, subject, subject, subject);
    return 1;
}

void RegisterMonthChange()
{
    // Registers a factory, so each month change is a new process that starts at kMonthStart with
    // its flags at 0; that is why the autosave can happen again the next month.
    RegisterFlowStep(FlowStep::MonthChange, [](CProcess* parent, const CFlowStepArgs&) -> CProcess* {
        return new CMonthChangeProcess(parent);
    });
}
