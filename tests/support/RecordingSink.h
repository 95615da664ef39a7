#pragma once
// A sink that records what model code showed or asked, and answers from a queue.
#include "map/MapPointList.h"
#include "runtime/UiSink.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

class RecordingSink : public CUiSink {
public:
    // Every question answered with its default because the test queued no
    // answer for it ("kind: what was asked"). The test fails when the sink
    // goes with any left, so that a default cannot stand in for a question
    // the test forgot: a test that means the default takes the entry out.
    std::vector<std::string> unscripted;
    ~RecordingSink() override
    {
        if (unscripted.empty())
            return;
        std::string list;
        for (const std::string& q : unscripted)
            list += "\n  " + q;
        ADD_FAILURE() << "questions answered by their default:" << list;
    }
    void NoteUnscripted(const std::string& kind, const std::string& asked = std::string())
    {
        unscripted.push_back(asked.empty() ? kind : kind + ": " + asked);
    }

    struct Shown {
        std::string text;
        unsigned type;
    };
    std::vector<Shown> messages;
    std::vector<uint32_t> redraws;
    std::deque<int> answers;  // next answers to ShowMessage; 1 when empty

    int ShowMessage(const char* text, unsigned type) override
    {
        messages.push_back({text ? text : "", type});
        if (answers.empty())
            return 1;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    void RequestRedraw(uint32_t what) override { redraws.push_back(what); }

    std::vector<std::vector<int>> commanderChoices; // the ids offered each time
    int commanderAnswer = 0;
    int ChooseCommander(const int* generalIds, int count) override
    {
        commanderChoices.emplace_back(generalIds, generalIds + count);
        return commanderAnswer;
    }
    std::vector<const void*> deletedUnits;
    void OnUnitDeleted(const void* unit) override { deletedUnits.push_back(unit); }
    int selectionClears = 0;
    void ClearSelections() override { ++selectionClears; }

    struct GameMessage {
        uint32_t id;
        std::string text;
        int displayType;
        int speakerId;
    };
    std::vector<GameMessage> gameMessages;
    void ShowGameMessage(uint32_t id, const char* text, int displayType, int speakerId) override
    {
        gameMessages.push_back({id, text ? text : "", displayType, speakerId});
    }
    // The ids of the game messages shown, in order.
    std::vector<uint32_t> GameMessageIds() const
    {
        std::vector<uint32_t> ids;
        for (const GameMessage& m : gameMessages)
            ids.push_back(m.id);
        return ids;
    }

    std::vector<std::vector<int>> successorChoices; // the ids offered each time
    int successorAnswer = 0;
    int ChooseSuccessor(const int* generalIds, int count) override
    {
        successorChoices.emplace_back(generalIds, generalIds + count);
        return successorAnswer;
    }
    std::vector<int> commandCastles;
    void SelectCommandCastle(int castleId) override { commandCastles.push_back(castleId); }
    std::vector<int> forgottenDaimyou;
    void ForgetDaimyou(int daimyouId) override { forgottenDaimyou.push_back(daimyouId); }
    int lastPlayerGone = 0;
    void LastPlayerGone() override { ++lastPlayerGone; }
    std::vector<std::pair<int, int>> centredCells;
    void CenterMapOn(int x, int y) override { centredCells.emplace_back(x, y); }

    struct Popup {
        std::string text;
        int displayType;
        bool notice;
    };
    std::vector<Popup> popups;
    void ShowPopup(const char* text, int displayType, bool notice) override
    {
        popups.push_back({text ? text : "", displayType, notice});
    }
    struct Portrait {
        int kind;  // 0 general, 1 princess
        int id;
        std::string text;
        int displayType;
    };
    std::vector<Portrait> portraits;
    void ShowPortraitMessage(int kind, int id, const char* text, int displayType) override
    {
        portraits.push_back({kind, id, text ? text : "", displayType});
    }
    struct PictureMessage {
        int pictureId;
        std::string text;
        int displayType;
    };
    std::vector<PictureMessage> pictureMessages;
    void ShowPictureMessage(int pictureId, const char* text, int displayType) override
    {
        pictureMessages.push_back({pictureId, text ? text : "", displayType});
    }
    std::vector<std::string> questions;
    std::deque<bool> yesNoAnswers;  // next answers; the caller's fallback when empty
    bool AskYesNo(const char* text, bool fallback) override
    {
        questions.push_back(text ? text : "");
        if (yesNoAnswers.empty()) {
            NoteUnscripted("yes/no", text ? text : "");
            return fallback;
        }
        bool a = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return a;
    }
    std::vector<std::vector<int>> unitChoices;  // the unit ids offered each time
    std::vector<std::string> unitPrompts;
    int unitAnswer = -1;
    int ChooseUnit(const char* prompt, const int* unitIds, int count) override
    {
        unitPrompts.push_back(prompt ? prompt : "");
        unitChoices.emplace_back(unitIds, unitIds + count);
        return unitAnswer;
    }
    bool cellCursor = false;
    bool ShowCellCursor(bool on) override
    {
        const bool before = cellCursor;
        cellCursor = on;
        return before;
    }
    // Each layer's point count (-1 for none) and the value, per call.
    struct Markers {
        std::vector<int> counts;
        int value;
    };
    std::vector<Markers> markers;
    int markerClears = 0;
    void ShowMarkers(const CMapPointList* const layers[4], int value) override
    {
        Markers m{{}, value};
        for (int i = 0; i < 4; ++i)
            m.counts.push_back(layers && layers[i] ? static_cast<int>(layers[i]->GetCount()) : -1);
        markers.push_back(m);
    }
    void ClearMarkers() override { ++markerClears; }
    std::vector<Markers> rangeMarkers;
    int rangeMarkerClears = 0;
    void ShowRangeMarkers(const CMapPointList* first, const CMapPointList* second, int value) override
    {
        rangeMarkers.push_back({{first ? static_cast<int>(first->GetCount()) : -1,
                                 second ? static_cast<int>(second->GetCount()) : -1},
                                value});
    }
    void ClearRangeMarkers() override { ++rangeMarkerClears; }
    struct Prompt {
        int background;
        int title;
        bool offerDecide;
        std::string text;
    };
    std::vector<Prompt> prompts;
    bool promptOpens = true;  // whether ShowTargetPrompt succeeds
    bool promptOpen = false;
    std::vector<std::pair<int, bool>> promptButtons;
    bool ShowTargetPrompt(int backgroundPicture, int titlePicture, bool offerDecide, const char* text) override
    {
        prompts.push_back({backgroundPicture, titlePicture, offerDecide, text ? text : ""});
        promptOpen = promptOpens;
        return promptOpens;
    }
    int CloseTargetPrompt() override
    {
        const int result = promptOpen ? 1 : 0;
        promptOpen = false;
        return result;
    }
    void EnableTargetPromptButton(int which, bool enable) override
    {
        if (promptOpen)
            promptButtons.emplace_back(which, enable);
    }

    bool mainMapShows = true;
    bool ShowMainMap() override { return mainMapShows; }
    std::vector<int> infoBarUpdates;
    void UpdateInfoBar(int flags) override { infoBarUpdates.push_back(flags); }
    // The player's next actions; the default (the turn ends) when empty.
    std::deque<PlayerAction> playerActions;
    PlayerAction NextPlayerAction(int daimyouId) override
    {
        (void)daimyouId;
        if (playerActions.empty())
            return PlayerAction();
        PlayerAction a = playerActions.front();
        playerActions.pop_front();
        return a;
    }
    struct Focus {
        int castle;
        bool openPanel;
        bool centre;
    };
    std::vector<Focus> focuses;
    void FocusCastle(int castleId, bool openPanel, bool centre) override
    {
        focuses.push_back({castleId, openPanel, centre});
    }
    std::vector<std::pair<int, std::vector<int>>> infoLists;  // hub kind, ids
    void ShowInfoList(int hubKind, const int* ids, int count) override
    {
        infoLists.emplace_back(hubKind, std::vector<int>(ids, ids + count));
    }
    std::vector<int> unitInfos;
    void ShowUnitInfo(int unitId) override { unitInfos.push_back(unitId); }
    int infoWindowCloses = 0;
    // The program's windows take the small map with the information windows.
    bool infoClosesSmallMap = false;
    void CloseInfoWindows() override
    {
        ++infoWindowCloses;
        if (infoClosesSmallMap)
            smallMapShown = false;
    }
    int selectionDispatches = 0;
    void DispatchSelectionUpdates() override { ++selectionDispatches; }
    int commandPanelRefreshes = 0;
    void RefreshCommandPanel() override { ++commandPanelRefreshes; }
    int completionRewrites = 0;
    void RewriteCompletionRecord() override { ++completionRewrites; }
    std::vector<bool> smallMapHighlights;
    void HighlightSmallMapRect(bool on) override { smallMapHighlights.push_back(on); }
    std::deque<int> saveSlotAnswers;  // -1 (cancel) when empty
    std::vector<std::pair<int, int>> saveSlotDialogs;  // mode, background picture
    int ChooseSaveSlot(int mode, int backgroundPicture) override
    {
        saveSlotDialogs.emplace_back(mode, backgroundPicture);
        if (saveSlotAnswers.empty()) {
            NoteUnscripted("save slot");
            return -1;
        }
        int a = saveSlotAnswers.front();
        saveSlotAnswers.pop_front();
        return a;
    }
    // "open", "advance <visited>" and "close", in order.
    std::vector<std::string> progress;
    void OpenSaveProgress() override { progress.push_back("open"); }
    void AdvanceSaveProgress(int visited) override { progress.push_back("advance " + std::to_string(visited)); }
    void CloseSaveProgress() override { progress.push_back("close"); }

    // --- the month change: the main view, sounds and music
    // (first group)
    struct Banner {
        std::string text;
        int picture;
        unsigned placement;
    };
    std::vector<Banner> banners;
    void ShowMonthBanner(const char* text, int picture, unsigned placement) override
    {
        banners.push_back({text ? text : "", picture, placement});
    }
    // Sounds and music in order: "sound:17:loop", "sound:47", "stop sound",
    // "stop music", "music:5".
    std::vector<std::string> sounds;
    int playingMusic = -1;
    void PlayMonthSound(int effect, bool loop) override
    {
        sounds.push_back("sound:" + std::to_string(effect) + (loop ? ":loop" : ""));
    }
    void StopMonthSound() override { sounds.push_back("stop sound"); }
    int StopMonthMusic() override
    {
        sounds.push_back("stop music");
        const int was = playingMusic;
        playingMusic = -1;
        return was;
    }
    void ResumeMonthMusic(int track) override
    {
        sounds.push_back("music:" + std::to_string(track));
        playingMusic = track;
    }
    std::vector<std::pair<int, int>> forcedCentres;
    void CenterMapOnForced(int x, int y) override { forcedCentres.emplace_back(x, y); }
    bool smallMapShown = false;
    bool IsSmallMapShown() override { return smallMapShown; }
    std::vector<bool> smallMapCalls;
    void ShowSmallMap(bool show) override
    {
        smallMapCalls.push_back(show);
        smallMapShown = show;
    }
    std::vector<bool> scrollCalls;
    bool scrollOn = true;
    bool SetMapScrollEnabled(bool on) override
    {
        scrollCalls.push_back(on);
        const bool was = scrollOn;
        scrollOn = on;
        return was;
    }
    // Whether the view starts the storm, and whether it is still playing.
    bool typhoonStarts = false;
    bool typhoonRunning = false;
    std::vector<std::pair<int, int>> typhoonStarted;  // track points and size, per start
    bool StartTyphoonAnimation(const CMapPointList& track, int size) override
    {
        typhoonStarted.emplace_back(static_cast<int>(track.GetCount()), size);
        typhoonRunning = typhoonStarts;
        return typhoonStarts;
    }
    bool IsTyphoonAnimationRunning() override { return typhoonRunning; }

    // The main map's pieces: cells and units redrawn, walks and fight effects.
    std::vector<std::pair<int, int>> refreshedCells;
    std::vector<int> refreshedUnits;
    std::vector<int> removedUnits;
    std::vector<bool> refreshedAllUnits;  // the bodies flag, per refresh of every unit
    bool unitWalks = false;                       // whether a walk shows
    std::vector<std::pair<int, int>> unitWalked;  // unit id and route points, per walk
    std::vector<std::string> effects;             // "clash ax,ay bx,by", "strike x,y"
    void RefreshMapCell(int x, int y) override { refreshedCells.emplace_back(x, y); }
    void RefreshMapUnit(int unitId) override { refreshedUnits.push_back(unitId); }
    void RemoveMapUnit(int unitId) override { removedUnits.push_back(unitId); }
    void RefreshMapUnits(bool withBodies) override { refreshedAllUnits.push_back(withBodies); }
    bool AnimateMapUnit(int unitId, const CMapPointList& route) override
    {
        unitWalked.emplace_back(unitId, static_cast<int>(route.GetCount()));
        return unitWalks;
    }
    bool PlayClashEffect(int ax, int ay, int bx, int by) override
    {
        effects.push_back("clash " + std::to_string(ax) + "," + std::to_string(ay) + " " + std::to_string(bx) + "," +
                          std::to_string(by));
        return true;
    }
    bool PlayStrikeEffect(int x, int y) override
    {
        effects.push_back("strike " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }

    // --- the month change: the houses' questions
    // (second group)

    // Each naming answer: the result and the index (and, for a general, the
    // name); the default (no dialog) when the queue is empty.
    struct NamingAnswer {
        int result;
        int index;
        std::string name;
    };
    std::deque<NamingAnswer> namingAnswers;
    std::vector<std::pair<int, int>> namings;  // kind (1 princess, 0 general), id
    int ChoosePrincessName(int princessId, int* nameIndex) override
    {
        namings.emplace_back(1, princessId);
        return NextNaming(nameIndex, nullptr, 0);
    }
    int EnterPrincessGeneralName(int generalId, char* name, int nameSize, int* proposedIndex) override
    {
        namings.emplace_back(0, generalId);
        return NextNaming(proposedIndex, name, nameSize);
    }
    int NextNaming(int* index, char* name, int nameSize)
    {
        if (namingAnswers.empty()) {
            NoteUnscripted("name");
            return -1;
        }
        NamingAnswer a = namingAnswers.front();
        namingAnswers.pop_front();
        if (index)
            *index = a.index;
        if (name && nameSize > 0) {
            const size_t n = a.name.size() < static_cast<size_t>(nameSize - 1) ? a.name.size()
                                                                               : static_cast<size_t>(nameSize - 1);
            a.name.copy(name, n);
            name[n] = 0;
        }
        return a.result;
    }


    // --- the month change: castles, ronin and trade
    // (third group)
    struct RoninDecision {
        int general;
        int mode;
        std::string asking, accepted, refused;
    };
    std::vector<RoninDecision> roninDecisions;
    std::deque<int> roninAnswers;  // 1 (take him in) when empty
    int DecideOnRonin(int generalId, int mode, const char* asking, const char* accepted, const char* refused) override
    {
        roninDecisions.push_back({generalId, mode, asking ? asking : "", accepted ? accepted : "",
                                  refused ? refused : ""});
        if (roninAnswers.empty()) {
            NoteUnscripted("ronin", std::to_string(generalId));
            return 1;
        }
        int a = roninAnswers.front();
        roninAnswers.pop_front();
        return a;
    }
    std::vector<std::vector<int>> castleChoices;  // the castle ids offered each time
    std::vector<std::string> castlePrompts;       // and the prompt ("" for none)
    std::vector<CastleList> castleColumns;        // and the columns
    std::deque<int> castleAnswers;                // -1 (cancel) when empty
    int ChooseCastle(const int* castleIds, int count, const char* prompt, CastleList columns) override
    {
        castleChoices.emplace_back(castleIds, castleIds + count);
        castlePrompts.push_back(prompt ? prompt : "");
        castleColumns.push_back(columns);
        if (castleAnswers.empty()) {
            NoteUnscripted("castle list", prompt ? prompt : "");
            return -1;
        }
        int a = castleAnswers.front();
        castleAnswers.pop_front();
        return a;
    }
    std::vector<std::vector<int>> daimyouOffers;  // the house ids offered each time
    std::deque<int> daimyouChoices;               // -1 (no picker) when empty
    int ChooseDaimyou(const int* daimyouIds, int count) override
    {
        daimyouOffers.emplace_back(daimyouIds, daimyouIds + count);
        if (daimyouChoices.empty()) {
            NoteUnscripted("house");
            return -1;
        }
        int a = daimyouChoices.front();
        daimyouChoices.pop_front();
        return a;
    }


};

// Installs a sink for the lifetime of a scope.
class ScopedSink {
public:
    explicit ScopedSink(CUiSink& sink) { SetUiSink(&sink); }
    ~ScopedSink() { SetUiSink(nullptr); }
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;
};
