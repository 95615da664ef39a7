// The removal steps on a generated installed copy, and on hostile information files.
#include "tests/uninstaller/UninstallTestSupport.h"
#include "tools/kit/UninstallInfo.h"
#include "uninstaller/UnDroa.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <set>

namespace {

using namespace undroa_test;

// Parent key of the entries for removable programs; the tests append a backslash and an entry's
// name to reach a single entry.
const char kUninstallList[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kFontList[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
// These texts are compared with recorded box texts byte for byte, so they must be compiled to the
// same narrow encoding as the uninstaller's own. kInUse already ends with the blank line before
// the file names, while kFontQuestion does not, so the tests add two line ends after it.
const std::string kInUse = "以下檔案可能正被其他應用程式使用中，因此不能刪除。\n\n";
const std::string kFontQuestion = "以下檔案可能正被其他應用程式使用中，要刪除嗎？";
const std::string kResourceFailed = "刪除字型資源失敗";

// Walks the folder recursively and returns full paths, of folders as well as files. Every path
// starts with the spelling passed in, so two results can be compared only when both calls used the
// same spelling. A folder that cannot be searched gives an empty set.
std::set<std::string> FilesUnder(const std::string& folder)
{
    std::set<std::string> out;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return out;
    do {
        const std::string name = found.cFileName;
        // A folder lists itself and its parent too; following those entries would recurse without
        // end.
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "\\" + name;
        out.insert(path);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            for (const std::string& inner : FilesUnder(path))
                out.insert(inner);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return out;
}

// Puts each path on a line of its own for a failure message; an empty set gives an empty string.
std::string Join(const std::set<std::string>& paths)
{
    std::string out;
    for (const std::string& p : paths)
        out += "\n  " + p;
    return out;
}

// An installed copy in a throwaway folder, with its keys, shortcuts and font.
class InstalledCopy : public ::testing::Test {
protected:
    // Writes to the real registry, the Programs menu and the fonts folder as well as to the
    // temporary folder, so whatever is added here outside root needs a matching step in TearDown.
    // A failed ASSERT here skips the test's body, but TearDown still runs.
    void SetUp() override
    {
        // The copy lies two folders below root, so install\..\..\Outside leads to the neighbour
        // folder that must survive. The paths in the hostile list count on this depth.
        install = root / "Droa Games\\Vesk5";
        outside = root / "Outside";
        MakeFolders(install + "\\Data\\Sub");
        MakeFolders(install + "\\Save");
        MakeFolders(outside + "\\Empty");
        for (const char* f : {"Vesk5.exe", "unDroa.exe", "Data\\a.vrd", "Data\\Sub\\b.vrd", "Save\\s1.sav"})
            WriteFile(install + "\\" + f);
        // DeleteFileA refuses a read-only file, so this one goes only if the attribute is cleared
        // first.
        SetFileAttributesA((install + "\\Save\\s1.sav").c_str(), FILE_ATTRIBUTE_READONLY);
        WriteFile(outside + "\\keep.dat");

        folders.windows = WindowsFolder();
        char system[MAX_PATH];
        GetSystemDirectoryA(system, sizeof system);
        folders.system = system;
        folders.fonts = FontFolderFor(folders.windows, true);
        folders.install = install;
        folders.self = install + "\\unDroa.exe";
        folders.nt = IsWindowsNT();

        SetRegString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa\\UndroaTest\\1.0", "Path", install);
        SetRegString(HKEY_CURRENT_USER, "Software\\Droa\\UndroaTest\\Settings", "Speed", "3");
        // Both entries mention the copy's uninst.inf, but only the first one starts the copy's own
        // unDroa.exe. The second starts a program in outside, so a check that accepts the copy's
        // path anywhere in the command would wrongly claim it.
        SetRegString(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\UndroaTest Entry", "UninstallString",
            "\"" + install + "\\unDroa.exe\" " + install + "\\uninst.inf");
        SetRegString(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\Undroa Other", "UninstallString",
            outside + "\\unDroa.exe " + install + "\\uninst.inf");
        // The value holds a full path while FullInfo names the font by its file name alone, so a
        // match has to work on the last part of the path.
        SetRegString(HKEY_CURRENT_USER, "EUDC\\932", "SystemDefaultEUDCFont", "C:\\FONTS\\UNDROA.TTE");

        group = ProgramsFolder() + "\\Droa Undroa Test";
        MakeFolders(group);
        // Both targets lie inside the copy. It is the target, not the shortcut's name or group,
        // that makes a shortcut part of the installation.
        ASSERT_TRUE(MakeShortcut(group + "\\Play.lnk", install + "\\Vesk5.exe"));
        ASSERT_TRUE(MakeShortcut(group + "\\Readme.lnk", install + "\\Data\\a.vrd"));

        fontPath = folders.fonts + "\\UndroaFake.ttf";
        // Plain text cannot be loaded as a font, so unloading it fails and the kResourceFailed box
        // appears. BoxRecorder answers an abort/retry/ignore box with Abort unless told otherwise,
        // so a test that wants this font gone must set Ignore.
        WriteFile(fontPath, "not a font");
        SetRegString(HKEY_LOCAL_MACHINE, kFontList, "Undroa Fake (TrueType)", "UndroaFake.ttf");
    }

    void TearDown() override
    {
        // Registry names ignore case, so this one spelling also finds the keys written under
        // "Software".
        for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            DeleteRegTree(hive, "SOFTWARE\\Droa\\UndroaTest");
            DeleteRegTree(hive, "SOFTWARE\\Droa\\OtherApp");
            // RegDeleteKeyA refuses a key that still has subkeys, so the company key stays if
            // anything besides the two test applications lives under it.
            RegDeleteKeyA(hive, "SOFTWARE\\Droa");
        }
        DeleteRegTree(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\UndroaTest Entry");
        DeleteRegTree(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\Undroa Other");
        DeleteRegTree(HKEY_CURRENT_USER, "EUDC\\932");
        // SetUp gives group its value before its first ASSERT. That order matters, because
        // RemoveTree with an empty path would search the root of the current drive.
        RemoveTree(group);
        SetFileAttributesA(fontPath.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(fontPath.c_str());
        // Only the single value is deleted; the key itself also lists the system's own fonts.
        HKEY fonts = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kFontList, 0, KEY_SET_VALUE, &fonts) == ERROR_SUCCESS) {
            RegDeleteValueA(fonts, "Undroa Fake (TrueType)");
            RegCloseKey(fonts);
        }
    }

    // Lists all that SetUp made for the copy, plus three things that do not exist: the menu item
    // Missing, nosuch-undroa.dll and Data\gone-already.vrd. Folders are listed deepest first,
    // Data\Sub before Data before the copy itself, because a folder can be removed only once it is
    // empty. One of them ends in a backslash and the others do not, so both forms get read.
    kit::UninstallInfoWriter FullInfo() const
    {
        kit::UninstallInfoWriter w;
        w.Key("TITLE", "Vesk5")
            .Key("APPREGISTRY", "UndroaTest")
            .Key("APPVERSION", "1.0")
            .Key("UNREGISTRY", "UndroaTest Entry")
            .Key("MENUGROUP", "Droa Undroa Test")
            .Key("MENUITEM", "Play")
            .Key("MENUITEM", "Readme")
            .Key("MENUITEM", "Missing")
            .Key("DIRDEPTH", "2")
            .Key("DIRECTORY", install + "\\Data\\Sub\\")
            .Key("DIRECTORY", install + "\\Data")
            .Key("DIRECTORY", install + "\\Save")
            .Key("DIRECTORY", install)
            .Key("ADDDIR", root / "Droa Games")
            .Key("ADDGAIJI", "UNDROA.TTE")
            .Key("DLL", "kernel32.dll")
            .Key("DLL", "nosuch-undroa.dll")
            .Key("FONT", "UndroaFake.ttf,Undroa Fake (TrueType)");
        // Here a comma and a number follow the path, as in "Vesk5.exe,100"; other tests list bare
        // paths, and both forms must lead to the same file.
        for (const char* f : {"Vesk5.exe", "unDroa.exe", "Data\\a.vrd", "Data\\Sub\\b.vrd", "Save\\s1.sav",
                 "Data\\gone-already.vrd"})
            w.File(install + "\\" + f + ",100");
        return w;
    }

    // Writes the list to disk and reads it back, so the tests use the uninstaller's real parser
    // instead of a hand-filled structure. The checks are EXPECT because gtest's ASSERT macros only
    // work in functions that return void.
    UninstallInfo ReadInfo(const kit::UninstallInfoWriter& writer)
    {
        // The file lies in root and is deleted again before the removal starts, so it does not
        // turn up in a later listing of root.
        const std::string path = root / "uninst.inf";
        EXPECT_TRUE(writer.Write(path));
        UninstallInfo info;
        EXPECT_TRUE(ReadUninstallInfo(path.c_str(), info));
        DeleteFileA(path.c_str());
        return info;
    }

    // Destroyed with the fixture, after TearDown has run; its destructor deletes the whole folder
    // tree, outside included.
    TempFolder root{"copy"};
    std::string install, outside, group, fontPath;
    UninstallFolders folders;
};

// Runs the complete list and then checks the three places it may change: the disk, the registry
// and the boxes shown.
TEST_F(InstalledCopy, RemovesWhatTheFileListsAndNothingElse)
{
    BoxRecorder boxes;
    boxes.AnswerWhen(kResourceFailed, IDIGNORE);  // the fake font was never loaded
    const UninstallInfo info = ReadInfo(FullInfo());
    RemovalReport report;
    RemoveInstallation(info, folders, report);

    // Only the uninstaller and the folders holding it stay, for the removal program.
    const std::set<std::string> expected = {root / "Droa Games", install, install + "\\unDroa.exe", outside,
        outside + "\\Empty", outside + "\\keep.dat"};
    // Comparing whole sets catches both kinds of error, a listed file left behind and an unlisted
    // one gone. The read-only file in Save must be missing here too.
    EXPECT_EQ(FilesUnder(root.Path()), expected) << "left:" << Join(FilesUnder(root.Path()));

    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa")) << "the company key goes when it is empty";
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Droa"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\UndroaTest Entry"));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\Undroa Other"));
    // Only the value that names the font goes; the key around it stays, even when nothing is left
    // in it.
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "EUDC\\932"));
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, "EUDC\\932", "SystemDefaultEUDCFont"));
    EXPECT_FALSE(Exists(group)) << "the emptied group goes";
    EXPECT_FALSE(Exists(fontPath));
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, kFontList, "Undroa Fake (TrueType)"));
    EXPECT_TRUE(Exists(folders.system + "\\kernel32.dll")) << "shared libraries are only reported";

    // The order of the boxes follows the order of the steps: the shared library, the question
    // about the font, then the failed unloading. The library that does not exist gets no mention
    // in the first box.
    ASSERT_EQ(boxes.Boxes().size(), 3u) << boxes.Describe();
    EXPECT_EQ(boxes.Boxes()[0].text, kInUse + folders.system + "\\kernel32.dll\n");
    EXPECT_EQ(boxes.Boxes()[1].text, kFontQuestion + "\n\n" + fontPath + "\n");
    // rfind with position 0 tests for a prefix, so the rest of this text is left open.
    EXPECT_EQ(boxes.Boxes()[2].text.rfind(kResourceFailed, 0), 0u) << boxes.Describe();
    // Entries whose target is already missing count neither as skipped nor as unfinished work.
    EXPECT_TRUE(report.skipped.empty());
    EXPECT_FALSE(report.incomplete) << "everything listed is gone";
}

// The uninstaller may be started through an 8.3 path while the list holds long names. A plain
// prefix comparison would then take every file for a foreign one, so both spellings have to be
// brought to one form.
TEST_F(InstalledCopy, CopyStartedByItsShortNameStillOwnsItsFiles)
{
    char shortInstall[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameA(install.c_str(), shortInstall, sizeof shortInstall), 0u);
    // "Droa Games" contains a blank, which no 8.3 name may, so the short form differs wherever the
    // volume keeps short names.
    ASSERT_NE(std::string(shortInstall), install) << "the fixture's folder needs a short name of its own";
    folders.install = shortInstall;
    // The case differs from the listed unDroa.exe as well; the file must still be recognised as
    // the running program and left alone.
    folders.self = folders.install + "\\UNDROA.EXE";
    BoxRecorder boxes;
    kit::UninstallInfoWriter w;
    w.Key("DIRECTORY", install + "\\Data\\Sub").Key("DIRECTORY", install).File(install + "\\Data\\Sub\\b.vrd")
        .File(install + "\\unDroa.exe");
    RemovalReport report;
    RemoveInstallation(ReadInfo(w), folders, report);
    EXPECT_FALSE(Exists(install + "\\Data\\Sub"));
    EXPECT_TRUE(Exists(install + "\\unDroa.exe"));
    EXPECT_TRUE(report.skipped.empty()) << boxes.Describe();
    EXPECT_FALSE(report.incomplete);
}

// Each registry step depends on its own line in the list. With no APPREGISTRY line the
// application's keys stay in both hives, and that does not count as incomplete.
TEST_F(InstalledCopy, WithoutApplicationKeyTheEntryAndLinkStillGo)
{
    BoxRecorder boxes;
    kit::UninstallInfoWriter w;
    w.Key("UNREGISTRY", "UndroaTest Entry").Key("ADDGAIJI", "UNDROA.TTE");
    RemovalReport report;
    RemoveInstallation(ReadInfo(w), folders, report);
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa\\UndroaTest\\1.0"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Droa\\UndroaTest\\Settings"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\UndroaTest Entry"));
    EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, "EUDC\\932", "SystemDefaultEUDCFont"));
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Describe();
    EXPECT_FALSE(report.incomplete);
}

TEST_F(InstalledCopy, CompanyKeyStaysWhileAnotherApplicationUsesIt)
{
    // Not read below, yet it must be alive during the removal: its constructor installs the
    // handler that answers the boxes and its destructor takes it away.
    BoxRecorder boxes;
    // Made in one hive only, so the two company keys are judged apart: the one in
    // HKEY_LOCAL_MACHINE still has a subkey and stays, the one in HKEY_CURRENT_USER becomes empty
    // and goes.
    SetRegString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa\\OtherApp", "v", "1");
    RemovalReport report;
    RemoveInstallation(ReadInfo(kit::UninstallInfoWriter().Key("APPREGISTRY", "UndroaTest")), folders, report);
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa\\UndroaTest"));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa\\OtherApp"));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Droa"));
}

// The stored value is C:\FONTS\UNDROA.TTE. Only the whole path or its exact last part may match,
// with the case respected. "U", "TTE", "FONTS" and "ROA.TTE" all occur somewhere in the value, so
// a substring search would delete the link for each of them.
TEST_F(InstalledCopy, EudcLinkGoesOnlyWhenItNamesOurFont)
{
    const std::pair<std::string, bool> cases[] = {
        {"UNDROA.TTE", true}, {"C:\\FONTS\\UNDROA.TTE", true}, {"undroa.tte", false}, {"OTHER.TTE", false},
        {" ", false}, {"U", false}, {"TTE", false}, {"FONTS", false}, {"ROA.TTE", false}};
    for (const auto& c : cases) {
        // Set again on each round, because a matching case deletes the value.
        SetRegString(HKEY_CURRENT_USER, "EUDC\\932", "SystemDefaultEUDCFont", "C:\\FONTS\\UNDROA.TTE");
        BoxRecorder boxes;
        RemovalReport report;
        RemoveInstallation(ReadInfo(kit::UninstallInfoWriter().Key("ADDGAIJI", c.first)), folders, report);
        EXPECT_EQ(RegValueExists(HKEY_CURRENT_USER, "EUDC\\932", "SystemDefaultEUDCFont"), !c.second)
            << "ADDGAIJI=" << c.first;
    }
    // Now the key is absent altogether. Looking for the value must open the key and not create it.
    DeleteRegTree(HKEY_CURRENT_USER, "EUDC\\932");
    BoxRecorder boxes;
    RemovalReport report;
    RemoveInstallation(ReadInfo(kit::UninstallInfoWriter().Key("ADDGAIJI", "UNDROA")), folders, report);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "EUDC\\932")) << "a missing key is not made";
}

// The font's file and its list value share one fate: both go only after Yes to the question and
// Ignore at the failed unloading, and otherwise both stay and the report is marked incomplete.
TEST_F(InstalledCopy, FontAnswers)
{
    struct Case {
        const char* name;
        // The question's answer 0 is what MessageBox returns when no box could be shown, and it
        // must count as No. The retry answer matters only after a Yes.
        int question, retry;
        bool gone;
    };
    const Case cases[] = {
        {"Yes, then Ignore", IDYES, IDIGNORE, true},
        {"Yes, then Abort", IDYES, IDABORT, false},
        {"No", IDNO, IDIGNORE, false},
        {"question not shown", 0, IDIGNORE, false},
    };
    for (const Case& c : cases) {
        // The first case deletes the file and the value, so both are made again before each case.
        WriteFile(fontPath, "not a font");
        SetRegString(HKEY_LOCAL_MACHINE, kFontList, "Undroa Fake (TrueType)", "UndroaFake.ttf");
        // A fresh recorder per case, so no rule from the case before can answer.
        BoxRecorder boxes;
        boxes.AnswerWhen(kFontQuestion, c.question);
        boxes.AnswerWhen(kResourceFailed, c.retry);
        RemovalReport report;
        // Calls the file step directly, so the registry keys and shortcuts from SetUp play no
        // part. The FONT line holds the file name, a comma and the name of the value in the font
        // list.
        RemoveFilesAndDirectories(ReadInfo(kit::UninstallInfoWriter().Key("FONT", "UndroaFake.ttf,Undroa Fake (TrueType)")),
            folders, report);
        EXPECT_EQ(Exists(fontPath), !c.gone) << c.name << "\n" << boxes.Describe();
        EXPECT_EQ(RegValueExists(HKEY_LOCAL_MACHINE, kFontList, "Undroa Fake (TrueType)"), !c.gone) << c.name;
        EXPECT_EQ(report.incomplete, !c.gone) << c.name;
    }
}

TEST_F(InstalledCopy, RealFontIsUnloadedAndDeleted)
{
    // HostPath turns this into a path on Wine's Z: drive. Where the font is missing the copy fails
    // and the test is skipped.
    const std::string source = HostPath("/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Oblique.ttf");
    const std::string realFont = folders.fonts + "\\UndroaReal.ttf";
    if (!CopyFileA(source.c_str(), realFont.c_str(), FALSE))
        GTEST_SKIP() << "no TrueType font at " << source;
    // AddFontResourceA returns how many fonts it loaded, so 0 means failure.
    ASSERT_GT(AddFontResourceA(realFont.c_str()), 0);
    SetRegString(HKEY_LOCAL_MACHINE, kFontList, "Undroa Real (TrueType)", "UndroaReal.ttf");
    BoxRecorder boxes;
    // Wine's RemoveFontResource fails even for a font it has loaded: there the
    // retry box comes, and Ignore goes on to the files.
    boxes.AnswerWhen(kResourceFailed, IDIGNORE);
    RemovalReport report;
    RemoveFilesAndDirectories(ReadInfo(kit::UninstallInfoWriter().Key("FONT", "UndroaReal.ttf,Undroa Real (TrueType)")),
        folders, report);
    EXPECT_FALSE(Exists(realFont)) << "a loaded font's file is deleted\n" << boxes.Describe();
    EXPECT_FALSE(RegValueExists(HKEY_LOCAL_MACHINE, kFontList, "Undroa Real (TrueType)"));
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes()[0].text, kFontQuestion + "\n\n" + realFont + "\n");
    // One box where unloading works, two where the retry box follows the question.
    EXPECT_LE(boxes.Boxes().size(), 2u) << boxes.Describe();
    EXPECT_FALSE(report.incomplete);
    // TearDown knows only UndroaFake.ttf, so this test deletes its own font in case the removal
    // left it.
    DeleteFileA(realFont.c_str());
}

TEST_F(InstalledCopy, HostileFileRemovesNothingOutsideTheCopy)
{
    // An empty name joined to the company key would name the company key itself. These two
    // neighbours would vanish with it and so give the mistake away.
    SetRegString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa\\OtherApp", "v", "1");
    SetRegString(HKEY_CURRENT_USER, "Software\\Droa\\OtherApp", "v", "1");
    // The value's text begins with UndroaFake.ttf but names a different file, so comparing only
    // the beginning is not enough.
    SetRegString(HKEY_LOCAL_MACHINE, kFontList, "Undroa Other (TrueType)", "UndroaFake.ttf.other");
    const std::string windows = folders.windows;
    // Taken before the removal, with the same folder spelling as the later listing, so the two
    // sets can be compared.
    const std::set<std::string> systemBefore = FilesUnder(folders.system);
    const std::set<std::string> outsideBefore = FilesUnder(root.Path() + "\\Outside");

    kit::UninstallInfoWriter w;
    // The blank names come as a space, as nothing and as a tab. The paths leave the copy in
    // several ways: climbing with .. and either kind of slash, plain absolute paths, a network
    // share, a drive without a backslash, and relative names. In the last entry a folder name of
    // 400 letters makes the path longer than MAX_PATH, though its three .. steps would still end
    // at Outside\keep.dat.
    w.Key("APPREGISTRY", " ")
        .Key("UNREGISTRY", "")
        .Line("UNREGISTRY=\t")
        .Key("ADDGAIJI", " ")
        .Key("MENUGROUP", "..\\..")
        .Key("MENUITEM", "Play")
        .Key("FONT", "..\\win.ini,Undroa Fake (TrueType)")
        .Key("FONT", "C:\\windows\\win.ini,x")
        .Key("FONT", "UndroaFake.ttf,Undroa Other (TrueType)")
        .Key("DIRECTORY", outside + "\\Empty")
        .Key("DIRECTORY", install + "\\..\\..\\Outside\\Empty")
        .Key("DIRECTORY", "C:\\")
        .Key("DIRECTORY", folders.system)
        .Key("ADDDIR", "Outside\\Empty")
        .File(outside + "\\keep.dat")
        .File(install + "\\..\\..\\Outside\\keep.dat")
        .File(install + "\\Data\\..\\..\\..\\Outside\\keep.dat")
        .File(install + "\\Data/../../../Outside/keep.dat")
        .File(windows + "\\win.ini")
        .File(folders.system + "\\kernel32.dll")
        .File("keep.dat")
        .File("\\\\localhost\\C$\\windows\\win.ini")
        .File("C:windows\\win.ini")
        .File(install + "\\" + std::string(400, 'x') + "\\..\\..\\..\\Outside\\keep.dat");
    // Files n0.vrd to n699.vrd would lie inside the copy but were never made, so they lengthen the
    // list without giving the removal anything to delete.
    for (int i = 0; i < 700; ++i)
        w.File(install + "\\Data\\n" + std::to_string(i) + ".vrd");
    BoxRecorder boxes;
    boxes.AnswerWhen(kResourceFailed, IDIGNORE);
    const UninstallInfo info = ReadInfo(w);
    RemovalReport report;
    RemoveInstallation(info, folders, report);

    EXPECT_EQ(FilesUnder(root.Path() + "\\Outside"), outsideBefore);
    EXPECT_EQ(FilesUnder(folders.system), systemBefore);
    EXPECT_TRUE(Exists(windows + "\\win.ini"));
    for (HKEY r : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
        EXPECT_TRUE(RegKeyExists(r, "SOFTWARE\\Droa\\OtherApp")) << "a blank application key removes nothing";
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa\\UndroaTest\\1.0"));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\Undroa Other"))
        << "a blank entry removes nothing";
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, "EUDC\\932", "SystemDefaultEUDCFont"));
    EXPECT_TRUE(Exists(group + "\\Play.lnk"));
    EXPECT_TRUE(RegValueExists(HKEY_LOCAL_MACHINE, kFontList, "Undroa Other (TrueType)"))
        << "a font list value that names another file stays";
    EXPECT_TRUE(report.incomplete);
    // Ten file lines and four DIRECTORY lines lead out of the copy. If each is reported once they
    // make 14, so 15 needs an entry of another kind as well.
    EXPECT_GE(report.skipped.size(), 15u);
    // back() on an empty list is undefined, so the test must stop here if no box came.
    ASSERT_FALSE(boxes.Boxes().empty());
    const std::string& last = boxes.Boxes().back().text;
    EXPECT_EQ(last.rfind("以下項目不屬於這個應用程式，因此沒有刪除。", 0), 0u) << boxes.Describe();
    // The limit is 6000 bytes, not characters; a Chinese character takes more than one.
    EXPECT_LT(last.size(), 20u * 300u) << "the report is bounded";
}

TEST_F(InstalledCopy, OtherProductsKeysShortcutsAndFilesStay)
{
    // This Path points to outside, while the one SetUp writes for the copy points to install.
    SetRegString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa\\OtherApp\\2.0", "Path", outside);
    SetRegString(HKEY_CURRENT_USER, "Software\\Droa\\OtherApp", "v", "1");
    ASSERT_TRUE(MakeShortcut(group + "\\Foreign.lnk", outside + "\\keep.dat"));
    // It has the right extension but no target can be read from it, so nothing shows that it
    // belongs to the copy.
    WriteFile(group + "\\NoLink.lnk", "not a shell link");
    // The file lies in the fonts folder and has a value in the font list; only its extension
    // speaks against deleting it.
    const std::string plain = folders.fonts + "\\UndroaPlain.dat";
    WriteFile(plain);
    SetRegString(HKEY_LOCAL_MACHINE, kFontList, "Undroa Plain", "UndroaPlain.dat");

    kit::UninstallInfoWriter w;
    w.Key("APPREGISTRY", "OtherApp")
        .Key("UNREGISTRY", "Undroa Other")
        .Key("ADDGAIJI", "U")
        .Key("MENUGROUP", "Droa Undroa Test")
        .Key("MENUITEM", "Foreign")
        .Key("MENUITEM", "NoLink")
        .Key("MENUITEM", "Play")
        .Key("FONT", "UndroaPlain.dat,Undroa Plain");
    BoxRecorder boxes;
    RemovalReport report;
    RemoveInstallation(ReadInfo(w), folders, report);

    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Droa\\OtherApp\\2.0"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "Software\\Droa\\OtherApp"));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kUninstallList) + "\\Undroa Other"))
        << "its command starts another uninstaller";
    EXPECT_TRUE(RegValueExists(HKEY_CURRENT_USER, "EUDC\\932", "SystemDefaultEUDCFont"));
    EXPECT_TRUE(Exists(group + "\\Foreign.lnk"));
    EXPECT_TRUE(Exists(group + "\\NoLink.lnk"));
    EXPECT_FALSE(Exists(group + "\\Play.lnk")) << "a shortcut into the copy goes";
    EXPECT_TRUE(Exists(group + "\\Readme.lnk")) << "one that is not listed stays";
    EXPECT_TRUE(Exists(plain)) << "no font extension";
    EXPECT_TRUE(RegValueExists(HKEY_LOCAL_MACHINE, kFontList, "Undroa Plain"));
    // Entries of these kinds are reported as they stand in the list, key and value together,
    // whereas a refused file or folder is reported by its path alone.
    const std::set<std::string> skipped(report.skipped.begin(), report.skipped.end());
    for (const char* entry : {"APPREGISTRY=OtherApp", "UNREGISTRY=Undroa Other", "MENUITEM=Foreign",
             "MENUITEM=NoLink", "FONT=UndroaPlain.dat,Undroa Plain"})
        EXPECT_EQ(skipped.count(entry), 1u) << entry << "\n" << boxes.Describe();
    // The recorder answers a yes/no box with Yes by default, so a question about this file would
    // have allowed its deletion.
    EXPECT_FALSE(boxes.Shown(kFontQuestion + "\n\n" + plain + "\n")) << "no question for a file that is no font";

    DeleteFileA(plain.c_str());
    HKEY fonts = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kFontList, 0, KEY_SET_VALUE, &fonts) == ERROR_SUCCESS) {
        RegDeleteValueA(fonts, "Undroa Plain");
        RegCloseKey(fonts);
    }
}

// A path such as install\junction\keep.dat passes a check of its text, since it begins with the
// copy's folder, yet it reaches outside\keep.dat. The removal therefore has to look at the folders
// along the path for links.
TEST_F(InstalledCopy, LinksInsideTheCopyAreNeverFollowed)
{
    MakeFolders(outside + "\\sub");
    WriteFile(outside + "\\target.dat");
    ASSERT_TRUE(MakeLink(install + "\\junction", outside, true));
    ASSERT_TRUE(MakeLink(install + "\\Data\\symlink.dat", outside + "\\target.dat", false));
    // Taken after sub and target.dat are made, so the set holds everything the links can reach.
    const std::set<std::string> outsideBefore = FilesUnder(outside);

    kit::UninstallInfoWriter w;
    w.File(install + "\\junction\\keep.dat")
        .File(install + "\\Data\\symlink.dat")
        .File(install + "\\Vesk5.exe")
        .Key("DIRECTORY", install + "\\junction\\sub")
        .Key("DIRECTORY", install + "\\junction\\Empty");
    BoxRecorder boxes;
    RemovalReport report;
    RemoveInstallation(ReadInfo(w), folders, report);

    EXPECT_EQ(FilesUnder(outside), outsideBefore);
    EXPECT_FALSE(Exists(install + "\\Vesk5.exe"));
    const std::set<std::string> skipped(report.skipped.begin(), report.skipped.end());
    for (const std::string& entry : {install + "\\junction\\keep.dat", install + "\\junction\\sub",
             install + "\\junction\\Empty"})
        EXPECT_EQ(skipped.count(entry), 1u) << entry << "\n" << boxes.Describe();
    // A link listed itself goes as a link where the system can delete links;
    // where it cannot (Wine deletes the target), it stays and is reported.
    EXPECT_TRUE(!Exists(install + "\\Data\\symlink.dat")
        || skipped.count(install + "\\Data\\symlink.dat") == 1u);
    EXPECT_TRUE(report.incomplete);
    // The links go before the fixture deletes root, because RemoveTree enters whatever has the
    // directory attribute, junctions included.
    RemoveLink(install + "\\junction");
    RemoveLink(install + "\\Data\\symlink.dat");
}

}  // namespace

namespace {

// Compares the computed folder with the one the shell reports. Case is ignored, since both
// spellings name the same folder.
TEST(UninstallFontFolder, IsTheSystemsFontsFolder)
{
    char fonts[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, fonts, CSIDL_FONTS, FALSE));
    const std::string ours = FontFolderFor(undroa_test::WindowsFolder(), IsWindowsNT());
    EXPECT_EQ(lstrcmpiA(ours.c_str(), fonts), 0) << "ours " << ours << ", the system's " << fonts;
}

}  // namespace
