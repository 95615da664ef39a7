/*
 * Reads and deletes registry keys for the uninstaller. KeyNamesFolder looks through a key and the
 * keys beneath it for string values that name a path in a folder, and DeleteApplicationKey removes
 * an application's tree and then its company key if that has no subkeys left. Each function opens
 * keys from a root and a path and closes its handles before returning.
 */
#include "uninstaller/Registry.h"

#include "uninstaller/SafePath.h"
#include "uninstaller/TextSub.h"

namespace {
// A subkey that cannot be deleted comes back at index 0 on every pass.
constexpr int kMaxPasses = 1000;
// The starting key is depth 0, so values are read down to four levels beneath it.
constexpr int kMaxWalkDepth = 4;
// Limits the values and, separately, the subkeys looked at in each key.
constexpr DWORD kMaxWalkValues = 256;

bool AnyValueNamesFolder(HKEY key, const std::string& folder, int depth)
{
    for (DWORD index = 0; index < kMaxWalkValues; ++index) {
        char name[kMaxText + 1];
        DWORD nameSize = sizeof name;
        char data[1024];
        // One byte is held back for the terminator, because registry strings may be stored without
        // one.
        DWORD dataSize = sizeof data - 1;
        DWORD type = 0;
        const LONG status = RegEnumValueA(key, index, name, &nameSize, nullptr, &type,
            reinterpret_cast<BYTE*>(data), &dataSize);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        // A value too long for the buffers also fails here and is skipped; the walk goes on with
        // the next one.
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            continue;
        data[dataSize < sizeof data ? dataSize : sizeof data - 1] = '\0';
        if (NamesPathIn(data, folder))
            return true;
    }
    // Tested after the values, so the deepest level still has its own values read.
    if (depth >= kMaxWalkDepth)
        return false;
    for (DWORD index = 0; index < kMaxWalkValues; ++index) {
        char name[kMaxText + 1];
        if (RegEnumKeyA(key, index, name, sizeof name) != ERROR_SUCCESS)
            break;
        HKEY child = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS)
            continue;
        const bool found = AnyValueNamesFolder(child, folder, depth + 1);
        RegCloseKey(child);
        if (found)
            return true;
    }
    return false;
}
}  // namespace

std::string StringValue(HKEY root, const std::string& key, const std::string& name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return std::string();
    char data[1024];
    DWORD size = sizeof data - 1;
    DWORD type = 0;
    const LONG status = RegQueryValueExA(handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(handle);
    // A missing value, one of another type and one too long for the buffer all give an empty
    // string.
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::string();
    data[size < sizeof data ? size : sizeof data - 1] = '\0';
    return data;
}

bool KeyNamesFolder(HKEY root, const std::string& key, const std::string& folder)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    const bool found = AnyValueNamesFolder(handle, folder, 0);
    RegCloseKey(handle);
    return found;
}

bool KeyExists(HKEY root, const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Deletes the subkeys first, because RegDeleteKeyA does not remove a key that still has some.
// Results of the inner calls are ignored: a subkey that stays makes the final delete fail, and so
// the whole call returns false.
bool DeleteKeyTree(HKEY root, const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        char name[kMaxText + 1];
        // Asks for index 0 each time, since deleting a subkey moves the next one into its place.
        if (RegEnumKeyA(key, 0, name, sizeof name) != ERROR_SUCCESS)
            break;
        DeleteKeyTree(root, JoinPath(path, name));
    }
    RegCloseKey(key);
    return RegDeleteKeyA(root, path.c_str()) == ERROR_SUCCESS;
}

bool KeyHasNoSubkeys(HKEY root, const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return true;
    char name[kMaxText + 1];
    const bool none = RegEnumKeyA(key, 0, name, sizeof name) != ERROR_SUCCESS;
    RegCloseKey(key);
    return none;
}

bool DeleteApplicationKey(HKEY root, const std::string& companyKey, const std::string& appKey,
    const std::string& versionKey)
{
    // Every version goes with the application's key; the version only names
    // which one was installed.
    (void)versionKey;
    const std::string appPath = JoinPath(companyKey, appKey);
    // DeleteKeyTree returns false for a key that was never there, so the second test counts that
    // as gone.
    const bool gone = DeleteKeyTree(root, appPath) || !KeyExists(root, appPath);
    // Also true when the company key does not exist; the delete then fails, and its result is not
    // used.
    if (KeyHasNoSubkeys(root, companyKey))
        RegDeleteKeyA(root, companyKey.c_str());
    return gone;
}
