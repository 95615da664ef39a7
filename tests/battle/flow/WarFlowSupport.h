#pragma once
// Battles of two sampled corps driven through the battle flow: the sink that
// hands out a view that draws nothing and notes what the map and the manager
// still pointed at when the main map came back, and the corps of one seed.
#include "battle/flow/WarMouseHandler.h"
#include "battle/model/WarGundan.h"
#include "battle/model/WarManager.h"
#include "battle/model/WarMap.h"
#include "battle/model/WarViewManager.h"
#include "runtime/Random.h"
#include "tests/battle/model/WarTestSupport.h"
#include "tests/support/RecordingSink.h"

#include <memory>
#include <vector>

// A view that draws nothing and keeps the handlers it is given.
class FlowView : public CWarBattleView {
public:
    CWarViewManager* GetViewManager() override { return &manager; }
    void ReplaceHandlersLater(CWarViewInput* handler) override
    {
        auto* mode = static_cast<CWarMouseHandler*>(handler);
        handlers.emplace_back(mode);
        if (mode)
            mode->Activate();
    }
    void CloseButaiInfo() override { ++infoCloses; }
    CWarMouseHandler* Top() const { return handlers.empty() ? nullptr : handlers.back().get(); }
    CWarViewManager manager;
    std::vector<std::unique_ptr<CWarMouseHandler>> handlers;
    int infoCloses = 0;
};

class FlowSink : public RecordingSink {
public:
    CWarBattleView* ShowBattleView() override
    {
        ++battleViews;
        if (!view)
            return nullptr;
        // The view binds a drawn object to every unit it shows.
        if (CWarMap* map = CWarMap::Get())
            map->SetViewManager(view->GetViewManager());
        CWarManager* m = CWarManager::Get();
        for (int i = 0; i < 2; ++i)
            for (int n = 0; n < CWarGundan::ListCount; ++n)
                for (POSITION pos = m->GetGundan(i)->GetList(n)->GetHeadPosition(); pos;) {
                    drawn.emplace_back(new CWarViewButai);
                    m->GetGundan(i)->GetList(n)->GetNext(pos)->SetViewButai(drawn.back().get());
                }
        return view;
    }
    bool ShowMainMap() override
    {
        ++mainMaps;
        // What still points into the view when it is about to go.
        stillBound = 0;
        if (CWarMap* map = CWarMap::Get())
            stillBound += map->GetViewManager() != nullptr;
        if (CWarManager::Exists()) {
            CWarManager* m = CWarManager::Get();
            stillBound += m->GetView() != nullptr;
            for (int i = 0; i < 2; ++i)
                for (int n = 0; m->GetGundan(i) && n < CWarGundan::ListCount; ++n)
                    for (POSITION pos = m->GetGundan(i)->GetList(n)->GetHeadPosition(); pos;)
                        stillBound += m->GetGundan(i)->GetList(n)->GetNext(pos)->GetViewButai() != nullptr;
        }
        return true;
    }

    FlowView* view = nullptr;
    std::vector<std::unique_ptr<CWarViewButai>> drawn;
    int battleViews = 0;
    int mainMaps = 0;
    int stillBound = -1;
};

struct FlowKind {
    const char* name;
    int mapNumber;
    int sizeCode;
    bool castle;
    int generals;
};

// Two corps drawn from the seed's stream, set up for battle with as many
// units on the field as it holds; false when the set-up failed.
inline bool SetUpSampledBattle(CorpsBattle& t, const FlowKind& kind)
{
    CGundanUnitHandle corps[2];
    for (int side = 0; side < 2; ++side) {
        const int n = kind.generals - RandomBelow(kind.generals / 2 + 1);
        corps[side] = t.FormCorps(side, n, [&]() {
            CBushouHandle g = t.General(side, 100 + RandomBelow(1400), 20 + RandomBelow(80));
            g->SetBattle(20 + RandomBelow(80));
            g->SetIntelligence(20 + RandomBelow(80));
            g->SetProvisions(50 + RandomBelow(400));
            if (RandomBelow(2))
                g->SetFormationGyorin();
            return g;
        });
    }
    if (!t.SetUpBattle(corps[0], corps[1], kind.castle))
        return false;
    for (int i = 0; i < 2; ++i) {
        CWarGundan* army = t.Army(i);
        while (!army->GetReserveList().IsEmpty() && !army->IsFieldFull())
            army->SortieReserve(army->GetReserveList().GetHead());
    }
    return true;
}
