#pragma once
// How code that needs no window reaches the player.
//
// Model code (world, records, commands, battle model, computer players, events)
// never includes <windows.h>. When it must show a message, ask the player
// something or have the screen redrawn, it calls the current sink. The shell
// installs the real one (message boxes, choice dialogs, view refreshes); tests
// install a recorder (tests/support/RecordingSink.h). With no sink installed the
// silent default answers every question with its default and shows nothing, so
// headless runs (computer-only games, quick battles) go on at once.
//
// Add a question here as a virtual method with a default answer, so that
// existing sinks keep compiling.

#include <cstdint>

class CMapPointList;
class CWarBattleView;

class CUiSink {
public:
    virtual ~CUiSink() = default;

    // A text for the player. `type` is a message-box style (0 = OK only);
    // the answer is a message-box result code (1 = OK/Yes side by default).
    virtual int ShowMessage(const char* text, unsigned type)
    {
        (void)text;
        (void)type;
        return 1;
    }

    // A request to redraw what shows world state (0 = everything).
    virtual void RequestRedraw(uint32_t what) { (void)what; }

    // The commander of a player's unit left it: pick the new one among the
    // remaining members (general ids, the default first). Answers an index into
    // the ids; the default keeps the first.
    virtual int ChooseCommander(const int* generalIds, int count)
    {
        (void)generalIds;
        (void)count;
        return 0;
    }

    // A strategic unit is about to be deleted: drop it from the current
    // selections and lists. `unit` is the unit's address, only compared.
    virtual void OnUnitDeleted(const void* unit) { (void)unit; }

    // The campaign was emptied: every current selection and list goes back to none.
    virtual void ClearSelections() {}

    // Greys (false) or enables the main window's Close item while a campaign
    // file is read or written; answers the previous state (enabled without a window).
    virtual bool EnableMainWindowClose(bool enable)
    {
        (void)enable;
        return true;
    }

    // A text of the game's message file for the player. `id` names the message
    // (the text is already formatted), `displayType` is the document's display
    // type (-1 the plain popup, 58 a general's face message), `speakerId` the
    // general whose face goes with it (-1 for none).
    virtual void ShowGameMessage(uint32_t id, const char* text, int displayType, int speakerId)
    {
        (void)id;
        (void)text;
        (void)displayType;
        (void)speakerId;
    }

    // The player picks the next head of his house among the candidates
    // (general ids, best first). Answers an index; the default takes the first.
    virtual int ChooseSuccessor(const int* generalIds, int count)
    {
        (void)generalIds;
        (void)count;
        return 0;
    }

    // The player's command castle and selected castle become this one (a
    // castle id; -1 none), so his view leaves a castle he lost.
    virtual void SelectCommandCastle(int castleId) { (void)castleId; }
    // The castle (an id) becomes the current castle of the selections, no
    // window opened; and a castle that leaves the map stops being current.
    virtual void SelectCastle(int castleId) { (void)castleId; }
    // The record of a selection-hub kind (shell/SelectionHub.h) becomes the
    // current one of its kind, no window opened, so open windows refresh.
    virtual void SelectRecord(int hubKind, int id)
    {
        (void)hubKind;
        (void)id;
    }
    virtual void ForgetCastle(int castleId) { (void)castleId; }

    // A clan (an id) left play: it stops being selected anywhere.
    virtual void ForgetDaimyou(int daimyouId) { (void)daimyouId; }
    // The last player clan fell: the game goes back to the logo and title.
    virtual void LastPlayerGone() {}

    // A long piece of work starts (true) or ends (false): the shell shows its
    // wait cursor meanwhile.
    virtual void SetBusy(bool busy) { (void)busy; }

    // The main map view, when there is one, brings the cell into view.
    virtual void CenterMapOn(int x, int y)
    {
        (void)x;
        (void)y;
    }
    // --- the game's popups and the main view, as the process bases use them

    // The game's message popup with a ready-made text; `displayType` is the
    // popup's display type. A notice is drawn black on yellow.
    virtual void ShowPopup(const char* text, int displayType, bool notice)
    {
        (void)text;
        (void)displayType;
        (void)notice;
    }

    // The portrait message box: the face of a general (kind 0) or a princess
    // (kind 1) with the text.
    virtual void ShowPortraitMessage(int kind, int id, const char* text, int displayType)
    {
        (void)kind;
        (void)id;
        (void)text;
        (void)displayType;
    }

    // The event message box with a picture (a graphic id).
    virtual void ShowPictureMessage(int pictureId, const char* text, int displayType)
    {
        (void)pictureId;
        (void)text;
        (void)displayType;
    }

    // A yes/no question. Every caller names the answer that stands when no
    // player is there to give one.
    virtual bool AskYesNo(const char* text, bool fallback)
    {
        (void)text;
        return fallback;
    }

    // The player picks one unit among several (unit ids) with the prompt; the
    // unit list shows the clan, kind, work and action columns under "情報".
    // Answers an index into the ids, or -1 when the choice is cancelled (the
    // default).
    virtual int ChooseUnit(const char* prompt, const int* unitIds, int count)
    {
        (void)prompt;
        (void)unitIds;
        (void)count;
        return -1;
    }

    // The player picks a battle unit (by its general's id) in the battle unit
    // list. Answers an index into the ids, or -1 when cancelled (the default).
    virtual int ChooseWarButai(const int* generalIds, int count)
    {
        (void)generalIds;
        (void)count;
        return -1;
    }

    // The main map view's cell cursor; answers the previous setting.
    virtual bool ShowCellCursor(bool on)
    {
        (void)on;
        return false;
    }

    // Marker layers 0-3 of the main map (any list may be none), replacing the
    // earlier ones; the value is kept with them.
    virtual void ShowMarkers(const CMapPointList* const layers[4], int value)
    {
        (void)layers;
        (void)value;
    }
    virtual void ClearMarkers() {}
    // Marker layers 4 and 5: the range of a unit.
    virtual void ShowRangeMarkers(const CMapPointList* first, const CMapPointList* second, int value)
    {
        (void)first;
        (void)second;
        (void)value;
    }
    virtual void ClearRangeMarkers() {}

    // The modeless decide-or-abort prompt shown while the player points at a
    // target: its decide button posts notification 2 to the innermost process,
    // its abort button 3. False when it could not be opened (the default: the
    // caller goes on without it).
    virtual bool ShowTargetPrompt(int backgroundPicture, int titlePicture, bool offerDecide, const char* text)
    {
        (void)backgroundPicture;
        (void)titlePicture;
        (void)offerDecide;
        (void)text;
        return false;
    }
    // Closes the prompt; answers the prompt's close result, 0 when none was open.
    virtual int CloseTargetPrompt() { return 0; }
    // Enables or disables one of the prompt's buttons (2 decide, 3 abort) while it is open.
    virtual void EnableTargetPromptButton(int which, bool enable)
    {
        (void)which;
        (void)enable;
    }

    // --- the month's turns on the main map

    // The main map view comes into the main pane; false when it cannot (the
    // turns then do not start). Without a window there is nothing to show.
    virtual bool ShowMainMap() { return true; }
    // The battle view comes into the main pane for a battle fought in it; none
    // without a window (the battle then runs without a view).
    virtual CWarBattleView* ShowBattleView() { return nullptr; }
    // The main information bar redraws its parts: 1 date, 2 castle line (or
    // crest), 4 label of the daimyo whose turn it is.
    virtual void UpdateInfoBar(int flags) { (void)flags; }

    // What the player does next in his turn. In the program his input comes
    // through the window's messages, so its sink answers Wait; a test scripts
    // the player; with no player at all the turn ends at once (the default).
    struct PlayerAction {
        enum Kind { Wait, EndTurn, Command, Notify };
        Kind kind = EndTurn;
        int id = 0;  // Command: the menu or panel command id; Notify: the code
        int a = 0;   // Notify: the first and second values
        int b = 0;
    };
    virtual PlayerAction NextPlayerAction(int daimyouId)
    {
        (void)daimyouId;
        return PlayerAction();
    }
    // The player's castle on the map: centred with the cell effect when asked,
    // the view's focused castle and the current castle, with the main command
    // panel opened when asked.
    virtual void FocusCastle(int castleId, bool openPanel, bool centre)
    {
        (void)castleId;
        (void)openPanel;
        (void)centre;
    }
    // The selection hub hands its pending changes to the windows that follow them.
    virtual void DispatchSelectionUpdates() {}
    // The main command panel, when open, shows its castle and clan anew.
    virtual void RefreshCommandPanel() {}
    // The main view centres on a cell and plays the cell effect there.
    virtual void CenterWithEffect(int x, int y)
    {
        (void)x;
        (void)y;
    }
    // The small map frames the main view's rectangle (on) or stops (off).
    virtual void HighlightSmallMapRect(bool on) { (void)on; }
    // The same switch, answering the setting it replaces (off without a view).
    virtual bool ExchangeSmallMapHighlight(bool on)
    {
        (void)on;
        return false;
    }
    // Closes the open information windows (the small map stays as it was).
    virtual void CloseInfoWindows() {}
    // Writes the profile's completion record again, its flags unchanged.
    virtual void RewriteCompletionRecord() {}
    // A modeless information list of records (hub list kind 15-23) shows these
    // ids, in order.
    virtual void ShowInfoList(int hubKind, const int* ids, int count)
    {
        (void)hubKind;
        (void)ids;
        (void)count;
    }
    // A unit becomes the current one with its information window.
    virtual void ShowUnitInfo(int unitId) { (void)unitId; }
    // The save-slot dialog (mode 1 load, 2 save) over its background picture:
    // the slot chosen (0-9), or -1 when cancelled (the default).
    virtual int ChooseSaveSlot(int mode, int backgroundPicture)
    {
        (void)mode;
        (void)backgroundPicture;
        return -1;
    }
    // The small window that animates while a campaign file is read or
    // written: opened once the file is taken, advanced before every batch of
    // records with the records visited so far, closed when the work ends.
    virtual void OpenSaveProgress() {}
    virtual void AdvanceSaveProgress(int visited) { (void)visited; }
    virtual void CloseSaveProgress() {}

    // --- the month change: the main view, sounds and music
    // (first group)
    // The new month's date in the main view's report window, over the
    // picture (a graphic id), at the placement code.
    virtual void ShowMonthBanner(const char* text, int picture, unsigned placement)
    {
        (void)text;
        (void)picture;
        (void)placement;
    }
    // A sound effect, looped when asked; and the stop of the effect playing.
    virtual void PlayMonthSound(int effect, bool loop)
    {
        (void)effect;
        (void)loop;
    }
    virtual void StopMonthSound() {}
    // The music stops; answers the track that played (-1 none), which
    // ResumeMonthMusic plays again.
    virtual int StopMonthMusic() { return -1; }
    virtual void ResumeMonthMusic(int track) { (void)track; }
    // The main view centres on the cell even when it is in view already.
    virtual void CenterMapOnForced(int x, int y)
    {
        (void)x;
        (void)y;
    }
    // The small-map window: open or not, and opening or closing it.
    virtual bool IsSmallMapShown() { return false; }
    virtual void ShowSmallMap(bool show) { (void)show; }
    // The main view's scrolling at the window's edges.
    // Answers whether it was on before.
    virtual bool SetMapScrollEnabled(bool on)
    {
        (void)on;
        return true;
    }
    // The storm along the track (map points, in order) with its size 1-3,
    // the view centred on the track first. False when it did not start (no
    // view: the default).
    virtual bool StartTyphoonAnimation(const CMapPointList& track, int size)
    {
        (void)track;
        (void)size;
        return false;
    }
    // Whether that storm still plays; without a view nothing plays.
    virtual bool IsTyphoonAnimationRunning() { return false; }

    // --- the map battle event's pictures on the main map (nothing without a view)
    // Moving pictures of the graphic, one along each road (map points, in
    // order; `speed` about the milliseconds a cell takes, 0 the walk's own),
    // inserted together. True when any was inserted: their arrival then comes
    // to the running process as message 32773.
    virtual bool MarchEventPictures(int picture, const CMapPointList* const* roads, int count, int speed)
    {
        (void)picture;
        (void)roads;
        (void)count;
        (void)speed;
        return false;
    }
    // A standing picture on the cell with its facing 0-3 and frame interval
    // (0 the picture's own); answers its centre in view pixels, or false.
    virtual bool PlaceEventPicture(int picture, int x, int y, int facing, int interval, int* centreX, int* centreY)
    {
        (void)picture;
        (void)x;
        (void)y;
        (void)facing;
        (void)interval;
        (void)centreX;
        (void)centreY;
        return false;
    }
    // The topmost standing event picture under the view pixel leaves the map.
    virtual void RemoveEventPictureAt(int px, int py)
    {
        (void)px;
        (void)py;
    }
    // The main view fades out (false) or in (true).
    virtual void FadeMainView(bool in) { (void)in; }
    // The main view's report window shows the text over the picture.
    virtual void ShowMapReport(const char* text, int picture, int duration)
    {
        (void)text;
        (void)picture;
        (void)duration;
    }

    // --- the main map's pieces: a part that changed a cell or a unit redraws
    // it itself (records never tell the map)

    // The cell's own pictures anew after its record changed.
    virtual void RefreshMapCell(int x, int y)
    {
        (void)x;
        (void)y;
    }
    // The unit's (an id) body and marks anew, wherever it stands; or taken off the map.
    virtual void RefreshMapUnit(int unitId) { (void)unitId; }
    virtual void RemoveMapUnit(int unitId) { (void)unitId; }
    // Every unit's marks anew, and with bodies their pictures too.
    virtual void RefreshMapUnits(bool withBodies) { (void)withBodies; }
    // The unit walks the route (map points, in order) on the main map. True
    // when the walk shows: its end then comes to the running process as
    // message 32773. False when nothing walks (the default; in the window: a
    // route of one cell, or an end out of view), and the unit has no picture
    // until it is refreshed.
    virtual bool AnimateMapUnit(int unitId, const CMapPointList& route)
    {
        (void)unitId;
        (void)route;
        return false;
    }
    // Whether the main view shows the cell now (false without a view).
    virtual bool IsMapCellVisible(int x, int y)
    {
        (void)x;
        (void)y;
        return false;
    }
    // The effects of a fight on the main map; true when one was shown.
    virtual bool PlayClashEffect(int ax, int ay, int bx, int by)
    {
        (void)ax;
        (void)ay;
        (void)bx;
        (void)by;
        return false;
    }
    virtual bool PlayStrikeEffect(int x, int y)
    {
        (void)x;
        (void)y;
        return false;
    }
    // The cell effect on the main map; false without the main map view.
    virtual bool PlayCellEffect(int x, int y)
    {
        (void)x;
        (void)y;
        return false;
    }

    // --- the month change: the houses' questions
    // (second group)

    // The player names a new princess (an id) from the name dialog's proposals.
    // Answers 1 with the chosen given-name index, 0 when he cancels (with the
    // index of the name the dialog proposed), -1 when there is no dialog to
    // show (she keeps the name she was given).
    virtual int ChoosePrincessName(int princessId, int* nameIndex)
    {
        (void)princessId;
        (void)nameIndex;
        return -1;
    }
    // The same for a daughter who becomes a general (an id): 1 with the name
    // entered in `name` (nameSize bytes with its end), 0 when he cancels (with
    // the index of the proposed name), -1 without a dialog (her name stays).
    virtual int EnterPrincessGeneralName(int generalId, char* name, int nameSize, int* proposedIndex)
    {
        (void)generalId;
        (void)name;
        (void)nameSize;
        (void)proposedIndex;
        return -1;
    }


    // --- the month change: castles, ronin and trade
    // (third group)

    // A ronin asks to serve at a player's castle: the general's sheet in its
    // decision use (`mode` 120 or 135) with the three texts of the request.
    // Answers the sheet's result: 3 turns him away, any other takes him in
    // (the default, as at every castle no player decides for).
    virtual int DecideOnRonin(int generalId, int mode, const char* asking, const char* accepted,
                              const char* refused)
    {
        (void)generalId;
        (void)mode;
        (void)asking;
        (void)accepted;
        (void)refused;
        return 1;
    }
    // A plotter caught at a player's castle: the general's sheet in its
    // decision use with a heading (texts[0]) and the choices serve, release
    // and execute (texts[1..3]; allowed[i] says whether choice i may be
    // taken). Answers 0 serve, 1 release, 2 execute; -1 (the default) when
    // the sheet was closed without a choice. A null texts[1] offers no serve
    // choice at all (a captive who cannot be recruited).
    virtual int DecideOnCaptive(int generalId, const char* const texts[4], const bool allowed[4])
    {
        (void)generalId;
        (void)texts;
        (void)allowed;
        return -1;
    }
    // The taken castle's animation on the main map after a won siege: a
    // nonzero id, or 0 when none plays (the default). Its end comes as the
    // view's animation-ended notice, which may not name it.
    virtual int StartCastleAnimation(int x, int y)
    {
        (void)x;
        (void)y;
        return 0;
    }
    // With no player left, the main window's choice of players (its menu
    // command) is opened at once.
    virtual void OpenPlayerChoice() {}
    // The player picks one castle of the list (castle ids) in the castle list
    // dialog, under the prompt when there is one, with the columns of its use.
    // Answers an index, or -1 when cancelled (the default).
    enum class CastleList { Standard, SupportFrom };
    virtual int ChooseCastle(const int* castleIds, int count, const char* prompt, CastleList columns)
    {
        (void)castleIds;
        (void)count;
        (void)prompt;
        (void)columns;
        return -1;
    }
    // The player picks one of the houses (house ids) on the middle map, the
    // picker reopening until one is picked. Answers an index, or -1 when no
    // picker can be shown (the default): the caller then takes the first.
    virtual int ChooseDaimyou(const int* daimyouIds, int count)
    {
        (void)daimyouIds;
        (void)count;
        return -1;
    }


};

// The sink in use; never null.
CUiSink& GetUiSink();
// Installs a sink (not owned); nullptr puts the silent default back.
void SetUiSink(CUiSink* sink);
