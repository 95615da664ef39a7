/*
 * Keeps tables of event factories and works through them with small state machines. Registration
 * fills the tables and must come before the events step runs, since a group without entries pushes
 * nothing. From then on control passes from the master to a group and from the group to one event
 * at a time. Each dispatcher moves its own state or index on before it switches to a child, so its
 * next Step continues with the following entry.
 */
#include "events/EventDispatch.h"

#include "events/EventGroup1.h"
#include "events/EventGroup2.h"
#include "events/EventGroup3.h"
#include "events/EventGroup4.h"
#include "events/EventGroup7.h"
#include "events/EventGroup5.h"
#include "events/EventGroup6.h"
#include "shell/GameFlow.h"

namespace {

// Group numbers index the tables directly. Rows 0 and 1 stay empty, because registration refuses
// groups below 2 and group 1 has a table of its own.
const int kGroups = 8;
const int kMaxGroupEvents = 16;
EventFactory g_groupEvents[kGroups][kMaxGroupEvents] = {};
int g_groupEventCount[kGroups] = {};

// The master's push order.
const int kGroupOrder[] = {1, 5, 2, 3, 7, 4, 6};

// The entries are matched to the fields of CGroup1Events by position, so their order must follow
// the struct.
const CGroup1Events kGameGroup1 = {
    [](CProcess* parent) -> CProcess* { return new CEventNanbanArrival(parent); },
    [](CProcess* parent) -> CProcess* { return new CEventShogunOffer(parent); },
    [](CProcess* parent, CDaimyouHandle d) -> CProcess* { return new CEventRegionalPostGrant(parent, d); },
    [](CProcess* parent) -> CProcess* { return new CEventHeirloomClaim(parent); },
    [](CProcess* parent) -> CProcess* { return new CEventKirishitanDaimyo(parent); },
    [](CProcess* parent) -> CProcess* { return new CEventTeppouDenrai(parent); },
    [](CProcess* parent, CDaimyouHandle d) -> CProcess* { return new CEventRakuichi(parent, d); },
};
const CGroup1Events* g_group1 = nullptr;

}  // namespace

bool RegisterGroupEvents(int group, const EventFactory* events, int count)
{
    // A null list is accepted only with a count of 0. A refused call leaves the group's earlier
    // list as it was.
    if (group < 2 || group >= kGroups || count < 0 || count > kMaxGroupEvents || (count > 0 && !events))
        return false;
    for (int i = 0; i < count; ++i)
        g_groupEvents[group][i] = events[i];
    // Only the count limits what is pushed. If 3 events replace 5, slots 3 and 4 keep their old
    // factories but are never reached.
    g_groupEventCount[group] = count;
    return true;
}

// Only the pointer is kept, so the table must live as long as it is registered. The returned one
// lets a caller put the earlier table back.
const CGroup1Events* RegisterGroup1Events(const CGroup1Events* events)
{
    const CGroup1Events* previous = g_group1;
    g_group1 = events;
    return previous;
}

void RegisterEventFlowStep()
{
    RegisterGroup1Events(&kGameGroup1);
    const EventFactory* group5 = nullptr;
    const int group5Count = GetGroup5Events(&group5);
    RegisterGroupEvents(5, group5, group5Count);
    // The houses' stories.
    const struct {
        // Each list function sets the pointer it is given and returns the number of events.
        int group;
        int (*list)(const EventFactory** events);
    } kStories[] = {{2, &GetGroup2Events}, {3, &GetGroup3Events}, {7, &GetGroup7Events}, {4, &GetGroup4Events}, {6, &GetGroup6Events}};
    for (const auto& story : kStories) {
        const EventFactory* events = nullptr;
        const int count = story.list(&events);
        RegisterGroupEvents(story.group, events, count);
    }
    RegisterFlowStep(FlowStep::Events, [](CProcess* parent, const CFlowStepArgs&) -> CProcess* {
        return new CEventMasterProcess(parent);
    });
}

// ---- the master

CEventMasterProcess::CEventMasterProcess(CProcess* parent) : CEventProcess(parent) {}

void CEventMasterProcess::Step()
{
    const int32_t state = GetState();
    if (state == kStateStart) {
        SetState(kStateScene);
        return;
    }
    // The state doubles as the position in kGroupOrder: kStateScene gives index 0 and group 1, the
    // next state group 5, and kStateScene + 6 the last, group 6.
    const int index = state - kStateScene;
    if (index >= 0 && index < static_cast<int>(sizeof kGroupOrder / sizeof kGroupOrder[0])) {
        const int group = kGroupOrder[index];
        // Set before the switch, so the master goes on with the next group when it is stepped
        // again. After the last group it goes to kStateReturn.
        SetState(index + 1 < static_cast<int>(sizeof kGroupOrder / sizeof kGroupOrder[0]) ? state + 1 : kStateReturn);
        CProcess* child = group == 1 ? static_cast<CProcess*>(new CEventGroup1Process(this))
                                     : static_cast<CProcess*>(new CEventGroupProcess(this, group));
        SwitchTo(child, true);
        return;
    }
    if (state == kStateRestore || state == kStateNoRestore)
        SetState(kStateReturn);
    // Reads the state afresh, so a restore state changed just above returns in this same step.
    if (GetState() == kStateReturn)
        ReturnToParent();
}

// ---- groups 2-7

CEventGroupProcess::CEventGroupProcess(CProcess* parent, int group) : CEventProcess(parent), m_group(group) {}

void CEventGroupProcess::Step()
{
    if (GetState() == kStateStart) {
        SetState(kStateScene);
        return;
    }
    if (GetState() == kStateScene) {
        // A group number outside 2 to 7 counts as an empty group, which keeps the table from being
        // read out of range.
        const int count = m_group >= 2 && m_group < kGroups ? g_groupEventCount[m_group] : 0;
        if (m_next < count) {
            // The index moves on as the factory is fetched. With 3 events, three steps push one
            // each and the fourth finds none left and returns.
            SwitchTo(g_groupEvents[m_group][m_next++](this), true);
            return;
        }
        SetState(kStateReturn);
    }
    if (GetState() == kStateRestore || GetState() == kStateNoRestore)
        SetState(kStateReturn);
    if (GetState() == kStateReturn)
        ReturnToParent();
}

// ---- group 1

CEventGroup1Process::CEventGroup1Process(CProcess* parent) : CEventProcess(parent) {}

CEventGroup1Process::~CEventGroup1Process() { m_houses.RemoveAll(); }

bool CEventGroup1Process::CanStart()
{
    // Fills the list for the first loop over the houses. The second loop's list is collected when
    // the first one ends.
    m_houses.CollectAll();
    return true;
}

// False means only that the list is empty. A house that is gone still gives true, with valid set
// to false, so it doesn't end the loop early.
bool CEventGroup1Process::TakeHouse(CDaimyouHandle& house, bool& valid)
{
    if (m_houses.IsEmpty())
        return false;
    house = m_houses.RemoveHead();
    valid = IsValidDaimyou(house) != 0;
    return true;
}

void CEventGroup1Process::Step()
{
    // With no table registered the group goes straight to its end: this step sets kStateReturn
    // through the restore case, and the next one returns.
    if (!g_group1 && GetState() != kStateReturn)
        SetState(kStateRestore);
    // The fallback only gives the reference something to refer to. Without a registered table the
    // states that push events aren't reached.
    const CGroup1Events& e = g_group1 ? *g_group1 : kGameGroup1;
    switch (GetState()) {
    case kStateStart:
        SetState(1001);
        break;
    case 1001:
        SetState(1002);
        SwitchTo(e.arrival(this), true);
        break;
    case 1002:
        SetState(1003);
        SwitchTo(e.shogunOffer(this), true);
        break;
    case 1003:
    case 1007: {
        // A house that an earlier event of the month removed is skipped; an
        // empty list ends the loop and is collected anew for the next one.
        CDaimyouHandle house;
        // The state stays the same while houses remain, so each step handles one. With three
        // houses of which the second is gone, the steps push, skip, push, and the fourth finds the
        // list empty and moves on.
        bool valid = false;
        if (!TakeHouse(house, valid)) {
            // At the end of state 1003 this prepares the list for 1007. Events pushed in between
            // may still remove a house, which is why validity is tested as each one is taken.
            m_houses.CollectAll();
            SetState(GetState() == 1003 ? 1004 : kStateRestore);
            break;
        }
        if (valid)
            SwitchTo(GetState() == 1003 ? e.regionalPost(this, house) : e.rakuichi(this, house), true);
        break;
    }
    case 1004:
        SetState(1005);
        SwitchTo(e.heirloom(this), true);
        break;
    case 1005:
        SetState(1006);
        SwitchTo(e.kirishitan(this), true);
        break;
    case 1006:
        SetState(1007);
        SwitchTo(e.teppou(this), true);
        break;
    case kStateRestore:
    case kStateNoRestore:
        SetState(kStateReturn);
        break;
    case kStateReturn:
        ReturnToParent();
        break;
    default:
        break;
    }
}
