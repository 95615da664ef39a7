/*
 * Builds and clears away the surroundings the uninstaller tests need: temporary folders, registry
 * keys, shortcuts and links, and recorded answers to message boxes. A BoxRecorder is the active
 * box handler for as long as it lives, so it has to exist before the tested code can open a box.
 * Several file and registry helpers return nothing and ignore errors, so a failed preparation
 * shows up only in a test's own checks. MakeLink tries the Windows calls first and then Unix
 * programs through Wine, polling until their work is visible.
 */
#include "tests/uninstaller/UninstallTestSupport.h"

#include "uninstaller/Boxes.h"

#include <shlobj.h>
#include <winioctl.h>

#include <cstdio>
#include <cstring>

namespace undroa_test {

// The handler records the box first, then looks for an answer: the first rule whose text occurs in
// the box, then the queue, then a default. A box answered by a rule leaves the queue untouched.
BoxRecorder::BoxRecorder()
{
    // The lambda keeps a pointer to this recorder, so the object must stay where it is while the
    // handler is set.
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
        // The mask keeps the button bits and drops icons and other flags: MB_YESNO with a question
        // icon is 0x24, and masked it is 0x04 again.
        switch (type & MB_TYPEMASK) {
        case MB_YESNO:
            return IDYES;
        // Abort ends a retry loop; Retry as the default could bring the same box back without end.
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        default:
            return IDOK;
        }
    });
}

// The handler must go before the members it writes to. It is a single slot, so destroying one
// recorder also silences another that is still alive.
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

// Compares the whole text, unlike the answer rules, which accept a part of it.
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
    // The process id keeps parallel runs apart and the counter keeps fixtures of one run apart, as
    // in undroa-1234-1-copy.
    path_ = std::string(temp) + "undroa-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made)
        + "-" + name;
    // Windows reuses process ids, so an earlier run may have left a folder of this name.
    RemoveTree(path_);
    MakeFolders(path_);
}

TempFolder::~TempFolder()
{
    RemoveTree(path_);
}

// Empties the folder depth first, because RemoveDirectoryA takes only empty folders. Errors are
// ignored, and a missing folder is no problem.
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
        // An open search handle would keep the folder from being removed.
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

void MakeFolders(const std::string& path)
{
    // Starting at position 3 skips the drive: for C:\a\b the first backslash found is at 4 and
    // makes C:\a, then the last call makes C:\a\b. Folders that already exist simply fail to be
    // made.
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
    // The size of a REG_SZ value includes the closing null, hence the extra byte.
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
    // With no buffers passed, the query only tells whether the value exists.
    const bool found = RegQueryValueExA(handle, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(handle);
    return found;
}

// RegDeleteKeyA needs a key without subkeys, so the children go first. Index 0 is read each time
// because the remaining keys move up after a deletion.
void DeleteRegTree(HKEY root, const std::string& key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS, &handle) != ERROR_SUCCESS)
        return;
    char name[MAX_PATH];
    while (RegEnumKeyA(handle, 0, name, sizeof name) == ERROR_SUCCESS) {
        const std::string child = key + "\\" + name;
        DeleteRegTree(root, child);
        // A child that could not be deleted would stay at index 0 and keep the loop running
        // forever.
        if (RegKeyExists(root, child))
            break;
    }
    RegCloseKey(handle);
    RegDeleteKeyA(root, key.c_str());
}

namespace {

bool LinkWorks(const std::string& link, const std::string& target, bool isFolder)
{
    if (!isFolder)
        return Exists(link) && Exists(target);
    // INVALID_FILE_ATTRIBUTES has all bits set and so passes the directory test; the second
    // comparison rules it out.
    return (GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0
        && (GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES);
}

std::wstring Wide(const std::string& text)
{
    wchar_t buffer[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, buffer, MAX_PATH);
    return buffer;
}

bool MakeJunction(const std::string& link, const std::string& target)
{
    if (!CreateDirectoryA(link.c_str(), nullptr))
        return false;
    // A folder can be opened only with the backup flag, and the reparse flag opens the junction
    // itself, not its target.
    HANDLE handle = CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    bool made = false;
    if (handle != INVALID_HANDLE_VALUE) {
        const std::wstring substitute = L"\\??\\" + Wide(target);
        const std::wstring print = Wide(target);
        struct {
            DWORD tag;
            WORD length, reserved, substituteOffset, substituteLength, printOffset, printLength;
            wchar_t text[2 * MAX_PATH + 8];
        } data = {};
        const WORD substituteBytes = static_cast<WORD>(substitute.size() * 2);
        const WORD printBytes = static_cast<WORD>(print.size() * 2);
        data.tag = IO_REPARSE_TAG_MOUNT_POINT;
        data.substituteLength = substituteBytes;
        data.printOffset = static_cast<WORD>(substituteBytes + 2);
        data.printLength = printBytes;
        std::memcpy(data.text, substitute.c_str(), substituteBytes);
        std::memcpy(reinterpret_cast<char*>(data.text) + substituteBytes + 2, print.c_str(), printBytes);
        // Counts the bytes after the first 8: four WORDs, both names and their nulls. For the
        // target C:\a the names take 16 and 8 bytes, so the length is 36 and 44 bytes are sent.
        data.length = static_cast<WORD>(8 + substituteBytes + 2 + printBytes + 2);
        DWORD returned = 0;
        made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, &data, 8u + data.length, nullptr, 0, &returned,
                   nullptr)
            != FALSE;
        CloseHandle(handle);
    }
    // An ordinary folder left here would make a later ln put its link inside it, not in its place.
    if (!made)
        RemoveDirectoryA(link.c_str());
    return made;
}

std::string UnixPath(const std::string& path)
{
    using UnixName = char*(CDECL*)(const wchar_t*);
    // Only Wine exports this function, so on Windows the result is an empty string, which callers
    // take as "no Wine".
    const UnixName unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (unixName == nullptr)
        return std::string();
    char* name = unixName(Wide(path).c_str());
    if (name == nullptr)
        return std::string();
    const std::string out = name;
    // Wine allocates the name on the process heap, so it is freed here, after the copy is made.
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

// Runs a Unix program under Wine; false when there is no Wine underneath.
// Wine does not wait for it: the caller waits for what it makes.
bool RunUnix(const std::string& program, std::string commandLine)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessA wants a writable command line, which is why the string is taken by value.
    if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
            &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

template <class Done>
bool WaitUntil(Done done)
{
    // Checks every 100 ms and gives up after 30 seconds of sleeping.
    for (int waited = 0; waited < 30000; waited += 100) {
        if (done())
            return true;
        Sleep(100);
    }
    return false;
}

bool MakeUnixLink(const std::string& link, const std::string& target)
{
    const std::string unixLink = UnixPath(link);
    const std::string unixTarget = UnixPath(target);
    return !unixLink.empty() && !unixTarget.empty()
        && RunUnix("Z:\\bin\\ln", "ln -s \"" + unixTarget + "\" \"" + unixLink + "\"");
}

}  // namespace

bool MakeLink(const std::string& link, const std::string& target, bool isFolder)
{
    if (isFolder && MakeJunction(link, target) && LinkWorks(link, target, true))
        return true;
    using SymbolicLink = BOOLEAN(WINAPI*)(const char*, const char*, DWORD);
    // Looked up at run time, so the program still starts on a system without this function.
    const SymbolicLink symbolicLink = reinterpret_cast<SymbolicLink>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateSymbolicLinkA")));
    if (!isFolder && symbolicLink != nullptr && symbolicLink(link.c_str(), target.c_str(), 0)
        && LinkWorks(link, target, false))
        return true;
    return MakeUnixLink(link, target) && WaitUntil([&] { return LinkWorks(link, target, isFolder); });
}

void RemoveLink(const std::string& link)
{
    const std::string unixLink = UnixPath(link);
    if (unixLink.empty()) {
        // RemoveDirectoryA takes away a junction without touching its target; it fails for a file
        // link, which DeleteFileA then handles.
        if (!RemoveDirectoryA(link.c_str()))
            DeleteFileA(link.c_str());
        return;
    }
    // Wine deletes what a link points at, never the link.
    if (RunUnix("Z:\\bin\\rm", "rm -f \"" + unixLink + "\""))
        WaitUntil([&] { return !Exists(link); });
}

bool MakeShortcut(const std::string& shortcut, const std::string& target)
{
    const HRESULT init = CoInitialize(nullptr);
    bool saved = false;
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
            reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->SetPath(target.c_str()))
            && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            saved = SUCCEEDED(file->Save(Wide(shortcut).c_str(), TRUE));
            file->Release();
        }
        link->Release();
    }
    // Each successful CoInitialize needs its own CoUninitialize, even when COM was already
    // running; a failed one must not be balanced.
    if (SUCCEEDED(init))
        CoUninitialize();
    return saved;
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
    // TRUE creates the folder if it is missing, so shortcuts can be put there at once.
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
