// Checks that keep the uninstall-information file, which anyone can edit,
// from aiming the removal anywhere but the installed copy.
#pragma once

#include <string>
#include <vector>

// An absolute drive path "X:\a\b" split into its drive letter (upper case) and
// its names. False for relative, drive-relative, rooted, network and device
// paths, and for names that Windows would read as something else ("..",
// names ending in a point or blank, wildcards, stream colons).
bool ParseDrivePath(const std::string& path, char& drive, std::vector<std::string>& names);

// One file name: no separator, no drive, none of the names ParseDrivePath refuses.
bool IsPlainName(const std::string& name);

// A folder or key path relative to a known parent: plain names joined by
// backslashes, none empty.
bool IsRelativeChain(const std::string& path);

// True when path lies inside folder (or is folder itself, when allowSame).
bool IsInsideFolder(const std::string& path, const std::string& folder, bool allowSame);

// The path with its short (8.3) names written out, so that paths the
// installer wrote long compare with a copy started by its short name.
// Unchanged when the path does not exist or is no drive path.
std::string LongPathOf(const std::string& path);

// A folder fit to be the installed copy: an absolute path below a drive root
// that neither is, holds nor lies inside the Windows folder.
bool IsUsableInstallFolder(const std::string& folder, const std::string& windowsFolder);
