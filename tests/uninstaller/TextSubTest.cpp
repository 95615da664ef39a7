// Text and path helpers, and the checks that keep removal inside the copy.
#include "uninstaller/SafePath.h"
#include "uninstaller/TextSub.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// "許" is 0xB3 0x5C in Big5: its trail byte is a backslash.
const std::string kTrail5C = "許";

// Stops with a clear message if the process runs in another code page. There 0x5C would be an
// ordinary backslash, and the double-byte cases would fail for a reason that has nothing to do
// with the helpers.
TEST(UninstallTextSub, RunsInTheBig5CodePage)
{
    ASSERT_EQ(GetACP(), 950u) << "the double-byte cases below need the Big5 code page";
    ASSERT_EQ(kTrail5C.size(), 2u);
    ASSERT_EQ(kTrail5C[1], '\\');
}

TEST(UninstallTextSub, JoinAndSplitPaths)
{
    struct Case {
        std::string folder, name, joined;
    };
    // JoinPath adds a backslash unless the folder already ends in a real one. The third folder's
    // last byte is 0x5C but belongs to a character, so it still needs a separator.
    const Case cases[] = {
        {"C:\\Games", "a.dat", "C:\\Games\\a.dat"},
        {"C:\\Games\\", "a.dat", "C:\\Games\\a.dat"},
        {"C:\\" + kTrail5C, "a.dat", "C:\\" + kTrail5C + "\\a.dat"},
        {"", "a.dat", "\\a.dat"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << "folder " << c.folder;

    struct Split {
        std::string path, folder, name;
    };
    // The cut is made at the last real backslash, which is not kept in either part. In the third
    // path the final byte is again a trail byte, so the name stays whole.
    const Split splits[] = {
        {"C:\\Games\\unDroa.exe", "C:\\Games", "unDroa.exe"},
        {"unDroa.exe", "", "unDroa.exe"},
        {"C:\\" + kTrail5C + "\\x" + kTrail5C, "C:\\" + kTrail5C, "x" + kTrail5C},
    };
    for (const Split& s : splits) {
        std::string folder, name;
        SplitPath(s.path, folder, name);
        EXPECT_EQ(folder, s.folder) << "path " << s.path;
        EXPECT_EQ(name, s.name) << "path " << s.path;
    }
}

TEST(UninstallTextSub, TrimsStripsAndReplaces)
{
    EXPECT_EQ(TrimBlanks(" \t Game \t"), "Game");
    EXPECT_EQ(TrimBlanks(" \t "), "");
    std::string line = "TITLE=Game\r\n";
    StripLineEnd(line);
    EXPECT_EQ(line, "TITLE=Game");
    // Only the part after the last dot is replaced, and a name without a dot gets the extension
    // appended.
    EXPECT_EQ(ReplaceExtension("font.ttf", ".fot"), "font.fot");
    EXPECT_EQ(ReplaceExtension("a.b.ttf", ".fot"), "a.b.fot");
    EXPECT_EQ(ReplaceExtension("font", ".fot"), "font.fot");
    EXPECT_EQ(DropTrailingBackslash("C:\\x\\"), "C:\\x");
    EXPECT_EQ(DropTrailingBackslash("C:\\" + kTrail5C), "C:\\" + kTrail5C) << "a trail byte is no backslash";
    EXPECT_TRUE(EqualNoCase("C:\\Games\\A.DAT", "c:\\games\\a.dat"));
    // Double-byte characters whose trail bytes differ only in letter case are different characters.
    EXPECT_FALSE(EqualNoCase("\xA4\x61", "\xA4\x41"));
}

// With false as the third argument the folder itself does not count as inside. A match must also
// end at a separator: Vesk5x begins with Vesk5 but is another folder.
TEST(UninstallSafePath, KeepsRemovalInsideTheCopy)
{
    const std::string root = "C:\\Droa Games\\Vesk5";
    struct Case {
        std::string path;
        bool inside;
    };
    // Some cases are refused because Windows reads them differently from how they look: it drops
    // blanks and dots at the end of a name, so ".. " can act as "..", and a colon after a file
    // name selects a stream. The last path is over MAX_PATH.
    const Case cases[] = {
        {"C:\\Droa Games\\Vesk5\\Vesk5.exe", true},
        {"c:\\droa games\\VESK5\\Data\\a.vrd", true},
        {"C:/Droa Games/Vesk5/Data/a.vrd", true},
        {"C:\\Droa Games\\Vesk5", false},  // the folder itself is no file
        {"C:\\Droa Games\\Vesk5\\..\\Other\\a.dat", false},
        {"C:\\Droa Games\\Vesk5\\Data\\..\\..\\..\\Windows\\win.ini", false},
        {"C:\\Droa Games\\Vesk5\\.. \\x", false},
        {"C:\\Droa Games\\Vesk5\\Data.\\x", false},
        {"C:\\Droa Games\\Vesk5x\\a.dat", false},
        {"C:\\Droa Games\\Vesk", false},
        {"C:\\Windows\\system32\\kernel32.dll", false},
        {"D:\\Droa Games\\Vesk5\\a.dat", false},
        {"Data\\a.vrd", false},
        {"C:Data\\a.vrd", false},
        {"\\Droa Games\\Vesk5\\a.dat", false},
        {"\\\\server\\share\\Vesk5\\a.dat", false},
        {"\\\\?\\C:\\Droa Games\\Vesk5\\a.dat", false},
        {"C:\\Droa Games\\Vesk5\\a.dat:stream", false},
        {"C:\\Droa Games\\Vesk5\\*.*", false},
        {"C:\\Droa Games\\Vesk5\\\\a.dat", false},
        {"", false},
        {"C:\\Droa Games\\Vesk5\\" + std::string(260, 'a'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInsideFolder(c.path, root, false), c.inside) << "path " << c.path;
    // With true the folder itself is accepted, as is needed when it is the folder to be removed.
    EXPECT_TRUE(IsInsideFolder(root, root, true));
    EXPECT_TRUE(IsInsideFolder("C:\\" + kTrail5C + "\\a", "C:\\" + kTrail5C, false));
    // The text begins with the folder's bytes, and the byte before "a" is 0x5C, but that byte is
    // half of a character and separates nothing.
    EXPECT_FALSE(IsInsideFolder("C:\\" + kTrail5C + "a", "C:\\" + kTrail5C, false));
}

TEST(UninstallSafePath, NamesChainsAndInstallFolders)
{
    // A plain name is a single path part that Windows would not change or split; the trail byte in
    // the last case must not be taken for a separator.
    const std::pair<std::string, bool> names[] = {
        {"font.ttf", true}, {"", false}, {"..", false}, {".", false}, {"a\\b", false},
        {"a/b", false}, {"C:a", false}, {"x ", false}, {kTrail5C + ".ttf", true},
    };
    for (const auto& n : names)
        EXPECT_EQ(IsPlainName(n.first), n.second) << "name " << n.first;

    // A chain is one or more plain names with single backslashes between them, and none at either
    // end.
    const std::pair<std::string, bool> chains[] = {
        {"Vesk5", true}, {"Droa\\Vesk5", true}, {"", false}, {" ", false}, {"\\", false},
        {"\\Vesk5", false}, {"Vesk5\\", false}, {"..\\Other", false}, {"Droa\\\\Vesk5", false},
    };
    for (const auto& c : chains)
        EXPECT_EQ(IsRelativeChain(c.first), c.second) << "chain " << c.first;

    const std::vector<std::string> systemFolders = {"C:\\windows", "C:\\windows\\system32", "C:\\Program Files",
        "C:\\users\\me", "C:\\users\\me\\Desktop"};
    const std::pair<std::string, bool> installs[] = {
        {"C:\\Droa Games\\Vesk5", true}, {"C:\\", false}, {"C:\\windows", false},
        {"C:\\windows\\system32", false}, {"C:\\windows\\Vesk5", false}, {"Z:\\x", true},
        {"\\\\server\\share", false}, {"C:\\Program Files", false}, {"C:\\program files\\Droa\\Vesk5", true},
        {"C:\\users\\me", false}, {"C:\\users", false}, {"C:\\users\\me\\Desktop", false},
        {"C:\\users\\me\\Desktop\\Vesk5", true},
    };
    for (const auto& i : installs)
        EXPECT_EQ(IsUsableInstallFolder(i.first, "C:\\windows", systemFolders), i.second) << "folder " << i.first;
}

TEST(UninstallSafePath, FolderDepthStopsAtTheCopysEnd)
{
    const std::vector<std::string> systemFolders = {"C:\\windows", "C:\\Program Files"};
    struct Case {
        const char* self;
        int asked, passed;
    };
    const Case cases[] = {
        {"C:\\Droa Games\\Vesk5\\unDroa.exe", 2, 2},
        {"C:\\Droa Games\\Vesk5\\unDroa.exe", 9, 2},
        {"C:\\Droa Games\\Vesk5\\unDroa.exe", -3, 0},
        {"C:\\Droa Games\\Vesk5\\unDroa.exe", 1, 1},
        {"C:\\Program Files\\Droa\\Vesk5\\unDroa.exe", 9, 2},
        {"C:\\unDroa.exe", 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoundedFolderDepth(c.asked, c.self, systemFolders), c.passed) << c.self << " " << c.asked;
}

TEST(UninstallSafePath, TextNamesAPathInTheCopy)
{
    const std::string copy = "C:\\Droa Games\\Vesk5";
    // The path must stand as a whole within the text. Vesk50 fails because the name goes on after
    // the match, and "XC:" fails because a letter comes before it.
    const std::pair<std::string, bool> texts[] = {
        {"\"C:\\Droa Games\\Vesk5\\unDroa.exe\" C:\\Droa Games\\Vesk5\\uninst.inf", true},
        {"c:\\droa games\\vesk5\\unDroa.exe x", true},
        {"C:\\Droa Games\\Vesk5", true},
        {"C:\\Droa Games\\Vesk50\\unDroa.exe", false},
        {"C:\\Other\\unDroa.exe C:\\Droa Games\\Vesk5x.inf", false},
        {"XC:\\Droa Games\\Vesk5\\a", false},
        {"", false},
    };
    for (const auto& t : texts)
        EXPECT_EQ(NamesPathIn(t.first, copy), t.second) << t.first;
    // The command of an uninstall entry: the program it starts must be ours.
    const std::string self = copy + "\\unDroa.exe";
    EXPECT_TRUE(NamesPathIn("\"" + self + "\" x.inf", self, true));
    EXPECT_TRUE(NamesPathIn(self + " x.inf", self, true));
    // With true as the third argument only the start of the text counts, after an optional quote.
    // Here self is merely an argument of remove.exe.
    EXPECT_FALSE(NamesPathIn("C:\\Other\\remove.exe " + self, self, true));
    EXPECT_FALSE(NamesPathIn("C:\\Other\\remove.exe \"" + self + "\"", self, true));
}

}  // namespace
