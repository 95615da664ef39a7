// Whether the storm the month change started on the main map still plays:
// the month waits for that animation alone, not for any other.
#include "map/MainMapArea.h"
#include "map/MainMapInput.h"
#include "map/MainMapScene.h"
#include "records/GameState.h"
#include "records/Unit.h"
#include "tests/map/MainMapSurface.h"
#include "tests/support/WorldBuilder.h"

#include <gtest/gtest.h>

namespace {

// Builds a small world with a scene drawn into memory and follows one flag through it: whether a
// storm is playing. Moving a corps leaves the flag alone, starting a storm sets it, and a rebuild
// clears it. The scene needs its world and a shown view before the first rebuild.
class TyphoonSceneTest : public ::testing::Test {
protected:
    SamplePictureManager pictures;
    WorldBuilder world;
    MainMapMemorySurface surface;
    RecordingMapHost host;
    // Members are built in order of declaration, so the surface and the host must stay above the
    // scene that takes their addresses.
    CMainMapScene scene{&surface, &surface.List(), &host};

    void SetUp() override
    {
        ASSERT_TRUE(pictures.IsReady());
        world.BuildStandard();
        scene.SetWorld(&world.World());
        CGameStateHandle(0)->SetAmbientSetting(1);
        surface.Show(MapViewAroundCell(CMapPoint(60, 70), 800, 600));
        ASSERT_EQ(1, scene.Rebuild());
    }
};

TEST_F(TyphoonSceneTest, OnlyTheStormCountsAndARebuildEndsIt)
{
    EXPECT_EQ(0, scene.IsTyphoonPlaying());
    CMapPointList walk;
    walk.AddTail(CMapPoint(60, 70));
    walk.AddTail(CMapPoint(61, 71));
    ASSERT_EQ(1, scene.AnimateUnit(ToUnitHandle(world.odaCorps), walk));
    EXPECT_EQ(0, scene.IsTyphoonPlaying()) << "a corps' movement is no storm";

    CMapPointList track;
    // The track runs from 58,70 to 62,66, one cell up and right at a time.
    for (int i = 0; i < 5; ++i)
        track.AddTail(CMapPoint(58 + i, 70 - i));
    ASSERT_EQ(1, scene.StartTyphoon(track, 2));
    EXPECT_EQ(1, scene.IsTyphoonPlaying());

    ASSERT_EQ(1, scene.Rebuild());
    EXPECT_EQ(0, scene.IsTyphoonPlaying()) << "the rebuild took the storm away and said so";
    EXPECT_FALSE(host.posts.empty());

    // An empty track is refused and must not leave the flag set.
    EXPECT_EQ(0, scene.StartTyphoon(CMapPointList(), 2));
    EXPECT_EQ(0, scene.IsTyphoonPlaying());
}

}  // namespace
