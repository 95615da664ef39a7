// The sixth group: single houses' fates.
#include "events/EventGroup6.h"

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/World.h"

namespace {

// Decides when ten story events may start and changes the records when they end. CanStart tests
// the date and the standing of the generals involved, RunScene prepares speakers and plays the
// scene, and OnEnd applies the outcome to the records as they stand by then. Events with a
// question store the answer as the scene result and mark it as asked, so a second call changes
// nothing. A story flag set in OnEnd keeps an event from returning, except for the retainer who
// leaves: he has no flag and depends on a yearly chance.
template <class T> CProcess* MakeGroup6Event(CProcess* parent) { return new T(parent); }

const EventFactory kGroup6[] = {
    &MakeGroup6Event<CEventLordDeath>,          &MakeGroup6Event<CEventRetainerTakeover>,
    &MakeGroup6Event<CEventRetainerSlain>,      &MakeGroup6Event<CEventRetainerTale>,
    &MakeGroup6Event<CEventPrincessMarriage>,   &MakeGroup6Event<CEventHeirSuccession>,
    &MakeGroup6Event<CEventLordDownfall>,       &MakeGroup6Event<CEventRetainerLeavesWinter>,
    &MakeGroup6Event<CEventRetainerLeavesSummer>, &MakeGroup6Event<CEventTreasureGift>,
};

// Without a world the handle comes back unfilled, so callers test it before reading a date.
CGameStateHandle FateState()
{
    CGameStateHandle state;
    if (CWorld* world = GetCurrentWorld())
        world->GetGameState(0, state);
    return state;
}

int FateMonth() { return IsValidGameState(FateState()) ? FateState()->GetMonth() : 0; }
int FateYear() { return IsValidGameState(FateState()) ? FateState()->GetYear() : 0; }
// Without a valid state both reads give 0, which fails the dates used here. Otherwise the year is
// a floor and the month exact: with 1550 and 2, February 1553 passes and March 1550 fails.
bool FateMonthFrom(int year, int month) { return FateYear() >= year && FateMonth() == month; }

CBushouHandle Fated(int id) { return CBushouHandle(id); }

bool FateHead(int id) { return IsValidBushou(Fated(id)) && Fated(id)->IsDaimyou(); }

bool FateRetainerOf(int id, int lordId)
{
    CBushouHandle g(id);
    return IsValidBushou(g) && g->IsRetainer() && g->GetLordBushou().IsEqual(Fated(lordId));
}

// Both generals are used unchecked, so callers must prove them valid first, usually through
// FateHead or FateRetainerOf earlier in the same condition.
bool SameCastle(int a, int b) { return Fated(a)->GetCastle() == Fated(b)->GetCastle(); }

// A death with no heir named.
void FateDies(CBushouHandle g)
{
    // The check sits here so that callers can pass a general without testing him.
    if (IsValidBushou(g))
        g->RemoveFromPlayByDeath(CDaimyouHandle(), CBushouHandle(), 1);
}

// The action is a plain function pointer, so a lambda passed here cannot capture anything; what it
// needs travels in value. An invalid house is skipped, which spares callers the test.
void EachGeneral(CDaimyouHandle house, void (*act)(CBushouHandle g, int value), int value)
{
    if (!IsValidDaimyou(house))
        return;
    CBushouList generals;
    house->GetGenerals(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (IsValidBushou(g))
            act(g, value);
    }
}

// Speakers from the house: the seat's generals when the seat holds at least
// `enough`, else the whole house; none unless `enough` were collected, the
// excluded left out; drawn from the cosmetic stream.
int DrawHouseSpeakers(CDaimyouHandle house, int enough, CBushouHandle excludeA, CBushouHandle excludeB,
                      CBushouHandle* out, int count)
{
    CBushouList candidates;
    CShiroHandle seat = house->GetHeadquarters();
    if (IsValidShiro(seat) && seat->CountGenerals() >= enough)
        seat->CollectAllGenerals(candidates);
    else if (IsValidDaimyou(house))
        house->GetGenerals(candidates);
    // The minimum is tested before the exclusions and so counts the excluded too. The takeover
    // asks for 4 with two left out, which leaves at least two candidates for its two draws.
    if (static_cast<int>(candidates.GetCount()) < enough)
        return 0;
    candidates.RemoveHandle(excludeA);
    candidates.RemoveHandle(excludeB);
    for (int i = 0; i < count; ++i) {
        out[i] = CBushouHandle();
        if (candidates.IsEmpty())
            continue;
        out[i] = candidates.GetValidAt(GetEventCosmeticRandom().Below(static_cast<int32_t>(candidates.GetCount())));
        // Removing the drawn general keeps him from filling a second slot.
        candidates.RemoveHandle(out[i]);
    }
    // The full count is returned even when the candidates ran out and later slots hold empty
    // handles, so the minimum passed in has to cover both the exclusions and the draws.
    return count;
}

}  // namespace

int GetGroup6Events(const EventFactory** events)
{
    *events = kGroup6;
    return static_cast<int>(sizeof kGroup6 / sizeof kGroup6[0]);
}

// ---- the lord's death

CEventLordDeath::CEventLordDeath(CProcess* parent) : CEventProcess(parent) {}

bool CEventLordDeath::CanStart()
{
    if (TestFlag(kFlagLordDeath) || !FateMonthFrom(1550, 2) || !FateHead(kLord))
        return false;
    // The retainer tests come first because they prove both men valid before SameCastle reads
    // their castles.
    return FateRetainerOf(kHeir, kLord) && FateRetainerOf(kCompanion, kLord) && SameCastle(kHeir, kLord)
           && SameCastle(kCompanion, kLord);
}

// The old speakers are cleared before the new pair is made, and both handles are then overwritten,
// so neither still refers to a cleared speaker. Pair 0 gives the physicians; another value gives
// the second pair.
void CEventLordDeath::MakeVisitors(int pair)
{
    ClearTemporarySpeakers();
    if (pair == 0) {
        m_visitors[0] = MakeTemporarySpeaker("南蠻", "醫師", 927);
        m_visitors[1] = MakeTemporarySpeaker("侍", "醫", 921);
    } else {
        m_visitors[0] = MakeTemporarySpeaker("祈禱", "師", 928);
        m_visitors[1] = MakeTemporarySpeaker("巫", "女", 929);
    }
}

void CEventLordDeath::OnEnd()
{
    // Read before the death takes the lord out of play, because the house is an argument of that
    // call.
    CDaimyouHandle house = Fated(kLord)->GetDaimyou();
    SetFlag(kFlagLordDeath);
    // A death with its heir named, not a retirement.
    if (IsValidBushou(Fated(kLord)) && IsValidDaimyou(house))
        Fated(kLord)->RemoveFromPlayByDeath(house, Fated(kHeir), 1);
    FateDies(Fated(kCompanion));
}

// ---- the takeover

CEventRetainerTakeover::CEventRetainerTakeover(CProcess* parent) : CEventProcess(parent) {}

bool CEventRetainerTakeover::CanStart()
{
    if (TestFlag(kFlagRetainerTakeover) || !FateMonthFrom(1560, 8))
        return false;
    // Neither house may belong to a player, since OnEnd replaces the head and breaks the alliance
    // without asking.
    if (!FateHead(kLord) || Fated(kLord)->IsPlayerGeneral())
        return false;
    CDaimyouHandle rival = FindDaimyouByValue(kRivalLine);
    if (!IsValidDaimyou(rival) || rival->IsPlayer())
        return false;
    // Finding the house by its value is not enough: its present head must carry the same
    // bloodline.
    if (!IsValidBushou(rival->GetGeneral()) || rival->GetGeneral()->GetBloodline() != kRivalLine)
        return false;
    if (!FateRetainerOf(kSuccessor, kLord))
        return false;
    CDaimyouHandle house = Fated(kLord)->GetDaimyou();
    // Four generals is the minimum RunScene passes to DrawHouseSpeakers, and the alliance must
    // exist because OnEnd breaks it.
    return house->CountGenerals() >= 4 && house->IsAllied(rival) && SameCastle(kSuccessor, kLord);
}

void CEventRetainerTakeover::RunScene()
{
    // The temporary speaker takes an id of the events' range.
    m_speakers[2] = MakeTemporarySpeaker("密", "使", 929);
    // The successor speaks both parts unless the draw succeeds, so neither slot is left empty when
    // too few generals are found.
    m_speakers[0] = m_speakers[1] = Fated(kSuccessor);
    CBushouHandle drawn[2];
    if (DrawHouseSpeakers(Fated(kLord)->GetDaimyou(), 4, Fated(kLord), Fated(kSuccessor), drawn, 2)) {
        m_speakers[0] = drawn[0];
        m_speakers[1] = drawn[1];
    }
    PlayEventScene(kSceneRetainerTakeover, this);
}

void CEventRetainerTakeover::OnEnd()
{
    CDaimyouHandle house = Fated(kLord)->GetDaimyou();
    CDaimyouHandle rival = FindDaimyouByValue(kRivalLine);
    SetFlag(kFlagRetainerTakeover);
    if (!IsValidDaimyou(house))
        return;
    // The house handle was taken while the old head still led it; the steps below work on the
    // house and no longer go through him.
    house->RetireHead(Fated(kSuccessor), 1);
    EachGeneral(house, [](CBushouHandle g, int v) { g->AddRighteousness(v); }, kRighteousness);
    // A rival gone by now cancels only the diplomacy; the new head and the righteousness stay.
    if (!IsValidDaimyou(rival) || rival.IsEqual(house))
        return;
    house->BreakAlliance(rival);
    house->SetFriendship(rival, 0);
    rival->SetFriendship(house, 0);
}

// ---- the retainer slain

CEventRetainerSlain::CEventRetainerSlain(CProcess* parent) : CEventProcess(parent) {}

bool CEventRetainerSlain::CanStart()
{
    if (TestFlag(kFlagRetainerSlain) || !FateMonthFrom(1563, 10) || !FateHead(kHead))
        return false;
    CDaimyouHandle house = Fated(kHead)->GetDaimyou();
    CBushouHandle elder = Fated(kElder);
    // The elder qualifies in two ways: retired from this house, wherever he is, or still its
    // retainer and in the head's castle.
    const bool elderHere = IsValidBushou(elder)
                           && ((elder->IsRetired() && elder->GetRetiredHouse().IsEqual(house))
                               || (elder->IsRetainer() && elder->GetDaimyou().IsEqual(house) && SameCastle(kElder, kHead)));
    if (!elderHere)
        return false;
    // This loop also proves the three valid, which the castle comparisons after it rely on.
    for (int id : {int(kSlain), int(kWitness), int(kAway)}) {
        CBushouHandle g(id);
        if (!IsValidBushou(g) || !g->IsRetainer() || !g->GetDaimyou().IsEqual(house))
            return false;
    }
    return SameCastle(kSlain, kWitness) && !SameCastle(kAway, kHead);
}

void CEventRetainerSlain::OnEnd()
{
    CDaimyouHandle house = Fated(kHead)->GetDaimyou();
    SetFlag(kFlagRetainerSlain);
    FateDies(Fated(kSlain));
    // The halving drops the remainder, so 75 becomes 37. The lambda ignores its second parameter,
    // hence the 0.
    EachGeneral(house, [](CBushouHandle g, int) { g->SetRighteousness(g->GetRighteousness() / 2); }, 0);
}

// ---- the tale

CEventRetainerTale::CEventRetainerTale(CProcess* parent) : CEventProcess(parent) {}

bool CEventRetainerTale::CanStart()
{
    if (TestFlag(kFlagRetainerTale) || !FateMonthFrom(1564, 1) || !FateHead(kHead))
        return false;
    if (!FateRetainerOf(kHero, kHead) || !FateRetainerOf(kFriend, kHead))
        return false;
    // Fails only when both men are in the head's castle; one of them being elsewhere is enough.
    return !(SameCastle(kHero, kHead) && SameCastle(kFriend, kHead));
}

void CEventRetainerTale::RunScene()
{
    m_visitors[0] = MakeTemporarySpeaker("旅", "人", 928);
    m_visitors[1] = MakeTemporarySpeaker("山", "賊", 929);
    PlayEventScene(kSceneRetainerTale, this);
}

// The tale changes no record besides its flag.
void CEventRetainerTale::OnEnd() { SetFlag(kFlagRetainerTale); }

// ---- the princess's marriage

CEventPrincessMarriage::CEventPrincessMarriage(CProcess* parent) : CEventProcess(parent) {}

bool CEventPrincessMarriage::CanStart()
{
    // The two flags work in opposite ways: the event's own must be unset, while kNameFlag must
    // already be set.
    if (TestFlag(kFlagPrincessMarriage) || !TestFlag(kNameFlag) || !FateMonthFrom(1568, 1))
        return false;
    if (!FateHead(kGiver) || !FateHead(kGroom) || !FateHead(kRival))
        return false;
    if (Fated(kGiver)->GetCastle() != CShiroHandle(kGiverCastle) || Fated(kGroom)->GetCastle() != CShiroHandle(kGroomCastle))
        return false;
    CHimeHandle princess(kPrincess);
    if (!IsValidHime(princess) || princess->IsMarried() || princess->GetStatus() != 8)
        return false;
    // Two generals are what DrawHouseSpeakers needs to find someone besides the groom.
    return Fated(kGroom)->GetDaimyou()->CountGenerals() >= 2;
}

void CEventPrincessMarriage::AskAcceptance()
{
    if (m_asked)
        return;
    // Marked before the question is put, so a call made while it is open does not ask again.
    m_asked = true;
    const char* text = GetMessageText(14131, 2, Fated(kGiver), CHimeHandle(kPrincess));
    SetResult(AskHouse(Fated(kGroom)->GetDaimyou(), text) ? 1 : 0);
}

void CEventPrincessMarriage::RunScene()
{
    m_retainer = Fated(kGroom);
    CBushouHandle drawn;
    if (DrawHouseSpeakers(Fated(kGroom)->GetDaimyou(), 2, Fated(kGroom), CBushouHandle(), &drawn, 1))
        m_retainer = drawn;
    PlayEventScene(kScenePrincessMarriage, this);
    // Does nothing if the question was already asked during the scene; otherwise it is asked now,
    // so OnEnd has an answer to follow.
    AskAcceptance();
}

void CEventPrincessMarriage::OnEnd()
{
    CDaimyouHandle groomHouse = Fated(kGroom)->GetDaimyou();
    CDaimyouHandle rivalHouse = Fated(kRival)->GetDaimyou();
    CDaimyouHandle giverHouse = Fated(kGiver)->GetDaimyou();
    SetFlag(kFlagPrincessMarriage);
    if (GetResult() != 0) {
        CHimeHandle princess(kPrincess);
        if (IsValidHime(princess) && IsValidBushou(Fated(kGroom)))
            princess->SetHusband(Fated(kGroom));
        // The princess is already married at this point; unusable or identical houses stop only
        // the ties between them.
        if (!IsValidDaimyou(giverHouse) || !IsValidDaimyou(groomHouse) || giverHouse.IsEqual(groomHouse))
            return;
        giverHouse->SetAlliance(groomHouse);
        giverHouse->SetMarriage(groomHouse);
        groomHouse->SetFriendship(giverHouse, 100);
        giverHouse->SetFriendship(groomHouse, 100);
        // Accepting costs the giver's house its standing with the rival: friendship falls to 0
        // both ways even if they were not allied, and an existing alliance is broken first.
        if (IsValidDaimyou(rivalHouse) && !rivalHouse.IsEqual(giverHouse)) {
            if (giverHouse->IsAllied(rivalHouse))
                giverHouse->BreakAlliance(rivalHouse);
            rivalHouse->SetFriendship(giverHouse, 0);
            giverHouse->SetFriendship(rivalHouse, 0);
        }
        return;
    }
    // Refused: house 31 turns to house 32 as an ally.
    if (!IsValidDaimyou(groomHouse) || !IsValidDaimyou(rivalHouse) || groomHouse.IsEqual(rivalHouse))
        return;
    groomHouse->SetAlliance(rivalHouse);
    groomHouse->SetFriendship(rivalHouse, 100);
    rivalHouse->SetFriendship(groomHouse, 100);
}

// ---- the heir's succession

CEventHeirSuccession::CEventHeirSuccession(CProcess* parent) : CEventProcess(parent) {}

bool CEventHeirSuccession::CanStart()
{
    if (TestFlag(kFlagHeirSuccession) || !FateMonthFrom(1570, 1))
        return false;
    // A player's head is spared because OnEnd retires him without a question.
    if (!FateHead(kHead) || Fated(kHead)->IsPlayerGeneral())
        return false;
    return FateRetainerOf(kHeir, kHead) && FateRetainerOf(kElder, kHead);
}

void CEventHeirSuccession::OnEnd()
{
    CDaimyouHandle house = Fated(kHead)->GetDaimyou();
    SetFlag(kFlagHeirSuccession);
    if (IsValidDaimyou(house))
        house->RetireHead(Fated(kHeir), 1);
    // The elder's rise does not depend on the house still being valid.
    CBushouHandle elder = Fated(kElder);
    if (IsValidBushou(elder))
        elder->SetRighteousness(elder->GetMaxRighteousness());
}

// ---- the downfall

CEventLordDownfall::CEventLordDownfall(CProcess* parent) : CEventProcess(parent) {}

// Accepts two situations: the fallen lord heads the house and his son belongs to it, or the son
// heads it and the fallen lord is retired from it. Otherwise the handle is empty, which CanStart
// takes as a refusal.
CDaimyouHandle CEventLordDownfall::FindHouse()
{
    CBushouHandle fallen = Fated(kFallen), son = Fated(kSon);
    if (!IsValidBushou(fallen) || !IsValidBushou(son))
        return CDaimyouHandle();
    if (fallen->IsDaimyou() && IsValidDaimyou(fallen->GetDaimyou()) && son->GetDaimyou().IsEqual(fallen->GetDaimyou()))
        return fallen->GetDaimyou();
    if (son->IsDaimyou() && IsValidDaimyou(son->GetDaimyou()) && fallen->IsRetired()
        && fallen->GetRetiredHouse().IsEqual(son->GetDaimyou()))
        return son->GetDaimyou();
    return CDaimyouHandle();
}

bool CEventLordDownfall::CanStart()
{
    if (TestFlag(kFlagLordDownfall))
        return false;
    const int year = FateYear(), month = FateMonth();
    // Open in every month from October 1584: September 1584 fails, October 1584 and January 1585
    // pass.
    if (!(year >= 1585 || (year == 1584 && month >= 10)))
        return false;
    CDaimyouHandle house = FindHouse();
    if (!IsValidDaimyou(house))
        return false;
    if (!IsValidBushou(Fated(kElder)) || !Fated(kElder)->GetDaimyou().IsEqual(house))
        return false;
    for (int id : {int(kStriker), int(kStrikerFriend)}) {
        CBushouHandle g(id);
        if (!IsValidBushou(g) || !(g->IsInClan() || g->IsIndependent()))
            return false;
        // Both strikers must come from outside the house. An independent general may have no valid
        // house, so that is tested before the comparison.
        if (IsValidDaimyou(g->GetDaimyou()) && g->GetDaimyou().IsEqual(house))
            return false;
    }
    return SameCastle(kStriker, kStrikerFriend);
}

void CEventLordDownfall::AskStrike()
{
    if (m_asked)
        return;
    m_asked = true;
    const char* text = GetMessageText(14197, 4, Fated(kFallen), Fated(kSon), Fated(kElder), Fated(kStriker));
    // The son's house is asked because he belongs to the house in both situations FindHouse
    // accepts.
    SetResult(AskHouse(Fated(kSon)->GetDaimyou(), text) ? 1 : 0);
}

void CEventLordDownfall::RunScene()
{
    m_guard = MakeTemporarySpeaker("番", "兵", 927);
    PlayEventScene(kSceneLordDownfall, this);
    AskStrike();
}

void CEventLordDownfall::OnEnd()
{
    // Taken through the son, since the fallen lord may be retired and is about to leave play.
    CDaimyouHandle house = Fated(kSon)->GetDaimyou();
    SetFlag(kFlagLordDownfall);
    // The fallen lord dies whatever the answer. It decides only whether the striker dies too and
    // whether the house gains or loses righteousness.
    const bool strike = GetResult() != 0;
    if (strike)
        FateDies(Fated(kStriker));
    CBushouHandle fallen = Fated(kFallen);
    if (IsValidBushou(fallen)) {
        // Heading the house, he dies with general 10 as his heir.
        if (fallen->IsDaimyou())
            fallen->RemoveFromPlayByDeath(house, Fated(kSon), 1);
        else
            FateDies(fallen);
    }
    if (strike)
        EachGeneral(house, [](CBushouHandle g, int v) { g->AddRighteousness(v); }, kRighteousness);
    else
        EachGeneral(house, [](CBushouHandle g, int v) { g->SubRighteousness(v); }, kRighteousness);
    // This alliance follows either answer and needs both houses to exist and differ.
    CDaimyouHandle a = FindDaimyouByValue(kLineA), b = FindDaimyouByValue(kLineB);
    if (IsValidDaimyou(a) && IsValidDaimyou(b) && !a.IsEqual(b))
        a->SetAlliance(b);
}

// ---- the retainer leaves

CEventRetainerLeaves::CEventRetainerLeaves(CProcess* parent, int month) : CEventProcess(parent), m_month(month) {}

// The chance grows with the square of the service years, in whole percent: 10 years give 50 under
// a player lord and 25 otherwise, while 1 year gives 0 for both. Nothing caps it here, so 15 years
// under a player give 112.
int CEventRetainerLeaves::Chance(int serviceYears, bool playerLord)
{
    return serviceYears * serviceYears / (playerLord ? 2 : 4);
}

bool CEventRetainerLeaves::CanStart()
{
    if (!FateMonthFrom(1569, m_month))
        return false;
    CBushouHandle g = Fated(kLeaver);
    if (!IsValidBushou(g) || !g->IsRetainer())
        return false;
    CBushouHandle lord = g->GetLordBushou();
    // Generals 27 and 28 must be neither his lord nor, by the next test, fellow retainers under
    // the same lord.
    if (!IsValidBushou(lord) || lord->GetId() == 27 || lord->GetId() == 28)
        return false;
    if (Fated(27)->GetLordBushou().IsEqual(lord) || Fated(28)->GetLordBushou().IsEqual(lord))
        return false;
    if (g->GetCastle() != lord->GetCastle() || g->HasUnit() || lord->HasUnit())
        return false;
    // The draw stands last so that it is made only when the other conditions hold; moved up, it
    // would be made in other months too.
    return PercentChance(Chance(g->GetServiceYears(), lord->IsPlayerGeneral() != 0));
}

void CEventRetainerLeaves::AskLeave()
{
    if (m_asked)
        return;
    m_asked = true;
    CBushouHandle g = Fated(kLeaver);
    CBushouHandle lord = g->GetLordBushou();
    const bool asks = IsValidBushou(lord) && lord->IsPlayerGeneral();
    // The condition groups as (not asked or answered yes) ? 1 : 0. A lord who is no player's
    // general lets him go without a question, and the message text is then not built.
    SetResult(!asks || GetUiSink().AskYesNo(GetMessageText(14214, 1, g), true) ? 1 : 0);
}

void CEventRetainerLeaves::RunScene()
{
    // The scene id comes from a virtual call, so classes sharing this event can each play their
    // own scene.
    PlayEventScene(GetSceneId(), this);
    AskLeave();
}

void CEventRetainerLeaves::OnEnd()
{
    CBushouHandle g = Fated(kLeaver);
    // A refusal changes nothing and sets no flag, so the retainer can raise the matter again in a
    // later year.
    if (GetResult() == 0 || !IsValidBushou(g) || !g->IsRetainer())
        return;
    g->BecomeRonin(CBushouHandle(), g->GetDaimyou());
}

// ---- the treasure gift

CEventTreasureGift::CEventTreasureGift(CProcess* parent) : CEventProcess(parent) {}

bool CEventTreasureGift::CanStart()
{
    if (TestFlag(kFlagTreasureGift) || FateMonth() != 1)
        return false;
    CBushouHandle g = Fated(kRetainer);
    if (!IsValidBushou(g) || !g->IsRetainer())
        return false;
    CBushouHandle head = g->GetDaimyou()->GetGeneral();
    if (!IsValidBushou(head) || g->GetCastle() != head->GetCastle())
        return false;
    // The head must own both treasures, although OnEnd moves only the gift.
    return CItemHandle(kGift)->GetOwner().IsEqual(head) && CItemHandle(kKept)->GetOwner().IsEqual(head)
           && IsValidItem(CItemHandle(kGift));
}

void CEventTreasureGift::OnEnd()
{
    CBushouHandle g = Fated(kRetainer);
    CBushouHandle head = g->GetDaimyou()->GetGeneral();
    SetFlag(kFlagTreasureGift);
    CItemHandle gift(kGift);
    // Ownership is tested again because the transfer below takes the gift from the head.
    if (!IsValidBushou(g) || !IsValidBushou(head) || !IsValidItem(gift) || !gift->GetOwner().IsEqual(head))
        return;
    // Taken from the head before it is given, so the two do not hold the treasure together.
    head->TakeTreasure(gift, 1);
    g->GiveTreasure(gift);
    g->SetRighteousness(g->GetMaxRighteousness());
}
