/*
 * Drives an event through a small state machine: hide the small map, run the scene, put the map
 * back, return to the parent process. Scenes are looked up by id in a table of registered players,
 * so an event still completes when no player is there. Game flags and the provinces of the
 * weighted draw belong to the campaign, while speakers and their affinity come from one shared
 * cosmetic stream. Temporary speakers occupy world slots that must be released, which happens
 * after the scene and again on destruction.
 */
#include "events/EventProcess.h"

#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/World.h"

#include <utility>
#include <vector>

namespace {

// Indexed by scene id. Entry 0 stays null because registration rejects it, and a null entry makes
// PlayEventScene answer false.
EventScenePlayer g_scenes[kSceneCount] = {};

}  // namespace

EventScenePlayer RegisterEventScene(int sceneId, EventScenePlayer player)
{
    if (sceneId <= 0 || sceneId >= kSceneCount)
        return nullptr;
    // The replaced player goes back to the caller, who can register it again later.
    EventScenePlayer previous = g_scenes[sceneId];
    g_scenes[sceneId] = player;
    return previous;
}

bool PlayEventScene(int sceneId, CEventProcess* event)
{
    if (sceneId <= 0 || sceneId >= kSceneCount || !g_scenes[sceneId])
        return false;
    return g_scenes[sceneId](event);
}

CCosmeticRandom& GetEventCosmeticRandom()
{
    // Created on first use and then shared, so each draw moves the stream on for the next caller.
    static CCosmeticRandom random(0x1549);
    return random;
}

CEventProcess::CEventProcess(CProcess* parent) : CMainViewProcess(parent) { SetResult(0); }

CEventProcess::~CEventProcess() { ClearTemporarySpeakers(); }

CGameStateHandle CEventProcess::GameState()
{
    CGameStateHandle state;
    if (CWorld* world = GetCurrentWorld())
        world->GetGameState(0, state);
    return state;
}

void CEventProcess::Step()
{
    // One state runs per call, normally 1000, 1001, 0, 2. State 1 is a side entry that reaches the
    // return without touching the small map.
    switch (m_state) {
    case kStateStart:
        HideSmallMap();
        m_state = kStateScene;
        break;
    case kStateScene:
        RunScene();
        // Whatever the scene did, its speakers do not outlive it.
        ClearTemporarySpeakers();
        // Written after the scene has run, so a state set inside RunScene is overwritten here.
        m_state = kStateRestore;
        break;
    case kStateRestore:
        RestoreSmallMap();
        m_state = kStateReturn;
        break;
    case kStateNoRestore:
        m_state = kStateReturn;
        break;
    case kStateReturn:
        ReturnToParent();
        break;
    default:
        break;
    }
}

void CEventProcess::RunScene()
{
    if (const int scene = GetSceneId())
        PlayEventScene(scene, this);
}

int CEventProcess::GetRegionMusic(int provinceId)
{
    struct Band {
        int last, track;
    };
    // The bounds must stay ascending because the first match wins: province 10 is past 8 but
    // within 12, giving track 8. Provinces above 63 fall through to -1.
    static const Band kBands[] = {{8, 9}, {12, 8}, {22, 7}, {31, 6}, {42, 4}, {48, 5}, {55, 3}, {63, 2}};
    if (provinceId < 0)
        return -1;
    for (const Band& b : kBands)
        if (provinceId <= b.last)
            return b.track;
    return -1;
}

CDaimyouHandle CEventProcess::FindDaimyouByValue(int value)
{
    for (int id = 0; id < CDaimyou::Clans; ++id) {
        CDaimyouHandle d(id);
        if (IsValidDaimyou(d) && d->GetGeneral()->GetBloodline() == value && d->GetCrest() == value)
            return d;
    }
    return CDaimyouHandle();
}

bool CEventProcess::SetFlag(int n)
{
    CGameStateHandle state = GameState();
    if (n < 0 || n >= FlagCount || !IsValidGameState(state))
        return false;
    state->SetFlag(n);
    return true;
}

bool CEventProcess::ClearFlag(int n)
{
    CGameStateHandle state = GameState();
    if (n < 0 || n >= FlagCount || !IsValidGameState(state))
        return false;
    state->ClearFlag(n);
    return true;
}

bool CEventProcess::TestFlag(int n)
{
    CGameStateHandle state = GameState();
    return n >= 0 && n < FlagCount && IsValidGameState(state) && state->TestFlag(n);
}

void CEventProcess::HideSmallMap()
{
    // Both old values are saved before the map is hidden. A second call without a restore between
    // would save the hidden state instead.
    m_smallMapHighlight = GetUiSink().ExchangeSmallMapHighlight(false) ? 1 : 0;
    m_smallMapShown = GetUiSink().IsSmallMapShown() ? 1 : 0;
    GetUiSink().ShowSmallMap(false);
}

void CEventProcess::RestoreSmallMap()
{
    GetUiSink().ExchangeSmallMapHighlight(m_smallMapHighlight != 0);
    GetUiSink().ShowSmallMap(m_smallMapShown != 0);
}

CBushouHandle CEventProcess::MakeTemporarySpeaker(const char* surname, const char* givenName, unsigned id)
{
    CWorld* world = GetCurrentWorld();
    if (!world)
        return CBushouHandle();
    CBushouHandle slot = world->FindFreeExtraBushou16to17();
    // A taken pair of slots gives the null general, which must not be written.
    if (slot.IsEqual(CBushouHandle()))
        return CBushouHandle();
    const CBushouCreateParam param(surname, givenName, id,
                                   static_cast<uint8_t>(GetEventCosmeticRandom().Below(100)));
    slot->InitFromEventRecord(param);
    // The slot is already filled in here, so it must either be remembered for later clearing or,
    // with both entries in use, be cleared at once.
    for (CBushouHandle& s : m_speakers)
        if (s.IsEqual(CBushouHandle())) {
            s = slot;
            return slot;
        }
    slot->Clear();
    return CBushouHandle();
}

void CEventProcess::ClearTemporarySpeakers()
{
    // Resetting each handle makes a repeated call harmless, as when the destructor follows the
    // runner's own cleanup.
    for (CBushouHandle& s : m_speakers) {
        if (s.IsNotEqual(CBushouHandle()))
            s->Clear();
        s = CBushouHandle();
    }
}

CBushouHandle CEventProcess::DrawRetainer(CDaimyouHandle house, CShiroHandle castle)
{
    CBushouHandle head = house->GetGeneral();
    CBushouList candidates;
    // Two generals are the minimum because the head is removed below. A castle with fewer makes
    // the draw fall back to the whole house.
    if (IsValidShiro(castle) && castle->CountGenerals() >= 2)
        castle->CollectAllGenerals(candidates);
    else if (IsValidDaimyou(house))
        house->GetGenerals(candidates);
    if (candidates.GetCount() < 2)
        return head;
    candidates.RemoveHandle(head);
    CBushouHandle r = candidates.GetValidAt(GetEventCosmeticRandom().Below(static_cast<int32_t>(candidates.GetCount())));
    return IsValidBushou(r) ? r : head;
}

bool AskHouse(CDaimyouHandle house, const char* text)
{
    // An invalid house also counts as accepting, without a question.
    if (!IsValidDaimyou(house) || !house->IsPlayer())
        return true;
    return GetUiSink().AskYesNo(text, true);
}

CCountryHandle DrawWeightedProvince(int (*weight)(int provinceId))
{
    CCountryList all;
    all.CollectAll();
    // One entry per unit of weight, each the province's place in the list,
    // shuffled as a list of handles would be: as many passes as entries, two
    // draws a swap, every draw from the rules' stream. Only the first entry
    // is wanted: it is traced back through the swaps to where it began.
    std::vector<CCountryHandle> provinces;
    std::vector<int> weighted;
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        CCountryHandle p = all.GetNext(pos);
        const int place = static_cast<int>(provinces.size());
        provinces.push_back(p);
        // Weights 2, 0 and 1 give the entries 0, 0, 2. A zero or negative weight adds nothing.
        for (int n = weight(p->GetId()); n > 0; --n)
            weighted.push_back(place);
    }
    const int count = static_cast<int>(weighted.size());
    if (count == 0)
        return CCountryHandle();
    // Three entries mean 3 x 3 = 9 swaps. The factors are widened first, since 50000 entries would
    // already overflow a 32-bit product.
    const int first = TraceRandomSwaps(count, static_cast<uint64_t>(count) * static_cast<uint64_t>(count), 0);
    const CCountryHandle p = provinces[static_cast<size_t>(weighted[static_cast<size_t>(first)])];
    return IsValidCountry(p) ? p : CCountryHandle();
}
