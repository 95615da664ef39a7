/*
 * The document ties three owned objects to the frame: the world, the flow of processes that plays
 * the game, and the hub of information windows. Menu handlers post into the flow or replace its
 * top-level process, and the idle step then frees dead units, runs the flow, dispatches hub
 * updates and redraws, in that order. The Select methods put the player's choice into the hub,
 * while the message and chooser methods hold their caller in a modal dialog until it is answered.
 * Three dialogs and refreshes come in as registered function pointers, and each use copes with a
 * null one.
 */
#include "shell/win/Vesk5Doc.h"

#include "dialogs/win/RecordListDlgs.h"
#include "map/MapPoint.h"
#include "records/GameState.h"
#include "messages/MessageManager.h"
#include "messages/win/MessagePopupDlg.h"
#include "runtime/SoundManager.h"
#include "runtime/TickCount.h"
#include "runtime/win/GameDlg.h"
#include "shell/CompletionFlags.h"
#include "framework/BufferedDIB.h"
#include "shell/EndTest.h"
#include "shell/MapTiles.h"
#include "shell/PlayerMenu.h"
#include "shell/ShellRules.h"
#include "shell/TurnOrder.h"
#include "shell/TurnProcess.h"
#include "shell/win/MainFrame.h"
#include "shell/win/Vesk5App.h"
#include "shell/win/Vesk5View.h"
#include "shell/win/Views.h"
#include "world/World.h"

IMPLEMENT_DYNCREATE(CVesk5Doc, CGameDoc)

namespace {

const char kTitle[] = "Vorhal‧Skarn";

// Null both when there is no main window and when it is of another class, so callers test the
// result.
CMainFrame* MainFrame() { return DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd()); }

// The hub's windows are game dialogs it made from their runtime class.
class CDialogHubWindows : public CHubWindows {
public:
    // Either a dialog with a live window comes back or null. On each failure path the half-made
    // object is deleted here, so the hub has nothing to clean up.
    CVesk5Dlg* Create(const CRuntimeClass* windowClass, const RECT* rect) override
    {
        // CreateObject is not a const member, hence the cast. It gives null for a class that
        // cannot be created dynamically.
        CObject* object = windowClass ? const_cast<CRuntimeClass*>(windowClass)->CreateObject() : nullptr;
        CVesk5Dlg* dialog = DYNAMIC_DOWNCAST(CVesk5Dlg, object);
        if (!dialog) {
            // An object of some other class is not null although the cast gave null, so it is
            // deleted through the CObject pointer. Deleting null does nothing.
            delete object;
            return nullptr;
        }
        dialog->SetAutoDelete(TRUE);
        CRect r;
        if (rect)
            r = *rect;
        if (!dialog->CreateModeless(AfxGetMainWnd(), rect ? &r : nullptr)) {
            delete dialog;
            return nullptr;
        }
        return dialog;
    }
    const CRuntimeClass* GetClass(CVesk5Dlg* w) override { return w->GetRuntimeClass(); }
    // Asks about the window, not the object: the pointer itself is dereferenced and must still be
    // valid. The second test catches a handle that the system no longer knows.
    bool Exists(CVesk5Dlg* w) override { return w->m_hWnd && ::IsWindow(w->m_hWnd); }
    bool IsVisible(CVesk5Dlg* w) override { return Exists(w) && w->IsWindowVisible(); }
    void Show(CVesk5Dlg* w) override { w->ShowWindow(SW_SHOWNORMAL); }
    int Destroy(CVesk5Dlg* w) override { return w->DestroyWindow(); }
    int GetHubKind(CVesk5Dlg* w) override { return w->GetHubKind(); }
    void Update(CVesk5Dlg* w, const void* value) override { w->OnHubUpdate(value); }
    LRESULT Send(CVesk5Dlg* w, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return w->SendMessage(message, wParam, lParam);
    }
};
// One adapter without state serves the hub of every document, so it must outlive them all.
CDialogHubWindows g_hubWindows;

int AskOkCancel(uint32_t messageId)
{
    return AfxMessageBox(GetMessageText(messageId, 0), MB_OKCANCEL);
}

// Display type 58 ("no special display") means the plain box here.
int PlainWhenUnset(int type) { return type == 58 ? -1 : type; }

// The general list with one choice; after a choice, the confirmation of
// message 1011 when asked for; after a close, message 1009 as a notice.
class COfferDialogs : public COfferPrompts {
public:
    COfferDialogs(const char* prompt, bool confirm) : m_prompt(prompt ? prompt : ""), m_confirm(confirm) {}
    // Cancel, an empty selection and a dialog that could not open all give an empty handle.
    // ListFailed tells the last case from the others, so it has to be asked after Pick.
    CBushouHandle Pick(const CBushouList& offer) override
    {
        CBushouListDlg dlg(offer, 1, AfxGetMainWnd());
        dlg.SetPrompt(m_prompt, FALSE);
        CBushouList chosen;
        const INT_PTR result = dlg.DoModal();
        // DoModal returns -1 when the dialog could not be created.
        m_failed = result == -1;
        if (result != IDOK || dlg.GetSelection(chosen) < 1)
            return CBushouHandle();
        return chosen.GetHead();
    }
    bool ListFailed() override { return m_failed; }
    bool Confirm(CBushouHandle chosen) override
    {
        // Without the confirm flag this is true at once and no box appears.
        return !m_confirm || AfxMessageBox(GetMessageText(1011, 1, chosen), MB_YESNO) == IDYES;
    }
    // The notice needs the game's document for its own box. With no frame or no active document of
    // this class, the plain system box shows the same text.
    void NoChoice() override
    {
        CMainFrame* frame = MainFrame();
        CVesk5Doc* doc = frame ? DYNAMIC_DOWNCAST(CVesk5Doc, frame->GetActiveDocument()) : nullptr;
        const char* text = GetMessageText(1009, 0);
        if (doc)
            doc->ShowNotice(text, 58);
        else
            AfxMessageBox(text, MB_OK);
    }

private:
    CString m_prompt;
    bool m_confirm;
    bool m_failed = false;
};

// Waits while handling messages, so that the screen keeps painting.
void WaitPumping(uint32_t ms)
{
    // The unsigned difference stays right when the tick count wraps: a start of 4294967000 and a
    // reading of 200 give 496 ms. The test against ms comes before the wait, so ms - elapsed
    // cannot go below zero.
    const uint32_t start = GetTickCountMs();
    for (;;) {
        const uint32_t elapsed = GetTickCountMs() - start;
        if (elapsed >= ms)
            return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
        // A false result ends the wait early, even when ms has not yet passed.
        if (!PumpWaitingMessages())
            return;
    }
}

}  // namespace

// The two retire commands and the battle record share one enabling rule, OnUpdatePlayerCommand.
// The other commands have no update handler here.
BEGIN_MESSAGE_MAP(CVesk5Doc, CGameDoc)
    ON_COMMAND(ID_GAME_LOAD, OnLoad)
    ON_COMMAND(ID_GAME_SAVE, OnSave)
    ON_COMMAND(ID_GAME_RESTART, OnRestart)
    ON_COMMAND(ID_GAME_RETIRE_OWN, OnRetireOwn)
    ON_COMMAND(ID_GAME_RETIRE_ALL, OnRetireAll)
    ON_COMMAND(ID_GAME_LAST_PLAYER_GONE, OnLastPlayerGone)
    ON_COMMAND(ID_GAME_CHOOSE_PLAYERS, OnChoosePlayers)
    ON_COMMAND(ID_GAME_SETTINGS, OnSettings)
    ON_COMMAND(ID_GAME_BATTLE_RECORD, OnBattleRecord)
    ON_UPDATE_COMMAND_UI(ID_GAME_RETIRE_OWN, OnUpdatePlayerCommand)
    ON_UPDATE_COMMAND_UI(ID_GAME_RETIRE_ALL, OnUpdatePlayerCommand)
    ON_UPDATE_COMMAND_UI(ID_GAME_BATTLE_RECORD, OnUpdatePlayerCommand)
END_MESSAGE_MAP()

namespace {
// These stay null until the matching Register function is called, so each is tested before the
// call.
SettingsDialogRunner g_settingsDialog = nullptr;
PictureMessageRunner g_pictureMessage = nullptr;
BattleViewRefresher g_battleViewRefresh = nullptr;
}  // namespace

// Returns the runner that was set before, so a caller can put it back later; null takes the runner
// out again. The two functions below work the same way.
PictureMessageRunner RegisterPictureMessageBox(PictureMessageRunner runner)
{
    PictureMessageRunner previous = g_pictureMessage;
    g_pictureMessage = runner;
    return previous;
}

BattleViewRefresher RegisterBattleViewRefresh(BattleViewRefresher refresher)
{
    BattleViewRefresher previous = g_battleViewRefresh;
    g_battleViewRefresh = refresher;
    return previous;
}

SettingsDialogRunner RegisterSettingsDialog(SettingsDialogRunner runner)
{
    SettingsDialogRunner previous = g_settingsDialog;
    g_settingsDialog = runner;
    return previous;
}

// The flow receives the document twice, once for each of two parameters it expects. The hub gets
// the shared window adapter.
CVesk5Doc::CVesk5Doc()
    : m_world(new CWorld), m_flow(new CGameFlowProcess(this, this)), m_hub(new CSelectionHub(&g_hubWindows))
{
    SetCurrentWorld(m_world);
}

CVesk5Doc::~CVesk5Doc()
{
    // The hub's windows first: they may still show records of the world.
    CSelectionHub* hub = m_hub;
    // The member is cleared before the delete. The removal callbacks test m_hub, so any that
    // arrive while the windows or the world go down return at once instead of using a dying hub.
    m_hub = nullptr;
    delete hub;
    delete m_flow;
    m_flow = nullptr;
    // Another document may have made its own world current since; that one is left in place.
    if (GetCurrentWorld() == m_world)
        SetCurrentWorld(nullptr);
    delete m_world;
    m_world = nullptr;
}

CVesk5View* CVesk5Doc::GetMainView() { return DYNAMIC_DOWNCAST(CVesk5View, GetView()); }

void CVesk5Doc::IdleStep(LONG)
{
    // Units that ended during the last pass were kept for whoever still held
    // them; nothing from that pass holds them now.
    if (m_world)
        m_world->FreeDeadUnits();
    // The flow goes before the hub, so selections changed by a process in this pass reach the
    // windows in the same pass.
    m_flow->Run();
    m_hub->DispatchUpdates();
    if (m_refreshRequested) {
        // Cleared before the redraw, so a request raised during UpdateViews is kept for the next
        // pass.
        m_refreshRequested = 0;
        UpdateViews(0, 0, 0, 0, AFX_IDW_PANE_FIRST);
    }
}

// True only when an idle step would have nothing to do: no redraw asked for, no hub update
// outstanding, and the innermost process waits for input with no switch pending.
bool CVesk5Doc::IsOnlyWaiting()
{
    if (m_refreshRequested || m_hub->GetUpdateFlags() != 0)
        return false;
    CProcess* deepest = m_flow->GetInnermost();
    return !deepest->HasPendingSwitch() && deepest->IsWaitingForInput();
}

LRESULT CVesk5Doc::PostCommand(UINT id) { return m_flow->PostCommand(id); }

int CVesk5Doc::PostProcessMessage(int32_t code, int32_t a, int32_t b)
{
    // The message goes to the flow and no answer comes back from it; the result is 1 in every
    // case.
    m_flow->PostNotify(code, a, b);
    return 1;
}

LRESULT CVesk5Doc::PostWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_flow->PostWindowMessage(message, wParam, lParam);
}

// The order and the command castle live with the campaign (shell/TurnOrder.h).
int CVesk5Doc::SetTurnOrder(const CDaimyouList& list)
{
    ::SetTurnOrder(list);
    // Read back rather than counted from the list passed in, so the result is the length of the
    // order as stored.
    CDaimyouList order;
    ::GetTurnOrder(order);
    return static_cast<int>(order.GetCount());
}

void CVesk5Doc::GetTurnOrder(CDaimyouList& out) const { ::GetTurnOrder(out); }

CDaimyouHandle CVesk5Doc::GetTurnDaimyou() const { return ::GetTurnDaimyou(); }

// The order shrinks as the turns go by: the clan whose turn it is leaves the list, and whoever is
// then due is returned. HasTurnDaimyou tells whether that is a valid clan.
CDaimyouHandle CVesk5Doc::AdvanceTurn()
{
    RemoveFromTurnOrder(::GetTurnDaimyou());
    return ::GetTurnDaimyou();
}

int CVesk5Doc::SetCommandCastle(CShiroHandle castle)
{
    // The castle must belong to the clan whose turn it is, otherwise 0 is returned and the old
    // command castle stays. The validity tests come first because HasCastle is called through the
    // handle.
    CDaimyouHandle d = GetTurnDaimyou();
    if (!IsValidDaimyou(d) || !IsValidShiro(castle) || !d->HasCastle(castle))
        return 0;
    return ::SetCommandCastle(castle);
}

CShiroHandle CVesk5Doc::GetCommandCastle() const { return ::GetCommandCastle(); }

// Passes the type on unchanged, unlike the notice, portrait and picture versions below, which each
// replace type 58.
int CVesk5Doc::ShowMessage(const char* text, int type)
{
    CMessagePopupDlg dlg(text, type, AfxGetMainWnd());
    return static_cast<int>(dlg.DoModal());
}

int CVesk5Doc::ShowNotice(const char* text, int type)
{
    // Type 58 becomes 16 here, not the plain box: a notice of type 58 shows as 16, a general's
    // message of type 58 as -1.
    CMessagePopupDlg dlg(text, type == 58 ? 16 : type, AfxGetMainWnd());
    dlg.SetTextColor(RGB(255, 255, 0));
    return static_cast<int>(dlg.DoModal());
}

int CVesk5Doc::ShowBushouMessage(CBushouHandle general, const char* text, int type)
{
    CPortraitMessageDlg dlg(general, text, PlainWhenUnset(type), AfxGetMainWnd());
    return static_cast<int>(dlg.DoModal());
}

int CVesk5Doc::ShowHimeMessage(CHimeHandle princess, const char* text, int type)
{
    CPortraitMessageDlg dlg(princess, text, PlainWhenUnset(type), AfxGetMainWnd());
    return static_cast<int>(dlg.DoModal());
}

int CVesk5Doc::ShowPictureMessage(int picture, const char* text, int type)
{
    // Without a registered picture box the text still appears, in the ordinary box, and the
    // picture number is dropped.
    if (g_pictureMessage)
        return g_pictureMessage(picture, text, PlainWhenUnset(type), AfxGetMainWnd());
    CMessagePopupDlg dlg(text, PlainWhenUnset(type), AfxGetMainWnd());
    return static_cast<int>(dlg.DoModal());
}

CBushouHandle CVesk5Doc::ChooseSuccessor(const CBushouList& offer, CBushouHandle departing)
{
    // The true flag makes the player confirm the chosen general with message 1011.
    // ChooseUnitCommander passes false and takes the choice without that question.
    COfferDialogs prompts(GetMessageText(1010, 1, departing), true);
    return ChooseFromOffer(offer, true, prompts);
}

CBushouHandle CVesk5Doc::ChooseUnitCommander(const CBushouList& offer, CBushouHandle leaving)
{
    // An invalid general is not asked for his unit; the empty unit handle then leads to prompt
    // 1016 below.
    CUnitHandle unit = IsValidBushou(leaving) ? leaving->GetUnit() : CUnitHandle();
    const uint32_t prompt = IsValidUnit(unit) && unit->IsNaiseiUnit() ? 1267 : 1016;
    COfferDialogs prompts(GetMessageText(prompt, 1, leaving), false);
    return ChooseFromOffer(offer, false, prompts);
}

int CVesk5Doc::GetTravelTime(const CMapPoint& from, const CMapPoint& to, int spent)
{
    return TravelTimeLeft(from, to, spent);
}

int CVesk5Doc::AdjustTravelTime(const CMapPoint& oldPoint, const CMapPoint& newPoint, const CMapPoint& target,
                                int remaining)
{
    return AdjustTravelTimeLeft(oldPoint, newPoint, target, remaining);
}

bool CVesk5Doc::IsCompleted(int n)
{
    CVesk5App* app = GetVesk5App();
    return app && app->IsCompleted(n);
}

void CVesk5Doc::SetCompleted(int n)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // The stored flags are read first and new ones only added, so an earlier completion is not
    // lost.
    unsigned flags = UnscrambleCompletionFlags(app->GetProfileInt("Check", "Data Clear", 0));
    // Here n is itself the bit: with 1 already stored, n = 2 gives 3. Any other n leaves the flags
    // as they were, though they are still written back.
    if (n == 1 || n == 2)
        flags |= static_cast<unsigned>(n);
    app->WriteProfileInt("Check", "Data Clear", static_cast<int>(ScrambleCompletionFlags(flags, GetTickCountMs())));
}

// Zero for open closes the window of that class, and the result then tells whether the hub closed
// one.
bool CVesk5Doc::OpenInfoWindow(const CRuntimeClass* windowClass, int open)
{
    if (!open)
        return m_hub->CloseInfoWindow(windowClass) != 0;
    return m_hub->OpenInfoWindow(windowClass, nullptr, false);
}

bool CVesk5Doc::IsInfoWindowShown(const CRuntimeClass* windowClass) { return m_hub->IsInfoWindowShown(windowClass); }

CVesk5Dlg* CVesk5Doc::FindInfoWindow(const CRuntimeClass* windowClass) { return m_hub->FindInfoWindow(windowClass); }

void CVesk5Doc::CloseInfoWindows(int remember)
{
    // Must come before the closing, since afterwards no window is shown that could be remembered
    // for ReopenInfoWindows.
    if (remember)
        m_hub->RememberShownWindows();
    m_hub->CloseInfoWindows();
}

bool CVesk5Doc::ReopenInfoWindows() { return m_hub->ReopenInfoWindows(); }

bool CVesk5Doc::RefreshInfoWindow(const CRuntimeClass* windowClass)
{
    // A null class stands for every window with an update outstanding; the result is then whether
    // any update was dispatched.
    if (!windowClass)
        return m_hub->DispatchUpdates() > 0;
    return m_hub->RefreshInfoWindow(windowClass);
}

// The selection is set before the window opens, so the window starts on the new record. A null
// window changes the selection only. With no current dialog the last argument is true and the
// refresh is left to the idle step.
template <class Fn>
void CVesk5Doc::Select(Fn set, const CRuntimeClass* window)
{
    set();
    // While a modal dialog runs the idle pass stands still: refresh at once.
    if (window)
        m_hub->OpenInfoWindow(window, nullptr, m_currentDialog == nullptr);
}

// Name has to match a Set method of the hub. The lambda holds h by reference, which is sound
// because Select calls it before returning.
#define VK_DOC_SELECT(Name, Type)                                                     \
    void CVesk5Doc::Select##Name(Type h, const CRuntimeClass* window)                 \
    {                                                                                 \
        Select([&] { m_hub->Set##Name(h, 0); }, window);                             \
    }
VK_DOC_SELECT(Bushou, CBushouHandle)
VK_DOC_SELECT(Hime, CHimeHandle)
VK_DOC_SELECT(Daimyou, CDaimyouHandle)
VK_DOC_SELECT(Shiro, CShiroHandle)
VK_DOC_SELECT(Country, CCountryHandle)
VK_DOC_SELECT(Kani, CKaniHandle)
VK_DOC_SELECT(Item, CItemHandle)
VK_DOC_SELECT(Yakushoku, CYakushokuHandle)
VK_DOC_SELECT(GameState, CGameStateHandle)
VK_DOC_SELECT(MapCell, CMapCellHandle)
VK_DOC_SELECT(NaiseiUnit, CNaiseiUnitHandle)
VK_DOC_SELECT(GundanUnit, CGundanUnitHandle)
VK_DOC_SELECT(BushouList, const CBushouList&)
VK_DOC_SELECT(HimeList, const CHimeList&)
VK_DOC_SELECT(DaimyouList, const CDaimyouList&)
VK_DOC_SELECT(ShiroList, const CShiroList&)
VK_DOC_SELECT(CountryList, const CCountryList&)
VK_DOC_SELECT(KaniList, const CKaniList&)
VK_DOC_SELECT(ItemList, const CItemList&)
VK_DOC_SELECT(YakushokuList, const CYakushokuList&)
VK_DOC_SELECT(UnitList, const CUnitList&)
#undef VK_DOC_SELECT

void CVesk5Doc::SelectMapRect(const RECT& r) { m_hub->SetMapRect(r, 0); }

// The unit is already ending (no longer valid): compare by address only.
void CVesk5Doc::OnUnitDeleted(CUnitHandle unit)
{
    // An empty handle would match a hub with nothing selected, so it is turned away before the
    // address comparisons.
    if (!m_hub || unit.IsPointer(nullptr) || unit.IsEqual(NullUnitHandle))
        return;
    // The ending unit may be the selection of either kind, so both are compared before the hub
    // drops it from the rest.
    if (m_hub->GetGundanUnit().IsPointer(unit.Get()))
        m_hub->SetGundanUnit(CGundanUnitHandle(), 0);
    if (m_hub->GetNaiseiUnit().IsPointer(unit.Get()))
        m_hub->SetNaiseiUnit(CNaiseiUnitHandle(), 0);
    m_hub->DropUnit(unit);
}

void CVesk5Doc::OnDaimyouRemoved(CDaimyouHandle daimyou)
{
    if (!m_hub)
        return;
    if (m_hub->GetDaimyou() == daimyou)
        m_hub->SetDaimyou(CDaimyouHandle(), 0);
    m_hub->DropDaimyou(daimyou);
}

void CVesk5Doc::OnShiroRemoved(CShiroHandle castle)
{
    if (!m_hub)
        return;
    if (m_hub->GetShiro() == castle)
        m_hub->SetShiro(CShiroHandle(), 0);
    m_hub->DropShiro(castle);
}

// The previous dialog is returned so that a nested one can restore it on closing. While the
// pointer is set, Select refreshes windows at once.
CVesk5Dlg* CVesk5Doc::SetCurrentDialog(CVesk5Dlg* dialog)
{
    CVesk5Dlg* previous = m_currentDialog;
    m_currentDialog = dialog;
    return previous;
}

bool CVesk5Doc::HasTurnDaimyou() { return IsValidDaimyou(GetTurnDaimyou()) != 0; }

bool CVesk5Doc::IsGameOver() { return ::IsGameOver(*m_world); }

bool CVesk5Doc::IsAutoSaveMode()
{
    CVesk5App* app = GetVesk5App();
    return app && app->IsAutoSaveMode();
}

void CVesk5Doc::StartGameMusic() { PlayMusic(4, kMusicRepeat); }

void CVesk5Doc::DeleteContents()
{
    m_world->Reset();
    if (m_hub)
        m_hub->CloseInfoWindows();
    CGameDoc::DeleteContents();
}

// False when there is no main view or its picture name is null or empty; out is then untouched.
// The folder already ends in a backslash, so the name is simply appended.
BOOL CVesk5Doc::GetViewPicturePath(CString& out)
{
    CVesk5View* view = GetMainView();
    LPCSTR name = view ? view->GetPictureFileName() : nullptr;
    if (!name || !*name)
        return FALSE;
    out = CVesk5App::GetProgramFolder();
    out += name;
    return TRUE;
}

void CVesk5Doc::GetBackgroundTiling(CMapTiling& out) const { out = MainMapTiling(); }

int CVesk5Doc::GetBackgroundFileName(CString& out) { return GetViewPicturePath(out); }

// Name and id are ignored: each request gets the tiling of the main map.
int CVesk5Doc::GetMapInfo(MAPINFORECORD* info, LPCSTR, UINT)
{
    if (!info)
        return 0;
    CMapTiling tiling;
    GetBackgroundTiling(tiling);
    FillMapInfoRecord(tiling, *info);
    return 1;
}

BOOL CVesk5Doc::OnNewDocument()
{
    if (!CGameDoc::OnNewDocument())
        return FALSE;
    // Ids are assigned only after the base class has set up the new document, and a failure here
    // fails the new document as well.
    return m_world->AssignIds();
}

BOOL CVesk5Doc::CanCloseFrame(CFrameWnd*)
{
    // While closing is switched off the request is refused without a question.
    CVesk5App* app = GetVesk5App();
    if (app && !app->IsCloseEnabled())
        return FALSE;
    CString question;
    question.Format("結束「%s」嗎？", kTitle);
    if (AfxMessageBox(question, MB_OKCANCEL) == IDCANCEL)
        return FALSE;
    // From here on the close goes through, so the windows may go and the view may change.
    m_hub->CloseInfoWindows();
    if (g_battleViewRefresh)
        g_battleViewRefresh();
    if (CMainFrame* frame = MainFrame()) {
        frame->SwitchView(RUNTIME_CLASS(CLogoView));
        // The logo shows a moment before the window goes.
        WaitPumping(2001);
    }
    return TRUE;
}

int CVesk5Doc::BroadcastPaletteMessage(UINT msg, WPARAM wParam, LPARAM lParam, UINT key)
{
    // Information windows are not views of the document, so the base class call does not stand in
    // for this. A message meant for one id skips them.
    if (m_hub && key == GAMEDOC_ALL_IDS)
        m_hub->SendToInfoWindows(msg, wParam, lParam, nullptr);
    return CGameDoc::BroadcastPaletteMessage(msg, wParam, lParam, key);
}

void CVesk5Doc::OnViewScrolled(const RECT* rect, UINT id)
{
    // Only the first pane moves the map rectangle kept in the hub; other panes and a null
    // rectangle are ignored.
    if (rect && id == AFX_IDW_PANE_FIRST)
        SelectMapRect(*rect);
}

// A game runs when state 0 is valid and at least one valid clan is a player's. It turns false as
// soon as the last player's clan is cleared, even though the world is still loaded.
bool CVesk5Doc::IsGameRunning()
{
    CGameStateHandle state;
    m_world->GetGameState(0, state);
    if (!IsValidGameState(state))
        return false;
    for (int id = 0; id < CWorld::DaimyouCount; ++id) {
        CDaimyouHandle d;
        m_world->GetDaimyou(id, d);
        if (IsValidDaimyou(d) && d->IsPlayer())
            return true;
    }
    return false;
}

bool CVesk5Doc::IsPlayerTurnRunning()
{
    // The innermost process counts: a process started on top of the player's turn makes this false
    // and greys the player commands until it ends.
    return IsGameRunning() && m_flow->GetInnermost()->GetTypeId() == kPlayerTurnTypeId;
}

// Loading is not done in the handler; the same command id is handed to the flow, as OnSave does.
void CVesk5Doc::OnLoad() { PostCommand(ID_GAME_LOAD); }

void CVesk5Doc::OnSave() { PostCommand(ID_GAME_SAVE); }

void CVesk5Doc::OnRestart()
{
    if (AskOkCancel(1234) == IDCANCEL)
        return;
    // The running game is left only after the player agrees; the new top-level process then jumps
    // to the start-up choice.
    m_flow->StartTopLevel(new CFlowJumpProcess(this, kFlowStartupChoice), true);
}

void CVesk5Doc::OnRetireOwn()
{
    if (!IsGameRunning())
        return;
    CDaimyouHandle d = GetTurnDaimyou();
    if (!IsValidDaimyou(d) || !d->IsPlayer())
        return;
    if (AskOkCancel(1088) == IDCANCEL)
        return;
    // Cleared before the notification, so the clan no longer counts as a player's when the flow
    // handles the end of the turn.
    d->ClearPlayer();
    PostProcessMessage(kNotifyEndTurn, 0, 0);
}

void CVesk5Doc::OnRetireAll()
{
    if (!IsGameRunning())
        return;
    // The clans are gathered first and changed only after the question, so Cancel leaves all of
    // them as they were.
    CDaimyouList players;
    for (int id = 0; id < CWorld::DaimyouCount; ++id) {
        CDaimyouHandle d;
        m_world->GetDaimyou(id, d);
        if (IsValidDaimyou(d) && d->IsPlayer())
            players.AddTail(d);
    }
    // With no player clan the question is not shown, because the first test already decides.
    if (players.IsEmpty() || AskOkCancel(1089) == IDCANCEL)
        return;
    for (POSITION pos = players.GetHeadPosition(); pos;)
        players.GetNext(pos)->ClearPlayer();
    PostProcessMessage(kNotifyEndTurn, 0, 0);
}

void CVesk5Doc::OnLastPlayerGone()
{
    // Unlike a restart this asks nothing and goes to the logo.
    m_flow->StartTopLevel(new CFlowJumpProcess(this, kFlowLogo), true);
}

// The result tells whether a settings dialog is registered, not what the player did in it.
bool RunSettingsDialog(CWnd* parent)
{
    if (!g_settingsDialog)
        return false;
    g_settingsDialog(parent);
    return true;
}

void CVesk5Doc::OnSettings() { RunSettingsDialog(AfxGetMainWnd()); }

void CVesk5Doc::OnChoosePlayers()
{
    CGameStateHandle state;
    m_world->GetGameState(0, state);
    // With no room for another player, the list is not even collected.
    if (!IsValidGameState(state) || TakeOverRoom(*state.Get()) < 1)
        return;
    CDaimyouList offer;
    if (CollectTakeOverOffer(*m_world, offer) < 1)
        return;
    // The room is the most clans that can be picked: with room for 2 and 5 on offer, at most 2 are
    // taken over.
    CDaimyouListDlg dlg(offer, TakeOverRoom(*state.Get()), AfxGetMainWnd());
    dlg.SetPrompt("請選擇作為玩家的大名。", FALSE);
    if (dlg.DoModal() != IDOK)
        return;
    CDaimyouList chosen;
    if (dlg.GetSelection(chosen) > 0)
        TakeOverClans(*state.Get(), chosen);
}

void CVesk5Doc::OnBattleRecord()
{
    CGameStateHandle state;
    m_world->GetGameState(0, state);
    CDaimyouHandle d = GetTurnDaimyou();
    // The clan is tested before IsPlayer is called on it, and a turn of a clan without a player
    // shows no record.
    if (!IsValidGameState(state) || !IsValidDaimyou(d) || !d->IsPlayer())
        return;
    AfxMessageBox(FormatBattleRecord(*state.Get(), d), MB_OK);
}

// Runs whenever the menu state is refreshed, so the three commands follow the flow without being
// told of each change.
void CVesk5Doc::OnUpdatePlayerCommand(CCmdUI* ui) { ui->Enable(IsPlayerTurnRunning()); }
