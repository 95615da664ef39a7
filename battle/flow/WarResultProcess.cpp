#include "battle/flow/WarResultProcess.h"

#include "battle/flow/WarFlowSupport.h"
#include "battle/model/WarManager.h"
#include "corps/ShutsujinResult.h"
#include "messages/MessageManager.h"
#include "records/Daimyou.h"
#include "records/Shiro.h"
#include "runtime/Random.h"
#include "runtime/SoundManager.h"
#include "runtime/UiSink.h"
#include "world/Bushou.h"
#include "world/Validity.h"

namespace {
const int kBattleDisplay = 58;
const int kDrawMessage = 2001;

// The phases in the order they run: 9 sits between 4 and 5 and does nothing.
const int kNext[CWarResultProcess::StateCount] = {1, 2, 3, 4, 9, 6, 7, 8, 10, 5, 11, 12,
                                                  13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, -1};

CWarResultProcess::Phase g_phases[CWarResultProcess::StateCount];
} // namespace

CWarResultProcess::CWarResultProcess(CProcess* parent) : CMainViewProcess(parent) {}

CWarResultProcess::~CWarResultProcess() = default;

CWarResultProcess* CWarResultProcess::StartFromBattle(CProcess* settler, const CWarResultRecord& record)
{
    CWarResultProcess* aftermath = new CWarResultProcess(settler->GetParent());
    aftermath->InitFromBattle(record);
    settler->SwitchTo(aftermath, true);
    return aftermath;
}

CWarResultProcess* CWarResultProcess::StartFromExpedition(CProcess* settler, const CShutsujinResult& record)
{
    CWarResultProcess* aftermath = new CWarResultProcess(settler->GetParent());
    aftermath->InitFromExpedition(record);
    settler->SwitchTo(aftermath, true);
    return aftermath;
}

void CWarResultProcess::InitFromBattle(const CWarResultRecord& r)
{
    m_flags = 0;
    if (r.m_isSiege)
        m_flags |= kSiege;
    if (r.m_isQuick)
        m_flags |= kQuick;
    m_outcome = r.m_outcome;
    m_mapSize = r.m_mapSize;
    m_leader[0] = r.m_firstBushou;
    m_leader[2] = r.m_secondBushou;
    if (IsSiege() && IsValidBushou(m_leader[2]))
        m_battleShiro = m_leader[2]->GetCastle();
    if (r.m_decidedGundan && r.m_decidedGundan == r.m_firstGundan) {
        m_flags |= kFirstWon;
        m_winnerShushou = m_leader[0];
        m_loserShushou = m_leader[2];
    } else if (r.m_decidedGundan && r.m_decidedGundan == r.m_secondGundan) {
        m_flags |= kSecondWon;
        m_winnerShushou = m_leader[2];
        m_loserShushou = m_leader[0];
    }
}

void CWarResultProcess::InitFromExpedition(const CShutsujinResult& r)
{
    m_flags = kSiege | kFirstWon;
    if (r.computerAttacker)
        m_flags |= kQuick;
    m_battleShiro = r.castle;
    m_outcome = r.outcome;
    m_mapSize = r.battleSize;
    m_leader[0] = r.commander;
    m_winnerShushou = m_leader[0];
}

bool CWarResultProcess::CanStart()
{
    m_state = 0;
    return true;
}

int CWarResultProcess::NextState(int state) { return state >= 0 && state < StateCount ? kNext[state] : -1; }

void CWarResultProcess::RegisterPhase(int state, Phase phase)
{
    if (state >= 0 && state < StateCount)
        g_phases[state] = phase;
}

CWarResultProcess::Phase CWarResultProcess::GetPhase(int state)
{
    return state >= 0 && state < StateCount ? g_phases[state] : nullptr;
}

void CWarResultProcess::Prepare()
{
    m_waiting = 0;
    // The battle view is about to go: nothing may point into it then.
    ReleaseWarView();
    GetUiSink().ShowMainMap();
}

bool CWarResultProcess::ShowOutcome()
{
    if (m_waitForEffect == 1 && (IsSoundEffectPlaying() || m_waiting))
        return false;
    const int music = CWarManager::Exists() ? CWarManager::Get()->GetMusicToRestore() : -1;
    if (music != -1)
        ChangeMusic(music, 1);
    CBushouHandle general;
    CShiroHandle castle;
    const int id = ChooseOutcomeMessage(general, castle);
    if (id) {
        const char* text = id == kDrawMessage ? GetMessageText(id, 0)
                           : IsValidShiro(castle) ? GetMessageText(id, 2, general, castle)
                                                  : GetMessageText(id, 1, general);
        ShowMessage(text ? text : "", kBattleDisplay);
    }
    return true;
}

int CWarResultProcess::ChooseOutcomeMessage(CBushouHandle& general, CShiroHandle& castle) const
{
    auto uprising = [](CBushouHandle g) { return IsValidBushou(g) && g->IsUprising(); };
    auto head = [](CDaimyouHandle d) { return IsValidDaimyou(d) ? d->GetGeneral() : CBushouHandle(); };
    castle = CShiroHandle();
    if (IsDraw())
        return kDrawMessage;
    const bool siegeCastle = IsValidShiro(m_battleShiro);
    const CDaimyouHandle owner = siegeCastle ? m_battleShiro->GetOwner() : CDaimyouHandle();
    if (IsFirstWon()) {
        if (uprising(m_leader[0])) {
            general = m_leader[2];
            return 2002;
        }
        const CDaimyouHandle d = IsValidBushou(m_leader[0]) ? m_leader[0]->GetDaimyou() : CDaimyouHandle();
        if (siegeCastle && IsValidDaimyou(owner) && IsValidDaimyou(d)) {
            general = head(d);
            castle = m_battleShiro;
            return 2005;
        }
        if (IsValidDaimyou(d)) {
            general = head(d);
            return 2006;
        }
        return 0;
    }
    if (uprising(m_leader[2])) {
        general = m_leader[0];
        return 2002;
    }
    if (siegeCastle && IsValidBushou(m_leader[2])
        && (m_leader[2]->IsIndependent() || m_battleShiro->HasIndependentLord())) {
        general = m_leader[2];
        castle = m_battleShiro;
        return 2003;
    }
    const CDaimyouHandle d =
        siegeCastle ? owner : IsValidBushou(m_leader[2]) ? m_leader[2]->GetDaimyou() : CDaimyouHandle();
    if (siegeCastle && IsValidDaimyou(d)) {
        general = head(d);
        castle = m_battleShiro;
        return 2004;
    }
    if (IsValidDaimyou(d)) {
        general = head(d);
        return 2006;
    }
    return 0;
}

void CWarResultProcess::Step()
{
    if (m_state < 0 || m_state >= StateCount)
        return;
    const int state = m_state;
    if (state == 0)
        Prepare();
    if (state == 1 && !ShowOutcome())
        return;
    if (state == 21 && m_waiting)
        return;
    if (Phase phase = g_phases[state])
        phase(*this);
    if (state == LastState) {
        m_state = -1;
        SwitchTo(GetParent(), false);
        return;
    }
    m_state = kNext[state];
}

int CWarResultProcess::RollCaptive(int32_t chance)
{
    m_captiveRoll = PercentChance(chance) ? 1 : 0;
    return m_captiveRoll;
}
