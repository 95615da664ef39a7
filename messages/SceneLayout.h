#pragma once
// The scene dialog's rules without its window: how steps follow each other,
// where the portraits, balloons and centred pictures go, and how long the
// step timer waits.
#include "platform/core/Types.h"

const int kSceneWidth = 760;
const int kSceneHeight = 560;

// Flag bits of the scene's visual objects.
const DWORD kSceneFaceFlags[4] = {0x1, 0x4, 0x2, 0x8};
const DWORD kSceneNameFlags[4] = {0x1000, 0x4000, 0x2000, 0x8000};
const DWORD kSceneBalloonFlags[4] = {0x10000, 0x20000, 0x40000, 0x80000};
const DWORD kSceneBurstFlag = 0x1000000;
const DWORD kSceneSplitFlag = 0x2000000;
const DWORD kSceneDissolveFlag = 0x4000000;
const DWORD kScenePictureFlag = 0x10000000;
const DWORD kScenePictureFrameFlag = 0x20000000;
const DWORD kSceneNarrationFlag = 0x40000000;

// The step after a scene function answered `next` for the step it was given
// (after the function changed it, if it did): its own value again moves on
// by one, anything else jumps there.
inline int NextSceneStep(int stepAfterCall, int next) { return next == stepAfterCall ? stepAfterCall + 1 : next; }

// 0xFFFF stands for the message wait of the game settings.
int SceneWaitInterval(int ms, int messageSpeed);

POINT SceneFacePosition(int corner);
POINT SceneNamePosition(int corner);
// Beside the face frame, towards the middle, bottom level with the face.
POINT SceneBalloonPosition(int corner, int w, int h);
POINT CentreInView(int clientW, int clientH, int w, int h);
// Balloon frame style: tail on the left for the left corners, right otherwise.
DWORD SceneBalloonStyle(int corner);

// How far the halves of a split face have slid apart after step i (1 to 8)
// at a corner: each step moves them i pixels further, up for the top corners,
// down for the bottom ones, 36 pixels in all. The right half moves by the
// offset, the left half by its negative.
int SceneSplitOffset(int corner, int step);

enum SceneBackgroundFit { kBackgroundAsIs, kBackgroundTiled, kBackgroundStretched };
SceneBackgroundFit FitSceneBackground(int w, int h);
