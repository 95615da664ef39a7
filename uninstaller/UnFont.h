// Fonts of the installed copy.
#pragma once

#include <windows.h>

#include <string>

struct RemovalReport;

enum class RetryResult { Done, Ignored, Aborted };

RetryResult RemoveFontResourceWithRetry(HWND owner, const char* caption, const std::string& path);
RetryResult DeleteFileWithRetry(HWND owner, const char* caption, const std::string& path);

// True when the font was removed or passed over, false when the user aborted
// or the font list could not be changed.
bool RemoveFont(HWND owner, const char* caption, const std::string& fontFolder, const std::string& fontFile,
    const std::string& valueName, bool nt, RemovalReport& report);
