#pragma once
// The turn of one player-controlled daimyo. While it is the innermost process
// it waits: the player picks castles on the map or in the command panel,
// opens the information lists, saves or loads, and chooses commands from the
// menu or the command panel. Each command becomes a player command object that
// the turn pushes as its child; when it has returned the turn refreshes the
// screen and waits again. The turn ends when the player asks, when the daimyo
// has died during a command, or when a saved game has been loaded.
//
// In the program the player's input arrives through the window's messages.
// Without a window the sink says what the player does next
// (CUiSink::NextPlayerAction): a test scripts it; with nobody there the turn
// ends at once.

#include "shell/DaimyouTurnProcess.h"
#include "shell/TurnProcess.h"

// The player's commands, each supplied by the subsystem that builds it; a
// command nobody registered is not created, and its menu id does nothing.
enum class PlayerCommand {
    GundanForm,        // 32800 "軍團(&W)", the command castle
    NaiseiDevelop,     // 32811 "開發(&E)", the command castle; also a development unit clicked on the map
    NaiseiUnitForm,    // 32812 "建設(&B)", the command castle
    Plot,              // 32831-32836, the command castle, kind 1-6
    Diplomacy,         // 32841-32847, the command castle, kind 1-7
    Court,             // 32851-32858, the command castle, kind 1-8
    Recruit,           // 32861 "錄用(&P)", the command castle
    ItemTrade,         // 32862 "交易(&S)", the command castle and no general
    MoveBushou,        // 32863 (mode 0, dispatch) and 32864 (mode 1, summon), the command castle
    ShiroDelegate,     // 32865 "委任(&L)", the command castle
    Retire,            // 32871 "隱居(&I)", the turn's daimyo
    Marriage,          // 32872 "聯姻(&E)", the turn's daimyo
    Adoption,          // 32873 "養子(&Y)", the turn's daimyo
    Reward,            // 32874 "賞罰(&S)", the turn's daimyo
    Exile,             // 32875 "放逐(&T)", the turn's daimyo
    GundanUnit,        // a corps of his own clicked on the map
    ConstructionUnit,  // a construction unit of his own clicked on the map
    Count
};

struct CPlayerCommandArgs {
    CShiroHandle castle;
    CDaimyouHandle daimyou;
    CUnitHandle unit;
    int kind = 0;  // the plot, diplomacy or court kind; the move mode
};

using PlayerCommandFactory = CProcess* (*)(CProcess* parent, const CPlayerCommandArgs& args);
// Answers the factory it replaces; none unregisters.
PlayerCommandFactory RegisterPlayerCommand(PlayerCommand command, PlayerCommandFactory factory);
// Which command a menu or panel id makes and with which kind; false for an
// id the table does not list.
bool LookUpPlayerCommand(UINT id, PlayerCommand& command, int& kind);

// Menu ids the turn answers itself.
enum : UINT {
    kIdLoadGame = 32901,
    kIdSaveGame = 32902,
    kIdFirstInfoList = 32921,
    kIdLastInfoList = 32929,
};

class CPlayerTurnProcess : public CDaimyouTurnProcess {
public:
    CPlayerTurnProcess(CProcess* parent, CDaimyouHandle daimyou);
    ~CPlayerTurnProcess() override;

    int32_t GetTypeId() const override { return kPlayerTurnTypeId; }
    bool CanStart() override;
    void Step() override;
    void OnEnd() override;
    LRESULT OnCommand(UINT id) override;
    void OnNotify(int32_t code, int32_t a, int32_t b) override;
    bool IsWaitingForInput() const override;

    CShiroHandle GetCommandCastle() const;
    // A new player command for the id, with this turn as its parent; none for
    // ids the table does not list or whose command is not built.
    CProcess* RunMenuCommand(UINT id);
    // Only for a valid castle; true when it became the command castle (a
    // castle of the turn's daimyo).
    bool FocusCastle(CShiroHandle castle, bool openPanel, bool centre);
    void RefreshAfterCommand();
    void CloseInfoWindows();
    // The information list of menu id 32921-32929.
    void ShowInfoList(UINT id);

    int32_t GetState() const { return m_state; }
    bool IsCommandRunning() const { return m_commandRunning != 0; }

private:
    void PushCommand(CProcess* command);
    void OnMapClick(const CMapPoint& cell);
    void AskPlayer();

    int32_t m_state;
    int32_t m_commandRunning;
};

// Makes this the turn of every player clan (shell/TurnProcess.h).
void RegisterPlayerTurn();

// The filters and keys of the information lists.
// -1: clan members, minors, retired generals, ronin and independent lords;
// 0-63: the generals whose house is that daimyo.
int IsListedBushou(CBushouHandle general, int32_t daimyouId);
int IsListedHime(CHimeHandle princess, int32_t unused);
int IsListedItem(CItemHandle item, int32_t unused);
int32_t GetDaimyouPrestigeKey(CDaimyouHandle daimyou, int32_t unused);
int32_t GetShiroOwnerPrestigeKey(CShiroHandle castle, int32_t unused);
int32_t GetItemPriceKey(CItemHandle item, int32_t unused);
// Corps units first, then idle domestic units, then domestic units at work.
int32_t GetUnitListKey(CUnitHandle unit, int32_t unused);
