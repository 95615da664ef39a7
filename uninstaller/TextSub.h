// Text and path helpers of the uninstaller. Paths are in the ANSI code page
// (Big5 here), so every search for a separator skips the trail byte of a
// double-byte character: the trail byte of many Big5 characters is 0x5C.
#pragma once

#include <string>

// Longest path or line the uninstaller works with (its buffers hold 260 bytes).
constexpr std::size_t kMaxText = 259;

bool IsLeadByte(char c);

// The folder, a backslash unless the folder already ends in one, then the name.
std::string JoinPath(const std::string& folder, const std::string& name);

// Splits at the last backslash; without one the folder is empty.
void SplitPath(const std::string& path, std::string& folder, std::string& name);

// Leading and trailing blanks and tabs.
std::string TrimBlanks(const std::string& text);

// Trailing CR and LF characters.
void StripLineEnd(std::string& text);

// The name with everything from its last point replaced by the extension.
std::string ReplaceExtension(const std::string& name, const std::string& extension);

// Drops one trailing backslash (a real one, not a trail byte).
std::string DropTrailingBackslash(const std::string& text);

// Position of the last unescaped occurrence of ch, or npos.
std::size_t FindLastChar(const std::string& text, char ch);

// Case-insensitive comparison of single-byte letters; double-byte characters
// must match exactly.
bool EqualNoCase(const std::string& a, const std::string& b);

