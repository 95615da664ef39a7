// The report of shared libraries that are left in the system folder.
#pragma once

#include <windows.h>

#include <string>

void ClearInUseList();
void AddInUseFile(const std::string& folder, const std::string& name);
void ShowInUseFiles(HWND owner, const char* caption);
