// Reading the uninstall-information file.
#include "tests/uninstaller/UninstallTestSupport.h"
#include "tools/kit/UninstallInfo.h"
#include "uninstaller/UnDroa.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using undroa_test::BoxRecorder;
using undroa_test::TempFolder;

// Checks how the uninstall-information file becomes an UninstallInfo and which message boxes
// appear on the way. The parsing tests build a file with UninstallInfoWriter, pass it through
// Read, and compare both the filled structure and the boxes a BoxRecorder caught. The recorder has
// to exist before the code under test runs, because it picks up boxes without being handed to that
// code. The last two tests cover the steps around parsing: finding the path in the command line
// and asking for confirmation.
const std::string kBadFile = "移除資訊檔案不正確。";
const std::string kReadFailed = "讀取移除資訊檔案失敗。";

// Expects success even for files with rejected lines: those show up in info.dropped and in the
// boxes, not in the return value. The boxes parameter is used here only to explain a failure, but
// it forces the caller to have a recorder in place.
UninstallInfo Read(const kit::UninstallInfoWriter& writer, BoxRecorder& boxes)
{
    TempFolder folder("info");
    const std::string path = folder / "uninst.inf";
    EXPECT_TRUE(writer.Write(path));
    UninstallInfo info;
    EXPECT_TRUE(ReadUninstallInfo(path.c_str(), info)) << boxes.Describe();
    return info;
}

TEST(UninstallInfoFile, ReadsKeysAndFileLines)
{
    BoxRecorder boxes;
    kit::UninstallInfoWriter w;
    // The lines mix accepted and odd forms. The second title shows that keys ignore case, that
    // blanks around the equals sign are dropped and that a later value replaces an earlier one.
    // ADDDIR works the other way round and keeps its first value.
    w.Line("[Uninstall]")
        .Line("; a comment")
        .Key("TITLE", "First")
        .Line("title = Game")
        .Key("APPREGISTRY", "Vesk5")
        .Key("APPVERSION", "1.0")
        .Key("UNREGISTRY", "Vesk5 Entry")
        .Key("MENUGROUP", "Droa\\Vesk5")
        .Key("MENUITEM", "Play")
        .Key("DIRDEPTH", "3x")
        .Key("DIRECTORY", "C:\\x\\Data\\")
        .Key("ADDDIR", "C:\\x\\")
        .Key("ADDDIR", "C:\\y")
        .Key("ADDGAIJI", "EUDC.TTE")
        .Key("DLL", "ctl3d32.dll")
        .Key("FONT", "droa.ttf, Droa Ming (TrueType)")
        .Key("SOMETHING", "else")
        .Key("FONT", "nocomma.ttf")
        .File("C:\\x\\a.dat,1234")
        .File("C:\\x\\a=b.dat")
        .Line("  ;C:\\x\\b.dat ")
        .Line("TITLE=")
        .Line("MENUITEM= ")
        .Line(",,,")
        .Line("");
    const UninstallInfo info = Read(w, boxes);

    EXPECT_EQ(info.title.value_or("(none)"), "Game");
    EXPECT_EQ(info.appKey.value_or("(none)"), "Vesk5");
    EXPECT_EQ(info.appVersion.value_or("(none)"), "1.0");
    EXPECT_EQ(info.uninstallEntry.value_or("(none)"), "Vesk5 Entry");
    EXPECT_EQ(info.menuGroup.value_or("(none)"), "Droa\\Vesk5");
    EXPECT_EQ(info.dirDepth, 3);
    EXPECT_EQ(info.folders, std::vector<std::string>{"C:\\x\\Data"});
    EXPECT_EQ(info.addedFolder.value_or("(none)"), "C:\\x") << "the first ADDDIR counts";
    EXPECT_EQ(info.gaiji.value_or("(none)"), "EUDC.TTE");
    EXPECT_EQ(info.dlls, std::vector<std::string>{"ctl3d32.dll"});
    ASSERT_EQ(info.fonts.size(), 1u);
    EXPECT_EQ(info.fonts[0].file, "droa.ttf");
    EXPECT_EQ(info.fonts[0].valueName, "Droa Ming (TrueType)");
    EXPECT_EQ(info.menuItems, (std::vector<std::string>{"Play", ""}));
    // A comma ends a file name, so "a.dat,1234" gives "a.dat". A semicolon starts a comment only
    // in the first column, so the indented one stays as a name. "TITLE=" with nothing behind it is
    // taken as a file line and leaves the title alone, while "MENUITEM= " has a blank there and
    // adds an empty item. The line of commas adds nothing and shows no box.
    EXPECT_EQ(info.files, (std::vector<std::string>{"C:\\x\\a.dat", ";C:\\x\\b.dat", "TITLE="}));
    EXPECT_TRUE(info.dropped) << "rejected lines listed something that is not removed";

    // Each rejected line: the general box, then one naming the key.
    const std::vector<std::string> expected = {kBadFile, "SOMETHING", kBadFile, "nocomma.ttf", kBadFile,
        "C:\\x\\a"};
    EXPECT_EQ(boxes.Texts(), expected) << boxes.Describe();
    ASSERT_EQ(boxes.Boxes().size(), expected.size());
    EXPECT_EQ(boxes.Boxes()[0].caption, "Droa移除程式");
    EXPECT_EQ(boxes.Boxes()[1].caption, kBadFile);
}

TEST(UninstallInfoFile, DepthReadsAsADecimalNumber)
{
    // Digits count up to the first other character, a sign is accepted, text without digits gives
    // 0, and a number too large for an int stops at the highest int.
    const std::pair<std::string, int> cases[] = {
        {"abc", 0}, {"3x", 3}, {" -2", -2}, {"+7", 7}, {"99999999999999999999", 2147483647}};
    for (const auto& c : cases) {
        BoxRecorder boxes;
        const UninstallInfo info = Read(kit::UninstallInfoWriter().Key("DIRDEPTH", c.first), boxes);
        EXPECT_EQ(info.dirDepth, c.second) << "DIRDEPTH=" << c.first;
    }
}

TEST(UninstallInfoFile, TablesStopAtTheirSize)
{
    BoxRecorder boxes;
    kit::UninstallInfoWriter w;
    for (int i = 0; i < 600; ++i) {
        const std::string n = std::to_string(i);
        w.Key("DIRECTORY", "C:\\x\\d" + n).Key("MENUITEM", "m" + n).Key("DLL", "l" + n + ".dll");
        w.Key("FONT", "f" + n + ".ttf,F" + n);
    }
    // The file lines come last because reading ends once their table overflows; keys placed behind
    // them would never be counted.
    for (int i = 0; i < 600; ++i)
        w.File("C:\\x\\f" + std::to_string(i));
    w.Key("TITLE", "after the files");
    const UninstallInfo info = Read(w, boxes);

    EXPECT_EQ(info.folders.size(), kMaxListEntries);
    EXPECT_EQ(info.menuItems.size(), kMaxListEntries);
    EXPECT_EQ(info.dlls.size(), kMaxDlls);
    EXPECT_EQ(info.fonts.size(), kMaxFonts);
    EXPECT_EQ(info.files.size(), kMaxListEntries);
    // Entries f0 to f510 fill the 511 places, and f511 is the line that ends the reading.
    EXPECT_EQ(info.files.back(), "C:\\x\\f510");
    EXPECT_FALSE(info.title) << "reading stops at the 512th file line";
    EXPECT_TRUE(info.dropped);
    // One box for every folder, shortcut, library and font line past its
    // table, one for the files.
    int failures = 0;
    for (const std::string& text : boxes.Texts())
        failures += text == kReadFailed;
    // Folders and shortcuts each overflow by 600 - 511 = 89 lines, libraries and fonts each by 600
    // - 64 = 536. That makes 178 + 1072 + 1 = 1251 boxes.
    EXPECT_EQ(failures, 2 * (600 - 511) + 2 * (600 - 64) + 1) << boxes.Describe().substr(0, 400);
}

TEST(UninstallInfoFile, SixtyFifthLibraryOrFontMarksTheFileShortened)
{
    for (const char* key : {"DLL", "FONT"}) {
        BoxRecorder boxes;
        kit::UninstallInfoWriter w;
        // Entries 0 to 63 fit and number 64 is the first one over. Only one of the two lists is
        // filled per round, so the sum below is that list's size.
        for (int i = 0; i < 65; ++i)
            w.Key(key, "f" + std::to_string(i) + ".ttf,F" + std::to_string(i));
        const UninstallInfo info = Read(w, boxes);
        EXPECT_EQ(info.dlls.size() + info.fonts.size(), 64u) << key;
        EXPECT_TRUE(info.dropped) << key;
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kReadFailed}) << key << "\n" << boxes.Describe();
    }
}

TEST(UninstallInfoFile, DropsLinesLongerThanItsBuffer)
{
    BoxRecorder boxes;
    // The prefix has 5 characters, so the path comes to 259, which with its terminating zero fills
    // MAX_PATH exactly.
    const std::string fits = "C:\\x\\" + std::string(259 - 5, 'a');
    // A second full path sits in the tail, where a reader that split long lines could pick it up.
    const std::string tooLong = "C:\\x\\" + std::string(300, 'b') + "\\C:\\x\\victim.dat";
    const std::string wayTooLong = "C:\\x\\" + std::string(5000, 'c');
    kit::UninstallInfoWriter w;
    // A key line is held to the same limit as a file line, and the short last line proves that
    // reading resumes at the next line break.
    w.File(fits).File(tooLong).Key("TITLE", std::string(400, 't')).File(wayTooLong).File("C:\\x\\last.dat");
    const UninstallInfo info = Read(w, boxes);

    ASSERT_EQ(fits.size(), 259u);
    EXPECT_EQ(info.files, (std::vector<std::string>{fits, "C:\\x\\last.dat"}))
        << "no piece of a longer line may become a path of its own";
    EXPECT_FALSE(info.title);
    EXPECT_TRUE(info.dropped);
    // Three lines are dropped, yet the box appears once.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kBadFile}) << boxes.Describe();
}

TEST(UninstallInfoFile, MissingFileShowsItsName)
{
    BoxRecorder boxes;
    UninstallInfo info;
    EXPECT_FALSE(ReadUninstallInfo("C:\\no such folder\\uninst.inf", info));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"不能讀取移除資訊檔案「C:\\no such folder\\uninst.inf」。"});

    // The newer recorder receives the box while the earlier one is still in scope.
    BoxRecorder longer;
    const std::string path = "C:\\" + std::string(2000, 'p');
    EXPECT_FALSE(ReadUninstallInfo(path.c_str(), info));
    ASSERT_EQ(longer.Boxes().size(), 1u);
    EXPECT_LT(longer.Boxes()[0].text.size(), 400u) << "the message buffer is bounded";
}

TEST(UninstallInfoFile, PathFromTheCommandLine)
{
    struct Case {
        const char* line;
        bool given;
        std::string path;
    };
    // Blanks and asterisks in front of the path are skipped. An asterisk alone still counts as a
    // given path, though an empty one. Quotes and trailing blanks stay part of the path.
    const Case cases[] = {
        {"", false, ""},
        {" \t ", false, ""},
        {"***", true, ""},
        {"* C:\\x\\info.txt", true, "C:\\x\\info.txt"},
        {"\t*C:\\Droa Games\\uninst.inf ", true, "C:\\Droa Games\\uninst.inf "},
        {"\"C:\\x.inf\"", true, "\"C:\\x.inf\""},
    };
    for (const Case& c : cases) {
        // The marker text makes the "***" case prove that the path is really emptied.
        std::string path = "(untouched)";
        EXPECT_EQ(InfoPathFromCommandLine(c.line, path), c.given) << "line [" << c.line << "]";
        if (c.given) {
            EXPECT_EQ(path, c.path) << "line [" << c.line << "]";
        }
    }
    std::string path;
    EXPECT_FALSE(InfoPathFromCommandLine(nullptr, path));
}

TEST(UninstallInfoFile, ConfirmationGoesOnOnlyOnYes)
{
    UninstallInfo info;
    info.title = "Vesk5";
    // MessageBox returns 0 when it can't show the box, so a question nobody saw must not start the
    // removal.
    const std::pair<int, bool> answers[] = {{IDYES, true}, {IDNO, false}, {0, false}, {IDCANCEL, false}};
    for (const auto& a : answers) {
        BoxRecorder boxes;
        boxes.Answer(a.first);
        EXPECT_EQ(ConfirmRemoval(info), a.second) << "answer " << a.first;
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "移除Vesk5嗎？");
        EXPECT_EQ(boxes.Boxes()[0].type, static_cast<unsigned>(MB_YESNO | MB_ICONWARNING));
    }
    // No answer is set here, so the expected true relies on the recorder replying yes by default.
    // A missing title simply leaves the name out of the question.
    BoxRecorder untitled;
    EXPECT_TRUE(ConfirmRemoval(UninstallInfo()));
    EXPECT_EQ(untitled.Texts(), std::vector<std::string>{"移除嗎？"});
}

}  // namespace
