#include "shell/TurnProcess.h"

#include "records/Country.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/GundanUnit.h"
#include "records/Shiro.h"
#include "runtime/SoundManager.h"
#include "runtime/UiSink.h"
#include "shell/DaimyouWalkProcess.h"
#include "shell/GameFlow.h"
#include "shell/TurnOrder.h"
#include "shell/TurnStartProcess.h"
#include "world/Bushou.h"
#include "world/World.h"

namespace {

// A computer clan's turn until the computer players are built: the walk with
// nothing to do.
CProcess* BareDaimyouWalk(CProcess* parent, CDaimyouHandle daimyou)
{
    return new CDaimyouWalkProcess(parent, daimyou);
}

TurnHookFactory g_hooks[static_cast<int>(TurnHook::Count)] = {};
UprisingAttackFactory g_uprisingAttack = nullptr;

enum {
    kStart = 1000,
    kStartToo = 1001,
    kPreTurn = 1002,
    kTurn = 1003,
    kAutoTurn = 1004,
    kPostTurn = 1005,
    kAdvance = 1006,
    kUprisings = 1007,
    kUprisingAttack = 1008,
    kUprisingsDone = 1009,
};

// The info bar's parts: date, crest and the label of the daimyo whose turn it is.
enum { kInfoBarTurn = 7, kInfoBarNoTurn = 6 };

int32_t PrestigeKey(CDaimyouHandle d, int32_t) { return d->GetPrestige(); }

bool IsPlayerClan(CDaimyouHandle d) { return IsValidDaimyou(d) && d->IsPlayer(); }

}  // namespace

TurnHookFactory RegisterTurnHook(TurnHook hook, TurnHookFactory factory)
{
    TurnHookFactory& slot = g_hooks[static_cast<int>(hook)];
    TurnHookFactory previous = slot;
    slot = factory;
    return previous;
}

CProcess* MakeTurnHookProcess(TurnHook hook, CProcess* parent, CDaimyouHandle daimyou)
{
    TurnHookFactory factory = g_hooks[static_cast<int>(hook)];
    if (!factory && hook == TurnHook::ComputerTurn)
        factory = BareDaimyouWalk;
    return factory ? factory(parent, daimyou) : nullptr;
}

UprisingAttackFactory RegisterUprisingAttack(UprisingAttackFactory factory)
{
    UprisingAttackFactory previous = g_uprisingAttack;
    g_uprisingAttack = factory;
    return previous;
}

void RegisterTurnFlowStep()
{
    RegisterFlowStep(FlowStep::Turns, [](CProcess* parent, const CFlowStepArgs& args) -> CProcess* {
        return new CTurnProcess(parent, args.freshStart);
    });
}

CTurnProcess::CTurnProcess(CProcess* parent, int resume) : CMainViewProcess(parent)
{
    Reset();
    if (resume)
        SetResult(1);
}

CTurnProcess::~CTurnProcess() = default;

void CTurnProcess::Reset()
{
    m_state = kStart;
    m_uprisingCorps.RemoveAll();
    m_current = NullDaimyouHandle;
    SetResult(0);
}

void CTurnProcess::RebuildCastleProfiles()
{
    CShiroList castles;
    castles.CollectAll();
    for (POSITION pos = castles.GetHeadPosition(); pos;) {
        CShiroHandle c = castles.GetNext(pos);
        if (IsValidShiro(c))
            c->BuildProfile();
    }
}

bool CTurnProcess::CanStart() { return GetUiSink().ShowMainMap(); }

void CTurnProcess::Push(CProcess* child)
{
    if (child)
        SwitchTo(child, true);
}

CDaimyouHandle CTurnProcess::HeadOfOrder()
{
    CDaimyouList order;
    GetTurnOrder(order);
    bool dropped = false;
    while (!order.IsEmpty() && !IsValidDaimyou(order.GetHead())) {
        order.RemoveHead();
        dropped = true;
    }
    if (dropped)
        SetTurnOrder(order);
    return order.IsEmpty() ? NullDaimyouHandle : order.GetHead();
}

int CTurnProcess::BuildTurnOrder(CDaimyouList& order, CDaimyouList::Key key)
{
    order.CollectAll();
    order.Sort(key ? key : PrestigeKey, -1, 1);
    return static_cast<int>(order.GetCount());
}

void CTurnProcess::Step()
{
    switch (m_state) {
    case kStart:
    case kStartToo: {
        m_state = kPreTurn;
        // The castles' summaries, which the computer's steps read of every
        // castle before its owner's turn rebuilds them, are not in a saved
        // game: every month's turns start from summaries of the land as it
        // stands, whether the game went on or was loaded.
        RebuildCastleProfiles();
        if (IsValidDaimyou(HeadOfOrder()))
            break;  // a loaded game continues its month
        CDaimyouList order;
        if (BuildTurnOrder(order) == 0) {
            m_state = 1;
            break;
        }
        SetTurnOrder(order);
        // Only now: the order was sorted by the values of the last refresh.
        CDaimyou::RefreshAllPrestige();
        Push(new CTurnStartProcess(this, order));
        break;
    }
    case kPreTurn: {
        m_current = HeadOfOrder();
        if (!IsValidDaimyou(m_current)) {
            m_state = kUprisings;
            break;
        }
        CDaimyou::RefreshAllPrestige();
        GetUiSink().UpdateInfoBar(kInfoBarTurn);
        if (GetResult() == 0)
            Push(MakeTurnHookProcess(TurnHook::PreTurnOrders, this, m_current));
        SetResult(0);
        m_state = kTurn;
        break;
    }
    case kTurn:
        if (IsPlayerClan(m_current)) {
            PlayTurnMusic(true);
            Push(MakeTurnHookProcess(TurnHook::PlayerTurn, this, m_current));
            m_state = kAutoTurn;
        } else {
            PlayTurnMusic(false);
            Push(MakeTurnHookProcess(TurnHook::ComputerTurn, this, m_current));
            m_state = kPostTurn;
        }
        break;
    case kAutoTurn:
        if (GetResult()) {
            m_state = kPreTurn;
        } else if (IsPlayerClan(m_current)) {
            // A clan handed to the computer during its own turn gets neither
            // the walk nor a post-turn phase this month.
            Push(MakeTurnHookProcess(TurnHook::PlayerAutoTurn, this, m_current));
            m_state = kPostTurn;
        } else {
            m_state = kAdvance;
        }
        break;
    case kPostTurn:
        if (!IsValidDaimyou(m_current)) {
            m_state = kAdvance;
        } else if (GetResult()) {
            m_state = kPreTurn;
        } else {
            if (m_current->IsPlayer())
                Push(MakeTurnHookProcess(TurnHook::PlayerOrderPhase, this, m_current));
            else
                Push(MakeTurnHookProcess(TurnHook::PostTurnOrders, this, m_current));
            m_state = kAdvance;
        }
        break;
    case kAdvance: {
        const bool wasPlayer = IsPlayerClan(m_current);
        // Past the clan whose turn this was: when it fell during its turn the
        // elimination has already taken it out, and the next clan keeps its turn.
        RemoveFromTurnOrder(m_current);
        m_current = NullDaimyouHandle;
        if (wasPlayer)
            GetUiSink().RequestRedraw(0);
        m_state = kPreTurn;
        Step();
        break;
    }
    case kUprisings:
        CollectUprisingCorps();
        m_state = kUprisingAttack;
        Step();
        break;
    case kUprisingAttack:
        if (!AttackWithNextUprisingCorps())
            m_state = kUprisingsDone;
        break;
    case kUprisingsDone:
    case 0:
    case 1:
    case 2:
        GetUiSink().UpdateInfoBar(kInfoBarNoTurn);
        ReturnToParent(m_state);
        break;
    default:
        m_state = kStart;
        break;
    }
}

bool CTurnProcess::CollectUprisingCorps()
{
    m_uprisingCorps.RemoveAll();
    CGundanUnitList all;
    all.CollectAll();
    while (!all.IsEmpty()) {
        CGundanUnitHandle corps = all.RemoveHead();
        if (IsValidGundanUnit(corps) && corps->IsIkkoRebel())
            m_uprisingCorps.AddTail(corps);
    }
    return !m_uprisingCorps.IsEmpty();
}

bool CTurnProcess::AttackWithNextUprisingCorps()
{
    if (m_uprisingCorps.IsEmpty())
        return false;
    CGundanUnitHandle corps = m_uprisingCorps.RemoveHead();
    CShiroHandle target = corps->GetTargetCastle();
    if (IsValidShiro(target) && g_uprisingAttack)
        Push(g_uprisingAttack(this, corps, target));
    return true;
}

int CTurnProcess::GetTurnMusicTrack(CDaimyouHandle daimyou)
{
    int province = -1;
    if (IsValidDaimyou(daimyou)) {
        CShiroHandle hq = daimyou->GetHeadquarters();
        CCountryHandle country = hq->GetCountry();
        if (IsValidShiro(hq) && IsValidCountry(country))
            province = country->GetId();
    }
    struct Band {
        int last;
        int track;
    };
    static const Band bands[] = {{8, 9}, {12, 8}, {23, 7}, {31, 6}, {42, 4}, {48, 5}, {55, 3}, {63, 2}};
    if (province < 0)
        return 8;
    for (const Band& b : bands)
        if (province <= b.last)
            return b.track;
    return -1;
}

void CTurnProcess::PlayTurnMusic(bool isPlayer)
{
    CWorld* world = GetWorld();
    CGameStateHandle state;
    if (world)
        world->GetGameState(0, state);
    if (!isPlayer && !state->NoPlayerLeft())
        return;
    const int track = GetTurnMusicTrack(m_current);
    if (track == -1)
        return;
    // A player's music plays at once; with no player left each clan's region
    // follows the music that plays.
    ChangeMusic(track, isPlayer ? 1 : 3);
}
