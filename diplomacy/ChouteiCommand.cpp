/*
 * Handles a general's mission to the court: the roll, the audience shown to a player, and the
 * clearing up. Execute runs Perform and returns to the parent; a request can use RollRequest,
 * which rolls, plays the scene for a player's envoy and charges his house for a failure. The
 * envoy, target, noble, castle, rank and result live in one shared record that the scene reads
 * through static getters. Each new command resets that record, and OnExecuted sends the envoy home
 * and releases the noble.
 */
#include "diplomacy/ChouteiCommand.h"

#include "map/MapPoints.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/SoundManager.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"
#include "world/Validity.h"
#include "world/World.h"

#include <utility>

namespace {

// Shared by all court commands, so it describes one mission at a time; building another command
// wipes it.
struct CourtSceneRecords {
    CBushouHandle envoy;
    CDaimyouHandle target;
    CBushouHandle noble;
    CShiroHandle sceneShiro;
    CKaniHandle granted;
    int result = 0;
};
CourtSceneRecords g_court;
CourtSceneRunner g_courtScene = nullptr;

// The court noble's name; his affinity is fixed so that calling him in draws nothing.
const char* const kCourtNobleSurname = "西園寺";
const char* const kCourtNobleGivenName = "公朝";

}  // namespace

// Hands back the earlier runner so the caller can restore it. With none registered, PlayAudience
// does nothing.
CourtSceneRunner RegisterCourtScene(CourtSceneRunner runner)
{
    return std::exchange(g_courtScene, runner);
}

CChouteiCommand::CChouteiCommand(CProcess* parent, int type, CBushouHandle general)
    : CBushouCommand(parent, type, general)
{
    ResetSceneRecords();
}

// Forgets the noble's handle without clearing his record, so OnExecuted of the mission before must
// already have released him.
void CChouteiCommand::ResetSceneRecords() { g_court = CourtSceneRecords(); }
CBushouHandle CChouteiCommand::GetEnvoy() { return g_court.envoy; }
void CChouteiCommand::SetEnvoy(CBushouHandle general) { g_court.envoy = general; }

// Null until RollAtCourt or SetEnvoy has named an envoy, and also when the envoy has no house.
CDaimyouHandle CChouteiCommand::GetEnvoyDaimyou()
{
    return IsValidBushou(g_court.envoy) ? g_court.envoy->GetDaimyou() : CDaimyouHandle();
}

CBushouHandle CChouteiCommand::GetEnvoyClanHead()
{
    const CDaimyouHandle d = GetEnvoyDaimyou();
    return IsValidDaimyou(d) ? d->GetGeneral() : CBushouHandle();
}

CDaimyouHandle CChouteiCommand::GetTargetDaimyou() { return g_court.target; }
void CChouteiCommand::SetTargetDaimyou(CDaimyouHandle daimyou) { g_court.target = daimyou; }

CBushouHandle CChouteiCommand::GetTargetClanHead()
{
    return IsValidDaimyou(g_court.target) ? g_court.target->GetGeneral() : CBushouHandle();
}

CBushouHandle CChouteiCommand::GetCourtNoble() { return g_court.noble; }
CShiroHandle CChouteiCommand::GetSceneShiro() { return g_court.sceneShiro; }
void CChouteiCommand::SetSceneShiro(CShiroHandle castle) { g_court.sceneShiro = castle; }
CKaniHandle CChouteiCommand::GetGrantedKani() { return g_court.granted; }
void CChouteiCommand::SetGrantedKani(CKaniHandle rank) { g_court.granted = rank; }
int CChouteiCommand::GetResult() { return g_court.result; }
void CChouteiCommand::SetResult(int result) { g_court.result = result; }

void CChouteiCommand::OnActivate()
{
    CBushouCommand::OnActivate();
    const CBushouHandle general = GetBushou();
    if (GetType() == 0 || !IsValidBushou(general))
        return;
    const CMapPoint court = GetCourtMapPoint();
    general->SetMapCellTarget(court.x, court.y);
}

// Answers the given points or 0, so that a caller can add it straight into a score.
int CChouteiCommand::ScoreIfDiplomat(int a) const
{
    const CBushouHandle general = GetBushou();
    return IsValidBushou(general) && general->HasDiplomacySkill() ? a : 0;
}

int CChouteiCommand::ScoreIfHoldsCapital(int a) const
{
    const CBushouHandle general = GetBushou();
    return IsValidBushou(general) && HoldsCapital(general->GetDaimyou()) ? a : 0;
}

bool CChouteiCommand::HoldsCapital(CDaimyouHandle daimyou)
{
    const CShiroHandle capital(kCapitalShiroId);
    return IsValidDaimyou(daimyou) && IsValidShiro(capital) && capital->GetOwner().IsEqual(daimyou);
}

// Returns the first match in list order: a rebel house for a nonzero argument, else a house marked
// for subjugation. Null when no house is marked.
CDaimyouHandle CChouteiCommand::FindMarkedDaimyou(int traitor)
{
    CDaimyouList all;
    all.CollectAll();
    for (POSITION pos = all.GetHeadPosition(); pos;) {
        const CDaimyouHandle d = all.GetNext(pos);
        if (traitor ? d->IsRebel() != 0 : d->IsSubjugationTarget() != 0)
            return d;
    }
    return CDaimyouHandle();
}

// Borrows a free extra general record for the noble. He is remembered in the shared record because
// OnExecuted must clear him again; otherwise the slot would stay taken for later audiences.
void CChouteiCommand::PrepareCourtNoble()
{
    CWorld* world = GetCurrentWorld();
    if (!world)
        return;
    const CBushouHandle slot = world->FindFreeExtraBushou16to17();
    // Both slots taken: the audience goes on without him.
    if (slot.IsEqual(CBushouHandle()))
        return;
    const CBushouCreateParam param(kCourtNobleSurname, kCourtNobleGivenName, kCourtNoblePortrait, 50);
    slot->InitFromEventRecord(param);
    g_court.noble = slot;
}

void CChouteiCommand::ShowCourt()
{
    const CMapPoint court = GetCourtMapPoint();
    GetUiSink().CenterWithEffect(court.x, court.y);
    PrepareCourtNoble();
}

bool CChouteiCommand::IsPlayerEnvoy() const
{
    const CBushouHandle e = GetBushou();
    return IsValidBushou(e) && e->IsPlayerGeneral();
}

// Names the envoy and stores the result before any scene plays, since the scene can read both.
bool CChouteiCommand::RollAtCourt(int chance)
{
    SetEnvoy(GetBushou());
    const bool success = PercentChance(chance);
    SetResult(success ? 1 : 0);
    return success;
}

// Answers the envoy's house when the request succeeds and null otherwise, so a caller can test the
// result and apply the gain to it. The scene comes before any loss of court value.
CDaimyouHandle CChouteiCommand::RollRequest(int chance, bool needsTarget)
{
    const bool success = RollAtCourt(chance);
    if (IsPlayerEnvoy())
        PlayCourtScene();
    const CBushouHandle e = GetBushou();
    const CDaimyouHandle own = IsValidBushou(e) ? e->GetDaimyou() : CDaimyouHandle();
    if (!IsValidDaimyou(own))
        return CDaimyouHandle();
    // A missing target costs the same 10 as a lost roll when the request needs one. An envoy
    // without a house has returned already and pays nothing.
    if (!success || (needsTarget && !IsValidDaimyou(GetTargetDaimyou()))) {
        own->ReduceCourtValue(10);
        return CDaimyouHandle();
    }
    return own;
}

void CChouteiCommand::PlayCourtScene()
{
    CUiSink& sink = GetUiSink();
    // Must be read before OpenAudience, which hides the map in any case.
    m_smallMapWasShown = sink.IsSmallMapShown() ? 1 : 0;
    OpenAudience();
    if (m_smallMapWasShown)
        sink.ShowSmallMap(true);
}

void CChouteiCommand::OpenAudience()
{
    GetUiSink().ShowSmallMap(false);
    ShowCourt();
    // The earlier music is kept and put back once the audience is over, so the scene runner has to
    // finish before it returns.
    const int previous = ChangeMusic(1, 1);
    PlayAudience();
    ChangeMusic(previous, 1);
}

void CChouteiCommand::PlayAudience()
{
    if (g_courtScene)
        g_courtScene(*this);
}

void CChouteiCommand::Execute()
{
    Perform();
    SwitchTo(GetParent(), false);
}

void CChouteiCommand::OnExecuted()
{
    const CBushouHandle general = GetBushou();
    if (IsValidBushou(general))
        general->StartReturnToCastle();
    // Clearing the record frees the slot, and dropping the handle keeps a second call from
    // clearing it again.
    if (IsValidBushou(g_court.noble)) {
        g_court.noble->Clear();
        g_court.noble = CBushouHandle();
    }
}

bool CChouteiCommand::IsCourtFailureCode(int code)
{
    switch (code) {
    case 5060: case 5061: case 5078: case 5083: case 5097: case 5109: case 5127: case 8033: case 8037: case 8039:
    case 5117: case 5118: case 5119: case 5120: case 5121: case 5122: case 5123: case 5124:
        return true;
    default:
        return false;
    }
}

// The order of the branches matters: codes 5117 to 5124 also count as court failure codes, so the
// general branch would catch them and lose their inserted words. 5123 and 5124 also name the house
// that is already marked.
void CChouteiCommand::FormatFailure(int code, CString& text)
{
    if (code >= 5117 && code <= 5122) {
        text = GetMessageTextWithText("討伐", static_cast<uint32_t>(code), 0);
    } else if (code == 5123) {
        text = GetMessageTextWithText("討伐", 5123, 1, FindMarkedDaimyou(0));
    } else if (code == 5124) {
        text = GetMessageTextWithText("亂臣", 5124, 1, FindMarkedDaimyou(1));
    } else if (IsCourtFailureCode(code)) {
        text = GetMessageText(static_cast<uint32_t>(code), 0);
    } else {
        CBushouCommand::FormatFailure(code, text);
    }
}
