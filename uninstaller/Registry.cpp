#include "uninstaller/Registry.h"

#include "uninstaller/TextSub.h"

namespace {
// A subkey that cannot be deleted comes back at index 0 on every pass.
constexpr int kMaxPasses = 1000;
}

bool KeyExists(HKEY root, const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool DeleteKeyTree(HKEY root, const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        char name[kMaxText + 1];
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
    const bool gone = DeleteKeyTree(root, appPath) || !KeyExists(root, appPath);
    if (KeyHasNoSubkeys(root, companyKey))
        RegDeleteKeyA(root, companyKey.c_str());
    return gone;
}
