// General 8's story: his marriage, his house, his heir's marriage and the
// order to put his heir to death.
#include "events/EventGroup3.h"

#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/World.h"

// Four events carry general 8's story forward, each guarded by its own flag, an earliest year and
// a fixed month. CanStart checks the cast, the scene plays, and OnEnd sets the flag and rewrites
// houses, marriages and friendships. Two of them ask a house a question, whose answer waits in the
// event's result until OnEnd reads it. The events build on each other through the records: the
// founding sets the flag, and on a yes the alliance and friendship, that the heir's marriage
// requires, and that marriage is in turn a condition of the execution order.
const char* const kFounderSurname = "早瀨";
const char* const kFounderGivenName = "信遠";

namespace {

template <class T> CProcess* MakeGroup3Event(CProcess* parent) { return new T(parent); }

const EventFactory kGroup3[] = {
    &MakeGroup3Event<CEventRetainerMarriage>,
    &MakeGroup3Event<CEventIndependence>,
    &MakeGroup3Event<CEventHeirMarriage>,
    &MakeGroup3Event<CEventHeirExecution>,
};

// Followers are chosen by bloodline here and by general id in the next table. The sizes come from
// the class; a list shorter than its size would be filled with zeros, and bloodline or id 0 would
// then count as a follower.
const int kFollowerLineSet[CEventIndependence::kFollowerLines] = {20, 95, 96, 97, 98, 145, 164};
const int kFollowerIdSet[CEventIndependence::kFollowerIds] = {57, 78, 91, 108, 196, 197, 284, 524, 526, 530, 531};

// Without a world the handle stays as constructed, so callers must test it before use.
CGameStateHandle StoryState()
{
    CGameStateHandle state;
    if (CWorld* world = GetCurrentWorld())
        world->GetGameState(0, state);
    return state;
}

// The year is a lower bound but the month must match exactly. MonthFrom(1562, 1) holds in January
// 1562 and January 1563, but not in February 1562.
bool MonthFrom(int year, int month)
{
    CGameStateHandle state = StoryState();
    return IsValidGameState(state) && state->GetYear() >= year && state->GetMonth() == month;
}

bool HeadsHouse(CBushouHandle g) { return IsValidBushou(g) && g->IsDaimyou(); }

// Tests the direct lord, not merely membership of the same house.
bool ServesLord(CBushouHandle g, CBushouHandle lord) { return IsValidBushou(g) && g->GetLordBushou().IsEqual(lord); }

// Friendship is stored separately for each direction, so both sides are written;
// CEventHeirMarriage later reads both.
void Befriend(CDaimyouHandle n, CDaimyouHandle other, int friendship)
{
    n->SetFriendship(other, friendship);
    other->SetFriendship(n, friendship);
}

// Joins house N in castle 230 with N's head as lord.
void JoinFounder(CBushouHandle g, CDaimyouHandle n)
{
    // The head is read from the house itself, so house N must be founded before anyone joins it.
    const CBushouHandle head = IsValidDaimyou(n) ? n->GetGeneral() : CBushouHandle();
    g->ChangeAffiliation(CAffiliation(CShiroHandle(kFounderCastle), head, n, CUnitHandle()), 0);
}

}  // namespace

int GetGroup3Events(const EventFactory** events)
{
    *events = kGroup3;
    return static_cast<int>(sizeof kGroup3 / sizeof kGroup3[0]);
}

// ---- general 8 marries princess 6

CEventRetainerMarriage::CEventRetainerMarriage(CProcess* parent) : CEventProcess(parent) {}

bool CEventRetainerMarriage::CanStart()
{
    if (TestFlag(kFlagRetainerMarriage) || !MonthFrom(1557, 1))
        return false;
    CBushouHandle head(kGeneralBrideFather);
    if (!HeadsHouse(head))
        return false;
    CDaimyouHandle c = head->GetDaimyou();
    // The marriage is off while the bride's father's house owns this castle.
    if (CShiroHandle(kMarriageBlockCastle)->GetOwner().IsEqual(c))
        return false;
    if (!ServesLord(CBushouHandle(kGeneralFounder), head))
        return false;
    CHimeHandle bride(kPrincessFounderWife);
    // Status 8 is also what CEventHeirMarriage gives a bride who was still a minor.
    return IsValidHime(bride) && !bride->IsMarried() && bride->GetStatus() == 8;
}

void CEventRetainerMarriage::OnEnd()
{
    SetFlag(kFlagRetainerMarriage);
    CHimeHandle bride(kPrincessFounderWife);
    CBushouHandle groom(kGeneralFounder);
    if (IsValidHime(bride) && IsValidBushou(groom))
        bride->SetHusband(groom);
    CDaimyouHandle c = CBushouHandle(kGeneralBrideFather)->GetDaimyou();
    // The rebuild follows SetHusband so that it takes in the new couple.
    if (IsValidDaimyou(c))
        c->RebuildMarriages();
}

// ---- general 8 founds his house

CEventIndependence::CEventIndependence(CProcess* parent) : CEventProcess(parent) {}

bool CEventIndependence::IsFollowerLine(int bloodline)
{
    for (int line : kFollowerLineSet)
        if (line == bloodline)
            return true;
    return false;
}

bool CEventIndependence::IsFollowerId(int id)
{
    for (int follower : kFollowerIdSet)
        if (follower == id)
            return true;
    return false;
}

bool CEventIndependence::CanStart()
{
    if (TestFlag(kFlagIndependence) || !MonthFrom(1562, 1))
        return false;
    CBushouHandle overlord(kGeneralOverlord);
    if (!HeadsHouse(overlord))
        return false;
    CDaimyouHandle a = overlord->GetDaimyou();
    // General 9's own rank is not enough; his house must also own this particular castle.
    if (!CShiroHandle(kOverlordCastle)->GetOwner().IsEqual(a) || !IsValidShiro(CShiroHandle(kOverlordCastle)))
        return false;
    CBushouHandle lord(kGeneralFounderLord);
    // A house led by the player's own general is not split by this event.
    if (!HeadsHouse(lord) || lord->IsPlayerGeneral())
        return false;
    CDaimyouHandle b = lord->GetDaimyou();
    // Castle 230 becomes the new house's seat, so it must not be the headquarters of the house
    // being left.
    if (b->GetHeadquarters() == CShiroHandle(kFounderCastle))
        return false;
    CBushouHandle founder(kGeneralFounder);
    // General 8 must belong to that house and already stand in castle 230, the castle he will
    // found his house in.
    if (!IsValidBushou(founder) || !founder->GetDaimyou().IsEqual(b) || founder->GetCastle() != CShiroHandle(kFounderCastle))
        return false;
    CDaimyouList houses;
    houses.CollectAll();
    // The founding needs a free house, so the trigger refuses once the count has reached
    // CDaimyou::Clans.
    return houses.GetCount() < CDaimyou::Clans;
}

// Both the scene and RunScene may call this; the mark makes the second call do nothing.
void CEventIndependence::Rename()
{
    if (m_renamed)
        return;
    m_renamed = true;
    CBushouHandle founder(kGeneralFounder);
    if (!IsValidBushou(founder))
        return;
    founder->SetGivenName(kFounderGivenName);
    founder->SetSurname(kFounderSurname);
}

// Puts the question to the overlord's house once and keeps 1 for yes or 0 for no, which OnEnd
// turns into an alliance or a cool friendship.
void CEventIndependence::AskAlliance()
{
    if (m_asked)
        return;
    m_asked = true;
    CBushouHandle overlord(kGeneralOverlord);
    // The 2 is the number of arguments that follow and must change with them.
    const char* text = GetMessageText(13086, 2, overlord, CBushouHandle(kGeneralFounder));
    SetResult(AskHouse(overlord->GetDaimyou(), text) ? 1 : 0);
}

void CEventIndependence::RunScene()
{
    PlayEventScene(kSceneIndependence, this);
    // Without a scene, or one cut short, the names and the answer come here.
    Rename();
    AskAlliance();
}

void CEventIndependence::OnEnd()
{
    CBushouHandle founder(kGeneralFounder);
    CDaimyouHandle a = CBushouHandle(kGeneralOverlord)->GetDaimyou();
    CDaimyouHandle b = CBushouHandle(kGeneralFounderLord)->GetDaimyou();
    CShiroHandle seat(kFounderCastle);
    // This comes before the other changes because the rest of the method works on the new house N,
    // and a failed founding must leave the other houses as they were.
    CDaimyouHandle n = IsValidBushou(founder) ? founder->FoundHouse(b, seat, 1) : CDaimyouHandle();
    // The flag is set even when no house was founded, so the event is not tried again.
    SetFlag(kFlagIndependence);
    // No free house (taken since the trigger) or no castle: nothing is founded.
    if (!IsValidDaimyou(n))
        return;
    n->SetCrest(founder->GetBloodline());
    n->SetMerit(50);
    if (IsValidDaimyou(b))
        b->SetMerit(0);

    // Standing towards every other house; a house treated twice (P or Q
    // being B) keeps the later treatment.
    CDaimyouList rest;
    // The list starts with the houses other than N. The lambda strikes out each house it treats,
    // which leaves the loop below the ones without special terms.
    rest.CollectAll();
    rest.RemoveHandle(n);
    // Writes the whole relation anew: friendship both ways, no alliance, and marriage set or
    // cleared. If the house of value 37 is also B, B first gets friendship 0 with a marriage, then
    // ends with 50 and none.
    auto treat = [&](CDaimyouHandle d, int friendship, bool marriage) {
        if (!IsValidDaimyou(d) || d.IsEqual(n))
            return;
        Befriend(n, d, friendship);
        n->BreakAlliance(d);
        if (marriage)
            n->SetMarriage(d);
        else
            n->ClearMarriage(d);
        rest.RemoveHandle(d);
    };
    treat(b, 0, true);
    // The 75 is provisional: the answer to the alliance question replaces it with 100 or 25 near
    // the end of the method.
    treat(a, 75, false);
    treat(FindDaimyouByValue(37), 50, false);
    treat(FindDaimyouByValue(42), 70, false);
    for (POSITION pos = rest.GetHeadPosition(); pos;) {
        CDaimyouHandle d = rest.GetNext(pos);
        if (!IsValidDaimyou(d))
            continue;
        Befriend(n, d, 50);
        n->BreakAlliance(d);
        n->ClearMarriage(d);
    }

    if (IsValidDaimyou(b)) {
        // Generals out with their units come home first.
        CShiroList castles;
        b->GetCastles(castles);
        for (POSITION pos = castles.GetHeadPosition(); pos;) {
            CShiroHandle castle = castles.GetNext(pos);
            CBushouList generals;
            // The generals are gathered into a local list first, so moving them does not disturb
            // the walk.
            castle->CollectAllGenerals(generals);
            for (POSITION g = generals.GetHeadPosition(); g;) {
                CBushouHandle general = generals.GetNext(g);
                if (IsValidBushou(general) && general->HasUnit())
                    castle->MoveGeneralIn(general, 1);
            }
        }
        // The followers join house N. Joining moves a general into castle
        // 230, so no general of house N is left in a castle of house B.
        CBushouList generals;
        b->GetGenerals(generals);
        for (POSITION pos = generals.GetHeadPosition(); pos;) {
            CBushouHandle g = generals.GetNext(pos);
            // House B's head stays even if his bloodline or id is in the follower tables.
            if (!IsValidBushou(g) || g.IsEqual(b->GetGeneral()))
                continue;
            // The bloodline is tested first, so a general found in both tables takes this branch
            // and is also received by the castle; one matched by id alone just changes
            // affiliation.
            if (IsFollowerLine(g->GetBloodline())) {
                JoinFounder(g, n);
                seat->ReceiveArrivingGeneral(g);
            } else if (IsFollowerId(g->GetId())) {
                JoinFounder(g, n);
            }
        }
    }
    // The others of castle 230 go back to house B; general 8, house N's
    // head, stays.
    CBushouList inSeat;
    // Gathered after the followers have joined, so they can be among these generals; the follower
    // test below keeps them from being sent away.
    seat->CollectAllGenerals(inSeat);
    for (POSITION pos = inSeat.GetHeadPosition(); pos;) {
        CBushouHandle g = inSeat.GetNext(pos);
        // Generals in the castle who belong to no house are left where they are.
        if (!IsValidBushou(g) || g.IsEqual(n->GetGeneral()) || !g->IsInClan())
            continue;
        if (IsFollowerLine(g->GetBloodline()) || IsFollowerId(g->GetId()))
            continue;
        if (!IsValidDaimyou(b))
            continue;
        // They go to house B's headquarters with its head as lord, not back to castles they served
        // in earlier.
        g->ChangeAffiliation(CAffiliation(b->GetHeadquarters(), b->GetGeneral(), b, CUnitHandle()), 0);
    }

    // This must follow the general treatment, which breaks alliances and writes friendship. A yes
    // gives the alliance and 100 both ways, exactly what CEventHeirMarriage asks for; a no lowers
    // the friendship to 25.
    if (IsValidDaimyou(a) && !a.IsEqual(n)) {
        if (GetResult() != 0) {
            n->SetAlliance(a);
            Befriend(n, a, 100);
        } else {
            Befriend(n, a, 25);
        }
    }
    // These are minimums, not gifts: 3000 gold becomes 5000, while 8000 stays 8000. Rations and
    // soldiers follow the same rule.
    if (seat->GetGold() < 5000)
        seat->SetGold(5000);
    if (seat->GetRations() < 10000)
        seat->SetRations(10000);
    if (seat->GetSoldiers() < 3500)
        seat->SetSoldiers(3500);
}

// ---- general 193 marries princess 2

CEventHeirMarriage::CEventHeirMarriage(CProcess* parent) : CEventProcess(parent) {}

bool CEventHeirMarriage::CanStart()
{
    if (!TestFlag(kFlagIndependence) || TestFlag(kFlagHeirMarriage) || !MonthFrom(1567, 5))
        return false;
    CBushouHandle overlord(kGeneralOverlord), founder(kGeneralFounder);
    if (!HeadsHouse(overlord) || !HeadsHouse(founder))
        return false;
    CDaimyouHandle a = overlord->GetDaimyou(), b = founder->GetDaimyou();
    // The friendship must be exactly 100 in both directions; 99 on one side keeps the event shut.
    if (!a->IsAllied(b) || a->GetFriendship(b) != 100 || b->GetFriendship(a) != 100)
        return false;
    CBushouHandle heir(kGeneralFounderHeir);
    if (!IsValidBushou(heir) || heir->IsDead())
        return false;
    // An heir outside any house may pass, which leaves room for the minor handled in OnEnd. One
    // already in a house must have general 8 as his direct lord.
    if (heir->IsInClan() && !heir->GetLordBushou().IsEqual(founder))
        return false;
    CHimeHandle bride(kPrincessHeirWife);
    return IsValidHime(bride) && !bride->IsDead() && !bride->IsMarried();
}

void CEventHeirMarriage::OnEnd()
{
    SetFlag(kFlagHeirMarriage);
    CDaimyouHandle a = CBushouHandle(kGeneralOverlord)->GetDaimyou();
    CDaimyouHandle b = CBushouHandle(kGeneralFounder)->GetDaimyou();
    CBushouHandle heir(kGeneralFounderHeir);
    CHimeHandle bride(kPrincessHeirWife);
    if (!IsValidBushou(heir) || !IsValidHime(bride))
        return;
    // A minor heir comes of age into house B's seat, with its head as lord.
    if (heir->IsMinor() && IsValidDaimyou(b)) {
        CShiroHandle seat = b->GetHeadquarters();
        // The heir gets his house and lord before his status and his place in the castle, so he
        // enters the seat as a member of house B.
        heir->ChangeAffiliation(CAffiliation(seat, b->GetGeneral(), b, CUnitHandle()), 0);
        heir->SetStatus(5);
        seat->MoveGeneralIn(heir, 0);
    }
    // A bride still a minor is raised to status 8 and entered in house A before the wedding; one
    // already grown keeps the house she has.
    if (bride->IsMinor()) {
        bride->SetStatus(8);
        if (IsValidDaimyou(a))
            bride->SetDaimyou(a);
    }
    // The wedding waits until both have been brought of age, and the rebuild comes after it so
    // that house B counts the new marriage.
    bride->SetHusband(heir);
    if (IsValidDaimyou(b))
        b->RebuildMarriages();
}

// ---- the order to put the heir to death

CEventHeirExecution::CEventHeirExecution(CProcess* parent) : CEventProcess(parent) {}

bool CEventHeirExecution::CanStart()
{
    if (TestFlag(kFlagHeirExecution) || !MonthFrom(1579, 9))
        return false;
    CBushouHandle overlord(kGeneralOverlord), founder(kGeneralFounder);
    if (!HeadsHouse(overlord) || !HeadsHouse(founder) || !HeadsHouse(CBushouHandle(kGeneralThirdHead)))
        return false;
    // The event is blocked while a house of this value is in play.
    if (IsValidDaimyou(FindDaimyouByValue(kExecutionBlockLine)))
        return false;
    CBushouHandle heir(kGeneralFounderHeir);
    // The heir and both retainers must have general 8 as direct lord. Passing this loop also
    // proves the heir valid, which the castle comparison below relies on.
    for (int id : {int(kGeneralFounderHeir), int(kGeneralFounderRetainerA), int(kGeneralFounderRetainerB)})
        if (!ServesLord(CBushouHandle(id), founder))
            return false;
    // Father and heir must be in different castles.
    if (heir->GetCastle() == founder->GetCastle())
        return false;
    CHimeHandle wife(kPrincessFounderWife), heirWife(kPrincessHeirWife);
    // Both marriages must stand with these very husbands; a princess married to someone else does
    // not count.
    if (!IsValidHime(wife) || !wife->IsMarriedTo(founder) || !IsValidHime(heirWife) || !heirWife->IsMarriedTo(heir))
        return false;
    return overlord->GetDaimyou()->IsAllied(founder->GetDaimyou()) != 0;
}

// General 8's house decides here, not the overlord's. The result is 1 for obeying and 0 for
// refusing, and a second call changes nothing.
void CEventHeirExecution::AskObedience()
{
    if (m_asked)
        return;
    m_asked = true;
    // The 7 counts the arguments after it; their order, with generals and princesses mixed, has to
    // fit the message text.
    const char* text = GetMessageText(13132, 7, CBushouHandle(kGeneralFounder), CHimeHandle(kPrincessFounderWife),
                                      CBushouHandle(kGeneralFounderHeir), CHimeHandle(kPrincessHeirWife),
                                      CBushouHandle(kGeneralFounderRetainerA), CBushouHandle(kGeneralFounderRetainerB),
                                      CBushouHandle(kGeneralOverlord));
    SetResult(AskHouse(CBushouHandle(kGeneralFounder)->GetDaimyou(), text) ? 1 : 0);
}

void CEventHeirExecution::RunScene()
{
    m_executioner = MakeTemporarySpeaker("檢", "使", kExecutionerId);
    PlayEventScene(kSceneHeirExecution, this);
    // If the scene has already put the question, this returns at once and the answer stands;
    // otherwise it is asked here.
    AskObedience();
}

void CEventHeirExecution::OnEnd()
{
    // Both houses are looked up before anyone is removed from play, so the refusal branch works on
    // the houses as they stood at the start.
    CDaimyouHandle a = CBushouHandle(kGeneralOverlord)->GetDaimyou();
    CDaimyouHandle b = CBushouHandle(kGeneralFounder)->GetDaimyou();
    SetFlag(kFlagHeirExecution);
    // Obeying costs the lives of the heir and of general 8's wife, but leaves the alliance and
    // friendship as they are. Refusing spares both and breaks with the overlord.
    if (GetResult() != 0) {
        // A death with no heir named: the house's own succession stands.
        CBushouHandle heir(kGeneralFounderHeir);
        if (IsValidBushou(heir))
            heir->RemoveFromPlayByDeath(CDaimyouHandle(), CBushouHandle(), 1);
        CHimeHandle wife(kPrincessFounderWife);
        if (IsValidHime(wife))
            wife->SetDead();
        return;
    }
    if (!IsValidDaimyou(a) || !IsValidDaimyou(b))
        return;
    // Works in one direction: it ends marriages of princesses of the first house to generals of
    // the second. It is therefore called twice with the houses exchanged.
    auto divorce = [](CDaimyouHandle wives, CDaimyouHandle husbands) {
        for (int id = 0; id < CWorld::HimeCount; ++id) {
            CHimeHandle h(id);
            if (!IsValidHime(h) || !h->GetDaimyou().IsEqual(wives) || !h->IsPrincess() || !h->IsMarried())
                continue;
            // The husband is fetched and checked before the divorce, since his house decides
            // whether this marriage ties the two houses together.
            CBushouHandle husband = h->GetHusband();
            if (IsValidBushou(husband) && husband->GetDaimyou().IsEqual(husbands))
                h->Divorce(1);
        }
    };
    divorce(a, b);
    divorce(b, a);
    // The break is complete on both sides: no alliance, and friendship 0 in each direction.
    a->BreakAlliance(b);
    b->SetFriendship(a, 0);
    a->SetFriendship(b, 0);
    CBushouList generals;
    b->GetGenerals(generals);
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        // After a refusal, house B's generals are raised to their own maximum, so the resulting
        // value can differ from one general to the next.
        if (IsValidBushou(g))
            g->SetRighteousness(g->GetMaxRighteousness());
    }
}
