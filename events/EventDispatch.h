#pragma once
// The monthly run of the events. After each month change the game flow
// pushes the master, which pushes the seven group dispatchers in the order
// 1, 5, 2, 3, 7, 4, 6; each group pushes its events one at a time, and every
// event tests its own trigger when it is pushed. The dispatchers test
// nothing of the game.
//
// Group 1's events are built here; RegisterEventFlowStep registers them with
// the master. The other groups' events register their lists
// (RegisterGroupEvents) as they are built; a group with none returns at once.
#include "events/EventProcess.h"

using EventFactory = CProcess* (*)(CProcess* parent);
using HouseEventFactory = CProcess* (*)(CProcess* parent, CDaimyouHandle house);

// A group's events in their push order (groups 2-7), registered by the part
// of the program that builds them; a count of 0 empties the group. False for
// another group or a list longer than a group holds.
bool RegisterGroupEvents(int group, const EventFactory* events, int count);

// The events of group 1 in their push order, the two per-house loops among
// them.
struct CGroup1Events {
    EventFactory arrival, shogunOffer;
    HouseEventFactory regionalPost;
    EventFactory heirloom, kirishitan, teppou;
    HouseEventFactory rakuichi;
};
// Answers the table it replaces; with none, group 1 pushes nothing.
const CGroup1Events* RegisterGroup1Events(const CGroup1Events* events);

// The game flow's events step becomes the master dispatcher, and group 1
// pushes the game's own events.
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
