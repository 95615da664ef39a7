/*
 * Runs a player's turn as a state machine: Step looks at m_state, and input from the sink or the
 * window reaches OnCommand and OnNotify, which push a child process or change the state for the
 * next Step. m_commandRunning is set when a command is pushed and cleared by the first Step after
 * it returns, once the screen is refreshed. A file-wide factory table turns menu ids and map
 * clicks into commands, so factories must be registered before the player can use them. The rest
 * collects, sorts and sends the information lists.
 */
#include "commands/PlayerTurnProcess.h"

#include "messages/MessageManager.h"
#include "records/SaveLoadTask.h"
#include "records/Daimyou.h"
#include "records/GameState.h"
#include "records/Hime.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "records/Unit.h"
#include "records/UnitList.h"
#include "runtime/UiSink.h"
#include "shell/GameFlow.h"
#include "shell/SelectionHub.h"
#include "shell/TurnOrder.h"
#include "shell/TurnProcess.h"
#include "world/Bushou.h"
#include "world/World.h"

#include <vector>

namespace {

// Indexed by the enum's value and sized by Count, so Count has to stay the last enumerator.
PlayerCommandFactory g_factories[static_cast<int>(PlayerCommand::Count)] = {};

// These states start at 1000 to keep clear of 0, 1 and 2, which in Step all mean that the turn is
// over.
enum {
    kWaiting = 1000,
    kAfterJump = 1001,
    kEndAfterLoad = 1002,
    kWaitingToo = 1003,
    kLoading = 1004,
    kToStartup = 1005,
    kToLogo = 1007,
};

// The dispatch table of the command menu and the command panel.
struct DispatchRow {
    UINT first;
    UINT last;
    PlayerCommand command;
    int firstKind;  // the kind of the first id; each further id one more
};
// Both ends of a range belong to it. Id 32833 falls in the Plot row and gives kind 1 + (32833 -
// 32831) = 3; id 32864 gives MoveBushou with kind 1.
const DispatchRow kDispatch[] = {
    {32800, 32800, PlayerCommand::GundanForm, 0},
    {32811, 32811, PlayerCommand::NaiseiDevelop, 0},
    {32812, 32812, PlayerCommand::NaiseiUnitForm, 0},
    {32831, 32836, PlayerCommand::Plot, 1},
    {32841, 32847, PlayerCommand::Diplomacy, 1},
    {32851, 32858, PlayerCommand::Court, 1},
    {32861, 32861, PlayerCommand::Recruit, 0},
    {32862, 32862, PlayerCommand::ItemTrade, 0},
    {32863, 32864, PlayerCommand::MoveBushou, 0},
    {32865, 32865, PlayerCommand::ShiroDelegate, 0},
    {32871, 32871, PlayerCommand::Retire, 0},
    {32872, 32872, PlayerCommand::Marriage, 0},
    {32873, 32873, PlayerCommand::Adoption, 0},
    {32874, 32874, PlayerCommand::Reward, 0},
    {32875, 32875, PlayerCommand::Exile, 0},
};

// Relies on the enum order: Retire, Marriage, Adoption, Reward and Exile must stay next to each
// other, or the wrong commands receive a daimyo instead of a castle.
bool IsDaimyouCommand(PlayerCommand c) { return c >= PlayerCommand::Retire && c <= PlayerCommand::Exile; }

CProcess* Make(PlayerCommand command, CProcess* parent, const CPlayerCommandArgs& args)
{
    PlayerCommandFactory factory = g_factories[static_cast<int>(command)];
    return factory ? factory(parent, args) : nullptr;
}

template <class List>
void SendList(int hubKind, const List& list)
{
    std::vector<int> ids;
    // GetNext answers the element at pos and moves pos on. Only ids are sent, in list order, so a
    // list has to be sorted before it comes here.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        ids.push_back(list.GetNext(pos)->GetId());
    GetUiSink().ShowInfoList(hubKind, ids.data(), static_cast<int>(ids.size()));
}

int IsAnyUnit(CUnitHandle, int32_t) { return 1; }

}  // namespace

PlayerCommandFactory RegisterPlayerCommand(PlayerCommand command, PlayerCommandFactory factory)
{
    PlayerCommandFactory& slot = g_factories[static_cast<int>(command)];
    PlayerCommandFactory previous = slot;
    slot = factory;
    return previous;
}

bool LookUpPlayerCommand(UINT id, PlayerCommand& command, int& kind)
{
    for (const DispatchRow& row : kDispatch) {
        if (id >= row.first && id <= row.last) {
            command = row.command;
            kind = row.firstKind + static_cast<int>(id - row.first);
            return true;
        }
    }
    // On a miss command and kind keep what the caller had in them, so they may be read only after
    // true.
    return false;
}

int IsListedBushou(CBushouHandle general, int32_t daimyouId)
{
    if (daimyouId >= 0 && daimyouId <= 63) {
        // Minor and retired generals are matched through their linked daimyo, others through the
        // daimyo they serve.
        CDaimyouHandle house = general->IsMinor() || general->IsRetired() ? general->GetLinkedDaimyou()
                                                                           : general->GetDaimyou();
        return IsValidDaimyou(house) && house->GetId() == daimyouId;
    }
    return general->IsInClan() || general->IsMinor() || general->IsRetired() || general->IsRonin()
           || general->IsIndependent();
}

int IsListedHime(CHimeHandle princess, int32_t) { return princess->IsPrincess(); }

int IsListedItem(CItemHandle item, int32_t)
{
    if (!IsValidItem(item))
        return 0;
    CBushouHandle owner = item->GetOwner();
    // An item without a valid owner is listed; one whose owner is outside the clans is not.
    return !IsValidBushou(owner) || owner->IsInClan();
}

int32_t GetDaimyouPrestigeKey(CDaimyouHandle daimyou, int32_t) { return daimyou->GetPrestige(); }

int32_t GetShiroOwnerPrestigeKey(CShiroHandle castle, int32_t)
{
    CDaimyouHandle owner = castle->GetOwner();
    // A castle without a valid owner gets key 0 and so ranks with the owners of no prestige.
    return IsValidDaimyou(owner) ? owner->GetPrestige() : 0;
}

int32_t GetItemPriceKey(CItemHandle item, int32_t) { return item->GetPrice(); }

int32_t GetUnitListKey(CUnitHandle unit, int32_t)
{
    if (unit->IsGundanUnit())
        return 2;
    // Work 0 means idle here. Any unit that is neither a corps nor an idle domestic unit ends up
    // with 0.
    return unit->IsNaiseiUnit() && unit->GetNaiseiWork() == 0 ? 1 : 0;
}

CPlayerTurnProcess::CPlayerTurnProcess(CProcess* parent, CDaimyouHandle daimyou)
    : CDaimyouTurnProcess(parent, daimyou), m_state(kWaiting), m_commandRunning(0)
{
}

CPlayerTurnProcess::~CPlayerTurnProcess() = default;

CShiroHandle CPlayerTurnProcess::GetCommandCastle() const { return ::GetCommandCastle(); }

bool CPlayerTurnProcess::CanStart()
{
    // The base check comes first, so a refused turn leaves cursor, map and messages untouched.
    if (!CDaimyouTurnProcess::CanStart())
        return false;
    CUiSink& sink = GetUiSink();
    sink.ShowCellCursor(true);
    // The main castle is focused twice: centred without its panel before the greeting, then with
    // the panel but without moving the map again. If the daimyo owns it, this also makes it the
    // command castle.
    FocusCastle(GetMainShiro(), false, true);
    ShowMessage(GetMessageText(1000, 1, GetDaimyouBushou()), 6);
    FocusCastle(GetMainShiro(), true, false);
    sink.RequestRedraw(0);
    sink.HighlightSmallMapRect(true);
    return true;
}

bool CPlayerTurnProcess::IsWaitingForInput() const
{
    // False as well while a load or a jump is pending, because those states are neither of the two
    // waiting ones.
    return (m_state == kWaiting || m_state == kWaitingToo) && !m_commandRunning;
}

void CPlayerTurnProcess::AskPlayer()
{
    const CUiSink::PlayerAction action = GetUiSink().NextPlayerAction(GetDaimyou()->GetId());
    switch (action.kind) {
    case CUiSink::PlayerAction::Wait:
        break;
    case CUiSink::PlayerAction::EndTurn:
        // The zero for a skips the confirmation question in OnNotify.
        OnNotify(kNotifyEndTurn, 0, 0);
        break;
    case CUiSink::PlayerAction::Command:
        OnCommand(static_cast<UINT>(action.id));
        break;
    case CUiSink::PlayerAction::Notify:
        OnNotify(action.id, action.a, action.b);
        break;
    }
}

void CPlayerTurnProcess::Step()
{
    switch (m_state) {
    case kWaiting:
    case kWaitingToo:
        // Step running with the flag still set means that the pushed command has returned. No new
        // input is asked for until the next Step.
        if (m_commandRunning) {
            // The command may have cost the daimyo his life, so this is checked before
            // RefreshAfterCommand works for him. With other players left the turn just ends; with
            // none the game goes to the logo.
            if (!IsValidDaimyou(GetDaimyou())) {
                CWorld* world = GetWorld();
                CGameStateHandle state;
                if (world)
                    world->GetGameState(0, state);
                m_state = state->CountPlayers() > 0 ? 2 : kToLogo;
                break;
            }
            RefreshAfterCommand();
            m_commandRunning = 0;
            break;
        }
        // Set before asking, because the answer may itself change the state, to 2 for the end of
        // the turn or to kLoading; a later assignment would wipe that out.
        m_state = kWaitingToo;
        AskPlayer();
        break;
    case kEndAfterLoad:
        // The enclosing turn process learns from this result how the turn ended: 1 after a loaded
        // game, 0 after an ordinary end.
        SetResultByType(kTurnProcessTypeId, 1);
        SwitchTo(GetParent(), false);
        break;
    case kLoading:
        // A refused slot leaves the campaign as it was: the player stays in
        // his turn (the task has shown why). Only a load that reset the
        // world and then failed has nothing left to go on with.
        if (IsCampaignLoaded())
            m_state = kEndAfterLoad;
        else
            m_state = HasLoadResetWorld() ? kToStartup : kWaiting;
        break;
    case kToStartup:
        StartTopLevel(new CFlowJumpProcess(m_doc, kFlowStartupChoice), true);
        // kAfterJump has no case of its own, so a further Step would take the default branch and
        // return to waiting.
        m_state = kAfterJump;
        break;
    case kToLogo:
        StartTopLevel(new CFlowJumpProcess(m_doc, kFlowLogo), true);
        m_state = kAfterJump;
        break;
    case 0:
    case 1:
    case 2:
        SetResultByType(kTurnProcessTypeId, 0);
        SwitchTo(GetParent(), false);
        break;
    default:
        m_state = kWaiting;
        break;
    }
}

void CPlayerTurnProcess::OnEnd()
{
    CUiSink& sink = GetUiSink();
    sink.ShowCellCursor(false);
    sink.HighlightSmallMapRect(false);
    // Closing the information windows takes the small map with them; it
    // comes back for the next turn as the player left it.
    const bool smallMap = sink.IsSmallMapShown();
    CloseInfoWindows();
    if (smallMap)
        sink.ShowSmallMap(true);
    sink.FocusCastle(-1, false, false);
    CDaimyouTurnProcess::OnEnd();
}

void CPlayerTurnProcess::PushCommand(CProcess* command)
{
    SwitchTo(command, true);
    // Stays set while the command runs. It keeps map clicks from starting a second command and
    // tells Step to refresh afterwards.
    m_commandRunning = 1;
}

CProcess* CPlayerTurnProcess::RunMenuCommand(UINT id)
{
    PlayerCommand command;
    CPlayerCommandArgs args;
    if (!LookUpPlayerCommand(id, command, args.kind))
        return nullptr;
    // Only one of the two fields is filled, which is what the registered factories count on.
    if (IsDaimyouCommand(command))
        args.daimyou = GetDaimyou();
    else
        args.castle = GetCommandCastle();
    return Make(command, this, args);
}

LRESULT CPlayerTurnProcess::OnCommand(UINT id)
{
    if (CProcess* command = RunMenuCommand(id)) {
        PushCommand(command);
    } else if (id == kIdLoadGame || id == kIdSaveGame) {
        const bool load = id == kIdLoadGame;
        const int slot = GetUiSink().ChooseSaveSlot(load ? 1 : 2, load ? 573 : 581);
        if (slot >= 0 && slot <= 9) {
            // One number carries both slot and direction: loading slot 3 passes 3, saving to slot
            // 3 passes 13. An answer outside 0-9 starts nothing.
            if (CProcess* task = MakeSavedGameTask(this, load ? slot : slot + 10)) {
                // Pushed without PushCommand, so m_commandRunning stays 0 and Step does no
                // refresh. After a load, kLoading makes Step read the outcome once the task has
                // returned; a save leaves the state as it was.
                SwitchTo(task, true);
                if (load)
                    m_state = kLoading;
            }
        }
    } else if (id >= kIdFirstInfoList && id <= kIdLastInfoList) {
        ShowInfoList(id);
    }
    if (m_commandRunning)
        CloseInfoWindows();
    return 0;
}

void CPlayerTurnProcess::OnNotify(int32_t code, int32_t a, int32_t b)
{
    (void)b;
    switch (code) {
    case kNotifyEndTurn:
        // A nonzero a asks first, and the answer 2 keeps the turn going. Otherwise only the state
        // changes here; the next Step leaves the turn.
        if (a != 0 && GetUiSink().ShowMessage("結束本回合指令嗎？", 0x801) == 2)
            return;
        m_state = 2;
        break;
    case kNotifyMapClick:
        // a holds the whole cell packed into one 32-bit value, which CMapPoint takes apart.
        if (!m_commandRunning)
            OnMapClick(CMapPoint(static_cast<uint32_t>(a)));
        break;
    case kNotifyCellChosen: {
        const CMapPoint cell(static_cast<uint32_t>(a));
        CShiroHandle castle = GetCastleAt(cell);
        if (IsValidShiro(castle))
            FocusCastle(castle, true, true);
        else
            GetUiSink().CenterWithEffect(cell.x, cell.y);
        break;
    }
    case kNotifyCastleChosen: {
        CShiroHandle castle;
        if (CWorld* world = GetWorld())
            world->GetShiro(a, castle);
        FocusCastle(castle, false, false);
        break;
    }
    default:
        break;
    }
}

void CPlayerTurnProcess::OnMapClick(const CMapPoint& cell)
{
    FocusCastle(GetCastleAt(cell), true, false);
    CUnitHandle unit = ChooseUnitAt(cell);
    if (!IsValidUnit(unit))
        return;
    // Another clan's unit, or one that has already acted, only shows its information and gets no
    // command.
    if (!unit->GetDaimyou().IsEqual(GetDaimyou()) || unit->HasActed()) {
        GetUiSink().ShowUnitInfo(unit->GetId());
        return;
    }
    CPlayerCommandArgs args;
    args.unit = unit;
    // The default for a unit that is neither a corps nor at domestic work. A working unit goes to
    // NaiseiDevelop together with its castle, the same command the menu opens for the command
    // castle.
    PlayerCommand command = PlayerCommand::ConstructionUnit;
    if (unit->IsGundanUnit()) {
        command = PlayerCommand::GundanUnit;
    } else if (unit->GetNaiseiWork() != 0) {
        command = PlayerCommand::NaiseiDevelop;
        args.castle = unit->GetShiro();
    }
    // Without a registered factory this is null: nothing is pushed and the windows stay open.
    if (CProcess* process = Make(command, this, args)) {
        PushCommand(process);
        CloseInfoWindows();
    }
}

bool CPlayerTurnProcess::FocusCastle(CShiroHandle castle, bool openPanel, bool centre)
{
    if (!IsValidShiro(castle))
        return false;
    GetUiSink().FocusCastle(castle->GetId(), openPanel, centre);
    // The view has already moved by now, so false can also mean that a foreign castle was shown
    // but the command castle stayed the same.
    if (!castle->GetOwner().IsEqual(GetDaimyou()))
        return false;
    return SetCommandCastle(castle) != 0;
}

void CPlayerTurnProcess::RefreshAfterCommand()
{
    // Prestige is recomputed first, so that whatever is redrawn afterwards can read the new
    // values.
    CDaimyou::RefreshAllPrestige();
    GetUiSink().DispatchSelectionUpdates();
    FocusCastle(GetCommandCastle(), true, false);
    GetUiSink().UpdateInfoBar(2);
}

void CPlayerTurnProcess::CloseInfoWindows() { GetUiSink().CloseInfoWindows(); }

void CPlayerTurnProcess::ShowInfoList(UINT id)
{
    switch (id) {
    case 32921: {
        CDaimyouList list;
        list.CollectAll();
        // Highest prestige first. The 0 is handed to the key function as its second argument,
        // which this key ignores.
        list.Sort(GetDaimyouPrestigeKey, 0, 1);
        SendList(kHubDaimyouList, list);
        break;
    }
    case 32922: {
        CShiroList list;
        list.CollectAll();
        list.Sort(GetShiroOwnerPrestigeKey, 0, 1);
        SendList(kHubShiroList, list);
        break;
    }
    case 32923: {
        CBushouList list;
        // -1 lies outside 0-63 and so selects the wide filter rather than the generals of one
        // house.
        list.CollectIf(IsListedBushou, -1);
        SendList(kHubBushouList, list);
        break;
    }
    case 32924: {
        CHimeList list;
        list.CollectIf(IsListedHime, 0);
        SendList(kHubHimeList, list);
        break;
    }
    case 32925: {
        CItemList list;
        list.CollectIf(IsListedItem, 0);
        list.Sort(GetItemPriceKey, 0, 1);
        SendList(kHubItemList, list);
        break;
    }
    case 32926: {
        CYakushokuList list;
        list.CollectAll();
        SendList(kHubYakushokuList, list);
        break;
    }
    case 32927: {
        CCountryList list;
        list.CollectAll();
        SendList(kHubCountryList, list);
        break;
    }
    case 32928: {
        CUnitList list;
        list.CollectIf(IsAnyUnit, 0);
        list.Sort(GetUnitListKey, 0, 1);
        SendList(kHubUnitList, list);
        break;
    }
    case 32929: {
        CKaniList list;
        list.CollectAll();
        SendList(kHubKaniList, list);
        break;
    }
    default:
        break;
    }
}

void RegisterPlayerTurn()
{
    RegisterTurnHook(TurnHook::PlayerTurn, [](CProcess* parent, CDaimyouHandle daimyou) -> CProcess* {
        return new CPlayerTurnProcess(parent, daimyou);
    });
}
