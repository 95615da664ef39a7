#pragma once
// Worlds built for the events' triggers, and the run of one event as the
// group dispatcher pushes it.
#include "events/EventGroup1.h"
#include "records/Country.h"
#include "records/GameState.h"
#include "records/Item.h"
#include "records/Shiro.h"
#include "records/Yakushoku.h"
#include "runtime/Random.h"
#include "tests/support/ProcessHarness.h"
#include "tests/support/RecordingSink.h"
#include "tests/support/WorldBuilder.h"
#include "world/Bushou.h"
#include "world/HandleRecords.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

struct EventWorld {
    WorldBuilder b;

    explicit EventWorld(int months = 12) { b.SetMonthsPlayed(months, 1560, 5); }

    static int CastleX(int id) { return 6 + (id % 40) * 4; }
    static int CastleY(int id) { return 6 + (id / 40) * 16; }

    // A house seated at the first castle, its head id headId and `retainers`
    // generals after him in the seat. Provinces get names (and so take part
    // in the province draws) only when asked.
    CDaimyouHandle House(int id, int headId, std::initializer_list<int> castles, int retainers, bool nameProvinces = true)
    {
        for (int c : castles)
            if (nameProvinces && !IsValidCountry(CCountryHandle(c / 5)))
                b.AddProvince(c / 5, ("國" + std::to_string(c / 5)).c_str());
        CBushouHandle head = b.AddGeneral(headId, "甲", ("主" + std::to_string(id)).c_str(), BUSHOU_DAIMYOU);
        CDaimyouHandle d = b.AddClan(id, head);
        CShiroHandle seat;
        for (int c : castles) {
            CShiroHandle castle = b.AddCastle(c, ("城" + std::to_string(c)).c_str(), CastleX(c), CastleY(c), d);
            if (!IsValidShiro(seat))
                seat = castle;
        }
        seat->AddGeneral(head);
        head->SetCastle(seat);
        for (int i = 0; i < retainers; ++i)
            b.AddGeneral(headId + 1 + i, "乙", ("臣" + std::to_string(i)).c_str(), 1, seat);
        for (int i = 0; i <= retainers; ++i) {
            CBushouHandle g(headId + i);
            g->SetMaxRighteousnessBase(90);
            g->SetRighteousness(50);
        }
        for (int other = 0; other < 64; ++other)
            d->SetFriendship(CDaimyouHandle(other), 50);
        return d;
    }

    // Every saved record the events may touch, posts and the game state among them.
    std::vector<uint8_t> Snapshot()
    {
        std::vector<uint8_t> bytes = SnapshotWorld(b.World());
        const size_t at = bytes.size();
        bytes.resize(at + CWorld::YakushokuCount * CYakushoku::SavedSize + CGameState::SavedSize);
        for (int i = 0; i < CWorld::YakushokuCount; ++i)
            b.World().SaveRecordYakushoku(bytes.data() + at + i * CYakushoku::SavedSize, i);
        b.World().SaveRecordGameState(bytes.data() + at + CWorld::YakushokuCount * CYakushoku::SavedSize, 0);
        return bytes;
    }
};

// Runs the event as a dispatcher pushes it; true when its trigger held. The
// event is gone afterwards, its effect applied.
inline bool RunEvent(CProcess* (*make)(CProcess* parent))
{
    std::vector<std::string> log;
    TestIssuer root(log);
    root.Push(make(&root));
    root.Run();
    int passes = 0;
    for (; passes < 20; ++passes) {
        root.Run();
        if (!log.empty())
            break;
    }
    return passes > 0;
}

// An event of type T under `parent`, as the dispatchers' tables make them.
template <class T> CProcess* MakeEvent(CProcess* parent) { return new T(parent); }

// Whether the event's trigger holds now under `root`; the event is only asked.
template <class Make> bool EventTriggerHolds(TestIssuer& root, Make make)
{
    CProcess* e = make(&root);
    const bool fires = e->CanStart();
    delete e;
    return fires;
}

// Whether the event's trigger holds now; the event is only asked.
template <class Make> bool EventFires(Make make)
{
    std::vector<std::string> log;
    TestIssuer root(log);
    return EventTriggerHolds(root, make);
}

// The first seed, from 1, under which the trigger holds; 0 when none does
// up to `tries`. The event is only asked, never run.
template <class Make> uint32_t FirstFiringSeed(Make make, int tries = 400)
{
    std::vector<std::string> log;
    TestIssuer root(log);
    for (int seed = 1; seed <= tries; ++seed) {
        SetRandomSeed(static_cast<uint32_t>(seed));
        if (EventTriggerHolds(root, make))
            return static_cast<uint32_t>(seed);
    }
    return 0;
}

struct SinkScope {
    RecordingSink sink;
    SinkScope() { SetUiSink(&sink); }
    ~SinkScope() { SetUiSink(nullptr); }
};

// Both special slots are free again after an event.
inline bool SpecialSlotsFree(CWorld& w)
{
    // Slot 16 is found free; with it taken, slot 17 is the next free one.
    CBushouHandle first = w.FindFreeExtraBushou16to17();
    if (w.GetExtraBushouIndex(first) != 16 || IsValidBushou(first)) {
        ADD_FAILURE() << "first free " << w.GetExtraBushouIndex(first) << " valid " << IsValidBushou(first);
        return false;
    }
    first->InitFromEventRecord(CBushouCreateParam("試", "驗", 925, 0));
    CBushouHandle second = w.FindFreeExtraBushou16to17();
    const bool free = w.GetExtraBushouIndex(second) == 17 && !IsValidBushou(second);
    if (!free)
        ADD_FAILURE() << "second free " << w.GetExtraBushouIndex(second) << " valid " << IsValidBushou(second) << " first valid " << IsValidBushou(first);
    first->Clear();
    return free;
}
