// Reading the uninstall-information file.
#include "uninstaller/UnDroa.h"

#include "uninstaller/Boxes.h"
#include "uninstaller/TextSub.h"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// A skipped entry also counts as left behind, so a report that lists one is incomplete as well.
void RemovalReport::Skip(const std::string& what)
{
    skipped.push_back(what);
    incomplete = true;
}

// Delimiters in a row make no empty piece, so "A==B" has two pieces, while a piece of blanks
// counts and is trimmed to an empty field. The count runs on past the two fields kept: "TITLE=a=b"
// gives 3 pieces, with "TITLE" and "a" stored.
SplitResult SplitFields(const std::string& text, const char* delimiters)
{
    SplitResult result;
    std::string piece;
    bool inPiece = false;
    auto endPiece = [&]() {
        if (inPiece) {
            if (result.pieces < 2)
                result.field[result.pieces] = TrimBlanks(piece);
            ++result.pieces;
        }
        piece.clear();
        inPiece = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // strchr would also match a NUL with the end of the delimiter list, so a NUL is kept as
        // text.
        const char c = text[i];
        if (IsLeadByte(c) && i + 1 < text.size()) {
            piece += c;
            piece += text[++i];
            inPiece = true;
        } else if (std::strchr(delimiters, c) != nullptr && c != '\0') {
            endPiece();
        } else {
            piece += c;
            inPiece = true;
        }
    }
    // The last piece has no delimiter behind it to end it.
    endPiece();
    return result;
}

namespace {

// Shown when a list has no slot left for another entry.
void ShowReadFailure()
{
    ShowBox("讀取移除資訊檔案失敗。", kCaption, MB_OK);
}

void ShowBadLine(const std::string& field0)
{
    ShowBox("移除資訊檔案不正確。", kCaption, MB_OK);
    ShowBox(field0.c_str(), "移除資訊檔案不正確。", MB_OK);
}

// A heap copy of a value; none when memory runs out.
std::optional<std::string> CopyField(const std::string& field)
{
    try {
        return field;
    } catch (const std::bad_alloc&) {
        ShowBox("記憶體不足。", kCaption, MB_OK);
        return std::nullopt;
    }
}

bool Append(std::vector<std::string>& list, const std::string& value)
{
    try {
        list.push_back(value);
        return true;
    } catch (const std::bad_alloc&) {
        ShowBox("記憶體不足。", kCaption, MB_OK);
        return false;
    }
}

// strtol's reading of a decimal number, held to the range of an int.
int ReadDecimal(const std::string& text)
{
    errno = 0;
    // Text without a leading number gives 0, and "3x" gives 3.
    long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long is no wider than int, as on Windows, strtol has already held the value to the
    // range and these tests change nothing.
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    return static_cast<int>(value);
}

// Key lines; false when the line holds no key of ours.
bool ReadKeyLine(const SplitResult& split, UninstallInfo& info)
{
    const std::string& key = split.field[0];
    const std::string& value = split.field[1];
    // Pairs a key with the member it fills, so a further single-text key needs just a row in the
    // table.
    struct OneText {
        const char* key;
        std::optional<std::string> UninstallInfo::*field;
    };
    static const OneText kOneTexts[] = {
        {"TITLE", &UninstallInfo::title},
        {"MENUGROUP", &UninstallInfo::menuGroup},
        {"UNREGISTRY", &UninstallInfo::uninstallEntry},
        {"APPREGISTRY", &UninstallInfo::appKey},
        {"APPVERSION", &UninstallInfo::appVersion},
    };
    for (const OneText& one : kOneTexts) {
        if (EqualNoCase(key, one.key)) {
            // A repeated key replaces the earlier value, unlike ADDDIR and ADDGAIJI below, which
            // keep the first one stored.
            info.*one.field = CopyField(value);
            return true;
        }
    }
    if (EqualNoCase(key, "DIRDEPTH")) {
        info.dirDepth = ReadDecimal(value);
    } else if (EqualNoCase(key, "DIRECTORY")) {
        if (info.folders.size() >= kMaxListEntries) {
            ShowReadFailure();
            // RemoveInstallation turns this mark into an incomplete report, because a folder that
            // was never listed cannot be removed.
            info.dropped = true;
        } else {
            Append(info.folders, DropTrailingBackslash(value));
        }
    } else if (EqualNoCase(key, "ADDDIR")) {
        if (!info.addedFolder)
            info.addedFolder = CopyField(DropTrailingBackslash(value));
    } else if (EqualNoCase(key, "ADDGAIJI")) {
        if (!info.gaiji)
            info.gaiji = CopyField(DropTrailingBackslash(value));
    } else if (EqualNoCase(key, "MENUITEM")) {
        // The shortcut table is no larger than the others.
        if (info.menuItems.size() >= kMaxListEntries) {
            ShowReadFailure();
            info.dropped = true;
        } else {
            Append(info.menuItems, value);
        }
    } else if (EqualNoCase(key, "DLL")) {
        if (info.dlls.size() < kMaxDlls) {
            Append(info.dlls, value);
        } else {
            ShowReadFailure();
            info.dropped = true;
        }
    } else if (EqualNoCase(key, "FONT")) {
        // The value is split once more: "FONT=a.ttf,Name" arrives here as "a.ttf,Name" and yields
        // the file "a.ttf" and the value name "Name".
        const SplitResult font = SplitFields(value, ",");
        if (font.pieces < 2) {
            // The message is given here and the line still counts as a key line, so the caller
            // does not report it again.
            ShowBadLine(font.field[0]);
            info.dropped = true;
        } else if (info.fonts.size() < kMaxFonts) {
            try {
                info.fonts.push_back(FontEntry{font.field[0], font.field[1]});
            } catch (const std::bad_alloc&) {
                ShowBox("記憶體不足。", kCaption, MB_OK);
            }
        } else {
            ShowReadFailure();
            info.dropped = true;
        }
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Fails only when the file cannot be opened. Lines that are refused set info.dropped and reading
// goes on, so a caller has to look at that mark as well as the result. Entries are added to what
// info already holds.
bool ReadUninstallInfo(const char* path, UninstallInfo& info)
{
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        char text[kMaxText + 64];
        std::snprintf(text, sizeof text, "不能讀取移除資訊檔案「%s」。", path);
        ShowBox(text, kCaption, MB_OK);
        return false;
    }
    char buffer[kMaxText + 1];
    bool overlongShown = false;
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::string line(buffer);
        if (line.empty() || line.back() != '\n') {
            // A full buffer without its line end: either the line fits
            // exactly or it is longer than any line we keep. A longer line is
            // dropped whole; a piece of a path could name another file.
            const int next = std::fgetc(file);
            // With 259 characters before the line end, next is the line end itself: the line is
            // kept and the following fgets starts on a fresh line. With 260, next is the last
            // character and the line is dropped.
            if (next != '\n' && next != EOF) {
                int c = next;
                while (c != '\n' && c != EOF)
                    c = std::fgetc(file);
                info.dropped = true;
                // One box serves for all overlong lines, while the dropped mark is set for each.
                if (!overlongShown) {
                    ShowBox("移除資訊檔案不正確。", kCaption, MB_OK);
                    overlongShown = true;
                }
                continue;
            }
        }
        StripLineEnd(line);
        if (line.empty() || line[0] == ';' || line[0] == '[')
            continue;
        const SplitResult keyed = SplitFields(line, "=");
        // Text on both sides of an equals sign makes a key line; other lines list a file.
        if (keyed.pieces >= 2) {
            if (!ReadKeyLine(keyed, info)) {
                ShowBadLine(keyed.field[0]);
                info.dropped = true;
            }
            continue;
        }
        // Only the first piece is stored: "C:\App\a.exe,1" lists "C:\App\a.exe". A line of nothing
        // but commas has no pieces and is passed over.
        const SplitResult listed = SplitFields(line, ",");
        if (listed.pieces == 0)
            continue;
        if (info.files.size() >= kMaxListEntries) {
            ShowReadFailure();
            info.dropped = true;
            // A file beyond the 511th ends the reading altogether, whereas a full table of another
            // kind loses just the one line.
            break;
        }
        Append(info.files, listed.field[0]);
    }
    std::fclose(file);
    return true;
}

void FreeUninstallInfo(UninstallInfo& info)
{
    // Assigning a fresh object empties the lists and resets the depth and the dropped mark too, so
    // info can be filled anew.
    info = UninstallInfo();
}

bool ConfirmRemoval(const UninstallInfo& info)
{
    char text[kMaxText + 64];
    // A title read from the file comes from a line of at most 259 bytes, so it fits the buffer
    // along with the question; without a title the question simply names nothing.
    std::snprintf(text, sizeof text, "移除%s嗎？", info.title ? info.title->c_str() : "");
    // Only an explicit Yes goes on; a box that could not be shown is a No.
    return ShowBox(text, kCaption, MB_YESNO | MB_ICONWARNING) == IDYES;
}
