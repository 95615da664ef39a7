// General 30's march on general 0's house: eight scenes between seven march
// stages on the main map, the council's question, and the battle's outcome.
#include "events/EventGroup5.h"

#include "map/MapPointList.h"
#include "messages/MessageManager.h"
#include "records/GameState.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "runtime/SoundManager.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// Upper limit for the soldiers of a castle when OnEnd rewrites them, after either outcome. Rations
// are not held to it.
const int kMaxStore = 50000;

// The roads of the march, as cells in order.
const CMapPoint kRoadColumn[] = {{102, 133}, {102, 134}, {101, 135}, {101, 136}, {100, 137}, {100, 136}, {99, 135},
                                 {99, 134},  {98, 135},  {98, 134},  {97, 133},  {97, 132},  {96, 131}};
const CMapPoint kRoadAmbush[] = {{88, 105}, {89, 104}, {88, 103}, {88, 102}, {88, 101},
                                 {89, 100}, {88, 99},  {88, 98},  {87, 97},  {88, 96}};
const CMapPoint kRoadOutShort[] = {{88, 87}, {89, 88}, {88, 89}, {89, 90}, {88, 91}};
// The long road adds four cells in front of the short one. Both end on 89,90 and 88,91, the two
// cells MarchStage uses to place the commander after stage 2, so a change to either end must be
// matched there.
const CMapPoint kRoadOutLong[] = {{88, 83}, {89, 84}, {89, 85}, {89, 86}, {88, 87},
                                  {89, 88}, {88, 89}, {89, 90}, {88, 91}};
// Begins on the cell where the roads out end, so the climb continues from where the commander was
// standing.
const CMapPoint kRoadHill[] = {{88, 91}, {89, 92}, {89, 93}, {89, 94}};
const CMapPoint kRoadDescent[] = {{89, 95}, {89, 96}};
const CMapPoint kRoadStrike[] = {{88, 97}, {88, 98}};

// The march stages: the picture, its speed (0 the walk's own), the number of steps.
struct Stage {
    int picture, speed, steps;
};
// Indexed by stage number; row 0 is a filler. For stages 1 and 5 the step count must equal the
// number of cells in the road, 13 and 10, because MarchStage uses the last step as an index into
// it.
const Stage kStages[8] = {{0, 0, 0},
                          {CEventOkehazama::kColumnPicture, 20, 13},
                          {CEventOkehazama::kLordPicture, 10, 2},
                          {CEventOkehazama::kLordPicture, 10, 3},
                          {CEventOkehazama::kLordPicture, 10, 2},
                          {CEventOkehazama::kColumnPicture, 20, 10},
                          {CEventOkehazama::kLordPicture, 0, 2},
                          {CEventOkehazama::kLordPicture, 0, 2}};

void RoadOf(CMapPointList& road, const CMapPoint* first, int count)
{
    road.RemoveAll();
    for (int i = 0; i < count; ++i)
        road.AddTail(first[i]);
}

void LordRoad(CMapPointList& road)
{
    // Scenario 0 takes the short road. Any other scenario, or a missing game state, takes the long
    // one.
    CGameStateHandle state = CGameStateHandle(0);
    if (IsValidGameState(state) && state->GetScenario() == 0)
        RoadOf(road, kRoadOutShort, static_cast<int>(sizeof kRoadOutShort / sizeof kRoadOutShort[0]));
    else
        RoadOf(road, kRoadOutLong, static_cast<int>(sizeof kRoadOutLong / sizeof kRoadOutLong[0]));
}

bool ServesAsRetainer(CBushouHandle g, CDaimyouHandle house)
{
    return IsValidBushou(g) && IsValidDaimyou(house) && g->GetDaimyou().IsEqual(house) && g->IsRetainer();
}

// The list without the general; false when he was not in it.
bool Drop(CBushouList& list, CBushouHandle g)
{
    if (!list.FindPosition(g, nullptr, nullptr))
        return false;
    list.RemoveHandle(g);
    return true;
}

// A draw of the speakers is cosmetic: it changes nothing of the campaign.
void ShuffleCosmetic(CBushouList& list)
{
    const int n = static_cast<int>(list.GetCount());
    // A list of none or one has no order to change, so no random number is drawn for it.
    if (n < 2)
        return;
    CBushouList shuffled;
    std::vector<CBushouHandle> rest;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        rest.push_back(list.GetNext(pos));
    // Each pass moves one of the remaining generals over, so nobody is repeated or lost. Three
    // generals take draws below 3, 2 and 1.
    while (!rest.empty()) {
        const size_t at = static_cast<size_t>(GetEventCosmeticRandom().Below(static_cast<int32_t>(rest.size())));
        shuffled.AddTail(rest[at]);
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(at));
    }
    list.RemoveAll();
    for (POSITION pos = shuffled.GetHeadPosition(); pos;)
        list.AddTail(shuffled.GetNext(pos));
}

}  // namespace

CEventOkehazama::CEventOkehazama(CProcess* parent) : CEventProcess(parent)
{
    for (CPoint& p : m_standing)
        p = CPoint(0, 0);
    const CGameStateHandle state(0);
    // Read before kStateStart overwrites the setting with 1; kStateRestore writes this value back.
    m_savedDisplay = IsValidGameState(state) ? state->GetAmbientSetting() : 0;
    SetState(kStateStart);
}

CEventOkehazama::~CEventOkehazama() = default;

bool CEventOkehazama::CanStart()
{
    CBushouHandle lord = GetLord(), invader = GetInvader();
    if (!IsValidBushou(lord) || !IsValidBushou(invader) || !lord->IsDaimyou() || !invader->IsDaimyou())
        return false;
    if (TestFlag(kFlagOkehazama) || !IsMonthFromYear(GameState(), 1560, 5))
        return false;
    const CDaimyouHandle a = lord->GetDaimyou(), b = invader->GetDaimyou();
    if (!(a->GetHeadquarters() == CShiroHandle(kLordSeat)))
        return false;
    // The invader's house must hold all three castles. OnEnd relies on 230 among them, since that
    // is where the invader is sent if the lord does not attack.
    for (int castle : {240, 235, 230})
        if (!CShiroHandle(castle)->GetOwner().IsEqual(b))
            return false;
    // The invader's house must be run by the computer; a player can only be on the defending side.
    if (!(b->GetHeadquarters() == CShiroHandle(kInvaderSeat)) || b->IsPlayer())
        return false;
    if (!ServesAsRetainer(GetAide(), a))
        return false;
    CBushouList generals;
    a->GetGenerals(generals);
    // Counts the generals besides the lord, the aide and the one left out. Two are needed because
    // the council has two speakers for DrawSpeakers to pick.
    int others = 0;
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (g.IsEqual(lord) || g.IsEqual(GetAide()))
            continue;
        if (g.IsEqual(CBushouHandle(kLeftOut)) && ServesAsRetainer(g, a))
            continue;
        ++others;
    }
    if (others < 2)
        return false;
    CBushouHandle heir = GetHeir();
    if (!ServesAsRetainer(heir, b) || !(heir->GetCastle() == CShiroHandle(kInvaderSeat)))
        return false;
    CBushouHandle rival(kRival);
    if (IsValidBushou(rival) && rival->GetDaimyou().IsEqual(b))
        return false;
    // Stored only after every test has passed. OnEnd works from these two handles and not from the
    // houses the generals belong to by then.
    m_lordHouse = a;
    m_invaderHouse = b;
    return true;
}

// The first axis decides whenever it is not zero: negative faces 3, positive faces 1. Otherwise
// the second axis gives 2 when positive and 0 when negative or zero, so two steps of 0 also face
// 0.
int CEventOkehazama::GetFacing(const CMapPoint& from, const CMapPoint& to)
{
    int a = 0, b = 0;
    from.GetAxisSteps(to, a, b);
    if (a < 0)
        return 3;
    if (a >= 1)
        return 1;
    return b < 1 ? 0 : 2;
}

void CEventOkehazama::OnNotify(int32_t code, int32_t a, int32_t b)
{
    (void)a;
    (void)b;
    // This ends the wait in AdvanceMarch. The other two values are ignored, so a single notice is
    // enough whichever picture it concerns.
    if (code == 0x8005)
        m_moving = 0;
}

// Prefers generals present at the seat and fills up from the rest of the house. With three at the
// seat both speakers come from there; with one, he speaks second and the first comes from
// elsewhere; with none, both come from elsewhere.
void CEventOkehazama::DrawSpeakers()
{
    m_first = m_second = CBushouHandle();
    const CDaimyouHandle house = GetLordHouse();
    if (!IsValidDaimyou(house))
        return;
    CBushouList l1, l2;
    house->GetGenerals(l1);
    CShiroHandle(kLordSeat)->CollectAllGenerals(l2);
    Drop(l1, GetLord());
    Drop(l2, GetLord());
    if (!Drop(l2, GetAide()))
        Drop(l1, GetAide());
    CBushouHandle leftOut(kLeftOut);
    if (ServesAsRetainer(leftOut, house) && !Drop(l2, leftOut))
        Drop(l1, leftOut);
    // From here l1 holds no one who is still in l2, so a speaker taken from each list cannot be
    // the same general twice.
    l1.SubtractList(l2);
    if (l2.GetCount() >= 2) {
        ShuffleCosmetic(l2);
        m_first = l2.GetValidAt(0);
        m_second = l2.GetValidAt(1);
        return;
    }
    ShuffleCosmetic(l1);
    m_first = l1.GetValidAt(0);
    m_second = l2.GetCount() == 1 ? l2.GetValidAt(0) : l1.GetValidAt(1);
}

// The question is put once and the answer kept, so the scene and PlayScene can both call this and
// get the same decision.
bool CEventOkehazama::AskAttack()
{
    if (!m_asked) {
        m_asked = true;
        SetResult(AskHouse(GetLordHouse(), GetMessageText(kAttackQuestion, 0)) ? 1 : 0);
    }
    return GetResult() != 0;
}

void CEventOkehazama::PlayScene(int n)
{
    // Set before GetSceneId is called, as that call takes no number, and cleared once the scene is
    // over.
    m_scene = n;
    PlayEventScene(GetSceneId(), this);
    if (n == 3) {
        // Without a scene (or one cut short) the council still decides.
        if (!IsValidBushou(m_first) && !IsValidBushou(m_second))
            DrawSpeakers();
        AskAttack();
    }
    ClearTemporarySpeakers();
    m_scene = 0;
}

bool CEventOkehazama::March(int picture, int speed, std::initializer_list<const CMapPointList*> roads)
{
    std::vector<const CMapPointList*> list(roads);
    // Only a picture that was inserted can report its arrival.
    m_moving = GetUiSink().MarchEventPictures(picture, list.data(), static_cast<int>(list.size()), speed) ? 1 : 0;
    m_waited = 0;
    return m_moving != 0;
}

// The previous cell gives only the direction to face. The point returned is the one the sink
// reports, and callers keep it because RemoveAt needs it; 0,0 means that nothing was placed.
CPoint CEventOkehazama::Stand(int picture, const CMapPoint& from, const CMapPoint& at, int interval)
{
    int cx = 0, cy = 0;
    if (!GetUiSink().PlaceEventPicture(picture, at.x, at.y, GetFacing(from, at), interval, &cx, &cy))
        return CPoint(0, 0);
    return CPoint(cx, cy);
}

void CEventOkehazama::RemoveAt(const CPoint& p) { GetUiSink().RemoveEventPictureAt(p.x, p.y); }

void CEventOkehazama::MarchStage(int stage, int step)
{
    // Cleared first, since steps that only place standing pictures send no arrival. AdvanceMarch
    // would otherwise wait on them.
    m_moving = 0;
    if (stage < 1 || stage > 7 || step < 0 || step >= kStages[stage].steps)
        return;
    const Stage& st = kStages[stage];
    switch (stage) {
    case 1:
    case 5: {
        const CMapPoint* road = stage == 1 ? kRoadColumn : kRoadAmbush;
        const int last = st.steps - 1;
        if (step == last) {
            // The column halts: five standing pictures, the head first.
            for (int i = 0; i < 5; ++i)
                m_standing[i] = Stand(st.picture, road[last - 1 - i], road[last - i], 20);
            return;
        }
        // The column enters one picture at a time, then moves five abreast.
        CMapPointList legs[5];
        const CMapPointList* roads[5];
        // Steps 0 to 3 move one to four pictures from the start of the road; from step 4 on, five
        // move and the window slides one cell a step. Step 3 uses the legs 0-1 to 3-4 and step 6
        // the legs 2-3 to 6-7. In stage 1 the last walking step, 11, ends on cell 12.
        const int count = step < 4 ? step + 1 : 5;
        const int from = step < 4 ? 0 : step - 4;
        for (int k = 0; k < count; ++k) {
            RoadOf(legs[k], road + from + k, 2);
            roads[k] = &legs[k];
        }
        m_moving = GetUiSink().MarchEventPictures(st.picture, roads, count, st.speed) ? 1 : 0;
        m_waited = 0;
        return;
    }
    case 2:
    case 3: {
        CMapPointList road;
        LordRoad(road);
        // Stage 2 walks the road once and then leaves the commander standing at its end. Stage 3
        // walks the same road three times, one march after another, while he stays there.
        if (stage == 2 && step == 1) {
            m_commander = Stand(st.picture, CMapPoint(89, 90), CMapPoint(88, 91), 10);
            return;
        }
        March(st.picture, st.speed, {&road});
        return;
    }
    default: {
        const CMapPoint* road = stage == 4 ? kRoadHill : stage == 6 ? kRoadDescent : kRoadStrike;
        // Must match the length of the road chosen above: four cells for the hill, two for the
        // descent and the strike. Step 0 walks the whole road and step 1 stands the commander on
        // its last cell.
        const int cells = stage == 4 ? 4 : 2;
        if (step == 1) {
            m_commander = Stand(st.picture, road[cells - 2], road[cells - 1], stage == 7 ? 0 : 10);
            return;
        }
        CMapPointList whole;
        RoadOf(whole, road, cells);
        March(st.picture, st.speed, {&whole});
        return;
    }
    }
}

// Step 0 is played at once and the counter is left at 1, so AdvanceMarch goes on with step 1. The
// counter must not be advanced by the caller as well.
void CEventOkehazama::StartStage(int stage)
{
    m_counter = 0;
    MarchStage(stage, 0);
    m_counter = 1;
}

// Called once per pass while a waiting state lasts, and true only when the last step is over. In
// stage 2, with two steps, the walk from StartStage finishes, the next call places the commander,
// and the call after that returns true.
bool CEventOkehazama::AdvanceMarch(int stage, int steps)
{
    if (m_moving) {
        // A view that never reports the arrival does not hold the game.
        if (++m_waited < kMaxWaitPasses)
            return false;
        m_moving = 0;
    }
    if (m_counter < steps) {
        MarchStage(stage, m_counter);
        ++m_counter;
        return false;
    }
    StopSoundEffect(0);
    m_counter = 0;
    return true;
}

void CEventOkehazama::Step()
{
    CUiSink& sink = GetUiSink();
    const int32_t state = GetState();
    // The waiting states: 1002, 1004, ..., 1014 hold stages 1 to 7.
    if (state >= 1002 && state <= 1014 && state % 2 == 0) {
        const int stage = (state - 1000) / 2;
        if (AdvanceMarch(stage, kStages[stage].steps))
            SetState(state + 1);
        return;
    }
    switch (state) {
    case kStateStart: {
        // The value returned is kept for kStateRestore, which puts scrolling back as it was and
        // does not simply switch it on.
        m_savedScroll = sink.SetMapScrollEnabled(false);
        HideSmallMap();
        // The march plays over a map without its ambient life.
        const CGameStateHandle game(0);
        if (IsValidGameState(game))
            game->SetAmbientSetting(1);
        sink.RequestRedraw(0);
        SetState(1001);
        break;
    }
    case 1001:
        PlayScene(1);
        StartStage(1);
        SetState(1002);
        break;
    case 1003: {
        PlayScene(2);
        sink.FadeMainView(false);
        // The halted column is taken away while the view is faded out. Its points must be used
        // before stage 5 fills m_standing again.
        for (const CPoint& p : m_standing)
            RemoveAt(p);
        // The scroll lock is lifted just for the move to the lord's seat and set again before the
        // view returns.
        sink.SetMapScrollEnabled(true);
        const CMapPoint seat = CShiroHandle(kLordSeat)->GetPosition();
        sink.CenterMapOnForced(seat.x, seat.y);
        sink.SetMapScrollEnabled(false);
        sink.FadeMainView(true);
        PlayScene(3);
        // A refusal skips the attack, with its stages and scenes 4 to 8, but still passes through
        // kStateRestore so that the map settings come back.
        if (GetResult() == 0) {
            SetState(kStateRestore);
            break;
        }
        PlaySoundEffect(54, 0);
        m_waited = 0;
        SetState(kStateAttackSound);
        break;
    }
    case kStateAttackSound:
        // The war cry ends before the house marches; the wait is bounded.
        if (IsSoundEffectPlaying() && ++m_waited < kMaxWaitPasses)
            break;
        StartStage(2);
        SetState(1004);
        break;
    case 1005:
        PlayScene(4);
        StartStage(3);
        SetState(1006);
        break;
    case 1007:
        PlayScene(5);
        // The standing commander goes before the walking picture starts on the same cell;
        // otherwise he would be seen twice. The later stages repeat this order.
        RemoveAt(m_commander);
        StartStage(4);
        SetState(1008);
        break;
    case 1009: {
        sink.FadeMainView(false);
        sink.SetMapScrollEnabled(true);
        sink.CenterMapOnForced(88, 98);
        sink.SetMapScrollEnabled(false);
        sink.FadeMainView(true);
        sink.ShowMapReport("桶狹間", 921, 6);
        RemoveAt(m_commander);
        // He is put back on the last cell of the hill road after the view has moved, and
        // m_commander takes the new point for the removal in state 1011.
        m_commander = Stand(kLordPicture, CMapPoint(89, 93), CMapPoint(89, 94), 10);
        StartStage(5);
        SetState(1010);
        break;
    }
    case 1011:
        PlayScene(6);
        RemoveAt(m_commander);
        StartStage(6);
        SetState(1012);
        break;
    case 1013:
        PlayScene(7);
        RemoveAt(m_commander);
        StartStage(7);
        SetState(1014);
        break;
    case kStateLast:
        PlayScene(8);
        // The five pictures left by stage 5 have stood through the descent and the strike; they go
        // together with the commander.
        for (const CPoint& p : m_standing)
            RemoveAt(p);
        RemoveAt(m_commander);
        SetState(kStateRestore);
        break;
    case kStateRestore: {
        // Undoes the changes of kStateStart. The battle and the refusal both end here, so anything
        // else switched off at the start has to be restored here too.
        sink.SetMapScrollEnabled(m_savedScroll);
        RestoreSmallMap();
        const CGameStateHandle game(0);
        if (IsValidGameState(game))
            game->SetAmbientSetting(m_savedDisplay);
        sink.RequestRedraw(0);
        SetState(kStateReturn);
        break;
    }
    // Leaves without touching scroll, small map or ambient setting, for a run in which kStateStart
    // has not changed them.
    case kStateNoRestore: SetState(kStateReturn); break;
    case kStateReturn: ReturnToParent(); break;
    default: break;
    }
}

void CEventOkehazama::OnEnd()
{
    // Set before the houses are checked, so the event counts as played even if one of them has
    // vanished and nothing else is applied.
    SetFlag(kFlagOkehazama);
    CBushouHandle lord = GetLord(), invader = GetInvader(), heir = GetHeir();
    const CDaimyouHandle a = m_lordHouse, b = m_invaderHouse;
    if (!IsValidDaimyou(a) || !IsValidDaimyou(b))
        return;
    CBushouList generals;
    a->GetGenerals(generals);
    CShiroList castles;
    if (GetResult() != 0) {
        CItemHandle treasure(kTreasure);
        // Done before the invader is removed from play, while he is still the owner. If someone
        // else holds the treasure it stays there.
        if (IsValidItem(treasure) && treasure->GetOwner().IsEqual(invader) && IsValidBushou(lord)) {
            invader->TakeTreasure(treasure, 1);
            lord->GiveTreasure(treasure);
        }
        if (IsValidBushou(invader))
            invader->RemoveFromPlayByDeath(b, heir, 1);
        for (POSITION pos = generals.GetHeadPosition(); pos;)
            generals.GetNext(pos)->AddRighteousness(10);
        a->AddMerit(25);
        b->SetMerit(b->GetPrestige() / 10);
        b->GetCastles(castles);
        for (POSITION pos = castles.GetHeadPosition(); pos;) {
            CShiroHandle c = castles.GetNext(pos);
            const int s = c->GetSoldiers();
            // A quarter is lost, with the loss rounded down: 1001 soldiers lose 250 and keep 751,
            // and 3 soldiers lose none.
            c->SetSoldiers(std::min(kMaxStore, s - s * 25 / 100));
        }
        CGameStateHandle state = GameState();
        // The heir's aim is reset only at the advanced level and only when the lord's house is the
        // player's.
        if (IsValidGameState(state) && state->IsAdvancedLevel() && a->IsPlayer() && IsValidBushou(heir))
            heir->SetAim(0);
        return;
    }
    // Without an attack each general of the lord's house, the lord included, loses the 10 points
    // that an attack would have brought.
    for (POSITION pos = generals.GetHeadPosition(); pos;)
        generals.GetNext(pos)->SubRighteousness(10);
    CShiroHandle(230)->ReceiveArrivingGeneral(invader);
    b->SetEnemy(a);
    b->GetCastles(castles);
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        // Adding a castle's own rations to itself doubles them: 400 becomes 800.
        c->AddRations(c->GetRations());
        // Half as many again, rounded down and then capped: 101 becomes 151, while 40000 would be
        // 60000 and stops at 50000.
        c->SetSoldiers(std::min(kMaxStore, c->GetSoldiers() * 3 / 2));
    }
}
