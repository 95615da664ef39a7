// The uninstaller: what the uninstall-information file says, and the run.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Table sizes: every list holds 512 slots of which 511 are used.
constexpr std::size_t kMaxListEntries = 511;
constexpr std::size_t kMaxDlls = 64;
constexpr std::size_t kMaxFonts = 64;

struct FontEntry {
    std::string file;       // inside the font folder
    std::string valueName;  // its name in the system's font list
};

struct UninstallInfo {
    std::optional<std::string> title;
    std::optional<std::string> menuGroup;
    std::optional<std::string> uninstallEntry;
    std::optional<std::string> appKey;
    std::optional<std::string> appVersion;
    int dirDepth = 0;
    std::vector<std::string> folders;
    std::optional<std::string> addedFolder;
    std::optional<std::string> gaiji;  // the end-user-defined character font
    std::vector<std::string> menuItems;
    std::vector<std::string> dlls;
    std::vector<FontEntry> fonts;
    std::vector<std::string> files;
    // Lines that were dropped (over a table's size, too long, not understood):
    // what they listed cannot have been removed.
    bool dropped = false;
};

// The folders the removal works in.
struct UninstallFolders {
    std::string windows;
    std::string system;
    std::string fonts;
    std::string install;  // the installed copy: the uninstaller's own folder
    std::string self;     // the uninstaller's own program file
    bool nt = true;
};

// What the removal left behind.
struct RemovalReport {
    std::vector<std::string> skipped;  // entries aimed outside the installed copy
    bool incomplete = false;
    void Skip(const std::string& what);
    void Stayed() { incomplete = true; }
};

// The line splitter's two fields.
struct SplitResult {
    int pieces = 0;
    std::string field[2];
};

SplitResult SplitFields(const std::string& text, const char* delimiters);

bool ReadUninstallInfo(const char* path, UninstallInfo& info);
void FreeUninstallInfo(UninstallInfo& info);
bool ConfirmRemoval(const UninstallInfo& info);

bool IsWindowsNT();

// The font folder beneath the Windows folder.
std::string FontFolderFor(const std::string& windowsFolder, bool nt);

// Removal steps.
void RemoveInstallation(const UninstallInfo& info, const UninstallFolders& folders, RemovalReport& report);
void RemoveRegistryKeys(const UninstallInfo& info, const UninstallFolders& folders, RemovalReport& report);
void RemoveEudcFontLink(const UninstallInfo& info, RemovalReport& report);
void RemoveFilesAndDirectories(const UninstallInfo& info, const UninstallFolders& folders,
    RemovalReport& report);
// Only the listed shortcuts that start a file of the installed copy, then the
// group when it is left empty.
void RemoveMenuItems(const std::optional<std::string>& menuGroup, const std::vector<std::string>& names,
    const std::string& installFolder, RemovalReport& report);
// One box listing the entries that were skipped; none when there are none.
void ShowSkippedEntries(const RemovalReport& report);

// Hand-over to the removal program.
std::string RemovalProgramCopy(const UninstallFolders& folders);
bool CopyRemovalProgram(const UninstallFolders& folders);
void ScheduleHelperDeletion(const std::string& copy, bool nt);
bool StartRemovalProgram(const UninstallFolders& folders, int depth);

// The information file's path from the command line; false when the line
// holds nothing but blanks.
bool InfoPathFromCommandLine(const char* commandLine, std::string& path);

// The whole run on the text after the program's name; the exit code:
// 0 everything listed was removed, 1 something listed stayed, 2 nothing was removed.
int RunUninstaller(const char* commandLine);
