// Whole battles fought through the controller with the battle view's scene
// drawing them and its animations ticking on every pass: the same battle as
// without any view, from the same seed, and nothing left pointing at the
// view's layers when the main map comes back.
#include "battle/flow/WarController.h"
#include "battle/flow/WarResultProcess.h"
#include "battle/model/WarState.h"
#include "battle/model/WarStateMachine.h"
#include "tests/battle/flow/WarFlowSupport.h"
#include "tests/battle/flow/WarViewSupport.h"
#include "tests/battle/model/WarTraceHash.h"
#include "tests/support/ProcessHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The sink of the program's shape: the battle view's scene on a memory surface.
class SceneSink : public FlowSink {
public:
    // Returning null runs the battle with no view while still counting the call. Otherwise a new
    // scene is built over the same surface before reset deletes the one from an earlier call.
    CWarBattleView* ShowBattleView() override
    {
        ++battleViews;
        if (!drawing)
            return nullptr;
        scene.reset(new CWarViewScene(surface, surface.List(), surface));
        scene->Attach(CWarMap::Get(), nullptr);
        return scene.get();
    }
    // The scene is hidden before the base class handles the return of the map, so whatever the
    // base looks at there finds the view already put away.
    bool ShowMainMap() override
    {
        if (scene)
            scene->Hide();
        return FlowSink::ShowMainMap();
    }
    bool drawing = true;
    BattleMemorySurface surface{800, 600};
    // Declared after the surface it draws on, so it is destroyed first.
    std::unique_ptr<CWarViewScene> scene;
};

// The defaults mark a battle that never got going: a failed set-up returns them unchanged, and an
// outcome of -1 then fails the test's check for at least 1. walks counts units found animating,
// summed over the passes, so one long walk adds many.
struct Drawn {
    uint32_t hash = 0;
    int outcome = -1;
    int day = -1;
    int drawnUnits = 0;
    int walks = 0;
};

// Runs the process stack by hand, pass by pass, until neither the controller nor the result
// process is innermost. Each applied state goes into the hash on the way, which makes two runs
// comparable state by state and not just by their end.
Drawn FightDrawn(const FlowKind& kind, uint32_t seed, SceneSink& sink)
{
    Drawn d;
    ManualClock clock;
    clock.RunOnReading(1);
    ScopedSink scoped(sink);
    // In force before the battle is built, so random draws made during set-up come from the seed
    // as well.
    CRandomSeedScope scope(seed);
    CorpsBattle t(kind.mapNumber, kind.sizeCode, kind.castle);
    if (!SetUpSampledBattle(t, kind))
        return d;
    std::vector<std::string> log;
    TestIssuer root(log);
    root.Push(new CWarController(&root));
    TraceHash trace;
    const CWarState* last = nullptr;
    bool ended = false;
    for (long pass = 0; pass < 400000 && !ended; ++pass) {
        root.Run();
        // A run without a view has no scene and skips this block, so its clock is not advanced
        // here and its two drawing counts stay 0.
        if (sink.scene && sink.scene->GetLayerManager()) {
            clock.Advance(100);
            sink.scene->OnIdle();
            if (CWarViewButaiMap* layer = sink.scene->GetLayerManager()->GetButaiLayer()) {
                d.drawnUnits = std::max(d.drawnUnits, static_cast<int>(layer->GetDrawn().size()));
                for (CWarDrawnButai* drawn : layer->GetDrawn())
                    d.walks += drawn->IsAnimating() ? 1 : 0;
            }
        }
        CProcess* inner = root.GetInnermost();
        if (dynamic_cast<CWarResultProcess*>(inner)) {
            // The day is taken on the first pass that finds the result process; later passes leave
            // it alone, since it is no longer negative.
            if (d.day < 0)
                d.day = t.manager->GetDayCount();
            continue;
        }
        const CWarController* controller = dynamic_cast<CWarController*>(inner);
        if (!controller) {
            // On pass 0 another process may still be innermost, so the end is recognised only from
            // the second pass on.
            ended = pass > 0;
            continue;
        }
        const CWarState* current = controller->GetStateMachine() ? controller->GetStateMachine()->GetCurrent() : nullptr;
        // A state not yet applied is looked at again on the next pass, and one already traced is
        // skipped. The old pointer is only compared, not followed, because its state may be gone
        // by then.
        if (current && current != last && current->IsApplied()) {
            trace.OnState(*current);
            last = current;
        }
    }
    d.outcome = t.manager->GetOutcome();
    d.hash = trace.hash;
    return d;
}

const FlowKind kDrawnKinds[] = {{"medium field", 110, 1, false, 10}, {"large field", 120, 2, false, 16},
                                {"medium castle", 12, 1, true, 10}};

}  // namespace

TEST(WarViewBattle, TheViewChangesNothingOfTheBattle)
{
    SamplePictureManager pictures;
    ASSERT_TRUE(pictures.IsReady());
    for (const FlowKind& kind : kDrawnKinds) {
        const uint32_t seed = 2024u;
        SceneSink bare;
        bare.drawing = false;
        const Drawn without = FightDrawn(kind, seed, bare);
        SceneSink sink;
        const Drawn with = FightDrawn(kind, seed, sink);
        // Guards the comparisons below: two battles that both failed to start would have equal
        // hashes, outcomes and days.
        ASSERT_GE(without.outcome, 1) << kind.name;
        EXPECT_GT(with.drawnUnits, 4) << kind.name << ": the units were drawn";
        EXPECT_GT(with.walks, 0) << kind.name << ": and walked";
        EXPECT_EQ(without.hash, with.hash) << kind.name;
        EXPECT_EQ(without.outcome, with.outcome) << kind.name;
        EXPECT_EQ(without.day, with.day) << kind.name;
        EXPECT_EQ(0, sink.stillBound) << kind.name << ": nothing points into the view when the map comes back";
    }
}

TEST(WarViewCastle, TowersFlyTheirHoldersBannerAndTheKeepShowsTheCastle)
{
    SamplePictureManager pictures;
    ASSERT_TRUE(pictures.IsReady());
    CorpsBattle t(12, 1, true);
    // Banner pictures are 2767 plus the clan's colour, so different colours tell the sides apart:
    // 2770 for the attacker and 2776 for the castle's holder.
    t.clans[0]->SetColour(3);
    t.clans[1]->SetColour(9);
    ASSERT_TRUE(t.SetUpBattle(t.Corps(0, 3, 10, 5), t.Corps(1, 3, 11, 6), true));
    BattleMemorySurface surface(1248, 752);
    CWarViewScene scene(surface, surface.List(), surface);
    t.manager->Start(0, nullptr, &scene);
    scene.Attach(t.map, nullptr);
    CWarMapViewManager& m = *scene.GetLayerManager();
    std::vector<CPoint> towers;
    CPoint keep(-1, -1);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            const CWarLand* land = t.map->GetLand(x, y);
            const int kind = land ? land->GetTerrain() : -1;
            if (kind == 15)
                towers.push_back(CPoint(x, y));
            else if (kind == 16)
                keep = CPoint(x, y);
        }
    ASSERT_FALSE(towers.empty());
    ASSERT_NE(CPoint(-1, -1), keep);
    const int towerCount = m.GetTowerCount();
    // The keep's picture depends on the number of towers, and the view's rotation is added to it.
    // With four towers it is 2348 unturned and 2350 after two turns.
    EXPECT_EQ((towerCount >= 6 ? 2352 : towerCount >= 4 ? 2348 : 2344), CWarViewLandMap::GetGroundPicture(m, keep.x, keep.y, 0));
    EXPECT_EQ((towerCount >= 6 ? 2352 : towerCount >= 4 ? 2348 : 2344) + 2,
              CWarViewLandMap::GetGroundPicture(m, keep.x, keep.y, 2))
        << "the keep turns with the view";
    for (const CPoint& tower : towers) {
        EXPECT_EQ((towerCount >= 4 ? 2520 : 2516), CWarViewLandMap::GetGroundPicture(m, tower.x, tower.y, 0));
        ASSERT_NE(nullptr, m.GetCell(tower.x, tower.y)->banner) << "every tower in view flies a banner";
        EXPECT_EQ(2767 + 9, CWarViewLandMap::GetBannerPicture(tower)) << "the castle's own";
    }
    // An attacker on a tower takes it: its banner changes to the attacker's.
    const CPoint tower = towers.front();
    TestButai attacker(t.Army(0), tower);
    // The pointer is held across the capture on purpose: the same object must get the new picture
    // and still be found on its cell.
    CAnimationVO* banner = m.GetCell(tower.x, tower.y)->banner;
    ASSERT_NE(nullptr, banner->GetPicture());
    EXPECT_EQ(2767 + 9, banner->GetPicture()->GetLoaderArg()) << "the picture of the castle's banner";
    ASSERT_EQ(1, t.map->GetBaseManager().CheckCapture(*t.map, &attacker));
    EXPECT_EQ(2767 + 3, CWarViewLandMap::GetBannerPicture(tower));
    ASSERT_NE(nullptr, banner->GetPicture());
    EXPECT_EQ(2767 + 3, banner->GetPicture()->GetLoaderArg()) << "the banner was given the new picture";
    EXPECT_EQ(CPoint(tower), m.FindCellOfObject(banner));
}
