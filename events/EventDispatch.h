#pragma once
// The monthly run of the events. After each month change the game flow
// pushes the master, which pushes the seven group dispatchers in the order
// 1, 5, 2, 3, 7, 4, 6; each group pushes its events one at a time, and every
// event tests its own trigger when it is pushed. The dispatchers test
// nothing of the game.
//
// Group 1 is built here with its two per-house loops. The other groups'
// events register themselves (RegisterGroupEvent) as they are built; a group
// with no registered event returns at once.
#include "events/EventProcess.h"

using EventFactory = CProcess* (*)(CProcess* parent);
using HouseEventFactory = CProcess* (*)(CProcess* parent, CDaimyouHandle house);

// Appends an event to a group's push order (groups 2-7); false when the
// group is not one of those or its table is full.
bool RegisterGroupEvent(int group, EventFactory factory);
// Empties a group's table (tests that register their own events).
void ClearGroupEvents(int group);

// The events of group 1, in their push order; a test replaces them to watch
// the dispatch. None restores the game's own.
struct CGroup1Events {
    EventFactory arrival, shogunOffer;
    HouseEventFactory regionalPost;
    EventFactory heirloom, kirishitan, teppou;
    HouseEventFactory rakuichi;
};
void SetGroup1Events(const CGroup1Events* events);
const CGroup1Events& GetGroup1Events();

// The game flow's events step becomes the master dispatcher.
void RegisterEventFlowStep();

class CEventMasterProcess : public CEventProcess {
public:
    enum : int32_t { kTypeId = 36769 };
    explicit CEventMasterProcess(CProcess* parent);
    int32_t GetTypeId() const override { return kTypeId; }
    void Step() override;
};

// Groups 2-7: the registered events in their order.
class CEventGroupProcess : public CEventProcess {
public:
    CEventGroupProcess(CProcess* parent, int group);
    void Step() override;
    int GetGroup() const { return m_group; }

private:
    int m_group;
    int m_next = 0;
};

class CEventGroup1Process : public CEventProcess {
public:
    explicit CEventGroup1Process(CProcess* parent);
    ~CEventGroup1Process() override;
    bool CanStart() override;
    void Step() override;

private:
    // The next house of the loop still in play, taken off the list; false
    // when the list is empty.
    bool TakeHouse(CDaimyouHandle& house, bool& valid);
    CDaimyouList m_houses;
};
