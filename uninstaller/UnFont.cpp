/*
 * Removes one installed font: RemoveFont checks the names, asks the user, unloads the font,
 * deletes its file and, on NT, deletes its value from the registry's font list. Unloading comes
 * before deleting because a loaded font can keep its file locked. The two retry functions repeat
 * their call until it works or the user chooses Ignore or Abort; Ignore lets the next step go
 * ahead, while Abort ends RemoveFont at once. Whatever is refused or left behind is noted in the
 * RemovalReport.
 */
#include "uninstaller/UnFont.h"

#include "uninstaller/Boxes.h"
#include "uninstaller/Drive.h"
#include "uninstaller/SafePath.h"
#include "uninstaller/TextSub.h"
#include "uninstaller/UnDroa.h"

#include <cstdio>

namespace {

const char kFontList[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

RetryResult AskAgain(const char* caption, bool resource)
{
    // Read before anything else, because formatting the text or showing the box may change the
    // thread's last error.
    const unsigned error = static_cast<unsigned>(GetLastError());
    char text[128];
    if (resource)
        std::snprintf(text, sizeof text, "刪除字型資源失敗(Error #%u)", error);
    else
        std::snprintf(text, sizeof text, "刪除字型檔案失敗(Error #%u)", error);
    switch (ShowBox(text, caption, MB_ABORTRETRYIGNORE | MB_ICONERROR)) {
    case IDRETRY:
        return RetryResult::Done;  // the caller tries again
    case IDIGNORE:
        return RetryResult::Ignored;
    default:
        return RetryResult::Aborted;  // also a box that could not be shown
    }
}

// The font list's value names this very file (by its name or full path):
// another product's font under the same value name stays.
bool ValueNamesFile(HKEY key, const std::string& valueName, const std::string& fontFile,
    const std::string& fontPath, bool& present)
{
    char data[kMaxText + 1] = {};
    DWORD type = 0;
    // One byte is held back because a registry string may be stored without its terminator; the
    // terminator written after the query then always has room.
    DWORD size = sizeof data - 1;
    const LONG status = RegQueryValueExA(key, valueName.c_str(), nullptr, &type,
        reinterpret_cast<BYTE*>(data), &size);
    // Anything but "not found" counts as present, even a value that is too long or cannot be read.
    // RemoveFont then treats it as not its own and leaves it in the list.
    present = status != ERROR_FILE_NOT_FOUND;
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    data[size < sizeof data ? size : sizeof data - 1] = '\0';
    const std::string named = data;
    return EqualNoCase(named, fontFile) || EqualNoCase(named, fontPath);
}

// Only font files: the font folder holds the system's other files too.
bool HasFontExtension(const std::string& name)
{
    static const char* const kExtensions[] = {".ttf", ".ttc", ".otf", ".fon", ".fnt", ".fot", ".tte"};
    // The last point decides: "a.ttf.exe" yields ".exe" and is refused, while "A.TTF" passes
    // because case is ignored.
    const std::size_t point = FindLastChar(name, '.');
    if (point == std::string::npos)
        return false;
    for (const char* extension : kExtensions)
        if (EqualNoCase(name.substr(point), extension))
            return true;
    return false;
}

}  // namespace

RetryResult RemoveFontResourceWithRetry(HWND owner, const char* caption, const std::string& path)
{
    (void)owner;
    for (;;) {
        if (RemoveFontResourceA(path.c_str()))
            return RetryResult::Done;
        // Done from AskAgain means only "try again", so it keeps the loop going; the other two
        // answers go back to the caller.
        const RetryResult answer = AskAgain(caption, true);
        if (answer != RetryResult::Done)
            return answer;
    }
}

RetryResult DeleteFileWithRetry(HWND owner, const char* caption, const std::string& path)
{
    (void)owner;
    // A missing file counts as deleted and raises no box, which lets RemoveFont pass a ".fot" name
    // that may not exist.
    if (!FileExists(path))
        return RetryResult::Done;
    for (;;) {
        if (DeleteFileA(path.c_str()))
            return RetryResult::Done;
        const RetryResult answer = AskAgain(caption, false);
        if (answer != RetryResult::Done)
            return answer;
    }
}

bool RemoveFont(HWND owner, const char* caption, const std::string& fontFolder, const std::string& fontFile,
    const std::string& valueName, bool nt, RemovalReport& report)
{
    // A refused entry is reported and passed over with true. The value name must not be blank,
    // since an empty name would address the key's default value.
    if (!IsPlainName(fontFile) || !HasFontExtension(fontFile) || TrimBlanks(valueName).empty()) {
        report.Skip("FONT=" + fontFile + "," + valueName);
        return true;
    }
    const std::string fontPath = JoinPath(fontFolder, fontFile);
    if (!FileExists(fontPath))
        return true;

    char question[kMaxText + 96];
    std::snprintf(question, sizeof question, "以下檔案可能正被其他應用程式使用中，要刪除嗎？\n\n%s\n",
        fontPath.c_str());
    // Any answer but Yes keeps the font, including a box that could not be shown.
    if (ShowBox(question, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        report.Stayed();
        return true;
    }

    bool removed = true;
    // Each chain below stops at the first Abort, so an abort at the file deletion leaves a font
    // that is already unloaded but still on disk.
    if (nt) {
        // Fonts are loaded from the font file itself; a ".fot" resource file
        // is only left over from the earliest releases.
        if (RemoveFontResourceWithRetry(owner, caption, fontPath) == RetryResult::Aborted
            || DeleteFileWithRetry(owner, caption, JoinPath(fontFolder, ReplaceExtension(fontFile, ".fot")))
                == RetryResult::Aborted
            || DeleteFileWithRetry(owner, caption, fontPath) == RetryResult::Aborted) {
            report.Stayed();
            return false;
        }
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kFontList, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, &key)
            != ERROR_SUCCESS) {
            report.Stayed();
            return false;
        }
        bool present = false;
        // Three outcomes: a value naming this file is deleted, a value naming something else is
        // kept and makes the function return false, and an absent value leaves removed true.
        if (ValueNamesFile(key, valueName, fontFile, fontPath, present)) {
            removed = RegDeleteValueA(key, valueName.c_str()) == ERROR_SUCCESS;
        } else if (present) {
            report.Skip("FONT=" + fontFile + "," + valueName);
            removed = false;
        }
        RegCloseKey(key);
        if (!removed) {
            report.Stayed();
            return false;
        }
    } else {
        // Here the font is unloaded by its bare file name, while the NT branch uses the full path.
        if (RemoveFontResourceWithRetry(owner, caption, fontFile) == RetryResult::Aborted
            || DeleteFileWithRetry(owner, caption, fontPath) == RetryResult::Aborted) {
            report.Stayed();
            return false;
        }
    }
    // Catches a deletion the user chose to ignore: the file is noted as left behind, yet the
    // result is still true.
    if (FileExists(fontPath))
        report.Stayed();
    // Sent, not posted; a hung window must not hold the removal up.
    DWORD_PTR ignored = 0;
    // The 2000 ms limit applies to each window in turn, so several slow windows can add up to a
    // longer wait.
    SendMessageTimeoutA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
    return true;
}
