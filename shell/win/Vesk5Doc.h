#pragma once
// The game's single document: it owns the campaign, the game flow at the
// root of the process chain and the selection hub; it steps the chain once
// per idle pass, hands input to the deepest process, keeps the month's turn
// order and the command castle, shows the game's popups and answers the File
// menu.
#include "framework/GameDoc.h"
#include "shell/GameFlow.h"
#include "shell/SelectionHub.h"
#include "world/HandleLists.h"

class CVesk5Dlg;
class CVesk5View;
class CWorld;
class CDIB;
class CMapPoint;
struct CMapTiling;

// Notifications the document deals with; the player's turn has its own
// (commands/PlayerTurnProcess.h).
enum : int32_t {
    kNotifyAnimationsDone = 32773,
};
enum : UINT {
    ID_GAME_LOAD = 32901,
    ID_GAME_SAVE = 32902,
    ID_GAME_SETTINGS = 32903,
    ID_GAME_RESTART = 32904,
    ID_GAME_RETIRE_OWN = 32907,
    ID_GAME_RETIRE_ALL = 32908,
    ID_GAME_CHOOSE_PLAYERS = 32909,
    ID_GAME_LAST_PLAYER_GONE = 32910,
    ID_GAME_BATTLE_RECORD = 32930,
};

// The settings dialog comes with the player panels, which register how to run
// it modally over a parent; until then the settings command does nothing.
using SettingsDialogRunner = void (*)(CWnd* parent);
SettingsDialogRunner RegisterSettingsDialog(SettingsDialogRunner runner);
// Runs the registered settings dialog; false when none is there.
bool RunSettingsDialog(CWnd* parent);

// The event box with a picture comes with the events, which register how to
// run it modally (its result is the answer); until then the text goes to the
// plain popup.
using PictureMessageRunner = int (*)(int picture, const char* text, int type, CWnd* parent);
PictureMessageRunner RegisterPictureMessageBox(PictureMessageRunner runner);

// The battle registers how to refresh its view while a battle runs, for the
// moment before the program closes; until then there is nothing to refresh.
using BattleViewRefresher = void (*)();
BattleViewRefresher RegisterBattleViewRefresh(BattleViewRefresher refresher);

class CVesk5Doc : public CGameDoc, public CFlowContext {
    DECLARE_DYNCREATE(CVesk5Doc)
public:
    CVesk5Doc();
    ~CVesk5Doc() override;

    CWorld* GetWorld() const { return m_world; }
    CGameFlowProcess* GetFlow() const { return m_flow; }
    CSelectionHub* GetHub() const { return m_hub; }
    CVesk5View* GetMainView();

    // The process chain.
    void IdleStep(LONG count);
    LRESULT PostCommand(UINT id);
    int PostProcessMessage(int32_t code, int32_t a, int32_t b) override;
    LRESULT PostWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void RequestMainViewRefresh() { m_refreshRequested = 1; }
    // Nothing needs the next idle pass at once: the deepest process only
    // waits for input and no update or refresh is pending.
    bool IsOnlyWaiting();

    // Turn order and command castle.
    int SetTurnOrder(const CDaimyouList& list);
    void GetTurnOrder(CDaimyouList& out) const;
    CDaimyouHandle GetTurnDaimyou() const;
    CDaimyouHandle AdvanceTurn();
    int SetCommandCastle(CShiroHandle castle);
    CShiroHandle GetCommandCastle() const;

    // Popups, modal, over the main window.
    int ShowMessage(const char* text, int type);
    int ShowNotice(const char* text, int type);
    int ShowBushouMessage(CBushouHandle general, const char* text, int type);
    int ShowHimeMessage(CHimeHandle princess, const char* text, int type);
    int ShowPictureMessage(int picture, const char* text, int type);

    // Choices the player cannot refuse; an offer without anyone valid gives
    // none at once.
    CBushouHandle ChooseSuccessor(const CBushouList& offer, CBushouHandle departing);
    CBushouHandle ChooseUnitCommander(const CBushouList& offer, CBushouHandle leaving);

    // Route costs of the generals' journeys.
    static int GetTravelTime(const CMapPoint& from, const CMapPoint& to, int spent);
    static int AdjustTravelTime(const CMapPoint& oldPoint, const CMapPoint& newPoint, const CMapPoint& target,
                                int remaining);

    // Completion flags in the profile.
    static bool IsCompleted(int n);
    static void SetCompleted(int n);

    // Information windows and selections, through the hub.
    bool OpenInfoWindow(const CRuntimeClass* windowClass, int open);
    bool IsInfoWindowShown(const CRuntimeClass* windowClass);
    CVesk5Dlg* FindInfoWindow(const CRuntimeClass* windowClass);
    void CloseInfoWindows(int remember);
    bool ReopenInfoWindows();
    bool RefreshInfoWindow(const CRuntimeClass* windowClass);
    void SelectBushou(CBushouHandle h, const CRuntimeClass* window = nullptr);
    void SelectHime(CHimeHandle h, const CRuntimeClass* window = nullptr);
    void SelectDaimyou(CDaimyouHandle h, const CRuntimeClass* window = nullptr);
    void SelectShiro(CShiroHandle h, const CRuntimeClass* window = nullptr);
    void SelectCountry(CCountryHandle h, const CRuntimeClass* window = nullptr);
    void SelectKani(CKaniHandle h, const CRuntimeClass* window = nullptr);
    void SelectItem(CItemHandle h, const CRuntimeClass* window = nullptr);
    void SelectYakushoku(CYakushokuHandle h, const CRuntimeClass* window = nullptr);
    void SelectGameState(CGameStateHandle h, const CRuntimeClass* window = nullptr);
    void SelectMapCell(CMapCellHandle h, const CRuntimeClass* window = nullptr);
    void SelectNaiseiUnit(CNaiseiUnitHandle h, const CRuntimeClass* window = nullptr);
    void SelectGundanUnit(CGundanUnitHandle h, const CRuntimeClass* window = nullptr);
    void SelectBushouList(const CBushouList& l, const CRuntimeClass* window = nullptr);
    void SelectHimeList(const CHimeList& l, const CRuntimeClass* window = nullptr);
    void SelectDaimyouList(const CDaimyouList& l, const CRuntimeClass* window = nullptr);
    void SelectShiroList(const CShiroList& l, const CRuntimeClass* window = nullptr);
    void SelectCountryList(const CCountryList& l, const CRuntimeClass* window = nullptr);
    void SelectKaniList(const CKaniList& l, const CRuntimeClass* window = nullptr);
    void SelectItemList(const CItemList& l, const CRuntimeClass* window = nullptr);
    void SelectYakushokuList(const CYakushokuList& l, const CRuntimeClass* window = nullptr);
    void SelectUnitList(const CUnitList& l, const CRuntimeClass* window = nullptr);
    void SelectMapRect(const RECT& r);

    // The main map picture: the program folder and the file the main pane view
    // names (false when it names none), and how the file is cut in tiles.
    BOOL GetViewPicturePath(CString& out);
    void GetBackgroundTiling(CMapTiling& out) const;

    // Removal notices.
    void OnUnitDeleted(CUnitHandle unit);
    void OnDaimyouRemoved(CDaimyouHandle daimyou);
    void OnShiroRemoved(CShiroHandle castle);

    CVesk5Dlg* GetCurrentDialog() const { return m_currentDialog; }
    CVesk5Dlg* SetCurrentDialog(CVesk5Dlg* dialog);

    // CFlowContext.
    bool HasTurnDaimyou() override;
    bool IsGameOver() override;
    bool IsAutoSaveMode() override;
    void StartGameMusic() override;

    // CGameDoc.
    void DeleteContents() override;
    BOOL OnNewDocument() override;
    BOOL CanCloseFrame(CFrameWnd* frame) override;
    int BroadcastPaletteMessage(UINT msg, WPARAM wParam, LPARAM lParam, UINT key) override;
    void OnViewScrolled(const RECT* rect, UINT id) override;
    int GetBackgroundFileName(CString& out) override;
    int GetMapInfo(MAPINFORECORD* info, LPCSTR path, UINT id) override;

protected:
    template <class Fn>
    void Select(Fn set, const CRuntimeClass* window);
    bool IsGameRunning();
    bool IsPlayerTurnRunning();

    afx_msg void OnLoad();
    afx_msg void OnSave();
    afx_msg void OnRestart();
    afx_msg void OnRetireOwn();
    afx_msg void OnRetireAll();
    afx_msg void OnLastPlayerGone();
    afx_msg void OnChoosePlayers();
    afx_msg void OnSettings();
    afx_msg void OnBattleRecord();
    afx_msg void OnUpdatePlayerCommand(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

    CWorld* m_world;
    CGameFlowProcess* m_flow;
    CSelectionHub* m_hub;
    CVesk5Dlg* m_currentDialog = nullptr;
    int m_flags = 0;
    int m_refreshRequested = 0;
};
