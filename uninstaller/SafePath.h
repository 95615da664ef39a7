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

// The folders no installed copy can be: the Windows and system folders, the
// program-files folders, the user's profile and the desktops.
std::vector<std::string> SystemFolders(const std::string& windowsFolder, const std::string& systemFolder);

// A folder fit to be the installed copy: an absolute path below a drive root
// that lies in no Windows folder and neither is nor holds a system folder.
bool IsUsableInstallFolder(const std::string& folder, const std::string& windowsFolder,
    const std::vector<std::string>& systemFolders);

// The folder depth handed to the removal program, held to the folders above
// the uninstaller's own file that are still the copy's: below the drive root
// and no system folder.
int BoundedFolderDepth(int depth, const std::string& self, const std::vector<std::string>& systemFolders);

// Where the file system puts the path, links followed (a link itself where
// the system can open links as such); empty when nothing is there or the
// system cannot tell.
std::string ResolvedPathOf(const std::string& path);

// True when a folder between folder and path (both excluded) is a link: a
// junction, a mount point or a symbolic link.
bool PassesThroughLink(const std::string& path, const std::string& folder);

// The path lies inside folder (or is folder, when allowSame), and gets there
// through no link: whatever a link points at is not the copy's.
bool IsOwnedPath(const std::string& path, const std::string& folder, bool allowSame);

// A text (a registry value) that names a path in folder: the folder, long or
// short, at the text's start or after a quote or blank (only at the start, or
// after one opening quote, when atStart), followed by the end, a backslash, a
// quote or a blank. Letters match in either case.
bool NamesPathIn(const std::string& text, const std::string& folder, bool atStart = false);
