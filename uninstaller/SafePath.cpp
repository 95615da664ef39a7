#include "uninstaller/SafePath.h"

#include "uninstaller/TextSub.h"

#include <windows.h>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits at backslashes and slashes (both separate names for Windows).
std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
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
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>'
            || c == '|')
            return false;
    }
    return !trail;
}

}  // namespace

bool ParseDrivePath(const std::string& path, char& drive, std::vector<std::string>& names)
{
    if (path.size() < 3 || path.size() > kMaxText)
        return false;
    const char letter = path[0];
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (!isLetter || path[1] != ':' || !IsSeparator(path[2]))
        return false;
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

bool IsRelativeChain(const std::string& path)
{
    if (path.empty() || path.size() > kMaxText)
        return false;
    for (const std::string& name : SplitNames(path))
        if (!IsCleanName(name))
            return false;
    return true;
}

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

bool IsUsableInstallFolder(const std::string& folder, const std::string& windowsFolder)
{
    char drive = 0;
    std::vector<std::string> names;
    if (!ParseDrivePath(folder, drive, names) || names.empty())
        return false;
    return !IsInsideFolder(folder, windowsFolder, true) && !IsInsideFolder(windowsFolder, folder, true);
}

std::string LongPathOf(const std::string& path)
{
    char drive = 0;
    std::vector<std::string> names;
    if (!ParseDrivePath(path, drive, names))
        return path;
    char longPath[kMaxText + 1];
    const DWORD length = GetLongPathNameA(path.c_str(), longPath, sizeof longPath);
    if (length == 0 || length >= sizeof longPath)
        return path;
    std::vector<std::string> longNames;
    // Whatever the system answers must still be a plain drive path.
    if (!ParseDrivePath(longPath, drive, longNames))
        return path;
    return longPath;
}
