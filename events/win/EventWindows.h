#pragma once
// What the window build adds to the events: their scenes and the portrait dialog.
#include "messages/win/SceneDlg.h"

// The script of an event's scene (EventSceneId); none for an unknown id.
SceneFunction GetEventSceneFunction(int sceneId);
// The fifth group's scripts (events/win/EventScenesGroup5.cpp).
SceneFunction GetGroup5SceneFunction(int sceneId);
// The houses' stories, groups 2, 3, 4, 6 and 7 (events/win/EventScenesStories.cpp).
SceneFunction GetStorySceneFunction(int sceneId);
void RegisterEventScenes();
void RegisterEventWindows();
