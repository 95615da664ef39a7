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

    // A long piece of work starts (true) or ends (false): the shell shows its
    // wait cursor meanwhile.
    virtual void SetBusy(bool busy) { (void)busy; }

    // The main map view, when there is one, brings the cell into view.
    virtual void CenterMapOn(int x, int y)
    {
        (void)x;
        (void)y;
    }
};

// The sink in use; never null.
CUiSink& GetUiSink();
// Installs a sink (not owned); nullptr puts the silent default back.
void SetUiSink(CUiSink* sink);
