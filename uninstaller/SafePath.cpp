/*
 * Decides which paths belong to an installed copy and may be removed with it. ParseDrivePath is
 * the base: it splits a drive path into names and refuses odd ones, and IsInsideFolder compares
 * such lists name by name. IsOwnedPath adds what the disk says, in the order long names, links on
 * the way, resolved path. Other functions use the same parts to judge install folders and to find
 * a folder's path inside registry or command text.
 */
#include "uninstaller/SafePath.h"

#include "uninstaller/TextSub.h"

#include <windows.h>
#include <shlobj.h>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits at backslashes and slashes (both separate names for Windows).
std::vector<std::string> SplitNames(const std::string& text)
{
    // Starts with one empty name, so the result is never empty and a trailing separator leaves an
    // empty last name, which IsCleanName refuses.
    std::vector<std::string> names(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The second byte of a two-byte character can have the value of a backslash, so the pair
        // is copied together and not split.
        if (IsLeadByte(text[i]) && i + 1 < text.size()) {
            names.back() += text[i];
            names.back() += text[++i];
        } else if (IsSeparator(text[i])) {
            names.emplace_back();
        } else {
            names.back() += text[i];
        }
    }
    return names;
}

bool IsCleanName(const std::string& name)
{
    if (name.empty())
        return false;
    const char last = name.back();
    // This also refuses "." and "..".
    if (last == '.' || last == ' ')
        return false;  // Windows drops these, so ".. " would climb
    bool trail = false;
    for (char c : name) {
        if (trail) {
            trail = false;
            continue;
        }
        if (IsLeadByte(c)) {
            trail = true;
            continue;
        }
        // Plain char may be signed, and bytes from 0x80 up would then be negative and pass for
        // control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>'
            || c == '|')
            return false;
    }
    // A name that ends in the first half of a two-byte character is refused.
    return !trail;
}

}  // namespace

// Accepts only a letter, a colon, a separator and then valid names; "C:\" gives drive C and no
// names. The outputs may be partly filled on failure, so use them only when it returns true.
bool ParseDrivePath(const std::string& path, char& drive, std::vector<std::string>& names)
{
    if (path.size() < 3 || path.size() > kMaxText)
        return false;
    const char letter = path[0];
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (!isLetter || path[1] != ':' || !IsSeparator(path[2]))
        return false;
    // Clears the bit that sets lower case apart: 'c' (0x63) becomes 'C' (0x43).
    drive = static_cast<char>(letter & ~0x20);
    names = SplitNames(path.substr(3));
    if (names.size() == 1 && names[0].empty())
        names.clear();  // the drive root itself
    for (const std::string& name : names)
        if (!IsCleanName(name))
            return false;
    return true;
}

bool IsPlainName(const std::string& name)
{
    return name.size() <= kMaxText && SplitNames(name).size() == 1 && IsCleanName(name);
}

// Takes "data\save" but refuses "..\save", "\save" with its empty first name, and "C:\save"
// because of the colon.
bool IsRelativeChain(const std::string& path)
{
    if (path.empty() || path.size() > kMaxText)
        return false;
    for (const std::string& name : SplitNames(path))
        if (!IsCleanName(name))
            return false;
    return true;
}

// Compares whole names and not text, so "C:\Game2" is not inside "C:\Game". It does not look at
// the disk, and a path that cannot be parsed is inside nothing.
bool IsInsideFolder(const std::string& path, const std::string& folder, bool allowSame)
{
    char pathDrive = 0, folderDrive = 0;
    std::vector<std::string> pathNames, folderNames;
    if (!ParseDrivePath(path, pathDrive, pathNames) || !ParseDrivePath(folder, folderDrive, folderNames))
        return false;
    if (pathDrive != folderDrive || pathNames.size() < folderNames.size())
        return false;
    if (pathNames.size() == folderNames.size() && !allowSame)
        return false;
    for (std::size_t i = 0; i < folderNames.size(); ++i)
        if (!EqualNoCase(pathNames[i], folderNames[i]))
            return false;
    return true;
}

std::vector<std::string> SystemFolders(const std::string& windowsFolder, const std::string& systemFolder)
{
    std::vector<std::string> out = {windowsFolder, systemFolder};
    static const int kShellFolders[] = {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON,
        CSIDL_PROFILE, CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_COMMON_DOCUMENTS,
        CSIDL_PERSONAL, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA};
    for (int id : kShellFolders) {
        char path[MAX_PATH] = {};
        // A folder the system cannot name is left out. The others are stored in long form, because
        // IsInsideFolder would not match a short name with its long one.
        if (SHGetSpecialFolderPathA(nullptr, path, id, FALSE) && path[0] != '\0')
            out.push_back(LongPathOf(path));
    }
    return out;
}

bool IsUsableInstallFolder(const std::string& folder, const std::string& windowsFolder,
    const std::vector<std::string>& systemFolders)
{
    char drive = 0;
    std::vector<std::string> names;
    if (!ParseDrivePath(folder, drive, names) || names.empty())
        return false;
    // The two tests run in opposite directions: this one refuses the Windows folder and what lies
    // in it, the next refuses a folder that is or contains a system folder. So "C:\Program Files"
    // is refused as a listed folder, but a folder inside it is not.
    if (IsInsideFolder(folder, windowsFolder, true))
        return false;
    for (const std::string& system : systemFolders)
        if (IsInsideFolder(system, folder, true))
            return false;
    return true;
}

int BoundedFolderDepth(int depth, const std::string& self, const std::vector<std::string>& systemFolders)
{
    char drive = 0;
    std::vector<std::string> names;
    if (depth <= 0 || !ParseDrivePath(self, drive, names) || names.empty())
        return 0;
    // Walk up from the uninstaller's own folder while the folder is the copy's.
    int usable = 0;
    std::string folder(1, drive);
    folder += ":";
    std::vector<std::string> folders;
    // Leaves out the last name, which is the uninstaller's file, and never lists the drive root.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        folder += "\\" + names[i];
        folders.push_back(folder);
    }
    for (auto at = folders.rbegin(); at != folders.rend() && usable < depth; ++at) {
        bool system = false;
        for (const std::string& s : systemFolders)
            system = system || IsInsideFolder(s, *at, true);
        if (system)
            break;
        ++usable;
    }
    return usable;
}

std::string ResolvedPathOf(const std::string& path)
{
    // Only from Windows Vista on; earlier systems have no symbolic links, and
    // their junctions show as links in the folders' attributes.
    using FinalPathQuery = DWORD(WINAPI*)(HANDLE, LPSTR, DWORD, DWORD);
    static const FinalPathQuery query = reinterpret_cast<FinalPathQuery>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA")));
    if (query == nullptr)
        return std::string();
    // Asking for the path needs no access rights. Backup semantics allow a folder to be opened,
    // and the reparse flag opens a link at the end of the path itself instead of its target.
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::string();
    char resolved[1024];
    const DWORD length = query(handle, resolved, sizeof resolved, 0);
    CloseHandle(handle);
    if (length == 0 || length >= sizeof resolved)
        return std::string();
    std::string out = resolved;
    // Removes the "\\?\" prefix, since ParseDrivePath expects the drive letter first.
    if (out.compare(0, 4, "\\\\?\\") == 0)
        out.erase(0, 4);
    return out;
}

// Looks at the folders between folder and the last name, not at either end. The path must already
// lie inside folder, as IsOwnedPath checks first; paths that cannot be parsed count as linked.
bool PassesThroughLink(const std::string& path, const std::string& folder)
{
    char pathDrive = 0, folderDrive = 0;
    std::vector<std::string> pathNames, folderNames;
    if (!ParseDrivePath(path, pathDrive, pathNames) || !ParseDrivePath(folder, folderDrive, folderNames))
        return true;
    std::string step = folder;
    for (std::size_t i = folderNames.size(); i + 1 < pathNames.size(); ++i) {
        step = JoinPath(step, pathNames[i]);
        const DWORD attributes = GetFileAttributesA(step.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
    }
    return false;
}

bool IsOwnedPath(const std::string& path, const std::string& folder, bool allowSame)
{
    const std::string longPath = LongPathOf(path);
    const std::string longFolder = LongPathOf(folder);
    if (!IsInsideFolder(longPath, longFolder, allowSame) || PassesThroughLink(longPath, longFolder))
        return false;
    const std::string resolved = ResolvedPathOf(longPath);
    if (resolved.empty())
        return true;  // nothing there to remove
    // Both sides are resolved, because a link above the install folder changes the start of both
    // paths and one resolved side alone would not match.
    const std::string resolvedFolder = ResolvedPathOf(longFolder);
    return IsInsideFolder(LongPathOf(resolved), resolvedFolder.empty() ? longFolder : LongPathOf(resolvedFolder),
        allowSame);
}

namespace {

// Lowers only A to Z and skips two-byte characters, whose second byte can fall in that range.
std::string FoldLetters(const std::string& text)
{
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (IsLeadByte(out[i]) && i + 1 < out.size())
            ++i;
        else if (out[i] >= 'A' && out[i] <= 'Z')
            out[i] = static_cast<char>(out[i] - 'A' + 'a');
    }
    return out;
}

bool NamesFolderAsWritten(const std::string& text, const std::string& folder, bool atStart)
{
    if (folder.size() < 3)
        return false;
    const std::string haystack = FoldLetters(text);
    const std::string needle = FoldLetters(folder);
    // Each match must stand as a path of its own: "C:\Game" is found in "C:\Game\a.exe" but not in
    // "C:\Game2\a.exe". After a match that fails, the search goes on one byte further.
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) {
        // With atStart only a match at the beginning counts, or just after an opening quote.
        const bool startsWell = atStart ? at == 0 || (at == 1 && haystack[0] == '"')
                                        : at == 0 || haystack[at - 1] == '"' || haystack[at - 1] == ' ';
        const std::size_t end = at + needle.size();
        const bool endsWell = end == haystack.size() || haystack[end] == '\\' || haystack[end] == '"'
            || haystack[end] == ' ';
        if (startsWell && endsWell)
            return true;
    }
    return false;
}

}  // namespace

bool NamesPathIn(const std::string& text, const std::string& folder, bool atStart)
{
    char drive = 0;
    std::vector<std::string> names;
    if (!ParseDrivePath(folder, drive, names) || names.empty())
        return false;
    // The text may spell the folder in long or short form, so it is searched for the folder as
    // given, its long path and its short path.
    if (NamesFolderAsWritten(text, folder, atStart) || NamesFolderAsWritten(text, LongPathOf(folder), atStart))
        return true;
    char shortPath[kMaxText + 1];
    const DWORD length = GetShortPathNameA(folder.c_str(), shortPath, sizeof shortPath);
    return length != 0 && length < sizeof shortPath && NamesFolderAsWritten(text, shortPath, atStart);
}

std::string LongPathOf(const std::string& path)
{
    char drive = 0;
    std::vector<std::string> names;
    if (!ParseDrivePath(path, drive, names))
        return path;
    char longPath[kMaxText + 1];
    const DWORD length = GetLongPathNameA(path.c_str(), longPath, sizeof longPath);
    // A path that does not exist or does not fit the buffer comes back unchanged, so callers get a
    // usable string either way.
    if (length == 0 || length >= sizeof longPath)
        return path;
    std::vector<std::string> longNames;
    // Whatever the system answers must still be a plain drive path.
    if (!ParseDrivePath(longPath, drive, longNames))
        return path;
    return longPath;
}
