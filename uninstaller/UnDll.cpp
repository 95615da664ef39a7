/*
 * Gathers the paths of libraries that still exist in one static list and shows them in a single
 * box, deleting none; callers clear, add, then show, and showing empties the list again.
 */
#include "uninstaller/UnDll.h"

#include "uninstaller/Boxes.h"
#include "uninstaller/Drive.h"
#include "uninstaller/TextSub.h"

#include <vector>

namespace {
constexpr std::size_t kMaxInUse = 16;

std::vector<std::string>& InUse()
{
    static std::vector<std::string> list;
    return list;
}
}  // namespace

void ClearInUseList()
{
    InUse().clear();
}

void AddInUseFile(const std::string& folder, const std::string& name)
{
    const std::string path = JoinPath(folder, name);
    // A file past the sixteenth is left out without a message, which bounds the box.
    if (InUse().size() < kMaxInUse && FileExists(path))
        InUse().push_back(path);
}

void ShowInUseFiles(HWND owner, const char* caption)
{
    (void)owner;  // boxes have no owner window
    if (InUse().empty())
        return;
    std::string text = "以下檔案可能正被其他應用程式使用中，因此不能刪除。\n\n";
    for (const std::string& path : InUse())
        text += path + "\n";
    InUse().clear();
    ShowBox(text.c_str(), caption, MB_OK | MB_ICONINFORMATION);
}
