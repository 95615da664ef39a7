/*
 * Connects the application object, and through it the game's model, to the windows.
 * ProcessCommandLine opens the services, installs the dialog shell, the sink and the casts,
 * registers the window factories and then opens the document; OnStarted finishes what needs the
 * main window, and OnExitInstance takes it all down again. In between, OnIdle drives the game one
 * step at a time. The model knows only ids and calls the sink, which finds the active document or
 * main map view anew for a call and turns ids into handles. Where that document or view is
 * missing, such a call does nothing or gives a fixed answer.
 */
#include "shell/win/Vesk5App.h"
#include "battle/flow/win/WarResultCaptiveSheet.h"

#include "battle/flow/win/Vesk5WarView.h"
#include "battle/flow/win/WarInfoBar.h"
#include "battle/model/WarManager.h"
#include "commands/win/PersonnelDialogs.h"
#include "corps/win/GungiDlg.h"
#include "devtools/win/WarSmallMapTool.h"
#include "domestic/win/DomesticDialogs.h"
#include "corps/win/GundanCommandDlg.h"
#include "diplomacy/win/CourtDialogs.h"
#include "diplomacy/win/PlotDialogs.h"
#include "diplomacy/win/GaikouDialogs.h"
#include "dialogs/win/CastleDialogs.h"
#include "dialogs/win/CommandBushouListDlg.h"
#include "dialogs/win/InfoSheetDlgs.h"
#include "dialogs/win/PlayerDaimyouSelectDlg.h"
#include "dialogs/win/RecordListDlgs.h"
#include "dialogs/win/RoninSheet.h"
#include "dialogs/win/TargetCancelDlg.h"
#include "events/win/EventWindows.h"
#include "messages/MessageDIB.h"
#include "messages/MessageManager.h"
#include "messages/win/MessageBoxDlg.h"
#include "records/GameState.h"
#include "records/win/SaveDialogs.h"
#include "runtime/GraphicManager.h"
#include "runtime/Random.h"
#include "runtime/SoundManager.h"
#include "runtime/UiSink.h"
#include "runtime/win/ColorControls.h"
#include "runtime/win/CustomSlider.h"
#include "runtime/win/GameDlg.h"
#include "runtime/win/SoundManagerWin.h"
#include "runtime/win/Vesk5ListCtrl.h"
#include "framework/GamePalette.h"
#include "map/MainMapMenu.h"
#include "map/win/MiddleMapDlg.h"
#include "map/win/Vesk5MainView.h"
#include "shell/CompletionFlags.h"
#include "shell/GameParts.h"
#include "shell/GameHelp.h"
#include "shell/InfoWindows.h"
#include "shell/ShellRules.h"
#include "shell/win/AboutDlg.h"
#include "shell/win/MainCommandDlg.h"
#include "shell/win/MainFrame.h"
#include "shell/win/MainInfoBar.h"
#include "shell/win/SettingsDlg.h"
#include "shell/win/ShellProcesses.h"
#include "shell/win/StartupPanels.h"
#include "shell/win/Vesk5Doc.h"
#include "shell/win/Vesk5View.h"
#include "shell/win/Views.h"
#include "world/ShellCasts.h"
#include "world/World.h"

#include <windows.h>

#include <stdexcept>

// The previous state is passed back so that a dialog can restore it. The base class answers when
// the running application is not a CVesk5App.
BOOL CShellDialogs::EnableClose(BOOL enable)
{
    CVesk5App* app = GetVesk5App();
    return app ? app->EnableClose(enable) : CDialogShell::EnableClose(enable);
}

// The document keeps track of the current dialog, which is what OnHelp later asks it for.
// Documents of another class are left to the base class.
CVesk5Dlg* CShellDialogs::SetCurrentDialog(CGameDoc* doc, CVesk5Dlg* dialog)
{
    if (CVesk5Doc* d = DYNAMIC_DOWNCAST(CVesk5Doc, doc))
        return d->SetCurrentDialog(dialog);
    return CDialogShell::SetCurrentDialog(doc, dialog);
}

CVesk5Dlg* CShellDialogs::GetCurrentDialog(CGameDoc* doc)
{
    if (CVesk5Doc* d = DYNAMIC_DOWNCAST(CVesk5Doc, doc))
        return d->GetCurrentDialog();
    return CDialogShell::GetCurrentDialog(doc);
}

void CShellDialogs::RemoveInfoWindow(CGameDoc* doc, CVesk5Dlg* dialog)
{
    // The hub is optional, and without one there is no entry to remove; there is no fallback to
    // the base class here.
    if (CVesk5Doc* d = DYNAMIC_DOWNCAST(CVesk5Doc, doc))
        if (d->GetHub())
            d->GetHub()->RemoveInfoWindow(dialog);
}

// Remembers the point in screen coordinates; DoMessageBox reads it back to place a box at the
// mouse.
void CShellDialogs::SetMousePosition(CPoint screen)
{
    if (CMainFrame* frame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd()))
        frame->SetLastMousePoint(screen.x, screen.y);
}

void CShellDialogs::ShowDialogHelp(CVesk5Dlg* dialog)
{
    if (CVesk5App* app = GetVesk5App())
        app->ShowDialogHelp(dialog);
}

namespace {

const char kCompletionSection[] = "Check";
const char kCompletionEntry[] = "Data Clear";

// Gives null while there is no main frame, no document or one of another class. It is looked up
// for each call, so the global objects below hold no pointer to a document that may close.
CVesk5Doc* ActiveGameDoc()
{
    CMainFrame* frame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    return frame ? DYNAMIC_DOWNCAST(CVesk5Doc, frame->GetActiveDocument()) : nullptr;
}

int WinHelpEngine(void* owner, const char* file, HelpCommand command, int data)
{
    const UINT cmd = command == kHelpFinder ? HELP_FINDER : command == kHelpPartialKey ? HELP_PARTIALKEY : HELP_CONTEXT;
    static char empty[] = "";
    // WinHelp expects a string pointer for a partial key but a number for a context, so `data` is
    // not used in the first case. The buffer is static to keep its address valid after the return.
    const ULONG_PTR arg = command == kHelpPartialKey ? reinterpret_cast<ULONG_PTR>(empty) : ULONG_PTR(data);
    return ::WinHelpA(static_cast<HWND>(owner), file, cmd, arg);
}

CShellDialogs g_dialogs;

// The castle of the id becomes the document's current castle.
void SelectShiroById(int castleId)
{
    CVesk5Doc* doc = ActiveGameDoc();
    if (!doc)
        return;
    CShiroHandle castle;
    doc->GetWorld()->GetShiro(castleId, castle);
    doc->SelectShiro(castle);
}

// The main map view while it fills the main pane; none otherwise.
CVesk5MainView* ActiveMainView()
{
    CVesk5Doc* doc = ActiveGameDoc();
    // The cast gives null when another kind of view fills the pane. This is how the sink's map
    // calls come to be dropped while the map is not shown.
    return doc ? DYNAMIC_DOWNCAST(CVesk5MainView, doc->GetView()) : nullptr;
}

// Without a document the handle comes back as constructed, so callers test it with IsValidUnit
// before use.
CUnitHandle UnitById(int unitId)
{
    CUnitHandle unit;
    if (CVesk5Doc* doc = ActiveGameDoc())
        doc->GetWorld()->GetUnit(unitId, unit);
    return unit;
}

CShiroHandle ShiroById(int castleId)
{
    CShiroHandle castle;
    if (CVesk5Doc* doc = ActiveGameDoc())
        doc->GetWorld()->GetShiro(castleId, castle);
    return castle;
}

// The processes see the shell's classes through these.
class CWindowShellCasts : public CShellCasts {
public:
    // The casts need the full class definitions, which are included here; callers only need the
    // CShellCasts interface. An object of another class, or null, gives null.
    CVesk5Doc* ToVesk5Doc(CGameDoc* doc) override { return DYNAMIC_DOWNCAST(CVesk5Doc, doc); }
    CVesk5View* ToVesk5View(CGameView* view) override { return DYNAMIC_DOWNCAST(CVesk5View, view); }
    CVesk5MainView* ToMainView(CGameView* view) override { return DYNAMIC_DOWNCAST(CVesk5MainView, view); }
    CMainFrame* ToMainFrame(CWnd* wnd) override { return DYNAMIC_DOWNCAST(CMainFrame, wnd); }
};
CWindowShellCasts g_casts;

// How the model reaches the player in the program.
class CShellSink : public CUiSink {
public:
    int ShowMessage(const char* text, unsigned type) override { return AfxMessageBox(text, type); }
    // The argument is ignored: the whole main view is asked to refresh, whatever part changed.
    void RequestRedraw(uint32_t) override
    {
        if (CVesk5Doc* doc = ActiveGameDoc())
            doc->RequestMainViewRefresh();
    }
    void OnUnitDeleted(const void* unit) override
    {
        // The pointer arrives untyped and is cast back unchecked, so the caller must pass a CUnit.
        // The const is dropped only because the handle is built from a non-const pointer.
        if (CVesk5Doc* doc = ActiveGameDoc())
            doc->OnUnitDeleted(CUnitHandle(static_cast<CUnit*>(const_cast<void*>(unit))));
    }
    // The hub keeps a separate entry for each kind of record and list, so each is emptied by its
    // own call. A kind added to the hub needs a line here too, or its old selection would survive
    // the clearing.
    void ClearSelections() override
    {
        CVesk5Doc* doc = ActiveGameDoc();
        CSelectionHub* hub = doc ? doc->GetHub() : nullptr;
        if (!hub)
            return;
        hub->SetBushou(CBushouHandle(), 0);
        hub->SetHime(CHimeHandle(), 0);
        hub->SetDaimyou(CDaimyouHandle(), 0);
        hub->SetShiro(CShiroHandle(), 0);
        hub->SetCountry(CCountryHandle(), 0);
        hub->SetKani(CKaniHandle(), 0);
        hub->SetItem(CItemHandle(), 0);
        hub->SetYakushoku(CYakushokuHandle(), 0);
        hub->SetGameState(CGameStateHandle(), 0);
        hub->SetMapCell(CMapCellHandle(), 0);
        hub->SetNaiseiUnit(CNaiseiUnitHandle(), 0);
        hub->SetGundanUnit(CGundanUnitHandle(), 0);
        hub->SetBushouList(CBushouList(), 0);
        hub->SetHimeList(CHimeList(), 0);
        hub->SetDaimyouList(CDaimyouList(), 0);
        hub->SetShiroList(CShiroList(), 0);
        hub->SetCountryList(CCountryList(), 0);
        hub->SetKaniList(CKaniList(), 0);
        hub->SetItemList(CItemList(), 0);
        hub->SetYakushokuList(CYakushokuList(), 0);
        hub->SetUnitList(CUnitList(), 0);
    }
    // A negative speaker id means that nobody speaks. An id that yields no valid general is
    // treated the same way, and the text appears without a speaker.
    void ShowGameMessage(uint32_t, const char* text, int displayType, int speakerId) override
    {
        CVesk5Doc* doc = ActiveGameDoc();
        if (!doc)
            return;
        CBushouHandle speaker;
        if (speakerId >= 0)
            doc->GetWorld()->GetBushou(speakerId, speaker);
        if (IsValidBushou(speaker))
            doc->ShowBushouMessage(speaker, text, displayType);
        else
            doc->ShowMessage(text, displayType);
    }
    void SelectCommandCastle(int castleId) override
    {
        CVesk5Doc* doc = ActiveGameDoc();
        if (!doc)
            return;
        CShiroHandle castle;
        doc->GetWorld()->GetShiro(castleId, castle);
        // Sets the castle that commands apply to as well as the selected one; SelectCastle changes
        // only the selection.
        doc->SetCommandCastle(castle);
        doc->SelectShiro(castle);
    }
    void SelectCastle(int castleId) override { SelectShiroById(castleId); }
    void SelectRecord(int hubKind, int id) override
    {
        CVesk5Doc* doc = ActiveGameDoc();
        if (!doc)
            return;
        CWorld* world = doc->GetWorld();
        // The id is read according to the kind: the same number can name a house, a province, a
        // general or a castle. Kinds other than these four are ignored.
        if (hubKind == kHubDaimyou) {
            CDaimyouHandle daimyou;
            doc->SelectDaimyou(world->GetDaimyou(id, daimyou));
        } else if (hubKind == kHubCountry) {
            CCountryHandle province;
            doc->SelectCountry(world->GetCountry(id, province));
        } else if (hubKind == kHubBushou) {
            CBushouHandle general;
            doc->SelectBushou(world->GetBushou(id, general));
        } else if (hubKind == kHubShiro) {
            SelectShiroById(id);
        }
    }
    void ForgetCastle(int castleId) override
    {
        CVesk5Doc* doc = ActiveGameDoc();
        CSelectionHub* hub = doc ? doc->GetHub() : nullptr;
        // The selection is cleared only if it is this very castle, so another selected castle
        // stays. Validity is tested first because GetId is called through the handle.
        if (hub && IsValidShiro(hub->GetShiro()) && hub->GetShiro()->GetId() == castleId)
            hub->SetShiro(CShiroHandle(), 0);
    }
    void ForgetDaimyou(int daimyouId) override
    {
        CVesk5Doc* doc = ActiveGameDoc();
        if (!doc)
            return;
        CDaimyouHandle clan;
        doc->GetWorld()->GetDaimyou(daimyouId, clan);
        doc->OnDaimyouRemoved(clan);
    }
    void LastPlayerGone() override
    {
        // Posted: the fall that causes it finishes before the flow jumps.
        if (CWnd* frame = AfxGetMainWnd())
            frame->PostMessage(WM_COMMAND, ID_GAME_LAST_PLAYER_GONE);
    }
    // The player's input comes through the window's messages.
    PlayerAction NextPlayerAction(int) override
    {
        PlayerAction wait;
        wait.kind = PlayerAction::Wait;
        return wait;
    }
    // Selecting the castle works with any view of the game's document, while focusing and centring
    // also need the main map. A negative id leaves everything as it was.
    void FocusCastle(int castleId, bool openPanel, bool centre) override
    {
        if (castleId < 0)
            return;
        const CShiroHandle castle = ShiroById(castleId);
        CVesk5Doc* doc = ActiveGameDoc();
        // With openPanel the selection also names the command panel's window class. Without a
        // document the other branch is taken, which then does nothing either.
        if (openPanel && doc)
            doc->SelectShiro(castle, GetInfoWindowClass(InfoWindow::CommandPanel));
        else
            SelectShiroById(castleId);
        CVesk5MainView* view = ActiveMainView();
        if (!view || !IsValidShiro(castle))
            return;
        view->SetFocusShiro(castle);
        // Centring this way also plays the cell effect on the castle's cell.
        if (centre)
            CenterWithEffect(castle->GetPosition().x, castle->GetPosition().y);
    }
    void DispatchSelectionUpdates() override
    {
        CVesk5Doc* doc = ActiveGameDoc();
        if (CSelectionHub* hub = doc ? doc->GetHub() : nullptr)
            hub->DispatchUpdates();
    }
    void RefreshCommandPanel() override
    {
        CVesk5Doc* doc = ActiveGameDoc();
        if (CSelectionHub* hub = doc ? doc->GetHub() : nullptr)
            hub->RefreshInfoWindow(GetInfoWindowClass(InfoWindow::CommandPanel));
    }
    bool ShowTargetPrompt(int backgroundPicture, int titlePicture, bool offerDecide, const char* text) override
    {
        return ShowTargetPromptWindow(backgroundPicture, titlePicture, offerDecide, text);
    }
    int CloseTargetPrompt() override { return CloseTargetPromptWindow(); }
    void EnableTargetPromptButton(int which, bool enable) override { EnableTargetPromptWindowButton(which, enable); }
    bool ShowMainMap() override
    {
        CMainFrame* frame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
        return frame && frame->SwitchView(RUNTIME_CLASS(CVesk5MainView));
    }
    // Hands out the view's scene rather than the window. Null tells the caller that the battle
    // view could not be brought up.
    CWarBattleView* ShowBattleView() override
    {
        CMainFrame* frame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
        if (!frame || !frame->SwitchView(RUNTIME_CLASS(CVesk5WarView)))
            return nullptr;
        CVesk5WarView* view = DYNAMIC_DOWNCAST(CVesk5WarView, frame->FindView(RUNTIME_CLASS(CVesk5WarView)));
        return view ? &view->GetScene() : nullptr;
    }
    void CenterMapOn(int x, int y) override
    {
        if (CVesk5MainView* view = ActiveMainView())
            view->CenterOn(x, y, 0, 0);
    }
    void CenterWithEffect(int x, int y) override
    {
        if (CVesk5MainView* view = ActiveMainView()) {
            view->CenterOn(x, y, 0, 0);
            view->PlayCellEffect(CMapPoint(x, y));
        }
    }
    bool ShowCellCursor(bool on) override
    {
        CVesk5MainView* view = ActiveMainView();
        return view && view->SetCursorShown(on ? 1 : 0) != 0;
    }
    void ShowMarkers(const CMapPointList* const layers[4], int value) override
    {
        // The array must hold four entries; they are passed on by position and without a test, so
        // their order matters.
        if (CVesk5MainView* view = ActiveMainView())
            view->ShowMarkerLists(layers[0], layers[1], layers[2], layers[3], value);
    }
    void ClearMarkers() override
    {
        if (CVesk5MainView* view = ActiveMainView())
            view->ClearMarkers();
    }
    void ShowRangeMarkers(const CMapPointList* first, const CMapPointList* second, int value) override
    {
        if (CVesk5MainView* view = ActiveMainView())
            view->ShowRangeMarkers(first, second, value);
    }
    void ClearRangeMarkers() override
    {
        if (CVesk5MainView* view = ActiveMainView())
            view->ClearRangeMarkers();
    }
    void UpdateInfoBar(int flags) override
    {
        if (CVesk5MainView* view = ActiveMainView())
            view->UpdateInfoBar(flags);
    }
    void HighlightSmallMapRect(bool on) override
    {
        if (CVesk5MainView* view = ActiveMainView())
            view->HighlightSmallMapRect(on ? 1 : 0);
    }
    bool ExchangeSmallMapHighlight(bool on) override
    {
        CVesk5MainView* view = ActiveMainView();
        // The same view call as in HighlightSmallMapRect, but the view's answer is kept; without a
        // map view it is false.
        return view && view->HighlightSmallMapRect(on ? 1 : 0) != 0;
    }
    void CloseInfoWindows() override
    {
        if (CVesk5Doc* doc = ActiveGameDoc())
            doc->CloseInfoWindows(0);
    }
    void RewriteCompletionRecord() override { CVesk5Doc::SetCompleted(0); }
    void ShowInfoList(int hubKind, const int* ids, int count) override
    {
        ShowInfoListOf(ActiveGameDoc(), hubKind, ids, count);
    }
    int ChooseUnit(const char* prompt, const int* unitIds, int count) override
    {
        return ChooseUnitFromList(prompt, unitIds, count, AfxGetMainWnd());
    }
    void ShowPopup(const char* text, int displayType, bool notice) override
    {
        if (CVesk5Doc* doc = ActiveGameDoc()) {
            if (notice)
                doc->ShowNotice(text, displayType);
            else
                doc->ShowMessage(text, displayType);
        }
    }
    void ShowPortraitMessage(int kind, int id, const char* text, int displayType) override
    {
        CVesk5Doc* doc = ActiveGameDoc();
        if (!doc)
            return;
        // Kind 1 takes the id as a princess; any other kind takes it as a general.
        if (kind == 1) {
            CHimeHandle princess;
            doc->GetWorld()->GetHime(id, princess);
            doc->ShowHimeMessage(princess, text, displayType);
        } else {
            CBushouHandle general;
            doc->GetWorld()->GetBushou(id, general);
            doc->ShowBushouMessage(general, text, displayType);
        }
    }
    void ShowPictureMessage(int pictureId, const char* text, int displayType) override
    {
        if (CVesk5Doc* doc = ActiveGameDoc())
            doc->ShowPictureMessage(pictureId, text, displayType);
    }
    bool AskYesNo(const char* text, bool fallback) override
    {
        // The fallback is used only when no document is active. Otherwise the player decides, and
        // any result but IDYES counts as no.
        if (!ActiveGameDoc())
            return fallback;
        return AfxMessageBox(text, MB_YESNO) == IDYES;
    }
    // The head of the house leaves: the candidates are of his house.
    int ChooseSuccessor(const int* generalIds, int count) override
    {
        CVesk5Doc* doc = ActiveGameDoc();
        // Zero is also the index of the first candidate, so the caller cannot tell "nobody to ask"
        // from "the first one chosen".
        if (!doc || count < 1)
            return 0;
        const CBushouList offer = Generals(doc, generalIds, count);
        CBushouHandle first = offer.IsEmpty() ? CBushouHandle() : offer.GetHead();
        // The caller passes only the candidates, so the departing head is found through the first
        // one: his house, then the general who leads it. Each handle is tested before it is
        // followed, and a broken chain leaves an empty one.
        CDaimyouHandle house = IsValidBushou(first) ? first->GetDaimyou() : CDaimyouHandle();
        const CBushouHandle departing = IsValidDaimyou(house) ? house->GetGeneral() : CBushouHandle();
        return IndexOf(generalIds, count, doc->ChooseSuccessor(offer, departing));
    }
    // The commander leaves his unit: the candidates are its other members.
    int ChooseCommander(const int* generalIds, int count) override
    {
        CVesk5Doc* doc = ActiveGameDoc();
        if (!doc || count < 1)
            return 0;
        const CBushouList offer = Generals(doc, generalIds, count);
        CBushouHandle first = offer.IsEmpty() ? CBushouHandle() : offer.GetHead();
        // The leaving commander is found in the same way, through the unit of the first candidate.
        // The candidates must therefore still belong to that unit when this is called.
        CUnitHandle unit = IsValidBushou(first) ? first->GetUnit() : CUnitHandle();
        const CBushouHandle leaving = IsValidUnit(unit) ? unit->GetCommander() : CBushouHandle();
        return IndexOf(generalIds, count, doc->ChooseUnitCommander(offer, leaving));
    }
    bool EnableMainWindowClose(bool enable) override
    {
        CVesk5App* app = GetVesk5App();
        // Gives the earlier state, so the caller can put it back afterwards. Without the
        // application object it reports closing as enabled.
        return app ? app->EnableClose(enable ? TRUE : FALSE) != FALSE : true;
    }
    // MFC counts these calls, so each true must be matched by a false or the wait cursor stays.
    void SetBusy(bool busy) override
    {
        if (busy)
            AfxGetApp()->BeginWaitCursor();
        else
            AfxGetApp()->EndWaitCursor();
    }
    void ShowMonthBanner(const char* text, int picture, unsigned placement) override
    {
        if (CVesk5MainView* view = ActiveMainView())
            view->ShowReport(text, picture, placement);
    }
    void PlayMonthSound(int effect, bool loop) override { ::PlaySoundEffect(effect, loop ? 1 : 0); }
    void StopMonthSound() override { ::StopSoundEffect(0); }
    int StopMonthMusic() override { return ::ChangeMusic(-1, 0); }
    void ResumeMonthMusic(int track) override
    {
        // A negative track starts nothing; it is also the value StopMonthMusic passes to
        // ChangeMusic to stop.
        if (track >= 0)
            ::ChangeMusic(track, kMusicRepeat);
    }
    int ChooseDaimyou(const int* daimyouIds, int count) override
    {
        // The answer is an index into the ids, or -1 when there is no main map or nothing to
        // choose from.
        if (!ActiveMainView() || count <= 0)
            return -1;
        CDaimyouList offer;
        for (int i = 0; i < count; ++i)
            offer.AddTail(CDaimyouHandle(daimyouIds[i]));
        // The picker reopens until a house is picked: the choice cannot be put off.
        for (;;) {
            CMiddleMapDlg picker(AfxGetMainWnd(), 9);
            picker.SetDaimyouChoices(offer);
            // DoModal gives -1 when the window could not be created. Without this way out the loop
            // would spin for ever, as no choice could come.
            if (picker.DoModal() == -1)
                return -1;
            const CDaimyouHandle picked = picker.GetSelectedDaimyou();
            // Only a house from the offer ends the loop. With ids 3, 8 and 11, picking 8 returns
            // 1; closing the picker without a valid house opens a new one.
            for (int i = 0; i < count; ++i)
                if (IsValidDaimyou(picked) && picked->GetId() == daimyouIds[i])
                    return i;
        }
    }
    // Differs from CenterMapOn only in the third argument, which is 1 here and 0 there.
    void CenterMapOnForced(int x, int y) override
    {
        if (CVesk5MainView* view = ActiveMainView())
            view->CenterOn(x, y, 1, 0);
    }
    bool IsSmallMapShown() override
    {
        CVesk5MainView* view = ActiveMainView();
        return view && view->IsSmallMapShown();
    }
    void ShowSmallMap(bool show) override
    {
        if (CVesk5MainView* view = ActiveMainView())
            view->ShowSmallMap(show ? 1 : 0);
    }
    bool SetMapScrollEnabled(bool on) override
    {
        CVesk5MainView* view = ActiveMainView();
        // Without a map view the answer is true, unlike most of the neighbouring calls, which
        // answer false.
        return view ? view->SetScrollEnabled(on ? 1 : 0) != 0 : true;
    }
    bool MarchEventPictures(int picture, const CMapPointList* const* roads, int count, int speed) override
    {
        CVesk5MainView* view = ActiveMainView();
        // The scene answers with a number; anything above zero counts as success.
        return view && view->GetScene().MarchEventPictures(picture, roads, count, speed) > 0;
    }
    bool PlaceEventPicture(int picture, int x, int y, int facing, int interval, int* centreX, int* centreY) override
    {
        CVesk5MainView* view = ActiveMainView();
        POINT centre{0, 0};
        // The two results are written only on success, so after false the caller's variables hold
        // what they held before.
        if (!view || !view->GetScene().PlaceEventPicture(picture, CMapPoint(x, y), facing, interval, centre))
            return false;
        *centreX = centre.x;
        *centreY = centre.y;
        return true;
    }
    void RemoveEventPictureAt(int px, int py) override
    {
        // The two numbers go on as they are, while PlaceEventPicture turns its position into a map
        // cell first.
        if (CVesk5MainView* view = ActiveMainView())
            view->GetScene().RemoveEventPictureAt(px, py);
    }
    void FadeMainView(bool in) override
    {
        if (CVesk5MainView* view = ActiveMainView())
            view->Fade(in ? TRUE : FALSE, 0, TRUE);
    }
    void ShowMapReport(const char* text, int picture, int duration) override
    {
        // The duration takes the place that ShowMonthBanner fills with its placement: both reach
        // the same argument of ShowReport.
        if (CVesk5MainView* view = ActiveMainView())
            view->ShowReport(text, picture, static_cast<unsigned>(duration));
    }
    bool StartTyphoonAnimation(const CMapPointList& track, int size) override
    {
        CVesk5MainView* view = ActiveMainView();
        return view && view->ShowTyphoon(track, size, 1) != 0;
    }
    bool IsTyphoonAnimationRunning() override
    {
        CVesk5MainView* view = ActiveMainView();
        return view && view->IsTyphoonPlaying() != 0;
    }
    void RefreshMapCell(int x, int y) override
    {
        if (CVesk5MainView* view = ActiveMainView())
            view->RefreshCell(CMapPoint(x, y));
    }
    void RefreshMapUnit(int unitId) override
    {
        CVesk5MainView* view = ActiveMainView();
        const CUnitHandle unit = UnitById(unitId);
        // The unit is looked up by id at this moment; one that the world no longer knows is
        // skipped.
        if (view && IsValidUnit(unit))
            view->RebuildUnitVisuals(unit);
    }
    // The visuals are removed by way of the unit's handle, so this must be called while the unit
    // is still in the world. After its deletion the lookup fails and nothing is removed here.
    void RemoveMapUnit(int unitId) override
    {
        CVesk5MainView* view = ActiveMainView();
        const CUnitHandle unit = UnitById(unitId);
        if (view && IsValidUnit(unit))
            view->RemoveUnitVisuals(unit);
    }
    void RefreshMapUnits(bool withBodies) override
    {
        if (CVesk5MainView* view = ActiveMainView())
            view->RefreshAllUnits(withBodies ? 1 : 0);
    }
    bool AnimateMapUnit(int unitId, const CMapPointList& route) override
    {
        CVesk5MainView* view = ActiveMainView();
        const CUnitHandle unit = UnitById(unitId);
        if (!view || !IsValidUnit(unit))
            return false;
        // The two kinds of unit have separate animations. A valid unit that is not a gundan unit
        // is taken for a naisei unit without a further test.
        if (unit->IsGundanUnit())
            return view->AnimateGundanUnit(ToGundanUnitHandle(unit), route) != 0;
        return view->AnimateNaiseiUnit(ToNaiseiUnitHandle(unit), route) != 0;
    }
    bool IsMapCellVisible(int x, int y) override
    {
        CVesk5MainView* view = ActiveMainView();
        return view && view->IsCellVisible(CMapPoint(x, y));
    }
    bool PlayClashEffect(int ax, int ay, int bx, int by) override
    {
        CVesk5MainView* view = ActiveMainView();
        return view && view->PlayClashEffect(CMapPoint(ax, ay), CMapPoint(bx, by)) != 0;
    }
    int StartCastleAnimation(int x, int y) override
    {
        CVesk5MainView* view = ActiveMainView();
        return view ? view->StartCastleAnimation(CMapPoint(x, y)) : 0;
    }
    bool PlayStrikeEffect(int x, int y) override
    {
        CVesk5MainView* view = ActiveMainView();
        return view && view->PlayStrikeEffect(CMapPoint(x, y)) != 0;
    }
    bool PlayCellEffect(int x, int y) override
    {
        CVesk5MainView* view = ActiveMainView();
        return view && view->PlayCellEffect(CMapPoint(x, y)) != 0;
    }
    int ChooseSaveSlot(int mode, int backgroundPicture) override
    {
        return RunSaveSlotDialog(AfxGetMainWnd(), mode, backgroundPicture);
    }
    void OpenSaveProgress() override
    {
        CVesk5Doc* doc = ActiveGameDoc();
        CWnd* view = doc ? doc->GetView() : nullptr;
        // The window is centred over the document's view, or over the main frame when there is no
        // view yet.
        m_progress.Open(view ? view : AfxGetMainWnd());
    }
    void AdvanceSaveProgress(int visited) override { m_progress.Advance(visited); }
    void CloseSaveProgress() override { m_progress.Close(); }
    // The unit's kind selects both the selection call and the class of the window that shows it.
    // Here both kinds are tested, so a unit that is neither opens nothing.
    void ShowUnitInfo(int unitId) override
    {
        CVesk5Doc* doc = ActiveGameDoc();
        if (!doc)
            return;
        CUnitHandle unit;
        doc->GetWorld()->GetUnit(unitId, unit);
        if (!IsValidUnit(unit))
            return;
        if (unit->IsGundanUnit())
            doc->SelectGundanUnit(ToGundanUnitHandle(unit), GetInfoWindowClass(InfoWindow::GundanUnit));
        else if (unit->IsNaiseiUnit())
            doc->SelectNaiseiUnit(ToNaiseiUnitHandle(unit), GetInfoWindowClass(InfoWindow::NaiseiUnit));
    }

    int DecideOnCaptive(int generalId, const char* const texts[4], const bool allowed[4]) override
    {
        return RunCaptiveSheet(CBushouHandle(generalId), texts, allowed);
    }
    int DecideOnRonin(int generalId, int mode, const char* asking, const char* accepted, const char* refused) override
    {
        return RunRoninSheet(CBushouHandle(generalId), mode, asking, accepted, refused);
    }
    int ChooseCastle(const int* castleIds, int count, const char* prompt, CastleList columns) override
    {
        // The reinforcements' list has no parent; the others open over the main view.
        const bool support = columns == CastleList::SupportFrom;
        CWnd* parent = support ? nullptr : ActiveMainView();
        return ChooseCastleFromList(prompt, castleIds, count, support, parent);
    }
    void OpenPlayerChoice() override
    {
        // Sent, not posted: the command has been handled by the time this returns, unlike the
        // posted one in LastPlayerGone.
        if (CWnd* frame = AfxGetMainWnd())
            frame->SendMessage(WM_COMMAND, kCommandChoosePlayers, 0);
    }
private:
    // Kept in the sink so that the window lasts from OpenSaveProgress to CloseSaveProgress across
    // separate calls.
    CSaveProgressWindow m_progress;

    // Gives one entry per id, in the order of the ids. An id is not dropped when its lookup fails,
    // which is why callers test the head of the list before using it.
    static CBushouList Generals(CVesk5Doc* doc, const int* ids, int count)
    {
        CBushouList list;
        for (int i = 0; i < count; ++i) {
            CBushouHandle g;
            doc->GetWorld()->GetBushou(ids[i], g);
            list.AddTail(g);
        }
        return list;
    }
    // Nothing chosen keeps the first.
    static int IndexOf(const int* ids, int count, CBushouHandle chosen)
    {
        // The choice is turned back into its position: with ids 12, 40 and 7, choosing 40 gives 1.
        // A general who is not among the ids also ends in the final 0.
        if (IsValidBushou(chosen))
            for (int i = 0; i < count; ++i)
                if (ids[i] == chosen->GetId())
                    return i;
        return 0;
    }
};
// SetUiSink is given this object's address, so it lives at file scope and is unhooked in
// OnExitInstance.
CShellSink g_sink;

CMessageFontDesc g_interfaceFont;

}  // namespace

// Gives null when the running application is of another class, so callers test the result.
CVesk5App* GetVesk5App() { return dynamic_cast<CVesk5App*>(AfxGetApp()); }

// The base class is not called, so MFC's own switches and file names do not change the shell
// command.
void CVesk5CommandLineInfo::ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL)
{
    // Only switches count; no file is opened from the command line.
    if (bFlag)
        ParseSwitch(pszParam, m_switches);
}

BEGIN_MESSAGE_MAP(CVesk5App, CGameApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_UPDATE_COMMAND_UI(ID_APP_EXIT, OnUpdateAppExit)
END_MESSAGE_MAP()

CVesk5App::CVesk5App() : CGameApp("Vesk5") {}

CVesk5App::~CVesk5App()
{
    // Either pointer may still be null when the start-up broke off early; deleting null does
    // nothing.
    delete m_help;
    delete m_font;
}

void InstallProgramSink() { SetUiSink(&g_sink); }

// Fills in the factories through which other parts open their windows by a key rather than by
// class. ProcessCommandLine calls it before it opens the document, so the entries are there when
// the first view comes up.
void RegisterProgramWindows()
{
    RegisterShellProcesses();
    RegisterMainMapWindow(MainMapWindow::MiddleMap, RUNTIME_CLASS(CMiddleMapDlg));
    RegisterMainMapWindow(MainMapWindow::IdleGenerals, RUNTIME_CLASS(CCommandBushouListDlg));
    // The start-up view's three panels.
    RegisterStartupPanel(StartupPanel::Scenario, MakeScenarioPanel);
    RegisterStartupPanel(StartupPanel::Slot, MakeStartupSlotPanel);
    RegisterStartupPanel(StartupPanel::Player, MakePlayerDaimyouPanel);
    RegisterCastlePicker(MakeMiddleMapPicker);
    RegisterInfoSheetWindows();
    RegisterCommandPanel();
    RegisterSettingsPanel();
    RegisterPersonnelDialogs();
    RegisterExpeditionDialogs();
    RegisterCorpsDialogWindows();
    RegisterPlotDialogWindows();
    RegisterCourtDialogWindows();
    RegisterDiplomacyDialogWindows();
    RegisterCastleDialogs();
    RegisterFrameInfoBar();
    RegisterWarInfoBar();
    RegisterEventWindows();
    RegisterDomesticDialogs();
    RegisterWarSmallMapTool();
    // The start-up panel offers the first start after a completed game.
    SetCompletionFlagQuery(CVesk5Doc::IsCompleted);
    // Closing during a battle closes the battle view's dialogs first.
    RegisterBattleViewRefresh([] {
        // Get() is asked at the moment of closing, not at registration; when it gives no manager
        // there is nothing to refresh.
        if (CWarManager* war = CWarManager::Get())
            war->RefreshView();
    });
}

BOOL CVesk5App::InitInstance()
{
    // The slider's window class has to exist before a dialog that contains one is created, or
    // Windows cannot create that control. OnExitInstance unregisters it.
    RegisterCustomSliderClass();
    SetDialogBkColor(RGB(0, 0, 0), RGB(0xC0, 0xC0, 0xC0));
    return CGameApp::InitInstance();
}

void CVesk5App::OnInitInstance()
{
    // The FileNew command in ProcessCommandLine uses this template to create the document, the
    // frame and the first view.
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CVesk5Doc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CVesk5View)));
}

int CVesk5App::ProcessCommandLine()
{
    CVesk5CommandLineInfo info;
    ParseCommandLine(info);
    // Kept for later, as `info` is local and IsAutoSaveMode needs the switches long after the
    // start.
    m_switches = info.m_switches;
    // Nothing below is installed when this fails, and 0 reports the failure to the caller.
    if (!InitGameSystem())
        return 0;
    SetDialogShell(&g_dialogs);
    InstallProgramSink();
    SetShellCasts(&g_casts);
    RegisterGameParts();
    RegisterProgramWindows();
    // Forces a new document whatever the command line held. It comes last because creating the
    // document and its views may already use the hooks and factories set above.
    info.m_nShellCommand = CCommandLineInfo::FileNew;
    return ProcessShellCommand(info) ? 1 : 0;
}

BOOL CVesk5App::InitGameSystem()
{
    // The system is checked first, so no service is opened on a machine that is refused.
    if (!CheckSystem() || !InitServices())
        return FALSE;
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    LOGFONTA font = {};
    // If the query fails the structure stays zeroed, and the fields set below still describe a
    // usable font.
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font = metrics.lfMessageFont;
    // A negative height asks for characters 16 units high without the internal leading; a positive
    // one would mean the whole cell. Width 0 lets Windows choose the matching width.
    font.lfHeight = -16;
    font.lfWidth = 0;
    font.lfWeight = 400;
    lstrcpynA(font.lfFaceName, "細明體", LF_FACESIZE);
    m_font = new CFont;
    if (!m_font->CreateFontIndirect(&font)) {
        // A failed font does not stop the start; the pointer is cleared so that nothing uses an
        // empty object.
        delete m_font;
        m_font = nullptr;
    }
    g_interfaceFont.face = font.lfFaceName;
    g_interfaceFont.height = font.lfHeight;
    g_interfaceFont.weight = font.lfWeight;
    return TRUE;
}

BOOL CVesk5App::CheckSystem()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    const bool platformOk = ::GetVersionExA(&version) &&
                            (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS || version.dwPlatformId == VER_PLATFORM_WIN32_NT);
    HDC screen = ::GetDC(nullptr);
    // The palette size only has a meaning on a palette device, so other displays report 0.
    const int palette = (::GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) ? ::GetDeviceCaps(screen, SIZEPALETTE) : 0;
    // The colour depth is the product of both values: 8 bits in 1 plane give 8, and 1 bit in 4
    // planes gives 4.
    const int bits = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
    ::ReleaseDC(nullptr, screen);
    const SystemCheck check = CheckSystemValues(platformOk, palette, bits, ::GetSystemMetrics(SM_CXSCREEN),
                                                ::GetSystemMetrics(SM_CYSCREEN));
    // Only a desktop that is too small gets a message here; other failed checks just return false.
    if (check == kSystemSmallDesktop)
        AfxMessageBox("請把桌面區域設置到800×600以上。");
    return check == kSystemOk;
}

BOOL CVesk5App::InitServices()
{
    // Names the stage in progress. The catch below takes any exception, including a failed
    // allocation that carries no such text, and reports this name.
    const char* step = "Unknown!!";
    try {
        step = "圖形管理級別的初始化";
        if (!InitGraphicManager())
            throw std::runtime_error(step);
        m_picturesOpen = true;

        UseSoundLibraries();
        // Set before InitSound, so CloseServices calls TermSound even after a failed
        // initialisation. Missing sound is not fatal: the player is told what is lacking and the
        // start goes on.
        m_soundOpen = true;
        if (!InitSound(nullptr)) {
            if (!IsMusicAvailable())
                AfxMessageBox("光碟片不存在，或者光碟機初始化失敗，\n背景音樂無效。");
            if (!IsSoundEffectAvailable())
                AfxMessageBox("現在的環境下沒有音效，\n不過遊戲可以進行。");
        }

        step = "訊息用記憶體的確保";
        m_mainMessages = new CMessageManager("MESSAGE.VRD");
        step = "訊息管理的格式化";
        if (!m_mainMessages->Open(15, 3095, 32768))
            throw std::runtime_error(step);
        step = "武將訊息用記憶體的確保";
        m_battleMessages = new CMessageManager("BFILEMSG.VRD");
        step = "武將訊息管理的格式化失敗。";
        if (!m_battleMessages->Open(19, 3095, 32768))
            throw std::runtime_error(step);
        // The managers are made known only once both are open, so the rest of the program does not
        // see a half-opened pair.
        SetMessageManagers(m_mainMessages, m_battleMessages);
        return TRUE;
    } catch (...) {
        CString text;
        text.Format("%s失敗了。", step);
        AfxMessageBox(text);
        delete m_mainMessages;
        delete m_battleMessages;
        // Cleared so that CloseServices does not delete them again. Graphics and sound are left to
        // it as well, through their two flags.
        m_mainMessages = m_battleMessages = nullptr;
        return FALSE;
    }
}

CString CVesk5App::GetProgramFolder()
{
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    // Cuts after the last backslash and keeps it, so a file name can be appended directly:
    // "C:\Games\Vesk5.exe" becomes "C:\Games\".
    if (char* slash = strrchr(path, '\\'))
        slash[1] = '\0';
    return CString(path);
}

int CVesk5App::OnStarted()
{
    SetRandomSeed(static_cast<uint32_t>(ReadDataInt("Rand", 0)));
    // Tells OnExitInstance that the generator was seeded from the stored value and may be written
    // back.
    m_seedRead = true;
    m_help = new CGameHelp(WinHelpEngine);
    CMainFrame* frame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
    // The help file is bound to the frame's window, so it is set only when the frame and a
    // document exist; the help object itself is created in either case.
    if (frame && ActiveGameDoc()) {
        CString help = GetProgramFolder();
        help += "Vesk5.hlp";
        m_help->SetHelpFile(frame->m_hWnd, help);
    }
    SetMessageDIBDefaultFont(&g_interfaceFont);

    CGamePalette* palette = GetGraphicPalette();
    // Handles have no more than 32 significant bits, also in a 64-bit program, so the narrowing
    // loses nothing. Without a palette 0 is passed.
    const uint32_t handle = palette ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(palette->GetSafeHandle())) : 0;
    const uint32_t slider[10] = {0x687070, 0x98A0A0, 0x283028, 0, 0xD0E8F0, 0x5888C8, 0xCFCFCF, 0x505850, 1, handle};
    SetCustomSliderDefaults(slider);
    SetColorSliderDefault(palette);
    const RecordListColours list = {0xF8F8F8, 0x283840, 0xE8C000, 0xE0F8, 0xA0B0A8, 0x202818};
    CVesk5ListCtrl::SetListCtrlDefaults(&list);
    const uint32_t statics[3] = {0xF8F8F8, 0x283840, 1};
    SetColorStaticDefaults(statics);
    // One table serves both combo boxes and list boxes, so a change here alters both.
    const uint32_t lists[6] = {0xF8F8F8, 0x283840, 0xE0F8, 2, 36, handle};
    SetColorComboDefaults(lists);
    SetColorListDefaults(lists);
    return 1;
}

// Can run after a partial start or twice: the flags and null pointers show what is open, and each
// is reset once closed.
void CVesk5App::CloseServices()
{
    if (m_picturesOpen)
        ShutdownGraphicManager();
    m_picturesOpen = false;
    if (m_soundOpen)
        TermSound();
    m_soundOpen = false;
    // The shared pointers are withdrawn before the managers are closed and deleted, so they do not
    // point at freed objects.
    SetMessageManagers(nullptr, nullptr);
    if (m_mainMessages)
        m_mainMessages->Close();
    if (m_battleMessages)
        m_battleMessages->Close();
    delete m_mainMessages;
    delete m_battleMessages;
    m_mainMessages = m_battleMessages = nullptr;
}

int CVesk5App::OnExitInstance()
{
    // A seed that was never read is not written over the stored one.
    if (m_seedRead)
        WriteDataInt("Rand", static_cast<int>(GetRandomSeed()));
    CloseServices();
    // The hooks are withdrawn after the services have closed, so the sink is still in place during
    // CloseServices. The objects behind them are globals and are not deleted.
    SetUiSink(nullptr);
    SetShellCasts(nullptr);
    SetDialogShell(nullptr);
    UnregisterCustomSliderClass();
    return 0;
}

namespace {
// The shortest interval of an animation (CAnimationVO::SetInterval).
constexpr DWORD kAnimationTickMs = 10;
}  // namespace

BOOL CVesk5App::OnIdle(LONG lCount)
{
    CGameApp::OnIdle(lCount);
    try {
        CMainFrame* frame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
        CVesk5Doc* doc = ActiveGameDoc();
        if (frame && doc) {
            // Noted before the step, so that the test below can tell that the game came to wait
            // during this very pass.
            const bool busy = !doc->IsOnlyWaiting();
            doc->IdleStep(lCount);
            // Fetched only after the step, because the step may have switched to another view.
            CVesk5View* view = DYNAMIC_DOWNCAST(CVesk5View, frame->GetActiveView());
            bool animating = false;
            if (view)
                animating = view->OnIdle(lCount);
            // The pass at count 0 updated the bars before the step; what the
            // steps change (the turn, the markers, the view) must show too, as
            // the game may then wait for the player without any message: at
            // once when the game comes to wait, else a few times a second. The
            // view's idle step counts: the battle view's input mode, put in
            // place there after a command, is what opens the player's input.
            const DWORD now = ::GetTickCount();
            // With the last update at 1000, a step at 1060 is skipped and one at 1100 updates,
            // unless the game has just come to wait. The unsigned difference stays right when the
            // tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32.
            if (busy && (doc->IsOnlyWaiting() || now - m_lastStepUpdate >= 100)) {
                m_lastStepUpdate = now;
                UpdateIdleCmdUI();
            }
            // Nothing to do but wait for the player: sleep until a message
            // comes (or a moment passes) instead of spinning. Animations step
            // by the clock, never more often than every 10 ms, so a wait of
            // that long between their ticks shows every frame they would.
            if (doc->IsOnlyWaiting())
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, animating ? kAnimationTickMs : 50, QS_ALLINPUT);
        }
    } catch (...) {
        // An exception in a step is reported and ends that pass only; the message loop goes on.
        AfxReportException("the idle pass");
    }
    // TRUE makes MFC call again while no message is pending. The game's steps depend on this, as
    // they would otherwise run only after input.
    return TRUE;
}

// MFC routes AfxMessageBox through here, so the program's message boxes take the game's look
// without their callers knowing.
int CVesk5App::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    // The low four bits of the type hold the set of buttons; icon and other flags lie above them.
    const UINT kind = nType & 0xF;
    CMainFrame* frame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
    // The plain Windows box serves while graphics, frame or document are not ready, for example
    // for messages during the system check. It also serves button sets without a row in the table
    // below, such as MB_YESNOCANCEL.
    if (!IsGraphicManagerReady() || !frame || !ActiveGameDoc() || (kind != MB_OK && kind != MB_OKCANCEL && kind != MB_YESNO))
        return CGameApp::DoMessageBox(lpszPrompt, nType, nIDPrompt);
    const int boxKind = kind == MB_OK ? 0 : kind == MB_OKCANCEL ? 1 : 2;
    // One row per kind, in the order of boxKind; -1 fills the places of buttons that the kind does
    // not have.
    const int buttons[3][3] = {{232, -1, -1}, {334, 226, -1}, {381, 330, -1}};
    POINT at = {-1, -1};
    int layout = 145;
    // Bits 8 to 11 normally name the default button, and Windows uses 0 to 3 there. The value 8 is
    // the program's own request for a box at the last mouse point: type 0x801 gives OK and Cancel
    // placed there.
    if (((nType >> 8) & 0xF) == 8) {
        at = frame->GetLastMousePoint();
        layout = 146;
    }
    CMessageBoxDlg box(frame, lpszPrompt, boxKind, -1, buttons[boxKind], RGB(248, 248, 248), at, layout);
    // Callers compare the result with Windows ids, as AskYesNo does with IDYES, so the dialog has
    // to end with those same ids.
    return static_cast<int>(box.DoModal());
}

BOOL CVesk5App::EnableClose(BOOL on)
{
    const BOOL previous = m_closeEnabled;
    // The state is kept even without a window, because OnUpdateAppExit reads it too; the close
    // entry of the system menu and the Exit command thus agree.
    m_closeEnabled = on ? TRUE : FALSE;
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        if (HMENU menu = ::GetSystemMenu(m_pMainWnd->m_hWnd, FALSE))
            ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    return previous;
}

bool CVesk5App::IsAutoSaveMode()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    // The scope operator picks the free function of the same name, which decides from the start-up
    // switches and the current local year and month.
    return ::IsAutoSaveMode(m_switches, now.wYear, now.wMonth);
}

// The argument is a bit of the stored flags: with flags 2, asking for 1 gives false and for 2
// gives true, while flags 3 answer true to both.
bool CVesk5App::IsCompleted(int n)
{
    const unsigned flags = UnscrambleCompletionFlags(GetProfileInt(kCompletionSection, kCompletionEntry, 0));
    // Every read moves the flags to fresh places.
    WriteProfileInt(kCompletionSection, kCompletionEntry, static_cast<int>(ScrambleCompletionFlags(flags, ::GetTickCount())));
    // Tested only after the write above, so a call with another number still rewrites the entry
    // before it answers false.
    if (n != 1 && n != 2)
        return false;
    return (flags & static_cast<unsigned>(n)) != 0;
}

namespace {
// Builds the entry from the class name and the item, as in "CVesk5MainView Pos". Renaming a class
// therefore loses its stored values.
CString Entry(const CRuntimeClass* cls, LPCSTR item)
{
    CString entry;
    entry.Format("%s %s", cls->m_lpszClassName, item);
    return entry;
}
}  // namespace

BOOL CVesk5App::WriteItemInt(LPCSTR section, const CRuntimeClass* cls, LPCSTR item, int value)
{
    // Without a class there is no entry name, so nothing is written and FALSE is returned.
    return cls ? WriteProfileInt(section, Entry(cls, item), value) : FALSE;
}

BOOL CVesk5App::WriteItemString(LPCSTR section, const CRuntimeClass* cls, LPCSTR item, LPCSTR value)
{
    return cls ? WriteProfileString(section, Entry(cls, item), value) : FALSE;
}

BOOL CVesk5App::WriteItemPoint(LPCSTR section, const CRuntimeClass* cls, POINT pt)
{
    // Packs y into the high and x into the low 16 bits: (300, 200) gives 200 * 65536 + 300 =
    // 13107500. The mask keeps the upper bits of x out of y's half.
    return WriteItemInt(section, cls, "Pos", static_cast<int>((static_cast<uint32_t>(pt.y) << 16) | (pt.x & 0xFFFF)));
}

BOOL CVesk5App::WriteItemSize(LPCSTR section, const CRuntimeClass* cls, SIZE size)
{
    // The same packing as for a point, height high and width low; ReadItemSize relies on this
    // order.
    return WriteItemInt(section, cls, "Size",
                        static_cast<int>((static_cast<uint32_t>(size.cy) << 16) | (size.cx & 0xFFFF)));
}

int CVesk5App::ReadItemInt(LPCSTR section, const CRuntimeClass* cls, LPCSTR item, int defaultValue)
{
    // A null class gives the default, just as an entry that was never written does.
    return cls ? static_cast<int>(GetProfileInt(section, Entry(cls, item), defaultValue)) : defaultValue;
}

CString CVesk5App::ReadItemString(LPCSTR section, const CRuntimeClass* cls, LPCSTR item, LPCSTR defaultValue)
{
    return cls ? GetProfileString(section, Entry(cls, item), defaultValue) : CString(defaultValue);
}

POINT CVesk5App::ReadItemPoint(LPCSTR section, const CRuntimeClass* cls)
{
    const uint32_t v = static_cast<uint32_t>(ReadItemInt(section, cls, "Pos", 0));
    // Each half comes back as a number from 0 to 65535. A missing entry reads as (0, 0), the same
    // as a stored zero point.
    POINT pt = {static_cast<LONG>(v & 0xFFFF), static_cast<LONG>(v >> 16)};
    return pt;
}

SIZE CVesk5App::ReadItemSize(LPCSTR section, const CRuntimeClass* cls)
{
    // A caller that gets a size of 0 by 0 cannot tell a missing entry from a stored zero.
    const uint32_t v = static_cast<uint32_t>(ReadItemInt(section, cls, "Size", 0));
    SIZE s = {static_cast<LONG>(v & 0xFFFF), static_cast<LONG>(v >> 16)};
    return s;
}

void CVesk5App::OnAppAbout()
{
    CAboutDlg dlg(m_pMainWnd);
    dlg.DoModal();
}

int CVesk5App::ShowDialogHelp(CVesk5Dlg* dialog)
{
    // The help object exists only from OnStarted on; a request before that, or without a dialog,
    // returns 0.
    if (!m_help || !dialog)
        return 0;
    return m_help->ShowForDialog(static_cast<int>(dialog->GetHelpId()), static_cast<int>(dialog->GetTemplateId()));
}

// The help command: the modal dialog up, else the view in the main pane.
void CVesk5App::OnHelp()
{
    if (!m_help)
        return;
    CVesk5Doc* doc = ActiveGameDoc();
    // An open dialog comes before the view, so its own topic is shown rather than that of the
    // screen behind it.
    if (CVesk5Dlg* dialog = doc ? doc->GetCurrentDialog() : nullptr) {
        ShowDialogHelp(dialog);
        return;
    }
    CVesk5View* view = doc ? doc->GetMainView() : nullptr;
    // Without a document or view the request is still made, with the topic number set aside for
    // that case.
    m_help->ShowForView(view ? view->GetHelpContext() : CGameHelp::kNoViewTopic);
}

// Uses the flag set by EnableClose, so the Exit command is greyed for as long as the close entry
// of the system menu is.
void CVesk5App::OnUpdateAppExit(CCmdUI* ui) { ui->Enable(m_closeEnabled); }
