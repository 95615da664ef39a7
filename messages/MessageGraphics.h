#pragma once
// Where the message pictures get graphics by id and the shared palette: the
// picture manager's, unless a test installs its own.
#include "framework/DIB.h"
#include "framework/GamePalette.h"

// The picture returned is the caller's to release; none when there is none.
typedef CDIB* (*MessageGraphicSource)(int id);
void SetMessageGraphicSource(MessageGraphicSource source);
CDIB* LoadMessageGraphic(int id);

void SetMessagePalette(const CGamePalette* palette);
const CGamePalette* GetMessagePalette();
