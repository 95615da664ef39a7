#include "tests/uninstaller/UninstallTestSupport.h"

#include "uninstaller/Boxes.h"

#include <shlobj.h>

#include <cstdio>

namespace undroa_test {

BoxRecorder::BoxRecorder()
{
    SetBoxHandler([this](const char* text, const char* caption, unsigned type) {
        boxes_.push_back(Box{text ? text : "", caption ? caption : "", type});
        for (const auto& rule : rules_)
            if (boxes_.back().text.find(rule.first) != std::string::npos)
                return rule.second;
        if (!answers_.empty()) {
            const int id = answers_.front();
            answers_.pop_front();
            return id;
        }
        switch (type & MB_TYPEMASK) {
        case MB_YESNO:
            return IDYES;
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        default:
            return IDOK;
        }
    });
}

BoxRecorder::~BoxRecorder()
{
    SetBoxHandler(nullptr);
}

std::vector<std::string> BoxRecorder::Texts() const
{
    std::vector<std::string> texts;
    for (const Box& box : boxes_)
        texts.push_back(box.text);
    return texts;
}

std::string BoxRecorder::Describe() const
{
    std::string out = std::to_string(boxes_.size()) + " boxes";
    for (const Box& box : boxes_)
        out += "\n  [" + box.caption + "] " + box.text;
    return out;
}

bool BoxRecorder::Shown(const std::string& text) const
{
    for (const Box& box : boxes_)
        if (box.text == text)
            return true;
    return false;
}

TempFolder::TempFolder(const std::string& name)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // Never the folder of an earlier fixture: a program started there may
    // still hold its files for a moment after it ended.
    static int made = 0;
    path_ = std::string(temp) + "undroa-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made)
        + "-" + name;
    RemoveTree(path_);
    MakeFolders(path_);
}

TempFolder::~TempFolder()
{
    RemoveTree(path_);
}

void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

void MakeFolders(const std::string& path)
{
    for (std::size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(path.c_str(), nullptr);
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeKey(HKEY root, const std::string& key)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr)
        == ERROR_SUCCESS)
        RegCloseKey(handle);
}

void SetRegString(HKEY root, const std::string& key, const std::string& name, const std::string& value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr)
        != ERROR_SUCCESS)
        return;
    RegSetValueExA(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
        static_cast<DWORD>(value.size() + 1));
    RegCloseKey(handle);
}

bool RegKeyExists(HKEY root, const std::string& key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

bool RegValueExists(HKEY root, const std::string& key, const std::string& name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    const bool found = RegQueryValueExA(handle, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(handle);
    return found;
}

void DeleteRegTree(HKEY root, const std::string& key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS, &handle) != ERROR_SUCCESS)
        return;
    char name[MAX_PATH];
    while (RegEnumKeyA(handle, 0, name, sizeof name) == ERROR_SUCCESS) {
        const std::string child = key + "\\" + name;
        DeleteRegTree(root, child);
        if (RegKeyExists(root, child))
            break;
    }
    RegCloseKey(handle);
    RegDeleteKeyA(root, key.c_str());
}

std::string WindowsFolder()
{
    char path[MAX_PATH];
    GetWindowsDirectoryA(path, sizeof path);
    return path;
}

std::string ProgramsFolder()
{
    char path[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, path, CSIDL_PROGRAMS, TRUE);
    return path;
}

std::string HostPath(const std::string& unixPath)
{
    std::string out = "Z:" + unixPath;
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

}  // namespace undroa_test
