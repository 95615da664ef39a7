/*
 * Drives an attack from its arrival at the target to the start of a battle or to an ending without
 * one. Step runs the phase that m_state names, and the phase or Step itself sets the next state.
 * Pauses share m_pauseCounter, which the clock, a click or the end of a cell effect moves on.
 * CheckTarget sends corps against corps straight to the set-up, and a castle through
 * reinforcements and garrison or directly to the aftermath. Three endings close the machine: they
 * set state 2, then hand over to LaunchBattle.
 */
#include "corps/ShutsujinProcess.h"

#include "battle/flow/ShutsujinResult.h"
#include "battle/flow/WarController.h"
#include "battle/flow/WarQuickProcess.h"
#include "battle/flow/WarResultProcess.h"
#include "battle/flow/WarStartProcess.h"
#include "battle/model/WarManager.h"
#include "corps/GundanAttackCommand.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "runtime/SoundManager.h"
#include "runtime/TickCount.h"
#include "runtime/UiSink.h"
#include "shell/TurnProcess.h"
#include "world/Bushou.h"
#include "world/Validity.h"
#include "world/World.h"

#include <new>

namespace {
const int kExpeditionNotifyEffectEnd = 0x8005;
const UINT kExpeditionLeftButtonDown = 0x0201;
const int kNoSound = 58;

// The runners start as null, so until SetExpeditionDialogs is called the garrison is formed by the
// computer's rules.
CExpeditionDialogs g_expeditionDialogs;

// Without a world the handle stays in its default state, so callers test it with IsValidGameState
// before reading a mode.
CGameStateHandle ExpeditionGameState()
{
    CGameStateHandle state;
    if (CWorld* world = GetCurrentWorld())
        world->GetGameState(0, state);
    return state;
}

bool IsComputerBattleShown(CGameStateHandle state) { return state->GetOtherBattleMode() < 3; }

int MemberCount(CGundanUnitHandle corps)
{
    return IsValidGundanUnit(corps) ? ToUnitHandle(corps)->GetMemberCount() : 0;
}

bool IsPlayerCorps(CGundanUnitHandle corps) { return IsValidGundanUnit(corps) && ToUnitHandle(corps)->IsPlayerUnit(); }

CProcess* MakeUprisingAttack(CProcess* parent, CGundanUnitHandle corps, CShiroHandle castle)
{
    // The nothrow form yields null when memory runs out instead of throwing through the caller.
    return new (std::nothrow) CGundanCastleAttackCommand(parent, corps, castle);
}
} // namespace

void SetExpeditionDialogs(const CExpeditionDialogs& dialogs) { g_expeditionDialogs = dialogs; }

const CExpeditionDialogs& GetExpeditionDialogs() { return g_expeditionDialogs; }

void RegisterExpedition()
{
    CWarStartProcess::SetExpeditionFactory(&CShutsujinProcess::Create);
    RegisterUprisingAttack(&MakeUprisingAttack);
}

// --- construction -------------------------------------------------------------

CShutsujinProcess::CShutsujinProcess(CProcess* parent, CGundanUnitHandle attacker, CGundanUnitHandle defender)
    : CGameProcess(parent)
{
    // Reset has to come first: it sets the corps and castle handles to null and would wipe what is
    // assigned below. The cells are copied now, so the effects still know where to play if a corps
    // is deleted later.
    Reset();
    m_attacker = attacker;
    m_defender = defender;
    if (IsValidGundanUnit(attacker))
        m_attackerCell = ToUnitHandle(attacker)->GetPosition();
    if (IsValidGundanUnit(defender))
        m_defenderCell = ToUnitHandle(defender)->GetPosition();
}

CShutsujinProcess::CShutsujinProcess(CProcess* parent, CGundanUnitHandle attacker, CGundanUnitHandle defender,
                                     CShiroHandle castle, int siege)
    : CGameProcess(parent)
{
    Reset();
    m_attacker = attacker;
    m_defender = defender;
    m_castle = castle;
    m_siege = siege;
    if (IsValidGundanUnit(attacker))
        m_attackerCell = ToUnitHandle(attacker)->GetPosition();
    // In a castle attack the defender's cell is the castle's own, since the defending corps does
    // not exist yet.
    if (IsValidShiro(castle))
        m_defenderCell = castle->GetPosition();
}

CShutsujinProcess::~CShutsujinProcess() = default;

CProcess* CShutsujinProcess::Create(CWarStartProcess* parent, CGundanUnitHandle attacker,
                                    CGundanUnitHandle targetCorps, CShiroHandle targetCastle, int castleAttack)
{
    // A valid castle takes precedence: targetCorps is then dropped and the defender starts as the
    // null corps, which FormGarrison replaces later.
    if (!IsValidShiro(targetCastle))
        return new (std::nothrow) CShutsujinProcess(parent, attacker, targetCorps);
    return new (std::nothrow) CShutsujinProcess(parent, attacker, NullGundanUnitHandle, targetCastle,
                                                castleAttack ? 1 : 0);
}

// Only forgets the splits and formed corps; it neither clears captains nor disbands anything.
// During a running expedition StartAftermath has to do that first.
void CShutsujinProcess::Reset()
{
    m_state = Arrival;
    m_attacker = m_defender = m_attackerSupport = m_defenderSupport = NullGundanUnitHandle;
    m_castle = NullShiroHandle;
    m_siege = 0;
    m_pauseCounter = 0;
    m_shown = 0;
    m_pauseRunning = false;
    m_sizeCode = 0;
    m_splits = 0;
    for (CGundanUnitHandle& c : m_formed)
        c = NullGundanUnitHandle;
}

// --- the machine ------------------------------------------------------------------

bool CShutsujinProcess::IsPauseState(int state)
{
    // Clicks and effect ends count only in these states. A new pause needs an entry here and in
    // Step, and its number must be one below the state that follows, because EndPause adds 1.
    switch (state) {
    case ArrivalPause:
    case AttackerPause:
    case DefenderPause:
    case DefenderSupportPause:
    case AttackerSidePause:
    case DefenderSidePause: return true;
    default: return false;
    }
}

void CShutsujinProcess::Step()
{
    switch (m_state) {
    case 0:
    case 1: m_state = 2; break;
    // State 2 gives control back to the parent and returns at once, so the pause clock below is
    // not looked at.
    case 2: SwitchTo(GetParent(), false); return;
    case Arrival:
        ShowArrival();
        m_state = ArrivalPause;
        break;
    case Announcement:
        Announce();
        m_state = TargetCheck;
        break;
    case ArrivalPause:
    case AttackerPause:
    case DefenderPause:
    case DefenderSupportPause:
    case AttackerSidePause:
    case DefenderSidePause: EndPause(); break;
    case TargetCheck: CheckTarget(); break;
    case AttackerCollect: CollectAttackerSupporters(); break;
    case AttackerNext: NextAttackerSupporter(); break;
    case AttackerAsk: AskAttackerSupporter(); break;
    case DefenderShow: ShowDefender(); break;
    case Garrison: FormGarrison(); break;
    case DefenderCollect: CollectDefenderSupporters(); break;
    case DefenderNext: NextDefenderSupporter(); break;
    case DefenderAsk: AskDefenderSupporter(); break;
    case SetUp: SetUpBattle(); break;
    case AttackerSide: ShowAttackerSide(); break;
    case AttackerSortie: SortieAttacker(); break;
    case DefenderSide: ShowDefenderSide(); break;
    case DefenderSortie: SortieDefender(); break;
    case Decision: DecideBattle(); break;
    case Aftermath: StartAftermath(); break;
    case FullBattle: StartFullBattle(); break;
    case QuickBattle: StartQuickBattle(); break;
    default: break;
    }
    // The clock is checked after the phase has run, so a pause that has run out moves on in the
    // next step. The unsigned difference survives a wrap: from 0xFFFFFF00 to 0x1300 it is 5120,
    // past the limit of 5000.
    if (m_pauseRunning && GetTickCountMs() - m_pauseStart >= static_cast<uint32_t>(PauseMs))
        AdvancePause();
}

void CShutsujinProcess::AdvancePause() { ++m_pauseCounter; }

LRESULT CShutsujinProcess::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kExpeditionLeftButtonDown && IsPauseState(m_state)) {
        AdvancePause();
        return 0;
    }
    return CGameProcess::OnWindowMessage(message, wParam, lParam);
}

void CShutsujinProcess::OnNotify(int32_t code, int32_t a, int32_t b)
{
    if (code == kExpeditionNotifyEffectEnd && IsPauseState(m_state)) {
        AdvancePause();
        return;
    }
    CGameProcess::OnNotify(code, a, b);
}

// --- pacing -------------------------------------------------------------------------

void CShutsujinProcess::OpenPause(int closingState)
{
    m_shown = 1;
    m_state = closingState;
    // The counter of 10 means finished and stands if no effect can be played, so EndPause passes
    // straight on. With an effect it becomes 0 and the clock starts.
    m_pauseCounter = 10;
    CUiSink& sink = GetUiSink();
    sink.CenterMapOnForced(m_defenderCell.x, m_defenderCell.y);
    if (sink.PlayCellEffect(m_attackerCell.x, m_attackerCell.y)) {
        m_pauseCounter = 0;
        m_pauseStart = GetTickCountMs();
        m_pauseRunning = true;
    }
}

// A full pause runs the counter from 0 to 1, where the defender's effect starts and sets it to 5,
// and the next click, effect end or timeout makes it 6, which ends the pause.
void CShutsujinProcess::EndPause()
{
    if (m_pauseCounter == 1) {
        if (GetUiSink().PlayCellEffect(m_defenderCell.x, m_defenderCell.y)) {
            m_pauseStart = GetTickCountMs();
            m_pauseRunning = true;
            m_pauseCounter = 5;
        } else {
            m_pauseCounter = 10;
        }
    }
    if (m_pauseCounter >= 6) {
        m_state = m_state + 1;
        // Stopping the clock keeps Step from raising the counter during the phases that follow.
        m_pauseRunning = false;
    }
}

// --- arrival, announcement, target ----------------------------------------------

void CShutsujinProcess::ShowArrival()
{
    // Set before the checks so that an invalid game state or a hidden computer battle leaves the
    // pause finished, and the next step goes on to the announcement.
    m_pauseCounter = 10;
    CGameStateHandle state = ExpeditionGameState();
    if (!IsValidGameState(state))
        return;
    m_shown = IsPlayerCorps(m_attacker) || IsPlayerCorps(m_defender) ? 1 : 0;
    if (m_shown || IsComputerBattleShown(state))
        OpenPause(ArrivalPause);
}

void CShutsujinProcess::Announce()
{
    const CBushouHandle c = IsValidGundanUnit(m_attacker) ? m_attacker->GetCommander() : CBushouHandle();
    const int members = MemberCount(m_attacker);
    // Up to 5 members give size 1, 6 to 10 give 2 and more give 3. The size is subtracted from a
    // base number, so a corps of 7 against a house's castle uses message 15048 - 2 = 15046.
    const int size = members > 10 ? 3 : members > 5 ? 2 : 1;
    CBushouHandle d;
    if (IsValidGundanUnit(m_defender))
        d = m_defender->GetCommander();
    else if (IsValidShiro(m_castle) && IsValidDaimyou(m_castle->GetOwner()))
        d = m_castle->GetOwner()->GetGeneral();
    // The defender counts as a house only if his general belongs to a valid one. For a castle
    // without a corps that general is the owner's, not the castle's lord.
    const bool house = IsValidBushou(d) && IsValidDaimyou(d->GetDaimyou());
    const bool castle = IsValidShiro(m_castle) != 0;
    const char* text = nullptr;
    if (house && castle)
        text = GetMessageText(15048u - static_cast<uint32_t>(size), 3, c, d, m_castle);
    else if (house && IsValidBushou(c) && c->IsUprising())
        text = GetMessageText(15044u, 1, d);
    else if (house)
        text = GetMessageText(15051u - static_cast<uint32_t>(size), 2, c, d);
    else if (castle)
        text = GetMessageText(15054u - static_cast<uint32_t>(size), 2, c, m_castle);
    else
        text = GetMessageText(15057u - static_cast<uint32_t>(size), 1, c);
    ShowMessage(text, kNoSound);
}

void CShutsujinProcess::CheckTarget()
{
    // SetUp stands for a corps against a corps, which has no reinforcements or garrison to
    // arrange; the castle checks below replace it.
    m_state = SetUp;
    // Uprisings are split here, before any battle is certain, which is why an ending without one
    // has to undo it.
    if (IsValidGundanUnit(m_attacker))
        PrepareCorps(m_attacker);
    if (IsValidGundanUnit(m_defender)) {
        PrepareCorps(m_defender);
        return;
    }
    if (!IsValidShiro(m_castle))
        return;
    if (m_castle->GetSoldiers() <= 0) {
        const char* texts[10] = {m_castle->GetFullName(), "", "", "", "", "", "", "", "", ""};
        ShowMessage(GetMessageTextEx(texts, nullptr, 15003u, 0), kNoSound);
        m_state = Aftermath;
        return;
    }
    CBushouList generals;
    // An owned castle passes without its generals being counted; only one without an owner falls
    // for having none. The message is kept for cases where the player holds the castle or leads
    // the attack.
    if (!IsValidDaimyou(m_castle->GetOwner()) && m_castle->GetGenerals(generals) <= 0) {
        if (m_castle->IsPlayerCastle() || IsPlayerCorps(m_attacker)) {
            const char* texts[10] = {m_castle->GetFullName(), "", "", "", "", "", "", "", "", ""};
            ShowMessage(GetMessageTextEx(texts, nullptr, 15004u, 0), kNoSound);
        }
        m_state = Aftermath;
        return;
    }
    m_state = AttackerCollect;
}

// --- the decision and the endings ---------------------------------------------------

void CShutsujinProcess::DecideBattle()
{
    // A missing corps gives a default handle, which the validity tests below filter out, so absent
    // supporters need no case of their own.
    const CBushouHandle a = IsValidGundanUnit(m_attacker) ? m_attacker->GetCommander() : CBushouHandle();
    const CBushouHandle d = IsValidGundanUnit(m_defender) ? m_defender->GetCommander() : CBushouHandle();
    const CBushouHandle ha =
        IsValidGundanUnit(m_attackerSupport) ? m_attackerSupport->GetCommander() : CBushouHandle();
    const CBushouHandle hd =
        IsValidGundanUnit(m_defenderSupport) ? m_defenderSupport->GetCommander() : CBushouHandle();
    if (IsValidBushou(a) && IsValidBushou(d) && (a->IsPlayerGeneral() || d->IsPlayerGeneral())) {
        ShowBushouMessage(a, GetMessageText(15035u, 2, a, d), kNoSound);
        ShowBushouMessage(d, GetMessageText(15036u, 2, d, a), kNoSound);
    }
    CGameStateHandle state = ExpeditionGameState();
    if (!IsValidGameState(state)) {
        m_state = FullBattle;
        return;
    }
    bool involved = false, undelegated = false;
    // The main commanders count as the player's through their castle, the supporters further down
    // through being player generals. One undelegated castle among them is enough to set
    // undelegated.
    for (CBushouHandle g : {a, d}) {
        if (!IsValidBushou(g))
            continue;
        const CShiroHandle castle = g->GetCastle();
        if (IsValidShiro(castle) && castle->IsPlayerCastle()) {
            involved = true;
            undelegated = undelegated || !castle->IsDelegated();
        }
    }
    for (CBushouHandle g : {ha, hd}) {
        if (!IsValidBushou(g) || !g->IsPlayerGeneral())
            continue;
        involved = true;
        const CShiroHandle castle = g->GetCastle();
        // A player's supporter without a valid castle cannot be under delegation and therefore
        // counts as undelegated.
        undelegated = undelegated || !IsValidShiro(castle) || !castle->IsDelegated();
    }
    // Without anybody to answer, the question is settled quickly.
    const auto ask = [&]() {
        return GetUiSink().AskYesNo(GetMessageText(15000u, 0), false) ? FullBattle : QuickBattle;
    };
    if (involved) {
        switch (state->GetPlayerBattleMode()) {
        case 0: m_state = FullBattle; break;
        // Delegation matters in this mode alone: if the player's castles involved are all
        // delegated, the battle is settled quickly.
        case 1: m_state = undelegated ? FullBattle : QuickBattle; break;
        case 2: m_state = ask(); break;
        default: m_state = QuickBattle; break;
        }
        return;
    }
    switch (state->GetOtherBattleMode()) {
    case 0: m_state = FullBattle; break;
    // The question is put only while a player is left to answer it; otherwise the quick battle is
    // taken.
    case 2: m_state = state->NoPlayerLeft() ? QuickBattle : ask(); break;
    default: m_state = QuickBattle; break;
    }
}

// Looks at the defender's house only. The answer -1 means no music of its own, and StartFullBattle
// then chooses by the place; crest 17 also needs a head of bloodline 33.
int CShutsujinProcess::GetBattleMusic() const
{
    const CDaimyouHandle house = IsValidGundanUnit(m_defender) ? ToUnitHandle(m_defender)->GetDaimyou()
                                                               : CDaimyouHandle();
    if (!IsValidDaimyou(house))
        return -1;
    switch (house->GetCrest()) {
    case 17: {
        const CBushouHandle head = house->GetGeneral();
        return IsValidBushou(head) && head->GetBloodline() == 33 ? 15 : -1;
    }
    case 21: return 13;
    case 29: return 14;
    case 58: return 16;
    case 74: return 17;
    default: return -1;
    }
}

int CShutsujinProcess::GetMainCastleClass(int mapNumber)
{
    static const int kClasses[66] = {5, 6, 5, 6, 5, 5, 6, 5, 6, 5, 6, 5, 6, 5, 6, 6, 5, 5, 6, 6, 7, 5,
                                     6, 5, 6, 5, 5, 6, 6, 5, 7, 8, 5, 5, 6, 8, 6, 6, 8, 5, 6, 5, 5, 5,
                                     6, 5, 6, 5, 5, 8, 6, 7, 6, 6, 6, 6, 5, 5, 5, 6, 7, 5, 6, 6, 8, 8};
    // Map numbers start at 1, so map 21 reads entry 20 and gives 7. A number outside 1 to 66 gives
    // 0, which StartFullBattle treats like the classes below 7.
    const int i = mapNumber - 1;
    return i >= 0 && i < 66 ? kClasses[i] : 0;
}

void CShutsujinProcess::StartFullBattle()
{
    int music = GetBattleMusic();
    if (music < 0) {
        if (IsValidShiro(m_castle)) {
            if (m_castle->IsMainCastle()) {
                const int k = GetMainCastleClass(GetMainCastleMap());
                music = k >= 7 ? 20 : 19;
            } else {
                music = 18;
            }
        } else {
            // A field battle uses 10, 11 or 12 by size; the code is held to 0 to 2 so that it
            // cannot run into other music numbers.
            music = 10 + (m_sizeCode < 0 ? 0 : m_sizeCode > 2 ? 2 : m_sizeCode);
        }
    }
    // ChangeMusic returns what was playing, and the war manager keeps it to restore after the
    // battle.
    const int before = ChangeMusic(music, 1);
    CWarManager::Get()->SetMusicToRestore(before);
    m_state = 2;
    CWarStartProcess::LaunchBattle(this, CWarStartProcess::InView);
}

void CShutsujinProcess::StartQuickBattle()
{
    // The music is not changed for a quick battle, so -1 is stored in place of a track to restore.
    CWarManager::Get()->SetMusicToRestore(-1);
    m_state = 2;
    CWarStartProcess::LaunchBattle(this, CWarStartProcess::Quick);
    // The sound goes with the clash effect and stays out when the effect is not played.
    if (GetUiSink().PlayClashEffect(m_attackerCell.x, m_attackerCell.y, m_defenderCell.x, m_defenderCell.y))
        PlaySoundEffect(19, 0);
}

void CShutsujinProcess::StartAftermath()
{
    ChooseBattleMap();
    // No battle follows: what was made for one is taken back.
    UndoUprisingCaptains();
    CWorld* world = GetCurrentWorld();
    for (CGundanUnitHandle& corps : m_formed) {
        if (IsValidGundanUnit(corps)) {
            // The members go back into their castle; generated foot captains
            // free their slots instead of staying on as generals.
            CBushouList members;
            // The members are copied out before the corps is deleted, as its own list cannot be
            // asked afterwards.
            ToUnitHandle(corps)->GetMembers(members);
            ToUnitHandle(corps)->Delete(0);
            for (POSITION pos = members.GetHeadPosition(); pos;) {
                CBushouHandle g = members.GetNext(pos);
                if (!IsValidBushou(g) || !world || world->GetBushouPool(g) != CWorld::PoolCaptain)
                    continue;
                // The castle is reached through the captain's record, so he has to leave it before
                // Clear empties that record.
                if (IsValidShiro(g->GetCastle()))
                    g->GetCastle()->RemoveGeneral(g);
                g->Clear();
            }
        }
        // The entry is set to null so that a later pass cannot disband the same corps again.
        corps = NullGundanUnitHandle;
    }
    CShutsujinResult result;
    result.SetCommander(IsValidGundanUnit(m_attacker) ? m_attacker->GetCommander() : CBushouHandle());
    result.castle = m_castle;
    // This path reports the castle as surrendered to the attacker's commander. The result is a
    // local object, valid only during the LaunchBattle call.
    result.outcome = CWarManager::OutcomeCastleSurrendered;
    result.battleSize = 2;
    result.computerAttacker = IsPlayerCorps(m_attacker) ? 0 : 1;
    m_state = 2;
    CWarStartProcess::LaunchBattle(this, CWarStartProcess::NoBattle, &result);
}
