/*
 * Answers where things go in a scene, how long a step waits and how a background fits, from fixed
 * tables and short formulas without any state. Corners 0 and 1 are the left ones, 2 and 3 the
 * right ones, top before bottom; a corner out of range counts as 0.
 */
#include "messages/SceneLayout.h"

namespace {

const POINT kFaces[4] = {{20, 36}, {20, 388}, {628, 36}, {628, 388}};
const POINT kNames[4] = {{8, 8}, {8, 528}, {616, 8}, {616, 528}};

int Corner(int c) { return c < 0 || c > 3 ? 0 : c; }

}  // namespace

int SceneWaitInterval(int ms, int messageSpeed)
{
    if ((ms & 0xFFFF) != 0xFFFF)
        return ms & 0xFFFF;
    switch (messageSpeed) {
    case 0:
        return 1500;
    case 2:
        return 8000;
    default:
        return 4000;
    }
}

POINT SceneFacePosition(int corner) { return kFaces[Corner(corner)]; }
POINT SceneNamePosition(int corner) { return kNames[Corner(corner)]; }

POINT SceneBalloonPosition(int corner, int w, int h)
{
    // A 200 x 80 balloon at corner 2 goes to (428, 84).
    const POINT f = SceneFacePosition(corner);
    if (Corner(corner) < 2)
        return {f.x + 112, f.y + 128 - h};
    return {f.x - w, f.y + 128 - h};
}

POINT CentreInView(int clientW, int clientH, int w, int h) { return {(clientW - w) / 2, (clientH - h) / 2}; }

DWORD SceneBalloonStyle(int corner) { return Corner(corner) < 2 ? 0x12 : 0x40012; }

int SceneSplitOffset(int corner, int step)
{
    const int d = Corner(corner) < 2 ? -1 : 1;
    // The sum of 1 to step: step 3 gives 6.
    return d * step * (step + 1) / 2;
}

SceneBackgroundFit FitSceneBackground(int w, int h)
{
    if (w == kSceneWidth && h == kSceneHeight)
        return kBackgroundAsIs;
    // 800 x 600 adds up to 1400 and is tiled; 1024 x 768 gives 1792 and is stretched.
    return w + h < 1650 ? kBackgroundTiled : kBackgroundStretched;
}
