#pragma once
// Sizes and places of the map's information balloons and report panels,
// without their pictures.
#include "platform/core/Types.h"

// The balloon picture for a text of tw x th, with or without its 24 x 24 icon.
SIZE BalloonSize(int tw, int th, bool icon);
// Where a balloon of that size goes beside the cell, inside the view.
RECT PlaceBalloon(const RECT& cell, const RECT& view, SIZE balloon);
// Background colour: the player's own daimyo, an ally, anyone else.
COLORREF BalloonBackground(bool turnIsPlayer, bool hasDaimyo, bool same, bool allied);

const int kBalloonLayer = 9181;
const int kReportLayer = 9185;

int ReportStepCount(int durationMs);
SIZE ReportPanelSize(int tw, int th, int tileW, int tileH);
// The layer a report shows on after `elapsed` steps of `count`.
inline int ReportLayer(int elapsed, int count) { return elapsed >= 0 && elapsed < count ? kReportLayer : -1; }
