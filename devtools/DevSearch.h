#pragma once
// The object search's matcher: a line matches the text as a whole string
// (mode 0) or when it holds any one of the text's characters (mode 1). Big5
// is read character by character, so a trail byte never starts a match.
enum : int { kDevSearchWhole = 0, kDevSearchAnyCharacter = 1 };

bool DevSearchMatches(const char* line, const char* text, int mode);
