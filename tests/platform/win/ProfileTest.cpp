// The application's profile in the registry, the message-box hook and the
// idle pass's exception boundary.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/win/TestApp.h"

namespace {

// The raw registry value, read without the application's help.
bool ReadRegistry(const char* subKey, const char* value, DWORD& type, std::string& data)
{
    HKEY hKey;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, subKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    char buffer[256] = {};
    // Goes in as the size of the buffer and comes back as the number of bytes stored. For a text
    // this counts the terminating zero, for a DWORD it is 4.
    DWORD size = sizeof buffer;
    LONG result = ::RegQueryValueExA(hKey, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    ::RegCloseKey(hKey);
    data.assign(buffer, size);
    // Callers use type and data only after a true result.
    return result == ERROR_SUCCESS;
}

// Removes a key with everything below it.
void DeleteTree(HKEY hParent, const char* subKey)
{
    HKEY hKey;
    // A key that does not exist needs no deleting, so the function can be called when nothing was
    // left behind.
    if (::RegOpenKeyExA(hParent, subKey, 0, KEY_READ | KEY_WRITE, &hKey) != ERROR_SUCCESS)
        return;
    char name[256];
    DWORD size = sizeof name;
    // The index stays 0 because each round deletes the subkey it found, and the next one moves up
    // to 0. The children go first since RegDeleteKeyA does not delete a key that still has
    // subkeys.
    while (::RegEnumKeyExA(hKey, 0, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        DeleteTree(hKey, name);
        // The call replaced the size with the length of the name, so the full capacity has to be
        // restored for the next round.
        size = sizeof name;
    }
    ::RegCloseKey(hKey);
    ::RegDeleteKeyA(hParent, subKey);
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CTestApp& app = TestApp();
        // Must come before the profile name is set, because SetRegistryKey resets that name to the
        // application's.
        app.SetRegistryKey("VkTestMaker");
        // The application holds the name as a heap string, so the old one is freed and the new one
        // is made with _strdup.
        free(const_cast<char*>(app.m_pszProfileName));
        app.m_pszProfileName = _strdup("ProfileRoundTrip");
        // Clears away what an interrupted earlier run may have left, so that the tests for missing
        // entries start from nothing.
        DeleteTree(HKEY_CURRENT_USER, "Software\\VkTestMaker");
    }
    void TearDown() override { DeleteTree(HKEY_CURRENT_USER, "Software\\VkTestMaker"); }
};

TEST_F(ProfileTest, SetRegistryKeyResetsTheProfileToTheApplicationName)
{
    CTestApp& app = TestApp();
    app.SetRegistryKey("Other");
    EXPECT_STREQ(app.m_pszRegistryKey, "Other");
    // SetUp had put "ProfileRoundTrip" here, so finding the application name proves the reset.
    EXPECT_STREQ(app.m_pszProfileName, "VeskTest");
}

TEST_F(ProfileTest, NumbersAndTextsRoundTripUnderTheApplicationsKey)
{
    CTestApp& app = TestApp();
    // The rows cover zero, a negative number, and two 16-bit values packed into one: 300 | (200 <<
    // 16) is 13107500.
    struct Case {
        const char* entry;
        int value;
    } numbers[] = {{"Rand", 123456789}, {"Zero", 0}, {"Negative", -7}, {"CListDlg Pos", 300 | (200 << 16)}};
    for (const Case& c : numbers) {
        ASSERT_TRUE(app.WriteProfileInt("Window", c.entry, c.value)) << c.entry;
        // GetProfileInt returns an unsigned value, so -7 needs the cast to int. The default 55
        // equals none of the stored values, so a read that found nothing would be noticed.
        EXPECT_EQ(int(app.GetProfileInt("Window", c.entry, 55)), c.value) << c.entry;
    }
    EXPECT_EQ(app.GetProfileInt("Window", "Missing", 55), 55u);
    // The entry name exists, but in another section. The default -1 comes back as the largest
    // UINT.
    EXPECT_EQ(app.GetProfileInt("No Section", "Rand", -1), UINT(-1));

    ASSERT_TRUE(app.WriteProfileString("Settings", "Name", "細明體"));
    EXPECT_STREQ(app.GetProfileString("Settings", "Name"), "細明體");
    EXPECT_STREQ(app.GetProfileString("Settings", "Missing", "def"), "def");
    EXPECT_STREQ(app.GetProfileString("Settings", "Missing"), "");
    // A number is not a text and a text is not a number.
    EXPECT_EQ(app.GetProfileInt("Settings", "Name", 9), 9u);
    // "Rand" is stored as a number, so asking for it as text yields the default and not its
    // digits.
    EXPECT_STREQ(app.GetProfileString("Window", "Rand", "none"), "none");

    DWORD type = 0;
    std::string data;
    // The path below HKEY_CURRENT_USER is Software, then the registry key, the profile name and
    // the section, with the entry as the value name.
    ASSERT_TRUE(ReadRegistry("Software\\VkTestMaker\\ProfileRoundTrip\\Window", "Rand", type, data));
    EXPECT_EQ(type, DWORD(REG_DWORD));
    // The size is asserted first because the next line reads four bytes as an int.
    ASSERT_EQ(data.size(), 4u);
    EXPECT_EQ(*reinterpret_cast<const int*>(data.data()), 123456789);
    ASSERT_TRUE(ReadRegistry("Software\\VkTestMaker\\ProfileRoundTrip\\Settings", "Name", type, data));
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_STREQ(data.c_str(), "細明體");

    // A null value deletes the entry; a null entry the section.
    ASSERT_TRUE(app.WriteProfileString("Settings", "Name", nullptr));
    EXPECT_STREQ(app.GetProfileString("Settings", "Name", "gone"), "gone");
    ASSERT_TRUE(app.WriteProfileString("Window", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileInt("Window", "Rand", 1), 1u);
}

TEST_F(ProfileTest, AfxMessageBoxGoesThroughTheApplicationsHook)
{
    CTestApp& app = TestApp();
    app.boxes.clear();
    // IDNO differs from the usual IDOK, so the result must have come from the hook. It is set back
    // at the end because the application object is shared.
    app.boxAnswer = IDNO;
    EXPECT_EQ(AfxMessageBox("無法初始化應用程式", MB_YESNO, 42), IDNO);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].text, "無法初始化應用程式");
    EXPECT_EQ(app.boxes[0].type, UINT(MB_YESNO));
    EXPECT_EQ(app.boxes[0].help, 42u);
    app.boxAnswer = IDOK;
}

TEST_F(ProfileTest, AnExceptionInTheIdlePassIsCaughtAndTheLoopGoesOn)
{
    CTestApp& app = TestApp();
    int calls = 0;
    // The first pass posts the quit message and then throws. If the exception is caught and the
    // loop continues, it finds the quit message before it becomes idle again, so Run returns 6 and
    // calls stays at 1.
    app.onIdle = [&](LONG) -> BOOL {
        if (++calls == 1) {
            ::PostQuitMessage(6);
            throw std::runtime_error("idle failed");
        }
        return FALSE;
    };
    EXPECT_EQ(app.Run(), 6) << "the loop ran on to the quit message";
    EXPECT_EQ(calls, 1);
    // The function refers to the local variable calls, so it must be removed before this test
    // returns.
    app.onIdle = nullptr;
}

TEST(CommandLineTest, ParametersFillTheCommandLineRecord)
{
    // Each row lists parameters with a mark for flags, then the expected command and file. Without
    // parameters ParseParam is not called, so the defaults FileNew and an empty name remain; of
    // two file names the first is kept.
    struct Case {
        std::vector<std::pair<const char*, BOOL>> params;
        int command;
        const char* file;
    } cases[] = {
        {{}, CCommandLineInfo::FileNew, ""},
        {{{"save1.dat", FALSE}}, CCommandLineInfo::FileOpen, "save1.dat"},
        {{{"first", FALSE}, {"second", FALSE}}, CCommandLineInfo::FileOpen, "first"},
        {{{"p", TRUE}, {"doc", FALSE}}, CCommandLineInfo::FilePrint, "doc"},
        {{{"Unregister", TRUE}}, CCommandLineInfo::AppUnregister, ""},
        {{{"nosuchflag", TRUE}}, CCommandLineInfo::FileNew, ""},
    };
    for (const Case& c : cases) {
        CCommandLineInfo info;
        // The third argument is true for the last parameter: with {"first", "second"} it is false
        // at i = 0 and true at i = 1. At that point a file name without another command turns
        // FileNew into FileOpen.
        for (size_t i = 0; i < c.params.size(); i++)
            info.ParseParam(c.params[i].first, c.params[i].second, i + 1 == c.params.size());
        EXPECT_EQ(info.m_nShellCommand, c.command) << "first parameter " << (c.params.empty() ? "-" : c.params[0].first);
        EXPECT_STREQ(info.m_strFileName, c.file);
    }
}

}  // namespace
