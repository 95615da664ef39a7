// Drive and file tests.
#pragma once

#include <string>

// True for an existing file (not a folder) on a drive the system knows; paths
// without a drive letter count as missing.
bool FileExists(const std::string& path);

// True when something (file or folder) is at the path.
bool PathPresent(const std::string& path);
