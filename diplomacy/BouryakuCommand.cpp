/*
 * Carries a secret plot from its target checks to the plotter's fate. The constructor either
 * claims the shared slots or marks the plot refused, after which the slot setters do nothing and
 * the getters answer null or failure. A derived plot stores its target, rolls, records the outcome
 * with SetSuccess, may show it through PlayScene, and on failure calls CheckCaught, which can lead
 * on to DecideCaptive. A change of house decided there is remembered until OnExecuted reads it.
 * Plots nested through their parent form a chain, along which ownership of the slots passes back
 * as they are destroyed.
 */
#include "diplomacy/BouryakuCommand.h"

#include "commands/OrderCodes.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/GameProcess.h"
#include "world/Validity.h"

#include <algorithm>

namespace {

// One plot runs at a time; its scene and callbacks read these.
CBushouHandle g_targetBushou;
CShiroHandle g_targetShiro;
// Failure is 0 and both kinds of success are nonzero, so callers may test IsSuccess as a plain
// condition.
int g_success = kPlotFailure;
// The plot that holds the slots. A plot may hand them to a plot it runs as
// its child (the player's plot command does); any other plot built meanwhile
// (a computer player's trial) is refused.
CBouryakuCommand* g_owner = nullptr;

const int kCaptiveHeading = 9001;
PlotSceneRunner g_scene = nullptr;

void ShowFace(CBushouHandle general, const char* text)
{
    ShowBushouFaceMessage(general, text, 58);
}

}  // namespace

CBouryakuCommand::CBouryakuCommand(CProcess* parent, int type, CBushouHandle general)
    : CBushouCommand(parent, type, general)
{
    // Only a plot whose parent is the current owner may take over. The test must come before any
    // slot is written, or a refused plot would wipe the running plot's targets.
    if (g_owner && static_cast<CProcess*>(g_owner) != parent) {
        m_refused = true;
        return;
    }
    m_previousOwner = g_owner;
    g_owner = this;
    // Claiming clears the slots, so a derived constructor has to set its target after this one has
    // run.
    g_targetBushou = NullBushouHandle;
    g_targetShiro = NullShiroHandle;
    g_success = kPlotFailure;
}

// Gives back ownership but not the old slot values: what a child plot stored stays there for its
// parent to read.
CBouryakuCommand::~CBouryakuCommand()
{
    // A refused plot never joined the chain, so there is nothing to unlink.
    if (m_refused)
        return;
    if (g_owner == this) {
        g_owner = m_previousOwner;
        return;
    }
    // Freed before the plot it handed the slots to: unlink it from the chain.
    for (CBouryakuCommand* p = g_owner; p; p = p->m_previousOwner) {
        if (p->m_previousOwner == this) {
            p->m_previousOwner = m_previousOwner;
            break;
        }
    }
}

// Returns the runner it replaces, so that a caller can put it back later.
PlotSceneRunner RegisterPlotScene(PlotSceneRunner runner)
{
    PlotSceneRunner old = g_scene;
    g_scene = runner;
    return old;
}

void CBouryakuCommand::PlayScene()
{
    CUiSink& sink = GetUiSink();
    // The state is saved before the map is closed, so that a map which was already hidden stays
    // hidden afterwards.
    m_smallMapShown = sink.IsSmallMapShown() ? 1 : 0;
    sink.ShowSmallMap(false);
    const CShiroHandle castle = GetTargetShiro();
    if (IsValidShiro(castle)) {
        const CMapPoint at = castle->GetPosition();
        sink.CenterWithEffect(at.x, at.y);
    }
    if (g_scene)
        g_scene(*this);
    if (m_smallMapShown)
        sink.ShowSmallMap(true);
}

void CBouryakuCommand::OnActivate()
{
    CBushouCommand::OnActivate();
    const CBushouHandle general = GetBushou();
    if (GetType() == 0 || !IsValidBushou(general))
        return;
    // Only the ruse aims at a castle; the order must be set on the general by now, as it decides
    // which kind of target he gets.
    if (general->GetOrder() == ORDER_RUSE)
        general->SetCastleTarget(GetTargetShiro());
    else
        general->SetGeneralTarget(GetTargetBushou());
}

bool CBouryakuCommand::CheckSubject()
{
    if (m_refused)
        return false;
    return CBushouCommand::CheckSubject();
}

bool CBouryakuCommand::CanStart()
{
    if (CBushouCommand::CanStart())
        return true;
    if (m_showsFailure)
        ShowFailureNotice(58);
    return false;
}

// The first check that fails decides the code. The two house checks are skipped when the plotter
// has no house, and the allied check also when the target has none, so such a target can still
// fall through to the clan check.
bool CBouryakuCommand::CheckTargetGeneral()
{
    const CBushouHandle t = GetTargetBushou();
    if (IsInvalidBushou(t))
        return false;
    const int status = t->GetStatus();
    if (status == BUSHOU_INDEPENDENT || status == BUSHOU_IKKO || status == BUSHOU_PEASANT) {
        SetFailureCode(9067);
        return false;
    }
    const CDaimyouHandle own = IsValidBushou(GetBushou()) ? GetDaimyou() : NullDaimyouHandle;
    const CDaimyouHandle theirs = t->GetDaimyou();
    if (IsValidDaimyou(own) && own.IsEqual(theirs)) {
        SetFailureCode(8042);
        return false;
    }
    if (IsValidDaimyou(own) && IsValidDaimyou(theirs) && own->IsAllied(theirs)) {
        SetFailureCode(8010);
        return false;
    }
    if (!t->IsInClan()) {
        SetFailureCode(8053);
        return false;
    }
    return true;
}

bool CBouryakuCommand::IsPlotFailureCode(int code)
{
    switch (code) {
    case 8010: case 8013: case 8042: case 8053:
    case 9004: case 9005: case 9006: case 9007: case 9067:
        return true;
    default:
        return false;
    }
}

// The plot codes use messages without arguments; any other code goes to the base class.
void CBouryakuCommand::FormatFailure(int code, CString& text)
{
    if (IsPlotFailureCode(code))
        text = GetMessageText(static_cast<uint32_t>(code), 0);
    else
        CBushouCommand::FormatFailure(code, text);
}

void CBouryakuCommand::OnExecuted()
{
    const CBushouHandle general = GetBushou();
    // One who now serves his captors stays in their castle.
    if (m_handedOver || !IsValidBushou(general) || !general->IsAlive() || general->IsDead())
        return;
    general->StartReturnToCastle();
}

void CBouryakuCommand::SetTargetBushou(CBushouHandle general)
{
    if (!m_refused)
        g_targetBushou = general;
}

CBushouHandle CBouryakuCommand::GetTargetBushou() const { return m_refused ? NullBushouHandle : g_targetBushou; }

void CBouryakuCommand::SetTargetShiro(CShiroHandle castle)
{
    if (!m_refused)
        g_targetShiro = castle;
}

CShiroHandle CBouryakuCommand::GetTargetShiro() const { return m_refused ? NullShiroHandle : g_targetShiro; }

void CBouryakuCommand::SetSuccess(int value)
{
    if (!m_refused)
        g_success = value;
}

int CBouryakuCommand::IsSuccess() const { return m_refused ? kPlotFailure : g_success; }

CBushouHandle CBouryakuCommand::GetExecutorLord() const
{
    const CBushouHandle general = GetBushou();
    return IsValidBushou(general) ? general->GetLordBushou() : NullBushouHandle;
}

// A valid target general takes precedence: if he has no lord the answer is null, and the castle's
// owner is not tried instead.
CBushouHandle CBouryakuCommand::GetTargetLord() const
{
    const CBushouHandle target = GetTargetBushou();
    if (IsValidBushou(target))
        return target->GetLordBushou();
    const CShiroHandle castle = GetTargetShiro();
    if (IsValidShiro(castle)) {
        const CDaimyouHandle owner = castle->GetOwner();
        return IsValidDaimyou(owner) ? owner->GetGeneral() : NullBushouHandle;
    }
    return NullBushouHandle;
}

// The general's current order decides whether there is a reward, so this must be called before
// that order is cleared. With a best ability of 83 and a divisor of 7 the reward is 83 / 7 + 1 =
// 12.
int CBouryakuCommand::GetMeritReward(int divisor) const
{
    const CBushouHandle general = GetBushou();
    const CBushouHandle target = GetTargetBushou();
    if (divisor <= 0 || !IsValidBushou(general) || !IsValidBushou(target))
        return 0;
    const int order = general->GetOrder();
    if (order != ORDER_BETRAYAL && order != ORDER_INCITE && order != ORDER_DEFECT)
        return 0;
    const int best = std::max({target->GetIntelligence(), target->GetBattle(), target->GetCommand()});
    return best / divisor + 1;
}

// Intelligence 80 and loyalty 90 give (80 + 30) / 2 = 55, and a ninja lifts that to 63. The
// general must be valid, as nothing is checked here.
int GetPlotGuardScore(CBushouHandle g)
{
    int score = (g->GetIntelligence() + g->GetLoyalty() / 3) / 2;
    if (g->HasNinja())
        score += 8;
    if (g->HasSwordsman())
        score += 4;
    return score;
}

// Intelligence 60 and battle 60 give 120 / 3 = 40, or 43 with a swordsman. A ninja adds nothing
// here because CheckCaught lets his master go before scoring.
int GetPlotterScore(CBushouHandle g)
{
    int score = (g->GetIntelligence() + g->GetBattle()) / 3;
    if (g->HasSwordsman())
        score += 3;
    return score;
}

// Compares the plotter with the single best guard in the castle; the guards' scores are not added
// up. The captor who speaks may be someone else, since a plot aimed at a general lets the target
// himself make the arrest.
int CBouryakuCommand::CheckCaught(int aimedAtGeneral)
{
    const CBushouHandle plotter = GetBushou();
    // A daimyo or a general with a ninja is never caught, and no random number is drawn for him.
    if (!IsValidBushou(plotter) || plotter->IsDaimyou() || plotter->HasNinja())
        return 0;
    // The guards are looked up by castle, so a plot that knows only its target general takes the
    // castle he is in.
    if (IsInvalidShiro(GetTargetShiro()) && IsValidBushou(GetTargetBushou()))
        SetTargetShiro(GetTargetBushou()->GetCastle());
    const CShiroHandle castle = GetTargetShiro();
    if (IsInvalidShiro(castle) || castle->IsUnowned())
        return 0;
    CBushouList guards;
    castle->GetGenerals(guards);
    if (guards.IsEmpty())
        return 0;
    int bestScore = 0;
    CBushouHandle bestGuard;
    for (POSITION pos = guards.GetHeadPosition(); pos;) {
        const CBushouHandle g = guards.GetNext(pos);
        if (!IsValidBushou(g))
            continue;
        const int score = GetPlotGuardScore(g);
        // The comparison is strict, so the first of several equal guards wins, and one who scores
        // 0 or less is never chosen.
        if (score > bestScore) {
            bestScore = score;
            bestGuard = g;
        }
    }
    const int plotterScore = GetPlotterScore(plotter);
    bool caught = false;
    // The lead over the plotter is the chance in percent, capped at 20: guard 55 against plotter
    // 43 gives 12, guard 80 against 43 gives 20. An equal score is no risk.
    if (bestScore > plotterScore)
        caught = PercentChance(std::min(20, bestScore - plotterScore));

    CBushouHandle captor = GetTargetBushou();
    if (!aimedAtGeneral || IsInvalidBushou(captor))
        captor = bestGuard;
    // Without a captor who serves a house, or without a lord for him, the plotter goes free even
    // if the roll above caught him.
    if (IsInvalidBushou(captor) || captor->IsRonin())
        return 0;
    const CBushouHandle targetLord = GetTargetLord();
    if (IsInvalidBushou(targetLord))
        return 0;
    const bool playerInvolved = targetLord->IsPlayerGeneral() || plotter->IsPlayerGeneral();

    if (caught) {
        if (playerInvolved) {
            const CMapPoint at = castle->GetPosition();
            GetUiSink().CenterMapOn(at.x, at.y);
            ShowFace(captor, GetMessageText(9000, 2, captor, plotter));
        }
        // Must be rolled before DecideCaptive, which uses it both to offer the choice of serving
        // and to decide for a computer's castle.
        m_captiveWilling = PercentChance(plotter->GetDefectionChance(targetLord)) ? 1 : 0;
        return DecideCaptive(castle, playerInvolved);
    }
    // He got away, but a player's general still hears that he was noticed.
    if (plotter->IsPlayerGeneral()) {
        ShowFace(captor, GetMessageText(9000, 2, captor, plotter));
        ShowFace(plotter, GetMessageText(9003, 1, plotter));
    }
    return 0;
}

// Index 1 gets a text even when the captive is unwilling, so the sheet can show the line while the
// result marks it as not to be chosen.
bool CBouryakuCommand::CaptiveChoiceText(int index, CString& text) const
{
    const CBushouHandle plotter = GetBushou();
    const CBushouHandle lord = GetTargetLord();
    switch (index) {
    case 0:
        text = GetMessageText(kCaptiveHeading, 2, plotter, lord);
        return true;
    case 1:
        text = GetMessageText(m_captiveWilling ? 2029 : 2015, 2, plotter, lord);
        return m_captiveWilling != 0;
    case 2:
        text = GetMessageText(2019, 2, plotter, lord);
        return true;
    case 3:
        text = GetMessageText(2023, 2, plotter, lord);
        return true;
    default:
        text.Empty();
        return false;
    }
}

// The choice is 0 serve, 1 release, 2 execute. A player's castle asks through the sheet; a
// computer's castle takes a willing captive and releases an unwilling one, so it never executes.
int CBouryakuCommand::DecideCaptive(CShiroHandle castle, bool playerInvolved)
{
    const CBushouHandle plotter = GetBushou();
    if (!IsValidBushou(plotter) || !IsValidShiro(castle))
        return 0;
    const CDaimyouHandle owner = castle->GetOwner();
    const CBushouHandle clanHead = IsValidDaimyou(owner) ? owner->GetGeneral() : NullBushouHandle;

    int choice;
    if (castle->IsPlayerCastle()) {
        CString texts[4];
        bool allowed[4];
        const char* lines[4];
        for (int i = 0; i < 4; ++i) {
            allowed[i] = CaptiveChoiceText(i, texts[i]);
            // The lines point into the strings in texts, which must stay unchanged until the sheet
            // has answered.
            lines[i] = texts[i];
        }
        choice = GetUiSink().DecideOnCaptive(plotter->GetId(), lines, allowed);
        // A refused choice is no choice.
        if (choice < 0 || choice > 2 || !allowed[choice + 1])
            return 0;
    } else {
        if (plotter->IsPlayerGeneral())
            ShowFace(plotter, GetMessageText(9001, 1, plotter));
        choice = m_captiveWilling ? 0 : 1;
    }

    switch (choice) {
    case 0:
        ShowGameMessageText(GetMessageText(2030, 2, plotter, clanHead), 58);
        castle->PlaceGeneralFor(plotter, castle, clanHead, owner);
        castle->MoveGeneralIn(plotter, 0);
        plotter->SetActed();
        plotter->SetOrder(0);
        // Keeps OnExecuted from sending him back to the castle he came from.
        m_handedOver = true;
        return 1;
    case 1:
        if (playerInvolved)
            ShowGameMessageText(GetMessageText(2020, 2, plotter, clanHead), 58);
        return 0;
    default:
        GetUiSink().PlayMonthSound(23, false);
        // The message is built while he is still in play, and only then is he removed.
        ShowGameMessageText(GetMessageText(2024, 2, plotter, clanHead), 58);
        plotter->SetOrder(0);
        plotter->RemoveFromPlay(plotter->GetDaimyou(), NullBushouHandle, 0);
        return 1;
    }
}
