// The castle works at castle 155 (planned, cancelled, completed) and castle
// 220's new name, which opens that story.
#include "events/EventGroup5.h"

#include "map/MapCell.h"
#include "messages/MessageManager.h"
#include "records/GameState.h"
#include "records/Shiro.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/World.h"

namespace {

// Compared with the bloodline of a house's head, and used at the completion to find the house that
// earns the merit.
const int kWorksLine = 21;

// The house of general 0, or the null house.
CDaimyouHandle LordHouse()
{
    CBushouHandle lord(kGeneralLord);
    // If general 0 leads no house the result is the null house, and then neither the plan nor the
    // new name can start.
    return IsValidBushou(lord) && lord->IsDaimyou() ? lord->GetDaimyou() : CDaimyouHandle();
}

// Callers test the house first, so a null house is never compared with the owner of a castle.
bool OwnedBy(int castleId, CDaimyouHandle house)
{
    CShiroHandle castle(castleId);
    return IsValidShiro(castle) && castle->GetOwner().IsEqual(house);
}

bool IsJanuary(CGameStateHandle state) { return IsValidGameState(state) && state->GetMonth() == 1; }

// Judges a house by the bloodline of the general at its head. An invalid house is of no line.
bool HeadOfLine(CDaimyouHandle d)
{
    return IsValidDaimyou(d) && d->GetGeneral()->GetBloodline() == kWorksLine;
}

}  // namespace

// ---- the plan

CEventAzuchiPlan::CEventAzuchiPlan(CProcess* parent) : CEventProcess(parent) {}

bool CEventAzuchiPlan::CanStart()
{
    // Two flags hold the state of the works. Neither set means not planned, begun alone means
    // under way, and closed means declined or completed. The new name of castle 220 must come
    // first.
    if (!TestFlag(kFlagGifuRename) || TestFlag(kFlagWorksBegun) || TestFlag(kFlagWorksClosed)
        || !IsJanuary(GameState()))
        return false;
    CDaimyouHandle house = LordHouse();
    if (!IsValidDaimyou(house))
        return false;
    for (int castle : {kWorksCastle, kGifuCastle, kLordSeat})
        if (!OwnedBy(castle, house))
            return false;
    if (house->CountCountries() < kProvinces || house->GetHeadquarters() != CShiroHandle(kWorksCastle))
        return false;
    // The gold must lie in the works castle itself, because OnEnd takes the cost from there.
    return CShiroHandle(kWorksCastle)->GetGold() >= kCost;
}

void CEventAzuchiPlan::AskQuestion()
{
    // Marks the question as put, so that RunScene doesn't ask again after the scene. The result, 1
    // or 0, is what OnEnd acts on.
    m_asked = true;
    SetResult(AskHouse(GetLord()->GetDaimyou(), GetMessageText(12214, 0)) ? 1 : 0);
}

void CEventAzuchiPlan::RunScene()
{
    CBushouHandle lord = GetLord();
    // Only a player's house sees the scene and is asked. For any other house the map moves to the
    // castle, a picture message appears and the works are accepted at once.
    if (lord->GetDaimyou()->IsPlayer()) {
        m_master = MakeTemporarySpeaker("普請", "奉行", kWorksMasterId);
        PlayEventScene(kSceneAzuchiPlan, this);
        if (!m_asked)
            AskQuestion();
        return;
    }
    CShiroHandle castle(kWorksCastle);
    GetUiSink().CenterMapOnForced(castle->GetPosition().x, castle->GetPosition().y);
    ShowPictureMessage(kPicture, GetMessageText(12219, 1, lord), -1);
    SetResult(1);
}

void CEventAzuchiPlan::OnEnd()
{
    // A refusal closes the works for good, as the plan, the cancellation and the completion all
    // stop at the closed flag.
    if (GetResult() != 0) {
        SetFlag(kFlagWorksBegun);
        CShiroHandle castle(kWorksCastle);
        if (IsValidShiro(castle))
            castle->SpendGold(kCost);
    } else {
        SetFlag(kFlagWorksClosed);
    }
}

// ---- the cancellation

CEventAzuchiCancel::CEventAzuchiCancel(CProcess* parent) : CEventProcess(parent) {}

// The order of the tests decides which cause is given when several hold: the lord's death comes
// before the loss of the line, and that before the loss of the castle.
CEventAzuchiCancel::Cause CEventAzuchiCancel::FindCause()
{
    if (CBushouHandle(kGeneralLord)->IsDead())
        return kLordDead;
    bool lineLeft = false;
    for (int id = 0; id < CDaimyou::Clans && !lineLeft; ++id)
        lineLeft = HeadOfLine(CDaimyouHandle(id));
    if (!lineLeft)
        return kNoHouseOfLine;
    // An invalid owner also fails this test, so kCastleLost covers a castle that belongs to no
    // house. Applies therefore doesn't act on that cause.
    if (!HeadOfLine(CShiroHandle(kWorksCastle)->GetOwner()))
        return kCastleLost;
    return kNoCause;
}

bool CEventAzuchiCancel::CanStart() { return Applies(); }

// Also asked by the completion, so both events judge the state of the works by the same rule.
bool CEventAzuchiCancel::Applies()
{
    if (!TestFlag(kFlagWorksBegun) || TestFlag(kFlagWorksClosed))
        return false;
    // A valid owner of another line, general 0's death, or no house of the
    // line left; an owner that is no house stops nothing by itself.
    CDaimyouHandle owner = CShiroHandle(kWorksCastle)->GetOwner();
    if (IsValidDaimyou(owner) && owner->GetGeneral()->GetBloodline() != kWorksLine)
        return true;
    const Cause cause = FindCause();
    return cause == kLordDead || cause == kNoHouseOfLine;
}

void CEventAzuchiCancel::RunScene()
{
    m_master = MakeTemporarySpeaker("普請", "奉行", kWorksMasterId);
    PlayEventScene(kSceneAzuchiCancel, this);
}

// The closed flag stays unset, so the plan can be proposed again in a later January if its
// conditions hold. The gold already spent isn't given back here.
void CEventAzuchiCancel::OnEnd() { ClearFlag(kFlagWorksBegun); }

// ---- the completion

CEventAzuchiComplete::CEventAzuchiComplete(CProcess* parent) : CEventProcess(parent) {}

bool CEventAzuchiComplete::CanStart()
{
    CBushouHandle lord = GetLord();
    if (!IsValidBushou(lord) || lord->IsDead() || !TestFlag(kFlagWorksBegun) || TestFlag(kFlagWorksClosed)
        || !IsJanuary(GameState()))
        return false;
    // The completion is pushed before the cancellation: a castle that just
    // changed hands must not be finished for its new owner.
    return !CEventAzuchiCancel::Applies();
}

void CEventAzuchiComplete::RunScene()
{
    m_master = MakeTemporarySpeaker("普請", "奉行", kWorksMasterId);
    PlayEventScene(kSceneAzuchiComplete, this);
}

void CEventAzuchiComplete::OnEnd()
{
    // The begun flag stays set beside this one. Completed works therefore have both flags,
    // declined ones only the closed flag.
    SetFlag(kFlagWorksClosed);
    CShiroHandle castle(kWorksCastle);
    if (!IsValidShiro(castle))
        return;
    castle->SetName("安土");
    castle->SetDefense(castle->GetMaxDefense());
    // The merit goes to the house found by the line's number, not to the owner recorded at the
    // castle.
    CDaimyouHandle house = FindDaimyouByValue(kWorksLine);
    if (IsValidDaimyou(house))
        house->AddMerit(kMerit);
    const CMapPoint at = castle->GetPosition();
    // Without a world or a valid position the map cell is left alone, but the name, the defense
    // and the event word are still set.
    if (CWorld* world = GetCurrentWorld())
        if (at.IsValid())
            world->GetMapCellOnMap(at).SetKensetsu(kConstruction);
    castle->SetEventWord(kEventWord);
    // The cell is redrawn last, after the construction and the event word have been written.
    if (at.IsValid())
        GetUiSink().RefreshMapCell(at.x, at.y);
}

// ---- castle 220's new name

CEventGifuRename::CEventGifuRename(CProcess* parent) : CEventProcess(parent) {}

bool CEventGifuRename::CanStart()
{
    if (TestFlag(kFlagGifuRename))
        return false;
    CDaimyouHandle house = LordHouse();
    if (!IsValidDaimyou(house) || !OwnedBy(kGifuCastle, house) || !OwnedBy(kLordSeat, house))
        return false;
    // Owning castle 220 isn't enough: general 0 must be stationed there himself.
    if (GetLord()->GetCastle() != CShiroHandle(kGifuCastle))
        return false;
    // The rival line must no longer have a valid house.
    return !IsValidDaimyou(FindDaimyouByValue(kRivalLine));
}

void CEventGifuRename::RunScene()
{
    m_envoy = MakeTemporarySpeaker("美濃", "僧侶", kTempleEnvoyId);
    PlayEventScene(kSceneGifuRename, this);
}

void CEventGifuRename::OnEnd()
{
    // This flag is what allows the plan for the works to start, and it also keeps the renaming
    // from happening twice.
    SetFlag(kFlagGifuRename);
    CShiroHandle castle(kGifuCastle);
    if (IsValidShiro(castle))
        castle->SetName("岐阜");
    CDaimyouHandle house = GetLord()->GetDaimyou();
    if (!IsValidDaimyou(house))
        return;
    CBushouList generals;
    house->GetGenerals(generals);
    // Every valid general of the house gains righteousness, and the house as a whole earns merit
    // afterwards.
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        CBushouHandle g = generals.GetNext(pos);
        if (IsValidBushou(g))
            g->AddRighteousness(kRighteousness);
    }
    house->AddMerit(kMerit);
}
