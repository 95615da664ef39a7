#pragma once
// A sink that records what model code showed or asked, and answers from a queue.
#include "runtime/UiSink.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

class RecordingSink : public CUiSink {
public:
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
    std::vector<std::pair<int, int>> centredCells;
    void CenterMapOn(int x, int y) override { centredCells.emplace_back(x, y); }
};

// Installs a sink for the lifetime of a scope.
class ScopedSink {
public:
    explicit ScopedSink(CUiSink& sink) { SetUiSink(&sink); }
    ~ScopedSink() { SetUiSink(nullptr); }
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;
};
