/*
 * Supplies what the diplomacy orders have in common: the shared state of the running negotiation,
 * the player's say in it, the scene around it and the envoy's target and return. A derived command
 * calls StoreSideFlags first, since the scene is skipped unless a flag is set, and stores its roll
 * before AskPlayerTarget, which may replace it. These values stay until the next negotiation
 * overwrites them, so each command has to set what it reads.
 */
#include "diplomacy/GaikouCommand.h"

#include "commands/OrderCodes.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/SoundManager.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {

int g_negotiationResult = 0;
int g_actingSidePlayer = 0;
int g_targetSidePlayer = 0;
GaikouSceneRunner g_gaikouScene = nullptr;

const int kNegotiationMusic = 23;

}  // namespace

void SetNegotiationResult(int value) { g_negotiationResult = value; }
int GetNegotiationResult() { return g_negotiationResult; }
void SetActingSidePlayer(int flag) { g_actingSidePlayer = flag; }
int IsActingSidePlayer() { return g_actingSidePlayer; }
void SetTargetSidePlayer(int flag) { g_targetSidePlayer = flag; }
int IsTargetSidePlayer() { return g_targetSidePlayer; }
bool IsPlayerInNegotiation() { return g_actingSidePlayer != 0 || g_targetSidePlayer != 0; }

// Hands back the earlier runner so that a caller can put it back later; null turns the scene off.
GaikouSceneRunner RegisterGaikouScene(GaikouSceneRunner runner)
{
    GaikouSceneRunner old = g_gaikouScene;
    g_gaikouScene = runner;
    return old;
}

CBushouHandle FindBestAdvisor(CShiroHandle castle)
{
    CBushouHandle best;
    if (!IsValidShiro(castle))
        return best;
    CBushouList generals;
    castle->GetGenerals(generals);
    // Starts below zero so that a general whose three values add up to 0 can still be chosen.
    int bestSum = -1;
    for (POSITION pos = generals.GetHeadPosition(); pos;) {
        const CBushouHandle g = generals.GetNext(pos);
        if (!IsValidBushou(g) || g->IsDaimyou())
            continue;
        const int sum = g->GetPolitics() + g->GetCommand() + g->GetIntelligence();
        // A strict comparison keeps the earlier general on a tie: with sums 180, 210 and 210 the
        // second one wins.
        if (sum > bestSum) {
            bestSum = sum;
            best = g;
        }
    }
    return best;
}

CGaikouCommand::CGaikouCommand(CProcess* parent, int type, CBushouHandle envoy)
    : CBushouCommand(parent, type, envoy)
{
}

CGaikouCommand::~CGaikouCommand() = default;

void CGaikouCommand::OnActivate()
{
    CBushouCommand::OnActivate();
    const CBushouHandle envoy = GetBushou();
    if (GetType() == 0 || !IsValidBushou(envoy))
        return;
    // The choice follows the order the envoy holds after the base activation, not the command's
    // own type.
    if (envoy->GetOrder() == ORDER_ABSORB)
        envoy->SetCastleTarget(m_targetShiro);
    else
        envoy->SetDaimyouTarget(m_targetDaimyou);
}

// Lists the codes whose message takes no arguments; the rest are formatted by the base class. A
// command that sets a new code of this kind needs it added here, as 5060, 8015 and 8016 are for
// the alliance orders.
bool CGaikouCommand::IsGaikouFailureCode(int code)
{
    switch (code) {
    case 5060: case 5078: case 5083: case 5096: case 5097: case 5109:
    case 8010: case 8013: case 8015: case 8016: case 8025: case 8026:
    case 8029: case 8031: case 8042: case 8045: case 8047: case 8053:
    case 8054: case 9004: case 9005: case 9006: case 9007: case 9067:
        return true;
    default:
        return false;
    }
}

void CGaikouCommand::FormatFailure(int code, CString& text)
{
    if (IsGaikouFailureCode(code))
        text = GetMessageText(static_cast<uint32_t>(code), 0);
    else
        CBushouCommand::FormatFailure(code, text);
}

bool CGaikouCommand::CanStart()
{
    if (CBushouCommand::CanStart())
        return true;
    // Off by default, so a command fails silently unless SetShowsFailure was called with true.
    if (m_showsFailure)
        ShowFailureNotice(58);
    return false;
}

// The negotiation's result is not looked at: the envoy goes home after a refusal as well as after
// a success.
void CGaikouCommand::OnExecuted()
{
    const CBushouHandle envoy = GetBushou();
    if (IsValidBushou(envoy))
        envoy->StartReturnToCastle();
}

CBushouHandle CGaikouCommand::GetTargetHead() const
{
    return IsValidDaimyou(m_targetDaimyou) ? m_targetDaimyou->GetGeneral() : NullBushouHandle;
}

CBushouHandle CGaikouCommand::GetOwnHead() const
{
    const CDaimyouHandle own = GetDaimyou();
    return IsValidDaimyou(own) ? own->GetGeneral() : NullBushouHandle;
}

void CGaikouCommand::StoreSideFlags()
{
    const CDaimyouHandle own = GetDaimyou();
    SetActingSidePlayer(IsValidDaimyou(own) && own->IsPlayer() ? 1 : 0);
    SetTargetSidePlayer(IsValidDaimyou(m_targetDaimyou) && m_targetDaimyou->IsPlayer() ? 1 : 0);
}

void CGaikouCommand::AskPlayerTarget(const char* commandWord, uint32_t questionId)
{
    const CBushouHandle head = GetTargetHead();
    // For any other head the stored result is left as it was, so the roll stands.
    if (!IsValidBushou(head) || !head->IsPlayerGeneral())
        return;
    const char* texts[] = {commandWord};
    const char* question = GetMessageTextEx(texts, nullptr, questionId, 1, GetDaimyou());
    // Headless, the player's house declines.
    SetNegotiationResult(GetUiSink().AskYesNo(question, false) ? 1 : 0);
}

void CGaikouCommand::PlayNegotiationScene(CShiroHandle centreOn, bool restoreLater)
{
    CUiSink& sink = GetUiSink();
    // Recorded even when no player takes part and the scene is skipped, because a caller that
    // asked for a late restore calls RestoreSmallMap in that case too.
    m_smallMapShown = sink.IsSmallMapShown() ? 1 : 0;
    if (!IsPlayerInNegotiation())
        return;
    sink.ShowSmallMap(false);
    if (IsValidShiro(centreOn)) {
        const CMapPoint at = centreOn->GetPosition();
        sink.CenterMapOn(at.x, at.y);
    }
    // The track that was playing is kept and resumed after the scene; a negative value means there
    // is nothing to resume. The music changes even if no scene is registered.
    const int previous = ChangeMusic(kNegotiationMusic, 1);
    if (g_gaikouScene)
        g_gaikouScene(*this);
    if (previous >= 0)
        ChangeMusic(previous, 1);
    if (!restoreLater)
        RestoreSmallMap();
}

void CGaikouCommand::RestoreSmallMap()
{
    // A small map that was already hidden before the scene stays hidden.
    if (m_smallMapShown)
        GetUiSink().ShowSmallMap(true);
}
