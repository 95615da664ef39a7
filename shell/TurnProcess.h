#pragma once
// One month of daimyo turns. The order is fixed when the month's turns begin
// (every valid daimyo by prestige, highest first, ties in id order) and kept
// with the campaign (shell/TurnOrder.h), so a game saved in the middle of the
// month goes on with the same daimyo. Each daimyo in turn gets the pre-turn
// order phase, his turn (the player's or the computer's), for a player the
// automatic walk over his corps and delegated castles, and the post-turn
// order phase; at the end the corps of the religious uprisings attack.
//
// The parts that later subsystems supply are registered here; until then the
// computer's turn is a bare daimyo walk, and the order phases, the player's
// turn, his automatic walk and the uprising attacks make no process.

#include "records/UnitList.h"
#include "shell/MainViewProcess.h"

// The player's turn (commands/PlayerTurnProcess.h) answers the second.
enum : int32_t { kTurnProcessTypeId = 0x8001, kPlayerTurnTypeId = 0x8003 };
// Notification codes of the player's turn; the document posts them too.
enum : int32_t {
    kNotifyCellChosen = 0,
    kNotifyCastleChosen = 1,
    kNotifyEndTurn = 4,
    kNotifyMapClick = 0x8001,
};

enum class TurnHook {
    PreTurnOrders,   // every clan's, before his turn
    PlayerTurn,
    ComputerTurn,
    PlayerAutoTurn,
    PlayerOrderPhase,  // a player clan's after his turn
    PostTurnOrders,    // a computer clan's after his turn
    Count
};
using TurnHookFactory = CProcess* (*)(CProcess* parent, CDaimyouHandle daimyou);
// Answers the factory it replaces; none puts the default back.
TurnHookFactory RegisterTurnHook(TurnHook hook, TurnHookFactory factory);
CProcess* MakeTurnHookProcess(TurnHook hook, CProcess* parent, CDaimyouHandle daimyou);

// The attack of an uprising corps on the castle its order names.
using UprisingAttackFactory = CProcess* (*)(CProcess* parent, CGundanUnitHandle corps, CShiroHandle castle);
UprisingAttackFactory RegisterUprisingAttack(UprisingAttackFactory factory);

// The game flow's month of turns; registered as its Turns step.
void RegisterTurnFlowStep();

class CTurnProcess : public CMainViewProcess {
public:
    // resume: a loaded game continues a month, so the head's pre-turn phase has run.
    CTurnProcess(CProcess* parent, int resume);
    ~CTurnProcess() override;

    int32_t GetTypeId() const override { return kTurnProcessTypeId; }
    // The main map comes into the main pane.
    bool CanStart() override;
    void Step() override;
    void OnEnd() override {}

    void Reset();
    int32_t GetState() const { return m_state; }
    // The daimyo whose turn began last; the null daimyo between turns.
    CDaimyouHandle GetCurrentDaimyou() const { return m_current; }

    bool CollectUprisingCorps();
    bool AttackWithNextUprisingCorps();
    void PlayTurnMusic(bool isPlayer);
    static int GetTurnMusicTrack(CDaimyouHandle daimyou);
    // Every valid daimyo by prestige (or the key given), highest first; ties
    // keep id order.
    static int BuildTurnOrder(CDaimyouList& order, CDaimyouList::Key key = nullptr);

private:
    static void RebuildCastleProfiles();
    void Push(CProcess* child);
    // The first valid daimyo of the order; daimyo that left play are dropped.
    static CDaimyouHandle HeadOfOrder();

    int32_t m_state;
    CGundanUnitList m_uprisingCorps;
    // Whose turn began: his phases and the advance act on him even when an
    // elimination has changed the head of the order meanwhile.
    CDaimyouHandle m_current;
};
