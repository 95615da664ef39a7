#pragma once
// The rules of naming a new castle: a name of at most eight bytes that never
// ends in half a Big5 character, one of the seven titles, and no full-width
// space anywhere in the name.
#include "platform/core/String.h"
#include "world/Handles.h"

enum { kCastleNameBytes = 8, kCastleTitleCount = 7 };

// The name cut to what the edit holds.
CString LimitCastleName(const char* typed);
// Scanned character by character, so a trail byte and the next byte never
// read as one.
bool HasFullWidthSpace(const char* name);
// The preview line: the name followed by the title of that index.
CString CastleNamePreview(const char* name, int title);
extern const char kFullWidthSpaceRefusal[];  // "命名時不能使用全形空格。"

// The dialog of the program that asks for the name and the title of a castle
// built in the province; answers 1 when the player confirmed them. Without
// one nobody is asked and the answer is 0.
using CastleNameDialogRunner = int (*)(CCountryHandle province, CString& name, int& title);
CastleNameDialogRunner RegisterCastleNameDialog(CastleNameDialogRunner runner);
int AskCastleName(CCountryHandle province, CString& name, int& title);
