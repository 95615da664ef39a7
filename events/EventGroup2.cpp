// General 5's rise: his two deeds, the ronin who joins him, the new surname
// and the grand castle.
#include "events/EventGroup2.h"

#include "map/MapCell.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Kani.h"
#include "records/Shiro.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/World.h"

// Each event here runs the same course around general 5: CanStart tests a story flag, the cast and
// often the month, RunScene makes a temporary speaker where one is named and plays the scene, and
// OnEnd changes the records. OnEnd sets the flag first, so a later early return still counts the
// event as spent. The generals are looked up again by fixed id at each step instead of being
// stored. The flag of the new surname also opens the grand castle, whose own renaming replaces
// that surname.
const char* const kRiserFirstSurname = "高嶺";
const char* const kRiserSecondSurname = "天峰";
const char* const kGrandCastleName = "大阪";

namespace {

template <class T> CProcess* MakeGroup2Event(CProcess* parent) { return new T(parent); }

// The dispatcher receives the factories in this order; GetGroup2Events takes the count from the
// array, so a new entry needs no other change here.
const EventFactory kGroup2[] = {
    &MakeGroup2Event<CEventRetainerWinterDeed>, &MakeGroup2Event<CEventRetainerSummerDeed>,
    &MakeGroup2Event<CEventNewSurname>,         &MakeGroup2Event<CEventRoninJoins>,
    &MakeGroup2Event<CEventGrandCastle>,
};

// Answers 0 when there is no world or no valid game state. No season test below accepts 0, so the
// seasonal events then stay shut.
int RiserMonth()
{
    CGameStateHandle state;
    if (CWorld* world = GetCurrentWorld())
        world->GetGameState(0, state);
    return IsValidGameState(state) ? state->GetMonth() : 0;
}

// Validity is tested first because the calls behind it go through the record.
bool RiserRetainerOf(CBushouHandle g, CDaimyouHandle house)
{
    return IsValidBushou(g) && g->IsRetainer() && g->GetDaimyou().IsEqual(house);
}

// General 5 serves general 0 in general 0's own castle.
bool RiserAtLordsSide(CBushouHandle riser, CBushouHandle lord)
{
    if (!IsValidBushou(lord) || !lord->IsDaimyou() || !IsValidBushou(riser))
        return false;
    // Both halves are needed: a direct retainer of general 0 who is posted to another castle
    // fails.
    return riser->GetLordBushou().IsEqual(lord) && riser->GetCastle() == lord->GetCastle();
}

}  // namespace

int GetGroup2Events(const EventFactory** events)
{
    *events = kGroup2;
    return static_cast<int>(sizeof kGroup2 / sizeof kGroup2[0]);
}

int RenameLine(int bloodline, const char* surname)
{
    int renamed = 0;
    // The range includes 920 to 930, where this group's temporary speakers have their ids, so the
    // bloodline test is what decides whether such a record is renamed. No house is asked, so
    // members of the line serving elsewhere change name too.
    for (int id = 0; id <= 930; ++id) {
        CBushouHandle g(id);
        if (IsValidBushou(g) && g->GetBloodline() == bloodline) {
            g->SetSurname(surname);
            ++renamed;
        }
    }
    return renamed;
}

// A speaker id of 0 means no speaker, and the names may then be null because RunScene does not
// read them. The names are kept as pointers, so they must outlive the event, as literals do.
CEventRiserStory::CEventRiserStory(CProcess* parent, const char* surname, const char* givenName, unsigned speakerId)
    : CEventProcess(parent), m_names{surname, givenName}, m_speakerId(speakerId)
{
}

void CEventRiserStory::RunScene()
{
    // The speaker must exist before the scene starts, since the scene gets him through GetSpeaker.
    if (m_speakerId)
        m_speaker = MakeTemporarySpeaker(m_names[0], m_names[1], m_speakerId);
    PlayEventScene(GetSceneId(), this);
}

// ---- the winter deed

CEventRetainerWinterDeed::CEventRetainerWinterDeed(CProcess* parent) : CEventRiserStory(parent, nullptr, nullptr, 0) {}

bool CEventRetainerWinterDeed::CanStart()
{
    if (TestFlag(kFlagWinterDeed))
        return false;
    CBushouHandle riser = GetRiser();
    // The limit is inclusive: 3 years of service pass, 4 do not.
    if (!RiserAtLordsSide(riser, GetLord()) || riser->GetStatus() != 5 || riser->GetServiceYears() > kServiceYears)
        return false;
    const int month = RiserMonth();
    // Winter crosses the turn of the year, so the months are listed instead of tested as a range.
    return month == 12 || month == 1 || month == 2;
}

void CEventRetainerWinterDeed::OnEnd()
{
    SetFlag(kFlagWinterDeed);
    if (IsValidBushou(GetRiser()))
        GetRiser()->AddMerit(kMerit);
}

// ---- the summer deed

CEventRetainerSummerDeed::CEventRetainerSummerDeed(CProcess* parent)
    : CEventRiserStory(parent, "野武", "士", kSummerFoeId)
{
}

bool CEventRetainerSummerDeed::CanStart()
{
    if (TestFlag(kFlagSummerDeed))
        return false;
    CBushouHandle riser = GetRiser();
    // The winter deed asks for status 5 and this one for 4, so the two cannot both start from the
    // same standing.
    if (!RiserAtLordsSide(riser, GetLord()) || riser->GetStatus() != 4)
        return false;
    const int month = RiserMonth();
    return month >= 6 && month <= 8;
}

void CEventRetainerSummerDeed::OnEnd()
{
    SetFlag(kFlagSummerDeed);
    if (IsValidBushou(GetRiser()))
        GetRiser()->AddMerit(kMerit);
    // The defence goes to the headquarters of general 0's house, found through general 0 and not
    // through the castle where the two men stand.
    CShiroHandle seat = GetLord()->GetDaimyou()->GetHeadquarters();
    if (IsValidShiro(seat))
        seat->AddDefense(kDefense);
}

// ---- the new surname

CEventNewSurname::CEventNewSurname(CProcess* parent) : CEventRiserStory(parent, "近衛", "公卿", kSurnameGuestId) {}

bool CEventNewSurname::CanStart()
{
    if (TestFlag(kFlagNewSurname))
        return false;
    CBushouHandle riser = GetRiser();
    // Status 3 or lower passes, so the 4 and 5 that the two deeds ask for are not enough here.
    if (!IsValidBushou(riser) || !riser->IsRetainer() || riser->GetStatus() > 3)
        return false;
    CDaimyouHandle house = riser->GetDaimyou();
    // Generals 1 and 4 must be retainers of general 5's present house; that house need not be
    // general 0's.
    return RiserRetainerOf(CBushouHandle(kGeneralRiserFriendA), house)
           && RiserRetainerOf(CBushouHandle(kGeneralRiserFriendB), house);
}

void CEventNewSurname::OnEnd()
{
    SetFlag(kFlagNewSurname);
    RenameLine(kRiserLine, kRiserFirstSurname);
}

// ---- the ronin

CEventRoninJoins::CEventRoninJoins(CProcess* parent) : CEventRiserStory(parent, "引見", "役", kRoninGuideId) {}

bool CEventRoninJoins::CanStart()
{
    if (TestFlag(kFlagRoninJoins))
        return false;
    CBushouHandle riser = GetRiser();
    // Belonging to a house is enough; general 5's status, lord and castle are not tested.
    if (!IsValidBushou(riser) || !riser->IsInClan())
        return false;
    CBushouHandle ronin = GetRonin();
    if (!IsValidBushou(ronin) || !ronin->IsRonin())
        return false;
    const int month = RiserMonth();
    return month >= 6 && month <= 8;
}

void CEventRoninJoins::OnEnd()
{
    SetFlag(kFlagRoninJoins);
    CBushouHandle riser = GetRiser();
    CBushouHandle ronin = GetRonin();
    CDaimyouHandle house = riser->GetDaimyou();
    // The scene may have run long; both must still be where the trigger saw them.
    if (!IsValidBushou(ronin) || !ronin->IsRonin() || !IsValidDaimyou(house) || !IsValidShiro(riser->GetCastle()))
        return;
    // The ronin goes to general 5's castle, but his lord is the head of the house, who may be
    // someone other than general 5.
    ronin->ChangeAffiliation(CAffiliation(riser->GetCastle(), house->GetGeneral(), house, CUnitHandle()), 0);
}

// ---- the grand castle

CEventGrandCastle::CEventGrandCastle(CProcess* parent) : CEventRiserStory(parent, "築城", "名人", kGrandCastleGuestId) {}

bool CEventGrandCastle::CanStart()
{
    // The first surname must have been given already, because OnEnd replaces it with the second.
    if (TestFlag(kFlagGrandCastle) || !TestFlag(kFlagNewSurname))
        return false;
    CBushouHandle riser = GetRiser();
    if (!IsValidBushou(riser) || !riser->IsDaimyou())
        return false;
    // A general 5 who already holds kani 0 does not get this event.
    if (CKaniHandle(0)->GetHolder().IsEqual(riser))
        return false;
    return riser->GetDaimyou()->GetHeadquarters() == CShiroHandle(kGrandCastle);
}

void CEventGrandCastle::OnEnd()
{
    SetFlag(kFlagGrandCastle);
    // The renaming stands before the castle check, so the line takes its second surname even when
    // castle 135 is not valid.
    RenameLine(kRiserLine, kRiserSecondSurname);
    CShiroHandle castle(kGrandCastle);
    if (!IsValidShiro(castle))
        return;
    castle->SetName(kGrandCastleName);
    // The maximum is raised before the current defence, so that 160 lies within the limit when it
    // is set.
    castle->SetMaxDefense(kMaxDefense);
    castle->SetDefense(kMaxDefense);
    CDaimyouHandle house = GetRiser()->GetDaimyou();
    if (IsValidDaimyou(house))
        house->AddMerit(kMerit);
    const CMapPoint at = castle->GetPosition();
    if (CWorld* world = GetCurrentWorld())
        if (at.IsValid())
            world->GetMapCellOnMap(at).SetKensetsu(kConstruction);
    castle->SetEventWord(kEventWord);
    // The redraw comes last, after the name and the map cell have changed, so that it shows the
    // new state.
    if (at.IsValid())
        GetUiSink().RefreshMapCell(at.x, at.y);
}
