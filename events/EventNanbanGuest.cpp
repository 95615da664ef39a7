// The foreign audience and visit at general 0's seat, and the two temple
// mountain events: stories whose only effects are flags and a trade mark.
#include "events/EventGroup5.h"

#include "events/EventGroup1.h"

#include "messages/MessageManager.h"
#include "records/GameState.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"

namespace {

const uint32_t kGuestQuestion = 12318;

// General 0 heads a house whose seat is castle 145.
bool LordSeatedAtCapital()
{
    // The tests run from the general to his house to the castle, so the headquarters is compared
    // only once a valid lord who heads a house is known.
    CBushouHandle lord(kGeneralLord);
    if (!IsValidBushou(lord) || !lord->IsDaimyou() || !IsValidShiro(CShiroHandle(kCapitalSeat)))
        return false;
    return lord->GetDaimyou()->GetHeadquarters() == CShiroHandle(kCapitalSeat);
}

// An empty general handle stands for nobody, so an owner different from it means that someone
// holds the treasure.
bool HasOwner(int treasureId) { return CItemHandle(treasureId)->GetOwner().IsNotEqual(CBushouHandle()); }

}  // namespace

// ---- the shared shape

CEventNanbanGuest::CEventNanbanGuest(CProcess* parent) : CEventProcess(parent) {}

bool CEventNanbanGuest::NeedsQuestion() const { return GetLord()->IsPlayerGeneral() != 0; }

void CEventNanbanGuest::AskQuestion()
{
    // Both the scene and RunScene may call this. The guard keeps the first answer and stops the
    // player from being asked twice.
    if (m_asked)
        return;
    m_asked = true;
    // Where no question is needed the answer counts as yes, so OnEnd takes the accepting branch.
    if (!NeedsQuestion()) {
        SetResult(1);
        return;
    }
    SetResult(GetUiSink().AskYesNo(GetMessageText(kGuestQuestion, 0), true) ? 1 : 0);
}

void CEventNanbanGuest::RunScene()
{
    m_visitor = MakeTemporarySpeaker("南蠻", "使節", kVisitorId);
    PlayEventScene(GetSceneId(), this);
    // This covers a scene that finished without asking; otherwise OnEnd would read a result that
    // nobody had chosen.
    if (!m_asked)
        AskQuestion();
}

// ---- the audience

CEventNanbanAudience::CEventNanbanAudience(CProcess* parent) : CEventNanbanGuest(parent) {}

bool CEventNanbanAudience::CanStart()
{
    // LordSeatedAtCapital must come before the last line of this method, which goes through the
    // lord to his house without testing either.
    if (TestFlag(kFlagNanbanAudience) || HasOwner(kAudienceTreasure) || !LordSeatedAtCapital())
        return false;
    // The audience needs both works flags unset and the visit needs both set, so the two events
    // cannot be open at the same time.
    if (TestFlag(kFlagWorksBegun) || TestFlag(kFlagWorksClosed))
        return false;
    return !GetLord()->GetDaimyou()->HasWesternMark();
}

void CEventNanbanAudience::OnEnd()
{
    // Set whatever the answer was: a refusal also uses up the audience, and it still satisfies the
    // flag test of the visit.
    SetFlag(kFlagNanbanAudience);
    CDaimyouHandle house = GetLord()->GetDaimyou();
    if (GetResult() != 0 && IsValidDaimyou(house))
        house->SetWesternMark();
}

// ---- the visit

CEventNanbanVisit::CEventNanbanVisit(CProcess* parent) : CEventNanbanGuest(parent) {}

// A house that already carries the mark, for instance from an accepted audience, is not asked
// again; AskQuestion then records a yes.
bool CEventNanbanVisit::NeedsQuestion() const
{
    return !GetLord()->GetDaimyou()->HasWesternMark() && CEventNanbanGuest::NeedsQuestion();
}

bool CEventNanbanVisit::CanStart()
{
    // The audience must have taken place and the treasure must be in someone's hands. That holder
    // need not be general 0, as OnEnd passes it to him.
    if (!TestFlag(kFlagNanbanAudience) || TestFlag(kFlagNanbanVisit) || !HasOwner(kVisitTreasure))
        return false;
    return LordSeatedAtCapital() && TestFlag(kFlagWorksBegun) && TestFlag(kFlagWorksClosed);
}

void CEventNanbanVisit::OnEnd()
{
    SetFlag(kFlagNanbanVisit);
    CBushouHandle lord = GetLord();
    // After a refusal the flag stays set, but the treasure keeps its holder and the house gains no
    // mark.
    if (GetResult() == 0 || !IsValidBushou(lord))
        return;
    CItemHandle treasure(kVisitTreasure);
    // Handing the treasure to the one who holds it changes nothing.
    if (IsValidItem(treasure) && treasure->GetOwner().IsNotEqual(lord))
        lord->GiveTreasure(treasure);
    CDaimyouHandle house = lord->GetDaimyou();
    if (IsValidDaimyou(house))
        house->SetWesternMark();
}

// ---- the temple mountain

CEventHieizan::CEventHieizan(CProcess* parent) : CEventProcess(parent) {}

// Both temple events call this at their own start, so the situation is judged afresh each time. An
// alliance with either line made after the warning, for example, holds back the attack.
bool CEventHieizan::SharedConditionsHold()
{
    CBushouHandle lord(kGeneralLord);
    if (!IsValidBushou(lord) || !lord->IsDaimyou())
        return false;
    CDaimyouHandle shogunLine = FindDaimyouByValue(kShogunLine);
    // The house of this line must exist without holding office 0.
    if (!IsValidDaimyou(shogunLine) || CYakushokuHandle(0)->GetDaimyou().IsEqual(shogunLine))
        return false;
    CDaimyouHandle a = FindDaimyouByValue(kLineA);
    CDaimyouHandle b = FindDaimyouByValue(kLineB);
    // Both houses are checked before the alliance tests, which take them as arguments. If either
    // is gone the events do not start.
    if (!IsValidDaimyou(b) || !IsValidDaimyou(a))
        return false;
    CDaimyouHandle house = lord->GetDaimyou();
    if (house->IsAllied(a) || house->IsAllied(b))
        return false;
    CBushouHandle retainer(kGeneralLordRetainer);
    // The retainer must have general 0 himself as his lord; merely being a valid general is not
    // enough.
    return IsValidBushou(retainer) && retainer->GetLordBushou().IsEqual(lord);
}

CEventHieizanWarning::CEventHieizanWarning(CProcess* parent) : CEventHieizan(parent) {}

bool CEventHieizanWarning::CanStart()
{
    return !TestFlag(kFlagHieizanWarning) && IsMonthFromYear(GameState(), 1570, 10) && SharedConditionsHold();
}

void CEventHieizanWarning::RunScene()
{
    m_monk = MakeTemporarySpeaker("延曆寺", "僧兵", kTempleEnvoyId);
    PlayEventScene(kSceneHieizanWarning, this);
}

// This flag opens the attack event as well as closing the warning.
void CEventHieizanWarning::OnEnd() { SetFlag(kFlagHieizanWarning); }

CEventHieizanAttack::CEventHieizanAttack(CProcess* parent) : CEventHieizan(parent) {}

bool CEventHieizanAttack::CanStart()
{
    // The warning must have been played first, so the attack cannot start without it even when its
    // date and the shared conditions hold.
    return TestFlag(kFlagHieizanWarning) && !TestFlag(kFlagHieizanAttack) && IsMonthFromYear(GameState(), 1571, 9)
           && SharedConditionsHold();
}

void CEventHieizanAttack::RunScene()
{
    m_monk = MakeTemporarySpeaker("延曆寺", "座主", kTempleMonkId);
    m_girl = MakeTemporarySpeaker("山中", "少女", kTempleGirlId);
    PlayEventScene(kSceneHieizanAttack, this);
}

void CEventHieizanAttack::OnEnd() { SetFlag(kFlagHieizanAttack); }
