// The story of general 0's house and general 7's: the marriage that allies
// them, the lords' summit, and general 7 struck down in his own castle.
#include "events/EventGroup5.h"

#include "messages/MessageManager.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Shiro.h"
#include "world/Bushou.h"

namespace {

// Both ids go to the base class, which hands them back to QuestionText one at a time. The id
// selects the message and, in the marriage story, also decides how many names are filled in.
const uint32_t kMarriageFirstQuestion = 12004;
const uint32_t kMarriageSecondQuestion = 12013;
const uint32_t kSummitFirstQuestion = 12044;
const uint32_t kSummitSecondQuestion = 12052;

// The general heads a house seated at the castle; its house, else the null one.
CDaimyouHandle HouseSeatedAt(CBushouHandle head, int castleId)
{
    // The handle is tested before it is used. A general who leads no house gives the null house,
    // even if he lives at the castle.
    if (!IsValidBushou(head) || !head->IsDaimyou())
        return CDaimyouHandle();
    CDaimyouHandle house = head->GetDaimyou();
    // What counts is the headquarters of the house, not where its head happens to be. CanStart
    // takes the null house as a reason not to start.
    return house->GetHeadquarters() == CShiroHandle(castleId) ? house : CDaimyouHandle();
}

// An invalid general serves nobody, so a missing retainer keeps a story from starting instead of
// causing an error.
bool Serves(int generalId, CBushouHandle lord)
{
    CBushouHandle g(generalId);
    return IsValidBushou(g) && g->GetLordBushou().IsEqual(lord);
}

// The two directions are separate values, each halved by itself: 80 and 60 become 40 and 30.
// Nothing changes unless both houses are valid.
void HalveFriendships(CDaimyouHandle a, CDaimyouHandle b)
{
    if (!IsValidDaimyou(a) || !IsValidDaimyou(b))
        return;
    a->SetFriendship(b, a->GetFriendship(b) / 2);
    b->SetFriendship(a, b->GetFriendship(a) / 2);
}

// An invalid general is passed over, so callers may hand in a handle they haven't tested.
void HalveRighteousness(CBushouHandle g)
{
    if (IsValidBushou(g))
        g->SetRighteousness(g->GetRighteousness() / 2);
}

}  // namespace

// ---- two questions, three outcomes

CEventTwoHouseStory::CEventTwoHouseStory(CProcess* parent, uint32_t firstQuestion, uint32_t secondQuestion)
    : CEventProcess(parent), m_questions{firstQuestion, secondQuestion}
{
}

// A negative answer means not yet asked, 0 refused and 1 agreed. The answer is kept, so further
// calls return it without asking the house again. Agreement leaves the outcome alone, since only
// the second question can settle it.
bool CEventTwoHouseStory::AskFirst()
{
    if (m_answers[0] < 0) {
        m_answers[0] = AskHouse(FirstHouse(), QuestionText(m_questions[0])) ? 1 : 0;
        if (!m_answers[0])
            m_outcome = kFirstRefused;
    }
    return m_answers[0] != 0;
}

// Makes sure the first question has been put, then asks the second house only if the first agreed.
// After a first refusal the second answer stays negative and the outcome stays kFirstRefused.
bool CEventTwoHouseStory::AskSecond()
{
    if (m_answers[1] < 0 && AskFirst()) {
        m_answers[1] = AskHouse(SecondHouse(), QuestionText(m_questions[1])) ? 1 : 0;
        m_outcome = m_answers[1] ? kAgreed : kSecondRefused;
    }
    // The test is "above 0" because the answer may still be negative here, and that must not count
    // as consent.
    return m_answers[1] > 0;
}

void CEventTwoHouseStory::RunScene()
{
    m_envoy = MakeTemporarySpeaker("使", "者", kGroup5EnvoyId);
    // Answers gathered while the scene plays stay in m_answers, so the call after it puts only the
    // questions still open.
    PlayEventScene(GetSceneId(), this);
    // Without a scene (or one cut short) the questions are asked here.
    AskSecond();
}

// ---- the marriage alliance

CEventMarriageAlliance::CEventMarriageAlliance(CProcess* parent)
    : CEventTwoHouseStory(parent, kMarriageFirstQuestion, kMarriageSecondQuestion)
{
}

bool CEventMarriageAlliance::CanStart()
{
    // OnEnd sets this flag whatever the outcome, so a refused marriage isn't proposed again.
    if (TestFlag(kFlagMarriageAlliance) || !IsMonthFromYear(GameState(), 1548, 9))
        return false;
    CBushouHandle asking = GetAskingHead();
    CBushouHandle asked = GetAskedHead();
    CDaimyouHandle a = HouseSeatedAt(asking, kLordSeat);
    CDaimyouHandle b = HouseSeatedAt(asked, kGifuCastle);
    if (!IsValidDaimyou(a) || !IsValidDaimyou(b))
        return false;
    // General 0 and the matchmaker must both still be retainers of the asking head.
    if (!Serves(kGeneralLord, asking) || !Serves(kGeneralMatchmaker, asking))
        return false;
    CHimeHandle bride = GetBride();
    if (!IsValidHime(bride) || bride->GetStatus() != 8 || bride->IsMarried())
        return false;
    // Houses that are already allied have nothing to gain from the match, so the story doesn't
    // start.
    return !a->IsAllied(b);
}

// The number after the id is the count of generals and princesses that follow, 5 with the
// matchmaker and 4 without. It must be changed together with the list.
const char* CEventMarriageAlliance::QuestionText(uint32_t id) const
{
    if (id == kMarriageFirstQuestion)
        return GetMessageText(id, 5, GetAskedHead(), GetBride(), GetAskingHead(), GetGroom(), GetMatchmaker());
    return GetMessageText(id, 4, GetAskedHead(), GetBride(), GetAskingHead(), GetGroom());
}

void CEventMarriageAlliance::OnEnd()
{
    SetFlag(kFlagMarriageAlliance);
    // The houses as they stand now: the groom's and general 7's.
    CDaimyouHandle a = GetGroom()->GetDaimyou();
    CDaimyouHandle b = GetAskedHead()->GetDaimyou();
    // A first refusal costs only the matchmaker, a second one the friendship of both houses. Any
    // outcome not listed leaves nothing but the flag.
    switch (GetOutcome()) {
    case kFirstRefused:
        HalveRighteousness(GetMatchmaker());
        break;
    case kSecondRefused:
        HalveFriendships(a, b);
        break;
    case kAgreed: {
        // The wedding and the alliance are tested separately, so one can still take effect when
        // the handles for the other are invalid.
        CHimeHandle bride = GetBride();
        if (IsValidHime(bride) && IsValidBushou(GetGroom()))
            bride->SetHusband(GetGroom());
        if (IsValidDaimyou(a) && IsValidDaimyou(b)) {
            a->SetAlliance(b);
            a->SetMarriage(b);
        }
        CBushouHandle matchmaker = GetMatchmaker();
        if (IsValidBushou(matchmaker))
            matchmaker->SetRighteousness(matchmaker->GetMaxRighteousness());
        break;
    }
    default:
        break;
    }
}

// ---- the summit

CEventAllianceSummit::CEventAllianceSummit(CProcess* parent)
    : CEventTwoHouseStory(parent, kSummitFirstQuestion, kSummitSecondQuestion)
{
}

bool CEventAllianceSummit::CanStart()
{
    if (TestFlag(kFlagAllianceSummit) || !IsMonthFromYear(GameState(), 1553, 4))
        return false;
    CDaimyouHandle a = HouseSeatedAt(GetLord(), kLordSeat);
    CDaimyouHandle b = HouseSeatedAt(GetAlly(), kGifuCastle);
    if (!IsValidDaimyou(a) || !IsValidDaimyou(b))
        return false;
    // The marriage itself is tested, not the marriage story's flag, so what counts is the state of
    // play and not how it came about.
    CHimeHandle wife = GetWife();
    if (!IsValidHime(wife) || !wife->IsMarriedTo(GetLord()) || !Serves(kGeneralAllyRetainer, GetAlly()))
        return false;
    return a->IsAllied(b) != 0;
}

// Both questions name the same three generals, so the id only selects the message.
const char* CEventAllianceSummit::QuestionText(uint32_t id) const
{
    return GetMessageText(id, 3, GetAlly(), GetAllyRetainer(), GetLord());
}

void CEventAllianceSummit::OnEnd()
{
    CDaimyouHandle a = GetLord()->GetDaimyou();
    CDaimyouHandle b = GetAlly()->GetDaimyou();
    SetFlag(kFlagAllianceSummit);
    // A first refusal has no branch here: it sets the flag and changes nothing else.
    if (GetOutcome() == kSecondRefused) {
        HalveFriendships(a, b);
    } else if (GetOutcome() == kAgreed && IsValidDaimyou(a) && IsValidDaimyou(b)) {
        a->SetFriendship(b, 100);
        b->SetFriendship(a, 100);
        CBushouList generals;
        a->GetGenerals(generals);
        // Every valid general of the lord's house gains righteousness, while the ally's retainer
        // below loses half of his.
        for (POSITION pos = generals.GetHeadPosition(); pos;) {
            CBushouHandle g = generals.GetNext(pos);
            if (IsValidBushou(g))
                g->AddRighteousness(kRighteousness);
        }
        HalveRighteousness(GetAllyRetainer());
    }
}

// ---- the slaying

CEventAllyHeadSlain::CEventAllyHeadSlain(CProcess* parent) : CEventProcess(parent) {}

bool CEventAllyHeadSlain::CanStart()
{
    // The summit sets its flag on any outcome, so a refused summit doesn't rule out this event.
    // The alliance tested at the end does have to stand.
    if (TestFlag(kFlagAllyHeadSlain) || !TestFlag(kFlagAllianceSummit) || !IsMonthFromYear(GameState(), 1556, 4))
        return false;
    CDaimyouHandle a = HouseSeatedAt(GetLord(), kLordSeat);
    CDaimyouHandle b = HouseSeatedAt(GetAlly(), kGifuCastle);
    if (!IsValidDaimyou(a) || !IsValidDaimyou(b))
        return false;
    CHimeHandle wife(kPrincessBride);
    if (!IsValidHime(wife) || wife->GetStatus() != 8 || !wife->IsMarriedTo(GetLord()))
        return false;
    if (!Serves(kGeneralAllyRetainer, GetAlly()))
        return false;
    return a->IsAllied(b) != 0;
}

void CEventAllyHeadSlain::RunScene()
{
    m_envoy = MakeTemporarySpeaker("使", "者", kGroup5EnvoyId);
    m_assassin = MakeTemporarySpeaker("刺", "客", kAssassinId);
    PlayEventScene(kSceneAllyHeadSlain, this);
}

void CEventAllyHeadSlain::OnEnd()
{
    // Both houses as they stand before the head falls.
    CDaimyouHandle a = GetLord()->GetDaimyou();
    // This handle is kept because the code below needs the house the ally led until his death,
    // both to name it in the removal and to end its ties.
    CDaimyouHandle b = GetAlly()->GetDaimyou();
    SetFlag(kFlagAllyHeadSlain);
    CBushouHandle ally = GetAlly();
    if (IsValidBushou(ally) && IsValidDaimyou(b))
        ally->RemoveFromPlayByDeath(b, GetSuccessor(), 1);
    // Tested after the removal, so the ties are changed only if both houses are still valid once
    // the head is gone.
    if (!IsValidDaimyou(a) || !IsValidDaimyou(b))
        return;
    // The successor doesn't inherit the friendship: the alliance ends and both directions drop to
    // 0.
    a->BreakAlliance(b);
    b->SetFriendship(a, 0);
    a->SetFriendship(b, 0);
}
